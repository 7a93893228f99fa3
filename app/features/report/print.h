#pragma once
// The print window: never shown itself, it carries the report of the open
// group (Report1) with the labels its opener (the main window) shows, given
// when it is created, and opens the print preview, from which the person
// prints, sets up the printer or saves the pages as a PDF file.
#include <QStringList>
#include <QWidget>

#include "AddressReport.h"

class AppContext;
class QPrintPreviewDialog;

class Tprint_form : public QWidget {
    Q_OBJECT
public:
    // `labels`: the captions of the report's rows (kAddressRows).
    Tprint_form(AppContext& app, QWidget* parent, const QStringList& labels);

    // Takes the label captions into the report.
    void FormCreate(const QStringList& labels);
    // The page header's title of the next preview.
    void SetTitle(const QString& title) { Report1.title = title; }
    // Shows the preview of the open group; returns when it is closed.
    void Preview();
    // The preview's "Als PDF speichern": asks for a file name and writes
    // the pages there.
    void SaveAsPdf(QPrintPreviewDialog& preview);
    // Writes the pages to `file`; raises when the file cannot be written.
    void WritePdf(const QString& file);

private:
    AppContext& app_;
    report::AddressReport Report1;
};
