#include "windows/search.h"

#include "AddressSchema.h"
#include "AppContext.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui/WindowFrame.h"
#include "ui_search.h"
#include "windows/main.h"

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
    ui->suchen->setFocus();
}

bool Tsearch_form::SearchInDatabase(const QString& text) {
    store::TStoreTable& table = app_.book.Table();
    const store::TVariant value = store::TVariant::String(ToAnsi(text));
    for (const char* field : address::SearchFields())
        if (table.Locate(field, value, store::loCaseInsensitive | store::loPartialKey)) return true;
    return false;
}

void Tsearch_form::SearchClick() {
    Tmain_form& main = *app_.windows.main;
    const QString text = ui->suchen->text();
    main.WriteLog(QStringLiteral("Datenbank nach \"%1\" durchsucht").arg(text));
    SearchInDatabase(text);  // nothing found: no message, the cursor stays
    main.UpdateData();
    main.SelectGroup(main.GroupName());
    ui->suchen->clear();
    accept();
}
