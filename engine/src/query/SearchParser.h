#pragma once
// TSearchParser: a filter expression turned into a list of search conditions
// joined by "not", "and", "or" and brackets, evaluated over all records at
// once (one verdict byte per physRecNo, each condition answered from its
// field's automatic index) or for one record image.
#include <cstdint>
#include <string>
#include <vector>

#include "store/FieldTypes.h"
#include "store/SearchCondition.h"

namespace store {

class TSearchParser {
public:
    enum ItemKind : uint8_t { ikCondition = 0, ikNot = 1, ikAnd = 2, ikOr = 3, ikOpen = 4, ikClose = 5 };

    explicit TSearchParser(TConditionSource& table) : table_(table) {}

    // Parses the text; raises the parser's messages and then keeps the
    // expression it had. An empty text (only blanks) gives an empty
    // expression, which admits every record.
    void SetExpression(const std::string& text, TFilterOptions options);
    bool Empty() const { return items_.empty(); }
    const TSearchOperations& Items() const { return items_; }

    // The verdict for every record of the table, by physRecNo.
    std::vector<uint8_t> EvaluateAll();
    bool EvaluateRecord(const uint8_t* recordImage);

private:
    // Parsing, into this parser's own members.
    void Parse(const std::string& text, TFilterOptions options);
    bool Match(const char* keyword);
    bool WordEndsAt(size_t end) const;
    void SkipBlanks();
    std::string Rest() const { return text_.substr(pos_ < text_.size() ? pos_ : text_.size()); }
    void ParseExpression();
    void ParseTerm();
    void ParseFactor();
    void ParseCondition();
    std::string ParseFieldName();
    std::string ParseString(bool& partial);
    std::string ParseNumber();

    // Evaluation over the item list with the grammar's precedence.
    template <typename Leaf, typename Verdict>
    Verdict EvalExpression(size_t& i, Leaf& leaf);
    template <typename Leaf, typename Verdict>
    Verdict EvalTerm(size_t& i, Leaf& leaf);
    template <typename Leaf, typename Verdict>
    Verdict EvalFactor(size_t& i, Leaf& leaf);

    uint8_t Flags() const { return (options_ & foCaseInsensitive) ? sfCaseInsensitive : 0; }

    TConditionSource& table_;
    std::string text_;
    size_t pos_ = 0;
    TFilterOptions options_ = 0;
    TSearchOperations items_;
};

}  // namespace store
