/*
 * Turns a series of analysis databases into model displays that the user steps through and saves
 * as an AVI movie. ReadFiles makes the frames through ReadFrame, which takes the model file's name
 * from the database, locates that file and builds a display from it. The frame index lives in
 * `shown` and the common camera in `view`; ShowFrame joins the two by attaching the current
 * display to the view panel and applying the camera. Code that changes the index must therefore
 * call ShowFrame afterwards, and KeepView before it if the user's latest rotation is to survive.
 */
#include "gui/commands/file_display/create_animation.hpp"

#include <fstream>

#include "display/avi_writer.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/commands/file_display/locate_patterns.hpp"
#include "gui/command_logic/fdb_header_scan.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/kel_progress_dialog.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"

using namespace FX;
using KTools::String;
using KTools::Translate;

namespace {

// 9 x 9 two-colour GIF arrows, the grey around them transparent.
const unsigned char kPrevArrowGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x09, 0x00, 0x09, 0x00, 0xf0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xbe,
    0xbe, 0xbe, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00,
    0x09, 0x00, 0x00, 0x02, 0x11, 0x8c, 0x0f, 0xa7, 0x90, 0x1a, 0xdc, 0x10, 0x5c, 0x30, 0x9a, 0xea, 0x1e,
    0xcb, 0x9a, 0x3f, 0x53, 0x00, 0x00, 0x3b};
const unsigned char kNextArrowGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x09, 0x00, 0x09, 0x00, 0xf0, 0x00, 0x00, 0x00, 0x00, 0x00, 0xbe,
    0xbe, 0xbe, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00,
    0x09, 0x00, 0x00, 0x02, 0x10, 0x4c, 0x60, 0x99, 0x80, 0x6a, 0xdc, 0x14, 0x8c, 0x6f, 0x4a, 0xe8, 0x70,
    0xa6, 0xcb, 0x85, 0x02, 0x00, 0x3b};
constexpr FXColor kArrowBackground = FXRGB(0xbe, 0xbe, 0xbe);

// Each menu table ends with a null row, so a new entry goes above that row. The ids come back to
// this window through the message map below.
const KELMenuedMixin::MenuItem kFileMenu[] = {
    {"Read Files...", nullptr, "Read .fdb files.", CreateAnimation::ID_READ_FILES},
    {nullptr},
};
const KELMenuedMixin::MenuItem kSettingsMenu[] = {
    {"Frame Rate...", nullptr, "Set the frames per second.", CreateAnimation::ID_FRAME_RATE},
    {"Angle Threshold...", nullptr, "Set edge angle threshold.", CreateAnimation::ID_ANGLE_THRESHOLD},
    {nullptr},
};
const KELMenuedMixin::MenuList kMenus[] = {
    {"File", kFileMenu},
    {"Settings", kSettingsMenu},
    {nullptr, nullptr},
};

// The model display of a frame shows the solid, not the mesh, until the user turns the mesh on.
void ShowMesh(DisplayObject& display, bool on)
{
    // The two groups are switched as opposites, so turning one on hides the other: on = true shows
    // "mesh" and hides "solid".
    display.SetGroupVisible("mesh", on);
    display.SetGroupVisible("solid", !on);
}

}  // namespace

// The five frame buttons share one handler through an id range, which relies on ID_PREV to ID_NEXT
// staying consecutive in the enum. An id put between them would reach onFrameButton too.
FXDEFMAP(CreateAnimation) CreateAnimationMap[] = {
    FXMAPFUNCS(SEL_COMMAND, CreateAnimation::ID_PREV, CreateAnimation::ID_NEXT, CreateAnimation::onFrameButton),
    FXMAPFUNC(SEL_COMMAND, CreateAnimation::ID_READ_FILES, CreateAnimation::onReadFiles),
    FXMAPFUNC(SEL_COMMAND, CreateAnimation::ID_FRAME_RATE, CreateAnimation::onFrameRate),
    FXMAPFUNC(SEL_COMMAND, CreateAnimation::ID_ANGLE_THRESHOLD, CreateAnimation::onAngleThreshold),
    FXMAPFUNC(SEL_PAINT, 0, CreateAnimation::onPaint),
};

FXIMPLEMENT(CreateAnimation, FXVerticalFrame, CreateAnimationMap, ARRAYNUMBER(CreateAnimationMap))

CreateAnimation::CreateAnimation(FXComposite* parent, const KTools::List<KTools::String>& extensions,
                                 const KTools::List<KTools::String>& names)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), fileExtensions(extensions), fileTypeNames(names)
{
    // Built before the body because a FOX vertical frame stacks its children in creation order,
    // which puts the menu bar on top.
    BuildMenuBar(this, this, kMenus);

    auto* body = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* viewRow = new FXHorizontalFrame(body, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* canvasFrame = new FXVerticalFrame(viewRow, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                                            0, 0, 0, 0, 0, 0, 0, 0);
    canvas = new KELCanvas(canvasFrame, getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The panel's constructor takes both the canvas and a display, so these two are made first.
    // The display is no widget and has no parent to free it; the destructor deletes it.
    startDisplay_ = new DisplayObject();
    viewPanel = new KELViewOptPanel(viewRow, canvas, view, startDisplay_, this, nullptr, nullptr, nullptr,
                                    KELViewOptPanel::kAllParts);

    // FOX buttons do not own their icons, so both are kept as members and deleted in the
    // destructor.
    prevIcon_ = new KELGIFIcon(getApp(), kPrevArrowGif, kArrowBackground);
    nextIcon_ = new KELGIFIcon(getApp(), kNextArrowGif, kArrowBackground);
    auto* buttonRow = new FXHorizontalFrame(body, FXuint(LAYOUT_RIGHT) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    const FXuint buttonOpts = FXuint(BUTTON_NORMAL);
    prevButton = new FXButton(buttonRow, Translate("Prev"), prevIcon_, this, ID_PREV, buttonOpts | ICON_BEFORE_TEXT);
    firstButton = new FXButton(buttonRow, Translate("First"), nullptr, this, ID_FIRST, buttonOpts);
    aviButton = new FXButton(buttonRow, Translate("avi file"), nullptr, this, ID_AVI, buttonOpts);
    lastButton = new FXButton(buttonRow, Translate("Last"), nullptr, this, ID_LAST_FRAME, buttonOpts);
    nextButton = new FXButton(buttonRow, Translate("Next"), nextIcon_, this, ID_NEXT, buttonOpts | ICON_AFTER_TEXT);
    // Must come last, since it uses all five button pointers. With no frames read yet, it gives
    // the buttons their starting state.
    UpdateButtons();
}

// The null tests cover an object made by the protected default constructor, which creates no panel
// and no start display.
CreateAnimation::~CreateAnimation()
{
    // The view panel and the canvas are children and go after this body: neither may draw with
    // a display that is gone, and the frames' GL objects belong to the canvas's context.
    if (viewPanel != nullptr) viewPanel->AttachDisplay(nullptr, false);
    // Each display lets go of the canvas while the canvas still exists; only then does clearing
    // the list destroy the displays.
    for (ModelFrame& frame : frames)
        if (frame.display) frame.display->SetCanvas(nullptr);
    frames.Clear();
    if (startDisplay_ != nullptr) startDisplay_->SetCanvas(nullptr);
    delete startDisplay_;
    delete prevIcon_;
    delete nextIcon_;
}

FXint CreateAnimation::getDefaultWidth()
{
    return defaultWidth > 0 ? defaultWidth : FXVerticalFrame::getDefaultWidth();
}

FXint CreateAnimation::getDefaultHeight()
{
    return defaultHeight > 0 ? defaultHeight : FXVerticalFrame::getDefaultHeight();
}

// Cancelling or choosing no file leaves the present series untouched. The return value 1 tells FOX
// that the message was handled.
long CreateAnimation::onReadFiles(FXObject*, FXSelector, void*)
{
    KTools::List<KTools::String> paths;
    if (!AskOpenFiles(this, "fdb", Translate("KELVANE Files"), paths, Translate("Select .fdb file(s)"))) return 1;
    if (paths.Count() == 0) return 1;
    ReadFiles(paths);
    return 1;
}

void CreateAnimation::ReadFiles(const KTools::List<KTools::String>& paths)
{
    std::unique_ptr<KELProgressDialog> progress;
    if (paths.Count() >= 2) {
        // Its Cancel does not stop the reading: a series is read whole or not at all.
        progress = std::make_unique<KELProgressDialog>(this, Translate("Progress"), Translate("Processing Files"), true);
        progress->create();
        progress->Start();
    }
    // The new series is collected apart from `frames`, so the old one stays complete and attached
    // until every file has been tried.
    KTools::List<ModelFrame> read;
    for (int i = 0; i < paths.Count(); ++i) {
        ModelFrame frame = ReadFrame(paths[i]);
        // A file that gave no display is left out, so frame numbers can run behind file numbers:
        // if the second of three files fails, the third becomes frame 1.
        if (!frame.display) continue;
        ShowMesh(*frame.display, false);
        read.Append(std::move(frame));
        // The dialog exists only for two or more paths, so the divisor is at least 1. Five files
        // give 0, 25, 50, 75 and 100.
        if (progress) progress->SetProgress(i * 100 / (paths.Count() - 1));
    }

    // The old frames go: nothing may still draw them.
    viewPanel->AttachDisplay(startDisplay_, false);
    for (ModelFrame& frame : frames)
        if (frame.display) frame.display->SetCanvas(nullptr);
    // This happens even when no file could be read. The list is then empty, ShowFrame returns at
    // its range check, and the panel keeps the start display attached just above.
    frames = std::move(read);
    shown.SetFrames(frames.Count());
    UpdateButtons();
    ShowFrame();
    if (progress) progress->Close();
}

// Each failure ends in a ModelFrame without a display, which is the sign ReadFiles tests for; the
// exceptions caught here do not stop the rest of the series.
ModelFrame CreateAnimation::ReadFrame(const KTools::String& fdbPath)
{
    KTools::Logger& log = KTools::Logger::Instance();
    AnalysisMeta meta;
    {
        // The inner block closes the database before the model file is located, which may leave a
        // dialog open for a long time, and before the model is built.
        std::ifstream in(fdbPath.CStr(), std::ios::binary);
        if (!in) {
            log.Warning(Translate("Cannot open file (%s)"), fdbPath.CStr());
            return {};
        }
        log.Warning(Translate("Reading file: %s"), fdbPath.CStr());
        // A database without a readable analysis section names no model: it is reported and
        // gives no frame, and the others are still read.
        try {
            ModelFrames::ReadStaticMeta(in, fdbPath, meta);
        } catch (const KTools::ExceptBase&) {
            // The section readers' and the line iterator's errors are of the root too.
            log.Warning("%s", KTools::CaughtText().CStr());
            return {};
        }
    }

    // A copy, because LocateFile replaces the path with the one it finds or the user picks.
    String meshFile = meta.meshFile;
    if (!LocateFile(meshFile, fdbPath.DirName())) return {};
    try {
        return ModelFrames::Build(meshFile, meta.analType, edgeAngle);
    } catch (const KTools::ExceptBase&) {
        // No model, or a model file its reader refuses (a line cut short too): no frame.
        log.Warning(Translate("Error reading file (%s)"), meshFile.CStr());
    }
    return {};
}

// `path` goes in as the stored name and comes out as the file to read. The user is asked only if
// the silent search fails or the name is empty; cancelling returns false and leaves the frame out
// of the series.
bool CreateAnimation::LocateFile(KTools::String& path, const KTools::String& directory)
{
    if (!path.IsEmpty()) {
        String folder = directory;
        bool found = false;
        if (KelOpen::LocateWithoutAsking(path, folder, found)) return true;
    }
    const String title = String::Format(Translate("Locate the file %s"), path.FileName().CStr());
    KelStrings extensions;
    KelStrings names;
    LocatePatterns(path, title, 0, extensions, names);
    // A name without an extension says nothing about the model type, so the dialog offers the full
    // list of types given to the constructor.
    if (path.FileName().Extension().IsEmpty()) {
        extensions = fileExtensions;
        names = fileTypeNames;
    }
    String chosen;
    // Needed only because AskOpenFile takes a stream. The chosen name is what counts, and the
    // stream closes on return.
    std::ifstream in;
    if (!AskOpenFile(this, extensions, names, in, chosen, title)) return false;
    path = chosen;
    return true;
}

void CreateAnimation::ShowFrame()
{
    const int current = shown.Current();
    // Covers an empty series and an index outside the list, so callers need not check whether
    // there is anything to show.
    if (current < 0 || current >= frames.Count() || !frames[current].display) return;
    DisplayObject* display = frames[current].display.get();
    // The display is attached before the camera is set, so that the view is applied with this
    // frame's model in the panel.
    viewPanel->AttachDisplay(display, false);
    if (viewInitialised) {
        viewPanel->ApplyView(view);
    } else {
        // Only the first frame shown gets a reset view; later ones, including those of a newly
        // read series, take the kept camera so that the model does not jump between frames.
        viewPanel->ResetView(true);
        viewInitialised = true;
    }
    display->Render();
}

void CreateAnimation::UpdateButtons()
{
    const AnimationButtons on = shown.Buttons();
    const auto set = [](FXButton* button, bool enabled) {
        if (enabled)
            button->enable();
        else
            button->disable();
    };
    set(prevButton, on.prev);
    set(firstButton, on.first);
    set(aviButton, on.avi);
    set(lastButton, on.last);
    set(nextButton, on.next);
}

void CreateAnimation::KeepView()
{
    // When the panel has no view record, the last kept view stays.
    if (const ViewCameraSet* current = viewPanel->GetViewRecord()) view = *current;
}

long CreateAnimation::onFrameButton(FXObject*, FXSelector sel, void*)
{
    const int id = FXSELID(sel);
    // Saving a movie does not move the index, so it is dealt with before the navigation code.
    if (id == ID_AVI) {
        std::ofstream out;
        String path;
        if (!AskSaveFile(this, "avi", Translate("avi file"), out, path)) return 1;
        out.close();  // the movie writer opens the file itself
        WriteMovie(path);
        return 1;
    }
    // Must precede the change of frame: ShowFrame applies `view`, and without this step it would
    // undo whatever the user has turned since the view was last kept.
    KeepView();
    switch (id) {
    case ID_PREV: shown.Go(AnimationFrames::kPrev); break;
    case ID_FIRST: shown.Go(AnimationFrames::kFirst); break;
    case ID_LAST_FRAME: shown.Go(AnimationFrames::kLast); break;
    case ID_NEXT: shown.Go(AnimationFrames::kNext); break;
    default: return 1;
    }
    UpdateButtons();
    ShowFrame();
    return 1;
}

// Draws the frames one after another on the visible canvas, captures each as a bitmap and hands
// the whole set to the AVI writer. All bitmaps stay in memory until the file is written, so memory
// use grows with the frame count and the canvas size.
bool CreateAnimation::WriteMovie(const KTools::String& path)
{
    if (frames.Count() == 0) return false;
    const int saved = shown.Current();
    AviWriter movie;
    bool fits = true;
    for (int i = 0; i < frames.Count() && fits; ++i) {
        // The index is set before events are run below, so a repaint handled there draws frame i
        // again and not another one.
        shown.Show(i);
        ShowFrame();
        // Pending events are handled and the drawing requests flushed before the image is
        // captured.
        getApp()->runWhileEvents();
        getApp()->flush(true);
        const Array2D<unsigned> image = frames[i].display->CaptureImage();
        // The test uses the full frame count from the first capture on, so a series that is too
        // large can be refused before the remaining frames are captured.
        fits = AnimationFiles::MovieFits(frames.Count(), image.width, image.height);
        if (!fits) break;
        DevIndBitmap bitmap(image.width, image.height);
        for (int row = 0; row < image.height; ++row) {
            const unsigned* pixels = image.Row(row);
            for (int column = 0; column < image.width; ++column) {
                // The pixel is split into bits 16 to 23, 8 to 15 and 0 to 7; 0x123456 gives 0x12,
                // 0x34 and 0x56. The top byte is dropped.
                const unsigned p = pixels[column];
                bitmap.SetPixel(row, column, (p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff);
            }
        }
        movie.frames.Append(std::move(bitmap));
    }
    movie.frameRate = shown.FrameRate();
    bool written = false;
    if (!fits) {
        UiPrompter::Current().Message(MessageKind::Error, this, Translate("Create animation"),
                                      Translate("The frames are too large for one AVI file."));
    } else {
        written = movie.Write(path);
        if (!written) ShowWriteError(this, path);
    }
    // Reached after success, a write error and a refused size alike, so the user returns to the
    // frame that was shown before.
    shown.Show(saved);
    ShowFrame();
    return written;
}

// Does nothing while no frame is shown. Otherwise all frames are switched, so stepping keeps the
// setting, but only the current one is redrawn. A newly read series starts with the solid again,
// because ReadFiles turns the mesh off.
void CreateAnimation::SetMeshOn(bool on, bool redraw)
{
    const int current = shown.Current();
    if (frames.Count() == 0 || current < 0 || current >= frames.Count() || !frames[current].display) return;
    for (ModelFrame& frame : frames)
        if (frame.display) ShowMesh(*frame.display, on);
    if (redraw) frames[current].display->Render();
}

long CreateAnimation::onFrameRate(FXObject*, FXSelector, void*)
{
    FXInputDialog dialog(this, Translate("Frame Rate"), Translate("Frames per sec in .avi file:"), nullptr,
                         INPUTDIALOG_INTEGER);
    // The field starts with the present rate, so accepting it unchanged has no effect. The rate is
    // used when a movie is written, not while stepping.
    dialog.setText(FXStringVal(shown.FrameRate()));
    if (!UiPrompter::Current().RunModal(dialog)) return 1;
    // A rate outside 1 to 30 leaves the rate as it was.
    shown.SetFrameRate(FXIntVal(dialog.getText()));
    return 1;
}

long CreateAnimation::onAngleThreshold(FXObject*, FXSelector, void*)
{
    // While no angle is set (-1), the field shows the reconstruction's default. Accepting it
    // unedited stores that number as a set angle.
    const double shownAngle = edgeAngle > 0.0 ? edgeAngle : GeomRecon().kink_angle;
    FXInputDialog dialog(this, Translate("Angle Threshold"), Translate("Edge angle threshold:"), nullptr,
                         INPUTDIALOG_REAL);
    dialog.setText(FXStringVal(shownAngle));
    if (!UiPrompter::Current().RunModal(dialog)) return 1;
    // Used by ReadFrame when it builds a model, so frames already read keep their edges until the
    // files are read again.
    edgeAngle = FXDoubleVal(dialog.getText());
    return 1;
}

// The base class paints the frame first, then the current model is rendered. Until a first frame
// has set up the view there is nothing worth keeping, hence the test before KeepView.
long CreateAnimation::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    const long handled = FXVerticalFrame::onPaint(sender, sel, ptr);
    // The view the user has turned to since the last frame change stays: a repaint is no
    // reason to go back to the view kept then.
    if (viewInitialised) KeepView();
    ShowFrame();
    return handled;
}
