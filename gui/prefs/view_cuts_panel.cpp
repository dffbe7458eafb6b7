/*
 * Lets the user edit a view's three cut planes through one row of bound widgets per axis. The
 * constructor draws two side icons, lays out the grid and copies the record into the observed
 * values before it starts observing them. After that a change arrives at the Update overload for
 * its type, which stores it in the record and calls Apply. Apply reads the record, not the
 * widgets, so the store has to come first.
 */
#include "gui/prefs/view_cuts_panel.hpp"

#include <array>
#include <vector>

#include "display/display_object.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

FXIMPLEMENT(ViewCutsPanel, FXVerticalFrame, nullptr, 0)

namespace {

using Pixel = std::array<unsigned char, 4>;
constexpr Pixel kClear = {0, 0, 0, 0};
constexpr Pixel kSolid = {60, 90, 160, 255};
constexpr Pixel kLine = {200, 30, 30, 255};
constexpr Pixel kDash = {90, 90, 90, 255};

// A solid box on the kept side of a red cut line, a dashed outline on the other side.
std::vector<unsigned char> CutIcon(bool keepLow)
{
    // Three header bytes are followed by 256 pixels, each written as a run of length 1 plus four
    // bytes, which makes 3 + 256 * 5 = 1283 bytes.
    std::vector<unsigned char> data = {0, 16, 16};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Mirroring the column lets one set of tests draw both icons: the line at u = 8 lands
            // in column 8 for keepLow and in column 7 otherwise.
            const int u = keepLow ? x : 15 - x;  // u < 8: the kept side
            Pixel p = kClear;
            if (u == 8) p = kLine;
            else if (y >= 3 && y <= 12 && u >= 1 && u <= 7) p = kSolid;
            else if (u >= 9 && u <= 14 && (y == 3 || y == 12) && (u % 2) == 1) p = kDash;
            else if (u == 14 && y > 3 && y < 12 && (y % 2) == 1) p = kDash;
            data.push_back(1);
            data.insert(data.end(), p.begin(), p.end());
        }
    return data;
}

}  // namespace

ViewCutsPanel::ViewCutsPanel(FXComposite* parent, DisplayObject* display, ViewCutRecord* record, FXuint opts, FXint x,
                             FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXVerticalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), display_(display), record_(record)
{
    const std::vector<unsigned char> low = CutIcon(true), high = CutIcon(false);
    lowIcon_ = std::make_unique<KELRleIcon>(getApp(), low.data(), low.size());
    highIcon_ = std::make_unique<KELRleIcon>(getApp(), high.data(), high.size());

    // Five columns are filled row by row, so the creation order below decides which cell a widget
    // gets, blank header labels included.
    auto* grid = new FXMatrix(this, 5, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2);
    new FXLabel(grid, " ");
    new FXLabel(grid, " ");
    new FXLabel(grid, FXString::null, lowIcon_.get(), FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    new FXLabel(grid, FXString::null, highIcon_.get(), FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    new FXLabel(grid, Translate("Position"));
    const char* const labels[3] = {"X - plane", "Y - plane", "Z - plane"};
    for (int i = 0; i < 3; ++i) {
        new KELCheckButtonObs(&on[i], grid, FXString::null);
        new FXLabel(grid, Translate(labels[i]));
        new KELRadioButtonObs(&side[i], 0, grid, FXString::null, nullptr, 0, FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_X);
        new KELRadioButtonObs(&side[i], 1, grid, FXString::null, nullptr, 0, FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_X);
        new KELFloatFieldObs(&position[i], grid, 8);
    }
    for (int i = 0; i < 3; ++i) {
        // The widgets follow the record; the display is not touched while the panel is built.
        on[i].Set(record_->on[i]);
        side[i].Set(record_->side[i]);
        position[i].Set(record_->position[i]);
        // The cast picks the observer base that matches the value's type, and the tag i comes back
        // to Update as the axis.
        on[i].AddObserver(static_cast<BoolObserver*>(this), i);
        side[i].AddObserver(static_cast<IntObserver*>(this), i);
        position[i].AddObserver(static_cast<DoubleObserver*>(this), i);
    }
}

ViewCutsPanel::~ViewCutsPanel()
{
    for (int i = 0; i < 3; ++i) {
        on[i].RemoveObserver(static_cast<BoolObserver*>(this));
        side[i].RemoveObserver(static_cast<IntObserver*>(this));
        position[i].RemoveObserver(static_cast<DoubleObserver*>(this));
    }
}

// Moving a plane that is off leaves the display's planes alone and just renders. Switching it off
// clears the plane but keeps side and position in the record, so switching it on again sends the
// stored pair.
void ViewCutsPanel::Apply(int axis, bool switched)
{
    if (display_ == nullptr) return;
    if (record_->on[axis])
        display_->SetClipPlane(axis, KelViewCuts::KeepsLow(record_->side[axis]), record_->position[axis]);
    else if (switched)
        display_->ClearClipPlane(axis);
    display_->Render();
}

void ViewCutsPanel::Update(bool value, int tag)
{
    // The tag indexes three-element arrays, and record_ is null after the default constructor.
    if (tag < 0 || tag > 2 || record_ == nullptr) return;
    record_->on[tag] = value;
    Apply(tag, true);
}

void ViewCutsPanel::Update(int value, int tag)
{
    if (tag < 0 || tag > 2 || record_ == nullptr) return;
    record_->side[tag] = value;
    Apply(tag, false);
}

void ViewCutsPanel::Update(double value, int tag)
{
    if (tag < 0 || tag > 2 || record_ == nullptr) return;
    record_->position[tag] = value;
    Apply(tag, false);
}
