#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

#include "AnsiText.h"
#include "AppContext.h"
#include "CopyFiles.h"
#include "FolderChooser.h"
#include "Language.h"
#include "ModalHook.h"
#include "PasswordFile.h"
#include "ViewStyle.h"
#include "WindowFrame.h"
#include "change_password.h"
#include "password.h"
#include "ui/ErrorGuard.h"
#include "ui_settings.h"

Tsettings_form::Tsettings_form(AppContext& app, QWidget* parent, SettingsEffects effects)
    : QDialog(parent), app_(app), effects_(std::move(effects)), ui(std::make_unique<Ui::Tsettings_form>()) {
    ui->setupUi(this);
    DialogFrame(this);
    selDir_ = new FolderChooser(this);
    dataDir_ = new FolderChooser(this);
    password_ = std::make_unique<Tpassword_form>(app_, this);
    changePassword_ = std::make_unique<Tchange_password_form>(app_, this);
    FlatButtonsShowHover(this);
    ui->SpeedButton3->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));

    // A radio button runs its handler when it becomes ticked, a check box on
    // every change of its state: by a click or from code alike.
    auto onTicked = [this](QAbstractButton* b, void (Tsettings_form::*handler)()) {
        connect(b, &QAbstractButton::toggled, this, [this, handler](bool on) {
            if (on) Guarded(this, [&] { (this->*handler)(); });
        });
    };
    auto onToggled = [this](QAbstractButton* b, void (Tsettings_form::*handler)()) {
        connect(b, &QAbstractButton::toggled, this, [this, handler] { Guarded(this, [&] { (this->*handler)(); }); });
    };
    auto onClick = [this](QAbstractButton* b, void (Tsettings_form::*handler)()) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { Guarded(this, [&] { (this->*handler)(); }); });
    };
    onTicked(ui->ansicht_normal, &Tsettings_form::ansicht_normalClick);
    onTicked(ui->ansicht_flach, &Tsettings_form::ansicht_flachClick);
    onToggled(ui->sonstiges_datum, &Tsettings_form::sonstiges_datumClick);
    onToggled(ui->sonstiges_mini, &Tsettings_form::sonstiges_miniClick);
    onToggled(ui->sonstiges_log, &Tsettings_form::sonstiges_logClick);
    onClick(ui->SpeedButton1, &Tsettings_form::SpeedButton1Click);
    onClick(ui->SpeedButton2, &Tsettings_form::SpeedButton2Click);
    onClick(ui->SpeedButton3, &Tsettings_form::SpeedButton3Click);
    onClick(ui->cancelbutton, &Tsettings_form::cancelbuttonClick);
    onClick(ui->datenordner_wahl, &Tsettings_form::datenordner_wahlClick);
    connect(ui->lang_box, &QComboBox::editTextChanged, this, [this] { Guarded(this, [this] { lang_boxChange(); }); });
    // An error of the loading is shown; start-up goes on.
    Guarded(nullptr, [this] { FormCreate(); });
}

Tsettings_form::~Tsettings_form() = default;

void Tsettings_form::FormCreate() {
    {
        // Filling the box is no change of the language.
        const QSignalBlocker block(ui->lang_box);
        ui->lang_box->clear();
        // The language files of the working directory; and those of the
        // language folder, where "Sprache" looks for them: the program's
        // folder, for a start from another folder (the two are the same
        // folder in the usual start), or the installed one.
        QStringList names;
        for (const QString& folder : {QDir::currentPath(), FromFileName(app_.settings.LanguageFolder())})
            for (const QFileInfo& f :
                 QDir(folder).entryInfoList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden | QDir::System))
                if (!f.fileName().startsWith(QLatin1Char('.')) && !names.contains(f.fileName())) names << f.fileName();
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        ui->lang_box->addItems(names);
        ui->lang_box->setCurrentIndex(-1);
        ui->lang_box->setEditText(FromAnsi(app_.settings.LanguageFileName()));
    }

    const auto texts = app_.language.Load();
    setWindowTitle(Lang(texts, QStringLiteral("set_caption")));
    ui->Style1->setTitle(Lang(texts, QStringLiteral("set_ansicht")));
    ui->language->setTitle(Lang(texts, QStringLiteral("set_sprache")));
    ui->sonstiges->setTitle(Lang(texts, QStringLiteral("set_sonstig")));
    ui->passwd->setTitle(Lang(texts, QStringLiteral("set_passwd_")));
    ui->ansicht_normal->setText(Lang(texts, QStringLiteral("set_normal")));
    ui->ansicht_flach->setText(Lang(texts, QStringLiteral("set_flach_")));
    ui->sonstiges_datum->setText(Lang(texts, QStringLiteral("set_datum_")));
    ui->sonstiges_mini->setText(Lang(texts, QStringLiteral("set_minim_")));
    ui->sonstiges_log->setText(Lang(texts, QStringLiteral("set_logda_")));
    ui->cancelbutton->setText(Lang(texts, QStringLiteral("pas_ed_abbrechen")));
    // The project's own texts: the German ones where the file lacks a key.
    ui->SpeedButton2->setText(LangOr(texts, QStringLiteral("set_ok"), QStringLiteral("&OK")));
    ui->SpeedButton3->setText(LangOr(texts, QStringLiteral("set_backup"), QStringLiteral("&Backup")));
    ui->sonstiges_datum->setToolTip(
        LangOr(texts, QStringLiteral("set_hin_datum"), QStringLiteral("Datum im Hauptmenue anzeigen [AN/AUS]")));
    ui->sonstiges_mini->setToolTip(
        LangOr(texts, QStringLiteral("set_hin_minim"), QStringLiteral("Pellar Prof. minimiert starten [AN/AUS]")));
    ui->sonstiges_log->setToolTip(LangOr(texts, QStringLiteral("set_hin_logda"), QStringLiteral("Logdatei erzeugen [AN/AUS]")));
    // Nothing here waits for "&OK": the person is told so.
    ui->hinweis->setText(LangOr(texts, QStringLiteral("set_hinweis"),
                                QStringLiteral("Änderungen werden sofort gespeichert. „OK“ startet das Adressbuch neu.")));
    selDir_->setWindowTitle(LangOr(texts, QStringLiteral("bak_verzeich"), QStringLiteral("Backup-Verzeichnis wählen")));
    ReadDataFolderTexts();

    // Setting a control runs its handler whenever its state changes, so the
    // stored values are applied (and written) once more.
    if (app_.settings.Style() == address::ViewStyle::Flat) {
        ui->ansicht_flach->setChecked(true);
    } else {
        ui->ansicht_normal->setChecked(true);
        ui->ansicht_flach->setChecked(false);
    }
    ui->sonstiges_datum->setChecked(app_.settings.ShowsDate());
    ui->sonstiges_mini->setChecked(app_.settings.StartsMinimized());
    ui->sonstiges_log->setChecked(app_.settings.LogOn());
    adjustSize();
}

void Tsettings_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) {
        if (QWidget* owner = parentWidget(); owner && owner->isVisible())
            move(owner->geometry().center() - rect().center());
        Guarded(this, [this] { FormActivate(); });
    }
}

void Tsettings_form::FormActivate() {
    const auto texts = app_.language.Load();
    ui->SpeedButton1->setText(address::PasswordFileExists() ? Lang(texts, QStringLiteral("set_änlös_"))
                                                            : Lang(texts, QStringLiteral("set_einri_")));
}

void Tsettings_form::ansicht_normalClick() {
    ui->ansicht_normal->setChecked(true);
    ui->ansicht_flach->setChecked(false);
    app_.settings.SetStyle(address::ViewStyle::Normal);
    // The rename window takes the style at the next start.
    effects_.applyStyle(address::ViewStyle::Normal);
}

void Tsettings_form::ansicht_flachClick() {
    ui->ansicht_flach->setChecked(true);
    ui->ansicht_normal->setChecked(false);
    app_.settings.SetStyle(address::ViewStyle::Flat);
    effects_.applyStyle(address::ViewStyle::Flat);
}

void Tsettings_form::sonstiges_datumClick() {
    const bool shown = ui->sonstiges_datum->isChecked();
    app_.settings.SetShowsDate(shown);
    effects_.showDate(shown);
}

void Tsettings_form::sonstiges_miniClick() {
    if (ui->sonstiges_mini->isChecked()) {
        app_.settings.SetStartsMinimized(true);
        app_.WriteLog(QStringLiteral("Minimierung wurde aktiviert"));
    } else {
        app_.settings.SetStartsMinimized(false);
        app_.WriteLog(QStringLiteral("Minimierung wurde deaktiviert"));
    }
}

void Tsettings_form::sonstiges_logClick() { app_.settings.SetLogOn(ui->sonstiges_log->isChecked()); }

void Tsettings_form::lang_boxChange() { app_.settings.SetLanguageFileName(ToAnsi(ui->lang_box->currentText())); }

void Tsettings_form::SpeedButton1Click() {
    if (address::PasswordFileExists())
        RunModal(*changePassword_);
    else
        RunModal(*password_);
}

void Tsettings_form::cancelbuttonClick() { reject(); }

void Tsettings_form::SpeedButton2Click() { Restart(); }

void Tsettings_form::Restart() {
    // The program ends and a new copy starts from the program's own file; the
    // new one reads every setting afresh. The open group is written back
    // before the new copy can open it.
    app_.quit();
    app_.book.Close();
    app_.launch(QCoreApplication::applicationFilePath());
    accept();
}

void Tsettings_form::SpeedButton3Click() {
    // The open group is written back and closed so that its files are
    // copied whole; whatever happens to the copy, it is opened again.
    app_.book.WhileClosed([this] { Guarded(this, [this] { Backup(); }); });
    accept();
}

void Tsettings_form::Backup() {
    if (!selDir_->Execute()) return;
    const std::string folder = ToFileName(selDir_->Directory());
    // The groups are taken where they live, the working directory (the
    // address book's own rule): in the usual start the program's folder, but
    // not when the program is started from another folder, where the
    // program's folder holds no groups.
    auto ask = [this](const std::string& name) {
        const QString question =
            LangOr(app_.language.Load(), QStringLiteral("bak_ersetzen"),
                   QStringLiteral("Die Datei \"%1\" gibt es im Backup-Verzeichnis schon. Soll sie ersetzt werden?"))
                .arg(FromFileName(name));
        QMessageBox box(QMessageBox::Question, QStringLiteral("Pellar Professional"), question,
                        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::No);
        switch (RunModal(box)) {
            case QMessageBox::Yes: return address::OverwriteAnswer::Yes;
            case QMessageBox::YesToAll: return address::OverwriteAnswer::YesToAll;
            case QMessageBox::No: return address::OverwriteAnswer::No;
            default: return address::OverwriteAnswer::Cancel;
        }
    };
    const auto texts = app_.language.Load();
    app_.ShowMessage(
        app_.book.BackupGroups(folder, ask)
            ? LangOr(texts, QStringLiteral("bak_erfolg"), QStringLiteral("Backup erfolgreich durchgeführt!"))
            : LangOr(texts, QStringLiteral("bak_fehler"), QStringLiteral("Backup konnte nicht durchgeführt werden.")));
}
