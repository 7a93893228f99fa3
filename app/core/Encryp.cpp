/*
 * TEncryption writes text as hexadecimal pairs: a start byte followed by one cipher byte per
 * character. Each cipher byte comes from the character plus the previous cipher byte modulo 255,
 * XORed with the next key byte in turn. Decipher reverses those steps. Execute picks one of them
 * from the action set on the object, and EncipherPassword retries start values until the result
 * deciphers to the same password.
 */
#include "Encryp.h"

#include <chrono>
#include <random>
#include <vector>

namespace {

int DrawFromClock() {
    // Seeded anew before every draw, as the program always did.
    std::mt19937 generator(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
    // A start value from 0 to 255.
    return std::uniform_int_distribution<int>(0, 255)(generator);
}

// Two upper-case hex digits of the low byte: 42 gives "2A".
void AppendHex(std::string& out, unsigned value) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[(value >> 4) & 0xF];
    out += digits[value & 0xF];
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// An empty key is replaced by the built-in one. The reference returned may point into `builtIn`,
// so the caller's string must outlive its use.
const std::string& EffectiveKey(const std::string& key, std::string& builtIn) {
    if (!key.empty()) return key;
    builtIn = TEncryption::kBuiltInKey;
    return builtIn;
}

}  // namespace

TEncryption::TEncryption() : StartValue(DrawFromClock) {}

std::string TEncryption::Encipher(const std::string& plain, const std::string& key, int start) {
    std::string builtIn;
    const std::string& k = EffectiveKey(key, builtIn);
    std::string out;
    out.reserve(2 + 2 * plain.size());
    // The start byte leads the output and is the first `p` in the chain.
    unsigned p = static_cast<unsigned>(start) & 0xFF;
    AppendHex(out, p);
    size_t j = 0;
    for (const char ch : plain) {
        const unsigned c = static_cast<unsigned char>(ch);
        const unsigned t = (c + p) % 255;  // 255, not 256: the scheme's own modulus
        const unsigned x = t ^ static_cast<unsigned char>(k[j]);
        j = (j + 1) % k.size();
        AppendHex(out, x);
        // Chains on the cipher byte, not the sum, so each byte depends on all bytes before it.
        p = x;
    }
    return out;
}

std::string TEncryption::Decipher(const std::string& cipher, const std::string& key) {
    // A start value and at least one pair, all hexadecimal: anything else
    // would have the loop read past the end of the line.
    if (cipher.size() < 4 || cipher.size() % 2 != 0)
        throw EConvertError("'" + cipher + "' ist kein gültiger Integerwert");
    std::vector<int> values;
    for (size_t i = 0; i < cipher.size(); i += 2) {
        const int hi = HexDigit(cipher[i]), lo = HexDigit(cipher[i + 1]);
        if (hi < 0 || lo < 0) throw EConvertError("'" + cipher.substr(i, 2) + "' ist kein gültiger Integerwert");
        values.push_back(hi * 16 + lo);
    }
    std::string builtIn;
    const std::string& k = EffectiveKey(key, builtIn);
    std::string out;
    int p = values[0];
    size_t j = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        const int c = values[i];
        const int d = c ^ static_cast<unsigned char>(k[j]);
        j = (j + 1) % k.size();
        // Undoes the sum modulo 255. Example: p 42 and c 65 give the sum 107, and 107 - 42 = 65; p
        // 42 and c 240 give (282 % 255) = 27, and 27 - 42 + 255 = 240.
        const int plain = p < d ? d - p : d - p + 255;
        out += static_cast<char>(static_cast<unsigned char>(plain));
        // Like Encipher, chains on the cipher byte as read, before the XOR.
        p = c;
    }
    return out;
}

void TEncryption::Execute() {
    // Empty input gives empty output, with no start pair; Decipher would refuse it.
    if (input_.empty()) {
        SetOutput(std::string());
        return;
    }
    if (action_ == TActionType::atEncryption)
        SetOutput(Encipher(input_, key_, StartValue()));
    else
        SetOutput(Decipher(input_, key_));
}

std::string EncipherPassword(TEncryption& cipher, const std::string& password, const std::string& key) {
    cipher.SetKey(key);
    cipher.SetInput(password);
    // Execute gives an empty output for the empty input.
    if (password.empty()) {
        cipher.SetAction(TActionType::atEncryption);
        cipher.Execute();
        return cipher.Output();
    }
    // Deciphers with the same key and compares, so any byte that does not come back exactly
    // rejects that start value.
    auto roundTrips = [&](const std::string& text) { return TEncryption::Decipher(text, key) == password; };
    // A few random draws first; a start value that loses a byte is rare.
    for (int attempt = 0; attempt < 16; ++attempt) {
        cipher.SetAction(TActionType::atEncryption);
        cipher.Execute();
        if (roundTrips(cipher.Output())) return cipher.Output();
    }
    // The generator keeps giving bad values (or a test fixed one): take the
    // first start value that works.
    for (int start = 0; start < 256; ++start) {
        const std::string text = TEncryption::Encipher(password, key, start);
        if (roundTrips(text)) {
            cipher.SetOutput(text);
            return text;
        }
    }
    throw std::runtime_error("Das Passwort kann nicht verschlüsselt werden.");
}
