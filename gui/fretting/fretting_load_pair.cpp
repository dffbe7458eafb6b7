/*
 * Builds the load-pair page and the region colour switch from observable values that their
 * controls are bound to, so the answers are read from those values and not from the widgets. The
 * page keeps its load steps, their names and their ticks as parallel lists. The rules on which
 * ticks are valid and what they select lie in the FretGui functions, which get plain copies of the
 * state.
 */
#include "gui/fretting/fretting_load_pair.hpp"

#include "gui/fretting/models/fret_load_pair.hpp"
#include "gui/fretting/models/fret_results_input.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// The null map with zero entries means the class handles no messages itself; they go to the
// handlers of KELDialogPanel.
FXIMPLEMENT(ChooseLcPanel, KELDialogPanel, nullptr, 0)

ChooseLcPanel::ChooseLcPanel(FXComposite* parent, KELDataMixin* dialog, const Fretting::FretModelData* state)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    // With a null state the steps stay empty, and so do the names and ticks.
    if (state != nullptr) steps = state->load_cases;
    for (int i = 0; i < steps.Count(); ++i) {
        names.Append(FretGui::LoadStepName(steps[i]));
        {
        const bool off = false;
        flags.Append(&off);
    }
    }
    // The ticks are filled before the list below is bound to them; index i means the same load
    // step in steps, names and flags.
    auto* box = new FXGroupBox(this, "", FXuint(FRAME_GROOVE) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* row = new FXHorizontalFrame(box, LAYOUT_FILL_X);
    new KELRadioButtonObs(&mode, 0, row, KTools::Translate("Pick pair"));
    new KELRadioButtonObs(&mode, 1, row, KTools::Translate("Find pair"));
    list = new KELScrollToggleList(&flags, names, 16, box, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    mode.Set(0);
}

bool ChooseLcPanel::IsValid()
{
    // FretGui takes a plain list, so the observable ticks are copied one by one in step order.
    KTools::List<bool> ticks;
    for (int i = 0; i < flags.Count(); ++i) ticks.Append(flags[i]);
    return FretGui::LoadPairValid(mode.Get(), ticks);
}

void ChooseLcPanel::GetSelection(int& modeOut, KTools::List<KTools::ResultsId>& chosen) const
{
    KTools::List<bool> ticks;
    for (int i = 0; i < flags.Count(); ++i) ticks.Append(flags[i]);
    FretGui::LoadPairSelection(mode.Get(), ticks, steps, modeOut, chosen);
}

FXIMPLEMENT(ColorRegionDialog, KELDialogBox, nullptr, 0)

ColorRegionDialog::ColorRegionDialog(FXWindow* owner, bool initial)
    : KELDialogBox(owner, KTools::Translate("Color material regions"), DECOR_TITLE)
{
    auto* form = new KELForm(container);
    new KELCheckButtonObs(&colorRegions, form, KTools::Translate("Do color material region"));
    form->PlaceLastChild(0, 0, 1, 1, 0, 0);
    // Registered by address under this key, the value the check button edits is also the one found
    // by name.
    InsertData("do_color_region", KELDataMixin::kObsBool, &colorRegions);
    colorRegions.Set(initial);
}

FXIMPLEMENT(DistToEocDialog, KELDialogBox, nullptr, 0)
