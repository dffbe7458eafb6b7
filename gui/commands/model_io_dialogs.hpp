#pragma once
// The dialogs the model import, export and preference commands and the boundary-condition view
// run, in the form those commands use them: each holds the record it is given and hands it back
// as the user left it. Their pages are not built yet; the toolkit dialogs among them run as one
// modal dialog through the widget kit's prompter, so the commands around them run and are
// tested now.
#include <memory>

#include <fx.h>

#include "gui/kit/kel_dialog_box.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/base/units.hpp"
#include "records/views/camera.hpp"
#include "records/views/view_camera_set.hpp"

class KelvaneObject;

/// The owner of a dialog of these commands: `owner`, or the root window when there is no main
/// window (a run without one).
FX::FXWindow* OwnerOrRoot(FX::FXWindow* owner);

/// The model import wizard: chooses the analysis code and the uncracked model (with its global
/// model, extra load-step files, retained nodes and FE units).
class MeshInWizard : public FX::FXDialogBox {
    FXDECLARE(MeshInWizard)
protected:
    MeshInWizard() {}

public:
    /// What the wizard starts from and gives back.
    struct Data {
        int analysisCode = -1;  ///< 2, 4, 8, 16 or 32; -1 none chosen
        KTools::String modelFile;
        KTools::String globalFile;
        KTools::List<KTools::FileName> extraFiles;
        /// Models the wizard already read; owned by the record.
        std::unique_ptr<KTools::FemModel> localModel;
        std::unique_ptr<KTools::FemModel> globalModel;
        KTools::List<int> retainedNodes;
        bool retainAutoCutSurf = false;
        Units femUnits;
    };

    /// `owner` null: over the root window. The camera is the main view's; the application
    /// object stays the caller's.
    MeshInWizard(FX::FXWindow* owner, const KELView::Camera& camera, KelvaneObject* app);

    /// Runs the wizard modally; true when the user went through to the end, false on Cancel.
    bool Execute();

    KELView::Camera camera;
    KelvaneObject* app = nullptr;  ///< not owned
    Data data;
};

/// The model export wizard: chooses the analysis code and the file the current mesh goes to.
class MeshOutWizard : public FX::FXDialogBox {
    FXDECLARE(MeshOutWizard)
protected:
    MeshOutWizard() {}

public:
    struct Data {
        int analysisCode = -1;
        KTools::String fileName;
        bool hasGlobal = false;
        bool mergeGlobal = false;  ///< "Merge global and local portions"
        bool optionA = false;
        bool optionB = false;
    };

    MeshOutWizard(FX::FXWindow* owner, KelvaneObject* app);

    /// Runs the wizard modally; true when accepted.
    bool Execute();

    KelvaneObject* app = nullptr;  ///< not owned
    Data data;
};

/// The preferences dialog. Accepted, its store step writes the values of its panels into the
/// settings registry; so far those are the default FE and display units.
class PreferenceDialog : public FX::FXDialogBox {
    FXDECLARE(PreferenceDialog)
protected:
    PreferenceDialog() {}

public:
    /// The values start as the settings registry holds them.
    PreferenceDialog(FX::FXWindow* owner, int width, int height);

    /// Writes prog_defs/default_fem_units and prog_defs/default_display_units.
    void StoreSettings() const;

    int width = 0;
    int height = 0;
    KTools::String defaultFemUnits;
    KTools::String defaultDisplayUnits;
};

/// The boundary-condition viewing wizard over the current FE model. It has no pages yet, so
/// Execute ends at once.
class ViewBCsWizard : public KELVsWizard {
public:
    /// The model stays the caller's.
    ViewBCsWizard(FX::FXWindow* owner, const FX::FXString& title, const ViewCameraSet& view,
                  const KTools::FemModel* model);

    FX::FXString title;
    ViewCameraSet view;
    const KTools::FemModel* model = nullptr;  ///< not owned
};
