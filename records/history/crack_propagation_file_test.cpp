#include "records/history/crack_propagation_file.hpp"

#include <gtest/gtest.h>

#include <locale>
#include <memory>
#include <numbers>
#include <string>

#include "records/history/crack_growth.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::Vec3D;

std::string WriteAndRead(const CrackGrowth& history)
{
    const std::string path = KelTest::TempDir("crack_propagation") + "/fronts.frt";
    EXPECT_TRUE(WriteCrackPropagationFile(history, path.c_str()));
    return KelTest::ReadFile(path);
}

// One front of two points growing by 0.01 along X, (0, 0.05, 0) -> (0, 0.06, 0) and
// (0.05, 0, 0) -> (0.06, 0, 0), fitted onto the same points; in the last of two steps.
std::unique_ptr<CrackGrowth> TwoPointHistory()
{
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(1, 0);
    history->EnsureFront(0, 2);  // the first step is not written
    CrackFront& front = history->steps[1].fronts[0];
    FrontPoint a;
    a.Coord = Vec3D(0.0, 0.05, 0.0);
    a.Axes[0] = Vec3D(0.0, 1.0, 0.0);
    a.Axes[1] = Vec3D(-1.0, 0.0, 0.0);
    a.Ext = 0.01;
    FrontPoint b;
    b.Coord = Vec3D(0.05, 0.0, 0.0);
    b.Ext = 0.01;
    b.KAng = std::numbers::pi / 2.0;
    b.Axes[1] = Vec3D(1.0, 0.0, 0.0);  // Y along X, so the kink keeps the point on the X axis
    front.points.Append(a);
    front.points.Append(b);
    front.FitFrt.Append(Vec3D(0.0, 0.06, 0.0));
    front.FitFrt.Append(Vec3D(0.06, 0.0, 0.0));
    front.FitExt.Append(0.01);
    front.FitExt.Append(0.0125);
    front.FitExt.Append(0.5);  // the values are the list's, however many
    return history;
}

TEST(CrackPropagationFile, WritesBothBlocksForTheLastStep)
{
    const std::string text = WriteAndRead(*TwoPointHistory());
    const std::string expected =
        "CRACK_PROPAGATION\n"
        "{\n"
        "VERSION: 1\n"
        "NUM_CRACK_FRONTS: 1\n"
        "OLD_FRT_PTS: 0 2\n"
        "                         0                   0.05                      0\n"
        "                      0.05                      0                      0\n"
        "NEW_FRT_PTS: 0 2\n"
        "                         0                   0.06                      0\n"
        "                      0.06                      0                      0\n"
        "FIT_FRT_PTS: 0 2\n"
        "                         0                   0.06                      0\n"
        "                      0.06                      0                      0\n"
        "}\n"
        "CRACK_FRONT_KINK_ANGLE_EXTENSION\n"
        "{\n"
        "VERSION: 1\n"
        "NUM_CRACK_FRONTS: 1\n"
        "KINK_ANGLES: 0 2\n"
        "                     0\n"
        "                    90\n"
        "EXTENSION: 0 2\n"
        "                  0.01\n"
        "                0.0125\n"
        "                   0.5\n"
        "}\n";
    EXPECT_EQ(text, expected);
}

TEST(CrackPropagationFile, EmptyHistoryAndFrontsWithoutFittedPoints)
{
    const std::string empty = WriteAndRead(CrackGrowth());
    EXPECT_EQ(empty,
              "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 0\n}\n"
              "CRACK_FRONT_KINK_ANGLE_EXTENSION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 0\n}\n");

    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(0, 1);
    history->steps[0].fronts[1].points.AppendDefault();
    const std::string text = WriteAndRead(*history);
    EXPECT_NE(text.find("OLD_FRT_PTS: 0 0\nNEW_FRT_PTS: 0 0\nFIT_FRT_PTS: 0 0\nOLD_FRT_PTS: 1 1\n"), std::string::npos);
    EXPECT_NE(text.find("FIT_FRT_PTS: 1 0\n}\n"), std::string::npos);
    EXPECT_NE(text.find("KINK_ANGLES: 1 1\n                     0\nEXTENSION: 1 1\n}\n"), std::string::npos);
}

TEST(CrackPropagationFile, NumbersIgnoreTheGlobalLocale)
{
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    const std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Comma));
    const std::string text = WriteAndRead(*TwoPointHistory());
    std::locale::global(saved);
    EXPECT_NE(text.find("\n                0.0125\n"), std::string::npos);
    EXPECT_EQ(text.find(','), std::string::npos);
}

TEST(CrackPropagationFile, UnwritableFileIsReportedNotRaised)
{
    const std::string dir = KelTest::TempDir("crack_propagation_missing");
    EXPECT_FALSE(WriteCrackPropagationFile(CrackGrowth(), (dir + "/no/such/dir/f.frt").c_str()));
}

}  // namespace
