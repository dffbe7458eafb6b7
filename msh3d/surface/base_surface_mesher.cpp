// The advancing-front loop of BaseSurfaceMesher: construction, the initial front, the order of
// the edge queue and the loop that consumes the front edge by edge.
#include "msh3d/surface/base_surface_mesher.hpp"

#include <cmath>
#include <sstream>
#include <string>

#include "mesh_common/message_streams.hpp"
#include "mesh_common/debug_log_file.hpp"
#include "ktools/io/platform.hpp"

namespace Msh3D {

namespace {
constexpr double kHalfPi = 1.5707963267948966;
constexpr int kMaxRetries = 100;
}  // namespace

int BaseSurfaceMesher::stepCounter = 0;

// --- Edge queue order -----------------------------------------------------------------------

int BaseSurfaceMesher::EdgeHeapClass::Compare(const int& p, const int& q)
{
    // Both ids must still be in edges_, since Find is dereferenced unchecked; an edge has to leave
    // the queue before it leaves the dictionary. Answering -1 puts p ahead, and a later test
    // decides only what the earlier ones left open: generation 1 goes before 3, while 2 against 5
    // falls through to the lengths.
    const FrontEdge& a = *edges_->Find(p);
    const FrontEdge& b = *edges_->Find(q);
    // Edges that failed less often first.
    if (a.retries != b.retries) return a.retries < b.retries ? -1 : 1;
    // The boundary and the first ring ahead of the rest.
    if (a.generation != b.generation && std::min(a.generation, b.generation) < 2)
        return a.generation < b.generation ? -1 : 1;
    // Much shorter edges first.
    if (a.length < 0.1 * b.length) return -1;
    // Same test with the roles swapped: lengths 0.5 and 6 are settled because 0.5 is under 0.6,
    // while 0.7 and 6 go on to the angles.
    if (b.length < 0.1 * a.length) return 1;
    // Small front angles first.
    const double ma = std::min(a.angleA, a.angleB);
    const double mb = std::min(b.angleA, b.angleB);
    // Angles count only if at least one edge has a corner under a right angle: 1.2 against 1.8
    // puts 1.2 first, but 1.8 against 2.0 is left to the lengths.
    if (std::min(ma, mb) < kHalfPi && ma != mb) return ma < mb ? -1 : 1;
    // Otherwise the shorter edge; equal lengths put q first.
    return b.length > a.length ? -1 : 1;
}

// --- Construction ---------------------------------------------------------------------------

BaseSurfaceMesher::BaseSurfaceMesher() : edgeQueue_(100, &edges_), nodeQueue_(100, &nodes_, &nodeUses_) {}

BaseSurfaceMesher::~BaseSurfaceMesher()
{
    delete edgeTree_;
    delete elementTree_;
    delete useTree_;
}

int BaseSurfaceMesher::TopEdge() const
{
    const auto* top = edgeQueue_.Top();
    return top == nullptr ? -1 : top->item;
}

void BaseSurfaceMesher::ClearState()
{
    // The queue is emptied before edges_, because its Compare looks the ids up there. The tree
    // pointers become null so that neither the destructor nor another clear deletes them twice.
    // The switches, tolerance_ and the two factors are not touched here.
    edgeQueue_.Clear();
    edges_.Clear();
    delete edgeTree_;
    edgeTree_ = nullptr;
    elements_.Clear();
    elementNormals_.Clear();
    delete elementTree_;
    elementTree_ = nullptr;
    nextEdgeId_ = 0;
    nodeQueue_.Clear();
    nodes_.Clear();
    nodeUses_.Clear();
    delete useTree_;
    useTree_ = nullptr;
    usedEdges_.Clear();
}

void BaseSurfaceMesher::CheckInput(const KTools::Dict<int, MeshNode>& givenNodes,
                                   const KTools::List<KTools::List<int>>& loops,
                                   const KTools::List<KTools::List<Vec3D>>& directions)
{
    // The front needs closed loops of at least three given nodes, one direction per position.
    if (loops.Count() == 0 || directions.Count() != loops.Count()) throw UnknownMeshError();
    for (int k = 0; k < loops.Count(); ++k) {
        if (loops[k].Count() < 3 || directions[k].Count() != loops[k].Count()) {
            // Told at a node of the loop, when it has a given one.
            for (const int id : loops[k])
                if (const MeshNode* node = givenNodes.Find(id)) throw UnknownMeshError(node->position, true);
            throw UnknownMeshError();
        }
        // InitFront dereferences its lookup of every loop id, so an id that is not given has to be
        // stopped here.
        for (const int id : loops[k])
            if (!givenNodes.Contains(id)) throw UnknownMeshError();
    }
}

// --- Initial front --------------------------------------------------------------------------

void BaseSurfaceMesher::InitFront(const KTools::Dict<int, MeshNode>& givenNodes,
                                  const KTools::List<KTools::List<int>>& loops,
                                  const KTools::List<KTools::List<Vec3D>>& directions, int attempt,
                                  int firstNodeId)
{
    // Checked before clearing, so bad input throws with the previous mesh still in place.
    CheckInput(givenNodes, loops, directions);
    ClearState();
    nextNodeId_ = std::max(firstNodeId, 0);

    // First pass: one use per loop entry, loop after loop; the entries' nodes are copied.
    for (const KTools::List<int>& loop : loops) {
        for (const int id : loop) {
            NodeUse use;
            use.nodeId = id;
            nodeUses_.Append(use);
            nodes_.Insert(id, *givenNodes.Find(id));
            // Keeps the next free id above those of the loops: firstNodeId 5 with loop nodes 4, 7
            // and 9 ends at 10.
            if (id >= nextNodeId_) nextNodeId_ = id + 1;
        }
    }

    // Second pass: link the uses and make the boundary edges.
    KTools::List<KTools::Pair<Vec3D, int>> treePoints;
    int useCount = 0;
    for (int k = 0; k < loops.Count(); ++k) {
        const KTools::List<int>& loop = loops[k];
        const KTools::List<Vec3D>& dirs = directions[k];
        const int n = loop.Count();
        const int u0 = useCount;
        // Use u0 + i starts edge e0 + i, so neighbour ids are written before those edges exist;
        // this relies on AddFrontEdge numbering edges consecutively from nextEdgeId_. After a
        // first loop of four, a loop of three has u0 = e0 = 4, and its first use gets prevUse 6,
        // nextUse 5, prevEdge 6 and nextEdge 4.
        const int e0 = nextEdgeId_;
        // The added n serves i = -1, for which C++ gives a remainder of -1: with n = 4 the result
        // is 3, the last entry.
        auto wrap = [n](int i) { return ((i % n) + n) % n; };
        for (int i = 0; i < n; ++i) {
            NodeUse& use = nodeUses_[u0 + i];
            use.prevUse = u0 + wrap(i - 1);
            use.nextUse = u0 + wrap(i + 1);
            use.prevEdge = e0 + wrap(i - 1);
            use.nextEdge = e0 + i;
            const Vec3D& xp = NodePosition(loop[wrap(i - 1)]);
            const Vec3D& xi = NodePosition(loop[i]);
            const Vec3D& xn = NodePosition(loop[wrap(i + 1)]);
            // Edge direction cross inward direction gives the surface normal: an edge along x with
            // the region towards y gives +z. Both normals have unit length before they are summed,
            // so a long edge does not outweigh a short one.
            const Vec3D before = (xi - xp).Cross(dirs[wrap(i - 1)]).Normalized();
            const Vec3D after = (xn - xi).Cross(dirs[i]).Normalized();
            use.normal = (before + after).Normalized();
            treePoints.Append({xi, u0 + i});
            const int id = AddFrontEdge(u0 + i, u0 + wrap(i + 1), e0 + wrap(i - 1), e0 + wrap(i + 1), 0);
            EdgeRef(id).advance = dirs[i];
            ++useCount;
        }
    }
    // The payload is the use index, not the node id, so a box query answers uses and can return
    // one node several times.
    useTree_ = new KTools::PointSearchTree(treePoints);

    double shortest = -1.0;
    for (auto it = edges_.Begin(); it.Valid(); it.Next())
        if (shortest < 0.0 || it.Value().length < shortest) shortest = it.Value().length;
    tolerance_ = shortest / 100.0;
    // Waits until the whole front exists, because the last edge of a loop is followed by its first
    // and the others by one made later. Each corner is visited once, through the edge that ends
    // there.
    for (auto it = edges_.Begin(); it.Valid(); it.Next()) UpdateFrontAngle(it.Key(), it.Value().nextEdge);

    KTools::List<KTools::RangeSearchTree::AABB> boxes;
    for (auto it = edges_.Begin(); it.Valid(); it.Next()) {
        const FrontEdge& e = it.Value();
        const Vec3D& m = e.midpoint;
        const double d = e.length;
        // The cube reaches one edge length from the midpoint each way: length 2 at x = 5 covers x
        // from 3 to 7.
        boxes.Append({m.x - d, m.y - d, m.z - d, m.x + d, m.y + d, m.z + d, e.id});
    }
    edgeTree_ = new KTools::RangeSearchTree();
    edgeTree_->Build(boxes.Count(), boxes.begin());

    // Later attempts aim lower and reach less far: attempt 0 has factors 1.0 and 2.0, attempt 4
    // has 0.8 and 1.2. IdealPoint scales its height by the first; FindExistingNode limits retried
    // edges by the second.
    sizeFactor_ = 1.0 - 0.05 * attempt;
    reachFactor_ = 2.0 - 0.2 * attempt;
}

// --- Front loop -----------------------------------------------------------------------------

bool BaseSurfaceMesher::MeshSurface(const KTools::Dict<int, MeshNode>& givenNodes,
                                    const KTools::List<KTools::List<int>>& loops,
                                    const KTools::List<KTools::List<Vec3D>>& directions, int attempt,
                                    int firstNodeId)
{
    stepCounter = 0;
    DebugLogFile log;
    if (logFront) log.Open("debug_surf.log");
    try {
        const bool closed = RunFrontLoop(givenNodes, loops, directions, attempt, firstNodeId, log.Handle());
        if (closed) log.Close();
        return closed;
    } catch (const AttemptFailed&) {
        // IdealPoint's AttemptFailed becomes a plain false; UnknownMeshError, ReUsedEdgeError and
        // WorkCancelled pass through to the caller.
        return false;
    }
}

bool BaseSurfaceMesher::RunFrontLoop(const KTools::Dict<int, MeshNode>& givenNodes,
                                     const KTools::List<KTools::List<int>>& loops,
                                     const KTools::List<KTools::List<Vec3D>>& directions, int attempt,
                                     int firstNodeId, std::FILE* log)
{
    auto logLine = [log](const std::string& text) {
        if (log == nullptr) return;
        std::fputs(text.c_str(), log);
        std::fputc('\n', log);
        std::fflush(log);
    };

    InitFront(givenNodes, loops, directions, attempt, firstNodeId);
    usedEdges_.Clear();
    int lastRetried = -1;

    // Each step of the front projects onto the surface, a long while in all: the user's stop
    // ends the front at the next step (KTools::WorkCancelled).
    while (edgeQueue_.Count() > 0) {
        if (KTools::CancelRequested()) throw KTools::WorkCancelled();
        const int eId = TopEdge();
        // The queue sorts by retries first, so with an edge at the ceiling on top, no queued edge
        // has failed less often. If it was also the last one to fail, the attempt ends with the
        // front open.
        if (eId == lastRetried && EdgeRef(eId).retries >= kMaxRetries) return false;
        {
            const FrontEdge& e = EdgeRef(eId);
            if (usedEdges_.Contains(KTools::UPair<int>{e.useA, e.useB})) {
                ErrorStream() << "Re-used edge failure" << std::endl;
                throw ReUsedEdgeError();
            }
        }
        if (traceSteps) {
            InitMessageStreams();
            MessageStreamAt(2) << stepCounter << std::endl;
        }

        // Close a loop of three edges.
        const FrontEdge before = EdgeRef(eId);
        // The edge was copied first, so AddElement below still has its data whatever this call
        // does to edges_. Loops of three and four edges are tried before IdealPoint, so a small
        // hole is filled without a new node.
        const int closing = CloseTriangleLoop(eId);
        if (closing >= 0) {
            if (log != nullptr) {
                std::ostringstream s;
                s << stepCounter << " Tri : " << before.id << "(" << before.useA << "," << before.useB << ","
                  << closing << ")";
                logLine(s.str());
            }
            if (DumpDue()) {
                DumpFront(false);
                DumpElements(true);
            }
            AddElement(before, closing);
            stepCounter += 1;
            continue;
        }

        // Close a loop of four edges.
        const QuadClosing quad = CloseQuadLoop(eId);
        if (quad.closed) {
            if (log != nullptr) {
                std::ostringstream s;
                s << stepCounter << " Tri : " << quad.prev.id << "(" << quad.prev.useA << "," << quad.prev.useB
                  << "," << quad.apexForPrev << ")";
                logLine(s.str());
                std::ostringstream t;
                t << stepCounter << " Tri : " << quad.next.id << "(" << quad.next.useA << "," << quad.next.useB
                  << "," << quad.apexForNext << ")";
                logLine(t.str());
            }
            if (DumpDue()) {
                DumpFront(false);
                DumpElements(true);
            }
            AddElement(quad.prev, quad.apexForPrev);
            AddElement(quad.next, quad.apexForNext);
            stepCounter += 2;
            continue;
        }

        IdealResult ideal = IdealPoint(eId);
        if (DumpDue()) DumpIdeal(eId, ideal.point);

        // An existing front node as apex.
        const double radius = ideal.size / 0.75;
        const int apex = FindExistingNode(eId, ideal.point, ideal.normal, radius);
        if (apex >= 0) {
            const FrontEdge& e = EdgeRef(eId);
            if (log != nullptr) {
                std::ostringstream s;
                s << stepCounter << " front: " << e.id << " (" << e.useA << "," << e.useB << "," << apex << ")";
                logLine(s.str());
            }
            // Must precede UpdateFront, because e refers into edges_ and the edge is consumed
            // there.
            AddElement(e, apex);
            KTools::List<int> uses;
            uses.Append(apex);
            UpdateFront(eId, uses);
            stepCounter += 2;
            lastRetried = -1;
            continue;
        }

        // A new node shared by the collected edges.
        const KTools::List<int> collected = GatherEdgesForNewNode(eId, ideal.point, ideal.size, ideal.normal);
        if (collected.Count() > 0) {
            // Read after GatherEdgesForNewNode, which may have moved the point and normal to suit
            // all the collected edges. One node is made, and its use g is the apex of each
            // triangle below.
            const int g = AddNode(ideal.point, ideal.normal);
            KTools::List<int> uses;
            uses.Append(g);
            if (log != nullptr) {
                std::ostringstream s;
                s << stepCounter << " new: " << eId << " :";
                for (const int x : collected) {
                    const FrontEdge& xe = EdgeRef(x);
                    s << " (" << xe.useA << "," << xe.useB << "," << g << ")";
                }
                logLine(s.str());
            }
            for (const int x : collected) {
                if (!edges_.Contains(x)) continue;  // consumed by an earlier edge of this node
                AddElement(EdgeRef(x), g);
                UpdateFront(x, uses);
                if (DumpDue()) {
                    DumpFront(false);
                    DumpElements(true);
                    MessageStreamAt(0).flush();
                }
            }
            stepCounter += 1;
            lastRetried = -1;
            continue;
        }

        // No triangle on this edge now: put it back behind its peers.
        FrontEdge& e = EdgeRef(eId);
        // The raised count changes the edge's place in the order, so the requeue must follow at
        // once: going from 0 to 1 drops it behind the edges still at 0. The count also loosens
        // FindExistingNode on the next try. At the ceiling the edge stays on top, and the check at
        // the head of the loop ends the attempt.
        if (e.retries < kMaxRetries) {
            e.retries += 1;
            RequeueEdge(eId);
        }
        lastRetried = eId;
    }

    // Reached only with an empty queue, that is a closed front. Needless nodes go first, so Smooth
    // works on the reduced mesh.
    RemoveValence3Nodes();
    logLine("Smoothing");
    if (traceSteps) {
        InitMessageStreams();
        MessageStreamAt(2) << "Smoothing" << std::endl;
    }
    if (smoothing) Smooth();
    return true;
}

}  // namespace Msh3D
