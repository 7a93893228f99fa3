#include "Pictures.h"

#include <QString>

// The pictures are compiled into a static library; nothing else refers to
// them, so the linker would leave them out unless asked for here.
// Q_INIT_RESOURCE declares a function of the global namespace: this must
// stay outside any namespace.
static void LoadPictures() {
    static const bool loaded = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    (void)loaded;
}

QIcon Picture(const char* themeName, const char* ownName) {
    LoadPictures();
    const QIcon own(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(ownName)));
    if (*themeName == '\0') return own;
    return QIcon::fromTheme(QLatin1String(themeName), own);
}

QIcon ProgramPicture() { return Picture("", "pellar"); }
