#pragma once
// The model export wizard: one page on which the engineer picks the analysis code the current
// model is written for, whether a model with a global part is written with the global and local
// portions merged, and the output file. The command then has the core write the model; the
// wizard writes nothing itself.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/model_io/mesh_common.hpp"
#include "gui/model_io/models/mesh_export_record.hpp"

class KELFilePanel;
class KelvaneObject;
class MeshOutWizard;

/// The export wizard's one page ("start"): the code's radio buttons with the merge switch, and
/// the file chooser in save mode. It keeps plain pointers to the wizard and its export data.
class MeshOutPanel : public KELWizardPanel, public IntObserver {
    FXDECLARE(MeshOutPanel)
protected:
    MeshOutPanel() = default;

public:
    /// `codes`: the bit set of available analysis codes (2, 4, 8, 16, 32); a code not in it gets
    /// no radio button. Sets the file type to ABAQUS (4).
    MeshOutPanel(FX::FXComposite* parent, MeshOutWizard* wizard, MeshExportData* data, int codes);
    ~MeshOutPanel() override;

    /// Puts the export data's file name into the chooser's name field.
    void Activate() override;
    /// The chooser's file name field is not empty.
    bool IsValid() override;
    /// The export data's file name becomes the chooser's full path.
    void Apply() override;

    /// The file type: 2, 4, 8, 16, 32 show pattern text 0 to 4 in the chooser; other values
    /// change nothing.
    void Update(int value, int tag) override;

    MeshOutWizard* wizard = nullptr;       ///< not owned
    MeshExportData* exportData = nullptr;  ///< the wizard's; not owned
    KELFilePanel* chooser = nullptr;       ///< child window
    FX::FXCheckButton* mergeButton = nullptr;  ///< "Merge global and local portions"
    ObsRegistrations registrations;        ///< the file type, left when the page goes
};

class MeshOutWizard : public KELVsWizard, public MeshCommonMixIn {
public:
    /// `owner` null: over the root window. The application object gives the available analysis
    /// codes (all five without one) and stays the caller's.
    MeshOutWizard(FX::FXWindow* owner, KelvaneObject* app);
    ~MeshOutWizard() override;

    /// File type, file name, has global and merge from the command's record.
    void SetStartValues(const MeshExportRecord& record);
    /// After Finish: the file type, the file name and the merge choice into `record`.
    void GetResult(MeshExportRecord& record) const;
    /// Runs the wizard as Execute does, its step through the widget kit's prompter: true when the
    /// user pressed Finish.
    bool Run();

    KelvaneObject* app = nullptr;  ///< not owned
    MeshExportData data;
    MeshOutPanel* page = nullptr;  ///< the "start" page, a child of its step dialog
};
