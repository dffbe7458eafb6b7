#include "gui/model_io/models/fe_file_types.hpp"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/wrappers/code_wrappers.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/standins.hpp"

namespace fs = std::filesystem;
using KTools::String;
using namespace KelModelIo;

namespace {

// The copy goes through the C string, so it owns its characters but would end at an embedded null.
std::string Std(const String& text) { return std::string(text.CStr()); }

// The types of one pattern text written out as "NAME:ext,ext|NAME:ext".
std::string Written(const FePatternRow& row)
{
    // The form goes in front of the types, so a row with the right types but the wrong form still
    // fails the comparison.
    std::string text = row.form == PatternForm::kNameLines ? "lines " : "files ";
    for (int i = 0; i < row.types.Count(); ++i) {
        if (i > 0) text += "|";
        text += Std(row.types[i].name) + ":";
        // The comma goes in before each extension but the first: bdf, nas and dat under NASTRAN
        // come out as "NASTRAN:bdf,nas,dat".
        for (int k = 0; k < row.types[i].extensions.Count(); ++k)
            text += (k > 0 ? "," : "") + Std(row.types[i].extensions[k]);
    }
    return text;
}

// The order counts as much as the texts, because PatternIndexOfFileType returns positions in this
// table. Rows 5 and 6 are further ANSYS texts that no file type maps to there; the global and
// local pages pick row 6 for ANSYS themselves.
TEST(FeFileTypes, PatternTableHoldsTheSevenTextsInOrder)
{
    // The table of the mesh file page, row by row.
    const std::vector<std::string> expected = {
        "lines ANSYS:cdb|ANSYS WB:dat|ANSYS DB:db",
        "files ABAQUS:inp",
        "lines NASTRAN:bdf,nas,dat",
        "lines Sierra:i",
        "files Oxbolt:h5",
        "lines ANSYS:s*",
        "lines ANSYS:cdb",
    };
    const auto& rows = FilePatternRows();
    // The loop below indexes rows by the expected count, so a shorter table has to stop the test
    // here instead of being read past its end.
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Written(rows[i]), expected[i]) << "text " << i;
}

TEST(FeFileTypes, EachFileTypeShowsItsPatternText)
{
    // The valid types are the single values 2, 4, 8, 16 and 32. A sum such as 6 (2 + 4) gets -1
    // like any unknown number, so types cannot be combined in one call.
    const struct {
        int fileType;
        int index;
    } cases[] = {{2, 0}, {4, 1}, {8, 2}, {16, 3}, {32, 4}, {0, -1}, {1, -1}, {6, -1}, {64, -1}, {-2, -1}};
    for (const auto& c : cases) EXPECT_EQ(PatternIndexOfFileType(c.fileType), c.index) << c.fileType;
}

TEST(FeFileTypes, PatternLinesAndTheFirstLinesPattern)
{
    // The blank line in the middle must not become an entry, which is why two lines are expected
    // from three.
    const String text("NASTRAN (*.bdf,*.BDF,*.nas,*.NAS)\n\nAll Files (*)");
    const auto lines = PatternLines(text);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(Std(lines[0]), "NASTRAN (*.bdf,*.BDF,*.nas,*.NAS)");
    EXPECT_EQ(Std(lines[1]), "All Files (*)");
    EXPECT_EQ(Std(PatternOfLine(lines[0])), "*.bdf,*.BDF,*.nas,*.NAS");
    EXPECT_EQ(Std(PatternOfLine(String("ABAQUS Files (*.inp,*.INP)"))), "*.inp,*.INP");
    // A line without parentheses falls back to "*", so it hides no file.
    EXPECT_EQ(Std(PatternOfLine(String("no parentheses"))), "*");
    // An empty text gives an empty list, not a list with one empty line.
    EXPECT_EQ(PatternLines(String()).Count(), 0);
}

TEST(FeFileTypes, ExtensionsPassByFileTypeInAnyCase)
{
    // Extensions must match whole and in any case: "CDB" passes for type 2, while "cdbx" and "in"
    // fail although they are one letter away from a match. Types 16, 32 and 0 let everything
    // through, so "inp" passes for 32 even though its pattern row lists only h5.
    const struct {
        int fileType;
        const char* extension;
        bool passes;
    } cases[] = {
        {2, "cdb", true},  {2, "CDB", true},  {2, "dat", true},  {2, "Db", true},   {2, "inp", false},
        {2, "", false},    {2, "cdbx", false}, {4, "inp", true},  {4, "INP", true},  {4, "cdb", false},
        {4, "in", false},  {8, "bdf", true},  {8, "NAS", true},  {8, "dat", true},  {8, "inp", false},
        {16, "xyz", true}, {16, "", true},    {32, "inp", true}, {0, "anything", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionPasses(c.fileType, String(c.extension)), c.passes) << c.fileType << " " << c.extension;
}

TEST(FeFileTypes, MismatchQuestionsNameTheExtension)
{
    // The leading blank belongs to the text passed in: the question is put together as the
    // expectation, a blank, the extension and then this text unchanged.
    const String selected(" file selected");
    // An empty title and text mean that there is nothing to ask, either because the extension fits
    // or because the type has no expected one. For NASTRAN the text lists the three extensions
    // while the title stays short, so the text is not simply built from the title.
    const struct {
        int fileType;
        const char* extension;
        const char* title;
        const char* text;
    } cases[] = {
        {2, "inp", "Expecting ANSYS .cdb file", "Expecting ANSYS .cdb file inp file selected"},
        {4, "cdb", "Expecting ABAQUS .inp file", "Expecting ABAQUS .inp file cdb file selected"},
        {8, "txt", "Expecting NASTRAN file", "Expecting NASTRAN .bdf, .nas, or .dat file txt file selected"},
        {2, "CDB", "", ""},
        {16, "inp", "", ""},
        {32, "cdb", "", ""},
    };
    for (const auto& c : cases) {
        const ExtensionQuestion q = ExtensionMismatch(c.fileType, String(c.extension), selected);
        EXPECT_EQ(Std(q.title), c.title) << c.fileType << " " << c.extension;
        EXPECT_EQ(Std(q.text), c.text) << c.fileType << " " << c.extension;
    }
    // A long extension is kept whole in the question.
    const std::string longExtension(3000, 'x');
    // Three thousand characters make any fixed-size message buffer of ordinary length show up as a
    // cut text.
    const ExtensionQuestion q = ExtensionMismatch(4, String(longExtension.c_str()), selected);
    EXPECT_EQ(Std(q.text), "Expecting ABAQUS .inp file " + longExtension + " file selected");
}

TEST(FeFileTypes, ConversionFollowsTypeExtensionAndSetting)
{
    // The two settings differ in runAprepro alone, so a different result for the same file can
    // only come from that switch.
    MeshFileSettings off;
    MeshFileSettings on;
    on.runAprepro = true;
    // The type decides before the extension does: ".dat" is a Workbench input for type 2 but an
    // ordinary deck for type 8, and ".db" means nothing special for type 4. The aprepro switch
    // matters for type 16 only; with it on, "part.inp" of type 2 still needs no conversion.
    const struct {
        int fileType;
        const char* file;
        bool aprepro;
        ConversionKind kind;
    } cases[] = {
        {2, "/m/part.db", false, ConversionKind::kAnsysDatabase},
        {2, "/m/part.DB", false, ConversionKind::kAnsysDatabase},
        {2, "/m/wb.dat", false, ConversionKind::kAnsysWorkbench},
        {2, "/m/part.cdb", false, ConversionKind::kNone},
        {2, "/m/part.inp", true, ConversionKind::kNone},
        {8, "/m/part.dat", false, ConversionKind::kNone},
        {4, "/m/part.db", false, ConversionKind::kNone},
        {16, "/m/part.i", false, ConversionKind::kNone},
        {16, "/m/part.i", true, ConversionKind::kAprepro},
        {32, "/m/part.h5", true, ConversionKind::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConversionFor(c.fileType, String(c.file), c.aprepro ? on : off), c.kind) << c.file;
}

TEST(FeFileTypes, ConvertedNames)
{
    // The ".a" goes in before the last extension of the file name; the dot in the folder "x.y"
    // below must not be mistaken for it.
    EXPECT_EQ(Std(ApreproOutputName(String("/m/part.i"))), "/m/part.a.i");
    EXPECT_EQ(Std(ApreproOutputName(String("/a b/x.y/part.inp"))), "/a b/x.y/part.a.inp");
    EXPECT_EQ(Std(ConvertedDeckName(String("/a b/part.db"))), "/a b/part.cdb");
    // The new extension is lower case whatever the case of the old one.
    EXPECT_EQ(Std(ConvertedDeckName(String("/a b/wb.DAT"))), "/a b/wb.cdb");
    // Program, input and output stay separate list entries, so blanks in the paths need no
    // quoting.
    const auto args = ApreproArguments(String("/p q/aprepro"), String("/a b/part.i"), String("/a b/part.a.i"));
    ASSERT_EQ(args.Count(), 3);
    EXPECT_EQ(Std(args[0]), "/p q/aprepro");
    EXPECT_EQ(Std(args[1]), "/a b/part.i");
    EXPECT_EQ(Std(args[2]), "/a b/part.a.i");
}

TEST(FeFileTypes, SettingsAndTheirFallbacks)
{
    // The settings object is shared by the process, so the entries are removed first; otherwise
    // values left by other code would hide the fallbacks.
    KTools::Settings& settings = KTools::Settings::Instance();
    const struct {
        const char* section;
        const char* key;
    } keys[] = {{"prog_defs", "do_check_mesh"}, {"kel_ansys", "executable"}, {"kel_ansys", "license"},
                {"kel_sierra", "run_aprepro"}, {"kel_sierra", "aprepro"}};
    for (const auto& k : keys) settings.RemoveEntry(k.section, k.key);
    const MeshFileSettings fallback = ReadMeshFileSettings();
    EXPECT_FALSE(fallback.doCheckMesh);
    EXPECT_EQ(Std(fallback.ansysExecutable), "ansys192");
    EXPECT_EQ(Std(fallback.ansysLicense), "ansys");
    EXPECT_FALSE(fallback.runAprepro);
    EXPECT_EQ(Std(fallback.apreproProgram), "aprepro");

    // The two switches are written as "true" here and "yes" below on purpose: both spellings have
    // to read as on.
    settings.WriteString("prog_defs", "do_check_mesh", "true");
    settings.WriteString("kel_ansys", "executable", "/opt/a b/ansys232");
    settings.WriteString("kel_ansys", "license", "ansysmech");
    settings.WriteString("kel_sierra", "run_aprepro", "yes");
    settings.WriteString("kel_sierra", "aprepro", "/opt/seacas/aprepro");
    const MeshFileSettings set = ReadMeshFileSettings();
    EXPECT_TRUE(set.doCheckMesh);
    EXPECT_EQ(Std(set.ansysExecutable), "/opt/a b/ansys232");
    EXPECT_EQ(Std(set.ansysLicense), "ansysmech");
    EXPECT_TRUE(set.runAprepro);
    EXPECT_EQ(Std(set.apreproProgram), "/opt/seacas/aprepro");
    // Leaves the fallbacks in force for later tests. The checks above are EXPECTs, which do not
    // end the test, so this line is reached even when one of them fails.
    for (const auto& k : keys) settings.RemoveEntry(k.section, k.key);
}

// ---- Conversions through the stand-ins

// A small deck: the ANSYS stand-in's database is a deck text.
const char* kDatabase =
    "/PREP7\n"
    "NBLOCK,6,SOLID,       2,       2\n"
    "(3i9,6e21.13e3)\n"
    "        1        0        0 1.0000000000000E+000 2.5000000000000E-001-3.0000000000000E+000\n"
    "        2        0        0-7.5000000000000E-001 0.0000000000000E+000 1.2500000000000E+001\n"
    "N,R5.3,LOC,       -1,\n";

// Returns a set because directory iteration has no fixed order. Subfolders are listed as well, and
// comparing the whole set catches stray files that a check for single names would miss. A missing
// folder throws, which fails the test.
std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class FeConversion : public ::testing::Test {
protected:
    void SetUp() override
    {
        KCore::InstallCodeWrappers();
        ::unsetenv("KEL_STANDIN_FAIL");
        // The blank in "model dir" is deliberate: every path built from modelDir then shows
        // whether paths are passed on whole.
        modelDir = KelTest::TempDir("fe_conversion_" + std::to_string(++counter)) + "/model dir";
        fs::create_directories(modelDir);
        db = modelDir + "/part.db";
        cdb = modelDir + "/part.cdb";
        KelTest::WriteFile(db, kDatabase);
        settings.ansysExecutable = String(KelTest::StandinPath("ansys").c_str());
        settings.ansysLicense = String("ansys");
    }
    // Runs even after a failed ASSERT, so a test may set the variable and leave the clearing to
    // this method.
    void TearDown() override { ::unsetenv("KEL_STANDIN_FAIL"); }

    // Converts db as an ANSYS file, giving the same answer to every question. The file asked about
    // is logged before the answer is returned, so asked shows both whether and in which order
    // questions came.
    ConversionResult Convert(bool answer)
    {
        return ConvertChosenFile(kFileAnsys, String(db.c_str()), settings, [this, answer](const String& file) {
            asked.push_back(Std(file));
            return answer;
        });
    }

    // Static because GoogleTest builds a new fixture object for each test; an ordinary member
    // would start at 0 again and the tests would share one folder name.
    static inline int counter = 0;
    std::string modelDir;
    std::string db;
    std::string cdb;
    MeshFileSettings settings;
    // Grows with each Convert call; a test that converts twice clears it in between.
    std::vector<std::string> asked;
};

TEST_F(FeConversion, DatabaseIsConvertedInATemporaryFolder)
{
    // The answer is "no", yet the conversion must succeed: part.cdb does not exist, so there is
    // nothing to ask.
    const ConversionResult result = Convert(false);
    ASSERT_EQ(result.status, ConversionStatus::kConverted) << Std(result.reason);
    EXPECT_EQ(Std(result.modelFileName), cdb);
    EXPECT_EQ(KelTest::ReadFile(cdb), kDatabase);
    EXPECT_TRUE(asked.empty());
    // The macro, the listing and the run's records stayed in the private folder, which is gone.
    EXPECT_EQ(FolderNames(modelDir), (std::set<std::string>{"part.db", "part.cdb"}));
    // The result keeps the folder's name after the folder is deleted, which lets the checks below
    // look for it. An empty name would make them meaningless.
    ASSERT_FALSE(result.workFolder.IsEmpty());
    const fs::path work(Std(result.workFolder));
    EXPECT_EQ(work.parent_path(), fs::temp_directory_path());
    EXPECT_NE(Std(result.workFolder).find("kel_convert_"), std::string::npos);
    EXPECT_FALSE(fs::exists(work));
}

TEST_F(FeConversion, ExistingDeckKeepsItsBytesUnlessTheAnswerIsYes)
{
    // The mixed line endings would reveal a file that was read and written back as text instead of
    // being left alone.
    const std::string kept = "existing deck\r\nwith its own bytes\n";
    KelTest::WriteFile(cdb, kept);
    const ConversionResult declined = Convert(false);
    EXPECT_EQ(declined.status, ConversionStatus::kDeclined);
    EXPECT_TRUE(declined.modelFileName.IsEmpty());
    // Exactly one question, and it names the deck to be replaced, not the database.
    EXPECT_EQ(asked, std::vector<std::string>{cdb});
    EXPECT_EQ(KelTest::ReadFile(cdb), kept);
    EXPECT_EQ(FolderNames(modelDir), (std::set<std::string>{"part.db", "part.cdb"}));

    // Without this the first question would still be in the list and the comparison below would
    // see two.
    asked.clear();
    const ConversionResult replaced = Convert(true);
    ASSERT_EQ(replaced.status, ConversionStatus::kConverted) << Std(replaced.reason);
    EXPECT_EQ(asked, std::vector<std::string>{cdb});
    EXPECT_EQ(Std(replaced.modelFileName), cdb);
    EXPECT_EQ(KelTest::ReadFile(cdb), kDatabase);
}

// The answer is "yes" here, so only the failed run itself can be what protects the existing deck.
TEST_F(FeConversion, FailedRunLeavesNoModelAndTouchesNothing)
{
    const std::string kept = "existing deck\n";
    KelTest::WriteFile(cdb, kept);
    ::setenv("KEL_STANDIN_FAIL", "1", 1);
    const ConversionResult result = Convert(true);
    EXPECT_EQ(result.status, ConversionStatus::kFailed);
    EXPECT_TRUE(result.modelFileName.IsEmpty());
    // The program fails before any question is put, so nobody is asked to give up a deck for a
    // result that does not exist.
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(KelTest::ReadFile(cdb), kept);
    // The temporary folder is removed after a failure too.
    EXPECT_FALSE(fs::exists(Std(result.workFolder)));
}

// Two kinds of failure are kept apart: a program that cannot be started gives kFailed, while an
// absent input gives kNoCommand because no run is attempted.
TEST_F(FeConversion, MissingProgramOrFileFails)
{
    settings.ansysExecutable = String((modelDir + "/no such ansys").c_str());
    EXPECT_EQ(Convert(true).status, ConversionStatus::kFailed);
    EXPECT_FALSE(fs::exists(cdb));

    settings.ansysExecutable = String(KelTest::StandinPath("ansys").c_str());
    db = modelDir + "/absent.db";
    const ConversionResult result = Convert(true);
    EXPECT_EQ(result.status, ConversionStatus::kNoCommand);
    EXPECT_TRUE(result.modelFileName.IsEmpty());
}

// The blank in the base name is what gets refused. The blank in the folder "model dir" is
// accepted, as the other tests show.
TEST_F(FeConversion, RefusedNameRunsNothing)
{
    // A base name that cannot be pasted into the macro is refused before anything runs.
    db = modelDir + "/my part.db";
    // The file has to exist, because an absent one gives the same kNoCommand status and would hide
    // the reason tested here.
    KelTest::WriteFile(db, kDatabase);
    const ConversionResult result = Convert(true);
    EXPECT_EQ(result.status, ConversionStatus::kNoCommand);
    EXPECT_FALSE(fs::exists(modelDir + "/my part.cdb"));
}

TEST_F(FeConversion, WorkbenchInputGivesTheDeckAndItsLoadSteps)
{
    // A folder without blanks: the load-step files are named in the deck's /input lines.
    const std::string dir = KelTest::TempDir("fe_workbench_" + std::to_string(counter)) + "/model";
    fs::create_directories(dir);
    const std::string dat = dir + "/wb.dat";
    // Each solve after /SOLU makes one load step, so this input yields wb.s01 and wb.s02.
    const std::string input = std::string(kDatabase) + "/SOLU\nsolve\nsolve\n/eof\n";
    KelTest::WriteFile(dat, input);
    const std::string kept = "an earlier load step\n";
    // Only the second load step exists beforehand, so exactly one question is expected, and it
    // must be about that file.
    KelTest::WriteFile(dir + "/wb.s02", kept);

    // An existing load-step file is asked about too; "no" copies nothing.
    const ConversionResult declined = ConvertChosenFile(kFileAnsys, String(dat.c_str()), settings, [&](const String& f) {
        asked.push_back(Std(f));
        return false;
    });
    EXPECT_EQ(declined.status, ConversionStatus::kDeclined);
    EXPECT_EQ(asked, std::vector<std::string>{dir + "/wb.s02"});
    // Declining one file holds back the others too: neither wb.cdb nor wb.s01 appears, although
    // nothing stood in their way.
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"wb.dat", "wb.s02"}));
    EXPECT_EQ(KelTest::ReadFile(dir + "/wb.s02"), kept);

    const ConversionResult result =
        ConvertChosenFile(kFileAnsys, String(dat.c_str()), settings, [](const String&) { return true; });
    ASSERT_EQ(result.status, ConversionStatus::kConverted) << Std(result.reason);
    EXPECT_EQ(Std(result.modelFileName), dir + "/wb.cdb");
    ASSERT_EQ(result.loadStepFiles.Count(), 2);
    EXPECT_EQ(Std(result.loadStepFiles[0]), dir + "/wb.s01");
    EXPECT_EQ(Std(result.loadStepFiles[1]), dir + "/wb.s02");
    // Folded means that the deck itself reads the load steps through /input lines, each followed
    // by its own solve, so they need not be passed on separately.
    EXPECT_TRUE(result.loadStepsFolded);
    // The deck is the model part of the input with both load steps solved after it.
    EXPECT_EQ(KelTest::ReadFile(dir + "/wb.cdb"), std::string(kDatabase) + "/SOLU\nfinish\n/solu\n/input," + dir +
                                                     "/wb.s01\nsolve\n/input," + dir + "/wb.s02\nsolve\nfinish\n");
    EXPECT_EQ(KelTest::ReadFile(dir + "/wb.s02"), "/COM, stand-in load step 2\n");
    // The engineer's input is neither edited nor joined by its edited copy.
    EXPECT_EQ(KelTest::ReadFile(dat), input);
    EXPECT_EQ(fs::exists(dir + "/wb_edit_.dat"), false);
    EXPECT_EQ(fs::exists(dir + "/wb_orig_.dat"), false);
    EXPECT_FALSE(fs::exists(Std(result.workFolder)));
}

// The deck's load steps cannot be folded into it (the copy of the deck it keeps cannot be made:
// a folder stands in its place): the conversion fails saying which file, and the deck is whole
// as ANSYS wrote it.
TEST_F(FeConversion, WorkbenchDeckThatCannotTakeItsLoadStepsFailsSayingWhy)
{
    const std::string dir = KelTest::TempDir("fe_workbench_fold_fails_" + std::to_string(counter)) + "/model";
    // Creates the model folder along the way, since create_directories makes the parents as well.
    fs::create_directories(dir + "/wb_orig_.cdb");
    const std::string dat = dir + "/wb.dat";
    KelTest::WriteFile(dat, std::string(kDatabase) + "/SOLU\nsolve\n/eof\n");
    const ConversionResult result =
        ConvertChosenFile(kFileAnsys, String(dat.c_str()), settings, [](const String&) { return true; });
    EXPECT_EQ(result.status, ConversionStatus::kFailed);
    // An empty name tells the caller that there is no model to read, even though a deck does lie
    // in the folder.
    EXPECT_TRUE(result.modelFileName.IsEmpty());
    // Only the part up to the colon is compared; what follows it is left open.
    EXPECT_NE(Std(result.reason).find("cannot write " + dir + "/wb_orig_.cdb: "), std::string::npos) << Std(result.reason);
    // Unlike a failed program run, this failure comes after the deck was copied, so wb.cdb is
    // present and ends at /SOLU with no /input lines.
    EXPECT_EQ(KelTest::ReadFile(dir + "/wb.cdb"), std::string(kDatabase) + "/SOLU\n");
    EXPECT_FALSE(fs::exists(Std(result.workFolder)));
}

TEST_F(FeConversion, WorkbenchLoadStepsTheDeckCannotNameAreKeptAside)
{
    // The model folder has a blank: the deck cannot name its load steps, which stay files of their
    // own for the read to take as extra files.
    const std::string dat = modelDir + "/wb.dat";
    const std::string input = std::string(kDatabase) + "/SOLU\nsolve\n/eof\n";
    KelTest::WriteFile(dat, input);
    const ConversionResult result =
        ConvertChosenFile(kFileAnsys, String(dat.c_str()), settings, [](const String&) { return true; });
    ASSERT_EQ(result.status, ConversionStatus::kConverted) << Std(result.reason);
    EXPECT_EQ(Std(result.modelFileName), modelDir + "/wb.cdb");
    ASSERT_EQ(result.loadStepFiles.Count(), 1);
    EXPECT_EQ(Std(result.loadStepFiles[0]), modelDir + "/wb.s01");
    // The conversion counts as successful, so this flag is the only sign that loadStepFiles must
    // be read in addition to the deck.
    EXPECT_FALSE(result.loadStepsFolded);
    EXPECT_EQ(KelTest::ReadFile(modelDir + "/wb.cdb"), std::string(kDatabase) + "/SOLU\n");
    EXPECT_EQ(KelTest::ReadFile(modelDir + "/wb.s01"), "/COM, stand-in load step 1\n");
}

TEST_F(FeConversion, ProgramInAFolderWithABlankStartsAsOneWord)
{
    const std::string tools = modelDir + "/my tools";
    fs::create_directories(tools);
    fs::create_symlink(KelTest::StandinPath("ansys"), tools + "/ansys");
    settings.ansysExecutable = String((tools + "/ansys").c_str());
    const ConversionResult result = Convert(false);
    ASSERT_EQ(result.status, ConversionStatus::kConverted) << Std(result.reason);
    EXPECT_EQ(KelTest::ReadFile(cdb), kDatabase);
}

TEST_F(FeConversion, ApreproGetsTheFilesAsWholeArguments)
{
    // A copy of the stand-in of its own, so that its record of the call is this test's alone.
    const std::string bin = KelTest::TempDir("aprepro_bin_" + std::to_string(counter)) + "/bin dir";
    fs::create_directories(bin);
    fs::create_symlink(KelTest::StandinPath("aprepro"), bin + "/aprepro");
    const std::string input = modelDir + "/part.i";
    const std::string text = "begin sierra part\n  {a = 2}\nend\n";
    KelTest::WriteFile(input, text);
    MeshFileSettings sierra;
    sierra.runAprepro = true;
    sierra.apreproProgram = String((bin + "/aprepro").c_str());
    // No question function is given, which suits this case because part.a.i does not exist yet.
    const ConversionResult result = ConvertChosenFile(kFileSierra, String(input.c_str()), sierra, nullptr);
    ASSERT_EQ(result.status, ConversionStatus::kConverted) << Std(result.reason);
    EXPECT_EQ(Std(result.modelFileName), modelDir + "/part.a.i");
    EXPECT_EQ(KelTest::ReadFile(modelDir + "/part.a.i"), text);
    // The run started in the program's folder with program, input and output as three words.
    EXPECT_EQ(KelTest::ReadFile(bin + "/standin_calls.txt"),
              "{\"program\": \"aprepro\", \"argv\": [\"" + input + "\", \"" + modelDir + "/part.a.i\"], \"folder\": \"" +
                  bin + "\"}\n");

    ::setenv("KEL_STANDIN_FAIL", "1", 1);
    // Removes the first run's output, so the second run again has no existing file to ask about.
    fs::remove(modelDir + "/part.a.i");
    const ConversionResult failed = ConvertChosenFile(kFileSierra, String(input.c_str()), sierra, nullptr);
    EXPECT_EQ(failed.status, ConversionStatus::kFailed);
    EXPECT_TRUE(failed.modelFileName.IsEmpty());

    // Without the setting the SIERRA file is read as chosen.
    const ConversionResult plain = ConvertChosenFile(kFileSierra, String(input.c_str()), MeshFileSettings{}, nullptr);
    EXPECT_EQ(plain.status, ConversionStatus::kNotNeeded);
    EXPECT_EQ(Std(plain.modelFileName), input);
}

}  // namespace
