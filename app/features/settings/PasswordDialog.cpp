/*
 * The shared base of the password dialogs. It frames each one as a dialog with flat buttons that
 * show on hover, and sizes and centres it when it is shown. It also reads or writes the enciphered
 * start password with the fixed key, through a TEncryption that the caller passes in.
 */
#include "PasswordDialog.h"

#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>

#include "AppContext.h"
#include "PasswordFile.h"
#include "ViewStyle.h"
#include "WindowFrame.h"

PasswordDialog::PasswordDialog(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
    DialogFrame(this);
    FlatButtonsShowHover(this);
}

void PasswordDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system; only a show that the program causes
    // resets the focus, size and position.
    if (event->spontaneous()) return;
    // The keyboard starts in the first entry, whatever had it last time.
    if (auto* entry = findChild<QLineEdit*>()) entry->setFocus();
    // With a fixed size constraint the layout sets the window's size, so adjustSize fits it to the
    // contents before rect() is used for centring.
    if (QLayout* box = layout()) box->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

std::string PasswordDialog::StoredPassword(TEncryption& cipher) const {
    cipher.SetInput(address::ReadPasswordLine());
    cipher.SetKey(address::kPasswordKey);
    // The caller's cipher object is passed in on every call, so its input, key and action are each
    // set again before Execute.
    cipher.SetAction(TActionType::atDecryption);
    cipher.Execute();
    return cipher.Output();
}

void PasswordDialog::StorePassword(TEncryption& cipher, const std::string& password) const {
    address::WritePasswordLine(EncipherPassword(cipher, password, address::kPasswordKey));
    app_.settings.SetPasswordOn(true);
}
