// The multiple flaws dialog's rules: the combination checks against the messages they must
// give, the set's validity, the refinement raise against hand-computed area ratios, and the
// template hand-over against the radii and front counts put in.
#include "gui/flaws/models/multiple_flaws_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "flaws/shapes/user_flaw.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

namespace {

using KTools::List;
using KTools::String;
using KTools::Vec3D;
using namespace MultipleFlawsRules;

// Builds a bare FlawGeometry, not a user-mesh class, so the casts in the rules fail on it and it
// counts as a flaw without a mesh file. The surface is stored even when symmetric is false, which
// lets a test check that it is ignored.
std::unique_ptr<FlawGeometry> Flaw(int kind, bool symmetric = false, const char* surface = "", bool bimaterial = false)
{
    auto flaw = std::make_unique<FlawGeometry>();
    flaw->kind = kind;
    flaw->symmetric = symmetric;
    flaw->symmetry_set = surface;
    flaw->bimaterial = bimaterial;
    return flaw;
}

std::unique_ptr<FlawGeometry> MeshCrack(const char* file)
{
    // Neither the kind nor the crack type is set here, so the tests depend on the constructor
    // giving the tags that the rules look for.
    auto flaw = std::make_unique<UserMeshCrack>(TemplateParams());
    flaw->mesh_file = file;
    return flaw;
}

std::unique_ptr<FlawGeometry> MeshVoid(const char* file)
{
    auto flaw = std::make_unique<UserMeshVoid>();
    flaw->mesh_file = file;
    return flaw;
}

// Copies into standard strings so that gtest compares by content and prints readable differences.
std::vector<std::string> Texts(const List<String>& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i) out.emplace_back(list[i].CStr());
    return out;
}

// Turns a List into a vector, so a whole result can be compared in one expectation.
template <typename T>
std::vector<T> Vec(const List<T>& list)
{
    std::vector<T> out;
    for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
    return out;
}

TEST(MultipleFlawsRules, FirstRecordKeepsSurfaceOnlyWhenSymmetricAndTheMeshFileNameWithoutDirectory)
{
    // The temporary flaw is destroyed at the end of this statement, while the record lives on
    // because it holds its fields by value. The surface name is passed with symmetric false to
    // show that it is not taken over.
    const FirstFlawRecord plain = TakeFirstFlawRecord(*Flaw(FlawGeometry::kCrack, false, "SYM_X"));
    EXPECT_FALSE(plain.symmetric);
    EXPECT_EQ(std::string(plain.sym_surface_name.CStr()), "");
    EXPECT_FALSE(plain.uses_user_mesh);

    const FirstFlawRecord sym = TakeFirstFlawRecord(*Flaw(FlawGeometry::kVoid, true, "SYM_X", true));
    EXPECT_EQ(sym.kind, FlawGeometry::kVoid);
    EXPECT_TRUE(sym.symmetric);
    EXPECT_EQ(std::string(sym.sym_surface_name.CStr()), "SYM_X");
    EXPECT_TRUE(sym.bimaterial);

    // Only the last path component is kept: "/data/run1/part.inp" becomes "part.inp". Two files of
    // the same name in different directories therefore count as the same mesh in the later
    // comparison.
    const FirstFlawRecord crack = TakeFirstFlawRecord(*MeshCrack("/data/run1/part.inp"));
    EXPECT_TRUE(crack.uses_user_mesh);
    EXPECT_EQ(std::string(crack.user_mesh_file_name.CStr()), "part.inp");
    const FirstFlawRecord meshVoid = TakeFirstFlawRecord(*MeshVoid("holes/pore.vol"));
    EXPECT_EQ(meshVoid.kind, FlawGeometry::kVoid);
    EXPECT_TRUE(meshVoid.uses_user_mesh);
    EXPECT_EQ(std::string(meshVoid.user_mesh_file_name.CStr()), "pore.vol");
}

// Each case takes the record from one flaw and checks a second flaw against it. The warnings are
// compared as an ordered list, so changing the order of the checks in CheckAddedFlaw breaks a case
// with two messages, such as "crack then notch", where the kind warning comes before the notch
// warning.
TEST(MultipleFlawsRules, AddedFlawChecksGiveTheirMessagesAndMarkOnlyTheDoubtfulOnes)
{
    struct Case {
        const char* name;
        std::unique_ptr<FlawGeometry> first;
        std::unique_ptr<FlawGeometry> added;
        std::vector<std::string> warnings;
        bool doubtful;
    };
    // The rows that combine a mesh flaw with a plain one expect a warning but doubtful false, so
    // the two results have to be checked separately. "mesh crack then void" expects a single
    // message, because the mesh comparison is skipped once the kinds differ.
    Case cases[] = {
        {"two plain cracks", Flaw(FlawGeometry::kCrack), Flaw(FlawGeometry::kCrack), {}, false},
        {"second notch", Flaw(FlawGeometry::kNotch), Flaw(FlawGeometry::kNotch), {"Cannot add multiple notches"}, true},
        {"crack then void", Flaw(FlawGeometry::kCrack), Flaw(FlawGeometry::kVoid),
         {"Cannot mix voids, notches and cracks"}, true},
        {"crack then notch", Flaw(FlawGeometry::kCrack), Flaw(FlawGeometry::kNotch),
         {"Cannot mix voids, notches and cracks", "Cannot add multiple notches"}, true},
        {"symmetric then not", Flaw(FlawGeometry::kCrack, true, "S1"), Flaw(FlawGeometry::kCrack),
         {"Cannot mix symmetry and non-symmetry cracks or voids"}, true},
        {"other surface", Flaw(FlawGeometry::kCrack, true, "S1"), Flaw(FlawGeometry::kCrack, true, "S2"),
         {"Cannot add symmetry cracks on different surfaces"}, true},
        {"same surface", Flaw(FlawGeometry::kCrack, true, "S1"), Flaw(FlawGeometry::kCrack, true, "S1"), {}, false},
        {"bimaterial then not", Flaw(FlawGeometry::kVoid, false, "", true), Flaw(FlawGeometry::kVoid),
         {"Cannot mix bimaterial and non-bimaterial cracks or voids"}, true},
        {"same mesh name elsewhere", MeshCrack("/a/m.inp"), MeshCrack("/b/m.inp"), {}, false},
        {"other mesh name", MeshCrack("/a/m.inp"), MeshCrack("/a/n.inp"), {"Different user-mesh crack file"}, true},
        {"mesh crack then ellipse", MeshCrack("m.inp"), Flaw(FlawGeometry::kCrack),
         {"Combining user-mesh crack with non user-mesh crack"}, false},
        {"other void mesh", MeshVoid("a.vol"), MeshVoid("b.vol"), {"Different user-mesh void file"}, true},
        {"mesh void then sphere", MeshVoid("a.vol"), Flaw(FlawGeometry::kVoid),
         {"Combining user-mesh void with non user-mesh void"}, false},
        {"mesh crack then void", MeshCrack("m.inp"), Flaw(FlawGeometry::kVoid),
         {"Cannot mix voids, notches and cracks"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AddCheck check = CheckAddedFlaw(TakeFirstFlawRecord(*c.first), *c.added);
        EXPECT_EQ(Texts(check.warnings), c.warnings);
        EXPECT_EQ(check.doubtful, c.doubtful);
    }
}

TEST(MultipleFlawsRules, SetIsInsertableOnlyWithOneKindOneSymmetryAndNoNotchBesideOthers)
{
    struct Case {
        const char* name;
        std::vector<std::unique_ptr<FlawGeometry>> flaws;
        bool valid;
    };
    // Elements of an initializer_list are const, so unique_ptr values could not be moved out of
    // one. Raw pointers are passed instead, and each is owned again as soon as it is put into the
    // vector.
    auto make = [](std::initializer_list<FlawGeometry*> raw) {
        std::vector<std::unique_ptr<FlawGeometry>> v;
        for (FlawGeometry* f : raw) v.emplace_back(f);
        return v;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, false});
    // One notch is valid because a set of one returns before the notch test; the next case, with
    // two, reaches that test and fails.
    cases.push_back({"one notch", make({Flaw(FlawGeometry::kNotch).release()}), true});
    cases.push_back({"two notches", make({Flaw(1).release(), Flaw(1).release()}), false});
    cases.push_back({"two cracks", make({Flaw(0).release(), Flaw(0).release()}), true});
    cases.push_back({"crack and void", make({Flaw(0).release(), Flaw(2).release()}), false});
    cases.push_back({"symmetric on one surface", make({Flaw(0, true, "S").release(), Flaw(0, true, "S").release()}),
                     true});
    cases.push_back({"symmetric on two surfaces",
                     make({Flaw(0, true, "S").release(), Flaw(0, true, "T").release()}), false});
    cases.push_back({"symmetric and not", make({Flaw(0, true, "S").release(), Flaw(0).release()}), false});
    cases.push_back({"bimaterial and not", make({Flaw(0, false, "", true).release(), Flaw(0).release()}), false});
    // Differing mesh files do not make a set invalid, although CheckAddedFlaw marks the same pair
    // as doubtful.
    cases.push_back({"two mesh files", make({MeshCrack("a.inp").release(), MeshCrack("b.inp").release()}), true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List<const FlawGeometry*> flaws;
        // The list only borrows the pointers; the case keeps ownership and outlives the call.
        for (const auto& f : c.flaws) flaws.Append(f.get());
        // An empty set has no flaw 0 to read, so a default record stands in. It has no influence,
        // since CanInsertTogether returns false on the count before using it.
        const FirstFlawRecord first = c.flaws.empty() ? FirstFlawRecord() : TakeFirstFlawRecord(*c.flaws[0]);
        EXPECT_EQ(CanInsertTogether(flaws, first), c.valid);
    }
}

// One flat right triangle in z = 0 whose legs are sqrt(2 area): corner area = area.
std::unique_ptr<FlawGeometry> TriangleOfArea(double area)
{
    auto flaw = std::make_unique<FlawGeometry>();
    flaw->kind = FlawGeometry::kCrack;
    // The area of a right triangle with equal legs is leg * leg / 2, so area 50 gives a leg of
    // sqrt(100) = 10. The three equal normals along z keep the patch flat, so its area can be
    // worked out by hand.
    const double leg = std::sqrt(2.0 * area);
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(leg, 0, 0), Vec3D(0, leg, 0)};
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    flaw->AddPatch(1, 2, 3, KTools::CubicBezSurf(corners, normals));
    return flaw;
}

TEST(MultipleFlawsRules, RefinementRaiseFollowsTheAreaRatioToTheSmallestFlaw)
{
    // Areas 1, 5, 50, 500: ratios 1, 5, 50, 500 to the smallest.
    const double wanted[4] = {1.0, 5.0, 50.0, 500.0};
    List<double> areas;
    // The areas go through the real patch geometry instead of being typed in, so this also covers
    // MeanPatchArea. The tolerance below is scaled by the wanted area because rounding error grows
    // with the size.
    for (const double a : wanted) areas.Append(TriangleOfArea(a)->MeanPatchArea());
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(areas[i], wanted[i], 1e-12 * wanted[i]);
    // The starting levels differ to show that the raise is added, not assigned: ratios 1, 5, 50
    // and 500 raise by 0, 0, 1 and 2, turning 0, 3, 1, 2 into 0, 3, 2, 4.
    List<int> levels = {0, 3, 1, 2};
    EvenRefinement(areas, levels);
    EXPECT_EQ(Vec(levels), (std::vector<int>{0, 3, 2, 4}));

    // The bounds belong to the lower step; unordered areas measure from the smallest.
    List<int> bounds = {0, 0, 0, 0};
    // The smallest area is 2 and stands second, so the ratios are 11, 1, 110 and 110.1. The first
    // and third lie exactly on a bound and take the lower raise, 0 and 1, while 110.1 is just past
    // it and gives 2.
    EvenRefinement(List<double>{22.0, 2.0, 220.0, 220.2}, bounds);
    EXPECT_EQ(Vec(bounds), (std::vector<int>{0, 0, 1, 2}));

    // A flaw without patches (area 0) stops the evening.
    List<int> untouched = {1, 1};
    // The smallest area is 0, so EvenRefinement returns before dividing and both levels stay at 1.
    EvenRefinement(List<double>{0.0, 500.0}, untouched);
    EXPECT_EQ(Vec(untouched), (std::vector<int>{1, 1}));
}

std::unique_ptr<FlawGeometry> CrackWithFronts(int kind, int fronts)
{
    auto flaw = Flaw(kind);
    // Gives every front its own pair of ids, {1, 2}, then {3, 4} and so on. HandedOverTemplates
    // uses just the number of fronts, not these ids.
    for (int i = 0; i < fronts; ++i) flaw->fronts.Append(List<int>{2 * i + 1, 2 * i + 2});
    return flaw;
}

TEST(MultipleFlawsRules, HandOverGivesEachFrontItsFlawsRadiusWithTheFirstFlawsSettings)
{
    TemplateParams first;
    first.use_templates = true;
    // Two radii that occur in no expected result, so any left over from the first flaw would show
    // up as a wrong count or value.
    first.radii = {0.25, 0.125};
    first.temp_type = TemplateParams::CRACK;
    bool off = false;
    const double radii[3] = {0.5, 0.6, 0.7};
    const std::vector<std::vector<double>> expected = {{0.5}, {0.6, 0.6}, {0.7, 0.7, 0.7}};
    for (int i = 0; i < 3; ++i) {
        // Crack i has i + 1 fronts and should get its radius that many times; the third gives 0.7
        // three times. The same `off` goes through all the calls and stays false, since no void is
        // among them.
        const TemplateParams got = HandedOverTemplates(first, *CrackWithFronts(FlawGeometry::kCrack, i + 1), radii[i], off);
        // Stops the test on a wrong count, because the loop below would otherwise index past the
        // end of the radii.
        ASSERT_EQ(got.radii.Count(), i + 1);
        // Exact equality is fine here, as the radius is copied and never calculated with.
        for (int j = 0; j <= i; ++j) EXPECT_EQ(got.radii[j], expected[static_cast<size_t>(i)][static_cast<size_t>(j)]);
        EXPECT_TRUE(got.use_templates);
        EXPECT_EQ(got.temp_type, TemplateParams::CRACK);
    }

    // A void switches templates off for itself and every flaw after it.
    bool voidSeen = false;
    // These three calls share voidSeen and must stay in this order: the crack sees it false, the
    // void sets it, and the notch finds it set. Since the result is returned by value, the crack's
    // parameters keep their templates on after the void is handled.
    const TemplateParams before = HandedOverTemplates(first, *CrackWithFronts(FlawGeometry::kCrack, 1), 0.5, voidSeen);
    const TemplateParams atVoid = HandedOverTemplates(first, *Flaw(FlawGeometry::kVoid), 0.5, voidSeen);
    const TemplateParams after = HandedOverTemplates(first, *CrackWithFronts(FlawGeometry::kNotch, 1), 0.4, voidSeen);
    EXPECT_TRUE(before.use_templates);
    EXPECT_FALSE(atVoid.use_templates);
    EXPECT_EQ(atVoid.radii.Count(), 0);
    EXPECT_FALSE(after.use_templates);
    // The notch still receives a radius for its one front; the void before it turns off the
    // templates but does not empty the radii of later flaws.
    EXPECT_EQ(Vec(after.radii), (std::vector<double>{0.4}));
}

}  // namespace
