#pragma once
// Whether a field holds a JSON value as it was given. The engine fits every
// value it can into its field without a word: a text is cut to the field's
// size, a number becomes text in a string field, 2 becomes true in a
// boolean field, 1.0 an integer, a date's time of day is dropped. tablectl
// refuses such a value unless --lenient is given, so that what a script
// reads back is what it wrote.
#include <string>

#include "JsonValues.h"

namespace tablectl {

// Why `field`, just set from `value`, does not hold it as given (for
// instance "is longer than the field's 10 characters"); empty when it does.
std::string Unfaithful(const store::TField& field, const Json& value);

}  // namespace tablectl
