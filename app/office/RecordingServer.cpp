/*
 * Records each automation call as one line of text and answers the three known read-backs from its
 * public fields; any other read is refused.
 */
#include "RecordingServer.h"

namespace office {

std::string Describe(const Value& value) {
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const std::string* s = std::get_if<std::string>(&value)) return "\"" + *s + "\"";
    return "empty";
}

Value RecordingServer::Get(const std::string& path) {
    // The read is recorded before the lookup, so a refused name still shows in the record.
    calls.push_back("get " + path);
    if (path == "ActiveWindow.View.SplitSpecial") return splitSpecial;
    if (path == "ActiveWindow.ActivePane.View.Type") return viewType;
    if (path == "Selection.HeaderFooter.IsHeader") return isHeader;
    throw AutomationError("Unknown name: " + path);
}

void RecordingServer::Put(const std::string& path, const Value& value) {
    calls.push_back("put " + path + " = " + Describe(value));
}

void RecordingServer::Call(const std::string& path, const std::vector<NamedArg>& args) {
    std::string line = "call " + path + "(";
    // For example, TypeText with Text "Hi" becomes call Selection.TypeText(Text="Hi"); text values
    // are quoted without escaping.
    for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i].name + "=" + Describe(args[i].value);
    calls.push_back(line + ")");
}

}  // namespace office
