#pragma once
// The unit widgets of the program: the chooser of one units code (a plain member of its host
// page), the dialog pages built around choosers, and the one-line view of an observed code with
// its "Change" dialog. The code arithmetic lives in units_codes (toolkit-free).
#include <memory>
#include <vector>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"

class KELRleIcon;

/// The 17 by 16 yellow warning triangle of missing settings, as run-length data for KELRleIcon;
/// the unit display and the growth-parameter pages show the same picture.
const std::vector<unsigned char>& MissingSettingPicture();

/// The radio choices of one units code: SI or US customary units with their length, stress and
/// temperature, the time unit and, when shown, the word for passes through a load schedule.
/// Its widgets belong to the window given to Build; the chooser owns its choices and the two
/// enable groups (deleted before the choices).
class UnitsChooser {
public:
    explicit UnitsChooser(bool showPassesLabel = false) : showPasses(showPassesLabel) {}
    UnitsChooser(const UnitsChooser&) = delete;
    UnitsChooser& operator=(const UnitsChooser&) = delete;

    /// Creates the widgets in `parent` under a group box titled `title` (translated). Once per
    /// chooser.
    void Build(FX::FXComposite* parent, const FX::FXString& title);
    /// The code made from the choices.
    int GetUnitFlags() const;
    /// Sets every choice from `code` (their observers are told).
    void SetUnitFlags(int code);

    /// The choices as the toolkit-free rules see them.
    UnitsCodes::Choices Choices() const;

    const bool showPasses;
    ObsInt system{0};
    ObsInt siLength{0};
    ObsInt siStress{0};
    ObsInt siTemperature{0};
    ObsInt usLength{0};
    ObsInt usStress{0};
    ObsInt usTemperature{0};
    ObsInt time{0};
    ObsInt passes{0};
    // After the choices: destroyed first, so that no group outlives a value it watches.
    std::unique_ptr<KELEnableGroupObs> siGroup;
    std::unique_ptr<KELEnableGroupObs> usGroup;
    FX::FXGroupBox* groupBox = nullptr;
};

/// The page of the "Units" dialog of UnitsDisplay: one chooser without the passes label.
class UnitsPanel : public KELDialogPanel {
    FXDECLARE(UnitsPanel)
public:
    UnitsPanel(FX::FXComposite* parent, KELDataMixin* data, const FX::FXString& title);

    UnitsChooser units;

protected:
    UnitsPanel() = default;
};

/// The page of the model-units command: the FE model units and the display units side by side.
/// It only chooses the codes; nothing is rescaled here.
class UnitsConvPanel : public KELDialogPanel {
    FXDECLARE(UnitsConvPanel)
public:
    /// `title` is not shown.
    UnitsConvPanel(FX::FXComposite* parent, KELDataMixin* data, const FX::FXString& title);

    void SetUnitFlags(int feCode, int displayCode);
    void GetUnitFlags(int& feCode, int& displayCode) const;

    UnitsChooser feUnits;
    UnitsChooser displayUnits;

protected:
    UnitsConvPanel() = default;
};

/// The page of the plot dialogs: the fixed FE model units read-only, above a chooser of the
/// display units. Both are made in the page's parent, below the page; the caller reads the
/// choice with displayUnits.GetUnitFlags().
class UnitsFixedConvPanel : public KELDialogPanel {
    FXDECLARE(UnitsFixedConvPanel)
public:
    UnitsFixedConvPanel(FX::FXComposite* parent, KELDataMixin* data, int feCode, int displayCode);

    UnitsChooser displayUnits;
    /// The four unit words of the FE model units: length, stress, temperature, time.
    FX::FXLabel* fixedWords[4] = {nullptr, nullptr, nullptr, nullptr};

protected:
    UnitsFixedConvPanel() = default;
};

/// Suppresses the warning icon of UnitsDisplay.
inline constexpr FX::FXuint UNITSDISPLAY_NO_WARNING = 0x80000;

/// A read-only line showing an observed units code, a "Change" button opening the "Units"
/// dialog, and a warning icon while the code is incomplete. Observes the code from construction
/// until destruction (it never reaches a code that is already gone); owns its icon.
class UnitsDisplay : public FX::FXHorizontalFrame, public UnitsObserver {
    FXDECLARE(UnitsDisplay)
public:
    enum { ID_CHANGE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    UnitsDisplay(ObsUnits* units, const FX::FXString& caption, FX::FXComposite* parent, FX::FXuint opts = 0,
                 FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                 FX::FXint hs = FX::DEFAULT_SPACING, FX::FXint vs = FX::DEFAULT_SPACING);
    ~UnitsDisplay() override;

    void create() override;
    void Update(int newCode, int tag, int oldCode) override;

    /// Rewrites the text from the observed code.
    void Refresh();
    /// Hides the warning when the code is complete, shows it otherwise.
    void UpdateWarning();
    /// The observed code is complete.
    bool UnitsComplete() const;

    long onCmdChange(FX::FXObject*, FX::FXSelector, void*);

    ObsUnits* units = nullptr;
    FX::FXTextField* text = nullptr;
    FX::FXLabel* warningLabel = nullptr;  ///< null with UNITSDISPLAY_NO_WARNING
    KELRleIcon* warningIcon = nullptr;
    FX::FXButton* changeButton = nullptr;
    /// The page of the "Units" dialog while it runs (null otherwise), for tests and callers
    /// that drive the dialog.
    UnitsPanel* dialogPage = nullptr;

protected:
    UnitsDisplay() = default;

private:
    int Code() const;
    std::weak_ptr<const void> unitsAlive_;
};
