// Rendering a large model in the main view (run under Xvfb, llvmpipe):
//   xvfb-run -a -s "-screen 0 1600x1200x24" bench/kel_bench_main_view_render
// The real main-view path on the toolkit: a main window holding a KELCanvas with the view side
// panel (KELViewOptPanel) beside it as the canvas's view controller, the display asked for the
// OpenGL 4.5 back end. Each frame is one left-button drag step sent to the canvas as the toolkit
// delivers a motion event; the canvas hands it to the panel, whose bound rotation turns the
// camera, sets it on the display and renders (SetCamera + Render), and the frame ends with
// glFinish. The model is the closed boundary of a cube tiled with triangles, about 10^5 and about
// 10^6 boundary faces, each face colour per cube side as a model surface shows. Against each, a
// bare GLSL program draws the same vertex data with one glDrawArrays in the same context,
// replaying the drag's transforms frame by frame. Both loops start after a few untimed frames.
// A last loop per size pairs the two frame by frame (a main-view frame, then the bare program
// with its transform), so that both see the same load on a shared machine.
// Goal: the main view within 1.5x of the bare frame time; the ratio of the median frame times
// per size (the means beside it, and the paired medians) is printed at the end.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <fx.h>
#include <FXPNGImage.h>

#include "bench/gui/bare_draw_arrays.hpp"
#include "bench/goal_line.hpp"
#include "display/display_object.hpp"
#include "display/gl_choice.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/io/settings.hpp"
#include "records/views/view_camera_set.hpp"

namespace {

constexpr int kWindowWidth = 1100;
constexpr int kWindowHeight = 860;
constexpr const char* kModelGroup = "model";
// Untimed frames before each loop: the first frames of a process run slower (the driver builds
// its programs and caches), a few dozen of them in the first loop under llvmpipe.
constexpr int kWarmUpFrames = 30;

// The boundary of the unit cube centred at the origin, n x n cells per side, two triangles a
// cell: 12 n^2 faces.
int CubeCells(int faces)
{
    return static_cast<int>(std::lround(std::sqrt(faces / 12.0)));
}

void AddCubeBoundary(DisplayObject& display, int n)
{
    static const int kColours[6][3] = {{200, 60, 60}, {60, 200, 60}, {60, 60, 200},
                                       {200, 200, 60}, {60, 200, 200}, {200, 60, 200}};
    display.BeginGroup(kModelGroup);
    const double h = 1.0 / n;
    for (int side = 0; side < 6; ++side) {
        const int axis = side / 2;
        const double level = side % 2 == 0 ? -0.5 : 0.5;
        display.PushPolyColor(kColours[side][0], kColours[side][1], kColours[side][2], 255);
        // (u, v) span the side; the corner order keeps the outward orientation.
        auto point = [&](double u, double v) {
            double c[3];
            c[axis] = level;
            c[(axis + 1) % 3] = side % 2 == 0 ? v : u;
            c[(axis + 2) % 3] = side % 2 == 0 ? u : v;
            return KTools::Vec3D(c[0], c[1], c[2]);
        };
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const double u0 = -0.5 + i * h, v0 = -0.5 + j * h;
                const KTools::Vec3D a = point(u0, v0), b = point(u0 + h, v0), c = point(u0 + h, v0 + h),
                                    d = point(u0, v0 + h);
                display.AddTriangle(a, b, c);
                display.AddTriangle(a, c, d);
            }
        }
        display.PopPolyColor();
    }
    display.EndGroup();
}

// The toolkit application with the main view, made once; every model size gets a display of its
// own, attached to the panel when its benchmark starts.
struct MainView {
    std::string home;
    FX::FXApp* app = nullptr;  // never deleted: the process ends with the GL context in use
    FX::FXMainWindow* window = nullptr;
    KELCanvas* canvas = nullptr;
    KELViewOptPanel* panel = nullptr;
    std::map<int, std::unique_ptr<DisplayObject>> models;
    std::string error;

    MainView()
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            error = "no DISPLAY: run under xvfb-run";
            return;
        }
        // The user's settings neither steer the mouse bindings nor get touched.
        char pattern[] = "/tmp/kel_bench_home_XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            error = "no private home folder";
            return;
        }
        home = pattern;
        ::setenv("HOME", pattern, 1);
        KTools::Settings::Instance() = KTools::Settings();
        KTools::Settings::Instance().SetAppName("kel_bench_main_view");
        KELView::SetGlRequest(KELView::kGlV45);

        app = new FX::FXApp("kel_bench_main_view", "bench");
        static char name[] = "kel_bench_main_view_render";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        app->init(argc, argv);
        window = new FX::FXMainWindow(app, "main view", nullptr, nullptr, FX::DECOR_ALL, 0, 0, kWindowWidth,
                                      kWindowHeight);
        auto* row = new FX::FXHorizontalFrame(window, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0, 0);
        canvas = new KELCanvas(row, app, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 900, 840);
        panel = new KELViewOptPanel(row, canvas, ViewCameraSet(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                    KELViewOptPanel::kAllParts | FX::LAYOUT_FILL_Y | FX::LAYOUT_RIGHT);
        app->create();
        window->show(FX::PLACEMENT_SCREEN);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(window->shown() && canvas->getWidth() > 1) && std::chrono::steady_clock::now() < end) Pump();
        for (int i = 0; i < 50; ++i) Pump();
        if (canvas->getWidth() <= 1) error = "the main window did not map";
    }

    ~MainView()
    {
        if (!home.empty()) std::filesystem::remove_all(home);
    }

    void Pump()
    {
        app->runWhileEvents();
        app->flush(true);
        ::usleep(2000);
    }

    // The display of about `faces` boundary faces, attached to the panel with the camera fitted
    // to it and drawn once (its buffers built), or null with `error` set.
    DisplayObject* Attach(int faces)
    {
        if (!error.empty()) return nullptr;
        std::unique_ptr<DisplayObject>& model = models[faces];
        if (!model) {
            model = std::make_unique<DisplayObject>();
            AddCubeBoundary(*model, CubeCells(faces));
        }
        panel->AttachDisplay(model.get(), false);
        panel->ResetView(true);  // fits and renders
        Finish();
        if (KELView::GLBackendInUse() != KELView::kGlBackendV45) {
            error = "the OpenGL 4.5 back end is not in use";
            return nullptr;
        }
        return model.get();
    }

    void Finish()
    {
        canvas->MakeCurrent();
        glFinish();
        canvas->MakeNonCurrent();
    }

    // The share of the canvas's pixels, as the X server shows them, that differ from its corner
    // pixel. Built with KEL_LOOK the capture is also kept as `file` (PNG) in the working folder.
    double ModelPixels([[maybe_unused]] const std::string& file)
    {
        const int w = canvas->getWidth(), h = canvas->getHeight();
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, w, h);
        image.create();
        {
            FX::FXDCWindow dc(&image);
            dc.clipChildren(false);
            dc.drawArea(canvas, 0, 0, w, h, 0, 0);
        }
        image.restore();
        long covered = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) covered += image.getPixel(x, y) != image.getPixel(0, 0);
#ifdef KEL_LOOK
        FX::FXFileStream out;
        if (out.open(file.c_str(), FX::FXStreamSave)) image.savePixels(out);
#endif
        return static_cast<double>(covered) / (static_cast<double>(w) * h);
    }

    // One step of a left-button drag to the right and a little up, as the toolkit delivers it.
    void DragStep(int step)
    {
        FX::FXEvent event{};
        event.type = FX::SEL_MOTION;
        event.state = FX::LEFTBUTTONMASK;
        event.last_x = 200 + step % 400;
        event.last_y = 400;
        event.win_x = event.last_x + 3;
        event.win_y = event.last_y - 1;
        event.root_x = event.win_x;
        event.root_y = event.win_y;
        canvas->handle(canvas, FXSEL(FX::SEL_MOTION, 0), &event);
    }
};

MainView& TheMainView()
{
    static MainView view;
    return view;
}

// Per size: seconds per frame of each side, the drag's transforms for the bare replay, and the
// faces drawn. Printed when the process ends.
struct SizeTimings {
    KelBench::FrameTimes mainView;
    KelBench::FrameTimes bare;
    int faces = 0;
    std::vector<DisplayObject::Matrix> matrices;
    // The paired loop: a main-view frame and a bare frame of the same transform one after the
    // other, so that both see the same load on the machine.
    double pairedMain = 0.0;
    double pairedBare = 0.0;
};

double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}
struct Timings {
    std::map<int, SizeTimings> sizes;
    ~Timings()
    {
        bool any = false;
        for (const auto& [requested, t] : sizes) {
            if (t.mainView.median <= 0.0 || t.bare.median <= 0.0) continue;
            if (!any)
                std::printf("\nmain view rotate + Render / bare glDrawArrays, median frame time:\n");
            any = true;
            std::printf("  %8d faces: %8.2f ms / %8.2f ms   (means %.2f ms / %.2f ms = %.2f)\n", t.faces,
                        1e3 * t.mainView.median, 1e3 * t.bare.median, 1e3 * t.mainView.mean, 1e3 * t.bare.mean,
                        t.mainView.mean / t.bare.mean);
            KelBench::PrintGoalLine("  " + std::to_string(t.faces) + " faces: median frame time ratio",
                                    t.mainView.median / t.bare.median, KelBench::AtMost(1.5));
            if (t.pairedMain > 0.0 && t.pairedBare > 0.0)
                std::printf("  %8d faces, paired frames: %8.2f ms / %8.2f ms = %.2f\n", t.faces, 1e3 * t.pairedMain,
                            1e3 * t.pairedBare, t.pairedMain / t.pairedBare);
        }
    }
} timings;

// The model of the benchmark's size attached to the main view, or null with the benchmark
// skipped for the reason the view gives (no display, no 4.5 back end).
DisplayObject* AttachOrSkip(MainView& view, benchmark::State& state)
{
    DisplayObject* model = view.Attach(static_cast<int>(state.range(0)));
    if (model == nullptr) state.SkipWithError(view.error.c_str());
    return model;
}

void BM_MainViewRotate(benchmark::State& state)
{
    MainView& view = TheMainView();
    DisplayObject* model = AttachOrSkip(view, state);
    if (model == nullptr) return;
    SizeTimings& t = timings.sizes[static_cast<int>(state.range(0))];
    t.faces = model->Groups().Lookup(KTools::String(kModelGroup))->triangles->Count();
    t.matrices.clear();
    const KELView::Camera before = view.panel->GetViewRecord()->current;
    int step = 0;
    t.mainView = KelBench::TimedFrames(state, kWarmUpFrames, [&] {
        view.DragStep(step++);
        view.Finish();
        t.matrices.push_back(model->TransMatrix());
    });
    // A drag that turned nothing measured nothing.
    if ((view.panel->GetViewRecord()->current.eye - before.eye).Length() < 1e-9) {
        t.mainView = {};
        state.SkipWithError("the drag did not turn the camera");
        return;
    }
    // The model must be what was drawn: the share of the canvas's pixels on the screen that are
    // not background (the corner pixel; the fitted cube lies well inside the view).
    const double covered = view.ModelPixels("main_view_render_" + std::to_string(state.range(0)) + ".png");
    if (covered == 0) {
        t.mainView = {};
        state.SkipWithError("the model is not in view");
        return;
    }
    state.counters["faces"] = t.faces;
    state.counters["model_pixels"] = covered;
}

void BM_BareDrawArrays(benchmark::State& state)
{
    MainView& view = TheMainView();
    DisplayObject* model = AttachOrSkip(view, state);
    if (model == nullptr) return;
    SizeTimings& t = timings.sizes[static_cast<int>(state.range(0))];
    if (t.matrices.empty()) t.matrices.push_back(model->TransMatrix());
    const int width = model->ViewportWidth(), height = model->ViewportHeight();
    view.canvas->MakeCurrent();
    KelBench::BareDrawArrays bare(*model, kModelGroup);
    view.canvas->MakeNonCurrent();
    if (!bare.Ok()) {
        state.SkipWithError("the bare GLSL 4.50 program did not link");
        return;
    }
    std::size_t frame = 0;
    t.bare = KelBench::TimedFrames(state, kWarmUpFrames, [&] {
        const DisplayObject::Matrix& m = t.matrices[frame++ % t.matrices.size()];
        view.canvas->MakeCurrent();
        bare.Draw(m, width, height);
        view.canvas->SwapBuffers();
        glFinish();
        view.canvas->MakeNonCurrent();
    });
    view.canvas->MakeCurrent();
    bare.Release();
    view.canvas->MakeNonCurrent();
    state.counters["faces"] = bare.VertexCount() / 3;
}

void BM_PairedFrames(benchmark::State& state)
{
    MainView& view = TheMainView();
    DisplayObject* model = AttachOrSkip(view, state);
    if (model == nullptr) return;
    SizeTimings& t = timings.sizes[static_cast<int>(state.range(0))];
    view.canvas->MakeCurrent();
    KelBench::BareDrawArrays bare(*model, kModelGroup);
    view.canvas->MakeNonCurrent();
    if (!bare.Ok()) {
        state.SkipWithError("the bare GLSL 4.50 program did not link");
        return;
    }
    std::vector<double> mainSeconds, bareSeconds;
    int step = 0;
    auto pair = [&](bool timed) {
        const auto start = std::chrono::steady_clock::now();
        view.DragStep(step++);
        view.Finish();
        const auto middle = std::chrono::steady_clock::now();
        view.canvas->MakeCurrent();
        bare.Draw(model->TransMatrix(), model->ViewportWidth(), model->ViewportHeight());
        view.canvas->SwapBuffers();
        glFinish();
        view.canvas->MakeNonCurrent();
        if (!timed) return;
        mainSeconds.push_back(std::chrono::duration<double>(middle - start).count());
        bareSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - middle).count());
    };
    for (int i = 0; i < kWarmUpFrames; ++i) pair(false);
    for (auto _ : state) pair(true);
    view.canvas->MakeCurrent();
    bare.Release();
    view.canvas->MakeNonCurrent();
    t.pairedMain = Median(mainSeconds);
    t.pairedBare = Median(bareSeconds);
    state.counters["main_ms"] = 1e3 * t.pairedMain;
    state.counters["bare_ms"] = 1e3 * t.pairedBare;
}

}  // namespace

// Each size: the main view, then the baseline replaying its drag.
BENCHMARK(BM_MainViewRotate)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_BareDrawArrays)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_MainViewRotate)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_BareDrawArrays)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(30);
// Then both sides frame by frame in one loop, per size.
BENCHMARK(BM_PairedFrames)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_PairedFrames)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
