// The password file: one CR LF line of which only the first is read.
#include <gtest/gtest.h>

#include "CoreTestFolder.h"
#include "PasswordFile.h"

using core_test::Folder;

// With no file, the password file does not exist and reading throws. A write adds CR LF, and a
// read returns only the first line without it. An empty password is a lone CR LF.
TEST(PasswordFile, OneCrLfLineOfWhichOnlyTheFirstIsRead) {
    Folder f;
    const std::string path = f.File("marbelt.kpp");
    EXPECT_FALSE(address::PasswordFileExists(path));
    EXPECT_THROW(address::ReadPasswordLine(path), address::PasswordFileError);
    address::WritePasswordLine("10060D1E", path);
    EXPECT_EQ(f.Read("marbelt.kpp"), "10060D1E\r\n");
    EXPECT_EQ(address::ReadPasswordLine(path), "10060D1E");
    f.Write("marbelt.kpp", "AB12\r\nCDEF\r\n");
    EXPECT_EQ(address::ReadPasswordLine(path), "AB12");
    address::WritePasswordLine("", path);
    EXPECT_EQ(f.Read("marbelt.kpp"), "\r\n");
    EXPECT_EQ(address::ReadPasswordLine(path), "");
    // Writing into a folder that does not exist throws too.
    EXPECT_THROW(address::WritePasswordLine("x", f.File("missing/marbelt.kpp")), address::PasswordFileError);
}
