/*
 * Draws the display object's groups through OpenGL 4.5 direct state access calls. Update turns
 * changed lists into per-group records that hold a vertex array and its buffers, and collects raw
 * pointers to them in one draw list per kind; Draw walks those lists, first the model scene with
 * depth test and clip planes, then the screen-fixed layer, then the axes triad. Both need the
 * display's context current, since they also empty the shared trash in which dying records leave
 * their OpenGL names. Transparent triangles live in a separate list that is sorted and uploaded
 * again at each draw.
 */
#include "display/display_backend_gl4.hpp"

#include <GL/glew.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "display/display_backend_gl4_shaders.hpp"
#include "display/font_faces.hpp"
#include "display/math/coverage_map.hpp"
#include "display/math/eqn_renderer.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

// The OpenGL names of one group record. A record never deletes them itself: the group that owns
// it may discard it while another context, or none, is current, so its names go to the back end's
// trash and are deleted at the next Update or Draw, with this display's context current.
struct DisplayBackendGlV4::Trash {
    std::vector<GLuint> arrays;
    std::vector<GLuint> buffers;
    std::vector<GLuint> textures;
};

namespace {

// Plain holder of names with no destructor: copying it copies the names, and dropping it releases
// nothing. An owner therefore calls Delete when the right context is current, or MoveTo when that
// is not certain. Both set the names to 0, so a second call does nothing.
struct GlNames {
    GLuint array = 0;
    GLuint buffers[3] = {0, 0, 0};
    GLuint texture = 0;

    void Delete()
    {
        if (array != 0) glDeleteVertexArrays(1, &array);
        for (GLuint& b : buffers) {
            if (b != 0) glDeleteBuffers(1, &b);
            b = 0;
        }
        if (texture != 0) glDeleteTextures(1, &texture);
        array = 0;
        texture = 0;
    }
    // Makes no OpenGL call, so it works with another context current or with none. The names stay
    // allocated until FlushTrash runs.
    void MoveTo(DisplayBackendGlV4::Trash& trash)
    {
        if (array != 0) trash.arrays.push_back(array);
        for (GLuint& b : buffers) {
            if (b != 0) trash.buffers.push_back(b);
            b = 0;
        }
        if (texture != 0) trash.textures.push_back(texture);
        array = 0;
        texture = 0;
    }
};

}  // namespace

struct DisplayBackendGlV4::PointRecord : GlNames {
    int count = 0;
};
// One width serves the whole record, because its lines go out in a single glDrawArrays call and
// glLineWidth cannot change within it.
struct DisplayBackendGlV4::LineRecord : GlNames {
    float width = 1.0f;
    int vertexCount = 0;
};
struct DisplayBackendGlV4::TextRecord : GlNames {
    int count = 0;
};
struct DisplayBackendGlV4::TriangleRecord : GlNames {
    int vertexCount = 0;
};
// Holds no OpenGL names: the spheres share one mesh, and what differs per item goes to the shader
// as uniforms. The three lists run in parallel, so index i means the same item in each.
struct DisplayBackendGlV4::FixedRecord {
    KTools::List<KTools::Vec3D> points;
    KTools::List<double> sizes;
    KTools::List<KELView::Color> colors;
};

// The back end's record of one group: one slot per kind (the transparent triangles live in the
// back end's own list, so their slot stays empty).
struct DisplayBackendGlV4::GroupRecord : DisplayObject::DispData {
    explicit GroupRecord(std::shared_ptr<Trash> bin) : trash(std::move(bin)) {}
    ~GroupRecord() override
    {
        // The fixed items are left out because their record has no names to hand over. A slot that
        // was never filled, or was reset, is null here and is skipped.
        GlNames* all[] = {markers.get(),       vectors.get(),       texts.get(),           triangles.get(),
                          screenMarkers.get(), screenVectors.get(), screenTexts.get(), screenTriangles.get(),
                          callouts.get()};
        for (GlNames* names : all) {
            if (names != nullptr) names->MoveTo(*trash);
        }
    }
    GroupRecord(const GroupRecord&) = delete;
    GroupRecord& operator=(const GroupRecord&) = delete;

    // Shared with the back end, so the bin still exists for a record that is destroyed after the
    // back end itself.
    std::shared_ptr<Trash> trash;
    std::unique_ptr<PointRecord> markers;
    std::unique_ptr<LineRecord> vectors;
    std::unique_ptr<TextRecord> texts;
    std::unique_ptr<TriangleRecord> triangles;
    std::unique_ptr<PointRecord> screenMarkers;
    std::unique_ptr<LineRecord> screenVectors;
    std::unique_ptr<TextRecord> screenTexts;
    std::unique_ptr<TriangleRecord> screenTriangles;
    std::unique_ptr<FixedRecord> fixeds;
    std::unique_ptr<LineRecord> callouts;
};

namespace {

using Group = DisplayObject::Group;

constexpr int kMarkerTableBytes = 18 * 8;
// Offset given to a marker whose type has no bitmap: past the table, so it draws nothing.
constexpr GLuint kNoMarker = 0xffffffffu;

// Plain texts through the display font's face; a display whose font failed to load (index -1)
// draws them as nothing, without asking the face list.
bool MeasurePlainText(const KTools::String& text, int& width, int& ascent, int& depth)
{
    // Zeroed before the face check, so a display without a font reports an empty size.
    // PrepareTextImage turns a false result into an empty image, which takes no bytes in the pixel
    // buffer.
    width = ascent = depth = 0;
    const int face = DisplayObject::DisplayFontFace();
    if (face < 0) return false;
    int bytes = 0;
    KTools::MeasureText(KTools::FontFaces(), face, text.CStr(), width, ascent, depth, bytes);
    return bytes > 0;
}

// Writes into a slice whose size came from MeasurePlainText, so both must use the same face and
// the same text. A different face here could write past the slice.
void RenderPlainText(const KTools::String& text, unsigned char* pixels)
{
    const int face = DisplayObject::DisplayFontFace();
    if (face >= 0) KTools::RenderText(KTools::FontFaces(), face, text.CStr(), pixels, true);
}

// Math texts through the equation renderer at 1.5 times the display font's 8 points.
bool RenderMathCoverage(const KTools::String& text, CoverageMap& map)
{
    EqnRenderer& renderer = EqnRenderer::Instance();
    renderer.PushSize(12);
    renderer.RenderCoverage(text, map);
    renderer.PopSize();
    // DrawTextImage copies width x height bytes from the map without further checks, so a map
    // whose pixel count disagrees with its size is refused here.
    return !map.Empty() && map.pixels.size() == static_cast<std::size_t>(map.width) * map.height;
}

// A buffer of immutable storage, mapped write-only and filled by `fill` (at least one byte, as
// zero-sized storage is an error). When the mapping fails the contents stay undefined and the
// draw shows whatever the driver left; nothing is written through a null pointer.
template <class Fill>
GLuint MakeFilledBuffer(std::size_t bytes, Fill&& fill)
{
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    const std::size_t size = std::max<std::size_t>(bytes, 4);
    // Immutable storage cannot be resized, which is why a changed list gets a new buffer instead
    // of a larger old one. GL_MAP_WRITE_BIT must be given at creation, or the write-only mapping
    // below would be an error.
    glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(size), nullptr, GL_MAP_WRITE_BIT);
    if (void* p = glMapNamedBuffer(buffer, GL_WRITE_ONLY)) {
        fill(static_cast<unsigned char*>(p));
        glUnmapNamedBuffer(buffer);
    }
    return buffer;
}

// For data that does not change after creation: with flags 0 the buffer can be neither mapped nor
// updated from the client. OpenGL copies the data during the call, so callers may pass local
// arrays. The size must not be zero, as there is no minimum here as in MakeFilledBuffer.
GLuint MakeStaticBuffer(std::size_t bytes, const void* data)
{
    GLuint buffer = 0;
    glCreateBuffers(1, &buffer);
    glNamedBufferStorage(buffer, static_cast<GLsizeiptr>(bytes), data, 0);
    return buffer;
}

// Attribute 0: positions (three floats) from the start of `buffer`; attribute 1: colours of
// `colorSize` floats starting where the `count` positions end; attribute 2 (when `intBuffer` is
// set): `intSize` unsigned per vertex from its own buffer.
void BindLayout(GLuint array, GLuint buffer, int count, int colorSize, GLuint intBuffer = 0, int intSize = 0)
{
    // The stride of 12 bytes is three packed floats. The count must be the number of vertices, not
    // of primitives, as it fixes where the colours start: two triangles have 6 vertices, so their
    // colours begin at byte 72.
    glVertexArrayVertexBuffer(array, 0, buffer, 0, 12);
    glVertexArrayAttribFormat(array, 0, 3, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(array, 0, 0);
    glEnableVertexArrayAttrib(array, 0);
    if (colorSize > 0) {
        glVertexArrayVertexBuffer(array, 1, buffer, static_cast<GLintptr>(12) * count, 4 * colorSize);
        glVertexArrayAttribFormat(array, 1, colorSize, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(array, 1, 1);
        glEnableVertexArrayAttrib(array, 1);
    }
    if (intBuffer != 0) {
        glVertexArrayVertexBuffer(array, 2, intBuffer, 0, 4 * intSize);
        glVertexArrayAttribIFormat(array, 2, intSize, GL_UNSIGNED_INT, 0);
        glVertexArrayAttribBinding(array, 2, 2);
        glEnableVertexArrayAttrib(array, 2);
    }
}

GLuint MakeArray()
{
    GLuint array = 0;
    glCreateVertexArrays(1, &array);
    return array;
}

// Takes the pointer by reference and moves it on by three floats, so successive calls fill a
// buffer without an index. The double coordinates are narrowed to float here.
void PutPoint(float*& out, const KTools::Vec3D& p)
{
    *out++ = static_cast<float>(p.x);
    *out++ = static_cast<float>(p.y);
    *out++ = static_cast<float>(p.z);
}

void PutRgb(float*& out, const KELView::Color& c)
{
    *out++ = c.r;
    *out++ = c.g;
    *out++ = c.b;
}

// Empties the slot for a rebuild and needs the context current, as Delete frees the old names at
// once. An existing record is overwritten in place and not reallocated, so its address stays the
// same. Without the Delete, assigning a new record would lose the old names and leak their
// objects.
template <class Record>
Record& FreshRecord(std::unique_ptr<Record>& slot)
{
    if (slot) {
        slot->Delete();
        *slot = Record();
    } else {
        slot = std::make_unique<Record>();
    }
    return *slot;
}

void FillMarkers(DisplayBackendGlV4::PointRecord& record, const KTools::List<DisplayObject::Marker>& markers)
{
    const int n = markers.Count();
    record.count = n;
    // 24 bytes per marker: three position floats and three colour floats. All positions come first
    // and the colours follow, as BindLayout expects; with 2 markers the colours start at byte 24.
    record.buffers[0] = MakeFilledBuffer(static_cast<std::size_t>(n) * 24, [&](unsigned char* bytes) {
        auto* out = reinterpret_cast<float*>(bytes);
        for (const DisplayObject::Marker& m : markers) PutPoint(out, m.pos);
        for (const DisplayObject::Marker& m : markers) PutRgb(out, m.color);
    });
    record.buffers[1] = MakeFilledBuffer(static_cast<std::size_t>(n) * 4, [&](unsigned char* bytes) {
        auto* out = reinterpret_cast<GLuint*>(bytes);
        // A type's bitmap takes eight consecutive texels of the marker table, so the shader gets
        // the first one: type 5 starts at texel 40. This must match the row order in
        // EnsureMarkerTexture.
        for (const DisplayObject::Marker& m : markers) {
            *out++ = m.type >= 0 && m.type < 18 ? static_cast<GLuint>(m.type) * 8u : kNoMarker;
        }
    });
    record.array = MakeArray();
    BindLayout(record.array, record.buffers[0], n, 3, record.buffers[1], 1);
}

// Lines from pairs of points: `ends(i, tail, head, color)` gives line i.
template <class Ends>
void FillLines(DisplayBackendGlV4::LineRecord& record, int n, float width, Ends&& ends)
{
    record.vertexCount = 2 * n;
    record.width = width;
    // 48 bytes per line: two ends, each with three position and three colour floats. The colour
    // block starts after 6n floats, which is the 12 x 2n bytes that BindLayout is told. Each
    // colour is written twice because the attribute is read per vertex.
    record.buffers[0] = MakeFilledBuffer(static_cast<std::size_t>(n) * 48, [&](unsigned char* bytes) {
        auto* positions = reinterpret_cast<float*>(bytes);
        float* colors = positions + 6 * static_cast<std::size_t>(n);
        KTools::Vec3D tail;
        KTools::Vec3D head;
        KELView::Color color;
        for (int i = 0; i < n; ++i) {
            ends(i, tail, head, color);
            PutPoint(positions, tail);
            PutPoint(positions, head);
            PutRgb(colors, color);
            PutRgb(colors, color);
        }
    });
    record.array = MakeArray();
    BindLayout(record.array, record.buffers[0], 2 * n, 3);
}

void FillTriangles(DisplayBackendGlV4::TriangleRecord& record, const KTools::List<DisplayObject::Triangle>& tris)
{
    const int n = tris.Count();
    record.vertexCount = 3 * n;
    // A vertex takes 28 bytes here, three position floats and four colour floats with the opacity
    // as alpha. One triangle is 84 bytes, and the colour block starts after 9n floats.
    // DrawTransparent writes the same layout and has to change along with this one.
    record.buffers[0] = MakeFilledBuffer(static_cast<std::size_t>(n) * 3 * 28, [&](unsigned char* bytes) {
        auto* positions = reinterpret_cast<float*>(bytes);
        float* colors = positions + 9 * static_cast<std::size_t>(n);
        for (const DisplayObject::Triangle& t : tris) {
            for (const KTools::Vec3D& p : t.pts) PutPoint(positions, p);
            for (int k = 0; k < 3; ++k) {
                PutRgb(colors, t.color);
                *colors++ = static_cast<float>(t.opacity);
            }
        }
    });
    record.array = MakeArray();
    BindLayout(record.array, record.buffers[0], 3 * n, 4);
}

void FillFixed(DisplayBackendGlV4::FixedRecord& record, const KTools::List<DisplayObject::Fixed>& items)
{
    record.points.Clear();
    record.sizes.Clear();
    record.colors.Clear();
    for (const DisplayObject::Fixed& f : items) {
        record.points.Append(f.pos);
        record.sizes.Append(f.size);
        record.colors.Append(f.color);
    }
}

// The coverage image of one display text, measured before the pixel buffer exists and drawn
// into it afterwards: a math text (first character "$") is rendered once, here, by the equation
// renderer; a plain text is measured now and rendered by the font faces into the buffer.
struct TextImage {
    int width = 0;
    int ascent = 0;
    int depth = 0;
    bool math = false;
    CoverageMap map;

    // The number of texels the image takes in the pixel buffer, one byte each. The fields must not
    // be negative, since the casts would turn a negative value into a huge size; PrepareTextImage
    // sees to that.
    std::size_t ByteCount() const
    {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(ascent + depth);
    }
};

TextImage PrepareTextImage(const KTools::String& text)
{
    TextImage image;
    // The length is tested before the first character is read. An empty text goes the plain way.
    if (text.Length() > 0 && text.CStr()[0] == '$') {
        image.math = true;
        if (!RenderMathCoverage(text, image.map) || image.map.Empty()) return TextImage();
        // The baseline splits the map's rows into ascent and depth. Clamping it keeps both at zero
        // or more and their sum equal to the map's height, so ByteCount matches what DrawTextImage
        // copies. A map 10 rows high with baseline 7 gives ascent 7 and depth 3; a baseline of 12
        // is taken as 10, with depth 0.
        const int baseline = std::clamp(image.map.baseline, 0, image.map.height);
        image.width = image.map.width;
        image.ascent = baseline;
        image.depth = image.map.height - baseline;
        return image;
    }
    if (!MeasurePlainText(text, image.width, image.ascent, image.depth)) return TextImage();
    if (image.width <= 0 || image.ascent < 0 || image.depth < 0) return TextImage();
    return image;
}

// Rows from the bottom into `out`, which holds ByteCount() zero bytes.
void DrawTextImage(const TextImage& image, const KTools::String& text, unsigned char* out)
{
    if (image.math) {
        const int w = image.map.width;
        const int h = image.map.height;
        // Turns the row order around: in a map of 10 rows, row 0 is copied to row 9 of the output
        // and row 9 to row 0.
        for (int row = 0; row < h; ++row) {
            std::memcpy(out + static_cast<std::size_t>(h - 1 - row) * static_cast<std::size_t>(w),
                        image.map.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(w),
                        static_cast<std::size_t>(w));
        }
        return;
    }
    RenderPlainText(text, out);
}

// A list that was not created and a list without items count alike, so callers may read element 0
// once this returns true.
template <class List>
bool HasItems(const std::unique_ptr<List>& list)
{
    return list && list->Count() > 0;
}

void DeleteProgram(GLuint& name)
{
    if (name != 0) glDeleteProgram(name);
    name = 0;
}

// Returns the shader even when it did not compile, so linking goes on and reports its own warning.
// The log buffer starts zeroed and its last byte is set to zero again, so it is a terminated
// string whatever the driver wrote.
GLuint CompileStage(GLenum type, const std::string& source, int logSize, const char* format)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::vector<char> log(static_cast<std::size_t>(logSize), '\0');
        glGetShaderInfoLog(shader, logSize, nullptr, log.data());
        log.back() = '\0';
        KTools::Logger::Instance().Warning(KTools::Translate(format), log.data());
    }
    return shader;
}

// The view of the axes triad: the camera's direction of view seen from the front, in a fixed box.
DisplayObject::Matrix AxesMatrix(const KELView::Camera& camera)
{
    KTools::Vec3D dir = camera.eye - camera.centre;
    const double len = dir.Length();
    dir = len > 0.0 ? KTools::Vec3D(dir.x / len, dir.y / len, dir.z / len) : KTools::Vec3D(0.0, 0.0, 0.0);
    return DisplayObject::MultMatrix(DisplayObject::OrthoMatrix(-1.5, 1.5, -1.5, 1.5, -0.5, 2.0),
                                     DisplayObject::LookAtMatrix(dir, KTools::Vec3D(0.0, 0.0, 0.0), camera.up));
}

}  // namespace

// Compares the loader's function pointers with null and calls none of them. A newly used entry
// point beyond 1.1 has to be added to the list, or a context that lacks it would pass this check
// and crash at the call.
bool DisplayBackendGlV4::EntryPointsPresent()
{
    // Every entry point of this file beyond OpenGL 1.1: the loader leaves the missing ones null.
    const void* const entries[] = {
        reinterpret_cast<const void*>(glCreateShader),
        reinterpret_cast<const void*>(glShaderSource),
        reinterpret_cast<const void*>(glCompileShader),
        reinterpret_cast<const void*>(glGetShaderiv),
        reinterpret_cast<const void*>(glGetShaderInfoLog),
        reinterpret_cast<const void*>(glDeleteShader),
        reinterpret_cast<const void*>(glCreateProgram),
        reinterpret_cast<const void*>(glAttachShader),
        reinterpret_cast<const void*>(glLinkProgram),
        reinterpret_cast<const void*>(glGetProgramiv),
        reinterpret_cast<const void*>(glGetProgramInfoLog),
        reinterpret_cast<const void*>(glDetachShader),
        reinterpret_cast<const void*>(glDeleteProgram),
        reinterpret_cast<const void*>(glUseProgram),
        reinterpret_cast<const void*>(glGetUniformLocation),
        reinterpret_cast<const void*>(glUniform1i),
        reinterpret_cast<const void*>(glUniform3f),
        reinterpret_cast<const void*>(glUniform4f),
        reinterpret_cast<const void*>(glUniformMatrix4dv),
        reinterpret_cast<const void*>(glCreateVertexArrays),
        reinterpret_cast<const void*>(glDeleteVertexArrays),
        reinterpret_cast<const void*>(glBindVertexArray),
        reinterpret_cast<const void*>(glCreateBuffers),
        reinterpret_cast<const void*>(glDeleteBuffers),
        reinterpret_cast<const void*>(glNamedBufferStorage),
        reinterpret_cast<const void*>(glMapNamedBuffer),
        reinterpret_cast<const void*>(glUnmapNamedBuffer),
        reinterpret_cast<const void*>(glVertexArrayVertexBuffer),
        reinterpret_cast<const void*>(glVertexArrayElementBuffer),
        reinterpret_cast<const void*>(glVertexArrayAttribFormat),
        reinterpret_cast<const void*>(glVertexArrayAttribIFormat),
        reinterpret_cast<const void*>(glVertexArrayAttribBinding),
        reinterpret_cast<const void*>(glEnableVertexArrayAttrib),
        reinterpret_cast<const void*>(glCreateTextures),
        reinterpret_cast<const void*>(glTextureBuffer),
        reinterpret_cast<const void*>(glBindTextureUnit),
    };
    for (const void* p : entries) {
        if (p == nullptr) return false;
    }
    return true;
}

DisplayBackendGlV4::DisplayBackendGlV4(DisplayObject* display)
    : DisplayBackend(display), trash_(std::make_shared<Trash>())
{
}

// The names belong to the context seen by the last Update or Draw. If that one is not current,
// deleting would hit objects of the same number in another context, so nothing is deleted; the
// same holds when neither method has run and no context is known.
DisplayBackendGlV4::~DisplayBackendGlV4()
{
    if (context_ == nullptr || glXGetCurrentContext() != static_cast<GLXContext>(context_)) return;
    for (Program& p : programs_) DeleteProgram(p.name);
    // Temporary holders around the member names, so that Delete can skip those still 0. Objects
    // that were not built yet, such as the sphere in a display without fixed items, need no
    // special case.
    GlNames statics[] = {{0, {markerBuffer_, 0, 0}, markerTexture_},
                         {sphereArray_, {sphereVertexBuffer_, sphereIndexBuffer_, 0}, 0},
                         {axesArray_, {axesBuffer_, 0, 0}, 0},
                         {transArray_, {transBuffer_, 0, 0}, 0}};
    for (GlNames& names : statics) names.Delete();
    if (labels_) labels_->Delete();
    FlushTrash();
}

// Requires the display's context to be current. The lists are emptied after the delete calls,
// because OpenGL may hand out the same numbers again and a second delete would then destroy live
// objects.
void DisplayBackendGlV4::FlushTrash()
{
    Trash& t = *trash_;
    if (!t.arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(t.arrays.size()), t.arrays.data());
    if (!t.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(t.buffers.size()), t.buffers.data());
    if (!t.textures.empty()) glDeleteTextures(static_cast<GLsizei>(t.textures.size()), t.textures.data());
    t.arrays.clear();
    t.buffers.clear();
    t.textures.clear();
}

// Compiles and links a program at its first use and returns the stored one afterwards. A failed
// link is logged, yet the name stays set, so the program is not compiled again at each Update.
// After a first build of a program with a text texture, no program is in use, so a caller that
// wants to draw goes through UseProgram.
DisplayBackendGlV4::Program& DisplayBackendGlV4::EnsureProgram(ProgramKind kind)
{
    Program& p = programs_[kind];
    if (p.name != 0) return p;
    const KELView::GlV4Shaders::ProgramSource src = KELView::GlV4Shaders::SourceOf(kind);
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, src.vertex, 1024, "Vertex shader compile error %s");
    GLuint gs = 0;
    if (!src.geometry.empty()) {
        gs = CompileStage(GL_GEOMETRY_SHADER, src.geometry, 1024, "Geometry shader compile error %s");
    }
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, src.fragment, 2048, "Fragment shader compile error %s");
    p.name = glCreateProgram();
    glAttachShader(p.name, vs);
    if (gs != 0) glAttachShader(p.name, gs);
    glAttachShader(p.name, fs);
    glLinkProgram(p.name);
    GLint ok = GL_FALSE;
    glGetProgramiv(p.name, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::vector<char> log(2048, '\0');
        glGetProgramInfoLog(p.name, 2048, nullptr, log.data());
        log.back() = '\0';
        KTools::Logger::Instance().Warning(KTools::Translate("Shader program link error %s"), log.data());
    }
    for (GLuint s : {vs, gs, fs}) {
        if (s == 0) continue;
        // A shader that is still attached is only marked by glDeleteShader and lives as long as
        // the program. Detaching it first frees it now; the linked program does not need it any
        // more.
        glDetachShader(p.name, s);
        glDeleteShader(s);
    }
    // A uniform that a program does not have gets location -1, and glUniform calls ignore that
    // location. This lets one struct and the shared uniform helpers in Draw serve programs with
    // different sets of uniforms.
    p.transMtx = glGetUniformLocation(p.name, "trans_mtx");
    p.clipPlanes = glGetUniformLocation(p.name, "clip_planes");
    p.windowWidth = glGetUniformLocation(p.name, "window_width");
    p.windowHeight = glGetUniformLocation(p.name, "window_height");
    p.markerWidth = glGetUniformLocation(p.name, "m_width");
    p.markerHeight = glGetUniformLocation(p.name, "m_height");
    p.markerOrigX = glGetUniformLocation(p.name, "m_orig_x");
    p.markerOrigY = glGetUniformLocation(p.name, "m_orig_y");
    p.diffFaceSides = glGetUniformLocation(p.name, "diff_face_sides");
    p.fixedColor = glGetUniformLocation(p.name, "f_color");
    p.textTexture = glGetUniformLocation(p.name, "TextTexture");
    if (p.textTexture >= 0) {
        // glUniform1i acts on the program in use, so this one is bound for a moment. The sampler
        // setting is kept by the program, and since the draws bind their texture to unit 0 it need
        // not be set again.
        glUseProgram(p.name);
        glUniform1i(p.textTexture, 0);
        glUseProgram(0);
    }
    return p;
}

DisplayBackendGlV4::Program& DisplayBackendGlV4::UseProgram(ProgramKind kind)
{
    Program& p = EnsureProgram(kind);
    glUseProgram(p.name);
    return p;
}

void DisplayBackendGlV4::EnsureMarkerTexture()
{
    if (markerTexture_ != 0) return;
    std::array<std::uint8_t, kMarkerTableBytes> table{};
    for (int t = 0; t < 18; ++t) {
        // Rows of one type lie next to each other, type after type, which gives the offset of 8 x
        // type that FillMarkers stores.
        for (int r = 0; r < 8; ++r) table[static_cast<std::size_t>(8 * t + r)] = MarkerBitmaps[t][r];
    }
    markerBuffer_ = MakeStaticBuffer(table.size(), table.data());
    glCreateTextures(GL_TEXTURE_BUFFER, 1, &markerTexture_);
    glTextureBuffer(markerTexture_, GL_R8UI, markerBuffer_);
}

// Builds the one mesh that the fixed items of all groups share. Its 60 triangles give 180 indices
// of unsigned int, and the glDrawElements call in Draw relies on both the count and the type.
void DisplayBackendGlV4::EnsureSphere()
{
    if (sphereArray_ != 0) return;
    std::array<float, 32 * 3> vertices{};
    for (std::size_t i = 0; i < 32; ++i) {
        for (std::size_t k = 0; k < 3; ++k) vertices[3 * i + k] = static_cast<float>(SphereMesh::vertices[i][k]);
    }
    std::array<GLuint, 60 * 3> indices{};
    for (std::size_t i = 0; i < 60; ++i) {
        for (std::size_t k = 0; k < 3; ++k) indices[3 * i + k] = static_cast<GLuint>(SphereMesh::triangles[i][k]);
    }
    sphereVertexBuffer_ = MakeStaticBuffer(sizeof(vertices), vertices.data());
    sphereIndexBuffer_ = MakeStaticBuffer(sizeof(indices), indices.data());
    sphereArray_ = MakeArray();
    BindLayout(sphereArray_, sphereVertexBuffer_, 32, 0);
    // The index buffer becomes part of the vertex array's state, so binding the array is enough
    // and glDrawElements can take a null offset.
    glVertexArrayElementBuffer(sphereArray_, sphereIndexBuffer_);
}

// Run by the first Update, which takes a non-zero axesArray_ as the sign that the triad exists.
// Draw tests the same field before it uses labels_, so array and labels have to be made together.
void DisplayBackendGlV4::BuildAxes()
{
    EnsureProgram(kModelLineProgram);
    EnsureProgram(kModelTextProgram);
    // Positions of the three segments, then their colours, all black.
    const std::array<float, 36> axes = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    axesBuffer_ = MakeStaticBuffer(sizeof(axes), axes.data());
    axesArray_ = MakeArray();
    BindLayout(axesArray_, axesBuffer_, 6, 3);

    KTools::List<DisplayObject::Text> labels;
    const char* names[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
        DisplayObject::Text t;
        t.pos = KTools::Vec3D(i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0);
        t.text = KTools::String(names[i]);
        t.color = KELView::Color(0.0f, 0.0f, 0.0f, 1.0f);
        labels.Append(t);
    }
    labels_ = std::make_unique<TextRecord>();
    FillTexts(*labels_, labels);
}

// Packs the images of all texts into one buffer, read by the shader as a texture of bytes. Each
// text is one point vertex that carries its position, its colour and four integers: width, ascent,
// depth and the offset of its first byte.
void DisplayBackendGlV4::FillTexts(TextRecord& record, const KTools::List<DisplayObject::Text>& texts)
{
    if (maxTextureTexels_ == 0) {
        GLint texels = 0;
        glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
        // 65536 is the smallest limit the OpenGL standard allows, so it is a valid bound if the
        // query gives nothing.
        maxTextureTexels_ = texels > 0 ? texels : 65536;
    }
    const int n = texts.Count();
    record.count = n;
    record.buffers[0] = MakeFilledBuffer(static_cast<std::size_t>(n) * 24, [&](unsigned char* bytes) {
        auto* out = reinterpret_cast<float*>(bytes);
        for (const DisplayObject::Text& t : texts) PutPoint(out, t.pos);
        for (const DisplayObject::Text& t : texts) PutRgb(out, t.color);
    });

    // Sizes first: the pixel buffer is made once with the total.
    std::vector<TextImage> images(static_cast<std::size_t>(n));
    // Texts that end up without an image keep four zeros. The width of 0 is what the fill step
    // below tests to skip them.
    std::vector<std::array<GLuint, 4>> params(static_cast<std::size_t>(n), {0, 0, 0, 0});
    std::size_t total = 0;
    for (int i = 0; i < n; ++i) {
        TextImage& image = images[static_cast<std::size_t>(i)];
        image = PrepareTextImage(texts[i].text);
        // Offsets are running totals: an image 10 wide with ascent 8 and depth 2 takes 100 bytes
        // at offset 0, and the next one starts at 100. A refused image does not add to the total,
        // so a smaller one after it may still fit.
        const std::size_t bytes = image.ByteCount();
        // An image past the largest buffer texture could not be read: it draws nothing.
        if (bytes == 0 || total + bytes > static_cast<std::size_t>(maxTextureTexels_)) {
            image = TextImage();
            continue;
        }
        params[static_cast<std::size_t>(i)] = {static_cast<GLuint>(image.width), static_cast<GLuint>(image.ascent),
                                               static_cast<GLuint>(image.depth), static_cast<GLuint>(total)};
        total += bytes;
    }
    record.buffers[1] = MakeFilledBuffer(static_cast<std::size_t>(n) * 16, [&](unsigned char* bytes) {
        std::memcpy(bytes, params.data(), static_cast<std::size_t>(n) * 16);
    });
    record.buffers[2] = MakeFilledBuffer(total, [&](unsigned char* bytes) {
        // Freshly mapped storage has undefined contents, and DrawTextImage expects zero bytes. The
        // 4 repeats the minimum size of MakeFilledBuffer, so the whole buffer is cleared even when
        // no text has an image.
        std::memset(bytes, 0, std::max<std::size_t>(total, 4));
        for (int i = 0; i < n; ++i) {
            const auto& p = params[static_cast<std::size_t>(i)];
            if (p[0] == 0) continue;
            DrawTextImage(images[static_cast<std::size_t>(i)], texts[i].text, bytes + p[3]);
        }
    });
    glCreateTextures(GL_TEXTURE_BUFFER, 1, &record.texture);
    // GL_R8UI makes one texel of one byte, so the byte offsets in the parameters are also texel
    // indices.
    glTextureBuffer(record.texture, GL_R8UI, record.buffers[2]);
    record.array = MakeArray();
    BindLayout(record.array, record.buffers[0], n, 3, record.buffers[1], 4);
}

// Gets the group's record, or makes one when the group has none or holds display data of another
// type. Such other data is destroyed by the assignment. The record shares the trash, so it can
// give its names back whenever the group drops it.
DisplayBackendGlV4::GroupRecord& DisplayBackendGlV4::RecordOf(Group& group)
{
    auto* record = dynamic_cast<GroupRecord*>(group.dispData.get());
    if (record == nullptr) {
        group.dispData = std::make_unique<GroupRecord>(trash_);
        record = static_cast<GroupRecord*>(group.dispData.get());
    }
    return *record;
}

void DisplayBackendGlV4::Update()
{
    // Remembered so that the destructor can tell whether the names it holds belong to the context
    // current at that time.
    context_ = glXGetCurrentContext();
    FlushTrash();
    if (axesArray_ == 0) BuildAxes();

    // The draw lists hold borrowed pointers into the groups' records and are built anew each time,
    // so a group that was hidden or emptied since the last Update simply does not get back in.
    modelMarkers_.clear();
    modelLines_.clear();
    overlayLines_.clear();
    modelTexts_.clear();
    modelTriangles_.clear();
    fixeds_.clear();
    screenMarkers_.clear();
    screenLines_.clear();
    screenTexts_.clear();
    screenTriangles_.clear();
    callouts_.clear();

    for (auto it = display_->Groups().Begin(); it.Valid(); it.Next()) {
        Group& g = it.Value();
        // A hidden group is skipped before its change bits are cleared. Changes made while it is
        // hidden stay marked, and its records are rebuilt at the first Update after it is shown
        // again.
        if (!g.visible) continue;
        GroupRecord& rec = RecordOf(g);
        const std::uint32_t bits = g.changeBits;

        // One kind: rebuilt when its bit is set, else its existing record is drawn again. A list
        // that was emptied gives its buffers back at once.
        auto visit = [&](auto& list, std::uint32_t bit, auto& slot, auto& drawList, auto&& build) {
            if (!HasItems(list)) {
                if ((bits & bit) != 0 && slot) {
                    // The buffers are freed directly, as Update runs with the context current. The
                    // test is made at compile time because the record of fixed items has no
                    // Delete.
                    if constexpr (std::is_base_of_v<GlNames, std::decay_t<decltype(*slot)>>) slot->Delete();
                    slot.reset();
                }
                return;
            }
            if ((bits & bit) != 0) build(slot);
            if (slot) drawList.push_back(slot.get());
        };

        visit(g.markers, DisplayObject::kMarkersBit, rec.markers, modelMarkers_, [&](auto& slot) {
            EnsureProgram(kModelMarkerProgram);
            EnsureMarkerTexture();
            FillMarkers(FreshRecord(slot), *g.markers);
        });
        // Overlay groups fill the same record but go to another draw list, which Draw shows even
        // when the vectors switch is off. The whole group is drawn with the width of its first
        // line; element 0 exists because visit calls the builder only for a list with items.
        visit(g.vectors, DisplayObject::kVectorsBit, rec.vectors, g.overlay ? overlayLines_ : modelLines_, [&](auto& slot) {
            EnsureProgram(kModelLineProgram);
            const auto& list = *g.vectors;
            FillLines(FreshRecord(slot), list.Count(), list[0].width,
                      [&](int i, KTools::Vec3D& tail, KTools::Vec3D& head, KELView::Color& color) {
                          tail = list[i].tail;
                          head = list[i].head;
                          color = list[i].color;
                      });
        });
        visit(g.triangles, DisplayObject::kTrianglesBit, rec.triangles, modelTriangles_, [&](auto& slot) {
            EnsureProgram(kModelTriangleProgram);
            FillTriangles(FreshRecord(slot), *g.triangles);
        });
        visit(g.texts, DisplayObject::kTextsBit, rec.texts, modelTexts_, [&](auto& slot) {
            EnsureProgram(kModelTextProgram);
            FillTexts(FreshRecord(slot), *g.texts);
        });
        visit(g.fixeds, DisplayObject::kFixedsBit, rec.fixeds, fixeds_, [&](auto& slot) {
            EnsureProgram(kSphereProgram);
            EnsureSphere();
            if (!slot) slot = std::make_unique<FixedRecord>();
            FillFixed(*slot, *g.fixeds);
        });
        visit(g.screenMarkers, DisplayObject::kScreenMarkersBit, rec.screenMarkers, screenMarkers_, [&](auto& slot) {
            EnsureProgram(kScreenMarkerProgram);
            EnsureMarkerTexture();
            FillMarkers(FreshRecord(slot), *g.screenMarkers);
        });
        visit(g.screenVectors, DisplayObject::kScreenVectorsBit, rec.screenVectors, screenLines_, [&](auto& slot) {
            EnsureProgram(kScreenLineProgram);
            const auto& list = *g.screenVectors;
            FillLines(FreshRecord(slot), list.Count(), list[0].width,
                      [&](int i, KTools::Vec3D& tail, KTools::Vec3D& head, KELView::Color& color) {
                          tail = list[i].tail;
                          head = list[i].head;
                          color = list[i].color;
                      });
        });
        visit(g.screenTexts, DisplayObject::kScreenTextsBit, rec.screenTexts, screenTexts_, [&](auto& slot) {
            EnsureProgram(kScreenTextProgram);
            FillTexts(FreshRecord(slot), *g.screenTexts);
        });
        visit(g.screenTriangles, DisplayObject::kScreenTrianglesBit, rec.screenTriangles, screenTriangles_,
              [&](auto& slot) {
                  EnsureProgram(kScreenTriangleProgram);
                  FillTriangles(FreshRecord(slot), *g.screenTriangles);
              });
        visit(g.callouts, DisplayObject::kCalloutsBit, rec.callouts, callouts_, [&](auto& slot) {
            EnsureProgram(kCalloutProgram);
            const auto& list = *g.callouts;
            FillLines(FreshRecord(slot), list.Count(), list[0].width,
                      [&](int i, KTools::Vec3D& tail, KTools::Vec3D& head, KELView::Color& color) {
                          // The two ends are in different coordinates: the tail is the anchor on
                          // the screen, with z unused at 0, and the head is a model point. This is
                          // why Draw gives the callout program both the transformation matrix and
                          // the window size.
                          tail = KTools::Vec3D(list[i].anchorX, list[i].anchorY, 0.0);
                          head = list[i].point;
                          color = list[i].color;
                      });
        });
        g.changeBits = 0;
    }
    RebuildTransparent();
    display_->ClearChanged();
}

// Runs at each Update, whatever changed, because the items point straight at triangles in the
// groups' lists and those may have moved. The buffer is dropped too: its immutable storage was
// sized for the old count, and DrawTransparent makes a new one when the name is 0.
void DisplayBackendGlV4::RebuildTransparent()
{
    EnsureProgram(kModelTriangleProgram);
    transItems_.Clear();
    if (transBuffer_ != 0) glDeleteBuffers(1, &transBuffer_);
    transBuffer_ = 0;
    for (auto it = display_->Groups().Begin(); it.Valid(); it.Next()) {
        const Group& g = it.Value();
        if (!g.visible || !g.transTriangles) continue;
        for (const DisplayObject::Triangle& t : *g.transTriangles) {
            TransTriItem item;
            // The mean of the corners serves as the sorting point: (0,0,0), (3,0,0) and (0,3,6)
            // give (1,1,2).
            item.centroid = KTools::Vec3D((t.pts[0].x + t.pts[1].x + t.pts[2].x) / 3.0,
                                          (t.pts[0].y + t.pts[1].y + t.pts[2].y) / 3.0,
                                          (t.pts[0].z + t.pts[1].z + t.pts[2].z) / 3.0);
            item.tri = &t;
            transItems_.Append(item);
        }
    }
}

// Must run while the group still exists, as it reads the group's record to find the pointers to
// remove. It makes no OpenGL call; the names follow through the trash when the record is
// destroyed.
void DisplayBackendGlV4::GroupRemoved(Group& group)
{
    // The items do not say which group they came from, so the whole list goes when this group had
    // transparent triangles. Draw then leaves out the transparent pass until the next Update
    // collects the remaining ones.
    if (group.transTriangles) transItems_.Clear();
    // The group's records are about to go: no draw list may keep pointing at them.
    auto* rec = dynamic_cast<GroupRecord*>(group.dispData.get());
    if (rec == nullptr) return;
    auto drop = [](auto& drawList, const void* record) {
        if (record == nullptr) return;
        drawList.erase(std::remove(drawList.begin(), drawList.end(), record), drawList.end());
    };
    drop(modelMarkers_, rec->markers.get());
    // The record sits in one of the two line lists, depending on the group's overlay flag at the
    // last Update. Removing it from both avoids relying on the flag's present value.
    drop(modelLines_, rec->vectors.get());
    drop(overlayLines_, rec->vectors.get());
    drop(modelTexts_, rec->texts.get());
    drop(modelTriangles_, rec->triangles.get());
    drop(fixeds_, rec->fixeds.get());
    drop(screenMarkers_, rec->screenMarkers.get());
    drop(screenLines_, rec->screenVectors.get());
    drop(screenTexts_, rec->screenTexts.get());
    drop(screenTriangles_, rec->screenTriangles.get());
    drop(callouts_, rec->callouts.get());
}

void DisplayBackendGlV4::DrawTexts(const Program& program, const std::vector<const TextRecord*>& records)
{
    (void)program;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const TextRecord* r : records) {
        glBindTextureUnit(0, r->texture);
        glBindVertexArray(r->array);
        glDrawArrays(GL_POINTS, 0, r->count);
    }
    glDisable(GL_BLEND);
}

// Expects the triangle program in use with its model uniforms set, and at least one item, since
// storage of size zero is an error.
void DisplayBackendGlV4::DrawTransparent(const Program& program)
{
    // The uniform keeps the value of the opaque pass, which uses the same program, so it is
    // switched off explicitly here.
    glUniform1i(program.diffFaceSides, 0);
    // Blending depends on the order, and the camera can move without an Update, so the sort is
    // repeated at each draw and the vertices are then written again in the new order.
    SortFarthestFirst(transItems_, display_->GetCamera().eye);
    const int n = transItems_.Count();
    if (transArray_ == 0) transArray_ = MakeArray();
    if (transBuffer_ == 0) {
        glCreateBuffers(1, &transBuffer_);
        // 21 floats per triangle: three vertices of three position and four colour floats, 84
        // bytes in all. The storage is made once per Update and refilled by later draws, which
        // works because the item count does not grow in between.
        glNamedBufferStorage(transBuffer_, static_cast<GLsizeiptr>(n) * 21 * 4, nullptr, GL_MAP_WRITE_BIT);
        BindLayout(transArray_, transBuffer_, 3 * n, 4);
    }
    if (void* p = glMapNamedBuffer(transBuffer_, GL_WRITE_ONLY)) {
        auto* positions = static_cast<float*>(p);
        float* colors = positions + 9 * static_cast<std::size_t>(n);
        for (const TransTriItem& item : transItems_) {
            const DisplayObject::Triangle& t = *item.tri;
            for (const KTools::Vec3D& q : t.pts) PutPoint(positions, q);
            for (int k = 0; k < 3; ++k) {
                PutRgb(colors, t.color);
                *colors++ = static_cast<float>(t.opacity);
            }
        }
        glUnmapNamedBuffer(transBuffer_);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(transArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3 * n);
    glDisable(GL_BLEND);
}

void DisplayBackendGlV4::Draw()
{
    context_ = glXGetCurrentContext();
    FlushTrash();
    const DisplayObject& d = *display_;
    // These settings stay in the context, so they are made once, at the first draw. The background
    // colour is read at that moment and not again.
    if (!initialised_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glDisable(GL_DITHER);
        const KELView::Color bg = DisplayObject::BackgroundColor();
        glClearColor(bg.r, bg.g, bg.b, 0.0f);
        initialised_ = true;
    }
    const int width = d.ViewportWidth();
    const int height = d.ViewportHeight();
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes filled triangles slightly back in depth, so that lines lying in the same plane are
    // not swallowed by them.
    glPolygonOffset(1.0f, 1.0f);
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);

    std::array<float, 4> clip = {0.0f, 0.0f, 0.0f, 0.0f};
    int flags = 0;
    for (int i = 0; i < 3; ++i) {
        if ((d.ClipBits() & (1u << i)) == 0) continue;
        glEnable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
        clip[static_cast<std::size_t>(i)] = static_cast<float>(d.ClipValues()[static_cast<std::size_t>(i)]);
        // Packs the state of three planes into one number. Bit i + 4 of the flags says that plane
        // i is on, and bit i repeats bit i + 4 of ClipBits. With ClipBits 0x11 the flags are 1 +
        // 16 = 17, and with 0x02 they are 32. Values this small are exact in a float.
        if ((d.ClipBits() & (1u << (i + 4))) != 0) flags |= 1 << i;
        flags |= 1 << (i + 4);  // the shaders pass planes that are off
    }
    clip[3] = static_cast<float>(flags);
    const DisplayObject::Matrix& trans = d.TransMatrix();

    auto modelUniforms = [&](const Program& p) {
        glUniformMatrix4dv(p.transMtx, 1, GL_FALSE, trans.data());
        glUniform4f(p.clipPlanes, clip[0], clip[1], clip[2], clip[3]);
    };
    auto windowUniforms = [&](const Program& p, int w, int h) {
        glUniform1i(p.windowWidth, w);
        glUniform1i(p.windowHeight, h);
    };
    auto markerUniforms = [&](const Program& p) {
        glUniform1i(p.markerWidth, 8);
        glUniform1i(p.markerHeight, 8);
        glUniform1i(p.markerOrigX, 3);
        glUniform1i(p.markerOrigY, 3);
        windowUniforms(p, width, height);
    };
    auto drawPoints = [&](const std::vector<const PointRecord*>& records) {
        for (const PointRecord* r : records) {
            glBindTextureUnit(0, markerTexture_);
            glBindVertexArray(r->array);
            glDrawArrays(GL_POINTS, 0, r->count);
        }
    };
    auto drawLines = [&](const std::vector<const LineRecord*>& records) {
        for (const LineRecord* r : records) {
            glLineWidth(r->width);
            glBindVertexArray(r->array);
            glDrawArrays(GL_LINES, 0, r->vertexCount);
        }
    };
    auto drawTriangles = [&](const std::vector<const TriangleRecord*>& records) {
        for (const TriangleRecord* r : records) {
            glBindVertexArray(r->array);
            glDrawArrays(GL_TRIANGLES, 0, r->vertexCount);
        }
    };

    if (d.GetShowMarkers() && !modelMarkers_.empty()) {
        const Program& p = UseProgram(kModelMarkerProgram);
        modelUniforms(p);
        markerUniforms(p);
        drawPoints(modelMarkers_);
    }
    if (d.GetShowVectors() && !modelLines_.empty()) {
        const Program& p = UseProgram(kModelLineProgram);
        modelUniforms(p);
        drawLines(modelLines_);
    }
    if (!overlayLines_.empty()) {
        const Program& p = UseProgram(kModelLineProgram);
        // Set again although the pass before uses the same program, because that pass is skipped
        // when vectors are switched off or there are none.
        modelUniforms(p);
        drawLines(overlayLines_);
    }
    if (d.GetShowPolygons() && !modelTriangles_.empty()) {
        const Program& p = UseProgram(kModelTriangleProgram);
        modelUniforms(p);
        glUniform1i(p.diffFaceSides, d.GetDiffFaceSides() ? 1 : 0);
        drawTriangles(modelTriangles_);
    }
    if (d.GetShowText() && !modelTexts_.empty()) {
        const Program& p = UseProgram(kModelTextProgram);
        modelUniforms(p);
        windowUniforms(p, width, height);
        DrawTexts(p, modelTexts_);
    }
    if (!fixeds_.empty()) {
        const Program& p = UseProgram(kSphereProgram);
        glBindVertexArray(sphereArray_);
        const KELView::Camera camera = d.GetCamera();
        const double r = (camera.eye - camera.centre).Length();
        for (const FixedRecord* rec : fixeds_) {
            for (int i = 0; i < rec->points.Count(); ++i) {
                const KELView::Color& c = rec->colors[i];
                glUniform3f(p.fixedColor, c.r, c.g, c.b);
                // The scale grows with the distance between eye and centre, which offsets the
                // shrinking when the camera moves away. Size 0.3 at distance 312.5 gives 0.32 x
                // 312.5 x 0.3 = 30. The matrix is stored by columns, so the position stands in
                // elements 12 to 14.
                const double s = 0.32 * r * rec->sizes[i];
                const KTools::Vec3D& at = rec->points[i];
                const DisplayObject::Matrix model = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, at.x, at.y, at.z, 1};
                const DisplayObject::Matrix m = DisplayObject::MultMatrix(trans, model);
                glUniformMatrix4dv(p.transMtx, 1, GL_FALSE, m.data());
                glDrawElements(GL_TRIANGLES, 180, GL_UNSIGNED_INT, nullptr);
            }
        }
    }
    // Comes after the opaque triangles and the spheres, so that these are already in the colour
    // and depth buffers when the transparent ones are blended over them.
    if (d.GetShowPolygons() && transItems_.Count() > 0) {
        const Program& p = UseProgram(kModelTriangleProgram);
        modelUniforms(p);
        DrawTransparent(p);
    }
    // The screen layer and the triad must not be cut by the model's planes. Without the depth
    // test, what is drawn later covers what came before, so the order of the passes below decides
    // what lies on top.
    for (GLenum i = 0; i < 3; ++i) glDisable(GL_CLIP_DISTANCE0 + i);
    glDisable(GL_DEPTH_TEST);

    // Screen-fixed layer.
    if (!screenTriangles_.empty()) {
        const Program& p = UseProgram(kScreenTriangleProgram);
        windowUniforms(p, width, height);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawTriangles(screenTriangles_);
        glDisable(GL_BLEND);
    }
    if (!screenLines_.empty()) {
        const Program& p = UseProgram(kScreenLineProgram);
        windowUniforms(p, width, height);
        drawLines(screenLines_);
    }
    if (!screenMarkers_.empty()) {
        const Program& p = UseProgram(kScreenMarkerProgram);
        markerUniforms(p);
        drawPoints(screenMarkers_);
    }
    if (!screenTexts_.empty()) {
        const Program& p = UseProgram(kScreenTextProgram);
        windowUniforms(p, width, height);
        DrawTexts(p, screenTexts_);
    }
    if (!callouts_.empty()) {
        const Program& p = UseProgram(kCalloutProgram);
        glUniformMatrix4dv(p.transMtx, 1, GL_FALSE, trans.data());
        windowUniforms(p, width, height);
        drawLines(callouts_);
    }

    if (d.GetShowAxes() && axesArray_ != 0) {
        const DisplayObject::Matrix axes = AxesMatrix(d.GetCamera());
        // The triad has its own square of 100 pixels in the lower left corner, and the text
        // program gets that size instead of the window's. The viewport is left this way; the next
        // Draw sets the full one before it clears.
        glViewport(0, 0, 100, 100);
        glLineWidth(1.0f);
        const Program& lines = UseProgram(kModelLineProgram);
        glUniformMatrix4dv(lines.transMtx, 1, GL_FALSE, axes.data());
        glBindVertexArray(axesArray_);
        glDrawArrays(GL_LINES, 0, 6);
        const Program& texts = UseProgram(kModelTextProgram);
        glUniformMatrix4dv(texts.transMtx, 1, GL_FALSE, axes.data());
        windowUniforms(texts, 100, 100);
        DrawTexts(texts, {labels_.get()});
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glFlush();
}
