#pragma once
// Fixed triangulations of the unit sphere, constants of the whole program: the icosahedron (12
// vertices, 20 triangles) and the 32-vertex sphere of the icosahedron and its dual dodecahedron
// (60 triangles, five round each icosahedron vertex). Every triangle lists its vertices clockwise
// seen from outside (its right-hand normal points inwards); users wanting outward triangles take
// the corners first, third, second (SphereTriangleOutward).
#include <array>
#include <cstdint>

namespace KTools {

/// 1/sqrt(1 + phi^2) and phi/sqrt(1 + phi^2), phi the golden ratio, as the icosahedron stores them.
inline constexpr double kIcosahedronA = 0.5257311121191336;
inline constexpr double kIcosahedronB = 0.8506508083520399;

inline constexpr std::array<std::array<double, 3>, 12> kIcosahedronVertices = {{
    {-kIcosahedronA, 0, kIcosahedronB}, {kIcosahedronA, 0, kIcosahedronB},  {-kIcosahedronA, 0, -kIcosahedronB},
    {kIcosahedronA, 0, -kIcosahedronB}, {0, kIcosahedronB, kIcosahedronA},  {0, kIcosahedronB, -kIcosahedronA},
    {0, -kIcosahedronB, kIcosahedronA}, {0, -kIcosahedronB, -kIcosahedronA}, {kIcosahedronB, kIcosahedronA, 0},
    {-kIcosahedronB, kIcosahedronA, 0}, {kIcosahedronB, -kIcosahedronA, 0}, {-kIcosahedronB, -kIcosahedronA, 0},
}};

inline constexpr std::array<std::array<std::int32_t, 3>, 20> kIcosahedronTriangles = {{
    {0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10}, {5, 3, 8},  {5, 2, 3},  {2, 7, 3},
    {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6}, {0, 1, 6},  {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11},
}};

namespace SphereValues {
// The 32-vertex sphere keeps its own values; those of rows 0 to 11 differ from the
// icosahedron's a and b in their last bit.
inline constexpr double kS = 0.5257311121191337;
inline constexpr double kL = 0.8506508083520401;
inline constexpr double kP = 0.9341723589627159;
inline constexpr double kQ = 0.35682208977308993;
inline constexpr double kK = 0.5773502691896258;
}  // namespace SphereValues

inline constexpr std::array<std::array<double, 3>, 32> kSphere32Vertices = [] {
    using namespace SphereValues;
    return std::array<std::array<double, 3>, 32>{{
        {0, kS, kL},     {0, kS, -kL},    {0, -kS, kL},    {0, -kS, -kL},   {kS, kL, 0},     {kS, -kL, 0},
        {-kS, kL, 0},    {-kS, -kL, 0},   {kL, 0, kS},     {-kL, 0, kS},    {kL, 0, -kS},    {-kL, 0, -kS},
        {kP, kQ, 0},     {-kP, kQ, 0},    {kP, -kQ, 0},    {-kP, -kQ, 0},   {kQ, 0, kP},     {kQ, 0, -kP},
        {-kQ, 0, kP},    {-kQ, 0, -kP},   {0, kP, kQ},     {0, -kP, kQ},    {0, kP, -kQ},    {0, -kP, -kQ},
        {-kK, -kK, -kK}, {kK, -kK, -kK},  {-kK, kK, -kK},  {kK, kK, -kK},   {-kK, -kK, kK},  {kK, -kK, kK},
        {-kK, kK, kK},   {kK, kK, kK},
    }};
}();

inline constexpr std::array<std::array<std::int32_t, 3>, 60> kSphere32Triangles = {{
    {0, 31, 16},  {0, 20, 31},  {0, 30, 20},  {0, 18, 30},  {0, 16, 18},  {1, 19, 17},  {1, 26, 19},  {1, 22, 26},
    {1, 27, 22},  {1, 17, 27},  {2, 18, 16},  {2, 28, 18},  {2, 21, 28},  {2, 29, 21},  {2, 16, 29},  {3, 25, 17},
    {3, 23, 25},  {3, 24, 23},  {3, 19, 24},  {3, 17, 19},  {4, 27, 12},  {4, 22, 27},  {4, 20, 22},  {4, 31, 20},
    {4, 12, 31},  {5, 29, 14},  {5, 21, 29},  {5, 23, 21},  {5, 25, 23},  {5, 14, 25},  {6, 30, 13},  {6, 20, 30},
    {6, 22, 20},  {6, 26, 22},  {6, 13, 26},  {7, 24, 15},  {7, 23, 24},  {7, 21, 23},  {7, 28, 21},  {7, 15, 28},
    {8, 31, 12},  {8, 16, 31},  {8, 29, 16},  {8, 14, 29},  {8, 12, 14},  {9, 15, 13},  {9, 28, 15},  {9, 18, 28},
    {9, 30, 18},  {9, 13, 30},  {10, 14, 12}, {10, 25, 14}, {10, 17, 25}, {10, 27, 17}, {10, 12, 27}, {11, 26, 13},
    {11, 19, 26}, {11, 24, 19}, {11, 15, 24}, {11, 13, 15},
}};

/// A triangle of the tables above with its corners turned to face outwards (first, third, second).
constexpr std::array<std::int32_t, 3> SphereTriangleOutward(const std::array<std::int32_t, 3>& t)
{
    return {t[0], t[2], t[1]};
}

}  // namespace KTools
