#include "gui/flaws/flaw_type_pages.hpp"

#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_rules.hpp"
#include "gui/flaws/shape_icons.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kGroupOptions = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | FXuint(LAYOUT_FILL_X);

}  // namespace

// ---------------------------------------------------------------------------------------------
// FlawTypePanel

FXIMPLEMENT(FlawTypePanel, KELWizardPanel, nullptr, 0)

FlawTypePanel::FlawTypePanel(FXComposite* parent, FlawWizardData* data_, bool showOutputChoice)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), data(data_)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);

    auto* typeGroup = new FXGroupBox(column, Tr("Flaw Type"), kGroupOptions);
    auto* typeColumn = new FXVerticalFrame(typeGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 10, 10, 4, 4, 4, 4);
    new KELRadioButtonObs(&data->flaw_type, 0, typeColumn, Tr("Crack (zero tip-radius, K's and J's)"));
    new KELRadioButtonObs(&data->flaw_type, 1, typeColumn, Tr("Notch (finite tip radius, J's only)"));
    new KELRadioButtonObs(&data->flaw_type, 2, typeColumn, Tr("Void (cavity)"));

    if (showOutputChoice) {
        outputGroup = new FXGroupBox(column, Tr("Flaw To File"), kGroupOptions);
        auto* outputColumn = new FXVerticalFrame(outputGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 10, 10, 4, 4, 4, 4);
        new KELRadioButtonObs(&data->output_mode, 0, outputColumn, Tr("Do not save to file"));
        new KELRadioButtonObs(&data->output_mode, 1, outputColumn, Tr("Save to file and add flaw"));
        new KELRadioButtonObs(&data->output_mode, 2, outputColumn, Tr("Save to file only"));
    }
    // Through the observed values, so the first button of each group shows checked.
    data->flaw_type.Set(0);
    data->output_mode.Set(0);

    new KELCheckButtonObs(&data->bimaterial, column, Tr("Crack embedded in bi-material interface"));
    new KELCheckButtonObs(&data->symmetric, column, Tr("Symmetry surface crack"));

    if (KTools::Settings::Instance().ReadBool("kel_sierra", "output_type", false)) {
        sierraRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 10, 4);
        new KELRadioButtonObs(&data->sierra_output, 0, sierraRow, Tr("With template"));
        new KELRadioButtonObs(&data->sierra_output, 1, sierraRow, Tr("Without template"));
        new KELRadioButtonObs(&data->sierra_output, 2, sierraRow, Tr("Template only"));
    }
}

bool FlawTypePanel::IsValid() { return FlawWizardRules::FlawTypeValid(*data); }

int FlawTypePanel::NextPage() { return FlawWizardRules::FlawTypeNext(*data); }

// ---------------------------------------------------------------------------------------------
// The shape pages

FXIMPLEMENT(ShapeTypePanel, KELWizardPanel, nullptr, 0)

ShapeTypePanel::ShapeTypePanel(FXComposite* parent, FlawWizardData* data_, const char* title, ObsInt& member,
                               const KTools::List<Row>& rows, int firstCode)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), data(data_)
{
    for (const Row& row : rows) {
        for (const int code : row) StoreShapeIcon(*data, getApp(), code);
    }
    auto* group = new FXGroupBox(this, Tr(title), kGroupOptions | LAYOUT_FILL_Y);
    grid = new KELForm(group, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 10, 10);
    for (int r = 0; r < rows.Count(); ++r) {
        for (int col = 0; col < rows[r].Count(); ++col) {
            const int code = rows[r][col];
            // The button shows only its picture; the shape's name is its tooltip and status help.
            const FXString name = Tr(FlawShapes::ShapeName(code));
            new KELRButtonObs(&member, code, grid, "\t" + name + "\t" + name, ShapeIcon(*data, code), nullptr, 0,
                              FRAME_RAISED | FRAME_THICK | ICON_ABOVE_TEXT, 0, 0, 0, 0, 2, 2, 2, 2);
            grid->PlaceLastChild(col, r, 1, 1, 0, 0);
        }
    }
    member.Set(firstCode);
    data->refinement_level = 1;
}

FXIMPLEMENT(CrackTypePanel, ShapeTypePanel, nullptr, 0)

CrackTypePanel::CrackTypePanel(FXComposite* parent, FlawWizardData* data_)
    : ShapeTypePanel(parent, data_, "Crack Type", data_->crack_type, {{0, 2, 4, 6, 9}, {1, 3, 5, 8, 7}}, 0)
{
}

int CrackTypePanel::NextPage() { return FlawWizardRules::CrackTypeNext(*data); }

void CrackTypePanel::LeaveBackwards() { data->flaw.reset(); }

FXIMPLEMENT(NotchTypePanel, ShapeTypePanel, nullptr, 0)

NotchTypePanel::NotchTypePanel(FXComposite* parent, FlawWizardData* data_)
    : ShapeTypePanel(parent, data_, "Notch Type", data_->notch_type, {{11, 13, 15}, {12, 14}}, 11)
{
}

int NotchTypePanel::NextPage() { return FlawWizardRules::NotchTypeNext(*data); }

FXIMPLEMENT(VoidTypePanel, ShapeTypePanel, nullptr, 0)

VoidTypePanel::VoidTypePanel(FXComposite* parent, FlawWizardData* data_)
    : ShapeTypePanel(parent, data_, "Void Type", data_->void_type, {{10, 16}}, 10)
{
}

int VoidTypePanel::NextPage() { return FlawWizardRules::VoidTypeNext(*data); }
