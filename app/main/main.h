#pragma once
// The main window: the current record of the open group on four pages,
// navigation, the group list and counters, the tray, and the start of every
// other action. It creates and opens the other windows, tells each what it
// shows, and refreshes what it shows itself once they close; the group is
// reached through the model (AppContext::book).
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>

#include "Age.h"
#include "AppWindows.h"
#include "LanguageFile.h"
#include "Settings.h"

class AppContext;
class ContactExchange;
class Letters;
class QAction;
class QLocale;
class QSystemTrayIcon;
class QAbstractButton;
class QToolButton;
namespace Ui {
class Tmain_form;
}

// Order and separator of the locale's short date format; day.month.year
// with "." where the locale has none (C, POSIX).
address::DateFormat ShortDateFormat(const QLocale& locale);

class Tmain_form : public QWidget {
    Q_OBJECT
public:
    explicit Tmain_form(AppContext& app);
    ~Tmain_form() override;

    // Start-up, run by the program: the main window's own part, then the
    // other windows in their fixed order.
    void FormCreate();
    void CreateWindows();
    // The start-password check, when the splash window hides: the query, or
    // the error window and the end when the password state is wrong.
    void StartPasswordCheck();
    // The main window's own operations.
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
    // The view style chosen in the settings: this window and the dialogs
    // that follow it at once (the rename window takes it at the next start).
    void ApplyViewStyle(address::ViewStyle style);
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
    void SetUpExchangeMenu();
    void ReadExchangeLanguage(const address::LanguageFile::Loading& texts);
    // The captions of the labels the printed group repeats, in its rows'
    // order.
    QStringList ReportLabels() const;

    AppContext& app_;
    std::unique_ptr<Ui::Tmain_form> ui;
    AppWindows windows_;
    std::unique_ptr<Letters> letters_;
    std::unique_ptr<ContactExchange> exchange_;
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
