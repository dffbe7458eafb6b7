// Nodal forces of a uniform pressure, given as the consistent loads of the faces, become that
// pressure at every node, and come back as the consistent loads of the new faces.
#include <cmath>
#include <gtest/gtest.h>

#include "coupling/map_bc/map_bc.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/near.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::FemModelTools;
using KTools::MapBc;
using KTools::Vec3D;

constexpr double kTop = 1.0;

struct BlockSpec {
    FemModel::ElemType type;
    Vec3D origin;
    Vec3D size;
    int nx, ny, nz;
};

// The nodes of the top plane z = 1 as a node set named "load_face".
FemModel::IdSet* TopNodeSet(FemModel& model)
{
    FemModel::IdSet* set = model.GetOrAddNodeSet("load_face");
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z == kTop) set->AddId(it.Key());
    return set;
}

double FaceArea(const FemModelTools::FaceInfo& f)
{
    const KTools::List<Vec3D>& P = f.coords;
    double area = 0.5 * (P[1] - P[0]).Cross(P[2] - P[0]).Length();
    if (f.numCorners == 4) area += 0.5 * (P[2] - P[0]).Cross(P[3] - P[0]).Length();
    return area;
}

// Consistent nodal loads of a uniform pressure p by hand: tri3 pA/3 each; quad4 pA/4 each;
// tri6 corners 0 and mid-sides pA/3; quad8 corners -pA/12 and mid-sides pA/3.
Dict<int, double> ConsistentLoads(FemModel& model, const FemModel::IdSet& set, double p)
{
    Dict<int, double> loads;
    FemModelTools tools(&model);
    const Dict<int, int> faces = model.FindFacesOfNodeSet(set);
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::FaceInfo f = tools.GetFaceInfo(it.Key());
        const double pA = p * FaceArea(f);
        for (int k = 0; k < f.numNodes; ++k) {
            const bool corner = k < f.numCorners;
            double share = 0.0;
            switch (f.numNodes) {
            case 3: share = pA / 3.0; break;
            case 4: share = pA / 4.0; break;
            case 6: share = corner ? 0.0 : pA / 3.0; break;
            case 8: share = corner ? -pA / 12.0 : pA / 3.0; break;
            default: ADD_FAILURE() << "face of " << f.numNodes << " nodes";
            }
            if (double* held = loads.Lookup(f.nodes[k])) {
                *held += share;
            } else {
                loads.Insert(f.nodes[k], share);
            }
        }
    }
    return loads;
}

struct ForceCase {
    const char* what;
    std::vector<BlockSpec> blocks;
};

// The old model: the blocks, the top node set with its consistent loads of p in table 0, and a
// force condition on the set.
void BuildLoadedModel(FemModel& model, const std::vector<BlockSpec>& blocks, double p)
{
    KelTest::BlockMesher mesher(model);
    for (const BlockSpec& b : blocks) mesher.AddBlock(b.origin, b.size, b.nx, b.ny, b.nz, b.type);
    FemModel::IdSet* set = TopNodeSet(model);
    set->valueTables.AppendDefault();
    set->valueTables[0] = ConsistentLoads(model, *set, p);
    FemModel::BoundCond* force = model.AddBoundCond(4, FemModel::BoundCond::kTargetNodeSet, set->id, 4);
    force->hasTable = 1;
    force->tableIndex = 0;
    model.loadSteps[0].conditionIds.Append(force->id);
    model.loadSteps[0].conditionScales.Append(1.0);
}

TEST(ForcePressure, ConsistentLoadsOfAUniformPressureConvertToThePressureAndBack)
{
    const double p = 2.5;
    const Vec3D box(2, 1, 1);
    const std::vector<ForceCase> cases = {
        {"quad8", {{FemModel::kBrick20, {0, 0, 0}, box, 2, 1, 1}}},
        {"tri6", {{FemModel::kTet10, {0, 0, 0}, box, 2, 1, 1}}},
        {"quad4", {{FemModel::kBrick8, {0, 0, 0}, box, 2, 1, 1}}},
        {"tri3", {{FemModel::kTet4, {0, 0, 0}, box, 2, 1, 1}}},
        {"quad8 and tri6", {{FemModel::kBrick20, {0, 0, 0}, {1, 1, 1}, 1, 1, 1},
                            {FemModel::kTet10, {1, 0, 0}, {1, 1, 1}, 1, 1, 1}}},
    };
    for (const ForceCase& c : cases) {
        FemModel oldModel;
        BuildLoadedModel(oldModel, c.blocks, p);
        FemModel newModel;
        KelTest::BlockMesher newMesher(newModel);
        newMesher.AddBlock({0, 0, 0}, box, 3, 2, 1, FemModel::kTet10);

        MapBc mapper(&oldModel, &newModel);
        mapper.TransferDefinitions();
        const int* setId = mapper.convertedForceSets.Lookup("load_face");
        ASSERT_NE(setId, nullptr) << c.what;
        const Dict<int, double>* field = mapper.convertedTables.Lookup({*setId, 0});
        ASSERT_NE(field, nullptr) << c.what;
        const FemModel::IdSet* oldSet = oldModel.FindNodeSet("load_face");
        EXPECT_EQ(field->Count(), oldSet->Count()) << c.what;
        for (auto it = field->Begin(); it.Valid(); it.Next())
            EXPECT_TRUE(KelTest::Near(it.Value(), p, 0.0, 1e-8)) << c.what << " node " << it.Key();
        const MapBc::ConvertedTotal* total = mapper.convertedTotals.Lookup({*setId, 0});
        ASSERT_NE(total, nullptr);
        EXPECT_NEAR(total->net, p * 2.0, 1e-12) << c.what;

        // Back onto the tri6 faces of the new mesh: the set refilled with the new top nodes, the
        // uniform field at each of them.
        FemModel::IdSet* newSet = newModel.FindNodeSet("load_face");
        ASSERT_NE(newSet, nullptr);
        EXPECT_EQ(newSet->Count(), 0) << "carried empty";
        MapBc::MatchedUses uses;
        for (auto it = newModel.nodes.Begin(); it.Valid(); it.Next()) {
            if (it.Value().position.z != kTop) continue;
            newSet->AddId(it.Key());
            uses.Insert({KTools::NodeUse(it.Key(), it.Value().position, {0, 0, 1}, KTools::NodeUse::Unset(), 2, 0), {p}},
                        KTools::List<int>());
        }
        Dict<int, double> forces;
        mapper.PressuresToForces(forces, *newSet, uses, 0, *total);
        const Dict<int, double> expected = ConsistentLoads(newModel, *newSet, p);
        ASSERT_EQ(forces.Count(), expected.Count()) << c.what;
        double sum = 0.0;
        for (auto it = expected.Begin(); it.Valid(); it.Next()) {
            const double* got = forces.Lookup(it.Key());
            ASSERT_NE(got, nullptr);
            EXPECT_TRUE(KelTest::Near(*got, it.Value(), 0.0, 1e-8)) << c.what << " node " << it.Key();
            sum += *got;
        }
        EXPECT_NEAR(sum, p * 2.0, 1e-8) << c.what;
    }
}

// With quarter-point nodes only the corners carry unknowns; every mid-side node takes the mean
// of its two corners.
TEST(ForcePressure, QuarterPointModelsConvertOverCornersOnly)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kTet10);
    model.quarterPointNodesPlaced = true;
    FemModel::IdSet* set = TopNodeSet(model);
    // Corner loads of a linear field p = 1 + x over the tri3 faces: consistent shares
    // A (2 p_i + p_j + p_k) / 12 at each corner.
    set->valueTables.AppendDefault();
    FemModelTools tools(&model);
    const Dict<int, int> faces = model.FindFacesOfNodeSet(*set);
    for (auto it = faces.Begin(); it.Valid(); it.Next()) {
        const FemModelTools::FaceInfo f = tools.GetFaceInfo(it.Key());
        const double A = FaceArea(f);
        double pc[3];
        for (int k = 0; k < 3; ++k) pc[k] = 1.0 + f.coords[k].x;
        for (int k = 0; k < 3; ++k) {
            const double share = A * (2 * pc[k] + pc[(k + 1) % 3] + pc[(k + 2) % 3]) / 12.0;
            if (double* held = set->valueTables[0].Lookup(f.nodes[k])) {
                *held += share;
            } else {
                set->valueTables[0].Insert(f.nodes[k], share);
            }
        }
    }
    FemModel other;
    MapBc mapper(&model, &other);
    mapper.ForcesToPressures(*set, 3, 0);
    const Dict<int, double>& field = *mapper.convertedTables.Lookup({3, 0});
    EXPECT_EQ(field.Count(), set->Count());
    for (auto it = field.Begin(); it.Valid(); it.Next())
        EXPECT_NEAR(it.Value(), 1.0 + model.FindNode(it.Key())->position.x, 1e-8) << it.Key();
}

TEST(ForcePressure, NegativeColumnsCountFromTheLastTable)
{
    FemModel model;
    BuildLoadedModel(model, {{FemModel::kBrick8, {0, 0, 0}, {2, 1, 1}, 2, 1, 1}}, 1.0);
    FemModel::IdSet* set = model.FindNodeSet("load_face");
    set->valueTables.Append(ConsistentLoads(model, *set, 3.0));
    FemModel other;
    MapBc mapper(&model, &other);
    mapper.ForcesToPressures(*set, 9, -1);
    const Dict<int, double>& field = *mapper.convertedTables.Lookup({9, -1});
    for (auto it = field.Begin(); it.Valid(); it.Next()) EXPECT_NEAR(it.Value(), 3.0, 1e-8);
    EXPECT_NEAR(mapper.convertedTotals.Lookup({9, -1})->net, 6.0, 1e-12);

    // A set without faces converts nothing and stores a zero total.
    FemModel::IdSet* lone = model.GetOrAddNodeSet("lone");
    lone->AddId(1);
    lone->valueTables.AppendDefault();
    lone->valueTables[0].Insert(1, 5.0);
    mapper.ForcesToPressures(*lone, 10, 0);
    EXPECT_EQ(mapper.convertedTables.Lookup({10, 0})->Count(), 0);
    EXPECT_EQ(mapper.convertedTotals.Lookup({10, 0})->absolute, 0.0);
}

// A self-balanced load (a couple: +f on one half of the face, -f on the other) has no net force
// to keep; the back-converted forces keep the sum of the magnitudes of the face contributions
// instead (node totals, where contributions of both signs meet, sum to no more than that).
TEST(ForcePressure, SelfBalancedLoadsKeepTheirMagnitude)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {2, 1, 1}, 2, 1, 1, FemModel::kBrick8);
    FemModel::IdSet* set = TopNodeSet(model);
    set->valueTables.AppendDefault();
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& q = it.Value().position;
        if (q.z == kTop && q.x != 1.0) set->valueTables[0].Insert(it.Key(), q.x < 1.0 ? 1.0 : -1.0);
    }
    FemModel newModel;
    KelTest::BlockMesher newMesher(newModel);
    newMesher.AddBlock({0, 0, 0}, {2, 1, 1}, 4, 2, 1, FemModel::kBrick8);
    MapBc mapper(&model, &newModel);
    mapper.ForcesToPressures(*set, 1, 0);
    const MapBc::ConvertedTotal total = *mapper.convertedTotals.Lookup({1, 0});
    EXPECT_EQ(total.net, 0.0);
    EXPECT_EQ(total.absolute, 4.0);
    // The field is odd about x = 1; carried as a linear interpolation onto the new top nodes.
    const Dict<int, double>& field = *mapper.convertedTables.Lookup({1, 0});
    const double slope = *field.Lookup(mesher.NodeAt({0, 0, kTop}));
    FemModel::IdSet* newSet = TopNodeSet(newModel);
    MapBc::MatchedUses uses;
    for (auto it = newModel.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z == kTop)
            uses.Insert({KTools::NodeUse(it.Key(), it.Value().position, {0, 0, 1}, KTools::NodeUse::Unset(), 2, 0),
                         {slope * (1.0 - it.Value().position.x)}},
                        KTools::List<int>());
    Dict<int, double> forces;
    mapper.PressuresToForces(forces, *newSet, uses, 0, total);
    double net = 0.0, absolute = 0.0;
    for (auto it = forces.Begin(); it.Valid(); it.Next()) {
        net += it.Value();
        absolute += std::abs(it.Value());
        EXPECT_TRUE(std::isfinite(it.Value()));
    }
    EXPECT_NEAR(net, 0.0, 1e-12);
    EXPECT_LE(absolute, 4.0 + 1e-12);
    EXPECT_GT(absolute, 3.0);
    // Odd about x = 1, as the load was.
    for (auto it = forces.Begin(); it.Valid(); it.Next()) {
        const Vec3D q = newModel.FindNode(it.Key())->position;
        EXPECT_NEAR(it.Value(), -*forces.Lookup(newMesher.NodeAt({2.0 - q.x, q.y, q.z})), 1e-12);
    }
}

TEST(ForcePressure, ZeroPressuresAreNotScaledAndWarn)
{
    FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock({0, 0, 0}, {1, 1, 1}, 1, 1, 1, FemModel::kBrick8);
    FemModel::IdSet* set = TopNodeSet(model);
    MapBc::MatchedUses uses;
    for (const int id : {1, 2, 3})
        uses.Insert({KTools::NodeUse(id, {}, {0, 0, 1}, KTools::NodeUse::Unset(), 2, 0), {0.0}}, KTools::List<int>());
    FemModel old;
    MapBc mapper(&old, &model);
    KelTest::LogCapture log;
    Dict<int, double> forces;
    mapper.PressuresToForces(forces, *set, uses, 0, MapBc::ConvertedTotal{4.0, 4.0});
    EXPECT_EQ(log.Count("new forces sum to zero"), 1);
    EXPECT_EQ(forces.Count(), 4);
    for (auto it = forces.Begin(); it.Valid(); it.Next()) EXPECT_EQ(it.Value(), 0.0);
}

}  // namespace
