#pragma once
// Late-bound automation of a word processor, as the letters use it: an
// automation server is reached by its programmatic identifier and spoken to
// by name at run time. Every step goes from the application object through
// named properties, each giving a new object (`Dispatch`), down to a property
// read or write or a method call; the server sees the whole path of names
// ("ActiveWindow.ActivePane.View.SeekView") and answers or refuses it.
// Plain C++: the server behind it may be a real word processor or a recorder.
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace office {

// An automation value: nothing, a truth value, a number or a text (UTF-8).
using Value = std::variant<std::monostate, bool, int, std::string>;

// One named argument of a method call ("Text" of TypeText).
struct NamedArg {
    std::string name;
    Value value;
};

// The server: what one running word processor answers to. Paths are names
// joined by "."; an indexed property carries its index in brackets
// ("ActiveWindow.Panes(2)"). A refused call raises office::AutomationError.
class AutomationServer {
public:
    virtual ~AutomationServer() = default;
    virtual Value Get(const std::string& path) = 0;
    virtual void Put(const std::string& path, const Value& value) = 0;
    virtual void Call(const std::string& path, const std::vector<NamedArg>& args) = 0;
    // The program lets go of the server: the conversation has ended and the
    // server shows the document as it now stands.
    virtual void Release() = 0;
};

class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The server could not be started; `product` names the word processor that
// was looked for, for the message to the person.
class ServerUnavailable : public std::runtime_error {
public:
    explicit ServerUnavailable(std::string product)
        : std::runtime_error(product + " cannot be started"), product_(std::move(product)) {}
    const std::string& Product() const { return product_; }

private:
    std::string product_;
};

// An automation object: a path of names from the application object.
class Dispatch {
public:
    Dispatch(AutomationServer& server, std::string path) : server_(&server), path_(std::move(path)) {}

    // A property that gives an object; the second form is indexed.
    Dispatch operator[](const std::string& name) const { return {*server_, Join(name)}; }
    Dispatch Item(const std::string& name, int index) const {
        return {*server_, Join(name) + "(" + std::to_string(index) + ")"};
    }
    // Property reads of values, property writes, method calls.
    int GetInt(const std::string& name) const { return AsInt(server_->Get(Join(name))); }
    bool GetBool(const std::string& name) const { return AsInt(server_->Get(Join(name))) != 0; }
    void Put(const std::string& name, const Value& value) const { server_->Put(Join(name), value); }
    void Call(const std::string& name, const std::vector<NamedArg>& args = {}) const {
        server_->Call(Join(name), args);
    }

private:
    std::string Join(const std::string& name) const { return path_.empty() ? name : path_ + "." + name; }
    // Automation's true is all bits set (-1); any non-zero value is true.
    static int AsInt(const Value& v) {
        if (const int* i = std::get_if<int>(&v)) return *i;
        if (const bool* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
        throw AutomationError("Type mismatch");
    }

    AutomationServer* server_;
    std::string path_;
};

}  // namespace office
