#pragma once
// The windows of the crack editing commands: the crack-face traction panel (the interface it
// talks to the core through is gui/tractions' CrackTractionCallback; the crack geometry editor is
// gui/growth's EditGeomDialog, the retained-node editor gui/bcs's EditRetainedWizard, the edge
// extraction dialog gui/growth's ExtractEdgesWizard). The traction page is not built yet: it
// holds what it is given, hands it back (edited by whoever fills it) and runs as one modal
// dialog through the widget kit's prompter, so the command around it runs and is tested now.
#include <memory>

#include <fx.h>

#include "flaws/flaw_geometry.hpp"
#include "gui/growth/crack_edit_dialog.hpp"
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
