// The advancing front shared by every face triangulator: the shortest front edge is closed off
// with the front vertex that sees it under the largest acceptable angle, the front splits where
// needed, and edge-swap passes then improve the worst triangles. All geometry is asked of the
// concrete class.
#include "msh3d/triangulate/triangulator.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Msh3D {

using KTools::List;
using KTools::UPair;
using KTools::UTriple;

int Triangulator::EdgeHeapClass::Compare(const int& a, const int& b)
{
    const double la = (*edges_)[a].length;
    const double lb = (*edges_)[b].length;
    if (la < lb) return -1;
    if (lb < la) return 1;
    return 0;
}

double Triangulator::AngleFrom(double h, double d)
{
    if (d == 0.0) return h > 0.0 ? 0.5 * std::numbers::pi : 1.5 * std::numbers::pi;
    double angle = std::atan(2.0 * h / d);
    if (h > 0.0 && d < 0.0) angle += std::numbers::pi;
    return angle;
}

bool Triangulator::TriangleSines(const UTriple<int>& t, double sines[3])
{
    if (!(TwiceArea(t.first, t.second, t.third) > 0.0)) return false;
    const double sB = std::sin(Angle(t.first, t.second, t.third));
    const double opposite = Distance(t.first, t.third);
    sines[0] = sB * Distance(t.second, t.third) / opposite;
    sines[1] = sB;
    sines[2] = sB * Distance(t.first, t.second) / opposite;
    return true;
}

int Triangulator::AddFrontEdge(int startUse, int endUse)
{
    const int index = edges_.Count();
    const int a = vertUses_[startUse].vertex;
    const int b = vertUses_[endUse].vertex;
    edges_.Append(Edge{index, startUse, endUse, Distance(a, b)});
    edgeIndex_.Insert(EdgeKey(a, b), index);
    frontHeap_.Push(index);
    return index;
}

void Triangulator::RemoveFrontEdge(int a, int b)
{
    const int* index = edgeIndex_.Lookup(EdgeKey(a, b));
    if (index != nullptr) frontHeap_.RemoveItem(*index);
}

void Triangulator::RemoveVertUse(int vertex, int use)
{
    List<int>* uses = usesByVertex_.Lookup(vertex);
    if (uses == nullptr) return;
    for (int i = 0; i < uses->Count(); ++i) {
        if ((*uses)[i] == use) {
            uses->Remove(i);
            break;
        }
    }
    if (uses->Count() == 0) usesByVertex_.Remove(vertex);
}

bool Triangulator::InsideWedge(const VertUse& use, int f, int g)
{
    const int v = use.vertex;
    const auto leftOfLeaving = [&](int x) { return !(TwiceArea(v, use.next, x) < toleranceSquared_); };
    const auto leftOfArriving = [&](int x) {
        return !(TwiceArea(x, use.previous, v) < toleranceSquared_);
    };
    // At a convex front vertex the region is the intersection of the half-planes left of the
    // arriving and the leaving edge; at a reflex one (more than a half turn inside) it is
    // their union, and an apex there must not be passed over for lying in only one of them.
    if (TwiceArea(use.previous, v, use.next) < 0.0)
        return (leftOfLeaving(f) || leftOfArriving(f)) && (leftOfLeaving(g) || leftOfArriving(g));
    return leftOfLeaving(f) && leftOfArriving(f) && leftOfLeaving(g) && leftOfArriving(g);
}

List<UTriple<int>> Triangulator::TriangulateLoop(int n, double tolerance)
{
    triangles_.Clear();
    edges_.Clear();
    vertUses_.Clear();
    edgeIndex_.Clear();
    usesByVertex_.Clear();
    swapTable_.Clear();
    frontHeap_.Clear();
    frontHeap_.SetEdges(&edges_);
    tolerance_ = tolerance;
    toleranceSquared_ = tolerance * tolerance;

    for (int i = 0; i < n; ++i) {
        const int p = i == 0 ? n - 1 : i - 1;
        const int q = i == n - 1 ? 0 : i + 1;
        vertUses_.Append(VertUse{i, p, q, p, i});
        usesByVertex_.Insert(i, List<int>{i});
        edgeIndex_.Insert(EdgeKey(i, q), i);
        edges_.Append(Edge{i, i, q, Distance(q, i)});
        frontHeap_.Push(i);
    }

    const auto fail = [this]() {
        triangles_.Clear();
        return List<UTriple<int>>();
    };

    while (frontHeap_.Count() > 0) {
        const int base = frontHeap_.Pop()->item;
        const int u1 = edges_[base].startUse;
        const int u2 = edges_[base].endUse;
        const int f = vertUses_[u1].vertex;
        const int g = vertUses_[u2].vertex;
        int chosenUse = -1;

        if (vertUses_[u2].next == vertUses_[u1].previous) {
            const int l = vertUses_[u2].next;
            const List<int>* uses = usesByVertex_.Lookup(l);
            if (uses != nullptr) {
                for (const int w : *uses) {
                    if (vertUses_[w].next == f) {
                        chosenUse = w;
                        break;
                    }
                }
            }
            // The last triangle of a front loop must lie to the left of its base edge too:
            // a loop of three given clockwise has no triangle.
            if (chosenUse < 0 || TwiceArea(f, g, l) < toleranceSquared_ ||
                RejectClosingTriangle(f, g, l))
                return fail();
        } else {
            // Every candidate use that passes the area and wedge tests, with its angle; the
            // acceptable one with the largest angle wins, of equal angles the one visited last.
            // Asking RejectTriangle from the largest angle down gives that choice with the
            // fewest crossing scans.
            candidates_.Clear();
            for (auto it = usesByVertex_.Begin(); it.Valid(); it.Next()) {
                for (const int w : it.Value()) {
                    const VertUse& use = vertUses_[w];
                    const int v = use.vertex;
                    const int vp = use.previous;
                    const int vn = use.next;
                    if (v == f || v == g) continue;
                    if (TwiceArea(f, g, v) < toleranceSquared_) continue;
                    if (vp != f && vp != g && vn != f && vn != g && !InsideWedge(use, f, g))
                        continue;
                    const double angle = Angle(g, v, f);
                    candidates_.Append(Candidate{std::isnan(angle) ? -HUGE_VAL : angle,
                                                 candidates_.Count(), w});
                }
            }
            std::sort(candidates_.begin(), candidates_.end(),
                      [](const Candidate& x, const Candidate& y) {
                          if (x.angle != y.angle) return x.angle > y.angle;
                          return x.order > y.order;
                      });
            for (const Candidate& candidate : candidates_) {
                if (!RejectTriangle(f, g, vertUses_[candidate.use].vertex)) {
                    chosenUse = candidate.use;
                    break;
                }
            }
            if (chosenUse < 0) return fail();
        }

        triangles_.Append(UTriple<int>{f, g, vertUses_[chosenUse].vertex});
        UpdateFront(triangles_.Count() - 1, u1, u2, chosenUse);
        if (HasDebugStream()) DebugDump(KTools::String());
    }

    const int passes = triangles_.Count();
    qualities_.Clear();
    for (int pass = 0; pass < passes; ++pass) {
        if (!SwapPass()) break;
        if (HasDebugStream()) DebugDump(KTools::String("swap"));
    }
    return triangles_;
}

void Triangulator::UpdateFront(int triangle, int useA, int useB, int useC)
{
    const UTriple<int> t = triangles_[triangle];
    const int k = t.first;
    const int i = t.second;
    const int j = t.third;
    const bool haveKJ = edgeIndex_.Contains(EdgeKey(k, j));
    const bool haveIJ = edgeIndex_.Contains(EdgeKey(i, j));
    // Copies: appending uses may move the list.
    const VertUse a = vertUses_[useA];
    const VertUse b = vertUses_[useB];
    const VertUse c = vertUses_[useC];

    int newA = -1;   // K's new use
    int newC1 = -1;  // J's use that follows K
    int newC2 = -1;  // J's use that precedes I
    int newB = -1;   // I's new use
    int e1 = -1;
    int e2 = -1;
    const auto addUse = [this](const VertUse& use) {
        vertUses_.Append(use);
        return vertUses_.Count() - 1;
    };
    if (!haveKJ) {
        e1 = edges_.Count();
        e2 = haveIJ ? -1 : e1 + 1;
        newA = addUse(VertUse{k, a.previous, j, a.arriving, e1});
        newC1 = addUse(VertUse{j, k, c.next, e1, c.leaving});
    } else if (!haveIJ) {
        e2 = edges_.Count();
    }
    if (!haveIJ) {
        newC2 = addUse(VertUse{j, c.previous, i, c.arriving, e2});
        newB = addUse(VertUse{i, j, b.next, e2, b.leaving});
    }
    if (!haveKJ) AddFrontEdge(newA, newC1);
    if (!haveIJ) AddFrontEdge(newC2, newB);

    for (const int use : {newA, newC1, newC2, newB}) {
        if (use < 0) continue;
        const int vertex = vertUses_[use].vertex;
        List<int>* uses = usesByVertex_.Lookup(vertex);
        if (uses == nullptr) usesByVertex_.Insert(vertex, List<int>{use});
        else uses->Append(use);
    }
    RemoveVertUse(k, useA);
    RemoveVertUse(i, useB);
    RemoveVertUse(j, useC);

    if (newA >= 0) edges_[a.arriving].endUse = newA;
    if (newC1 >= 0) edges_[c.leaving].startUse = newC1;
    if (newC2 >= 0) edges_[c.arriving].endUse = newC2;
    if (newB >= 0) edges_[b.leaving].startUse = newB;

    RemoveFrontEdge(k, i);  // already popped: finds nothing on the heap
    if (haveIJ) RemoveFrontEdge(i, j);
    if (haveKJ) RemoveFrontEdge(k, j);
}

UPair<UTriple<int>> Triangulator::SwappedTriangles(const EdgeTriangles& record) const
{
    const int* t = &triangles_[record.triangleA].first;
    const int* r = &triangles_[record.triangleB].first;
    const int s1 = record.sideA;
    const int s2 = record.sideB;
    const int a1 = t[(s1 + 2) % 3];
    const int a2 = r[(s2 + 2) % 3];
    return {UTriple<int>{t[s1], a2, a1}, UTriple<int>{r[s2], a1, a2}};
}

bool Triangulator::SwapImproves(const EdgeTriangles& record, double q1, double q2)
{
    const UPair<UTriple<int>> swapped = SwappedTriangles(record);
    const UTriple<int>& t1 = swapped.first;
    const UTriple<int>& t2 = swapped.second;
    const double area1 = TwiceArea(t1.first, t1.second, t1.third);
    const double area2 = TwiceArea(t2.first, t2.second, t2.third);
    if (!(area1 >= toleranceSquared_) || !(area2 >= toleranceSquared_)) return false;
    const double ratio = area1 / area2;
    if (!(ratio >= 0.001 && ratio <= 1000.0)) return false;
    const double newQuality = std::min(Quality(t1), Quality(t2));
    if (newQuality < std::min(q1, q2)) return false;
    return !RejectSwappedTriangle(t1.first, t1.second, t1.third) &&
           !RejectSwappedTriangle(t2.first, t2.second, t2.third);
}

bool Triangulator::SwapPass()
{
    const int count = triangles_.Count();
    if (qualities_.Count() != count) {
        qualities_.Clear();
        versions_.Clear();
        verdicts_.Clear();
        for (const UTriple<int>& t : triangles_) {
            qualities_.Append(Quality(t));
            versions_.Append(0);
            for (int k = 0; k < 3; ++k) verdicts_.Append(SwapVerdict());
        }
    }
    swapTable_.Clear();
    for (int i = 0; i < count; ++i) {
        const int* t = &triangles_[i].first;
        for (int k = 0; k < 3; ++k) {
            const int p = t[k];
            const int q = t[(k + 1) % 3];
            EdgeTriangles* record = swapTable_.Lookup(EdgeKey(p, q));
            if (record != nullptr) {
                record->triangleB = i;
                record->sideB = k;
            } else {
                swapTable_.Insert(EdgeKey(p, q), EdgeTriangles{p, q, i, -1, k, -1});
            }
        }
    }
    // The first record in table order whose swap is acceptable is swapped.
    for (auto it = swapTable_.Begin(); it.Valid(); it.Next()) {
        const EdgeTriangles& record = it.Value();
        if (record.triangleB < 0) continue;
        SwapVerdict& verdict = verdicts_[3 * record.triangleA + record.sideA];
        if (verdict.triangleB != record.triangleB || verdict.sideB != record.sideB ||
            verdict.versionA != versions_[record.triangleA] ||
            verdict.versionB != versions_[record.triangleB]) {
            verdict.triangleB = record.triangleB;
            verdict.sideB = record.sideB;
            verdict.versionA = versions_[record.triangleA];
            verdict.versionB = versions_[record.triangleB];
            verdict.improves =
                SwapImproves(record, qualities_[record.triangleA], qualities_[record.triangleB]);
        }
        if (!verdict.improves) continue;
        const UPair<UTriple<int>> swapped = SwappedTriangles(record);
        const int a = record.triangleA;
        const int b = record.triangleB;
        triangles_[a] = swapped.first;
        triangles_[b] = swapped.second;
        qualities_[a] = Quality(triangles_[a]);
        qualities_[b] = Quality(triangles_[b]);
        ++versions_[a];
        ++versions_[b];
        return true;
    }
    return false;
}

}  // namespace Msh3D
