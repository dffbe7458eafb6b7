/*
 * Builds a wizard page on which one extra connection is put together in a draft that the page
 * owns. InitFromOptions loads the draft from the option model and binds the two lists to its
 * names. The connection type then decides which lists and buttons can be used, and the two buttons
 * open dialogs on the draft's contact and constraint records. Validation and the final write to
 * the model are both left to the draft.
 */
#include "gui/analysis_setup/ansys/ansys_extra_connection_wizard.hpp"

#include "gui/analysis_setup/ansys/ansys_contact_dialogs.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// Routes clicks to the handlers by the ids given to the two buttons, which name the panel as their
// target.
FXDEFMAP(AnsysExtraConnectPanel) AnsysExtraConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, AnsysExtraConnectPanel::ID_CONTACT, AnsysExtraConnectPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, AnsysExtraConnectPanel::ID_CONSTRAINT, AnsysExtraConnectPanel::onCmdConstraint),
};
FXIMPLEMENT(AnsysExtraConnectPanel, KELWizardPanel, AnsysExtraConnectPanelMap, ARRAYNUMBER(AnsysExtraConnectPanelMap))
FXIMPLEMENT(AnsysExtraConnectWizard, KELWizard, nullptr, 0)

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kBoxOpts = FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL;

}  // namespace

AnsysExtraConnectPanel::AnsysExtraConnectPanel(FXComposite* parent, KELWizard* wizard)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y)
{
    data = wizard;
    auto* outer = new FXGroupBox(this, Tr("ANSYS Extra Local/Global Connection"), kBoxOpts);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL);

    auto* typeRow = new FXHorizontalFrame(boxes, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    new KELRadioButtonObs(&draft.connection_type, 0, typeRow, Tr("None:"));
    new KELRadioButtonObs(&draft.connection_type, 1, typeRow, Tr("Single contact:"));
    new KELRadioButtonObs(&draft.connection_type, 2, typeRow, Tr("Paired contact:"));
    new KELRadioButtonObs(&draft.connection_type, 3, typeRow, Tr("Paired constraint:"));
    contact_button = new FXButton(typeRow, Tr(" Contact "), nullptr, this, ID_CONTACT);
    // The two numbers are the first and last type that enable the widget. Type 2 thus enables
    // Contact and both lists, type 3 enables Constraint and both lists, and type 0 enables none of
    // them.
    AddEnableGroup(draft.connection_type, 1, 2)->AddWidget(contact_button);
    constraint_button = new FXButton(typeRow, Tr(" Constraint "), nullptr, this, ID_CONSTRAINT);
    AddEnableGroup(draft.connection_type, 3, 3)->AddWidget(constraint_button);

    auto* firstBox = new FXGroupBox(boxes, Tr("Select contact surface:"), kBoxOpts);
    auto* firstFrame = new FXVerticalFrame(firstBox, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    first_list = new KELToggleList(&draft.first_flags, draft.first_names, firstFrame, nullptr, 0,
                                   FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    AddEnableGroup(draft.connection_type, 1, 3)->AddWidget(static_cast<FXWindow*>(first_list));
    // The local box is a child of the frame inside the global box, so it appears below the global
    // list within the same border.
    auto* secondBox = new FXGroupBox(firstFrame, Tr("Select from local surfaces:"), kBoxOpts);
    second_list = new KELToggleList(&draft.second_flags, draft.second_names, secondBox, nullptr, 0,
                                    FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    // A single contact is sent with masters and slaves like a paired one: its local list takes
    // part too, so that the one checked entry it needs can be given.
    AddEnableGroup(draft.connection_type, 1, 3)->AddWidget(static_cast<FXWindow*>(second_list));

    // The enable groups follow the type from its first notification: give them one.
    draft.connection_type.Set(draft.connection_type.Get());
}

void AnsysExtraConnectPanel::InitFromOptions(AnsysOptsData& model, AnsysConnect::GlobalLabelCache* cache)
{
    draft.InitFromOptions(model, cache);
    // Forced, because newly loaded names can differ from the old ones while their count is the
    // same, which the test in Rebind would not notice.
    Rebind(true);
}

void AnsysExtraConnectPanel::Activate()
{
    // The wizard activates its page once more when it is shown: the lists keep the checks made
    // since they were bound to the draft's names.
    Rebind(false);
}

void AnsysExtraConnectPanel::Rebind(bool always)
{
    // Compares counts only: a list with 4 rows, 4 names and 4 flags is left alone and keeps its
    // checks, while a fifth name causes a new binding. The two lists are judged separately, so one
    // can be rebound without clearing the other.
    if (always || first_list->getNumItems() != draft.first_names.Count() ||
        draft.first_flags.Count() != draft.first_names.Count())
        first_list->SetItems(&draft.first_flags, draft.first_names);
    if (always || second_list->getNumItems() != draft.second_names.Count() ||
        draft.second_flags.Count() != draft.second_names.Count())
        second_list->SetItems(&draft.second_flags, draft.second_names);
}

bool AnsysExtraConnectPanel::IsValid() { return draft.IsValid(); }

bool AnsysExtraConnectPanel::AppendConnection(AnsysOptsData& model, KTools::List<KTools::String>& connectionLabels) const
{
    return draft.AppendConnection(model, connectionLabels);
}

long AnsysExtraConnectPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    // The dialog works on the draft's own record, so there is no result to copy back here. Single
    // and paired contacts share this record.
    RunExtraContactDialog(this, draft.contact);
    return 1;
}

long AnsysExtraConnectPanel::onCmdConstraint(FXObject*, FXSelector, void*)
{
    RunConstraintDialog(this, draft.constraint);
    // Tells FOX that the message has been handled.
    return 1;
}

AnsysExtraConnectWizard::AnsysExtraConnectWizard(FXWindow* owner)
    : KELWizard(owner, Tr("ANSYS Extra Local/Global Connection"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0,
                0, 10, 10, 10, 10)
{
    // The switcher belongs to the base class, which is constructed before this body runs, and as
    // parent it deletes the page. The kept pointer is how a caller reaches InitFromOptions and
    // AppendConnection.
    page = new AnsysExtraConnectPanel(switcher, this);
    AddPage(page, "AddConnection", "");
}
