#pragma once
// The printed group: one A4 page per address record of the open group, laid
// out in millimetres (page header with the title, the record's fields under
// the labels of the main window, an empty frame for notes, the page number
// in the footer). Plain classes over QPainter, no window: the same pages go
// to the print preview, the printer and PDF files.
#include <QString>
#include <QStringList>
#include <array>

#include "AddressBook.h"

class QPagedPaintDevice;
class QPainter;

namespace report {

// One row of the record's band: the label and the field it stands for.
struct ReportRow {
    double top;                 // mm from the band's top
    const char* field;          // value at 38.1 mm
    const char* labelKey;       // the language key of the main window's label
    const char* second = nullptr;  // a second value at 50.8 mm (town)
    double boxWidth = 0, boxHeight = 0;  // a wrapped box, cut at its edges
};

inline constexpr size_t kRowCount = 29;
extern const std::array<ReportRow, kRowCount> kAddressRows;

class AddressReport {
public:
    // The page header's title ("TopCaption").
    QString title;
    // The row labels, one per row of kAddressRows, as the main window shows
    // them.
    QStringList labels = QStringList(kRowCount, QString());

    // A4 portrait, 10 mm margins on every side.
    static void SetUpPage(QPagedPaintDevice& device);
    // Walks the open group of `book` from its first contact to its last, one
    // page each; an empty or closed group gives one page with header and
    // footer only. The cursor ends on the last contact.
    void Print(QPagedPaintDevice& device, address::AddressBook& book) const;

private:
    void PageFrame(QPainter& painter, int pageNumber) const;
    void Record(QPainter& painter, const address::Contact& contact) const;
};

}  // namespace report
