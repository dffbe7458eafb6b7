/*
 * Declares the bound controls and the helpers they share. A bound class derives from a toolkit
 * control and from the observer interface of its value's type, and it owns a Binding that
 * registers it, tells whether the value still lives and passes writes on. Classes with a choice
 * compare the value with it, so several of them can share one integer. The two fields that write
 * late also implement PendingEdit, which lets FlushPendingEdits find them in a window tree. The
 * frame and the label at the end hold no Binding and depend on their owner for registration.
 */
#pragma once
// Toolkit controls bound to one observed value each: a control shows the value, follows every
// later change as an observer (tag -1) and writes user input back. Integer and real fields write
// 200 ms after the last edit; whatever is still pending is written by FlushPending (focus loss and
// the destructor call it, and dialogs call FlushPendingEdits on Accept and Finish), so an edit made
// just before is never lost. Controls never write to a value that no longer exists.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/controls/field_rule.hpp"
#include "gui/kit/controls/kel_buttons.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KelKit {

/// A control that may hold typed input not yet written to its value.
class PendingEdit {
public:
    virtual ~PendingEdit() = default;
    /// Writes a pending edit now (cancelling its timer); does nothing when none is pending.
    virtual void FlushPending() = 0;
};

/// Writes the pending edits of `root` and every window below it: the call of a dialog's Accept
/// and of a wizard's Finish before they read their values.
void FlushPendingEdits(FX::FXWindow* root);

/// The link of a control to its value: registration with tag -1, removed with the control, and
/// writes that are dropped once the value is gone.
template <class Value>
class Binding {
public:
    template <class Observer>
    void Bind(Value* value, Observer* observer)
    {
        // A null value leaves the control unbound: Get returns null and Set does nothing. Meant to
        // be called once, from the constructor, because a further call does not take the earlier
        // registration out of regs_.
        value_ = value;
        if (value == nullptr) return;
        alive_ = value->LifetimeToken();
        // String observers are registered without a tag. The choice is made at compile time, so
        // the Add call that does not suit the type is never instantiated.
        if constexpr (std::is_same_v<Value, ObsString>) regs_.Add(*value, observer);
        else regs_.Add(*value, observer, -1);
    }
    bool Alive() const { return value_ != nullptr && !alive_.expired(); }
    // Has to be asked anew before each use; a pointer kept from an earlier call may outlive the
    // value.
    Value* Get() const { return Alive() ? value_ : nullptr; }
    template <class T>
    void Set(const T& v) const
    {
        // The method is const because the binding itself stays as it is; the change goes to the
        // value. Input that comes after the value is gone is dropped without a message.
        if (Alive()) value_->Set(v);
    }

private:
    Value* value_ = nullptr;
    // Expires when the value is destroyed, which value_ alone could not show. It is weak, so
    // holding it does not prolong the life of the token.
    std::weak_ptr<const void> alive_;
    // As part of a member of the control, it goes before the control's toolkit base, so no
    // notification reaches a window already destroyed.
    ObsRegistrations regs_;
};

}  // namespace KelKit

/// The toolkit window's first free message id: buttons send their command to the bound control
/// with it.
inline constexpr FX::FXSelector kBoundCommandId = 54;
/// The write-back timer of the text fields (the text field's first free id).
inline constexpr FX::FXSelector kFieldTimerId = 79;

// The toolkit class comes first in the base list here and in the classes below: FOX dispatches
// handlers from the FXObject part, which has to lie at the start of the object.
class KELCheckButtonObs : public KELCheckButton, public BoolObserver {
    FXDECLARE(KELCheckButtonObs)
protected:
    // For the toolkit's object factory, set up by FXDECLARE and FXIMPLEMENT. A control made this
    // way is unbound, so its clicks write nothing.
    KELCheckButtonObs() = default;

public:
    KELCheckButtonObs(ObsBool* value, FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target = nullptr,
                      FX::FXSelector message = 0, FX::FXuint opts = FX::CHECKBUTTON_NORMAL, FX::FXint x = 0,
                      FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                      FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    void Update(bool value, int tag) override;
    long onCmd(FX::FXObject*, FX::FXSelector, void*);

private:
    KelKit::Binding<ObsBool> value_;
};

// A push button that stays down while the value is true. A click flips the value, and the lasting
// look follows through Update.
class KELToggleButtonObs : public FX::FXButton, public BoolObserver {
    FXDECLARE(KELToggleButtonObs)
protected:
    KELToggleButtonObs() = default;

public:
    KELToggleButtonObs(ObsBool* value, FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target = nullptr,
                       FX::FXSelector message = 0, FX::FXuint opts = FX::BUTTON_NORMAL, FX::FXint x = 0,
                       FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                       FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    void Update(bool value, int tag) override;
    long onCmd(FX::FXObject*, FX::FXSelector, void*);

private:
    KelKit::Binding<ObsBool> value_;
};

// One button per choice, bound to the same integer as its neighbours. There is no group object; a
// value that matches none of the choices leaves the group without a checked button.
class KELRadioButtonObs : public KELRadioButton, public IntObserver {
    FXDECLARE(KELRadioButtonObs)
protected:
    KELRadioButtonObs() = default;

public:
    KELRadioButtonObs(ObsInt* value, int choice, FX::FXComposite* parent, const FX::FXString& text,
                      FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                      FX::FXuint opts = FX::RADIOBUTTON_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                      FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD, FX::FXint pr = FX::DEFAULT_PAD,
                      FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    void Update(int value, int tag) override;
    long onCmd(FX::FXObject*, FX::FXSelector, void*);

private:
    KelKit::Binding<ObsInt> value_;
    int choice_ = 0;
};

// Differs from KELRadioButtonObs in taking an icon where that takes a text.
class KELRadioIconObs : public KELRadioButton, public IntObserver {
    FXDECLARE(KELRadioIconObs)
protected:
    KELRadioIconObs() = default;

public:
    KELRadioIconObs(ObsInt* value, int choice, FX::FXComposite* parent, FX::FXIcon* icon,
                    FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                    FX::FXuint opts = FX::RADIOBUTTON_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                    FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD, FX::FXint pr = FX::DEFAULT_PAD,
                    FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    void Update(int value, int tag) override;
    long onCmd(FX::FXObject*, FX::FXSelector, void*);

private:
    KelKit::Binding<ObsInt> value_;
    int choice_ = 0;
};

// A radio choice with the look of a push button; the raised, thick frame is added to opts by the
// constructor.
class KELRButtonObs : public FX::FXButton, public IntObserver {
    FXDECLARE(KELRButtonObs)
protected:
    KELRButtonObs() = default;

public:
    KELRButtonObs(ObsInt* value, int choice, FX::FXComposite* parent, const FX::FXString& text, FX::FXIcon* icon,
                  FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint opts = 0, FX::FXint x = 0,
                  FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                  FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    void Update(int value, int tag) override;
    long onCmd(FX::FXObject*, FX::FXSelector, void*);

private:
    KelKit::Binding<ObsInt> value_;
    int choice_ = 0;
};

// Input outside the range is written like other input and marked by colour, so a reader of the
// value must check the range itself.
class KELIntFieldObs : public FX::FXTextField, public IntObserver, public KelKit::PendingEdit {
    FXDECLARE(KELIntFieldObs)
protected:
    KELIntFieldObs() = default;

public:
    KELIntFieldObs(ObsInt* value, FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target = nullptr,
                   FX::FXSelector message = 0, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                   FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD, FX::FXint pr = FX::DEFAULT_PAD,
                   FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    ~KELIntFieldObs() override;

    void SetRange(int low, int high);
    void Update(int value, int tag) override;
    void FlushPending() override;
    void killFocus() override;

    long onCmdEdit(FX::FXObject*, FX::FXSelector, void*);
    long onTimeout(FX::FXObject*, FX::FXSelector, void*);

private:
    void Write();
    KelKit::Binding<ObsInt> value_;
    KelKit::FieldRule rule_;
};

// Keeps the text as typed while it writes, so text and value may differ in form: 1.50 stays in the
// field while the value is 1.5. A change from elsewhere is shown in %g form.
class KELFloatFieldObs : public FX::FXTextField, public DoubleObserver, public KelKit::PendingEdit {
    FXDECLARE(KELFloatFieldObs)
protected:
    KELFloatFieldObs() = default;

public:
    KELFloatFieldObs(ObsDouble* value, FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target = nullptr,
                     FX::FXSelector message = 0, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                     FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    ~KELFloatFieldObs() override;

    void SetMin(double bound);
    void SetMinExclusive(double bound);
    void SetMax(double bound);
    void SetRange(double low, double high);
    void SetWarnMax(double bound);
    // Call FlushPending first if the latest typing is to count, as the check reads the value.
    bool IsValid() const;

    void Update(double value, int tag) override;
    void FlushPending() override;
    void killFocus() override;

    long onCmdEdit(FX::FXObject*, FX::FXSelector, void*);
    long onTimeout(FX::FXObject*, FX::FXSelector, void*);

private:
    void Write();
    KelKit::Binding<ObsDouble> value_;
    KelKit::FieldRule rule_;
    // True during Write; tells Update that the change is the field's own.
    bool guard_ = false;
};

// Writes with each edit, so it has nothing pending and is no PendingEdit. Its timer serves the
// target, which gets SEL_TIMEOUT once typing has paused for 200 ms.
class KELStringFieldObs : public FX::FXTextField, public StringObserver {
    FXDECLARE(KELStringFieldObs)
protected:
    KELStringFieldObs() = default;

public:
    KELStringFieldObs(ObsString* value, FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target = nullptr,
                      FX::FXSelector message = 0, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                      FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                      FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    ~KELStringFieldObs() override;

    void Update(const KTools::String& value, int tag) override;
    long onCmdEdit(FX::FXObject*, FX::FXSelector, void*);
    long onTimeout(FX::FXObject*, FX::FXSelector, void*);

private:
    KelKit::Binding<ObsString> value_;
    bool guard_ = false;
};

// The value is one of the choices, not an index: with choices 10, 20 and 50 and a value of 20, the
// second item is shown.
class KELIntComboBoxObs : public FX::FXComboBox, public IntObserver {
    FXDECLARE(KELIntComboBoxObs)
protected:
    KELIntComboBoxObs() = default;

public:
    KELIntComboBoxObs(ObsInt* value, const KTools::List<int>& choices, const KTools::List<KTools::String>& labels,
                      FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target = nullptr,
                      FX::FXSelector message = 0, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                      FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                      FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    void Update(int value, int tag) override;
    long onListClicked(FX::FXObject*, FX::FXSelector, void*);

private:
    KelKit::Binding<ObsInt> value_;
    KTools::List<int> choices_;
};

// The value is the index of the item, so its meaning changes when an earlier item is removed.
class KELIntComboBoxRawObs : public FX::FXComboBox, public IntObserver {
    FXDECLARE(KELIntComboBoxRawObs)
protected:
    KELIntComboBoxRawObs() = default;

public:
    KELIntComboBoxRawObs(ObsInt* value, FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target = nullptr,
                         FX::FXSelector message = 0, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                         FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                         FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD,
                         FX::FXint pb = FX::DEFAULT_PAD);
    void Update(int value, int tag) override;
    long onListClicked(FX::FXObject*, FX::FXSelector, void*);

    // AppendItem and RemoveItem keep the number of visible rows equal to the number of items, and
    // neither changes the value.
    void AppendItem(const FX::FXString& text);
    void RemoveItem(int index);
    void ClearItems();

private:
    KelKit::Binding<ObsInt> value_;
};

// A drop-down whose value is the item index. Setting the current item from code writes the value
// as a click does, so filling or resetting the box through setCurrentItem reaches the other
// observers too.
class KELIntListBoxObs : public FX::FXListBox, public IntObserver {
    FXDECLARE(KELIntListBoxObs)
protected:
    KELIntListBoxObs() = default;

public:
    KELIntListBoxObs(ObsInt* value, FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                     FX::FXuint opts = FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LISTBOX_NORMAL, FX::FXint x = 0,
                     FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    void Update(int value, int tag) override;
    void setCurrentItem(FX::FXint index, FX::FXbool notify = FALSE) override;
    long onListClicked(FX::FXObject*, FX::FXSelector, void*);

private:
    void Select(int index);
    KelKit::Binding<ObsInt> value_;
    bool guard_ = false;
};

// Single selection is forced by the constructor, which lets one integer stand for the selection.
class KELIntListObs : public FX::FXList, public IntObserver {
    FXDECLARE(KELIntListObs)
protected:
    KELIntListObs() = default;

public:
    KELIntListObs(ObsInt* value, FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                  FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    void Update(int value, int tag) override;
    void enable() override;
    void disable() override;
    // The one place where the list writes its value; the value is set before the target is
    // notified.
    void setCurrentItem(FX::FXint index, FX::FXbool notify = FALSE) override;

private:
    KelKit::Binding<ObsInt> value_;
    bool guard_ = false;
};

class KELIntSpinnerObs : public FX::FXSpinner, public IntObserver {
    FXDECLARE(KELIntSpinnerObs)
protected:
    KELIntSpinnerObs() = default;

public:
    KELIntSpinnerObs(ObsInt* value, FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target = nullptr,
                     FX::FXSelector message = 0, FX::FXuint opts = FX::SPIN_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                     FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    void Update(int value, int tag) override;
    // Writes the value after clamping. It overrides a virtual of the spinner, so calls made
    // through the base class land here too.
    void setValue(FX::FXint value, FX::FXbool notify = FALSE) override;

private:
    KelKit::Binding<ObsInt> value_;
};

// Is its own target: the target and message given to the constructor are replaced by the slider's
// own.
class KELRealSliderObs : public FX::FXRealSlider, public DoubleObserver {
    FXDECLARE(KELRealSliderObs)
protected:
    KELRealSliderObs() = default;

public:
    /// The range must have low <= high.
    KELRealSliderObs(ObsDouble* value, double low, double high, FX::FXComposite* parent,
                     FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                     FX::FXuint opts = FX::REALSLIDER_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                     FX::FXint h = 0, FX::FXint pl = 0, FX::FXint pr = 0, FX::FXint pt = 0, FX::FXint pb = 0);
    void Update(double value, int tag) override;
    long onCmd(FX::FXObject*, FX::FXSelector, void*);

private:
    KelKit::Binding<ObsDouble> value_;
    bool guard_ = false;
};

// A frame around a list box, not a list box itself. Unlike the combo boxes, it takes a value it
// does not know and adds it as a new choice.
class KELStringListObs : public FX::FXPacker, public StringObserver {
    FXDECLARE(KELStringListObs)
protected:
    KELStringListObs() = default;

public:
    KELStringListObs(ObsString* value, FX::FXComposite* parent, const KTools::List<KTools::String>& choices,
                     bool freeEntry, FX::FXuint opts = FX::LISTBOX_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD,
                     FX::FXint pr = FX::DEFAULT_PAD, FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD);
    void Update(const KTools::String& value, int tag) override;
    long onCmdList(FX::FXObject*, FX::FXSelector, void*);

    FX::FXListBox* ListBox() const { return list_; }
    // Grows as unknown values arrive, so it can hold more than the constructor was given. A list
    // box index equal to its Count is the free entry, where there is one.
    const KTools::List<KTools::String>& Choices() const { return choices_; }

private:
    KelKit::Binding<ObsString> value_;
    // A child window of this packer, which deletes it with its other children.
    FX::FXListBox* list_ = nullptr;
    KTools::List<KTools::String> choices_;
    bool freeEntry_ = false;
    // Raised while a selection is handled, but lowered for an entered text, which Update has to
    // see.
    bool guard_ = false;
};

/// A frame whose border turns red while its observed value equals its choice. It keeps no
/// pointer to the value: its owner registers it and removes it again before it goes.
class KELHorizontalFrameObs : public FX::FXHorizontalFrame, public IntObserver {
    FXDECLARE(KELHorizontalFrameObs)
protected:
    KELHorizontalFrameObs() = default;

public:
    KELHorizontalFrameObs(FX::FXComposite* parent, int choice, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                          FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_SPACING,
                          FX::FXint pr = FX::DEFAULT_SPACING, FX::FXint pt = FX::DEFAULT_SPACING,
                          FX::FXint pb = FX::DEFAULT_SPACING)
        : FX::FXHorizontalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb), choice_(choice)
    {
    }
    // Does not look at the value: the border follows the new choice with the next Update.
    void SetChoice(int choice) { choice_ = choice; }
    void Update(int value, int tag) override;

private:
    int choice_ = 0;
};

/// A label enabled while its observed value equals its choice; registered by its owner as above.
class KELLabelObs : public FX::FXLabel, public IntObserver {
    FXDECLARE(KELLabelObs)
protected:
    KELLabelObs() = default;

public:
    // No value is read here, so the label keeps the state the toolkit gives it until the first
    // Update.
    KELLabelObs(FX::FXComposite* parent, const FX::FXString& text, int choice, FX::FXIcon* icon = nullptr,
                FX::FXuint opts = FX::LABEL_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_PAD, FX::FXint pr = FX::DEFAULT_PAD,
                FX::FXint pt = FX::DEFAULT_PAD, FX::FXint pb = FX::DEFAULT_PAD)
        : FX::FXLabel(parent, text, icon, opts, x, y, w, h, pl, pr, pt, pb), choice_(choice)
    {
    }
    void SetChoice(int choice) { choice_ = choice; }
    void Update(int value, int tag) override;

private:
    int choice_ = 0;
};
