#pragma once
// The address book's start-up: the splash window, the windows created in
// their fixed order (each one's creation runs its own set-up), the
// start-password check when the splash window hides. It also settles the
// language of a first start and lets Qt's own dialogs speak the chosen one.
#include <QTranslator>
#include <string>

#include <memory>

#include "AppContext.h"

class Tmain_form;

class Program {
public:
    // The portable form in `programFolder` (the tests' start).
    explicit Program(const std::string& programFolder);
    // The folders the program's start settled (AppPaths.h).
    explicit Program(const address::AppPaths& paths);
    ~Program();

    // Steps 2 to 5 of start-up; the caller then runs the event loop.
    void Start();
    AppContext& App() { return app_; }
    Tmain_form& Main() { return *main_; }
    // Set when the start-password check ended the program.
    bool Terminated() const { return app_.Terminated(); }
    // Ends the program in order, as "Schließen" does, when the system asks
    // it to (a signal): an open window's input is dropped as by
    // "&Abbrechen", the group is written back and closed, and the event loop
    // ends. Nobody may be there to answer an error window, so a failure to
    // write goes to standard error and the program ends all the same.
    void End();
    // Another start in this folder: the main window comes forward.
    void BringForward();
    // The splash window stays at least this long (the program's own start
    // sets a moment a person can see; tests need none).
    void SetSplashMinimum(int milliseconds) { splashMinimumMs_ = milliseconds; }

private:
    void CreateWindows();
    void LoadQtTexts();

    int splashMinimumMs_ = 0;
    // A signal while start-up still runs (the splash window's moment) is
    // answered once the event loop runs, where quitting takes effect.
    bool starting_ = false;
    bool endAsked_ = false;
    // Qt's own texts (standard buttons, the folder chooser) in the language
    // the language file names.
    QTranslator qtTexts_;

    // What the windows share, the open group among it; the main window,
    // which owns the other windows, goes before it.
    AppContext app_;
    std::unique_ptr<Tmain_form> main_;
};
