#pragma once
// The print window: never shown itself, it carries the report of the open
// group (Report1) with the main window's labels, copied when it is created,
// and opens the print preview, from which the person prints, sets up the
// printer or saves the pages as a PDF file.
#include <QWidget>

#include "report/AddressReport.h"

class AppContext;
class QPrintPreviewDialog;

class Tprint_form : public QWidget {
    Q_OBJECT
public:
    Tprint_form(AppContext& app, QWidget* parent);

    report::AddressReport Report1;

    // Copies the main window's label captions into the report.
    void FormCreate();
    // Shows the preview of the open group; returns when it is closed.
    void Preview();
    // The preview's "Als PDF speichern": asks for a file name and writes
    // the pages there.
    void SaveAsPdf(QPrintPreviewDialog& preview);
    // Writes the pages to `file`; raises when the file cannot be written.
    void WritePdf(const QString& file);

private:
    AppContext& app_;
};
