#pragma once
// Geometry of one crack front as the SIF path sampling sees it: indices resolved against the
// history (negative ones count from the end), the segment enclosing a normalised position, the
// parameter on it, plane crossings and the nearest point to a given point. Internal to the SIF
// path code (records/sif_hist_calc.cpp and records/sif_hist_compute.cpp).
#include "ktools/base/vec.hpp"
#include "records/history/crack_growth.hpp"

namespace SifSampling {

/// The front, or null when the history, the step or the front is missing.
const CrackFront* FrontAt(const CrackGrowth* history, int step, int front);
/// The point, or null when the front or the point is missing.
const FrontPoint* PointAt(const CrackFront* front, int point);
/// Number of points; 0 for a missing front.
int PointCount(const CrackFront* front);

/// The segment i (points i and i + 1) whose NPos values enclose x: 0 below the front, the last
/// segment above it (-1 for a front of one point), else the first enclosing one, else 0.
int SegmentAt(double x, const CrackFront& front);
/// (x - N(i)) / (N(i + 1) - N(i)); 0 when a point is missing or the segment has no extent.
double SegmentParameter(double x, const CrackFront& front, int i);
/// The Coord at t between points i and i + 1 (a missing point counts as the origin).
KTools::Vec3D CoordAt(const CrackFront& front, int i, double t);

/// Whether plane values va and vb lie on both sides of the plane or on it.
bool Straddles(double va, double vb);
/// The crossing parameter va / (va - vb); 0 for a segment lying in the plane.
double PlaneParameter(double va, double vb);

/// The segment and the clamped parameter on it of the front point nearest to x; the first of
/// equally near segments.
struct ClosestOnFront {
    int segment = 0;
    double u = 0.0;
};
ClosestOnFront ClosestPointOnFront(const KTools::Vec3D& x, const CrackFront& front);

}  // namespace SifSampling
