#include "fracture/params/fracture_driver.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "testsupport/fracture/exact_field_template.hpp"

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"

namespace FractureParams {
namespace {

FrontPoint PointWithK(const KTools::List<KTools::Vec3D>& K, const KTools::List<double>& J) {
    FrontPoint p;
    p.Ks = K;
    p.Js = J;
    p.mask = FrontPoint::kKs | FrontPoint::kJs;
    return p;
}

// A harmonic pair (steps 0 and 1) ends as magnitudes and their negatives, the phases of modes II
// and III taken relative to mode I; an unpaired mode (step 2) with KI < 0 flips on that point
// only.
TEST(FractureDriverTest, ModalStepsBecomeMagnitudesOrFlipOnTheirPointOnly) {
    KTools::List<LoadStepData> steps;
    for (int i = 0; i < 3; ++i) steps.AppendDefault();
    steps[0].modal = true;
    steps[0].partner = 1;
    steps[1].modal = true;
    steps[1].secondPart = true;
    steps[2].modal = true;
    KTools::List<FrontPoint> points;
    // Real part (3, 0, 1), imaginary part (4, 2, -1): mode I phase atan2(4, 3).
    points.Append(PointWithK({{3.0, 0.0, 1.0}, {4.0, 2.0, -1.0}, {-2.0, 1.0, 0.5}}, {3.0, 4.0, -0.7}));
    points.Append(PointWithK({{3.0, 0.0, 1.0}, {4.0, 2.0, -1.0}, {2.0, 1.0, 0.5}}, {3.0, 4.0, 0.7}));
    PostProcessModalSteps(points, steps);
    const double a1 = std::atan2(4.0, 3.0);
    const double kII = 2.0 * std::sin(std::atan2(2.0, 0.0) + (1.570796326795 - a1));
    const double kIII = std::sqrt(2.0) * std::sin(std::atan2(-1.0, 1.0) + (1.570796326795 - a1));
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(points[i].Ks[0].x, 5.0);
        EXPECT_NEAR(points[i].Ks[0].y, kII, 1e-14);
        EXPECT_NEAR(points[i].Ks[0].z, kIII, 1e-14);
        EXPECT_DOUBLE_EQ(points[i].Ks[1].x, -5.0);
        EXPECT_NEAR(points[i].Ks[1].y, -kII, 1e-14);
        EXPECT_DOUBLE_EQ(points[i].Js[0], 5.0);
        EXPECT_DOUBLE_EQ(points[i].Js[1], -5.0);
    }
    // By hand: mode II has magnitude 2 and phase 90 deg, mode I phase a1 = 53.13 deg (sin 0.8), so
    // the signed mode II amplitude is 2 cos(90 deg - a1) = 1.6.
    EXPECT_NEAR(kII, 1.6, 1e-12);
    EXPECT_DOUBLE_EQ(points[0].Ks[2].x, 2.0);
    EXPECT_DOUBLE_EQ(points[0].Ks[2].y, -1.0);
    EXPECT_DOUBLE_EQ(points[0].Js[2], 0.7);
    EXPECT_DOUBLE_EQ(points[1].Ks[2].x, 2.0);
    EXPECT_DOUBLE_EQ(points[1].Ks[2].y, 1.0);
    EXPECT_DOUBLE_EQ(points[1].Js[2], 0.7);
}

// Positions along a closed front; a point at position 0 after the first is the closing point.
TEST(FractureDriverTest, FrontPositionsAndPointsOfAClosedFront) {
    KTools::FemModel model;
    model.AddNode(1, KTools::Vec3D{0, 0, 0}, 0);
    model.AddNode(2, KTools::Vec3D{3, 0, 0}, 0);
    model.AddNode(3, KTools::Vec3D{3, 4, 0}, 0);
    const FrontPositionMap open = FrontPositions({1, 2, 3}, model, false);
    EXPECT_DOUBLE_EQ(*open.Find(2), 3.0 / 7.0);
    EXPECT_DOUBLE_EQ(*open.Find(3), 1.0);
    const FrontPositionMap closed = FrontPositions({1, 2, 3}, model, true);
    EXPECT_DOUBLE_EQ(*closed.Find(2), 3.0 / 12.0);
    EXPECT_DOUBLE_EQ(*closed.Find(3), 7.0 / 12.0);
    KTools::List<FrontPoint> points;
    PointHeader h;
    h.frontNodeId = 1;
    h.materialIds[0] = 3;
    h.materialIds[1] = 4;
    AddFrontPoint(points, h, {}, closed);
    h.frontNodeId = 2;
    AddFrontPoint(points, h, {20.0, 30.0}, closed);
    h.frontNodeId = 1;
    AddFrontPoint(points, h, {}, closed);
    EXPECT_EQ(points[0].NPos, 0.0);
    EXPECT_EQ(points[1].NPos, 0.25);
    EXPECT_EQ(points[2].NPos, 1.0);
    EXPECT_EQ(points[0].SectId[1], 4);
    EXPECT_EQ(points[0].mask & FrontPoint::kTemp, 0);
    EXPECT_EQ(points[1].Temp.Count(), 2);
    EXPECT_NE(points[1].mask & FrontPoint::kTemp, 0);
}

// A merge of equal counts keeps the fields the method does not produce (kink angle) but drops
// the results of another method (T beside new K); a different count replaces the points.
TEST(FractureDriverTest, StoreMergesEqualCountsWithoutStaleResults) {
    CrackGrowth growth;
    growth.ResetFront(0, 0);
    KTools::List<FrontPoint>& stored = growth.steps[0].fronts[0].points;
    FrontPoint old = PointWithK({{1, 1, 1}}, {1.0});
    old.Ts.Append(9.0);
    old.KAng = 0.3;
    old.mask |= FrontPoint::kTs | FrontPoint::kKAng;
    stored.Append(old);
    stored.Append(old);
    KTools::List<FrontPoint> fresh;
    FrontPoint p;
    p.Ks.Append(KTools::Vec3D{5, 0, 0});
    p.mask = FrontPoint::kKs;
    fresh.Append(p);
    fresh.Append(p);
    StoreFrontPoints(growth, 0, fresh, FrontPoint::kKs);
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored[1].Ks[0].x, 5.0);
    EXPECT_EQ(stored[1].KAng, 0.3);
    EXPECT_EQ(stored[1].Ts.Count(), 0);
    EXPECT_EQ(stored[1].mask & (FrontPoint::kTs | FrontPoint::kJs), 0);
    fresh.Append(p);
    StoreFrontPoints(growth, 0, fresh, FrontPoint::kKs);
    ASSERT_EQ(growth.steps[0].fronts[0].points.Count(), 3);
    EXPECT_EQ(growth.steps[0].fronts[0].points[0].KAng, 0.0);
}

// Two substeps of one load step at different times under one amplitude each get their own
// value; a "CFT_FORCE" condition never scales; time 0 and a step without the condition give 1.
TEST(FractureDriverTest, TractionScaleFollowsTheAmplitudePerSubstep) {
    KTools::FemModel model;
    while (model.loadSteps.Count() < 3) model.AddLoadStep();
    KTools::FemModel::Amplitude* amp = model.AddAmplitude(7, "ramp");
    amp->points.Append(KTools::UPair<double>{0.0, 0.0});
    amp->points.Append(KTools::UPair<double>{2.0, 4.0});
    KTools::FemModel::Amplitude* spike = model.AddAmplitude(8, "spike");
    spike->points.Append(KTools::UPair<double>{0.0, 10.0});
    spike->points.Append(KTools::UPair<double>{2.0, 10.0});
    KTools::FemModel::BoundCond* force = model.AddBoundCond(2, 0, 1);
    KTools::FemModel::SetStringValue(force->values.Ensure(), "CFT_type", "CFT_FORCE");
    KTools::FemModel::SetStringValue(force->values.Ensure(), "CFT_AMPLITUDE", "spike");
    KTools::FemModel::BoundCond* pressure = model.AddBoundCond(2, 0, 1);
    KTools::FemModel::SetStringValue(pressure->values.Ensure(), "CFT_type", "CFT_PRESSURE");
    KTools::FemModel::SetStringValue(pressure->values.Ensure(), "CFT_AMPLITUDE", "ramp");
    KTools::FemModel::LoadStep* ls = model.GetLoadStep(1);
    ls->conditionIds.Append(force->id);
    ls->conditionScales.Append(1.0);
    ls->conditionIds.Append(pressure->id);
    ls->conditionScales.Append(1.0);
    KTools::FemResults results;
    results.stepTimes.Insert(KTools::ResultsId{1, 1}, 0.25);
    results.stepTimes.Insert(KTools::ResultsId{1, 2}, 1.5);
    results.stepTimes.Insert(KTools::ResultsId{2, 1}, 1.0);
    KTools::Dict<KTools::ResultsId, double> cache;
    EXPECT_DOUBLE_EQ(CrackFaceTractionScale(1, 1, model, results, cache), 0.5);
    EXPECT_DOUBLE_EQ(CrackFaceTractionScale(1, 2, model, results, cache), 3.0);
    EXPECT_DOUBLE_EQ(CrackFaceTractionScale(1, 1, model, results, cache), 0.5);
    EXPECT_DOUBLE_EQ(CrackFaceTractionScale(1, 3, model, results, cache), 1.0);  // no time: 0
    EXPECT_DOUBLE_EQ(CrackFaceTractionScale(2, 1, model, results, cache), 1.0);  // no condition
}

// Through Compute on an exact-field template: the M-integral stores K, J and T per layer, the
// step without results keeps the largest double; displacement correlation afterwards replaces K
// and leaves no T of the M-integral beside it.
TEST(FractureDriverTest, ComputeStoresTheMethodResultsWithoutStaleOnes) {
    using namespace FractureParams::testing;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const Vec3K K = Modes(30.0, 10.0, 5.0);
    Template t(16, 2, 2, false, f, K, 50.0, {1.0, 0.0, 2.0}, 1, 1);
    for (int j = 0; j <= 4; ++j)
        t.front.frontNodes.Append(t.front.nodes[j / 2 * (t.front.cornerStride + t.front.midStride) +
                                               (j % 2) * t.front.cornerStride]);
    CrackGrowth growth;
    LoadStepMap map;
    map.EnsureLoadSteps(1);
    for (int s = 1; s <= 3; ++s) map.AddSubStep(1, s);
    growth.SetLoadStepMap(0, map);
    growth.EnsureFront(0, 0);
    SifCompParams sif;
    TemplateParams tp;
    ASSERT_EQ(Compute(false, t.model, t.results, tp, t.front, sif, growth, 0, {}), kComputed);
    const KTools::List<FrontPoint>& pts = growth.steps[0].fronts[0].points;
    ASSERT_EQ(pts.Count(), 2);
    EXPECT_NEAR(pts[0].Ks[0].x, 30.0, 0.3);
    EXPECT_EQ(pts[0].Ks[1].x, 1.7976931348623157e308);
    EXPECT_NEAR(pts[1].Ks[2].y, 20.0, 0.2);
    EXPECT_NEAR(pts[0].Ts[0], 50.0, 1.5);
    EXPECT_NEAR(pts[0].NPos, 0.25, 1e-12);
    EXPECT_NEAR(pts[1].NPos, 0.75, 1e-12);
    sif.sif_method = SifCompParams::DISP_CORR;
    ASSERT_EQ(Compute(false, t.model, t.results, tp, t.front, sif, growth, 0, {}), kComputed);
    ASSERT_EQ(pts.Count(), 2);
    EXPECT_NEAR(pts[0].Ks[0].x, 30.0, 1e-6);
    EXPECT_EQ(pts[0].Ts.Count(), 0);
    EXPECT_EQ(pts[0].mask & (FrontPoint::kTs | FrontPoint::kJs), 0);
    sif.sif_method = SifCompParams::VCCT;
    ASSERT_EQ(Compute(false, t.model, t.results, tp, t.front, sif, growth, 0, {}), kComputed);
    EXPECT_NEAR(pts[0].Ks[0].x, 30.0, 0.9);
    EXPECT_EQ(pts[0].Gs.Count(), 3);
    tp.temp_type = TemplateParams::NOTCH;
    EXPECT_EQ(Compute(false, t.model, t.results, tp, t.front, sif, growth, 0, {}), kRefused);
}

// J only (whatever the method), the opening displacements and the front geometry after meshing.
TEST(FractureDriverTest, JOnlyCodAndFrontGeometry) {
    using namespace FractureParams::testing;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const Vec3K K = Modes(30.0, 0.0, 0.0);
    Template t(16, 3, 2, true, f, K, 0.0, {1.0}, 1, 1);
    for (int j = 0; j <= 4; ++j)
        t.front.frontNodes.Append(t.front.nodes[j / 2 * (t.front.cornerStride + t.front.midStride) +
                                               (j % 2) * t.front.cornerStride]);
    CrackGrowth growth;
    LoadStepMap map;
    map.EnsureLoadSteps(1);
    map.AddSubStep(1, 1);
    growth.SetLoadStepMap(0, map);
    growth.EnsureFront(0, 0);
    SifCompParams sif;
    sif.sif_method = SifCompParams::VCCT;
    TemplateParams tp;
    ASSERT_EQ(Compute(true, t.model, t.results, tp, t.front, sif, growth, 0, {}, true), kComputed);
    const KTools::List<FrontPoint>& pts = growth.steps[0].fronts[0].points;
    ASSERT_EQ(pts.Count(), 2);
    ASSERT_EQ(pts[0].EPJs.Count(), 1);
    ASSERT_EQ(pts[0].EPJs[0].Count(), 2);
    const double J = 30.0 * 30.0 * (1 - kNu * kNu) / kE;
    EXPECT_NEAR(pts[0].EPJs[0][1], J, 0.01 * J);
    EXPECT_EQ(pts[0].mask & FrontPoint::kKs, 0);
    EXPECT_TRUE(growth.steps[0].fronts[0].Symmetry);

    ASSERT_EQ(ComputeCOD(true, t.model, t.results, tp, t.front, sif, growth, 0), kComputed);
    const double opening = Template::Opening(f, Template::Rho(1), K).y;
    EXPECT_NEAR(pts[1].CODs[0].x, opening, 1e-12);
    EXPECT_NE(pts[1].mask & FrontPoint::kDcPoint, 0);
    EXPECT_EQ(pts[1].EPJs.Count(), 0);  // another method's results do not stay beside the new ones

    RecordFrontGeometry(true, t.model, tp, t.front, growth, 0);
    ASSERT_EQ(pts.Count(), 2);
    EXPECT_DOUBLE_EQ(pts[0].NPos, 0.25);
    EXPECT_DOUBLE_EQ(pts[1].NPos, 0.75);
    EXPECT_EQ(pts[1].mask, FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes);
    const Vec3D mid = t.ToGlobal(Vec3D{0, 0, 1.5 * t.layerLength}) + t.offset;
    EXPECT_NEAR((pts[1].Coord - mid).Length(), 0.0, 1e-12);
}

// A node without displacements: status 3, the node remembered, one line in "debug_sif.txt"; a
// symbolic link in the file's place is not followed.
TEST(FractureDriverTest, MissingDisplacementsAreReportedWithoutFollowingLinks) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kel_debug_sif_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);
    KTools::FemModel model;
    model.AddNode(1, KTools::Vec3D{0, 0, 0}, 0);
    model.AddNode(2, KTools::Vec3D{1, 0, 0}, 0);
    model.AddMatProps(1);
    KTools::FemResults results;
    results.AddResultType(KTools::FemResults::kDisplacement, 0);
    results.AddVector(1, 0, KTools::FemResults::kDisplacement, KTools::Vec3D{}, KTools::ResultsId{1, 1});
    LoadStepMap map;
    map.EnsureLoadSteps(1);
    map.AddSubStep(1, 1);
    TemplateNodes::FrontData front;
    front.nodes = {1, 2};
    SifCompParams sif;
    std::ofstream("target.txt") << "keep\n";
    fs::create_symlink("target.txt", "debug_sif.txt");
    EXPECT_EQ(CheckResultData(model, results, front, sif, -1, map), kNoDisplacements);
    EXPECT_EQ(LastMissingNode, 2);
    std::string text;
    std::getline(std::ifstream("target.txt"), text);
    EXPECT_EQ(text, "keep");
    fs::remove("debug_sif.txt");
    EXPECT_EQ(CheckResultData(model, results, front, sif, -1, map), kNoDisplacements);
    std::getline(std::ifstream("debug_sif.txt"), text);
    EXPECT_EQ(text, "No displacements at node: 2 for step: 1 and substep: 1");
    fs::current_path(cwd);
    fs::remove_all(dir);
}

// The material check: a model without materials, or with an element whose material (its
// section's, else its own section id when no section has that id) has no properties, fails with
// its one line on standard output, and the data check answers 2 before it looks at any result.
TEST(FractureDriverTest, MaterialCheckWritesItsLineAndRefusesTheData) {
    struct Case {
        const char* what;
        bool withProps;       // material properties 1 exist
        int elemSection;      // the element's section id
        int sectionMaterial;  // the material of that section, -1: no such section
        const char* expected; // standard output; empty: the check passes
    };
    const char* const noData = "No material data!\n";
    const char* const noMatch = "Element material doesn't match any material property!\n";
    const Case cases[] = {
        {"no material at all", false, 1, -1, noData},
        {"no material, although a section names one", false, 5, 1, noData},
        {"the section's material has properties", true, 5, 1, ""},
        {"no section: its id is the material", true, 1, -1, ""},
        {"the section's material has none", true, 5, 3, noMatch},
        {"the section's material wins over an id that has properties", true, 1, 3, noMatch},
        {"no section and no properties for its id", true, 2, -1, noMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTools::FemModel model;
        model.AddNode(1, KTools::Vec3D{0, 0, 0}, 0);
        model.AddNode(2, KTools::Vec3D{1, 0, 0}, 0);
        model.AddNode(3, KTools::Vec3D{0, 1, 0}, 0);
        model.AddNode(4, KTools::Vec3D{0, 0, 1}, 0);
        model.AddElem(1, c.elemSection, KTools::FemModel::kTet4, KTools::List<int>{1, 2, 3, 4});
        if (c.sectionMaterial >= 0) model.AddSection(c.elemSection)->material = c.sectionMaterial;
        if (c.withProps) model.AddMatProps(1);
        const bool passes = *c.expected == '\0';
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(CheckMaterialData(model), passes);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.expected);
        // No template node: past the material check the data check has nothing left to refuse.
        KTools::FemResults results;
        LoadStepMap map;
        TemplateNodes::FrontData front;
        SifCompParams sif;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(CheckResultData(model, results, front, sif, -1, map), passes ? kComputed : kNoMaterial);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.expected);
    }
}

// The initial temperatures the analysis starts from, node by node, on four nodes: the base
// step's conditions as the deck gives them to the solve (the whole model's first, then sets and
// tables in order, the later winning, each scaled), and no field when they come to one value on
// every node, to rounding, or when only a later step holds a table.
TEST(FractureDriverTest, InitialTemperatureFieldIsTheBaseStepNodeByNode) {
    using BC = KTools::FemModel::BoundCond;
    struct Condition {
        int kind;                        // 0 the whole model, 1 the set {3, 4}, 2 a node table
        double value;                    // of the whole model or the set
        std::map<int, double> table;     // of a node table
        double scale;
        int step;
        int sid = 0;                     // the set id the deck selects it by, 0 none
    };
    struct Case {
        const char* what;
        std::vector<Condition> conditions;
        std::map<int, double> expected;  // empty: no field
        int initialSet = 0;              // the set the base step names initial, 0 none
    };
    const Case cases[] = {
        {"one value by condition, no table", {{0, 293.0, {}, 1.0, 0}}, {}},
        {"a table of one value on every node", {{2, 0.0, {{1, 293.0}, {2, 293.0}, {3, 293.0}, {4, 293.0}}, 1.0, 0}},
         {}},
        {"one value to rounding", {{2, 0.0, {{1, 293.0}, {2, 293.0 + 1e-13}, {3, 293.0 - 1e-13}, {4, 293.0}}, 1.0, 0}},
         {}},
        {"a table that rises", {{2, 0.0, {{1, 293.0}, {2, 295.0}, {3, 297.0}, {4, 299.0}}, 1.0, 0}},
         {{1, 293.0}, {2, 295.0}, {3, 297.0}, {4, 299.0}}},
        {"the whole model first, though listed after the table",
         {{2, 0.0, {{2, 300.0}}, 1.0, 0}, {0, 293.0, {}, 1.0, 0}},
         {{1, 293.0}, {2, 300.0}, {3, 293.0}, {4, 293.0}}},
        {"a set after a table wins where they meet, node 2 left out",
         {{2, 0.0, {{1, 290.0}, {3, 300.0}}, 1.0, 0}, {1, 310.0, {}, 1.0, 0}},
         {{1, 290.0}, {3, 310.0}, {4, 310.0}}},
        {"a table scaled by the step", {{2, 0.0, {{1, 100.0}, {2, 200.0}}, 2.0, 0}}, {{1, 200.0}, {2, 400.0}}},
        {"a table of a later step only", {{0, 293.0, {}, 1.0, 0}, {2, 0.0, {{1, 300.0}}, 1.0, 1}}, {}},
        {"a set selected by id, the base step naming none initial",
         {{0, 293.0, {}, 1.0, 0, 8}, {2, 0.0, {{1, 300.0}}, 1.0, 0, 8}}, {}},
        {"a set selected by id, the base step naming another initial",
         {{0, 293.0, {}, 1.0, 0, 8}, {2, 0.0, {{1, 300.0}}, 1.0, 0, 8}}, {}, 9},
        {"the set the base step names initial", {{0, 293.0, {}, 1.0, 0, 8}, {2, 0.0, {{1, 300.0}}, 1.0, 0, 8}},
         {{1, 300.0}, {2, 293.0}, {3, 293.0}, {4, 293.0}}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTools::FemModel model;
        for (int id = 1; id <= 4; ++id) model.AddNode(id, KTools::Vec3D{double(id), 0, 0}, 0);
        for (int i = 0; i < 2; ++i) model.AddLoadStep();
        KTools::FemModel::IdSet* all = model.GetOrAddNodeSet(KTools::FemModel::kAllNodesSetName);
        KTools::FemModel::IdSet* some = model.GetOrAddNodeSet("SOME");
        some->AddId(3);
        some->AddId(4);
        const int allId = all->id, someId = some->id;
        for (const Condition& k : c.conditions) {
            BC* bc = model.AddBoundCond(k.kind == 2 ? BC::kTempTable : BC::kTemp, BC::kTargetNodeSet,
                                        k.kind == 1 ? someId : allId);
            bc->value[0] = k.value;
            if (k.sid != 0) KTools::FemModel::SetIntValue(bc->values.Ensure(), "nas_sid", k.sid);
            if (k.kind == 2) {
                KTools::Dict<int, double> table;
                for (const auto& [node, t] : k.table) table.Insert(node, t);
                KTools::FemModel::IdSet* target = model.FindNodeSetById(allId);
                target->valueTables.Append(table);
                bc->hasTable = 1;
                bc->tableIndex = target->valueTables.Count() - 1;
            }
            model.GetLoadStep(k.step)->conditionIds.Append(bc->id);
            model.GetLoadStep(k.step)->conditionScales.Append(k.scale);
        }
        if (c.initialSet != 0)
            KTools::FemModel::SetIntValue(model.GetLoadStep(0)->values.Ensure(), "initial_temperature_id",
                                          c.initialSet);
        const StressFreeTemperatures field = InitialTemperatureField(model);
        std::map<int, double> got;
        for (auto it = field.Begin(); it.Valid(); it.Next()) got[it.Key()] = it.Value();
        EXPECT_EQ(got, c.expected);
    }
}

// Whether the thermal terms a computation leaves out are said. Two template nodes, displacements
// in load steps 1 and 2; the model's initial temperature (step 0) is 293 unless a case says
// otherwise. Only the methods that take the strain with do_therm_terms and leave it out are
// warned about, with the largest difference from the reference the terms would take and its step.
TEST(FractureDriverTest, ThermalTermsLeftOutAreSaidWithTheLargestDifference) {
    struct Case {
        const char* what;
        int method;
        bool jOnly;
        bool terms;
        double refTemp;               // sif.ref_temp (kNoRefTemp: not set)
        bool modelReference;          // the model starts at 293
        double step1[2], step2[2];    // nodal temperatures, NaN: none in the results
        bool step2Modal;              // step 2 a mode shape, which the terms never reach
        double stepLoad;              // a uniform temperature condition of step 1, NaN: none
        const char* expected;         // the text, empty: nothing said
    };
    const double none = std::nan("");
    const double unset = SifCompParams::kNoRefTemp;
    const char* const heated =
        "The results hold temperatures that differ from the reference temperature 293 at the crack-front template "
        "nodes (by up to -150 in load step 2). The SIFs leave the thermal terms out (do_therm_terms is off), so K may "
        "be wrong in sign and size. Compute with do_therm_terms=true and ref_temp=293 (the stress-free temperature).";
    const Case cases[] = {
        {"M-integral, heated and cooled", SifCompParams::M_INTEGRAL, false, false, unset, true, {393, 380}, {143, 200},
         false, none, heated},
        {"with the terms", SifCompParams::M_INTEGRAL, false, true, unset, true, {393, 380}, {143, 200}, false, none,
         ""},
        {"displacement correlation needs none", SifCompParams::DISP_CORR, false, false, unset, true, {393, 380},
         {143, 200}, false, none, ""},
        {"at the reference everywhere", SifCompParams::M_INTEGRAL, false, false, unset, true, {293, 293}, {293, 293},
         false, none, ""},
        {"VCCT", SifCompParams::VCCT, false, false, unset, true, {293, 300}, {293, 293}, false, none,
         "The results hold temperatures that differ from the reference temperature 293 at the crack-front template "
         "nodes (by up to 7 in load step 1). VCCT leaves the thermal terms out (do_therm_terms is off), so K may be "
         "wrong in sign and size. Compute with do_therm_terms=true and ref_temp=293 (the stress-free temperature)."},
        {"J by element rings, whatever the method", SifCompParams::DISP_CORR, true, false, unset, true, {393, 393},
         {293, 293}, false, none,
         "The results hold temperatures that differ from the reference temperature 293 at the crack-front template "
         "nodes (by up to 100 in load step 1). J by element rings leaves the thermal terms out (do_therm_terms is "
         "off), so J may be wrong in sign and size. Compute with do_therm_terms=true and ref_temp=293 (the "
         "stress-free temperature)."},
        {"the parameters' reference before the model's", SifCompParams::M_INTEGRAL, false, false, 393.0, true,
         {393, 393}, {393, 393}, false, none, ""},
        {"no reference anywhere", SifCompParams::M_INTEGRAL, false, false, unset, false, {20, 25}, {20, 20}, false,
         none,
         "The results hold temperatures that differ from the reference temperature 0 (none set) at the crack-front "
         "template nodes (by up to 25 in load step 1). The SIFs leave the thermal terms out (do_therm_terms is off), "
         "so K may be wrong in sign and size. Compute with do_therm_terms=true and ref_temp=<the stress-free "
         "temperature>."},
        {"a mode shape is not reached", SifCompParams::M_INTEGRAL, false, false, unset, true, {293, 293}, {500, 500},
         true, none, ""},
        {"a thermal load without temperatures in the results", SifCompParams::M_INTEGRAL, false, false, unset, true,
         {none, none}, {none, none}, false, 393.0,
         "The model carries a thermal load, but its results hold no temperatures at the crack-front template nodes. "
         "The SIFs leave the thermal terms out (do_therm_terms is off), so K may be wrong in sign and size. Write the "
         "nodal temperatures with the results and compute with do_therm_terms=true and ref_temp=293."},
        {"a load at the reference temperature", SifCompParams::M_INTEGRAL, false, false, unset, true, {none, none},
         {none, none}, false, 293.0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTools::FemModel model;
        model.AddNode(1, KTools::Vec3D{0, 0, 0}, 0);
        model.AddNode(2, KTools::Vec3D{1, 0, 0}, 0);
        for (int i = 0; i < 3; ++i) model.AddLoadStep();
        if (c.modelReference) {
            KTools::FemModel::BoundCond* initial =
                model.AddBoundCond(KTools::FemModel::BoundCond::kTemp, KTools::FemModel::BoundCond::kTargetNodeSet, 0);
            initial->value[0] = 293.0;
            model.GetLoadStep(0)->conditionIds.Append(initial->id);
            model.GetLoadStep(0)->conditionScales.Append(1.0);
        }
        if (!std::isnan(c.stepLoad)) {
            KTools::FemModel::BoundCond* load =
                model.AddBoundCond(KTools::FemModel::BoundCond::kTemp, KTools::FemModel::BoundCond::kTargetNodeSet, 0);
            load->value[0] = c.stepLoad;
            model.GetLoadStep(1)->conditionIds.Append(load->id);
            model.GetLoadStep(1)->conditionScales.Append(1.0);
        }
        if (c.step2Modal) KTools::FemModel::SetIntValue(model.GetLoadStep(2)->values.Ensure(), "modal_step", 1);
        KTools::FemResults results;
        results.AddResultType(KTools::FemResults::kDisplacement, 0);
        results.AddResultType(KTools::FemResults::kTemperature, 0);
        LoadStepMap map;
        for (int step = 1; step <= 2; ++step) {
            map.AddSubStep(step, 1);
            const double* temperatures = step == 1 ? c.step1 : c.step2;
            for (int node = 1; node <= 2; ++node) {
                const KTools::ResultsId id{step, 1};
                results.AddVector(node, 0, KTools::FemResults::kDisplacement, KTools::Vec3D{}, id);
                if (!std::isnan(temperatures[node - 1]))
                    results.AddScalar(node, 0, KTools::FemResults::kTemperature, temperatures[node - 1], id);
            }
        }
        KTools::List<TemplateNodes::FrontData> fronts;
        fronts.AppendDefault();
        fronts[0].nodes = {1, 2};
        SifCompParams sif;
        sif.sif_method = c.method;
        sif.do_therm_terms = c.terms;
        sif.ref_temp = c.refTemp;
        EXPECT_EQ(std::string(ThermalTermsLeftOut(model, results, fronts, sif, map, c.jOnly).CStr()), c.expected);
    }
}

// Whether a load on the crack faces that a computation leaves out is said: three load steps with
// displacements, a crack-face pressure or traction condition in the steps a case names. Only the
// methods that take that load through the pressure terms, with the terms off, are warned about,
// naming the loaded steps that have results.
TEST(FractureDriverTest, PressureTermsLeftOutAreSaidWithTheLoadedSteps) {
    using BC = KTools::FemModel::BoundCond;
    struct Case {
        const char* what;
        int method;
        bool jOnly;
        bool terms;
        std::vector<std::pair<int, int>> loads;  // (load step, condition type)
        bool step3Solved;                         // load step 3 has displacements
        const char* expected;                     // the text, empty: nothing said
    };
    const std::string way = ", so K may be wrong in sign and size. Compute with do_press_terms=true.";
    const std::string start =
        "The SIFs leave the crack-face pressure terms out (do_press_terms is off), while the crack faces carry "
        "tractions in ";
    const std::string step2 = start + "load step 2" + way;
    const std::string steps23 = start + "load steps 2 and 3" + way;
    const std::string vcct = "VCCT leaves the crack-face pressure terms out (do_press_terms is off), while the crack "
                             "faces carry tractions in load step 2" + way;
    const std::string rings = "J by element rings leaves the crack-face pressure terms out (do_press_terms is off), "
                              "while the crack faces carry tractions in load step 1, so J may be wrong in sign and "
                              "size. Compute with do_press_terms=true.";
    const Case cases[] = {
        {"a pressure, M-integral", SifCompParams::M_INTEGRAL, false, false, {{2, BC::kCftPress}}, true, step2.c_str()},
        {"with the terms", SifCompParams::M_INTEGRAL, false, true, {{2, BC::kCftPress}}, true, ""},
        {"no load on the faces", SifCompParams::M_INTEGRAL, false, false, {{2, BC::kPress}}, true, ""},
        {"displacement correlation needs none", SifCompParams::DISP_CORR, false, false, {{2, BC::kCftPress}}, true,
         ""},
        {"a traction in two steps", SifCompParams::M_INTEGRAL, false, false, {{2, BC::kCftTract}, {3, BC::kCftPress}},
         true, steps23.c_str()},
        {"a loaded step without results", SifCompParams::M_INTEGRAL, false, false,
         {{2, BC::kCftPress}, {3, BC::kCftPress}}, false, step2.c_str()},
        {"VCCT", SifCompParams::VCCT, false, false, {{2, BC::kCftPress}}, true, vcct.c_str()},
        {"J by element rings, whatever the method", SifCompParams::DISP_CORR, true, false, {{1, BC::kCftTract}}, true,
         rings.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTools::FemModel model;
        model.AddNode(1, KTools::Vec3D{0, 0, 0}, 0);
        for (int i = 0; i < 4; ++i) model.AddLoadStep();
        for (const auto& [step, type] : c.loads) {
            BC* bc = model.AddBoundCond(type, BC::kTargetNodeSet, 0);
            model.GetLoadStep(step)->conditionIds.Append(bc->id);
            model.GetLoadStep(step)->conditionScales.Append(1.0);
        }
        KTools::FemResults results;
        results.AddResultType(KTools::FemResults::kDisplacement, 0);
        LoadStepMap map;
        for (int step = 1; step <= 3; ++step) {
            map.AddSubStep(step, 1);
            const KTools::ResultsId id{step, 1};
            if (step < 3 || c.step3Solved)
                results.AddVector(1, 0, KTools::FemResults::kDisplacement, KTools::Vec3D{}, id);
            else
                results.noDispSteps.Insert(id, 0.0);  // declared, as a reader marks a step it has no values of
        }
        SifCompParams sif;
        sif.sif_method = c.method;
        sif.do_press_terms = c.terms;
        EXPECT_EQ(std::string(PressureTermsLeftOut(model, results, sif, map, c.jOnly).CStr()), c.expected);
    }
}

// Beside a field of initial temperatures (293 at node 1, 313 at node 2) the thermal terms left
// out are measured from each node's own start, whatever ref_temp says, and the way on names no
// ref_temp; a step that brings the nodes to one temperature is a thermal load over the field.
TEST(FractureDriverTest, ThermalTermsLeftOutAreMeasuredFromAFieldNodeByNode) {
    struct Case {
        const char* what;
        double refTemp;
        double step1[2];   // nodal temperatures, NaN: none in the results
        double stepLoad;   // a uniform temperature condition of step 1, NaN: none
        const char* expected;
    };
    const double none = std::nan("");
    const char* const changed =
        "The results hold temperatures that differ from the model's initial temperatures at the crack-front template "
        "nodes (by up to 100 in load step 1). The SIFs leave the thermal terms out (do_therm_terms is off), so K may "
        "be wrong in sign and size. Compute with do_therm_terms=true (the stress-free state is the model's initial "
        "temperature at each node).";
    const Case cases[] = {
        {"the same change at both nodes", SifCompParams::kNoRefTemp, {393, 413}, none, changed},
        {"the same change, a ref_temp given", 293.0, {393, 413}, none, changed},
        {"at each node's start", 293.0, {293, 313}, none, ""},
        {"a load of one value without temperatures in the results", 293.0, {none, none}, 293.0,
         "The model carries a thermal load, but its results hold no temperatures at the crack-front template nodes. "
         "The SIFs leave the thermal terms out (do_therm_terms is off), so K may be wrong in sign and size. Write the "
         "nodal temperatures with the results and compute with do_therm_terms=true (the stress-free state is the "
         "model's initial temperature at each node)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTools::FemModel model;
        model.AddNode(1, KTools::Vec3D{0, 0, 0}, 0);
        model.AddNode(2, KTools::Vec3D{1, 0, 0}, 0);
        for (int i = 0; i < 2; ++i) model.AddLoadStep();
        KTools::FemModel::IdSet* all = model.GetOrAddNodeSet(KTools::FemModel::kAllNodesSetName);
        KTools::Dict<int, double> start;
        start.Insert(1, 293.0);
        start.Insert(2, 313.0);
        all->valueTables.Append(start);
        KTools::FemModel::BoundCond* initial = model.AddBoundCond(KTools::FemModel::BoundCond::kTempTable,
                                                                  KTools::FemModel::BoundCond::kTargetNodeSet, all->id);
        initial->hasTable = 1;
        initial->tableIndex = all->valueTables.Count() - 1;
        model.GetLoadStep(0)->conditionIds.Append(initial->id);
        model.GetLoadStep(0)->conditionScales.Append(1.0);
        if (!std::isnan(c.stepLoad)) {
            KTools::FemModel::BoundCond* load = model.AddBoundCond(
                KTools::FemModel::BoundCond::kTemp, KTools::FemModel::BoundCond::kTargetNodeSet, all->id);
            load->value[0] = c.stepLoad;
            model.GetLoadStep(1)->conditionIds.Append(load->id);
            model.GetLoadStep(1)->conditionScales.Append(1.0);
        }
        KTools::FemResults results;
        results.AddResultType(KTools::FemResults::kDisplacement, 0);
        results.AddResultType(KTools::FemResults::kTemperature, 0);
        LoadStepMap map;
        map.AddSubStep(1, 1);
        for (int node = 1; node <= 2; ++node) {
            const KTools::ResultsId id{1, 1};
            results.AddVector(node, 0, KTools::FemResults::kDisplacement, KTools::Vec3D{}, id);
            if (!std::isnan(c.step1[node - 1]))
                results.AddScalar(node, 0, KTools::FemResults::kTemperature, c.step1[node - 1], id);
        }
        KTools::List<TemplateNodes::FrontData> fronts;
        fronts.AppendDefault();
        fronts[0].nodes = {1, 2};
        SifCompParams sif;
        sif.sif_method = SifCompParams::M_INTEGRAL;
        sif.ref_temp = c.refTemp;
        EXPECT_EQ(std::string(ThermalTermsLeftOut(model, results, fronts, sif, map, false).CStr()), c.expected);
    }
}

// The digits a set of written numbers carries, read back from the numbers alone: a print with a
// fixed count of digits, single-precision floats written whole (Python 3) or to twelve digits
// (Python 2), and doubles.
TEST(FractureDriverTest, TheWrittenPrecisionOfASetOfNumbers) {
    const double raw[] = {46.61234567891234, -1.2345678901234567e-3, 7.77e-5, 0.1, 123.456789012345};
    auto written = [&](int digits) {
        KTools::List<double> out;
        for (const double v : raw) {
            char text[64];
            std::snprintf(text, sizeof text, "%.*e", digits - 1, v);
            out.Append(std::strtod(text, nullptr));
        }
        return out;
    };
    KTools::List<double> singles, singlesTwelve;
    for (const double v : raw) {
        const double f = static_cast<float>(v);
        singles.Append(f);
        char text[64];
        std::snprintf(text, sizeof text, "%.12g", f);
        singlesTwelve.Append(std::strtod(text, nullptr));
    }
    KTools::List<double> doubles;
    for (const double v : raw) doubles.Append(v);
    doubles.Append(0.0);  // a zero tells nothing
    struct Case {
        const char* what;
        KTools::List<double> values;
        int digits;
        bool single;
    };
    const Case cases[] = {
        {"six digits (ccx's ASCII results)", written(6), 6, false},
        {"seven digits (a NASTRAN punch)", written(7), 7, false},
        {"fifteen digits", written(15), 15, false},
        {"singles written whole", singles, 17, true},
        {"singles written to twelve digits", singlesTwelve, 12, true},
        {"doubles", doubles, 17, false},
        {"nothing but zeros", KTools::List<double>{0.0, 0.0}, 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WrittenPrecision p = PrecisionOfWrittenValues(c.values);
        EXPECT_EQ(p.digits, c.digits);
        // a set with fewer digits than a single keeps is as coarse whatever its binary form
        if (c.digits > 8) {
            EXPECT_EQ(p.single, c.single);
        }
    }
    // Half a unit in the last place: 46.6 with six digits is good to 5e-5, as a single to 2^-19.
    EXPECT_DOUBLE_EQ(WrittenResolution(46.6, WrittenPrecision{6, false}), 5e-5);
    EXPECT_DOUBLE_EQ(WrittenResolution(-46.6, WrittenPrecision{17, true}), std::ldexp(1.0, -19));
    EXPECT_EQ(WrittenResolution(0.0, WrittenPrecision{6, false}), 0.0);
}

// An exact near-tip field (K_I 30, opening 1.6e-4 at the ring-0 outer node) on a template that
// the part carries away by a translation of up to U, written as a results file would write it:
// the warning comes when twice the last place of U is over 1 % of the opening, naming the digits
// and a way on, and not below it, nor for a crack that does not open.
TEST(FractureDriverTest, AnOpeningBelowTheResultsDigitsIsSaid) {
    using namespace FractureParams::testing;
    const FractureParams::IsotropicCTFields f(kE, kNu);
    const double opening = Template::Opening(f, Template::Rho(1), Modes(30.0, 0.0, 0.0)).Length();
    ASSERT_NEAR(opening, 1.607e-4, 1e-6);
    enum Form { kDigits, kSingle, kDouble };
    struct Case {
        const char* what;
        double K;
        double U;   // the largest translation component
        Form form;
        int digits;
        bool warned;
        const char* named;
    };
    const Case cases[] = {
        {"six digits, U 1: 1e-5 against 1.6e-4", 30.0, 1.0, kDigits, 6, true, "with 6 significant digits"},
        {"six digits, U 0.05: 1e-7", 30.0, 0.05, kDigits, 6, false, ""},
        {"seven digits, U 2: 1e-6, 0.6 %", 30.0, 2.0, kDigits, 7, false, ""},
        {"seven digits, U 10: 1e-5, 6 %", 30.0, 10.0, kDigits, 7, true, "with 7 significant digits"},
        {"singles, U 10: 2^-20, 0.6 %", 30.0, 10.0, kSingle, 0, false, ""},
        {"singles, U 40: 2^-18, 2.4 %", 30.0, 40.0, kSingle, 0, true, "in single precision"},
        {"fifteen digits, U 1e4", 30.0, 1e4, kDigits, 15, false, ""},
        {"doubles, U 1e4", 30.0, 1e4, kDouble, 0, false, ""},
        {"six digits, U 1, a crack that does not open", 0.0, 1.0, kDigits, 6, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Template t(16, 2, 2, false, f, Modes(c.K, 0.0, 0.0), 0.0, {1.0}, 1, 1);
        const KTools::ResultsId step{1, 1};
        const Vec3D move{c.U, -0.6 * c.U, 0.3 * c.U};
        auto write = [&](double v) {
            if (c.form == kSingle) return static_cast<double>(static_cast<float>(v));
            if (c.form == kDouble) return v;
            char text[64];
            std::snprintf(text, sizeof text, "%.*e", c.digits - 1, v);
            return std::strtod(text, nullptr);
        };
        for (const int id : t.front.nodes) {
            const Vec3D u = t.results.GetVector(id, KTools::FemResults::kNodalGroup,
                                                KTools::FemResults::kDisplacement, step) + move;
            t.results.AddVector(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement,
                                Vec3D{write(u.x), write(u.y), write(u.z)}, step);
        }
        LoadStepMap map;
        map.EnsureLoadSteps(1);
        map.AddSubStep(1, 1);
        const KTools::List<TemplateNodes::FrontData> fronts{t.front};
        const std::string text =
            OpeningBelowResolution(t.model, t.results, fronts, TemplateParams(), SifCompParams(), map).CStr();
        EXPECT_EQ(!text.empty(), c.warned) << text;
        if (!c.warned) continue;
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
        EXPECT_NE(text.find("crack front 1"), std::string::npos) << text;
        EXPECT_NE(text.find("load step 1"), std::string::npos) << text;
        EXPECT_NE(text.find("output_precision=full"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace FractureParams
