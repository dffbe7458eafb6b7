/*
 * Builds the page's controls, binds them to the observable values of `state`, and turns changes of
 * those values into previews on the crop model. An edited control sets its value, the value calls
 * one of the Update overloads, and that previews through `state` and then calls RefreshDisplay,
 * which redraws and sets the Crop, Undo and Redo buttons. The Crop, Undo and Redo commands change
 * the crop model first and then refresh the view in the same way. RefreshDisplay does nothing
 * until Reset has set `activated`; the check lists are filled at the first refresh after that.
 */
#include "gui/bcs/crop_panel.hpp"

#include <ostream>

#include "display/display_object.hpp"
#include "gui/bcs/crop_panel_widgets.hpp"
#include "gui/bcs/models/crop_model_disp.hpp"
#include "gui/bcs/models/croppers.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;
using KTools::Translate;

// The last entry sends the whole range 61 to 71 to onCmdSelect, so an id placed between
// ID_SELECT_PLANE and ID_BROWSE lands there too, and the ids of other commands must stay outside
// it.
FXDEFMAP(CropPanel) CropPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_CROP, CropPanel::onCmdCrop),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_UNDO, CropPanel::onCmdUndo),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_REDO, CropPanel::onCmdRedo),
    FXMAPFUNC(SEL_COMMAND, CropPanel::ID_REF_POINT, CropPanel::onCmdRefPoint),
    FXMAPFUNCS(SEL_COMMAND, CropPanel::ID_SELECT_PLANE, CropPanel::ID_BROWSE, CropPanel::onCmdSelect),
};
FXIMPLEMENT(CropPanel, KELGlDialogPanel, CropPanelMap, ARRAYNUMBER(CropPanelMap))

namespace {

// A 16 x 16 side icon: a filled block on one side of a vertical cut line, a dashed outline of a
// block on the other. `keptLeft` puts the filled block left of the cut.
FXIcon* MakeSideIcon(FXApp* app, bool keptLeft)
{
    constexpr int kSize = 16;
    // Static because the icon keeps the pointer it is given and reads the pixels after this
    // function has returned. One buffer for each side lets both icons exist at once.
    static FXColor pixels[2][kSize * kSize];
    FXColor* p = pixels[keptLeft ? 0 : 1];
    const FXColor back = FXRGB(255, 255, 255), fill = FXRGB(60, 90, 170), line = FXRGB(0, 0, 0),
                  dash = FXRGB(90, 90, 90);
    for (int i = 0; i < kSize * kSize; ++i) p[i] = back;
    auto at = [&](int x, int y) -> FXColor& { return p[y * kSize + x]; };
    const int cut = 8;
    for (int y = 3; y <= 12; ++y) at(cut, y - 2) = line, at(cut, y + 2 > 15 ? 15 : y + 2) = line;
    for (int y = 0; y < kSize; ++y) at(cut, y) = line;
    // With keptLeft the filled block spans columns 1 to 7 and the dashed one 9 to 14; otherwise
    // the two ranges trade places. Column 8 is the cut and belongs to neither.
    const int filledLo = keptLeft ? 1 : cut + 1, filledHi = keptLeft ? cut - 1 : kSize - 2;
    const int dashedLo = keptLeft ? cut + 1 : 1, dashedHi = keptLeft ? kSize - 2 : cut - 1;
    for (int y = 4; y <= 11; ++y)
        for (int x = filledLo; x <= filledHi; ++x) at(x, y) = fill;
    // Halving the coordinate and testing for even gives dashes two pixels long. The pattern counts
    // from 0 and not from the block's edge, so of columns 9 to 14 it draws 9, 12 and 13.
    for (int x = dashedLo; x <= dashedHi; ++x)
        if ((x / 2) % 2 == 0) at(x, 4) = dash, at(x, 11) = dash;
    for (int y = 4; y <= 11; ++y)
        if ((y / 2) % 2 == 0) at(dashedLo, y) = dash, at(dashedHi, y) = dash;
    return new FXIcon(app, p, 0, IMAGE_KEEP, kSize, kSize);
}

// The 32 x 32 crosshair of picks: two light bars two pixels wide (rows and columns 11 and 12)
// with a dark one-pixel outline, crossing at the hot spot (11, 11). Bits: one a pixel, rows of
// four bytes, lowest bit leftmost; a mask bit draws the pixel, its source bit makes it dark.
FXCursor* MakePickCursor(FXApp* app)
{
    // Static for the same reason as the icon pixels: the cursor holds pointers to the bits, and
    // they are read when it is created on the display.
    static FXuchar source[128], mask[128];
    // Drops coordinates outside the 32 x 32 square, which the loops below rely on when they start
    // at -1. Pixel (11, 0) becomes bit 3 of byte 1: 11 / 8 is 1 and 11 % 8 is 3.
    auto set = [](FXuchar* bits, int x, int y) {
        if (x < 0 || x >= 32 || y < 0 || y >= 32) return;
        bits[y * 4 + x / 8] |= static_cast<FXuchar>(1u << (x % 8));
    };
    for (int i = 0; i < 128; ++i) source[i] = mask[i] = 0;
    const int lo = 0, hi = 23;
    // The mask covers one pixel more than the light bars on each side and at each end. Setting (t,
    // w) and (w, t) draws both bars in one pass.
    for (int t = lo - 1; t <= hi + 1; ++t)
        for (int w = 10; w <= 13; ++w) {
            set(mask, t, w);
            set(mask, w, t);
        }
    for (int t = lo - 1; t <= hi + 1; ++t) {
        for (int w : {10, 13}) {
            set(source, t, w);
            set(source, w, t);
        }
    }
    // At the far end the outline lies in column or row 24. At the near end it would be at -1, off
    // the cursor, so it is drawn on the bar's own first pixel, 0.
    for (int w = 10; w <= 13; ++w) {  // the bars' ends
        set(source, lo - 1 < 0 ? lo : lo - 1, w), set(source, hi + 1, w);
        set(source, w, lo - 1 < 0 ? lo : lo - 1), set(source, w, hi + 1);
    }
    // The crossing stays light.
    for (int y = 11; y <= 12; ++y)
        for (int x = 10; x <= 13; ++x) {
            // Erases the outline of one bar where it would run across the other, at 10 and 13. The
            // second statement is the first with x and y exchanged, so both bars are opened alike.
            source[y * 4 + x / 8] &= static_cast<FXuchar>(~(1u << (x % 8)));
            source[x * 4 + y / 8] &= static_cast<FXuchar>(~(1u << (y % 8)));
        }
    return new FXCursor(app, source, mask, 32, 32, 11, 11);
}

constexpr FXuint kButtonOptions = FRAME_RAISED | FRAME_THICK | JUSTIFY_NORMAL | ICON_BEFORE_TEXT;

}  // namespace

// The base class receives the display from `model` and a copy of the view set, so `views` is not
// needed after the call. A null model gives a panel without a display, and null `views` an empty
// set.
CropPanel::CropPanel(FXComposite* parent, const ViewCameraSet* views, KELDataMixin* panelData,
                     CropModelDisp* model)
    : KELGlDialogPanel(parent, panelData, model != nullptr ? model->display.get() : nullptr,
                       views != nullptr ? *views : ViewCameraSet()),
      cropModel(model)
{
    sideIcons[0] = MakeSideIcon(getApp(), true);
    sideIcons[1] = MakeSideIcon(getApp(), false);
    pickCursor = MakePickCursor(getApp());

    CropPanelState& s = state;
    // The controls stand right of the view and its option column: right-aligned children are
    // laid out from the right edge in child order, so the column goes before the view's row.
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y | LAYOUT_RIGHT, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    column->reparent(this, getFirst());
    auto* options = new FXGroupBox(column, Translate("Cropping Options"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* inner = new FXVerticalFrame(options, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 2, 3);

    auto* sideRow = new FXHorizontalFrame(inner, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELRadioButtonObs(&s.keepSide, 0, sideRow, FXString());
    new FXLabel(sideRow, FXString(), sideIcons[0]);
    new FXFrame(sideRow, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, 12, 1);
    new KELRadioButtonObs(&s.keepSide, 1, sideRow, FXString());
    new FXLabel(sideRow, FXString(), sideIcons[1]);

    auto* retainRow = new FXHorizontalFrame(inner, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(retainRow, Translate("Retain if:"));
    new KELRadioButtonObs(&s.retainIf, 0, retainRow, Translate("One Node In"));
    new KELRadioButtonObs(&s.retainIf, 1, retainRow, Translate("All Nodes In"));

    // Principal plane.
    new KELRadioButtonObs(&s.cropMethod, kCropPrincipalPlane, inner, Translate("Relative to a principal plane"));
    KELEnableGroupObs* planeGroup = AddEnableGroup(s.cropMethod, kCropPrincipalPlane, -1);
    auto* planeRow = new FXHorizontalFrame(inner, LAYOUT_FILL_X, 0, 0, 0, 0, 20, 0, 0, 0);
    // planeAxis holds the index of the axis normal to the plane, x 0, y 1, z 2: XY is therefore 2,
    // and its offset is a z coordinate.
    planeGroup->AddWidget(new KELRadioButtonObs(&s.planeAxis, 2, planeRow, "XY"));
    planeGroup->AddWidget(new KELRadioButtonObs(&s.planeAxis, 0, planeRow, "YZ"));
    planeGroup->AddWidget(new KELRadioButtonObs(&s.planeAxis, 1, planeRow, "ZX"));
    planeGroup->AddWidget(new FXLabel(planeRow, Translate("Offset")));
    planeGroup->AddWidget(new KELFloatFieldObs(&s.planeOffset, planeRow, 8));
    planeSelect = new FXButton(planeRow, Translate("Select"), nullptr, this, ID_SELECT_PLANE, kButtonOptions);
    planeGroup->AddWidget(planeSelect);

    // Plane by normal and offset.
    new KELRadioButtonObs(&s.cropMethod, kCropNormalPlane, inner, Translate("Plane normal and offset"));
    KELEnableGroupObs* normalGroup = AddEnableGroup(s.cropMethod, kCropNormalPlane, -1);
    auto* normalIndent = new FXHorizontalFrame(inner, LAYOUT_FILL_X, 0, 0, 0, 0, 20, 0, 0, 0);
    auto* normalGrid = new FXMatrix(normalIndent, 4, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2);
    new FXLabel(normalGrid, FXString());
    for (const char* axis : {"X", "Y", "Z"}) normalGroup->AddWidget(new FXLabel(normalGrid, axis, nullptr, LAYOUT_CENTER_X));
    normalGroup->AddWidget(new FXLabel(normalGrid, Translate("Normal:")));
    for (ObsDouble* v : {&s.normalX, &s.normalY, &s.normalZ}) normalGroup->AddWidget(new KELFloatFieldObs(v, normalGrid, 8));
    normalGroup->AddWidget(new FXLabel(normalGrid, Translate("Offset:")));
    normalGroup->AddWidget(new KELFloatFieldObs(&s.normalOffset, normalGrid, 8));
    normalSelect = new FXButton(normalGrid, Translate("Select"), nullptr, this, ID_SELECT_NORMAL, kButtonOptions);
    normalGroup->AddWidget(normalSelect);

    // Plane through three points.
    new KELRadioButtonObs(&s.cropMethod, kCropThreePoints, inner, Translate("Plane from three points"));
    KELEnableGroupObs* pointsGroup = AddEnableGroup(s.cropMethod, kCropThreePoints, -1);
    auto* pointsRow = new FXHorizontalFrame(inner, LAYOUT_FILL_X, 0, 0, 0, 0, 20, 0, 0, 0);
    const char* pointLabels[3] = {"Point 1:", " 2:", " 3:"};
    for (int k = 0; k < 3; ++k) {
        pointsGroup->AddWidget(new FXLabel(pointsRow, Translate(pointLabels[k]), nullptr, LAYOUT_CENTER_Y));
        // Needs ID_SELECT_POINT1 to ID_SELECT_POINT3 to stay consecutive: k = 2 gives 63 + 2 = 65.
        pointButtons[k] = new FXButton(pointsRow, Translate("Select"), nullptr, this, ID_SELECT_POINT1 + k,
                                       kButtonOptions | LAYOUT_CENTER_Y);
        pointsGroup->AddWidget(pointButtons[k]);
        pointFrames[k] = new KELFrameColorObs(s.pointPicked[k], pointsRow, kPointColours[k], LAYOUT_CENTER_Y);
    }

    // Rubber band.
    new KELRadioButtonObs(&s.cropMethod, kCropRubberBand, inner, Translate("Rubberband Box"));
    KELEnableGroupObs* bandGroup = AddEnableGroup(s.cropMethod, kCropRubberBand, -1);
    auto* bandRow = new FXHorizontalFrame(inner, LAYOUT_FILL_X, 0, 0, 0, 0, 20, 0, 0, 0);
    bandGroup->AddWidget(new KELRadioButtonObs(&s.boxShape, 0, bandRow, Translate("Rectangular")));
    bandGroup->AddWidget(new KELRadioButtonObs(&s.boxShape, 1, bandRow, Translate("Circular")));
    defineButton = new FXButton(bandRow, Translate("Define"), nullptr, this, ID_DEFINE_BOX, kButtonOptions);
    bandGroup->AddWidget(defineButton);

    // The id methods.
    auto* idGrid = new FXMatrix(inner, 3, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2);
    new KELRadioButtonObs(&s.cropMethod, kCropElementByElement, idGrid, Translate("Element-by-element"));
    elemSelect = new FXButton(idGrid, Translate("Select"), nullptr, this, ID_SELECT_ELEM, kButtonOptions);
    elemUnselect = new FXButton(idGrid, Translate("Unselect"), nullptr, this, ID_UNSELECT_ELEM, kButtonOptions);
    KELEnableGroupObs* ebeGroup = AddEnableGroup(s.cropMethod, kCropElementByElement, -1);
    ebeGroup->AddWidget(elemSelect);
    ebeGroup->AddWidget(elemUnselect);

    materialRadio = new KELRadioButtonObs(&s.cropMethod, kCropByMaterial, idGrid, Translate("By Material"));
    AddEnableGroup(s.hasMaterials)->AddWidget(materialRadio);
    materialSelect = new FXButton(idGrid, Translate("Select"), nullptr, this, ID_SELECT_MATERIAL, kButtonOptions);
    AddEnableGroup(s.cropMethod, kCropByMaterial, -1)->AddWidget(materialSelect);
    // Takes the third cell, where the element row has Unselect, so that the next radio button
    // starts a new row.
    new FXLabel(idGrid, FXString());

    groupRadio = new KELRadioButtonObs(&s.cropMethod, kCropByElemGroup, idGrid, Translate("By Element Group"));
    AddEnableGroup(s.hasGroups)->AddWidget(groupRadio);
    groupSelect = new FXButton(idGrid, Translate("Select"), nullptr, this, ID_SELECT_GROUP, kButtonOptions);
    AddEnableGroup(s.cropMethod, kCropByElemGroup, -1)->AddWidget(groupSelect);
    new FXLabel(idGrid, FXString());

    new KELRadioButtonObs(&s.cropMethod, kCropFromFile, idGrid, Translate("Retained From File"));
    browseButton = new FXButton(idGrid, Translate("Browse"), nullptr, this, ID_BROWSE, kButtonOptions);
    AddEnableGroup(s.cropMethod, kCropFromFile, -1)->AddWidget(browseButton);
    new FXLabel(idGrid, FXString());

    auto* historyRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    cropButton = new FXButton(historyRow, Translate("Crop"), nullptr, this, ID_CROP, kButtonOptions);
    undoButton = new FXButton(historyRow, Translate("Undo"), nullptr, this, ID_UNDO, kButtonOptions);
    redoButton = new FXButton(historyRow, Translate("Redo"), nullptr, this, ID_REDO, kButtonOptions);
    new FXButton(historyRow, Translate("Reference Point"), nullptr, this, ID_REF_POINT, kButtonOptions | LAYOUT_RIGHT);

    auto* toggleRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELCheckButtonObs(&s.elemsToggle, toggleRow, Translate("Show elems"));
    new KELCheckButtonObs(&s.outlineToggle, toggleRow, Translate("Show outline"));
    shellsButton = new KELCheckButtonObs(&s.shellsToggle, column, Translate("Show beam and shell elements for reference"));

    // Every enable group shows its state from the start.
    s.cropMethod.Set(s.cropMethod.Get());
    s.hasMaterials.Set(s.hasMaterials.Get());
    s.hasGroups.Set(s.hasGroups.Get());

    // The int and double Update overloads ignore the tag; the bool overload reads it, 0 to 2, to
    // tell the toggles apart. The check lists are observed later, when RefreshDisplay has filled
    // them.
    s.cropMethod.AddObserver(static_cast<IntObserver*>(this), 0);
    s.keepSide.AddObserver(static_cast<IntObserver*>(this), 1);
    s.retainIf.AddObserver(static_cast<IntObserver*>(this), 2);
    s.planeAxis.AddObserver(static_cast<IntObserver*>(this), 7);
    s.normalX.AddObserver(static_cast<DoubleObserver*>(this), 3);
    s.normalY.AddObserver(static_cast<DoubleObserver*>(this), 4);
    s.normalZ.AddObserver(static_cast<DoubleObserver*>(this), 5);
    s.normalOffset.AddObserver(static_cast<DoubleObserver*>(this), 6);
    s.planeOffset.AddObserver(static_cast<DoubleObserver*>(this), 8);
    s.elemsToggle.AddObserver(static_cast<BoolObserver*>(this), 0);
    s.outlineToggle.AddObserver(static_cast<BoolObserver*>(this), 1);
    s.shellsToggle.AddObserver(static_cast<BoolObserver*>(this), 2);

    // The panel already observes these values, so setting them runs its Update overloads and
    // previews on the model; RefreshDisplay returns at once because `activated` is still false.
    // The two flags are cleared after that.
    if (cropModel != nullptr && cropModel->model) {
        s.keepSide.Set(0);
        s.retainIf.Set(0);
        s.cropMethod.Set(0);
        s.planeAxis.Set(0);
        s.planeOffset.Set(0.0);
        s.normalX.Set(1.0);
        s.normalY.Set(0.0);
        s.normalZ.Set(0.0);
        s.normalOffset.Set(0.0);
        s.boxDefined = false;
        s.previewPending = false;
    }
}

CropPanel::~CropPanel()
{
    if (handlerPushed && viewOpt != nullptr) viewOpt->RemoveMouseHandler(this);
    handlerPushed = false;
    lastDialog.reset();
    ebeCropper.reset();
    state.fileElementIds.Clear();
    // The lists' other observers (a dialog's toggle list) are gone with their dialogs.
    state.materialChecks.RemoveObserver(this);
    state.groupChecks.RemoveObserver(this);
    // A non-null activePickButton means that a pick is active and the canvas shows pickCursor; the
    // saved cursor goes back before pickCursor is deleted.
    if (canvas != nullptr && savedCursor != nullptr && activePickButton != nullptr) canvas->setDefaultCursor(savedCursor);
    delete pickCursor;
    delete sideIcons[0];
    delete sideIcons[1];
}

void CropPanel::SetEnabled(FXWindow* widget, bool on)
{
    if (widget == nullptr) return;
    on ? widget->enable() : widget->disable();
}

// Without a model there is nothing to preview or crop, so only the pending flag is recorded.
// ebeCropper is passed on as a plain pointer and may be null, as it is after each Crop command.
void CropPanel::ApplyCropper(bool preview)
{
    if (cropModel == nullptr || !cropModel->model) {
        state.previewPending = preview;
        return;
    }
    state.ApplyCropper(*cropModel, ebeCropper.get(), preview);
}

void CropPanel::RefreshDisplay()
{
    if (suppressRefresh || !activated || cropModel == nullptr || !cropModel->model) return;
    // listsFilled guards the registration as well as the filling: running this block twice without
    // the clearing in Reset would add the panel as an observer twice.
    if (!state.listsFilled) {
        state.FillLists(*cropModel->model);
        state.materialChecks.AddObserver(this);
        state.groupChecks.AddObserver(this);
    }
    if (display != nullptr) display->Render();
    SetEnabled(cropButton, cropModel->previewCount >= 1);
    SetEnabled(undoButton, cropModel->undoSteps.Count() > 0);
    SetEnabled(redoButton, cropModel->redoSteps.Count() > 0);
}

void CropPanel::Reset(bool hasShells)
{
    state.ClearLists();
    // Drops every observer, the panel included; the refill in RefreshDisplay registers the panel
    // again, once.
    state.groupChecks.observers.Clear();
    state.materialChecks.observers.Clear();
    // The first Reset fills the lists here. On later ones the refill comes through cropMethod.Set
    // below, whose Update ends in RefreshDisplay.
    if (!activated) {
        activated = true;
        RefreshDisplay();
    }
    if (viewOpt != nullptr) viewOpt->ResetView(true);
    state.cropMethod.Set(kCropPrincipalPlane);
    SetEnabled(shellsButton, hasShells);
    // The toggle's Update still shows or hides the shells and previews, but its RefreshDisplay
    // returns early, so it does not redraw here.
    suppressRefresh = true;
    state.shellsToggle.Set(hasShells);
    suppressRefresh = false;
}

bool CropPanel::Verify()
{
    // An explicit No is the one answer that holds the page back; any other answer, or no need to
    // ask, lets it go on.
    if (!state.VerifyAsks()) return true;
    const FXuint answer = UiPrompter::Current().Message(
        MessageKind::Question, this, Translate("Select Box Active"),
        Translate("Selection box is defined but not finished/cropped. Continue ACCEPT?"), MBOX_YES_NO);
    return answer != KELMessageBox::ID_CLICKED_NO;
}

void CropPanel::GetSelections(bool& useMaterials, List<int>& materials, bool& useGroups, List<String>& groups) const
{
    state.GetSelections(useMaterials, materials, useGroups, groups);
}

void CropPanel::WriteElemList(std::ostream& out) const
{
    if (cropModel != nullptr) cropModel->WriteElemList(out);
}

long CropPanel::onCmdCrop(FXObject*, FXSelector, void*)
{
    ApplyCropper(false);
    RefreshDisplay();
    // Released only after ApplyCropper has used it; the next element selection then starts empty.
    ebeCropper.reset();
    return 1;
}

long CropPanel::onCmdUndo(FXObject*, FXSelector, void*)
{
    if (cropModel != nullptr) cropModel->Undo();
    ApplyCropper(true);
    RefreshDisplay();
    return 1;
}

long CropPanel::onCmdRedo(FXObject*, FXSelector, void*)
{
    if (cropModel != nullptr) cropModel->Redo();
    ApplyCropper(true);
    RefreshDisplay();
    return 1;
}

// ----- Observers -----

void CropPanel::Update(int, int)
{
    // A change of method, side, retain rule or axis ends a running pick before the preview, so a
    // later click cannot complete a pick begun under the old choice.
    EndActivePick();
    ApplyCropper(true);
    RefreshDisplay();
}

void CropPanel::Update(double, int)
{
    if (cropModel == nullptr || !cropModel->model) return;
    // Leaves a running pick alone, unlike the int overload: an offset pick itself sets planeOffset
    // or normalOffset and so arrives here. The redraw is skipped when PreviewPlane answers false.
    if (state.PreviewPlane(*cropModel)) RefreshDisplay();
}

void CropPanel::Update(bool value, int tag)
{
    if (cropModel != nullptr) {
        if (tag == 0) cropModel->showElems = value;
        if (tag == 1) cropModel->showOutline = value;
        if (tag == 2 && cropModel->model) value ? cropModel->ShowShells() : cropModel->HideShells();
    }
    ApplyCropper(true);
    RefreshDisplay();
}

void CropPanel::Update(ObsList<bool>* list, int kind, int index, bool* value)
{
    // Reacts only to one row being set; other kinds of list change are ignored. `index` is the
    // row, and the list's address tells materials from groups.
    if (kind != ObsList<bool>::kSetAt || cropModel == nullptr || !cropModel->model) return;
    const bool materials = list == &state.materialChecks;
    if (!materials && list != &state.groupChecks) return;
    state.PreviewChecked(*cropModel, materials, index, *value);
    RefreshDisplay();
}
