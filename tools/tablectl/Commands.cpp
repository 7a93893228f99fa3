/*
 * Implements tablectl's table commands and the registry that dispatches them. Each Run function
 * takes the parsed command line and points a TStoreTable at the stem's files with PointAt, which
 * also applies the password. Commands that only print open the table read-only. Commands that
 * change data end with FlushStored and CloseStored, so the change is written before success is
 * reported. Errors leave as exceptions: UsageError for bad arguments and std::runtime_error for
 * failures, which the caller turns into an exit status. AllCommands ties each name to its argument
 * syntax and Run function, FindCommand searches it, and UsageText documents the whole set.
 */
#include "Commands.h"

#include <charconv>
#include <filesystem>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "AddressSchema.h"
#include "BlobCommands.h"
#include "ExchangeCommands.h"
#include "FieldSpec.h"
#include "JsonValues.h"
#include "RebuildCommands.h"
#include "Progress.h"
#include "Password.h"
#include "StoredWrites.h"
#include "store/StoreTable.h"
#include "store/Win1252.h"

namespace tablectl {
namespace {

using store::TFieldType;
using store::TStoreTable;
using store::TVariant;

// Names and texts on the command line are UTF-8; the table holds Windows-1252.
std::string Ansi(const std::string& utf8) { return store::Utf8ToCp1252(utf8); }

// Points a table object at the files of STEM. Commands that only read open
// the table read-only, so that closing it writes nothing back.
void PointAt(TStoreTable& table, const std::string& stem, bool readOnly = false) {
    // The stem is split into folder and name: "/data/Default" gives table name "Default" in
    // database "/data", and a bare "Default" gives an empty database name from its empty parent
    // path. Both parts are converted to Windows-1252 before they reach the table.
    const std::filesystem::path path(stem);
    table.SetTableName(Ansi(path.filename().string()));
    table.SetDatabaseName(Ansi(path.parent_path().string()));
    table.FormatSettings = JsonDateFormats();
    table.SetReadOnly(readOnly);
    ApplyPassword(table);
}

// DeleteTable and RenameTable skip missing files, so a mistyped stem would
// succeed silently without this check.
void RequireExisting(const TStoreTable& table) {
    // Stem() is converted back to UTF-8 so the message shows the path in the same encoding as the
    // command line.
    if (!table.Exists()) throw std::runtime_error("table " + store::Cp1252ToUtf8(table.Stem()) + " does not exist");
}

// Insists on an object, so an array or a bare value such as 5 is refused with its JSON type name
// instead of being read as field values.
Json ParseObject(const std::string& text) {
    Json value = Json::parse(text);
    if (!value.is_object())
        throw std::runtime_error(std::string("expected a JSON object of field values, got ") + value.type_name());
    return value;
}

// The key field's value is handed out by the table; a value for it in the
// input (as in a dumped record) is ignored, the engine would ignore it too.
void AssignFields(TStoreTable& table, const Json& values, bool lenient) {
    // Members are applied in the object's iteration order. Names are converted to Windows-1252
    // first, because FieldByName looks up the table's own names. lenient is passed on, so with it
    // a value is stored as the field can hold it instead of being refused.
    for (const auto& [name, value] : values.items()) {
        const std::string fieldName = Ansi(name);
        if (store::SameName(fieldName, table.KeyFieldName())) continue;
        SetFieldFromJson(table.FieldByName(fieldName), value, lenient);
    }
}

// Accepts only a whole decimal int32: "12" gives 12 and "-3" gives -3. "12a" stops at 'a', and
// "+12" or " 12" do not parse, so each raises UsageError. A number beyond the int32 range fails
// with result_out_of_range and is refused the same way.
int32_t ParseId(const std::string& text) {
    int32_t id = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), id);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        throw UsageError("ID '" + text + "' is not an integer");
    return id;
}

void GoToId(TStoreTable& table, int32_t id) {
    // Locate with options 0 asks for an exact match on the key field. The callers then Edit or
    // Delete the current record, relying on Locate having moved to the match.
    if (!table.Locate(table.KeyFieldName(), TVariant::Integer(id), 0))
        throw std::runtime_error("no record with " + store::Cp1252ToUtf8(table.KeyFieldName()) + " " +
                                 std::to_string(id));
}

// A name the table lacks yields ftUnknown instead of an error, so EngineText and VariantToJson
// still receive a type for it.
TFieldType TypeOf(const TStoreTable& table, const std::string& fieldName) {
    const store::TField* field = table.FindField(fieldName);
    return field ? field->DataType() : TFieldType::ftUnknown;
}

// The search values of locate and lookup: one text per search field, as a
// single string or, for several fields, an array of strings.
TVariant SearchValues(const TStoreTable& table, const std::vector<std::string>& fieldNames,
                      const std::vector<std::string>& values) {
    // One value per field. Fields "Name;City" with values "Smith" and "Berlin" yield an array of
    // two strings, while "Name" with "Smith" yields the single string itself, not a one-element
    // array. Each text is first passed through EngineText with its own field's type.
    if (fieldNames.size() != values.size())
        throw UsageError(std::to_string(fieldNames.size()) + " search field(s) but " + std::to_string(values.size()) +
                         " value(s)");
    std::vector<TVariant> items;
    for (size_t i = 0; i < values.size(); ++i)
        items.push_back(TVariant::String(EngineText(TypeOf(table, fieldNames[i]), values[i])));
    return items.size() == 1 ? items.front() : TVariant::Array(std::move(items));
}

// header.size is the width the field takes in the record, while the result is the SIZE the user
// declared. A string of width 21 is size 20, and a widestring of width 42 is (42 - 2) / 2 = 20
// characters. Bytes keep their width, and every other type reports 0.
int DeclaredSize(const store::FieldHeaderType& header) {
    switch (header.type) {
        case TFieldType::ftString: return header.size - 1;
        case TFieldType::ftWideString: return (header.size - 2) / 2;
        case TFieldType::ftBytes: return header.size;
        default: return 0;
    }
}

// Converts each name to UTF-8 for output. An empty vector gives [] rather than null, so every
// index entry prints arrays.
Json NameList(const std::vector<std::string>& names) {
    Json list = Json::array();
    for (const auto& name : names) list.push_back(store::Cp1252ToUtf8(name));
    return list;
}

// positionals[0] is the stem, and every further positional is one NAME:TYPE[:SIZE][:required]
// spec. All specs are parsed before the table object is set up, so one bad spec raises UsageError
// before anything is created.
int RunCreate(const CommandLine& line, std::istream&, std::ostream&) {
    std::vector<FieldSpec> specs;
    for (size_t i = 1; i < line.positionals.size(); ++i) specs.push_back(ParseFieldSpec(line.positionals[i]));
    TStoreTable table;
    PointAt(table, line.positionals[0]);
    for (const FieldSpec& spec : specs) table.FieldDefs.Add(Ansi(spec.name), spec.type, spec.size, spec.required);
    // Compression and block size are set only when their options are given.
    if (const auto mode = line.Value("compression")) table.SetBLOBCompression(ParseCompression(*mode));
    if (const auto size = line.Value("block-size")) {
        int n = 0;
        // The block size must be a whole integer: "512" passes, while "512k" or an empty value
        // raises UsageError.
        const auto r = std::from_chars(size->data(), size->data() + size->size(), n);
        if (r.ec != std::errc() || r.ptr != size->data() + size->size()) throw UsageError("--block-size '" + *size + "' is not an integer");
        table.SetBLOBBlockSize(n);
    }
    if (line.Has("encrypted")) {
        // Checked after PointAt, which has run ApplyPassword, so the password tested is the one
        // from --password or the environment.
        if (table.Password().empty()) throw UsageError("an encrypted table needs --password P or TABLECTL_PASSWORD");
        table.SetEncrypted(true);
    }
    // CreateTable comes last, after every field definition and setting it is to use; the usage
    // text says an existing table of that stem is replaced.
    table.CreateTable();
    return kExitOk;
}

// encrypt and decrypt: every record and BLOB value written anew in the other
// form; a table that has it already stays as it is.
int RunEncryption(const CommandLine& line, bool encrypt) {
    TStoreTable table;
    PointAt(table, line.positionals[0]);
    // Only encrypting needs a password to be present here; decrypting is not checked at this
    // point.
    if (encrypt && table.Password().empty()) throw UsageError("encrypt needs --password P or TABLECTL_PASSWORD");
    table.OpenTable();
    // Progress is shown while SetEncrypted rewrites the table. The catch ends the progress display
    // before rethrowing, so a failure does not leave it open.
    ShowProgress(table, encrypt ? "encrypt" : "decrypt");
    try {
        table.SetEncrypted(encrypt);
    } catch (...) {
        EndProgress(table);
        throw;
    }
    EndProgress(table);
    // The new form is stored once SetEncrypted returns.
    CloseStored(table);
    return kExitOk;
}

// encrypt and decrypt share one body, differing only in the flag given to SetEncrypted and the
// progress label.
int RunEncrypt(const CommandLine& line, std::istream&, std::ostream&) { return RunEncryption(line, true); }
int RunDecrypt(const CommandLine& line, std::istream&, std::ostream&) { return RunEncryption(line, false); }

int RunCreateAddress(const CommandLine& line, std::istream&, std::ostream&) {
    TStoreTable table;
    PointAt(table, line.positionals[0]);
    // The fields come from the address schema, not from the command line, so create-address takes
    // only the stem.
    address::AddAddressFieldDefs(table.FieldDefs);
    table.CreateTable();
    return kExitOk;
}

int RunInfo(const CommandLine& line, std::istream&, std::ostream& out) {
    TStoreTable table;
    PointAt(table, line.positionals[0], true);
    table.OpenTable();
    Json info;
    // The header facts come straight from the open table. fieldCount is the length of
    // FieldHeaders, the same list the fields array below is built from.
    info["fileVersion"] = table.FileVersion();
    info["fieldCount"] = table.FieldHeaders().size();
    info["recordCount"] = table.TableRecordCount();
    info["lastAutoInc"] = table.LastAutoInc();
    info["changeStamp"] = table.ChangeStamp();
    info["keyField"] = store::Cp1252ToUtf8(table.KeyFieldName());
    info["dataOffset"] = table.DataOffset();
    info["idOffset"] = table.IdOffset();
    info["recordLength"] = table.RecordLength();
    Json fields = Json::array();
    // Each field shows both size, the length declared at creation (through DeclaredSize), and
    // width, the bytes it takes in the record.
    for (const auto& header : table.FieldHeaders())
        fields.push_back({{"name", store::Cp1252ToUtf8(header.name)},
                          {"type", store::FieldTypeName(header.type)},
                          {"size", DeclaredSize(header)},
                          {"width", header.size},
                          {"required", header.required}});
    info["fields"] = std::move(fields);
    Json indexes = Json::array();
    // Indexes are visited by position from 0 to IndexCount() - 1. Each lists its fields, the
    // descending and case-insensitive ones among them, and whether those flags cover all of its
    // fields.
    for (int i = 0; i < table.IndexCount(); ++i) {
        const TStoreTable::IndexInfo index = table.GetIndexInfo(i);
        indexes.push_back({{"name", store::Cp1252ToUtf8(index.name)},
                           {"fields", NameList(index.fields)},
                           {"descFields", NameList(index.descFields)},
                           {"caseInsFields", NameList(index.caseInsFields)},
                           {"allDescending", index.allDescending},
                           {"allCaseInsensitive", index.allCaseInsensitive}});
    }
    info["indexes"] = std::move(indexes);
    // What the open repaired or left out of damaged files.
    info["notes"] = table.OpenNotes();
    table.CloseTable();
    // Printed indented by two spaces, only after the table is closed.
    out << info.dump(2) << '\n';
    return kExitOk;
}

// Every record is written to the file before its ID is printed, so an ID
// on standard output is a record on disk, whatever happens next (a full
// disk, a kill). A record that was posted but could not be written is taken
// out again, so that the table keeps exactly the acknowledged records.
int RunInsert(const CommandLine& line, std::istream& in, std::ostream& out) {
    const bool lenient = line.Has("lenient");
    TStoreTable table;
    PointAt(table, line.positionals[0]);
    table.Open();
    int stored = 0;
    std::string text;
    // lineNo counts every input line, blank ones included, so the number in an error matches the
    // line in the input. Blank or whitespace-only lines store nothing.
    for (int lineNo = 1; std::getline(in, text); ++lineNo) {
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
        // posted tells the handler how far the record got. Before Post it is still pending, and
        // Cancel drops it; after Post it is in the table, and Delete takes it out.
        bool posted = false;
        try {
            const Json values = ParseObject(text);
            table.Insert();
            AssignFields(table, values, lenient);
            table.Post();
            posted = true;
            FlushStored(table);
        } catch (const std::exception& e) {
            const std::string message = "stored " + std::to_string(stored) + (stored == 1 ? " record" : " records") +
                                        "; input line " +
                                        std::to_string(lineNo) + " was not stored: " + e.what();
            if (posted)
                table.Delete();
            else
                table.Cancel();
            throw std::runtime_error(message);
        }
        ++stored;
        // std::endl flushes each ID at once, so a reader sees it as soon as FlushStored has
        // written that record.
        out << table.LastAutoInc() << std::endl;
    }
    CloseStored(table);
    return kExitOk;
}

int RunUpdate(const CommandLine& line, std::istream&, std::ostream&) {
    // The ID and the JSON object are parsed before the table is opened, so malformed arguments
    // fail without touching it.
    const int32_t id = ParseId(line.positionals[1]);
    const Json values = ParseObject(line.positionals[2]);
    TStoreTable table;
    PointAt(table, line.positionals[0]);
    table.Open();
    GoToId(table, id);
    table.Edit();
    // A failure while assigning or posting cancels the edit and rethrows. FlushStored runs only
    // after a successful Post.
    try {
        AssignFields(table, values, line.Has("lenient"));
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
    FlushStored(table);
    CloseStored(table);
    return kExitOk;
}

int RunDelete(const CommandLine& line, std::istream&, std::ostream&) {
    const int32_t id = ParseId(line.positionals[1]);
    TStoreTable table;
    PointAt(table, line.positionals[0]);
    table.Open();
    // GoToId throws when no record has that ID, so deleting a missing ID is a failure, not a
    // no-op.
    GoToId(table, id);
    table.Delete();
    FlushStored(table);
    CloseStored(table);
    return kExitOk;
}

int RunDump(const CommandLine& line, std::istream&, std::ostream& out) {
    const auto indexName = line.Value("index");
    const auto indexFields = line.Value("index-fields");
    if (indexName && indexFields) throw UsageError("--index and --index-fields exclude each other");
    TStoreTable table;
    PointAt(table, line.positionals[0], true);
    // IndexFieldNames chooses among IndexDefs, which the table fills only
    // with StoreDefs on.
    table.StoreDefs = indexFields.has_value();
    table.Open();
    // Index selection follows Open. Without either option the records come in ID order, as the
    // usage text states.
    if (indexName) table.SetIndexName(Ansi(*indexName));
    if (indexFields) {
        table.SetIndexFieldNames(Ansi(*indexFields));
        // The table falls back to ID order silently when no index fits.
        if (!indexFields->empty() && table.IndexFieldNames().empty())
            throw std::runtime_error("no index begins with the fields " + *indexFields);
    }
    if (const auto filter = line.Value("filter")) {
        // --ci and --exact become filter option bits only together with --filter; given alone they
        // change nothing.
        store::TFilterOptions options = 0;
        if (line.Has("ci")) options |= store::foCaseInsensitive;
        if (line.Has("exact")) options |= store::foNoPartialCompare;
        table.SetFilter(Ansi(*filter));
        table.SetFilterOptions(options);
        table.SetFiltered(true);
    }
    // Each record is printed as one compact JSON line.
    for (table.First(); !table.Eof(); table.Next()) out << RecordToJson(table).dump() << '\n';
    table.Close();
    return kExitOk;
}

int RunLocate(const CommandLine& line, std::istream&, std::ostream& out) {
    // positionals[1] names the search fields separated by ";". Every positional from index 2 on is
    // one value, and SearchValues pairs them with the fields in order.
    const std::string fields = Ansi(line.positionals[1]);
    TStoreTable table;
    PointAt(table, line.positionals[0], true);
    table.Open();
    const TVariant key = SearchValues(table, store::SplitNameList(fields),
                                      {line.positionals.begin() + 2, line.positionals.end()});
    store::TLocateOptions options = 0;
    if (line.Has("ci")) options |= store::loCaseInsensitive;
    if (line.Has("partial")) options |= store::loPartialKey;
    // When nothing matches, the command prints nothing and returns kExitNotFound (1) instead of
    // throwing. This lets a script tell "not found" from a failure (2).
    if (!table.Locate(fields, key, options)) {
        table.Close();
        return kExitNotFound;
    }
    Json found;
    found["recNo"] = table.RecNo();
    found["record"] = RecordToJson(table);
    table.Close();
    out << found.dump() << '\n';
    return kExitOk;
}

int RunLookup(const CommandLine& line, std::istream&, std::ostream& out) {
    const auto resultOption = line.Value("result");
    // result is listed as an option in AllCommands but is required here, so its absence is a usage
    // error.
    if (!resultOption) throw UsageError("lookup needs --result FIELDS");
    const std::string fields = Ansi(line.positionals[1]);
    const std::string resultFields = Ansi(*resultOption);
    TStoreTable table;
    PointAt(table, line.positionals[0], true);
    table.Open();
    const TVariant key = SearchValues(table, store::SplitNameList(fields),
                                      {line.positionals.begin() + 2, line.positionals.end()});
    const TVariant result = table.Lookup(fields, key, resultFields);
    // The result names are split the same way as the search fields. Each value is converted with
    // the type of the result field at its position, so "Name;Age" gives a string, then a number.
    const auto resultNames = store::SplitNameList(resultFields);
    Json answer;
    // Lookup answers the boolean false when nothing matches; a single
    // boolean result field that holds false prints the same.
    if (result.VarType() == TVariant::varBoolean && !result.AsBoolean()) {
        answer = false;
    } else if (result.IsArray()) {
        answer = Json::array();
        for (size_t i = 0; i < result.Items().size(); ++i)
            answer.push_back(VariantToJson(result.Items()[i], TypeOf(table, resultNames.at(i))));
    } else {
        answer = VariantToJson(result, TypeOf(table, resultNames.at(0)));
    }
    table.Close();
    out << answer.dump() << '\n';
    return kExitOk;
}

int RunAddIndex(const CommandLine& line, std::istream&, std::ostream&) {
    // --descending and --case-insensitive set bits for the whole index, while --desc and --ci list
    // single fields. An absent list is passed on as an empty string.
    store::TIndexOptions options = 0;
    if (line.Has("descending")) options |= store::ixDescending;
    if (line.Has("case-insensitive")) options |= store::ixCaseInsensitive;
    TStoreTable table;
    PointAt(table, line.positionals[0]);
    table.OpenTable();
    table.AddIndex(Ansi(line.positionals[1]), Ansi(line.positionals[2]), Ansi(line.Value("ci").value_or("")),
                   Ansi(line.Value("desc").value_or("")), options);
    table.CloseTable();
    return kExitOk;
}

// Both folders are resolved with weakly_canonical, an empty one meaning ".". Renaming "T" to "./U"
// compares "." with "." and passes, and "a/T" to "a/../a/U" resolves to one folder as well.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    auto folder = [](const std::filesystem::path& p) {
        return std::filesystem::weakly_canonical(p.empty() ? std::filesystem::path(".") : p);
    };
    return folder(a) == folder(b);
}

int RunRename(const CommandLine& line, std::istream&, std::ostream&) {
    const std::filesystem::path from(line.positionals[0]), to(line.positionals[1]);
    // "data/" has an empty file name and so names no table. A new stem without a folder, such as
    // "U", skips the folder check and stays in the old folder.
    if (to.filename().empty()) throw UsageError("the new stem '" + line.positionals[1] + "' names no table");
    // RenameTable keeps the folder: only the table name changes.
    if (to.has_parent_path() && !SameFolder(from.parent_path(), to.parent_path()))
        throw UsageError("a table can only be renamed within its folder");
    TStoreTable table;
    PointAt(table, line.positionals[0]);
    RequireExisting(table);
    // Only the new file name is passed, so the old stem's folder is kept.
    table.RenameTable(Ansi(to.filename().string()));
    return kExitOk;
}

int RunDrop(const CommandLine& line, std::istream&, std::ostream&) {
    TStoreTable table;
    PointAt(table, line.positionals[0]);
    RequireExisting(table);
    table.DeleteTable();
    return kExitOk;
}

// Each entry gives a command name, its syntax and its Run function. In the syntax, the first two
// numbers match the positionals the Run function reads: update reads positionals 0 to 2 and is
// declared 3, 3. The two lists name the options read with Value and the flags read with Has, as
// dump's "index", "index-fields", "filter" and "ci", "exact" show. The static vector is built
// once, on the first call.
const std::vector<Command>& AllCommands() {
    static const std::vector<Command> commands = {
        {"create", {2, -1, {"compression", "block-size"}, {"encrypted"}}, RunCreate},
        {"create-address", {1, 1, {}, {}}, RunCreateAddress},
        {"info", {1, 1, {}, {}}, RunInfo},
        {"insert", {1, 1, {}, {"lenient"}}, RunInsert},
        {"update", {3, 3, {}, {"lenient"}}, RunUpdate},
        {"delete", {2, 2, {}, {}}, RunDelete},
        {"dump", {1, 1, {"index", "index-fields", "filter"}, {"ci", "exact"}}, RunDump},
        {"locate", {3, -1, {}, {"ci", "partial"}}, RunLocate},
        {"lookup", {3, -1, {"result"}, {}}, RunLookup},
        {"add-index", {3, 3, {"desc", "ci"}, {"descending", "case-insensitive"}}, RunAddIndex},
        {"rename", {2, 2, {}, {}}, RunRename},
        {"drop", {1, 1, {}, {}}, RunDrop},
        {"import", {2, 2, {"format"}, {}}, RunImport},
        {"export", {1, 1, {"format", "version"}, {}}, RunExport},
        {"blob-put", {4, 4, {}, {}}, RunBlobPut},
        {"blob-get", {3, 3, {}, {}}, RunBlobGet},
        {"compress", {2, 2, {}, {}}, RunCompress},
        {"repair", {1, 1, {}, {}}, RunRepair},
        {"restructure", {1, 1, {"add", "drop"}, {}}, RunRestructure},
        {"encrypt", {1, 1, {}, {}}, RunEncrypt},
        {"decrypt", {1, 1, {}, {}}, RunDecrypt},
        {"check", {1, 1, {}, {}}, RunCheck},
        {"codec", {2, 2, {"size"}, {}}, RunCodec},
    };
    return commands;
}

}  // namespace

// A linear, exact string match over AllCommands. An unknown name, including a differently cased
// one, gives nullptr.
const Command* FindCommand(const std::string& name) {
    for (const Command& command : AllCommands())
        if (name == command.name) return &command;
    return nullptr;
}

// This text describes options and behaviour implemented across the commands and the table, so a
// change to a command's arguments in AllCommands needs the matching change here.
std::string UsageText() {
    return R"(usage: tablectl COMMAND STEM [ARGUMENTS] [OPTIONS]

STEM is a table's path without extension: /data/Default for /data/Default.dat.

commands:
  create STEM NAME:TYPE[:SIZE][:required]... [--compression MODE]
         [--block-size N] [--encrypted]
      Create a table, replacing one of that stem. TYPE is one of string,
      smallint, integer, word, boolean, float, currency, bcd, date, time,
      datetime, bytes, blob, memo, graphic, fmtmemo, widestring, largeint,
      autoinc; SIZE is the length of string, widestring and bytes fields.
      The key field is "id": it numbers the records, and a definition of
      that name is dropped in its favour. A table with blob, memo, graphic
      or fmtmemo fields keeps their values compressed by MODE (none,
      fastest, default, max; none without the option) in blocks of N bytes
      (512 without it, at least 100). --encrypted stores the field data
      and BLOB values enciphered under the password (which it needs).
  create-address STEM
      Create the address book's group table.
  info STEM
      The table's facts, fields and indexes as one JSON object.
  insert STEM [--lenient]
      Read one JSON object of field values per line from standard input and
      add a record for each; print each new ID on its own line once the
      record is written to the file. A line that cannot be stored ends the
      insert with "stored N records; input line K was not stored: CAUSE";
      the records before it stay.
  update STEM ID JSON [--lenient]
      Set the fields the JSON object names in the record with that ID.
  delete STEM ID
      Delete the record with that ID.
  dump STEM [--index NAME | --index-fields FIELDS] [--filter TEXT [--ci] [--exact]]
      Print every record as a JSON line, in the order of the index chosen
      by its name or by its first fields (ID order without either); with
      --filter only the records the expression admits (--ci ignores case,
      --exact compares whole texts instead of their beginnings).
  locate STEM FIELDS VALUE... [--ci] [--partial]
      Print {"recNo": n, "record": {...}} for a record whose fields equal the
      values, one value per field; --ci ignores case, --partial lets a value
      match the beginning of a text.
  lookup STEM FIELDS VALUE... --result FIELDS
      Print the value of the result field (an array for several) of the
      record whose fields equal the values, or false when none does.
  add-index STEM NAME FIELDS [--desc FIELDS] [--ci FIELDS] [--descending]
            [--case-insensitive]
      Add an index; --desc and --ci name its descending and case-insensitive
      fields, --descending and --case-insensitive apply to all of them.
  rename STEM NEWSTEM
      Rename the table's files within their folder, replacing a table of
      the new name.
  drop STEM
      Delete the table's files.
  import STEM FILE [--format vcf|csv]
      Add the contacts of a vCard (2.1, 3.0, 4.0) or CSV file to an address
      table as one batch (the format from the file's extension unless
      given): all of them or, when one cannot be stored, none. Prints
      {"imported": n, "changed": [...], "skipped": [...], "unmapped": [...]}:
      contacts whose texts were cut to their field or had characters
      Windows-1252 lacks ("?"), empty ones, and what had no field.
  export STEM [--format vcf|csv] [--version 2.1|3.0|4.0]
      Print every record of an address table as vCards (3.0 unless another
      version is given) or as CSV with the field names as header, UTF-8.
  blob-put STEM ID FIELD FILE|-
      Store the bytes of FILE (standard input for -) as the value of the
      BLOB field in the record with that ID; no bytes make it NULL.
  blob-get STEM ID FIELD
      Write the value of the BLOB field to standard output; exit 1 when it
      is NULL.
  compress STEM none|fastest|default|max
      Change the table's BLOB compression, keeping every value; the table
      is rebuilt, so the BLOB data file is compact afterwards.
  repair STEM
      Copy every readable record into a fresh table of the same structure,
      keeping the IDs. Prints what could not be copied; exit 1 then, the
      old table being kept as STEM_backup (or STEM_backup0, 1, ...).
  restructure STEM [--add NAME:TYPE[:SIZE][:required],...] [--drop NAME,...]
      Move the table into a new structure: the fields of --add appended
      (NULL in every record), those of --drop removed, the other values
      kept; the records are numbered 1, 2, 3 ... in their old order.
  encrypt STEM
  decrypt STEM
      Store every record and BLOB value of the table enciphered under the
      password, or plain again (decrypt needs the table's password); all
      or nothing. A new password: decrypt with the old, encrypt with the new.
  check STEM
      Read every record and every BLOB value, verifying each CRC text;
      print one JSON line per problem and a summary line {"records": n,
      "blobValues": n, "problems": n}; exit 1 when something is wrong. An
      encrypted table that does not open is read record by record: a wrong
      password is {"problem": "password", "message": "Invalid password!"},
      a record that does not decipher to its CRC text is named by its ID.
  codec encode MODE < VALUE > STORED
  codec decode MODE --size N < STORED > VALUE
      The stored form of a value as a BLOB of that mode holds it, and the
      value back from it (N: the value's size).

Every command that opens a table takes --password P for an encrypted one;
without it the environment variable TABLECTL_PASSWORD is used. The
password is taken as Windows-1252 bytes.

FIELDS lists field names separated by ";". Options start with "--"; an
argument "--" ends them, for values that start with "--" themselves.

Field values in JSON:
  string, widestring      string (UTF-8; a character Windows-1252 lacks is
                          stored in a string field as "?")
  smallint, integer, word, largeint, autoinc
                          integer
  float, currency, bcd    number
  boolean                 true or false
  date                    "YYYY-MM-DD"
  time                    "HH:MM:SS"
  datetime                "YYYY-MM-DD HH:MM:SS" (in input the time may be left out)
  bytes                   hexadecimal string
  NULL                    null; an empty text is stored as NULL
A value the field would not hold as given is refused, naming the field,
the value and the reason: a text longer than the field or with characters
Windows-1252 lacks, a number for a text, boolean or date field, a number
written with a fraction part for an integer field, a text for a number or
boolean field, a date with a time of day for a date field. --lenient stores
such values as the field can hold them (cut, converted) instead.
Search values of locate and lookup are written the same way, unquoted.
Numbers in texts use "." as decimal separator. A value given for the key
field is ignored.

Exit status: 0 success, 1 locate found no record (blob-get: a NULL value;
check: a problem), 2 usage error or failure,
3 a damaged table file (the message on standard error). A change that is
stored while the index file could not be written is a success with a
warning: the next open sorts the orders anew. A write of the table that
fails is tried once more at once; when that stores the change, the command
succeeds with a warning naming the failure.
)";
}

}  // namespace tablectl
