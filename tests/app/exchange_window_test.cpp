// Import and export in the main window, driven as a person would: the menu
// beside the settings button, the file chooser, the CSV preview, the
// result window and the log; a cancelled import leaves the group as it was.
#include <QFileDialog>
#include <QMenu>

#include "AppWindowFixture.h"
#include "Group26.h"
#include "VCardReader.h"

// Each test slot drives the fixture's main window and answers the modal dialogs it opens through
// answer_, a callable that gets the dialog and returns true when it handled it. boxes_ gathers the
// texts of the message boxes answered here, and results_, errors_ and LogMessages() are compared
// against what the window reported.
class ExchangeWindowTest : public AppWindowFixture {
    Q_OBJECT

    // Answers file choosers with `path` (and the name filter `filter`), and
    // the CSV preview and export question by the button named `click`.
    void Answer(const QString& path, const QString& filter = QString(), const QString& click = QString()) {
        // The lambda captures path, filter and click by value, so it stays valid after Answer
        // returns. It replaces any earlier answer_, so each Answer call prepares only the import
        // or export that follows it.
        answer_ = [=, this](QDialog& d) {
            if (auto* chooser = qobject_cast<QFileDialog*>(&d)) {
                if (!filter.isEmpty()) chooser->selectNameFilter(filter);
                // The name is made absolute against the current directory, so a bare name such as
                // "kontakte.vcf" selects the file that WriteFile wrote or ReadAll reads by the
                // same relative name.
                chooser->selectFile(QDir::current().absoluteFilePath(path));
                // With a direct connection the accept slot runs at once, inside this handler, so
                // the chooser closes as if its OK button had been pressed.
                QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
                return true;
            }
            // A message box is only handled when a button text was given. Its text is recorded
            // before the click, and buttons are matched by their exact text. If no button matches,
            // nothing is clicked but true is still returned.
            if (auto* box = qobject_cast<QMessageBox*>(&d); box && !click.isEmpty()) {
                boxes_ << box->text();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == click) b->click();
                return true;
            }
            // Any other dialog is left to whatever handles unanswered dialogs.
            return false;
        };
    }
    // Counts the rows of the group that is open in the application's book.
    int Records() { return App().book.RecordCount(); }
    QString Field(const char* name) { return Current(name); }

private slots:
    // QtTest runs init before each test slot and cleanup after it, so each test starts in its own
    // folder.
    void init() { SetUpFolder(); }
    void cleanup() { TearDown(); }

    // The menu starts out with the German texts. After English.lng is installed and read, the same
    // QMenu, held in menu, shows the English text, so reading a language renames the actions in
    // place.
    void theMenuBesideTheSettingsButton() {
        Start();
        QMenu* menu = M().PopupButton1->menu();
        QVERIFY(menu);
        QStringList texts;
        for (QAction* a : menu->actions()) texts << a->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("Importieren…"), QStringLiteral("Exportieren…")}));
        InstallLanguage(QStringLiteral("English.lng"));
        Main().ReadLanguage();
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Import…"));
    }

    void importingCardsIntoTheOpenGroup() {
        // Logging is switched on in the ini so that the import writes the log line checked at the
        // end.
        Ini("Log=An\r\n");
        Start();
        // The 2.1 card carries a PHOTO that has no field in the group. The 3.0 card's last name
        // holds a letter the record cannot store. The result text traces both cases: card 2 is
        // named as changed with "pnachname: ?", and card 1 is named for PHOTO.
        WriteFile(QStringLiteral("kontakte.vcf"),
                  "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8:M\xC3\xBCller;J\xC3\xBCrgen\r\n"
                  "PHOTO;ENCODING=BASE64;TYPE=JPEG:/9j/4AAQ\r\n\r\nEND:VCARD\r\n"
                  "BEGIN:VCARD\r\nVERSION:3.0\r\nN:\xC5\x81uk;Ada;;;\r\nEND:VCARD\r\n");
        Answer(QStringLiteral("kontakte.vcf"));
        Main().ImportClick();
        QCOMPARE(Records(), 2);
        QCOMPARE(M().gesamt->text(), QStringLiteral("2"));
        // Moves to the first record so that Field reads the first card's last name.
        App().book.First();
        QCOMPARE(Field("pnachname"), QStringLiteral("Müller"));
        QCOMPARE(results_, QStringList(QStringLiteral(
                               "2 Adressen importiert.\n"
                               "1 geändert (\"?\" für Zeichen, die nicht gespeichert werden können; Feld: Länge für "
                               "gekürzte Texte):\n  2. Ada Łuk: pnachname: ?\n"
                               "1 mit Angaben ohne Feld (nicht übernommen):\n  1. Jürgen Müller: PHOTO")));
        QCOMPARE(LogMessages().last(), QStringLiteral("2 Adressen in \"Default\" importiert"));
    }

    // Opening a CSV file shows a preview box before anything is stored. Pressing "Abbrechen"
    // leaves the group empty and shows no result window. Pressing "Importieren" then stores the
    // one data row, with "First Name" going to pvornachname.
    void aCsvFileShowsItsColumnsBeforeAnythingIsStored() {
        Start();
        WriteFile(QStringLiteral("liste.csv"), "First Name,Last Name,Job Title\r\nJane,Doe,Boss\r\n");
        Answer(QStringLiteral("liste.csv"), QString(), QStringLiteral("Abbrechen"));
        Main().ImportClick();
        QCOMPARE(Records(), 0);
        // The count in the preview is of data rows, so the header line is not counted: one
        // address.
        QCOMPARE(boxes_, QStringList(QStringLiteral("1 Adressen; die Spalten gehen in diese Felder:")));
        QVERIFY(results_.isEmpty());
        Answer(QStringLiteral("liste.csv"), QString(), QStringLiteral("Importieren"));
        Main().ImportClick();
        QCOMPARE(Records(), 1);
        QCOMPARE(Field("pvornachname"), QStringLiteral("Jane"));
    }

    // The cancel check stops the five-card import after three cards. The group still holds only
    // the record it had before, not four, and the result window says so.
    void aCancelledImportLeavesTheGroupAsItWas() {
        Start();
        AddContact({{"pnachname", QStringLiteral("Vorher")}});
        QByteArray cards;
        for (int i = 0; i < 5; ++i) cards += "BEGIN:VCARD\nVERSION:3.0\nN:Neu;;;;\nEND:VCARD\n";
        WriteFile(QStringLiteral("viele.vcf"), cards);
        Main().cancelImport = [](size_t done) { return done >= 3; };
        Answer(QStringLiteral("viele.vcf"));
        Main().ImportClick();
        QCOMPARE(Records(), 1);
        QCOMPARE(results_, QStringList(QStringLiteral("Der Import wurde abgebrochen; die Gruppe ist unverändert.")));
    }

    // Answering "alle" with the vCard 4.0 filter produces "alle.vcf", so the chosen filter
    // supplies the extension. "Die Gruppe" answers the question of whether to export the whole
    // group or only the current record.
    void exportingTheGroupOrTheCurrentRecord() {
        Ini("Log=An\r\n");
        Start();
        for (const char* name : {"Erste", "Zweite"})
            AddContact({{"pnachname", QString::fromLatin1(name)}, {"kommentar", QStringLiteral("Grüße, viele")}});
        Answer(QStringLiteral("alle"), QStringLiteral("vCard 4.0 (*.vcf)"), QStringLiteral("Die Gruppe"));
        Main().ExportClick();
        const QByteArray all = ReadAll(QStringLiteral("alle.vcf"));
        QVERIFY(all.contains("VERSION:4.0\r\n"));
        // The comma inside the note is written escaped with a backslash, as vCard text requires.
        QVERIFY(all.contains("NOTE:Grüße\\, viele\r\n"));
        // Reading the file back gives the two records in the group's order, so contacts[1] is the
        // second one added.
        const auto contacts = address::ReadVCards(all.toStdString());
        QCOMPARE(contacts.size(), size_t(2));
        QCOMPARE(QString::fromStdString(contacts[1]["pnachname"]), QStringLiteral("Zweite"));
        QCOMPARE(LogMessages().last(), QStringLiteral("2 Adressen aus \"Default\" exportiert"));

        App().book.First();
        // First makes "Erste" the current record, and the button "Die aktuelle Adresse" limits the
        // CSV export to that record.
        Answer(QStringLiteral("eine.csv"), QStringLiteral("CSV (*.csv)"), QStringLiteral("Die aktuelle Adresse"));
        Main().ExportClick();
        const QList<QByteArray> lines = ReadAll(QStringLiteral("eine.csv")).split('\n');
        QCOMPARE(lines.size(), 3);  // header, one record, the empty rest after the last CRLF
        QVERIFY(lines[0].startsWith("pvornachname,pnachname,"));
        // The row starts with a comma because pvornachname, the first column, is empty.
        QVERIFY(lines[1].startsWith(",Erste,"));
        // The current record is still the first after exporting, so the export leaves the cursor
        // where it was.
        QCOMPARE(App().book.RecNo(), 1);
    }

    // A group the update tool converted from 2.6 (pnachname at position 30)
    // in the windows: shown, changed, searched, imported into and exported
    // by the fields' names, as a group made by 3.0.
    void aGroupConvertedFrom26InTheWindows() {
        Ini("Log=An\r\n");
        // The 2.6 record has no last name. Its single-byte port value must show as "Köln" once the
        // group is converted and opened.
        app_test::CreateGroup26("Kunden", {{{"pvornachname", "Anna"}, {"port", "K\xF6ln"}, {"gtelefon", "030 1"}}});
        app_test::ConvertGroup("Kunden");
        Start();
        // Selecting the combo entry by the group's name switches the window to "Kunden".
        Main().opendbChange(M().opendb->findText(QStringLiteral("Kunden")));
        QCOMPARE(Main().GroupName(), QStringLiteral("Kunden"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Anna"));
        QCOMPARE(M().port->text(), QStringLiteral("Köln"));
        QCOMPARE(M().gtelefon->text(), QStringLiteral("030 1"));
        QVERIFY(M().pnachname->text().isEmpty());

        // The last name typed in the add/edit window lands in pnachname.
        answer_ = [&](QDialog& d) {
            // Returns false for any dialog other than the add/edit window, so other dialogs are
            // not answered here.
            auto* edit = dynamic_cast<Tadd_edit_form*>(&d);
            if (!edit) return false;
            edit->Form().pnachname->setFocus();
            Type(edit->Form().pnachname, QStringLiteral("Adler"));
            edit->Form().okButton->click();
            return true;
        };
        // Edits the current record, Anna. Afterwards port is still "Köln", so the edit changed
        // only the typed field.
        Main().SpeedButton6Click();
        QCOMPARE(Current("pnachname"), QStringLiteral("Adler"));
        QCOMPARE(Current("port"), QStringLiteral("Köln"));

        // After the import, the window shows the imported record, whose "TEL;TYPE=cell" number
        // went to pmobiltelefon.
        WriteFile(QStringLiteral("neu.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Clausen;Cem;;;\r\nTEL;TYPE=cell:0170 3\r\n"
                                             "END:VCARD\r\n");
        Answer(QStringLiteral("neu.vcf"));
        Main().ImportClick();
        QCOMPARE(errors_, QStringList());
        QCOMPARE(M().gesamt->text(), QStringLiteral("2"));
        QCOMPARE(results_.value(0), QStringLiteral("1 Adressen importiert."));
        QCOMPARE(M().pnachname->text(), QStringLiteral("Clausen"));
        QCOMPARE(M().pmobiltelefon->text(), QStringLiteral("0170 3"));

        answer_ = [&](QDialog& d) {
            // The lowercase "adl" finds "Adler", record 1, so the search here ignores letter case.
            auto* search = dynamic_cast<Tsearch_form*>(&d);
            if (!search) return false;
            search->Form().suchen->setText(QStringLiteral("adl"));
            search->Form().searchButton->click();
            return true;
        };
        Main().SpeedButton11Click();
        QCOMPARE(M().aktuell->text(), QStringLiteral("1"));
        QCOMPARE(M().pvornachname->text(), QStringLiteral("Anna"));

        // In the export, contacts[0] carries both the typed last name and the converted port. The
        // converted group is therefore written by field name, like any other group.
        Answer(QStringLiteral("kunden"), QStringLiteral("vCard 3.0 (*.vcf)"), QStringLiteral("Die Gruppe"));
        Main().ExportClick();
        QCOMPARE(errors_, QStringList());
        const QByteArray cards = ReadAll(QStringLiteral("kunden.vcf"));
        const auto contacts = address::ReadVCards(cards.toStdString());
        QCOMPARE(contacts.size(), size_t(2));
        QCOMPARE(QString::fromStdString(contacts[0]["pnachname"]), QStringLiteral("Adler"));
        QCOMPARE(QString::fromStdString(contacts[0]["port"]), QStringLiteral("Köln"));
        QCOMPARE(QString::fromStdString(contacts[1]["pmobiltelefon"]), QStringLiteral("0170 3"));
        // One log line per action, in the order the test performed them.
        QCOMPARE(LogMessages(), (QStringList{QStringLiteral("Gruppe \"Kunden\" ge\xF6" "ffnet"),
                                             QStringLiteral("Datensatz \"Anna\" in \"Kunden\" hinzugef\xFCgt / bearbeitet"),
                                                    QStringLiteral("1 Adressen in \"Kunden\" importiert"),
                                                    QStringLiteral("Datenbank nach \"adl\" durchsucht"),
                                                    QStringLiteral("2 Adressen aus \"Kunden\" exportiert")}));
    }
};

QTEST_MAIN(ExchangeWindowTest)
#include "exchange_window_test.moc"
