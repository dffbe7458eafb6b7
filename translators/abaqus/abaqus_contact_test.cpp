// Contact read and written back, the crack-face contact of a cracked model with its read-back,
// the extra connections of the run options, contour-integral requests and the
// ABAQUS_CFC_PARAMS section.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/file_iterator.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/abaqus/abaqus_cfc_params.hpp"
#include "translators/abaqus/reader/abaqus_faces.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::Read;
using AbaqusTest::Write;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// One unit-cube C3D8 element with three element-face surfaces on it. The text ends with a newline,
// so a test's tail starts on a line of its own. The surface crack_top is there for the pair that
// PairsByStepAndCrackPairsDropped expects to lose.
const char* const kMesh = R"(*NODE
1, 0, 0, 0
2, 1, 0, 0
3, 1, 1, 0
4, 0, 1, 0
5, 0, 0, 1
6, 1, 0, 1
7, 1, 1, 1
8, 0, 1, 1
*ELEMENT, TYPE=C3D8, ELSET=Block
1, 1, 2, 3, 4, 5, 6, 7, 8
*SURFACE, NAME=Surf-1
Block, S1
*SURFACE, NAME=Surf-2
Block, S2
*SURFACE, NAME=crack_top
Block, S3
)";

// The tail brings its own line breaks and has to begin with a keyword or comment line, because it
// follows directly after the data line of the last *SURFACE block.
std::string Deck(const std::string& tail) { return std::string(kMesh) + tail; }
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
// Counts exact, case-sensitive matches. The search resumes one character after the last hit, so
// overlapping matches count too. `part` must not be empty: an empty string matches at each
// position and gives text.size() + 1.
int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::string ModelText(const FemModel& model, const char* name) { return AbaqusTest::StringValue(&model.modelValues, name); }

// ----- General contact, pairs, interactions -----

TEST(AbaqusContact, GeneralContactWrittenBackFromItsValues)
{
    FemModel model;
    // The deck spells the property IntProp1, but the value and the written text below hold
    // INTPROP1: the name is upper-cased on reading, and the writer repeats the stored form.
    ASSERT_TRUE(Read(model, "general_contact",
                     Deck("*CONTACT, OP=NEW\n*CONTACT INCLUSIONS, ALL EXTERIOR\n*CONTACT PROPERTY ASSIGNMENT\n"
                          " , , IntProp1\n*STEP\n*STATIC\n*END STEP\n")));
    EXPECT_EQ(ModelText(model, "general_contact"), "NEW");
    EXPECT_EQ(ModelText(model, "general_contact_property"), "INTPROP1");
    const std::string written = Write(model, kAbaqusOutAnalysis);
    // The expected lines are one string, so this also fixes their order and shows that nothing is
    // written between them.
    EXPECT_TRUE(Contains(written, "*Contact, OP=NEW\n*Contact Inclusions, ALL EXTERIOR\n*Contact Property Assignment\n"
                                  " , , INTPROP1\n"))
        << written;

    // Inclusions of two pairs: the first is the general-contact pair, the second follows it as
    // contact text.
    FemModel pairs;
    ASSERT_TRUE(Read(pairs, "general_contact_pairs",
                     Deck("*CONTACT\n*CONTACT INCLUSIONS\nSurf-1, Surf-2\nSurf-2, Surf-1\n*STEP\n*STATIC\n*END STEP\n")));
    EXPECT_EQ(ModelText(pairs, "general_contact_pair"), "contact_pair_0");
    EXPECT_TRUE(Contains(Write(pairs, kAbaqusOutAnalysis), "*Contact\n*Contact Inclusions\nSurf-1, Surf-2\nSurf-2, Surf-1\n"));

    // Property assignment alone: stored, but no general contact is written.
    FemModel alone;
    ASSERT_TRUE(Read(alone, "general_contact_alone", Deck("*CONTACT\n*CONTACT PROPERTY ASSIGNMENT\n , , P\n")));
    // "general_contact" is the value whose absence keeps the block out of the deck. The property
    // name is still stored, yet even the *Contact Property Assignment line must be missing, since
    // the search text "*Contact" is a prefix of it.
    EXPECT_EQ(ModelText(alone, "general_contact"), "<none>");
    EXPECT_EQ(ModelText(alone, "general_contact_property"), "P");
    EXPECT_FALSE(Contains(Write(alone, kAbaqusOutAnalysis), "*Contact"));
}

// Three pairs go in and two come out. The pair naming CRACK_TOP is dropped although the mesh
// spells the surface crack_top, so the spelling does not matter. The dropped pair uses up no
// number: the pair inside the second step is contact_pair_1.
TEST(AbaqusContact, PairsByStepAndCrackPairsDropped)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "contact_pairs",
                     Deck("*SURFACE INTERACTION, NAME=Rough\n*FRICTION\n0.3\n*SURFACE BEHAVIOR, PRESSURE-OVERCLOSURE=HARD\n"
                          "*CONTACT PAIR, INTERACTION=Rough\nSurf-1, Surf-2\n"
                          "*CONTACT PAIR, INTERACTION=Rough\nCRACK_TOP, Surf-2\n"
                          "*STEP\n*STATIC\n*END STEP\n*STEP\n*STATIC\n*BOUNDARY\n1, 1, 3\n"
                          "*CONTACT PAIR, INTERACTION=Rough, SMALL SLIDING\nSurf-2, Surf-1\n*END STEP\n")));
    ASSERT_EQ(model.contactPairs.Count(), 2);
    const FemModel::ContactPair& first = *model.contactPairs.Lookup("contact_pair_0");
    // The first name of the data line, the slave, goes to mateSurfaces and the second, the master,
    // to mainSurfaces. Swapping the two would turn the pair round when it is written.
    EXPECT_STREQ(first.mateSurfaces[0].CStr(), "Surf-1");
    EXPECT_STREQ(first.mainSurfaces[0].CStr(), "Surf-2");
    EXPECT_EQ(AbaqusTest::StringValue(first.values.get(), "abaqus_contact_pair"), "contact_pair_Surf-1");
    const FemModel::ContactPair& inStep = *model.contactPairs.Lookup("contact_pair_1");
    // Steps are counted from 1 here: the pair stands in the second *STEP block, so its value is 2.
    EXPECT_EQ(FemModel::GetIntValue(*inStep.values, "contact_pair_loadstep"), 2);

    const std::string written = Write(model, kAbaqusOutAnalysis);
    // The interaction travels in the pre-step text; the model pair after the contact text; the
    // step's pair after that step's boundary conditions.
    EXPECT_EQ(Occurrences(written, "*SURFACE INTERACTION, NAME=Rough"), 1) << written;
    EXPECT_TRUE(Contains(written, "*CONTACT PAIR, INTERACTION=Rough\nSurf-1, Surf-2\n"));
    const size_t step2 = written.find("** for load case 2");
    const size_t pair2 = written.find("*CONTACT PAIR, INTERACTION=Rough, SMALL SLIDING\nSurf-2, Surf-1\n");
    ASSERT_NE(pair2, std::string::npos) << written;
    // The search for "*Boundary" starts at the heading of step 2, so boundary conditions of
    // earlier text are not taken for it. If the heading or the keyword is missing, find gives
    // npos, the largest size_t, and the comparison fails instead of passing by accident.
    EXPECT_GT(pair2, written.find("*Boundary", step2));
    EXPECT_FALSE(Contains(written, "CRACK_TOP"));
}

// Pairs 10 and 11 share the interaction GL, which no deck text defines, so the writer makes one
// definition for both. Pair 12 uses Given, which the deck that was read already defines, so none
// is generated for it.
TEST(AbaqusContact, GeneratedPairsDefineEachInteractionOnce)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "contact_generated", Deck("*SURFACE INTERACTION, NAME=Given\n1.\n")));
    for (const char* name : {"contact_pair_10", "contact_pair_11", "contact_pair_12"}) {
        FemModel::ContactPair* pair = model.SetContactPair(name, "Surf-1", "Surf-2");
        const bool given = std::string(name) == "contact_pair_12";
        // Ensure() comes first because the two calls below dereference pair->values, which needs
        // an object behind it by then.
        FemModel::SetStringValue(pair->values.Ensure(), "cs_interaction", given ? "Given" : "GL");
        FemModel::SetStringValue(*pair->values, "cs_tied", "tied");
        FemModel::SetFloatValue(*pair->values, "cs_adjust_tol", 0.5);
    }
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_EQ(Occurrences(written, "*surface interaction, name=GL\n1.\n*Friction, slip tolerance=0.005\n"
                                   "0.00000000000e+00\n*surface behavior, pressure-overclosure=hard\n"),
              1)
        << written;
    // The match depends on lower case: a generated definition is spelled "interaction, name=",
    // while the deck's own line has "INTERACTION, NAME=Given" and is not counted here.
    EXPECT_EQ(Occurrences(written, "interaction, name=Given"), 0);
    // SetContactPair was given Surf-1 and then Surf-2, but the data line has Surf-2 first, as the
    // slave stands before the master in the deck. The tolerance 0.5 is printed with eleven
    // decimals. The two matches are pairs 10 and 11.
    EXPECT_EQ(Occurrences(written, "*Contact Pair, interaction=GL, type=SURFACE TO SURFACE, tied, "
                                   "adjust=5.00000000000e-01\nSurf-2, Surf-1\n"),
              2);
}

TEST(AbaqusContact, GlobalModelScanGivesTheInteractions)
{
    const std::string path = AbaqusTest::WriteDeck(
        "contact_global_scan", Deck("*SURFACE INTERACTION, NAME=Rough\n1.\n*SURFACE INTERACTION, NAME=Smooth\n"));
    std::istringstream unused;
    List<String> names;
    // The list starts with an entry so that the count of 2 below proves that the scan replaces the
    // contents and does not append; appending would give 3. The second interaction is the last
    // line of the deck and has no data line, and it is still listed.
    List<String> interactions{String("old")};
    // The stream is empty, so the names can come only from the file given by the path.
    ScanAbaqusGlobalModel(unused, 0, names, interactions, path.c_str());
    ASSERT_EQ(interactions.Count(), 2);
    EXPECT_STREQ(interactions[0].CStr(), "Rough");
    EXPECT_STREQ(interactions[1].CStr(), "Smooth");
}

TEST(AbaqusContact, ClearanceAndContactControls)
{
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "contact_misc",
                     Deck("*CLEARANCE, MASTER=Part-1.Top, SLAVE=Part-2.Bot, VALUE=0.01\n*CLEARANCE, MASTER=A\n"
                          "*SURFACE INTERACTION\n1.\n*STEP\n*STATIC\n*CONTACT CONTROLS, MASTER=A, SLAVE=B, RESET\n*END STEP\n")));
    EXPECT_EQ(log.WarningsContaining("*SURFACE INTERACTION without NAME"), 1);
    const List<String>* prestep = FemModel::GetStringListValue(model.modelValues, "PRESTEP");
    ASSERT_NE(prestep, nullptr);
    // A clearance with master, slave and value is rebuilt, with the dots of the names turned into
    // underscores: Part-1.Top becomes Part-1_Top. The one that names just a master is kept as it
    // was typed. Both go to the pre-step text in deck order.
    EXPECT_STREQ((*prestep)[0].CStr(), "*Clearance, master=Part-1_Top, slave =Part-2_Bot, value=0.01");
    EXPECT_STREQ((*prestep)[1].CStr(), "*CLEARANCE, MASTER=A");
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(written, "*Contact Controls, master=A, slave=B, reset\n")) << written;
    // The controls were given inside the step and must come back after its heading. The check
    // before this one has already shown that the text exists; without it, a missing text would
    // give npos and pass this comparison.
    EXPECT_GT(written.find("*Contact Controls"), written.find("** for load case 1"));
}

// The solver's *CHANGE SURFACE BEHAVIOR takes the *SURFACE BEHAVIOR after it in its step: that
// block belongs to the step, not in front of the steps (where it overwrote the interaction's
// first behaviour from step 1 on and left the change without data).
TEST(AbaqusContact, SurfaceBehaviorOfAStepStaysInThatStep)
{
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "contact_change_behavior",
                     Deck("*SURFACE INTERACTION, NAME=SI1\n*SURFACE BEHAVIOR, PRESSURE-OVERCLOSURE=TIED\n"
                          "*CONTACT PAIR, INTERACTION=SI1\nSurf-1, Surf-2\n*STEP\n*STATIC\n*END STEP\n*STEP\n*STATIC\n"
                          "*CHANGE SURFACE BEHAVIOR, INTERACTION=SI1\n*SURFACE BEHAVIOR, PRESSURE-OVERCLOSURE=LINEAR\n"
                          "1.E6, 1.E-3\n*END STEP\n")));
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_EQ(Occurrences(written, "*SURFACE BEHAVIOR, PRESSURE-OVERCLOSURE=TIED\n"), 1) << written;
    EXPECT_TRUE(Contains(written, "*CHANGE SURFACE BEHAVIOR, INTERACTION=SI1\n*SURFACE BEHAVIOR, "
                                  "PRESSURE-OVERCLOSURE=LINEAR\n1.E6, 1.E-3\n"))
        << written;
    // find returns the first occurrence, so a further copy of the LINEAR block in front of the
    // steps would fail here even if the step held a correct one.
    EXPECT_GT(written.find("PRESSURE-OVERCLOSURE=LINEAR"), written.find("** for load case 2"));
}

// ----- Crack-face contact read-back -----

TEST(AbaqusCrackFaceReadBack, MarkedGroupsPassedOverAndNoted)
{
    // `noted` tells whether the model records that crack-face contact was passed over, and `pairs`
    // is how many ordinary contact pairs remain after reading.
    struct Case {
        const char* name;
        const char* text;
        bool noted;
        int pairs;
    };
    // What is passed over depends on two things together: the marker comment and the keyword after
    // it. Another comment above a pair leaves it an ordinary pair (count 1), and the marker above
    // *NSET skips and notes nothing. A group cut off in the middle of its friction line still
    // counts as passed over.
    const Case cases[] = {
        {"interaction group",
         "** crack face contact\n*surface interaction, name=CF\n1.\n*Friction, slip tolerance=0.005\n0.2\n"
         "*surface behavior, penalty=linear\n",
         true, 0},
        {"pair after the interaction",
         "** crack face contact\n*surface interaction, name=CF\n1.\n*Friction, slip tolerance=0.005\n0.2\n"
         "*surface behavior, pressure-overclosure=hard\n** crack face contact\n*Contact Pair, interaction=CF\n"
         "Surf-1, Surf-2\n",
         true, 0},
        {"pair alone", "** crack face contact\n*Contact Pair, interaction=CF\nSurf-1, Surf-2\n", true, 0},
        {"other comment", "** some contact\n*Contact Pair, interaction=CF\nSurf-1, Surf-2\n", false, 1},
        {"marker above another keyword", "** crack face contact\n*NSET, NSET=After\n1\n", false, 0},
        {"input ends inside", "** crack face contact\n*surface interaction, name=CF\n1.\n*Friction, slip", true, 0},
    };
    for (const Case& c : cases) {
        FemModel model;
        ASSERT_TRUE(Read(model, "cfc_skip", Deck(c.text))) << c.name;
        EXPECT_EQ(ModelText(model, "crack_face_contact"), c.noted ? "contact" : "<none>") << c.name;
        EXPECT_EQ(model.contactPairs.Count(), c.pairs) << c.name;
        // A skipped interaction must leave no trace in the model: if its text were kept here or in
        // PRESTEP, writing the model again with crack-face contact would define the same
        // interaction twice.
        EXPECT_FALSE(model.modelValues.Contains("surface interactions")) << c.name;
        EXPECT_FALSE(model.modelValues.Contains("PRESTEP")) << c.name;
    }
    FemModel model;
    // Reads the *NSET case once more to show that the keyword below the marker is itself read in
    // full and not swallowed: the set holds node 1.
    ASSERT_TRUE(Read(model, "cfc_skip_after", Deck("** crack face contact\n*NSET, NSET=After\n1\n")));
    EXPECT_EQ(AbaqusTest::NodeSetIds(model, "After"), std::vector<int>{1});
}

// ----- Contour integrals -----

TEST(AbaqusContourIntegral, RequestedTypesNoted)
{
    // Two requests in one step are both recorded, each under a value of its own, so the second
    // does not replace the first. The type is recognised in lower case as well ("k factors" gives
    // K), and J, which was not asked for, stays unset.
    FemModel model;
    ASSERT_TRUE(Read(model, "contour_read",
                     Deck("*STEP\n*STATIC\n*CONTOUR INTEGRAL, CONTOURS=5, type=k factors\nTip, Tip, 1, 0, 0\n"
                          "*CONTOUR INTEGRAL, TYPE=T-STRESS\nTip, Tip, 1, 0, 0\n*END STEP\n")));
    EXPECT_EQ(ModelText(model, "contour_integral"), "yes");
    EXPECT_EQ(ModelText(model, "contour_integral_K"), "K");
    EXPECT_EQ(ModelText(model, "contour_integral_T"), "T");
    EXPECT_EQ(ModelText(model, "contour_integral_J"), "<none>");
    EXPECT_EQ(model.loadSteps.Count(), 2);
}

// The crack-tip lists the analysis wrapper stores: per front node "front + 1" _ id and a direction.
void FillCrackTips(FemModel& model, const Vec3D& direction = {1, 0, 0})
{
    // The two lists are parallel: entry i of one belongs to entry i of the other, so both are
    // appended in the same inner loop.
    List<String> names;
    List<Vec3D> directions;
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const String lower = it.Value().name.ToLower();
        // "front_nodes_" is 12 characters long, and what follows is the front number, counted from
        // 0. Set front_nodes_0 with node 17 gives the name "1_17". The name is lowered first, so a
        // set spelled in capitals is found too.
        if (!(lower.Substring(0, 12) == "front_nodes_")) continue;
        const int front = KTools::AtoiC(lower.Substring(12, -1).CStr());
        List<int> ids;
        it.Value().GetNodeIds(ids, true);
        for (int id : ids) {
            names.Append(String::Format("%d_%d", front + 1, id));
            directions.Append(direction);
        }
    }
    FemModel::SetStringListValue(model.modelValues, "ct_nodes", names);
    FemModel::SetVec3DListValue(model.modelValues, "ct_qvec", directions);
}

// `types` is a bit mask in which each requested type gives a block of its own: 4 | 16 gives the C
// and T-STRESS blocks. With 0 the writer falls back to a single J block.
AbaqusOutOptions ContourOptions(int types)
{
    AbaqusOutOptions options;
    options.contour_integral = true;
    options.num_contours = 5;
    options.contour_integral_types = types;
    return options;
}

TEST(AbaqusContourIntegral, OneBlockPerTypeWithOneLinePerFrontNode)
{
    FemModel model;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(model);
    model.AddLoadStep();
    // The component 1e-7 is there for the number format: in fixed notation with six decimals it
    // would print as 0.000000 and be lost, so the writer has to change to exponent form for it,
    // while 0.5 stays fixed.
    FillCrackTips(model, {1e-7, 0.5, 0});
    const std::vector<int>& front = block.fronts[0];
    const std::string written = Write(model, kAbaqusOutAnalysis, ContourOptions(0));
    EXPECT_EQ(Occurrences(written, "*contour integral,"), 1);
    EXPECT_TRUE(Contains(written, "*contour integral,contours=5,output=both,crack tip nodes,frequency=99999,type=J\n"));
    // Front 0 is written as 1, so each front node has a set CT_1_<id> that holds just that node. A
    // contour line names the set twice and then gives the direction.
    const std::string set = "CT_1_" + std::to_string(front[0]);
    EXPECT_TRUE(Contains(written, set + "," + set + ",1.000000e-07,    0.500000,    0.000000\n")) << written;
    for (int id : front) EXPECT_TRUE(Contains(written, "*Nset,Nset=CT_1_" + std::to_string(id) + "\n" + std::to_string(id) + "\n"));

    const std::string ct = Write(model, kAbaqusOutAnalysis, ContourOptions(4 | 16));
    EXPECT_FALSE(Contains(ct, "type=J"));
    EXPECT_EQ(Occurrences(ct, ",type=C\n"), 1);
    EXPECT_EQ(Occurrences(ct, ",type=T-STRESS\n"), 1);
    // The leading newline ties the match to the start of a line. The node has one line in each of
    // the two blocks, hence 2.
    EXPECT_EQ(Occurrences(ct, "\n" + set + "," + set + ","), 2);
}

TEST(AbaqusContourIntegral, CrackTipListsOfDifferentLengthStopAtTheShorter)
{
    FemModel model;
    KelTest::BuildCrackedBlock(model);
    model.AddLoadStep();
    FillCrackTips(model);
    // Works on a copy of the stored names, takes off the last one and stores it back, while the
    // directions keep their full length. The writer must then stop after full - 1 lines and not
    // read past the end of the shorter list.
    List<String> nodes = *FemModel::GetStringListValue(model.modelValues, "ct_nodes");
    const int full = nodes.Count();
    nodes.Remove(full - 1);
    FemModel::SetStringListValue(model.modelValues, "ct_nodes", nodes);
    KelTest::LogCapture log;
    const std::string written = Write(model, kAbaqusOutAnalysis, ContourOptions(2));
    EXPECT_EQ(log.WarningsContaining("Crack-tip lists differ in length"), 1);
    EXPECT_EQ(Occurrences(written, ",    1.000000,    0.000000,    0.000000\n"), full - 1);
}

// ----- Crack-face contact writer -----

// A 3 x 2 x 2 block cracked over x in [0, 2]: the faces of the cells at x in [0, 1] keep clear
// of the front x = 2, those at x in [1, 2] touch it.
FemModel CrackedModel(KelTest::CrackedBlock* out = nullptr)
{
    FemModel model;
    KelTest::CrackedBlockOptions options;
    options.cellsX = 3;
    options.crackX1 = 2;
    const KelTest::CrackedBlock block = KelTest::BuildCrackedBlock(model, options);
    // The block description is handed out only when the caller asks for it; tests that need no
    // element ids pass nothing.
    if (out != nullptr) *out = block;
    model.AddLoadStep();
    return model;
}

// The sorted ids of the one-line element set `name` of a written deck.
std::vector<int> SetLine(const std::string& written, const std::string& name)
{
    // The newline at the end of the header keeps a set whose name merely begins with `name` from
    // matching.
    const std::string header = "*Elset, elset=" + name + "\n";
    const size_t at = written.find(header);
    if (at == std::string::npos) return {};
    // Takes the text from the end of the header to the next line break. Just this one data line is
    // read, so ids continued on a second line would not be seen. A set that is not in the deck has
    // already returned an empty vector above.
    std::istringstream line(written.substr(at + header.size(), written.find('\n', at + header.size()) - at - header.size()));
    std::vector<int> ids;
    // std::stoi skips blanks in front of a number but throws on a field without one, so a
    // malformed line stops the test instead of giving a wrong id.
    for (std::string field; std::getline(line, field, ',');) ids.push_back(std::stoi(field));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The type picks the form of contact: 0 general contact, 1 a surface-to-surface pair, 2 a
// node-to-surface pair, 3 self contact of both crack sides. The other settings keep their
// defaults, such as an adjust value of 0.1, which the first test below expects in the pair line.
AbaqusOutOptions CrackFaceOptions(int type)
{
    AbaqusOutOptions options;
    options.crack_face_contact = true;
    options.crack_contact.type = type;
    options.crack_contact.surf_interact = "CF";
    return options;
}

TEST(AbaqusCrackFaceContact, DefaultsGiveSurfaceToSurfacePairOnTheFacesOffTheFront)
{
    KelTest::CrackedBlock block;
    FemModel model = CrackedModel(&block);
    const std::string written = Write(model, kAbaqusOutAnalysis, CrackFaceOptions(1));
    // The marker comment stands twice, above the interaction and above the pair. The reader relies
    // on it to pass over both groups when the deck is read back, so its wording must stay in step
    // with the reader.
    EXPECT_TRUE(Contains(written, "** crack face contact\n*surface interaction, name=CF\n1.\n"
                                  "*Friction, slip tolerance=0.005\n0.00000000000e+00\n"
                                  "*surface behavior, pressure-overclosure=hard\n** crack face contact\n"
                                  "*Contact Pair, interaction=CF, type=SURFACE TO SURFACE, adjust=1.00000000000e-01\n"
                                  "all_main_side, all_mate_side\n"))
        << written;
    // The main faces are the top faces (index 5) of 20-node bricks (type 7).
    const std::string mainSet = "all_main_side_7_S" + std::to_string(AbaqusWrittenFaceNumber(7, 5));
    // The mate faces lie across the crack from the main ones and have index 4.
    // AbaqusWrittenFaceNumber turns the index into the face number used in the deck, and the set
    // name carries both the element type and that number.
    const std::string mateSet = "all_mate_side_7_S" + std::to_string(AbaqusWrittenFaceNumber(7, 4));
    EXPECT_TRUE(Contains(written, "*SURFACE, TYPE=ELEMENT, NAME=all_main_side\n" + mainSet + ", S"));
    // Only the two cells at x in [0, 1] (y = 0 and 1) are off the front.
    EXPECT_EQ(SetLine(written, mainSet), (std::vector<int>{block.ElemId(0, 0, 0), block.ElemId(0, 1, 0)})) << written;
    // The node surface is what a node-to-surface pair uses as its slave, and crack_both_sides is
    // what self contact uses. Both are written here although type 1 refers to neither.
    EXPECT_TRUE(Contains(written, "*SURFACE, TYPE=NODE, NAME=all_main_side_nodes\nall_main_side_nodes\n"));
    EXPECT_TRUE(Contains(written, "*SURFACE, TYPE=ELEMENT, NAME=crack_both_sides\n" + mainSet));

    // With the front faces included the mate side holds all four cells.
    AbaqusOutOptions options = CrackFaceOptions(1);
    // The crack covers two cells in x and two in y. The cells at x in [1, 2] touch the front and
    // are normally left out, which leaves 2 per side; with this option all 2 x 2 = 4 are in.
    options.crack_contact.include_front = true;
    const std::string withFront = Write(model, kAbaqusOutAnalysis, options);
    EXPECT_EQ(SetLine(withFront, mateSet).size(), 4u);
}

TEST(AbaqusCrackFaceContact, ContactTypesAndOptions)
{
    struct Case {
        int type;
        bool tied;
        double adjust;
        bool smallSliding;
        const char* expected;
    };
    // An adjust value of 0 is left out of the line for a plain pair (type 2) but written for a
    // tied one (type 3), where 0 is a real setting. Type 0 writes general contact, and its 0.1
    // appears nowhere in the expected text.
    const Case cases[] = {
        {2, false, 0.0, true,
         "** crack face contact\n*Contact Pair, interaction=CF, type=NODE TO SURFACE, small sliding\n"
         "all_main_side_nodes, all_mate_side\n"},
        {3, true, 0.0, false,
         "** crack face self contact\n*Contact Pair, interaction=CF, type=SURFACE TO SURFACE, tied, "
         "adjust=0.00000000000e+00\ncrack_both_sides, crack_both_sides\n"},
        {0, false, 0.1, false,
         "** Interaction: GenCont\n*Contact\n*Contact Inclusions, ALL EXTERIOR\n*Contact Property Assignment\n ,  , CF\n"},
    };
    for (const Case& c : cases) {
        FemModel model = CrackedModel();
        AbaqusOutOptions options = CrackFaceOptions(c.type);
        options.crack_contact.tied = c.tied;
        options.crack_contact.adjust = c.adjust;
        options.crack_contact.small_sliding = c.smallSliding;
        const std::string written = Write(model, kAbaqusOutAnalysis, options);
        EXPECT_TRUE(Contains(written, c.expected)) << c.type << "\n" << written;
    }
    // Without an interaction name: a warning, no definition, the pair still written.
    FemModel model = CrackedModel();
    AbaqusOutOptions options = CrackFaceOptions(1);
    // An empty name still leaves a pair line with nothing after "interaction=". The warning is
    // what tells the user that no interaction belongs to it.
    options.crack_contact.surf_interact = String();
    KelTest::LogCapture log;
    const std::string written = Write(model, kAbaqusOutAnalysis, options);
    EXPECT_EQ(log.Warnings("Crack face contact pair interaction undefined"), 1);
    EXPECT_FALSE(Contains(written, "*surface interaction"));
    EXPECT_TRUE(Contains(written, "*Contact Pair, interaction=, type=SURFACE TO SURFACE"));
}

TEST(AbaqusCrackFaceContact, WrittenDeckReadBackHoldsNoCrackContactAndIsWrittenTheSame)
{
    // Goes through the three pair types; general contact, type 0, is written under a different
    // comment and is not part of this loop.
    for (int type : {1, 2, 3}) {
        FemModel model = CrackedModel();
        AbaqusOutOptions options = CrackFaceOptions(type);
        options.crack_contact.friction = 0.2;
        options.contour_integral = true;
        options.num_contours = 2;
        FillCrackTips(model);
        const std::string written = Write(model, kAbaqusOutAnalysis, options);
        FemModel back;
        ASSERT_TRUE(Read(back, "cfc_read_back", written)) << type;
        // The reader notes that crack-face contact was there but keeps neither its pairs nor its
        // interaction. The next write therefore makes them from the options alone, which is why
        // the definitions counted below appear once and not twice.
        EXPECT_EQ(ModelText(back, "crack_face_contact"), "contact") << type;
        EXPECT_EQ(back.contactPairs.Count(), 0) << type;
        EXPECT_FALSE(back.modelValues.Contains("surface interactions")) << type;
        // The crack-tip lists are filled again before each write, from the node sets of the model
        // just read, so that the contour-integral blocks are requested in the same way each time.
        FillCrackTips(back);
        const std::string again = Write(back, kAbaqusOutAnalysis, options);
        // The crack-side sets and surfaces of the contact are made anew, never read back: each
        // is defined once.
        EXPECT_EQ(Occurrences(again, "NAME=all_main_side\n"), 1) << type;
        EXPECT_EQ(Occurrences(again, "NAME=crack_both_sides\n"), 1) << type;
        EXPECT_EQ(Occurrences(again, "*surface interaction, name=CF\n"), 1) << type;
        // A deck read back is written the same again.
        FemModel third;
        ASSERT_TRUE(Read(third, "cfc_read_back_again", again)) << type;
        EXPECT_EQ(ModelText(third, "crack_face_contact"), "contact") << type;
        FillCrackTips(third);
        // Compares the third deck with the second, not with the first: what must hold is that a
        // deck which has been read once no longer changes. An empty result means that no line
        // differs.
        EXPECT_EQ(AbaqusTest::FirstDifferentLine(Write(third, kAbaqusOutAnalysis, options), again), "") << type;
    }
}

// ----- Extra connections -----

TEST(AbaqusExtraConnections, TiesAndContactPairs)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "extra", Deck("*SURFACE, NAME=Surf-3\nBlock, S3\n")));
    AbaqusOutOptions options;
    // The options hold the connections as five parallel lists, so one call appends to all five. A
    // connection that skipped one of them would shift the entries of those after it.
    auto add = [&options](AnalysisOptions::ContactOptType kind, List<String> masters, List<String> slaves,
                          AbaqusConstraintOpts constraint, AbaqusContactOpts contact) {
        options.pair_kinds.Append(kind);
        options.pair_masters.Append(masters);
        options.pair_slaves.Append(slaves);
        options.pair_constraints.Append(constraint);
        options.pair_contacts.Append(contact);
    };
    add(AnalysisOptions::kConstraint, {"Surf-1"}, {"Surf-2"}, {true, 0.001}, {});
    // A tolerance of 0 means that none was given: the tie keeps adjust=yes but has no position
    // tolerance. The connection after it names a surface the model lacks, and no tie is written
    // for it.
    add(AnalysisOptions::kConstraint, {"Surf-1"}, {"Surf-2"}, {true, 0.0}, {});
    add(AnalysisOptions::kConstraint, {"Surf-1"}, {"NoSuchSurface"}, {false, 0.0}, {});
    AbaqusContactOpts contact;
    contact.surf_interact = "Extra";
    contact.friction = 0.1;
    // Masters and slaves are matched by position, not crossed: this gives Surf-2 on Surf-1 and
    // Surf-3 on Surf-3. The next connection has one master for two slaves and gives just Surf-2 on
    // Surf-1. That makes the counts of 2 and 1 checked below.
    add(AnalysisOptions::kContactPaired, {"Surf-1", "Surf-3"}, {"Surf-2", "Surf-3"}, {}, contact);
    add(AnalysisOptions::kContactPaired, {"Surf-1"}, {"Surf-2", "Surf-3"}, {}, contact);
    KelTest::LogCapture log;
    const std::string written = Write(model, kAbaqusOutAnalysis, options);
    EXPECT_TRUE(Contains(written, "** extra tie constraint\n*TIE, NAME=extra_tie_0, adjust=yes, position tolerance="
                                  "1.00000000000e-03\nSurf-2, Surf-1\n"))
        << written;
    EXPECT_TRUE(Contains(written, "*TIE, NAME=extra_tie_1, adjust=yes\nSurf-2, Surf-1\n"));
    EXPECT_FALSE(Contains(written, "extra_tie_2"));
    // Each connection defines its interaction once for itself.
    EXPECT_EQ(Occurrences(written, "*surface interaction, name=Extra\n1.\n*Friction\n1.00000000000e-01\n"
                                   "*Surface behavior, pressure-overclosure=hard\n"),
              2);
    const std::string pair = "*Contact Pair, interaction=Extra, small sliding, type=SURFACE TO SURFACE, sliding transition=linear\n";
    EXPECT_EQ(Occurrences(written, pair + "Surf-2, Surf-1\n"), 2);
    EXPECT_EQ(Occurrences(written, pair + "Surf-3, Surf-3\n"), 1);
    // The second slave of the last connection has no master: left out with a warning.
    EXPECT_EQ(log.WarningsContaining("the slaves without a master are left out"), 1);
}

// ----- ABAQUS_CFC_PARAMS -----

AbaqusCfcParams ReadParams(const std::string& text, AbaqusCfcParams params = {})
{
    // `params` holds the starting values, and a field that the text does not set keeps them. Tests
    // pass a filled set to see what the reader overwrites and what it leaves alone.
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    ReadAbaqusCfcParams(params, it);
    return params;
}

TEST(AbaqusCfcParamsSection, WriteThenReadRestoresEveryField)
{
    AbaqusCfcParams params;
    params.type = 3;
    params.surf_interact = "crack faces 2";
    // The blanks in the name show that the value is read to the end of its line and not just to
    // the first blank.
    params.surf_behavior = 0;
    params.friction = 0.1 + 0.2;  // not a short decimal
    params.small_sliding = true;
    params.tied = true;
    params.adjust = 1.0 / 3.0;
    params.nlgeom = true;
    params.include_front = true;
    params.include_normals = true;
    std::ostringstream out;
    // Seventeen significant digits bring a double back exactly, which the exact comparisons below
    // need: 0.1 + 0.2 is 0.30000000000000004, and with fewer digits it would come back as 0.3, a
    // different number.
    out.precision(17);
    WriteAbaqusCfcParams(params, out);
    const AbaqusCfcParams back = ReadParams(out.str());
    EXPECT_EQ(back.type, 3);
    EXPECT_STREQ(back.surf_interact.CStr(), "crack faces 2");
    EXPECT_EQ(back.surf_behavior, 0);
    EXPECT_EQ(back.friction, params.friction);
    EXPECT_EQ(back.adjust, params.adjust);
    EXPECT_TRUE(back.small_sliding && back.tied && back.nlgeom && back.include_front && back.include_normals);

    // Defaults, and a stream handed over after the keyword line.
    std::ostringstream plain;
    WriteAbaqusCfcParams(AbaqusCfcParams(), plain);
    EXPECT_EQ(plain.str().substr(0, 39), "ABAQUS_CFC_PARAMS\n(\nVERSION: 1\nContactT");
    const std::string text = plain.str();
    // The keyword line is cut off, so the reader must also accept a stream that starts at the
    // opening parenthesis. Reading on top of the filled `params` shows that the written defaults
    // really replace earlier values: the type goes from 3 back to 1.
    const AbaqusCfcParams defaults = ReadParams(text.substr(text.find('\n') + 1), params);
    EXPECT_EQ(defaults.type, 1);
    // An empty name is written as no value, which reads as the stand-in name.
    EXPECT_STREQ(defaults.surf_interact.CStr(), "no_user_name_given");
    EXPECT_EQ(defaults.adjust, 0.1);
    EXPECT_FALSE(defaults.small_sliding || defaults.tied || defaults.nlgeom);
}

TEST(AbaqusCfcParamsSection, ValuesAndFaults)
{
    KelTest::LogCapture log;
    const AbaqusCfcParams lower = ReadParams("ABAQUS_CFC_PARAMS\n(\nVERSION: 1\nSmallSliding: true\nTied: yes\n"
                                             "SurfInteract:\nFriction:\n)\n");
    EXPECT_TRUE(lower.small_sliding);
    // Lower-case "true" switches a flag on, but "yes" is not taken as true and leaves it off
    // without a warning. A keyword with no value, as for the name and the friction, is no error
    // either.
    EXPECT_FALSE(lower.tied);
    EXPECT_STREQ(lower.surf_interact.CStr(), "no_user_name_given");
    EXPECT_EQ(log.TakeWarningsContaining("Error in ABAQUS_CFC_PARAMS"), 0);

    AbaqusCfcParams earlier;
    earlier.type = 2;
    const AbaqusCfcParams version = ReadParams("ABAQUS_CFC_PARAMS\n(\nVERSION: 2\nContactType: 3\n)\n", earlier);
    // A section with another version number is not applied at all: the type stays at the earlier 2
    // although the text says 3, and there is one warning.
    EXPECT_EQ(version.type, 2);
    EXPECT_EQ(log.TakeWarningsContaining("Error in ABAQUS_CFC_PARAMS"), 1);

    const AbaqusCfcParams unknown = ReadParams("ABAQUS_CFC_PARAMS\n(\nVERSION: 1\nContactType: 0\nBogus: 1\nTied: TRUE\n)\n");
    EXPECT_EQ(unknown.type, 0);
    // Reading ends at the unknown keyword. ContactType stands before it and is taken; Tied stands
    // after it and keeps its default.
    EXPECT_FALSE(unknown.tied);
    EXPECT_EQ(log.TakeWarningsContaining("Error in ABAQUS_CFC_PARAMS"), 1);

    // Truncated anywhere: a warning, never more.
    const std::string full = "ABAQUS_CFC_PARAMS\n(\nVERSION: 1\nContactType: 0\nTied: TRUE\n)\n";
    // Cuts the section after each possible number of characters, from the empty text to one that
    // lacks just the final newline. Taking the warnings in each round empties the count, so the
    // limit of 1 holds for one cut and not for the sum.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        ReadParams(full.substr(0, cut));
        EXPECT_LE(log.TakeWarningsContaining("Error in ABAQUS_CFC_PARAMS"), 1) << cut;
    }
}

}  // namespace

namespace {

// ----- Robustness of the readers of contact and constraint keywords -----

// The deck with every keyword of contact and constraints: read whole, then mutated and cut at
// every line. Reads end with documented warnings, never a crash or a hang.
TEST(AbaqusContactRobustness, WholeMutatedAndTruncatedDecks)
{
    const std::string base = KelTest::ReadFile(KelTest::TestData("abaqus/constraints_contact.inp"));
    ASSERT_FALSE(base.empty());
    {
        // The inner scope ends this log capture before readOne sets up its own. The whole deck
        // must give no warning, so that warnings seen later come from the changes made to it.
        FemModel model;
        KelTest::LogCapture log;
        ASSERT_TRUE(Read(model, "robust_whole", base));
        EXPECT_EQ(model.contactPairs.Count(), 1);
        EXPECT_EQ(model.ties.Count(), 1);
        EXPECT_EQ(model.couplings.Count(), 1);
        EXPECT_EQ(model.rigidBodies.Count(), 1);
        EXPECT_EQ(model.constraints.Count(), 2);
        EXPECT_EQ(model.equations.Count(), 2);
        EXPECT_EQ(ModelText(model, "crack_face_contact"), "contact");
        EXPECT_EQ(ModelText(model, "contour_integral_K"), "K");
        EXPECT_EQ(log.WarningCount(), 0) << log.Text();
    }
    const std::string dir = KelTest::TempDir("abaqus_contact_robust");
    // Each text overwrites the same input file. A read that gives up must have said why with at
    // least one warning, and the model is written even then, so the writer also has to cope with
    // one that is only partly filled. `what` names the change that led to a failure.
    auto readOne = [&dir](const std::string& text, const std::string& what) {
        KelTest::WriteFile(dir + "/m.inp", text);
        KelTest::LogCapture log;
        FemModel model;
        try {
            if (!ReadAbaqusModel(model, (dir + "/m.inp").c_str(), 0, 0, false)) {
                EXPECT_GE(log.WarningCount(), 1) << what;
            }
            // What was read is written without fault.
            AbaqusTest::Write(model, kAbaqusOutAnalysis);
        } catch (const AbaqusFileStack::FileOpenError&) {
            ADD_FAILURE() << what;
        }
    };
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 300, 5601)) readOne(m.text, m.what);
    // Cuts in front of each line break, so the last remaining line is complete but has no newline
    // at its end. Keywords that expect data lines thus meet the end of the input at each point of
    // their block.
    for (size_t at = base.find('\n'); at != std::string::npos; at = base.find('\n', at + 1))
        readOne(base.substr(0, at), "cut after byte " + std::to_string(at));
}

}  // namespace
