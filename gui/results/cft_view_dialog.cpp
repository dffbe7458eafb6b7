#include "gui/results/cft_view_dialog.hpp"

#include <cstdio>

#include "gui/base/enable_groups.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "gui/results/surface_viewer_parts.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// clang-format off
FXDEFMAP(CFTViewDialog) CFTViewDialogMap[] = {
    FXMAPFUNC(SEL_PAINT, CFTViewDialog::ID_CANVAS, CFTViewDialog::onPaintCanvas),
    FXMAPFUNC(SEL_COMMAND, CFTViewDialog::ID_CENTER_NODE, CFTViewDialog::onCmdCenterNode),
};
// clang-format on
FXIMPLEMENT(CFTViewDialog, FXHorizontalFrame, CFTViewDialogMap, ARRAYNUMBER(CFTViewDialogMap))

namespace {

const char* Tr(const char* text) { return KTools::Translate(text); }

constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;
constexpr FXuint kField = FXuint(TEXTFIELD_NORMAL) | FXuint(JUSTIFY_RIGHT);

}  // namespace

CFTViewDialog::CFTViewDialog() : MeshDisplayer(nullptr) {}

CFTViewDialog::CFTViewDialog(FXComposite* parent, const ViewCameraSet& view, const KTools::FemModel* femModel,
                             FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXHorizontalFrame(parent, opts | kFill, x, y, w, h), MeshDisplayer(femModel), view_(view)
{
    BuildWidgets();
    for (ObsBool* value : {&meshOverlay, &nodeLabels, &outline, &customThresholds}) value->AddObserver(this, -1);
    meshColourValue.AddObserver(this, -1);
    component.AddObserver(this, -1);
    lower.AddObserver(this, kThresholdTag);
    upper.AddObserver(this, kThresholdTag);
    // The initial values, told to the controls and the enable groups; nothing is drawn yet.
    component.Set(3);
    meshOverlay.Set(true);
    nodeLabels.Set(false);
    outline.Set(false);
    customThresholds.Set(false);
    lower.Set(0.0);
    upper.Set(1.0);
    nodeId.Set(0);
    meshColourValue.Set(0);
}

CFTViewDialog::~CFTViewDialog()
{
    // The view panel and the canvas are children and go after this body and the display.
    if (viewPanel_ != nullptr) viewPanel_->AttachDisplay(nullptr, false);
}

void CFTViewDialog::BuildWidgets()
{
    SurfaceViewer::BuildViewArea(this, this, ID_CANVAS, 600, view_, display_.get(), canvas_, viewPanel_);

    auto* options = new FXVerticalFrame(this, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4,
                                        4, 4);
    auto* components = new FXGroupBox(options, Tr("Traction component"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE |
                                                                             LAYOUT_FILL_X);
    // Math texts: they are not translated.
    static const char* const kComponents[4] = {
        "$X \\ {\\rm Traction} \\ (T_x)$",
        "$Y \\ {\\rm Traction} \\ (T_y)$",
        "$Z \\ {\\rm Traction} \\ (T_z)$",
        "$\\sqrt{T_x^2 + T_y^2 + T_z^2}$",
    };
    for (int c = 0; c < 4; ++c) new KELEqnRadioButtonObs(&component, c, components, kComponents[c]);

    SurfaceViewer::MeshOverlay overlay = SurfaceViewer::BuildMeshOverlay(
        options, this, ID_CENTER_NODE, meshOverlay, nodeLabels, meshColourValue, nodeId);
    meshGroup_ = std::move(overlay.meshGroup);
    labelGroup_ = std::move(overlay.labelGroup);
    new KELCheckButtonObs(&outline, overlay.box, Tr("Show original outline"));

    auto* levelsBox =
        new FXGroupBox(options, Tr("Contour levels"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new KELCheckButtonObs(&customThresholds, levelsBox, Tr("Custom contour level thresholds"));
    auto* rangeRow = new FXHorizontalFrame(levelsBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* lowerLabel = new FXLabel(rangeRow, Tr("lower:"));
    auto* lowerField = new KELFloatFieldObs(&lower, rangeRow, 10, nullptr, 0, kField);
    auto* upperLabel = new FXLabel(rangeRow, Tr("upper:"));
    auto* upperField = new KELFloatFieldObs(&upper, rangeRow, 10, nullptr, 0, kField);

    customGroup_ = std::make_unique<KELEnableGroupObs>(customThresholds);
    customGroup_->AddWidget(lowerLabel);
    customGroup_->AddWidget(lowerField);
    customGroup_->AddWidget(upperLabel);
    customGroup_->AddWidget(upperField);
}

void CFTViewDialog::SetTractionData(const KTools::List<ResidElemTract>& faces, const KTools::String& mesh,
                                    const KTools::String& stress, int loadStep, int loadSubstep, double stressScale,
                                    int code)
{
    tractions = faces;
    tractionsSet = true;
    meshFile = mesh;
    stressFile = stress;
    step = loadStep;
    substep = loadSubstep;
    scale = stressScale;
    analysisCode = code;
}

void CFTViewDialog::create()
{
    FXHorizontalFrame::create();
    BuildSurface();
    BuildGeometry();
    Redraw();
    display_->Render();
    ready_ = true;
    setFocus();
}

KTools::Vec3D CFTViewDialog::NodePosition(int id) const { return CoordLookup(id, model_); }

void CFTViewDialog::Redraw()
{
    CftViewOptions options;
    options.meshOverlay = meshOverlay.Get();
    options.nodeLabels = nodeLabels.Get();
    options.outline = outline.Get();
    options.meshColour = meshColourValue.Get();
    options.contours.faces = &tractions;
    options.contours.component = component.Get();
    options.contours.customThresholds = customThresholds.Get();
    options.contours.lower = lower.Get();
    options.contours.upper = upper.Get();
    options.contours.canvasHeight = canvas_ != nullptr ? canvas_->getDefaultHeight() : 600;
    DrawCftView(*this, options);
    if (!options.contours.customThresholds) {
        // The fields show the automatic outer levels; the redraw does not answer its own writes.
        const bool wasBusy = busy_;
        busy_ = true;
        lower.Set(options.contours.lower);
        upper.Set(options.contours.upper);
        busy_ = wasBusy;
    }
    if (ready_) display_->Render();
}

void CFTViewDialog::Changed()
{
    if (!ready_) return;
    busy_ = true;
    Redraw();
    busy_ = false;
}

void CFTViewDialog::Update(bool, int) { Changed(); }

void CFTViewDialog::Update(int, int) { Changed(); }

void CFTViewDialog::Update(double, int tag)
{
    if (tag == kThresholdTag && busy_) return;
    Changed();
}

long CFTViewDialog::onPaintCanvas(FXObject*, FXSelector, void*)
{
    std::printf("In On Paint\n");
    return 0;  // the canvas paints itself
}

long CFTViewDialog::onCmdCenterNode(FXObject*, FXSelector, void*)
{
    CentreViewOnNode(*this, viewPanel_, nodeId.Get(), this);
    return 1;
}
