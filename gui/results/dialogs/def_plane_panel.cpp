#include "gui/results/dialogs/def_plane_panel.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kRight = JUSTIFY_RIGHT;

void SetVec(ObsDouble (&values)[3], const KTools::Vec3D& v)
{
    values[0].Set(v.x);
    values[1].Set(v.y);
    values[2].Set(v.z);
}

KTools::Vec3D GetVec(const ObsDouble (&values)[3])
{
    return {values[0].Get(), values[1].Get(), values[2].Get()};
}

}  // namespace

FXIMPLEMENT(DefPlanePanel, FXVerticalFrame, nullptr, 0)

DefPlanePanel::DefPlanePanel(FXComposite* parent)
    : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4)
{
    for (int m = 0; m < 3; ++m) modeGroups[m] = std::make_unique<KELEnableGroupObs>(mode, m, -1);
    startPointGroup = std::make_unique<KELEnableAndGroupObs>();
    startPointGroup->AddIntCondition(mode, PlaneDefinition::kFrontPoints);
    startPointGroup->AddBoolCondition(startPointDefined);

    auto indented = [this](FXuint opts) {
        auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
        return new FXGroupBox(row, FXString(), opts | FRAME_GROOVE | LAYOUT_FILL_X);
    };
    auto field = [](ObsDouble& value, FXComposite* parent, int columns, KELEnableGroupBase* group) {
        auto* f = new KELFloatFieldObs(&value, parent, columns, nullptr, 0, kRight);
        group->AddWidget(f);
        return f;
    };
    auto label = [](FXComposite* parent, const FXString& text, KELEnableGroupBase* group) {
        auto* l = new FXLabel(parent, text);
        group->AddWidget(l);
        return l;
    };

    // Mode 0: two points on the fronts and an inclination.
    new KELRadioButtonObs(&mode, PlaneDefinition::kFrontPoints, this, Tr("Define Using Crack Front Points"));
    KELEnableGroupObs* g0 = modeGroups[0].get();
    FXGroupBox* box0 = indented(0);
    label(box0, Tr("Starting Point:"), g0);
    auto* startRows = new FXVerticalFrame(box0, 0, 0, 0, 0, 0, 20, 0, 0, 0);
    auto* firstRow = new FXHorizontalFrame(startRows, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    g0->AddWidget(new KELRadioButtonObs(&startChoice, 0, firstRow, Tr("First Front Position (0-1): ")));
    field(firstPosition, firstRow, 6, g0);
    auto* use = new KELRadioButtonObs(&startChoice, 1, startRows, Tr("Use Defined Crack Start Point "));
    startPointGroup->AddWidget(use);
    useStartPoint = use;
    label(box0, Tr("Ending Point:"), g0);
    auto* lastRow = new FXHorizontalFrame(box0, 0, 0, 0, 0, 0, 20, 0, 0, 0);
    label(lastRow, Tr("Last Front Position (0-1): "), g0);
    field(lastPosition, lastRow, 6, g0);
    auto* inclinationRow = new FXHorizontalFrame(box0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    label(inclinationRow, Tr("Plane Inclination From Crack Normal (deg): "), g0);
    field(inclination, inclinationRow, 6, g0);

    // Modes 1 and 2: grids of X, Y, Z fields.
    auto grid = [&](FXGroupBox* box, KELEnableGroupBase* group,
                    std::initializer_list<std::pair<const char*, ObsDouble*>> rows) {
        auto* matrix = new FXMatrix(box, 4, MATRIX_BY_COLUMNS);
        for (const char* head : {" ", "X", "Y", "Z"}) label(matrix, head, group);
        for (const auto& [name, values] : rows) {
            label(matrix, Tr(name), group);
            for (int i = 0; i < 3; ++i) field(values[i], matrix, 10, group);
        }
    };
    new KELRadioButtonObs(&mode, PlaneDefinition::kNormalAndPoint, this, Tr("Define Using Normal and Point"));
    grid(indented(0), modeGroups[1].get(), {{"Normal", normal}, {"Point", point}});
    new KELRadioButtonObs(&mode, PlaneDefinition::kThreePoints, this, Tr("Define Using Three Points"));
    grid(indented(0), modeGroups[2].get(), {{"Point 1", point1}, {"Point 2", point2}, {"Point 3", point3}});

    Load(PlaneDefinition());
}

DefPlanePanel::~DefPlanePanel() = default;

void DefPlanePanel::Load(const PlaneDefinition& d)
{
    startStep = d.startStep;
    startFront = d.startFront;
    finalStep = d.finalStep;
    finalFront = d.finalFront;
    startPointDefined.Set(d.startPointDefined);
    startChoice.Set(d.startChoice);
    firstPosition.Set(d.firstPosition);
    lastPosition.Set(d.lastPosition);
    inclination.Set(d.inclination);
    SetVec(normal, d.normal);
    SetVec(point, d.point);
    SetVec(point1, d.point1);
    SetVec(point2, d.point2);
    SetVec(point3, d.point3);
    mode.Set(d.mode);
}

PlaneDefinition DefPlanePanel::Definition() const
{
    PlaneDefinition d;
    d.mode = mode.Get();
    d.startPointDefined = startPointDefined.Get();
    d.startChoice = startChoice.Get();
    d.firstPosition = firstPosition.Get();
    d.startStep = startStep;
    d.startFront = startFront;
    d.lastPosition = lastPosition.Get();
    d.finalStep = finalStep;
    d.finalFront = finalFront;
    d.inclination = inclination.Get();
    d.normal = GetVec(normal);
    d.point = GetVec(point);
    d.point1 = GetVec(point1);
    d.point2 = GetVec(point2);
    d.point3 = GetVec(point3);
    return d;
}
