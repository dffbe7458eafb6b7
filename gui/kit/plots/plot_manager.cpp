/*
 * Routes menu commands to the plot widgets and writes plot images to disk. BuildMenus gives the
 * items the manager as target, and the message map sends their command numbers on to the handlers.
 * Those that change a plot share one path: CurrentEntry finds it, its settings are copied, the
 * copy is edited directly or in a modal dialog, and Refresh hands it back for repainting. Export
 * instead draws into an off-screen image and passes its pixels to the PNG or JPEG writer. A plot
 * must have been added first, and the dialogs also need the parent window that BuildMenus records.
 */
#include "gui/kit/plots/plot_manager.hpp"

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <FXPNGImage.h>
// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/plots/plot_options.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

// The FXMAPFUNCS entries match a whole range of ids, so the two ids of each pair must stay
// adjacent in the enum. The shared handler tells them apart by FXSELID.
FXDEFMAP(PlotManager) PlotManagerMap[] = {
    FXMAPFUNCS(SEL_COMMAND, PlotManager::ID_EXPORT_PNG, PlotManager::ID_EXPORT_JPG, PlotManager::onCmdExport),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_CLOSE, PlotManager::onCmdClose),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_SWAP, PlotManager::onCmdSwap),
    FXMAPFUNCS(SEL_COMMAND, PlotManager::ID_LEGEND, PlotManager::ID_INFO_BOX, PlotManager::onCmdBoxOptions),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_CONVERT_UNITS, PlotManager::onCmdConvertUnits),
    FXMAPFUNCS(SEL_COMMAND, PlotManager::ID_FORMAT_X, PlotManager::ID_FORMAT_Y, PlotManager::onCmdAxisOptions),
    FXMAPFUNC(SEL_COMMAND, PlotManager::ID_LABELS, PlotManager::onCmdLabels),
};

FXIMPLEMENT(PlotManager, FXObject, PlotManagerMap, ARRAYNUMBER(PlotManagerMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// libjpeg's own error exit ends the process; this one returns to the writer instead.
struct JpegError {
    // Must stay the first member: JpegErrorExit gets a pointer to this part and casts it to the
    // whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The 1 becomes the result of setjmp in CompressJpeg and selects its failure branch. libjpeg
// requires that this handler does not return to it.
[[noreturn]] void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// The compression proper, apart from any object with a destructor, so that the library's error
// jump leaves nothing undestroyed. `row` holds 3 x width bytes. Pixels are toolkit colour words,
// red in the lowest byte, top row first.
bool CompressJpeg(std::FILE* file, const FXColor* pixels, int width, int height, unsigned char* row)
{
    jpeg_compress_struct info;
    JpegError error;
    // jpeg_std_error fills in every handler, so the replacement of error_exit has to come after it
    // or it would be overwritten.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    // The jump target is set before jpeg_create_compress, the first call that can fail. An error
    // in any later library call lands here too, and whatever the library allocated is released.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // Component count and colour space go in before jpeg_set_defaults, which derives its
    // compression parameters from the input colour space.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    for (int r = 0; r < height; ++r) {
        // Widening r first makes the offset product a size_t, so a large image does not overflow
        // int.
        const FXColor* in = pixels + static_cast<std::size_t>(r) * width;
        for (int c = 0; c < width; ++c) {
            // A pixel word of 0xff102030 becomes the bytes 0x30, 0x20, 0x10; the top byte is
            // dropped because the JPEG gets three components.
            row[3 * c] = static_cast<unsigned char>(in[c] & 0xffu);
            row[3 * c + 1] = static_cast<unsigned char>((in[c] >> 8) & 0xffu);
            row[3 * c + 2] = static_cast<unsigned char>((in[c] >> 16) & 0xffu);
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Finishing writes the remaining data and the end marker, so it must come before the destroy
    // call. It can also fail and jump back to the setjmp branch.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// True only if compression, flush and close all succeed. The three results are taken in separate
// statements so that a failed compression still closes the file.
bool WriteJpeg(const KTools::String& path, const FXColor* pixels, int width, int height)
{
    std::FILE* file = std::fopen(path.CStr(), "wb");
    if (file == nullptr) return false;
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    const bool compressed = CompressJpeg(file, pixels, width, height, row.data());
    // The error flag is read before fclose, after which the stream may no longer be used.
    const bool flushed = std::fflush(file) == 0 && std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    return compressed && flushed && closed;
}

bool WritePng(const KTools::String& path, const FXColor* pixels, int width, int height)
{
    FXFileStream out;
    if (!out.open(path.CStr(), FXStreamSave, 8192)) return false;
    // Both the encoder's answer and the stream status must be good, since a write error is
    // recorded in the stream.
    const bool saved = fxsavePNG(out, pixels, width, height) && out.status() == FXStreamOK;
    // Closing writes what is still buffered: a full disk may show only here.
    const bool closed = out.close();
    return saved && closed;
}

// Removes what a failed writer left under the user's name; never anything but a plain file.
void RemovePartial(const KTools::String& path)
{
    std::error_code ec;
    const std::filesystem::path p(path.CStr());
    // symlink_status does not follow links, so a symbolic link is left alone, as are devices and
    // directories. The error_code overloads report problems without throwing; a missing file is
    // simply not a regular one.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(p, ec))) std::filesystem::remove(p, ec);
}

}  // namespace

PlotManager::~PlotManager() { DeleteMenus(); }

// Both lists grow together, so one index serves a plot and its texts. A null plot is accepted and
// takes an index, but CurrentEntry treats it as no plot.
int PlotManager::AddPlot(KELMXYPlot* plot)
{
    plots_.Append(PlotParams(plot, KTools::List<KTools::String>()));
    plotTexts_.AppendDefault();
    return plots_.Count() - 1;
}

void PlotManager::DeleteMenus()
{
    // The bar takes its titles along; the panes are windows of their own.
    delete menuBar_;
    // Resetting the pointer and emptying the lists lets this run again, from a second BuildMenus
    // or the destructor, without deleting anything twice.
    menuBar_ = nullptr;
    titles_.Clear();
    for (int i = 0; i < panes_.Count(); ++i) delete panes_[i];
    panes_.Clear();
}

// An early return for mask 0 or a null window leaves existing menus and parent_ as they were.
// Otherwise parent_ is recorded even when the window turns out unable to hold a bar.
void PlotManager::BuildMenus(FXWindow* window, unsigned mask)
{
    if (mask == 0 || window == nullptr) return;
    parent_ = window;
    const char* names[3] = {"File", "Data", "Axes"};
    for (int m = 0; m < 3; ++m) menuTitles_[m] = KTools::Translate(names[m]);

    DeleteMenus();
    FXComposite* holder = dynamic_cast<FXComposite*>(window);
    if (holder == nullptr) return;  // a window without children cannot hold a bar
    menuBar_ = new FXMenuBar(holder, LAYOUT_SIDE_TOP | LAYOUT_FILL_X);
    FXMenuPane* menuPanes[3] = {nullptr, nullptr, nullptr};
    for (const PlotMenuRow& row : PlotMenuRowsFor(mask)) {
        // A reference into menuPanes, so the assignment below stores the new pane for later rows
        // of the same menu. row.menu must be 0, 1 or 2.
        FXMenuPane*& pane = menuPanes[row.menu];
        if (pane == nullptr) pane = new FXMenuPane(window);
        // label, accelerator (none) and help text, joined by tabs as the toolkit reads them
        const KTools::String text = KTools::String(KTools::Translate(row.label)) + "\t\t" +
                                    KTools::Translate(row.help);
        new FXMenuCommand(pane, text.CStr(), nullptr, this, static_cast<FXSelector>(row.command));
    }
    // Titles follow the fixed File, Data, Axes order and empty menus are skipped, so a position in
    // titles_ does not name a menu: with mask 0x10000, titles_[1] is Axes, not Data.
    for (int m = 0; m < 3; ++m) {
        if (menuPanes[m] == nullptr) continue;
        panes_.Append(menuPanes[m]);
        titles_.Append(new FXMenuTitle(menuBar_, menuTitles_[m].CStr(), nullptr, menuPanes[m]));
    }
    // A non-zero id means the window already exists on the display, so the new widgets must be
    // created here. Otherwise they are created along with the window.
    if (window->id()) {
        menuBar_->create();
        for (int i = 0; i < panes_.Count(); ++i) panes_[i]->create();
        window->recalc();
    }
    // The bar goes above whatever the window already holds (a created bar moves only once
    // made on the display).
    if (holder->getFirst() != menuBar_) menuBar_->reparent(holder, holder->getFirst());
}

// Only titles that exist at the time of the call are switched; a later BuildMenus makes new ones.
// The index is stored without a range check, which CurrentEntry makes at each use.
void PlotManager::SetCurrentPlot(int index)
{
    for (int i = 0; i < titles_.Count(); ++i) {
        if (index < 0)
            titles_[i]->disable();
        else
            titles_[i]->enable();
    }
    if (index >= 0) current_ = index;
}

PlotManager::PlotParams* PlotManager::CurrentEntry()
{
    const int n = plots_.Count();
    const int index = current_ < 0 ? n + current_ : current_;
    // With no plots the initial index 0 already equals n and gives null. Callers can therefore use
    // the plot pointer of a returned entry unchecked.
    if (index < 0 || index >= n || plots_[index].plot == nullptr) return nullptr;
    return &plots_[index];
}

void PlotManager::Refresh(KELMXYPlot& plot, const PlotSettings& settings, KTools::List<PlotCurve>* curves)
{
    // Settings and curves must both be in place before the layout is computed from them, and the
    // transform follows the layout. update() only marks the widget for repainting, so it comes
    // last.
    plot.SetSettings(settings);
    // The curves are moved, so the caller's list must not be relied on afterwards.
    if (curves != nullptr) plot.curves = std::move(*curves);
    plot.ComputeLayout();
    plot.UpdateTransform();
    plot.update();
}

void PlotManager::SetPlotTitle(const KTools::String& title)
{
    PlotParams* entry = CurrentEntry();
    if (entry == nullptr) return;
    PlotSettings settings = entry->plot->Settings();
    PlotSetTitle(settings, title);
    Refresh(*entry->plot, settings, nullptr);
}

void PlotManager::SetPlotData(const PlotCurveData& curves, const KTools::String& xLabel, const KTools::String& yLabel,
                              const KTools::List<KTools::String>& names)
{
    PlotParams* entry = CurrentEntry();
    if (entry == nullptr) return;
    PlotSettings settings = entry->plot->Settings();
    KTools::List<PlotCurve> shown;
    // `shown` starts empty, is filled with the curves to display, and is then moved into the plot
    // by Refresh.
    PlotSetData(*entry, settings, curves, xLabel, yLabel, names, shown);
    Refresh(*entry->plot, settings, &shown);
}

bool PlotManager::ExportImage(const KTools::String& path, bool png)
{
    PlotParams* entry = CurrentEntry();
    bool written = false;
    // Drawing needs a plot that exists on the display. Without one, nothing is encoded and the
    // failure path below runs.
    if (entry != nullptr && entry->plot->id() != 0) {
        KELMXYPlot& plot = *entry->plot;
        const bool doubleSize = KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize");
        // For a 400 x 300 plot, the setting off gives scale 2 and an 800 x 600 image drawn by
        // DrawForExport; the setting on gives scale 1 and a 400 x 300 image drawn by Draw.
        const int scale = doubleSize ? 1 : 2;
        const int width = scale * plot.getWidth(), height = scale * plot.getHeight();
        // IMAGE_KEEP retains the client-side pixel buffer, which the writers read through
        // getData().
        FXImage image(plot.getApp(), nullptr, IMAGE_KEEP, width, height);
        image.create();
        {
            // The inner block ends the drawing context before the pixels are read back.
            FXDCWindow dc(&image);
            if (scale == 2)
                plot.DrawForExport(dc);
            else
                plot.Draw(dc);
        }
        // Drawing happened on the display side; restore copies the result into the client buffer.
        // Without it getData() would not hold the picture.
        image.restore();
        written = png ? WritePng(path, image.getData(), width, height)
                      : WriteJpeg(path, image.getData(), width, height);
    }
    if (!written) {
        RemovePartial(path);
        ShowWriteError(parent_, path);
    }
    return written;
}

long PlotManager::onCmdExport(FXObject*, FXSelector sel, void*)
{
    const bool png = FXSELID(sel) == ID_EXPORT_PNG;
    // Checked before the file dialog, so the user is not asked for a name when there is nothing to
    // export.
    if (CurrentEntry() == nullptr || parent_ == nullptr) return 1;
    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(parent_, png ? "png" : "jpg", png ? "png_file" : "jpg_file", out, path)) return 1;
    // The encoder writes the file afresh.
    out.close();
    // The result can be ignored because ExportImage reports a failure to the user itself.
    // Returning 1 tells the toolkit that the message was handled.
    ExportImage(path, png);
    return 1;
}

// A modal owner has to have its modal loop ended, not just its window closed. A dialog box does
// both on ID_ACCEPT; any other top window gets the same two steps by hand, with 1 as the loop's
// result.
long PlotManager::onCmdClose(FXObject*, FXSelector, void*)
{
    if (owner == nullptr) return 1;
    if (modal) {
        if (auto* dialog = dynamic_cast<FXDialogBox*>(owner))
            dialog->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        else {
            owner->getApp()->stopModal(owner, 1);
            owner->hide();
        }
    } else {
        // Passing false closes without first asking the owner's target. The owner is not touched
        // after this, as closing may delete it.
        owner->close(false);
    }
    return 1;
}

long PlotManager::onCmdSwap(FXObject*, FXSelector, void*)
{
    PlotParams* entry = CurrentEntry();
    if (entry == nullptr) return 1;
    PlotSettings settings = entry->plot->Settings();
    KTools::List<PlotCurve> shown;
    PlotSwapAB(*entry, settings, shown);
    Refresh(*entry->plot, settings, &shown);
    return 1;
}

long PlotManager::onCmdBoxOptions(FXObject*, FXSelector sel, void*)
{
    PlotParams* entry = CurrentEntry();
    if (entry == nullptr || parent_ == nullptr) return 1;
    const bool legend = FXSELID(sel) == ID_LEGEND;
    KELDialogBox dialog(parent_, Tr(legend ? "Legend" : "Information box"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10,
                        10, 10);
    // The panel is a child of the dialog's container and is destroyed with the dialog, which is
    // why it is never deleted here.
    auto* panel = new InfoLegend(dialog.container, entry->plot,
                                 legend ? "Display legend" : "Display information box");
    PlotSettings working = entry->plot->Settings();
    const PlotBoxChoice choice = legend ? LoadLegendChoice(working) : LoadInfoBoxChoice(working);
    panel->shown.Set(choice.shown);
    panel->position.Set(choice.position);
    // A result of 0 means the dialog was not accepted: the working copy is dropped and the plot
    // keeps its settings.
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    const PlotBoxChoice chosen{panel->shown.value, panel->position.value};
    if (legend)
        StoreLegendChoice(chosen, working);
    else
        StoreInfoBoxChoice(chosen, informationLines, working);
    Refresh(*entry->plot, working, nullptr);
    return 1;
}

long PlotManager::onCmdConvertUnits(FXObject*, FXSelector, void*)
{
    if (unitsDelegate != nullptr) unitsDelegate->ConvertUnits();
    return 1;
}

// Unlike the other two dialogs, this panel applies edits to the plot while the dialog is open. On
// acceptance its values also go into `working`, the copy taken beforehand, and are applied once
// more.
long PlotManager::onCmdAxisOptions(FXObject*, FXSelector sel, void*)
{
    PlotParams* entry = CurrentEntry();
    if (entry == nullptr || parent_ == nullptr) return 1;
    const bool isX = FXSELID(sel) == ID_FORMAT_X;
    KELDialogBox dialog(parent_, Tr(isX ? "X axis" : "Y axis"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new AxisOptions(dialog.container, entry->plot, isX);
    PlotSettings working = entry->plot->Settings();
    panel->LoadSettings(working);
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    panel->StoreSettings(working);
    Refresh(*entry->plot, working, nullptr);
    return 1;
}

// Label edits stay in the panel until the dialog is accepted; only then are they stored in the
// copy and given to the plot.
long PlotManager::onCmdLabels(FXObject*, FXSelector, void*)
{
    PlotParams* entry = CurrentEntry();
    if (entry == nullptr || parent_ == nullptr) return 1;
    KELDialogBox dialog(parent_, Tr("Labels"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new EditLabels(dialog.container, entry->plot);
    PlotSettings working = entry->plot->Settings();
    panel->LoadSettings(working);
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    panel->StoreSettings(working);
    Refresh(*entry->plot, working, nullptr);
    return 1;
}
