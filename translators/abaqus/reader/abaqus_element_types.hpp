#pragma once
// The ABAQUS solid element types, for the reader, the global-model scan and the writer alike:
// each type name with the model element type it reads as, each shape with its ABAQUS node
// order, and the plain name, node count and node map each model element type is written with.
// Static constant tables; element types are KTools::FemModel's.
#include <array>
#include <cstddef>
#include <span>

#include "ktools/fem/fem_model.hpp"

namespace AbaqusElementTypes {

using FemModel = KTools::FemModel;
using enum FemModel::ElemType;

/// The element order a global model of a type is offered with (the global-model scan's
/// answer): it knows the plain, hybrid, reduced and modified names only.
enum GlobalOrder : int { kNone = 0, kLinear = 1, kQuadratic = 2 };

/// An ABAQUS solid element type name. Hybrid (H), incompatible-mode (I), reduced-integration
/// (R), modified (M), coupled temperature-displacement (T) and the S variants read as the
/// plain element of their node count; a heat-transfer name reads as the structural element of
/// its shape.
struct Name {
    const char* name;
    FemModel::ElemType type;
    bool heatTransfer;
    GlobalOrder globalOrder;
};

// The structural names, then the heat-transfer names.
inline constexpr Name kNames[] = {
    {"C3D4", kTet4, false, kLinear}, {"C3D4H", kTet4, false, kLinear}, {"C3D4T", kTet4, false, kNone},
    {"C3D5", kPyramid5, false, kNone}, {"C3D5H", kPyramid5, false, kNone},
    {"C3D6", kWedge6, false, kLinear}, {"C3D6H", kWedge6, false, kLinear}, {"C3D6T", kWedge6, false, kNone},
    {"C3D8", kBrick8, false, kLinear}, {"C3D8H", kBrick8, false, kLinear}, {"C3D8I", kBrick8, false, kNone},
    {"C3D8IH", kBrick8, false, kLinear}, {"C3D8R", kBrick8, false, kLinear}, {"C3D8RH", kBrick8, false, kLinear},
    {"C3D8S", kBrick8, false, kNone}, {"C3D8HS", kBrick8, false, kNone}, {"C3D8T", kBrick8, false, kNone},
    {"C3D8HT", kBrick8, false, kNone}, {"C3D8RT", kBrick8, false, kNone}, {"C3D8RHT", kBrick8, false, kNone},
    {"C3D10", kTet10, false, kQuadratic}, {"C3D10H", kTet10, false, kQuadratic}, {"C3D10M", kTet10, false, kQuadratic},
    {"C3D10MH", kTet10, false, kQuadratic}, {"C3D10MT", kTet10, false, kNone}, {"C3D10MHT", kTet10, false, kNone},
    {"C3D10T", kTet10, false, kNone}, {"C3D10I", kTet10, false, kNone}, {"C3D10HS", kTet10, false, kNone},
    {"C3D15", kWedge15, false, kQuadratic}, {"C3D15H", kWedge15, false, kQuadratic},
    {"C3D20", kBrick20, false, kQuadratic}, {"C3D20H", kBrick20, false, kQuadratic},
    {"C3D20R", kBrick20, false, kQuadratic}, {"C3D20RH", kBrick20, false, kQuadratic},
    {"C3D20T", kBrick20, false, kNone}, {"C3D20HT", kBrick20, false, kNone}, {"C3D20RT", kBrick20, false, kNone},
    {"C3D20RHT", kBrick20, false, kNone},
    {"DC3D4", kTet4, true, kNone}, {"DC3D6", kWedge6, true, kNone}, {"DC3D8", kBrick8, true, kNone},
    {"DC3D10", kTet10, true, kNone}, {"DC3D15", kWedge15, true, kNone}, {"DC3D20", kBrick20, true, kNone},
};

// Model node k of the element is ABAQUS node order[k] (1-based). The 5-node pyramid takes the
// order of the 8-node brick collapsed onto its face S2 (base corners reversed, then the apex),
// which is also how the writer gives it back.
inline constexpr int kTet4Order[] = {1, 2, 4, 3};
inline constexpr int kPyramid5Order[] = {4, 3, 2, 1, 5};
inline constexpr int kWedge6Order[] = {1, 3, 2, 4, 6, 5};
inline constexpr int kBrick8Order[] = {4, 1, 8, 5, 3, 2, 7, 6};
inline constexpr int kTet10Order[] = {1, 2, 4, 3, 5, 9, 8, 10, 6, 7};
inline constexpr int kWedge15Order[] = {1, 3, 2, 4, 6, 5, 9, 8, 7, 12, 11, 10, 13, 15, 14};
inline constexpr int kBrick20Order[] = {4, 1, 8, 5, 3, 2, 7, 6, 12, 16, 10, 14, 20, 17, 19, 18, 11, 9, 15, 13};

/// A 20-node brick collapsed onto one face: its corners (1-based), all the same node, and the
/// brick nodes the 13-node pyramid takes. In the order they are tested, which is ABAQUS's face
/// order S1 to S6.
struct CollapsedFace {
    int corners[4];
    int nodes[13];
};
inline constexpr CollapsedFace kCollapsedFaces[] = {
    {{1, 2, 3, 4}, {7, 8, 5, 6, 3, 15, 16, 13, 14, 19, 20, 17, 18}},
    {{5, 6, 7, 8}, {4, 3, 2, 1, 8, 11, 10, 9, 12, 20, 19, 18, 17}},
    {{1, 2, 6, 5}, {4, 8, 7, 3, 1, 20, 15, 19, 11, 12, 16, 14, 10}},
    {{2, 3, 7, 6}, {8, 4, 1, 5, 7, 20, 12, 17, 16, 15, 11, 9, 13}},
    {{3, 4, 8, 7}, {2, 6, 5, 1, 3, 18, 13, 17, 9, 10, 14, 16, 12}},
    {{4, 1, 5, 8}, {3, 7, 6, 2, 4, 19, 14, 18, 10, 11, 15, 13, 9}},
};
/// The brick face a written pyramid collapses onto (S2, its corners 5 to 8 at the apex), as the
/// 5-node pyramid's order reads it.
inline constexpr int kWrittenCollapsedFace = 2;

/// A solid shape: its model element type, the nodes of its ABAQUS element and their order
/// (empty: no ABAQUS name reads as it).
struct Shape {
    FemModel::ElemType type;
    int nodeCount;
    std::span<const int> order;
};
/// The shapes in the reader's shape order: a shape's index is its place here.
inline constexpr Shape kShapes[] = {
    {kTet4, 4, kTet4Order}, {kPyramid5, 5, kPyramid5Order}, {kWedge6, 6, kWedge6Order}, {kBrick8, 8, kBrick8Order},
    {kTet10, 10, kTet10Order}, {kPyramid13, 13, {}}, {kWedge15, 15, kWedge15Order}, {kBrick20, 20, kBrick20Order},
};

/// The shape index of a solid model element type; -1 for another type.
constexpr int ShapeIndex(FemModel::ElemType type)
{
    for (std::size_t i = 0; i < std::size(kShapes); ++i)
        if (kShapes[i].type == type) return static_cast<int>(i);
    return -1;
}

/// How a solid model element type is written.
struct Written {
    const char* name;             ///< the plain ABAQUS name, for elements that carry no name of their own
    int nodeCount;                ///< ABAQUS nodes written: a pyramid as a brick collapsed onto its apex
    std::array<int, 20> map;      ///< at ABAQUS node p (1-based), model node map[p - 1]
    FemModel::ElemType corners;   ///< the linear type of its corners (itself when linear)
    FemModel::ElemType namedAs;   ///< the type whose read name it takes: for a pyramid, its brick
};

/// The inverse of a node order over `written` ABAQUS nodes. With an `apex`, the positions the
/// order leaves out stand on that model node (the collapsed corners and edges of a pyramid's
/// brick); without one (-1) every position must have its node, or the table does not compile.
constexpr std::array<int, 20> WrittenMap(std::span<const int> order, int written, int apex = -1)
{
    std::array<int, 20> map{};
    for (int p = 0; p < written; ++p) map[p] = apex;
    for (std::size_t k = 0; k < order.size(); ++k) map[order[k] - 1] = static_cast<int>(k);
    for (int p = 0; p < written; ++p)
        if (map[p] < 0) throw "an ABAQUS node without a model node";
    return map;
}
inline constexpr int kApex = 4;  ///< the model node of a pyramid's apex

/// By model element type, kTet4 to kBrick20.
inline constexpr Written kWritten[] = {
    {"C3D4", 4, WrittenMap(kTet4Order, 4), kTet4, kTet4},
    {"C3D10", 10, WrittenMap(kTet10Order, 10), kTet4, kTet10},
    {"C3D8", 8, WrittenMap(kPyramid5Order, 8, kApex), kPyramid5, kBrick8},
    {"C3D20", 20, WrittenMap(kCollapsedFaces[kWrittenCollapsedFace - 1].nodes, 20, kApex), kPyramid5, kBrick20},
    {"C3D6", 6, WrittenMap(kWedge6Order, 6), kWedge6, kWedge6},
    {"C3D15", 15, WrittenMap(kWedge15Order, 15), kWedge6, kWedge15},
    {"C3D8", 8, WrittenMap(kBrick8Order, 8), kBrick8, kBrick8},
    {"C3D20", 20, WrittenMap(kBrick20Order, 20), kBrick8, kBrick20},
};
static_assert(std::size(kWritten) == kBrick20 + 1);

/// A 15-node wedge written as a coupled temperature-displacement 20-node brick with its edges
/// 1-4 and 2-3 collapsed: at ABAQUS node p, model node kWedgeAsBrick20[p - 1].
inline constexpr int kWedgeAsBrick20[] = {0, 3, 3, 0, 1, 4, 5, 2, 12, 3, 12, 0, 13, 10, 14, 7, 6, 9, 11, 8};
/// The coupled temperature-displacement brick, which also carries wedges and pyramids.
inline constexpr const char* kCoupledBrick20 = "C3D20T";
}  // namespace AbaqusElementTypes
