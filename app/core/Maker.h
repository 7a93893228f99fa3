#pragma once
// The maker of the address book: the web address and e-mail address that the
// about box shows and links to, and that every letter's footer carries.
namespace address {

inline constexpr const char* kMakerWebAddress = "https://www.pellar-professional.example";
inline constexpr const char* kMakerMailAddress = "info@pellar-professional.example";

}  // namespace address
