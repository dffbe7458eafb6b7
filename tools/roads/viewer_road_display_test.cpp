// The viewer road of the end-to-end case (label gui, run under xvfb-run): Lumara, started in this
// process as the program starts it (its own start-up from an argument vector, a home and a
// settings file of its own), opens the grown databases of the batch road and of the Python road,
// both roads_grown.fdb, through "Open Crack File..." in its own file chooser, colours both cracks
// by a lower threshold of the stress intensity factor halfway between its values at the deepest
// points of the two fronts ("Contour Thresholds...", then "Max equivalent K") and writes the
// view through "Export Image..." into the roads' viewer folder.
//
// The command line's "-cmd" word is only stored by the start-up, never read, so there is no
// command file to hand the viewer: the test plays the user instead, sending each menu item's
// command to its target and pressing the dialogs' buttons with the toolkit's own messages, while
// the test prompter stands in for the message boxes only (an unexpected box fails the test).
//
// Its truths: ImageMagick's identify (an outside decoder) reads the picture at the size its PNG
// header states, which is the size of the 3-D view; and two points on the crack faces, taken
// from the database files themselves and projected by the camera of the view with projection
// code of this test, land on pixels of the colours the thresholds gave them: the threshold grey
// where K is below the threshold, the colour scale's first band where it is above, each as the
// back end lights a face turned to the eye.
//
// "Flight Cycles" would not do here: it plots the passes through the load schedule a step
// records, and the constant-amplitude schedule of the case is one cycle repeated for ever, which
// is never passed through, so both steps record 0 passes (while their cycles are counted).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>

#include "display/display_object.hpp"
#include "display/gl_choice.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_panel.hpp"
#include "gui/prefs/kel_named_views.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "records/views/view_mngr_base.hpp"
#include "testsupport/image_decoder.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/roads/road_case.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "viewer/floating_labels.hpp"
#include "viewer/lumara.hpp"
#include "viewer/lumara_startup.hpp"
#include "viewer/option_panels.hpp"

namespace {

namespace fs = std::filesystem;

const fs::path kScreens = "/tmp/viewroad_screens";

// ---- the databases as the test reads them ----

struct Point3 {
    double x = 0.0, y = 0.0, z = 0.0;
};
Point3 operator-(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point3 operator+(const Point3& a, const Point3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Point3 operator*(double s, const Point3& a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point3 Cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Point3 Unit(const Point3& a)
{
    const double n = std::sqrt(Dot(a, a));
    return n > 0.0 ? (1.0 / n) * a : a;
}

// The growth history of a database, read from its text: the front points of each crack step (a
// step's points follow its "FrtPts:" line), each with its position ("Coord:") and its stress
// intensity factors K_I, K_II, K_III ("Ks:", the one load step of the case), and the cycles of
// the steps after the first ("Cycles:").
struct FrontSample {
    Point3 at;
    Point3 k;
};
struct GrowthHistory {
    std::vector<std::vector<FrontSample>> steps;
    std::vector<double> cycles;
};

GrowthHistory ReadGrowthHistory(const fs::path& path)
{
    GrowthHistory history;
    std::ifstream in(path);
    std::string line;
    bool inGrowth = false;
    Point3 k;
    while (std::getline(in, line)) {
        if (line == "CRACK_GROWTH_DATA") inGrowth = true;
        if (!inGrowth) continue;
        if (line == "ENDFCGD") break;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "FrtPts:") {
            history.steps.emplace_back();
        } else if (key == "Ks:") {
            words >> k.x >> k.y >> k.z;
        } else if (key == "Coord:" && !history.steps.empty()) {
            Point3 p;
            words >> p.x >> p.y >> p.z;
            history.steps.back().push_back({p, k});
        } else if (key == "Cycles:") {
            double n = 0.0;
            words >> n;
            history.cycles.push_back(n);
        }
    }
    return history;
}

// The deepest point of a front of the case: the one farthest below the face y = 10.
const FrontSample& DeepestPoint(const std::vector<FrontSample>& front)
{
    return *std::min_element(front.begin(), front.end(),
                             [](const FrontSample& a, const FrontSample& b) { return a.at.y < b.at.y; });
}

double Distance(const Point3& a, const Point3& b) { return std::sqrt(Dot(a - b, a - b)); }

// ---- the camera, projected here ----

// Where the camera of a central projection puts `p` in a window of width x height pixels: the
// column and the row counted from the top, and the point in the eye's frame (right, up, back).
struct Projected {
    int column = 0;
    int row = 0;
    Point3 eyeFrame;
};

Point3 FromVec(const KTools::Vec3D& v) { return {v.x, v.y, v.z}; }

struct EyeFrame {
    Point3 right, up, back;  // the eye looks along -back
};

EyeFrame FrameOf(const KELView::Camera& camera)
{
    const Point3 forward = Unit(FromVec(camera.centre) - FromVec(camera.eye));
    const Point3 right = Unit(Cross(forward, FromVec(camera.up)));
    return {right, Cross(right, forward), -1.0 * forward};
}

Projected Project(const KELView::Camera& camera, int width, int height, const Point3& p)
{
    const EyeFrame frame = FrameOf(camera);
    const Point3 d = p - FromVec(camera.eye);
    const Point3 e{Dot(frame.right, d), Dot(frame.up, d), Dot(frame.back, d)};
    const double halfHeight = std::tan(camera.fieldOfView * std::acos(-1.0) / 360.0);
    const double ratio = static_cast<double>(width) / height;
    const double ndcX = e.x / (-e.z * halfHeight * ratio);
    const double ndcY = e.y / (-e.z * halfHeight);
    const double fromLeft = (ndcX + 1.0) * 0.5 * width;
    const double fromBottom = (ndcY + 1.0) * 0.5 * height;
    return {static_cast<int>(std::floor(fromLeft)), height - 1 - static_cast<int>(std::floor(fromBottom)), e};
}

// How much the back end in use brightens a face of normal `normal` under `camera`: OpenGL 1.1
// lights it with a light along the line of sight (ambient 0.4 + 0.15, diffuse 0.5, both sides
// lit); the 4.5 back end with three fixed lights, 0.70 + 0.25 |n . (L0 + L1 + L2)|, n taken in
// clip space, where the projection scales the eye frame's axes by 1 / (t a), 1 / t and
// (near + far) / (near - far).
double LightFactor(const KELView::Camera& camera, int width, int height, const Point3& normal)
{
    const EyeFrame frame = FrameOf(camera);
    const Point3 n = Unit({Dot(frame.right, normal), Dot(frame.up, normal), Dot(frame.back, normal)});
    if (KELView::GLBackendInUse() == KELView::kGlBackendV1) return 0.55 + 0.5 * std::fabs(n.z);
    const double t = std::tan(camera.fieldOfView * std::acos(-1.0) / 360.0);
    const double a = static_cast<double>(width) / height;
    const double sx = 1.0 / (t * a), sy = 1.0 / t;
    const double sz = (camera.nearDist + camera.farDist) / (camera.nearDist - camera.farDist);
    const Point3 clipNormal = Unit({n.x / sx, n.y / sy, n.z / sz});
    const Point3 lights{0.0, -0.707106781 + 2.0 * 0.577350269, -0.707106781 - 2.0 * 0.577350269};
    return 0.70 + 0.25 * std::fabs(Dot(clipNormal, lights));
}

// A colour of channels in 0..1 lit by `factor`, as 0xRRGGBB.
unsigned LitColour(double r, double g, double b, double factor)
{
    auto channel = [factor](double c) {
        return static_cast<unsigned>(std::lround(std::clamp(c * factor, 0.0, 1.0) * 255.0));
    };
    return channel(r) << 16 | channel(g) << 8 | channel(b);
}

// Every channel of `a` within `tolerance` of `b`'s.
bool SameColour(unsigned a, unsigned b, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        const int ca = static_cast<int>(a >> shift & 0xffu), cb = static_cast<int>(b >> shift & 0xffu);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

// ---- the picture ----

// Width and height in the header of a PNG file (the IHDR chunk), or -1, -1.
std::pair<int, int> PngHeaderSize(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (!in || !std::equal(signature, signature + 8, head) || std::string(head + 12, head + 16) != "IHDR")
        return {-1, -1};
    auto big = [&](int at) {
        return static_cast<int>(std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
                                std::uint32_t(head[at + 2]) << 8 | std::uint32_t(head[at + 3]));
    };
    return {big(16), big(20)};
}

// "W H" as ImageMagick's identify reads `path`, started from its argument vector.
std::string IdentifySize(const fs::path& path)
{
    const std::string identify = KelTest::FindOnPath("identify");
    if (identify.empty()) {
        ADD_FAILURE() << "ImageMagick's identify is not on the PATH";
        return {};
    }
    const fs::path log = path.string() + ".identify";
    const int status = KelTest::RunProgram({identify, "-regard-warnings", "-format", "%w %h", path.string()}, "",
                                           log.string());
    EXPECT_EQ(status, 0) << KelTest::ReadWholeFile(log);
    return KelTest::ReadWholeFile(log);
}

// ---- the viewer on the screen ----

// The message boxes scripted (none is expected), the modal dialogs and the file choosers the
// viewer's own, run on the screen.
class OwnDialogs : public KelTest::ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override { return real.RunModal(dialog); }
    bool OpenFile(FX::FXWindow* o, const FileQuestion& q, KTools::String& p) override { return real.OpenFile(o, q, p); }
    bool OpenFiles(FX::FXWindow* o, const FileQuestion& q, KTools::List<KTools::String>& p) override
    {
        return real.OpenFiles(o, q, p);
    }
    bool SaveFile(FX::FXWindow* o, const FileQuestion& q, KTools::String& p) override { return real.SaveFile(o, q, p); }
    MessageBoxPrompter real;
};

class ViewerRoadTest : public KelTest::KitWindowTest {
protected:
    ViewerRoadTest() : KitWindowTest(false) {}

    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        Lumara::Parts() = Lumara::ConnectedParts();
        ViewMngrBase::Instance().Reset();
        folder = fs::path(KEL_ROADS_DIR) / "viewer";
        fs::create_directories(folder);
        fs::create_directories(kScreens);
        fs::current_path(folder);
    }
    void TearDown() override
    {
        if (app != nullptr) RemoveTimers();
        delete viewer;
        viewer = nullptr;
        ViewMngrBase::Instance().Reset();
        fs::current_path(start_);
        KitWindowTest::TearDown();
    }

    // The program's start-up on `words` (argv[0] first), then its main window on the screen.
    void Start(std::vector<std::string> words)
    {
        words_ = std::move(words);
        for (std::string& w : words_) argv_.push_back(w.data());
        argv_.push_back(nullptr);
        app = new FX::FXApp("", "");
        viewer = Viewer::StartLumara(*app, static_cast<int>(words_.size()), argv_.data());
        window = viewer->mainWindow;
        app->create();
        window->show(FX::PLACEMENT_SCREEN);
        WaitLaidOut(window);
    }

    // Runs `step` soon inside the modal loop that is about to start and, when given, `then` a
    // little later, once the dialog has repainted what `step` changed; a dialog still open after
    // twenty seconds is closed and fails the test.
    void During(std::function<void()> step, std::function<void()> then = {})
    {
        RemoveTimers();
        action = std::make_unique<KelTest::TimedAction>(std::move(step));
        if (then) {
            later = std::make_unique<KelTest::TimedAction>(std::move(then));
            app->addTimeout(later.get(), KelTest::TimedAction::ID_RUN, 900);
        } else {
            later.reset();
        }
        guard = std::make_unique<KelTest::TimedAction>([this] {
            FX::FXWindow* modal = app->getModalWindow();
            if (modal == nullptr) return;  // closed long ago; the command's own work took the time
            app->stopModal(modal, 0);
            ADD_FAILURE() << "a dialog was still open after twenty seconds";
        });
        app->addTimeout(action.get(), KelTest::TimedAction::ID_RUN, 300);
        app->addTimeout(guard.get(), KelTest::TimedAction::ID_RUN, 20000);
    }
    void EndDuring()
    {
        EXPECT_TRUE(action && action->ran) << "the dialog never opened";
        EXPECT_TRUE(!later || later->ran) << "the dialog closed too early";
        RemoveTimers();
    }
    void RemoveTimers()
    {
        for (KelTest::TimedAction* t : {action.get(), later.get(), guard.get()})
            if (t != nullptr) app->removeTimeout(t, KelTest::TimedAction::ID_RUN);
    }

    // The open dialog and its page, or null.
    KELDialogBox* OpenDialog() const { return dynamic_cast<KELDialogBox*>(app->getModalWindow()); }
    template <class Page>
    Page* OpenPage() const
    {
        KELDialogBox* dialog = OpenDialog();
        return dialog != nullptr ? dynamic_cast<Page*>(dialog->Page()) : nullptr;
    }
    static void Accept(KELDialogBox* dialog)
    {
        dialog->handle(dialog->acceptButton, FXSEL(FX::SEL_COMMAND, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
    }
    // The dialog's pixels kept as `file` under the screens folder.
    void KeepDialog(FX::FXWindow* dialog, const std::string& file)
    {
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, (kScreens / file).string());
    }

    // The menu item `label` under the menu `title`; fails the test when there is none.
    FX::FXMenuCommand* MenuItem(const char* title, const char* label) const
    {
        FX::FXMenuCommand* command = KelTest::FindMenuCommand(viewer->mainWindow->MenuBar(), title, label);
        if (command == nullptr) ADD_FAILURE() << "no menu item " << title << " / " << label;
        return command;
    }
    // Chooses the menu item as a click does: its command to its target, then the idle moment in
    // which the window refreshes the commands' availability.
    void Choose(const char* title, const char* label)
    {
        FX::FXMenuCommand* item = MenuItem(title, label);
        if (item == nullptr) return;
        EXPECT_TRUE(item->isEnabled()) << title << " / " << label;
        ASSERT_NE(item->getTarget(), nullptr);
        item->getTarget()->handle(item, FXSEL(FX::SEL_COMMAND, item->getSelector()), nullptr);
        RunIdle();
    }

    // "Open Crack File..." choosing `fdb` in the viewer's file chooser: its folder entered, the
    // file selected in the list, then Open.
    void OpenCrackFile(const fs::path& fdb, const std::string& keep)
    {
        std::string title;
        bool listed = false;
        During([&] {
            KELDialogBox* dialog = OpenDialog();
            auto* chooser = OpenPage<KELFilePanel>();
            ASSERT_NE(chooser, nullptr) << "no file chooser is open";
            title = dialog->getTitle().text();
            EXPECT_EQ(chooser->GetMode(), KELFilePanel::OPEN_FILES);
            chooser->SetDirectory(fdb.parent_path().c_str(), true);
            FX::FXFileList* list = chooser->GetFileList();
            for (int i = 0; i < list->getNumItems(); ++i) {
                if (fdb.filename().string() != list->getItemFilename(i).text()) continue;
                list->selectItem(i);
                chooser->handle(list, FXSEL(FX::SEL_SELECTED, KELFilePanel::ID_FILE_LIST),
                                reinterpret_cast<void*>(FX::FXival(i)));
                listed = true;
            }
        }, [&] {
            KELDialogBox* dialog = OpenDialog();
            ASSERT_NE(dialog, nullptr);
            if (!keep.empty()) KeepDialog(dialog, keep);
            Accept(dialog);
        });
        Choose("File", "Open Crack File...");
        EndDuring();
        EXPECT_TRUE(listed) << fdb << " is not listed in the chooser";
        EXPECT_EQ(title, "KELVANE database files");
    }

    void PlayTheRoad(const std::vector<std::string>& words, const std::string& suffix);

    Lumara* viewer = nullptr;
    fs::path folder;
    std::unique_ptr<KelTest::TimedAction> action;
    std::unique_ptr<KelTest::TimedAction> later;
    std::unique_ptr<KelTest::TimedAction> guard;

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
    fs::path start_ = fs::current_path();
};

}  // namespace

// The road on the program's start-up with `words` after argv[0]; the pictures' names end in
// `suffix`.
void ViewerRoadTest::PlayTheRoad(const std::vector<std::string>& words, const std::string& suffix)
{
    const fs::path roads(KEL_ROADS_DIR);
    const fs::path batchFdb = roads / "batch" / "roads_grown.fdb";
    const fs::path pythonFdb = roads / "python" / "roads_grown.fdb";
    // The batch and Python roads leave these; without them there is nothing to view.
    ASSERT_TRUE(fs::is_regular_file(batchFdb)) << batchFdb << " is missing: the batch road's growth did not run";
    ASSERT_TRUE(fs::is_regular_file(pythonFdb)) << pythonFdb << " is missing: the Python road did not run";

    // A contour plot colours the surface the front swept between two crack steps, so each
    // database must hold a grown crack: two fronts, K on each, and the cycles of the step.
    const GrowthHistory batch = ReadGrowthHistory(batchFdb);
    const GrowthHistory python = ReadGrowthHistory(pythonFdb);
    for (const GrowthHistory* h : {&batch, &python}) {
        ASSERT_EQ(h->steps.size(), 2u);
        ASSERT_EQ(h->cycles.size(), 1u);
        ASSERT_GT(h->cycles[0], 0.0);
        ASSERT_GE(h->steps[0].size(), 10u);
        ASSERT_GE(h->steps[1].size(), 10u);
        // The crack lies in the plane z = 0.
        for (const auto& front : h->steps)
            for (const FrontSample& p : front) ASSERT_NEAR(p.at.z, 0.0, 0.01);
    }

    // The threshold: halfway between K at the deepest points of the first and the grown front.
    // There K_II and K_III are below a hundredth of K_I, so the equivalent K is K_I to 1e-4; the
    // crack grows deeper, so K rises, and near the deepest points (0.3 mm either way) it varies by
    // less than an eighth of that rise: a point a quarter of the way from one deepest point to
    // the other lies below the threshold, one three quarters of the way above it.
    const double k0 = DeepestPoint(batch.steps[0]).k.x, k1 = DeepestPoint(batch.steps[1]).k.x;
    ASSERT_GT(k1 - k0, 0.01 * k0) << "K at the deepest point: " << k0 << " then " << k1;
    double kMax = 0.0;
    for (const GrowthHistory* h : {&batch, &python})
        for (int s = 0; s < 2; ++s) {
            const FrontSample& deepest = DeepestPoint(h->steps[s]);
            EXPECT_EQ(deepest.k.x, s == 0 ? k0 : k1);
            for (const FrontSample& p : h->steps[s]) {
                kMax = std::max(kMax, std::sqrt(Dot(p.k, p.k)));
                if (Distance(p.at, deepest.at) > 0.3) continue;
                EXPECT_LT(std::fabs(p.k.x - deepest.k.x), (k1 - k0) / 8.0) << p.at.x << ", " << p.at.y;
                EXPECT_LT(std::hypot(p.k.y, p.k.z), 0.01 * p.k.x) << p.at.x << ", " << p.at.y;
            }
        }

    // The program's start-up: the current directory kept ("."), the settings file lumara.ini in
    // the home of this test.
    std::vector<std::string> line{"lumara"};
    line.insert(line.end(), words.begin(), words.end());
    Start(line);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(fs::path(viewer->workingDirectory.CStr()), folder);
    OwnDialogs prompter;

    OpenCrackFile(batchFdb, "viewer_road_open_crack_file" + suffix + ".png");
    ASSERT_EQ(viewer->cracks.Count(), 1);
    OpenCrackFile(pythonFdb, "");
    ASSERT_EQ(viewer->cracks.Count(), 2);
    EXPECT_EQ(std::string(viewer->crackFiles[0].CStr()), batchFdb.string());
    EXPECT_EQ(std::string(viewer->crackFiles[1].CStr()), pythonFdb.string());
    // The uncracked block the databases name, found beside them.
    ASSERT_TRUE(viewer->boundaryModel);
    ASSERT_TRUE(viewer->display);
    // Each crack holds its file's fronts, point for point, with its K: the equivalent K of a
    // point is K_I to a thousandth where the shear modes are small.
    for (int c = 0; c < 2; ++c) {
        const Viewer::CrackPost& crack = viewer->cracks[c];
        const GrowthHistory& file = c == 0 ? batch : python;
        ASSERT_EQ(crack.frontPts.Count(), 2) << crack.name.CStr();
        for (int s = 0; s < 2; ++s) {
            const std::vector<FrontSample>& points = file.steps[static_cast<std::size_t>(s)];
            ASSERT_EQ(crack.frontPts[s].Count(), static_cast<int>(points.size())) << "crack " << c << " step " << s;
            for (int i = 0; i < crack.frontPts[s].Count(); ++i) {
                const Viewer::CrackPost::FrontPt& held = crack.frontPts[s][i];
                const FrontSample& read = points[static_cast<std::size_t>(i)];
                EXPECT_NEAR(Distance(FromVec(held.pos), read.at), 0.0, 1e-9) << "crack " << c << " step " << s;
                if (std::hypot(read.k.y, read.k.z) < 0.01 * read.k.x) {
                    EXPECT_NEAR(held.kMaxEquiv / read.k.x, 1.0, 1e-3) << "crack " << c << " step " << s
                                                                     << " point " << i;
                }
            }
        }
    }

    // The block's surface and wireframe lie between the eye and the crack: "Boundary Display
    // Options..." switches both off, so that the crack's own colours reach the picture.
    During([&] {
        auto* page = OpenPage<Viewer::BoundaryOptionsPanel>();
        ASSERT_NE(page, nullptr) << "no boundary options page";
        page->showSurface.Set(false);
        page->showWireframe.Set(false);
        Accept(OpenDialog());
    });
    Choose("Plot", "Boundary Display Options...");
    EndDuring();
    EXPECT_FALSE(viewer->boundaryOptions.show_surface);
    EXPECT_FALSE(viewer->boundaryOptions.show_wireframe);

    // The thresholds: below the lower one the threshold grey; the upper one so far above it that
    // the first of the scale's nine bands runs from the threshold to twice the largest K's
    // distance from it, so that every point above the threshold shows the first band's colour.
    const double lower = 0.5 * (k0 + k1), upper = lower + 9.0 * 2.0 * (kMax - lower);
    During([&] {
        auto* page = OpenPage<Viewer::ThresholdsPanel>();
        ASSERT_NE(page, nullptr) << "no thresholds page";
        page->useLower.Set(true);
        page->lower.Set(lower);
        page->useUpper.Set(true);
        page->upper.Set(upper);
    }, [&] {
        KELDialogBox* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        KeepDialog(dialog, "viewer_road_thresholds" + suffix + ".png");
        Accept(dialog);
    });
    Choose("Plot", "Contour Thresholds...");
    EndDuring();
    EXPECT_TRUE(viewer->thresholds.useLower);
    EXPECT_EQ(viewer->thresholds.lower, lower);
    EXPECT_TRUE(viewer->thresholds.useUpper);
    EXPECT_EQ(viewer->thresholds.upper, upper);

    Choose("Plot", "Max equivalent K");
    EXPECT_EQ(viewer->plotQuantity, 1);
    // Both cracks are drawn, each in its own group.
    for (const char* group : {"crack_0", "crack_1"}) {
        const DisplayObject::Group* g = viewer->display->Groups().Lookup(group);
        ASSERT_NE(g, nullptr) << group;
        EXPECT_TRUE(g->visible) << group;
        EXPECT_TRUE(g->triangles && g->triangles->Count() > 0) << group;
    }

    // The view the viewer made for the crack ("(crack)"), applied from the named views.
    KELViewOptPanel* panel = viewer->mainWindow->SidePanel();
    ASSERT_NE(panel, nullptr);
    KELNamedViews* views = panel->NamedViews();
    ASSERT_NE(views, nullptr);
    const int crackView = views->FindView("(crack)");
    ASSERT_GE(crackView, 0) << "no view of the crack";
    views->ViewList()->selectItem(crackView, FALSE);
    views->handle(views->ViewList(), FXSEL(FX::SEL_SELECTED, KELNamedViews::ID_LIST), nullptr);
    views->handle(nullptr, FXSEL(FX::SEL_COMMAND, KELNamedViews::ID_APPLY), nullptr);
    RunIdle();
    Screenshot((kScreens / ("viewer_road_main_window" + suffix + ".png")).string());

    // "Export Image..." into the viewer folder, named in the viewer's own save dialog.
    const fs::path png = folder / ("roads_view" + suffix + ".png");
    fs::remove(png);  // a picture of an earlier run would be asked about
    During([&] {
        KELDialogBox* dialog = OpenDialog();
        auto* chooser = OpenPage<KELFilePanel>();
        ASSERT_NE(chooser, nullptr) << "no save dialog";
        EXPECT_EQ(chooser->GetMode(), KELFilePanel::SAVE_FILE);
        chooser->SetDirectory(folder.c_str(), true);
        chooser->fileName.Set(png.filename().c_str());
        Accept(dialog);
    });
    Choose("File", "Export Image...");
    EndDuring();
    ASSERT_TRUE(fs::is_regular_file(png)) << png;
    fs::copy_file(png, kScreens / ("viewer_road_export" + suffix + ".png"), fs::copy_options::overwrite_existing);

    // The size: the PNG header states the 3-D view's size, and identify decodes it at that size.
    DisplayObject& display = *viewer->display;
    const int width = display.ViewportWidth(), height = display.ViewportHeight();
    KELCanvas* canvas = viewer->mainWindow->Canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(width, canvas->getWidth());
    EXPECT_EQ(height, canvas->getHeight());
    const std::pair<int, int> stated = PngHeaderSize(png);
    EXPECT_EQ(stated, std::make_pair(width, height));
    EXPECT_EQ(IdentifySize(png), std::to_string(stated.first) + " " + std::to_string(stated.second));

    // The colours: one point on each crack face, between the deepest points of its two fronts,
    // a quarter of the way (below the threshold) and three quarters of the way (above it).
    const KELView::Camera camera = display.GetCamera();
    ASSERT_TRUE(camera.perspective);
    KelTest::DecodedImage image;
    ASSERT_TRUE(KelTest::DecodeImageFile(png.string(), image));
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    const double light = LightFactor(camera, width, height, {0.0, 0.0, 1.0});
    // The threshold grey is 0.7 in each channel; the first colour of the default scale,
    // red-white-blue, is (0.3, 0.3, 1).
    const unsigned grey = LitColour(0.7, 0.7, 0.7, light);
    const unsigned firstBand = LitColour(0.3, 0.3, 1.0, light);
    struct Probe {
        const char* what;
        const GrowthHistory* crack;
        double along;
        unsigned colour;
    };
    const Probe probes[] = {{"batch crack, a quarter of the way down", &batch, 0.25, grey},
                            {"Python crack, three quarters of the way down", &python, 0.75, firstBand}};
    Viewer::ConValues* legend = viewer->legends ? viewer->legends->contourLegend : nullptr;
    for (const Probe& probe : probes) {
        const Point3 from = DeepestPoint(probe.crack->steps[0]).at, to = DeepestPoint(probe.crack->steps[1]).at;
        const Point3 point = from + probe.along * (to - from);
        const Projected at = Project(camera, width, height, point);
        ASSERT_TRUE(at.column >= 2 && at.column < width - 2 && at.row >= 2 && at.row < height - 2)
            << probe.what << ": " << at.column << ", " << at.row;
        ASSERT_LT(at.eyeFrame.z, 0.0) << probe.what << " lies behind the eye";
        // Away from the fronts' lines (one pixel wide): both fronts at least 4 pixels off.
        for (const Point3& end : {from, to}) {
            const Projected e = Project(camera, width, height, end);
            EXPECT_GE(std::hypot(e.column - at.column, e.row - at.row), 4.0) << probe.what;
        }
        if (legend != nullptr && legend->shown()) {
            const int lx = legend->getX() - canvas->getX(), ly = legend->getY() - canvas->getY();
            const bool under = at.column >= lx && at.column < lx + legend->getWidth() && at.row >= ly &&
                               at.row < ly + legend->getHeight();
            EXPECT_FALSE(under) << probe.what << " lies under the legend";
        }
        const unsigned seen = image.At(at.column, at.row);
        char text[64];
        std::snprintf(text, sizeof text, "#%06x seen, #%06x expected", seen, probe.colour);
        EXPECT_TRUE(SameColour(seen, probe.colour, 2)) << probe.what << " at " << at.column << ", " << at.row
                                                         << ": " << text;
    }
}

// The user's start: the current directory kept ("."); the display takes the OpenGL 4.5 back end
// where the driver has it, else 1.1.
TEST_F(ViewerRoadTest, OpensBothGrownDatabasesColoursThemByAThresholdAndExportsTheView)
{
    PlayTheRoad({"."}, "");
}

// The same road on the OpenGL 1.1 back end ("-glv1"), which lights the faces in its own way.
TEST_F(ViewerRoadTest, TheSameRoadOnTheOpenGl11BackEnd)
{
    PlayTheRoad({".", "-glv1"}, "_gl1");
    EXPECT_EQ(KELView::GLBackendInUse(), KELView::kGlBackendV1);
}
