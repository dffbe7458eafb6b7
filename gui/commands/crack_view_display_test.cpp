// The crack is what the main view shows once it is in the model: the demo block (20 mm across,
// centred on the origin) gets the roads case's semi-elliptical surface crack (a = 2.5, b = 1.5 mm,
// centred on the top face y = 10, in the plane z = 0) through the flaw wizard's Finish, and the
// main view, seen through the saved view "(crack)", is captured as the X server shows it. At a
// pixel projected from that camera onto the middle of the crack the crack faces' colour shows,
// and over the crack's screen area the capture differs from the uncracked block's, seen through
// the same camera. The same holds after the cracked model is saved as a database and opened
// again with File > Open. The captures are kept in the build folder.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "display/display_object.hpp"
#include "display/model_display.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/views/view_camera_set.hpp"
#include "records/views/view_mngr_base.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/windows/program_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KTools::Vec3D;

// The pixels of one capture of the main view's canvas, row by row from the top.
struct Shot {
    int width = 0;
    int height = 0;
    std::vector<FX::FXColor> pixels;
    FX::FXColor At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Whether a pixel shows the crack faces' colour: its red well above its green and blue, as the
// lit faces of that colour give and neither the grey model, the black lines nor the white
// background do.
bool IsCrackColour(FX::FXColor c)
{
    const int r = FXREDVAL(c), g = FXGREENVAL(c), b = FXBLUEVAL(c);
    return r >= 80 && r - g >= 50 && r - b >= 50;
}

class CrackViewDisplayTest : public KelTest::ProgramWindowTest {
protected:
    // The build folder, where the captures are kept, before the test moves to its own folder.
    std::filesystem::path startDir = std::filesystem::current_path();
    KelTest::InTempDir here{"kel_crack_view"};
    KCore::KELCore* core = nullptr;

    void Start()
    {
        KCore::InstallCodeWrappers();  // the database is saved and read with its ABAQUS mesh
        core = KelTest::DemoBlockCore().release();
        KelTest::SetModelState(*core, KCore::KELCore::kStateMeshLoaded);
        StartProgram(core);
        if (HasFatalFailure()) return;
        appObject->offerSessionLog = false;  // no session record files in this run
        appObject->RebuildDisplayAndResetView();
        ASSERT_TRUE(WaitFor([&] { return appObject->mainWindow->shown() && !app->hasChore(appObject->mainWindow, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
    }

    // The roads crack through the flaw wizard command, its record filled as the pages leave it
    // and Finish pressed.
    void InsertRoadsCrack()
    {
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [](FX::FXDialogBox& dialog) {
            auto* wizard = dynamic_cast<FlawWizard*>(&dialog);
            if (wizard == nullptr) return;
            FlawWizardData& d = *wizard->data;
            d.flaw_type.Set(0);
            d.crack_type.Set(0);
            d.ellipse_crack.a.Set(2.5);
            d.ellipse_crack.b.Set(1.5);
            d.template_params.use_templates = true;
            d.template_params.temp_type = TemplateParams::CRACK;
            d.template_params.radii = {0.3};
            d.output_mode.Set(0);
            d.refinement_level = 1;
            d.local_x_axis = Vec3D(1.0, 0.0, 0.0);
            d.local_y_axis = Vec3D(0.0, 1.0, 0.0);
            for (int i = 0; i < 3; ++i) d.rotation_angle[i].Set(0.0);
            d.translation[0].Set(0.0);
            d.translation[1].Set(10.0);
            d.translation[2].Set(0.0);
        };
        prompter.Answer(1);
        delete appObject->commands.Find("CmdFlawWizard")->Execute();
        ASSERT_NE(core->ModelState() & KCore::KELCore::kStateFlawPatches, 0) << "the crack was not inserted";
        ASSERT_GT(core->CurrentModel()->crackFaces.Count(), 0);
    }

    // The camera of the saved view "(crack)".
    KELView::Camera CrackCamera()
    {
        KELView::Camera camera;
        EXPECT_TRUE(ViewMngrBase::Instance().GetViewCamera(KTools::String("(crack)"), camera))
            << "no saved view \"(crack)\"";
        return camera;
    }

    // The main view seen through `camera`, captured and kept as `file` in the build folder.
    Shot View(const KELView::Camera& camera, const std::string& file)
    {
        appObject->mainWindow->SidePanel()->SetCamera(camera);
        EXPECT_TRUE(WaitFor([&] { return appObject->mainWindow->shown() && !app->hasChore(appObject->mainWindow, FX::FXShell::ID_LAYOUT); }, "the main window laid out"));
        FX::FXWindow* canvas = appObject->mainWindow->Canvas();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, canvas->getWidth(), canvas->getHeight());
        Capture(image, canvas);
        Keep(image, (startDir / file).string());
        Shot shot;
        shot.width = image.getWidth();
        shot.height = image.getHeight();
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(image.getPixel(x, y));
        return shot;
    }

    // The main-side crack faces' corner points and the centre of the face nearest the middle
    // of the crack, which lies away from the front and its template.
    struct CrackPlace {
        std::vector<Vec3D> corners;
        Vec3D middleFace;
    };
    CrackPlace CrackPoints() const
    {
        CrackPlace place;
        std::vector<Vec3D>& corners = place.corners;
        std::vector<Vec3D> centres;
        for (auto it = core->CurrentModel()->crackFaces.Begin(); it.Valid(); it.Next()) {
            const KTools::FemModel::CrackFace& face = it.Value();
            if (!face.IsMainSide()) continue;
            const int n = face.nodeIds.Count() == 8 || face.nodeIds.Count() == 6 ? face.nodeIds.Count() / 2
                                                                                   : face.nodeIds.Count();
            Vec3D centre;
            for (int k = 0; k < n; ++k) {
                const Vec3D p = core->CurrentModel()->FindNode(face.nodeIds[k])->position;
                corners.push_back(p);
                centre += p;
            }
            centres.push_back(centre * (1.0 / n));
        }
        EXPECT_FALSE(centres.empty());
        if (centres.empty()) return place;
        Vec3D mean;
        for (const Vec3D& c : centres) mean += c;
        mean = mean * (1.0 / centres.size());
        place.middleFace = *std::min_element(centres.begin(), centres.end(), [&](const Vec3D& a, const Vec3D& b) {
            return (a - mean).Length() < (b - mean).Length();
        });
        return place;
    }

    // The cracked view against the uncracked one, both through the crack camera (the current
    // display projects): the crack's colour at the middle face's pixel, and most of the crack's
    // screen box changed.
    void ExpectCrackShown(const CrackPlace& crack, const Shot& cracked, const Shot& uncracked, const char* when)
    {
        ASSERT_FALSE(crack.corners.empty());
        const Vec3D& middle = crack.middleFace;
        const std::vector<Vec3D>& corners = crack.corners;
        DisplayObject* display = appObject->modelDisplay.get();
        ASSERT_NE(display, nullptr);
        int x = 0, y = 0;
        display->ProjectToScreen(middle, x, y);
        ASSERT_TRUE(x >= 0 && x < cracked.width && y >= 0 && y < cracked.height) << when << ": " << x << " " << y;
        const FX::FXColor c = cracked.At(x, y);
        EXPECT_TRUE(IsCrackColour(c)) << when << ": pixel (" << x << ", " << y << ") is " << FXREDVAL(c) << " "
                                      << FXGREENVAL(c) << " " << FXBLUEVAL(c);
        EXPECT_FALSE(IsCrackColour(uncracked.At(x, y))) << when;

        int x0 = cracked.width, y0 = cracked.height, x1 = -1, y1 = -1;
        for (const Vec3D& p : corners) {
            int px = 0, py = 0;
            display->ProjectToScreen(p, px, py);
            x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
        }
        x0 = std::max(x0, 0), y0 = std::max(y0, 0);
        x1 = std::min(x1, cracked.width - 1), y1 = std::min(y1, cracked.height - 1);
        ASSERT_TRUE(x1 - x0 >= 20 && y1 - y0 >= 10) << when << ": the crack is " << x1 - x0 << " x " << y1 - y0
                                                     << " pixels on screen";
        int changed = 0, crackColoured = 0;
        for (int j = y0; j <= y1; ++j)
            for (int i = x0; i <= x1; ++i) {
                changed += cracked.At(i, j) != uncracked.At(i, j);
                crackColoured += IsCrackColour(cracked.At(i, j));
            }
        const int area = (x1 - x0 + 1) * (y1 - y0 + 1);
        // The half ellipse fills pi / 4 of its box; its mesh lines take a part of that.
        EXPECT_GT(changed, area / 2) << when << ": " << changed << " of " << area;
        EXPECT_GT(crackColoured, area / 3) << when << ": " << crackColoured << " of " << area;
    }

    // The uncracked block through `camera`: the uncracked copy made current again.
    Shot UncrackedView(const KELView::Camera& camera, const std::string& file)
    {
        core->RestoreOriginalModel();
        appObject->RebuildDisplay();
        return View(camera, file);
    }
};

TEST_F(CrackViewDisplayTest, TheInsertedCrackShowsInTheCrackViewAndAfterReopeningTheDatabase)
{
    Start();
    if (HasFatalFailure()) return;
    InsertRoadsCrack();
    if (HasFatalFailure()) return;
    const KELView::Camera camera = CrackCamera();
    // The whole model as the insertion left the view (fitted to the model), solid and mesh.
    Screenshot((startDir / "crack_view_model_solid.png").string());
    appObject->SetMeshOn(true, true);
    Screenshot((startDir / "crack_view_model_mesh.png").string());
    appObject->SetMeshOn(false, true);

    const CrackPlace crack = CrackPoints();
    const Shot cracked = View(camera, "crack_view_inserted.png");

    // Saved beside its mesh, to be opened again below.
    const std::string fdb = (here.dir / "roads_crack.fdb").string();
    try {
        core->SaveFdbModel(fdb.c_str(), (here.dir / "roads_crack.inp").string().c_str(), "", "", KCore::kModelAbaqus,
                           {});
    } catch (const KTools::ExceptBase& error) {
        FAIL() << "the cracked model was not saved: " << error.code << " " << error.message.CStr();
    }

    const Shot uncracked = UncrackedView(camera, "crack_view_uncracked.png");
    ExpectCrackShown(crack, cracked, uncracked, "after the insertion");

    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(fdb.c_str());
        delete appObject->commands.Find("CmdOpenFile")->Execute();
        // The file chooser only: no message box.
        EXPECT_EQ(prompter.asked.size(), 1u);
        for (const auto& box : prompter.asked) std::cout << "asked: " << box.title << ": " << box.text << "\n";
    }
    ASSERT_NE(core->ModelState() & KCore::KELCore::kStateFlawPatches, 0) << "the database did not open cracked";
    const KELView::Camera reopenedCamera = CrackCamera();
    EXPECT_NEAR((reopenedCamera.eye - camera.eye).Length(), 0.0, 1e-9);
    EXPECT_NEAR((reopenedCamera.centre - camera.centre).Length(), 0.0, 1e-9);
    const CrackPlace reopenedCrack = CrackPoints();
    EXPECT_EQ(reopenedCrack.corners.size(), crack.corners.size());
    const Shot reopened = View(reopenedCamera, "crack_view_reopened.png");
    ExpectCrackShown(reopenedCrack, reopened, uncracked, "after File > Open");
}

// The view's Mesh, Fronts and Template switches, on before the insertion, hold for the display
// the insertion makes: its mesh, fronts and template shown, the solid hidden, the crack shown.
TEST_F(CrackViewDisplayTest, TheViewsSwitchesHoldForTheCrackedModelsDisplay)
{
    Start();
    if (HasFatalFailure()) return;
    ViewCameraSet* record = appObject->mainWindow->SidePanel()->GetViewRecord();
    record->showMesh = true;
    record->showFronts = true;
    record->showTemplate = true;
    InsertRoadsCrack();
    if (HasFatalFailure()) return;
    DisplayObject* display = appObject->modelDisplay.get();
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(display->IsGroupVisible("mesh"));
    EXPECT_FALSE(display->IsGroupVisible("solid"));
    EXPECT_TRUE(display->IsGroupVisible("fronts"));
    EXPECT_TRUE(display->IsGroupVisible("template"));
    EXPECT_TRUE(display->IsGroupVisible("crack"));
    for (const char* name : {"fronts", "template", "crack"}) {
        const DisplayObject::Group* group = display->Groups().Lookup(KTools::String(name));
        ASSERT_NE(group, nullptr) << name;
        EXPECT_TRUE(group->vectors && group->vectors->Count() > 0) << name;
    }
    View(CrackCamera(), "crack_view_mesh_fronts_template.png");
}

}  // namespace
