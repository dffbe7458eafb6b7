#pragma once
// Msh3D::FixOverlap: repairs the folded corners of a face triangulated into curved triangles.
// At a corner where the two curved sides cross over each other, the first control leg of one
// side is swung past the other by a small angle (halved on every retry) until no triangle is
// folded; the result is every edge's points at one and two thirds. Lives for one call.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/geometry/cubic_bez_curve.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "msh3d/triangulate/triangulator.hpp"

namespace Msh3D {

class FixOverlap {
public:
    /// Two loop positions, the smaller first.
    using EdgeKey = Triangulator::EdgeKey;
    /// One folded triangle corner.
    struct Overlap {
        int triangle = 0;
        int corner = 0;
        bool inBoundary = false;   ///< the side arriving at the corner is a boundary edge
        bool outBoundary = false;  ///< the side leaving it is a boundary edge
    };
    using Result = KTools::Dict<EdgeKey, KTools::UPair<KTools::Vec3D>>;

    FixOverlap() = default;
    /// Boundary curve i runs from position i to i + 1 mod n; triangle sides get the cubic
    /// through the surface points at the thirds of their parameter chords.
    FixOverlap(const KTools::List<KTools::CubicBezCurve>& boundaryCurves,
               const KTools::List<KTools::Vec2D>& params,
               const KTools::List<KTools::Vec3D>& loopPositions,
               const KTools::List<KTools::UTriple<int>>& triangles,
               const KTools::CubicBezSurf& surface);

    /// Repairs the folds; the thirds of every stored curve go to `result`, which stays empty
    /// when nothing was folded.
    void Fix(Result& result, const KTools::List<KTools::UTriple<int>>& triangles);
    KTools::List<Overlap> FindOverlaps(const KTools::List<KTools::UTriple<int>>& triangles) const;
    /// Turns one leg per overlap with margin 0.03 / 2^attempt; answers the curves as they were.
    KTools::List<KTools::Pair<EdgeKey, KTools::CubicBezCurve>> AdjustCurves(
        const KTools::List<Overlap>& overlaps, const KTools::List<KTools::UTriple<int>>& triangles,
        int attempt);
    bool IsFolded(const KTools::List<KTools::UTriple<int>>& triangles) const;
    /// The cubic triangle through a triangle's side curves (corners, and the sides' points at
    /// one and two thirds) that IsFolded judges: the centre rule, or for a badly distorted net
    /// the interior built from the edge curves.
    KTools::CubicBezSurf NetPatch(const KTools::UTriple<int>& triangle) const;
    /// Writes the triangles' side curves to standard output.
    void DebugDump(const KTools::List<KTools::UTriple<int>>& triangles) const;
    static KTools::Vec3D RotateAboutAxis(const KTools::Vec3D& v, const KTools::Vec3D& axis,
                                         double angle);

    /// The stored curve of a side turned, when needed, to start at `from`.
    KTools::CubicBezCurve CurveFrom(int from, int to) const;

    int boundaryCount = 0;
    KTools::Dict<EdgeKey, KTools::CubicBezCurve> curves;
    KTools::List<KTools::Vec3D> positions;
    bool debug = false;

private:
    bool IsBoundarySide(int a, int b) const;
    /// Unit direction in which the side's curve leaves position c towards x.
    KTools::Vec3D LegDirection(int c, int x) const;
    /// The corner normals of a triangle.
    void CornerNormals(const KTools::UTriple<int>& t, KTools::Vec3D normals[3]) const;
};

}  // namespace Msh3D
