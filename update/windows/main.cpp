// The update window: the conversion at creation, the move of the backup
// tables at closing, and what the window shows of both.
#include "main.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <algorithm>
#include <QMessageBox>

#include "FileNameText.h"
#include "core/BackupTables.h"
#include "core/GroupConversion.h"
#include "core/GroupScan.h"
#include "ui/ErrorGuard.h"
#include "ui_main.h"

namespace {

// The address book's red (its counters) and a plain dark green.
const QColor kRed(200, 0, 0);
const QColor kGreen(0, 128, 0);

// A table's name as the address book shows it: bytes that are no UTF-8
// escaped, so that the name shown is the file's.
QString FromFileName(const std::string& name) { return QString::fromStdString(address::ShownFileName(name)); }

}  // namespace

Tmain_form::Tmain_form(OverwriteQuestion ask) : ui(std::make_unique<Ui::Tmain_form>()), ask_(std::move(ask)) {
    ui->setupUi(this);
    // A close box and nothing else in the caption bar, at the size of its
    // contents: there is nothing to minimise or maximise. Window managers
    // honour that for a dialog's frame (as the address book's dialogs have)
    // and offer all three buttons for a plain window whatever it asks.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for the caption beside the window manager's icon and
    // buttons (some draw minimise and maximise whatever the window asks): a
    // cut caption would hide which update this is.
    QFont captionFont = font();
    captionFont.setBold(true);
    ui->Label1->setMinimumWidth(
        std::max(ui->Label1->minimumWidth(), QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + 110));
    // "MS Sans Serif" at 16 pixels: the desktop's own sans-serif face, as
    // the address book takes it, at the same pixel size.
    QFont font = ui->Label1->font();
    font.setPixelSize(16);
    ui->Label1->setFont(font);
    connect(ui->beendenbutton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { beendenbuttonClick(); }); });
    Guarded(this, [this] { FormCreate(); });
}

Tmain_form::~Tmain_form() = default;

void Tmain_form::ShowRunning(const QString& text) {
    ui->beendenbutton->setText(QStringLiteral("&Abbrechen"));
    QPalette palette = ui->Label1->palette();
    palette.setColor(QPalette::WindowText, kRed);
    ui->Label1->setPalette(palette);
    ui->Label1->setText(text);
}

void Tmain_form::ShowConverted() {
    QPalette palette = ui->Label1->palette();
    palette.setColor(QPalette::WindowText, kGreen);
    ui->Label1->setPalette(palette);
    ui->Label1->setText(QStringLiteral("Erfolgreich beendet...."));
}

void Tmain_form::ShowDone() {
    ui->beendenbutton->setText(QStringLiteral("&Beenden"));
    ui->beendenbutton->setEnabled(true);
}

namespace {

QString Names(const std::vector<std::string>& names) {
    QStringList shown;
    for (const std::string& name : names) shown << FromFileName(name);
    return shown.join(QStringLiteral(", "));
}

}  // namespace

// The end of a run: what was converted, where the 2.6 files are, and a
// plain sentence when there was nothing to convert; red and the table's
// name when the run stopped at it. Never the running state: nothing runs
// any more.
void Tmain_form::ShowOutcome(const update::ConversionReport& report, bool failed) {
    QStringList lines;
    if (!report.converted.empty()) {
        lines << QStringLiteral("Umgestellt: ") + Names(report.converted);
        lines << QStringLiteral("Die Dateien von 2.6 liegen in ") + QString::fromUtf8(update::kBackupFolder) +
                     QStringLiteral(".");
    }
    if (!report.alreadyConverted.empty() && !report.converted.empty())
        lines << QStringLiteral("Schon im Format 3.0: ") + Names(report.alreadyConverted);
    if (!report.backupTables.empty())
        lines << QStringLiteral("Beim Beenden nach ") + QString::fromUtf8(update::kBackupFolder) +
                     QStringLiteral(" verschoben: ") + Names(report.backupTables);
    ui->tablesLabel->setText(lines.join(QLatin1Char('\n')));
    ui->tablesLabel->setVisible(!lines.isEmpty());
    QPalette palette = ui->Label1->palette();
    if (failed) {
        palette.setColor(QPalette::WindowText, kRed);
        ui->Label1->setText(report.failedTable.empty()
                                ? QStringLiteral("Abgebrochen.")
                                : QStringLiteral("Fehler bei der Tabelle ") + FromFileName(report.failedTable));
    } else if (!report.converted.empty()) {
        palette.setColor(QPalette::WindowText, kGreen);
        ui->Label1->setText(QStringLiteral("Erfolgreich beendet...."));
    } else {
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
        ui->Label1->setText(report.alreadyConverted.empty()
                                ? QStringLiteral("In diesem Ordner gibt es keine Tabellen von 2.6.")
                                : QStringLiteral("Die Tabellen dieses Ordners haben schon das Format 3.0."));
    }
    ui->Label1->setPalette(palette);
    ShowDone();
}

void Tmain_form::FormCreate() {
    ui->beendenbutton->setEnabled(false);
    ShowRunning(QStringLiteral("Vorgang läuft...."));
    update::ConversionSteps steps;
    steps.tableStarted = [this](const std::string& name) {
        ShowRunning(QStringLiteral("Vorgang läuft....(") + FromFileName(name) + QStringLiteral(")"));
    };
    steps.tableConverted = [this](const std::string&) { ShowConverted(); };
    steps.tableClosed = [this](const std::string&) { ShowDone(); };
    steps.fileSkipped = [this](const std::string& fileName, const std::string& reason) { ShowSkipped(fileName, reason); };
    update::ConversionReport report;
    try {
        update::ConvertGroupTables(Table1, steps, &report);
    } catch (...) {
        // The error box shows the cause, the window the table it met.
        ShowOutcome(report, true);
        throw;
    }
    ShowOutcome(report, false);
}

// The "*.dat" files left alone, named under the status line, so that a
// file that is no table is seen rather than stopping the run.
void Tmain_form::ShowSkipped(const std::string& fileName, const std::string& reason) {
    const QString why = reason == update::kNotATable ? QStringLiteral("keine Tabelle")
                                                     : QStringLiteral("zweite Datendatei einer Tabelle");
    skipped_ << FromFileName(fileName) + QStringLiteral(" (") + why + QStringLiteral(")");
    ui->Label2->setText(QStringLiteral("Übersprungen: ") + skipped_.join(QStringLiteral(", ")));
    ui->Label2->setVisible(true);
}

void Tmain_form::beendenbuttonClick() { close(); }

void Tmain_form::closeEvent(QCloseEvent* event) {
    if (Guarded(this, [this] { FormClose(); }) || closeRefusedOnce_) {
        event->accept();
        return;
    }
    // The error has been shown; the window stays for the person to read
    // the state, and the next close ends the program.
    closeRefusedOnce_ = true;
    event->ignore();
}

void Tmain_form::FormClose() {
    BackUpDateienVerschieben();
    DeleteDat();
    DeleteIdx();
    DeleteBlobFiles();
}

void Tmain_form::BackUpDateienVerschieben() {
    update::CreateBackupFolder();
    update::CopyBackupFiles([this](const std::string& fileName) { return AskOverwrite(fileName); });
}

void Tmain_form::DeleteDat() { update::DeleteCopiedBackupFiles(".dat"); }

void Tmain_form::DeleteIdx() { update::DeleteCopiedBackupFiles(".idx"); }

void Tmain_form::DeleteBlobFiles() {
    update::DeleteCopiedBackupFiles(".bif");
    update::DeleteCopiedBackupFiles(".bdf");
}

address::OverwriteAnswer Tmain_form::AskOverwrite(const std::string& fileName) {
    if (ask_) return ask_(fileName);
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    QStringLiteral("Die Datei \"%1\" gibt es im Backup-Verzeichnis schon. Soll sie ersetzt werden?")
                        .arg(FromFileName(fileName)),
                    QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::No);
    switch (box.exec()) {
        case QMessageBox::Yes: return address::OverwriteAnswer::Yes;
        case QMessageBox::YesToAll: return address::OverwriteAnswer::YesToAll;
        case QMessageBox::No: return address::OverwriteAnswer::No;
        default: return address::OverwriteAnswer::Cancel;
    }
}
