/*
 * Lets the user describe one extra connection in a draft held by the page, leaving the list of
 * connections alone until AppendConnection. The constructor binds the radio buttons and both lists
 * to the draft and ties the other controls to the chosen kind. InitFromOptions then fills the
 * draft from the model and binds the lists to the new names, while Activate rebinds them if the
 * counts disagree. The two buttons edit the draft's contact and constraint records through the
 * shared dialogs, and validity and the final append are decided by the draft.
 */
#include "gui/analysis_setup/nastran/nastran_extra_connection_wizard.hpp"

#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "gui/analysis_setup/nastran/nastran_contact_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// The two buttons are created with this panel as target and these ids as selectors, so a click
// arrives at the matching handler; a new button needs an entry here as well.
FXDEFMAP(NastranExtraConnectPanel) NastranExtraConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, NastranExtraConnectPanel::ID_CONTACT, NastranExtraConnectPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, NastranExtraConnectPanel::ID_CONSTRAINT, NastranExtraConnectPanel::onCmdConstraint),
};
FXIMPLEMENT(NastranExtraConnectPanel, KELWizardPanel, NastranExtraConnectPanelMap,
            ARRAYNUMBER(NastranExtraConnectPanelMap))
FXIMPLEMENT(NastranExtraConnectWizard, KELWizard, nullptr, 0)

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kBoxOpts = FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL;

}  // namespace

NastranExtraConnectPanel::NastranExtraConnectPanel(FXComposite* parent, KELWizard* wizard)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y)
{
    data = wizard;
    auto* outer = new FXGroupBox(this, Tr("NASTRAN Extra Local/Global Connection"), kBoxOpts);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL);

    auto* typeRow = new FXHorizontalFrame(boxes, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    // The number passed is the kind the button stands for in `connection_type`; 0 means no extra
    // connection.
    new KELRadioButtonObs(&draft.connection_type, 0, typeRow, Tr("None:"));
    new KELRadioButtonObs(&draft.connection_type, kNastranPairedContact, typeRow, Tr("Paired contact:"));
    new KELRadioButtonObs(&draft.connection_type, kNastranConstrainedSurfaces, typeRow, Tr("Constrain surfaces:"));
    contact_button = new FXButton(typeRow, Tr(" Contact "), nullptr, this, ID_CONTACT);
    // Both limits are the same kind, so the button follows paired contact alone. The lists below
    // use a range from paired contact to constrained surfaces, because both kinds need surfaces
    // chosen.
    AddEnableGroup(draft.connection_type, kNastranPairedContact, kNastranPairedContact)->AddWidget(contact_button);
    constraint_button = new FXButton(typeRow, Tr(" Constraint "), nullptr, this, ID_CONSTRAINT);
    AddEnableGroup(draft.connection_type, kNastranConstrainedSurfaces, kNastranConstrainedSurfaces)
        ->AddWidget(constraint_button);

    auto* globalBox = new FXGroupBox(boxes, Tr("Select global surfaces:"), kBoxOpts);
    auto* globalFrame = new FXVerticalFrame(globalBox, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    global_list = new KELToggleList(&draft.global_flags, draft.global_names, globalFrame, nullptr, 0,
                                    FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    AddEnableGroup(draft.connection_type, kNastranPairedContact, kNastranConstrainedSurfaces)
        ->AddWidget(static_cast<FXWindow*>(global_list));
    auto* localBox = new FXGroupBox(globalFrame, Tr("Select local surfaces:"), kBoxOpts);
    local_list = new KELToggleList(&draft.local_flags, draft.local_names, localBox, nullptr, 0,
                                   FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    AddEnableGroup(draft.connection_type, kNastranPairedContact, kNastranConstrainedSurfaces)
        ->AddWidget(static_cast<FXWindow*>(local_list));

    // The enable groups follow the kind from its first notification: give them one.
    draft.connection_type.Set(draft.connection_type.Get());
}

// Order matters: the draft must have its names before the lists are bound to them. On failure the
// error is shown and the lists are not rebound.
void NastranExtraConnectPanel::InitFromOptions(NastranOptsData& model)
{
    if (!draft.InitFromOptions(model)) {
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("File Error"),
                                      Tr("Global file missing or not found."), MBOX_OK);
        return;
    }
    // Forced, because new names can match the old ones in number: three names replaced by three
    // others would pass the count test in Rebind and leave the old rows showing.
    Rebind(true);
}

void NastranExtraConnectPanel::Activate()
{
    // The wizard activates its page once more when it is shown: the lists keep the checks made
    // since they were bound to the draft's names.
    Rebind(false);
}

// Compares counts, not texts. With 4 names, 4 rows and 4 flags an unforced call leaves the list
// alone; with 3 rows or 3 flags it binds again. Skipping a needless SetItems matters because
// binding clears the flags, and with them the user's checks. The global and local lists are tested
// separately, so one can be rebound while the other keeps its checks.
void NastranExtraConnectPanel::Rebind(bool always)
{
    if (always || global_list->getNumItems() != draft.global_names.Count() ||
        draft.global_flags.Count() != draft.global_names.Count())
        global_list->SetItems(&draft.global_flags, draft.global_names);
    if (always || local_list->getNumItems() != draft.local_names.Count() ||
        draft.local_flags.Count() != draft.local_names.Count())
        local_list->SetItems(&draft.local_flags, draft.local_names);
}

bool NastranExtraConnectPanel::IsValid() { return draft.IsValid(); }

bool NastranExtraConnectPanel::AppendConnection(NastranOptsData& model,
                                                KTools::List<KTools::String>& connectionLabels) const
{
    return draft.AppendConnection(model, connectionLabels);
}

// Accept changes the draft's contact record, not the model, and Cancel leaves the draft as it was,
// so the dialog's result needs no handling here. Returning 1 tells FOX the message was handled.
long NastranExtraConnectPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    RunNastranContactDialog(this, "NASTRAN Contact Options", KTools::String("extra"), draft.contact);
    return 1;
}

long NastranExtraConnectPanel::onCmdConstraint(FXObject*, FXSelector, void*)
{
    RunNastranConstraintDialog(this, draft.constraint);
    return 1;
}

NastranExtraConnectWizard::NastranExtraConnectWizard(FXWindow* owner)
    : KELWizard(owner, Tr("NASTRAN Extra Local/Global Connection"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0,
                0, 0, 10, 10, 10, 10)
{
    // The switcher is the parent and therefore owns the page; `page` is a plain pointer for
    // callers and must not be deleted through.
    page = new NastranExtraConnectPanel(switcher, this);
    AddPage(page, "AddConnection", "");
}
