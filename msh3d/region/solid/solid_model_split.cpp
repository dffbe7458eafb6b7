// Splits on the boundary of the solid model: a new vertex on an edge (the edge is cut in two) or
// at a face's corner (the corner moves, a short edge joins old and new corner). Loops, use lists,
// the vertex-pair and smallest-vertex indexes, the vertex-to-face lists and the trimmed faces
// are kept consistent with each other.
#include <algorithm>
#include <cstdlib>

#include "ktools/base/except.hpp"
#include "msh3d/region/solid/solid_model.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;
using KTools::UPair;
using KTools::Vec3D;

namespace {

UPair<int> PairKey(int a, int b) { return UPair<int>{std::min(a, b), std::max(a, b)}; }

UPair<int> LoopMinimum(const List<int>& loop)
{
    UPair<int> best{0, -1};
    for (int i = 0; i < loop.Count(); ++i)
        if (best.second < 0 || loop[i] < best.first) best = {loop[i], i};
    return best;
}

bool HasUseOfFace(const SolidModel::Edge& edge, int faceId)
{
    for (const SolidModel::FaceRef* ref = edge.uses; ref != nullptr; ref = ref->next)
        if (std::abs(ref->face) == faceId) return true;
    return false;
}

List<int> UseList(const SolidModel::Edge& edge)
{
    List<int> uses;
    for (const SolidModel::FaceRef* ref = edge.uses; ref != nullptr; ref = ref->next) uses.Append(ref->face);
    return uses;
}

void AppendOnce(List<int>& list, int value)
{
    for (const int v : list)
        if (v == value) return;
    list.Append(value);
}

// The pair index follows an edge whose end moved: the old pair goes when it still names the edge,
// the new pair names it unless another live edge holds it.
void RekeyEdge(Dict<UPair<int>, int>& edgeIds, const Dict<int, SolidModel::Edge>& edges, int edgeId,
               UPair<int> oldKey, UPair<int> newKey)
{
    if (const int* id = edgeIds.Lookup(oldKey); id != nullptr && *id == edgeId) edgeIds.Remove(oldKey);
    const int* held = edgeIds.Lookup(newKey);
    if (held == nullptr || *held == edgeId || !edges.Contains(*held)) edgeIds.Insert(newKey, edgeId);
}

}  // namespace

void SolidModel::IndexFaceByMinVertex(int faceId)
{
    const int f = std::abs(faceId);
    const List<int> loop = GetFaceVertices(f);
    if (loop.Count() == 0) return;
    const UPair<int> minimum = LoopMinimum(loop);
    const UPair<int> entry{f, minimum.second};
    if (List<UPair<int>>* list = facesByMinVertex.Lookup(minimum.first)) list->Append(entry);
    else facesByMinVertex.Insert(minimum.first, List<UPair<int>>{entry});
}

void SolidModel::UnindexFaceByMinVertex(int faceId)
{
    const int f = std::abs(faceId);
    const List<int> loop = GetFaceVertices(f);
    if (loop.Count() == 0) return;
    const int minimum = LoopMinimum(loop).first;
    List<UPair<int>>* entries = facesByMinVertex.Lookup(minimum);
    if (entries == nullptr) return;
    for (int i = 0; i < entries->Count(); ++i) {
        if ((*entries)[i].first != f) continue;
        entries->Remove(i);
        break;
    }
    if (entries->Count() == 0) facesByMinVertex.Remove(minimum);
}

void SolidModel::RelistFaceVertices(int faceId, const List<int>& before)
{
    const int f = std::abs(faceId);
    const List<int> after = GetFaceVertices(f);
    Dict<int, int> change;  // vertex -> passages gained (negative: lost)
    for (const int v : before) {
        if (int* c = change.Lookup(v)) --*c;
        else change.Insert(v, -1);
    }
    for (const int v : after) {
        if (int* c = change.Lookup(v)) ++*c;
        else change.Insert(v, 1);
    }
    for (auto it = change.Begin(); it.Valid(); it.Next()) {
        const int v = it.Key();
        int count = it.Value();
        List<int>* list = vertexFaces.Lookup(v);
        for (; count < 0 && list != nullptr; ++count) {
            for (int i = 0; i < list->Count(); ++i) {
                if ((*list)[i] != f) continue;
                list->Remove(i);
                break;
            }
        }
        if (list != nullptr && list->Count() == 0 && count <= 0) {
            vertexFaces.Remove(v);
            continue;
        }
        for (; count > 0; --count) {
            if (List<int>* present = vertexFaces.Lookup(v)) present->Append(f);
            else vertexFaces.Insert(v, List<int>{f});
        }
    }
}

void SolidModel::SplitEdge(int a, int m, int c, const Vec3D& point, int flags)
{
    if (m == a || m == c) return;
    const UPair<int> key = PairKey(a, c);
    const int* found = edgeIds.Lookup(key);
    if (found == nullptr) return;
    const int e = *found;
    const Edge* old = edges.Lookup(e);
    if (old == nullptr) return;  // a pair whose edge lost its last use: nothing to cut
    edgeIds.Remove(key);
    const int p = old->first;
    const int q = old->second;
    const List<int> oldUses = UseList(*old);

    // The faces to edit: those that ran the old edge, in the order of its uses. A face that
    // already used a reused piece but not the old edge keeps its loop and its index entry.
    List<int> touched;
    for (const int u : oldUses) AppendOnce(touched, std::abs(u));
    Dict<int, List<int>> loopsBefore;
    for (const int f : touched) loopsBefore.Insert(f, GetFaceVertices(f));

    const int pieces[2] = {GetEdgeId(p, m), GetEdgeId(m, q)};
    int signs[2] = {1, 1};
    bool reused = false;
    for (int k = 0; k < 2; ++k) {
        if (Edge* record = edges.Lookup(pieces[k])) {
            reused = true;
            if ((k == 0 && record->first != p) || (k == 1 && record->second != q)) signs[k] = -1;
            for (const int u : oldUses) {
                if (HasUseOfFace(*record, std::abs(u))) continue;
                record->uses = faceRefPool.New(signs[k] * u, record->uses);
                record->usesOrdered = false;
            }
        } else {
            Edge fresh{k == 0 ? p : m, k == 0 ? m : q, nullptr, 0, false};
            for (const int u : oldUses) fresh.uses = faceRefPool.New(u, fresh.uses);
            edges.Insert(pieces[k], fresh);
        }
    }

    for (const int f : touched) UnindexFaceByMinVertex(f);
    // Unindexing reads the loops through the old edge: it goes only now.
    edges.Remove(e);

    const int forward[2] = {signs[0] * pieces[0], signs[1] * pieces[1]};
    for (const int f : touched) {
        Face* face = faces.Lookup(f);
        if (face == nullptr) continue;
        List<int> loop;
        for (const int s : face->edges) {
            if (s == e) {
                loop.Append(forward[0]);
                loop.Append(forward[1]);
            } else if (s == -e) {
                loop.Append(-forward[1]);
                loop.Append(-forward[0]);
            } else {
                loop.Append(s);
            }
        }
        if (reused) {
            // A loop that now runs out along a reused piece and straight back loses both runs.
            const int n = loop.Count();
            for (int i = 0; i < n; ++i) {
                const int s = loop[i];
                if (s != pieces[0] && s != pieces[1]) continue;
                if (std::abs(loop[(i + 1) % n]) != s) continue;
                if (Edge* record = edges.Lookup(s)) RemoveFaceUse(*record, s, f);
                const int j = (i + 1) % n;
                loop.Remove(std::max(i, j));
                loop.Remove(std::min(i, j));
                break;
            }
        }
        face->edges = loop;
    }

    for (const int f : touched) {
        if (!faces.Contains(f)) continue;
        if (TrimmedFace* geometry = faceGeometry.Lookup(f)) geometry->InsertEdgeVertex(m, point, a, c);
        IndexFaceByMinVertex(f);
        RelistFaceVertices(f, *loopsBefore.Lookup(f));
    }

    const Vertex* va = vertices.Lookup(a);
    const Vertex* vc = vertices.Lookup(c);
    const int shared = (va != nullptr ? va->flags : 0) & (vc != nullptr ? vc->flags : 0);
    vertices.Insert(m, Vertex{point, flags | shared});
}

void SolidModel::SplitEdge(int edgeId, int newVertexId, const Vec3D& point, int flags)
{
    const Edge* edge = edges.Lookup(std::abs(edgeId));
    if (edge == nullptr) return;
    const int first = edge->first;
    const int second = edge->second;
    SplitEdge(first, newVertexId, second, point, flags);
}

void SolidModel::SplitFaceCorner(int a, int faceId, int m, const Vec3D& point)
{
    const int f = std::abs(faceId);
    const List<int> loop = GetFaceVertices(f);
    const int n = loop.Count();
    int position = -1;
    for (int i = 0; i < n && position < 0; ++i)
        if (loop[i] == a) position = i;
    if (position < 0) throw TopoUpdateError();
    const int prev = loop[(position + n - 1) % n];
    const int next = loop[(position + 1) % n];
    if (prev == -1) throw TopoUpdateError();
    const int g = FindEdge(a, prev);
    const int h = FindEdge(a, next);
    // The loop runs through both edges: without them the indexes are broken, and nothing moves.
    if (g < 0 || h < 0) throw TopoUpdateError();

    const List<int> usesPrev = GetEdgeFaces(g);
    const List<int> usesNext = GetEdgeFaces(h);
    List<int> touched{f};
    for (const int u : usesPrev) AppendOnce(touched, std::abs(u));
    for (const int u : usesNext) AppendOnce(touched, std::abs(u));
    Dict<int, List<int>> loopsBefore;
    for (const int t : touched) {
        loopsBefore.Insert(t, GetFaceVertices(t));
        UnindexFaceByMinVertex(t);
    }

    bool fromPrev = false;
    bool fromNext = false;
    if (m != prev) {
        Edge* edge = edges.Lookup(g);
        fromPrev = edge->first == a;
        (fromPrev ? edge->first : edge->second) = m;
        RekeyEdge(edgeIds, edges, g, PairKey(a, prev), PairKey(m, prev));
    }
    if (m != next) {
        Edge* edge = edges.Lookup(h);
        fromNext = edge->first == a;
        (fromNext ? edge->first : edge->second) = m;
        RekeyEdge(edgeIds, edges, h, PairKey(a, next), PairKey(m, next));
    }

    const int link = GetEdgeId(a, m);
    if (m != prev && m != next) edges.Insert(link, Edge{a, m, nullptr, 0, false});

    const auto linkUses = [&](int end, const List<int>& uses, bool fromEnd) {
        if (m == end) {
            if (Edge* edge = edges.Lookup(link)) RemoveFaceUse(*edge, link, f);
            return;
        }
        Edge* edge = edges.Lookup(link);
        for (const int u : uses) {
            if (std::abs(u) == f) continue;
            const bool reversed = (u > 0 && !fromEnd) || (u < 0 && fromEnd);
            edge->uses = NewFaceUse(std::abs(u), reversed, edge->uses);
            edge->usesOrdered = false;
        }
    };
    linkUses(prev, usesPrev, fromPrev);
    linkUses(next, usesNext, fromNext);

    // Each neighbouring loop passes through a on the side of the moved edge's old end: the link
    // goes in on that side so that the loop runs ... a, m ... or ... m, a ... without a gap.
    const auto insertLink = [&](int end, const List<int>& uses, int moved, bool fromEnd) {
        if (m == end) return;
        List<int> neighbours;
        for (const int u : uses)
            if (std::abs(u) != f) AppendOnce(neighbours, std::abs(u));
        for (const int other : neighbours) {
            Face* face = faces.Lookup(other);
            if (face == nullptr) continue;
            List<int> positions;
            List<int> before;
            for (int k = 0; k < face->edges.Count(); ++k) {
                const int s = face->edges[k];
                if (std::abs(s) != moved) continue;
                positions.Append(k);
                before.Append(s > 0 ? fromEnd : !fromEnd);
            }
            for (int i = positions.Count() - 1; i >= 0; --i) {
                if (before[i]) face->edges.Insert(positions[i], link);
                else InsertAfter(-link, face->edges, positions[i]);
            }
        }
    };
    insertLink(prev, usesPrev, g, fromPrev);
    insertLink(next, usesNext, h, fromNext);

    for (const int t : touched) IndexFaceByMinVertex(t);

    if (TrimmedFace* geometry = faceGeometry.Lookup(f)) geometry->ReplaceVertex(a, m, point);
    const auto insertGeometry = [&](int end, const List<int>& uses) {
        if (m == end) return;
        List<int> neighbours;
        for (const int u : uses)
            if (std::abs(u) != f) AppendOnce(neighbours, std::abs(u));
        for (const int other : neighbours)
            if (TrimmedFace* geometry = faceGeometry.Lookup(other)) geometry->InsertEdgeVertex(m, point, a, end);
    };
    insertGeometry(prev, usesPrev);
    insertGeometry(next, usesNext);

    for (const int t : touched) RelistFaceVertices(t, *loopsBefore.Lookup(t));
}

}  // namespace Msh3D
