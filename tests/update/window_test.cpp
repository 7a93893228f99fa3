// The update window: what it shows after its creation converted the folder
// (caption, status text and colour, button), the errors it shows in the
// standard error box and the state it stops at, and its closing, which moves
// the backup tables and, when the backup folder cannot be made, shows the
// error and stays open once.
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
    const QColor red{200, 0, 0};
    const QColor green{0, 128, 0};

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

    void withoutTablesTheFirstStateStaysAndTheCloseBoxMakesTheFolder() {
        std::ofstream("unins003.dat") << "not a table";
        auto window = Start();
        ExpectState(*window, QStringLiteral("Vorgang läuft...."), red, QStringLiteral("&Abbrechen"), false);
        QVERIFY(window->close());
        QVERIFY(fs::is_directory("DB_BackUp_Tesmar_v2.6"));
        QVERIFY(fs::is_empty("DB_BackUp_Tesmar_v2.6"));
        QVERIFY(errors_.isEmpty());
    }

    void aSecondRunStopsAtTheConvertedTableAndClosesIntoTheSameFolder() {
        CreateGroup26("Kunden", 2);
        Start()->close();
        const std::string data = FileBytes("Kunden.dat");
        auto window = Start();
        QCOMPARE(errors_, QStringList{QStringLiteral("Eine Komponente mit der Bezeichnung pnachname existiert bereits")});
        ExpectState(*window, QStringLiteral("Vorgang läuft....(Kunden)"), red, QStringLiteral("&Abbrechen"), false);
        QVERIFY(window->close());
        QCOMPARE(errors_.size(), 1);
        window.reset();
        QCOMPARE(FileBytes("Kunden.dat"), data);
    }

    void theEndButtonIsEnabledOnceAnEarlierTableIsDone() {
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
        QCOMPARE(errors_.size(), 1);
        ExpectState(*window, QStringLiteral("Vorgang läuft....(Neu)"), red, QStringLiteral("&Abbrechen"), !newFirst);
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
        ExpectState(*window, QStringLiteral("Vorgang läuft....(Kaputt)"), red, QStringLiteral("&Abbrechen"), false);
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

    void aLeftoverBackupTableIsMovedOnClosing() {
        CreateGroup26("Kunden_backup", 2);
        auto window = Start();
        ExpectState(*window, QStringLiteral("Erfolgreich beendet...."), green, QStringLiteral("&Beenden"), true);
        QVERIFY(fs::exists("Kunden_backup.dat"));
        QVERIFY(window->close());
        QVERIFY(!fs::exists("Kunden_backup.dat"));
        QVERIFY(!fs::exists("Kunden_backup.idx"));
        QVERIFY(fs::exists("DB_BackUp_Tesmar_v2.6/Kunden_backup.dat"));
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
