#pragma once
// Crack databases for the viewer's tests: the core's grown-penny database (testdata) with its
// growth history replaced by one the test builds, written by the history's own section writer,
// so that every other section stays as the core wrote it. Header-only.
#include <gtest/gtest.h>

#include <cstdio>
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

/// The text of the cracked mesh the grown-penny database was saved with (its STATICMETA's
/// MESH_FILE, job_STEP_001.inp): written beside a copy of the database, it is found there.
inline std::string PennyMeshText() { return ReadFile(TestData("fdb/grown_penny/job_STEP_001.inp")); }

/// The penny database with every control point of its stored flaw surface (FLAWSURF) moved `dx`
/// along x: with a large `dx` a stored surface out of the body, as a surface crack's reaches
/// past its mouth (into a bore, say).
inline std::string PennyWithSurfaceMoved(double dx)
{
    std::istringstream in(PennyDatabaseText());
    std::ostringstream out;
    std::string line;
    // Each "SURF:" line of FLAWSURF is followed by the patch's corner ids and its ten points.
    int idsLine = 0, pointLines = 0;
    bool inSurface = false;
    while (std::getline(in, line)) {
        if (line == "FLAWSURF") inSurface = true;
        if (inSurface && line.rfind("DO_TEMPLATE:", 0) == 0) inSurface = false;  // after the patches
        if (inSurface && line.rfind("SURF:", 0) == 0) {
            idsLine = 1;
        } else if (idsLine == 1) {
            idsLine = 0;
            pointLines = 10;
        } else if (pointLines > 0) {
            --pointLines;
            std::istringstream words(line);
            double x = 0.0, y = 0.0, z = 0.0;
            if (words >> x >> y >> z) {
                char text[120];
                std::snprintf(text, sizeof text, "    %.15g %.15g %.15g", x + dx, y, z);
                line = text;
            }
        }
        out << line << '\n';
    }
    return out.str();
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
