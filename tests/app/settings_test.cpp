// The settings dialog and the language files, driven as a person would: the
// settings file, the view style of every window, the dialog, the backup and
// the texts of every window.
#include "AppWindowFixture.h"

namespace {

// Every key the windows read while they are created, window by window. In
// which order and how often a window reads them is its own affair.
QStringList StartUpKeys() {
    // The four page keys are read by both the main window and the add/edit window. The list may
    // hold duplicates, because the check compares sets.
    const QStringList pages{"tab_privat", "tab_geschä", "tab_persön", "tab_sonsti"};
    const QStringList pri{"pri_vorname", "pri_nachname", "pri_spitzna", "pri_anschri", "pri_plz_ort", "pri_land___",
                          "pri_bundesl", "pri_telefon", "pri_fax____", "pri_mobilte", "pri_email__", "pri_website"};
    const QStringList ges{"ges_firma", "ges_abtei", "ges_ansch", "ges_plz_o", "ges_land_", "ges_bunde",
                          "ges_telef", "ges_fax__", "ges_mobil", "ges_email", "ges_websi"};
    // Grouped by window in the order the fixture's windows are built; the order inside a group
    // does not matter to the set comparison.
    QStringList keys;
    // main window
    keys << pages << pri << ges
         << QStringList{"per_ehepart", "per_kinder_", "per_geschle", "per_geburts", "per_hochzei", "per_alter__",
                        "son_kommentar", "men_navigat", "men_datenba", "men_datensg", "men_aktdasa", "men_datöffn",
                        "men_brief__", "men_suchen_", "men_optione", "hin_emailauf", "hin_websiauf", "hin_alterber",
                        "hin_neuedban", "hin_grumbene", "hin_bestlösc", "hin_erstdasa", "hin_vorhdasa", "hin_nächdasa",
                        "hin_letzdasa", "hin_neudasa_", "hin_beadasa_", "hin_deldasa_", "hin_briefkop", "hin_suchen__",
                        "hin_drucken_", "hin_informat", "hin_beenden_", "hin_optionen", "err_norename", "err_nodelete",
                        "imp_import", "imp_export"};
    // add/edit
    keys << "add_caption" << pages << pri << ges
         << QStringList{"per_ehepart", "per_kinder_", "per_geschle", "add_mannlic", "add_weiblic", "per_geburts",
                        "per_hochzei", "add_datum__", "add_datum__", "add_komment", "but_ok", "but_ab"};
    keys << QStringList{"del_user_text", "but_ab", "but_butl"};                           // record deletion
    keys << QStringList{"del_text", "but_butl", "but_ab"};                                // group deletion
    keys << QStringList{"sea_uebersc", "but_such", "but_ab"};                             // search
    // The new-group window, which also reads the empty-name text.
    keys << QStringList{"but_ok", "but_ab", "new_database_text", "new_database_capt", "rename_table_leer"};
    keys << QStringList{"cre_passwd_1", "cre_passwd_2", "cre_passwd_c", "but_ok", "but_ab"};  // set-up
    keys << QStringList{"pas_ed_caption__", "pas_ed_altes_pwd", "pas_ed_neues_pwd", "pas_ed_uebernehm",
                        "pas_ed_abbrechen", "pas_ed_löschen__"};                            // change
    keys << QStringList{"ins_passwd_capt", "ins_passwd_text", "but_ok", "but_ab"};        // query
    keys << QStringList{"set_caption", "set_ansicht", "set_sprache", "set_sonstig", "set_passwd_", "set_normal",
                        "set_flach_", "set_datum_", "set_minim_", "set_logda_", "pas_ed_abbrechen"};  // settings
    // The rename window, with the same empty-name key as the new-group window.
    keys << QStringList{"but_ok", "but_ab", "rename_table_text", "rename_table_capt", "rename_table_leer"};
    // The program's own texts read at start, each with its German fallback:
    // Qt's language, the group deletion's and the password deletion's hints,
    // the about box, and the settings dialog's buttons, hints and note.
    keys << QStringList{"qt_sprache", "del_hin_loesch", "del_hin_abbr", "inf_caption", "inf_copyright", "pas_ed_hin_loe",
                        "set_ok", "set_backup", "set_hin_datum", "set_hin_minim", "set_hin_logda", "set_hinweis",
                        "bak_verzeich", "set_datenord", "set_datenwahl", "set_hin_daten", "dat_verzeich"};
    // Duplicates stay in the list; theWindowsReadTheirKeysAtStart turns it into a set, and
    // theShippedFilesHoldEveryKeyInWindows1252 removes them.
    return keys;
}

// Keys read outside start-up: the password button, the age, the letter, and
// the program's own messages.
const QStringList kOccasionalKeys{"set_einri_", "set_änlös_", "geb_alter", "geb_jahre", "geb_und__", "geb_monat",
                                  "geb_einig", "adr_betreff", "adr_sgeherr", "adr_sgefrau"};
// Program messages that have a German fallback in the code; they are checked only against the
// shipped files.
const QStringList kOwnKeys{"err_name_slash", "err_name_ungue", "err_name_punkt", "err_name_vorh", "geb_zukunft",
                           "bak_ersetzen", "imp_titel", "imp_nichtles", "imp_spalten", "imp_vorschau", "imp_keinfeld",
                           "imp_ok", "imp_abbruch", "imp_laeuft", "imp_abgebr", "imp_anzahl", "imp_geaendert",
                           "imp_uebersprungen", "imp_ohnefeld", "exp_frage", "exp_gruppe", "exp_aktuell", "exp_titel",
                           "exp_nichtschr", "exp_fertig", "del_grp_frage", "bak_erfolg", "bak_fehler", "pwd_keine_ueb",
                           "pwd_beendet", "pwd_falsch", "pwd_altes", "pwd_vergabe", "brf_kein_prog", "prn_als_pdf",
                           "prn_schreiben", "add_ersatz", "add_kuerzen", "add_trotzdem", "dat_schreib", "dat_frage",
                           "dat_verschieben", "dat_wechseln", "dat_ersetzen", "dat_rest", "dat_abbruch", "dat_fehler"};

}  // namespace

// Qt Test runs each private slot as one test case. The fixture supplies the start and restart of
// the program, the settings file helpers and the recorded errors_, results_, messages_, quits_ and
// launched_.
class SettingsTest : public AppWindowFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init before and cleanup after every slot, so each slot starts from SetUpFolder
    // and ends with TearDown.
    void init() { SetUpFolder(); }
    void cleanup() { TearDown(); }

    // ------------------------------------------------------------ settings file

    void firstStartWritesDatumAnAndNothingElse() {
        // With no settings file, the first start writes only "Datum=An" under [Dovrin] with CRLF.
        // Every other value keeps its default: normal style, date shown, not minimised and no log.
        // The language box is empty and shows "0", and no log file appears.
        Start();
        QCOMPARE(ReadAll(QStringLiteral("Dovrin.ini")), QByteArray("[Dovrin]\r\nDatum=An\r\n"));
        QVERIFY(S().ansicht_normal->isChecked());
        QVERIFY(!S().ansicht_flach->isChecked());
        QVERIFY(S().sonstiges_datum->isChecked());
        QVERIFY(!S().sonstiges_mini->isChecked());
        QVERIFY(!S().sonstiges_log->isChecked());
        QCOMPARE(S().lang_box->currentText(), QStringLiteral("0"));
        QCOMPARE(S().lang_box->count(), 0);
        QVERIFY(MainRaised());
        QVERIFY(Main().isVisible());
        QVERIFY(!QFile::exists(QStringLiteral("marbelt.log")));
        QVERIFY(errors_.isEmpty());
    }

    void storedValuesAreComparedExactly() {
        // Each case gives the settings lines and the expected flat style, date display, minimised
        // start and log. Values are matched case-sensitively: only "Flach" gives the flat style,
        // only "Aus" hides the date, and Minimiert and Log need exactly "An". Any other Datum
        // value keeps the date shown, and the file then reads "An".
        const struct {
            QByteArray ini;
            bool flach, date, mini, log;
        } cases[] = {
            {"Style=Flach\r\n", true, true, false, false},
            {"Style=flach\r\n", false, true, false, false},
            {"Datum=0\r\n", false, true, false, false},
            {"Datum=an\r\n", false, true, false, false},
            {"Datum=Aus\r\n", false, false, false, false},
            {"Minimiert=an\r\nLog=an\r\n", false, true, false, false},
            {"Minimiert=An\r\nLog=An\r\n", false, true, true, true},
        };
        for (const auto& c : cases) {
            // Removing the settings file first keeps one case's values from reaching the next.
            QFile::remove(QStringLiteral("Dovrin.ini"));
            Ini(c.ini);
            Start();
            QCOMPARE(S().ansicht_flach->isChecked(), c.flach);
            QCOMPARE(S().ansicht_normal->isChecked(), !c.flach);
            QCOMPARE(MainFlat(), c.flach);
            QCOMPARE(M().adresse->documentMode(), c.flach);  // pages as flat buttons
            QCOMPARE(S().sonstiges_datum->isChecked(), c.date);
            QCOMPARE(M().datumlabel->text().isEmpty(), !c.date);
            QCOMPARE(S().sonstiges_mini->isChecked(), c.mini);
            QCOMPARE(S().sonstiges_log->isChecked(), c.log);
            QCOMPARE(Setting("Datum"), c.date ? QStringLiteral("An") : QStringLiteral("Aus"));
            // The main window is hidden only for a minimised start, unless the fixture's
            // TrayFallback reports true.
            QCOMPARE(Main().isVisible(), !c.mini || Main().TrayFallback());
        }
        QVERIFY(errors_.isEmpty());
    }

    void minimisedStartWithLogLogsAtEveryStart() {
        // Both values are on, so each of the two starts adds one log entry, and neither start
        // rewrites the values.
        Ini("Minimiert=An\r\nLog=An\r\n");
        Start();
        Restart();
        QCOMPARE(LogMessages(), QStringList({QStringLiteral("Minimierung wurde aktiviert"),
                                             QStringLiteral("Minimierung wurde aktiviert")}));
        QCOMPARE(Setting("Minimiert"), QStringLiteral("An"));
        QCOMPARE(Setting("Log"), QStringLiteral("An"));
    }

    // ------------------------------------------------------------ view style

    void viewStyleOfEveryWindow() {
        // Style value at start -> flat buttons of main, add/edit, record
        // deletion, new group, search, rename; pages as flat buttons.
        const struct {
            // Per stored style, whether each window's buttons are flat. A missing key ("0") and an
            // unknown value leave main and add/edit raised but the new-group, search and rename
            // windows flat. "Normal" raises those three as well. The record-deletion buttons are
            // flat in every case.
            QByteArray style;
            bool main, addEdit, delUser, newDb, search, rename;
        } cases[] = {
            {"Flach", true, true, true, true, true, true},
            {"Normal", false, false, true, false, false, false},
            {"0", false, false, true, true, true, true},      // the designed look
            {"flach", false, false, true, true, true, true},  // not "Flach": designed look too
        };
        for (const auto& c : cases) {
            QFile::remove(QStringLiteral("Dovrin.ini"));
            // For the "0" case no line is written, so the key is missing rather than set to "0".
            if (c.style != "0") Ini("Style=" + c.style + "\r\n");
            Start();
            const Windows w = Wins();
            QCOMPARE(MainFlat(), c.main);
            QCOMPARE(M().adresse->documentMode(), c.main);
            QCOMPARE(Flat(w.addEdit->Form().okButton), c.addEdit);
            QCOMPARE(Flat(w.addEdit->Form().cancelButton), c.addEdit);
            QCOMPARE(w.addEdit->Form().adresseeinfugen->documentMode(), c.addEdit);
            QCOMPARE(Flat(w.delUser->Form().deleteButton), c.delUser);
            QCOMPARE(Flat(w.delUser->Form().cancelButton), c.delUser);
            QCOMPARE(Flat(w.newDatabase->Form().okButton), c.newDb);
            QCOMPARE(Flat(w.newDatabase->Form().cancelButton), c.newDb);
            QCOMPARE(Flat(w.search->Form().searchButton), c.search);
            QCOMPARE(Flat(w.search->Form().cancelButton), c.search);
            QCOMPARE(Flat(w.renameTable->Form().okButton), c.rename);
            QCOMPARE(Flat(w.renameTable->Form().cancelButton), c.rename);
        }
    }

    void theRadioButtonsSwitchAtOnceTheRenameWindowAfterARestart() {
        Ini("Style=Flach\r\n");
        Start();
        const Windows w = Wins();
        // The click writes "Style" at once and restyles the open windows, all but the rename
        // window. That window keeps the style it had at start until the next start.
        InSettings([&](Tsettings_form& s) { s.Form().ansicht_normal->click(); });
        QCOMPARE(Setting("Style"), QStringLiteral("Normal"));
        QVERIFY(MainRaised());
        QVERIFY(!M().adresse->documentMode());
        QVERIFY(!Flat(w.addEdit->Form().okButton));
        QVERIFY(!w.addEdit->Form().adresseeinfugen->documentMode());
        QVERIFY(!Flat(w.search->Form().searchButton));
        QVERIFY(!Flat(w.newDatabase->Form().okButton));
        QVERIFY(Flat(w.delUser->Form().deleteButton));     // always flat
        QVERIFY(Flat(w.renameTable->Form().okButton));     // still the style of the start
        Restart();
        QVERIFY(!Flat(Wins().renameTable->Form().okButton));
        // After the restart under "Normal", switching to flat leaves the rename window raised
        // again. It follows only the style it was created with.
        InSettings([&](Tsettings_form& s) { s.Form().ansicht_flach->click(); });
        QCOMPARE(Setting("Style"), QStringLiteral("Flach"));
        QVERIFY(MainFlat());
        QVERIFY(M().adresse->documentMode());
        QVERIFY(Flat(Wins().search->Form().cancelButton));
        QVERIFY(Flat(Wins().addEdit->Form().cancelButton));
        QVERIFY(!Flat(Wins().renameTable->Form().okButton));
    }

    // ------------------------------------------------------------ dialog

    void checkBoxesWriteAtOnceAndCancelKeepsEverything() {
        Start();
        // Each box writes its value on the click. Cancel only closes the dialog and undoes none of
        // the writes, and the date label empties at once.
        InSettings([&](Tsettings_form& s) {
            s.Form().sonstiges_log->click();
            s.Form().sonstiges_mini->click();
            s.Form().sonstiges_datum->click();
            s.Form().cancelbutton->click();
            QVERIFY(!s.isVisible());
        });
        QCOMPARE(Setting("Log"), QStringLiteral("An"));
        QCOMPARE(Setting("Minimiert"), QStringLiteral("An"));
        QCOMPARE(Setting("Datum"), QStringLiteral("Aus"));
        QVERIFY(M().datumlabel->text().isEmpty());
        QVERIFY(Main().isVisible());  // the minimised start applies from the next start
        InSettings([&](Tsettings_form& s) {
            // Trace: the log is still on when the minimised start is turned off, so "deaktiviert"
            // is logged. It is then turned off before the last click, so turning the minimised
            // start on again is not logged. Together with the first round, where the log was
            // switched on before the minimised start, this gives exactly two entries.
            s.Form().sonstiges_datum->click();
            s.Form().sonstiges_mini->click();
            s.Form().sonstiges_log->click();  // switching the log off is not logged
            s.Form().sonstiges_mini->click();
        });
        QCOMPARE(M().datumlabel->text(), QStringLiteral("09.12.2026"));  // the program's clock
        QCOMPARE(Setting("Log"), QStringLiteral("Aus"));
        QCOMPARE(LogMessages(), QStringList({QStringLiteral("Minimierung wurde aktiviert"),
                                             QStringLiteral("Minimierung wurde deaktiviert")}));
        QVERIFY(errors_.isEmpty());
    }

    void theLanguageBoxListsFilesAndWritesEveryChange() {
        // The box lists the .lng files sorted without regard to case. The file starting with a dot
        // and the .txt file are left out.
        for (const char* name : {"English.lng", "deutsch.lng", "Zulu.lng", ".versteckt.lng", "notiz.txt"})
            WriteFile(QString::fromLatin1(name), "");
        Ini("Sprache=Klingonisch.lng\r\n");
        Start();
        QStringList items;
        for (int i = 0; i < S().lang_box->count(); ++i) items << S().lang_box->itemText(i);
        QCOMPARE(items, QStringList({"deutsch.lng", "English.lng", "Zulu.lng"}));
        // A stored name without a matching file is shown as it stands and is not rewritten at
        // start.
        QCOMPARE(S().lang_box->currentText(), QStringLiteral("Klingonisch.lng"));
        QCOMPARE(Setting("Sprache"), QStringLiteral("Klingonisch.lng"));  // loading is no change
        InSettings([&](Tsettings_form& s) {
            QLineEdit* edit = s.Form().lang_box->lineEdit();
            // Every edit of the text writes it as typed. Clearing writes an empty value, and
            // picking item 1 writes its file name.
            edit->clear();
            QCOMPARE(Setting("Sprache"), QString());
            Type(edit, QStringLiteral("E"));
            QCOMPARE(Setting("Sprache"), QStringLiteral("E"));
            Type(edit, QStringLiteral("n"));
            QCOMPARE(Setting("Sprache"), QStringLiteral("En"));
            s.Form().lang_box->setCurrentIndex(1);
            QCOMPARE(Setting("Sprache"), QStringLiteral("English.lng"));
        });
        // The texts were loaded at start, so a changed language shows only after a restart.
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("0"));  // texts change only at the next start
    }

    void aSettingsFileThatCannotBeWrittenStopsTheHandler() {
        Start();
        QFile::remove(QStringLiteral("Dovrin.ini"));
        // A folder in place of the settings file makes writing fail. The handler reports the full
        // path and stops before restyling, while the radio button stays checked.
        QDir().mkdir(QStringLiteral("Dovrin.ini"));
        InSettings([&](Tsettings_form& s) { s.Form().ansicht_flach->click(); });
        QCOMPARE(errors_, QStringList(QStringLiteral("nach %1/Dovrin.ini kann nicht geschrieben werden").arg(QDir::currentPath())));
        QVERIFY(MainRaised());  // the look is unchanged
        QVERIFY(S().ansicht_flach->isChecked());
    }

    void okEndsTheProgramAndStartsANewOne() {
        Start();
        InSettings([&](Tsettings_form& s) {
            QCOMPARE(quits_, 0);
            // OK closes the dialog, quits once and launches the program's own executable. The
            // group is closed by then.
            s.Form().SpeedButton2->click();
            QVERIFY(!s.isVisible());
        });
        QCOMPARE(quits_, 1);
        QCOMPARE(launched_, QStringList(QCoreApplication::applicationFilePath()));
        QVERIFY(!App().book.IsOpen());  // written back before the new copy opens it
    }

    // ------------------------------------------------------------ backup

    void backupIntoANewFolder() {
        Start();
        // Only .dat and .idx files are copied, so Bilder.bdf stays behind. The new "neu" folder is
        // created under the existing "Sicherung".
        AddContact({{"pvornachname", QStringLiteral("Gesichert")}});
        WriteFile(QStringLiteral("Kunden.dat"), "k");
        WriteFile(QStringLiteral("Kunden.idx"), "i");
        WriteFile(QStringLiteral("Bilder.bdf"), "b");
        const QString target = QDir::currentPath() + QStringLiteral("/Sicherung/neu");
        QDir().mkpath(QDir::currentPath() + QStringLiteral("/Sicherung"));
        answer_ = [&](QDialog& d) {
            if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                // CHECK runs while the chooser is open, which shows the group is closed during the
                // selection and reopened afterwards.
                CHECK(!App().book.IsOpen());  // the group is closed meanwhile
                chooser->selectFile(target);
                chooser->accept();
                return true;
            }
            return false;
        };
        InSettings([&](Tsettings_form& s) {
            s.Form().SpeedButton3->click();
            QVERIFY(!s.isVisible());
        });
        QCOMPARE(results_, QStringList(QStringLiteral("Backup erfolgreich durchgeführt!")));
        QStringList copied = QDir(target).entryList(QDir::Files, QDir::Name);
        QCOMPARE(copied, QStringList({"Default.dat", "Default.idx", "Kunden.dat", "Kunden.idx"}));
        // The copy of Default.dat must equal the working file, so the added record has reached
        // disk before the copy.
        QCOMPARE(ReadAll(target + QStringLiteral("/Default.dat")), ReadAll(QStringLiteral("Default.dat")));
        QVERIFY(App().book.IsOpen());
        QCOMPARE(Current("pvornachname"), QStringLiteral("Gesichert"));
        QVERIFY(errors_.isEmpty());
    }

    void backupOverwriteDeclinedOrAcceptedAndCancel() {
        Start();
        const QString target = QDir::currentPath() + QStringLiteral("/Sicherung");
        QDir().mkpath(target);
        WriteFile(target + QStringLiteral("/Default.dat"), "alt");
        const struct {
            QMessageBox::StandardButton answer;
            QString result;
            QByteArray content;
        } cases[] = {
            {QMessageBox::No, QStringLiteral("Backup konnte nicht durchgeführt werden."), "alt"},
            {QMessageBox::Cancel, QStringLiteral("Backup konnte nicht durchgeführt werden."), "alt"},
            {QMessageBox::Yes, QStringLiteral("Backup erfolgreich durchgeführt!"), ReadAll(QStringLiteral("Default.dat"))},
        };
        for (const auto& c : cases) {
            // results_ is cleared on each pass, so every case sees only its own message.
            results_.clear();
            QStringList questions;
            answer_ = [&](QDialog& d) {
                if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                    chooser->selectFile(target);
                    chooser->accept();
                    return true;
                }
                if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                    questions << box->text();
                    // No and Cancel both end in the failure message and leave the old content; Yes
                    // replaces it. The question text names the file.
                    box->button(c.answer)->click();
                    return true;
                }
                return false;
            };
            InSettings([&](Tsettings_form& s) { s.Form().SpeedButton3->click(); });
            QCOMPARE(results_, QStringList(c.result));
            QVERIFY(!questions.isEmpty());
            QVERIFY(questions.first().contains(QStringLiteral("Default.dat")));
            QCOMPARE(ReadAll(target + QStringLiteral("/Default.dat")), c.content);
            QVERIFY(App().book.IsOpen());
        }
        // Cancelling the chooser copies nothing and says nothing.
        results_.clear();
        // The target is removed so the cancel case can show that no folder is created.
        QDir(target).removeRecursively();
        answer_ = [&](QDialog& d) {
            if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                chooser->reject();
                return true;
            }
            return false;
        };
        InSettings([&](Tsettings_form& s) {
            s.Form().SpeedButton3->click();
            QVERIFY(!s.isVisible());
        });
        // A cancelled chooser gives no result message, creates no folder and still reopens the
        // group.
        QVERIFY(results_.isEmpty());
        QVERIFY(!QFile::exists(target));
        QVERIFY(App().book.IsOpen());
        QVERIFY(errors_.isEmpty());
    }

    void startedFromAnotherFolder() {
        // The settings and language files lie next to the program; the groups
        // and the log in the working directory.
        const QString program = QDir::currentPath() + QStringLiteral("/programm");
        QDir().mkpath(program);
        // The program folder holds the settings file and the English texts, while the working
        // directory holds the groups.
        QVERIFY(QFile::copy(QStringLiteral(MARBELT_LANG_DIR "/English.lng"), program + QStringLiteral("/English.lng")));
        WriteFile(program + QStringLiteral("/Dovrin.ini"), "[Dovrin]\r\nSprache=English.lng\r\nLog=An\r\n");
        WriteFile(QStringLiteral("Eigene.lng"), "");
        // The first argument is the optional set-up callback, which is used in
        // theWindowsReadTheirKeysAtStart. The second is the folder the program is started from.
        Start(nullptr, program);
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("&Search"));
        QStringList items;
        for (int i = 0; i < S().lang_box->count(); ++i) items << S().lang_box->itemText(i);
        // The box lists Eigene.lng, written relative to the working directory, together with the
        // English.lng beside the program.
        QCOMPARE(items, QStringList({"Eigene.lng", "English.lng"}));
        QVERIFY(!QFile::exists(QStringLiteral("Dovrin.ini")));
        // The default "Datum=An" goes into the settings file beside the program; none appears in
        // the working directory.
        QVERIFY(ReadAll(program + QStringLiteral("/Dovrin.ini")).contains("Datum=An"));
        // The backup takes the groups from the working directory.
        const QString target = QDir::currentPath() + QStringLiteral("/Sicherung");
        answer_ = [&](QDialog& d) {
            if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                chooser->selectFile(target);
                chooser->accept();
                return true;
            }
            return false;
        };
        InSettings([&](Tsettings_form& s) { s.Form().SpeedButton3->click(); });
        // The result speaks the language the settings beside the program name.
        QCOMPARE(results_, QStringList(QStringLiteral("Backup completed successfully!")));
        // Only the default group's files are copied, from the working directory.
        QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name), QStringList({"Default.dat", "Default.idx"}));
        InSettings([&](Tsettings_form& s) { s.Form().sonstiges_mini->click(); });
        QCOMPARE(LogMessages(), QStringList(QStringLiteral("Minimierung wurde aktiviert")));
    }

    // ------------------------------------------------------------ data folder

private:
    // Answers the data folder's chooser with `target` and the question
    // whether to move with the button `choice`; overwrite questions get
    // `overwrite`. Returns the texts of the questions asked.
    void AnswerDataFolder(const QString& target, const QString& choice, QStringList& questions,
                          QMessageBox::StandardButton overwrite = QMessageBox::Yes) {
        // target, choice and overwrite are copied into the lambda because answer_ is used after
        // this call returns. questions is reached by reference, so the caller's list fills. A box
        // with exactly four buttons counts as the overwrite question and gets `overwrite`. Any
        // other box gets the button whose text equals `choice`, and Cancel when no button matches.
        answer_ = [&, target, choice, overwrite](QDialog& d) {
            if (auto* chooser = dynamic_cast<FolderChooser*>(&d)) {
                // Makes sure the chooser answered is the settings dialog's data-folder chooser,
                // not some other FolderChooser.
                CHECK(chooser == &Settings().DataDir());
                chooser->selectFile(target);
                chooser->accept();
                return true;
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                questions << box->text();
                if (QAbstractButton* b = box->button(overwrite); b && box->buttons().size() == 4) {
                    b->click();
                    return true;
                }
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == choice) {
                        b->click();
                        return true;
                    }
                box->button(QMessageBox::Cancel)->click();
                return true;
            }
            return false;
        };
    }

private slots:
    void dataFolderMoveTakesTheGroupsAndTheLogAlong() {
        // The log is on so that marbelt.log exists and can be seen to move with the groups.
        Ini("Log=An\r\n");
        Start();
        AddContact({{"pvornachname", QStringLiteral("Umzug")}});
        Main().WriteLog(QStringLiteral("vorher"));
        WriteFile(QStringLiteral("Kunden.dat"), "k");
        WriteFile(QStringLiteral("Kunden.idx"), "i");
        WriteFile(QStringLiteral("Notizen.txt"), "n");
        const QString home = QDir::currentPath();
        const QString target = home + QStringLiteral("/Neu/Daten");
        QStringList questions;
        AnswerDataFolder(target, QStringLiteral("&Verschieben"), questions);
        InSettings([&](Tsettings_form& s) {
            QCOMPARE(s.Form().datenordner->text(), home);
            QCOMPARE(s.Form().datenordner_box->title(), QStringLiteral("[ Datenordner ]"));
            QCOMPARE(s.DataDir().windowTitle(), QStringLiteral("Datenordner wählen"));
            s.Form().datenordner_wahl->click();
            QVERIFY(!s.isVisible());
        });
        QCOMPARE(questions.size(), 1);
        // The single question names both the old and the new folder. "Neu/Daten" did not exist and
        // is created two levels deep.
        QVERIFY(questions[0].contains(home) && questions[0].contains(target));
        // Moved whole: the record, the log; the rest stays, as does the
        // settings file beside the program.
        QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name),
                 QStringList({"Default.dat", "Default.idx", "Kunden.dat", "Kunden.idx", "marbelt.log"}));
        QVERIFY(ReadAll(target + QStringLiteral("/Default.dat")).contains("Umzug"));
        QVERIFY(ReadAll(target + QStringLiteral("/marbelt.log")).contains("vorher"));
        QCOMPARE(QDir(home).entryList(QDir::Files, QDir::Name), QStringList({"Dovrin.ini", "Notizen.txt"}));
        // The setting names the new folder, and the program starts anew.
        QCOMPARE(Setting("Datenordner"), target);
        QCOMPARE(App().paths.dataFolder, target.toStdString());
        QCOMPARE(quits_, 1);
        QCOMPARE(launched_, QStringList(QCoreApplication::applicationFilePath()));
        // No data folder was named on the command line, so the restart takes no arguments.
        QVERIFY(App().RestartArguments().isEmpty());
        QVERIFY(!App().book.IsOpen());
        QVERIFY(results_.isEmpty());
        QVERIFY(errors_.isEmpty());
    }

    void dataFolderSwitchOnlyAndCancel() {
        Start();
        const QString home = QDir::currentPath();
        const QString target = home + QStringLiteral("/Stick");
        QStringList questions;
        // Cancelled at the question: nothing changes.
        AnswerDataFolder(target, QStringLiteral("Abbrechen"), questions);
        InSettings([&](Tsettings_form& s) { s.Form().datenordner_wahl->click(); });
        // Still "0", as read for a missing key, so nothing was written, and the program does not
        // quit.
        QCOMPARE(Setting("Datenordner"), QStringLiteral("0"));
        QCOMPARE(quits_, 0);
        QVERIFY(QFile::exists(QStringLiteral("Default.dat")));
        QVERIFY(App().book.IsOpen());
        // The same folder again: nothing is asked.
        questions.clear();
        AnswerDataFolder(home, QStringLiteral("&Verschieben"), questions);
        InSettings([&](Tsettings_form& s) { s.Form().datenordner_wahl->click(); });
        // Choosing the current folder again asks nothing and does not restart.
        QVERIFY(questions.isEmpty());
        QCOMPARE(quits_, 0);
        // Only switching: the groups stay; a data folder named on the
        // command line is named again at the restart.
        App().paths.dataNamed = true;
        AnswerDataFolder(target, QStringLiteral("Nur &wechseln"), questions);
        InSettings([&](Tsettings_form& s) { s.Form().datenordner_wahl->click(); });
        QCOMPARE(Setting("Datenordner"), target);
        QVERIFY(QFile::exists(QStringLiteral("Default.dat")));
        QVERIFY(QDir(target).isEmpty());
        QCOMPARE(quits_, 1);
        QCOMPARE(App().RestartArguments(), QStringList({QStringLiteral("--data"), target}));
        QVERIFY(errors_.isEmpty());
    }

    void dataFolderMoveDeclinedLeavesAllAndOpensTheGroupAgain() {
        // English texts, so the button labels and the result message are the English ones.
        InstallLanguageBeforeStart(QStringLiteral("English.lng"));
        Start();
        AddContact({{"pvornachname", QStringLiteral("Bleibt")}});
        const QString home = QDir::currentPath();
        const QString target = home + QStringLiteral("/Anders");
        QDir().mkpath(target);
        WriteFile(target + QStringLiteral("/Default.dat"), "fremd");
        QStringList questions;
        // The overwrite question is answered No. The move question's "&Move" is not reached,
        // because that box has four buttons.
        AnswerDataFolder(target, QStringLiteral("&Move"), questions, QMessageBox::No);
        InSettings([&](Tsettings_form& s) {
            QCOMPARE(s.Form().datenordner_wahl->text(), QStringLiteral("Cha&nge…"));
            s.Form().datenordner_wahl->click();
        });
        QCOMPARE(questions.size(), 2);
        QVERIFY(questions[1].contains(QStringLiteral("\"Default.dat\"")));
        // Two questions: the move question, then the overwrite question naming the file in quotes.
        // After No the result names the old folder.
        QCOMPARE(results_, QStringList(QStringLiteral("Move cancelled. The groups stay in \"%1\".").arg(home)));
        QCOMPARE(ReadAll(target + QStringLiteral("/Default.dat")), QByteArray("fremd"));
        // The move is all or nothing: the target keeps only its foreign file, and Default.idx
        // stays in the working directory.
        QCOMPARE(QDir(target).entryList(QDir::Files), QStringList(QStringLiteral("Default.dat")));
        QVERIFY(QFile::exists(QStringLiteral("Default.idx")));
        QCOMPARE(Setting("Datenordner"), QStringLiteral("0"));
        QCOMPARE(quits_, 0);
        QVERIFY(App().book.IsOpen());
        QCOMPARE(Current("pvornachname"), QStringLiteral("Bleibt"));
        QVERIFY(errors_.isEmpty());
    }

    // ------------------------------------------------------------ language files

    void withoutALanguageFileEveryTextIsZero() {
        Start();
        // Without a language file every language text reads "0". That includes window titles,
        // tooltips, tab texts and both gender items.
        const Windows w = Wins();
        QCOMPARE(Settings().windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.addEdit->windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.search->windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.password->windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.changePassword->windowTitle(), QStringLiteral("0"));
        QCOMPARE(w.insertPassword->windowTitle(), QStringLiteral("0"));
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("0"));
        QCOMPARE(M().adresse->tabText(1), QStringLiteral("0"));
        QCOMPARE(M().db10->toolTip(), QStringLiteral("0"));
        QCOMPARE(w.addEdit->Form().geschlecht->count(), 2);
        QCOMPARE(w.addEdit->Form().geschlecht->itemText(0), QStringLiteral("0"));
        QCOMPARE(w.addEdit->Form().geschlecht->itemText(1), QStringLiteral("0"));
        QCOMPARE(w.renameTable->EmptyNameText(), QStringLiteral("0"));
        // Texts that never come from the language file.
        QCOMPARE(S().SpeedButton2->text(), QStringLiteral("&OK"));
        QCOMPARE(S().SpeedButton3->text(), QStringLiteral("&Backup"));
        QCOMPARE(S().sonstiges_log->toolTip(), QStringLiteral("Logdatei erzeugen [AN/AUS]"));
        QCOMPARE(Main().windowTitle(), QStringLiteral("Pellar Professional"));
        // A file with the keys in another section gives "0" as well.
        WriteFile(QStringLiteral("Deutsch.lng"), "[Andere]\r\nbut_such=&Suchen\r\n");
        Ini("Sprache=Deutsch.lng\r\n");
        Restart();
        QCOMPARE(Wins().search->Form().searchButton->text(), QStringLiteral("0"));
    }

    void theShippedFilesGiveGermanOrEnglishTexts() {
        // The language file is put in place before the start, because texts are read only while
        // the windows are built.
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        const Windows w = Wins();
        QCOMPARE(M().adresse->tabText(1), QStringLiteral("Geschäftlich"));
        QCOMPARE(M().Personlich_l3->text(), QStringLiteral("Geburtsdatum:"));
        QCOMPARE(M().SpeedButton3->toolTip(), QStringLiteral("Nächster Datensatz"));
        QCOMPARE(M().db21->toolTip(), QStringLiteral("Doppelklicken um E-Mail aufzurufen"));
        QCOMPARE(w.addEdit->windowTitle(), QStringLiteral("Datensatz hinzufügen / bearbeiten"));
        QCOMPARE(w.addEdit->Form().geschlecht->itemText(0), QStringLiteral("Männlich"));
        QCOMPARE(Settings().windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(w.changePassword->Form().loeschen->text(), QStringLiteral("Passwort löschen"));
        QCOMPARE(w.renameTable->windowTitle(), QStringLiteral("Gruppenname ändern"));
        QCOMPARE(w.delUser->Form().deleteButton->text(), QStringLiteral("&Löschen"));

        // The switch needs a restart, as the language box test shows.
        InstallLanguage(QStringLiteral("English.lng"));
        Restart();
        QCOMPARE(M().adresse->tabText(1), QStringLiteral("Business"));
        QCOMPARE(M().SpeedButton11->text(), QStringLiteral("&Search"));
        QCOMPARE(Wins().addEdit->Form().geschlecht->itemText(0), QStringLiteral("Male"));
        QCOMPARE(Wins().insertPassword->windowTitle(), QStringLiteral("Password"));
        QCOMPARE(S().sonstiges_mini->text(), QStringLiteral("Start minimised on/off"));
        // The program's own message texts come from the file as well.
        messages_.clear();
        answer_ = [&](QDialog& d) {
            if (auto* n = dynamic_cast<Tnew_database_form*>(&d)) {
                n->Form().Edit1->setText(QStringLiteral(".versteckt"));
                n->Form().okButton->click();
                // reject closes the dialog whatever the OK click did, so SpeedButton12Click can
                // return.
                n->reject();
                return true;
            }
            return false;
        };
        Main().SpeedButton12Click();
        // The group name starting with a dot is refused with the English message from the file.
        QCOMPARE(messages_, QStringList(QStringLiteral("A group name must not begin with a dot.")));
    }

    void ourOwnMessagesFallBackToGerman() {
        Start();
        answer_ = [&](QDialog& d) {
            if (auto* n = dynamic_cast<Tnew_database_form*>(&d)) {
                n->Form().Edit1->setText(QStringLiteral("a/b"));
                n->Form().okButton->click();
                n->reject();
                return true;
            }
            return false;
        };
        // No language file is loaded, so the built-in German message appears.
        Main().SpeedButton12Click();
        QCOMPARE(messages_, QStringList(QStringLiteral("Der Gruppenname darf kein \"/\" enthalten.")));
    }

    void theWindowsReadTheirKeysAtStart() {
        QStringList seen;
        // The callback runs before the windows are built, so the observer sees every key they
        // read. FromAnsi turns the raw key bytes into a QString.
        Start([&](AppContext& app) { app.language.observer = [&](const std::string& key) { seen << FromAnsi(key); }; });
        const QStringList expected = StartUpKeys();
        // Sets ignore how often and in what order a window reads a key, as the StartUpKeys comment
        // allows.
        const QSet<QString> read(seen.begin(), seen.end());
        const QSet<QString> wanted(expected.begin(), expected.end());
        // Named, so that a failure says which keys are missing or unexpected.
        QStringList missing = (wanted - read).values(), unexpected = (read - wanted).values();
        missing.sort();
        unexpected.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not read: ") + missing.join(QStringLiteral(", "))));
        QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("read, not expected: ") + unexpected.join(QStringLiteral(", "))));
    }

    void theShippedFilesHoldEveryKeyInWindows1252() {
        QStringList keys = StartUpKeys();
        keys << kOccasionalKeys << kOwnKeys;
        keys.removeDuplicates();
        for (const char* name : {"Deutsch.lng", "English.lng"}) {
            const std::string path = std::string(MARBELT_LANG_DIR "/") + name;
            const address::ProfileFile file(path);
            for (const QString& key : keys) {
                // "\x01" is a sentinel that tells a missing key apart from one present with an
                // empty value; either one fails.
                const std::string value = file.Read("Pellar_Beschriftung", ToAnsi(key), "\x01");
                QVERIFY2(value != "\x01" && !value.empty(), qPrintable(QString::fromLatin1(name) + ": " + key));
            }
            const QByteArray bytes = ReadAll(QString::fromStdString(path));
            // The key is stored with "ä" as a single byte, and the file has CRLF line ends.
            QVERIFY(bytes.contains("tab_gesch\xE4="));  // "ä" as one Windows-1252 byte
            QVERIFY(!bytes.contains("\xC3"));            // no UTF-8
            QVERIFY(bytes.contains("\r\n"));
        }
        // German restores the built-in texts.
        const address::ProfileFile german(MARBELT_LANG_DIR "/Deutsch.lng");
        const struct {
            const char* key;
            const char* text;
        } builtIn[] = {{"hin_letzdasa", "Letzer Datensatz"},
                       {"rename_table_text", "Bitte gehen Sie einen neuen Namen ein:"},
                       {"pas_ed_uebernehm", "&\xDC" "bernehmen"},
                       {"add_komment", "Kommentare (1000 Zeichen):"},
                       {"men_datensg", "Datens\xE4tze Gesamt"}};
        // The expected texts are single-byte strings, as the file stores them. Two of them are
        // compared with their spelling as it stands.
        for (const auto& b : builtIn) QCOMPARE(german.Read("Pellar_Beschriftung", b.key, "0"), std::string(b.text));
    }

    void thePasswordButtonFollowsThePasswordFile() {
        InstallLanguageBeforeStart(QStringLiteral("Deutsch.lng"));
        Start();
        // With no password file, the button offers setting one up.
        InSettings([&](Tsettings_form& s) { QCOMPARE(s.Form().SpeedButton1->text(), QStringLiteral("&Einrichten")); });
        // A password file plus "PW=Ein" switches the button to change or delete; start value 1
        // makes the file's content fixed.
        address::WritePasswordLine(TEncryption::Encipher("abc", address::kPasswordKey, 1));
        App().settings.Write("PW", "Ein");
        InSettings([&](Tsettings_form& s) { QCOMPARE(s.Form().SpeedButton1->text(), QStringLiteral("&Ändern / Löschen")); });
        QFile::remove(QStringLiteral("Deutsch.lng"));  // read anew at each showing
        // With the language file gone, the next showing reads "0", so the text is looked up each
        // time the dialog is shown.
        InSettings([&](Tsettings_form& s) { QCOMPARE(s.Form().SpeedButton1->text(), QStringLiteral("0")); });
    }

};

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared. The moc include is needed because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(SettingsTest)
#include "settings_test.moc"
