#include "display/view_manager.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KELView::Camera;
using KTools::String;

// A view controller that shows what it is given and answers a camera of its own.
class FakeController : public KELView::ViewController {
public:
    void AttachDisplay(DisplayObject*, bool) override {}
    void SetCamera(const Camera& camera) override { shown.push_back(camera); }
    void CameraChanged(const Camera&) override {}
    const ViewCameraSet* GetViewRecord() const override { state.current = current; return &state; }
    void ApplyView(const ViewCameraSet&) override {}
    ViewCameraSet* GetViewRecord() override { state.current = current; return &state; }
    void SetPerspective() override {}
    void SetParallel() override {}
    void SetStandardView(int) override {}
    void Resize(int, int, KELView::Canvas*) override {}
    void Redraw(KELView::Canvas*) override {}
    void MousePress(int, unsigned int, int, int, KELView::Canvas*) override {}
    void MouseMotion(int, unsigned int, int, int, int, int, KELView::Canvas*) override {}
    void MouseRelease(int, unsigned int, int, int, KELView::Canvas*) override {}
    void KeyPress(int, unsigned int, KELView::Canvas*) override {}

    mutable ViewCameraSet state;
    Camera current;
    std::vector<Camera> shown;
};

// Observers that write what they were told into one shared log, "v<tag>" and "r<tag>".
struct Calls {
    std::vector<std::string> log;
};

class LogViewObserver : public ViewObserver {
public:
    explicit LogViewObserver(Calls& calls) : calls_(calls) {}
    void ViewsChanged(ViewMngrBase*, int tag) override { calls_.log.push_back("v" + std::to_string(tag)); }

private:
    Calls& calls_;
};

class LogResetObserver : public ViewResetObserver {
public:
    explicit LogResetObserver(Calls& calls) : calls_(calls) {}
    void ViewReset(int tag) override { calls_.log.push_back("r" + std::to_string(tag)); }

private:
    Calls& calls_;
};

// A camera's values in their order: eye, centre, up, field of view, near, far, central projection.
Camera MakeCamera(double x, double fov, bool central)
{
    return Camera{{x, -2.0 * x, 0.5}, {0.25, 0.0, -x}, {0.0, 0.0, 1.0}, fov, 0.5, 40.0 + x, central};
}

bool Central(const Camera& camera)
{
    const auto& [eye, centre, up, fov, nearDist, farDist, central] = camera;
    return central;
}

std::vector<std::string> Names(const ViewMngrBase& views)
{
    KTools::List<String> names;
    names.Append("stale");
    views.GetViewNames(names);
    std::vector<std::string> out;
    for (const String& n : names) out.emplace_back(n.CStr());
    return out;
}

std::string Written(const ViewMngrBase& views)
{
    std::ostringstream out;
    views.WriteViews(out);
    return out.str();
}

enum class Outcome { Read, Format, Version, NumValues };

Outcome ReadViewsText(ViewMngrBase& views, const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    try {
        views.ReadViews(it);
    } catch (const ViewMngrBase::FormatException&) {
        return Outcome::Format;
    } catch (const ViewMngrBase::VersionException&) {
        return Outcome::Version;
    } catch (const KTools::FileIterator::NumValuesExc&) {
        return Outcome::NumValues;
    }
    return Outcome::Read;
}

Outcome ReadCameraText(ViewMngrBase& views, const std::string& text, KELView::ViewController* controller)
{
    std::istringstream in(text);
    try {
        views.ReadCameraFile("cam", in, controller);
    } catch (const ViewMngrBase::FormatException&) {
        return Outcome::Format;
    }
    return Outcome::Read;
}

// The invariants every operation keeps.
void ExpectWhole(const ViewMngrBase& views)
{
    EXPECT_GE(views.Views().names.Count(), 1);
    EXPECT_EQ(views.Views().cameras.Count(), views.Views().names.Count());
    EXPECT_GE(views.DefaultIndex(), 0);
    EXPECT_LT(views.DefaultIndex(), views.Views().names.Count());
}

const std::string kCam = "0 0 1\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n";
const std::string kOther = "1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n0\n";

std::string Block(int count, const std::string& views, const std::string& tail = "}\n")
{
    return "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: " + std::to_string(count) + "\n" + views + tail;
}

TEST(ViewManager, ANewStoreListsTheResetViewAsTheDefault)
{
    ViewMngrBase views;
    EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset) (d)"}));
    EXPECT_EQ(views.DefaultIndex(), 0);
    EXPECT_EQ(views.Views().cameras[0], Camera());
    EXPECT_EQ(&ViewMngrBase::Instance(), &ViewMngrBase::Instance());
}

TEST(ViewManager, TheDefaultMarkMovesWithTheDefaultView)
{
    ViewMngrBase views;
    Calls calls;
    LogViewObserver observer(calls);
    views.AddViewObserver(&observer, 7);
    views.AddView("a", MakeCamera(1, 30, true));
    views.AddView("front", MakeCamera(2, 30, true));
    views.SetDefaultView(2);
    EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset)", "a", "front (d)"}));
    views.SetDefaultView(2);  // already the default: no notification
    views.SetDefaultView(0);
    EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset) (d)", "a", "front"}));
    EXPECT_EQ(calls.log, (std::vector<std::string>(5, "v7")));
    {
        KelTest::LogCapture log;
        views.SetDefaultView(3);  // names no view: nothing changes
        EXPECT_EQ(log.WarningsContaining("SetDefaultView: view 3 does not exist"), 1);
    }
    EXPECT_EQ(views.DefaultIndex(), 0);
    views.SetDefaultView(-1);  // the last view
    EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset)", "a", "front (d)"}));
    EXPECT_EQ(views.DefaultIndex(), 2);
    views.RemoveViewObserver(&observer);
}

TEST(ViewManager, RemovingAViewKeepsTheDefaultOnItsView)
{
    struct Case {
        const char* what;
        int defaultIndex;  // set before the removal (view names a, b, c, d after the reset view)
        int remove;
        std::vector<std::string> names;
        int defaultAfter;
        int warnings;
    };
    const Case cases[] = {
        {"view 1 before the default view 3", 3, 1, {"(reset)", "b", "c (d)", "d"}, 2, 0},
        {"a view after the default", 1, 3, {"(reset)", "a (d)", "b", "d"}, 1, 0},
        {"the default view", 2, 2, {"(reset) (d)", "a", "c", "d"}, 0, 0},
        {"the reset view: nothing", 2, 0, {"(reset)", "a", "b (d)", "c", "d"}, 2, 0},
        {"the last view by -1, the default", 4, -1, {"(reset) (d)", "a", "b", "c"}, 0, 0},
        {"the last view by -1", 1, -1, {"(reset)", "a (d)", "b", "c"}, 1, 0},
        {"past the views: nothing", 1, 5, {"(reset)", "a (d)", "b", "c", "d"}, 1, 1},
        {"before the views: nothing", 1, -6, {"(reset)", "a (d)", "b", "c", "d"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewMngrBase views;
        for (const char* name : {"a", "b", "c", "d"}) views.AddView(name, MakeCamera(name[0], 20, true));
        views.SetDefaultView(c.defaultIndex);
        Calls calls;
        LogViewObserver observer(calls);
        views.AddViewObserver(&observer, 1);
        KelTest::LogCapture log;
        views.RemoveView(c.remove);
        EXPECT_EQ(Names(views), c.names);
        EXPECT_EQ(views.DefaultIndex(), c.defaultAfter);
        EXPECT_EQ(calls.log.size(), 2u);  // on registering, and after the removal
        EXPECT_EQ(log.WarningCount(), c.warnings);
        ExpectWhole(views);
        // The cameras moved with their names.
        for (int i = 1; i < views.Views().names.Count(); ++i)
            EXPECT_EQ(views.Views().cameras[i].eye.x, double(views.Views().names[i].CStr()[0]));
        views.RemoveViewObserver(&observer);
    }
}

TEST(ViewManager, RemovingTheLastViewByMinusOneWhenOnlyTheResetViewIsLeftRemovesNothing)
{
    ViewMngrBase views;
    KelTest::LogCapture log;
    views.RemoveView(-1);
    EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset) (d)"}));
    EXPECT_EQ(log.WarningsContaining("RemoveView: view -1 does not exist"), 1);
}

TEST(ViewManager, RenameGetAndUpdateGoByTheExactName)
{
    ViewMngrBase views;
    FakeController controller;
    controller.current = MakeCamera(3, 45, false);
    views.AddView("top", MakeCamera(1, 20, true));
    views.AddViewFromController("side", &controller);
    views.SetDefaultView(1);
    Camera camera;
    EXPECT_FALSE(views.GetViewCamera("top", camera));  // the mark is part of the name
    ASSERT_TRUE(views.GetViewCamera("top (d)", camera));
    EXPECT_EQ(camera, MakeCamera(1, 20, true));
    ASSERT_TRUE(views.GetViewCamera("side", camera));
    EXPECT_EQ(camera, MakeCamera(3, 45, false));
    views.RenameView("side", "left");
    views.RenameView("nothing", "x");
    EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset)", "top (d)", "left"}));
    controller.current = MakeCamera(9, 10, true);
    views.UpdateViewCamera(0, &controller);  // the reset view keeps its camera
    views.UpdateViewCamera(2, &controller);
    views.UpdateViewCamera(3, &controller);  // no view 3
    EXPECT_EQ(views.Views().cameras[0], Camera());
    EXPECT_EQ(views.Views().cameras[2], MakeCamera(9, 10, true));
}

TEST(ViewManager, ApplyingTheResetViewShowsTheControllersResetCamera)
{
    ViewMngrBase views;
    Calls calls;
    LogResetObserver first(calls), second(calls);
    views.AddResetObserver(&first, 4);
    views.AddResetObserver(&second, 9);
    FakeController registered, other, stranger;
    views.AddView("v", MakeCamera(5, 25, true));

    views.ApplyView(0, &stranger);  // no controller registered: no camera
    EXPECT_TRUE(stranger.shown.empty());
    views.SetControllerCamera(&registered, MakeCamera(1, 11, true));
    views.SetControllerCamera(&other, MakeCamera(2, 12, true));
    views.SetControllerCamera(&registered, MakeCamera(3, 13, true));  // replaces
    views.ApplyView(0, &other);
    views.ApplyView(0, &stranger);  // the first registered controller's
    views.ApplyDefaultView(&registered);
    views.ApplyView(1, &registered);
    views.ApplyView(-1, &other);  // the last view
    EXPECT_EQ(other.shown, (std::vector<Camera>{MakeCamera(2, 12, true), MakeCamera(5, 25, true)}));
    EXPECT_EQ(stranger.shown, (std::vector<Camera>{MakeCamera(3, 13, true)}));
    EXPECT_EQ(registered.shown, (std::vector<Camera>{MakeCamera(3, 13, true), MakeCamera(5, 25, true)}));
    EXPECT_EQ(calls.log, (std::vector<std::string>{"r4", "r9", "r4", "r9", "r4", "r9", "r4", "r9"}));

    KelTest::LogCapture log;
    views.ApplyView(6, &other);  // names no view: the reset view, with a warning
    EXPECT_EQ(other.shown.back(), MakeCamera(2, 12, true));
    EXPECT_EQ(log.WarningsContaining("ApplyView: view 6 does not exist"), 1);
}

TEST(ViewManager, ObserversAreToldInOrderWithTheirTagsUntilTheyLeave)
{
    ViewMngrBase views;
    Calls calls;
    LogViewObserver a(calls), b(calls);
    views.AddViewObserver(&a, 1);  // told at once
    views.AddViewObserver(&b, 2);
    views.NotifyViewObservers();
    views.RemoveViewObserver(&a);
    views.RemoveViewObserver(&a);  // absent: nothing
    views.Reset();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"v1", "v2", "v1", "v2", "v2"}));

    // An observer that leaves while being told: the one after it is still told, once.
    struct Leaving : ViewObserver {
        Calls* calls = nullptr;
        bool armed = false;
        void ViewsChanged(ViewMngrBase* manager, int tag) override
        {
            calls->log.push_back("l" + std::to_string(tag));
            if (armed) manager->RemoveViewObserver(this);
        }
    } leaving;
    leaving.calls = &calls;
    views.RemoveViewObserver(&b);
    views.AddViewObserver(&leaving, 3);
    views.AddViewObserver(&b, 2);
    leaving.armed = true;
    calls.log.clear();
    views.NotifyViewObservers();
    views.NotifyViewObservers();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"l3", "v2", "v2"}));
    views.RemoveViewObserver(&b);
}


// ---- View files ----

TEST(ViewFiles, AnArchiveOfThreeViewsReadsAndWritesBackToTheSameBytes)
{
    ViewMngrBase views;
    views.AddView("front view", MakeCamera(-1.5, 30, true));
    views.AddView("side view", MakeCamera(1.0 / 3.0, 35, false));
    views.SetDefaultView(2);
    const std::string first = Written(views);
    // The block typed from its rules: the names as held, the mark included.
    EXPECT_EQ(first, Block(3, "NAME: (reset)\n" + kCam +
                                  "NAME: front view\n-1.5 3 0.5\n0.25 0 1.5\n0 0 1\n30\n0.5\n38.5\n1\n"
                                  "NAME: side view (d)\n0.333333 -0.666667 0.5\n0.25 0 -0.333333\n0 0 1\n35\n"
                                  "0.5\n40.3333\n0\n",
                              "DEFAULT: 2\n}\n"));
    ViewMngrBase reread;
    Calls calls;
    LogViewObserver observer(calls);
    reread.AddViewObserver(&observer, 5);
    ASSERT_EQ(ReadViewsText(reread, first), Outcome::Read);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"v5", "v5"}));
    EXPECT_EQ(Names(reread), (std::vector<std::string>{"(reset)", "front view", "side view (d)"}));
    EXPECT_EQ(reread.DefaultIndex(), 2);
    EXPECT_EQ(Written(reread), first);
    reread.RemoveViewObserver(&observer);

    // The fixture file, written by hand, the same way.
    const std::string text = KelTest::ReadFile(KelTest::TestData("display/views/three_views.ava"));
    ViewMngrBase fromFile;
    ASSERT_EQ(ReadViewsText(fromFile, text), Outcome::Read);
    EXPECT_EQ(Written(fromFile), text);
}

TEST(ViewFiles, TheBlockRulesAsTheViewManagerReadsThem)
{
    struct Case {
        const char* what;
        std::string text;
        Outcome outcome;
        std::vector<std::string> names;
        int defaultIndex;
    };
    const Case cases[] = {
        {"a view named 'my view'", Block(1, "NAME: my view\n" + kOther), Outcome::Read, {"(reset) (d)", "my view"}, 0},
        {"two blanks in a row read as one", Block(1, "NAME: my  view\n" + kOther), Outcome::Read,
         {"(reset) (d)", "my view"}, 0},
        {"no DEFAULT line: the reset view is the default", Block(1, "NAME: (reset)\n" + kOther), Outcome::Read,
         {"(reset) (d)"}, 0},
        {"NUM_VIEWS: 0", Block(0, ""), Outcome::Read, {"(reset) (d)"}, 0},
        {"no keyword line", "{\nVERSION: 1\nNUM_VIEWS: 1\nNAME: v\n" + kOther + "}\n", Outcome::Read,
         {"(reset) (d)", "v"}, 0},
        {"VERSION: 2", "SAVED_VIEWS\n{\nVERSION: 2\nNUM_VIEWS: 0\n}\n", Outcome::Version, {"(reset) (d)"}, 0},
        {"NAMES: in place of NAME:", Block(1, "NAMES: a\n" + kOther), Outcome::Format, {"(reset) (d)"}, 0},
        {"a missing camera line", Block(1, "NAME: a\n1 2 3\n4 5 6\n0 0 1\n50\n0.1\n0\n"), Outcome::Format,
         {"(reset) (d)"}, 0},
        {"a count of 10^9", Block(1000000000, "NAME: a\n" + kOther), Outcome::Format, {"(reset) (d)", "a"}, 0},
        {"a number with trailing text", Block(1, "NAME: a\n1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10e\n0\n"), Outcome::Format,
         {"(reset) (d)"}, 0},
        {"NAME: alone", Block(1, "NAME:\n" + kOther), Outcome::Read, {"(reset) (d)", ""}, 0},
        {"DEFAULT past the views", Block(1, "NAME: a\n" + kOther, "DEFAULT: 4\n}\n"), Outcome::Read,
         {"(reset) (d)", "a"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewMngrBase views;
        views.AddView("old", MakeCamera(1, 20, true));
        Calls calls;
        LogViewObserver observer(calls);
        views.AddViewObserver(&observer, 1);
        KelTest::LogCapture log;
        EXPECT_EQ(ReadViewsText(views, c.text), c.outcome);
        EXPECT_EQ(Names(views), c.names);
        EXPECT_EQ(views.DefaultIndex(), c.defaultIndex);
        ExpectWhole(views);
        // Told once more only when the block read.
        EXPECT_EQ(calls.log.size(), c.outcome == Outcome::Read ? 2u : 1u);
        views.RemoveViewObserver(&observer);
    }
}

// The number as the writer's six significant digits leave it, read by the C library.
double SixDigits(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return std::strtod(text, nullptr);
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ViewFiles, ACameraFileReadsBackBitForBitThroughTheWritersPrecision)
{
    ViewMngrBase views;
    const Camera camera{{1.0 / 3.0, -2.0 / 7.0, 3.14159265358979e-5}, {123456.789, -0.0, 9.87654321e12},
                        {0.0, 0.6, 0.8}, 35, 0.2, 1.8, false};
    views.AddView("v", camera);
    std::ostringstream out;
    out.precision(17);  // the caller's stream state does not leak into the file
    views.WriteCamera(1, out, nullptr);
    EXPECT_EQ(out.precision(), 17);

    FakeController controller;
    Calls calls;
    LogViewObserver observer(calls);
    views.AddViewObserver(&observer, 3);
    std::istringstream in(out.str());
    views.ReadCameraFile("copy", in, &controller);
    EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset) (d)", "v", "copy"}));
    ASSERT_EQ(controller.shown.size(), 1u);
    EXPECT_EQ(controller.shown[0], views.Views().cameras[2]);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"v3", "v3"}));  // on registering, and after the read
    const Camera& read = views.Views().cameras[2];
    const double written[] = {camera.eye.x,    camera.eye.y, camera.eye.z,       camera.centre.x, camera.centre.y,
                              camera.centre.z, camera.up.x,  camera.up.y,        camera.up.z,     camera.fieldOfView,
                              camera.nearDist, camera.farDist};
    const double back[] = {read.eye.x,    read.eye.y, read.eye.z,        read.centre.x, read.centre.y,
                           read.centre.z, read.up.x,  read.up.y,         read.up.z,     read.fieldOfView,
                           read.nearDist, read.farDist};
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(SameBits(back[i], SixDigits(written[i]))) << i << ": " << back[i];
    EXPECT_EQ(read.fieldOfView, 35.0);
    EXPECT_EQ(read.nearDist, 0.2);
    EXPECT_EQ(read.farDist, 1.8);
    EXPECT_FALSE(Central(read));
    views.RemoveViewObserver(&observer);

    // The fixture: the same seven lines, written again byte for byte.
    const std::string text = KelTest::ReadFile(KelTest::TestData("display/views/camera.cam"));
    std::istringstream fixture(text);
    views.ReadCameraFile("fixture", fixture, nullptr);
    std::ostringstream again;
    views.WriteCamera(-1, again, nullptr);
    EXPECT_EQ(again.str(), text);
}

TEST(ViewFiles, TheCameraOfTheResetViewIsTheControllersResetCamera)
{
    ViewMngrBase views;
    FakeController registered, stranger;
    views.SetControllerCamera(&registered, MakeCamera(2, 12, true));
    std::ostringstream out;
    views.WriteCamera(0, out, &stranger);
    EXPECT_EQ(out.str(), "");
    views.WriteCamera(0, out, &registered);
    EXPECT_EQ(out.str(), "2 -4 0.5\n0.25 0 -2\n0 0 1\n12\n0.5\n42\n1\n");
    KelTest::LogCapture log;
    std::ostringstream none;
    views.WriteCamera(3, none, &registered);
    views.WriteCamera(-1, none, &registered);  // -1 names the reset view alone: not a view's camera
    EXPECT_EQ(none.str(), "");
    EXPECT_EQ(log.WarningCount(), 2);
}

TEST(ViewFiles, ACameraFileWithAWrongLineAddsNothing)
{
    struct Case {
        const char* what;
        std::string text;
        Outcome outcome;
        bool central;
    };
    const Case cases[] = {
        {"a flag of 2 is on", "1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n2\n", Outcome::Read, true},
        {"a flag of 0 is off", "1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n0\n", Outcome::Read, false},
        {"tabs between values, CRLF line ends", "1\t2 \t3\r\n4 5 6\r\n0 0 1\r\n50\r\n0.1\r\n10\r\n1\r\n", Outcome::Read,
         true},
        {"only six lines", "1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n", Outcome::Format, false},
        {"an empty line inside", "1 2 3\n4 5 6\n\n0 0 1\n50\n0.1\n10\n1\n", Outcome::Format, false},
        {"two values on the field of view line", "1 2 3\n4 5 6\n0 0 1\n50 51\n0.1\n10\n1\n", Outcome::Format, false},
        {"four values on the eye line", "1 2 3 4\n4 5 6\n0 0 1\n50\n0.1\n10\n1\n", Outcome::Format, false},
        {"a keyword where a number goes", "eye 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n1\n", Outcome::Format, false},
        {"a NaN", "1 2 3\n4 nan 6\n0 0 1\n50\n0.1\n10\n1\n", Outcome::Format, false},
        {"an infinity", "1 2 3\n4 5 6\n0 0 1\n50\n0.1\n-inf\n1\n", Outcome::Format, false},
        {"a flag that is not a whole number", "1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n1.5\n", Outcome::Format, false},
        {"a comment character is text", "1 2 3 # eye\n4 5 6\n0 0 1\n50\n0.1\n10\n1\n", Outcome::Format, false},
        {"an empty file", "", Outcome::Format, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewMngrBase views;
        FakeController controller;
        Calls calls;
        LogViewObserver observer(calls);
        views.AddViewObserver(&observer, 1);
        EXPECT_EQ(ReadCameraText(views, c.text, &controller), c.outcome);
        const bool read = c.outcome == Outcome::Read;
        EXPECT_EQ(views.Views().names.Count(), read ? 2 : 1);
        EXPECT_EQ(controller.shown.size(), read ? 1u : 0u);
        EXPECT_EQ(calls.log.size(), read ? 2u : 1u);
        if (read) {
            EXPECT_EQ(Central(views.Views().cameras[1]), c.central);
            EXPECT_EQ(views.Views().cameras[1].fieldOfView, 50.0);
        }
        views.RemoveViewObserver(&observer);
    }
}

// Archives and camera files come from other users: mutated and cut copies of the fixtures end in
// the documented exceptions, the store whole; whatever reads writes back to what it reads.
TEST(ViewFiles, MutatedAndCutFilesEndInTheDocumentedExceptions)
{
    const std::string archive = KelTest::ReadFile(KelTest::TestData("display/views/three_views.ava"));
    std::vector<KelTest::Mutation> inputs = KelTest::Mutations(archive, 500);
    for (KelTest::Mutation& cut : KelTest::Cuts(archive)) inputs.push_back(std::move(cut));
    int failed = 0;
    for (const KelTest::Mutation& m : inputs) {
        SCOPED_TRACE(m.what);
        ViewMngrBase views;
        KelTest::LogCapture log;  // default indices past the views are warnings
        const Outcome outcome = ReadViewsText(views, m.text);
        ExpectWhole(views);
        if (outcome != Outcome::Read) {
            ++failed;
            continue;
        }
        const std::string first = Written(views);
        ViewMngrBase again;
        ASSERT_EQ(ReadViewsText(again, first), Outcome::Read);
        EXPECT_EQ(Written(again), first);
    }
    EXPECT_GT(failed, 0);

    const std::string camera = KelTest::ReadFile(KelTest::TestData("display/views/camera.cam"));
    std::vector<KelTest::Mutation> cameras = KelTest::Mutations(camera, 300);
    for (KelTest::Mutation& cut : KelTest::Cuts(camera)) cameras.push_back(std::move(cut));
    int refused = 0;
    for (const KelTest::Mutation& m : cameras) {
        SCOPED_TRACE(m.what);
        ViewMngrBase views;
        const Outcome outcome = ReadCameraText(views, m.text, nullptr);
        ExpectWhole(views);
        EXPECT_EQ(views.Views().names.Count(), outcome == Outcome::Read ? 2 : 1);
        if (outcome != Outcome::Read) {
            ++refused;
            continue;
        }
        std::ostringstream first;
        views.WriteCamera(1, first, nullptr);
        std::istringstream in(first.str());
        views.ReadCameraFile("again", in, nullptr);
        std::ostringstream second;
        views.WriteCamera(2, second, nullptr);
        EXPECT_EQ(second.str(), first.str());
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
