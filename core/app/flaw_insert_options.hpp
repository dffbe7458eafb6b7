#pragma once
// FlawInsertOptions: the placement options of a flaw that the insertion commands take besides
// its orientation: refinement level, bi-material interface, symmetry plane and anchor node.
#include "ktools/base/string.hpp"

struct FlawInsertOptions {
    int refinement_level = 1;         ///< how often the flaw surface is subdivided (1: as built)
    bool bi_material = false;         ///< the flaw lies on a bi-material interface
    double bi_material_angle = 0.0;   ///< interface angle, degrees
    bool symmetry = false;            ///< the flaw lies on a symmetry plane of the model
    KTools::String symmetry_surface;  ///< node set or surface set of that plane
    int symmetry_surface_type = 0;    ///< 0 a node set, 1 a surface set
    int anchor_node = 0;              ///< model node the flaw is anchored to; 0 or less: none
    bool anchor_normal = false;       ///< oriented by the surface normal at the anchor node
};
