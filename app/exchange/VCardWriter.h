#pragma once
// Contacts as vCards: 3.0 unless asked otherwise (what phones, mail programs
// and other address books read most widely), 4.0 or 2.1 on request. UTF-8,
// CRLF, lines folded at 75 octets (2.1: QUOTED-PRINTABLE with soft line
// breaks instead). Every card names the program (PRODID) and, when the
// contact has one, carries its UID (kUidField). Every non-empty field is
// written, the reserved ones and dates that are not valid as
// X-PELLAR-<FIELD>, so that reading the cards back gives the same record.
#include <string>

#include "Contact.h"

namespace address {

enum class VCardVersion { v21, v30, v40 };

// The PRODID of our cards: "-//Pellar//Pellar Professional <version>//DE".
const std::string& VCardProductId();

// "2.1", "3.0", "4.0"; false for anything else.
bool ParseVCardVersion(const std::string& text, VCardVersion& version);

// Appends one card to `out`.
void WriteVCard(std::string& out, const Contact& contact, VCardVersion version);

}  // namespace address
