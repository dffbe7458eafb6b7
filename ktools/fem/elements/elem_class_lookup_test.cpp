/*
 * Checks the two static lookups of FemModel, GetSolidElemClass and GetElemClass, over valid codes
 * and a sample of invalid ones. The first test ties each solid and planar code to its concrete
 * class by run-time type. The second reuses that result by comparing pointers between the two
 * lookups, so it checks concrete types only for the surface codes. Output pointers are preset
 * before the calls so that a written output can be told from an untouched one.
 */
#include <gtest/gtest.h>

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

namespace {

using KTools::ElemClass;
using KTools::FemModel;
using KTools::SurfElemClass;

// A surface-class pointer the caller set before the call, to see whether a lookup touched it.
const KTools::SECQuadrilateral8 kCallerSurface;

// Expected is named at the use, while Base is deduced from the function-pointer field that
// receives the instance, so one template fills both the ElemClass and the SurfElemClass tables.
template <class Expected, class Base>
bool Is(const Base* p)
{
    // A null pointer casts to null and gives false, so a lookup that finds nothing fails its row
    // instead of crashing.
    return dynamic_cast<const Expected*>(p) != nullptr;
}

TEST(ElemClassLookup, SolidLookupCoversTheSolidAndPlanarTypes)
{
    struct Row {
        FemModel::ElemType type;
        bool (*is)(const ElemClass*);
    };
    const Row kRows[] = {
        {FemModel::kTet4, Is<KTools::ECTetrahedral4>},     {FemModel::kTet10, Is<KTools::ECTetrahedral10>},
        {FemModel::kPyramid5, Is<KTools::ECPyramid5>},     {FemModel::kPyramid13, Is<KTools::ECPyramid13>},
        {FemModel::kWedge6, Is<KTools::ECWedge6>},         {FemModel::kWedge15, Is<KTools::ECWedge15>},
        {FemModel::kBrick8, Is<KTools::ECBrick8>},         {FemModel::kBrick20, Is<KTools::ECBrick20>},
        {FemModel::kTriangle3, Is<KTools::ECTriangle3>},   {FemModel::kTriangle6, Is<KTools::ECTriangle6>},
        {FemModel::kQuad4, Is<KTools::ECQuadrilateral4>},  {FemModel::kQuad8, Is<KTools::ECQuadrilateral8>},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(row.type));
        const ElemClass* out = nullptr;
        const ElemClass* result = FemModel::GetSolidElemClass(row.type, out);
        EXPECT_TRUE(row.is(result));
        EXPECT_EQ(out, result);
        // One shared instance per type.
        const ElemClass* again = nullptr;
        // Equality here is of addresses: a lookup that built a new object of the right class per
        // call would fail.
        EXPECT_EQ(FemModel::GetSolidElemClass(row.type, again), result);
    }
    // 12 is the first code past the twelve-entry solid and planar table and -1 the last before it;
    // 12 and 16 are valid surface codes, which this lookup must still refuse.
    for (int code : {12, 16, 17, 18, 21, -1, 99}) {
        SCOPED_TRACE(::testing::Message() << "type " << code);
        const ElemClass* out = nullptr;
        FemModel::GetSolidElemClass(FemModel::kTet4, out);   // a non-null class to overwrite
        EXPECT_EQ(FemModel::GetSolidElemClass(static_cast<FemModel::ElemType>(code), out), nullptr);
        EXPECT_EQ(out, nullptr);
    }
}

TEST(ElemClassLookup, KindsAndClassesOfEveryTypeCode)
{
    // Solid and planar codes store the class, leave the surface output as the caller set it.
    for (int code = 0; code <= 11; ++code) {
        SCOPED_TRACE(::testing::Message() << "type " << code);
        const ElemClass* elemClass = nullptr;
        const SurfElemClass* surfClass = &kCallerSurface;
        const int kind = FemModel::GetElemClass(static_cast<FemModel::ElemType>(code), elemClass, surfClass);
        // Kind 1 is solid (codes 0 to 7) and 3 is planar (8 to 11), so 7 and 8 straddle the
        // change.
        EXPECT_EQ(kind, code <= 7 ? 1 : 3);
        const ElemClass* solid = nullptr;
        EXPECT_EQ(elemClass, FemModel::GetSolidElemClass(static_cast<FemModel::ElemType>(code), solid));
        EXPECT_EQ(surfClass, &kCallerSurface);
    }

    struct SurfRow {
        int code;
        bool (*is)(const SurfElemClass*);
    };
    // The surface table is indexed by code minus 12, so code 14 must reach entry 2, the four-node
    // quadrilateral.
    const SurfRow kSurfRows[] = {
        {12, Is<KTools::SECTriangle3>},      {13, Is<KTools::SECTriangle6>}, {14, Is<KTools::SECQuadrilateral4>},
        {15, Is<KTools::SECQuadrilateral8>}, {16, Is<KTools::SECLine3>},
    };
    for (const SurfRow& row : kSurfRows) {
        SCOPED_TRACE(::testing::Message() << "type " << row.code);
        const ElemClass* elemClass = nullptr;
        FemModel::GetSolidElemClass(FemModel::kBrick8, elemClass);   // a non-null class to overwrite
        const SurfElemClass* surfClass = nullptr;
        EXPECT_EQ(FemModel::GetElemClass(static_cast<FemModel::ElemType>(row.code), elemClass, surfClass), 2);
        EXPECT_EQ(elemClass, nullptr);
        EXPECT_TRUE(row.is(surfClass));
    }

    // 17 is the first code after the surface range; it matches no range, so the kind is 0 and both
    // outputs become null.
    for (int code : {17, 18, 19, 20, 21, -3, 1000}) {
        SCOPED_TRACE(::testing::Message() << "type " << code);
        const ElemClass* elemClass = nullptr;
        FemModel::GetSolidElemClass(FemModel::kBrick8, elemClass);   // a non-null class to overwrite
        // Starts non-null because here, unlike for solid and planar codes, the lookup must clear
        // it.
        const SurfElemClass* surfClass = &kCallerSurface;
        EXPECT_EQ(FemModel::GetElemClass(static_cast<FemModel::ElemType>(code), elemClass, surfClass), 0);
        EXPECT_EQ(elemClass, nullptr);
        EXPECT_EQ(surfClass, nullptr);
    }
}

}  // namespace
