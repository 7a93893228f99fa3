#pragma once
// The locale comparison of 16-bit texts: one ICU collator for the current
// locale, and one that ignores case (secondary strength). The C and POSIX
// locales would give a code-point order, so texts are compared with the
// root collation there. Made once per thread, on first use; null when ICU
// cannot give one.
struct UCollator;

namespace store {

UCollator* LocaleCollator(bool ignoreCase);

}  // namespace store
