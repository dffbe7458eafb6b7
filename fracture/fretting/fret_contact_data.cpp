// FretContactData: the pair, the sides, the facets with normals and outlines, the closed
// nodes; and the mid-side status check of FretModelData.
#include "fracture/fretting/fret_contact_data.hpp"

#include <limits>

#include "coupling/map_bc/mesh_tools.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace Fretting {

using KTools::Dict;
using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::ResultsId;
using KTools::String;
using KTools::Vec3D;

namespace {

// Turns one contact pair of an FE model into the surface data that the edge-of-contact step works
// on. Build resets the record, finds the pair by name, gathers the node ids of its two sides and
// lets the first load case decide which one is the contact side. Facets, node normals, edge tables
// and outlines are then derived per side, and the closed nodes are picked over the load cases. The
// order matters, because the later steps read the side lists and edge tables that the earlier ones
// filled. CheckMidsideStatus stands apart and looks only at the model and its results.
void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// The string stored under `name`, when the values hold one.
bool StringValue(const FemModel::ValueDictPtr& values, const char* name, String& out)
{
    // False is an ordinary outcome here: Build then tries the next key or falls back to the
    // surface names.
    if (!values || !values->Contains(name)) return false;
    try {
        FemModel::GetStringValue(*values, out, name);
        return true;
    } catch (const FemModel::ValueKindError&) {
        return false;   // another kind under that name names no pair
    }
}

// Whether `node` has a contact status of at least `least` at `loadCase`.
bool StatusAtLeast(const FemResults& results, int node, const ResultsId& loadCase, double least)
{
    // Asking for the result first makes a node without a status count as below the threshold, so
    // the scalar is read only where one exists.
    if (!results.HasResult(node, FemResults::kNodalGroup, FemResults::kContactStatus, loadCase)) return false;
    return results.GetScalar(node, FemResults::kNodalGroup, FemResults::kContactStatus, loadCase) >= least;
}

// Every node of the named sets or surfaces, into `set`.
void AddSideNodes(const FemModel& model, const List<String>& names, Dict<int, int>& set)
{
    for (const String& name : names) {
        // A name is tried as a node set first and as a surface only when no such set exists. Ids
        // are keys of `set`, so a node shared by several names is kept once.
        if (const FemModel::IdSet* nodeSet = model.FindNodeSet(name))
            nodeSet->MergeNodeIdMap(set, false);
        else
            model.CollectSetNodes(name, set);
    }
}

}  // namespace

// Mid-side nodes come after the corners in the node list, so 6- and 8-node facets give 3 and 4 as
// well. A facet with too few nodes gives 0, which lets callers index the corners without a further
// check.
int FretContactData::CornerCount(const FemModel::Elem& elem)
{
    switch (elem.type) {
    case FemModel::kSurfTriangle3:
    case FemModel::kSurfTriangle6:
        return elem.nodes.Count() >= 3 ? 3 : 0;
    case FemModel::kSurfQuad4:
    case FemModel::kSurfQuad8:
        return elem.nodes.Count() >= 4 ? 4 : 0;
    default:
        return 0;
    }
}

// Neighbouring facets may run along their shared edge in opposite directions; sorting maps both
// (2, 5) and (5, 2) to {2, 5}, so the edge tables see one edge.
KTools::UPair<int> FretContactData::EdgeKey(int a, int b)
{
    return a < b ? KTools::UPair<int>{a, b} : KTools::UPair<int>{b, a};
}

// Needed before each Build because the facet lists are appended to and the coordinate tables keep
// entries they already hold, so data of an earlier run would mix with the new. The two numbers
// repeat the member defaults in the class; keep them equal.
void FretContactData::Reset()
{
    valid = false;
    contact_surface = String();
    opposite_surface = String();
    contact_elems.Clear();
    opposite_elems.Clear();
    contact_node_recs.Clear();
    opposite_node_recs.Clear();
    contact_coords.Clear();
    opposite_coords.Clear();
    contact_normals.Clear();
    opposite_normals.Clear();
    contact_facets.Clear();
    opposite_facets.Clear();
    contact_outline_nodes.Clear();
    opposite_outline_nodes.Clear();
    eoc_chain.Clear();
    eoc_points.Clear();
    eoc_frames.Clear();
    eoc_projections.Clear();
    closed_node_ids.Clear();
    closed_node_points.Clear();
    closed_node_partners.Clear();
    closed_node_projections.Clear();
    min_node_spacing = 1.0;
    node_tolerance = 1.0e-6;
}

void FretContactData::Build(FemModel& model, const FemResults& results, const KTools::MeshTools& locator,
                            const List<String>& contact_pairs, const List<ResultsId>& load_cases)
{
    // Comes before the first early return, so a Build that stops never leaves `valid` true from an
    // earlier run.
    Reset();
    if (load_cases.Count() == 0) return;
    if (!results.HasResultType(FemResults::kContactStatus, FemResults::kNodalGroup)) {
        Warn("No contact status results");
        return;
    }
    model.BuildNodeElemMap();

    Dict<int, int> contactNodes;
    Dict<int, int> oppositeNodes;
    if (contact_pairs.Count() > 1) Warn("Processing only first contact pair");
    if (contact_pairs.Count() > 0) {
        const String& wanted = contact_pairs[0];
        String previous;
        for (auto it = model.contactPairs.Begin(); it.Valid(); it.Next()) {
            const FemModel::ContactPair& pair = it.Value();
            String name;
            // The body is empty because StringValue has already filled `name`. A stored name
            // replaces the surface names: a pair stored as "fret_pair" is not found as "TOP_BASE".
            if (StringValue(pair.values, "ansys_contact_pair", name) ||
                StringValue(pair.values, "abaqus_contact_pair", name)) {
            } else if (pair.mainSurfaces.Count() > 0 && pair.mateSurfaces.Count() > 0) {
                name = pair.mainSurfaces[0] + "_" + pair.mateSurfaces[0];
            } else {
                // A pair with neither a stored name nor surfaces on both sides takes the name of
                // the pair before it.
                name = previous;
            }
            previous = name;
            if (!(name == wanted)) continue;
            // Only the first surface name of a side is recorded, while the nodes of all its
            // surfaces are collected below.
            if (pair.mainSurfaces.Count() > 0) contact_surface = pair.mainSurfaces[0];
            if (pair.mateSurfaces.Count() > 0) opposite_surface = pair.mateSurfaces[0];
            AddSideNodes(model, pair.mainSurfaces, contactNodes);
            AddSideNodes(model, pair.mateSurfaces, oppositeNodes);
            break;
        }
    }
    if (contactNodes.Count() == 0) {
        Warn("No master/contact nodes found");
        return;
    }
    if (oppositeNodes.Count() == 0) {
        Warn("No slave/target nodes found");
        return;
    }

    // Must run before the facets are made: it may exchange the two node sets, and what follows
    // takes `contactNodes` as the contact side.
    ChooseContactSide(results, load_cases[0], contactNodes, oppositeNodes);

    auto surfaceFacets = [&locator](const Dict<int, int>& nodes, List<FemModel::Elem>& elems,
                                    Dict<int, FemModel::Node>& recs) {
        KTools::Set<int> set;
        for (auto it = nodes.Begin(); it.Valid(); it.Next()) set.Insert(it.Key());
        locator.GetFacesOnNodeSet(set, elems, recs);
    };
    surfaceFacets(contactNodes, contact_elems, contact_node_recs);
    surfaceFacets(oppositeNodes, opposite_elems, opposite_node_recs);
    if (contact_elems.Count() == 0) {
        Warn("Cannot compute fretting nucleation without contact elements");
        return;
    }

    ComputeNodeNormals(model, contact_elems, contact_coords, contact_normals);
    ComputeNodeNormals(model, opposite_elems, opposite_coords, opposite_normals);

    // These two tables outlive the block below because BuildEdgeOfContact needs them; those of the
    // opposite side are dropped once its outline nodes are taken.
    EdgeTable allEdges;
    EdgeTable outlineEdges;
    CollectFacets(model, contact_elems, contact_facets, allEdges, outlineEdges);
    CollectOutlineNodes(model, outlineEdges, contact_outline_nodes);
    {
        EdgeTable oppositeAll;
        EdgeTable oppositeOutline;
        CollectFacets(model, opposite_elems, opposite_facets, oppositeAll, oppositeOutline);
        CollectOutlineNodes(model, oppositeOutline, opposite_outline_nodes);
    }

    FindClosedNodes(model, results, load_cases);
    // Stopping here leaves the facets, normals and outlines filled but `valid` false, so readers
    // have to test `valid` and not whether the lists are empty.
    if (closed_node_ids.Count() == 0) {
        Warn("No nodes in contact");
        return;
    }
    BuildEdgeOfContact(allEdges, outlineEdges);
}

void FretContactData::ChooseContactSide(const FemResults& results, const ResultsId& loadCase,
                                        Dict<int, int>& contactNodes, Dict<int, int>& oppositeNodes)
{
    auto anyInContact = [&](const Dict<int, int>& nodes) {
        for (auto it = nodes.Begin(); it.Valid(); it.Next())
            if (StatusAtLeast(results, it.Key(), loadCase, kContactCondition)) return true;
        return false;
    };
    // The given contact side wins when both sides touch. The limit of 0.51 is lower than the 1.5
    // for closed nodes, so a status of 0.6 can settle the side without giving a closed node.
    if (anyInContact(contactNodes)) return;
    if (anyInContact(oppositeNodes)) {
        std::swap(contactNodes, oppositeNodes);
        std::swap(contact_surface, opposite_surface);
        return;
    }
    // The sides stay as given and Build goes on; only the first load case was looked at, and a
    // later one may still have closed nodes.
    Warn("No contact conditions on master or slave nodes");
}

void FretContactData::ComputeNodeNormals(const FemModel& model, const List<FemModel::Elem>& elems,
                                         Dict<int, Vec3D>& coords, Dict<int, Vec3D>& normals)
{
    for (const FemModel::Elem& elem : elems) {
        const int corners = CornerCount(elem);
        if (corners == 0) continue;
        const FemModel::Node* p[3];
        bool complete = true;
        for (int j = 0; j < 3; ++j) {
            p[j] = model.FindNode(elem.nodes[j]);
            complete = complete && p[j] != nullptr;
        }
        if (!complete) continue;   // a facet on a node the model lacks has no normal
        // The first three corners set the plane, also for a quad.
        const Vec3D cross = (p[1]->position - p[0]->position).Cross(p[2]->position - p[0]->position);
        const double length = cross.Length();
        // The sign turns the normal against the corner order: corners (0,0,0), (1,0,0), (0,1,0)
        // give (0, 0, -1). A facet collapsed to a line has no length to divide by and takes the
        // default vector.
        Vec3D running = length == 0.0 ? Vec3D() : cross * (-1.0 / length);
        for (int j = 0; j < corners; ++j) {
            const int id = elem.nodes[j];
            if (!coords.Contains(id)) {
                const FemModel::Node* node = model.FindNode(id);
                // Can only happen at the fourth corner of a quad, since the first three were found
                // above. Skipping both inserts keeps the keys of `coords` and `normals` the same.
                if (node == nullptr) continue;
                coords.Insert(id, node->position);
                normals.Insert(id, running);
            } else {
                Vec3D& normal = normals.FindOrInsert(id);
                // `running` is carried on to the next corners of this facet, so the result depends
                // on facet and corner order and is not unit length. With (0, 0, -1) stored at
                // nodes 1 and 3, a facet normal (-1, 0, 0) makes node 1 (-1/2, 0, -1/2) and then
                // node 3 (-1/4, 0, -3/4).
                running = (running + normal) * 0.5;
                normal = running;
            }
        }
    }
}

void FretContactData::CollectFacets(const FemModel& model, const List<FemModel::Elem>& elems,
                                    List<FacetNode>& facets, EdgeTable& allEdges, EdgeTable& outlineEdges)
{
    for (const FemModel::Elem& elem : elems) {
        const int corners = CornerCount(elem);
        FacetNode facet;
        facet.single = false;
        facet.elem_id = elem.id;
        for (int j = 0; j < corners; ++j) {
            const KTools::UPair<int> edge = EdgeKey(elem.nodes[j], elem.nodes[(j + 1) % corners]);
            if (!allEdges.Contains(edge)) allEdges.Insert(edge, 0);
            // Works as a toggle: the first facet on an edge inserts it, the second removes it.
            // Quads 1-2-5-4 and 2-3-6-5 share edge 2-5, so six of their seven edges remain. The
            // outline is final only after the last facet.
            if (!outlineEdges.Remove(edge)) outlineEdges.Insert(edge, 0);
            const FemModel::Node* node = model.FindNode(elem.nodes[j]);
            facet.node_ids.Append(elem.nodes[j]);
            // A node the model lacks still gets an entry, so ids and points stay index for index.
            facet.node_points.Append(node != nullptr ? node->position : Vec3D());
        }
        if (corners > 0) {
            const List<Vec3D>& q = facet.node_points;
            // This is the parallelogram on the first two edges. Triangle (0,0), (2,0), (2,1) has a
            // span of 2 and so an area of 1; a quad takes the whole span.
            const double span = (q[1] - q[0]).Cross(q[2] - q[0]).Length();
            facet.area = corners == 3 ? 0.5 * span : span;
            Vec3D sum;
            for (const Vec3D& point : q) sum += point;
            facet.centroid = sum * (1.0 / corners);
        }
        // A line facet of the surface mesh (type 16) keeps area 0 at the origin: it adds no
        // corner, edge, normal or closed node.
        facets.Append(facet);
    }
}

void FretContactData::CollectOutlineNodes(const FemModel& model, const EdgeTable& outlineEdges,
                                          Dict<int, Vec3D>& outlineNodes)
{
    for (auto it = outlineEdges.Begin(); it.Valid(); it.Next()) {
        for (const int id : {it.Key().first, it.Key().second}) {
            // Neighbouring outline edges share a node, so the same id comes up more than once.
            if (outlineNodes.Contains(id)) continue;
            const FemModel::Node* node = model.FindNode(id);
            if (node != nullptr) outlineNodes.Insert(id, node->position);
        }
    }
}

void FretContactData::CollectClosedNodes(const FemResults& results, const ResultsId& loadCase,
                                         Dict<int, int>& closed) const
{
    for (const FemModel::Elem& elem : contact_elems) {
        const int corners = CornerCount(elem);
        // Only corners are asked, so mid-side nodes never become closed nodes. A corner shared by
        // several facets is tested for each but stored once.
        for (int j = 0; j < corners; ++j)
            if (StatusAtLeast(results, elem.nodes[j], loadCase, kClosedStatus)) closed.Insert(elem.nodes[j]);
    }
}

void FretContactData::FindClosedNodes(const FemModel& model, const FemResults& results,
                                      const List<ResultsId>& load_cases)
{
    Dict<int, int> kept;
    for (const ResultsId& loadCase : load_cases) {
        Dict<int, int> closed;
        CollectClosedNodes(results, loadCase, closed);
        // The strict comparison keeps the earlier load case on ties: counts 2 and 2 keep the
        // first, 2 and 4 the second. Nodes of different load cases are never merged.
        if (closed.Count() > kept.Count()) kept = std::move(closed);
    }
    closed_node_ids.Clear();
    closed_node_points.Clear();
    for (auto it = kept.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* node = model.FindNode(it.Key());
        closed_node_ids.Append(it.Key());
        closed_node_points.Append(node != nullptr ? node->position : Vec3D());
    }
    // Stays at this maximum when fewer than two distinct positions are closed, so users of the
    // spacing must expect a huge value.
    min_node_spacing = std::numeric_limits<double>::max();
    for (int i = 0; i < closed_node_points.Count(); ++i)
        for (int j = i + 1; j < closed_node_points.Count(); ++j) {
            const double distance = (closed_node_points[i] - closed_node_points[j]).Length();
            // Coincident nodes are passed over, as they would bring the spacing down to 0. The
            // loops visit each pair once, so 1000 closed nodes cost 499,500 distances.
            if (distance > 0.0 && distance < min_node_spacing) min_node_spacing = distance;
        }
}

bool FretModelData::CheckMidsideStatus(const FemModel& model, const FemResults& results) const
{
    // Returns presence apart from value, because a stored 0 is what the check looks for while a
    // missing status proves nothing.
    auto status = [&](int node, double& out) {
        if (!results.HasResult(node, FemResults::kNodalGroup, FemResults::kContactStatus, first_load_case))
            return false;
        out = results.GetScalar(node, FemResults::kNodalGroup, FemResults::kContactStatus, first_load_case);
        return true;
    };
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        int corners = 0;
        switch (elem.type) {
        case FemModel::kTet10: corners = 4; break;
        case FemModel::kPyramid13: corners = 5; break;
        case FemModel::kWedge15: corners = 6; break;
        case FemModel::kBrick20: corners = 8; break;
        // This `continue` belongs to the loop over elements, so other element types are passed
        // over whole.
        default: continue;
        }
        for (int m = corners; m < elem.nodes.Count(); ++m) {
            double s = 0.0;
            if (!status(elem.nodes[m], s)) continue;
            int first = -1;
            int second = -1;
            elem.MidsideEnds(m, first, second);
            // The ends start at -1, so a position for which no ends were set is skipped, as is an
            // end beyond the node list.
            if (first < 0 || second < 0 || first >= elem.nodes.Count() || second >= elem.nodes.Count()) continue;
            double s1 = 0.0;
            double s2 = 0.0;
            if (!status(elem.nodes[first], s1) || !status(elem.nodes[second], s2)) continue;
            // One such node settles the answer. Corner statuses 2 and 0 have mean 1, so a mid-side
            // status of 0 fails while 1 passes; with both corners at 0 the mid-side 0 is
            // consistent.
            if (s == 0.0 && (s1 + s2) * 0.5 > 0.0) return false;
        }
    }
    return true;
}

}  // namespace Fretting
