// The lines and items of the growth history tree, against texts written out by hand.
#include "gui/results/models/views/growth_hist_tree.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

namespace {

using GrowthTree::Kind;
using GrowthTree::Node;
using GrowthTree::Place;
using GrowthTree::Values;

// Copies the labels in row order into standard strings, so one comparison checks the texts, their
// count and their order.
std::vector<std::string> Labels(const KTools::List<Node>& nodes)
{
    std::vector<std::string> out;
    for (const Node& n : nodes) out.push_back(n.label.CStr());
    return out;
}

// Two steps, the second named, with one front of one point holding three K values; in the
// record's map load step 1 has two substeps (results steps 0 and 1) and load step 2 one
// (results step 2), so the lines show results steps 1 and 2.
CrackGrowth History()
{
    CrackGrowth h;
    // Asks for front 0 of step index 1; the tests below count on step 0 being there as well, since
    // the steps list is expected to show two entries.
    h.EnsureFront(1, 0);
    CrackStep& second = h.steps[1];
    second.mask = CrackStep::kName | CrackStep::kExtType | CrackStep::kCycles;
    second.Name = "grown";
    // A value with no name among the extension types, so the step's line is expected to show "?".
    second.ExtType = 3;
    // Has more digits than %g prints by default, which is why the expected line reads 1.23457e+06.
    second.Cycles = 1234567;
    FrontPoint p;
    // The bits decide which lines appear, so each value filled in below needs its own here. The
    // order of the rows comes from the code under test, not from this expression.
    p.mask = FrontPoint::kKs | FrontPoint::kKAng | FrontPoint::kAxes | FrontPoint::kJs;
    // The three entries differ in every component, so a line taken from the wrong results step
    // cannot pass unnoticed. The fractions are exact in binary and print without rounding.
    p.Ks.Append(KTools::Vec3D(10.0, 1.0, 0.5));
    p.Ks.Append(KTools::Vec3D(20.0, 2.0, 0.25));
    p.Ks.Append(KTools::Vec3D(30.0, 3.0, 0.125));
    p.Js.Append(3.0);
    p.Js.Append(4.0);
    p.Js.Append(5.0);
    // In radians; the expected line shows degrees, 0.5 * 180 / pi = 28.6479.
    p.KAng = 0.5;
    p.Axes[0] = KTools::Vec3D(0.0, 1.0, 0.0);
    p.Axes[1] = KTools::Vec3D(-1.0, 0.0, 0.0);
    p.Axes[2] = KTools::Vec3D(0.0, 0.0, 1.0);
    h.steps[1].fronts[0].points.Append(p);
    LoadStepMap map;
    map.AddSubStep(1, 1);
    map.AddSubStep(1, 2);
    map.AddSubStep(2, 1);
    // The map is set under index 0 while the point belongs to step 1, so the load case lines
    // depend on FindLoadStepMap(1) finding it.
    h.SetLoadStepMap(0, map);
    return h;
}

TEST(GrowthHistTree, AnEmptyHistoryHasNothingUnderItsTopItem)
{
    const CrackGrowth empty;
    EXPECT_EQ(GrowthTree::Children(empty, GrowthTree::kTop, Place{}).Count(), 0);
}

// Walks down one branch level by level, building each place by hand instead of taking it from the
// parent's rows, so a wrong level does not hide the ones below it.
TEST(GrowthHistTree, LinesOfEachLevelByHand)
{
    const CrackGrowth h = History();
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kTop, Place{})), (std::vector<std::string>{"Steps"}));
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kSteps, Place{})),
              (std::vector<std::string>{"CrackStep_1", "CrackStep_2: < grown >"}));
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kStep, Place{1})),
              (std::vector<std::string>{"Step Name: < grown >", "Extension Type: < ? >",
                                        "Extension Cycles: < 1.23457e+06 >", "CrackFront_1"}));
    // The front's mask is never set in History, so only the item that depends on the point list
    // appears.
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kFront, Place{1, 0})),
              (std::vector<std::string>{"FrontPointData"}));
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kPointList, Place{1, 0})),
              (std::vector<std::string>{"FrontPoint_1"}));
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kPoint, Place{1, 0, 0})),
              (std::vector<std::string>{"Ks", "Js", "Local Axes", "Kink Angle (deg): < 28.6479 >"}));
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kAxes, Place{1, 0, 0})),
              (std::vector<std::string>{"X Axes: < 0, 1, 0 >", "Y Axes: < -1, 0, 0 >", "Z Axes: < 0, 0, 1 >"}));
    // Load step 1 is its last substep's results step (1), load step 2 results step 2.
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kVecList, Place{1, 0, 0, Values::kKs})),
              (std::vector<std::string>{"LoadCase_0: < 20, 2, 0.25 >", "LoadCase_1: < 30, 3, 0.125 >"}));
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kDblList, Place{1, 0, 0, Values::kJs})),
              (std::vector<std::string>{"LoadCase_0: < 4 >", "LoadCase_1: < 5 >"}));
    // A place the history no longer holds has no children.
    EXPECT_EQ(GrowthTree::Children(h, GrowthTree::kPoint, Place{1, 0, 5}).Count(), 0);
    // The history has two steps, so index 7 fails at the first check, whereas the place above has
    // a valid step and front and fails only at the point.
    EXPECT_EQ(GrowthTree::Children(h, GrowthTree::kStep, Place{7}).Count(), 0);
}

TEST(GrowthHistTree, StepAndFrontValuesByTheirNames)
{
    CrackGrowth h;
    h.EnsureFront(0, 0);
    CrackStep& step = h.steps[0];
    CrackFront& front = step.fronts[0];
    // The front gets no points, so the expected rows have no "FrontPointData". The expected order
    // differs from the order of the bits named here.
    front.mask = CrackFront::kID | CrackFront::kFitParams | CrackFront::kFitExt | CrackFront::kSrcFile;
    front.ID = 7;
    front.FitExt.Append(0.125);
    front.SrcFile = "a.sif";
    front.FitParams.fitType = 4;
    front.FitParams.polyOrder = 2;
    front.FitParams.discardStart = 1;
    front.FitParams.discardEnd = 3;
    front.FitParams.extrapolateStart = 0.5;
    front.FitParams.extrapolateEnd = 1.5;
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kFront, Place{0, 0})),
              (std::vector<std::string>{"Id: < 7 >", "FitFront Extensions:", "FitParameters", "SourceFile: < a.sif >"}));
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kFitParams, Place{0, 0})),
              (std::vector<std::string>{"Smoothing Type: < CUBIC_SPLINE >", "Poly Order: < 2 >",
                                        "Num Discard: < 1 3 >", "Extrapolation: < 0.5 1.5 >"}));
    // The point index is -1 and the front has no points, which shows that a front's list opens
    // without a valid point.
    EXPECT_EQ(Labels(GrowthTree::Children(h, GrowthTree::kDblList, Place{0, 0, -1, Values::kFitExtensions})),
              (std::vector<std::string>{"0: < 0.125 >"}));

    struct Case {
        int mask;
        int value;
        std::string line;
    };
    // The pairs sit on the edges of the name lookups: 7 is the last stop reason with a name and 8
    // the first without. An extra flag beside one method leaves its name intact, but two methods
    // together have none.
    const Case cases[] = {
        {CrackStep::kExtType, 5, "Extension Type: < QUASI_STATIC >"},
        {CrackStep::kExtType, 4, "Extension Type: < USER >"},
        {CrackStep::kStopReason, 7, "Integration Stop Reason: < HCF_THRESH >"},
        {CrackStep::kStopReason, 8, "Integration Stop Reason: < ? >"},
        {CrackStep::kSifCompFlags, CrackStep::kSifVcct | CrackStep::kSifTherm, "Sif Comp Method: < VCCT >"},
        {CrackStep::kSifCompFlags, CrackStep::kSifVcct | CrackStep::kSifDispCorr, "Sif Comp Method: < ? >"},
    };
    for (const Case& c : cases) {
        step.mask = c.mask;
        // All three fields get the same value, so the mask alone decides which line is printed,
        // and a line shown for the wrong field would be noticed.
        step.ExtType = step.StopReason = step.SifCompFlags = c.value;
        const auto lines = Labels(GrowthTree::Children(h, GrowthTree::kStep, Place{0}));
        // The two rows are the value's line and CrackFront_1. The check has to stop the test on
        // failure, because the next line reads the first row.
        ASSERT_EQ(lines.size(), 2u) << c.line;
        EXPECT_EQ(lines[0], c.line);
    }
}

TEST(GrowthHistTree, ChildrenAreMatchedByKeyOrKind)
{
    EXPECT_EQ(std::string(GrowthTree::KeyOf("Extension Type: < DIST >").CStr()), "Extension Type:");
    EXPECT_EQ(std::string(GrowthTree::KeyOf("Kink Angle (deg): < 3 >").CStr()), "Kink Angle");
    const Node line{GrowthTree::kText, "Extension Length: < 2 >", Place{}};
    // Only the value differs, and the key "Extension Length:" leaves it out, so the existing line
    // can be reused.
    EXPECT_TRUE(GrowthTree::Matches(GrowthTree::kText, "Extension Length: < 1 >", line));
    EXPECT_FALSE(GrowthTree::Matches(GrowthTree::kText, "Extension Cycles: < 1 >", line));
    const Node ks{GrowthTree::kVecList, "Ks", Place{}};
    // The kinds already differ, so this is refused before the labels are looked at.
    EXPECT_FALSE(GrowthTree::Matches(GrowthTree::kDblList, "Js", ks));
    const Node fitFront{GrowthTree::kVecList, "FitFront Points:", Place{}};
    // Both are vector lists, so only the label can separate them: "FitFront Points:" does not
    // occur within "FitOldFront Points:".
    EXPECT_FALSE(GrowthTree::Matches(GrowthTree::kVecList, "FitOldFront Points:", fitFront));
    // Steps match by position: another label is no reason to make a new item.
    const Node step{GrowthTree::kStep, "CrackStep_2", Place{1}};
    EXPECT_TRUE(GrowthTree::Matches(GrowthTree::kStep, "CrackStep_1: < old >", step));
}

}  // namespace
