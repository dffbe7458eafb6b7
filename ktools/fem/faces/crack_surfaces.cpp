// The main and mate surfaces of a cracked model, the ordered crack-front node sets derived
// from them, and the user-visible set names with every system name left out.
#include "ktools/base/dict.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/faces/crack_set_lookup.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

using IdSet = FemModel::IdSet;
using CrackSetLookup::FindSurfSetNamed;

// A front edge: first corner, second corner, mid-side node (kNoMidside on a linear face).
using FrontEdge = UTriple<int>;
using Chain = List<FrontEdge>;
constexpr int kNoMidside = -1;

// The face keys of one connected main-side surface, grown from seed through the nodes that have
// a mate; every face reached is taken out of remaining.
Dict<int, int> GrowSurface(const FemModel& model, const IdSet& nodePairs, int seed, Dict<int, int>& remaining)
{
    Dict<int, int> visited;
    List<int> stack;
    stack.Append(seed);
    while (stack.Count() > 0) {
        const int face = stack[-1];
        stack.Remove(stack.Count() - 1);
        // A face pushed twice before its first visit has nothing new to add the second time.
        if (!visited.Insert(face)) continue;
        remaining.Remove(face);
        const FemModel::CrackFace* record = model.crackFaces.Lookup(face);
        if (record == nullptr) continue;
        for (const int nodeId : record->nodeIds) {
            // A node without a mate (a front node) does not connect: the two sides never join.
            if (nodePairs.GetPairedValue(nodeId) < 0) continue;
            const List<int>* touching = model.nodeCrackFaceMap.Lookup(nodeId);
            if (touching == nullptr) continue;
            for (const int next : *touching)
                if (!visited.Contains(next)) stack.Append(next);
        }
    }
    return visited;
}

// The front edges of one main surface: face edges from corner i to corner i + 1 whose two
// corners have no mate. Faces with fewer than six nodes (linear faces) give edges without a
// mid-side node.
Dict<FrontEdge, int> CollectFrontEdges(const FemModel& model, const IdSet& surface, const IdSet& nodePairs)
{
    Dict<FrontEdge, int> edges;
    IdSet::Iterator it;
    surface.NewIterator(it);
    for (it.First(); it.More(); it.Next()) {
        const FemModel::CrackFace* record = model.crackFaces.Lookup(it.Current());
        if (record == nullptr) continue;
        const List<int>& t = record->nodeIds;
        const int n = t.Count();
        const bool quadratic = n == 6 || n == 8;
        const int corners = quadratic ? n / 2 : n;
        if (corners < 2) continue;
        for (int i = 0; i < corners; ++i) {
            const int j = (i + 1) % corners;
            if (nodePairs.GetPairedValue(t[i]) != -1 || nodePairs.GetPairedValue(t[j]) != -1) continue;
            const FrontEdge edge{t[i], t[j], quadratic ? t[i + corners] : kNoMidside};
            if (!edges.Contains(edge)) edges.Insert(edge, 0);
        }
    }
    return edges;
}

// Joins the edges into chains in the edge table's order: an edge extends the last chain that
// ends where it starts and/or the last chain that starts where it ends, bridging two chains
// into one, or starts a chain of its own.
List<Chain> ChainEdges(const Dict<FrontEdge, int>& edges)
{
    List<Chain> chains;
    for (auto it = edges.Begin(); it.Valid(); it.Next()) {
        const FrontEdge& e = it.Key();
        int startsAtEnd = -1;    // J: the chain whose first edge starts at e's second corner
        int endsAtStart = -1;    // K: the chain whose last edge ends at e's first corner
        for (int c = 0; c < chains.Count(); ++c) {
            if (chains[c][0].first == e.second) startsAtEnd = c;
            if (chains[c][-1].second == e.first) endsAtStart = c;
        }
        if (startsAtEnd == -1 && endsAtStart == -1) {
            chains.AppendDefault();
            chains[-1].Append(e);
        } else if (startsAtEnd == -1) {
            chains[endsAtStart].Append(e);
        } else if (endsAtStart == -1) {
            chains[startsAtEnd].Insert(0, e);
        } else if (startsAtEnd == endsAtStart) {
            chains[endsAtStart].Append(e);   // the chain closes into a loop
        } else {
            chains[endsAtStart].Append(e);
            chains[endsAtStart].AppendList(chains[startsAtEnd]);
            chains.Remove(startsAtEnd);
        }
    }
    return chains;
}

// a0, m0, a1, m1, ..., b(k-1): a closed chain ends with its first node again.
List<int> ChainNodes(const Chain& chain)
{
    List<int> nodes;
    for (const FrontEdge& e : chain) {
        nodes.Append(e.first);
        if (e.third != kNoMidside) nodes.Append(e.third);
    }
    nodes.Append(chain[-1].second);
    return nodes;
}

bool IsSystemSetName(const String& name)
{
    static constexpr const char* kExactNames[] = {"all",
                                                  FemModel::kAllNodesSetName,
                                                  FemModel::kAllMainSideNodesName,
                                                  FemModel::kAllMateSideNodesName,
                                                  FemModel::kAllFrontNodesName,
                                                  FemModel::kAllCrackNodePairsName};
    static constexpr const char* kPrefixes[] = {"main_side_", "mate_side_", FemModel::kFrontNodesPrefix,
                                                FemModel::kFrontTempNodesPrefix};
    const String lower = name.ToLower();
    for (const char* exact : kExactNames)
        if (lower == exact) return true;
    for (const char* prefix : kPrefixes)
        if (FemModel::HasSetNamePrefix(name, prefix)) return true;
    return false;
}

}  // namespace

List<String> FemModel::BuildMainMateSurfaces()
{
    List<String> made;
    if (crackFaces.Count() == 0) BuildCrackFaceTable();
    const IdSet* crackFaceSet = FindSurfSetNamed(*this, kAllCrackFacesName);
    const IdSet* nodePairs = FindNodeSet(kAllCrackNodePairsName);
    // Without the node pairs no face can be told connected to another.
    if (crackFaceSet == nullptr || nodePairs == nullptr) return made;

    Dict<int, int> remaining;
    crackFaceSet->MergeIdMap(remaining, true);

    for (int n = 0; remaining.Count() > 0; ++n) {
        const Dict<int, int> surface = GrowSurface(*this, *nodePairs, remaining.Begin().Key(), remaining);

        const String mainName = String::Format("%s%d", kMainSurfacePrefix, n);
        made.Append(mainName);
        IdSet* mainSet = AddSurfSet(highestIds.surfSet + 1, mainName);
        mainSet->AddKeys(surface);

        IdSet* mateSet = AddSurfSet(highestIds.surfSet + 1, String::Format("%s%d", kMateSurfacePrefix, n));
        for (auto it = surface.Begin(); it.Valid(); it.Next()) {
            // A main face without a mate has nothing to add: -1 is no face key.
            const int mate = crackFaceSet->GetPairedValue(it.Key());
            if (mate >= 0) mateSet->AddId(mate);
        }
    }
    return made;
}

List<String> FemModel::BuildFrontNodeSets()
{
    List<String> filled;
    if (FindNodeSet(kAllCrackNodePairsName) == nullptr) return filled;
    const List<String> surfaceNames = BuildMainMateSurfaces();
    int front = 0;
    const IdSet* nodePairs = FindNodeSet(kAllCrackNodePairsName);
    for (const String& surfaceName : surfaceNames) {
        const IdSet* surface = FindSurfSetNamed(*this, surfaceName.CStr());
        if (surface == nullptr) continue;
        const List<Chain> chains = ChainEdges(CollectFrontEdges(*this, *surface, *nodePairs));
        for (const Chain& chain : chains) {
            const String name = String::Format("%s%d", kFrontNodesPrefix, front++);
            filled.Append(name);
            GetOrAddNodeSet(name)->AddIds(ChainNodes(chain), true);
        }
    }
    return filled;
}

void FemModel::GetUserSetNames(List<String>& out) const
{
    Set<String> gathered;
    for (auto it = surfaces.Begin(); it.Valid(); it.Next()) gathered.Insert(it.Value().name);
    for (auto it = nodeSets.Begin(); it.Valid(); it.Next()) gathered.Insert(it.Value().name);
    out.Clear();
    for (auto it = gathered.Begin(); it.Valid(); it.Next())
        if (!IsSystemSetName(it.Key())) out.Append(it.Key());
}

void FemModel::IgnoreRetainFilterFlags(bool, bool, bool, bool, bool, bool)
{
    Logger::Instance().Warning("%s", Translate("Old retain filter flags are ignored"));
}

}  // namespace KTools
