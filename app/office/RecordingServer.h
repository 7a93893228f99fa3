#pragma once
// An automation server that only listens: it writes down every call with its
// arguments, in order, and answers the three read-backs of the letters
// (split pane, view type, header) with what the caller set. Tests follow a
// letter's conversation with it without a word processor.
#include <string>
#include <vector>

#include "Automation.h"

namespace office {

class RecordingServer : public AutomationServer {
public:
    // The answers to the read-backs.
    int splitSpecial = 0;
    int viewType = 3;
    bool isHeader = true;

    // One line per call: "get P", "put P = V", "call P(Name=V, ...)",
    // "release"; texts in double quotes, true and false as words.
    std::vector<std::string> calls;

    Value Get(const std::string& path) override;
    void Put(const std::string& path, const Value& value) override;
    void Call(const std::string& path, const std::vector<NamedArg>& args) override;
    void Release() override { calls.push_back("release"); }
};

// A value as the record writes it.
std::string Describe(const Value& value);

}  // namespace office
