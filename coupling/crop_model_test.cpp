// Cropping: range crops counted by hand, undo and redo, dangling elements, element groups and
// element list files.
#include "coupling/crop_model.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "ktools/fem/id_set.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/fem/structured_block.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

namespace {

// Keeps (or removes) the listed element ids.
class IdCropper : public Cropper {
public:
    IdCropper(std::initializer_list<int> ids, bool keep) : keep_(keep)
    {
        for (const int id : ids) ids_.Insert(id, 0);
    }
    int Classify(const Vec3D&, double) const override { return kInside; }
    bool SelectsByIds() const override { return true; }
    bool KeepsListedIds() const override { return keep_; }
    const Dict<int, int>* GetIdSet() const override { return &ids_; }

private:
    Dict<int, int> ids_;
    bool keep_;
};

std::set<int> Kept(const CropModel& crop)
{
    List<int> ids;
    crop.GetKeptElems(ids);
    return std::set<int>(ids.begin(), ids.end());
}

RangeCropper Box(double x0, double x1, double y0, double y1, double z0, double z1)
{
    RangeCropper box;
    box.useX = box.useY = box.useZ = true;
    box.xRange[0] = x0;
    box.xRange[1] = x1;
    box.yRange[0] = y0;
    box.yRange[1] = y1;
    box.zRange[0] = z0;
    box.zRange[1] = z1;
    return box;
}

// Keeps the bricks whose nodes all lie at x <= limit.
RangeCropper KeepXUpTo(double limit)
{
    RangeCropper ranges;
    ranges.useX = true;
    ranges.xRange[0] = -1e9;
    ranges.xRange[1] = limit;
    return ranges;
}

}  // namespace

TEST(CropModel, RangeCropKeepsTheCellsInsideTheBoxAndUndoRestoresThem)
{
    FemModel block;
    KelTest::BlockMesher(block).AddBlock(Vec3D(0, 0, 0), Vec3D(10, 10, 10), 10, 10, 10, FemModel::kBrick20);
    CropModel crop(&block);
    EXPECT_DOUBLE_EQ(crop.halfExtent, 5.0);
    EXPECT_DOUBLE_EQ(crop.tolerance, 5e-5);

    struct Case {
        double x1, y1, z1;
        size_t kept;
    };
    // box [0, x1] x [0, y1] x [0, z1]: the whole cells inside, 3 x 4 x 5 and so on; a bound
    // half a cell into the next layer keeps only the layers below it; one within the
    // tolerance of a cell face counts as on it
    for (const Case& c : {Case{3, 4, 5, 60}, Case{3.5, 4, 5, 60}, Case{3 - 1e-5, 4 + 1e-5, 5, 60},
                          Case{10, 10, 1, 100}, Case{20, 20, 20, 1000}}) {
        crop.Reset();
        crop.Crop(Box(0, c.x1, 0, c.y1, 0, c.z1));
        EXPECT_EQ(Kept(crop).size(), c.kept) << c.x1 << " " << c.y1 << " " << c.z1;
        EXPECT_EQ(crop.undoSteps.Count(), 1);
    }
    crop.Reset();
    crop.Crop(Box(0, 3, 0, 4, 0, 5));
    crop.Undo();
    EXPECT_EQ(Kept(crop).size(), 1000u);
    crop.Redo();
    EXPECT_EQ(Kept(crop).size(), 60u);
    // empty stacks: nothing happens
    crop.Redo();
    crop.Undo();
    crop.Undo();
    crop.Undo();
    EXPECT_EQ(Kept(crop).size(), 1000u);
    EXPECT_EQ(crop.redoSteps.Count(), 1);
}

TEST(CropModel, RangeCropClassesCornersWhateverTheNodeIds)
{
    // Three unit bricks in a row along x. Node ids close together, or spread over the int
    // range; corners of the last brick at x = 3 may name nodes the model does not have (beyond
    // every id it has): a corner without a point is outside nothing.
    struct Case {
        long long spacing;
        bool lastCornersMissing;
        double limit;
        bool anyOutside;
        std::set<int> kept;
    };
    const Case cases[] = {
        {1, false, 2.5, true, {1, 2}},
        {100000007, false, 2.5, true, {1, 2}},
        {1, false, 2.5, false, {1, 2, 3}},
        {100000007, false, 1.5, false, {1, 2}},
        {1, true, 2.5, true, {1, 2, 3}},
        {100000007, true, 2.5, true, {1, 2, 3}},
        {1, true, 0.5, true, {}},
    };
    FemModel block;
    KelTest::BlockMesher(block).AddBlock(Vec3D(0, 0, 0), Vec3D(3, 1, 1), 3, 1, 1, FemModel::kBrick8);
    for (const Case& c : cases) {
        FemModel row;
        const auto id = [&c](int n) { return static_cast<int>(c.spacing * (n - 1) + 1); };
        for (auto it = block.nodes.Begin(); it.Valid(); it.Next()) row.AddNode(id(it.Key()), it.Value().position, 0);
        for (auto it = block.elems.Begin(); it.Valid(); it.Next()) {
            List<int> nodes;
            for (const int n : it.Value().nodes)
                nodes.Append(c.lastCornersMissing && block.FindNode(n)->position.x > 2.5 ? 2000000000 - n : id(n));
            row.AddElem(it.Key(), it.Value().section, FemModel::kBrick8, nodes);
        }
        CropModel crop(&row);
        RangeCropper box = KeepXUpTo(c.limit);
        box.removeIfAnyNodeOutside = c.anyOutside;
        crop.Crop(box);
        EXPECT_EQ(Kept(crop), c.kept) << "spacing " << c.spacing << ", missing " << c.lastCornersMissing << ", x <= "
                                      << c.limit << ", any " << c.anyOutside;
    }
}

TEST(CropModel, RangeClassificationAtTheBounds)
{
    RangeCropper box = Box(0, 1, 0, 1, 0, 1);
    box.useZ = false;
    const double t = 0.01;
    EXPECT_EQ(box.Classify(Vec3D(0.5, 0.5, 99), t), Cropper::kInside);
    EXPECT_EQ(box.Classify(Vec3D(-t, 0.5, 0), t), Cropper::kNearBoundary);   // exactly lo - t
    EXPECT_EQ(box.Classify(Vec3D(-0.0101, 0.5, 0), t), Cropper::kOutside);
    EXPECT_EQ(box.Classify(Vec3D(1.005, 0.5, 0), t), Cropper::kNearBoundary);
    // outside on one axis wins over near on another
    EXPECT_EQ(box.Classify(Vec3D(1.005, 2.0, 0), t), Cropper::kOutside);
}

TEST(CropModel, DanglingElementsAreDroppedAndNotRestoredByUndo)
{
    // 3 x 3 x 1 bricks, ids 1.. with x fastest: (i, j) -> 1 + i + 3 j ... by the mesher's order
    FemModel block;
    KelTest::BlockMesher mesher(block);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(3, 3, 1), 3, 3, 1, FemModel::kBrick8);
    // element ids of cells (0,0), (1,0) and (2,1): the mesher walks x fastest
    const int a = 1, b = 2, lone = 6;
    {
        CropModel crop(&block);
        KelTest::LogCapture log;
        crop.Crop(IdCropper({a, b, lone}, true));
        EXPECT_EQ(Kept(crop), (std::set<int>{a, b}));
        EXPECT_EQ(log.Count("Removing dangling element(s) from local submodel:"), 1);
        EXPECT_EQ(log.Count("6 "), 1);
        crop.Undo();
        std::set<int> expected;
        for (int id = 1; id <= 9; ++id)
            if (id != lone) expected.insert(id);
        EXPECT_EQ(Kept(crop), expected);
    }
    {
        // two bricks of different sections sharing a face are both dangling
        FemModel twoSections(block);
        twoSections.FindElem(b)->section = 2;
        CropModel crop(&twoSections);
        crop.Crop(IdCropper({a, b}, true));
        EXPECT_TRUE(Kept(crop).empty());
    }
    {
        // a lone tetrahedron stays
        FemModel tets;
        KelTest::BlockMesher(tets).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 1, 1, FemModel::kTet4);
        CropModel crop(&tets);
        crop.Crop(IdCropper({1}, true));
        EXPECT_EQ(Kept(crop), (std::set<int>{1}));
    }
}

TEST(CropModel, ElementGroupsMatchWhateverTheirCase)
{
    FemModel block;
    KelTest::BlockMesher(block).AddBlock(Vec3D(0, 0, 0), Vec3D(3, 1, 1), 3, 1, 1, FemModel::kBrick8);
    FemModel::IdSet* set = block.NewElemSet("Left_Pair");
    set->AddId(1);
    set->AddId(2);
    CropModel crop(&block);
    crop.SelectByElemGroups(List<KTools::String>{"left_PAIR"});
    EXPECT_EQ(Kept(crop), (std::set<int>{1, 2}));
    EXPECT_EQ(crop.undoSteps.Count(), 0);
}

TEST(CropModel, ElementListFilesRoundTrip)
{
    FemModel block;
    KelTest::BlockMesher(block).AddBlock(Vec3D(0, 0, 0), Vec3D(10, 1, 1), 10, 1, 1, FemModel::kTet4);
    CropModel crop(&block);   // 60 tetrahedra, ids 1 to 60
    struct Case {
        const char* text;
        std::set<int> kept;
        const char* written;
    };
    const Case cases[] = {
        {"3-5\n9\n", {3, 4, 5, 9}, "3-5\n9\n"},
        {"3-5 extra tokens\r\n9\r\n", {3, 4, 5, 9}, "3-5\n9\n"},
        {"9\r3-5\r", {3, 4, 5, 9}, "3-5\n9\n"},
        {"\t58-2147483647\n", {58, 59, 60}, "58-60\n"},
        {"1-99999999999999999999\n", {}, nullptr},   // saturates: every element
        {"\n  \t\n\r\n", {}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        crop.ReadElemList(in);
        if (c.written == nullptr) {
            EXPECT_EQ(Kept(crop).size(), 60u) << c.text;
            continue;
        }
        EXPECT_EQ(Kept(crop), c.kept) << c.text;
        std::ostringstream out;
        crop.WriteElemList(out);
        EXPECT_EQ(out.str(), c.written);
        std::istringstream back(out.str());
        crop.ReadElemList(back);
        EXPECT_EQ(Kept(crop), c.kept);
    }
}

#include "testsupport/mutate.hpp"

TEST(CropModel, MutatedElementListsSelectOnlyElementsAndRoundTrip)
{
    FemModel block;
    KelTest::BlockMesher(block).AddBlock(Vec3D(0, 0, 0), Vec3D(8, 1, 1), 8, 1, 1, FemModel::kTet4);   // ids 1 to 48
    const std::string fixture = KelTest::ReadFile(KelTest::TestData("coupling/elem_list.txt"));
    CropModel crop(&block);
    {
        std::istringstream in(fixture);
        crop.ReadElemList(in);
        std::set<int> expected{3, 4, 5, 9, 40};
        for (int id = 12; id <= 20; ++id) expected.insert(id);
        EXPECT_EQ(Kept(crop), expected);
    }
    for (const KelTest::Mutation& m : KelTest::Mutations(fixture, 200)) {
        const std::set<int> before = Kept(crop);
        std::istringstream in(m.text);
        try {
            crop.ReadElemList(in);
        } catch (const CropModel::ElemListError& e) {
            // a bad line names a line of the text and leaves the selection as it was
            const int lines = 1 + static_cast<int>(std::count(m.text.begin(), m.text.end(), '\n'));
            EXPECT_GE(e.LineNumber(), 1) << m.what;
            EXPECT_LE(e.LineNumber(), lines + static_cast<int>(std::count(m.text.begin(), m.text.end(), '\r')))
                << m.what;
            EXPECT_EQ(Kept(crop), before) << m.what;
            continue;
        }
        const std::set<int> kept = Kept(crop);
        for (const int id : kept) ASSERT_TRUE(block.HasElem(id)) << m.what;
        std::ostringstream out;
        crop.WriteElemList(out);
        std::istringstream back(out.str());
        crop.ReadElemList(back);
        EXPECT_EQ(Kept(crop), kept) << m.what;
    }
}

TEST(CropModel, ElementListLinesTakeTheirFirstToken)
{
    FemModel block;
    KelTest::BlockMesher(block).AddBlock(Vec3D(0, 0, 0), Vec3D(15, 1, 1), 15, 1, 1, FemModel::kBrick8);
    CropModel crop(&block);   // 15 bricks, ids 1 to 15
    std::istringstream in("10\n12-14\n7 8 9\n");
    crop.ReadElemList(in);
    EXPECT_EQ(Kept(crop), (std::set<int>{10, 12, 13, 14, 7}));
}

TEST(CropModel, BadElementListLinesAreReportedAndChangeNothing)
{
    FemModel block;
    KelTest::BlockMesher(block).AddBlock(Vec3D(0, 0, 0), Vec3D(20, 1, 1), 20, 1, 1, FemModel::kBrick8);
    struct Case {
        const char* text;
        int line;
        const char* lineText;
    };
    const Case cases[] = {
        {"10\n14-12\n", 2, "14-12"},            // a range backwards
        {"-3\n", 1, "-3"},                      // a sign, not a range from 0
        {"abc\n", 1, "abc"},                    // letters
        {"4\n\n  \nabc 5\n", 4, "abc 5"},      // blank lines are counted, not read
        {"4\r\n5\r\n7-\r\n", 3, "7-"},         // CRLF is one line end
        {"4\r0\r", 2, "0"},                     // ids start at 1
        {"0-3\n", 1, "0-3"},
        {"3-5x\n", 1, "3-5x"},
        {"+4\n", 1, "+4"},
        {"1.5\n", 1, "1.5"},
        {"3--5\n", 1, "3--5"},
        {"99999999999\n", 1, "99999999999"},    // no element id is that large
        {"1\n2\n3\n\t-\n", 4, "\t-"},
    };
    for (const Case& c : cases) {
        CropModel crop(&block);
        crop.Crop(KeepXUpTo(8.0));
        const std::set<int> before = Kept(crop);
        ASSERT_EQ(before.size(), 8u);
        const int undo = crop.undoSteps.Count();
        std::istringstream in(c.text);
        try {
            crop.ReadElemList(in);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const CropModel::ElemListError& e) {
            EXPECT_EQ(e.LineNumber(), c.line) << c.text;
            EXPECT_STREQ(e.LineText().CStr(), c.lineText);
            EXPECT_EQ(e.Code(), 140);
        }
        EXPECT_EQ(Kept(crop), before) << c.text;
        EXPECT_EQ(crop.undoSteps.Count(), undo);
        std::istringstream again(c.text);
        EXPECT_THROW(CropModel::ReadElemRanges(again), CropModel::ElemListError);
    }
}
