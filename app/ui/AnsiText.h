#pragma once
// Texts cross between the windows (QString) and the tables, settings, log
// and language files (Windows-1252 bytes) only here. A character that
// Windows-1252 lacks becomes "?". Group names are file names: UTF-8, with
// the bytes of a name that is no UTF-8 shown escaped (FileNameText.h), so
// that the shown name turns back into the file's own bytes.
#include <QString>
#include <string>

#include "FileNameText.h"
#include "store/Win1252.h"

inline QString FromAnsi(const std::string& text) { return QString::fromStdString(store::Cp1252ToUtf8(text)); }
inline std::string ToAnsi(const QString& text) { return store::Utf8ToCp1252(text.toStdString()); }
inline QString FromFileName(const std::string& name) { return QString::fromStdString(address::ShownFileName(name)); }
inline std::string ToFileName(const QString& name) { return address::FileNameFromShown(name.toStdString()); }
