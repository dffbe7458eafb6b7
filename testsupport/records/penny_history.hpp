#pragma once
// Crack databases for the viewer's tests: the core's grown-penny database (testdata) with its
// growth history replaced by one the test builds, written by the history's own section writer,
// so that every other section stays as the core wrote it. Header-only.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "records/history/crack_growth.hpp"
#include "testsupport/mutate.hpp"

namespace KelTest {

/// The text of the core's grown-penny database.
inline std::string PennyDatabaseText()
{
    return ReadFile(TestData("fdb/grown_penny/job_STEP_001.inp.fdb"));
}

/// A step of one straight front of `count` points (x0 + k dx, y, 0), k = 0 .. count - 1; with
/// `flights` >= 0 the step also carries that total pass count.
inline CrackStep StraightFrontStep(int count, double x0, double dx, double y, long flights = -1)
{
    CrackStep step;
    if (flights >= 0) {
        step.mask |= CrackStep::kTotalPasses;
        step.TotalPasses = flights;
    }
    CrackFront front;
    for (int k = 0; k < count; ++k) {
        FrontPoint p;
        p.mask = FrontPoint::kCoord;
        p.Coord = KTools::Vec3D(x0 + k * dx, y, 0.0);
        front.points.Append(p);
    }
    step.fronts.Append(front);
    return step;
}

/// The penny database's text with its CRACK_GROWTH_DATA section replaced by `growth`.
inline std::string PennyWithHistory(const CrackGrowth& growth)
{
    std::ostringstream section;
    growth.Write(section);
    const std::string text = PennyDatabaseText();
    const std::size_t from = text.find("\nCRACK_GROWTH_DATA\n");
    const std::size_t to = text.find("\nSAVED_VIEWS\n");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    if (from == std::string::npos || to == std::string::npos) return text;
    return text.substr(0, from + 1) + section.str() + text.substr(to + 1);
}

}  // namespace KelTest
