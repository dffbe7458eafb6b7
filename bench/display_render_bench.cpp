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

#include "display/display_backend.hpp"
#include "display/display_object.hpp"
#include "display/gl_choice.hpp"
#include "testsupport/gl/glx_test_canvas.hpp"

namespace {

// Side in pixels of the canvas, the display's viewport and the bare program's `glViewport`, so
// both renderers fill the same pixel area.
constexpr int kWindow = 800;
constexpr int kColumns = 1000;
// A quad is 1 wide and 2 high, so the 1000 x 500 quads cover a 1000 x 1000 square centred on the
// origin.
constexpr int kRows = 500;  // 1000 x 500 quads: 10^6 triangles

struct Scene {
    // Declared before `display`, so it is destroyed after it: the display keeps working with a
    // live canvas until its own destructor has run.
    std::unique_ptr<KelTest::GlxTestCanvas> canvas;
    std::unique_ptr<DisplayObject> display;
    // Stays false when the window cannot be opened or another back end is chosen; the benchmarks
    // test it and skip themselves.
    bool ok = false;

    Scene()
    {
        // This is a request made ahead of the canvas; which back end really serves the display is
        // checked after the first render below.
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
                // Column 0 starts at x = -500 and column 999 ends at 500; row 0 starts at y = -500
                // and row 499 ends at 498 + 2 = 500. The four corners share one z, within 2 of
                // zero, so each quad is flat and neighbours differ slightly in height.
                const double x = c - kColumns / 2.0;
                const double y = 2.0 * r - kRows;
                const double z = 2.0 * std::sin(0.01 * x) * std::cos(0.013 * y);
                display->AddQuad(KTools::Vec3D(x, y, z), KTools::Vec3D(x + 1, y, z), KTools::Vec3D(x + 1, y + 2, z),
                                 KTools::Vec3D(x, y + 2, z));
            }
        }
        display->EndGroup();
        // A complete frame outside the timed loops, so first-frame work is not charged to the
        // redraw benchmark, and the back end can then be checked.
        display->Render();
        ok = KELView::GLBackendInUse() == KELView::kGlBackendV45;
        if (!ok) std::fprintf(stderr, "the OpenGL 4.5 back end is not in use\n");
    }

    // The camera turned by `angle` radians about the model's y axis, the whole model in view.
    static KELView::Camera CameraAt(double angle)
    {
        // The eye stays about 1513 from the origin and the model reaches about 707 from it, so its
        // distances lie between roughly 806 and 2220 at any angle, inside the 100 to 4000 depth
        // range.
        KELView::Camera c;
        c.eye = KTools::Vec3D(1500.0 * std::sin(angle), 200.0, 1500.0 * std::cos(angle));
        c.centre = KTools::Vec3D(0.0, 0.0, 0.0);
        c.up = KTools::Vec3D(0.0, 1.0, 0.0);
        c.fieldOfView = 40.0;
        c.nearDist = 100.0;
        c.farDist = 4000.0;
        return c;
    }

    // `glFinish` acts on the thread's current context, hence the pair of calls around it. It
    // blocks until the queued commands are done; without it a timing would stop at their
    // submission.
    void Finish()
    {
        canvas->MakeCurrent();
        glFinish();
        canvas->MakeNonCurrent();
    }
};

// Built on the first call and then shared, so the window and the model are set up once, before the
// caller's timed loop starts.
Scene& TheScene()
{
    static Scene scene;
    return scene;
}

// The bare program: the same transform and colour, no lighting, no clip distances.
struct BareProgram {
    GLuint program = 0;
    GLuint array = 0;
    GLuint buffer = 0;
    GLint mvp = -1;
    int vertexCount = 0;

    static GLuint Stage(GLenum type, const char* text)
    {
        const GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    }

    // Needs the display's context to be current, since it creates GL objects from the first
    // statement on.
    explicit BareProgram(const DisplayObject& display)
    {
        // Positions arrive as floats but are multiplied by the matrix in double precision, and the
        // product is narrowed to float for `gl_Position`.
        const char* vs = "#version 450 core\n"
                         "layout(location = 0) in vec3 position;\n"
                         "layout(location = 1) in vec4 color;\n"
                         "uniform dmat4 trans_mtx;\n"
                         "out vec4 frag_color;\n"
                         "void main() { gl_Position = vec4(trans_mtx * dvec4(position, 1.0)); frag_color = color; }\n";
        const char* fs = "#version 450 core\n"
                         "in vec4 frag_color;\n"
                         "layout(location = 0) out vec4 out_color;\n"
                         "void main() { out_color = frag_color; }\n";
        program = glCreateProgram();
        const GLuint v = Stage(GL_VERTEX_SHADER, vs);
        const GLuint f = Stage(GL_FRAGMENT_SHADER, fs);
        glAttachShader(program, v);
        glAttachShader(program, f);
        glLinkProgram(program);
        // A shader still attached to a program is merely marked for deletion here and goes away
        // with the program.
        glDeleteShader(v);
        glDeleteShader(f);
        mvp = glGetUniformLocation(program, "trans_mtx");

        // The triangles' vertex data in the back end's layout: all positions, then all colours.
        std::vector<float> data;
        const DisplayObject::Group* solid = display.Groups().Lookup(KTools::String("solid"));
        // A missing group or triangle list counts as zero triangles.
        const int n = solid != nullptr && solid->triangles ? solid->triangles->Count() : 0;
        // 21 floats a triangle: 3 corners x 3 coordinates plus 3 corners x 4 colour components.
        // For 10^6 triangles that is 84 MB, reserved at once to avoid regrowth.
        data.reserve(static_cast<std::size_t>(n) * 21);
        for (int i = 0; i < n; ++i) {
            for (const KTools::Vec3D& p : (*solid->triangles)[i].pts) {
                data.push_back(static_cast<float>(p.x));
                data.push_back(static_cast<float>(p.y));
                data.push_back(static_cast<float>(p.z));
            }
        }
        for (int i = 0; i < n; ++i) {
            const KELView::Color& c = (*solid->triangles)[i].color;
            // The colour belongs to the triangle but `glDrawArrays` reads attributes per vertex,
            // so it is repeated for the three corners, with alpha 1 for opaque.
            for (int k = 0; k < 3; ++k) data.insert(data.end(), {c.r, c.g, c.b, 1.0f});
        }
        vertexCount = 3 * n;
        glCreateBuffers(1, &buffer);
        // Flags of 0 make the storage immutable and unmappable, which suits data uploaded once and
        // then just drawn.
        glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), 0);
        glCreateVertexArrays(1, &array);
        glVertexArrayVertexBuffer(array, 0, buffer, 0, 12);
        glVertexArrayAttribFormat(array, 0, 3, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(array, 0, 0);
        glEnableVertexArrayAttrib(array, 0);
        // Colours begin where the positions end: 3 x 10^6 vertices x 12 bytes = byte 36,000,000.
        // The cast comes before the product so that it is computed in the pointer-sized type.
        glVertexArrayVertexBuffer(array, 1, buffer, static_cast<GLintptr>(12) * vertexCount, 16);
        glVertexArrayAttribFormat(array, 1, 4, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(array, 1, 1);
        glEnableVertexArrayAttrib(array, 1);
    }

    // Expects the context to be current. It is shared with the display, so the viewport and depth
    // test are set again here instead of being assumed.
    void Draw(const DisplayObject::Matrix& m)
    {
        glViewport(0, 0, kWindow, kWindow);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program);
        // `GL_FALSE` means no transposing: the matrix is handed over in column-major order.
        glUniformMatrix4dv(mvp, 1, GL_FALSE, m.data());
        glBindVertexArray(array);
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        glBindVertexArray(0);
        glUseProgram(0);
    }
};

// Seconds per iteration of each benchmark, for the closing ratio.
struct Timings {
    // Mean seconds per frame; 0 means that the benchmark did not run.
    double redraw = 0.0;
    double bare = 0.0;
    std::vector<DisplayObject::Matrix> matrices;  ///< the redraw's view matrices, replayed by the bare program
    ~Timings()
    {
        // Runs at program exit, after the benchmark report. If a filter left out either benchmark,
        // there is no ratio to print.
        if (redraw > 0.0 && bare > 0.0)
            std::printf("\ncamera redraw / bare glDrawArrays frame time ratio: %.2f (goal <= 1.30)\n", redraw / bare);
    }
} timings;

template <class Body>
double Timed(benchmark::State& state, Body body)
{
    // The body is timed by hand because the ratio needs the mean as a number inside the program,
    // besides the library's own report.
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return total / static_cast<double>(state.iterations());
}

void BM_Update(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.ok) {
        state.SkipWithError("no OpenGL 4.5 display");
        return;
    }
    DisplayObject::Group* solid = scene.display->Groups().Lookup(KTools::String("solid"));
    Timed(state, [&] {
        // Marked again in each iteration, so that every `Update` is asked to rebuild the triangles
        // and not just the first.
        solid->changeBits |= DisplayObject::kTrianglesBit;
        // `Update` is called straight on the back end, so the context is made current here.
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
    timings.redraw = Timed(state, [&] {
        // Twenty iterations turn the camera from 0.01 to 0.20 radians; the geometry is left
        // untouched.
        angle += 0.01;
        scene.display->SetCamera(Scene::CameraAt(angle));
        scene.display->Render();
        scene.Finish();
        // Read after the frame, for the bare program to replay the same views.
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
    BareProgram bare(*scene.display);
    scene.canvas->MakeNonCurrent();
    // When the redraw benchmark was filtered out there is no recorded path, and the scene's
    // present view is used for all frames. This also keeps the modulo below from dividing by zero.
    if (timings.matrices.empty()) timings.matrices.push_back(scene.display->TransMatrix());
    std::size_t frame = 0;
    timings.bare = Timed(state, [&] {
        // The camera path of the redraw, frame by frame.
        const DisplayObject::Matrix& m = timings.matrices[frame++ % timings.matrices.size()];
        scene.canvas->MakeCurrent();
        bare.Draw(m);
        // Swapped before `glFinish`, so that the swap is part of the measured frame.
        scene.canvas->SwapBuffers();
        glFinish();
        scene.canvas->MakeNonCurrent();
    });
}

}  // namespace

BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond)->Iterations(5);
// Registered ahead of the bare benchmark, which replays the matrices recorded here; the equal
// iteration counts give both the same 20 views.
BENCHMARK(BM_CameraRedraw)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BareDrawArrays)->Unit(benchmark::kMillisecond)->Iterations(20);
