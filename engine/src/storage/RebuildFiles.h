#pragma once
// The files of a table rebuilt whole (repair, restructure, conversion): the
// new table is built under a hidden stem beside the old one, committed by
// renaming it to a second hidden stem with its data file last, and moved
// over the table's own files from there. The committed data file is the
// point of no return: while it exists the move is finished by the next
// writable open, so the table's own name always holds the old table whole
// or, once committed, becomes the new one whole.
#include <string>
#include <vector>

namespace store {

// stem's folder + "." + stem's name + "." + suffix: a name no group list
// shows, beside the table.
std::string HiddenStem(const std::string& stem, const char* suffix);
// Where a table is built, and where the built table waits once complete.
inline std::string BuildStem(const std::string& stem) { return HiddenStem(stem, "rebuild"); }
inline std::string CommittedStem(const std::string& stem) { return HiddenStem(stem, "rebuilt"); }

// Removes whatever table files (and their temporary files) lie under a
// stem; missing files are no error, failures are ignored (left-overs).
void RemoveTableFilesQuietly(const std::string& stem);
// Gives the table's files second names under `to` (an existing table there
// is replaced), the data file last.
void LinkTableFiles(const std::string& from, const std::string& to);
// The built table becomes the committed one: its other files first, its
// data file last.
void CommitBuiltTable(const std::string& built, const std::string& committed);
// Moves the committed table over the table at `stem`: the BLOB and index
// files first, the data file last (only a file the committed table still
// has is moved, so a move that stopped is finished by calling it again).
// With `dropBlobFiles` (the new table has no BLOB fields) the table's old
// BLOB files go after the data file; before, they are ignored beside it.
void MoveCommittedTableIn(const std::string& committed, const std::string& stem, bool dropBlobFiles);
// Whether a committed table waits to be moved over `stem`.
bool CommittedTableWaits(const std::string& stem);
// For a reader: waits while another program moves a committed rebuild over
// `stem`, or renames an encryption change's BLOB data file copy in. Such a
// program holds the writer's lock of the data file it moves (a stopped one
// holds nothing, and its change waits for a writable open). Returns false
// when nothing is being moved (any more); true when the move still runs
// after `limitMs`.
bool WaitWhileAChangeMovesIn(const std::string& stem, int limitMs);
// The files beside the table at `stem` that stand for no state of it: a
// rebuild that was never committed, and the temporary files of a replace
// or an encryption change that stopped (once FinishEncryptionChange has run,
// as it has after every writable open).
std::vector<std::string> AbandonedChangeFiles(const std::string& stem);

}  // namespace store
