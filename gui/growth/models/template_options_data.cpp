/*
 * Keeps a working copy of the template parameters while one radius is edited at a time, then hands
 * the whole set back. Load fills the copy and the shown mode and radius, the selection and edit
 * methods move values between the shown radius and the per-front list, and Store folds the shown
 * state in before copying out. The preview functions hold no state; they turn extensions and radii
 * into start values and lengths.
 */
#include "gui/growth/models/template_options_data.hpp"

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
    // The count of fronts to offer is at least 1, even when the radius list is empty.
    return params.radii.Count() > 0 ? params.radii.Count() : 1;
}

void TemplateOptionsData::Store(TemplateParams& out)
{
    switch (mode) {
        case ABSOLUTE_MODE: params.radius_type = TemplateParams::ABSOLUTE; break;
        case PERCENT_MODE: params.radius_type = TemplateParams::RELATIVE; break;
        case VARIABLE_MODE: params.radius_type = TemplateParams::VARIABLE; break;
        // An unknown mode keeps the radius type that params already had.
        default: break;
    }
    const int n = params.radii.Count();
    if (n > 0) {
        // A negative front counts from the end: with 3 radii, -1 gives index 2. An index still
        // outside the list leaves the radii alone.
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
    if (selectedFront >= 0 && selectedFront < params.radii.Count()) params.radii[selectedFront] = value;
    if (setAll) {
        for (int i = 0; i < params.radii.Count(); ++i) params.radii[i] = value;
    }
}

void TemplateOptionsData::SetAllFronts(bool on)
{
    setAll = on;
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
    const int step = pointCount > 100 ? 2 : 1;
    for (int i = 0; i < pointCount; i += step) out.Append(i);
    // The end point must be sampled: 150 points in steps of 2 stop at 148, so 149 is added, while
    // 101 points already end on 100.
    if (pointCount > 0 && out[-1] != pointCount - 1) out.Append(pointCount - 1);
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

double PreviewLength(int mode, double radius, double meanExtension)
{
    // Outside absolute mode the radius is a percentage: 50 of a mean extension of 0.2 gives 0.1.
    return mode == TemplateOptionsData::ABSOLUTE_MODE ? radius : radius / 100.0 * meanExtension;
}

}  // namespace TemplatePreview
