#pragma once
// Field values as JSON. Tables hold Windows-1252 text; JSON is UTF-8, so
// every text crosses the conversion here and nowhere else.
//
// Field type            JSON
// string                string (a character Windows-1252 lacks is stored as "?")
// widestring            string (16-bit text, converted from and to UTF-8)
// smallint, integer, word, largeint, autoinc
//                       integer
// float, currency, bcd  number
// boolean               true / false
// date                  "YYYY-MM-DD"
// time                  "HH:MM:SS"
// datetime              "YYYY-MM-DD HH:MM:SS"
// bytes                 hexadecimal string
// NULL                  null
#include <string>

#include <nlohmann/json.hpp>

#include "store/DataSet.h"
#include "store/Field.h"
#include "store/Variant.h"

namespace tablectl {

// Keeps the members in field order.
using Json = nlohmann::ordered_json;

// Date texts the engine must read: the dataset's formats are set to these
// before a table is opened.
store::TFormatSettings JsonDateFormats();

Json FieldToJson(const store::TField& field);
// A value the engine handed over as a variant (Lookup), typed by its field.
Json VariantToJson(const store::TVariant& value, store::TFieldType type);
// Every field of the current record, by name, in field order.
Json RecordToJson(const store::TDataSet& dataSet);

// Stores a JSON value into a field of a record being edited or inserted:
// null clears it, a string is read as the field's text, a number and a
// boolean are stored by the field's type. Throws std::runtime_error for a
// value that does not fit the field (an array, a fraction for an integer
// field, a number out of the field's range) and the engine's exceptions for
// what the engine refuses. Unless `lenient`, a value the field would not
// hold as given (cut, or converted by the field's type) is refused too,
// naming the field, the value, the reason and what --lenient would store.
void SetFieldFromJson(store::TField& field, const Json& value, bool lenient);

// A UTF-8 text as the engine reads it for a field of that type: Windows-1252
// bytes, and a time without a date gets the engine's day zero in front.
std::string EngineText(store::TFieldType type, const std::string& utf8);

}  // namespace tablectl
