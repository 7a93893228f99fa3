#include "new_database.h"

#include "AppContext.h"
#include "main.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui_new_database.h"

Tnew_database_form::Tnew_database_form(AppContext& app, QWidget* parent)
    : GroupNameDialog(app, parent), ui(std::make_unique<Ui::Tnew_database_form>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->Edit1->setText(QStringLiteral("Default1"));
    connect(ui->okButton, &QPushButton::clicked, this, [this] { Guarded(this, [this] { OkClick(); }); });
    connect(ui->Edit1, &QLineEdit::returnPressed, this, [this] { Guarded(this, [this] { OkClick(); }); });
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    okButton_ = ui->okButton;
    cancelButton_ = ui->cancelButton;
    ReadIniFile();
}

Tnew_database_form::~Tnew_database_form() = default;

void Tnew_database_form::ReadIniFile() {
    const auto texts = app_.language.Load();
    ui->okButton->setText(Lang(texts, QStringLiteral("but_ok")));
    ui->cancelButton->setText(Lang(texts, QStringLiteral("but_ab")));
    ui->Label1->setText(Lang(texts, QStringLiteral("new_database_text")));
    setWindowTitle(Lang(texts, QStringLiteral("new_database_capt")));
    emptyNameText_ = Lang(texts, QStringLiteral("rename_table_leer"));
    ApplyStoredStyle();
}

void Tnew_database_form::ClearName() { ui->Edit1->clear(); }

void Tnew_database_form::OkClick() {
    const QString name = ui->Edit1->text();
    if (!CheckName(name)) return;
    Tmain_form& main = *app_.windows.main;
    main.WriteLog(QStringLiteral("Datenbank \"%1\" angelegt").arg(name));
    main.Table1.Close();
    main.Table1.SetTableName(ToFileName(name));
    main.CreateTable();  // an existing group of that name is opened as it is
    main.Table1.Open();
    main.UpdateData();
    main.UpdateOpenDB();
    main.SelectGroup(name);
    accept();
}
