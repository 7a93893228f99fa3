// Import and export of contacts in the windows. The mapping and the batch
// are the address book's own (GroupExchange), shared with tablectl.
#include "ContactExchange.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>

#include <algorithm>

#include "AnsiText.h"
#include "AppContext.h"
#include "GroupExchange.h"
#include "Language.h"
#include "ModalHook.h"
#include "VCardReader.h"

namespace {

// A report lists this many contacts per heading, then how many more.
constexpr size_t kListed = 15;

// The model's strings are UTF-8, which fromStdString reads.
QString Utf8(const std::string& text) { return QString::fromStdString(text); }

// An empty list adds nothing, not even its heading. The heading receives the count, and at most
// kListed entries follow as "  position. name: reason; reason". For example, 20 reports give 15
// entries and then "  ... (+5)".
void List(QStringList& lines, const QString& heading, const std::vector<address::ContactReport>& reports) {
    if (reports.empty()) return;
    lines << heading.arg(reports.size());
    for (size_t i = 0; i < reports.size() && i < kListed; ++i) {
        const auto& r = reports[i];
        QStringList reasons;
        for (const auto& reason : r.reasons) reasons << Utf8(reason);
        lines << QStringLiteral("  %1. %2: %3").arg(r.position).arg(Utf8(r.name), reasons.join(QStringLiteral("; ")));
    }
    if (reports.size() > kListed) lines << QStringLiteral("  ... (+%1)").arg(reports.size() - kListed);
}

// Opening only accepts an existing file. An empty string means the chooser was cancelled or
// returned no file. `filter` receives the chosen name filter, which Export compares with its list.
QString ChooseFile(QWidget* parent, const QString& title, QFileDialog::AcceptMode mode, const QStringList& filters,
                   QString* filter = nullptr) {
    QFileDialog chooser(parent, title);
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setAcceptMode(mode);
    chooser.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    chooser.setNameFilters(filters);
    if (RunModal(chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return {};
    if (filter) *filter = chooser.selectedNameFilter();
    return chooser.selectedFiles().first();
}

}  // namespace

// The CSV columns and the fields they go to, before anything is stored.
bool ContactExchange::ConfirmCsvColumns(const address::CsvFile& file) {
    // Each column becomes "header → field", or the no-field text. The full list goes into the
    // detailed text and only its first 12 lines into the visible text.
    const auto texts = app_.language.Load();
    QStringList lines;
    for (const auto& column : file.columns)
        lines << QStringLiteral("%1 → %2").arg(Utf8(column.header),
                                             column.field.empty()
                                                 ? LangOr(texts, QStringLiteral("imp_keinfeld"), QStringLiteral("(kein Feld)"))
                                                 : Utf8(column.field));
    QMessageBox box(owner_);
    box.setWindowTitle(LangOr(texts, QStringLiteral("imp_spalten"), QStringLiteral("Spalten der CSV-Datei")));
    box.setText(LangOr(texts, QStringLiteral("imp_vorschau"), QStringLiteral("%1 Adressen; die Spalten gehen in diese Felder:"))
                    .arg(file.rows.size()));
    box.setDetailedText(lines.join(QLatin1Char('\n')));
    box.setInformativeText(lines.mid(0, 12).join(QLatin1Char('\n')));
    QPushButton* yes = box.addButton(LangOr(texts, QStringLiteral("imp_ok"), QStringLiteral("Importieren")), QMessageBox::AcceptRole);
    box.addButton(LangOr(texts, QStringLiteral("imp_abbruch"), QStringLiteral("Abbrechen")), QMessageBox::RejectRole);
    RunModal(box);
    // True only for the import button; the cancel button, Escape or closing leave clickedButton on
    // something else.
    return box.clickedButton() == yes;
}

void ContactExchange::Import(const std::function<void()>& stored) {
    const auto texts = app_.language.Load();
    const QString path = ChooseFile(owner_, LangOr(texts, QStringLiteral("imp_titel"), QStringLiteral("Adressen importieren")),
                                    QFileDialog::AcceptOpen,
                                    {QStringLiteral("vCard, CSV (*.vcf *.vcard *.csv)"), QStringLiteral("* (*)")});
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        app_.ShowError(LangOr(texts, QStringLiteral("imp_nichtles"), QStringLiteral("Die Datei %1 kann nicht gelesen werden."))
                      .arg(path));
        return;
    }
    // The bytes are kept undecoded; decoding is left to the CSV and vCard readers.
    const std::string bytes = file.readAll().toStdString();
    std::vector<address::Contact> contacts;
    // Only a file that FormatOfFile takes for CSV goes through the column preview; everything else
    // is read as vCard.
    if (address::FormatOfFile(path.toStdString()) == address::ExchangeFormat::csv) {
        const address::CsvFile csv = address::ReadCsvFile(bytes);
        // Declining the columns ends the import before anything is stored.
        if (!ConfirmCsvColumns(csv)) return;
        contacts = address::CsvContacts(csv);
    } else {
        contacts = address::ReadVCards(bytes);
    }
    RunImport(contacts, stored);
}

// The progress dialog is window-modal over 0 to the contact count and appears only after 500 ms.
// The model calls back after contacts, and returning false stops the import.
void ContactExchange::RunImport(const std::vector<address::Contact>& contacts, const std::function<void()>& stored) {
    const auto texts = app_.language.Load();
    QProgressDialog progress(LangOr(texts, QStringLiteral("imp_laeuft"), QStringLiteral("Adressen werden importiert …")),
                             LangOr(texts, QStringLiteral("imp_abbruch"), QStringLiteral("Abbrechen")), 0,
                             static_cast<int>(contacts.size()), owner_);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const address::ImportOutcome outcome = app_.book.Import(contacts, [&](size_t done, size_t total) {
        // The dialog and the event loop are touched once per 50 contacts and at the last, not for
        // every contact. Processing events lets the cancel button be clicked meanwhile.
        if (done % 50 == 0 || done == total) {
            progress.setValue(static_cast<int>(done));
            QCoreApplication::processEvents();
        }
        // The optional cancelImport hook is asked first, with the count done so far; either it or
        // the dialog can stop the import.
        return !(cancelImport && cancelImport(done)) && !progress.wasCanceled();
    });
    progress.reset();
    // Runs on cancel too, before any message, so the opener shows the group as it now is.
    stored();
    if (outcome.cancelled) {
        app_.ShowMessage(LangOr(texts, QStringLiteral("imp_abgebr"),
                           QStringLiteral("Der Import wurde abgebrochen; die Gruppe ist unverändert.")));
        return;
    }
    const QString group = FromFileName(app_.book.GroupName());
    // The log entry and the report are written only for an import that ran to its end.
    app_.WriteLog(QStringLiteral("%1 Adressen in \"%2\" importiert").arg(outcome.imported).arg(group));
    QStringList lines;
    lines << LangOr(texts, QStringLiteral("imp_anzahl"), QStringLiteral("%1 Adressen importiert.")).arg(outcome.imported);
    List(lines, LangOr(texts, QStringLiteral("imp_geaendert"), QStringLiteral("%1 geändert (\"?\" für Zeichen, die nicht gespeichert werden können; Feld: Länge für gekürzte Texte):")), outcome.changed);
    List(lines, LangOr(texts, QStringLiteral("imp_uebersprungen"), QStringLiteral("%1 übersprungen:")), outcome.skipped);
    List(lines, LangOr(texts, QStringLiteral("imp_ohnefeld"), QStringLiteral("%1 mit Angaben ohne Feld (nicht übernommen):")), outcome.unmapped);
    app_.ShowMessage(lines.join(QLatin1Char('\n')));
}

// Asks first whether the whole group or only the current record is exported; cancelling there or
// in the file chooser writes nothing.
void ContactExchange::Export() {
    const auto texts = app_.language.Load();
    QMessageBox ask(owner_);
    ask.setText(LangOr(texts, QStringLiteral("exp_frage"), QStringLiteral("Was soll exportiert werden?")));
    QPushButton* group = ask.addButton(LangOr(texts, QStringLiteral("exp_gruppe"), QStringLiteral("Die Gruppe")), QMessageBox::AcceptRole);
    QPushButton* current = ask.addButton(LangOr(texts, QStringLiteral("exp_aktuell"), QStringLiteral("Die aktuelle Adresse")), QMessageBox::AcceptRole);
    ask.addButton(LangOr(texts, QStringLiteral("imp_abbruch"), QStringLiteral("Abbrechen")), QMessageBox::RejectRole);
    group->setObjectName(QStringLiteral("exportGroup"));
    current->setObjectName(QStringLiteral("exportCurrent"));
    RunModal(ask);
    if (ask.clickedButton() != group && ask.clickedButton() != current) return;
    const bool currentOnly = ask.clickedButton() == current;
    // 3.0 first: what phones, mail programs and other address books read most widely.
    const QStringList filters = {QStringLiteral("vCard 3.0 (*.vcf)"), QStringLiteral("vCard 4.0 (*.vcf)"),
                                 QStringLiteral("vCard 2.1 (*.vcf)"), QStringLiteral("CSV (*.csv)")};
    QString filter;
    QString path = ChooseFile(owner_, LangOr(texts, QStringLiteral("exp_titel"), QStringLiteral("Adressen exportieren")),
                              QFileDialog::AcceptSave, filters, &filter);
    if (path.isEmpty()) return;
    // The file type comes from the filter chosen, not from the name typed: index 3 is CSV, 1 and 2
    // are vCard 4.0 and 2.1, and anything else is 3.0.
    const bool csv = filter == filters[3];
    // A suffix is added only when none was typed: "kontakte" becomes "kontakte.vcf" or
    // "kontakte.csv", while "kontakte.txt" stays as it is.
    if (QFileInfo(path).suffix().isEmpty()) path += csv ? QStringLiteral(".csv") : QStringLiteral(".vcf");
    address::VCardVersion version = address::VCardVersion::v30;
    if (filter == filters[1]) version = address::VCardVersion::v40;
    if (filter == filters[2]) version = address::VCardVersion::v21;
    const std::string text =
        app_.book.Export(csv ? address::ExchangeFormat::csv : address::ExchangeFormat::vcf, version, currentOnly);
    const int records = app_.book.RecordCount();
    // Exporting the current record of an empty group counts 0, not 1.
    const int count = currentOnly ? std::min(records, 1) : records;
    // QSaveFile writes to a temporary file and replaces the target only at commit. A failed open,
    // write or commit leaves any old file as it was and shows errorString.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 || !out.commit()) {
        app_.ShowError(LangOr(texts, QStringLiteral("exp_nichtschr"), QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2"))
                      .arg(path, out.errorString()));
        return;
    }
    app_.WriteLog(QStringLiteral("%1 Adressen aus \"%2\" exportiert").arg(count).arg(FromFileName(app_.book.GroupName())));
    app_.ShowMessage(LangOr(texts, QStringLiteral("exp_fertig"), QStringLiteral("%1 Adressen exportiert nach %2")).arg(count).arg(path));
}
