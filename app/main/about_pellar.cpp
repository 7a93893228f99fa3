/*
 * The about box fills its labels from the maker's constants and the language file, and turns
 * left-button releases on the two address labels into opening the web page or a mail. It closes
 * itself when it loses activation. Each time it is shown, it centres itself on a visible owner.
 */
#include "about_pellar.h"

#include <QMouseEvent>

#include "AppContext.h"
#include "ui/ErrorGuard.h"
#include "Language.h"
#include "Pictures.h"
#include "WindowFrame.h"
#include "ui_about_pellar.h"

Tabout_pellar_form::Tabout_pellar_form(AppContext& app, QWidget* parent)
    : QDialog(parent), app_(app), ui(std::make_unique<Ui::Tabout_pellar_form>()) {
    ui->setupUi(this);
    DialogFrame(this);
    ui->icon->setPixmap(ProgramPicture().pixmap(32, 32));
    ui->Label5->setText(QString::fromLatin1(kWebAddress));
    ui->Label3->setText(QString::fromLatin1(kMailAddress));
    // The labels have no click signal, so the dialog filters their events and reacts to a
    // left-button release in eventFilter.
    ui->Label5->installEventFilter(this);
    ui->Label3->installEventFilter(this);
    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    // FormCreate writes into widgets that setupUi made, so it must run after it.
    FormCreate();
}

Tabout_pellar_form::~Tabout_pellar_form() = default;

void Tabout_pellar_form::FormCreate() {
    const auto texts = app_.language.Load();
    setWindowTitle(LangOr(texts, QStringLiteral("inf_caption"), QStringLiteral("Info über Pellar Professional")));
    ui->copy->setText(LangOr(texts, QStringLiteral("inf_copyright"),
                             QStringLiteral("Copyright © 2026 Pellar Software. Alle Rechte vorbehalten.")));
}

void Tabout_pellar_form::ShowVersion(const QString& text) { ui->version->setText(text); }

void Tabout_pellar_form::FormDeactivate() {
    if (isVisible()) reject();
}

void Tabout_pellar_form::Label5Click() { app_.openUrl(QString::fromLatin1(kWebAddress)); }

void Tabout_pellar_form::Label3Click() {
    // The subject carries the version label's text, which stays empty until ShowVersion has run.
    app_.openUrl(QStringLiteral("mailto:") + QString::fromLatin1(kMailAddress) +
                 QStringLiteral("?subject=Pellar Professional - ") + ui->version->text());
}

bool Tabout_pellar_form::event(QEvent* event) {
    // A click elsewhere takes the focus away: the box closes.
    if (event->type() == QEvent::WindowDeactivate) Guarded(this, [this] { FormDeactivate(); });
    return QDialog::event(event);
}

bool Tabout_pellar_form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == ui->Label5) Guarded(this, [this] { Label5Click(); });
        if (watched == ui->Label3) Guarded(this, [this] { Label3Click(); });
    }
    // The event passes on to QDialog whether or not a click was handled.
    return QDialog::eventFilter(watched, event);
}

void Tabout_pellar_form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The size is settled first, so rect() gives the final centre used for the move.
    adjustSize();
    if (QWidget* owner = parentWidget(); owner && owner->isVisible())
        move(owner->geometry().center() - rect().center());
    activateWindow();
}
