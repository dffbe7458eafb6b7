/*
 * Keeps a working copy of the template parameters in step with the one radius that is on display,
 * and works out the radii, sample points and warnings of the previews. Load fills the copy, the
 * select and edit calls move values between the shown radius and the entries, and Store writes the
 * copy back out. The preview functions keep no state, so their results depend on their arguments
 * alone; only OneTimeWarnings remembers earlier calls.
 */
#include "gui/growth_plan/models/template_options_data.hpp"

#include <algorithm>

int TemplateOptionsData::Load(const TemplateParams& source)
{
    params = source;
    switch (params.radius_type) {
        case TemplateParams::ABSOLUTE: mode = ABSOLUTE_MODE; break;
        case TemplateParams::RELATIVE: mode = PERCENT_MODE; break;
        case TemplateParams::VARIABLE: mode = VARIABLE_MODE; break;
    }
    radius = params.radii.Count() > 0 ? params.radii[0] : 0.0;
    selectedFront = 0;
    currentFront = 0;
    // An empty list still answers 1, so the caller has one front to show; Store later creates its
    // entry.
    return params.radii.Count() > 0 ? params.radii.Count() : 1;
}

// Changes the working copy as well as the output, so a second Store starts from the merged values.
void TemplateOptionsData::Store(TemplateParams& out)
{
    switch (mode) {
        case ABSOLUTE_MODE: params.radius_type = TemplateParams::ABSOLUTE; break;
        case PERCENT_MODE: params.radius_type = TemplateParams::RELATIVE; break;
        case VARIABLE_MODE: params.radius_type = TemplateParams::VARIABLE; break;
        default: break;
    }
    const int n = params.radii.Count();
    if (n > 0) {
        // With three radii, -1 becomes entry 2, while -4 becomes -1 and is dropped by the range
        // check below.
        int index = currentFront < 0 ? n + currentFront : currentFront;
        if (index >= 0 && index < n) params.radii[index] = radius;
    } else {
        params.radii.Append(radius);
    }
    out = params;
}

void TemplateOptionsData::SelectFront(int front)
{
    if (front < 0 || front >= params.radii.Count()) return;
    selectedFront = front;
    currentFront = front;
    radius = params.radii[front];
}

void TemplateOptionsData::EditRadius(double value)
{
    radius = value;
    // The entry is written at once, so selecting another front, which overwrites the shown radius,
    // does not lose the edit.
    if (selectedFront >= 0 && selectedFront < params.radii.Count()) params.radii[selectedFront] = value;
    if (setAll) {
        for (int i = 0; i < params.radii.Count(); ++i) params.radii[i] = value;
    }
}

void TemplateOptionsData::SetAllFronts(bool on)
{
    setAll = on;
    // Switching off leaves the entries equal; the earlier separate radii are not kept anywhere.
    if (!on) return;
    for (int i = 0; i < params.radii.Count(); ++i) params.radii[i] = radius;
}

void TemplateOptionsData::ExtendRadii(int fronts)
{
    while (params.radii.Count() < fronts) params.radii.Append(radius);
}

void TemplateOptionsData::RebuildRadii(int fronts)
{
    params.radii.Clear();
    for (int i = 0; i < fronts; ++i) params.radii.Append(radius);
}

namespace TemplatePreview {

KTools::List<int> SampleIndices(int pointCount)
{
    KTools::List<int> out;
    if (pointCount <= 0) return out;
    const int step = pointCount > 100 ? 2 : 1;
    out.Append(0);
    // Stopping below n - step keeps the last point from being added twice. With 102 points the
    // loop ends at 98 and 101 follows, so the final gap is 3.
    for (int k = step; k < pointCount - step; k += step) out.Append(k);
    if (pointCount > 1) out.Append(pointCount - 1);
    return out;
}

double MeanPositive(const KTools::List<double>& values)
{
    double sum = 0.0;
    int count = 0;
    for (int i = 0; i < values.Count(); ++i) {
        if (values[i] > 0.0) {
            sum += values[i];
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

double GrowPageStartRadius(int mode, double extensionSum, int fronts)
{
    if (mode != TemplateOptionsData::ABSOLUTE_MODE) return 50.0;
    return fronts > 0 ? 0.5 * extensionSum / fronts : 0.0;
}

double MergePageStartRadius(int mode, double meanExtension)
{
    return mode == TemplateOptionsData::ABSOLUTE_MODE ? meanExtension / 5.0 : 20.0;
}

double MergePreviewRadius(double shown, double meanExtension) { return shown > 0.0 ? shown : meanExtension / 5.0; }

double MergePreviewLength(int mode, double value, double meanExtension)
{
    // Written as a negated test so that NaN also takes the fallback.
    if (!(value > 0.0)) return meanExtension / 5.0;
    return mode == TemplateOptionsData::ABSOLUTE_MODE ? value : value / 100.0 * meanExtension;
}

// The argument t is already a length and is used as it stands, while values from entries go
// through MergePreviewLength.
MergeRadii MergePreviewRadii(int mode, double t, int selected, int separate, const KTools::List<double>& entries,
                             double meanExtension)
{
    MergeRadii out;
    if (separate == selected) {
        out.separate = t;
        out.merged = t;
        for (int i = 0; i < entries.Count(); ++i) {
            // The first other entry is entry 1 when front 0 is separate, otherwise entry 0.
            if (i == separate) continue;
            out.merged = MergePreviewLength(mode, entries[i], meanExtension);
            break;
        }
        return out;
    }
    out.merged = t;
    out.separate = separate >= 0 && separate < entries.Count() ? MergePreviewLength(mode, entries[separate], meanExtension)
                                                                : t;
    return out;
}

KTools::List<KTools::Vec3D> MergeSampleNormals(int pointCount, const KTools::List<KTools::Vec3D>& frames)
{
    KTools::List<KTools::Vec3D> out;
    if (frames.Count() == 0) return out;
    const auto frame = [&frames](int k) { return frames[std::clamp(k, 0, frames.Count() - 1)]; };
    // The first-point test comes before the last-point test, so a single point takes the first
    // vector. The clamp covers fronts with more points than vectors.
    for (int j = 0; j < pointCount; ++j) {
        if (j == 0) out.Append(frame(0));
        else if (j == pointCount - 1) out.Append(frame(frames.Count() - 1));
        else out.Append(frame(j - 1));
    }
    return out;
}

double PreviewLength(int mode, double radius, double meanExtension)
{
    // Unlike MergePreviewLength, zero or negative radii get no fallback here.
    return mode == TemplateOptionsData::ABSOLUTE_MODE ? radius : radius / 100.0 * meanExtension;
}

NearSurfaceDecision DecideNearSurface(const KTools::List<NearPoint>& points, double d)
{
    NearSurfaceDecision out;
    bool close = false;
    for (const NearPoint& p : points)
        if (p.side != NearPoint::INSIDE || p.distance <= d) close = true;
    if (!close) return out;

    // The sides in order, on counting with outside: inside, out and back inside?
    bool startsInside = points.Count() > 0 && points[0].side == NearPoint::INSIDE;
    // A point on the surface counts as out here, so inside, on, inside already completes the
    // pattern.
    bool wentOut = false, cameBack = false, changes = false;
    for (int i = 0; i < points.Count(); ++i) {
        const bool inside = points[i].side == NearPoint::INSIDE;
        if (i > 0 && inside != (points[i - 1].side == NearPoint::INSIDE)) changes = true;
        if (!inside && startsInside) wentOut = true;
        if (inside && wentOut) cameBack = true;
    }
    if (startsInside && wentOut && cameBack) {
        out.warn = true;
        int farOutside = 0;
        int farthest = -1;
        for (int i = 0; i < points.Count(); ++i) {
            const NearPoint& p = points[i];
            if (p.side == NearPoint::OUTSIDE && p.distance > d) ++farOutside;
            // The strict comparison keeps the earliest of equally distant points.
            if (p.side != NearPoint::INSIDE && (farthest < 0 || p.distance > points[farthest].distance)) farthest = i;
        }
        if (farOutside < 3 && farthest >= 0) out.checkAt = points[farthest].index;
        return out;
    }
    // A single crossing, such as out then in, matches neither branch and returns without a
    // warning.
    if (!changes) {
        int closest = -1;
        for (int i = 0; i < points.Count(); ++i)
            if (points[i].distance < d && (closest < 0 || points[i].distance < points[closest].distance)) closest = i;
        if (closest >= 0) {
            out.warn = true;
            out.checkAt = points[closest].index;
        }
    }
    return out;
}

KTools::List<int> OneTimeWarnings::Due(bool extrapolation, bool growth)
{
    KTools::List<int> due;
    // Returning before the flags are touched keeps a box available for a later call once warnings
    // are enabled.
    if (!enabled) return due;
    if (extrapolation && !extrapolationShown) {
        extrapolationShown = true;
        due.Append(EXTRAPOLATION);
    }
    if (growth && !growthShown) {
        growthShown = true;
        due.Append(GROWTH);
    }
    return due;
}

}  // namespace TemplatePreview
