// The orientation page's redraw per value change over a large model (run under Xvfb):
//   xvfb-run -a -s "-screen 0 1600x1200x24" bench/kel_bench_flaw_orient_redraw
// The real flaw wizard walked to its orientation page with an ellipse crack, over a model display
// of about 10^6 triangles (the tiled boundary of a cube); each change is one rotation angle set
// through its observed value, which makes the page empty and redraw "flaw" and "front" and render;
// the frame ends with glFinish. Against it, the same page of a second wizard over an empty model
// display, so that only the "flaw" and "front" groups are drawn; the two alternate in one run.
// Goal: within 2x of the empty display and under 50 ms a change. Reports
//   model_ms    mean time of one change over the large model,
//   empty_ms    mean time of one change over the empty display,
//   ratio       model_ms / empty_ms.
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <fx.h>

#include "bench/gui/bench_toolkit.hpp"
#include "bench/goal_line.hpp"
#include "display/display_object.hpp"
#include "gui/flaws/flaw_orient_panel.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "ktools/io/settings.hpp"

namespace {

constexpr int kChanges = 100;
constexpr int kCellsPerSide = 289;  // 12 * 289^2 = 1002252 triangles

void AddCubeBoundary(DisplayObject& display, int n)
{
    display.BeginGroup("solid");
    const double h = 10.0 / n;
    for (int side = 0; side < 6; ++side) {
        const int axis = side / 2;
        const double level = side % 2 == 0 ? 0.0 : 10.0;
        auto point = [&](double u, double v) {
            double c[3];
            c[axis] = level;
            c[(axis + 1) % 3] = u;
            c[(axis + 2) % 3] = v;
            return KTools::Vec3D(c[0], c[1], c[2]);
        };
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double u = i * h, v = j * h;
                display.AddTriangle(point(u, v), point(u + h, v), point(u + h, v + h));
                display.AddTriangle(point(u, v), point(u + h, v + h), point(u, v + h));
            }
    }
    display.EndGroup();
}

struct Session {
    std::string home;
    FX::FXApp* app = nullptr;  // never deleted: the process ends with the GL context in use
    FX::FXMainWindow* window = nullptr;
    DisplayObject model;
    FlawWizard* large = nullptr;
    FlawWizard* empty = nullptr;
    std::string error;

    Session()
    {
        error = KelBench::StartToolkit("kel_bench_flaw_orient", home, app, window);
        if (!error.empty()) return;
        AddCubeBoundary(model, kCellsPerSide);
        large = ToOrientPage(&model);
        empty = ToOrientPage(nullptr);
        if (large == nullptr || empty == nullptr) error = "the orientation page was not painted";
    }

    ~Session()
    {
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    void Pump()
    {
        app->runWhileEvents();
        app->flush(true);
        ::usleep(2000);
    }

    static void Press(FlawWizard* w, FX::FXuint id) { w->handle(nullptr, FXSEL(FX::SEL_COMMAND, id), nullptr); }

    FlawWizard* ToOrientPage(const DisplayObject* modelDisplay)
    {
        auto* wizard = new FlawWizard(window, "Flaw insertion", ViewCameraSet(), modelDisplay, nullptr, nullptr,
                                      nullptr, nullptr, 0);
        wizard->create();
        wizard->show(FX::PLACEMENT_SCREEN);
        Press(wizard, KELWizard::ID_NEXT);
        Press(wizard, KELWizard::ID_NEXT);
        wizard->data->ellipse_crack.a.Set(2.0);
        wizard->data->ellipse_crack.b.Set(1.0);
        Press(wizard, KELWizard::ID_NEXT);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!wizard->orientPage->painted && std::chrono::steady_clock::now() < end) Pump();
        if (!wizard->orientPage->painted) return nullptr;
        for (int i = 0; i < 20; ++i) Pump();
        wizard->hide();
        return wizard;
    }

    // Mean seconds of one value change on `wizard`'s orientation page.
    double Changes(FlawWizard* wizard, int round)
    {
        wizard->show(FX::PLACEMENT_SCREEN);
        for (int i = 0; i < 10; ++i) Pump();
        FlawOrientPanel* page = wizard->orientPage;
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < kChanges; ++k) {
            page->data->rotation_angle[0].Set(std::fmod(round * 7.0 + k * 3.6, 360.0));
            page->canvas->MakeCurrent();
            glFinish();
            page->canvas->MakeNonCurrent();
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wizard->hide();
        return seconds / kChanges;
    }
};

Session& TheSession()
{
    static Session session;
    return session;
}

void BM_OrientRedrawOverLargeModel(benchmark::State& state)
{
    Session& s = TheSession();
    if (!s.error.empty()) {
        state.SkipWithError(s.error.c_str());
        return;
    }
    double model = 0.0, empty = 0.0;
    int round = 0;
    for (auto _ : state) {
        model += s.Changes(s.large, round);
        empty += s.Changes(s.empty, round);
        ++round;
    }
    state.counters["model_ms"] = 1e3 * model / round;
    state.counters["empty_ms"] = 1e3 * empty / round;
    state.counters["ratio"] = model / empty;
    KelBench::ReportAtExit("change over the large model / over the empty display", model / empty,
                           KelBench::AtMost(2.0));
    KelBench::ReportAtExit("one change over the large model", 1e3 * model / round, KelBench::Under(50.0), "ms");
}

}  // namespace

BENCHMARK(BM_OrientRedrawOverLargeModel)->Iterations(3)->Unit(benchmark::kMillisecond);
