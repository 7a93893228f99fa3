#pragma once
// The address book's start-up: the splash window, the windows created in
// their fixed order (each one's creation runs its own set-up), the
// start-password check when the splash window hides.
#include <string>

#include "AppContext.h"

class Program {
public:
    explicit Program(const std::string& programFolder);
    ~Program();

    // Steps 2 to 5 of start-up; the caller then runs the event loop.
    void Start();
    AppContext& App() { return app_; }
    Tmain_form& Main() { return *app_.windows.main; }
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

private:
    void CreateWindows();
    void StartPasswordCheck();

    // Owns the windows (AppContext::windows) and the open group.
    AppContext app_;
};
