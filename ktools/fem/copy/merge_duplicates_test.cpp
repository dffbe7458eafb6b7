// Merging duplicate materials, coordinate systems and sections.
#include <limits>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using MatProps = FemModel::MatProps;

using KelTest::LogCapture;

// Overlapping hits count too, because the search resumes one character after the last hit: "aa" is
// found twice in "aaa". The log checks below compare the result with exactly 1 or 0, so a repeated
// message fails as surely as a lost one.
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A steel-like material: E and nu over temperature, density, expansion.
MatProps* AddSteel(FemModel& model, int id)
{
    // The id goes into the name, so two of these materials differ in id and name and in nothing
    // else. The tests also look up "steel_<id>" in the name table and depend on this format.
    MatProps* mat = model.AddMatProps(id, String::Format("steel_%d", id));
    mat->Set(MatProps::kYoungsModulus, 0, 2.0e5, 20.0);
    mat->Set(MatProps::kYoungsModulus, 0, 1.8e5, 400.0);
    mat->Set(MatProps::kMajorPoisson, 0, 0.3, 20.0);
    mat->Set(MatProps::kThermalExpansion, 0, 1.2e-5, 20.0);
    // Density takes the overload without a component index: value first, then temperature.
    mat->Set(MatProps::kDensity, 7.85e-9, 20.0);
    return mat;
}

// Returns the keys as an ordered set, so a comparison does not depend on the order in which the
// table iterates.
std::set<int> Ids(const KTools::Dict<int, MatProps>& table)
{
    std::set<int> ids;
    for (auto it = table.Begin(); it.Valid(); it.Next()) ids.insert(it.Key());
    return ids;
}

// Material and system are stored by id and need not exist, which one test uses on purpose. System
// 0 is the base system. The returned pointer lets a caller set further fields.
FemModel::Section* AddSection(FemModel& model, int id, int material, int coordSys)
{
    FemModel::Section* section = model.AddSection(id);
    section->material = material;
    section->coordSys = coordSys;
    return section;
}

TEST(MergeDuplicates, EqualMaterialsMergeIntoTheSmallestIdInAnyOrder)
{
    // Insertion orders that put id 3 in the middle, first and last. A merge that kept the first
    // entry it met would keep 7 in the first row and 5 in the third, and fail both.
    const int kOrders[][3] = {{7, 3, 5}, {3, 5, 7}, {5, 7, 3}};
    for (const auto& order : kOrders) {
        SCOPED_TRACE(::testing::Message() << order[0] << ' ' << order[1] << ' ' << order[2]);
        FemModel model;
        for (const int id : order) {
            AddSteel(model, id);
            AddSection(model, id, id, 0);   // section id = material id
            // Elements 103, 105 and 107 start on sections 3, 5 and 7. Nodes 1 to 4 are not in the
            // model; only the section reference matters here.
            model.AddElem(100 + id, id, FemModel::kTet4, List<int>{1, 2, 3, 4});
        }
        model.MergeDuplicateProperties();

        EXPECT_EQ(Ids(model.materials), (std::set<int>{3}));
        EXPECT_TRUE(model.matNames.Contains("steel_3"));
        EXPECT_FALSE(model.matNames.Contains("steel_5"));
        EXPECT_FALSE(model.matNames.Contains("steel_7"));
        // The three sections are equal now, so only section 3 is left, and every element uses it.
        EXPECT_EQ(model.sections.Count(), 1);
        // An ASSERT, since the next line dereferences the result.
        ASSERT_NE(model.FindSectionById(3), nullptr);
        EXPECT_EQ(model.FindSectionById(3)->material, 3);
        for (const int id : {103, 105, 107}) EXPECT_EQ(model.FindElem(id)->section, 3) << id;
    }
}

// Materials 7, 3 and 5 become 3, which leaves the (material, system) pairs (3,0), (3,4) and (3,4)
// for sections 1, 2 and 6. The last two are then equal and the smaller id, 2, stays.
TEST(MergeDuplicates, SectionsFollowMergedMaterialsWithinTheirCoordinateSystem)
{
    FemModel model;
    for (const int id : {7, 3, 5}) AddSteel(model, id);
    model.AddCoordSys(4, "cs4")->firstVector = Vec3D(0, 0, 1);
    AddSection(model, 1, 7, 0);
    AddSection(model, 2, 5, 4);   // another coordinate system: stays apart
    // This section equals section 2 only once material 5 has been replaced by 3, so sections must
    // be compared by their merged materials, not by the ids they were given.
    AddSection(model, 6, 3, 4);
    model.MergeDuplicateProperties();
    EXPECT_EQ(model.sections.Count(), 2);
    EXPECT_EQ(model.FindSectionById(1)->material, 3);
    EXPECT_EQ(model.FindSectionById(2)->material, 3);
    EXPECT_EQ(model.FindSectionById(2)->coordSys, 4);
    EXPECT_EQ(model.FindSectionById(6), nullptr);
}

// Each case alters one thing in the second of two equal steels. The rows marked true list what the
// comparison ignores, the others what keeps two materials apart. Mere presence counts: a minor
// Poisson table separates them although no other value changed, and so does a level changed
// without touching a table.
TEST(MergeDuplicates, WhatDecidesMaterialEquality)
{
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*change)(MatProps&);
        bool merges;
    } kCases[] = {
        {"names only", [](MatProps& m) { m.name = "other"; }, true},
        {"reference temperature", [](MatProps& m) { m.refTemperature = 99.0; }, true},
        {"table 1024", [](MatProps& m) { m.Set(MatProps::kFurtherTable1024, 1.0, 0.0); }, true},
        {"thermal strain", [](MatProps& m) { m.Set(MatProps::kThermalStrain, 0, 1.0, 0.0); }, true},
        {"other named value", [](MatProps& m) { FemModel::SetIntValue(m.values.Ensure(), "note", 1); }, true},
        {"one density point", [](MatProps& m) { m.density.points[0].second = 7.86e-9; }, false},
        {"has_plastic", [](MatProps& m) { FemModel::SetIntValue(m.values.Ensure(), "has_plastic", 1); }, false},
        {"elastic tag", [](MatProps& m) { m.elasticTag = "abaqus_elastic"; }, false},
        {"orientation flags", [](MatProps& m) { m.orientationFlags = MatProps::kOwnOrientation; }, false},
        {"shear modulus", [](MatProps& m) { m.Set(MatProps::kShearModulus, 0, 8.0e4, 20.0); }, false},
        {"minor Poisson", [](MatProps& m) { m.Set(MatProps::kMinorPoisson, 0, 0.3, 20.0); }, false},
        {"table 512", [](MatProps& m) { m.Set(MatProps::kFurtherTable512, 1.0, 0.0); }, false},
        {"anisotropic array", [](MatProps& m) { m.Set(MatProps::kAnisotropic, 4, 1.0, 0.0); }, false},
        {"level only", [](MatProps& m) { m.youngsModulus.level = MatProps::kLevelOrthotropic; }, false},
        {"log flag", [](MatProps& m) { m.density.logY = 1; }, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        AddSteel(model, 1);
        c.change(*AddSteel(model, 2));
        model.MergeDuplicateProperties();
        EXPECT_EQ(model.materials.Count(), c.merges ? 1 : 2);
    }
}

// Material 2 matches material 1 in the whole array and joins it. Material 3 differs in one
// constant, 1.0 instead of 100 + 20 = 120, and must stay, so a comparison that stops before the
// end of the array fails here.
TEST(MergeDuplicates, AnisotropicConstantsAreComparedOneByOne)
{
    FemModel model;
    for (const int id : {1, 2, 3}) {
        MatProps* mat = AddSteel(model, id);
        for (int c = 0; c < MatProps::kAnisotropicCount; ++c) mat->Set(MatProps::kAnisotropic, c, 100.0 + c, 20.0);
    }
    model.FindMatProps(3)->anisotropic->at(20).points[0].second = 1.0;   // the last constant differs
    model.MergeDuplicateProperties();
    EXPECT_EQ(Ids(model.materials), (std::set<int>{1, 3}));
}

// NaN compares unequal to everything, itself included, so records that hold one stay apart even
// when the rest of their fields agree. A bytewise comparison would merge them.
TEST(MergeDuplicates, NotANumberNeverMerges)
{
    FemModel model;
    for (const int id : {1, 2}) AddSteel(model, id)->density.points[0].second = std::numeric_limits<double>::quiet_NaN();
    model.AddCoordSys(4, "a")->origin = Vec3D(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    model.AddCoordSys(9, "b")->origin = Vec3D(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    model.MergeDuplicateProperties();
    EXPECT_EQ(model.materials.Count(), 2);
    // Systems 4 and 9 plus the base system 0.
    EXPECT_EQ(model.coordSystems.Count(), 3);
}

TEST(MergeDuplicates, CoordinateSystems)
{
    FemModel model;
    // The larger id goes in first, so keeping system 4 shows that the id decides and not the order
    // of insertion.
    model.AddCoordSys(9, "cs9")->secondVector = Vec3D(0, 0, 1);
    model.AddCoordSys(4, "cs4")->secondVector = Vec3D(0, 0, 1);
    model.AddCoordSys(5, "like_base");    // equal to the base system, which nothing joins
    model.AddCoordSys(6, "kept_a")->type = FemModel::CoordSys::kKeepOutOfMerge;
    model.AddCoordSys(8, "kept_b")->type = FemModel::CoordSys::kKeepOutOfMerge;
    model.AddCoordSys(11, "kept_16")->type = 16;
    model.AddCoordSys(12, "kept_16b")->type = 16;
    model.AddCoordSys(13, "cylinder")->type = FemModel::CoordSys::kCylindrical;
    model.AddCoordSys(14, "cylinder_b")->type = FemModel::CoordSys::kCylindrical;
    AddSteel(model, 1);
    AddSection(model, 1, 1, 9);
    AddSection(model, 2, 1, 6);   // a system outside the merge: the section draws a warning
    model.AddElem(1, 1, FemModel::kTet4, List<int>{1, 2, 3, 4});
    model.AddElem(2, 2, FemModel::kTet4, List<int>{1, 2, 3, 4});

    // Created after the model is set up and read right after the merge, so the counts below
    // concern the merge's own messages.
    LogCapture log;
    model.MergeDuplicateProperties();
    const std::string text = log.Text();

    std::set<int> ids;
    for (auto it = model.coordSystems.Begin(); it.Valid(); it.Next()) ids.insert(it.Key());
    // Of the ten systems two vanish: 9 joins 4, and 14 joins 13. The equal pairs 6/8 and 11/12
    // stay because of their types, and 5 stays although it equals system 0.
    EXPECT_EQ(ids, (std::set<int>{0, 4, 5, 6, 8, 11, 12, 13}));
    EXPECT_FALSE(model.coordSysNames.Contains("cs9"));
    EXPECT_FALSE(model.coordSysNames.Contains("cylinder_b"));
    EXPECT_TRUE(model.coordSysNames.Contains("cs4"));
    EXPECT_EQ(model.FindSectionById(1)->coordSys, 4);
    EXPECT_EQ(model.FindSectionById(2)->coordSys, 6);
    EXPECT_EQ(model.FindElem(2)->section, 2);
    // The text must match exactly, including the two blanks before "ID". Section 1 draws no
    // message, as its system 9 was replaced by 4.
    EXPECT_EQ(Count(text, "Section coordinate system  ID 6 is not defined"), 1);
    EXPECT_EQ(Count(text, "Section material ID"), 0);
}

TEST(MergeDuplicates, MergedSystemNamedLikeItsRepresentativeKeepsTheName)
{
    // Names are not compared: two equal systems may carry one name, which then names the kept one.
    FemModel model;
    model.AddCoordSys(9, "shared");
    model.AddCoordSys(4, "shared");
    // Sets the entry explicitly, so the test starts from a name that leads to system 4 whatever
    // the second add did with it.
    model.coordSysNames.Insert("shared", 4);
    // A type of their own keeps the two from being equal to the base system; they are equal only
    // to each other.
    model.FindCoordSys(9)->type = model.FindCoordSys(4)->type = FemModel::CoordSys::kSpherical;
    model.MergeDuplicateProperties();
    EXPECT_EQ(model.coordSystems.Count(), 2);
    ASSERT_TRUE(model.coordSysNames.Contains("shared"));
    // System 9 goes, but the entry "shared" belongs to system 4. Removing names by text alone,
    // without looking at the id behind them, would lose it.
    EXPECT_EQ(*model.coordSysNames.Lookup("shared"), 4);
}

// Section 3 joins section 1, while section 2 keeps both of its unknown ids and its element.
// References that lead to no section, 44 and -1, must come through unchanged as well.
TEST(MergeDuplicates, SectionWithAnUnknownMaterialIsLeftAlone)
{
    FemModel model;
    AddSteel(model, 1);
    AddSection(model, 1, 1, 0);
    AddSection(model, 2, 12, 99);   // neither material 12 nor system 99 exists
    AddSection(model, 3, 1, 0);
    model.AddElem(1, 2, FemModel::kTet4, List<int>{1, 2, 3, 4});
    model.AddElem(2, 3, FemModel::kTet4, List<int>{1, 2, 3, 4});
    model.AddElem(3, 44, FemModel::kTet4, List<int>{1, 2, 3, 4});   // no such section
    model.AddOtherElem(4, -1, List<int>{1});
    model.AddOtherElem(5, 3, List<int>{1});

    LogCapture log;
    model.MergeDuplicateProperties();
    const std::string text = log.Text();

    EXPECT_EQ(Count(text, "Section material ID 12 is not defined"), 1);
    // System 99 is unknown too, yet draws no message: the unknown material alone is reported for
    // this section.
    EXPECT_EQ(Count(text, "coordinate system"), 0);
    ASSERT_NE(model.FindSectionById(2), nullptr);
    EXPECT_EQ(model.FindSectionById(2)->material, 12);
    EXPECT_EQ(model.FindSectionById(2)->coordSys, 99);
    EXPECT_EQ(model.FindSectionById(3), nullptr);
    EXPECT_EQ(model.FindElem(1)->section, 2);
    EXPECT_EQ(model.FindElem(2)->section, 1);
    EXPECT_EQ(model.FindElem(3)->section, 44);
    EXPECT_EQ(model.otherElems.Lookup(4)->section, -1);
    // Entries of otherElems are redirected like those of elems: section 3 became section 1.
    EXPECT_EQ(model.otherElems.Lookup(5)->section, 1);
}

// Material 2 joins 1, so both sections use material 1 and system 0. Element set, kind and section
// value differ but do not keep them apart.
TEST(MergeDuplicates, SectionsWithOtherDifferencesStillMerge)
{
    FemModel model;
    AddSteel(model, 1);
    AddSteel(model, 2);
    FemModel::Section* a = AddSection(model, 8, 2, 0);
    a->elemSet = 3;
    a->sectionValue = 1.0;
    FemModel::Section* b = AddSection(model, 5, 1, 0);
    b->elemSet = 4;
    b->kind = FemModel::Section::kInterface;
    model.AddElem(1, 8, FemModel::kTet4, List<int>{1, 2, 3, 4});
    model.MergeDuplicateProperties();
    EXPECT_EQ(model.sections.Count(), 1);
    ASSERT_NE(model.FindSectionById(5), nullptr);
    EXPECT_EQ(model.FindSectionById(5)->material, 1);
    // The survivor keeps its own fields: 4 is section 5's element set, and the 3 of the removed
    // section 8 is not carried over.
    EXPECT_EQ(model.FindSectionById(5)->elemSet, 4);
    EXPECT_EQ(model.FindElem(1)->section, 5);
}

}  // namespace
