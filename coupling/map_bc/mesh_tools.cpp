/*
 * Locates points in a finite element mesh and reads field values there, and answers nearest-face
 * and nearest-node questions on the mesh's outer surface. The first query that needs them triggers
 * Build, which makes a box tree over the elements, extracts the free faces into a separate
 * boundary model and makes a second box tree over those faces. A point query takes candidates from
 * a tree, inverts the element or face mapping iteratively, and then tests or clamps the natural
 * coordinates it gets. Field queries feed that element and those coordinates into shape function
 * sums over nodal results. The box diagonals gathered while indexing serve as the length scale for
 * tolerances and search radii, and the last element hit is remembered between calls.
 */
#include "coupling/map_bc/mesh_tools.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KTools {

namespace {

// Room for the shape functions of any solid class.
constexpr int kMaxShapeNodes = 32;

// Returns the box widened on each side by a tenth of its diagonal, and hands back the diagonal
// before widening. Corners (0,0,0) and (3,4,0) give diag 5 and g 0.5, so the box runs from
// (-0.5,-0.5,-0.5) to (3.5,4.5,0.5). The margin gives a flat face some thickness, without which a
// point slightly off its plane would miss the box.
RangeSearchTree::AABB GrownBox(const Vec3D& lo, const Vec3D& hi, int id, double& diag)
{
    const double dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    diag = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double g = 0.1 * diag;
    RangeSearchTree::AABB box;
    box.minX = lo.x - g;
    box.minY = lo.y - g;
    box.minZ = lo.z - g;
    box.maxX = hi.x + g;
    box.maxY = hi.y + g;
    box.maxZ = hi.z + g;
    box.id = id;
    return box;
}

// Also used by the surface queries further down, which reopen the same unnamed namespace.
double Distance(const Vec3D& a, const Vec3D& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Expected node counts of the quadratic solids and the brick8; 0 for the other types.
int ExpectedCount(FemModel::ElemType type)
{
    switch (type) {
    case FemModel::kTet10: return 10;
    case FemModel::kPyramid13: return 13;
    case FemModel::kWedge15: return 15;
    case FemModel::kBrick8: return 8;
    case FemModel::kBrick20: return 20;
    default: return 0;
    }
}

// A model's node records by id: a flat table over the id range when the ids fill it densely
// enough (at most four slots per node), else the model's own lookup. Borrows the model.
class DenseNodeTable {
public:
    explicit DenseNodeTable(const FemModel& m) : model_(m)
    {
        if (m.nodes.Count() == 0) return;
        // The range is computed in long long because high - low + 1 can overflow an int when ids
        // lie far apart. The start value high < low marks that no key has been seen yet.
        long long low = 0, high = -1;
        for (auto it = m.nodes.Begin(); it.Valid(); it.Next()) {
            if (high < low) low = high = it.Key();
            low = std::min<long long>(low, it.Key());
            high = std::max<long long>(high, it.Key());
        }
        // The flat 1024 lets small models use the table even with gaps. With 100 nodes the limit
        // is 1424 slots: ids 1 to 1424 still get a table, while a span of 1425 leaves slots_ empty
        // and Find goes to the model.
        if (high - low + 1 > 4 * static_cast<long long>(m.nodes.Count()) + 1024) return;
        low_ = low;
        slots_.assign(static_cast<std::size_t>(high - low + 1), nullptr);
        for (auto it = m.nodes.Begin(); it.Valid(); it.Next())
            slots_[static_cast<std::size_t>(it.Key() - low)] = &it.Value();
    }

    const FemModel::Node* Find(int id) const
    {
        // Empty slots_ means either no nodes or ids too sparse, and the model's own lookup answers
        // both. With a table, an id outside the range or in a gap gives nullptr, so callers have
        // one test for an unknown node.
        if (slots_.empty()) return model_.FindNode(id);
        const long long at = id - low_;
        return at >= 0 && at < static_cast<long long>(slots_.size()) ? slots_[static_cast<std::size_t>(at)] : nullptr;
    }

private:
    const FemModel& model_;
    long long low_ = 0;
    std::vector<const FemModel::Node*> slots_;
};

}  // namespace

MeshTools::MeshTools(const FemModel& source) : MeshTools(source, nullptr) {}

// Copies the source, so later changes to the caller's model have no effect here. The reference
// model is bound to *ownedModel_, which requires ownedModel_ to be declared before model in the
// class, as members are initialised in declaration order. The results are kept as a plain pointer,
// must outlive this object and may be null.
MeshTools::MeshTools(const FemModel& source, FemResults* res)
    : ownedModel_(std::make_unique<const FemModel>(source)), model(*ownedModel_), results(res)
{
}

// Takes no copy: the source must outlive this object. The trees and the boundary model are made
// once, so edits to a borrowed model after the first query do not reach them.
MeshTools::MeshTools(Borrow, const FemModel& source, FemResults* res) : model(source), results(res) {}

MeshTools::~MeshTools() = default;

void MeshTools::EnsureBuilt() const
{
    // Every MeshTools is made non-const (the queries that remember their last hit need that), so
    // a const query may fill the cache of its own object.
    if (!built_) const_cast<MeshTools*>(this)->Build();
}

// The reference stays owned by this object. Reading the boundaryModel member without EnsureBuilt
// would dereference a null pointer before the first build.
const FemModel& MeshTools::BoundaryModel() const
{
    EnsureBuilt();
    return *boundaryModel;
}

double MeshTools::MaxBoxDiag() const
{
    EnsureBuilt();
    return maxBoxDiag;
}

double MeshTools::MinBoxDiag() const
{
    EnsureBuilt();
    return minBoxDiag;
}

// The order matters: the face map, the face tree and the mid-side set are derived from
// boundaryModel, so it has to exist first. built_ is set before the work starts, so an EnsureBuilt
// reached from inside would return instead of recursing.
void MeshTools::Build()
{
    if (built_) return;
    built_ = true;
    BuildElemIndex();
    BuildBoundaryModel();
    boundaryNodeFaces.Clear();
    MapNodesToElems(*boundaryModel, boundaryNodeFaces);
    BuildFaceIndex();
    boundaryMidsideNodes.Clear();
    boundaryModel->CollectMidsideNodes(boundaryMidsideNodes);
}

// Builds a tree with one grown box per element and, as a side effect, updates maxBoxDiag and
// minBoxDiag. A single unknown node id abandons the whole tree and returns nullptr, which the two
// callers replace with an empty tree.
std::unique_ptr<RangeSearchTree> MeshTools::BuildIndex(const FemModel& m)
{
    // The node records by id in a flat table when the ids are dense enough: every element asks
    // for each of its nodes, which by hash lookup costs a scattered chain walk per reference.
    const DenseNodeTable dense(m);
    List<RangeSearchTree::AABB> boxes;
    for (auto it = m.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        Vec3D lo, hi;
        bool first = true;
        for (int id : elem.nodes) {
            // Zero is skipped only once a node has been found; a zero in the leading position is
            // looked up like an ordinary id.
            if (!first && id == 0) continue;  // an absent mid-side node
            const FemModel::Node* node = dense.Find(id);
            if (node == nullptr) {
                Logger::Instance().Warning(Translate("Invalid node ID %d"), id);
                return nullptr;
            }
            const Vec3D& p = node->position;
            if (first) {
                lo = hi = p;
                first = false;
            } else {
                lo = Vec3D(std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z));
                hi = Vec3D(std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z));
            }
        }
        if (first) continue;  // an element without nodes has no box
        double diag = 0.0;
        boxes.Append(GrownBox(lo, hi, elem.id, diag));
        // Both the solid and the face tree come through here, so the extremes cover elements and
        // boundary faces together. The diagonals are those before growing. A small face can
        // therefore lower minBoxDiag, which tightens the limits derived from it.
        if (diag > maxBoxDiag) maxBoxDiag = diag;
        if (diag < minBoxDiag) minBoxDiag = diag;
    }
    auto tree = std::make_unique<RangeSearchTree>();
    tree->Build(boxes.Count(), boxes.begin());
    return tree;
}

// A failed build leaves an empty tree plus indexValid_ false. FindElement checks that flag and
// reports no hit rather than searching a tree that says nothing about the mesh.
void MeshTools::BuildElemIndex()
{
    elemIndex = BuildIndex(model);
    indexValid_ = elemIndex != nullptr;
    if (!indexValid_) elemIndex = std::make_unique<RangeSearchTree>();
}

// Has to run after BuildBoundaryModel. faceIndex is never left null because FindNearFaces
// dereferences it without a check.
void MeshTools::BuildFaceIndex()
{
    faceIndex = BuildIndex(*boundaryModel);
    if (faceIndex == nullptr) faceIndex = std::make_unique<RangeSearchTree>();
}

// AppendUnique matters for collapsed elements: one that repeats a node id is still listed once
// under that node.
void MeshTools::MapNodesToElems(const FemModel& m, Dict<int, List<int>>& map)
{
    for (auto it = m.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        for (int id : elem.nodes) map.FindOrInsert(id).AppendUnique(elem.id);
    }
}

// Collects the faces that belong to one element only and turns them into surface elements. Each
// face is toggled in a dictionary, so what remains after the loop is the outer skin, including the
// skin of inner cavities. Nodes are then copied for the surviving faces alone.
void MeshTools::BuildBoundaryModel()
{
    boundaryModel = std::make_unique<FemModel>();
    Dict<FemModel::Face, FemModel::Face> faces;
    // A face met the second time is interior: one walk of its chain removes it or finds it new.
    auto toggle = [&faces](FemModel::Face&& face) {
        if (!faces.Remove(face)) faces.Insert(face, std::move(face));
    };
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& elem = it.Value();
        const ElemClass* ec = nullptr;
        const SurfElemClass* sc = nullptr;
        // The returned kind decides which pointer is used: kinds 1 and 3 list their faces through
        // ec, with 3 marking them as lines, while kind 2 is a surface element that contributes
        // itself as its single face.
        const int kind = FemModel::GetElemClass(elem.type, ec, sc);
        if ((kind == 1 || kind == 3) && ec != nullptr) {
            for (int k = 0; k < ec->NumFaces(); ++k) {
                const int n = ec->NumFaceNodes(k);
                const int* pos = ec->FaceNodes(k);
                int ids[FemModel::Face::kMaxNodes] = {};
                bool ok = n <= FemModel::Face::kMaxNodes;
                for (int j = 0; ok && j < n; ++j) {
                    // A negative position counts back from the end of the element's node list: -1
                    // in a 20-node element is position 19. Positions outside the list clear ok,
                    // and the face is skipped rather than read out of bounds.
                    const int at = pos[j] >= 0 ? pos[j] : elem.nodes.Count() + pos[j];
                    ok = at >= 0 && at < elem.nodes.Count();
                    if (ok) ids[j] = elem.nodes[at];
                }
                if (!ok) continue;
                FemModel::Face face(n, ids, elem.section, kind == 3);
                face.elemId = elem.id;
                face.faceIndex = k;
                toggle(std::move(face));
            }
        } else if (kind == 2 && sc != nullptr) {
            const int n = sc->NumNodes();
            if (n > FemModel::Face::kMaxNodes || n > elem.nodes.Count()) continue;
            // A surface class without edges is a line, and that flag selects kSurfLine3 in the
            // loop below.
            FemModel::Face face(n, elem.nodes.begin(), elem.section, sc->NumEdges() == 0);
            face.elemId = elem.id;
            face.faceIndex = 0;
            toggle(std::move(face));
        }
    }
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const FemModel::Face& face = it.Value();
        FemModel::ElemType type;
        // The line flag is tested before the node count, since a line with three nodes would
        // otherwise be taken for a triangle. Any count other than 3, 4 or 6 ends up as kSurfQuad8.
        if (face.line)
            type = FemModel::kSurfLine3;
        else if (face.nodes.Count() == 3)
            type = FemModel::kSurfTriangle3;
        else if (face.nodes.Count() == 4)
            type = FemModel::kSurfQuad4;
        else if (face.nodes.Count() == 6)
            type = FemModel::kSurfTriangle6;
        else
            type = FemModel::kSurfQuad8;
        // Packs element and face into one id: face 3 of element 12 becomes 123, and dividing by 10
        // gives the element back. Ids stay distinct while faceIndex is below 10.
        const int faceId = face.faceIndex + 10 * face.elemId;
        boundaryModel->AddElem(faceId, face.sectionId, type, face.nodes);
        for (int id : face.nodes) {
            // Neighbouring faces share nodes, so a record already copied for an earlier face is
            // left as it is.
            if (boundaryModel->HasNode(id)) continue;
            const FemModel::Node* node = model.FindNode(id);
            if (node == nullptr) {
                // A face on a node the model lacks is dropped; nodes copied for it stay.
                boundaryModel->RemoveElem(faceId);
                break;
            }
            boundaryModel->AddNodeRecord(id, *node);
        }
    }
    // The records the boundary queries' users read beside the faces.
    boundaryModel->materials = model.materials;
    boundaryModel->constraints = model.constraints;
    boundaryModel->couplings = model.couplings;
    boundaryModel->rigidBodies = model.rigidBodies;
    boundaryModel->coupledNodeSets = model.coupledNodeSets;
    boundaryModel->equations = model.equations;
}

// ---------------------------------------------------------------------------------------------
// Element points and natural coordinates

bool MeshTools::ElemPositions(const FemModel::Elem& elem, const ElemClass*& elemClass, List<int>& positions) const
{
    const List<int>& ids = elem.nodes;
    const int expected = ExpectedCount(elem.type);
    bool unchanged = expected == 0 || ids.Count() == expected;
    // The indexing is valid because unchanged is still true here only when the brick has exactly 8
    // ids.
    if (unchanged && elem.type == FemModel::kBrick8) unchanged = ids[3] != ids[2] && ids[5] != ids[4];
    // One id of zero or less counts as an absent node and sends the element down the reduction
    // path.
    for (int id : ids) unchanged = unchanged && id > 0;
    positions.Clear();
    if (unchanged) {
        for (int i = 0; i < ids.Count(); ++i) positions.Append(i);
        return true;
    }
    FemModel::ElemType type = elem.type;
    int keep = ids.Count();
    auto take = [&](std::initializer_list<int> at) {
        for (int i : at) positions.Append(i);
    };
    // The amount subtracted is the number of mid-side nodes, which come after the corners. A
    // kTet10 with 10 ids, one of them 0, keeps 10 - 6 = 4 and is evaluated as kTet4.
    switch (elem.type) {
    case FemModel::kTet10: type = FemModel::kTet4; keep = ids.Count() - 6; break;
    case FemModel::kPyramid13: type = FemModel::kPyramid5; keep = ids.Count() - 8; break;
    case FemModel::kWedge15: type = FemModel::kWedge6; keep = ids.Count() - 9; break;
    case FemModel::kBrick20: type = FemModel::kBrick8; keep = ids.Count() - 12; break;
    default: break;
    }
    if (elem.type == FemModel::kBrick8 && ids.Count() >= 8) {
        // The repeated ids show the shape. Nodes 1,2,3,3,5,5,5,5 give a tetrahedron on 1,2,3,5;
        // nodes 1,2,3,3,5,6,7,7 give a wedge on 1,2,3,5,6,7; nodes 1,2,3,4,5,5,5,5 give a pyramid
        // on 1 to 5. Without this the brick mapping would have a zero determinant at the collapsed
        // corners.
        if (ids[2] == ids[3]) {
            if (ids[4] == ids[5]) {
                type = FemModel::kTet4;
                take({0, 1, 2, 4});
            } else if (ids[6] == ids[7]) {
                type = FemModel::kWedge6;
                take({0, 1, 2, 4, 5, 6});
            }
        } else if (ids[4] == ids[5]) {
            type = FemModel::kPyramid5;
            take({0, 1, 2, 3, 4});
        }
    }
    // Reached with an empty list when no collapse pattern matched; the leading keep entries are
    // then used as they stand. The guard against a negative keep covers elements with fewer ids
    // than their type calls for.
    if (positions.Count() == 0)
        for (int i = 0; i < (keep > 0 ? keep : 0); ++i) positions.Append(i);
    FemModel::GetSolidElemClass(type, elemClass);
    return elemClass != nullptr;
}

// Appends in the order given by ElemPositions, so points[i] belongs to shape function i of
// elemClass. The list is not cleared here, and a missing node returns false with the earlier
// points still in it, so callers clear it before each element.
bool MeshTools::GetElemPoints(const FemModel::Elem& elem, const ElemClass*& elemClass, List<Vec3D>& points) const
{
    List<int> positions;
    if (!ElemPositions(elem, elemClass, positions)) return false;
    for (int at : positions) {
        const FemModel::Node* node = model.FindNode(elem.nodes[at]);
        if (node == nullptr) return false;
        points.Append(node->position);
    }
    return true;
}

// Maps natural to global coordinates as the sum of N[i] * points[i]. FindElement uses it to
// measure how far a clamped position lies from the requested point.
Vec3D MeshTools::ElemPosition(const ElemClass* elemClass, const Vec3D& natural, const List<Vec3D>& points)
{
    double N[kMaxShapeNodes];
    const int n = elemClass->ShapeFunctions(natural, N);
    Vec3D x;
    for (int i = 0; i < n && i < points.Count(); ++i) {
        x.x += N[i] * points[i].x;
        x.y += N[i] * points[i].y;
        x.z += N[i] * points[i].z;
    }
    return x;
}

// Inverts the element mapping by Newton's method: starting at the element centre, it solves x(xi)
// = point using the inverse Jacobian. For a four-node tetrahedron the mapping is linear, so the
// first step lands on the answer and the second confirms it. The result may lie outside the
// element; callers test it. A degenerate mapping is reported by all three components being
// kSingular.
Vec3D MeshTools::SolidNaturalCoords(const ElemClass* elemClass, const List<Vec3D>& points, const Vec3D& point) const
{
    EnsureBuilt();
    // The determinant scales with volume, so the limit does too: a smallest diagonal of 2 gives 8
    // * 0.001 = 0.008. When no box has set minBoxDiag, the fixed tiny value takes over.
    const double threshold = minBoxDiag < 1e32 ? minBoxDiag * minBoxDiag * minBoxDiag * 0.001 : 1e-20;
    const Vec3D singular(kSingular, kSingular, kSingular);
    Vec3D xi = elemClass->CenterPoint();
    double N[kMaxShapeNodes];
    double dN[kMaxShapeNodes][3];
    for (int iter = 0; iter < 10; ++iter) {
        const int n = elemClass->ShapeFunctions(xi, N);
        elemClass->ShapeDerivatives(xi, dN);
        // Fewer points than shape functions would leave the sums incomplete, so this is reported
        // in the same way as a degenerate element.
        if (n > points.Count()) return singular;
        double x[3] = {0, 0, 0};
        double J[3][3] = {};  // J[r][c] = d x_r / d xi_c
        for (int i = 0; i < n; ++i) {
            const double p[3] = {points[i].x, points[i].y, points[i].z};
            for (int r = 0; r < 3; ++r) {
                x[r] += N[i] * p[r];
                for (int c = 0; c < 3; ++c) J[r][c] += dN[i][c] * p[r];
            }
        }
        // Cofactor inverse.
        const double c00 = J[1][1] * J[2][2] - J[1][2] * J[2][1];
        const double c01 = J[1][2] * J[2][0] - J[1][0] * J[2][2];
        const double c02 = J[1][0] * J[2][1] - J[1][1] * J[2][0];
        const double det = J[0][0] * c00 + J[0][1] * c01 + J[0][2] * c02;
        // Must come before the divisions below. Taking the absolute value lets elements with
        // reversed node order, whose determinant is negative, through.
        if (threshold > std::fabs(det)) return singular;
        const double inv[3][3] = {
            {c00 / det, (J[0][2] * J[2][1] - J[0][1] * J[2][2]) / det, (J[0][1] * J[1][2] - J[0][2] * J[1][1]) / det},
            {c01 / det, (J[0][0] * J[2][2] - J[0][2] * J[2][0]) / det, (J[0][2] * J[1][0] - J[0][0] * J[1][2]) / det},
            {c02 / det, (J[0][1] * J[2][0] - J[0][0] * J[2][1]) / det, (J[0][0] * J[1][1] - J[0][1] * J[1][0]) / det},
        };
        const double r[3] = {x[0] - point.x, x[1] - point.y, x[2] - point.z};
        const Vec3D next(xi.x - (inv[0][0] * r[0] + inv[0][1] * r[1] + inv[0][2] * r[2]),
                         xi.y - (inv[1][0] * r[0] + inv[1][1] * r[1] + inv[1][2] * r[2]),
                         xi.z - (inv[2][0] * r[0] + inv[2][1] * r[1] + inv[2][2] * r[2]));
        // Converged: the update just computed is the better iterate (Newton's error after it is
        // about the square of the step), so it is the one returned.
        if (std::fabs(next.x - xi.x) <= tolerance && std::fabs(next.y - xi.y) <= tolerance &&
            std::fabs(next.z - xi.z) <= tolerance)
            return next;
        xi = next;
    }
    // Ten steps without convergence still return the last iterate, so a result other than
    // kSingular does not prove that it maps back to the point.
    return xi;
}

// ---------------------------------------------------------------------------------------------
// Point location

bool MeshTools::FindElement(const Vec3D& point, int& elemId, const ElemClass*& elemClass, Vec3D& natural,
                            double& distance, int section, bool exhaustive, const std::function<bool(int)>& admits)
{
    EnsureBuilt();
    distance = 0.0;
    // Successive queries often fall in the same element, so the last hit is tried before the tree.
    // The tolerance is passed negated here, unlike in the candidate loop, so points near the
    // border go on to the full search.
    if (lastElemId != -1 && (!admits || admits(lastElemId))) {
        const Vec3D xi = SolidNaturalCoords(lastElemClass, lastElemPoints, point);
        if (xi.x != kSingular && lastElemClass->IsInside(xi, -tolerance)) {
            elemId = lastElemId;
            elemClass = lastElemClass;
            natural = xi;
            return true;
        }
    }
    if (!indexValid_) return false;
    List<int> candidates = elemIndex->FindContaining(point);
    // An element that holds the point has a box that holds it: while such boxes are walked, a
    // merely near candidate must not end the walk before the one holding the point is tested.
    const bool boxesHoldPoint = candidates.Count() > 0;
    if (candidates.Count() == 0) {
        // No box holds the point, so a cube around it is searched instead. With maxBoxDiag 8, h is
        // 2 and the cube has side 4; elements whose grown boxes do not touch it are not
        // considered.
        const double h = 0.25 * maxBoxDiag;
        RangeSearchTree::AABB cube;
        cube.minX = point.x - h;
        cube.minY = point.y - h;
        cube.minZ = point.z - h;
        cube.maxX = point.x + h;
        cube.maxY = point.y + h;
        cube.maxZ = point.z + h;
        candidates = elemIndex->FindOverlapping(cube);
        if (candidates.Count() == 0) return false;
    }
    bool haveBest = false;
    double best = 0.0;
    List<Vec3D> points;
    for (int id : candidates) {
        const FemModel::Elem* elem = model.FindElem(id);
        if (elem == nullptr || (section != -1 && elem->section != section) || (admits && !admits(id))) continue;
        const ElemClass* ec = nullptr;
        const SurfElemClass* sc = nullptr;
        // Only kind 1 classes have the volume mapping inverted here. The call also presets ec,
        // which GetElemPoints leaves alone for an intact element and replaces for a reduced one.
        if (FemModel::GetElemClass(elem->type, ec, sc) != 1 || ec == nullptr) continue;
        points.Clear();
        if (!GetElemPoints(*elem, ec, points)) continue;
        const Vec3D xi = SolidNaturalCoords(ec, points, point);
        if (xi.x == kSingular || xi.y == kSingular || xi.z == kSingular) continue;
        if (ec->IsInside(xi, tolerance)) {
            // Remembers the hit with its class and points, so the next call can test it without
            // looking up the element or its nodes again.
            lastElemId = id;
            lastElemClass = ec;
            lastElemPoints = points;
            elemId = id;
            elemClass = ec;
            natural = xi;
            distance = 0.0;
            return true;
        }
        // The point is outside this element: its natural coordinates are pulled back onto the
        // element and the gap is measured in global space, since natural distances cannot be
        // compared between elements.
        const Vec3D clamped = ec->ClampToElem(xi);
        const double g = Distance(ElemPosition(ec, clamped, points), point);
        if (!haveBest || g < best) {
            haveBest = true;
            best = g;
            elemId = id;
            elemClass = ec;
            natural = clamped;
            // Settles for a candidate closer than a tenth of the smallest diagonal, for instance
            // 0.2 when minBoxDiag is 2. Passing exhaustive forces the comparison through to the
            // last candidate.
            if (!exhaustive && !boxesHoldPoint && g <= minBoxDiag / 10.0) break;
        }
    }
    if (!haveBest) return false;
    distance = best;
    // A near hit does not contain the point, so it is not remembered, and the earlier hit is
    // dropped as well.
    lastElemId = -1;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Field values

int MeshTools::NodalTensors(int elemId, List<ColTensor>& values, const int step[2], bool report, int kind,
                            const char* word)
{
    values.Clear();
    const FemModel::Elem* elem = model.FindElem(elemId);
    if (elem == nullptr) {
        std::printf("Missing element: %d\n", elemId);
        return -1;
    }
    const ResultsId rs{step[0], step[1]};
    auto has = [&](int id) { return results != nullptr && results->HasResult(id, FemResults::kNodalGroup, kind, rs); };
    bool failed = false;
    for (int i = 0; i < elem->nodes.Count(); ++i) {
        const int n = elem->nodes[i];
        if (has(n)) {
            values.Append(results->GetTensor(n, FemResults::kNodalGroup, kind, rs));
            continue;
        }
        // Starting with both ends at i is deliberate: if MidsideEnds leaves them alone, the test
        // below asks for the node's own missing result again and falls through to the missing
        // branch.
        int e1 = i, e2 = i;
        elem->MidsideEnds(i, e1, e2);
        const bool inRange = e1 >= 0 && e2 >= 0 && e1 < elem->nodes.Count() && e2 < elem->nodes.Count();
        if (inRange && has(elem->nodes[e1]) && has(elem->nodes[e2])) {
            const ColTensor a = results->GetTensor(elem->nodes[e1], FemResults::kNodalGroup, kind, rs);
            const ColTensor b = results->GetTensor(elem->nodes[e2], FemResults::kNodalGroup, kind, rs);
            ColTensor m;
            // A mid-side node without its own result takes the mean of its edge ends, so 100 and
            // 140 give 120 for that component.
            for (int c = 0; c < 6; ++c) m[c] = 0.5 * (a[c] + b[c]);
            values.Append(m);
            continue;
        }
        if (report) std::printf("Missing %s data at node: %d\n", word, n);
        // The placeholder keeps the list aligned with the nodes; leaving it out would shift the
        // values that follow onto the wrong nodes.
        values.Append(ColTensor());
        failed = true;
    }
    return failed ? 0 : 1;
}

int MeshTools::GetNodalStrains(int elemId, List<ColTensor>& values, const int step[2], bool report)
{
    return NodalTensors(elemId, values, step, report, FemResults::kTotalStrain, "strain");
}

int MeshTools::GetNodalStresses(int elemId, List<ColTensor>& values, const int step[2], bool report)
{
    return NodalTensors(elemId, values, step, report, FemResults::kStress, "stress");
}

// Follows the same fallback order as NodalTensors but reports differently: true as soon as one
// node has a temperature, even if others were filled with 0.0. An unknown element gives false and
// an empty list.
bool MeshTools::GetNodalTemps(int elemId, List<double>& values, const int step[2], bool report)
{
    values.Clear();
    const FemModel::Elem* elem = model.FindElem(elemId);
    if (elem == nullptr) return false;
    const ResultsId rs{step[0], step[1]};
    auto has = [&](int id) { return results != nullptr && results->HasResult(id, FemResults::kNodalGroup, FemResults::kTemperature, rs); };
    bool any = false;
    for (int i = 0; i < elem->nodes.Count(); ++i) {
        const int n = elem->nodes[i];
        if (has(n)) {
            values.Append(results->GetScalar(n, FemResults::kNodalGroup, FemResults::kTemperature, rs));
            any = true;
            continue;
        }
        int e1 = i, e2 = i;
        elem->MidsideEnds(i, e1, e2);
        const bool inRange = e1 >= 0 && e2 >= 0 && e1 < elem->nodes.Count() && e2 < elem->nodes.Count();
        if (inRange && has(elem->nodes[e1]) && has(elem->nodes[e2])) {
            // any need not be set here, because both ends are nodes of this same element and set
            // it themselves when the loop visits them.
            values.Append(0.5 * (results->GetScalar(elem->nodes[e1], FemResults::kNodalGroup, FemResults::kTemperature, rs) +
                                 results->GetScalar(elem->nodes[e2], FemResults::kNodalGroup, FemResults::kTemperature, rs)));
            continue;
        }
        if (report) std::printf("Missing temperature data at node: %d\n", n);
        values.Append(0.0);
    }
    return any;
}

// Picks the nodal values in the order of the shape functions. For a brick collapsed to a wedge,
// positions 0,1,2,4,5,6 skip the duplicates at 3 and 7, so the fourth function gets the value at
// index 4. Positions past the end of values are dropped.
template <class V>
List<V> MeshTools::Arrange(const List<V>& values, const List<int>& positions)
{
    List<V> out;
    for (int at : positions)
        if (at < values.Count()) out.Append(values[at]);
    return out;
}

// Each of the six components is interpolated separately with the weights that also map the
// geometry, so natural and elemClass must come from the same element as values.
ColTensor MeshTools::InterpTensor(const ElemClass* elemClass, const Vec3D& natural, const List<ColTensor>& values)
{
    double N[kMaxShapeNodes];
    const int n = elemClass->ShapeFunctions(natural, N);
    ColTensor t;
    for (int i = 0; i < n && i < values.Count(); ++i)
        for (int c = 0; c < 6; ++c) t[c] += N[i] * values[i][c];
    return t;
}

double MeshTools::InterpScalar(const ElemClass* elemClass, const Vec3D& natural, const List<double>& values)
{
    double N[kMaxShapeNodes];
    const int n = elemClass->ShapeFunctions(natural, N);
    double s = 0.0;
    for (int i = 0; i < n && i < values.Count(); ++i) s += N[i] * values[i];
    return s;
}

// The result tells whether an element was found, not whether it had strains: nodes without data
// enter the sum as default tensors. For a point outside the mesh, the value is taken at the
// clamped position on the nearest element found.
bool MeshTools::GetStrainAtPoint(const Vec3D& point, ColTensor& strain, const int step[2], int section, bool exhaustive)
{
    int id = -1;
    const ElemClass* ec = nullptr;
    Vec3D xi;
    double dist = 0.0;
    if (!FindElement(point, id, ec, xi, dist, section, exhaustive)) return false;
    List<ColTensor> values;
    GetNodalStrains(id, values, step, false);
    const ElemClass* used = nullptr;
    List<int> positions;
    // FindElement returns the class but not the node positions, so they are worked out again here.
    // The class stays in used and is ignored, because ec already matches xi. The dereference
    // relies on id having just come from a lookup in the same model.
    ElemPositions(*model.FindElem(id), used, positions);
    strain = InterpTensor(ec, xi, Arrange(values, positions));
    return true;
}

bool MeshTools::GetStressAtPoint(const Vec3D& point, double stress[6], const int step[2], int section, bool exhaustive)
{
    int id = -1;
    const ElemClass* ec = nullptr;
    Vec3D xi;
    double dist = 0.0;
    if (!FindElement(point, id, ec, xi, dist, section, exhaustive)) return false;
    List<ColTensor> values;
    GetNodalStresses(id, values, step, false);
    const ElemClass* used = nullptr;
    List<int> positions;
    ElemPositions(*model.FindElem(id), used, positions);
    const ColTensor t = InterpTensor(ec, xi, Arrange(values, positions));
    for (int c = 0; c < 6; ++c) stress[c] = t[c];
    return true;
}

bool MeshTools::GetTempAtPoint(const Vec3D& point, double& temp, const int step[2], int section)
{
    int id = -1;
    const ElemClass* ec = nullptr;
    Vec3D xi;
    double dist = 0.0;
    if (!FindElement(point, id, ec, xi, dist, section, false)) return false;
    List<double> values;
    GetNodalTemps(id, values, step, false);
    const ElemClass* used = nullptr;
    List<int> positions;
    ElemPositions(*model.FindElem(id), used, positions);
    temp = InterpScalar(ec, xi, Arrange(values, positions));
    return true;
}

// Returns false only for an unknown node. Displacement and stress are written just when a result
// exists, so the caller should initialise them to tell absent data from real values.
bool MeshTools::GetNodeData(int nodeId, Vec3D& point, Vec3D& displacement, double stress[6]) const
{
    const FemModel::Node* node = model.FindNode(nodeId);
    if (node == nullptr) return false;
    point = node->position;
    if (results == nullptr) return true;
    const ResultsId rs{1, -1};
    if (results->HasResult(nodeId, FemResults::kNodalGroup, FemResults::kDisplacement, rs))
        displacement = results->GetVector(nodeId, FemResults::kNodalGroup, FemResults::kDisplacement, rs);
    if (results->HasResult(nodeId, FemResults::kNodalGroup, FemResults::kStress, rs)) {
        const ColTensor t = results->GetTensor(nodeId, FemResults::kNodalGroup, FemResults::kStress, rs);
        for (int c = 0; c < 6; ++c) stress[c] = t[c];
    }
    return true;
}

}  // namespace KTools

// ---------------------------------------------------------------------------------------------
// Boundary surface queries

namespace KTools {

namespace {

// An absolute distance in the model's length unit; it does not scale with the size of the mesh.
constexpr double kAtNode = 1e-6;

double Dot(const Vec3D& a, const Vec3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3D Sub(const Vec3D& a, const Vec3D& b) { return Vec3D(a.x - b.x, a.y - b.y, a.z - b.z); }

// x, its first derivatives (columns 0, 1) and its second derivatives (xi xi, eta eta, xi eta).
struct FaceGeom {
    Vec3D x, d[2], d2[3];
};

// Sums position, tangents and curvatures in one pass for the projection loops. The derivative
// arrays start at zero, so entries that a class does not fill add nothing.
FaceGeom Evaluate(const SurfElemClass* sc, const Vec3D& nat, const List<Vec3D>& points)
{
    double N[SurfElemClass::kMaxNodes];
    double dN[SurfElemClass::kMaxNodes][3] = {};
    double d2N[SurfElemClass::kMaxNodes][3] = {};
    const int n = sc->ShapeFunctions(nat, N);
    sc->ShapeDerivatives(nat, dN);
    sc->SecondDerivatives(nat, d2N);
    FaceGeom g;
    auto add = [](Vec3D& v, double w, const Vec3D& p) {
        v.x += w * p.x;
        v.y += w * p.y;
        v.z += w * p.z;
    };
    for (int i = 0; i < n && i < points.Count(); ++i) {
        add(g.x, N[i], points[i]);
        for (int k = 0; k < 2; ++k) add(g.d[k], dN[i][k], points[i]);
        for (int k = 0; k < 3; ++k) add(g.d2[k], d2N[i][k], points[i]);
    }
    return g;
}

// The natural coordinates of the first node within 1e-6 of the point.
bool AtNode(const SurfElemClass* sc, const List<Vec3D>& points, const Vec3D& point, Vec3D& nat)
{
    for (int i = 0; i < points.Count() && i < sc->NumNodes(); ++i) {
        if (Distance(points[i], point) <= kAtNode) {
            const Vec2D c = sc->NodeNatCoords(i);
            nat = Vec3D(c.x, c.y, 0.0);
            return true;
        }
    }
    return false;
}

}  // namespace

// Reads from boundaryModel without building it first, so callers run EnsureBuilt beforehand.
// Unlike GetElemPoints, it clears the list itself.
bool MeshTools::FacePoints(const FemModel::Elem& face, List<Vec3D>& points) const
{
    points.Clear();
    for (int id : face.nodes) {
        const FemModel::Node* node = boundaryModel->FindNode(id);
        if (node == nullptr) return false;
        points.Append(node->position);
    }
    return true;
}

// Finds the closest point on a curve by Newton's method on the squared distance. Half its slope is
// d·r and half its second derivative is d·d + d2·r, hence the step -d·r / m. The result can lie
// beyond the ends of the line; the caller clamps it.
Vec3D MeshTools::ProjectOnLine(const SurfElemClass* sc, const List<Vec3D>& points, const Vec3D& point) const
{
    Vec3D nat;
    if (AtNode(sc, points, point, nat)) return Vec3D(nat.x, 0.0, 0.0);
    const Vec2D c = sc->CenterPoint();
    double xi = c.x;
    for (int iter = 0; iter < 20; ++iter) {
        const FaceGeom g = Evaluate(sc, Vec3D(xi, 0.0, 0.0), points);
        const Vec3D r = Sub(g.x, point);
        if (std::sqrt(Dot(r, r)) <= kAtNode) break;
        const double m = Dot(g.d[0], g.d[0]) + Dot(g.d2[0], r);
        if (m == 0.0) break;
        double step = -Dot(g.d[0], r) / m;
        // The limit stops a strongly curved line from throwing the iterate far off. On a line x =
        // 1 + xi with the point at 1.6, starting from xi = 0, the raw step 0.6 is cut to 0.25,
        // then again to 0.25, and the last step of 0.1 reaches 0.6.
        if (step > 0.25) step = 0.25;
        if (step < -0.25) step = -0.25;
        xi += step;
        if (std::fabs(step) <= 1e-4) break;
    }
    return Vec3D(xi, 0.0, 0.0);
}

// Finds the foot of the point on a face by minimising the squared distance over two natural
// coordinates. It begins with full Newton steps and changes over to Gauss-Newton, which leaves out
// the curvature terms, when progress is doubtful. The result may lie outside the face, so callers
// check and clamp it.
Vec3D MeshTools::ProjectOnFace(const SurfElemClass* sc, int elemType, const List<Vec3D>& points, const Vec3D& point) const
{
    if (elemType == FemModel::kSurfLine3) return ProjectOnLine(sc, points, point);
    Vec3D nat;
    if (AtNode(sc, points, point, nat)) return nat;
    const Vec2D c = sc->CenterPoint();
    Vec3D cur(c.x, c.y, 0.0);
    bool gaussNewton = false;
    const bool triangle = elemType == FemModel::kSurfTriangle3 || elemType == FemModel::kSurfTriangle6;
    for (int i = 1;; ++i) {
        if (i > 20) return cur;
        if (i > 10) gaussNewton = true;
        const FaceGeom g = Evaluate(sc, cur, points);
        const Vec3D r = Sub(g.x, point);
        if (std::fabs(r.x) <= kAtNode && std::fabs(r.y) <= kAtNode && std::fabs(r.z) <= kAtNode) return cur;
        double a = Dot(g.d[0], g.d[0]), b = Dot(g.d[1], g.d[1]), cc = Dot(g.d[0], g.d[1]);
        const double an = a + Dot(r, g.d2[0]), bn = b + Dot(r, g.d2[1]), cn = cc + Dot(r, g.d2[2]);
        // The curvature terms are used only while the mixed term does not exceed either diagonal
        // one. Otherwise this step uses the plain tangent products, whose determinant cannot be
        // negative apart from rounding.
        if (!(gaussNewton || std::fabs(cn) > std::fabs(an) || std::fabs(cn) > std::fabs(bn))) {
            a = an;
            b = bn;
            cc = cn;
        }
        const double det = a * b - cc * cc;
        // Zero means parallel or vanishing tangents, and a negative value means the quadratic
        // model has no minimum. Neither gives a usable step, so the current position is the
        // answer.
        if (det <= 0.0) return cur;
        const double gx = Dot(r, g.d[0]), gy = Dot(r, g.d[1]);
        double dx = -(b * gx - cc * gy) / det, dy = -(a * gy - cc * gx) / det;
        const double len = std::sqrt(dx * dx + dy * dy);
        // Shortens the step but keeps its direction: (0.3, 0.4) has length 0.5 and becomes (0.09,
        // 0.12).
        if (len > 0.15) {
            dx *= 0.15 / len;
            dy *= 0.15 / len;
        }
        Vec3D next(cur.x + dx, cur.y + dy, 0.0);
        if (triangle) {
            // Small overshoots across the two axis edges of a triangle are put back on the edge,
            // so -0.005 becomes 0 and does not count as leaving the face below.
            if (next.x > -0.01 && next.x < 0.0) next.x = 0.0;
            if (next.y > -0.01 && next.y < 0.0) next.y = 0.0;
        }
        if (!sc->IsInside(next, tolerance)) {
            // The first step outside only changes the method and lets the iteration come back;
            // once Gauss-Newton is active, stepping outside is accepted as the result.
            if (gaussNewton) return next;
            gaussNewton = true;
        }
        cur = next;
        // Written as a negation so that a NaN step, for which both comparisons are false, ends the
        // loop as well.
        if (!(std::fabs(dx) > 1e-4 || std::fabs(dy) > 1e-4)) return cur;
    }
}

// With fewer than six points, or when cornersOnly is set, the corner functions are used; otherwise
// the mid-side nodes bend the surface too.
Vec3D MeshTools::FacePosition(const SurfElemClass* sc, const Vec3D& natural, const List<Vec3D>& points, bool cornersOnly)
{
    double N[SurfElemClass::kMaxNodes];
    const int n = (cornersOnly || points.Count() < 6) ? sc->CornerShapeFunctions(natural, N) : sc->ShapeFunctions(natural, N);
    Vec3D x;
    for (int i = 0; i < n && i < points.Count(); ++i) {
        x.x += N[i] * points[i].x;
        x.y += N[i] * points[i].y;
        x.z += N[i] * points[i].z;
    }
    return x;
}

// Appends to four parallel lists, where the same index describes one face, and does not clear
// them, so results from several calls can accumulate. The return value says whether this call
// added something. Entries follow the tree's candidate order and are not sorted by distance.
bool MeshTools::FindNearFaces(const Vec3D& point, List<int>& faceIds, List<const SurfElemClass*>& faceClasses,
                              List<Vec3D>& naturals, List<double>& distances, double maxDistance)
{
    EnsureBuilt();
    const List<int> candidates = faceIndex->FindContaining(point);
    bool appended = false;
    List<Vec3D> points;
    for (int id : candidates) {
        const FemModel::Elem* face = boundaryModel->FindElem(id);
        if (face == nullptr) continue;
        const ElemClass* ec = nullptr;
        const SurfElemClass* sc = nullptr;
        if (FemModel::GetElemClass(face->type, ec, sc) != 2 || sc == nullptr) continue;
        if (!FacePoints(*face, points)) continue;
        const Vec3D proj = ProjectOnFace(sc, face->type, points, point);
        const bool inside = sc->IsInside(proj, tolerance);
        const Vec3D clamped = sc->ClampToElem(proj);
        // Measured to the clamped position, so a projection beyond the face's edge is judged by
        // the nearest border position and not by a point off the face.
        const double f = Distance(FacePosition(sc, clamped, points, false), point);
        if (f > maxDistance) continue;
        // Faces the point does not project into are accepted only while the list holds fewer than
        // three entries, counting those the caller passed in. Faces with an inside projection have
        // no such cap.
        if (!inside && faceIds.Count() >= 3) continue;
        faceIds.Append(id);
        faceClasses.Append(sc);
        naturals.Append(clamped);
        distances.Append(f);
        appended = true;
    }
    return appended;
}

bool MeshTools::ClosestBoundaryPoint(const Vec3D& point, Vec3D& closest)
{
    EnsureBuilt();
    List<int> ids;
    List<const SurfElemClass*> classes;
    List<Vec3D> naturals;
    List<double> distances;
    // The reach is limited twice: the point must lie in a face's grown box and within minBoxDiag
    // of that face. If nothing qualifies, closest keeps its old value.
    if (!FindNearFaces(point, ids, classes, naturals, distances, minBoxDiag)) return false;
    List<Vec3D> points;
    FacePoints(*boundaryModel->FindElem(ids[0]), points);
    closest = FacePosition(classes[0], naturals[0], points, false);
    return true;
}

// Scans the boundary nodes linearly, so the cost grows with the size of the surface. Returns -1 if
// there is no eligible node; on equal distances the first one met wins, and a practically
// coincident node ends the scan at once.
int MeshTools::NearestBoundaryNode(const Vec3D& point, bool skipMidside) const
{
    EnsureBuilt();
    int best = -1;
    double bestDist = 0.0;
    for (auto it = boundaryModel->nodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node& node = it.Value();
        if (skipMidside && boundaryMidsideNodes.Contains(node.id)) continue;
        const double d = Distance(node.position, point);
        if (d <= 1e-15) return node.id;
        if (best == -1 || d < bestDist) {
            best = node.id;
            bestDist = d;
        }
    }
    return best;
}

// For triangles and quads only the corners have to be in the set: a kSurfQuad8 is taken when its
// first four nodes are present, whether or not its mid-side nodes are. Faces are appended to the
// caller's list, while nodes receives the requested ids that lie on the boundary.
void MeshTools::GetFacesOnNodeSet(Set<int>& nodeIds, List<FemModel::Elem>& faces, Dict<int, FemModel::Node>& nodes) const
{
    EnsureBuilt();
    for (auto it = boundaryModel->elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& face = it.Value();
        int corners = 0;
        if (face.type == FemModel::kSurfTriangle3 || face.type == FemModel::kSurfTriangle6) corners = 3;
        if (face.type == FemModel::kSurfQuad4 || face.type == FemModel::kSurfQuad8) corners = 4;
        bool take = true;
        for (int i = 0; i < corners && take; ++i) take = i < face.nodes.Count() && nodeIds.Contains(face.nodes[i]);
        if (!take) continue;
        faces.Append(face);  // a deep copy, named values included
    }
    for (auto it = nodeIds.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* node = boundaryModel->FindNode(it.Key());
        if (node != nullptr) nodes.Insert(node->id, *node);
    }
    // The set is used up by the call; a caller that still needs the ids has to keep its own copy.
    nodeIds.Clear();
}

// False means the node is not on the boundary, and faceIds is then left unchanged. Otherwise the
// list is replaced by ids in the packed form made in BuildBoundaryModel.
bool MeshTools::GetNodeFaces(int nodeId, List<int>& faceIds) const
{
    EnsureBuilt();
    if (!boundaryModel->HasNode(nodeId)) return false;
    faceIds.Clear();
    const List<int>* list = boundaryNodeFaces.Lookup(nodeId);
    if (list != nullptr) faceIds = *list;
    return true;
}

// Expects a packed face id, not an element id, and replaces the list only when the face exists.
bool MeshTools::GetFaceNodes(int faceId, List<int>& nodeIds) const
{
    EnsureBuilt();
    const FemModel::Elem* face = boundaryModel->FindElem(faceId);
    if (face == nullptr) return false;
    nodeIds = face->nodes;
    return true;
}

// Succeeds for boundary nodes only; an interior node gives false and leaves point alone, even
// though the full model knows it.
bool MeshTools::GetSurfaceNode(int nodeId, Vec3D& point) const
{
    EnsureBuilt();
    const FemModel::Node* node = boundaryModel->FindNode(nodeId);
    if (node == nullptr) return false;
    point = node->position;
    return true;
}

}  // namespace KTools
