#pragma once
// GLSL 4.50 sources of the 4.5 back end's ten programs. Internal to the back end.
#include <string>

namespace KELView::GlV4Shaders {

/// The three stages of one program; `geometry` is empty when the program has none.
struct ProgramSource {
    std::string vertex;
    std::string geometry;
    std::string fragment;
};

/// The sources of program `kind` (DisplayBackendGlV4::ProgramKind).
ProgramSource SourceOf(int kind);

}  // namespace KELView::GlV4Shaders
