#pragma once
// One open file of a table. Sharing modes are advisory locks: a normal open
// holds a shared lock, an exclusive open an exclusive one. Failures raise the
// stream exceptions with the file name in the message.
#include <cstdint>
#include <string>

namespace store {

class TableFile {
public:
    // Create truncates; Overwrite keeps the bytes until they are written over.
    enum class Mode { Read, ReadWrite, Create, Overwrite };
    enum class Share { DenyNone, Exclusive };

    TableFile() = default;
    ~TableFile();
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    TableFile(TableFile&& other) noexcept;
    TableFile& operator=(TableFile&& other) noexcept;

    void Open(const std::string& path, Mode mode, Share share = Share::DenyNone);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    int64_t Size() const;
    int64_t Position() const { return position_; }
    void Seek(int64_t position) { position_ = position; }
    // Reads exactly n bytes at the position or raises "Stream-Read-Fehler".
    void ReadExact(void* buffer, int64_t n);
    void Write(const void* buffer, int64_t n);
    void SetSize(int64_t size);

    // Whole-file helpers for the small files (index, BLOB index).
    static std::string ReadAll(const std::string& path);
    static void WriteAll(const std::string& path, const void* data, size_t n);

private:
    int fd_ = -1;
    int64_t position_ = 0;
    std::string path_;
};

bool FileExists(const std::string& path);

}  // namespace store
