// The format's chaining over Crypto++'s AES-256 block cipher (see
// RecordCipher.h). Deciphering needs E(F) only for a partial last block, so
// the table keeps both directions of the block cipher, made once per key.
#include "RecordCipher.h"

#include <cryptopp/aes.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/secblock.h>

#include <cstring>
#include <vector>
#include <exception>

#include "store/Codec.h"

namespace store {
namespace {

using Block = CryptoPP::FixedSizeSecBlock<CryptoPP::byte, RecordCipher::kBlockSize>;

void XorInto(CryptoPP::byte* target, const CryptoPP::byte* other, size_t n) {
    for (size_t i = 0; i < n; ++i) target[i] ^= other[i];
}

// One whole block, as two 64-bit words: the chaining runs this for every
// block of every record.
void XorBlock(CryptoPP::byte* target, const CryptoPP::byte* other) {
    uint64_t a[2], b[2];
    std::memcpy(a, target, sizeof a);
    std::memcpy(b, other, sizeof b);
    a[0] ^= b[0];
    a[1] ^= b[1];
    std::memcpy(target, a, sizeof a);
}

// A partial last block of `n` bytes: either way, xored with E(F).
void XorTail(const CryptoPP::AES::Encryption& encryption, const Block& feedback, CryptoPP::byte* data, size_t n) {
    if (n == 0) return;
    Block key;
    encryption.ProcessBlock(feedback.data(), key.data());
    XorInto(data, key.data(), n);
}

}  // namespace

struct RecordCipher::Keys {
    CryptoPP::AES::Encryption encryption;
    CryptoPP::AES::Decryption decryption;
    Block iv;
};

RecordCipher::RecordCipher(const std::string& passPhrase) : keys_(std::make_unique<Keys>()) {
    try {
        CryptoPP::SecByteBlock key(CryptoPP::RIPEMD256::DIGESTSIZE);
        CryptoPP::RIPEMD256 digest;
        digest.CalculateDigest(key.data(), reinterpret_cast<const CryptoPP::byte*>(passPhrase.data()),
                               passPhrase.size());
        keys_->encryption.SetKey(key.data(), key.size());
        keys_->decryption.SetKey(key.data(), key.size());
        std::memset(keys_->iv.data(), 0xFF, kBlockSize);
        keys_->encryption.ProcessBlock(keys_->iv.data());
    } catch (const std::exception& e) {
        throw ECodecError(std::string("cipher: ") + e.what());
    }
}

RecordCipher::~RecordCipher() = default;

// Each block's input depends on the block before it, so enciphering goes
// block by block, in place.
void RecordCipher::Encipher(uint8_t* data, size_t size) const {
    try {
        Block feedback = keys_->iv;
        size_t at = 0;
        for (; at + kBlockSize <= size; at += kBlockSize) {
            // C = E(P xor F), then F = C xor F.
            XorBlock(data + at, feedback.data());
            keys_->encryption.ProcessBlock(data + at);
            XorBlock(feedback.data(), data + at);
        }
        XorTail(keys_->encryption, feedback, data + at, size - at);
    } catch (const std::exception& e) {
        throw ECodecError(std::string("cipher: ") + e.what());
    }
}

// F depends on the cipher text only, so every full block is deciphered in
// one call (the library runs several blocks at once), and the chain of F is
// applied after.
void RecordCipher::Decipher(uint8_t* data, size_t size) const {
    try {
        const size_t full = size - size % kBlockSize;
        thread_local std::vector<CryptoPP::byte> deciphered;
        deciphered.resize(full);
        if (full > 0)
            keys_->decryption.AdvancedProcessBlocks(data, nullptr, deciphered.data(), full,
                                                    CryptoPP::BlockTransformation::BT_AllowParallel);
        Block feedback = keys_->iv;
        for (size_t at = 0; at < full; at += kBlockSize) {
            // P = D(C) xor F, then F = C xor F.
            XorBlock(deciphered.data() + at, feedback.data());
            XorBlock(feedback.data(), data + at);
            std::memcpy(data + at, deciphered.data() + at, kBlockSize);
        }
        XorTail(keys_->encryption, feedback, data + full, size - full);
    } catch (const std::exception& e) {
        throw ECodecError(std::string("cipher: ") + e.what());
    }
}

}  // namespace store
