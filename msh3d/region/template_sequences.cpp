// Notch template: the mesh node of one local position of a section-mesh element swept between
// two cross sections, for the node sequences handed to the fracture-parameter code.
#include "msh3d/region/notch_template3d.hpp"

namespace Msh3D {

namespace {

// (corner, second corner or -1) by entry index: three layers of six (the triangle on the
// section behind, the six edges between the sections, the triangle on the section ahead), for a
// wedge split with the face diagonals (1,3), (1,5), (0,5) (entries 0-17) and for the mirrored
// split with (0,4), (2,4), (2,3) (entries 18-35). Corners 0-2 lie on the section behind,
// 3-5 are the same element nodes on the section ahead.
const int kSweptNodes[36][2] = {
    {0, -1}, {0, 1}, {1, -1}, {0, 2}, {1, 2}, {2, -1}, {0, 3}, {1, 3}, {1, 4}, {0, 5}, {1, 5}, {2, 5},
    {3, -1}, {3, 4}, {4, -1}, {3, 5}, {4, 5}, {5, -1}, {0, -1}, {0, 1}, {1, -1}, {0, 2}, {1, 2}, {2, -1},
    {0, 3}, {0, 4}, {1, 4}, {2, 3}, {2, 4}, {2, 5}, {3, -1}, {3, 4}, {4, -1}, {3, 5}, {4, 5}, {5, -1},
};

}  // namespace

int NotchTemplate3D::ElemNodeId(int a, int b, int e, int layer, int position, int variant,
                                const KTools::Dict<int, int>& nodeMap, const EdgeMidMap& mids) const
{
    const NotchTempXCMesh::Element& el = sectionMesh.GetBand(b)[e];
    const int base = Parity(a, b, e) ? 7 : 25;
    const int v = variant == 0 ? 2 : variant == 1 ? 3 : 0;
    const int entry = base + 6 * layer + v + position;
    if (entry < 0 || entry >= 36) return -1;
    // Corner c is element node c on section a, c - 3 on section a + 1. (Counting corners 3-5 as
    // element nodes modulo the node count would pick the wrong nodes of a quadrilateral.)
    auto corner = [&](int c) {
        const int node = el[c % 3];
        return NM(c < 3 ? a : a + 1, PositionOf(node), sectionMesh.GetNode(node).ring, nodeMap);
    };
    const int first = corner(kSweptNodes[entry][0]);
    if (kSweptNodes[entry][1] < 0) return first;
    return Mid(first, corner(kSweptNodes[entry][1]), mids);
}

}  // namespace Msh3D
