// The scan of the working directory for group tables.
#include "GroupScan.h"

#include "GroupFiles.h"

namespace update {

std::vector<std::string> GroupTablesToConvert() { return address::ListGroups(""); }

}  // namespace update
