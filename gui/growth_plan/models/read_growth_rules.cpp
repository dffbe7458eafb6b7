/*
 * Turns crack-front files into points, hands them to a fitter and runs a trial fit whose results
 * go back into the page's options. File reading is all-or-nothing: data goes into a local record
 * first, and members or outputs change only once reading has succeeded. The mean extension
 * computed from the fitter's extensions is the scale that the template-radius functions take as an
 * argument. The trial fit changes both the fitter and the options passed in, so points must reach
 * the fitter before it is called.
 */
#include "gui/growth_plan/models/read_growth_rules.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/front_fit/front_file.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/template_params.hpp"

namespace ReadGrowth {

using FitData = FitFrontParams::FitData;
using KTools::List;
using KTools::String;

namespace {

String FormatError(const String& path)
{
    // The key is translated before the path goes in, so a translation has to keep the %s
    // placeholder.
    return String::Format(KTools::Translate(kFormatError), path.CStr());
}

}  // namespace

// ---- FrontFileTable ----

FrontFileTable::FrontFileTable(int fronts) : fronts_(fronts < 0 ? 0 : fronts) {}

bool FrontFileTable::SetReadMode(int mode)
{
    if (mode != kAllFronts && mode != kSeparateFronts) return false;
    // Forcing the mode before the comparison below makes a request for separate files on a
    // one-front crack count as no change: false is returned and the located files survive.
    if (fronts_ < 2) mode = kAllFronts;
    if (mode == mode_) return false;
    mode_ = mode;
    files_.Clear();
    points_.Clear();
    // The chosen front outlives a mode switch: with index 1 chosen earlier, going to separate
    // fronts makes 2 the current key.
    current_ = mode_ == kSeparateFronts ? chosen_ + 1 : 0;
    return true;
}

void FrontFileTable::ChooseFront(int index)
{
    if (index < 0 || index >= fronts_) return;
    chosen_ = index;
    if (mode_ == kSeparateFronts) current_ = chosen_ + 1;
}

bool FrontFileTable::Locate(const String& path, String& error)
{
    // Read first, into a record of its own: a file that does not read changes nothing, so
    // that the points shown and the table stay those of the files that did.
    FrontFileData data;
    try {
        // The current key also tells the reader which front the file belongs to, with 0 meaning
        // that the file holds them all.
        ReadFrontFile(data, path, current_);
    } catch (const KTools::ExceptBase&) {
        error = FormatError(path);
        return false;
    }
    files_.Remove(current_);
    files_.Insert(current_, path);
    if (current_ != 0) {
        Points front;
        GetFrontPoints(data.newPointsByFront, front, current_);
        points_.Remove(current_);
        points_.Insert(current_, front);
    } else {
        // A file for all fronts replaces the whole point table, so no front keeps points from the
        // file before it.
        points_.Clear();
        CopyNewFronts(data, points_);
    }
    return true;
}

bool FrontFileTable::IsValid() const
{
    if (files_.Count() == 0) return false;
    for (auto it = files_.Begin(); it.Valid(); it.Next())
        if (it.Value().IsEmpty()) return false;
    return true;
}

void FrontFileTable::GetFrontFiles(FileDict& out) const
{
    out.Clear();
    for (auto it = files_.Begin(); it.Valid(); it.Next()) out.Insert(it.Key(), it.Value());
}

// ---- reading, extensions and templates ----

bool ReadLocatedFiles(const FileDict& files, PointDict& oldPoints, PointDict& newPoints,
                      KTools::Dict<int, bool>& closed, String& error)
{
    // One record gathers the fronts of all files, and the outputs are filled from it after the
    // loop. A failure in the second file therefore leaves no trace of the first.
    FrontFileData data;
    for (auto it = files.Begin(); it.Valid(); it.Next()) {
        try {
            ReadFrontFile(data, it.Value(), it.Key());
        } catch (const KTools::ExceptBase&) {
            error = FormatError(it.Value());
            return false;
        }
    }
    GetFrontLists(data, oldPoints, newPoints, closed);
    return true;
}

bool HandPointsToFitter(FlawFront& fitter, const PointDict& oldPoints, const PointDict& newPoints)
{
    if (oldPoints.Count() > 0) return fitter.SetOldAndNewFronts(oldPoints, newPoints);
    if (newPoints.Count() > 0) return fitter.SetNewFrontsFromDict(newPoints);
    return true;
}

double FrontMeanExtension(const List<double>& extensions)
{
    if (extensions.Count() == 0) return 0.0;
    double sum = 0.0;
    for (const double e : extensions) sum += e;
    return sum / extensions.Count();
}

double MeanExtension(const List<List<double>>& extensions)
{
    if (extensions.Count() == 0) return 0.0;
    double sum = 0.0;
    for (const List<double>& front : extensions) sum += FrontMeanExtension(front);
    // Each front weighs the same however many points it has: {1, 2, 3} and {4} give (2 + 4) / 2 =
    // 3, not the 2.5 of a mean over all points.
    return sum / extensions.Count();
}

double RadiusOnActivation(double radius, int radiusType, double meanExtension)
{
    if (radius > 0.0) return radius;
    // With a mean extension of 2.5, an unset absolute radius becomes 1.375.
    if (radiusType == TemplateParams::ABSOLUTE) return 0.55 * meanExtension;
    if (radiusType == TemplateParams::RELATIVE) return 55.0;
    return radius;
}

double AbsoluteRadius(double radius, int radiusType, double meanExtension)
{
    return radiusType == TemplateParams::RELATIVE ? radius / 100.0 * meanExtension : radius;
}

void ApplyTemplateChoice(TemplateParams& params, bool useTemplate, double radius, int radiusType, bool simple,
                         double meanExtension)
{
    if (useTemplate) params.use_templates = true;
    params.radii.Clear();
    // The radius is stored already converted, which is why the type below is set to absolute: 40
    // percent of a mean extension of 2.5 is stored as 1.0.
    params.radii.Append(AbsoluteRadius(radius, radiusType, meanExtension));
    params.radius_type = TemplateParams::ABSOLUTE;
    params.simp_int = simple;
}

double PreviewTemplateRadius(double radius, int radiusType, double meanExtension)
{
    double r = radius;
    if (radiusType != TemplateParams::ABSOLUTE) {
        // The limit applies to the percentage, before conversion: at a mean extension of 2.5, 4
        // gives 0 while 5 gives 0.125.
        if (r < 5.0) return 0.0;
        r = r / 100.0 * meanExtension;
    }
    return r > 0.0 ? r : 0.0;
}

bool FrontShowsTemplate(double radius, double frontMeanExtension)
{
    // A radius exactly at the limit still shows: for a mean extension of 5 the limit is 0.001.
    return radius > 0.0 && !(radius < frontMeanExtension / 5000.0);
}

List<int> TemplateSampleIndices(int count)
{
    List<int> indices;
    if (count <= 0) return indices;
    const int step = count > 500 ? 10 : count > 200 ? 4 : count > 100 ? 2 : 1;
    indices.Append(0);
    // Stopping short of count - step keeps the closing index at least a full step away from the
    // last regular sample. For 150 points the step is 2, the loop ends at 146 and 149 follows.
    for (int j = step; j < count - step; j += step) indices.Append(j);
    // A front of one point already has its last index in the list, so 0 is not added twice.
    if (count - 1 > indices[-1]) indices.Append(count - 1);
    return indices;
}

// ---- fit records and the preview fit ----

List<FitData> FitParamsToReturn(const FittingOptionsData& options, bool retainAll)
{
    List<FitData> fits;
    options.StoreFitData(fits);
    for (FitData& d : fits) {
        // Both settings belong to the page rather than to a front, so they overwrite whatever the
        // stored records carried.
        d.retainAllNodes = retainAll;
        d.autoAdjustFit = options.autoAdjust.Get();
    }
    return fits;
}

PreviewFit FitPreview(FlawFront& fitter, FittingOptionsData& options, const KTools::Dict<int, bool>& closed,
                      bool* updatingGuard)
{
    PreviewFit out;
    bool anyNew = false;
    for (const Points& front : fitter.newPoints) anyNew = anyNew || front.Count() > 0;
    if (!anyNew) return out;

    // This has to come before the records are collected below, or they would miss the values now
    // shown.
    options.CopyShownToAllFronts();
    fitter.PrepareGeomFronts();

    List<bool> closedList;
    // Flags are matched to fronts by their position in the dictionary's iteration, not by key.
    // Fronts beyond the last flag are fitted as open.
    for (auto it = closed.Begin(); it.Valid(); it.Next()) closedList.Append(it.Value());
    for (const bool c : closedList) out.allClosed = out.allClosed && c;

    const int n = fitter.oldPoints.Count();
    List<FitData> fits;
    for (int f = 0; f < n; ++f) fits.Append(options.FrontFitData(f));
    List<bool> fitClosed = closedList;
    while (fitClosed.Count() < n) fitClosed.Append(false);
    List<List<KTools::Vec3D>> newFronts, oldFronts;
    List<List<double>> extensions;
    fitter.FitFrontPoints(fits, fitClosed, newFronts, oldFronts, extensions, options.autoAdjust.Get());
    out.ran = true;

    // The records as the fit left them back into the page, without the page reacting.
    {
        FitGuardSet guard(updatingGuard);
        for (FitData& d : fits) ResetUnusedFitParameters(d);
        int shown = options.frontShown.Get();
        // A negative index counts from the end, so -1 with two fronts means the second. An index
        // still out of range shows the defaults.
        if (shown < 0) shown += fits.Count();
        FitData current = shown >= 0 && shown < fits.Count() ? fits[shown] : FittingOptionsData::Defaults();
        ResetUnusedFitParameters(current);
        options.LoadShared(current);
        for (int f = 0; f < fits.Count() && f < options.frontFitType.Count(); ++f) {
            // The partial tolerance is saved and put back around the call, so the front keeps its
            // own value whatever the fitted record holds.
            const double tolerance = options.frontPartialTolerance[f];
            options.SetFrontFitData(f, fits[f]);
            options.frontPartialTolerance[f] = tolerance;
        }
    }
    out.newFronts = newFronts;

    if (out.allClosed) {
        out.usable.fixedOrderPoly = false;
        out.usable.multiplePoly = false;
        out.usable.extrapolationFields = false;
        out.usable.ignoredPointsFields = false;
        out.usable.hermitian = true;
    } else {
        // One open front is enough to rule out the Hermitian fit; the other flags then keep their
        // initial values.
        out.usable.hermitian = false;
    }
    return out;
}

bool CrackSphere(const List<Points>& fronts, const PointDict& more, KTools::Vec3D& centre, double& radius)
{
    bool any = false;
    KTools::Vec3D low, high;
    const auto take = [&](const Points& points) {
        for (const KTools::Vec3D& p : points) {
            // The first point seeds both corners, so the origin does not stretch the box of a
            // crack that lies far from it.
            if (!any) {
                low = high = p;
                any = true;
                continue;
            }
            low = KTools::Vec3D(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = KTools::Vec3D(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    };
    for (const Points& front : fronts) take(front);
    for (auto it = more.Begin(); it.Valid(); it.Next()) take(it.Value());
    if (!any) return false;
    centre = KTools::Vec3D(0.5 * (low.x + high.x), 0.5 * (low.y + high.y), 0.5 * (low.z + high.z));
    // A box of 2 by 1.5 by 0.4 gives sqrt(6.41) / 2, about 1.27.
    radius = 0.5 * (high - low).Length();
    return true;
}

void RefitTimer::Time(const std::function<void()>& refit)
{
    const double start = Now();
    refit();
    // Stored only after the refit returns, so one that throws leaves the previous duration in
    // place.
    last_ = Now() - start;
}

double RefitTimer::Now() const
{
    if (clock_) return clock_();
    // Only differences between two readings matter, and a steady clock does not jump when the
    // system time is adjusted.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace ReadGrowth
