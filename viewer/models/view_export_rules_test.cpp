// The image export's rules without a window, against hand-worked values: the file names of
// "Export All", the format a name selects, drawing with toolkit coordinates into a captured image
// (row 0 the bottom row), and the front lines a new choice of visible cracks draws or removes.
#include <vector>

#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "viewer/models/pix_buf_drawing.hpp"
#include "viewer/models/view_export_rules.hpp"

namespace {

using KTools::String;
using Viewer::PixBufCanvas;

TEST(ViewExportRules, FileNamesOfEachQuantity)
{
    struct Case {
        const char* chosen;
        const char* item;
        const char* file;
    };
    const Case cases[] = {
        {"/tmp/D/p.png", "maxK", "/tmp/D/p_maxK.png"},
        {"C:\\out\\plots.png", "HCFthreshold", "C:\\out\\plots_HCFthreshold.png"},
        {"/tmp/D/p", "rate", "/tmp/D/p_rate."},               // no extension: the name ends in the dot
        {"/tmp/my.dir/p", "step", "/tmp/my.dir/p_step."},     // a dot in a folder is no extension
        {"/tmp/a.b.JPEG", "flights", "/tmp/a.b_flights.JPEG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_STREQ(Viewer::ExportFileName(c.chosen, c.item).CStr(), c.file);
    }
}

TEST(ViewExportRules, JpegForJpgAndJpegInAnyCase)
{
    for (const char* name : {"a.jpg", "a.JPG", "a.jpeg", "a.JPEG", "/x/y.JpEg"}) EXPECT_TRUE(Viewer::IsJpegExportName(name)) << name;
    for (const char* name : {"a.png", "a.PNG", "a", "a.", "/x.jpg/y", "a.jpgx", "a.bmp"})
        EXPECT_FALSE(Viewer::IsJpegExportName(name)) << name;
}

TEST(PixBufDrawing, ColoursExchangeRedAndBlue)
{
    EXPECT_EQ(Viewer::ToolkitColourToPixel(0xff0000ffu), 0xffff0000u);  // opaque red
    EXPECT_EQ(Viewer::ToolkitColourToPixel(0x00ff0000u), 0x000000ffu);  // blue
    EXPECT_EQ(Viewer::ToolkitColourToPixel(0x12345678u), 0x12785634u);
}

// The set pixels of an image as (column, row) pairs' count and a lookup.
int SetPixels(const Array2D<unsigned>& image)
{
    int n = 0;
    for (int r = 0; r < image.height; ++r)
        for (int c = 0; c < image.width; ++c) n += image(r, c) != 0 ? 1 : 0;
    return n;
}

TEST(PixBufDrawing, LegendRectangleLandsUpsideDown)
{
    // A legend 20 pixels wide and 30 high at toolkit (100, 40) in a 200 x 120 view.
    Array2D<unsigned> image(200, 120);
    PixBufCanvas canvas(0, 0, &image);
    canvas.SetForeground(0xff0000ffu);
    canvas.FillRectangle(100, 40, 20, 30);
    EXPECT_EQ(SetPixels(image), 20 * 30);
    for (int r = 0; r < image.height; ++r)
        for (int c = 0; c < image.width; ++c) {
            const bool inside = c >= 100 && c <= 119 && r <= 120 - 1 - 40 && r >= 120 - 1 - 69;
            if (inside) ASSERT_EQ(image(r, c), 0xffff0000u) << r << "," << c;
            else ASSERT_EQ(image(r, c), 0u) << r << "," << c;
        }
}

TEST(PixBufDrawing, OffsetsLinesAndOutline)
{
    Array2D<unsigned> image(50, 40);
    PixBufCanvas canvas(10, 5, &image);  // a label window at (10, 5) of the view
    canvas.SetForeground(0x00ffffffu);
    canvas.Line(2, 3, 6, 3);  // row: columns 12..16 at image row 40 - 1 - 8 = 31
    EXPECT_EQ(SetPixels(image), 5);
    for (int c = 12; c <= 16; ++c) EXPECT_EQ(image(31, c), 0x00ffffffu);
    canvas.Line(6, 3, 2, 3);  // backwards: nothing
    canvas.Line(0, 0, 30, 4);  // vertical: column 10, rows 39 - 5 .. 39 - 9, x2 ignored
    EXPECT_EQ(SetPixels(image), 10);
    for (int r = 30; r <= 34; ++r) EXPECT_EQ(image(r, 10), 0x00ffffffu);
    canvas.Line(0, 9, 0, 8);  // upwards: nothing
    EXPECT_EQ(SetPixels(image), 10);

    Array2D<unsigned> box(20, 20);
    PixBufCanvas outline(0, 0, &box);
    outline.SetForeground(0x000000ffu);
    outline.Rectangle(2, 3, 4, 5);  // columns 2..6, rows (toolkit) 3..8
    EXPECT_EQ(SetPixels(box), 2 * 5 + 2 * 4);  // the perimeter of a 5 x 6 box
    for (int y = 3; y <= 8; ++y) {
        EXPECT_NE(box(19 - y, 2), 0u);
        EXPECT_NE(box(19 - y, 6), 0u);
    }
    for (int x = 2; x <= 6; ++x) {
        EXPECT_NE(box(19 - 3, x), 0u);
        EXPECT_NE(box(19 - 8, x), 0u);
    }
}

TEST(PixBufDrawing, NothingIsWrittenOutsideTheImage)
{
    Array2D<unsigned> image(10, 8);
    PixBufCanvas canvas(-5, 6, &image);  // a label hanging off the left and bottom edges
    canvas.SetForeground(0x00ffffffu);
    canvas.FillRectangle(0, 0, 8, 4);  // columns -5..2 -> 0..2; toolkit rows 6..9 -> image rows 1..0 only
    EXPECT_EQ(SetPixels(image), 3 * 2);
    canvas.FillRectangle(-2000000000, -2000000000, 2000000000, 2000000000);
    canvas.Line(-100, 50, 2000000000, 50);
    canvas.Line(3, -2000000000, 3, 2000000000);
    EXPECT_LE(SetPixels(image), 80);
    PixBufCanvas none(0, 0, nullptr);
    none.FillRectangle(0, 0, 5, 5);  // no target: nothing, no crash
}

Viewer::CrackPost TwoSegmentCrack(const char* name)
{
    KTools::Dict<int, KTools::Vec3D> nodes;
    nodes.Insert(1, {0, 0, 0});
    nodes.Insert(2, {1, 0, 0});
    nodes.Insert(3, {1, 1, 0});
    return Viewer::CrackPost(name, nodes, {1, 2, 3}, {{1, 2, 3}});
}

int Vectors(const DisplayObject& d, const char* group)
{
    const DisplayObject::Group* g = d.Groups().Lookup(group);
    return g != nullptr && g->vectors ? g->vectors->Count() : 0;
}

TEST(CrackVisibility, TurningOnDrawsTheFrontLinesAndTheNextRunRemovesThem)
{
    KTools::List<Viewer::CrackPost> cracks;
    cracks.Append(TwoSegmentCrack("a"));
    cracks.Append(TwoSegmentCrack("b"));
    cracks[1].on = false;
    DisplayObject display;
    std::vector<int> labelCalls;
    const auto label = [&labelCalls](int i, bool on) { labelCalls.push_back(on ? i : -1 - i); };

    Viewer::ApplyCrackVisibility(cracks, {true, true}, display, label);  // b turned on
    EXPECT_TRUE(cracks[1].on);
    EXPECT_EQ(Vectors(display, "cont_1"), 2);  // nodes 1-2-3: two segments
    EXPECT_EQ(Vectors(display, "cont_0"), 0);  // a was shown already: nothing drawn
    EXPECT_EQ(labelCalls, (std::vector<int>{0, 1}));

    Viewer::ApplyCrackVisibility(cracks, {false, true}, display, label);  // left on: lines go
    EXPECT_EQ(Vectors(display, "cont_1"), 0);
    EXPECT_FALSE(cracks[0].on);
    EXPECT_TRUE(cracks[1].on);
    EXPECT_EQ(labelCalls, (std::vector<int>{0, 1, -1, 1}));

    Viewer::ApplyCrackVisibility(cracks, {false}, display, {});  // a short list keeps b's flag
    EXPECT_TRUE(cracks[1].on);
}

}  // namespace
