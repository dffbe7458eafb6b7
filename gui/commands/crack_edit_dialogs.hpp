#pragma once
// The windows of the crack editing commands: the crack geometry editor, the crack-face traction
// panel (the interface it talks to the core through is gui/tractions' CrackTractionCallback; the
// retained-node editor is gui/bcs's EditRetainedWizard, the edge extraction dialog gui/growth's
// ExtractEdgesWizard). Their pages are not built yet: each holds what it is given, hands it back
// (edited by whoever fills it) and runs as one modal dialog through the widget kit's prompter,
// so the commands around them run and are tested now.
#include <memory>

#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "gui/kit/kel_menued.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "gui/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "gui/tractions/models/traction_list_logic.hpp"
#include "records/views/view_camera_set.hpp"

class CrackTractionList;
class GeomRecon;
class LoadStepMap;
struct CftTemperature;
namespace KTools {
class FemModel;
class InterpFunc;
class InterpTable;
class SearchTreeSpline;
}

/// The crack geometry editor over the uncracked model: edits its own copy of the flaw it is
/// given. Accept ends it with modal result 1.
class EditGeomDialog : public KELMenuedDialog {
    FXDECLARE(EditGeomDialog)
protected:
    EditGeomDialog() {}

public:
    /// The model, the flaw and the search tree stay the caller's; the dialog edits a copy of
    /// the flaw.
    EditGeomDialog(FX::FXWindow* owner, const FX::FXString& title, const ViewCameraSet& view,
                   const KTools::FemModel* uncracked, const FlawGeometry* flaw, KTools::SearchTreeSpline* tree);

    /// The flaw as edited (the dialog's own; never null).
    const FlawGeometry* GetFlaw() const { return edited.get(); }

    ViewCameraSet view;
    const KTools::FemModel* uncracked = nullptr;  ///< not owned
    KTools::SearchTreeSpline* tree = nullptr;     ///< not owned
    std::unique_ptr<FlawGeometry> edited;
};

/// The crack-face traction page: every add, edit and delete goes to the core through the
/// callback at once; the tractions it flags are to be removed again when its dialog is
/// cancelled.
class CrackTractionPanel : public KELDialogPanel {
    FXDECLARE(CrackTractionPanel)
protected:
    CrackTractionPanel() {}

public:
    /// Everything stays the caller's.
    CrackTractionPanel(FX::FXComposite* parent, KELDialogBox* dialog, int availableCodes, int analysisCode,
                       const LoadStepMap* loadSteps, const KTools::FemModel* uncracked,
                       const KTools::FemModel* current, const ViewCameraSet& view, CrackTractionCallback* callback);

    /// Sets or clears the removal flag of traction `index` (the flag list grows as needed; a
    /// negative index is ignored).
    void FlagForRemoval(int index, bool flag = true);
    /// The indices whose flag is set, increasing.
    KTools::List<int> FlaggedIndices() const;

    int availableCodes = 0;
    int analysisCode = 0;
    const LoadStepMap* loadSteps = nullptr;       ///< not owned
    const KTools::FemModel* uncracked = nullptr;  ///< not owned
    const KTools::FemModel* current = nullptr;    ///< not owned
    ViewCameraSet view;
    CrackTractionCallback* callback = nullptr;  ///< not owned
    KTools::List<bool> removeFlags;             ///< per traction index
};
