/*
 * Converts between text and numbers, dates and BCD. A date-time is a double counting days from
 * 1899-12-30, with the time of day as its fraction. A TTimeStamp splits one into a day count
 * shifted by kDateDelta and the milliseconds of the day. Text dates follow the DateOrder and
 * separators of a TFormatSettings, and text that does not parse throws EConvertError.
 */
#include "Conversions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "store/Errors.h"

namespace store {
namespace {

constexpr int32_t kDateDelta = 693594;  // days from 0001-01-01 to 1899-12-30
constexpr double kMSecsPerDay = 86400000.0;

// Days since 1970-01-01 of a civil date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day ends the year, and grouped in eras of 400
    // years (146 097 days). For example, 1970-01-01 gives era 4 and day of era 135 080, and 4 x
    // 146 097 + 135 080 - 719 468 = 0.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Reverses DaysFromCivil through the same March-based eras.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

constexpr int64_t kUnixDayOfZero = -25569;  // 1899-12-30

}  // namespace

TTimeStamp DateTimeToTimeStamp(double dateTime) {
    // The negated test also rejects NaN.
    if (!(std::fabs(dateTime) < 3.0e6)) throw EConvertError("Ungültiger Datums- oder Zeitwert");
    TTimeStamp s;
    const double whole = std::trunc(dateTime);
    s.Date = static_cast<int32_t>(whole) + kDateDelta;
    // Before 1899-12-30 the fraction still counts forward within the day. For example, -1.25 gives
    // whole -1 and Time 21 600 000 (six o'clock), and TimeStampToDateTime subtracts it again to
    // give -1.25.
    s.Time = static_cast<int32_t>(std::llround(std::fabs(dateTime - whole) * kMSecsPerDay));
    // A fraction just below 1 can round to 86 400 000, which is the next day's start; it is held
    // at the day's last millisecond instead.
    if (s.Time >= 86400000) s.Time = 86399999;
    return s;
}

double TimeStampToDateTime(const TTimeStamp& stamp) {
    const double days = static_cast<double>(stamp.Date) - kDateDelta;
    const double frac = stamp.Time / kMSecsPerDay;
    return days >= 0 ? days + frac : days - frac;
}

double DateTimeToMSecs(double dateTime) {
    const TTimeStamp s = DateTimeToTimeStamp(dateTime);
    return static_cast<double>(s.Date) * kMSecsPerDay + s.Time;
}

double MSecsToDateTime(double msecs) {
    // Beyond the years 1..9999 a stored value is damage, not a date.
    if (!(std::fabs(msecs) < 3.2e14)) throw EConvertError("Ungültiger Datums- oder Zeitwert");
    TTimeStamp s;
    // floor keeps Time within 0..86 399 999 for negative values too.
    s.Date = static_cast<int32_t>(std::floor(msecs / kMSecsPerDay));
    s.Time = static_cast<int32_t>(msecs - static_cast<double>(s.Date) * kMSecsPerDay);
    return TimeStampToDateTime(s);
}

std::string FloatToText(double value) {
    char buf[64];
    // to_chars without a format gives the shortest text that reads back to the same value.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

double TextToFloat(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    const char* first = text.data() + b;
    // A leading '+' is skipped here because from_chars does not take one. Blanks are trimmed, but
    // other white space is not.
    if (b < e && *first == '+') ++first;
    double value = 0;
    auto r = std::from_chars(first, text.data() + e, value);
    // The trimmed text must be used up whole, and empty text fails.
    if (b == e || r.ec != std::errc() || r.ptr != text.data() + e)
        throw EConvertError("'" + text + "' ist kein gültiger Gleitkommawert");
    return value;
}

int64_t TextToInt(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    const char* first = text.data() + b;
    if (b < e && *first == '+') ++first;
    int64_t value = 0;
    auto r = std::from_chars(first, text.data() + e, value);
    // Values outside int64 fail too, because from_chars reports them as out of range.
    if (b == e || r.ec != std::errc() || r.ptr != text.data() + e)
        throw EConvertError("'" + text + "' ist kein gültiger Integerwert");
    return value;
}

std::string DateTimeToText(double dateTime, const TFormatSettings& fs) {
    const TTimeStamp s = DateTimeToTimeStamp(dateTime);
    int y, m, d;
    CivilFromDays(static_cast<int64_t>(s.Date) - kDateDelta + kUnixDayOfZero, y, m, d);
    char date[32];
    const char sep = fs.DateSeparator;
    // Any order other than MDY and YMD is written day first.
    if (fs.DateOrder == "MDY")
        std::snprintf(date, sizeof date, "%02d%c%02d%c%04d", m, sep, d, sep, y);
    else if (fs.DateOrder == "YMD")
        std::snprintf(date, sizeof date, "%04d%c%02d%c%02d", y, sep, m, sep, d);
    else
        std::snprintf(date, sizeof date, "%02d%c%02d%c%04d", d, sep, m, sep, y);
    std::string out = date;
    // The time is added only when the stamp has milliseconds, so midnight prints as a bare date.
    if (s.Time != 0) {
        out += ' ';
        out += TimeToText(dateTime, fs);
    }
    return out;
}

double TextToDateTime(const std::string& text, const TFormatSettings& fs) {
    auto fail = [&]() -> double {
        throw EConvertError("'" + text + "' ist kein gültiges Datum und Uhrzeit");
    };
    std::vector<int> parts;
    size_t i = 0;
    size_t digits = 0;  // of the number read last
    auto readNumber = [&](int& out) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
        const size_t start = i;
        int64_t v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            v = v * 10 + (text[i++] - '0');
            // A number past 100 000 is refused, which keeps long runs of digits from overflowing.
            if (v > 100000) return false;
        }
        out = static_cast<int>(v);
        digits = i - start;
        return true;
    };
    while (i < text.size() && text[i] == ' ') ++i;
    int a, b, c;
    size_t aDigits = 0;
    if (!readNumber(a)) return fail();
    aDigits = digits;
    if (i >= text.size() || text[i++] != fs.DateSeparator || !readNumber(b) ||
        i >= text.size() || text[i++] != fs.DateSeparator || !readNumber(c))
        return fail();
    int y, m, d;
    size_t yDigits = digits;
    if (fs.DateOrder == "MDY") { m = a; d = b; y = c; }
    else if (fs.DateOrder == "YMD") { y = a; m = b; d = c; yDigits = aDigits; }
    else { d = a; m = b; y = c; }
    // A year of one or two digits is one of this century; written with
    // more digits ("0050"), it is that year.
    if (yDigits <= 2) y += 2000;
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1 || y > 9999) return fail();
    const int64_t days = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    int cy, cm, cd;
    CivilFromDays(days, cy, cm, cd);
    // Days up to 31 pass the range check for every month. A round trip through the day count
    // catches those that do not exist: 2024-02-31 comes back as 2024-03-02.
    if (cd != d) return fail();
    double result = static_cast<double>(days - kUnixDayOfZero);
    while (i < text.size() && text[i] == ' ') ++i;
    if (i < text.size()) {
        int hh, mm, ss = 0;
        if (!readNumber(hh) || i >= text.size() || text[i++] != fs.TimeSeparator || !readNumber(mm)) return fail();
        if (i < text.size() && text[i] == fs.TimeSeparator) {
            ++i;
            if (!readNumber(ss)) return fail();
        }
        while (i < text.size() && text[i] == ' ') ++i;
        if (i != text.size() || hh > 23 || mm > 59 || ss > 59) return fail();
        const double frac = (hh * 3600 + mm * 60 + ss) / 86400.0;
        // Before 1899-12-30 the time is subtracted, following the timestamp convention.
        result = result >= 0 ? result + frac : result - frac;
    }
    return result;
}

std::string TimeToText(double dateTime, const TFormatSettings& fs) {
    const int secs = DateTimeToTimeStamp(dateTime).Time / 1000;
    char time[32];
    std::snprintf(time, sizeof time, "%02d%c%02d%c%02d", secs / 3600, fs.TimeSeparator, (secs / 60) % 60,
                  fs.TimeSeparator, secs % 60);
    return time;
}

double TextToTime(const std::string& text, const TFormatSettings& fs) {
    int hh = -1, mm = -1, ss = 0;
    char s1 = 0, s2 = 0;
    char rest[2] = {};
    // The trailing %1s catches any non-blank text after the time, which raises the count to 4 or 6
    // and so fails. Only 3 fields (hh:mm) or 5 fields (hh:mm:ss) pass.
    const int n = std::sscanf(text.c_str(), " %2d%c%2d%c%2d %1s", &hh, &s1, &mm, &s2, &ss, rest);
    const bool ok = (n == 3 || n == 5) && s1 == fs.TimeSeparator && (n == 3 || s2 == fs.TimeSeparator) && hh >= 0 &&
                    hh <= 23 && mm >= 0 && mm <= 59 && ss >= 0 && ss <= 59;
    if (!ok) throw EConvertError("'" + text + "' ist keine gültige Uhrzeit");
    return (hh * 3600 + mm * 60 + ss) / 86400.0;
}

void DoubleToBcd(double value, uint8_t* bcd) {
    // The layout is byte 0 for the digit count, byte 1 for the decimal places with 0x80 marking a
    // negative value, then two digits per byte, high nibble first. A non-finite value stays all
    // zero.
    std::memset(bcd, 0, 34);
    if (!std::isfinite(value)) return;
    const bool negative = value < 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", std::fabs(value));
    std::string digits;
    int places = 0;
    bool afterPoint = false;
    for (const char* p = buf; *p; ++p) {
        if (*p == '.') { afterPoint = true; continue; }
        digits += *p;
        if (afterPoint) ++places;
    }
    // At most four places are kept. Trailing zeros after the point are dropped, and leading zeros
    // are cut down to one before the point. 12.5 becomes digits 125 with one place, stored as 3,
    // 1, 0x12, 0x50; -0.25 becomes 025 with two places, stored as 3, 0x82, 0x02, 0x50.
    while (places > 0 && digits.size() > 1 && digits.back() == '0') { digits.pop_back(); --places; }
    size_t lead = 0;
    while (lead + 1 < digits.size() - static_cast<size_t>(places) && digits[lead] == '0') ++lead;
    digits = digits.substr(lead);
    if (digits.size() > 64) digits.resize(64);
    bcd[0] = static_cast<uint8_t>(digits.size());
    bcd[1] = static_cast<uint8_t>(places | (negative ? 0x80 : 0));
    for (size_t k = 0; k < digits.size(); ++k) {
        const uint8_t dgt = static_cast<uint8_t>(digits[k] - '0');
        bcd[2 + k / 2] |= static_cast<uint8_t>(k % 2 == 0 ? dgt << 4 : dgt);
    }
}

double BcdToDouble(const uint8_t* bcd) {
    // Precision, sign/places byte, then 32 bytes of two digits each.
    const int precision = bcd[0] > 64 ? 64 : bcd[0];
    const int places = bcd[1] & 0x3F;
    const bool negative = (bcd[1] & 0x80) != 0;
    double value = 0;
    for (int i = 0; i < precision; ++i) {
        const uint8_t b = bcd[2 + i / 2];
        const int digit = (i % 2 == 0) ? (b >> 4) : (b & 0x0F);
        // A nibble above 9 is read as 9.
        value = value * 10 + (digit > 9 ? 9 : digit);
    }
    // The digits, read as a whole number, are divided by 10 to the power of places. For example,
    // 125 with one place gives 12.5.
    value /= std::pow(10.0, places);
    return negative ? -value : value;
}

}  // namespace store
