#include "translators/ansys/reader/ansys_numbers.hpp"

#include <gtest/gtest.h>

#include "testsupport/number_texts.hpp"

#include <clocale>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

#include "translators/ansys/reader/ansys_model_values.hpp"

namespace {

TEST(AnsysMeshNumbers, RealsReadAsAtof)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case kCases[] = {
        {"1.5", 1.5},   {" 1.5E+002", 150.0}, {"-2.5e-1x", -0.25}, {"+3", 3.0},
        {"7,5", 7.0},   {"abc", 0.0},         {"", 0.0},           {"1.0000000000000E+000", 1.0},
    };
    for (const Case& c : kCases) EXPECT_EQ(AnsysAtof(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(AnsysAtof(static_cast<const char*>(nullptr)), 0.0);
}

// AnsysAtof read "0x10" as 16 where every other reader read 0: deck numbers follow the one rule.
TEST(AnsysMeshNumbers, NumberTextTable)
{
    for (const KelTest::NumberText& n : KelTest::kNumberTexts)
        EXPECT_TRUE(KelTest::SameNumber(AnsysAtof(n.text), n.value)) << '"' << n.text << "\" read " << AnsysAtof(n.text);
}

// The one-pass integer field agrees with the check and the read it stands for, on texts of the
// forms blocks hold, texts beyond the int range and random texts of field characters.
TEST(AnsysMeshNumbers, IntFieldParseAgreesWithCheckAndRead)
{
    std::vector<std::string> texts = {"",           "   ",         "\t",          "7",           "  -12",
                                      "+3  ",       " 1 2",        "--1",         "+",           "-",
                                      "12a",        "1.0",         "\v1",         "1\n",         "0000000042",
                                      "2147483647", "2147483648",  "-2147483648", "-2147483649", "99999999999999999999",
                                      "-99999999999999999999999",  "\t 5\t "};
    std::mt19937 random(99u);
    const char alphabet[] = " \t+-0123456789e.";
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const int length = static_cast<int>(random() % 14);
        for (int k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        int value = -777;
        const bool valid = ParseAnsysIntText(text.c_str(), value);
        ASSERT_EQ(valid, IsAnsysIntText(text.c_str())) << '"' << text << '"';
        ASSERT_EQ(value, valid ? AnsysIntField(text.c_str()) : -777) << '"' << text << '"';
    }
    int value = -1;
    EXPECT_TRUE(ParseAnsysIntText(nullptr, value));
    EXPECT_EQ(value, 0);
}

// A user locale with a decimal comma must not change how deck numbers read.
TEST(AnsysMeshNumbers, RealsIgnoreTheThreadLocale)
{
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"};
    locale_t comma = static_cast<locale_t>(nullptr);
    for (const char* name : names) {
        comma = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
        if (comma != static_cast<locale_t>(nullptr)) break;
    }
    if (comma == static_cast<locale_t>(nullptr))
        FAIL() << "no locale with a decimal comma installed (make deps generates de_DE.UTF-8)";
    const locale_t previous = uselocale(comma);
    const double point = AnsysAtof("2.75");
    const double commaText = AnsysAtof("2,75");
    uselocale(previous);
    freelocale(comma);
    EXPECT_EQ(point, 2.75);
    EXPECT_EQ(commaText, 2.0);
}

}  // namespace
