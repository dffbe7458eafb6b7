// The grouping steps of the topology reconstruction: region and preset-group splits, the
// smooth-patch split, the planar-cluster pass, and the owner, corner and twin refinements of
// edge chains and edge ends.
#include <algorithm>
#include <deque>

#include "msh3d/region/topo_recon.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

// Callers OR bits into or append to the returned reference straight away, so an entry created here
// has to start out as zero or as an empty list.
template <class V>
V& Entry(Dict<int, V>& table, int key)
{
    return table.FindOrInsert(key);
}

// Whether the loop runs the side a -> b (a followed by b) and whether a is in it at all.
struct SideDirection {
    bool found = false;
    // Means something only when found is true; it is also false when a is absent, which is why
    // callers test found first.
    bool forward = false;
};

// The modulo closes the loop: in {4, 7, 9} the side 9 -> 4 is forward because index 2 wraps to 0,
// while a = 4, b = 9 gives found without forward, since 7 follows 4. A null loop gives found =
// false.
SideDirection FindSide(const List<int>* loop, int a, int b)
{
    SideDirection d;
    if (loop == nullptr) return d;
    const int n = loop->Count();
    for (int i = 0; i < n; ++i) {
        if ((*loop)[i] != a) continue;
        d.found = true;
        d.forward = (*loop)[(i + 1) % n] == b;
        return d;
    }
    return d;
}

}  // namespace

// --- Region and preset-group splits -----------------------------------------------------------

void TopoRecon::SplitFaceGroupsByRegions()
{
    // Reads a face's region pair as seen through its tag: regions (5, 3) with tag 1 and regions
    // (3, 5) with tag 0 both give (3, 5), so faces stored in opposite directions can be compared.
    // Every face in a group needs an entry in faceRegions.
    const auto oriented = [this](int face, int tag) {
        const UPair<int> r = *faceRegions.Lookup(face);
        return tag == 0 ? r : UPair<int>{r.second, r.first};
    };
    // Each pass settles one region pair, that of the group's first face. Faces with another pair
    // go to a set appended at the tail, which this same loop reaches later and splits again. That
    // ends because the first face stays behind, so each new set is smaller. g is held across
    // Append, so appending must not move existing sets.
    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers()) continue;
        IdSet& fresh = faceGroups.Append();
        const int f0 = g->First();
        const UPair<int> pair = oriented(f0, *g->members.Lookup(f0));
        const UPair<int> swapped{pair.second, pair.first};
        List<int> toggled;
        List<int> leaving;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            if (it.Key() == f0) continue;
            const UPair<int> own = oriented(it.Key(), it.Value());
            // This test comes before the swapped one so that a face with the same region on both
            // sides, where pair and swapped are equal, keeps its tag.
            if (own == pair) continue;
            if (own == swapped) {
                toggled.Append(it.Key());
            } else {
                fresh.members.Insert(it.Key(), it.Value());
                leaving.Append(it.Key());
            }
        }
        // Flipping the tag makes the face read like the first one: with a group pair of (3, 5), a
        // face with regions (5, 3) and tag 0 gets tag 1 and then reads (3, 5). Tag changes and
        // removals wait until here so that the member table is not altered while it is being
        // iterated.
        for (const int f : toggled) {
            int& tag = *g->members.Lookup(f);
            tag = tag == 0 ? 1 : 0;
        }
        if (fresh.HasMembers()) {
            for (const int f : leaving) g->members.Remove(f);
        } else {
            faceGroups.Remove(fresh);
        }
    }
}

// Moves the faces of each preset group out of their face group into a flagged set of their own,
// keeping their tags. A preset whose faces lie in two face groups ends up as two flagged sets,
// because only faces found in the current group are taken.
void TopoRecon::IsolatePresetGroups()
{
    // Faces already isolated, across all groups. The sets appended below are visited by this same
    // loop; without this table their faces would be isolated again and again and the loop would
    // not end.
    Dict<int, int> moved;
    for (IdSet* g = faceGroups.Head(); g != nullptr;) {
        List<UPair<int>> members;
        // The members are copied first because a whole preset is handled at its first face, and
        // the later faces of that preset are then skipped through moved.
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) members.Append(UPair<int>{it.Key(), it.Value()});
        List<int> leaving;
        for (const UPair<int>& h : members) {
            if (moved.Contains(h.first)) continue;
            const int* u = presetGroupOfFace.Lookup(h.first);
            const PresetGroup* preset = u == nullptr ? nullptr : presetGroups.Lookup(*u);
            if (preset == nullptr) continue;
            IdSet& fresh = faceGroups.Append();
            // SplitSmoothPatches skips flagged sets, so a preset is not cut up by the angle tests
            // there.
            fresh.flag = true;
            for (const int d : preset->faces) {
                const int* tag = g->members.Lookup(d);
                if (tag == nullptr) continue;
                fresh.members.Insert(d, *tag);
                moved.Insert(d, 0);
                leaving.Append(d);
            }
            // ORing keeps bits that are already set, and a corner shared by several presets can be
            // marked repeatedly without harm.
            for (const int c : preset->corners) Entry(vertexMarks, c) |= 1;
        }
        for (const int d : leaving) g->members.Remove(d);
        // A group made up entirely of preset faces is empty by now and is dropped; Remove hands
        // back the set to continue with.
        g = g->HasMembers() ? faceGroups.Next(*g) : faceGroups.Remove(*g);
    }
}

// --- Smooth-patch split -----------------------------------------------------------------------

void TopoRecon::SplitSmoothPatches()
{
    // Ends up holding the vertices of preset faces that are not a corner of any preset. Corners
    // are removed in a second pass over all presets because a corner of one may also lie on a face
    // of another, whose insertion would otherwise bring it back.
    Dict<int, int> presetInner;
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next())
        for (const int f : it.Value().faces)
            if (const List<int>* loop = faceLoops.Lookup(f))
                for (const int v : *loop) presetInner.Insert(v, 0);
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next())
        for (const int c : it.Value().corners) presetInner.Remove(c);

    const auto marked = [this](int v, int bit) {
        const int* marks = vertexMarks.Lookup(v);
        return marks != nullptr && (*marks & bit) != 0;
    };
    // Sides the flood may not cross. The table is declared outside the group loop, so a side
    // blocked in one group stays blocked for the groups after it.
    Dict<int, int> blocked;
    for (IdSet* g = faceGroups.Head(); g != nullptr; g = faceGroups.Next(*g)) {
        if (!g->HasMembers() || g->flag) continue;

        // sideFaces lists each face once per edge, whereas classSides gets one entry per face
        // side, keyed by the unordered pair of vertex classes. Two twin edges with two faces each
        // therefore give four entries under one key. FaceEdges has to run parallel to the loop,
        // with sides[i] joining loop[i] to the vertex after it.
        Dict<int, List<int>> sideFaces;
        Dict<UPair<int>, List<int>> classSides;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            const List<int>& loop = *faceLoops.Lookup(it.Key());
            const List<int>& sides = FaceEdges(it.Key());
            const int n = loop.Count();
            for (int i = 0; i < n; ++i) {
                const int p = loop[i];
                const int q = loop[(i + 1) % n];
                const int e = sides[i];
                Entry(sideFaces, e).AppendUnique(it.Key());
                const int* cp = vertexClasses.classOf.Lookup(p);
                const int* cq = vertexClasses.classOf.Lookup(q);
                if (cp == nullptr || cq == nullptr) continue;
                const UPair<int> key{std::min(*cp, *cq), std::max(*cp, *cq)};
                if (List<int>* list = classSides.Lookup(key)) list->Append(e);
                else classSides.Insert(key, List<int>{e});
            }
        }
        // Two faces make an ordinary inner side. Four are let through for now if the first has a
        // partner, and the full pairing is checked further down. One, three, or five and more
        // faces block the side.
        for (auto it = sideFaces.Begin(); it.Valid(); it.Next()) {
            const int n = it.Value().Count();
            if (n == 2 || (n == 4 && facePartner.Contains(it.Value()[0]))) continue;
            blocked.Insert(it.Key(), 0);
        }
        // Four entries are what one pair of twin edges with two faces each produces; a fifth means
        // more sides meet between the same two classes, so all of them are blocked.
        for (auto it = classSides.Begin(); it.Valid(); it.Next())
            if (it.Value().Count() >= 5)
                for (const int e : it.Value()) blocked.Insert(e, 0);

        // Sides the flood may cross. Everything put into strictEdges also goes into crossEdges, so
        // the strict patch can never be larger than the loose one.
        Dict<int, int> crossEdges;
        Dict<int, int> strictEdges;
        for (auto it = sideFaces.Begin(); it.Valid(); it.Next()) {
            const int e = it.Key();
            if (blocked.Contains(e)) continue;
            const List<int>& faces = it.Value();
            if (faces.Count() == 2) {
                const UPair<int> ends = *edgeVertices.Lookup(e);
                const int a = ends.first;
                const int b = ends.second;
                // Sides touching the inside of a preset are crossed without any angle test, and
                // this comes first so that it also wins over the vertex marks below.
                if (presetInner.Contains(a) || presetInner.Contains(b)) {
                    crossEdges.Insert(e, 0);
                    strictEdges.Insert(e, 0);
                    continue;
                }
                // Both ends must carry the same bit to stop the flood: marks 2 and 2 stop it,
                // marks 2 and 4 do not.
                if ((marked(a, 2) && marked(b, 2)) || (marked(a, 4) && marked(b, 4))) continue;
                Vec3D w[2];
                for (int k = 0; k < 2; ++k) {
                    const SideDirection side = FindSide(faceLoops.Lookup(faces[k]), a, b);
                    if (!side.found) continue;
                    // The ends are passed in the order in which this face runs the side, so that
                    // the frame belongs to this face and not to its neighbour.
                    w[k] = side.forward ? SideFrame(a, b, faces[k]).inward : SideFrame(b, a, faces[k]).inward;
                }
                const double d = w[0].Dot(w[1]);
                const bool bothFlagged = flaggedFaces.Contains(faces[0]) && flaggedFaces.Contains(faces[1]);
                const double strict = bothFlagged ? options.sharpCos : options.featureCos;
                const double loose = bothFlagged ? options.sharpCos : options.featureMarginCos;
                // The inward directions of two faces that continue flatly point away from each
                // other, so the dot product nears -1, and a fold raises it. With featureCos 0.9
                // and featureMarginCos 0.8, d = -0.95 enters both tables, -0.85 only crossEdges,
                // and -0.5 neither. For two flagged faces both limits are sharpCos, so the middle
                // band vanishes.
                if (d < -strict) {
                    crossEdges.Insert(e, 0);
                    strictEdges.Insert(e, 0);
                } else if (d < -loose) {
                    crossEdges.Insert(e, 0);
                } else if (options.recordForcedEdges) {
                    // Only sides refused by the angle are recorded; blocked sides and those
                    // stopped by vertex marks have already left the loop body.
                    forcedEdges.Insert(GetEdgeId(a, b), 1);
                }
            } else {
                // Four faces on one side count as two layers if each face's partner is also among
                // the four. Faces {10, 11, 20, 21} with partners 10-20 and 11-21 reach 4; if the
                // partner of 11 were 35, the side would stay closed.
                int paired = 0;
                for (const int f : faces) {
                    const int* partner = facePartner.Lookup(f);
                    if (partner == nullptr) break;
                    if (std::find(faces.begin(), faces.end(), *partner) != faces.end()) ++paired;
                }
                if (paired == 4) {
                    crossEdges.Insert(e, 0);
                    strictEdges.Insert(e, 0);
                }
            }
        }

        const int start = g->First();
        Dict<int, bool> patch;
        FloodFaces(start, sideFaces, crossEdges, patch);
        // Compares the loose patch with the one grown over strict sides alone. If the marginal
        // sides bring in more than 10 extra faces, they are taken to have leaked into another
        // surface: 40 against 29 faces picks the strict patch, 40 against 30 keeps the loose one.
        // Without any strict side the loose patch stands, whatever its size.
        if (strictEdges.Count() != 0) {
            Dict<int, bool> strictPatch;
            FloodFaces(start, sideFaces, strictEdges, strictPatch);
            if (patch.Count() - strictPatch.Count() > 10) patch = std::move(strictPatch);
        }
        // Only the patch around the first face stays in g. The remainder becomes the tail set,
        // which the outer loop reaches later and floods from its own first face, so a group with
        // several patches is peeled one patch at a time.
        SplitOffUnmarkedMembers(faceGroups, *g, patch);
        IdSet& rest = *faceGroups.Tail();
        if (rest.HasMembers()) continue;
        faceGroups.Remove(rest);

        // One patch: a closed one (no side with a single face) is broken into single faces.
        if (g->members.Count() <= 1) continue;
        Dict<int, List<int>> sides;
        for (auto it = g->members.Begin(); it.Valid(); it.Next())
            for (const int e : FaceEdges(it.Key())) Entry(sides, e).AppendUnique(it.Key());
        bool open = false;
        // A side with one face is a border, so finding a single one proves the patch open.
        for (auto it = sides.Begin(); it.Valid() && !open; it.Next()) open = it.Value().Count() == 1;
        if (open) continue;
        List<UPair<int>> members;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) members.Append(UPair<int>{it.Key(), it.Value()});
        // Starts at 1 because the first face stays in g. The single-face sets are visited later by
        // the outer loop and left alone by the member count test above.
        for (int j = 1; j < members.Count(); ++j) {
            IdSet& single = faceGroups.Append();
            single.members.Insert(members[j].first, members[j].second);
            g->members.Remove(members[j].first);
        }
    }
}

// --- Planar-cluster pass ----------------------------------------------------------------------

void TopoRecon::SplitPlanarClusters()
{
    // Fills faceNeighbours, which the link test below reads.
    CollectFaceNeighbours();
    // Id of the last group before any cluster is split off. The loop stops after it, so the sets
    // appended here are not clustered a second time.
    const int lastGroup = faceGroups.tail;
    for (IdSet* g = faceGroups.Head(); g != nullptr;) {
        Dict<int, List<int>> sideFaces;
        Dict<int, bool> clustered;
        for (auto it = g->members.Begin(); it.Valid(); it.Next()) {
            clustered.Insert(it.Key(), false);
            for (const int e : FaceEdges(it.Key())) Entry(sideFaces, e).AppendUnique(it.Key());
        }
        Dict<int, UPair<int>> links;
        for (auto it = sideFaces.Begin(); it.Valid(); it.Next()) {
            if (it.Value().Count() != 2) continue;
            const int f1 = it.Value()[0];
            const int f2 = it.Value()[1];
            const UPair<int> ends = *edgeVertices.Lookup(it.Key());
            // Decides whether the two faces belong together. Preset membership, recorded
            // neighbours and contact with a preset each suffice, and the normals are compared only
            // when none of them holds.
            bool link = false;
            const int* preset = presetGroupOfFace.Lookup(f1);
            const PresetGroup* group = preset == nullptr ? nullptr : presetGroups.Lookup(*preset);
            const List<int>* neighbours = faceNeighbours.Lookup(f1);
            if (group != nullptr && group->faces.Count() != 0) {
                link = std::find(group->faces.begin(), group->faces.end(), f2) != group->faces.end();
            }
            if (!link && neighbours != nullptr)
                link = std::find(neighbours->begin(), neighbours->end(), f2) != neighbours->end();
            if (!link) link = TouchesPresetGroup(ends.first) || TouchesPresetGroup(ends.second);
            if (!link) {
                Vec3D normal[2];
                for (int k = 0; k < 2; ++k) {
                    const int f = k == 0 ? f1 : f2;
                    const SideDirection side = FindSide(faceLoops.Lookup(f), ends.first, ends.second);
                    if (!side.found) continue;
                    // Each normal is built along the face's own loop direction.
                    normal[k] = side.forward ? FaceNormal(ends.first, ends.second, f)
                                             : FaceNormal(ends.second, ends.first, f);
                }
                link = normal[0].Dot(normal[1]) > options.planarCos;
            }
            if (link) links.Insert(it.Key(), UPair<int>{f1, f2});
        }

        // Joins linked faces into clusters, one link at a time. Links (1,2), (3,4), (2,3) first
        // give cluster 0 = {1,2} and cluster 1 = {3,4}; the third link then merges 1 into 0,
        // leaving {1,2,3,4}. A link inside one cluster changes nothing.
        Dict<int, Dict<int, int>> clusters;
        Dict<int, int> clusterOf;
        int nextCluster = 0;
        for (auto it = links.Begin(); it.Valid(); it.Next()) {
            const int f1 = it.Value().first;
            const int f2 = it.Value().second;
            const int* c1 = clusterOf.Lookup(f1);
            const int* c2 = clusterOf.Lookup(f2);
            if (c1 == nullptr && c2 == nullptr) {
                const int id = nextCluster++;
                Dict<int, int> members;
                members.Insert(f1, 0);
                members.Insert(f2, 0);
                clusters.Insert(id, std::move(members));
                clusterOf.Insert(f1, id);
                clusterOf.Insert(f2, id);
            } else if (c1 == nullptr || c2 == nullptr) {
                const int id = c1 != nullptr ? *c1 : *c2;
                const int joining = c1 != nullptr ? f2 : f1;
                clusters.Lookup(id)->Insert(joining, 0);
                clusterOf.Insert(joining, id);
            } else if (*c1 != *c2) {
                // The ids are copied out because c1 and c2 point into clusterOf, which the loop
                // below rewrites.
                const int keep = *c1;
                const int drop = *c2;
                Dict<int, int>& target = *clusters.Lookup(keep);
                for (auto m = clusters.Lookup(drop)->Begin(); m.Valid(); m.Next()) {
                    target.Insert(m.Key(), 0);
                    clusterOf.Insert(m.Key(), keep);
                }
                clusters.Remove(drop);
            }
            *clustered.Lookup(f1) = true;
            *clustered.Lookup(f2) = true;
        }

        List<int> dissolving;
        for (auto it = clusters.Begin(); it.Valid(); it.Next()) {
            // A cluster goes back to being loose faces if it has fewer than minPlanarFaces members
            // or if any member has a partner face.
            bool dissolve = it.Value().Count() < options.minPlanarFaces;
            for (auto m = it.Value().Begin(); m.Valid() && !dissolve; m.Next()) dissolve = facePartner.Contains(m.Key());
            if (dissolve) dissolving.Append(it.Key());
        }
        for (const int c : dissolving) {
            // Clearing the flag matters for the test below, which must count these faces as
            // unclustered.
            for (auto m = clusters.Lookup(c)->Begin(); m.Valid(); m.Next()) *clustered.Lookup(m.Key()) = false;
            clusters.Remove(c);
        }

        if (clusters.Count() != 0) {
            // When every face is in a surviving cluster, the first cluster stays in g so that the
            // group is not emptied. Ten faces in clusters of 6 and 4 move out one cluster; with an
            // eleventh, loose face both move and g keeps that face alone.
            bool all = true;
            for (auto it = clustered.Begin(); it.Valid() && all; it.Next()) all = it.Value();
            bool first = true;
            List<List<int>> moving;
            for (auto it = clusters.Begin(); it.Valid(); it.Next()) {
                if (all && first) {
                    first = false;
                    continue;
                }
                List<int> faces;
                for (auto m = it.Value().Begin(); m.Valid(); m.Next()) faces.Append(m.Key());
                moving.Append(faces);
            }
            for (const List<int>& faces : moving) {
                IdSet& fresh = faceGroups.Append();
                for (const int f : faces) {
                    fresh.members.Insert(f, *g->members.Lookup(f));
                    g->members.Remove(f);
                }
            }
        }
        if (g->id == lastGroup) break;
        g = faceGroups.Next(*g);
    }
}

// --- Edge chain and edge end refinements ------------------------------------------------------

void TopoRecon::SplitByOwners(IdSetList& list)
{
    // Maps each member to the ids of the sets holding it. It is built once, before any split, so
    // sets split off later are still judged by the original ownership. Lists are filled in set
    // order, which lets sameOwners compare them position by position.
    Dict<int, List<int>> owners;
    for (const IdSet* s = list.Head(); s != nullptr; s = list.Next(*s))
        for (auto it = s->members.Begin(); it.Valid(); it.Next()) Entry(owners, it.Key()).AppendUnique(s->id);
    const auto sameOwners = [&owners](int a, int b) {
        const List<int>& x = *owners.Lookup(a);
        const List<int>& y = *owners.Lookup(b);
        if (x.Count() != y.Count()) return false;
        for (int i = 0; i < x.Count(); ++i)
            if (x[i] != y[i]) return false;
        return true;
    };
    // Keeps the members owned like the first one and moves the others to a tail set, which is
    // split in its turn. With set 1 = {a, b, c} and set 2 = {b, c}, a is owned by [1] and the
    // others by [1, 2], so set 1 becomes {a} and {b, c}.
    for (IdSet* s = list.Head(); s != nullptr; s = list.Next(*s)) {
        if (!s->HasMembers()) continue;
        const int b = s->First();
        Dict<int, bool> visited;
        visited.Insert(b, true);
        for (auto it = s->members.Begin(); it.Valid(); it.Next()) visited.Insert(it.Key(), sameOwners(it.Key(), b));
        SplitOffUnvisited(list, *s, visited);
        // Relies on the split appending a set even when nothing was left over; that empty tail is
        // dropped here.
        if (!list.Tail()->HasMembers()) list.Remove(*list.Tail());
    }
}

void TopoRecon::SplitEdgeChainsByOwners() { SplitByOwners(edgeChains); }
void TopoRecon::SplitEdgeEndsByOwners() { SplitByOwners(edgeEnds); }

// Cuts each edge chain where it branches, meets a marked vertex or turns too sharply. It also
// erases vertex marks for good, so steps that run later see the reduced marks.
void TopoRecon::SplitEdgeChainsAtCorners()
{
    Dict<int, int> corners;
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next())
        for (const int c : it.Value().corners) corners.Insert(c, 0);
    // Vertices of preset faces lose all their marks unless they are a corner of some preset. The
    // corners of all presets are gathered first, since a corner of one may lie on a face of
    // another.
    for (auto it = presetGroups.Begin(); it.Valid(); it.Next())
        for (const int f : it.Value().faces)
            if (const List<int>* loop = faceLoops.Lookup(f))
                for (const int d : *loop)
                    if (!corners.Contains(d)) vertexMarks.Remove(d);

    for (IdSet* k = edgeChains.Head(); k != nullptr; k = edgeChains.Next(*k)) {
        if (!k->HasMembers()) continue;
        Dict<int, bool> visited;
        Dict<int, List<int>> vertexEdges;
        for (auto it = k->members.Begin(); it.Valid(); it.Next()) {
            visited.Insert(it.Key(), false);
            const UPair<int> ends = *edgeVertices.Lookup(it.Key());
            Entry(vertexEdges, ends.first).AppendUnique(it.Key());
            Entry(vertexEdges, ends.second).AppendUnique(it.Key());
        }
        // Tells whether the chain runs on through vertex h. Exactly two of its edges must meet
        // there, which rules out ends and branches, and h must be unmarked. Inside a preset that
        // is enough; elsewhere the bend is tested too.
        const auto passThrough = [&](int h) {
            const List<int>& at = *vertexEdges.Lookup(h);
            if (at.Count() != 2 || vertexMarks.Contains(h)) return false;
            if (IsInsidePresetGroup(h)) return true;
            const UPair<int> eu = *edgeVertices.Lookup(at[0]);
            const UPair<int> ew = *edgeVertices.Lookup(at[1]);
            const int v = eu.first == h ? eu.second : eu.first;
            const int l = ew.first == h ? ew.second : ew.first;
            const Vec3D t1 = EdgeTangentAt(at[0], v);
            const Vec3D t2 = EdgeTangentAt(at[1], l);
            const bool bothMarked = vertexMarks.Contains(v) && vertexMarks.Contains(l);
            // Tangents are taken at the far ends, and for a straight run they oppose each other,
            // so the negated dot product nears 1. Marks on both far ends allow a larger bend: with
            // featureCos 0.8 the limit is 0.72 instead of about 0.793, so a value of 0.75 passes
            // only in that case.
            const double limit = (bothMarked ? 0.9 : 0.991) * options.featureCos;
            return -t1.Dot(t2) > limit;
        };
        std::deque<int> queue{k->First()};
        while (!queue.empty()) {
            const int g = queue.front();
            queue.pop_front();
            bool* seen = visited.Lookup(g);
            // An edge can be queued from both of its ends before it is handled, so repeats are
            // dropped here; this also ends the walk on a closed chain.
            if (*seen) continue;
            *seen = true;
            const UPair<int> ends = *edgeVertices.Lookup(g);
            for (const int h : {ends.first, ends.second}) {
                if (!passThrough(h)) continue;
                for (const int other : *vertexEdges.Lookup(h))
                    if (other != g) queue.push_back(other);
            }
        }
        // Edges the walk did not reach become a new tail set, which the outer loop walks later
        // from its own first edge.
        SplitOffUnvisited(edgeChains, *k, visited);
        if (!edgeChains.Tail()->HasMembers()) edgeChains.Remove(*edgeChains.Tail());
    }
}

bool TopoRecon::PropagateEndsToTwins()
{
    // A snapshot of all vertices in edge-end sets. Twins marked below are not added to it, so the
    // result does not report a finished state but that at least one twin was not an end yet.
    Dict<int, int> ends;
    for (const IdSet* s = edgeEnds.Head(); s != nullptr; s = edgeEnds.Next(*s))
        for (auto it = s->members.Begin(); it.Valid(); it.Next()) ends.Insert(it.Key(), 0);
    bool marked = false;
    for (auto it = ends.Begin(); it.Valid(); it.Next()) {
        const int b = it.Key();
        for (const int c : vertexClasses.GetClass(b)) {
            if (ends.Contains(c)) continue;
            const int* own = vertexMarks.Lookup(b);
            // The twin gains the end's marks on top of its own, or bit 2 if the end has no entry.
            // SplitSmoothPatches does not cross an ordinary side whose two ends both carry that
            // bit.
            Entry(vertexMarks, c) |= own != nullptr ? *own : 2;
            marked = true;
        }
    }
    return marked;
}

}  // namespace Msh3D
