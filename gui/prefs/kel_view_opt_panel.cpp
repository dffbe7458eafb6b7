/*
 * Runs the control column of a 3-D view: it keeps one view record and carries it into the display,
 * the toggles and the shared view manager. The canvas has the panel as its controller, and mouse
 * and key events go on to the handler last added to their list, with the panel itself at the
 * bottom. There a press or drag is offered to an armed mode first and then to the navigator, which
 * works on the current camera. Toggles report back through Update, ApplyView loads a whole record,
 * and AttachDisplay puts another display under the same record.
 */
#include "gui/prefs/kel_view_opt_panel.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "display/display_object.hpp"
#include "gui/base/rle_decoder.hpp"
#include "gui/command_logic/camera_motions.hpp"
#include "gui/command_logic/image_writers.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/prefs/kel_clipping_dialog.hpp"
#include "gui/prefs/kel_named_views.hpp"
#include "gui/prefs/view_center_dialogs.hpp"
#include "gui/prefs/view_extra_options.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;
using KTools::Translate;
using KTools::Vec3D;

FXDEFMAP(KELViewOptPanel) KELViewOptPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELViewOptPanel::ID_CLIPPING, KELViewOptPanel::onCmdClipping),
    FXMAPFUNC(SEL_COMMAND, KELViewOptPanel::ID_RECENTER, KELViewOptPanel::onCmdRecenter),
    FXMAPFUNC(SEL_COMMAND, KELViewOptPanel::ID_VIEW_OPTIONS, KELViewOptPanel::onCmdViewOptions),
    FXMAPFUNC(SEL_COMMAND, KELViewOptPanel::ID_ZOOM_MODE, KELViewOptPanel::onCmdZoomMode),
    FXMAPFUNC(SEL_COMMAND, KELViewOptPanel::ID_MEASURE_MODE, KELViewOptPanel::onCmdMeasureMode),
    FXMAPFUNC(SEL_COMMAND, KELViewOptPanel::ID_CAPTURE_IMAGE, KELViewOptPanel::onCmdCaptureImage),
    FXMAPFUNC(SEL_CLOSE, KELViewOptPanel::ID_VIEW_OPTIONS_CLOSED, KELViewOptPanel::onViewOptionsClosed),
};
FXIMPLEMENT(KELViewOptPanel, FXVerticalFrame, KELViewOptPanelMap, ARRAYNUMBER(KELViewOptPanelMap))

// The bindings read the modifier bits of the toolkit's event state.
static_assert(KelMouse::kShiftMask == SHIFTMASK && KelMouse::kControlMask == CONTROLMASK &&
              KelMouse::kAltMask == ALTMASK);

namespace {

// ---- the panel's pictures, drawn here ----------------------------------------------------

// A 32 x 32 monochrome cursor: source and mask bitmaps, one bit a pixel, rows of four bytes,
// lowest bit leftmost.
struct CursorBits {
    // 32 rows of four bytes make the 128 bytes of each bitmap.
    std::array<FXuchar, 128> source{};
    std::array<FXuchar, 128> mask{};

    // Points off the grid are dropped, so callers may draw past the edge. Pixel (11, 2) is byte 2
    // * 4 + 1 = 9, bit 3. A white pixel sets its mask bit alone and does not clear the source bit,
    // so a pixel once black stays black.
    void Set(int x, int y, bool black)
    {
        if (x < 0 || x >= 32 || y < 0 || y >= 32) return;
        const int at = y * 4 + x / 8;
        const FXuchar bit = static_cast<FXuchar>(1u << (x % 8));
        mask[at] |= bit;
        if (black) source[at] |= bit;
    }
    // A pixel in black with a white rim, so the cursor shows on any background.
    void Ink(int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int xx = x + dx, yy = y + dy;
                // Set has the same test, but the mask is read here before Set is called.
                if (xx < 0 || xx >= 32 || yy < 0 || yy >= 32) continue;
                const int at = yy * 4 + xx / 8;
                const FXuchar bit = static_cast<FXuchar>(1u << (xx % 8));
                if (!(mask[at] & bit)) Set(xx, yy, false);
            }
        // Comes after the rim: a pixel whitened earlier as a neighbour's rim turns black here, so
        // adjoining points join into one stroke without white gaps.
        Set(x, y, true);
    }
};

// A magnifying glass whose lens is centred on the hot spot (11, 11).
const CursorBits& ZoomCursorBits()
{
    // Drawn at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CursorBits bits = [] {
        CursorBits b;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double r = std::hypot(x - 11.0, y - 11.0);
                // A ring about one and a half pixels thick: (18, 11) lies 7 from the centre and is
                // inked, (19, 11) lies 8 away and is not.
                if (r >= 6.5 && r < 8.0) b.Ink(x, y);
            }
        // The handle starts at (17, 17), about 8.5 from the lens centre and so just outside the
        // ring. The second point of each step makes it two pixels wide.
        for (int k = 17; k < 27; ++k) {
            b.Ink(k, k);
            b.Ink(k + 1, k);
        }
        for (int k = 8; k <= 14; ++k) b.Ink(k, 11);  // the "+" of zooming in
        for (int k = 8; k <= 14; ++k) b.Ink(11, k);
        return b;
    }();
    return bits;
}

// Cross hairs with an open centre on the hot spot (15, 15).
const CursorBits& MeasureCursorBits()
{
    static const CursorBits bits = [] {
        CursorBits b;
        for (int k = 2; k < 29; ++k) {
            // The arms stop at 12 and start again at 18. Their white rims reach 13 and 17, so the
            // pixels 14 to 16 around the hot spot stay see-through and the target remains visible.
            if (k >= 13 && k <= 17) continue;
            b.Ink(k, 15);
            b.Ink(15, k);
        }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double r = std::hypot(x - 15.0, y - 15.0);
                if (r >= 5.5 && r < 6.5) b.Ink(x, y);
            }
        return b;
    }();
    return bits;
}

using KelGui::RleIconData;

// Four bytes a pixel with the opacity last: 255 for the drawn colours, 0 for the empty background.
constexpr std::array<unsigned char, 4> kClear = {0, 0, 0, 0};
constexpr std::array<unsigned char, 4> kInk = {20, 40, 110, 255};
constexpr std::array<unsigned char, 4> kGlass = {190, 215, 245, 255};
constexpr std::array<unsigned char, 4> kRed = {200, 30, 30, 255};
constexpr std::array<unsigned char, 4> kPlane = {150, 170, 190, 255};

const std::vector<unsigned char>& ZoomIconData()
{
    static const auto data = RleIconData([](int x, int y) {
        const double r = std::hypot(x - 6.0, y - 6.0);
        // The tests are taken in order, lens before ring before handle. On the diagonal, (9, 9)
        // lies 4.2 from the lens centre and belongs to the ring, while (10, 10) lies 5.7 away and
        // is the first pixel of the handle.
        if (r < 4.0) return kGlass;
        if (r < 5.5) return kInk;
        if (x >= 9 && y >= 9 && std::abs(x - y) <= 1) return kInk;
        return kClear;
    });
    return data;
}

const std::vector<unsigned char>& MeasureIconData()
{
    static const auto data = RleIconData([](int x, int y) {
        if (std::hypot(x - 3.0, y - 12.0) < 2.0 || std::hypot(x - 12.0, y - 3.0) < 2.0) return kRed;
        // With whole numbers this holds only where x + y is 15, which gives a line one pixel wide;
        // (5, 10) is on it. The pixels (4, 11) and (11, 4) would fit too, but the test for the
        // dots has already made them red.
        if (std::abs((x - 3) - (12 - y)) <= 0 && x > 3 && x < 12) return kInk;  // the line between the points
        return kClear;
    });
    return data;
}

const std::vector<unsigned char>& ClippingIconData()
{
    static const auto data = RleIconData([](int x, int y) {
        // A plane seen at a slant, cut by a red line.
        const bool inPlane = y >= 3 && y <= 12 && x >= 1 + (12 - y) / 2 && x <= 10 + (12 - y) / 2;
        // Tested before the plane, so the line runs over it and past both edges: row 8 is red from
        // 1 to 15, while the plane covers 3 to 12 there.
        if (y == 8 && x >= 1 && x <= 15) return kRed;
        // Integer division moves the plane's edges by one pixel every two rows: row 12 spans 1 to
        // 10 and row 3 spans 5 to 14. The outermost pixels get the ink colour, the rest the fill.
        if (inPlane) return (x == 1 + (12 - y) / 2 || x == 10 + (12 - y) / 2 || y == 3 || y == 12) ? kInk : kPlane;
        return kClear;
    });
    return data;
}

// Whether `window` is `root` or one of its descendants; compares addresses only, so a window
// already destroyed is never read.
bool InWindowTree(const FXWindow* root, const FXWindow* window)
{
    if (root == nullptr) return false;
    if (root == window) return true;
    for (const FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext())
        if (InWindowTree(child, window)) return true;
    return false;
}

// The caller owns the icon. The tables passed in are function-local statics, so their bytes
// outlast every icon made from them.
FXIcon* MakeIcon(FXApp* app, const std::vector<unsigned char>& data)
{
    return new KELRleIcon(app, data.data(), data.size());
}

}  // namespace

// ---- construction and life cycle -------------------------------------------------------------

KELViewOptPanel::KELViewOptPanel() = default;

// Only the layout bits of the options reach the frame; the others choose the widgets in
// BuildWidgets. The initial record is applied last, because ApplyView sets the toggles and the
// named views that BuildWidgets has made.
KELViewOptPanel::KELViewOptPanel(FXComposite* parent, KELCanvas* canvas, const ViewCameraSet& initial,
                                 DisplayObject* display, MeshOnOffHandler* meshHandler, NodeCoordHandler* nodeHandler,
                                 CrackFrontOnOffHandler* frontsHandler, TemplateOnOffHandler* templateHandler,
                                 FXuint options, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                                 FXint pb, FXint hs, FXint vs)
    : FXVerticalFrame(parent, options & kLayoutMask, x, y, w, h, pl, pr, pt, pb, hs, vs),
      display_(display),
      canvas_(canvas),
      meshHandler_(meshHandler),
      nodeHandler_(nodeHandler),
      frontsHandler_(frontsHandler),
      templateHandler_(templateHandler)
{
    if (canvas_ != nullptr) {
        canvas_->SetViewController(this);
        // Kept so that LeaveMode can put it back after a tool has shown its own cursor.
        canvasDefaultCursor_ = canvas_->getDefaultCursor();
    }
    if (display_ != nullptr) display_->SetCanvas(canvas_);

    const CursorBits& zoomBits = ZoomCursorBits();
    // The hot spot has to match the lens centre that ZoomCursorBits draws around. The cursor is
    // created at once, since FOX does not accept an uncreated cursor for a window that already
    // exists.
    zoomCursor_ = new FXCursor(getApp(), zoomBits.source.data(), zoomBits.mask.data(), 32, 32, 11, 11);
    zoomCursor_->create();

    // Still the default record: it registers the panel with the manager, and ApplyView below
    // replaces this camera by the initial record's reference.
    record_.reference = record_.current;
    ViewMngrBase::Instance().SetControllerCamera(this, record_.reference);
    ViewMngrBase::Instance().AddResetObserver(this, 0);

    BuildWidgets(options);

    navigator_ = KelMouse::ViewNavigator::ForPanel(KTools::Settings::Instance());
    // The panel must be the first entry of both lists, because index 0 is the one the two Remove
    // methods leave alone.
    mouseHandlers_.Append(this);
    keyHandlers_.Append(this);

    ApplyView(initial);
}

// Withdraws from the view manager and the canvas before freeing anything, so that neither calls
// into a panel that is half gone.
KELViewOptPanel::~KELViewOptPanel()
{
    ViewMngrBase::Instance().RemoveResetObserver(this);
    // The canvas may have gone first (a sibling in the same parent): it is told to forget the
    // panel only when it is still in the window tree, found by address alone.
    if (canvas_ != nullptr && getApp() != nullptr && InWindowTree(getApp()->getRootWindow(), static_cast<const FXWindow*>(canvas_)) &&
        canvas_->GetViewController() == this)
        canvas_->SetViewController(nullptr);
    // Set only while the pop-up is open, since onViewOptionsClosed clears it. A pop-up that has
    // closed and deleted itself is therefore not deleted a second time.
    delete viewOptionsPopup_;
    viewOptionsPopup_ = nullptr;
    // The buttons are children and go with the frame; their icons are the panel's own.
    delete zoomIcon_;
    delete measureIcon_;
    delete clippingIcon_;
    delete messageIcon_;
    delete zoomCursor_;
    // Null if measuring was never used, because onCmdMeasureMode makes this cursor on demand;
    // deleting null does nothing.
    delete measureCursor_;
    mouseHandlers_.Clear();
    keyHandlers_.Clear();
}

void KELViewOptPanel::create()
{
    FXVerticalFrame::create();
    // An icon is null when the options did not ask for its button.
    for (FXIcon* icon : {zoomIcon_, measureIcon_, clippingIcon_})
        if (icon != nullptr) icon->create();
}

// Builds just the widgets whose option bits are set. The overlay toggles sit inside the display
// group, so kMeshToggle, kFrontsToggle and kTemplateToggle have no effect without kDisplayGroup.
void KELViewOptPanel::BuildWidgets(FXuint options)
{
    // The button writes the observable, and the registration passes its changes to Update together
    // with the tag. A click and a Set from ApplyView thus take the same path into the record.
    auto toggle = [this](FXComposite* parent, const char* label, ObsBool& value, int tag) {
        new KELCheckButtonObs(&value, parent, Translate(label), nullptr, 0, FXuint(CHECKBUTTON_NORMAL) | JUSTIFY_LEFT | LAYOUT_FILL_X);
        registrations_.Add(value, this, tag);
    };
    if (options & kDisplayGroup) {
        displayGroup_ = new FXGroupBox(this, Translate("Display"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X,
                                       0, 0, 0, 0, 4, 4, 2, 2, 2, 0);
        toggle(displayGroup_, "Markers\tTurn On/Off Markers\tTurn On/Off the Display of Markers.", showMarkers,
               kTagMarkers);
        toggle(displayGroup_, "Vectors\tTurn On/Off Vectors\tTurn On/Off the Display of Vectors.", showVectors,
               kTagVectors);
        toggle(displayGroup_, "Polygons\tTurn On/Off Polygons\tTurn On/Off the Display of Polygons.", showPolygons,
               kTagPolygons);
        toggle(displayGroup_, "Text\tTurn On/Off Text\tTurn On/Off the Display of Text.", showText, kTagText);
        if (options & kMeshToggle)
            toggle(displayGroup_, "Mesh\tTurn On/Off Mesh Display\tTurn On/Off Mesh Overlay.", showMesh, kTagMesh);
        if (options & kFrontsToggle)
            toggle(displayGroup_, "Fronts\tTurn On/Off Crack Fronts Display\tTurn On/Off Crack Fronts Overlay.",
                   showFronts, kTagFronts);
        if (options & kTemplateToggle)
            toggle(displayGroup_, "Template\tTurn On/Off Template Display\tTurn On/Off Templates Overlay.",
                   showTemplate, kTagTemplate);
    }
    // During construction this reads the default record's projection; ApplyView then sets the
    // named views to that of the initial record.
    if (options & kNamedViews) namedViews_ = new KELNamedViews(this, this, !record_.current.perspective);
    const FXuint buttonOptions = FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X;
    if (options & kViewOptionsButton)
        new FXButton(this, Translate("View options"), nullptr, this, ID_VIEW_OPTIONS, buttonOptions);
    if (options & kRecenterButton) new FXButton(this, Translate("Recenter"), nullptr, this, ID_RECENTER, buttonOptions);
    if (options & kCaptureButton)
        new FXButton(this, Translate("Capture image"), nullptr, this, ID_CAPTURE_IMAGE, buttonOptions);
    // The row is made only when at least one of its three buttons will stand in it.
    if (options & (kZoomButton | kMeasureButton | kClippingButton)) {
        auto* row = new FXHorizontalFrame(this, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0);
        const FXuint iconOptions = FXuint(BUTTON_TOOLBAR) | FRAME_RAISED | ICON_ABOVE_TEXT | LAYOUT_FILL_X;
        if (options & kZoomButton) {
            zoomIcon_ = MakeIcon(getApp(), ZoomIconData());
            zoomButton_ = new FXButton(row, Translate("\tZoom by click and drag\tZoom by click and drag"), zoomIcon_,
                                       this, ID_ZOOM_MODE, iconOptions);
        }
        if (options & kMeasureButton) {
            measureIcon_ = MakeIcon(getApp(), MeasureIconData());
            measureButton_ = new FXButton(row, Translate("\tPoint and distance info\tPoint and distance info"),
                                          measureIcon_, this, ID_MEASURE_MODE, iconOptions);
        }
        if (options & kClippingButton) {
            clippingIcon_ = MakeIcon(getApp(), ClippingIconData());
            new FXButton(row, Translate("\tClipping plane dialog\tClipping plane dialog"), clippingIcon_, this,
                         ID_CLIPPING, iconOptions);
        }
    }
}

// Adds a check button for a value the caller owns. The value is not registered with the panel, so
// Update does not hear of it: the caller watches it and keeps it alive as long as the button.
// Without a display group, or with a null value, nothing is added.
void KELViewOptPanel::AddToggle(const char* label, ObsBool* value)
{
    if (displayGroup_ == nullptr || value == nullptr) return;
    auto* button = new KELCheckButtonObs(value, displayGroup_, Translate(label), nullptr, 0,
                                         FXuint(CHECKBUTTON_NORMAL) | JUSTIFY_LEFT | LAYOUT_FILL_X);
    // A non-zero id means the group already exists on the screen. Its own create() has then run
    // and will not reach the new child, so the button is created here and the group asked to lay
    // itself out again. Before that point the frame's create() does this.
    if (displayGroup_->id() != 0) {
        button->create();
        displayGroup_->recalc();
    }
}

// Searches from the newest entry down, so a handler added twice loses only its latest entry. A
// handler that is not in the list is ignored.
void KELViewOptPanel::RemoveMouseHandler(KELView::MouseHandler* handler)
{
    // The panel's own handler stays first, so that the list is never empty.
    for (int i = mouseHandlers_.Count() - 1; i > 0; --i) {
        if (mouseHandlers_[i] == handler) {
            mouseHandlers_.Remove(i);
            return;
        }
    }
}

// Works like RemoveMouseHandler and also stops above index 0, because KeyPress takes the last
// entry without checking the count.
void KELViewOptPanel::RemoveKeyHandler(KELView::KeyHandler* handler)
{
    for (int i = keyHandlers_.Count() - 1; i > 0; --i) {
        if (keyHandlers_[i] == handler) {
            keyHandlers_.Remove(i);
            return;
        }
    }
}

// ---- the record into the display -------------------------------------------------------------

// The record keeps the centre point's three doubles in its three 64-bit tail words, bit for bit.
Vec3D KELViewOptPanel::CentrePoint(const ViewCameraSet& record)
{
    return Vec3D(std::bit_cast<double>(record.tail[0]), std::bit_cast<double>(record.tail[1]),
                 std::bit_cast<double>(record.tail[2]));
}

// Has to fill the words in the order CentrePoint reads them: x in tail[0], y in tail[1], z in
// tail[2].
void KELViewOptPanel::SetCentrePoint(ViewCameraSet& record, const Vec3D& point)
{
    record.tail[0] = std::bit_cast<std::uint64_t>(point.x);
    record.tail[1] = std::bit_cast<std::uint64_t>(point.y);
    record.tail[2] = std::bit_cast<std::uint64_t>(point.z);
}

// The colour is pushed for this one marker and popped again, so that markers added later keep
// theirs. Putting it in a group of its own lets PushRecordToDisplay and OnViewReset remove it
// without touching other drawings.
void KELViewOptPanel::DrawCentreMarker(const Vec3D& point)
{
    if (display_ == nullptr) return;
    display_->PushMarkerColor(KELView::Color(1.0f, 0.0f, 0.0f, 1.0f));
    display_->BeginGroup(kCentreGroup);
    display_->AddFixed(point, kCentreMarkerSize);
    display_->EndGroup();
    display_->PopMarkerColor();
}

// Needs a display: ApplyView and AttachDisplay test for one before they call. The camera and the
// overlays are not sent here and nothing is rendered, so the caller does that afterwards.
void KELViewOptPanel::PushRecordToDisplay()
{
    display_->SetShowMarkers(record_.showMarkers);
    display_->SetShowVectors(record_.showVectors);
    display_->SetShowPolygons(record_.showPolygons);
    display_->SetShowText(record_.showText);
    display_->SetShowAxes(record_.displayFlag5);
    display_->SetDiffFaceSides(record_.displayFlag6);
    for (int i = 0; i < 3; ++i) {
        // Cleared first, so that a plane which is off in the record disappears even if the display
        // had it on.
        display_->ClearClipPlane(i);
        // A stored side of 0 is passed on as true, any other value as false.
        if (record_.clipEnabled[i]) display_->SetClipPlane(i, record_.clipSide[i] == 0, record_.clipPosition[i]);
    }
    // The old marker goes before a new one is drawn; otherwise repeated calls would pile markers
    // up, and one switched off would stay.
    display_->ClearGroup(kCentreGroup);
    if (record_.showCenter) DrawCentreMarker(CentrePoint(record_));
}

// Each overlay handler is optional. A tag whose handler is null, or one that names no overlay, is
// passed over.
void KELViewOptPanel::SetOverlay(int tag, bool on, bool redraw)
{
    switch (tag) {
    case kTagMesh:
        if (meshHandler_ != nullptr) meshHandler_->SetMeshOn(on, redraw);
        break;
    case kTagFronts:
        if (frontsHandler_ != nullptr) frontsHandler_->SetFrontsOn(on, redraw);
        break;
    case kTagTemplate:
        if (templateHandler_ != nullptr) templateHandler_->SetTemplateOn(on, redraw);
        break;
    default:
        break;
    }
}

// Without a display the camera simply stays in the record, and AttachDisplay hands it over later.
void KELViewOptPanel::ShowCamera()
{
    if (display_ == nullptr) return;
    display_->SetCamera(record_.current);
    display_->Render();
}

// Receives every change of a registered toggle. The record is written even when there is no
// display, so that a display attached later starts with the right settings.
void KELViewOptPanel::Update(bool value, int tag)
{
    switch (tag) {
    case kTagMarkers:
        record_.showMarkers = value;
        if (display_ != nullptr) display_->SetShowMarkers(value);
        break;
    case kTagVectors:
        record_.showVectors = value;
        if (display_ != nullptr) display_->SetShowVectors(value);
        break;
    case kTagPolygons:
        record_.showPolygons = value;
        if (display_ != nullptr) display_->SetShowPolygons(value);
        break;
    case kTagText:
        record_.showText = value;
        if (display_ != nullptr) display_->SetShowText(value);
        break;
    case kTagMesh:
        record_.showMesh = value;
        SetOverlay(tag, value, true);
        break;
    case kTagFronts:
        record_.showFronts = value;
        SetOverlay(tag, value, true);
        break;
    case kTagTemplate:
        record_.showTemplate = value;
        SetOverlay(tag, value, true);
        break;
    default:
        // Returns rather than breaks, which also skips the rendering at the end.
        return;  // not one of the panel's toggles
    }
    if (display_ != nullptr) display_->Render();
}

// Loads a complete record: first into the display, then the view manager, the overlays and last
// the widgets.
void KELViewOptPanel::ApplyView(const ViewCameraSet& record)
{
    // A copy first: the record may be the panel's own, or change under the calls below.
    const ViewCameraSet given = record;
    record_ = given;
    if (display_ != nullptr) {
        PushRecordToDisplay();
        ShowCamera();
    }
    ViewMngrBase::Instance().SetControllerCamera(this, record_.reference);
    // The overlays whose toggle differs are switched here and once more by the toggle below: a
    // handler may do work of its own on every call (the main view rebuilds its groups).
    if (given.showMesh != showMesh.value) SetOverlay(kTagMesh, given.showMesh, true);
    // The toggle still holds its old value here, so these comparisons must stay ahead of the Set
    // calls below; after them both sides would be equal.
    if (given.showFronts != showFronts.value) SetOverlay(kTagFronts, given.showFronts, true);
    if (given.showTemplate != showTemplate.value) SetOverlay(kTagTemplate, given.showTemplate, true);
    // The record is already in place, so when a Set leads to Update, the value written back is the
    // one the record holds.
    showMarkers.Set(given.showMarkers);
    showVectors.Set(given.showVectors);
    showPolygons.Set(given.showPolygons);
    showText.Set(given.showText);
    showMesh.Set(given.showMesh);
    showFronts.Set(given.showFronts);
    showTemplate.Set(given.showTemplate);
    if (namedViews_ != nullptr) {
        if (record_.current.perspective)
            namedViews_->SetPerspective();
        else
            namedViews_->SetParallel();
    }
}

// Brings another display up to the panel's record. Null just detaches: the record, the toggles and
// the last canvas size are kept for the next one. Neither display is deleted here. With redraw
// false the handlers are told not to draw either, and the caller has to render.
void KELViewOptPanel::AttachDisplay(DisplayObject* display, bool redraw)
{
    // The display let go of gives its buffers and programs back in this view's context: a
    // replaced display deleted later, out of that context, would leave them there for good.
    if (display_ != nullptr && display_ != display && display_->GetCanvasPtr() == canvas_)
        display_->SetCanvas(nullptr);
    display_ = display;
    if (display_ == nullptr) return;
    display_->SetCanvas(canvas_);
    // The canvas may have been sized before this display came, so the size remembered by Resize is
    // handed over.
    display_->SetViewportSize(canvasWidth_, canvasHeight_);
    PushRecordToDisplay();
    SetOverlay(kTagMesh, record_.showMesh, redraw);
    SetOverlay(kTagFronts, record_.showFronts, redraw);
    SetOverlay(kTagTemplate, record_.showTemplate, redraw);
    display_->SetCamera(record_.current);
    if (redraw) display_->Render();
}

// Fits the view to the bounding sphere of everything in the display. Only the projection is taken
// from the present camera, whereas FitView passes the whole camera on.
void KELViewOptPanel::ResetView(bool makeReset)
{
    if (display_ == nullptr) return;
    Vec3D centre;
    double radius = 0.0;
    display_->GetBoundingSphere(centre, radius);
    FitCamera(KelCameraMotion::SphereCamera(centre, FitRadius(radius), record_.current.perspective), makeReset);
}

void KELViewOptPanel::FitView(const Vec3D& centre, double radius, bool makeReset)
{
    if (display_ == nullptr) return;
    FitCamera(KelCameraMotion::SphereCameraAlong(centre, FitRadius(radius), record_.current), makeReset);
}

// A positive finite radius is returned as it is, for example 2.5. Zero, a negative number,
// infinity and NaN all give 1.0, since NaN also fails the comparison with zero.
double KELViewOptPanel::FitRadius(double radius)
{
    // An empty display or a single point has no extent: a camera fitted to radius 0 would sit on
    // its target. Such a view is fitted to the unit sphere about the centre instead.
    return radius > 0.0 && std::isfinite(radius) ? radius : 1.0;
}

// The fitted camera becomes the current one in any case. With makeReset it becomes the reference
// as well, copied after SetCamera has stored it, and the view manager is told.
void KELViewOptPanel::FitCamera(const KELView::Camera& fitted, bool makeReset)
{
    SetCamera(fitted);
    if (makeReset) {
        record_.reference = record_.current;
        ViewMngrBase::Instance().SetControllerCamera(this, record_.reference);
    }
    SetCamera(record_.current);
}

void KELViewOptPanel::ViewReset(int) { OnViewReset(); }

// Takes the marker out of the display without rendering. The record keeps showCenter, so the
// marker comes back with the next PushRecordToDisplay.
void KELViewOptPanel::OnViewReset()
{
    if (display_ != nullptr) display_->ClearGroup(kCentreGroup);
}

// ---- view controller ---------------------------------------------------------------------------

void KELViewOptPanel::SetCamera(const KELView::Camera& camera)
{
    // The reference camera is left alone; moving the view does not change what the manager holds
    // for this panel.
    record_.current = camera;
    ShowCamera();
}

// The counterpart of SetCamera: it replaces the reference camera and tells the manager, while the
// current camera and the picture stay as they are.
void KELViewOptPanel::CameraChanged(const KELView::Camera& camera)
{
    record_.reference = camera;
    ViewMngrBase::Instance().SetControllerCamera(this, record_.reference);
}

// Asking for the projection already in use returns without a redraw. Otherwise only the projection
// flag changes and the rest of the camera is kept.
void KELViewOptPanel::SetPerspective()
{
    if (record_.current.perspective) return;
    record_.current.perspective = true;
    ShowCamera();
}

void KELViewOptPanel::SetParallel()
{
    if (!record_.current.perspective) return;
    record_.current.perspective = false;
    ShowCamera();
}

void KELViewOptPanel::Resize(int width, int height, KELView::Canvas*)
{
    // Stored even without a display, because AttachDisplay and the clipping dialog's aspect ratio
    // use it later.
    canvasWidth_ = width;
    canvasHeight_ = height;
    if (display_ != nullptr) display_->SetViewportSize(width, height);
    // The step OnMotion gives the navigator depends on the canvas height alone, so it has to be
    // renewed with each new size.
    panZoomStep_ = KelCameraMotion::PanelStep(height);
}

void KELViewOptPanel::Redraw(KELView::Canvas* canvas)
{
    // Without a display the view still answers its paints: a window that was over it, or a
    // larger size, leaves no picture of its own behind.
    if (display_ != nullptr)
        display_->Render();
    else
        DisplayObject::ClearCanvas(canvas != nullptr ? canvas : canvas_);
}

// Only the handler on top of the list gets the event. The index is valid without a check because
// the panel's own entry stays at the bottom.
void KELViewOptPanel::MousePress(int button, unsigned int state, int x, int y, KELView::Canvas*)
{
    mouseHandlers_[mouseHandlers_.Count() - 1]->OnPress(button, state, x, y);
}

void KELViewOptPanel::MouseMotion(int button, unsigned int state, int x, int y, int dx, int dy, KELView::Canvas*)
{
    mouseHandlers_[mouseHandlers_.Count() - 1]->OnMotion(button, state, x, y, dx, dy);
}

void KELViewOptPanel::MouseRelease(int button, unsigned int state, int x, int y, KELView::Canvas*)
{
    mouseHandlers_[mouseHandlers_.Count() - 1]->OnRelease(button, state, x, y);
}

void KELViewOptPanel::KeyPress(int code, unsigned int state, KELView::Canvas*)
{
    keyHandlers_[keyHandlers_.Count() - 1]->OnKey(code, state);
}

// As the bottom key handler the panel accepts keys and does nothing with them, so KeyPress has a
// receiver when no tool has added one.
void KELViewOptPanel::OnKey(int, unsigned int) {}
void KELViewOptPanel::OnKeyRelease(int, unsigned int) {}

// ---- interaction modes -----------------------------------------------------------------------

void KELViewOptPanel::EnterMode(FXButton* button, FXCursor* cursor, int mode)
{
    // When switching from one armed tool to another, only the old button is released. The canvas
    // then shows the old tool's cursor, and saving that as the default would make LeaveMode
    // restore the wrong one.
    if (modeButton_ != nullptr)
        modeButton_->setState(STATE_UP);
    else if (canvas_ != nullptr)
        canvasDefaultCursor_ = canvas_->getDefaultCursor();
    modeButton_ = button;
    // Shown pressed while the tool is armed. Down, not engaged: the toolkit's button sends no
    // command for a click while engaged, and a second press of the button leaves the tool.
    if (modeButton_ != nullptr) modeButton_->setState(STATE_DOWN);
    if (canvas_ != nullptr) {
        // A null cursor leaves the present one in place.
        if (cursor != nullptr) canvas_->setDefaultCursor(cursor);
        canvas_->setFocus();
    }
    mode_ = mode;
}

// Can be called in any mode. The cursor is put back only if a tool's button was armed, but the
// canvas gives up the focus and the mode becomes normal in every case.
void KELViewOptPanel::LeaveMode()
{
    if (modeButton_ != nullptr) {
        modeButton_->setState(STATE_UP);
        modeButton_ = nullptr;
        if (canvas_ != nullptr) canvas_->setDefaultCursor(canvasDefaultCursor_);
    }
    if (canvas_ != nullptr) canvas_->killFocus();
    mode_ = kModeNormal;
}

// ---- commands --------------------------------------------------------------------------------

long KELViewOptPanel::onCmdClipping(FXObject*, FXSelector, void*)
{
    LeaveMode();
    if (display_ == nullptr) return 1;
    // Before the first Resize the height may be 0, and the ratio is then taken as 1. The cast
    // avoids integer division: 800 by 600 gives 1.33, not 1.
    const double aspect = canvasHeight_ > 0 ? double(canvasWidth_) / canvasHeight_ : 1.0;
    KELClippingDialog dialog(this, display_, record_, aspect);
    // A result of 0 returns before the dialog's camera is taken over.
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    record_.current = dialog.Result();
    display_->SetCamera(record_.current);
    display_->Render();
    return 1;
}

long KELViewOptPanel::onCmdRecenter(FXObject*, FXSelector, void*)
{
    LeaveMode();
    if (display_ == nullptr) return 1;
    NodeLookup lookup;
    // Without a node handler the lookup goes to the dialog in its default state. Otherwise it
    // captures the handler's pointer by value and so does not refer to the panel.
    if (nodeHandler_ != nullptr) {
        NodeCoordHandler* handler = nodeHandler_;
        lookup = [handler](int id, KTools::Vec3D& point) { return handler->GetNodeCoord(id, point); };
    }
    ViewCenterDialog dialog(this, record_, display_, lookup);
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    record_.current = dialog.Result();
    display_->SetCamera(record_.current);
    display_->Render();
    return 1;
}

long KELViewOptPanel::onCmdViewOptions(FXObject*, FXSelector, void*)
{
    LeaveMode();
    // One pop-up at a time: while it is open, another click on the button does nothing.
    if (display_ == nullptr || viewOptionsPopup_ != nullptr) return 1;
    viewOptionsPopup_ = new KELPopupNonModal(this, Translate("View Options"));
    // The options work on the panel's own members through these addresses, so the panel must
    // outlive the pop-up. That is why the destructor deletes one that is still open.
    new ViewExtraOptionsPanel(viewOptionsPopup_->contentFrame, display_, &showAxes, &twoSidedColours, &cuttingPlanes,
                              &record_.extra[0], &record_.extra[1], &record_.extra[2], &record_.extra[3]);
    // Target and selector direct the pop-up's close message to onViewOptionsClosed. They are set
    // before it is shown, so that no closing is missed.
    viewOptionsPopup_->setTarget(this);
    viewOptionsPopup_->setSelector(ID_VIEW_OPTIONS_CLOSED);
    viewOptionsPopup_->create();
    viewOptionsPopup_->ShowBeside(this);
    return 1;
}

// If the pointer were kept, onCmdViewOptions would take the pop-up for open and refuse to make a
// new one.
long KELViewOptPanel::onViewOptionsClosed(FXObject*, FXSelector, void*)
{
    viewOptionsPopup_ = nullptr;  // the pop-up deletes itself
    return 1;
}

// Pressing the button of the armed tool again disarms it. From any other mode, measuring included,
// EnterMode switches over directly.
long KELViewOptPanel::onCmdZoomMode(FXObject*, FXSelector, void*)
{
    if (mode_ == kModeZoomArmed)
        LeaveMode();
    else
        EnterMode(zoomButton_, zoomCursor_, kModeZoomArmed);
    return 1;
}

long KELViewOptPanel::onCmdMeasureMode(FXObject*, FXSelector, void*)
{
    // Made at the first use and then kept until the destructor. The hot spot (15, 15) is the
    // centre MeasureCursorBits leaves open.
    if (measureCursor_ == nullptr) {
        const CursorBits& bits = MeasureCursorBits();
        measureCursor_ = new FXCursor(getApp(), bits.source.data(), bits.mask.data(), 32, 32, 15, 15);
        measureCursor_->create();
    }
    if (mode_ == kModeMeasureArmed)
        LeaveMode();
    else
        EnterMode(measureButton_, measureCursor_, kModeMeasureArmed);
    return 1;
}

long KELViewOptPanel::onCmdCaptureImage(FXObject*, FXSelector, void*)
{
    // The picture on the screen as it stands (no redraw); the mode is left as it is.
    if (display_ == nullptr) return 1;
    // The two lists are matched by position, so an extension and its description must be added at
    // the same place.
    const KelStrings extensions{KTools::String("png"), KTools::String("jpg")};
    const KelStrings descriptions{KTools::String(Translate("png file")), KTools::String(Translate("jpeg file"))};
    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(this, extensions, descriptions, out, path)) return 1;
    out.close();  // the writers open the file themselves
    // Read only after a file has been chosen, so cancelling the dialog captures nothing.
    const Array2D<unsigned> image = display_->CaptureImage();
    // A file named .JPG or .jpeg is a JPEG file as well; a picture that could not be written
    // leaves no empty or cut-short file under the user's name, and the user is told.
    if (!KelImage::WriteImageFile(path, image)) {
        std::error_code ec;
        // This overload puts a failed removal into ec instead of throwing, so the user gets the
        // message about the picture either way.
        std::filesystem::remove(std::filesystem::path(path.CStr()), ec);
        ShowWriteError(this, path);
    }
    return 1;
}

// ---- the panel's own mouse handler -------------------------------------------------------------

void KELViewOptPanel::OnPress(int button, unsigned int state, int x, int y)
{
    // An armed tool sees the press first, and if it uses it the navigator does not hear of it.
    if (ModePress(button, state, x, y)) return;
    const KelMouse::ViewAction* action = navigator_.Press(button, state);
    if (action == nullptr) return;
    if (*action == KelMouse::ViewAction::PickCentre) PickCentre(x, y);
    // Reached for every bound press, not just for picking a centre; an unbound press has returned
    // above without a message.
    NotifyCameraChanged();
}

void KELViewOptPanel::OnMotion(int buttons, unsigned int state, int x, int y, int dx, int dy)
{
    if (ModeMotion(buttons, state, x, y)) return;
    using Motion = KelMouse::ViewNavigator::Motion;
    // The navigator changes record_.current in place, scaled by the gains stored in the record and
    // the step from the canvas height.
    const Motion done =
        navigator_.Move(buttons, state, dx, dy, KelCameraMotion::GainsOf(record_), panZoomStep_, record_.current);
    // An unbound drag ends here. A bound one notifies the target even if the camera did not move,
    // but draws only if it did, and draws before it notifies.
    if (done == Motion::Unbound) return;
    if (done == Motion::Moved) ShowCamera();
    NotifyCameraChanged();
}

void KELViewOptPanel::SetStandardView(int type)
{
    // Only the current camera changes; the reference stays, and no change message goes to the
    // target.
    KelCameraMotion::SetStandardView(record_.current, type);
    ShowCamera();  // also for a type that changes nothing
}

void KELViewOptPanel::OnRelease(int button, unsigned int state, int x, int y)
{
    ModeRelease(button, state, x, y);  // in the normal mode a release does nothing
}

// Sends SEL_CHANGED under the panel's own selector, if a target is set. The data points at the
// live camera in the record, so a receiver that wants to keep this state has to copy it.
void KELViewOptPanel::NotifyCameraChanged()
{
    if (getTarget() != nullptr)
        getTarget()->tryHandle(this, FXSEL(SEL_CHANGED, getSelector()), &record_.current);
}
