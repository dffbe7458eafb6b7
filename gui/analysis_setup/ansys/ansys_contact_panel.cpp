/*
 * Lays out the form for one contact record, binding the controls directly to values of the panel's
 * own copy, so that typing and clicking leave the caller's record alone. Data enters through
 * SetValues and leaves through GetValues, each copying the whole record. A change of et170_id or
 * symmetric_pair calls one of the two Update overloads, told apart by the type of the value, which
 * adjusts the dependent element id or the enabled buttons. The constructor registers for these
 * changes last, once the buttons that Update works on exist.
 */
#include "gui/analysis_setup/ansys/ansys_contact_panel.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/message_catalog.hpp"

// The message map is empty because changes reach the panel through the observed values, not
// through FOX commands.
FXIMPLEMENT(AnsysContactPanel, KELDialogPanel, nullptr, 0)

using namespace FX;
using KTools::Translate;

namespace {

// The KEYOPT(8) value of the asymmetric selection "on": the element's own code, 2 (not 1).
constexpr int kAsymmetricOn = 2;
// The KEYOPT(12) value of "bonded_always": the element has no choice 4 on this row.
constexpr int kBondedAlways = 5;

FXHorizontalFrame* Row(FXComposite* parent)
{
    // The parent deletes the frame, as is usual for FOX child windows, so no caller keeps it for
    // cleanup. The zeros leave out the padding, which keeps the stacked rows close together.
    return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
}

void Label(FXComposite* row, const char* text) { new FXLabel(row, Translate(text)); }

struct Choice {
    const char* label;
    int value;
};

// A labelled row of radio buttons on one value; answers the first button made.
template <int N>
KELRadioButtonObs* RadioRow(FXComposite* parent, const char* label, ObsInt& value, const Choice (&choices)[N])
{
    FXHorizontalFrame* row = Row(parent);
    Label(row, label);
    KELRadioButtonObs* first = nullptr;
    for (const Choice& c : choices) {
        // The button stands for the value of its choice, not for its position: "bonded_always" is
        // the fifth entry, at index 4, yet gives 5.
        auto* button = new KELRadioButtonObs(&value, c.value, row, Translate(c.label));
        if (first == nullptr) first = button;
    }
    return first;
}

}  // namespace

AnsysContactPanel::AnsysContactPanel(FXComposite* parent, KELDialogBox* dialog, const KTools::String& panelMode)
    : KELDialogPanel(parent, dialog), mode(panelMode)
{
    // The mode is compared as exact text from here on. A misspelt one would match no test and get
    // neither the crack front row nor the pair row.
    KEL_ASSERT(mode == "crack_face" || mode == "local_global" || mode == "extra");
    auto* box = new FXGroupBox(this, Translate("ANSYS Contact Parameters"),
                               FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* rows = new FXVerticalFrame(box, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    FXHorizontalFrame* row = Row(rows);
    Label(row, "Material id:");
    new KELIntFieldObs(&contact.mat_id, row, 10);
    Label(row, "Friction coef:");
    new KELFloatFieldObs(&contact.mu, row, 10);

    row = Row(rows);
    Label(row, "Real Constant id:");
    new KELIntFieldObs(&contact.real_id, row, 10);

    row = Row(rows);
    Label(row, "Normal penalty stiffness:");
    new KELFloatFieldObs(&contact.real_mod_3, row, 16);
    Label(row, "(negative for absolute value)");

    row = Row(rows);
    Label(row, "Penetration tolerance:");
    new KELFloatFieldObs(&contact.real_mod_4, row, 16);
    Label(row, "(negative for absolute value)");

    row = Row(rows);
    Label(row, "ET 170 id:");
    new KELIntFieldObs(&contact.et170_id, row, 10);
    Label(row, "ET 174 id:");
    // Always the target's id plus one: shown, never typed.
    (new KELIntFieldObs(&contact.et174_id, row, 10))->disable();

    RadioRow(rows, "Contact Algorithm:", contact.keyopt_2,
             {{"augmented lagrange", 0}, {"penalty", 1}, {"mpc", 2}, {"lagrange + penalty", 3}, {"lagrange", 4}});
    RadioRow(rows, "Gap/Penetration Adjustment:", contact.keyopt_5,
             {{"none", 0}, {"close gap", 1}, {"reduce pene", 2}, {"close/reduce", 3}, {"default/icont", 4}});
    row = Row(rows);
    Label(row, "Asymmetric Selection:");
    // Made by hand because RadioRow hands back only the first button, and the pair rule has to
    // enable and disable both.
    asymmetricOff = new KELRadioButtonObs(&contact.keyopt_8, 0, row, Translate("off"));
    asymmetricOn = new KELRadioButtonObs(&contact.keyopt_8, kAsymmetricOn, row, Translate("on"));
    RadioRow(rows, "Initial Penetration/Gap:", contact.keyopt_9, {{"include", 0}, {"exclude", 1}});
    RadioRow(rows, "Contact Stiffness Update:", contact.keyopt_10,
             {{"each iteration", 0}, {"each load step", 1}, {"each iteration of substep", 2}});
    RadioRow(rows, "Contact behavior:", contact.keyopt_12,
             {{"standard", 0}, {"rough", 1}, {"no_separation", 2}, {"bonded", 3}, {"bonded_always", kBondedAlways}});

    row = Row(rows);
    Label(row, "Number of substeps:");
    new KELIntFieldObs(&contact.num_substeps, row, 8);
    Label(row, "max");
    new KELIntFieldObs(&contact.max_substeps, row, 8);
    Label(row, "min:");
    new KELIntFieldObs(&contact.min_substeps, row, 8);

    if (mode == "crack_face") {
        row = Row(rows);
        new KELCheckButtonObs(&contact.add_front_nodes, row, Translate("Include Crack Front Nodes:"));
    }

    row = Row(rows);  // stays empty in mode "crack_face"
    if (HasPairRow()) {
        new KELCheckButtonObs(&contact.symmetric_pair, row, Translate("Create symmetric pair:"));
        Label(row, " make target surface:");
        const bool extra = mode == "extra";
        targetFirst = new KELRadioButtonObs(&contact.as_target, 0, row, Translate(extra ? "global" : "local"));
        targetSecond = new KELRadioButtonObs(&contact.as_target, 1, row, Translate(extra ? "local" : "global"));
        // In mode "local_global" the target buttons start disabled and wait for the pair rule to
        // release them; in mode "extra" they start enabled.
        if (!extra) {
            targetFirst->disable();
            targetSecond->disable();
        }
        // The cast names which of the panel's two observer bases is registered. This must follow
        // the creation of the target buttons, which Update(bool) uses without a null test.
        registrations_.Add(contact.symmetric_pair, static_cast<BoolObserver*>(this));
    }
    registrations_.Add(contact.et170_id, static_cast<IntObserver*>(this));
}

// Detaches the panel while its record still exists, since members are destroyed only after this
// body has run.
AnsysContactPanel::~AnsysContactPanel() { registrations_.RemoveAll(); }

// True just for the modes in which the constructor made the target buttons, so it also guards
// those pointers. The mode must therefore stay as it was at construction.
bool AnsysContactPanel::HasPairRow() const { return mode == "local_global" || mode == "extra"; }

void AnsysContactPanel::SetValues(const AnsysContact& source)
{
    contact.SetFrom(source);
    // The pair rule ran when symmetric_pair was loaded, before keyopt_8 was: a record without a
    // symmetric pair that holds an asymmetric selection would show it on buttons the rule has
    // disabled, and keep it on Accept with no way for the user to clear it.
    if (HasPairRow() && !contact.symmetric_pair.Get()) contact.keyopt_8.Set(0);
}

// Values without a control in the current mode, such as add_front_nodes outside "crack_face", pass
// through as SetValues loaded them.
void AnsysContactPanel::GetValues(AnsysContact& target) const { target.SetFrom(contact); }

// The tag can be ignored because et170_id is the single int the panel registers for. Entering 7
// there sets et174_id to 8, and that change does not come back here.
void AnsysContactPanel::Update(int value, int)
{
    contact.et174_id.Set(value + 1);
}

void AnsysContactPanel::Update(bool value, int)
{
    if (!HasPairRow()) return;
    if (value) {
        targetFirst->disable();
        targetSecond->disable();
        asymmetricOff->enable();
        asymmetricOn->enable();
    } else {
        targetFirst->enable();
        targetSecond->enable();
        asymmetricOff->disable();
        asymmetricOn->disable();
        // Clears a selection that the user could no longer reach. Turning the pair on again leaves
        // it at "off" rather than bringing back the earlier choice, whereas as_target is kept in
        // both directions.
        contact.keyopt_8.Set(0);
    }
}
