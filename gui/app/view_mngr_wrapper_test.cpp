// The GUI program's view store in the core: the analysis database's SAVED_VIEWS section is the
// view manager's list, written by one core and read back by another into a second manager with
// the same names, cameras (through the writer's six significant digits) and default view, its
// observers told; the application object puts the store in its core at construction.
#include "gui/app/view_mngr_wrapper.hpp"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "display/view_manager.hpp"
#include "gui/app/kelvane_object.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/analysis_meta.hpp"
#include "testsupport/core/fake_core.hpp"

namespace {

using KELView::Camera;
using KTools::Vec3D;

std::vector<std::string> Names(const ViewMngrBase& views)
{
    std::vector<std::string> names;
    for (const KTools::String& name : views.Views().names) names.emplace_back(name.CStr());
    return names;
}

struct CountingObserver : ViewObserver {
    int calls = 0;
    void ViewsChanged(ViewMngrBase*, int) override { ++calls; }
};

// The section as the database writer leaves it, from the SAVED_VIEWS line to its brace.
std::string SavedViewsSection(const std::string& fdb)
{
    const std::size_t at = fdb.find("SAVED_VIEWS\n");
    if (at == std::string::npos) return {};
    const std::size_t end = fdb.find("}\n", at);
    return end == std::string::npos ? std::string() : fdb.substr(at, end + 2 - at);
}

// Written by one core over one manager and read by another core over a second manager: the
// database sections of a GUI session and of the session that reopens the model.
TEST(ViewMngrWrapper, SavedViewsRoundTripThroughTwoCoresAndTwoManagers)
{
    ViewMngrBase written;
    // Values with at most six significant digits are kept exactly by the writer; the side
    // view's eye x has eight and comes back as its six-digit rounding, 1.23457.
    const Camera front{Vec3D(0.25, -3.5, 12.0), Vec3D(1.0, 2.0, -0.125), Vec3D(0.0, 0.0, 1.0), 22.5, 0.05, 2500.0, false};
    const Camera side{Vec3D(1.2345678, 0.0, 0.0), Vec3D(0.0, 0.0, 0.0), Vec3D(0.0, 1.0, 0.0), 35.0, 0.2, 1.8, true};
    written.AddView("front view", front);
    written.AddView("side view", side);
    written.SetDefaultView(2);
    ASSERT_EQ(Names(written), (std::vector<std::string>{"(reset)", "front view", "side view (d)"}));

    KCore::KELCore writer;
    writer.SetViewMngrWrapper(std::make_unique<ViewMngrWrapper>(written));
    std::ostringstream out;
    writer.WriteFdbSections(out, "x.fdb", AnalysisMeta());
    const std::string section = SavedViewsSection(out.str());
    EXPECT_EQ(section,
              "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 3\n"
              "NAME: (reset)\n0 0 1\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n"
              "NAME: front view\n0.25 -3.5 12\n1 2 -0.125\n0 0 1\n22.5\n0.05\n2500\n0\n"
              "NAME: side view (d)\n1.23457 0 0\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n"
              "DEFAULT: 2\n}\n");

    ViewMngrBase reread;
    CountingObserver observer;
    reread.AddViewObserver(&observer, 0);
    const int before = observer.calls;
    ViewMngrWrapper wrapper(reread);
    std::istringstream in(section);
    KTools::FileIterator it(in, 0);
    wrapper.ReadViews(it);
    EXPECT_EQ(observer.calls, before + 1);
    EXPECT_EQ(Names(reread), (std::vector<std::string>{"(reset)", "front view", "side view (d)"}));
    EXPECT_EQ(reread.DefaultIndex(), 2);
    ASSERT_EQ(reread.Views().cameras.Count(), 3);
    const Camera& f = reread.Views().cameras[1];
    EXPECT_EQ(f.eye.x, 0.25);
    EXPECT_EQ(f.eye.y, -3.5);
    EXPECT_EQ(f.eye.z, 12.0);
    EXPECT_EQ(f.centre.z, -0.125);
    EXPECT_EQ(f.up.z, 1.0);
    EXPECT_EQ(f.fieldOfView, 22.5);
    EXPECT_EQ(f.nearDist, 0.05);
    EXPECT_EQ(f.farDist, 2500.0);
    EXPECT_FALSE(f.perspective);
    const Camera& s = reread.Views().cameras[2];
    EXPECT_EQ(s.eye.x, 1.23457);
    EXPECT_EQ(s.nearDist, 0.2);
    EXPECT_EQ(s.farDist, 1.8);
    EXPECT_TRUE(s.perspective);

    // Written again from the second manager: the same bytes.
    std::ostringstream again;
    wrapper.WriteViews(again);
    EXPECT_EQ(again.str(), section);
    reread.RemoveViewObserver(&observer);
}

TEST(ViewMngrWrapper, ABrokenSectionKeepsTheViewsReadAndPassesTheErrorOn)
{
    ViewMngrBase views;
    CountingObserver observer;
    views.AddViewObserver(&observer, 0);
    const int before = observer.calls;
    std::istringstream in("SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 2\nNAME: front view\n1 0 0\n0 0 0\n0 1 0\n35\n"
                          "0.2\n1.8\n1\nNAME: side view\n1 0\n");
    KTools::FileIterator it(in, 0);
    ViewMngrWrapper wrapper(views);
    EXPECT_THROW(wrapper.ReadViews(it), ViewMngrBase::FormatException);
    EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset) (d)", "front view"}));
    EXPECT_EQ(observer.calls, before);  // no observer told of a section that did not read
    views.RemoveViewObserver(&observer);
}

// The application object gives its core the store over the program's view manager: the
// database then writes the views the user has.
TEST(ViewMngrWrapper, TheApplicationObjectInstallsTheProgramsViewManager)
{
    ViewMngrBase::Instance().Reset();
    ViewMngrBase::Instance().AddView("front view", Camera());
    KelTest::FakeCore core;
    KTools::Settings settings;
    auto* app = new FX::FXApp("kelvane", "test");
    auto* object = new KelvaneObject(&core, app, settings);
    EXPECT_NE(dynamic_cast<ViewMngrWrapper*>(KelTest::SettingsOf(core).viewManager.get()), nullptr);
    std::ostringstream out;
    KelTest::SettingsOf(core).viewManager->WriteViews(out);
    std::ostringstream program;
    ViewMngrBase::Instance().WriteViews(program);
    EXPECT_EQ(out.str(), program.str());
    EXPECT_NE(out.str().find("NAME: front view\n"), std::string::npos);
    delete object;
    delete app;
    ViewMngrBase::Instance().Reset();
}

}  // namespace
