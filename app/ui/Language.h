#pragma once
// Language texts at the window edge: keys are written here as the program
// spells them (some with "ä", "ö") and looked up as Windows-1252 bytes.
#include <QString>

#include "LanguageFile.h"
#include "AnsiText.h"

inline QString Lang(const address::LanguageFile::Loading& texts, const QString& key) {
    return FromAnsi(texts.Text(ToAnsi(key)));
}

// The project's own messages: the German text when the file lacks the key.
inline QString LangOr(const address::LanguageFile::Loading& texts, const QString& key, const QString& fallback) {
    return FromAnsi(texts.TextOr(ToAnsi(key), ToAnsi(fallback)));
}
