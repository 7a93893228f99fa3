// The settings dialog's data folder: where the groups, the log and the start
// password are kept, and the change to another folder. The groups are moved
// safely (copied, compared, made durable, and only then removed; AddressBook
// never holds them open meanwhile), and the program starts anew in the new
// folder, as "&OK" does, since the single running copy is one per folder.
#include <unistd.h>

#include <QMessageBox>
#include <QPushButton>

#include "AppContext.h"
#include "AppPaths.h"
#include "DataFolderMove.h"
#include "FolderChooser.h"
#include "Language.h"
#include "ModalHook.h"
#include "settings.h"
#include "ui/ErrorGuard.h"
#include "ui_settings.h"

void Tsettings_form::ReadDataFolderTexts() {
    const auto texts = app_.language.Load();
    ui->datenordner_box->setTitle(LangOr(texts, QStringLiteral("set_datenord"), QStringLiteral("[ Datenordner ]")));
    ui->datenordner_wahl->setText(LangOr(texts, QStringLiteral("set_datenwahl"), QStringLiteral("Ä&ndern…")));
    ui->datenordner->setToolTip(LangOr(texts, QStringLiteral("set_hin_daten"),
                                       QStringLiteral("Hier liegen die Gruppen, die Logdatei und das Startpasswort")));
    dataDir_->setWindowTitle(LangOr(texts, QStringLiteral("dat_verzeich"), QStringLiteral("Datenordner wählen")));
    ui->datenordner->setText(FromFileName(app_.paths.dataFolder));
    ui->datenordner->setCursorPosition(0);
}

void Tsettings_form::datenordner_wahlClick() {
    // The chooser starts in the data folder, the working directory.
    if (!dataDir_->Execute()) return;
    const std::string target = address::AbsolutePath(ToFileName(dataDir_->Directory()), app_.paths.dataFolder);
    if (address::SameFolder(target, app_.paths.dataFolder)) return;
    const auto texts = app_.language.Load();
    address::MakeFolders(target);
    if (::access(target.c_str(), W_OK | X_OK) != 0) {
        app_.ShowMessage(
            LangOr(texts, QStringLiteral("dat_schreib"), QStringLiteral("In den Ordner „%1“ kann nicht geschrieben werden."))
                .arg(FromFileName(target)));
        return;
    }
    // The new copy finds the folder in the settings (or on its command line
    // when this one was given one). The setting is written first: a
    // settings file that cannot be written stops here, before anything has
    // moved; a move that fails puts the old value back.
    const std::string before = app_.settings.Read(address::kDataFolderKey);
    app_.settings.Write(address::kDataFolderKey, target);
    if (!MoveData(target)) {
        app_.settings.Write(address::kDataFolderKey, before);
        return;
    }
    app_.paths.dataFolder = target;
    Restart();
}

bool Tsettings_form::MoveData(const std::string& target) {
    const auto texts = app_.language.Load();
    const QString from = FromFileName(app_.paths.dataFolder), to = FromFileName(target);
    QMessageBox question(QMessageBox::Question, QStringLiteral("Pellar Professional"),
                         LangOr(texts, QStringLiteral("dat_frage"),
                                QStringLiteral("Sollen die Gruppen, die Logdatei und das Startpasswort aus „%1“ nach „%2“ "
                                               "verschoben werden? Das Adressbuch startet danach neu."))
                             .arg(from, to),
                         QMessageBox::NoButton, this);
    QPushButton* move = question.addButton(LangOr(texts, QStringLiteral("dat_verschieben"), QStringLiteral("&Verschieben")),
                                           QMessageBox::AcceptRole);
    QPushButton* only = question.addButton(LangOr(texts, QStringLiteral("dat_wechseln"), QStringLiteral("Nur &wechseln")),
                                           QMessageBox::NoRole);
    question.addButton(QMessageBox::Cancel);
    question.setDefaultButton(move);
    RunModal(question);
    if (question.clickedButton() == only) return true;
    if (question.clickedButton() != move) return false;

    auto ask = [this, &texts](const std::string& name) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Pellar Professional"),
                        LangOr(texts, QStringLiteral("dat_ersetzen"),
                               QStringLiteral("Die Datei „%1“ gibt es im neuen Datenordner schon. Soll sie ersetzt werden?"))
                            .arg(FromFileName(name)),
                        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::No);
        switch (RunModal(box)) {
            case QMessageBox::Yes: return address::OverwriteAnswer::Yes;
            case QMessageBox::YesToAll: return address::OverwriteAnswer::YesToAll;
            case QMessageBox::No: return address::OverwriteAnswer::No;
            default: return address::OverwriteAnswer::Cancel;
        }
    };
    // The open group is written back and its files closed, so that they are
    // copied whole; it stays closed when the move succeeds, since the
    // program then starts anew in the new folder.
    const std::string group = app_.book.GroupName();
    app_.book.Close();
    const address::DataMoveResult result = address::MoveDataFiles(app_.paths.dataFolder, target, ask);
    using Outcome = address::DataMoveResult::Outcome;
    if (result.outcome == Outcome::Moved) return true;
    if (result.outcome == Outcome::NotRemoved) {
        app_.ShowMessage(
            LangOr(texts, QStringLiteral("dat_rest"),
                   QStringLiteral("Die Gruppen liegen jetzt in „%1“. Die Datei „%2“ im alten Ordner konnte nicht "
                                  "entfernt werden."))
                .arg(to, FromFileName(result.file)));
        return true;
    }
    // Nothing was removed: the group opens again where it was.
    Guarded(this, [this, &group] {
        app_.book.OpenGroup(group);
        effects_.groupReopened();
    });
    app_.ShowMessage(
        result.outcome == Outcome::Declined
            ? LangOr(texts, QStringLiteral("dat_abbruch"),
                     QStringLiteral("Verschieben abgebrochen. Die Gruppen bleiben in „%1“."))
                  .arg(from)
            : LangOr(texts, QStringLiteral("dat_fehler"),
                     QStringLiteral("„%1“ konnte nicht nach „%2“ kopiert werden. Die Gruppen bleiben in „%3“."))
                  .arg(FromFileName(result.file), to, from));
    return false;
}
