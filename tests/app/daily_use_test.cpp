// The address book in daily use, driven from the keyboard as a person would:
// focus and Enter in the group windows, Tab between fields, texts a group
// cannot store, the open group in sight, the pictures, the window frames,
// the language of every text, the settings dialog's note and the first start.
#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QSet>

#include "AppWindowFixture.h"

namespace {

// Keys of a language file, in its own spelling (Windows-1252 bytes).
QSet<QByteArray> LanguageKeys(const QString& path) {
    QSet<QByteArray> keys;
    for (const QByteArray& line : ReadAll(path).split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty() || text.startsWith(';') || text.startsWith('[')) continue;
        if (const qsizetype eq = text.indexOf('='); eq > 0) keys << text.left(eq);
    }
    return keys;
}

// A widget's place for reading order: its offset in each container from
// the window down, row by row (a few pixels count as the same row), then
// left to right.
QList<QPoint> Place(QWidget* w, QWidget* window) {
    QList<QPoint> path;
    for (QWidget* p = w; p && p != window; p = p->parentWidget()) path.prepend(p->pos());
    return path;
}

bool ReadsBefore(const QList<QPoint>& a, const QList<QPoint>& b) {
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        const QPoint d = b[i] - a[i];
        if (d.y() > 6) return true;
        if (d.y() < -6) return false;
        if (d.x() != 0) return d.x() > 0;
    }
    return a.size() <= b.size();
}

}  // namespace

class DailyUseTest : public AppWindowFixture {
    Q_OBJECT

    // The widget that has the keyboard inside `window`.
    static QWidget* Focus(QWidget& window) { return window.focusWidget(); }

    // Shows `d` as the active window, as the window system would.
    static bool Activate(QWidget& d) {
        d.show();
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        return QTest::qWaitForWindowActive(&d) && QApplication::activeWindow() == &d;
    }

    // Gives the keyboard to the first control Tab reaches in `window`.
    static void FocusFirst(QWidget& window) {
        for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
                w->setFocus();
                return;
            }
    }

    // The order Tab walks through `window`, from its focus widget on.
    static QList<QWidget*> TabWalk(QWidget& window) {
        QList<QWidget*> seen;
        for (int i = 0; i < 80; ++i) {
            QWidget* now = QApplication::focusWidget();
            if (!now || seen.contains(now)) break;
            seen << now;
            QTest::keyClick(now, Qt::Key_Tab);
        }
        Q_UNUSED(window);
        return seen;
    }

    QStringList ReadingOrderFaults(QWidget& window) {
        QStringList faults;
        const QList<QWidget*> walk = TabWalk(window);
        if (walk.size() < 2) faults << window.objectName() + QStringLiteral(": Tab reaches no second control");
        for (qsizetype i = 1; i < walk.size(); ++i)
            if (!ReadsBefore(Place(walk[i - 1], &window), Place(walk[i], &window)))
                faults << window.objectName() + QStringLiteral(": ") + walk[i - 1]->objectName() +
                              QStringLiteral(" -> ") + walk[i]->objectName();
        return faults;
    }

private slots:
    void init() { SetUpFolder(); }
    void cleanup() { TearDown(); }

    // After "&OK" was clicked, the next opening still has the keyboard in
    // the name field; Enter answers once; Escape cancels.
    void groupWindowsOpenWithTheKeyboardInTheName() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        App().settings.SetLogOn(true);
        answer_ = [&](QDialog& d) {
            auto* dialog = dynamic_cast<GroupNameDialog*>(&d);
            if (!dialog) return false;
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);  // empty name
            QTest::keyClicks(Focus(d), QStringLiteral("Kunden"));
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
            return true;
        };
        Main().SpeedButton12Click();
        QCOMPARE(Main().GroupName(), QStringLiteral("Kunden"));
        QCOMPARE(messages_, QStringList(QStringLiteral("Bitte geben Sie einen Namen ein!")));

        // Reopened after a click on "&OK": typing goes into the name field,
        // an empty name's Enter shows the error window once.
        for (void (Tmain_form::*button)() : {&Tmain_form::SpeedButton12Click, &Tmain_form::SpeedButton13Click}) {
            messages_.clear();
            const QString name = button == &Tmain_form::SpeedButton12Click ? QStringLiteral("Partner") : QStringLiteral("Lieferanten");
            answer_ = [&](QDialog& d) {
                if (!dynamic_cast<GroupNameDialog*>(&d)) return false;
                CHECK(Focus(d) == d.findChild<QLineEdit*>(QStringLiteral("Edit1")));
                QTest::keyClick(Focus(d), Qt::Key_Return);
                QTest::keyClicks(Focus(d), name);
                QTest::keyClick(Focus(d), Qt::Key_Return);
                return true;
            };
            (Main().*button)();
            QCOMPARE(Main().GroupName(), name);
            QCOMPARE(messages_, QStringList(QStringLiteral("Bitte geben Sie einen Namen ein!")));
        }

        // Escape cancels the group windows and the search.
        for (void (Tmain_form::*button)() : {&Tmain_form::SpeedButton12Click, &Tmain_form::SpeedButton11Click}) {
            bool stayed = true;
            answer_ = [&](QDialog& d) {
                QTest::keyClicks(Focus(d), QStringLiteral("X"));
                QTest::keyClick(Focus(d), Qt::Key_Escape);
                stayed = d.isVisible();
                return true;
            };
            (Main().*button)();
            QVERIFY(!stayed);
        }
        QCOMPARE(Main().GroupName(), QStringLiteral("Lieferanten"));

        // Enter in the search field searches once.
        answer_ = [&](QDialog& d) {
            CHECK(Focus(d) == d.findChild<QLineEdit*>(QStringLiteral("suchen")));
            Type(Focus(d), QStringLiteral("Mü"));
            QTest::keyClick(Focus(d), Qt::Key_Return);
            return true;
        };
        Main().SpeedButton11Click();
        QCOMPARE(LogMessages().filter(QStringLiteral("durchsucht")).size(), 1);
    }

    // Tab and Shift+Tab move on from the multi-line fields; Enter and
    // Ctrl+Enter make a new line there; every window reads top to bottom,
    // left to right.
    void tabMovesOnInReadingOrder() {
        Start();
        auto& edit = *Wins().addEdit;
        auto& f = edit.Form();
        answer_ = [&](QDialog& d) {
            if (&d != &edit) return false;
            CHECK(Activate(d));
            f.adresseeinfugen->setCurrentWidget(f.Personlich);
            f.kinder->setFocus();
            QTest::keyClicks(f.kinder, QStringLiteral("Anna"));
            QTest::keyClick(f.kinder, Qt::Key_Return);
            QTest::keyClicks(f.kinder, QStringLiteral("Ben"));
            QTest::keyClick(f.kinder, Qt::Key_Return, Qt::ControlModifier);
            QTest::keyClicks(f.kinder, QStringLiteral("Carl"));
            QTest::keyClick(f.kinder, Qt::Key_Tab);
            CHECK(QApplication::focusWidget() == f.geschlecht);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            CHECK(QApplication::focusWidget() == f.kinder);
            f.okButton->click();
            return true;
        };
        Main().SpeedButton5Click();
        QCOMPARE(Current("kinder"),
                 QStringLiteral("Anna\nBen\nCarl"));

        // The windows one by one, each page of the paged ones.
        QStringList faults;
        const Windows w = Wins();
        for (QDialog* d : std::initializer_list<QDialog*>{w.search, w.newDatabase, w.renameTable, w.settings,
                                                          w.password, w.changePassword, w.insertPassword}) {
            QVERIFY(Activate(*d));
            FocusFirst(*d);
            faults << ReadingOrderFaults(*d);
            d->hide();
        }
        QVERIFY(Activate(edit));
        for (QWidget* page : {f.Privat, f.Geschaftlich, f.Personlich, f.sonstiges}) {
            f.adresseeinfugen->setCurrentWidget(page);
            f.adresseeinfugen->tabBar()->setFocus();
            faults << ReadingOrderFaults(edit);
        }
        edit.hide();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A text the group cannot store as typed is shown before it is stored,
    // and the person decides.
    void unstorableTextIsShownBeforeItIsStored() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        auto& f = Wins().addEdit->Form();
        QStringList questions;
        QString note, count;
        bool answerYes = false;
        answer_ = [&](QDialog& d) {
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                questions << box->text();
                box->button(answerYes ? QMessageBox::Yes : QMessageBox::No)->click();
                return true;
            }
            if (&d != Wins().addEdit) return false;
            f.pvornachname->setFocus();
            Type(f.pvornachname, QStringLiteral("Łódź"));
            f.kommentar->setFocus();
            Type(f.kommentar, QString(1200, QLatin1Char('k')));
            auto* hint = d.findChild<QLabel*>(QStringLiteral("hinweis"));
            auto* counter = d.findChild<QLabel*>(QStringLiteral("kommentar_zaehler"));
            note = hint && hint->isVisibleTo(&d) ? hint->text() : QString();
            count = counter ? counter->text() : QString();
            f.okButton->click();  // answered "Nein": the window stays
            CHECK(d.isVisible());
            answerYes = true;
            f.okButton->click();
            return true;
        };
        Main().SpeedButton5Click();
        QVERIFY2(note.contains(QStringLiteral("Ł")) && note.contains(QStringLiteral("ź")), qPrintable(note));
        QVERIFY2(note.contains(QStringLiteral("1000")), qPrintable(note));
        QCOMPARE(count, QStringLiteral("1200 / 1000"));
        QCOMPARE(questions.size(), 2);
        QVERIFY(questions.first().contains(QStringLiteral("Trotzdem speichern?")));
        // Stored as the group stores it.
        QCOMPARE(Current("pvornachname"), QStringLiteral("?ód?"));
        QCOMPARE(Current("kommentar").size(), 1000);
        QCOMPARE(App().book.RecordCount(), 1);
    }

    // The group list names the open group after start, switch, create,
    // rename and delete; the deletion names the group it deletes.
    void theOpenGroupIsAlwaysInSight_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("question");
        QTest::newRow("Deutsch") << QStringLiteral("Deutsch.lng") << QStringLiteral("Gruppe »Partner« wirklich löschen?");
        QTest::newRow("English") << QStringLiteral("English.lng") << QStringLiteral("Really delete the group »Partner«?");
    }
    void theOpenGroupIsAlwaysInSight() {
        QFETCH(QString, language);
        QFETCH(QString, question);
        {
            InstallLanguageBeforeStart(language);
            Start();
            QCOMPARE(M().opendb->currentText(), QStringLiteral("Default"));
            auto name = [&](void (Tmain_form::*button)(), const QString& text) {
                answer_ = [&](QDialog& d) {
                    if (!dynamic_cast<GroupNameDialog*>(&d)) return false;
                    d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(text);
                    d.findChild<QPushButton*>(QStringLiteral("okButton"))->click();
                    return true;
                };
                (Main().*button)();
            };
            name(&Tmain_form::SpeedButton12Click, QStringLiteral("Kunden"));
            QCOMPARE(M().opendb->currentText(), QStringLiteral("Kunden"));
            name(&Tmain_form::SpeedButton13Click, QStringLiteral("Partner"));
            QCOMPARE(M().opendb->currentText(), QStringLiteral("Partner"));
            Main().opendbChange(M().opendb->findText(QStringLiteral("Default")));
            QCOMPARE(M().opendb->currentText(), QStringLiteral("Default"));
            Main().opendbChange(M().opendb->findText(QStringLiteral("Partner")));
            QString asked;
            answer_ = [&](QDialog& d) {
                auto* del = dynamic_cast<Tdel_database_form*>(&d);
                if (!del) return false;
                asked = del->findChild<QLabel*>(QStringLiteral("frage"))->text();
                del->findChild<QPushButton*>(QStringLiteral("deleteButton"))->click();
                return true;
            };
            Main().SpeedButton14Click();
            QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));
            QCOMPARE(asked, question);
            QCOMPARE(M().opendb->currentText(), QStringLiteral("Default"));
        }
    }

    // Every picture button has a picture of its own, drawn at 1x and 2x,
    // and its hint.
    void everyPictureButtonHasItsOwnPicture() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        QList<QImage> pictures;
        for (QAbstractButton* b : MainButtons()) {
            if (b == M().SpeedButton16) continue;  // "&Alter": words only
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
            for (const int size : {16, 32}) {
                const QImage image = b->icon().pixmap(QSize(size, size)).toImage();
                QVERIFY2(!image.isNull() && image.width() >= size, qPrintable(b->objectName()));
            }
            const QImage image = b->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
            for (qsizetype i = 0; i < pictures.size(); ++i)
                QVERIFY2(image != pictures[i], qPrintable(b->objectName() + QStringLiteral(" looks like ") +
                                                          MainButtons()[i]->objectName()));
            pictures << image;
            if (b->text().isEmpty()) QVERIFY2(!b->toolTip().isEmpty(), qPrintable(b->objectName()));
        }
    }

    // Dialogs carry their own title and only a close button; no window can
    // be maximised; the about box closes on Escape.
    void dialogsHaveOnlyACloseButtonAndAFixedSize() {
        Start();
        const Windows w = Wins();
        for (QDialog* d : std::initializer_list<QDialog*>{w.addEdit, w.search, w.newDatabase, w.renameTable, w.settings,
                                                          w.password, w.changePassword, w.insertPassword, w.about}) {
            const Qt::WindowFlags flags = d->windowFlags();
            QVERIFY2(flags & Qt::WindowCloseButtonHint, qPrintable(d->objectName()));
            QVERIFY2(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)), qPrintable(d->objectName()));
            d->show();
            QVERIFY2(d->minimumSize() == d->maximumSize(), qPrintable(d->objectName()));
            d->hide();
        }
        bool open = true;
        answer_ = [&](QDialog& d) {
            QTest::keyClick(&d, Qt::Key_Escape);
            open = d.isVisible();
            return true;
        };
        Main().SpeedButton9Click();
        QVERIFY(!open);
        // The close button of the add/edit window is "&Abbrechen".
        answer_ = [&](QDialog& d) {
            Type(d.findChild<QLineEdit*>(QStringLiteral("pvornachname")), QStringLiteral("Weg"));
            d.close();
            return true;
        };
        Main().SpeedButton5Click();
        QCOMPARE(App().book.RecordCount(), 0);
        QVERIFY(!App().book.Editing());
    }

    // Both language files have the same keys; the messages and Qt's own
    // dialogs speak the chosen language.
    void everyTextFollowsTheLanguage() {
        QCOMPARE(LanguageKeys(QStringLiteral(MARBELT_LANG_DIR "/English.lng")),
                 LanguageKeys(QStringLiteral(MARBELT_LANG_DIR "/Deutsch.lng")));
        InstallLanguageBeforeStart(QStringLiteral("English.lng"));
        Start();
        answer_ = [&](QDialog& d) {
            if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                chooser->selectFile(QDir::currentPath() + QStringLiteral("/sicherung"));
                chooser->accept();
                return true;
            }
            return false;
        };
        InSettings([](Tsettings_form& s) { s.Form().SpeedButton3->click(); });
        QCOMPARE(results_, QStringList(QStringLiteral("Backup completed successfully!")));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));

        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
        QCOMPARE(Wins().about->windowTitle(), QStringLiteral("Info über Pellar Professional"));
    }

    // The settings dialog says that changes are kept at once and "&OK"
    // restarts; the backup asks "Ja, alle" once for all files.
    void settingsSayWhatTheyDoAndTheBackupAsksOnce() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        auto* note = S().SpeedButton2->window()->findChild<QLabel*>(QStringLiteral("hinweis"));
        QVERIFY(note);
        QCOMPARE(note->text(), QStringLiteral("Änderungen werden sofort gespeichert. „OK“ startet das Adressbuch neu."));
        QDir().mkdir(QStringLiteral("sicherung"));
        for (const char* file : {"Default.dat", "Default.idx"})
            WriteFile(QStringLiteral("sicherung/") + QString::fromLatin1(file), "alt");
        int asked = 0;
        answer_ = [&](QDialog& d) {
            if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                chooser->selectFile(QDir::currentPath() + QStringLiteral("/sicherung"));
                chooser->accept();
                return true;
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                ++asked;
                box->button(QMessageBox::YesToAll)->click();
                return true;
            }
            return false;
        };
        InSettings([](Tsettings_form& s) { s.Form().SpeedButton3->click(); });
        QCOMPARE(asked, 1);
        QCOMPARE(ReadAll(QStringLiteral("sicherung/Default.idx")), ReadAll(QStringLiteral("Default.idx")));
    }

    // Started without a language setting, the program takes the German file
    // lying next to it and keeps that choice.
    void aFirstStartFindsTheGermanFile() {
        QVERIFY(QFile::copy(QStringLiteral(MARBELT_LANG_DIR "/Deutsch.lng"), QStringLiteral("Deutsch.lng")));
        Start();
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("&Suchen"));
        QCOMPARE(Wins().addEdit->windowTitle(), QStringLiteral("Datensatz hinzufügen / bearbeiten"));
        QCOMPARE(Setting("Sprache"), QStringLiteral("Deutsch.lng"));
        // A setting that names another file stays as it is.
        Ini("Sprache=Klingonisch.lng\r\n");
        Start();
        QCOMPARE(Setting("Sprache"), QStringLiteral("Klingonisch.lng"));
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("0"));
    }
};

QTEST_MAIN(DailyUseTest)
#include "daily_use_test.moc"
