#pragma once
// The import wizard's "mesh_file" page: which analysis code wrote the model, the model file, the
// ANSYS extra load files switch and, when the setting asks for them, the input checks. Next
// checks the file's extension against the file type, converts an ANSYS database or Workbench
// file (or runs aprepro on SIERRA input) and reads the model through the wizard. The page keeps
// plain pointers to the wizard and the import data and owns nothing of either; the file type
// rules and the conversions are KelModelIo's (models/fe_file_types.hpp).
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/model_io/models/mesh_import_data.hpp"
#include "ktools/base/string.hpp"

class KELFilePanel;
class MeshInWizard;

/// Replaces the chooser's file-type list by the lines of `patterns` (at most 6 shown at once)
/// and filters its file list by the first line's pattern.
void SetChooserPatterns(KELFilePanel* chooser, const KTools::String& patterns);

class MeshFilePanel : public KELWizardPanel, public IntObserver, public BoolObserver {
    FXDECLARE(MeshFilePanel)
protected:
    MeshFilePanel() = default;

public:
    enum { ID_CHOOSE_CHECKS = KELWizardPanel::ID_LAST, ID_LAST };
    /// The check word with all five input checks selected.
    static constexpr int kAllChecks = 31;

    /// `codes`: the bit set of available analysis codes (2, 4, 8, 16, 32); a code not in it gets
    /// no radio button.
    MeshFilePanel(FX::FXComposite* parent, MeshInWizard* wizard, MeshImportData* data, int codes);
    ~MeshFilePanel() override;

    /// The chooser's file name field is not empty.
    bool IsValid() override;
    /// Checks the extension, converts when needed and reads the model (unless extra load files
    /// follow); false, keeping the page, when the model cannot be read.
    bool Verify() override;
    int NextPage() override;

    /// The file type: 2, 4, 8, 16, 32 show pattern text 0 to 4 in the chooser.
    void Update(int value, int tag) override;
    /// The do-checks value: true sets the five check bits, false clears the word.
    void Update(bool value, int tag) override;

    /// " Choose Checks ": the "Check Mesh Options" dialog over the check word.
    long onCmdChooseChecks(FX::FXObject*, FX::FXSelector, void*);

    MeshInWizard* wizard = nullptr;     ///< not owned
    MeshImportData* importData = nullptr;  ///< the wizard's; not owned
    ObsBool doChecks{false};
    KELFilePanel* chooser = nullptr;    ///< child window
    int checkWord = 0;                  ///< bits 0 to 4: the five input checks; "check_mesh_opts"
    FX::FXButton* chooseChecksButton = nullptr;  ///< null without the check row
    ObsRegistrations registrations;  ///< the file type and do-checks values, left when either goes
};
