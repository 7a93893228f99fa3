#pragma once
// tablectl's commands on BLOB values: putting and getting one value, the
// table's compression, checking every value, and the raw codec pair.
#include <iosfwd>
#include <string>

#include "Arguments.h"
#include "store/FieldTypes.h"

namespace tablectl {

// "none", "fastest", "default" or "max".
store::TCompressionLevel ParseCompression(const std::string& text);

int RunBlobPut(const CommandLine& line, std::istream& in, std::ostream& out);
int RunBlobGet(const CommandLine& line, std::istream& in, std::ostream& out);
int RunCompress(const CommandLine& line, std::istream& in, std::ostream& out);
int RunCheck(const CommandLine& line, std::istream& in, std::ostream& out);
int RunCodec(const CommandLine& line, std::istream& in, std::ostream& out);

}  // namespace tablectl
