#pragma once
// The main window: the current record of the open group on four pages,
// navigation, the group list and counters, the tray, and the start of every
// other action.
#include <QPoint>
#include <QWidget>
#include <memory>

#include "core/Age.h"
#include "store/DataSource.h"
#include "store/StoreTable.h"

class AppContext;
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

    store::TStoreTable Table1;
    store::TDataSource DataSource1;

    // Start-up, run by the program after the windows exist.
    void FormCreate();
    // Operations other windows call.
    void CreateTable();
    void UpdateData();
    void UpdateOpenDB();
    void ReadIniFile();
    void ReadLanguage();
    void VersionAuslesen();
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
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton10Click();
    void SpeedButton11Click();
    void SpeedButton12Click();
    void SpeedButton13Click();
    void SpeedButton14Click();
    void SpeedButton9Click();
    void SpeedButton16Click();
    void PopupButton1Click();
    void opendbChange(int index);
    void adresseChanging(int index);
    void BUFormButton1Click();
    void Phantom1DoppelKlick();
    void OpenMail(const QString& text);
    void OpenWeb(const QString& text);

    Ui::Tmain_form& Form() { return *ui; }
    QSystemTrayIcon* Phantom1() const { return phantom_; }
    bool TrayFallback() const { return trayFallback_; }
    // Shows a text in the error window or the result window.
    void ShowError(const QString& text);
    void ShowMessage(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QAbstractButton*> Buttons() const;
    void BindControls();
    void SetPage(int index);

    AppContext& app_;
    std::unique_ptr<Ui::Tmain_form> ui;
    QSystemTrayIcon* phantom_ = nullptr;
    bool trayFallback_ = false;
    QString versionText_;
    // Kept from the language file at start for the refusals of "Default".
    QString errNoRename_, errNoDelete_;
    bool settingPage_ = false;
    QPoint dragOffset_;
    bool dragging_ = false;
};
