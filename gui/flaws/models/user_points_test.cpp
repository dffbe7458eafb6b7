#include "gui/flaws/models/user_points.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

using KTools::List;
using KTools::Vec3D;

namespace {

template <class T>
std::vector<T> V(const List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

UserPoints::PointFile Read(const std::string& text)
{
    std::istringstream in(text);
    return UserPoints::ReadPointFile(in, "points.txt");
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The value a "%g" text of `v` stands for, read by the C library.
double GText(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return std::strtod(text, nullptr);
}

UserPoints::CheckResult CheckOf(List<Vec3D>& points, List<int>& flags, double& radius, bool missing = false)
{
    return UserPoints::Check(points, flags, missing, radius);
}

}  // namespace

TEST(UserPoints, SavedLoopReadsBackWithinSixDigits)
{
    std::mt19937 random(20261229);
    std::uniform_real_distribution<double> radius(0.5, 2000.0);
    std::uniform_real_distribution<double> height(-1e-3, 1e-3);
    List<Vec3D> points;
    List<int> flags;
    for (int i = 0; i < 40; ++i) {
        const double angle = 2.0 * M_PI * i / 40.0;
        const double r = radius(random);
        points.Append(Vec3D(r * std::cos(angle), r * std::sin(angle), height(random)));
        flags.Append(static_cast<int>(random() % 2));
    }
    std::ostringstream out;
    UserPoints::WritePointFile(out, points, flags);
    const UserPoints::PointFile back = Read(out.str());
    ASSERT_TRUE(back.ok);
    EXPECT_FALSE(back.flags_missing);
    ASSERT_EQ(back.points.Count(), 40);
    for (int i = 0; i < 40; ++i) {
        const double given[3] = {points[i].x, points[i].y, points[i].z};
        const double read[3] = {back.points[i].x, back.points[i].y, back.points[i].z};
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(read[c], GText(given[c])) << i << " " << c;
            EXPECT_LE(std::fabs(read[c] - given[c]), 5e-6 * std::fabs(given[c])) << i << " " << c;
        }
        EXPECT_EQ(back.flags[i], flags[i]);
    }
}

TEST(UserPoints, WrittenLineFormat)
{
    std::ostringstream out;
    UserPoints::WritePointFile(out, {Vec3D(1.5, -2.0, 1234567.0)}, {1});
    EXPECT_EQ(out.str(), "1.5 -2 1.23457e+06 1 \n");
}

TEST(UserPoints, LineEndsBlankLinesMissingFlagsAndShortLines)
{
    const std::string lf = "0 0 0 1\n\n1\t0 0 1 7 8\n  1 1 0 0\n0 1 0\n";
    const UserPoints::PointFile base = Read(lf);
    ASSERT_TRUE(base.ok);
    ASSERT_EQ(base.points.Count(), 4);
    EXPECT_EQ(base.points[1], Vec3D(1.0, 0.0, 0.0));
    EXPECT_EQ(V(base.flags), (std::vector<int>{1, 1, 0, 0}));
    EXPECT_TRUE(base.flags_missing);
    for (const std::string& copy : {Replace(lf, "\n", "\r\n"), Replace(lf, "\n", "\r")}) {
        const UserPoints::PointFile other = Read(copy);
        ASSERT_TRUE(other.ok);
        EXPECT_EQ(V(other.points), V(base.points));
        EXPECT_EQ(V(other.flags), V(base.flags));
        EXPECT_EQ(other.flags_missing, base.flags_missing);
    }
    const struct {
        std::string text;
        int line;
    } shortCases[] = {{"0 0 0 1\n1 2\n3 3 3 1\n", 2}, {"5\n", 1}, {"\r\n\r\n1 2 3\r\n4 5\r\n", 4}};
    for (const auto& c : shortCases) {
        const UserPoints::PointFile bad = Read(c.text);
        EXPECT_FALSE(bad.ok) << c.text;
        EXPECT_EQ(bad.bad_line, c.line) << c.text;
        EXPECT_EQ(bad.error, KTools::String(UserPoints::kShortLine));
    }
    // A text that is no number reads 0; "nan" is no coordinate a crack can have.
    const UserPoints::PointFile words = Read("x 2 3 one\n");
    ASSERT_TRUE(words.ok);
    EXPECT_EQ(words.points[0], Vec3D(0.0, 2.0, 3.0));
    EXPECT_EQ(words.flags[0], 0);
    EXPECT_FALSE(Read("1 nan 3 1\n").ok);
    EXPECT_FALSE(Read("1 2 inf 1\n").ok);
}

TEST(UserPoints, FrontFileStopsAtShortLineKeepingEarlierPoints)
{
    std::istringstream in("0 0 0\n1 0 0 9\n2 0\n3 0 0\n");
    const UserPoints::PointFile front = UserPoints::ReadFrontPointFile(in, "front.frt");
    EXPECT_FALSE(front.ok);
    EXPECT_EQ(front.error, KTools::String(UserPoints::kShortFrontLine));
    EXPECT_EQ(V(front.points), (std::vector<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0)}));
    EXPECT_EQ(front.flags.Count(), 0);
}

TEST(UserPoints, MutatedFilesReadOrStopWithFileError)
{
    std::ostringstream out;
    List<Vec3D> points;
    List<int> flags;
    for (int i = 0; i < 12; ++i) {
        points.Append(Vec3D(std::cos(i * 0.5), std::sin(i * 0.5), 0.25 * i));
        flags.Append(i % 3 == 0 ? 0 : 1);
    }
    UserPoints::WritePointFile(out, points, flags);
    int read = 0;
    int refused = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(out.str(), 400, 77)) {
        const UserPoints::PointFile file = Read(m.text);
        if (file.ok) {
            ++read;
            EXPECT_EQ(file.flags.Count(), file.points.Count()) << m.what;
            for (const Vec3D& p : file.points)
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << m.what;
            // What was read, written and read again writes the same text.
            std::ostringstream first;
            UserPoints::WritePointFile(first, file.points, file.flags);
            const UserPoints::PointFile again = Read(first.str());
            ASSERT_TRUE(again.ok) << m.what;
            std::ostringstream second;
            UserPoints::WritePointFile(second, again.points, again.flags);
            EXPECT_EQ(second.str(), first.str()) << m.what;
            // The checks and the generation end on whatever points a file gives.
            List<Vec3D> points = file.points;
            List<int> flags = file.flags;
            double radius = 0.0;
            UserPoints::Check(points, flags, file.flags_missing, radius);
            EXPECT_EQ(points.Count(), file.points.Count()) << m.what;
            UserPoints::GenerateNonFront(file.points, file.flags);
        } else {
            ++refused;
            EXPECT_GT(file.error.Length(), 0) << m.what;
            EXPECT_GT(file.bad_line, 0) << m.what;
        }
    }
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

TEST(UserPoints, ChecksRefuseWithTheirTexts)
{
    const struct {
        List<Vec3D> points;
        List<int> flags;
        const char* text;
    } cases[] = {
        {{Vec3D(0, 0, 0), Vec3D(1, 0, 0)}, {1, 1}, UserPoints::kTooFewPoints},
        // 0.005 off a line of length 1: within a hundredth of the base.
        {{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(3, 0.005, 0)}, {1, 1, 0}, UserPoints::kThreeInLine},
        {{Vec3D(0, 0, 0), Vec3D(0, 0, 0), Vec3D(3, 1, 0)}, {1, 1, 0}, UserPoints::kThreeInLine},
        {{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 0, 0), Vec3D(0, 1, 0)},
         {1, 1, 1, 0, 0},
         "Points 1 and 4 are equal."},
        {{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(1, 1, 0), Vec3D(0, 1, 0)}, {1, 0, 0, 0},
         UserPoints::kTooFewFront},
    };
    for (const auto& c : cases) {
        List<Vec3D> points = c.points;
        List<int> flags = c.flags;
        double radius = -1.0;
        const UserPoints::CheckResult result = CheckOf(points, flags, radius);
        EXPECT_FALSE(result.valid) << c.text;
        ASSERT_GE(result.boxes.Count(), 1) << c.text;
        EXPECT_EQ(result.boxes[-1].text, KTools::String(c.text));
        EXPECT_EQ(result.boxes[-1].title, KTools::String(UserPoints::kErrorTitle));
        EXPECT_TRUE(result.boxes[-1].error);
    }
}

TEST(UserPoints, TriangleAcceptedWithoutAdvice)
{
    List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(1, 1.5, 0)};
    List<int> flags{1, 1, 1};
    double radius = 0.1;
    const UserPoints::CheckResult result = CheckOf(points, flags, radius);
    EXPECT_TRUE(result.valid);
    EXPECT_EQ(result.boxes.Count(), 0);
    EXPECT_EQ(radius, 0.1);  // no spacing is taken from three points
}

TEST(UserPoints, FrontRunningOverTheEndIsTurned)
{
    List<Vec3D> points;
    for (int i = 0; i < 6; ++i) points.Append(Vec3D(std::cos(i * M_PI / 3), std::sin(i * M_PI / 3), 0));
    const List<Vec3D> given = points;
    List<int> flags{1, 1, 0, 0, 1, 1};
    double radius = 0.0;
    const UserPoints::CheckResult result = CheckOf(points, flags, radius);
    EXPECT_TRUE(result.valid);
    const int order[6] = {5, 6, 1, 2, 3, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(points[i], given[order[i] - 1]) << i;
    EXPECT_EQ(V(flags), (std::vector<int>{1, 1, 1, 1, 0, 0}));
    // Front pairs (1,2) and (5,6) of the hexagon of radius 1: sides of length 1.
    EXPECT_NEAR(radius, 0.5, 1e-15);
}

TEST(UserPoints, RadiusWithoutNeighbouringFrontPointsIsATenthOfTheLoopSpacing)
{
    // A 4 x 2 rectangle: loop length 12, four points, mean spacing 3.
    for (const bool missing : {false, true}) {
        List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(4, 0, 0), Vec3D(4, 2, 0), Vec3D(0, 2, 0)};
        List<int> flags = missing ? List<int>{0, 0, 0, 0} : List<int>{1, 0, 0, 1};
        double radius = 0.0;
        const UserPoints::CheckResult result = CheckOf(points, flags, radius, missing);
        EXPECT_TRUE(result.valid);
        EXPECT_NEAR(radius, 0.3, 1e-15);
        ASSERT_GE(result.boxes.Count(), 1);
        EXPECT_EQ(result.boxes[0].text, KTools::String(UserPoints::kRadiusAdvice));
        EXPECT_FALSE(result.boxes[0].error);
        if (missing) {
            EXPECT_EQ(V(flags), (std::vector<int>{1, 1, 1, 1}));
        }
    }
}

TEST(UserPoints, AdviceOnUnevenFrontAndLongGaps)
{
    // Front spacings 1, 1 and 8 on the x axis: mean 10/3, largest 8 > 20/3.
    {
        List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(10, 0, 0), Vec3D(5, 5, 0)};
        List<int> flags{1, 1, 1, 1, 0};
        double radius = 0.0;
        const UserPoints::CheckResult result = CheckOf(points, flags, radius);
        EXPECT_TRUE(result.valid);
        EXPECT_NEAR(radius, 0.5 * 10.0 / 3.0, 1e-14);
        ASSERT_EQ(result.boxes.Count(), 1);
        EXPECT_EQ(result.boxes[0].text, KTools::String(UserPoints::kSmoothAdvice));
    }
    {
        // Front spacing 1; the two non-front points 9 apart (>= 3).
        List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 9, 0), Vec3D(-7, 9, 0)};
        List<int> flags{1, 1, 1, 0, 0};
        double radius = 0.0;
        const UserPoints::CheckResult result = CheckOf(points, flags, radius);
        EXPECT_TRUE(result.valid);
        EXPECT_NEAR(radius, 0.5, 1e-15);
        ASSERT_EQ(result.boxes.Count(), 1);
        EXPECT_EQ(result.boxes[0].text, KTools::String(UserPoints::kNonFrontAdvice));
    }
}

TEST(UserPoints, NonFrontMidpointsByHand)
{
    // Front along y = 0 with spacing 1; the non-front side gaps are 3 long (> 1.5).
    const List<Vec3D> points{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(3, 0, 0), Vec3D(3, 3, 0),
                             Vec3D(0, 3, 0)};
    const List<int> flags{1, 1, 1, 1, 0, 0};
    const UserPoints::NonFrontResult result = UserPoints::GenerateNonFront(points, flags);
    ASSERT_EQ(result.status, UserPoints::NonFrontResult::kInserted);
    EXPECT_EQ(V(result.points), (std::vector<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(3, 0, 0),
                                          Vec3D(3, 1.5, 0), Vec3D(3, 3, 0), Vec3D(1.5, 3, 0), Vec3D(0, 3, 0),
                                          Vec3D(0, 1.5, 0)}));
    EXPECT_EQ(V(result.flags), (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0}));

    // Short gaps only: nothing; no non-front point (or no flags at all): refused.
    const List<Vec3D> tight{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(2, 1, 0), Vec3D(1, 1, 0)};
    EXPECT_EQ(UserPoints::GenerateNonFront(tight, {1, 1, 1, 0, 0}).status, UserPoints::NonFrontResult::kNoneCreated);
    EXPECT_EQ(UserPoints::GenerateNonFront(tight, {1, 1, 1, 1, 1}).status,
              UserPoints::NonFrontResult::kNoNonFrontPoints);
    EXPECT_EQ(UserPoints::GenerateNonFront(tight, {}).status, UserPoints::NonFrontResult::kNoNonFrontPoints);
}
