// Joins of ids into classes, checked against the classes counted by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "msh3d/region/solid/id_classes.hpp"

namespace Msh3D {
namespace {

// Sorted, so the expectations do not depend on the set's iteration order; a class that was
// absorbed or never made gives an empty vector.
std::vector<int> MembersOf(const IdClasses& classes, int c)
{
    std::vector<int> ids;
    const KTools::Set<int>* set = classes.members.Lookup(c);
    if (set == nullptr) return ids;
    for (auto it = set->Begin(); it.Valid(); it.Next()) ids.push_back(it.Key());
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(IdClasses, SelfJoinMakesOneMemberClassAndRepeatedJoinUsesNoNumber)
{
    IdClasses classes;
    classes.Join(7, 7);
    EXPECT_EQ(classes.nextClass, 1);
    EXPECT_EQ(MembersOf(classes, 0), (std::vector<int>{7}));
    classes.Join(7, 8);
    // Both ids are in class 0 by now, so Join returns before it touches either table.
    classes.Join(8, 7);
    EXPECT_EQ(classes.nextClass, 1);
    EXPECT_EQ(MembersOf(classes, 0), (std::vector<int>{7, 8}));
    EXPECT_EQ(*classes.classOf.Lookup(8), 0);
}

TEST(IdClasses, MergeKeepsTheFirstArgumentsClass)
{
    IdClasses classes;
    classes.Join(1, 2);
    classes.Join(3, 4);
    // Vertex 2 brings class 0 and 3 brings class 1, so class 1 is absorbed and ClassIds lists 0
    // alone.
    classes.Join(2, 3);
    EXPECT_EQ(classes.nextClass, 2);
    const KTools::List<int> ids = classes.ClassIds();
    ASSERT_EQ(ids.Count(), 1);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(MembersOf(classes, 0), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(classes.members.Contains(1));
    for (const int id : {1, 2, 3, 4}) EXPECT_EQ(*classes.classOf.Lookup(id), 0);

    // The surviving class is the first argument's, here the later one.
    classes.Join(5, 6);  // class 2
    // Here 6 is in class 2 and 1 in class 0. Class 2 survives despite its higher number, which
    // shows that argument order decides, not the age or size of a class.
    classes.Join(6, 1);
    EXPECT_EQ(MembersOf(classes, 2), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(classes.members.Contains(0));
    EXPECT_EQ(*classes.classOf.Lookup(4), 2);
    EXPECT_EQ(classes.nextClass, 3);
}

TEST(IdClasses, NewIdJoinsAnExistingClassFromEitherSide)
{
    IdClasses classes;
    classes.Join(1, 2);
    // The new id comes first here and second in the next join, so both one-sided branches run;
    // neither takes a new class number.
    classes.Join(3, 1);
    classes.Join(2, 9);
    EXPECT_EQ(classes.nextClass, 1);
    EXPECT_EQ(MembersOf(classes, 0), (std::vector<int>{1, 2, 3, 9}));
}

}  // namespace
}  // namespace Msh3D
