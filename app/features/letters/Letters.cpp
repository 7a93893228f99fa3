// The main window's letters: "&Brief" starts the word processor through its
// automation interface and types a private or business letter to the contact
// shown. The conversation is the word processor's published one (seek-view
// 0 body, 9 header, 10 footer; view types 1 normal, 2 outline, 5 master
// document, 3 print layout; alignment 0 left, 1 centred), so it reads the
// same whichever word processor answers it.
#include <QMessageBox>

#include "AppContext.h"
#include "core/Maker.h"
#include "office/Automation.h"
#include "ui/ErrorGuard.h"
#include "ui/Language.h"
#include "ui/ModalHook.h"
#include "ui_main.h"
#include "windows/main.h"

namespace {

constexpr int kSeekMainDocument = 0, kSeekCurrentPageHeader = 9, kSeekCurrentPageFooter = 10;
constexpr int kViewNormal = 1, kViewOutline = 2, kViewPrint = 3, kViewMasterDocument = 5;
constexpr int kAlignLeft = 0, kAlignCenter = 1;

std::string Utf8(const QString& text) { return text.toStdString(); }

void TypeText(const office::Dispatch& App, const QString& text) {
    App["Selection"].Call("TypeText", {{"Text", Utf8(text)}});
}

void TypeParagraphs(const office::Dispatch& App, int count) {
    for (int i = 0; i < count; ++i) App["Selection"].Call("TypeParagraph");
}

void Font(const office::Dispatch& App, const char* name, int size, bool bold) {
    App["Selection"]["Font"].Put("Name", std::string(name));
    App["Selection"]["Font"].Put("Size", size);
    App["Selection"]["Font"].Put("Bold", bold);
}

}  // namespace

void Tmain_form::SpeedButton15Click() {
    // The page's name decides, not its caption, which the language file sets.
    const QString page = ui->adresse->currentWidget()->objectName();
    if (page == QLatin1String("Privat")) LadePrivatInWord();
    else if (page == QLatin1String("Geschaftlich")) LadeGeschInWord();
}

void Tmain_form::LadePrivatInWord() {
    // Read at every letter, so a language chosen since the start counts,
    // and read even when the word processor then does not start.
    const auto texts = app_.language.Load();
    const QString betreff = Lang(texts, QStringLiteral("adr_betreff"));
    const QString herr = Lang(texts, QStringLiteral("adr_sgeherr"));
    const QString frau = Lang(texts, QStringLiteral("adr_sgefrau"));
    WordLetter(kAlignLeft, [&](const office::Dispatch& App) {
        TypeText(App, ui->pvornachname->text() + QLatin1Char(' ') + ui->pnachname->text());
        TypeParagraphs(App, 1);
        TypeText(App, ui->panschrift->text());
        TypeParagraphs(App, 2);
        Font(App, "Times New Roman", 12, true);
        TypeText(App, ui->pplz->text() + QLatin1Char(' ') + ui->port->text());
        TypeParagraphs(App, 4);
        Font(App, "Arial", 10, false);
        TypeText(App, betreff);
        TypeParagraphs(App, 3);
        Font(App, "Times New Roman", 12, false);
        const QString salutation = ui->geschlecht->text() == QStringLiteral("Männlich") ? herr : frau;
        TypeText(App, salutation + QLatin1Char(' ') + ui->pvornachname->text());
    });
}

void Tmain_form::LadeGeschInWord() {
    WordLetter(kAlignCenter, [&](const office::Dispatch& App) {
        TypeText(App, ui->gfirma->text());
        TypeParagraphs(App, 1);
        TypeText(App, ui->gabteilung->text());
        TypeParagraphs(App, 1);
        TypeText(App, ui->ganschrift->text());
        TypeParagraphs(App, 2);
        Font(App, "Times New Roman", 12, true);
        TypeText(App, ui->gplz->text() + QLatin1Char(' ') + ui->gort->text());
        TypeParagraphs(App, 4);
        Font(App, "Arial", 10, false);
        TypeText(App, QStringLiteral("Betreff"));
    });
}

void Tmain_form::WordLetter(int headerAlignment, const std::function<void(const office::Dispatch& App)>& body) {
    std::unique_ptr<office::AutomationServer> server;
    try {
        server = app_.createOleObject("Word.Application");
    } catch (const office::ServerUnavailable& e) {
        const QString product = QString::fromStdString(e.Product());
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pellar Professional"),
                        LangOr(app_.language.Load(), QStringLiteral("brf_kein_prog"),
                               QStringLiteral("%1 konnte nicht gestartet werden! Prüfen Sie bitte nach, ob %1 installiert ist!"))
                            .arg(product),
                        QMessageBox::Ok, this);
        RunModal(box);
        return;
    }
    WriteLog(QStringLiteral("Adresse in Word geladen"));
    const office::Dispatch App(*server, std::string());
    // The conversation ends with the program letting go of the server, also
    // when a call failed: what was typed so far stays in the document.
    try {
        WordCommonStart(App, headerAlignment);
        body(App);
    } catch (...) {
        Guarded(this, [&] { server->Release(); });
        throw;
    }
    server->Release();
}

void Tmain_form::WordCommonStart(const office::Dispatch& App, int headerAlignment) {
    App.Put("Visible", true);
    App["Documents"].Call("Add");
    if (App["ActiveWindow"]["View"].GetInt("SplitSpecial") != 0) App["ActiveWindow"].Item("Panes", 2).Call("Close");
    const int type = App["ActiveWindow"]["ActivePane"]["View"].GetInt("Type");
    if (type == kViewNormal || type == kViewOutline || type == kViewMasterDocument)
        App["ActiveWindow"]["ActivePane"]["View"].Put("Type", kViewPrint);
    App["ActiveWindow"]["ActivePane"]["View"].Put("SeekView", kSeekCurrentPageHeader);
    Font(App, "Times New Roman", 12, true);
    App["Selection"]["ParagraphFormat"].Put("Alignment", headerAlignment);
    TypeText(App, QString());
    App["ActiveWindow"]["ActivePane"]["View"].Put(
        "SeekView", App["Selection"]["HeaderFooter"].GetBool("IsHeader") ? kSeekCurrentPageFooter : kSeekCurrentPageHeader);
    TypeText(App, QStringLiteral("Pellar Professional  -  ") + QString::fromLatin1(address::kMakerWebAddress));
    App["ActiveWindow"]["ActivePane"]["View"].Put("SeekView", kSeekMainDocument);
}
