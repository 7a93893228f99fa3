// libFuzzer target: arbitrary bytes as the files of a table (see
// OpenTableHarness.h for the layout). Everything but store::Exception that
// leaves the harness is a finding: a crash, a sanitizer report, an
// allocation past the limit, a HarnessFailure, or a run past the timeout.
//
// FUZZ_OPEN_TABLE_TOLERATE steps over reported findings so that a run can
// get past them: "walk" over walks that do not match the record count,
// "dates" over reading date, time and date-time fields as text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "OpenTableHarness.h"

namespace {
fuzzing::HarnessOptions options;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* tolerate = std::getenv("FUZZ_OPEN_TABLE_TOLERATE");
    options.tolerateWalkMismatch = tolerate && std::strstr(tolerate, "walk") != nullptr;
    options.skipDateTexts = tolerate && std::strstr(tolerate, "dates") != nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunOpenTable(data, size, options);
    return 0;
}
