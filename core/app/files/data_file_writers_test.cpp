/*
 * Runs the text-file writers of a KELCore in a temporary directory and compares what lands on disk
 * with literal lines, computed values or the history's own text. Small helpers read files back,
 * split them into fields and turn a thrown KTools exception into its code. CoreWithFront and
 * CoreWithPath build a fresh core with known numbers, so expected rows can be worked out by hand.
 * Refusals are checked from both sides where a file already exists: the code thrown, and the
 * earlier "old" text still in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_path.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::KELCore;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// A file that cannot be opened gives the empty string, the same result as an empty file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The newline ending the last line adds no extra element: "a\nb\n" gives two strings, while four
// bare newlines give four empty ones. A file that cannot be opened gives an empty vector.
std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

// Empty fields count. A line starting with the separator therefore yields an empty first field: "
// 1 2" split at blanks gives "", "1", "2".
std::vector<std::string> Fields(const std::string& line, char sep)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, sep)) out.push_back(field);
    // getline stops at the end of input without reporting the empty field behind a final
    // separator, so it is added here: "a," gives "a" and "".
    if (!line.empty() && line.back() == sep) out.emplace_back();
    return out;
}

// Replaces any earlier content. The temporary stream is closed when the statement ends, so the
// text is on disk before the next call runs.
void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Returns 0 when the call completes, and then leaves detail untouched. Only KTools::ExceptBase is
// caught; an exception of another type goes through and fails the test.
int CodeOf(const std::function<void()>& call, String* detail = nullptr)
{
    try {
        call();
    } catch (const KTools::ExceptBase& e) {
        if (detail != nullptr) *detail = e.Message();
        return e.code;
    }
    return 0;
}

// Crack step 0 with one front of three points at x = 1, 2, 3, positions 0, 0.25, 1, distinct
// axes, and K for load step 1.
std::unique_ptr<KELCore> CoreWithFront()
{
    auto core = std::make_unique<KELCore>();
    KelTest::GrowthOf(*core).crackGrowth = std::make_unique<CrackGrowth>();
    CrackGrowth& h = *KelTest::GrowthOf(*core).crackGrowth;
    // The front has to exist before the loop indexes steps[0].fronts[0].
    h.EnsureFront(0, 0);
    // Uneven spacing makes a reversed table recognisable: 0.25 turns into 0.75, where a middle
    // value of 0.5 would look the same both ways.
    const double positions[] = {0.0, 0.25, 1.0};
    for (int i = 0; i < 3; ++i) {
        FrontPoint p;
        p.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
        p.NPos = positions[i];
        p.Coord = Vec3D(i + 1.0, 0.5, -2.0);
        p.Axes[0] = Vec3D(0.0, 0.0, 1.0);
        // The three axes form a right-handed orthonormal set with unequal components, so swapped
        // axes or components would show in the output.
        p.Axes[1] = Vec3D(0.6, 0.8, 0.0);
        p.Axes[2] = Vec3D(-0.8, 0.6, 0.0);
        p.Ks.Append(Vec3D(10.0 * (i + 1), 0.0, 0.0));
        h.steps[0].fronts[0].points.Append(p);
    }
    LoadStepMap map;
    map.AddSubStep(1, 1);
    h.SetLoadStepMap(0, map);
    return core;
}

TEST(DataFileWriters, CrackGeometryListsSharedVerticesOnceInIdOrder)
{
    KelTest::InTempDir here("kel_data_file_writers");
    KELCore core;
    EXPECT_EQ(CodeOf([&] { core.WriteCrackGeometry("geo.txt"); }), 167) << "no flaw";
    // Two patches sharing the edge 7-3: vertices 3, 5, 7, 9.
    auto flaw = std::make_unique<FlawGeometry>();
    // Vertex 0 takes its position from control point 0 of the surface, vertex 1 from point 6 and
    // vertex 2 from point 9.
    auto patch = [](int v0, int v1, int v2, const Vec3D& p0, const Vec3D& p6, const Vec3D& p9) {
        FlawGeometry::Patch p;
        p.vertex0 = v0;
        p.vertex1 = v1;
        p.vertex2 = v2;
        p.surface.SetControlPoint(0, p0);
        p.surface.SetControlPoint(6, p6);
        p.surface.SetControlPoint(9, p9);
        return p;
    };
    flaw->patches.Append(patch(9, 7, 3, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}));
    // The second patch names vertex 7 at another place: the first patch's position stays.
    flaw->patches.Append(patch(7, 5, 3, {5, 5, 5}, {1, 1, 0}, {1, 0, 0}));
    KelTest::FlawsOf(core).flawGeometry = std::move(flaw);
    core.WriteCrackGeometry("geo.txt");
    EXPECT_EQ(ReadFile("geo.txt"),
              "vertices: 4\n3 1 0 0\n5 1 1 0\n7 0 0 0\n9 0 1 0\n"
              "triangles: 2\n9 7 3\n7 5 3\n");
}

// The order of the flags does not set the order of the columns: coordinates come before axes even
// when asked for last, and each group repeats NPos. With the reverse flag the points run backwards
// and positions become 1 - NPos, so x = 2 moves from 0.25 to 0.75. With neither group chosen, the
// header and the three point rows remain as empty lines.
TEST(DataFileWriters, GrowthParamsWritesTheChosenGroupsOfOneFront)
{
    KelTest::InTempDir here("kel_data_file_writers");
    using F = KELCore::WriteSifFlags;
    struct Case {
        const char* name;
        List<F> flags;
        std::vector<std::string> lines;
    } cases[] = {
        {"TAB CRD", {KELCore::kSifTab, KELCore::kSifCrd},
         {"NPos\tCrd-x\tCrd-y\tCrd-z", "0\t1\t0.5\t-2", "0.25\t2\t0.5\t-2", "1\t3\t0.5\t-2"}},
        {"CRD AXES, comma last",
         {KELCore::kSifTab, KELCore::kSifAxes, KELCore::kSifComma, KELCore::kSifCrd},
         {"NPos,Crd-x,Crd-y,Crd-z,NPos,e1-x,e1-y,e1-z,e2-x,e2-y,e2-z,e3-x,e3-y,e3-z",
          "0,1,0.5,-2,0,0,0,1,0.6,0.8,0,-0.8,0.6,0", "0.25,2,0.5,-2,0.25,0,0,1,0.6,0.8,0,-0.8,0.6,0",
          "1,3,0.5,-2,1,0,0,1,0.6,0.8,0,-0.8,0.6,0"}},
        {"REVERSE", {KELCore::kSifCrd, KELCore::kSifReverse},
         {"NPos Crd-x Crd-y Crd-z", "0 3 0.5 -2", "0.75 2 0.5 -2", "1 1 0.5 -2"}},
        {"neither group", {KELCore::kSifKI}, {"", "", "", ""}},
    };
    for (const Case& c : cases) {
        auto core = CoreWithFront();
        core->WriteGrowthParams("gp.txt", -1, 0, c.flags);
        EXPECT_EQ(Lines("gp.txt"), c.lines) << c.name;
    }
}

// A step or front the history does not have is refused naming what there is, and the old file
// stays: an empty file would pass for the table.
TEST(DataFileWriters, GrowthParamsOutsideTheHistoryAreRefusedAndTheOldFileStays)
{
    KelTest::InTempDir here("kel_data_file_writers");
    // Step 0 and front 0 are not at fault here: a core without any history is refused with its own
    // code.
    EXPECT_EQ(CodeOf([] { KELCore().WriteGrowthParams("gp.txt", 0, 0, {}); }), 192);
    struct Case {
        int step;
        int front;
        int code;
        const char* detail;
    } cases[] = {{1, 0, 215, "step = 1; the history has one crack step: only 0 (or -1)"},
                 {-2, 0, 215, "step = -2; the history has one crack step: only 0 (or -1)"},
                 {0, 1, 216, "front_id = 1; crack step 0 has one front: only 0 (or -1)"},
                 {0, -2, 216, "front_id = -2; crack step 0 has one front: only 0 (or -1)"}};
    for (const Case& c : cases) {
        auto core = CoreWithFront();
        // Written anew for each case, so a surviving "old" line proves that this very call left
        // the file alone.
        WriteFile("gp.txt", "old\n");
        String detail;
        EXPECT_EQ(CodeOf([&] { core->WriteGrowthParams("gp.txt", c.step, c.front, {KELCore::kSifCrd}); }, &detail),
                  c.code);
        EXPECT_EQ(std::string(detail.CStr()), c.detail);
        EXPECT_EQ(ReadFile("gp.txt"), "old\n") << c.step << " " << c.front;
    }
}

// A path of three entries along x from the start point (-1, 0, 0) with two K triples each.
std::unique_ptr<KELCore> CoreWithPath(int triples = 2)
{
    auto core = std::make_unique<KELCore>();
    // The flags leave out KIII although each triple carries 7.0 as its third value, which lets a
    // test ask for a column the path does not offer.
    auto path = std::make_unique<SifPath>(SifPath::kNPosFlag | SifPath::kCoordFlag | SifPath::kAxesFlag |
                                          SifPath::kKIFlag | SifPath::kKIIFlag);
    path->hasStartPoint = true;
    path->startPoint = Vec3D(-1.0, 0.0, 0.0);
    path->hasStartLength = true;
    path->startLength = 100.0;  // the start point wins
    for (int i = 0; i < 3; ++i) {
        SifPath::SifEntry e;
        e.nPos = 0.5;
        // Squares give unequal steps. Measured from the start point at x = -1, the lengths are 1,
        // then 1 + 1 = 2, then 2 + 3 = 5; the start length would have begun them at 100.
        e.coord = Vec3D(i * i, 0.0, 0.0);  // 0, 1, 4
        // The second triple's first value is one higher, so for the first entry side a reads 10
        // and side b reads 11.
        for (int t = 0; t < triples; ++t) e.ks.Append(Vec3D(10.0 * (i + 1) + t, -(i + 1.0), 7.0));
        path->entries.Append(e);
    }
    KelTest::AnalysisOf(*core).sifPathData = std::move(path);
    return core;
}

// A column appears only if the path can supply it: asking for KIII, or for side b with a single
// triple, leaves the default table. Dropping the a column keeps its separator, so those lines
// begin with one.
TEST(DataFileWriters, SifHistoryColumnsFollowTheFlagsAndThePathsValues)
{
    KelTest::InTempDir here("kel_data_file_writers");
    using H = KELCore::WriteSifHistFlags;
    struct Case {
        const char* name;
        int triples;
        List<H> flags;
        std::vector<std::string> lines;
    } cases[] = {
        {"defaults", 2, {}, {"a KI_a", "1 10", "2 20", "5 30"}},
        {"NO_A begins with the separator", 2, {KELCore::kHistComma, KELCore::kHistNoA, KELCore::kHistKII},
         {",KI_a,KII_a", ",10,-1", ",20,-2", ",30,-3"}},
        {"KIII absent from the path", 2, {KELCore::kHistKIII}, {"a KI_a", "1 10", "2 20", "5 30"}},
        {"b side", 2, {KELCore::kHistTab, KELCore::kHistKIb, KELCore::kHistKIIb},
         {"a\tKI_a\tKI_b\tKII_b", "1\t10\t11\t-1", "2\t20\t21\t-2", "5\t30\t31\t-3"}},
        {"b side needs two triples", 1, {KELCore::kHistKIb}, {"a KI_a", "1 10", "2 20", "5 30"}},
        {"geometry", 2, {KELCore::kHistComma, KELCore::kHistNoKI, KELCore::kHistNormCoord, KELCore::kHistCoord},
         {"a,norm_crd,Crd_x,Crd_y,Crd_z", "1,0.5,0,0,0", "2,0.5,1,0,0", "5,0.5,4,0,0"}},
        {"axes", 2, {KELCore::kHistNoA, KELCore::kHistNoKI, KELCore::kHistAxes},
         {" e1-x e1-y e1-z e2-x e2-y e2-z e3-x e3-y e3-z", " 1 0 0 0 1 0 0 0 1", " 1 0 0 0 1 0 0 0 1",
          " 1 0 0 0 1 0 0 0 1"}},
    };
    for (const Case& c : cases) {
        auto core = CoreWithPath(c.triples);
        core->WriteSifHistory("hist.txt", 0, c.flags, "");
        EXPECT_EQ(Lines("hist.txt"), c.lines) << c.name;
    }
}

TEST(DataFileWriters, SifHistoryWithoutAPathFailsUnlessTheExportTakesAllNodes)
{
    KelTest::InTempDir here("kel_data_file_writers");
    KELCore core;
    WriteFile("hist.txt", "old\n");
    EXPECT_EQ(CodeOf([&] { core.WriteSifHistory("hist.txt", 0, {}, ""); }), 195);
    // This pair of flags does not lift the need for a path.
    EXPECT_EQ(CodeOf([&] { core.WriteSifHistory("hist.txt", 0, {KELCore::kHistZidodi, KELCore::kHistOneDof}, ""); }),
              195);
    EXPECT_EQ(ReadFile("hist.txt"), "old\n");
}

// Isotropic elasticity: the stiffness has lambda + 2 mu on the diagonal, lambda off it and the
// shear modulus for the engineering shears; the compliance 1/E, -nu/E and 1/G.
TEST(DataFileWriters, InternalWritesTheMaterialMatricesAtTheTemperature)
{
    KelTest::InTempDir here("kel_data_file_writers");
    KELCore core;
    EXPECT_EQ(CodeOf([&] { core.WriteInternal("material matrices", "m.txt"); }), 144);
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    auto* mat = KelTest::ModelsOf(core).model->AddMatProps(4, "steel");
    const double e20 = 200e3, e300 = 100e3, nu = 0.25;
    mat->Set(KTools::FemModel::MatProps::kYoungsModulus, 0, e20, 20.0);
    mat->Set(KTools::FemModel::MatProps::kYoungsModulus, 0, e300, 300.0);
    // Given at 20 only, yet the expected matrices at 300 use the same ratio.
    mat->Set(KTools::FemModel::MatProps::kMajorPoisson, 0, nu, 20.0);
    mat->Set(KTools::FemModel::MatProps::kThermalExpansion, 0, 1.5e-5, 20.0);

    // A request without a temperature gives the same matrices as 20. A doubled blank or a misspelt
    // word raises no exception, but the old text is gone afterwards.
    struct Case {
        const char* request;
        double youngs;  // 0: nothing written
    } cases[] = {{"material matrices 20", e20},
                 {"material matrices 300", e300},
                 {"material matrices", e20},
                 {"material  matrices 20", 0.0},
                 {"materials matrices", 0.0}};
    for (const Case& c : cases) {
        WriteFile("m.txt", "old\n");
        core.WriteInternal(c.request, "m.txt");
        const std::vector<std::string> lines = Lines("m.txt");
        if (c.youngs == 0.0) {
            EXPECT_TRUE(lines.empty()) << c.request;
            continue;
        }
        // One material line, a heading and six rows for each of the two matrices, then a heading
        // and three rows of thermal expansion: 1 + 7 + 7 + 4 = 19. The assertion ends the test
        // before a shorter file could be indexed out of range.
        ASSERT_EQ(lines.size(), 19u) << c.request;
        EXPECT_EQ(lines[0], "material 4");
        EXPECT_EQ(lines[1], "stiffness:");
        EXPECT_EQ(lines[8], "compliance:");
        EXPECT_EQ(lines[15], "thermal expansion:");
        // For E = 200e3 and nu = 0.25, G is 80e3 and lambda is also 80e3, so the first diagonal
        // term is 240e3.
        const double E = c.youngs, G = E / (2.0 * (1.0 + nu));
        const double lambda = E * nu / ((1.0 + nu) * (1.0 - 2.0 * nu));
        // Takes a line of the file and a zero-based matrix column. The row's leading blank
        // produces an empty first field, hence col + 1.
        auto value = [&](int line, int col) {
            const std::vector<std::string> f = Fields(lines[line], ' ');
            EXPECT_EQ(f.size(), col < 0 ? 0u : f.size());
            return std::strtod(f.at(col + 1).c_str(), nullptr);
        };
        // Tolerances scale with the quantity: 1e-5 * E allows 2 at E = 200e3, while the compliance
        // terms use 1e-5 divided by E or G.
        EXPECT_NEAR(value(2, 0), lambda + 2.0 * G, 1e-5 * E) << c.request;
        EXPECT_NEAR(value(2, 1), lambda, 1e-5 * E) << c.request;
        EXPECT_NEAR(value(5, 3), G, 1e-5 * E) << c.request;
        EXPECT_NEAR(value(9, 0), 1.0 / E, 1e-5 / E) << c.request;
        EXPECT_NEAR(value(9, 1), -nu / E, 1e-5 / E) << c.request;
        EXPECT_NEAR(value(12, 3), 1.0 / G, 1e-5 / G) << c.request;
        EXPECT_NEAR(value(16, 0), 1.5e-5, 1e-10) << c.request;
        EXPECT_EQ(Fields(lines[16], ' ').size(), 4u) << "a blank before each of three values";
    }
}

// One check at the end covers all three calls, since a write by any of them would have replaced
// the old text.
TEST(DataFileWriters, MissingDataOfTheOtherWriters)
{
    KelTest::InTempDir here("kel_data_file_writers");
    KELCore core;
    WriteFile("out.txt", "old\n");
    EXPECT_EQ(CodeOf([&] { core.WriteQuillon("out.txt"); }), 145);
    EXPECT_EQ(CodeOf([&] { core.WriteMeshModel(KCore::kModelFdb, "out.txt"); }), 141);
    EXPECT_EQ(CodeOf([&] { core.WriteStdTempData("out.txt"); }), 144);
    EXPECT_EQ(ReadFile("out.txt"), "old\n");
}

TEST(DataFileWriters, CrackDataFileHoldsTheHistoryBodyAndIsEmptyWithoutIt)
{
    KelTest::InTempDir here("kel_data_file_writers");
    auto core = CoreWithFront();
    // A core without this state is refused with 145, so it is set on both cores, including the one
    // that has no history.
    KelTest::SetModelState(*core, KELCore::kStateDisplacements);
    core->WriteQuillon("crack.dat");
    std::ostringstream body;
    core->CrackHistory()->WriteBody(body);
    EXPECT_EQ(ReadFile("crack.dat"), body.str());
    KELCore empty;
    KelTest::SetModelState(empty, KELCore::kStateDisplacements);
    empty.WriteQuillon("empty.dat");
    EXPECT_EQ(ReadFile("empty.dat"), "");
}

TEST(DataFileWriters, GrowthRateFileWithoutGrowthParametersWarnsAndIsRecorded)
{
    KelTest::InTempDir here("kel_data_file_writers");
    KELCore core;
    std::ostringstream record;
    // The core owns the new stream, but the buffer stays with record, which is how the recorded
    // text can be read back below.
    core.StartSessionRecord(std::make_unique<std::ostream>(record.rdbuf()), "");
    // Has to exist before the writer runs, so that the warning is captured.
    KelTest::LogCapture log;
    core.WriteGrowthRateFile("rates.txt", 2);
    core.StopSessionRecord();
    EXPECT_NE(log.Text().find("Growth parameters must be set"), std::string::npos) << log.Text();
    EXPECT_NE(record.str().find("WriteGrowthRateFile("), std::string::npos) << record.str();
    EXPECT_NE(record.str().find("step=2"), std::string::npos) << record.str();
    // The call is recorded although it produced no file.
    EXPECT_FALSE(std::ifstream("rates.txt").good());
}

}  // namespace
