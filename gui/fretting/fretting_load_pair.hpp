#pragma once
// The two small windows of the fretting menu: the load-pair page chosen before the nucleation
// wizard ("Pick pair" of two load steps, or "Find pair" over a range of them), and the switch of
// colour by material region; and an empty dialog kept for the toolkit's class table.
#include <fx.h>

#include "fracture/fretting/fret_contact_data.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class KELScrollToggleList;

class ChooseLcPanel : public KELDialogPanel {
    FXDECLARE(ChooseLcPanel)
protected:
    ChooseLcPanel() {}

public:
    /// One tick per load step of `state` (not kept).
    ChooseLcPanel(FX::FXComposite* parent, KELDataMixin* dialog, const Fretting::FretModelData* state);

    bool IsValid() override;
    /// The mode and the ticked load steps in list order; with none ticked, mode 1 and the first
    /// and the last load step.
    void GetSelection(int& mode, KTools::List<KTools::ResultsId>& chosen) const;

    KTools::List<KTools::ResultsId> steps;
    KTools::List<KTools::String> names;
    ObsList<bool> flags;
    ObsInt mode;  ///< 0 "Pick pair", 1 "Find pair"
    KELScrollToggleList* list = nullptr;
};

class ColorRegionDialog : public KELDialogBox {
    FXDECLARE(ColorRegionDialog)
protected:
    ColorRegionDialog() {}

public:
    ColorRegionDialog(FX::FXWindow* owner, bool colorRegions);

    ObsBool colorRegions;  ///< "do_color_region"
};

/// Made only through the toolkit's factory; holds one value and no widgets of its own.
class DistToEocDialog : public KELDialogBox {
    FXDECLARE(DistToEocDialog)
protected:
    DistToEocDialog() {}

public:
    ObsInt value;
};
