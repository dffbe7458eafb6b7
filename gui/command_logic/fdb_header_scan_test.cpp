// The open command's header scan on hand-written database headers, their cut-short and garbled
// variants, and the steps of finding moved companion files.
#include "gui/command_logic/fdb_header_scan.hpp"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

using KelOpen::FdbHeader;

// Each oddity here feeds one check: doubled blanks inside a name, trailing blanks, an RSLT_FILE:
// line without a value before one that has it, a GLOBAL_FILE: line after the closing ")", and two
// EXTRA_MODEL_FILES: blocks, the second announcing more names than follow it.
const char* const kHeader =
    "KEL_V6.1\n"
    "ORIG_MODEL_NAME: /old/place/plate  two.cdb   \n"
    "SOME_OTHER: 1 2 3\n"
    "STATICMETA (\n"
    "  MESH_FILE: /old/place/plate_FULL.CDB\n"
    "  RSLT_FILE:\n"
    "  RSLT_FILE: /old/place/plate.rst\n"
    ")\n"
    "GLOBAL_FILE: not/inside/the/block.cdb\n"
    "EXTRA_MODEL_FILES: 2\n"
    "first.cdb\n"
    "second.cdb\n"
    "EXTRA_MODEL_FILES: 3\n"
    "\tstep  one.cdb \n"
    "step2.cdb\n";

// Answers the path so that a call can stand inside the scan's argument; the temporary string lives
// until that whole expression ends, so its c_str() stays valid during the scan.
std::string Write(const std::string& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
}

TEST(FdbHeaderScan, HandWrittenHeaderGivesItsEntries)
{
    const std::string dir = KelTest::TempDir("fdb_scan");
    FdbHeader header;
    ASSERT_TRUE(KelOpen::ScanFdbHeader(Write(dir, "a.fdb", kHeader).c_str(), header));
    // The number starts after five characters: "KEL_V6.1" leaves "6.1".
    EXPECT_DOUBLE_EQ(header.version, 6.1);
    EXPECT_EQ(std::string(header.origModel.CStr()), "/old/place/plate  two.cdb");  // two blanks kept
    EXPECT_EQ(std::string(header.meshFile.CStr()), "/old/place/plate_FULL.CDB");
    EXPECT_EQ(std::string(header.resultsFile.CStr()), "/old/place/plate.rst");  // the later line wins
    EXPECT_TRUE(header.globalFile.IsEmpty());  // the block ended at ")"
    ASSERT_EQ(header.extraFiles.Count(), 2);   // the last block announced 3 and has 2 lines
    EXPECT_EQ(std::string(header.extraFiles[0].CStr()), "step  one.cdb");
    EXPECT_EQ(std::string(header.extraFiles[1].CStr()), "step2.cdb");
}

TEST(FdbHeaderScan, VersionFromEitherFirstLine)
{
    struct Case {
        const char* text;
        double version;
    };
    // "KEL" is shorter than the five characters skipped, so no number is left and the version
    // reads as 0. In the KELMETA case the bare "VERSION:" line has one token and is passed over,
    // so the next one gives 7.25.
    const std::vector<Case> cases = {
        {"KEL_V9.0\n", 9.0},
        {"KEL_V6.1 rest\n", 6.1},
        {"KEL\n", 0.0},
        {"KELMETA\nX: 1\nVERSION:\nVERSION: 7.25\n", 7.25},
        {"KELMETA VERSION: 3\n", 0.0},  // the version keyword must lead its line
        {"KELMETA\nORIG_MODEL_NAME: m.inp\n", 0.0},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        KTools::FileIterator it(in, 0);
        // HeaderVersion looks at the first token of the current line without reading one itself,
        // so a line has to be read before the call.
        it.ReadLine();
        EXPECT_DOUBLE_EQ(KelOpen::HeaderVersion(it), c.version) << c.text;
    }
}

// The vain search for a version runs to the end of the input. The entries are found only because
// the scan then rewinds and reads the first line again.
TEST(FdbHeaderScan, KelmetaWithoutVersionStillFindsTheEntries)
{
    const std::string dir = KelTest::TempDir("fdb_scan_meta");
    FdbHeader header;
    ASSERT_TRUE(KelOpen::ScanFdbHeader(
        Write(dir, "m.fdb", "KELMETA\nORIG_MODEL_NAME: m.inp\nSTATICMETA\nMESH_FILE: c.inp\n)\n").c_str(), header));
    // A version of 0 does not make the scan fail; only a first line without tokens does.
    EXPECT_DOUBLE_EQ(header.version, 0.0);
    EXPECT_EQ(std::string(header.origModel.CStr()), "m.inp");
    EXPECT_EQ(std::string(header.meshFile.CStr()), "c.inp");
}

TEST(FdbHeaderScan, StaticBlockEndsAtGlobalOnlyWithMeshAndResults)
{
    struct Case {
        const char* text;
        const char* mesh;
        const char* results;
        const char* global;
    };
    // In the first case mesh and results are set when GLOBAL_FILE: comes, so "late" is not
    // reached. In the second the results are still empty, so reading goes on and "late" replaces
    // "a". In the third g2 replaces g1 and ")" ends the block before "out". The last has no ")"
    // and ends with the input.
    const std::vector<Case> cases = {
        {"STATICMETA\nMESH_FILE: a\nRSLT_FILE: b\nGLOBAL_FILE: g\nMESH_FILE: late\n", "a", "b", "g"},
        {"STATICMETA\nMESH_FILE: a\nGLOBAL_FILE: g\nMESH_FILE: late\n", "late", "", "g"},
        {"STATICMETA\nGLOBAL_FILE: g1\nGLOBAL_FILE: g2\n)\nMESH_FILE: out\n", "", "", "g2"},
        {"STATICMETA\nMESH_FILE:\tx  y\t \n", "x  y", "", ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        KTools::FileIterator it(in, 0);
        it.ReadLine();
        KTools::String mesh, results, global;
        // Leaves the STATICMETA line current. The block reader looks at that line first, finds no
        // entry in it and moves on.
        KelOpen::FindKeywordLine(it, "STATICMETA");
        KelOpen::ReadStaticMetaFiles(it, mesh, results, global);
        EXPECT_EQ(std::string(mesh.CStr()), c.mesh) << c.text;
        EXPECT_EQ(std::string(results.CStr()), c.results) << c.text;
        EXPECT_EQ(std::string(global.CStr()), c.global) << c.text;
    }
}

TEST(FdbHeaderScan, EmptyAndUnreadableFilesAreEmpty)
{
    const std::string dir = KelTest::TempDir("fdb_scan_empty");
    FdbHeader header;
    // One header serves all four calls, since the scan resets it before it opens the file.
    EXPECT_FALSE(KelOpen::ScanFdbHeader(Write(dir, "e.fdb", "").c_str(), header));
    // Only the first line decides: it holds a single blank and so no token.
    EXPECT_FALSE(KelOpen::ScanFdbHeader(Write(dir, "b.fdb", " \n\t\r\n\n").c_str(), header));
    EXPECT_FALSE(KelOpen::ScanFdbHeader((dir + "/missing.fdb").c_str(), header));
    EXPECT_FALSE(KelOpen::ScanFdbHeader(dir.c_str(), header));  // a directory
}

TEST(FdbHeaderScan, CutAndGarbledHeadersEndQuietly)
{
    // Whatever is left of the header, the scan answers with names it read (or "empty") and
    // never throws nor reads past the input.
    const std::string dir = KelTest::TempDir("fdb_scan_bad");
    std::vector<KelTest::Mutation> variants = KelTest::Mutations(kHeader, 300);
    for (KelTest::Mutation& cut : KelTest::Cuts(kHeader)) variants.push_back(cut);
    for (const KelTest::Mutation& variant : variants) {
        FdbHeader header;
        // One file name is enough, as each variant is scanned before the next one is written.
        const std::string path = Write(dir, "m.fdb", variant.text);
        // The answer itself is not checked: a variant whose first line has lost its tokens rightly
        // gives false.
        EXPECT_NO_THROW(KelOpen::ScanFdbHeader(path.c_str(), header)) << variant.what;
        EXPECT_LE(header.extraFiles.Count(), 6) << variant.what;  // never more lines than the file has
    }
    for (const KelTest::BadInput& input : KelTest::BadInputFiles(dir, "h.fdb", kHeader)) {
        if (!input.regularFile) continue;  // a FIFO without a writer would block the open
        FdbHeader header;
        EXPECT_NO_THROW(KelOpen::ScanFdbHeader(input.path.c_str(), header)) << input.what;
    }
}

TEST(FdbHeaderScan, FullSuffixLosesItsFirstPart)
{
    struct Case {
        const char* in;
        const char* out;
        const char* suffix;
    };
    // The suffix is searched in a lower-case copy but cut from the name as written, so the first
    // case keeps ".CDB": found at 8, the name is characters 0 to 7 plus everything from 13 on.
    const std::vector<Case> cases = {
        {"/d/Plate_FULL.CDB", "/d/Plate.CDB", "_full.cdb"},
        {"a_full.inp", "a.inp", "_full.inp"},
        {"b_Full.bdf_full.cdb", "b_Full.bdf.cdb", "_full.cdb"},  // searched in the order cdb, inp, bdf
        {"_full.cdb", "_full.cdb", ""},                            // at position 0: left alone
        {"plain.cdb", "plain.cdb", ""},
    };
    for (const Case& c : cases) {
        KTools::String mesh = c.in;
        // The suffix is checked first because this call also changes `mesh` in place, which the
        // next line then looks at.
        EXPECT_EQ(std::string(KelOpen::DropFullSuffix(mesh).CStr()), c.suffix) << c.in;
        EXPECT_EQ(std::string(mesh.CStr()), c.out) << c.in;
    }
}

// The extension is passed without its dot, and its case does not matter.
TEST(FdbHeaderScan, ModelCodeNames)
{
    EXPECT_EQ(std::string(KelOpen::ModelCodeName("INP").CStr()), "ABAQUS");
    EXPECT_EQ(std::string(KelOpen::ModelCodeName("cdb").CStr()), "ANSYS");
    EXPECT_EQ(std::string(KelOpen::ModelCodeName("Bdf").CStr()), "NASTRAN");
    EXPECT_EQ(std::string(KelOpen::ModelCodeName("").CStr()), "Unknown");
    EXPECT_EQ(std::string(KelOpen::ModelCodeName("odb").CStr()), "Unknown");
}

TEST(FdbHeaderScan, LocatingMovedFiles)
{
    const std::string dir = KelTest::TempDir("fdb_locate");
    // The two blanks in the name show that it is joined to the folder whole, not cut at a blank.
    const std::string here = Write(dir, "moved  name.cdb", "x");
    std::filesystem::create_directory(dir + "/sub");

    // This path does not open, so the file name part is tried in `searchDir`, where the file was
    // just written.
    KTools::String name = "/nowhere/else/moved  name.cdb";
    KTools::String searchDir = dir.c_str();
    bool found = false;
    EXPECT_TRUE(KelOpen::LocateWithoutAsking(name, searchDir, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(std::string(name.CStr()), here);
    // The directory is set again from the path found, which here gives the same text.
    EXPECT_EQ(std::string(searchDir.CStr()), dir);

    KTools::String empty;
    // Cleared because the call before set it; otherwise the check below could not show that an
    // empty name leaves it alone.
    found = false;
    EXPECT_TRUE(KelOpen::LocateWithoutAsking(empty, searchDir, found));
    EXPECT_FALSE(found);  // no check: the flag stays as it was

    KTools::String missing = "C:\\old\\gone.cdb";  // either separator splits the name
    // The name and the directory are assigned only after the moved path has opened, so a false
    // answer leaves both as they were.
    EXPECT_FALSE(KelOpen::LocateWithoutAsking(missing, searchDir, found));
    EXPECT_EQ(std::string(missing.CStr()), "C:\\old\\gone.cdb");

    // The folder "sub" does exist in `searchDir`, so this fails on the directory test and not for
    // want of a match.
    KTools::String aDirectory = "sub";
    found = false;
    EXPECT_FALSE(KelOpen::LocateWithoutAsking(aDirectory, searchDir, found));  // a directory is no file
    EXPECT_FALSE(found);
}

TEST(FdbHeaderScan, WorkingDirectorySteps)
{
    using KelOpen::WorkDirStep;
    // Without a working directory set in this run the two paths are not compared at all.
    EXPECT_EQ(KelOpen::WorkingDirectoryStep(false, "/a", "/b"), WorkDirStep::Set);
    EXPECT_EQ(KelOpen::WorkingDirectoryStep(true, "/a/b", "/a/b"), WorkDirStep::Keep);
    // A single final separator is tested before the same-folder comparison, which would otherwise
    // answer Keep for "/a/b/".
    EXPECT_EQ(KelOpen::WorkingDirectoryStep(true, "/a/b\\", "/a/b"), WorkDirStep::Set);
    EXPECT_EQ(KelOpen::WorkingDirectoryStep(true, "/a/b/", "/a/b"), WorkDirStep::Set);
    EXPECT_EQ(KelOpen::WorkingDirectoryStep(true, "/a/c", "/a/b"), WorkDirStep::Ask);
}

// The working folder and the file's folder the same folder written differently: nothing to ask;
// another folder, even a sibling of the same name's start, is asked about.
TEST(FdbHeaderScan, TheSameFolderWrittenAnotherWayIsNotAskedAbout)
{
    namespace fs = std::filesystem;
    using KelOpen::WorkDirStep;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("kel_workdir_" + std::to_string(::getpid()));
    // Clears what a broken-off run with the same process id may have left; creating the link again
    // over an old one would throw.
    fs::remove_all(root);
    fs::create_directories(root / "runs" / "case1");
    fs::create_directories(root / "runs" / "case10");
    fs::create_directory_symlink(root / "runs", root / "link");
    const std::string current = (root / "runs" / "case1").string();
    struct Case {
        std::string fileDir;
        WorkDirStep step;
    };
    // The first three agree with `current` once the paths are normalized as text. The one through
    // the link differs as text and is matched by asking the file system. The "gone" and
    // "/not/there" paths do not exist, so that question cannot succeed and the step is Ask.
    const Case cases[] = {
        {(root / "runs" / "." / "case1").string(), WorkDirStep::Keep},
        {(root / "runs" / "case10" / ".." / "case1").string(), WorkDirStep::Keep},
        {root.string() + "/runs//case1//", WorkDirStep::Keep},
        {(root / "link" / "case1").string(), WorkDirStep::Keep},
        {(root / "runs" / "case10").string(), WorkDirStep::Ask},
        {(root / "runs").string(), WorkDirStep::Ask},
        {(root / "gone" / "case1").string(), WorkDirStep::Ask},
        {"/not/there/case1", WorkDirStep::Ask},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KelOpen::WorkingDirectoryStep(true, current.c_str(), c.fileDir.c_str()), c.step) << c.fileDir;
    fs::remove_all(root);
}

}  // namespace
