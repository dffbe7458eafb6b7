// The reconstruction's face groups and edge chains as plain lists for their readers.
#include "msh3d/region/faces/topo_recon.hpp"

namespace Msh3D {

using KTools::List;
using KTools::Pair;

namespace {

List<Pair<int, List<int>>> ListSets(const TopoRecon::IdSetList& sets)
{
    List<Pair<int, List<int>>> result;
    for (const TopoRecon::IdSet* set = sets.Head(); set != nullptr; set = sets.Next(*set)) {
        List<int> members;
        for (auto it = set->members.Begin(); it.Valid(); it.Next()) members.Append(it.Key());
        result.Append(Pair<int, List<int>>{set->id, members});
    }
    return result;
}

}  // namespace

List<Pair<int, List<int>>> TopoRecon::ListFaceGroups() const { return ListSets(faceGroups); }
List<Pair<int, List<int>>> TopoRecon::ListEdgeChains() const { return ListSets(edgeChains); }

}  // namespace Msh3D
