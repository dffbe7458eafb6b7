/*
 * Tests the base model FrettingNucleationLife, with expected values worked out by hand or reached
 * by a second route, such as printf or a plain dictionary. Small helpers build the inputs: Curve
 * sets the life constants, Facet makes a facet key, Params fills a parameter dictionary, and
 * KeyedModel derives from the base to reach its parameter reading and set-up check. The tests run
 * from solving the life curve through load cases, table keys and printed reports to display
 * vectors and facet areas. Each one builds its own model and tables, so none relies on another
 * having run first.
 */
#include "fracture/fretting/fretting_life.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "coupling/map_bc/mesh_tools.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/log_capture.hpp"

namespace Fretting {
namespace {

using KTools::ResultsId;
using KTools::Vec3D;

// A model of the base with its life-curve constants set directly.
FrettingNucleationLife Curve(double a, double b, double c, double d)
{
    FrettingNucleationLife life;
    life.a = a;
    life.b = b;
    life.c = c;
    life.d = d;
    return life;
}

TEST(FrettingSolveCycles, ClosedFormLivesAndTheEndsOfTheSearch)
{
    struct Case {
        const char* what;
        double a, b, c, d, parameter, cycles;
    };
    // Lives from the curve inverted by hand: 2 N^-0.1 = 1 at N = 2^10; 1000 N^-0.2 = 100 at
    // N = 10^5; the ends: above the curve at one cycle, below it at the run-out.
    const Case cases[] = {
        {"two equal terms", 1.0, -0.1, 1.0, -0.1, 1.0, 1024.0},
        {"one term", 1000.0, -0.2, 0.0, -0.5, 100.0, 1.0e5},
        {"above the curve at N = 1", 1.0, -0.1, 1.0, -0.1, 3.0, 1.0},
        {"below the curve at N = 1e9", 1.0, -0.1, 1.0, -0.1, 0.1, 1.0e9},
    };
    for (const Case& k : cases) {
        const FrettingNucleationLife life = Curve(k.a, k.b, k.c, k.d);
        // The tolerance is relative, so short and long lives are held to the same precision: 1000
        // cycles at 1e9, but 1e-6 of a cycle at 1.
        EXPECT_NEAR(life.SolveCycles(k.parameter), k.cycles, 1e-6 * k.cycles) << k.what;
    }
}

TEST(FrettingSolveCycles, TwoDifferentTermsGiveBackTheLifeTheParameterCameFrom)
{
    // The two terms are equal where N^0.4 = 4, that is at N = 32. The life of 3 therefore lies
    // where the second term dominates and the other lives where the first does.
    const FrettingNucleationLife life = Curve(500.0, -0.1, 2000.0, -0.5);
    for (const double n : {3.0, 250.0, 1.0e4, 7.5e6}) {
        // The curve is evaluated forwards here and must be undone by SolveCycles. At N = 1e4 the
        // terms are about 199.05 and 20, so a life of 1e4 has to come back from about 219.05.
        const double parameter = 500.0 * std::pow(n, -0.1) + 2000.0 * std::pow(n, -0.5);
        EXPECT_NEAR(life.SolveCycles(parameter), n, 1e-6 * n) << n;
    }
}

TEST(FrettingSolveCycles, ACurveRisingWithNIsNotBracketedAndIsNoFallingCurve)
{
    const FrettingNucleationLife rising = Curve(1.0, 0.1, 1.0, 0.1);  // 2 at N = 1, 15.9 at 1e9
    // The curve does pass through 5, at N = 2.5^10 or about 9537, yet the result is 0. A life of 0
    // thus marks a curve that does not fall, while the ends of the search give 1 and 1e9.
    EXPECT_EQ(rising.SolveCycles(5.0), 0.0);
    EXPECT_FALSE(rising.LifeCurveFalls());
    EXPECT_TRUE(Curve(1.0, -0.1, 1.0, -0.1).LifeCurveFalls());
    EXPECT_FALSE(Curve(1.0, 0.0, 1.0, 0.0).LifeCurveFalls());  // flat
    // One constant that is not a number makes the whole sum NaN at every N, and such a curve must
    // not count as falling.
    EXPECT_FALSE(Curve(NAN, -0.1, 1.0, -0.1).LifeCurveFalls());
    EXPECT_FALSE(Curve(1.0, -0.1, 1.0, 400.0).LifeCurveFalls());  // 1e9^400 overflows
}

TEST(FrettingLoadCases, CountFollowsWhichCasesAreValidAndWhetherTheyDiffer)
{
    struct Case {
        ResultsId maxCase, minCase;
        int count;
    };
    // Each distinct valid case counts once, whichever of the two places it stands in. A second id
    // of -1 does not make a case invalid, and {2, 3} and {2, 4} count as two because both ids are
    // compared.
    const Case cases[] = {
        {{-1, -1}, {-1, -1}, 0}, {{2, -1}, {-1, -1}, 1}, {{2, -1}, {1, -1}, 2},
        {{2, -1}, {2, -1}, 1},   {{-1, -1}, {1, -1}, 1}, {{2, 3}, {2, 4}, 2},
    };
    for (const Case& k : cases) {
        FrettingNucleationLife life;
        life.SetLoadCases(k.maxCase, k.minCase);
        EXPECT_EQ(life.num_load_cases, k.count) << k.maxCase.first << " " << k.minCase.first;
        EXPECT_EQ(life.max_load_case, k.maxCase);
        EXPECT_EQ(life.min_load_case, k.minCase);
    }
}

// The panel's pairs count differently from SetLoadCases: without a first pair there is none.
TEST(FrettingLoadPairs, CountFollowsTheFirstPairAndWhetherTheSecondDiffers)
{
    struct Case {
        ResultsId first, second;
        int count;
    };
    // Only {-1, -1} stands for no pair: {-1, 0} in first place still counts as one. {-1, -1}
    // followed by {1, -1} gives 0 here, where SetLoadCases gives 1.
    const Case cases[] = {
        {{-1, -1}, {-1, -1}, 0}, {{-1, -1}, {1, -1}, 0}, {{2, -1}, {-1, -1}, 1}, {{2, -1}, {2, -1}, 1},
        {{2, -1}, {1, -1}, 2},   {{2, 3}, {2, 4}, 2},    {{-1, 0}, {-1, -1}, 1}, {{1, 1}, {-1, 1}, 2},
    };
    for (const Case& k : cases) {
        FrettingNucleationLife life;
        // All four tables are filled beforehand so that the check after SetLoadPairs can tell
        // emptied tables from ones that never held anything.
        life.contact_cycles.Insert(FacetNode::Node(1, Vec3D()), 1.0e5);
        life.opposite_cycles.Insert(FacetNode::Node(2, Vec3D()), 1.0e6);
        life.contact_params.Insert(FacetNode::Node(1, Vec3D()), 0.5);
        life.opposite_params.Insert(FacetNode::Node(2, Vec3D()), 0.25);
        life.SetLoadPairs(k.first, k.second);
        EXPECT_EQ(life.num_load_cases, k.count) << k.first.first << "," << k.first.second << " " << k.second.first
                                                << "," << k.second.second;
        EXPECT_EQ(life.max_load_case, k.first);
        EXPECT_EQ(life.min_load_case, k.second);
        // Results belong to the pairs they were computed for, so setting new pairs must empty
        // every table, even when the resulting count is 0. Counts cannot be negative, so a zero
        // sum means that each table is empty.
        EXPECT_EQ(life.contact_cycles.Count() + life.opposite_cycles.Count() + life.contact_params.Count() +
                      life.opposite_params.Count(),
                  0);
    }
}

// The centroid is left at its default; a test that prints coordinates has to set it itself.
FacetNode Facet(int elemId, KTools::List<int> ids)
{
    FacetNode facet;
    facet.elem_id = elemId;
    facet.node_ids = ids;
    return facet;
}

TEST(FrettingFacetNode, KeysCompareByNodeOrSameIdsInTheSameOrder)
{
    // All five keys have the hash code 15, so only the equality test can keep them apart. Five
    // insertions leave three entries: {4, 5, 6}, {6, 5, 4} and node 15.
    KTools::Dict<FacetNode, double> table;
    table.Insert(Facet(1, {4, 5, 6}), 1.0);
    table.Insert(Facet(2, {6, 5, 4}), 2.0);          // same ids, other order: another key
    table.Insert(FacetNode::Node(15, Vec3D()), 3.0);  // code 15, as the facets' sums
    table.Insert(Facet(9, {4, 5, 6}), 4.0);           // equal to the first: replaces its value
    // A node's position is not part of its key, so this replaces the 3.0 stored for node 15 at the
    // origin.
    table.Insert(FacetNode::Node(15, Vec3D(1, 2, 3)), 5.0);
    ASSERT_EQ(table.Count(), 3);
    // The lookups use element 0, which was never inserted: the element id takes no part in the
    // comparison either.
    EXPECT_EQ(*table.Lookup(Facet(0, {4, 5, 6})), 4.0);
    EXPECT_EQ(*table.Lookup(Facet(0, {6, 5, 4})), 2.0);
    EXPECT_EQ(*table.Lookup(FacetNode::Node(15, Vec3D())), 5.0);
    EXPECT_EQ(table.Lookup(Facet(0, {4, 5})), nullptr);
    EXPECT_EQ(table.Lookup(Facet(0, {15})), nullptr);  // a facet of one node is no single node
}

TEST(FrettingFacetNode, ATableWalksInTheDictionaryOrderOfItsHashCodes)
{
    KTools::Dict<FacetNode, double> table;
    KTools::Dict<int, double> byCode;
    // The id sums are 6, 100, 7 and 103. They must stay distinct, since equal sums would merge
    // into one entry of byCode and the two walks would differ in length.
    const KTools::List<int> lists[] = {{1, 2, 3}, {10, 20, 30, 40}, {7}, {100, 3}};
    for (const auto& ids : lists) {
        table.Insert(Facet(0, ids), 1.0);
        int sum = 0;
        for (const int id : ids) sum += id;
        byCode.Insert(sum, 1.0);
    }
    auto a = table.Begin();
    auto b = byCode.Begin();
    // The loop stops at the end of the shorter walk, so the two checks after it are needed to
    // catch a table with entries left over.
    for (; a.Valid() && b.Valid(); a.Next(), b.Next()) EXPECT_EQ(a.Key().HashCode(), b.Key());
    EXPECT_FALSE(a.Valid());
    EXPECT_FALSE(b.Valid());
}

TEST(FrettingResidSurf, FaceHasItsUnnormalisedNormalLengthAndCentroid)
{
    // The edges (2, 0, 0) and (0, 3, 0) have the cross product (0, 0, 6). The length is that of
    // this vector, so it is twice the triangle's area of 3.
    const FretResidSurf::Face face(Vec3D(0, 0, 0), Vec3D(2, 0, 0), Vec3D(0, 3, 0));
    EXPECT_EQ(face.normal, Vec3D(0, 0, 6));
    EXPECT_DOUBLE_EQ(face.length, 6.0);
    EXPECT_DOUBLE_EQ(face.centroid.x, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(face.centroid.y, 1.0);
    EXPECT_DOUBLE_EQ(face.centroid.z, 0.0);
}

TEST(FrettingSetFacets, CopiesTheChainAndBothFacetLists)
{
    FrettingNucleationLife life;
    KTools::Basis turned;
    // Changing e1 alone is enough to tell this frame from the default one, so a swapped order of
    // frames would show.
    turned.e1 = Vec3D(0, 1, 0);
    life.SetFacets({3, 4}, {Vec3D(1, 0, 0), Vec3D(2, 0, 0)}, {turned, KTools::Basis()}, {Facet(5, {1, 2, 3})},
                   {Facet(6, {7, 8, 9}), Facet(7, {9, 8, 10})});
    EXPECT_EQ(life.eoc_chain.Count(), 2);
    EXPECT_EQ(life.eoc_points[1], Vec3D(2, 0, 0));
    EXPECT_EQ(life.eoc_frames[0], turned);
    ASSERT_EQ(life.contact_facets.Count(), 1);
    EXPECT_EQ(life.contact_facets[0].elem_id, 5);
    ASSERT_EQ(life.opposite_facets.Count(), 2);
    EXPECT_EQ(life.opposite_facets[1].node_ids[2], 10);
}

// A row as the results file's table writes it, formatted here by printf.
std::string Row(int id, const Vec3D& at, double parameter, double cycles)
{
    char text[256];
    // Six fields, five separating blanks and the newline make 98 characters, well within the
    // buffer. Numbers keep eight significant digits, so 123456.789 is written as 123456.79.
    std::snprintf(text, sizeof text, "%12d %16.8g %16.8g %16.8g %16.8g %16.8g\n", id, at.x, at.y, at.z, parameter,
                  cycles);
    return text;
}

TEST(FrettingPrintResults, NodeReportWritesPositiveRowsTheLoadCasesAndTheCriticalBlock)
{
    FrettingNucleationLife life;
    life.max_load_case = ResultsId{3, -1};
    life.min_load_case = ResultsId{1, -1};
    // Cycles and parameters are separate tables joined by an equal key, so each row needs an entry
    // in both.
    life.contact_cycles.Insert(FacetNode::Node(7, Vec3D(1, 2, 3)), 1024.0);
    life.contact_params.Insert(FacetNode::Node(7, Vec3D(1, 2, 3)), 0.5);
    life.contact_cycles.Insert(FacetNode::Node(8, Vec3D(4, 5, 6)), 1.0e9);
    // The parameter decides whether a row is written, not the life: node 8 has a life of 1e9 and
    // still gets no row.
    life.contact_params.Insert(FacetNode::Node(8, Vec3D(4, 5, 6)), 0.0);  // left out
    life.opposite_cycles.Insert(FacetNode::Node(21, Vec3D(0.125, -2, 1e-3)), 123456.789);
    life.opposite_params.Insert(FacetNode::Node(21, Vec3D(0.125, -2, 1e-3)), 3.25);
    life.crit_point = Vec3D(1, 2, 3);
    life.crit_max_stress[0] = 100.0;
    life.crit_min_strain[3] = -0.5;

    std::ostringstream out;
    life.PrintResults(out, "contact side", "opposite side");
    const std::string expected = std::string("contact side\n") +
                                 "\t node \t\t x \t\t y \t\t z \t\t parameter \t   cycles\n" +
                                 Row(7, Vec3D(1, 2, 3), 0.5, 1024.0) + "opposite side\n" +
                                 " nearest node \t\t x \t\t y \t\t z \t\t parameter \t   cycles\n" +
                                 Row(21, Vec3D(0.125, -2, 1e-3), 3.25, 123456.789) +
                                 "max load case: 3\n"
                                 "min load case: 1\n"
                                 "coordinates at critical location:\n"
                                 "1 2 3\n"
                                 "rotated stress and strain at critical location:\n"
                                 "max stress: 100 0 0 0 0 0\n"
                                 "min stress: 0 0 0 0 0 0\n"
                                 "max strain: 0 0 0 0 0 0\n"
                                 "min strain: 0 0 0 -0.5 0 0\n"
                                 "local coordinate system at critical location:\n"
                                 "1 0 0 0 1 0 0 0 1\n";
    EXPECT_EQ(out.str(), expected);
}

TEST(FrettingPrintResults, FacetReportUsesTheElementHeaderTwiceAndFacetCentroids)
{
    FrettingNucleationLife life;
    // With this averaging the first column holds the element id and the coordinates are the
    // facet's centroid. The second table then uses the element header too, in place of "nearest
    // node".
    life.averaging = FRET_ELEM_CENT;
    FacetNode facet = Facet(42, {1, 2, 3});
    facet.centroid = Vec3D(0.5, 0.25, 0);
    life.contact_cycles.Insert(facet, 77.0);
    life.contact_params.Insert(facet, 9.5);
    std::ostringstream out;
    life.PrintResults(out, "A", "B");
    const std::string header = "\t element \t\t x \t\t y \t\t z \t\t parameter \t   cycles\n";
    // rfind with start position 0 can match only at the beginning, so this is a prefix check; the
    // critical block after the load cases is not compared.
    EXPECT_EQ(out.str().rfind("A\n" + header + Row(42, Vec3D(0.5, 0.25, 0), 9.5, 77.0) + "B\n" + header +
                                  "max load case: 0\nmin load case: 0\n",
                              0),
              0u)
        << out.str();
}

TEST(FrettingPrintResults, EmptyTablesStillWriteTitlesHeadersAndTheCriticalBlock)
{
    FrettingNucleationLife life;
    std::ostringstream out;
    life.PrintResults(out, "first", "second");
    const std::string text = out.str();
    // The default load cases are (0, -1): both print as load step 0.
    for (const char* line : {"first\n", "second\n", "max load case: 0\nmin load case: 0\n",
                             "coordinates at critical location:\n0 0 0\n",
                             "local coordinate system at critical location:\n1 0 0 0 1 0 0 0 1\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
}

// A model of the base that reads its constants as a model does.
class KeyedModel : public FrettingNucleationLife {
public:
    explicit KeyedModel(const KTools::Dict<KTools::String, double>& params)
    {
        const char* const keys[] = {"a", "b", "c", "d", "G", "scale"};
        // Keys and targets are paired by index and the count passed below covers both arrays, so
        // all three have to change together.
        double* const targets[] = {&a, &b, &c, &d, &G, &scale};
        ReadParameters(params, keys, targets, 6);
    }
    // Returns the set-up check alone, so a test sees its verdict without needing a mesh or
    // results.
    bool Compute() override { return CheckSetUp(); }
    // Starts at a value that is neither 0 nor a test input, so a G of 0 after construction shows
    // that reading a missing key writes 0 to its target.
    double G = -1.0;
};

KTools::Dict<KTools::String, double> Params(std::initializer_list<std::pair<const char*, double>> entries)
{
    KTools::Dict<KTools::String, double> params;
    for (const auto& [key, value] : entries) params.Insert(key, value);
    return params;
}

TEST(FrettingParameters, EveryKeyIsReadAndAMissingOneFailsComputeNamingIt)
{
    const KeyedModel full(Params({{"a", 1}, {"b", -0.1}, {"c", 2}, {"d", -0.2}, {"G", 80e3}, {"scale", 0.5}}));
    EXPECT_EQ(full.a, 1.0);
    EXPECT_EQ(full.d, -0.2);
    EXPECT_EQ(full.G, 80e3);
    EXPECT_EQ(full.scale, 0.5);
    // Compute is not const, so it runs on a copy of the const model.
    EXPECT_TRUE(KeyedModel(full).Compute());

    KeyedModel lacking(Params({{"a", 1}, {"b", -0.1}, {"c", 2}, {"d", -0.2}, {"scale", 0.5}}));
    EXPECT_EQ(lacking.G, 0.0);  // not another entry's value
    // The capture starts after construction, so the warning it counts is the one given while
    // Compute runs.
    KelTest::LogCapture log;
    EXPECT_FALSE(lacking.Compute());
    EXPECT_EQ(log.WarningsContaining("Fretting model parameter missing: G"), 1);
}

TEST(FrettingParameters, ARisingLifeCurveFailsComputeInsteadOfGivingZeroLives)
{
    // Every key is present, which leaves the rising curve, 2 at N = 1 and 15.9 at 1e9, as the
    // reason for the failure.
    KeyedModel rising(Params({{"a", 1}, {"b", 0.1}, {"c", 1}, {"d", 0.1}, {"G", 1}, {"scale", 0}}));
    KelTest::LogCapture log;
    EXPECT_FALSE(rising.Compute());
    EXPECT_EQ(log.WarningsContaining("Invalid life-curve constants"), 1);
}

TEST(FrettingDisplayVectors, SlipDirectionsOfFramedNodesScaledByTwiceTheDisplacement)
{
    KTools::FemResults results;
    const ResultsId step{2, -1};
    results.AddVector(1, 0, KTools::FemResults::kDisplacement, Vec3D(0.9, 1.2, 0), step);   // length 1.5
    results.AddVector(3, 0, KTools::FemResults::kDisplacement, Vec3D(0, 0, 0), step);       // zero: e1 kept
    results.AddVector(2, 0, KTools::FemResults::kDisplacement, Vec3D(1, 0, 0), ResultsId{1, -1});  // other case
    FrettingNucleationLife life;
    life.fem_results = &results;
    life.max_load_case = step;
    life.frames_ready = true;
    KTools::Basis slipAlongY;
    slipAlongY.e1 = Vec3D(0, 1, 0);
    // The x coordinate repeats the node id, which lets the loop below recover the node from each
    // point without relying on the order of the output.
    for (const int node : {1, 2, 3, 4}) life.contact_nodes.Insert(node, Vec3D(node, 0, 0));
    for (const int node : {1, 2, 3}) life.local_frames.Insert(node, slipAlongY);  // 4 has no frame
    KTools::List<Vec3D> points, vectors;
    life.GetDisplayVectors(points, vectors);
    ASSERT_EQ(points.Count(), 3);
    ASSERT_EQ(vectors.Count(), 3);
    // Node 1 moved 1.5 in the maximum case; nodes 2 (moved in another case only) and 3 (not
    // moved) keep the unit slip direction.
    for (int i = 0; i < 3; ++i) {
        const int node = static_cast<int>(points[i].x);
        // Node 1 moved by 1.5, so its unit slip direction is scaled by 2 x 1.5 = 3.
        EXPECT_EQ(vectors[i], node == 1 ? Vec3D(0, 3, 0) : Vec3D(0, 1, 0)) << node;
    }
}

TEST(FrettingMeanFacetArea, MeanOfTheSurfaceFacetsAroundANode)
{
    // One brick of 1 x 2 x 3 (the brick's corner bit a*4 + b*2 + c lies at (a, 2 b, 3 c)):
    // each corner lies on three faces of areas 2, 3 and 6.
    KTools::FemModel model;
    // Bit 5, binary 101, becomes node 6 at (1, 0, 3). The element lists its nodes in this same
    // order, so changing the numbering would give a different solid.
    for (int bit = 0; bit < 8; ++bit)
        model.AddNode(bit + 1, Vec3D((bit >> 2) & 1, 2.0 * ((bit >> 1) & 1), 3.0 * (bit & 1)), 0);
    model.AddElem(1, 1, KTools::FemModel::kBrick8, KTools::List<int>{1, 2, 3, 4, 5, 6, 7, 8});
    KTools::MeshTools tools(model);
    FrettingNucleationLife life;
    life.mesh_tools = &tools;
    for (int node = 1; node <= 8; ++node) EXPECT_NEAR(life.MeanFacetArea(node), 11.0 / 3.0, 1e-12) << node;
    // A node that is not in the mesh gives 0, and so does a model without mesh tools, so callers
    // must allow for a zero area.
    EXPECT_EQ(life.MeanFacetArea(99), 0.0);
    life.mesh_tools = nullptr;
    EXPECT_EQ(life.MeanFacetArea(1), 0.0);
}

TEST(FrettingMeanFacetArea, TrianglesCountHalfTheirCrossProduct)
{
    KTools::FemModel model;
    const Vec3D corners[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    for (int i = 0; i < 4; ++i) model.AddNode(i + 1, corners[i], 0);
    model.AddElem(1, 1, KTools::FemModel::kTet4, KTools::List<int>{1, 2, 3, 4});
    KTools::MeshTools tools(model);
    FrettingNucleationLife life;
    life.mesh_tools = &tools;
    // The origin lies on three right triangles of area 2; node 2 on two of them and on the
    // slanted face, an equilateral triangle of side 2 sqrt(2), area 2 sqrt(3).
    EXPECT_NEAR(life.MeanFacetArea(1), 2.0, 1e-12);
    // The mean is (2 + 2 + 3.4641) / 3, about 2.488. Leaving out the half would double it.
    EXPECT_NEAR(life.MeanFacetArea(2), (2.0 + 2.0 + 2.0 * std::sqrt(3.0)) / 3.0, 1e-12);
}

}  // namespace
}  // namespace Fretting
