// The plot window's commands on a display (label gui, under xvfb-run): image export read back by
// libpng's and libjpeg's own readers, Swap A-B and the data through the manager, the option
// dialogs (scripted through the prompter), closing, unit conversion and the menu titles' state.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/plots/plot_manager.hpp"
#include "gui/kit/plots/plot_options.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using namespace FX;

// Channels are ints, so a test can compare them with EXPECT_NEAR and no unsigned arithmetic.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The result of either reader. ok turns true only after the pixels were decoded, while width and
// height may be set before a later failure, so a test asserts ok before it looks at anything else.
struct ReadImage {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, top row first
    Rgb At(int x, int y) const
    {
        // No range check: x and y must lie inside the image. In a 400 pixel wide image the pixel
        // (2, 2) starts at byte 3 * (2 * 400 + 2) = 2406.
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// libpng's simplified reader: header, then the pixels as 8-bit RGB.
ReadImage ReadPng(const std::string& path)
{
    ReadImage out;
    png_image image;
    // libpng wants the structure zeroed apart from the version before the first call; a failed
    // begin returns the empty result with ok false.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
    // The format has to be chosen before PNG_IMAGE_SIZE, which computes the buffer size from it: 3
    // bytes a pixel here, so 800 x 600 needs 1440000 bytes.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    // The row stride 0 means tightly packed rows from the top down, the layout At expects. This
    // call also releases what the begin call allocated.
    out.ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    return out;
}

// libjpeg's decompressor, asked for RGB.
ReadImage ReadJpeg(const std::string& path)
{
    ReadImage out;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return out;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before jpeg_create_decompress, which can already report
    // through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
        // jpeg_read_header picks a default output colour space, so RGB is requested after it and
        // before jpeg_start_decompress, which fixes the output. The output width and height are
        // valid only from then on.
        info.out_color_space = JCS_RGB;
        jpeg_start_decompress(&info);
        out.width = static_cast<int>(info.output_width);
        out.height = static_cast<int>(info.output_height);
        out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
        while (info.output_scanline < info.output_height) {
            // output_scanline advances as rows are read, so it serves both as the loop counter and
            // as the row's place in the buffer: row 2 of a 400 pixel wide image starts at byte
            // 2400.
            JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        out.ok = info.num_components == 3 || info.output_components == 3;
    }
    // Reached for a header that was not accepted too, so the decompressor and the file are
    // released on both paths.
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return out;
}

// Names the list type, so that the nested braces of the tests become the points of one curve.
PlotPoints Line(std::initializer_list<KTools::UPair<double>> p) { return PlotPoints(p); }

// Fixture of the tests below. Each test has its own PlotManager, while the plots are children of
// the fixture's window, which deletes them. The tests drive the manager by commands and then read
// the plot's settings and curves.
class PlotWindowDisplay : public KelTest::KitWindowTest {
protected:
    // A 400 x 300 plot on a light green background with one curve, current in the manager.
    KELMXYPlot* MakePlot(PlotManager& manager, unsigned mask = 0x71100)
    {
        // The order matters: SetPlotData goes to the current plot, so the plot is added and made
        // current first. Show comes last and creates the window together with the plot in it.
        // Tests of the label, legend and information-box commands pass the mask 0x71d00, which
        // adds the bits 0xc00 to the default.
        PlotSettings settings;
        settings.background = FXRGB(200, 230, 170);
        auto* plot = new KELMXYPlot(window, settings, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 400, 300);
        manager.AddPlot(plot);
        manager.BuildMenus(window, mask);
        manager.SetCurrentPlot(0);
        manager.SetPlotData(PlotCurveData{Line({{0, 1}, {0.25, 2}, {1, 3}})}, "Position", "K", {"curve one"});
        Show();
        return plot;
    }

    static void Command(PlotManager& manager, int id)
    {
        // Sends the message a menu entry would send, without opening a menu. Sender and data are
        // null.
        manager.handle(nullptr, FXSEL(SEL_COMMAND, static_cast<FXSelector>(id)), nullptr);
    }

    // An absolute path, which the error texts are later compared with character by character.
    std::string Dir() const { return fs::current_path().string(); }
};

TEST_F(PlotWindowDisplay, ExportSizesAndBackgroundThroughIndependentReaders)
{
    PlotManager manager;
    KELMXYPlot* plot = MakePlot(manager);
    ASSERT_EQ(plot->getWidth(), 400);
    ASSERT_EQ(plot->getHeight(), 300);
    struct Case {
        bool png;
        bool doubleSize;
        int width, height;
        int tolerance;
    };
    // The expected sizes follow from the 400 x 300 plot: with "doublesize" at "false" the picture
    // is 800 x 600, with "true" it is 400 x 300. PNG is lossless, so its colours must match
    // exactly; JPEG may be off by up to 8 in a channel.
    const Case cases[] = {{true, false, 800, 600, 0}, {true, true, 400, 300, 0},
                          {false, false, 800, 600, 8}, {false, true, 400, 300, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.png ? "png" : "jpg") + (c.doubleSize ? " double size" : " normal size"));
        // The settings object is shared by the whole process, so each case writes its own value
        // before the command that depends on it.
        KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", c.doubleSize ? "true" : "false");
        const std::string path = Dir() + "/export_" + (c.doubleSize ? "d" : "n") + (c.png ? ".png" : ".jpg");
        // A file left by an earlier run could otherwise pass for this export. Removing a missing
        // file is not an error.
        fs::remove(path);
        {
            // The inner block ends the scripted prompter before the file is read back, and each
            // case starts with an empty list of questions.
            KelTest::ScriptedPrompter prompter;
            prompter.AnswerFile(path.c_str());
            Command(manager, c.png ? PlotManager::ID_EXPORT_PNG : PlotManager::ID_EXPORT_JPG);
            ASSERT_EQ(prompter.asked.size(), 1u);  // the save dialog only: no error box
        }
        const ReadImage image = c.png ? ReadPng(path) : ReadJpeg(path);
        ASSERT_TRUE(image.ok);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        // The corner is outside the plot area: background.
        for (const auto& [x, y] : {std::pair{2, 2}, std::pair{image.width - 3, 2}}) {
            const Rgb p = image.At(x, y);
            EXPECT_NEAR(p.r, 200, c.tolerance);
            EXPECT_NEAR(p.g, 230, c.tolerance);
            EXPECT_NEAR(p.b, 170, c.tolerance);
        }
    }
    FXPNGImage shot(app, nullptr, IMAGE_KEEP, window->getWidth(), window->getHeight());
    Capture(shot, window);
    Keep(shot, "plot_window.png");
}

// Root writes into a directory whatever its mode says: there the read-only directory is /proc.
TEST_F(PlotWindowDisplay, AReadOnlyDirectoryShowsTheWriteErrorAndLeavesNoFile)
{
    PlotManager manager;
    MakePlot(manager);
    std::string dir = Dir() + "/read_only";
    fs::create_directories(dir);
    chmod(dir.c_str(), 0555);
    // chmod above still acts on the test's own directory; only the target of the export changes.
    if (geteuid() == 0) dir = "/proc";
    for (const bool png : {true, false}) {
        const std::string path = dir + (png ? "/plot.png" : "/plot.jpg");
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(path.c_str());
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        Command(manager, png ? PlotManager::ID_EXPORT_PNG : PlotManager::ID_EXPORT_JPG);
        // Two questions in order: the save dialog, then the error box, whose text is checked at
        // index 1.
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].text, "Error writing file (" + path + ")");
        EXPECT_FALSE(fs::exists(path));
    }
    // The path is built again because dir may by now be /proc. Write permission is given back so
    // that the directory can be cleaned up.
    chmod((Dir() + "/read_only").c_str(), 0755);
}

// The encoder's own open and write are checked: a file that cannot be reopened, and a device
// that takes no bytes, each show the error box; only plain files are ever removed.
TEST_F(PlotWindowDisplay, AFailedEncoderWriteIsReportedAndItsFileRemoved)
{
    PlotManager manager;
    MakePlot(manager);
    for (const bool png : {true, false}) {
        SCOPED_TRACE(png ? "png" : "jpg");
        {
            const std::string path = Dir() + "/no_such_folder/plot" + (png ? ".png" : ".jpg");
            KelTest::ScriptedPrompter prompter;
            prompter.Answer(KELMessageBox::ID_CLICKED_OK);
            // Calling ExportImage directly skips the save dialog, so the error box is the only
            // question and stands at index 0.
            EXPECT_FALSE(manager.ExportImage(path.c_str(), png));
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].title, "File Save Error");
            EXPECT_EQ(prompter.asked[0].text, "Error writing file (" + path + ")");
        }
        {
            KelTest::ScriptedPrompter prompter;
            prompter.Answer(KELMessageBox::ID_CLICKED_OK);
            // /dev/full opens normally but fails each write for lack of space, which reaches the
            // error path after a successful open. The check below that it is still a character
            // device shows that the clean-up left it alone.
            EXPECT_FALSE(manager.ExportImage("/dev/full", png));
            ASSERT_EQ(prompter.asked.size(), 1u);
            EXPECT_EQ(prompter.asked[0].text, "Error writing file (/dev/full)");
            EXPECT_TRUE(fs::is_character_file("/dev/full"));
        }
        {
            // A file that was written well stays.
            const std::string path = Dir() + "/fine" + (png ? ".png" : ".jpg");
            // No answer is prepared, because a good export must not ask anything.
            KelTest::ScriptedPrompter prompter;
            EXPECT_TRUE(manager.ExportImage(path.c_str(), png));
            EXPECT_TRUE(prompter.asked.empty());
            EXPECT_GT(fs::file_size(path), 0u);
        }
    }
}

TEST_F(PlotWindowDisplay, CancelledSaveDialogWritesNothing)
{
    PlotManager manager;
    MakePlot(manager);
    KelTest::ScriptedPrompter prompter;
    prompter.CancelFile();
    Command(manager, PlotManager::ID_EXPORT_PNG);
    // The one question is the save dialog itself: cancelling it is not reported as an error.
    EXPECT_EQ(prompter.asked.size(), 1u);
}

TEST_F(PlotWindowDisplay, SwapThroughTheMenuMirrorsThePlotsCurvesAndLabels)
{
    PlotManager manager;
    KELMXYPlot* plot = MakePlot(manager);
    Command(manager, PlotManager::ID_SWAP);
    ASSERT_EQ(plot->curves.Count(), 1);
    const PlotPoints& p = plot->curves[0].points;
    ASSERT_EQ(p.Count(), 3);
    // The swap turns each x into 1 - x and reverses the order, so that x still rises: (0, 1),
    // (0.25, 2), (1, 3) become (0, 3), (0.75, 2), (1, 1). These values are exact in binary, so
    // plain equality is enough.
    EXPECT_EQ(p[0], (KTools::UPair<double>{0, 3}));
    EXPECT_EQ(p[1], (KTools::UPair<double>{0.75, 2}));
    EXPECT_EQ(p[2], (KTools::UPair<double>{1, 1}));
    EXPECT_STREQ(plot->curves[0].name.CStr(), "curve one");
    ASSERT_EQ(plot->Settings().extraXLabels.Count(), 2);
    // The end labels change sides with the data, which puts "B" first; axis title, curve name and
    // legend stay as they were.
    EXPECT_STREQ(plot->Settings().extraXLabels[0].second.CStr(), "B");
    EXPECT_TRUE(manager.Plots()[0].reversed);
    EXPECT_STREQ(plot->Settings().xTitle.CStr(), "Position");
    EXPECT_NE(plot->Settings().flags & PlotFlag::kLegend, 0u);
}

TEST_F(PlotWindowDisplay, TitleAndDataGoToTheCurrentPlotOnly)
{
    PlotManager manager;
    KELMXYPlot* first = MakePlot(manager);
    auto* second = new KELMXYPlot(window, PlotSettings(), nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 200, 150);
    // The parent window is already on the display, and a child added after that has to be created
    // by its own call.
    second->create();
    EXPECT_EQ(manager.AddPlot(second), 1);
    manager.SetCurrentPlot(1);
    manager.SetPlotTitle("Crack front");
    // Two curves in one call and no names: the legend flag must stay off here, whereas the named
    // curve of the first plot switches it on.
    manager.SetPlotData(PlotCurveData{Line({{0, 5}}), Line({{0, 6}})}, "a", "b", {});
    ASSERT_EQ(second->Settings().titleLines.Count(), 1);
    EXPECT_STREQ(second->Settings().titleLines[0].CStr(), "Crack front");
    EXPECT_EQ(second->curves.Count(), 2);
    EXPECT_EQ(second->Settings().flags & PlotFlag::kLegend, 0u);
    // The first plot must be untouched, both by the title and by the new curves.
    EXPECT_EQ(first->Settings().titleLines.Count(), 0);
    EXPECT_EQ(first->curves.Count(), 1);
    EXPECT_STREQ(first->Settings().xTitle.CStr(), "Position");
}

TEST_F(PlotWindowDisplay, ANegativeIndexDisablesTheTitlesAndKeepsTheCurrentPlot)
{
    PlotManager manager;
    MakePlot(manager);
    // Registers an entry at index 1 that has no plot, which the last part of the test makes
    // current.
    manager.AddPlot(nullptr);
    manager.SetCurrentPlot(1);
    manager.SetCurrentPlot(-1);
    ASSERT_EQ(manager.Titles().Count(), 3);
    for (int i = 0; i < manager.Titles().Count(); ++i) EXPECT_FALSE(manager.Titles()[i]->isEnabled());
    // -1 only disables the menu titles; the current index remains 1 rather than becoming -1.
    // Selecting a valid index enables them again.
    EXPECT_EQ(manager.Current(), 1);
    manager.SetCurrentPlot(0);
    for (int i = 0; i < manager.Titles().Count(); ++i) EXPECT_TRUE(manager.Titles()[i]->isEnabled());
    EXPECT_EQ(manager.Current(), 0);
    // A current entry without a plot: the commands do nothing.
    manager.SetCurrentPlot(1);
    KelTest::ScriptedPrompter prompter;
    Command(manager, PlotManager::ID_SWAP);
    Command(manager, PlotManager::ID_FORMAT_X);
    Command(manager, PlotManager::ID_EXPORT_PNG);
    manager.SetPlotData(PlotCurveData{Line({{0, 1}})}, "", "", {});
    EXPECT_TRUE(prompter.asked.empty());
    // The data call was ignored as well: the entry is not marked as having data.
    EXPECT_FALSE(manager.Plots()[1].hasData);
}

// The axis page inside a dialog, or null when the dialog is of another kind or shows another page;
// the callers assert on it.
AxisOptions* AxisPanel(FXDialogBox& dialog)
{
    auto* box = dynamic_cast<KELDialogBox*>(&dialog);
    return box == nullptr ? nullptr : dynamic_cast<AxisOptions*>(box->Page());
}

TEST_F(PlotWindowDisplay, CancellingFormatXAfterAChangeKeepsTheChangedValue)
{
    PlotManager manager;
    KELMXYPlot* plot = MakePlot(manager);
    KelTest::ScriptedPrompter prompter;
    std::string title;
    // Runs while the dialog is up, before the scripted answer is given. A failed ASSERT leaves
    // only this lambda, and the test goes on to its own checks.
    prompter.fill = [&](FXDialogBox& dialog) {
        title = dialog.getTitle().text();
        AxisOptions* panel = AxisPanel(dialog);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->maximumMode.value, 0);
        panel->maximumMode.Set(1);
        panel->maximum.Set(7.5);
    };
    // The answer 0 cancels. The axis page shows its changes in the plot at once, so the fixed
    // maximum of 7.5 is there although nothing was accepted, and the y axis keeps its automatic
    // maximum.
    prompter.Answer(0);
    Command(manager, PlotManager::ID_FORMAT_X);
    EXPECT_EQ(title, "X axis");
    EXPECT_NE(plot->Settings().flags & PlotFlag::kFixedXMax, 0u);
    EXPECT_EQ(plot->Settings().xMax, 7.5);
    EXPECT_EQ(plot->Settings().flags & PlotFlag::kFixedYMax, 0u);
}

TEST_F(PlotWindowDisplay, AcceptedYAxisFormatReachesThePlot)
{
    PlotManager manager;
    KELMXYPlot* plot = MakePlot(manager);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        AxisOptions* panel = AxisPanel(dialog);
        ASSERT_NE(panel, nullptr);
        panel->minimumMode.Set(1);
        panel->minimum.Set(-4.0);
        panel->minorLines.Set(true);
    };
    prompter.Answer(1);
    Command(manager, PlotManager::ID_FORMAT_Y);
    const PlotSettings& s = plot->Settings();
    EXPECT_EQ(s.yMin, -4.0);
    // The panel set only the minimum and the minor lines, yet three flags are expected: switching
    // on minor grid lines also brings kFixedYMinor. The x axis must not pick up any of it.
    EXPECT_EQ(s.flags & (PlotFlag::kFixedYMin | PlotFlag::kGridYMinor | PlotFlag::kFixedYMinor),
              PlotFlag::kFixedYMin | PlotFlag::kGridYMinor | PlotFlag::kFixedYMinor);
    EXPECT_EQ(s.flags & PlotFlag::kFixedXMin, 0u);
}

TEST_F(PlotWindowDisplay, LabelsAndLegendDialogsStoreOnAcceptOnly)
{
    PlotManager manager;
    KELMXYPlot* plot = MakePlot(manager, 0x71d00);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = dynamic_cast<EditLabels*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        EXPECT_STREQ(panel->xLabel.value.CStr(), "Position");
        panel->title.Set("Stress intensity");
        panel->yLabel.Set("K_I");
    };
    prompter.Answer(1);
    Command(manager, PlotManager::ID_LABELS);
    // The single title text of the page becomes the one entry of titleLines.
    ASSERT_EQ(plot->Settings().titleLines.Count(), 1);
    EXPECT_STREQ(plot->Settings().titleLines[0].CStr(), "Stress intensity");
    EXPECT_STREQ(plot->Settings().yTitle.CStr(), "K_I");

    prompter.fill = [&](FXDialogBox& dialog) {
        EXPECT_STREQ(dialog.getTitle().text(), "Legend");
        auto* panel = dynamic_cast<InfoLegend*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->shown.value);
        panel->position.Set(68);
    };
    // The same fill function serves both runs. Cancelled, the position stays at 17 because this
    // page, unlike the axis page, has no live update; accepted, it becomes 68.
    prompter.Answer(0);
    Command(manager, PlotManager::ID_LEGEND);
    EXPECT_EQ(plot->Settings().legendPosition, 17);
    prompter.Answer(1);
    Command(manager, PlotManager::ID_LEGEND);
    EXPECT_EQ(plot->Settings().legendPosition, 68);
}

TEST_F(PlotWindowDisplay, InformationBoxWithoutLinesSwitchesOffEvenWhenChecked)
{
    PlotManager manager;
    KELMXYPlot* plot = MakePlot(manager, 0x71d00);
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* panel = dynamic_cast<InfoLegend*>(static_cast<KELDialogBox&>(dialog).Page());
        ASSERT_NE(panel, nullptr);
        panel->shown.Set(true);
        panel->position.Set(20);
    };
    prompter.Answer(1);
    Command(manager, PlotManager::ID_INFO_BOX);
    // The manager has no information lines yet, so accepting with the box checked still leaves the
    // flag clear and the list empty.
    EXPECT_EQ(plot->Settings().flags & PlotFlag::kInfoBox, 0u);
    EXPECT_EQ(plot->Settings().infoLines.Count(), 0);

    // With two lines to show, the same input now sets the flag, copies both lines to the plot and
    // stores position 20.
    manager.informationLines = {"R = 0.1", "N = 2e5"};
    prompter.Answer(1);
    Command(manager, PlotManager::ID_INFO_BOX);
    EXPECT_NE(plot->Settings().flags & PlotFlag::kInfoBox, 0u);
    ASSERT_EQ(plot->Settings().infoLines.Count(), 2);
    EXPECT_EQ(plot->Settings().infoPosition, 20);
}

// Stands in for the host and counts the requests, so the test can tell one call from none or
// several.
class CountingDelegate : public PlotConvUnitsDelagate {
public:
    void ConvertUnits() override { ++calls; }
    int calls = 0;
};

TEST_F(PlotWindowDisplay, ConvertUnitsGoesToTheHostAndCloseEndsAModalOwner)
{
    PlotManager manager;
    MakePlot(manager);
    Command(manager, PlotManager::ID_CONVERT_UNITS);  // no delegate: nothing
    CountingDelegate delegate;
    manager.unitsDelegate = &delegate;
    Command(manager, PlotManager::ID_CONVERT_UNITS);
    EXPECT_EQ(delegate.calls, 1);

    Command(manager, PlotManager::ID_CLOSE);  // no owner: nothing
    auto* dialog = new FXDialogBox(window, "Result");
    new FXLabel(dialog, "result");
    manager.owner = dialog;
    manager.modal = true;
    // execute blocks in its own event loop, so the close command has to be scheduled beforehand;
    // the timer fires from inside that loop after 100 ms. The result 1 and the hidden dialog show
    // that the command ended the modal run.
    KelTest::TimedAction close([&] { Command(manager, PlotManager::ID_CLOSE); });
    app->addTimeout(&close, KelTest::TimedAction::ID_RUN, 100);
    dialog->create();
    EXPECT_EQ(dialog->execute(PLACEMENT_SCREEN), 1u);
    EXPECT_TRUE(close.ran);
    EXPECT_FALSE(dialog->shown());
}

// The three option pages as the user sees them (kept as pictures of the test run).
TEST_F(PlotWindowDisplay, TheOptionDialogsShowTheirPages)
{
    PlotManager manager;
    KELMXYPlot* plot = MakePlot(manager);
    struct Page {
        const char* title;
        const char* file;
    };
    const Page pages[] = {{"X axis", "plot_axis_options.png"},
                          {"Legend", "plot_legend_options.png"},
                          {"Labels", "plot_label_options.png"}};
    for (int i = 0; i < 3; ++i) {
        // The dialog is shown without a modal loop, so the test keeps control and can take the
        // picture. Deleting it at the end of the round takes its page along.
        auto* dialog = new KELDialogBox(window, pages[i].title, DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
        if (i == 0) {
            auto* panel = new AxisOptions(dialog->container, plot, true);
            panel->LoadSettings(plot->Settings());
        } else if (i == 1) {
            // This page has no LoadSettings; its two values are set directly, as the legend of a
            // plot at position 17 would have them.
            auto* panel = new InfoLegend(dialog->container, plot, "Display legend");
            panel->shown.Set(true);
            panel->position.Set(17);
        } else {
            auto* panel = new EditLabels(dialog->container, plot);
            panel->LoadSettings(plot->Settings());
        }
        Show(dialog);
        FXPNGImage shot(app, nullptr, IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(shot, dialog);
        Keep(shot, pages[i].file);
        // More than 50 dark pixels show that the page's text and controls were drawn and the
        // picture is not blank.
        EXPECT_GT(DarkPixels(shot, dialog, dialog), 50);
        delete dialog;
    }
}

}  // namespace
