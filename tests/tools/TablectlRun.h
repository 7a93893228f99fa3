#pragma once
// What the tablectl tests share: running the built binary the way a user
// would (arguments, standard input, what comes back on the standard
// streams) in a fresh folder per test, and the address group most tests
// start from.
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tablectl_test {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs tablectl in `folder` with `input` on its standard input.
inline RunResult RunTool(const fs::path& folder, const std::vector<std::string>& args, const std::string& input = "") {
    const fs::path streams = folder / ".streams";
    fs::create_directories(streams);
    std::ofstream(streams / "in", std::ios::binary) << input;
    std::string command = "cd " + ShellQuote(folder.string()) + " && " + ShellQuote(TABLECTL_PATH);
    for (const auto& arg : args) command += " " + ShellQuote(arg);
    command += " < " + ShellQuote((streams / "in").string()) + " > " + ShellQuote((streams / "out").string()) +
               " 2> " + ShellQuote((streams / "err").string());
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(streams / "out");
    result.err = ReadFile(streams / "err");
    return result;
}

inline std::vector<Json> JsonLines(const std::string& text) {
    std::vector<Json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
    return lines;
}

inline std::vector<int> Ids(const std::vector<Json>& records) {
    std::vector<int> ids;
    for (const auto& record : records) ids.push_back(record.at("id").get<int>());
    return ids;
}

class TablectlTest : public ::testing::Test {
protected:
    // A folder of its own, also when several builds run the tests at once.
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "tablectl_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs and insists on success, so that a failing step shows its message.
    RunResult Ok(const std::vector<std::string>& args, const std::string& input = "") {
        RunResult r = RunTool(folder_, args, input);
        std::string command = "tablectl";
        for (const auto& arg : args) command += " " + arg;
        EXPECT_EQ(r.status, 0) << command << "\n" << r.err;
        return r;
    }

    fs::path folder_;
};

// An address group with three records; "Default" lies in the test's folder,
// so the table is found through an empty DatabaseName.
class AddressTableTest : public TablectlTest {
protected:
    void SetUp() override {
        TablectlTest::SetUp();
        if (HasFatalFailure()) return;
        Ok({"create-address", "Default"});
        inserted_ = Ok({"insert", "Default"},
                       "{\"pnachname\":\"Müller\",\"pvornachname\":\"Hans\",\"port\":\"Köln\"}\n"
                       "\n"
                       "{\"pnachname\":\"Meier\",\"pvornachname\":\"Anna\",\"port\":\"Berlin\"}\n"
                       "{\"pnachname\":\"Schmidt\",\"pvornachname\":\"Jörg\",\"port\":\"München\",\"id\":77}\n")
                        .out;
    }

    std::vector<Json> Dump(const std::vector<std::string>& options = {}) {
        std::vector<std::string> args = {"dump", "Default"};
        args.insert(args.end(), options.begin(), options.end());
        return JsonLines(Ok(args).out);
    }

    std::string inserted_;
};

}  // namespace tablectl_test
