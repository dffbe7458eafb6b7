#pragma once
// The element class of a solid element told by its node count alone (4, 5, 6, 8 corners, or
// 10, 13, 15, 20 nodes in the model's node orders), for test checks that walk node lists without
// the model's element types. Test-only; header-only.
#include <cstddef>

#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_pyramid.hpp"
#include "ktools/fem/elements/ec_tetrahedral.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"

namespace KelTest {

/// The class of a solid of `nodeCount` nodes; nullptr for any other count.
inline const KTools::ElemClass* SolidClassOfNodeCount(size_t nodeCount)
{
    static const KTools::ECTetrahedral4 tet4;
    static const KTools::ECPyramid5 pyr5;
    static const KTools::ECWedge6 wed6;
    static const KTools::ECBrick8 brk8;
    static const KTools::ECTetrahedral10 tet10;
    static const KTools::ECPyramid13 pyr13;
    static const KTools::ECWedge15 wed15;
    static const KTools::ECBrick20 brk20;
    switch (nodeCount) {
    case 4: return &tet4;
    case 5: return &pyr5;
    case 6: return &wed6;
    case 8: return &brk8;
    case 10: return &tet10;
    case 13: return &pyr13;
    case 15: return &wed15;
    case 20: return &brk20;
    default: return nullptr;
    }
}

}  // namespace KelTest
