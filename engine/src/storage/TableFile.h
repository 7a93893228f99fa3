#pragma once
// One open file of a table, through the file layer (store/FileSystem.h).
// Sharing modes are advisory locks: a normal open holds a shared lock, an
// exclusive open an exclusive one, and a writable table also the one
// writer's lock. Failures raise the stream exceptions; each message names
// the file and the system's reason after the fixed text it starts with
// ("Stream-Write-Fehler: /t/x.dat: No space left on device").
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "store/FileSystem.h"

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
    // Makes the written data durable (fdatasync).
    void Sync();
    // Gives the open file another name (a rename of its path), keeping it
    // open; raises like Rename.
    void MoveTo(const std::string& to, const std::string& message);
    // Takes the one writer's lock; false when another open holds it.
    bool LockWriter();
    // Whether another open holds the writer's lock (takes nothing).
    bool WriterAtWork() const;
    // Whether the open file is still the one `path` names.
    bool StillAt(const std::string& path) const;
    // The name the open file has now, after a rename by name (the messages
    // of its failures name it).
    void KnownAs(const std::string& path) { path_ = path; }
    // The file at `path` opened for reading and writing with the writer's
    // lock taken, and still the file of that name once it is; raises
    // Exception(refusal) when another open holds the lock, having changed
    // nothing.
    static TableFile OpenForWriting(const std::string& path, Share share, const std::string& refusal);

    // Whole-file helpers for the small files (index, BLOB index).
    static std::string ReadAll(const std::string& path);
    // Writes a file anew under the name TempName(path) (`write` fills the
    // open file) and renames it over `path`: a reader, a crash or a failing
    // write sees the old file or the new one, never a part of either.
    static void Replace(const std::string& path, const std::function<void(TableFile&)>& write);
    // Replace with the bytes, made durable when `sync`.
    static void ReplaceAll(const std::string& path, const void* data, size_t n, bool sync);
    static std::string TempName(const std::string& path) { return path + ".tmp"; }
    // Renames (or links) a file and removes one, raising with `message` +
    // ": " + the system's reason + `end`; a rename syncs the folder of `to`.
    static void Rename(const std::string& from, const std::string& to, const std::string& message);
    static void Link(const std::string& from, const std::string& to, const std::string& message, const char* end = "");
    static void Remove(const std::string& path, const std::string& message, const char* end = "");
    static void SyncFolderOf(const std::string& path);

private:
    [[noreturn]] void Fail(bool reading) const;

    std::shared_ptr<TFileSystem> fs_;
    int fd_ = -1;
    int64_t position_ = 0;
    std::string path_;
};

bool FileExists(const std::string& path);
// The system's text for errno `code`.
std::string Reason(int code);

}  // namespace store
