// The croppers against closed forms: signed distances from planes, a box's side planes and a
// cylinder's axis at and just inside the tolerance, the degenerate planes and undragged shapes,
// the id croppers' selections from a small model whose sets are known by construction, and the
// cutting geometry drawn into "cut" and "point" against the shapes' own coordinates.
#include "gui/bcs/models/croppers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "display/display_object.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

// kIn means retained and kOut means cut, not a side of the shape: a cropper built with keepInside
// false answers kIn for points outside its shape.
constexpr int kIn = Cropper::kInside;
constexpr int kOut = Cropper::kOutside;
constexpr int kOn = Cropper::kNearBoundary;
// Exactly representable tolerance and step, so that the distances below are exact.
constexpr double kTol = 0.25;
// 2^-10 beside a tolerance of 2^-2: a sum such as 4 + 1/4 - 1/1024 carries no rounding error in a
// double, so strict and non-strict comparisons can be told apart.
constexpr double kEps = 1.0 / 1024.0;

// Collects the keys and drops the values, since the keys are the element ids. Null and an empty
// dictionary both give an empty set, so a test that must tell them apart has to look at the
// pointer itself.
std::set<int> Ids(const Dict<int, int>* set)
{
    std::set<int> ids;
    if (set)
        for (auto it = set->Begin(); it.Valid(); it.Next()) ids.insert(it.Key());
    return ids;
}

// The tests take a null result to mean that the display holds no such group.
const DisplayObject::Group* GroupOf(const DisplayObject& display, const char* name)
{
    return display.Groups().Lookup(name);
}

// Takes a pointer-like list that may be null and counts null as 0, so a list that was never filled
// fails a count check instead of being dereferenced.
int CountOf(const auto& list) { return list ? list->Count() : 0; }

// Joins the plain and the transparent list, so the triangle counts below hold whichever of the two
// a cropper draws its faces into.
List<DisplayObject::Triangle> AllTriangles(const DisplayObject::Group& g)
{
    List<DisplayObject::Triangle> all;
    if (g.triangles)
        for (const auto& t : *g.triangles) all.Append(t);
    if (g.transTriangles)
        for (const auto& t : *g.transTriangles) all.Append(t);
    return all;
}

bool Near(const Vec3D& a, const Vec3D& b, double tol = 1e-9) { return (a - b).Length() < tol; }

}  // namespace

TEST(Croppers, KindsAndInterfaceAnswers)
{
    // No point set and no shape dragged: the croppers must be constructible in this state, since
    // the interface answers do not depend on the geometry.
    const bool set[3] = {false, false, false};
    const Vec3D pts[3];
    const Vec3D normals[4];
    const double constants[4] = {0, 0, 0, 0};
    struct Case {
        const CropperDisp* cropper;
        int kind;
        bool byIds;
        bool keepsListed;
    };
    const CartPlaneCropper cart(2, 0.0, true, true);
    const NormalPlaneCropper normal(Vec3D(0, 0, 1), 0.0, true, true);
    const ThreePointCropper three(set, pts, true, true);
    const DragBoxCropper box(false, normals, constants, Vec3D(0, 0, 1), Vec3D(), true, true);
    const DragCylinderCropper cylinder(false, Vec3D(0, 0, 1), Vec3D(), 1.0, true, true);
    // Built without a model, the id croppers still have to return a non-null GetIdSet(), which
    // then points to an empty dictionary.
    const ByMaterialCropper material(List<int>(), nullptr);
    const ByElemGroupCropper group(List<String>(), nullptr);
    const FromFileCropper file{Dict<int, int>()};
    const EBECropper ebe;
    // The codes are written as numbers, not enumerators, so renumbering Kind fails here. Code 7
    // stands twice, for the cylinder and for element by element; SelectsByIds() is what separates
    // those two.
    const Case cases[] = {
        {&cart, 2, false, false},     {&normal, 4, false, false}, {&three, 5, false, false},
        {&box, 6, false, false},      {&cylinder, 7, false, false}, {&ebe, 7, true, false},
        {&material, 8, true, true},   {&group, 9, true, true},    {&file, 10, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cropper->kind, c.kind);
        EXPECT_EQ(c.cropper->SelectsByIds(), c.byIds) << c.kind;
        EXPECT_EQ(c.cropper->KeepsListedIds(), c.keepsListed) << c.kind;
        EXPECT_EQ(c.cropper->GetIdSet() != nullptr, c.byIds) << c.kind;
        if (c.byIds) {
            // the id croppers carry both flags set and classify nothing
            EXPECT_TRUE(c.cropper->keepInside);
            EXPECT_TRUE(c.cropper->RemoveIfAnyNodeOutside());
            EXPECT_EQ(c.cropper->Classify(Vec3D(1e9, -1e9, 3), kTol), kIn);
        }
    }
    // "All Nodes In" / "One Node In" are carried as given
    EXPECT_FALSE(CartPlaneCropper(0, 1.0, true, false).RemoveIfAnyNodeOutside());
    EXPECT_TRUE(CartPlaneCropper(0, 1.0, false, true).RemoveIfAnyNodeOutside());
}

TEST(Croppers, PlaneDistancesAtTheToleranceAreStrict)
{
    // Plane z = 4 three ways: principal, by a non-unit normal, through three points.
    const bool all[3] = {true, true, true};
    // Seen from the first point the edges are (3, 0, 0) and (0, 5, 0); their cross product (0, 0,
    // 15) normalizes to the (0, 0, 1) expected below.
    const Vec3D through[3] = {Vec3D(0, 0, 4), Vec3D(3, 0, 4), Vec3D(0, 5, 4)};
    const CartPlaneCropper cart(2, 4.0, true, true);
    // The direction is normalized but the offset is taken as given, as a distance along the unit
    // normal. Direction (0, 0, 2) with offset 4 is therefore the plane z = 4, not z = 2.
    const NormalPlaneCropper normal(Vec3D(0, 0, 2), 4.0, true, true);
    const ThreePointCropper three(all, through, true, true);
    struct Case {
        double z;
        int expected;
    };
    // With s = z - 4, near needs tolerance > |s|. At z = 4.25, s equals the tolerance and the
    // point is cut; one step of 1/1024 lower it is on the bound.
    const Case cases[] = {
        {4.0 + kTol, kOut},        {4.0 - kTol, kIn},          // |s| = t: not on the bound
        {4.0 + kTol - kEps, kOn},  {4.0 - kTol + kEps, kOn},   // |s| < t
        {4.0, kOn},                {9.0, kOut},                {-3.0, kIn},
    };
    // The casts give the braced list a single element type; without them the two different pointer
    // types would leave the loop's list type undeducible.
    for (const PlaneCropper* plane : {static_cast<const PlaneCropper*>(&normal), static_cast<const PlaneCropper*>(&three)})
        EXPECT_TRUE(Near(plane->normal, Vec3D(0, 0, 1))) << plane->kind;
    EXPECT_EQ(normal.offset, 4.0);
    EXPECT_EQ(three.offset, 4.0);
    for (const Case& c : cases) {
        const Vec3D p(7.5, -2.0, c.z);
        EXPECT_EQ(cart.Classify(p, kTol), c.expected) << c.z;
        EXPECT_EQ(normal.Classify(p, kTol), c.expected) << c.z;
        EXPECT_EQ(three.Classify(p, kTol), c.expected) << c.z;
    }
    // keeping the outside swaps in and out, never the bound
    const NormalPlaneCropper outside(Vec3D(0, 0, 2), 4.0, false, true);
    // Here s = +0.25 is the retained side, the reverse of the table above, and the tolerance stays
    // strict.
    EXPECT_EQ(outside.Classify(Vec3D(0, 0, 4.0 + kTol), kTol), kIn);
    EXPECT_EQ(outside.Classify(Vec3D(0, 0, 4.0 - kTol), kTol), kOut);
    EXPECT_EQ(outside.Classify(Vec3D(0, 0, 4.0), kTol), kOn);
}

TEST(Croppers, PrincipalPlaneKeepingTheOutsideRetainsThePositiveSide)
{
    const CartPlaneCropper cart(2, 0.0, false, true);
    EXPECT_EQ(cart.Classify(Vec3D(0, 0, 1), kTol), kIn);
    EXPECT_EQ(cart.Classify(Vec3D(0, 0, -1), kTol), kOut);
    // the other axes
    EXPECT_EQ(CartPlaneCropper(0, 2.0, true, true).Classify(Vec3D(3, 9, 9), kTol), kOut);
    // The 9s catch a wrong axis: y gives s = 1 - 2 = -1 and is retained, while reading x or z
    // would give 7 and a cut.
    EXPECT_EQ(CartPlaneCropper(1, 2.0, true, true).Classify(Vec3D(9, 1, 9), kTol), kIn);
}

// Three ways to an undefined plane: a missing point, collinear points and a zero direction. Normal
// and offset are then zero, so s = 0 for any finite point, which is below the tolerance.
TEST(Croppers, UndefinedPlanesPutEveryPointOnTheBound)
{
    // The points in `fine` would define a plane, so it is the unset third flag alone that leaves
    // `missing` undefined.
    const bool two[3] = {true, true, false};
    const bool all[3] = {true, true, true};
    // The edges (1, 1, 1) and (3, 3, 3) are parallel, so their cross product is zero and gives no
    // normal.
    const Vec3D collinear[3] = {Vec3D(0, 0, 0), Vec3D(1, 1, 1), Vec3D(3, 3, 3)};
    const Vec3D fine[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    const ThreePointCropper missing(two, fine, true, true);
    const ThreePointCropper line(all, collinear, true, true);
    const NormalPlaneCropper zero(Vec3D(0, 0, 0), 0.0, true, true);
    for (const Vec3D& p : {Vec3D(0, 0, 0), Vec3D(100, -50, 7), Vec3D(-1e6, 2, 1e6)}) {
        EXPECT_EQ(missing.Classify(p, kTol), kOn);
        EXPECT_EQ(line.Classify(p, kTol), kOn);
        EXPECT_EQ(zero.Classify(p, kTol), kOn);
    }
    // Exact comparison: normalizing a zero vector has to leave zero. A division by its length
    // would give NaN, and no comparison with NaN would then put a point on the bound.
    EXPECT_EQ(zero.normal, Vec3D(0, 0, 0));
    EXPECT_EQ(line.normal, Vec3D(0, 0, 0));
    EXPECT_EQ(line.offset, 0.0);
}

TEST(Croppers, DragBoxExaminesItsSidesInOrder)
{
    // The prism |x| <= 1, |y| <= 1 along z: sides x - 1, y - 1, -x - 1, -y - 1 (<= 0 inside).
    const Vec3D n[4] = {Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(-1, 0, 0), Vec3D(0, -1, 0)};
    const double c[4] = {-1, -1, -1, -1};
    const DragBoxCropper box(true, n, c, Vec3D(0, 0, -1), Vec3D(0, 0, 100), true, true);
    struct Case {
        Vec3D p;
        int expected;
    };
    // A point near one side is not settled until the later sides are examined: (1, 2, 0) gives 0
    // on side 0 but 2 - 1 = 1 on side 1, and is cut. The sides bound x and y alone, so z = 55 is
    // inside.
    const Case cases[] = {
        {Vec3D(0, 0, 55), kIn},
        {Vec3D(1, 0, 0), kOn},                       // on side 0
        {Vec3D(1 + kTol, 0, 0), kOut},               // exactly the tolerance beyond: cut
        {Vec3D(1 + kTol - kEps, 0, 0), kOn},
        {Vec3D(1, 2, 0), kOut},                      // near side 0, beyond side 1: cut
        {Vec3D(-1, -1, 0), kOn},                     // the corner of sides 2 and 3
        {Vec3D(-3, 0, 0), kOut},
    };
    for (const Case& k : cases) EXPECT_EQ(box.Classify(k.p, kTol), k.expected) << k.p;
    // Keeping the outside swaps the centre to cut and a far point to retained; a point on a side
    // stays on the bound.
    const DragBoxCropper outside(true, n, c, Vec3D(0, 0, -1), Vec3D(0, 0, 100), false, true);
    EXPECT_EQ(outside.Classify(Vec3D(0, 0, 0), kTol), kOut);
    EXPECT_EQ(outside.Classify(Vec3D(5, 0, 0), kTol), kIn);
    EXPECT_EQ(outside.Classify(Vec3D(1, 0, 0), kTol), kOn);
}

TEST(Croppers, CylinderCountsRadiusPlusToleranceOnTheBound)
{
    // Axis along z (direction of length 2) through (1, 1, 0); radius 3.
    const DragCylinderCropper cyl(true, Vec3D(0, 0, 2), Vec3D(1, 1, 0), 3.0, true, true);
    struct Case {
        double distance;
        int expected;
    };
    // The band counted as on the bound is closed at both ends, unlike the planes', where a
    // distance equal to the tolerance is already off it. With r = 3 and t = 0.25 it runs from d^2
    // = 7.5625 to d^2 = 10.5625, both included.
    const Case cases[] = {
        {0.0, kIn},
        {3.0 - kTol - kEps, kIn},
        {3.0 - kTol, kOn},    // (r - t)^2 > d^2 fails at equality
        {3.0, kOn},
        {3.0 + kTol, kOn},    // d^2 <= (r + t)^2 holds at equality
        {3.0 + kTol + kEps, kOut},
        {40.0, kOut},
    };
    for (const Case& c : cases) {
        // the same distance in x and in y, at heights beyond the drawn ends: the cylinder is infinite
        EXPECT_EQ(cyl.Classify(Vec3D(1 + c.distance, 1, -70), kTol), c.expected) << c.distance;
        EXPECT_EQ(cyl.Classify(Vec3D(1, 1 - c.distance, 5e3), kTol), c.expected) << c.distance;
    }
    const DragCylinderCropper outside(true, Vec3D(0, 0, 2), Vec3D(1, 1, 0), 3.0, false, true);
    // A point on the axis is cut and one at distance 8 retained, once the outside is kept.
    EXPECT_EQ(outside.Classify(Vec3D(1, 1, 0), kTol), kOut);
    EXPECT_EQ(outside.Classify(Vec3D(9, 1, 0), kTol), kIn);
}

// With `defined` false the answer is kIn whatever keepInside says, so a crop with nothing dragged
// yet removes nothing. The points lie inside, on and beyond the shapes, to show that the geometry
// passed in is ignored.
TEST(Croppers, UndraggedBoxAndCylinderRetainEveryPoint)
{
    const Vec3D n[4] = {Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(-1, 0, 0), Vec3D(0, -1, 0)};
    const double c[4] = {-1, -1, -1, -1};
    const DragBoxCropper box(false, n, c, Vec3D(0, 0, -1), Vec3D(0, 0, 100), true, true);
    const DragCylinderCropper cyl(false, Vec3D(0, 0, 1), Vec3D(), 1.0, true, true);
    const DragBoxCropper boxOut(false, n, c, Vec3D(0, 0, -1), Vec3D(0, 0, 100), false, true);
    const DragCylinderCropper cylOut(false, Vec3D(0, 0, 1), Vec3D(), 1.0, false, true);
    for (const Vec3D& p : {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(50, 50, 50)}) {
        EXPECT_EQ(box.Classify(p, kTol), kIn);
        EXPECT_EQ(cyl.Classify(p, kTol), kIn);
        EXPECT_EQ(boxOut.Classify(p, kTol), kIn);
        EXPECT_EQ(cylOut.Classify(p, kTol), kIn);
    }
    DisplayObject display;
    // Puts a visible outline into "cut" first, so the checks below show that Draw hides an earlier
    // outline, not merely that none was drawn.
    display.BeginGroup("cut");
    display.AddVector(Vec3D(), Vec3D(1, 0, 0));
    display.EndGroup();
    box.Draw(display, Vec3D(), 1.0, Vec3D(-2, -2, -2), Vec3D(2, 2, 2));
    EXPECT_FALSE(display.IsGroupVisible("cut"));
    // The box's Draw has just hidden the group; unless it is shown again, the cylinder's check
    // would pass even if its Draw did nothing.
    display.SetGroupVisible("cut", true);
    cyl.Draw(display, Vec3D(), 1.0, Vec3D(-2, -2, -2), Vec3D(2, 2, 2));
    EXPECT_FALSE(display.IsGroupVisible("cut"));
}

namespace {

// Elements 1 to 6, two nodes each (only ids and sections matter); sections 1, 1, 2, 2, 3, 3.
// Element sets: "fes_x" {1}, "FES_x" {2}, "Left" {3, 4}, "left_more" {5}.
FemModel GroupModel()
{
    FemModel m;
    for (int n = 1; n <= 8; ++n) m.AddNode(n, Vec3D(n, 0, 0), 0);
    for (int e = 1; e <= 6; ++e) {
        List<int> nodes;
        // The elements share nodes 1 to 4; the tests look at ids, sections and sets, not at shape.
        for (int k = 1; k <= 4; ++k) nodes.Append(k);
        // Integer division pairs the elements: 1 and 2 get section 1, 3 and 4 section 2, 5 and 6
        // section 3.
        m.AddElem(e, (e + 1) / 2, FemModel::kTet4, nodes);
    }
    auto add = [&m](const char* name, std::initializer_list<int> ids) {
        FemModel::IdSet* set = m.NewElemSet(String(name));
        for (int id : ids) set->AddId(id);
    };
    add("fes_x", {1});
    // Differs from the set before it by case alone, and the model must keep both, with element 1
    // and element 2 apart.
    add("FES_x", {2});
    add("Left", {3, 4});
    add("left_more", {5});
    return m;
}

List<String> Names(std::initializer_list<const char*> names)
{
    List<String> out;
    for (const char* n : names) out.Append(String(n));
    return out;
}

}  // namespace

TEST(Croppers, ElementGroupsMatchIgnoringCaseButNeverTheSystemsOwn)
{
    const FemModel model = GroupModel();
    // The initializer_list member does not own its strings' array. Initializing `cases` in place
    // with braces makes the array live as long as `cases`; a Case assigned from a temporary list
    // would be left pointing at a dead one.
    struct Case {
        std::initializer_list<const char*> request;
        std::set<int> expected;
    };
    // Requests match whole names ignoring case, while the "fes_" exclusion is case-sensitive:
    // "fes_X" matches both sets, "fes_x" is dropped and {2} remains. "lef" is a mere prefix of
    // "Left" and selects nothing.
    const Case cases[] = {
        {{"fes_X"}, {2}},          // "FES_x" matches ignoring case; "fes_x" never selected
        {{"fes_x"}, {2}},          // not even by its exact name
        {{"LEFT"}, {3, 4}},
        {{"left", "Left_More"}, {3, 4, 5}},
        {{"lef"}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const ByElemGroupCropper cropper(Names(c.request), &model);
        EXPECT_EQ(Ids(cropper.GetIdSet()), c.expected);
    }
    // Without a model a requested name selects nothing. The temporary cropper lives to the end of
    // the full expression, long enough for Ids to copy the keys behind the pointer.
    EXPECT_TRUE(Ids(ByElemGroupCropper(Names({"Left"}), nullptr).GetIdSet()).empty());
}

TEST(Croppers, MaterialsSelectTheirSolidElements)
{
    const FemModel model = GroupModel();
    struct Case {
        std::initializer_list<int> materials;
        std::set<int> expected;
    };
    // The numbers on the left are section ids, those on the right element ids: section 2 holds
    // elements 3 and 4. An unknown section, 7, selects nothing and is no error.
    const Case cases[] = {{{}, {}}, {{2}, {3, 4}}, {{1, 3}, {1, 2, 5, 6}}, {{7}, {}}};
    for (const Case& c : cases) {
        List<int> materials;
        for (int m : c.materials) materials.Append(m);
        EXPECT_EQ(Ids(ByMaterialCropper(materials, &model).GetIdSet()), c.expected);
    }
}

TEST(Croppers, FileAndElementByElementSets)
{
    Dict<int, int> ids;
    ids.Insert(4, 0);
    ids.Insert(9, 0);
    const FromFileCropper file(ids);
    ids.Insert(11, 0);  // a copy: later changes of the caller's set do not reach it
    EXPECT_EQ(Ids(file.GetIdSet()), (std::set<int>{4, 9}));
    EBECropper ebe;
    EXPECT_TRUE(Ids(ebe.GetIdSet()).empty());
    // GetIdSet() returns the address of this member, so a pick made after construction is seen at
    // once, with no step to publish it.
    ebe.elementIds.Insert(3, 0);
    EXPECT_EQ(Ids(ebe.GetIdSet()), std::set<int>{3});
    // the panel owns the element-by-element cropper on the heap and deletes it through the base
    CropperDisp* held = new EBECropper;
    // Relies on the virtual destructor of CropperDisp, which also destroys the derived class's
    // dictionary; without it, this delete would be undefined behaviour.
    delete held;
}

TEST(Croppers, PrincipalPlaneSquareSpansRootThreeRadii)
{
    const Vec3D c(1, 2, 3);
    const double r = 2.0;
    // The radius is half the largest side of the box, so sqrt(3) times it is at least half the
    // box's diagonal and the square covers the model. Here that is about 3.46.
    const double a = std::sqrt(3.0) * r;
    for (int axis = 0; axis < 3; ++axis) {
        const CartPlaneCropper cart(axis, 0.5, true, true);
        DisplayObject display;
        // Both box corners are passed as the origin, because the square must follow from centre
        // and radius alone.
        cart.Draw(display, c, r, Vec3D(), Vec3D());
        const DisplayObject::Group* g = GroupOf(display, "cut");
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(display.IsGroupVisible("cut"));
        ASSERT_EQ(CountOf(g->vectors), 4);
        for (const auto& v : *g->vectors) {
            const double tail[3] = {v.tail.x, v.tail.y, v.tail.z};
            const double centre[3] = {c.x, c.y, c.z};
            for (int k = 0; k < 3; ++k) {
                // The offset goes into this coordinate unchanged, hence the exact comparison; the
                // other two come out of a multiplication by sqrt(3) and get a tolerance.
                if (k == axis) EXPECT_EQ(tail[k], 0.5);
                else EXPECT_NEAR(std::abs(tail[k] - centre[k]), a, 1e-12);
            }
            EXPECT_NEAR((v.head - v.tail).Length(), 2 * a, 1e-12);  // one side of the square
        }
        const List<DisplayObject::Triangle> tris = AllTriangles(*g);
        ASSERT_EQ(tris.Count(), 2);
        for (const auto& t : tris) {
            EXPECT_EQ(t.color, KELView::Color(0.0f, 0.0f, 0.8f, 1.0f));
            EXPECT_DOUBLE_EQ(t.opacity, 0.3);
        }
    }
}

TEST(Croppers, NormalPlaneRectangleIsTenPercentLargerThanTheProjectedBox)
{
    // Box [0, 10] x [0, 10] x [0, 4], plane z = 2: the projection is the square [0, 10]^2.
    const NormalPlaneCropper flat(Vec3D(0, 0, 1), 2.0, true, true);
    // The half side 5 grows to 5.5, so the corners lie at -0.5 and 10.5. The spread is equal along
    // x and y, which leaves the principal directions ambiguous; the test requires the axis-aligned
    // pair, and a turned rectangle fails.
    const auto corners = flat.PlaneRectangle(Vec3D(0, 0, 0), Vec3D(10, 10, 4));
    std::set<std::pair<long, long>> seen;
    for (const Vec3D& p : corners) {
        EXPECT_NEAR(p.z, 2.0, 1e-12);
        EXPECT_NEAR(std::abs(p.x - 5.0), 5.5, 1e-9);
        EXPECT_NEAR(std::abs(p.y - 5.0), 5.5, 1e-9);
        seen.insert({std::lround(p.x), std::lround(p.y)});
    }
    // The absolute values above would also accept one corner repeated four times; four different
    // rounded pairs rule that out.
    EXPECT_EQ(seen.size(), 4u);
    // A tilted plane x + z = 2 through the unit cube [0, 2]^3: the projections span the
    // rectangle of half sides sqrt(2) (across) and 1 (along y) about (1, 1, 1).
    const NormalPlaneCropper tilted(Vec3D(1, 0, 1), std::sqrt(2.0), true, true);
    const auto t = tilted.PlaneRectangle(Vec3D(0, 0, 0), Vec3D(2, 2, 2));
    const Vec3D n = Vec3D(1, 0, 1).Normalized();
    for (const Vec3D& p : t) {
        EXPECT_NEAR(n.Dot(p), std::sqrt(2.0), 1e-9);
        const Vec3D d = p - Vec3D(1, 1, 1);
        EXPECT_NEAR(std::abs(d.y), 1.1, 1e-9);
        EXPECT_NEAR(std::hypot(d.x, d.z), 1.1 * std::sqrt(2.0), 1e-9);
    }
}

TEST(Croppers, ThreePointPlaneDrawsItsPointsAndOnlyThenThePlane)
{
    const Vec3D pts[3] = {Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(0, 1, 1)};
    const KELView::Color colours[3] = {KELView::Color(1.0f, 0.5f, 0.0f, 1.0f), KELView::Color(0.0f, 0.5f, 1.0f, 1.0f),
                                       KELView::Color(0.5f, 0.0f, 1.0f, 1.0f)};
    const bool firstAndThird[3] = {true, false, true};
    const ThreePointCropper partial(firstAndThird, pts, true, true);
    DisplayObject display;
    partial.Draw(display, Vec3D(), 1.0, Vec3D(-1, -1, -1), Vec3D(1, 1, 1));
    const DisplayObject::Group* point = GroupOf(display, "point");
    ASSERT_NE(point, nullptr);
    ASSERT_EQ(CountOf(point->fixeds), 2);
    EXPECT_EQ((*point->fixeds)[0].pos, pts[0]);
    EXPECT_EQ((*point->fixeds)[0].color, colours[0]);
    EXPECT_EQ((*point->fixeds)[1].pos, pts[2]);
    // Colours go by the point's index, not by drawing order: the second point drawn is points[2]
    // and has the third colour.
    EXPECT_EQ((*point->fixeds)[1].color, colours[2]);
    EXPECT_DOUBLE_EQ((*point->fixeds)[0].size, 0.02);
    const DisplayObject::Group* cut = GroupOf(display, "cut");
    // With a point missing, "cut" may be absent or empty; both mean that no plane was drawn.
    EXPECT_TRUE(cut == nullptr || CountOf(cut->vectors) == 0);

    const bool all[3] = {true, true, true};
    const ThreePointCropper complete(all, pts, true, true);
    complete.Draw(display, Vec3D(), 1.0, Vec3D(-1, -1, -1), Vec3D(1, 1, 1));
    ASSERT_EQ(CountOf(GroupOf(display, "point")->fixeds), 3);  // redrawn, not added to
    for (int k = 0; k < 3; ++k) EXPECT_EQ((*GroupOf(display, "point")->fixeds)[k].color, colours[k]);
    ASSERT_NE(GroupOf(display, "cut"), nullptr);
    ASSERT_EQ(CountOf(GroupOf(display, "cut")->vectors), 4);
    for (const auto& v : *GroupOf(display, "cut")->vectors) EXPECT_NEAR(v.tail.z, 1.0, 1e-12);
}

TEST(Croppers, DragBoxOutlineSpansTheModelsDepth)
{
    const Vec3D n[4] = {Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(-1, 0, 0), Vec3D(0, -1, 0)};
    const double c[4] = {-1, -1, -1, -1};
    // looking down z from far above a box whose depth runs from z = -2 to z = 3
    const DragBoxCropper box(true, n, c, Vec3D(0, 0, -5), Vec3D(0, 0, 100), true, true);
    std::array<Vec3D, 8> corners;
    ASSERT_TRUE(box.BoxCorners(Vec3D(-4, -4, -2), Vec3D(4, 4, 3), corners));
    // Sides 0 and 1 meet at x = 1, y = 1, sides 1 and 2 at x = -1, y = 1, and so on until side 3
    // meets side 0. Within a pair the near corner comes first.
    const Vec3D expected[8] = {Vec3D(1, 1, 3),   Vec3D(1, 1, -2),   Vec3D(-1, 1, 3),  Vec3D(-1, 1, -2),
                               Vec3D(-1, -1, 3), Vec3D(-1, -1, -2), Vec3D(1, -1, 3),  Vec3D(1, -1, -2)};
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(Near(corners[k], expected[k])) << k << " " << corners[k];
    DisplayObject display;
    box.Draw(display, Vec3D(), 4.0, Vec3D(-4, -4, -2), Vec3D(4, 4, 3));
    const DisplayObject::Group* g = GroupOf(display, "cut");
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(display.IsGroupVisible("cut"));
    // Four near edges, four far edges and four joining them.
    EXPECT_EQ(CountOf(g->vectors), 12);
    EXPECT_EQ(AllTriangles(*g).Count(), 8);  // four side quadrilaterals
}

TEST(Croppers, CylinderOutlineHasFiftyFacetsOverTheModelsExtent)
{
    const DragCylinderCropper cyl(true, Vec3D(0, 0, 3), Vec3D(0.5, 0, 7), 1.5, true, true);
    Vec3D a, b;
    cyl.AxisEnds(Vec3D(-2, -2, -1), Vec3D(2, 2, 4), a, b);
    // The axis point at z = 7 lies beyond the model and must not become an end. The box corners
    // project to z from -1 to 4, and A takes the least because the direction is +z.
    EXPECT_TRUE(Near(a, Vec3D(0.5, 0, -1)));
    EXPECT_TRUE(Near(b, Vec3D(0.5, 0, 4)));
    DisplayObject display;
    cyl.Draw(display, Vec3D(), 2.0, Vec3D(-2, -2, -1), Vec3D(2, 2, 4));
    const DisplayObject::Group* g = GroupOf(display, "cut");
    ASSERT_NE(g, nullptr);
    // Fifty segments for each of the two rims; the chord check below holds for them all, so no
    // lines run along the axis.
    ASSERT_EQ(CountOf(g->vectors), 100);
    for (const auto& v : *g->vectors) {
        for (const Vec3D& p : {v.tail, v.head}) {
            EXPECT_NEAR(std::hypot(p.x - 0.5, p.y), 1.5, 1e-12);
            EXPECT_TRUE(std::abs(p.z + 1) < 1e-12 || std::abs(p.z - 4) < 1e-12) << p;
        }
        // each rim segment spans 2 pi / 50 of the circle: chord 2 r sin(pi / 50)
        EXPECT_NEAR((v.head - v.tail).Length(), 2 * 1.5 * std::sin(std::numbers::pi / 50), 1e-12);
    }
    EXPECT_EQ(AllTriangles(*g).Count(), 100);  // 50 quadrilateral facets
}
