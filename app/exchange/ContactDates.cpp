#include "ContactDates.h"

namespace address {
namespace {

bool Digits(const std::string& text, size_t from, size_t count) {
    if (from + count > text.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

bool ValidDayMonth(const std::string& month, const std::string& day) {
    const int m = std::stoi(month), d = std::stoi(day);
    return m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

}  // namespace

std::string DateFromVCard(const std::string& value) {
    const std::string date = value.substr(0, value.find('T'));
    std::string year, month, day;
    if (date.size() == 10 && Digits(date, 0, 4) && date[4] == '-' && Digits(date, 5, 2) && date[7] == '-' &&
        Digits(date, 8, 2)) {
        year = date.substr(0, 4), month = date.substr(5, 2), day = date.substr(8, 2);
    } else if (date.size() == 8 && Digits(date, 0, 8)) {
        year = date.substr(0, 4), month = date.substr(4, 2), day = date.substr(6, 2);
    } else if (date.size() == 6 && date.compare(0, 2, "--") == 0 && Digits(date, 2, 4)) {
        month = date.substr(2, 2), day = date.substr(4, 2);
    } else if (date.size() == 7 && date.compare(0, 2, "--") == 0 && Digits(date, 2, 2) && date[4] == '-' &&
               Digits(date, 5, 2)) {
        month = date.substr(2, 2), day = date.substr(5, 2);
    } else {
        return value;
    }
    if (!ValidDayMonth(month, day)) return value;
    return day + "." + month + "." + year;
}

std::optional<std::string> DateToVCard(const std::string& text, bool basic) {
    const bool withYear = text.size() == 10 && Digits(text, 6, 4);
    if (!(withYear || text.size() == 6) || !Digits(text, 0, 2) || text[2] != '.' || !Digits(text, 3, 2) ||
        text[5] != '.')
        return std::nullopt;
    const std::string day = text.substr(0, 2), month = text.substr(3, 2);
    if (!ValidDayMonth(month, day)) return std::nullopt;
    if (!withYear) return basic ? "--" + month + day : "--" + month + "-" + day;
    const std::string year = text.substr(6, 4);
    return basic ? year + month + day : year + "-" + month + "-" + day;
}

}  // namespace address
