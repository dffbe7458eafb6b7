#include "display/display_backend.hpp"

#include <GL/glew.h>

#include <algorithm>
#include <iostream>

#include "display/display_backend_gl1.hpp"
#include "display/display_backend_gl4.hpp"
#include "display/gl_choice.hpp"
#include "ktools/geometry/sphere_meshes.hpp"

namespace {

KELView::GlBackend& ChosenBackend()
{
    static KELView::GlBackend chosen = KELView::kGlNone;
    return chosen;
}

// The corners of the stored sphere triangles turned outwards.
constexpr std::array<std::array<int, 3>, 60> OutwardSphereTriangles()
{
    std::array<std::array<int, 3>, 60> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto t = KTools::SphereTriangleOutward(KTools::kSphere32Triangles[i]);
        out[i] = {t[0], t[1], t[2]};
    }
    return out;
}

}  // namespace

namespace KELView {

GlBackend ChooseGlBackend(GlRequest request, bool loaderOk, const char* glVersion)
{
    if (request == kGlV1 || !loaderOk || glVersion == nullptr) return kGlBackendV1;
    // Major and minor number from the start of the text: digits, a point, digits.
    const char* p = glVersion;
    if (*p < '0' || *p > '9') return kGlBackendV1;
    long major = 0, minor = 0;
    while (*p >= '0' && *p <= '9' && major < 1000) major = major * 10 + (*p++ - '0');
    if (*p != '.') return kGlBackendV1;
    ++p;
    if (*p < '0' || *p > '9') return kGlBackendV1;
    while (*p >= '0' && *p <= '9' && minor < 1000) minor = minor * 10 + (*p++ - '0');
    if (major < 4 || (major == 4 && minor < 5)) return kGlBackendV1;
    return kGlBackendV45;
}

GlBackend GLBackendInUse() { return ChosenBackend(); }

}  // namespace KELView

std::unique_ptr<DisplayBackend> CreateDisplayBackend(DisplayObject* display)
{
    KELView::GlBackend& chosen = ChosenBackend();
    if (chosen == KELView::kGlNone) {
        glewExperimental = GL_TRUE;  // core profiles list no extensions the old way
        const GLenum status = glewInit();
        const bool loaded = status == GLEW_OK;
        if (!loaded) {
            std::cerr << "glew init error: " << reinterpret_cast<const char*>(glewGetErrorString(status)) << '\n';
        }
        // The loader's probe of the extension list is an error in a core profile; it is not the
        // back end's.
        for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {}
        const KELView::GlRequest request = KELView::GetGlRequest();
        const char* version = nullptr;
        if (request != KELView::kGlV1 && loaded) {
            version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        }
        chosen = KELView::ChooseGlBackend(request, loaded && DisplayBackendGlV4::EntryPointsPresent(), version);
        if (chosen == KELView::kGlBackendV1 && request == KELView::kGlV45) {
            std::cerr << "OpenGL version 4.5 not available on\n" << "this hardware, using OpenGL version 1.1\n";
        }
    }
    if (chosen == KELView::kGlBackendV45) return std::make_unique<DisplayBackendGlV4>(display);
    return std::make_unique<DisplayBackendGlV1>(display);
}

Array2D<unsigned> DisplayBackend::ReadPixels()
{
    const int width = display_->ViewportWidth(), height = display_->ViewportHeight();
    Array2D<unsigned> image(width, height);
    KELView::Canvas* canvas = display_->GetCanvasPtr();
    if (canvas == nullptr || !canvas->MakeCurrent()) return image;
    if (image.width == 0 || image.height == 0) {
        canvas->MakeNonCurrent();
        return image;
    }
    // The front buffer is what the window system lets through, not what was drawn: a software
    // OpenGL on a virtual X server gives it back black, a covered or hidden window has no pixels
    // of its own there, and a compositor may hand back an older frame. So the frame is drawn
    // again into the buffer the display draws into (the back buffer of the double-buffered
    // visual) and read there before anything swaps: the capture is the frame the display
    // renders, whatever the screen shows.
    Draw();
    glFinish();
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glReadBuffer(static_cast<GLenum>(drawBuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::unique_ptr<unsigned char[]> row(new unsigned char[4 * static_cast<std::size_t>(width)]);
    for (int i = 0; i < height; ++i) {
        glReadPixels(0, i, width, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.get());
        unsigned* out = image.Row(i);
        for (int c = 0; c < width; ++c) {
            const unsigned char* px = row.get() + 4 * static_cast<std::size_t>(c);
            out[c] = (static_cast<unsigned>(px[0]) << 16) | (static_cast<unsigned>(px[1]) << 8) | px[2];
        }
    }
    canvas->MakeNonCurrent();
    return image;
}

void DisplayBackend::SortFarthestFirst(KTools::List<TransTriItem>& items, const KTools::Vec3D& eye)
{
    for (TransTriItem& item : items) {
        const KTools::Vec3D d = item.centroid - eye;
        item.key = d.Dot(d);
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const TransTriItem& a, const TransTriItem& b) { return a.key > b.key; });
}

const std::array<std::array<std::uint8_t, 8>, 18> MarkerBitmaps = {{
    {0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0xfe, 0x00},  // 0 filled square, 7
    {0x00, 0x7c, 0x7c, 0x7c, 0x7c, 0x7c, 0x00, 0x00},  // 1 filled square, 5
    {0x00, 0x00, 0x38, 0x38, 0x38, 0x00, 0x00, 0x00},  // 2 filled square, 3
    {0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00},  // 3 single pixel
    {0x38, 0x7c, 0xfe, 0xfe, 0xfe, 0x7c, 0x38, 0x00},  // 4 filled disc, 7
    {0x00, 0x38, 0x7c, 0x7c, 0x7c, 0x38, 0x00, 0x00},  // 5 filled disc, 5
    {0x00, 0x00, 0x10, 0x38, 0x10, 0x00, 0x00, 0x00},  // 6 filled disc, 3
    {0x10, 0x38, 0x7c, 0xfe, 0x7c, 0x38, 0x10, 0x00},  // 7 filled diamond, 7
    {0x00, 0x10, 0x38, 0x7c, 0x38, 0x10, 0x00, 0x00},  // 8 filled diamond, 5
    {0x00, 0x00, 0x10, 0x38, 0x10, 0x00, 0x00, 0x00},  // 9 filled diamond, 3
    {0xfe, 0x82, 0x82, 0x82, 0x82, 0x82, 0xfe, 0x00},  // 10 open square, 7
    {0x00, 0x7c, 0x44, 0x44, 0x44, 0x7c, 0x00, 0x00},  // 11 open square, 5
    {0x00, 0x00, 0x38, 0x28, 0x38, 0x00, 0x00, 0x00},  // 12 open square, 3
    {0x38, 0x44, 0x82, 0x82, 0x82, 0x44, 0x38, 0x00},  // 13 open circle, 7
    {0x00, 0x38, 0x44, 0x44, 0x44, 0x38, 0x00, 0x00},  // 14 open circle, 5
    {0x00, 0x00, 0x10, 0x28, 0x10, 0x00, 0x00, 0x00},  // 15 open diamond, 3
    {0x10, 0x28, 0x44, 0x82, 0x44, 0x28, 0x10, 0x00},  // 16 open diamond, 7
    {0x00, 0x10, 0x28, 0x44, 0x28, 0x10, 0x00, 0x00},  // 17 open diamond, 5
}};

const std::array<std::array<double, 3>, 32> SphereMesh::vertices = KTools::kSphere32Vertices;
const std::array<std::array<int, 3>, 60> SphereMesh::triangles = OutwardSphereTriangles();
