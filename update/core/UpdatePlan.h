#pragma once
// What a run of the update tool in the working directory would do, for
// `Ketrin --dry-run`: the tables it would convert, the table it would stop
// at, and the backup files it would move on closing. Tables are opened
// read-only and nothing is written.
#include <string>

namespace update {

// One line per step: "convert NAME (its 2.6 files kept in
// DB_BackUp_Tesmar_v2.6/)", "skip NAME: has the fields of 3.0 already",
// "stop at NAME: CAUSE" (after which the run converts nothing more), "move
// FILE into DB_BackUp_Tesmar_v2.6/" (the backup tables, which are not
// converted), or a line saying there is nothing to do.
std::string DescribeUpdatePlan();

}  // namespace update
