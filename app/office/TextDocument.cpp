/*
 * Builds a document in memory, story by story, and renders it as flat OpenDocument XML. Each
 * setter and typing call acts on the story chosen by Seek, always on its last paragraph. FlatOdt
 * walks the body, header and footer through ParagraphsXml, which collects the distinct character
 * formats into Styles as it goes. Only afterwards does it ask Styles for the style and font
 * declarations.
 */
#include "TextDocument.h"

#include <cstdio>
#include <algorithm>

namespace office {

// Joins the run texts, dropping their formats.
std::string Paragraph::Text() const {
    std::string text;
    for (const TextRun& run : runs) text += run.text;
    return text;
}

TextDocument::TextDocument() = default;

// Sets the last paragraph's alignment; a story starts with one paragraph, so back() always exists.
void TextDocument::SetAlignment(Alignment alignment) { Cursor().paragraphs.back().alignment = alignment; }

void TextDocument::TypeText(const std::string& text) {
    StoryText& story = Cursor();
    std::vector<TextRun>& runs = story.paragraphs.back().runs;
    // Text typed with an unchanged format extends the last run: "Sehr " then "geehrte" make one
    // run "Sehr geehrte", while after SetBold(true) the next text opens a new run.
    if (!runs.empty() && runs.back().format == story.format)
        runs.back().text += text;
    else
        runs.push_back({text, story.format});
}

void TextDocument::TypeParagraph() {
    StoryText& story = Cursor();
    // A new paragraph keeps the alignment of the one it was split from.
    Paragraph next;
    // Only the alignment carries over; the font settings live in StoryText::format, so typing goes
    // on in the same format.
    next.alignment = story.paragraphs.back().alignment;
    story.paragraphs.push_back(std::move(next));
}

namespace {

// XML text with the blanks Writer would otherwise fold: in OpenDocument a
// run of blanks, and a blank at either end of a paragraph, count only when
// written as <text:s/>.
std::string XmlText(const std::string& text, bool paragraphStart, bool paragraphEnd) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A blank becomes <text:s/> when it opens a paragraph's first run, ends its last run, or
        // follows another blank: "a  b" gives "a <text:s/>b", and " x" at a paragraph start gives
        // "<text:s/>x".
        const bool edge = (i == 0 && paragraphStart) || (i + 1 == text.size() && paragraphEnd);
        if (c == ' ' && (edge || (i > 0 && text[i - 1] == ' '))) out += "<text:s/>";
        else if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else if (c == '\t') out += "<text:tab/>";
        else out += c;
    }
    return out;
}

std::string Attr(const std::string& text) { return XmlText(text, false, false); }

std::string Points(double size) {
    char buf[32];
    // %g drops trailing zeros: 12 gives "12pt", 10.5 gives "10.5pt".
    std::snprintf(buf, sizeof buf, "%gpt", size);
    return buf;
}

// The automatic styles: one text style per distinct font setting, one
// paragraph style per alignment.
class Styles {
public:
    std::string TextStyle(const CharFormat& f) {
        // A format with nothing set gets no style, and its run no span. Otherwise equal formats
        // share a name by position: {bold} becomes "T1", then {size 12} becomes "T2", and {bold}
        // again gives "T1".
        if (!f.name && !f.size && !f.bold) return "";
        for (size_t i = 0; i < text_.size(); ++i)
            if (text_[i] == f) return "T" + std::to_string(i + 1);
        text_.push_back(f);
        return "T" + std::to_string(text_.size());
    }
    static std::string ParagraphStyle(const std::optional<Alignment>& a) {
        if (!a) return "Standard";
        // An unset alignment falls back to the common Standard style; PLeft and PCenter are always
        // declared by Xml().
        return *a == Alignment::Center ? "PCenter" : "PLeft";
    }
    std::string Xml() const {
        std::string xml =
            "<style:style style:name=\"PLeft\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
            "<style:paragraph-properties fo:text-align=\"start\"/></style:style>\n"
            "<style:style style:name=\"PCenter\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
            "<style:paragraph-properties fo:text-align=\"center\"/></style:style>\n";
        for (size_t i = 0; i < text_.size(); ++i) {
            const CharFormat& f = text_[i];
            xml += "<style:style style:name=\"T" + std::to_string(i + 1) + "\" style:family=\"text\"><style:text-properties";
            if (f.name) xml += " style:font-name=\"" + Attr(*f.name) + "\"";
            if (f.size) xml += " fo:font-size=\"" + Points(*f.size) + "\"";
            if (f.bold) xml += std::string(" fo:font-weight=\"") + (*f.bold ? "bold" : "normal") + "\"";
            xml += "/></style:style>\n";
        }
        return xml;
    }
    std::vector<std::string> FontNames() const {
        std::vector<std::string> names;
        for (const CharFormat& f : text_)
            if (f.name && std::find(names.begin(), names.end(), *f.name) == names.end()) names.push_back(*f.name);
        return names;
    }

private:
    std::vector<CharFormat> text_;
};

std::string ParagraphsXml(const std::vector<Paragraph>& paragraphs, Styles& styles) {
    std::string xml;
    for (const Paragraph& p : paragraphs) {
        xml += "<text:p text:style-name=\"" + Styles::ParagraphStyle(p.alignment) + "\">";
        for (size_t i = 0; i < p.runs.size(); ++i) {
            const TextRun& run = p.runs[i];
            const std::string text = XmlText(run.text, i == 0, i + 1 == p.runs.size());
            const std::string style = styles.TextStyle(run.format);
            // Runs in the document's own format are written bare; the others are wrapped in a span
            // naming their text style.
            xml += style.empty() ? text : "<text:span text:style-name=\"" + style + "\">" + text + "</text:span>";
        }
        xml += "</text:p>\n";
    }
    return xml;
}

}  // namespace

std::string TextDocument::FlatOdt() const {
    Styles styles;
    // All three stories are rendered before styles.Xml() and FontNames() are read, because
    // rendering is what fills Styles; reading them earlier would declare too few styles.
    const std::string body = ParagraphsXml(Paragraphs(Story::Body), styles);
    const std::string header = ParagraphsXml(Paragraphs(Story::Header), styles);
    const std::string footer = ParagraphsXml(Paragraphs(Story::Footer), styles);
    std::string fonts;
    for (const std::string& name : styles.FontNames())
        fonts += "<style:font-face style:name=\"" + Attr(name) + "\" svg:font-family=\"'" + Attr(name) + "'\"/>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
           " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
           " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
           " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
           " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
           " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
           "<office:font-face-decls>\n" + fonts + "</office:font-face-decls>\n"
           "<office:styles>\n<style:style style:name=\"Standard\" style:family=\"paragraph\"/>\n</office:styles>\n"
           "<office:automatic-styles>\n" + styles.Xml() +
           "<style:page-layout style:name=\"A4\"><style:page-layout-properties fo:page-width=\"210mm\""
           " fo:page-height=\"297mm\" style:print-orientation=\"portrait\" fo:margin-top=\"20mm\""
           " fo:margin-bottom=\"20mm\" fo:margin-left=\"25mm\" fo:margin-right=\"20mm\"/></style:page-layout>\n"
           "</office:automatic-styles>\n"
           "<office:master-styles>\n<style:master-page style:name=\"Standard\" style:page-layout-name=\"A4\">\n"
           "<style:header>\n" + header + "</style:header>\n<style:footer>\n" + footer + "</style:footer>\n"
           "</style:master-page>\n</office:master-styles>\n"
           "<office:body>\n<office:text>\n" + body + "</office:text>\n</office:body>\n</office:document>\n";
}

}  // namespace office
