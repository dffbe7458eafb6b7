#include "msh3d/surface/base_surface_mesher.hpp"

#include <gtest/gtest.h>

namespace Msh3D {
namespace {
TEST(BaseSurfaceMesher, Placeholder) {}
}  // namespace
}  // namespace Msh3D
