#pragma once
// Contacts in and out of the open group through the windows: the file
// choosers, the CSV columns' preview, the progress of a long import, the
// result and the log. The model does the work (AddressBook::Import and
// Export, through the mapping that tablectl shares).
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

#include "Contact.h"
#include "Csv.h"

class AppContext;
class QWidget;

class ContactExchange {
public:
    // `owner` is the parent of the choosers, the preview and the progress.
    ContactExchange(AppContext& app, QWidget* owner) : app_(app), owner_(owner) {}

    // Asks for a vCard or CSV file and imports it into the open group.
    // `stored` runs once the import has ended (stored or cancelled), before
    // the result is shown: the caller shows the group's new counts.
    void Import(const std::function<void()>& stored);
    // Asks whether the group or the current contact goes out, in which
    // format and into which file, and writes it.
    void Export();

    // Tests cancel a running import as the progress dialog's button would.
    std::function<bool(size_t done)> cancelImport;

private:
    bool ConfirmCsvColumns(const address::CsvFile& file);
    void RunImport(const std::vector<address::Contact>& contacts, const std::function<void()>& stored);

    AppContext& app_;
    QWidget* owner_;
};
