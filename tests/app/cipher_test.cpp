// The cipher of the start password: known cipher texts, the key used
// cyclically, the built-in key, the start value and damaged cipher lines.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Encryp.h"

namespace {

const std::string kKey = "wendalusk";

}  // namespace

TEST(Encryption, KnownCipherTextsWithModulus255) {
    const struct {
        std::string plain;
        int start;
        std::string cipher;
    } cases[] = {
        {"abc", 0x10, "10060D1E"},   // 0x61+0x10=0x71^'w'=06, 0x62+06=68^'e'=0D, 0x63+0D=70^'n'=1E
        {"d", 200, "C85A"},          // (100+200) mod 255 = 45 (mod 256 would give 44) ^ 'w'
        {"\xFF", 0x40, "4037"},      // byte 255: t = p, so x = p ^ k(1)
        {"", 0x33, "33"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TEncryption::Encipher(c.plain, kKey, c.start), c.cipher) << c.plain;
        if (!c.plain.empty()) {
            EXPECT_EQ(TEncryption::Decipher(c.cipher, kKey), c.plain);
        }
    }
}

// Texts longer than the key of 9 bytes: the 10th byte is XORed with the
// first key byte again. The answers were worked out by hand from the rule
// (byte + previous value) mod 255, XOR the key byte.
TEST(Encryption, TheKeyIsUsedCyclically) {
    const struct {
        std::string plain;
        int start;
        std::string cipher;
    } cases[] = {
        // 'j' (0x6A) + 0x19 = 0x83, XOR 'w' (0x77) = F4
        {"abcdefghij", 0x10, "10060D1EE62DFF120919F4"},
        {"Geheimnis!", 0x00, "0030F037F8031CFF1AE67F"},
        {"Zwoelf Zeich", 0x5C, "5CC15CA56FBA4D18010D010107"},
        // Umlauts and sums past 255, the key taken twice and one byte more.
        {"Passwort 2026 \xE4\xF6\xFC\xDF", 0xA7, "A780849969819C7A9DD67ECB93ADACFD810D87"},
        {"123456789012345678", 0xFE, "FE471C21310751FD4515320656ED43143F0556"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TEncryption::Encipher(c.plain, kKey, c.start), c.cipher) << c.plain;
        EXPECT_EQ(TEncryption::Decipher(c.cipher, kKey), c.plain) << c.plain;
    }
}

TEST(Encryption, EmptyKeyMeansTheBuiltInKey) {
    // "RX Tendubo" has 10 bytes: the 11th to 13th byte take its first three.
    EXPECT_EQ(TEncryption::Encipher("Geheimnisvoll", "", 7), "071CD962939969B368B95F9C519D");
    EXPECT_EQ(TEncryption::Decipher("071CD962939969B368B95F9C519D", ""), "Geheimnisvoll");
    EXPECT_EQ(TEncryption::Encipher("Geheim", "", 7), TEncryption::Encipher("Geheim", "RX Tendubo", 7));
    EXPECT_NE(TEncryption::Encipher("Geheim", "", 7), TEncryption::Encipher("Geheim", kKey, 7));
    TEncryption cipher;
    cipher.StartValue = [] { return 7; };
    cipher.SetInput("Geheim");
    cipher.Execute();
    EXPECT_EQ(cipher.Output(), TEncryption::Encipher("Geheim", "RX Tendubo", 7));
    cipher.SetInput(cipher.Output());
    cipher.SetAction(TActionType::atDecryption);
    cipher.Execute();
    EXPECT_EQ(cipher.Output(), "Geheim");
}

TEST(Encryption, EveryByteFrom1To255ComesBack) {
    // Every byte after every value but 255 (the one lost case, below).
    for (int b = 1; b <= 255; ++b)
        for (int start = 0; start < 255; ++start) {
            const std::string one(1, static_cast<char>(b));
            ASSERT_EQ(TEncryption::Decipher(TEncryption::Encipher(one, kKey, start), kKey), one) << b << " " << start;
        }
    std::string all;
    for (int b = 255; b >= 1; --b) all += static_cast<char>(b);
    TEncryption cipher;
    const std::string stored = EncipherPassword(cipher, all, kKey);
    EXPECT_EQ(stored.size(), 2u + 2 * 255);
    EXPECT_EQ(TEncryption::Decipher(stored, kKey), all);
}

TEST(Encryption, TwoEncipherementsDifferAndBothDecipher) {
    TEncryption cipher;
    int next = 5;
    cipher.StartValue = [&] { return next; };
    cipher.SetKey(kKey);
    cipher.SetInput("abc");
    cipher.Execute();
    const std::string first = cipher.Output();
    next = 9;
    cipher.SetOutput("");
    cipher.Execute();
    const std::string second = cipher.Output();
    EXPECT_EQ(first.size(), 8u);
    EXPECT_EQ(second.size(), 8u);
    EXPECT_NE(first, second);
    EXPECT_EQ(TEncryption::Decipher(first, kKey), "abc");
    EXPECT_EQ(TEncryption::Decipher(second, kKey), "abc");
    // The clock-seeded generator gives more than one start value.
    TEncryption clock;
    std::set<int> starts;
    for (int i = 0; i < 40; ++i) {
        const int s = clock.StartValue();
        EXPECT_GE(s, 0);
        EXPECT_LE(s, 255);
        starts.insert(s);
    }
    EXPECT_GT(starts.size(), 1u);
}

TEST(Encryption, EmptyInputGivesEmptyOutput) {
    TEncryption cipher;
    cipher.SetOutput("alt");
    cipher.Execute();
    EXPECT_EQ(cipher.Output(), "");
    cipher.SetAction(TActionType::atDecryption);
    cipher.SetOutput("alt");
    cipher.Execute();
    EXPECT_EQ(cipher.Output(), "");
}

TEST(Encryption, DecipheringAcceptsLowerCaseAndRefusesDamagedLines) {
    EXPECT_EQ(TEncryption::Decipher("10060d1e", kKey), "abc");
    for (const char* bad : {"1", "10", "100", "10060", "1006XX", "10 60D", "G0060D1E", "1006-D1E"})
        EXPECT_THROW(TEncryption::Decipher(bad, kKey), EConvertError) << bad;
}

TEST(Encryption, AByte255AfterTheValue255IsLostByThePlainScheme) {
    // Start value 255, byte 255: t = 510 mod 255 = 0, which deciphers to 0.
    const std::string lost = TEncryption::Encipher("\xFF", kKey, 255);
    EXPECT_EQ(TEncryption::Decipher(lost, kKey), std::string(1, '\0'));
    // Setting a password therefore draws another start value.
    TEncryption cipher;
    int draws = 0;
    cipher.StartValue = [&] {
        ++draws;
        return 255;
    };
    const std::string stored = EncipherPassword(cipher, "\xFF", kKey);
    EXPECT_EQ(TEncryption::Decipher(stored, kKey), "\xFF");
    EXPECT_NE(stored.substr(0, 2), "FF");
    EXPECT_GT(draws, 0);
    // A start value that works is kept.
    cipher.StartValue = [] { return 0x10; };
    EXPECT_EQ(EncipherPassword(cipher, "abc", kKey), "10060D1E");
    EXPECT_EQ(EncipherPassword(cipher, "", kKey), "");
}
