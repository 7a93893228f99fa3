/*
 * Holds an AddressReport for the open group and shows it in a print preview that paints it on
 * request. A toolbar action added to the preview saves the same report as a PDF file. The
 * constructor's labels fill the report's row labels. Both paths set up the device through
 * SetUpPage before Report1.Print, and painting or saving errors go through Guarded on the window
 * that is active.
 */
#include "print.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>
#include <stdexcept>

#include "AppContext.h"
#include "Language.h"
#include "ModalHook.h"
#include "ui/ErrorGuard.h"

Tprint_form::Tprint_form(AppContext& app, QWidget* parent, const QStringList& labels)
    : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("print"));
    setWindowFlags(Qt::Window);
    FormCreate(labels);
}

void Tprint_form::FormCreate(const QStringList& labels) {
    // Extra labels are ignored and missing ones stay empty, so a short list leaves the later rows
    // unlabelled.
    for (int i = 0; i < int(report::kRowCount) && i < labels.size(); ++i) Report1.labels[i] = labels[i];
}

void Tprint_form::Preview() {
    QPrinter printer(QPrinter::HighResolution);
    report::AddressReport::SetUpPage(printer);
    // The name of the print job and its preview.
    printer.setDocName(QStringLiteral("Test"));
    QPrintPreviewDialog preview(&printer, parentWidget());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { Guarded(this, [&] { Report1.Print(*target, app_.book); }); });
    // The action is added only when the preview has a toolbar child; without one, there is no PDF
    // action.
    if (auto* toolbar = preview.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        QAction* pdf = toolbar->addAction(LangOr(app_.language.Load(), QStringLiteral("prn_als_pdf"), QStringLiteral("Als PDF speichern")));
        pdf->setObjectName(QStringLiteral("savePdf"));
        // The preview is captured by reference; the action can only fire while RunModal keeps the
        // preview alive.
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
    // The proposed name is the group's name in its file form plus ".pdf".
    ask.selectFile(QString::fromStdString(app_.book.GroupName()) + QStringLiteral(".pdf"));
    // Cancelling, or a selection with no file, writes nothing.
    if (RunModal(ask) != QDialog::Accepted || ask.selectedFiles().isEmpty()) return;
    WritePdf(ask.selectedFiles().first());
}

void Tprint_form::WritePdf(const QString& file) {
    // QPdfWriter says nothing when it cannot write; ask the file first.
    if (QFile probe(file); !probe.open(QIODevice::WriteOnly))
        throw std::runtime_error(LangOr(app_.language.Load(), QStringLiteral("prn_schreiben"), QStringLiteral("%1 kann nicht geschrieben werden: %2")).arg(file, probe.errorString()).toStdString());
    // The probe's QFile is closed at the end of the if statement, before QPdfWriter opens the same
    // path.
    QPdfWriter writer(file);
    writer.setTitle(QStringLiteral("Test"));
    writer.setCreator(QStringLiteral("Pellar Professional"));
    report::AddressReport::SetUpPage(writer);
    // The painter inside Print ends when Print returns, which finishes the PDF's pages.
    Report1.Print(writer, app_.book);
}
