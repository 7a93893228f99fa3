#pragma once
// Little-endian reads and writes on byte buffers.
#include <cstdint>
#include <cstring>
#include <string>

namespace store {

template <typename T>
inline T LoadLE(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);  // the engine runs on little-endian machines
    return v;
}
template <typename T>
inline void StoreLE(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

// A ShortString[capacity]: a length byte and capacity character bytes.
inline std::string LoadShortString(const uint8_t* p, int capacity) {
    int len = p[0];
    if (len > capacity) len = capacity;
    return std::string(reinterpret_cast<const char*>(p + 1), static_cast<size_t>(len));
}
inline void StoreShortString(uint8_t* p, int capacity, const std::string& s) {
    size_t len = s.size() < static_cast<size_t>(capacity) ? s.size() : static_cast<size_t>(capacity);
    p[0] = static_cast<uint8_t>(len);
    std::memcpy(p + 1, s.data(), len);
}

}  // namespace store
