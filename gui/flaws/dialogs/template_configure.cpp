#include "gui/flaws/dialogs/template_configure.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "gui/base/enable_groups.hpp"
#include "gui/flaws/models/template_config.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_titled_boxes.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kFieldOpts = 0u | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

KELIntFieldObs* IntRow(FXComposite* grid, const char* label, ObsInt& value)
{
    new FXLabel(grid, Tr(label));
    return new KELIntFieldObs(&value, grid, 10, nullptr, 0, kFieldOpts | TEXTFIELD_INTEGER);
}

KELFloatFieldObs* FloatRow(FXComposite* grid, const char* label, ObsDouble& value)
{
    new FXLabel(grid, Tr(label));
    return new KELFloatFieldObs(&value, grid, 10, nullptr, 0, kFieldOpts | TEXTFIELD_REAL);
}

// Eye on the z axis at 1.1 / 0.315 times the radius, looking at the origin.
KELView::Camera SectionCamera(double radius)
{
    const double d = 1.1 * radius / 0.315;
    KELView::Camera camera;
    camera.eye = KTools::Vec3D(0.0, 0.0, d);
    camera.centre = KTools::Vec3D(0.0, 0.0, 0.0);
    camera.up = KTools::Vec3D(0.0, 1.0, 0.0);
    camera.fieldOfView = 35.0;
    camera.nearDist = d - 0.75 * radius;
    camera.farDist = d + 2.75 * radius;
    camera.perspective = true;
    return camera;
}

void AddPolyline(DisplayObject& display, const KTools::List<KTools::Vec3D>& points)
{
    for (int i = 1; i < points.Count(); ++i) display.AddVector(points[i - 1], points[i]);
}

// Sets the camera through the page's view and renders once the canvas exists.
void ShowCamera(KELGlDialogPanel& page, const KELView::Camera& camera)
{
    // The page frames its own section: the first paint keeps this camera instead of fitting one.
    page.displayBuilt = true;
    if (page.viewOpt) page.viewOpt->SetCamera(camera);
    if (page.display != nullptr && page.canvas != nullptr && page.canvas->id() != 0) page.display->Render();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CrackTemplateConfigure

FXIMPLEMENT(CrackTemplateConfigure, KELGlDialogPanel, nullptr, 0)

CrackTemplateConfigure::CrackTemplateConfigure(FXComposite* parent, const ViewCameraSet& camera,
                                               DisplayObject* display_)
    : KELGlDialogPanel(parent, nullptr, display_, camera)
{
    params.SetDefaults();
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_Y);
    auto* grid = new FXMatrix(frame, 2, MATRIX_BY_COLUMNS);
    IntRow(grid, "Number of radial rings:", num_rings);
    IntRow(grid, "Number of elements circumferentially:", num_circ);
    FloatRow(grid, "Radial progression ratio:", prog_ratio);
    FloatRow(grid, "Max axial/radial aspect ratio:", max_aspect);

    new KELRadioButtonObs(&elem_kind, 0, frame, Tr("Brick (and wedge) elements (K's and J's)"));
    auto* indented = new FXVerticalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 20, 0, 0, 0);
    auto* quarter = new KELCheckButtonObs(&quarter_points, indented, Tr("Use quarter-point elements"));
    auto* wedges = new KELRadioButtonObs(&front_kind, 1, indented, Tr("Wedge elements at the crack front"));
    auto* collapsed = new KELRadioButtonObs(&front_kind, 0, indented, Tr("Collapsed brick elements at the crack front"));
    auto* indented2 = new FXVerticalFrame(indented, LAYOUT_FILL_X, 0, 0, 0, 0, 20, 0, 0, 0);
    auto* blunt = new KELCheckButtonObs(&blunting, indented2, Tr("Allow crack-front blunting"));
    new KELRadioButtonObs(&elem_kind, 2, frame, Tr("Tetrahedral elements (J-integral only)"));
    new FXLabel(frame, "");
    new KELCheckButtonObs(&simple_int, frame, Tr("Simple template intersections only"));

    // G1: the front radios for bricks; G2: blunting for collapsed bricks; G3 to G6: quarter
    // points for wedges, or for collapsed bricks without blunting.
    frontGroup = std::make_unique<KELEnableGroupObs>(elem_kind, 0, -1);
    frontGroup->AddWidget(wedges);
    frontGroup->AddWidget(collapsed);
    bluntGroup = std::make_unique<KELEnableAndGroupObs>();
    bluntGroup->AddIntCondition(elem_kind, 0);
    bluntGroup->AddIntCondition(front_kind, 0);
    bluntGroup->AddWidget(blunt);
    notBluntGroup = std::make_unique<KELEnableNotGroupObs>(blunting);
    collapsedGroup = std::make_unique<KELEnableAndGroupObs>();
    collapsedGroup->AddIntCondition(front_kind, 0);
    notBluntGroup->AddChildGroup(collapsedGroup.get());
    frontOkGroup = std::make_unique<KELEnableOrGroupObs>();
    frontOkGroup->AddIntCondition(front_kind, 1);
    collapsedGroup->AddChildGroup(frontOkGroup.get());
    quarterGroup = std::make_unique<KELEnableAndGroupObs>();
    quarterGroup->AddIntCondition(elem_kind, 0);
    frontOkGroup->AddChildGroup(quarterGroup.get());
    quarterGroup->AddWidget(quarter);

    const TemplateConfig::CrackValues first;
    refresh_enabled = false;
    num_rings.Set(first.num_rings);
    num_circ.Set(first.num_circ);
    prog_ratio.Set(first.prog_ratio);
    max_aspect.Set(first.max_aspect);
    elem_kind.Set(first.elem_kind);
    front_kind.Set(first.front_kind);
    quarter_points.Set(first.quarter_points);
    blunting.Set(first.blunting);
    simple_int.Set(first.simple_int);
    refresh_enabled = true;

    registrations_.Add(num_rings, static_cast<IntObserver*>(this), 0);
    registrations_.Add(num_circ, static_cast<IntObserver*>(this), 1);
    registrations_.Add(prog_ratio, static_cast<DoubleObserver*>(this), 2);
}

CrackTemplateConfigure::~CrackTemplateConfigure()
{
    registrations_.RemoveAll();
    quarterGroup.reset();
    frontOkGroup.reset();
    collapsedGroup.reset();
    notBluntGroup.reset();
    bluntGroup.reset();
    frontGroup.reset();
}

void CrackTemplateConfigure::SetParams(const TemplateParams& p, bool symmetric_)
{
    params = p;
    symmetric = symmetric_;
    refresh_enabled = false;
    const TemplateConfig::CrackValues v = TemplateConfig::LoadCrack(p);
    num_rings.Set(v.num_rings);
    num_circ.Set(v.num_circ);
    prog_ratio.Set(v.prog_ratio);
    max_aspect.Set(v.max_aspect);
    elem_kind.Set(v.elem_kind);
    front_kind.Set(v.front_kind);
    // Blunting before quarter points: the quarter-point box follows the blunting group.
    blunting.Set(v.blunting);
    quarter_points.Set(v.quarter_points);
    simple_int.Set(v.simple_int);
    refresh_enabled = true;
    DrawPreview();
}

const TemplateParams& CrackTemplateConfigure::GetParams()
{
    TemplateConfig::CrackValues v;
    v.num_rings = num_rings.Get();
    v.num_circ = num_circ.Get();
    v.prog_ratio = prog_ratio.Get();
    v.max_aspect = max_aspect.Get();
    v.elem_kind = elem_kind.Get();
    v.front_kind = front_kind.Get();
    v.quarter_points = quarter_points.Get();
    v.blunting = blunting.Get();
    v.simple_int = simple_int.Get();
    TemplateConfig::StoreCrack(v, params);
    return params;
}

bool CrackTemplateConfigure::IsValid() { return TemplateConfig::CrackValid(elem_kind.Get(), front_kind.Get()); }

void CrackTemplateConfigure::Update(int, int)
{
    if (refresh_enabled) DrawPreview();
}

void CrackTemplateConfigure::Update(double, int)
{
    if (refresh_enabled) DrawPreview();
}

void CrackTemplateConfigure::create()
{
    KELGlDialogPanel::create();
    DrawPreview();
}

void CrackTemplateConfigure::DrawPreview()
{
    if (display == nullptr) return;
    display->ClearGroup("mesh");
    display->ClearGroup("crack");
    const TemplateConfig::CrackSection section =
        TemplateConfig::CrackSectionLines(num_rings.Get(), num_circ.Get(), prog_ratio.Get(), symmetric);
    display->BeginGroup("mesh");
    for (int i = 0; i < section.rings.Count(); ++i) AddPolyline(*display, section.rings[i]);
    for (int i = 0; i < section.radials.Count(); ++i) AddPolyline(*display, section.radials[i]);
    display->EndGroup();
    display->BeginGroup("crack");
    display->PushLineWidth(4.0);
    display->PushVectorColor(KELView::Color(0.0f, 0.0f, 0.5f, 1.0f));
    display->AddVector(KTools::Vec3D(-1.0, 0.0, 0.0), KTools::Vec3D(0.0, 0.0, 0.0));
    display->PopVectorColor();
    display->PopLineWidth();
    display->EndGroup();
    ShowCamera(*this, SectionCamera(1.0));
}

// ---------------------------------------------------------------------------------------------
// NotchTemplateConfigure

FXIMPLEMENT(NotchTemplateConfigure, KELGlDialogPanel, nullptr, 0)

NotchTemplateConfigure::NotchTemplateConfigure(FXComposite* parent, const ViewCameraSet& camera,
                                               DisplayObject* display_, double notchRadius, double draftAngle)
    : KELGlDialogPanel(parent, nullptr, display_, camera), notch_radius(notchRadius), draft_angle(draftAngle)
{
    params.SetDefaults();
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_Y);
    auto* grid = new FXMatrix(frame, 2, MATRIX_BY_COLUMNS);
    FloatRow(grid, "Radial/circumferential aspect ratio:", circ_aspect);
    FloatRow(grid, "Radial/longitudinal aspect ratio:", long_aspect);
    auto* kindRow = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(kindRow, Tr("Element Type: "));
    new KELRadioButtonObs(&elem_kind, 0, kindRow, Tr("Brick (and wedge)"));
    new KELRadioButtonObs(&elem_kind, 1, kindRow, Tr("Tetrahedrons"));
    new KELCheckButtonObs(&simple_int, frame, Tr("Simple template intersections only"));

    struct Box {
        const char* title;
        const char* label1;
        const char* label2;
    };
    const Box boxes[3] = {
        {"Specify radius and elements on arc", "Requested outer template radius:", "Requested number of elements on arc:"},
        {"Specify rings and element on arc", "Requested number of element rings:", "Requested number of elements on arc:"},
        {"Specify rings and radius", "Requested number of element rings:", "Requested outer template radius:"},
    };
    for (int mode = 0; mode < 3; ++mode) {
        auto* box = new KELRadioGroupBox(&spec_mode, mode, frame, Tr(boxes[mode].title),
                                         0u | GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL_X);
        auto* boxGrid = new FXMatrix(box, 2, MATRIX_BY_COLUMNS);
        modeGroups[mode] = std::make_unique<KELEnableGroupObs>(spec_mode, mode, -1);
        KELEnableGroupObs& group = *modeGroups[mode];
        FXTextField* first = nullptr;
        FXTextField* second = nullptr;
        if (mode == 0) {
            first = FloatRow(boxGrid, boxes[mode].label1, radius_and_narc_radius);
            group.AddWidget(static_cast<FXWindow*>(first->getPrev()));
            second = IntRow(boxGrid, boxes[mode].label2, radius_and_narc_arc);
        } else if (mode == 1) {
            first = IntRow(boxGrid, boxes[mode].label1, nring_and_narc_rings);
            group.AddWidget(static_cast<FXWindow*>(first->getPrev()));
            second = IntRow(boxGrid, boxes[mode].label2, nring_and_narc_arc);
        } else {
            first = IntRow(boxGrid, boxes[mode].label1, nring_and_radius_rings);
            group.AddWidget(static_cast<FXWindow*>(first->getPrev()));
            second = FloatRow(boxGrid, boxes[mode].label2, nring_and_radius_radius);
        }
        group.AddWidget(first);
        group.AddWidget(static_cast<FXWindow*>(second->getPrev()));
        group.AddWidget(second);
    }

    auto* actual = new FXMatrix(frame, 2, MATRIX_BY_COLUMNS);
    auto actualRow = [actual](const char* label) {
        new FXLabel(actual, Tr(label));
        auto* field = new FXTextField(actual, 12, nullptr, 0, TEXTFIELD_READONLY | kFieldOpts);
        field->disable();
        return field;
    };
    actualRadius = actualRow("Actual outer radius:");
    actualArc = actualRow("Actual elements on arc:");
    actualRings = actualRow("Actual number of rings:");

    const TemplateConfig::NotchValues first;
    refresh_enabled = false;
    circ_aspect.Set(first.circ_aspect);
    long_aspect.Set(first.long_aspect);
    elem_kind.Set(first.elem_kind);
    simple_int.Set(first.simple_int);
    radius_and_narc_radius.Set(2.0 * notch_radius);
    radius_and_narc_arc.Set(first.radius_and_narc_arc);
    nring_and_narc_rings.Set(first.nring_and_narc_rings);
    nring_and_narc_arc.Set(first.nring_and_narc_arc);
    nring_and_radius_rings.Set(first.nring_and_radius_rings);
    nring_and_radius_radius.Set(2.0 * notch_radius);
    refresh_enabled = true;

    registrations_.Add(spec_mode, static_cast<IntObserver*>(this), 0);
    registrations_.Add(circ_aspect, static_cast<DoubleObserver*>(this), 1);
    registrations_.Add(radius_and_narc_radius, static_cast<DoubleObserver*>(this), 2);
    registrations_.Add(radius_and_narc_arc, static_cast<IntObserver*>(this), 3);
    registrations_.Add(nring_and_narc_rings, static_cast<IntObserver*>(this), 4);
    registrations_.Add(nring_and_narc_arc, static_cast<IntObserver*>(this), 5);
    registrations_.Add(nring_and_radius_rings, static_cast<IntObserver*>(this), 6);
    registrations_.Add(nring_and_radius_radius, static_cast<DoubleObserver*>(this), 7);
    // Last: the section is computed and drawn once already here.
    spec_mode.Set(first.spec_mode);
}

NotchTemplateConfigure::~NotchTemplateConfigure()
{
    registrations_.RemoveAll();
    for (auto& group : modeGroups) group.reset();
    section_mesh.reset();
}

void NotchTemplateConfigure::SetParams(const TemplateParams& p)
{
    params = p;
    TemplateConfig::PrepareNotchParams(params, notch_radius, draft_angle, circ_aspect.Get());
    refresh_enabled = false;
    const TemplateConfig::NotchValues v = TemplateConfig::LoadNotch(params);
    elem_kind.Set(v.elem_kind);
    simple_int.Set(v.simple_int);
    notch_radius = params.notch_radius;
    radius_and_narc_arc.Set(v.radius_and_narc_arc);
    nring_and_narc_arc.Set(v.nring_and_narc_arc);
    nring_and_narc_rings.Set(v.nring_and_narc_rings);
    nring_and_radius_rings.Set(v.nring_and_radius_rings);
    radius_and_narc_radius.Set(v.radius_and_narc_radius);
    nring_and_radius_radius.Set(v.nring_and_radius_radius);
    spec_mode.Set(v.spec_mode);
    circ_aspect.Set(v.circ_aspect);
    long_aspect.Set(v.long_aspect);
    refresh_enabled = true;
    DrawPreview();
}

const TemplateParams& NotchTemplateConfigure::GetParams()
{
    TemplateConfig::NotchValues v;
    v.circ_aspect = circ_aspect.Get();
    v.long_aspect = long_aspect.Get();
    v.elem_kind = elem_kind.Get();
    v.simple_int = simple_int.Get();
    v.spec_mode = spec_mode.Get();
    v.radius_and_narc_radius = radius_and_narc_radius.Get();
    v.radius_and_narc_arc = radius_and_narc_arc.Get();
    v.nring_and_narc_rings = nring_and_narc_rings.Get();
    v.nring_and_narc_arc = nring_and_narc_arc.Get();
    v.nring_and_radius_rings = nring_and_radius_rings.Get();
    v.nring_and_radius_radius = nring_and_radius_radius.Get();
    TemplateConfig::StoreNotch(v, params);
    return params;
}

bool NotchTemplateConfigure::IsValid() { return section_valid; }

void NotchTemplateConfigure::Update(int, int)
{
    if (refresh_enabled) DrawPreview();
}

void NotchTemplateConfigure::Update(double, int)
{
    if (refresh_enabled) DrawPreview();
}

void NotchTemplateConfigure::create()
{
    KELGlDialogPanel::create();
    DrawPreview();
}

bool NotchTemplateConfigure::Recompute()
{
    TemplateConfig::NotchValues v;
    v.circ_aspect = circ_aspect.Get();
    v.spec_mode = spec_mode.Get();
    v.radius_and_narc_radius = radius_and_narc_radius.Get();
    v.radius_and_narc_arc = radius_and_narc_arc.Get();
    v.nring_and_narc_rings = nring_and_narc_rings.Get();
    v.nring_and_narc_arc = nring_and_narc_arc.Get();
    v.nring_and_radius_rings = nring_and_radius_rings.Get();
    v.nring_and_radius_radius = nring_and_radius_radius.Get();
    if (TemplateConfig::CorrectNotchRequest(v, params.notch_total_radius)) {
        // The corrected values go to their fields without a nested recompute: a correction that
        // does not help (a stored total radius that is itself not positive) must not loop.
        const bool refresh = refresh_enabled;
        refresh_enabled = false;
        if (v.circ_aspect != circ_aspect.Get()) circ_aspect.Set(v.circ_aspect);
        if (v.radius_and_narc_radius != radius_and_narc_radius.Get()) radius_and_narc_radius.Set(v.radius_and_narc_radius);
        if (v.nring_and_narc_rings != nring_and_narc_rings.Get()) nring_and_narc_rings.Set(v.nring_and_narc_rings);
        if (v.nring_and_radius_rings != nring_and_radius_rings.Get()) nring_and_radius_rings.Set(v.nring_and_radius_rings);
        if (v.nring_and_radius_radius != nring_and_radius_radius.Get())
            nring_and_radius_radius.Set(v.nring_and_radius_radius);
        refresh_enabled = refresh;
    }
    section_mesh.reset();
    const std::optional<NotchXCParams> s = TemplateConfig::NotchSection(notch_radius, draft_angle, v);
    if (!s) {
        section = NotchXCParams();
        section_valid = false;
        return false;
    }
    section = *s;
    std::optional<NotchTempXCMesh> mesh = TemplateConfig::NotchSectionMesh(section, std::cout);
    if (mesh) section_mesh = std::make_unique<NotchTempXCMesh>(std::move(*mesh));
    // A section too fine to draw is still one the mesher can build; one whose mesh fails is not.
    section_valid = section_mesh != nullptr || TemplateConfig::NotchSectionTooFine(section);
    return section_valid;
}

void NotchTemplateConfigure::DrawPreview()
{
    const bool ok = Recompute();
    if (display != nullptr) {
        display->ClearGroup("mesh");
        display->BeginGroup("mesh");
        if (section_mesh) {
            const auto outlines = TemplateConfig::NotchMeshOutlines(*section_mesh, section);
            for (int i = 0; i < outlines.Count(); ++i) AddPolyline(*display, outlines[i]);
        }
        display->EndGroup();
        if (ok) ShowCamera(*this, SectionCamera(section.total_radius));
        else if (canvas != nullptr && canvas->id() != 0) display->Render();
    }
    if (ok) {
        actualRadius->setText(FXStringFormat("%g", section.total_radius));
        actualArc->setText(FXStringFormat("%d", section.num_on_arc));
        actualRings->setText(FXStringFormat("%d", section.num_rings));
    } else {
        actualRadius->setText("");
        actualArc->setText("");
        actualRings->setText("");
    }
}
