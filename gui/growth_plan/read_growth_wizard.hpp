#pragma once
// The read crack growth wizard: one growth step whose new crack-front points come from files.
// Its pages are "Read" (ReadCrackGrowthPanel: locating the files) and "Display"
// (ReadGrowthDisplayPanel: the fit, template and preview page). It computes nothing itself:
// the opener hands it the current parameters, runs it, and after Finish reads the results and
// the located files and passes them to the core's growth from file. Its camera is the saved
// view "(crack)" when the user has one, else the main view's, fitted to the crack.
#include <memory>

#include <fx.h>

#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "records/history/fit_front_params.hpp"

class DisplayObject;
class FlawFront;
class FlawGeometry;
class NodeCoordHandler;
class ReadCrackGrowthPanel;
class ReadGrowthDisplayPanel;
class ReadGrowthParamDialogs;

class ReadCrackGrowthWizard : public KELGlWizard {
    FXDECLARE(ReadCrackGrowthWizard)
protected:
    ReadCrackGrowthWizard();

public:
    /// `mainDisplay` is copied once per page (null: empty displays); `fitter` is the wizard's
    /// own copy of the core's fitter (null: a fitter without fronts). `nodes` is handed on and
    /// not used.
    ReadCrackGrowthWizard(FX::FXWindow* owner, const FX::FXString& title, const ViewCameraSet& view,
                          NodeCoordHandler* nodes, const DisplayObject* mainDisplay, std::unique_ptr<FlawFront> fitter);
    ~ReadCrackGrowthWizard() override;

    void SetMeshParams(const Msh3D::MeshParams& params);
    void SetFitParams(const KTools::List<FitFrontParams::FitData>& params);
    void SetTemplateParams(const TemplateParams& params);
    /// The caller's flaw, outlined in the preview; not owned.
    void SetFlawGeometry(const FlawGeometry* flaw);
    Msh3D::MeshParams& GetMeshParams();
    KTools::List<FitFrontParams::FitData>& GetFitParams();
    TemplateParams& GetTemplateParams();
    /// The dialogs of "Meshing parameters" and "Advanced options" (not owned; null: none).
    void SetParamDialogs(ReadGrowthParamDialogs* dialogs);
    /// `files` emptied, then a copy of the front-file dictionary.
    void GetFrontFiles(KTools::Dict<int, KTools::String>& files) const;

    /// Front number (0: one file of all fronts) to the located file.
    KTools::Dict<int, KTools::String> frontFiles;
    std::unique_ptr<FlawFront> fitter;
    std::unique_ptr<DisplayObject> readDisplay;
    std::unique_ptr<DisplayObject> previewDisplay;
    ReadCrackGrowthPanel* readPage = nullptr;       ///< the widget tree's
    ReadGrowthDisplayPanel* displayPage = nullptr;  ///< the widget tree's
    /// The pages started from the saved view "(crack)" (else from the main view's camera fitted
    /// to the crack's fronts).
    bool crackView = false;
};
