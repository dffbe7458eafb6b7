// Front template: numbering, boundary faces, crack-face quads, surface node marks, sector
// boundaries and the node lists the analysis model finds the template by.
#include <cmath>

#include "ktools/io/logger.hpp"
#include "msh3d/region/template3d.hpp"

namespace Msh3D {

using KTools::Vec3D;

// Walks sections, then rings, then angular indices, so fresh ids follow that order. A node that
// coincides with a registry point takes over that point's position; the first such node also takes
// its id, and later ones get fresh ids from nextId. With nextId 100 and an empty registry, the
// five coincident front points of an unconstrained front with num_circ 4 get 100 to 104.
void Template3D::NumberPoints(PointRegistry& registry)
{
    // The results of an earlier call must go first: a leftover globalId would make the walk below
    // take the node for one that is already numbered.
    nodeOfGlobal.Clear();
    for (auto it = nodes.Begin(); it.Valid(); it.Next()) it.Value().globalId = -1;
    const int last = closed ? numSections - 1 : numSections;
    const int r = GetNumRings();
    for (int i = 0; i < last; ++i)
        for (int k = 0; k <= r; ++k) {
            int lo = 0, hi = 0;
            IndexRange(k, lo, hi);
            for (int j = lo; j <= hi; ++j) {
                NodeRecord* n = nodes.Lookup(NodeAt(i, j, k));
                if (n == nullptr || n->globalId >= 0) continue;  // absent, or shared and numbered
                const PointRegistry::Point found = registry.Find(n->point);
                KTools::UPair<int>* link = found.id >= 0 ? nodeOfGlobal.Lookup(found.id) : nullptr;
                if (found.id >= 0) n->point = found.position;
                if (found.id >= 0 && link == nullptr) {
                    n->globalId = found.id;
                    // In nodeOfGlobal, first is the template node that holds the id, and second is
                    // another template node at the same registry point, or -1 while there is none.
                    nodeOfGlobal.Insert(found.id, KTools::UPair<int>{n->templateId, -1});
                    continue;
                }
                // The extra node is recorded under the registry point's id, although it gets an id
                // of its own below. If several follow, the last one walked remains: index 4 for an
                // unconstrained front with num_circ 4.
                if (link != nullptr) link->second = n->templateId;
                n->globalId = registry.nextId++;
                nodeOfGlobal.Insert(n->globalId, KTools::UPair<int>{n->templateId, -1});
            }
        }
    // A closed front's last section shares the nodes of the first: nothing more to number.
}

// Both bounds are inclusive, so num_circ 8 gives nine indices, 0 to 8. A constrained front has a
// single point per section on ring 0, hence the range 0 to 0 there.
void Template3D::IndexRange(int ring, int& lo, int& hi) const
{
    lo = 0;
    hi = ring == 0 && params.constrained_front ? 0 : params.num_circ;
}

// --- Boundary.

void Template3D::BuildBoundaryFaces()
{
    faces.Clear();
    const int c = params.num_circ, r = params.num_rings;
    const bool tets = params.tet_elems;
    auto transitional = [&](int s) {
        for (const auto& e : endTypes)
            if (e.first == s && (e.second == ENTER || e.second == LEAVE || e.second == CROSS)) return true;
        return false;
    };
    // Nodes are template ids, not registry ids. A triangle passes -1 as its fourth node.
    auto add = [&](int a, int b, int d, int e, int flags) {
        Face f;
        f.nodes[0] = a;
        f.nodes[1] = b;
        f.nodes[2] = d;
        f.nodes[3] = e;
        f.flags = flags;
        faces.Append(f);
    };
    // A segment holds the sections from first up to, but not including, second. A layer joins s
    // and s + 1, so the last s is second - 2; a segment with a single section yields no faces.
    for (const KTools::UPair<int>& seg : segments)
        for (int s = seg.first; s <= seg.second - 2; ++s) {
            // Bit n of a face's flags marks its edge from node n to the next as lying on a section
            // that meets a model face. In the quad, the edge on section s is edge 0 (value 1) and
            // the one on s + 1 is edge 2 (value 4), so both together give 5. In the triangles the
            // edge on s + 1 is edge 1, hence 2 * g.
            const int f = transitional(s) ? 1 : 0, g = transitional(s + 1) ? 1 : 0;
            for (int a = 0; a < c; ++a) {
                const int i = NodeAt(s, a, r), j = NodeAt(s, a + 1, r), k = NodeAt(s + 1, a + 1, r),
                          l = NodeAt(s + 1, a, r);
                if (!tets) add(i, j, k, l, f + 4 * g);
                else if (r == 1 || (s + a + r) % 2 == 0) {
                    add(i, j, l, -1, f);
                    add(j, k, l, -1, 2 * g);
                } else {
                    add(i, j, k, -1, f);
                    add(i, k, l, -1, 2 * g);
                }
            }
        }
    // Closes the tube at section s: a fan of triangles from the front point to ring 1, then the
    // cells between the further rings. Start and end caps list their nodes in opposite directions,
    // because they face opposite ways along the front.
    auto cap = [&](int s, bool start) {
        const int t = NodeAt(s, 0, 0);
        for (int a = 0; a < c; ++a) {
            if (start) add(t, NodeAt(s, a + 1, 1), NodeAt(s, a, 1), -1, 0);
            else add(t, NodeAt(s, a, 1), NodeAt(s, a + 1, 1), -1, 0);
        }
        for (int ring = 1; ring < r; ++ring)
            for (int a = 0; a < c; ++a) {
                const int A = NodeAt(s, a, ring), B = NodeAt(s, a + 1, ring), D = NodeAt(s, a + 1, ring + 1),
                          E = NodeAt(s, a, ring + 1);
                const bool odd = (s + ring + a) % 2 == 1;
                if (start) {
                    if (!tets) add(A, B, D, E, 0);
                    else if (odd) {
                        add(A, B, E, -1, 0);
                        add(E, B, D, -1, 0);
                    } else {
                        add(A, D, E, -1, 0);
                        add(A, B, D, -1, 0);
                    }
                } else {
                    if (!tets) add(A, E, D, B, 0);
                    else if (odd) {
                        add(A, E, D, -1, 0);
                        add(A, D, B, -1, 0);
                    } else {
                        add(A, E, B, -1, 0);
                        add(E, D, B, -1, 0);
                    }
                }
            }
    };
    for (const int s : startSections) cap(s, true);
    for (const int s : endSections) cap(s, false);
}

// The quads hold registry ids, so NumberPoints must have run; a node that is absent gives -1. The
// upper face is taken at angular index num_circ and the lower at index 0, both in the order s, s +
// 1 on the inner ring, then s + 1, s on the outer one.
void Template3D::GetCrackFaceQuads(IntLists& upper, IntLists& lower, KTools::Dict<int, int>& frontNodes) const
{
    upper.Clear();
    lower.Clear();
    frontNodes.Clear();
    const int c = params.num_circ, r = params.num_rings;
    auto global = [&](int s, int a, int ring) {
        const NodeRecord* n = nodes.Lookup(NodeAt(s, a, ring));
        return n == nullptr ? -1 : n->globalId;
    };
    for (const KTools::UPair<int>& seg : segments)
        for (int s = seg.first; s <= seg.second - 2; ++s)
            for (int ring = 0; ring < r; ++ring) {
                // On ring 0 the upper quad uses index 0 like the lower one, so that both faces
                // meet in the same front nodes.
                const int cc = ring == 0 ? 0 : c;
                upper.Append({global(s, cc, ring), global(s + 1, cc, ring), global(s + 1, c, ring + 1),
                              global(s, c, ring + 1)});
                if (ring == 0) {
                    // The keys are template ids, unlike the entries of the quads. Neighbouring
                    // layers insert their common section twice, which leaves one key.
                    frontNodes.Insert(NodeAt(s, 0, 0), 0);
                    frontNodes.Insert(NodeAt(s + 1, 0, 0), 0);
                }
                // With symmetry there is no lower face. The placeholder quad keeps lower as long
                // as upper, so that equal positions still belong together.
                if (symmetric) lower.Append({-2, -2, -2, -2});
                else
                    lower.Append({global(s, 0, ring), global(s + 1, 0, ring), global(s + 1, 0, ring + 1),
                                  global(s, 0, ring + 1)});
            }
}

// Works on registry ids, so NumberPoints comes first. Only frontNodeList is cleared: flags and
// pairs are added to, so the marks of several templates can gather in the same tables. The result
// is the number of rings with the front counted as one.
int Template3D::MarkSurfaceNodes(KTools::Dict<int, int>& flags, KTools::Dict<int, int>& pairs,
                                 KTools::List<int>& frontNodeList, unsigned char& closedOut) const
{
    const int c = params.num_circ, r = params.num_rings;
    const bool flagTip = params.front_elem_type == TemplateParams::COLLAPSED_BRICK && !params.constrained_front;
    closedOut = closed ? 1 : 0;
    frontNodeList.Clear();
    auto global = [&](int s, int a, int ring) {
        const NodeRecord* n = nodes.Lookup(NodeAt(s, a, ring));
        return n == nullptr ? -1 : n->globalId;
    };
    auto orFlag = [&](int node, int bits) {
        // Bits are combined, not replaced, since a node can be reached more than once, as when the
        // last section of a closed front shares the nodes of the first.
        if (int* f = flags.Lookup(node)) *f |= bits;
        else flags.Insert(node, bits);
    };
    auto pair = [&](int x, int y) {
        pairs.Insert(x, y);
        pairs.Insert(y, x);
    };
    for (int s = 0; s < numSections; ++s) {
        // A symmetric template has one crack face, at index num_circ, so nothing is entered in
        // pairs.
        if (symmetric) {
            for (int ring = 1; ring <= r; ++ring) orFlag(global(s, c, ring), 130);
            orFlag(global(s, 0, 0), 16);
            frontNodeList.Append(global(s, 0, 0));
            if (flagTip)
                for (int a = 1; a <= c; ++a) orFlag(global(s, a, 0), 130);
            continue;
        }
        // With a separate front node per angle, the middle one stands for the front: index 4 for
        // num_circ 8. Otherwise index 0 is the one front node.
        const int m = flagTip ? c / 2 : 0;
        for (int ring = 1; ring <= r; ++ring) {
            orFlag(global(s, c, ring), 130);
            orFlag(global(s, 0, ring), 258);
            // Opposite nodes of the two crack faces are entered both ways, so that either one
            // finds the other.
            pair(global(s, c, ring), global(s, 0, ring));
        }
        const int tip = global(s, m, 0);
        orFlag(tip, 16);
        frontNodeList.Append(tip);
        // The front node belongs to both faces and is therefore its own partner.
        pair(tip, tip);
        if (flagTip)
            for (int k = 0; k < m; ++k) {
                orFlag(global(s, c - k, 0), 130);
                orFlag(global(s, 0, 0), 258);
                pair(global(s, c - k, 0), global(s, 0, 0));
            }
    }
    return r + 1;
}

// The three lists run in parallel, with one entry for each outer-ring node of surface code 5
// strictly between the two ends of the ring. A section with two such nodes lists its front point
// twice.
void Template3D::GetSectorBoundaries(KTools::List<Vec3D>& frontPoints, KTools::List<KTools::Pair<int, Vec3D>>& out,
                                     KTools::List<Vec3D>& normals) const
{
    frontPoints.Clear();
    out.Clear();
    normals.Clear();
    const int c = params.num_circ, r = params.num_rings;
    for (int s = 0; s < numSections; ++s) {
        const NodeRecord* tip = nodes.Lookup(NodeAt(s, 0, 0));
        if (tip == nullptr) continue;
        const Vec3D p = tip->point;
        for (int a = 1; a < c; ++a) {
            const NodeRecord* x = nodes.Lookup(NodeAt(s, a, r));
            const NodeRecord* y = nodes.Lookup(NodeAt(s, a + 1, r));
            if (x == nullptr || y == nullptr || x->surfCode != 5) continue;
            frontPoints.Append(p);
            out.Append(KTools::Pair<int, Vec3D>{x->templateId, x->point});
            // The normal of the plane through the front point, this boundary node and the next
            // node round the ring; swapping the factors would turn it over.
            normals.Append((y->point - p).Cross(x->point - p).Normalized());
        }
    }
}

// The tips of the end sections come first, then those of the start sections. A missing node still
// takes its place as -1, so positions match the two section lists.
KTools::List<int> Template3D::GetChainEndTips() const
{
    KTools::List<int> out;
    for (const KTools::List<int>* list : {&endSections, &startSections})
        for (const int s : *list) {
            const NodeRecord* n = nodes.Lookup(NodeAt(s, 0, 0));
            out.Append(n == nullptr ? -1 : n->globalId);
        }
    return out;
}

// --- Counts.

int Template3D::GetNumSectionNodes() const
{
    // These are the lengths of what SectionList appends, mid-side places included, and serve as
    // strides into its lists. For num_circ 8 and 2 rings: tetrahedra 61, collapsed bricks 69,
    // wedges 53.
    const int c = params.num_circ, r = params.num_rings;
    if (params.tet_elems) return (4 * c + 2) * (r - 1) + 3 * c + 3;
    if (params.front_elem_type == TemplateParams::COLLAPSED_BRICK) return (2 * c + 1) * (r + 1) + r * (c + 1);
    return (3 * c + 2) * r + 1;
}

// The number of entries MidLayerList appends for one layer, that is, the stride between two
// sections of a node list. With tetrahedra this includes the face diagonals. For num_circ 8 and 2
// rings: tetrahedra 53, collapsed bricks 27, wedges 19.
int Template3D::GetNumSectionCorners() const
{
    const int c = params.num_circ, r = params.num_rings;
    if (params.tet_elems) return (3 * c + 2) * r + 1;
    if (params.front_elem_type == TemplateParams::COLLAPSED_BRICK) return (c + 1) * (r + 1);
    return r * (c + 1) + 1;
}

// Position of the front node within a SectionList. With a node per angle, ring 0 alternates
// corners and mid-sides, so angle a sits at 2a and the middle angle of an even num_circ at
// num_circ: for 8, position 8 is angle 4.
int Template3D::GetSectionTipOffset() const
{
    const bool perAngle = params.front_elem_type == TemplateParams::COLLAPSED_BRICK && !params.constrained_front;
    return perAngle ? params.num_circ : 0;
}

// The same within a MidLayerList, where ring 0 has no mid-sides in between, so the middle angle
// sits at num_circ / 2.
int Template3D::GetLayerTipOffset() const
{
    const bool perAngle = params.front_elem_type == TemplateParams::COLLAPSED_BRICK && !params.constrained_front;
    return perAngle ? params.num_circ / 2 : 0;
}

// A segment that continues a chain begins with the section its predecessor ended on, which must
// not count twice. Segments 0 to 5 and 4 to 8 (ends excluded) in one chain give 5 + 3 = 8
// sections. The first segment must start a chain, or there is no entry to add to.
KTools::List<int> Template3D::GetChainSectionCounts() const
{
    KTools::List<int> out;
    for (int i = 0; i < segments.Count(); ++i) {
        if (chainStarts[i]) out.Append(0);
        out[out.Count() - 1] += segments[i].second - segments[i].first - (chainStarts[i] ? 0 : 1);
    }
    return out;
}

KTools::List<KTools::List<Vec3D>> Template3D::GetFrontPoints() const
{
    KTools::List<KTools::List<Vec3D>> out;
    for (int i = 0; i < segments.Count(); ++i) {
        if (chainStarts[i]) out.Append(KTools::List<Vec3D>());
        for (int s = segments[i].first + (chainStarts[i] ? 0 : 1); s < segments[i].second; ++s) {
            const NodeRecord* n = nodes.Lookup(NodeAt(s, 0, 0));
            // A missing front node yields a default vector, not a gap, so each chain has as many
            // points as GetChainSectionCounts reports.
            out[out.Count() - 1].Append(n == nullptr ? Vec3D() : n->point);
        }
    }
    return out;
}

// --- Node lists.

int Template3D::ModelNode(int t, const KTools::Dict<int, int>& nodeMap) const
{
    // Two steps: template id to registry id, then registry id to model node. Failing either one
    // gives -1.
    const NodeRecord* n = nodes.Lookup(t);
    if (n == nullptr) return -1;
    const int* m = nodeMap.Lookup(n->globalId);
    return m == nullptr ? -1 : *m;
}

// A missing mid-side node stays -1 in its place, so that the strides of the lists hold; the
// writers of these lists skip it.
int Template3D::Mid(int x, int y, const EdgeMidMap& mids)
{
    // An edge collapsed to a point, as between the repeated front nodes of a constrained collapsed
    // brick, has no mid-side node; the corner itself fills the place.
    if (x == y) return x;
    if (x < 0 || y < 0) return -1;
    return mids.GetMidNode(x, y);
}

// Appends one section from the front outwards, with corners and mid-sides interleaved: each ring
// as corner, mid-side, corner, and between two rings the mid-sides of the radial edges. The order
// and length must agree with GetNumSectionNodes and GetSectionTipOffset.
void Template3D::SectionList(int s, const KTools::Dict<int, int>& nm, const EdgeMidMap& mids,
                             KTools::List<int>& out) const
{
    const int c = params.num_circ, r = params.num_rings;
    auto N = [&](int a, int ring) { return NM(s, a, ring, nm); };
    auto ringList = [&](int ring) {
        for (int a = 0; a <= c; ++a) {
            out.Append(N(a, ring));
            if (a < c) out.Append(Mid(N(a, ring), N(a + 1, ring), mids));
        }
    };
    const int t = N(0, 0);
    if (params.front_elem_type == TemplateParams::WEDGE) {
        out.Append(t);
        for (int i = 0; i < r; ++i) {
            // All innermost radial edges of the wedges start at the single front node, so t
            // replaces the index a there.
            for (int a = 0; a <= c; ++a) out.Append(Mid(i == 0 ? t : N(a, i), N(a, i + 1), mids));
            ringList(i + 1);
        }
    } else if (params.front_elem_type == TemplateParams::COLLAPSED_BRICK) {
        for (int i = 0; i <= r; ++i) {
            ringList(i);
            if (i < r)
                for (int a = 0; a <= c; ++a) out.Append(Mid(N(a, i), N(a, i + 1), mids));
        }
    } else {
        out.Append(t);
        for (int a = 0; a <= c; ++a) out.Append(Mid(t, N(a, 1), mids));
        for (int i = 1; i <= r; ++i) {
            ringList(i);
            if (i == r) break;
            out.Append(Mid(N(0, i), N(0, i + 1), mids));
            for (int a = 1; a <= c; ++a) {
                // CellParity is a pure function of its arguments for the crack template.
                const bool parity = (s + i + a) % 2 == 0;
                // The split diagonal of the cell between angles a - 1 and a comes before the
                // radial edge at a. Its direction alternates: at s = 1, i = 1 the cell for a = 1
                // has the diagonal from (0, 2) to (1, 1), and the one for a = 2 that from (1, 1)
                // to (2, 2).
                out.Append(parity ? Mid(N(a - 1, i), N(a, i + 1), mids) : Mid(N(a - 1, i + 1), N(a, i), mids));
                out.Append(Mid(N(a, i), N(a, i + 1), mids));
            }
        }
    }
}

// The line straight ahead of the crack: the middle index of a full ring, or index 0 of a symmetric
// half ring, which starts there. Appends 2 * num_rings + 1 entries.
void Template3D::AheadLineList(int s, const KTools::Dict<int, int>& nm, const EdgeMidMap& mids,
                               KTools::List<int>& out) const
{
    const int d = symmetric ? 0 : params.num_circ / 2;
    const int start = params.front_elem_type == TemplateParams::WEDGE ? NM(s, 0, 0, nm) : NM(s, d, 0, nm);
    out.Append(start);
    int prev = start;
    for (int ring = 1; ring <= params.num_rings; ++ring) {
        const int n = NM(s, d, ring, nm);
        out.Append(Mid(prev, n, mids));
        out.Append(n);
        prev = n;
    }
}

void Template3D::OuterRingList(int s, const KTools::Dict<int, int>& nm, const EdgeMidMap& mids,
                               KTools::List<int>& out) const
{
    const int c = params.num_circ, r = params.num_rings;
    for (int a = 0; a <= c; ++a) {
        out.Append(NM(s, a, r, nm));
        if (a < c) out.Append(Mid(NM(s, a, r, nm), NM(s, a + 1, r, nm), mids));
    }
}

// Mid layer between s and s + 1: the mid-side nodes of the edges along the front. With
// tetrahedra the layer also holds the diagonals of the faces between the two sections: per
// ring, those of the radial faces at every angle, then the ring's own edges with the diagonals
// of its circumferential faces in between.
void Template3D::MidLayerList(int s, const KTools::Dict<int, int>& nm, const EdgeMidMap& mids,
                              KTools::List<int>& out) const
{
    const int c = params.num_circ, r = params.num_rings;
    auto along = [&](int a, int ring) { return Mid(NM(s, a, ring, nm), NM(s + 1, a, ring, nm), mids); };
    // A face is split along one of its two diagonals, so only that one is expected to have a
    // mid-side node. Trying both spares this code from knowing how the face was split.
    auto diagonal = [&](int a0, int r0, int a1, int r1) {
        const int m = Mid(NM(s, a0, r0, nm), NM(s + 1, a1, r1, nm), mids);
        return m >= 0 ? m : Mid(NM(s, a1, r1, nm), NM(s + 1, a0, r0, nm), mids);
    };
    if (params.tet_elems) {
        out.Append(along(0, 0));
        for (int ring = 1; ring <= r; ++ring) {
            // Inside ring 1 there is only the front node, so all radial faces of that ring start
            // from index 0.
            for (int a = 0; a <= c; ++a) out.Append(diagonal(ring == 1 ? 0 : a, ring - 1, a, ring));
            for (int a = 0; a <= c; ++a) {
                out.Append(along(a, ring));
                if (a < c) out.Append(diagonal(a, ring, a + 1, ring));
            }
        }
        return;
    }
    if (params.front_elem_type == TemplateParams::COLLAPSED_BRICK) {
        for (int ring = 0; ring <= r; ++ring)
            for (int a = 0; a <= c; ++a) out.Append(along(a, ring));
        return;
    }
    out.Append(along(0, 0));
    for (int ring = 1; ring <= r; ++ring)
        for (int a = 0; a <= c; ++a) out.Append(along(a, ring));
}

// The layer counterpart of AheadLineList: one entry per ring, at the same angle.
void Template3D::MidAheadLineList(int s, const KTools::Dict<int, int>& nm, const EdgeMidMap& mids,
                                  KTools::List<int>& out) const
{
    const int d = symmetric ? 0 : params.num_circ / 2;
    const bool wedge = params.front_elem_type == TemplateParams::WEDGE;
    for (int ring = 0; ring <= params.num_rings; ++ring) {
        const int a = ring == 0 && wedge ? 0 : d;
        out.Append(Mid(NM(s, a, ring, nm), NM(s + 1, a, ring, nm), mids));
    }
}

void Template3D::MidOuterRingList(int s, const KTools::Dict<int, int>& nm, const EdgeMidMap& mids,
                                  KTools::List<int>& out) const
{
    const int r = params.num_rings;
    for (int a = 0; a <= params.num_circ; ++a) out.Append(Mid(NM(s, a, r, nm), NM(s + 1, a, r, nm), mids));
}

// Builds one list per chain, alternating section, layer, section, with both parts written by the
// member functions passed in. Wedges with num_circ 8 and 2 rings over three sections give 3 * 53 +
// 2 * 19 = 197 entries from SectionList and MidLayerList.
Template3D::IntLists Template3D::ChainLists(
    const KTools::Dict<int, int>& nm, const EdgeMidMap& mids,
    void (Template3D::*sectionList)(int, const KTools::Dict<int, int>&, const EdgeMidMap&, KTools::List<int>&) const,
    void (Template3D::*layerList)(int, const KTools::Dict<int, int>&, const EdgeMidMap&, KTools::List<int>&) const) const
{
    IntLists out;
    for (int i = 0; i < segments.Count(); ++i) {
        const KTools::UPair<int>& seg = segments[i];
        // Only a chain's first segment writes its first section; a continuing one finds it already
        // in the list as its predecessor's last. The first segment of all must therefore start a
        // chain.
        if (chainStarts[i]) {
            out.Append(KTools::List<int>());
            (this->*sectionList)(seg.first, nm, mids, out[out.Count() - 1]);
        }
        for (int s = seg.first; s <= seg.second - 2; ++s) {
            KTools::List<int>& list = out[out.Count() - 1];
            const int before = list.Count();
            (this->*layerList)(s, nm, mids, list);
            (this->*sectionList)(s + 1, nm, mids, list);
            // Looks only at what this step appended and warns once per step, however many places
            // are empty. The -1 entries stay, since removing them would shift everything after
            // them.
            for (int k = before; k < list.Count(); ++k)
                if (list[k] < 0) {
                    KTools::Logger::Instance().Warning(
                        "template of front %d: node list without a node after section %d (placeholder -1)", frontIndex, s);
                    break;
                }
        }
    }
    return out;
}

Template3D::IntLists Template3D::GetSectionNodes(const KTools::Dict<int, int>& nm, const EdgeMidMap& mids) const
{
    return ChainLists(nm, mids, &Template3D::SectionList, &Template3D::MidLayerList);
}

// Strides: 2 * num_circ + 1 entries per section and num_circ + 1 per layer.
Template3D::IntLists Template3D::GetOuterRingSequence(const KTools::Dict<int, int>& nm, const EdgeMidMap& mids) const
{
    return ChainLists(nm, mids, &Template3D::OuterRingList, &Template3D::MidOuterRingList);
}

// Strides: 2 * num_rings + 1 entries per section and num_rings + 1 per layer.
Template3D::IntLists Template3D::GetAheadLineNodes(const KTools::Dict<int, int>& nm, const EdgeMidMap& mids) const
{
    return ChainLists(nm, mids, &Template3D::AheadLineList, &Template3D::MidAheadLineList);
}

}  // namespace Msh3D
