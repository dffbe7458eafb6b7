/*
 * Keeps one set of rendering settings and hands it to the engine on each rendering. Instance()
 * runs the constructor once, which defines the macros before the first text can be laid out; later
 * calls pass the last size on the stack together with the margin. The gamma switch and the colour
 * go to RenderImage only, as a coverage map holds no colour.
 */
#include "display/math/eqn_renderer.hpp"

namespace {

// The program's result names and units, as macros of the renderer's engine (\KI and so on).
constexpr const char* kResultMacros[][2] = {
    {"KI", "K_{\\rm I}"},
    {"KII", "K_{\\rm II}"},
    {"KIII", "K_{\\rm III}"},
    {"GI", "G_{\\rm I}"},
    {"GII", "G_{\\rm II}"},
    {"GIII", "G_{\\rm III}"},
    {"Kmax", "K_{\\max}"},
    {"Kmin", "K_{\\min}"},
    {"Keff", "K_{\\rm eff}"},
    {"Khold", "K_{\\rm hold}"},
    {"DK", "\\Delta K"},
    {"Jint", "J {\\rm \\hyphen integral}"},
    {"Tstr", "T {\\rm \\hyphen stress}"},
    {"KsiIn", "\\left( {\\rm ksi \\sqrt{in}} \\right)"},
    {"PsiIn", "\\left( {\\rm psi \\sqrt{in}} \\right)"},
    {"MpaM", "\\left( {\\rm MPa \\sqrt{m}} \\right)"},
    {"MpaMm", "\\left( {\\rm MPa \\sqrt{mm}} \\right)"},
    {"PaM", "\\left( {\\rm Pa \\sqrt{m}} \\right)"},
    {"PaMm", "\\left( {\\rm Pa \\sqrt{mm}} \\right)"},
};

}  // namespace

EqnRenderer& EqnRenderer::Instance()
{
    static EqnRenderer renderer;
    return renderer;
}

EqnRenderer::EqnRenderer()
{
    for (const auto& macro : kResultMacros) engine.DefineMacro(KTools::String("\\") + macro[0], macro[1]);
    sizes.Append(12);
    margin = 1;
    gammaCorrect = false;
    engine.SetResolution(100);
}

void EqnRenderer::PushSize(int points) { sizes.Append(points); }

void EqnRenderer::PopSize()
{
    // The first entry stays, so CurrentSize() has something to read: after 12, 20 one call leaves
    // 12, and a further call changes nothing.
    if (sizes.Count() > 1) sizes.Remove(sizes.Count() - 1);
}

void EqnRenderer::RenderImage(const KTools::String& text, std::uint32_t colour, MathImage& out)
{
    engine.RenderImage(text, CurrentSize(), colour, margin, gammaCorrect, out);
}

void EqnRenderer::RenderCoverage(const KTools::String& text, CoverageMap& out)
{
    engine.RenderCoverage(text, CurrentSize(), margin, out);
}
