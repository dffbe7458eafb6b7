// The viewer's image export and crack visibility on a display (run under xvfb-run): a captured
// view with a legend drawn through KELPixBufDC, written as PNG or JPEG and read back by an
// outside decoder (ImageMagick); Export All's nine files and nothing under the chosen name; one
// error box for the writes that fail; the "Crack List" pop-up's toggles applied to the cracks.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/base/except.hpp"
#include "testsupport/image_decoder.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "viewer/kel_pixbuf_dc.hpp"
#include "viewer/view_export.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::String;

constexpr int kViewWidth = 160;
constexpr int kViewHeight = 120;
// The legend: 20 pixels wide at x = 100, 40 high from y = 30 (toolkit coordinates, y down).
constexpr int kLegendX = 100;
constexpr int kLegendY = 30;
constexpr int kLegendW = 20;
constexpr int kLegendH = 40;

std::string Magic(const std::string& path, std::size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    return bytes.substr(0, static_cast<std::size_t>(in.gcount()));
}

std::set<std::string> FilesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

bool Near(unsigned pixel, unsigned want, int tolerance)
{
    for (int shift : {16, 8, 0}) {
        const int a = static_cast<int>((pixel >> shift) & 0xffu), b = static_cast<int>((want >> shift) & 0xffu);
        if (a - b > tolerance || b - a > tolerance) return false;
    }
    return true;
}

class ViewExportTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        dir = KelTest::TempDir("vcmds_export");
        display.SetViewportSize(kViewWidth, kViewHeight);  // never rendered: a black capture of this size
        host.owner = window;
        host.display = &display;
        host.crackCount = 1;
        host.drawOverlays = [this](Array2D<unsigned>& image) {
            KELPixBufDC dc(app, 0, 0, &image);
            dc.setForeground(FXRGB(255, 0, 0));
            dc.fillRectangle(kLegendX, kLegendY, kLegendW, kLegendH);
        };
        host.settleMilliseconds = 0;
        const char* names[] = {"maxK", "percentHCF", "flights", "step", "rate",
                               "damageLCF", "damageHCF", "LCFthreshold", "HCFthreshold"};
        const int codes[] = {1, 3, 7, 8, 9, 13, 14, 11, 12};
        for (int i = 0; i < 9; ++i) {
            host.exportCodes.Append(codes[i]);
            host.exportNames.Append(names[i]);
        }
        host.currentPlot = [this] { return current; };
        host.plot = [this](int code) {
            plotted.push_back(code);
            current = code;
        };
        host.pairsFound = [this] { return found; };
        host.findPairs = [this] {
            ++searches;
            found = true;
        };
        host.pushStatus = [this](const String& text) { status.push_back(text.CStr()); };
        host.popStatus = [this] { status.push_back("<pop>"); };
        Show();
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The legend in a decoded file (top row first): red inside, black elsewhere.
    void ExpectLegend(const KelTest::DecodedImage& image, int tolerance)
    {
        ASSERT_EQ(image.width, kViewWidth);
        ASSERT_EQ(image.height, kViewHeight);
        for (int row = 0; row < image.height; ++row)
            for (int x = 0; x < image.width; ++x) {
                const bool inside = x >= kLegendX && x < kLegendX + kLegendW && row >= kLegendY && row < kLegendY + kLegendH;
                // JPEG blurs the edges: only pixels two away from them are held to the colour.
                const bool edge = (x >= kLegendX - 2 && x < kLegendX + kLegendW + 2 && row >= kLegendY - 2 &&
                                   row < kLegendY + kLegendH + 2) &&
                                  !(x >= kLegendX + 2 && x < kLegendX + kLegendW - 2 && row >= kLegendY + 2 &&
                                    row < kLegendY + kLegendH - 2);
                if (tolerance > 0 && edge) continue;
                ASSERT_TRUE(Near(image.At(x, row), inside ? 0xff0000u : 0u, tolerance))
                    << x << "," << row << ": " << std::hex << image.At(x, row);
            }
    }

    std::string dir;
    DisplayObject display;
    Viewer::ViewExportHost host;
    int current = 5;
    bool found = false;
    int searches = 0;
    std::vector<int> plotted;
    std::vector<std::string> status;
};

TEST_F(ViewExportTest, LegendDrawnIntoTheCaptureLandsAtItsToolkitPlace)
{
    Array2D<unsigned> image(kViewWidth, kViewHeight);
    host.drawOverlays(image);
    // Columns 100..119; the legend's top row y = 30 is image row height - 1 - 30 (row 0 at the bottom).
    for (int r = 0; r < kViewHeight; ++r)
        for (int c = 0; c < kViewWidth; ++c) {
            const bool inside = c >= 100 && c <= 119 && r <= kViewHeight - 1 - 30 && r >= kViewHeight - 1 - 69;
            ASSERT_EQ(image(r, c), inside ? 0xff0000u | 0xff000000u : 0u) << r << "," << c;
        }
}

TEST_F(ViewExportTest, ExportImageAsPngAndJpeg)
{
    KelTest::ScriptedPrompter prompter;
    const std::string png = dir + "/a.png";
    prompter.AnswerFile(png.c_str());
    Viewer::ExportImage(host);
    ASSERT_EQ(Magic(png, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    KelTest::DecodedImage decoded;
    ASSERT_TRUE(KelTest::DecodeImageFile(png, decoded));
    ExpectLegend(decoded, 0);
    ASSERT_EQ(prompter.asked.size(), 1u);  // the file dialog only
    EXPECT_NE(prompter.asked[0].text.find("png file"), std::string::npos) << prompter.asked[0].text;
    EXPECT_NE(prompter.asked[0].text.find("jpeg file"), std::string::npos);

    for (const char* name : {"/a.JPEG", "/b.jpg", "/c.JPG"}) {
        SCOPED_TRACE(name);
        const std::string jpeg = dir + name;
        prompter.AnswerFile(jpeg.c_str());
        Viewer::ExportImage(host);
        EXPECT_EQ(Magic(jpeg, 3), std::string("\xff\xd8\xff", 3));
        KelTest::DecodedImage decodedJpeg;
        ASSERT_TRUE(KelTest::DecodeImageFile(jpeg, decodedJpeg));
        ExpectLegend(decodedJpeg, 40);
    }
}

TEST_F(ViewExportTest, ExportImageThatCannotBeWrittenShowsABoxAndLeavesNoFile)
{
    KelTest::ScriptedPrompter prompter;
    const std::string path = dir + "/missing/a.png";
    prompter.AnswerFile(path.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Viewer::ExportImage(host);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "File Save Error");
    EXPECT_NE(prompter.asked[1].text.find(path), std::string::npos);
    EXPECT_FALSE(fs::exists(path));

    prompter.CancelFile();  // a cancelled dialog writes nothing
    Viewer::ExportImage(host);
    EXPECT_TRUE(FilesIn(dir).empty());

    Viewer::ViewExportHost none;  // no view: nothing is asked
    Viewer::ExportImage(none);
    Viewer::ExportAll(none);
}

TEST_F(ViewExportTest, ExportAllWritesTheNineFilesAndNothingUnderTheChosenName)
{
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile((dir + "/p.png").c_str());
    Viewer::ExportAll(host);
    const std::set<std::string> expected = {"p_maxK.png",      "p_percentHCF.png", "p_flights.png",
                                            "p_step.png",      "p_rate.png",       "p_damageLCF.png",
                                            "p_damageHCF.png", "p_LCFthreshold.png", "p_HCFthreshold.png"};
    EXPECT_EQ(FilesIn(dir), expected);
    for (const std::string& name : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Magic(dir + "/" + name, 4), std::string("\x89PNG", 4));
    }
    KelTest::DecodedImage decoded;
    ASSERT_TRUE(KelTest::DecodeImageFile(dir + "/p_rate.png", decoded));
    ExpectLegend(decoded, 0);
    EXPECT_EQ(plotted, (std::vector<int>{1, 3, 7, 8, 9, 13, 14, 11, 12, 5}));  // back to the plot before
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(status, (std::vector<std::string>{"Exporting all plot files...", "<pop>"}));
    EXPECT_EQ(prompter.asked.size(), 1u);  // no box

    // The pairs stay found: a second run searches no more, and writes JPEG for ".JPEG".
    plotted.clear();
    prompter.AnswerFile((dir + "/q.JPEG").c_str());
    Viewer::ExportAll(host);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(Magic(dir + "/q_maxK.JPEG", 3), std::string("\xff\xd8\xff", 3));
    EXPECT_FALSE(fs::exists(dir + "/q.JPEG"));
}

TEST_F(ViewExportTest, ExportAllIntoAFolderThatCannotHoldFilesShowsOneBox)
{
    // A folder no file can be made in: a plain file stands where the folder should be (a
    // read-only folder would not stop a test run as the superuser).
    const std::string blocked = dir + "/D";
    std::ofstream(blocked) << "not a folder";
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile((blocked + "/p.png").c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Viewer::ExportAll(host);
    ASSERT_EQ(prompter.asked.size(), 2u);  // the file dialog and one box
    EXPECT_EQ(prompter.asked[1].title, "File Save Error");
    EXPECT_NE(prompter.asked[1].text.find(blocked + "/p_maxK.png"), std::string::npos) << prompter.asked[1].text;
    EXPECT_EQ(plotted.back(), 5);

    // One name that cannot be written among nine: the other eight are written, one box.
    const std::string mixed = dir + "/M";
    fs::create_directories(mixed + "/m_step.png");  // a folder in the file's place
    prompter.AnswerFile((mixed + "/m.png").c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Viewer::ExportAll(host);
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_NE(prompter.asked[3].text.find(mixed + "/m_step.png"), std::string::npos);
    EXPECT_EQ(FilesIn(mixed).size(), 9u);  // eight pictures and the folder
    EXPECT_TRUE(fs::is_directory(mixed + "/m_step.png"));
}

TEST_F(ViewExportTest, ExportAllWhosePairSearchFailsShowsItAndWritesNothing)
{
    host.findPairs = [] { throw KTools::ExceptBase(140, "damaged database"); };
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile((dir + "/p.png").c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    Viewer::ExportAll(host);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "Error");
    EXPECT_EQ(prompter.asked[1].text, "damaged database");
    EXPECT_TRUE(FilesIn(dir).empty());
    EXPECT_TRUE(plotted.empty());
    EXPECT_EQ(status, (std::vector<std::string>{"Exporting all plot files...", "<pop>"}));
}

TEST_F(ViewExportTest, PixBufContextCopiesImagesAndOutlines)
{
    FX::FXImage picture(app, nullptr, FX::IMAGE_KEEP | FX::IMAGE_OWNED, 3, 2);
    const FX::FXColor colours[] = {FXRGB(255, 0, 0), FXRGB(0, 255, 0), FXRGB(0, 0, 255),
                                   FXRGB(1, 2, 3),   FXRGB(10, 20, 30), FXRGB(255, 255, 255)};
    for (int i = 0; i < 6; ++i) picture.setPixel(i % 3, i / 3, colours[i]);
    picture.create();  // on the server as well: the copy reads it back first
    Array2D<unsigned> image(10, 10);
    {
        KELPixBufDC dc(app, 2, 1, &image);
        dc.drawImage(&picture, 4, 5);
        dc.setForeground(FXRGB(0, 0, 255));
        dc.drawRectangle(0, 0, 1, 1);  // a 2 x 2 outline at (2, 1) of the image
        dc.drawText(0, 0, "x");        // the toolkit's own: nothing here
        EXPECT_EQ(dc.Canvas().foreground & 0xffffffu, 0x0000ffu);
    }
    // Pixel (j, i) of the picture at toolkit (4 + 2 + j, 5 + 1 + i): image row 9 - (6 + i).
    const unsigned want[2][3] = {{0xff0000u, 0x00ff00u, 0x0000ffu}, {0x010203u, 0x0a141eu, 0xffffffu}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(image(9 - (6 + i), 6 + j) & 0xffffffu, want[i][j]) << i << "," << j;
    for (int y = 1; y <= 2; ++y)
        for (int x = 2; x <= 3; ++x) EXPECT_EQ(image(9 - y, x) & 0xffffffu, 0x0000ffu) << x << "," << y;
    int set = 0;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) set += image(r, c) != 0 ? 1 : 0;
    EXPECT_EQ(set, 6 + 4);
}

// A point of the shown list over item `item`; (-1, -1) when none.
FX::FXPoint PointOf(FX::FXList* list, int item)
{
    for (int y = 1; y < list->getHeight(); y += 2)
        for (int x = 1; x < list->getWidth(); x += 3)
            if (list->getItemAt(x, y) == item) return FX::FXPoint(FX::FXshort(x), FX::FXshort(y));
    return FX::FXPoint(-1, -1);
}

void Click(FX::FXWindow* w, FX::FXPoint p)
{
    for (FX::FXuint type : {FX::SEL_LEFTBUTTONPRESS, FX::SEL_LEFTBUTTONRELEASE}) {
        FX::FXEvent ev;
        ev.type = type;
        ev.win_x = ev.root_x = p.x;
        ev.win_y = ev.root_y = p.y;
        ev.code = FX::LEFTBUTTON;
        w->handle(w, FXSEL(type, 0), &ev);
    }
}

template <class W>
W* FindChild(FX::FXWindow* top)
{
    for (FX::FXWindow* w = top->getFirst(); w != nullptr; w = w->getNext()) {
        if (auto* found = dynamic_cast<W*>(w)) return found;
        if (auto* deeper = FindChild<W>(w)) return deeper;
    }
    return nullptr;
}

TEST_F(ViewExportTest, CrackListTogglesChooseTheVisibleCracks)
{
    KTools::Dict<int, KTools::Vec3D> nodes;
    nodes.Insert(1, {0, 0, 0});
    nodes.Insert(2, {1, 0, 0});
    KTools::List<Viewer::CrackPost> cracks;
    cracks.Append(Viewer::CrackPost("first", nodes, {}, {{1, 2}}));
    cracks.Append(Viewer::CrackPost("second", nodes, {}, {{1, 2}}));
    cracks[1].on = false;
    std::vector<std::pair<int, bool>> labels;

    KelTest::ScriptedPrompter prompter;
    prompter.fill = [this](FX::FXDialogBox& popup) {
        Show(&popup);
        auto* list = FindChild<KELScrollToggleList>(&popup);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getNumItems(), 2);
        EXPECT_STREQ(list->getItemText(1).text(), "second");
        std::filesystem::create_directories("/tmp/vcmds_screens");
        FX::FXPNGImage shot(app, nullptr, FX::IMAGE_KEEP, popup.getWidth(), popup.getHeight());
        Capture(shot, &popup);
        Keep(shot, "/tmp/vcmds_screens/crack_list.png");
        Click(list, PointOf(list, 0));  // first off
        Click(list, PointOf(list, 1));  // second on
    };
    prompter.Answer(0);
    EXPECT_TRUE(Viewer::ChooseVisibleCracks(window, cracks, display,
                                            [&labels](int i, bool on) { labels.emplace_back(i, on); }));
    ASSERT_EQ(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Crack List");
    EXPECT_FALSE(cracks[0].on);
    EXPECT_TRUE(cracks[1].on);
    const DisplayObject::Group* group = display.Groups().Lookup("cont_1");
    ASSERT_TRUE(group != nullptr && group->vectors);
    EXPECT_EQ(group->vectors->Count(), 1);
    EXPECT_EQ(labels, (std::vector<std::pair<int, bool>>{{0, false}, {1, true}}));
}

}  // namespace
