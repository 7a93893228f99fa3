/*
 * Builds the frameless main window, runs every button, list, tab and link-field slot inside
 * Guarded, and refreshes the counters and group list from app_.book after each action. Start-up
 * runs the constructor, then FormCreate, then CreateWindows. ApplyViewStyle, StartPasswordCheck
 * and the dialog handlers dereference windows_, so they need CreateWindows first. The tray icon
 * phantom_ and trayFallback_ are shared by the minimise and restore methods. settingPage_ silences
 * the page-change log while SetPage moves the tabs.
 */
#include "main.h"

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
#include "AnsiText.h"
#include "ContactExchange.h"
#include "Language.h"
#include "Letters.h"
#include "ModalHook.h"
#include "PasswordFile.h"
#include "Pictures.h"
#include "Version.h"
#include "ViewStyle.h"
#include "about_pellar.h"
#include "add_edit.h"
#include "del_database.h"
#include "del_user.h"
#include "error_message.h"
#include "insert_password.h"
#include "new_database.h"
#include "out_message.h"
#include "print.h"
#include "rename_table.h"
#include "search.h"
#include "settings.h"
#include "ui/ErrorGuard.h"
#include "ui_main.h"

Tmain_form::Tmain_form(AppContext& app)
    : QWidget(nullptr), app_(app), ui(std::make_unique<Ui::Tmain_form>()) {
    // setupUi must run first: every later step reaches widgets through ui.
    ui->setupUi(this);
    // The window draws its own caption bar: no system buttons.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("Pellar Professional"));
    // The frameless window has no system title bar, so this bar is its caption; mousePressEvent
    // and mouseMoveEvent let it be dragged, and paintEvent draws the border.
    ui->captionBar->setStyleSheet(QStringLiteral(
        "#captionBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d3f73, stop:1 #4d7fc4); }"
        "#captionTitle { color: white; font-weight: bold; }"));
    // The minimise button borrows the style's title-bar picture; its click reaches
    // BUFormButton1Click through the on() helper below.
    ui->BUFormButton1->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    ui->BUFormButton1->setStyleSheet(QStringLiteral("QToolButton { color: white; }"));
    // Only pictures are set here; captions and tooltips come later from ReadLanguage.
    SetPictures();

    // E-mail and web fields are drawn like links.
    for (DBEdit* link : {ui->db10, ui->db11, ui->db21, ui->db22})
        link->setStyleSheet(QStringLiteral("QLineEdit { color: blue; text-decoration: underline; }"));
    // ReadLanguage later replaces these four tooltips with the language file's hin_emailauf and
    // hin_websiauf texts.
    ui->db10->setToolTip(QStringLiteral("Doppelklicken um E-Mail aufzurufen"));
    ui->db21->setToolTip(QStringLiteral("Doppelklicken um E-Mail aufzurufen"));
    ui->db11->setToolTip(QStringLiteral("Doppelklicken um Webseite aufzurufen"));
    ui->db22->setToolTip(QStringLiteral("Doppelklicken um Webseite aufzurufen"));

    // The tray icon is parented to this window and stays invisible until ShowMinimized or
    // BUFormButton1Click shows it.
    phantom_ = new QSystemTrayIcon(ProgramPicture(), this);
    connect(phantom_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a double click restores the window; other tray activations are ignored.
        if (reason == QSystemTrayIcon::DoubleClick) Phantom1DoppelKlick();
    });

    // BindControls reads each control's dataField property from the form, so it needs setupUi
    // done.
    BindControls();
    // SetUpExchangeMenu creates importAction_ and exportAction_, which ReadLanguage dereferences
    // through ReadExchangeLanguage, so this must come before FormCreate.
    SetUpExchangeMenu();
    // Sized to its contents and centred on the screen.
    adjustSize();
    // primaryScreen can be null; then the window keeps its default position. Otherwise both
    // centres are matched: an available area centred at (960,520) and an 800x600 window, whose
    // rect centre is (399,299), gives a move to (561,221).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Binds a tool button to a member handler, called through the member pointer inside Guarded,
    // as every other slot in this window is.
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
    // SpeedButton16 is a QPushButton, not a QToolButton, so it cannot go through on().
    connect(ui->SpeedButton16, &QPushButton::clicked, this, [this] { Guarded(this, [this] { SpeedButton16Click(); }); });
    // activated is emitted only for a user's choice, not for setCurrentIndex, so SelectGroup and
    // the refill in UpdateOpenDB never reopen a group.
    connect(ui->opendb, qOverload<int>(&QComboBox::activated), this,
            [this](int index) { Guarded(this, [&] { opendbChange(index); }); });
    // currentChanged also fires for programmatic changes; settingPage_, set by SetPage, keeps
    // those out of the log.
    connect(ui->adresse, &QTabWidget::currentChanged, this, [this](int index) {
        if (!settingPage_) Guarded(this, [&] { adresseChanging(index); });
    });
    // The field's text is read at the moment of the double click, so it follows record changes.
    connect(ui->db10, &DBEdit::doubleClicked, this, [this] { Guarded(this, [&] { OpenMail(ui->db10->text()); }); });
    connect(ui->db21, &DBEdit::doubleClicked, this, [this] { Guarded(this, [&] { OpenMail(ui->db21->text()); }); });
    connect(ui->db11, &DBEdit::doubleClicked, this, [this] { Guarded(this, [&] { OpenWeb(ui->db11->text()); }); });
    connect(ui->db22, &DBEdit::doubleClicked, this, [this] { Guarded(this, [&] { OpenWeb(ui->db22->text()); }); });
}

// Defaulted here, where Ui::Tmain_form is a complete type, because the unique_ptr needs the full
// type to delete it.
Tmain_form::~Tmain_form() = default;

// Each action its own picture; a theme's picture where the desktop has one.
void Tmain_form::SetPictures() {
    // Each entry pairs a button with a theme name and the program's own picture name; Picture
    // makes the choice between the two.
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
    // Every DBEdit and DBMemo in the form, however deeply nested, is bound to app_.book under the
    // field named by its dataField property.
    for (DBEdit* edit : findChildren<DBEdit*>()) edit->Bind(app_.book, edit->property("dataField").toString());
    for (DBMemo* memo : findChildren<DBMemo*>()) memo->Bind(app_.book, memo->property("dataField").toString());
}

// The 17 buttons that follow the view style.
QList<QAbstractButton*> Tmain_form::Buttons() const {
    // FlatButton and NormalButton walk only this list, so a new button must be added here to
    // follow the view style.
    return {ui->SpeedButton1,  ui->SpeedButton2,  ui->SpeedButton3,  ui->SpeedButton4,  ui->SpeedButton5,
            ui->SpeedButton6,  ui->SpeedButton7,  ui->SpeedButton8,  ui->SpeedButton9,  ui->SpeedButton10,
            ui->SpeedButton11, ui->SpeedButton12, ui->SpeedButton13, ui->SpeedButton14, ui->SpeedButton15,
            ui->SpeedButton16, ui->PopupButton1};
}

namespace {
// qobject_cast yields null for the other kind, so a tool or push button takes exactly one branch;
// other button types are left as they are.
void SetFlat(QAbstractButton* b, bool flat) {
    if (auto* tool = qobject_cast<QToolButton*>(b)) tool->setAutoRaise(flat);
    if (auto* push = qobject_cast<QPushButton*>(b)) push->setFlat(flat);
}
}  // namespace

// currentChanged is emitted synchronously inside setCurrentIndex, so the flag is already true when
// the connected lambda checks it. No signal comes if the index is already current.
void Tmain_form::SetPage(int index) {
    settingPage_ = true;
    ui->adresse->setCurrentIndex(index);
    settingPage_ = false;
}

// The group is opened before the counters and list read it. SetPage(0) switches pages without a
// log entry. ReadIniFile then applies language and view settings, and the version text is read
// last.
void Tmain_form::FormCreate() {
    app_.book.OpenStartGroup();
    UpdateData();
    UpdateOpenDB();
    SetPage(0);
    ReadIniFile();
    VersionAuslesen();
}

void Tmain_form::CreateWindows() {
    // Each window's own set-up runs while it is created: the dialogs read
    // their language texts and the view style; the settings window's
    // loading applies the stored settings once more, to this window and to
    // the dialogs made before it. The print window takes this window's
    // labels as they are now.
    AppWindows& w = windows_;
    // The settings window is created after search, addEdit, newDatabase and delUser because its
    // effects call ApplyViewStyle, which dereferences all four.
    w.addEdit = std::make_unique<Tadd_edit_form>(app_, this);
    w.delUser = std::make_unique<Tdel_user_form>(app_, this);
    w.errorMessage = std::make_unique<Terror_message_form>(this);
    w.about = std::make_unique<Tabout_pellar_form>(app_, this);
    w.delDatabase = std::make_unique<Tdel_database_form>(app_, this);
    w.search = std::make_unique<Tsearch_form>(app_, this);
    w.newDatabase = std::make_unique<Tnew_database_form>(app_, this);
    w.insertPassword = std::make_unique<Tinsert_password_form>(app_, this);
    w.outMessage = std::make_unique<Tout_message_form>(this);
    // The error and message windows go to app_ before any later window is created.
    app_.SetMessageWindows(w.errorMessage.get(), w.outMessage.get());
    // The settings window calls back through these; each lambda captures this, so it must not
    // outlive this window.
    SettingsEffects effects;
    effects.applyStyle = [this](address::ViewStyle style) { ApplyViewStyle(style); };
    effects.showDate = [this](bool shown) {
        if (shown)
            ShowDate();
        else
            NoDate();
    };
    effects.groupReopened = [this] { UpdateData(); };
    w.settings = std::make_unique<Tsettings_form>(app_, this, std::move(effects));
    w.renameTable = std::make_unique<Trename_table_form>(app_, this);
    // ReportLabels copies the label texts now, so translated captions appear only if ReadLanguage
    // ran before this, as FormCreate does.
    w.print = std::make_unique<Tprint_form>(app_, this, ReportLabels());
    letters_ = std::make_unique<Letters>(app_, this);
    exchange_ = std::make_unique<ContactExchange>(app_, this);
}

void Tmain_form::StartPasswordCheck() {
    // Without a password file there is no check, and the window is not shown here.
    if (!address::PasswordFileExists()) return;
    if (app_.settings.PasswordOn()) {
        // The query ends the program itself on a wrong entry or a cancel;
        // the right password shows this window.
        if (RunModal(*windows_.insertPassword) == QDialog::Accepted) show();
        return;
    }
    // A password file without the password switched on is an inconsistent state: error, then the
    // program ends.
    app_.ShowError(
        LangOr(app_.language.Load(), QStringLiteral("pwd_vergabe"), QStringLiteral("Fehlerhafte Passwortvergabe")));
    app_.Terminate();
}

QStringList Tmain_form::ReportLabels() const {
    // The order must match the report's rows. static_assert checks only the count, which is 29
    // labels here.
    const QLabel* labels[] = {
        ui->Privat_l0, ui->Privat_l1, ui->Privat_l2, ui->Privat_l3, ui->Privat_l4, ui->Privat_l5, ui->Privat_l6,
        ui->Privat_l7, ui->Privat_l8, ui->Privat_l9, ui->Privat_l10, ui->Privat_l11, ui->Geschaftlich_l0,
        ui->Geschaftlich_l1, ui->Geschaftlich_l2, ui->Geschaftlich_l3, ui->Geschaftlich_l4, ui->Geschaftlich_l5,
        ui->Geschaftlich_l6, ui->Geschaftlich_l7, ui->Geschaftlich_l8, ui->Geschaftlich_l9, ui->Geschaftlich_l10,
        ui->Personlich_l0, ui->Personlich_l1, ui->Personlich_l2, ui->Personlich_l3, ui->Personlich_l4,
        ui->kommentar_label};
    static_assert(std::size(labels) == report::kRowCount);
    QStringList texts;
    for (const QLabel* label : labels) texts << label->text();
    return texts;
}

void Tmain_form::UpdateData() {
    // The total and the current record number appear as plain decimal numbers.
    ui->gesamt->setText(QString::number(app_.book.RecordCount()));
    ui->aktuell->setText(QString::number(app_.book.RecNo()));
}

void Tmain_form::UpdateOpenDB() {
    // clear() does not emit activated, so refilling never triggers opendbChange.
    ui->opendb->clear();
    for (const std::string& name : app_.book.Groups()) ui->opendb->addItem(FromFileName(name));
    // The list names the open group, so that no action hits another one by
    // mistake.
    SelectGroup(GroupName());
}

// findText returns -1 for a name not in the list, and index -1 leaves nothing selected.
void Tmain_form::SelectGroup(const QString& name) { ui->opendb->setCurrentIndex(ui->opendb->findText(name)); }

QString Tmain_form::GroupName() const { return FromFileName(app_.book.GroupName()); }

void Tmain_form::ReadIniFile() {
    ReadLanguage();
    // Only the flat style is applied at start; for the other style, buttons and pages keep their
    // form state.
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
    // The keys are UTF-16 literals because several contain non-ASCII letters; a missing key yields
    // whatever Lang returns.
    auto text = [&](const char16_t* key) { return Lang(texts, QString::fromUtf16(key)); };
    // Each tab is found by its widget, so reordering the tabs in the form does not mix up their
    // captions.
    auto page = [&](QWidget* page, const char16_t* key) { ui->adresse->setTabText(ui->adresse->indexOf(page), text(key)); };
    page(ui->Privat, u"tab_privat");
    page(ui->Geschaftlich, u"tab_geschä");
    page(ui->Personlich, u"tab_persön");
    page(ui->sonstiges, u"tab_sonsti");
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
        {ui->Personlich_l1, u"per_kinder_"},   {ui->Personlich_l2, u"per_geschle"},  {ui->Personlich_l3, u"per_geburts"},
        {ui->Personlich_l4, u"per_hochzei"},
    };
    for (const auto& l : labels) l.label->setText(text(l.key));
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
    // ReadExchangeLanguage sizes PopupButton1 from its caption, so the caption must be set first,
    // as the line above does.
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
    // These two texts are kept for the refusals in SpeedButton13Click and SpeedButton14Click.
    errNoRename_ = text(u"err_norename");
    errNoDelete_ = text(u"err_nodelete");
}

// Read once at start; SpeedButton9Click and the print title in SpeedButton8Click reuse it.
void Tmain_form::VersionAuslesen() { versionText_ = QString::fromStdString(address::VersionText(address::ProgramFileVersion())); }

address::DateFormat ShortDateFormat(const QLocale& locale) {
    address::DateFormat format;
    if (locale.language() == QLocale::C) return format;  // day.month.year
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    // These are the first positions of day, month and year. "M/d/yy" gives m=0, d=2, so m<d and
    // the order is MDY. "yyyy-MM-dd" gives y=0, m=5, d=8, so YMD. "dd.MM.yy" gives DMY.
    const qsizetype d = pattern.indexOf(QLatin1Char('d')), m = pattern.indexOf(QLatin1Char('M')),
                    y = pattern.indexOf(QLatin1Char('y'));
    // If a pattern lacks any of the three parts, the default format is kept.
    if (d < 0 || m < 0 || y < 0) return format;
    // Only YMD and MDY are recognised; every other arrangement, year-day-month included, falls to
    // DMY.
    if (y < m && m < d)
        format.order = address::DateFormat::YMD;
    else if (m < d)
        format.order = address::DateFormat::MDY;
    else
        format.order = address::DateFormat::DMY;
    // Text inside single quotes is literal, so it is skipped. The quote itself toggles the state
    // and is skipped too.
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c.isLetter() || c == QLatin1Char('\'')) continue;
        // The separator is the first ASCII character that is not a letter, space or quote: '/' for
        // "M/d/yy". If none is found, the default separator stays.
        if (c.unicode() < 0x80 && c != QLatin1Char(' ')) {
            format.separator = static_cast<char>(c.unicode());
            break;
        }
    }
    return format;
}

QString Tmain_form::AlterBeiGeburtstag(const QString& birthDate) {
    // The language file is loaded again on each call, so changed texts take effect without a
    // restart.
    const auto texts = app_.language.Load();
    address::AgeWords words;
    words.alter = texts.Text("geb_alter");
    words.jahre = texts.Text("geb_jahre");
    words.und = texts.Text("geb_und__");
    words.monat = texts.Text("geb_monat");
    words.einig = texts.Text("geb_einig");
    const QDate now = app_.today();
    const address::Date today{now.year(), now.month(), now.day()};
    // today goes to ParseDate along with the locale's order and separator; per the header, a text
    // that is no date raises here.
    const address::Date birth = address::ParseDate(birthDate.toStdString(), ShortDateFormat(app_.locale()), today);
    // zukunft is filled only when the parsed birth date lies after today.
    if (today < birth) words.zukunft = ToAnsi(LangOr(texts, QStringLiteral("geb_zukunft"),
                                                     QStringLiteral("das Geburtsdatum liegt in der Zukunft")));
    return FromAnsi(address::AgeText(birth, today, words));
}

void Tmain_form::SpeedButton16Click() {
    // An empty birth-date field shows nothing at all.
    const QString birthDate = QString::fromStdString(app_.book.CurrentText("gebdatum"));
    if (birthDate.isEmpty()) return;
    app_.ShowMessage(AlterBeiGeburtstag(birthDate));
}

void Tmain_form::SpeedButton9Click() {
    // The version text is handed over before the modal run, so the box shows it at once.
    windows_.about->ShowVersion(versionText_);
    RunModal(*windows_.about);
}

void Tmain_form::PopupButton1Click() { RunModal(*windows_.settings); }

void Tmain_form::WriteLog(const QString& message) { app_.WriteLog(message); }

void Tmain_form::ApplyViewStyle(address::ViewStyle style) {
    // Flat style turns the pages into flat buttons and flattens the buttons. The four dialogs
    // listed are switched too; other windows are not.
    if (style == address::ViewStyle::Flat) {
        StyleFlatButtons();
        FlatButton();
        windows_.search->Flach();
        windows_.addEdit->Flach();
        windows_.newDatabase->Flach();
        windows_.delUser->Flach();
    } else {
        StyleTabs();
        NormalButton();
        windows_.search->Normal();
        windows_.addEdit->Normal();
        windows_.newDatabase->Normal();
        windows_.delUser->Normal();
    }
}

void Tmain_form::FlatButton() {
    for (QAbstractButton* b : Buttons()) SetFlat(b, true);
}

void Tmain_form::NormalButton() {
    for (QAbstractButton* b : Buttons()) SetFlat(b, false);
}

void Tmain_form::StyleTabs() { PagesAsTabs(ui->adresse); }

void Tmain_form::StyleFlatButtons() { PagesAsFlatButtons(ui->adresse); }

// The date always uses the dd.MM.yyyy pattern, whatever the locale, and shows the day of the call
// without further updates.
void Tmain_form::ShowDate() { ui->datumlabel->setText(app_.today().toString(QStringLiteral("dd.MM.yyyy"))); }

void Tmain_form::NoDate() { ui->datumlabel->setText(QString()); }

// With a tray, the window hides behind the icon. Without one, it minimises to the task bar and
// trayFallback_ records that. Either way the minimised flag is set, which ShowNormal and
// BringForward clear.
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

// Hides the tray icon, clears the minimised flag and shows the window, whichever way it was
// minimised.
void Tmain_form::ShowNormal() {
    phantom_->setVisible(false);
    trayFallback_ = false;
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
}

void Tmain_form::SpeedButton1Click() {
    // After each cursor move, UpdateData refreshes the current-record counter.
    app_.book.First();
    UpdateData();
}

void Tmain_form::SpeedButton2Click() {
    app_.book.Prior();
    UpdateData();
}

void Tmain_form::SpeedButton3Click() {
    app_.book.Next();
    UpdateData();
}

void Tmain_form::SpeedButton4Click() {
    app_.book.Last();
    UpdateData();
}

void Tmain_form::SpeedButton5Click() {
    // NewContact is called before the dialog opens; the counters refresh whatever the dialog's
    // result.
    app_.book.NewContact();
    RunModal(*windows_.addEdit);
    UpdateData();
}

void Tmain_form::SpeedButton6Click() {
    app_.book.EditContact();
    RunModal(*windows_.addEdit);
    UpdateData();
}

void Tmain_form::SpeedButton7Click() {
    // The delete dialog decides; the counters refresh even after a cancel.
    RunModal(*windows_.delUser);
    UpdateData();
}

void Tmain_form::SpeedButton10Click() {
    // If Close raises, quit is never reached; closeEvent relies on this to keep the window open.
    app_.book.Close();
    app_.quit();
}

void Tmain_form::SpeedButton11Click() {
    // The search moved the cursor (or found nothing): the counters, and the
    // list naming the open group.
    if (RunModal(*windows_.search) != QDialog::Accepted) return;
    UpdateData();
    SelectGroup(GroupName());
}

void Tmain_form::SpeedButton12Click() {
    // Cleared so that the previous entry does not show again.
    windows_.newDatabase->ClearName();
    if (RunModal(*windows_.newDatabase) != QDialog::Accepted) return;
    // The new group (or the existing one of that name) is open.
    UpdateData();
    UpdateOpenDB();
}

void Tmain_form::SpeedButton13Click() {
    // The default group is refused for renaming, with the text kept by ReadLanguage.
    if (app_.book.IsDefaultGroup()) {
        app_.ShowError(errNoRename_);
        return;
    }
    windows_.renameTable->ClearName();
    if (RunModal(*windows_.renameTable) != QDialog::Accepted) return;
    UpdateData();
    UpdateOpenDB();
}

void Tmain_form::SpeedButton14Click() {
    if (app_.book.IsDefaultGroup()) {
        app_.ShowError(errNoDelete_);
        return;
    }
    // The dialog's result is ignored: the counters and list refresh even after a cancel.
    windows_.delDatabase->AskFor(GroupName());
    RunModal(*windows_.delDatabase);
    UpdateData();
    UpdateOpenDB();
}

void Tmain_form::opendbChange(int index) {
    // An index of -1 gives an empty name, and then only the counters refresh.
    const QString name = index >= 0 ? ui->opendb->itemText(index) : QString();
    if (!name.isEmpty()) {
        // The list shows FromFileName of each group, so ToFileName turns the choice back into the
        // book's name.
        app_.book.OpenGroup(ToFileName(name));
        WriteLog(QStringLiteral("Gruppe \"%1\" geöffnet").arg(name));
        SelectGroup(name);
    }
    UpdateData();
}

void Tmain_form::adresseChanging(int index) {
    // The '&' is removed because tab texts may carry mnemonic markers.
    WriteLog(QStringLiteral("Nach \"%1\" gewechselt").arg(ui->adresse->tabText(index).remove(QLatin1Char('&'))));
}

void Tmain_form::OpenMail(const QString& text) {
    // The text is appended as it stands after "mailto:".
    app_.openUrl(QStringLiteral("mailto:") + text);
    WriteLog(QStringLiteral("MailTo: ") + text);
}

void Tmain_form::OpenWeb(const QString& text) {
    app_.openUrl(text);
    WriteLog(QStringLiteral("URL: ") + text);
}

void Tmain_form::BUFormButton1Click() {
    // Same tray-or-task-bar choice as ShowMinimized, without setting the window state, and with a
    // log entry.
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

// Restores as ShowNormal does, then raises and activates the window; BringForward does the same
// without logging.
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

// Guarded returning true means quitting succeeded, so the close is accepted.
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
        // The offset between the cursor and the frame's corner keeps the grab point under the
        // cursor: frame at (100,50), press at (130,60) gives (30,10); cursor at (300,200) moves
        // the frame to (270,190).
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QWidget::mousePressEvent(event);
}

void Tmain_form::mouseMoveEvent(QMouseEvent* event) {
    // A move without the left button held ends the drag.
    if (dragging_ && (event->buttons() & Qt::LeftButton)) move(event->globalPosition().toPoint() - dragOffset_);
    else dragging_ = false;
    QWidget::mouseMoveEvent(event);
}

void Tmain_form::paintEvent(QPaintEvent* event) {
    // The base paint runs first, so the border is drawn on top.
    QWidget::paintEvent(event);
    // A frameless window draws its own border.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // Shrinking by one keeps the 1-pixel pen inside: an 800x600 window gets its outline on columns
    // 0 and 799 and rows 0 and 599.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
