/*
 * Calls the catalogue factories with sample codes and dimensions and inspects the flaws they
 * return. One test checks that a code leads to the right class, type code, fronts and templates,
 * and another that a repeated build gives identical patches. The last covers the codes that must
 * give null, the notch codes and the user flaws. The factories return flaws already built, so no
 * test calls Build.
 */
#include <gtest/gtest.h>

#include "flaws/shapes/ellipsoid_void.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "flaws/shapes/through_crack.hpp"
#include "flaws/shapes/user_flaw.hpp"

namespace {

using KTools::List;

TEST(FlawCatalogue, FactoriesBuildTheShapeOfEachCode)
{
    TemplateParams templates;
    templates.prog_ratio = 1.7;  // copied into every crack
    struct Case {
        int code;
        List<double> dimensions;
        int fronts;
    };
    // Each list has the length DimensionsTaken gives for its code, for example 7 for code 2 and 6
    // for code 5. The last number is the expected count of fronts.
    const Case cases[] = {{1, {1, 1, 1, 0.5}, 1},
                          {2, {1, 1, 1, 1, 1, 1, 2}, 2},
                          {3, {2, 1}, 1},
                          {5, {2, 1, 1, 0.5, 1, 1}, 2},
                          {8, {90, 1}, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        const std::unique_ptr<ParametricFlaw> crack = ParametricFlaw::CreateCrack(k.code, k.dimensions, templates);
        // Stops the test on null, since the lines below dereference the pointer.
        ASSERT_TRUE(crack);
        EXPECT_EQ(crack->kind, FlawGeometry::kCrack);
        EXPECT_EQ(crack->crack_type, k.code);
        EXPECT_EQ(crack->division_factor, 1);
        EXPECT_EQ(crack->params.Count(), k.dimensions.Count());
        EXPECT_GT(crack->patches.Count(), 0);
        EXPECT_EQ(crack->fronts.Count(), k.fronts);
        // An exact comparison is right here, because the value is passed through and not computed.
        EXPECT_EQ(crack->template_params.prog_ratio, 1.7);
    }
    // The temporary unique_ptr lives until the end of the full expression, so the raw pointer is
    // still valid during the cast.
    EXPECT_TRUE(dynamic_cast<EllipseCrack*>(ParametricFlaw::CreateCrack(3, {2, 1}, templates).get()) != nullptr);
    const auto sector = ParametricFlaw::CreateCrack(8, {90, 1}, templates);
    // static_cast does not check the type; it relies on code 8 making a PartialCircleCrack.
    EXPECT_EQ(static_cast<PartialCircleCrack&>(*sector).arc_points, 15);
    EXPECT_EQ(static_cast<PartialCircleCrack&>(*sector).radial_points, 10);

    const std::unique_ptr<ParametricFlaw> cavity = ParametricFlaw::CreateVoid(0, {1, 2, 3});
    ASSERT_TRUE(cavity);
    EXPECT_EQ(cavity->kind, FlawGeometry::kVoid);
    EXPECT_EQ(cavity->void_type, 0);
    EXPECT_EQ(cavity->patches.Count(), 60);
    // CreateVoid has no templates argument, so the expected value comes from a fresh
    // TemplateParams and not from the 1.7 set above.
    EXPECT_EQ(cavity->template_params.prog_ratio, TemplateParams().prog_ratio);
}

// A catalogue crack is the same surface however many flaws were built before it: the facets
// of the meshed cracks once came out differently at the second build in a process, and with
// them the whole remeshed model of every later insertion.
TEST(FlawCatalogue, CrackBuiltAgainAfterOthersHasTheSameFacets)
{
    struct Case {
        int code;
        List<double> dimensions;
    };
    // Equal semi-axes, unequal semi-axes and a sector, so that the repeat is tried on different
    // outlines.
    const Case cases[] = {{3, {2, 2}}, {3, {2, 1}}, {8, {90, 1}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        const std::unique_ptr<ParametricFlaw> first = ParametricFlaw::CreateCrack(k.code, k.dimensions, TemplateParams());
        ASSERT_TRUE(first);
        // Uses dimensions that occur in none of the cases, so any state kept between builds would
        // be left by a different shape.
        ASSERT_TRUE(ParametricFlaw::CreateCrack(3, {3, 1.5}, TemplateParams()));  // other work in between
        const std::unique_ptr<ParametricFlaw> again = ParametricFlaw::CreateCrack(k.code, k.dimensions, TemplateParams());
        // Equal counts are required first, because the loop indexes both lists with the same i.
        ASSERT_EQ(again->patches.Count(), first->patches.Count());
        for (int i = 0; i < first->patches.Count(); ++i) {
            const FlawGeometry::Patch& a = first->patches[i];
            const FlawGeometry::Patch& b = again->patches[i];
            EXPECT_EQ(b.Corner(0), a.Corner(0));
            EXPECT_EQ(b.Corner(1), a.Corner(1));
            EXPECT_EQ(b.Corner(2), a.Corner(2));
            // A cubic triangle has ten control points. They are compared without a tolerance,
            // since the same input has to repeat the same arithmetic.
            for (int c = 0; c < 10; ++c)
                EXPECT_EQ(b.surface.ControlPoint(c), a.surface.ControlPoint(c)) << "patch " << i << ", point " << c;
        }
    }
}

TEST(FlawCatalogue, CodesWithoutAClassGiveNull)
{
    // Codes 0 and 11 are the generic and unknown crack types: valid in a record, but with no shape
    // to build. The same holds for voids 2 and 3 and notches 5 and 6 below.
    for (const int code : {-1, 0, 11, 12, 99}) EXPECT_FALSE(ParametricFlaw::CreateCrack(code, {1, 1}, TemplateParams()));
    for (const int code : {-1, 2, 3, 7}) EXPECT_FALSE(ParametricFlaw::CreateVoid(code, {1, 1, 1}));
    for (const int code : {-1, 5, 6}) EXPECT_FALSE(ParametricFlaw::CreateNotch(code, {1, 1}, TemplateParams()));
    TemplateParams notchTemplates;
    notchTemplates.notch_radius = 0.05;
    // Indexed by notch code, so the order matters: entry 2, with seven values, belongs to the
    // center notch.
    const List<double> dimensions[] = {{2, 1}, {1, 1, 1, 3}, {1, 1, 1, 1, 1, 1, 4}, {10, 2, 1}, {2, 1, 5}};
    for (int code = 0; code < 5; ++code) {
        const auto notch = ParametricFlaw::CreateNotch(code, dimensions[code], notchTemplates);
        ASSERT_TRUE(notch) << code;
        EXPECT_EQ(notch->kind, FlawGeometry::kNotch);
        EXPECT_EQ(notch->notch_type, code);
        EXPECT_GT(notch->patches.Count(), 0);
    }
    // The user flaws come back built without user data: empty, with empty parameter lists.
    const auto boundary = ParametricFlaw::CreateCrack(9, {1, 2}, TemplateParams());
    // dynamic_cast of a null pointer is null, so one check covers both a missing flaw and a wrong
    // class.
    ASSERT_TRUE(dynamic_cast<UserBdryCrack*>(boundary.get()));
    const auto surface = ParametricFlaw::CreateCrack(10, {1, 2}, TemplateParams());
    ASSERT_TRUE(dynamic_cast<UserMeshCrack*>(surface.get()));
    const auto volume = ParametricFlaw::CreateVoid(1, {1, 2});
    ASSERT_TRUE(dynamic_cast<UserMeshVoid*>(volume.get()));
    for (const ParametricFlaw* f : {boundary.get(), surface.get(), volume.get()}) {
        EXPECT_EQ(f->patches.Count(), 0);
        // The factories were given {1, 2}; a count of 0 shows that the dimensions were not stored.
        EXPECT_EQ(f->params.Count(), 0);
    }
    EXPECT_EQ(volume->kind, FlawGeometry::kVoid);
    EXPECT_EQ(surface->crack_type, 10);
}

}  // namespace
