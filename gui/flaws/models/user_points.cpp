/*
 * Checks, reorders and refines a closed loop of points, and reads and writes it as text. Points
 * and flags are parallel lists, and the rules first bring the flags to the length of the points.
 * Check changes the caller's lists in place and calls RotateFront once nothing refuses the loop,
 * while GenerateNonFront works on copies and answers new lists. Both file readers go through
 * ReadLines. No state is kept between calls.
 */
#include "gui/flaws/models/user_points.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/file_iterator.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace UserPoints {

namespace {

double Gap(const List<Vec3D>& points, int a, int b) { return (points[b] - points[a]).Length(); }

// The flags made as long as the points (a missing flag is a non-front point): every rule below
// reads one flag per point.
void MatchFlags(const List<Vec3D>& points, List<int>& flags)
{
    while (flags.Count() > points.Count()) flags.Remove(flags.Count() - 1);
    while (flags.Count() < points.Count()) flags.Append(0);
}

Box Error(const String& text) { return Box{kErrorTitle, text, true}; }
Box Advice(const String& text) { return Box{kAdviceTitle, text, false}; }

}  // namespace

void RotateFront(List<Vec3D>& points, List<int>& flags)
{
    MatchFlags(points, flags);
    const int n = points.Count();
    // Only a front running over the end of the lists has both ends flagged 1. Flags 1 1 0 0 1 give
    // last = 3, so the lists start at index 4 and read 1 1 1 0 0, the front now in one piece.
    if (n == 0 || flags[0] != 1 || flags[n - 1] != 1) return;
    int last = -1;
    for (int i = 0; i < n; ++i)
        if (flags[i] == 0) last = i;
    // Without a point flagged 0 the front has no end to start after, so the order stays.
    if (last < 0) return;
    List<Vec3D> turnedPoints;
    List<int> turnedFlags;
    for (int k = 0; k < n; ++k) {
        const int i = (last + 1 + k) % n;
        turnedPoints.Append(points[i]);
        turnedFlags.Append(flags[i]);
    }
    points = turnedPoints;
    flags = turnedFlags;
}

CheckResult Check(List<Vec3D>& points, List<int>& flags, bool flagsMissing, double& templateRadius)
{
    CheckResult result;
    MatchFlags(points, flags);
    const int n = points.Count();
    if (n < 3) {
        result.boxes.Append(Error(kTooFewPoints));
        return result;
    }
    bool spacingKnown = false;
    double frontMean = 0.0;
    double frontMax = 0.0;
    // Three points get only the triangle test. spacingKnown stays false, so the caller's
    // templateRadius is left alone and the spacing advices are passed over.
    if (n == 3) {
        const double base = Gap(points, 0, 1);
        // The length of the cross product over the base is the third point's distance from the
        // line through the first two. It must reach a hundredth of the base: for a base of 1,
        // 0.005 is refused and 0.02 passes. A base of 0 would compare 0 with 0 and pass, hence the
        // separate test for it.
        const double offLine = base > 0.0 ? (points[2] - points[0]).Cross(points[1] - points[0]).Length() / base : 0.0;
        // Coincident first points span no line: no triangle either.
        if (!(offLine >= 0.01 * base) || base == 0.0) {
            result.boxes.Append(Error(kThreeInLine));
            return result;
        }
    } else {
        // All pairs are compared, not only neighbours, and only exactly equal points are refused.
        // The box counts the points from 1.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (Gap(points, i, j) == 0.0) {
                    result.boxes.Append(Error(String::Format(kEqualPoints, i + 1, j + 1)));
                    return result;
                }
        int count = 0;
        double sum = 0.0;
        // Neighbours in list order only: the closing gap from the last point to the first does not
        // enter the front spacing.
        for (int k = 0; k + 1 < n; ++k) {
            if (flags[k] != 1 || flags[k + 1] != 1) continue;
            const double h = Gap(points, k, k + 1);
            ++count;
            sum += h;
            frontMax = std::max(frontMax, h);
        }
        if (count > 0) {
            spacingKnown = true;
            frontMean = sum / count;
            // Front points at 0, 1 and 3 on a line have gaps of 1 and 2, a mean of 1.5 and so a
            // radius of 0.75.
            templateRadius = 0.5 * frontMean;
        } else {
            // No front spacing to take the radius from: a tenth of the loop's own spacing.
            double loop = 0.0;
            // Here the closing gap counts, so n points have n gaps: a unit square gives 0.1 * 4 /
            // 4 = 0.1.
            for (int k = 0; k < n; ++k) loop += Gap(points, k, (k + 1) % n);
            templateRadius = 0.1 * loop / n;
            result.boxes.Append(Advice(kRadiusAdvice));
        }
    }
    // This comes after the radius was set, so a loop flagged here as a whole keeps the radius
    // taken from all its gaps, and the advice with it.
    if (flagsMissing && std::none_of(flags.begin(), flags.end(), [](int f) { return f == 1; }))
        for (int& f : flags) f = 1;
    const int front = static_cast<int>(std::count(flags.begin(), flags.end(), 1));
    const int nonFront = static_cast<int>(std::count(flags.begin(), flags.end(), 0));
    if (front <= 1) {
        result.boxes.Append(Error(kTooFewFront));
        return result;
    }
    // Turned only after the last refusal, so refused points keep their order. The test of the two
    // ends below reads the turned lists.
    RotateFront(points, flags);
    // Front gaps of 1, 1, 1 and 5 have a mean of 2; the largest exceeds 4 and brings the advice.
    if (spacingKnown && frontMax > 2.0 * frontMean) result.boxes.Append(Advice(kSmoothAdvice));
    result.valid = true;
    if (nonFront <= 1 || !spacingKnown) return result;
    double gapMean = 0.0;
    double gapMax = 0.0;
    // Two non-front points at the two ends are neighbours only across the closing gap, which the
    // loop below does not visit.
    if (nonFront == 2 && flags[0] == 0 && flags[n - 1] == 0) {
        gapMean = gapMax = Gap(points, 0, n - 1);
    } else {
        int count = 0;
        double sum = 0.0;
        for (int k = 0; k + 1 < n; ++k) {
            if (flags[k] != 0 || flags[k + 1] != 0) continue;
            const double h = Gap(points, k, k + 1);
            ++count;
            sum += h;
            gapMax = std::max(gapMax, h);
        }
        // Without neighbouring non-front points the mean stays 0 and the advice cannot follow,
        // since equal points were refused and the front mean is above 0.
        gapMean = count > 0 ? sum / count : 0.0;
    }
    if (gapMean >= 3.0 * frontMean || gapMax >= 3.0 * frontMean) result.boxes.Append(Advice(kNonFrontAdvice));
    return result;
}

NonFrontResult GenerateNonFront(const List<Vec3D>& points, const List<int>& givenFlags)
{
    NonFrontResult result;
    List<int> flags = givenFlags;
    MatchFlags(points, flags);
    const int n = points.Count();
    // The given list is tested for being empty because MatchFlags has already filled the copy with
    // zeros, which would pass for non-front points.
    if (givenFlags.Count() == 0 || std::none_of(flags.begin(), flags.end(), [](int f) { return f == 0; })) {
        result.status = NonFrontResult::kNoNonFrontPoints;
        return result;
    }
    int frontCount = 0;
    double frontSum = 0.0;
    std::vector<double> gaps;
    for (int k = 1; k < n; ++k) {
        const double h = Gap(points, k - 1, k);
        if (flags[k] == 1 && flags[k - 1] == 1) {
            ++frontCount;
            frontSum += h;
        }
        if (flags[k] == 0 || flags[k - 1] == 0) gaps.push_back(h);
    }
    result.status = NonFrontResult::kNoneCreated;
    if (frontCount == 0) return result;
    // Both thresholds come from the gaps in list order; the closing gap is left out here but may
    // still be split below.
    const double s = 1.5 * frontSum / frontCount;
    double g = s;
    if (gaps.size() >= 5) {
        std::sort(gaps.begin(), gaps.end());
        // For an even number of gaps this is the upper of the two middle ones: with 6 gaps, the
        // fourth smallest.
        g = gaps[gaps.size() / 2];
    }
    List<Vec3D> newPoints{points[0]};
    List<int> newFlags{flags[0]};
    bool inserted = false;
    // Take front points (0,0), (1,0), (2,0) and non-front points (2,1), (0,1). The front mean is
    // 1, so s is 1.5, and with only two gaps g is the same. The gap of 2 between the non-front
    // points gets the midpoint (1,1); those of 1 beside them stay. A gap is halved once in a call,
    // however long it is.
    for (int k = 0; k < n; ++k) {
        const int e = (k + 1) % n;
        if (flags[k] == 0 || flags[e] == 0) {
            const double h = Gap(points, k, e);
            if (h > g && h > s) {
                newPoints.Append(0.5 * (points[k] + points[e]));
                newFlags.Append(0);
                inserted = true;
            }
        }
        // Point 0 already opens the new list, so the last step adds no second copy, and a midpoint
        // of the closing gap ends up last.
        if (e != 0) {
            newPoints.Append(points[e]);
            newFlags.Append(flags[e]);
        }
    }
    if (!inserted) return result;
    result.status = NonFrontResult::kInserted;
    result.points = newPoints;
    result.flags = newFlags;
    return result;
}

namespace {

PointFile ReadLines(std::istream& in, const String& fileName, bool withFlags)
{
    PointFile file;
    KTools::FileIterator it(in, 0);
    it.SetFileName(fileName);
    try {
    for (;;) {
        // Lines without values are passed over; the empty line means the input has ended.
        it.ReadLine();
        const int count = it.NumValues();
        if (count == 0) break;
        if (count < 3) {
            file.bad_line = it.LineNumber();
            file.error = withFlags ? kShortLine : kShortFrontLine;
            return file;
        }
        const Vec3D p(KTools::AtofC(it[0].CStr()), KTools::AtofC(it[1].CStr()), KTools::AtofC(it[2].CStr()));
        // "nan" and "inf" read as such: no crack can be built through them.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
            file.bad_line = it.LineNumber();
            file.error = String::Format("%s: the coordinates must be finite numbers", it.Where().CStr());
            return file;
        }
        // Stored only after the checks, so a bad line leaves nothing behind and the flags, when
        // read, stay as long as the points.
        file.points.Append(p);
        if (withFlags) {
            if (count > 3) {
                file.flags.Append(KTools::AtoiC(it[3].CStr()));
            } else {
                file.flags.Append(0);
                // One line without a flag marks the whole file, even if other lines have theirs.
                file.flags_missing = true;
            }
        }
    }
    } catch (const KTools::FileIterator::LineTooLongExc& e) {
        file.bad_line = e.LineNumber();
        file.error = e.what();
        return file;
    }
    file.ok = true;
    return file;
}

}  // namespace

PointFile ReadPointFile(std::istream& in, const String& fileName) { return ReadLines(in, fileName, true); }

PointFile ReadFrontPointFile(std::istream& in, const String& fileName) { return ReadLines(in, fileName, false); }

void WritePointFile(std::ostream& out, const List<Vec3D>& points, const List<int>& flags)
{
    for (int i = 0; i < points.Count(); ++i) {
        const Vec3D& p = points[i];
        // %g keeps six significant digits, so 1.23456789 is written as 1.23457 and reads back
        // rounded.
        out << String::Format("%g %g %g %d \n", p.x, p.y, p.z, i < flags.Count() ? flags[i] : 0).CStr();
    }
}

}  // namespace UserPoints
