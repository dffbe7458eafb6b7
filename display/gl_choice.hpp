#pragma once
// Process-wide display values the start-up sets before any display draws, and the one choice of
// OpenGL back end made from them.
#include "ktools/base/string.hpp"

namespace KELView {

/// The OpenGL version start-up asks for.
enum GlRequest { kGlV1 = 1, kGlV45 = 2 };

/// The back end a process draws with; kGlNone until the first display has chosen.
enum GlBackend { kGlNone = 0, kGlBackendV1 = 1, kGlBackendV45 = 2 };

void SetGlRequest(GlRequest request);
GlRequest GetGlRequest();

/// The file of the display font; empty until start-up sets it.
void SetGLTextFontPath(const KTools::String& path);
const KTools::String& GLTextFontPath();

/// The choice as a pure function: 1.1 when 1.1 is requested, when the loader failed (loaderOk
/// false, or an entry point the 4.5 back end needs is missing), or when `glVersion` (the
/// GL_VERSION string; not read for a 1.1 request) is below 4.5; else 4.5.
GlBackend ChooseGlBackend(GlRequest request, bool loaderOk, const char* glVersion);

/// The choice made by the first display of this process (kGlNone before it).
GlBackend GLBackendInUse();

}  // namespace KELView
