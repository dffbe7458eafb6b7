/*
 * Builds a two-page wizard that locates the files of grown crack front points and then previews
 * the fronts fitted to them. Both pages work on one fitter and one dictionary of file names, owned
 * here and lent as plain pointers: "Read" fills the dictionary, "Display" reads the files it
 * names. Each page draws into its own copy of the main display, so neither changes the caller's.
 * The setters and getters pass straight to the "Display" page.
 */
#include "gui/growth_plan/read_growth_wizard.hpp"

#include "display/display_object.hpp"
#include "fracture/front_fit/flaw_front.hpp"
#include "gui/growth_plan/read_growth_pages.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/views/view_mngr_base.hpp"

using namespace FX;

FXIMPLEMENT(ReadCrackGrowthWizard, KELGlWizard, nullptr, 0)

ReadCrackGrowthWizard::ReadCrackGrowthWizard() = default;

ReadCrackGrowthWizard::ReadCrackGrowthWizard(FXWindow* owner, const FXString& title, const ViewCameraSet& viewSet,
                                             NodeCoordHandler*, const DisplayObject* mainDisplay,
                                             std::unique_ptr<FlawFront> fitterCopy)
    : KELGlWizard(owner, title, viewSet),
      fitter(fitterCopy ? std::move(fitterCopy) : std::make_unique<FlawFront>()),
      readDisplay(mainDisplay != nullptr ? std::make_unique<DisplayObject>(*mainDisplay) : std::make_unique<DisplayObject>())
{
    // The user's saved view of the crack, when there is one; else the main view's direction,
    // moved to look at the crack's fronts (the main view usually shows the whole model).
    KELView::Camera crackCamera;
    // The view is looked up under the translated name, so a view saved under another language's
    // name is not found.
    crackView = ViewMngrBase::Instance().GetViewCamera(KTools::String(KTools::Translate("(crack)")), crackCamera);
    if (crackView) {
        view.current = crackCamera;
    } else {
        KTools::Vec3D centre;
        double radius = 0.0;
        // Only the old front points count here, as no file is located yet. Without a sphere to
        // fit, the main view's camera stays. Fronts over x 0 to 2 and y 0 to 1 give centre (1,
        // 0.5, 0) and radius about 1.118.
        if (ReadGrowth::CrackSphere(fitter->oldPoints, ReadGrowth::PointDict(), centre, radius))
            view.current = KelKit::FitCameraToSphere(view.current, centre, radius, 1.0);
    }
    errorTitle = KTools::String(KTools::Translate("File read Error"));  // the one error its pages raise
    // The camera must be settled before this, since the pages start from it.
    readPage = new ReadCrackGrowthPanel(switcher, this, readDisplay.get(), fitter.get(), &frontFiles);
    AddPage(readPage, "Read", KTools::String("Display"));
    previewDisplay =
        mainDisplay != nullptr ? std::make_unique<DisplayObject>(*mainDisplay) : std::make_unique<DisplayObject>();
    displayPage = new ReadGrowthDisplayPanel(switcher, this, previewDisplay.get(), fitter.get(), &frontFiles);
    AddPage(displayPage, "Display", KTools::String());
}

ReadCrackGrowthWizard::~ReadCrackGrowthWizard()
{
    // The pages go with the widget tree; their displays after them (the second page's first).
    delete displayPage;
    displayPage = nullptr;
    delete readPage;
    readPage = nullptr;
    previewDisplay.reset();
    readDisplay.reset();
}

void ReadCrackGrowthWizard::SetMeshParams(const Msh3D::MeshParams& params) { displayPage->SetMeshParams(params); }

void ReadCrackGrowthWizard::SetFitParams(const KTools::List<FitFrontParams::FitData>& params)
{
    displayPage->SetFitParams(params);
}

void ReadCrackGrowthWizard::SetTemplateParams(const TemplateParams& params) { displayPage->SetTemplateParams(params); }

void ReadCrackGrowthWizard::SetParamDialogs(ReadGrowthParamDialogs* dialogs) { displayPage->SetParamDialogs(dialogs); }

void ReadCrackGrowthWizard::SetFlawGeometry(const FlawGeometry* flaw) { displayPage->SetFlawGeometry(flaw); }

Msh3D::MeshParams& ReadCrackGrowthWizard::GetMeshParams() { return displayPage->GetMeshParams(); }

// A preview change still waiting is refitted before the records are returned.
KTools::List<FitFrontParams::FitData>& ReadCrackGrowthWizard::GetFitParams() { return displayPage->GetFitParams(); }

// A relative radius comes back absolute: 40 percent of a mean extension of 0.1 gives 0.04.
TemplateParams& ReadCrackGrowthWizard::GetTemplateParams() { return displayPage->GetTemplateParams(); }

void ReadCrackGrowthWizard::GetFrontFiles(KTools::Dict<int, KTools::String>& files) const
{
    // Entries the caller had are dropped, not merged.
    files.Clear();
    for (auto it = frontFiles.Begin(); it.Valid(); it.Next()) files.Insert(it.Key(), it.Value());
}
