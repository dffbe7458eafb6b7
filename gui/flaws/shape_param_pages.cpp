/*
 * Implements the wizard pages on which the user types a flaw's dimensions, sees a preview and has
 * the flaw built. A page's constructor binds fields to values in the shared FlawWizardData and
 * registers the page as observer, so that a changed value arrives in Update and, if MayDraw
 * agrees, redraws. The through and center pages draw the built shape, the planar crack pages a
 * closed outline, the planar notch pages the built notch and the void page three ellipses.
 * IsValid, Apply and NextPage serve the wizard's navigation from the same record. The record also
 * holds the refinement level that the geometry dialogs change and the previews read.
 */
#include "gui/flaws/shape_param_pages.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <memory>

#include "gui/flaws/dialogs/bdry_refine_dialogs.hpp"
#include "gui/flaws/models/bdry_gen.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_rules.hpp"
#include "gui/flaws/models/preview_drawing.hpp"
#include "gui/flaws/shape_icons.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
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
    // An eye sitting on its target has no direction, so the view falls back to looking along the z
    // axis instead of dividing by zero.
    direction = length > 0.0 ? direction * (1.0 / length) : KTools::Vec3D(0.0, 0.0, 1.0);
    // Dividing by 360 instead of 180 gives half the angle in radians. The clamp keeps the sine
    // below away from zero.
    const double halfAngle = std::clamp(camera.fieldOfView, 1.0, 170.0) * M_PI / 360.0;
    // The sine, not the tangent, because the edge of the view must touch the sphere. With a field
    // of 60 degrees the half angle is 30, its sine 0.5 and the distance twice the radius. A radius
    // of 0 would put the eye on the target, so callers pass a positive one.
    const double distance = radius / std::sin(halfAngle);
    camera.centre = centre;
    camera.eye = centre + direction * distance;
    // The planes enclose the sphere with a tenth of its radius to spare. At wide angles the eye
    // comes so close that the difference turns negative (at 170 degrees the distance is about
    // 1.004 radii), and the near plane then stays at 1 percent of the distance.
    camera.nearDist = std::max(distance - 1.1 * radius, 0.01 * distance);
    camera.farDist = distance + 1.1 * radius;
    camera.perspective = perspective;
    return camera;
}

// Segments from the origin to `length` along each axis with the texts "X", "Y", "Z" at their ends.
void DrawAxes(DisplayObject& display, double length)
{
    const KTools::Vec3D origin(0.0, 0.0, 0.0);
    // Only adds to the display; the caller has to render afterwards.
    const KTools::Vec3D ends[3] = {{length, 0.0, 0.0}, {0.0, length, 0.0}, {0.0, 0.0, length}};
    const char* names[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        display.AddVector(origin, ends[i]);
        display.AddText(ends[i], names[i]);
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
// The toolkit continues a message lookup in the base named here, KELGlWizardPanel, and not in
// ShapeParamPage. A page that leaves an entry out of its own map therefore does not get that
// handler.
FXIMPLEMENT(CParamsPanel, KELGlWizardPanel, CParamsPanelMap, ARRAYNUMBER(CParamsPanelMap))

FXDEFMAP(TParamsPanel) TParamsPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, CParamsPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY, CParamsPanel::onAdvancedGeometry),
};
// In C++ this page derives from CParamsPanel, but the lookup follows the base named in the macro,
// which is why both entries are repeated in its map.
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
// The advanced entry differs from the other planar pages: this page opens the draft angle box
// instead of the refinement dialog.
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

// Notch pages show the icon of their crack: a page with code 11 asks for slot 0, so that slot must
// be filled.
int ShapeParamPage::IconCode() const { return FlawShapes::DrawingOf(shapeCode_); }

ShapeParamPage::~ShapeParamPage() = default;

KTools::List<ShapeParamPage::FieldEntry> ShapeParamPage::LetterFields(const KTools::List<ObsDouble*>& values,
                                                                     bool tipRadius)
{
    // Seven letters are all there are; a list with more plain values would read past the array.
    static const char* const kLetters[] = {"a:", "b:", "c:", "d:", "e:", "f:", "g:"};
    KTools::List<FieldEntry> entries;
    // With tipRadius set, the last value is kept back for its own label. Five values then become a
    // to d and the tip radius, so the order of the record's list matters.
    const int letters = tipRadius ? values.Count() - 1 : values.Count();
    // The false marks a label that BuildControls shows as it stands; the words "tip radius:" do go
    // through the message catalogue.
    for (int i = 0; i < letters; ++i) entries.Append({kLetters[i], false, values[i]});
    if (tipRadius) entries.Append({"tip radius:", true, values[-1]});
    return entries;
}

FXMatrix* ShapeParamPage::BuildControls(const char* groupTitle, const KTools::List<FieldEntry>& entries)
{
    // The controls stand left of the page's view, which the base made first.
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // Children are laid out in their order, and the view frame already exists. Moving the column
    // in front of it puts the controls on the left; otherwise they would come after the view.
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
        // The page keeps the field for its own use and the value for ZeroFields, in the order of
        // the entries.
        fields.Append(field);
        values_.Append(entry.value);
        // From here on a change of the value is reported to this page, including the zeros the
        // constructor sets next.
        registrations_.Add(*entry.value, static_cast<DoubleObserver*>(this), -1);
    }
    auto* iconFrame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_RIGHT | LAYOUT_CENTER_Y, 0, 0, 0,
                                          0, 2, 2, 2, 2);
    // The label only borrows the icon, which the record's holder owns. Without a record or a
    // stored icon it stays empty.
    iconLabel = new FXLabel(iconFrame, "", flawData != nullptr ? ShapeIcon(*flawData, IconCode()) : nullptr,
                            FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X | LAYOUT_CENTER_Y);
    // The void page gets no such button, which is why the drawing code tests the pointer before
    // enabling it.
    if (family_ != Family::Void) {
        advancedButton = new FXButton(group, Tr("Advanced Geometry"), nullptr, this, ID_ADVANCED_GEOMETRY,
                                      FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_X);
        // Stays disabled until a preview finds values it can draw, since the dialogs need a valid
        // shape to start from.
        advancedButton->disable();
    }
    // Returned so that a page can add rows of its own, as the ring page does, or reach the
    // surrounding frame, as the partial circle page does.
    return matrix;
}

void ShapeParamPage::ZeroFields()
{
    // Goes through Set, so the bound fields and other observers hear of it. It works on the list
    // filled by BuildControls and does nothing when called before it.
    for (int i = 0; i < values_.Count(); ++i) values_[i]->Set(0.0);
}

bool ShapeParamPage::RuleHolds() const
{
    // A missing record counts as invalid, which also blocks the preview and the dialog that depend
    // on this test.
    return flawData != nullptr && FlawWizardRules::ShapePageValid(*flawData, shapeCode_);
}

void ShapeParamPage::Activate()
{
    // The base's Activate would load the wizard's camera: a shape page frames its own view, so
    // only the page's display is attached again.
    viewOpt->AttachDisplay(display, false);
    // The template lies in the shared record, where another notch page may have put its own in the
    // meantime. Before the first paint `shown` is false and there is no preview to match.
    if (family_ == Family::Notch && shown) SetNotchTemplate();
}

bool ShapeParamPage::IsValid() { return RuleHolds(); }

void ShapeParamPage::Apply()
{
    if (flawData == nullptr) return;
    // Built aside first: a builder that throws leaves `flaw` as it was, and the wizard's Next
    // handler reports the error and stays on the page.
    std::unique_ptr<FlawGeometry> built = BuildShape();
    // Replaces and frees the flaw built earlier. A null result from the builder leaves the record
    // without a flaw.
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
        // Anything but a click on Yes counts as no. The choice of page stays with the rules, which
        // receive the answer; goOn remains true when no question was needed.
        goOn = answer == KELMessageBox::ID_CLICKED_YES;
    }
    return FlawWizardRules::ShapePageNext(*flawData, shapeCode_, goOn);
}

// Needs a record: the callers test flawData before they come here.
std::unique_ptr<ParametricFlaw> ShapeParamPage::BuildShape() const
{
    switch (family_) {
    case Family::Crack: return flawData->BuildCrack();
    case Family::Notch: return flawData->BuildNotch();
    case Family::Void: return flawData->BuildVoid();
    }
    // Reached only by a family outside the three cases. DrawPreview takes null as nothing to draw.
    return nullptr;
}

void ShapeParamPage::LeaveBackwards()
{
    // Drops the built flaw when the user goes back, so that a shape from this page is not carried
    // into another path. The typed values remain in the record.
    if (flawData != nullptr) flawData->flaw.reset();
}

void ShapeParamPage::Update(double, int)
{
    // The arguments are ignored: whichever value changed, the preview is drawn afresh from the
    // whole record.
    if (MayDraw()) DrawPreview();
}

void OutlineIntParamPage::Update(int, int)
{
    if (MayDraw()) DrawPreview();
}

void ShapeParamPage::DrawPreview()
{
    // The through and center pages: only values the page accepts are drawn.
    if (flawData == nullptr || !RuleHolds()) return;
    if (advancedButton != nullptr) advancedButton->enable();
    // Comes before the build so that the record already holds this page's template when the notch
    // is made.
    SetNotchTemplate();
    // Built before the old drawing goes: a shape the builder refuses keeps the last drawing.
    std::unique_ptr<ParametricFlaw> built;
    try {
        built = BuildShape();
        // Only cracks are refined here, once per level: level 2 means two passes, level 0 shows
        // the patches as built. The refinement works on this temporary shape and not on the
        // record's flaw.
        if (built != nullptr && family_ == Family::Crack)
            for (int i = 0; i < flawData->preview_refinement_level; ++i)
                built->RefinePatches(false, KTools::Vec3D(0.0, 0.0, 0.0));
    } catch (const std::exception&) {  // KTools::ExceptBase too
        // Leaves before the display is cleared, and also before flaw_shown and flaw_size change,
        // so drawing and record still agree.
        return;
    }
    if (display != nullptr) {
        display->ClearAll();
        display->ClearGroup("crack");
        display->BeginGroup("crack");
        // Without a shape the group is still opened and closed, which empties the old drawing and
        // keeps the calls paired.
        if (built != nullptr) {
            if (family_ == Family::Notch)
                DrawNotch(*built, TipRadius(), *display);
            else
                DrawBoundaryEdges(*built, *display);
        }
        display->EndGroup();
    }
    const double size = PreviewSize();
    // The camera frames a sphere of one and a half times the largest dimension: a size of 2 gives
    // a radius of 3.
    FinishPreview(size, 1.5 * size);
}

// The common end of a preview: axes scaled to the flaw, the record's note that something is shown,
// then the camera. The record must exist, since it is written without a test.
void ShapeParamPage::FinishPreview(double size, double radius)
{
    if (display != nullptr) DrawCrackAxes(size, *display);
    flawData->flaw_shown.Set(true);
    flawData->flaw_size = size;
    // All values zero (the void page): the view of the empty preview rather than a camera on a point.
    const double frame = radius > 0.0 ? radius : 1.5;
    // Keeps the present view direction and only changes target and distance, so typing a value
    // does not turn the picture. The false selects a parallel projection.
    if (display != nullptr)
        viewOpt->SetCamera(CentredOn(viewOpt->GetViewRecord()->current, KTools::Vec3D(0.0, 0.0, 0.0), frame, false));
}

double ShapeParamPage::PreviewSize() const
{
    if (flawData == nullptr) return 0.0;
    const FlawWizardData& d = *flawData;
    // Absolute values are compared because the void preview also accepts negative ones. The start
    // at 0 covers an empty list, and a NaN is passed over because the comparison inside std::max
    // is false for it.
    auto largest = [](std::initializer_list<double> values) {
        double size = 0.0;
        for (const double v : values) size = std::max(size, std::fabs(v));
        return size;
    };
    switch (shapeCode_) {
    case FlawShape::kEllipseCrack: return largest({d.ellipse_crack.a.value, d.ellipse_crack.b.value});
    case FlawShape::kThroughCrack: {
        const auto& s = d.through_crack;
        return largest({s.a.value, s.b.value, s.c.value, s.d.value});
    }
    case FlawShape::kCenterCrack: {
        const auto& s = d.center_crack;
        return largest({s.a.value, s.b.value, s.c.value, s.g.value});
    }
    case FlawShape::kLongCrack: return largest({d.long_crack.a.value, d.long_crack.b.value});
    case FlawShape::kRingCrack: return largest({d.ring_crack.a.value, d.ring_crack.c.value});
    case FlawShape::kELongCrack: return largest({d.elong_crack.a.value, d.elong_crack.r.value});
    case FlawShape::kCurvedEllipseCrack:
        return largest({d.curved_ellipse_crack.a.value, d.curved_ellipse_crack.b.value});
    // The angle is no length: the sector's size is its radius.
    case FlawShape::kPartialCircleCrack: return largest({d.partial_circle_crack.r.value});
    case FlawShape::kEllipseNotch: return largest({d.ellipse_notch.a.value, d.ellipse_notch.b.value});
    case FlawShape::kThroughNotch: {
        const auto& s = d.through_notch;
        return largest({s.a.value, s.b.value, s.c.value, s.d.value});
    }
    case FlawShape::kCenterNotch: {
        const auto& s = d.center_notch;
        return largest({s.a.value, s.b.value, s.c.value, s.g.value});
    }
    case FlawShape::kLongNotch: return largest({d.long_notch.a.value, d.long_notch.b.value});
    case FlawShape::kCurvedEllipseNotch:
        return largest({d.curved_ellipse_notch.a.value, d.curved_ellipse_notch.b.value});
    case FlawShape::kEllipsoidVoid: {
        const auto& s = d.ellipsoid_void;
        return largest({s.a.value, s.b.value, s.c.value});
    }
    // Shapes without dimensions handled here have size 0, which FinishPreview replaces by a
    // default frame.
    default: return 0.0;
    }
}

double ShapeParamPage::TipRadius() const
{
    // Only notches have a tip radius. The result goes to DrawNotch, which the previews call for
    // the notch family alone; other codes give 0.
    if (flawData == nullptr) return 0.0;
    switch (shapeCode_) {
    case FlawShape::kEllipseNotch: return flawData->ellipse_notch.tip_radius.value;
    case FlawShape::kThroughNotch: return flawData->through_notch.tip_radius.value;
    case FlawShape::kCenterNotch: return flawData->center_notch.tip_radius.value;
    case FlawShape::kLongNotch: return flawData->long_notch.tip_radius.value;
    case FlawShape::kCurvedEllipseNotch: return flawData->curved_ellipse_notch.tip_radius.value;
    default: return 0.0;
    }
}

// ---------------------------------------------------------------------------------------------
// The planar pages

bool OutlineParamPage::PreviewAllowed() const
{
    if (flawData == nullptr) return false;
    const FlawWizardData& d = *flawData;
    // Written as a negated condition so that NaN fails along with zero, negative and infinite
    // values.
    auto positive = [](std::initializer_list<double> values) {
        for (const double v : values)
            if (!(v > 0.0 && std::isfinite(v))) return false;
        return true;
    };
    // Three shapes have a preview test of their own, separate from the rule behind IsValid. For
    // the others the preview accepts what the page accepts.
    switch (ShapeCode()) {
    case FlawShape::kCurvedEllipseCrack: {
        const auto& s = d.curved_ellipse_crack;
        return positive({s.a.value, s.b.value, s.r.value});
    }
    case FlawShape::kPartialCircleCrack: {
        const auto& s = d.partial_circle_crack;
        // The angle is in degrees with both ends allowed: 30 and 120 pass, 29.9 does not.
        return s.a.value >= 30.0 && s.a.value <= 120.0 && positive({s.r.value});
    }
    case FlawShape::kCurvedEllipseNotch: {
        const auto& s = d.curved_ellipse_notch;
        // The half width b must stay below the bending radius r, or the inner edge would reach the
        // centre of the circle: r = 5 and b = 3 leave 2, while b = 5 leaves nothing.
        return positive({s.a.value, s.b.value, s.r.value, s.tip_radius.value}) && s.b.value < s.r.value;
    }
    default: return RuleHolds();
    }
}

namespace {

int LevelOf(const OutlineParamPage& page)
{
    // Without a record the outline helpers work with level 1, the same level several planar pages
    // set when they are made.
    return page.flawData != nullptr ? page.flawData->preview_refinement_level : 1;
}

}  // namespace

void MakeEllipseOutline(OutlineParamPage& page, double a, double b, KTools::List<KTools::Vec3D>& outline)
{
    // Shared by the crack and the notch page, which differ only in where a and b come from.
    BdryOutline::Ellipse(a, b, LevelOf(page), page.outlinePointCount, outline);
}

void MakeLongOutline(OutlineParamPage& page, double a, double b, double r, KTools::List<KTools::Vec3D>& outline)
{
    // No refinement level goes in here: the preview outline of the long shapes does not depend on
    // it, unlike that of the ellipses and the ring.
    BdryOutline::Long(a, b, r, page.outlinePointCount, outline);
}

void MakeRingOutlines(OutlineParamPage& page, double a, double b, double c, double d,
                      KTools::List<KTools::Vec3D>& outer, KTools::List<KTools::Vec3D>& inner)
{
    BdryOutline::Ring(a, b, c, d, LevelOf(page), page.outlinePointCount, outer, inner);
}

void OutlineParamPage::MakeOutlines()
{
    // The record is used without a test, so callers check it first; DrawPreview also makes sure
    // the dimensions are drawable.
    const FlawWizardData& d = *flawData;
    const int level = d.preview_refinement_level;
    switch (ShapeCode()) {
    case FlawShape::kEllipseCrack:
        MakeEllipseOutline(*this, d.ellipse_crack.a.value, d.ellipse_crack.b.value, outline);
        break;
    case FlawShape::kEllipseNotch:
        MakeEllipseOutline(*this, d.ellipse_notch.a.value, d.ellipse_notch.b.value, outline);
        break;
    case FlawShape::kCurvedEllipseCrack: {
        const auto& s = d.curved_ellipse_crack;
        BdryOutline::CurvedEllipse(s.a.value, s.b.value, s.r.value, level, outlinePointCount, outline);
        break;
    }
    case FlawShape::kCurvedEllipseNotch: {
        const auto& s = d.curved_ellipse_notch;
        BdryOutline::CurvedEllipse(s.a.value, s.b.value, s.r.value, level, outlinePointCount, outline);
        break;
    }
    case FlawShape::kLongCrack:
        MakeLongOutline(*this, d.long_crack.a.value, d.long_crack.b.value, d.long_crack.r.value, outline);
        break;
    case FlawShape::kLongNotch:
        MakeLongOutline(*this, d.long_notch.a.value, d.long_notch.b.value, d.long_notch.r.value, outline);
        break;
    case FlawShape::kELongCrack:
        BdryOutline::ELong(d.elong_crack.a.value, d.elong_crack.r.value, outlinePointCount, outline);
        break;
    case FlawShape::kPartialCircleCrack:
        BdryOutline::PartialCircle(d.partial_circle_crack.a.value, d.partial_circle_crack.r.value, outlinePointCount,
                                   outline);
        break;
    case FlawShape::kRingCrack: {
        const auto& s = d.ring_crack;
        // The only shape that fills both lists. DrawPreview draws the rings only when the inner
        // one has points.
        MakeRingOutlines(*this, s.a.value, s.b.value, s.c.value, s.d.value, outline, innerOutline);
        break;
    }
    // An unknown shape empties the list, so an earlier outline cannot be drawn in its name.
    default: outline.Clear(); break;
    }
}

void OutlineParamPage::DrawPreview()
{
    // MayDraw is asked again here because the dialogs call this method directly and not through
    // Update.
    if (flawData == nullptr || !MayDraw() || !PreviewAllowed()) return;
    if (advancedButton != nullptr) advancedButton->enable();
    const bool notch = PageFamily() == Family::Notch;
    if (notch) SetNotchTemplate();
    // Runs before the notch is built, so even a refused notch leaves the outline matching the
    // typed values.
    MakeOutlines();
    // The notch page keeps its outline for the refinement dialog and draws the notch itself,
    // built before the old drawing goes: a notch the builder refuses keeps the last drawing.
    std::unique_ptr<ParametricFlaw> built;
    if (notch) {
        try {
            built = flawData->BuildNotch();
        } catch (const std::exception&) {  // KTools::ExceptBase too
            return;
        }
    }
    const double size = PreviewSize();
    if (display != nullptr) {
        display->ClearAll();
        display->ClearGroup("crack");
        display->BeginGroup("crack");
        if (notch) {
            if (built != nullptr) DrawNotch(*built, TipRadius(), *display);
        } else if (ShapeCode() == FlawShape::kRingCrack) {
            // Both rings only with the inner one; a front ring is drawn wider.
            if (innerOutline.Count() > 0) {
                // Each push needs its pop before the next ring, or the width would carry over to
                // whatever is drawn later.
                display->PushLineWidth(flawData->ring_outer_front.Get() ? 2.0 : 1.0);
                DrawClosedPolyline(outline, *display);
                display->PopLineWidth();
                display->PushLineWidth(flawData->ring_inner_front.Get() ? 2.0 : 1.0);
                DrawClosedPolyline(innerOutline, *display);
                display->PopLineWidth();
            }
        } else if (outline.Count() > 0) {
            DrawClosedPolyline(outline, *display);
        }
        display->EndGroup();
    }
    if (notch) {
        // A planar notch is framed at half the radius the base preview uses: size 2 gives 1.5 here
        // against 3 there.
        FinishPreview(size, 0.75 * size);
        return;
    }
    // The cracks share the record updates of FinishPreview but not its camera; the view is reset
    // instead and then rendered.
    if (display != nullptr) DrawCrackAxes(size, *display);
    flawData->flaw_shown.Set(true);
    flawData->flaw_size = size;
    if (display != nullptr) {
        // Done after the outline and the axes are in the display, so that the view is reset with
        // the new contents.
        viewOpt->ResetView(true);
        display->Render();
    }
}

// Fills the generator that fits the shape and lends it to `run`. The generator is a local of its
// case, so the callback must not keep a pointer to it. When the values do not qualify, `run` is
// not called and the button has no effect.
void OutlineParamPage::WithGenerator(const std::function<void(BdryGen&)>& run)
{
    if (flawData == nullptr || !PreviewAllowed()) return;
    const FlawWizardData& d = *flawData;
    switch (ShapeCode()) {
    case FlawShape::kEllipseCrack:
    case FlawShape::kEllipseNotch: {
        const auto& a = ShapeCode() == FlawShape::kEllipseCrack ? d.ellipse_crack.a : d.ellipse_notch.a;
        const auto& b = ShapeCode() == FlawShape::kEllipseCrack ? d.ellipse_crack.b : d.ellipse_notch.b;
        if (!(a.value > 0.0 && b.value > 0.0)) return;
        EllipseBdryGen gen;
        // The count comes from the dimensions alone, without the refinement level. The callbacks
        // hand that level to their dialog separately.
        gen.n = BdryOutline::BaseCount(a.value, b.value, BdryOutline::kEllipseBase);
        gen.a = a.value;
        gen.b = b.value;
        run(gen);
        return;
    }
    case FlawShape::kCurvedEllipseCrack:
    case FlawShape::kCurvedEllipseNotch: {
        // One flag picks the crack's or the notch's values for all three dimensions, so the two
        // records are never mixed.
        const bool crack = ShapeCode() == FlawShape::kCurvedEllipseCrack;
        const double a = crack ? d.curved_ellipse_crack.a.value : d.curved_ellipse_notch.a.value;
        const double b = crack ? d.curved_ellipse_crack.b.value : d.curved_ellipse_notch.b.value;
        const double r = crack ? d.curved_ellipse_crack.r.value : d.curved_ellipse_notch.r.value;
        CEllipseBdryGen gen;
        gen.n = BdryOutline::BaseCount(a, b, BdryOutline::kCurvedEllipseBase);
        gen.a = a;
        gen.b = b;
        gen.r = r;
        run(gen);
        return;
    }
    case FlawShape::kLongCrack:
    case FlawShape::kLongNotch: {
        const bool crack = ShapeCode() == FlawShape::kLongCrack;
        LongBdryGen gen;
        gen.a = crack ? d.long_crack.a.value : d.long_notch.a.value;
        gen.b = crack ? d.long_crack.b.value : d.long_notch.b.value;
        gen.r = crack ? d.long_crack.r.value : d.long_notch.r.value;
        // The end radius must be below 45 percent of a and 95 percent of b. With a = 10 and b = 4,
        // r = 3 passes (0.3 and 0.75) but r = 3.9 fails (0.975). The negated form also turns away
        // NaN from a division of zero by zero.
        if (!(gen.r / gen.a < 0.45 && gen.r / gen.b < 0.95)) return;
        // Uses the page's own point count rather than one computed from the dimensions, as the
        // pseudo-ellipse and the partial circle also do.
        gen.n = outlinePointCount;
        run(gen);
        return;
    }
    case FlawShape::kELongCrack: {
        ELongBdryGen gen;
        gen.a = d.elong_crack.a.value;
        gen.r = d.elong_crack.r.value;
        // The same 45 percent limit as for the long shapes; there is no b to compare with.
        if (!(gen.r / gen.a < 0.45)) return;
        gen.n = outlinePointCount;
        run(gen);
        return;
    }
    case FlawShape::kPartialCircleCrack: {
        PCircleBdryGen gen;
        gen.n = outlinePointCount;
        gen.k = 10;
        gen.angle = d.partial_circle_crack.a.value;
        // One step for every 6 degrees, rounded down: 120 gives 20, 30 gives 5 and 100 gives 16.
        // PreviewAllowed has already limited the angle, so the result lies between 5 and 20.
        gen.m = static_cast<int>(gen.angle / 6.0);
        gen.r = d.partial_circle_crack.r.value;
        run(gen);
        return;
    }
    case FlawShape::kRingCrack: {
        const auto& s = d.ring_crack;
        RingBdryGen gen;
        // Takes the dimensions of both ellipses, since one count serves the outer and the inner
        // ring.
        gen.n = BdryOutline::RingBaseCount(s.a.value, s.b.value, s.c.value, s.d.value, BdryOutline::kEllipseBase);
        gen.a = s.a.value;
        gen.b = s.b.value;
        gen.c = s.c.value;
        gen.d = s.d.value;
        run(gen);
        return;
    }
    default: return;
    }
}

void OutlineParamPage::AdvancedGeometry()
{
    WithGenerator([this](BdryGen& generator) {
        BdryRefineDialog dialog(this, flawData->preview_refinement_level, &generator);
        // A result of 0 means the dialog was not confirmed; level and drawing then stay unchanged.
        if (UiPrompter::Current().RunModal(dialog) == 0) return;
        flawData->preview_refinement_level = dialog.level;
        // The level is a plain number that nobody observes, so the redraw has to be asked for. The
        // dialog is modal, which keeps the generator alive throughout.
        DrawPreview();
    });
}

void SParamsPanel::DrawPreview()
{
    if (flawData == nullptr) return;
    const auto& s = flawData->ellipsoid_void;
    const double a = s.a.value, b = s.b.value, c = s.c.value;
    // A value that is no finite number cannot be drawn (the page's rule lets none through to
    // its build, but its preview sees every value): the last drawing stays.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) return;
    if (display != nullptr) {
        display->ClearAll();
        display->ClearGroup("crack");
        display->BeginGroup("crack");
        constexpr double kPi = 3.14159265359;
        // Plane 0 is xy, 1 is yz and 2 is xz. One turn has 20 steps of 18 degrees: in plane 0 with
        // b = 1, step 5 is a quarter turn and gives y = 1 and x practically 0.
        auto point = [](int plane, double p, double q, int i) {
            const double t = 2.0 * i * kPi / 20.0;
            const double u = p * std::cos(t), v = q * std::sin(t);
            if (plane == 0) return KTools::Vec3D(u, v, 0.0);
            if (plane == 1) return KTools::Vec3D(0.0, u, v);
            return KTools::Vec3D(u, 0.0, v);
        };
        // The pairs must follow the plane numbers used in `point`; swapping two of them would
        // stretch the ellipsoid along the wrong axes.
        const double axes[3][2] = {{a, b}, {b, c}, {a, c}};
        // Each segment joins step i to step i + 1, and step 20 falls on step 0 again, which closes
        // the ellipse.
        for (int plane = 0; plane < 3; ++plane)
            for (int i = 0; i < 20; ++i)
                display->AddVector(point(plane, axes[plane][0], axes[plane][1], i),
                                   point(plane, axes[plane][0], axes[plane][1], i + 1));
        display->EndGroup();
    }
    const double size = PreviewSize();
    // With all values zero the radius is 0 too, and FinishPreview then uses its default frame.
    FinishPreview(size, 1.5 * size);
}

bool ShowEmptyPreview(bool& shownFlag, KELViewOptPanel& view, DisplayObject* display)
{
    if (shownFlag) return false;
    // Set before the display is looked at, so a page without one also counts as shown and is not
    // tried again at every paint.
    shownFlag = true;
    if (display == nullptr) return true;
    // The display's own axes are switched off because DrawAxes adds labelled ones to the drawing.
    display->SetShowAxes(false);
    // A radius of 1.5 leaves room around axes of length 1 for the letters at their ends. Unlike
    // the later previews, this view is in perspective.
    const KELView::Camera camera = CentredOn(view.GetViewRecord()->current, KTools::Vec3D(0.0, 0.0, 0.0), 1.5, true);
    view.SetCamera(camera);
    view.CameraChanged(camera);
    DrawAxes(*display, 1.0);
    display->Render();
    return true;
}

long ShapeParamPage::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    // The base paints first on every call; the code below acts only on the first paint of the
    // page.
    KELGlWizardPanel::onPaint(sender, sel, ptr);
    // Pages other than the wizard's current one are skipped without setting `shown`, so each still
    // gets its empty preview when its turn comes.
    if (shown || wizard == nullptr || wizard->GetCurrentPage() != pageIndex || viewOpt == nullptr) return 0;
    return ShowEmptyPreview(shown, *viewOpt, display) ? 1 : 0;
}

long ShapeParamPage::onAdvancedGeometry(FXObject*, FXSelector, void*)
{
    AdvancedGeometry();
    // Reports the click as handled even when the values did not allow a dialog.
    return 1;
}

void ShapeParamPage::AdvancedGeometry()
{
    // The dialog shows the page's own shape (a notch page's notch, whatever crack type the
    // record holds), refined as the preview is.
    if (flawData == nullptr || !RuleHolds()) return;
    std::unique_ptr<ParametricFlaw> built;
    try {
        built = family_ == Family::Notch ? flawData->BuildNotch() : flawData->BuildCrack();
        if (built == nullptr) return;
        // Here a notch is refined as well as a crack. The shape is temporary, so neither the
        // record's flaw nor the preview changes.
        for (int i = 0; i < flawData->preview_refinement_level; ++i)
            built->RefinePatches(false, KTools::Vec3D(0.0, 0.0, 0.0));
    } catch (const std::exception& error) {  // KTools::ExceptBase too
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("Error"), FXString(error.what()));
        return;
    }
    // The dialog receives a raw pointer, so `built` has to outlive it; being declared earlier, it
    // is destroyed later.
    FlawAdvGeomDialog dialog(this, built.get(), flawData->preview_refinement_level);
    // The level is all that is taken over from the dialog. The next preview of a crack refines by
    // it.
    if (UiPrompter::Current().RunModal(dialog) != 0) flawData->preview_refinement_level = dialog.level;
}

long TEParamsPanel::onAdvancedGeometry(FXObject*, FXSelector, void*)
{
    if (flawData == nullptr) return 1;
    WithGenerator([this](BdryGen& generator) {
        EllipseNotchDims& notch = flawData->ellipse_notch;
        KELDialogBox box(this, Tr("Draft Angle"), DECOR_TITLE);
        auto* panel = new DraftAnglePanel(box.container);
        // Record and panel count the sides the opposite way: 0.0 in the record is choice 1 in the
        // panel, anything else is choice 0. The line after the dialog turns it back, so 0.0 and
        // 1.0 both survive the round trip.
        panel->draft_side.Set(notch.draft_side.value == 0.0 ? 1 : 0);
        panel->draft_angle.Set(notch.draft_angle.value);
        panel->level = flawData->preview_refinement_level;
        // Valid only while this callback runs, which covers the whole modal dialog.
        panel->generator = &generator;
        // Leaving without confirmation keeps the old level, side and angle, since the panel worked
        // on its own copies.
        if (UiPrompter::Current().RunModal(box) == 0) return;
        flawData->preview_refinement_level = panel->level;
        // Read while `box` still exists: the panel is its child and is deleted together with it.
        notch.draft_side.Set(panel->draft_side.Get() == 0 ? 1.0 : 0.0);
        notch.draft_angle.Set(panel->draft_angle.Get());
        // Drawn once more after all three settings are in place, because the level alone would not
        // trigger a redraw.
        DrawPreview();
    });
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The pages

CParamsPanel::CParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : ShapeParamPage(p, w, d, data, "CParams", Family::Crack, FlawShape::kCenterCrack)
{
    // Without a record the page remains an empty panel: there would be nothing to bind the fields
    // to.
    if (data == nullptr) return;
    BuildControls("Center Crack Parameters", LetterFields(data->center_crack.Fields(), false));
    // Has to follow BuildControls, which collects the values to be zeroed. The page thus starts
    // from zeros whatever the record held before.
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
    // The true means that the last entry of the notch's list is its tip radius and gets that label
    // instead of a letter.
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
    // The level is shared through the record, so a value left by another page is put back to 1
    // here.
    data->preview_refinement_level = 1;
    // Cleared last, so that the changes sent by ZeroFields still find the page under construction.
    // Moving it up would let half-initialised values reach the preview.
    constructing = false;
}

LParamsPanel::LParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "LParams", Family::Crack, FlawShape::kLongCrack)
{
    if (data == nullptr) return;
    // The fields are listed by hand because the third one is called r; LetterFields would label it
    // "c:".
    BuildControls("Long Shallow Crack Parameters",
                  {{"a:", false, &data->long_crack.a}, {"b:", false, &data->long_crack.b},
                   {"r:", false, &data->long_crack.r}});
    ZeroFields();
    // The refinement level is left as the record has it, since the long outline does not use it.
    constructing = false;
}

RParamsPanel::RParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineParamPage(p, w, d, data, "RParams", Family::Crack, FlawShape::kRingCrack)
{
    if (data == nullptr) return;
    FXMatrix* matrix = BuildControls("Ring Crack Parameters", LetterFields(data->ring_crack.Fields(), false));
    // The matrix has two columns, so the two check buttons form one more row below the number
    // fields.
    outerFrontButton = new KELCheckButtonObs(&data->ring_outer_front, matrix, Tr("Outer front"));
    innerFrontButton = new KELCheckButtonObs(&data->ring_inner_front, matrix, Tr("Inner front"));
    // The page observes the two switches through a second interface, so a click arrives in the
    // bool version of Update.
    registrations_.Add(data->ring_outer_front, static_cast<BoolObserver*>(this), -1);
    registrations_.Add(data->ring_inner_front, static_cast<BoolObserver*>(this), -1);
    ZeroFields();
    // Both fronts start switched on. This comes before `constructing` is cleared, like the zeros
    // above.
    data->ring_outer_front.Set(true);
    data->ring_inner_front.Set(true);
    constructing = false;
}

void RParamsPanel::Update(bool, int)
{
    // The switches change no dimension, only the line width of their ring, but the whole preview
    // is drawn again.
    if (MayDraw()) DrawPreview();
}

ELParamsPanel::ELParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "LeParams", Family::Crack, FlawShape::kELongCrack)
{
    if (data == nullptr) return;
    // Listed by hand because the second value is the end radius r, which LetterFields would call
    // "b:".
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
    // BuildControls puts the matrix into a vertical frame, so labels added to its parent appear
    // below the fields. The cast relies on that nesting.
    auto* under = static_cast<FXComposite*>(matrix->getParent());
    new FXLabel(under, Tr("angle between"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    new FXLabel(under, Tr("30 and 120 degrees"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_X);
    ZeroFields();
    data->preview_refinement_level = 1;
    constructing = false;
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

// The notch pages come from different bases, two from CParamsPanel and three from
// OutlineIntParamPage, so each has its own override. ShapeCode() makes the difference between
// them, and a further notch page would need the same line.
void TEParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }
void TTParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }
void TCParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }
void TLParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }
void TCeParamsPanel::SetNotchTemplate() { FlawWizardRules::SetNotchTemplate(*flawData, ShapeCode()); }

TLParamsPanel::TLParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : OutlineIntParamPage(p, w, d, data, "TLParams", Family::Notch, FlawShape::kLongNotch)
{
    if (data == nullptr) return;
    // Here r is the end radius of the outline and the tip radius a separate value; both must be
    // positive lengths of their own and neither stands in for the other.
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
    // As on the other ellipse pages, the shared level starts again at 1, because this outline
    // depends on it.
    data->preview_refinement_level = 1;
    constructing = false;
}

SParamsPanel::SParamsPanel(FXComposite* p, KELGlWizard* w, DisplayObject* d, FlawWizardData* data)
    : ShapeParamPage(p, w, d, data, "SParams", Family::Void, FlawShape::kEllipsoidVoid)
{
    if (data == nullptr) return;
    // An ellipsoid has no tip radius, so the false gives every value a letter.
    BuildControls("Ellipsoidal Void Parameters", LetterFields(data->ellipsoid_void.Fields(), false));
    ZeroFields();
}
