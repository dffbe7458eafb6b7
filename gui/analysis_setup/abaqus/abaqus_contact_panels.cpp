/*
 * Builds the ABAQUS contact and constraint pages and runs them as modal dialogs. A page edits a
 * record of its own through bound controls; the run functions copy the caller's record in, wait
 * for the answer, and copy the result back unless it was Cancel. In the contact page one more
 * value, the mode, tells an existing surface interaction from a new one. It decides which controls
 * are enabled, which name is filled in and how that name is checked.
 */
#include "gui/analysis_setup/abaqus/abaqus_contact_panels.hpp"

#include "gui/base/enable_groups.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

FXIMPLEMENT(AbaqusContactPanel, KELDialogPanel, nullptr, 0)
FXIMPLEMENT(AbaqusConstraintPanel, KELDialogPanel, nullptr, 0)

using namespace FX;
using KTools::Translate;

namespace {

// The casts turn flags of separate FOX enums into plain unsigned values before they are combined.
constexpr FXuint kRealField = FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

// The zeros leave position and size to the layout and take away the frame's padding, so rows sit
// close together. FOX deletes the frame with its parent.
FXHorizontalFrame* Row(FXComposite* parent)
{
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

FXLabel* Label(FXComposite* row, const char* text) { return new FXLabel(row, Translate(text)); }

}  // namespace

AbaqusContactPanel::AbaqusContactPanel(FXComposite* parent, KELDialogBox* dialog,
                                       const KTools::List<KTools::String>& names, bool allTypes)
    : KELDialogPanel(parent, dialog), interaction_names(names)
{
    box = new FXGroupBox(this, Translate("ABAQUS Contact Parameters"),
                         FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* rows = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    FXHorizontalFrame* row = Row(rows);
    Label(row, "Use:");
    const char* types[] = {"general contact", "surface to surface", "node to surface", "self contact"};
    // The loop index is the value stored in contact.type, so the order of the names above is part
    // of the record's meaning. Without `allTypes` just the first two are offered.
    for (int t = 0; t < (allTypes ? 4 : 2); ++t)
        typeButtons.push_back(new KELRadioButtonObs(&contact.type, t, row, Translate(types[t])));

    row = Row(rows);
    Label(row, "Surface interaction:");
    existingButton = new KELRadioButtonObs(&mode, 0, row, Translate("Existing"));
    // With no known names there is no list to choose from, so the Existing button is disabled and
    // the list is not built; later code must check the pointer.
    if (interaction_names.Count() > 0)
        existingList = new KELStringListObs(&contact.surf_interact, row, interaction_names, false);
    else
        existingButton->disable();
    newButton = new KELRadioButtonObs(&mode, 1, row, Translate("New"));

    row = Row(rows);
    FXLabel* nameLabel = Label(row, "Surface interaction name:");
    // The field is bound to the same value as the list above, so there is one name whichever way
    // it is entered.
    nameField = new KELStringFieldObs(&contact.surf_interact, row, 40);

    row = Row(rows);
    FXLabel* behaviorLabel = Label(row, "Surface behavior:");
    auto* penalty = new KELRadioButtonObs(&contact.surf_behavior, 0, row, Translate("penalty=linear"));
    auto* hard = new KELRadioButtonObs(&contact.surf_behavior, 1, row, Translate("pressure-overclosure=hard"));

    row = Row(rows);
    FXLabel* frictionLabel = Label(row, "Friction coefficient:");
    auto* friction = new KELFloatFieldObs(&contact.friction, row, 16, nullptr, 0, kRealField);

    new KELCheckButtonObs(&contact.small_sliding, Row(rows), Translate("Small sliding:"));
    new KELCheckButtonObs(&contact.tied, Row(rows), Translate("Tied contact:"));
    row = Row(rows);
    Label(row, "Adjust:");
    new KELFloatFieldObs(&contact.adjust, row, 16, nullptr, 0, kRealField);
    new KELCheckButtonObs(&contact.nlgeom, Row(rows), Translate("Turn on Nlgeom:"));
    new KELCheckButtonObs(&contact.include_front, Row(rows), Translate("Include front nodes:"));
    new KELCheckButtonObs(&contact.include_normals, Row(rows), Translate("Include *normals:"));

    // The list goes with mode 0; name, behavior and friction go with mode 1, as they describe a
    // new interaction. The remaining options belong to neither group.
    if (existingList != nullptr) AddEnableGroup(mode, 0, 0)->AddWidget(existingList);
    KELEnableGroupObs* typed = AddEnableGroup(mode, 1, 1);
    typed->AddWidget(nameLabel);
    typed->AddWidget(nameField);
    typed->AddWidget(behaviorLabel);
    typed->AddWidget(penalty);
    typed->AddWidget(hard);
    typed->AddWidget(frictionLabel);
    typed->AddWidget(friction);

    contact.Reset();
    // New mode first, then the observer: this first change keeps the name as it is.
    mode.Set(1);
    // From here on a change of mode reaches Update.
    registrations_.Add(mode, static_cast<IntObserver*>(this));
}

// Runs before the members are destroyed, so the observer is off the mode while both still exist.
AbaqusContactPanel::~AbaqusContactPanel() { registrations_.RemoveAll(); }

// The mode is not touched, so the dialog opens on New with the record's name in the field, even if
// that name is also in the list.
void AbaqusContactPanel::SetValues(const AbaqusContact& source) { contact.SetFrom(source); }

void AbaqusContactPanel::GetValues(AbaqusContact& target) const { target.SetFrom(contact); }

bool AbaqusContactPanel::IsValid()
{
    return AbaqusInteractionNameValid(contact.surf_interact.Get(), mode.Get() == 1, interaction_names);
}

// `value` is the new mode. The current name is not passed on, so a name typed under New is
// replaced when the user switches.
void AbaqusContactPanel::Update(int value, int)
{
    contact.surf_interact.Set(AbaqusInteractionNameForMode(value, interaction_names));
}

AbaqusConstraintPanel::AbaqusConstraintPanel(FXComposite* parent, KELDialogBox* dialog) : KELDialogPanel(parent, dialog)
{
    auto* box = new FXGroupBox(this, Translate("ABAQUS Constraint Options"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* rows = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELCheckButtonObs(&constraint.adjust, Row(rows), Translate("Adjust:"));
    FXHorizontalFrame* row = Row(rows);
    Label(row, "Position tolerance:");
    new KELFloatFieldObs(&constraint.pos_tol, row, 16, nullptr, 0, kRealField);
}

void AbaqusConstraintPanel::SetValues(const AbaqusConstraint& source) { constraint.SetFrom(source); }

void AbaqusConstraintPanel::GetValues(AbaqusConstraint& target) const { target.SetFrom(constraint); }

// `crackFace` picks the title and also opens all four contact types. Returns true when the record
// was written.
bool RunAbaqusContactDialog(FXWindow* owner, bool crackFace, const KTools::List<KTools::String>& names,
                            AbaqusContact& record)
{
    KELDialogBox dialog(owner, Translate(crackFace ? "ABAQUS Crack Face Contact Parameters" : "ABAQUS Contact Parameters"));
    auto* panel = new AbaqusContactPanel(dialog.container, &dialog, names, crackFace);
    panel->SetValues(record);
    // A result of 0 is Cancel, and the caller's record stays as it was.
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    panel->GetValues(record);
    return true;
}

bool RunAbaqusConstraintDialog(FXWindow* owner, AbaqusConstraint& record)
{
    KELDialogBox dialog(owner, Translate("ABAQUS Constraint Options"));
    auto* panel = new AbaqusConstraintPanel(dialog.container, &dialog);
    panel->SetValues(record);
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    // The panel belongs to the dialog, so its values must be fetched before the dialog goes out of
    // scope.
    panel->GetValues(record);
    return true;
}
