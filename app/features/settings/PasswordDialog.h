#pragma once
// What the three password windows share: a small dialog with only a close
// button, centred on the desktop, and the cipher of the start
// password with its fixed key.
#include <QDialog>
#include <string>

#include "Encryp.h"

class AppContext;

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    PasswordDialog(AppContext& app, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    // The stored password: the first line of the password file, deciphered.
    std::string StoredPassword(TEncryption& cipher) const;
    // Enciphers `password` and writes it as the password file; then the
    // setting "PW" is "Ein". A file that cannot be written raises and leaves
    // the setting alone.
    void StorePassword(TEncryption& cipher, const std::string& password) const;

    AppContext& app_;
};
