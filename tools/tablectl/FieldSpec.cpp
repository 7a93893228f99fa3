/*
 * Parses one NAME:TYPE[:SIZE][:required] field definition for create. The text is split at every
 * colon and the name and type are checked. The remaining parts may hold one size and one
 * "required", in either order. Anything else raises UsageError quoting the whole definition.
 */
#include "FieldSpec.h"

#include <charconv>
#include <vector>

#include "Arguments.h"

namespace tablectl {

FieldSpec ParseFieldSpec(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    // "City:string:30:required" splits into four parts. A trailing colon leaves an empty last
    // part, which is refused below.
    for (;;) {
        const size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    // fail always throws; it returns FieldSpec only so that it can stand in a return statement.
    auto fail = [&](const std::string& why) -> FieldSpec {
        throw UsageError("field definition '" + text + "': " + why);
    };
    if (parts.size() < 2) return fail("expected NAME:TYPE[:SIZE][:required]");
    FieldSpec spec;
    spec.name = parts[0];
    if (spec.name.empty()) return fail("the name is empty");
    if (!store::FieldTypeFromName(parts[1], spec.type)) return fail("unknown type '" + parts[1] + "'");
    bool sized = false;
    for (size_t i = 2; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // A second "required" falls through to the number parse and is refused, as is a second
        // size.
        if (part == "required" && !spec.required) {
            spec.required = true;
            continue;
        }
        int size = 0;
        const auto r = std::from_chars(part.data(), part.data() + part.size(), size);
        if (sized || part.empty() || r.ec != std::errc() || r.ptr != part.data() + part.size())
            return fail("unexpected '" + part + "'");
        spec.size = size;
        sized = true;
    }
    return spec;
}

}  // namespace tablectl
