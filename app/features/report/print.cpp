#include "windows/print.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <stdexcept>

#include "AppContext.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui/ModalHook.h"
#include "ui_main.h"
#include "windows/main.h"

Tprint_form::Tprint_form(AppContext& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("print"));
    setWindowFlags(Qt::Window);
    FormCreate();
}

void Tprint_form::FormCreate() {
    Ui::Tmain_form& m = app_.windows.main->Form();
    const QLabel* labels[] = {
        m.Privat_l0, m.Privat_l1, m.Privat_l2, m.Privat_l3, m.Privat_l4, m.Privat_l5, m.Privat_l6, m.Privat_l7,
        m.Privat_l8, m.Privat_l9, m.Privat_l10, m.Privat_l11, m.Geschaftlich_l0, m.Geschaftlich_l1,
        m.Geschaftlich_l2, m.Geschaftlich_l3, m.Geschaftlich_l4, m.Geschaftlich_l5, m.Geschaftlich_l6,
        m.Geschaftlich_l7, m.Geschaftlich_l8, m.Geschaftlich_l9, m.Geschaftlich_l10, m.Personlich_l0,
        m.Personlich_l1, m.Personlich_l2, m.Personlich_l3, m.Personlich_l4, m.kommentar_label};
    static_assert(std::size(labels) == report::kRowCount);
    for (size_t i = 0; i < report::kRowCount; ++i) Report1.labels[int(i)] = labels[i]->text();
}

void Tprint_form::Preview() {
    QPrinter printer(QPrinter::HighResolution);
    report::AddressReport::SetUpPage(printer);
    // The name of the print job and its preview.
    printer.setDocName(QStringLiteral("Test"));
    QPrintPreviewDialog preview(&printer, app_.windows.main.get());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { Guarded(this, [&] { Report1.Print(*target, app_.book.Table()); }); });
    if (auto* toolbar = preview.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* pdf = toolbar->addAction(LangOr(app_.language.Load(), QStringLiteral("prn_als_pdf"), QStringLiteral("Als PDF speichern")));
        pdf->setObjectName(QStringLiteral("savePdf"));
        connect(pdf, &QAction::triggered, this, [this, &preview] { Guarded(&preview, [&] { SaveAsPdf(preview); }); });
    }
    RunModal(preview);
}

void Tprint_form::SaveAsPdf(QPrintPreviewDialog& preview) {
    QFileDialog ask(&preview, LangOr(app_.language.Load(), QStringLiteral("prn_als_pdf"), QStringLiteral("Als PDF speichern")));
    ask.setOption(QFileDialog::DontUseNativeDialog, true);
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    ask.setDefaultSuffix(QStringLiteral("pdf"));
    // The groups' folder, whatever folder the dialog showed last.
    ask.setDirectory(QDir::currentPath());
    ask.selectFile(QString::fromStdString(app_.book.GroupName()) + QStringLiteral(".pdf"));
    if (RunModal(ask) != QDialog::Accepted || ask.selectedFiles().isEmpty()) return;
    WritePdf(ask.selectedFiles().first());
}

void Tprint_form::WritePdf(const QString& file) {
    // QPdfWriter says nothing when it cannot write; ask the file first.
    if (QFile probe(file); !probe.open(QIODevice::WriteOnly))
        throw std::runtime_error(LangOr(app_.language.Load(), QStringLiteral("prn_schreiben"), QStringLiteral("%1 kann nicht geschrieben werden: %2")).arg(file, probe.errorString()).toStdString());
    QPdfWriter writer(file);
    writer.setTitle(QStringLiteral("Test"));
    writer.setCreator(QStringLiteral("Pellar Professional"));
    report::AddressReport::SetUpPage(writer);
    Report1.Print(writer, app_.book.Table());
}
