#pragma once
// The baseline the rendering benchmarks measure the display against: a bare GLSL program that
// draws one display group's opaque triangles with a single glDrawArrays, the same vertex data in
// the OpenGL 4.5 back end's layout, the same transform and colour, no lighting and no clip
// distances. It runs in whatever context is current (the display's own), so both sides share
// the driver, the window and the pixel format. Also the per-iteration timer the benchmarks
// report their closing ratios from. Header only: include GL/glew.h first and link the display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "display/display_object.hpp"

namespace KelBench {

class BareDrawArrays {
public:
    /// Builds the program and uploads the triangles of `group` (none when it has none); the
    /// context must be current.
    BareDrawArrays(const DisplayObject& display, const char* group)
    {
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
        program_ = glCreateProgram();
        const GLuint v = Stage(GL_VERTEX_SHADER, vs);
        const GLuint f = Stage(GL_FRAGMENT_SHADER, fs);
        glAttachShader(program_, v);
        glAttachShader(program_, f);
        glLinkProgram(program_);
        glDeleteShader(v);
        glDeleteShader(f);
        GLint linked = GL_FALSE;
        glGetProgramiv(program_, GL_LINK_STATUS, &linked);
        ok_ = linked == GL_TRUE;
        mvp_ = glGetUniformLocation(program_, "trans_mtx");

        // All positions, then all colours.
        std::vector<float> data;
        const DisplayObject::Group* solid = display.Groups().Lookup(KTools::String(group));
        const int n = solid != nullptr && solid->triangles ? solid->triangles->Count() : 0;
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
            for (int k = 0; k < 3; ++k) data.insert(data.end(), {c.r, c.g, c.b, 1.0f});
        }
        vertexCount_ = 3 * n;
        glCreateBuffers(1, &buffer_);
        glNamedBufferStorage(buffer_, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), 0);
        glCreateVertexArrays(1, &array_);
        glVertexArrayVertexBuffer(array_, 0, buffer_, 0, 12);
        glVertexArrayAttribFormat(array_, 0, 3, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(array_, 0, 0);
        glEnableVertexArrayAttrib(array_, 0);
        glVertexArrayVertexBuffer(array_, 1, buffer_, static_cast<GLintptr>(12) * vertexCount_, 16);
        glVertexArrayAttribFormat(array_, 1, 4, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(array_, 1, 1);
        glEnableVertexArrayAttrib(array_, 1);
    }

    BareDrawArrays(const BareDrawArrays&) = delete;
    BareDrawArrays& operator=(const BareDrawArrays&) = delete;

    /// Frees the GL objects; the context must be current (the destructor does not touch GL, as
    /// the context may be gone by then).
    void Release()
    {
        glDeleteVertexArrays(1, &array_);
        glDeleteBuffers(1, &buffer_);
        glDeleteProgram(program_);
        array_ = buffer_ = program_ = 0;
    }

    /// False when the program did not link (the driver has no GLSL 4.50).
    bool Ok() const { return ok_; }
    int VertexCount() const { return vertexCount_; }

    /// One frame into a `width` x `height` viewport: clear, depth test, the draw. The caller
    /// swaps and finishes.
    void Draw(const DisplayObject::Matrix& m, int width, int height) const
    {
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glUseProgram(program_);
        glUniformMatrix4dv(mvp_, 1, GL_FALSE, m.data());
        glBindVertexArray(array_);
        glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
        glBindVertexArray(0);
        glUseProgram(0);
    }

private:
    static GLuint Stage(GLenum type, const char* text)
    {
        const GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    }

    GLuint program_ = 0;
    GLuint array_ = 0;
    GLuint buffer_ = 0;
    GLint mvp_ = -1;
    int vertexCount_ = 0;
    bool ok_ = false;
};

/// Runs the benchmark's loop over `body` and returns the mean seconds per iteration, measured
/// by the wall clock around the body alone.
template <class Body>
double Timed(benchmark::State& state, Body body)
{
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0.0;
}

/// The mean and the median seconds of a loop's iterations; the median stands for the frame when
/// other work on the machine stalls some frames.
struct FrameTimes {
    double mean = 0.0;
    double median = 0.0;
};

/// Runs `warmUp` untimed calls of `body` (the driver builds its programs on first use), then the
/// benchmark's loop over it, each iteration timed by the wall clock around the body alone.
template <class Body>
FrameTimes TimedFrames(benchmark::State& state, int warmUp, Body body)
{
    for (int i = 0; i < warmUp; ++i) body();
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        body();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    FrameTimes t;
    if (seconds.empty()) return t;
    for (const double s : seconds) t.mean += s;
    t.mean /= static_cast<double>(seconds.size());
    std::sort(seconds.begin(), seconds.end());
    const std::size_t n = seconds.size();
    t.median = n % 2 == 1 ? seconds[n / 2] : 0.5 * (seconds[n / 2 - 1] + seconds[n / 2]);
    return t;
}

}  // namespace KelBench
