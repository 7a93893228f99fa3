#pragma once
// Moving the address book's data into another folder, when the person names
// a new data folder in the settings dialog. The data are the files the
// program keeps in its data folder: every table's files (".dat", ".idx",
// ".bif", ".bdf", with the hidden ones a stopped change left beside a table,
// which belong to it), the log "marbelt.log" and the password file
// "marbelt.kpp". A move copies them all into the new folder, compares every
// copy with its original byte for byte, makes the copies durable, and only
// then removes the originals; anything short of that leaves every original
// where it was. The data folder's other files and its subfolders stay.
#include <string>
#include <vector>

#include "CopyFiles.h"

namespace address {

// The data files of `folder`, sorted.
std::vector<std::string> DataFiles(const std::string& folder);

struct DataMoveResult {
    enum class Outcome {
        Moved,       // every file is in the new folder; the originals are gone
        Declined,    // the person declined to replace a file, or cancelled
        CopyFailed,  // a copy could not be made, or differs from its original
        NotRemoved,  // every copy is whole, but an original could not be removed
    };
    Outcome outcome = Outcome::Moved;
    // The file concerned, for CopyFailed and NotRemoved.
    std::string file;
    // How many files the move concerned.
    size_t files = 0;
};

// Moves the data files of `from` into `to` (made when missing). `ask` is
// asked before a file of the same name in `to` is replaced. Unless the
// outcome is Moved or NotRemoved, nothing is removed from `from`, and the
// copies that did not replace a file are removed from `to` again.
DataMoveResult MoveDataFiles(const std::string& from, const std::string& to, const OverwriteQuestion& ask);

// Whether two paths name the same folder (one may not exist yet).
bool SameFolder(const std::string& a, const std::string& b);

}  // namespace address
