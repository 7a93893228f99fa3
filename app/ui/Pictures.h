#pragma once
// The pictures of the buttons: the desktop's icon theme where it has a
// fitting icon (freedesktop names), else the program's own picture, drawn
// as SVG so that it stays sharp at 2x and legible on light and dark themes.
#include <QIcon>

// `themeName` is the freedesktop name; `ownName` names the program's own
// picture (app/icons/<ownName>.svg). An empty theme name uses the own one.
QIcon Picture(const char* themeName, const char* ownName);
// The program's own picture: the address book.
QIcon ProgramPicture();
