// The template configuration pages and the meshing parameters page in real dialogs (label gui,
// under xvfb-run): the pages' widgets and enable rules as the user meets them, the dialog's
// "&Accept" following the page's validity, the cross-sections read back from their display
// groups against the ring radii written out by hand, the notch values the sizing cannot take
// (answered at once, under a watchdog), and the executable choosers answered by the scripted
// prompter. A picture of each page is kept in /tmp/tmplcfg_screens.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/flaws/dialogs/mesh_params_panel.hpp"
#include "gui/flaws/dialogs/template_configure.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/cpu_time.hpp"

namespace {

using namespace FX;
using KelTest::FindButtonNamed;

// Ends the process when it is not dismissed within `seconds`: a hang fails instead of blocking.
class Watchdog {
public:
    // The thread starts in the initializer list and runs on its own from there, so the guarded
    // code simply follows the object in the same scope. The limit is real time, counted from
    // construction.
    explicit Watchdog(int seconds)
        : thread_([this, seconds] {
              std::unique_lock<std::mutex> lock(mutex_);
              // The predicate form returns the value of dismissed_, so false means that the time
              // ran out with nobody dismissing. Spurious wake-ups go back to waiting, and a
              // dismissal that comes before the wait begins is seen at once.
              if (!woken_.wait_for(lock, std::chrono::seconds(seconds), [this] { return dismissed_; })) {
                  std::fprintf(stderr, "watchdog: no return within %d s\n", seconds);
                  // The stuck thread cannot be made to return from here, so the whole process ends
                  // and no later test runs.
                  std::abort();
              }
          })
    {
    }
    // Dismisses on any way out of the scope, including the early return of a failed ASSERT. The
    // lock is given up before the join because the waiting thread must take the mutex again to
    // leave its wait; joining under it would deadlock. Without the join, destroying a running
    // std::thread would end the process.
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            dismissed_ = true;
        }
        woken_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool dismissed_ = false;
    // Must stay the last member: members are built in declaration order, and the thread uses the
    // mutex, the condition variable and the flag as soon as it starts.
    std::thread thread_;
};

// Holds one display and one dialog per test. Each test makes the dialog, puts its page into
// dialog->container, fills the page, and only then shows the dialog. The page is a child window,
// so deleting the dialog deletes it too.
class TemplatePagesTest : public KelTest::KitWindowTest {
protected:
    // A test that ended before making its dialog also passes here: deleting a null pointer does
    // nothing.
    void TearDown() override
    {
        delete dialog;  // before the display its page draws into
        dialog = nullptr;
        KelTest::PinLoadedLibraries();
        KitWindowTest::TearDown();
    }

    // Call once per test, since TearDown deletes just the dialog the pointer holds last. The
    // application is created the first time only, before the dialog is built.
    void MakeDialog(const char* title)
    {
        if (!appCreated) app->create();
        appCreated = true;
        dialog = new KELDialogBox(window, title, DECOR_TITLE | DECOR_BORDER);
    }

    // Waits until the dialog is shown and no layout chore is pending, because FOX lays windows out
    // later, as queued work, and sizes read before that are not final. A failed ASSERT leaves this
    // helper, not the test that called it.
    void ShowDialog()
    {
        Show(dialog);
        ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
    }

    // Sends the button the update message that FOX would otherwise send when idle, so the answer
    // reflects the page's values now and not those of the last idle pass.
    bool AcceptEnabled()
    {
        dialog->handle(dialog->acceptButton, FXSEL(SEL_UPDATE, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
        return dialog->acceptButton->isEnabled() != 0;
    }

    // Saves the dialog as it looks at this point of the test. The refresh may queue a new layout,
    // hence the second wait before the size is read.
    void KeepScreen(const std::string& file)
    {
        app->forceRefresh();
        ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        std::filesystem::create_directories("/tmp/tmplcfg_screens");
        // Sized from the laid-out dialog; IMAGE_KEEP keeps the pixel data on the client side,
        // where it can be written to a file.
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, "/tmp/tmplcfg_screens/" + file);
    }

    // Returns a pointer into the display, or null when the group is missing or has no vector list.
    // Fetch it again after anything that redraws the group.
    const KTools::List<DisplayObject::Vector>* Vectors(const char* group)
    {
        const DisplayObject::Group* g = display.Groups().Lookup(group);
        return g == nullptr ? nullptr : g->vectors.get();
    }

    // A missing group counts as 0, so a group never drawn and one drawn empty read the same.
    int Count(const char* group)
    {
        const auto* v = Vectors(group);
        return v == nullptr ? 0 : v->Count();
    }
    // Looks for the vector from (9, 9, 9) that the notch page test adds to "mesh". The exact
    // comparison holds because 9.0 is stored as given and never computed.
    bool HasMark()
    {
        const auto* v = Vectors("mesh");
        for (int i = 0; v != nullptr && i < v->Count(); ++i)
            if ((*v)[i].tail.x == 9.0) return true;
        return false;
    }

    // A member of the fixture, so it outlives the dialog, which TearDown deletes while the fixture
    // still exists.
    DisplayObject display;
    KELDialogBox* dialog = nullptr;
    bool appCreated = false;
};

// A label that is not found is reported with its text, but the null pointer is still returned and
// the test goes on. B cannot be deduced from the arguments and must be named at the call.
template <class B>
B* Named(FXWindow* root, const char* text)
{
    B* b = FindButtonNamed<B>(root, text);
    EXPECT_NE(b, nullptr) << text;
    return b;
}

TEST_F(TemplatePagesTest, CrackPageTetrahedralTemplateAndTheFrontChoiceAcceptNeeds)
{
    MakeDialog("Configure template");
    auto* page = new CrackTemplateConfigure(dialog->container, ViewCameraSet(), &display);
    TemplateParams p;
    p.tet_elems = true;
    page->SetParams(p, false);
    ShowDialog();

    auto* tets = Named<FXRadioButton>(page, "Tetrahedral elements (J-integral only)");
    auto* bricks = Named<FXRadioButton>(page, "Brick (and wedge) elements (K's and J's)");
    auto* wedges = Named<FXRadioButton>(page, "Wedge elements at the crack front");
    auto* collapsed = Named<FXRadioButton>(page, "Collapsed brick elements at the crack front");
    auto* quarter = Named<FXCheckButton>(page, "Use quarter-point elements");
    auto* blunt = Named<FXCheckButton>(page, "Allow crack-front blunting");
    ASSERT_TRUE(tets && bricks && wedges && collapsed && quarter && blunt);
    // With tetrahedra the choices about the crack front have no meaning: they are shown unchecked
    // and disabled, and Accept does not wait for one of them.
    EXPECT_TRUE(tets->getCheck());
    EXPECT_FALSE(wedges->getCheck());
    EXPECT_FALSE(collapsed->getCheck());
    EXPECT_FALSE(wedges->isEnabled());
    EXPECT_FALSE(collapsed->isEnabled());
    EXPECT_FALSE(quarter->getCheck());
    EXPECT_FALSE(quarter->isEnabled());
    EXPECT_FALSE(blunt->getCheck());
    EXPECT_FALSE(blunt->isEnabled());
    EXPECT_TRUE(AcceptEnabled());
    KeepScreen("crack_template_tetrahedral.png");

    // Bricks need a front element type and none is chosen yet, so the same click enables the two
    // front choices and takes Accept away until one is picked.
    KelTest::ClickLeft(bricks);
    EXPECT_EQ(page->elem_kind.Get(), 0);
    EXPECT_TRUE(wedges->isEnabled());
    EXPECT_FALSE(AcceptEnabled());
    KelTest::ClickLeft(collapsed);
    EXPECT_TRUE(AcceptEnabled());
    EXPECT_TRUE(blunt->isEnabled());
    EXPECT_TRUE(quarter->isEnabled());
    // Collapsed bricks with blunting: no quarter points, whatever the box said.
    page->quarter_points.Set(true);
    // quarter_points is still true at this click. The blunting choice outranks it in GetParams,
    // which is why use_qrtr_points is expected false below.
    KelTest::ClickLeft(blunt);
    EXPECT_TRUE(page->blunting.Get());
    EXPECT_FALSE(quarter->isEnabled());
    const TemplateParams& out = page->GetParams();
    EXPECT_FALSE(out.tet_elems);
    EXPECT_EQ(out.front_elem_type, TemplateParams::COLLAPSED_BRICK);
    EXPECT_FALSE(out.use_qrtr_points);
    EXPECT_FALSE(out.constrained_front);
    KeepScreen("crack_template_collapsed_blunting.png");
}

TEST_F(TemplatePagesTest, CrackPreviewRingsAndCrackLineFromTheTypedValues)
{
    MakeDialog("Configure template");
    auto* page = new CrackTemplateConfigure(dialog->container, ViewCameraSet(), &display);
    TemplateParams p;
    // With a ratio of 2 the three ring widths are as 1, 2 and 4, which add up to 7; the outer
    // radius is scaled to 1.
    p.num_rings = 3;
    p.num_circ = 8;
    p.prog_ratio = 2.0;
    page->SetParams(p, false);
    ShowDialog();

    // Ring i is 8 segments at radius (2^i - 1) / 7, then 7 radial lines of 3 segments.
    const auto* mesh = Vectors("mesh");
    ASSERT_NE(mesh, nullptr);
    // 24 ring segments and 21 radial ones, 45 in all. The count is asserted because the loop below
    // indexes by it.
    ASSERT_EQ(mesh->Count(), 3 * 8 + 7 * 3);
    const double radii[3] = {1.0 / 7.0, 3.0 / 7.0, 1.0};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 8; ++k) {
            // Segments are stored ring by ring from the innermost: i = 1, k = 5 is entry 13, at
            // radius 3/7. Both ends are checked, since a segment could start on the ring and end
            // off it.
            const DisplayObject::Vector& v = (*mesh)[i * 8 + k];
            EXPECT_NEAR(std::hypot(v.tail.x, v.tail.y), radii[i], 1e-12);
            EXPECT_NEAR(std::hypot(v.head.x, v.head.y), radii[i], 1e-12);
        }
    const auto* crack = Vectors("crack");
    ASSERT_NE(crack, nullptr);
    ASSERT_EQ(crack->Count(), 1);
    EXPECT_EQ((*crack)[0].tail.x, -1.0);
    EXPECT_EQ((*crack)[0].head.x, 0.0);
    EXPECT_EQ((*crack)[0].width, 4.0f);
    EXPECT_EQ((*crack)[0].color.b, 0.5f);
    EXPECT_EQ((*crack)[0].color.r, 0.0f);
    const KELView::Camera camera = display.GetCamera();
    // The eye stands at about 3.492, the near plane at 2.742 and the far plane at 6.242.
    EXPECT_NEAR(camera.eye.z, 1.1 / 0.315, 1e-12);
    EXPECT_NEAR(camera.nearDist, 1.1 / 0.315 - 0.75, 1e-12);
    EXPECT_NEAR(camera.farDist, 1.1 / 0.315 + 2.75, 1e-12);
    KeepScreen("crack_template_preview.png");

    // Typing a ring count redraws: q = 1 with 2 rings gives 1/2 and 1; the half template of a
    // symmetric flaw has 8 radial lines.
    page->prog_ratio.Set(1.0);
    KelTest::RetypeField(KelTest::FieldAfterLabel(page, "Number of radial rings:"), "2");
    // The field's timeout handler is called by hand in place of waiting for its timer; after it
    // the typed text has reached num_rings and the preview.
    static_cast<KELIntFieldObs*>(KelTest::FieldAfterLabel(page, "Number of radial rings:"))->onTimeout(nullptr, 0, nullptr);
    EXPECT_EQ(page->num_rings.Get(), 2);
    // Read again, because the redraw may have replaced the list the old pointer refers to.
    mesh = Vectors("mesh");
    ASSERT_EQ(mesh->Count(), 2 * 8 + 7 * 2);
    EXPECT_NEAR(std::hypot((*mesh)[0].tail.x, (*mesh)[0].tail.y), 0.5, 1e-12);
    p.num_rings = 2;
    p.prog_ratio = 1.0;
    page->SetParams(p, true);
    // 16 ring segments and 8 lines of 2, so 32, against the 30 of the full template above.
    EXPECT_EQ(Vectors("mesh")->Count(), 2 * 8 + 8 * 2);
}

TEST_F(TemplatePagesTest, NotchPageCorrectsItsCopyAndShowsTheActualSection)
{
    MakeDialog("Configure template");
    auto* page = new NotchTemplateConfigure(dialog->container, ViewCameraSet(), &display, 0.5, 0.0);
    TemplateParams p;
    p.notch_radius = 0.5;
    p.notch_num_on_arc = 3;
    p.notch_num_rings = 3;
    p.notch_param_type = TemplateParams::NRING_AND_NARC;
    page->SetParams(p);
    ShowDialog();
    // The record asks for 3 elements on the arc. Loading it puts 4 into the page's own value,
    // unlike the 5 set later, which stays as it is while the actual section shows 6.
    EXPECT_EQ(page->nring_and_narc_arc.Get(), 4);
    EXPECT_TRUE(AcceptEnabled());
    // q = (2 + Δ) / (2 - Δ) with Δ = π / 4; R = 0.5 q^3.
    const double step = M_PI / 4.0;
    const double q = (2.0 + step) / (2.0 - step);
    // q is about 2.2933, which makes the radius about 6.0302. The tolerance is wide because the
    // number is read back from the rounded text of the label.
    EXPECT_NEAR(std::strtod(page->actualRadius->getText().text(), nullptr), 0.5 * q * q * q, 1e-5);
    EXPECT_EQ(std::string(page->actualArc->getText().text()), "4");
    EXPECT_EQ(std::string(page->actualRings->getText().text()), "3");
    ASSERT_NE(Vectors("mesh"), nullptr);
    EXPECT_GT(Vectors("mesh")->Count(), 0);
    KeepScreen("notch_template.png");

    page->nring_and_narc_arc.Set(5);
    EXPECT_EQ(std::string(page->actualArc->getText().text()), "6");
    page->nring_and_narc_rings.Set(0);
    // A ring count of 0 is not kept: the page puts 4 into the bound value itself, so the value and
    // the actual section agree.
    EXPECT_EQ(page->nring_and_narc_rings.Get(), 4);
    EXPECT_EQ(std::string(page->actualRings->getText().text()), "4");

    // The longitudinal aspect and the element type do not redraw: a mark put into "mesh" stays.
    display.BeginGroup("mesh");
    display.AddVector(KTools::Vec3D(9, 9, 9), KTools::Vec3D(10, 10, 10));
    display.EndGroup();
    page->long_aspect.Set(3.0);
    page->elem_kind.Set(1);
    EXPECT_TRUE(HasMark());
    // The circumferential aspect does change the section, so the group is rebuilt and the mark
    // goes. The count then shows that the mesh was drawn anew and not just emptied.
    page->circ_aspect.Set(1.5);
    EXPECT_FALSE(HasMark());
    EXPECT_GT(Count("mesh"), 0);

    const TemplateParams& out = page->GetParams();
    EXPECT_EQ(out.notch_num_on_arc, 5);  // the requested value, not the actual 6
    EXPECT_EQ(out.notch_num_rings, 4);
    EXPECT_EQ(out.max_aspect, 3.0);
    EXPECT_TRUE(out.tet_elems);
}

TEST_F(TemplatePagesTest, NotchValuesTheSizingCannotTakeDisableAcceptAtOnce)
{
    MakeDialog("Configure template");
    // A notch radius of 0 from the constructor and in the record, in RADIUS_AND_NARC mode whose
    // radius falls back on a stored total radius that is itself 0.
    auto* page = new NotchTemplateConfigure(dialog->container, ViewCameraSet(), &display, 0.0, 0.0);
    TemplateParams p;
    p.notch_radius = 0.0;
    p.notch_total_radius = 0.0;
    p.notch_param_type = TemplateParams::RADIUS_AND_NARC;
    // Set up before the first call that could loop. It catches a hang of any sort by real time,
    // while the CPU time measured next catches values that are refused, but only after long work.
    const Watchdog watchdog(15);
    const double start = KelTest::ProcessCpuSeconds();
    page->SetParams(p);
    ShowDialog();
    EXPECT_FALSE(AcceptEnabled());
    EXPECT_EQ(Count("mesh"), 0);
    // The text is empty, so no radius is shown for a section that could not be sized.
    EXPECT_EQ(std::string(page->actualRadius->getText().text()), "");

    // A good radius, then an aspect so large that the angular size times it is above 2.
    page->notch_radius = 1.0;
    page->radius_and_narc_radius.Set(4.0);
    EXPECT_TRUE(AcceptEnabled());
    EXPECT_GT(Count("mesh"), 0);
    page->radius_and_narc_arc.Set(4);
    // With four elements on the arc the size is 10 π / 4, about 7.85. The growth ratio (2 + 7.85)
    // / (2 - 7.85) would be negative, so no rings can be built from it.
    page->circ_aspect.Set(10.0);
    EXPECT_FALSE(AcceptEnabled());
    EXPECT_EQ(Count("mesh"), 0);
    KeepScreen("notch_template_refused.png");
    const double seconds = KelTest::ProcessCpuSeconds() - start;
    EXPECT_LT(seconds, 5.0) << "the refused values took too long";
}

TEST_F(TemplatePagesTest, MeshParamsPanelMaterialsMesherRowsAndBrowse)
{
    MakeDialog("Meshing parameters");
    KTools::FemModel model;
    model.AddMatProps(1, "A");
    model.AddMatProps(2, "B");
    Msh3D::MeshParams record;
    record.inclusion_mat_name = "A";
    record.volume_meshing = Msh3D::MeshParams::OWN;
    record.ansys_executable = "ansys192.exe";
    auto* page = new MeshParamsPanel(dialog->container, dialog, record, &model);
    ShowDialog();

    ASSERT_EQ(page->material_names.Count(), 2);
    // The order of the names is not taken for granted. With exactly two of them, A is at 1 if it
    // is not at 0.
    const int a = page->material_names[0] == KTools::String("A") ? 0 : 1;
    EXPECT_EQ(page->fill_material.Get(), a);
    auto* fill = Named<FXCheckButton>(page, "Fill inclusions");
    ASSERT_NE(fill, nullptr);
    // The box is checked because the record names a material for the inclusions.
    EXPECT_TRUE(fill->getCheck());
    EXPECT_TRUE(page->materialList->isEnabled());
    // KELVANE: the outside programs' rows are disabled but keep their texts.
    EXPECT_FALSE(page->ansysField->isEnabled());
    EXPECT_FALSE(page->abaqusField->isEnabled());
    EXPECT_EQ(std::string(page->ansysField->getText().text()), "ansys192.exe");
    auto* browse = Named<FXButton>(page, " Browse ");
    EXPECT_FALSE(browse->isEnabled());
    KeepScreen("mesh_params_panel.png");

    KelTest::ClickLeft(Named<FXRadioButton>(page, "ANSYS"));
    EXPECT_EQ(page->volume_mesher.Get(), 1);
    EXPECT_TRUE(page->ansysField->isEnabled());
    EXPECT_FALSE(page->abaqusField->isEnabled());
    {
        KelTest::ScriptedPrompter prompter;
        // The answers are used in the order given: the first browse is cancelled and must leave
        // the field alone, the second returns a path.
        prompter.CancelFile();
        prompter.AnswerFile("/opt/ansys/bin/ansys");
        // Sends the page the message with the browse id directly, so the test does not depend on
        // finding the right button among those with the same label.
        page->handle(browse, FXSEL(SEL_COMMAND, MeshParamsPanel::ID_BROWSE_ANSYS), nullptr);
        EXPECT_EQ(std::string(page->ansysField->getText().text()), "ansys192.exe");
        page->handle(browse, FXSEL(SEL_COMMAND, MeshParamsPanel::ID_BROWSE_ANSYS), nullptr);
        EXPECT_EQ(std::string(page->ansysField->getText().text()), "/opt/ansys/bin/ansys");
        // The cancelled question is recorded as well, so two are expected. The size is asserted
        // before the entries are indexed.
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[0].title, "Locate the ANSYS executable");
        EXPECT_EQ(prompter.asked[0].question.directory, KTools::String("."));
    }
    // Unchecking the box disables the material list and makes Store write an empty material name,
    // although the record came in with "A".
    KelTest::ClickLeft(fill);
    EXPECT_FALSE(page->materialList->isEnabled());
    Msh3D::MeshParams out = record;
    page->Store(out);
    EXPECT_EQ(out.volume_meshing, Msh3D::MeshParams::ANSYS);
    EXPECT_EQ(out.ansys_executable, KTools::String("/opt/ansys/bin/ansys"));
    EXPECT_TRUE(out.inclusion_mat_name.IsEmpty());
    EXPECT_EQ(out.abaqus_executable, record.abaqus_executable);
}

TEST_F(TemplatePagesTest, MeshParamsPanelWithoutModelHasNoInclusionRow)
{
    MakeDialog("Meshing parameters");
    Msh3D::MeshParams record;
    // A value outside the known meshers checks no radio button, and Store then leaves the mesher
    // of its target alone.
    record.volume_meshing = 5;  // none of the three
    record.inclusion_mat_name = "Steel";
    auto* page = new MeshParamsPanel(dialog->container, dialog, record, nullptr);
    ShowDialog();
    EXPECT_EQ(FindButtonNamed<FXCheckButton>(page, "Fill inclusions"), nullptr);
    for (const char* name : {"KELVANE", "ANSYS", "ABAQUS"}) EXPECT_FALSE(Named<FXRadioButton>(page, name)->getCheck());
    Msh3D::MeshParams out;
    // Set to something other than the record's 5, so that a write by Store would show.
    out.volume_meshing = Msh3D::MeshParams::ABAQUS;
    page->Store(out);
    EXPECT_EQ(out.volume_meshing, Msh3D::MeshParams::ABAQUS);
    // The target began as a default record, so the name can only have come through the page, which
    // keeps it even without a row to edit it.
    EXPECT_EQ(out.inclusion_mat_name, KTools::String("Steel"));
    KeepScreen("mesh_params_panel_no_model.png");
}

}  // namespace
