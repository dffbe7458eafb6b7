/*
 * Builds a one-page wizard whose controls all edit a single draft of a connection. The radio
 * buttons, check lists and two option dialogs write into the draft, and the page passes the
 * questions of validity and of appending on to it. The kind chosen in the draft decides through
 * enable groups which controls can be used. InitFromOptions fills the draft from the option model
 * and then binds the lists again, since they have to show the draft's new names. The option model
 * is passed in for each call and not kept by the page.
 */
#include "gui/analysis_setup/abaqus/abaqus_extra_connection_wizard.hpp"

#include "gui/analysis_setup/abaqus/abaqus_contact_panels.hpp"
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// Links the ids given to the two buttons in the constructor to their handlers; a click on a button
// whose id has no entry would not reach its method.
FXDEFMAP(AbaqusExtraConnectPanel) AbaqusExtraConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, AbaqusExtraConnectPanel::ID_CONTACT, AbaqusExtraConnectPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, AbaqusExtraConnectPanel::ID_CONSTRAINT, AbaqusExtraConnectPanel::onCmdConstraint),
};
// The wizard class below adds no messages of its own, hence its null map with 0 entries.
FXIMPLEMENT(AbaqusExtraConnectPanel, KELWizardPanel, AbaqusExtraConnectPanelMap, ARRAYNUMBER(AbaqusExtraConnectPanelMap))
FXIMPLEMENT(AbaqusExtraConnectWizard, KELWizard, nullptr, 0)

namespace {

// Returns an FXString holding its own copy of the translated text.
FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The flags come from different FOX enums; the cast to FXuint makes the combination plain unsigned
// arithmetic.
constexpr FXuint kBoxOpts = FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL;

}  // namespace

// The order matters: the controls and enable groups come first, then the values, so that the last
// lines notify groups that already exist.
AbaqusExtraConnectPanel::AbaqusExtraConnectPanel(FXComposite* parent, KELWizard* wizard,
                                                 const KTools::FemModel* femModel)
    : KELWizardPanel(parent, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y)
{
    data = wizard;
    auto* outer = new FXGroupBox(this, Tr("ABAQUS Extra Local/Global Connection"), kBoxOpts);
    auto* boxes = new FXVerticalFrame(outer, LAYOUT_FILL);

    auto* typeRow = new FXHorizontalFrame(boxes, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    // Each button stands for one value of the kind; 0 lies outside all the enable ranges below, so
    // with "None:" everything else on the page is off.
    new KELRadioButtonObs(&draft.kind, 0, typeRow, Tr("None:"));
    new KELRadioButtonObs(&draft.kind, kAbaqusSelfContact, typeRow, Tr("Self contact:"));
    new KELRadioButtonObs(&draft.kind, kAbaqusContactPair, typeRow, Tr("Contact pair:"));
    new KELRadioButtonObs(&draft.kind, kAbaqusTie, typeRow, Tr("Tie constraint:"));
    contact_button = new FXButton(typeRow, Tr(" Contact "), nullptr, this, ID_CONTACT);
    // The two values are the ends of a range of kinds, here self contact and contact pair. The
    // ranges rely on the numeric order self contact, contact pair, tie; a new kind has to be
    // placed with that in mind.
    AddEnableGroup(draft.kind, kAbaqusSelfContact, kAbaqusContactPair)->AddWidget(contact_button);
    constraint_button = new FXButton(typeRow, Tr(" Constraint "), nullptr, this, ID_CONSTRAINT);
    AddEnableGroup(draft.kind, kAbaqusTie, kAbaqusTie)->AddWidget(constraint_button);
    master_check = new KELCheckButtonObs(&draft.global_is_master, typeRow, Tr("Global = Master"));
    // From contact pair to tie: a self contact leaves the choice of the master side disabled.
    AddEnableGroup(draft.kind, kAbaqusContactPair, kAbaqusTie)->AddWidget(static_cast<FXWindow*>(master_check));

    auto* globalBox = new FXGroupBox(boxes, Tr("Select global surfaces:"), kBoxOpts);
    auto* globalFrame = new FXVerticalFrame(globalBox, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    global_list = new KELToggleList(&draft.global_flags, draft.global_names, globalFrame, nullptr, 0,
                                    FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    AddEnableGroup(draft.kind, kAbaqusSelfContact, kAbaqusTie)->AddWidget(static_cast<FXWindow*>(global_list));
    // A child of the global frame, so the local box appears inside the global one, beneath its
    // list.
    auto* localBox = new FXGroupBox(globalFrame, Tr("Select local surfaces:"), kBoxOpts);
    local_list = new KELToggleList(&draft.local_flags, draft.local_names, localBox, nullptr, 0,
                                   FXuint(LAYOUT_FILL) | FRAME_SUNKEN);
    // A self contact is stored with masters and slaves like a pair and needs a checked local
    // entry: its local list takes part too.
    AddEnableGroup(draft.kind, kAbaqusSelfContact, kAbaqusTie)->AddWidget(static_cast<FXWindow*>(local_list));

    // The names are copied into the draft for the contact dialog. Without a model or without this
    // entry the draft's list stays as it is; the pointer is tested as well before it is
    // dereferenced.
    if (femModel != nullptr && femModel->modelValues.Contains("surface interactions")) {
        const KTools::List<KTools::String>* names =
            KTools::FemModel::GetStringListValue(femModel->modelValues, "surface interactions");
        if (names != nullptr) draft.interaction_names = *names;
    }
    draft.global_is_master.Set(true);
    // The enable groups follow the kind from its first notification: give them one.
    draft.kind.Set(draft.kind.Get());
}

void AbaqusExtraConnectPanel::InitFromOptions(AbaqusOptsData& model, AbaqusConnect::GlobalDeckCache* cache)
{
    draft.InitFromOptions(model, cache);
    // Forced, because Rebind otherwise compares counts only: three old names replaced by three
    // others would go unnoticed.
    Rebind(true);
}

void AbaqusExtraConnectPanel::Activate()
{
    // The wizard activates its page once more when it is shown: the lists keep the checks made
    // since they were bound to the draft's names.
    Rebind(false);
}

void AbaqusExtraConnectPanel::Rebind(bool always)
{
    // With 4 names, 4 items shown and 4 flags the list is left alone and its checks survive; with
    // 4 names but 0 flags it is bound again. The local list below follows the same rule.
    if (always || global_list->getNumItems() != draft.global_names.Count() ||
        draft.global_flags.Count() != draft.global_names.Count())
        global_list->SetItems(&draft.global_flags, draft.global_names);
    if (always || local_list->getNumItems() != draft.local_names.Count() ||
        draft.local_flags.Count() != draft.local_names.Count())
        local_list->SetItems(&draft.local_flags, draft.local_names);
}

bool AbaqusExtraConnectPanel::IsValid() { return draft.IsValid(); }

bool AbaqusExtraConnectPanel::AppendConnection(AbaqusOptsData& model, KTools::List<KTools::String>& connectionLabels) const
{
    // Reads the draft without changing it; the model and the labels are the caller's.
    return draft.AppendConnection(model, connectionLabels);
}

long AbaqusExtraConnectPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    // The result is not needed: the dialog writes into the draft's record on Accept and leaves it
    // alone on Cancel. With false only the two ordinary "Use:" choices are offered.
    RunAbaqusContactDialog(this, false, draft.interaction_names, draft.contact);
    return 1;
}

long AbaqusExtraConnectPanel::onCmdConstraint(FXObject*, FXSelector, void*)
{
    RunAbaqusConstraintDialog(this, draft.constraint);
    // A nonzero result tells FOX that the message was handled.
    return 1;
}

AbaqusExtraConnectWizard::AbaqusExtraConnectWizard(FXWindow* owner, const KTools::FemModel* femModel)
    : KELWizard(owner, Tr("ABAQUS Extra Local/Global Connection"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0,
                0, 10, 10, 10, 10)
{
    // Created as a child of the base class's switcher, which therefore owns it; `page` only gives
    // callers access.
    page = new AbaqusExtraConnectPanel(switcher, this, femModel);
    AddPage(page, "AddConnection", "");
}
