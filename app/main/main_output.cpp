// The main window's print button: the preview of the open group's records.
#include "AppContext.h"
#include "windows/main.h"
#include "windows/print.h"

void Tmain_form::SpeedButton8Click() {
    Tprint_form& print = *app_.windows.print;
    print.Report1.title = QStringLiteral("Pellar Professional (") + versionText_ + QStringLiteral(")");
    // Nothing is saved or restored around it: the walk leaves the group on
    // its last record, and the counters keep what they showed.
    print.Preview();
}
