#include "ktools/fem/section.hpp"

#include <initializer_list>

#include <gtest/gtest.h>

#include "ktools/fem/named_values.hpp"

namespace {

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using Section = FemModel::Section;
using Surface = FemModel::Surface;
using ContactPair = FemModel::ContactPair;
using Tie = FemModel::Tie;

List<String> Names(std::initializer_list<const char*> names)
{
    List<String> out;
    for (const char* n : names) out.Append(n);
    return out;
}

bool SameNames(const List<String>& a, std::initializer_list<const char*> b)
{
    if (a.Count() != static_cast<int>(b.size())) return false;
    int i = 0;
    for (const char* n : b)
        if (!(a[i++] == n)) return false;
    return true;
}

bool SameIds(const List<int>& a, std::initializer_list<int> b)
{
    if (a.Count() != static_cast<int>(b.size())) return false;
    int i = 0;
    for (const int n : b)
        if (a[i++] != n) return false;
    return true;
}

template <class Table>
List<String> NameKeysInOrder(const Table& table)
{
    List<String> keys;
    for (auto it = table.Begin(); it.Valid(); it.Next()) keys.Append(it.Key());
    return keys;
}

// ----- Sections -----

TEST(Sections, NewAndAddGiveTheDefaults)
{
    FemModel model;
    Section* section = model.NewSection(5, 2);
    EXPECT_EQ(section->id, 1);
    EXPECT_EQ(section->material, 5);
    EXPECT_EQ(section->coordSys, 2);
    EXPECT_EQ(section->elemSet, -1);
    EXPECT_EQ(section->kind, Section::kOrdinary);
    EXPECT_EQ(section->idMap.Count(), 0);
    EXPECT_EQ(section->pairLists.Count(), 0);
    EXPECT_EQ(section->namedNumbers.Count(), 0);
    EXPECT_EQ(section->sectionValue, 0.0);
    EXPECT_EQ(section->sectionInt, 0);
    EXPECT_FALSE(section->values);
    EXPECT_EQ(model.highestIds.section, 1);

    Section* seven = model.AddSection(7);
    EXPECT_EQ(seven->id, 7);
    EXPECT_EQ(seven->material, 0);
    EXPECT_EQ(seven->coordSys, 0);
    EXPECT_EQ(model.highestIds.section, 7);
    EXPECT_EQ(model.NewSection(1, 0)->id, 8);
    model.AddSection(3);
    EXPECT_EQ(model.highestIds.section, 8);
    EXPECT_TRUE(model.HasSection(3));
}

TEST(Sections, AddReplacesTheSectionAndDropsItsContents)
{
    FemModel model;
    Section* old = model.NewSection(4, 4);
    old->idMap.Insert(1, 2);
    FemModel::SetIntValue(old->values.Ensure(), "v", 1);
    Section* fresh = model.AddSection(1);
    EXPECT_EQ(fresh->material, 0);
    EXPECT_EQ(fresh->idMap.Count(), 0);
    EXPECT_FALSE(fresh->values);
    EXPECT_EQ(model.sections.Count(), 1);
}

TEST(Sections, RecordIsCopiedDeeplyUnderTheGivenId)
{
    FemModel model;
    Section record;
    record.id = 99;
    record.material = 3;
    record.coordSys = 4;
    record.elemSet = 5;
    record.kind = Section::kInterface;
    record.idMap.Insert(185, 1);
    List<FemModel::IFPair> pairs;
    pairs.Append(FemModel::IFPair{2, 0.5});
    record.pairLists.Insert(1, pairs);
    record.namedNumbers.Insert("KEYOPT", 3);
    record.sectionValue = 2.5;
    record.sectionInt = 7;
    FemModel::SetStringValue(record.values.Ensure(), "s", "text");

    Section* stored = model.AddSectionRecord(6, record);
    EXPECT_EQ(stored->id, 6);
    EXPECT_EQ(stored->material, 3);
    EXPECT_EQ(stored->coordSys, 4);
    EXPECT_EQ(stored->elemSet, 5);
    EXPECT_EQ(stored->kind, 3);
    ASSERT_NE(stored->idMap.Lookup(185), nullptr);
    EXPECT_EQ(*stored->idMap.Lookup(185), 1);
    ASSERT_NE(stored->pairLists.Lookup(1), nullptr);
    EXPECT_EQ(stored->pairLists.Lookup(1)->Count(), 1);
    EXPECT_EQ((*stored->pairLists.Lookup(1))[0].second, 0.5);
    EXPECT_EQ(*stored->namedNumbers.Lookup("KEYOPT"), 3);
    EXPECT_EQ(stored->sectionValue, 2.5);
    EXPECT_EQ(stored->sectionInt, 7);
    EXPECT_EQ(model.highestIds.section, 6);

    record.idMap.Insert(185, 2);
    FemModel::SetStringValue(*record.values, "s", "changed");
    EXPECT_EQ(*stored->idMap.Lookup(185), 1);
    String text;
    EXPECT_TRUE(FemModel::GetStringValue(*stored->values, text, "s") == "text");

    // The stored section given again under its own id.
    Section* again = model.AddSectionRecord(6, *stored);
    EXPECT_EQ(again->material, 3);
    EXPECT_EQ(*again->namedNumbers.Lookup("KEYOPT"), 3);
}

// ----- Surfaces -----

TEST(Surfaces, SetIdsAreListedOnceInOrder)
{
    Surface surface;
    surface.AddSetId(4);
    surface.AddSetId(4);
    EXPECT_TRUE(SameIds(surface.setIds, {4}));
    surface.AddSetIds(List<int>{7, 4, 2, 7});
    EXPECT_TRUE(SameIds(surface.setIds, {4, 7, 2}));
    surface.AddSetIds(surface.setIds);   // its own list adds nothing
    EXPECT_TRUE(SameIds(surface.setIds, {4, 7, 2}));
}

TEST(Surfaces, AddAndNewEnterTheNameAndRaiseTheCounter)
{
    FemModel model;
    Surface* a = model.NewSurface("A", Surface::kElementBased);
    EXPECT_EQ(a->id, 1);
    EXPECT_TRUE(a->name == "A");
    EXPECT_EQ(a->type, 2);
    EXPECT_EQ(a->setIds.Count(), 0);
    EXPECT_FALSE(a->values);
    Surface* odd = model.AddSurface(5, "B", 9);   // an unknown type is stored as it is
    EXPECT_EQ(odd->type, 9);
    EXPECT_EQ(model.NewSurface("C", Surface::kNodeBased)->id, 6);
    EXPECT_EQ(*model.surfaceNames.Lookup("A"), 1);
    EXPECT_EQ(*model.surfaceNames.Lookup("B"), 5);
    EXPECT_EQ(model.highestIds.surface, 6);
    EXPECT_EQ(model.FindSurface(5), odd);

    // A second surface under a name re-points the name; the first stays under its id.
    model.AddSurface(2, "A", 1);
    EXPECT_EQ(*model.surfaceNames.Lookup("A"), 2);
    EXPECT_TRUE(model.FindSurface(1)->name == "A");
}

TEST(Surfaces, RecordIsStoredUnderItsNameAndTheGivenId)
{
    FemModel model;
    model.AddSurface(3, "low", 0);
    Surface record;
    record.id = 1;
    record.name = "S";
    record.type = Surface::kNodeBased;
    record.setIds = List<int>{3, 1};
    FemModel::SetIntValue(record.values.Ensure(), "i", 1);

    Surface* stored = model.AddSurfaceRecord(9, record);
    EXPECT_EQ(stored->id, 9);
    EXPECT_TRUE(stored->name == "S");
    EXPECT_EQ(stored->type, 1);
    EXPECT_TRUE(SameIds(stored->setIds, {3, 1}));
    EXPECT_EQ(*model.surfaceNames.Lookup("S"), 9);
    EXPECT_EQ(model.highestIds.surface, 9);
    EXPECT_NE(stored->values.get(), record.values.get());
    EXPECT_EQ(FemModel::GetIntValue(*stored->values, "i"), 1);

    model.AddSurfaceRecord(4, record);
    EXPECT_EQ(model.highestIds.surface, 9);   // never lowered
    EXPECT_EQ(*model.surfaceNames.Lookup("S"), 4);

    Surface* again = model.AddSurfaceRecord(9, *stored);
    EXPECT_TRUE(again->name == "S");
    EXPECT_TRUE(SameIds(again->setIds, {3, 1}));
}

// ----- Contact pairs -----

TEST(ContactPairs, ReplacingAPairKeepsItsPlaceAndReplacesItsLists)
{
    FemModel model;
    const char* names[] = {"p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9"};
    for (const char* n : names) model.SetContactPair(n, "m", "s");
    ContactPair* five = model.contactPairs.Lookup("p5");
    FemModel::SetIntValue(five->values.Ensure(), "contact_data", 1);
    const List<String> before = NameKeysInOrder(model.contactPairs);

    ContactPair* replaced = model.SetContactPair("p5", Names({"a", "b"}), Names({"c"}));
    EXPECT_TRUE(SameNames(replaced->mainSurfaces, {"a", "b"}));
    EXPECT_TRUE(SameNames(replaced->mateSurfaces, {"c"}));
    EXPECT_FALSE(replaced->values);
    EXPECT_EQ(model.contactPairs.Count(), 9);

    const List<String> after = NameKeysInOrder(model.contactPairs);
    ASSERT_EQ(after.Count(), before.Count());
    for (int i = 0; i < after.Count(); ++i) EXPECT_TRUE(after[i] == before[i]);
}

TEST(ContactPairs, OneSurfaceFormAndRecordForm)
{
    FemModel model;
    ContactPair* pair = model.SetContactPair("crack", "main_surface_1", "mate_surface_1");
    EXPECT_TRUE(pair->name == "crack");
    EXPECT_TRUE(SameNames(pair->mainSurfaces, {"main_surface_1"}));
    EXPECT_TRUE(SameNames(pair->mateSurfaces, {"mate_surface_1"}));
    EXPECT_FALSE(pair->values);

    ContactPair record;
    record.name = "glue";
    record.mainSurfaces = Names({"x"});
    record.mateSurfaces = Names({"y", "z"});
    FemModel::SetIntValue(record.values.Ensure(), "contact_data", 3);
    ContactPair* stored = model.SetContactPair(record);
    EXPECT_EQ(stored, model.contactPairs.Lookup("glue"));
    EXPECT_TRUE(SameNames(stored->mateSurfaces, {"y", "z"}));
    EXPECT_NE(stored->values.get(), record.values.get());
    EXPECT_EQ(FemModel::GetIntValue(*stored->values, "contact_data"), 3);

    // The stored pair given again, and its own parts as the arguments of the list form.
    EXPECT_EQ(model.SetContactPair(*stored), stored);
    EXPECT_TRUE(SameNames(stored->mainSurfaces, {"x"}));
    model.SetContactPair(stored->name, stored->mateSurfaces, stored->mainSurfaces);
    EXPECT_TRUE(SameNames(model.contactPairs.Lookup("glue")->mainSurfaces, {"y", "z"}));
    EXPECT_TRUE(SameNames(model.contactPairs.Lookup("glue")->mateSurfaces, {"x"}));
}

// ----- Ties -----

TEST(Ties, NewTieEmptiesAnExistingTie)
{
    FemModel model;
    Tie record;
    record.name = "t";
    record.mainSurfaces = Names({"a"});
    record.mateSurfaces = Names({"b"});
    FemModel::SetIntValue(record.values.Ensure(), "tie_data", 1);
    Tie* stored = model.SetTie(record);
    EXPECT_TRUE(SameNames(stored->mainSurfaces, {"a"}));
    EXPECT_EQ(FemModel::GetIntValue(*stored->values, "tie_data"), 1);
    EXPECT_NE(stored->values.get(), record.values.get());

    Tie* empty = model.NewTie(stored->name);
    EXPECT_EQ(empty, stored);
    EXPECT_TRUE(empty->name == "t");
    EXPECT_EQ(empty->mainSurfaces.Count(), 0);
    EXPECT_EQ(empty->mateSurfaces.Count(), 0);
    EXPECT_FALSE(empty->values);
    EXPECT_EQ(model.ties.Count(), 1);

    Tie* other = model.NewTie("u");
    other->mainSurfaces.Append("c");
    EXPECT_EQ(model.ties.Count(), 2);
    EXPECT_EQ(model.SetTie(*other), other);
    EXPECT_TRUE(SameNames(other->mainSurfaces, {"c"}));
}

}  // namespace
