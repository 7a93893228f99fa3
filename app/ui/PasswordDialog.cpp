/*
 * A tool dialog centred on the primary screen. It reads and writes the password line through a
 * cipher the caller supplies, using the fixed password key, and turns the password setting on
 * after storing.
 */
#include "ui/PasswordDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "AppContext.h"
#include "core/PasswordFile.h"
#include "ui/ViewStyle.h"

PasswordDialog::PasswordDialog(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    FlatButtonsShowHover(this);
}

void PasswordDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only shows the program asks for re-centre; a spontaneous show from the window system keeps
    // the dialog where it is.
    if (event->spontaneous()) return;
    // Runs before centring, so rect() already has the final size.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

std::string PasswordDialog::StoredPassword(TEncryption& cipher) const {
    // Input, key and action are all set before Execute; Output then holds the decrypted line.
    cipher.SetInput(address::ReadPasswordLine());
    cipher.SetKey(address::kPasswordKey);
    cipher.SetAction(TActionType::atDecryption);
    cipher.Execute();
    return cipher.Output();
}

void PasswordDialog::StorePassword(TEncryption& cipher, const std::string& password) const {
    address::WritePasswordLine(EncipherPassword(cipher, password, address::kPasswordKey));
    // The setting is switched on only after the line has been written.
    app_.settings.SetPasswordOn(true);
}
