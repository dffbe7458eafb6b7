#pragma once
// The values behind the "Flaw template" option group that the growth template pages share, and
// the rules of their template previews, free of any toolkit: the radius mode and the radius of
// the selected front, one radius per front with "Set all fronts", the load into and store out
// of a TemplateParams record, the points of a front the preview samples, and the radius each
// template page starts from.
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/template_params.hpp"

class TemplateOptionsData {
public:
    /// Radius modes: "absolute value", "% of crack increment", and the variable radius that
    /// only loaded parameters give.
    enum Mode : int { ABSOLUTE_MODE = 0, PERCENT_MODE = 1, VARIABLE_MODE = 2 };

    /// Copies `source` into the working copy; the mode from its radius type, the radius shown
    /// from its first radius (0 with none); the selected and current front become 0. Answers
    /// the number of fronts the front list shows (the number of radii, at least 1).
    int Load(const TemplateParams& source);
    /// The radius type from the mode (an unknown mode leaves it), the radius shown into the
    /// entry of the current front (a negative index counts from the end), then the working
    /// copy into `out`.
    void Store(TemplateParams& out);

    /// A front chosen in the front list: the radius shown becomes its entry; the current front
    /// follows. An index outside the list changes nothing.
    void SelectFront(int front);
    /// The radius field edited: stored into the selected front's entry, and into every entry
    /// while "Set all fronts" is on.
    void EditRadius(double value);
    /// "Set all fronts" switched: on gives every entry the radius shown; off changes none.
    void SetAllFronts(bool on);
    /// The radius list extended to `fronts` entries, each new one the radius shown.
    void ExtendRadii(int fronts);
    /// The radius list rebuilt with `fronts` entries, all the radius shown.
    void RebuildRadii(int fronts);

    /// The front controls are enabled with more than one radius.
    bool FrontControlsEnabled() const { return params.radii.Count() > 1; }
    /// Finish is allowed only with a positive radius.
    bool IsValid() const { return radius > 0.0; }

    /// The number of front-list items shown at once: the count, at most 15.
    static int VisibleFrontItems(int count) { return count < 15 ? count : 15; }

    TemplateParams params;
    int currentFront = 0;
    int mode = 0;
    double radius = 0.0;
    int selectedFront = 0;
    bool setAll = false;
    bool displayFull = false;
};

namespace TemplatePreview {

/// The indices of a front's points the preview places templates at, with the step s = 1 up to
/// 100 points, else 2: the first point, the points s, 2s, ... below n - s, and the last point.
KTools::List<int> SampleIndices(int pointCount);

/// The mean of the strictly positive values, 0 when there is none.
double MeanPositive(const KTools::List<double>& values);

/// The first radius of the grow-one-step template page: in the absolute mode half the mean of
/// the fronts' mean positive extensions (sum / count), else 50 (percent). 0 without fronts.
double GrowPageStartRadius(int mode, double extensionSum, int fronts);
/// The first radius of the grow-and-merge template page: one fifth of the mean front
/// extension in the absolute mode, else 20 (percent).
double MergePageStartRadius(int mode, double meanExtension);
/// The radius the grow-and-merge preview uses in the absolute mode: the radius shown when it
/// is positive, else one fifth of the mean front extension.
double MergePreviewRadius(double shown, double meanExtension);
/// A radius of the grow-and-merge preview as a length: in the absolute mode the value itself,
/// else a percentage of the mean front extension; a value that is not positive gives one fifth
/// of the mean front extension in every mode.
double MergePreviewLength(int mode, double value, double meanExtension);

/// The radii of the grow-and-merge preview (lengths) for the merged front and for the fronts
/// that stay separate. `t` is the preview radius of the selected front `selected`, `separate`
/// the first separate front (-1 when every front merged), `entries` the page's radius entries
/// (in the page's mode). When the selected front is the separate one, the separate fronts use
/// `t` and the merged front the first entry of another front (t when there is none);
/// otherwise the merged front uses `t` and the separate fronts the entry of `separate` (t when
/// it lies outside the entries).
struct MergeRadii {
    double merged = 0.0;
    double separate = 0.0;
};
MergeRadii MergePreviewRadii(int mode, double t, int selected, int separate, const KTools::List<double>& entries,
                             double meanExtension);

/// The frame vector each point of a merged or separate front takes: the first point the first
/// vector, point j (0 < j < n - 1) vector j - 1, the last point the last vector. Empty when
/// there are no vectors.
KTools::List<KTools::Vec3D> MergeSampleNormals(int pointCount, const KTools::List<KTools::Vec3D>& frames);

/// A radius the grow-one-step preview draws for a front: a length in the absolute mode, else a
/// percentage of the front's mean extension.
double PreviewLength(int mode, double radius, double meanExtension);

/// A sampled front point near the model surface: its distance, its sample index and its side.
struct NearPoint {
    enum Side : int { INSIDE = -1, ON = 0, OUTSIDE = 1 };
    double distance = 0.0;
    int index = 0;
    int side = INSIDE;
};

/// What the near-surface check makes of the listed points (those closer than 2d, in front
/// order): whether the growth warning is raised, and the listed point whose template
/// cross-section is classified (-1: none).
struct NearSurfaceDecision {
    bool warn = false;
    int checkAt = -1;
};

/// Nothing unless some point is on or outside the surface, or inside no farther than d. Then:
/// inside, out and back inside raises the warning, with a check at the farthest point on or
/// outside when fewer than three are outside farther than d; a sequence that never changes
/// side checks the closest point nearer than d, raising the warning when there is one.
NearSurfaceDecision DecideNearSurface(const KTools::List<NearPoint>& points, double d);

/// The two message boxes of the preview, each at most once per page.
class OneTimeWarnings {
public:
    /// The boxes due after a preview: "Extrapolation warning" and "Growth warning" when raised,
    /// while warnings are enabled, and never a second time.
    KTools::List<int> Due(bool extrapolation, bool growth);
    bool enabled = true;
    bool extrapolationShown = false;
    bool growthShown = false;
    enum Box : int { EXTRAPOLATION = 0, GROWTH = 1 };
};

}  // namespace TemplatePreview
