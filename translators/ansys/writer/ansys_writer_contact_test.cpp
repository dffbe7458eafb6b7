// Contact pairs and constraint-equation ties of the deck, checked against deck text written out
// by hand.
#include "translators/ansys/writer/ansys_writer_contact.hpp"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KeyOpts = List<FemModel::IFPair>;

// ----- Expected text, assembled line by line -----

std::string Lines(std::initializer_list<std::string> lines)
{
    // Each argument becomes one deck line and the line feed is added here, so callers write the
    // blank that ends many deck lines into the string itself, as in "MAT,7 ".
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The coefficient comes in as text, so the expected digits are not produced by the same formatting
// that is under test. The writer uses %f, hence six decimals: 0.15 has to appear as "0.150000".
std::string Friction(int material, const std::string& mu)
{
    return Lines({"MP,MU," + std::to_string(material) + "," + mu + " ", "MAT," + std::to_string(material) + " "});
}

std::string RealSet(int set)
{
    const std::string n = std::to_string(set);
    return Lines({"R," + n + " ", "REAL," + n + " ", "RMORE, ", "RMORE,,0 ", "RMORE,0 "});
}

// The default texts equal what a default options record gives for constants 3 and 4, so tests that
// leave the record alone can call Mods(811). Constants 7 and 8 have no value after the last comma.
std::string Mods(int set, const std::string& value3 = "1.000000", const std::string& value4 = "0.010000")
{
    const std::string n = std::to_string(set);
    return Lines({"RMODIF," + n + ",3," + value3 + " ", "RMODIF," + n + ",4," + value4 + " ", "RMODIF," + n + ",7, ",
                  "RMODIF," + n + ",8, "});
}

// Holds just the two ET lines, target first. Key options are added by the caller, because the
// target type and the contact type can get different ones.
std::string Types(int target, int contact)
{
    return Lines({"ET," + std::to_string(target) + ",170 ", "ET," + std::to_string(contact) + ",174 "});
}

// The result already ends with a line feed, so calls can be joined with + to each other and to the
// results of Lines.
std::string KeyOp(int type, int number, int value)
{
    return "KEYOP," + std::to_string(type) + "," + std::to_string(number) + "," + std::to_string(value) + " \n";
}

// Covers the named form only. Without a name the ESEL and CM lines are absent, which the
// shared-writer test spells out by hand.
std::string Surface(int type, const std::string& name)
{
    const std::string n = std::to_string(type);
    return Lines({"TYPE," + n + " ", "ESLN,S,0 ", "ESURF ", "ESEL,S,TYPE,,"  + n + " ", "CM," + name + "_E,ELEM "});
}

// One side of a component pair: the comment, the selection, the node component, the surface.
std::string Side(bool target, const std::vector<std::string>& comps, const std::string& name, int type)
{
    // The blanks before the line feed are part of the expected text: three after the target
    // comment, two after the contact comment. The crack-face block ends the same comments with a
    // single blank, so this helper cannot build that block.
    std::string text = target ? "! Generate the target surface   \n" : "! Generate the contact surface  \n";
    // The position in this list decides the verb, not the position among the user's labels: {"g1",
    // "g3"} gives "cmsel,,g1" and then "cmsel,a,g3".
    for (std::size_t i = 0; i < comps.size(); ++i) text += (i == 0 ? "cmsel,," : "cmsel,a,") + comps[i] + "\n";
    // The name is used twice: as it stands for the node component, and with "_E" appended for the
    // element component that Surface expects.
    return text + "CM," + name + ",NODE \n" + Surface(type, name);
}

// The CEINTF line is passed in whole, so each test shows the exact number of commas it expects.
std::string Constraint(const std::vector<std::string>& nodeComps, const std::vector<std::string>& elemComps,
                       const std::string& ceintf)
{
    std::string text = "! select nodes on one surface and elements on other surface \n";
    for (std::size_t i = 0; i < nodeComps.size(); ++i) text += (i == 0 ? "cmsel,," : "cmsel,a,") + nodeComps[i] + "\n";
    text += "! collect elements tied to nodes  \nesln\n";
    // Even the first element component is added with "a". Only the first node component starts a
    // new selection.
    for (const std::string& c : elemComps) text += "cmsel,a," + c + "\n";
    return text + ceintf + "\nallsel,all,all\n";
}

// Compares whole lines, including a blank at the end, so a longer line that merely contains the
// text does not count. The line to look for is passed without its line feed, which getline
// removes.
int CountLine(const std::string& text, const std::string& line)
{
    int n = 0;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l == line) ++n;
    return n;
}

// An empty initializer gives an empty list, which the tests use for a side without components.
List<String> Names(std::initializer_list<const char*> names)
{
    List<String> list;
    for (const char* n : names) list.Append(String(n));
    return list;
}

List<bool> Flags(std::initializer_list<bool> flags)
{
    List<bool> list;
    for (bool f : flags) list.Append(f);
    return list;
}

// The cracked block with its writer; `Take` returns what was written since the last call. The
// stream is left in the scientific notation the node block leaves behind, which the contact
// lines must not pick up.
class ContactDeck {
public:
    // The body runs after the member initializers, so the writer already exists when the model is
    // filled. It was given the address of the model, not its contents.
    ContactDeck()
    {
        KelTest::BuildCrackedBlock(model);
        out << std::scientific << std::setprecision(12);
    }
    std::string Take()
    {
        std::string text = out.str();
        // Replacing the buffer text leaves the stream's format flags alone, so the scientific
        // notation set in the constructor stays in force for each later block.
        out.str("");
        return text;
    }

    // The writer is declared last because members are constructed in declaration order and it is
    // handed the other three. Tests change the options after construction, and the writer reads
    // them through its pointer when a block is written.
    FemModel model;
    AnsysOutOptions options;
    std::ostringstream out;
    AnsysModelWriter writer{out, &model, &options, kAnsysWriteAnalysis};
};

// The default crack-face block, line by line as it should appear in the deck.
const char* const kCrackFaceStart =
    "/COM, CRACK FACE CONTACT PAIR CREATION - START\n"
    "MP,MU,811,0.000000 \n"
    "MAT,811 \n"
    "R,811 \n"
    "REAL,811 \n"
    "RMORE, \n"
    "RMORE,,0 \n"
    "RMORE,0 \n"
    "ET,811,170 \n"
    "ET,812,174 \n"
    "KEYOP,812,5,4 \n"
    "RMODIF,811,3,1.000000 \n"
    "RMODIF,811,4,0.010000 \n"
    "RMODIF,811,7, \n"
    "RMODIF,811,8, \n"
    "! Generate the target surface \n"
    "CMSEL,,all_mate_side_nodes \n";
// The expected block is cut here and before the contact part because the optional front-node lines
// go into exactly these two places. Joining the pieces directly gives the block without front
// nodes.
const char* const kCrackFaceTarget =
    "CM,_TARGET_N,NODE \n"
    "TYPE,811 \n"
    "ESLN,S,0 \n"
    "ESURF \n"
    "ESEL,S,TYPE,,811 \n"
    "CM,_TARGET_E,ELEM \n"
    "! Generate the contact surface \n"
    "CMSEL,,all_main_side_nodes \n";
// The first line has no blank after NODE, unlike its counterpart for _TARGET_N. The comparison is
// exact, so the difference matters.
const char* const kCrackFaceContact =
    "CM,_CONTACT_N,NODE\n"
    "TYPE,812 \n"
    "ESLN,S,0 \n"
    "ESURF \n"
    "ESEL,S,TYPE,,812 \n"
    "CM,_CONTACT_E,ELEM \n";
// The companion's numbers derive from the first pair: real set 811 + 1 = 812, target type 811 + 2
// = 813, contact type 812 + 2 = 814. The contact type 814 goes on the _TARGET_N nodes and the
// target type 813 on the _CONTACT_N nodes, which swaps the roles. Only 814 has a KEYOP line, since
// crack-face target types get no key options.
const char* const kCrackFaceCompanion =
    "! Create Companion Pair \n"
    "R,812 \n"
    "REAL,812 \n"
    "RMORE, \n"
    "RMORE,,0 \n"
    "RMORE,0 \n"
    "ET,813,170 \n"
    "ET,814,174 \n"
    "KEYOP,814,5,4 \n"
    "RMODIF,812,3,1.000000 \n"
    "RMODIF,812,4,0.010000 \n"
    "RMODIF,812,7, \n"
    "RMODIF,812,8, \n"
    "CMSEL,,_TARGET_N\n"
    "TYPE,814 \n"
    "ESLN,S,0 \n"
    "ESURF \n"
    "ESEL,S,TYPE,,814 \n"
    "CM,_TARGET_E,ELEM \n"
    "CMSEL,,_CONTACT_N\n"
    "TYPE,813 \n"
    "ESLN,S,0 \n"
    "ESURF \n"
    "ESEL,S,TYPE,,813 \n"
    "CM,_CONTACT_E,ELEM \n";
// The two node components are deleted only here because the companion part selects them again. The
// element components _TARGET_E and _CONTACT_E are not deleted.
const char* const kCrackFaceEnd =
    "ALLSEL \n"
    "CMDEL,_TARGET_N \n"
    "CMDEL,_CONTACT_N \n"
    "/COM, CRACK FACE CONTACT PAIR CREATION - END\n"
    "allsel,all,all\n";

// ----- Shared writers -----

TEST(AnsysContactShared, ElementTypesFilterOnlyTheTargetKeyOptions)
{
    struct Case {
        const char* what;
        KeyOpts target;
        KeyOpts contact;
        std::string keyops;
    };
    // In the second row {2, 1.0} stays because only values above 1 are dropped for option 2, while
    // {2, 2.0} goes, as do options 7 and 12 for being above 6. In the third row 2.7 is cut to 2,
    // not rounded to 3, and option 12 passes because the contact list has no filter.
    const Case cases[] = {
        {"no key options", {}, {}, ""},
        {"target keeps 1..6 and option 2 up to 1",
         {{1, 3.0}, {2, 1.0}, {2, 2.0}, {5, 4.0}, {6, 1.0}, {7, 1.0}, {12, 3.0}},
         {},
         KeyOp(21, 1, 3) + KeyOp(21, 2, 1) + KeyOp(21, 5, 4) + KeyOp(21, 6, 1)},
        {"contact list unfiltered, values truncated",
         {},
         {{2, 2.0}, {5, 2.7}, {12, 3.0}},
         KeyOp(22, 2, 2) + KeyOp(22, 5, 2) + KeyOp(22, 12, 3)},
        {"target first, then contact", {{5, 4.0}}, {{5, 4.0}}, KeyOp(21, 5, 4) + KeyOp(22, 5, 4)},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        WriteContactElemTypes(out, 21, 22, c.target, c.contact);
        // Both ET lines are expected in each case, also when there is no key option at all.
        EXPECT_EQ(out.str(), Types(21, 22) + c.keyops) << c.what;
    }
}

TEST(AnsysContactShared, KeyOptionsCollectedInOrderWithoutZeros)
{
    // An untouched record yields one key option, number 5 with value 4. That is why the default
    // decks in the later tests show a single KEYOP line for each type that receives options.
    AnsysContactOpts opts;
    KeyOpts keyOpts;
    CollectContactKeyOpts(opts, keyOpts);
    ASSERT_EQ(keyOpts.Count(), 1);
    EXPECT_EQ(keyOpts[0].first, 5);
    EXPECT_EQ(keyOpts[0].second, 4.0);

    opts.KeyOpt_2 = 1;
    // Set to 0 so that the option that is present by default must disappear: the expected numbers
    // go from 2 straight to 8.
    opts.KeyOpt_5 = 0;
    opts.KeyOpt_8 = 2;
    opts.KeyOpt_9 = 1;
    opts.KeyOpt_10 = 2;
    opts.KeyOpt_12 = 5;
    KeyOpts all;
    all.Append({99, 1.0});  // appended to, not replaced
    CollectContactKeyOpts(opts, all);
    const int numbers[] = {99, 2, 8, 9, 10, 12};
    const double values[] = {1, 1, 2, 1, 2, 5};
    ASSERT_EQ(all.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(all[i].first, numbers[i]);
        EXPECT_EQ(all[i].second, values[i]);
    }
}

TEST(AnsysContactShared, FrictionRealConstantsAndSurfaces)
{
    std::ostringstream out;
    // A value streamed directly would now come out in scientific notation with twelve decimals, so
    // 0.15 appearing as "0.150000" shows that the stream's format is not used.
    out << std::scientific << std::setprecision(12);
    WriteContactFriction(out, 7, 0.15);
    WriteRealConstantSet(out, 9);
    WriteRealConstantMods(out, 9, 2.5, -0.125);
    WriteContactSurface(out, 13, String("_SIDE"));
    // An empty name ends the block after ESURF: the elements are generated but no component is
    // kept, so type 14 has three lines where type 13 has five.
    WriteContactSurface(out, 14, String());
    EXPECT_EQ(out.str(), Lines({"MP,MU,7,0.150000 ", "MAT,7 ", "R,9 ", "REAL,9 ", "RMORE, ", "RMORE,,0 ", "RMORE,0 ",
                                "RMODIF,9,3,2.500000 ", "RMODIF,9,4,-0.125000 ", "RMODIF,9,7, ", "RMODIF,9,8, ",
                                "TYPE,13 ", "ESLN,S,0 ", "ESURF ", "ESEL,S,TYPE,,13 ", "CM,_SIDE_E,ELEM ",
                                "TYPE,14 ", "ESLN,S,0 ", "ESURF "}));
}

// ----- Crack-face contact -----

TEST(AnsysContactCrackFace, DefaultBlockOnTheCrackedBlock)
{
    ContactDeck deck;
    deck.options.crack_face_contact = true;
    deck.writer.WriteCrackFaceContact();
    EXPECT_EQ(deck.Take(), std::string(kCrackFaceStart) + kCrackFaceTarget + kCrackFaceContact + kCrackFaceCompanion +
                               kCrackFaceEnd);
    EXPECT_TRUE(deck.writer.contactDefined);
    // Every number the block used is known to the deck, so later pairs do not define it again.
    EXPECT_TRUE(deck.writer.definedMaterials.Contains(811));
    // The exact counts show that nothing else was registered. Number 812 occurs in both sets, as
    // the companion's real set and as the first pair's contact type; they do not collide because
    // real sets and element types are remembered separately.
    EXPECT_EQ(deck.writer.definedRealSets.Count(), 2);
    EXPECT_TRUE(deck.writer.definedRealSets.Contains(811) && deck.writer.definedRealSets.Contains(812));
    EXPECT_EQ(deck.writer.definedElemTypes.Count(), 4);
    for (int type : {811, 812, 813, 814}) EXPECT_TRUE(deck.writer.definedElemTypes.Contains(type)) << type;
}

// With front nodes on, the target side gets a real selection line, while the contact side gets the
// same line behind "!", which the deck treats as a comment. Only _TARGET_N therefore gains the
// front nodes.
TEST(AnsysContactCrackFace, FrontNodesAndNoCompanion)
{
    ContactDeck deck;
    deck.options.crack_face_contact = true;
    deck.options.crack_contact.AddFrontNodes = true;
    deck.writer.WriteCrackFaceContact();
    EXPECT_EQ(deck.Take(), std::string(kCrackFaceStart) + "CMSEL,a,all_front_nodes \n" + kCrackFaceTarget +
                               "! CMSEL,a,all_front_nodes \n" + kCrackFaceContact + kCrackFaceCompanion +
                               kCrackFaceEnd);

    // A new deck is needed here, because the first one already remembers set 811 and types 811 and
    // 812 and would leave their definitions out.
    ContactDeck single;
    single.options.crack_face_contact = true;
    single.options.crack_contact.SymmetricPair = false;
    single.writer.WriteCrackFaceContact();
    EXPECT_EQ(single.Take(), std::string(kCrackFaceStart) + kCrackFaceTarget + kCrackFaceContact + kCrackFaceEnd);
}

// Numbers and values apart from the defaults, so that one taken for another shows in the text.
TEST(AnsysContactCrackFace, NumbersAndValuesOfTheRecord)
{
    struct Case {
        bool symmetric;
        bool frontNodes;
    };
    const Case cases[] = {{true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        ContactDeck deck;
        deck.options.crack_face_contact = true;
        AnsysContactOpts& opts = deck.options.crack_contact;
        opts.SymmetricPair = c.symmetric;
        opts.AddFrontNodes = c.frontNodes;
        // The numbers are spread so that each derived one is distinct: the companion must use set
        // 21 and types 32 and 43. With types 30 and 41, code that took the contact type to be the
        // target type plus one would give 31 and fail.
        opts.MatId = 5;
        opts.Mu = 0.1;
        opts.RealId = 20;
        opts.RealMod_3 = 2.5;
        opts.RealMod_4 = 0.5;
        opts.Et170Id = 30;
        opts.Et174Id = 41;
        opts.KeyOpt_2 = 1;  // would pass the target filter: TARGE170 must still get none
        opts.KeyOpt_5 = 3;
        opts.KeyOpt_8 = 2;
        opts.KeyOpt_12 = 7;
        deck.writer.WriteCrackFaceContact();

        // Expected for contact types only, 41 and 43. The options come out in ascending order, and
        // 9 and 10 are missing because they stay 0.
        const auto keyOps = [](int type) {
            return KeyOp(type, 2, 1) + KeyOp(type, 5, 3) + KeyOp(type, 8, 2) + KeyOp(type, 12, 7);
        };
        std::string expected = Lines({"/COM, CRACK FACE CONTACT PAIR CREATION - START"}) + Friction(5, "0.100000") +
                                RealSet(20) + Types(30, 41) + keyOps(41) + Mods(20, "2.500000", "0.500000") +
                                Lines({"! Generate the target surface ", "CMSEL,,all_mate_side_nodes "});
        if (c.frontNodes) expected += Lines({"CMSEL,a,all_front_nodes "});
        expected += Lines({"CM,_TARGET_N,NODE "}) + Surface(30, "_TARGET") +
                    Lines({"! Generate the contact surface ", "CMSEL,,all_main_side_nodes "});
        if (c.frontNodes) expected += Lines({"! CMSEL,a,all_front_nodes "});
        expected += Lines({"CM,_CONTACT_N,NODE"}) + Surface(41, "_CONTACT");
        if (c.symmetric)
            expected += Lines({"! Create Companion Pair "}) + RealSet(21) + Types(32, 43) + keyOps(43) +
                        Mods(21, "2.500000", "0.500000") + Lines({"CMSEL,,_TARGET_N"}) + Surface(43, "_TARGET") +
                        Lines({"CMSEL,,_CONTACT_N"}) + Surface(32, "_CONTACT");
        expected += Lines({"ALLSEL ", "CMDEL,_TARGET_N ", "CMDEL,_CONTACT_N ",
                           "/COM, CRACK FACE CONTACT PAIR CREATION - END", "allsel,all,all"});
        EXPECT_EQ(deck.Take(), expected) << c.symmetric << " " << c.frontNodes;

        EXPECT_TRUE(deck.writer.definedMaterials.Contains(5));
        EXPECT_TRUE(deck.writer.definedRealSets.Contains(20));
        // The companion's numbers may be registered only when it is written. Otherwise a later
        // pair using set 21 or types 32 and 43 would skip definitions the deck does not have.
        EXPECT_EQ(deck.writer.definedRealSets.Contains(21), c.symmetric);
        for (int type : {30, 41}) EXPECT_TRUE(deck.writer.definedElemTypes.Contains(type)) << type;
        for (int type : {32, 43}) EXPECT_EQ(deck.writer.definedElemTypes.Contains(type), c.symmetric) << type;
    }
}

TEST(AnsysContactCrackFace, SwitchOffWritesNothing)
{
    // The crack-face switch is off by default, and the method returns before it sets
    // contactDefined, so the flag must still be false.
    ContactDeck deck;
    deck.writer.WriteCrackFaceContact();
    EXPECT_EQ(deck.Take(), "");
    EXPECT_FALSE(deck.writer.contactDefined);
}

TEST(AnsysContactCrackFace, ModelMaterialNumberIsNotRedefined)
{
    ContactDeck deck;
    deck.options.crack_face_contact = true;
    deck.options.crack_contact.MatId = 3;
    deck.options.crack_contact.Mu = 0.2;
    FemModel::SetIntListValue(deck.model.modelValues, AnsysValueNames::kMaterialIds, List<int>{1, 3});
    // Has to run before the contact block: it makes material 3 known to the writer, which is what
    // suppresses the MP,MU and MAT lines below. Its own text is dropped by the following Take so
    // that the searches see the contact block alone.
    deck.writer.WriteMaterials();
    deck.Take();
    deck.writer.WriteCrackFaceContact();
    const std::string text = deck.Take();
    EXPECT_EQ(text.find("MP,MU"), std::string::npos);
    EXPECT_EQ(text.find("MAT,3"), std::string::npos);
    // The RMODIF lines do not depend on the defined sets, so both real sets get their values
    // although the material was skipped.
    EXPECT_NE(text.find(Mods(811)), std::string::npos);
    EXPECT_NE(text.find(Mods(812)), std::string::npos);

    deck.options.crack_contact.MatId = 4;  // not a model material: defined with its friction
    deck.writer.WriteCrackFaceContact();
    EXPECT_NE(deck.Take().find(Friction(4, "0.200000")), std::string::npos);
}

// On the second call set 811 and types 811 and 812 are known, so the material, real set and
// element type lines disappear. The companion is defined without asking the sets, and the RMODIF
// lines are written each time, so those parts come out again in full.
TEST(AnsysContactCrackFace, SecondCallRewritesOnlyTheCompanion)
{
    ContactDeck deck;
    deck.options.crack_face_contact = true;
    deck.writer.WriteCrackFaceContact();
    deck.Take();
    deck.writer.WriteCrackFaceContact();
    const std::string text = deck.Take();
    // kCrackFaceStart cannot be used here since it contains the definitions. The opening is put
    // together from the parts that remain: the start line, the RMODIF lines and the selection of
    // the mate side.
    EXPECT_EQ(text, std::string("/COM, CRACK FACE CONTACT PAIR CREATION - START\n") + Mods(811) +
                        "! Generate the target surface \nCMSEL,,all_mate_side_nodes \n" + kCrackFaceTarget +
                        kCrackFaceContact + kCrackFaceCompanion + kCrackFaceEnd);
}

// ----- Global-local connection -----

// Three global components, two of them used; two local ones, the second used.
void UseComponents(AnsysOutOptions& options)
{
    options.has_global_model = true;
    options.global_surf_labels = Names({"g1", "g2", "g3"});
    options.global_surf_used = Flags({true, false, true});
    options.merge_surf_labels = Names({"l1", "l2"});
    // The only local component in use is the second label, so it must still be written with
    // "cmsel,,": the writer filters the names first and chooses the verb from the filtered list.
    options.merge_surf_used = Flags({false, true});
}

class AnsysContactGlobalLocal : public ::testing::Test {
protected:
    // Tests also call this in their body to restore the component lists, the use flags and the
    // global-model switch. It does not touch connection_type or the contact record, so those keep
    // whatever the test set.
    void SetUp() override { UseComponents(deck.options); }
    std::string Write()
    {
        deck.writer.WriteGlobalLocalConnection();
        return deck.Take();
    }
    ContactDeck deck;
};

TEST_F(AnsysContactGlobalLocal, ConstraintEquationsUseEveryComponent)
{
    struct Case {
        bool x, y, z;
        double tol, movTol;
        std::string ceintf;
    };
    // A direction that is off leaves its field empty but keeps its comma. The moving tolerance
    // thus stays the eighth argument: with no direction set, seven commas stand between the two
    // tolerances.
    const Case cases[] = {
        {false, false, false, 0.25, 0.0, "CEINTF,0.250000,,,,,,,0.000000"},
        {true, false, true, 0.5, 0.125, "CEINTF,0.500000,UX,,UZ,,,,0.125000"},
        {true, true, true, 1e-3, 2.0, "CEINTF,0.001000,UX,UY,UZ,,,,2.000000"},
    };
    deck.options.connection_type = 1;
    for (const Case& c : cases) {
        deck.options.locglob_constraint_dofx = c.x;
        deck.options.locglob_constraint_dofy = c.y;
        deck.options.locglob_constraint_dofz = c.z;
        deck.options.locglob_constraint_tol = c.tol;
        deck.options.locglob_constraint_mov_tol = c.movTol;
        // g2 and l1 are expected although their use flags are false: the constraint branch passes
        // on the full label lists, and only the contact branch filters them. One deck serves all
        // cases because this branch registers no numbers.
        EXPECT_EQ(Write(), Constraint({"g1", "g2", "g3"}, {"l1", "l2"}, c.ceintf)) << c.ceintf;
    }
    EXPECT_FALSE(deck.writer.contactDefined);
}

TEST_F(AnsysContactGlobalLocal, ContactSidesByTheRecord)
{
    struct Case {
        bool symmetric;
        int asTarget;
        bool globalIsTarget;
    };
    // The global side is the contact side only when the pair is not symmetric and AsTarget is 0. A
    // symmetric pair, or any other AsTarget such as -1, makes it the target.
    const Case cases[] = {{true, 0, true}, {true, 1, true}, {false, 1, true}, {false, -1, true}, {false, 0, false}};
    for (const Case& c : cases) {
        ContactDeck fresh;  // every case starts a deck of its own
        UseComponents(fresh.options);
        fresh.options.connection_type = 2;
        fresh.options.locglob_contact.SymmetricPair = c.symmetric;
        fresh.options.locglob_contact.AsTarget = c.asTarget;
        fresh.writer.WriteGlobalLocalConnection();
        // The type number follows the role, not the component: whichever side is the target gets
        // 811 and is written first, and the other gets 812.
        const std::string globalSide = c.globalIsTarget ? Side(true, {"g1", "g3"}, "_GLOBAL", 811)
                                                        : Side(false, {"g1", "g3"}, "_GLOBAL", 812);
        const std::string localSide = c.globalIsTarget ? Side(false, {"l2"}, "_LOCAL", 812)
                                                       : Side(true, {"l2"}, "_LOCAL", 811);
        // The target type gets the key options too; no companion pair follows.
        const std::string head = Friction(811, "0.000000") + RealSet(811) + Types(811, 812) + KeyOp(811, 5, 4) +
                                 KeyOp(812, 5, 4) + Mods(811);
        EXPECT_EQ(fresh.Take(), head + (c.globalIsTarget ? globalSide + localSide : localSide + globalSide) +
                                    "allsel,all,all\n")
            << c.symmetric << " " << c.asTarget;
        EXPECT_TRUE(fresh.writer.contactDefined);
    }
}

TEST_F(AnsysContactGlobalLocal, NumbersOfTheRecordDefinedOnce)
{
    struct Case {
        const char* what;
        bool predefined;  // material, real set and element types already in the deck
        std::string definitions;
    };
    // With new numbers type 60 gets option 2, since its value 1 is still allowed for a target, but
    // not option 9, which is above 6. Type 70 gets both.
    const Case cases[] = {
        {"new numbers", false,
         Friction(6, "0.250000") + RealSet(50) + Types(60, 70) + KeyOp(60, 2, 1) + KeyOp(70, 2, 1) + KeyOp(70, 9, 1)},
        {"numbers already defined", true, ""},
    };
    for (const Case& c : cases) {
        ContactDeck fresh;
        UseComponents(fresh.options);
        fresh.options.connection_type = 2;
        AnsysContactOpts& opts = fresh.options.locglob_contact;
        opts.SymmetricPair = false;
        opts.AsTarget = 0;
        opts.MatId = 6;
        opts.Mu = 0.25;
        opts.RealId = 50;
        opts.RealMod_3 = 3.0;
        opts.RealMod_4 = 0.02;
        opts.Et170Id = 60;
        opts.Et174Id = 70;
        opts.KeyOpt_2 = 1;
        opts.KeyOpt_5 = 0;
        opts.KeyOpt_9 = 1;
        if (c.predefined) {
            // Plays the part of an earlier block that defined the same numbers. The writer looks
            // only at the target type, 60, to decide about both ET lines; 70 is inserted as well
            // so that the count of two below holds in both cases.
            fresh.writer.definedMaterials.Insert(6);
            fresh.writer.definedRealSets.Insert(50);
            fresh.writer.definedElemTypes.Insert(60);
            fresh.writer.definedElemTypes.Insert(70);
        }
        fresh.writer.WriteGlobalLocalConnection();
        // The RMODIF lines are expected even when set 50 was known beforehand, so the values of
        // this record are applied to a shared set.
        EXPECT_EQ(fresh.Take(), c.definitions + Mods(50, "3.000000", "0.020000") + Side(true, {"l2"}, "_LOCAL", 60) +
                                    Side(false, {"g1", "g3"}, "_GLOBAL", 70) + "allsel,all,all\n")
            << c.what;
        // No companion pair: nothing beyond the pair's own numbers is defined.
        EXPECT_EQ(fresh.writer.definedRealSets.Count(), 1) << c.what;
        EXPECT_EQ(fresh.writer.definedElemTypes.Count(), 2) << c.what;
        EXPECT_TRUE(fresh.writer.definedElemTypes.Contains(70)) << c.what;
    }
}

TEST_F(AnsysContactGlobalLocal, TargetKeyOptionsAreFiltered)
{
    deck.options.connection_type = 2;
    AnsysContactOpts& opts = deck.options.locglob_contact;
    opts.KeyOpt_2 = 2;
    opts.KeyOpt_12 = 1;
    const std::string text = Write();
    // The searched text runs on into "RMODIF,", so no further KEYOP line can hide after the last
    // expected one. For the target, option 2 is dropped because 2 is above 1, and option 12
    // because it is above 6.
    EXPECT_NE(text.find(Types(811, 812) + KeyOp(811, 5, 4) + KeyOp(812, 2, 2) + KeyOp(812, 5, 4) + KeyOp(812, 12, 1) +
                        "RMODIF,"),
              std::string::npos);
}

TEST_F(AnsysContactGlobalLocal, NothingWithoutTypeSwitchOrComponents)
{
    struct Case {
        const char* what;
        int type;
        bool hasGlobal;
        bool emptyLocal;
    };
    // Only connection types 1 and 2 write anything here; 0, 3 and 4 must stay silent even with
    // components on both sides. For 1 and 2 each missing precondition is tried alone.
    const Case cases[] = {
        {"merge", 0, true, false},       {"shell-solid", 3, true, false}, {"none", 4, true, false},
        {"no global model", 1, false, false}, {"no global model", 2, false, false},
        {"no local component", 1, true, true}, {"no local component", 2, true, true},
    };
    for (const Case& c : cases) {
        deck.options.connection_type = c.type;
        deck.options.has_global_model = c.hasGlobal;
        if (c.emptyLocal) deck.options.merge_surf_labels = List<String>();
        EXPECT_EQ(Write(), "") << c.what << " " << c.type;
        EXPECT_FALSE(deck.writer.contactDefined);
        // Brings back the labels and the global-model switch, so an emptied list cannot be the
        // reason why the next case writes nothing.
        SetUp();
    }
}

TEST_F(AnsysContactGlobalLocal, ContactWithoutUsedComponentsIsLeftOutWithAWarning)
{
    deck.options.connection_type = 2;
    KelTest::LogCapture log;
    // The local side still has l2 in use, so the warning has to name the global side.
    deck.options.global_surf_used = Flags({false, false, false});
    EXPECT_EQ(Write(), "");
    // Flags shorter than the names: a name without a flag is not used.
    SetUp();
    // Now g1 is in use and the local flags are empty, which moves the blame to the local side. If
    // both sides were unused, the global one would be named, as it is tested first.
    deck.options.global_surf_used = Flags({true});
    deck.options.merge_surf_used = Flags({});
    EXPECT_EQ(Write(), "");
    EXPECT_FALSE(deck.writer.contactDefined);
    EXPECT_EQ(log.Warnings("Global-local contact not written: no global component is selected"), 1);
    EXPECT_EQ(log.Warnings("Global-local contact not written: no local component is selected"), 1);

    SetUp();
    deck.options.merge_surf_used = Flags({true});
    // The third name, g3, has no flag and drops out just like g1, whose flag is false. Only g2 is
    // left, and it must open its own selection.
    deck.options.global_surf_used = Flags({false, true});
    const std::string text = Write();
    EXPECT_NE(text.find(Side(true, {"g2"}, "_GLOBAL", 811) + Side(false, {"l1"}, "_LOCAL", 812)), std::string::npos);
}

// ----- User definitions -----

void AddDefinition(AnsysOutOptions& options, int kind, std::initializer_list<const char*> first,
                   std::initializer_list<const char*> second, const AnsysContactOpts& contact = {},
                   const AnsysConstraintOpts& constraint = {})
{
    // Plain numbers let the tables list kinds directly: 1 and 2 take the contact branch, 3 the
    // constraint branch, and others are ignored by the writer.
    options.contact_kinds.Append(static_cast<AnalysisOptions::ContactOptType>(kind));
    // The lists grow together because the writer reads one definition across all of them at the
    // same index. A contact therefore also adds a constraint record it does not use, and a tie
    // adds a contact record; leaving one out would shift the definitions that follow.
    options.contact_masters.Append(Names(first));
    options.contact_slaves.Append(Names(second));
    options.contact_options.Append(contact);
    options.constraint_options.Append(constraint);
}

class AnsysContactDefinitions : public ::testing::Test {
protected:
    void Add(int kind, std::initializer_list<const char*> first, std::initializer_list<const char*> second,
             const AnsysContactOpts& contact = {}, const AnsysConstraintOpts& constraint = {})
    {
        AddDefinition(deck.options, kind, first, second, contact, constraint);
    }
    std::string Write()
    {
        deck.writer.WriteContactDefinitions();
        return deck.Take();
    }
    static AnsysContactOpts Record(bool symmetric, int asTarget)
    {
        AnsysContactOpts opts;
        opts.SymmetricPair = symmetric;
        opts.AsTarget = asTarget;
        return opts;
    }
    ContactDeck deck;
};

TEST_F(AnsysContactDefinitions, ContactPairsByAsTarget)
{
    // User pairs have no RMODIF lines, so the surfaces follow the KEYOP lines directly. The target
    // type 811 has option 5 too, because both types are given the same list here, unlike for the
    // crack faces.
    const std::string head = Friction(811, "0.000000") + RealSet(811) + Types(811, 812) + KeyOp(811, 5, 4) +
                             KeyOp(812, 5, 4);
    const std::string forward = Side(true, {"a1", "a2"}, "_TARGET", 811) + Side(false, {"b1"}, "_CONTACT", 812);
    const std::string backward = Side(true, {"b1"}, "_TARGET", 811) + Side(false, {"a1", "a2"}, "_CONTACT", 812);
    // The first pair is written forward, then the second with swapped sides under set 812 and
    // types 813 and 814. The component names _TARGET and _CONTACT are used again for the second
    // pair.
    const std::string companion = Side(true, {"a1", "a2"}, "_TARGET", 811) + Side(false, {"b1"}, "_CONTACT", 812) +
                                  RealSet(812) + Types(813, 814) + KeyOp(813, 5, 4) + KeyOp(814, 5, 4) +
                                  Side(true, {"b1"}, "_TARGET", 813) + Side(false, {"a1", "a2"}, "_CONTACT", 814);
    struct Case {
        int kind;
        bool symmetric;
        int asTarget;
        std::string body;
    };
    // A symmetric record gives the companion form whatever AsTarget says, even 7; without symmetry
    // only -1 does. A value such as 2 matches no branch, so just the definitions and the closing
    // allsel appear. Kinds 1 and 2 behave alike.
    const Case cases[] = {
        {2, false, 0, forward},    {2, false, 1, backward},  {2, false, -1, companion}, {2, false, 2, ""},
        {2, true, 0, companion},   {2, true, 1, companion},  {1, false, 0, forward},    {1, false, 1, backward},
        {1, true, 7, companion},
    };
    for (const Case& c : cases) {
        // Each case needs its own deck: the writer remembers defined numbers, so the expected head
        // would be missing from the second case on.
        ContactDeck fresh;
        AddDefinition(fresh.options, c.kind, {"a1", "a2"}, {"b1"}, Record(c.symmetric, c.asTarget));
        fresh.writer.WriteContactDefinitions();
        EXPECT_EQ(fresh.Take(), head + c.body + "allsel,all,all\n")
            << c.kind << " " << c.symmetric << " " << c.asTarget;
        EXPECT_TRUE(fresh.writer.contactDefined);
    }
}

TEST_F(AnsysContactDefinitions, SharedNumbersAreDefinedOnceButTheCompanionEachTime)
{
    Add(2, {"a"}, {"b"}, Record(true, 0));
    Add(2, {"c"}, {"d"}, Record(true, 0));
    AnsysContactOpts other = Record(false, 0);
    other.MatId = 900;
    other.RealId = 901;
    other.Et170Id = 902;
    other.Et174Id = 903;
    other.Mu = 0.3;
    Add(1, {"e"}, {"f"}, other);
    const std::string text = Write();
    EXPECT_EQ(CountLine(text, "MP,MU,811,0.000000 "), 1);
    EXPECT_EQ(CountLine(text, "R,811 "), 1);
    EXPECT_EQ(CountLine(text, "ET,811,170 "), 1);
    // Counted twice because both symmetric pairs derive the same companion set, 811 + 1, and
    // companions are written without checking what is already defined.
    EXPECT_EQ(CountLine(text, "R,812 "), 2);
    EXPECT_EQ(CountLine(text, "ET,813,170 "), 2);
    EXPECT_EQ(CountLine(text, "ET,814,174 "), 2);
    EXPECT_EQ(CountLine(text, "RMODIF,811,3,1.000000 "), 0);  // user pairs keep the set as written
    const std::string third = Friction(900, "0.300000") + RealSet(901) + Types(902, 903) + KeyOp(902, 5, 4) +
                              KeyOp(903, 5, 4) + Side(true, {"e"}, "_TARGET", 902) +
                              Side(false, {"f"}, "_CONTACT", 903) + "allsel,all,all\n";
    // Guards the subtraction below: the sizes are unsigned, so a text shorter than the expected
    // tail would wrap around to a huge offset and make substr throw.
    ASSERT_GE(text.size(), third.size());
    EXPECT_EQ(text.substr(text.size() - third.size()), third);
}

TEST_F(AnsysContactDefinitions, ConstraintEquationTies)
{
    AnsysConstraintOpts tie;
    tie.DofY = true;
    tie.Tolerance = 0.75;
    tie.MovingTolerance = 0.5;
    // The first list supplies the nodes and the second the elements they are tied to. Exchanging
    // them would change which names stand before and after "esln".
    Add(3, {"n1", "n2"}, {"e1", "e2"}, AnsysContactOpts(), tie);
    EXPECT_EQ(Write(), Constraint({"n1", "n2"}, {"e1", "e2"}, "CEINTF,0.750000,,UY,,,,,0.500000"));
    EXPECT_FALSE(deck.writer.contactDefined);
}

TEST_F(AnsysContactDefinitions, SwitchOffWritesNothing)
{
    Add(2, {"a"}, {"b"});
    Add(3, {"a"}, {"b"});
    // One switch covers both contacts and ties: the method returns before it looks at the first
    // definition, so complete definitions are left out as well.
    deck.options.has_global_model = false;
    EXPECT_EQ(Write(), "");
    EXPECT_FALSE(deck.writer.contactDefined);
}

TEST_F(AnsysContactDefinitions, IncompleteDefinitionsAreSkippedWithAWarning)
{
    KelTest::LogCapture log;
    Add(2, {}, {"b"});                 // 1: no first component
    Add(3, {"a"}, {});                 // 2: no second component
    Add(5, {"a"}, {"b"});              // 3: unknown kind, passed over without a word
    Add(2, {"a"}, {"b"});              // 4: kept
    // Only the kind is added, so index 4 lies beyond the four option records. The missing record
    // is checked before the components, which is why the warning speaks of options although the
    // component lists are too short as well.
    deck.options.contact_kinds.Append(AnalysisOptions::kContactPaired);  // 5: lists missing
    deck.options.contact_kinds.Append(AnalysisOptions::kConstraint);     // 6: lists missing
    const std::string text = Write();
    // Definition 4 is the only one that reaches the deck. Its default record is symmetric, hence
    // the companion, and the skipped ones leave neither definitions nor an allsel line behind.
    EXPECT_EQ(text, Friction(811, "0.000000") + RealSet(811) + Types(811, 812) + KeyOp(811, 5, 4) + KeyOp(812, 5, 4) +
                        Side(true, {"a"}, "_TARGET", 811) + Side(false, {"b"}, "_CONTACT", 812) + RealSet(812) +
                        Types(813, 814) + KeyOp(813, 5, 4) + KeyOp(814, 5, 4) + Side(true, {"b"}, "_TARGET", 813) +
                        Side(false, {"a"}, "_CONTACT", 814) + "allsel,all,all\n");
    EXPECT_EQ(log.Warnings("Contact definition 1 names no component on one of its sides; it is not written"), 1);
    EXPECT_EQ(log.Warnings("Constraint definition 2 names no component on one of its sides; it is not written"), 1);
    EXPECT_EQ(log.Warnings("Contact definition 5 has no contact options; it is not written"), 1);
    int total = 0;
    EXPECT_EQ(log.Warnings("Constraint definition 6 has no constraint options; it is not written", &total), 1);
    // Matches the four messages checked above, one each for definitions 1, 2, 5 and 6. The unknown
    // kind of definition 3 adds none.
    EXPECT_EQ(total, 4);
}

TEST_F(AnsysContactDefinitions, OtherKindsWriteNothing)
{
    for (int kind : {0, 4, 5, -1}) {
        ContactDeck fresh;
        // Created inside the loop so that the warning count belongs to one kind only.
        KelTest::LogCapture log;
        AddDefinition(fresh.options, kind, {"a"}, {"b"});
        fresh.writer.WriteContactDefinitions();
        EXPECT_EQ(fresh.Take(), "") << kind;
        EXPECT_FALSE(fresh.writer.contactDefined) << kind;
        EXPECT_EQ(log.WarningCount(), 0) << kind;
    }
}

// Numbers apart from the defaults, so that a material, real set or element type taken for
// another shows in the text.
TEST_F(AnsysContactDefinitions, NumbersOfTheRecord)
{
    AnsysContactOpts opts;
    opts.MatId = 7;
    opts.Mu = 0.05;
    opts.RealId = 100;
    opts.RealMod_3 = 9.0;  // user pairs write no RMODIF lines
    opts.Et170Id = 200;
    opts.Et174Id = 300;
    opts.KeyOpt_5 = 2;
    // Above 6, so it is expected for the contact types 300 and 302 but not for the target types
    // 200 and 202, which get option 5 alone.
    opts.KeyOpt_10 = 1;
    const std::string head = Friction(7, "0.050000") + RealSet(100) + Types(200, 300) + KeyOp(200, 5, 2) +
                             KeyOp(300, 5, 2) + KeyOp(300, 10, 1);
    struct Case {
        bool symmetric;
        int asTarget;
        std::string body;
    };
    // With sets and types a hundred apart the derived numbers are easy to tell: set 101, target
    // type 202, contact type 302.
    const Case cases[] = {
        {true, 0,
         Side(true, {"a"}, "_TARGET", 200) + Side(false, {"b"}, "_CONTACT", 300) + RealSet(101) + Types(202, 302) +
             KeyOp(202, 5, 2) + KeyOp(302, 5, 2) + KeyOp(302, 10, 1) + Side(true, {"b"}, "_TARGET", 202) +
             Side(false, {"a"}, "_CONTACT", 302)},
        {false, 1, Side(true, {"b"}, "_TARGET", 200) + Side(false, {"a"}, "_CONTACT", 300)},
    };
    for (const Case& c : cases) {
        ContactDeck fresh;
        // The record is shared by all cases, so both fields that differ are set anew each time.
        opts.SymmetricPair = c.symmetric;
        opts.AsTarget = c.asTarget;
        AddDefinition(fresh.options, 2, {"a"}, {"b"}, opts);
        fresh.writer.WriteContactDefinitions();
        EXPECT_EQ(fresh.Take(), head + c.body + "allsel,all,all\n") << c.symmetric << " " << c.asTarget;
        EXPECT_TRUE(fresh.writer.definedMaterials.Contains(7));
        EXPECT_TRUE(fresh.writer.definedRealSets.Contains(100));
        EXPECT_EQ(fresh.writer.definedRealSets.Contains(101), c.symmetric);
        EXPECT_EQ(fresh.writer.definedElemTypes.Count(), c.symmetric ? 4 : 2);
        for (int type : {200, 300}) EXPECT_TRUE(fresh.writer.definedElemTypes.Contains(type)) << type;
        for (int type : {202, 302}) EXPECT_EQ(fresh.writer.definedElemTypes.Contains(type), c.symmetric) << type;
    }
}

TEST_F(AnsysContactDefinitions, PairWithoutComponentsWritesNothing)
{
    KelTest::LogCapture log;
    deck.writer.WriteContactPair(Names({}), 1, Names({"b"}), 2);
    // The components of both sides are checked before the first line is written, so a missing
    // contact side does not leave a lone target surface in the deck.
    deck.writer.WriteContactPair(Names({"a"}), 1, Names({}), 2);
    EXPECT_EQ(deck.Take(), "");
    EXPECT_EQ(log.Warnings("Contact pair without components not written"), 2);
    // Definitions are the caller's job: called directly, the method writes only the two sides,
    // without material, real set or ET lines.
    deck.writer.WriteContactPair(Names({"a"}), 1, Names({"b", "c"}), 2);
    EXPECT_EQ(deck.Take(), Side(true, {"a"}, "_TARGET", 1) + Side(false, {"b", "c"}, "_CONTACT", 2));
}

// ----- The whole deck -----

TEST(AnsysContactDeck, BlocksFollowTheMainWritersOrder)
{
    FemModel model;
    KelTest::BuildCrackedBlock(model);
    AnsysOutOptions options;
    options.crack_face_contact = true;
    options.has_global_model = true;
    options.connection_type = 1;
    options.global_surf_labels = Names({"glob"});
    options.global_surf_used = Flags({true});
    options.merge_surf_labels = Names({"loc"});
    options.merge_surf_used = Flags({true});
    options.contact_kinds.Append(AnalysisOptions::kContactPaired);
    options.contact_masters.Append(Names({"user_a"}));
    options.contact_slaves.Append(Names({"user_b"}));
    AnsysContactOpts user;
    // Real set and types differ from the crack pair's so that this pair has an ET line of its own
    // to search for. The material stays at the default 811, which the crack block has defined by
    // then.
    user.RealId = 830;
    user.Et170Id = 830;
    user.Et174Id = 831;
    user.SymmetricPair = false;
    options.contact_options.Append(user);
    options.constraint_options.Append(AnsysConstraintOpts());
    std::ostringstream out;
    ASSERT_TRUE(WriteAnsysModel(out, model, options, kAnsysWriteAnalysis, String()));
    const std::string text = out.str();

    // The name also occurs inside the crack block, but find returns its first place, so requiring
    // it before the tie shows that the node components come ahead of the blocks that select them.
    const std::size_t components = text.find("all_mate_side_nodes");
    const std::size_t tie = text.find("CEINTF,0.250000,,,,,,,0.000000\n");
    const std::size_t crack = text.find(kCrackFaceStart);
    const std::size_t pair = text.find("ET,830,170 \n");
    // Searched from the crack block on, so an earlier "finish" in the deck is not taken for the
    // one that must follow the pairs.
    const std::size_t finish = text.find("finish \n", crack);
    // The positions are checked before they are compared, because npos is the largest value of its
    // type: a missing block on the right of a less-than test would otherwise pass.
    ASSERT_NE(components, std::string::npos);
    ASSERT_NE(tie, std::string::npos);
    ASSERT_NE(crack, std::string::npos);
    ASSERT_NE(pair, std::string::npos);
    ASSERT_NE(finish, std::string::npos);
    EXPECT_LT(components, tie);
    EXPECT_LT(tie, crack);
    EXPECT_LT(crack, pair);
    EXPECT_LT(pair, finish);
    // The crack block is whole, and the user pair shares the crack pair's material.
    EXPECT_NE(text.find(std::string(kCrackFaceStart) + kCrackFaceTarget + kCrackFaceContact + kCrackFaceCompanion +
                        kCrackFaceEnd),
              std::string::npos);
    EXPECT_EQ(CountLine(text, "MP,MU,811,0.000000 "), 1);
}

}  // namespace
