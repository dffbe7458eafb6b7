// The two surface viewers on the real toolkit: the traction viewer's bands, legend and
// threshold fields over a block whose top carries z tractions 1 .. 9, its option groups and
// the centring on a node (and the "Node Error" box without a label); the response viewer's
// load-case list, "Sum" on the deformed geometry, its fixed material choice, and that neither
// adds primitives when it repaints.
#include <cmath>
#include <filesystem>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/cft_view_dialog.hpp"
#include "gui/results/resp_view_dialog.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

using KTools::FemModel;
using KTools::Vec3D;

namespace {

const char* const kScreens = "/tmp/cftview_screens";

int NodeId(int nx, int ny, int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); }

// nx x ny x 1 unit bricks of one material.
FemModel Slab(int nx, int ny)
{
    FemModel model;
    for (int k = 0; k <= 1; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                FemModel::Node node;
                node.id = NodeId(nx, ny, i, j, k);
                node.position = Vec3D(i, j, k);
                model.nodes.Insert(node.id, node);
            }
    int next = 1;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            FemModel::Elem elem;
            elem.id = next++;
            elem.type = FemModel::kBrick8;
            elem.section = 1;
            for (int c = 0; c < 8; ++c)
                elem.nodes.Append(NodeId(nx, ny, i + (c & 1), j + ((c >> 1) & 1), c >> 2));
            model.elems.Insert(elem.id, elem);
        }
    return model;
}

// The top faces of a 3 x 3 slab, traction (0, 0, 1 + i + 3 j) at the corners of cell (i, j):
// the range is 1 .. 13 (corner values i + 3j + 1 over i, j = 0 .. 3).
KTools::List<ResidElemTract> TopTractions()
{
    KTools::List<ResidElemTract> faces;
    auto value = [](int i, int j) { return 1.0 + i + 3.0 * j; };
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            ResidElemTract face;
            face.coords = {Vec3D(i, j, 1), Vec3D(i + 1, j, 1), Vec3D(i + 1, j + 1, 1), Vec3D(i, j + 1, 1)};
            face.vectors = {Vec3D(0, 0, value(i, j)), Vec3D(0, 0, value(i + 1, j)),
                            Vec3D(0, 0, value(i + 1, j + 1)), Vec3D(0, 0, value(i, j + 1))};
            face.flag = true;
            faces.Append(face);
        }
    return faces;
}

struct Counts {
    int vectors = 0, texts = 0, triangles = 0, screenTexts = 0, screenTriangles = 0;
    bool operator==(const Counts&) const = default;
};

Counts CountsOf(const DisplayObject& display)
{
    Counts c;
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next()) {
        const DisplayObject::Group& g = it.Value();
        if (g.vectors) c.vectors += g.vectors->Count();
        if (g.texts) c.texts += g.texts->Count();
        if (g.triangles) c.triangles += g.triangles->Count();
        if (g.screenTexts) c.screenTexts += g.screenTexts->Count();
        if (g.screenTriangles) c.screenTriangles += g.screenTriangles->Count();
    }
    return c;
}

bool HasScreenText(const DisplayObject& display, const std::string& text)
{
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().screenTexts)
            for (const DisplayObject::Text& t : *it.Value().screenTexts)
                if (text == t.text.CStr()) return true;
    return false;
}

KTools::List<DisplayObject::Vector> Vectors(const DisplayObject& display)
{
    KTools::List<DisplayObject::Vector> out;
    for (auto it = display.Groups().Begin(); it.Valid(); it.Next())
        if (it.Value().vectors) out.AppendList(*it.Value().vectors);
    return out;
}

class SurfaceViewersDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        // The legend and the node labels are drawn with the display font, as the program sets it.
        if (KELView::GLTextFontPath().Length() == 0) KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());
    }
    void KeepScreen(FX::FXWindow* widget, const std::string& name)
    {
        std::filesystem::create_directories(kScreens);
        window->layout();
        WaitLaidOut(window);
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
        Capture(image, window);
        Keep(image, std::string(kScreens) + "/" + name);
        EXPECT_GT(DarkPixels(image, widget), 0);
    }
};

TEST_F(SurfaceViewersDisplay, TractionViewerBandsLegendAndOptions)
{
    const FemModel model = Slab(3, 3);
    const KTools::List<ResidElemTract> faces = TopTractions();
    window->resize(1100, 760);
    auto* view = new CFTViewDialog(window, ViewCameraSet(), &model);
    view->SetTractionData(faces, "/ext/mesh.inp", "/ext/stress.fil", 2, -1, 1.5, 4);
    EXPECT_EQ(CountsOf(view->Display()), Counts{}) << "nothing is drawn before the window exists";
    EXPECT_FALSE(view->Ready());
    Show();
    ASSERT_TRUE(view->Ready());
    view->GetViewPanel()->ResetView(true);
    KeepScreen(view, "cft_view_dialog.png");

    // The magnitude 1 .. 13: the outer levels 2.2 and 11.8 are shown in the threshold fields,
    // which are disabled while the custom thresholds are off.
    EXPECT_NEAR(view->lower.Get(), 2.2, 1e-12);
    EXPECT_NEAR(view->upper.Get(), 11.8, 1e-12);
    EXPECT_TRUE(HasScreenText(view->Display(), "Traction magnitude"));
    EXPECT_TRUE(HasScreenText(view->Display(), " 2.200"));
    EXPECT_TRUE(HasScreenText(view->Display(), " 13.00"));
    FX::FXWindow* lowerLabel = KelTest::FindPlainLabel(view, "lower:");
    ASSERT_NE(lowerLabel, nullptr);
    EXPECT_FALSE(lowerLabel->isEnabled());
    const Counts magnitude = CountsOf(view->Display());
    EXPECT_EQ(magnitude.screenTriangles, 20);
    EXPECT_GT(magnitude.triangles, 0);
    // The exterior mesh of the 3 x 3 x 1 slab: 24 edges on the top, 24 on the bottom and 12
    // vertical edges round the side.
    EXPECT_EQ(magnitude.vectors, 60);

    // The x component is 0 everywhere: all levels 0, legend "0.0000", title "X traction".
    view->component.Set(0);
    EXPECT_TRUE(HasScreenText(view->Display(), "X traction"));
    EXPECT_FALSE(HasScreenText(view->Display(), "Traction magnitude"));
    EXPECT_EQ(view->lower.Get(), 0.0);
    EXPECT_EQ(view->upper.Get(), 0.0);
    view->component.Set(2);

    // Custom thresholds: the fields are enabled and the levels follow them; the outer labels go.
    view->customThresholds.Set(true);
    EXPECT_TRUE(lowerLabel->isEnabled());
    view->lower.Set(4.0);
    view->upper.Set(8.0);
    EXPECT_EQ(view->lower.Get(), 4.0);
    EXPECT_EQ(view->upper.Get(), 8.0);
    EXPECT_TRUE(HasScreenText(view->Display(), " 4.000"));
    EXPECT_TRUE(HasScreenText(view->Display(), " 8.000"));
    EXPECT_EQ(CountsOf(view->Display()).screenTexts, 10);  // nine levels and the title
    view->customThresholds.Set(false);

    // White mesh lines, the bands unchanged.
    const Counts before = CountsOf(view->Display());
    view->meshColourValue.Set(1);
    const KTools::List<DisplayObject::Vector> white = Vectors(view->Display());
    ASSERT_EQ(white.Count(), 60);
    for (const DisplayObject::Vector& v : white) EXPECT_EQ(v.color.r, 1.0f);
    EXPECT_EQ(CountsOf(view->Display()), before);

    // The overlay off disables the label check box; a ticked box keeps the labels.
    view->nodeLabels.Set(true);
    EXPECT_EQ(CountsOf(view->Display()).texts, 32);  // the 2 * 16 surface nodes
    view->meshOverlay.Set(false);
    FX::FXCheckButton* labelsBox = KelTest::FindButtonNamed<FX::FXCheckButton>(view, "Show mesh node ID's");
    ASSERT_NE(labelsBox, nullptr);
    EXPECT_FALSE(labelsBox->isEnabled());
    EXPECT_EQ(CountsOf(view->Display()).vectors, 0);
    EXPECT_EQ(CountsOf(view->Display()).texts, 32);

    // Repaints add nothing.
    const Counts shown = CountsOf(view->Display());
    for (int i = 0; i < 3; ++i) {
        view->GetCanvas()->update();
        RunIdle();
    }
    EXPECT_EQ(CountsOf(view->Display()), shown);
}

TEST_F(SurfaceViewersDisplay, CentringOnANodeAndTheNodeError)
{
    const FemModel model = Slab(2, 1);
    window->resize(1100, 760);
    auto* view = new CFTViewDialog(window, ViewCameraSet(), &model);
    Show();
    view->GetViewPanel()->ResetView(true);
    const KELView::Camera start = view->GetViewPanel()->GetCamera();

    // Without labels the node is not found: the error box, the camera as it was.
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        view->nodeId.Set(5);
        view->handle(view, FXSEL(FX::SEL_COMMAND, CFTViewDialog::ID_CENTER_NODE), nullptr);
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "Node Error");
        EXPECT_EQ(prompter.asked[0].text, "No surface node with id (5) found.");
        EXPECT_TRUE(prompter.asked[0].kind == MessageKind::Error);
        EXPECT_EQ(view->GetViewPanel()->GetCamera(), start);
    }
    // With labels: node 5 is (1, 1, 0) on the 2 x 1 slab; the camera moves there unturned.
    view->nodeLabels.Set(true);
    KelTest::ScriptedPrompter prompter;  // nothing is asked
    view->handle(view, FXSEL(FX::SEL_COMMAND, CFTViewDialog::ID_CENTER_NODE), nullptr);
    EXPECT_TRUE(prompter.asked.empty());
    const KELView::Camera moved = view->GetViewPanel()->GetCamera();
    EXPECT_NEAR(moved.centre.x, 1.0, 1e-12);
    EXPECT_NEAR(moved.centre.y, 1.0, 1e-12);
    EXPECT_NEAR(moved.centre.z, 0.0, 1e-12);
    EXPECT_NEAR(moved.eye.x - moved.centre.x, start.eye.x - start.centre.x, 1e-12);
    EXPECT_NEAR(moved.eye.y - moved.centre.y, start.eye.y - start.centre.y, 1e-12);
    EXPECT_NEAR(moved.eye.z - moved.centre.z, start.eye.z - start.centre.z, 1e-12);
    EXPECT_EQ(moved.up, start.up);
}

TEST_F(SurfaceViewersDisplay, ResponseViewerLoadCasesAndSum)
{
    FemModel model = Slab(2, 2);
    for (int i = 0; i < 3; ++i) model.AddLoadStep();  // three load cases after the initial state
    const Vec3D u[3] = {{0.01, 0.0, 0.0}, {0.0, 0.02, 0.0}, {0.0, 0.0, 0.03}};
    KTools::FemResults results;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        for (int k = 1; k <= 3; ++k)
            results.AddVector(it.Value().id, 0, KTools::FemResults::kDisplacement, u[k - 1], KTools::ResultsId{k, -1});
    window->resize(1000, 700);
    auto* view = new RespViewDialog(window, ViewCameraSet(), &model, &results);
    Show();
    ASSERT_TRUE(view->Ready());
    KeepScreen(view, "resp_view_dialog.png");

    ASSERT_EQ(view->LoadCases(), 3);
    FX::FXList* list = view->LoadCaseList();
    ASSERT_EQ(list->getNumItems(), 4);
    EXPECT_STREQ(list->getItemText(0).text(), "1");
    EXPECT_STREQ(list->getItemText(2).text(), "3");
    EXPECT_STREQ(list->getItemText(3).text(), "Sum");
    EXPECT_FALSE(list->isEnabled()) << "the deformed group is off";
    EXPECT_FALSE(view->MaterialButton()->isEnabled());
    EXPECT_FALSE(view->MaterialField()->isEditable());
    EXPECT_EQ(view->materialId.Get(), -1);

    // "Sum" with magnification 10: node p at p + 10 (u1 + u2 + u3) = p + (0.1, 0.2, 0.3).
    view->solid.Set(false);  // the mesh lines alone below
    view->deformed.Set(true);
    EXPECT_TRUE(list->isEnabled());
    view->magnification.Set(10.0);
    view->handle(list, FXSEL(FX::SEL_COMMAND, RespViewDialog::ID_LOAD_CASE), reinterpret_cast<void*>(FX::FXival(3)));
    EXPECT_EQ(view->loadCase.Get(), 4);
    const int corner = NodeId(2, 2, 2, 2, 1);  // (2, 2, 1)
    const Vec3D p = view->NodePosition(corner);
    EXPECT_NEAR(p.x, 2.1, 1e-12);
    EXPECT_NEAR(p.y, 2.2, 1e-12);
    EXPECT_NEAR(p.z, 1.3, 1e-12);
    // Load case 2 alone.
    view->handle(list, FXSEL(FX::SEL_COMMAND, RespViewDialog::ID_LOAD_CASE), reinterpret_cast<void*>(FX::FXival(1)));
    EXPECT_EQ(view->loadCase.Get(), 2);
    EXPECT_NEAR(view->NodePosition(corner).y, 2.2, 1e-12);
    EXPECT_NEAR(view->NodePosition(corner).x, 2.0, 1e-12);
    // The mesh lines follow the deformed nodes: every line end is a grid point moved by u2.
    for (const DisplayObject::Vector& v : Vectors(view->Display())) {
        for (const Vec3D& q : {v.tail, v.head}) {
            EXPECT_NEAR(q.y - std::round(q.y - 0.2), 0.2, 1e-9);
        }
    }
    view->solid.Set(true);
    view->regionColours.Set(true);
    view->nodeLabels.Set(true);
    KeepScreen(view, "resp_view_dialog_deformed.png");

    const Counts shown = CountsOf(view->Display());
    EXPECT_GT(shown.triangles, 0);
    EXPECT_GT(shown.texts, 0);
    for (int i = 0; i < 3; ++i) {
        view->GetCanvas()->update();
        RunIdle();
    }
    EXPECT_EQ(CountsOf(view->Display()), shown);
}

TEST_F(SurfaceViewersDisplay, ResponseViewerWithoutLoadCasesShowsTheModelUndeformed)
{
    const FemModel model = Slab(1, 1);
    window->resize(900, 640);
    auto* view = new RespViewDialog(window, ViewCameraSet(), &model, nullptr);
    Show();
    EXPECT_EQ(view->LoadCaseList()->getNumItems(), 0);
    view->deformed.Set(true);
    view->magnification.Set(5.0);
    const Vec3D p = view->NodePosition(NodeId(1, 1, 1, 1, 1));
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.y, 1.0);
    EXPECT_EQ(p.z, 1.0);
}

}  // namespace
