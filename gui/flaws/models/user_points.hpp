#pragma once
// The user points crack's rules, free of any toolkit: the checks of a closed loop of points
// with front flags (1 front point, 0 not), the turning of the lists so that a front does not run
// over their end, the insertion of non-front midpoints into long gaps, and the point file (one
// point a line: x y z [flag]). The checks and the generation answer the boxes to show; the page
// shows them through the UI prompter. Model units.
#include <istream>
#include <ostream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace UserPoints {

/// One message box: title and text untranslated; `error` a refusal, else an advice.
struct Box {
    KTools::String title;
    KTools::String text;
    bool error = false;
};

inline constexpr const char* kErrorTitle = "User Crack Error";
inline constexpr const char* kAdviceTitle = "User Crack Front Points";
inline constexpr const char* kFileErrorTitle = "File Error";
inline constexpr const char* kTooFewPoints = "Crack cannot be created with less than three points.";
inline constexpr const char* kThreeInLine = "Crack cannot be created with these three poionts.";
inline constexpr const char* kEqualPoints = "Points %d and %d are equal.";
inline constexpr const char* kTooFewFront = "At least two points must be flagged as crack front points.";
inline constexpr const char* kSmoothAdvice = "Smoothing the front points should produce better crack geometry.";
inline constexpr const char* kNonFrontAdvice = "Additional non-front points should produce better crack geometry.";
/// Shown when no two neighbouring points are front points and the template radius had to be
/// proposed from the whole loop.
inline constexpr const char* kRadiusAdvice =
    "No two neighbouring points are crack front points: the crack front template radius is set to a "
    "tenth of the mean point spacing of the loop.";
inline constexpr const char* kNoNonFrontPoints = "Additional non-front points not generated";
inline constexpr const char* kNoneCreated = "No additional non-front points created.";
inline constexpr const char* kShortLine = "Each line must have at least 3 values (x,y, and z)";
inline constexpr const char* kShortFrontLine = "File error, each line must have at least 3 values (x,y, and z).";

struct CheckResult {
    bool valid = false;
    KTools::List<Box> boxes;  ///< in the order they are to be shown
};

/// The checks of the points: errors refuse them (the first error ends the check), advices do
/// not. May set every flag to 1 (`flagsMissing` and no front point) and may turn both lists so
/// that they start right after the last non-front point. `templateRadius` is set from the front
/// spacing when more than three points are given: half the mean spacing of neighbouring front
/// points, or a tenth of the mean spacing around the whole loop when no two neighbours are front
/// points (with an advice saying so).
CheckResult Check(KTools::List<KTools::Vec3D>& points, KTools::List<int>& flags, bool flagsMissing,
                  double& templateRadius);

/// Turns both lists so that they start right after the largest index flagged 0, when some
/// point is flagged 0 and the first and last points are both flagged 1; else leaves them.
void RotateFront(KTools::List<KTools::Vec3D>& points, KTools::List<int>& flags);

struct NonFrontResult {
    enum Status { kNoNonFrontPoints, kNoneCreated, kInserted };
    Status status = kNoneCreated;
    KTools::List<KTools::Vec3D> points;  ///< the new lists when midpoints were inserted
    KTools::List<int> flags;
};
/// Midpoints flagged 0 in every gap next to a non-front point longer than both the median of
/// those gaps (1.5 times the mean front spacing when there are fewer than 5) and 1.5 times the
/// mean front spacing; the gap from the last point to the first included. Without neighbouring
/// front points there is no front spacing to compare with and nothing is inserted.
NonFrontResult GenerateNonFront(const KTools::List<KTools::Vec3D>& points, const KTools::List<int>& flags);

struct PointFile {
    bool ok = false;  ///< false: a line with fewer than 3 values, a coordinate not finite or a line
                      ///< too long; the lists then hold the points before it
    int bad_line = 0;  ///< number of the line that stopped the read
    KTools::String error;  ///< the text of the "File Error" box when not ok
    KTools::List<KTools::Vec3D> points;
    KTools::List<int> flags;
    bool flags_missing = false;  ///< some line had no flag (its flag reads 0)
};
/// Reads x y z [flag] lines (blank or tab separated; LF, CRLF or CR line ends); lines without
/// values are skipped, values after the fourth ignored, numbers read in the "C" locale with a
/// text that is no number reading 0.
PointFile ReadPointFile(std::istream& in, const KTools::String& fileName);
/// One line per point: "x y z flag " with %g numbers and a missing flag written 0.
void WritePointFile(std::ostream& out, const KTools::List<KTools::Vec3D>& points, const KTools::List<int>& flags);

/// The extra front file of a mesh crack: the first three values of each line as a point; a
/// line with fewer stops the read (`ok` false), the points read before it kept.
PointFile ReadFrontPointFile(std::istream& in, const KTools::String& fileName);

}  // namespace UserPoints
