#pragma once
// What the engine asks of the machine, behind small interfaces that tests
// replace: a millisecond tick counter, the free physical memory, and the
// number and date formats used where values become text.
#include <cstdint>
#include <memory>
#include <string>

namespace store {

class TTickCounter {
public:
    virtual ~TTickCounter() = default;
    virtual uint64_t NowMs() = 0;
};

class TFreeMemory {
public:
    virtual ~TFreeMemory() = default;
    virtual uint64_t AvailableBytes() = 0;
};

// The steady clock and MemAvailable of /proc/meminfo.
std::shared_ptr<TTickCounter> SystemTickCounter();
std::shared_ptr<TFreeMemory> SystemFreeMemory();

// Date and time text formats. Floating values always use ".".
struct TFormatSettings {
    char DateSeparator = '.';
    char TimeSeparator = ':';
    // Order of day, month and year in a date text: "DMY", "MDY" or "YMD".
    std::string DateOrder = "DMY";
};

}  // namespace store
