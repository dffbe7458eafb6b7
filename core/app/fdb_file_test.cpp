/*
 * Tests how a KELCore is saved to and reopened from its database file. Helpers load a core from
 * fixture records, and the tests save it, read the bytes back from disk, reopen them in another
 * core and compare values, error codes or whole files. The test fixture gives each test a private
 * folder and a frozen clock, without which two saves could not be compared byte for byte. Work
 * that may hang, start a program, hit a size limit or be killed runs in a forked child that
 * reports through its exit status, since gtest failures recorded in a child do not reach the
 * parent.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/fdb_read.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/view_wrapper.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/user_api.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/atomic_file.hpp"
#include "ktools/io/platform.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/records/crack_growth_testing.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::List;
using KTools::String;

// The sections of a database file alone, without the FE files OpenFdbModel reads after them.
void ReadSections(KCore::KELCore& core, const KTools::String& file, const KTools::String& origMesh,
                  const KTools::List<KTools::String>& extraFiles = {})
{
    std::ifstream in(file.CStr(), std::ios::binary);
    // The records live only for this call, so a caller can check just what the read put into the
    // core itself.
    KCore::KELCore::FdbReadRecords records;
    core.ReadFdbSections(in, file, origMesh, extraFiles, records);
}

constexpr long long kFixedClock = 1'800'000'000;  // any fixed second: the dates must not move

// Reads in binary mode so that comparisons see the exact bytes on disk. A file that cannot be
// opened gives an empty string rather than an error, so a missing target shows up as a mismatch in
// the caller.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. The stream closes on return, so the bytes have left its buffer
// before a caller forks a child or opens the file again.
void WriteWhole(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::ifstream Fixture(const char* relative)
{
    std::ifstream in(KelTest::TestData(relative), std::ios::binary);
    // EXPECT and not ASSERT, because a gtest ASSERT cannot be used in a function that returns a
    // value. A missing fixture is reported by its path, and the caller goes on with a failed
    // stream.
    EXPECT_TRUE(in) << relative;
    return in;
}

// For records whose Read takes a FileIterator; those that read straight from a stream are loaded
// in Fill with Fixture alone. The stream is declared before the iterator built on it, so it
// outlives the iterator.
template <class Record>
void ReadWithIterator(Record& record, const char* relative)
{
    std::ifstream in = Fixture(relative);
    KTools::FileIterator it(in, 0);
    record.Read(it);
}

// The cracked block as the mesh reader would give it back, with crack-face contact on.
std::unique_ptr<KTools::FemModel> BlockModel()
{
    auto model = std::make_unique<KTools::FemModel>();
    KelTest::BuildCrackedBlock(*model);
    // A contact section is written only when the model has this value on. The test without a flaw
    // builds the same block without it and expects the section to be absent although the contact
    // options are held.
    KTools::FemModel::SetIntValue(model->modelValues, "crack_face_contact", 1);
    // The layout values the mesher gives a template; a template set without them is skipped.
    KTools::FemModel::IdSet* temp = model->GetOrAddNodeSet(KTools::FemModel::kFrontTempNodesPrefix + String("0"));
    KTools::FemModel::ValueDict& layout = temp->values.Ensure();
    for (const char* name : {"linear", "closed"}) KTools::FemModel::SetIntValue(layout, name, 0);
    for (const char* name : {"num_rings", "stride"}) KTools::FemModel::SetIntValue(layout, name, 1);
    KTools::FemModel::SetIntValue(layout, "num_layers", 3);
    KTools::FemModel::SetIntValue(layout, "num_circ", 4);
    return model;
}

// What a run's commands give the core besides the file: the model read from its mesh and the
// ANSYS run options.
void GiveModelAndOptions(KELCore& core)
{
    // Called for the core that writes first and again for the core that reread the file, because
    // reading the sections alone does not supply the model or these options. Without the second
    // call the reread core would have no contact setting on a model, and its file could not match
    // the first.
    KelTest::ModelsOf(core).model = BlockModel();
    KelTest::AnalysisOf(core).ansysOptions = std::make_unique<AnsysOutOptions>();
    KelTest::AnalysisOf(core).ansysOptions->initial_strain = true;
}

// A core holding every section and header key the writer knows, for analysis code `code`.
void Fill(KELCore& core, int code)
{
    // The code is 2, 4 or 8 in these tests. It decides the ORIG_MODEL_TYPE word in the header and
    // which of the contact sections is written, so one filled core serves every case.
    KelTest::SetOrigModelName(core, "uncracked_block.inp");
    KelTest::SetModelType(core, code);
    KelTest::ModelsOf(core).extraModelFiles = List<String>{String("extra_one.inp"), String("extra_two.inp")};
    // These bits become the RETAIN_LAST_FRONT and AUTO_CUT_SURF_NOT_RETAINED lines of the header.
    // They are or-ed in so that bits already set in the state stay.
    KelTest::SetModelState(core, core.ModelState() | (KELCore::kRetainLastFront | KELCore::kAutoCutSurfNotRetained));
    // Has more digits than a stream prints by default, so a writer that left the precision at six
    // would lose part of it and fail the exact comparison after the reread.
    KelTest::GrowthOf(core).defaultStepSize = 0.1234567890123;

    {
        std::ifstream in = Fixture("flaws/v5_not_refined.crk");
        // The reader hands back a raw pointer, and reset makes the core its owner.
        KelTest::FlawsOf(core).flawGeometry.reset(FlawGeometry::ReadFlawSurf(in));
    }
    KelTest::FlawsOf(core).crackFrontIds = std::make_unique<CrackFrontIds>();
    ReadWithIterator(*KelTest::FlawsOf(core).crackFrontIds, "records/crack_front_ids.txt");
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    ReadWithIterator(*KelTest::AnalysisOf(core).sifCompParams, "records/sif_comp_params.txt");
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    ReadWithIterator(*KelTest::GrowthOf(core).growthParams, "records/growth_params_quasi_static.txt");
    KelTest::GrowthOf(core).growthVariables = std::make_unique<GrowthVariables>();
    ReadWithIterator(*KelTest::GrowthOf(core).growthVariables, "records/growth_variables.txt");
    {
        std::ifstream in = Fixture("records/crack_tract_list_v4.txt");
        // Read into the object the core already holds; the neighbouring records start out empty
        // and have to be made first.
        KelTest::AnalysisOf(core).crackTractions->Read(in);
    }
    // All three contact records are held whatever the code is. Only the one that belongs to the
    // code may reach the file, so a writer that ignored the code would add sections the round trip
    // does not expect.
    KelTest::AnalysisOf(core).ansysCfcParams = std::make_unique<AnsysContactOpts>();
    KelTest::AnalysisOf(core).abaqusCfcParams = std::make_unique<AbaqusContactOpts>();
    KelTest::AnalysisOf(core).abaqusCfcParams->surf_interact = "crack_contact";
    KelTest::AnalysisOf(core).nastranCfcParams = std::make_unique<NastranContactOpts>();
    // Expected in the file for code 2 only, though it is set for every code.
    KelTest::AnalysisOf(core).ansysInitialStrain = std::make_unique<AnsysInitialStrainFiles>();
    KelTest::AnalysisOf(core).ansysInitialStrain->coordFile = "coords.txt";
    KelTest::AnalysisOf(core).ansysInitialStrain->strainFile = "strains.txt";
    // Differs from both defaults, 150 in a fresh core and 151 after a reset, so a value that was
    // dropped on the way cannot pass for one that was kept.
    KelTest::ModelsOf(core).edgeExtractParams.kink_angle = 143.25;
    KelTest::MeshingParametersOf(core).surf_curvature_factor = 0.3141592653589793;
    // Deliberately not in ascending order: the file must show 4 9 2, in the order given.
    KelTest::FlawsOf(core).noCrackRegions = List<int>{4, 9, 2};
    KelTest::GrowthOf(core).crackGrowth = CrackGrowthTesting::GeneratedHistory(6, 2);
    KelTest::AnalysisOf(core).sifHistParams = std::make_unique<SifHistParams>();
    {
        std::ifstream in = Fixture("records/sif_hist_params_old_layout.txt");
        KelTest::AnalysisOf(core).sifHistParams->Read(in);
    }
    KelTest::AnalysisOf(core).sifPathData = std::make_unique<SifPath>();
    {
        std::ifstream in = Fixture("records/sif_path_data_v2.txt");
        KelTest::AnalysisOf(core).sifPathData->Read(in);
    }
    // The two unit sets differ in length, stress, temperature and time, so swapping the FEM and
    // display sections would change the file.
    KelTest::SetFemUnits(core, Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC));
    KelTest::SetDisplayUnits(core, Units(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F,
                                         Units::Time::HOUR));
    KelTest::ModelsOf(core).nodeMap = std::make_unique<KTools::Dict<int, int>>();
    KelTest::ModelsOf(core).elementMap = std::make_unique<KTools::Dict<int, int>>();
    // Seven entries are one more than the six pairs that fit on a line, which forces a second,
    // short line. Node keys run 11, 22 to 77 with values 1001 to 1007, and element keys 13 to 91
    // with values 2001 to 2007, so the two maps cannot be mistaken for each other.
    for (int i = 1; i <= 7; ++i) {
        KelTest::ModelsOf(core).nodeMap->Insert(i * 11, 1000 + i);
        KelTest::ModelsOf(core).elementMap->Insert(i * 13, 2000 + i);
    }
    // Given out of order on purpose; after the save the core must report them as 3, 5, 7.
    KelTest::ModelsOf(core).retainedNodes = List<int>{7, 3, 5};
    GiveModelAndOptions(core);
}

// Saved views besides the reset view: one with blanks in its name, the default, and one without a name.
void GiveViews(KELCore& core)
{
    // The cast is to a reference, so a view manager of another type throws std::bad_cast here
    // instead of giving a null pointer to follow.
    KELView::ViewList& views = dynamic_cast<KCore::BaseViewMngrWrapper&>(*KelTest::SettingsOf(core).viewManager).views;
    views.names = List<String>{String("(reset)"), String("Top view (d)"), String("")};
    // Names and cameras are parallel lists and need the same length. The x of the eye tells the
    // cameras apart: 1, 2 and 3 for indexes 0, 1 and 2.
    for (int i = 0; i < 3; ++i) {
        KELView::Camera camera;
        camera.eye = {1.0 + i, -2.5, 0.125};
        views.cameras.Append(camera);
    }
    views.defaultIndex = 1;
}

// The fixture brings its own analysis type, so the code is set after the read; the other order
// would let the file overwrite it.
AnalysisMeta MetaOf(int code)
{
    AnalysisMeta meta;
    ReadWithIterator(meta, "records/staticmeta.txt");
    meta.analType = code;
    return meta;
}

// The section keywords of a file: the lines that open a section, in order.
std::vector<std::string> Keywords(const std::string& text)
{
    std::vector<std::string> keywords;
    std::istringstream in(text);
    std::string line, previous;
    bool first = true;
    while (std::getline(in, line)) {
        // A keyword is recognised only by the line after it: KEL_V9.0 followed by a lone bracket
        // yields KEL_V9.0. Blocks nested inside a section follow the same pattern and are returned
        // too, so a caller that wants only the file's own sections must filter the result.
        if ((line == "(" || line == "{") && !previous.empty()) keywords.push_back(previous);
        if (first && line.rfind("KEL_V", 0) == 0) first = false;
        previous = line;
    }
    return keywords;
}

// Shared setup for every test here. Each test gets an empty folder, so counting stray files in it
// is meaningful, and the process-wide test hooks are put back afterwards.
class FdbFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGrowthModels();
        // Saves record dates, and a clock that ticked between two saves would make their bytes
        // differ.
        HistoryItem::SetClockForTest(kFixedClock);
        // The process id and the test name together keep test programs running side by side out of
        // each other's folders.
        folder_ = fs::temp_directory_path() /
                  (std::string("kel_fdb_") + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run that ended early could have the same name; its files
        // would be counted as leftovers.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override
    {
        // The clock and the write fault are static settings that outlive the test object. They are
        // cleared here, which also runs after a failed ASSERT, so that they cannot leak into the
        // next test.
        HistoryItem::SetClockForTest(-1);
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        fs::remove_all(folder_);
    }
    // Counts every entry of the folder except the named one. After a save it should be 0; anything
    // more is a temporary file that the save did not clean up.
    int Leftovers(const std::string& keep) const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path().filename() != keep) ++count;
        return count;
    }
    fs::path folder_;
};

// ----- Round trip -----

TEST_F(FdbFileTest, AFileWrittenReadAndWrittenAgainIsByteIdenticalWithEverySection)
{
    struct Case {
        int code;
        const char* contactSection;
    };
    const Case cases[] = {{2, "ANSYS_CFC_PARAMS"}, {4, "ABAQUS_CFC_PARAMS"}, {8, "NASTRAN_CFC_PARAMS"}};
    // The same path is written in every case and for both saves of a case, so a difference in the
    // bytes cannot come from the file name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contactSection);
        const fs::path first = folder_ / "first.fdb";
        KELCore core;
        Fill(core, c.code);
        GiveViews(core);
        core.WriteFdbFile(first.string().c_str(), MetaOf(c.code));
        // Kept in memory because the second save below overwrites this file.
        const std::string written = ReadWhole(first);

        // The order matters as well as the names, since the list is compared element by element
        // with what the file holds.
        std::vector<std::string> expected = {"KEL_V9.0", "FINGERPRINTED_SAVE", "HISTORY_SUMMARY", "STATICMETA",
                                             "FLAWSURF",
                                             "TEMPLATE_PARAMS", "CRACKFRONTIDS", "TEMPLATENODES",
                                             "TEMPLATENODECOORDS", "SIF_COMP_PARAMS", "GROWTH_PARAMS",
                                             "GROWTH_VARIABLES", "CRACKFACENODES", "CRACK_TRACT_LIST",
                                             c.contactSection};
        if (c.code == 2) expected.push_back("ANSYS_INITIAL_STRAIN");
        for (const char* k : {"EDGE_EXTRACT_PARAMS", "MESH_PARAMS", "NO_CRACK_REGIONS", "CRACK_GROWTH_DATA",
                              "SIF_HIST_PARAMS", "SIF_PATH_DATA", "FEM_UNITS", "DISPLAY_UNITS",
                              "SUBMODEL_NODE_MAP", "SUBMODEL_ELEM_MAP", "RETAINED_NODES", "SAVED_VIEWS"})
            expected.push_back(k);
        std::vector<std::string> found = Keywords(written);
        // Blocks nested in a section (the flaw's template parameters, the history's steps) are no
        // sections of the file; the file's own sections keep this order.
        std::vector<std::string> top;
        for (const std::string& k : found)
            if (std::find(expected.begin(), expected.end(), k) != expected.end()) top.push_back(k);
        // A nested block can carry the same keyword as the section that directly follows it, which
        // gives the name twice in a row. Only neighbouring repeats are folded; a section repeated
        // elsewhere stays in the list and fails the comparison.
        top.erase(std::unique(top.begin(), top.end()), top.end());
        EXPECT_EQ(top, expected);

        // Pins the header's exact text. The step size appears as 0.12345678901230001, which is 17
        // significant digits, enough for any double to come back unchanged.
        const std::string header = "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: uncracked_block.inp\nORIG_MODEL_TYPE: " +
                                   std::string(c.code == 2 ? "ANSYS" : c.code == 4 ? "ABAQUS" : "NASTRAN") +
                                   "\nEXTRA_MODEL_FILES: 2\nextra_one.inp\nextra_two.inp\nRETAIN_LAST_FRONT: 1\n"
                                   "AUTO_CUT_SURF_NOT_RETAINED: \nDEF_STEP_SIZE: 0.12345678901230001\n)\n";
        EXPECT_EQ(written.substr(0, header.size()), header);
        {
            // Seven entries: a line of six pairs and a line of one.
            const std::size_t at = written.find("SUBMODEL_NODE_MAP\n(\n");
            // Must stop the test here: with npos as its start, the substr below would throw
            // std::out_of_range.
            ASSERT_NE(at, std::string::npos);
            std::istringstream lines(written.substr(at));
            std::string line;
            std::vector<std::string> body;
            // The five lines are the keyword, the opening bracket, six pairs, one pair and the
            // closing bracket, so body[2] and body[3] hold the data.
            for (int i = 0; i < 5 && std::getline(lines, line); ++i) body.push_back(line);
            ASSERT_EQ(body.size(), 5u);
            EXPECT_EQ(body[4], ")");
            std::vector<std::pair<int, int>> pairs;
            for (int i = 2; i <= 3; ++i) {
                std::istringstream values(body[i]);
                int key = 0, value = 0, count = 0;
                // The value is read along with its key, so a key without a partner ends the loop
                // uncounted and shows in the check of the pair count.
                while (values >> key >> value) {
                    pairs.emplace_back(key, value);
                    ++count;
                }
                EXPECT_EQ(count, i == 2 ? 6 : 1);
            }
            // Sorted because the order in which the map hands out its entries is not part of the
            // format being tested; only the set of pairs is.
            std::sort(pairs.begin(), pairs.end());
            std::vector<std::pair<int, int>> expectedPairs;
            for (int i = 1; i <= 7; ++i) expectedPairs.emplace_back(i * 11, 1000 + i);
            EXPECT_EQ(pairs, expectedPairs);
        }
        EXPECT_NE(written.find("NO_CRACK_REGIONS\n(\nVERSION: 1\nNUM_REGIONS: 3\n    4 9 2\n)\n"), std::string::npos);
        // Fill gave 7, 3, 5. The ascending order seen here is therefore the core's doing.
        EXPECT_EQ(std::vector<int>(core.RetainedNodeList().begin(), core.RetainedNodeList().end()), (std::vector<int>{3, 5, 7}));

        KELCore reread;
        ReadSections(reread, first.string().c_str(), "uncracked_block.inp",
                     List<String>{String("extra_one.inp"), String("extra_two.inp")});
        GiveModelAndOptions(reread);
        // Doubles come back as the same doubles (six digits gave 0.123457 and 0.314159).
        EXPECT_EQ(*reread.DefaultStepSize(), 0.1234567890123);
        EXPECT_EQ(reread.MeshingParameters().surf_curvature_factor, 0.3141592653589793);
        // One save, one entry. The byte comparison at the end also requires the second save to
        // write this same summary.
        EXPECT_EQ(reread.StoredHistorySummary().Count(), 1);
        EXPECT_EQ(reread.NoCrackRegions().Count(), 3);
        EXPECT_EQ(reread.SubmodelNodeMap()->Count(), 7);
        // 91 is 7 * 13, the last element key from Fill, and it maps to 2000 + 7.
        EXPECT_EQ(*reread.SubmodelElementMap()->Lookup(91), 2007);
        const KELView::ViewList& views = dynamic_cast<KCore::BaseViewMngrWrapper&>(*KelTest::SettingsOf(reread).viewManager).views;
        EXPECT_EQ(views.names.Count(), 3);
        EXPECT_EQ(views.defaultIndex, 1);
        // The third camera was given 1.0 + 2. Checking the last one shows that the cameras came
        // back in order.
        EXPECT_EQ(views.cameras[2].eye.x, 3.0);
        // Saves with the analysis record read from the file and not with a new MetaOf, so the
        // STATICMETA section goes through the round trip as well.
        reread.WriteFdbFile(first.string().c_str(), *reread.StaticMeta());
        const std::string again = ReadWhole(first);
        // Compared inside EXPECT_TRUE so that a failure does not print two whole databases, as
        // EXPECT_EQ would.
        EXPECT_TRUE(again == written);
    }
}

// Without a flaw the flaw's sections stay out even when their records are held; without
// crack-face contact on the model no contact section is written.
TEST_F(FdbFileTest, ACoreWithoutAFlawWritesOnlyTheSectionsThatNeedNone)
{
    KELCore core;
    // The block is built directly and not through BlockModel, which would turn crack-face contact
    // on.
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::BuildCrackedBlock(*KelTest::ModelsOf(core).model);
    KelTest::FlawsOf(core).crackFrontIds = std::make_unique<CrackFrontIds>();
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::GrowthOf(core).growthParams = std::make_unique<GrowthParams>();
    KelTest::GrowthOf(core).growthVariables = std::make_unique<GrowthVariables>();
    KelTest::AnalysisOf(core).ansysCfcParams = std::make_unique<AnsysContactOpts>();
    std::ostringstream out;
    // An unusual value, unlike the stream default of 6, so the check at the end can tell a
    // restored precision from one that was merely set to the default.
    out.precision(3);
    core.WriteFdbSections(out, "x.fdb", MetaOf(2));
    const std::vector<std::string> expected = {"KEL_V9.0",       "FINGERPRINTED_SAVE",  "HISTORY_SUMMARY",
                                               "STATICMETA",     "CRACKFACENODES",      "EDGE_EXTRACT_PARAMS",
                                               "MESH_PARAMS",    "SAVED_VIEWS"};
    EXPECT_EQ(Keywords(out.str()), expected);
    EXPECT_EQ(out.precision(), 3);  // the caller's stream state comes back
}

// ----- Header and section errors -----

const char* const kGoodHeader = "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: a.inp\nORIG_MODEL_TYPE: ABAQUS\n)\n";

TEST_F(FdbFileTest, HeaderErrorsCarryTheirCodes)
{
    // The detail is compared in full. For a missing key it is the word met in its place: without
    // ORIG_MODEL_NAME the reader finds ORIG_MODEL_TYPE: and reports that. A version out of range
    // has its own code, 149, with the number as the detail; the other errors here are 148.
    struct Case {
        const char* name;
        std::string text;
        int code;
        const char* detail;
    };
    const Case cases[] = {
        {"version 6", "KEL_V9.0\n(\nVERSION: 6\nORIG_MODEL_NAME: a\nORIG_MODEL_TYPE: ANSYS\n)\n", 149, "6"},
        {"version 0", "KEL_V9.0\n(\nVERSION: 0\nORIG_MODEL_NAME: a\nORIG_MODEL_TYPE: ANSYS\n)\n", 149, "0"},
        {"no model name", "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_TYPE: ANSYS\n)\n", 148, "ORIG_MODEL_TYPE:"},
        {"no model type", "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: a\n)\n", 148, ")"},
        {"no version", "KELMETA\n(\nORIG_MODEL_NAME: a\n", 148, "ORIG_MODEL_NAME:"},
        {"unknown key", "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: a\nORIG_MODEL_TYPE: ANSYS\nODD_KEY: 1\n)\n", 148,
         "ODD_KEY:"},
        // A file of bytes that are not text is named by its place, never by the bytes.
        {"binary bytes", std::string("\x88\xc3\xab\x01H\xf6\xee Y(\n\x02\x03\n", 15), 148,
         "line 1: bytes that are not text, so this is no database (a database begins with KELMETA)"},
        {"a binary key", "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: a\nORIG_MODEL_TYPE: ANSYS\n\x7f\x01\n)\n", 148,
         "line 6: bytes that are not text, so this is no database (a database begins with KELMETA)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KELCore core;
        std::istringstream in(c.text);
        String version;
        bool symmetry = false, surfaceSet = false;
        String surface;
        try {
            // No file name is passed, so the details are the bare text or begin with the line
            // number. The next test passes one and expects to find it in the detail.
            core.ReadFdbHeader(in, "a.inp", {}, version, symmetry, surface, surfaceSet);
            // Reached only when the read returns normally, which is the failure here. An exception
            // of an unrelated type is not caught and fails the test through gtest.
            ADD_FAILURE() << "accepted";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, c.code);
            EXPECT_EQ(std::string(e.message.CStr()), c.detail);
        }
    }
}

TEST_F(FdbFileTest, AHeaderOrIdMapLeftOpenNamesTheFileAndLine)
{
    const fs::path file = folder_ / "cut.fdb";
    {
        // Six lines and no closing bracket. The error is raised at the end of the input, so the
        // last line, 6, is the one it must name.
        WriteWhole(file, "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: a\nORIG_MODEL_TYPE: ANSYS\nRETAIN_LAST_FRONT: 1\n");
        std::ifstream in(file);
        KELCore core;
        String version, surface;
        bool symmetry = false, surfaceSet = false;
        try {
            core.ReadFdbHeader(in, "a.inp", {}, version, symmetry, surface, surfaceSet, file.string().c_str());
            ADD_FAILURE() << "an open header accepted";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, 148);
            const std::string detail = e.message.CStr();
            EXPECT_NE(detail.find(file.string()), std::string::npos) << detail;
            EXPECT_NE(detail.find("line 6"), std::string::npos) << detail;
        }
    }
    {
        std::istringstream in("SUBMODEL_NODE_MAP\n(\n 1 2 3 4\n 5 6\n");
        KTools::FileIterator it(in, 0);
        // An iterator knows only its stream, so the name that the error has to show is given to it
        // separately.
        it.SetFileName("map.fdb");
        it.NextLine();
        KELCore core;
        KTools::Dict<int, int> map;
        try {
            core.ReadIdMap(it, map);
            ADD_FAILURE() << "an open map accepted";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, 148);
            const std::string detail = e.message.CStr();
            EXPECT_NE(detail.find("map.fdb"), std::string::npos) << detail;
            EXPECT_NE(detail.find("line 4"), std::string::npos) << detail;
        }
    }
}

TEST_F(FdbFileTest, OpenFdbModelLogsTheFailingSectionAndRaisesItsCode)
{
    const std::string good = kGoodHeader;
    struct Case {
        const char* name;
        std::string text;
        int code;
        const char* logged;  ///< the error line, or "" for none
    };
    // A fault inside a section, the header included, is raised as 140 with the file as its
    // message, and the section is named in the log. The header reader itself gives 149 for version
    // 6, so the test also fixes that translation. An unknown keyword stays 148, and a file that
    // does not start with a header, even an empty one, gives 150.
    const Case cases[] = {
        {"header version 6", "KEL_V9.0\n(\nVERSION: 6\nORIG_MODEL_NAME: a\nORIG_MODEL_TYPE: ANSYS\n)\n", 140,
         "Error reading KELMETA"},
        {"header without its model name", "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_TYPE: ANSYS\n)\n", 140,
         "Error reading KELMETA"},
        {"odd id-map line", good + "SUBMODEL_NODE_MAP\n(\n 1 2 3\n)\n", 140, "Error reading SUBMODEL_NODE_MAP"},
        {"unknown keyword", good + "NO_SUCH_SECTION\n(\n)\n", 148, ""},
        {"no header", "EDGE_EXTRACT_PARAMS\n(\nVERSION: 1\nKINK_ANGLE: 150\nDO_PLANAR_SEED: FALSE\nPLANAR_ANGLE: 179\n"
                      "MIN_PLANAR_FACETS: 5\nNUM_RETAIN_LINES: 0\n)\n", 150, ""},
        {"a malformed section of the mesher", good + "MESH_PARAMS\n(\n)\n", 140, "Error reading MESH_PARAMS"},
        {"empty file", "", 150, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_ / "bad.fdb";
        WriteWhole(file, c.text);
        KELCore core;
        // A mark that a fresh core would not have, used after the failed open to see that the
        // earlier state was put back and not merely cleared.
        KelTest::SetModelState(core, 0x2);
        KelTest::LogCapture log;
        try {
            core.OpenFdbModel(file.string().c_str(), "a.inp", {}, "a.inp", "", "");
            ADD_FAILURE() << "accepted";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, c.code);
            if (c.code == 140) {
                EXPECT_EQ(std::string(e.message.CStr()), file.string());
            }
        } catch (...) {
            ADD_FAILURE() << "not a core error";
        }
        if (*c.logged != '\0') {
            // Exactly one line: the error must not be logged again as it travels up through the
            // callers.
            EXPECT_EQ(log.Count(c.logged), 1);
        }
        // The refused file leaves the core as it was.
        EXPECT_EQ(core.ModelState(), 0x2);
    }
}

// A cancel poll that answers yes from the first time it is asked.
bool StopAtOnce() { return true; }

TEST_F(FdbFileTest, AnOpenTheUserStopsRaisesTheCancelAndRestoresTheViewsWhatever)
{
    // The user's stop ends the read at its first line; the restore of the kept views, itself a
    // read, must not be stopped by the same word.
    KELCore core;
    GiveViews(core);
    const KELView::ViewList& views = dynamic_cast<KCore::BaseViewMngrWrapper&>(*KelTest::SettingsOf(core).viewManager).views;
    // A copy taken before the open. The reference above looks into the core and would follow
    // whatever the open does to the views, leaving nothing independent to compare with.
    const List<String> names = views.names;
    const int defaultIndex = views.defaultIndex;
    const fs::path file = folder_ / "stopped.fdb";
    WriteWhole(file, kGoodHeader);
    {
        // The poll is in force only inside this block, so the checks below run without it. The
        // open itself, with its restore of the views, runs entirely under it.
        const KTools::CancelPollScope stop(&StopAtOnce);
        EXPECT_THROW(core.OpenFdbModel(file.string().c_str(), "a.inp", {}, "a.inp", "", ""), KELCore::CancelException);
    }
    EXPECT_EQ(core.ModelState(), 0);
    // Fetched from the core again, so that the checks do not depend on the earlier view manager
    // having survived the open.
    const KELView::ViewList& after = dynamic_cast<KCore::BaseViewMngrWrapper&>(*KelTest::SettingsOf(core).viewManager).views;
    // Has to hold before the loop, which uses the old count to index the new list.
    ASSERT_EQ(after.names.Count(), names.Count());
    for (int i = 0; i < names.Count(); ++i) EXPECT_EQ(std::string(after.names[i].CStr()), names[i].CStr()) << i;
    EXPECT_EQ(after.cameras.Count(), names.Count());
    EXPECT_EQ(after.defaultIndex, defaultIndex);
}

// A database whose body holds the header line again: the header reader starts from the first
// line, so the loop met the same line for ever (found by the database fuzz target). Each open
// runs in a child process of its own so that a loop ends the test instead of hanging it.
TEST_F(FdbFileTest, AHeaderAgainInTheBodyIsAnErrorNamingTheFileAndLine)
{
    const std::string edge = "EDGE_EXTRACT_PARAMS\n(\nVERSION: 1\nKINK_ANGLE: 150\nDO_PLANAR_SEED: FALSE\n"
                             "PLANAR_ANGLE: 179\nMIN_PLANAR_FACETS: 5\nNUM_RETAIN_LINES: 0\n)\n";
    struct Case {
        const char* name;
        std::string text;
        int line;  ///< the line of the second header, counted in the file
    };
    const Case cases[] = {
        {"the smallest header twice", "KEL_V1\n(\nVERSION: 1\nORIG_MODEL_NAME:\nORIG_MODEL_TYPE:\n)\nKEL_V1\n", 7},
        {"KELMETA after a section read from the stream", std::string(kGoodHeader) + edge + "KELMETA\n", 16},
        {"CR LF and lone CR line ends", "KEL_V9.0\r\n(\rVERSION: 5\r\nORIG_MODEL_NAME: a\r\nORIG_MODEL_TYPE: ANSYS\r)\r\n"
                                       "\r\nKEL_V9.0\r\n",
         8},
        {"the last line without its line end", std::string(kGoodHeader) + "KEL_V9.0", 7},
    };
    constexpr int kDeadlineSeconds = 30;  // the fault never ends; a correct read takes milliseconds
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder_ / "twice.fdb";
        WriteWhole(file, c.text);
        const std::string where = file.string() + ", line " + std::to_string(c.line) + ":";
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child has to leave through _exit. If it returned it would carry on as a second copy
        // of the test program, and its TearDown would delete the folder the parent still uses.
        if (child == 0) {
            int status = 1;  // accepted
            try {
                KELCore core;
                core.OpenFdbModel(file.string().c_str(), "a.inp", {}, "a.inp", "", "");
            } catch (const KCore::ExceptionBase& e) {
                const std::string detail = e.message.CStr();
                // The code is judged before the place, so status 3 means that the right error was
                // raised but it did not point to the file and line.
                status = e.code != KELCore::kFdbFormatError ? 2 : detail.find(where) == std::string::npos ? 3 : 0;
                // Printed to stderr because the exit status can carry only a small number, not the
                // message that was wrong.
                if (status != 0) std::fprintf(stderr, "code %d: %s\n", e.code, detail.c_str());
            } catch (...) {
                status = 4;
            }
            ::_exit(status);
        }
        // The steady clock is used because a change of the system time must not shorten or stretch
        // the deadline.
        const auto start = std::chrono::steady_clock::now();
        int status = 0;
        pid_t done = 0;
        // With WNOHANG, waitpid gives 0 while the child is still running and its process id once
        // it has ended, so the loop stops at the end of the child or at the deadline, whichever
        // comes first.
        while ((done = ::waitpid(child, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(kDeadlineSeconds))
            // fixed wait: the pause between two looks
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Still 0 means the deadline passed. The child is killed and then waited for, so that it
        // does not remain as a zombie, and the next case gets its turn.
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "no answer within " << kDeadlineSeconds << " s";
            continue;
        }
        // A child ended by a signal has no exit status, so this is settled before the status is
        // read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1 accepted, 2 another code, 3 not naming " << where << ", 4 not a core error";
    }
}

TEST_F(FdbFileTest, AFreshCoresFileOpensAgainAndTheHeaderKeysComeBack)
{
    const fs::path file = folder_ / "fresh.fdb";
    KELCore fresh;
    fresh.WriteFdbFile(file.string().c_str(), AnalysisMeta());
    KELCore reread;
    ReadSections(reread, file.string().c_str(), "u.inp");
    EXPECT_EQ(reread.ModelType(), 0);
    // No key in the header leaves the step size unset. That differs from a key without a value,
    // which the second half of this test expects to read as 0.0.
    EXPECT_FALSE(reread.DefaultStepSize().has_value());

    // An older header layout, VERSION 4, under a keyword with a higher program version than the
    // reader's own. The reader must log the difference and still read every key.
    WriteWhole(file, "KEL_V10.0\n(\nVERSION: 4\nORIG_MODEL_NAME: x\nORIG_MODEL_TYPE: NASTRAN\n"
                     "RETAIN_MESH_FLAGS: 1 1 0 0 0 0 1\nAUTO_CUT_SURF_NOT_RETAINED:\nDEF_STEP_SIZE:\n"
                     "SYMMETRY_CRACK: sym_faces SURF_SET\n)\n");
    std::ifstream in(file);
    KELCore core;
    String version, surface;
    bool symmetry = false, surfaceSet = false;
    KelTest::LogCapture log;
    core.ReadFdbHeader(in, "given.inp", List<String>{String("e.inp")}, version, symmetry, surface, surfaceSet);
    EXPECT_EQ(log.Count("Attempting to read version 10.0 file with 9.0"), 1);
    EXPECT_EQ(std::string(version.CStr()), "10.0");
    EXPECT_EQ(core.ModelType(), 8);
    // The name passed by the caller wins over the x in the header, and the list of extra files is
    // also the caller's, since this header has none.
    EXPECT_EQ(std::string(core.OrigModelName().CStr()), "given.inp");
    EXPECT_EQ(core.ExtraModelFiles().Count(), 1);
    // The flags 1 1 0 0 0 0 1 are set at positions 0, 1 and 6. Starting from 0x2000 and doubling
    // for each position, they give 0x2000, 0x4000 and 0x80000.
    EXPECT_EQ(core.LegacyRetainFlags(), 0x2000 + 0x4000 + 0x80000);
    // The key stands without a value and its presence alone sets the bit. RETAIN_LAST_FRONT does
    // not occur in this header, so its bit must stay clear.
    EXPECT_NE(core.ModelState() & KELCore::kAutoCutSurfNotRetained, 0);
    EXPECT_EQ(core.ModelState() & KELCore::kRetainLastFront, 0);
    EXPECT_EQ(*core.DefaultStepSize(), 0.0);
    EXPECT_TRUE(symmetry);
    EXPECT_TRUE(surfaceSet);
    // The word after the key is the surface's name; SURF_SET behind it is what turns surfaceSet on
    // and must not end up in the name.
    EXPECT_EQ(std::string(surface.CStr()), "sym_faces");
}

// ----- The model reset -----

TEST_F(FdbFileTest, AfterResetStateTheCoreWritesAResetFreshCoresBytes)
{
    const fs::path reset = folder_ / "reset.fdb";
    KELCore core;
    Fill(core, 2);
    // Fill does not set these options. They are added so that the check below can show that they
    // are still there after the reset.
    KelTest::AnalysisOf(core).sierraOptions = std::make_unique<SierraOutOptions>();
    // The core saves once while full, so the reset also has to clear whatever a save leaves behind
    // in it.
    core.WriteFdbFile(reset.string().c_str(), MetaOf(2));
    core.ResetState();
    core.WriteFdbFile(reset.string().c_str(), AnalysisMeta());

    KELCore other;
    other.ResetState();  // a fresh core's edge extraction (150 degrees) is not a reset one's (151)
    // The session's own values, which a reset keeps.
    KelTest::GrowthOf(other).defaultStepSize = KelTest::GrowthOf(core).defaultStepSize;
    KelTest::SetFemUnits(other, core.FemUnits());
    KelTest::SetDisplayUnits(other, core.DisplayUnits());
    // Must be read before the other core saves, because both use the same path.
    const std::string afterReset = ReadWhole(reset);
    other.WriteFdbFile(reset.string().c_str(), AnalysisMeta());
    EXPECT_EQ(afterReset, ReadWhole(reset));

    // A reset sets 151, while the new core at the end of this test has 150. The two starting
    // states are different on purpose, and both are fixed here.
    EXPECT_EQ(core.EdgeParams().kink_angle, 151.0);
    EXPECT_FALSE(core.EdgeParams().do_planar_seed);
    EXPECT_EQ(core.EdgeParams().planar_angle, 179.0);
    EXPECT_EQ(core.EdgeParams().planar_facets, 5);
    EXPECT_EQ(core.CrackTractions()->tractions.Count(), 0);
    // Numbering starts again at 1 along with the emptied list, the same as in a new core.
    EXPECT_EQ(core.CrackTractions()->next_id, 1);
    EXPECT_EQ(core.CurrentCrackStep(), -1);
    EXPECT_EQ(core.ModelState(), 0);
    EXPECT_TRUE(core.SierraOptions() != nullptr);
    EXPECT_TRUE(core.StoredGrowthVariables() != nullptr);
    EXPECT_EQ(core.SubmodelNodeMap()->Count(), 0);

    KELCore newCore;
    EXPECT_EQ(newCore.EdgeParams().kink_angle, 150.0);
    EXPECT_EQ(newCore.CurrentCrackStep(), -1);
    EXPECT_EQ(newCore.CrackTractions()->next_id, 1);
}

// ----- A received file -----

// A file from elsewhere names programs and scripts (the outside volume mesher, a user Python
// file, an outside stress distribution); reading it runs none of them and starts no Python.
TEST_F(FdbFileTest, ReadingAReceivedFileStartsNoProgramAndNoPython)
{
    // The program and the script would both create this one file, so a single check covers them
    // both.
    const fs::path marker = folder_ / "ran";
    const fs::path program = folder_ / "mesher.sh";
    const fs::path script = folder_ / "hooks.py";
    WriteWhole(program, "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    // The program has to be executable. Otherwise an attempt to start it would fail quietly and
    // the missing marker would prove nothing.
    fs::permissions(program, fs::perms::owner_all);
    WriteWhole(script, "open('" + marker.string() + "', 'w').write('ran')\n");
    const fs::path file = folder_ / "received.fdb";
    {
        KELCore core;
        Fill(core, 2);
        KelTest::MeshingParametersOf(core).volume_meshing = Msh3D::MeshParams::ANSYS;
        KelTest::MeshingParametersOf(core).ansys_executable = program.string().c_str();
        KelTest::MeshingParametersOf(core).abaqus_executable = program.string().c_str();
        KelTest::GrowthOf(core).growthParams->user_py_file = script.string().c_str();
        core.WriteFdbFile(file.string().c_str(), MetaOf(2));
    }
    const std::string text = ReadWhole(file);
    // Stops the test if the names did not reach the file, because a file that names no program or
    // script would pass without testing anything.
    ASSERT_NE(text.find("USER_PY_FILE: " + script.string()), std::string::npos);
    ASSERT_NE(text.find("ANSYS_EXECUTABLE: " + program.string()), std::string::npos);

    const pid_t child = ::fork();  // a process of its own: nothing else in it has started Python
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The faults are separate bits, so several can be told apart in one status: 10 would mean
        // that the growth parameters were missing and Python had been started.
        int status = 0;
        try {
            KELCore core;
            ReadSections(core, file.string().c_str(), "uncracked_block.inp");
            // The growth parameters carry the script's name. Python staying off counts for
            // something only if that section was really read.
            if (core.StoredGrowthParams() == nullptr) status |= 2;
        } catch (...) {
            status |= 4;
        }
        if (UserAPI::Instance().IsStarted()) status |= 8;
        ::_exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Settled first, since a crash during the read would leave no exit status to inspect.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // fixed wait: a program started would have run; the marker must NOT appear, and nothing marks
    // that no program will write it
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(marker));
}

// ----- Crash safety -----

std::string BigNewFile(const fs::path& path)
{
    KELCore core;
    Fill(core, 4);
    core.WriteFdbFile(path.string().c_str(), MetaOf(4));
    return ReadWhole(path);
}

TEST_F(FdbFileTest, ASaveCutAtAnyWriteKeepsTheOldFileAndRaisesBadFilename)
{
    const fs::path target = folder_ / "model.fdb";
    const std::string newText = BigNewFile(target);
    const std::string oldText = "KEL_V9.0\n(\nVERSION: 5\nORIG_MODEL_NAME: old\nORIG_MODEL_TYPE: ABAQUS\n)\n";
    constexpr std::size_t kPiece = 4096;
    // Rounds up, so a partial last piece counts as a write: 10000 bytes give (10000 + 4095) / 4096
    // = 3.
    const long pieces = long((newText.size() + kPiece - 1) / kPiece);
    // Makes sure that the loop reaches a first write, writes in the middle and a last one.
    ASSERT_GT(pieces, 3);
    // Goes one beyond the last write. In that extra round the fault is never reached and the save
    // must succeed, which shows that the earlier rounds covered every write of the file.
    for (long k = 1; k <= pieces + 1; ++k) {
        SCOPED_TRACE(::testing::Message() << "write " << k << " of " << pieces);
        // Restored in each round, so a pass never rests on what the round before left in the file.
        WriteWhole(target, oldText);
        KTools::AtomicFile::SetWriteFaultForTest(k, kPiece);
        KELCore core;
        Fill(core, 4);
        // Stays 0 when the save does not throw, which is the expected result for the extra round
        // only.
        int code = 0;
        try {
            core.WriteFdbFile(target.string().c_str(), MetaOf(4));
        } catch (const KCore::BadFilename& e) {
            code = e.code;
            EXPECT_EQ(std::string(e.message.CStr()), target.string());
            // The user is told why, not only which file.
            EXPECT_EQ(std::string(ExceptionMessageOf(e).CStr()),
                      "Cannot open file (" + target.string() + "): No space left on device");
        }
        // Switched off before the checks, so that the fault is in force only for the save under
        // test.
        KTools::AtomicFile::SetWriteFaultForTest(0, 0);
        EXPECT_EQ(code, k <= pieces ? 101 : 0);
        EXPECT_EQ(ReadWhole(target), k <= pieces ? oldText : newText);
        EXPECT_EQ(Leftovers("model.fdb"), 0);
    }
}

TEST_F(FdbFileTest, ASaveBeyondTheFileSizeLimitKeepsTheOldFileAndRaisesBadFilename)
{
    const fs::path target = folder_ / "model.fdb";
    const std::string newText = BigNewFile(target);
    const std::string oldText = "the good old file\n";
    // Every limit is below the size of the new file, so each save must fail. The last one is a
    // single byte short, which places the failure at the very end of the writing.
    for (const rlim_t limit : {rlim_t(1), rlim_t(1000), rlim_t(newText.size() / 2), rlim_t(newText.size() - 1)}) {
        SCOPED_TRACE(::testing::Message() << "limit " << limit);
        WriteWhole(target, oldText);
        // The limit is set in a child because it covers the whole process, and an ordinary process
        // cannot raise a hard limit again once it has lowered it.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the process
            const rlimit fileSize{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &fileSize);
            // Unlike in the other forked tests, 1 is the wanted result and 0 means that the save
            // went through. 3 is another code, 4 another kind of exception and 5 the right error
            // without the system's reason.
            int status = 2;
            try {
                KELCore core;
                Fill(core, 4);
                core.WriteFdbFile(target.string().c_str(), MetaOf(4));
                status = 0;
            } catch (const KCore::BadFilename& e) {
                const std::string message = ExceptionMessageOf(e).CStr();
                status = e.code != 101 ? 3 : message.ends_with("): File too large") ? 1 : 5;
            } catch (...) {
                status = 4;
            }
            ::_exit(status);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);  // BadFilename, code 101, with the system's reason
        // The parent reads the file itself, so the result does not depend on anything the child
        // says about it.
        EXPECT_EQ(ReadWhole(target), oldText);
        EXPECT_EQ(Leftovers("model.fdb"), 0);
    }
}

TEST_F(FdbFileTest, ASaveKilledAtARandomMomentLeavesTheOldOrTheWholeNewFile)
{
    const fs::path target = folder_ / "model.fdb";
    const std::string newText = BigNewFile(target);
    const std::string oldText = "the good old file\n";
    // A fixed seed repeats the same series of delays from run to run, though where the child
    // stands at each kill still depends on the machine.
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> delayMicroseconds(0, 40000);
    int sawOld = 0, sawNew = 0, leftBehind = 0;
    for (int run = 0; run < 25; ++run) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        WriteWhole(target, oldText);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KELCore core;
            Fill(core, 4);
            // Saves without end, so a kill after the first save lands in or between later ones.
            // All of them must produce the bytes in newText, which also means that saving the same
            // core repeatedly may not change its file.
            for (;;) core.WriteFdbFile(target.string().c_str(), MetaOf(4));
        }
        // fixed wait: the moment of the kill is what each run varies; the checks hold at any moment
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string found = ReadWhole(target);
        // The old text is found if the kill came before the first save replaced the file, and the
        // complete new one afterwards. A partial file matches neither, and its size is reported in
        // place of its content.
        EXPECT_TRUE(found == oldText || found == newText) << found.size() << " bytes";
        sawOld += found == oldText;
        sawNew += found == newText;
        // A temporary without a name vanishes with the process; only the instant between
        // naming it and the rename leaves one, which the next save of the target removes.
        leftBehind += Leftovers("model.fdb");
        // A save by another core, with other content, must clear away the temporary file that a
        // killed process may have left for this target.
        KELCore next;
        next.WriteFdbFile(target.string().c_str(), AnalysisMeta());
        EXPECT_EQ(Leftovers("model.fdb"), 0);
    }
    // Recorded in the test report and not checked, because timing decides how the runs divide. The
    // numbers show whether the kills really hit both sides of the replacement.
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
    RecordProperty("left_behind", leftBehind);
}

}  // namespace
