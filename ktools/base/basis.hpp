#pragma once
// KTools::Basis: a local frame of three vectors stored as nine doubles, e1, e2, e3 (x, y, z
// each), the identity by default. At a crack-front point e1 is the in-plane growth direction,
// e2 the crack-surface normal and e3 the front tangent; a point grown by extension a at kink
// angle theta lies at old point + a (cos theta e1 + sin theta e2).
#include "ktools/base/vec.hpp"

namespace KTools {

struct Basis {
    Vec3D e1{1.0, 0.0, 0.0};
    Vec3D e2{0.0, 1.0, 0.0};
    Vec3D e3{0.0, 0.0, 1.0};

    bool operator==(const Basis&) const = default;
};

}  // namespace KTools
