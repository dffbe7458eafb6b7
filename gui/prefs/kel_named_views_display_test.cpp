// The named views box on a display (run under xvfb-run), driven through its handlers with a
// scripted prompter answering the naming dialogs, the questions and the file choosers: names
// proposed and taken over, camera files and view archives written by the shared view store and
// read back, broken files refused with the list left as it was, and the standard views. A
// capture of the box is kept as /tmp/viewset_screens/named_views.png.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "testsupport/gl/idle_view_controller.hpp"
#include "gui/command_logic/camera_motions.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/prefs/kel_named_views.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using KTools::Vec3D;
namespace fs = std::filesystem;

constexpr FX::FXuint kYes = KELMessageBox::ID_CLICKED_YES;
constexpr FX::FXuint kNo = KELMessageBox::ID_CLICKED_NO;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;

// A controller whose camera the test sets; the standard views move it as the side panel does.
class CameraController : public KelTest::IdleViewController {
public:
    void SetCamera(const KELView::Camera& camera) override { GetViewRecord()->current = camera; }
    void SetStandardView(int direction) override { KelCameraMotion::SetStandardView(GetViewRecord()->current, direction); }
    void SetPerspective() override { GetViewRecord()->current.perspective = true; }
    void SetParallel() override { GetViewRecord()->current.perspective = false; }
};

// Numbers that six significant digits write exactly, so that a round trip is bit-equal.
KELView::Camera CameraNo(int k)
{
    KELView::Camera c;
    c.eye = Vec3D(0.25 * k, -3.5, 12.0 + k);
    c.centre = Vec3D(1.0, 2.0, -0.125 * k);
    c.up = Vec3D(0.0, 0.0, 1.0);
    c.fieldOfView = 22.5;
    c.nearDist = 0.125 * k;
    c.farDist = 2500.0;
    c.perspective = (k % 2) == 0;
    return c;
}

bool SameBits(const KELView::Camera& a, const KELView::Camera& b)
{
    const double x[] = {a.eye.x, a.eye.y, a.eye.z, a.centre.x, a.centre.y, a.centre.z, a.up.x, a.up.y, a.up.z,
                        a.fieldOfView, a.nearDist, a.farDist};
    const double y[] = {b.eye.x, b.eye.y, b.eye.z, b.centre.x, b.centre.y, b.centre.z, b.up.x, b.up.y, b.up.z,
                        b.fieldOfView, b.nearDist, b.farDist};
    return std::memcmp(x, y, sizeof x) == 0 && a.perspective == b.perspective;
}

std::vector<std::string> Names()
{
    KTools::List<KTools::String> names;
    ViewMngrBase::Instance().GetViewNames(names);
    std::vector<std::string> out;
    for (int i = 0; i < names.Count(); ++i) out.emplace_back(names[i].CStr());
    return out;
}

class NamedViewsTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        ViewMngrBase::Instance().Reset();
        dir = home + "/files";
        fs::create_directories(dir);
        box = new KELNamedViews(window, &controller, false);
        Show();
    }
    void TearDown() override
    {
        delete box;  // leaves the view manager's observers before the toolkit goes
        box = nullptr;
        ViewMngrBase::Instance().Reset();
        KelTest::KitWindowTest::TearDown();
    }

    void Send(FX::FXSelector id) { box->handle(nullptr, FXSEL(FX::SEL_COMMAND, id), nullptr); }
    void Select(int index)
    {
        box->ViewList()->selectItem(index, FALSE);
        box->handle(box->ViewList(), FXSEL(FX::SEL_SELECTED, KELNamedViews::ID_LIST), nullptr);
    }
    void AddView(const char* name, const KELView::Camera& camera) { ViewMngrBase::Instance().AddView(name, camera); }
    int ListCount() const { return box->ViewList()->getNumItems(); }

    // Fills each naming dialog with the next text (and file flag) and notes what it proposed.
    void FillNames(KelTest::ScriptedPrompter& prompter, std::vector<std::string> texts, bool toFile = false)
    {
        auto queue = std::make_shared<std::vector<std::string>>(std::move(texts));
        prompter.fill = [this, queue, toFile](FX::FXDialogBox& dialog) {
            auto* page = dynamic_cast<KELViewNamePanel*>(static_cast<KELDialogBox&>(dialog).Page());
            ASSERT_NE(page, nullptr);
            proposed.emplace_back(page->Name()->Get().CStr());
            if (queue->empty()) return;
            page->Name()->Set(queue->front().c_str());
            queue->erase(queue->begin());
            if (page->SaveInFile() != nullptr) page->SaveInFile()->Set(toFile);
        };
    }

    CameraController controller;
    KELNamedViews* box = nullptr;
    std::string dir;
    std::vector<std::string> proposed;
};

// A fresh program proposes view_1 however often the dialog is cancelled; with view_1 and view_7
// it proposes view_8. Cancelling with the file flag ticked asks for no file.
TEST_F(NamedViewsTest, SaveProposesTheNextFreeNumber)
{
    KelTest::ScriptedPrompter prompter;
    FillNames(prompter, {});
    prompter.Answer(0);  // cancelled
    prompter.Answer(0);
    Send(KELNamedViews::ID_SAVE);
    Send(KELNamedViews::ID_SAVE);
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[0], "view_1");
    EXPECT_EQ(proposed[1], "view_1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)"}));

    AddView("view_1", CameraNo(1));
    AddView("view_7", CameraNo(7));
    EXPECT_EQ(ListCount(), 3);
    controller.SetCamera(CameraNo(8));
    proposed.clear();
    FillNames(prompter, {"view_8"}, true);
    prompter.Answer(0);  // ticked, then cancelled: no file question follows
    prompter.Answer(1);  // accepted, not ticked
    Send(KELNamedViews::ID_SAVE);
    FillNames(prompter, {"view_8"}, false);
    Send(KELNamedViews::ID_SAVE);
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[0], "view_8");
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "view_1", "view_7", "view_8"}));
    EXPECT_EQ(ListCount(), 4);
    EXPECT_TRUE(ViewMngrBase::Instance().Views().cameras[3] == CameraNo(8));
}

// Saving under a taken name: No asks again (showing the typed name), Yes gives that view the
// current camera in its place, and the ticked file then holds that camera, read back bit-equal
// as a new view after a No and another name.
TEST_F(NamedViewsTest, OverwriteKeepsThePlaceAndTheCameraFileRoundTrips)
{
    AddView("front", CameraNo(1));
    AddView("side", CameraNo(2));
    controller.SetCamera(CameraNo(3));
    const std::string path = dir + "/front.cam";
    {
        KelTest::ScriptedPrompter prompter;
        FillNames(prompter, {"front"}, true);
        prompter.Answer(1);
        prompter.Answer(kNo);  // Existing Name: No, the dialog again
        prompter.Answer(1);
        prompter.Answer(kYes);
        prompter.AnswerFile(path.c_str());
        Send(KELNamedViews::ID_SAVE);
        ASSERT_EQ(proposed.size(), 2u);
        EXPECT_EQ(proposed[1], "front");
        EXPECT_EQ(prompter.asked[1].title, "Existing Name");
        EXPECT_EQ(prompter.asked[1].text, "A view with this name exists. Overwrite it?");
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "front", "side"}));
    EXPECT_TRUE(SameBits(ViewMngrBase::Instance().Views().cameras[1], CameraNo(3)));
    ASSERT_TRUE(fs::exists(path));

    controller.SetCamera(CameraNo(9));
    {
        KelTest::ScriptedPrompter prompter;
        proposed.clear();
        FillNames(prompter, {"front2"});
        prompter.AnswerFile(path.c_str());
        prompter.Answer(kNo);
        prompter.Answer(1);
        Send(KELNamedViews::ID_READ);
        ASSERT_EQ(proposed.size(), 1u);
        EXPECT_EQ(proposed[0], "front");  // the file's base name
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "front", "side", "front2"}));
    EXPECT_TRUE(SameBits(ViewMngrBase::Instance().Views().cameras[3], CameraNo(3)));
    EXPECT_TRUE(SameBits(controller.GetCamera(), CameraNo(3)));  // shown in the view

    // Cancel of the question takes the temporary view away again.
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        prompter.Answer(KELMessageBox::ID_CLICKED_CANCEL);
        Send(KELNamedViews::ID_READ);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "front", "side", "front2"}));
}

// A camera file whose fourth line holds two numbers is refused; nothing is added.
TEST_F(NamedViewsTest, MalformedCameraFileIsRefused)
{
    AddView("view_1", CameraNo(1));
    const std::string path = dir + "/bad.cam";
    std::ofstream(path) << "0 0 5\n0 0 0\n0 1 0\n35 40\n0.2\n9\n1\n";
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(kOk);
    Send(KELNamedViews::ID_READ);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[1].title, "File Format Error");
    EXPECT_EQ(prompter.asked[1].text, "Format error in this camera file.");
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "view_1"}));
}

// Renaming view_1 to the taken view_2 and answering Yes leaves one view_2 with view_1's camera.
TEST_F(NamedViewsTest, RenameOntoATakenNameReplacesIt)
{
    AddView("view_1", CameraNo(1));
    AddView("view_2", CameraNo(2));
    AddView("view_3", CameraNo(3));
    Select(1);
    EXPECT_EQ(box->SelectedIndex(), 1);
    KelTest::ScriptedPrompter prompter;
    FillNames(prompter, {"view_2"});
    prompter.Answer(1);
    prompter.Answer(kYes);
    Send(KELNamedViews::ID_RENAME);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], "view_1");
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "view_2", "view_3"}));
    EXPECT_TRUE(SameBits(ViewMngrBase::Instance().Views().cameras[1], CameraNo(1)));
}

// An archive written while view_7 is the default has a "DEFAULT: " line and restores names,
// order and default; a truncated one is refused and leaves the list as it was.
TEST_F(NamedViewsTest, ArchiveRoundTripAndTruncatedArchive)
{
    AddView("view_1", CameraNo(1));
    AddView("view two", CameraNo(2));
    AddView("view_7", CameraNo(7));
    ViewMngrBase::Instance().SetDefaultView(3);
    const std::vector<std::string> before = Names();
    const std::string path = dir + "/views.ava";
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        Send(KELNamedViews::ID_SAVE_ALL);
        EXPECT_EQ(prompter.asked[0].question.proposedName, KTools::String("views"));
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\nDEFAULT: 3\n"), std::string::npos) << text.str();

    ViewMngrBase::Instance().Reset();
    controller.SetCamera(CameraNo(4));
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        Send(KELNamedViews::ID_READ_ALL);
    }
    EXPECT_EQ(Names(), before);
    EXPECT_EQ(ViewMngrBase::Instance().DefaultIndex(), 3);
    EXPECT_TRUE(SameBits(controller.GetCamera(), CameraNo(7)));  // the default view is shown
    EXPECT_EQ(ListCount(), 4);

    // The same archive cut short in its third view.
    const std::string cut = dir + "/cut.ava";
    const std::string whole = text.str();
    const std::size_t third = whole.find("NAME: view_7");
    ASSERT_NE(third, std::string::npos);
    std::ofstream(cut) << whole.substr(0, third + 20);
    ViewMngrBase::Instance().Reset();
    AddView("kept", CameraNo(5));
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(cut.c_str());
        prompter.Answer(kOk);
        Send(KELNamedViews::ID_READ_ALL);
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[1].title, "File Format Error");
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"(reset) (d)", "kept"}));
    EXPECT_TRUE(SameBits(ViewMngrBase::Instance().Views().cameras[1], CameraNo(5)));
    EXPECT_EQ(ListCount(), 2);
}

// The six view buttons: Left with the eye 10 from (1, 2, 3) puts it at (-9, 2, 3), up +y; the
// projection buttons engage one and raise the other. The box is captured for a look.
TEST_F(NamedViewsTest, StandardViewAndProjectionButtons)
{
    KELView::Camera c;
    c.centre = Vec3D(1, 2, 3);
    c.eye = Vec3D(1, 2, 13);
    controller.SetCamera(c);
    Send(KELNamedViews::ID_VIEW_LEFT);
    EXPECT_NEAR((controller.GetCamera().eye - Vec3D(-9, 2, 3)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((controller.GetCamera().up - Vec3D(0, 1, 0)).Length(), 0.0, 1e-12);
    Send(KELNamedViews::ID_VIEW_TOP);
    EXPECT_NEAR((controller.GetCamera().eye - Vec3D(1, 12, 3)).Length(), 0.0, 1e-12);
    EXPECT_TRUE(box->ShowsPerspective());
    Send(KELNamedViews::ID_PARALLEL);
    EXPECT_FALSE(box->ShowsPerspective());
    EXPECT_FALSE(controller.GetCamera().perspective);
    Send(KELNamedViews::ID_PERSPECTIVE);
    EXPECT_TRUE(box->ShowsPerspective());
    EXPECT_TRUE(controller.GetCamera().perspective);

    AddView("view_1", CameraNo(1));
    window->resize(200, 260);
    WaitLaidOut(window);
    FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(image, window);
    fs::create_directories("/tmp/viewset_screens");
    FX::FXFileStream stream;
    ASSERT_TRUE(stream.open("/tmp/viewset_screens/named_views.png", FX::FXStreamSave));
    ASSERT_TRUE(image.savePixels(stream));
}

}  // namespace
