#pragma once
// The 2.6 originals. Before a table is converted, its files (.dat, .idx,
// and .bif/.bdf where it has BLOB fields) are copied whole into the backup
// folder, so that the 2.6 table can be had back whatever the conversion
// does. Each copy is written under a hidden name, made durable, compared
// byte for byte with the original, and only then given its name, so the
// backup folder never holds a partial copy under a table's name. A file of
// that name there with other bytes (from an earlier folder) is kept: the
// copy then takes the first free name "NAME (2)", "NAME (3)", …. The files
// go through the engine's file layer, so tests can fail or stop any write.
#include <string>

namespace update {

// Copies the table's files into the backup folder (which must exist) and
// returns the name the copy has there; a copy of the same bytes that is
// there already is taken as it is. Raises, naming the file and the cause,
// when a file cannot be read, written or does not compare equal; the
// table is then not to be converted.
std::string KeepOriginalTable(const std::string& name);

}  // namespace update
