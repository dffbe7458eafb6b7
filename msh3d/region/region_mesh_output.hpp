#pragma once
// Msh3D::RegionMeshOutput: the finite-element output of one remesh region that the template
// steps write into: node numbering against the point registry, new node positions, elements by
// id, and the crack-front node data (flags, pairs and front node lists). Plain record, owned by
// the region; node and element ids are the region's own, positions in model units.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

namespace Msh3D {

struct RegionMeshOutput {
    /// One element: node count (4, 5, 6 or 8), element property, then the node ids (only the
    /// first nodeCount are meaningful; the rest stay -1).
    struct Element {
        int nodeCount = 0;
        int property = 0;
        int nodes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    };
    struct FrontNodeList {
        KTools::List<int> nodes;
        int frontId = 0;
        bool closed = false;
    };
    struct FlaggedFrontNodes {
        KTools::List<int> nodes;
        int frontId = 0;
    };

    int nextNodeId = 1;
    int nextElementId = 1;
    KTools::Dict<int, int> nodeOfRegistryId;   ///< registry id -> mesh node id
    KTools::Dict<int, int> registryIdOfNode;   ///< mesh node id -> registry id
    KTools::Dict<int, KTools::Vec3D> nodePositions;
    KTools::Dict<int, int> crackTipNodes;      ///< mesh node id -> 0
    KTools::Dict<int, Element> elements;       ///< element id -> element
    KTools::Dict<int, int> nodeFlags;
    KTools::Dict<int, KTools::UPair<int>> nodePairs;
    KTools::List<FrontNodeList> frontNodeLists;
    KTools::List<FlaggedFrontNodes> flaggedFrontNodes;
    int firstTemplateElementId = 0;
    int endTemplateElementId = 0;
};

}  // namespace Msh3D
