#pragma once
// Constant node maps of the template elements and faces (node order of the shape functions that
// consume the iterators) and the q weights of the virtual crack extension at their nodes.

#include "fracture/params/iterators/template_iterators.hpp"

namespace FractureParams::NodeMaps {

NodeMap Wedge();                      // 15-node wedge
NodeMap Brick();                      // 20-node brick
NodeMap TetInWedge(int row);          // 10-node tetrahedra of a wedge-shaped position, rows 0-11
NodeMap TetInBrick(int row);          // of a brick-shaped position, rows 0-9
NodeMap Quad(int which);              // 0, 1: crack-face quadrilaterals; 2: outer quadrilateral
NodeMap Triangle(int row);            // crack-face and notch-face triangles, rows 0-7
NodeMap OuterTriangle(int row);       // outer triangles of the tetrahedral families, rows 0-7

/// Weight rows; domainContinues false for the outermost ring of the integration domain.
const double* WedgeWeights(bool domainContinues);
const double* BrickWeights(bool domainContinues);
const double* TetInWedgeWeights(int mapRow, bool domainContinues);
const double* TetInBrickWeights(int mapRow, bool domainContinues);
const double* QuadWeights(int row);         // rows 0-3
const double* TriangleWeightsA(int row);    // crack tetrahedral families, rows 0-15
const double* TriangleWeightsB(int row);    // notch tetrahedral family, rows 0-15

}  // namespace FractureParams::NodeMaps
