/*
 * Builds the add/edit window over the open group's current record. The constructor binds every
 * DBEdit and DBMemo, and the sex list, to app_.book and makes them editable, then loads the
 * language texts and the view style. Every text change reruns UpdateHints, which tints what would
 * not be stored as typed and shows the notes from StorageNotes. "&OK" asks ConfirmStorage before
 * SaveContact and the log entry, while "&Abbrechen", Escape and closing all go through
 * CancelClick. showEvent and hideEvent carry the focused control from one showing of the window to
 * the next.
 */
#include "add_edit.h"

#include <QMessageBox>

#include "AnsiText.h"
#include "AppContext.h"
#include "Language.h"
#include "ModalHook.h"
#include "ViewStyle.h"
#include "WindowFrame.h"
#include "ui/ErrorGuard.h"
#include "ui_add_edit.h"

Tadd_edit_form::Tadd_edit_form(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), ui(std::make_unique<Ui::Tadd_edit_form>()) {
    ui->setupUi(this);
    // Closing the window is "&Abbrechen".
    DialogFrame(this);
    // ReadIniFile2, called at the end of the constructor, clears these two items and puts in the
    // language texts.
    ui->geschlecht->addItems({QStringLiteral("Männlich"), QStringLiteral("Weiblich")});
    // The controls work on the open group's current record, which the
    // opener put into insert or edit state.
    for (DBEdit* edit : findChildren<DBEdit*>()) {
        // Each control names its field in the dynamic property "dataField" set on it by the form,
        // so a new control is bound just by giving it that property.
        edit->Bind(app_.book, edit->property("dataField").toString());
        edit->SetEditable(true);
    }
    for (DBMemo* memo : findChildren<DBMemo*>()) {
        memo->Bind(app_.book, memo->property("dataField").toString());
        memo->SetEditable(true);
    }
    ui->geschlecht->Bind(app_.book, QStringLiteral("geschlecht"));
    ui->geschlecht->SetEditable(true);
    ui->adresseeinfugen->setCurrentIndex(0);
    // Every keystroke in any control reruns UpdateHints, which rescans all controls, not only the
    // one that changed.
    for (DBEdit* edit : findChildren<DBEdit*>()) connect(edit, &QLineEdit::textChanged, this, [this] { UpdateHints(); });
    for (DBMemo* memo : findChildren<DBMemo*>()) connect(memo, &QPlainTextEdit::textChanged, this, [this] { UpdateHints(); });
    connect(ui->okButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OkClick(); }); });
    connect(ui->cancelButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { CancelClick(); }); });
    ReadIniFile2();
}

void Tadd_edit_form::ReadIniFile2() {
    const auto texts = app_.language.Load();
    // Keys may hold non-ASCII letters ("tab_geschä"); the char16_t literals carry them into
    // QString unchanged.
    auto text = [&](const char16_t* key) { return Lang(texts, QString::fromUtf16(key)); };
    setWindowTitle(text(u"add_caption"));
    QTabWidget* pages = ui->adresseeinfugen;
    pages->setTabText(pages->indexOf(ui->Privat), text(u"tab_privat"));
    pages->setTabText(pages->indexOf(ui->Geschaftlich), text(u"tab_geschä"));
    pages->setTabText(pages->indexOf(ui->Personlich), text(u"tab_persön"));
    pages->setTabText(pages->indexOf(ui->sonstiges), text(u"tab_sonsti"));
    const struct {
        QLabel* label;
        const char16_t* key;
    } labels[] = {
        {ui->Privat_l0, u"pri_vorname"},       {ui->Privat_l1, u"pri_nachname"},     {ui->Privat_l2, u"pri_spitzna"},
        {ui->Privat_l3, u"pri_anschri"},       {ui->Privat_l4, u"pri_plz_ort"},      {ui->Privat_l5, u"pri_land___"},
        {ui->Privat_l6, u"pri_bundesl"},       {ui->Privat_l7, u"pri_telefon"},      {ui->Privat_l8, u"pri_fax____"},
        {ui->Privat_l9, u"pri_mobilte"},       {ui->Privat_l10, u"pri_email__"},     {ui->Privat_l11, u"pri_website"},
        {ui->Geschaftlich_l0, u"ges_firma"},   {ui->Geschaftlich_l1, u"ges_abtei"},  {ui->Geschaftlich_l2, u"ges_ansch"},
        {ui->Geschaftlich_l3, u"ges_plz_o"},   {ui->Geschaftlich_l4, u"ges_land_"},  {ui->Geschaftlich_l5, u"ges_bunde"},
        {ui->Geschaftlich_l6, u"ges_telef"},   {ui->Geschaftlich_l7, u"ges_fax__"},  {ui->Geschaftlich_l8, u"ges_mobil"},
        {ui->Geschaftlich_l9, u"ges_email"},   {ui->Geschaftlich_l10, u"ges_websi"}, {ui->Personlich_l0, u"per_ehepart"},
        {ui->Personlich_l1, u"per_kinder_"},   {ui->Personlich_l2, u"per_geschle"},
    };
    // Each label takes its text from the table above; a new label needs a row there.
    for (const auto& l : labels) l.label->setText(text(l.key));
    // The sex list holds exactly the two language texts.
    ui->geschlecht->clear();
    ui->geschlecht->addItem(text(u"add_mannlic"));
    ui->geschlecht->addItem(text(u"add_weiblic"));
    ui->Personlich_l3->setText(text(u"per_geburts"));
    ui->Personlich_l4->setText(text(u"per_hochzei"));
    ui->gebdatum_hinweis->setText(text(u"add_datum__"));
    ui->hochzeitstag_hinweis->setText(text(u"add_datum__"));
    ui->kommentar_label->setText(text(u"add_komment"));
    ui->okButton->setText(text(u"but_ok"));
    ui->cancelButton->setText(text(u"but_ab"));
    // For any other style neither branch runs, and the buttons and pages stay as the form built
    // them.
    if (app_.settings.Style() == address::ViewStyle::Flat) Flach();
    if (app_.settings.Style() == address::ViewStyle::Normal) Normal();
}

void Tadd_edit_form::Normal() {
    ui->okButton->setFlat(false);
    ui->cancelButton->setFlat(false);
    PagesAsTabs(ui->adresseeinfugen);
}

void Tadd_edit_form::Flach() {
    ui->okButton->setFlat(true);
    ui->cancelButton->setFlat(true);
    PagesAsFlatButtons(ui->adresseeinfugen);
}

Tadd_edit_form::~Tadd_edit_form() = default;

namespace {

// The characters of `text` that Windows-1252 lacks: they are stored as "?".
QString UnstorableCharacters(const QString& text) {
    // Works on code points through toUcs4, so a character outside the BMP is tested and reported
    // whole. Each character is converted alone: a "?" result means Windows-1252 lacks it, except
    // for a real "?". Duplicates are dropped, so "Łódź Łódź" gives "Łź", because ó is in
    // Windows-1252.
    QString lost;
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        if (c != U'?' && ToAnsi(one) == "?" && !lost.contains(one)) lost += one;
    }
    return lost;
}

// A control whose text would not be stored as typed is tinted; the tint
// keeps dark text legible under light and dark themes alike.
void Mark(QWidget* control, const char* type, bool lossy) {
    // A non-lossy control gets an empty style sheet, which removes a tint set earlier.
    control->setStyleSheet(lossy ? QStringLiteral("%1 { background: #ffd9d6; color: #202020; }").arg(QLatin1String(type))
                                 : QString());
}

}  // namespace

// Gathers the lost characters of all controls into one set without repeats, and adds one note for
// each memo longer than a positive FieldSize. For example, 1200 characters in a 1000-character
// field gives "Ein Text ist 1200 Zeichen lang; gespeichert werden nur die ersten 1000." Lengths
// are counted in UTF-16 units.
QStringList Tadd_edit_form::StorageNotes() const {
    const auto texts = app_.language.Load();
    QString lost;
    for (const DBEdit* edit : findChildren<DBEdit*>())
        for (const QChar c : UnstorableCharacters(edit->text())) if (!lost.contains(c)) lost += c;
    QStringList notes;
    for (const DBMemo* memo : findChildren<DBMemo*>()) {
        const QString text = memo->toPlainText();
        for (const QChar c : UnstorableCharacters(text)) if (!lost.contains(c)) lost += c;
        if (memo->FieldSize() > 0 && text.size() > memo->FieldSize())
            notes << LangOr(texts, QStringLiteral("add_kuerzen"),
                            QStringLiteral("Ein Text ist %1 Zeichen lang; gespeichert werden nur die ersten %2."))
                         .arg(text.size())
                         .arg(memo->FieldSize());
    }
    if (!lost.isEmpty()) {
        QStringList shown;
        // Split by code point again, so each shown character is whole, with spaces between them.
        // The note is prepended, so it comes before the length notes.
        for (const char32_t c : lost.toUcs4()) shown << QString::fromUcs4(&c, 1);
        notes.prepend(LangOr(texts, QStringLiteral("add_ersatz"), QStringLiteral("Diese Zeichen werden als \"?\" gespeichert: %1"))
                          .arg(shown.join(QStringLiteral(" "))));
    }
    return notes;
}

void Tadd_edit_form::UpdateHints() {
    for (DBEdit* edit : findChildren<DBEdit*>()) Mark(edit, "QLineEdit", !UnstorableCharacters(edit->text()).isEmpty());
    for (DBMemo* memo : findChildren<DBMemo*>()) {
        const QString text = memo->toPlainText();
        Mark(memo, "QPlainTextEdit",
             !UnstorableCharacters(text).isEmpty() || (memo->FieldSize() > 0 && text.size() > memo->FieldSize()));
    }
    // Without a field size the counter shows the text against 1000; for example, 250 characters
    // read "250 / 1000".
    const int size = ui->kommentar->FieldSize() > 0 ? ui->kommentar->FieldSize() : 1000;
    ui->kommentar_zaehler->setText(QStringLiteral("%1 / %2").arg(ui->kommentar->toPlainText().size()).arg(size));
    const QStringList notes = StorageNotes();
    ui->hinweis->setText(notes.join(QLatin1Char('\n')));
    // The hint label is hidden while everything would be stored as typed.
    ui->hinweis->setVisible(!notes.isEmpty());
}

// Asks before a text is stored otherwise than typed; true to store.
bool Tadd_edit_form::ConfirmStorage() {
    // Nothing to report stores at once without a question. Otherwise No is the default button, so
    // pressing Enter does not store a changed text.
    const QStringList notes = StorageNotes();
    if (notes.isEmpty()) return true;
    const QString question =
        notes.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
        LangOr(app_.language.Load(), QStringLiteral("add_trotzdem"), QStringLiteral("Trotzdem speichern?"));
    QMessageBox box(QMessageBox::Warning, windowTitle(), question, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    return RunModal(box) == QMessageBox::Yes;
}

void Tadd_edit_form::OkClick() {
    if (!ConfirmStorage()) return;  // the window stays for a correction
    // When the files refused the record (a full disk), it was posted all the
    // same and the window stayed open: "&OK" again only writes it.
    app_.book.SaveContact();
    // The record is named by the text of the first-name control, and the group by FromFileName of
    // its file name.
    app_.WriteLog(QStringLiteral("Datensatz \"%1\" in \"%2\" hinzugefügt / bearbeitet")
                      .arg(ui->pvornachname->text(), FromFileName(app_.book.GroupName())));
    accept();
}

void Tadd_edit_form::CancelClick() {
    app_.book.CancelContact();
    // QDialog::reject is called directly, because this class's reject override calls CancelClick
    // and would recurse.
    QDialog::reject();
}

// Escape is "&Abbrechen".
void Tadd_edit_form::reject() {
    // Routes Escape and closing through CancelClick, so the record's insert or edit state is
    // dropped as well as the window.
    Guarded(this, [this] { CancelClick(); });
}

void Tadd_edit_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // First the first-name control, later the control that last had the
    // focus. A button that had it would take the typing, so then the first
    // control of the page shown has it.
    QWidget* target = lastFocus_ ? lastFocus_ : ui->pvornachname;
    target->setFocus();
    // Run on every showing, so the tints, the counter and the notes match the texts the controls
    // hold now.
    UpdateHints();
}

void Tadd_edit_form::hideEvent(QHideEvent* event) {
    QWidget* w = focusWidget();
    // Only a data control inside this window is remembered; focus on a button, or outside the
    // window, falls to the first control of the page shown.
    if (w && isAncestorOf(w) && (qobject_cast<DBEdit*>(w) || qobject_cast<DBMemo*>(w) || qobject_cast<DBComboBox*>(w))) {
        lastFocus_ = w;
    } else {
        QWidget* page = ui->adresseeinfugen->currentWidget();
        // The first control of each of the four pages. The one on the current page wins, and the
        // first-name control stays the default if none is on it.
        const QList<QWidget*> firsts{ui->pvornachname, ui->gfirma, ui->ehepartner, ui->kommentar};
        lastFocus_ = ui->pvornachname;
        for (QWidget* first : firsts) if (page->isAncestorOf(first)) lastFocus_ = first;
    }
    QDialog::hideEvent(event);
}
