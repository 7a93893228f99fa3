// TSearchParser: the filter language read by recursive descent into a list
// of conditions and connectives, and that list evaluated with the grammar's
// precedence over all records or one record image.
#include "SearchParser.h"

#include <cstring>

#include "store/Errors.h"
#include "store/Win1252.h"

namespace store {

namespace {

const char* const kOperators[] = {"=", "<>", "<=", ">=", "<", ">", "like", "not like", "is null", "is not null"};

bool IsNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

// Whether a word of the language may end at `end`: a name character there
// would make it the start of a longer name, such as the fields "notiz" or
// "order" (not "not" and "iz", or "or" and "der").
bool TSearchParser::WordEndsAt(size_t end) const { return end >= text_.size() || !IsNameChar(text_[end]); }

// Keywords match ignoring case; blanks in the text and inside the keyword
// are skipped ("isnull" is "is null"). A keyword that ends in a letter
// counts only where the word ends; symbols such as "=" or "(" need no end.
bool TSearchParser::Match(const char* keyword) {
    const auto& up = UpperTable();
    size_t i = pos_;
    for (const char* k = keyword; *k; ++k) {
        if (*k == ' ') continue;
        while (i < text_.size() && text_[i] == ' ') ++i;
        if (i >= text_.size() || up[static_cast<uint8_t>(text_[i])] != up[static_cast<uint8_t>(*k)]) return false;
        ++i;
    }
    if (IsNameChar(keyword[std::strlen(keyword) - 1]) && !WordEndsAt(i)) return false;
    pos_ = i;
    return true;
}

void TSearchParser::SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
}

// The text is parsed by a parser of its own and taken only when all of it
// parsed: a text that fails leaves the expression in force as it was, never
// the part of the new one read before the error (whose last "and" or "or"
// would have no right side to evaluate).
void TSearchParser::SetExpression(const std::string& text, TFilterOptions options) {
    TSearchParser parsed(table_);
    parsed.Parse(text, options);
    text_ = std::move(parsed.text_);
    pos_ = parsed.pos_;
    options_ = parsed.options_;
    items_ = std::move(parsed.items_);
}

void TSearchParser::Parse(const std::string& text, TFilterOptions options) {
    text_ = text;
    options_ = options;
    pos_ = 0;
    items_.clear();
    if (text.find_first_not_of(' ') == std::string::npos) return;
    ParseExpression();
    if (text_.size() - std::min(pos_, text_.size()) >= 2)
        throw Exception("End of line expected, but \"" + Rest() + "\" found");
}

void TSearchParser::ParseExpression() {
    ParseTerm();
    while (Match("or")) {
        TSearchOperation item;
        item.kind = ikOr;
        items_.push_back(std::move(item));
        ParseTerm();
    }
}

void TSearchParser::ParseTerm() {
    ParseFactor();
    while (Match("and")) {
        TSearchOperation item;
        item.kind = ikAnd;
        items_.push_back(std::move(item));
        ParseFactor();
    }
}

void TSearchParser::ParseFactor() {
    if (Match("not")) {
        TSearchOperation item;
        item.kind = ikNot;
        items_.push_back(std::move(item));
        ParseFactor();
        return;
    }
    if (Match("(")) {
        const size_t mark = items_.size();
        ParseExpression();
        if (!Match(")")) throw Exception("Closing bracket \")\" expected, but \"" + Rest() + "\" found");
        // Brackets around a single condition are dropped.
        if (items_.size() - mark > 1) {
            TSearchOperation open, close;
            open.kind = ikOpen;
            close.kind = ikClose;
            items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(mark), std::move(open));
            items_.push_back(std::move(close));
        }
        return;
    }
    ParseCondition();
}

std::string TSearchParser::ParseFieldName() {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '[') {
        const size_t close = text_.find(']', pos_ + 1);
        if (close == std::string::npos)
            throw Exception("Closing square bracket \"]\" expected, but not found in \"" + Rest() + "\"");
        std::string name = text_.substr(pos_ + 1, close - pos_ - 1);
        const size_t b = name.find_first_not_of(' '), e = name.find_last_not_of(' ');
        name = b == std::string::npos ? "" : name.substr(b, e - b + 1);
        if (name.empty()) throw Exception("Invalid field name \"" + text_.substr(pos_, close - pos_ + 1) + "\"");
        pos_ = close + 1;
        return name;
    }
    const size_t start = pos_;
    while (pos_ < text_.size() && IsNameChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
}

std::string TSearchParser::ParseString(bool& partial) {
    const char quote = text_[pos_];
    const size_t opening = pos_;
    std::string value;
    size_t i = pos_ + 1;
    for (;;) {
        if (i >= text_.size()) throw Exception("Unterminated string " + value + text_.substr(opening));
        if (text_[i] == quote) {
            if (i + 1 < text_.size() && text_[i + 1] == quote) {
                value += quote;
                i += 2;
                continue;
            }
            break;
        }
        value += text_[i++];
    }
    pos_ = i + 1;
    partial = !(options_ & foNoPartialCompare);
    if (partial && !value.empty() && value.back() == '*') value.pop_back();
    return value;
}

std::string TSearchParser::ParseNumber() {
    const size_t start = pos_;
    // Numbers always use "." as decimal separator.
    while (pos_ < text_.size() &&
           ((text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == '+' || text_[pos_] == '-' || text_[pos_] == '.'))
        ++pos_;
    if (pos_ == start) throw Exception("Number expected, but \"" + Rest() + "\"  found");
    return text_.substr(start, pos_ - start);
}

void TSearchParser::ParseCondition() {
    const std::string name = ParseFieldName();
    table_.CheckConditionField(name);
    // Operators are tried in code order; the first that matches wins.
    uint8_t op = 0xFF;
    for (uint8_t code = 0; code < 10 && op == 0xFF; ++code)
        if (Match(kOperators[code])) op = code;
    if (op == 0xFF) throw Exception("Operator expected, but \"" + Rest() + "\"  found");
    std::string value;
    bool partial = false;
    if (op != soIsNull && op != soIsNotNull) {
        SkipBlanks();
        const char c = pos_ < text_.size() ? text_[pos_] : '\0';
        if (c == '\'' || c == '"') {
            value = ParseString(partial);
        } else if (c == 't' || c == 'T' || c == 'f' || c == 'F') {
            const std::string up = UpperCase1252(text_.substr(pos_, 5));
            if (up.rfind("TRUE", 0) == 0 && WordEndsAt(pos_ + 4)) {
                value = "true";
                pos_ += 4;
            } else if (up == "FALSE" && WordEndsAt(pos_ + 5)) {
                value = "false";
                pos_ += 5;
            } else {
                throw Exception("Unexpected meet of \"" + Rest() + "\"  found");
            }
        } else {
            value = ParseNumber();
        }
    }
    items_.push_back(table_.MakeCondition(name, op, partial, value));
}

// The item list is walked with the grammar's precedence: factors (not,
// brackets, conditions) joined by "and" into terms, terms by "or".
template <typename Leaf, typename Verdict>
Verdict TSearchParser::EvalFactor(size_t& i, Leaf& leaf) {
    const TSearchOperation& item = items_[i++];
    if (item.kind == ikNot) {
        Verdict v = EvalFactor<Leaf, Verdict>(i, leaf);
        leaf.Invert(v);
        return v;
    }
    if (item.kind == ikOpen) {
        Verdict v = EvalExpression<Leaf, Verdict>(i, leaf);
        ++i;  // the closing bracket
        return v;
    }
    return leaf.Condition(item);
}

template <typename Leaf, typename Verdict>
Verdict TSearchParser::EvalTerm(size_t& i, Leaf& leaf) {
    Verdict v = EvalFactor<Leaf, Verdict>(i, leaf);
    while (i < items_.size() && items_[i].kind == ikAnd) {
        ++i;
        Verdict w = EvalFactor<Leaf, Verdict>(i, leaf);
        leaf.And(v, w);
    }
    return v;
}

template <typename Leaf, typename Verdict>
Verdict TSearchParser::EvalExpression(size_t& i, Leaf& leaf) {
    Verdict v = EvalTerm<Leaf, Verdict>(i, leaf);
    while (i < items_.size() && items_[i].kind == ikOr) {
        ++i;
        Verdict w = EvalTerm<Leaf, Verdict>(i, leaf);
        leaf.Or(v, w);
    }
    return v;
}

namespace {

struct AllRecords {
    TConditionSource& table;
    uint8_t flags;
    int32_t n;

    std::vector<uint8_t> Condition(const TSearchOperation& c) {
        std::vector<uint8_t> v(static_cast<size_t>(n), 0);
        table.MatchAllRecords(c, flags, v);
        return v;
    }
    void Invert(std::vector<uint8_t>& v) {
        for (auto& b : v) b ^= 1;
    }
    void And(std::vector<uint8_t>& v, const std::vector<uint8_t>& w) {
        for (size_t k = 0; k < v.size(); ++k) v[k] &= w[k];
    }
    void Or(std::vector<uint8_t>& v, const std::vector<uint8_t>& w) {
        for (size_t k = 0; k < v.size(); ++k) v[k] |= w[k];
    }
};

struct OneRecord {
    TConditionSource& table;
    uint8_t flags;
    const uint8_t* image;

    bool Condition(const TSearchOperation& c) { return table.IsRecordMatches(c, flags, image); }
    void Invert(bool& v) { v = !v; }
    void And(bool& v, bool w) { v = v && w; }
    void Or(bool& v, bool w) { v = v || w; }
};

}  // namespace

std::vector<uint8_t> TSearchParser::EvaluateAll() {
    const int32_t n = table_.ConditionRecordCount();
    if (items_.empty()) return std::vector<uint8_t>(static_cast<size_t>(n), 1);
    AllRecords leaf{table_, Flags(), n};
    size_t i = 0;
    return EvalExpression<AllRecords, std::vector<uint8_t>>(i, leaf);
}

bool TSearchParser::EvaluateRecord(const uint8_t* recordImage) {
    if (items_.empty()) return true;
    OneRecord leaf{table_, Flags(), recordImage};
    size_t i = 0;
    return EvalExpression<OneRecord, bool>(i, leaf);
}

}  // namespace store
