/*
 * Draws the address report from a table of 29 rows, each giving a field's offset below the header
 * band, its field key, its label key, and optionally a second field or a wrapped box. Print opens
 * one painter on the device and draws the first page frame. For each contact after the first it
 * starts a new page and a new frame before Record draws the labels, values and notes frame. All
 * positions are millimetres converted through Mm, so the same layout fits whatever resolution the
 * device reports.
 */
#include "AddressReport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>


namespace report {

// Offsets count from the bottom of the header band, because Record adds kHeaderHeight; larger gaps
// such as 72.0 to 87.0 separate the blocks. Only kinder and kommentar carry a box, each 80.7 mm
// wide, and only the two town rows have a second value.
const std::array<ReportRow, kRowCount> kAddressRows = {{
    {4.2, "pvornachname", "pri_vorname"},
    {10.6, "pnachname", "pri_nachname"},
    {16.7, "pspitzname", "pri_spitzna"},
    {22.8, "panschrift", "pri_anschri"},
    {29.1, "pplz", "pri_plz_ort", "port"},
    {35.2, "pland", "pri_land___"},
    {41.3, "pbundesland", "pri_bundesl"},
    {47.4, "ptelefon", "pri_telefon"},
    {53.4, "ptelefax", "pri_fax____"},
    {59.8, "pmobiltelefon", "pri_mobilte"},
    {65.9, "pemail", "pri_email__"},
    {72.0, "pwebseite", "pri_website"},
    {87.0, "gfirma", "ges_firma"},
    {93.4, "gabteilung", "ges_abtei"},
    {99.5, "ganschrift", "ges_ansch"},
    {105.8, "gplz", "ges_plz_o", "gort"},
    {112.2, "gland", "ges_land_"},
    {118.5, "gbundesland", "ges_bunde"},
    {124.6, "gtelefon", "ges_telef"},
    {131.0, "gtelefax", "ges_fax__"},
    {137.3, "gmobiltelefon", "ges_mobil"},
    {143.4, "gemail", "ges_email"},
    {149.8, "gwebseite", "ges_websi"},
    {162.7, "ehepartner", "per_ehepart"},
    {169.1, "kinder", "per_kinder_", nullptr, 80.7, 17.2},
    {188.1, "geschlecht", "per_geschle"},
    {194.2, "gebdatum", "per_geburts"},
    {200.6, "hochzeitstag", "per_hochzei"},
    {215.4, "kommentar", "son_kommentar", nullptr, 80.7, 38.4},
}};

namespace {

// The bands, in millimetres of the printable area (A4 less 10 mm a side).
constexpr double kPageWidth = 190.0, kPageHeight = 277.0;
// Both bands are 10.58 mm high, so the footer's top lies at 277 − 10.58 = 266.42 mm.
constexpr double kHeaderHeight = 10.58, kFooterHeight = 10.58;
// Text in either band starts 4.2 mm below the band's top.
constexpr double kBandTextTop = 4.2;
// Labels end right-aligned at 30.2 mm, except the pnachname label, which starts left-aligned at
// 10.8 mm. Values start at 38.1 mm and second values at 50.8 mm.
constexpr double kLabelRight = 30.2, kLastNameLabelLeft = 10.8, kValueLeft = 38.1, kSecondValueLeft = 50.8;
// The notes frame spans 83.9 to 185.8 mm across, inside the 190 mm width, and runs 145.5 mm down
// from 10.6 mm below the header.
constexpr double kNotesLeft = 83.9, kNotesTop = 10.6, kNotesWidth = 101.9, kNotesHeight = 145.5;

// The style hint lets Qt choose a sans-serif font where Arial is not installed.
QFont Arial(double points, bool bold = false, bool italic = false) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QString FieldText(const address::Contact& contact, const char* field) { return QString::fromStdString(contact[field]); }

// Millimetres to the device's pixels, from the printable area's top left.
class Mm {
public:
    // The horizontal logical DPI serves for both axes; at 1200 dpi one millimetre is 1200 / 25.4 ≈
    // 47.24 pixels.
    explicit Mm(const QPaintDevice& device) : perMm_(device.logicalDpiX() / 25.4) {}
    double operator()(double mm) const { return mm * perMm_; }
    QRectF Rect(double x, double y, double w, double h) const { return {(*this)(x), (*this)(y), (*this)(w), (*this)(h)}; }

private:
    double perMm_;
};

// A text wrapped at the box's width; lines are drawn while they start inside
// the box, and the box's edge cuts the last of them.
void DrawBox(QPainter& painter, const QRectF& box, const QString& text) {
    // The text is laid out against the painter's device, so wrapping is measured at the device's
    // resolution.
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    // Line creation stops once the next line would start at or below the box's height, so at most
    // one line overhangs and the clip cuts it.
    for (QTextLine line = layout.createLine(); line.isValid() && y < box.height(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    painter.save();
    // The save and restore keep the clip from cutting later drawing.
    painter.setClipRect(box);
    layout.draw(&painter, box.topLeft());
    painter.restore();
}

}  // namespace

void AddressReport::SetUpPage(QPagedPaintDevice& device) {
    // These margins leave a printable area of 190 × 277 mm, which kPageWidth and kPageHeight
    // assume.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
}

void AddressReport::Print(QPagedPaintDevice& device, address::AddressBook& book) const {
    QPainter painter(&device);
    // The first frame is drawn before any contact, so a group with no contacts still gives one
    // page.
    int page = 1;
    PageFrame(painter, page);
    bool first = true;
    book.ForEachContact([&](const address::Contact& contact) {
        // A new page starts only between contacts, so n contacts give pages numbered 1 to n.
        if (!first) {
            device.newPage();
            PageFrame(painter, ++page);
        }
        first = false;
        Record(painter, contact);
    });
}

void AddressReport::PageFrame(QPainter& painter, int pageNumber) const {
    const Mm mm(*painter.device());
    painter.setPen(Qt::black);
    painter.setFont(Arial(11, true));
    // The title box spans the full width, from 4.2 mm down to the band's 10.58 mm edge.
    painter.drawText(mm.Rect(0, kBandTextTop, kPageWidth, kHeaderHeight - kBandTextTop), Qt::AlignHCenter | Qt::AlignTop,
                     title);
    // The footer stands at the bottom of the printable area.
    const double footerTop = kPageHeight - kFooterHeight;
    painter.setFont(Arial(10));
    painter.drawText(mm.Rect(0, footerTop + kBandTextTop, kPageWidth, kFooterHeight - kBandTextTop),
                     Qt::AlignHCenter | Qt::AlignTop, QString::number(pageNumber));
}

void AddressReport::Record(QPainter& painter, const address::Contact& contact) const {
    const Mm mm(*painter.device());
    const QFont labelFont = Arial(10, true), valueFont = Arial(10);
    // The value font's line height in millimetres serves as the label boxes' height; TextDontClip
    // lets longer labels run past it.
    const double line = QFontMetricsF(valueFont, painter.device()).height() / mm(1);
    const double top = kHeaderHeight;
    for (size_t i = 0; i < kAddressRows.size(); ++i) {
        const ReportRow& row = kAddressRows[i];
        // For example, the first row stands at 10.58 + 4.2 = 14.78 mm below the printable top.
        const double y = top + row.top;
        painter.setFont(labelFont);
        // Only this label is placed left-aligned from 10.8 mm instead of right-aligned to 30.2 mm.
        if (std::string_view(row.field) == "pnachname")
            painter.drawText(mm.Rect(kLastNameLabelLeft, y, kValueLeft - kLastNameLabelLeft, line),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, labels.value(int(i)));
        else
            painter.drawText(mm.Rect(0, y, kLabelRight, line), Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
                             labels.value(int(i)));
        painter.setFont(valueFont);
        // Box rows return before the second value; none of them has one.
        if (row.boxWidth > 0) {
            DrawBox(painter, mm.Rect(kValueLeft, y, row.boxWidth, row.boxHeight), FieldText(contact, row.field));
            continue;
        }
        // One line that grows to the right with its text.
        painter.drawText(QPointF(mm(kValueLeft), mm(y) + painter.fontMetrics().ascent()), FieldText(contact, row.field));
        // The second value shares the first one's baseline, 12.7 mm further right.
        if (row.second)
            painter.drawText(QPointF(mm(kSecondValueLeft), mm(y) + painter.fontMetrics().ascent()),
                             FieldText(contact, row.second));
    }
    painter.setFont(Arial(10, false, true));
    // "Notizen:" stands in italics 4.2 mm below the header, above the frame, which starts at 10.6
    // mm.
    painter.drawText(QPointF(mm(kNotesLeft), mm(top + kBandTextTop) + painter.fontMetrics().ascent()),
                     QStringLiteral("Notizen:"));
    // The pen width is converted to pixels so the line is 0.25 mm thick on any device; no brush
    // leaves the frame empty.
    painter.setPen(QPen(Qt::black, mm(0.25)));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(mm.Rect(kNotesLeft, top + kNotesTop, kNotesWidth, kNotesHeight));
}

}  // namespace report
