#pragma once
// A cracked FE model for tests: a block of unit 20-node bricks (section 1, global system) cut
// by a planar crack z = crackLayer over a rectangle of cells, with the crack-face nodes off the
// front duplicated for the elements above the crack, and the system sets of a cracked model.
// The default is a 2 x 2 x 2 block cut at z = 1 over x in [0, 1]: a surface crack whose mouth is
// the face x = 0 and whose straight front x = 1, z = 1 runs from y = 0 to y = 2.
//
// Main side: the top faces (face 5) of the cracked cells' elements below the plane; mate side:
// the bottom faces (face 4) of the elements above it. A crack point on a rectangle side inside
// the block is a front node (shared by both sides, no mate); every other crack point is a
// main-side node with a mate. Ids: grid nodes 1, 2, ... (z slowest, then y, then x), then the
// mates in the same order; elements 1, 2, ... over the cells in the same order.
#include <map>
#include <vector>

#include "ktools/fem/fem_model.hpp"

namespace KelTest {

struct CrackedBlockOptions {
    int cellsX = 2;
    int cellsY = 2;
    int cellsZ = 2;
    int crackLayer = 1;   ///< the crack plane z = crackLayer, 0 < crackLayer < cellsZ
    int crackX0 = 0;      ///< cracked cells: [crackX0, crackX1) x [crackY0, crackY1)
    int crackX1 = 1;
    int crackY0 = 0;
    int crackY1 = 2;
    /// The face-pair sets "all_crack_faces" and "all_crack_face_pairs" (main key -> mate key).
    bool crackFaceSets = true;
    /// "main_surface_0" and "mate_surface_0" (all crack faces form one surface).
    bool surfaceSets = true;
    /// The ordered "front_nodes_N" and the "front_temp_nodes_N" sets, one per front, and the
    /// int value "Front_node" = 1 on every front node.
    bool frontSets = true;
};

/// What a test needs to know about the block it was given. Positions are in half-element
/// units: grid point (i, j, k) lies at (i / 2, j / 2, k / 2).
struct CrackedBlock {
    CrackedBlockOptions options;
    /// Main-side (or front) node id at a grid point of the serendipity mesh; 0 for a point that
    /// holds no node (a face or cell centre).
    int NodeId(int i, int j, int k) const;
    /// The mate of the node at a crack point; the node itself for a front node, 0 off the crack.
    int MateId(int i, int j) const;
    int ElemId(int cx, int cy, int cz) const;

    std::vector<int> mainFaceKeys;             ///< in cell order; mate of [n] is mateFaceKeys[n]
    std::vector<int> mateFaceKeys;
    std::vector<int> mainSideNodes;            ///< every main-side crack node, front included
    std::vector<int> mateNodes;                ///< mates of the off-front crack nodes
    std::vector<int> frontNodes;               ///< every front node
    std::vector<std::vector<int>> fronts;      ///< each front in order (closed: first repeated)
    std::map<int, int> mateOf;                 ///< off-front main-side node -> mate

    std::vector<int> gridIds;                  ///< by grid point index; 0 where no node
    std::vector<int> elemIds;                  ///< by cell index
    std::vector<int> mateIds;                  ///< by crack-plane point index (i, j); 0 off the crack
};

/// Fills an empty model with the block; returns its description.
CrackedBlock BuildCrackedBlock(KTools::FemModel& model, const CrackedBlockOptions& options = {});

/// The options of an embedded crack: a 4 x 4 x 2 block cut at z = 1 over the middle 2 x 2
/// cells, whose front is one closed loop of 16 nodes.
CrackedBlockOptions EmbeddedCrackOptions();

}  // namespace KelTest
