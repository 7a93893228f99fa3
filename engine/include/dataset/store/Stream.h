#pragma once
// Streams of the dataset framework: the interface through which BLOB values
// are read and written, and a stream in memory.
#include <cstdint>
#include <vector>

namespace store {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
// The framework's BLOB stream modes, in their order (0 read, 1 write, 2 both).
enum class TBlobStreamMode : uint8_t { bmRead = 0, bmWrite = 1, bmReadWrite = 2 };

class TStream {
public:
    virtual ~TStream() = default;
    // Bytes read, fewer at the end.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t Size() = 0;
    int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    // Finishes what was written now, where it can fail visibly (a BLOB
    // stream stores its value); destroying the stream does it otherwise.
    virtual void Commit() {}
    // Everything from the position on.
    std::vector<uint8_t> ReadRest();
};

class TMemoryStream : public TStream {
public:
    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
    void Clear() {
        bytes_.clear();
        position_ = 0;
    }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    // Takes the bytes; the position goes to 0.
    void Assign(std::vector<uint8_t> bytes) {
        bytes_ = std::move(bytes);
        position_ = 0;
    }

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};

}  // namespace store
