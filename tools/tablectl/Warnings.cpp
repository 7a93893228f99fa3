#include "Warnings.h"

namespace tablectl {
namespace {

std::vector<std::string>& Given() {
    static std::vector<std::string> warnings;
    return warnings;
}

}  // namespace

void Warn(const std::string& text) { Given().push_back(text); }

std::vector<std::string> TakeWarnings() {
    std::vector<std::string> taken;
    taken.swap(Given());
    return taken;
}

}  // namespace tablectl
