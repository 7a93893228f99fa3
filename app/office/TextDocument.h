#pragma once
// A word-processor document as the letters type it: three stories (the body,
// the page header, the page footer), each a list of paragraphs of text runs,
// and an insertion point at the end of the current story. Font settings and
// the alignment apply from the insertion point on, per story, as in the word
// processor: a story that was never given a font types in the document's
// default font. Writes itself as an OpenDocument text in one XML file (flat
// XML, the text type: Writer recognises no flat template type), which Writer
// opens as a template, into a new, untitled document. Plain C++.
#include <optional>
#include <string>
#include <vector>

namespace office {

enum class Story { Body, Header, Footer };
enum class Alignment { Left = 0, Center = 1 };

// What the insertion point types with; unset parts are the document's own.
struct CharFormat {
    std::optional<std::string> name;
    std::optional<double> size;  // points
    std::optional<bool> bold;
    bool operator==(const CharFormat&) const = default;
};

struct TextRun {
    std::string text;  // UTF-8
    CharFormat format;
};

struct Paragraph {
    std::optional<Alignment> alignment;
    std::vector<TextRun> runs;
    std::string Text() const;
};

class TextDocument {
public:
    TextDocument();

    void Seek(Story story) { story_ = story; }
    Story Current() const { return story_; }
    void SetFontName(const std::string& name) { Cursor().format.name = name; }
    void SetFontSize(double points) { Cursor().format.size = points; }
    void SetBold(bool bold) { Cursor().format.bold = bold; }
    void SetAlignment(Alignment alignment);
    void TypeText(const std::string& text);
    void TypeParagraph();

    const std::vector<Paragraph>& Paragraphs(Story story) const { return stories_[Index(story)].paragraphs; }

    // The document as an OpenDocument text in one XML file (.fodt).
    std::string FlatOdt() const;

private:
    struct StoryText {
        std::vector<Paragraph> paragraphs{1};
        CharFormat format;
    };
    static size_t Index(Story story) { return static_cast<size_t>(story); }
    StoryText& Cursor() { return stories_[Index(story_)]; }

    StoryText stories_[3];
    Story story_ = Story::Body;
};

}  // namespace office
