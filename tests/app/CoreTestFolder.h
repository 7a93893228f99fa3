/*
 * Gives each test its own folder under the system temp directory, named from the process id and a
 * random number so that parallel runs do not collide, created on construction and removed with all
 * its contents on destruction; File builds paths inside it, and Write and Read move whole files as
 * bytes.
 */
#pragma once
// A fresh temporary folder for each test of the code behind the windows,
// removed at its end.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace core_test {

struct Folder {
    std::filesystem::path path;
    Folder() {
        path = std::filesystem::temp_directory_path() /
               ("marbelt-core-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path);
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string File(const std::string& name) const { return (path / name).string(); }
    void Write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((path / name).parent_path());
        std::ofstream(File(name), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, because the stream then yields no
    // characters.
    std::string Read(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace core_test
