// The model's shared element-class instances and its lookups by element type. The instances
// are constant-initialised: they exist before any code runs and are never created or
// destroyed at run time, so any static initialiser may look them up.
#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_pyramid.hpp"
#include "ktools/fem/elements/ec_quadrilateral.hpp"
#include "ktools/fem/elements/ec_tetrahedral.hpp"
#include "ktools/fem/elements/ec_triangle.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "ktools/fem/elements/sec_line3.hpp"
#include "ktools/fem/elements/sec_quadrilateral.hpp"
#include "ktools/fem/elements/sec_triangle.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KTools {

namespace {

constinit const ECTetrahedral4 kTet4Class;
constinit const ECTetrahedral10 kTet10Class;
constinit const ECPyramid5 kPyramid5Class;
constinit const ECPyramid13 kPyramid13Class;
constinit const ECWedge6 kWedge6Class;
constinit const ECWedge15 kWedge15Class;
constinit const ECBrick8 kBrick8Class;
constinit const ECBrick20 kBrick20Class;
constinit const ECTriangle3 kTriangle3Class;
constinit const ECTriangle6 kTriangle6Class;
constinit const ECQuadrilateral4 kQuad4Class;
constinit const ECQuadrilateral8 kQuad8Class;
constinit const SECTriangle3 kSurfTriangle3Class;
constinit const SECTriangle6 kSurfTriangle6Class;
constinit const SECQuadrilateral4 kSurfQuad4Class;
constinit const SECQuadrilateral8 kSurfQuad8Class;
constinit const SECLine3 kSurfLine3Class;

// By element type code 0 to 11 (solid 0-7, planar 8-11).
constinit const ElemClass* const kSolidAndPlanar[12] = {
    &kTet4Class,   &kTet10Class,   &kPyramid5Class, &kPyramid13Class, &kWedge6Class, &kWedge15Class,
    &kBrick8Class, &kBrick20Class, &kTriangle3Class, &kTriangle6Class, &kQuad4Class, &kQuad8Class,
};

// By element type code 12 to 16.
constinit const SurfElemClass* const kSurface[5] = {
    &kSurfTriangle3Class, &kSurfTriangle6Class, &kSurfQuad4Class, &kSurfQuad8Class, &kSurfLine3Class,
};

// Class kinds returned by GetElemClass.
constexpr int kOtherKind = 0;
constexpr int kSolidKind = 1;
constexpr int kSurfaceKind = 2;
constexpr int kPlanarKind = 3;

}  // namespace

const ElemClass* FemModel::GetSolidElemClass(ElemType type, const ElemClass*& elemClass)
{
    const int code = type;
    elemClass = code >= kTet4 && code <= kQuad8 ? kSolidAndPlanar[code] : nullptr;
    return elemClass;
}

int FemModel::GetElemClass(ElemType type, const ElemClass*& elemClass, const SurfElemClass*& surfClass)
{
    const int code = type;
    if (code >= kTet4 && code <= kBrick20) {
        elemClass = kSolidAndPlanar[code];
        return kSolidKind;
    }
    if (code >= kTriangle3 && code <= kQuad8) {
        elemClass = kSolidAndPlanar[code];
        return kPlanarKind;
    }
    elemClass = nullptr;
    if (code >= kSurfTriangle3 && code <= kSurfLine3) {
        surfClass = kSurface[code - kSurfTriangle3];
        return kSurfaceKind;
    }
    surfClass = nullptr;
    return kOtherKind;
}

}  // namespace KTools
