// *TIE, *RIGID BODY, *COUPLING, *MPC and *EQUATION read into the model's constraint records and
// written back at the model level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ktools/fem/constraint.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::Read;
using AbaqusTest::Write;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// Two unit bricks side by side (nodes 1-12, elements 1 and 2, element set Bolt = 1), the node
// sets Left (1, 4) and Right (10, 11), the surfaces Part-1_Master and Part-2_Slave, and the
// lonely nodes 1001 and 1002 that no element uses.
const char* const kMesh = R"(*NODE
1, 0, 0, 0
2, 1, 0, 0
3, 2, 0, 0
4, 0, 1, 0
5, 1, 1, 0
6, 2, 1, 0
7, 0, 0, 1
8, 1, 0, 1
9, 2, 0, 1
10, 0, 1, 1
11, 1, 1, 1
12, 2, 1, 1
1001, 5, 5, 5
1002, 6, 6, 6
*ELEMENT, TYPE=C3D8, ELSET=Bolt
1, 1, 2, 5, 4, 7, 8, 11, 10
*ELEMENT, TYPE=C3D8, ELSET=Rest
2, 2, 3, 6, 5, 8, 9, 12, 11
*NSET, NSET=Left
1, 4
*NSET, NSET=Right
10, 11
*SURFACE, NAME=Part-1_Master
Bolt, S1
*SURFACE, NAME=Part-2_Slave
Rest, S2
*SURFACE, NAME=Top
Rest, S2
)";

// The mesh text ends with a line break, so `tail` has to begin with a keyword line of its own.
std::string Deck(const std::string& tail) { return std::string(kMesh) + tail; }

// Compares letter case, blanks and line breaks exactly, so the expected texts below also fix the
// written layout.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ----- Ties -----

TEST(AbaqusTies, ReadAsNamedTiesAndWrittenBackAsRead)
{
    // Three blocks cover a tie with known parameters, one with an unknown parameter, and a
    // repeated name. The surfaces are given with a dot, "Part-2.Slave", and must be found as the
    // mesh's "Part-2_Slave".
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "tie_read", Deck("*TIE, NAME=T1, ADJUST=no, POSITION TOLERANCE=0.5, TYPE=SURFACE TO SURFACE\n"
                                             "Part-2.Slave, Part-1.Master\n"
                                             "*TIE, NAME=T2, FOO=1\nPart-2.Slave, Part-1.Master\n"
                                             "*TIE, NAME=T2\nTop, Part-1.Master\n")));
    // The unknown parameter costs one warning and does not stop the read or drop the tie's surface
    // pair.
    EXPECT_EQ(log.Warnings("For keyword *TIE, ignoring parameter: FOO=1"), 1);
    // Three blocks but two names, since the second T2 block joins the first one.
    ASSERT_EQ(model.ties.Count(), 2);
    const FemModel::Tie& t1 = *model.ties.Lookup("T1");
    ASSERT_EQ(t1.mainSurfaces.Count(), 1);
    EXPECT_STREQ(t1.mainSurfaces[0].CStr(), "Part-1_Master");
    EXPECT_STREQ(t1.mateSurfaces[0].CStr(), "Part-2_Slave");
    // Two blocks of one name: the pairs of both, the keyword line of the second.
    const FemModel::Tie& t2 = *model.ties.Lookup("T2");
    EXPECT_EQ(t2.mateSurfaces.Count(), 2);
    // The keyword line is kept as text under tie_data. The later block replaces the earlier line,
    // so FOO=1 is gone from T2.
    EXPECT_EQ(AbaqusTest::StringValue(t2.values.get(), "tie_data"), "*TIE, NAME=T2");

    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(written, "** tie master/slave surfaces\n*TIE, NAME=T1, ADJUST=no, POSITION TOLERANCE=0.5, "
                                  "TYPE=SURFACE TO SURFACE\nPart-2_Slave, Part-1_Master\n"))
        << written;
    // One keyword line followed by the pairs of both T2 blocks in reading order, the mate surface
    // before the main one.
    EXPECT_TRUE(Contains(written, "*TIE, NAME=T2\nPart-2_Slave, Part-1_Master\nTop, Part-1_Master\n"));
}

TEST(AbaqusTies, TiesBuiltByTheWrapperAndTiesWithoutSurfaces)
{
    // These ties are made in code and have no tie_data line to copy, so the writer has to build
    // the keyword line from their values.
    FemModel model;
    ASSERT_TRUE(Read(model, "tie_built", kMesh));
    FemModel::Tie* built = model.NewTie("gl_tie");
    built->mainSurfaces.Append("Part-1_Master");
    built->mateSurfaces.Append("Part-2_Slave");
    FemModel::SetStringValue(built->values.Ensure(), "ADJUST", "yes");
    FemModel::SetFloatValue(*built->values, "POSITION_TOL", 0.001);
    // No values at all: the written line then carries the position tolerance 0.01 and no adjust
    // parameter.
    FemModel::Tie* bare = model.NewTie("bare");
    bare->mainSurfaces.Append("Top");
    bare->mateSurfaces.Append("Part-2_Slave");
    // Left and Right are node sets, not surfaces, so this tie must not reach the deck.
    FemModel::Tie* nodeSets = model.NewTie("node_sets");
    nodeSets->mainSurfaces.Append("Left");
    nodeSets->mateSurfaces.Append("Right");
    // A main surface without a mate makes no pair, so this tie is left out as well.
    FemModel::Tie* uneven = model.NewTie("uneven");
    uneven->mainSurfaces.Append("Top");

    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(written, "*TIE, NAME=gl_tie , adjust=yes , POSITION TOLERANCE=1.00000000000e-03\n"
                                  "Part-2_Slave, Part-1_Master\n"))
        << written;
    EXPECT_TRUE(Contains(written, "*TIE, NAME=bare , POSITION TOLERANCE=0.01\nPart-2_Slave, Top\n"));
    EXPECT_FALSE(Contains(written, "node_sets"));
    EXPECT_FALSE(Contains(written, "uneven"));
}

TEST(AbaqusTies, TieWithoutNameIsLeftOutWithItsLines)
{
    FemModel model;
    KelTest::LogCapture log;
    // The data line under the skipped keyword has to be skipped with it, and reading must pick up
    // again at the next keyword; the set After proves that it does.
    ASSERT_TRUE(Read(model, "tie_unnamed", Deck("*TIE, ADJUST=no\nPart-2.Slave, Part-1.Master\n*NSET, NSET=After\n1\n")));
    EXPECT_EQ(model.ties.Count(), 0);
    EXPECT_EQ(log.WarningsContaining("*TIE without NAME ignored"), 1);
    EXPECT_EQ(AbaqusTest::NodeSetIds(model, "After"), std::vector<int>{1});
}

// ----- Rigid bodies -----

TEST(AbaqusRigidBodies, ReferenceNodeByNumberGetsASetAndStaysOrdinary)
{
    // A reference node given by number is wrapped in a node set named after the body's id, here 1,
    // so that the record refers to a set name as it does when the deck names a set.
    FemModel model;
    ASSERT_TRUE(Read(model, "rigid_number", Deck("*RIGID BODY, REF NODE=7, ELSET=bolt\n")));
    ASSERT_EQ(model.rigidBodies.Count(), 1);
    const FemModel::RigidBody& body = *model.rigidBodies.Lookup(1);
    EXPECT_STREQ(body.refNode.CStr(), "rigid_body_1_ref_node");
    EXPECT_STREQ(body.elemSet.CStr(), "Bolt");  // the letter case the model holds
    EXPECT_EQ(AbaqusTest::NodeSetIds(model, "rigid_body_1_ref_node"), std::vector<int>{7});
    // Node 7 is a corner of element 1. It is listed as a reference node but must also stay among
    // the ordinary nodes, or the element would lose a corner.
    EXPECT_TRUE(model.refNodes.Contains(7));
    EXPECT_TRUE(model.nodes.Contains(7));
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(written, "\n*Rigid Body, ref node=rigid_body_1_ref_node, elset=Bolt\n")) << written;

    // Read back: the same body under the same names.
    FemModel again;
    // The written deck names the set instead of the number, so this read takes the path for named
    // sets.
    ASSERT_TRUE(Read(again, "rigid_number_again", written));
    ASSERT_EQ(again.rigidBodies.Count(), 1);
    EXPECT_STREQ(again.rigidBodies.Lookup(1)->refNode.CStr(), "rigid_body_1_ref_node");
    const std::string rewritten = Write(again, kAbaqusOutAnalysis);
    // The set still holds just node 7 under the same name, so a second trip does not wrap it in
    // another set.
    EXPECT_TRUE(Contains(rewritten, "\n*Nset,Nset=rigid_body_1_ref_node\n7,\n"));
    EXPECT_TRUE(Contains(rewritten, "\n*Rigid Body, ref node=rigid_body_1_ref_node, elset=Bolt\n"));
}

TEST(AbaqusRigidBodies, AnalyticalSurfaceFormAndNamedSets)
{
    FemModel model;
    ASSERT_TRUE(Read(model, "rigid_forms", Deck("*RIGID BODY, REF NODE=Left, ANALYTICAL SURFACE=Die.Face, PIN NSET=Right\n"
                                                "*RIGID BODY, REF NODE=left, PIN NSET=Right, TIE NSET=Left, ELSET=Rest\n")));
    ASSERT_EQ(model.rigidBodies.Count(), 2);
    // The second body writes "left" in lower case; the record takes the spelling of the set in the
    // model.
    EXPECT_STREQ(model.rigidBodies.Lookup(2)->refNode.CStr(), "Left");
    // Each node of a named reference set is marked, here 1 and 4.
    EXPECT_TRUE(model.refNodes.Contains(1) && model.refNodes.Contains(4));
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(written, "*Rigid Body, ref node=Left, analytical surface=Die_Face\n"));
    // The writer uses its own parameter order, with elset last, whatever the order in the deck.
    EXPECT_TRUE(Contains(written, "*Rigid Body, ref node=Left, pin nset=Right, tie nset=Left, elset=Rest\n"));

    // A parameter the record has no field for is warned about and travels as written.
    FemModel other;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(other, "rigid_other", Deck("*RIGID BODY, REF NODE=7, NSET=Right, ROT NODE=8\n")));
    EXPECT_EQ(log.Warnings("For keyword *RIGID BODY, ignoring parameter: NSET=Right,ROT NODE=8"), 1);
    // The unknown parameters are joined by a comma without a blank and follow the ones the record
    // knows, in the same form as in the warning.
    EXPECT_TRUE(Contains(Write(other, kAbaqusOutAnalysis), "*Rigid Body, ref node=rigid_body_1_ref_node, NSET=Right,ROT NODE=8\n"));
}

TEST(AbaqusRigidBodies, MissingReferenceIsWarnedAndSkipped)
{
    struct Case {
        const char* line;
        const char* warning;
    };
    // One case for each way the reference can fail: not given, a name without a set, and a number
    // without a node. A number is looked up as a node and other text as a set, which is why the
    // warnings differ.
    const Case cases[] = {
        {"*RIGID BODY, ELSET=Bolt\n", "*RIGID BODY without REF NODE ignored"},
        {"*RIGID BODY, REF NODE=NoSuchSet, ELSET=Bolt\n", "reference node set NoSuchSet does not exist"},
        {"*RIGID BODY, REF NODE=999, ELSET=Bolt\n", "reference node 999 does not exist"},
    };
    // A fresh model and log for each case keep the counts of one from leaking into the next.
    for (const Case& c : cases) {
        FemModel model;
        KelTest::LogCapture log;
        // The read itself succeeds; only the rigid body is dropped.
        ASSERT_TRUE(Read(model, "rigid_missing", Deck(c.line))) << c.line;
        EXPECT_EQ(model.rigidBodies.Count(), 0) << c.line;
        EXPECT_EQ(log.WarningsContaining(c.warning), 1) << c.line;
    }
}

// ----- Couplings -----

TEST(AbaqusCouplings, ReferenceNodePromotedAndDefinitionKept)
{
    // C1 hangs on the free node 1001 and C2 on node 11, a corner of both bricks, to show the two
    // ways a reference node is treated.
    FemModel model;
    ASSERT_TRUE(Read(model, "coupling", Deck("*COUPLING, CONSTRAINT NAME=C1, REF NODE=1001, SURFACE=Top\n"
                                             "*DISTRIBUTING, WEIGHTING METHOD=UNIFORM\n1, 3\n"
                                             "*COUPLING, CONSTRAINT NAME=C2, REF NODE=11, SURFACE=Top, ORIENTATION=Ori\n"
                                             "*KINEMATIC\n1, 1\n")));
    ASSERT_EQ(model.couplings.Count(), 2);
    const FemModel::Coupling& c1 = *model.couplings.Lookup(1);
    // The kind is not on the *COUPLING line; it comes from the *DISTRIBUTING or *KINEMATIC keyword
    // that follows.
    EXPECT_EQ(c1.kind, FemModel::Coupling::kDistributing);
    EXPECT_STREQ(c1.refNode.CStr(), "cp_1_ref_node");
    EXPECT_EQ(model.couplings.Lookup(2)->kind, FemModel::Coupling::kKinematic);
    // 1001 is used by no element: a reference node only; 11 belongs to an element and stays.
    EXPECT_TRUE(model.refNodes.Contains(1001));
    EXPECT_FALSE(model.nodes.Contains(1001));
    EXPECT_TRUE(model.nodes.Contains(11));
    EXPECT_FALSE(model.refNodes.Contains(11));

    // The *COUPLING line is rebuilt from the record, with the node replaced by its set, while the
    // definition below it comes back as it was read.
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_TRUE(Contains(written, "*Coupling, constraint name=C1, ref node=cp_1_ref_node, surface=Top\n"
                                  "*DISTRIBUTING, WEIGHTING METHOD=UNIFORM\n1, 3\n"))
        << written;
    // The deck defines no orientation Ori; its name is carried through all the same.
    EXPECT_TRUE(Contains(written, "*Coupling, constraint name=C2, ref node=cp_2_ref_node, surface=Top, orientation=Ori\n"
                                  "*KINEMATIC\n1, 1\n"));
    // The promoted node is written among the reference nodes and its set still names it.
    EXPECT_TRUE(Contains(written, "*Nset,Nset=cp_1_ref_node\n1001,\n")) << written;
    // The leading blanks tell the node's coordinate line from the set line above, where 1001
    // starts the line. Without it the written set would name a node the deck does not define.
    EXPECT_TRUE(Contains(written, "    1001,"));
}

TEST(AbaqusCouplings, CouplingWithoutItsNamesIsWarnedAndLeftOutWithItsDefinition)
{
    // Each line lacks one of the three required parameters.
    for (const char* line : {"*COUPLING, REF NODE=1001, SURFACE=Top\n", "*COUPLING, CONSTRAINT NAME=C1, SURFACE=Top\n",
                             "*COUPLING, CONSTRAINT NAME=C1, REF NODE=1001\n"}) {
        FemModel model;
        KelTest::LogCapture log;
        ASSERT_TRUE(Read(model, "coupling_missing", Deck(std::string(line) + "*KINEMATIC\n1, 1\n")));
        EXPECT_EQ(model.couplings.Count(), 0) << line;
        EXPECT_EQ(log.WarningsContaining("*COUPLING without CONSTRAINT NAME, REF NODE or SURFACE ignored"), 1) << line;
        // The *KINEMATIC block belongs to the dropped coupling and has to go with it, not be kept
        // as an unknown keyword.
        EXPECT_FALSE(model.modelValues.Contains("UNKNOWN")) << line;
        // No coupling, no promotion: 1001 stays an ordinary node, unlike in the test above.
        EXPECT_TRUE(model.nodes.Contains(1001)) << line;
    }
}

// ----- MPCs -----

TEST(AbaqusMpcs, NodeLinesAndBeamBlocksWrittenUnderOneKeyword)
{
    // Covers lines that list nodes, a type without support, and a BEAM line that names sets,
    // spread over two *MPC blocks.
    FemModel model;
    KelTest::LogCapture log;
    ASSERT_TRUE(Read(model, "mpc", Deck("*MPC\nLINEAR, 10, 2, 3\nQUADRATIC, 11, 2, 3, 5\nSLIDER, 1, 2, 3\n"
                                        "*NSET, NSET=Tip\n12\n*NSET, NSET=RefPt\n1002\n*MPC\nBEAM, Tip, RefPt\n")));
    EXPECT_EQ(log.Warnings("MPC type SLIDER not handled yet"), 1);
    // SLIDER is warned about but still takes a record, so BEAM gets id 4.
    ASSERT_EQ(model.constraints.Count(), 4);
    const FemModel::Constraint& linear = *model.constraints.Lookup(1);
    EXPECT_EQ(linear.type, FemModel::Constraint::kMpcLinear);
    // The first node of the line goes to secondNodes and the rest to nodes: "LINEAR, 10, 2, 3"
    // gives {10} and {2, 3}.
    EXPECT_EQ(AbaqusTest::Vec(linear.secondNodes), std::vector<int>{10});
    EXPECT_EQ(AbaqusTest::Vec(linear.nodes), (std::vector<int>{2, 3}));
    const FemModel::Constraint& beam = *model.constraints.Lookup(4);
    EXPECT_EQ(beam.type, FemModel::Constraint::kMpcBeam);
    // A BEAM line keeps its two set names as values, the first as CouplingSurface and the second
    // as RefNode.
    EXPECT_EQ(AbaqusTest::StringValue(beam.values.get(), "CouplingSurface"), "Tip");
    EXPECT_EQ(AbaqusTest::StringValue(beam.values.get(), "RefNode"), "RefPt");
    // The node inside the set RefPt is marked as a reference node, though the line gives only the
    // set's name.
    EXPECT_TRUE(model.refNodes.Contains(1002));

    const std::string written = Write(model, kAbaqusOutAnalysis);
    // A line of another type travels as it was read.
    EXPECT_TRUE(Contains(written, "*MPC\nLINEAR, 10, 2, 3\nQUADRATIC, 11, 2, 3, 5\nSLIDER, 1, 2, 3\nBEAM, Tip, RefPt\n"))
        << written;

    FemModel again;
    ASSERT_TRUE(Read(again, "mpc_again", written));
    ASSERT_EQ(again.constraints.Count(), 4);
    // Ids 1 and 2 are the LINEAR and QUADRATIC lines, whose nodes must survive the trip in the
    // same order.
    for (int id = 1; id <= 2; ++id) {
        EXPECT_EQ(AbaqusTest::Vec(again.constraints.Lookup(id)->nodes), AbaqusTest::Vec(model.constraints.Lookup(id)->nodes));
        EXPECT_EQ(AbaqusTest::Vec(again.constraints.Lookup(id)->secondNodes),
                  AbaqusTest::Vec(model.constraints.Lookup(id)->secondNodes));
    }
}

TEST(AbaqusMpcs, LineOfTheWrongLengthIsWarnedAndDropped)
{
    FemModel model;
    KelTest::LogCapture log;
    // LINEAR takes three nodes, as in the test above, and gets two here. The line is dropped, and
    // the *NSET after it must still be read.
    ASSERT_TRUE(Read(model, "mpc_short", Deck("*MPC\nLINEAR, 10, 2\n*NSET, NSET=After\n1\n")));
    EXPECT_EQ(model.constraints.Count(), 0);
    EXPECT_EQ(log.WarningsContaining("*MPC line with a wrong number of nodes ignored"), 1);
    EXPECT_EQ(AbaqusTest::NodeSetIds(model, "After"), std::vector<int>{1});
}

// ----- Equations -----

struct EquationCase {
    const char* name;
    // The text below the keyword line: the number of terms, then node or set, degree and
    // coefficient for each term.
    const char* block;                  // the *EQUATION block as read
    const char* written;                // its written form
    // Holds the node terms only. A set term adds no entry, so this list can be shorter than the
    // two that follow.
    std::vector<int> nodes;
    // One entry per term, set terms included: degrees 1, 2 and 3 become UX, UY and UZ, and 11
    // becomes NOBC.
    std::vector<std::string> dofs;
    std::vector<double> coefficients;
    // In the cases with node terms alone, this is the node whose coefficient is -1: node 2 in
    // "node terms", node 6 in "temperature degree".
    int refNode;                        // -1: none
    const char* refGroup;               // "<none>": none
};

TEST(AbaqusEquations, TermsReadAndWrittenInEveryForm)
{
    const EquationCase cases[] = {
        {"node terms", "3\n10, 1, 1.0, 2, 1, -1.0, 3, 1, 1.0\n",
         "*EQUATION\n3\n10, 1, 1.00000000000e+00, 2, 1, -1.00000000000e+00, \n3, 1, 1.00000000000e+00\n",
         {10, 2, 3}, {"UX", "UX", "UX"}, {1, -1, 1}, 2, "<none>"},
        {"reference group first", "2\nEdge, 2, -1.0, 4, 2, 1.0\n",
         "*EQUATION\n2\nEdge, 2, -1.00000000000e+00, 4, 2, 1.00000000000e+00\n", {4}, {"UY", "UY"}, {-1, 1}, -1,
         "Edge"},
        // A set term after a node term keeps its place: its coefficient is its own.
        {"set term second", "2\n4, 3, 0.5, Edge, 3, -1.0\n",
         "*EQUATION\n2\n4, 3, 5.00000000000e-01, Edge, 3, -1.00000000000e+00\n", {4}, {"UZ", "UZ"}, {0.5, -1}, -1,
         "Edge"},
        // A temperature degree has no name; it is written back as read.
        {"temperature degree", "2\n5, 11, 1.0, 6, 11, -1.0\n",
         "*EQUATION\n2\n5, 11, 1.00000000000e+00, 6, 11, -1.00000000000e+00\n", {5, 6}, {"NOBC", "NOBC"}, {1, -1}, 6,
         "<none>"},
    };
    for (const EquationCase& c : cases) {
        FemModel model;
        // The set Edge is defined ahead of the equation in each case, so a term that names it
        // finds an existing set.
        ASSERT_TRUE(Read(model, "equation", Deck(std::string("*NSET, NSET=Edge\n8, 9\n*EQUATION\n") + c.block))) << c.name;
        ASSERT_EQ(model.equations.Count(), 1) << c.name;
        const FemModel::Equation& eq = *model.equations.Lookup(1);
        EXPECT_EQ(AbaqusTest::Vec(eq.nodes), c.nodes) << c.name;
        std::vector<std::string> dofs;
        for (const String& dof : eq.dofs) dofs.push_back(dof.CStr());
        EXPECT_EQ(dofs, c.dofs) << c.name;
        EXPECT_EQ(std::vector<double>(eq.coefficients.begin(), eq.coefficients.end()), c.coefficients) << c.name;
        // The values may be absent altogether, so the pointer is tested before the lookup; -1
        // stands for no entry.
        const int refNode = eq.values && eq.values->Contains("ref_node") ? FemModel::GetIntValue(*eq.values, "ref_node") : -1;
        EXPECT_EQ(refNode, c.refNode) << c.name;
        EXPECT_EQ(AbaqusTest::StringValue(eq.values.get(), "ref_group"), c.refGroup) << c.name;
        const std::string written = Write(model, kAbaqusOutAnalysis);
        EXPECT_TRUE(Contains(written, c.written)) << c.name << "\n" << written;
    }
}

TEST(AbaqusEquations, WrittenAndReadBackBitExactly)
{
    FemModel model;
    // Two equations share one keyword. No coefficient has more than 12 significant digits, which
    // is what the written form holds: 0.333333333333 becomes 3.33333333333e-01 and reads back as
    // the same double.
    ASSERT_TRUE(Read(model, "equation_exact",
                     Deck("*EQUATION\n3\n10, 1, 0.333333333333, 2, 1, -1.0, 3, 2, 0.666666666667\n"
                          "2\n5, 3, 1.0, 6, 3, -0.123456789012\n")));
    ASSERT_EQ(model.equations.Count(), 2);
    const std::string written = Write(model, kAbaqusOutAnalysis);
    FemModel again;
    ASSERT_TRUE(Read(again, "equation_exact_again", written));
    ASSERT_EQ(again.equations.Count(), 2);
    for (int id = 1; id <= 2; ++id) {
        const FemModel::Equation& a = *model.equations.Lookup(id);
        const FemModel::Equation& b = *again.equations.Lookup(id);
        EXPECT_EQ(AbaqusTest::Vec(a.nodes), AbaqusTest::Vec(b.nodes));
        ASSERT_EQ(a.dofs.Count(), b.dofs.Count());
        for (int k = 0; k < a.dofs.Count(); ++k) {
            EXPECT_TRUE(a.dofs[k] == b.dofs[k]);
            EXPECT_EQ(a.coefficients[k], b.coefficients[k]);  // bit for bit
        }
    }
    // Cuts out the text from the first *EQUATION up to the first *Solid, so that only the
    // equations are compared. The text must contain *EQUATION, since substr throws when its start
    // is npos.
    auto equations = [](const std::string& text) {
        const size_t first = text.find("*EQUATION");
        return text.substr(first, text.find("*Solid") - first);
    };
    EXPECT_EQ(equations(Write(again, kAbaqusOutAnalysis)), equations(written));
}

TEST(AbaqusEquations, BrokenBlocksWarnAndTheNextKeywordIsStillRead)
{
    const char* blocks[] = {
        "*EQUATION\n3\n10, 1, 1.0, 2, 1, -1.0\n*NSET, NSET=After\n1\n",           // terms end early
        "*EQUATION\n2\n10, 1, 1.0, 2, 1, -1.0\n2\n*NSET, NSET=After\n1\n",       // a count without terms
        "*EQUATION\n3\n10, 1, 1.0, 2, 1, -1.0\n2\n5, 1, 1.0, 6, 1, -1.0\n*NSET, NSET=After\n1\n",
    };
    // Equations left per block. The first promises three terms and has two: none. The second
    // completes one equation before the count without terms: one. In the third the first equation
    // is short, and the well-formed one after it is dropped too: none.
    const int stored[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
        FemModel model;
        KelTest::LogCapture log;
        ASSERT_TRUE(Read(model, "equation_broken", Deck(blocks[i]))) << i;
        EXPECT_EQ(model.equations.Count(), stored[i]) << i;
        // One warning for the whole block, even where more lines follow the broken equation.
        EXPECT_EQ(log.WarningsContaining("Error processing *EQUATION"), 1) << i;
        EXPECT_EQ(AbaqusTest::NodeSetIds(model, "After"), std::vector<int>{1}) << i;
    }
    FemModel model;
    KelTest::LogCapture log;
    // A missing node is milder than a broken block: node 77 is named in a warning, but the
    // equation is kept.
    ASSERT_TRUE(Read(model, "equation_no_node", Deck("*EQUATION\n2\n77, 1, 1.0, 2, 1, -1.0\n")));
    EXPECT_EQ(model.equations.Count(), 1);
    EXPECT_EQ(log.Warnings("*EQUATION uses node 77, but node does not exist"), 1);
}

}  // namespace
