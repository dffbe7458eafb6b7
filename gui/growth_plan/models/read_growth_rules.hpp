#pragma once
// The read crack growth wizard's rules, free of any toolkit: the table of located front files
// with the points read from them (one file for all fronts, or one file per front), the fit
// records the wizard hands back, the template-radius rules, the preview's template sampling,
// and the preview fit of the new fronts on the wizard's copy of the fitter. The FOX pages show
// these values and draw what they answer.
#include <functional>

#include "gui/growth_plan/models/fitting_options_data.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class FlawFront;
class TemplateParams;

namespace ReadGrowth {

using Points = KTools::List<KTools::Vec3D>;
using PointDict = KTools::Dict<int, Points>;
using FileDict = KTools::Dict<int, KTools::String>;

/// The message of a located file that does not read (translation key; %s the path).
inline constexpr const char* kFormatError = "Format error in file (%s)";
/// The log warning when not every crack front gets new points (translation key).
inline constexpr const char* kNotAllFronts = "Not growing all crack fronts";
/// The console line when the new points do not match the crack fronts (translation key).
inline constexpr const char* kBadNewPoints = "error in new front points";
/// A front point whose extension is not above this counts as not grown.
inline constexpr double kExtensionThreshold = 1e-15;

/// The first page's located files and the points read from them. Front numbers count from 1
/// in the order of the crack's fronts; 0 stands for one file that holds all fronts.
class FrontFileTable {
public:
    enum Mode : int { kAllFronts = 0, kSeparateFronts = 1 };

    /// `fronts`: the number of current crack fronts (a negative count is taken as 0).
    explicit FrontFileTable(int fronts);

    int Fronts() const { return fronts_; }
    int ReadMode() const { return mode_; }
    /// The front number a located file is recorded under: 0 for all fronts, else the chosen
    /// front index + 1.
    int CurrentFront() const { return current_; }
    int ChosenFront() const { return chosen_; }
    /// The file kind the locate dialog asks for: "txt" per front, "frt" for all fronts.
    const char* PatternName() const { return mode_ == kSeparateFronts ? "txt" : "frt"; }
    const char* Extension() const { return mode_ == kSeparateFronts ? ".txt" : ".frt"; }

    /// Switching between all fronts and separate fronts forgets every file and every point
    /// (a crack of one front stays in all-fronts mode). True when the mode changed.
    bool SetReadMode(int mode);
    /// The front of the combo box (0 .. n-1; others are ignored). Files and points stay.
    void ChooseFront(int index);

    /// Reads `path` as the file of the current front. When it reads, its entry replaces the
    /// current front's and the points follow (the current front's new points, or all fronts'
    /// for front number 0; a file without points for the front leaves an empty list), and the
    /// answer is true. When it does not read, nothing changes, `error` gets the translated
    /// "Format error in file (%s)" with the path, and the answer is false.
    bool Locate(const KTools::String& path, KTools::String& error);

    /// Next may be used: at least one file and no empty name.
    bool IsValid() const;

    const FileDict& Files() const { return files_; }
    const PointDict& PointsRead() const { return points_; }
    /// Empties `out`, then copies the table into it.
    void GetFrontFiles(FileDict& out) const;

private:
    int fronts_ = 0;
    int mode_ = kAllFronts;
    int chosen_ = 0;
    int current_ = 0;
    FileDict files_;
    PointDict points_;
};

/// The second page's reading of the located files: the old and new points and closed flags of
/// every file, each read from its key on. A file that does not read leaves the three outputs
/// as they were and answers false with the message in `error`.
bool ReadLocatedFiles(const FileDict& files, PointDict& oldPoints, PointDict& newPoints,
                      KTools::Dict<int, bool>& closed, KTools::String& error);

/// Hands the points read to the fitter: old and new when old points were read, else the new
/// ones alone; nothing without new points (answered true). False when the fitter cannot match
/// them to its crack fronts.
bool HandPointsToFitter(FlawFront& fitter, const PointDict& oldPoints, const PointDict& newPoints);

/// The average over the fronts of each front's mean extension (fronts without extensions count
/// as 0); 0 without fronts.
double MeanExtension(const KTools::List<KTools::List<double>>& extensions);
/// The mean of one front's extensions; 0 for none.
double FrontMeanExtension(const KTools::List<double>& extensions);

/// The template radius the page shows on activation: a radius of 0 or less becomes 0.55 × the
/// mean extension (absolute) or 55 (relative, percent); a positive radius, or another radius
/// type, keeps it.
double RadiusOnActivation(double radius, int radiusType, double meanExtension);
/// The absolute length of a shown radius: relative radii are percent of the mean extension;
/// every other type passes unconverted.
double AbsoluteRadius(double radius, int radiusType, double meanExtension);
/// Brings `params` up to date with the page's template choice: the template flag set when
/// `useTemplate` (an off choice keeps the flag it had), one radius (absolute), radius type
/// absolute, and the simple-intersections flag.
void ApplyTemplateChoice(TemplateParams& params, bool useTemplate, double radius, int radiusType, bool simple,
                         double meanExtension);
/// The radius the preview draws templates with: 0 when none are drawn (relative below 5
/// percent, or not positive).
double PreviewTemplateRadius(double radius, int radiusType, double meanExtension);
/// A front shows its template when the radius is not below the front's mean extension / 5000.
bool FrontShowsTemplate(double radius, double frontMeanExtension);
/// The sampled point indices of a front of `count` points: 0, s, 2s, ... below count - s, then
/// count - 1; s = 10 above 500 points, 4 above 200, 2 above 100, else 1.
KTools::List<int> TemplateSampleIndices(int count);

/// The fit records the wizard returns: for one front, one record of the shown values; for more,
/// one record per front from its own settings; `retainAll` ("Use points as mesh nodes") and
/// the shown fit adjustment in every record.
KTools::List<FitFrontParams::FitData> FitParamsToReturn(const FittingOptionsData& options, bool retainAll);

/// What one preview fit gave.
struct PreviewFit {
    bool ran = false;                    ///< false: no new points, nothing fitted
    KTools::List<Points> newFronts;      ///< per front the fitter holds, the fitted new points
    bool allClosed = true;  ///< every closed flag set (also when there are none)
    FittingOptionsData::Usable usable;   ///< the fit types and fields the closed rules leave
};

/// The preview fit on the wizard's copy of the fitter: in "all" mode the shown values go to
/// every front first; each front's record is fitted with the shown fit adjustment; the records
/// as the fit left them come back into `options` (the shown ones of the front shown, the ratio
/// and range back to 5 where their fit type does not use them). `closed`: the flags read from
/// the files, in dictionary order. Nothing is fitted without new points in the fitter.
PreviewFit FitPreview(FlawFront& fitter, FittingOptionsData& options, const KTools::Dict<int, bool>& closed,
                      bool* updatingGuard);

/// The sphere around a crack, for a camera that looks at it: the centre of the bounding box of
/// every point of `fronts` and of `more`, and half the box's diagonal, so that every point lies
/// inside. False (centre and radius untouched) when there is no point.
bool CrackSphere(const KTools::List<Points>& fronts, const PointDict& more, KTools::Vec3D& centre, double& radius);

/// Times the preview's refits. A refit that took longer than kSlowRefitSeconds makes the page's
/// later changes wait for one idle chore (IdleRecompute asks RunsLong), so that typing into a
/// field of a long front does not stall on every key.
class RefitTimer {
public:
    /// A clock in seconds; steady by default.
    using Clock = std::function<double()>;
    static constexpr double kSlowRefitSeconds = 0.1;

    void SetClock(Clock clock) { clock_ = std::move(clock); }
    /// Runs `refit` and keeps how long it took.
    void Time(const std::function<void()>& refit);
    double LastSeconds() const { return last_; }
    bool RunsLong() const { return last_ > kSlowRefitSeconds; }

private:
    double Now() const;
    Clock clock_;
    double last_ = 0.0;
};

}  // namespace ReadGrowth
