#pragma once
// CSV for other programs to import: Google Contacts' layout (its own
// English headers, values with their kind beside them, no byte order mark)
// and Outlook's (English or German headers, as Outlook's import wizard in
// that language knows them, UTF-8 with the byte order mark Outlook needs to
// read UTF-8). Only what those programs have a place for is written: the
// reserved fields and dates that are no valid date stay out (our own
// layout, Csv.h, carries every field).
#include <string>

#include "Contact.h"

namespace address {

enum class CsvExportLayout { own, google, outlook, outlookGerman };

// "own", "google", "outlook", "outlook-de"; false for anything else.
bool ParseCsvExportLayout(const std::string& text, CsvExportLayout& layout);

// The start of the file: the byte order mark where the program expects
// one, and the header row.
std::string CsvExportHeader(CsvExportLayout layout);
void WriteCsvExportRow(std::string& out, const Contact& contact, CsvExportLayout layout);

}  // namespace address
