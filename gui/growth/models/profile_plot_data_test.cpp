// The profile plots and their file by hand: two fronts of 20 growth points whose extension is
// 0.1 (1 + x) along the front, so the order-1 fit is that line exactly, its correlation 1 and
// its 20 samples run from -0.05 in steps of 1.1 / 20 to 0.995; the file's layout is checked line
// by line against the written values.
#include "gui/growth/models/profile_plot_data.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "fracture/front_fit/flaw_front.hpp"
#include "records/history/fit_front_params.hpp"

namespace {

constexpr int kPoints = 20;

double Line(double x) { return 0.1 * (1.0 + x); }

// A fitting record whose fronts hold the positions and values the plots read.
FlawFront Record(int fronts)
{
    FlawFront fitter;
    for (int f = 0; f < fronts; ++f) {
        KTools::List<double> x, ext, kink;
        for (int i = 0; i < kPoints; ++i) {
            const double at = double(i) / (kPoints - 1);
            x.Append(at);
            ext.Append(Line(at));
            kink.Append(0.2 - 0.1 * at);
        }
        fitter.normPositions.Append(x);
        fitter.extensions.Append(ext);
        fitter.kinkAngles.Append(kink);
    }
    return fitter;
}

std::vector<std::string> Lines(const KTools::String& text)
{
    std::vector<std::string> out;
    std::istringstream in(text.CStr());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(ProfilePlots, OrderOneFitOfAStraightProfileIsThatLine)
{
    FlawFront fitter = Record(2);
    const int order = DisplayFitOrder(FitFrontParams::KINK_EXTEN_POLY, 1);
    ASSERT_EQ(order, 1);
    const KTools::List<ProfilePlotData> plots = ProfilePlots(fitter, 2, false, order, 0, 0);
    ASSERT_EQ(plots.Count(), 2);
    EXPECT_EQ(plots[0].title, KTools::String("Crack front: 1; Order: 1; Cor coeff: 1.000000"));
    EXPECT_EQ(plots[1].title, KTools::String("Crack front: 2; Order: 1; Cor coeff: 1.000000"));
    for (const ProfilePlotData& plot : plots) {
        ASSERT_EQ(plot.raw.Count(), kPoints);
        for (int i = 0; i < kPoints; ++i) {
            EXPECT_EQ(plot.raw[i].first, double(i) / (kPoints - 1));
            EXPECT_EQ(plot.raw[i].second, Line(plot.raw[i].first));
        }
        ASSERT_EQ(plot.fit.Count(), 20);
        EXPECT_NEAR(plot.fit[0].first, -0.05, 1e-12);
        EXPECT_NEAR(plot.fit[19].first, 0.995, 1e-12);
        for (const auto& p : plot.fit) EXPECT_NEAR(p.second, Line(p.first), 1e-12);
    }
    // Kink angles: the same positions, the kink profile and its line.
    const KTools::List<ProfilePlotData> kinks = ProfilePlots(fitter, 1, true, order, 0, 0);
    ASSERT_EQ(kinks.Count(), 1);
    for (const auto& p : kinks[0].fit) EXPECT_NEAR(p.second, 0.2 - 0.1 * p.first, 1e-12);
}

TEST(ProfilePlots, OtherFitTypesShowTheRawDataAlone)
{
    FlawFront fitter = Record(1);
    for (int type : {int(FitFrontParams::CUBIC_SPLINE), int(FitFrontParams::MOVING_POLY),
                     int(FitFrontParams::FIXED_ORDER_POLY)}) {
        const KTools::List<ProfilePlotData> plots = ProfilePlots(fitter, 1, false, DisplayFitOrder(type, 3), 0, 0);
        ASSERT_EQ(plots.Count(), 1);
        EXPECT_EQ(plots[0].title, KTools::String("Crack front: 1"));
        EXPECT_EQ(plots[0].raw.Count(), kPoints);
        EXPECT_EQ(plots[0].fit.Count(), 0);
    }
}

TEST(ProfilePlots, FileLayoutByHand)
{
    ProfilePlotData first;
    first.raw.Append(KTools::UPair<double>{0.5, 0.15});
    first.raw.Append(KTools::UPair<double>{1.0, 1.0 / 3.0});
    first.fit.Append(KTools::UPair<double>{-0.05, 1e-20});
    ProfilePlotData empty;  // a front without growth points
    const std::vector<std::string> lines = Lines(ProfileFileText({first, empty}, false));
    const std::vector<std::string> expected = {
        "EXTENSION", "{", "VERSION: 1", "NUM_CRACK_FRONTS: 2",
        "CRACK_FRONT: 0 2", "RAW_DATA", "{",
        std::string(19, ' ') + "0.5 0.15",
        std::string(21, ' ') + "1 0.333333333333333",
        "}", "FIT_DATA", "{",
        std::string(17, ' ') + "-0.05 1e-20",
        "}",
        "CRACK_FRONT: 1 0", "RAW_DATA", "{", "}", "FIT_DATA", "{", "}",
        "}",
    };
    EXPECT_EQ(lines, expected);
    const KTools::String kink = ProfileFileText({}, true);
    EXPECT_EQ(kink, KTools::String("KINK_ANGLE\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 0\n}\n"));
}

}  // namespace
