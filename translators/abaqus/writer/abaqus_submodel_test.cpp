// Submodels, initial conditions, model changes and pre-tension sections: read into the model,
// written back, and a mutated deck holding all of them read and written without harm.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using KTools::FemModel;
using BoundCond = KTools::FemModel::BoundCond;
using AbaqusTest::Read;
using AbaqusTest::Write;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One C3D8 brick with node sets on its faces and an element surface on its top.
const char* const kBrick =
    "*NODE\n1, 0, 0, 0\n2, 1, 0, 0\n3, 1, 1, 0\n4, 0, 1, 0\n5, 0, 0, 1\n6, 1, 0, 1\n7, 1, 1, 1\n8, 0, 1, 1\n"
    "*ELEMENT, TYPE=C3D8, ELSET=EALL\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
    "*NSET, NSET=LEFT\n1, 4, 5, 8\n*NSET, NSET=RIGHT\n2, 3, 6, 7\n*ELSET, ELSET=TOPE\n1\n";

// Gives the first condition of that type in the step's id order, so when a step holds several of
// one type the later ones are not seen here. Null covers two cases, no such step and no condition
// of the type; an id with no entry in boundConds is passed over. Step 0 is the base state, and the
// deck's own steps start at 1.
const BoundCond* StepCondition(const FemModel& model, int step, int type)
{
    const FemModel::LoadStep* s = model.GetLoadStep(step);
    if (s == nullptr) return nullptr;
    for (int id : s->conditionIds) {
        const BoundCond* bc = model.boundConds.Lookup(id);
        if (bc != nullptr && bc->type == type) return bc;
    }
    return nullptr;
}

// Yields -1 both for a missing dictionary and for a missing name, so a test can read "parameter
// not given" without checking the pointer first. A stored -1 would look the same.
int IntValue(const FemModel::ValueDictPtr& values, const char* name)
{
    return values && values->Contains(name) ? FemModel::GetIntValue(*values, name) : -1;
}

TEST(AbaqusSubmodel, NodeSetsKeepTheKeywordLineAndComeBackOneBlockEach)
{
    KelTest::LogCapture log;
    FemModel model;
    const std::string line = "*SUBMODEL, EXTERIOR TOLERANCE=0.05, INPUT=global.frd";
    // Two sets share one data line under *SUBMODEL, and two under *BOUNDARY. Both must come apart
    // into one block per set when written, each with its own keyword line.
    ASSERT_TRUE(Read(model, "aq_submodel_nodes", std::string(kBrick) + line + "\nLEFT, RIGHT\n*STEP\n*STATIC\n"
                                                   "*BOUNDARY, SUBMODEL, STEP=1\nLEFT, 1, 3\nRIGHT, 2, 2\n*END STEP\n"));
    EXPECT_EQ(log.Count("*SUBMODEL type not specified; assuming NODE type"), 1);
    EXPECT_EQ(log.Count("For keyword *SUBMODEL, ignoring parameter: INPUT=global.frd"), 1);
    // The whole keyword line is stored on each named set, including the INPUT parameter that the
    // log reports as ignored. That stored line is what lets the writer repeat the parameter
    // although the model makes no other use of it here.
    for (const char* name : {"LEFT", "RIGHT"})
        EXPECT_EQ(AbaqusTest::StringValue(model.FindNodeSet(name)->values.get(), "submodel_data"), line) << name;
    const BoundCond* bc = StepCondition(model, 1, 21);
    ASSERT_NE(bc, nullptr);
    // This is the condition of LEFT, the first in the step: degrees of freedom 1 to 3 set all
    // three translation bits. The one for RIGHT, 2 to 2, would carry kY alone.
    EXPECT_EQ(bc->components, unsigned(BoundCond::kX | BoundCond::kY | BoundCond::kZ));
    EXPECT_EQ(IntValue(bc->values, "STEP"), 1);
    // INC was not on the keyword line, so it must be absent from the values, not stored with some
    // default.
    EXPECT_EQ(IntValue(bc->values, "INC"), -1);
    const std::string text = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(text, line + "\nLEFT\n" + line + "\nRIGHT\n")) << text;
    EXPECT_TRUE(Contains(text, "*Boundary, submodel , step=1\nLEFT, 1, 3\n*Boundary, submodel , step=1\nRIGHT, 2, 2\n"))
        << text;
    // Written text read again writes the same text.
    FemModel again;
    ASSERT_TRUE(Read(again, "aq_submodel_nodes_again", text));
    const std::string second = Write(again, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(second, line + "\nLEFT\n" + line + "\nRIGHT\n")) << second;
    EXPECT_TRUE(Contains(second, "*Boundary, submodel , step=1\nLEFT, 1, 3\n*Boundary, submodel , step=1\nRIGHT, 2, 2\n"));
}

TEST(AbaqusSubmodel, TypesSurfacesAndTheirWarnings)
{
    struct Case {
        const char* deck;
        const char* warning;
        const char* setOrSurface;  // the name that carries "submodel_data", or ""
        bool surface;
    };
    // Plural and singular spellings of the type are both accepted. In the two CUT rows *SUBMODEL
    // comes before the *SURFACE that defines the name, so the data has to survive until that
    // definition and end up on the finished surface. The last three rows are refused with a
    // warning, yet the read as a whole still succeeds.
    const Case cases[] = {
        {"*SUBMODEL, TYPE=NODES\nLEFT\n", "", "LEFT", false},
        {"*SUBMODEL, TYPE=SURFACES\nCUT\n*SURFACE, NAME=CUT\nTOPE, S2\n", "", "CUT", true},
        {"*SUBMODEL, TYPE=SURFACE\nCUT\n*SURFACE, NAME=CUT, TYPE=ELEMENT\nTOPE, S2\n", "", "CUT", true},
        {"*SUBMODEL, TYPE=ELEMENT\n", "*SUBMODEL type ELEMENT not supported", "", false},
        {"*SUBMODEL, TYPE=NODE\n5, 6\n", "Only support NSETS for *SUBMODEL", "", false},
        {"*SUBMODEL, TYPE=SURFACE\n1, S2\n", "Only support named surfaces for *SUBMODEL", "", false},
    };
    for (const Case& c : cases) {
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "aq_submodel_types", std::string(kBrick) + c.deck)) << c.deck;
        // An empty warning means the log is not checked for that row; it does not demand a silent
        // log.
        if (*c.warning != '\0') {
            EXPECT_EQ(log.Count(c.warning), 1) << c.deck;
        }
        // Counts over node sets and surfaces together. A keyword line stored on both a set and a
        // surface, or on a second set, would give 2 and fail, and a refused row must leave 0.
        int carrying = 0;
        for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next())
            carrying += it.Value().values && it.Value().values->Contains("submodel_data") ? 1 : 0;
        for (auto it = model.surfaces.Begin(); it.Valid(); it.Next())
            carrying += it.Value().values && it.Value().values->Contains("submodel_data") ? 1 : 0;
        EXPECT_EQ(carrying, *c.setOrSurface != '\0' ? 1 : 0) << c.deck;
        if (c.surface) {
            const std::string text = Write(model, kAbaqusOutAnalysis);
            // The expected header is the deck's first line, cut at its first newline, so
            // TYPE=SURFACES has to come back in the plural as it was given.
            EXPECT_TRUE(Contains(text, std::string(c.deck).substr(0, std::string(c.deck).find('\n')) + "\nCUT\n")) << text;
        }
    }
}

TEST(AbaqusSubmodel, SurfacePressuresAndDisplacementRanges)
{
    KelTest::LogCapture log;
    FemModel model;
    // Of the three *DSLOAD blocks the first two name the surface CUT and become conditions of type
    // 22. The third gives an element number, which brings the single warning and no condition,
    // hence two loads.
    ASSERT_TRUE(Read(model, "aq_submodel_dsload",
                     std::string(kBrick) + "*SURFACE, NAME=CUT\nTOPE, S2\n*STEP\n*STATIC\n"
                                           "*DSLOAD, SUBMODEL, STEP=2\nCUT\n*DSLOAD, SUBMODEL, OP=new\nCUT\n"
                                           "*DSLOAD, SUBMODEL\n1, P\n*END STEP\n"));
    EXPECT_EQ(log.Count("Only supporting surfaces with DSLOAD,Submodel"), 1);
    int loads = 0;
    for (int id : model.GetLoadStep(1)->conditionIds) loads += model.boundConds.Lookup(id)->type == 22 ? 1 : 0;
    EXPECT_EQ(loads, 2);
    std::string text = Write(model, kAbaqusOutAnalysis);
    // Only parameters given in the deck are repeated, and the value of OP comes back in capitals.
    EXPECT_TRUE(Contains(text, "*Dsload, submodel , step=2\nCUT\n*Dsload, submodel , op=NEW\nCUT\n")) << text;

    // Ranges from the lowest to the highest driven degree of freedom.
    FemModel ranges;
    // The step is read empty so that the conditions can be added by hand below, with component
    // masks chosen freely and not derived from a *BOUNDARY line.
    ASSERT_TRUE(Read(ranges, "aq_submodel_ranges", std::string(kBrick) + "*STEP\n*STATIC\n*END STEP\n"));
    const int left = ranges.FindNodeSet("LEFT")->id;
    // A line holds just a first and a last degree of freedom, so gaps in the mask are closed: kX
    // with kZ gives 1 to 3, which takes in 2 as well. Rotations follow the translations, so kRY
    // alone gives 5 to 5, and kY with kRZ gives 2 to 6.
    const struct {
        unsigned components;
        const char* line;
    } masks[] = {{BoundCond::kX | BoundCond::kZ, "LEFT, 1, 3\n"},
                 {BoundCond::kRY, "LEFT, 5, 5\n"},
                 {BoundCond::kY | 8u | BoundCond::kRZ, "LEFT, 2, 6\n"}};
    for (const auto& mask : masks) {
        BoundCond* bc = ranges.AddBoundCond(21, BoundCond::kTargetNodeSet, left, mask.components);
        // A step holds ids and scales in two lists that go together, so each id appended needs its
        // scale appended too.
        ranges.GetLoadStep(1)->conditionIds.Append(bc->id);
        ranges.GetLoadStep(1)->conditionScales.Append(1.0);
    }
    // The bit 8u alone stands for no degree of freedom that can be written, so this condition must
    // produce no block at all.
    BoundCond* none = ranges.AddBoundCond(21, BoundCond::kTargetNodeSet, left, 8u);
    ranges.GetLoadStep(1)->conditionIds.Append(none->id);
    ranges.GetLoadStep(1)->conditionScales.Append(1.0);
    text = Write(ranges, kAbaqusOutAnalysis);
    for (const auto& mask : masks) EXPECT_TRUE(Contains(text, std::string("*Boundary, submodel \n") + mask.line)) << text;
    size_t count = 0;
    // Starting again one character past the last hit keeps the search moving. Four conditions were
    // added, but three blocks are expected, as the mask of 8u alone writes none.
    for (size_t at = text.find("*Boundary, submodel"); at != std::string::npos; at = text.find("*Boundary, submodel", at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
}

// 1000 nodes written the system's way (all in "all_nodes"), ALLN holding the first `inSet`.
std::string ThousandNodes(int inSet)
{
    std::ostringstream deck;
    deck << "*NODE, NSET=all_nodes\n";
    for (int i = 1; i <= 1000; ++i) deck << i << ", " << i << ", 0, 0\n";
    // GENERATE takes first, last and increment, so with inSet at 995 the set holds nodes 1 to 995
    // and leaves out 996 to 1000.
    deck << "*NSET, NSET=ALLN, GENERATE\n1, " << inSet << ", 1\n";
    return deck.str();
}

TEST(AbaqusInitialConditions, TemperaturesOnTheWholeModelOrTheirSet)
{
    // The set as the deck names it, even one of all nodes but five: those five stay at the
    // analysis's default.
    for (int inSet : {995, 980}) {
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "aq_initial_temp", ThousandNodes(inSet) + "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nALLN, 20\n"));
        // Initial conditions belong to the base state, so they are looked up in step 0 although
        // the deck has no *STEP. Type 17 is a temperature on a set; temperatures given node by
        // node become type 16.
        const BoundCond* bc = StepCondition(model, 0, 17);
        ASSERT_NE(bc, nullptr);
        const char* name = "ALLN";
        EXPECT_EQ(bc->GetNodeSet()->name, KTools::String(name));
        EXPECT_EQ(bc->value[0], 20.0);
        const FemModel::ValueDict& base = *model.loadSteps[0].values;
        // One temperature is held in three places: the condition's value and two named values of
        // the base state. A change to the reader has to keep all three in agreement.
        EXPECT_EQ(FemModel::GetFloatValue(base, "ref_temp"), 20.0);
        EXPECT_EQ(FemModel::GetFloatValue(base, "initial_conditions_temperature_value"), 20.0);
        const std::string text = Write(model, kAbaqusOutAnalysis);
        EXPECT_TRUE(Contains(text, "*Initial conditions, type=temperature\n" + std::string(name) + ", 2.00000000000e+01\n"))
            << inSet;
    }
    // Node lines are the base state's values at those nodes, written back as such; a set the
    // deck does not define ends the read, its temperature not dropped.
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "aq_initial_node", std::string(kBrick) + "*INITIAL CONDITIONS, TYPE=TEMPERATURE\n7, 20\n"
                                                                    "8, 30\n"));
    EXPECT_EQ(StepCondition(model, 0, 17), nullptr);
    const BoundCond* table = StepCondition(model, 0, 16);
    ASSERT_NE(table, nullptr);
    // Values given by node are not in the condition itself. It points to a table of its node set
    // through tableIndex, and that table is keyed by node number, so both data lines share one
    // condition.
    const KTools::Dict<int, double>& values = table->GetNodeSet()->valueTables[table->tableIndex];
    EXPECT_EQ(values.Count(), 2);
    EXPECT_EQ(*values.Lookup(7), 20.0);
    EXPECT_EQ(*values.Lookup(8), 30.0);
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(written, "*Initial conditions, type=temperature\n7, 2.00000000000e+01\n8, 3.00000000000e+01\n"))
        << written;
    FemModel unknown;
    EXPECT_FALSE(Read(unknown, "aq_initial_unknown", std::string(kBrick) + "*INITIAL CONDITIONS, TYPE=TEMPERATURE\n"
                                                                          "NOSUCH, 30\n"));
    // A temperature line without its value ends the read.
    FemModel cut;
    EXPECT_FALSE(Read(cut, "aq_initial_cut", std::string(kBrick) + "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nLEFT\n"));
}

TEST(AbaqusInitialConditions, StressFieldVelocityAndOtherTypes)
{
    struct Case {
        const char* block;
        const char* warning;
        const char* written;   // expected in the analysis deck
        bool inIntermediate;   // also in output mode 0
    };
    // Most blocks come back word for word, data lines included, even where a warning says they are
    // not handled. VELOCITY is the exception: it is parsed and written anew, so its keyword has
    // other capitals and 12.5 becomes 1.25000000000e+01. FIELD shows the effect of a parameter:
    // with VARIABLE it is silent and goes to both outputs, without it there is a warning and only
    // the analysis deck has it.
    const Case cases[] = {
        {"*INITIAL CONDITIONS, TYPE=STRESS, FILE=job1\n",
         "*INITIAL CONDITIONS, TYPE=STRESS, FILE=job1 will not map to remeshed model",
         "*INITIAL CONDITIONS, TYPE=STRESS, FILE=job1\n", true},
        {"*INITIAL CONDITIONS, TYPE=STRESS\nEALL, 1., 2., 3.\n1, 4., 5.\n2, 6., 7.\n",
         "*INITIAL CONDITIONS, TYPE=STRESS will not map to remeshed elements",
         "*INITIAL CONDITIONS, TYPE=STRESS\nEALL, 1., 2., 3.\n1, 4., 5.\n2, 6., 7.\n", true},
        {"*INITIAL CONDITIONS, TYPE=STRESS, USER\n", "", "*INITIAL CONDITIONS, TYPE=STRESS, USER\n", true},
        {"*INITIAL CONDITIONS, TYPE=FIELD, VARIABLE=1\nLEFT, 3.5\n", "", "*INITIAL CONDITIONS, TYPE=FIELD, VARIABLE=1\nLEFT, 3.5\n",
         true},
        {"*INITIAL CONDITIONS, TYPE=FIELD\nLEFT, 3.5\n", "*INITIAL CONDITIONS, TYPE=FIELD not handled yet",
         "*INITIAL CONDITIONS, TYPE=FIELD\nLEFT, 3.5\n", false},
        {"*INITIAL CONDITIONS, TYPE=HARDENING\nEALL, 0.1\n", "Initial condition TYPE=HARDENING not handled yet",
         "*INITIAL CONDITIONS, TYPE=HARDENING\nEALL, 0.1\n", false},
        {"*INITIAL CONDITIONS, TYPE=VELOCITY\nRIGHT, 2, 12.5\n", "",
         "*Initial Conditions, type=VELOCITY\nRIGHT, 2, 1.25000000000e+01\n", false},
        {"*INITIAL CONDITIONS, TYPE=TEMPERATURE, FILE=therm.frd\n", "", "*INITIAL CONDITIONS, TYPE=TEMPERATURE, FILE=therm.frd\n",
         true},
    };
    for (const Case& c : cases) {
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "aq_initial_other", std::string(kBrick) + c.block + "*STEP\n*STATIC\n*END STEP\n")) << c.block;
        if (*c.warning != '\0') {
            EXPECT_EQ(log.Count(c.warning), 1) << c.block << log.Text();
        }
        EXPECT_TRUE(Contains(Write(model, kAbaqusOutAnalysis), c.written)) << c.block << Write(model, kAbaqusOutAnalysis);
        // Compares both ways: a block marked false must be absent from the intermediate output,
        // not merely optional there.
        EXPECT_EQ(Contains(Write(model, kAbaqusOutIntermediate), c.written), c.inIntermediate) << c.block;
    }
}

TEST(AbaqusModelChange, ActionsTypesNamesAndRefusedElementChanges)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "aq_model_change",
                     std::string(kBrick) + "*STEP\n*STATIC\n*END STEP\n*STEP\n*STATIC\n*model change, remove\nCP-1\n"
                                           "*MODEL CHANGE, TYPE=CONTACT PAIR, ADD\nS.1, M1\n"
                                           "*MODEL CHANGE, TYPE=ELEMENT, REMOVE\n5, 6\n7\n8\n*END STEP\n"));
    // Index 0 is the base state, so two *STEP blocks make three entries and the changes of the
    // second step sit at index 2. Index 1 has to stay without any.
    ASSERT_EQ(model.loadSteps.Count(), 3);
    const auto& changes = model.loadSteps[2].modelChanges;
    ASSERT_EQ(changes.Count(), 2);
    EXPECT_EQ(changes[0].action, KTools::String("REMOVE"));
    EXPECT_TRUE(changes[0].type.IsEmpty());
    ASSERT_EQ(changes[0].firstNames.Count(), 1);
    EXPECT_EQ(changes[0].firstNames[0], KTools::String("CP-1"));
    // First and second names are parallel lists. A line with a single name still adds an empty
    // second one, which keeps the pairs aligned and is written as "CP-1," with its comma.
    ASSERT_EQ(changes[0].secondNames.Count(), 1);
    EXPECT_TRUE(changes[0].secondNames[0].IsEmpty());
    EXPECT_EQ(changes[1].action, KTools::String("ADD"));
    // The type is kept with its "TYPE=" prefix and stays empty if the deck gives none, as in the
    // first change.
    EXPECT_EQ(changes[1].type, KTools::String("TYPE=CONTACT PAIR"));
    // The dot in S.1 becomes an underscore, while the hyphen in CP-1 is left alone.
    EXPECT_EQ(changes[1].firstNames[0], KTools::String("S_1"));
    EXPECT_EQ(changes[1].secondNames[0], KTools::String("M1"));
    EXPECT_EQ(log.Count("*MODEL CHANGE, TYPE=ELEMENT is not supported"), 1);
    EXPECT_EQ(model.loadSteps[1].modelChanges.Count(), 0);
    const std::string text = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(text, "*MODEL CHANGE, REMOVE\nCP-1,\n*MODEL CHANGE, ADD, TYPE=CONTACT PAIR\nS_1,M1\n")) << text;
    // The element numbers of the refused change are not written anywhere.
    EXPECT_FALSE(Contains(text, "\n7\n8\n"));
}

TEST(AbaqusPreTension, SectionsNodesNormalsAndElementNumbers)
{
    KelTest::LogCapture log;
    FemModel model;
    std::string deck = std::string(kBrick) + "*NODE\n9001, 0.5, 0.5, 2\n9002, 0.5, 0.5, 3\n"
                                             "*ELEMENT, TYPE=B31, ELSET=BEAM\n1234, 5, 9002\n"
                                             "*SURFACE, NAME=Bolt.Cut\nTOPE, S2\n";
    // Five sections on a named set come first so that the next one gets number 6, which shows that
    // the generated set name pretens_6_ns follows the section's number.
    for (int i = 1; i <= 5; ++i) deck += "*PRE-TENSION SECTION, SURFACE=Bolt.Cut, NODE=LEFT\n0, 0, 1\n";
    // Section 7 has no normal line and is followed directly by *NSET. The reader has to notice
    // that the next line is a keyword and leave it to be read, which the lookup of AFTER checks.
    deck += "*PRE-TENSION SECTION, SURFACE=Bolt.Cut, NODE=9001\n0, 0, 1\n"
            "*PRE-TENSION SECTION, ELEMENT=1234, NODE=9002\n*NSET, NSET=AFTER\n1\n"
            "*PRE-TENSION SECTION, ELEMENT=4321, NODE=RIGHT\n"
            "*PRE-TENSION SECTION, SURFACE=Bolt.Cut, NODE=NOSUCH\n";
    ASSERT_TRUE(Read(model, "aq_pretension", deck));
    // All nine sections are kept, including the one whose element 4321 is not in the deck and the
    // one whose node set is unknown; those differ only later, in the output and the log.
    ASSERT_EQ(model.preTensionSections.Count(), 9);
    const FemModel::PreTensionSection& sixth = *model.preTensionSections.Lookup(6);
    // A node given by number is replaced by a generated set holding just that node, so the section
    // refers to a set name in either case.
    EXPECT_EQ(sixth.node, KTools::String("pretens_6_ns"));
    EXPECT_EQ(sixth.surface, KTools::String("Bolt_Cut"));
    EXPECT_TRUE(sixth.normalGiven);
    EXPECT_EQ(AbaqusTest::NodeSetIds(model, "pretens_6_ns"), std::vector<int>{9001});
    // 9001 no element uses: a reference node now; 9002 is a beam's node and stays.
    EXPECT_FALSE(model.nodes.Contains(9001));
    EXPECT_TRUE(model.refNodes.Contains(9001));
    EXPECT_TRUE(model.nodes.Contains(9002));
    const FemModel::PreTensionSection& seventh = *model.preTensionSections.Lookup(7);
    EXPECT_FALSE(seventh.normalGiven);
    EXPECT_TRUE(seventh.elementIsNumber);
    EXPECT_NE(model.FindNodeSet("AFTER"), nullptr);  // the keyword after it was read
    EXPECT_EQ(log.Count("*PRE-TENSION SECTION node NOSUCH is no node set; its node is not moved"), 1);

    const std::string text = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(text, "*Pre-tension Section, node=pretens_6_ns, surface=Bolt_Cut\n"
                               "0.00000000000e+00, 0.00000000000e+00, 1.00000000000e+00\n"))
        << text;
    EXPECT_TRUE(Contains(text, "*Pre-tension Section, node=pretens_7_ns, element=1234\n"));
    // The section on element 4321 is in the model but must be left out of the written deck.
    EXPECT_FALSE(Contains(text, "element=4321"));
    EXPECT_TRUE(Contains(text, "9001,")) << "the reference node is written";
}

// A deck holding every keyword of this group, mutated and cut: each read ends in its documented
// failure or a model the writer takes; never a crash or a hang.
TEST(AbaqusSubmodelRobustness, MutatedDecksReadAndWrite)
{
    const std::string base = KelTest::ReadFile(KelTest::TestData("abaqus/submodel_initial.inp"));
    // The fixture reads whole first.
    {
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "aq_submodel_fixture", base));
        EXPECT_EQ(model.preTensionSections.Count(), 1);
        EXPECT_NE(StepCondition(model, 1, 21), nullptr);
    }
    const std::string dir = KelTest::TempDir("aq_submodel_mutated");
    int failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 400, 5757)) {
        KelTest::WriteFile(dir + "/m.inp", m.text);
        // Log and model are made anew for each mutation, so the warning demanded of a failed read
        // cannot come from an earlier one.
        KelTest::LogCapture log;
        FemModel model;
        // The handlers cover the writer as well as the reader. An exception of a kind not listed
        // leaves the test body and fails the test.
        try {
            if (!ReadAbaqusModel(model, (dir + "/m.inp").c_str(), 0, 0, false)) {
                ++failed;
                // A read that returns false must have said why, with at least one warning.
                EXPECT_GE(log.WarningCount(), 1) << m.what;
                continue;
            }
            std::ostringstream out;
            WriteAbaqusModel(out, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const AbaqusFileStack::FileOpenError&) {
        } catch (const ReservedMap::Ambiguous&) {
        } catch (const KTools::ExceptBase&) {
        }
    }
    // Only reads that return false are counted, not those that throw. The bound makes sure that
    // the mutations do not all end in that one way.
    EXPECT_LT(failed, 400);
}

}  // namespace
