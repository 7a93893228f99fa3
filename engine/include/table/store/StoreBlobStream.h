#pragma once
// TStoreBlobStream: the stream the table gives the dataset framework for a
// BLOB field. It reads and writes the memory stream the table holds in the
// field's slot; destroying it stores what was written (CloseBlob).
#include "store/Stream.h"

namespace store {

class TStoreTable;
class TField;

class TStoreBlobStream : public TStream {
public:
    TStoreBlobStream(TStoreTable& table, TField& field, TBlobStreamMode mode);
    ~TStoreBlobStream() override;
    TStoreBlobStream(const TStoreBlobStream&) = delete;
    TStoreBlobStream& operator=(const TStoreBlobStream&) = delete;

    int64_t Read(void* buffer, int64_t count) override { return memory_->Read(buffer, count); }
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override { return memory_->Seek(offset, origin); }
    int64_t Size() override { return memory_->Size(); }
    // Stores the value (CloseBlob) once; the destructor does it when this
    // was not called, and cannot report a failure.
    void Commit() override;

private:
    TStoreTable& table_;
    TField& field_;
    TBlobStreamMode mode_;
    TMemoryStream* memory_;
    bool closed_ = false;
};

}  // namespace store
