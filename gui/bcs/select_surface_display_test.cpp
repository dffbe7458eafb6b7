// The surface selection widget on a display (run under xvfb-run): a main window holding the
// widget over box meshes made here. The expected selections come from the boxes' geometry (which
// side of the box a face lies on, which nodes lie on the cut plane), the expected files from
// their text; the pick pixel is the projection of a face centre through the widget's camera.
// A capture with one side picked and the node-set list shown is kept as select_surface.png.
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/bcs/select_surface.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "records/base/int_list.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/fem/structured_block.hpp"

namespace {

using KTools::Vec3D;

constexpr double kEdge = 3.0;  // the box [0, 3]^3 in 3 x 3 x 3 bricks
constexpr double kTol = 1e-9;
constexpr FX::FXuint kShiftLeft = 0xFFE1;  // the left Shift key's code

bool Near(double a, double b) { return std::fabs(a - b) < kTol; }

// Node ids of the model whose position satisfies `keep`.
template <class Keep>
KTools::List<int> NodesWhere(const KTools::FemModel& model, Keep keep)
{
    KTools::List<int> ids;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (keep(it.Value().position)) ids.Append(it.Key());
    return ids;
}

void AddNodeSet(KTools::FemModel& model, int id, const char* name, const KTools::List<int>& ids)
{
    KTools::FemModel::IdSet* set = model.AddNodeSet(id, name);
    for (int i = 0; i < ids.Count(); ++i) set->AddId(ids[i]);
}

void MakeBox(KTools::FemModel& model, int cells, double edge)
{
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(edge, edge, edge), cells, cells, cells, KTools::FemModel::kBrick8);
}

bool SameColor(const KELView::Color& c, const float rgba[4])
{
    return std::fabs(c.r - rgba[0]) < 1e-6 && std::fabs(c.g - rgba[1]) < 1e-6 && std::fabs(c.b - rgba[2]) < 1e-6 &&
           std::fabs(c.a - rgba[3]) < 1e-6;
}

class SelectSurfaceTest : public KelTest::KitWindowTest {
protected:
    void Build(KTools::FemModel* m)
    {
        window->resize(1100, 760);
        widget = new SelectSurface(window, ViewCameraSet(), m, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
        Show();
        ASSERT_TRUE(WaitFor([this] { return widget->GetCanvas()->getWidth() > 50; }, "the view canvas sized"));
        ASSERT_TRUE(WaitFor([&] { return window->shown() && !app->hasChore(window, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
    }

    DisplayObject::Group* Group(const char* name) { return widget->GetDisplay()->Groups().Find(name); }

    // The colours of the triangles of "face" whose centroid satisfies `where`: every one must be
    // `rgba`; returns how many were checked.
    template <class Where>
    int CheckFaceColours(Where where, const float rgba[4], const char* what)
    {
        DisplayObject::Group* group = Group("face");
        if (group == nullptr || !group->triangles) {
            ADD_FAILURE() << "no face triangles";
            return 0;
        }
        int checked = 0;
        for (int i = 0; i < group->triangles->Count(); ++i) {
            const DisplayObject::Triangle& t = (*group->triangles)[i];
            const Vec3D c = (t.pts[0] + t.pts[1] + t.pts[2]) * (1.0 / 3.0);
            if (!where(c)) continue;
            ++checked;
            EXPECT_TRUE(SameColor(t.color, rgba)) << what << " at " << c.x << " " << c.y << " " << c.z;
        }
        return checked;
    }

    void Key(FX::FXSelector type, FX::FXuint code)
    {
        FX::FXEvent event{};
        event.type = type;
        event.code = code;
        widget->handle(widget, FXSEL(type, 0), &event);
    }

    // A left click at a pixel of the canvas, through the canvas's own message handlers.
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

    // Shift held over a click, as the user does it.
    void ShiftClick(int x, int y)
    {
        Key(FX::SEL_KEYPRESS, kShiftLeft);
        Click(x, y, FX::SHIFTMASK);
        Key(FX::SEL_KEYRELEASE, kShiftLeft);
    }

    void Command(int id) { widget->handle(widget, FXSEL(FX::SEL_COMMAND, id), nullptr); }

    // The pixel of a model point through the widget's current camera.
    void Pixel(const Vec3D& p, int& x, int& y) { widget->GetDisplay()->ProjectToScreen(p, x, y); }

    // The side of the box that faces the eye: the axis and end on which the eye lies farthest out.
    void FrontSide(int& axis, double& end)
    {
        const Vec3D eye = widget->GetDisplay()->GetCamera().eye;
        const double offsets[3] = {eye.x - kEdge / 2, eye.y - kEdge / 2, eye.z - kEdge / 2};
        axis = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(offsets[k]) > std::fabs(offsets[axis])) axis = k;
        end = offsets[axis] > 0 ? kEdge : 0.0;
    }

    static double Coord(const Vec3D& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

    // The centre of the middle face of a side.
    static Vec3D SideCentre(int axis, double end)
    {
        Vec3D p(kEdge / 2, kEdge / 2, kEdge / 2);
        if (axis == 0) p.x = end;
        if (axis == 1) p.y = end;
        if (axis == 2) p.z = end;
        return p;
    }

    std::set<int> SelectedFaces()
    {
        KTools::List<int> codes;
        widget->GetSelectedIds(codes);
        std::set<int> out;
        for (int i = 0; i < codes.Count(); ++i) out.insert(codes[i]);
        return out;
    }

    // Clicks item `index` of a toggle list with a press and a release over it.
    void ClickItem(KELToggleList* list, int index)
    {
        int y = -1;
        for (int v = 0; v < list->getHeight() && y < 0; ++v)
            if (list->getItemAt(10, v) == index) y = v;
        ASSERT_GE(y, 0) << "item " << index << " not on screen";
        FX::FXEvent event{};
        event.win_x = 10;
        event.win_y = y;
        event.type = FX::SEL_LEFTBUTTONPRESS;
        list->handle(list, FXSEL(FX::SEL_LEFTBUTTONPRESS, 0), &event);
        event.type = FX::SEL_LEFTBUTTONRELEASE;
        list->handle(list, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &event);
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    }

    SelectSurface* widget = nullptr;
};

TEST_F(SelectSurfaceTest, ShowButtonsOfEmptyListsAreDisabled)
{
    KTools::FemModel model;
    MakeBox(model, 2, 2.0);
    Build(&model);
    EXPECT_FALSE(widget->GetButton(SelectSurface::ID_SHOW_NODE_SETS)->isEnabled());
    EXPECT_FALSE(widget->GetButton(SelectSurface::ID_SHOW_SURF_SETS)->isEnabled());
    EXPECT_FALSE(widget->GetButton(SelectSurface::ID_SHOW_SURFACES)->isEnabled());
    EXPECT_TRUE(widget->GetButton(SelectSurface::ID_SELECT_ALL)->isEnabled());
    EXPECT_TRUE(widget->GetButton(SelectSurface::ID_UNSELECT_ALL)->isEnabled());
    EXPECT_TRUE(widget->GetButton(SelectSurface::ID_READ_RETAINED)->isEnabled());
    EXPECT_FALSE(widget->autoCutSurfRetained);
    // The button column: the two selection buttons on top, the four others from the bottom.
    const int top = widget->GetButton(SelectSurface::ID_SELECT_ALL)->getY();
    EXPECT_LT(top, widget->GetButton(SelectSurface::ID_UNSELECT_ALL)->getY());
    EXPECT_LT(widget->GetButton(SelectSurface::ID_UNSELECT_ALL)->getY(),
              widget->GetButton(SelectSurface::ID_SHOW_NODE_SETS)->getY());
    EXPECT_LT(widget->GetButton(SelectSurface::ID_SHOW_NODE_SETS)->getY(),
              widget->GetButton(SelectSurface::ID_SHOW_SURF_SETS)->getY());
    EXPECT_LT(widget->GetButton(SelectSurface::ID_SHOW_SURF_SETS)->getY(),
              widget->GetButton(SelectSurface::ID_SHOW_SURFACES)->getY());
    EXPECT_LT(widget->GetButton(SelectSurface::ID_SHOW_SURFACES)->getY(),
              widget->GetButton(SelectSurface::ID_READ_RETAINED)->getY());
}

TEST_F(SelectSurfaceTest, ShowButtonsToggleAndSwitchLists)
{
    KTools::FemModel model;
    MakeBox(model, 2, 2.0);
    AddNodeSet(model, 1, "LOW_X", NodesWhere(model, [](const Vec3D& p) { return Near(p.x, 0); }));
    KTools::FemModel::IdSet* faces = model.AddSurfSet(1, "TOP_FACES");
    faces->AddId(15);
    Build(&model);
    FX::FXButton* nodeButton = widget->GetButton(SelectSurface::ID_SHOW_NODE_SETS);
    FX::FXButton* surfButton = widget->GetButton(SelectSurface::ID_SHOW_SURF_SETS);
    EXPECT_TRUE(nodeButton->isEnabled());
    EXPECT_TRUE(surfButton->isEnabled());
    EXPECT_FALSE(widget->GetButton(SelectSurface::ID_SHOW_SURFACES)->isEnabled());

    Command(SelectSurface::ID_SHOW_NODE_SETS);
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    EXPECT_EQ(widget->ShownList(), SelectSurface::kNodeSets);
    EXPECT_EQ(widget->PressedButton(), nodeButton);
    EXPECT_EQ(nodeButton->getState(), FX::STATE_ENGAGED);
    ASSERT_NE(widget->ListPanel(SelectSurface::kNodeSets), nullptr);
    EXPECT_TRUE(widget->ListPanel(SelectSurface::kNodeSets)->shown());
    // The model's own "all_nodes" comes with its first node set; byte order puts capitals first.
    KELToggleList* toggles = widget->ToggleList(SelectSurface::kNodeSets);
    ASSERT_EQ(toggles->getNumItems(), 2);
    EXPECT_STREQ(toggles->getItemText(0).text(), "LOW_X");
    EXPECT_STREQ(toggles->getItemText(1).text(), "all_nodes");

    Command(SelectSurface::ID_SHOW_NODE_SETS);  // a second press closes
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    EXPECT_EQ(widget->ShownList(), SelectSurface::kNoList);
    EXPECT_EQ(widget->PressedButton(), nullptr);
    EXPECT_EQ(nodeButton->getState(), FX::STATE_UP);
    EXPECT_FALSE(widget->ListPanel(SelectSurface::kNodeSets)->shown());

    Command(SelectSurface::ID_SHOW_NODE_SETS);
    Command(SelectSurface::ID_SHOW_SURF_SETS);  // switches
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    EXPECT_EQ(widget->ShownList(), SelectSurface::kSurfSets);
    EXPECT_EQ(widget->PressedButton(), surfButton);
    EXPECT_EQ(nodeButton->getState(), FX::STATE_UP);
    EXPECT_EQ(surfButton->getState(), FX::STATE_ENGAGED);
    EXPECT_FALSE(widget->ListPanel(SelectSurface::kNodeSets)->shown());
    ASSERT_NE(widget->ListPanel(SelectSurface::kSurfSets), nullptr);
    EXPECT_TRUE(widget->ListPanel(SelectSurface::kSurfSets)->shown());
    EXPECT_STREQ(widget->ToggleList(SelectSurface::kSurfSets)->getItemText(0).text(), "TOP_FACES");
}

TEST_F(SelectSurfaceTest, AutoCutSurfStartsCheckedWithItsNodesAsMarkers)
{
    KTools::FemModel model;
    MakeBox(model, 3, kEdge);
    const KTools::List<int> cut = NodesWhere(model, [](const Vec3D& p) { return Near(p.x, 0); });
    ASSERT_EQ(cut.Count(), 16);
    AddNodeSet(model, 1, "AUTO_CUT_SURF", cut);
    AddNodeSet(model, 2, "A_SET", NodesWhere(model, [](const Vec3D& p) { return Near(p.y, kEdge); }));
    Build(&model);
    EXPECT_TRUE(widget->autoCutSurfRetained);
    DisplayObject::Group* nodes = Group("node");
    EXPECT_TRUE(nodes == nullptr || !nodes->markers || nodes->markers->Count() == 0);

    Command(SelectSurface::ID_SHOW_NODE_SETS);
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    // Sorted byte-wise: "AUTO_CUT_SURF" before "A_SET" ('U' < '_'), the model's own "all_nodes" last.
    ObsList<bool>* checks = widget->CheckList(SelectSurface::kNodeSets);
    ASSERT_NE(checks, nullptr);
    ASSERT_EQ(checks->Count(), 3);
    EXPECT_STREQ(widget->Names(SelectSurface::kNodeSets)[0].CStr(), "AUTO_CUT_SURF");
    EXPECT_STREQ(widget->Names(SelectSurface::kNodeSets)[1].CStr(), "A_SET");
    EXPECT_STREQ(widget->Names(SelectSurface::kNodeSets)[2].CStr(), "all_nodes");
    EXPECT_TRUE((*checks)[0]);
    EXPECT_FALSE((*checks)[1]);
    EXPECT_FALSE((*checks)[2]);
    nodes = Group("node");
    ASSERT_NE(nodes, nullptr);
    ASSERT_TRUE(nodes->markers);
    std::set<int> marked;
    for (int i = 0; i < nodes->markers->Count(); ++i) {
        const Vec3D& p = (*nodes->markers)[i].pos;
        EXPECT_TRUE(Near(p.x, 0)) << "a marker off the cut";
        EXPECT_TRUE(SameColor((*nodes->markers)[i].color, SelectSurface::selectedColor));
        marked.insert(static_cast<int>(std::lround(p.y * 10 + p.z * 100)));
    }
    EXPECT_EQ(marked.size(), 16u);

    ClickItem(widget->ToggleList(SelectSurface::kNodeSets), 0);  // uncheck
    EXPECT_FALSE((*checks)[0]);
    EXPECT_FALSE(widget->autoCutSurfRetained);
    nodes = Group("node");
    EXPECT_TRUE(nodes == nullptr || !nodes->markers || nodes->markers->Count() == 0);
}

std::vector<std::string> Texts(const KTools::List<KTools::String>& names)
{
    std::vector<std::string> out;
    for (int i = 0; i < names.Count(); ++i) out.emplace_back(names[i].CStr());
    return out;
}

TEST_F(SelectSurfaceTest, SetListsFollowTheModelsSetsAndSurfaces)
{
    KTools::FemModel model;
    MakeBox(model, 2, 2.0);
    AddNodeSet(model, 1, "Z_SET", NodesWhere(model, [](const Vec3D& p) { return Near(p.z, 0); }));
    AddNodeSet(model, 2, "B_SET", NodesWhere(model, [](const Vec3D& p) { return Near(p.y, 0); }));
    AddNodeSet(model, 3, "USED_BY_SURF", NodesWhere(model, [](const Vec3D& p) { return Near(p.x, 2); }));
    AddNodeSet(model, 4, "FROM_SURF", NodesWhere(model, [](const Vec3D& p) { return Near(p.x, 0); }));
    KTools::FemModel::SetValue(model.FindNodeSet("FROM_SURF")->values.Ensure(), "from_surface",
                               std::make_unique<KTools::FemModel::ValueInt>(1));
    model.AddNodeSet(5, "EMPTY_NODES");
    model.AddSurfSet(1, "FACES_A")->AddId(10);
    model.AddSurfSet(2, "FACES_B")->AddId(20);
    model.AddSurfSet(3, "EMPTY_FACES");
    model.AddSurface(1, "SURF_N", KTools::FemModel::Surface::kNodeBased)->AddSetId(3);
    model.AddSurface(2, "SURF_E", KTools::FemModel::Surface::kElementBased)->AddSetId(1);
    Build(&model);
    // Sets a surface uses and empty sets are left out; a node set carrying "from_surface" is
    // listed with the surfaces; each short list in byte order.
    EXPECT_EQ(Texts(widget->Names(SelectSurface::kNodeSets)), (std::vector<std::string>{"B_SET", "Z_SET", "all_nodes"}));
    EXPECT_EQ(Texts(widget->Names(SelectSurface::kSurfSets)), (std::vector<std::string>{"FACES_B"}));
    EXPECT_EQ(Texts(widget->Names(SelectSurface::kSurfaces)),
              (std::vector<std::string>{"FROM_SURF", "SURF_E", "SURF_N"}));
    EXPECT_FALSE(widget->autoCutSurfRetained);

    // A list of 100 names or more keeps the model's table order.
    KTools::FemModel many;
    MakeBox(many, 1, 1.0);
    for (int i = 0; i < 120; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%03d", 119 - i);
        AddNodeSet(many, i + 1, name, KTools::List<int>{1 + i % 8});
    }
    widget->SetModel(&many);
    std::vector<std::string> tableOrder;
    for (auto it = many.nodeSets.Begin(); it.Valid(); it.Next())
        if (it.Value().Count() > 0) tableOrder.emplace_back(it.Value().name.CStr());
    ASSERT_EQ(tableOrder.size(), 121u);
    EXPECT_EQ(Texts(widget->Names(SelectSurface::kNodeSets)), tableOrder);
}

// Checking a surface set selects every node of its faces, mid-side nodes included.
TEST_F(SelectSurfaceTest, CheckedSurfaceSetSelectsAllNodesOfItsFaces)
{
    KTools::FemModel model20;
    KelTest::BlockMesher mesher(model20);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(2, 2, 2), 1, 1, 1, KTools::FemModel::kBrick20);
    // Face 0 of the one brick, and a code of a face no brick has (9), which names no nodes.
    KTools::FemModel::IdSet* set = model20.AddSurfSet(1, "ONE_FACE");
    set->AddId(10);
    set->AddId(19);
    Build(&model20);
    Command(SelectSurface::ID_SHOW_SURF_SETS);
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    ClickItem(widget->ToggleList(SelectSurface::kSurfSets), 0);
    ASSERT_TRUE((*widget->CheckList(SelectSurface::kSurfSets))[0]);
    std::vector<Vec3D> selected;
    for (auto it = widget->faces.nodeSelections.Begin(); it.Valid(); it.Next())
        if (it.Value() > 0) selected.push_back(model20.FindNode(it.Key())->position);
    // Eight nodes (four corners, four mid-sides) on one side of the cube.
    ASSERT_EQ(selected.size(), 8u);
    bool oneSide = false;
    for (int axis = 0; axis < 3; ++axis)
        for (double end : {0.0, 2.0}) {
            bool all = true;
            for (const Vec3D& p : selected) all = all && Near(Coord(p, axis), end);
            oneSide = oneSide || all;
        }
    EXPECT_TRUE(oneSide);
    ClickItem(widget->ToggleList(SelectSurface::kSurfSets), 0);  // unchecked: the nodes go again
    int still = 0;
    for (auto it = widget->faces.nodeSelections.Begin(); it.Valid(); it.Next()) still += it.Value() > 0;
    EXPECT_EQ(still, 0);
}

TEST_F(SelectSurfaceTest, ShiftClickTogglesTheSurfaceUnderThePointer)
{
    KTools::FemModel model;
    MakeBox(model, 3, kEdge);
    // Unchecked sets, so that the node-set list of the capture has items.
    AddNodeSet(model, 1, "SIDE_Y0", NodesWhere(model, [](const Vec3D& p) { return Near(p.y, 0); }));
    AddNodeSet(model, 2, "SIDE_Z0", NodesWhere(model, [](const Vec3D& p) { return Near(p.z, 0); }));
    Build(&model);
    widget->AddSurfacesOutsideCut();
    widget->Redraw();
    EXPECT_EQ(widget->faces.GroupCount(), 6);  // the six sides of the box
    int axis = 0;
    double end = 0;
    FrontSide(axis, end);
    int x = 0, y = 0;
    Pixel(SideCentre(axis, end), x, y);
    ASSERT_GT(x, 0);
    ASSERT_GT(y, 0);
    auto onSide = [&](const Vec3D& c) { return Near(Coord(c, axis), end); };
    auto offSide = [&](const Vec3D& c) { return !Near(Coord(c, axis), end); };

    Click(x, y, 0);  // without Shift: the view's own handler, no selection
    EXPECT_FALSE(widget->PickMode());
    EXPECT_TRUE(SelectedFaces().empty());
    EXPECT_GT(CheckFaceColours(onSide, SelectSurface::selectableColor, "unpicked side"), 0);

    Pixel(SideCentre(axis, end), x, y);  // in case the plain click moved the view
    Key(FX::SEL_KEYPRESS, kShiftLeft);
    EXPECT_TRUE(widget->PickMode());
    EXPECT_TRUE(widget->HandlerPushed());
    EXPECT_EQ(widget->GetCanvas()->getDefaultCursor(), widget->PickCursor());
    Click(x, y, FX::SHIFTMASK);
    Key(FX::SEL_KEYRELEASE, kShiftLeft);
    EXPECT_FALSE(widget->PickMode());
    EXPECT_FALSE(widget->HandlerPushed());
    EXPECT_NE(widget->GetCanvas()->getDefaultCursor(), widget->PickCursor());
    EXPECT_EQ(SelectedFaces().size(), 9u);  // the nine faces of that side
    EXPECT_EQ(CheckFaceColours(onSide, SelectSurface::selectedColor, "picked side"), 18);
    EXPECT_EQ(CheckFaceColours(offSide, SelectSurface::selectableColor, "other sides"), 90);

    // The list beside it, for the capture.
    Command(SelectSurface::ID_SHOW_NODE_SETS);
    Screenshot("select_surface.png");

    ShiftClick(x, y);  // again: deselected
    EXPECT_TRUE(SelectedFaces().empty());
    EXPECT_EQ(CheckFaceColours(onSide, SelectSurface::selectableColor, "side picked twice"), 18);
}

TEST_F(SelectSurfaceTest, FocusOutAndUngrabEndPickModeAndKeysAreAlwaysHandled)
{
    KTools::FemModel model;
    MakeBox(model, 2, 2.0);
    Build(&model);
    FX::FXCursor* normal = widget->GetCanvas()->getDefaultCursor();
    for (FX::FXSelector end : {FX::SEL_FOCUSOUT, FX::SEL_UNGRABBED}) {
        FX::FXEvent event{};
        event.type = FX::SEL_KEYPRESS;
        event.code = kShiftLeft;
        EXPECT_EQ(widget->handle(widget, FXSEL(FX::SEL_KEYPRESS, 0), &event), 1);
        ASSERT_TRUE(widget->PickMode());
        // Another key neither ends pick mode nor reaches anyone else.
        event.code = 'a';
        EXPECT_EQ(widget->handle(widget, FXSEL(FX::SEL_KEYPRESS, 0), &event), 1);
        EXPECT_EQ(widget->handle(widget, FXSEL(FX::SEL_KEYRELEASE, 0), &event), 1);
        EXPECT_TRUE(widget->PickMode());
        event.type = end;
        widget->handle(widget, FXSEL(end, 0), &event);
        EXPECT_FALSE(widget->PickMode());
        EXPECT_FALSE(widget->HandlerPushed());
        EXPECT_EQ(widget->GetCanvas()->getDefaultCursor(), normal);
    }
}

TEST_F(SelectSurfaceTest, SelectAllThenShiftClickDeselectsOneSurface)
{
    KTools::FemModel model;
    MakeBox(model, 3, kEdge);
    Build(&model);
    widget->AddSurfacesOutsideCut();
    Command(SelectSurface::ID_SELECT_ALL);
    EXPECT_EQ(SelectedFaces().size(), 54u);
    EXPECT_EQ(CheckFaceColours([](const Vec3D&) { return true; }, SelectSurface::selectedColor, "all"), 108);
    int axis = 0;
    double end = 0;
    FrontSide(axis, end);
    int x = 0, y = 0;
    Pixel(SideCentre(axis, end), x, y);
    ShiftClick(x, y);
    EXPECT_EQ(SelectedFaces().size(), 45u);
    EXPECT_EQ(CheckFaceColours([&](const Vec3D& c) { return Near(Coord(c, axis), end); },
                               SelectSurface::selectableColor, "deselected side"),
              18);
    EXPECT_EQ(CheckFaceColours([&](const Vec3D& c) { return !Near(Coord(c, axis), end); },
                               SelectSurface::selectedColor, "still selected"),
              90);
}

TEST_F(SelectSurfaceTest, RetainedFileOfVersionTwoShowsTheErrorAndChangesNothing)
{
    KTools::FemModel model;
    MakeBox(model, 3, kEdge);
    Build(&model);
    widget->AddSurfacesOutsideCut();
    KTools::List<int> retained;
    retained.Append(1);
    widget->SetRetainedNodes(retained);
    const int groups = widget->faces.GroupCount();
    const int counted = widget->faces.nodeSelections.Count();
    const std::string path = HomeFile("v2.txt", "RETAINED_NODES\n(\nVERSION: 2\nLEN: 3\n 2 3 4\n)\n");
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        prompter.Answer(0);
        Command(SelectSurface::ID_READ_RETAINED);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
        EXPECT_EQ(prompter.asked[0].question.title, "Retained Nodes File");
        EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[1].title, "File Format Error");
        EXPECT_EQ(prompter.asked[1].text, "Format error in file (" + path + ")");
    }
    EXPECT_EQ(widget->faces.GroupCount(), groups);
    EXPECT_EQ(widget->faces.nodeSelections.Count(), counted);
    for (int id : {2, 3, 4}) EXPECT_EQ(widget->faces.nodeSelections.Find(id), nullptr) << id;
    EXPECT_TRUE(SelectedFaces().empty());
}

TEST_F(SelectSurfaceTest, RetainedBlockWrittenByTheRecordsWriterMarksItsNodes)
{
    KTools::FemModel model;
    MakeBox(model, 3, kEdge);
    Build(&model);
    // Every node on the side z = 0 and one interior node: all come back selected.
    KTools::List<int> ids = NodesWhere(model, [](const Vec3D& p) { return Near(p.z, 0); });
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value().position;
        if (Near(p.x, 1) && Near(p.y, 1) && Near(p.z, 1)) ids.Append(it.Key());
    }
    ASSERT_EQ(ids.Count(), 17);
    std::ostringstream block;
    IntList::Write(ids, "RETAINED_NODES", block);
    const std::string path = HomeFile("retained.txt", block.str());
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        Command(SelectSurface::ID_READ_RETAINED);
        EXPECT_EQ(prompter.asked.size(), 1u);  // the file question only: no error box
    }
    KTools::List<int> selected;
    widget->faces.GetSelectedNodes(selected);
    EXPECT_EQ(std::set<int>(selected.begin(), selected.end()), std::set<int>(ids.begin(), ids.end()));
    // The 16 boundary nodes show as markers; the interior one has no boundary position.
    DisplayObject::Group* nodes = Group("node");
    ASSERT_NE(nodes, nullptr);
    ASSERT_TRUE(nodes->markers);
    EXPECT_EQ(nodes->markers->Count(), 16);
}

TEST_F(SelectSurfaceTest, PlainRetainedFileSelectsTheFacesItNames)
{
    // A row of 12 bricks along x: element 12 is the last, and five of its six faces lie on the
    // boundary.
    KTools::FemModel model;
    KelTest::BlockMesher mesher(model);
    mesher.AddBlock(Vec3D(0, 0, 0), Vec3D(12, 1, 1), 12, 1, 1, KTools::FemModel::kBrick8);
    Build(&model);
    // Whether face 5 of element 12 lies on the row's boundary, from its nodes' positions.
    const KTools::FemModel::Elem* elem = model.FindElem(12);
    ASSERT_NE(elem, nullptr);
    const int* row = KTools::FemModel::GetFaceNodesOfType(elem->type, 5);
    const int corners = KTools::FemModel::NumFaceCornersOfType(elem->type, 5);
    const double ends[3][2] = {{0, 12}, {0, 1}, {0, 1}};
    bool onBoundary = false;
    for (int axis = 0; axis < 3; ++axis)
        for (double end : ends[axis]) {
            bool all = true;
            for (int k = 0; k < corners; ++k)
                all = all && Near(Coord(model.FindNode(elem->nodes[row[k]])->position, axis), end);
            onBoundary = onBoundary || all;
        }
    ASSERT_TRUE(onBoundary) << "the row is made so that the face the file names is a boundary face";
    // 19 (face 9 of element 1) and the blank line's 0 name no face of the model.
    const std::string path = HomeFile("faces.txt", "125\n19\n\n");
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        Command(SelectSurface::ID_READ_RETAINED);
        EXPECT_EQ(prompter.asked.size(), 1u);
    }
    EXPECT_EQ(SelectedFaces(), std::set<int>{125});
    EXPECT_EQ(widget->faces.GroupCount(), 1);
    EXPECT_TRUE(widget->faces.groupSelected[0]);
}

TEST_F(SelectSurfaceTest, SurfacesOutsideTheCutLeaveOutOnlyFacesWhollyOnIt)
{
    struct Case {
        const char* what;
        bool keepOneOff;  // leave the node (0, 1, 1) out of the cut set
        int offered;
    };
    // 54 boundary faces; the 9 of the side x = 0 lie on the cut. Without the node (0, 1, 1) the
    // four faces round it have a node off the cut and are offered again.
    const Case cases[] = {{"whole side", false, 45}, {"one node off", true, 49}};
    KTools::FemModel models[2];
    for (int c = 0; c < 2; ++c) {
        MakeBox(models[c], 3, kEdge);
        AddNodeSet(models[c], 1, "AUTO_CUT_SURF", NodesWhere(models[c], [&](const Vec3D& p) {
                       return Near(p.x, 0) && !(cases[c].keepOneOff && Near(p.y, 1) && Near(p.z, 1));
                   }));
    }
    Build(&models[0]);
    for (int c = 0; c < 2; ++c) {
        if (c > 0) widget->SetModel(&models[c]);
        widget->AddSurfacesOutsideCut();
        int selectable = 0;
        for (int i = 0; i < widget->faces.faces.Count(); ++i) {
            const SurfFaces::Face& face = widget->faces.faces[i];
            if (face.selectable) {
                ++selectable;
                continue;
            }
            // Every face left out has all its corners on the cut.
            for (int k = 0; k < face.nodes.Count(); ++k) {
                const Vec3D p = models[c].FindNode(face.nodes[k])->position;
                EXPECT_TRUE(Near(p.x, 0)) << cases[c].what;
                if (cases[c].keepOneOff) {
                    EXPECT_FALSE(Near(p.y, 1) && Near(p.z, 1)) << cases[c].what;
                }
            }
        }
        EXPECT_EQ(widget->faces.faces.Count(), 54) << cases[c].what;
        EXPECT_EQ(selectable, cases[c].offered) << cases[c].what;
    }
}

TEST_F(SelectSurfaceTest, SecondSmallerModelReplacesFacesSelectionAndLists)
{
    KTools::FemModel big;
    MakeBox(big, 3, kEdge);
    AddNodeSet(big, 1, "AUTO_CUT_SURF", NodesWhere(big, [](const Vec3D& p) { return Near(p.x, 0); }));
    Build(&big);
    widget->AddSurfacesOutsideCut();
    Command(SelectSurface::ID_SHOW_NODE_SETS);
    Command(SelectSurface::ID_SELECT_ALL);
    EXPECT_FALSE(SelectedFaces().empty());

    KTools::FemModel small;
    MakeBox(small, 1, kEdge);  // one brick: six faces
    widget->SetModel(&small);
    app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    EXPECT_TRUE(SelectedFaces().empty());
    EXPECT_EQ(widget->ShownList(), SelectSurface::kNoList);
    EXPECT_FALSE(widget->autoCutSurfRetained);
    EXPECT_FALSE(widget->GetButton(SelectSurface::ID_SHOW_NODE_SETS)->isEnabled());
    EXPECT_EQ(widget->faces.faces.Count(), 6);
    EXPECT_EQ(widget->faces.GroupCount(), 0);
    DisplayObject::Group* faceGroup = Group("face");
    ASSERT_NE(faceGroup, nullptr);
    ASSERT_TRUE(faceGroup->triangles);
    EXPECT_EQ(faceGroup->triangles->Count(), 12);
    EXPECT_EQ(CheckFaceColours([](const Vec3D&) { return true; }, SelectSurface::plainColor, "unpicked"), 12);

    // Picks and redraws of the new faces only.
    widget->AddSurfacesOutsideCut();
    int axis = 0;
    double end = 0;
    FrontSide(axis, end);
    int x = 0, y = 0;
    Pixel(SideCentre(axis, end), x, y);
    ShiftClick(x, y);
    EXPECT_EQ(SelectedFaces().size(), 1u);
    Command(SelectSurface::ID_SELECT_ALL);
    EXPECT_EQ(SelectedFaces().size(), 6u);
    Command(SelectSurface::ID_UNSELECT_ALL);
    EXPECT_TRUE(SelectedFaces().empty());
}

}  // namespace
