#pragma once
// The main program's "Preferences" dialog: ten tab pages over the program-wide defaults of the
// settings file (General 1 and 2, Window, 3D View, ANSYS, ABAQUS, NASTRAN, Meshing, AdvMesh,
// Units), a notice that some settings take effect at the next start, and "Cancel" and "Accept".
// The pages only edit values in memory; after "Accept" the caller applies every page (ApplyAll)
// and saves the settings file once. Cancel writes nothing. Built afresh at every opening.
//
// The dialog holds the five availability flags of the analysis codes (ANSYS, ABAQUS, NASTRAN,
// SIERRA, OXBOLT), edited on "General 1": the tabs of unavailable codes are greyed, and "Accept"
// is disabled while no code at all is available.
#include <array>
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/prefs/models/general_pages_rules.hpp"

class KELSetGuiColorPanel;
class KELSet3DColorPanel;
class KELSetViewPanel;
class KELSetDefaultsPanel;
class KELSetDefaults2Panel;
class KELAnsysPanel;
class KELAbaqusPanel;
class KELNastranPanel;
class KELSetMeshPanel;
class KELAdvMeshPanel;
class KELSetUnitsPanel;

class PreferenceDialog : public FX::FXDialogBox, public BoolObserver {
    FXDECLARE(PreferenceDialog)

protected:
    PreferenceDialog() = default;

public:
    /// `owner` must exist (the main window, or the root window without one); `ownerWidth` and
    /// `ownerHeight` are its size now, for the Window page.
    PreferenceDialog(FX::FXWindow* owner, int ownerWidth, int ownerHeight);
    ~PreferenceDialog() override;

    PreferenceDialog(const PreferenceDialog&) = delete;
    PreferenceDialog& operator=(const PreferenceDialog&) = delete;

    /// Every page's Apply in a fixed order (Window, mouse mapping, 3-D colours, General 1 and 2,
    /// ANSYS, ABAQUS, NASTRAN, Meshing, AdvMesh, then the two unit codes) into the settings
    /// registry; the file is not saved here. General 1 shows its warnings and goes on.
    void ApplyAll();

    /// "Accept" enabled while at least one code is available.
    void Update(bool value, int tag) override;

    /// Writes pending field edits into their values, then the toolkit's plain accept.
    long onCmdAccept(FX::FXObject*, FX::FXSelector, void*);

    std::array<ObsBool, KelPrefs::kCodeCount> codeFlags;

    KELSetGuiColorPanel* windowPage = nullptr;
    KELSet3DColorPanel* colourPage = nullptr;
    KELSetViewPanel* viewPage = nullptr;
    KELSetDefaultsPanel* general1Page = nullptr;
    KELSetDefaults2Panel* general2Page = nullptr;
    KELAnsysPanel* ansysPage = nullptr;
    KELAbaqusPanel* abaqusPage = nullptr;
    KELNastranPanel* nastranPage = nullptr;
    KELSetMeshPanel* meshPage = nullptr;
    KELAdvMeshPanel* advMeshPage = nullptr;
    KELSetUnitsPanel* unitsPage = nullptr;
    FX::FXButton* acceptButton = nullptr;
    FX::FXTabBook* book = nullptr;
    /// The ANSYS, ABAQUS and NASTRAN tabs, greyed while their code is not available.
    std::array<FX::FXTabItem*, KelPrefs::kShownCodeCount> codeTabs{};

    /// Group i follows flag i (groups 3 and 4 switch nothing). Declared after the flags, so that
    /// they go first.
    std::array<std::unique_ptr<KELEnableGroupObs>, KelPrefs::kCodeCount> codeGroups;

private:
    ObsRegistrations registrations_;
};
