/*
 * Setters and getters share two function-local statics, built on first use, so a read before any
 * set yields 4.5 and an empty path.
 */
#include "display/gl_choice.hpp"

#include <cstdlib>

namespace KELView {
namespace {

GlRequest& Request()
{
    static GlRequest request = kGlV45;
    return request;
}

KTools::String& FontPath()
{
    static KTools::String path;
    return path;
}

}  // namespace

void SetGlRequest(GlRequest request) { Request() = request; }
GlRequest GetGlRequest() { return Request(); }

void SetGLTextFontPath(const KTools::String& path) { FontPath() = path; }
const KTools::String& GLTextFontPath() { return FontPath(); }

}  // namespace KELView
