// Encoding and decoding one record image of an encrypted table, with the
// messages the engine has always given for them.
#include "RecordCrypt.h"

#include <cstring>
#include <string>

#include "store/Codec.h"
#include "store/Errors.h"

namespace store {

// Stores the CRC text as a ShortString, which is a length byte followed by the text, with the rest
// of the kCrcTextSize bytes zeroed. A text longer than kCrcTextSize - 1 is refused rather than
// cut.
void CountBufferCrc(const uint8_t* buffer, size_t length, uint8_t* destination) {
    std::string text;
    try {
        text = CrcText(buffer, length);
    } catch (const std::exception&) {
        throw Exception("Error in TStoreTable.CountBufferCrc - crc calc error, encoding");
    }
    if (text.size() > kCrcTextSize - 1) throw Exception("Error in TStoreTable.CountBufferCrc - crc calc error, encoding");
    std::memset(destination, 0, kCrcTextSize);
    destination[0] = static_cast<uint8_t>(text.size());
    std::memcpy(destination + 1, text.data(), text.size());
}

void EncodeRecordImage(const RecordCipher& cipher, const RecordLayout& layout, uint8_t* image) {
    // The CRC is taken of the plain field data before it is enciphered, so a decode can check its
    // result against the deciphered bytes. Only bytes [0, idOffset) change, and the ID, null flags
    // and CRC area stay plain.
    CountBufferCrc(image, static_cast<size_t>(layout.idOffset), image + CrcTextOffset(layout));
    try {
        cipher.Encipher(image, static_cast<size_t>(layout.idOffset));
    } catch (const ECodecError&) {
        throw Exception("Error in TStoreTable.ChangeBufferEncryption - encoding error.");
    }
}

bool RecordCrcMatches(const RecordLayout& layout, const uint8_t* image) {
    const std::string crc = CrcText(image, static_cast<size_t>(layout.idOffset));
    const uint8_t* stored = image + CrcTextOffset(layout);
    // The length is clamped so a damaged length byte cannot read past the CRC area. A length of 0
    // compares nothing and so matches any data.
    const size_t length = std::min<size_t>(stored[0], kCrcTextSize - 1);
    // Compared over the stored text's length, as the engine always has.
    for (size_t i = 0; i < length; ++i)
        if (i >= crc.size() || static_cast<uint8_t>(crc[i]) != stored[1 + i]) return false;
    return true;
}

bool RecordsFitEncryptedFlag(const RecordLayout& layout, const TstRecordsArray& records, bool encrypted) {
    const int at = CrcTextOffset(layout);
    const int32_t count = records.Count();
    auto image = [&](int32_t n) { return records.Item(n); };
    auto zero = [&](const uint8_t* image) {
        for (size_t i = 0; i < kCrcTextSize; ++i)
            if (image[at + static_cast<int>(i)] != 0) return false;
        return true;
    };
    // Marked encrypted: every record needs a nonempty text, and only its length byte is checked.
    if (encrypted) {
        for (int32_t n = 0; n < count; ++n)
            if (image(n)[at] == 0) return false;
        return true;
    }
    // Marked plain: a single record with an all-zero CRC area is enough, since plain writes leave
    // it zero.
    for (int32_t n = 0; n < count; ++n)
        if (zero(image(n))) return true;
    // Otherwise one record whose stored text matches its data shows a table deciphered by an
    // engine that kept the texts.
    for (int32_t n = 0; n < count; ++n)
        if (image(n)[at] != 0 && RecordCrcMatches(layout, image(n))) return true;
    // An empty table fits either flag. Records that all have texts and never match are refused.
    return count == 0;
}

void ClearCrcText(const RecordLayout& layout, uint8_t* image) {
    std::memset(image + CrcTextOffset(layout), 0, kCrcTextSize);
}

void DecodeRecordImage(const RecordCipher& cipher, const RecordLayout& layout, uint8_t* image) {
    try {
        cipher.Decipher(image, static_cast<size_t>(layout.idOffset));
    } catch (const ECodecError&) {
        throw Exception("Error in TStoreTable.ChangeBufferEncryption - decoding error.");
    }
    bool matches = false;
    // The CRC computation is wrapped apart from the compare, so a failing computation gets its own
    // message, distinct from a mismatch.
    try {
        matches = RecordCrcMatches(layout, image);
    } catch (const std::exception&) {
        throw Exception("Error in TStoreTable.ChangeBufferEncryption - crc calc error, decoding 2");
    }
    // On a mismatch the image is left deciphered in place when the error is raised.
    if (!matches) throw Exception("Error in TStoreTable.ChangeBufferEncryption - crc error, decoding");
}

}  // namespace store
