#include "gui/flaws/shape_param_pages.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_rules.hpp"
#include "gui/flaws/shape_icons.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/kel_message_box.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// A camera looking at `centre` from the present view direction, far enough for a sphere of
// `radius` to fill the narrower half of the field of view.
KELView::Camera CentredOn(const KELView::Camera& from, const KTools::Vec3D& centre, double radius, bool perspective)
{
    KELView::Camera camera = from;
    KTools::Vec3D direction = camera.eye - camera.centre;
    const double length = direction.Length();
    direction = length > 0.0 ? direction * (1.0 / length) : KTools::Vec3D(0.0, 0.0, 1.0);
    const double halfAngle = std::clamp(camera.fieldOfView, 1.0, 170.0) * M_PI / 360.0;
    const double distance = radius / std::sin(halfAngle);
    camera.centre = centre;
    camera.eye = centre + direction * distance;
    camera.nearDist = std::max(distance - 1.1 * radius, 0.01 * distance);
    camera.farDist = distance + 1.1 * radius;
    camera.perspective = perspective;
    return camera;
}

// Segments from the origin to `length` along each axis with the texts "X", "Y", "Z" at their ends.
void DrawAxes(DisplayObject& display, double length)
{
    const KTools::Vec3D origin(0.0, 0.0, 0.0);
    const KTools::Vec3D ends[3] = {{length, 0.0, 0.0}, {0.0, length, 0.0}, {0.0, 0.0, length}};
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        display.AddVector(origin, ends[i]);
        display.AddText(ends[i], names[i]);
    }
}

// The flaw's surface, each patch as a grid of flat triangles on its surface.
void DrawSurface(DisplayObject& display, const FlawGeometry& flaw)
{
    constexpr int kSteps = 4;
    for (int p = 0; p < flaw.patches.Count(); ++p) {
        const KTools::CubicBezSurf& surface = flaw.patches[p].surface;
        for (int i = 0; i < kSteps; ++i) {
            for (int j = 0; j < kSteps - i; ++j) {
                const double h = 1.0 / kSteps;
                const double u = i * h, v = j * h;
                display.AddTriangle(surface.Evaluate(u, v), surface.Evaluate(u + h, v), surface.Evaluate(u, v + h));
                if (i + j < kSteps - 1)
                    display.AddTriangle(surface.Evaluate(u + h, v), surface.Evaluate(u + h, v + h),
                                        surface.Evaluate(u, v + h));
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Toolkit registration: every page under its own name with base KELGlWizardPanel; the void page
// has no "Advanced Geometry" button and so only the paint entry.

FXDEFMAP(CParamsPanel) CParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(CParamsPanel, KELGlWizardPanel, CParamsPanelMap, ARRAYNUMBER(CParamsPanelMap))

FXDEFMAP(TParamsPanel) TParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TParamsPanel, KELGlWizardPanel, TParamsPanelMap, ARRAYNUMBER(TParamsPanelMap))

FXDEFMAP(TTParamsPanel) TTParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TTParamsPanel, KELGlWizardPanel, TTParamsPanelMap, ARRAYNUMBER(TTParamsPanelMap))

FXDEFMAP(TCParamsPanel) TCParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TCParamsPanel, KELGlWizardPanel, TCParamsPanelMap, ARRAYNUMBER(TCParamsPanelMap))

FXDEFMAP(CeParamsPanel) CeParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(CeParamsPanel, KELGlWizardPanel, CeParamsPanelMap, ARRAYNUMBER(CeParamsPanelMap))

// The other outline pages and the ring page share the curved ellipse page's handlers.

FXDEFMAP(EParamsPanel) EParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(EParamsPanel, KELGlWizardPanel, EParamsPanelMap, ARRAYNUMBER(EParamsPanelMap))

FXDEFMAP(LParamsPanel) LParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(LParamsPanel, KELGlWizardPanel, LParamsPanelMap, ARRAYNUMBER(LParamsPanelMap))

FXDEFMAP(RParamsPanel) RParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(RParamsPanel, KELGlWizardPanel, RParamsPanelMap, ARRAYNUMBER(RParamsPanelMap))

FXDEFMAP(ELParamsPanel) ELParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(ELParamsPanel, KELGlWizardPanel, ELParamsPanelMap, ARRAYNUMBER(ELParamsPanelMap))

FXDEFMAP(PcParamsPanel) PcParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(PcParamsPanel, KELGlWizardPanel, PcParamsPanelMap, ARRAYNUMBER(PcParamsPanelMap))

FXDEFMAP(TLParamsPanel) TLParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TLParamsPanel, KELGlWizardPanel, TLParamsPanelMap, ARRAYNUMBER(TLParamsPanelMap))

FXDEFMAP(TCeParamsPanel) TCeParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CeParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TCeParamsPanel, KELGlWizardPanel, TCeParamsPanelMap, ARRAYNUMBER(TCeParamsPanelMap))

FXDEFMAP(TEParamsPanel) TEParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CeParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, TEParamsPanel::onAdvancedGeometry),
};
FXIMPLEMENT(TEParamsPanel, KELGlWizardPanel, TEParamsPanelMap, ARRAYNUMBER(TEParamsPanelMap))

FXDEFMAP(SParamsPanel) SParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, SParamsPanel::onPaint),
};
FXIMPLEMENT(SParamsPanel, KELGlWizardPanel, SParamsPanelMap, ARRAYNUMBER(SParamsPanelMap))

// ---------------------------------------------------------------------------------------------
// ShapeParamPage

ShapeParamPage::ShapeParamPage(FXComposite* parent, KELGlWizard* wizard_, DisplayObject* display_,
                               FlawWizardData* data_, const KTools::String& pageName, Family family, int shapeCode)
    : KELGlWizardPanel(parent, display_, wizard_, nullptr), flawData(data_), pageName_(pageName), family_(family),
      shapeCode_(shapeCode)
{
}

int ShapeParamPage::IconCode() const { return FlawShapes::DrawingOf(shapeCode_); }

ShapeParamPage::~ShapeParamPage() = default;

KTools::List<ShapeParamPage::FieldEntry> ShapeParamPage::LetterFields(const KTools::List<ObsDouble*>& values,
                                                                     bool tipRadius)
{
    static const char* const kLetters[] = {"a:", "b:", "c:", "d:", "e:", "f:", "g:"};
    KTools::List<FieldEntry> entries;
    const int letters = tipRadius ? values.Count() - 1 : values.Count();
    for (int i = 0; i < letters; ++i) entries.Append({kLetters[i], false, values[i]});
    if (tipRadius) entries.Append({"tip radius:", true, values[-1]});
    return entries;
}

FXMatrix* ShapeParamPage::BuildControls(const char* groupTitle, const KTools::List<FieldEntry>& entries)
{
    // The controls stand left of the page's view, which the base made first.
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    column->reparent(this, viewFrame);
    auto* group = new FXGroupBox(column, Tr(groupTitle), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* row = new FXHorizontalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 4);
    auto* left = new FXVerticalFrame(row, LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* matrix = new FXMatrix(left, 2, MATRIX_BY_COLUMNS, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    for (int i = 0; i < entries.Count(); ++i) {
        const FieldEntry& entry = entries[i];
        new FXLabel(matrix, entry.translate ? Tr(entry.label) : FXString(entry.label), nullptr,
                    FXuint(LABEL_NORMAL) | LAYOUT_RIGHT | LAYOUT_CENTER_Y);
        auto* field = new KELFloatFieldObs(entry.value, matrix, 10, nullptr, 0, JUSTIFY_RIGHT);
        fields.Append(field);
        values_.Append(entry.value);
        registrations_.Add(*entry.value, static_cast<DoubleObserver*>(this), -1);
    }
    auto* iconFrame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_RIGHT | LAYOUT_CENTER_Y, 0, 0, 0,
                                          0, 2, 2, 2, 2);
    iconLabel = new FXLabel(iconFrame, "", flawData != nullptr ? ShapeIcon(*flawData, IconCode()) : nullptr,
                            FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    if (family_ != Family::Void) {
        advancedButton = new FXButton(group, Tr("Advanced Geometry"), nullptr, this, ID_ADVANCED_GEOMETRY,
                                      FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_X);
        advancedButton->disable();
    }
    return matrix;
}

void ShapeParamPage::ZeroFields()
{
    for (int i = 0; i < values_.Count(); ++i) values_[i]->Set(0.0);
}

bool ShapeParamPage::RuleHolds() const
{
    return flawData != nullptr && FlawWizardRules::ShapePageValid(*flawData, shapeCode_);
}

void ShapeParamPage::Activate()
{
    // The base's Activate would load the wizard's camera: a shape page frames its own view, so
    // only the page's display is attached again.
    viewOpt->AttachPageDisplay(display, false);
    if (family_ == Family::Notch && shown) SetNotchTemplate();
}

bool ShapeParamPage::IsValid() { return RuleHolds(); }

void ShapeParamPage::Apply()
{
    if (flawData == nullptr) return;
    // Built aside first: a builder that throws leaves `flaw` as it was, and the wizard's Next
    // handler reports the error and stays on the page.
    std::unique_ptr<FlawGeometry> built = BuildShape();
    flawData->flaw = std::move(built);
}

int ShapeParamPage::NextPage()
{
    if (flawData == nullptr) return 0;
    bool goOn = true;
    if (FlawWizardRules::AsksAspectQuestion(*flawData, shapeCode_)) {
        const FXuint answer = UiPrompter::Current().Message(
            MessageKind::Warning, this, KTools::Translate("Flaw Geometry Warning"),
            Tr("High aspect ratio elliptical flaws are unlikely to insert\nproperly.  Consider using the long "
               "shallow flaw type.\n\nDo you want to ignore this and continue?"),
            MBOX_YES_NO);
        goOn = answer == KELMessageBox::ID_CLICKED_YES;
    }
    return FlawWizardRules::ShapePageNext(*flawData, shapeCode_, goOn);
}

std::unique_ptr<ParametricFlaw> ShapeParamPage::BuildShape() const
{
    switch (family_) {
    case Family::Crack: return flawData->BuildCrack();
    case Family::Notch: return flawData->BuildNotch();
    case Family::Void: return flawData->BuildVoid();
    }
    return nullptr;
}

void ShapeParamPage::LeaveBackwards()
{
    if (flawData != nullptr) flawData->flaw.reset();
}

void ShapeParamPage::Update(double, int)
{
    if (MayDraw()) DrawPreview();
}

void OutlineIntParamPage::Update(int, int)
{
    if (MayDraw()) DrawPreview();
}

void ShapeParamPage::DrawPreview()
{
    if (flawData == nullptr || !PreviewAllowed()) return;
    if (advancedButton != nullptr) advancedButton->enable();
    SetNotchTemplate();
    // The full preview drawings come later; this one shows the flaw's surface as the builder makes
    // it. A shape the builder refuses keeps the last drawing, as invalid values do.
    std::unique_ptr<ParametricFlaw> built;
    try {
        // The void page previews any values; its surface is built only from values its rule
        // accepts (a zero semi-axis is no ellipsoid).
        if (RuleHolds()) built = BuildShape();
    } catch (const std::exception&) {  // KTools::ExceptBase too
        return;
    }
    const double size = PreviewSize();
    // A value that is no finite number cannot be drawn (the void page's rule lets none through
    // to its build, but its preview sees every value): the last drawing stays.
    if (!std::isfinite(size)) return;
    if (display != nullptr) {
        display->ClearAll();
        display->BeginGroup("crack");
        if (built != nullptr) DrawSurface(*display, *built);
        display->EndGroup();
        display->BeginGroup("crackaxis");
        DrawAxes(*display, 1.25 * size);
        display->EndGroup();
    }
    flawData->flaw_shown.Set(true);
    flawData->flaw_size = size;
    // All values zero (the void page): the view of the empty preview rather than a camera on a point.
    const double frame = size > 0.0 ? 1.5 * size : 1.5;
    if (display != nullptr)
        viewOpt->SetCamera(CentredOn(viewOpt->GetView().current, KTools::Vec3D(0.0, 0.0, 0.0), frame, false));
}

double ShapeParamPage::PreviewSize() const
{
    double size = 0.0;
    for (int i = 0; i < values_.Count(); ++i) size = std::max(size, std::fabs(values_[i]->Get()));
    return size;
}

long ShapeParamPage::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    KELGlWizardPanel::onPaint(sender, sel, ptr);
    if (shown || wizard == nullptr || wizard->GetCurrentPage() != pageIndex) return 0;
    shown = true;
    if (display == nullptr) return 1;
    display->SetShowAxes(false);
    viewOpt->SetCamera(CentredOn(viewOpt->GetView().current, KTools::Vec3D(0.0, 0.0, 0.0), 1.5, true));
    DrawAxes(*display, 1.0);
    display->Render();
    return 1;
}

// The refinement dialogs come later: until then the button's command changes nothing.
long ShapeParamPage::onAdvancedGeometry(FXObject*, FXSelector, void*) { return 1; }
long TEParamsPanel::onAdvancedGeometry(FXObject*, FXSelector, void*) { return 1; }

// ---------------------------------------------------------------------------------------------
// The pages

CParamsPanel::CParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : ShapeParamPage(p, w, d, data, "CParams", Family::Crack, FlawShape::kCenterCrack)
{
    if (data == nullptr) return;
    BuildControls("Center Crack Parameters", LetterFields(data->center_crack.Fields(), false));
    ZeroFields();
}

TParamsPanel::TParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : CParamsPanel(p, w, d, data, "TParams", Family::Crack, FlawShape::kThroughCrack)
{
    if (data == nullptr) return;
    BuildControls("Through Crack Parameters", LetterFields(data->through_crack.Fields(), false));
    ZeroFields();
}

TTParamsPanel::TTParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : CParamsPanel(p, w, d, data, "TTParams", Family::Notch, FlawShape::kThroughNotch)
{
    if (data == nullptr) return;
    BuildControls("Through Crack Parameters", LetterFields(data->through_notch.Fields(), true));
    ZeroFields();
}

TCParamsPanel::TCParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : CParamsPanel(p, w, d, data, "TCParams", Family::Notch, FlawShape::kCenterNotch)
{
    if (data == nullptr) return;
    BuildControls("Center Crack Parameters", LetterFields(data->center_notch.Fields(), true));
    ZeroFields();
}

EParamsPanel::EParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "EParams", Family::Crack, FlawShape::kEllipseCrack)
{
    if (data == nullptr) return;
    BuildControls("Ellipse Crack Parameters", LetterFields(data->ellipse_crack.Fields(), false));
    ZeroFields();
    data->preview_refinement_level = 1;
    constructing = false;
}

LParamsPanel::LParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "LParams", Family::Crack, FlawShape::kLongCrack)
{
    if (data == nullptr) return;
    BuildControls("Long Shallow Crack Parameters",
                  {{"a:", false, &data->long_crack.a}, {"b:", false, &data->long_crack.b},
                   {"r:", false, &data->long_crack.r}});
    ZeroFields();
    constructing = false;
}

RParamsPanel::RParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineParamPage(p, w, d, data, "RParams", Family::Crack, FlawShape::kRingCrack)
{
    if (data == nullptr) return;
    FXMatrix* matrix = BuildControls("Ring Crack Parameters", LetterFields(data->ring_crack.Fields(), false));
    outerFrontButton = new KELCheckButtonObs(&data->ring_outer_front, matrix, Tr("Outer front"));
    innerFrontButton = new KELCheckButtonObs(&data->ring_inner_front, matrix, Tr("Inner front"));
    registrations_.Add(data->ring_outer_front, static_cast<BoolObserver*>(this), -1);
    registrations_.Add(data->ring_inner_front, static_cast<BoolObserver*>(this), -1);
    ZeroFields();
    data->ring_outer_front.Set(true);
    data->ring_inner_front.Set(true);
    constructing = false;
}

void RParamsPanel::Update(bool, int)
{
    if (MayDraw()) DrawPreview();
}

ELParamsPanel::ELParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "LeParams", Family::Crack, FlawShape::kELongCrack)
{
    if (data == nullptr) return;
    BuildControls("Pseudo-Ellipse Crack Parameters",
                  {{"a:", false, &data->elong_crack.a}, {"r:", false, &data->elong_crack.r}});
    ZeroFields();
    constructing = false;
}

CeParamsPanel::CeParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "CeParams", Family::Crack, FlawShape::kCurvedEllipseCrack)
{
    if (data == nullptr) return;
    BuildControls("Curved Ellipse Crack Parameters",
                  {{"a:", false, &data->curved_ellipse_crack.a}, {"b:", false, &data->curved_ellipse_crack.b},
                   {"r:", false, &data->curved_ellipse_crack.r}});
    ZeroFields();
    data->preview_refinement_level = 1;
    constructing = false;
}

PcParamsPanel::PcParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "PcParams", Family::Crack, FlawShape::kPartialCircleCrack)
{
    if (data == nullptr) return;
    FXMatrix* matrix = BuildControls("Partial Circle Crack Parameters",
                                     {{"a (deg):", false, &data->partial_circle_crack.a},
                                      {"r:", false, &data->partial_circle_crack.r}});
    auto* under = static_cast<FXComposite*>(matrix->getParent());
    new FXLabel(under, Tr("angle between"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    new FXLabel(under, Tr("30 and 120 degrees"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    ZeroFields();
    data->preview_refinement_level = 1;
    constructing = false;
}

double PcParamsPanel::PreviewSize() const
{
    // The angle is no length: the sector's size is its radius.
    return flawData != nullptr ? std::fabs(flawData->partial_circle_crack.r.Get()) : 0.0;
}

TEParamsPanel::TEParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "TEParams", Family::Notch, FlawShape::kEllipseNotch)
{
    if (data == nullptr) return;
    BuildControls("Thick Ellipse Crack Parameters", LetterFields(data->ellipse_notch.Fields(), true));
    ZeroFields();
    data->preview_refinement_level = 1;
    constructing = false;
}

void TEParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }
void TTParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }
void TCParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }
void TLParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }
void TCeParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }

TLParamsPanel::TLParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "TLParams", Family::Notch, FlawShape::kLongNotch)
{
    if (data == nullptr) return;
    BuildControls("Long Shallow Crack Parameters",
                  {{"a:", false, &data->long_notch.a}, {"b:", false, &data->long_notch.b},
                   {"r:", false, &data->long_notch.r}, {"tip radius:", true, &data->long_notch.tip_radius}});
    ZeroFields();
    constructing = false;
}

TCeParamsPanel::TCeParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "TCeParams", Family::Notch, FlawShape::kCurvedEllipseNotch)
{
    if (data == nullptr) return;
    BuildControls("Curved Ellipse Crack Parameters",
                  {{"a:", false, &data->curved_ellipse_notch.a}, {"b:", false, &data->curved_ellipse_notch.b},
                   {"r:", false, &data->curved_ellipse_notch.r},
                   {"tip radius:", true, &data->curved_ellipse_notch.tip_radius}});
    ZeroFields();
    data->preview_refinement_level = 1;
    constructing = false;
}

SParamsPanel::SParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : ShapeParamPage(p, w, d, data, "SParams", Family::Void, FlawShape::kEllipsoidVoid)
{
    if (data == nullptr) return;
    BuildControls("Ellipsoidal Void Parameters", LetterFields(data->ellipsoid_void.Fields(), false));
    ZeroFields();
}
