#include "translators/ansys/reader/ansys_numbers.hpp"

#include <gtest/gtest.h>

#include "testsupport/deck_number_texts.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/number_texts.hpp"

#include <clocale>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

#include "translators/ansys/reader/ansys_model_reader.hpp"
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

// The real fields of a deck follow the deck rule, in a command (N) and in a block record
// (NBLOCK) alike: a node's x reads the table's answer (a D exponent is an exponent), or the read
// fails naming the file, the line, the node and the field.
TEST(AnsysDeckNumbers, CommandAndBlockFieldTable)
{
    const std::string dir = KelTest::TempDir("ansys_deck_numbers");
    const std::string path = dir + "/deck.cdb";
    auto column = [](const std::string& text, std::size_t width) {
        return std::string(width - text.size(), ' ') + text;
    };
    for (const KelTest::DeckNumberText& n : KelTest::kDeckNumberTexts) {
        const std::string text = n.text;
        const struct {
            const char* what;
            std::string deck;
            int line;  // of node 2
        } forms[] = {
            {"N", "/PREP7\nN,R5.3,LOC,1,0,0,0.,0.,0.\nN,R5.3,LOC,2,0,0," + text + ",0.,0.\nFINISH\n", 3},
            {"NBLOCK",
             "/PREP7\nNBLOCK,6,SOLID,2,2\n(3i9,6e21.13e3)\n" + column("1", 9) + column("0", 9) + column("0", 9) +
                 column("0.", 21) + column("0.", 21) + column("0.", 21) + "\n" + column("2", 9) + column("0", 9) +
                 column("0", 9) + column(text, 21) + column("0.", 21) + column("0.", 21) + "\nN,R5.3,LOC,-1\nFINISH\n",
             5},
        };
        for (const auto& form : forms) {
            SCOPED_TRACE(text + " in " + form.what);
            KelTest::WriteFile(path, form.deck);
            KelTest::LogCapture log;
            KTools::FemModel model;
            try {
                ReadAnsysModel(model, KTools::String(path.c_str()), kAnsysReadOrdinary, 0, false);
                ASSERT_EQ(n.lettered.outcome, KelTest::DeckNumberOutcome::kValue) << "read";
                ASSERT_NE(model.FindNode(2), nullptr);
                EXPECT_EQ(model.FindNode(2)->position.x, n.lettered.value);
            } catch (const AnsysFileStack::FormatError& e) {
                EXPECT_NE(n.lettered.outcome, KelTest::DeckNumberOutcome::kValue) << e.reason.CStr();
                EXPECT_EQ(std::string(e.fileName.CStr()), path);
                EXPECT_EQ(e.lineNumber, form.line);
                EXPECT_EQ(std::string(e.reason.CStr()), "node 2: " + KelTest::DeckNumberRefusal(text, n.lettered.outcome));
            }
        }
    }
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
