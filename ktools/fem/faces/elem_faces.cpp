#include "ktools/fem/faces/elem_faces.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

// Kinds answered by the model's element-class lookup.
constexpr int kSolidKind = 1;
constexpr int kSurfaceKind = 2;
constexpr int kPlanarKind = 3;

// The element's node id at a local index of a class table; a negative index counts from the
// end of the node list.
int ElemNodeId(const FemModel::Elem& elem, int localIndex)
{
    const int count = elem.nodes.Count();
    const int index = localIndex < 0 ? localIndex + count : localIndex;
    KEL_ASSERT(index >= 0 && index < count);
    return elem.nodes[index];
}

const Vec3D& NodePosition(const FemModel& model, int nodeId)
{
    const FemModel::Node* node = model.FindNode(nodeId);
    KEL_ASSERT(node != nullptr);
    return node->position;
}

// (p1 - p0) x (p2 - p0) made a unit vector; zero when the product is exactly zero.
Vec3D UnitNormal(const Vec3D& p0, const Vec3D& p1, const Vec3D& p2)
{
    return (p1 - p0).Cross(p2 - p0).Normalized();
}

// Of a face's count ids all up to four are corners, of more the first half.
// A face's key as FemModel::Face holds it: its corners ascending, the unused slots kNoCorner.
// Answers the corner count.
int CornerCount(int count) { return count > FemModel::Face::kMaxCorners ? count / 2 : count; }

int CornersOf(int count, const int* ids, int* corners)
{
    const int cornerCount = CornerCount(count);
    for (int i = 0; i < FemModel::Face::kMaxCorners; ++i)
        corners[i] = i < cornerCount ? ids[i] : FemModel::Face::kNoCorner;
    std::sort(corners, corners + cornerCount);
    return cornerCount;
}

// One face met in the walk: its key (corner count, corners, section) and the index of the
// toggle it makes in element and face order.
struct Meeting {
    int corners[FemModel::Face::kMaxCorners];
    int section;
    int op;
    signed char cornerCount;
    signed char faceIndex;
};

bool SameCorners(const Meeting& a, const Meeting& b)
{
    if (a.cornerCount != b.cornerCount) return false;
    for (int i = 0; i < FemModel::Face::kMaxCorners; ++i)
        if (a.corners[i] != b.corners[i]) return false;
    return true;
}

// Face::operator== on two meetings of the same corners: section 0 matches any section.
bool SectionsMatch(int a, int b) { return a == 0 || b == 0 || a == b; }

}  // namespace

// ----- Face -----

FemModel::Face::Face(int count, const int* ids, int sectionIdValue)
    : sectionId(sectionIdValue)
{
    KEL_ASSERT(count >= 0 && count <= kMaxNodes);
    for (int i = 0; i < count; ++i) nodes.Append(ids[i]);
    SetCorners(count, ids);
}

FemModel::Face::Face(int count, const int* ids, int sectionIdValue, bool lineValue)
    : Face(count, ids, sectionIdValue)
{
    line = lineValue;
}

FemModel::Face::Face(const List<int>& ids)
    : nodes(ids), sectionId(1)
{
    KEL_ASSERT(ids.Count() <= kMaxNodes);
    SetCorners(ids.Count(), ids.begin());
}

FemModel::Face::Face(int count, const List<int>& ids, int sectionIdValue)
    : nodes(ids), sectionId(sectionIdValue)
{
    KEL_ASSERT(count >= 0 && count <= kMaxNodes && count <= ids.Count());
    SetCorners(count, ids.begin());
}

void FemModel::Face::SetCorners(int count, const int* ids)
{
    cornerCount = CornersOf(count, ids, corners);
}

std::int32_t FemModel::Face::HashCode() const noexcept
{
    const auto code = 10000u * static_cast<std::uint32_t>(corners[0]) +
                      100u * static_cast<std::uint32_t>(corners[1]) + static_cast<std::uint32_t>(corners[2]);
    return static_cast<std::int32_t>(code);
}

bool FemModel::Face::operator==(const Face& other) const noexcept
{
    if (cornerCount != other.cornerCount) return false;
    for (int i = 0; i < kMaxCorners; ++i)
        if (corners[i] != other.corners[i]) return false;
    return sectionId == 0 || other.sectionId == 0 || sectionId == other.sectionId;
}

// ----- Exterior faces -----

void FemModel::CollectElemFaces(Dict<Face, Face>& faces, const Set<int>* among) const
{
    // With `among`: the faces listing one of its nodes, as corner sets (section 0 matches any
    // section), and their corners, which every face of those corners has.
    Dict<Face, int> wanted;
    Set<int> wantedCorners;
    const auto walkFaces = [this](const auto& visit) {
        for (auto it = elems.Begin(); it.Valid(); it.Next()) {
            const Elem& elem = it.Value();
            const ElemClass* elemClass = nullptr;
            const SurfElemClass* surfClass = nullptr;
            if (GetElemClass(elem.type, elemClass, surfClass) != kSolidKind) continue;
            for (int j = 0; j < elemClass->NumFaces(); ++j) {
                const int count = elemClass->NumFaceNodes(j);
                const int* row = elemClass->FaceNodes(j);
                KEL_ASSERT(count <= Face::kMaxNodes);
                int ids[Face::kMaxNodes];
                for (int i = 0; i < count; ++i) ids[i] = ElemNodeId(elem, row[i]);
                visit(elem, j, count, ids);
            }
        }
    };
    if (among != nullptr) {
        walkFaces([&](const Elem&, int, int count, const int* ids) {
            bool listed = false;
            for (int i = 0; i < count && !listed; ++i) listed = among->Contains(ids[i]);
            if (!listed) return;
            const Face face(count, ids, 0);
            if (wanted.Contains(face)) return;
            wanted.Insert(face, 0);
            for (int i = 0; i < face.cornerCount; ++i) wantedCorners.Insert(face.corners[i]);
        });
    }
    const auto toggled = [&](int count, const int* ids) {
        if (among == nullptr) return true;
        for (int i = 0; i < CornerCount(count); ++i)
            if (!wantedCorners.Contains(ids[i])) return false;
        return wanted.Contains(Face(count, ids, 0));
    };
    if (faces.Count() > 0 || faces.BucketCount() != Dict<Face, Face>::kInlineBuckets) {
        // Faces already there, or a table grown before: each face met is toggled against them
        // in turn.
        walkFaces([&](const Elem& elem, int j, int count, const int* ids) {
            if (!toggled(count, ids)) return;
            Face face(count, ids, elem.section);
            face.elemId = elem.id;
            face.faceIndex = j;
            // A face met a second time is shared by two elements: it leaves the collection.
            if (!faces.Remove(face)) faces.Insert(face, face);
        });
        return;
    }

    // Into an empty table as new the toggles are settled by sorting the faces met by their corners,
    // and only the faces left enter it (Dict::InsertLeftAfter), in the very buckets and chains
    // the toggles would leave: a table entry per face met is the dear part of a big model's
    // walk. The elements of the walk in order, and the first toggle of each.
    std::vector<Meeting> meetings;
    std::vector<const Elem*> walked;
    std::vector<int> firstOp;
    walkFaces([&](const Elem& elem, int j, int count, const int* ids) {
        if (!toggled(count, ids)) return;
        if (meetings.capacity() == 0 && among == nullptr) {
            // As many as the first element's faces for every element: one block, not a run of
            // copies as the list grows.
            const ElemClass* elemClass = nullptr;
            const SurfElemClass* surfClass = nullptr;
            GetElemClass(elem.type, elemClass, surfClass);
            const std::size_t elemCount = static_cast<std::size_t>(elems.Count());
            meetings.reserve(elemCount * static_cast<std::size_t>(elemClass->NumFaces()));
            walked.reserve(elemCount);
            firstOp.reserve(elemCount);
        }
        if (walked.empty() || walked.back() != &elem) {
            walked.push_back(&elem);
            firstOp.push_back(static_cast<int>(meetings.size()));
        }
        KEL_ASSERT(meetings.size() < static_cast<std::size_t>(INT32_MAX));
        Meeting m;
        m.cornerCount = static_cast<signed char>(CornersOf(count, ids, m.corners));
        m.section = elem.section;
        m.op = static_cast<int>(meetings.size());
        m.faceIndex = static_cast<signed char>(j);
        meetings.push_back(m);
    });
    const std::size_t opCount = meetings.size();
    std::sort(meetings.begin(), meetings.end(), [](const Meeting& a, const Meeting& b) {
        if (a.cornerCount != b.cornerCount) return a.cornerCount < b.cornerCount;
        for (int i = 0; i < Face::kMaxCorners; ++i)
            if (a.corners[i] != b.corners[i]) return a.corners[i] < b.corners[i];
        return a.op < b.op;
    });
    // Each run of one corner set in toggle order: a face met removes the one there that matches
    // it, else it enters. Where two there match it (sections 1 and 2 there, 0 met), the one
    // removed is the one nearer its chain's head: such a corner set is played again below, in
    // the order of all toggles, where the table's growths are known.
    std::vector<char> removes(opCount, 0);
    std::vector<Meeting> left, present;
    std::vector<std::pair<std::size_t, std::size_t>> tangled;   // [first, end) of such corner sets
    for (std::size_t k = 0; k < meetings.size();) {
        std::size_t end = k + 1;
        while (end < meetings.size() && SameCorners(meetings[end], meetings[k])) ++end;
        present.clear();
        bool tangle = false;
        for (std::size_t r = k; r < end && !tangle; ++r) {
            int matches = 0;
            std::size_t match = 0;
            for (std::size_t p = 0; p < present.size(); ++p)
                if (SectionsMatch(present[p].section, meetings[r].section)) {
                    ++matches;
                    match = p;
                }
            if (matches == 0) {
                present.push_back(meetings[r]);
            } else if (matches == 1) {
                present.erase(present.begin() + static_cast<std::ptrdiff_t>(match));
                removes[static_cast<std::size_t>(meetings[r].op)] = 1;
            } else {
                tangle = true;
            }
        }
        if (tangle) tangled.emplace_back(k, end);
        else left.insert(left.end(), present.begin(), present.end());
        k = end;
    }
    // The toggles in order, for the growths. A tangled corner set's faces there lie on one chain
    // from its head (the newest first); a growth relinks a chain from its head onto the heads of
    // the new buckets, which turns the set's faces round.
    Dict<Face, Face>::GrowthReplay run;
    std::vector<int> tangleOf;
    struct Chain {
        std::vector<Meeting> fromHead;
        int growthsSeen = 0;
    };
    std::vector<Chain> chains(tangled.size());
    std::vector<const Meeting*> byOp;
    if (!tangled.empty()) {
        tangleOf.assign(opCount, -1);
        byOp.assign(opCount, nullptr);
        for (std::size_t t = 0; t < tangled.size(); ++t)
            for (std::size_t r = tangled[t].first; r < tangled[t].second; ++r) {
                tangleOf[static_cast<std::size_t>(meetings[r].op)] = static_cast<int>(t);
                byOp[static_cast<std::size_t>(meetings[r].op)] = &meetings[r];
            }
    }
    for (std::size_t op = 0; op < opCount; ++op) {
        if (tangleOf.empty() || tangleOf[op] < 0) {
            if (removes[op] != 0) run.Remove();
            else run.Insert();
            continue;
        }
        Chain& chain = chains[static_cast<std::size_t>(tangleOf[op])];
        if ((run.Growths() - chain.growthsSeen) % 2 != 0)
            std::reverse(chain.fromHead.begin(), chain.fromHead.end());
        chain.growthsSeen = run.Growths();
        const Meeting& m = *byOp[op];
        const auto there = std::find_if(chain.fromHead.begin(), chain.fromHead.end(),
                                        [&](const Meeting& p) { return SectionsMatch(p.section, m.section); });
        if (there != chain.fromHead.end()) {
            chain.fromHead.erase(there);
            run.Remove();
        } else {
            chain.fromHead.insert(chain.fromHead.begin(), m);
            run.Insert();
        }
    }
    for (const Chain& chain : chains) left.insert(left.end(), chain.fromHead.begin(), chain.fromHead.end());
    std::vector<Meeting>().swap(meetings);
    std::vector<char>().swap(removes);
    std::sort(left.begin(), left.end(), [](const Meeting& a, const Meeting& b) { return a.op < b.op; });
    std::vector<std::int64_t> ops(left.size());
    std::vector<Face> keys(left.size()), kept(left.size());
    for (std::size_t k = 0; k < left.size(); ++k) {
        const Meeting& m = left[k];
        ops[k] = m.op;
        const auto at = std::upper_bound(firstOp.begin(), firstOp.end(), m.op) - firstOp.begin() - 1;
        const Elem& elem = *walked[static_cast<std::size_t>(at)];
        const ElemClass* elemClass = nullptr;
        const SurfElemClass* surfClass = nullptr;
        GetElemClass(elem.type, elemClass, surfClass);
        const int count = elemClass->NumFaceNodes(m.faceIndex);
        const int* row = elemClass->FaceNodes(m.faceIndex);
        int ids[Face::kMaxNodes];
        for (int i = 0; i < count; ++i) ids[i] = ElemNodeId(elem, row[i]);
        Face face(count, ids, elem.section);
        face.elemId = elem.id;
        face.faceIndex = m.faceIndex;
        keys[k] = face;
        kept[k] = std::move(face);
    }
    faces.MoveLeftAfter(run, ops.data(), keys.data(), kept.data(), static_cast<int>(kept.size()));
}

void FemModel::MapNodesToExteriorFaces(Dict<int, List<Face>>& nodeFaces, const Set<int>* among) const
{
    nodeFaces.Clear();
    Dict<Face, Face> exterior;
    CollectElemFaces(exterior, among);
    for (auto it = exterior.Begin(); it.Valid(); it.Next()) {
        const Face& face = it.Value();
        for (const int nodeId : face.nodes) {
            if (among != nullptr && !among->Contains(nodeId)) continue;
            List<Face>* faces = nodeFaces.Lookup(nodeId);
            if (faces == nullptr) {
                nodeFaces.Insert(nodeId, List<Face>());
                faces = nodeFaces.Lookup(nodeId);
            }
            faces->Append(face);
        }
    }
}

// ----- Face nodes into an id set -----

void FemModel::AddElemFaceNodes(const Elem& elem, int face, Dict<int, int>& ids)
{
    const ElemClass* elemClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    const int kind = GetElemClass(elem.type, elemClass, surfClass);
    if (kind == kSolidKind || kind == kPlanarKind) {
        const int* row = kind == kSolidKind ? elemClass->FaceNodes(face) : elemClass->EdgeNodes(face);
        const int count = elemClass->NumFaceNodes(face);
        for (int i = 0; i < count; ++i) ids.Insert(ElemNodeId(elem, row[i]), 0);
    } else if (kind == kSurfaceKind) {
        // A surface element's "faces" are its edges: both corners, and the midside node when
        // the row has one (-1 marks none here, it is not an index from the end). A line has
        // no edges and adds nothing.
        if (face < 0 || face >= surfClass->NumEdges()) return;
        const int* row = surfClass->EdgeNodes(face);
        for (int i = 0; i < 3; ++i)
            if (row[i] >= 0) ids.Insert(ElemNodeId(elem, row[i]), 0);
    }
}

// ----- Normals -----

Vec3D FemModel::PlaneNormalOfNodes(const Elem& /*elem*/, const List<int>& nodeIds) const
{
    KEL_ASSERT(nodeIds.Count() >= 3);
    return UnitNormal(NodePosition(*this, nodeIds[0]), NodePosition(*this, nodeIds[1]),
                      NodePosition(*this, nodeIds[2]));
}

Vec3D FemModel::ElemNodesNormal(const Elem& elem, int node0, int node1, int node2) const
{
    return UnitNormal(NodePosition(*this, ElemNodeId(elem, node0)), NodePosition(*this, ElemNodeId(elem, node1)),
                      NodePosition(*this, ElemNodeId(elem, node2)));
}

Vec3D FemModel::ElemFaceNormal(const Elem& elem, int face) const
{
    const ElemClass* elemClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    if (GetElemClass(elem.type, elemClass, surfClass) != kSolidKind) return Vec3D();
    const int* corners = elemClass->FaceCorners(face);
    return ElemNodesNormal(elem, corners[0], corners[1], corners[2]);
}

List<Vec3D> FemModel::FaceNormal(const Elem& elem, int face) const
{
    const ElemClass* elemClass = nullptr;
    GetSolidElemClass(elem.type, elemClass);
    KEL_ASSERT(elemClass != nullptr);
    const int n = elemClass->NumFaceNodes(face);
    const int* row = elemClass->FaceNodes(face);

    // The face's own surface class, by its node count; three nodes are a flat triangle.
    ElemType surfType = kSurfQuad4;
    switch (n) {
    case 3: break;
    case 4: surfType = kSurfQuad4; break;
    case 6: surfType = kSurfTriangle6; break;
    case 8: surfType = kSurfQuad8; break;
    default:
        Logger::Instance().Warning("%s", Translate("FemModel::FaceNormal face type error"));
        return List<Vec3D>();
    }

    List<Vec3D> normals;
    if (n != 3) {
        Vec3D X[Face::kMaxNodes];
        for (int i = 0; i < n; ++i) X[i] = NodePosition(*this, ElemNodeId(elem, row[i]));
        const double d = (X[0] - X[1]).Length();
        // |t1 x t2| is an area: a face is degenerate at a node where it falls below the square
        // of a length far below the face's size.
        const double areaFloor = (1.0e-4 * d) * (1.0e-4 * d);

        const ElemClass* noElemClass = nullptr;
        const SurfElemClass* surfClass = nullptr;
        GetElemClass(surfType, noElemClass, surfClass);
        KEL_ASSERT(surfClass != nullptr && surfClass->NumNodes() == n);
        bool degenerate = false;
        for (int i = 0; i < n && !degenerate; ++i) {
            double dN[SurfElemClass::kMaxNodes][2];
            surfClass->ShapeDerivatives2D(surfClass->NodeNatCoords(i), dN);
            Vec3D t1;
            Vec3D t2;
            for (int k = 0; k < n; ++k) {
                t1 += dN[k][0] * X[k];
                t2 += dN[k][1] * X[k];
            }
            const Vec3D m = t1.Cross(t2);
            if (areaFloor > m.Length()) {
                degenerate = true;
            } else {
                normals.Append(m.Normalized());
            }
        }
        if (!degenerate) return normals;
        normals.Clear();
    }

    // Flat or degenerate: the corner normal at every node.
    const Vec3D flat = ElemFaceNormal(elem, face);
    for (int i = 0; i < n; ++i) normals.Append(flat);
    return normals;
}

}  // namespace KTools
