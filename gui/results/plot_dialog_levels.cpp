/*
 * Builds the choosers above the tab book for a chain of four result dialogs, each adding one level
 * to its parent: load step, crack front, sub step and crack growth step. Build runs down the chain
 * from the base, and the base's call to the virtual CreateDataOptions lays out the row of the most
 * derived class. The SetNum methods then turn a count into a ChooserList, keep it, and refill the
 * list box from it. In the last dialog a new crack growth step also determines how many fronts are
 * offered, and so leads to a new front view and drawing.
 */
#include "gui/results/plot_dialog_levels.hpp"

#include "gui/kit/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Replaces the whole content of a list box, clearing first so that repeated calls do not pile up
// entries. A list not yet created is skipped, and at least one row stays visible even when
// entries.visible is 0. The bound choice is not set here; that is left to the callers.
void Fill(KELIntListBoxObs* list, const ChooserList& entries)
{
    if (list == nullptr) return;
    list->clearItems();
    for (const KTools::String& label : entries.labels) list->appendItem(FXString(label.c_str()));
    list->setNumVisible(std::max(entries.visible, 1));
    entries.enabled ? list->enable() : list->disable();
}

}  // namespace

// None of these classes has a message map of its own, so the tab, write and preview commands reach
// the handlers of PlotDialogBase.
FXIMPLEMENT(PlotLoadDialog, PlotDialogBase, nullptr, 0)
FXIMPLEMENT(PlotLoadFrontDialog, PlotLoadDialog, nullptr, 0)
FXIMPLEMENT(PlotLoadSubFrontDialog, PlotLoadFrontDialog, nullptr, 0)
FXIMPLEMENT(PlotLoadSubFrontStepDialog, PlotLoadSubFrontDialog, nullptr, 0)

// --- Load step ---------------------------------------------------------------------------------

PlotLoadDialog::PlotLoadDialog(FXComposite* parent, const CrackGrowth* growth)
    : PlotDialogBase(parent), crackGrowth(growth)
{
    SetCrackGrowth(growth);
}

// View, units, frames and the shown object go straight to the base; this level keeps only the
// growth pointer, which may be null, as CrackStepChanged allows for.
PlotLoadDialog::PlotLoadDialog(FXComposite* parent, const ViewCameraSet& view, const CrackGrowth* growth, Units feCode,
                              Units displayCode, const FlawGeometry::LocalSegmentOrientList& frames,
                              const DisplayObject& shown)
    : PlotDialogBase(parent, view, feCode, displayCode, frames, shown), crackGrowth(growth)
{
    SetCrackGrowth(growth);
}

// The base call has to come first: it creates the list box bound to loadStepChoice, and the choice
// then starts at entry 0. The derived Build methods follow the same pattern, so the choices are
// reset in the order load step, front, sub step, crack step.
void PlotLoadDialog::Build()
{
    PlotDialogBase::Build();
    loadStepChoice.Set(0);
}

void PlotLoadDialog::AddLoadStepChooser(FXComposite* row)
{
    new FXLabel(row, Tr("Analysis Load Step"));
    loadStepList = new KELIntListBoxObs(&loadStepChoice, row);
}

// Overrides of this method do not call their parent's version; each lays out the complete row from
// the Add methods, so no chooser is made twice.
void PlotLoadDialog::CreateDataOptions(FXComposite* controlFrame)
{
    AddLoadStepChooser(new FXHorizontalFrame(controlFrame));
}

// Call this after Build. Before that the list box does not exist, so the count and entries are
// stored but nothing is shown, and Build does not fill the list later.
void PlotLoadDialog::SetNumLoadSteps(int n)
{
    loadStepCount = n;
    loadSteps = LoadStepChooser(n);
    Fill(loadStepList, loadSteps);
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
    new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    AddFrontChooser(row);
}

// Also called by CrackStepChanged whenever the crack growth step changes, so it must cope with
// repeated calls and with a count of 0.
void PlotLoadFrontDialog::SetNumFronts(int n)
{
    frontCount = n;
    fronts = FrontChooser(n);
    Fill(frontList, fronts);
}

// At this level a new front only changes the view; the crack growth step dialog has its own
// version that draws the front as well.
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
    // The filling frame takes the width left over by the two choosers before it, and the front
    // chooser is centred within that space rather than in the whole row.
    auto* centre = new FXHorizontalFrame(row, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH);
    AddFrontChooser(new FXHorizontalFrame(centre, LAYOUT_CENTER_X));
}

void PlotLoadSubFrontDialog::SetNumSubSteps(int n)
{
    subStepCount = n;
    subSteps = SubStepChooser(n);
    Fill(subStepList, subSteps);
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
    auto* row = new FXHorizontalFrame(controlFrame, LAYOUT_FILL_X);
    AddLoadStepChooser(row);
    AddSubStepChooser(row);
    AddFrontChooser(new FXHorizontalFrame(row, LAYOUT_FILL_X | LAYOUT_CENTER_X));
    // Packed against the right edge, which keeps the crack growth step apart from the three
    // choosers on its left.
    auto* right = new FXHorizontalFrame(row, LAYOUT_RIGHT);
    new FXLabel(right, Tr("Crack Growth Step"));
    crackStepList = new KELIntListBoxObs(&crackStepChoice, right);
}

// Only the entries are kept, since the choice is later converted through them by ChooserCode. The
// fronts are not refreshed here; that happens in CrackStepChanged.
void PlotLoadSubFrontStepDialog::SetNumCrackSteps(int n)
{
    crackSteps = CrackStepChooser(n);
    Fill(crackStepList, crackSteps);
}

// Finds the chosen step's front count, refills the front chooser and only then shows a front, so
// the list already fits the new step. A null growth or a step outside the stored range gives 0
// fronts.
void PlotLoadSubFrontStepDialog::CrackStepChanged()
{
    const int step = ChooserCode(crackSteps, crackStepChoice.Get(), 0);
    int count = 0;
    if (crackGrowth != nullptr && step >= 0 && step < crackGrowth->steps.Count())
        count = crackGrowth->steps[step].fronts.Count();
    SetNumFronts(count);
    // The front is kept if the new step still has it: with 2 fronts, choice 1 stays 1 but choice 3
    // falls back to front 0. Front 0 is also passed on when the count is 0.
    FrontChanged(frontChoice.Get() < count ? frontChoice.Get() : 0);
    UpdateItemStates();
}

// Shows the view like the parent's version and then draws the front. The crack step is converted
// from the current choice just as in CrackStepChanged, so both work on the same step.
void PlotLoadSubFrontStepDialog::FrontChanged(int front)
{
    ShowFrontView(front);
    DrawFront(ChooserCode(crackSteps, crackStepChoice.Get(), 0), front);
}
