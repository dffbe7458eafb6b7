#pragma once
// The fitting and template wizard of the growth commands, in the form they use it: it holds
// the records it is loaded with and hands them back unchanged (its pages are not built yet),
// and runs as one modal dialog through the widget kit's prompter.
#include <memory>

#include <fx.h>

#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "msh3d/base/mesh_params.hpp"
#include "msh3d/base/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/history/fit_front_params.hpp"

class FitTempWizard : public KELWizard {
    FXDECLARE(FitTempWizard)
protected:
    FitTempWizard() {}

public:
    /// Keeps its own copy of the crack-growth record (none for null).
    FitTempWizard(FX::FXWindow* owner, const FX::FXString& title, const CrackGrowth* history);
    ~FitTempWizard() override;

    void Load(const GrowthParams& growth, const KTools::List<FitFrontParams::FitData>& fits,
              const Msh3D::MeshParams& mesh, const TemplateParams& templates, int extensionType, double scaleNode,
              const KTools::List<double>& frontMultipliers);
    void Read(KTools::List<FitFrontParams::FitData>& fits, Msh3D::MeshParams& mesh, TemplateParams& templates,
              int& extensionType, double& scaleNode, KTools::List<double>& frontMultipliers) const;

    std::unique_ptr<CrackGrowth> history;
    GrowthParams growth;
    KTools::List<FitFrontParams::FitData> fits;
    Msh3D::MeshParams mesh;
    TemplateParams templates;
    int extensionType = 0;
    double scaleNode = 0.5;
    KTools::List<double> frontMultipliers;
};
