#pragma once
// Letters to a contact in the word processor, which "&Brief" starts: the word
// processor is reached through its automation interface, gets a new document
// with the footer, and the private or business letter's address block,
// subject and (private) salutation are typed into it. The contact comes from
// the caller; nothing of the letter is kept.
#include <functional>

#include "Contact.h"

class AppContext;
class QWidget;
namespace office {
class Dispatch;
}

class Letters {
public:
    // `owner` carries the message box that says the word processor cannot
    // be started.
    Letters(AppContext& app, QWidget* owner) : app_(app), owner_(owner) {}

    // The private letter: name, street, postcode and town, the subject and
    // the salutation by the exact sex ("Männlich") and the first name.
    void LadePrivatInWord(const address::Contact& contact);
    // The business letter: company, department, street, postcode and town,
    // and the fixed subject "Betreff".
    void LadeGeschInWord(const address::Contact& contact);

private:
    // Starts the word processor (or says it cannot), logs, runs the common
    // start and then `body`, and lets go of the word processor.
    void WordLetter(int headerAlignment, const std::function<void(const office::Dispatch& App)>& body);
    void WordCommonStart(const office::Dispatch& App, int headerAlignment);

    AppContext& app_;
    QWidget* owner_;
};
