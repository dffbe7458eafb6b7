// The fretting model parameter files: exact round trips, the keyword and version rules, the
// block's end, the format error of a key without its value, and the numbers behind the life
// plot and the Smith-Watson-Topper update, against hand values.
#include "gui/fretting/models/fret_param_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/mutate.hpp"

namespace {

using FretGui::FretParamModel;
using FretGui::FretParamValues;
using FretGui::ParamFileRead;

// Every slot reported by a read, in order.
struct Recorder {
    std::vector<std::pair<int, double>> seen;
    // The callback captures this, so the Recorder must stay in place while the read runs.
    std::function<void(int, double)> Set()
    {
        return [this](int slot, double value) { seen.emplace_back(slot, value); };
    }
};

ParamFileRead Read(const std::string& text, FretParamModel model, Recorder& recorder)
{
    std::istringstream in(text);
    return FretGui::ReadParamFile(in, model, recorder.Set());
}

// Holds exactly the five constants of the kSwt keys. A model with fewer keys writes only the first
// ones, and one with more writes 0 for the rest.
FretParamValues SwtValues()
{
    FretParamValues v;
    v.terms = 1;
    v.a = 376.6 * 376.6 / 126100.0;  // more than six digits: must still come back exactly
    v.b = 0.000356;
    v.c = 12201.84;
    v.d = -0.766822;
    v.constants = {126100, 376.6, 32.4, 0.000178, -0.767};
    return v;
}

TEST(FretParamFiles, SwtBlockIsWrittenLineByLine)
{
    FretParamValues v = SwtValues();
    // "%g" turns to exponent form below 1e-4, so 1.78e-05 is written that way while 0.000178 stays
    // in plain digits. The value of c, 12201.84, needs seven digits, one more than ShortestDouble
    // tries first.
    v.a = 1.78e-05;
    std::ostringstream out;
    FretGui::WriteParamFile(out, FretParamModel::kSwt, v);
    EXPECT_EQ(out.str(),
              "FRETTING_SWT_PARAMS\n{\nVERSION: 1\nSetTerms: 1\na: 1.78e-05\nb: 0.000356\nc: 12201.84\n"
              "d: -0.766822\nelastic_modulus: 126100\nsigma_f_prime: 376.6\nepsilon_f_prime: 32.4\n"
              "b_prime: 0.000178\nc_prime: -0.767\n}\n");
}

TEST(FretParamFiles, EveryModelReadsBackBitForBit)
{
    const FretParamModel models[] = {FretParamModel::kCriticalShear, FretParamModel::kEquivalentStress,
                                     FretParamModel::kSwt, FretParamModel::kModifiedSwt, FretParamModel::kRuizChen};
    for (FretParamModel model : models) {
        FretParamValues v = SwtValues();
        v.constants.Clear();
        // Square roots scaled by 1e-3 give long fractions, so a writer that stopped at six digits
        // would fail the exact comparisons below. The count follows the model's keys, none for
        // kRuizChen.
        for (int i = 0; i < FretGui::ParamFormat(model).keys.Count(); ++i) v.constants.Append(std::sqrt(2.0 + i) * 1e-3);
        std::ostringstream out;
        FretGui::WriteParamFile(out, model, v);
        Recorder r;
        ASSERT_EQ(Read(out.str(), model, r).status, ParamFileRead::kRead) << out.str();
        // Five lines come before the constants: "SetTerms:" and a to d.
        ASSERT_EQ(r.seen.size(), static_cast<std::size_t>(5 + v.constants.Count()));
        // The terms choice is an int in the values but is reported as a double like everything
        // else, in slot -1.
        EXPECT_EQ(r.seen[0], std::make_pair(-1, 1.0));
        const double abcd[4] = {v.a, v.b, v.c, v.d};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(r.seen[static_cast<std::size_t>(1 + i)], std::make_pair(i, abcd[i]));
        for (int i = 0; i < v.constants.Count(); ++i)
            EXPECT_EQ(r.seen[static_cast<std::size_t>(5 + i)], std::make_pair(4 + i, v.constants[i]));
    }
}

TEST(FretParamFiles, KeywordAndVersionRules)
{
    struct Case {
        const char* text;
        FretParamModel model;
        ParamFileRead::Status status;
        int values;
    };
    // A foreign keyword is taken for the opening line, so the "{" after it fails the version test.
    // A block may start at "{" without any keyword, but with "VERSION:" as its first line that
    // line is consumed as the opening one, and "a:" is found in its place. Version 0 is not
    // positive and is ignored, while 7 is accepted, as are blank lines and "\r\n" line ends.
    const Case cases[] = {
        {"FRETTING_SWT_PARAMS\n{\nVERSION: 1\na: 2\n}\n", FretParamModel::kModifiedSwt, ParamFileRead::kIgnored, 0},
        {"FRETTING_MSWT_PARAMS\n{\nVERSION: 1\na: 2\n}\n", FretParamModel::kSwt, ParamFileRead::kIgnored, 0},
        {"{\nVERSION: 1\na: 2\nb: 3\n}\n", FretParamModel::kSwt, ParamFileRead::kRead, 2},
        {"VERSION: 1\na: 2\n}\n", FretParamModel::kSwt, ParamFileRead::kIgnored, 0},
        {"FRETTING_SEQ_PARAMS\n{\nVERSION: 0\na: 2\n}\n", FretParamModel::kEquivalentStress, ParamFileRead::kIgnored, 0},
        {"FRETTING_SEQ_PARAMS\n\n{\n\nVERSION: 7\r\nalpha: 2\r\n}\r\n", FretParamModel::kEquivalentStress,
         ParamFileRead::kRead, 1},
        {"", FretParamModel::kRuizChen, ParamFileRead::kIgnored, 0},
    };
    for (const Case& c : cases) {
        Recorder r;
        const ParamFileRead read = Read(c.text, c.model, r);
        EXPECT_EQ(read.status, c.status) << c.text;
        EXPECT_EQ(read.values, c.values) << c.text;
    }
}

TEST(FretParamFiles, BlockEndsAtTheFirstForeignLine)
{
    Recorder r;
    const ParamFileRead read =
        Read("FRETTING_TCRIT_PARAMS\n{\nVERSION: 1\nm_exponent: 3\nd: 1.5x\nd: 2\nalpha: 9\na: 4\n}\n",
             FretParamModel::kCriticalShear, r);
    EXPECT_EQ(read.status, ParamFileRead::kRead);
    // "m_exponent:" is key 1 of this model, so its slot is 4 + 1 = 5. "1.5x" reads as 1.5 because
    // the characters after the number are ignored, and both "d:" lines are reported. The "a: 4"
    // after "alpha:" is a valid key but is never reached.
    const std::vector<std::pair<int, double>> expected{{5, 3.0}, {3, 1.5}, {3, 2.0}};
    EXPECT_EQ(r.seen, expected);  // "alpha:" is not a key of this model: reading ends there
}

TEST(FretParamFiles, AKeyWithoutItsValueIsAFormatErrorThatChangesNothing)
{
    Recorder r;
    const ParamFileRead read = Read("FRETTING_SWT_PARAMS\n{\nVERSION: 1\na: 2\nb:\nc: 3\n}\n", FretParamModel::kSwt, r);
    EXPECT_EQ(read.status, ParamFileRead::kFormatError);
    EXPECT_EQ(read.errorLine, 5);
    // "a: 2" was read correctly before the error, yet it must not be reported either.
    EXPECT_TRUE(r.seen.empty());
}

TEST(FretParamFiles, CutAndMutatedFilesEndCleanly)
{
    std::ostringstream out;
    // The five constants fill the first five of this model's nine keys, and the last four are
    // written as 0.
    FretGui::WriteParamFile(out, FretParamModel::kModifiedSwt, SwtValues());
    std::vector<KelTest::Mutation> inputs = KelTest::Cuts(out.str());
    const std::vector<KelTest::Mutation> mutated = KelTest::Mutations(out.str(), 200);
    inputs.insert(inputs.end(), mutated.begin(), mutated.end());
    int formatErrors = 0;
    for (const KelTest::Mutation& m : inputs) {
        Recorder r;
        const ParamFileRead read = Read(m.text, FretParamModel::kModifiedSwt, r);
        if (read.status == ParamFileRead::kFormatError) {
            ++formatErrors;
            // Holds wherever the damage lies, since values are passed on only after the whole
            // block has been read.
            EXPECT_TRUE(r.seen.empty()) << m.what;
        }
        // Slots run from -1 for the terms to 4 + 8 = 12 for the last of the nine constants,
        // however the text was changed.
        for (const auto& [slot, value] : r.seen) EXPECT_TRUE(slot >= -1 && slot < 13) << m.what;
    }
    // A cut right after "a:" leaves a key without its value.
    const std::string text = out.str();
    Recorder r;
    // The first "a:" in the text is the coefficient line, and the + 2 keeps the key with its colon
    // but drops the value.
    EXPECT_EQ(Read(text.substr(0, text.find("a:") + 2), FretParamModel::kModifiedSwt, r).status,
              ParamFileRead::kFormatError);
    // Shows that some damaged inputs did reach the error branch; otherwise the check inside it
    // could pass without ever running.
    EXPECT_GT(formatErrors, 0);
}

// The battery of bad files, each plain file opened as the page opens the chosen one: every read
// ends within the battery's time and memory, and a format error reports no value. (The
// directory and the pipe never reach the reader: the file question opens only what it can.)
TEST(FretParamFiles, BadFilesEndCleanly)
{
    std::ostringstream out;
    // This model has three keys, so the last two of the five constants are left out of the file.
    FretGui::WriteParamFile(out, FretParamModel::kEquivalentStress, SwtValues());
    for (const KelTest::BadInput& input :
         KelTest::BadInputFiles(KelTest::TempDir("fret_params_battery"), "seq.txt", out.str())) {
        if (!input.regularFile) continue;
        SCOPED_TRACE(input.what);
        std::ifstream in(input.path, std::ios::binary);
        ASSERT_TRUE(in.is_open());
        Recorder r;
        ParamFileRead read;
        const KelTest::ReadCost cost = KelTest::Measure(
            [&] { read = FretGui::ReadParamFile(in, FretParamModel::kEquivalentStress, r.Set()); });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        // Both other outcomes, an ignored file and a format error, must leave the recorder empty.
        if (read.status != ParamFileRead::kRead) {
            EXPECT_TRUE(r.seen.empty());
        }
        // Terms, a to d and three constants make 1 + 4 + 3 = 8.
        EXPECT_LE(r.seen.size(), 8u);  // one line a value: the block holds eight keys
    }
}

TEST(FretParamFiles, ShortestTextReadsBackExactly)
{
    EXPECT_EQ(FretGui::ShortestDouble(126100), "126100");
    EXPECT_EQ(FretGui::ShortestDouble(0.000178), "0.000178");
    EXPECT_EQ(FretGui::ShortestDouble(-0.767), "-0.767");
    EXPECT_EQ(FretGui::ShortestDouble(0.1), "0.1");
    // Sixteen digits: with fifteen or fewer the text reads back as a neighbouring double.
    EXPECT_EQ(FretGui::ShortestDouble(1.0 / 3.0), "0.3333333333333333");
}

TEST(FretParamFiles, SwtUpdateByHand)
{
    double a = 0, b = 0, c = 0, d = 0;
    ASSERT_TRUE(FretGui::SwtTerms(126100, 376.6, 32.4, 0.000178, -0.767, a, b, c, d));
    // 376.6 squared is 141827.56, and divided by 126100 that is about 1.12472. This checks the
    // formula against a figure worked out apart from it, while the next line asks for full
    // precision.
    EXPECT_NEAR(a, 1.12472, 1e-5);
    EXPECT_DOUBLE_EQ(a, 376.6 * 376.6 / 126100.0);
    EXPECT_DOUBLE_EQ(b, 0.000356);
    EXPECT_DOUBLE_EQ(c, 12201.84);
    EXPECT_DOUBLE_EQ(d, -0.766822);

    // 7 is none of the results above, so a value written before the failure would show.
    a = b = c = d = 7;
    EXPECT_FALSE(FretGui::SwtTerms(0, 376.6, 32.4, 0.000178, -0.767, a, b, c, d));
    EXPECT_EQ(a, 7);
    EXPECT_EQ(d, 7);
}

TEST(FretParamFiles, LifePlotPoints)
{
    const auto points = FretGui::LifePlotPoints(2.0, -0.1, 5.0, -0.5);
    // N runs from 2^0 to 2^29. Both coefficients are positive, so only the limit on N ends the
    // plot.
    ASSERT_EQ(points.Count(), 30);
    EXPECT_EQ(points[0].first, 1.0);
    EXPECT_DOUBLE_EQ(points[0].second, 7.0);
    EXPECT_EQ(points[29].first, std::ldexp(1.0, 29));
    // Point 10 has N = 1024, whose power of -0.5 is 1 / 32.
    EXPECT_DOUBLE_EQ(points[10].second, 2.0 * std::pow(1024.0, -0.1) + 5.0 / 32.0);

    // The curve is -1 throughout, so the plot stops at once, but the first point is still kept and
    // the list is never empty.
    const auto single = FretGui::LifePlotPoints(-1.0, 0.0, 0.0, 0.0);
    ASSERT_EQ(single.Count(), 1);
    EXPECT_EQ(single[0].second, -1.0);

    const auto falling = FretGui::LifePlotPoints(1.0, 0.0, -0.25, 1.0);  // 1 - N/4: zero at N = 4
    // The values are 0.75, 0.5 and 0. Zero is not positive, so it ends the plot and is itself the
    // last point.
    ASSERT_EQ(falling.Count(), 3);
    EXPECT_EQ(falling[2].second, 0.0);
}

}  // namespace
