/*
 * Builds the frames and buttons of four small windows and settles how each of them ends. The
 * constructors lay out a filling area for the caller's widgets, and all but the plain top level
 * add a button row with a line above it. The two dialog-based windows end their modal loop through
 * the toolkit's accept and cancel handlers. The non-modal pop-up has no such loop: its button, the
 * close message and Escape meet in one handler that tells the target and deletes the window. Since
 * an Escape can therefore destroy the object, code that follows a close must not touch its
 * members.
 */
#include "gui/kit/dialogs/kel_top_levels.hpp"

#include <fxkeys.h>

#include "gui/base/window_placement.hpp"
#include "gui/kit/dialogs/window_closing.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

// Shared by the Return and Dismiss buttons, so that they look alike in each window.
constexpr FXuint kButtonOpts = FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y | LAYOUT_RIGHT;
// The bottom side counts only in a parent that packs by sides, such as a dialog box or an
// FXPacker.
constexpr FXuint kPopupRowOpts = LAYOUT_SIDE_BOTTOM | LAYOUT_CENTER_X | FXuint(PACK_UNIFORM_HEIGHT | PACK_UNIFORM_WIDTH);
constexpr FXuint kSeparatorOpts = FXuint(SEPARATOR_GROOVE) | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X;

}  // namespace

// ---------------------------------------------------------------------------------------------
// KELTopLevel

FXDEFMAP(KELTopLevel) KELTopLevelMap[] = {
    FXMAPFUNC(SEL_KEYPRESS, 0, KELTopLevel::onKeyPress),
};

FXIMPLEMENT(KELTopLevel, FXTopWindow, KELTopLevelMap, ARRAYNUMBER(KELTopLevelMap))

KELTopLevel::KELTopLevel(FXApp* app, const FXString& title, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                         FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXTopWindow(app, title, nullptr, nullptr, KelKit::WithCloseButton(opts), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
{
    enable();  // a disabled top window is deaf to the window manager's close
    // The window itself has no padding or spacing. The caller's values go to this frame, so
    // widgets placed in it get the margins.
    frame = new FXHorizontalFrame(this, LAYOUT_FILL, x, y, w, h, pl, pr, pt, pb, hs, vs);
}

// Same window with an owner, above which the toolkit keeps it.
KELTopLevel::KELTopLevel(FXWindow* owner, const FXString& title, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                         FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXTopWindow(owner, title, nullptr, nullptr, KelKit::WithCloseButton(opts), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
{
    enable();  // a disabled top window is deaf to the window manager's close
    frame = new FXHorizontalFrame(this, LAYOUT_FILL, x, y, w, h, pl, pr, pt, pb, hs, vs);
}

// Returns 1 when the key was used and 0 when it may be offered elsewhere.
long KELTopLevel::onKeyPress(FXObject* sender, FXSelector sel, void* ptr)
{
    // The focused widget and the accelerators first; an Escape nothing took closes the window
    // as the window manager's close does (the window may be gone afterwards).
    if (FXTopWindow::onKeyPress(sender, sel, ptr) != 0) return 1;
    if (static_cast<const FXEvent*>(ptr)->code != KEY_Escape) return 0;
    // Sent through the message map rather than as a direct call, so a derived class with its own
    // SEL_CLOSE entry gets it.
    handle(this, FXSEL(SEL_CLOSE, 0), nullptr);
    // A constant, because the object may already be deleted here.
    return 1;
}

// ---------------------------------------------------------------------------------------------
// KELModalTopLevel

FXDEFMAP(KELModalTopLevel) KELModalTopLevelMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, KELModalTopLevel::onCmdReturn),
};

FXIMPLEMENT(KELModalTopLevel, FXDialogBox, KELModalTopLevelMap, ARRAYNUMBER(KELModalTopLevelMap))

KELModalTopLevel::KELModalTopLevel(FXWindow* owner, const FXString& title, FXuint opts, FXint x, FXint y,
                                   FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(owner, title, KelKit::WithCloseButton(opts), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
{
    Build(x, y, w, h, pl, pr, pt, pb, hs, vs);
}

KELModalTopLevel::KELModalTopLevel(FXApp* app, const FXString& title, FXuint opts, FXint x, FXint y, FXint w,
                                   FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(app, title, KelKit::WithCloseButton(opts), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
{
    Build(x, y, w, h, pl, pr, pt, pb, hs, vs);
}

// Common part of both constructors, which differ only in the base they call. A vertical frame
// stacks its children in the order they are made, so the order here gives client area, line and
// buttons from top to bottom.
void KELModalTopLevel::Build(FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb,
                             FXint hs, FXint vs)
{
    contentFrame = new FXVerticalFrame(this, LAYOUT_FILL, x, y, w, h, pl, pr, pt, pb, hs, vs);
    clientFrame = new FXHorizontalFrame(contentFrame, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, hs, vs);
    new FXHorizontalSeparator(contentFrame, kSeparatorOpts, 0, 0, 0, 0, 1, 1, 0, 0);
    buttonRow = new FXHorizontalFrame(contentFrame,
                                      LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | FXuint(PACK_UNIFORM_HEIGHT | PACK_UNIFORM_WIDTH),
                                      0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // ID_ACCEPT comes back to this window, where the map leads it to onCmdReturn.
    returnButton = new FXButton(buttonRow, KTools::Translate("&Return"), nullptr, this, FXDialogBox::ID_ACCEPT,
                                kButtonOpts, 0, 0, 0, 0, 12, 12, 2, 2);
}

// The base handler ends the modal loop with a true result and hides the window; it does not delete
// it.
long KELModalTopLevel::onCmdReturn(FXObject* sender, FXSelector sel, void* ptr)
{
    return FXDialogBox::onCmdAccept(sender, sel, ptr);
}

// ---------------------------------------------------------------------------------------------
// KELPopupFrame

FXIMPLEMENT(KELPopupFrame, FXDialogBox, nullptr, 0)

KELPopupFrame::KELPopupFrame(FXWindow* owner, const FXString& title, FXuint opts, FXint x, FXint y, FXint w,
                             FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(owner, title, KelKit::WithCloseButton(opts), x, y, w, h, pl, pr, pt, pb, hs, vs)
{
    // The dialog box gives each child a side of the space still left. The row comes first and
    // takes the bottom, the line then lies above it, and the content frame must come last to fill
    // the rest.
    buttonRow = new FXHorizontalFrame(this, kPopupRowOpts, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10);
    // ID_CANCEL reaches the dialog box's own handler, as this class has no message map; the modal
    // loop ends with a false result.
    dismissButton = new FXButton(buttonRow, KTools::Translate("Dismiss"), nullptr, this, FXDialogBox::ID_CANCEL,
                                 BUTTON_DEFAULT | kButtonOpts, 0, 0, 0, 0, 12, 12, 2, 2);
    new FXHorizontalSeparator(this, kSeparatorOpts, 0, 0, 0, 0, 1, 1, 0, 0);
    contentFrame = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

// ---------------------------------------------------------------------------------------------
// KELPopupNonModal

FXDEFMAP(KELPopupNonModal) KELPopupNonModalMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, KELPopupNonModal::onCmdDismiss),
    // The window manager's close (its title-bar X) and Escape end it as Dismiss does.
    FXMAPFUNC(SEL_CLOSE, 0, KELPopupNonModal::onCmdDismiss),
    FXMAPFUNC(SEL_KEYPRESS, 0, KELPopupNonModal::onKeyPress),
};

FXIMPLEMENT(KELPopupNonModal, KELTopLevel, KELPopupNonModalMap, ARRAYNUMBER(KELPopupNonModalMap))

KELPopupNonModal::KELPopupNonModal(FXWindow* owner, const FXString& title, FXuint opts, FXint x, FXint y, FXint w,
                                   FXint h)
    : KELTopLevel(owner, title, opts, x, y, w, h, 0, 0, 0, 0, 0, 0)
{
    // The inherited frame is horizontal and would set its children side by side. The packer inside
    // it allows the bottom-up arrangement of row, line and content.
    packer = new FXPacker(frame, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    buttonRow = new FXHorizontalFrame(packer, kPopupRowOpts, 0, 0, 0, 0, 10, 10, 10, 10, 5, 5);
    // The base here is a plain top window without a cancel handler, so this id works only through
    // the entry in this class's map.
    dismissButton = new FXButton(buttonRow, KTools::Translate("Dismiss"), nullptr, this, FXDialogBox::ID_CANCEL,
                                 BUTTON_DEFAULT | kButtonOpts, 0, 0, 0, 0, 12, 12, 2, 2);
    new FXHorizontalSeparator(packer, kSeparatorOpts, 0, 0, 0, 0, 1, 1, 0, 0);
    contentFrame = new FXVerticalFrame(packer, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

// Calls FXTopWindow directly and so passes over KELTopLevel's Escape handling, which would reach
// the same dismissal by way of SEL_CLOSE.
long KELPopupNonModal::onKeyPress(FXObject* sender, FXSelector sel, void* ptr)
{
    // The focused widget and the accelerators first; an Escape nothing took dismisses.
    if (FXTopWindow::onKeyPress(sender, sel, ptr) != 0) return 1;
    // After onCmdDismiss the object is gone; its result is returned at once and no member is read.
    if (static_cast<const FXEvent*>(ptr)->code == KEY_Escape)
        return onCmdDismiss(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    return 0;
}

// Call it after create, since the default size depends on the fonts being there to measure.
void KELPopupNonModal::ShowBeside(FXWindow* panel)
{
    FXint x = 0, y = 0;
    // A panel's own position is relative to its parent, so its corner (0, 0) is translated to the
    // root window, the system the placement works in.
    panel->translateCoordinatesTo(x, y, getRoot(), 0, 0);
    const KelPlace::Rect placed =
        KelPlace::BesidePanel({x, y, panel->getWidth(), panel->getHeight()}, getDefaultWidth(), getDefaultHeight(),
                              {0, 0, getRoot()->getWidth(), getRoot()->getHeight()});
    position(placed.x, placed.y, placed.width, placed.height);
    // The default placement keeps the position just set; a centring one would override it.
    show(PLACEMENT_DEFAULT);
}

// The target's answer is ignored, so an owner cannot keep the window open. The window must have
// been made with new.
long KELPopupNonModal::onCmdDismiss(FXObject*, FXSelector, void*)
{
    // The owner learns of the closing first and drops its pointer; then the pop-up goes.
    if (FXObject* t = getTarget()) t->tryHandle(this, FXSEL(SEL_CLOSE, getSelector()), nullptr);
    delete this;
    return 1;
}
