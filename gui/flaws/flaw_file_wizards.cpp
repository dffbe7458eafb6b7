/*
 * Builds the wizards that place a flaw read from a file: an orientation page followed by a
 * template page. The base class keeps one data record with its own copy of the flaw, and both
 * pages work on that record, each with its own display. A derived constructor adds its orientation
 * page and then calls AddTemplatePage. Initialize copies the meshing parameters in, and
 * GetPlacement reads the placement, the meshing and the template values back out.
 */
#include "gui/flaws/flaw_file_wizards.hpp"

#include "display/display_object.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/flaws/flaw_orient_panel.hpp"
#include "gui/flaws/flaw_template_panel.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/sym_placement_pages.hpp"

using namespace FX;

FXIMPLEMENT(FlawFileWizardBase, KELGlWizard, nullptr, 0)
FXIMPLEMENT(FlawOrientWizard, FlawFileWizardBase, nullptr, 0)
FXIMPLEMENT(SymFlawOrientWizard, FlawFileWizardBase, nullptr, 0)

namespace {

/// The shape codes of a flaw read from a file.
constexpr int kFileCrack = 100;
constexpr int kFileNotch = 101;
constexpr int kFileVoid = 102;

}  // namespace

// The caller's flaw, display and reconstruction are copied, so nothing the pages do changes the
// originals. Either pointer may be null and is then replaced by an empty object.
FlawFileWizardBase::FlawFileWizardBase(FXWindow* parent, const FXString& title, const ViewCameraSet& camera,
                                       const FlawGeometry& fileFlaw, DisplayObject* modelDisplay, const GeomRecon* recon)
    : KELGlWizard(parent, title, camera, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10,
                  10)
{
    data = new FlawWizardData(nullptr);
    // The file flaw's geometry in a flaw of the wizard's own, refined once.
    auto flaw = std::make_unique<ParametricFlaw>();
    // Assigns the FlawGeometry part only; the members that ParametricFlaw adds keep their
    // defaults, apart from the division factor set next.
    static_cast<FlawGeometry&>(*flaw) = fileFlaw;
    flaw->division_factor = 1;
    data->flaw = std::move(flaw);
    // Any kind that is neither a crack nor a notch is entered as a void.
    if (fileFlaw.kind == FlawGeometry::kCrack) {
        data->flaw_type.Set(0);
        data->crack_type.Set(kFileCrack);
    } else if (fileFlaw.kind == FlawGeometry::kNotch) {
        data->flaw_type.Set(1);
        data->notch_type.Set(kFileNotch);
    } else {
        data->flaw_type.Set(2);
        data->void_type.Set(kFileVoid);
    }
    orientDisplay = modelDisplay != nullptr ? new DisplayObject(*modelDisplay) : new DisplayObject();
    orientRecon = recon != nullptr ? new GeomRecon(*recon) : new GeomRecon();
}

// For derived constructors, which name "Templates" as the page after "FlawOrient". The data record
// must already hold the flaw, as its template parameters become the starting values here.
void FlawFileWizardBase::AddTemplatePage(const ViewCameraSet& camera, DisplayObject* modelDisplay)
{
    templateDisplay = modelDisplay != nullptr ? new DisplayObject(*modelDisplay) : new DisplayObject();
    templatePage = new FlawTemplatePanel(switcher, this, camera, templateDisplay, data, nullptr, nullptr);
    AddPage(templatePage, "Templates", KTools::String());
    const FlawGeometry& flaw = *data->flaw;
    templatePage->from_file = true;
    data->template_params = flaw.template_params;
    if (flaw.kind == FlawGeometry::kCrack) {
        // The first radius stands for the template size. A crack whose file gave no radii starts
        // at 0, which also avoids reading from an empty list.
        data->user_template_radius = flaw.template_params.radii.Count() > 0 ? flaw.template_params.radii[0] : 0.0;
    } else if (flaw.kind == FlawGeometry::kNotch) {
        data->user_template_radius = flaw.template_params.notch_radius;
    } else {
        // A void starts with templates on but with no radii, whatever its record held.
        data->template_params.use_templates = true;
        data->template_params.radii.Clear();
        data->user_template_radius = 0.0;
    }
}

FlawFileWizardBase::~FlawFileWizardBase()
{
    // The pages go first: their views and bound widgets point into the displays and the record.
    while (switcher != nullptr && switcher->getFirst() != nullptr) delete switcher->getFirst();
    // Nothing points into the record any more once the pages are gone. A wizard without a template
    // page has no template display, and deleting null does nothing.
    delete data;
    delete templateDisplay;
    delete orientRecon;
    delete orientDisplay;
}

// Can be called again to start over: it empties the list of placed flaws and puts the flaw's own
// template parameters back, dropping edits made in the record since.
void FlawFileWizardBase::Initialize(const Msh3D::MeshParams& meshing)
{
    if (templatePage != nullptr) {
        templatePage->mesh_params = meshing;
        templatePage->placed_flaws.Clear();
    }
    if (data->flaw != nullptr) data->template_params = data->flaw->template_params;
}

// Without a template page, `meshing` keeps the value the caller passed in.
void FlawFileWizardBase::GetPlacement(FlawOrient& orient, Msh3D::MeshParams& meshing, TemplateParams& templates)
{
    orient = data->GetOrient();
    if (templatePage != nullptr) meshing = templatePage->mesh_params;
    const int output = data->sierra_output.value;
    // The number is checked before the cast, so only values from WITH_TEMPLATE to TEMPLATE_ONLY
    // get through and anything else becomes WITH_TEMPLATE. The result is stored in the record
    // first, because `templates` is copied from it afterwards.
    const bool known = output >= TemplateParams::WITH_TEMPLATE && output <= TemplateParams::TEMPLATE_ONLY;
    data->template_params.model_output_type =
        known ? static_cast<TemplateParams::ModelOutputType>(output) : TemplateParams::WITH_TEMPLATE;
    templates = data->template_params;
}

FlawOrientWizard::FlawOrientWizard(FXWindow* parent, const FXString& title, const ViewCameraSet& camera,
                                   DisplayObject* modelDisplay, const GeomRecon* recon, KTools::GeoSearchTree* searchTree,
                                   const FlawGeometry& fileFlaw, NodeCoordHandler* nodeCoords)
    : FlawFileWizardBase(parent, title, camera, fileFlaw, modelDisplay, recon)
{
    auto* page = new FlawOrientPanel(switcher, this, camera, orientDisplay, orientRecon, searchTree, nodeCoords, data,
                                     true);
    AddPage(page, "FlawOrient", "Templates");
    data->flaw_shown.Set(false);
    AddTemplatePage(camera, modelDisplay);
}

SymFlawOrientWizard::SymFlawOrientWizard(FXWindow* parent, const FXString& title, const ViewCameraSet& camera,
                                         DisplayObject* modelDisplay, const GeomRecon* recon,
                                         KTools::GeoSearchTree* searchTree, const FlawGeometry& fileFlaw,
                                         NodeCoordHandler* nodeCoords, const KTools::FemModel* model,
                                         const KTools::List<int>& surfaceNodes, const KTools::String& surfaceName,
                                         int surfaceCode, const KTools::Vec3D& normal, double offset)
    : FlawFileWizardBase(parent, title, camera, fileFlaw, modelDisplay, recon)
{
    // The symmetry data must be complete before PrepareForPlane runs, since the page is given the
    // record and not the plane itself.
    data->symmetric.Set(true);
    data->sym_surface_nodes = surfaceNodes;
    data->sym_surface_name = surfaceName;
    data->sym_surface_code = surfaceCode;
    // The normal's three components come first, then the offset.
    data->sym_plane = {normal.x, normal.y, normal.z, offset};
    // The plane is prepared here: the page keeps this set-up when it is first shown.
    data->placement_changed = true;
    orientPage = new SymFlawOrientPanel(switcher, this, camera, orientDisplay, orientRecon, searchTree, nodeCoords,
                                        data, model, true);
    orientPage->PrepareForPlane();
    AddPage(orientPage, "FlawOrient", "Templates");
    AddTemplatePage(camera, modelDisplay);
    data->flaw_shown.Set(false);
}
