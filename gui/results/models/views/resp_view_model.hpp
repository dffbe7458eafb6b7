#pragma once
// The response viewer's rules free of any toolkit: the load-case list, where a node is drawn on
// the deformed geometry, and the colour of a material region.
#include <functional>
#include <optional>

#include "display/display_manager.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/results/fem_results.hpp"

class RespViewModel {
public:
    /// "1" .. "n", then "Sum" when there is more than one load case; nothing for n = 0.
    static KTools::List<KTools::String> LoadCaseLabels(int loadCases);

    /// The displacement of a node for load case i (1 .. n); empty where the results hold none.
    using Displacement = std::function<std::optional<KTools::Vec3D>(int loadCase)>;

    /// p + f u(k) for a load case k <= n (p where u(k) is missing); for k > n, p + f times the
    /// sum of the displacements of the load cases 1 .. n that exist.
    static KTools::Vec3D DeformedPosition(const KTools::Vec3D& p, double magnification, int loadCase, int loadCases,
                                          const Displacement& displacement);

    /// The displacement of result type 0 in group 0 at results step i, default sub-step.
    static std::optional<KTools::Vec3D> NodalDisplacement(const KTools::FemResults* results, int nodeId, int loadCase);

    /// The hue of region r in degrees: 360 frac(r / 2e).
    static double RegionHueDegrees(int region);
    /// Full saturation at value 0.95 around the hue circle; region 0 is (0.95, 0, 0).
    static KELView::Color RegionColour(int region);
};
