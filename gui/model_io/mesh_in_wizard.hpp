#pragma once
// The model import wizard: how the model comes in (complete, to be divided into a global and a
// local model, or already divided), which analysis code wrote it, which files to read and, as the
// answers need them, extra ANSYS load-step files, the local submodel, the boundary-condition
// surfaces to retain and the units of the FE model. The pages read and check the models as they
// go; after Finish, TakeResult hands everything to the import command.
#include <fx.h>

#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/model_io/mesh_common.hpp"
#include "gui/model_io/models/mesh_import_data.hpp"
#include "records/views/view_camera_set.hpp"

class KelvaneObject;

class MeshInWizard : public KELVsWizard, public MeshCommonMixIn {
public:
    /// `owner` null: over the root window. The view record is the main window's; the application
    /// object gives the available analysis codes and stays the caller's.
    MeshInWizard(FX::FXWindow* owner, const ViewCameraSet& view, KelvaneObject* app);
    ~MeshInWizard() override;

    /// The file type and units code the command starts the wizard with.
    void SetStartValues(const MeshImportRecord& record);
    /// After Finish: moves the models into `record` and copies the rest.
    void TakeResult(MeshImportRecord& record);
    /// Runs the wizard as Execute does, its first step through the widget kit's prompter (the
    /// later steps run inside it): true when the user went through to Finish and no read failed.
    bool Run();

    /// Reads the model file of the import data into the model and checks it; with `collect`, fills
    /// the candidate BC sets. A failure is reported over `page` with the reader's own words, sets
    /// the read error flag and answers false: the calling page then stays open (its Verify
    /// answers false), so that the user can name another file or cancel.
    bool ReadModelChecked(KELWizardPanel* page, bool collect);
    /// Reads the global file of the import data into the global model. A file that cannot be
    /// read is reported over `page` ("Error reading file (%s)"), leaves the global model null and
    /// answers false: the calling page then stays (its Verify answers false). The read error flag
    /// is not touched.
    bool ReadGlobalModel(KELWizardPanel* page);

    ViewCameraSet view;
    KelvaneObject* app = nullptr;  ///< not owned
    MeshImportData data;
};
