#pragma once
// The update tool's one window, Tmain_form: a status line (Label1), the
// tables the run converted (tablesLabel), the files it skipped (Label2) and
// a button (beendenbutton) under them. Its creation converts the group
// tables of the working directory (FormCreate), so the window first appears
// with the state the conversion reached, and that state is always a finished one: converted, nothing to
// convert, or stopped at a table. Closing it moves the leftover backup
// tables into the backup folder (FormClose). Table1 is the engine table
// each conversion uses; its files are looked up in the working directory.
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "CopyFiles.h"
#include "core/GroupConversion.h"
#include "store/StoreTable.h"

namespace Ui {
class Tmain_form;
}

class Tmain_form : public QWidget {
    Q_OBJECT
public:
    // Asks whether a file the backup folder holds already may be replaced.
    using OverwriteQuestion = address::OverwriteQuestion;

    // Converts the tables before it returns; `ask` answers the backup
    // copy's questions (null: a message box asks the person).
    explicit Tmain_form(OverwriteQuestion ask = nullptr);
    ~Tmain_form() override;
    Ui::Tmain_form& Form() { return *ui; }

    // Creates the backup folder and copies the backup tables into it.
    void BackUpDateienVerschieben();
    // Remove the working directory's backup data, index and BLOB files
    // whose copy in the backup folder is whole.
    void DeleteDat();
    void DeleteIdx();
    void DeleteBlobFiles();

    store::TStoreTable Table1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void beendenbuttonClick();
    // The states the window can show: a table being converted, a table
    // converted, and the end of the run.
    void ShowRunning(const QString& text);
    void ShowConverted();
    void ShowDone();
    void ShowOutcome(const update::ConversionReport& report, bool failed);
    void ShowSkipped(const std::string& fileName, const std::string& reason);
    address::OverwriteAnswer AskOverwrite(const std::string& fileName);

    std::unique_ptr<Ui::Tmain_form> ui;
    OverwriteQuestion ask_;
    // The backup folder could not be made once: the next close ends the
    // program anyway, so that the person is never held in the window.
    bool closeRefusedOnce_ = false;
    QStringList skipped_;
};
