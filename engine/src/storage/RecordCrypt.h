#pragma once
// The stored form of a record image in an encrypted table: the field data,
// bytes [0, idOffset), enciphered; the ID, the null flags and the CRC text
// stay plain, so an open can check IDs and a tool can name a record without
// the password. The CRC text (ShortString[12] at idOffset + 4 + nullBytes)
// is that of the plain field data; it is how a wrong password, or a damaged
// image, shows.
#include <cstddef>
#include <cstdint>

#include "FileFormat.h"
#include "RecordCipher.h"
#include "RecordsArray.h"

namespace store {

// Writes the CRC text of the first `length` bytes of `buffer` as a
// ShortString into the 13 bytes at `destination`.
void CountBufferCrc(const uint8_t* buffer, size_t length, uint8_t* destination);
// Where the CRC text lies in an image.
inline int CrcTextOffset(const RecordLayout& layout) { return layout.idOffset + kIdSize + layout.nullBytes; }

// In place: the CRC text of the field data into the CRC area, then the field
// data enciphered.
void EncodeRecordImage(const RecordCipher& cipher, const RecordLayout& layout, uint8_t* image);
// In place: the field data deciphered and checked against the CRC text;
// raises the engine's message when the cipher fails or the text differs.
void DecodeRecordImage(const RecordCipher& cipher, const RecordLayout& layout, uint8_t* image);
// Whether the field data of a deciphered image matches its CRC text.
bool RecordCrcMatches(const RecordLayout& layout, const uint8_t* image);

// Whether the records can stand under the header's encrypted flag (byte
// 0x32), which nothing else guards: one flipped bit would otherwise make a
// plain table decipher into garbage under any password (its empty CRC texts
// match anything), or show an enciphered one's cipher text as data.
// - Marked encrypted: every record was written with the CRC text of its
//   plain field data; an empty text cannot be.
// - Marked plain: records written plain have a zero CRC area. A table
//   deciphered by an engine that kept the texts has records whose text
//   still matches their data, beside records written since (zero, or a text
//   left over from before an edit). A table whose every record has a text
//   and none matches is an enciphered table that lost its flag.
bool RecordsFitEncryptedFlag(const RecordLayout& layout, const TstRecordsArray& records, bool encrypted);
// Clears the CRC area of an image written plain.
void ClearCrcText(const RecordLayout& layout, uint8_t* image);

}  // namespace store
