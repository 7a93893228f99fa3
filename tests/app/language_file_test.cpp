// Loading a language file: the file named when a loading starts is the one
// read, whatever the setting says afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreTestFolder.h"
#include "LanguageFile.h"
#include "Settings.h"

using core_test::Folder;

TEST(LanguageFile, ALoadingReadsTheFileNamedAtItsStart) {
    Folder f;
    address::Settings settings(f.path.string());
    address::LanguageFile language(settings);
    std::vector<std::string> seen;
    language.observer = [&](const std::string& key) { seen.push_back(key); };
    f.Write("Deutsch.lng", "[Pellar_Beschriftung]\r\nbut_ok=&OK\r\ntab_gesch\xE4=Gesch\xE4" "ftlich\r\n");
    f.Write("English.lng", "[Pellar_Beschriftung]\r\nbut_ok=&Okay\r\n");
    settings.Write("Sprache", "Deutsch.lng");
    const auto loading = language.Load();
    settings.Write("Sprache", "English.lng");
    EXPECT_EQ(loading.Text("but_ok"), "&OK");
    EXPECT_EQ(loading.Text("TAB_GESCH\xC4"), "Gesch\xE4" "ftlich");  // keys ignore case, umlauts too
    EXPECT_EQ(loading.Text("tab_gesch"), "0");
    EXPECT_EQ(loading.TextOr("err_name_vorh", "eigener Text"), "eigener Text");
    EXPECT_EQ(language.Text("but_ok"), "&Okay");
    EXPECT_EQ(seen, (std::vector<std::string>{"but_ok", "TAB_GESCH\xC4", "tab_gesch", "err_name_vorh", "but_ok"}));
}
