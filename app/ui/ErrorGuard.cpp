/*
 * Runs a handler and turns any exception into a message. A set hook receives the message;
 * otherwise a critical box over the parent shows it. The result says whether the handler finished.
 */
#include "ui/ErrorGuard.h"

#include <QMessageBox>
#include <exception>

namespace {
std::function<void(const QString&)>& Hook() {
    static std::function<void(const QString&)> hook;
    return hook;
}
}  // namespace

void SetErrorBoxHook(std::function<void(const QString& message)> hook) { Hook() = std::move(hook); }

bool Guarded(QWidget* parent, const std::function<void()>& handler) {
    QString message;
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // Exceptions not derived from std::exception get a fixed German text.
        message = QStringLiteral("Unbekannter Fehler");
    }
    if (Hook())
        Hook()(message);
    else
        QMessageBox::critical(parent, QStringLiteral("Pellar Professional"), message);
    return false;
}
