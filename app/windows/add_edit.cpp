#include "windows/add_edit.h"

#include "AppContext.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui/ViewStyle.h"
#include "ui_add_edit.h"
#include "windows/main.h"

Tadd_edit_form::Tadd_edit_form(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), ui(std::make_unique<Ui::Tadd_edit_form>()) {
    ui->setupUi(this);
    // A tool window without caption-bar buttons: left only through its buttons.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->geschlecht->addItems({QStringLiteral("Männlich"), QStringLiteral("Weiblich")});
    store::TDataSource* source = &app_.book.DataSource();
    for (DBEdit* edit : findChildren<DBEdit*>()) {
        edit->Bind(source, edit->property("dataField").toString());
        edit->SetEditable(true);
    }
    for (DBMemo* memo : findChildren<DBMemo*>()) {
        memo->Bind(source, memo->property("dataField").toString());
        memo->SetEditable(true);
    }
    ui->geschlecht->Bind(source, QStringLiteral("geschlecht"));
    ui->geschlecht->SetEditable(true);
    ui->adresseeinfugen->setCurrentIndex(0);
    connect(ui->okButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OkClick(); }); });
    connect(ui->cancelButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { CancelClick(); }); });
    ReadIniFile2();
}

void Tadd_edit_form::ReadIniFile2() {
    const auto texts = app_.language.Load();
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

void Tadd_edit_form::OkClick() {
    Tmain_form& main = *app_.windows.main;
    store::TStoreTable& table = app_.book.Table();
    // When the files refused the record (a full disk), it was posted all the
    // same and the window stayed open: "&OK" again only writes it.
    const store::TDataSetState state = table.State();
    if (state == store::TDataSetState::dsInsert || state == store::TDataSetState::dsEdit) table.Post();
    app_.book.Commit();
    main.WriteLog(QStringLiteral("Datensatz \"%1\" in \"%2\" hinzugefügt / bearbeitet")
                      .arg(ui->pvornachname->text(), main.GroupName()));
    main.UpdateData();
    accept();
}

void Tadd_edit_form::CancelClick() {
    app_.book.Table().Cancel();
    QDialog::reject();
}

// Escape is "&Abbrechen".
void Tadd_edit_form::reject() {
    Guarded(this, [this] { CancelClick(); });
}

void Tadd_edit_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // First the first-name control, later the control that last had the focus.
    QWidget* target = lastFocus_ ? lastFocus_ : ui->pvornachname;
    target->setFocus();
}

void Tadd_edit_form::hideEvent(QHideEvent* event) {
    if (QWidget* w = focusWidget(); w && isAncestorOf(w)) lastFocus_ = w;
    QDialog::hideEvent(event);
}
