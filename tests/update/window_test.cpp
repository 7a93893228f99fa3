// The update window: what it shows after its creation converted the folder
// (caption, status text and colour, the tables converted, button), the
// errors it shows in the standard error box and the state it stops at
// (never the running one), and its closing, which moves the backup tables
// and, when the backup folder cannot be made, shows the error and stays
// open once.
#include <QLayout>
#include <QPushButton>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "Table26.h"
#include "UpdateFolder.h"
#include "core/GroupScan.h"
#include "store/StoreTable.h"
#include "ui/ErrorGuard.h"
#include "ui_main.h"
#include "windows/main.h"

namespace fs = std::filesystem;
using namespace update_test;

class WindowTest : public QObject {
    Q_OBJECT

private:
    QStringList errors_;
    std::unique_ptr<WorkingFolder> folder_;

    std::unique_ptr<Tmain_form> Start() {
        auto window = std::make_unique<Tmain_form>([](const std::string& name) {
            qWarning("asked about %s", name.c_str());
            return address::OverwriteAnswer::Cancel;
        });
        window->show();
        return window;
    }
    static QColor LabelColour(Tmain_form& window) {
        return window.Form().Label1->palette().color(QPalette::WindowText);
    }
    static void ExpectState(Tmain_form& window, const QString& label, const QColor& colour, const QString& button,
                            bool enabled) {
        QCOMPARE(window.Form().Label1->text(), label);
        QCOMPARE(LabelColour(window), colour);
        QCOMPARE(window.Form().beendenbutton->text(), button);
        QCOMPARE(window.Form().beendenbutton->isEnabled(), enabled);
    }
    static QString Tables(Tmain_form& window) {
        return window.Form().tablesLabel->isVisibleTo(&window) ? window.Form().tablesLabel->text() : QString();
    }
    const QColor red{200, 0, 0};
    const QColor green{0, 128, 0};
    // The window's own text colour: a sentence that is neither success nor
    // failure.
    QColor Plain(Tmain_form& window) { return window.Form().Label1->palette().color(QPalette::Text); }

private slots:
    void init() {
        folder_ = std::make_unique<WorkingFolder>();
        errors_.clear();
        SetErrorBoxHook([this](const QString& message) { errors_ << message; });
    }
    void cleanup() {
        SetErrorBoxHook(nullptr);
        folder_.reset();
    }

    void aCompleteRunEndsGreenWithTheEndButton() {
        CreateGroup26("Kunden", 3);
        CreateGroup26("Freunde", 2);
        std::ofstream("unins000.dat") << "not a table";
        auto window = Start();
        QCOMPARE(window->windowTitle(), QStringLiteral("Pellar Professional Update 2.6 - 3.0"));
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(window->Form().Label1->font().pixelSize(), 16);
        QVERIFY(window->Form().beendenbutton->isFlat());
        QCOMPARE(window->layout()->sizeConstraint(), QLayout::SetFixedSize);
        QVERIFY(window->width() >= 265);
        ExpectState(*window, QStringLiteral("Erfolgreich beendet...."), green, QStringLiteral("&Beenden"), true);
        QVERIFY(errors_.isEmpty());
        // The tables converted, in the order of the run, and where their 2.6
        // files are.
        QStringList order;
        for (const update::FoundTable& found : update::GroupTablesToConvert())
            if (found.skipped.empty() && found.table != "unins000") order << QString::fromStdString(found.table);
        QCOMPARE(Tables(*window), QStringLiteral("Umgestellt: ") + order.join(QStringLiteral(", ")) +
                                      QStringLiteral("\nDie Dateien von 2.6 liegen in DB_BackUp_Tesmar_v2.6."));
        for (const char* name : {"Kunden", "Freunde"}) {
            store::TStoreTable table;
            table.SetTableName(name);
            table.OpenTable();
            table.Open();
            QCOMPARE(table.FieldDefs.Count(), 67);
        }
        QTest::mouseClick(window->Form().beendenbutton, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        QVERIFY(fs::is_directory("DB_BackUp_Tesmar_v2.6"));
        QVERIFY(errors_.isEmpty());
    }

    // Nothing runs any more, so the window says what it found; no red
    // "Vorgang läuft....".
    void withoutTablesTheWindowSaysSoAndTheCloseBoxMakesTheFolder() {
        std::ofstream("unins003.dat") << "not a table";
        auto window = Start();
        ExpectState(*window, QStringLiteral("In diesem Ordner gibt es keine Tabellen von 2.6."), Plain(*window),
                    QStringLiteral("&Beenden"), true);
        QCOMPARE(Tables(*window), QString());
        QVERIFY(window->close());
        QVERIFY(fs::is_directory("DB_BackUp_Tesmar_v2.6"));
        QVERIFY(fs::is_empty("DB_BackUp_Tesmar_v2.6"));
        QVERIFY(errors_.isEmpty());
    }

    void aSecondRunSaysTheTablesAreConvertedAndClosesIntoTheSameFolder() {
        CreateGroup26("Kunden", 2);
        Start()->close();
        const std::string data = FileBytes("Kunden.dat");
        auto window = Start();
        QVERIFY(errors_.isEmpty());
        ExpectState(*window, QStringLiteral("Die Tabellen dieses Ordners haben schon das Format 3.0."), Plain(*window),
                    QStringLiteral("&Beenden"), true);
        QVERIFY(window->close());
        QVERIFY(errors_.isEmpty());
        window.reset();
        QCOMPARE(FileBytes("Kunden.dat"), data);
    }

    // A run that stops ends in red with the table named, the tables done
    // before it listed, and the end button.
    void aRunThatStopsNamesTheTableAndTheOnesDone() {
        CreateGroup26("Alt", 2);
        CreateGroup26("Neu", 1);
        {
            store::TStoreTable table;
            table.SetTableName("Neu");
            table.OpenTable();
            table.Open();
            table.RestructureFieldDefs.Add("pnachname", store::TFieldType::ftString, 40);
            table.RestructureTable();
        }
        const auto order = update::GroupTablesToConvert();
        const bool newFirst = order.front().table == "Neu";
        auto window = Start();
        QCOMPARE(errors_, QStringList{QStringLiteral("Eine Komponente mit der Bezeichnung pnachname existiert bereits")});
        ExpectState(*window, QStringLiteral("Fehler bei der Tabelle Neu"), red, QStringLiteral("&Beenden"), true);
        QCOMPARE(Tables(*window),
                 newFirst ? QString()
                          : QStringLiteral("Umgestellt: Alt\nDie Dateien von 2.6 liegen in DB_BackUp_Tesmar_v2.6."));
    }

    void aTableThatCannotBeOpenedIsNamedAndKeepsItsData() {
        CreateGroup26("Kaputt", 2);
        // The header counts a record more than the file holds.
        std::string data = FileBytes("Kaputt.dat");
        data[0x20] = static_cast<char>(data[0x20] + 1);
        std::ofstream("Kaputt.dat", std::ios::binary) << data;
        QString openError;
        try {
            store::TStoreTable table;
            table.SetTableName("Kaputt");
            table.OpenTable();
        } catch (const std::exception& e) {
            openError = QString::fromUtf8(e.what());
        }
        QVERIFY(!openError.isEmpty());
        auto window = Start();
        // The engine's own message; the status line names the table.
        QCOMPARE(errors_, QStringList{openError});
        ExpectState(*window, QStringLiteral("Fehler bei der Tabelle Kaputt"), red, QStringLiteral("&Beenden"), true);
        QCOMPARE(FileBytes("Kaputt.dat"), data);
    }

    // A "*.dat" that is no table is named as skipped under the status line;
    // the run goes on to the tables.
    void whatIsNoTableIsNamedAsSkippedAndTheRunGoesOn() {
        std::ofstream("Aaa.dat") << "this is no table";
        fs::create_directory("Ordner.dat");
        CreateGroup26("Kunden", 2);
        auto window = Start();
        QVERIFY(errors_.isEmpty());
        ExpectState(*window, QStringLiteral("Erfolgreich beendet...."), green, QStringLiteral("&Beenden"), true);
        const QString skipped = window->Form().Label2->text();
        QVERIFY(window->Form().Label2->isVisibleTo(window.get()));
        QVERIFY2(skipped.startsWith(QStringLiteral("Übersprungen: ")), qPrintable(skipped));
        QVERIFY2(skipped.contains(QStringLiteral("Aaa.dat (keine Tabelle)")), qPrintable(skipped));
        QVERIFY2(skipped.contains(QStringLiteral("Ordner.dat (keine Tabelle)")), qPrintable(skipped));
        QCOMPARE(FileBytes("Aaa.dat"), std::string("this is no table"));
    }

    // A backup table is not converted: it is moved as it is.
    void aLeftoverBackupTableIsMovedOnClosing() {
        CreateGroup26("Kunden_backup", 2);
        const std::string data = FileBytes("Kunden_backup.dat");
        auto window = Start();
        ExpectState(*window, QStringLiteral("In diesem Ordner gibt es keine Tabellen von 2.6."), Plain(*window),
                    QStringLiteral("&Beenden"), true);
        QCOMPARE(Tables(*window), QStringLiteral("Beim Beenden nach DB_BackUp_Tesmar_v2.6 verschoben: Kunden_backup"));
        QCOMPARE(FileBytes("Kunden_backup.dat"), data);
        QVERIFY(window->close());
        QVERIFY(!fs::exists("Kunden_backup.dat"));
        QVERIFY(!fs::exists("Kunden_backup.idx"));
        QCOMPARE(FileBytes("DB_BackUp_Tesmar_v2.6/Kunden_backup.dat"), data);
        QVERIFY(fs::exists("DB_BackUp_Tesmar_v2.6/Kunden_backup.idx"));
        QVERIFY(errors_.isEmpty());
    }

    void aFolderThatCannotBeMadeKeepsTheWindowOnceThenLetsItClose() {
        CreateGroup26("Kunden_backup", 1);
        std::ofstream("DB_BackUp_Tesmar_v2.6") << "a file in the way";
        auto window = Start();
        const QString error = QStringLiteral("E/A-Fehler: DB_BackUp_Tesmar_v2.6: Not a directory");
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(errors_, QStringList{error});
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        QCOMPARE(errors_, (QStringList{error, error}));
        // Nothing was copied, so nothing was deleted.
        QVERIFY(fs::exists("Kunden_backup.dat"));
        QVERIFY(fs::exists("Kunden_backup.idx"));
    }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"
