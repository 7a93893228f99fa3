// The main window's import and export of contacts: a menu on the settings
// button, the file choosers, the CSV columns' preview, the progress of a
// long import and the result. The mapping and the batch are the address
// book's own (exchange/GroupExchange), shared with tablectl.
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QStyle>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSaveFile>

#include "AppContext.h"
#include "Csv.h"
#include "GroupExchange.h"
#include "VCardReader.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui/ModalHook.h"
#include "ui_main.h"
#include "windows/main.h"

namespace {

// A report lists this many contacts per heading, then how many more.
constexpr size_t kListed = 15;

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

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

void Tmain_form::SetUpExchangeMenu() {
    auto* menu = new QMenu(ui->PopupButton1);
    menu->setObjectName(QStringLiteral("exchangeMenu"));
    importAction_ = menu->addAction(QStringLiteral("Importieren…"));
    exportAction_ = menu->addAction(QStringLiteral("Exportieren…"));
    connect(importAction_, &QAction::triggered, this, [this] { Guarded(this, [this] { ImportClick(); }); });
    connect(exportAction_, &QAction::triggered, this, [this] { Guarded(this, [this] { ExportClick(); }); });
    // A click still opens the settings; the arrow beside it opens the menu.
    ui->PopupButton1->setMenu(menu);
    ui->PopupButton1->setPopupMode(QToolButton::MenuButtonPopup);
}

void Tmain_form::ReadExchangeLanguage(const address::LanguageFile::Loading& texts) {
    importAction_->setText(LangOr(texts, QStringLiteral("imp_import"), QStringLiteral("Importieren…")));
    exportAction_->setText(LangOr(texts, QStringLiteral("imp_export"), QStringLiteral("Exportieren…")));
    // The style's size hint leaves the caption too little room beside the
    // menu arrow ("Op…en"): the button is made wide enough for its caption,
    // picture and arrow.
    QToolButton* button = ui->PopupButton1;
    const QString caption = QString(button->text()).remove(QLatin1Char('&'));
    const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + button->iconSize().width() + arrow +
                            4 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button));
}

// The CSV columns and the fields they go to, before anything is stored.
bool Tmain_form::ConfirmCsvColumns(const address::CsvFile& file) {
    const auto texts = app_.language.Load();
    QStringList lines;
    for (const auto& column : file.columns)
        lines << QStringLiteral("%1 → %2").arg(Utf8(column.header),
                                             column.field.empty()
                                                 ? LangOr(texts, QStringLiteral("imp_keinfeld"), QStringLiteral("(kein Feld)"))
                                                 : Utf8(column.field));
    QMessageBox box(this);
    box.setWindowTitle(LangOr(texts, QStringLiteral("imp_spalten"), QStringLiteral("Spalten der CSV-Datei")));
    box.setText(LangOr(texts, QStringLiteral("imp_vorschau"), QStringLiteral("%1 Adressen; die Spalten gehen in diese Felder:"))
                    .arg(file.rows.size()));
    box.setDetailedText(lines.join(QLatin1Char('\n')));
    box.setInformativeText(lines.mid(0, 12).join(QLatin1Char('\n')));
    QPushButton* yes = box.addButton(LangOr(texts, QStringLiteral("imp_ok"), QStringLiteral("Importieren")), QMessageBox::AcceptRole);
    box.addButton(LangOr(texts, QStringLiteral("imp_abbruch"), QStringLiteral("Abbrechen")), QMessageBox::RejectRole);
    RunModal(box);
    return box.clickedButton() == yes;
}

void Tmain_form::ImportClick() {
    const auto texts = app_.language.Load();
    const QString path = ChooseFile(this, LangOr(texts, QStringLiteral("imp_titel"), QStringLiteral("Adressen importieren")),
                                    QFileDialog::AcceptOpen,
                                    {QStringLiteral("vCard, CSV (*.vcf *.vcard *.csv)"), QStringLiteral("* (*)")});
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(LangOr(texts, QStringLiteral("imp_nichtles"), QStringLiteral("Die Datei %1 kann nicht gelesen werden."))
                      .arg(path));
        return;
    }
    const std::string bytes = file.readAll().toStdString();
    std::vector<address::Contact> contacts;
    if (address::FormatOfFile(path.toStdString()) == address::ExchangeFormat::csv) {
        const address::CsvFile csv = address::ReadCsvFile(bytes);
        if (!ConfirmCsvColumns(csv)) return;
        contacts = address::CsvContacts(csv);
    } else {
        contacts = address::ReadVCards(bytes);
    }
    RunImport(contacts);
}

void Tmain_form::RunImport(const std::vector<address::Contact>& contacts) {
    const auto texts = app_.language.Load();
    QProgressDialog progress(LangOr(texts, QStringLiteral("imp_laeuft"), QStringLiteral("Adressen werden importiert …")),
                             LangOr(texts, QStringLiteral("imp_abbruch"), QStringLiteral("Abbrechen")), 0,
                             static_cast<int>(contacts.size()), this);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    const address::ImportOutcome outcome = address::ImportContacts(Table1, contacts, [&](size_t done, size_t total) {
        if (done % 50 == 0 || done == total) {
            progress.setValue(static_cast<int>(done));
            QCoreApplication::processEvents();
        }
        return !(cancelImport && cancelImport(done)) && !progress.wasCanceled();
    });
    progress.reset();
    UpdateData();
    if (outcome.cancelled) {
        ShowMessage(LangOr(texts, QStringLiteral("imp_abgebr"),
                           QStringLiteral("Der Import wurde abgebrochen; die Gruppe ist unverändert.")));
        return;
    }
    WriteLog(QStringLiteral("%1 Adressen in \"%2\" importiert").arg(outcome.imported).arg(GroupName()));
    QStringList lines;
    lines << LangOr(texts, QStringLiteral("imp_anzahl"), QStringLiteral("%1 Adressen importiert.")).arg(outcome.imported);
    List(lines, LangOr(texts, QStringLiteral("imp_geaendert"), QStringLiteral("%1 geändert (\"?\" für Zeichen, die nicht gespeichert werden können; Feld: Länge für gekürzte Texte):")), outcome.changed);
    List(lines, LangOr(texts, QStringLiteral("imp_uebersprungen"), QStringLiteral("%1 übersprungen:")), outcome.skipped);
    List(lines, LangOr(texts, QStringLiteral("imp_ohnefeld"), QStringLiteral("%1 mit Angaben ohne Feld (nicht übernommen):")), outcome.unmapped);
    ShowMessage(lines.join(QLatin1Char('\n')));
}

void Tmain_form::ExportClick() {
    const auto texts = app_.language.Load();
    QMessageBox ask(this);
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
    QString path = ChooseFile(this, LangOr(texts, QStringLiteral("exp_titel"), QStringLiteral("Adressen exportieren")),
                              QFileDialog::AcceptSave, filters, &filter);
    if (path.isEmpty()) return;
    const bool csv = filter == filters[3];
    if (QFileInfo(path).suffix().isEmpty()) path += csv ? QStringLiteral(".csv") : QStringLiteral(".vcf");
    address::VCardVersion version = address::VCardVersion::v30;
    if (filter == filters[1]) version = address::VCardVersion::v40;
    if (filter == filters[2]) version = address::VCardVersion::v21;
    const std::string text = address::ExportRecords(Table1, csv ? address::ExchangeFormat::csv : address::ExchangeFormat::vcf,
                                                    version, currentOnly);
    const int count = currentOnly ? std::min(Table1.RecordCount(), 1) : Table1.RecordCount();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 || !out.commit()) {
        ShowError(LangOr(texts, QStringLiteral("exp_nichtschr"), QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2"))
                      .arg(path, out.errorString()));
        return;
    }
    WriteLog(QStringLiteral("%1 Adressen aus \"%2\" exportiert").arg(count).arg(GroupName()));
    ShowMessage(LangOr(texts, QStringLiteral("exp_fertig"), QStringLiteral("%1 Adressen exportiert nach %2")).arg(count).arg(path));
}
