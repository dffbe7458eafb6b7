#include "msh3d/sizing/mesh_edge_nodes.hpp"

#include <gtest/gtest.h>
