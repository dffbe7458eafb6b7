// Quadratic completion of the crack region's output mesh: shared mid-side nodes, their
// positions (quarter points next to the front when asked), crack and notch face sets, crack
// face pairs, twins of mid-side nodes and the front node lines with their mid-side nodes.
#include <algorithm>

#include "ktools/fem/elements/ec_brick.hpp"
#include "ktools/fem/elements/ec_pyramid.hpp"
#include "ktools/fem/elements/ec_tetrahedral.hpp"
#include "ktools/fem/elements/ec_wedge.hpp"
#include "ktools/fem/fem_model.hpp"
#include "msh3d/remesh/crack_region.hpp"

namespace Msh3D {

using KTools::Vec3D;

namespace {

// One object of each element class, picked by shape number. The numbers agree with
// CrackRegion3D::Shape, and the two lookups index their tables unchecked, so a caller must first
// drop the -1 that the counting functions give for an unknown node count.
struct ElemClasses {
    KTools::ECTetrahedral4 tet4;
    KTools::ECPyramid5 pyr5;
    KTools::ECWedge6 wed6;
    KTools::ECBrick8 brk8;
    KTools::ECTetrahedral10 tet10;
    KTools::ECPyramid13 pyr13;
    KTools::ECWedge15 wed15;
    KTools::ECBrick20 brk20;

    /// Shape by corner count (4, 5, 6, 8), -1 for any other.
    static int ShapeOfCorners(int n) { return n == 4 ? 0 : n == 5 ? 1 : n == 6 ? 2 : n == 8 ? 3 : -1; }
    /// Shape by quadratic node count (10, 13, 15, 20), -1 for any other.
    static int ShapeOfNodes(int n) { return n == 10 ? 0 : n == 13 ? 1 : n == 15 ? 2 : n == 20 ? 3 : -1; }
    // The reference points into this object and is good only as long as it lives. The table's
    // order must match the shape numbers.
    const KTools::ElemClass& Linear(int shape) const
    {
        const KTools::ElemClass* t[4] = {&tet4, &pyr5, &wed6, &brk8};
        return *t[shape];
    }
    const KTools::ElemClass& Quadratic(int shape) const
    {
        const KTools::ElemClass* t[4] = {&tet10, &pyr13, &wed15, &brk20};
        return *t[shape];
    }
};

// A position in a node list; negative counts from the end.
int At(int position, int count) { return position < 0 ? position + count : position; }

// A node without an entry reads as having no flags.
int FlagsOf(const KTools::Dict<int, int>& flags, int node)
{
    const int* f = flags.Lookup(node);
    return f == nullptr ? 0 : *f;
}

// Membership is what counts; the stored 0 has no meaning.
void AddToSet(KTools::Dict<int, int>& set, int id) { set.Insert(id, 0); }

// The test for a negative node matters because a node with a single twin holds -1 as its second,
// which an unset node id would otherwise match.
bool IsTwinOf(const KTools::UPair<int>* twins, int node)
{
    return twins != nullptr && node >= 0 && (twins->first == node || twins->second == node);
}

}  // namespace

// The steps build on each other: the flags of step 1 sort the faces in step 2, whose upper faces
// drive the twins and the pairing, and mid-side nodes are made in steps 2, 4 and 5 before the last
// placement. Meant for one run per output mesh, since step 5 lengthens the front lines in place.
void CrackRegion3D::CompleteElements()
{
    const ElemClasses classes;
    KTools::Dict<int, int> upperFaces, lowerFaces;
    KTools::Dict<int, KTools::List<int>> upperCorners, lowerCorners;

    // 1. Side-line flags.
    for (const KTools::List<int>& line : output.sideLines) {
        if (isCrack != 0) {
            if (line.Count() == 0) continue;
            // Looks for the first node of the line that already has bit 4 together with a side
            // bit, 128 or 256. Its side becomes the upper one for the whole line.
            int polarityNode = -1;
            for (const int n : line) {
                const int f = FlagsOf(output.nodeFlags, n);
                if ((f & 4) != 0 && (f & (128 | 256)) != 0) {
                    polarityNode = n;
                    break;
                }
            }
            if (polarityNode < 0) {
                // With no such node the line's last node decides: side 128 becomes the upper one
                // if that node has bit 128, the lower one if not.
                polarityNode = line[line.Count() - 1];
                if (!output.nodeFlags.Contains(polarityNode)) continue;  // no polarity to go by
            }
            // If the deciding node has 4 and 256 but not 128, h is false: nodes with 256 get 4
            // (upper) and nodes with 128 get 8 (lower). A node with both side bits gets both.
            const bool h = (FlagsOf(output.nodeFlags, polarityNode) & 128) != 0;
            for (const int n : line) {
                int* f = output.nodeFlags.Lookup(n);
                if (f == nullptr) continue;
                const int bits = *f;
                if ((bits & 128) != 0) *f |= h ? 4 : 8;
                if ((bits & 256) != 0) *f |= h ? 8 : 4;
            }
        } else {
            for (const int n : line) {
                // For a notch there are no two sides to tell apart; the nodes are just marked with
                // 32, and an entry is made where none exists.
                if (int* f = output.nodeFlags.Lookup(n)) *f |= 32;
                else output.nodeFlags.Insert(n, 32);
            }
        }
    }

    // 2. Element node lists and face sorting.
    for (auto it = output.elems.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        const OutputElem& e = it.Value();
        const int shape = ElemClasses::ShapeOfCorners(e.cornerCount);
        if (shape < 0) continue;
        const KTools::ElemClass& quad = classes.Quadratic(shape);
        const KTools::ElemClass& lin = classes.Linear(shape);
        const int count = quad.NumNodes();
        KTools::List<int> list;
        // The corners keep their places at the head of the list and the rest is filled with -1, so
        // a brick starts with 8 ids and 12 open places that the edge loop then fills.
        for (int i = 0; i < e.cornerCount; ++i) list.Append(e.corners[i]);
        while (list.Count() < count) list.Append(-1);
        // An edge gives the positions of its two ends and of its mid-side node. Asking the shared
        // edge map is what makes neighbouring elements get the same mid-side node. An edge
        // collapsed to one node uses that node again instead of making a new one.
        for (int k = 0; k < quad.NumEdges(); ++k) {
            const int* edge = quad.EdgeNodes(k);
            const int a = list[At(edge[0], count)], b = list[At(edge[1], count)];
            list[At(edge[2], count)] = a == b ? a : midNodes.FindOrCreate(a, b);
        }
        elemNodeLists.Insert(id, ElemNodeList{list, e.region});  // copied: the list is read below

        int cornerFlags[8] = {};
        bool anyFlags = false;
        for (int i = 0; i < e.cornerCount; ++i) {
            const int* f = output.nodeFlags.Lookup(e.corners[i]);
            if (f == nullptr) continue;
            anyFlags = true;
            cornerFlags[i] = *f;
            // A node with bit 16 counts for both crack faces, so it does not stop a face from
            // being sorted by its other corners. Corners flagged 4, 4 and 16 become 4, 4 and 28,
            // whose common bit is 4: an upper face.
            if ((*f & 16) != 0) cornerFlags[i] |= 4 | 8;
        }
        if (!anyFlags) continue;
        for (int face = 0; face < lin.NumFaces(); ++face) {
            const int* corners = lin.FaceCorners(face);
            const int nc = lin.NumFaceCorners(face);
            // Starts with all bits set and keeps those common to every corner, so one corner
            // without flags is enough to leave the face out of the sets.
            int bits = ~0;
            for (int c = 0; c < nc; ++c) bits &= cornerFlags[At(corners[c], e.cornerCount)];
            // Step 4 takes the key apart again with key / 10 and key % 10, which works because an
            // element has at most six faces.
            const int key = id * 10 + face;
            KTools::List<int> faceCorners;
            for (int c = 0; c < nc; ++c) faceCorners.Append(e.corners[At(corners[c], e.cornerCount)]);
            const int* faceNodes = quad.FaceNodes(face);
            const int nn = quad.NumFaceNodes(face);
            // Takes the face's nodes from the quadratic class, so mid-side nodes enter the sets
            // with the corners. faceCorners holds corners alone, for the pairing in step 6.
            auto addFaceNodes = [&](KTools::Dict<int, int>& set) {
                for (int n = 0; n < nn; ++n) AddToSet(set, list[At(faceNodes[n], count)]);
            };
            const bool upper = (bits & 4) != 0, lower = (bits & 8) != 0;
            // Corners that all count for both sides do not tell which side the face is on, so it
            // is sorted into no set.
            if (upper && lower) continue;
            if (upper) {
                AddToSet(upperFaces, key);
                upperCorners.Insert(key, faceCorners);
                addFaceNodes(output.upperFaceNodes);
            } else if (lower) {
                AddToSet(lowerFaces, key);
                lowerCorners.Insert(key, faceCorners);
                addFaceNodes(output.lowerFaceNodes);
            }
            if ((bits & 32) != 0) {
                AddToSet(notchFaces, key);
                upperCorners.Insert(key, faceCorners);
                addFaceNodes(notchFaceNodes);
            }
        }
    }

    // 3. Mid-side node positions.
    KTools::Dict<int, KTools::UPair<int>> unplaced;
    PlaceMidNodes(unplaced);

    // 4. Twins of mid-side nodes.
    if (!symmetric) {
        for (auto it = upperFaces.Begin(); it.Valid(); it.Next()) {
            const int key = it.Key();
            const ElemNodeList* el = elemNodeLists.Lookup(key / 10);
            if (el == nullptr) continue;
            const int shape = ElemClasses::ShapeOfNodes(el->nodes.Count());
            if (shape < 0) continue;
            const KTools::ElemClass& quad = classes.Quadratic(shape);
            const int face = key % 10;
            const int* faceNodes = quad.FaceNodes(face);
            const int nc = quad.NumFaceCorners(face);
            // Walks the edges round the face, which relies on the first nc positions of its node
            // list being the corners in order. The edge's mid-side node can get a twin only if
            // both end nodes have one.
            for (int c = 0; c < nc; ++c) {
                const int a = el->nodes[At(faceNodes[c], el->nodes.Count())];
                const int b = el->nodes[At(faceNodes[(c + 1) % nc], el->nodes.Count())];
                const KTools::UPair<int>* ta = output.twins.Lookup(a);
                const KTools::UPair<int>* tb = output.twins.Lookup(b);
                if (ta == nullptr || tb == nullptr) continue;
                // Copied, because the inserts below change the table that the pointers look into.
                const KTools::UPair<int> twinA = *ta, twinB = *tb;
                const int m = a == b ? a : midNodes.FindOrCreate(a, b);
                // The plain case, one twin at each end. If 5 has twin 105 and 6 has twin 106, the
                // mid-side nodes of 5-6 and 105-106 become each other's twins; the second is made
                // if it does not exist yet.
                if (twinA.second == -1 && twinB.second == -1) {
                    const int mt = twinA.first == twinB.first ? twinA.first : midNodes.FindOrCreate(twinA.first, twinB.first);
                    output.twins.Insert(m, KTools::UPair<int>{mt, -1});
                    output.twins.Insert(mt, KTools::UPair<int>{m, -1});
                    continue;
                }
                int found[2] = {-1, -1};
                int nFound = 0;
                // At least one end has two twins here, so it is open which twins are joined by an
                // edge. With twins 105 and 205 at one end and only 106 at the other, 105-106 and
                // 205-106 are tried; pairs with a -1 yield nothing. Existing mid-side nodes are
                // looked up rather than made, and the search stops at two.
                const int pairs[4][2] = {{twinA.first, twinB.first},
                                         {twinA.first, twinB.second},
                                         {twinA.second, twinB.first},
                                         {twinA.second, twinB.second}};
                for (const auto& p : pairs) {
                    if (nFound == 2) break;
                    const int t = p[0] == p[1] ? p[0] : midNodes.GetMidNode(p[0], p[1]);
                    if (t >= 0) found[nFound++] = t;
                }
                // Three nodes at one place: each is given the other two as twins.
                if (nFound == 2) {
                    output.twins.Insert(m, KTools::UPair<int>{found[0], found[1]});
                    output.twins.Insert(found[0], KTools::UPair<int>{m, found[1]});
                    output.twins.Insert(found[1], KTools::UPair<int>{m, found[0]});
                } else if (nFound == 1) {
                    output.twins.Insert(m, KTools::UPair<int>{found[0], -1});
                    output.twins.Insert(found[0], KTools::UPair<int>{m, -1});
                }
            }
        }
    }

    // 5. Front node lines with their mid-side nodes.
    for (KTools::List<int>& line : output.frontLines) {
        if (line.Count() == 0) continue;
        KTools::List<int> full;
        // Puts the mid-side node between each two neighbours: 1, 2, 3 becomes 1, m12, 2, m23, 3.
        for (int i = 0; i + 1 < line.Count(); ++i) {
            const int a = line[i], b = line[i + 1];
            full.Append(a);
            full.Append(a == b ? a : midNodes.FindOrCreate(a, b));
        }
        // A closed line repeats its first node at the end, and the repeat is dropped: 1, 2, 3, 1
        // becomes 1, m12, 2, m23, 3, m31. The count test saves a line of one node, whose first and
        // last are the same.
        if (line.Count() == 1 || line[line.Count() - 1] != line[0]) full.Append(line[line.Count() - 1]);
        line = full;
    }
    // Steps 4 and 5 may have made mid-side nodes of their own; they need positions as well.
    PlaceMidNodes(unplaced);
    // A node of the output without a position would reach the deck as a node without
    // coordinates; mid-side nodes of edges the remeshing removed are not used and stay unplaced.
    auto checkPlaced = [&](int n) {
        if (const KTools::UPair<int>* ends = unplaced.Lookup(n)) throw MidNodePositionError(n, ends->first, ends->second);
    };
    if (unplaced.Count() > 0) {
        // Only nodes that an element list or a front line really uses are checked. This runs
        // before step 8, so the template's elements are included even when they are dropped later.
        for (auto it = elemNodeLists.Begin(); it.Valid(); it.Next())
            for (const int n : it.Value().nodes) checkPlaced(n);
        for (const KTools::List<int>& line : output.frontLines)
            for (const int n : line) checkPlaced(n);
    }

    // 6. Crack-face pairing.
    KTools::Dict<int, KTools::List<int>> lowerFacesOfNode;
    // Indexes the lower faces by corner, so that the pairing tries just the faces at a twin node
    // instead of the whole lower side.
    for (auto it = lowerCorners.Begin(); it.Valid(); it.Next())
        for (const int n : it.Value()) {
            if (KTools::List<int>* l = lowerFacesOfNode.Lookup(n)) l->Append(it.Key());
            else {
                KTools::List<int> l1;
                l1.Append(it.Key());
                lowerFacesOfNode.Insert(n, l1);
            }
        }
    for (auto it = upperFaces.Begin(); it.Valid(); it.Next()) {
        const int key = it.Key();
        // A symmetric model has no lower face to pair with, which the -1 records.
        if (symmetric) {
            crackFacePairs.Insert(key, -1);
            continue;
        }
        // Each upper face was entered together with its corners in step 2, so the lookup finds
        // them. A face with an untwinned corner among its first three stays unpaired.
        const KTools::List<int>& c = *upperCorners.Lookup(key);
        if (c.Count() < 3) continue;
        const KTools::UPair<int>* t0 = output.twins.Lookup(c[0]);
        const KTools::UPair<int>* t1 = output.twins.Lookup(c[1]);
        const KTools::UPair<int>* t2 = output.twins.Lookup(c[2]);
        if (t0 == nullptr || t1 == nullptr || t2 == nullptr) continue;
        bool paired = false;
        for (const int m : {t2->first, t2->second}) {
            if (m == -1) continue;
            const KTools::List<int>* faces = lowerFacesOfNode.Lookup(m);
            if (faces == nullptr) continue;
            const int limit = paired ? std::min(1, faces->Count()) : faces->Count();
            for (int i = 0; i < limit; ++i) {
                const KTools::List<int>& l = *lowerCorners.Lookup((*faces)[i]);
                const int len = l.Count();
                bool match = false;
                // The lower face is wound the other way, so its corners are compared in reverse,
                // from any starting corner. Upper 1, 2, 3 with twins 11, 12, 13 matches lower 12,
                // 11, 13: starting at 13, the next is 12, the twin of 2, then 11, the twin of 1.
                // Three corners decide, for quadrilaterals too.
                for (int k = 0; k < len && !match; ++k)
                    match = l[k] == m && IsTwinOf(t1, l[(k + 1) % len]) && IsTwinOf(t0, l[(k + 2) % len]);
                if (match) {
                    crackFacePairs.Insert(key, (*faces)[i]);
                    paired = true;
                    break;
                }
            }
        }
    }

    // 7. Front nodes belong to neither crack face.
    for (const KTools::List<int>& line : output.frontLines)
        for (const int n : line) {
            // The lines already hold their mid-side nodes from step 5, so those leave the sets
            // together with the front's corner nodes.
            output.upperFaceNodes.Remove(n);
            output.lowerFaceNodes.Remove(n);
        }

    // 8. A model without the template drops the template's elements.
    if (templateParams.model_output_type == TemplateParams::WITHOUT_TEMPLATE)
        for (int id = output.templateElemFirst; id >= 0 && id < output.templateElemEnd; ++id) {
            // The range is half open: first 100 and end 103 removes 100, 101 and 102. A negative
            // first id means there is nothing to remove. Only the elements and their node lists
            // go.
            output.elems.Remove(id);
            elemNodeLists.Remove(id);
        }
}

// Called twice by CompleteElements. Each call starts `unplaced` afresh and goes over the whole
// edge map, so what counts after the second call is what still has no position then.
void CrackRegion3D::PlaceMidNodes(KTools::Dict<int, KTools::UPair<int>>& unplaced)
{
    unplaced.Clear();
    const bool quarter = templateParams.use_templates && templateParams.use_qrtr_points;
    // New positions are gathered here and entered after the loop, so output.nodes does not change
    // while pointers into it are in use.
    KTools::List<KTools::Pair<int, Vec3D>> placed;
    for (auto it = midNodes.Entries().Begin(); it.Valid(); it.Next()) {
        const int m = it.Value();
        const int a = it.Key().first, b = it.Key().second;
        // Already placed, by an earlier call or with the mesh itself; its position is left alone.
        if (output.nodes.Contains(m)) continue;
        // A mid-side node the input has between two retained corners stays where the input has
        // it: on the cut surface of a crop it is a node of the elements outside as well, whose
        // edge there may be curved, and the merge must give them back unchanged.
        const bool keptEdge = (FlagsOf(nodeFlags, a) & 1) != 0 && (FlagsOf(nodeFlags, b) & 1) != 0;
        if (nodeFlags.Contains(m) || (keptEdge && nodes.Contains(m))) {
            if (const Vec3D* p = nodes.Lookup(m)) placed.Append(KTools::Pair<int, Vec3D>{m, *p});
            continue;
        }
        const Vec3D* pa = output.nodes.Lookup(a);
        const Vec3D* pb = output.nodes.Lookup(b);
        if (pa == nullptr || pb == nullptr) {
            // Not an error yet, since the edge may belong to elements that the remeshing removed.
            // The caller decides whether the node is used.
            unplaced.Insert(m, KTools::UPair<int>{a, b});
            continue;
        }
        // Tells which end of the edge lies on the front, so that the node can be drawn towards it.
        // Without templates or without quarter points both requests are false.
        const bool fa = output.frontNodes.Contains(a), fb = output.frontNodes.Contains(b);
        const Vec3D p = KTools::FemModel::MidsidePosition(*pa, *pb, quarter && fa, quarter && fb);
        placed.Append(KTools::Pair<int, Vec3D>{m, p});
    }
    for (const auto& entry : placed) output.nodes.Insert(entry.first, entry.second);
}

}  // namespace Msh3D
