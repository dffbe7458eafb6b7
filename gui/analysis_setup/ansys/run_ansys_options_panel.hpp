#pragma once
// The page "Ansys" of the analysis options wizard: the ANSYS program and product code, the
// Python pre-run script, the connection to a global model, crack-face tractions and contact, an
// initial strain field and the ANSYS command line, all bound to the wizard's AnsysOptsData. The
// page keeps the model's command in step with the job's file name whenever it is shown. Borrows
// the wizard and the model (the wizard owns both and the page).
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class AnsysOptsData;
class KELStringFieldObs;
class KELStringListObs;
class KELCheckButtonObs;

class RunAnsysOptionsPanel : public RunOptionsPanel, public BoolObserver, public StringObserver {
    FXDECLARE(RunAnsysOptionsPanel)
protected:
    RunAnsysOptionsPanel() {}

public:
    enum {
        ID_BROWSE_ANSYS = FX::FXHorizontalFrame::ID_LAST,
        ID_BROWSE_PYTHON,
        ID_BROWSE_SCRIPT,
        ID_BROWSE_GLOBAL,
        ID_CONTACT,
        ID_DEFINE_STRAIN,
        ID_EDIT_DEFAULTS,
        ID_VIEW_COMMAND,
        ID_LAST
    };

    /// `static_analysis`: the wizard was opened for one static analysis (the page then offers
    /// "Write files but DO NOT run analysis").
    RunAnsysOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, AnsysOptsData* model, bool static_analysis);
    RunAnsysOptionsPanel(const RunAnsysOptionsPanel&) = delete;
    RunAnsysOptionsPanel& operator=(const RunAnsysOptionsPanel&) = delete;

    /// The ANSYS product codes of the license list, in the order shown.
    static const KTools::List<KTools::String>& ProductCodes();

    void Activate() override;
    bool IsValid() override;
    int NextPage() override;
    void LeaveBackwards() override;

    /// Brings the model's command up to date with the job's file name: a hand-edited command
    /// keeps everything but its input and output files; an empty one is built.
    void RefreshCommand();

    /// A new connect-to-global value (only while the page is shown).
    void Update(bool value, int tag) override;
    /// A new executable or product code: the command is built afresh.
    void Update(const KTools::String& value, int tag) override;

    long onCmdBrowseAnsys(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowsePython(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseScript(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseGlobal(FX::FXObject*, FX::FXSelector, void*);
    long onCmdContact(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDefineStrain(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEditDefaults(FX::FXObject*, FX::FXSelector, void*);
    long onCmdViewCommand(FX::FXObject*, FX::FXSelector, void*);

    AnsysOptsData* model = nullptr;  ///< the wizard's
    bool staticAnalysis = false;

    KELStringFieldObs* executableField = nullptr;
    KELStringListObs* licenseList = nullptr;
    KELStringFieldObs* pythonField = nullptr;
    KELStringFieldObs* scriptField = nullptr;
    FX::FXButton* editDefaultsButton = nullptr;
    KELCheckButtonObs* connectCheck = nullptr;
    FX::FXLabel* globalLabel = nullptr;
    KELStringFieldObs* globalField = nullptr;
    FX::FXButton* globalBrowseButton = nullptr;
    KELCheckButtonObs* tractionsCheck = nullptr;
    KELCheckButtonObs* contactCheck = nullptr;
    FX::FXButton* contactButton = nullptr;
    KELCheckButtonObs* strainCheck = nullptr;
    FX::FXButton* defineButton = nullptr;
    FX::FXButton* viewCommandButton = nullptr;
    KELCheckButtonObs* fileOnlyCheck = nullptr;  ///< static-analysis wizard only

private:
    /// AskOpenFile for one pattern; with `keepDirectory` the chooser's remembered directory is
    /// put back afterwards. True with `path` set when a file was chosen.
    bool AskFile(const char* title, const char* description, const char* extension, bool keepDirectory,
                 KTools::String& path);

    ObsRegistrations registrations;
};
