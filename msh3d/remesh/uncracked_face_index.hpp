#pragma once
// Msh3D::UncrackedFaceIndex: the faces of the uncut solid model, each through the triangle of its
// first three vertices (plane, box, shortest edge), with a box search tree over the boxes grown
// by a tenth of their diagonal. For a point it answers the shortest edge of the face whose plane
// lies nearest, so that remeshing does not coarsen the uncracked surfaces.
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/spatial/range_search_tree.hpp"

namespace Msh3D {

class UncrackedFaceIndex {
public:
    struct Plane {
        KTools::Vec3D normal;  ///< unit, or zero for a degenerate triangle
        KTools::Vec3D point;   ///< the face's first vertex
    };
    struct Box {
        KTools::Vec3D min;
        KTools::Vec3D max;
    };

    /// Records one face (insert or overwrite).
    void AddTriangle(int faceId, const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2);
    /// Builds the search tree from the recorded boxes, replacing an earlier tree.
    void Build();
    /// True with `size` set to the shortest edge of the nearest-plane face whose grown box holds
    /// x; false, `size` untouched, when none does.
    bool Query(const KTools::Vec3D& x, double& size) const;

    std::unique_ptr<KTools::RangeSearchTree> tree;
    KTools::Dict<int, Plane> planes;
    KTools::Dict<int, Box> boxes;
    KTools::Dict<int, double> shortestEdges;
};

}  // namespace Msh3D
