/*
 * Builds the save-as wizard from two pages, the choice of analysis code and then the save options.
 * The option controls are bound to observed members of the panel itself, so a choice lands there
 * directly. At the end of its constructor the panel registers those members with the wizard by
 * name, which is how they can be found from outside the page.
 */
#include "gui/model_io/save_as_wizards.hpp"

#include "gui/analysis_setup/analysis_code_pages.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// FOX needs this metaclass definition for each class. The null map and zero count mean that
// neither class adds message handlers of its own, so messages go to the base class.
FXIMPLEMENT(FdbSaveAsWizard, KELWizard, nullptr, 0)
FXIMPLEMENT(SaveAsPanel, KELWizardPanel, nullptr, 0)

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The cast turns the combination into plain integer arithmetic, since the flags come from
// different enumerations.
constexpr FXuint kGroupOpts = FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X;
constexpr FXint kNumberColumns = 8;

// The parent composite owns the new frame and deletes it with its other children, so callers must
// not free the result.
FXHorizontalFrame* Row(FXComposite* parent)
{
    // The four zeros are position and size, left to the layout; the twos are the padding on each
    // side.
    return new FXHorizontalFrame(parent, FXuint(LAYOUT_FILL_X) | PACK_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
}

}  // namespace

FdbSaveAsWizard::FdbSaveAsWizard(FXWindow* owner, const FXString& title, int codes, int start)
    : KELWizard(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    AddPage(new StaticAnalysisCodePanel(switcher, this, codes, start), "Code", "SaveAs");
    AddPage(new SaveAsPanel(switcher, this), "SaveAs", "");
}

SaveAsPanel::SaveAsPanel(FXComposite* parent, KELWizard* wizard)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    data = wizard;
    auto* box = new FXGroupBox(this, Tr("Save As Options:"), kGroupOpts);
    auto* frame = new FXVerticalFrame(box, LAYOUT_FILL_X);

    FXHorizontalFrame* row = Row(frame);
    new FXLabel(row, Tr("Define local elements as:"), nullptr, LAYOUT_CENTER_Y);
    // Both buttons are bound to output_et, and the number is the value each one stands for: 1
    // linear, 2 quadratic.
    new KELRadioButtonObs(&output_et, 1, row, Tr("all linear"));
    new KELRadioButtonObs(&output_et, 2, row, Tr("all quadratic"));
    new FXLabel(row, Tr(" (quadratic needed to compute SIFs)"), nullptr, LAYOUT_CENTER_Y);

    new KELCheckButtonObs(&renumber, frame, Tr("Renumber"));
    auto* numbers = new FXGroupBox(frame, "", FXuint(FRAME_GROOVE) | FXuint(LAYOUT_FILL_X));
    auto* matrix = new FXMatrix(numbers, 2, FXuint(MATRIX_BY_COLUMNS) | FXuint(LAYOUT_FILL_X));
    new FXLabel(matrix, Tr("Nodes start at:"), nullptr, LAYOUT_CENTER_Y);
    auto* nodeField = new KELIntFieldObs(&start_node, matrix, kNumberColumns, nullptr, 0,
                                         FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    new FXLabel(matrix, Tr("Elements start at:"), nullptr, LAYOUT_CENTER_Y);
    auto* elemField = new KELIntFieldObs(&start_elem, matrix, kNumberColumns, nullptr, 0,
                                         FXuint(TEXTFIELD_INTEGER) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK);
    // Ties the two number fields to renumber. Their labels are not added, so the group does not
    // affect them.
    KELEnableGroupObs* numbering = AddEnableGroup(renumber);
    numbering->AddWidget(nodeField);
    numbering->AddWidget(elemField);

    new KELCheckButtonObs(&transfer_bc, frame, Tr("Transfer all bc's:"));
    row = Row(frame);
    // The sense is reversed from what a flag might suggest: 0 writes the solution info and 1
    // suppresses it.
    new KELRadioButtonObs(&step_info, 0, row, Tr("Write solution info"));
    new KELRadioButtonObs(&step_info, 1, row, Tr("Suppress solution info"));

    // Without a wizard the page is still built, but nothing is registered. The wizard is given the
    // members' addresses, not copies, so they are valid only while this panel exists. Each tag has
    // to match its member: kObsBool for the two check button values, kObsInt for the others.
    if (wizard != nullptr) {
        wizard->InsertData("output_et", KELDataMixin::kObsInt, &output_et);
        wizard->InsertData("renumber", KELDataMixin::kObsBool, &renumber);
        wizard->InsertData("start_node", KELDataMixin::kObsInt, &start_node);
        wizard->InsertData("start_elem", KELDataMixin::kObsInt, &start_elem);
        wizard->InsertData("transfer_bc", KELDataMixin::kObsBool, &transfer_bc);
        wizard->InsertData("step_info", KELDataMixin::kObsInt, &step_info);
    }
}
