// The solid model's link to the topology reconstruction: the reconstruction object that
// answers from the model's geometry, the factory that feeds and runs it (straightening group
// sides it could not match), and the run that turns its groups and chains into the model's
// topological level.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "ktools/base/except.hpp"
#include "ktools/io/platform.hpp"
#include "mesh_common/message_streams.hpp"
#include "msh3d/region/solid/spline_topo_recon3d.hpp"
#include "msh3d/triangulate/edge_angle_sort.hpp"
#include "msh3d/triangulate/triangulator.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

constexpr int kMaxStraighteningRounds = 10;

}  // namespace

// --- The reconstruction object ------------------------------------------------------------------

SplineTopoRecon3D::SplineTopoRecon3D(SolidModel* model)
    : TopoRecon(model->reconOptions.featureAngle, 1), solid(model), faceGeometry(&model->faceGeometry)
{
}

TopoRecon::SideFrameResult SplineTopoRecon3D::SideFrame(int fromVertex, int toVertex, int face)
{
    const UPair<Vec3D> frame = solid->EvalFaceSideFrame(face, fromVertex, toVertex, 0.5);
    return SideFrameResult{frame.first, frame.second};
}

// Without trimmed geometry the side counts as straight, and the tangent points from the queried
// end into the side. For p = (0, 0, 0) and q = (2, 0, 0) that is (1, 0, 0) at the first vertex and
// (-1, 0, 0) at the second.
TopoRecon::SideTangentResult SplineTopoRecon3D::SideTangent(int firstVertex, int secondVertex, bool atFirst, int face)
{
    const Vec3D p = VertexPosition(firstVertex);
    const Vec3D q = VertexPosition(secondVertex);
    const TrimmedFace* geometry = faceGeometry->Lookup(std::abs(face));
    if (geometry == nullptr) return SideTangentResult{(atFirst ? q - p : p - q).Normalized(), 1};
    const TrimmedFace::EdgeEndTangentResult end = geometry->EdgeEndTangent(firstVertex, secondVertex, p, q, atFirst);
    return SideTangentResult{end.direction, end.mode};
}

// An unknown vertex yields the origin instead of an error, so a caller cannot tell it from a
// vertex lying there.
Vec3D SplineTopoRecon3D::VertexPosition(int vertex)
{
    const SolidModel::Vertex* v = solid->vertices.Lookup(vertex);
    return v != nullptr ? v->point : Vec3D(0.0, 0.0, 0.0);
}

// One normal serves the whole face: the side is ignored, and so is the sign of the face id. A face
// without trimmed geometry yields the zero vector, which has no direction.
Vec3D SplineTopoRecon3D::FaceNormal(int /*fromVertex*/, int /*toVertex*/, int face)
{
    const TrimmedFace* geometry = faceGeometry->Lookup(std::abs(face));
    return geometry != nullptr ? geometry->CornerPlaneNormal() : Vec3D(0.0, 0.0, 0.0);
}

// --- The factory ------------------------------------------------------------------------------

std::unique_ptr<SplineTopoRecon3D> SolidModel::MakeTopoRecon()
{
    std::unique_ptr<SplineTopoRecon3D> recon;
    // Straightening moves vertices and asks for a fresh run. A vertex already on its chord is
    // "moved" onto itself and the run comes out the same, so the rounds are bounded.
    for (int round = 1;; ++round) {
        // Each round starts from an empty object, so nothing derived from the vertex positions
        // before straightening survives into the next run.
        recon = std::make_unique<SplineTopoRecon3D>(this);
        recon->options = reconOptions;
        for (auto it = faces.Begin(); it.Valid(); it.Next()) {
            recon->AddFace(it.Key(), GetFaceVertices(it.Key()), it.Value().regionA, it.Value().regionB);
            // Flags are bit masks: a value of 6 contains bit 2 and flags the face, a value of 4
            // does not.
            if ((it.Value().flags & 2) != 0) recon->flaggedFaces.Insert(it.Key(), 1);
        }
        for (auto it = pairedFaces.Begin(); it.Valid(); it.Next()) {
            // The model stores a pair once; the reconstruction gets it in both directions, so a
            // partner can be looked up from either face.
            recon->facePartner.Insert(it.Key(), it.Value());
            recon->facePartner.Insert(it.Value(), it.Key());
        }
        recon->vertexClasses = vertexClasses;
        for (auto it = keptEdges.Begin(); it.Valid(); it.Next()) {
            const Edge* edge = edges.Lookup(std::abs(it.Key()));
            if (edge == nullptr) continue;
            // The reconstruction numbers edges itself, so the kept edge is translated through its
            // two end vertices. Kept ids whose edge has since gone are skipped above.
            recon->keptEdges.Insert(recon->GetEdgeId(edge->first, edge->second), 0);
        }
        for (auto it = vertexMarks.Begin(); it.Valid(); it.Next()) {
            // Bits 2 and 4 are independent: a mark of 6 passes true and also makes the vertex
            // special, while a mark of 1 passes false and does no more.
            recon->MarkVertex(it.Key(), (it.Value() & 2) != 0);
            if ((it.Value() & 4) != 0) recon->MarkVertexSpecial(it.Key());
        }
        recon->presetGroupOfFace = faceGroupOfFace;
        SetPresetGroups(*recon, faceGroups);
        recon->Reconstruct(true);
        if (recon->unmatchedSides.Count() == 0) break;
        const List<int> moved = StraightenGroupSides(recon->unmatchedSides);
        // With no vertex moved, another round would get the same input and leave the same sides
        // unmatched, so this result is kept.
        if (moved.Count() == 0) break;
        // In the last round the vertices have already been moved, but the reconstruction returned
        // was run on their positions before that move.
        if (round == kMaxStraighteningRounds) {
            ErrorStream() << "Topology reconstruction: straightening group sides still moved " << moved.Count()
                          << " vertices after " << kMaxStraighteningRounds
                          << " rounds; the last reconstruction is kept\n";
            break;
        }
    }
    // Flips wait until the rounds are over, because a flip made between rounds would change the
    // faces fed to the next run. The trimmed geometry is reversed along with the face so that the
    // two keep the same orientation.
    for (const int g : recon->flippedFaces) {
        if (TrimmedFace* geometry = faceGeometry.Lookup(std::abs(g))) geometry->Reverse();
        FlipFace(std::abs(g));
    }
    return recon;
}

// Each entry names a group and the index of one of its sides. The side is cut out of the group's
// outline and tested for being straight by triangulation; only a straight one has its inner
// vertices moved. The result records moves, so a vertex on the sides of two entries can appear
// twice.
List<int> SolidModel::StraightenGroupSides(const List<UPair<int>>& sides)
{
    List<int> moved;
    for (const UPair<int>& entry : sides) {
        const FaceGroup* group = faceGroups.Lookup(entry.first);
        KEL_ASSERT(group != nullptr);
        // The group's outline: sides used once inside the group, directed as their faces run.
        Dict<UPair<int>, UPair<int>> outline;
        for (const int f : group->faces) {
            const List<int> loop = GetFaceVertices(f);
            const int n = loop.Count();
            for (int i = 0; i < n; ++i) {
                const int a = loop[i];
                const int b = loop[(i + 1) % n];
                const UPair<int> key{std::min(a, b), std::max(a, b)};
                // The second sight of a side cancels the first, which removes the inner sides. For
                // triangles 1, 2, 3 and 1, 3, 4 the side 1-3 drops out and 1-2, 2-3, 3-4 and 4-1
                // remain.
                if (outline.Contains(key)) outline.Remove(key);
                else outline.Insert(key, UPair<int>{a, b});
            }
        }
        if (outline.Count() == 0) continue;
        Dict<int, int> toOf;
        // One successor is kept per vertex, so the walk below follows a single ring; an outline
        // with a hole contributes only the ring that contains s.
        for (auto it = outline.Begin(); it.Valid(); it.Next()) toOf.Insert(it.Value().first, it.Value().second);
        List<int> boundary;
        const int s = outline.Begin().Value().first;
        for (int v = s;;) {
            boundary.Append(v);
            const int* to = toOf.Lookup(v);
            // The walk ends at a missing successor or back at s. The length test stops it when it
            // has run into a ring that does not contain s and would circle for good.
            if (to == nullptr || *to == s || boundary.Count() > outline.Count()) break;
            v = *to;
        }
        const int m = group->corners.Count();
        // Side i runs from corner i to the next corner, wrapping round: with four corners, side 3
        // joins corner 3 to corner 0.
        const int o = group->corners[entry.second % m];
        const int p = group->corners[(entry.second + 1) % m];
        const int n = boundary.Count();
        int c = -1;
        int b = -1;
        for (int i = 0; i < n; ++i) {
            if (boundary[i] == o) c = i;
            if (boundary[i] == p) b = i;
        }
        if (c < 0 || b < 0) continue;  // corners off the outline: nothing to straighten

        // The outline is split along the straight line between the two corners. With six outline
        // vertices, c = 1 and b = 4, chord takes positions 1, 4, 5, 0 (the group with the side cut
        // straight) and sidePolygon takes 4, 1, 2, 3 (what lies between the side and that line).
        List<int> chord;
        chord.Append(boundary[c]);
        for (int i = b; i != c; i = (i + 1) % n) chord.Append(boundary[i]);
        List<int> sidePolygon;
        sidePolygon.Append(boundary[b]);
        for (int i = c; i != b; i = (i + 1) % n) sidePolygon.Append(boundary[i]);
        auto positions = [this](const List<int>& ids) {
            List<Vec3D> points;
            for (const int v : ids) points.Append(GetVertexPoint(v));
            return points;
        };
        Triangulator3D triangulator;
        // The rest of the group must still triangulate once the side is cut straight; if it does
        // not, the error carries the group and side to the caller.
        if (triangulator.Triangulate(positions(chord)).Count() == 0) {
            SideOutlineError error;
            error.group = entry.first;
            error.side = entry.second;
            throw error;
        }
        // A side polygon that triangulates has real area: the side is truly bent and must keep its
        // shape.
        if (triangulator.Triangulate(positions(sidePolygon)).Count() != 0) continue;
        // The side polygon is degenerate: the side is straight. Its inner vertices go onto the
        // line through the two corners.
        const Vec3D from = GetVertexPoint(o);
        const Vec3D axis = GetVertexPoint(p) - from;
        const double axis2 = axis.Dot(axis);
        for (const int w : sidePolygon) {
            if (w == o || w == p) continue;
            // This is the foot of the perpendicular on the corner line. From (0, 0, 0) along the
            // axis (4, 0, 0), a vertex at (1, 0.01, 0) gives t = 4 / 16 = 0.25 and lands on (1, 0,
            // 0). Coinciding corners leave no axis, so t = 0 puts the vertex on the first corner.
            const double t = axis2 > 0.0 ? (GetVertexPoint(w) - from).Dot(axis) / axis2 : 0.0;
            const Vec3D x = from + axis * t;
            // The vertex is moved through the faces that use it, those outside the group included,
            // so that neighbouring faces do not part along the side.
            for (const int face : GetVertexFaces(w)) MoveFaceVertex(face, w, x);
            moved.Append(w);
        }
    }
    return moved;
}

// --- Topological faces --------------------------------------------------------------------------

void SolidModel::BuildTopoFaces(TopoRecon& recon, const Dict<int, int>& topoEdgeOfEdge)
{
    const List<KTools::Pair<int, List<int>>> groups = recon.ListFaceGroups();
    // Returns 0 for a side that lies on no topological edge, so 0 cannot serve as an edge id.
    auto topoEdgeOfSide = [&](int a, int b) -> int {
        const int* id = topoEdgeOfEdge.Lookup(recon.GetEdgeId(a, b));
        return id != nullptr ? *id : 0;
    };
    auto topoEdge = [this](int id) -> const TopoEdge& {
        const TopoEdge* edge = topoEdges.Lookup(id);
        KEL_ASSERT(edge != nullptr);
        return *edge;
    };
    // The user's stop ends the pass within a moment: a cut model's one large face group of
    // thousands of members is a long stretch of its own.
    KTools::CancelCounter cancel;
    for (const auto& group : groups) {
        cancel.Count();
        const int g = group.first;
        const List<int>& members = group.second;
        topoFaces.Insert(g, TopoFace());
        TopoFace& face = *topoFaces.Lookup(g);
        face.faces = members;
        // A group of one face stores its id unsigned; larger groups keep the signs of their
        // members.
        if (members.Count() == 1) face.faces[0] = std::abs(members[0]);
        face.id = g;
        if (members.Count() != 0) {
            if (const Face* first = faces.Lookup(std::abs(members[0]))) {
                face.regionA = first->regionA;
                face.regionB = first->regionB;
            }
        }
        const int* partner = recon.groupPartner.Lookup(g);
        // FindTwinsBetweenPartners skips negative partners, so -1 marks a group without one.
        face.partner = partner != nullptr ? *partner : -1;

        // The members are walked twice. The first walk gives the sorter the corners of the faces,
        // from which it can tell how edges follow one another at a vertex; the second enters the
        // topological edges that the sorter links into chains.
        FaceEdgeAngleSort angles;
        for (const int f : members) {
            cancel.Count();
            const List<int>* loop = recon.FindFaceLoop(std::abs(f));
            if (loop == nullptr) continue;
            const List<int> l = *loop;
            const int n = l.Count();
            List<int> onEdge;
            // Entry i belongs to the side from corner i to the next, so at corner w the arriving
            // side is entry p and the leaving side is entry w.
            for (int i = 0; i < n; ++i) onEdge.Append(topoEdgeOfSide(l[i], l[(i + 1) % n]));
            for (int w = 0; w < n; ++w) {
                const int p = w == 0 ? n - 1 : w - 1;
                const int q = (w + 1) % n;
                // Holds the far end of the topological edge that the arriving side lies on, or -1
                // when that side is inside the group. On a closed edge the far end is the corner
                // itself.
                int incoming = -1;
                if (onEdge[p] != 0) {
                    const TopoEdge& t = topoEdge(onEdge[p]);
                    incoming = t.first == l[w] ? t.second : t.first;
                }
                int outgoing = -1;
                if (onEdge[w] != 0) {
                    const TopoEdge& t = topoEdge(onEdge[w]);
                    outgoing = t.first == l[w] ? t.second : t.first;
                }
                angles.Add(l[w], l[p], l[q], incoming, outgoing);
            }
        }
        FaceEdgeTopoSort sort(angles);
        // Several sides of the group can touch the ends of one topological edge, yet the edge may
        // enter the sorter only once per direction. Both directions may occur, as when the group
        // lies on both sides of the edge.
        Dict<int, int> forwardDone;
        Dict<int, int> reverseDone;
        for (const int f : members) {
            cancel.Count();
            const List<int>* loop = recon.FindFaceLoop(std::abs(f));
            if (loop == nullptr) continue;
            const List<int> l = *loop;
            const int n = l.Count();
            for (int o = 0; o < n; ++o) {
                const int a = l[o];
                const int b = l[(o + 1) % n];
                const int id = topoEdgeOfSide(a, b);
                if (id == 0) continue;
                const TopoEdge& e = topoEdge(id);
                const int start = e.first;
                const int end = e.second;
                int direction = 0;  // 1 forward, -1 reverse, 0 a side inside the edge
                // On a closed edge the end vertex cannot tell the directions apart, so its
                // neighbours do. With ends at 1, afterFirst 5 and beforeSecond 7, the sides 1-5
                // and 7-1 run forward, 1-7 and 5-1 in reverse.
                if (start == end) {
                    if (a == start && b == e.afterFirst) direction = 1;
                    else if (a == start && b == e.beforeSecond) direction = -1;
                    else if (b == start && a == e.beforeSecond) direction = 1;
                    else if (b == start && a == e.afterFirst) direction = -1;
                } else {
                    // Only a side touching an end shows the direction. For an edge through 1, 2,
                    // 3, 4 the side 1-2 is forward, 4-3 is reverse, and 2-3 leaves direction at 0
                    // and is passed over.
                    if (a == start) direction = 1;
                    else if (a == end) direction = -1;
                    else if (b == end) direction = 1;
                    else if (b == start) direction = -1;
                }
                if (direction > 0 && !forwardDone.Contains(id)) {
                    sort.Add(id, start, end, 0);
                    forwardDone.Insert(id, 1);
                } else if (direction < 0 && !reverseDone.Contains(id)) {
                    sort.Add(id, end, start, 1);
                    reverseDone.Insert(id, 1);
                }
            }
        }
        for (int i = 0; i < sort.ChainCount(); ++i) {
            // A chain lists its edges against their direction: read from the end, the loop
            // runs head to tail.
            const List<FaceEdgeTopoSort::Edge> items = sort.Chain(i);
            face.loops.AppendDefault();
            const int n = items.Count();
            // A closed edge run once each way bounds the face from both sides. It becomes two
            // loops of one entry, since each pass is already a full ring.
            if (n == 2 && items[0].id == items[1].id && items[0].start == items[0].end) {
                face.loops[-1].Append(items[0].id);
                face.loops.Append(List<int>{-items[0].id});
                continue;
            }
            // The sign carries the direction: a chain of 9 reversed, then 4, then 6 becomes the
            // loop 6, 4, -9.
            for (int k = n - 1; k >= 0; --k) face.loops[-1].Append(items[k].reversed == 1 ? -items[k].id : items[k].id);
        }
    }
}

// --- The topology run -------------------------------------------------------------------------

void SolidModel::CollectTopoVertices(TopoRecon& recon)
{
    List<int> listed;
    for (const TopoRecon::IdSet* set = recon.edgeEnds.Head(); set != nullptr; set = recon.edgeEnds.Next(*set))
        for (auto it = set->members.Begin(); it.Valid(); it.Next()) listed.Append(it.Key());
    // A listed id without a model vertex still gets an entry, placed at the origin.
    for (const int v : listed) {
        const Vertex* vertex = vertices.Lookup(v);
        topoVertices.Insert(v, vertex != nullptr ? vertex->point : Vec3D(0.0, 0.0, 0.0));
    }
}

// The order of the steps matters. The faces need the map from sides to topological edges, and the
// twin passes need the finished loops and partners. The pass within faces goes before the one
// between partners, because only the latter checks for twins already listed.
void SolidModel::ReconstructTopology()
{
    const std::unique_ptr<SplineTopoRecon3D> recon = MakeTopoRecon();
    int counter = 1;
    // Ids in this map must be positive: BuildTopoFaces reads 0 as no edge and negates an id for a
    // reversed pass.
    Dict<int, int> topoEdgeOfEdge;
    BuildTopoEdges(*recon, counter, topoEdgeOfEdge);
    BuildTopoFaces(*recon, topoEdgeOfEdge);
    CollectTopoVertices(*recon);

    FindTwinsWithinFaces();
    FindTwinsBetweenPartners();

    for (int r = 0; r < recon->regionGroups.Count(); ++r) {
        RegionTopoFaces entry;
        entry.region = r;
        for (auto it = recon->regionGroups[r].Begin(); it.Valid(); it.Next()) entry.topoFaces.Append(it.Key());
        regionTopoFaces.Insert(r, entry);
    }
}

namespace {

// The topological level as the twin passes read it.
struct TwinContext {
    SolidModel& model;

    Vec3D Point(int v) const
    {
        const SolidModel::Vertex* vertex = model.vertices.Lookup(v);
        return vertex != nullptr ? vertex->point : Vec3D(0.0, 0.0, 0.0);
    }
    // Accepts a loop entry with its sign and returns the stored edge itself, so twins appended
    // through it stay in the model even though the context is const.
    SolidModel::TopoEdge& Edge(int signedId) const
    {
        SolidModel::TopoEdge* edge = model.topoEdges.Lookup(std::abs(signedId));
        KEL_ASSERT(edge != nullptr);
        return *edge;
    }
    // The copies of v (the other members of its class) that lie in the set, in class order.
    List<int> CopiesIn(int v, const Dict<int, int>& set) const
    {
        // The set limits the copies to one face's end vertices, and v itself is left out, so an
        // empty result means that v has no second copy on that face.
        List<int> result;
        for (const int c : model.vertexClasses.GetClass(v))
            if (c != v && set.Contains(c)) result.Append(c);
        return result;
    }
    static bool Has(const List<int>& list, int v)
    {
        for (const int x : list)
            if (x == v) return true;
        return false;
    }
    // The end vertices of every topological edge named in the face's loops.
    Dict<int, int> Ends(const SolidModel::TopoFace& face) const
    {
        Dict<int, int> set;
        for (const List<int>& loop : face.loops)
            for (const int s : loop) {
                const SolidModel::TopoEdge& e = Edge(s);
                set.Insert(e.first, 1);
                set.Insert(e.second, 1);
            }
        return set;
    }
    // Start and end follow the loop, not the edge: for an edge from 2 to 9, the entry -7 of edge 7
    // starts at 9 and ends at 2.
    int LoopStart(int s) const { return s > 0 ? Edge(s).first : Edge(s).second; }
    int LoopEnd(int s) const { return s > 0 ? Edge(s).second : Edge(s).first; }
};

}  // namespace

// Finds pairs of edges on one face that are copies of each other. A twin id is positive when both
// edges run the same way from first to second, negative when they run opposite ways. In loops of
// other than two entries, only the edge at hand gets a twin; the other gets its own when its turn
// comes.
void SolidModel::FindTwinsWithinFaces()
{
    const TwinContext ctx{*this};
    KTools::CancelCounter cancel;
    for (auto it = topoFaces.Begin(); it.Valid(); it.Next()) {
        const TopoFace& s = it.Value();
        if (s.faces.Count() == 2) continue;
        const Dict<int, int> v = ctx.Ends(s);
        for (const List<int>& l : s.loops) {
            const int n = l.Count();
            if (n == 2) {
                if (s.loops.Count() < 2) continue;
                const int gid = std::abs(l[0]);
                const int fid = std::abs(l[1]);
                if (gid == fid) continue;
                TopoEdge& g = ctx.Edge(gid);
                TopoEdge& f = ctx.Edge(fid);
                // The tolerance scales with the first segment of the edge: a segment of length 2
                // allows a gap of 0.002.
                const double tol = 0.001 * (ctx.Point(g.first) - ctx.Point(g.afterFirst)).Length();
                // The edges run opposite ways here, so the vertex after the start of g lies
                // opposite the one before the end of f, and the twin id is negative.
                if (g.first == f.second) {
                    if ((ctx.Point(g.afterFirst) - ctx.Point(f.beforeSecond)).Length() < tol) {
                        g.twins.Append(TopoEdgeTwin{-fid, 0, s.id});
                        f.twins.Append(TopoEdgeTwin{-gid, 0, s.id});
                    }
                } else if ((ctx.Point(g.afterFirst) - ctx.Point(f.afterFirst)).Length() < tol) {
                    g.twins.Append(TopoEdgeTwin{fid, 0, s.id});
                    f.twins.Append(TopoEdgeTwin{gid, 0, s.id});
                }
                continue;
            }
            for (int j = 0; j < n; ++j) {
                cancel.Count();
                TopoEdge& c = ctx.Edge(l[j]);
                const double tol = 0.001 * (ctx.Point(c.first) - ctx.Point(c.afterFirst)).Length();
                const List<int> a = ctx.CopiesIn(c.first, v);
                const List<int> b = ctx.CopiesIn(c.second, v);
                const int prev = l[(j + n - 1) % n];
                const int next = l[(j + 1) % n];
                if (a.Count() == 0 && b.Count() == 0) continue;
                // The first vertex has no copy on the face, so a twin must share it, and only the
                // loop neighbour meeting c there qualifies. In forward use that is prev; if it
                // starts at a copy of c.second it runs against c, hence the minus. In reversed use
                // it is next, which runs with c.
                if (a.Count() == 0) {
                    if (l[j] > 0 && TwinContext::Has(b, ctx.LoopStart(prev))) c.twins.Append(TopoEdgeTwin{-prev, 0, s.id});
                    if (l[j] < 0 && TwinContext::Has(b, ctx.LoopEnd(next))) c.twins.Append(TopoEdgeTwin{next, 0, s.id});
                    continue;
                }
                // The mirrored case: the shared vertex is c.second, so prev is the candidate in
                // reversed use and next in forward use.
                if (b.Count() == 0) {
                    if (l[j] < 0 && TwinContext::Has(a, ctx.LoopStart(prev))) c.twins.Append(TopoEdgeTwin{prev, 0, s.id});
                    if (l[j] > 0 && TwinContext::Has(a, ctx.LoopEnd(next))) c.twins.Append(TopoEdgeTwin{-next, 0, s.id});
                    continue;
                }
                // With copies at both ends, any other edge of the loop may be the twin. Matching
                // ends are not enough, as two edges can join the same vertices along different
                // paths, so the first inner vertex must coincide too. The first match ends the
                // search.
                for (int k = 0; k < n; ++k) {
                    if (k == j) continue;
                    const int kid = std::abs(l[k]);
                    const TopoEdge& kk = ctx.Edge(kid);
                    if (TwinContext::Has(a, kk.first)) {
                        if (TwinContext::Has(b, kk.second) && (ctx.Point(c.afterFirst) - ctx.Point(kk.afterFirst)).Length() < tol) {
                            c.twins.Append(TopoEdgeTwin{kid, 0, s.id});
                            break;
                        }
                    } else if (TwinContext::Has(a, kk.second)) {
                        if (TwinContext::Has(b, kk.first) && (ctx.Point(c.afterFirst) - ctx.Point(kk.beforeSecond)).Length() < tol) {
                            c.twins.Append(TopoEdgeTwin{-kid, 0, s.id});
                            break;
                        }
                    }
                }
            }
        }
    }
}

// Matches the edges of a face with those of its partner by vertex classes instead of distances, so
// the two faces may lie apart. Twins go only to the edges of the face at hand; the partner's edges
// get theirs when that face is visited, provided it names this one as its own partner.
void SolidModel::FindTwinsBetweenPartners()
{
    const TwinContext ctx{*this};
    KTools::CancelCounter cancel;
    for (auto it = topoFaces.Begin(); it.Valid(); it.Next()) {
        const TopoFace& s = it.Value();
        if (s.partner < 0 || s.faces.Count() == 2) continue;
        const TopoFace* t = topoFaces.Lookup(s.partner);
        if (t == nullptr) continue;
        const Dict<int, int> w = ctx.Ends(*t);
        for (const List<int>& sl : s.loops) {
            for (const int entry : sl) {
                TopoEdge& c = ctx.Edge(entry);
                const int x = c.first;
                const int y = c.second;
                const KTools::SmallSet<int, 2> q = vertexClasses.GetClass(c.afterFirst);
                // Without a class for the vertex next to the start, no path along the partner can
                // be confirmed.
                if (q.Count() == 0) continue;
                auto inQ = [&q](int v) {
                    for (const int m : q)
                        if (m == v) return true;
                    return false;
                };
                const List<int> a = ctx.CopiesIn(x, w);
                const List<int> b = ctx.CopiesIn(y, w);
                auto append = [&c](int id) {
                    // The same edge can be met again, in another loop or through the closed-edge
                    // test below, so an id already listed is not added twice. The sign counts: 4
                    // and -4 are different twins.
                    for (const TopoEdgeTwin& twin : c.twins)
                        if (twin.edge == id) return;
                    c.twins.Append(TopoEdgeTwin{id, 1, -1});
                };
                for (const List<int>& tl : t->loops) {
                    for (const int other : tl) {
                        cancel.Count();
                        const TopoEdge& k = ctx.Edge(other);
                        if (k.id == c.id) continue;
                        // An end matches when it is the same vertex or a copy of it, as partner
                        // faces may share a corner.
                        const bool firstAtX = k.first == x || TwinContext::Has(a, k.first);
                        const bool firstAtY = k.first == y || TwinContext::Has(b, k.first);
                        const bool secondAtX = k.second == x || TwinContext::Has(a, k.second);
                        const bool secondAtY = k.second == y || TwinContext::Has(b, k.second);
                        // The edge k runs from the y end to the x end, against c, so its last
                        // inner vertex must be in the class of the first inner vertex of c.
                        if (!firstAtX && firstAtY && secondAtX) {
                            if (inQ(k.beforeSecond)) append(-k.id);
                        } else if (firstAtX && secondAtY) {
                            if (inQ(k.afterFirst)) append(k.id);
                        }
                        // On a closed edge both ends match at once, so the ends say nothing about
                        // direction. Both inner neighbours are tried, and the one in the class of
                        // c.afterFirst sets the sign.
                        if (x == y && TwinContext::Has(a, k.first) && TwinContext::Has(b, k.first)) {
                            if (inQ(k.afterFirst)) append(k.id);
                            if (inQ(k.beforeSecond)) append(-k.id);
                        }
                    }
                }
            }
        }
    }
}

}  // namespace Msh3D
