// The crop panel's state without a window: the selection lists a model gives, GetSelections,
// the accept question, the retained-elements file rule, crops of a block whose counts are known
// by construction, and picks whose pixels come from a pinhole projection written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gui/bcs/models/crop_model_disp.hpp"
#include "gui/bcs/models/crop_panel_state.hpp"
#include "gui/bcs/models/croppers.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Copies the keys into an ordered set, so that comparisons do not depend on the table's own order.
std::set<int> Keys(const Dict<int, int>& d)
{
    std::set<int> out;
    for (auto it = d.Begin(); it.Valid(); it.Next()) out.insert(it.Key());
    return out;
}

// ----- Selection lists -----

TEST(CropPanelState, ListsSectionsWithNonEmptySetsAscendingAndHidesInternalGroups)
{
    // Each section stands for one reason to be listed or left out, so a change to one of the
    // filters in FillLists shows up as a wrong id list.
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 1, 1, FemModel::kBrick8);
    // Sets in table order: a listed group, two hidden ones, an empty one (listed as a group).
    model.AddElemSet(11, "Zeta")->AddId(1);
    // Hidden from the groups, yet section 3 below points at the other hidden set and must still be
    // listed as a material.
    model.AddElemSet(12, "fes_inner")->AddId(2);
    model.AddElemSet(13, "section_elset_3")->AddId(2);
    model.AddElemSet(14, "Alpha");
    model.AddElemSet(15, "FES_upper")->AddId(1);
    // Sections in table order 9, 3, 7, 5, 6: 7 names no set, 5 has none, 6 an empty set.
    model.AddSection(9)->elemSet = 11;
    model.AddSection(3)->elemSet = 13;
    model.AddSection(7)->elemSet = 99;
    model.AddSection(5)->elemSet = -1;
    model.AddSection(6)->elemSet = 14;

    CropPanelState state;
    state.FillLists(model);
    EXPECT_TRUE(state.listsFilled);
    // Section 9 covers set 11 and section 3 covers set 13, each with one element. They were added
    // as 9 then 3, so the expected order also shows the sorting.
    EXPECT_EQ(std::vector<int>(state.materialIds.begin(), state.materialIds.end()), (std::vector<int>{3, 9}));
    EXPECT_EQ(state.materialChecks.Count(), 2);
    EXPECT_TRUE(state.hasMaterials.value);
    std::vector<std::string> groups;
    for (const String& g : state.groupNames) groups.emplace_back(g.CStr());
    // Byte order: capitals first; "fes_" and "section_elset_" only in lower case are hidden.
    std::vector<std::string> expected{"Alpha", "FES_upper", "Zeta"};
    // The mesher may add sets of its own, so the expectation is completed from the model rather
    // than fixed to three names.
    for (auto it = model.elemSets.Begin(); it.Valid(); it.Next()) {
        const std::string name = it.Value().name.CStr();
        // rfind with position 0 can match only at the very start, which makes it a prefix test.
        if (name != "Alpha" && name != "FES_upper" && name != "Zeta" && name.rfind("fes_", 0) != 0 &&
            name.rfind("section_elset_", 0) != 0)
            expected.push_back(name);  // sets the mesher itself made
    }
    // std::string compares chars as unsigned bytes, as strcmp does, so both sides are sorted by
    // the same rule.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(groups, expected);
    EXPECT_EQ(state.groupChecks.Count(), static_cast<int>(expected.size()));
    EXPECT_TRUE(state.hasGroups.value);
}

TEST(CropPanelState, OneMaterialAndOnlyInternalGroupsListNothingToChoose)
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(1, 1, 1), 1, 1, 1, FemModel::kBrick8);
    // Removes whatever sections exist so far, so that section 1 added below is the only candidate
    // material.
    model.sections.Clear();
    model.AddElemSet(21, "fes_a")->AddId(1);
    model.AddElemSet(22, "section_elset_1")->AddId(1);
    // The set is hidden as a group but holds an element, so the section is still counted: one id
    // in materialIds, and hasMaterials false because it takes two.
    model.AddSection(1)->elemSet = 22;
    // Only the two internal sets stay (the model adds "all_elements" of its own).
    List<int> doomed;
    // The ids are collected first and removed in a second loop, so the table is not changed while
    // it is being walked.
    for (auto it = model.elemSets.Begin(); it.Valid(); it.Next())
        if (it.Key() != 21 && it.Key() != 22) doomed.Append(it.Key());
    for (int id : doomed) model.elemSets.Remove(id);
    // An assertion that ends the test, since the group checks below mean nothing if another set is
    // left.
    ASSERT_EQ(model.elemSets.Count(), 2);

    CropPanelState state;
    state.FillLists(model);
    EXPECT_EQ(state.materialIds.Count(), 1);
    EXPECT_FALSE(state.hasMaterials.value);
    EXPECT_EQ(state.groupNames.Count(), 0);
    EXPECT_FALSE(state.hasGroups.value);
    bool useMaterials = false, useGroups = false;
    // Both lists start with an old entry, to show that GetSelections empties them even when it
    // reports neither list as used.
    List<int> materials{42};
    List<String> names{"stale"};
    state.GetSelections(useMaterials, materials, useGroups, names);
    EXPECT_FALSE(useMaterials);
    EXPECT_FALSE(useGroups);
    EXPECT_EQ(materials.Count(), 0);
    EXPECT_EQ(names.Count(), 0);
}

TEST(CropPanelState, GetSelectionsReportsCheckedEntriesInListOrderAndNeverClearsTheFlags)
{
    CropPanelState state;
    // The lists are filled by hand, without FillLists, so the test rests on no model. Ids and
    // flags must be given in equal number, as they are paired by index.
    state.materialIds = List<int>{2, 4, 8};
    for (bool b : {true, false, true}) state.materialChecks.KTools::List<bool>::Append(b);
    state.hasMaterials.value = true;
    state.groupNames = List<String>{"a", "b"};
    for (bool b : {false, false}) state.groupChecks.KTools::List<bool>::Append(b);
    state.hasGroups.value = true;
    state.cropMethod.value = kCropPrincipalPlane;  // the method plays no part

    bool useMaterials = false, useGroups = false;
    List<int> materials;
    List<String> groups{"x"};
    state.GetSelections(useMaterials, materials, useGroups, groups);
    EXPECT_TRUE(useMaterials);
    // The flags true, false, true pick the first and third of 2, 4, 8.
    EXPECT_EQ(std::vector<int>(materials.begin(), materials.end()), (std::vector<int>{2, 8}));
    EXPECT_TRUE(useGroups);  // an unchecked list still reports its use
    EXPECT_EQ(groups.Count(), 0);

    // The ticked entries stay in the lists, but with both flags false GetSelections must not copy
    // them: materials goes from two ids to none.
    state.hasMaterials.value = false;
    state.hasGroups.value = false;
    // Preset to true because GetSelections has no path that writes false; a caller has to start
    // them at false itself.
    useMaterials = useGroups = true;
    state.GetSelections(useMaterials, materials, useGroups, groups);
    EXPECT_TRUE(useMaterials);  // only ever set
    EXPECT_TRUE(useGroups);
    EXPECT_EQ(materials.Count(), 0);
}

// ----- The accept question -----

TEST(CropPanelState, AcceptQuestionRule)
{
    // Each row gives the method, the two inputs of VerifyAsks and the answer expected from them.
    struct Case {
        int method;
        bool boxDefined;
        bool previewPending;
        bool asks;
    };
    // The rubber band needs both inputs, so it has a row with each one missing. The id methods
    // ignore boxDefined, and the last four rows set both inputs to show that those methods never
    // ask.
    const Case cases[] = {
        {kCropRubberBand, true, true, true},      {kCropRubberBand, false, true, false},
        {kCropRubberBand, true, false, false},    {kCropByMaterial, false, true, true},
        {kCropByMaterial, false, false, false},   {kCropByElemGroup, false, true, true},
        {kCropFromFile, false, true, true},       {kCropFromFile, true, false, false},
        {kCropPrincipalPlane, true, true, false}, {kCropNormalPlane, true, true, false},
        {kCropThreePoints, true, true, false},    {kCropElementByElement, true, true, false},
    };
    for (const Case& c : cases) {
        // A fresh state for each row, so nothing carries over from the row before.
        CropPanelState state;
        state.cropMethod.value = c.method;
        state.boxDefined = c.boxDefined;
        state.previewPending = c.previewPending;
        EXPECT_EQ(state.VerifyAsks(), c.asks) << "method " << c.method << " box " << c.boxDefined << " pending "
                                               << c.previewPending;
    }
}

// ----- Retained-elements files -----

TEST(CropPanelState, RetainedFileEntries)
{
    // ids holds the complete result, so an id too many fails as surely as one missing.
    struct Case {
        const char* text;
        std::set<int> ids;
    };
    // The line "7 8 9" gives just 7, as the first token alone counts. A lone carriage return ends
    // a line too, so "3\r4\r" is two lines. A range of one, "6-6", is valid.
    const Case cases[] = {
        {"10\n12-14\n7 8 9\n", {10, 12, 13, 14, 7}},
        {"", {}},
        {"\n  \n\t\n", {}},
        {"5\r\n6-7\r\n", {5, 6, 7}},
        {"3\r4\r", {3, 4}},
        {"  2\tjunk after the token\n", {2}},
        {"6-6 7\n", {6}},
        {"4-4\n4\n", {4}},
        {"9", {9}},  // no final line end
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        Dict<int, int> ids;
        ids.Insert(999, 0);  // replaced on success
        RetainedFileError error;
        EXPECT_TRUE(ReadRetainedElementIds(in, ids, error)) << c.text;
        EXPECT_EQ(error.line, 0);
        // Comparing whole key sets also proves that 999 is gone, since it appears in no row.
        EXPECT_EQ(Keys(ids), c.ids) << c.text;
    }
}

TEST(CropPanelState, RetainedFileBadLinesAreReportedAndChangeNothing)
{
    // token is the text the error must carry, with neither a carriage return nor a line feed at
    // its end.
    struct Case {
        const char* text;
        int line;
        const char* token;
    };
    const Case cases[] = {
        {"14-12\n", 1, "14-12"},
        {"-3\n", 1, "-3"},
        {"abc\n", 1, "abc"},
        {"1\n\n2-3\n0\n", 4, "0"},
        {"1\r\n+5\r\n", 2, "+5"},
        {"7-\n", 1, "7-"},
        {"3-x\n", 1, "3-x"},
        {"2-3-4\n", 1, "2-3-4"},
        {"5x\n", 1, "5x"},
        {"99999999999\n", 1, "99999999999"},
        {"1\n2\nabc\n-3\n", 3, "abc"},  // the first bad line
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        Dict<int, int> ids;
        // Survives each row, including those where good lines such as 1 and 2 come before the bad
        // one.
        ids.Insert(42, 0);
        RetainedFileError error;
        EXPECT_FALSE(ReadRetainedElementIds(in, ids, error)) << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_STREQ(error.text.CStr(), c.token);
        EXPECT_EQ(Keys(ids), (std::set<int>{42})) << c.text;
    }
}

TEST(CropPanelState, RangesWiderThanTheModelListOnlyItsElements)
{
    Dict<int, bool> elements;
    // Three elements with gaps between them: a span of up to three is listed id by id, a longer
    // one is matched against these keys.
    for (int id : {3, 5, 9}) elements.Insert(id, true);
    struct Case {
        const char* text;
        std::set<int> ids;
    };
    // "5-99999999999" reaches past the last element and keeps 5 and 9. "2-8" spans seven ids and
    // keeps 3 and 5. "4-5" spans two, so 4 is listed although the model has no such element, and
    // so is the single id 11.
    const Case cases[] = {
        {"5-99999999999\n", {5, 9}},  // an end beyond the largest int
        {"1-2147483647\n", {3, 5, 9}},
        {"2-8\n", {3, 5}},             // wider than the model's three elements
        {"4-5\n11\n", {4, 5, 11}},    // narrow ranges and single ids as listed
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        Dict<int, int> ids;
        RetainedFileError error;
        // The elements table is passed here, unlike in the tests above, and that turns on the
        // limit for wide ranges.
        ASSERT_TRUE(ReadRetainedElementIds(in, ids, error, &elements)) << c.text;
        EXPECT_EQ(Keys(ids), c.ids) << c.text;
    }
}

TEST(CropPanelState, HiddenGroupNamesAreExactCase)
{
    // The names without their final underscore are shorter than the prefix and must stay visible,
    // as must the one in capitals.
    EXPECT_TRUE(IsHiddenElemGroupName("fes_x"));
    EXPECT_TRUE(IsHiddenElemGroupName("section_elset_12"));
    EXPECT_FALSE(IsHiddenElemGroupName("FES_x"));
    EXPECT_FALSE(IsHiddenElemGroupName("fes"));
    EXPECT_FALSE(IsHiddenElemGroupName("section_elset"));
    EXPECT_FALSE(IsHiddenElemGroupName(""));
}

// ----- Crops of a 10 x 10 x 10 block -----

struct Block {
    // Unit cubes from the origin, so each layer in z holds 100 elements and the block 1000.
    // Expected counts follow from that: 500 up to z = 5 and 600 up to z = 6.
    FemModel model;
    Block() { KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(10, 10, 10), 10, 10, 10, FemModel::kBrick8); }

    // The elements whose corners all lie at z <= limit, from the node coordinates.
    std::set<int> AllBelow(double limit) const
    {
        std::set<int> out;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            bool all = true;
            // The small tolerance admits nodes on the limit itself despite rounding. Once all is
            // false, the && skips further lookups.
            for (int n : it.Value().nodes) all = all && model.nodes.Find(n)->position.z <= limit + 1e-9;
            if (all) out.insert(it.Key());
        }
        return out;
    }
};

// Kept ids as an ordered set, ready to compare with AllBelow or to hand to Runs, which needs
// ascending order.
std::set<int> Kept(const CropModel& m)
{
    List<int> ids;
    m.GetKeptElems(ids);
    return std::set<int>(ids.begin(), ids.end());
}

// The runs of an ascending id set written the way the file is specified: a run of two or more as
// "a-b", a lone id alone, one entry a line.
std::string Runs(const std::set<int>& ids)
{
    std::string out;
    auto it = ids.begin();
    while (it != ids.end()) {
        // For 1, 2, 3, 7 the first pass moves last on to 3 and writes "1-3"; the second starts at
        // 7, finds no successor and writes "7".
        const int first = *it;
        int last = first;
        auto next = std::next(it);
        while (next != ids.end() && *next == last + 1) last = *next++;
        out += last > first ? std::to_string(first) + "-" + std::to_string(last) : std::to_string(first);
        out += "\n";
        // next already stands on the first id after the run, so no id is written twice or skipped.
        it = next;
    }
    return out;
}

TEST(CropPanelState, PrincipalPlaneCropsOfABlockKeepTheCountsKnownByConstruction)
{
    Block block;
    const std::set<int> lower = block.AllBelow(5.0);
    // Guards the helper itself: were its count wrong, the comparisons below would prove nothing.
    ASSERT_EQ(lower.size(), 500u);
    for (int retainIf : {1, 0}) {
        // Built anew for each retain rule, as the crop of the first pass would otherwise still be
        // in force.
        CropModelDisp cropModel(&block.model);
        CropPanelState state;
        state.cropMethod.value = kCropPrincipalPlane;
        state.planeAxis.value = 2;  // "XY"
        state.planeOffset.value = 5.0;
        state.keepSide.value = 0;
        state.retainIf.value = retainIf;
        // The preview comes before the crop on the same object, so the undo count of 1 below also
        // shows that previewing adds no step.
        state.ApplyCropper(cropModel, nullptr, true);
        EXPECT_TRUE(state.previewPending);
        EXPECT_EQ(Kept(cropModel).size(), 1000u) << "a preview cuts nothing";
        state.ApplyCropper(cropModel, nullptr, false);
        EXPECT_FALSE(state.previewPending);
        if (retainIf == 1) {
            EXPECT_EQ(Kept(cropModel), lower);
        } else {
            // Elements between z = 5 and z = 6 have their lower nodes on the plane. Those nodes
            // count as in, and with "One Node In" that is enough to keep the layer of 100.
            EXPECT_EQ(Kept(cropModel), block.AllBelow(6.0)) << "the layer touching z = 5 stays";
        }
        EXPECT_EQ(cropModel.undoSteps.Count(), 1);
        cropModel.Undo();
        EXPECT_EQ(Kept(cropModel).size(), 1000u);
        cropModel.Redo();
        EXPECT_EQ(Kept(cropModel).size(), retainIf == 1 ? 500u : 600u);
    }
}

TEST(CropPanelState, WrittenRetainedFileIsOneRangePerRunAndReadsBackAsTheRetainedSet)
{
    Block block;
    CropModelDisp cropModel(&block.model);
    CropPanelState state;
    // cropMethod and keepSide are left alone, so this crop relies on their starting values being
    // the principal plane and the negative side.
    state.planeAxis.value = 2;
    state.planeOffset.value = 5.0;
    state.retainIf.value = 1;
    state.ApplyCropper(cropModel, nullptr, false);
    const std::set<int> kept = Kept(cropModel);
    ASSERT_EQ(kept, block.AllBelow(5.0));
    std::ostringstream out;
    cropModel.WriteElemList(out);
    // The expected text comes from the kept set by way of Runs, so both the grouping into ranges
    // and the ids are checked.
    EXPECT_EQ(out.str(), Runs(kept));
    std::istringstream in(out.str());
    Dict<int, int> ids;
    RetainedFileError error;
    ASSERT_TRUE(ReadRetainedElementIds(in, ids, error));
    EXPECT_EQ(Keys(ids), kept);

    // The file read back as method 7 retains the same elements from an uncropped copy.
    CropModelDisp fresh(&block.model);
    // The plane values stay set from the first crop but have no effect now, since the method
    // decides which values CurrentCropper reads.
    state.cropMethod.value = kCropFromFile;
    state.fileElementIds = ids;
    state.ApplyCropper(fresh, nullptr, false);
    EXPECT_EQ(Kept(fresh), kept);
}

TEST(CropPanelState, EmptyIdListsPreviewAndCropNothing)
{
    Block block;
    CropModelDisp cropModel(&block.model);
    CropPanelState state;
    for (int method : {kCropByMaterial, kCropByElemGroup}) {
        state.cropMethod.value = method;
        // The lists are empty because FillLists was never called; the model itself is valid and
        // plays no part in the null answer.
        std::unique_ptr<CropperDisp> temporary;
        EXPECT_EQ(state.CurrentCropper(cropModel.model.get(), nullptr, temporary), nullptr);
        state.ApplyCropper(cropModel, nullptr, false);
        // previewPending follows the argument in both directions even though there was no cropper
        // to apply.
        EXPECT_FALSE(state.previewPending);
        EXPECT_EQ(cropModel.undoSteps.Count(), 0);
        state.ApplyCropper(cropModel, nullptr, true);
        EXPECT_TRUE(state.previewPending);
    }
    EXPECT_EQ(Kept(cropModel).size(), 1000u);
}

TEST(CropPanelState, CroppersTakeTheSideAndRetainRuleAndTheMethodsParameters)
{
    CropPanelState state;
    // Both values differ from 0, so that a cropper built without them would show it in its flags.
    state.keepSide.value = 1;
    state.retainIf.value = 1;
    state.normalX.value = 0.0;
    state.normalY.value = 3.0;
    state.normalZ.value = 4.0;
    state.normalOffset.value = 2.0;
    state.cropMethod.value = kCropNormalPlane;
    std::unique_ptr<CropperDisp> temporary;
    // The model may be null because the methods used in this test do not read it. The pointer is
    // good only until the next call, which resets temporary.
    const auto* plane = dynamic_cast<const NormalPlaneCropper*>(state.CurrentCropper(nullptr, nullptr, temporary));
    ASSERT_NE(plane, nullptr);
    EXPECT_FALSE(plane->keepInside);
    EXPECT_TRUE(plane->removeIfAnyNodeOutside);
    // The length of (0, 3, 4) is 5, so the components become 3 / 5 and 4 / 5.
    EXPECT_NEAR(plane->normal.y, 0.6, 1e-15);
    EXPECT_NEAR(plane->normal.z, 0.8, 1e-15);
    EXPECT_EQ(plane->offset, 2.0);

    state.cropMethod.value = kCropElementByElement;
    EBECropper picked;
    // Same address, not merely an equal object: picks gathered in the caller's cropper must be the
    // ones applied.
    EXPECT_EQ(state.CurrentCropper(nullptr, &picked, temporary), &picked);
    // Without a caller's cropper, an empty one is made and takes the panel's side and retain
    // values, which the next checks confirm.
    const CropperDisp* empty = state.CurrentCropper(nullptr, nullptr, temporary);
    ASSERT_NE(dynamic_cast<const EBECropper*>(empty), nullptr);
    EXPECT_FALSE(empty->keepInside);
    EXPECT_TRUE(empty->removeIfAnyNodeOutside);
    EXPECT_EQ(empty->GetIdSet()->Count(), 0);

    state.cropMethod.value = kCropRubberBand;
    state.boxShape.value = 1;
    EXPECT_NE(dynamic_cast<const DragCylinderCropper*>(state.CurrentCropper(nullptr, nullptr, temporary)), nullptr);
    state.boxShape.value = 0;
    EXPECT_NE(dynamic_cast<const DragBoxCropper*>(state.CurrentCropper(nullptr, nullptr, temporary)), nullptr);

    // normalX is 0 already, so this makes the whole entry zero and reaches the branch that avoids
    // the division.
    state.normalY.value = 0.0;
    state.normalZ.value = 0.0;
    const Vec3D zero = state.UnitNormal();
    EXPECT_EQ(zero.x, 0.0);
    EXPECT_EQ(zero.y, 0.0);
    EXPECT_EQ(zero.z, 0.0);
}

TEST(CropPanelState, PlaneEditsPreviewOnlyThePlaneMethods)
{
    Block block;
    CropModelDisp cropModel(&block.model);
    CropPanelState state;
    // Runs through the values of CropMethod from 0 to 7; just the first two are planes.
    for (int method = 0; method <= 7; ++method) {
        state.cropMethod.value = method;
        EXPECT_EQ(state.PreviewPlane(cropModel), method <= 1) << method;
    }
}

// ----- Picks -----

// A pinhole camera of the display's kind written out by hand: the vertical field of view, the
// aspect ratio of the view, pixel rows counted from the top.
struct Pinhole {
    // The up vector need not be at right angles to the view; Pixel derives a perpendicular one.
    Vec3D eye, target, up;
    double fovDegrees;
    int width, height;

    void Pixel(const Vec3D& p, double& px, double& py) const
    {
        // Points from the target to the eye, against the view, which is why depth below takes a
        // minus sign to be positive in front of the eye.
        const Vec3D back = (eye - target).Normalized();
        const Vec3D right = up.Cross(back).Normalized();
        const Vec3D upward = back.Cross(right);
        const Vec3D d = p - eye;
        const double depth = -d.Dot(back);
        // Half the angle in radians, as degrees * pi / 360: 35 degrees gives the tangent of 17.5
        // degrees, about 0.315. The angle is vertical, so the x line widens it by width / height.
        const double t = std::tan(fovDegrees * M_PI / 360.0);
        const double ndcX = d.Dot(right) / depth / (t * width / height);
        const double ndcY = d.Dot(upward) / depth / t;
        // Maps -1..1 to 0..width, and the y line flips the sign because rows grow downwards. A
        // point on the view axis lands at (320, 300) in a 640 x 600 view.
        px = (ndcX + 1.0) * 0.5 * width;
        py = (1.0 - ndcY) * 0.5 * height;
    }
    KELView::Camera Camera() const
    {
        KELView::Camera c;
        c.eye = eye;
        c.centre = target;
        c.up = up;
        c.fieldOfView = fovDegrees;
        // The near and far distances do not enter Pixel; they just have to enclose the block,
        // which lies between about 30 and 40 units from the eye.
        c.nearDist = 1.0;
        c.farDist = 200.0;
        return c;
    }
};

// The eye is above the block and within its outline in x and y, so the top hides the sides. A
// pixel covers about 0.03 units on the plane z = 10, which sets the scale for the tolerances
// below.
const Pinhole kTopView{Vec3D(3.0, 4.0, 40.0), Vec3D(5.0, 5.0, 5.0), Vec3D(0.0, 1.0, 0.0), 35.0, 640, 600};

// The element of the block's cell (i, j, k), from the node coordinates.
int CellElement(const FemModel& model, int i, int j, int k)
{
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        // Starts far above any coordinate, so the first node replaces it. With unit cells from the
        // origin, an element's lowest corner is its cell index (i, j, k).
        Vec3D lo(1e9, 1e9, 1e9);
        for (int n : it.Value().nodes) {
            const Vec3D& p = model.nodes.Find(n)->position;
            lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        }
        if (std::abs(lo.x - i) < 1e-9 && std::abs(lo.y - j) < 1e-9 && std::abs(lo.z - k) < 1e-9) return it.Key();
    }
    return -1;
}

TEST(CropPanelState, ElementPickAtAFaceCentreReturnsItsElementAndAMissReturnsMinusOne)
{
    Block block;
    CropModelDisp cropModel(&block.model);
    const KELView::Camera camera = kTopView.Camera();
    struct Cell {
        int i, j;
    };
    // Two opposite corner cells and two others. A face centre is half a unit from its edges, about
    // 16 pixels, so cutting the pixel to whole numbers cannot reach a neighbour.
    for (const Cell c : {Cell{0, 0}, Cell{4, 7}, Cell{9, 9}, Cell{2, 8}}) {
        double px = 0, py = 0;
        kTopView.Pixel(Vec3D(c.i + 0.5, c.j + 0.5, 10.0), px, py);  // the top face's centre
        const KELView::PickRay ray = CameraPixelRay(camera, kTopView.width, kTopView.height,
                                                    static_cast<int>(px), static_cast<int>(py), 5);
        // Layer 9 is the top one, from z = 9 to z = 10; a pick that ignored depth could return an
        // element further down.
        EXPECT_EQ(cropModel.PickElement(ray), CellElement(block.model, c.i, c.j, 9)) << c.i << " " << c.j;
    }
    double px = 0, py = 0;
    kTopView.Pixel(Vec3D(-3.0, 5.0, 10.0), px, py);  // beside the block
    // Makes sure the pixel is not left of the view; it falls near column 73. The line of sight
    // moves further from the block as it goes down.
    ASSERT_GE(px, 0.0);
    const KELView::PickRay miss =
        CameraPixelRay(camera, kTopView.width, kTopView.height, static_cast<int>(px), static_cast<int>(py), 5);
    EXPECT_EQ(cropModel.PickElement(miss), -1);
}

TEST(CropPanelState, ModelPointPickMeetsTheNearestRetainedFace)
{
    Block block;
    CropModelDisp cropModel(&block.model);
    const KELView::Camera camera = kTopView.Camera();
    double px = 0, py = 0;
    kTopView.Pixel(Vec3D(3.5, 6.5, 10.0), px, py);
    const KELView::PickRay ray =
        CameraPixelRay(camera, kTopView.width, kTopView.height, static_cast<int>(px), static_cast<int>(py), 5);
    Vec3D hit;
    ASSERT_TRUE(PickModelPoint(cropModel, ray, hit));
    // The tolerance can be tight because the whole top face lies in z = 10, while x and y depend
    // on the rounding of the pixel.
    EXPECT_NEAR(hit.z, 10.0, 1e-9);
    // The ray is the pinhole's line of sight through the pixel: it meets z = 10 within a pixel.
    EXPECT_NEAR(hit.x, 3.5, 0.06);
    EXPECT_NEAR(hit.y, 6.5, 0.06);

    // Cropped at z = 5, the same line of sight meets the new top.
    CropPanelState state;
    // The retain rule "All Nodes In" leaves nothing above z = 5, so the new top is flat at that
    // height.
    state.planeAxis.value = 2;
    state.planeOffset.value = 5.0;
    state.retainIf.value = 1;
    state.ApplyCropper(cropModel, nullptr, false);
    // The camera has not moved, so the earlier ray still holds. It must now run past the removed
    // top and meet the face below it.
    ASSERT_TRUE(PickModelPoint(cropModel, ray, hit));
    EXPECT_NEAR(hit.z, 5.0, 1e-9);

    kTopView.Pixel(Vec3D(-3.0, 5.0, 10.0), px, py);
    const Vec3D untouched(7, 7, 7);
    // Overwrites the earlier hit, so that a value written during a miss would be noticed.
    hit = untouched;
    EXPECT_FALSE(PickModelPoint(cropModel,
                                CameraPixelRay(camera, kTopView.width, kTopView.height, static_cast<int>(px),
                                               static_cast<int>(py), 5),
                                hit));
    EXPECT_EQ(hit.x, 7.0);
}

TEST(CropPanelState, PixelRayRunsThroughThePointThePinholeSeesThere)
{
    const KELView::Camera camera = kTopView.Camera();
    // The points lie on the block's edges at three depths, so a wrong direction shows up even if
    // the ray fits at one depth.
    for (const Vec3D p : {Vec3D(0, 0, 10), Vec3D(10, 3, 0), Vec3D(7, 10, 5)}) {
        double px = 0, py = 0;
        kTopView.Pixel(p, px, py);
        // The pixel whose ray the display casts through the point: rows count from the top and
        // the display's row is one less than the pinhole's coordinate.
        const KELView::PickRay ray = CameraPixelRay(camera, kTopView.width, kTopView.height,
                                                    static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), 0);
        // A unit axis is needed for the next step: taking away the part of the offset along the
        // ray leaves the perpendicular part, whose length is the point's distance from the line.
        const Vec3D axis = (ray.farPoint - ray.nearPoint).Normalized();
        const Vec3D off = (p - ray.nearPoint) - axis * (p - ray.nearPoint).Dot(axis);
        EXPECT_LT(off.Length(), 0.15) << p.x << " " << p.y << " " << p.z;  // within about two pixels
    }
}

TEST(CropPanelState, RubberBoxPlanesEncloseWhatTheBandCovers)
{
    const KELView::Camera camera = kTopView.Camera();
    const int w = kTopView.width, h = kTopView.height;
    // Press at the bottom right, release at the top left: the corners come out ordered anyway.
    int cx[4], cy[4];
    RubberBoxCorners(400, 380, 200, 150, cx, cy);
    EXPECT_EQ((std::vector<int>{cx[0], cy[0], cx[1], cy[1], cx[2], cy[2], cx[3], cy[3]}),
              (std::vector<int>{200, 150, 400, 150, 400, 380, 200, 380}));
    KELView::PickRay rays[4];
    // One ray per corner in the order given by RubberBoxCorners, which RubberBoxPlanes needs for
    // normals that point outwards.
    for (int k = 0; k < 4; ++k) rays[k] = CameraPixelRay(camera, w, h, cx[k], cy[k], 5);
    const CropBoxPlanes planes = RubberBoxPlanes(rays);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(planes.normals[k].Length(), 1.0, 1e-12);
    // Applies the rule stated with CropBoxPlanes: all four values must be negative, so a point
    // exactly on a side counts as outside.
    auto inside = [&](const Vec3D& p) {
        for (int k = 0; k < 4; ++k)
            if (planes.normals[k].Dot(p) + planes.offsets[k] >= 0.0) return false;
        return true;
    };
    // Points at several depths whose pinhole pixels lie well inside or well outside the band.
    for (const Vec3D p : {Vec3D(0, 0, 0), Vec3D(5, 5, 10), Vec3D(8, 9, 3), Vec3D(-2, 1, 7), Vec3D(12, -3, 0)}) {
        double px = 0, py = 0;
        kTopView.Pixel(p, px, py);
        // The band runs from 200 to 400 and from 150 to 380. Each test keeps 5 pixels away from a
        // side, so rounding cannot decide the result. The point (5, 5, 10), for instance, falls
        // near (329, 295) and is covered.
        const bool covered = px > 205 && px < 395 && py > 155 && py < 375;
        const bool clear = px < 195 || px > 405 || py < 145 || py > 385;
        // A point in the strip between both tests has no sure answer, so it stops the test instead
        // of being taken as outside.
        ASSERT_TRUE(covered || clear) << "a test point too near a side";
        EXPECT_EQ(inside(p), covered) << p.x << " " << p.y << " " << p.z;
    }
}

TEST(CropPanelState, DegenerateRubberBandsGiveZeroNormals)
{
    const KELView::Camera camera = kTopView.Camera();
    struct Case {
        int px, py, rx, ry;
        int zeroNormals;
    };
    // With a single pixel all four sides have no length. A flat band keeps its two long sides and
    // loses the two short ones, and a real rectangle loses none.
    for (const Case c : {Case{300, 300, 300, 300, 4}, Case{100, 300, 400, 300, 2}, Case{250, 100, 250, 500, 2},
                         Case{100, 100, 400, 500, 0}}) {
        int cx[4], cy[4];
        RubberBoxCorners(c.px, c.py, c.rx, c.ry, cx, cy);
        KELView::PickRay rays[4];
        for (int k = 0; k < 4; ++k) rays[k] = CameraPixelRay(camera, kTopView.width, kTopView.height, cx[k], cy[k], 5);
        const CropBoxPlanes planes = RubberBoxPlanes(rays);
        int zeros = 0;
        // An exact comparison with 0 works because equal pixels give identical rays, whose
        // difference is exactly zero.
        for (int k = 0; k < 4; ++k) zeros += planes.normals[k].Length() == 0.0 ? 1 : 0;
        EXPECT_EQ(zeros, c.zeroNormals) << c.px << "," << c.py << " " << c.rx << "," << c.ry;
    }
}

TEST(CropPanelState, RubberCylinderFromTwoRays)
{
    KELView::PickRay press, release;
    // Both rays run straight down from z = 10 to z = -10, so their mid points are (1, 2, 0) and
    // (4, 6, 0), which differ by 3 and 4.
    press.nearPoint = Vec3D(1, 2, 10);
    press.farPoint = Vec3D(1, 2, -10);
    release.nearPoint = Vec3D(4, 6, 10);
    release.farPoint = Vec3D(4, 6, -10);
    const CropCylinder c = RubberCylinder(press, release);
    EXPECT_DOUBLE_EQ(c.radius, 5.0);  // the 3-4-5 triangle
    EXPECT_EQ(c.centre.z, 10.0);
    // Far minus near, -10 - 10, which shows that the direction keeps its length. The centre stays
    // at the near point, not the mid point.
    EXPECT_EQ(c.direction.z, -20.0);
    // A click without a drag gives a cylinder of no width.
    EXPECT_EQ(RubberCylinder(press, press).radius, 0.0);
    // Offsets of 3 and 4 pixels give exactly 5, so cutting off the fraction loses nothing here.
    EXPECT_EQ(RubberCircleRadius(10, 10, 13, 14), 5);
    EXPECT_EQ(RubberCircleRadius(0, 0, 1, 1), 1);  // sqrt 2 truncated
    EXPECT_EQ(RubberCircleRadius(7, 7, 7, 7), 0);
    EXPECT_EQ(AxisCoordinate(Vec3D(1, 2, 3), 0), 1.0);
    EXPECT_EQ(AxisCoordinate(Vec3D(1, 2, 3), 1), 2.0);
    EXPECT_EQ(AxisCoordinate(Vec3D(1, 2, 3), 2), 3.0);
}

}  // namespace
