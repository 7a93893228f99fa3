// The letters: the word processor is started through its automation
// interface and a private or business letter to the contact typed. The
// conversation is the word processor's published one (seek-view
// 0 body, 9 header, 10 footer; view types 1 normal, 2 outline, 5 master
// document, 3 print layout; alignment 0 left, 1 centred), so it reads the
// same whichever word processor answers it.
#include "Letters.h"

#include <QMessageBox>

#include "AppContext.h"
#include "Automation.h"
#include "Language.h"
#include "Maker.h"
#include "ModalHook.h"
#include "ui/ErrorGuard.h"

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

// The texts as the contact's fields hold them.
QString Text(const address::Contact& contact, const char* field) { return QString::fromStdString(contact[field]); }

}  // namespace

void Letters::LadePrivatInWord(const address::Contact& contact) {
    // Read at every letter, so a language chosen since the start counts,
    // and read even when the word processor then does not start.
    const auto texts = app_.language.Load();
    const QString betreff = Lang(texts, QStringLiteral("adr_betreff"));
    const QString herr = Lang(texts, QStringLiteral("adr_sgeherr"));
    const QString frau = Lang(texts, QStringLiteral("adr_sgefrau"));
    WordLetter(kAlignLeft, [&](const office::Dispatch& App) {
        TypeText(App, Text(contact, "pvornachname") + QLatin1Char(' ') + Text(contact, "pnachname"));
        TypeParagraphs(App, 1);
        TypeText(App, Text(contact, "panschrift"));
        TypeParagraphs(App, 2);
        Font(App, "Times New Roman", 12, true);
        TypeText(App, Text(contact, "pplz") + QLatin1Char(' ') + Text(contact, "port"));
        TypeParagraphs(App, 4);
        Font(App, "Arial", 10, false);
        TypeText(App, betreff);
        TypeParagraphs(App, 3);
        Font(App, "Times New Roman", 12, false);
        const QString salutation = Text(contact, "geschlecht") == QStringLiteral("Männlich") ? herr : frau;
        TypeText(App, salutation + QLatin1Char(' ') + Text(contact, "pvornachname"));
    });
}

void Letters::LadeGeschInWord(const address::Contact& contact) {
    WordLetter(kAlignCenter, [&](const office::Dispatch& App) {
        TypeText(App, Text(contact, "gfirma"));
        TypeParagraphs(App, 1);
        TypeText(App, Text(contact, "gabteilung"));
        TypeParagraphs(App, 1);
        TypeText(App, Text(contact, "ganschrift"));
        TypeParagraphs(App, 2);
        Font(App, "Times New Roman", 12, true);
        TypeText(App, Text(contact, "gplz") + QLatin1Char(' ') + Text(contact, "gort"));
        TypeParagraphs(App, 4);
        Font(App, "Arial", 10, false);
        TypeText(App, QStringLiteral("Betreff"));
    });
}

void Letters::WordLetter(int headerAlignment, const std::function<void(const office::Dispatch& App)>& body) {
    std::unique_ptr<office::AutomationServer> server;
    try {
        server = app_.createOleObject("Word.Application");
    } catch (const office::ServerUnavailable& e) {
        const QString product = QString::fromStdString(e.Product());
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Pellar Professional"),
                        LangOr(app_.language.Load(), QStringLiteral("brf_kein_prog"),
                               QStringLiteral("%1 konnte nicht gestartet werden! Prüfen Sie bitte nach, ob %1 installiert ist!"))
                            .arg(product),
                        QMessageBox::Ok, owner_);
        RunModal(box);
        return;
    }
    app_.WriteLog(QStringLiteral("Adresse in Word geladen"));
    const office::Dispatch App(*server, std::string());
    // The conversation ends with the program letting go of the server, also
    // when a call failed: what was typed so far stays in the document.
    try {
        WordCommonStart(App, headerAlignment);
        body(App);
    } catch (...) {
        Guarded(owner_, [&] { server->Release(); });
        throw;
    }
    server->Release();
}

void Letters::WordCommonStart(const office::Dispatch& App, int headerAlignment) {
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
