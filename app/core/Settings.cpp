#include "Settings.h"

namespace address {

namespace {
std::string WithSlash(const std::string& folder) {
    if (folder.empty()) return "./";
    return folder.back() == '/' ? folder : folder + "/";
}
}  // namespace

Settings::Settings(const std::string& folder) : folder_(WithSlash(folder)), file_(folder_ + "Dovrin.ini") {}

}  // namespace address
