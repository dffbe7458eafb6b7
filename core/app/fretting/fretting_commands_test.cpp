// The fretting commands on a hand-made contact model: two blocks, the lower one's top face on the
// upper one's bottom face, read through a stand-in ABAQUS wrapper, with contact statuses written
// by hand into DTP files. The truths are the statuses and load steps the files hold and the
// ids the import must give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "fracture/fretting/fretting_life.hpp"
#include "fracture/fretting/fretting_seq.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fretting_contact_model.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemModel;
using KTools::FemResults;
using KTools::List;
using KTools::ResultsId;
using KTools::String;

const ResultsId kNone{-1, -1};

struct Fixture {
    std::string dir = KelTest::TempDir("fretting_commands");
    KELCore core;
    Fixture()
    {
        KCore::CodeWrapper::SetFactory(&KelTest::MakeFrettingBlocksWrapper);
        KelTest::FrettingBlockCells() = 2;
        KelTest::FrettingBlockType() = FemModel::kBrick8;
    }
    ~Fixture()
    {
        KCore::CodeWrapper::SetFactory(nullptr);
        fs::remove_all(dir);
    }
    String File(const std::string& name, const std::string& text) const
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path.c_str();
    }
    String Path(const std::string& name) const { return (dir + "/" + name).c_str(); }
    // The top nodes of the blocks the wrapper builds.
    List<int> Top() const
    {
        const auto model = KelTest::FrettingBlocks(KelTest::FrettingBlockCells(), KelTest::FrettingBlockType());
        return KelTest::FrettingTopNodes(*model);
    }
    void Import(const List<String>& files, const List<ResultsId>& cases, int option = 0)
    {
        core.FretModelImport(KCore::kModelAbaqus, File("contact.inp", "* any text\n"), files, cases, {"TOP_BASE"},
                             option);
    }
    std::ostringstream* Record()
    {
        auto* out = new std::ostringstream;
        KelTest::SettingsOf(core).recorder.SetDirectory(dir.c_str());
        core.StartSessionRecord(std::unique_ptr<std::ostream>(out), "");
        return out;
    }
};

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

double Status(const FemResults& results, int node, const ResultsId& id)
{
    if (!results.HasResult(node, FemResults::kNodalGroup, FemResults::kContactStatus, id)) return -1.0;
    return results.GetScalar(node, FemResults::kNodalGroup, FemResults::kContactStatus, id);
}

std::set<int> IdsOf(const List<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// Two DTP files, one case each at load steps (3, 1) and (5, 0): the cases are stored under the
// fretting ids (1, 0) and (2, 0), each with its own file's statuses, both in the current results;
// the model is current and original, and the contact data closes the top face.
TEST(FretModelImport, TwoDtpCasesGetTheIdsOneAndTwo)
{
    Fixture f;
    const List<int> top = f.Top();
    // The reader keeps closed statuses only (2 for any of at least 1): the second case closes
    // the first half of the top face, so that the cases are told apart.
    List<int> half;
    for (int id : top)
        if (f.core.CurrentModel() == nullptr && KelTest::FrettingBlocks(2, FemModel::kBrick8)->FindNode(id)->position.x <= 1.0)
            half.Append(id);
    const String a = f.File("a.dtp", KelTest::DtpStatusStep(3, 1, top, 2.0));
    const String b = f.File("b.dtp", KelTest::DtpStatusStep(5, 0, half, 1.0));
    std::ostringstream* record = f.Record();
    f.Import({a, b}, {ResultsId{3, 1}, ResultsId{5, 0}});

    ASSERT_TRUE(f.core.FrettingState());
    const Fretting::FretModelData& fret = *f.core.FrettingState();
    ASSERT_EQ(fret.load_cases.Count(), 2);
    EXPECT_EQ(fret.load_cases[0], (ResultsId{1, 0}));
    EXPECT_EQ(fret.load_cases[1], (ResultsId{2, 0}));
    EXPECT_EQ(fret.first_load_case, (ResultsId{1, 0}));
    EXPECT_EQ(fret.last_load_case, (ResultsId{2, 0}));
    EXPECT_EQ(fret.load_case_count, 2);
    EXPECT_FALSE(fret.multi_step);
    EXPECT_EQ(fret.contact_pairs.Count(), 1);
    EXPECT_STREQ(fret.model_file.CStr(), f.Path("contact.inp").CStr());
    ASSERT_EQ(half.Count(), 4);
    for (int id : top) {
        EXPECT_EQ(Status(*f.core.CurrentResults(), id, ResultsId{1, 0}), 2.0) << id;
        EXPECT_EQ(Status(*f.core.CurrentResults(), id, ResultsId{2, 0}), IdsOf(half).count(id) ? 2.0 : -1.0) << id;
        EXPECT_EQ(Status(*f.core.CurrentResults(), id, ResultsId{3, 1}), -1.0) << id;
        EXPECT_EQ(Status(*f.core.CurrentResults(), id, ResultsId{5, 0}), -1.0) << id;
    }
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    ASSERT_TRUE(f.core.CurrentModel() && f.core.OrigModel() && f.core.OrigModelQueries() && f.core.ModelRecon());
    EXPECT_EQ(f.core.CurrentModel()->elems.Count(), 4);
    EXPECT_EQ(f.core.OrigModel()->elems.Count(), 4);
    EXPECT_STREQ(f.core.ModelName().CStr(), "contact");
    EXPECT_EQ(f.core.ModelType(), KCore::kModelAbaqus);
    EXPECT_TRUE(fret.contact_data.valid);
    EXPECT_EQ(IdsOf(fret.contact_data.closed_node_ids), IdsOf(top));
    EXPECT_EQ(record->str(), "\nFretModelImport(\n    model_type=ABAQUS,\n    file_name='contact.inp',\n"
                             "    results_files=['a.dtp','b.dtp'],\n    results_lcs=[[3,1],[5,0]],\n"
                             "    contact_pair=[TOP_BASE])\n")
        << record->str();
    f.core.StopSessionRecord();
}

// One file of every case (any option but 0): its steps in file order, the flag for more than
// two, the first and the last; an empty file list imports the model alone; a file that declares
// no step has no case to run between and is refused.
TEST(FretModelImport, OneFileOfAllCasesTakesItsStepsInOrder)
{
    Fixture f;
    const List<int> top = f.Top();
    const String all = f.File("all.dtp", KelTest::DtpStatusStep(2, 0, top, 2.0) + KelTest::DtpStatusStep(4, 0, top, 1.0) +
                                             KelTest::DtpStatusStep(7, 0, top, 2.0));
    f.Import({all}, {}, 1);
    const Fretting::FretModelData& fret = *f.core.FrettingState();
    ASSERT_EQ(fret.load_cases.Count(), 3);
    EXPECT_EQ(fret.load_cases[1], (ResultsId{4, 0}));
    EXPECT_EQ(fret.load_case_count, 3);
    EXPECT_TRUE(fret.multi_step);
    EXPECT_EQ(fret.first_load_case, (ResultsId{2, 0}));
    EXPECT_EQ(fret.last_load_case, (ResultsId{7, 0}));
    EXPECT_EQ(Status(*f.core.CurrentResults(), top[0], ResultsId{4, 0}), 2.0);
    EXPECT_TRUE(fret.contact_data.valid);

    // The same state is reused: the import overwrites its cases and keeps its test data.
    Fretting::FretModelData* before = KelTest::AnalysisOf(f.core).frettingState.get();
    f.Import({}, {}, 1);
    EXPECT_EQ(f.core.FrettingState(), before);
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded);
    EXPECT_FALSE(f.core.CurrentResults()->HasResultType(FemResults::kContactStatus, FemResults::kNodalGroup));

    String detail;
    const String none = f.File("none.dtp", "STATUS\n1 2.0\n");
    EXPECT_EQ(CodeOf([&] { f.Import({none}, {}, 1); }, &detail), 113);
    EXPECT_NE(std::string(detail.CStr()).find("no results case"), std::string::npos) << detail.CStr();
}

// The failures of an import with one file per case, each with its code and detail.
TEST(FretModelImport, RefusedImportsNameWhatIsWrong)
{
    Fixture f;
    const List<int> top = f.Top();
    const String a = f.File("a.dtp", KelTest::DtpStatusStep(1, 0, top, 2.0));
    struct Case {
        const char* what;
        List<String> files;
        List<ResultsId> cases;
        int code;
        std::string detail;
    };
    const Case cases[] = {
        {"an extension no reader has", {f.File("r.odb", "x\n")}, {ResultsId{1, 0}}, 101, f.Path("r.odb").CStr()},
        {"a results file that is missing", {f.Path("gone.dtp")}, {ResultsId{1, 0}}, 101, f.Path("gone.dtp").CStr()},
        {"three cases", {a, a, a}, {ResultsId{1, 0}, ResultsId{1, 0}, ResultsId{1, 0}}, 113, "3 load cases"},
        {"more cases than files", {a}, {ResultsId{1, 0}, ResultsId{2, 0}}, 113, "1 results files given for 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        String detail;
        EXPECT_EQ(CodeOf([&] { f.Import(c.files, c.cases); }, &detail), c.code);
        EXPECT_NE(std::string(detail.CStr()).find(c.detail), std::string::npos) << detail.CStr();
    }
    // A results file cut inside its last line: 140 naming it, with where it ends.
    const std::string whole = KelTest::DtpStatusStep(1, 0, top, 2.0);
    const String cut = f.File("cut.dtp", whole.substr(0, whole.size() - 2));
    try {
        f.Import({cut}, {ResultsId{1, 0}});
        ADD_FAILURE() << "the cut file was read";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.Code(), 140);
        EXPECT_STREQ(e.Message().CStr(), cut.CStr());
        EXPECT_NE(std::string(e.reason.CStr()).find("cut.dtp, line "), std::string::npos) << e.reason.CStr();
        EXPECT_NE(std::string(e.reason.CStr()).find("the file ends inside its last record"), std::string::npos);
    }
    String detail;
    EXPECT_EQ(CodeOf([&] {
                  f.core.FretModelImport(KCore::kModelAbaqus, f.Path("missing.inp"), {a}, {ResultsId{1, 0}}, {}, 0);
              }, &detail),
              101);
    EXPECT_STREQ(detail.CStr(), f.Path("missing.inp").CStr());
    EXPECT_EQ(f.core.ModelState(), 0);
    // No wrapper for the code: refused before a model is read.
    EXPECT_EQ(CodeOf([&] { f.core.FretModelImport(KCore::kModelAnsys, f.File("m.cdb", "x"), {}, {}, {}, 1); }), 141);
}

// An .rpt file is warned about and reads nothing; the check then passes for linear bricks.
TEST(FretModelImport, AnRptFileIsWarnedAboutAndReadsNothing)
{
    Fixture f;
    KelTest::LogCapture log;
    f.Import({f.File("r.rpt", "1 2 3\n")}, {ResultsId{1, 0}});
    EXPECT_EQ(log.Count(".rpt files no longer supported"), 1) << log.Text();
    EXPECT_FALSE(f.core.CurrentResults()->HasResultType(FemResults::kContactStatus, FemResults::kNodalGroup));
    EXPECT_EQ(f.core.ModelState(), KELCore::kStateMeshLoaded | KELCore::kStateDisplacements);
    EXPECT_FALSE(f.core.FrettingState()->contact_data.valid);
}

// An ANSYS listing x.str brings its family beside it: x.dsp, x.stn and x.con are read too, each
// into the case's id, and a member that is missing is no error.
TEST(FretModelImport, AListingFileBringsItsFamily)
{
    Fixture f;
    const String str = f.File("x.str", " NODE TEMPERATURE\n 1 250.0\n");
    f.File("x.dsp", " NODE UX UY UZ\n 1 0.5 1.5 2.5\n");
    f.File("x.con", " NODE TEMPERATURE\n 2 125.0\n");
    f.Import({str}, {ResultsId{4, 0}});
    const FemResults& r = *f.core.CurrentResults();
    const ResultsId id{1, 0};
    ASSERT_TRUE(r.HasResult(1, FemResults::kNodalGroup, FemResults::kTemperature, id));
    EXPECT_EQ(r.GetScalar(1, FemResults::kNodalGroup, FemResults::kTemperature, id), 250.0);
    ASSERT_TRUE(r.HasResult(2, FemResults::kNodalGroup, FemResults::kTemperature, id));
    EXPECT_EQ(r.GetScalar(2, FemResults::kNodalGroup, FemResults::kTemperature, id), 125.0);
    ASSERT_TRUE(r.HasResult(1, FemResults::kNodalGroup, FemResults::kDisplacement, id));
    EXPECT_EQ(r.GetVector(1, FemResults::kNodalGroup, FemResults::kDisplacement, id).y, 1.5);
    EXPECT_FALSE(r.HasResult(1, FemResults::kNodalGroup, FemResults::kDisplacement, ResultsId{4, 0}));
}

// The nucleation run hands the model what the core holds: the current model, results and point
// queries, the load cases and their count, the constants and the averaging, the closed nodes of
// the contact data. Before any import it is refused naming itself.
TEST(FretNucleationCycles, TheModelGetsTheImportAndTheArguments)
{
    Fixture f;
    std::ostringstream* record = f.Record();
    String detail;
    EXPECT_EQ(CodeOf([&] { f.core.FretNucleationCycles(0, {}, 0, "", false, {}, "", kNone, kNone); }, &detail), 144);
    EXPECT_STREQ(detail.CStr(), "FretNucleationCycles");
    EXPECT_EQ(record->str(),
              "\nFretNucleationCycles(\n    fretting_model_type=FRET_SEQ,\n    fretting_param_names=[],\n"
              "    fretting_param_vals=[],\n    do_averaging=FRET_AVRG_NONE,\n    do_add_residual=false,\n"
              "    max_load_step=[-1,-1],\n    min_load_step=[-1,-1])\n")
        << record->str();
    f.core.StopSessionRecord();

    const List<int> top = f.Top();
    f.Import({f.File("a.dtp", KelTest::DtpStatusStep(1, 0, top, 2.0)), f.File("b.dtp", KelTest::DtpStatusStep(1, 0, top, 2.0))},
             {ResultsId{1, 0}, ResultsId{1, 0}});
    struct Case {
        ResultsId max;
        ResultsId min;
        int count;
    };
    for (const Case& c : {Case{ResultsId{2, 0}, ResultsId{1, 0}, 2}, Case{kNone, ResultsId{3, 0}, 1},
                          Case{ResultsId{2, 0}, ResultsId{2, 0}, 1}, Case{kNone, kNone, 0}}) {
        f.core.FretNucleationCycles(7, {}, 1, "", false, {}, "", c.max, c.min);
        const Fretting::FrettingNucleationLife& life = *f.core.FrettingState()->life_model;
        EXPECT_EQ(life.num_load_cases, c.count);
        EXPECT_EQ(life.max_load_case, c.max);
        EXPECT_EQ(life.min_load_case, c.min);
        EXPECT_EQ(life.fem_model, f.core.CurrentModel());
        EXPECT_EQ(life.fem_results, f.core.CurrentResults());
        EXPECT_EQ(life.mesh_tools, f.core.OrigModelQueries());
        EXPECT_EQ(life.contact_nodes.Count(), top.Count());
    }

    // The equivalent-stress model reads its constants; one missing makes it refuse (110).
    KTools::Dict<String, double> params;
    const char* keys[] = {"a", "b", "c", "d", "w", "alpha", "fs1", "scale"};
    const double values[] = {1000.0, -0.1, 100.0, -0.05, 0.5, 2.0, 1.0, 0.25};
    for (int i = 0; i < 8; ++i) params.Insert(keys[i], values[i]);
    f.core.FretNucleationCycles(0, params, 1, "", false, {}, "", ResultsId{2, 0}, ResultsId{1, 0});
    const auto* seq = dynamic_cast<const Fretting::FrettingNucleationSeq*>(f.core.FrettingState()->life_model.get());
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->a, 1000.0);
    EXPECT_EQ(seq->d, -0.05);
    EXPECT_EQ(seq->scale, 0.25);
    EXPECT_EQ(seq->averaging, 1);
    params.Remove("fs1");
    EXPECT_EQ(CodeOf([&] { f.core.FretNucleationCycles(0, params, 1, "", false, {}, "", ResultsId{2, 0}, kNone); },
                     &detail),
              110);
    EXPECT_STREQ(detail.CStr(), "");
}

// The constants are recorded by name, whatever order they went into the table in: a played
// record, whose command enters them in the recorded order, records the same line again.
TEST(FretNucleationCycles, RecordsTheConstantsByName)
{
    std::string lines[2];
    const char* names[] = {"scale", "a", "fs1", "alpha", "w", "b", "d", "c"};
    for (int order = 0; order < 2; ++order) {
        Fixture f;
        std::ostringstream* record = f.Record();
        KTools::Dict<String, double> params;
        for (int i = 0; i < 8; ++i) {
            const int k = order == 0 ? i : 7 - i;
            params.Insert(names[k], k + 1.0);
        }
        EXPECT_EQ(CodeOf([&] { f.core.FretNucleationCycles(1, params, 2, "", false, {}, "", kNone, kNone); }), 144);
        lines[order] = record->str();
    }
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_NE(lines[0].find("fretting_param_names=[a,alpha,b,c,d,fs1,scale,w],\n"
                            "    fretting_param_vals=[2,4,6,8,7,3,1,5],"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find("fretting_model_type=FRET_GCRIT,"), std::string::npos);
    EXPECT_NE(lines[0].find("do_averaging=FRET_USER_DEFN,"), std::string::npos);
}

// The result table goes to the save file only when one is named; a save file or a face file
// that does not open is 101 naming it; the residual table reaches the model over the faces.
TEST(FretNucleationCycles, SaveFileAndResidualFaces)
{
    Fixture f;
    const List<int> top = f.Top();
    f.Import({f.File("a.dtp", KelTest::DtpStatusStep(1, 0, top, 2.0))}, {ResultsId{1, 0}});
    f.core.FretNucleationCycles(7, {}, 0, "", false, {}, "", ResultsId{1, 0}, kNone);
    EXPECT_EQ(std::distance(fs::directory_iterator(f.dir), fs::directory_iterator()), 2);  // contact.inp, a.dtp

    f.core.FretNucleationCycles(7, {}, 0, f.Path("out.txt"), false, {}, "", ResultsId{1, 0}, kNone);
    std::ifstream saved(f.Path("out.txt").CStr());
    std::string first;
    std::getline(saved, first);
    EXPECT_EQ(first, "TOP");  // the contact side's table comes first, under its surface's name

    String detail;
    EXPECT_EQ(CodeOf([&] {
                  f.core.FretNucleationCycles(7, {}, 0, f.Path("no_dir/out.txt"), false, {}, "", ResultsId{1, 0}, kNone);
              }, &detail),
              101);
    EXPECT_STREQ(detail.CStr(), f.Path("no_dir/out.txt").CStr());
    KTools::InterpFunc profile({0.0, 1.0}, {-100.0, 0.0}, 0);
    EXPECT_EQ(CodeOf([&] {
                  f.core.FretNucleationCycles(7, {}, 0, "", true, profile, f.Path("faces.txt"), ResultsId{1, 0}, kNone);
              }, &detail),
              101);
    EXPECT_STREQ(detail.CStr(), f.Path("faces.txt").CStr());

    // The top faces (z = 1) of both lower elements, ids element x 10 + local face: four
    // triangles in the contact plane, from which depth is measured.
    std::string faces;
    for (int elem : {1, 2}) {
        for (int face = 0; face <= 6; ++face) {
            List<int> nodes;
            if (!Fretting::FrettingNucleationLife::FaceNodeIds(*f.core.CurrentModel(), elem * 10 + face, nodes)) continue;
            bool onTop = true;
            for (int id : nodes) onTop = onTop && f.core.CurrentModel()->FindNode(id)->position.z == 1.0;
            if (onTop) faces += std::to_string(elem * 10 + face) + "\n";
        }
    }
    ASSERT_EQ(std::count(faces.begin(), faces.end(), '\n'), 2) << faces;
    f.core.FretNucleationCycles(7, {}, 0, "", true, profile, f.File("faces.txt", faces), ResultsId{1, 0}, kNone);
    const Fretting::FrettingNucleationLife& life = *f.core.FrettingState()->life_model;
    EXPECT_TRUE(life.add_residual);
    EXPECT_EQ(life.resid_surf.faces.Count(), 4);
    EXPECT_NEAR(life.resid_surf.Depth(KTools::Vec3D(0.5, 0.5, 0.75)), 0.25, 1e-12);
    EXPECT_EQ(life.resid_profile.points.Count(), 2);
    EXPECT_EQ(CodeOf([&] {
                  f.core.FretNucleationCycles(7, {}, 0, "", true, profile, f.File("bad.txt", "99992\n"), ResultsId{1, 0},
                                              kNone);
              }),
              140);
}

// The test data import makes the fretting state when there is none and fits the curve: the
// fitted p0 x^p1 + p2 x^p3 passes through the file's points.
TEST(FretNucleationDataImport, ReadsAndFitsTheTestDataWithoutAnImport)
{
    Fixture f;
    const String file = KelTest::TestData("fretting/life_labelled.txt").c_str();
    f.core.FretNucleationDataImport(file, 1, 2);
    ASSERT_TRUE(f.core.FrettingState());
    const Fretting::FretRawData& raw = f.core.FrettingState()->raw_data;
    EXPECT_EQ(raw.function_type, 1);
    EXPECT_EQ(raw.function_id, 2);
    ASSERT_GT(raw.points.Count(), 5);
    ASSERT_EQ(raw.coefficients.Count(), 4);
    std::ifstream in(file.CStr());
    std::string header;
    std::getline(in, header);
    double n = 0.0;
    double p = 0.0;
    int rows = 0;
    while (in >> n >> p) {
        const List<double>& k = raw.coefficients;
        EXPECT_NEAR(k[0] * std::pow(n, k[1]) + k[2] * std::pow(n, k[3]), p, 1e-3 * p) << n;
        ++rows;
    }
    EXPECT_EQ(rows, raw.points.Count());
    String detail;
    EXPECT_EQ(CodeOf([&] { f.core.FretNucleationDataImport(f.Path("none.txt"), 1, 2); }, &detail), 101);
    EXPECT_STREQ(detail.CStr(), f.Path("none.txt").CStr());
}

}  // namespace
