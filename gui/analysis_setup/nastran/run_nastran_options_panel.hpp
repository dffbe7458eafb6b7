#pragma once
// The page "Nastran" of the analysis options wizard: the NASTRAN program, the Python interpreter
// and a Python script run before NASTRAN, the local model output dialog, the connection to a
// global model, crack-face tractions and contact, and the NASTRAN command line, all bound to the
// wizard's NastranOptsData. The page goes on to the connection page while the model is connected
// to a global model and finishes otherwise; it refuses Next while the connected global model file
// is unusable. Borrows the wizard and the model.
#include <fx.h>

#include "gui/analysis_setup/run_options_panel.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class NastranOptsData;
class KELCheckButtonObs;
class KELStringFieldObs;

class RunNastranOptionsPanel : public RunOptionsPanel, public BoolObserver, public StringObserver {
    FXDECLARE(RunNastranOptionsPanel)
protected:
    RunNastranOptionsPanel() {}

public:
    enum {
        ID_BROWSE_EXECUTABLE = FX::FXHorizontalFrame::ID_LAST,
        ID_BROWSE_PYTHON,
        ID_BROWSE_SCRIPT,
        ID_EDIT_DEFAULTS,
        ID_BROWSE_GLOBAL,
        ID_CONTACT,
        ID_VIEW_COMMAND,
        ID_LAST
    };

    /// `femModel` is not used by this page; `staticAnalysis` adds "Write files but DO NOT run
    /// analysis".
    RunNastranOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, NastranOptsData* model,
                           const KTools::FemModel* femModel, bool staticAnalysis);
    RunNastranOptionsPanel(const RunNastranOptionsPanel&) = delete;
    RunNastranOptionsPanel& operator=(const RunNastranOptionsPanel&) = delete;

    void Activate() override;
    /// True unless connected without a global model file or with an unusable one.
    bool IsValid() override;
    /// 0 (the connection page) while connected to a global model, else 1 (finish).
    int NextPage() override;
    void LeaveBackwards() override;

    /// Checks a connected global model file (an error box when it cannot be read) and builds the
    /// command afresh, replacing any edited text.
    void RebuildCommand();

    /// A new connect-to-global value (acts only while the page is shown).
    void Update(bool value, int tag) override;
    /// A new executable: the command is built afresh.
    void Update(const KTools::String& value, int tag) override;

    long OnBrowseExecutable(FX::FXObject*, FX::FXSelector, void*);
    long OnBrowsePythonExe(FX::FXObject*, FX::FXSelector, void*);
    long OnBrowseScript(FX::FXObject*, FX::FXSelector, void*);
    long OnEditDefaults(FX::FXObject*, FX::FXSelector, void*);
    long OnBrowseGlobalModel(FX::FXObject*, FX::FXSelector, void*);
    long OnContact(FX::FXObject*, FX::FXSelector, void*);
    long OnViewCommand(FX::FXObject*, FX::FXSelector, void*);

    NastranOptsData* model = nullptr;             ///< the wizard's
    const KTools::FemModel* fem_model = nullptr;  ///< the core's, not owned
    bool static_analysis = true;

    KELStringFieldObs* executableField = nullptr;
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
    FX::FXButton* viewCommandButton = nullptr;
    KELCheckButtonObs* fileOnlyCheck = nullptr;  ///< static-analysis wizard only

private:
    /// AskOpenFile for the patterns given, the title translated unless `untranslated`; with
    /// `keepDirectory` the chooser's remembered directory is put back afterwards. True with
    /// `path` set when a file was chosen.
    bool AskFile(const char* title, bool untranslated, const KTools::List<KTools::String>& descriptions,
                 const KTools::List<KTools::String>& extensions, bool keepDirectory, KTools::String& path);

    ObsRegistrations registrations;
};
