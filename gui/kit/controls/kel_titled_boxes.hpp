#pragma once
// Group boxes whose title is a widget of its own: a label with an optional icon, or a check or
// radio button bound to an observed value. Each box is built with the title text "xx" so that the
// toolkit reserves the height of one title line in the frame; the title widget lies over that
// line at (6, 1). The bound boxes register with their value (tag -1, not owned) and unregister
// when they go; they show the value only once it is next set (or Update is called).
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_buttons.hpp"

class KELLabelGroupBox : public FX::FXGroupBox {
    FXDECLARE(KELLabelGroupBox)
protected:
    KELLabelGroupBox() = default;

public:
    KELLabelGroupBox(FX::FXComposite* parent, const FX::FXString& text, FX::FXIcon* icon = nullptr,
                     FX::FXuint opts = FX::GROUPBOX_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                     FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_SPACING, FX::FXint pr = FX::DEFAULT_SPACING,
                     FX::FXint pt = FX::DEFAULT_SPACING, FX::FXint pb = FX::DEFAULT_SPACING,
                     FX::FXint hs = FX::DEFAULT_SPACING, FX::FXint vs = FX::DEFAULT_SPACING);

    /// The label and then the box; the other children keep their state.
    void enable() override;
    void disable() override;

    FX::FXLabel* Title() const { return title_; }

private:
    FX::FXLabel* title_ = nullptr;
};

/// The box's contents apply while the flag is on.
class KELCheckGroupBox : public FX::FXGroupBox, public BoolObserver {
    FXDECLARE(KELCheckGroupBox)
protected:
    KELCheckGroupBox() = default;

public:
    KELCheckGroupBox(ObsBool* value, FX::FXComposite* parent, const FX::FXString& text,
                     FX::FXuint opts = FX::GROUPBOX_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                     FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_SPACING, FX::FXint pr = FX::DEFAULT_SPACING,
                     FX::FXint pt = FX::DEFAULT_SPACING, FX::FXint pb = FX::DEFAULT_SPACING,
                     FX::FXint hs = FX::DEFAULT_SPACING, FX::FXint vs = FX::DEFAULT_SPACING);

    /// The box and then its title button; the other children keep their state.
    void enable() override;
    void disable() override;
    /// The title button only; the box keeps its state.
    void EnableTitle();
    void DisableTitle();

    /// Shows the value in the title button without telling anyone.
    void Update(bool value, int tag) override;
    /// The title button was clicked: the value becomes its check state and every observer is told.
    long onCmd(FX::FXObject*, FX::FXSelector, void*);

    KELCheckButton* Title() const { return title_; }

private:
    KelKit::Binding<ObsBool> value_;
    KELCheckButton* title_ = nullptr;
};

/// One of several boxes on one value offering alternative groups of settings.
class KELRadioGroupBox : public FX::FXGroupBox, public IntObserver {
    FXDECLARE(KELRadioGroupBox)
protected:
    KELRadioGroupBox() = default;

public:
    KELRadioGroupBox(ObsInt* value, int choice, FX::FXComposite* parent, const FX::FXString& text,
                     FX::FXuint opts = FX::GROUPBOX_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                     FX::FXint h = 0, FX::FXint pl = FX::DEFAULT_SPACING, FX::FXint pr = FX::DEFAULT_SPACING,
                     FX::FXint pt = FX::DEFAULT_SPACING, FX::FXint pb = FX::DEFAULT_SPACING,
                     FX::FXint hs = FX::DEFAULT_SPACING, FX::FXint vs = FX::DEFAULT_SPACING);

    void enable() override;
    void disable() override;
    void EnableTitle();
    void DisableTitle();

    /// Checks the title button exactly when the value is this box's choice; tells nobody.
    void Update(int value, int tag) override;
    /// The title button was clicked: the value becomes this box's choice and every observer is told.
    long onCmd(FX::FXObject*, FX::FXSelector, void*);

    KELRadioButton* Title() const { return title_; }
    int Choice() const { return choice_; }

private:
    KelKit::Binding<ObsInt> value_;
    int choice_ = 0;
    KELRadioButton* title_ = nullptr;
};
