// The version text taken from the program's file version.
#include <gtest/gtest.h>

#include "Version.h"

TEST(Version, MajorAndMinorOfTheFileVersion) {
    const auto version = address::ProgramFileVersion();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->major, 3);
    EXPECT_EQ(version->minor, 0);
    EXPECT_EQ(version->release, 0);
    EXPECT_EQ(version->build, 198);
    EXPECT_EQ(address::VersionText(version), "Version: 3.0");
    EXPECT_EQ(address::VersionText(address::FileVersion{3, 10, 2, 5}), "Version: 3.10");
    EXPECT_EQ(address::VersionText(std::nullopt), "");
}
