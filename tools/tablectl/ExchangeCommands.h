#pragma once
// tablectl's import and export of contacts (vCard, CSV) for address tables,
// through the address book's own mapping.
#include <iosfwd>

#include "Arguments.h"

namespace tablectl {

// import STEM FILE [--format vcf|csv] [--duplicates skip|update|add]: stores
// the file's contacts as one batch and prints the report as JSON.
int RunImport(const CommandLine& line, std::istream& in, std::ostream& out);
// export STEM [--format vcf|csv] [--version 2.1|3.0|4.0]
// [--layout own|google|outlook|outlook-de]: every record to standard output.
int RunExport(const CommandLine& line, std::istream& in, std::ostream& out);

}  // namespace tablectl
