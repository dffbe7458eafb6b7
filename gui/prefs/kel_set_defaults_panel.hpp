#pragma once
// The preference pages "General 1" (fallback and help directories, the directory box switch,
// double-size graphics, the analysis codes offered and the default FE input, the import check,
// the NASGRO user library), "General 2" (nine program switches) and "Units" (the default model
// and display units). Each reads the settings registry when it is built and writes in Apply
// (Units: its dialog stores the two codes), called after "Accept"; the caller saves the file.
#include <array>
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/prefs/models/general_pages_rules.hpp"

class KELSetDefaultsPanel : public FX::FXHorizontalFrame, public BoolObserver {
    FXDECLARE(KELSetDefaultsPanel)

protected:
    KELSetDefaultsPanel() = default;

public:
    enum { ID_BROWSE_FALLBACK = FX::FXHorizontalFrame::ID_LAST, ID_BROWSE_HELP, ID_BROWSE_LIBRARY, ID_LAST };

    /// `availableCodeFlags`: the dialog's five availability flags (not owned); the page ticks
    /// boxes on the first three and sets all five while it loads.
    KELSetDefaultsPanel(FX::FXComposite* parent, ObsBool* availableCodeFlags);
    ~KELSetDefaultsPanel() override;

    KELSetDefaultsPanel(const KELSetDefaultsPanel&) = delete;
    KELSetDefaultsPanel& operator=(const KELSetDefaultsPanel&) = delete;

    /// Checks and stores the directories (warning boxes through the UI prompter for those it
    /// cannot use), then the codes, the default FE input and the switches; "doublesize" also into
    /// the toolkit's registry. The settings file is not saved.
    void Apply();

    /// Keeps the default FE input on an available code; `tag` is the code's type value.
    void Update(bool value, int tag) override;

    long onCmdBrowseDirectory(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseLibrary(FX::FXObject*, FX::FXSelector, void*);

    /// What the page holds now.
    KelPrefs::General1Values Values() const;

    ObsBool* codeFlags = nullptr;
    FX::FXTextField* fallbackField = nullptr;
    FX::FXTextField* helpField = nullptr;
    ObsBool suppressDirBox;
    ObsBool doubleSize;
    ObsInt defaultFeInput;
    ObsBool doCheck;
    FX::FXTextField* libraryField = nullptr;
    /// Driven by flags 0, 1 and 2: each greys the default FE input button of its code.
    std::array<std::unique_ptr<KELEnableGroupObs>, KelPrefs::kShownCodeCount> codeGroups;
    // The controls, for the window tests.
    std::array<FX::FXCheckButton*, KelPrefs::kShownCodeCount> codeChecks{};
    std::array<FX::FXRadioButton*, KelPrefs::kShownCodeCount> feInputButtons{};

private:
    ObsRegistrations registrations_;
};

class KELSetDefaults2Panel : public FX::FXHorizontalFrame {
    FXDECLARE(KELSetDefaults2Panel)

protected:
    KELSetDefaults2Panel() = default;

public:
    explicit KELSetDefaults2Panel(FX::FXComposite* parent);

    /// Writes the nine switches "true"/"false"; the file is not saved.
    void Apply();

    std::array<ObsBool, KelPrefs::kGeneral2Count> switches;
};

class KELSetUnitsPanel : public FX::FXHorizontalFrame {
    FXDECLARE(KELSetUnitsPanel)

protected:
    KELSetUnitsPanel() = default;

public:
    explicit KELSetUnitsPanel(FX::FXComposite* parent);

    KELSetUnitsPanel(const KELSetUnitsPanel&) = delete;
    KELSetUnitsPanel& operator=(const KELSetUnitsPanel&) = delete;

    /// The two codes the choosers show now.
    KelPrefs::UnitsPageValues Codes() const;

    /// Model units never carry the passes label; the display units offer it.
    UnitsChooser modelUnits{false};
    UnitsChooser displayUnits{true};
};
