#pragma once
// The windows the fretting commands open: the nucleation-data wizard, the contact results wizard,
// the nucleation wizard, the load-case pair page and the region colour switch (the contact-pair
// selection lives in gui/bcs). For now each keeps what its opener hands it, holds its answers in plain members
// (entered in the data dictionary under the names the commands read) and runs as one modal
// dialog through the widget kit's prompter; their pages come with the dialogs themselves.
//
// Also here: the whole copy of the core's fretting record that every fretting command works on,
// and the two ways between it and the core.
#include <memory>

#include <fx.h>

#include "fracture/fretting/fret_contact_data.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "records/views/view_camera_set.hpp"

namespace KCore {
class KELCore;
}
namespace KTools {
class FemModel;
class FemResults;
class MeshTools;
}  // namespace KTools
class DisplayObject;
class GeomRecon;

namespace KelCmd {

/// A new record holding a copy of every field of `state`: the life model (when there is one) is
/// copied into a new object of its own class, so that nothing is shared with `state`. A life
/// model of a class other than the base and its five models raises std::logic_error.
std::unique_ptr<Fretting::FretModelData> CopyFrettingState(const Fretting::FretModelData& state);
/// The core's fretting record, made empty first when the core has none.
Fretting::FretModelData& CoreFrettingState(KCore::KELCore& core);
/// The core's record replaced by a copy of `state`.
void StoreFrettingState(KCore::KELCore& core, const Fretting::FretModelData& state);

}  // namespace KelCmd

/// The nucleation-data wizard: one page ("DisplayData") over the caller's copy of the test data,
/// answering the data file ("fretting_data_file", text) and the fit function's type and id
/// ("fretting_life_fitfunc_type", "fretting_life_fitfunc_id", integers), which start from the
/// data's.
class FrettingReadDataWizard : public KELWizard {
    FXDECLARE(FrettingReadDataWizard)
protected:
    FrettingReadDataWizard() {}

public:
    FrettingReadDataWizard(FX::FXWindow* owner, const FX::FXString& title, Fretting::FretRawData* data);

    Fretting::FretRawData* data = nullptr;  ///< not owned
    KTools::String dataFile;
    int fitType = -1;
    int fitId = -1;
};

/// The contact results wizard: one page ("ReadResults") for the model file of extension
/// `extension`. Answers "results_option" (integer: 0 a pair of results, 1 multiple load steps
/// in a .dtp file), the two check boxes "fretting_lc1" ("P + Qmax") and "fretting_lc2" ("P +
/// Qmin"), the two result files "fretting_file" (a list of texts), the ".dtp" file
/// "fretting_dtp_file" (text), and the two load cases in `loadCases` ("fretting_lcs").
class FrettingResultsReadWizard : public KELWizard {
    FXDECLARE(FrettingResultsReadWizard)
protected:
    FrettingResultsReadWizard() {}

public:
    FrettingResultsReadWizard(FX::FXWindow* owner, const FX::FXString& title, const KTools::String& extension);

    KTools::String extension;
    int resultsOption = 0;
    bool maxChecked = true;  ///< "P + Qmax"
    bool minChecked = true;  ///< "P + Qmin"
    KTools::List<KTools::String> files{KTools::String(), KTools::String()};
    KTools::List<KTools::ResultsId> loadCases{KTools::ResultsId{1, 0}, KTools::ResultsId{2, 0}};
    KTools::String dtpFile;
};

/// The nucleation wizard: the life model, its parameters, the averaging, the results file and
/// the residual stress, over the caller's display, surface, model copy, results copy, point
/// locator and state copy (none owned).
class FrettingNucleationWizard : public KELWizard {
    FXDECLARE(FrettingNucleationWizard)
protected:
    FrettingNucleationWizard() {}

public:
    FrettingNucleationWizard(FX::FXWindow* owner, const FX::FXString& title, const ViewCameraSet& view,
                             DisplayObject* display, GeomRecon* surface, KTools::FemModel* model,
                             KTools::FemResults* results, KTools::MeshTools* locator,
                             Fretting::FretModelData* state);

    ViewCameraSet view;
    DisplayObject* display = nullptr;
    GeomRecon* surface = nullptr;
    KTools::FemModel* model = nullptr;
    KTools::FemResults* results = nullptr;
    KTools::MeshTools* locator = nullptr;
    Fretting::FretModelData* state = nullptr;

    int modelKind = 0;  ///< 0 SEQ, 1 critical shear, 2 SWT, 3 Ruiz, 4 modified SWT
    int averaging = 0;  ///< 0 none, 1 element centroid, 2 user defined
    KTools::Dict<KTools::String, double> parameters;
    KTools::String saveFile;
    bool addResidual = false;
    KTools::InterpFunc residual;
    KTools::List<int> residualSurfaces;
};

/// The load-case pair page over a state copy: one check box per load case, labelled
/// "step_<load step>_substep_<sub-step>", and the mode "Pick pair" (0) or "Find pair" (1).
class ChooseLcPanel : public KELDialogPanel {
    FXDECLARE(ChooseLcPanel)
protected:
    ChooseLcPanel() {}

public:
    ChooseLcPanel(FX::FXComposite* parent, KELDataMixin* dialog, const Fretting::FretModelData* state);

    /// The label of one load case.
    static KTools::String CaseLabel(const KTools::ResultsId& loadCase);
    /// The mode and the checked load cases in list order; with none checked mode 1 and the first
    /// and the last load case.
    void GetResults(int& pairMode, KTools::List<KTools::ResultsId>& cases) const;

    const Fretting::FretModelData* state = nullptr;  ///< not owned
    KTools::List<bool> checked;  ///< one per load case of the state
    int mode = 0;
};

/// The region colour switch: "do_color_region" (a flag) starts as given.
class ColorRegionDialog : public KELDialogBox {
    FXDECLARE(ColorRegionDialog)
protected:
    ColorRegionDialog() {}

public:
    ColorRegionDialog(FX::FXWindow* owner, bool colorRegions);

    bool colorRegions = false;
};
