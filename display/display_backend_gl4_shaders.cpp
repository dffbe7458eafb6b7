#include "display/display_backend_gl4_shaders.hpp"

#include "display/display_backend_gl4.hpp"

namespace KELView::GlV4Shaders {
namespace {

// One vertex shader for the markers, lines, triangles and texts of both spaces, chosen by the
// defines in front of it: MODEL (trans_mtx and clip distances) or screen pixels; COLOR_T the
// colour's type; MARKER or TEXT for the integer attribute; HAS_GS when a geometry shader follows.
// Point kinds hand the geometry shader their window pixel in double precision, so that a point
// exactly on a pixel edge lands in the same pixel whatever the float rounding of the transform.
constexpr const char* kPrimitiveVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in COLOR_T color;
#if defined(MARKER)
layout(location = 2) in uint offset;
flat out uint v_param;
#elif defined(TEXT)
layout(location = 2) in uvec4 t_params;
flat out uvec4 v_param;
#endif
#if defined(MARKER) || defined(TEXT)
out dvec3 v_pixel;
out float v_front;
#endif
#ifdef LIT
out vec3 frag_clip;
#endif
#ifdef HAS_GS
out COLOR_T v_color;
#define OUT_COLOR v_color
#else
out COLOR_T frag_color;
#define OUT_COLOR frag_color
#endif
uniform int window_width;
uniform int window_height;
#ifdef MODEL
uniform dmat4 trans_mtx;
uniform vec4 clip_planes;
out gl_PerVertex {
    vec4 gl_Position;
    float gl_ClipDistance[3];
};
#endif

void main()
{
#ifdef MODEL
    dvec4 c = trans_mtx * dvec4(position, 1.0);
    gl_Position = vec4(c);
#ifdef LIT
    frag_clip = vec3(c.xyz);
#endif
    // Bit i of the flags: plane i keeps the side below its value; bit i + 4: plane i is on. A
    // plane that is off gets a positive distance: some drivers clip with every distance the
    // shader writes, whether or not that plane was enabled.
    int flags = int(clip_planes.w);
    for (int i = 0; i < 3; ++i) {
        float d = clip_planes[i] - position[i];
        gl_ClipDistance[i] = ((flags >> (i + 4)) & 1) == 0 ? 1.0 : (((flags >> i) & 1) != 0 ? d : -d);
    }
#if defined(MARKER) || defined(TEXT)
    v_front = c.w > 0.0 ? 1.0 : 0.0;
    dvec3 n = c.xyz / (c.w != 0.0lf ? c.w : 1.0lf);
    v_pixel = dvec3((n.x + 1.0) * 0.5 * double(window_width), (n.y + 1.0) * 0.5 * double(window_height), n.z);
#endif
#else
    gl_Position = vec4(2.0 * position.x / float(window_width) - 1.0,
                       2.0 * position.y / float(window_height) - 1.0, 0.0, 1.0);
#if defined(MARKER) || defined(TEXT)
    v_front = 1.0;
    v_pixel = dvec3(position.x, position.y, 0.0);
#endif
#endif
    OUT_COLOR = color;
#if defined(MARKER)
    v_param = offset;
#elif defined(TEXT)
    v_param = t_params;
#endif
}
)";

// Markers and texts: one point in, one pixel-aligned quad out.
constexpr const char* kQuadGeometry = R"(
layout(points) in;
layout(triangle_strip, max_vertices = 4) out;
#ifdef MODEL
in gl_PerVertex {
    vec4 gl_Position;
    float gl_ClipDistance[3];
} gl_in[];
out gl_PerVertex {
    vec4 gl_Position;
    float gl_ClipDistance[3];
};
#endif
in vec3 v_color[];
in dvec3 v_pixel[];
in float v_front[];
#ifdef MARKER
flat in uint v_param[];
uniform int m_width;
uniform int m_height;
uniform int m_orig_x;
uniform int m_orig_y;
#else
flat in uvec4 v_param[];
#endif
uniform int window_width;
uniform int window_height;
flat out vec3 g_color;
flat out uvec4 g_param;
flat out ivec2 g_origin;

void Corner(float x, float y, float z, uvec4 param, ivec2 origin)
{
    gl_Position = vec4(x, y, z, 1.0);
#ifdef MODEL
    for (int i = 0; i < 3; ++i) gl_ClipDistance[i] = gl_in[0].gl_ClipDistance[i];
#endif
    g_color = v_color[0];
    g_param = param;
    g_origin = origin;
    EmitVertex();
}

void main()
{
    // Behind the eye, or so far outside the window that no pixel column can hold it.
    if (v_front[0] <= 0.0) return;
    dvec3 p = v_pixel[0];
    if (!(abs(p.x) < 1.0e8 && abs(p.y) < 1.0e8)) return;
    int col = int(floor(p.x));
    int row = int(floor(p.y));
    float z = float(p.z);
#ifdef MARKER
    // A type outside the 18 bitmaps has an offset past the table and draws nothing.
    if (v_param[0] >= 144u) return;
    int left = col - m_orig_x;
    int bottom = row - m_orig_y;
    int right = left + m_width;
    int top = bottom + m_height;
    uvec4 param = uvec4(v_param[0], 0u, 0u, 0u);
#else
    uvec4 param = v_param[0];
    if (param.x == 0u || param.y + param.z == 0u) return;
    int left = col;
    int bottom = row - int(param.z);
    int right = col + int(param.x);
    int top = row + int(param.y);
#endif
    ivec2 origin = ivec2(left, bottom);
    float sx = 2.0 / float(window_width);
    float sy = 2.0 / float(window_height);
    float x0 = float(left) * sx - 1.0;
    float x1 = float(right) * sx - 1.0;
    float y0 = float(bottom) * sy - 1.0;
    float y1 = float(top) * sy - 1.0;
    Corner(x0, y0, z, param, origin);
    Corner(x1, y0, z, param, origin);
    Corner(x0, y1, z, param, origin);
    Corner(x1, y1, z, param, origin);
    EndPrimitive();
}
)";

constexpr const char* kQuadFragment = R"(
uniform usamplerBuffer TextTexture;
flat in vec3 g_color;
flat in uvec4 g_param;
flat in ivec2 g_origin;
layout(location = 0) out vec4 out_color;

void main()
{
    ivec2 d = ivec2(floor(gl_FragCoord.xy)) - g_origin;
#ifdef MARKER
    if (d.x < 0 || d.x > 7 || d.y < 0 || d.y > 7) discard;
    uint bits = texelFetch(TextTexture, int(g_param.x) + d.y).r;
    if ((bits & (0x80u >> uint(d.x))) == 0u) discard;
    out_color = vec4(g_color, 1.0);
#else
    int w = int(g_param.x);
    int h = int(g_param.y + g_param.z);
    if (d.x < 0 || d.x >= w || d.y < 0 || d.y >= h) discard;
    uint v = texelFetch(TextTexture, int(g_param.w) + d.y * w + d.x).r;
    if (v == 0u) discard;
    out_color = vec4(g_color, float(v) / 255.0);
#endif
}
)";

// Model triangles: lit from the triangle's clip-space normal n = unit((P2 - P0) x (P1 - P0)).
// The fragment shader finds it from the screen derivatives of the interpolated clip position,
// two vectors in the triangle's plane whose cross product is parallel to (P1 - P0) x (P2 - P0)
// and points the same way exactly when the triangle faces front (counter-clockwise in the
// window). This lights every fragment as the triangle's one normal would, without a geometry
// stage, which costs a software rasteriser more than the whole rest of the frame.
constexpr const char* kTriangleFragment = R"(
in vec4 frag_color;
in vec3 frag_clip;
layout(location = 0) out vec4 out_color;
uniform int diff_face_sides;

const vec3 L0 = vec3(0.0, -0.707106781, -0.707106781);
const vec3 L1 = vec3(0.577350269, 0.577350269, -0.577350269);
const vec3 L2 = vec3(-0.577350269, 0.577350269, -0.577350269);

void main()
{
    vec3 c = cross(dFdx(frag_clip), dFdy(frag_clip));
    float len = length(c);
    // A triangle degenerate in clip space has no normal: it takes the ambient part only.
    vec3 n = len > 0.0 ? (gl_FrontFacing ? -c : c) / len : vec3(0.0);
    vec3 base = frag_color.rgb;
    if (diff_face_sides != 0 && n.z > 0.0) base *= 0.5;
    float s = abs(dot(n, L0) + dot(n, L1) + dot(n, L2));
    out_color = vec4(clamp(0.70 * base + 0.25 * s * base, 0.0, 1.0), frag_color.a);
}
)";

constexpr const char* kColorFragment = R"(
in COLOR_T frag_color;
layout(location = 0) out vec4 out_color;

void main()
{
#if defined(COLOR4)
    out_color = frag_color;
#else
    out_color = vec4(frag_color, 1.0);
#endif
}
)";

// Fixed items: the unit sphere, lit by its own vertex as the normal. The clip distances are
// written positive so that the spheres are never clipped (left unwritten they would be undefined
// while the model's planes are enabled).
constexpr const char* kSphereVertex = R"(
layout(location = 0) in vec3 pos_norm;
uniform dmat4 trans_mtx;
uniform vec3 f_color;
out gl_PerVertex {
    vec4 gl_Position;
    float gl_ClipDistance[3];
};
out vec4 frag_color;

const vec3 L0 = vec3(0.0, -0.707106781, -0.707106781);
const vec3 L1 = vec3(0.577350269, 0.577350269, -0.577350269);
const vec3 L2 = vec3(-0.577350269, 0.577350269, -0.577350269);

void main()
{
    gl_Position = vec4(trans_mtx * dvec4(pos_norm, 1.0));
    vec3 n = pos_norm;
    float s = -dot(n, L0) - dot(n, L1) - dot(n, L2);
    frag_color = vec4(clamp(0.70 * f_color + 0.25 * s * f_color, 0.0, 1.0), 1.0);
    for (int i = 0; i < 3; ++i) gl_ClipDistance[i] = 1.0;
}
)";

// Callouts: vertex 0 the anchor in window pixels, vertex 1 the model point.
constexpr const char* kCalloutVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 color;
out vec3 v_color;
out vec3 v_position;

void main()
{
    gl_Position = vec4(position, 1.0);
    v_color = color;
    v_position = position;
}
)";

constexpr const char* kCalloutGeometry = R"(
layout(lines) in;
layout(line_strip, max_vertices = 6) out;
in vec3 v_color[];
in vec3 v_position[];
out vec3 frag_color;
uniform dmat4 trans_mtx;
uniform int window_width;
uniform int window_height;

vec4 Screen(vec2 p)
{
    return vec4(2.0 * p.x / float(window_width) - 1.0, 2.0 * p.y / float(window_height) - 1.0, 0.0, 1.0);
}

void Put(vec4 p)
{
    gl_Position = p;
    frag_color = v_color[0];
    EmitVertex();
}

void main()
{
    vec2 tailPixel = v_position[0].xy;
    vec4 tail = Screen(tailPixel);
    dvec4 h = trans_mtx * dvec4(v_position[1], 1.0);
    vec4 head = vec4(float(h.x / h.w), float(h.y / h.w), 0.0, 1.0);
    Put(head);
    Put(tail);
    EndPrimitive();
    double depth = h.z / h.w;
    if (depth > -1.0 && depth < 1.0) {
        float x1 = (head.x + 1.0) / 2.0 * float(window_width);
        float y1 = (head.y + 1.0) / 2.0 * float(window_height);
        float a = atan(y1 - tailPixel.y, x1 - tailPixel.x);
        float c = cos(a);
        float s = sin(a);
        Put(head);
        Put(Screen(vec2(x1 - 10.0 * c - 4.0 * s, y1 - 10.0 * s + 4.0 * c)));
        EndPrimitive();
        Put(head);
        Put(Screen(vec2(x1 - 10.0 * c + 4.0 * s, y1 - 10.0 * s - 4.0 * c)));
        EndPrimitive();
    }
}
)";

std::string Stage(const char* defines, const char* body)
{
    std::string text = "#version 450 core\n";
    text += defines;
    text += body;
    return text;
}

}  // namespace

ProgramSource SourceOf(int kind)
{
    using B = DisplayBackendGlV4;
    switch (kind) {
    case B::kModelMarkerProgram: {
        const char* d = "#define MODEL\n#define MARKER\n#define HAS_GS\n#define COLOR_T vec3\n";
        return {Stage(d, kPrimitiveVertex), Stage(d, kQuadGeometry), Stage(d, kQuadFragment)};
    }
    case B::kScreenMarkerProgram: {
        const char* d = "#define MARKER\n#define HAS_GS\n#define COLOR_T vec3\n";
        return {Stage(d, kPrimitiveVertex), Stage(d, kQuadGeometry), Stage(d, kQuadFragment)};
    }
    case B::kModelTextProgram: {
        const char* d = "#define MODEL\n#define TEXT\n#define HAS_GS\n#define COLOR_T vec3\n";
        return {Stage(d, kPrimitiveVertex), Stage(d, kQuadGeometry), Stage(d, kQuadFragment)};
    }
    case B::kScreenTextProgram: {
        const char* d = "#define TEXT\n#define HAS_GS\n#define COLOR_T vec3\n";
        return {Stage(d, kPrimitiveVertex), Stage(d, kQuadGeometry), Stage(d, kQuadFragment)};
    }
    case B::kModelLineProgram: {
        const char* d = "#define MODEL\n#define COLOR_T vec3\n";
        return {Stage(d, kPrimitiveVertex), std::string(), Stage(d, kColorFragment)};
    }
    case B::kScreenLineProgram: {
        const char* d = "#define COLOR_T vec3\n";
        return {Stage(d, kPrimitiveVertex), std::string(), Stage(d, kColorFragment)};
    }
    case B::kModelTriangleProgram: {
        const char* d = "#define MODEL\n#define LIT\n#define COLOR4\n#define COLOR_T vec4\n";
        return {Stage(d, kPrimitiveVertex), std::string(), Stage(d, kTriangleFragment)};
    }
    case B::kScreenTriangleProgram: {
        const char* d = "#define COLOR4\n#define COLOR_T vec4\n";
        return {Stage(d, kPrimitiveVertex), std::string(), Stage(d, kColorFragment)};
    }
    case B::kSphereProgram: {
        const char* d = "#define COLOR4\n#define COLOR_T vec4\n";
        return {Stage(d, kSphereVertex), std::string(), Stage(d, kColorFragment)};
    }
    case B::kCalloutProgram: {
        const char* d = "#define COLOR_T vec3\n";
        return {Stage(d, kCalloutVertex), Stage(d, kCalloutGeometry), Stage(d, kColorFragment)};
    }
    default:
        return {};
    }
}

}  // namespace KELView::GlV4Shaders
