/*
 * Plain arithmetic on growth records, field by field, plus the evaluation of a point's data along
 * its path. Add, Scale and Difference each list the fields by hand, so a new field of GrowthData
 * must be entered in all three; Scaled and Sum build on them and follow along.
 */
#include "fracture/growth/growth_data.hpp"

void GrowthData::Add(const GrowthData& o)
{
    cycles += o.cycles;
    time += o.time;
    extension += o.extension;
    trackedExtension += o.trackedExtension;
    passes += o.passes;
    kinkSum += o.kinkSum;
    cyclicExtension += o.cyclicExtension;
    cyclicTrackedExtension += o.cyclicTrackedExtension;
    timeExtension += o.timeExtension;
    timeTrackedExtension += o.timeTrackedExtension;
    cyclicKinkSum += o.cyclicKinkSum;
    timeKinkSum += o.timeKinkSum;
}

void GrowthData::Scale(std::int64_t n)
{
    // Cycles and passes are multiplied as integers and stay exact beyond 2^53, where a double no
    // longer holds every whole number. The product must fit in 64 bits.
    const double d = static_cast<double>(n);
    cycles *= n;
    time *= d;
    extension *= d;
    trackedExtension *= d;
    passes *= n;
    kinkSum *= d;
    cyclicExtension *= d;
    cyclicTrackedExtension *= d;
    timeExtension *= d;
    timeTrackedExtension *= d;
    cyclicKinkSum *= d;
    timeKinkSum *= d;
}

GrowthData GrowthData::Scaled(std::int64_t n, const GrowthData& o)
{
    GrowthData r = o;
    r.Scale(n);
    return r;
}

// Fields may come out negative when b is the larger record; nothing is clamped.
GrowthData GrowthData::Difference(const GrowthData& a, const GrowthData& b)
{
    GrowthData r;
    r.cycles = a.cycles - b.cycles;
    r.time = a.time - b.time;
    r.extension = a.extension - b.extension;
    r.trackedExtension = a.trackedExtension - b.trackedExtension;
    r.passes = a.passes - b.passes;
    r.kinkSum = a.kinkSum - b.kinkSum;
    r.cyclicExtension = a.cyclicExtension - b.cyclicExtension;
    r.cyclicTrackedExtension = a.cyclicTrackedExtension - b.cyclicTrackedExtension;
    r.timeExtension = a.timeExtension - b.timeExtension;
    r.timeTrackedExtension = a.timeTrackedExtension - b.timeTrackedExtension;
    r.cyclicKinkSum = a.cyclicKinkSum - b.cyclicKinkSum;
    r.timeKinkSum = a.timeKinkSum - b.timeKinkSum;
    return r;
}

GrowthData GrowthData::Sum(const GrowthData& a, const GrowthData& b)
{
    GrowthData r = a;
    r.Add(b);
    return r;
}

RatePointData PathPointData::At(double s) const
{
    RatePointData r;
    // Temperature and extra data are masked out, because a path holds neither.
    r.flags = known & (RatePointData::kYieldStress | RatePointData::kDepth | RatePointData::kCoordinates);
    // Without interpolation the start values apply along the whole path.
    const double f = interpolate ? s : 0.0;
    auto blend = [&](double start, double change, int bit) {
        // A change counts only if its own bit is set. With start 400, change -50 and s = 0.5 the
        // result is 375; with the bit missing it stays 400.
        return (changeKnown & bit) != 0 ? start + f * change : start;
    };
    r.yieldStress = blend(yieldStress, dYieldStress, RatePointData::kYieldStress);
    r.depth = blend(depth, dDepth, RatePointData::kDepth);
    for (int i = 0; i < 3; ++i)
        r.coordinates[i] = blend(coordinates[i], dCoordinates[i], RatePointData::kCoordinates);
    return r;
}
