/*
 * Opens ICU collators for the current locale lazily, one per case mode per thread. Each is closed
 * by its holder when the thread ends.
 */
#include "Collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <memory>
#include <string>

namespace store {
namespace {

struct CollatorCloser {
    void operator()(UCollator* c) const { ucol_close(c); }
};

UCollator* Open(bool ignoreCase) {
    const std::string locale = uloc_getDefault();
    const bool posix = locale.empty() || locale == "c" || locale.rfind("en_US_POSIX", 0) == 0;
    UErrorCode status = U_ZERO_ERROR;
    UCollator* coll = ucol_open(posix ? "" : locale.c_str(), &status);
    // A locale that ICU cannot open falls back to the root collation. The result is null only when
    // that fails too.
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        coll = ucol_open("", &status);
        if (U_FAILURE(status)) return nullptr;
    }
    if (coll && ignoreCase) ucol_setStrength(coll, UCOL_SECONDARY);
    return coll;
}

}  // namespace

UCollator* LocaleCollator(bool ignoreCase) {
    static thread_local std::unique_ptr<UCollator, CollatorCloser> exact, noCase;
    auto& slot = ignoreCase ? noCase : exact;
    // A null result is stored as it is, so the next call tries to open a collator again.
    if (!slot) slot.reset(Open(ignoreCase));
    return slot.get();
}

}  // namespace store
