#pragma once
// Msh3D::TemplateEdgeLinks: the remesh region's record of the template boundary edges, which
// the edge-node placement reads: the node pairs an edge of a template boundary face joins, and
// per node the nodes joined to it.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"

namespace Msh3D {

struct TemplateEdgeLinks {
    KTools::Dict<KTools::UPair<int>, int> fixedPairs;     ///< (smaller, larger) node id -> 1
    KTools::Dict<int, KTools::List<int>> nodeLinks;       ///< node -> the nodes joined to it
};

}  // namespace Msh3D
