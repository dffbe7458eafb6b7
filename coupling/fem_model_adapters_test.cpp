// Hand-over of solid and surface models to the surface reconstruction and the mesher's region.
#include "coupling/fem_model_adapters.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <initializer_list>
#include <set>
#include <stdexcept>
#include <utility>

#include "coupling/cracked_model.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "msh3d/region/fill_mesh_flaw.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "testsupport/msh3d/crack_region_test_checks.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "testsupport/fem/structured_block.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

namespace {

// Four bricks in a row, sections 1 to 4: 1 and 2 of material 1 without a system, 3 of
// material 1 in system 5, 4 of material 2.
FemModel FourSections()
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(4, 1, 1), 4, 1, 1, FemModel::kBrick20);
    const int material[4] = {1, 1, 1, 2}, system[4] = {0, 0, 5, 0};
    for (int s = 1; s <= 4; ++s) {
        FemModel::Section* section = model.AddSection(s);
        section->material = material[s - 1];
        section->coordSys = system[s - 1];
        model.FindElem(s)->section = s;
    }
    return model;
}

void SetTable(FemModel& model, const char* name, std::initializer_list<std::pair<int, int>> entries)
{
    Dict<int, int> table;
    for (const auto& [key, value] : entries) table.Insert(key, value);
    FemModel::SetValue(model.modelValues, name, std::make_unique<FemModel::ValueIntMap>(std::move(table)));
}

// Two triangles and a quadrilateral (a tri6 among them) over six nodes, with their tables.
FemModel SurfaceModel()
{
    FemModel model;
    for (int n = 1; n <= 6; ++n) model.AddNode(n, Vec3D(n % 3, n / 3, 0), 0);
    FemModel::SetStringValue(model.FindNode(2)->values.Ensure(), "Retain", "no");
    model.AddElem(10, 0, FemModel::kSurfTriangle3, List<int>{1, 2, 3});
    model.AddElem(11, 0, FemModel::kSurfQuad4, List<int>{1, 3, 4, 5});
    model.AddElem(12, 0, FemModel::kSurfTriangle6, List<int>{3, 4, 6, 1, 2, 5});
    SetTable(model, "FacetRgn0", {{10, 1}, {11, 1}, {12, 2}});
    SetTable(model, "FacetRgn1", {{10, 0}, {11, 2}, {12, 0}});
    SetTable(model, "RetainedFacets", {{10, 0}, {11, 3}, {12, 0}});
    SetTable(model, "RegionMat", {{1, 7}, {2, 8}});
    return model;
}

}  // namespace

TEST(FemModelAdapters, RegionsBySectionPairsOrBySectionIds)
{
    FemModel model = FourSections();
    // a fifth brick whose section is not in the table takes the region of the element before it
    FemModel::Elem extra = *model.FindElem(4);
    extra.section = 99;
    model.AddElemRecord(5, extra);
    int before = -1, previous = -1;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        if (it.Key() == 5) before = previous;
        previous = it.Key();
    }
    Dict<int, int> byPair, byId;
    ElemRegions(model, true, byPair);
    ElemRegions(model, false, byId);
    // pairs (1, 0) for sections 1 and 2, (1, 5) and (2, 0): three regions numbered 1 to 3
    EXPECT_EQ(*byPair.Lookup(1), *byPair.Lookup(2));
    std::set<int> numbers{*byPair.Lookup(1), *byPair.Lookup(3), *byPair.Lookup(4)};
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3}));
    for (int e = 1; e <= 4; ++e) EXPECT_EQ(*byId.Lookup(e), e);
    if (before < 0) {
        EXPECT_EQ(*byId.Lookup(5), 1);
        EXPECT_EQ(*byPair.Lookup(5), 4);
    } else {
        EXPECT_EQ(*byId.Lookup(5), *byId.Lookup(before));
        EXPECT_EQ(*byPair.Lookup(5), *byPair.Lookup(before));
    }
}

TEST(FemModelAdapters, SolidModelHandsOverNodesAndSolidsOnly)
{
    FemModel model = FourSections();
    model.AddOtherElem(50, 1, List<int>{1, 2});
    model.AddElem(51, 1, FemModel::kSurfQuad4, List<int>{1, 2, 3, 4});
    FemModel::SetIntValue(model.FindNode(1)->values.Ensure(), "Retain", 0);
    // A mid-side node (off the unit grid) that is retained, and one more that is not; a node no
    // element uses.
    int retainedMid = 0, plainMid = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (p.x == std::floor(p.x) && p.y == std::floor(p.y) && p.z == std::floor(p.z)) continue;
        (retainedMid == 0 ? retainedMid : plainMid) = it.Key();
        if (plainMid != 0) break;
    }
    ASSERT_NE(plainMid, 0);
    FemModel::SetIntValue(model.FindNode(retainedMid)->values.Ensure(), "Retain", 1);
    model.AddNode(999, Vec3D(9, 9, 9), 0);
    GeomRecon recon;
    GeomReconFromFemModel(model, recon, true, -1, false);
    // The corners of four bricks in a row (a 5 x 2 x 2 grid), and the retained mid-side node.
    EXPECT_EQ(recon.nodes.Count(), 5 * 2 * 2 + 1);
    for (auto it = recon.nodes.Begin(); it.Valid(); it.Next()) {
        if (it.Key() == retainedMid) continue;
        const Vec3D& p = it.Value();
        EXPECT_TRUE(p.x == std::floor(p.x) && p.y == std::floor(p.y) && p.z == std::floor(p.z)) << it.Key();
        EXPECT_EQ(*recon.nodes.Lookup(it.Key()), model.FindNode(it.Key())->position);
    }
    EXPECT_TRUE(recon.nodes.Contains(retainedMid));
    EXPECT_FALSE(recon.nodes.Contains(plainMid));
    EXPECT_FALSE(recon.nodes.Contains(999));
    EXPECT_EQ(recon.elem_ids.Count(), 4);
    EXPECT_EQ(recon.quadratic, 0);   // handed over as linear
    ASSERT_TRUE(recon.node_flags.Contains(1));
    ASSERT_TRUE(recon.node_flags.Contains(retainedMid));
    EXPECT_EQ(recon.node_flags.Count(), 2);
}

// The open copies the model while it hands it over: the hand-over must read node values as they
// are stored, packed ones too, marking the retained nodes without unpacking anyone's values.
TEST(FemModelAdapters, PackedNodeValuesAreReadAsStored)
{
    FemModel model = FourSections();
    static const char* const kRetainNames[] = {"Retain"};
    static const char* const kOtherNames[] = {"Front"};
    static const FemModel::ValueDictPtr::PackedLayout kRetain{kRetainNames, 1, nullptr};
    static const FemModel::ValueDictPtr::PackedLayout kOther{kOtherNames, 1, nullptr};
    const int one = 1;
    model.FindNode(1)->values.SetPacked(kRetain, &one, nullptr, 0);
    model.FindNode(2)->values.SetPacked(kOther, &one, nullptr, 0);
    GeomRecon recon;
    GeomReconFromFemModel(model, recon, true, -1, false);
    EXPECT_TRUE(recon.node_flags.Contains(1));
    EXPECT_FALSE(recon.node_flags.Contains(2));
    EXPECT_EQ(recon.node_flags.Count(), 1);
    EXPECT_TRUE(model.FindNode(1)->values.IsPacked());
    EXPECT_TRUE(model.FindNode(2)->values.IsPacked());
}

TEST(FemModelAdapters, SurfaceModelFacetsRegionsAndRetainedFlags)
{
    const FemModel model = SurfaceModel();
    {
        GeomRecon recon;
        testing::internal::CaptureStdout();
        try {
            GeomReconFromSurfFemModel(model, recon);
        } catch (...) {
            // the reconstruction of so small a surface may refuse it; the hand-over is done
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("Surf Recon: start\nTHE SHORTEST EDGE IS 1\n", 0), 0u) << out;
        ASSERT_TRUE(recon.facets);
        ASSERT_EQ(recon.facets->Count(), 3);
        EXPECT_EQ(recon.facets->Lookup(12)->nodes[3], -1);   // a tri6 by its corners
        EXPECT_TRUE(recon.facets->Lookup(11)->retained);
        EXPECT_EQ(recon.facets->Lookup(11)->region1, 2);
        EXPECT_EQ(*recon.region_materials->Lookup(2), 8);
        EXPECT_TRUE(recon.node_flags.Contains(2));   // "Retain" = "no" still retains
    }
    {
        Msh3D::CrackRegion3D region;
        CrackRegionFromSurfFemModel(model, region);
        EXPECT_EQ(region.nodes.Count(), 6);
        ASSERT_EQ(region.boundaryFaces.Count(), 2);   // the tri6 is not taken
        EXPECT_FALSE(region.boundaryFaces.Contains(12));
        EXPECT_EQ(*region.regionMaterials.Lookup(1), 7);
    }
}

TEST(FemModelAdapters, MissingSurfaceTablesOrEntriesAreFormatErrors)
{
    struct Case {
        const char* value;
        bool wholeValue;
    };
    for (const Case& c : {Case{"FacetRgn0", true}, Case{"RetainedFacets", false}, Case{"RegionMat", true},
                          Case{"FacetRgn1", false}}) {
        FemModel model = SurfaceModel();
        if (c.wholeValue) FemModel::RemoveValue(model.modelValues, c.value);
        else static_cast<FemModel::ValueIntMap*>(model.modelValues.Lookup(c.value)->get())->value.Remove(11);
        for (int target = 0; target < 2; ++target) {
            try {
                if (target == 0) {
                    GeomRecon recon;
                    testing::internal::CaptureStdout();
                    try {
                        GeomReconFromSurfFemModel(model, recon);
                    } catch (...) {
                        testing::internal::GetCapturedStdout();
                        throw;
                    }
                    testing::internal::GetCapturedStdout();
                } else {
                    Msh3D::CrackRegion3D region;
                    CrackRegionFromSurfFemModel(model, region);
                }
                ADD_FAILURE() << c.value << " target " << target;
            } catch (const SurfaceModelFormatError& e) {
                EXPECT_EQ(e.ValueName(), KTools::String(c.value));
                EXPECT_EQ(e.Key(), c.wholeValue ? -1 : 11);
            }
        }
    }
}

namespace {

// Two linear bricks in sections 5 and 6 (not in the section table), a node no solid element
// uses and a facet that the volume feed skips.
FemModel TwoBricks()
{
    FemModel m;
    int id = 1;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) m.AddNode(id++, Vec3D(i, j, k), 0);
    m.AddNode(99, Vec3D(7, 7, 7), 0);
    auto n = [](int i, int j, int k) { return 1 + i + 3 * j + 6 * k; };
    for (int b = 0; b < 2; ++b)
        m.AddElem(b + 1, 5 + b, FemModel::kBrick8,
                  {n(b, 0, 0), n(b + 1, 0, 0), n(b, 1, 0), n(b + 1, 1, 0), n(b, 0, 1), n(b + 1, 0, 1), n(b, 1, 1),
                   n(b + 1, 1, 1)});
    m.AddElem(3, 1, FemModel::kSurfTriangle3, {1, 2, 99});
    FemModel::SetStringValue(m.FindNode(1)->values.Ensure(), "Retain", "yes");
    FemModel::SetStringValue(m.FindNode(12)->values.Ensure(), "UEdge", "yes");
    FemModel::SetStringValue(m.FindNode(99)->values.Ensure(), "Retain", "yes");
    return m;
}

}  // namespace

// The remesh numbers its new nodes and elements above the largest id of any kind: a reference
// node or another element (a beam, a mass) above the solids' ids raises the start.
TEST(FemModelAdapters, NewIdsStartAboveEveryIdOfTheModel)
{
    struct Case {
        const char* name;
        int refNode;     // 0: none
        int otherElem;   // 0: none
        int lastNode;
        int lastElem;
    };
    const Case cases[] = {
        {"solids and a free node alone", 0, 0, 99, 3},
        {"a reference node above them", 9999, 0, 9999, 3},
        {"another element above them", 0, 90000, 99, 90000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FemModel model = TwoBricks();
        if (c.refNode > 0) model.AddRefNode(c.refNode, Vec3D(0, 0, 9));
        if (c.otherElem > 0) model.AddOtherElem(c.otherElem, 0, {1, 99});
        Msh3D::CrackRegion3D region;
        CrackRegionFromFemModel(model, false, region);
        EXPECT_EQ(region.lastNodeId, c.lastNode);
        EXPECT_EQ(region.lastElemId, c.lastElem);
    }
}

TEST(FemModelAdapters, SolidModelIntoTheCrackRegion)
{
    const FemModel model = TwoBricks();
    Msh3D::CrackRegion3D region;
    CrackRegionFromFemModel(model, false, region);
    EXPECT_EQ(region.nodes.Count(), 12);  // node 99 is used by no solid element
    EXPECT_FALSE(region.nodes.Contains(99));
    ASSERT_EQ(region.elems.Count(), 2);
    const Msh3D::CrackRegion3D::ElemRecord& e = *region.elems.Lookup(2);
    EXPECT_EQ(e.shape, Msh3D::CrackRegion3D::BRICK);
    EXPECT_EQ(e.order, 0);
    EXPECT_EQ(e.nodes[7], 12);
    // "Retain" on a used node: bit 1 from the node feed and bit 2 from the setter; "UEdge" bit 2
    // alone; a retained node outside every element is neither fed nor flagged.
    EXPECT_EQ(*region.nodeFlags.Lookup(1), 3);
    EXPECT_EQ(*region.nodeFlags.Lookup(12), 2);
    EXPECT_FALSE(region.nodeFlags.Contains(99));
    FemModel unusedEdge = model;
    FemModel::SetStringValue(unusedEdge.FindNode(99)->values.Ensure(), "UEdge", "yes");
    Msh3D::CrackRegion3D edged;
    CrackRegionFromFemModel(unusedEdge, false, edged);
    EXPECT_FALSE(edged.nodes.Contains(99));
    EXPECT_EQ(*edged.nodeFlags.Lookup(99), 2);  // an unused "UEdge" node is still marked
    EXPECT_FALSE(region.nodeFlags.Contains(2));
    // New ids start above every id of the model: node 99 and element 3, which no solid
    // element uses or is, keep theirs.
    EXPECT_EQ(region.lastNodeId, 99);
    EXPECT_EQ(region.lastElemId, 3);
    // The regions are those of ElemRegions, for either numbering.
    for (const bool bySection : {false, true}) {
        Msh3D::CrackRegion3D numbered;
        CrackRegionFromFemModel(model, bySection, numbered);
        Dict<int, int> expected;
        ElemRegions(model, bySection, expected);
        for (const int id : {1, 2}) EXPECT_EQ(numbered.elems.Lookup(id)->region, *expected.Lookup(id));
    }
    // Quadratic bricks keep their order and register their mid-side nodes.
    const FemModel quadratic = FourSections();
    Msh3D::CrackRegion3D second;
    CrackRegionFromFemModel(quadratic, true, second);
    EXPECT_EQ(second.elemOrder, 1);
    EXPECT_GT(second.midNodes.Count(), 0);
    // Feeding the same model again meets its own ids; a short element is refused.
    EXPECT_THROW(CrackRegionFromFemModel(model, true, region), Msh3D::CrackRegion3D::DuplicateNodeError);
    FemModel shortElem = model;
    shortElem.FindElem(2)->nodes.Remove(7);
    Msh3D::CrackRegion3D third;
    EXPECT_THROW(CrackRegionFromFemModel(shortElem, false, third), std::invalid_argument);
}

namespace {

// The crack sets of the cracked model of a penny of radius a centred at the origin: every
// crack-face node sits exactly on its partner and inside the penny, the two sides are apart,
// each side's paired faces cover pi a^2 (1 %), and the one closed front lies on the circle
// (corner nodes on the front curve, mid-side nodes on its chords).
void CheckPennyCrackSets(const FemModel& cracked, double a)
{
    const FemModel::IdSet* pairs = cracked.FindNodeSet("all_crack_node_pairs");
    const FemModel::IdSet* main = cracked.FindNodeSet("all_main_side_nodes");
    const FemModel::IdSet* mate = cracked.FindNodeSet("all_mate_side_nodes");
    const FemModel::IdSet* front = cracked.FindNodeSet("front_nodes_0");
    const FemModel::IdSet* allFront = cracked.FindNodeSet("all_front_nodes");
    const int* facesId = cracked.surfSetNames.Lookup("all_crack_faces");
    ASSERT_TRUE(pairs && main && mate && front && allFront && facesId);
    Dict<int, int> pairMap;
    pairs->FillIdMap(pairMap, true);
    EXPECT_EQ(pairMap.Count(), main->Count());
    for (auto it = pairMap.Begin(); it.Valid(); it.Next()) {
        ASSERT_TRUE(main->Contains(it.Key())) << it.Key();
        const Vec3D& p = cracked.FindNode(it.Key())->position;
        if (it.Value() < 0) {
            // A node without a partner is one where the two sides meet: on the front circle
            // (a corner node, or a mid-side node on a chord).
            EXPECT_NEAR(p.Length(), a, 3e-3 * a) << it.Key();
            continue;
        }
        ASSERT_TRUE(mate->Contains(it.Value())) << it.Value();
        EXPECT_FALSE(mate->Contains(it.Key()));
        const Vec3D& q = cracked.FindNode(it.Value())->position;
        EXPECT_LT((p - q).Length(), 1e-12) << it.Key() << " " << it.Value();
        EXPECT_LT(p.Length(), a * (1 + 1e-9)) << it.Key();
    }
    // Areas of the faces on either side, by their corner triangles.
    const FemModel::IdSet& faces = *cracked.surfSets.Lookup(*facesId);
    Dict<int, int> facePairs;
    faces.FillIdMap(facePairs, true);
    auto area = [&cracked](int key) {
        const FemModel::Elem* e = cracked.FindElem(FemModel::FaceKeyElemId(key));
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(e->type, cls);
        const int face = FemModel::FaceKeyFaceIndex(key);
        const int* c = cls->FaceCorners(face);
        auto p = [&](int k) { return cracked.FindNode(e->nodes[c[k]])->position; };
        return 0.5 * (p(1) - p(0)).Cross(p(2) - p(0)).Length();
    };
    double upper = 0.0, lower = 0.0;
    for (auto it = facePairs.Begin(); it.Valid(); it.Next()) {
        ASSERT_GE(it.Value(), 0) << it.Key();
        upper += area(it.Key());
        lower += area(it.Value());
    }
    const double disc = std::acos(-1.0) * a * a;
    EXPECT_NEAR(upper, disc, 0.01 * disc);
    EXPECT_NEAR(lower, disc, 0.01 * disc);
    // The front: closed, corner and mid-side nodes alternating round the circle.
    EXPECT_EQ(FemModel::GetIntValue(*front->values, "closed"), 1);
    List<int> ids;
    front->GetIds(ids, true);
    ASSERT_GE(ids.Count(), 12);
    EXPECT_EQ(ids.Count() % 2, 0);
    const double chord = std::cos(std::acos(-1.0) * 2.0 / ids.Count());
    for (int i = 0; i < ids.Count(); ++i) {
        const double r = cracked.FindNode(ids[i])->position.Length();
        if (i % 2 == 0) EXPECT_NEAR(r, a, 1e-3 * a) << ids[i];
        else EXPECT_NEAR(r, a * chord, 2e-3 * a) << ids[i];
        EXPECT_FALSE(main->Contains(ids[i]) || mate->Contains(ids[i])) << ids[i];
    }
    EXPECT_EQ(allFront->Count(), ids.Count());
}

// Feeds `model` (a 20 mm block centred on the origin) into `region` and inserts a centred penny of
// radius 2 normal to z: without templates, or with templates of `templateRadius` when positive.
void InsertPennyFromModel(const FemModel& model, Msh3D::CrackRegion3D& region, double templateRadius = 0.0)
{
    CrackRegionFromFemModel(model, false, region);
    TemplateParams params;
    if (templateRadius > 0.0) params.radii = {templateRadius};
    const auto penny = ParametricFlaw::CreateCrack(3, {2.0, 2.0}, params);
    ASSERT_TRUE(penny);
    Msh3D::Flaw flaw;
    Msh3D::FillMeshFlaw(*penny, flaw);
    flaw.useTemplates = templateRadius > 0.0;
    if (flaw.useTemplates) region.SetTemplateParams(params);
    region.InsertCrack(flaw);
}

}  // namespace

// A penny crack (radius 2) in a 4 x 4 x 4 block handed over from the FE model, as bricks (whose
// corners the model numbers with the first local axis in the highest bit) and as tetrahedra: the
// insertion closes, the tetrahedra are all valid and fill the block's 8000, and the cracked
// model built back from the region carries the crack as its named sets.
TEST(FemModelAdapters, PennyInABlockFromTheFemModel)
{
    for (const FemModel::ElemType type : {FemModel::kBrick8, FemModel::kTet4}) {
        SCOPED_TRACE(::testing::Message() << "element type " << static_cast<int>(type));
        FemModel model;
        KelTest::BlockMesher(model).AddBlock(Vec3D(-10, -10, -10), Vec3D(20, 20, 20), 4, 4, 4, type);
        Msh3D::CrackRegion3D region;
        ASSERT_NO_FATAL_FAILURE(InsertPennyFromModel(model, region));
        ASSERT_GT(region.output.elems.Count(), 0);
        double volume = 0.0;
        for (auto it = region.output.elems.Begin(); it.Valid(); it.Next()) {
            const Msh3D::CrackRegion3D::OutputElem& e = it.Value();
            ASSERT_EQ(e.cornerCount, 4) << it.Key();
            auto p = [&](int local) { return *region.output.nodes.Lookup(e.corners[local]); };
            // The linear tetrahedron's Jacobian determinant over six: its volume when valid.
            const double v = (p(0) - p(3)).Dot((p(1) - p(3)).Cross(p(2) - p(3))) / 6.0;
            EXPECT_GT(v, 0.0) << it.Key();
            volume += v;
        }
        EXPECT_NEAR(volume, 8000.0, 8000.0 * 1e-9);

        FemModel cracked;
        CrackFrontIds ids;
        FemModelFromCrackRegion(region, false, cracked, ids, model, false, -1, false);
        EXPECT_EQ(cracked.elems.Count(), region.output.elems.Count());
        CheckPennyCrackSets(cracked, 2.0);
    }
}

// The insertion without templates knows its front as a chain of flaw vertices, while the volume
// mesh uses the nodes the edge-node placer put along the front curve: the front node set must
// name those nodes (used by elements), and every crack-side node left in the pairs has a partner
// (front nodes, shared by both sides, are in no pair).
TEST(FemModelAdapters, PennyFrontNodesAreNodesOfTheMesh)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(-10, -10, -10), Vec3D(20, 20, 20), 4, 4, 4, FemModel::kBrick8);
    Msh3D::CrackRegion3D region;
    ASSERT_NO_FATAL_FAILURE(InsertPennyFromModel(model, region));
    FemModel cracked;
    CrackFrontIds ids;
    FemModelFromCrackRegion(region, false, cracked, ids, model, false, -1, false);
    Dict<int, int> used;
    for (auto it = cracked.elems.Begin(); it.Valid(); it.Next())
        for (const int n : it.Value().nodes) used.Insert(n, 0);
    List<int> front;
    cracked.FindNodeSet("front_nodes_0")->GetIds(front, true);
    for (const int n : front) EXPECT_TRUE(used.Contains(n)) << n;
    Dict<int, int> pairs;
    cracked.FindNodeSet("all_crack_node_pairs")->FillIdMap(pairs, true);
    for (auto it = pairs.Begin(); it.Valid(); it.Next()) EXPECT_GE(it.Value(), 0) << it.Key();
}

// The same with quarter-point front templates, in an 8 x 8 x 8 block of 20-node bricks: every
// completed element (template wedges and bricks, tetrahedra round them) is valid at every Gauss
// point, the volumes fill the block, each crack face covers pi a^2 within 1 % and every element
// face is shared, on the block's boundary or a crack face.
TEST(FemModelAdapters, PennyWithTemplatesInABrick20Block)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(-10, -10, -10), Vec3D(20, 20, 20), 8, 8, 8, FemModel::kBrick20);
    Msh3D::CrackRegion3D region;
    ASSERT_NO_FATAL_FAILURE(InsertPennyFromModel(model, region, 0.5));
    PennyChecks::CheckElements(region, 8000.0);
    PennyChecks::CheckCrackFacesAndNeighbours(region, 2.0, 10.0);
    PennyChecks::CheckRebuiltFlaw(region, 2.0);
}
