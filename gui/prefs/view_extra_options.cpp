/*
 * Builds the three groups of the pop-up and passes edits on to values the caller owns.
 * ViewExtraOptionsPanel observes two flags, and its Update writes a change to the caller's flag
 * and then to the display. It nests a ViewGainPanel, whose sliders write gains through pointers
 * without touching the display, and a ViewCutsPanel, which handles the planes itself. Flags are
 * observed before they are set but gains after, so building pushes the flags to the display and
 * writes no gain.
 */
#include "gui/prefs/view_extra_options.hpp"

#include <array>
#include <vector>

#include "display/display_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/prefs/view_cuts_panel.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

// ---- the speed sliders -------------------------------------------------------------------------

FXDEFMAP(ViewGainPanel) ViewGainPanelMap[] = {
    FXMAPFUNCS(SEL_COMMAND, ViewGainPanel::ID_RESET_ROTATION, ViewGainPanel::ID_RESET_SPIN, ViewGainPanel::onCmdReset),
};
FXIMPLEMENT(ViewGainPanel, FXVerticalFrame, ViewGainPanelMap, ARRAYNUMBER(ViewGainPanelMap))

namespace {

// A 15 x 9 slider knob on a line, in the run-length form of KELRleIcon.
std::vector<unsigned char> ResetIconData()
{
    using Pixel = std::array<unsigned char, 4>;
    constexpr Pixel clear = {0, 0, 0, 0}, line = {60, 60, 60, 255}, knob = {20, 40, 110, 255};
    // The header is followed by 15 * 9 = 135 pixels, each a run of length 1 plus four bytes, so
    // the result has 3 + 135 * 5 = 678 bytes.
    std::vector<unsigned char> data = {0, 15, 9};
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 15; ++x) {
            Pixel p = clear;
            if (y == 4) p = line;
            // Tested after the line so that the knob covers it in row 4, where columns 5 to 9
            // match both conditions.
            if (x >= 5 && x <= 9 && y >= 1 && y <= 7) p = knob;
            data.push_back(1);
            data.insert(data.end(), p.begin(), p.end());
        }
    return data;
}

}  // namespace

// One index ties a row together: targets_, labels, gains and the reset IDs all run rotation,
// translation, zoom, spin. Reordering one of them alone would make a slider or button act on
// another row's gain. The four pointers are read while building, so they must not be null.
ViewGainPanel::ViewGainPanel(FXComposite* parent, double* rotation, double* translation, double* zoom, double* spin,
                             FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb,
                             FXint hs, FXint vs)
    : FXVerticalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), targets_{rotation, translation, zoom, spin}
{
    const std::vector<unsigned char> icon = ResetIconData();
    resetIcon_ = std::make_unique<KELRleIcon>(getApp(), icon.data(), icon.size());
    const char* const labels[4] = {"Rotation", "Translation", "Zoom", "Spin"};
    // Four rows filled column by column: label, ".1x", slider, "2x", reset.
    auto* grid = new FXMatrix(this, 4, FXuint(MATRIX_BY_ROWS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2);
    // One loop per column is needed here; a single loop over the rows would place a gain's label,
    // slider and button below each other.
    for (int i = 0; i < 4; ++i) new FXLabel(grid, Translate(labels[i]));
    for (int i = 0; i < 4; ++i) new FXLabel(grid, ".1x");
    for (int i = 0; i < 4; ++i)
        new KELRealSliderObs(&gains[i], -1.0, 1.0, grid, nullptr, 0,
                             FXuint(REALSLIDER_NORMAL) | LAYOUT_FIX_WIDTH | LAYOUT_CENTER_Y, 0, 0, 100, 0);
    for (int i = 0; i < 4; ++i) new FXLabel(grid, "2x");
    for (int i = 0; i < 4; ++i)
        new FXButton(grid, FXString::null, resetIcon_.get(), this, ID_RESET_ROTATION + i, BUTTON_NORMAL);
    // The sliders follow the stored gains; building writes nothing back.
    for (int i = 0; i < 4; ++i) {
        gains[i].Set(*targets_[i]);
        gains[i].AddObserver(this, i);
    }
}

ViewGainPanel::~ViewGainPanel()
{
    for (auto& gain : gains) gain.RemoveObserver(this);
}

void ViewGainPanel::Update(double value, int tag)
{
    if (tag >= 0 && tag < 4 && targets_[tag] != nullptr) *targets_[tag] = value;
}

long ViewGainPanel::onCmdReset(FXObject*, FXSelector sel, void*)
{
    // The message map admits just the four reset IDs, so the index stays within 0 to 3;
    // ID_RESET_ZOOM gives 2. Setting the observed value, rather than the target, moves the slider
    // and lets Update store the 0.
    gains[FXSELID(sel) - ID_RESET_ROTATION].Set(0.0);
    return 1;
}

// ---- the pop-up's contents ---------------------------------------------------------------------

FXIMPLEMENT(ViewExtraOptionsPanel, FXVerticalFrame, nullptr, 0)

namespace {

FXGroupBox* Box(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, Translate(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X, 0, 0,
                          0, 0, 4, 4, 4, 4, 4, 4);
}

}  // namespace

ViewExtraOptionsPanel::ViewExtraOptionsPanel(FXComposite* parent, DisplayObject* display, bool* showAxes,
                                             bool* frontBackColours, ViewCutRecord* cuts, double* rotation,
                                             double* translation, double* zoom, double* spin, FXuint opts, FXint x,
                                             FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb,
                                             FXint hs, FXint vs)
    : FXVerticalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), display_(display), showAxes_(showAxes),
      frontBack_(frontBackColours)
{
    FXGroupBox* options = Box(this, "Options");
    auto* row = new FXHorizontalFrame(options, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // FOX splits the text at the tabs into label, tooltip and status line help, so a translation
    // has to keep both tabs.
    new KELCheckButtonObs(&showAxesValue, row,
                          Translate("Show Axes\tTurn On/Off Cartesian axes\tTurn On/Off Cartesian axes."));
    new KELCheckButtonObs(&frontBackValue, row,
                          Translate("Different Front/Back Colors\tTurn On/Off front and back polygon colors\tTurn "
                                    "On/Off front and back polygon colors."));
    FXGroupBox* speed = Box(this, "Set Speed");
    new ViewGainPanel(speed, rotation, translation, zoom, spin, LAYOUT_CENTER_X);
    FXGroupBox* cutting = Box(this, "Cutting Planes");
    // Building this panel sends no plane to the display, unlike the two flags below; a stored cut
    // goes out when one of its values next changes.
    new ViewCutsPanel(cutting, display, cuts, LAYOUT_CENTER_X);

    // Observed first, then set: opening the pop-up applies both stored flags to the display.
    showAxesValue.AddObserver(this, 0);
    frontBackValue.AddObserver(this, 1);
    // With a stored false and a display that shows its axes, this call reaches Update with tag 0
    // and turns them off. Each of the two calls also renders once.
    showAxesValue.Set(*showAxes_);
    frontBackValue.Set(*frontBack_);
}

ViewExtraOptionsPanel::~ViewExtraOptionsPanel()
{
    showAxesValue.RemoveObserver(this);
    frontBackValue.RemoveObserver(this);
}

void ViewExtraOptionsPanel::Update(bool value, int tag)
{
    if (tag == 0) {
        *showAxes_ = value;
        if (display_ != nullptr) display_->SetShowAxes(value);
    } else if (tag == 1) {
        *frontBack_ = value;
        if (display_ != nullptr) display_->SetDiffFaceSides(value);
    }
    // Rendering comes last so that the new picture already has the changed setting; without a
    // display the flag is still stored.
    if (display_ != nullptr) display_->Render();
}
