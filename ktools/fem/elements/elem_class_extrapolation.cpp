// The four Extrapolate operations of every element and surface class. Each hands its two lists
// to the one routine of its node layout; a planar class and the surface class of the same shape
// share a layout and so run the same code, reading nothing of the class instance.
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_pyramid.hpp"
#include "ktools/fem/elements/ec_quadrilateral.hpp"
#include "ktools/fem/elements/ec_tetrahedral.hpp"
#include "ktools/fem/elements/ec_triangle.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "ktools/fem/elements/extrapolation.hpp"
#include "ktools/fem/elements/sec_line3.hpp"
#include "ktools/fem/elements/sec_quadrilateral.hpp"
#include "ktools/fem/elements/sec_triangle.hpp"

namespace KTools {

using Extrapolation::Apply;
using Extrapolation::Layout;

// ----- ECTetrahedral4 -----

void ECTetrahedral4::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kTet4, pointValues, nodeValues);
}

void ECTetrahedral4::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kTet4, pointValues, nodeValues);
}

void ECTetrahedral4::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kTet4, pointValues, nodeValues);
}

void ECTetrahedral4::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kTet4, pointValues, nodeValues);
}

// ----- ECTetrahedral10 -----

void ECTetrahedral10::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kTet10, pointValues, nodeValues);
}

void ECTetrahedral10::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kTet10, pointValues, nodeValues);
}

void ECTetrahedral10::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kTet10, pointValues, nodeValues);
}

void ECTetrahedral10::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kTet10, pointValues, nodeValues);
}

// ----- ECPyramid5 -----

void ECPyramid5::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kPyramid5, pointValues, nodeValues);
}

void ECPyramid5::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kPyramid5, pointValues, nodeValues);
}

void ECPyramid5::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kPyramid5, pointValues, nodeValues);
}

void ECPyramid5::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kPyramid5, pointValues, nodeValues);
}

// ----- ECPyramid13 -----

void ECPyramid13::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kPyramid13, pointValues, nodeValues);
}

void ECPyramid13::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kPyramid13, pointValues, nodeValues);
}

void ECPyramid13::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kPyramid13, pointValues, nodeValues);
}

void ECPyramid13::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kPyramid13, pointValues, nodeValues);
}

// ----- ECWedge6 -----

void ECWedge6::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kWedge6, pointValues, nodeValues);
}

void ECWedge6::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kWedge6, pointValues, nodeValues);
}

void ECWedge6::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kWedge6, pointValues, nodeValues);
}

void ECWedge6::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kWedge6, pointValues, nodeValues);
}

// ----- ECWedge15 -----

void ECWedge15::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kWedge15, pointValues, nodeValues);
}

void ECWedge15::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kWedge15, pointValues, nodeValues);
}

void ECWedge15::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kWedge15, pointValues, nodeValues);
}

void ECWedge15::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kWedge15, pointValues, nodeValues);
}

// ----- ECBrick8 -----

void ECBrick8::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kBrick8, pointValues, nodeValues);
}

void ECBrick8::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kBrick8, pointValues, nodeValues);
}

void ECBrick8::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kBrick8, pointValues, nodeValues);
}

void ECBrick8::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kBrick8, pointValues, nodeValues);
}

// ----- ECBrick20 -----

void ECBrick20::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kBrick20, pointValues, nodeValues);
}

void ECBrick20::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kBrick20, pointValues, nodeValues);
}

void ECBrick20::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kBrick20, pointValues, nodeValues);
}

void ECBrick20::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kBrick20, pointValues, nodeValues);
}

// ----- ECTriangle3 -----

void ECTriangle3::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kTri3, pointValues, nodeValues);
}

void ECTriangle3::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kTri3, pointValues, nodeValues);
}

void ECTriangle3::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kTri3, pointValues, nodeValues);
}

void ECTriangle3::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kTri3, pointValues, nodeValues);
}

// ----- ECTriangle6 -----

void ECTriangle6::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kTri6, pointValues, nodeValues);
}

void ECTriangle6::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kTri6, pointValues, nodeValues);
}

void ECTriangle6::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kTri6, pointValues, nodeValues);
}

void ECTriangle6::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kTri6, pointValues, nodeValues);
}

// ----- ECQuadrilateral4 -----

void ECQuadrilateral4::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kQuad4, pointValues, nodeValues);
}

void ECQuadrilateral4::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kQuad4, pointValues, nodeValues);
}

void ECQuadrilateral4::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kQuad4, pointValues, nodeValues);
}

void ECQuadrilateral4::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kQuad4, pointValues, nodeValues);
}

// ----- ECQuadrilateral8 -----

void ECQuadrilateral8::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kQuad8, pointValues, nodeValues);
}

void ECQuadrilateral8::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kQuad8, pointValues, nodeValues);
}

void ECQuadrilateral8::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kQuad8, pointValues, nodeValues);
}

void ECQuadrilateral8::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kQuad8, pointValues, nodeValues);
}

// ----- SECTriangle3 -----

void SECTriangle3::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kTri3, pointValues, nodeValues);
}

void SECTriangle3::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kTri3, pointValues, nodeValues);
}

void SECTriangle3::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kTri3, pointValues, nodeValues);
}

void SECTriangle3::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kTri3, pointValues, nodeValues);
}

// ----- SECTriangle6 -----

void SECTriangle6::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kTri6, pointValues, nodeValues);
}

void SECTriangle6::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kTri6, pointValues, nodeValues);
}

void SECTriangle6::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kTri6, pointValues, nodeValues);
}

void SECTriangle6::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kTri6, pointValues, nodeValues);
}

// ----- SECQuadrilateral4 -----

void SECQuadrilateral4::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kQuad4, pointValues, nodeValues);
}

void SECQuadrilateral4::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kQuad4, pointValues, nodeValues);
}

void SECQuadrilateral4::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kQuad4, pointValues, nodeValues);
}

void SECQuadrilateral4::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kQuad4, pointValues, nodeValues);
}

// ----- SECQuadrilateral8 -----

void SECQuadrilateral8::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kQuad8, pointValues, nodeValues);
}

void SECQuadrilateral8::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kQuad8, pointValues, nodeValues);
}

void SECQuadrilateral8::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kQuad8, pointValues, nodeValues);
}

void SECQuadrilateral8::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kQuad8, pointValues, nodeValues);
}

// ----- SECLine3 -----

void SECLine3::ExtrapolateMatrices(const List<FullTensor>& pointValues, List<FullTensor>& nodeValues) const
{
    Apply(Layout::kLine3, pointValues, nodeValues);
}

void SECLine3::ExtrapolateTensors(const List<ColTensor>& pointValues, List<ColTensor>& nodeValues) const
{
    Apply(Layout::kLine3, pointValues, nodeValues);
}

void SECLine3::ExtrapolateVectors(const List<Vec3D>& pointValues, List<Vec3D>& nodeValues) const
{
    Apply(Layout::kLine3, pointValues, nodeValues);
}

void SECLine3::ExtrapolateScalars(const List<double>& pointValues, List<double>& nodeValues) const
{
    Apply(Layout::kLine3, pointValues, nodeValues);
}

}  // namespace KTools
