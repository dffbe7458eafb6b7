#pragma once
// EqnRenderer: the one math-text renderer of the process, used by the equation labels, the plot
// labels and the OpenGL text of the display back ends for texts that begin with "$". It holds
// one engine with the macros of the program's result names and units, a stack of point sizes
// (the last is the current one; never empty), a margin and a gamma switch. GUI thread only.
// Clients bracket each rendering: PushSize(size), one rendering, PopSize().
#include <cstdint>

#include "display/math/coverage_map.hpp"
#include "display/math/math_text_engine.hpp"
#include "ktools/base/list.hpp"

class EqnRenderer {
public:
    /// The process-wide renderer, made on the first call: 12 points, margin 1, gamma off,
    /// 100 dots per inch.
    static EqnRenderer& Instance();

    void PushSize(int points);
    /// Removes the current size unless it is the only one.
    void PopSize();
    int CurrentSize() const { return sizes[-1]; }

    void RenderImage(const KTools::String& text, std::uint32_t colour, MathImage& out);
    void RenderCoverage(const KTools::String& text, CoverageMap& out);

    MathTextEngine engine;
    KTools::List<int> sizes;
    /// Blank pixels on every side of a rendering.
    int margin = 1;
    /// Mix colours in gamma space; the GUI start-up sets it.
    bool gammaCorrect = false;

    EqnRenderer(const EqnRenderer&) = delete;
    EqnRenderer& operator=(const EqnRenderer&) = delete;

private:
    EqnRenderer();
};
