/*
 * Checks the controller by the exact sequence of calls it makes. Fake display, handlers, buttons
 * and camera store append short strings to one shared list, which a test clears after its set-up
 * and compares after the step of interest. Several tests pick entries by position, so adding or
 * reordering a call in the controller's display push shifts their indices as well.
 */
#include "gui/base/view_state_controller.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using KELView::Camera;
using Calls = std::vector<std::string>;

std::string Flag(bool on) { return on ? "1" : "0"; }

// Default stream formatting drops trailing zeros, so 35.0 is logged as 35 and 0.015 stays 0.015;
// the expected strings rely on this.
std::string Num(double x)
{
    std::ostringstream out;
    out << x;
    return out.str();
}

// Display, handlers and view manager write into one call list, so that order across them shows.
struct RecordingDisplay : KELView::ViewStateDisplay {
    // Only a reference is kept, so the list has to outlive the recorder.
    explicit RecordingDisplay(Calls& sink) : log(sink) {}
    void SetShowMarkers(bool on) override { log.push_back("markers " + Flag(on)); }
    void SetShowVectors(bool on) override { log.push_back("vectors " + Flag(on)); }
    void SetShowPolygons(bool on) override { log.push_back("polygons " + Flag(on)); }
    void SetShowText(bool on) override { log.push_back("text " + Flag(on)); }
    void SetOption5(bool on) override { log.push_back("option5 " + Flag(on)); }
    void SetOption6(bool on) override { log.push_back("option6 " + Flag(on)); }
    void SetClipPlane(int plane, bool side, double position) override
    {
        log.push_back("clip " + std::to_string(plane) + " " + Flag(side) + " " + Num(position));
    }
    void ClearClipPlane(int plane) override { log.push_back("unclip " + std::to_string(plane)); }
    void DeleteGroup(const KTools::String& name) override { log.push_back(std::string("delete ") + name.c_str()); }
    void BeginGroup(const KTools::String& name) override { log.push_back(std::string("begin ") + name.c_str()); }
    void PushMarkerColor(float r, float g, float b, float a) override
    {
        log.push_back("marker colour " + Num(r) + " " + Num(g) + " " + Num(b) + " " + Num(a));
    }
    void AddFixed(const KTools::Vec3D& p, double size) override
    {
        log.push_back("fixed " + Num(p.x) + " " + Num(p.y) + " " + Num(p.z) + " " + Num(size));
    }
    void PopGroup() override { log.push_back("pop group"); }
    void PopMarkerColor() override { log.push_back("pop marker colour"); }
    void SetCamera(const Camera& c) override
    {
        log.push_back("camera " + Num(c.eye.x) + " " + Num(c.eye.y) + " " + Num(c.eye.z) + " fov " +
                      Num(c.fieldOfView) + " " + (c.perspective ? "perspective" : "parallel"));
    }
    void Render() override { log.push_back("render"); }
    Calls& log;
};

// Two digits follow the overlay's name, first the value and then the redraw flag: "mesh 10" means
// switched on without a redraw.
struct RecordingHandlers : MeshOnOffHandler, CrackFrontOnOffHandler, TemplateOnOffHandler {
    explicit RecordingHandlers(Calls& sink) : log(sink) {}
    void SetMeshOn(bool on, bool redraw) override { log.push_back("mesh " + Flag(on) + Flag(redraw)); }
    void SetFrontsOn(bool on, bool redraw) override { log.push_back("fronts " + Flag(on) + Flag(redraw)); }
    void SetTemplateOn(bool on, bool redraw) override { log.push_back("template " + Flag(on) + Flag(redraw)); }
    Calls& log;
};

// The controller with the parts its panel adds: the view manager's store and a projection selector.
struct FakeController : KELView::ViewStateController {
    // One recorder stands in for all three handlers; the pointer converts to a different base for
    // each parameter. It is converted to those bases before log is bound, which is harmless as the
    // base constructor logs nothing.
    FakeController(Calls& sink, RecordingHandlers* handlers)
        : ViewStateController(handlers, handlers, handlers), log(sink)
    {
    }
    using ViewStateController::AttachDisplay;
    // Declaring this overload would hide the two-argument one for a ViewStateDisplay; the using
    // declaration above keeps that one callable from the tests.
    void AttachDisplay(DisplayObject*, bool) override {}
    void SetStandardView(int) override {}
    void Resize(int, int, KELView::Canvas*) override {}
    void Redraw(KELView::Canvas*) override {}
    void MousePress(int, unsigned int, int, int, KELView::Canvas*) override {}
    void MouseMotion(int, unsigned int, int, int, int, int, KELView::Canvas*) override {}
    void MouseRelease(int, unsigned int, int, int, KELView::Canvas*) override {}
    void KeyPress(int, unsigned int, KELView::Canvas*) override {}

    // Logs only the field of view, which is enough to tell the reference camera from the current
    // one when a test gives them different values.
    void StoreControllerCamera(const Camera& c) override { log.push_back("store reference fov " + Num(c.fieldOfView)); }
    void ShowProjection(bool perspective) override { log.push_back(perspective ? "selector perspective" : "selector parallel"); }
    Calls& log;
};

// A check button bound to a toggle: what it was told, with the toggle's tag.
struct ToggleButton : BoolObserver {
    // The name is taken by value and moved into the member, while the list is shared by reference
    // with the other recorders.
    ToggleButton(std::string toggleName, Calls& sink) : name(std::move(toggleName)), log(sink) {}
    void Update(bool value, int) override { log.push_back("button " + name + " " + Flag(value)); }
    std::string name;
    Calls& log;
    ObsRegistrations registrations;
};

// Member order matters: log comes first because the others bind references to it, and handlers
// precedes the controller that is given its address. Destruction runs backwards, so the controller
// goes before the display and handlers it points to.
struct Fixture {
    Calls log;
    RecordingHandlers handlers{log};
    RecordingDisplay display{log};
    FakeController controller{log, &handlers};
};

TEST(ViewCameraSet, DefaultsAreThoseOfANewView)
{
    const ViewCameraSet set;
    // All three cameras of a fresh record must agree, so the same checks run over each of them.
    for (const Camera* c : {&set.current, &set.reference, &set.saved}) {
        EXPECT_EQ(c->eye, KTools::Vec3D(0, 0, 1));
        EXPECT_EQ(c->centre, KTools::Vec3D(0, 0, 0));
        EXPECT_EQ(c->up, KTools::Vec3D(0, 1, 0));
        EXPECT_EQ(c->fieldOfView, 35.0);
        EXPECT_EQ(c->nearDist, 0.2);
        EXPECT_EQ(c->farDist, 1.8);
        EXPECT_TRUE(c->perspective);
    }
    // The first seven entries follow the toggle order; displayFlag5 and displayFlag6 come last, as
    // flags 7 and 8 in a failure message.
    const bool shown[9] = {set.showMarkers, set.showVectors, set.showPolygons, set.showText, set.showMesh,
                           set.showFronts,  set.showTemplate, set.displayFlag5, set.displayFlag6};
    const bool expected[9] = {true, true, true, true, false, false, false, true, false};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(shown[i], expected[i]) << "flag " << i;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(set.clipEnabled[i]);
        EXPECT_EQ(set.clipSide[i], 0);
        EXPECT_EQ(set.clipPosition[i], 0.0);
        EXPECT_EQ(set.tail[i], 0u);
    }
    for (double x : set.extra) EXPECT_EQ(x, 0.0);
    EXPECT_FALSE(set.showCenter);
}

TEST(ViewStateController, ADefaultRecordReachesTheDisplayInOrder)
{
    Fixture f;
    f.controller.AttachDisplay(&f.display, false);
    // Attaching already pushed the whole state, so those calls are dropped to leave just what
    // ApplyView does.
    f.log.clear();
    f.controller.ApplyView(ViewCameraSet());
    // No overlay call appears because the record's three overlay values equal the toggles' initial
    // false. Setting the toggles adds no further render either, since Update returns early while a
    // record is applied.
    const Calls expected = {
        "markers 1", "vectors 1", "polygons 1", "text 1", "option5 1", "option6 0",  //
        "unclip 0", "unclip 1", "unclip 2", "delete center",                         //
        "camera 0 0 1 fov 35 perspective", "render",                                 //
        "store reference fov 35",                                                    //
        "selector perspective",
    };
    EXPECT_EQ(f.log, expected);
}

TEST(ViewStateController, OnlyTheOverlaysThatChangeCallTheirHandlers)
{
    struct Case {
        bool mesh, fronts, templ;
        Calls handlerCalls;
    };
    // Starting from toggles that are all off, a record with only fronts on differs in one place
    // and gives the single call "fronts 11": on, with redraw.
    const Case cases[] = {
        {false, false, false, {}},
        {false, true, false, {"fronts 11"}},
        {true, false, false, {"mesh 11"}},
        {false, false, true, {"template 11"}},
        {true, true, true, {"mesh 11", "fronts 11", "template 11"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.controller.AttachDisplay(&f.display, false);
        ViewCameraSet record;
        record.showMesh = c.mesh;
        record.showFronts = c.fronts;
        record.showTemplate = c.templ;
        // Attaching calls all three handlers whatever their values, so the list is cleared after
        // it or those calls would be counted.
        f.log.clear();
        f.controller.ApplyView(record);
        Calls handlerCalls;
        // rfind with position 0 matches only at the start of the string, making it a prefix test
        // that skips display and camera entries.
        for (const std::string& s : f.log)
            if (s.rfind("mesh", 0) == 0 || s.rfind("fronts", 0) == 0 || s.rfind("template", 0) == 0)
                handlerCalls.push_back(s);
        EXPECT_EQ(handlerCalls, c.handlerCalls) << c.mesh << c.fronts << c.templ;
        EXPECT_EQ(f.controller.showFronts.value, c.fronts);
        EXPECT_EQ(f.controller.GetViewRecord()->showMesh, c.mesh);

        // The same record again: every overlay already holds its value.
        f.log.clear();
        // The first pass left each toggle at the record's value, so the comparison in ApplyView
        // now finds nothing to switch.
        f.controller.ApplyView(record);
        for (const std::string& s : f.log) EXPECT_TRUE(s.rfind("fronts", 0) != 0 && s.rfind("mesh", 0) != 0) << s;
    }
}

TEST(ViewStateController, ClipSideZeroReachesTheDisplayAsSideTrue)
{
    struct Case {
        bool enabled;
        int side;
        double position;
        Calls planeCalls;
    };
    // Plane 1 is cleared in every case before it may be set. Side 0 is logged as 1, and both 1 and
    // -7 as 0, since any nonzero side counts as the same.
    const Case cases[] = {
        {true, 0, 0.25, {"unclip 1", "clip 1 1 0.25"}},
        {true, 1, -2.5, {"unclip 1", "clip 1 0 -2.5"}},
        {true, -7, 3, {"unclip 1", "clip 1 0 3"}},
        {false, 0, 9, {"unclip 1"}},  // a disabled plane stays cleared whatever it holds
        {false, 1, -9, {"unclip 1"}},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.controller.AttachDisplay(&f.display, false);
        ViewCameraSet record;
        record.clipEnabled[1] = c.enabled;
        record.clipSide[1] = c.side;
        record.clipPosition[1] = c.position;
        f.log.clear();
        f.controller.ApplyView(record);
        Calls planeCalls;
        // Searching for the substring finds "unclip 1" as well as "clip 1 ...", so the clearing
        // call and its order are checked along with the setting one.
        for (const std::string& s : f.log)
            if (s.find("clip 1") != std::string::npos) planeCalls.push_back(s);
        EXPECT_EQ(planeCalls, c.planeCalls) << "side " << c.side;
    }
}

TEST(ViewStateController, TheCentreMarkerIsRedrawnAtTheRotationCentre)
{
    Fixture f;
    // The centre belongs to the controller, not to the record, so applying a record does not
    // replace it; it is read when the marker is drawn.
    f.controller.rotationCentre = {1.5, -2, 0.25};
    f.controller.AttachDisplay(&f.display, false);
    ViewCameraSet record;
    record.showCenter = true;
    f.log.clear();
    f.controller.ApplyView(record);
    // Nine entries come first: six flags and three "unclip" calls, with no plane enabled. The
    // marker's six calls therefore sit at indices 9 to 14.
    const Calls marker(f.log.begin() + 9, f.log.begin() + 15);
    const Calls expected = {"delete center", "marker colour 1 0 0 1", "begin center", "fixed 1.5 -2 0.25 0.015",
                            "pop group", "pop marker colour"};
    EXPECT_EQ(marker, expected);
}

TEST(ViewStateController, WithoutADisplayTheReferenceIsStoredAndTheTogglesAreSet)
{
    Fixture f;
    // Declared after the fixture, the buttons are destroyed before it, while the toggles they are
    // registered with still exist.
    ToggleButton fronts("fronts", f.log), text("text", f.log);
    fronts.registrations.Add(f.controller.showFronts, &fronts);
    text.registrations.Add(f.controller.showText, &text);
    ViewCameraSet record;
    record.reference.fieldOfView = 20;
    record.current.perspective = false;
    record.showText = false;
    record.showFronts = true;
    f.controller.ApplyView(record);
    // The handler runs before any button is told. The text button then precedes the fronts button,
    // although it was registered second, because the toggles are set in index order, 3 before 5.
    const Calls expected = {"store reference fov 20", "fronts 11", "button text 0", "button fronts 1",
                            "selector parallel"};
    EXPECT_EQ(f.log, expected);
    EXPECT_FALSE(f.controller.GetViewRecord()->current.perspective);
}

TEST(ViewStateController, AChangedToggleReachesRecordDisplayOrHandlerAndRenders)
{
    Fixture f;
    f.controller.AttachDisplay(&f.display, false);
    f.log.clear();
    f.controller.showPolygons.Set(false);
    f.controller.showTemplate.Set(true);
    f.controller.showTemplate.Set(true);  // told again, acted on again
    // A display toggle is logged by the display and an overlay toggle by its handler, and each
    // change ends with one render of its own.
    const Calls expected = {"polygons 0", "render", "template 11", "render", "template 11", "render"};
    EXPECT_EQ(f.log, expected);
    EXPECT_FALSE(f.controller.GetViewRecord()->showPolygons);
    EXPECT_TRUE(f.controller.GetViewRecord()->showTemplate);
}

TEST(ViewStateController, AttachingCallsEveryOverlayHandlerAndRendersOnlyWhenAsked)
{
    for (bool redraw : {false, true}) {
        Fixture f;
        // Written straight into the record, so the showMesh toggle stays false; the "mesh 1"
        // expected below shows that attaching goes by the record and not by the toggles.
        f.controller.GetViewRecord()->showMesh = true;
        f.controller.AttachDisplay(&f.display, redraw);
        // Skips the ten calls that come before the handlers: six flags, three "unclip" and one
        // "delete center".
        Calls tail(f.log.begin() + 10, f.log.end());
        Calls expected = {"mesh 1" + Flag(redraw), "fronts 0" + Flag(redraw), "template 0" + Flag(redraw),
                          "camera 0 0 1 fov 35 perspective"};
        if (redraw) expected.push_back("render");
        EXPECT_EQ(tail, expected);
    }
}

TEST(ViewStateController, ProjectionAndCameraChanges)
{
    Fixture f;
    f.controller.SetPerspective();  // already perspective: nothing
    EXPECT_TRUE(f.log.empty());
    f.controller.AttachDisplay(&f.display, false);
    f.log.clear();
    f.controller.SetParallel();
    // The projection is already parallel here, so this second call returns early and adds neither
    // a camera nor a render.
    f.controller.SetParallel();
    Camera moved;
    moved.eye = {3, 0, 0};
    moved.fieldOfView = 50;
    // A new Camera has perspective on, so passing it replaces the parallel projection too, as the
    // second expected camera entry shows.
    f.controller.SetCamera(moved);
    // Adds only the store entry: the display is not sent a camera the user has already moved it
    // to.
    f.controller.CameraChanged(moved);
    const Calls expected = {"camera 0 0 1 fov 35 parallel", "render", "camera 3 0 0 fov 50 perspective", "render",
                            "store reference fov 50"};
    EXPECT_EQ(f.log, expected);
    EXPECT_EQ(f.controller.GetCamera().eye, KTools::Vec3D(3, 0, 0));
    EXPECT_EQ(f.controller.GetViewRecord()->reference.fieldOfView, 50.0);
}

TEST(ViewStateController, ARecordSavedOnOneControllerCarriesItsViewToAnother)
{
    // Neither page has a display, so this also shows that camera and toggle changes reach the
    // record without one.
    Fixture page1, page2;
    ViewCameraSet shared;
    page1.controller.ApplyView(shared);
    Camera moved;
    moved.eye = {0, -4, 0};
    moved.up = {0, 0, 1};
    page1.controller.SetCamera(moved);
    page1.controller.showVectors.Set(false);
    // Copies the record by value, so later changes on the first page would not alter what the
    // second one is given.
    shared = *page1.controller.GetViewRecord();
    page2.controller.ApplyView(shared);
    EXPECT_EQ(page2.controller.GetCamera().eye, KTools::Vec3D(0, -4, 0));
    EXPECT_EQ(page2.controller.GetCamera().up, KTools::Vec3D(0, 0, 1));
    EXPECT_FALSE(page2.controller.showVectors.value);
    EXPECT_FALSE(page2.controller.GetViewRecord()->showVectors);
}

TEST(ViewStateController, ApplyingItsOwnRecordKeepsIt)
{
    Fixture f;
    f.controller.GetViewRecord()->clipEnabled[2] = true;
    f.controller.GetViewRecord()->clipPosition[2] = 0.5;
    f.controller.AttachDisplay(&f.display, false);
    f.log.clear();
    // The argument refers to the very state that ApplyView overwrites, which is the case its local
    // copy is there for.
    f.controller.ApplyView(*f.controller.GetViewRecord());
    // Six flags and three "unclip" calls fill indices 0 to 8, so the enabled plane comes at 9. Its
    // side was left at 0 and is therefore logged as 1.
    EXPECT_EQ(f.log[9], "clip 2 1 0.5");
    EXPECT_TRUE(f.controller.GetViewRecord()->clipEnabled[2]);
}

}  // namespace
