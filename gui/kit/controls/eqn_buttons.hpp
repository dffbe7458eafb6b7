#pragma once
// Bound check and radio buttons with a math label beside them: a horizontal frame holding the
// button (empty text, bound to its value as any bound button) and a math label. The label sends
// its mouse and key events to the frame, which hands them to the button's own handlers, so that
// pressing the math text acts exactly as pressing the button. Enabling or disabling the frame
// does both children. GUI thread only.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "ktools/base/string.hpp"

/// The label's message to its frame (the button child takes kBoundCommandId).
inline constexpr FX::FXSelector kEqnLabelId = 55;

namespace KelKit {

/// What the four frames share: the two children, the hand-over of the label's events to the
/// button, and enabling. Not registered with the toolkit itself; each frame registers its map.
class EqnButtonFrame : public FX::FXHorizontalFrame {
public:
    void enable() override;
    void disable() override;

    FX::FXWindow* ButtonChild() const { return button_; }
    FX::FXLabel* LabelChild() const { return label_; }

    /// Press, release, keys and ungrab of the label: the button's own handler of that event.
    long onLabelEvent(FX::FXObject*, FX::FXSelector, void*);
    /// A command of the label: the button shows checked, without notifying.
    long onLabelCommand(FX::FXObject*, FX::FXSelector, void*);

protected:
    EqnButtonFrame() = default;
    EqnButtonFrame(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector message, FX::FXuint opts,
                   FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt,
                   FX::FXint pb);

    FX::FXWindow* button_ = nullptr;  // toolkit children of the frame: the frame deletes them
    FX::FXLabel* label_ = nullptr;
};

}  // namespace KelKit

class KELEqnCheckButtonObs : public KelKit::EqnButtonFrame {
    FXDECLARE(KELEqnCheckButtonObs)
protected:
    KELEqnCheckButtonObs() = default;

public:
    KELEqnCheckButtonObs(ObsBool* value, FX::FXComposite* parent, const KTools::String& text,
                         FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint opts = 0,
                         FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                         FX::FXint pl = FX::DEFAULT_SPACING, FX::FXint pr = FX::DEFAULT_SPACING,
                         FX::FXint pt = FX::DEFAULT_SPACING, FX::FXint pb = FX::DEFAULT_SPACING);
    KELCheckButtonObs* Button() const { return static_cast<KELCheckButtonObs*>(button_); }
    KELEquation* Label() const { return static_cast<KELEquation*>(label_); }
};

class KELEqnRadioButtonObs : public KelKit::EqnButtonFrame {
    FXDECLARE(KELEqnRadioButtonObs)
protected:
    KELEqnRadioButtonObs() = default;

public:
    KELEqnRadioButtonObs(ObsInt* value, int choice, FX::FXComposite* parent, const KTools::String& text,
                         FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint opts = 0,
                         FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                         FX::FXint pl = FX::DEFAULT_SPACING, FX::FXint pr = FX::DEFAULT_SPACING,
                         FX::FXint pt = FX::DEFAULT_SPACING, FX::FXint pb = FX::DEFAULT_SPACING);
    KELRadioButtonObs* Button() const { return static_cast<KELRadioButtonObs*>(button_); }
    KELEquation* Label() const { return static_cast<KELEquation*>(label_); }
};

/// Made by the toolkit's default maker only: it has no children of its own to show.
class KELTextAndEqnCheckButtonObs : public KelKit::EqnButtonFrame {
    FXDECLARE(KELTextAndEqnCheckButtonObs)
protected:
    KELTextAndEqnCheckButtonObs() = default;
};

class KELTextAndEqnRadioButtonObs : public KelKit::EqnButtonFrame {
    FXDECLARE(KELTextAndEqnRadioButtonObs)
protected:
    KELTextAndEqnRadioButtonObs() = default;

public:
    /// `text` mixes plain text with math between "$" signs.
    KELTextAndEqnRadioButtonObs(ObsInt* value, int choice, FX::FXComposite* parent, const KTools::String& text,
                                FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint opts = 0,
                                FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                                FX::FXint pl = FX::DEFAULT_SPACING, FX::FXint pr = FX::DEFAULT_SPACING,
                                FX::FXint pt = FX::DEFAULT_SPACING, FX::FXint pb = FX::DEFAULT_SPACING);
    KELRadioButtonObs* Button() const { return static_cast<KELRadioButtonObs*>(button_); }
    KELTextAndEqn* Label() const { return static_cast<KELTextAndEqn*>(label_); }
};
