/*
 * Shows a page with two alternatives, a crack start point or an initial crack length, and enables
 * only the fields of the chosen one. The controls are bound to observed values, so
 * SetStartCondition and GetStartCondition work on those values and not on the widgets.
 */
#include "gui/results/start_point_panel.hpp"

#include "gui/kit/controls/bound_controls.hpp"

using namespace FX;

namespace {

constexpr FXuint kRealField = static_cast<FXuint>(TEXTFIELD_REAL) | TEXTFIELD_NORMAL | JUSTIFY_RIGHT;

}  // namespace

FXIMPLEMENT(StartPointPanel, KELDialogPanel, nullptr, 0)

StartPointPanel::StartPointPanel(FXComposite* parent, KELDataMixin* dialog) : KELDialogPanel(parent, dialog)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Choice 0 enables the point fields and choice 1 the length field; the radio buttons below use
    // the same numbers.
    KELEnableGroupObs* pointGroup = AddEnableGroup(choice, 0, 0);
    KELEnableGroupObs* lengthGroup = AddEnableGroup(choice, 1, 1);

    auto* pointRow = new FXHorizontalFrame(column, LAYOUT_FILL_X);
    new KELRadioButtonObs(&choice, 0, pointRow, "Crack Start Point");
    const char* names[3] = {" x : ", " y : ", " z : "};
    ObsDouble* values[3] = {&x, &y, &z};
    for (int i = 0; i < 3; ++i) {
        auto* label = new FXLabel(pointRow, names[i]);
        pointFields[i] = new KELFloatFieldObs(values[i], pointRow, 10, nullptr, 0, kRealField);
        pointGroup->AddWidget(label);
        pointGroup->AddWidget(pointFields[i]);
    }

    auto* lengthRow = new FXHorizontalFrame(column, LAYOUT_FILL_X);
    new KELRadioButtonObs(&choice, 1, lengthRow, "Initial Crack Length");
    auto* label = new FXLabel(lengthRow, " length : ");
    lengthField = new KELFloatFieldObs(&length, lengthRow, 10, nullptr, 0, kRealField);
    lengthGroup->AddWidget(label);
    lengthGroup->AddWidget(lengthField);

    // Set after the controls exist, so that they and the enable groups show this starting state.
    choice.Set(0);
    x.Set(0.0);
    y.Set(0.0);
    z.Set(0.0);
    length.Set(0.0);
}

StartPointPanel::~StartPointPanel()
{
    // The groups watch this page's own values: they go first.
    enableGroups.Clear();
}

void StartPointPanel::SetStartCondition(bool isStartPoint, const KTools::Vec3D& point, double crackLength)
{
    // Both values are stored whatever the choice, so switching the choice loses neither.
    choice.Set(isStartPoint ? 0 : 1);
    x.Set(point.x);
    y.Set(point.y);
    z.Set(point.z);
    length.Set(crackLength);
}

void StartPointPanel::GetStartCondition(bool& isStartPoint, KTools::Vec3D& point, double& crackLength) const
{
    // The caller must use isStartPoint to decide which of the two values applies.
    isStartPoint = choice.Get() == 0;
    point = KTools::Vec3D(x.Get(), y.Get(), z.Get());
    crackLength = length.Get();
}
