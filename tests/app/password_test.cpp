// The start password, driven as a person would: setting it up, the query at
// start, changing and deleting it, damaged password lines.
#include "AppWindowFixture.h"

class PasswordTest : public AppWindowFixture {
    Q_OBJECT

private slots:
    void init() { SetUpFolder(); }
    void cleanup() { TearDown(); }

    // ------------------------------------------------------------ password

    void settingUpAPassword() {
        Start();
        const Windows w = Wins();
        // All five password fields mask what is typed.
        QCOMPARE(w.password->Form().pwd->echoMode(), QLineEdit::Password);
        QCOMPARE(w.password->Form().pwd2->echoMode(), QLineEdit::Password);
        QCOMPARE(w.insertPassword->Form().passwd->echoMode(), QLineEdit::Password);
        QCOMPARE(w.changePassword->Form().altpwd->echoMode(), QLineEdit::Password);
        QCOMPARE(w.changePassword->Form().neupwd->echoMode(), QLineEdit::Password);
        // Opens the set-up dialog from the settings, types both entries, and confirms with Enter
        // or the button. Either way it checks that the dialog closed and that both fields were
        // emptied.
        auto setUp = [&](const QString& first, const QString& second, bool enter) {
            // Returning true marks the dialog as handled here; false leaves it to the fixture.
            answer_ = [&](QDialog& d) {
                if (auto* p = dynamic_cast<Tpassword_form*>(&d)) {
                    p->Form().pwd->setText(first);
                    p->Form().pwd2->setText(second);
                    if (enter)
                        PressEnter(p->Form().pwd2);
                    else
                        p->Form().SpeedButton1->click();
                    CHECK(!p->isVisible());
                    CHECK(p->Form().pwd->text().isEmpty());
                    CHECK(p->Form().pwd2->text().isEmpty());
                    return true;
                }
                return false;
            };
            InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
            // Cleared because the answer captures this call's arguments by reference, and later
            // dialogs must not reach it.
            answer_ = nullptr;
        };
        // Entries differing only in letter case do not match: the message appears, no file is
        // written, and PW stays "0".
        setUp(QStringLiteral("Geheim"), QStringLiteral("geheim"), false);
        QCOMPARE(messages_, QStringList(QStringLiteral("Keine übereinstimmung")));
        QVERIFY(!QFile::exists(QStringLiteral("marbelt.kpp")));
        QCOMPARE(Setting("PW"), QStringLiteral("0"));

        setUp(QStringLiteral("Gehëim"), QStringLiteral("Gehëim"), true);
        QCOMPARE(messages_.size(), 1);
        const QByteArray file = ReadAll(QStringLiteral("marbelt.kpp"));
        QVERIFY(file.endsWith("\r\n"));
        const QByteArray line = file.chopped(2);
        // "Gehëim" is six bytes in the program's single-byte text, as the deciphering shows. Six
        // bytes give twelve hex digits, plus two more, so 14 in all.
        QCOMPARE(line.size(), 2 + 2 * 6);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]+$")).match(QString::fromLatin1(line)).hasMatch());
        QCOMPARE(TEncryption::Decipher(line.toStdString(), address::kPasswordKey), std::string("Geh\xEBim"));
        QCOMPARE(Setting("PW"), QStringLiteral("Ein"));

        // The same password set twice (through the change window now): two
        // lines of 8 digits that differ, both deciphering to it.
        int start = 40;
        // Start values become 40 and then 41, so the two encipherings of the same password give
        // different lines.
        Wins().changePassword->en.StartValue = [&] { return start++; };
        QStringList lines;
        for (int i = 0; i < 2; ++i) {
            answer_ = [&](QDialog& d) {
                if (auto* c = dynamic_cast<Tchange_password_form*>(&d)) {
                    // The old password is "Gehëim" in the first round and "abc", set in that
                    // round, in the second.
                    c->Form().altpwd->setText(i == 0 ? QStringLiteral("Gehëim") : QStringLiteral("abc"));
                    c->Form().neupwd->setText(QStringLiteral("abc"));
                    c->Form().uebernehmen->click();
                    CHECK(!c->isVisible());
                    return true;
                }
                return false;
            };
            InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
            lines << QString::fromStdString(address::ReadPasswordLine());
        }
        // "abc" gives 2 + 3 × 2 = 8 digits.
        QCOMPARE(lines[0].size(), 8);
        QCOMPARE(lines[1].size(), 8);
        QVERIFY(lines[0] != lines[1]);
        for (const QString& l : lines) QCOMPARE(TEncryption::Decipher(l.toStdString(), address::kPasswordKey), std::string("abc"));
        QVERIFY(errors_.isEmpty());
    }

    void theQueryAtStart() {
        const struct {
            QString typed;
            bool cancel;
            bool passes;
        } cases[] = {
            {QStringLiteral("Geheim"), false, true},
            {QStringLiteral("geheim"), false, false},  // other letter case
            {QString(), false, false},
            {QStringLiteral("Geheim"), true, false},   // "&Abbrechen"
        };
        for (const auto& c : cases) {
            QFile::remove(QStringLiteral("Dovrin.ini"));
            Ini("PW=Ein\r\n");
            // Each case begins with a fresh settings file holding PW=Ein and a password line
            // enciphered with start value 0xA7.
            address::WritePasswordLine(TEncryption::Encipher("Geheim", address::kPasswordKey, 0xA7));
            boxes_.clear();
            quits_ = 0;
            bool asked = false;
            answer_ = [&](QDialog& d) {
                if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                    asked = true;
                    // Nothing of the group shows before the password is given.
                    CHECK(!Main().isVisible());
                    q->Form().passwd->setText(c.typed);
                    if (c.cancel)
                        q->Form().SpeedButton2->click();
                    else
                        PressEnter(q->Form().passwd);
                    return true;
                }
                return false;
            };
            Start();
            QVERIFY(asked);
            // Every entry that does not pass ends the program and asks for exactly one quit.
            QCOMPARE(program_->Terminated(), !c.passes);
            QCOMPARE(quits_, c.passes ? 0 : 1);
            // A wrong or empty entry shows "Programm wird beendet!", while cancelling ends the
            // program without a box.
            QCOMPARE(boxes_, c.passes || c.cancel ? QStringList() : QStringList(QStringLiteral("Programm wird beendet!")));
            if (c.passes) QVERIFY(Main().isVisible());
        }
        // An empty password: an empty line, passed by an empty entry.
        QFile::remove(QStringLiteral("Dovrin.ini"));
        Ini("PW=Ein\r\n");
        address::WritePasswordLine("");
        answer_ = [&](QDialog& d) {
            if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                // Confirms without typing anything, which matches the empty line.
                q->Form().SpeedButton1->click();
                return true;
            }
            return false;
        };
        Start();
        QVERIFY(!program_->Terminated());
        QVERIFY(errors_.isEmpty());
    }

    void noPasswordFileOrAWrongState() {
        // With PW=Ein but no file, nothing is asked. With PW=Aus and a file present, the program
        // reports the mismatch and ends.
        Ini("PW=Ein\r\n");
        Start();  // no file: nothing is asked
        QVERIFY(!program_->Terminated());
        QVERIFY(messages_.isEmpty());
        Ini("PW=Aus\r\n");
        address::WritePasswordLine(TEncryption::Encipher("x", address::kPasswordKey, 3));
        Start();
        QCOMPARE(messages_, QStringList(QStringLiteral("Fehlerhafte Passwortvergabe")));
        QVERIFY(program_->Terminated());
    }

    void aDamagedPasswordLineIsAConversionError() {
        // The lines are too short, odd in length, or contain letters that are not hex digits.
        for (const QByteArray& line : {QByteArray("AB"), QByteArray("ABC"), QByteArray("ABCDZZ")}) {
            QFile::remove(QStringLiteral("Dovrin.ini"));
            Ini("PW=Ein\r\n");
            WriteFile(QStringLiteral("marbelt.kpp"), line + "\r\n");
            errors_.clear();
            bool stayedOpen = false;
            answer_ = [&](QDialog& d) {
                if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                    q->Form().passwd->setText(QStringLiteral("x"));
                    q->Form().SpeedButton1->click();
                    // The conversion error leaves the query open. Cancelling it then ends the
                    // program.
                    stayedOpen = q->isVisible();
                    q->Form().SpeedButton2->click();  // the query can still be cancelled
                    return true;
                }
                return false;
            };
            Start();
            QVERIFY(stayedOpen);
            QCOMPARE(errors_.size(), 1);
            // Prints the actual error text when the check fails.
            QVERIFY2(errors_.first().contains(QStringLiteral("kein gültiger Integerwert")), qPrintable(errors_.first()));
            QVERIFY(program_->Terminated());
        }
    }

    void changingAndDeletingThePassword() {
        Ini("PW=Ein\r\n");
        address::WritePasswordLine(TEncryption::Encipher("alt", address::kPasswordKey, 0x21));
        answer_ = [&](QDialog& d) {
            if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                q->Form().passwd->setText(QStringLiteral("alt"));
                q->Form().SpeedButton1->click();
                return true;
            }
            return false;
        };
        Start();
        QVERIFY(!program_->Terminated());
        // Hands the change dialog to inside and every other dialog to the answer set before. It
        // rejects the change dialog if inside left it open, so InSettings returns, then restores
        // the earlier answer and checks that the dialog appeared.
        auto change = [&](const std::function<void(Tchange_password_form&)>& inside) {
            const auto outer = answer_;
            bool ran = false;
            // outer is captured by value because answer_ is reassigned inside this call.
            answer_ = [&, outer](QDialog& d) {
                if (auto* c = dynamic_cast<Tchange_password_form*>(&d)) {
                    ran = true;
                    inside(*c);
                    if (c->isVisible()) c->reject();
                    return true;
                }
                return outer(d);
            };
            InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
            answer_ = outer;
            QVERIFY(ran);
        };
        const QByteArray before = ReadAll(QStringLiteral("marbelt.kpp"));
        change([&](Tchange_password_form& c) {
            c.Form().altpwd->setText(QStringLiteral("falsch"));
            c.Form().neupwd->setText(QStringLiteral("neu"));
            PressEnter(c.Form().neupwd);  // Enter does nothing here
            QVERIFY(c.isVisible());
            QVERIFY(messages_.isEmpty());
            c.Form().uebernehmen->click();
            QVERIFY(c.isVisible());
            QCOMPARE(c.Form().altpwd->text(), QStringLiteral("falsch"));
            c.Form().loeschen->click();
            QVERIFY(c.isVisible());
        });
        // With the wrong old password, both attempts leave one message and one box, and the file
        // is unchanged.
        QCOMPARE(messages_, QStringList(QStringLiteral("Falsches Passwort eigegeben!")));
        QCOMPARE(boxes_, QStringList(QStringLiteral("Bitte geben Sie das alte Passwort an!!")));
        QCOMPARE(ReadAll(QStringLiteral("marbelt.kpp")), before);

        change([&](Tchange_password_form& c) {
            c.Form().altpwd->setText(QStringLiteral("alt"));
            c.Form().neupwd->setText(QStringLiteral("neu"));
            c.Form().uebernehmen->click();
            QVERIFY(!c.isVisible());
            QVERIFY(c.Form().altpwd->text().isEmpty());
            QVERIFY(c.Form().neupwd->text().isEmpty());
        });
        // "neu" gives 2 + 3 × 2 = 8 digits.
        QCOMPARE(address::ReadPasswordLine().size(), 2u + 6u);
        QCOMPARE(TEncryption::Decipher(address::ReadPasswordLine(), address::kPasswordKey), std::string("neu"));
        QCOMPARE(Setting("PW"), QStringLiteral("Ein"));

        // Deleting with the right old password closes the dialog, removes the file and sets PW to
        // "Aus".
        change([&](Tchange_password_form& c) {
            c.Form().altpwd->setText(QStringLiteral("neu"));
            c.Form().loeschen->click();
            QVERIFY(!c.isVisible());
            QCOMPARE(c.Form().altpwd->text(), QStringLiteral("neu"));  // not emptied
        });
        QVERIFY(!QFile::exists(QStringLiteral("marbelt.kpp")));
        QCOMPARE(Setting("PW"), QStringLiteral("Aus"));
        // Without the file the button opens the set-up window again.
        bool setUp = false;
        answer_ = [&](QDialog& d) {
            // Only notes whether the set-up dialog appears; returning false leaves its handling to
            // the fixture.
            setUp = setUp || dynamic_cast<Tpassword_form*>(&d) != nullptr;
            return false;
        };
        InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
        QVERIFY(setUp);
        QVERIFY(errors_.isEmpty());
    }

    void aPasswordOfByte255CanAlwaysBeEnteredAgain() {
        Start();
        // The generator keeps giving the start value that would lose the byte.
        Wins().password->ver.StartValue = [] { return 255; };
        answer_ = [&](QDialog& d) {
            if (auto* p = dynamic_cast<Tpassword_form*>(&d)) {
                // "ÿ" is the single byte 0xFF in the program's text, as the deciphering below
                // confirms.
                p->Form().pwd->setText(QStringLiteral("ÿ"));
                p->Form().pwd2->setText(QStringLiteral("ÿ"));
                p->Form().SpeedButton1->click();
                return true;
            }
            return false;
        };
        InSettings([&](Tsettings_form& s) { s.Form().SpeedButton1->click(); });
        QCOMPARE(TEncryption::Decipher(address::ReadPasswordLine(), address::kPasswordKey), std::string("\xFF"));
        answer_ = [&](QDialog& d) {
            if (auto* q = dynamic_cast<Tinsert_password_form*>(&d)) {
                q->Form().passwd->setText(QStringLiteral("ÿ"));
                q->Form().SpeedButton1->click();
                return true;
            }
            return false;
        };
        // At the restart the query accepts the same "ÿ", so the program keeps running and shows no
        // box.
        Restart();
        QVERIFY(!program_->Terminated());
        QVERIFY(boxes_.isEmpty());
    }

};

QTEST_MAIN(PasswordTest)
#include "password_test.moc"
