/*
 * Shows placed flaws over a copy of the model in a modal wizard with one page. Show moves a copy
 * of each flaw by its placement, parts the selected copy from the rest and runs the wizard over
 * them. The page draws the flaws into the display's "flaw" group at its paints and updates and
 * then renders the display. Lifetimes are nested: the moved copies outlive the wizard, and the
 * wizard's display outlives the page that points into it.
 */
#include "gui/flaws/flaw_display_wizard.hpp"

#include "display/display_object.hpp"
#include "gui/flaws/flaw_preview.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// clang-format off
FXDEFMAP(FlawDisplayPanel) FlawDisplayPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FlawDisplayPanel::onPaint),
    FXMAPFUNC(SEL_UPDATE, 0, FlawDisplayPanel::onUpdate),
};
// clang-format on

FXIMPLEMENT(FlawDisplayPanel, KELGlWizardPanel, FlawDisplayPanelMap, ARRAYNUMBER(FlawDisplayPanelMap))

FlawDisplayPanel::FlawDisplayPanel(FXComposite* parent, FlawDisplayWizard* wizard_, DisplayObject* display_,
                                   const FlawGeometry* highlighted_, const KTools::List<const FlawGeometry*>& others_)
    : KELGlWizardPanel(parent, display_, wizard_, nullptr, 0, 0, 0, 0, 0, 2, 2, 2, 2), owner(wizard_),
      highlighted(highlighted_),
      others(others_)
{
    // The margin of 2 is the page's own, uncovered strip: the view fills the rest, and a page
    // wholly covered by its children would never receive the paint that draws the flaws.
}

// Clearing the group first lets paint and update call this as often as they like without piling up
// copies of the same triangles.
void FlawDisplayPanel::DrawFlaws()
{
    if (display == nullptr) return;
    display->ClearGroup("flaw");
    FlawPreview::DrawFlaws(*display, highlighted, others);
}

long FlawDisplayPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    KELGlWizardPanel::onPaint(sender, sel, ptr);
    // A page that is not the current one leaves the shared display alone. Returning 1 tells FOX
    // that the message was handled.
    if (wizard == nullptr || wizard->GetCurrentPage() != pageIndex || display == nullptr) return 1;
    if (!fitted) {
        // Set before the fit, so that a paint handled while the view is being reset does not start
        // a second one.
        fitted = true;
        // The flaws belong to the fitted view: they are drawn before the first fit.
        DrawFlaws();
        viewOpt->ResetView(true);
    }
    DrawFlaws();
    display->Render();
    return 1;
}

long FlawDisplayPanel::onUpdate(FXObject*, FXSelector, void*)
{
    // 0 tells FOX that the message was not handled.
    if (display == nullptr) return 0;
    DrawFlaws();
    display->Render();
    return 1;
}

// No message map of its own: every message goes to the KELWizard handlers.
FXIMPLEMENT(FlawDisplayWizard, KELGlWizard, nullptr, 0)

FlawDisplayWizard::FlawDisplayWizard(FXWindow* parent, const FXString& title, const ViewCameraSet& camera,
                                     const DisplayObject* modelDisplay, const FlawGeometry* highlighted,
                                     const KTools::List<const FlawGeometry*>& others)
    : KELGlWizard(parent, title, camera, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10,
                  10)
{
    // Made before the page, which is given the pointer.
    display = modelDisplay != nullptr ? new DisplayObject(*modelDisplay) : new DisplayObject();
    page = new FlawDisplayPanel(switcher, this, display, highlighted, others);
    AddPage(page, "FlawDisplay", KTools::String());
}

// Deleting a FOX window unlinks it from its parent, so getFirst moves on until no child is left.
// Left to the base class, the children would be deleted only after the display.
FlawDisplayWizard::~FlawDisplayWizard()
{
    // The page goes first: its view points into the display.
    while (switcher != nullptr && switcher->getFirst() != nullptr) delete switcher->getFirst();
    page = nullptr;
    delete display;
    display = nullptr;
}

// The result has one entry per flaw, at the same index, so an index into the flaws also fits the
// copies.
KTools::List<std::shared_ptr<FlawGeometry>> FlawDisplayWizard::MovedCopies(
    const KTools::List<const FlawGeometry*>& flaws, const KTools::List<FlawOrient>& orients)
{
    KTools::List<std::shared_ptr<FlawGeometry>> moved;
    for (int i = 0; i < flaws.Count(); ++i) {
        if (flaws[i] == nullptr) {
            moved.Append(nullptr);
            continue;
        }
        // With three flaws and one placement, the second and third get a default FlawOrient.
        const FlawOrient orient = i < orients.Count() ? orients[i] : FlawOrient();
        const FlawOrient::Placement placement = orient.RotationMatrix();
        moved.Append(std::shared_ptr<FlawGeometry>(flaws[i]->Transformed(placement.rotation.m, placement.translation)));
    }
    return moved;
}

void FlawDisplayWizard::Show(FXWindow* owner, const ViewCameraSet& camera, const DisplayObject* modelDisplay,
                             const KTools::List<const FlawGeometry*>& flaws, const KTools::List<FlawOrient>& orients,
                             int& selected)
{
    if (flaws.Count() == 0) return;
    // Written back to the caller: with three flaws, both -1 and 3 become 0.
    if (selected < 0 || selected >= flaws.Count()) selected = 0;
    const KTools::List<std::shared_ptr<FlawGeometry>> moved = MovedCopies(flaws, orients);
    KTools::List<const FlawGeometry*> others;
    // The selected entry may itself be null; the wizard then gets no highlighted flaw.
    for (int i = 0; i < moved.Count(); ++i)
        if (i != selected && moved[i] != nullptr) others.Append(moved[i].get());
    // Declared after the copies, so it is destroyed before them.
    FlawDisplayWizard wizard(owner, FXString(KTools::Translate("Flaw display")), camera, modelDisplay,
                             moved[selected].get(), others);
    wizard.execute(PLACEMENT_OWNER);
}
