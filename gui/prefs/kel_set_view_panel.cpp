/*
 * Builds the grid of mouse bindings and moves its values between the bound members and the
 * settings registry. The constructor lays out one row per function, ties each control to a member
 * and fills them all through Show from the stored page. The Defaults button sends the default page
 * through the same Show, and Values collects the members again for Apply, the step that hands them
 * to the registry.
 */
#include "gui/prefs/kel_set_view_panel.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The child is constructed while the arguments are evaluated, so it is already the form's last
// child when PlaceLastChild runs. Creating another child of the form in between would place the
// wrong one.
template <class W>
W* Cell(KELForm* form, W* child, int column, int row, int colSpan = 1)
{
    form->PlaceLastChild(column, row, colSpan, 1, 0, 2);
    return child;
}

// The grid's columns: name, the four button choices, Shift, Ctrl, Alt, Reverse Sense.
constexpr int kButtonColumn = 1;
// The button choices take columns 1 to 4, so Shift stands in column 5, Ctrl in 6, Alt in 7 and
// Reverse Sense in 8.
constexpr int kShiftColumn = kButtonColumn + 4;

}  // namespace

FXDEFMAP(KELSetViewPanel) KELSetViewPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELSetViewPanel::ID_DEFAULTS, KELSetViewPanel::onCmdDefaults),
};
FXIMPLEMENT(KELSetViewPanel, FXHorizontalFrame, KELSetViewPanelMap, ARRAYNUMBER(KELSetViewPanelMap))

KELSetViewPanel::KELSetViewPanel() = default;

KELSetViewPanel::KELSetViewPanel(FXComposite* parent) : FXHorizontalFrame(parent, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4)
{
    for (const char* name : KelMouse::kBindingNames) functionNames.Append(name);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* grid = new KELForm(column);
    Cell(grid, new FXLabel(grid, Tr("Button")), kButtonColumn, 0, 4);
    Cell(grid, new FXLabel(grid, Tr("Key Modifiers")), kShiftColumn, 0, 3);
    Cell(grid, new FXLabel(grid, Tr("L   M   R   W")), kButtonColumn, 1, 4);
    Cell(grid, new FXLabel(grid, Tr("Shift")), kShiftColumn, 1);
    Cell(grid, new FXLabel(grid, Tr("Ctrl")), kShiftColumn + 1, 1);
    Cell(grid, new FXLabel(grid, Tr("Alt")), kShiftColumn + 2, 1);
    Cell(grid, new FXLabel(grid, Tr("Reverse Sense")), kShiftColumn + 3, 1);

    for (int i = 0; i < kCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Rows 0 and 1 hold the headings, so function 0 starts in row 2.
        const int row = i + 2;
        Cell(grid, new FXLabel(grid, Tr(functionNames[i].CStr())), 0, row);
        for (int choice = 0; choice < 4; ++choice) {
            // The four radio buttons of a row share one ObsInt and differ in the value they stand
            // for, so a function has one button at a time.
            Cell(grid, new KELRadioButtonObs(&buttons[at], choice, grid, ""), kButtonColumn + choice, row);
        }
        Cell(grid, new KELCheckButtonObs(&shift[at], grid, ""), kShiftColumn, row);
        Cell(grid, new KELCheckButtonObs(&ctrl[at], grid, ""), kShiftColumn + 1, row);
        Cell(grid, new KELCheckButtonObs(&alt[at], grid, ""), kShiftColumn + 2, row);
        // A function without this control still has a reverse flag, which Show and Values carry
        // along unseen.
        if (KelPrefs::HasReverseControl(i)) {
            Cell(grid, new KELCheckButtonObs(&reverse[at], grid, ""), kShiftColumn + 3, row);
        }
    }

    auto* projectionRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(projectionRow, Tr("View Projection: "));
    new KELRadioButtonObs(&projection, KelPrefs::kPerspective, projectionRow, Tr("Perspective"));
    new KELRadioButtonObs(&projection, KelPrefs::kOrthographic, projectionRow, Tr("Orthotropic"));
    new FXButton(projectionRow, Tr("Defaults"), nullptr, this, ID_DEFAULTS);

    Show(KelPrefs::ReadMousePage(KTools::Settings::Instance()));
}

void KELSetViewPanel::Show(const KelPrefs::MousePageValues& values)
{
    for (std::size_t i = 0; i < values.functions.size(); ++i) {
        const KelPrefs::MouseMapping& m = values.functions[i];
        buttons[i].Set(m.button);
        shift[i].Set(m.shift);
        ctrl[i].Set(m.ctrl);
        alt[i].Set(m.alt);
        reverse[i].Set(m.reverse);
    }
    projection.Set(values.projection);
}

KelPrefs::MousePageValues KELSetViewPanel::Values() const
{
    KelPrefs::MousePageValues v;
    for (std::size_t i = 0; i < v.functions.size(); ++i) {
        // The braces fill MouseMapping by position, so a change in the order of its members needs
        // the same change here.
        v.functions[i] = {buttons[i].Get(), shift[i].Get(), ctrl[i].Get(), alt[i].Get(), reverse[i].Get()};
    }
    // Any value but kOrthographic is reported as perspective, so the result is one of the two
    // known projections.
    v.projection = projection.Get() == KelPrefs::kOrthographic ? KelPrefs::kOrthographic : KelPrefs::kPerspective;
    return v;
}

void KELSetViewPanel::Apply()
{
    KelPrefs::ApplyMousePage(Values(), KTools::Settings::Instance());
}

long KELSetViewPanel::onCmdDefaults(FXObject*, FXSelector, void*)
{
    // Changes the controls only; the stored codes stay until Apply.
    Show(KelPrefs::DefaultMousePage());
    return 1;
}
