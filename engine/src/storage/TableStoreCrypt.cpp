// The record images of an encrypted table on their way between memory
// (always plain) and the data file (field data enciphered), and the data
// file written anew in the other form when a table's encryption changes.
//
// That change is not made in place: a file with some records in one form
// and the rest in the other under one header flag could not be read. The
// whole file is written under stem.dat.tmp and renamed over the data file,
// one step that leaves the old table or the new one (docs/ARCHITECTURE.md,
// "Write order and crashes").
#include <cstring>
#include <vector>

#include "RecordCrypt.h"
#include "TableStore.h"
#include "store/Errors.h"

namespace store {

void TableStore::SetCipher(std::shared_ptr<const RecordCipher> cipher) {
    cipher_ = std::move(cipher);
    if (!log_) return;
    if (!cipher_) {
        log_->SetImageEncoder(nullptr);
        return;
    }
    const RecordCipher* c = cipher_.get();
    const RecordLayout* layout = &layout_;
    log_->SetImageEncoder([c, layout](uint8_t* image) { EncodeRecordImage(*c, *layout, image); });
}

void TableStore::DecodeRecords(const RecordCipher& cipher) {
    for (int32_t n = 0; n < records_.Count(); ++n) DecodeRecordImage(cipher, layout_, records_.Item(n));
}

TableFile TableStore::WriteDataCopy(const std::string& path, bool encrypted, const RecordCipher* cipher,
                                    const std::function<void(int32_t)>& beforeRecord) {
    TableFile copy;
    copy.Open(path, TableFile::Mode::Create);
    TableHeaderType header = header_;
    header.encrypted = encrypted ? 1 : 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(layout_.dataOffset));
    header.Encode(*reinterpret_cast<uint8_t(*)[kTableHeaderSize]>(bytes.data()));
    for (size_t i = 0; i < fields_.size(); ++i)
        EncodeFieldHeader(fields_[i], *reinterpret_cast<uint8_t(*)[kFieldHeaderSize]>(
                                          bytes.data() + kTableHeaderSize + kFieldHeaderSize * i));
    copy.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Records in batches, so that a large table is a few large writes.
    constexpr int32_t kBatch = 256;
    const size_t length = static_cast<size_t>(layout_.recordLength);
    for (int32_t first = 0; first < records_.Count(); first += kBatch) {
        const int32_t n = std::min(kBatch, records_.Count() - first);
        bytes.resize(length * static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            if (beforeRecord) beforeRecord(first + i);
            uint8_t* image = bytes.data() + length * static_cast<size_t>(i);
            std::memcpy(image, records_.Item(first + i), length);
            if (cipher)
                EncodeRecordImage(*cipher, layout_, image);
            else
                ClearCrcText(layout_, image);
        }
        copy.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    }
    copy.Sync();
    if (!copy.LockWriter())
        throw Exception("Error in TStoreTable.OpenTable - table " + path + " is opened for writing by another program.");
    return copy;
}

void TableStore::SwapInDataFile(TableFile copy, bool encrypted, std::shared_ptr<const RecordCipher> cipher) {
    const std::string path = file_.Path();
    copy.MoveTo(path, "Datei " + path + " kann nicht erstellt werden");
    file_ = std::move(copy);
    header_.encrypted = encrypted ? 1 : 0;
    if (!encrypted)
        for (int32_t n = 0; n < records_.Count(); ++n) ClearCrcText(layout_, records_.Item(n));
    SetCipher(std::move(cipher));
}

}  // namespace store

namespace store {

std::string FinishEncryptionChange(const std::string& stem, bool readOnly) {
    const std::string dataCopy = stem + ".dat.tmp", blobCopy = stem + ".bdf.tmp";
    if (FileExists(dataCopy)) {
        if (readOnly) return "";
        TableFile::Remove(dataCopy, "Datei " + dataCopy + " kann nicht gelöscht werden");
        if (FileExists(blobCopy)) TableFile::Remove(blobCopy, "Datei " + blobCopy + " kann nicht gelöscht werden");
        TableFile::SyncFolderOf(stem);
        return "a change of the table's encryption did not finish; the table was kept as it was before";
    }
    if (!FileExists(blobCopy)) return "";
    if (readOnly)
        return "a change of the table's encryption waits to be finished by a writable open; until then BLOB "
               "values cannot be read";
    TableFile::Rename(blobCopy, stem + ".bdf", "Datei " + stem + ".bdf kann nicht erstellt werden");
    return "a change of the table's encryption was finished: the BLOB data file " + blobCopy + " took its place";
}

}  // namespace store
