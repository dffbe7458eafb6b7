#pragma once
// Records the crack region owns and the remesh region fills: the points handed to the remesh
// region, the quadrilateral face pairs, the crack-face mesh and the output mesh with its id
// counters.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"

namespace Msh3D {

/// One quadrilateral boundary face split into two solid-model triangles, kept when its
/// quality is poor: the two face ids, the four corners and the quality.
struct QuadPair {
    int first = 0;
    int second = 0;
    int corners[4] = {0, 0, 0, 0};
    double quality = 0.0;
};

/// A point of the node table handed to the remesh region: its position, its code (the node
/// kind: 1 boundary corner, 2 flaw vertex, or the point registry's code) and an auxiliary value.
struct NewPoint {
    KTools::Vec3D point;
    int code = 0;
    int aux = 0;
};

/// The mesh of the crack faces (and the remeshed region's boundary as the outside volume mesher
/// gets it): a face stream (signed corner count, then the corners), the node points, the
/// flagged ids and the pairs of nodes facing each other across the crack.
struct CrackFaceMesh {
    void AppendTriangle(bool flag, int a, int b, int c);
    void AppendQuad(bool flag, int a, int b, int c, int d);
    /// A later call replaces the point.
    void AddPoint(int id, const KTools::Vec3D& xyz, bool flagged);

    KTools::List<int> faces;
    KTools::Dict<int, KTools::Vec3D> points;
    KTools::Dict<int, int> flaggedIds;
    KTools::Dict<int, int> pairs;
};

/// An element of the output mesh: its corner count, region (material) and corners.
struct OutputElem {
    int cornerCount = 0;
    int region = 0;
    int corners[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

/// The remeshed output with its id counters: the remesh region fills it, the crack region
/// completes it.
struct OutputMesh {
    int nextNodeId = 1;
    int nextElemId = 1;
    int thirdCounter = 1;
    KTools::Dict<int, int> templateNodes;  ///< template node id -> output node id
    KTools::Dict<int, KTools::Vec3D> nodes;
    KTools::Dict<int, OutputElem> elems;
    KTools::Dict<int, int> nodeFlags;      ///< bits: 2, 4, 8, 16, 32, 128, 256
    KTools::Dict<int, int> frontNodes;     ///< set
    KTools::Dict<int, KTools::UPair<int>> twins;  ///< node -> (twin, second twin or -1)
    KTools::Dict<int, int> upperFaceNodes; ///< set
    KTools::Dict<int, int> lowerFaceNodes; ///< set
    KTools::List<KTools::List<int>> frontLines;
    /// In step with frontLines: each line's front id and whether the front is closed.
    KTools::List<int> frontLineIds;
    KTools::List<bool> frontLineClosed;
    KTools::List<KTools::List<int>> sideLines;
    int templateElemFirst = -1;
    int templateElemEnd = -1;
};

}  // namespace Msh3D
