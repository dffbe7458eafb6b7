// NASTRAN reals: the implicit-exponent reader and the 8- and 16-column writers, against values
// worked out by hand and against each other over a million orders of magnitude.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cmath>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/deck_number_texts.hpp"
#include "testsupport/number_texts.hpp"
#include "testsupport/translators/nastran_test_support.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace {

// A decimal point that is a comma, as a GUI toolkit may set it.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Relative agreement to `digits` significant digits: |a - b| <= 0.5 * 10^(1 - digits) * |b|
// (plus one digit of slack for the last rounding of either side).
bool AgreeTo(double a, double b, int digits)
{
    return std::fabs(a - b) <= std::pow(10.0, 1 - digits) * std::fabs(b);
}

void CheckRoundTrips()
{
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> exponent(-30.0, 30.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int checked = 0;
    for (int i = 0; i < 100000; ++i) {
        const double magnitude = std::pow(10.0, exponent(rng));
        const double x = unit(rng) < 0.5 ? -magnitude : magnitude;
        const KTools::String wide = NastranModelWriter::FormatReal16(x);
        ASSERT_EQ(wide.Length(), 16) << x;
        ASSERT_TRUE(AgreeTo(ParseNastranReal(wide), x, 7)) << wide.CStr() << " for " << x;
        const KTools::String narrow = NastranModelWriter::FormatReal8(x);
        // The shortened exponent form keeps the sign and the first four characters: three
        // significant digits for a positive value, two for a negative one. In 8 columns the
        // %g form keeps up to six.
        const bool exponentForm = narrow.Find(KTools::String("e")) >= 0;
        const int digits = !exponentForm ? std::min(6, narrow.Length() - (x < 0 ? 2 : 1) - (std::fabs(x) < 1.0 ? 1 : 0) - 1)
                                         : (x < 0 ? 2 : 3);
        // Truncation, not rounding, shortens the mantissa: allow one unit of the last digit.
        ASSERT_LE(std::fabs(ParseNastranReal(narrow) - x), std::pow(10.0, 1 - std::max(digits, 1)) * std::fabs(x))
            << narrow.CStr() << " for " << x;
        ++checked;
    }
    EXPECT_EQ(checked, 100000);
}

}  // namespace

TEST(NastranNumbers, ParseNastranRealByHand)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5-3", 0.0015},
        {"-2.5+2", -250.0},
        {"1.0E-3", 0.001},
        {"7.", 7.0},
        {"", 0.0},
        {"        ", 0.0},
        {"  3.25", 3.25},
        {"1.23e+5", 123000.0},
        {"2.e-05", 2e-5},
        {"-1.2e-1", -0.12},
        {"1.0D-3", 0.001},
        {"abc", 0.0},
        // The whole field counts, however long: a free-field value with all its digits.
        {"1.2345678901234567e-05", 1.2345678901234567e-05},
        {"123456789012345678901234.5", 123456789012345678901234.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNastranReal(c.text), c.value);
    }
}

// The number texts every lenient reader answers alike. The texts the NASTRAN form reads
// otherwise: its leading minus is taken off before the rest is read, so "-+3" is minus "+3",
// and a D exponent is an exponent, as the solvers read it.
TEST(NastranNumbers, NumberTextTable)
{
    for (const KelTest::NumberText& n : KelTest::kNumberTexts) {
        const std::string text = n.text;
        const double expected = text == "-+3" ? -3.0 : text == "2.5D3" ? 2500.0 : n.value;
        EXPECT_TRUE(KelTest::SameNumber(ParseNastranReal(n.text), expected))
            << '"' << n.text << "\" read " << ParseNastranReal(n.text);
    }
}

// The real fields of cards follow the deck rule with NASTRAN's bare-sign exponents: a GRID's x
// in free field reads the table's answer, or the read fails naming the file, the card's line,
// the grid and the field.
TEST(NastranNumbers, CardFieldTable)
{
    for (const KelTest::DeckNumberText& n : KelTest::kDeckNumberTexts) {
        SCOPED_TRACE(n.text);
        const std::string path = NastranTest::Scratch(
            "deck_numbers.bdf", std::string("BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,") + n.text + ",0.,0.\nENDDATA\n");
        KelTest::LogCapture log;
        try {
            const KTools::FemModel model = NastranTest::Read(path);
            ASSERT_EQ(n.nastran.outcome, KelTest::DeckNumberOutcome::kValue) << "read";
            ASSERT_NE(model.FindNode(2), nullptr);
            EXPECT_EQ(model.FindNode(2)->position.x, n.nastran.value);
        } catch (const NastranFileStack::FormatError& e) {
            EXPECT_EQ(std::string(e.Text().CStr()),
                      path + ", line 3: GRID 2: " + KelTest::DeckNumberRefusal(n.text, n.nastran.outcome));
        }
    }
    // Fixed fields hold the same forms.
    const KTools::FemModel fixed = NastranTest::Read(NastranTest::Scratch(
        "deck_numbers_fixed.bdf", "BEGIN BULK\n" + NastranTest::Card("GRID", {"1", "", "-1.0D+01", "1.5-3", "1.5D1"}) +
                                      "ENDDATA\n"));
    ASSERT_NE(fixed.FindNode(1), nullptr);
    EXPECT_EQ(fixed.FindNode(1)->position.x, -10.0);
    EXPECT_EQ(fixed.FindNode(1)->position.y, 0.0015);
    EXPECT_EQ(fixed.FindNode(1)->position.z, 15.0);
}

// Id fields of the mesh and its sets are read whole: a grid, element, property or set id that is
// not an integer fails the read naming the file, the card's line and the field.
TEST(NastranNumbers, IdFieldTable)
{
    const std::vector<std::string> cards = {"BEGIN BULK",         "GRID,1,,0.,0.,0.",     "GRID,2,,1.,0.,0.",
                                            "GRID,3,,0.,1.,0.",   "GRID,4,,0.,0.,1.",     "CTETRA,1,1,1,2,3,4",
                                            "SET1,5,1,2",         "SET1,6,1,THRU,4",      "ENDDATA"};
    auto deck = [&](int line, int field, const std::string& value) {
        std::string out;
        for (int i = 0; i < static_cast<int>(cards.size()); ++i) {
            std::string row = cards[i];
            if (i + 1 == line) {
                std::vector<std::string> fields;
                std::size_t from = 0;
                for (std::size_t comma; (comma = row.find(',', from)) != std::string::npos; from = comma + 1)
                    fields.push_back(row.substr(from, comma - from));
                fields.push_back(row.substr(from));
                fields[field] = value;
                row.clear();
                for (std::size_t f = 0; f < fields.size(); ++f) row += (f > 0 ? "," : "") + fields[f];
            }
            out += row + "\n";
        }
        return out;
    };
    const KTools::FemModel sound = NastranTest::Read(NastranTest::Scratch("id_fields.bdf", deck(0, 0, "")));
    ASSERT_NE(sound.FindElem(1), nullptr);
    struct Place {
        int line, field;
        const char* what;
    };
    const Place places[] = {{3, 1, "grid id"},     {3, 2, "grid system"}, {6, 1, "element id"}, {6, 2, "property id"},
                            {6, 5, "element grid"}, {7, 2, "set member"},  {8, 4, "set range end"}};
    for (const Place& place : places)
        for (const char* bad : {"15abc", "1.5", "99999999999"}) {
            SCOPED_TRACE(std::string(place.what) + " \"" + bad + "\"");
            const std::string path = NastranTest::Scratch("id_fields.bdf", deck(place.line, place.field, bad));
            KelTest::LogCapture log;
            try {
                NastranTest::Read(path);
                ADD_FAILURE() << "read";
            } catch (const NastranFileStack::FormatError& e) {
                EXPECT_EQ(std::string(e.Text().CStr()),
                          path + ", line " + std::to_string(place.line) + ": field \"" + bad +
                              "\" is not an integer (an optional sign and digits within the int range)");
            }
        }
}

TEST(NastranNumbers, FormatRealByHand)
{
    const struct {
        double value;
        const char* field8;
    } narrow[] = {
        {0.0, "0.0"}, {100.0, "100."}, {1.5, "1.5"}, {1.0 / 3.0, "0.333333"}, {-0.1234567, "-1.2e-1"},
        {123456.0, "1.23e+5"}, {1.234567e-5, "1.23e-5"}, {-2.5e12, "-2.5e+12"}, {12345.678, "1.23e+4"},
        {2e-5, "2.e-05"},
    };
    for (const auto& c : narrow) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(std::string(NastranModelWriter::FormatReal8(c.value).CStr()), c.field8);
    }
    EXPECT_EQ(ParseNastranReal(NastranModelWriter::FormatReal8(123456.0)), 1.23e5);

    KelTest::LogCapture log;
    EXPECT_EQ(std::string(NastranModelWriter::FormatReal8(1.0e100).CStr()), "1.00e+100");
    EXPECT_EQ(log.Warnings("1.00e+100 exceeds field width of 8"), 1);

    EXPECT_EQ(std::string(NastranModelWriter::FormatReal16(5.0).CStr()), std::string(13, ' ') + "5.0");
    EXPECT_EQ(std::string(NastranModelWriter::FormatReal16(1.0e20).CStr()), std::string(11, ' ') + "1e+20");
    EXPECT_EQ(std::string(NastranModelWriter::FormatReal16(-1234567.0).CStr()), "      -1234567.0");
}

// No NASTRAN reads NaN or infinity: the writer refuses them, naming the card.
TEST(NastranNumbers, NonFiniteValuesAreRefused)
{
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        for (int width : {8, 16}) {
            SCOPED_TRACE(width);
            try {
                if (width == 8)
                    NastranModelWriter::FormatReal8(bad, "MAT1 3");
                else
                    NastranModelWriter::FormatReal16(bad, "MAT1 3");
                FAIL() << "non-finite value written";
            } catch (const NastranModelWriter::NonFiniteValueError& e) {
                EXPECT_EQ(std::string(e.Card().CStr()), "MAT1 3");
            }
        }
    }
}

TEST(NastranNumbers, RandomRoundTrips) { CheckRoundTrips(); }

// A comma as decimal point, in the C++ global locale and, when the system has one, the C
// library's numeric locale: the texts keep their points and read back alike.
TEST(NastranNumbers, RoundTripsUnderACommaDecimalLocale)
{
    const std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    const std::string oldC = std::setlocale(LC_NUMERIC, nullptr);
    const bool cComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                        std::setlocale(LC_NUMERIC, "de_DE.utf8") != nullptr;
    EXPECT_EQ(std::string(NastranModelWriter::FormatReal8(1.5).CStr()), "1.5");
    EXPECT_EQ(ParseNastranReal("1.5-3"), 0.0015);
    CheckRoundTrips();
    std::setlocale(LC_NUMERIC, oldC.c_str());
    std::locale::global(old);
    // Without a comma-decimal C locale on the machine only the C++ locale was changed.
    if (!cComma) std::printf("note: no de_DE C locale installed; the C++ global locale was checked\n");
}
