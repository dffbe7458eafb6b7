#include "translators/abaqus/reader/abaqus_model_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::Read;
using AbaqusTest::StringValue;
using KTools::FemModel;

const char* const kMesh =
    "*NODE, NSET=ALL\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n5, 1, 1, 1\n"
    "*ELEMENT, TYPE=C3D4, ELSET=SOLID\n1, 1, 2, 3, 4\n2, 2, 3, 4, 5\n";
const std::string kCube = std::string("*HEADING\nUnit cube\n of tetrahedra\n") + kMesh;

std::vector<std::string> StringList(const FemModel::ValueDict& values, const char* name)
{
    if (!values.Contains(name)) return {};
    const KTools::List<KTools::String>* list = FemModel::GetStringListValue(values, name);
    std::vector<std::string> out;
    for (const KTools::String& s : *list) out.push_back(s.CStr());
    return out;
}

TEST(AbaqusModelReader, HeadingMeshAndFinalisation)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_reader_cube", kCube));
    EXPECT_EQ(StringValue(&model.modelValues, "title"), "Unit cube of tetrahedra");
    EXPECT_EQ(model.nodes.Count(), 5);
    EXPECT_EQ(model.elems.Count(), 2);
    ASSERT_NE(model.FindNodeSetById(0), nullptr);
    EXPECT_STREQ(model.FindNodeSetById(0)->name.CStr(), "all_nodes");
    ASSERT_NE(model.elemSets.Lookup(0), nullptr);
    EXPECT_STREQ(model.elemSets.Lookup(0)->name.CStr(), "all_elements");

    FemModel headingOnly;
    ASSERT_TRUE(Read(headingOnly, "abaqus_reader_heading", "*HEADING\n"));
    EXPECT_EQ(StringValue(&headingOnly.modelValues, "title"), "Originally from Abaqus input");
    EXPECT_EQ(headingOnly.nodeSets.Count(), 0);
}

TEST(AbaqusModelReader, UnhandledBlocksTravelAsText)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_reader_blocks",
                     std::string("*HEADING\nT\n*PHYSICAL CONSTANTS, ABSOLUTE ZERO=0\n") + kMesh +
                         "*MATERIAL, NAME=Steel\n*ELASTIC\n210000., 0.3\n*FRICTION\n0.2\n"
                         "*NSET, NSET=FIX\n1, 2\n*STEP\n*STATIC\n*END STEP\n"));
    EXPECT_EQ(StringList(model.modelValues, "HEADING"),
              (std::vector<std::string>{"*PHYSICAL CONSTANTS, ABSOLUTE ZERO=0"}));
    EXPECT_EQ(StringList(model.modelValues, "UNKNOWN"),
              (std::vector<std::string>{"*FRICTION", "0.2"}));
    ASSERT_EQ(model.loadSteps.Count(), 2);  // the step is a load step of its own
    EXPECT_EQ(AbaqusTest::NodeSetIds(model, "FIX").size(), 2u);
}

TEST(AbaqusModelReader, AmbiguousKeywordsAndParametersFailTheRead)
{
    const struct {
        const char* deck;
        const char* warning;
    } cases[] = {
        {"*NODE\n1, 0, 0, 0\n*NO\n2, 0, 0, 0\n", "Ambiguous Keyword *NO for: *NO"},
        {"*NODE\n1, 0, 0, 0\n, 2\n", "Ambiguous Keyword  for: , 2"},
        {"*NODE, N=A\n1, 0, 0, 0\n", "Error reading .inp file: "},
        {"*NODE\n1, 0, 0, 0\n*ELEMENT, TYPE=C3D4, N=B\n1, 1, 1, 1, 1\n", "Error reading .inp file"},
    };
    for (const auto& c : cases) {
        FemModel model;
        KelTest::LogCapture log;
        EXPECT_FALSE(Read(model, "abaqus_reader_ambiguous", c.deck)) << c.deck;
        EXPECT_EQ(log.WarningsContaining(c.warning), 1) << c.deck;
        EXPECT_EQ(model.nodeSets.Count(), 0) << c.deck;  // no finalisation
    }
    FemModel model;
    KelTest::LogCapture log;
    EXPECT_FALSE(ReadAbaqusMeshOnly(model, AbaqusTest::WriteDeck("abaqus_reader_ambiguous", "*NO\n").c_str()));
}

TEST(AbaqusModelReader, IncludesOfEveryForm)
{
    const std::string dir = KelTest::TempDir("abaqus_reader_includes");
    KelTest::WriteFile(dir + "/nodes.inp", "1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n");
    KelTest::WriteFile(dir + "/elems.inp", "*ELEMENT, TYPE=C3D4\n1, 1, 2, 3, 4\n");
    KelTest::WriteFile(dir + "/more.inp", "*NODE\n4, 0, 0, 1\n");
    KelTest::WriteFile(dir + "/main.inp",
                       "*INCL, INPUT=elems.inp\n*NODE, INPUT=nodes.inp\n*INCLUDE\n*Include, input=more.inp\n");
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(ReadAbaqusModel(model, (dir + "/main.inp").c_str(), 0, 0, false));
    EXPECT_EQ(model.nodes.Count(), 4);
    EXPECT_EQ(model.elems.Count(), 1);
    EXPECT_EQ(log.WarningsContaining("*INCLUDE without INPUT file ignored"), 1);

    KelTest::WriteFile(dir + "/loop.inp", "*NODE\n1, 0, 0, 0\n*INCLUDE, INPUT=loop.inp\n");
    FemModel looped;
    EXPECT_FALSE(ReadAbaqusModel(looped, (dir + "/loop.inp").c_str(), 0, 0, false));
    EXPECT_THROW(ReadAbaqusModel(looped, (dir + "/missing.inp").c_str(), 0, 0, false), AbaqusFileStack::FileOpenError);
}

// A brick, its sets, a material and its section, and one step's support and load, in the
// plain form: a keyword line of one blank between words and none around commas or '='.
const char* const kPlainForms =
    "*HEADING\nForms\n*NODE, NSET=NALL\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
    "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
    "*ELEMENT, TYPE=C3D8, ELSET=E1\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*NSET, NSET=FIX\n1, 2, 3, 4\n"
    "*NSET, NSET=TOP, GENERATE\n5, 8, 1\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
    "*SOLID SECTION, ELSET=E1, MATERIAL=STEEL\n*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3\n*CLOAD\nTOP, 3, 100.\n*END STEP\n";

// The model's section of element set `setName`, or null.
const KTools::FemModel::Section* SectionOf(const FemModel& model, const char* setName)
{
    const FemModel::IdSet* set = model.FindElemSet(setName);
    for (auto it = model.sections.Begin(); it.Valid() && set != nullptr; it.Next())
        if (it.Value().elemSet == set->id) return &it.Value();
    return nullptr;
}

// Keyword lines read alike whatever blanks they hold (after the '*', around commas and '=',
// between and inside a keyword's words), whether their values are quoted, their letter case and
// their continuation lines: each deck gives the model of its plain form, and that model is the
// deck's own.
TEST(AbaqusModelReader, KeywordLinesReadAlikeInEveryForm)
{
    const struct {
        const char* what;
        const char* deck;
    } cases[] = {
        {"blanks", "*HEADING\nForms\n* NODE , NSET = NALL\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n"
                   "4, 0., 1., 0.\n5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
                   "* ELEMENT , TYPE = C3D8 , ELSET = E1\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*  NSET ,  NSET = FIX\n1, 2, 3, 4\n"
                   "*\tNSET, NSET = TOP , GENERATE\n5, 8, 1\n* MATERIAL , NAME = STEEL\n* ELASTIC\n210000., 0.3\n"
                   "*  SOLID   SECTION , ELSET = E1 , MATERIAL = STEEL\n* STEP\n* STATIC\n* BOUNDARY\nFIX, 1, 3\n"
                   "* CLOAD\nTOP, 3, 100.\n* END  STEP\n"},
        {"quotes", "*HEADING\nForms\n*NODE, NSET=\"NALL\"\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n"
                   "4, 0., 1., 0.\n5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
                   "*ELEMENT, TYPE=\"C3D8\", ELSET=\"E1\"\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*NSET, NSET=\"FIX\"\n1, 2, 3, 4\n"
                   "*NSET, NSET = \"TOP\", GENERATE\n5, 8, 1\n*MATERIAL, NAME=\"STEEL\"\n*ELASTIC\n210000., 0.3\n"
                   "*SOLID SECTION, ELSET=\"E1\", MATERIAL=\"STEEL\"\n*STEP\n*STATIC\n*BOUNDARY\n\"FIX\", 1, 3\n"
                   "*CLOAD\n\"TOP\", 3, 100.\n*END STEP\n"},
        {"words run together, inner blanks, lower case",
         "*heading\nForms\n*node,nset=NALL\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n"
         "4, 0., 1., 0.\n5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
         "*ELE MENT,TYPE=c3d8,ELSET=E1\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*N SET,N SET=FIX\n1, 2, 3, 4\n"
         "*nset,nset=TOP,gen erate\n5, 8, 1\n*material,name=STEEL\n*elastic\n210000., 0.3\n"
         "*SOLIDSECTION,ELSET=E1,MATERIAL=STEEL\n*step\n*static\n*boundary\nFIX, 1, 3\n"
         "*cload\nTOP, 3, 100.\n*ENDSTEP\n"},
        {"continued", "*HEADING\nForms\n* NODE ,\n NSET = NALL\n1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n"
                      "4, 0., 1., 0.\n5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n"
                      "* ELEMENT ,\n TYPE = C3D8 ,\n  ELSET = \"E1\"\n1, 1, 2, 3, 4, 5, 6, 7, 8\n*NSET, NSET=FIX\n1, 2, 3, 4\n"
                      "*NSET, NSET=TOP, GENERATE\n5, 8, 1\n*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n"
                      "* SOLID SECTION ,\n ELSET = E1 ,\n MATERIAL = STEEL\n*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3\n"
                      "*CLOAD\nTOP, 3, 100.\n*END STEP\n"},
    };
    FemModel plain;
    ASSERT_TRUE(Read(plain, "abaqus_reader_forms_plain", kPlainForms));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_reader_forms", c.deck));
        EXPECT_EQ(log.WarningsContaining("Ambiguous"), 0);
        EXPECT_EQ(log.WarningsContaining("ignoring parameter"), 0);
        EXPECT_EQ(AbaqusTest::Difference(plain, model), "");
        EXPECT_EQ(AbaqusTest::Difference(model, plain), "");
        // The deck's own data: eight nodes at the brick's corners, one brick of them.
        ASSERT_EQ(model.nodes.Count(), 8);
        const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (int id = 1; id <= 8; ++id) {
            const FemModel::Node* node = model.FindNode(id);
            ASSERT_NE(node, nullptr) << id;
            EXPECT_EQ(node->position.x, corners[id - 1][0]) << id;
            EXPECT_EQ(node->position.y, corners[id - 1][1]) << id;
            EXPECT_EQ(node->position.z, corners[id - 1][2]) << id;
        }
        ASSERT_EQ(model.elems.Count(), 1);
        const FemModel::Elem& brick = model.elems.Begin().Value();
        std::vector<int> brickNodes(brick.nodes.begin(), brick.nodes.end());
        EXPECT_EQ(AbaqusTest::Sorted(brickNodes), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(AbaqusTest::Sorted(AbaqusTest::NodeSetIds(model, "NALL")), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        EXPECT_EQ(AbaqusTest::Sorted(AbaqusTest::NodeSetIds(model, "FIX")), (std::vector<int>{1, 2, 3, 4}));
        EXPECT_EQ(AbaqusTest::Sorted(AbaqusTest::NodeSetIds(model, "TOP")), (std::vector<int>{5, 6, 7, 8}));
        EXPECT_EQ(AbaqusTest::ElemSetIds(model, "E1"), (std::vector<int>{1}));
        // The material under its name, bound to the brick's set by the section.
        ASSERT_EQ(model.materials.Count(), 1);
        ASSERT_TRUE(model.matNames.Contains("STEEL"));
        const FemModel::Section* section = SectionOf(model, "E1");
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->material, *model.matNames.Lookup("STEEL"));
        // FIX, 1, 3: degrees of freedom 1 to 3 held at zero; TOP, 3, 100.: 100 in z on each node.
        EXPECT_EQ(AbaqusTest::Conditions(model, 1),
                  (std::vector<std::string>{"2:FIX:1:0", "2:FIX:2:0", "2:FIX:4:0", "4::4:5=100 6=100 7=100 8=100 "}));
        // The keyword lines kept as text are kept settled: the deck written from the model is
        // the plain form's (letter case aside, which the lower-case deck keeps in its lines).
        EXPECT_EQ(AbaqusTest::FirstDifferentLine(AbaqusTest::Upper(AbaqusTest::Write(plain, kAbaqusOutAnalysis)),
                                                 AbaqusTest::Upper(AbaqusTest::Write(model, kAbaqusOutAnalysis))),
                  "");
    }
}

// A keyword resolves the same whatever blanks it holds: reserved words and their
// abbreviations, and the keywords with a handler that are no reserved word.
TEST(AbaqusModelReader, KeywordsResolveBlanksAside)
{
    const std::string path = AbaqusTest::WriteDeck("abaqus_reader_keywords", "*HEADING\n");
    AbaqusFileStack files;
    files.Open(path.c_str());
    FemModel model;
    AbaqusModelReader reader(files, model, 0, false);
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"*ELEMENT", "*ELEMENT"},           {"*ELE MENT", "*ELEMENT"},         {"*element", "*ELEMENT"},
        {"*SOLIDSECTION", "*SOLID SECTION"}, {"*solid sec", "*SOLID SECTION"},   {"*SHELL SECTION", "*SHELL SECTION"},
        {"*SHELLSECTION", "*SHELL SECTION"}, {"*NODEOUTPUT", "*NODE OUTPUT"},    {"*ENDSTEP", "*ENDSTEP"},
        {"*END  STEP", "*END STEP"},        {"*FOO BAR", "*FOO BAR"},
    };
    for (const auto& [text, keyword] : cases)
        EXPECT_EQ(std::string(reader.ResolveKeywordText(text).CStr()), keyword) << text;
    EXPECT_THROW(reader.ResolveKeywordText("*EL EM"), ReservedMap::Ambiguous);
}

// A name in quotes may hold blanks and commas; the quotes are no part of it. A set's or
// surface's name becomes the model's name with '_' for each blank and comma, the same whether the deck
// writes it in a keyword line or a data line; a material keeps its name as written, and the
// written deck quotes it again, so that it reads back the same. The nodes come from an include
// whose quoted name holds a blank.
TEST(AbaqusModelReader, QuotedNamesWithBlanksReadAndWriteBack)
{
    const std::string dir = KelTest::TempDir("abaqus_reader_quoted_names");
    KelTest::WriteFile(dir + "/my nodes.inp", "1, 0., 0., 0.\n2, 1., 0., 0.\n3, 1., 1., 0.\n4, 0., 1., 0.\n"
                                              "5, 0., 0., 1.\n6, 1., 0., 1.\n7, 1., 1., 1.\n8, 0., 1., 1.\n");
    KelTest::WriteFile(dir + "/main.inp",
                       "*NODE\n* INCLUDE , INPUT = \"my nodes.inp\"\n"
                       "*ELEMENT, TYPE=C3D8, ELSET=\"Solid 1\"\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                       "*NSET, NSET=\"Fix set\"\n1, 2, 3, 4\n*NSET, NSET=\"Top, z=1\"\n5, 6, 7, 8\n"
                       "*NSET, NSET=Both\n\"Fix set\", \"Top, z=1\"\n"
                       "*MATERIAL, NAME=\"Steel 1\"\n*ELASTIC\n210000., 0.3\n"
                       "*SOLID SECTION, ELSET=\"Solid 1\", MATERIAL=\"Steel 1\"\n"
                       "*STEP\n*STATIC\n*BOUNDARY\n\"Fix set\", 1, 3\n*CLOAD\n\"Top, z=1\", 3, 100.\n*END STEP\n");
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(ReadAbaqusModel(model, (dir + "/main.inp").c_str(), 0, 0, false));
    EXPECT_EQ(log.WarningsContaining("not defined"), 0);
    EXPECT_EQ(model.nodes.Count(), 8);
    ASSERT_NE(model.FindNode(7), nullptr);
    EXPECT_EQ(model.FindNode(7)->position.z, 1.0);
    EXPECT_EQ(AbaqusTest::ElemSetIds(model, "Solid_1"), (std::vector<int>{1}));
    EXPECT_EQ(AbaqusTest::Sorted(AbaqusTest::NodeSetIds(model, "Fix_set")), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(AbaqusTest::Sorted(AbaqusTest::NodeSetIds(model, "Top__z=1")), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(AbaqusTest::Sorted(AbaqusTest::NodeSetIds(model, "Both")), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_TRUE(model.matNames.Contains("Steel 1"));
    const FemModel::Section* section = SectionOf(model, "Solid_1");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->material, *model.matNames.Lookup("Steel 1"));
    EXPECT_EQ(AbaqusTest::Conditions(model, 1),
              (std::vector<std::string>{"2:Fix_set:1:0", "2:Fix_set:2:0", "2:Fix_set:4:0", "4::4:5=100 6=100 7=100 8=100 "}));

    const std::string text = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(text.find("*Material, Name=\"Steel 1\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Material=\"Steel 1\""), std::string::npos) << text;
    FemModel back;
    ASSERT_TRUE(Read(back, "abaqus_reader_quoted_names_back", text));
    EXPECT_EQ(AbaqusTest::Difference(model, back), "");
    ASSERT_TRUE(back.matNames.Contains("Steel 1"));
    const FemModel::Section* backSection = SectionOf(back, "Solid_1");
    ASSERT_NE(backSection, nullptr);
    EXPECT_EQ(backSection->material, *back.matNames.Lookup("Steel 1"));
}

TEST(AbaqusModelReader, EntriesOfReducedTables)
{
    const std::string path = AbaqusTest::WriteDeck("abaqus_reader_entries", kCube +
                                                        "*SYSTEM\n10, 0, 0\n*NODE\n6, 1, 1, 1\n*NSET, NSET=S\n6\n");
    FemModel mesh;
    ASSERT_TRUE(ReadAbaqusMeshOnly(mesh, path.c_str()));
    EXPECT_EQ(mesh.nodes.Count(), 6);
    EXPECT_DOUBLE_EQ(mesh.FindNode(6)->position.x, 11.0);
    EXPECT_NE(mesh.FindNodeSet("S"), nullptr);
    FemModel global;
    ASSERT_TRUE(ReadAbaqusGlobalModel(global, path.c_str()));
    EXPECT_EQ(global.elems.Count(), 2);
}

// A mesh-only read keeps no material, section, condition or step text: written back, it would
// repeat every load on top of those the model is given. Text the model held before stays, and
// the log counts the lines left out.
TEST(AbaqusModelReader, MeshOnlyReadLeavesTheRestOfTheDeckOut)
{
    const std::string path = AbaqusTest::WriteDeck(
        "abaqus_reader_mesh_only_rest",
        kCube + "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=all_elements, MATERIAL=STEEL\n"
                "*STEP\n*STATIC\n*CLOAD\n1, 3, 1.\n*END STEP\n");
    FemModel fresh;
    {
        KelTest::LogCapture log;
        ASSERT_TRUE(ReadAbaqusMeshOnly(fresh, path.c_str()));
        EXPECT_EQ(log.WarningsContaining("9 lines outside the mesh left out"), 1);
    }
    EXPECT_GT(fresh.elems.Count(), 0);
    EXPECT_FALSE(fresh.modelValues.Contains("UNKNOWN"));
    EXPECT_EQ(fresh.materials.Count(), 0);
    EXPECT_EQ(fresh.sections.Count(), 0);
    EXPECT_EQ(fresh.boundConds.Count(), 0);

    FemModel held;
    FemModel::SetStringListValue(held.modelValues, "UNKNOWN", KTools::List<KTools::String>{"*KEPT"});
    ASSERT_TRUE(ReadAbaqusMeshOnly(held, path.c_str()));
    EXPECT_EQ(StringList(held.modelValues, "UNKNOWN"), std::vector<std::string>{"*KEPT"});

    // A deck of the mesh alone leaves nothing out and says nothing.
    const std::string bare = AbaqusTest::WriteDeck("abaqus_reader_mesh_only_bare", kCube);
    FemModel plain;
    KelTest::LogCapture log;
    ASSERT_TRUE(ReadAbaqusMeshOnly(plain, bare.c_str()));
    EXPECT_EQ(log.WarningsContaining("outside the mesh"), 0);
}

TEST(AbaqusModelReader, MeshCheckMarksTheModel)
{
    FemModel model;
    KelTest::LogCapture log;
    // Element 2 repeats element 1: doubled elements.
    ASSERT_TRUE(ReadAbaqusModel(model,
                                AbaqusTest::WriteDeck("abaqus_reader_check", kCube + "3, 1, 2, 3, 4\n").c_str(),
                                0, 2, false));
    EXPECT_EQ(StringValue(&model.modelValues, "status_check_fail"), "yes");
    FemModel unchecked;
    ASSERT_TRUE(Read(unchecked, "abaqus_reader_check", kCube + "3, 1, 2, 3, 4\n"));
    EXPECT_EQ(StringValue(&unchecked.modelValues, "status_check_fail"), "<none>");
    EXPECT_EQ(unchecked.FindElemSet("check_elems"), nullptr);
}

TEST(AbaqusModelReader, PlacementAndBoundaryCodes)
{
    const double t[3] = {1, 2, 3}, a[3] = {0, 0, 0}, b[3] = {0, 0, 1}, same[3] = {0, 0, 0};
    const AbaqusInstancePlacement turn(t, a, b, 90);
    const double expected[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(turn.rotation[i], expected[i], 1e-15) << i;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const AbaqusInstancePlacement none(t, a, b, 0), coincident(t, a, same, 45);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(none.rotation[i], identity[i]);
        EXPECT_EQ(coincident.rotation[i], identity[i]);
    }
    const struct {
        const char* code;
        std::vector<int> dofs;
    } cases[] = {{"XSYMM", {1, 5, 6}}, {"ENCASTRE", {1, 2, 3, 4, 5, 6}}, {"11", {11}}, {"12", {}}, {"encastre", {}}};
    KelTest::LogCapture log;
    for (const auto& c : cases) {
        KTools::List<int> dofs;
        AbaqusBoundaryDofs(c.code, dofs);
        EXPECT_EQ(std::vector<int>(dofs.begin(), dofs.end()), c.dofs) << c.code;
    }
    EXPECT_EQ(log.WarningsContaining("Unknown boundary condition code: "), 2);
}

TEST(AbaqusModelReader, ParametersAreResolvedAndReported)
{
    const std::string path = AbaqusTest::WriteDeck("abaqus_reader_params", "*node , nset = Mixed , GEN, TY=C3D, SYS=CYL\n");
    AbaqusFileStack files;
    files.Open(path.c_str());
    FemModel model;
    AbaqusModelReader reader(files, model, 0, false);
    DeclareParams(reader.params, {{"NSET", 0}, {"GENERATE", 1}, {"TYPE", 1}, {"SYSTEM", 0}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    EXPECT_EQ(ParamValue(values, "NSET"), "Mixed");
    EXPECT_TRUE(HasParam(values, "GENERATE"));
    EXPECT_EQ(ParamValue(values, "GENERATE"), "");
    EXPECT_EQ(ParamValue(values, "TYPE"), "C3D");  // abbreviates no reserved word: as written
    EXPECT_EQ(ParamValue(values, "SYSTEM"), "CYL");  // kind 0: never expanded
    EXPECT_TRUE(reader.params.ignoredText.IsEmpty());
    DeclareParams(reader.params, {{"NSET", 0}, {"SYSTEM", 1}});
    ParseKeywordParams(reader.params, files, true);
    EXPECT_EQ(ParamValue(reader.params.values, "SYSTEM"), "CYLINDRICAL");
    EXPECT_EQ(std::string(reader.params.ignoredText.CStr()), "GEN,TY=C3D");
    // Quotes delimit a name and are no part of it; its blanks become '_' as any name's do.
    EXPECT_EQ(ToModelName("Part-1-1.\"my set\""), "Part-1-1_my_set");
}

// A set or surface name settles on the letter case under which something knows it: the current
// model as written, in lower then in upper case; the target model in any case; the pre-scan.
TEST(AbaqusModelReader, NamesSettleOnTheCaseSomethingKnows)
{
    struct Named {
        KTools::String name;
    };
    const struct {
        std::vector<const char*> current, target, prescanned;
        const char* asked;
        const char* settled;
        AbaqusNameFound found;
    } cases[] = {
        {{"Bolt"}, {}, {}, "Bolt", "Bolt", AbaqusNameFound::kKnown},
        {{"bolt"}, {}, {}, "BoLt", "bolt", AbaqusNameFound::kKnown},
        {{"BOLT"}, {}, {}, "Bolt", "BOLT", AbaqusNameFound::kKnown},
        {{"BOLT", "bolt"}, {}, {}, "Bolt", "bolt", AbaqusNameFound::kKnown},
        // A mixed-case name is matched through the target model's items only.
        {{"BoLt"}, {}, {}, "bolt", "bolt", AbaqusNameFound::kNone},
        {{}, {"BoLt"}, {}, "bolt", "BoLt", AbaqusNameFound::kKnown},
        {{"BOLT"}, {"BoLt"}, {}, "bolt", "BOLT", AbaqusNameFound::kKnown},
        {{}, {"Bolts"}, {}, "bolt", "bolt", AbaqusNameFound::kNone},
        {{}, {}, {"Later", "later"}, "Later", "Later", AbaqusNameFound::kPrescanned},
        {{}, {}, {"LATER", "later"}, "Later", "later", AbaqusNameFound::kPrescanned},
        {{}, {}, {"LATER"}, "later", "LATER", AbaqusNameFound::kPrescanned},
        {{}, {}, {"LaTeR"}, "later", "later", AbaqusNameFound::kNone},
        {{}, {}, {}, "", "", AbaqusNameFound::kNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        KTools::Dict<KTools::String, int> current;
        KTools::Dict<KTools::String, int> prescanned;
        KTools::Dict<int, Named> target;
        for (const char* name : c.current) current.Insert(name, current.Count());
        for (const char* name : c.prescanned) prescanned.Insert(name, prescanned.Count());
        for (const char* name : c.target) target.Insert(target.Count(), Named{name});
        KTools::String name = c.asked;
        EXPECT_EQ(SettleNameCase(current, target, prescanned, name), c.found);
        EXPECT_STREQ(name.CStr(), c.settled);
    }
}

TEST(AbaqusModelReader, MutatedDecksEndInDocumentedOutcomes)
{
    const std::string base = kCube +
                             "*NSET, NSET=A, GENERATE\n1, 5, 2\n*ELSET, ELSET=E\n1, 2\n*NODE, SYSTEM=C\n6, 1., 45., 2\n"
                             "*ELEMENT, TYPE=C3D10\n3, 1, 2, 3, 4, 5, 6,\n1, 2, 3, 4\n*BOUNDARY\nA, 1, 3\n";
    const std::string dir = KelTest::TempDir("abaqus_reader_mutations");
    int failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 600, 5252)) {
        KelTest::WriteFile(dir + "/m.inp", m.text);
        KelTest::LogCapture log;
        FemModel model;
        try {
            if (!ReadAbaqusModel(model, (dir + "/m.inp").c_str(), 0, 0, false)) {
                ++failed;
                EXPECT_GE(log.WarningCount(), 1) << m.what;
            }
            FemModel mesh;
            ReadAbaqusMeshOnly(mesh, (dir + "/m.inp").c_str());
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const AbaqusFileStack::FileOpenError&) {
        } catch (const ReservedMap::Ambiguous&) {
        } catch (const KTools::ExceptBase&) {
        }
    }
    EXPECT_LT(failed, 600);
}

}  // namespace

namespace {

// The battery of cut, empty, binary, zero-filled, directory and pipe inputs, through the three
// entries: ReadAbaqusModel answers true or false (after its warning), or lets a main file it
// cannot open out as AbaqusFileStack::FileOpenError; the global-model and mesh-only reads pass
// on the main pass's own errors. Nothing else escapes, and no input takes 5 s or 500 MB.
TEST(AbaqusModelReader, BatteryOfBadInputsThroughEveryEntry)
{
    for (const char* fixture : {"abaqus/part_inside_step.inp", "abaqus/loads.inp", "abaqus/submodel_initial.inp"}) {
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("abaqus_battery"), "d.inp", text)) {
            for (int entry = 0; entry < 3; ++entry) {
                SCOPED_TRACE(::testing::Message() << fixture << ": " << input.what << ", entry " << entry);
                KelTest::LogCapture log;
                const KelTest::ReadCost cost = KelTest::Measure([&] {
                    FemModel model;
                    const KTools::String path(input.path.c_str());
                    try {
                        // False only with the warning that says why (a read error, an
                        // ambiguous keyword, no solid element read).
                        bool read = false;
                        if (entry == 0) read = ReadAbaqusModel(model, path, 0, 0, false);
                        if (entry == 1) read = ReadAbaqusGlobalModel(model, path);
                        if (entry == 2) read = ReadAbaqusMeshOnly(model, path);
                        if (!read) {
                            EXPECT_GE(log.WarningCount(), 1);
                        }
                        EXPECT_TRUE(input.regularFile);
                    } catch (const AbaqusFileStack::FileOpenError&) {
                        EXPECT_GE(log.WarningsContaining("Error reading file: "), 1);
                    } catch (const KTools::FileIterator::NumValuesExc&) {
                        EXPECT_NE(entry, 0);
                    } catch (const ReservedMap::Ambiguous&) {
                        EXPECT_NE(entry, 0);
                    } catch (const KTools::ExceptBase&) {
                        EXPECT_NE(entry, 0);
                    }
                });
                EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
                EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
            }
        }
    }
}

// A keyword line is read in time linear in its length: one of 10^6 characters costs about 100
// times one of 10^4 read in the same run (a reader that copies the line's text once a field pays
// 10^4 times). The bound of 1000 holds on a machine at several times its load.
TEST(AbaqusModelReader, LongKeywordLinesReadInTimeLinearInTheirLength)
{
    struct Case {
        const char* what;
        const char* head;    // the keyword line's start
        const char* repeat;  // repeated up to the line's length; %d is its count
        const char* tail;    // the line's end (a line that ends in a comma goes on on the next)
        const char* nodeSet; // the set the line puts the nodes in; none when empty
    };
    const Case cases[] = {
        {"a declared parameter given again and again", "*NODE, NSET=A", ", NSET=A", "", "A"},
        {"parameters nothing declares", "*NODE, NSET=B", ", P%d=1", "", "B"},
        {"empty fields", "*NODE", ",", ", NSET=C", "C"},
        {"one long set name", "*NODE, NSET=D", "D", "", ""},
    };
    const std::string rest = "\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n*ELEMENT, TYPE=C3D4, ELSET=SOLID\n"
                             "1, 1, 2, 3, 4\n";
    auto seconds = [&](const Case& c, std::size_t length) {
        std::string line = c.head;
        for (int i = 0; line.size() < length; ++i) {
            char field[32];
            std::snprintf(field, sizeof field, c.repeat, i);
            line += field;
        }
        line += c.tail;
        FemModel model;
        KelTest::LogCapture log;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(Read(model, "abaqus_reader_long_keyword", line + rest)) << c.what;
        const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(model.nodes.Count(), 4) << c.what;
        if (*c.nodeSet != '\0') {
            EXPECT_EQ(AbaqusTest::NodeSetIds(model, c.nodeSet).size(), 4u) << c.what;
        }
        return spent;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // the short line's time is the middle one of three, so one slow start does not set it
        std::array<double, 3> short3{seconds(c, 10000), seconds(c, 10000), seconds(c, 10000)};
        std::sort(short3.begin(), short3.end());
        const double longOne = seconds(c, 1000000);
        EXPECT_LT(longOne, 1000.0 * short3[1]) << "10^4 characters: " << short3[1] << " s, 10^6: " << longOne << " s";
    }
}

}  // namespace
