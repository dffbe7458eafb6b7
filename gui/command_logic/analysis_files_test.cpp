#include "gui/command_logic/analysis_files.hpp"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;

struct Shown {
    std::string title;
    std::string format;
    std::string name;
};

/// The boxes of one check, in order.
struct Boxes {
    std::vector<Shown> shown;
    KelLogic::AnalysisFileNotice Notice()
    {
        return [this](const KelLogic::AnalysisFileBox& box) { shown.push_back({box.title, box.format, box.name.CStr()}); };
    }
};

void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string InDir(const KelTest::InTempDir& temp, const char* name) { return (temp.dir / name).string(); }
KTools::String Path(const KelTest::InTempDir& temp, const char* name) { return InDir(temp, name).c_str(); }

TEST(AnalysisFiles, DeckExtensionPerCode)
{
    EXPECT_STREQ(KelLogic::AnalysisDeckExtension(KCore::kModelAnsys), ".cdb");
    EXPECT_STREQ(KelLogic::AnalysisDeckExtension(KCore::kModelAbaqus), ".inp");
    EXPECT_STREQ(KelLogic::AnalysisDeckExtension(KCore::kModelNastran), ".bdf");
    EXPECT_STREQ(KelLogic::AnalysisDeckExtension(KCore::kModelSierra), ".i");
    EXPECT_STREQ(KelLogic::AnalysisDeckExtension(KCore::kModelOxbolt), ".h5");
}

// The record's class names its code: a base name case.inp with an ANSYS record is checked as
// case.cdb and case.fdb (both exist here, so they are the ones opened); a bare record is refused.
TEST(AnalysisFiles, RecordClassNamesTheCode)
{
    KelTest::InTempDir temp("kel_analysis_files");
    KELCore core;
    AnsysOutOptions ansys;
    ansys.has_global_model = false;
    AbaqusOutOptions abaqus;
    NastranOutOptions nastran;
    SierraOutOptions sierra;
    OxboltOutOptions oxbolt;
    AnalysisOptions bare;
    EXPECT_EQ(KelLogic::AnalysisCodeOf(ansys), KCore::kModelAnsys);
    EXPECT_EQ(KelLogic::AnalysisCodeOf(abaqus), KCore::kModelAbaqus);
    EXPECT_EQ(KelLogic::AnalysisCodeOf(nastran), KCore::kModelNastran);
    EXPECT_EQ(KelLogic::AnalysisCodeOf(sierra), KCore::kModelSierra);
    EXPECT_EQ(KelLogic::AnalysisCodeOf(oxbolt), KCore::kModelOxbolt);
    EXPECT_EQ(KelLogic::AnalysisCodeOf(bare), 0);

    // A deck that exists but cannot be opened for writing shows which name was checked.
    fs::create_directory(temp.dir / "case.cdb");
    Boxes boxes;
    EXPECT_FALSE(KelLogic::CheckAnalysisFiles(ansys, Path(temp, "case.inp"), core,
                                              KelLogic::OpenAnalysisOf(core), boxes.Notice()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].name, InDir(temp, "case.cdb"));
    fs::remove(temp.dir / "case.cdb");
    fs::create_directory(temp.dir / "case.fdb");
    boxes.shown.clear();
    EXPECT_FALSE(KelLogic::CheckAnalysisFiles(ansys, Path(temp, "case.inp"), core,
                                              KelLogic::OpenAnalysisOf(core), boxes.Notice()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].name, InDir(temp, "case.fdb"));
    EXPECT_FALSE(fs::exists(temp.dir / "case.cdb"));  // the deck made for the test is gone again

    boxes.shown.clear();
    EXPECT_FALSE(KelLogic::CheckAnalysisFiles(bare, Path(temp, "plain"), core,
                                              KelLogic::OpenAnalysisOf(core), boxes.Notice()));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// The step numbering of analysis file names: at least three digits, the extension kept.
TEST(AnalysisFiles, StepNumbersInFileNames)
{
    struct Case {
        const char* path;
        int n;
        const char* tag;
        const char* expected;
    };
    const Case cases[] = {
        {"/runs/model.inp", 7, "STEP", "/runs/model_STEP_007.inp"},
        {"run", 12, "crack", "run_crack_012"},
        {"run.cdb", 100, "STEP", "run_STEP_100.cdb"},
        {"run.cdb", 0, "STEP", "run_STEP_000.cdb"},
        {"run.cdb", 9, "STEP", "run_STEP_009.cdb"},
        {"run.cdb", 1234, "STEP", "run_STEP_1234.cdb"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(KCore::NumberFileName(c.path, c.n, c.tag).CStr(), c.expected) << c.path << " " << c.n;
}

// A free base name passes and leaves no file behind: the test files it made are removed.
TEST(AnalysisFiles, FreeBaseNamePassesAndLeavesNothing)
{
    KelTest::InTempDir temp("kel_analysis_files");
    KELCore core;
    AnsysOutOptions options;
    options.has_global_model = false;
    Boxes boxes;
    EXPECT_TRUE(KelLogic::CheckAnalysisFiles(KCore::kModelAnsys, options, Path(temp, "case.inp"), core,
                                             KelLogic::OpenAnalysisOf(core), boxes.Notice()));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(fs::is_empty(temp.dir));
}

// Existing decks and databases (an earlier step's, say) may be named: their bytes stay.
TEST(AnalysisFiles, ExistingFilesKeepTheirBytes)
{
    KelTest::InTempDir temp("kel_analysis_files");
    WriteFile(temp.dir / "case.cdb", "deck of step 1\n");
    WriteFile(temp.dir / "case.fdb", "database of step 1\n");
    KELCore core;
    AnsysOutOptions options;
    options.has_global_model = false;
    Boxes boxes;
    EXPECT_TRUE(KelLogic::CheckAnalysisFiles(KCore::kModelAnsys, options, Path(temp, "case.inp"), core,
                                             KelLogic::OpenAnalysisOf(core), boxes.Notice()));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(ReadFile(temp.dir / "case.cdb"), "deck of step 1\n");
    EXPECT_EQ(ReadFile(temp.dir / "case.fdb"), "database of step 1\n");
}

// The files the analysis reads and the open database are refused by what they are, whatever
// the name says (relative, with the working directory, through a link), and keep their bytes.
TEST(AnalysisFiles, GuardedFilesAreRefusedAndKept)
{
    struct Case {
        const char* name;
        int code;
        const char* base;        // in the folder
        const char* refusedFile;  // the deck or database named in the box
        const char* format;
    };
    const Case cases[] = {
        {"the open database", KCore::kModelAbaqus, "job.inp", "job.fdb", KelLogic::kWouldOverwriteDatabase},
        {"the uncracked model", KCore::kModelAnsys, "plate", "plate.cdb", KelLogic::kWouldOverwriteUncracked},
        {"the global model", KCore::kModelNastran, "global", "global.bdf", KelLogic::kWouldOverwriteGlobal},
        {"a link to the global model", KCore::kModelNastran, "link", "link.bdf", KelLogic::kWouldOverwriteGlobal},
        {"the recorded global model", KCore::kModelSierra, "meta_global", "meta_global.i",
         KelLogic::kWouldOverwriteGlobal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir temp("kel_analysis_files");
        const std::vector<const char*> files = {"job.inp", "job.fdb", "plate.cdb", "global.bdf", "meta_global.i"};
        for (const char* file : files) WriteFile(temp.dir / file, std::string("bytes of ") + file);
        fs::create_symlink(temp.dir / "global.bdf", temp.dir / "link.bdf");

        KELCore core;
        KelTest::SetWorkingDirectoryName(core, temp.dir.string().c_str());
        core.NameModel("job.inp");         // the open model: job.fdb in the working directory
        KelTest::SetOrigModelName(core, "plate.cdb");   // relative, in the working directory
        KelTest::AnalysisOf(core).analysisMeta->globalFile = InDir(temp, "meta_global.i").c_str();
        NastranOutOptions nastran;
        AnsysOutOptions ansys;
        AbaqusOutOptions abaqus;
        SierraOutOptions sierra;
        AnalysisOptions* options = c.code == KCore::kModelNastran ? static_cast<AnalysisOptions*>(&nastran)
                                   : c.code == KCore::kModelAnsys ? static_cast<AnalysisOptions*>(&ansys)
                                   : c.code == KCore::kModelAbaqus ? static_cast<AnalysisOptions*>(&abaqus)
                                                                   : static_cast<AnalysisOptions*>(&sierra);
        options->has_global_model = true;
        options->global_model = InDir(temp, "global.bdf").c_str();

        Boxes boxes;
        EXPECT_FALSE(KelLogic::CheckAnalysisFiles(c.code, *options, Path(temp, c.base), core,
                                                  KelLogic::OpenAnalysisOf(core), boxes.Notice()));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Analysis File Error");
        EXPECT_EQ(boxes.shown[0].format, c.format);
        EXPECT_EQ(boxes.shown[0].name, InDir(temp, c.refusedFile));
        for (const char* file : files) EXPECT_EQ(ReadFile(temp.dir / file), std::string("bytes of ") + file) << file;
    }
}

// A run that has already given the core its new name and working directory is checked against
// the analysis open when it started: that database is refused, the new name's is not.
TEST(AnalysisFiles, TheOpenAnalysisGivenIsTheOneGuarded)
{
    KelTest::InTempDir temp("kel_analysis_files");
    fs::create_directory(temp.dir / "new");
    WriteFile(temp.dir / "job.fdb", "open database");
    WriteFile(temp.dir / "new" / "run.fdb", "older run");
    KELCore core;
    KelTest::SetWorkingDirectoryName(core, (temp.dir / "new").string().c_str());
    core.NameModel("run.inp");
    const KelLogic::OpenAnalysis open{temp.dir.string().c_str(), "job.fdb"};
    struct Case {
        const char* base;
        bool pass;
    };
    const Case cases[] = {{"job", false}, {"new/run", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        AbaqusOutOptions options;
        options.has_global_model = false;
        Boxes boxes;
        EXPECT_EQ(KelLogic::CheckAnalysisFiles(KCore::kModelAbaqus, options, Path(temp, c.base), core, open,
                                               boxes.Notice()),
                  c.pass);
        if (!c.pass) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].format, KelLogic::kWouldOverwriteDatabase);
            EXPECT_EQ(boxes.shown[0].name, InDir(temp, "job.fdb"));
        }
    }
    // Against what the core carries now, the new name's database is the open one.
    AbaqusOutOptions options;
    options.has_global_model = false;
    Boxes boxes;
    EXPECT_FALSE(KelLogic::CheckAnalysisFiles(KCore::kModelAbaqus, options, Path(temp, "new/run"), core,
                                              KelLogic::OpenAnalysisOf(core), boxes.Notice()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].format, KelLogic::kWouldOverwriteDatabase);
    EXPECT_EQ(boxes.shown[0].name, InDir(temp, "new/run.fdb"));
    EXPECT_EQ(ReadFile(temp.dir / "job.fdb"), "open database");
    EXPECT_EQ(ReadFile(temp.dir / "new" / "run.fdb"), "older run");
}

// A deck that cannot be made fails at the first step with the deck's name; nothing is made.
TEST(AnalysisFiles, UnwritableDeckFailsWithItsName)
{
    KelTest::InTempDir temp("kel_analysis_files");
    WriteFile(temp.dir / "plain_file", "x");
    struct Case {
        const char* base;
        const char* deck;
    };
    const Case cases[] = {
        {"missing_dir/case.inp", "missing_dir/case.cdb"},
        {"plain_file/case", "plain_file/case.cdb"},  // a file where a folder should be
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        KELCore core;
        AnsysOutOptions options;
        Boxes boxes;
        EXPECT_FALSE(KelLogic::CheckAnalysisFiles(KCore::kModelAnsys, options, Path(temp, c.base), core,
                                                  KelLogic::OpenAnalysisOf(core), boxes.Notice()));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Analysis File Error");
        EXPECT_EQ(boxes.shown[0].format, "Cannot open an analysis file (%s)");
        EXPECT_EQ(boxes.shown[0].name, InDir(temp, c.deck));
    }
    EXPECT_EQ(ReadFile(temp.dir / "plain_file"), "x");
}

// A FIFO answers at once (no reader to wait for) and is refused.
TEST(AnalysisFiles, FifoIsNotWritableAndDoesNotHang)
{
    KelTest::InTempDir temp("kel_analysis_files");
    ASSERT_EQ(::mkfifo((temp.dir / "case.cdb").c_str(), 0644), 0);
    EXPECT_FALSE(KelLogic::CanWriteWithoutTruncating(Path(temp, "case.cdb")));
    EXPECT_TRUE(fs::is_fifo(temp.dir / "case.cdb"));
}

// The global model is read by ANSYS, ABAQUS and NASTRAN only; without one the stale name goes,
// for those three codes.
TEST(AnalysisFiles, GlobalModelStepByCode)
{
    struct Case {
        const char* name;
        int code;
        bool hasGlobal;
        const char* global;
        bool pass;
        const char* globalAfter;
    };
    const Case cases[] = {
        {"abaqus, missing global", KCore::kModelAbaqus, true, "nowhere/g.inp", false, "nowhere/g.inp"},
        {"abaqus, present global", KCore::kModelAbaqus, true, "g.inp", true, "g.inp"},
        {"abaqus, stale name", KCore::kModelAbaqus, false, "stale.inp", true, ""},
        {"nastran, stale name", KCore::kModelNastran, false, "stale.bdf", true, ""},
        {"sierra, missing global", KCore::kModelSierra, true, "nowhere/g.i", true, "nowhere/g.i"},
        {"oxbolt, stale name", KCore::kModelOxbolt, false, "stale.h5", true, "stale.h5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir temp("kel_analysis_files");
        WriteFile(temp.dir / "g.inp", "*HEADING\n");
        KELCore core;
        AbaqusOutOptions options;
        options.has_global_model = c.hasGlobal;
        options.global_model = c.global;
        Boxes boxes;
        EXPECT_EQ(KelLogic::CheckAnalysisFiles(c.code, options, "run", core,
                                               KelLogic::OpenAnalysisOf(core), boxes.Notice()), c.pass);
        EXPECT_STREQ(options.global_model.CStr(), c.globalAfter);
        if (c.pass) {
            EXPECT_TRUE(boxes.shown.empty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].format, "Cannot open an analysis file (%s)");
            EXPECT_EQ(boxes.shown[0].name, c.global);
        }
        EXPECT_EQ(ReadFile(temp.dir / "g.inp"), "*HEADING\n");
    }
}

std::unique_ptr<ExternalCrackTraction> External(const char* mesh, const char* stress)
{
    auto traction = std::make_unique<ExternalCrackTraction>();
    traction->mesh_file = mesh;
    traction->stress_file = stress;
    return traction;
}

// The first external traction with a missing file is warned of once, by its model file; the
// check still passes, and without the traction switch nothing is looked at.
TEST(AnalysisFiles, MissingTractionFilesWarnOnly)
{
    KelTest::InTempDir temp("kel_analysis_files");
    WriteFile(temp.dir / "ext.cdb", "m");
    WriteFile(temp.dir / "ext.rst", "r");
    KELCore core;
    KelTest::AnalysisOf(core).crackTractions->tractions.Append(External("ext.cdb", "ext.rst"));
    KelTest::AnalysisOf(core).crackTractions->tractions.Append(External("ext.cdb", "gone.rst"));
    KelTest::AnalysisOf(core).crackTractions->tractions.Append(External("other.cdb", "ext.rst"));
    AbaqusOutOptions options;
    options.has_global_model = false;
    for (bool tractions : {true, false}) {
        SCOPED_TRACE(tractions);
        options.crack_face_tractions = tractions;
        Boxes boxes;
        EXPECT_TRUE(KelLogic::CheckAnalysisFiles(KCore::kModelAbaqus, options, "run", core,
                                                 KelLogic::OpenAnalysisOf(core), boxes.Notice()));
        if (!tractions) {
            EXPECT_TRUE(boxes.shown.empty());
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].title, "Analysis Warning");
        EXPECT_EQ(boxes.shown[0].format, "Searching for crack traction file (%s)");
        EXPECT_EQ(boxes.shown[0].name, "ext.cdb");
    }
}

}  // namespace
