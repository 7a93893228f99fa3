#pragma once
// TEncryption: the text cipher of the start password. Every character is one
// byte (Windows-1252). The cipher text is a random start value followed by
// one value per byte, each written as two upper-case hexadecimal digits.
// Each value is (byte + previous value) mod 255, XORed with the next key
// byte; the key is used cyclically. An empty key stands for the built-in key.
#include <functional>
#include <stdexcept>
#include <string>

enum class TActionType { atEncryption, atDecryption };

// A stored cipher text that is no sequence of hexadecimal pairs.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TEncryption {
public:
    static constexpr const char* kBuiltInKey = "RX Tendubo";

    TEncryption();

    const std::string& Input() const { return input_; }
    void SetInput(const std::string& value) { SetText(input_, value); }
    const std::string& Output() const { return output_; }
    void SetOutput(const std::string& value) { SetText(output_, value); }
    const std::string& Key() const { return key_; }
    void SetKey(const std::string& value) { SetText(key_, value); }
    TActionType Action() const { return action_; }
    void SetAction(TActionType value) { action_ = value; }

    // Enciphers or deciphers Input into Output; an empty Input gives an empty
    // Output. Deciphering raises EConvertError for a text that is not an even
    // number (at least four) of hexadecimal digits.
    void Execute();

    // The start value of the next encipherment, 0 to 255. By default a
    // generator seeded from the clock before every draw; tests fix it.
    std::function<int()> StartValue;

    // The two directions with an explicit start value and key.
    static std::string Encipher(const std::string& plain, const std::string& key, int start);
    static std::string Decipher(const std::string& cipher, const std::string& key);

private:
    static void SetText(std::string& field, const std::string& value) {
        if (field != value) field = value;
    }
    std::string input_, output_, key_;
    TActionType action_ = TActionType::atEncryption;
};

// The cipher text of `password` under `key` that deciphers back to it. The
// plain scheme loses a byte 255 that follows the value 255 (it comes back as
// 0); such a start value is dropped and another one drawn, so a password that
// was accepted can always be entered again. The format stays the same.
std::string EncipherPassword(TEncryption& cipher, const std::string& password, const std::string& key);
