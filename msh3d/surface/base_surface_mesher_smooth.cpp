// BaseSurfaceMesher: clean-up after the front has closed. Fans of three triangles round a new
// node become one triangle, then new nodes move towards the mean of their neighbours and back
// onto the surface, unless that would turn over or spoil a triangle.
#include <algorithm>
#include <cmath>

#include "msh3d/surface/base_surface_mesher.hpp"
#include "ktools/io/platform.hpp"

namespace Msh3D {

namespace {
using KTools::Vec3D;

// The two passes edit nodes_ and elements_ in place, and each builds its own map from node id to
// the triangles round it. AdoptMesh loads a ready mesh so that they can run without a front.
// RemoveValence3Nodes leaves blank elements behind, with ids of -1, instead of closing the gaps,
// so element indices stay valid. Smooth skips those blanks, and neither pass touches a node marked
// fixed.
void AppendOnce(KTools::List<int>& list, int value)
{
    for (const int v : list)
        if (v == value) return;
    list.Append(value);
}
}  // namespace

// Replaces the nodes and elements alone; other state of the mesher, such as the front, stays as it
// was.
void BaseSurfaceMesher::AdoptMesh(const KTools::Dict<int, MeshNode>& nodes, const KTools::List<Element>& elements)
{
    nodes_ = nodes;
    elements_ = elements;
}

void BaseSurfaceMesher::RemoveValence3Nodes()
{
    KTools::Dict<int, KTools::List<int>> elementsOfNode;
    for (int k = 0; k < elements_.Count(); ++k) {
        for (const int id : elements_[k].ids) {
            KTools::List<int>* list = elementsOfNode.Find(id);
            if (list == nullptr) {
                elementsOfNode.Insert(id, KTools::List<int>());
                list = elementsOfNode.Find(id);
            }
            // A triangle counts once per node even if it names that node twice, so a count of
            // three means three different triangles.
            AppendOnce(*list, k);
        }
    }

    // The map is not rebuilt between merges, so a fan that shares a triangle with an earlier
    // merge no longer matches the map: such a merge is skipped.
    KTools::Dict<int, int> changed;
    for (auto it = elementsOfNode.Begin(); it.Valid(); it.Next()) {
        const int x = it.Key();
        const KTools::List<int>& fan = it.Value();
        if (fan.Count() != 3) continue;
        const MeshNode* node = nodes_.Find(x);
        // Blank elements gather under id -1, which has no node, so they drop out here too.
        if (node == nullptr || node->fixed) continue;
        const int b = fan[0];
        const int c = fan[1];
        const int m = fan[2];
        if (changed.Contains(b) || changed.Contains(c) || changed.Contains(m)) continue;

        const int* eb = elements_[b].ids;
        int corner = -1;
        for (int k = 0; k < 3; ++k)
            if (eb[k] == x) corner = k;
        if (corner < 0) continue;
        // Starting after x keeps the winding of the fan. With x = 10, triangle {1, 2, 10} gives e
        // = 1 and p = 2, {2, 3, 10} then gives f = 3, and the merged triangle is {1, 2, 3}.
        const int e = eb[(corner + 1) % 3];
        const int p = eb[(corner + 2) % 3];
        int f = -1;
        for (const int id : elements_[c].ids) {
            if (id != x && id != e && id != p) {
                f = id;
                break;
            }
        }
        // The second triangle has no corner beyond x, e and p, so the fan is left as it is.
        if (f < 0) continue;
        elements_[b] = Element{{e, p, f}};
        // Blanking keeps the indices held in the map right. The node x stays in nodes_ though its
        // fan is gone.
        elements_[c] = Element{};
        elements_[m] = Element{};
        changed.Insert(b, 1);
        changed.Insert(c, 1);
        changed.Insert(m, 1);
    }
}

// Runs up to ten sweeps. A move takes effect at once, so nodes visited later in the sweep average
// the new position. When the user's stop throws, moves already made remain.
void BaseSurfaceMesher::Smooth()
{
    KTools::Dict<int, KTools::List<int>> neighbours;
    KTools::Dict<int, KTools::List<int>> elementsOfNode;
    auto listOf = [](KTools::Dict<int, KTools::List<int>>& map, int key) -> KTools::List<int>& {
        KTools::List<int>* list = map.Find(key);
        if (list == nullptr) {
            map.Insert(key, KTools::List<int>());
            list = map.Find(key);
        }
        return *list;
    };
    for (int k = 0; k < elements_.Count(); ++k) {
        const int* ids = elements_[k].ids;
        for (int c = 0; c < 3; ++c) {
            const int here = ids[c];
            const int next = ids[(c + 1) % 3];
            // Links go both ways, and an edge shared by two triangles is still entered once, so
            // each neighbour weighs the same in the mean.
            AppendOnce(listOf(neighbours, here), next);
            AppendOnce(listOf(neighbours, next), here);
            AppendOnce(listOf(elementsOfNode, here), k);
        }
    }

    auto cornerNormal = [this](const Element& el) {
        const Vec3D& p0 = NodePosition(el.ids[0]);
        const Vec3D& p1 = NodePosition(el.ids[1]);
        const Vec3D& p2 = NodePosition(el.ids[2]);
        // Points to the side from which the corners run anticlockwise; its length is twice the
        // area.
        return (p2 - p1).Cross(p0 - p1);
    };
    // Normals before any move, indexed like elements_. Later sweeps still compare with these, so
    // small turns cannot add up to a flip.
    KTools::List<Vec3D> reference;
    double shortest = -1.0;
    for (const Element& el : elements_) {
        if (el.ids[0] < 0) {
            // A placeholder for a blank element keeps the indices in step.
            reference.Append(Vec3D());
            continue;
        }
        reference.Append(cornerNormal(el));
        for (int c = 0; c < 3; ++c) {
            const double side = (NodePosition(el.ids[(c + 1) % 3]) - NodePosition(el.ids[c])).Length();
            if (shortest < 0.0 || side < shortest) shortest = side;
        }
    }
    // No live triangle was found, so there is nothing to smooth.
    if (shortest < 0.0) return;
    const double stopTolerance = 0.1 * shortest;

    for (int sweep = 0; sweep < 10; ++sweep) {
        double largestMove = 0.0;
        for (auto it = neighbours.Begin(); it.Valid(); it.Next()) {
            const int id = it.Key();
            if (id < 0) continue;
            MeshNode& node = *nodes_.Find(id);
            if (node.fixed) continue;
            // Each move projects onto the surface: the user's stop ends the sweep at the next.
            if (KTools::CancelRequested()) throw KTools::WorkCancelled();
            Vec3D mean;
            for (const int nb : it.Value()) mean += NodePosition(nb);
            mean = mean * (1.0 / it.Value().Count());
            const Vec3D old = node.position;
            Vec3D foot;
            Vec3D normal;
            unsigned char nearEdge = 0;
            // The mean has no foot on the surface, so the node keeps its place for this sweep.
            if (ProjectToSurface(mean, foot, normal, nearEdge, -1.0) < 0) continue;
            // Stored before the checks so that they measure the triangles with the node already
            // moved.
            node.position = foot;
            bool stands = true;
            for (const int k : *elementsOfNode.Find(id)) {
                const Element& el = elements_[k];
                const Vec3D& p0 = NodePosition(el.ids[0]);
                const Vec3D& p1 = NodePosition(el.ids[1]);
                const Vec3D& p2 = NodePosition(el.ids[2]);
                const Vec3D nk = (p2 - p1).Cross(p0 - p1);
                const double squares = (p1 - p0).Dot(p1 - p0) + (p2 - p1).Dot(p2 - p1) + (p0 - p2).Dot(p0 - p2);
                // The factor is 2 * sqrt(3), which scales the quality to 1 for an equilateral
                // triangle: with side 1, 0.866 * 3.464 / 3 = 1. A flat triangle gives 0, and below
                // 0.1 the move is refused.
                if (nk.Dot(reference[k]) <= 0.0 || nk.Length() * 3.46410161514 / squares < 0.1) {
                    stands = false;
                    break;
                }
            }
            if (!stands) {
                node.position = old;
                continue;
            }
            largestMove = std::max(largestMove, (old - mean).Length());
        }
        // Refused moves do not count, so a sweep in which no node moves also ends the loop. With a
        // shortest side of 0.5 the limit is 0.05.
        if (largestMove <= stopTolerance) break;
    }
}

}  // namespace Msh3D
