#pragma once
// vCard 2.1, 3.0 and 4.0 into contacts: every card of a file (from BEGIN to
// END), the properties the address schema has a field for put into it, and
// every other one listed in the contact's `unmapped`. Pictures (PHOTO,
// LOGO) are left out and noted.
#include <string>
#include <vector>

#include "Contact.h"

namespace address {

// The bytes of a .vcf file, in any of the encodings TextInput reads.
std::vector<Contact> ReadVCards(const std::string& bytes);

}  // namespace address
