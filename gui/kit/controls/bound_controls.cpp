/*
 * Carries values between FOX controls and the observed values they are bound to. A constructor
 * binds the control; later a change of the value arrives in Update, which alters the display
 * without sending a command, while user input arrives in a message handler or an overridden setter
 * and goes out through value_.Set. Since such a write can notify the writing control as well,
 * several classes raise guard_ around it, so that Update leaves the display as the user made it.
 * Integer and real fields delay the write by a timer, whose existence is the mark of a pending
 * edit.
 */
#include "gui/kit/controls/bound_controls.hpp"

#include <cstdio>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// The header writes these ids as plain numbers; a toolkit with other id ranges stops the build
// here instead of letting a control's message share an id with one of its base class.
static_assert(kBoundCommandId == FXWindow::ID_LAST, "buttons send the window's first free id");
static_assert(kFieldTimerId == FXTextField::ID_LAST, "the field timer takes the text field's first free id");

namespace KelKit {

// Goes through the tree depth first, a window before its children. The cast crosses from the
// FXWindow side of a control to its PendingEdit side and gives null for ordinary windows.
// Observers of a flushed value must not delete windows of this tree, because getNext is read after
// the child has been flushed.
void FlushPendingEdits(FXWindow* root)
{
    if (root == nullptr) return;
    if (auto* pending = dynamic_cast<PendingEdit*>(root)) pending->FlushPending();
    for (FXWindow* child = root->getFirst(); child != nullptr; child = child->getNext()) FlushPendingEdits(child);
}

}  // namespace KelKit

namespace {

// With %g the text has six significant digits at most: 0.12345678 shows as 0.123457. A result
// longer than the buffer would be cut, not overrun.
FXString Formatted(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return FXString(text);
}

FXString FormattedInt(const char* format, int v)
{
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    return FXString(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Buttons

FXDEFMAP(KELCheckButtonObs) KELCheckButtonObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, kBoundCommandId, KELCheckButtonObs::onCmd),
};
FXIMPLEMENT(KELCheckButtonObs, KELCheckButton, KELCheckButtonObsMap, ARRAYNUMBER(KELCheckButtonObsMap))

KELCheckButtonObs::KELCheckButtonObs(ObsBool* value, FXComposite* parent, const FXString& text, FXObject*, FXSelector,
                                     FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                                     FXint pb)
    : KELCheckButton(parent, text, this, kBoundCommandId, opts, x, y, w, h, pl, pr, pt, pb)
{
    // The button is its own target, so a click comes back to onCmd. The first state is set without
    // notification, or it would count as a click.
    value_.Bind(value, this);
    if (value != nullptr) setCheck(value->Get(), FALSE);
}

void KELCheckButtonObs::Update(bool value, int) { setCheck(value, FALSE); }

long KELCheckButtonObs::onCmd(FXObject*, FXSelector, void*)
{
    value_.Set(getCheck() == TRUE);  // the third state writes false
    return 1;
}

FXDEFMAP(KELToggleButtonObs) KELToggleButtonObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, kBoundCommandId, KELToggleButtonObs::onCmd),
};
FXIMPLEMENT(KELToggleButtonObs, FXButton, KELToggleButtonObsMap, ARRAYNUMBER(KELToggleButtonObsMap))

KELToggleButtonObs::KELToggleButtonObs(ObsBool* value, FXComposite* parent, const FXString& text, FXObject*,
                                       FXSelector, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                                       FXint pr, FXint pt, FXint pb)
    : FXButton(parent, text, nullptr, this, kBoundCommandId, opts, x, y, w, h, pl, pr, pt, pb)
{
    value_.Bind(value, this);
    if (value != nullptr) Update(value->Get(), -1);
}

void KELToggleButtonObs::Update(bool value, int) { setState(value ? STATE_DOWN : STATE_UP); }

// Flips the value instead of reading the state of the button. The new look comes from Update once
// the value reports the change; with the value gone, a click changes nothing.
long KELToggleButtonObs::onCmd(FXObject*, FXSelector, void*)
{
    if (ObsBool* v = value_.Get()) v->Set(!v->Get());
    return 1;
}

FXDEFMAP(KELRadioButtonObs) KELRadioButtonObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, kBoundCommandId, KELRadioButtonObs::onCmd),
};
FXIMPLEMENT(KELRadioButtonObs, KELRadioButton, KELRadioButtonObsMap, ARRAYNUMBER(KELRadioButtonObsMap))

KELRadioButtonObs::KELRadioButtonObs(ObsInt* value, int choice, FXComposite* parent, const FXString& text, FXObject*,
                                     FXSelector, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                                     FXint pt, FXint pb)
    : KELRadioButton(parent, text, this, kBoundCommandId, opts, x, y, w, h, pl, pr, pt, pb), choice_(choice)
{
    value_.Bind(value, this);
    if (value != nullptr) Update(value->Get(), -1);
}

// Radio buttons bound to the same value form a group without needing a common parent: with choices
// 0, 1 and 2 and a change from 1 to 2, button 1 clears itself and button 2 checks itself here.
void KELRadioButtonObs::Update(int value, int) { setCheck(value == choice_ ? TRUE : FALSE, FALSE); }

long KELRadioButtonObs::onCmd(FXObject*, FXSelector, void*)
{
    value_.Set(choice_);
    return 1;
}

FXDEFMAP(KELRadioIconObs) KELRadioIconObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, kBoundCommandId, KELRadioIconObs::onCmd),
};
FXIMPLEMENT(KELRadioIconObs, KELRadioButton, KELRadioIconObsMap, ARRAYNUMBER(KELRadioIconObsMap))

KELRadioIconObs::KELRadioIconObs(ObsInt* value, int choice, FXComposite* parent, FXIcon* icon, FXObject*, FXSelector,
                                 FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                                 FXint pb)
    : KELRadioButton(parent, icon, this, kBoundCommandId, opts, x, y, w, h, pl, pr, pt, pb), choice_(choice)
{
    value_.Bind(value, this);
    if (value != nullptr) Update(value->Get(), -1);
}

void KELRadioIconObs::Update(int value, int) { setCheck(value == choice_ ? TRUE : FALSE, FALSE); }

long KELRadioIconObs::onCmd(FXObject*, FXSelector, void*)
{
    value_.Set(choice_);
    return 1;
}

FXDEFMAP(KELRButtonObs) KELRButtonObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, kBoundCommandId, KELRButtonObs::onCmd),
};
FXIMPLEMENT(KELRButtonObs, FXButton, KELRButtonObsMap, ARRAYNUMBER(KELRButtonObsMap))

KELRButtonObs::KELRButtonObs(ObsInt* value, int choice, FXComposite* parent, const FXString& text, FXIcon* icon,
                             FXObject*, FXSelector, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                             FXint pr, FXint pt, FXint pb)
    : FXButton(parent, text, icon, this, kBoundCommandId, opts | FRAME_RAISED | FRAME_THICK, x, y, w, h, pl, pr, pt,
               pb),
      choice_(choice)
{
    value_.Bind(value, this);
    if (value != nullptr) Update(value->Get(), -1);
}

// The button shows pressed while the value equals its choice, which makes plain push buttons act
// as a radio group.
void KELRButtonObs::Update(int value, int) { setState(value == choice_ ? 1 : 0); }

long KELRButtonObs::onCmd(FXObject*, FXSelector, void*)
{
    value_.Set(choice_);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Text fields. Each editing command restarts the write-back timer around the toolkit's own edit.

FXDEFMAP(KELIntFieldObs) KELIntFieldObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE_SEL, KELIntFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_OVERST_STRING, KELIntFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_INSERT_STRING, KELIntFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_BACKSPACE, KELIntFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE, KELIntFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_TIMEOUT, kFieldTimerId, KELIntFieldObs::onTimeout),
};
FXIMPLEMENT(KELIntFieldObs, FXTextField, KELIntFieldObsMap, ARRAYNUMBER(KELIntFieldObsMap))

KELIntFieldObs::KELIntFieldObs(ObsInt* value, FXComposite* parent, FXint columns, FXObject* target, FXSelector message,
                               FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXTextField(parent, columns, target, message, opts | TEXTFIELD_INTEGER | FRAME_SUNKEN | FRAME_THICK, x, y, w, h,
                  pl, pr, pt, pb)
{
    value_.Bind(value, this);
    if (value != nullptr) Update(value->Get(), -1);
}

// Runs while value_ and its registration are still whole, since members go after the destructor
// body; the write can therefore also come back through Update.
KELIntFieldObs::~KELIntFieldObs()
{
    // A write still pending is made before the field goes, to a value that still exists.
    FlushPending();
    getApp()->removeTimeout(this, kFieldTimerId);
}

// Stores the rule and leaves the colour alone until the next Update. The rule marks values, it
// does not hold them back: with a range of 1 to 10, a typed 12 is still written and then coloured
// by Update.
void KELIntFieldObs::SetRange(int low, int high)
{
    rule_.errorMode = KelKit::FieldRule::kBetween;
    rule_.low = low;
    rule_.high = high;
}

void KELIntFieldObs::Update(int value, int)
{
    // Unlike in the real field, the text is rewritten after the field's own write too: a typed 007
    // becomes 7 when the write comes back, and the cursor is put at the end for further typing.
    setText(FormattedInt("%d", value));
    setCursorPos(getText().length());
    if (rule_.Active()) setBackColor(rule_.Colour(value));
}

long KELIntFieldObs::onCmdEdit(FXObject* sender, FXSelector sel, void* ptr)
{
    getApp()->removeTimeout(this, kFieldTimerId);
    // The qualified call enters the message map of the base class directly; a virtual handle would
    // find this method again and recurse without end.
    const long handled = FXTextField::handle(sender, sel, ptr);
    // Counted from the latest edit: keys at 0, 150 and 300 ms lead to one write at about 500 ms.
    getApp()->addTimeout(this, kFieldTimerId, 200);
    return handled;
}

long KELIntFieldObs::onTimeout(FXObject*, FXSelector, void*)
{
    Write();
    return 1;
}

void KELIntFieldObs::Write() { value_.Set(KTools::AtoiC(getText().text())); }

// The running timer is the pending mark. It is removed before the write, so neither a second flush
// nor the timeout repeats it.
void KELIntFieldObs::FlushPending()
{
    if (!getApp()->hasTimeout(this, kFieldTimerId)) return;
    getApp()->removeTimeout(this, kFieldTimerId);
    Write();
}

void KELIntFieldObs::killFocus()
{
    FlushPending();
    FXTextField::killFocus();
}

FXDEFMAP(KELFloatFieldObs) KELFloatFieldObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE_SEL, KELFloatFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_OVERST_STRING, KELFloatFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_INSERT_STRING, KELFloatFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_BACKSPACE, KELFloatFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE, KELFloatFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_TIMEOUT, kFieldTimerId, KELFloatFieldObs::onTimeout),
};
FXIMPLEMENT(KELFloatFieldObs, FXTextField, KELFloatFieldObsMap, ARRAYNUMBER(KELFloatFieldObsMap))

KELFloatFieldObs::KELFloatFieldObs(ObsDouble* value, FXComposite* parent, FXint columns, FXObject* target,
                                   FXSelector message, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                                   FXint pr, FXint pt, FXint pb)
    : FXTextField(parent, columns, target, message, opts | TEXTFIELD_REAL | FRAME_SUNKEN | FRAME_THICK, x, y, w, h, pl,
                  pr, pt, pb)
{
    value_.Bind(value, this);
    if (value != nullptr) Update(value->Get(), -1);
}

KELFloatFieldObs::~KELFloatFieldObs()
{
    FlushPending();
    getApp()->removeTimeout(this, kFieldTimerId);
}

// The four error setters share one errorMode, so the latest call decides the kind of check: SetMin
// followed by SetMax leaves the upper bound in force. SetRange is the way to check both ends.
void KELFloatFieldObs::SetMin(double bound)
{
    rule_.errorMode = KelKit::FieldRule::kAtLeast;
    rule_.low = bound;
}

void KELFloatFieldObs::SetMinExclusive(double bound)
{
    rule_.errorMode = KelKit::FieldRule::kAbove;
    rule_.low = bound;
}

void KELFloatFieldObs::SetMax(double bound)
{
    rule_.errorMode = KelKit::FieldRule::kAtMost;
    rule_.high = bound;
}

void KELFloatFieldObs::SetRange(double low, double high)
{
    rule_.errorMode = KelKit::FieldRule::kBetween;
    rule_.low = low;
    rule_.high = high;
}

void KELFloatFieldObs::SetWarnMax(double bound)
{
    rule_.warningMode = KelKit::FieldRule::kAtMost;
    rule_.warningBound = bound;
}

bool KELFloatFieldObs::IsValid() const
{
    // Judges the written value, not the text: an edit still waiting for its timer does not count
    // until it is written. Without a value, or after it is gone, the field passes as valid.
    const ObsDouble* v = value_.Get();
    return v == nullptr || rule_.Valid(v->Get());
}

void KELFloatFieldObs::Update(double value, int)
{
    // During the field's own write the text is kept, yet the colour still follows the new value. A
    // change that another observer makes to the value in that time leaves the text alone as well.
    if (!guard_) setText(Formatted("%g", value));
    if (rule_.Active()) setBackColor(rule_.Colour(value));
}

long KELFloatFieldObs::onCmdEdit(FXObject* sender, FXSelector sel, void* ptr)
{
    getApp()->removeTimeout(this, kFieldTimerId);
    const long handled = FXTextField::handle(sender, sel, ptr);
    getApp()->addTimeout(this, kFieldTimerId, 200);
    return handled;
}

long KELFloatFieldObs::onTimeout(FXObject*, FXSelector, void*)
{
    Write();
    return 1;
}

void KELFloatFieldObs::Write()
{
    // The text stays as typed: "1." or a lone "-" are the start of a number still being typed.
    guard_ = true;
    // Without the guard, a pause after 0.0 would turn the text into 0, and 0.05 could not be typed
    // slowly.
    value_.Set(KTools::AtofC(getText().text()));
    guard_ = false;
}

void KELFloatFieldObs::FlushPending()
{
    if (!getApp()->hasTimeout(this, kFieldTimerId)) return;
    getApp()->removeTimeout(this, kFieldTimerId);
    Write();
}

void KELFloatFieldObs::killFocus()
{
    FlushPending();
    FXTextField::killFocus();
}

FXDEFMAP(KELStringFieldObs) KELStringFieldObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE_SEL, KELStringFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_OVERST_STRING, KELStringFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_INSERT_STRING, KELStringFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_BACKSPACE, KELStringFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, FXTextField::ID_DELETE, KELStringFieldObs::onCmdEdit),
    FXMAPFUNC(SEL_TIMEOUT, kFieldTimerId, KELStringFieldObs::onTimeout),
};
FXIMPLEMENT(KELStringFieldObs, FXTextField, KELStringFieldObsMap, ARRAYNUMBER(KELStringFieldObsMap))

KELStringFieldObs::KELStringFieldObs(ObsString* value, FXComposite* parent, FXint columns, FXObject* target,
                                     FXSelector message, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                                     FXint pr, FXint pt, FXint pb)
    : FXTextField(parent, columns, target, message, opts | FRAME_SUNKEN | FRAME_THICK, x, y, w, h, pl, pr, pt, pb)
{
    value_.Bind(value, this);
    if (value != nullptr) Update(value->Get(), -1);
}

// Nothing to flush here, as onCmdEdit has already written the text; what may still run is the
// timer for the owner.
KELStringFieldObs::~KELStringFieldObs() { getApp()->removeTimeout(this, kFieldTimerId); }

void KELStringFieldObs::Update(const KTools::String& value, int)
{
    if (!guard_) setText(FXString(value.CStr()));
}

long KELStringFieldObs::onCmdEdit(FXObject* sender, FXSelector sel, void* ptr)
{
    getApp()->removeTimeout(this, kFieldTimerId);
    const long handled = FXTextField::handle(sender, sel, ptr);
    guard_ = true;
    // Written with the edit itself, not on the timer, so the value is up to date at once; the
    // timer merely delays the message to the owner.
    value_.Set(KTools::String(getText().text()));
    guard_ = false;
    getApp()->addTimeout(this, kFieldTimerId, 200);
    return handled;
}

// The message goes out as SEL_TIMEOUT with the owner's own message id. The text pointer belongs to
// a temporary that lives until tryHandle returns, so a receiver must copy the text to keep it.
long KELStringFieldObs::onTimeout(FXObject*, FXSelector, void*)
{
    // Typing has paused: the owner hears of it with the text.
    if (target != nullptr) target->tryHandle(this, FXSEL(SEL_TIMEOUT, message), (void*)getText().text());
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Combo boxes, list box, list, spinner, slider

FXDEFMAP(KELIntComboBoxObs) KELIntComboBoxObsMap[] = {
    FXMAPFUNC(SEL_CLICKED, FXComboBox::ID_LIST, KELIntComboBoxObs::onListClicked),
};
FXIMPLEMENT(KELIntComboBoxObs, FXComboBox, KELIntComboBoxObsMap, ARRAYNUMBER(KELIntComboBoxObsMap))

KELIntComboBoxObs::KELIntComboBoxObs(ObsInt* value, const KTools::List<int>& choices,
                                     const KTools::List<KTools::String>& labels, FXComposite* parent, FXint columns,
                                     FXObject* target, FXSelector message, FXuint opts, FXint x, FXint y, FXint w,
                                     FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXComboBox(parent, columns, target, message, opts | COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK, x, y, w, h, pl,
                 pr, pt, pb),
      choices_(choices)
{
    // A missing or empty label falls back to the number: choices 4 and 8 with the single label
    // "four" give the items "four" and " 8". Labels beyond the last choice are not used.
    for (int i = 0; i < choices_.Count(); ++i) {
        if (i < labels.Count() && labels[i].Length() > 0) appendItem(FXString(labels[i].CStr()));
        else appendItem(FormattedInt(" %d", choices_[i]));
    }
    setNumVisible(choices_.Count());
    value_.Bind(value, this);
}

void KELIntComboBoxObs::Update(int value, int)
{
    // Searches by value, not by position, and the first match wins if a choice occurs twice. A
    // value outside the choices leaves the shown text as it was.
    for (int i = 0; i < choices_.Count(); ++i) {
        if (choices_[i] == value) {
            setText(getItemText(i));
            return;
        }
    }
}

long KELIntComboBoxObs::onListClicked(FXObject*, FXSelector, void* ptr)
{
    button->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), nullptr);
    // The list passes the item index in the pointer, and it is translated to the choice here: with
    // choices 4 and 8, index 1 writes 8. An index such as -1 writes nothing.
    const int index = static_cast<int>(reinterpret_cast<FXival>(ptr));
    if (index >= 0 && index < choices_.Count()) value_.Set(choices_[index]);
    return 1;
}

FXDEFMAP(KELIntComboBoxRawObs) KELIntComboBoxRawObsMap[] = {
    FXMAPFUNC(SEL_CLICKED, FXComboBox::ID_LIST, KELIntComboBoxRawObs::onListClicked),
};
FXIMPLEMENT(KELIntComboBoxRawObs, FXComboBox, KELIntComboBoxRawObsMap, ARRAYNUMBER(KELIntComboBoxRawObsMap))

KELIntComboBoxRawObs::KELIntComboBoxRawObs(ObsInt* value, FXComposite* parent, FXint columns, FXObject* target,
                                           FXSelector message, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                                           FXint pl, FXint pr, FXint pt, FXint pb)
    : FXComboBox(parent, columns, target, message, opts | COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK, x, y, w, h, pl,
                 pr, pt, pb)
{
    value_.Bind(value, this);
}

void KELIntComboBoxRawObs::Update(int value, int)
{
    // The value is the item index here. A value that arrives before its item exists is ignored,
    // and AppendItem does not look at it again.
    if (value < 0 || value >= getNumItems()) return;
    setCurrentItem(value, FALSE);
    setText(getItemText(value));
}

long KELIntComboBoxRawObs::onListClicked(FXObject*, FXSelector, void* ptr)
{
    button->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), nullptr);
    value_.Set(static_cast<int>(reinterpret_cast<FXival>(ptr)));
    return 1;
}

void KELIntComboBoxRawObs::AppendItem(const FXString& text)
{
    setNumVisible(getNumItems() + 1);
    appendItem(text);
}

void KELIntComboBoxRawObs::RemoveItem(int index)
{
    // Later items move down by one while the value stays: with value 3, removing item 1 makes it
    // stand for the former item 4.
    if (index < 0 || index >= getNumItems()) return;
    setNumVisible(getNumItems() - 1);
    removeItem(index);
}

void KELIntComboBoxRawObs::ClearItems() { clearItems(); }

FXDEFMAP(KELIntListBoxObs) KELIntListBoxObsMap[] = {
    FXMAPFUNC(SEL_CLICKED, FXListBox::ID_LIST, KELIntListBoxObs::onListClicked),
};
FXIMPLEMENT(KELIntListBoxObs, FXListBox, KELIntListBoxObsMap, ARRAYNUMBER(KELIntListBoxObsMap))

KELIntListBoxObs::KELIntListBoxObs(ObsInt* value, FXComposite* parent, FXObject* target, FXSelector message,
                                   FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXListBox(parent, target, message, opts | 0x100000, x, y, w, h, 2, 2, 2, 2)
{
    value_.Bind(value, this);
}

void KELIntListBoxObs::Update(int value, int)
{
    if (guard_ || value < 0 || value >= getNumItems()) return;
    // Goes to the base version, since this class's own setCurrentItem would write the value again.
    FXListBox::setCurrentItem(value, FALSE);
}

void KELIntListBoxObs::Select(int index)
{
    guard_ = true;
    value_.Set(index);
    guard_ = false;
}

void KELIntListBoxObs::setCurrentItem(FXint index, FXbool)
{
    // A selection made from code counts as input and is written to the value. The notify argument
    // is not passed on; the base call runs without notification.
    Select(index);
    FXListBox::setCurrentItem(index, FALSE);
}

long KELIntListBoxObs::onListClicked(FXObject*, FXSelector, void* ptr)
{
    Select(static_cast<int>(reinterpret_cast<FXival>(ptr)));
    return 1;
}

FXIMPLEMENT(KELIntListObs, FXList, nullptr, 0)

KELIntListObs::KELIntListObs(ObsInt* value, FXComposite* parent, FXObject* target, FXSelector message, FXuint opts,
                             FXint x, FXint y, FXint w, FXint h)
    : FXList(parent, target, message, opts | LIST_SINGLESELECT, x, y, w, h)
{
    value_.Bind(value, this);
}

void KELIntListObs::Update(int value, int)
{
    if (guard_ || value < 0 || value >= getNumItems()) return;
    FXList::setCurrentItem(value, FALSE);
}

void KELIntListObs::enable()
{
    // List items have an enabled state apart from that of the list. Items present at the call are
    // switched; one added to a disabled list later keeps its own state.
    FXList::enable();
    for (int i = 0; i < getNumItems(); ++i) enableItem(i);
}

void KELIntListObs::disable()
{
    for (int i = 0; i < getNumItems(); ++i) disableItem(i);
    FXList::disable();
}

void KELIntListObs::setCurrentItem(FXint index, FXbool notify)
{
    guard_ = true;
    // Written before the base call, so a target notified from there already finds the new value.
    // The guard spans both calls: a change made by such a handler does not move the list in
    // return.
    value_.Set(index);
    FXList::setCurrentItem(index, notify);
    guard_ = false;
}

FXIMPLEMENT(KELIntSpinnerObs, FXSpinner, nullptr, 0)

KELIntSpinnerObs::KELIntSpinnerObs(ObsInt* value, FXComposite* parent, FXint columns, FXObject* target,
                                   FXSelector message, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                                   FXint pr, FXint pt, FXint pb)
    : FXSpinner(parent, columns, target, message, opts, x, y, w, h, pl, pr, pt, pb)
{
    value_.Bind(value, this);
    if (value != nullptr) FXSpinner::setValue(value->Get(), FALSE);
}

// The base version does not write back. With a spinner range up to 10, a value of 20 shows as 10
// and itself stays 20.
void KELIntSpinnerObs::Update(int value, int) { FXSpinner::setValue(value, FALSE); }

void KELIntSpinnerObs::setValue(FXint value, FXbool notify)
{
    // The base class clamps first and getValue returns the result, so with a range of 1 to 10 a
    // call with 15 writes 10. With notify set, the target hears from the base call, before the
    // value is written.
    FXSpinner::setValue(value, notify);
    value_.Set(static_cast<int>(getValue()));
}

FXDEFMAP(KELRealSliderObs) KELRealSliderObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, kFieldTimerId, KELRealSliderObs::onCmd),
};
// The slider borrows the timer id of the text fields as a command id. SEL_COMMAND comes when a
// drag ends; SEL_CHANGED, sent during the drag, is not mapped, so a drag writes the value once.
FXIMPLEMENT(KELRealSliderObs, FXRealSlider, KELRealSliderObsMap, ARRAYNUMBER(KELRealSliderObsMap))

KELRealSliderObs::KELRealSliderObs(ObsDouble* value, double low, double high, FXComposite* parent, FXObject* target,
                                   FXSelector message, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                                   FXint pr, FXint pt, FXint pb)
    : FXRealSlider(parent, target, message, opts, x, y, w, h, pl, pr, pt, pb)
{
    setTarget(this);
    setSelector(kFieldTimerId);
    // Has to come before setValue, which clamps to the range in force at that time.
    setRange(low, high);
    value_.Bind(value, this);
    if (value != nullptr) setValue(value->Get(), FALSE);
}

void KELRealSliderObs::Update(double value, int)
{
    if (!guard_) setValue(value, FALSE);
}

long KELRealSliderObs::onCmd(FXObject*, FXSelector, void*)
{
    guard_ = true;
    value_.Set(static_cast<double>(getValue()));
    guard_ = false;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// List of strings with an optional free entry

namespace {
constexpr FXSelector kStringListId = 56;
const char* EnterItemText() { return KTools::Translate("< enter... >"); }
}  // namespace

FXDEFMAP(KELStringListObs) KELStringListObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, kStringListId, KELStringListObs::onCmdList),
};
FXIMPLEMENT(KELStringListObs, FXPacker, KELStringListObsMap, ARRAYNUMBER(KELStringListObsMap))

KELStringListObs::KELStringListObs(ObsString* value, FXComposite* parent, const KTools::List<KTools::String>& choices,
                                   bool freeEntry, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                                   FXint pt, FXint pb)
    : FXPacker(parent, FRAME_SUNKEN | FRAME_THICK, x, y, w, h, 0, 0, 0, 0, 4, 4),
      choices_(choices),
      freeEntry_(freeEntry)
{
    list_ = new FXListBox(this, this, kStringListId, opts, x, y, w, h, pl, pr, pt, pb);
    // Item i stands for choices_[i]; with a free entry, one more item follows at index
    // choices_.Count(). Update and onCmdList rely on this order.
    for (int i = 0; i < choices_.Count(); ++i) list_->appendItem(FXString(choices_[i].CStr()));
    if (freeEntry_) list_->appendItem(EnterItemText());
    list_->setNumVisible(list_->getNumItems());
    if (list_->getNumItems() > 0) list_->setCurrentItem(0, FALSE);
    value_.Bind(value, this);
}

void KELStringListObs::Update(const KTools::String& value, int)
{
    if (guard_) return;
    for (int i = 0; i < choices_.Count(); ++i) {
        if (choices_[i] == value) {
            list_->setCurrentItem(i, FALSE);
            return;
        }
    }
    // An unknown value becomes a new choice. With the choices mm and in, the enter item is at
    // index 2: for cm that item takes the text cm, a new enter item goes to index 3, and index 2
    // is selected.
    choices_.Append(value);
    if (freeEntry_) {
        list_->setItemText(list_->getNumItems() - 1, FXString(value.CStr()));
        list_->appendItem(EnterItemText());
    } else {
        list_->appendItem(FXString(value.CStr()));
    }
    list_->setNumVisible(list_->getNumItems());
    list_->setCurrentItem(choices_.Count() - 1, FALSE);
}

long KELStringListObs::onCmdList(FXObject*, FXSelector, void*)
{
    guard_ = true;
    const int current = list_->getCurrentItem();
    if (current >= 0 && current < choices_.Count()) {
        value_.Set(choices_[current]);
    } else if (freeEntry_ && current == choices_.Count()) {
        FXString entered;
        if (FXInputDialog::getString(entered, this, "Group Units:", "Units:")) {
            // Lowered before the write, so that Update runs and adds the entered text to the list,
            // or selects it if it is already there.
            guard_ = false;
            value_.Set(KTools::String(entered.text()));
        } else if (list_->getNumItems() > 0) {
            list_->setCurrentItem(0, FALSE);
        }
    }
    guard_ = false;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Pure observers of a choice

FXIMPLEMENT(KELHorizontalFrameObs, FXHorizontalFrame, nullptr, 0)

void KELHorizontalFrameObs::Update(int value, int) { setBorderColor(value == choice_ ? 0xff0000ffu : getBaseColor()); }

FXIMPLEMENT(KELLabelObs, FXLabel, nullptr, 0)

void KELLabelObs::Update(int value, int)
{
    if (value == choice_) enable();
    else disable();
}
