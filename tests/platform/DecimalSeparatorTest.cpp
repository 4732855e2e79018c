// The separator follows the regional settings the C library resolves from
// the environment, without touching the process's locale.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/NumberText.h"

namespace {

// A locale with a comma separator, compiled into the build folder because
// the machine may have none installed.
const char* const kCommaLocaleDir = VANTREL_TEST_LOCALE_DIR;
const char* const kCommaLocale = "de_DE.UTF-8";

class DecimalSeparatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) unsetenv(name);
    }
    void TearDown() override {
        SetUp();
        platform::SetDecimalSeparator('.');
    }
    static bool HaveCommaLocale() {
        return std::filesystem::exists(std::filesystem::path(kCommaLocaleDir) / kCommaLocale);
    }
    static void UseCommaLocaleDir() { setenv("LOCPATH", kCommaLocaleDir, 1); }
};

TEST_F(DecimalSeparatorTest, NoSettingsGivePoint) {
    platform::ReloadRegionalSettings();
    EXPECT_EQ(platform::DecimalSeparator(), '.');
}

TEST_F(DecimalSeparatorTest, UnknownLocaleGivesPoint) {
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    platform::ReloadRegionalSettings();
    EXPECT_EQ(platform::DecimalSeparator(), '.');
}

TEST_F(DecimalSeparatorTest, EachVariableIsHonouredInPrecedence) {
    if (!HaveCommaLocale())
        GTEST_SKIP() << "no comma locale could be compiled (localedef and the Debian package "
                        "locales, which scripts/deps.sh installs, are needed)";
    UseCommaLocaleDir();
    const struct {
        const char* variable;
        const char* value;
        char expected;
    } steps[] = {
        {"LANG", kCommaLocale, ','},    // LANG alone
        {"LC_NUMERIC", "C", '.'},       // LC_NUMERIC over LANG
        {"LC_ALL", kCommaLocale, ','},  // LC_ALL over both
    };
    for (const auto& step : steps) {
        setenv(step.variable, step.value, 1);
        platform::ReloadRegionalSettings();
        EXPECT_EQ(platform::DecimalSeparator(), step.expected)
            << step.variable << "=" << step.value;
    }
}

TEST_F(DecimalSeparatorTest, CommaSettingsChangeReadingAndDisplayButNotTheProcessLocale) {
    if (!HaveCommaLocale())
        GTEST_SKIP() << "no comma locale could be compiled (localedef and the Debian package "
                        "locales, which scripts/deps.sh installs, are needed)";
    UseCommaLocaleDir();
    setenv("LC_NUMERIC", kCommaLocale, 1);
    platform::ReloadRegionalSettings();
    EXPECT_EQ(platform::DecimalSeparator(), ',');
    EXPECT_EQ(platform::TextToExtended("0,15"), 0.15L);
    EXPECT_ANY_THROW(platform::TextToExtended("0.15"));
    EXPECT_EQ(platform::ExtendedToText(0.53955078125L), "0,53955078");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

TEST_F(DecimalSeparatorTest, ExplicitSeparatorLastsUntilTheNextReload) {
    platform::SetDecimalSeparator(',');
    EXPECT_EQ(platform::DecimalSeparator(), ',');
    platform::ReloadRegionalSettings();
    EXPECT_EQ(platform::DecimalSeparator(), '.');
}

}  // namespace
