#include "viewer/models/crack_database.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ktools/io/file_fingerprint.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/records/penny_history.hpp"
#include "viewer/models/boundary_surface.hpp"

using Viewer::CrackLoad;

namespace {

// A database the core wrote after two growth steps of a penny crack (38 and 40 front points).
std::string PennyText() { return KelTest::ReadFile(KelTest::TestData("fdb/grown_penny/job_STEP_001.inp.fdb")); }

std::string Write(const std::string& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
}

// The penny database with its growth history replaced by straight fronts of the given point
// counts, one step each, written by the history's own section writer.
std::string WithHistory(std::initializer_list<int> pointCounts)
{
    CrackGrowth growth;
    double y = 0.0;
    for (int n : pointCounts) {
        growth.steps.Append(KelTest::StraightFrontStep(n, 0.0, 1.0, y));
        y += 1.0;
    }
    return KelTest::PennyWithHistory(growth);
}

int Triangles(const Viewer::CrackPost& crack)
{
    int total = 0;
    for (const auto& strip : crack.BuildSurfTris()) total += strip.Count();
    return total;
}

}  // namespace

TEST(LumaraCrackDatabase, CoreDatabaseGivesItsCrack)
{
    const std::string dir = KelTest::TempDir("lumara_fdb");
    const std::string path = Write(dir, "penny.fdb", PennyText());
    const CrackLoad load = Viewer::LoadCrackDatabase(path.c_str());
    ASSERT_EQ(load.status, CrackLoad::kLoaded) << load.message.CStr();
    const Viewer::CrackPost& crack = load.crack;
    EXPECT_STREQ(crack.name.CStr(), "penny");
    ASSERT_EQ(crack.frontPts.Count(), 2);             // "StepData: 2"
    EXPECT_EQ(crack.frontPts[0].Count(), 38);         // "FrtPts: 38"
    EXPECT_EQ(crack.frontPts[1].Count(), 40);         // "FrtPts: 40"
    EXPECT_EQ(Triangles(crack), (38 - 1) + (40 - 1));
    EXPECT_GT(crack.faces.Count(), 0);
    // The first point as the file holds it: Coord 1.9863613 0.16459459 0, K_I 161.94334 with
    // shear factors below 0.05, so K_eq lies within 0.01 of K_I.
    EXPECT_DOUBLE_EQ(crack.frontPts[0][0].pos.x, 1.9863613);
    EXPECT_NEAR(crack.frontPts[0][0].kMaxEquiv, 161.94334, 0.01);
    EXPECT_DOUBLE_EQ(crack.frontPts[0][0].extension, 0.061792718);
}

TEST(LumaraCrackDatabase, SweptTrianglesOfWrittenHistories)
{
    const std::string dir = KelTest::TempDir("lumara_fdb_hist");
    const CrackLoad three = Viewer::LoadCrackDatabase(Write(dir, "three.fdb", WithHistory({5, 5, 5})).c_str());
    ASSERT_EQ(three.status, CrackLoad::kLoaded) << three.message.CStr();
    EXPECT_EQ(three.crack.frontPts.Count(), 3);
    EXPECT_EQ(Triangles(three.crack), 2 * (5 + 5 - 2));
    const CrackLoad fan = Viewer::LoadCrackDatabase(Write(dir, "fan.fdb", WithHistory({1, 5})).c_str());
    ASSERT_EQ(fan.status, CrackLoad::kLoaded) << fan.message.CStr();
    EXPECT_EQ(Triangles(fan.crack), 4);
}

TEST(LumaraCrackDatabase, MovedModelIsFoundBesideTheDatabase)
{
    const std::string dir = KelTest::TempDir("lumara_fdb_model");
    std::string text = PennyText();
    const std::string blankName = "ORIG_MODEL_NAME: \n";
    text.replace(text.find(blankName), blankName.size(), "ORIG_MODEL_NAME: D:\\old\\part.inp\n");
    const std::string fdb = Write(dir, "moved.fdb", text);
    Viewer::DatabaseModel model;
    ASSERT_TRUE(Viewer::ReadDatabaseModel(fdb.c_str(), model));
    EXPECT_STREQ(model.path.CStr(), "D:\\old\\part.inp");
    EXPECT_STREQ(model.typeName.CStr(), "ABAQUS");
    int type = 0;
    KTools::String ext;
    ASSERT_TRUE(Viewer::ModelTypeOfName(model.typeName, type, ext));
    EXPECT_EQ(type, 4);
    EXPECT_STREQ(ext.CStr(), "inp");
    EXPECT_FALSE(Viewer::ModelTypeOfName("abaqus", type, ext));  // case matters; type kept
    EXPECT_EQ(type, 4);

    KTools::String path = model.path;
    KTools::String directory = dir.c_str();
    EXPECT_FALSE(Viewer::LocateModelFile(path, directory));  // no part.inp yet
    EXPECT_TRUE(directory.IsEmpty());
    KelTest::WriteFile(dir + "/part.inp", "*NODE\n1, 0., 0., 0.\n");
    directory = dir.c_str();
    ASSERT_TRUE(Viewer::LocateModelFile(path, directory));
    EXPECT_EQ(std::filesystem::path(path.CStr()), std::filesystem::path(dir) / "part.inp");
    EXPECT_EQ(std::filesystem::path(directory.CStr()), std::filesystem::path(dir));
    KTools::String none;
    EXPECT_FALSE(Viewer::LocateModelFile(none, directory));
}

TEST(LumaraCrackDatabase, DatabaseWithoutGrowthParamsIsPassedOver)
{
    const std::string dir = KelTest::TempDir("lumara_fdb_three");
    std::string text = PennyText();
    std::string bare = text;
    bare.replace(bare.find("\nGROWTH_PARAMS\n"), 15, "\nNOT_GROWTH_PARAMS\n");
    const KTools::List<KTools::String> paths = {Write(dir, "a.fdb", text).c_str(), Write(dir, "b.fdb", bare).c_str(),
                                                Write(dir, "c.fdb", text).c_str()};
    KTools::List<Viewer::CrackPost> cracks;
    KTools::List<KTools::String> files;
    int units = -1;
    // Each outcome is handed on as it comes, a loaded crack already in the list.
    std::vector<std::pair<CrackLoad::Status, int>> seen;
    const auto reports = Viewer::LoadCrackDatabases(paths, cracks, files, units, nullptr, nullptr,
                                                    [&](const Viewer::CrackLoadReport& report) {
                                                        seen.emplace_back(report.status, cracks.Count());
                                                    });
    const std::vector<std::pair<CrackLoad::Status, int>> expected = {
        {CrackLoad::kLoaded, 1}, {CrackLoad::kNoGrowthParams, 1}, {CrackLoad::kLoaded, 2}};
    EXPECT_EQ(seen, expected);
    ASSERT_EQ(reports.Count(), 3);
    ASSERT_EQ(cracks.Count(), 2);
    EXPECT_STREQ(cracks[0].name.CStr(), "a");
    EXPECT_STREQ(cracks[1].name.CStr(), "c");
    ASSERT_EQ(files.Count(), 2);
    EXPECT_TRUE(files[1] == paths[2]);
    EXPECT_EQ(reports[1].status, CrackLoad::kNoGrowthParams);
    EXPECT_NE(units, -1);
    // A missing file counts as one without GROWTH_PARAMS.
    EXPECT_EQ(Viewer::LoadCrackDatabase((dir + "/none.fdb").c_str()).status, CrackLoad::kNoGrowthParams);
}

// Each seeded mutation and cut of a core database either loads or is reported as a read error
// with no crack: never an exception, never a half-read crack.
TEST(LumaraCrackDatabase, DamagedDatabasesNeverAddHalfACrack)
{
    const std::string dir = KelTest::TempDir("lumara_fdb_bad");
    const std::string text = PennyText();
    std::vector<KelTest::Mutation> cases = KelTest::Mutations(text, 30, 155);
    for (const KelTest::Mutation& cut : KelTest::Cuts(text)) cases.push_back(cut);
    int loaded = 0, refused = 0;
    for (const KelTest::Mutation& m : cases) {
        const std::string path = Write(dir, "m.fdb", m.text);
        KTools::List<Viewer::CrackPost> cracks;
        KTools::List<KTools::String> files;
        int units = 0;
        KTools::List<Viewer::CrackLoadReport> reports;
        ASSERT_NO_THROW(reports = Viewer::LoadCrackDatabases({path.c_str()}, cracks, files, units)) << m.what;
        ASSERT_EQ(reports.Count(), 1);
        if (reports[0].status == CrackLoad::kLoaded) {
            ASSERT_EQ(cracks.Count(), 1) << m.what;
            EXPECT_GT(cracks[0].frontPts.Count(), 0) << m.what;
            ++loaded;
        } else {
            ++refused;
            EXPECT_EQ(cracks.Count(), 0) << m.what;
            EXPECT_EQ(files.Count(), 0) << m.what;
            if (reports[0].status == CrackLoad::kReadError) {
                EXPECT_STREQ(reports[0].caption.CStr(), "File Read Error");
                // The first line names the file, the second gives the reader's reason from it.
                EXPECT_EQ(std::string(reports[0].message.CStr()).rfind("Error reading file (" + path + ")\n" + path, 0), 0u)
                    << reports[0].message.CStr();
            }
        }
    }
    // The cuts near the start cannot load and the untouched tail leaves some that do: both
    // branches were walked.
    EXPECT_GT(loaded, 0);
    EXPECT_GT(refused, 0);
}

// What the box's second line says for files that are no database or that end early: the file,
// the line where it is the file's, and the section; the line numbers counted in the test's text.
TEST(LumaraCrackDatabase, ReadErrorsNameTheFileTheLineAndTheSection)
{
    const std::string dir = KelTest::TempDir("lumara_fdb_reason");
    const std::string text = PennyText();
    const std::size_t variables = text.find("\nGROWTH_VARIABLES\n");
    ASSERT_NE(variables, std::string::npos);
    const std::string beforeVariables = text.substr(0, variables + 1);
    // The lines of the cut text: the reader's last line is the last one it holds.
    const long lastLine = static_cast<long>(std::count(beforeVariables.begin(), beforeVariables.end(), '\n'));
    struct Case {
        const char* name;
        std::string bytes;
        std::string reason;  // after "<path>"
    };
    const Case cases[] = {
        {"words.fdb", "\n\nhello world\nKEL_V9.0\n", ", line 3: not a KELVANE database (it begins \"hello\")"},
        {"bytes.fdb", "\x01\x7fzz\xc3 x\n", ", line 1: not a KELVANE database (it begins \"??zz?\")"},
        {"long.fdb", std::string(30, 'A') + "\n", ", line 1: not a KELVANE database (it begins \"" + std::string(24, 'A') + "...\")"},
        {"empty.fdb", "", ": the file is empty"},
        {"blank.fdb", "\n  \n\t\n", ": the file is empty"},
        {"cut.fdb", beforeVariables,
         ", line " + std::to_string(lastLine) + ": the file ends before its GROWTH_VARIABLES section"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(dir, c.name, c.bytes);
        const CrackLoad load = Viewer::LoadCrackDatabase(path.c_str());
        EXPECT_EQ(load.status, CrackLoad::kReadError) << c.name;
        EXPECT_EQ(std::string(load.message.CStr()), "Error reading file (" + path + ")\n" + path + c.reason) << c.name;
    }
    // A database in the older header form is no garbage: without growth data it is passed over.
    std::string older = text;
    older.replace(0, older.find('\n'), "KELMETA");
    older.replace(older.find("\nGROWTH_PARAMS\n"), 15, "\nNOT_GROWTH_PARAMS\n");
    EXPECT_EQ(Viewer::LoadCrackDatabase(Write(dir, "older.fdb", older).c_str()).status, CrackLoad::kNoGrowthParams);
}

// Two databases in two folders naming a model that exists only beside the second: the search
// passes over the first and takes the second's; a header that cannot be read is passed over too.
TEST(LumaraCrackDatabase, BoundaryModelIsTheFirstOneFound)
{
    const std::string one = KelTest::TempDir("lumara_fdb_first");
    const std::string two = KelTest::TempDir("lumara_fdb_second");
    std::string text = PennyText();
    const std::string blankName = "ORIG_MODEL_NAME: \n";
    text.replace(text.find(blankName), blankName.size(), "ORIG_MODEL_NAME: /gone/part.inp\n");
    const KTools::String broken = Write(one, "broken.fdb", "KELMETA\nORIG_MODEL_NAME:\n").c_str();
    const KTools::String a = Write(one, "a.fdb", text).c_str();
    const KTools::String b = Write(two, "b.fdb", text).c_str();
    KelTest::WriteFile(two + "/part.inp", "*NODE\n1, 0., 0., 0.\n");

    Viewer::BoundaryModelChoice choice;
    ASSERT_TRUE(Viewer::FindBoundaryModel({broken, a, b}, choice));
    EXPECT_EQ(choice.type, 4);
    EXPECT_STREQ(choice.extension.CStr(), "inp");
    EXPECT_EQ(std::filesystem::path(choice.path.CStr()), std::filesystem::path(two) / "part.inp");

    Viewer::BoundaryModelChoice none;
    EXPECT_FALSE(Viewer::FindBoundaryModel({broken, a}, none));
    EXPECT_EQ(none.type, 4);  // the type of the last database that named one
    EXPECT_TRUE(none.path.IsEmpty());
}

// Only files that begin as a database lead to the question for a boundary mesh: a file of
// random bytes, a mesh or an empty file chosen by mistake is told as such first.
TEST(LumaraCrackDatabase, OnlyAFileThatBeginsAsADatabaseAsksForABoundaryMesh)
{
    const std::string dir = KelTest::TempDir("lumara_fdb_begins");
    const KTools::String garbage = Write(dir, "garbage.fdb", std::string("\x88\xc3\xab\x01H\xf6 Y(\n\x02", 11)).c_str();
    const KTools::String mesh = Write(dir, "part.fdb", "*NODE\n1, 0., 0., 0.\n").c_str();
    const KTools::String empty = Write(dir, "empty.fdb", "").c_str();
    const KTools::String penny = Write(dir, "penny.fdb", PennyText()).c_str();
    const KTools::String old = Write(dir, "old.fdb", "KEL_V2.1\n(\n").c_str();
    const KTools::String none = (dir + "/none.fdb").c_str();
    const struct {
        std::vector<KTools::String> paths;
        bool database;
    } cases[] = {
        {{garbage}, false},       {{mesh, empty}, false},          {{none}, false},
        {{garbage, penny}, true}, {{old}, true},
    };
    for (const auto& c : cases) {
        KTools::List<KTools::String> paths;
        for (const auto& p : c.paths) paths.Append(p);
        EXPECT_EQ(Viewer::AnyBeginsAsDatabase(paths), c.database) << c.paths[0].CStr();
    }
}

// A database cut inside its growth history: every section before it reads, and the history
// reader stops quietly at the end of the input. Such a crack would be half read: refused.
TEST(LumaraCrackDatabase, HistoryCutShortIsAReadError)
{
    const std::string dir = KelTest::TempDir("lumara_fdb_cut");
    const std::string text = PennyText();
    const std::size_t history = text.find("\nCRACK_GROWTH_DATA\n");
    const std::size_t secondStep = text.find("ENDCS\n", history);
    ASSERT_NE(history, std::string::npos);
    ASSERT_NE(secondStep, std::string::npos);
    // Within the header, and just after the first of the two steps.
    for (const std::size_t cut : {history + 40, secondStep + 6}) {
        const std::string path = Write(dir, "cut.fdb", text.substr(0, cut));
        const CrackLoad load = Viewer::LoadCrackDatabase(path.c_str());
        EXPECT_EQ(load.status, CrackLoad::kReadError) << cut;
        EXPECT_STREQ(load.caption.CStr(), "File Read Error");
        EXPECT_EQ(load.crack.frontPts.Count(), 0);
    }
    // A history without its end line says so.
    const CrackLoad cut = Viewer::LoadCrackDatabase(Write(dir, "cut.fdb", text.substr(0, secondStep + 6)).c_str());
    EXPECT_NE(std::string(cut.message.CStr()).find("ends before its ENDFCGD line"), std::string::npos) << cut.message.CStr();
    // The whole file still loads with both steps.
    const CrackLoad whole = Viewer::LoadCrackDatabase(Write(dir, "whole.fdb", text).c_str());
    ASSERT_EQ(whole.status, CrackLoad::kLoaded);
    EXPECT_EQ(whole.crack.frontPts.Count(), 2);
}

namespace {

double FaceArea(const Viewer::CrackPost& crack, const std::array<int, 4>& f)
{
    const KTools::Vec3D& a = *crack.nodes.Lookup(f[0]);
    const KTools::Vec3D& b = *crack.nodes.Lookup(f[1]);
    const KTools::Vec3D& c = *crack.nodes.Lookup(f[2]);
    double area = 0.5 * (b - a).Cross(c - a).Length();
    if (f[3] >= 0) area += 0.5 * (c - a).Cross(*crack.nodes.Lookup(f[3]) - a).Length();
    return area;
}

}  // namespace

// The crack is drawn as its cracked mesh holds it, the way the main program draws it: the faces
// lie inside the body (the box of the penny's deck) and on the crack plane z = 0 even where the
// stored flaw surface reaches out of the body, they cover the area the last front encloses, and
// a penny has no mouth. Without its mesh the database still loads, with the stored surface.
TEST(LumaraCrackDatabase, TheCrackIsDrawnFromItsCrackedMeshInsideTheBody)
{
    const std::string dir = KelTest::TempDir("lumara_fdb_mesh");
    KelTest::WriteFile(dir + "/job_STEP_001.inp", KelTest::PennyMeshText());
    const std::string path = Write(dir, "penny.fdb", KelTest::PennyWithSurfaceMoved(100.0));

    // The body: the bounding box of the deck's nodes.
    KTools::FemModel body;
    ASSERT_EQ(Viewer::ReadBoundaryModelFile(4, (dir + "/job_STEP_001.inp").c_str(), body).status,
              Viewer::BoundaryReadResult::kRead);
    KTools::Vec3D lo(1e300, 1e300, 1e300), hi(-1e300, -1e300, -1e300);
    for (auto it = body.nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        lo = KTools::Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = KTools::Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    ASSERT_LT(hi.x + 2.0, 100.0) << "the moved surface lies outside the body";

    const CrackLoad load = Viewer::LoadCrackDatabase(path.c_str());
    ASSERT_EQ(load.status, CrackLoad::kLoaded) << load.message.CStr();
    const Viewer::CrackPost& crack = load.crack;
    ASSERT_GT(crack.faces.Count(), 0);
    for (auto it = crack.nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value();
        EXPECT_TRUE(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z)
            << "node " << it.Key() << " at " << p.x << ", " << p.y << ", " << p.z << " outside the body";
        EXPECT_NEAR(p.z, 0.0, 1e-3) << "node " << it.Key();  // the mesh lies within 1e-4 of it
    }
    // The area inside the last front (step 1, 40 points; a closed loop in z = 0) by the shoelace.
    const auto& front = crack.frontPts[1];
    ASSERT_EQ(front.Count(), 40);
    double enclosed = 0.0;
    for (int k = 0; k < front.Count(); ++k) {
        const KTools::Vec3D& a = front[k].pos;
        const KTools::Vec3D& b = front[(k + 1) % front.Count()].pos;
        enclosed += 0.5 * (a.x * b.y - b.x * a.y);
    }
    double faces = 0.0;
    for (auto it = crack.faces.Begin(); it.Valid(); it.Next()) faces += FaceArea(crack, it.Value());
    EXPECT_NEAR(faces, std::fabs(enclosed), 0.02 * std::fabs(enclosed));
    EXPECT_TRUE(crack.mouthEdges.empty()) << crack.mouthEdges.size() << " mouth edges on a penny";

    // The same database alone: the stored surface, here outside the body.
    const std::string alone = KelTest::TempDir("lumara_fdb_alone");
    const std::string alonePath = Write(alone, "penny.fdb", KelTest::PennyWithSurfaceMoved(100.0));
    const CrackLoad stored = Viewer::LoadCrackDatabase(alonePath.c_str());
    ASSERT_EQ(stored.status, CrackLoad::kLoaded) << stored.message.CStr();
    ASSERT_GT(stored.crack.nodes.Count(), 0);
    for (auto it = stored.crack.nodes.Begin(); it.Valid(); it.Next()) EXPECT_GT(it.Value().x, hi.x);
}

// A database that records the mesh it was saved with draws the faces of that mesh only: the
// mesh beside it with the recorded size and hash gives the mesh's faces (inside the body), one
// of another size or hash, or a record that cannot be read, the stored surface.
TEST(LumaraCrackDatabase, OnlyTheMeshTheDatabaseWasSavedWithGivesTheFaces)
{
    const std::string dir = KelTest::TempDir("lumara_fdb_print");
    const std::string mesh = dir + "/job_STEP_001.inp";
    KelTest::WriteFile(mesh, KelTest::PennyMeshText());
    const std::optional<KTools::FileFingerprint> print = KTools::FingerprintOfFile(mesh);
    ASSERT_TRUE(print);
    const std::string bytes = std::to_string(print->bytes);
    const std::string otherHash = KTools::FileFingerprint{0, print->hash ^ 1}.HashText();
    const struct {
        const char* what;
        std::string record;
        bool meshFaces;
    } cases[] = {
        {"the mesh saved with", "BYTES: " + bytes + "\nFNV1A64: " + print->HashText() + "\n", true},
        {"another hash", "BYTES: " + bytes + "\nFNV1A64: " + otherHash + "\n", false},
        {"another size", "BYTES: " + std::to_string(print->bytes + 1) + "\nFNV1A64: " + print->HashText() + "\n",
         false},
        {"no hash", "BYTES: " + bytes + "\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text =
            KelTest::PennyWithSurfaceMoved(100.0) + "MESH_FINGERPRINT\n(\nVERSION: 1\n" + c.record + ")\n";
        const CrackLoad load = Viewer::LoadCrackDatabase(Write(dir, "job_STEP_001.inp.fdb", text).c_str());
        ASSERT_EQ(load.status, CrackLoad::kLoaded) << load.message.CStr();
        ASSERT_GT(load.crack.nodes.Count(), 0);
        for (auto it = load.crack.nodes.Begin(); it.Valid(); it.Next()) {
            // The penny lies within 3 of the origin; the stored surface was moved 100 along x.
            EXPECT_EQ(it.Value().x < 50.0, c.meshFaces) << "node " << it.Key() << " at x = " << it.Value().x;
        }
    }
}
