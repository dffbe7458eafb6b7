/*
 * Sorts the facets of a surface mesh into face groups, their boundary edges into edge groups, and
 * the end vertices of those into vertex groups. Facets come in through AddFace and
 * AddRetainedQuad; DoBuildLists then runs the passes in a fixed order, each working on the lists
 * the earlier ones left. The splitting passes share one pattern: members that belong with a
 * group's first member stay, and the rest become a new group at the end of the list. Edges are
 * numbered when first met and have no direction. Angles come from the edge_in_facet and
 * node_direction callbacks.
 */
#include "flaws/recon/topo_recon_3d.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ktools/base/hash_mix.hpp"
#include "ktools/io/timers.hpp"

namespace {

using KTools::List;
using KTools::UPair;
using Group = TopoRecon3D::Group;
using GroupList = TopoRecon3D::GroupList;

// The list owns its groups through unique_ptr and cannot be copied as it stands, so each group is
// duplicated into a new one and the two lists can then change independently.
GroupList CopyGroups(const GroupList& groups)
{
    GroupList copy;
    for (const std::unique_ptr<Group>& g : groups) copy.Append(std::make_unique<Group>(*g));
    return copy;
}

// Appends an empty group and answers it.
Group& AppendGroup(GroupList& groups)
{
    // The list holds pointers to heap groups, so a reference to a group stays valid while the list
    // grows. The splitting passes rely on this: they keep a reference to the group being cut while
    // they append the group for its rest.
    groups.Append(std::make_unique<Group>());
    return *groups[-1];
}

// Splits each group of the list so that its members all lie in exactly the same groups of the
// list as it was on entry: the sharing list of the first member is the reference.
void SplitBySharing(GroupList& groups)
{
    // With groups {1,2,3} and {2,3,4}, member 1 has the list [0], members 2 and 3 have [0,1], and
    // member 4 has [1]. Starting from 1, group 0 keeps {1} and gives {2,3} to a new group; group
    // 1, starting from 2, keeps {2,3} and gives away {4}. The piece {2,3} now exists twice, which
    // RemoveDuplicates settles afterwards.
    KTools::Dict<int, List<int>> sharing;  // member -> indices of the groups on entry that hold it
    for (int g = 0; g < groups.Count(); ++g) {
        for (auto it = groups[g]->Begin(); it.Valid(); it.Next()) {
            if (List<int>* list = sharing.Lookup(it.Key())) list->AppendUnique(g);
            else sharing.Insert(it.Key(), List<int>{g});
        }
    }
    // Indices are entered in rising order of g, so equal sets give equal lists and a comparison
    // place by place is enough.
    auto same = [](const List<int>& a, const List<int>& b) {
        if (a.Count() != b.Count()) return false;
        for (int i = 0; i < a.Count(); ++i)
            if (a[i] != b[i]) return false;
        return true;
    };
    // Count is read again on each turn, so an appended remainder is split in its turn. The first
    // member always matches its own reference and stays, so a remainder is smaller than the group
    // it came from and the loop ends.
    for (int a = 0; a < groups.Count(); ++a) {
        Group& group = *groups[a];
        if (group.Count() == 0) continue;
        const List<int> reference = *sharing.Lookup(group.Begin().Key());
        // The verdicts are kept in a table of their own so that the group is not walked while
        // members are taken out of it.
        Group marks;
        for (auto it = group.Begin(); it.Valid(); it.Next())
            marks.Insert(it.Key(), same(*sharing.Lookup(it.Key()), reference) ? 1 : 0);
        Group& rest = AppendGroup(groups);
        for (auto it = marks.Begin(); it.Valid(); it.Next()) {
            if (it.Value() == 1) continue;
            rest.Insert(it.Key(), *group.Lookup(it.Key()));
            group.Remove(it.Key());
        }
        if (rest.Count() == 0) groups.Remove(groups.Count() - 1);
    }
}

// Deletes later groups holding an earlier group's first member; `all` deletes every such group,
// otherwise one per earlier group.
void RemoveDuplicates(GroupList& groups, bool all)
{
    // Each group in list order, unless removed before its turn, removes the later groups that
    // hold its first member (only the first such group unless `all`). The groups holding each
    // member are indexed once, so a reconstruction with many small groups is not quadratic.
    const int count = groups.Count();
    std::unordered_map<int, std::vector<int>> holders;  // member -> indices of its groups, ascending
    for (int g = 0; g < count; ++g)
        for (auto it = groups[g]->Begin(); it.Valid(); it.Next()) holders[it.Key()].push_back(g);
    std::vector<bool> removed(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        if (removed[i] || groups[i]->Count() == 0) continue;  // an empty group repeats nothing
        // Testing the first member alone is enough when groups that share a member are equal, as
        // they are after SplitBySharing. Of two groups that overlap only in part, the later one
        // would be dropped together with members found nowhere else.
        const std::vector<int>& with = holders[groups[i]->Begin().Key()];
        // The search steps past i itself, so a group removes later ones only. If the holders are
        // 0, 3 and 5 and i is 0, groups 3 and 5 go when `all` is set, otherwise just 3.
        for (auto k = std::upper_bound(with.begin(), with.end(), i); k != with.end(); ++k) {
            if (removed[*k]) continue;
            removed[*k] = true;
            if (!all) break;
        }
    }
    // Groups are moved out after the scan has ended, because the indices in holders refer to the
    // list as it was. The survivors, empty groups among them, keep their relative order.
    GroupList kept;
    for (int g = 0; g < count; ++g)
        if (!removed[g]) kept.Append(std::move(groups[g]));
    groups = std::move(kept);
}

// Adds `id` to the list of `key`, once.
void AddToList(KTools::Dict<int, List<int>>& table, int key, int id)
{
    // Since an id enters a list once, the length of a list counts distinct users. Callers depend
    // on that: a length of 1 marks a boundary edge of a face group or the end vertex of an edge
    // chain.
    if (List<int>* list = table.Lookup(key)) list->AppendUnique(id);
    else table.Insert(key, List<int>{id});
}

}  // namespace

// The angle is kept as the cosine of its supplement. For a kink angle of 150 degrees that is
// cos(30) = 0.866; two unit inward vectors at a shared edge have the dot product -1 when the
// facets are flat, and a product below -0.866 means they open by more than 150 degrees.
TopoRecon3D::TopoRecon3D(double kinkAngle, int firstEdgeId)
    : edge_counter(firstEdgeId), kink_angle(kinkAngle), cos_kink(std::cos(kPi - kinkAngle * kPi / 180.0))
{
}

// Written by hand because the group lists need CopyGroups. A member added to the class must be
// added here too, or a copy will start with that member's default instead of the source's value.
TopoRecon3D::TopoRecon3D(const TopoRecon3D& other)
    : region_groups(CopyGroups(other.region_groups)),
      face_groups(CopyGroups(other.face_groups)),
      edge_groups(CopyGroups(other.edge_groups)),
      vertex_groups(CopyGroups(other.vertex_groups)),
      region_faces(CopyGroups(other.region_faces)),
      facet_vertices(other.facet_vertices),
      facet_sides(other.facet_sides),
      edge_faces(other.edge_faces),
      edge_ids(other.edge_ids),
      edge_vertices(other.edge_vertices),
      edge_counter(other.edge_counter),
      vertex_flags(other.vertex_flags),
      kink_angle(other.kink_angle),
      cos_kink(other.cos_kink),
      planar_seed(other.planar_seed),
      planar_angle(other.planar_angle),
      cos_planar(other.cos_planar),
      min_planar_facets(other.min_planar_facets),
      edge_in_facet(other.edge_in_facet),
      edge_in_facet_context(other.edge_in_facet_context),
      node_direction(other.node_direction),
      node_direction_context(other.node_direction_context),
      node_coord(other.node_coord),
      node_coord_context(other.node_coord_context),
      retained_face_counter(other.retained_face_counter),
      retained_faces(other.retained_faces),
      facet_retained_face(other.facet_retained_face),
      edge_index_(other.edge_index_),
      edge_id_list_(other.edge_id_list_),
      edge_ends_(other.edge_ends_)
{
}

// New facets all go into the last face group with value 0; the passes of DoBuildLists divide them
// later. The value selects which entry of the side pair counts as near: 0 the first, 1 the second.
// The order of the vertices is the winding, and consecutive ones, with the last joined to the
// first, form the edges.
void TopoRecon3D::AddFace(int facet, const List<int>& vertices, int side0, int side1, bool retained)
{
    if (face_groups.Count() == 0) AppendGroup(face_groups);
    face_groups[-1]->Insert(facet, 0);
    facet_vertices.Insert(facet, vertices);
    facet_sides.Insert(facet, UPair<int>{side0, side1});
    // A facet retained on its own is a retained face with a single member, so
    // FindRetainedFaceGroups treats it like a quad made of several facets.
    if (retained) {
        const int k = retained_face_counter++;
        retained_faces.Insert(k, RetainedFace{List<int>{facet}, vertices});
        facet_retained_face.Insert(facet, k);
    }
    // Region numbers are used as list indices, so side 3 makes the list grow to four groups, 0 to
    // 3. Sides of zero or below add nothing.
    for (const int side : {side0, side1})
        if (side > 0)
            while (region_groups.Count() <= side) AppendGroup(region_groups);
}

// The facets share one retained number, so whichever of them FindRetainedFaceGroups meets first
// brings the others of its group along. The vertices given here are the ones that get the
// kRetainedVertex flag.
void TopoRecon3D::AddRetainedQuad(const List<int>& facets, const List<int>& vertices)
{
    const int k = retained_face_counter++;
    retained_faces.Insert(k, RetainedFace{facets, vertices});
    for (const int f : facets) facet_retained_face.Insert(f, k);
}

std::uint64_t TopoRecon3D::EdgeCodeHash::operator()(std::uint64_t code) const { return KTools::MixBits64(code); }

int TopoRecon3D::EdgeId(int a, int b) { return edge_id_list_[static_cast<std::size_t>(EdgePlace(a, b))]; }

// Answers the dense position of the edge in edge_id_list_ and edge_ends_, numbering the edge if it
// is new. The position differs from the id, which counts up from the firstEdgeId of the
// constructor. Both arrays, edge_ids and edge_vertices must grow together here, since other
// methods use them as one table.
int TopoRecon3D::EdgePlace(int a, int b)
{
    // The smaller vertex comes first, so both windings give the same edge: (7,3) and (3,7) both
    // become {3,7} with the code 3 * 2^32 + 7. The casts to 32 bits keep a negative second number
    // from spilling into the upper half.
    const UPair<int> key = a < b ? UPair<int>{a, b} : UPair<int>{b, a};
    const std::uint64_t code = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.first)) << 32) |
                               static_cast<std::uint32_t>(key.second);
    const int place = static_cast<int>(edge_id_list_.size());
    // The size before insertion is a position no existing edge can have, so getting it back means
    // the edge is new.
    const int found = edge_index_.FindOrInsert(code, place);
    if (found != place) return found;
    const int id = edge_counter++;
    edge_id_list_.push_back(id);
    edge_ends_.push_back(key);
    edge_ids.Insert(key, id);
    edge_vertices.Insert(id, key);
    return place;
}

// The facet must have been added before, as the lookup result is used without a test. Value 1
// swaps the roles of the two sides; FarSide gives the opposite one.
int TopoRecon3D::NearSide(int facet, int value) const
{
    const UPair<int>& p = *facet_sides.Lookup(facet);
    return value == 0 ? p.first : p.second;
}

int TopoRecon3D::FarSide(int facet, int value) const
{
    const UPair<int>& p = *facet_sides.Lookup(facet);
    return value == 0 ? p.second : p.first;
}

// Leaves in each group the facets that separate the same two regions, and turns their values so
// that NearSide answers the same region for all of them. Later passes count on this when they let
// the first facet's region pair stand for the whole group.
void TopoRecon3D::FindSameAdjacentFaceGroups()
{
    for (int n = 0; n < face_groups.Count(); ++n) {
        Group& group = *face_groups[n];
        if (group.Count() == 0) continue;
        Group& moved = AppendGroup(face_groups);
        const int f0 = group.Begin().Key();
        const int e = NearSide(f0, *group.Lookup(f0));
        const int g = FarSide(f0, *group.Lookup(f0));
        List<int> flips;
        List<int> movedOut;
        for (auto it = group.Begin(); it.Valid(); it.Next()) {
            const int o = NearSide(it.Key(), it.Value());
            const int t = FarSide(it.Key(), it.Value());
            if (o == e && t == g) continue;
            // With a reference facet between 1 and 2, a facet with sides (2,1) and value 0 is the
            // same interface seen from the other side: its value becomes 1 and its near side is
            // then 1. A facet with sides (1,3) is moved out and handled when the loop reaches the
            // new group.
            if (o == g && t == e) {
                flips.Append(it.Key());
            } else {
                moved.Insert(it.Key(), it.Value());
                movedOut.Append(it.Key());
            }
        }
        for (const int f : flips) {
            int& value = *group.Lookup(f);
            value = (value + 1) % 2;
        }
        if (moved.Count() > 0) {
            for (const int f : movedOut) group.Remove(f);
        } else {
            face_groups.Remove(face_groups.Count() - 1);
        }
    }
}

// Gives each retained face a group of its own. The new groups are filled first and the source
// group is reduced afterwards, because it is still being walked and looked up in the meantime. The
// loop bound is taken before anything is appended, so the new groups are not examined again.
void TopoRecon3D::FindRetainedFaceGroups()
{
    const int groupCount = face_groups.Count();
    for (int a = 0; a < groupCount; ++a) {
        Group& group = *face_groups[a];
        Group handled;
        List<List<int>> splitOff;
        for (auto it = group.Begin(); it.Valid(); it.Next()) {
            const int f = it.Key();
            if (handled.Contains(f) || group.Count() <= 1) continue;
            const int* index = facet_retained_face.Lookup(f);
            if (index == nullptr) continue;
            Group& own = AppendGroup(face_groups);
            const RetainedFace& face = *retained_faces.Lookup(*index);
            List<int> set;
            // Members of the retained face that an earlier pass put into another group are not
            // found here and are passed over, so a new group never mixes region pairs.
            for (const int u : face.facets) {
                const int* value = group.Lookup(u);
                if (value == nullptr) continue;
                own.Insert(u, *value);
                set.Append(u);
                handled.Insert(u, 0);
            }
            // A flagged vertex is never smooth for FindSmoothEdgeGroups, so edge chains break at
            // the corners of a retained face. The flag is added to the bits already present, which
            // keeps a kUserEdgeVertex mark.
            for (const int v : face.vertices) {
                if (int* flags = vertex_flags.Lookup(v)) *flags |= kRetainedVertex;
                else vertex_flags.Insert(v, kRetainedVertex);
            }
            splitOff.Append(set);
        }
        for (const List<int>& set : splitOff) {
            // Taking out a set as large as what is left would empty the group. It is left in place
            // instead, as a twin of the group already appended: with {1,2,3,4} and the quads {1,2}
            // and {3,4}, the source ends as {3,4}. RemoveDuplicateFaceGroups later drops one of
            // the two.
            if (set.Count() == group.Count()) break;
            for (const int u : set) group.Remove(u);
        }
    }
}

// Fills edge_faces with the facets on each edge over all groups. A facet may be in two groups
// after FindRetainedFaceGroups, and AppendUnique keeps it from being listed twice. The table stays
// usable when groups are split later, because it does not depend on them.
void TopoRecon3D::BuildAdjacentFaceTable()
{
    for (const std::unique_ptr<Group>& group : face_groups) {
        for (auto it = group->Begin(); it.Valid(); it.Next()) {
            const int f = it.Key();
            const List<int>& vertices = *facet_vertices.Lookup(f);
            for (int i = 0; i < vertices.Count(); ++i) {
                const int e = EdgeId(vertices[i], vertices[(i + 1) % vertices.Count()]);
                if (List<int>* facets = edge_faces.Lookup(e)) facets->AppendUnique(f);
                else edge_faces.Insert(e, List<int>{f});
            }
        }
    }
}

// Floods from the first facet across shared edges and moves what was not reached to a new group.
// It needs the table from BuildAdjacentFaceTable. Facets may enter the queue several times; the
// state in `reached` makes each of them spread once.
void TopoRecon3D::FindContiguousFaceGroups()
{
    for (int i = 0; i < face_groups.Count(); ++i) {
        Group& group = *face_groups[i];
        if (group.Count() == 0) continue;
        Group reached;
        for (auto it = group.Begin(); it.Valid(); it.Next()) reached.Insert(it.Key(), 0);
        List<int> queue{group.Begin().Key()};
        for (int head = 0; head < queue.Count(); ++head) {
            const int f = queue[head];
            int& state = *reached.Lookup(f);
            if (state != 0) continue;
            state = 1;
            const List<int>& vertices = *facet_vertices.Lookup(f);
            for (int k = 0; k < vertices.Count(); ++k) {
                const int e = EdgeId(vertices[k], vertices[(k + 1) % vertices.Count()]);
                const List<int>* facets = edge_faces.Lookup(e);
                if (facets == nullptr) continue;
                // The table covers the whole mesh, so neighbours outside the group have to be
                // filtered out here.
                for (const int s : *facets)
                    if (s != f && group.Contains(s)) queue.Append(s);
            }
        }
        Group& rest = AppendGroup(face_groups);
        for (auto it = reached.Begin(); it.Valid(); it.Next()) {
            if (it.Value() == 1) continue;
            rest.Insert(it.Key(), *group.Lookup(it.Key()));
            group.Remove(it.Key());
        }
        if (rest.Count() == 0) face_groups.Remove(face_groups.Count() - 1);
    }
}

// Gives the facets of a group one winding and one order of sides, taken from the first facet. A
// facet with sides (2,1), vertices 5,6,7 and value 1 against the reference (1,2) becomes (1,2),
// 7,6,5 and value 0, so its near region is still 1. Comparing the first side is enough because a
// group has a single region pair by now.
void TopoRecon3D::MakeOrientationConsistent()
{
    for (const std::unique_ptr<Group>& group : face_groups) {
        if (group->Count() == 0) continue;
        auto it = group->Begin();
        const UPair<int> reference = *facet_sides.Lookup(it.Key());
        for (it.Next(); it.Valid(); it.Next()) {
            const int b = it.Key();
            UPair<int>& sides = *facet_sides.Lookup(b);
            if (sides.first == reference.first) continue;
            List<int>& vertices = *facet_vertices.Lookup(b);
            const int n = vertices.Count();
            for (int k = 0; k < n / 2; ++k) std::swap(vertices[k], vertices[n - 1 - k]);
            it.Value() = (it.Value() + 1) % 2;
            sides = reference;
        }
    }
}

// Null for an unknown facet. The vertices may be in reverse order of what AddFace received, since
// MakeOrientationConsistent rewrites them in place.
List<int>* TopoRecon3D::FacetVertices(int facet) { return facet_vertices.Lookup(facet); }

// An unknown facet answers -1 for both sides. As with the vertices, the order of the pair may have
// been changed since AddFace.
void TopoRecon3D::FacetRegions(int facet, int& firstSide, int& secondSide) const
{
    const UPair<int>* sides = facet_sides.Lookup(facet);
    firstSide = sides != nullptr ? sides->first : -1;
    secondSide = sides != nullptr ? sides->second : -1;
}

// Builds one edge group per face group, in the same order and with empty ones included, so that an
// index in an edge's sharing list stands for a face group. An edge belongs to the boundary when
// exactly one facet of the group uses it: two triangles with a common edge give four boundary
// edges, and the common one has two users.
void TopoRecon3D::FindFaceGroupBoundaryEdges()
{
    edge_groups.Clear();
    for (const std::unique_ptr<Group>& faces : face_groups) {
        Group& edges = AppendGroup(edge_groups);
        KTools::Dict<int, List<int>> users;  // edge -> the group's facets that use it
        for (auto it = faces->Begin(); it.Valid(); it.Next()) {
            const List<int>& vertices = *facet_vertices.Lookup(it.Key());
            for (int i = 0; i < vertices.Count(); ++i) {
                const int u = vertices[i];
                const int w = vertices[(i + 1) % vertices.Count()];
                const int e = EdgeId(u, w);
                AddToList(users, e, it.Key());
                const int* fu = vertex_flags.Lookup(u);
                const int* fw = vertex_flags.Lookup(w);
                // An edge whose two ends both carry the user flag counts as a boundary even when
                // it lies inside the group.
                if (fu != nullptr && fw != nullptr && (*fu & kUserEdgeVertex) && (*fw & kUserEdgeVertex))
                    edges.Insert(e, 1);
            }
        }
        for (auto it = users.Begin(); it.Valid(); it.Next())
            if (it.Value().Count() == 1) edges.Insert(it.Key(), 1);
    }
}

// An edge is listed once for each face group it bounds, so equal sharing lists mean the same face
// groups meet there. Where another face group joins in, the boundary is cut.
void TopoRecon3D::SplitEdgeGroupsByFaceGroups() { SplitBySharing(edge_groups); }

// Two edges are connected when they share an end vertex, however many edges meet there and at
// whatever angle. Breaking chains at corners is left to FindSmoothEdgeGroups.
void TopoRecon3D::FindContiguousEdgeGroups()
{
    for (int a = 0; a < edge_groups.Count(); ++a) {
        Group& group = *edge_groups[a];
        if (group.Count() == 0) continue;
        Group marks;
        KTools::Dict<int, List<int>> atVertex;
        for (auto it = group.Begin(); it.Valid(); it.Next()) {
            marks.Insert(it.Key(), 0);
            const UPair<int>& ends = *edge_vertices.Lookup(it.Key());
            AddToList(atVertex, ends.first, it.Key());
            AddToList(atVertex, ends.second, it.Key());
        }
        List<int> queue{group.Begin().Key()};
        for (int head = 0; head < queue.Count(); ++head) {
            const int f = queue[head];
            int& mark = *marks.Lookup(f);
            if (mark != 0) continue;
            mark = 1;
            const UPair<int>& ends = *edge_vertices.Lookup(f);
            for (const int v : {ends.first, ends.second})
                for (const int e : *atVertex.Lookup(v))
                    if (e != f) queue.Append(e);
        }
        Group& rest = AppendGroup(edge_groups);
        for (auto it = marks.Begin(); it.Valid(); it.Next()) {
            if (it.Value() != 0) continue;
            rest.Insert(it.Key(), *group.Lookup(it.Key()));
            group.Remove(it.Key());
        }
        if (rest.Count() == 0) edge_groups.Remove(edge_groups.Count() - 1);
    }
}

// Lists for each region the indices of the face groups that bound it, with 0 when the region is
// their first side and 1 when it is the second. The entries are positions in face_groups, so
// groups must not be added, removed or reordered after this.
void TopoRecon3D::CreateRegionFaces()
{
    region_faces.Clear();
    for (int r = 0; r < region_groups.Count(); ++r) AppendGroup(region_faces);
    for (int j = 0; j < face_groups.Count(); ++j) {
        if (face_groups[j]->Count() == 0) continue;
        const UPair<int>& sides = *facet_sides.Lookup(face_groups[j]->Begin().Key());
        if (sides.first >= 0) {
            while (region_faces.Count() <= sides.first) AppendGroup(region_faces);
            region_faces[sides.first]->Insert(j, 0);
        }
        if (sides.second >= 0) {
            while (region_faces.Count() <= sides.second) AppendGroup(region_faces);
            region_faces[sides.second]->Insert(j, 1);
        }
    }
}

// The ends of a chain are the vertices with a single edge: 1-2 and 2-3 give 1 and 3. One vertex
// group is built per edge group, in the same order, for the split by sharing that follows.
void TopoRecon3D::FindEdgeGroupEndVerts()
{
    vertex_groups.Clear();
    for (const std::unique_ptr<Group>& edges : edge_groups) {
        KTools::Dict<int, List<int>> atVertex;
        for (auto it = edges->Begin(); it.Valid(); it.Next()) {
            const UPair<int>& ends = *edge_vertices.Lookup(it.Key());
            AddToList(atVertex, ends.first, it.Key());
            AddToList(atVertex, ends.second, it.Key());
        }
        Group& vertices = AppendGroup(vertex_groups);
        for (auto it = atVertex.Begin(); it.Valid(); it.Next())
            if (it.Value().Count() == 1) vertices.Insert(it.Key(), 1);
        // A closed loop has two edges at each vertex and therefore no end, so one of its vertices
        // is taken to stand for it.
        if (vertices.Count() == 0 && atVertex.Count() > 0) vertices.Insert(atVertex.Begin().Key(), 1);
    }
}

// The two ends of a chain part here unless exactly the same chains end at both. Two chains that
// both run from 1 to 3 leave 1 and 3 together in one group.
void TopoRecon3D::SplitVertGroupsByEdgeGroups() { SplitBySharing(vertex_groups); }

void TopoRecon3D::RemoveDuplicateFaceGroups() { RemoveDuplicates(face_groups, false); }

// Here `all` is set because an edge can bound more than two face groups and then appears in as
// many equal edge groups, of which one is to remain.
void TopoRecon3D::RemoveDuplicateEdgeGroups() { RemoveDuplicates(edge_groups, true); }

void TopoRecon3D::RemoveDuplicateVertGroups() { RemoveDuplicates(vertex_groups, true); }

// Answers a stricter angle than the kink angle, by at most 10 degrees: 150 gives 160, 165 gives
// 165 + (10 - 5) = 170, and from 170 on the angle is returned unchanged. Between 160 and 170 the
// result is always 170.
double TopoRecon3D::SmoothAngle(double kinkAngle)
{
    if (kinkAngle <= 160.0) return kinkAngle + 10.0;
    if (kinkAngle < 170.0) return kinkAngle + (10.0 - (kinkAngle - 160.0));
    return kinkAngle;
}

// Collects the facets reachable from the seed across the edges in `edges`. The flood stays inside
// a group only because the caller passes an edge table made from that group's facets alone.
void TopoRecon3D::FloodFacets(int seed, const KTools::Dict<int, List<int>>& edgeFacets, const Group& edges,
                              Group& result)
{
    result.Clear();
    List<int> queue{seed};
    for (int head = 0; head < queue.Count(); ++head) {
        const int f = queue[head];
        if (result.Contains(f)) continue;
        result.Insert(f, 1);
        const List<int>& vertices = *facet_vertices.Lookup(f);
        for (int i = 0; i < vertices.Count(); ++i) {
            const int e = EdgeId(vertices[i], vertices[(i + 1) % vertices.Count()]);
            if (!edges.Contains(e)) continue;
            if (const List<int>* facets = edgeFacets.Lookup(e))
                for (const int s : *facets)
                    if (s != f) queue.Append(s);
        }
    }
}

// The grouping asks only which facets of the group lie on each edge and how often all groups use
// it, never in which order: so the edge tables of the group and of the pieces cut from it come
// from one index of every facet's edges, built once, and each pass marks the facets of the group
// it handles. A table per pass would enter every facet of what is left again.
void TopoRecon3D::FindSmoothFaceGroups()
{
    // The smooth angle is never below the kink angle, so an edge that passes the smooth test
    // passes the kink test as well.
    const double cosSmooth = std::cos(kPi - SmoothAngle(kink_angle) * kPi / 180.0);

    // Every facet of every group once, by a dense number: its edges (by place) in winding order,
    // and per edge the distinct facets on it and its uses over all groups.
    struct FacetHash {
        std::uint64_t operator()(int id) const { return KTools::MixBits64(static_cast<std::uint32_t>(id)); }
    };
    FlatIndex<int, FacetHash> facetNumber;
    std::vector<int> facetIds;
    std::vector<int> edgeStart{0};  // facet number -> its first entry in facetEdges
    std::vector<int> facetEdges;    // edge places
    std::vector<int> useCount;      // by edge place
    for (const std::unique_ptr<Group>& g : face_groups) {
        for (auto it = g->Begin(); it.Valid(); it.Next()) {
            const List<int>& vertices = *facet_vertices.Lookup(it.Key());
            const int number = static_cast<int>(facetIds.size());
            // A facet that sits in two groups gets one number and one run of edges, but its uses
            // are counted for both groups. Such edges exceed two uses and are not crossed below.
            const bool fresh = facetNumber.FindOrInsert(it.Key(), number) == number;
            if (fresh) facetIds.push_back(it.Key());
            for (int i = 0; i < vertices.Count(); ++i) {
                const auto e = static_cast<std::size_t>(EdgePlace(vertices[i], vertices[(i + 1) % vertices.Count()]));
                // EdgePlace may just have numbered a new edge, so the counter array has to follow
                // the size of the edge list.
                if (e >= useCount.size()) useCount.resize(edge_id_list_.size(), 0);
                ++useCount[e];
                if (fresh) facetEdges.push_back(static_cast<int>(e));
            }
            if (fresh) edgeStart.push_back(static_cast<int>(facetEdges.size()));
        }
    }
    const std::size_t edgeCount = edge_id_list_.size();
    useCount.resize(edgeCount, 0);
    // Facets by edge are stored in one flat array. Counts are entered one place to the right and
    // then summed, so counts of 2 and 1 become the starts 0, 2, 3, and edge e owns the entries
    // from its start up to the next one.
    std::vector<int> onEdgeStart(edgeCount + 1, 0);
    std::vector<int> onEdge;  // facet numbers by edge, each facet once per edge
    {
        // Remembers the last facet entered on each edge, so a facet that runs along the same edge
        // twice is counted once. The filling loop needs the same test, or it would write more
        // entries than were counted.
        std::vector<int> last(edgeCount, -1);
        for (std::size_t f = 0; f < facetIds.size(); ++f)
            for (int k = edgeStart[f]; k < edgeStart[f + 1]; ++k) {
                const auto e = static_cast<std::size_t>(facetEdges[static_cast<std::size_t>(k)]);
                if (last[e] == static_cast<int>(f)) continue;
                last[e] = static_cast<int>(f);
                ++onEdgeStart[e + 1];
            }
        for (std::size_t e = 0; e < edgeCount; ++e) onEdgeStart[e + 1] += onEdgeStart[e];
        onEdge.resize(static_cast<std::size_t>(onEdgeStart[edgeCount]));
        // Write positions that move forward as entries are placed, while onEdgeStart keeps the
        // true starts.
        std::vector<int> fill(onEdgeStart.begin(), onEdgeStart.end() - 1);
        std::fill(last.begin(), last.end(), -1);
        for (std::size_t f = 0; f < facetIds.size(); ++f)
            for (int k = edgeStart[f]; k < edgeStart[f + 1]; ++k) {
                const auto e = static_cast<std::size_t>(facetEdges[static_cast<std::size_t>(k)]);
                if (last[e] == static_cast<int>(f)) continue;
                last[e] = static_cast<int>(f);
                onEdge[static_cast<std::size_t>(fill[e]++)] = static_cast<int>(f);
            }
    }

    auto flagged = [this](int v) {
        const int* flags = vertex_flags.Lookup(v);
        return flags != nullptr && (*flags & kUserEdgeVertex) != 0;
    };
    // The inward vector of the facet at the edge, the edge's vertices taken in the facet's winding.
    auto inward = [this](int facet, int a, int b) {
        const List<int>& vertices = *facet_vertices.Lookup(facet);
        int first = a, second = b;
        for (int i = 0; i < vertices.Count(); ++i)
            if (vertices[i] == b && vertices[(i + 1) % vertices.Count()] == a) {
                first = b;
                second = a;
            }
        KTools::Vec3D along, in;
        if (edge_in_facet != nullptr) edge_in_facet(first, second, facet, edge_in_facet_context, along, in);
        return in;
    };

    // Marks by pass: a facet of the group handled, an edge seen, crossed at the kink angle
    // (sharp) or at the smooth angle, a facet reached by the two floods.
    std::vector<int> inGroup(facetIds.size(), -1), edgeSeen(edgeCount, -1), sharp(edgeCount, -1),
        smooth(edgeCount, -1), reachedSharp(facetIds.size(), -1), reachedSmooth(facetIds.size(), -1);
    // The crossing of an edge between its two facets, once per edge: what a group does not reach
    // becomes a group of its own and is walked again, its edges with the same two facets.
    std::vector<double> crossing(edgeCount, 0.0);
    std::vector<unsigned char> crossingKnown(edgeCount, 0);
    std::vector<int> groupFacets;
    std::vector<int> queue;
    // Facets reached from `seed` across the edges marked `pass` in `across`; answers their count.
    auto flood = [&](int seed, const std::vector<int>& across, std::vector<int>& reached, int pass) {
        int count = 0;
        queue.assign(1, seed);
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const auto f = static_cast<std::size_t>(queue[head]);
            if (reached[f] == pass) continue;
            reached[f] = pass;
            ++count;
            for (int k = edgeStart[f]; k < edgeStart[f + 1]; ++k) {
                const auto e = static_cast<std::size_t>(facetEdges[static_cast<std::size_t>(k)]);
                if (across[e] != pass) continue;
                for (int m = onEdgeStart[e]; m < onEdgeStart[e + 1]; ++m) {
                    const int other = onEdge[static_cast<std::size_t>(m)];
                    // onEdge covers the facets of all groups, so the flood checks that a neighbour
                    // belongs to the group of this pass.
                    if (other != static_cast<int>(f) && inGroup[static_cast<std::size_t>(other)] == pass)
                        queue.push_back(other);
                }
            }
        }
        return count;
    };

    // The index j serves as the pass number in the mark arrays. It only rises, so marks of earlier
    // passes never match and nothing has to be cleared. Appended groups get their own pass, in
    // which their facets are marked afresh.
    for (int j = 0; j < face_groups.Count(); ++j) {
        Group& group = *face_groups[j];
        if (group.Count() == 0) continue;
        groupFacets.clear();
        for (auto it = group.Begin(); it.Valid(); it.Next()) {
            const int f = facetNumber.Find(it.Key());
            groupFacets.push_back(f);
            inGroup[static_cast<std::size_t>(f)] = j;
        }
        bool closed = true;  // no edge with a single facet of the group
        bool anySmooth = false;
        for (const int f : groupFacets) {
            for (int k = edgeStart[static_cast<std::size_t>(f)]; k < edgeStart[static_cast<std::size_t>(f) + 1]; ++k) {
                const auto e = static_cast<std::size_t>(facetEdges[static_cast<std::size_t>(k)]);
                if (edgeSeen[e] == j) continue;
                edgeSeen[e] = j;
                int on[2] = {-1, -1};
                int count = 0;
                for (int m = onEdgeStart[e]; m < onEdgeStart[e + 1]; ++m) {
                    const int other = onEdge[static_cast<std::size_t>(m)];
                    if (inGroup[static_cast<std::size_t>(other)] != j) continue;
                    if (count < 2) on[count] = other;
                    ++count;
                }
                if (count == 1) closed = false;
                // An edge can be crossed only when exactly two facets of the group lie on it and
                // nothing else used it when the counts were made. An edge where a third facet from
                // another group meets them stays a border.
                if (count != 2 || useCount[e] != 2) continue;
                const UPair<int>& ends = edge_ends_[e];
                if (flagged(ends.first) && flagged(ends.second)) continue;
                if (crossingKnown[e] == 0) {
                    const int a = facetIds[static_cast<std::size_t>(on[0])];
                    const int b = facetIds[static_cast<std::size_t>(on[1])];
                    crossing[e] = inward(a, ends.first, ends.second).Dot(inward(b, ends.first, ends.second));
                    crossingKnown[e] = 1;
                }
                const double d = crossing[e];
                // For a kink angle of 150 the limits are -0.940 (smooth, 160 degrees) and -0.866
                // (kink). A product of -0.95 marks the edge for both floods, -0.90 only for the
                // kink flood, and -0.50 for neither. Despite its name, `sharp` holds edges that
                // may be crossed.
                if (d < -cosSmooth) {
                    sharp[e] = j;
                    smooth[e] = j;
                    anySmooth = true;
                } else if (d < -cos_kink) {
                    sharp[e] = j;
                }
            }
        }
        const int f0 = facetNumber.Find(group.Begin().Key());
        const int reachedCount = flood(f0, sharp, reachedSharp, j);
        const std::vector<int>* reached = &reachedSharp;
        // The stricter flood replaces the kink flood only if it leaves out more than 10 facets.
        // With 40 facets reached at the kink angle and 25 at the smooth angle, the group is cut
        // down to 25; with 40 and 33 it keeps the 40.
        if (anySmooth) {
            const int flatCount = flood(f0, smooth, reachedSmooth, j);
            if (reachedCount - flatCount > 10) reached = &reachedSmooth;
        }
        Group& rest = AppendGroup(face_groups);
        List<int> moved;
        // Counts along with the iterator: groupFacets was filled by the same walk and the group
        // has not changed since, so equal places mean the same facet. Removal waits until the walk
        // is over.
        std::size_t place = 0;
        for (auto it = group.Begin(); it.Valid(); it.Next(), ++place)
            if ((*reached)[static_cast<std::size_t>(groupFacets[place])] != j) {
                rest.Insert(it.Key(), it.Value());
                moved.Append(it.Key());
            }
        for (const int f : moved) group.Remove(f);
        if (rest.Count() > 0) continue;
        face_groups.Remove(face_groups.Count() - 1);

        // A closed group (no edge with a single facet) is broken into single facets.
        if (!closed) continue;
        // A closed surface has no edge with a single facet, so apart from user edges it would have
        // no boundary for the edge groups. The first facet stays and the others become groups of
        // one, which have open edges and are not broken again.
        List<int> singles;
        auto it = group.Begin();
        for (it.Next(); it.Valid(); it.Next()) singles.Append(it.Key());
        for (const int f : singles) {
            AppendGroup(face_groups).Insert(f, *group.Lookup(f));
            group.Remove(f);
        }
    }
}

// Asks for the direction of an edge at one of its ends, as seen in the first facet listed on that
// edge. It needs edge_faces; without a facet there the answer is a default vector. The sign
// depends on that facet's winding, so callers should compare directions without regard to sign.
KTools::Vec3D TopoRecon3D::EdgeDirection(int edge, int vertex)
{
    const UPair<int>& ends = *edge_vertices.Lookup(edge);
    const int c = ends.first;
    const int d = ends.second;
    const List<int>* users = edge_faces.Lookup(edge);
    if (users == nullptr || users->Count() == 0) return KTools::Vec3D();
    const int facet = (*users)[0];
    const List<int>& vertices = *facet_vertices.Lookup(facet);
    KTools::Vec3D direction;
    for (int i = 0; i < vertices.Count(); ++i) {
        if (vertices[i] != c) continue;
        const bool dFollows = vertices[(i + 1) % vertices.Count()] == d;
        if (node_direction != nullptr)
            direction = dFollows ? node_direction(c, d, vertex == c, facet, node_direction_context)
                                 : node_direction(d, c, vertex == c, facet, node_direction_context);
    }
    return direction;
}

// Cuts edge chains at corners. The flood runs from edge to edge only through vertices found
// smooth, and what it does not reach becomes a group that the loop examines later.
void TopoRecon3D::FindSmoothEdgeGroups()
{
    for (int i = 0; i < edge_groups.Count(); ++i) {
        Group& group = *edge_groups[i];
        if (group.Count() == 0) continue;
        Group visited;
        KTools::Dict<int, List<int>> atVertex;
        for (auto it = group.Begin(); it.Valid(); it.Next()) {
            visited.Insert(it.Key(), 0);
            const UPair<int>& ends = *edge_vertices.Lookup(it.Key());
            AddToList(atVertex, ends.first, it.Key());
            AddToList(atVertex, ends.second, it.Key());
        }
        Group smooth;
        for (auto it = atVertex.Begin(); it.Valid(); it.Next()) {
            const int c = it.Key();
            // A vertex with one edge is an end, one with three or more is a junction, and one with
            // a flag of whatever kind is fixed; none of them is passed.
            if (it.Value().Count() != 2 || vertex_flags.Contains(c)) continue;
            const double dot = EdgeDirection(it.Value()[0], c).Dot(EdgeDirection(it.Value()[1], c));
            // The absolute value is taken because the two directions may come from facets with
            // opposite windings. With cos_kink at 0.866, a turn of 20 degrees (0.940) continues
            // the chain and one of 45 degrees (0.707) ends it.
            if (std::abs(dot) > cos_kink) smooth.Insert(c, 1);
        }
        List<int> queue{group.Begin().Key()};
        for (int head = 0; head < queue.Count(); ++head) {
            const int e = queue[head];
            int& mark = *visited.Lookup(e);
            if (mark != 0) continue;
            mark = 1;
            const UPair<int>& ends = *edge_vertices.Lookup(e);
            for (const int v : {ends.first, ends.second}) {
                if (!smooth.Contains(v)) continue;
                for (const int other : *atVertex.Lookup(v))
                    if (other != e) queue.Append(other);
            }
        }
        Group& rest = AppendGroup(edge_groups);
        for (auto it = visited.Begin(); it.Valid(); it.Next()) {
            if (it.Value() != 0) continue;
            rest.Insert(it.Key(), *group.Lookup(it.Key()));
            group.Remove(it.Key());
        }
        if (rest.Count() == 0) edge_groups.Remove(edge_groups.Count() - 1);
    }
}

// The order matters. The region split comes first because later passes judge a group by its first
// facet's sides. The edge table must exist before the contiguity pass and before EdgeDirection is
// used. Face groups must be final before CreateRegionFaces stores their indices and before the
// boundary edges are collected, and vertex groups are made from finished edge groups.
void TopoRecon3D::DoBuildLists()
{
    KTools::Timers& timers = KTools::Timers::Instance();
    auto stage = [&timers](const char* label, auto&& run) {
        const int token = timers.Start(label, 4);
        run();
        timers.Stop(token);
    };
    stage("FindSameAdjacentFaceGroups", [this] { FindSameAdjacentFaceGroups(); });
    stage("FindRetainedFaceGroups", [this] { FindRetainedFaceGroups(); });
    stage("BuildAdjacentFaceTable", [this] { BuildAdjacentFaceTable(); });
    stage("FindContiguousFaceGroups", [this] { FindContiguousFaceGroups(); });
    stage("RemoveDuplicateFaceGroups", [this] { RemoveDuplicateFaceGroups(); });
    stage("FindSmoothFaceGroups", [this] { FindSmoothFaceGroups(); });
    if (planar_seed) {
        // Taking planar clusters out can leave the remaining facets in separate pieces, so
        // contiguity is restored before the fold test, which floods from a single facet.
        stage("DoPlanarSeed", [this] {
            DoPlanarSeed();
            FindContiguousFaceGroups();
            SplitFaceGroupsAtFolds();
        });
    }
    stage("MakeOrientationConsistent", [this] { MakeOrientationConsistent(); });
    stage("CreateRegionFaces", [this] { CreateRegionFaces(); });
    stage("CreateEdgeGroup", [this] {
        FindFaceGroupBoundaryEdges();
        SplitEdgeGroupsByFaceGroups();
        FindContiguousEdgeGroups();
        RemoveDuplicateEdgeGroups();
        FindSmoothEdgeGroups();
    });
    stage("CreateVertGroup", [this] {
        FindEdgeGroupEndVerts();
        SplitVertGroupsByEdgeGroups();
        RemoveDuplicateVertGroups();
    });
}

// Unlike edge_faces, this table knows only the facets of the given group, so a list of length 1
// means an open edge of that group. It has to be built anew once the group has changed.
KTools::Dict<int, List<int>> TopoRecon3D::EdgeTable(const Group& group)
{
    KTools::Dict<int, List<int>> table;
    for (auto it = group.Begin(); it.Valid(); it.Next()) {
        const List<int>& vertices = *facet_vertices.Lookup(it.Key());
        for (int i = 0; i < vertices.Count(); ++i)
            AddToList(table, EdgeId(vertices[i], vertices[(i + 1) % vertices.Count()]), it.Key());
    }
    return table;
}

// The ends are swapped when the facet runs from b to a, so the callback always gets them in the
// facet's winding. `along` is optional and receives the edge vector that belongs to the same
// order.
KTools::Vec3D TopoRecon3D::Inward(int facet, int a, int b, KTools::Vec3D* along)
{
    const List<int>& vertices = *facet_vertices.Lookup(facet);
    int first = a, second = b;
    for (int i = 0; i < vertices.Count(); ++i)
        if (vertices[i] == b && vertices[(i + 1) % vertices.Count()] == a) {
            first = b;
            second = a;
        }
    KTools::Vec3D t, w;
    if (edge_in_facet != nullptr) edge_in_facet(first, second, facet, edge_in_facet_context, t, w);
    if (along != nullptr) *along = t;
    return w;
}

// One edge with a single facet is enough to call the group open and leave it alone. The group must
// not be empty, since its first facet is the one that stays.
void TopoRecon3D::BreakClosedGroup(int index)
{
    const KTools::Dict<int, List<int>> table = EdgeTable(*face_groups[index]);
    for (auto it = table.Begin(); it.Valid(); it.Next())
        if (it.Value().Count() == 1) return;
    Group& group = *face_groups[index];
    List<int> singles;
    auto it = group.Begin();
    for (it.Next(); it.Valid(); it.Next()) singles.Append(it.Key());
    for (const int f : singles) {
        const int value = *face_groups[index]->Lookup(f);
        AppendGroup(face_groups).Insert(f, value);
        face_groups[index]->Remove(f);
    }
}

// Switching off leaves the angle and the minimum count as they were. The cosine has the same form
// as cos_kink: 175 degrees gives cos(5) = 0.9962.
void TopoRecon3D::SetPlanarSeed(bool on, double planarAngle, int minPlanarFacets)
{
    planar_seed = on;
    if (!on) return;
    planar_angle = planarAngle;
    cos_planar = std::cos(kPi - planarAngle * kPi / 180.0);
    min_planar_facets = minPlanarFacets;
}

// Takes the nearly flat areas of each group out as groups of their own. Only neighbours across an
// edge are compared, so a cluster can bend slowly over many facets although each step is within
// the planar angle.
void TopoRecon3D::DoPlanarSeed()
{
    const int groupCount = face_groups.Count();
    for (int j = 0; j < groupCount; ++j) {
        Group& group = *face_groups[j];
        if (group.Count() == 0) continue;
        const KTools::Dict<int, List<int>> table = EdgeTable(group);
        Group marks;
        for (auto it = group.Begin(); it.Valid(); it.Next()) marks.Insert(it.Key(), 0);

        KTools::Dict<int, Group> clusters;
        int nextCluster = 0;
        // Answers the key of the cluster that holds the facet, or -1. A facet is in one cluster at
        // most, because clusters that meet are merged below.
        auto clusterOf = [&clusters](int facet) {
            for (auto c = clusters.Begin(); c.Valid(); c.Next())
                if (c.Value().Contains(facet)) return c.Key();
            return -1;
        };
        for (auto it = table.Begin(); it.Valid(); it.Next()) {
            if (it.Value().Count() != 2) continue;
            const int a = it.Value()[0];
            const int b = it.Value()[1];
            const KTools::UPair<int>& ends = *edge_vertices.Lookup(it.Key());
            const double d = Inward(a, ends.first, ends.second).Dot(Inward(b, ends.first, ends.second));
            if (!(d < -cos_planar)) continue;
            const int ca = clusterOf(a);
            const int cb = clusterOf(b);
            if (ca < 0 && cb < 0) {
                Group fresh;
                fresh.Insert(a, 1);
                fresh.Insert(b, 1);
                clusters.Insert(nextCluster++, fresh);
                *marks.Lookup(a) = 1;
                *marks.Lookup(b) = 1;
            } else if (cb < 0) {
                clusters.Lookup(ca)->Insert(b, 1);
                *marks.Lookup(b) = 1;
            } else if (ca < 0) {
                clusters.Lookup(cb)->Insert(a, 1);
                *marks.Lookup(a) = 1;
            } else if (ca != cb) {
                // The edge joins two clusters that grew apart, such as {1,2} and {3,4} met by an
                // edge between 2 and 3; the second is poured into the first and deleted. The marks
                // of its facets are already set.
                Group& target = *clusters.Lookup(ca);
                for (auto f = clusters.Lookup(cb)->Begin(); f.Valid(); f.Next()) target.Insert(f.Key(), 1);
                clusters.Remove(cb);
            }
        }
        if (clusters.Count() == 0) continue;

        // Clusters below the minimum size are given up and their facets return to the unmarked
        // rest of the group. Keys are collected first so that the table is not changed during the
        // walk.
        List<int> small;
        for (auto c = clusters.Begin(); c.Valid(); c.Next())
            if (c.Value().Count() < min_planar_facets) small.Append(c.Key());
        for (const int c : small) {
            for (auto f = clusters.Lookup(c)->Begin(); f.Valid(); f.Next()) *marks.Lookup(f.Key()) = 0;
            clusters.Remove(c);
        }

        // Decides what stays behind. If 20 facets form clusters of 8 and 9 and 3 are left over,
        // both clusters move out and the group keeps the 3. If clusters of 12 and 8 cover the
        // group, one of them stays so that the group does not end up empty.
        bool anyUnmarked = false;
        for (auto it = marks.Begin(); it.Valid() && !anyUnmarked; it.Next()) anyUnmarked = it.Value() == 0;
        bool first = true;
        for (auto c = clusters.Begin(); c.Valid(); c.Next()) {
            if (!anyUnmarked && first) {  // every facet is clustered: the first cluster stays in G
                first = false;
                continue;
            }
            Group& own = AppendGroup(face_groups);
            for (auto f = c.Value().Begin(); f.Valid(); f.Next()) {
                own.Insert(f.Key(), *face_groups[j]->Lookup(f.Key()));
                if (!anyUnmarked) face_groups[j]->Remove(f.Key());
            }
        }
        if (anyUnmarked)
            for (auto it = marks.Begin(); it.Valid(); it.Next())
                if (it.Value() == 1) face_groups[j]->Remove(it.Key());
    }
}

// Separates facets at edges where the surface folds back on itself in the opposite sense to the
// first such fold. A group that stays whole is then tested for being closed, as in
// FindSmoothFaceGroups.
void TopoRecon3D::SplitFaceGroupsAtFolds()
{
    const int groupCount = face_groups.Count();
    for (int j = 0; j < groupCount; ++j) {
        if (face_groups[j]->Count() == 0) continue;
        const KTools::Dict<int, List<int>> table = EdgeTable(*face_groups[j]);
        Group crossable;
        int reference = 0;  // the fold sign of the first folded edge; 0 until met
        for (auto it = table.Begin(); it.Valid(); it.Next()) {
            if (it.Value().Count() != 2) continue;
            const int g = it.Value()[0];
            const int o = it.Value()[1];
            const KTools::UPair<int>& ends = *edge_vertices.Lookup(it.Key());
            KTools::Vec3D tg;
            const KTools::Vec3D wg = Inward(g, ends.first, ends.second, &tg);
            // This is the normal of facet g, at right angles to its inward vector and to the edge.
            // The sign of wo along it tells to which side the other facet bends.
            const KTools::Vec3D n = wg.Cross(tg).Normalized();
            const KTools::Vec3D wo = Inward(o, ends.first, ends.second);
            const double c = wo.Dot(wg);
            const double s = wo.Dot(n);
            double u = 0.0;
            // For unit vectors, u is the cosine of half the angle between the two inward vectors,
            // signed by the side: flat facets (c = -1) give 0, a right angle (c = 0) gives 0.707,
            // and facets lying on each other (c = 1) give 1. The test keeps a c rounded slightly
            // below -1 from reaching the square root.
            if (c > -1.0) {
                u = std::sqrt((c + 1.0) * 0.5);
                if (s < 0.0) u = -u;
            }
            bool cross = std::abs(u) < 1.0;
            if (!cross) {
                // Only edges with the size of u at 1 or more get here. The first one met sets the
                // sense and may be crossed; later ones may be crossed only if they fold the same
                // way.
                if (reference == 0) {
                    reference = u < 0.0 ? -1 : 1;
                    cross = true;
                } else {
                    cross = u * reference > 0.0;
                }
            }
            if (cross) crossable.Insert(it.Key(), 1);
        }
        Group reached;
        FloodFacets(face_groups[j]->Begin().Key(), table, crossable, reached);
        Group& rest = AppendGroup(face_groups);
        List<int> moved;
        for (auto it = face_groups[j]->Begin(); it.Valid(); it.Next())
            if (!reached.Contains(it.Key())) {
                rest.Insert(it.Key(), it.Value());
                moved.Append(it.Key());
            }
        for (const int f : moved) face_groups[j]->Remove(f);
        // A group that lost facets is done. Otherwise the empty remainder is dropped first, so
        // that BreakClosedGroup appends its single facets to a list without a gap.
        if (rest.Count() > 0) continue;
        face_groups.Remove(face_groups.Count() - 1);
        BreakClosedGroup(j);
    }
}

// Writes to a fixed name in the working directory, replacing an earlier dump. Each group takes two
// lines, its size and its keys, so members 4 and 7 appear as "2" and " 4 7"; the stored values are
// not written. If the file cannot be opened, the output is silently lost.
void TopoRecon3D::DumpGroups() const
{
    std::ofstream out("test_grp.grp", std::ios::binary | std::ios::trunc);
    auto section = [&out](const char* header, const GroupList& groups) {
        out << header << groups.Count() << '\n' << std::flush;
        for (const std::unique_ptr<Group>& g : groups) {
            out << g->Count() << '\n' << std::flush;
            for (auto it = g->Begin(); it.Valid(); it.Next()) out << ' ' << it.Key();
            out << '\n' << std::flush;
        }
    };
    section("REGIONS: ", region_groups);
    section("FACES: ", face_groups);
    section("EDGES: ", edge_groups);
    section("VERTS: ", vertex_groups);
}
