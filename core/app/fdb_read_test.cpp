// Reopening an analysis from its database file through a stand-in wrapper that reads small
// ABAQUS decks with the ABAQUS model reader: the answers to the awkward files, the roll-back of a
// failed open, and the fixed point save, open, save for a submodel and for every traction kind.
// The grown penny of the solver's growth check is opened through the real wrapper in
// core/wrappers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>
#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include "core/app/fdb_read.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/view_wrapper.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/run_lock.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "core/app/result_file_options.hpp"
#include "records/base/section_text.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemModel;
using KTools::List;
using KTools::String;

constexpr long long kFixedClock = 1'800'000'000;

// What the stand-in's results reader does.
std::function<std::unique_ptr<KTools::FemResults>(int*)> g_response;
int g_programsStarted = 0;

class DeckWrapper : public KelTest::NullCodeWrapper {
public:
    explicit DeckWrapper(int type) : NullCodeWrapper(type) {}
    FemModelPtr ReadModelWithExtras(const String& file, std::istream&, const List<KTools::FileName>*, int mode,
                                    int checks) override
    {
        auto model = std::make_unique<FemModel>();
        if (!ReadAbaqusModel(*model, file, mode, checks, false)) return nullptr;
        return model;
    }
    FemModelPtr ReadModel(const String& file, std::istream& in) override
    {
        return ReadModelWithExtras(file, in, nullptr, 0, 0);
    }
    FemResultsPtr ReadResponse(const String&, FemModel*, int* flags, KELCore*, bool) override
    {
        return g_response(flags);
    }
    bool ExecuteSolver(const String&, const String&, const String&, bool, bool, String, bool, bool) override
    {
        ++g_programsStarted;
        return false;
    }
};

std::unique_ptr<KCore::CodeWrapper> MakeDeckWrapper(int type)
{
    if (type != KCore::kModelAbaqus && type != KCore::kModelAnsys) return nullptr;
    return std::make_unique<DeckWrapper>(type);
}

// One 8-node brick, 1 x 1 x 1, steel.
const char* const kBrick =
    "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
    "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000.0, 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";

std::string Header(const char* version = "9.0", const char* type = "ABAQUS")
{
    return std::string("KEL_V") + version + "\n(\nVERSION: 5\nORIG_MODEL_NAME: u.inp\nORIG_MODEL_TYPE: " + type +
           "\n)\n";
}

std::string Meta(const char* type, const std::string& mesh)
{
    return std::string("STATICMETA\n(\nVERSION: 1\nANAL_TYPE: ") + type + "\nMESH_FILE: " + mesh + "\n)\n";
}

// A units section under `keyword`.
std::string UnitsSection(const char* keyword, Units::Length length, Units::Stress stress)
{
    std::ostringstream out;
    Units(length, stress, Units::Temperature::C, Units::Time::SEC).Write(out, keyword);
    return out.str();
}

// The views section every read core writes: the reset view alone.
const char* const kResetView = "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 1\nNAME: (reset)\n0 0 1\n0 0 0\n0 1 0\n35\n0.2\n"
                               "1.8\n1\n}\n";

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string FixtureText(const char* relative)
{
    return ReadWhole(KelTest::TestData(relative));
}

// The bytes a core's state writes as a database file (the history summary clock fixed).
std::string Saved(KELCore& core)
{
    std::ostringstream out;
    core.WriteFdbSections(out, "state.fdb", core.StaticMeta() ? *core.StaticMeta() : AnalysisMeta());
    return out.str();
}

struct Fixture {
    KelTest::InTempDir here{"kel_fdb_read"};
    Fixture()
    {
        KCore::CodeWrapper::SetFactory(&MakeDeckWrapper);
        RegisterGrowthModels();
        HistoryItem::SetClockForTest(kFixedClock);
        g_response = [](int* flags) {
            *flags |= KELCore::kStateDisplacements;
            return std::make_unique<KTools::FemResults>();
        };
        g_programsStarted = 0;
    }
    ~Fixture()
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        HistoryItem::SetClockForTest(-1);
    }
    static String File(const std::string& name, const std::string& text)
    {
        const fs::path path = fs::current_path() / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string().c_str();
    }
};

// A database as an earlier version saved it, from one this version saved: the mark after the
// header and the fingerprint sections at the end taken out, the rest as written.
std::string EarlierVersionText(std::string text)
{
    const std::string mark = "FINGERPRINTED_SAVE\n(\nVERSION: 1\n)\n";
    const std::size_t at = text.find(mark);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no mark in the database";
        return text;
    }
    text.erase(at, mark.size());
    return text.substr(0, text.find("MESH_FINGERPRINT\n"));
}

int CodeOf(const std::function<void()>& f, String* detail = nullptr)
{
    try {
        f();
    } catch (const KCore::ExceptionBase& e) {
        if (detail != nullptr) *detail = e.Message();
        return e.Code();
    }
    return 0;
}

// ----- The awkward files -----

TEST(OpenFdbModel, AwkwardFilesGiveTheirAnswers)
{
    struct Case {
        const char* name;
        std::string fdbName;
        std::string text;
        std::string mesh;        ///< the cracked mesh's file name, written with the brick
        std::string origMesh;    ///< given as is
        std::string global;      ///< written with the brick when not empty
        int code;                ///< 0: opens
        std::string detail;      ///< of the error; "@fdb" the database path, "@mesh" the mesh path
        const char* logged;      ///< "" for no check
        std::function<void(const KELCore&)> check;
    };
    const std::string abaqus = Header() + Meta("ABAQUS", "m.inp");
    const std::string nodeMap = "SUBMODEL_NODE_MAP\n(\n 1 11 2 12\n)\n";
    const Case cases[] = {
        {"an ANSYS mesh named .CDB", "a.fdb", Header("9.0", "ANSYS") + Meta("ANSYS", "model.CDB"), "model.CDB", "",
         "", 0, "", "", [](const KELCore& c) { EXPECT_EQ(c.ModelType(), KCore::kModelAnsys); }},
        {"a header alone", "a.fdb", Header(), "m.inp", "", "", 141, "@mesh", "", nullptr},
        {"an ABAQUS analysis with a .cdb mesh", "a.fdb", abaqus, "m.cdb", "", "", 140, "@fdb",
         "FE mesh file type mismatch", nullptr},
        {"an unknown keyword", "a.fdb", abaqus + "FOO_DATA\n(\n)\n", "m.inp", "", "", 148,
         "@fdb, line 13: FOO_DATA begins no section of a database (a database begins with KELMETA)", "", nullptr},
        {"an unknown header key", "a.fdb", "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: u\nORIG_MODEL_TYPE: ABAQUS\n"
                                           "ODD: 1\n)\n", "m.inp", "", "", 140, "@fdb", "Unhandled fdb entry: ODD:",
         nullptr},
        {"UNITS, then FEM_UNITS", "a.fdb",
         abaqus + UnitsSection("UNITS", Units::Length::MM, Units::Stress::MPA) +
             UnitsSection("FEM_UNITS", Units::Length::INCH, Units::Stress::KSI),
         "m.inp", "", "", 0, "", "",
         [](const KELCore& c) {
             EXPECT_EQ(c.FemUnits().code,
                       Units(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::C, Units::Time::SEC).code);
         }},
        {"version 9.0, a global model and no node map", "a.fdb", abaqus, "m.inp", "", "g.inp", 159, "", "", nullptr},
        {"version 8.0, a global model and no node map", "a.fdb", Header("8.0") + Meta("ABAQUS", "m.inp"), "m.inp",
         "", "g.inp", 0, "", "",
         [](const KELCore& c) {
             ASSERT_TRUE(c.GlobalFeModel());
             EXPECT_EQ(c.GlobalFeModel()->nodes.Count(), 8);
         }},
        {"a submodel with its node map", "a.fdb", abaqus + nodeMap, "m.inp", "", "g.inp", 0, "", "",
         [](const KELCore& c) {
             ASSERT_TRUE(c.GlobalFeModel());
             EXPECT_EQ(*c.SubmodelNodeMap()->Lookup(2), 12);
         }},
        {"job_STEP_012.fdb", "job_STEP_012.fdb", abaqus, "m.inp", "", "", 0, "", "",
         [](const KELCore& c) { EXPECT_EQ(c.CurrentStepNumber(), 12); }},
        {"job_STEP_01.fdb", "job_STEP_01.fdb", abaqus, "m.inp", "", "", 0, "", "",
         [](const KELCore& c) { EXPECT_EQ(c.CurrentStepNumber(), 0); }},
        {"job_STEP_0a2.fdb", "job_STEP_0a2.fdb", abaqus, "m.inp", "", "", 0, "", "",
         [](const KELCore& c) { EXPECT_EQ(c.CurrentStepNumber(), 0); }},
        {"_STEP_012.fdb", "_STEP_012.fdb", abaqus, "m.inp", "", "", 0, "", "",
         [](const KELCore& c) { EXPECT_EQ(c.CurrentStepNumber(), 0); }},
        {"an uncracked mesh moved into the working directory", "a.fdb", abaqus, "m.inp", "/no/such/folder/u.inp", "",
         0, "", "",
         [](const KELCore& c) {
             EXPECT_EQ(std::string(c.OrigModelName().CStr()), "u.inp");
             ASSERT_TRUE(c.OrigModel());
             EXPECT_NE(c.ModelState() & KELCore::kStateOrigFromFdb, 0);
             EXPECT_TRUE(c.OrigModelQueries());
         }},
        {"an uncracked mesh nowhere", "a.fdb", abaqus, "m.inp", "/no/such/folder/nothing.inp", "", 101,
         "/no/such/folder/nothing.inp", "", nullptr},
        {"NO_CRACK_REGIONS of version 2", "a.fdb",
         abaqus + "NO_CRACK_REGIONS\n(\nVERSION: 2\nNUM_REGIONS: 1\n    4\n)\n", "m.inp", "", "", 140, "@fdb",
         "Error reading NO_CRACK_REGIONS", nullptr},
        {"a cracked mesh that is missing", "a.fdb", abaqus, "", "", "", 101, "m.inp", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const String fdb = Fixture::File(c.fdbName, c.text);
        const String mesh = c.mesh.empty() ? String("m.inp") : Fixture::File(c.mesh, kBrick);
        if (c.origMesh.size() > 0) Fixture::File("u.inp", kBrick);
        const String global = c.global.empty() ? String() : Fixture::File(c.global, kBrick);
        KELCore core;
        KelTest::LogCapture log;
        String detail;
        const int code = CodeOf(
            [&] { core.OpenFdbModel(fdb, c.origMesh.c_str(), {}, mesh, "", global); }, &detail);
        EXPECT_EQ(code, c.code) << detail.CStr();
        std::string expected = c.detail == "@fdb" ? std::string(fdb.CStr()) : c.detail == "@mesh" ? mesh.CStr() : c.detail;
        if (expected.rfind("@fdb, ", 0) == 0) expected = fdb.CStr() + expected.substr(4);
        if (code != 0) {
            EXPECT_EQ(std::string(detail.CStr()), expected);
        }
        if (*c.logged != '\0') {
            EXPECT_EQ(log.Count(c.logged), 1) << log.Text();
        }
        if (code == 0) {
            ASSERT_TRUE(core.CurrentModel());
            EXPECT_EQ(core.CurrentModel()->elems.Count(), 1);
            EXPECT_NE(core.ModelState() & KELCore::kStateMeshLoaded, 0);
            if (c.check) c.check(core);
        } else {
            EXPECT_FALSE(core.CurrentModel());
            EXPECT_FALSE(core.GlobalFeModel());
            EXPECT_FALSE(core.OrigModel());
            EXPECT_EQ(core.ModelState(), 0);
        }
    }
}

TEST(OpenFdbModel, TemplateParametersAfterTheFlawAreReadAndDropped)
{
    Fixture f;
    const std::string flaw = FixtureText("flaws/v5_not_refined.crk");
    std::unique_ptr<FlawGeometry> expected;
    {
        std::istringstream in(flaw.substr(flaw.find('\n') + 1));
        expected.reset(FlawGeometry::ReadFlawSurf(in));
    }
    ASSERT_TRUE(expected);
    // A template section of its own whose ring count the flaw's templates do not have.
    TemplateParams other = expected->template_params;
    other.num_rings = expected->template_params.num_rings + 2;
    std::ostringstream section;
    other.Write(section);
    const String fdb =
        Fixture::File("t.fdb", Header() + Meta("ABAQUS", "m.inp") + flaw + section.str());
    const String mesh = Fixture::File("m.inp", kBrick);
    KELCore core;
    core.OpenFdbModel(fdb, "", {}, mesh, "", "");
    ASSERT_TRUE(core.StoredTemplates());
    EXPECT_EQ(core.StoredTemplates()->num_rings, expected->template_params.num_rings);
    ASSERT_TRUE(core.CurrentFlaw());
    EXPECT_NE(core.ModelState() & KELCore::kStateFlawPatches, 0);
}

// ----- A failed open leaves no half model -----

// A core with a session behind it: a model, results, templates, units, a summary line, views and
// growth variables.
void GiveSession(KELCore& core)
{
    KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
    ReadAbaqusModel(*KelTest::ModelsOf(core).model, Fixture::File("old.inp", kBrick), 0, 0, false);
    KelTest::SetModelState(core, KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    KelTest::ModelsOf(core).results = std::make_unique<KTools::FemResults>();
    KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
    KelTest::FlawsOf(core).templateParams->num_circ = 10;
    KelTest::SetFemUnits(core, Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC));
    KelTest::GrowthOf(core).historySummary.AddStep(3, "old.fdb", HistoryItem::No_Extension, 0.0);
    KelTest::GrowthOf(core).growthVariables = std::make_unique<GrowthVariables>();
    KelTest::FlawsOf(core).noCrackRegions = List<int>{5};
    KELView::ViewList& views = dynamic_cast<KCore::BaseViewMngrWrapper&>(*KelTest::SettingsOf(core).viewManager).views;
    views.names = List<String>{String("(reset)"), String("old view")};
    views.cameras.Append(KELView::Camera());
    views.cameras.Append(KELView::Camera());
}

// A failed open leaves the model that was open as it was (the same objects, as the window that
// shows them holds them) and the next open starts clean.
TEST(OpenFdbModel, AFailureAtAnyStageLeavesTheOpenModelAsItWasAndTheNextOpenRunsClean)
{
    Fixture f;
    const String mesh = Fixture::File("m.inp", kBrick);
    const String uncracked = Fixture::File("u.inp", kBrick);
    const String global = Fixture::File("g.inp", kBrick);
    // A file whose every section the reader takes in; each case breaks one stage of its reading.
    const std::string units = UnitsSection("FEM_UNITS", Units::Length::INCH, Units::Stress::KSI);
    const std::string views = "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 1\nNAME: new view\n0 0 1\n0 0 0\n0 1 0\n35\n"
                              "0.2\n1.8\n1\nDEFAULT: 0\n}\n";
    const std::string templates = [] {
        TemplateParams t;
        t.num_circ = 6;
        std::ostringstream out;
        t.Write(out);
        return out.str();
    }();
    const std::string good = Header() + Meta("ABAQUS", "m.inp") + units + views + templates +
                             "SUBMODEL_NODE_MAP\n(\n 1 11\n)\n";
    struct Case {
        const char* name;
        std::string text;
        String origMesh, global;
        bool resultsThrow;
    };
    const Case cases[] = {
        {"a section that does not read", good + "NO_CRACK_REGIONS\n(\nVERSION: 2\n)\n", uncracked, global, false},
        {"a section cut short", good + "RETAINED_NODES\n(\nVERSION: 1\nLEN: 4\n 4 9\n", uncracked, global, false},
        {"a global model that does not open", good, uncracked, "absent_global.inp", false},
        {"an uncracked mesh that does not open", good, "absent_u.inp", global, false},
        {"results that do not read", good, uncracked, global, true},
        {"no node map of a submodel", Header() + Meta("ABAQUS", "m.inp") + units + views, uncracked, global, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String fdb = Fixture::File("bad.fdb", c.text);
        if (c.resultsThrow)
            g_response = [](int*) -> std::unique_ptr<KTools::FemResults> { throw std::runtime_error("cut"); };
        KELCore core, reference;
        GiveSession(core);
        GiveSession(reference);
        const FemModel* openModel = core.CurrentModel();
        KTools::FemResults* heldResults = KelTest::ModelsOf(core).results.get();
        const std::string before = Saved(core);
        EXPECT_NE(CodeOf([&] { core.OpenFdbModel(fdb, c.origMesh, {}, mesh, "r.frd", c.global); }), 0);
        EXPECT_EQ(core.CurrentModel(), openModel);
        EXPECT_FALSE(core.OrigModel());
        EXPECT_FALSE(core.GlobalFeModel());
        EXPECT_FALSE(core.CurrentFlaw());
        EXPECT_EQ(core.ModelState(), KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
        EXPECT_EQ(core.CurrentResults(), heldResults);
        EXPECT_EQ(core.StoredTemplates()->num_circ, 10);
        ASSERT_EQ(core.NoCrackRegions().Count(), 1);
        EXPECT_EQ(core.NoCrackRegions()[0], 5);
        EXPECT_EQ(Saved(core), before);

        // The next command starts from that reset core: the good file opens as on a fresh one.
        g_response = [](int* flags) {
            *flags |= KELCore::kStateDisplacements;
            return std::make_unique<KTools::FemResults>();
        };
        const String goodFdb = Fixture::File("good.fdb", good);
        // Two sessions hold no case at once, in one process as in two: the reference's first.
        reference.OpenFdbModel(goodFdb, uncracked, {}, mesh, "r.frd", global);
        const std::string fresh = Saved(reference);
        reference.CloseModel();
        core.OpenFdbModel(goodFdb, uncracked, {}, mesh, "r.frd", global);
        EXPECT_EQ(Saved(core), fresh);
        EXPECT_EQ(core.FemUnits().code,
                  Units(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::C, Units::Time::SEC).code);
    }
}

// ----- Save, open, save -----

// Writes the core's state as `name`, opens it in a new core with the given FE files, writes that
// core's state under the same name: the two files must be the same bytes.
void ExpectFixedPoint(KELCore& core, const String& mesh, const String& global)
{
    const fs::path file = fs::current_path() / "fixed.fdb";
    core.WriteFdbFile(file.string().c_str(), *core.StaticMeta());
    const std::string first = ReadWhole(file);
    KELCore reread;
    reread.OpenFdbModel(file.string().c_str(), "", {}, mesh, "", global);
    reread.WriteFdbFile(file.string().c_str(), *reread.StaticMeta());
    const std::string second = ReadWhole(file);
    // Two sessions hold no case at once, in one process as in two.
    reread.CloseModel();
    EXPECT_TRUE(first == second) << "first:\n" << first << "\nsecond:\n" << second;
    // And once more from the reread core: the file is a fixed point, not a drift.
    KELCore third;
    third.OpenFdbModel(file.string().c_str(), "", {}, mesh, "", global);
    third.WriteFdbFile(file.string().c_str(), *third.StaticMeta());
    EXPECT_TRUE(ReadWhole(file) == second);
}

TEST(OpenFdbModel, ASubmodelWithItsIdMapsIsAFixedPoint)
{
    Fixture f;
    const String mesh = Fixture::File("m.inp", kBrick);
    const String global = Fixture::File("g.inp", kBrick);
    const String fdb =
        Fixture::File("start.fdb", Header() + Meta("ABAQUS", "m.inp") + "SUBMODEL_NODE_MAP\n(\n 1 1\n)\n" + kResetView);
    KELCore core;
    core.OpenFdbModel(fdb, "", {}, mesh, "", global);
    KelTest::ModelsOf(core).nodeMap = std::make_unique<KTools::Dict<int, int>>();
    KelTest::ModelsOf(core).elementMap = std::make_unique<KTools::Dict<int, int>>();
    for (int i = 1; i <= 8; ++i) KelTest::ModelsOf(core).nodeMap->Insert(i, 100 + i);
    KelTest::ModelsOf(core).elementMap->Insert(1, 501);
    KelTest::ModelsOf(core).retainedNodes = List<int>{2, 5};
    KelTest::AnalysisOf(core).analysisMeta->globalFile = global;
    ExpectFixedPoint(core, mesh, global);
    const std::string text = ReadWhole(fs::current_path() / "fixed.fdb");
    EXPECT_NE(text.find("SUBMODEL_NODE_MAP\n(\n 1 101 2 102 3 103 4 104 5 105 6 106\n 7 107 8 108\n)\n"),
              std::string::npos);
    EXPECT_NE(text.find("SUBMODEL_ELEM_MAP\n(\n 1 501\n)\n"), std::string::npos);
    EXPECT_NE(text.find("GLOBAL_FILE: " + std::string(global.CStr())), std::string::npos);
}

TEST(OpenFdbModel, AModelWithEveryTractionKindIsAFixedPoint)
{
    Fixture f;
    const String mesh = Fixture::File("m.inp", kBrick);
    const std::string list = FixtureText("records/crack_tract_list_v4.txt");
    const String fdb = Fixture::File("start.fdb", Header() + Meta("ABAQUS", "m.inp") + list + kResetView);
    KELCore core;
    core.OpenFdbModel(fdb, "", {}, mesh, "", "");
    ASSERT_TRUE(core.CrackTractions());
    // The list holds one traction of each kind the reader knows.
    std::vector<std::string> kinds;
    for (std::size_t at = list.find("CRACK_TRACT_TYPE: "); at != std::string::npos;
         at = list.find("CRACK_TRACT_TYPE: ", at + 1))
        kinds.push_back(list.substr(at + 18, list.find('\n', at) - at - 18));
    EXPECT_EQ(kinds, (std::vector<std::string>{"CONSTANT", "RAD_1D_DIST", "RAD_2D_DIST", "POLY_1D_DIST",
                                               "SURFACE_TREAT", "EXTERNAL_DIST"}));
    EXPECT_EQ(core.CrackTractions()->tractions.Count(), 6);
    ExpectFixedPoint(core, mesh, "");
}

// A file from elsewhere names programs and scripts; opening it with its FE files runs none.
TEST(OpenFdbModel, OpeningAReceivedFileStartsNothing)
{
    Fixture f;
    const String mesh = Fixture::File("m.inp", kBrick);
    const fs::path marker = fs::current_path() / "ran";
    const std::string program = Fixture::File("tool.sh", "#!/bin/sh\ntouch '" + marker.string() + "'\n").CStr();
    fs::permissions(program, fs::perms::owner_all);
    KELCore writer;
    writer.OpenFdbModel(Fixture::File("s.fdb", Header() + Meta("ABAQUS", "m.inp")), "", {}, mesh, "", "");
    KelTest::MeshingParametersOf(writer).volume_meshing = Msh3D::MeshParams::ABAQUS;
    KelTest::MeshingParametersOf(writer).abaqus_executable = program.c_str();
    KelTest::MeshingParametersOf(writer).ansys_executable = program.c_str();
    const String named = Fixture::File("named.fdb", "");
    writer.WriteFdbFile(named, *writer.StaticMeta());
    KELCore core;
    core.OpenFdbModel(named, "", {}, mesh, program.c_str(), "");
    EXPECT_EQ(g_programsStarted, 0);
    EXPECT_FALSE(fs::exists(marker));
}

// A database opens only as it was saved and beside the mesh and results saved with it: a mesh
// or results file of another save (as a save cut before its database's rename leaves, or another
// run of the job in the folder), one changed since, or a database whose text was changed after
// its save is refused naming the files, and the core is left as a reset leaves it. A database of
// an older save, which records none of this, opens as it always did; line ends converted on the
// way are no change.
TEST(OpenFdbModel, ADatabaseOpensOnlyAsSavedAndBesideTheMeshAndResultsSavedWithIt)
{
    struct Case {
        const char* name;
        std::string mesh;       // what stands in the mesh file when the database is opened
        std::string results;    // what stands in the results file then
        // The saved database's text as it stands when opened, from the text as saved.
        std::function<std::string(std::string)> edit;
        int code;
        std::string detail;     // a part of the error's detail; "@fdb" the database, "@mesh", "@results"
    };
    const std::string savedResults = "DISPLACEMENT\n1 0.5 0 0\n";
    std::string moved = kBrick;
    moved.replace(moved.find("8, 0, 1, 1\n"), 11, "8, 0, 1, 2\n");
    // Another run's results of the same mesh: the same length, another number.
    std::string otherRun = savedResults;
    otherRun.replace(otherRun.find("0.5"), 3, "0.7");
    const auto same = [](std::string text) { return text; };
    // A database of an earlier version's save: neither the mark after its header nor the
    // fingerprint sections at its end.
    const auto older = [](std::string text) { return EarlierVersionText(text); };
    const auto replace = [](const char* from, const char* to) {
        return [=](std::string text) {
            const std::size_t at = text.find(from);
            if (at == std::string::npos) ADD_FAILURE() << from << " not in the database";
            else text.replace(at, std::string(from).size(), to);
            return text;
        };
    };
    const auto crlf = [](std::string text) {
        std::string out;
        for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    };
    const Case cases[] = {
        {"the mesh and results of the save", kBrick, savedResults, same, 0, ""},
        {"line ends converted to CR LF", kBrick, savedResults, crlf, 0, ""},
        {"a mesh of another save", moved, savedResults, same, 211, "@fdb was saved with a mesh of"},
        {"the mesh one byte longer", std::string(kBrick) + "\n", savedResults, same, 211, "@mesh holds"},
        {"another run's results of the same mesh", kBrick, otherRun, same, 217, "@fdb was saved with results of"},
        {"the results one byte shorter", kBrick, savedResults.substr(1), same, 217, "@results holds"},
        {"a value of the body changed", kBrick, savedResults, replace("ANAL_TYPE: ABAQUS", "ANAL_TYPE: ABAQUS "),
         211, "@fdb was changed after its save"},
        {"the results' fingerprint changed to fit other results", kBrick, otherRun,
         replace("RESULTS_FINGERPRINT\n(\nVERSION: 1\nBYTES: 23\nFNV1A64: ",
                 "RESULTS_FINGERPRINT\n(\nVERSION: 1\nBYTES: 23\nFNV1A64: 0"),
         211, "@fdb was changed after its save"},
        {"the database's own fingerprint changed", kBrick, savedResults,
         replace("DATABASE_FINGERPRINT\n(\nVERSION: 1\nBYTES: ", "DATABASE_FINGERPRINT\n(\nVERSION: 1\nBYTES: 1"),
         211, "@fdb was changed after its save"},
        {"a section after the database's own fingerprint", kBrick, savedResults,
         [](std::string text) { return text + "NO_CRACK_REGIONS\n(\nVERSION: 1\nNUM_REGIONS: 0\n\n)\n"; }, 148,
         "NO_CRACK_REGIONS after DATABASE_FINGERPRINT"},
        {"an older database beside a changed mesh and other results", moved, otherRun, older, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const String mesh = Fixture::File("m.inp", kBrick);
        const String results = Fixture::File("r.dtp", savedResults);
        KELCore writer;
        writer.OpenFdbModel(Fixture::File("s.fdb", Header() + Meta("ABAQUS", "m.inp") + kResetView), "", {}, mesh,
                            results, "");
        const String saved = Fixture::File("saved.fdb", "");
        writer.WriteFdbFile(saved, *writer.StaticMeta());
        const std::string text = ReadWhole(saved.CStr());
        ASSERT_NE(text.find("MESH_FINGERPRINT\n(\nVERSION: 1\nBYTES: "), std::string::npos) << text;
        ASSERT_NE(text.find("RESULTS_FINGERPRINT\n(\nVERSION: 1\nBYTES: 23\n"), std::string::npos) << text;
        ASSERT_EQ(text.rfind("DATABASE_FINGERPRINT\n(\nVERSION: 1\nBYTES: "), text.find("DATABASE_FINGERPRINT"));
        Fixture::File("saved.fdb", c.edit(text));
        Fixture::File("m.inp", c.mesh);
        Fixture::File("r.dtp", c.results);

        KELCore core;
        String detail;
        EXPECT_EQ(CodeOf([&] { core.OpenFdbModel(saved, "", {}, mesh, results, ""); }, &detail), c.code)
            << detail.CStr();
        if (c.code == 0) {
            ASSERT_TRUE(core.CurrentModel());
            // The brick's eight corners and, as a model opens quadratic, a mid-side node per edge.
            EXPECT_EQ(core.CurrentModel()->nodes.Count(), 8 + 12);
            EXPECT_EQ(std::string(core.StaticMeta()->rsltFile.CStr()), std::string(results.CStr()));
            continue;
        }
        std::string expected = c.detail;
        for (const auto& [tag, name] : {std::pair<std::string, String>{"@fdb", saved}, {"@mesh", mesh},
                                        {"@results", results}})
            if (expected.rfind(tag, 0) == 0) expected = std::string(name.CStr()) + expected.substr(tag.size());
        const std::string message = detail.CStr();
        EXPECT_NE(message.find(expected), std::string::npos) << message;
        EXPECT_FALSE(core.CurrentModel());
        EXPECT_FALSE(core.CurrentFlaw());
        EXPECT_FALSE(core.CurrentResults());
    }
}

// A database saved by this version says after its header that it ends with its fingerprint
// sections: cut at them, or anywhere after the mark, it is refused as cut, naming the file and
// the line it ends at, and does not open as an earlier version's save beside another run's
// results of the same mesh.
TEST(OpenFdbModel, ADatabaseCutAtOrBeforeItsFingerprintsIsRefusedAsCut)
{
    Fixture f;
    const std::string savedResults = "DISPLACEMENT\n1 0.5 0 0\n";
    std::string otherRun = savedResults;
    otherRun.replace(otherRun.find("0.5"), 3, "0.7");
    const String mesh = Fixture::File("m.inp", kBrick);
    const String results = Fixture::File("r.dtp", savedResults);
    KELCore writer;
    writer.OpenFdbModel(Fixture::File("s.fdb", Header() + Meta("ABAQUS", "m.inp") + kResetView), "", {}, mesh, results,
                        "");
    const String saved = Fixture::File("saved.fdb", "");
    writer.WriteFdbFile(saved, *writer.StaticMeta());
    const std::string text = ReadWhole(saved.CStr());
    // The mark stands right after the header, whose first line ")" ends it.
    const std::size_t mark = text.find("FINGERPRINTED_SAVE\n(\nVERSION: 1\n)\nHISTORY_SUMMARY\n");
    ASSERT_NE(mark, std::string::npos) << text;
    ASSERT_EQ(text.rfind("KEL_V9.0\n(\nVERSION: 5\n", 0), 0u) << text;
    ASSERT_EQ(text.find("\n)\n") + 3, mark) << text;
    Fixture::File("r.dtp", otherRun);
    const char* const cutsBefore[] = {"MESH_FINGERPRINT\n", "RESULTS_FINGERPRINT\n", "DATABASE_FINGERPRINT\n",
                                      "SAVED_VIEWS\n", "HISTORY_SUMMARY\n"};
    for (const char* keyword : cutsBefore) {
        SCOPED_TRACE(keyword);
        const std::size_t at = text.find(keyword);
        ASSERT_NE(at, std::string::npos);
        const std::string cut = text.substr(0, at);
        const long lines = std::count(cut.begin(), cut.end(), '\n');
        Fixture::File("saved.fdb", cut);
        KELCore core;
        String detail;
        EXPECT_EQ(CodeOf([&] { core.OpenFdbModel(saved, "", {}, mesh, results, ""); }, &detail),
                  KELCore::kFdbFormatError);
        EXPECT_EQ(std::string(detail.CStr()),
                  std::string(saved.CStr()) + ", line " + std::to_string(lines) +
                      ": the database ends before DATABASE_FINGERPRINT, which its FINGERPRINTED_SAVE says ends it: "
                      "the file was cut short");
        EXPECT_FALSE(core.CurrentModel());
        EXPECT_FALSE(core.CurrentResults());
    }
}

// A database of an earlier version (no mark, no fingerprints) opens as it always did, beside
// any results, but says that they cannot be proven its own, and the commands that report K from
// them say it again. One that proves its results, or is opened without any, says nothing.
TEST(OpenFdbModel, AnEarlierVersionsDatabaseOpensWarningThatItsResultsCannotBeProvenItsOwn)
{
    const std::string savedResults = "DISPLACEMENT\n1 0.5 0 0\n";
    struct Case {
        const char* name;
        bool earlier;       // the save as an earlier version wrote it
        bool withResults;   // opened with a results file
        bool warned;
    };
    const Case cases[] = {
        {"an earlier version's save with results", true, true, true},
        {"an earlier version's save without results", true, false, false},
        {"this version's save with its results", false, true, false},
    };
    const std::string warning = " records no fingerprints (a database saved by an earlier version): the results "
                                "read from ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const String mesh = Fixture::File("m.inp", kBrick);
        const String results = Fixture::File("r.dtp", savedResults);
        KELCore writer;
        writer.OpenFdbModel(Fixture::File("s.fdb", Header() + Meta("ABAQUS", "m.inp") + kResetView), "", {}, mesh,
                            results, "");
        const String saved = Fixture::File("saved.fdb", "");
        writer.WriteFdbFile(saved, *writer.StaticMeta());
        if (c.earlier) Fixture::File("saved.fdb", EarlierVersionText(ReadWhole(saved.CStr())));
        const std::string expected = std::string(saved.CStr()) + warning + results.CStr() +
                                     " cannot be proven its own, and K computed from them may be another run's";
        KELCore core;
        {
            KelTest::LogCapture log;
            core.OpenFdbModel(saved, "", {}, mesh, c.withResults ? results : String(), "");
            EXPECT_EQ(log.Warnings(expected), c.warned ? 1 : 0) << log.Text();
            EXPECT_EQ(log.Count(warning), c.warned ? 1 : 0) << log.Text();
        }
        ASSERT_TRUE(core.CurrentModel());
        // The brick has no crack: both commands refuse, after the warning.
        for (const char* command : {"ComputeSif", "WriteSif"}) {
            SCOPED_TRACE(command);
            KelTest::LogCapture log;
            try {
                if (std::string(command) == "ComputeSif")
                    core.ComputeSif(SifCompParams(), true);
                else
                    core.WriteSif(Fixture::File("k.txt", ""), ResultFileOptions(), SifCompParams());
            } catch (const KTools::ExceptBase&) {
            }
            EXPECT_EQ(log.Warnings(std::string(command) + ": " + expected), c.warned ? 1 : 0) << log.Text();
        }
    }
}

// The earlier version's database of the solver's growth check, kept as it was saved: it opens
// beside results with the warning.
TEST(OpenFdbModel, TheStoredEarlierVersionsDatabaseOpensWithTheWarning)
{
    Fixture f;
    const std::string text = FixtureText("fdb/grown_penny/job_STEP_001.inp.fdb");
    ASSERT_EQ(text.find("FINGERPRINTED_SAVE"), std::string::npos);
    ASSERT_EQ(text.find("_FINGERPRINT"), std::string::npos);
    const String fdb = Fixture::File("job_STEP_001.inp.fdb", text);
    const String mesh = Fixture::File("job_STEP_001.inp", FixtureText("fdb/grown_penny/job_STEP_001.inp"));
    const String results = Fixture::File("job_STEP_001.dtp", "DISPLACEMENT\n1 0.5 0 0\n");
    KELCore core;
    KelTest::LogCapture log;
    core.OpenFdbModel(fdb, "", {}, mesh, results, "");
    EXPECT_TRUE(core.CurrentModel());
    EXPECT_EQ(log.Warnings(std::string(fdb.CStr()) + " records no fingerprints (a database saved by an earlier "
                           "version): the results read from " + results.CStr() +
                           " cannot be proven its own, and K computed from them may be another run's"),
              1)
        << log.Text();
}

// The command records the names it was given; the global file, the extra files and the results
// only when there are any.
TEST(OpenFdbModel, RecordsTheFilesItWasGiven)
{
    Fixture f;
    const String mesh = Fixture::File("m.inp", kBrick);
    const String global = Fixture::File("g.inp", kBrick);
    Fixture::File("u.inp", kBrick);
    const String fdb = Fixture::File("a.fdb", Header() + Meta("ABAQUS", "m.inp") + "SUBMODEL_NODE_MAP\n(\n 1 1\n)\n");
    KELCore core;
    auto* out = new std::ostringstream;
    KelTest::SettingsOf(core).recorder.SetDirectory(fs::current_path().string().c_str());
    core.StartSessionRecord(std::unique_ptr<std::ostream>(out), "");
    core.OpenFdbModel(fdb, "u.inp", List<KTools::FileName>{KTools::FileName{"x1.inp"}}, mesh, "r.frd", global);
    core.OpenFdbModel(fdb, "u.inp", {}, mesh, "", "");
    EXPECT_EQ(out->str(),
              "\nOpenFdbModel(\n    file_name='a.fdb',\n    orig_mesh_file='u.inp',\n    global_file='g.inp',\n"
              "    extra_files=['x1.inp'],\n    mesh_file='m.inp',\n    resp_file='r.frd')\n"
              "\nOpenFdbModel(\n    file_name='a.fdb',\n    orig_mesh_file='u.inp',\n    mesh_file='m.inp')\n");
}

// ----- The case's lock -----

// What an open in another process answers: the error's code (0 opened) and its message.
int OpenInAnotherProcess(const String& fdb, const String& mesh, std::string& message)
{
    const std::string out = std::string(fdb.CStr()) + ".answer";
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 0;
        String detail;
        {
            KELCore other;
            code = CodeOf([&] { other.OpenFdbModel(fdb, "", {}, mesh, "", ""); }, &detail);
        }
        std::ofstream(out) << detail.CStr();
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    message = ReadWhole(out);
    fs::remove(out);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A session holds its database's lock from the open: a second program on the same case (another
// session, or a batch run of the job, which locks the same files) is refused naming the first,
// until the first closes the case or opens another. A save moves the lock to the saved case: the
// case saved to is refused from the save on, the case saved from is free, and a save in place
// keeps the case locked.
TEST(OpenFdbModel, ASecondProgramOnTheCaseIsRefusedNamingTheFirstUntilItClosesOrSaves)
{
    Fixture f;
    const String mesh = Fixture::File("m.inp", kBrick);
    const String fdb = Fixture::File("case.fdb", Header() + Meta("ABAQUS", "m.inp"));
    const String saved = Fixture::File("saved.fdb", "");
    const String savedMesh = Fixture::File("saved.inp", "");
    const std::string holder = "process " + std::to_string(::getpid()) + " on host ";
    struct Step {
        const char* name;
        std::function<void(KELCore&)> first;  // what the first program does before the second tries
        String fdb;                           // the case the second program opens
        String mesh;
        int code;                             // the second program's answer
    };
    const auto save = [&](KELCore& c) { c.SaveFdbModel(saved, savedMesh, "", "", KCore::kModelAbaqus, {}); };
    const Step steps[] = {
        {"the first has the case open", [&](KELCore& c) { c.OpenFdbModel(fdb, "", {}, mesh, "", ""); }, fdb, mesh, 101},
        {"the first closed it", [](KELCore& c) { c.CloseModel(); }, fdb, mesh, 0},
        {"the first opened it again", [&](KELCore& c) { c.OpenFdbModel(fdb, "", {}, mesh, "", ""); }, fdb, mesh, 101},
        {"the first opened another model", [&](KELCore& c) {
             c.OpenFdbModel(Fixture::File("other.fdb", Header() + Meta("ABAQUS", "m.inp")), "", {}, mesh, "", "");
         }, fdb, mesh, 0},
        {"the first came back to it", [&](KELCore& c) { c.OpenFdbModel(fdb, "", {}, mesh, "", ""); }, fdb, mesh, 101},
        {"the first saved it: the saved case is the first's", save, saved, savedMesh, 101},
        {"the first saved it: the case it saved from is free", [](KELCore&) {}, fdb, mesh, 0},
        {"the first saved it again in place", save, saved, savedMesh, 101},
        {"the first closed the saved case", [](KELCore& c) { c.CloseModel(); }, saved, savedMesh, 0},
    };
    KELCore first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.first(first);
        std::string message;
        ASSERT_EQ(OpenInAnotherProcess(step.fdb, step.mesh, message), step.code) << message;
        if (step.code == 0) continue;
        EXPECT_NE(message.find("is held by another run: " + holder), std::string::npos) << message;
        EXPECT_NE(message.find("lock file " + std::string(step.fdb.StripExtension().CStr()) + ".kel-lock"),
                  std::string::npos)
            << message;
        // The refusal left the first program's case alone.
        EXPECT_TRUE(first.CurrentModel());
    }
}

// A held case reached from another folder through symbolic links to its database and mesh is
// refused to a second program, naming the link and the database it reaches; a link to a case no
// one holds opens.
TEST(OpenFdbModel, AHeldCaseReachedThroughSymbolicLinksIsRefusedByName)
{
    Fixture f;
    const String mesh = Fixture::File("case/m.inp", kBrick);
    const String fdb = Fixture::File("case/case.fdb", Header() + Meta("ABAQUS", "m.inp"));
    const String free = Fixture::File("case/free.fdb", Header() + Meta("ABAQUS", "m.inp"));
    fs::create_directories("elsewhere");
    fs::create_symlink(fdb.CStr(), "elsewhere/case.fdb");
    fs::create_symlink(free.CStr(), "elsewhere/free.fdb");
    fs::create_symlink(mesh.CStr(), "elsewhere/m.inp");
    const String linked = (fs::current_path() / "elsewhere/case.fdb").string().c_str();
    const String linkedMesh = (fs::current_path() / "elsewhere/m.inp").string().c_str();
    KELCore first;
    first.OpenFdbModel(fdb, "", {}, mesh, "", "");
    std::string message;
    ASSERT_EQ(OpenInAnotherProcess(linked, linkedMesh, message), 101) << message;
    EXPECT_EQ(message.rfind(std::string(linked.CStr()) + " (through symbolic links, " +
                                fs::canonical(fdb.CStr()).string() + ") is held by another run: process " +
                                std::to_string(::getpid()) + " on host ",
                            0),
              0u)
        << message;
    EXPECT_NE(message.find("(lock file " + fs::canonical(fdb.CStr()).string() + ".kel-lock)"), std::string::npos)
        << message;
    EXPECT_TRUE(first.CurrentModel());
    const String linkedFree = (fs::current_path() / "elsewhere/free.fdb").string().c_str();
    ASSERT_EQ(OpenInAnotherProcess(linkedFree, linkedMesh, message), 0) << message;
}

// A refused open (no lock can be made where the file system takes no hard link, and the setting
// does not allow going on unlocked) leaves the open model and the session record as they were
// and names the lock file; with the setting the open goes on and warns.
TEST(OpenFdbModel, AFolderWithoutHardLinksRefusesTheOpenUnlessTheSettingAllowsIt)
{
    Fixture f;
    const String mesh = Fixture::File("m.inp", kBrick);
    const String open = Fixture::File("open.fdb", Header() + Meta("ABAQUS", "m.inp"));
    const String fdb = Fixture::File("nolinks/case.fdb", Header() + Meta("ABAQUS", "m.inp"));
    KELCore core;
    auto* out = new std::ostringstream;
    KelTest::SettingsOf(core).recorder.SetDirectory(fs::current_path().string().c_str());
    core.StartSessionRecord(std::unique_ptr<std::ostream>(out), "");
    core.OpenFdbModel(open, "", {}, mesh, "", "");
    const KTools::FemModel* model = core.CurrentModel();
    const int state = core.ModelState();
    const std::string record = out->str();

    KTools::SetRunLockLinkFaultForTest(EPERM);
    String detail;
    EXPECT_EQ(CodeOf([&] { core.OpenFdbModel(fdb, "", {}, mesh, "", ""); }, &detail), 101);
    EXPECT_NE(std::string(detail.CStr()).find("the lock file " + std::string(fdb.StripExtension().CStr()) +
                                              ".kel-lock cannot be made (" + std::strerror(EPERM) + ")"),
              std::string::npos)
        << detail.CStr();
    EXPECT_EQ(core.CurrentModel(), model);
    EXPECT_EQ(core.ModelState(), state);
    EXPECT_EQ(core.ModelName(), String("open"));
    EXPECT_EQ(out->str(), record);

    KTools::Settings::Instance().WriteString(KTools::kLockSettingsSection, KTools::kAllowUnlockedKey, "1");
    {
        KelTest::LogCapture log;
        EXPECT_EQ(CodeOf([&] { core.OpenFdbModel(fdb, "", {}, mesh, "", ""); }), 0);
        // One warning for the job's lock and one for the database's.
        EXPECT_EQ(log.WarningCount(), 2) << log.Text();
        EXPECT_EQ(log.Count("Cannot make the lock file "), 2) << log.Text();
    }
    KTools::Settings::Instance().RemoveEntry(KTools::kLockSettingsSection, KTools::kAllowUnlockedKey);
    KTools::SetRunLockLinkFaultForTest(0);
    EXPECT_EQ(core.ModelName(), String("case"));
    EXPECT_NE(out->str(), record);
}

// ----- Mutated and cut files -----

// How an open ended: 0 opened, 1 a documented error naming the file, 2 anything else.
int OpenOutcome(KELCore& core, const String& fdb, const String& mesh, std::string& why)
{
    KelTest::LogCapture log;
    const std::string path = fdb.CStr();
    try {
        core.OpenFdbModel(fdb, "", {}, mesh, "", "");
        return 0;
    } catch (const KCore::ExceptionBase& e) {
        // The error itself names the file, or, where its text is a keyword or a value, the log
        // line that comes with it does.
        const std::string text = log.Text();
        why = std::to_string(e.Code()) + " " + e.Message().CStr() + "\n" + text;
        if (std::string(e.Message().CStr()).find(path) != std::string::npos) return 1;
        if (e.Code() == KELCore::kFdbFormatError || e.Code() == KELCore::kFdbEmpty ||
            e.Code() == KELCore::kFdbVersionError)
            return 1;  // the unknown keyword, the empty file and the version: their detail is fixed
        return 2;
    } catch (const SectionText::SectionReadError& e) {
        why = e.what();
        return e.FileName() == fdb && e.LineNumber() > 0 ? 1 : 2;
    } catch (const KTools::FileIterator::NumValuesExc&) {
        why = "too few values on a line";
        return 1;
    } catch (...) {
        why = "not a documented error";
        return 2;
    }
}

// A section line short of a value: the refusal names the section, the line's number in the
// file and its text, not the placeholder of the error class.
TEST(OpenFdbModel, ALineShortOfAValueIsNamedByItsSectionNumberAndText)
{
    Fixture f;
    const String mesh = Fixture::File("m.inp", kBrick);
    std::string text = FixtureText("fdb/seeds/every_section.fdb");
    const std::string full = " 7 107 8 108\n";
    const std::size_t at = text.find(full);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, full.size(), " 7 107 8\n");
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
    const String fdb = Fixture::File("short.fdb", text);
    KELCore core;
    std::string why;
    ASSERT_EQ(OpenOutcome(core, fdb, mesh, why), 1) << why;
    EXPECT_NE(why.find("Error reading SUBMODEL_NODE_MAP: " + std::string(fdb.CStr()) + ", line " + std::to_string(line) +
                       ": too few values on the line:  7 107 8"),
              std::string::npos)
        << why;
}

TEST(OpenFdbModel, MutatedAndCutFilesEndInDocumentedErrorsAndNeverInAHalfModel)
{
    Fixture f;
    const String mesh = Fixture::File("m.inp", kBrick);
    const std::string seed = FixtureText("fdb/seeds/every_section.fdb");
    {
        // The seed itself opens whole, with every section it holds.
        const String fdb = Fixture::File("seed.fdb", seed);
        KELCore core;
        std::string why;
        ASSERT_EQ(OpenOutcome(core, fdb, mesh, why), 0) << why;
        EXPECT_EQ(core.CrackTractions()->tractions.Count(), 6);
        EXPECT_EQ(core.NoCrackRegions().Count(), 3);
        EXPECT_EQ(core.SubmodelNodeMap()->Count(), 8);
        EXPECT_EQ(core.RetainedNodeList().Count(), 2);
        EXPECT_TRUE(core.AbaqusContactParams());
        EXPECT_TRUE(core.StoredSifHistParams());
        EXPECT_TRUE(core.StoredSifPath());
        EXPECT_TRUE(core.CurrentFlaw());
    }
    std::vector<KelTest::Mutation> inputs = KelTest::Mutations(seed, 300);
    for (KelTest::Mutation& cut : KelTest::Cuts(seed)) inputs.push_back(std::move(cut));
    int opened = 0, refused = 0;
    for (const KelTest::Mutation& input : inputs) {
        SCOPED_TRACE(input.what);
        const String fdb = Fixture::File("mutated.fdb", input.text);
        KELCore core;
        std::string why;
        int outcome = 2;
        const KelTest::ReadCost cost = KelTest::Measure([&] { outcome = OpenOutcome(core, fdb, mesh, why); });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        ASSERT_NE(outcome, 2) << why;
        if (outcome == 0) {
            ++opened;
            ASSERT_TRUE(core.CurrentModel());
            continue;
        }
        ++refused;
        // The refusal names its cause, never a class's placeholder text.
        EXPECT_EQ(why.find("std::exception"), std::string::npos) << why;
        EXPECT_EQ(why.find("Unknown exception"), std::string::npos) << why;
        EXPECT_FALSE(core.CurrentModel());
        EXPECT_FALSE(core.CurrentFlaw());
        EXPECT_FALSE(core.CrackHistory());
        EXPECT_FALSE(core.StoredGrowthParams());
        EXPECT_EQ(core.CrackTractions()->tractions.Count(), 0);
        EXPECT_EQ(core.ModelState(), 0);
    }
    // Every cut of the file is refused: a file cut short never passes for a whole one.
    EXPECT_GT(refused, 30);
    RecordProperty("opened", opened);
    RecordProperty("refused", refused);

    // The battery of awkward inputs: the empty file, binary bytes, 50 MB of zeros, a folder and a
    // FIFO without a writer (refused before it is opened, so nothing waits for ever).
    for (const KelTest::BadInput& bad : KelTest::BadInputFiles(fs::current_path().string(), "bad.fdb", seed)) {
        SCOPED_TRACE(bad.what);
        KELCore core;
        std::string why;
        int outcome = 2;
        const KelTest::ReadCost cost =
            KelTest::Measure([&] { outcome = OpenOutcome(core, bad.path.c_str(), mesh, why); });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        EXPECT_EQ(outcome, 1) << why;
        EXPECT_FALSE(core.CurrentModel());
        EXPECT_EQ(core.ModelState(), 0);
    }
}

}  // namespace
