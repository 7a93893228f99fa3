/*
 * Takes a search text, logs it, asks the address book model to move its cursor to a record that
 * matches, then clears the entry and closes as accepted. The constructor builds the form, runs the
 * search button's handler through Guarded, and applies the language texts and the stored view
 * style through ReadIniFile3. SearchClick ignores what SearchInDatabase returns, so the dialog is
 * accepted whether or not a record matched.
 */
#include "search.h"

#include "AppContext.h"
#include "Language.h"
#include "WindowFrame.h"
#include "ui/ErrorGuard.h"
#include "ui_search.h"

Tsearch_form::Tsearch_form(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), ui(std::make_unique<Ui::Tsearch_form>()) {
    ui->setupUi(this);
    DialogFrame(this);
    connect(ui->searchButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { SearchClick(); }); });
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ReadIniFile3();
}

void Tsearch_form::ReadIniFile3() {
    const auto texts = app_.language.Load();
    setWindowTitle(Lang(texts, QStringLiteral("sea_uebersc")));
    ui->searchButton->setText(Lang(texts, QStringLiteral("but_such")));
    ui->cancelButton->setText(Lang(texts, QStringLiteral("but_ab")));
    // These are two separate checks, so a style that is neither Flat nor Normal leaves the buttons
    // as the form file set them.
    if (app_.settings.Style() == address::ViewStyle::Flat) Flach();
    if (app_.settings.Style() == address::ViewStyle::Normal) Normal();
}

void Tsearch_form::Normal() {
    ui->searchButton->setFlat(false);
    ui->cancelButton->setFlat(false);
}

void Tsearch_form::Flach() {
    ui->searchButton->setFlat(true);
    ui->cancelButton->setFlat(true);
}

Tsearch_form::~Tsearch_form() = default;

void Tsearch_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base class has handled the show, so every time the dialog opens,
    // typing goes to the search entry.
    ui->suchen->setFocus();
}

bool Tsearch_form::SearchInDatabase(const QString& text) { return app_.book.Find(text.toStdString()); }

void Tsearch_form::SearchClick() {
    const QString text = ui->suchen->text();
    app_.WriteLog(QStringLiteral("Datenbank nach \"%1\" durchsucht").arg(text));
    SearchInDatabase(text);  // nothing found: no message, the cursor stays
    // The entry is cleared before accept, so the next opening starts empty.
    ui->suchen->clear();
    accept();
}
