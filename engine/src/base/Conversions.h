#pragma once
// Numbers and dates as text, and the date/time forms of the record image.
// Floating values are always written and read with ".".
#include <cstdint>
#include <string>

#include "store/Environment.h"

namespace store {

// Day 0 of TDateTime is 1899-12-30; a time stamp counts days from
// 0001-01-01 (day 1) and milliseconds of the day.
struct TTimeStamp {
    int32_t Date = 0;
    int32_t Time = 0;
};
TTimeStamp DateTimeToTimeStamp(double dateTime);
double TimeStampToDateTime(const TTimeStamp& stamp);
double DateTimeToMSecs(double dateTime);
double MSecsToDateTime(double msecs);

std::string FloatToText(double value);
double TextToFloat(const std::string& text);      // raises EConvertError
int64_t TextToInt(const std::string& text);       // raises EConvertError
std::string DateTimeToText(double dateTime, const TFormatSettings& settings);
double TextToDateTime(const std::string& text, const TFormatSettings& settings);  // raises EConvertError
// The time of day alone ("hh:mm:ss") and back.
std::string TimeToText(double dateTime, const TFormatSettings& settings);
double TextToTime(const std::string& text, const TFormatSettings& settings);  // raises EConvertError

// The 34-byte BCD form, and its value as a double (for ordering and
// display only).
void DoubleToBcd(double value, uint8_t* bcd);
double BcdToDouble(const uint8_t* bcd);

}  // namespace store
