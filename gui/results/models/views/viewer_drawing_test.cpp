// The two surface viewers' scenes without a toolkit: the response viewer's switch table, its
// deformed positions and region colours by hand, the reconstructed solid, the traction viewer's
// scene, the camera move of "Center on node", and that a repaint never adds primitives.
#include "gui/results/models/views/viewer_drawing.hpp"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "gui/results/models/views/resp_view_model.hpp"

using KTools::FemModel;
using KTools::Vec3D;

namespace {

// nx x ny x nz unit bricks; element e (1-based, x fastest) gets section sections(e).
template <class Section>
FemModel Bricks(int nx, int ny, int nz, Section sections)
{
    FemModel model;
    // Node ids start at 1 and run fastest along x. For 2 x 1 x 1 bricks the last node (2,1,1) gets
    // 1 + 2 + 3 * (1 + 2 * 1) = 12, the number of nodes.
    auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    // The bounds are inclusive because n bricks in a row need n + 1 nodes.
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                FemModel::Node node;
                node.id = id(i, j, k);
                node.position = Vec3D(i, j, k);
                model.nodes.Insert(node.id, node);
            }
    int next = 1;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                FemModel::Elem elem;
                elem.id = next++;
                elem.type = FemModel::kBrick8;
                elem.section = sections(elem.id);
                // The bits of c are the corner's offsets: bit 0 along x, bit 1 along y, bit 2
                // along z. So c = 5 is the corner (1,0,1), and neighbouring bricks share node ids
                // on their common face.
                for (int c = 0; c < 8; ++c) elem.nodes.Append(id(i + (c & 1), j + ((c >> 1) & 1), k + (c >> 2)));
                model.elems.Insert(elem.id, elem);
            }
    return model;
}

FemModel Bricks(int nx, int ny, int nz)
{
    return Bricks(nx, ny, nz, [](int) { return 1; });
}

// A displayer that draws where the response viewer would, with its options.
class RespShown : public MeshDisplayer {
public:
    // The results may be null as long as nothing deformed is asked for, since NodePosition then
    // returns before it uses them.
    RespShown(const FemModel* model, const KTools::FemResults* results) : MeshDisplayer(model), results_(results) {}
    // The drawing code gets here through the base class when it collects face corners. It reads
    // this object's own options, so a test must pass the same record to Draw, or the switches and
    // the positions would disagree.
    Vec3D NodePosition(int nodeId) const override
    {
        return RespViewDrawing::NodePosition(model_, results_, nodeId, options.deformed, options.magnification,
                                             options.loadCase, RespViewDrawing::LoadCases(model_));
    }
    RespViewOptions options;

private:
    // Not owned: the results must outlive the displayer.
    const KTools::FemResults* results_;
};

// Draws nodes at their model positions, which is what the traction scene needs; it has no
// deformation to follow.
class ModelShown : public MeshDisplayer {
public:
    using MeshDisplayer::MeshDisplayer;
    Vec3D NodePosition(int nodeId) const override { return CoordLookup(nodeId, model_); }
};

struct Counts {
    int vectors = 0, texts = 0, triangles = 0, screenTexts = 0, screenTriangles = 0;
    // Compares all five counts at once, which lets a repaint be checked with a single expression.
    bool operator==(const Counts&) const = default;
};

// Sums over all groups. A group's lists are pointers that can be null, so each is tested before it
// is counted; opaque and transparent triangles go into one number.
Counts CountsOf(const DisplayObject& display)
{
    Counts c;
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next()) {
        const DisplayObject::Group& g = it.Value();
        if (g.vectors) c.vectors += g.vectors->Count();
        if (g.texts) c.texts += g.texts->Count();
        if (g.triangles) c.triangles += g.triangles->Count();
        if (g.transTriangles) c.triangles += g.transTriangles->Count();
        if (g.screenTexts) c.screenTexts += g.screenTexts->Count();
        if (g.screenTriangles) c.screenTriangles += g.screenTriangles->Count();
    }
    return c;
}

// Collects the opaque triangles only, unlike CountsOf. Legend boxes are screen triangles and stay
// out as well.
KTools::List<DisplayObject::Triangle> Triangles(const DisplayObject& display)
{
    KTools::List<DisplayObject::Triangle> out;
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().triangles) out.AppendList(*it.Value().triangles);
    return out;
}

bool Near(const Vec3D& a, const Vec3D& b, double tol = 1e-12)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

// The eye starts 10 above the centre along z and must still be so after the move; the remaining
// fields get distinct values so that a dropped one shows.
TEST(ViewerDrawing, CentringMovesTheCameraWithoutTurningIt)
{
    KELView::Camera camera;
    camera.eye = Vec3D(1, 2, 13);
    camera.centre = Vec3D(1, 2, 3);
    camera.up = Vec3D(0, 0, 1);
    camera.fieldOfView = 20.0;
    camera.nearDist = 0.5;
    camera.farDist = 40.0;
    camera.perspective = false;
    const KELView::Camera moved = CameraCentredOn(camera, Vec3D(4, -1, 0));
    EXPECT_TRUE(Near(moved.centre, Vec3D(4, -1, 0)));
    EXPECT_TRUE(Near(moved.eye, Vec3D(4, -1, 10)));
    EXPECT_TRUE(Near(moved.up, camera.up));
    EXPECT_EQ(moved.fieldOfView, 20.0);
    EXPECT_EQ(moved.nearDist, 0.5);
    EXPECT_EQ(moved.farDist, 40.0);
    EXPECT_FALSE(moved.perspective);
}

TEST(ViewerDrawing, ResponseSwitchTableDrawsInItsOrder)
{
    using S = RespDrawStep;
    // All eight combinations of the three switches, with the steps expected for each.
    struct Row {
        bool deformed, mesh, regions;
        KTools::List<S> steps;
    } rows[] = {
        {false, false, false, {}},
        {false, true, false, {S::MeshLines}},
        {false, false, true, {S::RegionColours}},
        {false, true, true, {S::MeshLines, S::RegionColours}},
        {true, false, false, {S::Faces}},
        {true, true, false, {S::Faces, S::MeshLines}},
        {true, false, true, {S::RegionColours}},
        {true, true, true, {S::RegionColours, S::MeshLines}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.deformed << row.mesh << row.regions);
        const KTools::List<S> steps = RespViewDrawing::Steps(row.deformed, row.mesh, row.regions);
        // Fatal on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(steps.Count(), row.steps.Count());
        for (int i = 0; i < steps.Count(); ++i) EXPECT_EQ(steps[i], row.steps[i]);
    }
}

// Three load cases with displacements u1, u2, u3 at every node: "Sum" with magnification m puts
// node p at p + m (u1 + u2 + u3), load case 2 at p + m u2.
TEST(ViewerDrawing, SumOfThreeLoadCasesPlacesTheFacesByHand)
{
    FemModel model = Bricks(1, 1, 1);
    // These steps come on top of the initial one, which LoadCases leaves out, so the count is 3.
    for (int i = 0; i < 3; ++i) model.AddLoadStep();
    ASSERT_EQ(RespViewDrawing::LoadCases(&model), 3);
    // Each load case moves the nodes along its own axis, so a missing or mixed-up case shows in
    // one coordinate.
    const Vec3D u[3] = {{0.01, 0.0, 0.0}, {0.0, 0.02, 0.0}, {0.0, 0.0, -0.04}};
    KTools::FemResults results;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        for (int k = 1; k <= 3; ++k)
            results.AddVector(it.Value().id, 0, KTools::FemResults::kDisplacement, u[k - 1], KTools::ResultsId{k, -1});
    const double m = 10.0;
    RespShown shown(&model, &results);
    // The surface is built first, then the geometry; both come before the first Draw, which skips
    // whatever is null.
    shown.BuildSurface();
    shown.BuildGeometry();
    // The solid is on by default and ignores the deformation, so its triangles would spoil both
    // the count and the corner check.
    shown.options.solid = false;
    shown.options.meshOverlay = false;
    shown.options.deformed = true;
    shown.options.magnification = m;
    // With three load cases, 4 stands for the sum (n + 1) and 2 for a single case.
    for (int loadCase : {4, 2}) {
        SCOPED_TRACE(loadCase);
        shown.options.loadCase = loadCase;
        RespViewDrawing::Draw(shown, shown.options);
        // Sum: 10 * (0.01, 0.02, -0.04) = (0.1, 0.2, -0.4). Case 2 alone: 10 * (0, 0.02, 0) = (0,
        // 0.2, 0).
        const Vec3D shift = loadCase == 4 ? Vec3D(0.1, 0.2, -0.4) : Vec3D(0.0, 0.2, 0.0);
        const KTools::List<DisplayObject::Triangle> triangles = Triangles(shown.Display());
        ASSERT_EQ(triangles.Count(), 12);  // six quadrilaterals, two triangles each
        for (const DisplayObject::Triangle& t : triangles)
            for (const Vec3D& p : t.pts) {
                // Every corner is a cube corner moved by the shift: each coordinate minus the
                // shift is 0 or 1.
                for (double c : {p.x - shift.x, p.y - shift.y, p.z - shift.z})
                    EXPECT_TRUE(std::fabs(c) < 1e-12 || std::fabs(c - 1.0) < 1e-12) << c;
            }
    }
    // The default magnification 0 draws the plain faces at the undeformed corners.
    shown.options.magnification = 0.0;
    // The sum is still selected, but a factor of 0 cancels it, so the corners are compared with 0
    // and 1 exactly.
    shown.options.loadCase = 4;
    RespViewDrawing::Draw(shown, shown.options);
    ASSERT_EQ(Triangles(shown.Display()).Count(), 12);
    for (const DisplayObject::Triangle& t : Triangles(shown.Display()))
        for (const Vec3D& p : t.pts)
            for (double c : {p.x, p.y, p.z}) EXPECT_TRUE(c == 0.0 || c == 1.0) << c;
    // Undeformed, the faces are not drawn at all (plain faces need the deformed geometry).
    shown.options.deformed = false;
    // Solid, mesh overlay and region colours are off too, so Steps returns an empty list.
    RespViewDrawing::Draw(shown, shown.options);
    EXPECT_EQ(Triangles(shown.Display()).Count(), 0);
}

// Hue 360 frac(r / 2e) at full saturation and value 0.95, written out from the degrees.
KELView::Color HueColour(double degrees)
{
    // Expects degrees from 0 up to but not including 360. For 132.4 degrees h is about 2.207, so
    // sector 2 with f about 0.207 gives roughly (0, 0.95, 0.197).
    const double v = 0.95;
    const double h = degrees / 60.0;
    const int sector = static_cast<int>(std::floor(h));
    const double f = h - sector;
    switch (sector) {
    case 0: return KELView::Color(v, v * f, 0.0, 1.0);
    case 1: return KELView::Color(v * (1 - f), v, 0.0, 1.0);
    case 2: return KELView::Color(0.0, v, v * f, 1.0);
    case 3: return KELView::Color(0.0, v * (1 - f), v, 1.0);
    case 4: return KELView::Color(v * f, 0.0, v, 1.0);
    default: return KELView::Color(v, 0.0, v * (1 - f), 1.0);
    }
}

TEST(ViewerDrawing, RegionColoursOfTwoMaterials)
{
    // Two bricks of two materials: ten exterior faces, five of each region.
    const FemModel model = Bricks(2, 1, 1, [](int e) { return e; });
    // Null results are fine here: the deformed switch stays off, so only model positions are read.
    RespShown shown(&model, nullptr);
    shown.BuildSurface();
    shown.BuildGeometry();
    // Without this the solid's triangles, which carry no region colour, would be counted among the
    // faces.
    shown.options.solid = false;
    shown.options.meshOverlay = false;
    shown.options.regionColours = true;
    RespViewDrawing::Draw(shown, shown.options);
    const KTools::List<DisplayObject::Triangle> triangles = Triangles(shown.Display());
    // Ten quadrilateral faces make two triangles each; the face between the bricks is not exterior
    // and adds none.
    ASSERT_EQ(triangles.Count(), 20);
    const double step = 360.0 / (2.0 * std::numbers::e);
    EXPECT_NEAR(step, 66.2, 0.05);
    int perRegion[2] = {0, 0};
    for (const DisplayObject::Triangle& t : triangles) {
        // A triangle in neither expected colour fails by itself, and the two totals below then
        // check the split.
        bool matched = false;
        for (int r = 0; r < 2; ++r) {
            // The expected hues are the multiples 0 and 1 of the step, that is 0 and about 66.2
            // degrees.
            const KELView::Color want = HueColour(r * step);
            if (std::fabs(t.color.r - want.r) < 1e-6 && std::fabs(t.color.g - want.g) < 1e-6 &&
                std::fabs(t.color.b - want.b) < 1e-6) {
                ++perRegion[r];
                matched = true;
            }
        }
        EXPECT_TRUE(matched) << t.color.r << " " << t.color.g << " " << t.color.b;
    }
    // Five faces of two triangles each.
    EXPECT_EQ(perRegion[0], 10);
    EXPECT_EQ(perRegion[1], 10);
    // Region 2 comes 132.4 degrees round.
    EXPECT_NEAR(RespViewModel::RegionHueDegrees(2), 2 * step, 1e-9);
    EXPECT_NEAR(2 * step, 132.4, 0.05);
}

TEST(ViewerDrawing, SolidIsNineTrianglesAPatchOrOneFlatAboveTheLimit)
{
    const FemModel model = Bricks(2, 1, 1);
    RespShown shown(&model, nullptr);
    shown.BuildSurface();
    ASSERT_EQ(shown.BuildGeometry(), "");
    const int patches = shown.Geometry()->patches.Count();
    // With no patches the counts below would hold trivially as 0 = 9 * 0.
    ASSERT_GT(patches, 0);
    // DrawSolid, called directly, does not clear the display as Draw does, so leftovers would be
    // counted.
    shown.Display().ClearAll();
    RespViewDrawing::DrawSolid(shown);
    EXPECT_EQ(Triangles(shown.Display()).Count(), 9 * patches);
    // Every evaluated point lies on the block's surface: 0 <= x <= 2, 0 <= y, z <= 1, and on
    // one of its faces.
    for (const DisplayObject::Triangle& t : Triangles(shown.Display()))
        for (const Vec3D& p : t.pts) {
            const bool onFace = std::fabs(p.x) < 1e-9 || std::fabs(p.x - 2) < 1e-9 || std::fabs(p.y) < 1e-9 ||
                                std::fabs(p.y - 1) < 1e-9 || std::fabs(p.z) < 1e-9 || std::fabs(p.z - 1) < 1e-9;
            EXPECT_TRUE(onFace) << p.x << " " << p.y << " " << p.z;
        }
    shown.Display().ClearAll();
    // One below the patch count is the largest limit that still switches to flat triangles; a
    // limit equal to the count keeps nine per patch.
    RespViewDrawing::DrawSolid(shown, patches - 1);
    EXPECT_EQ(Triangles(shown.Display()).Count(), patches);
}

TEST(ViewerDrawing, RegionModeZeroResetsTheMaterialId)
{
    const FemModel model = Bricks(1, 1, 1);
    RespShown shown(&model, nullptr);
    shown.BuildSurface();
    shown.BuildGeometry();
    // The region mode is still its default 0, so this id must not survive the redraw.
    shown.options.materialId = 4;
    RespViewDrawing::Draw(shown, shown.options);
    EXPECT_EQ(shown.options.materialId, -1);
    EXPECT_EQ(RespViewDrawing::Filter(shown.options), -1);
    // Only Filter is called from here on; it reads the options and changes nothing.
    shown.options.regionMode = 1;
    shown.options.materialId = 7;
    EXPECT_EQ(RespViewDrawing::Filter(shown.options), 7);
}

TEST(ViewerDrawing, RepaintsNeverAddPrimitives)
{
    FemModel model = Bricks(2, 2, 1);
    // This gives one load case, so the default load case 1 is a single case and not the sum.
    model.AddLoadStep();
    RespShown resp(&model, nullptr);
    resp.BuildSurface();
    resp.BuildGeometry();
    // Together with the defaults for solid and mesh overlay, these switches bring solid, outline,
    // plain faces, mesh lines and labels into one scene.
    resp.options.nodeLabels = true;
    resp.options.outline = true;
    resp.options.deformed = true;
    Counts first;
    for (int round = 0; round < 3; ++round) {
        RespViewDrawing::Draw(resp, resp.options);
        const Counts now = CountsOf(resp.Display());
        // Round 0 sets the reference and compares with itself; rounds 1 and 2 are the actual
        // check.
        if (round == 0) first = now;
        EXPECT_TRUE(now == first) << round;
    }
    // Equal counts would also hold for an empty scene, so each kind must be present.
    EXPECT_GT(first.vectors, 0);
    EXPECT_GT(first.texts, 0);
    EXPECT_GT(first.triangles, 0);

    ModelShown cft(&model);
    cft.BuildSurface();
    cft.BuildGeometry();
    KTools::List<ResidElemTract> faces;
    ResidElemTract face;
    face.coords = {Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(1, 1, 1), Vec3D(0, 1, 1)};
    // The traction magnitudes at the four corners are 1, 2, 3 and 4, which gives the bands a range
    // to divide.
    face.vectors = {Vec3D(0, 0, 1), Vec3D(0, 0, 2), Vec3D(0, 0, 3), Vec3D(0, 0, 4)};
    faces.Append(face);
    CftViewOptions options;
    options.nodeLabels = true;
    options.outline = true;
    // The options hold a pointer to the list, so it must stay alive through the redraws.
    options.contours.faces = &faces;
    for (int round = 0; round < 3; ++round) {
        // The first call writes the outer levels into the options, so later rounds also show that
        // drawing from the written-back record adds nothing.
        DrawCftView(cft, options);
        const Counts now = CountsOf(cft.Display());
        if (round == 0) first = now;
        EXPECT_TRUE(now == first) << round;
    }
    // Two triangles per box.
    EXPECT_EQ(first.screenTriangles, 20);  // the ten legend boxes
    EXPECT_EQ(first.screenTexts, 12);      // nine levels, minimum, maximum and the title
}

// The traction viewer's scene: the exterior mesh of one brick (12 edges, 8 labels), bands of
// the magnitude 1 .. 4 over one face, and the outer levels 1.3 and 3.7 written back.
TEST(ViewerDrawing, TractionSceneWritesTheOuterLevelsBack)
{
    const FemModel model = Bricks(1, 1, 1);
    ModelShown cft(&model);
    cft.BuildSurface();
    cft.BuildGeometry();
    KTools::List<ResidElemTract> faces;
    ResidElemTract face;
    face.coords = {Vec3D(0, 0, 1), Vec3D(1, 0, 1), Vec3D(1, 1, 1), Vec3D(0, 1, 1)};
    face.vectors = {Vec3D(0, 0, 1), Vec3D(0, 0, 2), Vec3D(0, 0, 3), Vec3D(0, 0, 4)};
    faces.Append(face);
    // The outline stays off, so every line counted below belongs to the mesh.
    CftViewOptions options;
    options.nodeLabels = true;
    options.contours.faces = &faces;
    DrawCftView(cft, options);
    Counts c = CountsOf(cft.Display());
    // Six faces have 24 sides, but each edge is shared by two faces and drawn once.
    EXPECT_EQ(c.vectors, 12);
    EXPECT_EQ(c.texts, 8);
    // The levels lie a tenth of the range inside its ends: 1 + 0.3 and 4 - 0.3.
    EXPECT_NEAR(options.contours.lower, 1.3, 1e-12);
    EXPECT_NEAR(options.contours.upper, 3.7, 1e-12);
    // The band triangles cover the unit face: their areas sum to 1.
    double area = 0.0;
    // Half the length of the cross product of two edges is a triangle's area. Bands that left a
    // gap or overlapped would move the sum away from 1.
    for (const DisplayObject::Triangle& t : Triangles(cft.Display())) {
        const Vec3D a(t.pts[1].x - t.pts[0].x, t.pts[1].y - t.pts[0].y, t.pts[1].z - t.pts[0].z);
        const Vec3D b(t.pts[2].x - t.pts[0].x, t.pts[2].y - t.pts[0].y, t.pts[2].z - t.pts[0].z);
        const double cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
        area += 0.5 * std::sqrt(cx * cx + cy * cy + cz * cz);
    }
    EXPECT_NEAR(area, 1.0, 1e-12);
    // Mesh overlay off: no lines, but ticked labels stay.
    options.meshOverlay = false;
    DrawCftView(cft, options);
    c = CountsOf(cft.Display());
    EXPECT_EQ(c.vectors, 0);
    EXPECT_EQ(c.texts, 8);
    // Custom thresholds keep the values given.
    options.contours.customThresholds = true;
    // Both values differ from 1.3 and 3.7, so an overwrite would be noticed.
    options.contours.lower = 2.0;
    options.contours.upper = 2.5;
    DrawCftView(cft, options);
    // Compared exactly, since the values must come back untouched and not recomputed.
    EXPECT_EQ(options.contours.lower, 2.0);
    EXPECT_EQ(options.contours.upper, 2.5);
}

}  // namespace
