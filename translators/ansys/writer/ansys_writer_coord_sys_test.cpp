#include "translators/ansys/writer/ansys_model_writer.hpp"

#include <gtest/gtest.h>

#include <locale>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/coord_sys.hpp"
#include "testsupport/near.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A LOCAL line: its head (as "LOCAL, 12, 1, "), a blank, the first number right-justified in
// 15 columns, then the rest.
std::string LocalLine(const std::string& head, const std::string& first, const std::string& rest)
{
    return head + " " + std::string(15 - first.size(), ' ') + first + rest;
}

// The axes of the system the model makes from ANSYS angles: local x, y and z = x cross y.
void AxesOf(const Vec3D& angles, Vec3D& r0, Vec3D& r1, Vec3D& r2)
{
    const FemModel::CoordSys system(1, "frame", angles);
    r0 = system.firstVector;
    r1 = system.secondVector;
    r2 = r0.Cross(r1);
}

bool SameAxes(const Vec3D& angles, const Vec3D& r0, const Vec3D& r1, const Vec3D& r2)
{
    Vec3D a0, a1, a2;
    AxesOf(angles, a0, a1, a2);
    return (a0 - r0).Length() < 1e-9 && (a1 - r1).Length() < 1e-9 && (a2 - r2).Length() < 1e-9;
}

// ----- AnglesFromAxes -----

TEST(AnsysMeshCoordSysOut, AnglesFromAxesReproduceTheFrameInLocalOrder)
{
    // The model's own angle convention is the LOCAL command's: THXY about z, THYZ about the
    // turned x axis, THZX about the turned y axis. Each frame is made from known angles.
    struct Case {
        Vec3D angles;
        bool unique;  // false: THYZ = +-90, where only THXY + THZX is fixed
    };
    const Case kCases[] = {
        {{0, 0, 0}, true},     {{30, 0, 0}, true},    {{0, 30, 0}, true},     {{0, 0, 30}, true},
        {{30, 45, 60}, true},  {{-120, 20, 170}, true}, {{45, -60, -30}, true}, {{150, 10, -100}, true},
        {{10, 90, 0}, false},  {{10, 90, 25}, false}, {{-40, -90, 15}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.angles.x << ", " << c.angles.y << ", " << c.angles.z);
        Vec3D r0, r1, r2;
        AxesOf(c.angles, r0, r1, r2);
        const Vec3D found = AnglesFromAxes(r0, r1, r2);
        EXPECT_TRUE(SameAxes(found, r0, r1, r2)) << found.x << ", " << found.y << ", " << found.z;
        if (c.unique) {
            EXPECT_TRUE(KelTest::Near(found.x, c.angles.x, 0.0, 1e-7));
            EXPECT_TRUE(KelTest::Near(found.y, c.angles.y, 0.0, 1e-7));
            EXPECT_TRUE(KelTest::Near(found.z, c.angles.z, 0.0, 1e-7));
        }
    }
}

TEST(AnsysMeshCoordSysOut, AnglesFromAxesEdgeCases)
{
    const Vec3D identity = AnglesFromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(identity.x, 0.0);
    EXPECT_EQ(identity.y, 0.0);
    EXPECT_EQ(identity.z, 0.0);

    // No rotation has these axes: (0, 0, 0).
    const Vec3D sheared = AnglesFromAxes({1, 0, 0}, {0.6, 0.8, 0}, {0, 0, 1});
    EXPECT_EQ(sheared.x, 0.0);
    EXPECT_EQ(sheared.y, 0.0);
    EXPECT_EQ(sheared.z, 0.0);

    // A quarter turn about x whose y axis came out a rounding step longer than 1.
    const Vec3D quarter = AnglesFromAxes({1, 0, 0}, {0, 0, 1.0 + 4e-16}, {0, -1, 0});
    EXPECT_TRUE(KelTest::Near(quarter.x, 0.0, 0.0, 1e-7));
    EXPECT_TRUE(KelTest::Near(quarter.y, 90.0, 0.0, 1e-7));
    EXPECT_TRUE(KelTest::Near(quarter.z, 0.0, 0.0, 1e-7));
}

// ----- WriteLocalCoordSystems -----

TEST(AnsysMeshCoordSysOut, LocalLinesOfTheModelsSystems)
{
    FemModel model;
    model.AddCoordSysFromAngles(5, {10, 20, 30.123456789});
    model.AddCoordSys(3, "ORIENT_A");
    model.AddCoordSys(4, "ORIENT_B");
    FemModel::CoordSys* cylinder = model.AddCoordSysFromAngles(12, {0, 0, 0});
    cylinder->origin = {1.5, 2.5, 1.0 / 3.0};
    cylinder->type |= FemModel::CoordSys::kCylindrical;
    FemModel::CoordSys* sphere = model.AddCoordSysFromAngles(11, {0, 0, 0});
    sphere->type |= FemModel::CoordSys::kSpherical | FemModel::CoordSys::kCylindrical;
    model.AddCoordSysFromAngles(13, {45, 0, 0})->type |= 16;  // nodal rotation system: not written
    ASSERT_EQ(model.highestIds.coordSys, 13);

    std::ostringstream out;
    AnsysModelWriter writer(out, &model, nullptr, 0);
    writer.WriteLocalCoordSystems();
    const std::vector<std::string> lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 5u);
    const std::set<std::string> written(lines.begin(), lines.end());
    EXPECT_EQ(written.count(LocalLine("LOCAL, 5, 0, ", "0", ", 0, 0, 10, 20, 30.123457")), 1u);
    EXPECT_EQ(written.count(LocalLine("LOCAL, 12, 1, ", "1.5", ", 2.5, 0.33333333, 0, 0, 0")), 1u);
    EXPECT_EQ(written.count(LocalLine("LOCAL, 11, 2, ", "0", ", 0, 0, 0, 0, 0")), 1u);
    // Systems up to id 10 without a number in their name go above every id (13 + 11), each
    // with a number of its own.
    EXPECT_EQ(written.count(LocalLine("LOCAL, 24, 0, ", "0", ", 0, 0, 0, 0, 0")), 1u);
    EXPECT_EQ(written.count(LocalLine("LOCAL, 25, 0, ", "0", ", 0, 0, 0, 0, 0")), 1u);
    EXPECT_EQ(out.precision(), 8);
    EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

TEST(AnsysMeshCoordSysOut, CrackTipFramesAreNumberedAboveTheSystems)
{
    struct Case {
        const char* what;
        bool withLocal;
        int firstNumber;
    };
    // Without local systems and H = 0 the frames are 100 and 101; a system numbered 25 moves
    // them to 125 and 126.
    const Case kCases[] = {{"no local systems", false, 100}, {"a system numbered 25", true, 125}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        if (c.withLocal) {
            model.AddCoordSys(14);
            model.AddCoordSys(2, "ORIENT");  // numbered 14 + 11 = 25
        }
        std::ostringstream out;
        AnsysModelWriter writer(out, &model, nullptr, 1);
        writer.crackTipFrames.Insert(0, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
        const double c30 = std::sqrt(3.0) / 2.0;
        writer.crackTipFrames.Insert(1, {{c30, 0.5, 0}, {-0.5, c30, 0}, {0, 0, 1}});  // 30 degrees about z
        writer.crackTipCoordSysNumbers.Insert(1, 7);  // replaced
        writer.WriteLocalCoordSystems();

        const int* first = writer.crackTipCoordSysNumbers.Lookup(0);
        const int* second = writer.crackTipCoordSysNumbers.Lookup(1);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(std::set<int>({*first, *second}), std::set<int>({c.firstNumber, c.firstNumber + 1}));
        const std::vector<std::string> lines = Lines(out.str());
        const std::set<std::string> written(lines.begin(), lines.end());
        EXPECT_EQ(written.count(LocalLine("LOCAL, " + std::to_string(*first) + ", 0, ", "0", ", 0, 0, 0, 0, 0")), 1u);
        EXPECT_EQ(written.count(LocalLine("LOCAL, " + std::to_string(*second) + ", 0, ", "0", ", 0, 0, 30, 0, 0")), 1u);
    }
}

// A stream with a decimal comma, made without needing an installed locale.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(AnsysMeshCoordSysOut, LocalLinesAreWrittenInTheCLocale)
{
    FemModel model;
    model.AddCoordSysFromAngles(12, {12.5, 0, 0})->origin = {0.25, 0, 0};
    std::ostringstream out;
    const std::locale comma(std::locale::classic(), new CommaPoint);
    out.imbue(comma);
    AnsysModelWriter writer(out, &model, nullptr, 0);
    writer.WriteLocalCoordSystems();
    EXPECT_EQ(out.str(), LocalLine("LOCAL, 12, 0, ", "0.25", ", 0, 0, 12.5, 0, 0") + "\n");
    // The caller's stream keeps its own locale.
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(out.getloc()).decimal_point(), ',');
}

}  // namespace
