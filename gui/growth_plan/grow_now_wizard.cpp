/*
 * Runs one interactive growth step as a two-page dialog whose edits stay private until the caller
 * asks for them. The constructor copies the display twice, once per page, but the history and the
 * fitter only once, so both pages work on the same step. Initialise then loads the display page
 * before the template page, and CollectResults reads both back after Finish. Dialogs and the flaw
 * are passed straight through to the pages, which keep the flaw by pointer.
 */
#include "gui/growth_plan/grow_now_wizard.hpp"

#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/growth_display_panel.hpp"
#include "gui/growth_plan/models/grow_now_results.hpp"
#include "gui/growth_plan/template_display_panel.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"
#include "records/views/view_mngr_base.hpp"

using namespace FX;

// The null map with count 0 means that this class handles no messages itself; they all go to
// KELWizard.
FXIMPLEMENT(GrowNowWizard, KELWizard, nullptr, 0)

GrowNowWizard::GrowNowWizard(FXWindow* owner, const ViewCameraSet& viewSet)
    : KELWizard(owner, "Grow crack", DECOR_ALL), view(viewSet)
{
}

GrowNowWizard::GrowNowWizard(FXWindow* owner, const FXString& title, const DisplayObject& display,
                             const ViewCameraSet& viewSet, NodeCoordHandler* nodes, KTools::FemModel* model,
                             const CrackGrowth& history, const FlawFront* fitter)
    : KELWizard(owner, title, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10),
      view(viewSet),
      dispDisplay_(std::make_unique<DisplayObject>(display)),
      templDisplay_(std::make_unique<DisplayObject>(display)),
      history_(std::make_unique<CrackGrowth>(history)),
      fitter_(fitter != nullptr ? std::make_unique<FlawFront>(*fitter) : nullptr)
{
    // The user's saved view of the crack, when there is one, is where both pages start; else
    // they start from the camera the caller passed.
    KELView::Camera crackCamera;
    // Only the current camera is replaced; the rest of the caller's view set stays as copied.
    if (ViewMngrBase::Instance().GetViewCamera(KTools::String(KTools::Translate("(crack)")), crackCamera))
        view.current = crackCamera;
    // Index -1 is the latest step, so the count has to be checked first; an empty history gives a
    // page for 0 fronts.
    const int fronts = history_->steps.Count() > 0 ? history_->steps[-1].fronts.Count() : 0;
    dispPage = new GrowthDisplayPanel(switcher, this, dispDisplay_.get(), nodes, history_.get(), fitter_.get(), model,
                                      fronts);
    AddPage(dispPage, "Disp", "Templ");
    templPage = new TemplateDisplayPanel(switcher, this, templDisplay_.get(), nodes, history_.get(), fitter_.get());
    AddPage(templPage, "Templ", "");
    // This has to follow the creation of the display page, because an entry made there takes
    // precedence over doFile.
    if (LookupData("do_file") == nullptr) InsertData("do_file", KELDataMixin::kObsBool, &doFile);
}

// Left alone, the child windows would be deleted by the base destructor, after the members they
// point to are gone.
GrowNowWizard::~GrowNowWizard()
{
    // The pages draw on the wizard's display copies: they go first.
    delete templPage;
    delete dispPage;
    templPage = nullptr;
    dispPage = nullptr;
}

// The display page loads first because only it can fail: on false it already holds the fit data,
// but the growth factors and the whole template page are still unloaded.
bool GrowNowWizard::Initialise(KTools::List<FitFrontParams::FitData> fits, const GrowthParams& growth,
                               const GrowthVariables& variables, const Msh3D::MeshParams& mesh,
                               const TemplateParams& templates, int units, const KTools::List<bool>& closed)
{
    if (dispPage == nullptr || templPage == nullptr) return false;
    dispPage->LoadFitData(fits);
    const bool relative = templates.radius_type == TemplateParams::RELATIVE;
    // The display page gets the first radius only: {40} in the relative mode passes true and 40,
    // an empty list passes 0.
    const double firstRadius = templates.radii.Count() > 0 ? templates.radii[0] : 0.0;
    if (!dispPage->LoadGrowthParams(growth, variables, units, relative, firstRadius)) return false;
    dispPage->RestrictForClosedFronts(closed);
    dispPage->closedFronts = closed;
    dispPage->LoadGrowthFactors(variables.front_mult);

    templPage->mesh = mesh;
    templPage->LoadParams(templates);
    templPage->closedFronts = closed;
    templPage->previewBuilt = true;
    return true;
}

void GrowNowWizard::SetTemplateDialogs(const TemplateDialogs& dialogs)
{
    if (templPage != nullptr) templPage->dialogs = dialogs;
}

void GrowNowWizard::SetFlawGeometry(const FlawGeometry& flaw)
{
    if (dispPage != nullptr) dispPage->SetFlawGeometry(&flaw);
    if (templPage != nullptr) templPage->flaw = &flaw;
}

void GrowNowWizard::CollectResults(KTools::List<FitFrontParams::FitData>& fits, GrowthParams& growth,
                                   GrowthVariables& variables, Msh3D::MeshParams& mesh, TemplateParams& templates,
                                   int& units)
{
    if (dispPage == nullptr || templPage == nullptr) return;
    dispPage->StoreFitData(fits);
    // StepValues is handed these parameters, so they must be copied out of the page before the
    // call.
    growth = dispPage->extensions.params;
    GrowNowResults::StepValues(growth, dispPage->extension.Get(), dispPage->scaleNode.Get(), dispPage->cycles.Get(),
                               dispPage->Factors(), variables);
    units = dispPage->extensions.unitCode;
    mesh = templPage->mesh;
    templPage->StoreParams(templates);
}
