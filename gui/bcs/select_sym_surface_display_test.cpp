// The symmetry-surface widget on a display (run under xvfb-run): a main window holding the widget
// over the block [0, 10] x [0, 4] x [0, 4] made here, with a node-set candidate on x = 0 and a
// face-set candidate on x = 10. The pick pixel is where a pinhole projection written here, from
// the widget's camera, puts the centre of a candidate face; the expected nodes come from the
// block's geometry. A capture with the near candidate selected is kept as select_sym_surface.png.
#include <cmath>
#include <set>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/bcs/select_sym_surface.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

constexpr double kTol = 1e-9;
constexpr FX::FXuint kShiftLeft = 0xFFE1;

bool OnX0(const Vec3D& p) { return std::fabs(p.x) < kTol; }
bool OnX10(const Vec3D& p) { return std::fabs(p.x - 10) < kTol; }

template <class Keep>
KTools::Dict<int, int> NodesWhere(const FemModel& model, Keep keep)
{
    KTools::Dict<int, int> ids;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (keep(it.Value().position)) ids.Insert(it.Key(), 0);
    return ids;
}

std::set<int> Keys(const KTools::Dict<int, int>& d)
{
    std::set<int> out;
    for (auto it = d.Begin(); it.Valid(); it.Next()) out.insert(it.Key());
    return out;
}

// Element-face codes whose nodes all lie on x = 10.
KTools::Dict<int, int> RightFaceCodes(const FemModel& model)
{
    KTools::Dict<int, int> codes;
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const KTools::ElemClass* shape = nullptr;
        FemModel::GetSolidElemClass(it.Value().type, shape);
        for (int f = 0; f < shape->NumFaces(); ++f) {
            bool all = true;
            for (int j = 0; j < shape->NumFaceNodes(f) && all; ++j)
                all = OnX10(model.FindNode(it.Value().nodes[shape->FaceNodes(f)[j]])->position);
            if (all) codes.Insert(it.Key() * 10 + f, 0);
        }
    }
    return codes;
}

// A pinhole camera: the point's pixel from the eye, look-at point, up and vertical field of view.
void Project(const KELView::Camera& camera, const Vec3D& p, int width, int height, double& x, double& y)
{
    const Vec3D forward = (camera.centre - camera.eye).Normalized();
    const Vec3D side = forward.Cross(camera.up).Normalized();
    const Vec3D up = side.Cross(forward);
    const Vec3D d = p - camera.eye;
    const double depth = d.Dot(forward);
    const double f = std::tan(camera.fieldOfView * M_PI / 360.0);
    x = (d.Dot(side) / depth / (f * width / height) + 1.0) * 0.5 * width;
    y = (1.0 - d.Dot(up) / depth / f) * 0.5 * height;
}

class SelectSymSurfaceTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(10, 4, 4), 5, 2, 2, FemModel::kBrick8);
        window->resize(1000, 700);
        widget = new SelectSymSurface(window, ViewCameraSet(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
        Show();
        ASSERT_TRUE(WaitFor([this] { return widget->GetCanvas()->getWidth() > 50; }, "the view canvas sized"));
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        AddCandidates();
    }

    // As the flaw wizard does on each showing of its page.
    void AddCandidates()
    {
        widget->SetModel(&model);
        widget->AddNodeSurface(NodesWhere(model, OnX0), "LEFT");
        widget->AddFaceSurface(RightFaceCodes(model), "RIGHT");
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    }

    void Key(FX::FXSelector type, FX::FXuint code)
    {
        FX::FXEvent event{};
        event.type = type;
        event.code = code;
        widget->handle(widget, FXSEL(type, 0), &event);
    }

    void Click(int x, int y, FX::FXuint state)
    {
        FX::FXEvent event{};
        event.win_x = x;
        event.win_y = y;
        event.state = state;
        KELCanvas* canvas = widget->GetCanvas();
        event.type = FX::SEL_LEFTBUTTONPRESS;
        canvas->handle(canvas, FXSEL(FX::SEL_LEFTBUTTONPRESS, 0), &event);
        event.type = FX::SEL_LEFTBUTTONRELEASE;
        event.state = state | FX::LEFTBUTTONMASK;
        canvas->handle(canvas, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &event);
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    }

    void ShiftClick(int x, int y)
    {
        Key(FX::SEL_KEYPRESS, kShiftLeft);
        Click(x, y, FX::SHIFTMASK);
        Key(FX::SEL_KEYRELEASE, kShiftLeft);
    }

    // A standard view along the x axis with the eye beyond the x = 0 end (left) or the x = 10 end.
    void LookFrom(bool left)
    {
        for (int type = 0; type < 2; ++type) {
            widget->GetViewPanel()->SetStandardView(type);
            if ((widget->GetDisplay()->GetCamera().eye.x < 5.0) == left) return;
        }
        FAIL() << "no standard view along x shows that end";
    }

    // The end of the block the eye sees (the eye's x beyond it) and the pixel of the centre of the
    // face (y, z) in [0, 2]^2 of that end.
    void NearCandidate(bool& left, int& px, int& py)
    {
        const KELView::Camera camera = widget->GetDisplay()->GetCamera();
        left = camera.eye.x < 5.0;
        const Vec3D centre(left ? 0.0 : 10.0, 1.0, 1.0);
        const int w = widget->GetCanvas()->getWidth();
        const int h = widget->GetCanvas()->getHeight();
        double x = 0;
        double y = 0;
        Project(camera, centre, w, h, x, y);
        px = static_cast<int>(std::floor(x));
        py = static_cast<int>(std::floor(y));
        ASSERT_TRUE(px > 0 && px < w && py > 0 && py < h) << x << ", " << y;
    }

    FemModel model;
    SelectSymSurface* widget = nullptr;
};

TEST_F(SelectSymSurfaceTest, ShiftPressAtAFaceCentreSelectsAndASecondDeselects)
{
    LookFrom(true);
    bool left = false;
    int px = 0;
    int py = 0;
    NearCandidate(left, px, py);
    ASSERT_TRUE(left);

    Click(px, py, 0);  // no Shift: the view's, not a pick
    EXPECT_FALSE(widget->HasSelection());

    ShiftClick(px, py);
    ASSERT_TRUE(widget->HasSelection());
    KTools::String name;
    int kind = 9;
    Vec3D normal;
    KTools::List<int> nodes;
    widget->GetSelection(name, kind, normal, nodes);
    EXPECT_STREQ(name.CStr(), "LEFT");
    EXPECT_EQ(kind, 0);
    EXPECT_NEAR(std::fabs(normal.x), 1.0, 1e-12);
    EXPECT_NEAR(normal.y, 0.0, 1e-12);
    EXPECT_NEAR(normal.z, 0.0, 1e-12);
    EXPECT_EQ(std::set<int>(nodes.begin(), nodes.end()), Keys(NodesWhere(model, OnX0)));
    EXPECT_FALSE(widget->PickMode()) << "releasing Shift leaves pick mode";
    Screenshot("select_sym_surface.png");

    ShiftClick(px, py);
    EXPECT_FALSE(widget->HasSelection());
    widget->GetSelection(name, kind, normal, nodes);
    EXPECT_EQ(kind, -1);
    EXPECT_STREQ(name.CStr(), "");
}

TEST_F(SelectSymSurfaceTest, TheFaceSetCandidateIsPickedFromItsSide)
{
    LookFrom(false);
    bool left = true;
    int px = 0;
    int py = 0;
    NearCandidate(left, px, py);
    ASSERT_FALSE(left);
    ShiftClick(px, py);
    KTools::String name;
    int kind = 9;
    Vec3D normal;
    KTools::List<int> nodes;
    widget->GetSelection(name, kind, normal, nodes);
    EXPECT_STREQ(name.CStr(), "RIGHT");
    EXPECT_EQ(kind, 1);
    EXPECT_NEAR(std::fabs(normal.x), 1.0, 1e-12);
    EXPECT_EQ(std::set<int>(nodes.begin(), nodes.end()), Keys(NodesWhere(model, OnX10)));
}

TEST_F(SelectSymSurfaceTest, ASecondSetModelEmptiesTheCandidatesAndTheFacesAreColouredByOwner)
{
    ASSERT_EQ(widget->select.surfaces.Count(), 2);
    // The faces: 4 of each candidate in the selectable colour, the other 40 plain.
    DisplayObject::Group* group = widget->GetDisplay()->Groups().Find("face");
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->triangles);
    int selectable = 0;
    for (int i = 0; i < group->triangles->Count(); ++i) {
        const KELView::Color& c = (*group->triangles)[i].color;
        if (std::fabs(c.b - SelectSymSurface::selectableColor[2]) < 1e-6 &&
            std::fabs(c.r - SelectSymSurface::selectableColor[0]) < 1e-6)
            ++selectable;
    }
    EXPECT_EQ(selectable, 8 * 2) << "two triangles per quad";
    widget->SetModel(&model);
    EXPECT_EQ(widget->select.surfaces.Count(), 0);
    EXPECT_FALSE(widget->HasSelection());
    AddCandidates();
    EXPECT_EQ(widget->select.surfaces.Count(), 2) << "the wizard's next visit adds them once";
}

}  // namespace
