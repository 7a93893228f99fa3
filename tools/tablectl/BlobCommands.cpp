// tablectl's BLOB commands. Values travel as raw bytes on the standard
// streams (or from a file); check reports each problem as one JSON line.
#include "BlobCommands.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <istream>
#include <ostream>
#include <vector>

#include "Commands.h"
#include "JsonValues.h"
#include "Progress.h"
#include "Password.h"
#include "RecordCheck.h"
#include "TableStem.h"
#include "store/Codec.h"
#include "store/StoreTable.h"
#include "store/Win1252.h"

namespace tablectl {
namespace {

using store::TStoreTable;

// Sets the stem, the read-only mode and the password before the caller opens the table, since all
// three must be in place when it opens.
void PointAt(TStoreTable& table, const std::string& stem, bool readOnly) {
    SetStem(table, stem);
    table.SetReadOnly(readOnly);
    ApplyPassword(table);
}

// Reads unformatted bytes up to end of stream, so whitespace and zero bytes are kept as they are.
std::vector<uint8_t> ReadAll(std::istream& in) {
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void GoToRecord(TStoreTable& table, const std::string& idText) {
    int32_t id = 0;
    const auto r = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    // Rejects an empty ID, trailing text ("12a"), a leading '+' and a value outside int32. For
    // example, "-5" parses, but "5x" stops at 'x' and is refused.
    if (idText.empty() || r.ec != std::errc() || r.ptr != idText.data() + idText.size())
        throw UsageError("ID '" + idText + "' is not an integer");
    // Searches the key field with no locate options. A missing ID is a runtime error, not a usage
    // error, because the command line itself was well formed.
    if (!table.Locate(table.KeyFieldName(), store::TVariant::Integer(id), 0))
        throw std::runtime_error("no record with " + store::Cp1252ToUtf8(table.KeyFieldName()) + " " + idText);
}

store::TField& BlobField(TStoreTable& table, const std::string& name) {
    store::TField& field = table.FieldByName(store::Utf8ToCp1252(name));
    // Checks the field's type so that put and get never handle a non-BLOB field as bytes.
    if (!store::IsBlobType(field.DataType())) throw std::runtime_error("field " + name + " is not a BLOB field");
    return field;
}

}  // namespace

store::TCompressionLevel ParseCompression(const std::string& text) {
    static const char* names[] = {"none", "fastest", "default", "max"};
    // The level is the enum value at the name's position. For example, "fastest" is 1 and "max" is
    // 3.
    for (int i = 0; i < 4; ++i)
        if (text == names[i]) return static_cast<store::TCompressionLevel>(i);
    throw UsageError("compression '" + text + "' is none of none, fastest, default, max");
}

int RunBlobPut(const CommandLine& line, std::istream& in, std::ostream&) {
    std::vector<uint8_t> bytes;
    const std::string& source = line.positionals[3];
    // The positionals are stem, ID, field and source. The bytes are read before the table opens,
    // so an unreadable source fails with the table untouched.
    if (source == "-") {
        bytes = ReadAll(in);
    } else {
        std::ifstream file(source, std::ios::binary);
        if (!file) throw std::runtime_error("cannot read " + source);
        bytes = ReadAll(file);
    }
    TStoreTable table;
    PointAt(table, line.positionals[0], false);
    table.Open();
    GoToRecord(table, line.positionals[1]);
    store::TField& field = BlobField(table, line.positionals[2]);
    // Edit and Post work on the record that GoToRecord located.
    table.Edit();
    field.SetAsBytes(bytes);
    table.Post();
    table.Close();
    return kExitOk;
}

int RunBlobGet(const CommandLine& line, std::istream&, std::ostream& out) {
    TStoreTable table;
    PointAt(table, line.positionals[0], true);
    table.Open();
    GoToRecord(table, line.positionals[1]);
    store::TField& field = BlobField(table, line.positionals[2]);
    // A null value gives kExitNotFound and writes nothing, which tells it apart from an empty
    // value, which gives kExitOk with zero bytes.
    if (field.IsNull()) return kExitNotFound;
    const std::vector<uint8_t> bytes = field.AsBytes();
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return kExitOk;
}

int RunCompress(const CommandLine& line, std::istream&, std::ostream&) {
    const store::TCompressionLevel mode = ParseCompression(line.positionals[1]);
    TStoreTable table;
    PointAt(table, line.positionals[0], false);
    table.OpenTable();
    // The progress display is set up before the recompression and ended after it. OpenTable is
    // used without Open, so no record cursor is needed.
    ShowProgress(table, "compress");
    table.SetBLOBCompression(mode);
    EndProgress(table);
    table.CloseTable();
    return kExitOk;
}

// An encrypted table that did not open: its records one by one.
int ReportRecords(TStoreTable& table, std::ostream& out) {
    const RecordVerdicts verdicts = CheckEncryptedRecords(table.Stem() + ".dat", table.Password());
    int problems = 0;
    // The password is blamed only when every record fails its check. If at least one record
    // passes, each failing ID is reported on its own line. With no records at all, nothing but the
    // summary is printed.
    if (verdicts.records > 0 && verdicts.mismatched.size() == static_cast<size_t>(verdicts.records)) {
        out << Json{{"problem", "password"}, {"message", "Invalid password!"}}.dump() << '\n';
        problems = 1;
    } else {
        for (int32_t id : verdicts.mismatched) {
            out << Json{{"id", id}, {"message", "Error in TStoreTable.ChangeBufferEncryption - crc error, decoding"}}.dump()
                << '\n';
            ++problems;
        }
    }
    out << Json{{"records", verdicts.records}, {"blobValues", 0}, {"problems", problems}}.dump() << '\n';
    // This path always returns kExitNotFound, even with zero problems, because the table itself
    // could not be opened.
    return kExitNotFound;
}

// Opens the table, reads every record's BLOB values (each read checks the
// value's CRC text) and prints one JSON line per problem, then a summary.
int RunCheck(const CommandLine& line, std::istream&, std::ostream& out) {
    TStoreTable table;
    PointAt(table, line.positionals[0], true);
    int problems = 0, values = 0, records = 0;
    try {
        table.Open();
    } catch (const store::EInvalidPassword&) {
        return ReportRecords(table, out);
    } catch (const std::exception& e) {
        out << Json{{"problem", "open"}, {"message", e.what()}}.dump() << '\n';
        out << Json{{"records", 0}, {"blobValues", 0}, {"problems", 1}}.dump() << '\n';
        return kExitNotFound;
    }
    for (table.First(); !table.Eof(); table.Next()) {
        ++records;
        const int32_t id = table.FieldByName(table.KeyFieldName()).AsInteger();
        for (int i = 0; i < table.FieldCount(); ++i) {
            store::TField& field = table.Fields(i);
            if (!store::IsBlobType(field.DataType()) || field.IsNull()) continue;
            ++values;
            try {
                // The value is read only so that its check runs; the bytes are thrown away.
                field.AsBytes();
            } catch (const std::exception& e) {
                ++problems;
                out << Json{{"id", id}, {"field", store::Cp1252ToUtf8(field.FieldName())}, {"message", e.what()}}.dump()
                    << '\n';
            }
        }
    }
    out << Json{{"records", records}, {"blobValues", values}, {"problems", problems}}.dump() << '\n';
    // The summary line always comes last. Any problem makes the exit code kExitNotFound.
    return problems == 0 ? kExitOk : kExitNotFound;
}

int RunCodec(const CommandLine& line, std::istream& in, std::ostream& out) {
    const std::string& direction = line.positionals[0];
    // The level is parsed before standard input is read, so a bad level name fails without
    // consuming the input.
    const store::TCompressionLevel mode = ParseCompression(line.positionals[1]);
    const std::vector<uint8_t> input = ReadAll(in);
    std::vector<uint8_t> output;
    if (direction == "encode") {
        output = store::EncodeBlobValue(mode, input.data(), input.size());
    } else if (direction == "decode") {
        const auto size = line.Value("size");
        if (!size) throw UsageError("codec decode needs --size N");
        size_t n = 0;
        // The size is parsed as size_t, so "-1" or "10k" is refused as a usage error.
        const auto r = std::from_chars(size->data(), size->data() + size->size(), n);
        if (r.ec != std::errc() || r.ptr != size->data() + size->size()) throw UsageError("--size '" + *size + "' is not a size");
        // The decoder grows its output as the stored bytes produce it: a
        // size they cannot give is refused without being allocated.
        output = store::DecodeBlobValue(mode, input.data(), input.size(), n);
    } else {
        throw UsageError("codec takes encode or decode, not '" + direction + "'");
    }
    // The output goes out as raw bytes with no newline added, so it can be piped back into the
    // other direction.
    out.write(reinterpret_cast<const char*>(output.data()), static_cast<std::streamsize>(output.size()));
    return kExitOk;
}

}  // namespace tablectl
