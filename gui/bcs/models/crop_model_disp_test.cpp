// The crop model display on a 10 x 10 x 10 block of unit bricks, whose counts follow from its
// construction: the elements kept by a plane at z = 5 under each "Retain if" rule, undo and
// redo, the retained-elements file, the exterior faces and boundary elements of the kept part,
// the preview colours of a corner element, the selection display of an element group inside
// the model, the outline of the uncropped block, picks through a pinhole camera of the test's
// own, the reference point and the beam and shell elements.
#include "gui/bcs/models/crop_model_disp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include "display/display_object.hpp"
#include "gui/bcs/models/croppers.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/topology/exterior_faces.hpp"
#include "testsupport/fem/structured_block.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

const KELView::Color kRetained(0.99f, 0.4f, 0.5f, 1.0f);
const KELView::Color kCut(0.95f, 0.95f, 0.95f, 1.0f);

FemModel Block()
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(10, 10, 10), 10, 10, 10, FemModel::kBrick8);
    return model;
}

// Lowest and highest corner coordinate of an element along z, from the model's own nodes.
void ZRange(const FemModel& model, int elemId, double& lo, double& hi)
{
    const FemModel::Elem* e = model.FindElem(elemId);
    lo = 1e300;
    hi = -1e300;
    for (int k = 0; k < 8; ++k) {
        const double z = model.FindNode(e->nodes[k])->position.z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
}

Vec3D Centroid(const FemModel& model, int elemId)
{
    const FemModel::Elem* e = model.FindElem(elemId);
    Vec3D c;
    for (int k = 0; k < 8; ++k) c += model.FindNode(e->nodes[k])->position;
    return c * 0.125;
}

// The element whose cell has this centre.
int ElemAt(const FemModel& model, const Vec3D& centre)
{
    for (auto it = model.elems.Begin(); it.Valid(); it.Next())
        if ((Centroid(model, it.Key()) - centre).Length() < 1e-9) return it.Key();
    return -1;
}

std::set<int> Kept(const CropModel& crop)
{
    std::set<int> ids;
    for (auto it = crop.keepFlags.Begin(); it.Valid(); it.Next())
        if (it.Value()) ids.insert(it.Key());
    return ids;
}

List<DisplayObject::Triangle> AllTriangles(const DisplayObject& display, const char* group)
{
    List<DisplayObject::Triangle> all;
    const DisplayObject::Group* g = display.Groups().Lookup(group);
    if (!g) return all;
    if (g->triangles)
        for (const auto& t : *g->triangles) all.Append(t);
    if (g->transTriangles)
        for (const auto& t : *g->transTriangles) all.Append(t);
    return all;
}

int VectorCount(const DisplayObject& display, const char* group)
{
    const DisplayObject::Group* g = display.Groups().Lookup(group);
    return g && g->vectors ? g->vectors->Count() : 0;
}

}  // namespace

TEST(CropModelDisp, PrincipalPlaneKeepsTheLowerHalfByEachRule)
{
    const FemModel model = Block();
    struct Case {
        bool allNodesIn;
        size_t kept;
        // an element is kept when its highest corner (All Nodes In) or its lowest corner
        // (One Node In) lies at or below the plane
    };
    for (const Case c : {Case{true, 500}, Case{false, 600}}) {
        CropModelDisp crop(&model);
        const CartPlaneCropper plane(2, 5.0, true, c.allNodesIn);
        crop.Preview(plane);
        crop.Crop(plane);
        const std::set<int> kept = Kept(crop);
        EXPECT_EQ(kept.size(), c.kept);
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            double lo, hi;
            ZRange(model, it.Key(), lo, hi);
            EXPECT_EQ(kept.count(it.Key()) == 1, (c.allNodesIn ? hi : lo) <= 5.0) << it.Key();
        }
        // the kept part is a 10 x 10 x 5 (or x 6) block: its exterior faces and the elements
        // owning them follow from its size
        const int layers = c.allNodesIn ? 5 : 6;
        EXPECT_EQ(crop.exteriorFaces->FaceCount(), 2 * 100 + 4 * 10 * layers);
        EXPECT_EQ(crop.boundaryElems.Count(), 100 * layers - 8 * 8 * (layers - 2));

        crop.Undo();
        EXPECT_EQ(Kept(crop).size(), 1000u);
        EXPECT_EQ(crop.exteriorFaces->FaceCount(), 600);
        crop.Redo();
        EXPECT_EQ(Kept(crop), kept);
        EXPECT_EQ(crop.exteriorFaces->FaceCount(), 2 * 100 + 4 * 10 * layers);
    }
}

TEST(CropModelDisp, RetainedElementsFileIsOneRangePerRunAndReadsBack)
{
    const FemModel model = Block();
    // across z (the kept ids may form one run) and across x (they cannot)
    struct Case {
        int axis;
        size_t kept;
    };
    for (const Case c : {Case{2, 500}, Case{0, 300}}) {
        CropModelDisp crop(&model);
        crop.Crop(CartPlaneCropper(c.axis, c.axis == 2 ? 5.0 : 3.0, true, true));
        const std::set<int> kept = Kept(crop);
        ASSERT_EQ(kept.size(), c.kept);
        std::ostringstream out;
        crop.WriteElemList(out);
        std::istringstream lines(out.str());
        std::string line;
        std::set<int> listed;
        int lastEnd = -10;
        while (std::getline(lines, line)) {
            int first = 0, last = 0;
            char dash = 0;
            std::istringstream fields(line);
            fields >> first;
            if (fields >> dash) {
                ASSERT_EQ(dash, '-') << line;
                fields >> last;
            } else {
                last = first;
            }
            // ascending, and no two lines could have been one run
            EXPECT_GT(first, lastEnd + 1) << line;
            for (int id = first; id <= last; ++id) {
                EXPECT_TRUE(kept.count(id)) << id;
                listed.insert(id);
            }
            lastEnd = last;
        }
        EXPECT_EQ(listed, kept);
        CropModel back(&model);
        std::istringstream in(out.str());
        back.ReadElemList(in);
        EXPECT_EQ(Kept(back), kept);
    }
}

TEST(CropModelDisp, PreviewColoursACornerElementByTheRule)
{
    const FemModel model = Block();
    const int corner = ElemAt(model, Vec3D(0.5, 0.5, 0.5));
    ASSERT_GT(corner, 0);
    // x + y + z = 0.5 cuts off the block's corner node (0, 0, 0) alone: the corner element has
    // one node inside, every other node of the block lies beyond the plane
    const Vec3D direction(1, 1, 1);
    const double offset = 0.5 / std::sqrt(3.0);
    for (const bool allNodesIn : {false, true}) {
        CropModelDisp crop(&model);
        crop.Preview(NormalPlaneCropper(direction, offset, true, allNodesIn));
        EXPECT_EQ(crop.previewCount, allNodesIn ? 0 : 1);
        ASSERT_NE(crop.previewRetained.Lookup(corner), nullptr);
        EXPECT_EQ(*crop.previewRetained.Lookup(corner), !allNodesIn);
        int cornerTriangles = 0;
        for (const auto& t : AllTriangles(*crop.display, "bdry")) {
            bool inCell = true;
            for (const Vec3D& p : t.pts) inCell = inCell && p.x <= 1 && p.y <= 1 && p.z <= 1;
            if (inCell) {
                ++cornerTriangles;
                EXPECT_EQ(t.color, allNodesIn ? kCut : kRetained);
            } else {
                EXPECT_EQ(t.color, kCut);
            }
        }
        EXPECT_EQ(cornerTriangles, 6);  // its three exterior faces
        // the cutting plane is drawn with the preview
        EXPECT_EQ(VectorCount(*crop.display, "cut"), 4);
    }
}

TEST(CropModelDisp, NodesWithinTheToleranceCountAsRetainedByBothRules)
{
    const FemModel model = Block();
    // the nodes at z = 6 lie on the bound: the layers up to z = 6 survive either rule, and of
    // them the boundary elements are the bottom layer and the rims of the next five
    for (const bool allNodesIn : {true, false}) {
        CropModelDisp crop(&model);
        crop.Preview(CartPlaneCropper(2, 6.0, true, allNodesIn));
        EXPECT_EQ(crop.previewCount, allNodesIn ? 100 + 5 * 36 : 100 + 6 * 36) << allNodesIn;
    }
}

TEST(CropModelDisp, GroupInsideTheModelShowsItsOwnElements)
{
    FemModel model = Block();
    const int inner = ElemAt(model, Vec3D(5.5, 4.5, 6.5));
    ASSERT_GT(inner, 0);
    model.NewElemSet(String("Core"))->AddId(inner);
    model.FindElem(inner)->section = 2;
    CropModelDisp crop(&model);

    List<String> names;
    names.Append(String("core"));
    crop.Preview(ByElemGroupCropper(names, crop.model.get()));
    EXPECT_EQ(crop.previewCount, 1);
    const List<DisplayObject::Triangle> tris = AllTriangles(*crop.display, "bdry");
    ASSERT_EQ(tris.Count(), 12);  // the six faces of the one brick
    for (const auto& t : tris) {
        EXPECT_EQ(t.color, kRetained);
        for (const Vec3D& p : t.pts) {
            EXPECT_TRUE(p.x >= 5 && p.x <= 6 && p.y >= 4 && p.y <= 5 && p.z >= 6 && p.z <= 7) << p;
        }
    }
    // its twelve edges, twice (one face each side), over the block's outline
    EXPECT_EQ(VectorCount(*crop.display, "bdry"), 24 + 120);

    // the same element by material: the ordinary preview, nothing of the exterior retained
    List<int> materials;
    materials.Append(2);
    crop.Preview(ByMaterialCropper(materials, crop.model.get()));
    EXPECT_EQ(crop.previewCount, 0);
    const List<DisplayObject::Triangle> all = AllTriangles(*crop.display, "bdry");
    EXPECT_EQ(all.Count(), 2 * 600);
    for (const auto& t : all) EXPECT_EQ(t.color, kCut);

    // a file naming the inner element behaves as the group does
    Dict<int, int> ids;
    ids.Insert(inner, 0);
    crop.Preview(FromFileCropper(ids));
    EXPECT_EQ(crop.previewCount, 1);
    EXPECT_EQ(AllTriangles(*crop.display, "bdry").Count(), 12);
}

TEST(CropModelDisp, OutlineKeepsTheUncroppedBlockAfterCrops)
{
    const FemModel model = Block();
    CropModelDisp crop(&model);
    crop.showElems = false;
    crop.showOutline = true;
    const CartPlaneCropper plane(2, 5.0, true, true);
    crop.Crop(plane);
    crop.Crop(CartPlaneCropper(0, 4.0, true, true));
    crop.Preview(plane);
    // the block's twelve edges, ten element edges each; every one on two faces of the box
    const DisplayObject::Group* g = crop.display->Groups().Lookup("bdry");
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(VectorCount(*crop.display, "bdry"), 120);
    double top = 0;
    for (const auto& v : *g->vectors) {
        for (const Vec3D& p : {v.tail, v.head}) {
            int onSides = 0;
            for (double c : {p.x, p.y, p.z}) onSides += (c == 0.0 || c == 10.0) ? 1 : 0;
            EXPECT_GE(onSides, 2) << p;
            top = std::max(top, p.z);
        }
    }
    EXPECT_EQ(top, 10.0);
}

namespace {

// A pinhole camera of the test's own: eye, unit right, up and forward axes, focal length in
// pixels, the principal point at the image centre; pixel y grows downwards.
struct Pinhole {
    Vec3D eye, right, up, forward;
    double focal = 800.0;
    double cx = 400.0, cy = 300.0;

    void Project(const Vec3D& p, int& x, int& y) const
    {
        const Vec3D d = p - eye;
        const double depth = d.Dot(forward);
        x = static_cast<int>(std::lround(cx + focal * d.Dot(right) / depth));
        y = static_cast<int>(std::lround(cy - focal * d.Dot(up) / depth));
    }
    KELView::PickRay Ray(int x, int y) const
    {
        const Vec3D dir = forward + ((x - cx) / focal) * right - ((y - cy) / focal) * up;
        KELView::PickRay ray;
        ray.nearPoint = eye + 0.5 * dir;
        ray.farPoint = eye + 200.0 * dir;
        ray.nearRadius = 0.001;
        ray.farRadius = 0.4;
        return ray;
    }
};

}  // namespace

TEST(CropModelDisp, PicksTheElementUnderAPixelOrNone)
{
    const FemModel model = Block();
    CropModelDisp crop(&model);
    const Pinhole above{Vec3D(5.3, 5.6, 40), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, -1)};
    const Pinhole side{Vec3D(-30, 4.9, 5.2), Vec3D(0, 1, 0), Vec3D(0, 0, 1), Vec3D(1, 0, 0)};
    struct Case {
        const Pinhole* camera;
        Vec3D faceCentre;  // of an exterior face
        Vec3D cellCentre;  // of the element owning it: the nearest along the ray
    };
    const Case cases[] = {
        {&above, Vec3D(2.5, 3.5, 10), Vec3D(2.5, 3.5, 9.5)},
        {&above, Vec3D(9.5, 0.5, 10), Vec3D(9.5, 0.5, 9.5)},
        {&side, Vec3D(0, 7.5, 2.5), Vec3D(0.5, 7.5, 2.5)},
    };
    for (const Case& c : cases) {
        int x, y;
        c.camera->Project(c.faceCentre, x, y);
        EXPECT_EQ(crop.PickElement(c.camera->Ray(x, y)), ElemAt(model, c.cellCentre)) << c.faceCentre;
    }
    int x, y;
    above.Project(Vec3D(25, 5, 10), x, y);  // beside the block
    EXPECT_EQ(crop.PickElement(above.Ray(x, y)), -1);

    // after a crop the top of the kept half is picked, and the cache follows the new faces
    crop.Crop(CartPlaneCropper(2, 5.0, true, true));
    above.Project(Vec3D(2.5, 3.5, 5), x, y);
    EXPECT_EQ(crop.PickElement(above.Ray(x, y)), ElemAt(model, Vec3D(2.5, 3.5, 4.5)));
}

TEST(CropModelDisp, SegmentFaceIntersection)
{
    List<Vec3D> square;
    for (const Vec3D& p : {Vec3D(0, 0, 1), Vec3D(2, 0, 1), Vec3D(2, 2, 1), Vec3D(0, 2, 1)}) square.Append(p);
    List<Vec3D> collinear;
    for (const Vec3D& p : {Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(2, 0, 1), Vec3D(0, 2, 1)}) collinear.Append(p);
    struct Case {
        Vec3D from, to;
        const List<Vec3D>* face;
        bool hit;
        double s;
    };
    const Case cases[] = {
        {Vec3D(1, 1, 5), Vec3D(1, 1, -3), &square, true, 0.5},
        {Vec3D(3, 1, 5), Vec3D(3, 1, -3), &square, false, 0},     // beside it
        {Vec3D(1, 1, 5), Vec3D(1, 1, 2), &square, false, 0},      // stops short
        {Vec3D(0, 0, 0), Vec3D(5, 5, 0), &square, false, 0},      // parallel
        {Vec3D(1, 1, 5), Vec3D(1, 1, -3), &collinear, false, 0},  // no plane
    };
    for (const Case& c : cases) {
        KELView::PickRay ray;
        ray.nearPoint = c.from;
        ray.farPoint = c.to;
        Vec3D hit;
        double s = -1;
        EXPECT_EQ(CropModelDisp::IntersectFace(ray, *c.face, hit, s), c.hit) << c.from << c.to;
        if (c.hit) {
            EXPECT_DOUBLE_EQ(s, c.s);
            EXPECT_EQ(hit, c.from + c.s * (c.to - c.from));
        }
    }
}

TEST(CropModelDisp, ReferencePointAndNodeCoordinates)
{
    const FemModel model = Block();
    CropModelDisp crop(&model);
    crop.SetRefPoint(Vec3D(1, 2, 3));
    const DisplayObject::Group* ref = crop.display->Groups().Lookup("ref");
    ASSERT_NE(ref, nullptr);
    ASSERT_TRUE(ref->fixeds && ref->fixeds->Count() == 1);
    EXPECT_EQ((*ref->fixeds)[0].pos, Vec3D(1, 2, 3));
    EXPECT_EQ((*ref->fixeds)[0].color, KELView::Color(1, 0, 0, 1));
    crop.Preview(CartPlaneCropper(2, 5.0, true, true));
    ref = crop.display->Groups().Lookup("ref");
    ASSERT_NE(ref, nullptr);
    EXPECT_TRUE(!ref->fixeds || ref->fixeds->Count() == 0);
    ASSERT_TRUE(ref->markers && ref->markers->Count() == 1);
    EXPECT_EQ((*ref->markers)[0].pos, Vec3D(1, 2, 3));
    EXPECT_EQ((*ref->markers)[0].type, 3);
    EXPECT_EQ((*ref->markers)[0].color, KELView::Color(1, 0, 0, 1));

    Vec3D p(-1, -1, -1);
    int id = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position == Vec3D(3, 4, 5)) id = it.Key();
    ASSERT_GT(id, 0);
    EXPECT_TRUE(crop.FindNodeCoord(id, p));
    EXPECT_EQ(p, Vec3D(3, 4, 5));
    Vec3D untouched(7, 7, 7);
    EXPECT_FALSE(crop.FindNodeCoord(999999, untouched));
    EXPECT_EQ(untouched, Vec3D(7, 7, 7));
}

TEST(CropModelDisp, BeamShellAndPlaneElementsByTheirNativeTypes)
{
    FemModel model = Block();
    const int base = 5000;
    for (int k = 0; k < 4; ++k) model.AddNode(base + k, Vec3D(20 + (k == 1 || k == 2), 0 + (k >= 2), 0), 0);
    auto add = [&model](int id, const char* type, std::initializer_list<int> nodes) {
        List<int> list;
        for (int n : nodes) list.Append(n);
        FemModel::Elem* e = model.AddOtherElem(id, 1, list);
        if (type) FemModel::SetStringValue(e->values.Ensure(), "native_element_etype", type);
    };
    add(9001, "S4R", {base, base + 1, base + 2, base + 3});   // polygon through 4 nodes
    add(9002, "CPS3", {base, base + 1, base + 3});           // polygon through 3 nodes
    add(9003, "B22", {base, base + 3, base + 2});            // one line, first to third node
    add(9004, "C3D8", {base, base + 1, base + 2, base + 3}); // not in the table
    add(9005, nullptr, {base, base + 1});                    // no native type
    CropModelDisp crop(nullptr);
    EXPECT_FALSE(crop.hasShells);
    crop.SetModel(&model);
    EXPECT_TRUE(crop.hasShells);
    const DisplayObject::Group* g = crop.display->Groups().Lookup("shell");
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->vectors);
    ASSERT_EQ(g->vectors->Count(), 4 + 3 + 1);
    for (const auto& v : *g->vectors) EXPECT_EQ(v.color, KELView::Color(0.8f, 0.8f, 0.8f, 1.0f));
    // the diagonal (20, 0, 0)-(21, 1, 0) is the beam's line alone
    int diagonals = 0;
    for (const auto& v : *g->vectors)
        diagonals += (v.tail == Vec3D(20, 0, 0) && v.head == Vec3D(21, 1, 0)) ||
                     (v.head == Vec3D(20, 0, 0) && v.tail == Vec3D(21, 1, 0));
    EXPECT_EQ(diagonals, 1);
    const List<DisplayObject::Triangle> tris = AllTriangles(*crop.display, "shell");
    EXPECT_EQ(tris.Count(), 2 + 1);
    for (const auto& t : tris) EXPECT_EQ(t.color, KELView::Color(1, 1, 1, 1));
    crop.HideShells();
    EXPECT_FALSE(crop.display->IsGroupVisible("shell"));
    crop.ShowShells();
    EXPECT_TRUE(crop.display->IsGroupVisible("shell"));
}

TEST(CropModelDisp, WithoutAModelNothingHappens)
{
    CropModelDisp crop(nullptr);
    crop.Preview(CartPlaneCropper(2, 5.0, true, true));
    crop.Rebuild();
    crop.DrawShells();
    crop.SetModel(nullptr);
    KELView::PickRay ray;
    ray.farPoint = Vec3D(0, 0, 1);
    EXPECT_EQ(crop.PickElement(ray), -1);
    Vec3D p(1, 2, 3);
    EXPECT_FALSE(crop.FindNodeCoord(1, p));
    EXPECT_EQ(p, Vec3D(1, 2, 3));
    EXPECT_EQ(crop.previewCount, 0);
}

TEST(CropModelDisp, ModelReplacedThroughTheBaseIsRebuiltBeforeAPreview)
{
    const FemModel big = Block();
    FemModel small;
    KelTest::BlockMesher(small).AddBlock(Vec3D(0, 0, 0), Vec3D(2, 1, 1), 2, 1, 1, FemModel::kBrick8);
    CropModelDisp crop(&big);
    static_cast<CropModel&>(crop).SetModel(&small);
    crop.Preview(CartPlaneCropper(0, 1.0, true, true));
    // two bricks side by side: ten exterior faces, both elements on the boundary, one kept
    EXPECT_EQ(crop.exteriorFaces->FaceCount(), 10);
    EXPECT_EQ(crop.boundaryElems.Count(), 2);
    EXPECT_EQ(crop.previewCount, 1);
}
