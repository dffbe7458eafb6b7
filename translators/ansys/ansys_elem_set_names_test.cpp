// Element sets reached by name on the FE model, as the translators and the model coupling use them.
#include <gtest/gtest.h>

#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

namespace {

using KTools::FemModel;
using KTools::String;

TEST(AnsysElemSetNames, NewModelHasNoSetNames)
{
    // Even "all_elements" is missing here, because the whole-model set only appears with the first
    // NewElemSet call. An empty name must miss in the same way as an unknown one.
    FemModel model;
    for (const char* name : {"all_elements", "", "elem_set_1", "A"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(model.HasElemSet(String(name)));
        EXPECT_EQ(model.FindElemSet(String(name)), nullptr);
    }
}

TEST(AnsysElemSetNames, FirstSetEntersWholeModelSet)
{
    FemModel model;
    // This one call adds two records: the whole-model set under id 0 and "weld" itself. The
    // pointer it returns must be the very record that a later lookup by name gives.
    FemModel::IdSet* weld = model.NewElemSet(String("weld"));
    ASSERT_NE(weld, nullptr);
    EXPECT_TRUE(model.HasElemSet(String("all_elements")));
    ASSERT_NE(model.FindElemSet(String("all_elements")), nullptr);
    EXPECT_EQ(model.FindElemSet(String("all_elements"))->id, 0);
    EXPECT_TRUE(model.HasElemSet(String("weld")));
    EXPECT_EQ(model.FindElemSet(String("weld")), weld);
}

TEST(AnsysElemSetNames, NamesCompareExactly)
{
    FemModel model;
    model.NewElemSet(String("Weld"));
    struct Case {
        const char* name;
        bool found;
    };
    // Lookup neither folds case nor trims blanks: with only "Weld" stored, both "weld" and "Weld "
    // miss.
    const Case cases[] = {{"Weld", true}, {"weld", false}, {"WELD", false}, {"Weld ", false}, {" Weld", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model.HasElemSet(String(c.name)), c.found);
        EXPECT_EQ(model.FindElemSet(String(c.name)) != nullptr, c.found);
    }
}

TEST(AnsysElemSetNames, RemovedSetIsNotFound)
{
    FemModel model;
    // The id is copied out at once, so the record's pointer is not needed after RemoveElemSet.
    const int id = model.NewElemSet(String("gone"))->id;
    model.NewElemSet(String("kept"));
    model.RemoveElemSet(id);
    EXPECT_FALSE(model.HasElemSet(String("gone")));
    EXPECT_TRUE(model.HasElemSet(String("kept")));
}

TEST(AnsysElemSetNames, SecondSetUnderNameTakesTheName)
{
    FemModel model;
    const int first = model.NewElemSet(String("shared"))->id;
    const int second = model.NewElemSet(String("shared"))->id;
    // Two distinct ids mean that the second call made a new record instead of returning the first.
    // The name then leads to the later set, while the earlier one keeps its id and name and is
    // still reached through elemSets by id.
    ASSERT_NE(first, second);
    EXPECT_EQ(model.FindElemSet(String("shared"))->id, second);
    ASSERT_TRUE(model.elemSets.Contains(first));
    EXPECT_EQ(model.elemSets.Lookup(first)->id, first);
    EXPECT_EQ(model.elemSets.Lookup(first)->name, "shared");
}

TEST(AnsysElemSetNames, HeldRecordStaysValidWhileSetsAreAdded)
{
    FemModel model;
    FemModel::IdSet* held = model.NewElemSet(String("union"));
    const int heldId = held->id;
    // The held pointer is used again after each insertion, so records must keep their address
    // while the container grows. The final count of 200 also needs every member set to have its
    // own id.
    for (int i = 0; i < 200; ++i) {
        FemModel::IdSet* member = model.NewElemSet(String::Format("member_%d", i));
        held->AddId(member->id);
    }
    FemModel::IdSet* again = model.FindElemSet(String("union"));
    ASSERT_EQ(again, held);
    EXPECT_EQ(again->id, heldId);
    EXPECT_EQ(again->Count(), 200);
    EXPECT_TRUE(again->Contains(model.FindElemSet(String("member_199"))->id));
}

TEST(AnsysElemSetNames, ConstModelLooksUpTheSameRecord)
{
    FemModel model;
    model.NewElemSet(String("weld"));
    const FemModel& view = model;
    EXPECT_TRUE(view.HasElemSet(String("weld")));
    // Both overloads must give the same address, so a const view sees the model's own record and
    // no copy.
    EXPECT_EQ(view.FindElemSet(String("weld")), model.FindElemSet(String("weld")));
    // The id overload still answers by id.
    EXPECT_TRUE(view.HasElemSet(0));
}

}  // namespace
