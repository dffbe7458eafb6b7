// The catalogue factories: the one way the system makes a parametric flaw of a kind and type
// code, returned built.
#include <iterator>

#include "flaws/shapes/ellipsoid_void.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/long_crack.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "flaws/shapes/notch_flaw.hpp"
#include "flaws/shapes/through_crack.hpp"
#include "flaws/shapes/user_flaw.hpp"

// Picks the class by type code, then builds through the base pointer. The case labels mix literals
// with the user classes' own constants; a constant that collided with a literal would not compile.
std::unique_ptr<ParametricFlaw> ParametricFlaw::CreateCrack(int code, const KTools::List<double>& dimensions,
                                                            const TemplateParams& templates)
{
    std::unique_ptr<ParametricFlaw> flaw;
    switch (code) {
    case 1: flaw = std::make_unique<ThroughCrack>(dimensions, templates); break;
    case 2: flaw = std::make_unique<CenterCrack>(dimensions, templates); break;
    case 3: flaw = std::make_unique<EllipseCrack>(dimensions, templates); break;
    case 4: flaw = std::make_unique<LongCrack>(dimensions, templates); break;
    case 5: flaw = std::make_unique<RingCrack>(dimensions, templates); break;
    case 6: flaw = std::make_unique<ELongCrack>(dimensions, templates); break;
    case 7: flaw = std::make_unique<CurvedEllipseCrack>(dimensions, templates); break;
    case 8: flaw = std::make_unique<PartialCircleCrack>(dimensions, templates); break;
    // The user cracks take no dimensions, so the caller's list is dropped for these two codes.
    case UserBdryCrack::kCrackType: flaw = std::make_unique<UserBdryCrack>(templates); break;
    case UserMeshCrack::kCrackType: flaw = std::make_unique<UserMeshCrack>(templates); break;
    default: return nullptr;  // no catalogue class for the code
    }
    // Build is virtual and runs here, on the finished object, because a call from a base
    // constructor would not reach the derived version. If it throws, the unique_ptr frees the
    // flaw.
    flaw->Build();
    return flaw;
}

// Tells a caller how long the dimension list should be without constructing a flaw. The table has
// to be kept in step with the shapes that CreateCrack makes.
int ParametricFlaw::DimensionsTaken(int kind, int code)
{
    if (kind == kCrack) {
        // Indexed by the crack type code: 1 through, 2 center, 3 ellipse, 4 long, 5 ring,
        // 6 pseudo-ellipse, 7 curved ellipse, 8 partial circle.
        constexpr int kCrackDimensions[] = {-1, 4, 7, 2, 3, 6, 2, 3, 2};
        // The range test comes before the indexing. Code 5 gives 6; code 0 reads the -1
        // placeholder, and code 9 is past the nine entries, so it gives -1 as well.
        return code >= 0 && code < static_cast<int>(std::size(kCrackDimensions)) ? kCrackDimensions[code] : -1;
    }
    if (kind == kVoid && code == 0) return 3;  // the ellipsoid's semi-axes
    return -1;
}

// Notch codes are numbered separately from crack codes: 0 is a real shape here, while CreateCrack
// returns null for it.
std::unique_ptr<ParametricFlaw> ParametricFlaw::CreateNotch(int code, const KTools::List<double>& dimensions,
                                                            const TemplateParams& templates)
{
    std::unique_ptr<ParametricFlaw> flaw;
    switch (code) {
    case 0: flaw = std::make_unique<EllipseNotch>(dimensions, templates); break;
    case 1: flaw = std::make_unique<ThroughNotch>(dimensions, templates); break;
    case 2: flaw = std::make_unique<CenterNotch>(dimensions, templates); break;
    case 3: flaw = std::make_unique<LongNotch>(dimensions, templates); break;
    case 4: flaw = std::make_unique<CurvedEllipseNotch>(dimensions, templates); break;
    default: return nullptr;  // no catalogue class for the code
    }
    flaw->Build();
    return flaw;
}

// Takes no template parameters, so a void keeps the defaults of its base class.
std::unique_ptr<ParametricFlaw> ParametricFlaw::CreateVoid(int code, const KTools::List<double>& dimensions)
{
    std::unique_ptr<ParametricFlaw> flaw;
    switch (code) {
    case 0: flaw = std::make_unique<Ellipsoid>(dimensions); break;
    // As with the user cracks, the dimensions are not passed on.
    case UserMeshVoid::kVoidType: flaw = std::make_unique<UserMeshVoid>(); break;
    default: return nullptr;  // no catalogue class for the code
    }
    flaw->Build();
    return flaw;
}
