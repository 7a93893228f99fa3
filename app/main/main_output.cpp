// The main window's buttons that hand the contact shown or the open group to
// a feature: the letter, the print preview, and import and export (the menu
// beside the settings button).
#include <QMenu>
#include <QStyle>

#include "AppContext.h"
#include "ContactExchange.h"
#include "Language.h"
#include "Letters.h"
#include "main.h"
#include "print.h"
#include "ui/ErrorGuard.h"
#include "ui_main.h"

void Tmain_form::SpeedButton15Click() {
    // The page's name decides, not its caption, which the language file sets.
    const QString page = ui->adresse->currentWidget()->objectName();
    if (page == QLatin1String("Privat")) LadePrivatInWord();
    else if (page == QLatin1String("Geschaftlich")) LadeGeschInWord();
}

void Tmain_form::LadePrivatInWord() { letters_->LadePrivatInWord(app_.book.CurrentContact()); }

void Tmain_form::LadeGeschInWord() { letters_->LadeGeschInWord(app_.book.CurrentContact()); }

void Tmain_form::SpeedButton8Click() {
    Tprint_form& print = *windows_.print;
    print.SetTitle(QStringLiteral("Pellar Professional (") + versionText_ + QStringLiteral(")"));
    // Nothing is saved or restored around it: the walk leaves the group on
    // its last record, and the counters keep what they showed.
    print.Preview();
}

void Tmain_form::SetUpExchangeMenu() {
    auto* menu = new QMenu(ui->PopupButton1);
    menu->setObjectName(QStringLiteral("exchangeMenu"));
    importAction_ = menu->addAction(QStringLiteral("Importieren…"));
    exportAction_ = menu->addAction(QStringLiteral("Exportieren…"));
    connect(importAction_, &QAction::triggered, this, [this] { Guarded(this, [this] { ImportClick(); }); });
    connect(exportAction_, &QAction::triggered, this, [this] { Guarded(this, [this] { ExportClick(); }); });
    // A click still opens the settings; the arrow beside it opens the menu.
    ui->PopupButton1->setMenu(menu);
    ui->PopupButton1->setPopupMode(QToolButton::MenuButtonPopup);
}

void Tmain_form::ReadExchangeLanguage(const address::LanguageFile::Loading& texts) {
    importAction_->setText(LangOr(texts, QStringLiteral("imp_import"), QStringLiteral("Importieren…")));
    exportAction_->setText(LangOr(texts, QStringLiteral("imp_export"), QStringLiteral("Exportieren…")));
    // The style's size hint leaves the caption too little room beside the
    // menu arrow ("Op…en"): the button is made wide enough for its caption,
    // picture and arrow.
    QToolButton* button = ui->PopupButton1;
    const QString caption = QString(button->text()).remove(QLatin1Char('&'));
    const int arrow = button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(caption) + button->iconSize().width() + arrow +
                            4 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button));
}

void Tmain_form::ImportClick() {
    exchange_->cancelImport = cancelImport;
    exchange_->Import([this] { UpdateData(); });
}

void Tmain_form::ExportClick() { exchange_->Export(); }
