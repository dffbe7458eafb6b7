/*
 * Draws the two 3-D pages of a fretting nucleation wizard and recomputes what they show whenever
 * an option changes. A change of an observed value ends in the page's Refresh, which clears the
 * display, brings the shared FretModelData record up to date and draws the named groups from it.
 * The averaging page puts a bare life model into that record, while the results page runs the
 * nucleation preview and then reads the record's life model and contact data. Two flags gate
 * Refresh: busy suppresses it while values are set from code, and painted holds it back until
 * FirstDraw has run.
 */
#include "gui/fretting/fretting_nucleation_views.hpp"

#include <cmath>
#include <exception>
#include <fstream>

#include "display/display_object.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/fretting/fretting_nucleation_wizard.hpp"
#include "gui/fretting/models/fret_contour.hpp"
#include "gui/fretting/models/fret_nucleation_draw.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_progress_dialog.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using KELView::Color;

namespace {

const Color kMagenta(1.0f, 0.0f, 1.0f, 1.0f);
const Color kGreen(0.0f, 1.0f, 0.0f, 1.0f);
const Color kBlue(0.0f, 0.0f, 1.0f, 1.0f);

// Tags of the observed values, so that one Update tells them apart.
enum Tag : int {
    kTagEdge = 1,
    kTagLength,
    kTagRegion,
    kTagSlip,
    kTagRotation,
    kTagSlipScale,
    kTagNodes,
    kTagNodeIds,
    kTagMaster,
    kTagSlave,
    kTagBasis,
    kTagBasisScale,
    kTagSlipDir,
    kTagSlipDirScale,
    kTagText,
    kTagContours,
    kTagSurface,
    kTagQuantity,
};

// The cast of the first flag makes the whole chain of | run on unsigned integers instead of
// between different enum types.
constexpr FXuint kFieldOptions = FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

double Length(const Vec3D& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The bare life model the scale page needs for the slip directions.
void PrepareBareModel(Fretting::FretModelData& record, KTools::FemModel* model, KTools::FemResults* results,
                      KTools::MeshTools* locator)
{
    // The assignment destroys the life model the record held before, together with its results, so
    // no pointer or reference into the old one may be kept across this call.
    record.life_model = std::make_unique<Fretting::FrettingNucleationLife>();
    Fretting::FrettingNucleationLife& life = *record.life_model;
    // The model, results and locator are handed over as plain pointers; the record owns the life
    // model but none of these three, so they have to outlive it.
    life.fem_model = model;
    life.fem_results = results;
    life.mesh_tools = locator;
    life.SetLoadCases(record.first_load_case, record.last_load_case);
    const Fretting::FretContactData& data = record.contact_data;
    life.SetContactNodes(data.closed_node_ids, data.closed_node_points, data.contact_normals,
                         data.closed_node_partners, data.closed_node_projections);
}

// The slip directions of the record's model; none without frames to build them from.
void SlipDirections(Fretting::FretModelData* record, List<Vec3D>& points, List<Vec3D>& vectors)
{
    // Both lists are emptied before the first early return, so a caller that passes used lists
    // gets empty ones, never stale vectors, when there is no model.
    points.Clear();
    vectors.Clear();
    if (record == nullptr || !record->life_model) return;
    Fretting::FrettingNucleationLife& life = *record->life_model;
    if (life.contact_nodes.Count() == 0 || life.fem_model == nullptr) return;
    life.GetDisplayVectors(points, vectors);
}

// The error box of a computation that failed; the wizard stays where it is.
void ShowError(FXWindow* parentWindow, const char* what)
{
    UiPrompter::Current().Message(MessageKind::Error, parentWindow, KTools::Translate("Fretting nucleation"),
                                  FXString(what));
}

}  // namespace

// Rebuilds one group from the surface's edge curves. BeginGroup and EndGroup run even when the
// surface is null, so the group is then left empty instead of keeping an old outline. Curves that
// are null or have no spans are skipped, which also keeps the division by steps away from zero.
void DrawFrettingModelOutline(DisplayObject& display, const GeomRecon* surface, const String& group)
{
    display.ClearGroup(group);
    display.BeginGroup(group);
    if (surface != nullptr) {
        for (auto it = surface->edges.Begin(); it.Valid(); it.Next()) {
            const KTools::BSpline3D* curve = it.Value().curve.get();
            if (curve == nullptr) continue;
            const int n = curve->SpanCount();
            if (n <= 0) continue;
            const int steps = 2 * n;
            // The parameter runs from 0 to 1 in equal steps: a curve of 3 spans gives 6 pieces,
            // and k = 2 joins the points at 2/6 and 3/6. The cast to double matters, because
            // integer division would give 0 for each k below steps and collapse the pieces. The
            // last piece ends at exactly 1.
            for (int k = 0; k < steps; ++k)
                display.AddVector(curve->Evaluate(double(k) / steps), curve->Evaluate(double(k + 1) / steps));
        }
    }
    display.EndGroup();
}

// ----- The averaging page -----

FXDEFMAP(FrettingViewPage) FrettingViewPageMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FrettingViewPage::onPaint),
    FXMAPFUNC(SEL_TIMEOUT, FrettingViewPage::ID_FIRST_DRAW, FrettingViewPage::onFirstDraw),
};
FXIMPLEMENT(FrettingViewPage, KELGlWizardPanel, FrettingViewPageMap, ARRAYNUMBER(FrettingViewPageMap))

FrettingViewPage::FrettingViewPage(FXComposite* parent, FrettingNucleationWizard* wizard,
                                   const ViewCameraSet& viewRecord, DisplayObject* pageDisplay, GeomRecon* geometry,
                                   KTools::FemModel* femModel, KTools::FemResults* femResults,
                                   KTools::MeshTools* meshTools, Fretting::FretModelData* state)
    : KELGlWizardPanel(parent, pageDisplay, wizard, nullptr),
      nucWizard(wizard),
      view(viewRecord),
      surface(geometry),
      model(femModel),
      results(femResults),
      locator(meshTools),
      record(state)
{
}

// A timer still pending would otherwise deliver its message to a destroyed window.
FrettingViewPage::~FrettingViewPage() { getApp()->removeTimeout(this, ID_FIRST_DRAW); }

void FrettingViewPage::show()
{
    KELGlWizardPanel::show();
    // The timer is only for the first drawing, and only once the window exists on the screen side
    // (id() is not 0). Whichever comes first, this timer or a paint, does the drawing; the other
    // then finds painted set.
    if (!painted && id() != 0) getApp()->addTimeout(this, ID_FIRST_DRAW, 1);
}

// The timer's way into the first drawing. It can come after the user has moved to another page;
// FirstDraw then returns false with painted still unset, and the next show or paint tries again.
long FrettingViewPage::onFirstDraw(FXObject*, FXSelector, void*)
{
    FirstDraw();
    return 1;
}

bool FrettingViewPage::FirstDraw()
{
    if (nucWizard == nullptr || nucWizard->GetCurrentPage() != pageIndex || display == nullptr) return false;
    if (!painted) {
        // Set before Refresh for two reasons: Refresh returns at once while painted is false, and
        // a paint that arrives during the computation, for instance while a message box is open,
        // must not start a second first drawing.
        painted = true;
        Refresh();
        viewOpt->ResetView(true);
        // Has to follow Refresh, which hides "solid" on both pages; in the opposite order the
        // group would be hidden again in the first picture.
        display->SetGroupVisible("solid", true);
        display->SetGroupVisible("mesh", false);
    }
    return true;
}

long FrettingViewPage::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    // The base class paints first, then the display is rendered. While the page is not the
    // wizard's current one FirstDraw is false, so a stray paint neither starts the computation nor
    // renders.
    KELGlWizardPanel::onPaint(sender, sel, ptr);
    if (FirstDraw()) display->Render();
    return 1;
}

// With an empty message map of its own, the class gets its paint and timeout messages through the
// map of FrettingViewPage.
FXIMPLEMENT(NucleationScalePanel, FrettingViewPage, nullptr, 0)

NucleationScalePanel::NucleationScalePanel(FXComposite* parent, FrettingNucleationWizard* wizard,
                                           const ViewCameraSet& viewRecord, DisplayObject* pageDisplay,
                                           GeomRecon* geometry, KTools::FemModel* femModel,
                                           KTools::FemResults* femResults, KTools::MeshTools* meshTools,
                                           Fretting::FretModelData* state)
    : FrettingViewPage(parent, wizard, viewRecord, pageDisplay, geometry, femModel, femResults, meshTools, state)
{
    data = wizard;
    // Refresh does nothing while busy is set, so attaching the observers and setting the start
    // values below triggers no drawing of a half-built page. It is released as the last step of
    // the constructor.
    busy = true;
    auto* group = new FXGroupBox(this, KTools::Translate("Stress/strain averaging:"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_Y);
    auto* matrix = new FXMatrix(group, 2, MATRIX_BY_COLUMNS);
    new KELCheckButtonObs(&showEdge, matrix, KTools::Translate("Show edge-of-contact:"));
    // The matrix fills its two columns child by child. A check button takes one cell, so an empty
    // frame takes the other and the next label starts a new row; without it, labels and fields
    // would be shifted by one cell from there on.
    new FXFrame(matrix, 0);
    lengthLabel = new FXLabel(matrix, KTools::Translate("Averaging length: "));
    lengthField = new KELFloatFieldObs(&length, matrix, 12, nullptr, 0, kFieldOptions);
    regionCheck = new KELCheckButtonObs(&showRegion, matrix, KTools::Translate("Show averaging region:"));
    new FXFrame(matrix, 0);
    new KELCheckButtonObs(&showSlip, matrix, KTools::Translate("Show slip direction:"));
    new FXFrame(matrix, 0);
    auto* rotateLabel = new FXLabel(matrix, KTools::Translate("Rotate slip: "));
    auto* rotateField = new KELFloatFieldObs(&rotation, matrix, 12, nullptr, 0, kFieldOptions);
    auto* scaleLabel = new FXLabel(matrix, KTools::Translate("Scale slip display: "));
    auto* scaleField = new KELFloatFieldObs(&slipScale, matrix, 12, nullptr, 0, kFieldOptions);
    // The rotation and scale widgets follow the slip check button through this group. The
    // averaging widgets are not in such a group: they depend on a choice made on another page, so
    // Refresh enables and disables them by hand.
    KELEnableGroupObs* slipGroup = AddEnableGroup(showSlip);
    slipGroup->AddWidget(rotateLabel);
    slipGroup->AddWidget(rotateField);
    slipGroup->AddWidget(scaleLabel);
    slipGroup->AddWidget(scaleField);
    lengthLabel->disable();
    lengthField->disable();
    regionCheck->disable();

    // The panel inherits one observer base for each value type. The cast names the base that fits
    // the observed value, and so which Update overload is called.
    showEdge.AddObserver(static_cast<BoolObserver*>(this), kTagEdge);
    length.AddObserver(static_cast<DoubleObserver*>(this), kTagLength);
    showRegion.AddObserver(static_cast<BoolObserver*>(this), kTagRegion);
    showSlip.AddObserver(static_cast<BoolObserver*>(this), kTagSlip);
    rotation.AddObserver(static_cast<DoubleObserver*>(this), kTagRotation);
    slipScale.AddObserver(static_cast<DoubleObserver*>(this), kTagSlipScale);

    showEdge.Set(false);
    // The start value comes from the wizard's "initial_length_scale"; without a wizard it is 0.
    length.Set(wizard != nullptr ? wizard->GetDouble("initial_length_scale") : 0.0);
    showRegion.Set(false);
    showSlip.Set(false);
    rotation.Set(0.0);
    slipScale.Set(1.0);
    if (display != nullptr) DrawFrettingModelOutline(*display, surface, "fretting_model");
    busy = false;
}

// Neither overload looks at the value or the tag: Refresh reads all observed values afresh, so a
// new option needs an observer and a drawing step but no case here.
void NucleationScalePanel::Update(double, int) { Refresh(); }
void NucleationScalePanel::Update(bool, int) { Refresh(); }

void NucleationScalePanel::Activate()
{
    // The wizard's camera only when the wizard shows the page, not on every option change.
    if (!busy) KELGlWizardPanel::Activate();
    Refresh();
}

// Order matters here: the display is cleared, the bare life model is built, the widgets are
// matched to the wizard's averaging choice, and only then are the groups drawn.
// DrawAveragingDisplay takes its slip directions from the model built here, and the region flag
// may be switched off just before it is read.
void NucleationScalePanel::Refresh()
{
    if (busy || !painted || display == nullptr) return;
    display->ClearAll();
    if (record != nullptr) PrepareBareModel(*record, model, results, locator);
    // Averaging counts as chosen only for the value 2 of "do_averaging". For other values, or
    // without a wizard, the length and region widgets are disabled and the region is not drawn.
    const bool averaged = nucWizard != nullptr && nucWizard->GetInt("do_averaging") == 2;
    if (averaged) {
        lengthLabel->enable();
        lengthField->enable();
        regionCheck->enable();
    } else {
        lengthLabel->disable();
        lengthField->disable();
        regionCheck->disable();
        // Setting showRegion notifies this panel, which would call Refresh again from inside
        // Refresh. The flag makes that nested call return at once.
        busy = true;
        showRegion.Set(false);
        busy = false;
    }
    display->SetGroupVisible("solid", false);
    // ClearAll above has also removed the outline drawn in the constructor, so it is drawn again
    // on each refresh.
    DrawFrettingModelOutline(*display, surface, "fretting_model");
    DrawAveragingDisplay();
    display->Render();
}

// Each of the three groups is cleared before its option is tested, so switching an option off
// removes its drawing even when this method is called without Refresh. The edge and the region
// need the record's contact data; the slip directions need its life model.
void NucleationScalePanel::DrawAveragingDisplay()
{
    if (display == nullptr) return;
    const Fretting::FretContactData* contact = record != nullptr ? &record->contact_data : nullptr;
    display->ClearGroup("fretting_avg_eoc");
    if (showEdge.Get() && contact != nullptr) {
        display->BeginGroup("fretting_avg_eoc");
        for (int i = 0; i < contact->eoc_points.Count(); ++i) display->AddMarker(contact->eoc_points[i]);
        // The edge points keep the current marker colour and their projections are green, which
        // tells the two sides apart. The lists are walked separately, so they may differ in
        // length.
        display->PushMarkerColor(kGreen);
        for (int i = 0; i < contact->eoc_projections.Count(); ++i) display->AddMarker(contact->eoc_projections[i]);
        display->PopMarkerColor();
        display->EndGroup();
    }
    display->ClearGroup("fretting_avg_scale");
    if (showRegion.Get() && contact != nullptr) {
        display->BeginGroup("fretting_avg_scale");
        const double l = length.Get();
        for (int i = 0; i < contact->eoc_points.Count(); ++i) {
            const Vec3D& p = contact->eoc_points[i];
            // There may be fewer frames than edge points. A point without a frame gets a zero
            // normal instead of a read past the end of the list.
            const Vec3D n = i < contact->eoc_frames.Count() ? contact->eoc_frames[i].e2 : Vec3D{0.0, 0.0, 0.0};
            const Vec3D c = FretGui::AveragingCentre(p, n, l);
            display->AddMarker(c);
            display->AddVector(p, c);
            display->PushPolyColor(Color(0.0f, 0.0f, 1.0f, 0.8f));
            display->PushOpacity(0.8);
            const std::vector<Vec3D> sphere = FretGui::SphereTriangles(p, l);
            // The vector is a flat list with three points to a triangle. Testing t + 2 against the
            // size drops an incomplete tail (7 points give the triangles at 0 and 3) and is also
            // right for an empty vector, where size() - 2 would wrap around to a huge number.
            for (size_t t = 0; t + 2 < sphere.size(); t += 3) display->AddTriangle(sphere[t], sphere[t + 1], sphere[t + 2]);
            display->PopOpacity();
            display->PopPolyColor();
        }
        display->EndGroup();
    }
    display->ClearGroup("fretting_avg_slipdir");
    if (showSlip.Get()) {
        List<Vec3D> points, vectors;
        SlipDirections(record, points, vectors);
        display->BeginGroup("fretting_avg_slipdir");
        display->PushLineWidth(2.0);
        display->PushVectorColor(kBlue);
        const double s = slipScale.Get();
        // The shorter list sets the end, and a vector of length 0 is skipped because it has no
        // direction to turn or draw. The rotation is applied first and the scale afterwards, so
        // the scale field changes only the length of the arrow.
        for (int i = 0; i < vectors.Count() && i < points.Count(); ++i) {
            if (Length(vectors[i]) == 0.0) continue;
            const Vec3D d = FretGui::RotateSlipDirection(vectors[i], rotation.Get());
            display->AddVector(points[i], points[i] + d * s);
        }
        display->EndGroup();
        display->PopLineWidth();
        display->PopVectorColor();
    }
}

// ----- The results page -----

FXDEFMAP(FrettingContourPanel) FrettingContourPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, FrettingContourPanel::ID_SAVE_TO_FILE, FrettingContourPanel::onCmdSaveToFile),
};
// Its own map adds only the save button; paint and timeout messages are still handled by
// FrettingViewPage's map.
FXIMPLEMENT(FrettingContourPanel, FrettingViewPage, FrettingContourPanelMap, ARRAYNUMBER(FrettingContourPanelMap))

FrettingContourPanel::FrettingContourPanel(FXComposite* parent, FrettingNucleationWizard* wizard,
                                           const ViewCameraSet& viewRecord, DisplayObject* pageDisplay,
                                           GeomRecon* geometry, KTools::FemModel* femModel,
                                           KTools::FemResults* femResults, KTools::MeshTools* meshTools,
                                           Fretting::FretModelData* state)
    : FrettingViewPage(parent, wizard, viewRecord, pageDisplay, geometry, femModel, femResults, meshTools, state)
{
    data = wizard;
    busy = true;
    // The display names are needed before the widgets are made, since the check and radio buttons
    // below take their captions from them. Without a record both captions stay blank.
    if (record != nullptr) {
        masterName = FretGui::SurfaceDisplayName(record->contact_data.contact_surface.CStr()).c_str();
        slaveName = FretGui::SurfaceDisplayName(record->contact_data.opposite_surface.CStr()).c_str();
    }
    // The parameter named data is the record to fill and hides the panel's own data member, which
    // is the wizard. If the model, the results or the locator is null, the builder returns without
    // an error and leaves the contact data as it was.
    contactBuilder = [this](Fretting::FretModelData& data) {
        if (model == nullptr || results == nullptr || locator == nullptr) return;
        data.contact_data.Build(*model, *results, *locator, data.contact_pairs, data.load_cases);
    };
    // Both functions are handed to the preview only once, when ComputeNucleation first creates it.
    // Anything that replaces them has to do so before that call.
    modelFactory = FretGui::MakeNucleationModel;

    auto* group = new FXGroupBox(this, KTools::Translate("Display fretting:"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_Y);
    auto* row = new FXHorizontalFrame(group, 0);
    new KELCheckButtonObs(&nodesInContact, row, KTools::Translate("Nodes in contact"));
    new KELCheckButtonObs(&nodeIds, row, KTools::Translate("Node ids"));
    row = new FXHorizontalFrame(group, 0);
    new KELCheckButtonObs(&masterSurface, row, masterName.CStr());
    new KELCheckButtonObs(&slaveSurface, row, slaveName.CStr());
    row = new FXHorizontalFrame(group, 0);
    new KELCheckButtonObs(&localBasis, row, KTools::Translate("Local basis"));
    KELEnableGroupObs* basisGroup = AddEnableGroup(localBasis);
    basisGroup->AddWidget(new FXLabel(row, KTools::Translate("scale:")));
    basisGroup->AddWidget(new KELFloatFieldObs(&basisScale, row, 8, nullptr, 0, kFieldOptions));
    row = new FXHorizontalFrame(group, 0);
    new KELCheckButtonObs(&slipDirection, row, KTools::Translate("Slip direction:"));
    KELEnableGroupObs* slipGroup = AddEnableGroup(slipDirection);
    slipGroup->AddWidget(new FXLabel(row, KTools::Translate("scale:")));
    slipGroup->AddWidget(new KELFloatFieldObs(&slipScale, row, 8, nullptr, 0, kFieldOptions));
    // The text and the contour boxes show the same two choices.
    for (ObsBool* on : {&nucleationText, &nucleationContours}) {
        auto* column = new FXVerticalFrame(group, 0);
        new KELCheckButtonObs(on, column, KTools::Translate(on == &nucleationText ? "Nucleation text:"
                                                                                   : "Nucleation contours:"));
        auto* box = new FXVerticalFrame(column, FXuint(FRAME_GROOVE));
        KELEnableGroupObs* boxGroup = AddEnableGroup(*on);
        auto* quantities = new FXHorizontalFrame(box, 0);
        // The numbers given to the radio buttons are the codes DrawNucleationResults tests:
        // quantity 0 is cycles and 1 the parameter, surfaceChoice 0 is the contact surface and 1
        // the opposite one.
        boxGroup->AddWidget(new KELRadioButtonObs(&quantity, 0, quantities, KTools::Translate("cyles  ")));
        boxGroup->AddWidget(new KELRadioButtonObs(&quantity, 1, quantities, KTools::Translate("parameter")));
        auto* surfaces = new FXHorizontalFrame(box, 0);
        boxGroup->AddWidget(new KELRadioButtonObs(&surfaceChoice, 0, surfaces, masterName.CStr()));
        boxGroup->AddWidget(new KELRadioButtonObs(&surfaceChoice, 1, surfaces, slaveName.CStr()));
    }
    new FXButton(group, KTools::Translate("Save to File"), nullptr, this, ID_SAVE_TO_FILE);

    nodesInContact.AddObserver(static_cast<BoolObserver*>(this), kTagNodes);
    nodeIds.AddObserver(static_cast<BoolObserver*>(this), kTagNodeIds);
    masterSurface.AddObserver(static_cast<BoolObserver*>(this), kTagMaster);
    slaveSurface.AddObserver(static_cast<BoolObserver*>(this), kTagSlave);
    localBasis.AddObserver(static_cast<BoolObserver*>(this), kTagBasis);
    basisScale.AddObserver(static_cast<DoubleObserver*>(this), kTagBasisScale);
    slipDirection.AddObserver(static_cast<BoolObserver*>(this), kTagSlipDir);
    slipScale.AddObserver(static_cast<DoubleObserver*>(this), kTagSlipDirScale);
    nucleationText.AddObserver(static_cast<BoolObserver*>(this), kTagText);
    nucleationContours.AddObserver(static_cast<BoolObserver*>(this), kTagContours);
    surfaceChoice.AddObserver(static_cast<IntObserver*>(this), kTagSurface);
    quantity.AddObserver(static_cast<IntObserver*>(this), kTagQuantity);

    // The start values are set only after the observers are attached, so each Set may call Update;
    // busy is still true and no computation starts from here.
    for (ObsBool* flag : {&nodesInContact, &nodeIds, &masterSurface, &slaveSurface, &localBasis, &slipDirection,
                          &nucleationText, &nucleationContours})
        flag->Set(false);
    basisScale.Set(1.0);
    slipScale.Set(1.0);
    surfaceChoice.Set(0);
    quantity.Set(0);
    if (display != nullptr) DrawFrettingModelOutline(*display, surface, "fretting_model");
    busy = false;
    painted = false;
}

void FrettingContourPanel::Update(double, int) { Refresh(); }
void FrettingContourPanel::Update(bool, int) { Refresh(); }
void FrettingContourPanel::Update(int, int) { Refresh(); }

bool FrettingContourPanel::IsValid()
{
    // A failed computation blocks the page until a later one succeeds. Before the first
    // computation there is no preview to ask, so failed alone decides.
    return !failed && (!preview || preview->FinishAllowed());
}

void FrettingContourPanel::Activate()
{
    if (!busy) KELGlWizardPanel::Activate();
    Refresh();
}

// ComputeNucleation comes before the drawing because it can replace the life model and the contact
// data that the drawing methods read. Its result is not tested: after a failure the methods draw
// what the record then holds, and they check the life model for null themselves. The final Render
// is needed because DrawNucleationResults returns early, without rendering, when text and contours
// are both off.
void FrettingContourPanel::Refresh()
{
    if (busy || !painted || display == nullptr) return;
    display->ClearAll();
    ComputeNucleation();
    display->SetGroupVisible("solid", false);
    DrawFrettingModelOutline(*display, surface, "fretting_model");
    DrawContactDisplay();
    DrawNucleationResults();
    display->Render();
}

// Collects the wizard's inputs, runs the preview and turns its outcome into the message line, a
// box or the failed flag that IsValid reads. False also comes back when there is no record or
// wizard; in that case failed is left unchanged.
bool FrettingContourPanel::ComputeNucleation()
{
    if (record == nullptr || nucWizard == nullptr) return false;
    // Created on first use and then kept, since it carries state from one call to the next: its
    // last inputs supply the legend title, and it answers IsValid's question about finishing.
    if (!preview)
        preview = std::make_unique<FretGui::FretNucleationPreview>(*record, model, results, locator, contactBuilder,
                                                                    modelFactory);
    const FretGui::NucleationInputs inputs = nucWizard->NucleationInputs();
    KTools::InterpFunc residual;
    List<int> faces;
    // Without a residual stress, the function and the face list go to the preview as they were
    // default-constructed.
    if (inputs.addResidual) nucWizard->GetResidualInputs(residual, faces);

    std::unique_ptr<KELProgressDialog> progressBox;
    FretGui::PairProgress progress;
    // Only a multi-step record gets a progress callback; otherwise an empty function is passed on.
    if (record->multi_step) {
        const std::pair<int, int> range =
            FretGui::LoadStepSearchRange(record->load_cases, record->first_load_case, record->last_load_case);
        // The dialog is made on the first progress report, so a call that reports nothing opens no
        // dialog. The callback holds progressBox by reference, so it may be called only while this
        // method runs. Step numbers count from 0 inside and from 1 on the screen: the range 0 to 4
        // reads "Load steps 1 to 5".
        progress = [&progressBox, range, this](int percent) {
            if (!progressBox) {
                progressBox = std::make_unique<KELProgressDialog>(
                    this, KTools::Translate("Processing "),
                    FXString(String::Format(KTools::Translate("Load steps %d to %d"), range.first + 1, range.second + 1)
                                 .CStr()),
                    true);
                // The dialog gets a window only if this panel has one. Without it the object
                // exists but is never shown, and the id() tests here and below keep progress and
                // close calls away from it.
                if (id() != 0) {
                    progressBox->create();
                    progressBox->Start();
                }
            }
            if (progressBox->id() != 0) progressBox->SetProgress(percent);
        };
    }
    try {
        const FretGui::PreviewOutcome outcome = preview->Compute(inputs, residual, faces, progress);
        // Cleared only after Compute has returned, so an exception cannot leave the page marked as
        // good. Outcomes other than the two tested next leave the message line and searchText as
        // they were.
        failed = false;
        if (outcome == FretGui::PreviewOutcome::kPairFound || outcome == FretGui::PreviewOutcome::kNoPair) {
            searchText = preview->SearchText();
            if (nucWizard->messageLabel != nullptr) nucWizard->messageLabel->setText(searchText.c_str());
            if (outcome == FretGui::PreviewOutcome::kNoPair)
                UiPrompter::Current().Message(MessageKind::Information, this, KTools::Translate("Fretting nucleation"),
                                              KTools::Translate(FretGui::FretNucleationPreview::kNoPairText));
        }
    } catch (const std::exception& error) {
        failed = true;
        // The progress dialog is closed before the error box opens, so that the two do not stand
        // on the screen together.
        if (progressBox && progressBox->id() != 0) progressBox->Close();
        ShowError(this, error.what());
        return false;
    } catch (...) {  // an event handler of the toolkit: nothing may unwind through it
        KTools::LogCaughtException("FrettingContourPanel::ComputeNucleation");
        failed = true;
        if (progressBox && progressBox->id() != 0) progressBox->Close();
        ShowError(this, KTools::Translate("The fretting nucleation could not be computed"));
        return false;
    }
    if (progressBox && progressBox->id() != 0) progressBox->Close();
    return true;
}

// Draws the groups that show the contact itself, independent of the nucleation values. The life
// model may be null here, for instance after a failed computation; then the bases and slip
// directions are left out, while surfaces, nodes and ids still come from the contact data.
void FrettingContourPanel::DrawContactDisplay()
{
    if (display == nullptr || record == nullptr) return;
    const Fretting::FretContactData& contact = record->contact_data;
    Fretting::FrettingNucleationLife* life = record->life_model.get();

    // 1. The two contact surfaces, hidden under the contours.
    struct Side {
        const char* group;
        bool on;
        const List<Fretting::FacetNode>* facets;
        Color colour;
    };
    const Side sides[2] = {{"fretting_master", masterSurface.Get(), &contact.contact_facets, kMagenta},
                           {"fretting_slave", slaveSurface.Get(), &contact.opposite_facets, kGreen}};
    for (const Side& side : sides) {
        // Cleared before the test that may skip the side, so a surface that was switched off, or
        // is now covered by contours, does not remain.
        display->ClearGroup(side.group);
        if (nucleationContours.Get() || !side.on) continue;
        display->BeginGroup(side.group);
        const List<Fretting::FacetNode>& facets = *side.facets;
        // The facet count decides between outlines and half-transparent filled facets. Each side
        // is judged by its own count, so the two surfaces can be drawn in different styles.
        if (FretGui::DrawFacetsAsOutlines(facets.Count())) {
            display->PushVectorColor(side.colour);
            for (int f = 0; f < facets.Count(); ++f) {
                const List<Vec3D>& p = facets[f].node_points;
                // The modulo joins the last corner to the first: a facet of 4 points gives 0-1,
                // 1-2, 2-3 and 3-0. For a facet without points the loop does not run, so there is
                // no modulo by zero.
                for (int k = 0; k < p.Count(); ++k) display->AddVector(p[k], p[(k + 1) % p.Count()]);
            }
            display->PopVectorColor();
        } else {
            display->PushOpacity(0.5);
            display->PushPolyColor(side.colour);
            for (int f = 0; f < facets.Count(); ++f)
                if (facets[f].node_points.Count() > 2) display->AddPolygon(facets[f].node_points);
            display->PopPolyColor();
            display->PopOpacity();
        }
        display->EndGroup();
    }

    // 2. Local bases, their length from the spacing of the edge of contact.
    display->ClearGroup("fretting_basis");
    if (localBasis.Get() && life != nullptr) {
        const List<Vec3D>& eoc = contact.eoc_points;
        // The fallback length used when the contact has no edge points, where there is no spacing
        // to measure and the division below would have a zero count.
        double spacing = 1.0e-4;
        if (eoc.Count() > 0) {
            double sum = 0.0;
            for (int i = 1; i < eoc.Count(); ++i) sum += Length(eoc[i] - eoc[i - 1]);
            spacing = sum / eoc.Count();
        }
        // The scale field multiplies the spacing: a spacing of 0.5 with a scale of 2 gives arrows
        // of length 1.
        const double l = spacing * basisScale.Get();
        display->BeginGroup("fretting_basis");
        display->PushVectorColor(kMagenta);
        for (auto it = life->local_frames.Begin(); it.Valid(); it.Next()) {
            // Frames are keyed by node id, and the arrow's origin comes from the life model's
            // contact nodes. A frame whose id is not among them has no place to be drawn and is
            // skipped.
            const Vec3D* at = life->contact_nodes.Lookup(it.Key());
            if (at == nullptr) continue;
            const KTools::Basis& b = it.Value();
            const Vec3D tips[3] = {*at + b.e1 * l, *at + b.e2 * l, *at + b.e3 * l};
            // The labels follow the order of the basis vectors: e1 is s, e2 is n and e3 is t. The
            // averaging page likewise takes e2 of an edge frame as its normal.
            static const char* const names[3] = {"s", "n", "t"};
            for (int k = 0; k < 3; ++k) {
                display->AddVector(*at, tips[k]);
                display->AddText(tips[k], names[k]);
            }
        }
        display->PopVectorColor();
        display->EndGroup();
    }

    // 3. Slip directions, only without the bases.
    if (!localBasis.Get()) {
        display->ClearGroup("fretting_slidir");
        if (slipDirection.Get()) {
            List<Vec3D> points, vectors;
            SlipDirections(record, points, vectors);
            display->BeginGroup("fretting_slidir");
            display->PushLineWidth(2.0);
            display->PushVectorColor(kBlue);
            // The vectors are drawn as SlipDirections returns them, with only the length scaled;
            // the averaging page's rotation step is not repeated here.
            for (int i = 0; i < vectors.Count() && i < points.Count(); ++i)
                if (Length(vectors[i]) != 0.0) display->AddVector(points[i], points[i] + vectors[i] * slipScale.Get());
            display->EndGroup();
            display->PopVectorColor();
            display->PopLineWidth();
        }
    }

    // 4. Nodes in contact and their partners.
    display->ClearGroup("fretting_nodes");
    if (nodesInContact.Get()) {
        display->BeginGroup("fretting_nodes");
        for (int i = 0; i < contact.closed_node_points.Count(); ++i) display->AddMarker(contact.closed_node_points[i]);
        for (int i = 0; i < contact.closed_node_projections.Count(); ++i)
            display->AddMarker(contact.closed_node_projections[i]);
        display->EndGroup();
    }

    // 5. The edge of contact is the averaging page's.
    display->ClearGroup("fretting_eoc");

    // 6. Node ids of the contact surface.
    display->ClearGroup("fretting_node_ids");
    if (nodeIds.Get()) {
        display->BeginGroup("fretting_node_ids");
        display->PushTextColor(kBlue);
        // The coordinates are keyed by node id, so the key is the label and the value its place.
        // Nodes of the opposite surface get no labels.
        for (auto it = contact.contact_coords.Begin(); it.Valid(); it.Next())
            display->AddText(it.Value(), String::Format("%d", it.Key()));
        display->PopTextColor();
        display->EndGroup();
    }
}

// Selects one of four value tables and shows it as text, as contour bands with a legend, or as
// both. Text and contours read the same table, so the labels always belong to the bands beneath
// them.
void FrettingContourPanel::DrawNucleationResults()
{
    if (display == nullptr || record == nullptr) return;
    if (!nucleationText.Get() && !nucleationContours.Get()) return;
    const Fretting::FrettingNucleationLife* life = record->life_model.get();
    // Stands in for the table when there is no life model, so table is never null and the code
    // below needs no special case. It is static because only its address is kept.
    static const KTools::Dict<Fretting::FacetNode, double> none;
    const bool master = surfaceChoice.Get() == 0;
    const bool cycles = quantity.Get() == 0;
    const KTools::Dict<Fretting::FacetNode, double>* table = &none;
    if (life != nullptr)
        table = master ? (cycles ? &life->contact_cycles : &life->contact_params)
                       : (cycles ? &life->opposite_cycles : &life->opposite_params);

    display->ClearGroup("fretting_text");
    if (nucleationText.Get()) {
        display->BeginGroup("fretting_text");
        for (const FretGui::NucleationLabel& label : FretGui::NucleationLabels(*table))
            display->AddText(label.at, label.text.c_str());
        display->EndGroup();
        display->SetGroupVisible("fretting_text", true);
    }

    display->ClearGroup("fretting_contour");
    display->ClearGroup("fretting_legend");
    if (nucleationContours.Get()) {
        const Fretting::FretContactData& contact = record->contact_data;
        // Facets and node coordinates must come from the same surface as the table, hence the same
        // master test in all three places.
        const List<Fretting::FacetNode>& facets = master ? contact.contact_facets : contact.opposite_facets;
        const KTools::Dict<int, Vec3D>& nodes = master ? contact.contact_coords : contact.opposite_coords;
        // Shared between the bands and the legend: the call below takes both variables, and the
        // legend's levels and end labels are built from them afterwards, so the legend cannot be
        // drawn first.
        double low = 0.0, high = 0.0;
        const std::vector<FretGui::BandPolygon> bands =
            FretGui::NucleationContourPolygons(*table, facets, nodes, contact.node_tolerance, cycles, low, high);
        display->BeginGroup("fretting_contour");
        for (const FretGui::BandPolygon& band : bands) {
            const FretGui::BandColour c = FretGui::NucleationBandColour(band.band);
            display->PushPolyColor(Color(float(c.r), float(c.g), float(c.b), float(c.a)));
            display->AddPolygon(band.points);
            display->PopPolyColor();
        }
        display->EndGroup();

        // The legend on the screen layer, in pixels from the canvas's foot.
        const int h = display->ViewportHeight();
        // The title names the model of the preview's last inputs, the one behind the values on the
        // screen; -1 stands for no preview yet.
        const int code = preview ? preview->LastInputs().model : -1;
        const String title = String(FretGui::NucleationModelTitle(code)) +
                             KTools::Translate(cycles ? " cycles" : " parameter");
        if (bands.empty()) {
            // Not one facet has a value: the legend says so, not a scale over nothing.
            display->BeginGroup("fretting_legend");
            // Label position 10 is where the high end of a full legend stands, so the note appears
            // at the top of the empty scale.
            display->AddScreenText({38.0, FretGui::NucleationLegendLabelY(10, h)}, KTools::Translate("no data"));
            display->AddScreenText({15.0, double(h - 25)}, title);
            display->EndGroup();
            // This branch leaves the method early and so has to render for itself.
            display->Render();
            return;
        }
        // Ten bands between low and high, the same number as the colour boxes below. A box and a
        // contour band with the same index take their colour from the same function; a different
        // number of bands has to be changed in all the loops and label positions.
        FretGui::FretContour contour(10, low, high);
        display->BeginGroup("fretting_legend");
        for (int k = 0; k < 10; ++k) {
            const FretGui::LegendBox box = FretGui::NucleationLegendBox(k, h);
            const FretGui::BandColour c = FretGui::NucleationBandColour(k);
            display->PushPolyColor(Color(float(c.r), float(c.g), float(c.b), float(c.a)));
            // The corners go round the rectangle in order; swapping two neighbours would make the
            // outline cross itself.
            display->AddScreenPolygon(List<KTools::Vec2D>{{box.x1, box.y1}, {box.x0, box.y1}, {box.x0, box.y0},
                                                          {box.x1, box.y0}});
            display->PopPolyColor();
        }
        for (int j = 0; j <= 10; ++j) {
            // Ten boxes have eleven edges. The two outer labels are low and high themselves and
            // the nine between come from levels[0] to levels[8], so j = 3 shows levels[2].
            // Handling j = 0 apart also avoids an index of -1.
            const double value = j == 0 ? low : (j == 10 ? high : contour.levels[j - 1]);
            display->AddScreenText({38.0, FretGui::NucleationLegendLabelY(j, h)},
                                   FretGui::FormatLegendValue(value).c_str());
        }
        // Pixels count up from the foot, so the title sits 25 below the top edge: at a height of
        // 600 its y is 575.
        display->AddScreenText({15.0, double(h - 25)}, title);
        display->EndGroup();
    }
    display->Render();
}

// Writes the results of the life model the record holds at this moment. Without a model, or when
// AskSaveFile returns false, nothing is written and the wizard keeps its old path; the message
// counts as handled in each case.
long FrettingContourPanel::onCmdSaveToFile(FXObject*, FXSelector, void*)
{
    if (record == nullptr || !record->life_model) return 1;
    std::ofstream out;
    String path;
    if (!AskSaveFile(this, "txt", KTools::Translate("Fretting Data"), out, path)) return 1;
    record->life_model->PrintResults(out, record->contact_data.contact_surface.CStr(),
                                     record->contact_data.opposite_surface.CStr());
    // Closing flushes the stream, so the results have been written out before the wizard is given
    // the path.
    out.close();
    if (nucWizard != nullptr) nucWizard->SetText("save_to_file", path);
    return 1;
}
