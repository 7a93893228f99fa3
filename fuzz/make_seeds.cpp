// Writes the seed corpus of fuzz_open_table: small valid tables made by the
// engine itself, each packed in the fuzz target's input layout.
//
//   fuzz_make_seeds DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AddressSchema.h"
#include "OpenTableHarness.h"
#include "store/StoreTable.h"

namespace {

namespace fs = std::filesystem;
using fuzzing::HarnessInput;
using store::TFieldType;

// A file that cannot be opened reads as an empty string, and Pack stores that empty text as that
// part of the input.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Encodes the input in the harness layout and replaces any earlier seed of that name. The stream
// state is checked once, after the write, so a failed open and a failed write both throw. The size
// of each written seed is printed.
void WriteSeed(const fs::path& dir, const std::string& name, const HarnessInput& input) {
    const std::vector<uint8_t> bytes = fuzzing::EncodeInput(input);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write seed " + name);
    std::printf("%s: %zu bytes\n", name.c_str(), bytes.size());
}

// `stem` is the table's path without an extension. The .idx is read only for kFlagWithIdx, and the
// .bif and .bdf only for kFlagWithBlobs, so a seed holds only the parts its flags name.
HarnessInput Pack(const std::string& stem, uint8_t flags, uint8_t selector, const std::string& text) {
    HarnessInput in;
    in.flags = flags;
    in.selector = selector;
    in.searchText = text;
    in.dat = ReadFile(stem + ".dat");
    if (flags & fuzzing::kFlagWithIdx) in.idx = ReadFile(stem + ".idx");
    if (flags & fuzzing::kFlagWithBlobs) {
        in.bif = ReadFile(stem + ".bif");
        in.bdf = ReadFile(stem + ".bdf");
    }
    return in;
}

// The field definitions must be added before this call, because CreateTable builds the table from
// them. The table is left open so the caller can insert right away.
void MakeTable(store::TStoreTable& table, const std::string& dir, const std::string& name) {
    table.SetDatabaseName(dir);
    table.SetTableName(name);
    table.CreateTable();
    table.Open();
}

// Every fixed type and the text types, three records and one left empty.
void MakeTypesTable(const std::string& dir) {
    store::TStoreTable t;
    auto& d = t.FieldDefs;
    d.Add("name", TFieldType::ftString, 12);
    d.Add("small", TFieldType::ftSmallint);
    d.Add("count", TFieldType::ftInteger);
    d.Add("word", TFieldType::ftWord);
    d.Add("flag", TFieldType::ftBoolean);
    d.Add("price", TFieldType::ftFloat);
    d.Add("money", TFieldType::ftCurrency);
    d.Add("bcd", TFieldType::ftBCD);
    d.Add("day", TFieldType::ftDate);
    d.Add("clock", TFieldType::ftTime);
    d.Add("stamp", TFieldType::ftDateTime);
    d.Add("raw", TFieldType::ftBytes, 4);
    d.Add("wide", TFieldType::ftWideString, 6);
    d.Add("big", TFieldType::ftLargeint);
    d.Add("ID", TFieldType::ftAutoInc);
    MakeTable(t, dir, "types");
    // Each row lists the first eleven fields by position, then the wide text and the large integer
    // at indices 11 and 12. The time is given as text for std::stod, for example "0.5" for noon.
    const char* rows[][13] = {
        {"Anna", "-3", "42", "7", "True", "1.5", "2.25", "3.5", "01.02.2003", "0.171", "07.08.2009 10:11:12",
         "Zoe", "1234567890123"},
        {"bernd", "12", "-7", "65535", "False", "-0.125", "0", "-1", "31.12.1999", "0.99",
         "29.02.2000 00:00:01", "\xe4\xf6\xfc", "-9"},
        {"Claudia", "0", "0", "0", "True", "1e10", "100", "0.5", "15.06.2024", "0.5", "01.01.1900 06:30:00",
         "x", "0"},
    };
    for (const auto& row : rows) {
        t.Insert();
        // Only fields 0 to 10 are set by position. Index 9 is skipped because the time goes
        // through SetAsDateTime below. The raw, wide and big fields are set by name, and ID is not
        // set at all.
        for (int f = 0; f < 11; ++f)
            if (f != 9) t.Fields(f).SetAsString(row[f]);
        t.FieldByName("clock").SetAsDateTime(std::stod(row[9]));  // a time of day as a day fraction
        // Every row gets the same four bytes, filling the field's size of 4.
        t.FieldByName("raw").SetAsBytes({0xde, 0xad, 0xbe, 0xef});
        t.FieldByName("wide").SetAsString(row[11]);
        t.FieldByName("big").SetAsString(row[12]);
        t.Post();
    }
    t.Insert();  // a record with every field NULL
    t.Post();
    t.Close();
}

void MakeAddressTable(const std::string& dir) {
    store::TStoreTable t;
    address::AddAddressFieldDefs(t.FieldDefs);
    MakeTable(t, dir, "address");
    // Two last names start with "Schm" in different case, and the third row leaves the e-mail
    // empty.
    const char* rows[][4] = {
        {"Anna", "Schmidt", "Berlin", "anna.schmidt@example.org"},
        {"Bernd", "Meyer", "Hamburg", "bernd@example.org"},
        {"Claudia", "schmitz", "Koeln", ""},
    };
    for (const auto& row : rows) {
        t.Insert();
        t.FieldByName("pvornachname").SetAsString(row[0]);
        t.FieldByName("pnachname").SetAsString(row[1]);
        t.FieldByName("port").SetAsString(row[2]);
        t.FieldByName("pemail").SetAsString(row[3]);
        t.Post();
    }
    t.Close();
}

// BLOB fields with NULL values, so the .bif has rows and an empty .bdf.
void MakeBlobTable(const std::string& dir) {
    store::TStoreTable t;
    t.FieldDefs.Add("title", TFieldType::ftString, 10);
    t.FieldDefs.Add("data", TFieldType::ftBlob);
    t.FieldDefs.Add("note", TFieldType::ftMemo);
    t.FieldDefs.Add("ID", TFieldType::ftAutoInc);
    MakeTable(t, dir, "blobs");
    // Only the titles are set, so the blob and memo fields stay NULL in both records.
    for (const char* title : {"first", "second"}) {
        t.Insert();
        t.FieldByName("title").SetAsString(title);
        t.Post();
    }
    t.Close();
}

// BLOB values stored as PPMd chunks (the default mode), one of them NULL.
void MakePpmdTable(const std::string& dir) {
    store::TStoreTable t;
    t.FieldDefs.Add("title", TFieldType::ftString, 10);
    t.FieldDefs.Add("note", TFieldType::ftMemo);
    // The compression is set before MakeTable, so it is in place when the table is created and
    // when the notes are posted.
    t.SetBLOBCompression(store::TCompressionLevel::clDefault);
    MakeTable(t, dir, "ppmd");
    const char* notes[] = {"Anna Meier, Hauptstrasse 5, 53111 Bonn\r\nAnna Meier, Hauptstrasse 7", nullptr, "x"};
    for (const char* note : notes) {
        t.Insert();
        // The title records whether the note was stored or left NULL.
        t.FieldByName("title").SetAsString(note ? "value" : "null");
        if (note) t.FieldByName("note").SetAsString(note);
        t.Post();
    }
    t.Close();
}

// The table is created and closed with no records, so its files hold only the field definitions.
void MakeEmptyTable(const std::string& dir) {
    store::TStoreTable t;
    t.FieldDefs.Add("name", TFieldType::ftString, 8);
    t.FieldDefs.Add("n", TFieldType::ftInteger);
    MakeTable(t, dir, "empty");
    t.Close();
}

}  // namespace

// Builds all tables in a private work folder, packs them as seeds into DIR, and removes the work
// folder on success and after any exception. Exit code 2 means a wrong call and 1 means a failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out);
    // mkdtemp replaces the six X characters in place, so the array must be writable; afterwards it
    // holds the path of the created folder.
    char pattern[] = "/tmp/fuzz_make_seeds.XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    const std::string work = pattern;
    try {
        using namespace fuzzing;
        MakeTypesTable(work);
        MakeAddressTable(work);
        MakeBlobTable(work);
        MakeEmptyTable(work);
        MakePpmdTable(work);
        const uint8_t search = kFlagCaseInsensitive | kFlagPartialKey;
        WriteSeed(out, "types.bin", Pack(work + "/types", kFlagWithIdx | search, 0, "an"));
        // Flags 0 packs only the .dat, so this seed is the same table without its index.
        WriteSeed(out, "types-no-idx.bin", Pack(work + "/types", 0, 2, "42"));
        WriteSeed(out, "types-read-only-by-date.bin",
                  Pack(work + "/types", kFlagReadOnly | kFlagWithIdx | kFlagWalkIndex, 9, "31.12.1999"));
        WriteSeed(out, "address-3.bin", Pack(work + "/address", kFlagWithIdx | search, 1, "SCHM"));
        WriteSeed(out, "blobs.bin", Pack(work + "/blobs", kFlagWithIdx | kFlagWithBlobs | search, 0, "sec"));
        WriteSeed(out, "empty.bin", Pack(work + "/empty", kFlagWithIdx, 0, "x"));
        WriteSeed(out, "blobs-ppmd.bin", Pack(work + "/ppmd", kFlagWithIdx | kFlagWithBlobs, 0, "null"));
        // The .bif is replaced by the image that UnpackBlobIndexImage returns. An empty result
        // aborts the run, but the seeds already written stay in DIR.
        HarnessInput rawBif = Pack(work + "/blobs", kFlagWithIdx | kFlagWithBlobs | kFlagPackBif, 0, "first");
        rawBif.bif = UnpackBlobIndexImage(rawBif.bif);
        if (rawBif.bif.empty()) throw std::runtime_error("the engine's .bif does not unpack");
        WriteSeed(out, "blobs-bif-image.bin", rawBif);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fuzz_make_seeds: %s\n", e.what());
        fs::remove_all(work);
        return 1;
    }
    fs::remove_all(work);
    return 0;
}
