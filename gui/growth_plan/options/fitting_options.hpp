#pragma once
// FittingOptionsMixin: the "Front fitting options" group of the growth pages. It owns no window:
// Build puts its controls into a composite of the host page, and the host observes the values
// (tags of FittingOptionsData) and reacts to their changes. The values and rules are those of
// FittingOptionsData; this class adds the controls and their enabling.
#include <fx.h>

#include "gui/growth_plan/models/fitting_options_data.hpp"

class KELDialogPanel;

class FittingOptionsMixin : public FittingOptionsData {
public:
    /// Command identifiers sent to the host by the plot buttons, in this order: kink-angle
    /// display, extension display, kink-angle save, extension save. The host passes its own
    /// first free identifier to Build.
    enum PlotCommand : int { kKinkDisplay = 0, kExtensionDisplay = 1, kKinkSave = 2, kExtensionSave = 3 };

    FittingOptionsMixin() = default;

    /// Stores the number of fronts and builds the controls into `parent`. `host` owns the
    /// enable groups and receives the plot buttons' commands (firstPlotId + PlotCommand);
    /// `updatingGuard` is the host's own flag (may be null).
    void Build(FX::FXComposite* parent, KELDialogPanel* host, int fronts, bool plotButtons,
               FX::FXuint firstPlotId = 0, bool* updatingGuard = nullptr);
    /// As FittingOptionsData, and enables and disables the buttons and fields.
    void RestrictForClosedFronts(const KTools::List<bool>& closedFronts);

    /// The seven fit-type buttons in the order they stand.
    FX::FXRadioButton* fitTypeButtons[7] = {};
    /// Order, first and last extrapolation, first and last ignored points, ratio, range.
    FX::FXTextField* numberFields[7] = {};
};
