#pragma once
// The address workload on the table engine.
#include <string>

#include "Workload.h"

namespace bench {

// Runs every step on table "addresses" in directory dir; the table's files
// are deleted afterwards.
StepTimes RunEngineWorkload(const std::string& dir, int64_t n, RunCheck& check);

}  // namespace bench
