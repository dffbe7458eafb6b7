// The penny-crack job on the coarse block: every stage is checked; a stage that does not run
// (ccx missing, the templates not going in) fails the test naming the stage.
#include "tools/penny_chain.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <sstream>

#include "coupling/cracked_model.hpp"
#include "testsupport/fracture/template_solver_deck.hpp"
#include "testsupport/face_conformity.hpp"
#include "testsupport/fracture/handbook_sif.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "testsupport/tension_box_deck.hpp"
#include "translators/abaqus/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KelDemo::PennyRun;

TEST(PennyChain, MissingDeckStopsAtTheReadStage)
{
    PennyRun run;
    run.job.deck = KelTest::TempDir("penny_missing") + "/none.inp";
    run.job.outputDir = KelTest::TempDir("penny_missing_out");
    try {
        KelDemo::RunPennyChain(run);
        FAIL() << "a missing deck ran through";
    } catch (const KelDemo::StageError& e) {
        EXPECT_EQ(e.stage, "read");
    }
    EXPECT_TRUE(run.written.empty());
    // The failed stage still has its time recorded.
    ASSERT_EQ(run.timings.size(), 1u);
    EXPECT_EQ(run.timings[0].stage, "read");
    EXPECT_GE(run.timings[0].seconds, 0.0);
}

TEST(PennyChain, TimingLinesGiveEachStageAgainstTheSolve)
{
    // By hand: read 1 s and write 0.5 s of a 4 s solve are 25 % and 12.5 %; together 37.5 %.
    const std::vector<std::string> lines =
        KelDemo::TimingLines({{"read", 1.0}, {"solve", 4.0}, {"write", 0.5}});
    ASSERT_EQ(lines.size(), 5u);
    auto fields = [](const std::string& line) {
        std::istringstream in(line.substr(22));
        double seconds = 0.0, share = 0.0;
        in >> seconds >> share;
        return std::pair<double, double>(seconds, share);
    };
    EXPECT_EQ(lines[1].rfind("read", 0), 0u);
    EXPECT_EQ(fields(lines[1]), (std::pair<double, double>(1.0, 25.0)));
    EXPECT_EQ(fields(lines[2]), (std::pair<double, double>(4.0, 100.0)));
    EXPECT_EQ(fields(lines[3]), (std::pair<double, double>(0.5, 12.5)));
    EXPECT_EQ(lines[4].rfind("all but the solve", 0), 0u);
    EXPECT_EQ(fields(lines[4]), (std::pair<double, double>(1.5, 37.5)));
    // A chain that stopped before the solve has no share to give.
    const std::vector<std::string> stopped = KelDemo::TimingLines({{"read", 1.0}});
    ASSERT_EQ(stopped.size(), 3u);
    EXPECT_EQ(stopped[1].substr(stopped[1].find_last_not_of(' ')), "-");
}

// A failed insertion names its stage, the mesher's own text and the core's code and message
// for it; a crack the catalogue cannot build stops before the mesher.
TEST(PennyChain, FailedInsertionNamesTheMesherErrorAndItsCode)
{
    struct Case {
        std::vector<double> dimensions;
        KTools::Vec3D centre;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{2.0, 2.0}, {0.0, 50.0, 0.0}, {"the flaw does not appear to be in the body", "mesher error 186",
                                        "The flaw does not appear to be inside or intersect the input mesh"}},
        {{2.0, -2.0}, {0.0, 0.0, 0.0}, {"the flaw catalogue builds no crack of type 3"}},
        // A crack lying in the block's top face: the faces round its edges have no order.
        {{2.0, 2.0}, {10.0, 10.0, 10.0}, {"have no radial order", "mesher error 165"}},
    };
    for (const Case& c : cases) {
        PennyRun run;
        run.job.deck = KelTest::TestData("demo/block_hex20.inp");
        run.job.outputDir = KelTest::TempDir("penny_refused");
        run.job.dimensions = c.dimensions;
        run.job.centre = c.centre;
        run.job.templates = false;
        KelDemo::ReadBlock(run);
        try {
            KelDemo::InsertPenny(run);
            ADD_FAILURE() << "inserted a crack at " << c.centre.y;
        } catch (const KelDemo::StageError& e) {
            EXPECT_EQ(e.stage, "insert and remesh");
            for (const std::string& text : c.texts)
                EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what() << " lacks " << text;
        }
    }
}

// The cracked model of one insertion of the penny (a = 2, templates of a quarter of the
// radius) into `deck`, as lines: a head line with the counts, then one line a node (id and
// coordinates in hexadecimal floating point, exact to the bit) and one line an element (id,
// type, nodes), in the model's order.
std::vector<std::string> InsertedMeshLines(const std::string& deck)
{
    PennyRun run;
    run.job.deck = deck;
    run.job.outputDir = KelTest::TempDir("penny_repeat_out");
    run.job.templateRadius = 0.5;
    KelDemo::ReadBlock(run);
    KelDemo::InsertPenny(run);
    std::vector<std::string> lines;
    char line[160];
    std::snprintf(line, sizeof line, "nodes %d elements %d templates %d", run.cracked.nodes.Count(),
                  run.cracked.elems.Count(), int(run.templatesUsed));
    lines.emplace_back(line);
    for (auto it = run.cracked.nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        std::snprintf(line, sizeof line, "node %d %a %a %a", it.Key(), p.x, p.y, p.z);
        lines.emplace_back(line);
    }
    for (auto it = run.cracked.elems.Begin(); it.Valid(); it.Next()) {
        std::snprintf(line, sizeof line, "element %d %d", it.Key(), int(it.Value().type));
        std::string text = line;
        for (const int node : it.Value().nodes) {
            std::snprintf(line, sizeof line, " %d", node);
            text += line;
        }
        lines.push_back(std::move(text));
    }
    return lines;
}

// Set in the fresh process the test below starts: the deck to insert into and the file for its
// mesh lines.
constexpr const char* kRepeatDeck = "KEL_PENNY_REPEAT_DECK";
constexpr const char* kRepeatOut = "KEL_PENNY_REPEAT_OUT";

// The crack-growth loop inserts again at every step, into the same process: an insertion must
// not depend on the ones before it, nor on where the heap puts things. The same crack goes three
// times into one process and once into a fresh one (this test program started again on this
// test alone), and all four meshes agree node by node and element by element, bit for bit.
TEST(PennyChain, SameCrackInsertedAgainGivesTheMeshOfAFreshProcess)
{
    if (const char* out = std::getenv(kRepeatOut)) {
        const char* deck = std::getenv(kRepeatDeck);
        ASSERT_NE(deck, nullptr);
        std::ofstream file(out, std::ios::binary);
        for (const std::string& line : InsertedMeshLines(deck)) file << line << "\n";
        file.close();
        ASSERT_TRUE(file) << "cannot write " << out;
        return;
    }
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name();
    const std::string program = fs::read_symlink("/proc/self/exe").string();

    const std::string tetDir = KelTest::TempDir("penny_repeat_tet");
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(-10.0, -10.0, -10.0);
    box.hi = KTools::Vec3D(10.0, 10.0, 10.0);
    const std::string tetDeck = tetDir + "/box_tet10.inp";
    std::ofstream(tetDeck, std::ios::binary) << KelTest::TensionBoxDeckTet10(box, 4.0, tetDir);
    struct Case {
        const char* name;
        std::string deck;
    };
    const Case cases[] = {{"demo block of twenty-node bricks", KelTest::TestData("demo/block_hex20.inp")},
                          {"box of gmsh ten-node tetrahedra", tetDeck}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = KelTest::TempDir("penny_repeat_fresh");
        const std::string out = dir + "/mesh.txt";
        ASSERT_EQ(KelTest::RunProgram({program, filter}, dir, dir + "/log.txt",
                                      {std::string(kRepeatDeck) + "=" + c.deck, std::string(kRepeatOut) + "=" + out}),
                  0)
            << "the fresh process failed; its output is in " << dir << "/log.txt";
        std::vector<std::string> fresh;
        std::ifstream in(out, std::ios::binary);
        for (std::string line; std::getline(in, line);) fresh.push_back(line);
        ASSERT_GT(fresh.size(), 1u);
        EXPECT_NE(fresh[0].find("templates 1"), std::string::npos) << fresh[0];
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(::testing::Message() << "insertion " << k << " in this process");
            const std::vector<std::string> again = InsertedMeshLines(c.deck);
            ASSERT_EQ(again[0], fresh[0]) << "the counts differ";
            ASSERT_EQ(again.size(), fresh.size());
            int differing = 0;
            for (size_t i = 1; i < fresh.size(); ++i)
                if (again[i] != fresh[i] && ++differing <= 5)
                    ADD_FAILURE() << "fresh process: " << fresh[i] << "\nthis process:  " << again[i];
            EXPECT_EQ(differing, 0) << "lines that differ";
        }
    }
}

void UseStandin()
{
    KelTest::UseAbaqusStandin();
}

// The write and solve stages on the uncracked block: uniform tension, so by hand
// u_z(top) = sigma L / E = 100 * 20 / 210000 and u_x(10, 10, 10) = -nu sigma 20 / E, both read
// back through the wrapper.
void SolveUncracked()
{
    PennyRun run;
    run.job.deck = KelTest::TestData("demo/block_hex20.inp");
    run.job.outputDir = KelTest::TempDir("penny_uncracked");
    run.job.jobName = "block";
    KelDemo::ReadBlock(run);
    ASSERT_TRUE(ReadAbaqusModel(run.cracked, run.job.deck.c_str(), 0, 0, false));
    KelDemo::WriteCrackedDeck(run);
    run.job.processors = 2;  // the test suite runs solves side by side
    KelDemo::SolveAndReadResults(run);
    ASSERT_TRUE(run.results);
    const KTools::ResultsId step{run.results->LastLoadStep(), -1};
    int top = 0;
    for (auto it = run.cracked.nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D p = it.Value().position;
        const KTools::Vec3D u =
            run.results->GetVector(it.Key(), KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, step);
        if (std::fabs(p.z - 10.0) < 1e-9) {
            EXPECT_NEAR(u.z, 100.0 * 20.0 / 210000.0, 1e-8) << it.Key();
            ++top;
        }
        if ((p - KTools::Vec3D(10.0, 10.0, 10.0)).Length() < 1e-9) {
            EXPECT_NEAR(u.x, -0.3 * 100.0 * 20.0 / 210000.0, 1e-8);
            EXPECT_NEAR(u.y, -0.3 * 100.0 * 20.0 / 210000.0, 1e-8);
        }
    }
    EXPECT_EQ(top, 65);  // 5 x 5 corners and 2 * 4 * 5 edge mid-nodes on the top face
}

TEST(PennyChain, UncrackedBlockSolvesToUniformTension)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
    UseStandin();
    SolveUncracked();
}

// The penny-cracked cylinder of the fracture methods' tests (crack radius a, cylinder radius and
// half-height 10 a, the full template of 8 rings turned about the axis, the seam's outer-ring
// nodes made one) as an ABAQUS deck held at the uncracked body's displacements under tension
// sigma along z, and the template's description as the mesher hands it over, the merged nodes
// standing in for their mates as in a closed front.
std::string PennyCylinderDeck(FractureParams::testing::Template& t, FractureParams::testing::CentreCrackPlate plane,
                              int layers, double sigma, Msh3D::CrackRegion3D::FrontTemplateInfo& info)
{
    using FractureParams::testing::kE;
    using FractureParams::testing::kNu;
    using FractureParams::testing::kPi;
    const double B = plane.W, eps = 1e-9 * B;
    plane.Shape(t);
    const double length = layers * t.layerLength;
    std::map<std::tuple<long, long, long, int>, int> byPosition;
    std::map<int, int> alias;
    for (int id = 1; id <= int(t.polar.size()); ++id) {
        KTools::FemModel::Node* node = t.model.FindNode(id);
        const KTools::Vec3D q = node->position;
        const double phi = -2.0 * kPi * q.z / length;
        node->position = KTools::Vec3D{q.x * std::cos(phi), q.x * std::sin(phi), q.y};
        const double th = t.polar[id - 1].y;
        const int face = th > kPi - 1e-12 ? 1 : (th < -kPi + 1e-12 ? -1 : 0);
        const auto key = std::make_tuple(std::lround(node->position.x * 1e6), std::lround(node->position.y * 1e6),
                                         std::lround(node->position.z * 1e6), face);
        const auto [at, added] = byPosition.emplace(key, id);
        if (!added) alias[id] = at->second;
    }
    std::ostringstream inp;
    inp.precision(12);
    inp << FractureParams::testing::MeshCards(t, nullptr, &alias) << "*STEP\n*STATIC\n*BOUNDARY\n";
    for (int id = 1; id <= int(t.polar.size()); ++id) {
        if (alias.count(id) != 0) continue;
        const KTools::Vec3D& p = t.model.FindNode(id)->position;
        if (std::hypot(p.x, p.y) > B - eps || std::fabs(p.z) > B - eps) {
            // u = eps x with eps_zz = sigma / E, eps_xx = eps_yy = -nu sigma / E.
            inp << id << ", 1, 1, " << -kNu * sigma / kE * p.x << "\n"
                << id << ", 2, 2, " << -kNu * sigma / kE * p.y << "\n"
                << id << ", 3, 3, " << sigma / kE * p.z << "\n";
        }
    }
    inp << "*END STEP\n";
    info = Msh3D::CrackRegion3D::FrontTemplateInfo();
    info.frontNodeCounts.Append(t.front.layers);
    info.numRings = t.front.rings;
    info.numCirc = t.front.circ;
    info.numSectionNodes = t.front.cornerStride;
    info.numLayerNodes = t.front.midStride;
    info.closed = true;
    KTools::List<int> nodes;
    for (const int id : t.front.nodes) nodes.Append(alias.count(id) != 0 ? alias[id] : id);
    info.sectionNodes.Append(nodes);
    return inp.str();
}

// The stages from the write on over a cracked model that carries its template sets: the deck
// written, solved through the wrapper on ccx, the fracture parameters and the CSV, against the
// closed forms: K_I by the M-integral within 2 %, K_II and K_III below 1 %, by displacement
// correlation within 3 %.
TEST(PennyChain, TemplatedCrackFromWriteToReport)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
    UseStandin();
    const FractureParams::IsotropicCTFields f(FractureParams::testing::kE, FractureParams::testing::kNu);
    const double a = 2.0, sigma = 100.0;
    FractureParams::testing::CentreCrackPlate plane{a, 10 * a, 10 * a};
    plane.rings = 8;
    plane.blend = 3;
    const int layers = 8;
    FractureParams::testing::Template t(2 * plane.positions, plane.rings, layers, false, f,
                                        FractureParams::testing::Modes(0, 0, 0), 0.0, {1.0}, 1, 1);
    Msh3D::CrackRegion3D::FrontTemplateInfo info;
    const std::string dir = KelTest::TempDir("penny_templated");
    const std::string deck = dir + "/cylinder.inp";
    {
        std::ofstream out(deck, std::ios::binary);
        out << PennyCylinderDeck(t, plane, layers, sigma, info);
    }

    PennyRun run;
    run.job.deck = deck;
    run.job.outputDir = dir + "/out";
    run.job.radius = a;
    run.job.stress = sigma;
    // Progress lines may come from the solve's heartbeat thread.
    std::mutex linesMutex;
    std::vector<std::string> lines;
    run.progress = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(linesMutex);
        lines.push_back(line);
    };
    KelDemo::ReadBlock(run);
    ASSERT_TRUE(ReadAbaqusModel(run.cracked, deck.c_str(), 0, 0, false));
    const int front = run.frontIds.NewFrontId();
    WriteCrackTemplateSets(front, info, 0, run.cracked);
    run.templatesUsed = true;
    KelDemo::WriteCrackedDeck(run);
    run.job.processors = 2;  // the test suite runs solves side by side
    KelDemo::SolveAndReadResults(run);
    KelDemo::FrontParameters(run);
    KelDemo::WriteFrontCsv(run);

    const double exact = KelTest::PennyClosedForm(sigma, a);
    ASSERT_EQ(run.front.size(), size_t(layers));
    for (const KelDemo::FrontValue& v : run.front) {
        SCOPED_TRACE(::testing::Message() << v.position.x << ", " << v.position.y << ", " << v.position.z);
        EXPECT_NEAR(std::hypot(v.position.x, v.position.y), a, 1e-6);
        EXPECT_NEAR(v.kiM, exact, 0.02 * exact);
        EXPECT_LT(std::fabs(v.kiiM), 0.01 * exact);
        EXPECT_LT(std::fabs(v.kiiiM), 0.01 * exact);
        EXPECT_NEAR(v.kiDc, exact, 0.03 * exact);
        // J of plane strain from the closed form, and the penny's T-stress under normal tension,
        // -(1 + 2 nu) sigma / 2.
        const double nu = FractureParams::testing::kNu, J = exact * exact * (1 - nu * nu) / FractureParams::testing::kE;
        EXPECT_NEAR(v.j, J, 0.04 * J);
        EXPECT_NEAR(v.t, -(1 + 2 * nu) * sigma / 2, 0.05 * (1 + 2 * nu) * sigma / 2);
    }
    // The CSV: a header and one row per front point, K_I of the first point as computed.
    ASSERT_EQ(run.written.size(), 2u);
    std::ifstream csv(run.written[1]);
    std::string header, row;
    std::getline(csv, header);
    EXPECT_EQ(header.rfind("x,y,z,KI_M,", 0), 0u);
    int rows = 0;
    double firstKi = 0.0;
    while (std::getline(csv, row)) {
        if (rows++ == 0) {
            std::istringstream in(row);
            std::string cell;
            for (int c = 0; c < 4; ++c) std::getline(in, cell, ',');
            firstKi = std::stod(cell);
        }
    }
    EXPECT_EQ(rows, layers);
    EXPECT_NEAR(firstKi, run.front[0].kiM, 1e-5 * exact);
    const std::vector<std::string> expected{"stage: write", "stage: solve", "stage: fracture parameters",
                                            "fracture parameters: 8 front points", "stage: report"};
    for (const std::string& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // Every stage from the write on has its time.
    ASSERT_EQ(run.timings.size(), 5u);
    EXPECT_EQ(run.timings[2].stage, "solve");
}

// The plane-strain K_I field about a penny's front (crack plane z = 0, opening along z) as the
// displacements of the template nodes, each slice's nodes placed about the slice's own front node
// (on a faceted front the mid-side slices' front nodes lie on the chords): the front methods must
// read K_I back from the template as meshed, before any solve, which checks the meshed
// template's node order against the methods' walk. A crack-face node takes the side of the
// elements it belongs to.
KTools::FemResults PennyFieldOnTemplate(KTools::FemModel& model, const TemplateNodes::FrontData& front, double KI)
{
    const FractureParams::IsotropicCTFields field(FractureParams::testing::kE, FractureParams::testing::kNu);
    if (!model.derivedTablesCurrent) model.BuildNodeElemMap();
    KTools::FemResults results;
    results.AddResultType(KTools::FemResults::kDisplacement, KTools::FemResults::kNodalGroup);
    int start = 0;
    for (int slice = 0; slice < front.layers; ++slice) {
        const int count = slice % 2 == 0 ? front.cornerStride : front.midStride;
        const KTools::Vec3D tip = model.FindNode(front.nodes[start])->position;
        const KTools::Vec3D radial = KTools::Vec3D(tip.x, tip.y, 0.0).Normalized();
        for (int k = start; k < start + count; ++k) {
            const int id = front.nodes[k];
            const KTools::Vec3D d = model.FindNode(id)->position - tip;
            const double x = d.Dot(radial), y = d.z;
            double theta = std::atan2(y, x);
            if (std::fabs(y) < 1e-9 && x < -1e-9) {
                double side = 0.0;
                for (const int e : *model.nodeElemMap.Lookup(id))
                    for (const int n : model.FindElem(e)->nodes) side += model.FindNode(n)->position.z;
                theta = side < 0.0 ? -FractureParams::testing::kPi : FractureParams::testing::kPi;
            }
            const FractureParams::Mat3 U = field.UnitDisplacementsAt(std::hypot(x, y), theta);
            const KTools::Vec3D u = radial * (U[0][0] * KI) + KTools::Vec3D(0.0, 0.0, U[1][0] * KI);
            results.AddVector(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, u,
                              KTools::ResultsId{1, 1});
        }
        start += count;
    }
    return results;
}

TEST(PennyChain, BlockWithPennyAgainstTheClosedForm)
{
    UseStandin();
    PennyRun run;
    run.job.deck = KelTest::TestData("demo/block_hex20.inp");
    run.job.outputDir = KelTest::TempDir("penny_chain");

    // The block as read: 4 x 4 x 4 twenty-node bricks; by hand, corner nodes 5^3 = 125 and
    // edge mid-nodes 3 directions * 4 edges * 5^2 lines = 300.
    KelDemo::ReadBlock(run);
    EXPECT_EQ(run.uncracked.elems.Count(), 64);
    EXPECT_EQ(run.uncracked.nodes.Count(), 425);

    // The demo's templates (a tenth of the crack radius) remesh the block into some 47,000 nodes
    // whose solve alone takes minutes; the test runs the same job with templates of a quarter of
    // the radius (about 16,600 nodes, under a minute in ccx) unless the demo's mesh is asked for.
    const bool demoMesh = std::getenv("KEL_PENNY_FULL") != nullptr;
    if (!demoMesh) run.job.templateRadius = 0.5;
    try {
        KelDemo::InsertPenny(run);
        ASSERT_GT(run.cracked.elems.Count(), 0);
        // Every element face with all its nodes matched once, on the block's walls or a crack face.
        KelTest::ExpectConforming(
            KelTest::CountFaceConformity(run.cracked, KelTest::OnBoxWalls(KTools::Vec3D(-10, -10, -10), KTools::Vec3D(10, 10, 10))));
        if (run.templatesUsed) {
            const double KI = 100.0;  // any value: the field is put in by hand
            for (const int id : KelDemo::TemplateFrontIds(run.cracked, run.frontIds)) {
                const TemplateNodes::FrontData front = KelDemo::TemplateFromSets(run.cracked, id);
                const KTools::FemResults field = PennyFieldOnTemplate(run.cracked, front, KI);
                const std::vector<KelDemo::FrontValue> values =
                    KelDemo::FrontValuesOf(run.cracked, front, field, run.templateParams);
                for (const KelDemo::FrontValue& v : values) {
                    SCOPED_TRACE(::testing::Message() << "field on the templates at " << v.position.x << ", "
                                                      << v.position.y << ", " << v.position.z);
                    // The plane field about a curved front carries a hoop strain u_r / rho that a
                    // solved field would balance; the domain integral reads it, of the order of
                    // the template radius over the crack radius (3.6 % at a tenth, 9.4 % at a
                    // quarter). The correlation reads the opening alone.
                    EXPECT_NEAR(v.kiM, KI, 0.5 * run.job.templateRadius / run.job.radius * KI);
                    EXPECT_LT(std::fabs(v.kiiM), 0.01 * KI);
                    EXPECT_LT(std::fabs(v.kiiiM), 0.01 * KI);
                    EXPECT_NEAR(v.kiDc, KI, 0.01 * KI);
                }
            }
        }
        KelDemo::WriteCrackedDeck(run);
        ASSERT_TRUE(fs::is_regular_file(run.crackedDeck));
        if (!KelTest::StandinHasCcx()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
        run.job.processors = 2;  // the test suite runs solves side by side
    KelDemo::SolveAndReadResults(run);
        KelDemo::FrontParameters(run);
        KelDemo::WriteFrontCsv(run);
    } catch (const KelDemo::StageNotReady& e) {
        FAIL() << "stage \"" << e.stage << "\" did not run: " << e.what();
    }

    // The gate: K_I by M-integral within 2 %, K_II and K_III below 1 % of K_I, displacement
    // correlation within 3 %, at every front point.
    const double exact = KelTest::PennyClosedForm(run.job.stress, run.job.radius);
    ASSERT_FALSE(run.front.empty());
    for (const KelDemo::FrontValue& f : run.front) {
        SCOPED_TRACE(::testing::Message() << f.position.x << ", " << f.position.y << ", " << f.position.z);
        EXPECT_NEAR(std::hypot(f.position.x, f.position.y), run.job.radius, 0.02 * run.job.radius);
        EXPECT_NEAR(f.kiM, exact, 0.02 * exact);
        EXPECT_LT(std::fabs(f.kiiM), 0.01 * std::fabs(f.kiM));
        EXPECT_LT(std::fabs(f.kiiiM), 0.01 * std::fabs(f.kiM));
        EXPECT_NEAR(f.kiDc, exact, 0.03 * exact);
    }
    ASSERT_EQ(run.written.size(), 2u);
}

// The analysis code's threads: the case's own count, or the machine's cores but no more than 8.
TEST(PennyChain, SolveThreadsAreTheCasesOwnOrTheMachinesCoresUpToEight)
{
    KelDemo::PennyCase job;
    for (const int asked : {1, 2, 12}) {
        job.processors = asked;
        EXPECT_EQ(KelDemo::SolveThreads(job), asked);
    }
    job.processors = 0;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    EXPECT_EQ(KelDemo::SolveThreads(job), cores == 0 ? 1 : std::min(cores, 8));
}

}  // namespace
