#pragma once
// ResidElemTract: one face of a crack with its node ids, node coordinates and nodal tractions,
// the unit in which crack-face tractions are handed to the FE model; with the integration of
// such a face (plain, and adaptive against a surface-treatment depth profile), the correction
// of the nodal values of a surface-treatment traction, and the traction vector at a face node
// from a stress tensor. Records are plain values and temporaries of one application of the
// tractions. Model units.
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/treated_surface.hpp"

class ResidElemTract {
public:
    ResidElemTract() = default;
    /// Copies of the lists; no vectors, flag false.
    ResidElemTract(int elemId, int faceNumber, const KTools::List<int>& nodeIds, const KTools::List<KTools::Vec3D>& points,
                   const KTools::List<double>& nodeValues);
    /// A triangle: three node ids, three points and three values.
    ResidElemTract(int elemId, int faceNumber, int id0, int id1, int id2, const KTools::Vec3D& p0,
                   const KTools::Vec3D& p1, const KTools::Vec3D& p2, double v0, double v1, double v2);

    /// The integral over the face spanned by `coords` of the field interpolated from `values`,
    /// by the four-point rule of the linear triangle (3 points) or quadrilateral (4 points); 0
    /// for any other number of points, and for a value count that differs from the point count.
    double Integral() const;

    /// The integral of the depth profile `dist` (0 where the surface gives no depth or the depth
    /// lies outside the profile) over this face, refining by quartering triangles until the
    /// integrals fall to 1e-8 or a refinement agrees with the level above. A quadrilateral is
    /// split into the triangles (0, 1, 2) and (0, 2, 3); faces of other sizes give 0.
    double AdaptiveIntegral(const TreatedSurface& surface, const KTools::InterpFunc& dist) const;

    /// A triangle of the three points with node ids -1, the profile's value at each point as
    /// its values, and this record's element id and face number.
    ResidElemTract MakeSubTriangle(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2,
                                   const TreatedSurface& surface, const KTools::InterpFunc& dist) const;

    int elem_id = 0;                           ///< element whose face this is
    int face = 0;                              ///< face number within that element
    KTools::List<int> node_ids;                ///< as the caller gives them; -1 for sub-triangle corners
    KTools::List<KTools::Vec3D> coords;        ///< the face's points on one side (3, 4, 6 or 8)
    KTools::List<double> values;               ///< nodal traction values, one per point
    KTools::List<KTools::Vec3D> vectors;       ///< nodal traction vectors (tractions from an outside analysis)
    KTools::List<KTools::Vec3D> vectors2;      ///< the same for the second part of a modal outside case
    bool flag = false;                         ///< a mark copied from the crack-face table; false here

private:
    double AdaptiveTriangle(const TreatedSurface& surface, const KTools::InterpFunc& dist, int level) const;
};

/// Scales the values of each face so that their integral equals the adaptive integral of the
/// traction's profile over the face; a face whose own integral is at most 1e-6 in size keeps
/// its values.
void RescaleSurfTreatValues(const SurfTreatCrackTraction& traction, KTools::List<ResidElemTract>& elements);

/// The unit normal of a face at its local node k, from the linear corner face (3 or 6 points:
/// triangle; 4 or 8: quadrilateral; a mid-side node sits at the parametric midpoint of corners
/// k mod c and (k + 1) mod c), and the traction sigma . n. The stress holds (xx, yy, zz, xy, yz,
/// xz). False, outputs untouched, for another point count or a k that is not a node of the face.
bool FaceNodeTraction(int k, const KTools::List<KTools::Vec3D>& coords, const KTools::ColTensor& stress,
                      KTools::Vec3D& normal, KTools::Vec3D& traction);
