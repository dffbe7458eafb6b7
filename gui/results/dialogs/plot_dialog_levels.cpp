/*
 * Fills the list boxes of the result dialogs and keeps the chosen positions in step with them.
 * Each SetNum method builds a ChooserList from a count, and FillChooser copies it into a box that
 * exists only after CreateDataOptions. A position is not a code: ChooserCode turns one into the
 * other. Set tells a choice's observers while a direct write to `value` is silent, so
 * LoadStepChange and CrackStepChanged, which write silently, call SubStepChanged and FrontChanged
 * themselves.
 */
#include "gui/results/dialogs/plot_dialog_levels.hpp"

#include <algorithm>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/results/models/dialogs/front_result_choices.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Chooses entry `index` of a list bound to `value` without telling the value's observers.
void Select(ObsInt& value, KELIntListBoxObs* box, int index)
{
    // The index is stored even when the box is missing or has no such entry; only the display is
    // skipped then.
    value.value = index;
    if (box != nullptr && index >= 0 && index < box->getNumItems()) box->FXListBox::setCurrentItem(index, FALSE);
}

}  // namespace

// A `current` outside the new entries is not shown, and the bound value stays as it was. Callers
// that can shrink a list therefore correct the value first, as CrackStepChanged does before
// SetNumFronts.
void FillChooser(KELIntListBoxObs* box, const ChooserList& list, int current)
{
    if (box == nullptr) return;
    box->clearItems();
    if (list.labels.Count() == 0) {
        // The box now holds one item although the list has no labels, so a `current` of 0 still
        // shows the placeholder.
        box->appendItem("--");
        box->disable();
    } else {
        for (const KTools::String& label : list.labels) box->appendItem(FXString(label.CStr()));
        if (list.enabled && list.labels.Count() > 1)
            box->enable();
        else
            box->disable();
    }
    // Rows follow the item count within 1 to 15: 3 entries show 3 rows, 20 fronts show 15 and
    // scroll.
    box->setNumVisible(std::max(1, std::min(box->getNumItems(), 15)));
    // The base call shows the entry without setting the bound value: the caller sets that itself.
    if (current >= 0 && current < box->getNumItems()) box->FXListBox::setCurrentItem(current, FALSE);
}

// The levels have no message map of their own, so FOX looks up their messages in PlotDialogBase. A
// handler added to a level needs a map here.
FXIMPLEMENT(PlotLoadDialog, PlotDialogBase, nullptr, 0)
FXIMPLEMENT(PlotLoadFrontDialog, PlotLoadDialog, nullptr, 0)
FXIMPLEMENT(PlotLoadSubFrontDialog, PlotLoadFrontDialog, nullptr, 0)
FXIMPLEMENT(PlotLoadSubFrontStepDialog, PlotLoadSubFrontDialog, nullptr, 0)

// --- Load step ---------------------------------------------------------------------------------

PlotLoadDialog::PlotLoadDialog(FXComposite* parent, const CrackGrowth* growth)
    : PlotDialogBase(parent), crackGrowth(growth)
{
    // The history goes to the base as well as into crackGrowth, which the levels read directly.
    // The pointer is not owned and may be null.
    SetCrackGrowth(growth);
}

PlotLoadDialog::PlotLoadDialog(FXComposite* parent, const ViewCameraSet& view, const CrackGrowth* growth, Units feCode,
                              Units displayCode, const FlawGeometry::LocalSegmentOrientList& frames,
                              const DisplayObject& shown)
    : PlotDialogBase(parent, view, feCode, displayCode, frames, shown), crackGrowth(growth)
{
    // No controls are made here: a virtual call from a constructor would not reach the derived
    // level's CreateDataOptions. Build is called on the finished object instead.
    SetCrackGrowth(growth);
}

// Each level runs the Build below it before resetting its own choice, so the load step is reset
// first, then front, sub-step and crack step.
void PlotLoadDialog::Build()
{
    PlotDialogBase::Build();
    loadStepChoice.Set(0);
}

void PlotLoadDialog::AddLoadStepChooser(FXComposite* row)
{
    new FXLabel(row, Tr("Analysis Load Step"));
    // The parent row owns the box, as FOX composites delete their children; loadStepList only
    // refers to it.
    loadStepList = new KELIntListBoxObs(&loadStepChoice, row);
}

// The next two levels replace this layout and call the Add helpers themselves. Calling this
// version too would make a second load-step box and leave loadStepList on only one of them.
void PlotLoadDialog::CreateDataOptions(FXComposite* controlFrame)
{
    AddLoadStepChooser(new FXHorizontalFrame(controlFrame));
}

void PlotLoadDialog::SetNumLoadSteps(int n)
{
    // The count starts at -1, which tells a list never filled from one filled with 0.
    loadStepCount = n;
    loadSteps = LoadStepChooser(n);
    FillChooser(loadStepList, loadSteps, loadStepChoice.Get());
}

void PlotLoadDialog::SelectLoadStep(int index) { Select(loadStepChoice, loadStepList, index); }

bool PlotLoadDialog::SumEntryChosen() const
{
    // A sumPosition of 0 means there is no "sum" entry; without the first test every position
    // would count as it. With two load steps sumPosition is 2, so position 2 is the sum and
    // position 1 is not.
    return loadSteps.sumPosition != 0 && loadStepChoice.Get() >= loadSteps.sumPosition;
}

// --- Front -------------------------------------------------------------------------------------

PlotLoadFrontDialog::PlotLoadFrontDialog(FXComposite* parent, const CrackGrowth* growth)
    : PlotLoadDialog(parent, growth)
{
}

PlotLoadFrontDialog::PlotLoadFrontDialog(FXComposite* parent, const ViewCameraSet& view, const CrackGrowth* growth, Units feCode,
                                        Units displayCode, const FlawGeometry::LocalSegmentOrientList& frames,
                                        const DisplayObject& shown)
    : PlotLoadDialog(parent, view, growth, feCode, displayCode, frames, shown)
{
}

void PlotLoadFrontDialog::Build()
{
    PlotLoadDialog::Build();
    frontChoice.Set(0);
}

void PlotLoadFrontDialog::AddFrontChooser(FXComposite* row)
{
    new FXLabel(row, Tr("Crack Front"));
    frontList = new KELIntListBoxObs(&frontChoice, row);
}

void PlotLoadFrontDialog::CreateDataOptions(FXComposite* controlFrame)
{
    auto* row = new FXHorizontalFrame(controlFrame);
    AddLoadStepChooser(row);
    new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 30, 1);
    AddFrontChooser(row);
}

void PlotLoadFrontDialog::SetNumFronts(int n)
{
    frontCount = n;
    fronts = FrontChooser(n);
    FillChooser(frontList, fronts, frontChoice.Get());
}

// `front` is a position counted from 0, while the list labels count from 1.
void PlotLoadFrontDialog::FrontChanged(int front) { ShowFrontView(front); }

// --- Sub-step ----------------------------------------------------------------------------------

PlotLoadSubFrontDialog::PlotLoadSubFrontDialog(FXComposite* parent, const CrackGrowth* growth)
    : PlotLoadFrontDialog(parent, growth)
{
}

PlotLoadSubFrontDialog::PlotLoadSubFrontDialog(FXComposite* parent, const ViewCameraSet& view, const CrackGrowth* growth, Units feCode,
                                              Units displayCode, const FlawGeometry::LocalSegmentOrientList& frames,
                                              const DisplayObject& shown)
    : PlotLoadFrontDialog(parent, view, growth, feCode, displayCode, frames, shown)
{
}

void PlotLoadSubFrontDialog::Build()
{
    PlotLoadFrontDialog::Build();
    subStepChoice.Set(0);
}

void PlotLoadSubFrontDialog::AddSubStepChooser(FXComposite* row)
{
    new FXLabel(row, Tr("Sub Step"));
    subStepList = new KELIntListBoxObs(&subStepChoice, row);
}

void PlotLoadSubFrontDialog::CreateDataOptions(FXComposite* controlFrame)
{
    auto* row = new FXHorizontalFrame(controlFrame, LAYOUT_FILL_X);
    AddLoadStepChooser(row);
    AddSubStepChooser(row);
    AddFrontChooser(new FXHorizontalFrame(controlFrame, LAYOUT_FILL_X));
}

// The last sub-step comes first: 3 gives "FINAL", "2", "1", "ALL" with the codes 3, 2, 1 and -1. A
// count of 1 gives "NA" with code 1, unlike SetSingleSubStep, whose entry has code 0.
void PlotLoadSubFrontDialog::SetNumSubSteps(int n)
{
    subStepCount = n;
    subSteps = SubStepChooser(n);
    FillChooser(subStepList, subSteps, subStepChoice.Get());
}

void PlotLoadSubFrontDialog::SetSingleSubStep(const char* label)
{
    // A fresh list drops the old entries. Labels and codes are matched by position, so both get
    // exactly one.
    subSteps = ChooserList();
    subSteps.labels.Append(KTools::String(KTools::Translate(label)));
    subSteps.codes.Append(0);
    subSteps.enabled = false;
    subSteps.visible = 1;
    subStepCount = 1;
    FillChooser(subStepList, subSteps, 0);
}

void PlotLoadSubFrontDialog::LoadStepChange(const LoadStepMap* map, bool sumChosen)
{
    // The entries follow the same rules as the lists of the levels; the choice of entry is the
    // result dialogs' own (FrontLoadStepChange).
    const LoadStepChoice choice = FrontLoadStepChange(map, loadStepChoice.Get(), sumChosen);
    // Stored before the refill because SetNumLoadSteps shows whatever loadStepChoice holds. With
    // two load steps, a stale entry 5 has become 0 here, and the sum gives 2.
    loadStepChoice.value = choice.loadIndex;
    SetNumLoadSteps(map != nullptr ? map->NumLoadSteps() : 0);
    const int subs = choice.subSteps.codes.Count();
    // A position kept from the previous load step may not exist in the new list, so it returns to
    // the first entry before the refill.
    subStepChoice.value = 0;
    if (subs > 1)
        SetNumSubSteps(subs - 1);  // n sub-steps list n entries and "ALL"
    else
        SetSingleSubStep(sumChosen ? "FINAL" : "NA");
    SelectLoadStep(choice.loadIndex);
    Select(subStepChoice, subStepList, 0);
    // The silent writes above reach no observer, so this call is how a derived dialog learns of
    // the new sub-step.
    SubStepChanged(0);
}

// --- Crack growth step -------------------------------------------------------------------------

PlotLoadSubFrontStepDialog::PlotLoadSubFrontStepDialog(FXComposite* parent, const CrackGrowth* growth)
    : PlotLoadSubFrontDialog(parent, growth)
{
}

PlotLoadSubFrontStepDialog::PlotLoadSubFrontStepDialog(FXComposite* parent, const ViewCameraSet& view, const CrackGrowth* growth, Units feCode,
                                                      Units displayCode, const FlawGeometry::LocalSegmentOrientList& frames,
                                                      const DisplayObject& shown)
    : PlotLoadSubFrontDialog(parent, view, growth, feCode, displayCode, frames, shown)
{
}

void PlotLoadSubFrontStepDialog::Build()
{
    PlotLoadSubFrontDialog::Build();
    crackStepChoice.Set(0);
}

void PlotLoadSubFrontStepDialog::CreateDataOptions(FXComposite* controlFrame)
{
    // Unlike the levels below, this one keeps the inherited rows and adds its own beneath them.
    PlotLoadSubFrontDialog::CreateDataOptions(controlFrame);
    auto* row = new FXHorizontalFrame(controlFrame, LAYOUT_FILL_X);
    new FXLabel(row, Tr("Crack Growth Step"));
    crackStepList = new KELIntListBoxObs(&crackStepChoice, row);
}

// The newest step comes first: 4 lists "3", "2", "1", "0", so position 0 means step 3.
void PlotLoadSubFrontStepDialog::SetNumCrackSteps(int n)
{
    crackSteps = CrackStepChooser(n);
    FillChooser(crackStepList, crackSteps, crackStepChoice.Get());
}

void PlotLoadSubFrontStepDialog::CrackStepChanged()
{
    // Position and step run in opposite directions: with two steps, position 1 is step 0. Indexing
    // the history by position would read the wrong step.
    const int step = ChooserCode(crackSteps, crackStepChoice.Get(), 0);
    // Stays 0 without a history or for a step outside it; the front list then shows "--" and the
    // front choice becomes 0.
    int count = 0;
    if (crackGrowth != nullptr && step >= 0 && step < crackGrowth->steps.Count())
        count = crackGrowth->steps[step].fronts.Count();
    // A front the step does not have falls back to the first, so that the tables asked for
    // afterwards name a front that exists.
    if (frontChoice.Get() >= count) frontChoice.value = 0;
    SetNumFronts(count);
    // Called directly since the front may have been moved silently, and because the same front
    // position belongs to another crack step now.
    FrontChanged(frontChoice.Get());
    UpdateItemStates();
}

// Replaces the inherited version, so it aims the view itself. The draw call takes the step's code
// but the front's position.
void PlotLoadSubFrontStepDialog::FrontChanged(int front)
{
    ShowFrontView(front);
    DrawFront(ChooserCode(crackSteps, crackStepChoice.Get(), 0), front);
}
