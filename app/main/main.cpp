#include "windows/main.h"

#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTabBar>

#include "AppContext.h"
#include "core/Version.h"
#include "ui/AnsiText.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui/ModalHook.h"
#include "ui/Pictures.h"
#include "ui/ViewStyle.h"
#include "ui_about_pellar.h"
#include "ui_add_edit.h"
#include "ui_main.h"
#include "windows/about_pellar.h"
#include "windows/add_edit.h"
#include "windows/del_database.h"
#include "windows/del_user.h"
#include "windows/error_message.h"
#include "windows/new_database.h"
#include "windows/out_message.h"
#include "windows/rename_table.h"
#include "windows/search.h"
#include "windows/settings.h"

Tmain_form::Tmain_form(AppContext& app)
    : QWidget(nullptr),
      Table1(app.book.Table()),
      DataSource1(app.book.DataSource()),
      app_(app),
      ui(std::make_unique<Ui::Tmain_form>()) {
    ui->setupUi(this);
    // The window draws its own caption bar: no system buttons.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Pellar Professional"));
    ui->captionBar->setStyleSheet(QStringLiteral(
        "#captionBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d3f73, stop:1 #4d7fc4); }"
        "#captionTitle { color: white; font-weight: bold; }"));
    ui->BUFormButton1->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    ui->BUFormButton1->setStyleSheet(QStringLiteral("QToolButton { color: white; }"));
    SetPictures();

    // E-mail and web fields are drawn like links.
    for (DBEdit* link : {ui->db10, ui->db11, ui->db21, ui->db22})
        link->setStyleSheet(QStringLiteral("QLineEdit { color: blue; text-decoration: underline; }"));
    ui->db10->setToolTip(QStringLiteral("Doppelklicken um E-Mail aufzurufen"));
    ui->db21->setToolTip(QStringLiteral("Doppelklicken um E-Mail aufzurufen"));
    ui->db11->setToolTip(QStringLiteral("Doppelklicken um Webseite aufzurufen"));
    ui->db22->setToolTip(QStringLiteral("Doppelklicken um Webseite aufzurufen"));

    phantom_ = new QSystemTrayIcon(ProgramPicture(), this);
    connect(phantom_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick) Phantom1DoppelKlick();
    });

    BindControls();
    SetUpExchangeMenu();
    // Sized to its contents and centred on the screen.
    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    auto on = [this](QToolButton* b, void (Tmain_form::*handler)()) {
        connect(b, &QToolButton::clicked, this, [this, handler] { Guarded(this, [&] { (this->*handler)(); }); });
    };
    on(ui->SpeedButton1, &Tmain_form::SpeedButton1Click);
    on(ui->SpeedButton2, &Tmain_form::SpeedButton2Click);
    on(ui->SpeedButton3, &Tmain_form::SpeedButton3Click);
    on(ui->SpeedButton4, &Tmain_form::SpeedButton4Click);
    on(ui->SpeedButton5, &Tmain_form::SpeedButton5Click);
    on(ui->SpeedButton6, &Tmain_form::SpeedButton6Click);
    on(ui->SpeedButton7, &Tmain_form::SpeedButton7Click);
    on(ui->SpeedButton10, &Tmain_form::SpeedButton10Click);
    on(ui->SpeedButton11, &Tmain_form::SpeedButton11Click);
    on(ui->SpeedButton12, &Tmain_form::SpeedButton12Click);
    on(ui->SpeedButton13, &Tmain_form::SpeedButton13Click);
    on(ui->SpeedButton14, &Tmain_form::SpeedButton14Click);
    on(ui->BUFormButton1, &Tmain_form::BUFormButton1Click);
    on(ui->SpeedButton9, &Tmain_form::SpeedButton9Click);
    on(ui->PopupButton1, &Tmain_form::PopupButton1Click);
    on(ui->SpeedButton15, &Tmain_form::SpeedButton15Click);
    on(ui->SpeedButton8, &Tmain_form::SpeedButton8Click);
    connect(ui->SpeedButton16, &QPushButton::clicked, this, [this] { Guarded(this, [this] { SpeedButton16Click(); }); });
    connect(ui->opendb, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { Guarded(this, [&] { opendbChange(index); }); });
    connect(ui->adresse, &QTabWidget::currentChanged, this, [this](int index) {
        if (!settingPage_) Guarded(this, [&] { adresseChanging(index); });
    });
    connect(ui->db10, &DBEdit::doubleClicked, this, [this] { Guarded(this, [&] { OpenMail(ui->db10->text()); }); });
    connect(ui->db21, &DBEdit::doubleClicked, this, [this] { Guarded(this, [&] { OpenMail(ui->db21->text()); }); });
    connect(ui->db11, &DBEdit::doubleClicked, this, [this] { Guarded(this, [&] { OpenWeb(ui->db11->text()); }); });
    connect(ui->db22, &DBEdit::doubleClicked, this, [this] { Guarded(this, [&] { OpenWeb(ui->db22->text()); }); });
}

Tmain_form::~Tmain_form() = default;

// Each action its own picture; a theme's picture where the desktop has one.
void Tmain_form::SetPictures() {
    const struct {
        QAbstractButton* button;
        const char* theme;
        const char* own;
    } pictures[] = {
        {ui->SpeedButton1, "go-first", "go-first"},           {ui->SpeedButton2, "go-previous", "go-previous"},
        {ui->SpeedButton3, "go-next", "go-next"},             {ui->SpeedButton4, "go-last", "go-last"},
        {ui->SpeedButton5, "document-new", "document-new"},   {ui->SpeedButton6, "document-edit", "document-edit"},
        {ui->SpeedButton7, "edit-delete", "edit-delete"},     {ui->SpeedButton8, "document-print", "document-print"},
        {ui->SpeedButton15, "mail-message-new", "mail-message-new"}, {ui->SpeedButton11, "edit-find", "edit-find"},
        {ui->PopupButton1, "configure", "configure"},         {ui->SpeedButton9, "help-about", "help-about"},
        {ui->SpeedButton10, "application-exit", "application-exit"}, {ui->SpeedButton12, "folder-new", "folder-new"},
        {ui->SpeedButton13, "edit-rename", "edit-rename"},
        // Themes draw "edit-delete" for the group as for the record; the
        // group's own picture keeps the two apart.
        {ui->SpeedButton14, "", "folder-delete"},
    };
    for (const auto& p : pictures) p.button->setIcon(Picture(p.theme, p.own));
}

void Tmain_form::BindControls() {
    for (DBEdit* edit : findChildren<DBEdit*>()) edit->Bind(&DataSource1, edit->property("dataField").toString());
    for (DBMemo* memo : findChildren<DBMemo*>()) memo->Bind(&DataSource1, memo->property("dataField").toString());
}

// The 17 buttons that follow the view style.
QList<QAbstractButton*> Tmain_form::Buttons() const {
    return {ui->SpeedButton1,  ui->SpeedButton2,  ui->SpeedButton3,  ui->SpeedButton4,  ui->SpeedButton5,
            ui->SpeedButton6,  ui->SpeedButton7,  ui->SpeedButton8,  ui->SpeedButton9,  ui->SpeedButton10,
            ui->SpeedButton11, ui->SpeedButton12, ui->SpeedButton13, ui->SpeedButton14, ui->SpeedButton15,
            ui->SpeedButton16, ui->PopupButton1};
}

namespace {
void SetFlat(QAbstractButton* b, bool flat) {
    if (auto* tool = qobject_cast<QToolButton*>(b)) tool->setAutoRaise(flat);
    if (auto* push = qobject_cast<QPushButton*>(b)) push->setFlat(flat);
}
}  // namespace

void Tmain_form::SetPage(int index) {
    settingPage_ = true;
    ui->adresse->setCurrentIndex(index);
    settingPage_ = false;
}

void Tmain_form::FormCreate() {
    app_.book.OpenStartGroup();
    UpdateData();
    UpdateOpenDB();
    SetPage(0);
    ReadIniFile();
    VersionAuslesen();
}

void Tmain_form::UpdateData() {
    ui->gesamt->setText(QString::number(Table1.RecordCount()));
    ui->aktuell->setText(QString::number(Table1.RecNo()));
}

void Tmain_form::UpdateOpenDB() {
    ui->opendb->clear();
    for (const std::string& name : app_.book.Groups()) ui->opendb->addItem(FromFileName(name));
    // The list names the open group, so that no action hits another one by
    // mistake.
    SelectGroup(GroupName());
}

void Tmain_form::SelectGroup(const QString& name) { ui->opendb->setCurrentIndex(ui->opendb->findText(name)); }

QString Tmain_form::GroupName() const { return FromFileName(app_.book.GroupName()); }

void Tmain_form::ReadIniFile() {
    ReadLanguage();
    if (app_.settings.Style() == address::ViewStyle::Flat) FlatButton();
    if (app_.settings.ShowsDate())
        ShowDate();
    else
        NoDate();
    if (app_.settings.StartsMinimized())
        ShowMinimized();
    else
        ShowNormal();
}

void Tmain_form::ReadLanguage() {
    const auto texts = app_.language.Load();
    auto text = [&](const char16_t* key) { return Lang(texts, QString::fromUtf16(key)); };
    // The page captions and the first labels are the add/edit window's too,
    // where that window exists already.
    Ui::Tadd_edit_form* edit = app_.windows.addEdit ? &app_.windows.addEdit->Form() : nullptr;
    auto page = [&](QWidget* mainPage, QWidget* editPage, const char16_t* key) {
        const QString t = text(key);
        ui->adresse->setTabText(ui->adresse->indexOf(mainPage), t);
        if (edit) edit->adresseeinfugen->setTabText(edit->adresseeinfugen->indexOf(editPage), t);
    };
    page(ui->Privat, edit ? edit->Privat : nullptr, u"tab_privat");
    page(ui->Geschaftlich, edit ? edit->Geschaftlich : nullptr, u"tab_geschä");
    page(ui->Personlich, edit ? edit->Personlich : nullptr, u"tab_persön");
    page(ui->sonstiges, edit ? edit->sonstiges : nullptr, u"tab_sonsti");
    auto label = [&](QLabel* mainLabel, QLabel* editLabel, const char16_t* key) {
        const QString t = text(key);
        mainLabel->setText(t);
        if (editLabel) editLabel->setText(t);
    };
    label(ui->Privat_l0, edit ? edit->Privat_l0 : nullptr, u"pri_vorname");
    label(ui->Privat_l1, edit ? edit->Privat_l1 : nullptr, u"pri_nachname");
    label(ui->Privat_l2, nullptr, u"pri_spitzna");
    label(ui->Privat_l3, nullptr, u"pri_anschri");
    label(ui->Privat_l4, nullptr, u"pri_plz_ort");
    label(ui->Privat_l5, nullptr, u"pri_land___");
    label(ui->Privat_l6, nullptr, u"pri_bundesl");
    label(ui->Privat_l7, nullptr, u"pri_telefon");
    label(ui->Privat_l8, nullptr, u"pri_fax____");
    label(ui->Privat_l9, nullptr, u"pri_mobilte");
    label(ui->Privat_l10, nullptr, u"pri_email__");
    label(ui->Privat_l11, nullptr, u"pri_website");
    label(ui->Geschaftlich_l0, edit ? edit->Geschaftlich_l0 : nullptr, u"ges_firma");
    label(ui->Geschaftlich_l1, nullptr, u"ges_abtei");
    label(ui->Geschaftlich_l2, nullptr, u"ges_ansch");
    label(ui->Geschaftlich_l3, nullptr, u"ges_plz_o");
    label(ui->Geschaftlich_l4, nullptr, u"ges_land_");
    label(ui->Geschaftlich_l5, nullptr, u"ges_bunde");
    label(ui->Geschaftlich_l6, nullptr, u"ges_telef");
    label(ui->Geschaftlich_l7, nullptr, u"ges_fax__");
    label(ui->Geschaftlich_l8, nullptr, u"ges_mobil");
    label(ui->Geschaftlich_l9, nullptr, u"ges_email");
    label(ui->Geschaftlich_l10, nullptr, u"ges_websi");
    label(ui->Personlich_l0, edit ? edit->Personlich_l0 : nullptr, u"per_ehepart");
    label(ui->Personlich_l1, nullptr, u"per_kinder_");
    label(ui->Personlich_l2, nullptr, u"per_geschle");
    label(ui->Personlich_l3, nullptr, u"per_geburts");
    label(ui->Personlich_l4, nullptr, u"per_hochzei");
    ui->SpeedButton16->setText(text(u"per_alter__"));
    ui->kommentar_label->setText(text(u"son_kommentar"));
    ui->navigation->setTitle(text(u"men_navigat"));
    ui->gruppen->setTitle(text(u"men_datenba"));
    ui->gesamtLabel->setText(text(u"men_datensg"));
    ui->aktuellLabel->setText(text(u"men_aktdasa"));
    ui->gruppeLabel->setText(text(u"men_datöffn"));
    ui->SpeedButton15->setText(text(u"men_brief__"));
    ui->SpeedButton11->setText(text(u"men_suchen_"));
    ui->PopupButton1->setText(text(u"men_optione"));
    ReadExchangeLanguage(texts);  // the menu beside the options button
    const QString mail = text(u"hin_emailauf");
    ui->db10->setToolTip(mail);
    ui->db21->setToolTip(mail);
    const QString web = text(u"hin_websiauf");
    ui->db11->setToolTip(web);
    ui->db22->setToolTip(web);
    const struct {
        QAbstractButton* button;
        const char16_t* key;
    } hints[] = {
        {ui->SpeedButton16, u"hin_alterber"}, {ui->SpeedButton12, u"hin_neuedban"}, {ui->SpeedButton13, u"hin_grumbene"},
        {ui->SpeedButton14, u"hin_bestlösc"}, {ui->SpeedButton1, u"hin_erstdasa"},  {ui->SpeedButton2, u"hin_vorhdasa"},
        {ui->SpeedButton3, u"hin_nächdasa"},  {ui->SpeedButton4, u"hin_letzdasa"},  {ui->SpeedButton5, u"hin_neudasa_"},
        {ui->SpeedButton6, u"hin_beadasa_"},  {ui->SpeedButton7, u"hin_deldasa_"},  {ui->SpeedButton15, u"hin_briefkop"},
        {ui->SpeedButton11, u"hin_suchen__"}, {ui->SpeedButton8, u"hin_drucken_"},  {ui->SpeedButton9, u"hin_informat"},
        {ui->SpeedButton10, u"hin_beenden_"}, {ui->PopupButton1, u"hin_optionen"},
    };
    for (const auto& h : hints) h.button->setToolTip(text(h.key));
    errNoRename_ = text(u"err_norename");
    errNoDelete_ = text(u"err_nodelete");
}

void Tmain_form::VersionAuslesen() { versionText_ = QString::fromStdString(address::VersionText(address::ProgramFileVersion())); }

address::DateFormat ShortDateFormat(const QLocale& locale) {
    address::DateFormat format;
    if (locale.language() == QLocale::C) return format;  // day.month.year
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = pattern.indexOf(QLatin1Char('d')), m = pattern.indexOf(QLatin1Char('M')),
                    y = pattern.indexOf(QLatin1Char('y'));
    if (d < 0 || m < 0 || y < 0) return format;
    if (y < m && m < d)
        format.order = address::DateFormat::YMD;
    else if (m < d)
        format.order = address::DateFormat::MDY;
    else
        format.order = address::DateFormat::DMY;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c.isLetter() || c == QLatin1Char('\'')) continue;
        if (c.unicode() < 0x80 && c != QLatin1Char(' ')) {
            format.separator = static_cast<char>(c.unicode());
            break;
        }
    }
    return format;
}

QString Tmain_form::AlterBeiGeburtstag(const QString& birthDate) {
    const auto texts = app_.language.Load();
    address::AgeWords words;
    words.alter = texts.Text("geb_alter");
    words.jahre = texts.Text("geb_jahre");
    words.und = texts.Text("geb_und__");
    words.monat = texts.Text("geb_monat");
    words.einig = texts.Text("geb_einig");
    const QDate now = app_.today();
    const address::Date today{now.year(), now.month(), now.day()};
    const address::Date birth = address::ParseDate(birthDate.toStdString(), ShortDateFormat(app_.locale()), today);
    if (today < birth) words.zukunft = ToAnsi(LangOr(texts, QStringLiteral("geb_zukunft"),
                                                     QStringLiteral("das Geburtsdatum liegt in der Zukunft")));
    return FromAnsi(address::AgeText(birth, today, words));
}

void Tmain_form::SpeedButton16Click() {
    const QString birthDate = ui->gebdatum->text();
    if (birthDate.isEmpty()) return;
    ShowMessage(AlterBeiGeburtstag(birthDate));
}

void Tmain_form::SpeedButton9Click() {
    app_.windows.about->Form().version->setText(versionText_);
    RunModal(*app_.windows.about);
}

void Tmain_form::PopupButton1Click() { RunModal(*app_.windows.settings); }

void Tmain_form::WriteLog(const QString& message) { app_.log.Write(ToAnsi(message)); }

void Tmain_form::ShowError(const QString& text) {
    app_.windows.errorMessage->SetText(text);
    RunModal(*app_.windows.errorMessage);
}

void Tmain_form::ShowMessage(const QString& text) {
    app_.windows.outMessage->SetText(text);
    RunModal(*app_.windows.outMessage);
}

void Tmain_form::FlatButton() {
    for (QAbstractButton* b : Buttons()) SetFlat(b, true);
}

void Tmain_form::NormalButton() {
    for (QAbstractButton* b : Buttons()) SetFlat(b, false);
}

void Tmain_form::StyleTabs() { PagesAsTabs(ui->adresse); }

void Tmain_form::StyleFlatButtons() { PagesAsFlatButtons(ui->adresse); }

void Tmain_form::ShowDate() { ui->datumlabel->setText(app_.today().toString(QStringLiteral("dd.MM.yyyy"))); }

void Tmain_form::NoDate() { ui->datumlabel->setText(QString()); }

void Tmain_form::ShowMinimized() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        phantom_->setToolTip(QStringLiteral("Pellar Professional"));
        phantom_->setVisible(true);
        hide();
        trayFallback_ = false;
    } else {
        // Without a tray the window goes to the task bar instead.
        trayFallback_ = true;
        showMinimized();
    }
    setWindowState(windowState() | Qt::WindowMinimized);
}

void Tmain_form::ShowNormal() {
    phantom_->setVisible(false);
    trayFallback_ = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void Tmain_form::SpeedButton1Click() {
    Table1.First();
    UpdateData();
}

void Tmain_form::SpeedButton2Click() {
    Table1.Prior();
    UpdateData();
}

void Tmain_form::SpeedButton3Click() {
    Table1.Next();
    UpdateData();
}

void Tmain_form::SpeedButton4Click() {
    Table1.Last();
    UpdateData();
}

void Tmain_form::SpeedButton5Click() {
    Table1.Insert();
    RunModal(*app_.windows.addEdit);
    UpdateData();
}

void Tmain_form::SpeedButton6Click() {
    Table1.Edit();
    RunModal(*app_.windows.addEdit);
    UpdateData();
}

void Tmain_form::SpeedButton7Click() {
    RunModal(*app_.windows.delUser);
    UpdateData();
}

void Tmain_form::SpeedButton10Click() {
    app_.book.Close();
    app_.quit();
}

void Tmain_form::SpeedButton11Click() { RunModal(*app_.windows.search); }

void Tmain_form::SpeedButton12Click() {
    app_.windows.newDatabase->ClearName();
    RunModal(*app_.windows.newDatabase);
}

void Tmain_form::SpeedButton13Click() {
    if (app_.book.IsDefaultGroup()) {
        ShowError(errNoRename_);
        return;
    }
    app_.windows.renameTable->ClearName();
    RunModal(*app_.windows.renameTable);
}

void Tmain_form::SpeedButton14Click() {
    if (app_.book.IsDefaultGroup()) {
        ShowError(errNoDelete_);
        return;
    }
    app_.windows.delDatabase->AskFor(GroupName());
    RunModal(*app_.windows.delDatabase);
    UpdateData();
    UpdateOpenDB();
}

void Tmain_form::opendbChange(int index) {
    const QString name = index >= 0 ? ui->opendb->itemText(index) : QString();
    if (!name.isEmpty()) {
        app_.book.OpenGroup(ToFileName(name));
        WriteLog(QStringLiteral("Gruppe \"%1\" geöffnet").arg(name));
        SelectGroup(name);
    }
    UpdateData();
}

void Tmain_form::adresseChanging(int index) {
    WriteLog(QStringLiteral("Nach \"%1\" gewechselt").arg(ui->adresse->tabText(index).remove(QLatin1Char('&'))));
}

void Tmain_form::OpenMail(const QString& text) {
    app_.openUrl(QStringLiteral("mailto:") + text);
    WriteLog(QStringLiteral("MailTo: ") + text);
}

void Tmain_form::OpenWeb(const QString& text) {
    app_.openUrl(text);
    WriteLog(QStringLiteral("URL: ") + text);
}

void Tmain_form::BUFormButton1Click() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        phantom_->setToolTip(QStringLiteral("Pellar Professional"));
        phantom_->setVisible(true);
        hide();
        trayFallback_ = false;
    } else {
        trayFallback_ = true;
        showMinimized();
    }
    WriteLog(QStringLiteral("Programm minimiert"));
}

void Tmain_form::Phantom1DoppelKlick() {
    phantom_->setVisible(false);
    trayFallback_ = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    WriteLog(QStringLiteral("Programm maximiert"));
}

void Tmain_form::BringForward() {
    phantom_->setVisible(false);
    trayFallback_ = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void Tmain_form::closeEvent(QCloseEvent* event) {
    // When the group cannot be written back, the error is shown and the
    // window stays, as after a refused "Schließen".
    if (Guarded(this, [this] { SpeedButton10Click(); }))
        event->accept();
    else
        event->ignore();
}

// Dragging the self-drawn caption bar moves the window.
void Tmain_form::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && ui->captionBar->geometry().contains(event->pos())) {
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void Tmain_form::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - dragOffset_);
    else dragging_ = false;
    QWidget::mouseMoveEvent(event);
}

void Tmain_form::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // A frameless window draws its own border.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
