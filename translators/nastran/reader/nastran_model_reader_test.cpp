// The NASTRAN reader frame and its mesh cards on small hand-written decks: passes, load steps,
// pass-through text, includes, coordinate systems, element forms, warnings and mutated input.
#include "translators/nastran/reader/nastran_model_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "testsupport/log_capture.hpp"
#include "mesh_common/check_mesh.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using KTools::Vec3D;

// The three reading entries by path, for the tables that run every one of them on one input.
struct ReadEntry {
    const char* what;
    bool (*entry)(std::istream&, FemModel&, const String&);
};
const ReadEntry kReadEntries[] = {
    {"full", [](std::istream& in, FemModel& model, const String& name) { return ReadNastranModel(in, model, name, 0, 0); }},
    {"global model", ReadNastranGlobalModel},
    {"mesh only", ReadNastranMeshOnly},
};

std::string WriteDeck(const std::string& name, const std::string& text)
{
    static const std::string dir = KelTest::TempDir("nastran_reader");
    const std::string path = dir + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    KelTest::WriteFile(path, text);
    return path;
}

void Read(FemModel& model, const std::string& path, int meshCheckFlags = 0)
{
    std::istringstream unused;
    ASSERT_TRUE(ReadNastranModel(unused, model, path.c_str(), 0, meshCheckFlags));
}

std::vector<int> Nodes(const FemModel& model, int elemId)
{
    std::vector<int> out;
    const FemModel::Elem* elem = model.FindElem(elemId);
    if (elem != nullptr)
        for (int n : elem->nodes) out.push_back(n);
    return out;
}

std::vector<std::string> Kept(const FemModel& model, const char* section)
{
    std::vector<std::string> out;
    if (!model.modelValues.Contains(section)) return out;
    for (const String& line : *FemModel::GetStringListValue(model.modelValues, section)) out.emplace_back(line.CStr());
    return out;
}

// A small grid card in fixed columns.
std::string SmallCard(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& f : fields) line += f + std::string(f.size() < 8 ? 8 - f.size() : 0, ' ');
    return line + "\n";
}

}  // namespace

TEST(NastranModelReader, StackReadsIncludesDepthFirstWhateverTheirExtension)
{
    NastranFileStack stack;
    stack.Open(KelTest::TestData("nastran/stack/model.bdf").c_str());
    stack.Top().ReadFirstCard();
    std::vector<std::string> seen;
    while (!stack.Finished()) {
        NastranFileIterator& top = stack.Top();
        if (top.Keyword() == "BEGIN") {
            stack.SwitchToBulkData();
        } else if (top.Keyword() == "GRID") {
            seen.emplace_back(top.ReadFields(-1)[0].CStr());
        } else if (top.Keyword() == "ENDDATA") {
            seen.emplace_back("ENDDATA");
        }
        stack.NextCard();
    }
    // mesh.BDF (upper-case extension) and notes.inp (another extension) are read, not skipped.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "9", "8", "ENDDATA"}));
}

TEST(NastranModelReader, BulkOnlyDeckGoesToLoadStepOne)
{
    FemModel model;
    Read(model, WriteDeck("bulk_only.bdf", "GRID,1,,0.,0.,0.\nGRID,2,,1.5-3,0.,0.\n"));
    EXPECT_EQ(model.loadSteps.Count(), 2);
    ASSERT_TRUE(model.HasNode(2));
    EXPECT_EQ(model.FindNode(2)->position.x, 0.0015);
    EXPECT_FALSE(model.modelValues.Contains("status_check_fail"));
}

// Grids may refer to systems defined after them: a CORD2C is known from the pre-scan, a CORD2R
// only in the main pass (the grid before it keeps its local coordinates).
TEST(NastranModelReader, CoordinateSystemsDefinedLater)
{
    FemModel model;
    Read(model, WriteDeck("cords.bdf", "GRID,1,5,2.,90.,3.\nGRID,2,6,1.,2.,3.\n"
                                       "CORD2C,5,,1.,0.,0.,1.,0.,1.,+C\n+C,2.,0.,0.\n"
                                       "CORD2R,6,,0.,0.,0.,0.,0.,1.,+R\n+R,0.,1.,0.\n"
                                       "GRID,3,6,1.,2.,3.\n"));
    // (r, theta, z) = (2, 90 deg, 3) about an axis through (1, 0, 0) along z.
    const Vec3D p1 = model.FindNode(1)->position;
    EXPECT_NEAR(p1.x, 1.0, 1e-12);
    EXPECT_NEAR(p1.y, 2.0, 1e-12);
    EXPECT_NEAR(p1.z, 3.0, 1e-12);
    EXPECT_EQ(model.FindNode(2)->position, Vec3D(1, 2, 3));
    // CORD2R 6: z along global z, x along global y: local (1, 2, 3) is global (-2, 1, 3).
    const Vec3D p3 = model.FindNode(3)->position;
    EXPECT_NEAR(p3.x, -2.0, 1e-12);
    EXPECT_NEAR(p3.y, 1.0, 1e-12);
    EXPECT_NEAR(p3.z, 3.0, 1e-12);
}

TEST(NastranModelReader, SolidElementForms)
{
    std::string deck;
    for (int i = 1; i <= 20; ++i) deck += "GRID," + std::to_string(i) + ",,0.,0.,0.\n";
    // A 20-node brick with G2 = G3 and G6 = G7 is a collapsed brick.
    deck += "CHEXA,1,1,1,2,2,4,5,6,+A\n+A,6,8,9,10,11,12,13,14,+B\n+B,15,16,17,18,19,20\n";
    deck += "CTETRA,2,1,1,2,3,4,5,6,+T\n+T,7\n";           // seven grids: a tet4 of the first four
    deck += "CHEXA,3,1,1,2,3,4,5\n";                      // too few grids: refused
    FemModel model;
    KelTest::LogCapture log;
    Read(model, WriteDeck("solids.bdf", deck));
    ASSERT_NE(model.FindElem(1), nullptr);
    EXPECT_EQ(model.FindElem(1)->type, FemModel::kWedge15);
    // Grids 4, 1, 2, 8, 5, 6, 12, 9, 11, 16, 13, 14, 20, 17, 19 of the card, in the CPENTA order
    // 3, 2, 1, 6, 5, 4, 8, 7, 9, 14, 13, 15, 12, 11, 10 of the wedge table.
    EXPECT_EQ(Nodes(model, 1), (std::vector<int>{2, 1, 4, 6, 5, 8, 9, 12, 11, 17, 20, 19, 14, 13, 16}));
    ASSERT_NE(model.FindElem(2), nullptr);
    EXPECT_EQ(model.FindElem(2)->type, FemModel::kTet4);
    EXPECT_EQ(Nodes(model, 2), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(model.FindElem(3), nullptr);
    EXPECT_EQ(log.WarningsContaining("solids.bdf, line 26: element with too few grids ignored: CHEXA 3"), 1);
}

TEST(NastranModelReader, OmittedGridMergesTwoTetsIntoAPyramid)
{
    // Two tet10 sharing only grid 99, the fifth grid of both cards.
    std::string deck;
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 99})
        deck += "GRID," + std::to_string(i) + ",,0.,0.,0.\n";
    deck += "CTETRA,7,3,1,2,3,4,99,6,+A\n+A,7,8,9,10\n";
    deck += "CTETRA,8,3,11,12,13,14,99,16,+B\n+B,17,18,19,20\nOMIT,99,123\n";
    FemModel model;
    Read(model, WriteDeck("omit.bdf", deck));
    ASSERT_NE(model.FindElem(7), nullptr);
    EXPECT_EQ(model.FindElem(7)->type, FemModel::kPyramid13);
    EXPECT_EQ(model.FindElem(7)->section, 3);
    EXPECT_EQ(model.FindElem(8), nullptr);
    // FE tet10 nodes (positions 1 2 4 3 5 9 8 10 6 7): element 7 is 1 2 4 3 99 9 8 10 6 7,
    // element 8 is 11 12 14 13 99 19 18 20 16 17; the pyramid takes E1[1], E1[0], E2[1], E2[0],
    // E1[2], E1[4], E2[8], E2[4], E1[8], E1[5], E1[6], E2[5], E2[6].
    EXPECT_EQ(Nodes(model, 7), (std::vector<int>{2, 1, 12, 11, 4, 99, 16, 99, 6, 9, 8, 19, 18}));
}

TEST(NastranModelReader, PassThroughTextBySection)
{
    const std::string deck = "SOL 101\nCEND\nBEGIN BULK\nPARAM,POST,-1\nPARAM,AUTOSPC,YES\nGRID,1,,0.,0.,0.\n"
                             "PLOTEL,1,1\nDTI,1,2\nCROD,9,2,1,1\nBLSEG,2,1\nPOINT,4,,1.,1.,1.\n"
                             "ENDDATA\nFOO,1\n";
    FemModel model;
    Read(model, WriteDeck("kept.bdf", deck));
    EXPECT_EQ(Kept(model, "BEGINBULK"), (std::vector<std::string>{"PARAM,POST,-1", "PARAM,AUTOSPC,YES"}));
    EXPECT_EQ(Kept(model, "GRID"), (std::vector<std::string>{"PLOTEL,1,1", "DTI,1,2"}));
    // After a kept block the section is empty: BLSEG after the native CROD is dropped.
    EXPECT_EQ(Kept(model, "ENDDATA"), (std::vector<std::string>{"FOO,1"}));
    EXPECT_TRUE(model.HasOtherElem(9));
    ASSERT_NE(model.FindRefNode(4), nullptr);
    EXPECT_TRUE(model.FindRefNode(4)->values->Contains("node_point"));
    int keptLines = 0;
    for (auto it = model.modelValues.Begin(); it.Valid(); it.Next())
        if (it.Value()->TypeCode() == FemModel::kValueStringList)
            keptLines += FemModel::GetStringListValue(model.modelValues, it.Key())->Count();
    // The two executive lines SOL 101 and CEND besides.
    EXPECT_EQ(keptLines, 7);
}

TEST(NastranModelReader, EmptySetsAreRemoved)
{
    FemModel model;
    model.AddNode(1, Vec3D(), 0);
    model.GetOrAddNodeSet("all_nodes");
    model.GetOrAddNodeSet("ghosts")->AddId(99);
    model.GetOrAddNodeSet("real")->AddId(1);
    model.NewElemSet("no_elements")->AddId(5);
    NastranFileStack stack;
    NastranModelReader reader(stack, model, 0);
    reader.RemoveEmptySets();
    EXPECT_EQ(model.FindNodeSet("ghosts"), nullptr);
    EXPECT_NE(model.FindNodeSet("real"), nullptr);
    EXPECT_NE(model.FindNodeSet("all_nodes"), nullptr);
    EXPECT_EQ(model.FindElemSet("no_elements"), nullptr);
}

// Cards that cannot be used are reported with file and line and dropped; the rest is read.
TEST(NastranModelReader, UnusableCardsAreReportedWithFileAndLine)
{
    const std::string deck = "GRID,1,,0.,0.,0.\nGRID,2,,1.\nGRID,0,,1.,1.,1.\nCTETRA,0,1,1,2,3,4\n"
                             "CORD1R,3,1,2,3\nCORD2S,4,,0.,0.,0.,0.,0.,1.,+S\n+S,1.,0.,0.\nGRID,5,,2.,2.,2.\n";
    FemModel model;
    KelTest::LogCapture log;
    Read(model, WriteDeck("bad_cards.bdf", deck));
    EXPECT_TRUE(model.HasNode(1));
    EXPECT_TRUE(model.HasNode(5));
    EXPECT_EQ(model.nodes.Count(), 2);
    EXPECT_EQ(log.WarningsContaining("bad_cards.bdf, line 2: card without its coordinates ignored: GRID"), 1);
    EXPECT_EQ(log.WarningsContaining("bad_cards.bdf, line 3: card with an id below 1 ignored: GRID 0"), 1);
    EXPECT_EQ(log.WarningsContaining("line 4: element id out of range"), 1);
    EXPECT_EQ(log.Warnings("CORD1R not implemented yet!"), 1);
    EXPECT_EQ(log.Warnings("CORD2S not supported yet"), 1);
}

TEST(NastranModelReader, SelfIncludingDeckIsRefused)
{
    const std::string path = WriteDeck("self.bdf", "GRID,1,,0.,0.,0.\nINCLUDE 'self.bdf'\n");
    FemModel model;
    std::istringstream unused;
    try {
        ReadNastranModel(unused, model, path.c_str(), 0, 0);
        FAIL() << "self include accepted";
    } catch (const NastranFileStack::FileOpenError& e) {
        EXPECT_EQ(e.Why(), NastranFileStack::FileOpenError::kIncludeCycle);
    }
    try {
        ReadNastranModel(unused, model, WriteDeck("missing.bdf", "INCLUDE nowhere.bdf\n").c_str(), 0, 0);
        FAIL() << "missing include accepted";
    } catch (const NastranFileStack::FileOpenError& e) {
        EXPECT_EQ(e.Why(), NastranFileStack::FileOpenError::kCannotOpen);
        EXPECT_EQ(std::string(e.FileName().CStr()), "nowhere.bdf");
    }
}

TEST(NastranModelReader, MeshOnlyReaderTakesTheMesh)
{
    const std::string deck = "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                             "CTETRA,1,1,1,2,3,4\nCROD,2,1,1,2\nCQUAD4,3,1,1,2,3,4\nPSOLID,1,1\n";
    FemModel model;
    std::istringstream unused;
    ASSERT_TRUE(ReadNastranMeshOnly(unused, model, WriteDeck("mesh_only.bdf", deck).c_str()));
    EXPECT_EQ(model.nodes.Count(), 4);
    EXPECT_NE(model.FindElem(1), nullptr);
    EXPECT_FALSE(model.HasOtherElem(2));   // CROD is no mesh card here
    EXPECT_TRUE(model.HasOtherElem(3));
}

// A line or shell element names the grids of its card's layout and no other field: a spring's
// components, a bar's orientation vector, a shell's angle or material system are no nodes
// (taken as nodes, they would hold nodes of the mesh the element does not use).
TEST(NastranModelReader, LineAndShellElementsNameOnlyTheirGrids)
{
    std::string deck = "BEGIN BULK\n";
    for (int g = 1; g <= 9; ++g) deck += "GRID," + std::to_string(g) + ",," + std::to_string(g) + ".,0.,0.\n";
    deck += "CTETRA,1,1,1,2,3,4\nPSOLID,1,1\n"
            "CELAS2,10,1.5E3,7,1,8,3\nCBAR,11,2,5,6,0.,1.,0.\nCBAR,12,2,5,6,9\nCBEAM,13,2,5,6,1.,0.,0.\n"
            "CROD,14,3,1,2\nCQUAD4,15,4,1,2,3,4,5\nCTRIA3,16,4,1,2,3,30.\nCBUSH,17,5,7,,0.,0.,1.\n"
            "CQUAD8,18,4,1,2,3,4,5,6,+Q\n+Q,7,8,1.,1.,1.,1.\nCTRIA6,19,4,1,2,3,,,,3\nCONM2,20,9,,2.5\n";
    FemModel model;
    std::istringstream unused;
    KelTest::LogCapture log;
    ASSERT_TRUE(ReadNastranModel(unused, model, WriteDeck("line_shell.bdf", deck).c_str(), 0, 0)) << log.Text();
    const std::vector<std::pair<int, std::vector<int>>> expected = {
        {10, {7, 8}},       {11, {5, 6}},          {12, {5, 6, 9}}, {13, {5, 6}},
        {14, {1, 2}},       {15, {1, 2, 3, 4}},    {16, {1, 2, 3}}, {17, {7}},
        {18, {1, 2, 3, 4, 5, 6, 7, 8}}, {19, {1, 2, 3}}, {20, {9}}};
    for (const auto& [id, nodes] : expected) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(model.HasOtherElem(id));
        const FemModel::Elem& elem = *model.otherElems.Lookup(id);
        EXPECT_EQ(std::vector<int>(elem.nodes.begin(), elem.nodes.end()), nodes);
    }
}

// Mutated and truncated decks end in a model or the documented FileOpenError, never in a crash,
// a hang or another exception, through each of the three reading entries; a card that cannot be
// used is reported with the file and its line.
TEST(NastranModelReader, MutatedDecksNeverCrash)
{
    std::string deck = "SOL 101\nCEND\nBCSET = 10\nBGSET = 5\nCYCSET = 3\nSUBCASE 1\n  DISPLACEMENT = ALL\n"
                       "  SPC = 100\n  LOAD = 50\n  BOLTLD = 4\n  PARAM,\n  PRTMAXIM,\n  YES\nBEGIN BULK\nPARAM,POST,-1\n";
    deck += SmallCard({"GRID", "1", "0", "0.0", "0.0", "0.0"});
    deck += "GRID*   " + std::string(15, ' ') + "2" + std::string(15, ' ') + "0" + std::string(13, ' ') + "1.0" +
            std::string(13, ' ') + "0.0\n*       " + std::string(13, ' ') + "0.0\n";
    deck += "GRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\nCTETRA,1,1,1,2,3,4\nCORD2C,5,,0.,0.,0.,0.,0.,1.,+C\n+C,1.,0.,0.\n"
            "CHEXA,2,1,1,2,3,4,1,2,+A\n+A,3,4\nCELAS2,3,1.5E3,1,1,2,1\nOMIT,1\n"
            "SPC1,10,123,1,THRU,3\nSPC1,20,3,4\nSPCADD,100,10,20\nSPC,30,2,12,0.0\nSPCD,60,4,3,-0.01,3,3,-0.02\n"
            "PLOAD4,70,1,5.,,,,1,4\nLOAD,50,2.0,1.5,60,0.5,70\n"
            "BSURFS,7,,,,1,1,2,3\nBSURFS,8,,,,1,1,2,4\nBCTSET,10,7,8,0.1,0.0,0.5\nBCTADD,11,10\nBCTPARM,10,PENN,10.0\n"
            "BCRPARA,7,TOP,0.01,FLEX\nBGSET,5,7,8,1.0,,0.01\nBGADD,6,5\nBGPARM,5,PENGLUE,1000.\n"
            "CYCSET,3,1,2,,,,,,7,8\nCYCADD,4,3\nCYCAXIS 14      15      16\nBOLT    7       1       1       2       3\n"
            "BOLTFOR,4,100.,7\nENDDATA\n";
    const auto& entries = kReadEntries;
    // The warnings that speak of the model as a whole, not of one card.
    const char* const modelWide[] = {"skipped: no BSURFS", "not saved as pass-through data", "not implemented yet",
                                     "not supported yet", "Not processing"};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.what);
        int read = 0;
        for (const KelTest::Mutation& m : KelTest::Mutations(deck, 300)) {
            SCOPED_TRACE(m.what);
            const std::string path = WriteDeck("mutated.bdf", m.text);
            KelTest::LogCapture log;
            FemModel model;
            std::istringstream unused;
            try {
                entry.entry(unused, model, path.c_str());
                ++read;
            } catch (const NastranFileStack::FileOpenError& e) {
                EXPECT_FALSE(e.FileName().IsEmpty());
            } catch (const NastranFileStack::FormatError& e) {
                // A documented refusal (a real field that is no number, or no finite one): it
                // names the card's file and line.
                EXPECT_EQ(std::string(e.Text().CStr()).rfind(path + ", line ", 0), 0u) << e.Text().CStr();
            }
            for (const std::string& warning : log.WarningMessages()) {
                bool wide = false;
                for (const char* text : modelWide) wide = wide || warning.find(text) != std::string::npos;
                if (!wide) {
                    EXPECT_EQ(warning.rfind(path + ", line ", 0), 0u) << warning;
                }
            }
        }
        // Most mutations still read; a mutated id or real field that is no number is refused by line.
        EXPECT_GT(read, 225);
    }
}

TEST(NastranModelReader, QuadraticSolidProbe)
{
    const struct {
        const char* what;
        const char* text;
        bool quadratic;
    } cases[] = {
        {"CHEXA with a continuation of grids", "CHEXA   1       1       1       2       3       4       5       6\n"
                                               "        7       8       9      10\n", true},
        {"CHEXA of eight grids", "CHEXA   1       1       1       2       3       4       5       6\n"
                                 "        7       8\nGRID    1\n", false},
        {"CHEXA with a comment before its grids", "CHEXA   1       1       1       2       3       4       5       6\n"
                                                   "$ c\n        7       8       9      10\n", true},
        {"CHEXA of eight grids with a wordy comment before two", "CHEXA   1       1       1       2       3       4       5       6\n"
                                                                 "$ grids 7 and 8 follow\n        7       8\nGRID    1\n", false},
        {"CHEXA with a blank line before its grids", "CHEXA   1       1       1       2       3       4       5       6\n"
                                                     "\n        7       8       9      10\n", true},
        {"CHEXA through unexpand -a", "CHEXA\t1\t1\t1\t2\t3\t4\t5\t6\n\t7\t8\t9      10\n", true},
        {"CTETRA of ten grids", "ctetra  1       1       1       2       3       4       5       6\n"
                                "        7       8       9       10\n", true},
        {"CTETRA of four grids", "CTETRA  1       1       1       2       3       4\n", false},
        {"CTETRA whose line holds its grids", "CTETRA  1 1 1 2 3 4 5 6 7 8 9 10\n", true},
        {"CPENTA followed by another element", "CPENTA  1 1 1 2 3 4 5 6\nCPENTA  2 1 1 2 3 4 5 6\n", false},
        {"CPENTA with a continuation", "CPENTA  1 1 1 2 3 4 5 6\n  7 8 9 10 11 12 13 14 15\n", true},
        {"no solids", "GRID 1 0 0. 0. 0.\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        EXPECT_EQ(NastranHasQuadraticSolids(in), c.quadratic);
    }
}

// The mesh check of the status check marks a model whose elements are doubled.
TEST(NastranModelReader, StatusCheckRecordsMeshProblems)
{
    const std::string deck = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                             "CTETRA,1,1,1,2,3,4\nCTETRA,2,1,1,2,3,4\n";
    FemModel model;
    KelTest::LogCapture log;
    Read(model, WriteDeck("doubled.bdf", deck), CheckMesh::kDoubledElems);
    ASSERT_TRUE(model.modelValues.Contains("status_check_fail"));
    String status;
    EXPECT_EQ(std::string(FemModel::GetStringValue(model.modelValues, status, "status_check_fail").CStr()), "yes");
    EXPECT_EQ(log.WarningsContaining("Elements 2 and 1 have same node IDs") + log.WarningsContaining("Elements 1 and 2 have same node IDs"), 1);
}

// Kept text that an include ends in the middle of goes on in the including file: no card is
// dropped at the file boundary.
TEST(NastranModelReader, KeptBlockRunsOnAfterAnInclude)
{
    FemModel model;
    Read(model, KelTest::TestData("nastran/kept/model.bdf"));
    EXPECT_EQ(Kept(model, "BEGINBULK"), (std::vector<std::string>{"PARAM,POST,-1", "PARAM,PRGPST,NO", "PARAM,AUTOSPC,YES"}));
    EXPECT_TRUE(model.HasNode(1));
}

// A quoted INCLUDE in the executive and case-control section is read: the quotes are no part of
// the name (read as part of it, the file would be skipped). Its BEGIN BULK switches only it.
TEST(NastranModelReader, QuotedIncludeInCaseControlIsRead)
{
    FemModel model;
    KelTest::LogCapture log;
    Read(model, KelTest::TestData("nastran/control/model.bdf"));
    EXPECT_TRUE(model.HasNode(2));
    EXPECT_EQ(log.WarningCount(), 0);
}

namespace {

// The battery of every reader of outside files, through each of the three reading entries and the
// set-name list: every cut of a deck, the empty file, binary bytes, 50 MB of zeros, a directory
// and a pipe without a writer end in a model of no more than the whole deck's grids and elements
// (no more set names) or in the documented FileOpenError (a directory or a pipe is no regular
// file), quickly and in little memory.
TEST(NastranModelReader, BatteryEndsInAModelOrTheOpenError)
{
    const auto& entries = kReadEntries;
    int batteries = 0;
    // A folder of its own for each battery: the pipe of one cannot be made twice.
    auto NextDir = [&batteries] {
        std::string tag = "nastran_battery_";
        tag += std::to_string(++batteries);
        return KelTest::TempDir(tag);
    };
    for (const char* fixture : {"nastran/round_trip/comment_in_card.bdf", "nastran/round_trip/spc_and_spc1.bdf"}) {
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        FemModel whole;
        Read(whole, KelTest::TestData(fixture));
        ASSERT_GT(whole.elems.Count(), 0);
        KelTest::LogCapture log;
        for (const auto& entry : entries) {
            const std::string dir = NextDir();
            for (const KelTest::BadInput& input : KelTest::BadInputFiles(dir, "deck.bdf", text)) {
                SCOPED_TRACE(::testing::Message() << fixture << ", " << entry.what << ": " << input.what);
                const KelTest::ReadCost cost = KelTest::Measure([&] {
                    FemModel model;
                    std::istringstream unused;
                    try {
                        EXPECT_TRUE(entry.entry(unused, model, input.path.c_str()));
                        EXPECT_TRUE(input.regularFile);
                        EXPECT_LE(model.nodes.Count(), whole.nodes.Count());
                        EXPECT_LE(model.elems.Count(), whole.elems.Count());
                    } catch (const NastranFileStack::FileOpenError& e) {
                        EXPECT_FALSE(input.regularFile);
                        EXPECT_EQ(std::string(e.FileName().CStr()), input.path);
                    }
                });
                EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
                EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
            }
        }
        // The set names a panel lists walk the same cards.
        KTools::List<String> wholeNames;
        NastranSetNames(KelTest::TestData(fixture).c_str(), wholeNames);
        const std::string dir = NextDir();
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(dir, "deck.bdf", text)) {
            SCOPED_TRACE(::testing::Message() << fixture << ", set names: " << input.what);
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                KTools::List<String> names;
                try {
                    NastranSetNames(input.path.c_str(), names);
                    EXPECT_TRUE(input.regularFile);
                    EXPECT_LE(names.Count(), wholeNames.Count());
                } catch (const NastranFileStack::FileOpenError& e) {
                    EXPECT_FALSE(input.regularFile);
                    EXPECT_EQ(std::string(e.FileName().CStr()), input.path);
                }
            });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
    }
}

}  // namespace

namespace {

// Comment lines inside cards of every form: the cards are read whole, and each place is named
// once with its file and line (the pre-scan reads the same cards and says nothing).
TEST(NastranModelReader, CommentLinesInsideCardsAreReadPastAndNamed)
{
    const std::string path = KelTest::TestData("nastran/round_trip/comment_in_card.bdf");
    KelTest::LogCapture log;
    FemModel model;
    Read(model, path);
    EXPECT_EQ(Nodes(model, 1).size(), 10u);
    EXPECT_EQ(Nodes(model, 2).size(), 10u);
    ASSERT_NE(model.FindNode(4), nullptr);
    EXPECT_EQ(model.FindNode(4)->position.z, 1.0);
    std::vector<std::string> warnings;
    for (const std::string& warning : log.WarningMessages())
        if (warning.find("comment line inside a card") != std::string::npos) warnings.push_back(warning);
    const std::string text = ": comment line inside a card passed over: ";
    EXPECT_EQ(warnings, (std::vector<std::string>{path + ", line 13" + text + "GRID*", path + ", line 27" + text + "CTETRA",
                                                  path + ", line 30" + text + "CTETRA", path + ", line 35" + text + "SPC1"}));
}

}  // namespace

namespace {

// The quadratic-solid probe reads a stream its caller opened: on every battery input that can be
// opened without a writer at the other end it answers, in bounded time, and says no for input
// that holds no solid card.
TEST(NastranModelReader, QuadraticSolidProbeEndsOnTheBattery)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("nastran/round_trip/comment_in_card.bdf"));
    {
        std::istringstream whole(text);
        EXPECT_TRUE(NastranHasQuadraticSolids(whole));
    }
    for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("nastran_probe_battery"), "deck.bdf", text)) {
        SCOPED_TRACE(input.what);
        if (input.what.find("FIFO") != std::string::npos) continue;   // its open would wait for a writer
        const KelTest::ReadCost cost = KelTest::Measure([&] {
            std::ifstream in(input.path, std::ios::binary);
            const bool quadratic = NastranHasQuadraticSolids(in);
            if (!input.regularFile || input.what.find("cut") != 0) {
                EXPECT_FALSE(quadratic);
            }
        });
        EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
        EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
    }
}

}  // namespace
