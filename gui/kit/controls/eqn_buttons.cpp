/*
 * Builds check and radio buttons whose math label is a second way to press them. The public
 * constructors create the button first and the label second, both with the frame as target, so the
 * frame's message map decides what a label message does. Mouse, key and ungrab events of the label
 * go through onLabelEvent to the button's own handlers, which work on the bound value;
 * onLabelCommand changes only what the button shows. A frame made by a default constructor has
 * null child pointers, and the shared methods allow for that.
 */
#include "gui/kit/controls/eqn_buttons.hpp"

using namespace FX;

// The label's id is the literal 55, so this holds only while kBoundCommandId is 54. Both children
// send to the same frame and the maps tell them apart by id; with equal ids a SEL_COMMAND of the
// button would run onLabelCommand.
static_assert(kEqnLabelId == kBoundCommandId + 1, "the label takes the id after the button's");

namespace {

// The button sits centred with its picture before its (empty) text; the label is centred too.
constexpr FXuint kButtonOpts = FXuint(LAYOUT_CENTER_Y) | FXuint(ICON_BEFORE_TEXT);
constexpr FXuint kLabelOpts = LAYOUT_CENTER_Y;
// 0x20 is the vertical centring and 0x100000 the icon position, together 0x100020.
static_assert(kButtonOpts == 0x100020 && kLabelOpts == 0x20);

}  // namespace

namespace KelKit {

// The two 4s are the gaps between children, horizontal and vertical. Both child pointers are still
// null when this returns; the derived constructor fills them.
EqnButtonFrame::EqnButtonFrame(FXComposite* parent, FXObject* target, FXSelector message, FXuint opts, FXint x,
                               FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXHorizontalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, 4, 4)
{
    // Kept for whoever asks; the frame itself never sends to them.
    setTarget(target);
    setSelector(message);
}

// FOX does not pass the enabled state down to children, so each child is switched here. The null
// tests serve frames made without children.
void EqnButtonFrame::enable()
{
    FXHorizontalFrame::enable();
    if (button_ != nullptr) button_->enable();
    if (label_ != nullptr) label_->enable();
}

// The label has to follow the button, or its math would still be drawn in full strength beside a
// greyed button.
void EqnButtonFrame::disable()
{
    FXHorizontalFrame::disable();
    if (button_ != nullptr) button_->disable();
    if (label_ != nullptr) label_->disable();
}

// A selector carries the event type and an id: SEL_LEFTBUTTONPRESS with id 55 goes on as
// SEL_LEFTBUTTONPRESS with id 0. The event itself is passed unchanged, so its window coordinates
// are still the label's. The button's result becomes the answer to the label; 0, given when there
// is no button, means not handled.
long EqnButtonFrame::onLabelEvent(FXObject* sender, FXSelector sel, void* ptr)
{
    if (button_ == nullptr) return 0;
    // Id 0: the button's own map entry for the event, as if it had come from the server.
    return button_->handle(sender, FXSEL(FXSELTYPE(sel), 0), ptr);
}

long EqnButtonFrame::onLabelCommand(FXObject*, FXSelector, void*)
{
    // FALSE turns the notification off, so a bound value of false stays false while the button
    // shows checked. A null button_ fails both casts, and the message still counts as handled.
    if (auto* check = dynamic_cast<FXCheckButton*>(button_)) check->setCheck(TRUE, FALSE);
    else if (auto* radio = dynamic_cast<FXRadioButton*>(button_)) radio->setCheck(TRUE, FALSE);
    return 1;
}

}  // namespace KelKit

// The four maps are alike; each class registers its own.
FXDEFMAP(KELEqnCheckButtonObs) KELEqnCheckButtonObsMap[] = {
    FXMAPFUNC(SEL_UNGRABBED, kEqnLabelId, KELEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, kEqnLabelId, KELEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, kEqnLabelId, KELEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_KEYPRESS, kEqnLabelId, KELEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_KEYRELEASE, kEqnLabelId, KELEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_COMMAND, kEqnLabelId, KELEqnCheckButtonObs::onLabelCommand),
};
// FXHorizontalFrame is named as the base because EqnButtonFrame has no metaclass of its own;
// messages not found in this map are looked up there next.
FXIMPLEMENT(KELEqnCheckButtonObs, FXHorizontalFrame, KELEqnCheckButtonObsMap, ARRAYNUMBER(KELEqnCheckButtonObsMap))

FXDEFMAP(KELEqnRadioButtonObs) KELEqnRadioButtonObsMap[] = {
    FXMAPFUNC(SEL_UNGRABBED, kEqnLabelId, KELEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, kEqnLabelId, KELEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, kEqnLabelId, KELEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_KEYPRESS, kEqnLabelId, KELEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_KEYRELEASE, kEqnLabelId, KELEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_COMMAND, kEqnLabelId, KELEqnRadioButtonObs::onLabelCommand),
};
FXIMPLEMENT(KELEqnRadioButtonObs, FXHorizontalFrame, KELEqnRadioButtonObsMap, ARRAYNUMBER(KELEqnRadioButtonObsMap))

FXDEFMAP(KELTextAndEqnCheckButtonObs) KELTextAndEqnCheckButtonObsMap[] = {
    FXMAPFUNC(SEL_UNGRABBED, kEqnLabelId, KELTextAndEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, kEqnLabelId, KELTextAndEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, kEqnLabelId, KELTextAndEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_KEYPRESS, kEqnLabelId, KELTextAndEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_KEYRELEASE, kEqnLabelId, KELTextAndEqnCheckButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_COMMAND, kEqnLabelId, KELTextAndEqnCheckButtonObs::onLabelCommand),
};
// This class creates no children, so its onLabelEvent returns 0 and its onLabelCommand changes
// nothing.
FXIMPLEMENT(KELTextAndEqnCheckButtonObs, FXHorizontalFrame, KELTextAndEqnCheckButtonObsMap,
            ARRAYNUMBER(KELTextAndEqnCheckButtonObsMap))

FXDEFMAP(KELTextAndEqnRadioButtonObs) KELTextAndEqnRadioButtonObsMap[] = {
    FXMAPFUNC(SEL_UNGRABBED, kEqnLabelId, KELTextAndEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, kEqnLabelId, KELTextAndEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, kEqnLabelId, KELTextAndEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_KEYPRESS, kEqnLabelId, KELTextAndEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_KEYRELEASE, kEqnLabelId, KELTextAndEqnRadioButtonObs::onLabelEvent),
    FXMAPFUNC(SEL_COMMAND, kEqnLabelId, KELTextAndEqnRadioButtonObs::onLabelCommand),
};
FXIMPLEMENT(KELTextAndEqnRadioButtonObs, FXHorizontalFrame, KELTextAndEqnRadioButtonObsMap,
            ARRAYNUMBER(KELTextAndEqnRadioButtonObsMap))

KELEqnCheckButtonObs::KELEqnCheckButtonObs(ObsBool* value, FXComposite* parent, const KTools::String& text,
                                           FXObject* target, FXSelector message, FXuint opts, FXint x, FXint y,
                                           FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : EqnButtonFrame(parent, target, message, opts, x, y, w, h, pl, pr, pt, pb)
{
    // The frame lays its children out in creation order, so the button must be made before the
    // label to stand on its left.
    button_ = new KELCheckButtonObs(value, this, FXString(), this, kBoundCommandId, kButtonOpts, 0, 0, 0, 0, 2, 2,
                                    2, 2);
    // The left padding is 0 and the others 2, which leaves 2 (button's right) + 4 (spacing) + 0 =
    // 6 pixels between the button's content and the math.
    label_ = new KELEquation(this, text, this, kEqnLabelId, kLabelOpts, 0, 0, 0, 0, 0, 2, 2, 2);
}

// Frames given the same value and different choices act as one group: with choices 1 and 2,
// pressing the second writes 2, and that change unchecks the first.
KELEqnRadioButtonObs::KELEqnRadioButtonObs(ObsInt* value, int choice, FXComposite* parent, const KTools::String& text,
                                           FXObject* target, FXSelector message, FXuint opts, FXint x, FXint y,
                                           FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : EqnButtonFrame(parent, target, message, opts, x, y, w, h, pl, pr, pt, pb)
{
    button_ = new KELRadioButtonObs(value, choice, this, FXString(), this, kBoundCommandId, kButtonOpts, 0, 0, 0, 0,
                                    2, 2, 2, 2);
    label_ = new KELEquation(this, text, this, kEqnLabelId, kLabelOpts, 0, 0, 0, 0, 0, 2, 2, 2);
}

KELTextAndEqnRadioButtonObs::KELTextAndEqnRadioButtonObs(ObsInt* value, int choice, FXComposite* parent,
                                                         const KTools::String& text, FXObject* target,
                                                         FXSelector message, FXuint opts, FXint x, FXint y, FXint w,
                                                         FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : EqnButtonFrame(parent, target, message, opts, x, y, w, h, pl, pr, pt, pb)
{
    button_ = new KELRadioButtonObs(value, choice, this, FXString(), this, kBoundCommandId, kButtonOpts, 0, 0, 0, 0,
                                    2, 2, 2, 2);
    // Label() casts to KELTextAndEqn without a check, so the type made here and that accessor must
    // change together.
    label_ = new KELTextAndEqn(this, text, this, kEqnLabelId, kLabelOpts, 0, 0, 0, 0, 0, 2, 2, 2);
}
