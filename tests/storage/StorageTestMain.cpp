// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

// The program runs with the C library's number formatting switched to the user's locale (Qt does that),
// so the suite does the same. CTest runs it once more with LANG=de_DE.UTF-8 and KURVILON_EXPECT_LOCALE set.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

namespace {

TEST(Locale, TheGermanRunReallyHasADecimalComma) {
    const char* Expected = std::getenv("KURVILON_EXPECT_LOCALE");
    if (Expected == nullptr)
        GTEST_SKIP() << "not the German run";
    char Text[16];
    std::snprintf(Text, sizeof Text, "%.1f", 0.5);
    if (std::string(Text) == "0,5")
        return;
    const char* Ci = std::getenv("CI");
    const std::string Why = std::string("the C locale ") + Expected + " is not in force (generate it: " +
                            "sed -i 's/^# de_DE.UTF-8/de_DE.UTF-8/' /etc/locale.gen && locale-gen)";
    if (Ci != nullptr && std::string(Ci) == "true")
        FAIL() << Why;
    GTEST_SKIP() << Why;
}

} // namespace
