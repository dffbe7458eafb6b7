/*
 * Sets up the two pages of the wizard, the growth page and then the template page, on private
 * copies of the display, history and fitter, so the caller's own stay untouched while the user
 * edits. The merge data is not copied: both pages get the caller's object. After construction,
 * SetInputs fills the pages and runs the first computation, and GetResults reads the choices back.
 */
#include "gui/growth_plan/grow_merge_wizard.hpp"

#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/surface/grow_merge_data.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "fracture/growth/compute_growth.hpp"
#include "gui/growth_plan/grow_merge_display_panel.hpp"
#include "gui/growth_plan/merge_template_display_panel.hpp"
#include "gui/growth_plan/models/read_growth_rules.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/history/crack_growth.hpp"

using namespace FX;

FXIMPLEMENT(GrowMergeWizard, KELWizard, nullptr, 0)

GrowMergeWizard::GrowMergeWizard(FXWindow* owner, const FXString& title, const DisplayObject& display,
                                 const ViewCameraSet& viewSet, NodeCoordHandler* nodes, KTools::FemModel* model,
                                 const CrackGrowth& history, const FlawFront* fitter, GrowMergeData* merge)
    : KELWizard(owner, title, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10),
      view(viewSet),
      dispDisplay_(std::make_unique<DisplayObject>(display)),
      templDisplay_(std::make_unique<DisplayObject>(display)),
      history_(std::make_unique<CrackGrowth>(history)),
      fitter_(fitter != nullptr ? std::make_unique<FlawFront>(*fitter) : nullptr)
{
    // The main view usually shows the whole model: keep its direction, look at the crack.
    KTools::Vec3D centre;
    double radius = 0.0;
    // The camera is changed only when there is a fitter and a sphere around its old fronts can be
    // found; otherwise the caller's view is kept. Only the template page is given this view.
    if (fitter_ && ReadGrowth::CrackSphere(fitter_->oldPoints, ReadGrowth::PointDict(), centre, radius))
        view.current = KelKit::FitCameraToSphere(view.current, centre, radius, 1.0);
    dispPage = new GrowMergeDisplayPanel(switcher, this, dispDisplay_.get(), nodes, history_.get(), fitter_.get(),
                                         merge);
    // Without a model no runner is set here. The lambda keeps the bare pointer, so the model must
    // outlive the page.
    if (model != nullptr)
        dispPage->step.SetRunner([model](GrowthParams& p, GrowthVariables& v, CrackGrowth& g) {
            return ComputeGrowth::Run(p, v, *model, g);
        });
    AddPage(dispPage, "Disp", "Templ");
    templPage = new MergeTemplateDisplayPanel(switcher, &view, templDisplay_.get(), nodes, history_.get(),
                                              fitter_.get(), merge);
    AddPage(templPage, "Templ", "");
}

// Members are destroyed before the base class, so pages left to the base window would outlive the
// displays, history and fitter they point to. FOX unlinks a deleted child from its parent, so the
// base does not delete them again.
GrowMergeWizard::~GrowMergeWizard()
{
    // The pages draw on the wizard's display copies: they go first.
    delete templPage;
    delete dispPage;
    templPage = nullptr;
    dispPage = nullptr;
}

void GrowMergeWizard::SetInputs(const GrowthParams& growth, const GrowthVariables& variables,
                                const Msh3D::MeshParams& mesh, const TemplateParams& templates)
{
    // An empty list of radii gives 0.0 as the first radius.
    const double firstRadius = templates.radii.Count() > 0 ? templates.radii[0] : 0.0;
    // The factors go in before Initialise, which already computes with them. If Initialise throws,
    // the template page has not received its mesh or parameters.
    dispPage->LoadFactors(variables.front_mult);
    dispPage->Initialise(growth, variables, int(templates.radius_type), firstRadius);
    templPage->mesh = mesh;
    templPage->LoadParams(templates);
}

// Only the address is kept, so the flaw must outlive the page. Nothing is redrawn here; the
// outlines follow at the next "Crk Geom" toggle.
void GrowMergeWizard::SetFlaw(const FlawGeometry& flaw) { dispPage->flaw = &flaw; }

void GrowMergeWizard::SetTemplateDialogs(const TemplateDialogs& dialogs) { templPage->dialogs = dialogs; }

void GrowMergeWizard::GetResults(int& stepKind, double& medianExtension, double& cycles,
                                 KTools::List<FitFrontParams::FitData>& fits, Msh3D::MeshParams& mesh,
                                 TemplateParams& templates, KTools::List<double>& factors)
{
    // These values come from the controls, not from the step, so they are what the fields show.
    stepKind = dispPage->kind.Get();
    medianExtension = dispPage->median.Get();
    cycles = dispPage->cycles.Get();

    fits.Clear();
    // One entry is returned whatever the number of fronts. The page has a single discard and a
    // single extrapolation, so both ends of the front get the same value.
    FitFrontParams::FitData all;
    all.fitType = dispPage->fitType.Get();
    all.polyOrder = dispPage->order.Get();
    all.discardStart = dispPage->discard.Get();
    all.discardEnd = dispPage->discard.Get();
    all.extrapolateStart = dispPage->extrapolation.Get();
    all.extrapolateEnd = dispPage->extrapolation.Get();
    all.multPolyRatio = 5;
    all.mvPolyRange = 5;
    all.retainAllNodes = false;
    all.autoAdjustFit = false;
    all.isPartialFit = false;
    all.partialExtensionTol = 0.0;
    fits.Append(all);

    mesh = templPage->mesh;
    templPage->StoreParams(templates);

    factors.Clear();
    // The factors come from the step rather than from the table's list, so they are the ones the
    // step holds after a failed edit.
    const GrowthFactorList& entries = dispPage->step.factors;
    for (int i = 0; i < entries.Count(); ++i) {
        if (entries[i].grow && entries[i].factor == 0.0)
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Crack growth flag is true, but factor = 0.0"));
        // A front that does not grow is returned as 0.0, whatever its number: growing with 1.5 and
        // not growing with 2.0 give 1.5 and 0.0. The caller cannot tell a growing front with
        // factor 0.0 from one that is switched off; only the log shows it.
        factors.Append(entries[i].grow ? entries[i].factor : 0.0);
    }
}
