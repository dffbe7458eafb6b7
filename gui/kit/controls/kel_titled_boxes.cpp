/*
 * Builds group boxes with a widget laid over the reserved title line and ties the check and radio
 * titles to an observed value. A click on such a title reaches the box as a command, onCmd writes
 * the value, and the value's notification comes back through Update to the title. A value set
 * elsewhere enters at Update. The toolkit's enable and disable do not reach child windows, so the
 * boxes switch their titles themselves.
 */
#include "gui/kit/controls/kel_titled_boxes.hpp"

using namespace FX;

namespace {

// Two characters that make the group box reserve the height of a title line; the title widget
// is laid over them.
const char* const kReservedTitle = "xx";
constexpr FXint kTitleX = 6;
constexpr FXint kTitleY = 1;
constexpr FXint kTitlePad = 2;
// With both positions fixed, the packer leaves the title where it is and takes no room for it from
// the contents.
constexpr FXuint kTitleOpts = FXuint(ICON_BEFORE_TEXT) | FXuint(LAYOUT_FIX_X) | FXuint(LAYOUT_FIX_Y);

}  // namespace

// ---------------------------------------------------------------------------------------------

FXIMPLEMENT(KELLabelGroupBox, FXGroupBox, nullptr, 0)

KELLabelGroupBox::KELLabelGroupBox(FXComposite* parent, const FXString& text, FXIcon* icon, FXuint opts, FXint x,
                                   FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs,
                                   FXint vs)
    : FXGroupBox(parent, kReservedTitle, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
    // Width and height 0 without fixed-size hints give the label its default size. The box, as its
    // parent, deletes it.
    title_ = new FXLabel(this, text, icon, kTitleOpts, kTitleX, kTitleY, 0, 0, kTitlePad, kTitlePad, kTitlePad,
                         kTitlePad);
}

void KELLabelGroupBox::enable()
{
    title_->enable();
    FXGroupBox::enable();
}

void KELLabelGroupBox::disable()
{
    title_->disable();
    FXGroupBox::disable();
}

// ---------------------------------------------------------------------------------------------

FXDEFMAP(KELCheckGroupBox) KELCheckGroupBoxMap[] = {
    FXMAPFUNC(SEL_COMMAND, kBoundCommandId, KELCheckGroupBox::onCmd),
};
FXIMPLEMENT(KELCheckGroupBox, FXGroupBox, KELCheckGroupBoxMap, ARRAYNUMBER(KELCheckGroupBoxMap))

KELCheckGroupBox::KELCheckGroupBox(ObsBool* value, FXComposite* parent, const FXString& text, FXuint opts, FXint x,
                                   FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs,
                                   FXint vs)
    : FXGroupBox(parent, kReservedTitle, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
    // Binding only registers the box, so title_ may still be null here: the first Update comes
    // with a later Set.
    value_.Bind(value, this);
    title_ = new KELCheckButton(this, text, this, kBoundCommandId, kTitleOpts, kTitleX, kTitleY, 0, 0, kTitlePad,
                                kTitlePad, kTitlePad, kTitlePad);
}

void KELCheckGroupBox::enable()
{
    FXGroupBox::enable();
    title_->enable();
}

void KELCheckGroupBox::disable()
{
    FXGroupBox::disable();
    title_->disable();
}

void KELCheckGroupBox::EnableTitle() { title_->enable(); }
void KELCheckGroupBox::DisableTitle() { title_->disable(); }

// FALSE keeps setCheck from sending the command that would lead to onCmd and write the value
// again.
void KELCheckGroupBox::Update(bool value, int) { title_->setCheck(value, FALSE); }

long KELCheckGroupBox::onCmd(FXObject*, FXSelector, void*)
{
    // The button has already changed its state when the command arrives, so getCheck is the new
    // state: a click on a checked title writes false.
    value_.Set(title_->getCheck() == TRUE);  // the third state writes false
    return 1;
}

// ---------------------------------------------------------------------------------------------

FXDEFMAP(KELRadioGroupBox) KELRadioGroupBoxMap[] = {
    FXMAPFUNC(SEL_COMMAND, kBoundCommandId, KELRadioGroupBox::onCmd),
};
FXIMPLEMENT(KELRadioGroupBox, FXGroupBox, KELRadioGroupBoxMap, ARRAYNUMBER(KELRadioGroupBoxMap))

KELRadioGroupBox::KELRadioGroupBox(ObsInt* value, int choice, FXComposite* parent, const FXString& text, FXuint opts,
                                   FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb,
                                   FXint hs, FXint vs)
    : FXGroupBox(parent, kReservedTitle, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), choice_(choice)
{
    value_.Bind(value, this);
    title_ = new KELRadioButton(this, text, this, kBoundCommandId, kTitleOpts, kTitleX, kTitleY, 0, 0, kTitlePad,
                                kTitlePad, kTitlePad, kTitlePad);
}

void KELRadioGroupBox::enable()
{
    FXGroupBox::enable();
    title_->enable();
}

void KELRadioGroupBox::disable()
{
    FXGroupBox::disable();
    title_->disable();
}

void KELRadioGroupBox::EnableTitle() { title_->enable(); }
void KELRadioGroupBox::DisableTitle() { title_->disable(); }

void KELRadioGroupBox::Update(int value, int) { title_->setCheck(value == choice_, FALSE); }

long KELRadioGroupBox::onCmd(FXObject*, FXSelector, void*)
{
    // The button's state is not read; the command itself means this box was chosen. With boxes for
    // 0, 1 and 2 on one value, a click on the second writes 1, and the Update calls check that box
    // and uncheck the others.
    value_.Set(choice_);
    return 1;
}
