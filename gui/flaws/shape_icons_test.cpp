// The shape pictures without a display: which drawing each shape code shows (the notches their
// crack's, the user mesh void the user mesh crack's, as the type pages' table says), and that
// the shapes that are drawn differently really differ.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "gui/flaws/shape_icons.hpp"

namespace {

TEST(ShapeIconsTest, NotchesAndTheUserMeshVoidReuseTheirCracksDrawing)
{
    // code -> the crack code whose picture it shows, from the type pages' table.
    const std::vector<std::pair<int, int>> reused = {{11, 0}, {12, 1}, {13, 2}, {14, 3}, {15, 6}, {16, 9}};
    for (const auto& [code, crack] : reused) {
        EXPECT_EQ(FlawShapes::DrawingOf(code), crack) << code;
        EXPECT_EQ(FlawShapes::DrawShape(code), FlawShapes::DrawShape(crack)) << code;
    }
}

TEST(ShapeIconsTest, EveryOwnDrawingIsASquareOfItsOwn)
{
    const std::size_t pixels = std::size_t(FlawShapes::kPictureSize) * FlawShapes::kPictureSize;
    std::vector<std::vector<std::uint32_t>> drawings;
    for (int code = 0; code <= 10; ++code) {
        EXPECT_EQ(FlawShapes::DrawingOf(code), code);
        drawings.push_back(FlawShapes::DrawShape(code));
        EXPECT_EQ(drawings.back().size(), pixels) << code;
    }
    const std::vector<std::uint32_t> frameOnly = FlawShapes::DrawShape(-1);
    for (std::size_t a = 0; a < drawings.size(); ++a) {
        EXPECT_NE(drawings[a], frameOnly) << "code " << a << " draws its shape";
        for (std::size_t b = a + 1; b < drawings.size(); ++b) EXPECT_NE(drawings[a], drawings[b]) << a << " " << b;
    }
}

}  // namespace
