#pragma once
// How a command that changes a table makes its change durable and closes
// the table, so that its exit status says whether the change is stored.
//
// The engine keeps everything a failed flush did not write (the write-behind
// log, the header) and writes it all again on the next flush, so a write
// that failed once (a passing I/O error, a full disk with room made since)
// is tried once more at once; when that succeeds the change is stored and
// the first failure becomes a warning. Left alone, the table object's own
// close would retry it anyway, later, after the command had reported a
// failure: a change stored although the command said it failed, which a
// user would then make a second time.
#include "store/StoreTable.h"

namespace tablectl {

// FlushTable, tried twice; raises the second failure (the change is then not
// stored as far as the command can tell).
void FlushStored(store::TStoreTable& table);
// Closes a table whose changes FlushStored wrote: what can still fail (the
// header written again, the index file) loses nothing, so a failure is tried
// once more and else only a warning.
void CloseStored(store::TStoreTable& table);

}  // namespace tablectl
