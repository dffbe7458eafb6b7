#pragma once
// The dialog page that names an external FE result (a mesh file and a result file of one
// analysis code) from which crack-face values are taken: stresses for an external crack-face
// traction load step, or temperatures for a temperature source (option EXTCFT_TEMPERATURE).
// The page reads the two files through the code's wrapper and offers the load steps and
// sub-steps the result holds. The owner makes the dialog, places the page, fills it with
// SetValues, runs it and reads it with GetValues after Accept. The page owns the model and the
// results it read until a later read replaces them or the page is destroyed. GUI thread only.
#include <cstdint>

#include <fx.h>

#include "core/app/code_wrapper.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/load_schedule/models/external_cft_rules.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELIntListBoxObs;
class KELRadioButtonObs;
class KELStringFieldObs;

/// Option bit of ExternalCFTPanel: the temperature form.
constexpr FX::FXuint EXTCFT_TEMPERATURE = 0x80000;

class ExternalCFTPanel : public KELDialogPanel, public IntObserver {
    FXDECLARE(ExternalCFTPanel)
public:
    enum { ID_BROWSE_MESH = FX::FXHorizontalFrame::ID_LAST, ID_BROWSE_RESULT, ID_LAST };

    /// `mask`: the analysis codes offered (bit OR of 2, 4, 8, 16, 32); `initialCode`: the code
    /// selected at first; `options`: EXTCFT_TEMPERATURE or 0, plus layout options.
    ExternalCFTPanel(FX::FXComposite* parent, int mask, int initialCode, FX::FXuint options = 0);
    ~ExternalCFTPanel() override;

    /// Fills the page from earlier values: a name whose file cannot be opened is dropped, the
    /// files are read, and the load step (from 1) and the sub-step position are chosen when the
    /// lists hold them.
    void SetValues(int code, const KTools::String& meshName, const KTools::String& resultName, int extLoadStep,
                   int extSubStep);
    /// The code the files were read with, the two names, the external load step (list position
    /// plus 1) and the sub-step position.
    void GetValues(int& code, KTools::String& meshName, KTools::String& resultName, int& extLoadStep,
                   int& extSubStep) const;
    /// Both file names are given.
    bool IsValid() override;

    /// The observed load-step position (tag -1).
    void Update(int value, int tag) override;

    long onCmdBrowseMesh(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBrowseResult(FX::FXObject*, FX::FXSelector, void*);

    ObsInt radioCode;      ///< the code of the buttons: the file types of Browse, the code of the next read
    ObsString meshFile;
    ObsString resultFile;
    ObsInt extStepIndex;   ///< position in the load-step list; the external load step is this plus 1
    ObsInt extSubIndex;    ///< position in the sub-step list (0: the first sub-step held)
    ObsBool modelRead;     ///< a mesh and its results have been read
    ObsBool hasSubSteps;   ///< the chosen load step has more than one sub-step
    /// The code of the files: the initial code, then SetValues' code, then the code of each read.
    std::int32_t fileCode = 0;

    /// What the last read gave; kept until a later read replaces them.
    KCore::CodeWrapper::FemModelPtr model;
    KCore::CodeWrapper::FemResultsPtr results;

    // The widgets, for the owner's layout and for tests; the toolkit owns them.
    FX::FXGroupBox* codeBox = nullptr;
    KTools::List<KELRadioButtonObs*> codeButtons;
    FX::FXGroupBox* fileBox = nullptr;
    KELStringFieldObs* meshField = nullptr;
    KELStringFieldObs* resultField = nullptr;
    FX::FXButton* meshButton = nullptr;
    FX::FXButton* resultButton = nullptr;
    FX::FXLabel* stepLabel = nullptr;
    FX::FXVerticalFrame* stepFrame = nullptr;
    KELIntListBoxObs* stepList = nullptr;
    FX::FXLabel* subLabel = nullptr;
    FX::FXVerticalFrame* subFrame = nullptr;
    KELIntListBoxObs* subList = nullptr;

protected:
    ExternalCFTPanel() = default;

private:
    /// Reads the named files with the chosen code and refills both lists.
    void ReadModel();
    void FillLoadSteps(int count);
    void FillSubSteps(int loadStep);
    /// Asks for a file of `types`; a chosen one becomes `name` and is read.
    void Browse(ObsString& name, const KTools::List<KelLoad::CftFileType>& types, const char* title);

    bool temperature_ = false;
    ObsRegistrations registrations_;
};
