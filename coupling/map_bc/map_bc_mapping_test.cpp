// Location mapping of sets and conditions onto a new mesh, checked against the geometry of the
// part (which nodes and faces lie where), against a renumbered copy of the model itself, and
// against hand values of the face weights and overlap fractions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>

#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::FemModelTools;
using KTools::List;
using KTools::MapBc;
using KTools::NodeUse;
using KTools::String;
using KTools::Vec3D;
using BC = FemModel::BoundCond;

constexpr double kTol = 1e-9;

FemModel::BoundCond* AddNamedBc(FemModel& model, const char* name, int type, int kind, int target, double value)
{
    BC* bc = model.AddBoundCond(type, kind, target, 1);
    model.boundCondNames.Remove(bc->name);
    bc->name = name;
    model.boundCondNames.Insert(bc->name, bc->id);
    bc->value[0] = value;
    model.loadSteps[0].conditionIds.Append(bc->id);
    model.loadSteps[0].conditionScales.Append(1.0);
    return bc;
}

// A copy of src with every node id raised by nodeOffset and every element id by elemOffset.
void CopyRenumbered(const FemModel& src, FemModel& out, int nodeOffset, int elemOffset)
{
    for (auto it = src.nodes.Begin(); it.Valid(); it.Next())
        out.AddNode(it.Key() + nodeOffset, it.Value().position, it.Value().coordSys);
    for (auto it = src.elems.Begin(); it.Valid(); it.Next()) {
        List<int> nodes;
        for (const int n : it.Value().nodes) nodes.Append(n + nodeOffset);
        out.AddElem(it.Key() + elemOffset, it.Value().section, it.Value().type, nodes);
    }
}

std::set<int> Members(const FemModel::IdSet& set)
{
    List<int> ids;
    set.GetIds(ids, true);
    return std::set<int>(ids.begin(), ids.end());
}

std::set<int> NodesWhere(const FemModel& model, bool (*pred)(const Vec3D&))
{
    std::set<int> out;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (pred(it.Value().position)) out.insert(it.Key());
    return out;
}

// Exterior faces of the model all of whose nodes satisfy pred.
std::set<int> FacesWhere(FemModel& model, bool (*pred)(const Vec3D&))
{
    FemModelTools tools(&model);
    Dict<int, double> nodeSpacing;
    Dict<int, double> faceSpacing;
    Dict<FemModelTools::EdgeId, double> edgeSpacing;
    tools.GetBoundarySpacing(nodeSpacing, faceSpacing, edgeSpacing);
    std::set<int> out;
    for (auto it = faceSpacing.Begin(); it.Valid(); it.Next()) {
        bool all = true;
        for (const int n : tools.GetFaceNodes(it.Key()).nodes) all = all && pred(model.nodes.Lookup(n)->position);
        if (all) out.insert(it.Key());
    }
    return out;
}

constexpr double kL = 2.0;
bool AtBottom(const Vec3D& p) { return std::abs(p.z) < kTol; }
bool AtTop(const Vec3D& p) { return std::abs(p.z - kL) < kTol; }
bool OnAxisEdge(const Vec3D& p) { return std::abs(p.x) < kTol && std::abs(p.y) < kTol; }
bool OnSide(const Vec3D& p) { return std::abs(p.x - 1.0) < kTol; }

double ColumnSum(const Dict<int, double>& table)
{
    double sum = 0.0;
    for (auto it = table.Begin(); it.Valid(); it.Next()) sum += it.Value();
    return sum;
}

// The old block of the checks: 4 x 4 x 8 twenty-node bricks over 1 x 1 x 2, with a fixed node
// set on z = 0, a pressure surface set on z = L, a node set along x = y = 0, a point force on
// the top corner (1, 1, L) and a nodal-force set on the side x = 1.
struct OldBlock {
    OldBlock()
    {
        KelTest::BlockMesher mesher(model);
        mesher.AddBlock({0, 0, 0}, {1, 1, kL}, 4, 4, 8, FemModel::kBrick20);
        FemModel::IdSet* fixed = model.GetOrAddNodeSet("fixed");
        for (const int n : NodesWhere(model, AtBottom)) fixed->AddId(n);
        AddNamedBc(model, "FIX", BC::kDisp, BC::kTargetNodeSet, fixed->id, 0.0);
        FemModel::IdSet* edge = model.GetOrAddNodeSet("axis");
        for (const int n : NodesWhere(model, OnAxisEdge)) edge->AddId(n);
        AddNamedBc(model, "AXIS", BC::kDisp, BC::kTargetNodeSet, edge->id, 0.0);
        FemModel::IdSet* top = model.NewSurfSet("top");
        for (const int f : FacesWhere(model, AtTop)) top->AddId(f);
        AddNamedBc(model, "PRESS", BC::kPress, BC::kTargetSurfSet, top->id, 5.0);
        corner = mesher.NodeAt({1, 1, kL});
        AddNamedBc(model, "TIPFORCE", BC::kForce, BC::kTargetNode, corner, 7.0);
        FemModel::IdSet* side = model.GetOrAddNodeSet("side");
        side->valueTables.AppendDefault();
        // A consistent uniform traction of 1 per unit area over the side face.
        for (const int f : FacesWhere(model, OnSide)) {
            FemModelTools tools(&model);
            const FemModelTools::FaceNodes fn = tools.GetFaceNodes(f);
            static constexpr double kW[] = {-1.0 / 12, -1.0 / 12, -1.0 / 12, -1.0 / 12, 1.0 / 3, 1.0 / 3, 1.0 / 3, 1.0 / 3};
            const double area = 0.25 * 0.25;
            for (int k = 0; k < 8; ++k) {
                side->AddId(fn.nodes[k]);
                double* held = side->valueTables[0].Lookup(fn.nodes[k]);
                if (held != nullptr)
                    *held += kW[k] * area;
                else
                    side->valueTables[0].Insert(fn.nodes[k], kW[k] * area);
            }
        }
        BC* force = AddNamedBc(model, "SIDEFORCE", BC::kForceTable, BC::kTargetNodeSet, side->id, 0.0);
        force->hasTable = 1;
        force->tableIndex = 0;
    }
    FemModel model;
    int corner = 0;
};

void CheckGeometry(FemModel& oldModel, FemModel& newModel, int newCorner)
{
    MapBc mapper(&oldModel, &newModel);
    mapper.TransferDefinitions();
    mapper.MapBoundarySets(Dict<int, int>(), Vec3D());
    mapper.MapNodalTables();

    EXPECT_EQ(Members(*newModel.FindNodeSet("fixed")), NodesWhere(newModel, AtBottom));
    EXPECT_EQ(Members(*newModel.FindNodeSet("axis")), NodesWhere(newModel, OnAxisEdge));
    const int* top = newModel.surfSetNames.Lookup("top");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Members(*newModel.surfSets.Lookup(*top)), FacesWhere(newModel, AtTop));
    const BC* tip = newModel.boundConds.Lookup(*newModel.boundCondNames.Lookup("TIPFORCE"));
    EXPECT_EQ(tip->targetKind, BC::kTargetNode);
    EXPECT_EQ(tip->targetId, newCorner);

    const FemModel::IdSet* oldSide = oldModel.FindNodeSet("side");
    const FemModel::IdSet* newSide = newModel.FindNodeSet("side");
    EXPECT_EQ(Members(*newSide), NodesWhere(newModel, OnSide));
    const double oldSum = ColumnSum(oldSide->valueTables[0]);
    EXPECT_NEAR(oldSum, 2.0, 1e-12);   // unit traction over the 1 x 2 side
    EXPECT_NEAR(ColumnSum(newSide->valueTables[0]), oldSum, 1e-10 * std::abs(oldSum));

    // Every load step lists the same conditions by name.
    ASSERT_EQ(newModel.loadSteps[0].conditionIds.Count(), oldModel.loadSteps[0].conditionIds.Count());
    for (int k = 0; k < oldModel.loadSteps[0].conditionIds.Count(); ++k)
        EXPECT_EQ(newModel.boundConds.Lookup(newModel.loadSteps[0].conditionIds[k])->name,
                  oldModel.boundConds.Lookup(oldModel.loadSteps[0].conditionIds[k])->name);
}

TEST(MapBoundarySets, BlockAtAnotherDensityTakesItsSetsByGeometry)
{
    OldBlock old;
    FemModel scratch;
    KelTest::BlockMesher mesher(scratch);
    mesher.AddBlock({0, 0, 0}, {1, 1, kL}, 3, 3, 5, FemModel::kBrick20);
    FemModel newModel;
    CopyRenumbered(scratch, newModel, 100000, 100000);
    CheckGeometry(old.model, newModel, mesher.NodeAt({1, 1, kL}) + 100000);
}

TEST(MapBoundarySets, BlockAsTet10TakesItsSetsByGeometry)
{
    OldBlock old;
    FemModel scratch;
    KelTest::BlockMesher mesher(scratch);
    mesher.AddBlock({0, 0, 0}, {1, 1, kL}, 2, 2, 4, FemModel::kTet10);
    FemModel newModel;
    CopyRenumbered(scratch, newModel, 100000, 100000);
    CheckGeometry(old.model, newModel, mesher.NodeAt({1, 1, kL}) + 100000);
}

// One support on a face and a lone point: the new set holds the new face's nodes and the point,
// not the face alone. The point is a mesh node (an ANSYS D run of one label on the bottom face's
// nodes and the top corner), which the new mesh numbers anew, or a reference node off the body
// (a NASTRAN SPC1 of the bottom's grids and the pilot of an RBE3), which it keeps by its id.
TEST(MapBoundarySets, APointThatSharesItsSupportWithAFaceIsKept)
{
    constexpr int kPilot = 900;
    const Vec3D pilotPlace(0.5, 0.5, kL + 1.0);
    for (const bool reference : {false, true}) {
        OldBlock old;
        if (reference) old.model.AddRefNode(kPilot, pilotPlace);
        FemModel::IdSet* mixed = old.model.GetOrAddNodeSet("mixed");
        for (const int n : NodesWhere(old.model, AtBottom)) mixed->AddId(n);
        mixed->AddId(reference ? kPilot : old.corner);
        AddNamedBc(old.model, "MIXED", BC::kDisp, BC::kTargetNodeSet, mixed->id, 0.0);
        for (const FemModel::ElemType type : {FemModel::kBrick20, FemModel::kTet10}) {
            SCOPED_TRACE(std::string(reference ? "a reference node" : "a mesh node") + ", element type " +
                         std::to_string(type));
            FemModel scratch;
            KelTest::BlockMesher mesher(scratch);
            if (type == FemModel::kBrick20)
                mesher.AddBlock({0, 0, 0}, {1, 1, kL}, 3, 3, 5, type);
            else
                mesher.AddBlock({0, 0, 0}, {1, 1, kL}, 2, 2, 4, type);
            FemModel newModel;
            CopyRenumbered(scratch, newModel, 100000, 100000);
            // The insertion's transfer of the model's definitions keeps the reference nodes.
            if (reference) newModel.AddRefNode(kPilot, pilotPlace);
            MapBc mapper(&old.model, &newModel);
            mapper.TransferDefinitions();
            mapper.MapBoundarySets(Dict<int, int>(), Vec3D());
            mapper.MapNodalTables();
            std::set<int> expected = NodesWhere(newModel, AtBottom);
            expected.insert(reference ? kPilot : mesher.NodeAt({1, 1, kL}) + 100000);
            EXPECT_EQ(Members(*newModel.FindNodeSet("mixed")), expected);
        }
    }
}

// A model mapped onto a renumbered copy of itself gets back every set and value exactly.
TEST(MapBoundarySets, RenumberedCopyGivesBackEverySet)
{
    OldBlock old;
    FemModel newModel;
    const int offset = 50000;
    CopyRenumbered(old.model, newModel, offset, offset);
    CheckGeometry(old.model, newModel, old.corner + offset);

    const FemModel::IdSet* oldSide = old.model.FindNodeSet("side");
    const FemModel::IdSet* newSide = newModel.FindNodeSet("side");
    for (auto it = oldSide->valueTables[0].Begin(); it.Valid(); it.Next()) {
        const double* v = newSide->valueTables[0].Lookup(it.Key() + offset);
        ASSERT_NE(v, nullptr) << it.Key();
        EXPECT_NEAR(*v, it.Value(), 1e-9) << it.Key();
    }
    for (const char* name : {"fixed", "axis"}) {
        std::set<int> translated;
        for (const int n : Members(*old.model.FindNodeSet(name))) translated.insert(n + offset);
        EXPECT_EQ(Members(*newModel.FindNodeSet(name)), translated) << name;
    }
    std::set<int> faces;
    for (const int f : Members(*old.model.surfSets.Lookup(*old.model.surfSetNames.Lookup("top"))))
        faces.insert(f + offset * FemModel::kFaceKeyFactor);
    EXPECT_EQ(Members(*newModel.surfSets.Lookup(*newModel.surfSetNames.Lookup("top"))), faces);
}

// The same mesh under other ids, some of them old ids at other places: every node of the side
// gets the consistent load of the unit traction at its place, which is the old node's value
// there; and none takes the value its id had in the old model.
TEST(MapBoundarySets, ForceTableValuesFollowThePlaceWhenIdsAreReused)
{
    OldBlock old;
    const FemModel::IdSet* oldSide = old.model.FindNodeSet("side");
    const Dict<int, double>& oldForces = oldSide->valueTables[0];
    int lowest = old.model.nodes.Begin().Key();
    int highest = lowest;
    for (auto it = old.model.nodes.Begin(); it.Valid(); it.Next()) {
        lowest = std::min(lowest, it.Key());
        highest = std::max(highest, it.Key());
    }
    // Two side nodes of different loads: a corner of a side face and a mid-side node.
    const auto nodeAt = [&](const Vec3D& p) {
        for (auto it = old.model.nodes.Begin(); it.Valid(); it.Next())
            if ((it.Value().position - p).Length() < kTol) return it.Key();
        return 0;
    };
    const int corner = nodeAt({1, 0.25, 1.0});
    const int midside = nodeAt({1, 0.375, 1.0});
    ASSERT_TRUE(oldForces.Contains(corner) && oldForces.Contains(midside));
    ASSERT_NE(*oldForces.Lookup(corner), *oldForces.Lookup(midside));
    struct Case {
        const char* what;
        std::function<int(int)> newId;
    };
    const Case cases[] = {
        {"every id reversed", [&](int id) { return lowest + highest - id; }},
        {"two side nodes swapped, the rest kept",
         [&](int id) { return id == corner ? midside : id == midside ? corner : id; }},
    };
    for (const Case& c : cases) {
        FemModel newModel;
        for (auto it = old.model.nodes.Begin(); it.Valid(); it.Next())
            newModel.AddNode(c.newId(it.Key()), it.Value().position, it.Value().coordSys);
        for (auto it = old.model.elems.Begin(); it.Valid(); it.Next()) {
            List<int> nodes;
            for (const int n : it.Value().nodes) nodes.Append(c.newId(n));
            newModel.AddElem(it.Key(), it.Value().section, it.Value().type, nodes);
        }
        MapBc mapper(&old.model, &newModel);
        mapper.TransferDefinitions();
        mapper.MapBoundarySets(Dict<int, int>(), Vec3D());

        const FemModel::IdSet* newSide = newModel.FindNodeSet("side");
        ASSERT_NE(newSide, nullptr) << c.what;
        ASSERT_EQ(newSide->valueTables.Count(), 1) << c.what;
        EXPECT_EQ(newSide->valueTables[0].Count(), oldForces.Count()) << c.what;
        for (auto it = oldForces.Begin(); it.Valid(); it.Next()) {
            const double* v = newSide->valueTables[0].Lookup(c.newId(it.Key()));
            ASSERT_NE(v, nullptr) << c.what << ": old node " << it.Key();
            EXPECT_NEAR(*v, it.Value(), 1e-9) << c.what << ": old node " << it.Key();
        }
        EXPECT_NEAR(ColumnSum(newSide->valueTables[0]), 2.0, 1e-9) << c.what;   // unit traction over 1 x 2
    }
}

// ----- Leftover point values by hand -----

// One element of type, a node set "P" with one node (an old node elsewhere), and a condition on
// it; the pending row puts the condition onto the element's face `face`.
struct Leftover {
    Leftover(FemModel::ElemType type, int bcType, double value)
    {
        KelTest::BlockMesher(oldModel).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
        FemModel::IdSet* p = oldModel.GetOrAddNodeSet("P");
        p->AddId(1);
        AddNamedBc(oldModel, "LOAD", bcType, BC::kTargetNodeSet, p->id, value);
        KelTest::BlockMesher(newModel).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, type);
    }
    // Distributes the condition over the exterior face `face` (its face code).
    const FemModel::IdSet& Distribute(int faceCode)
    {
        MapBc mapper(&oldModel, &newModel);
        mapper.TransferDefinitions();
        const FemModel::IdSet* set = newModel.FindNodeSet("P");
        MapBc::PendingTable pending;
        MapBc::PendingPointUse row;
        row.targets.Append(set->id);
        row.bcIdLists.Append(List<int>{*oldModel.boundCondNames.Lookup("LOAD")});
        row.valueLists.AppendDefault();
        row.faceCode = faceCode;
        pending.Insert(NodeUse(1, {}, {}, NodeUse::Unset(), NodeUse::kPoint, 0), row);
        mapper.DistributePendingValues(pending, MapBc::RebuiltColumns());
        return *set;
    }
    const BC& Copy() { return *newModel.boundConds.Lookup(*newModel.boundCondNames.Lookup("LOAD")); }
    FemModel oldModel;
    FemModel newModel;
};

TEST(DistributePendingValues, ForceOnQuadraticFacesAndDisplacementByHand)
{
    constexpr double F = 12.0;
    struct Case {
        FemModel::ElemType type;
        int bcType;
        List<double> expected;   // by face node order
    };
    const Case cases[] = {
        {FemModel::kTet10, BC::kForce, {0, 0, 0, F / 3, F / 3, F / 3}},
        {FemModel::kBrick20, BC::kForce, {-F / 12, -F / 12, -F / 12, -F / 12, F / 3, F / 3, F / 3, F / 3}},
        {FemModel::kBrick20, BC::kDisp, {F, F, F, F, F, F, F, F}},
    };
    for (const Case& c : cases) {
        Leftover leftover(c.type, c.bcType, F);
        const int faceCode = FemModel::FaceKey(1, 0);
        const FemModelTools::FaceNodes fn = FemModelTools(&leftover.newModel).GetFaceNodes(faceCode);
        const FemModel::IdSet& set = leftover.Distribute(faceCode);
        ASSERT_EQ(fn.numNodes, c.expected.Count());
        if (c.bcType == BC::kForce) {
            ASSERT_EQ(leftover.Copy().hasTable, 1);
            const Dict<int, double>& table = set.valueTables[leftover.Copy().tableIndex];
            double sum = 0.0;
            for (int k = 0; k < fn.numNodes; ++k) {
                const double* v = table.Lookup(fn.nodes[k]);
                EXPECT_EQ(v != nullptr, c.expected[k] != 0.0) << k;
                EXPECT_EQ(set.Contains(fn.nodes[k]), c.expected[k] != 0.0) << k;
                if (v != nullptr) {
                    EXPECT_NEAR(*v, c.expected[k], 1e-12) << k;
                }
                sum += v != nullptr ? *v : 0.0;
            }
            EXPECT_NEAR(sum, F, 1e-12);
        } else {
            EXPECT_EQ(leftover.Copy().hasTable, 0);
            for (int k = 0; k < fn.numNodes; ++k) EXPECT_TRUE(set.Contains(fn.nodes[k])) << k;
        }
    }
}

// ----- Surface sets by face overlap -----

// Old: two unit bricks side by side, top faces [0,1]x[0,1] and [1,2]x[0,1] at z = 1. New: one
// four-node tetrahedron whose face at z = 1 is the given triangle (apex below).
struct Overlap {
    Overlap(const Vec3D& a, const Vec3D& b, const Vec3D& c)
    {
        KelTest::BlockMesher(oldModel).AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick8);
        newModel.AddNode(1, a, 0);
        newModel.AddNode(2, b, 0);
        newModel.AddNode(3, c, 0);
        newModel.AddNode(4, (a + b + c) * (1.0 / 3) - Vec3D(0, 0, 1), 0);
        // Corners a, b, c counter-clockwise seen from above, apex below: the face at z = 1 has
        // its normal along +z, as the old top faces have.
        newModel.AddElem(1, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
        for (const int f : FacesWhere(newModel, [](const Vec3D& p) { return std::abs(p.z - 1.0) < kTol; }))
            newFace = f;
        for (const int f : FacesWhere(oldModel, [](const Vec3D& p) { return std::abs(p.z - 1.0) < kTol; }))
            oldFaces.Append(f);
    }
    FemModel oldModel;
    FemModel newModel;
    int newFace = -1;
    List<int> oldFaces;   // left brick's top first (element 1)
};

TEST(FaceOverlapFraction, CoveredPartsOfATriangleByHand)
{
    // Symmetric about x = 1: half on each old face.
    Overlap half({0.5, 0, 1}, {1.5, 0, 1}, {1, 1, 1});
    ASSERT_GE(half.newFace, 0);
    ASSERT_EQ(half.oldFaces.Count(), 2);
    MapBc mapper(&half.oldModel, &half.newModel);
    EXPECT_NEAR(mapper.FaceOverlapFraction(half.newFace, half.oldFaces[0]), 0.5, 1e-12);
    EXPECT_NEAR(mapper.FaceOverlapFraction(half.newFace, half.oldFaces[1]), 0.5, 1e-12);

    // The right triangle (0,0), (s,0), (0,1) has (2s - 1) / s^2 of its area at x <= 1.
    const double s = (2.0 + std::sqrt(4.0 - 4.0 * 0.49)) / (2.0 * 0.49);
    Overlap most({0, 0, 1}, {s, 0, 1}, {0, 1, 1});
    MapBc second(&most.oldModel, &most.newModel);
    EXPECT_NEAR(second.FaceOverlapFraction(most.newFace, most.oldFaces[0]), 0.49, 1e-12);
}

TEST(FillSurfaceSet, TakesAFaceCoveredMoreThanHalf)
{
    const double s = (2.0 + std::sqrt(4.0 - 4.0 * 0.49)) / (2.0 * 0.49);
    struct Case {
        Vec3D a, b, c;
        int oldFacesInSurface;
        bool taken;
    };
    const Case cases[] = {
        {{0.5, 0, 1}, {1.5, 0, 1}, {1, 1, 1}, 2, true},    // 0.5 + 0.5
        {{0, 0, 1}, {s, 0, 1}, {0, 1, 1}, 1, false},       // 0.49
    };
    for (const Case& c : cases) {
        Overlap o(c.a, c.b, c.c);
        MapBc mapper(&o.oldModel, &o.newModel);
        mapper.newTools.GetBoundarySpacing(mapper.nodeSpacing, mapper.faceSpacing, mapper.edgeSpacing);
        MapBc::FaceUses faceUses;
        for (int k = 0; k < c.oldFacesInSurface; ++k) faceUses.Insert(o.oldFaces[k], MapBc::SetRefList());
        const auto tree = mapper.BuildFaceTree(faceUses);
        MapBc::MatchedUses uses;
        List<int> faces;
        for (int k = 0; k < c.oldFacesInSurface; ++k) faces.Append(o.oldFaces[k]);
        uses.Insert(MapBc::UseEntry{NodeUse(1, c.a, {0, 0, 1}, NodeUse::Unset(), NodeUse::kFace, 0), {}}, faces);
        FemModel::IdSet* set = o.newModel.NewSurfSet("S");
        mapper.FillSurfaceSet(*set, uses, mapper.BuildNodeFaceIndex(), tree.get());
        EXPECT_EQ(set->Contains(o.newFace), c.taken);
    }
}

// A valued surface takes only faces whose every node matched, with the nodes' mean.
TEST(FillSurfaceSet, ValuedSurfaceTakesFullyMatchedFacesWithTheMean)
{
    FemModel oldModel;
    KelTest::BlockMesher(oldModel).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick20);
    FemModel newModel;
    KelTest::BlockMesher(newModel).AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick20);
    MapBc mapper(&oldModel, &newModel);
    mapper.newTools.GetBoundarySpacing(mapper.nodeSpacing, mapper.faceSpacing, mapper.edgeSpacing);
    const int full = FemModel::FaceKey(1, 0);
    const FemModelTools::FaceNodes fn = mapper.newTools.GetFaceNodes(full);
    MapBc::MatchedUses uses;
    double expected = 0.0;
    for (int k = 0; k < fn.numNodes; ++k) {
        const double v = 1.0 + k;
        expected += v / fn.numNodes;
        uses.Insert(MapBc::UseEntry{NodeUse(fn.nodes[k], {}, {}, NodeUse::Unset(), NodeUse::kFace, 0), {v}}, {});
    }
    FemModel::IdSet* set = newModel.NewSurfSet("S");
    set->valueTables.AppendDefault();
    mapper.FillSurfaceSet(*set, uses, mapper.BuildNodeFaceIndex(), nullptr);
    EXPECT_EQ(Members(*set), std::set<int>{full});
    EXPECT_NEAR(*set->valueTables[0].Lookup(full), expected, 1e-12);
}

}  // namespace

namespace {

// Rebuilding a converted column from the nearest nodes keeps the columns written before it.
TEST(FillNodeSet, RebuiltColumnKeepsTheOtherColumns)
{
    FemModel oldModel;
    KelTest::BlockMesher(oldModel).AddBlock({0, 0, 0}, {2, 2, 1}, 2, 2, 1, FemModel::kBrick8);
    FemModel newModel;
    const int offset = 1000;
    CopyRenumbered(oldModel, newModel, offset, offset);
    FemModel::IdSet* oldSet = oldModel.GetOrAddNodeSet("F");
    oldSet->valueTables.AppendDefault();
    oldSet->valueTables.AppendDefault();
    for (const int n : {1, 2, 3}) {
        oldSet->AddId(n);
        oldSet->valueTables[1].Insert(n, 10.0 * n);
    }
    FemModel::IdSet* set = newModel.GetOrAddNodeSet("F");
    set->valueTables.AppendDefault();
    set->valueTables.AppendDefault();

    MapBc mapper(&oldModel, &newModel);
    mapper.newTools.GetBoundarySpacing(mapper.nodeSpacing, mapper.faceSpacing, mapper.edgeSpacing);
    mapper.convertedTables.Insert({set->id, 1}, Dict<int, double>());
    mapper.convertedTotals.Insert({set->id, 1}, MapBc::ConvertedTotal{60.0, 60.0});
    // One matched node alone holds no face of the set, so it receives no converted force.
    const int matched = 5 + offset;
    MapBc::MatchedUses uses;
    uses.Insert(MapBc::UseEntry{NodeUse(matched, {}, {}, NodeUse::Unset(), NodeUse::kPoint, 0), {7.0, 0.0}}, {});
    const List<int> rebuilt = mapper.FillNodeSet(*set, uses, 0.1);

    ASSERT_EQ(rebuilt.Count(), 1);
    EXPECT_EQ(rebuilt[0], 1);
    EXPECT_EQ(Members(*set), (std::set<int>{1 + offset, 2 + offset, 3 + offset}));
    for (const int n : {1, 2, 3}) EXPECT_EQ(*set->valueTables[1].Lookup(n + offset), 10.0 * n);
    ASSERT_NE(set->valueTables[0].Lookup(matched), nullptr);
    EXPECT_EQ(*set->valueTables[0].Lookup(matched), 7.0);
}

// A node inside a flat region with six triangles around it, a node on a 90-degree block edge
// and a block corner.
TEST(CandidateUses, CountsAndKindsAroundExteriorNodes)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kTet4);
    MapBc mapper(&model, &model);
    mapper.newTools.GetBoundarySpacing(mapper.nodeSpacing, mapper.faceSpacing, mapper.edgeSpacing);
    const auto kinds = [&](const Vec3D& p, bool facesOnly) {
        List<NodeUse> uses;
        mapper.CandidateUses(uses, mesher.NodeAt(p), Dict<int, int>(), Vec3D(), facesOnly);
        std::array<int, 3> count{};
        for (const NodeUse& u : uses) ++count[static_cast<std::size_t>(u.kind)];
        return count;
    };
    // Six single edges plus fifteen pairs, one point use, one face use: 23.
    EXPECT_EQ(kinds({0.5, 0.5, 0}, false), (std::array<int, 3>{1, 21, 1}));
    EXPECT_EQ(kinds({0.5, 0.5, 0}, true), (std::array<int, 3>{0, 0, 1}));
    EXPECT_EQ(kinds({0.5, 0, 0}, true), (std::array<int, 3>{0, 0, 2}));
    EXPECT_EQ(kinds({0, 0, 0}, true), (std::array<int, 3>{0, 0, 3}));

    // On a crack face whose normal is the only face direction, no face use is offered.
    Dict<int, int> crack;
    crack.Insert(mesher.NodeAt({0.5, 0.5, 0}), 0);
    List<NodeUse> uses;
    mapper.CandidateUses(uses, mesher.NodeAt({0.5, 0.5, 0}), crack, Vec3D(0, 0, 1), true);
    EXPECT_EQ(uses.Count(), 0);
}

// A point force on an old node with no new node near it lands on the new face that holds its
// place: on a quad8 face -F/12 per corner and F/3 per mid-side node, total F.
TEST(MapBoundarySets, LeftoverPointForceSpreadsOverTheNearestFace)
{
    FemModel oldModel;
    KelTest::BlockMesher oldMesher(oldModel);
    oldMesher.AddBlock({0, 0, 0}, {1, 1, 1}, 2, 2, 2, FemModel::kBrick20);
    FemModel::IdSet* load = oldModel.GetOrAddNodeSet("load");
    load->AddId(oldMesher.NodeAt({0.5, 0.5, 1}));
    constexpr double F = 12.0;
    AddNamedBc(oldModel, "LOAD", BC::kForce, BC::kTargetNodeSet, load->id, F);

    FemModel scratch;
    KelTest::BlockMesher(scratch).AddBlock({0, 0, 0}, {1, 1, 1}, 3, 3, 3, FemModel::kBrick20);
    FemModel newModel;
    CopyRenumbered(scratch, newModel, 5000, 5000);
    MapBc mapper(&oldModel, &newModel);
    mapper.TransferDefinitions();
    mapper.MapBoundarySets(Dict<int, int>(), Vec3D());

    const FemModel::IdSet* set = newModel.FindNodeSet("load");
    const BC& copy = *newModel.boundConds.Lookup(*newModel.boundCondNames.Lookup("LOAD"));
    ASSERT_EQ(copy.hasTable, 1);
    const Dict<int, double>& table = set->valueTables[copy.tableIndex];
    EXPECT_EQ(set->Count(), 8);
    double sum = 0.0;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        const Vec3D p = newModel.nodes.Lookup(it.Key())->position;
        EXPECT_NEAR(p.z, 1.0, kTol);
        EXPECT_GE(p.x, 1.0 / 3 - kTol);
        EXPECT_LE(p.x, 2.0 / 3 + kTol);
        EXPECT_GE(p.y, 1.0 / 3 - kTol);
        EXPECT_LE(p.y, 2.0 / 3 + kTol);
        const bool corner = std::abs(std::fmod(p.x * 3 + kTol, 1.0)) < 1e-6 && std::abs(std::fmod(p.y * 3 + kTol, 1.0)) < 1e-6;
        EXPECT_NEAR(it.Value(), corner ? -F / 12 : F / 3, 1e-12);
        sum += it.Value();
    }
    EXPECT_NEAR(sum, F, 1e-12);
}

}  // namespace

namespace {

// A new face larger than the old ones: only one old face of the surface holds a matched node,
// the other old face under the new face is still counted, as the surface records it.
TEST(FillSurfaceSet, CountsOldFacesOfTheSurfaceThatNoNodeLandedOn)
{
    Overlap o({0.6, 0, 1}, {1.6, 0, 1}, {1.1, 1, 1});
    MapBc mapper(&o.oldModel, &o.newModel);
    mapper.newTools.GetBoundarySpacing(mapper.nodeSpacing, mapper.faceSpacing, mapper.edgeSpacing);
    EXPECT_LT(mapper.FaceOverlapFraction(o.newFace, o.oldFaces[0]), 0.495);
    MapBc::FaceUses faceUses;
    for (const int f : o.oldFaces) faceUses.Insert(f, MapBc::SetRefList());
    const auto tree = mapper.BuildFaceTree(faceUses);
    FemModel::IdSet* set = o.newModel.NewSurfSet("S");
    mapper.surfTargetFaces.Insert(set->id, KTools::Set<int>());
    for (const int f : o.oldFaces) mapper.surfTargetFaces.Lookup(set->id)->Insert(f);
    MapBc::MatchedUses uses;
    uses.Insert(MapBc::UseEntry{NodeUse(1, {0.6, 0, 1}, {0, 0, 1}, NodeUse::Unset(), NodeUse::kFace, 0), {}},
                List<int>{o.oldFaces[0]});
    mapper.FillSurfaceSet(*set, uses, mapper.BuildNodeFaceIndex(), tree.get());
    EXPECT_TRUE(set->Contains(o.newFace));
}

}  // namespace

namespace {

// A node set along a chain of edges: the ends point towards their neighbour alone, the inner
// nodes towards both; the set records its edges, not faces.
TEST(NodeSetUses, ChainOfEdgesGivesEdgeUses)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {3, 1, 1}, 3, 1, 1, FemModel::kBrick8);
    FemModel::IdSet* chain = model.GetOrAddNodeSet("chain");
    for (int i = 0; i <= 3; ++i) chain->AddId(mesher.NodeAt({double(i), 0, 0}));
    MapBc mapper(&model, &model);
    MapBc::UseSet uses;
    Dict<int, int> faces;
    KTools::Set<FemModelTools::EdgeId> edges;
    double size1 = 1e300;
    mapper.NodeSetUses(uses, *chain, faces, edges, size1);
    EXPECT_EQ(faces.Count(), 0);
    EXPECT_EQ(edges.Count(), 3);
    EXPECT_EQ(size1, 1.0);
    ASSERT_EQ(uses.Count(), 4);
    for (auto it = uses.Begin(); it.Valid(); it.Next()) {
        const NodeUse& u = it.Key();
        EXPECT_EQ(u.kind, NodeUse::kEdge);
        const bool end = u.point.x == 0.0 || u.point.x == 3.0;
        EXPECT_EQ(u.HasSecondDir(), !end) << u.point.x;
        EXPECT_NEAR(std::abs(u.dir1.x), 1.0, 1e-12);
        if (!end) {
            EXPECT_NEAR(u.dir1.Dot(u.dir2), -1.0, 1e-12);
        } else {
            EXPECT_NEAR(u.dir1.x, u.point.x == 0.0 ? 1.0 : -1.0, 1e-12);
        }
    }
}

}  // namespace

namespace {

// The exterior faces of a model whose nodes all lie in the plane z = level.
List<int> FacesAtHeight(FemModel& model, double level)
{
    FemModelTools tools(&model);
    Dict<int, double> nodeSpacing;
    Dict<int, double> faceSpacing;
    Dict<FemModelTools::EdgeId, double> edgeSpacing;
    tools.GetBoundarySpacing(nodeSpacing, faceSpacing, edgeSpacing);
    List<int> out;
    for (auto it = faceSpacing.Begin(); it.Valid(); it.Next()) {
        bool all = true;
        for (const int n : tools.GetFaceNodes(it.Key()).nodes)
            all = all && std::abs(model.nodes.Lookup(n)->position.z - level) < kTol;
        if (all) out.Append(it.Key());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The area of a face of the model (its corner polygon, flat).
double FaceArea(FemModel& model, int face)
{
    FemModelTools tools(&model);
    const FemModelTools::FaceInfo info = tools.GetFaceInfo(face);
    Vec3D twice;
    for (int i = 1; i + 1 < info.numCorners; ++i)
        twice += (info.coords[i] - info.coords[0]).Cross(info.coords[i + 1] - info.coords[0]);
    return 0.5 * twice.Length();
}

// Four-cornered new faces are measured whole, and only faces in the old face's plane count: the
// old top faces of the unit cells [0, 1] and [1, 2] x [0, 1] at z = 1 against the top face of
// one new brick, the parts worked out by hand.
TEST(FaceOverlapFraction, QuadrilateralsAreMeasuredWholeAndOnlyInTheOldPlane)
{
    struct Case {
        const char* what;
        Vec3D lo, hi;            // the new brick
        double left, right;      // the parts covered by the left and the right old face
    };
    const Case cases[] = {
        {"on the left face", {0, 0, 0}, {1, 1, 1}, 1.0, 0.0},
        {"half on each", {0.5, 0, 0}, {1.5, 0.5, 1}, 0.5, 0.5},
        {"a quarter on the left", {0.75, 0, 0}, {1.75, 1, 1}, 0.25, 0.75},
        {"a chord's offset below", {0, 0, 0}, {1, 1, 0.95}, 1.0, 0.0},
        {"a face of its own below (a crack face)", {0, 0, 0}, {1, 1, 0.8}, 0.0, 0.0},
        {"a face of its own above", {0, 0, 0}, {1, 1, 1.3}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel oldModel;
        KelTest::BlockMesher(oldModel).AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick8);
        FemModel newModel;
        KelTest::BlockMesher(newModel).AddBlock(c.lo, c.hi - c.lo, 1, 1, 1, FemModel::kBrick20);
        const List<int> oldFaces = FacesAtHeight(oldModel, 1.0);
        const List<int> newFaces = FacesAtHeight(newModel, c.hi.z);
        ASSERT_EQ(oldFaces.Count(), 2);
        ASSERT_EQ(newFaces.Count(), 1);
        MapBc mapper(&oldModel, &newModel);
        EXPECT_NEAR(mapper.FaceOverlapFraction(newFaces[0], oldFaces[0]), c.left, 1e-12);
        EXPECT_NEAR(mapper.FaceOverlapFraction(newFaces[0], oldFaces[1]), c.right, 1e-12);
    }
}

// A valued surface on a new mesh whose faces straddle the old faces: each new face takes the
// old values weighted by the parts of it they cover, so the integral of the value over the
// surface (a pressure's force) is the old one. Old: the top faces of the unit cells [0, 1] and
// [1, 2] x [0, 1] with the values 3 and -5 (a step at x = 1); new: the top of [0, 2] x [0, 1]
// in three cells, the middle one astride the step.
TEST(FillSurfaceSet, ValuedSurfaceKeepsItsIntegralAcrossAStep)
{
    struct Case {
        const char* what;
        int oldFacesInSurface;          // the left face only, or both
        std::array<double, 3> values;   // expected, left to right
    };
    const Case cases[] = {
        {"both faces", 2, {3.0, 0.5 * 3.0 + 0.5 * -5.0, -5.0}},
        {"the left face alone", 1, {3.0, 0.5 * 3.0, 0.0}},
    };
    const double oldValues[2] = {3.0, -5.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel oldModel;
        KelTest::BlockMesher(oldModel).AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick20);
        FemModel newModel;
        KelTest::BlockMesher(newModel).AddBlock({0, 0, 0}, {2, 1, 1}, 3, 1, 1, FemModel::kBrick20);
        const List<int> oldFaces = FacesAtHeight(oldModel, 1.0);   // element 1 (left) first
        const List<int> newFaces = FacesAtHeight(newModel, 1.0);   // left to right
        ASSERT_EQ(oldFaces.Count(), 2);
        ASSERT_EQ(newFaces.Count(), 3);
        MapBc mapper(&oldModel, &newModel);
        mapper.newTools.GetBoundarySpacing(mapper.nodeSpacing, mapper.faceSpacing, mapper.edgeSpacing);
        MapBc::FaceUses faceUses;
        FemModel::IdSet* set = newModel.NewSurfSet("S");
        set->valueTables.AppendDefault();
        mapper.surfTargetFaces.Insert(set->id, KTools::Set<int>());
        mapper.surfTargetFaceValues.Insert(set->id, Dict<int, List<double>>());
        double oldIntegral = 0.0;
        for (int k = 0; k < c.oldFacesInSurface; ++k) {
            faceUses.Insert(oldFaces[k], MapBc::SetRefList());
            mapper.surfTargetFaces.Lookup(set->id)->Insert(oldFaces[k]);
            mapper.surfTargetFaceValues.Lookup(set->id)->Insert(oldFaces[k], List<double>{oldValues[k]});
            oldIntegral += oldValues[k] * FaceArea(oldModel, oldFaces[k]);
        }
        const auto tree = mapper.BuildFaceTree(faceUses);
        // Every top node of the new mesh matched, with a value (a valued surface).
        MapBc::MatchedUses uses;
        FemModelTools tools(&newModel);
        for (const int f : newFaces)
            for (const int n : tools.GetFaceNodes(f).nodes)
                uses.Insert(MapBc::UseEntry{NodeUse(n, {}, {0, 0, 1}, NodeUse::Unset(), NodeUse::kFace, 0), {1.0}},
                            List<int>{oldFaces[0]});
        mapper.FillSurfaceSet(*set, uses, mapper.BuildNodeFaceIndex(), tree.get());
        double newIntegral = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double* v = set->valueTables[0].Lookup(newFaces[i]);
            EXPECT_EQ(set->Contains(newFaces[i]), c.values[i] != 0.0) << "face " << i;
            EXPECT_NEAR(v != nullptr ? *v : 0.0, c.values[i], 1e-12) << "face " << i;
            if (v != nullptr) newIntegral += *v * FaceArea(newModel, newFaces[i]);
        }
        EXPECT_NEAR(newIntegral, oldIntegral, 1e-12);
    }
}

}  // namespace
