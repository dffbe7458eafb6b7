// The shape pictures without a display: which drawing each shape code shows (the notches their
// crack's, the user mesh void the user mesh crack's, as the type pages' table says), and that
// the shapes that are drawn differently really differ.
#include <cstdint>
#include <string>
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

// Each picture button's tooltip names its shape as the type pages' table does, one name per
// code, none for a code outside it.
TEST(ShapeIconsTest, EachShapeCodeHasItsName)
{
    const std::vector<std::pair<int, std::string>> named = {
        {0, "Ellipse crack"},        {1, "Through crack"},           {2, "Center crack"},
        {3, "Long shallow crack"},   {4, "Ring crack"},              {5, "Pseudo-ellipse crack"},
        {6, "Curved ellipse crack"}, {7, "Partial circle crack"},    {8, "User-defined crack points"},
        {9, "User-defined crack mesh"}, {10, "Ellipsoidal void"},    {11, "Thick ellipse notch"},
        {12, "Through notch"},       {13, "Center notch"},           {14, "Long shallow notch"},
        {15, "Curved ellipse notch"}, {16, "User-defined void mesh"},
    };
    for (const auto& [code, name] : named) EXPECT_EQ(FlawShapes::ShapeName(code), name) << code;
    EXPECT_STREQ(FlawShapes::ShapeName(-1), "");
    EXPECT_STREQ(FlawShapes::ShapeName(17), "");
}

}  // namespace
