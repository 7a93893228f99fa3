#pragma once
// The main window: the current record of the open group on four pages,
// navigation, the group list and counters, the tray, and the start of every
// other action.
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/Age.h"
#include "core/LanguageFile.h"
#include "store/DataSource.h"
#include "store/StoreTable.h"

class AppContext;
class QAction;
class QLocale;
class QSystemTrayIcon;
class QAbstractButton;
class QToolButton;
namespace Ui {
class Tmain_form;
}
namespace office {
class Dispatch;
}
namespace address {
struct Contact;
struct CsvFile;
}  // namespace address

// Order and separator of the locale's short date format; day.month.year
// with "." where the locale has none (C, POSIX).
address::DateFormat ShortDateFormat(const QLocale& locale);

class Tmain_form : public QWidget {
    Q_OBJECT
public:
    explicit Tmain_form(AppContext& app);
    ~Tmain_form() override;

    // The open group's table and its data source: the address book's own
    // (AppContext::book), under the names the window has always given them.
    store::TStoreTable& Table1;
    store::TDataSource& DataSource1;

    // Start-up, run by the program after the windows exist.
    void FormCreate();
    // Operations other windows call.
    void UpdateData();    // the record counters
    void UpdateOpenDB();  // the group list, the open group selected
    void ReadIniFile();   // language texts and the stored view settings
    void ReadLanguage();
    void VersionAuslesen();  // the version text of the about box
    // The age text for a birth date; raises for a text that is no date.
    QString AlterBeiGeburtstag(const QString& birthDate);
    const QString& VersionText() const { return versionText_; }
    void WriteLog(const QString& message);
    // The group list shows `name` selected (or nothing for an empty name).
    void SelectGroup(const QString& name);
    QString GroupName() const;

    // View operations.
    void FlatButton();
    void NormalButton();
    void StyleTabs();
    void StyleFlatButtons();
    void ShowDate();
    void NoDate();
    void ShowMinimized();
    void ShowNormal();

    // Handlers (public so that tests can drive them as a click would).
    void SpeedButton1Click();   // first record
    void SpeedButton2Click();   // previous record
    void SpeedButton3Click();   // next record
    void SpeedButton4Click();   // last record
    void SpeedButton5Click();   // new record
    void SpeedButton6Click();   // edit record
    void SpeedButton7Click();   // delete record
    void SpeedButton10Click();  // quit: the group written back and closed
    void SpeedButton11Click();  // search
    void SpeedButton12Click();  // new group
    void SpeedButton13Click();  // rename group
    void SpeedButton14Click();  // delete group
    void SpeedButton9Click();   // about box
    void SpeedButton16Click();  // age of the contact
    void SpeedButton15Click();  // letter to the contact of the page shown
    void SpeedButton8Click();   // print preview of the group
    // The private and the business letter in the word processor.
    void LadePrivatInWord();
    void LadeGeschInWord();
    void PopupButton1Click();   // settings
    // Contacts in and out (the menu beside the settings button).
    void ImportClick();
    void ExportClick();
    // Tests cancel a running import as the progress dialog's button would.
    std::function<bool(size_t done)> cancelImport;
    void opendbChange(int index);     // open the group chosen in the list
    void adresseChanging(int index);  // log the page change
    void BUFormButton1Click();        // minimise to the tray
    void Phantom1DoppelKlick();       // tray icon double-clicked: show again
    // Another start of the program in this folder: the window comes forward
    // (out of the tray or the task bar) instead.
    void BringForward();
    void OpenMail(const QString& text);
    void OpenWeb(const QString& text);

    Ui::Tmain_form& Form() { return *ui; }
    QSystemTrayIcon* Phantom1() const { return phantom_; }
    bool TrayFallback() const { return trayFallback_; }
    // Shows a text in the error window or the result window.
    void ShowError(const QString& text);
    void ShowMessage(const QString& text);

protected:
    // Closed through the window manager (Alt+F4, the task bar): the program
    // ends as through "Schließen"; a hidden window would leave it running
    // with nothing to show.
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QAbstractButton*> Buttons() const;
    void BindControls();
    void SetPictures();
    void SetPage(int index);
    // A letter: starts the word processor (or says it cannot), logs, runs
    // the common start and then `body`, and lets go of the word processor.
    void WordLetter(int headerAlignment, const std::function<void(const office::Dispatch& App)>& body);
    void WordCommonStart(const office::Dispatch& App, int headerAlignment);
    void SetUpExchangeMenu();
    void ReadExchangeLanguage(const address::LanguageFile::Loading& texts);
    bool ConfirmCsvColumns(const address::CsvFile& file);
    void RunImport(const std::vector<address::Contact>& contacts);

    AppContext& app_;
    std::unique_ptr<Ui::Tmain_form> ui;
    QSystemTrayIcon* phantom_ = nullptr;
    bool trayFallback_ = false;
    QString versionText_;
    // Kept from the language file at start for the refusals of "Default".
    QString errNoRename_, errNoDelete_;
    QAction* importAction_ = nullptr;
    QAction* exportAction_ = nullptr;
    bool settingPage_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
};
