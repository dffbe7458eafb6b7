// Rendering a large model with the OpenGL 4.5 back end (run under Xvfb, llvmpipe):
//   xvfb-run -a -s "-screen 0 1600x1200x24" bench/kel_bench_display_render
// `Update` of a display of 10^6 opaque triangles (every buffer rebuilt), and a camera-only redraw
// of it, against a bare GLSL program drawing the same vertex data with glDrawArrays in the same
// context. Goal: the redraw within 1.3x of the bare program's frame time; the ratio is printed at
// the end. Every frame ends with glFinish so that the time is the whole frame's.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/gui/bare_draw_arrays.hpp"
#include "bench/goal_line.hpp"
#include "display/display_backend.hpp"
#include "display/display_object.hpp"
#include "display/gl_choice.hpp"
#include "testsupport/gl/glx_test_canvas.hpp"

namespace {

constexpr int kWindow = 800;
constexpr int kColumns = 1000;
constexpr int kRows = 500;  // 1000 x 500 quads: 10^6 triangles

struct Scene {
    std::unique_ptr<KelTest::GlxTestCanvas> canvas;
    std::unique_ptr<DisplayObject> display;
    bool ok = false;

    Scene()
    {
        KELView::SetGlRequest(KELView::kGlV45);
        canvas = std::make_unique<KelTest::GlxTestCanvas>(kWindow, kWindow);
        if (!canvas->IsOpen()) {
            std::fprintf(stderr, "no OpenGL window: %s\n", canvas->Error().c_str());
            return;
        }
        display = std::make_unique<DisplayObject>();
        display->SetCanvas(canvas.get());
        display->SetViewportSize(kWindow, kWindow);
        display->SetShowAxes(false);
        display->SetCamera(CameraAt(0.0));
        display->BeginGroup("solid");
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const double x = c - kColumns / 2.0;
                const double y = 2.0 * r - kRows;
                const double z = 2.0 * std::sin(0.01 * x) * std::cos(0.013 * y);
                display->AddQuad(KTools::Vec3D(x, y, z), KTools::Vec3D(x + 1, y, z), KTools::Vec3D(x + 1, y + 2, z),
                                 KTools::Vec3D(x, y + 2, z));
            }
        }
        display->EndGroup();
        display->Render();
        ok = KELView::GLBackendInUse() == KELView::kGlBackendV45;
        if (!ok) std::fprintf(stderr, "the OpenGL 4.5 back end is not in use\n");
    }

    // The camera turned by `angle` radians about the model's y axis, the whole model in view.
    static KELView::Camera CameraAt(double angle)
    {
        KELView::Camera c;
        c.eye = KTools::Vec3D(1500.0 * std::sin(angle), 200.0, 1500.0 * std::cos(angle));
        c.centre = KTools::Vec3D(0.0, 0.0, 0.0);
        c.up = KTools::Vec3D(0.0, 1.0, 0.0);
        c.fieldOfView = 40.0;
        c.nearDist = 100.0;
        c.farDist = 4000.0;
        return c;
    }

    void Finish()
    {
        canvas->MakeCurrent();
        glFinish();
        canvas->MakeNonCurrent();
    }
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// Seconds per iteration of each benchmark, for the closing ratio.
struct Timings {
    double redraw = 0.0;
    double bare = 0.0;
    std::vector<DisplayObject::Matrix> matrices;  ///< the redraw's view matrices, replayed by the bare program
    ~Timings()
    {
        if (redraw > 0.0 && bare > 0.0)
            KelBench::PrintGoalLine("\ncamera redraw / bare glDrawArrays frame time ratio", redraw / bare,
                                    KelBench::AtMost(1.3));
    }
} timings;

void BM_Update(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL 4.5 display");
        return;
    }
    DisplayObject::Group* solid = scene.display->Groups().Lookup(KTools::String("solid"));
    KelBench::Timed(state, [&] {
        solid->changeBits |= DisplayObject::kTrianglesBit;
        scene.canvas->MakeCurrent();
        scene.display->Backend()->Update();
        glFinish();
        scene.canvas->MakeNonCurrent();
    });
    state.counters["triangles"] = static_cast<double>(solid->triangles->Count());
}

void BM_CameraRedraw(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL 4.5 display");
        return;
    }
    double angle = 0.0;
    timings.redraw = KelBench::Timed(state, [&] {
        angle += 0.01;
        scene.display->SetCamera(Scene::CameraAt(angle));
        scene.display->Render();
        scene.Finish();
        timings.matrices.push_back(scene.display->TransMatrix());
    });
}

void BM_BareDrawArrays(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL 4.5 display");
        return;
    }
    scene.canvas->MakeCurrent();
    KelBench::BareDrawArrays bare(*scene.display, "solid");
    scene.canvas->MakeNonCurrent();
    if (!bare.Ok()) {
        state.SkipWithError("the bare GLSL 4.50 program did not link");
        return;
    }
    if (timings.matrices.empty()) timings.matrices.push_back(scene.display->TransMatrix());
    std::size_t frame = 0;
    timings.bare = KelBench::Timed(state, [&] {
        // The camera path of the redraw, frame by frame.
        const DisplayObject::Matrix& m = timings.matrices[frame++ % timings.matrices.size()];
        scene.canvas->MakeCurrent();
        bare.Draw(m, kWindow, kWindow);
        scene.canvas->SwapBuffers();
        glFinish();
        scene.canvas->MakeNonCurrent();
    });
}

}  // namespace

BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CameraRedraw)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareDrawArrays)->Unit(benchmark::kMillisecond)->Iterations(20);
