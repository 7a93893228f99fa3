#include "store/Environment.h"

#include <chrono>
#include <fstream>
#include <string>

namespace store {
namespace {

class SteadyTickCounter : public TTickCounter {
public:
    uint64_t NowMs() override {
        using namespace std::chrono;
        return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

class ProcMemInfo : public TFreeMemory {
public:
    uint64_t AvailableBytes() override {
        std::ifstream in("/proc/meminfo");
        std::string key;
        uint64_t value = 0;
        std::string unit;
        while (in >> key >> value) {
            std::getline(in, unit);
            if (key == "MemAvailable:") return value * 1024;
        }
        return uint64_t{1} << 30;  // unknown: assume a modest machine
    }
};

}  // namespace

std::shared_ptr<TTickCounter> SystemTickCounter() {
    static auto counter = std::make_shared<SteadyTickCounter>();
    return counter;
}

std::shared_ptr<TFreeMemory> SystemFreeMemory() {
    static auto memory = std::make_shared<ProcMemInfo>();
    return memory;
}

}  // namespace store
