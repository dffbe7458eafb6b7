#pragma once
// The fitting-and-template step of an automatic crack growth run: one page ("FitTemp") that
// collects, before the growth plan, the front fitting of every crack front, the crack-front
// template options, the quantity that measures each growth step (distance, cycles or time),
// the scale node and a growth factor with a "grow" flag per front. It has no 3-D view. The
// wizard works on its own copy of the growth history; the records the opener passes are read
// by SetInputs and written only by GetResults, so Cancel changes nothing.
#include <memory>

#include <fx.h>

#include "gui/base/observed/obs_check_list.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_plan/options/fitting_options.hpp"
#include "gui/growth_plan/template_options.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "mesh_common/mesh_params.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/fit_front_params.hpp"

class CrackGrowth;
class FitTempWizard;
class KELChkFloatList;

class FitTempPanel : public KELWizardPanel,
                     public DoubleObserver,
                     public IntObserver,
                     public BoolObserver,
                     public FittingOptionsMixin,
                     public TemplateOptionsMixin {
    FXDECLARE(FitTempPanel)
protected:
    FitTempPanel() = default;

public:
    /// `history` is the wizard's copy (not owned; may be null): its last step gives the fronts.
    FitTempPanel(FX::FXComposite* parent, FitTempWizard* wizard, CrackGrowth* history);
    ~FitTempPanel() override;

    int NextPage() override { return 0; }

    void Update(double value, int tag) override;
    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;

    long onCmdMeshParameters(FX::FXObject*, FX::FXSelector, void*);
    long onCmdConfigureTemplate(FX::FXObject*, FX::FXSelector, void*);

    /// The number of fronts of the last crack step (0 without history).
    int StepFronts() const;
    /// The table rows show the growth factors' flags and values (as many rows as both allow).
    void ShowFactors();

    bool active = false;
    bool updating = false;
    FX::FXRadioButton* distanceButton = nullptr;  ///< not owned
    FX::FXRadioButton* cyclesButton = nullptr;    ///< not owned
    FX::FXRadioButton* timeButton = nullptr;      ///< not owned
    FX::FXLabel* scaleNodeLabel = nullptr;        ///< not owned
    FX::FXTextField* scaleNodeField = nullptr;    ///< not owned
    KELChkFloatList* factorTable = nullptr;       ///< not owned; null with fewer than two fronts
    Msh3D::MeshParams mesh;
    ObsCheckList<double> growthFactors;
    ObsInt extensionType;
    ObsDouble scaleNode;

private:
    FitTempWizard* wizard_ = nullptr;
    CrackGrowth* history_ = nullptr;
};

class FitTempWizard : public KELWizard {
    FXDECLARE(FitTempWizard)
protected:
    FitTempWizard() = default;

public:
    /// Keeps its own copy of `history` (which may be null).
    FitTempWizard(FX::FXWindow* owner, const FX::FXString& title, const CrackGrowth* history);
    ~FitTempWizard() override;

    /// Loads the page: the cycles and time choices from the growth parameters' load schedule,
    /// the fitting data of every front, the growth factors from the front multipliers, the
    /// meshing and template records, the extension type and the scale node.
    void SetInputs(const GrowthParams& growth, const KTools::List<FitFrontParams::FitData>& fits,
                   const Msh3D::MeshParams& mesh, const TemplateParams& templates, int extensionType, double scaleNode,
                   const KTools::List<double>& factors);
    /// Reads the page back after Finish: the fitting data, the meshing and template records,
    /// the extension type, the scale node, and per front its factor when it grows, else 0.
    void GetResults(KTools::List<FitFrontParams::FitData>& fits, Msh3D::MeshParams& mesh, TemplateParams& templates,
                    int& extensionType, double& scaleNode, KTools::List<double>& factors);
    /// The template options' two dialogs, supplied by the opener.
    void SetTemplateDialogs(const TemplateDialogs& dialogs);

    const CrackGrowth* History() const { return history_.get(); }

    FitTempPanel* page = nullptr;  ///< window child

private:
    std::unique_ptr<CrackGrowth> history_;
};
