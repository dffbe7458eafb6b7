/*
 * Runs page-by-page dialogs in two forms that share the rules for leaving a page and finding the
 * next. Pages are registered by name with the names of their successors, and a history list holds
 * the path taken, its last entry being the current page. KELWizard keeps its pages in one dialog
 * and switches between them, with buttons that follow the page through update messages.
 * KELVsWizard gives each page a dialog of its own and runs a nested modal loop for each step, so
 * Next and Back return only after the steps opened from them have ended. In both, forward moves
 * apply the page first, while backward moves call LeaveBackwards instead.
 */
#include "gui/kit/dialogs/kel_wizard.hpp"

#include <exception>

#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/kit/dialogs/window_closing.hpp"
#include "kel_wizard_arrows.hpp"  // made at build time from gui/kit/pictures
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Compares with the translated texts, with and without the hot key mark, so the test holds in the
// language the catalog gives.
bool IsNextText(const FXString& text) { return text == Tr("Next") || text == Tr("&Next"); }

void EnsureCreated(FXIcon* icon, FXWindow* window)
{
    // The toolkit makes a button's icon when it creates the button. An icon set later, on a window
    // that already exists, has to be made here; before that there is nothing to do.
    if (icon != nullptr && !icon->id() && window->id()) icon->create();
}

// The three outcomes of a Next. Only with kGo may the caller use the target it was given.
enum class Move { kStay, kFinish, kGo };

/// Where Next leads from a page with `successors` when its choice is `choice` (read only with
/// more than one successor). A choice outside the list or a name no page is registered under is
/// the derived wizard's fault: it is logged and the wizard stays where it is.
template <class Item>
Move ResolveSuccessor(KTools::Dict<KTools::String, Item>& pages, const KELSuccessorList& successors,
                      int choice, const Item*& target)
{
    // With a single successor the choice is not looked at and entry 0 is used.
    const int n = successors.Count();
    int i = 0;
    if (n > 1) {
        // Negative choices count from the end. With 3 successors, -1 gives 2 and is the last one,
        // while -4 gives -1 and is refused, as is 3.
        i = choice < 0 ? choice + n : choice;
        if (i < 0 || i >= n) {
            KTools::Logger::Instance().Error("Wizard page chose successor %d of %d: no such successor",
                                             choice, n);
            return Move::kStay;
        }
    }
    // The count is tested first, because an empty list has no entry to read. An empty name among
    // several successors is a valid choice and ends the wizard there.
    if (n == 0 || successors[i].IsEmpty()) return Move::kFinish;
    // Points into the dictionary, so callers copy the item before they go on.
    target = pages.Lookup(successors[i]);
    if (target == nullptr || target->panel == nullptr) {
        KTools::Logger::Instance().Error("Wizard successor \"%s\" is no registered page",
                                         successors[i].CStr());
        return Move::kStay;
    }
    return Move::kGo;
}

// Decides whether a page offers Finish or Next. Only the first entry is looked at, before any
// choice is made: a list of "a" and an empty name still offers Next, and choosing the empty name
// then finishes through ResolveSuccessor.
bool IsLastPage(const KELSuccessorList& successors)
{
    return successors.Count() == 0 || successors[0].IsEmpty();
}

// Leaves a page forwards: its Apply, then its NextPage when it has a choice. What either raises
// must not unwind through the toolkit's event loop (that ends the program): it is shown in an
// error box over `owner` and the wizard stays on the page. Returns whether the page was left.
bool ApplyAndChoose(KELWizardPanel* panel, bool branch, int& choice, FXWindow* owner, const KTools::String& errorTitle)
{
    KTools::String text;
    try {
        panel->Apply();
        // Asked after Apply, so the choice can rest on the values just applied. If Apply raises,
        // NextPage is not called and `choice` keeps its value.
        choice = branch ? panel->NextPage() : 0;
        return true;
    } catch (const KTools::ExceptBase& error) {
        // An error without a message of its own gets its text from CaughtText, which is called
        // while the exception is still being handled.
        text = error.Message().IsEmpty() ? KTools::CaughtText() : error.Message();
    } catch (const std::exception& error) {
        text = KTools::String(error.what());
    }
    // KELVsWizard passes an empty title and so gets the translated "Error".
    const KTools::String title = errorTitle.IsEmpty() ? KTools::String(Tr("Error").text()) : errorTitle;
    UiPrompter::Current().Message(MessageKind::Error, owner, title, FXString(text.CStr()), MBOX_OK);
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// KELWizardPanel

FXDEFMAP(KELWizardPanel) KELWizardPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, KELDialogPanel::onPaint),
};
FXIMPLEMENT(KELWizardPanel, KELDialogPanel, KELWizardPanelMap, ARRAYNUMBER(KELWizardPanelMap))

KELWizardPanel::KELWizardPanel(FXComposite* parent, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                               FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : KELDialogPanel(parent, nullptr, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
}

// The panel's list owns the new group. The returned pointer is for the caller to fill the group
// with and must not be deleted.
KELEnableNotGroupObs* KELWizardPanel::AddEnableNotGroup(ObsBool& value)
{
    auto* group = new KELEnableNotGroupObs(value);
    enableGroups.Append(std::unique_ptr<KELEnableGroupBase>(group));
    return group;
}

// ---------------------------------------------------------------------------------------------
// KELWizard

FXDEFMAP(KELWizard) KELWizardMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, KELWizard::onCmdFinish),
    FXMAPFUNC(SEL_UPDATE, FXDialogBox::ID_ACCEPT, KELWizard::onUpdFinish),
    FXMAPFUNC(SEL_COMMAND, KELWizard::ID_NEXT, KELWizard::onCmdNext),
    FXMAPFUNC(SEL_UPDATE, KELWizard::ID_NEXT, KELWizard::onUpdNext),
    FXMAPFUNC(SEL_COMMAND, KELWizard::ID_BACK, KELWizard::onCmdBack),
    FXMAPFUNC(SEL_UPDATE, KELWizard::ID_BACK, KELWizard::onUpdBack),
};
FXIMPLEMENT(KELWizard, FXDialogBox, KELWizardMap, ARRAYNUMBER(KELWizardMap))

KELWizard::KELWizard(FXWindow* owner, const FXString& title, FXuint opts, FXint x, FXint y, FXint w,
                     FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(owner, title, KelKit::WithCloseButton(opts), x, y, w, h, pl, pr, pt, pb, hs, vs)
{
    // The wizard owns both icons, and the buttons only point at them; the destructor relies on
    // this.
    nextIcon = new KELRleIcon(getApp(), kWizardNextArrow);
    backIcon = new KELRleIcon(getApp(), kWizardBackArrow);
    buttonRow = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 4, 4, 4);
    messageLabel = new FXLabel(buttonRow, "", nullptr, LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // Children aligned to the right are placed from the right edge inwards in the order they are
    // made: Finish, Next, Back, a gap of 10 pixels, Cancel. Finish and Next are not shown
    // together, so they take the same place.
    auto* inner = new FXHorizontalFrame(buttonRow, PACK_UNIFORM_WIDTH | PACK_UNIFORM_HEIGHT | LAYOUT_RIGHT,
                                        0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    finishButton = new FXButton(inner, Tr("&Finish"), nullptr, this, FXDialogBox::ID_ACCEPT,
                                FXuint(ICON_AFTER_TEXT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y | LAYOUT_RIGHT,
                                0, 0, 0, 0, 12, 12, 2, 2);
    nextButton = new FXButton(inner, Tr("&Next"), nextIcon, this, ID_NEXT,
                              BUTTON_INITIAL | BUTTON_DEFAULT | FXuint(ICON_AFTER_TEXT) | FRAME_RAISED |
                                  FRAME_THICK | LAYOUT_FILL_Y | LAYOUT_RIGHT,
                              0, 0, 0, 0, 12, 12, 2, 2);
    backButton = new FXButton(inner, Tr("&Back"), backIcon, this, ID_BACK,
                              FXuint(ICON_BEFORE_TEXT) | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_Y | LAYOUT_RIGHT,
                              0, 0, 0, 0, 22, 22, 2, 2);
    new FXFrame(inner, LAYOUT_FIX_WIDTH | LAYOUT_RIGHT, 0, 0, 10, 0, 2, 2, 2, 2);
    // This class maps no ID_CANCEL, so the press reaches the dialog box's handler, which ends the
    // modal loop with a false result. No page is applied.
    cancelButton = new FXButton(inner, Tr("&Cancel"), nullptr, this, FXDialogBox::ID_CANCEL,
                                FXuint(BUTTON_DEFAULT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y | LAYOUT_RIGHT,
                                0, 0, 0, 0, 12, 12, 2, 2);
    new FXHorizontalSeparator(this, FXuint(SEPARATOR_GROOVE) | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 1, 1, 0, 0);
    // Made last, because it fills what the button row and the line above it leave free.
    switcher = new FXSwitcher(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    // Shown again by onUpdFinish once the current page is a last one.
    finishButton->hide();
    abortFlag = false;
}

KELWizard::~KELWizard()
{
    // The buttons still point at the icons until the toolkit part goes: detach them first.
    if (nextButton != nullptr) nextButton->setIcon(nullptr);
    if (finishButton != nullptr) finishButton->setIcon(nullptr);
    if (backButton != nullptr) backButton->setIcon(nullptr);
    delete nextIcon;
    delete backIcon;
}

// The start page is not reached through Next, so it is activated here, after its windows exist. A
// wizard without pages skips this.
void KELWizard::create()
{
    FXDialogBox::create();
    if (auto* first = dynamic_cast<KELDialogPanel*>(switcher->getFirst())) first->Activate();
}

void KELWizard::AddPage(KELWizardPanel* panel, const KTools::String& name, const KTools::String& successor)
{
    // An empty successor becomes a list with one empty name, which marks a last page.
    AddPage(panel, name, KELSuccessorList{successor});
}

// Register each panel right after making it inside the switcher and before making the next one,
// since its index is taken from the number of children.
void KELWizard::AddPage(KELWizardPanel* panel, const KTools::String& name, const KELSuccessorList& successors)
{
    DAGItem item;
    // The newest child: when the third panel has just been made there are 3 children and its index
    // is 2.
    item.index = switcher->numChildren() - 1;
    item.successors = successors;
    item.panel = panel;
    pages.Insert(name, item);
    // The first page starts the history, so that the current page is known before any button is
    // pressed.
    if (switcher->numChildren() == 1) {
        history.Append(item);
        firstPageIndex = 0;
    }
    panel->pageIndex = item.index;
}

// The page's place in the switcher, which follows the order of registration and not the path
// through the history.
int KELWizard::GetCurrentPage() const { return switcher->getCurrent(); }

// The arrow belongs to the Next text only; any other text drops it.
void KELWizard::SetNextText(const FXString& text)
{
    nextButton->setText(text);
    if (IsNextText(text)) {
        EnsureCreated(nextIcon, this);
        nextButton->setIcon(nextIcon);
    } else {
        nextButton->setIcon(nullptr);
    }
}

void KELWizard::SetFinishText(const FXString& text)
{
    finishButton->setText(text);
    if (IsNextText(text)) {
        EnsureCreated(nextIcon, this);
        finishButton->setIcon(nextIcon);
    }
}

// `result` becomes the answer of the modal loop, and so of the dialog's execute. The window is
// hidden but not deleted, so its pages can still be read by the caller.
void KELWizard::Finish(bool result)
{
    getApp()->stopModal(this, result ? TRUE : FALSE);
    hide();
}

void KELWizard::Show(const DAGItem& item)
{
    // FALSE keeps the switcher from reporting the change to its target.
    switcher->setCurrent(item.index, FALSE);
}

bool KELWizard::LeavePage(KELWizardPanel* panel, bool branch, int& choice)
{
    return ApplyAndChoose(panel, branch, choice, this, errorTitle);
}

long KELWizard::onCmdFinish(FXObject*, FXSelector, void*)
{
    int choice = 0;
    // No branch is passed, so the last page is applied but not asked for a next page. If applying
    // fails, the error has been shown and the wizard stays open.
    if (history.Count() > 0 && history[-1].panel != nullptr && !LeavePage(history[-1].panel, false, choice)) {
        return 1;
    }
    Finish(true);
    return 1;
}

// Called again and again as the toolkit updates its widgets, so the button follows the page and
// its input without the page reporting a change. onUpdNext is the mirror image, which keeps one of
// the two buttons hidden.
long KELWizard::onUpdFinish(FXObject* sender, FXSelector, void*)
{
    if (history.Count() == 0) return 1;
    const DAGItem& current = history[-1];
    if (!IsLastPage(current.successors)) {
        sender->handle(this, FXSEL(SEL_COMMAND, ID_HIDE), nullptr);
        return 1;
    }
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SHOW), nullptr);
    // An entry without a panel has nothing to check and counts as valid.
    const bool valid = current.panel == nullptr || current.panel->IsValid();
    sender->handle(this, FXSEL(SEL_COMMAND, valid ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long KELWizard::onCmdNext(FXObject*, FXSelector, void*)
{
    if (history.Count() == 0) return 1;
    // A copy: the history grows below.
    const DAGItem current = history[-1];
    // A last page is left by Finish; a Next message sent to it anyway changes nothing.
    if (IsLastPage(current.successors)) return 1;
    const bool branch = current.successors.Count() > 1;
    int choice = 0;
    // The error box has been shown by now, and the history is still as it was.
    if (!LeavePage(current.panel, branch, choice)) return 1;
    const DAGItem* target = nullptr;
    switch (ResolveSuccessor(pages, current.successors, choice, target)) {
    case Move::kStay:
        return 1;
    case Move::kFinish:
        // Reached when the choice among several successors fell on an empty name. The page was
        // applied above, so it is not applied again.
        Finish(true);
        return 1;
    case Move::kGo:
        break;
    }
    const DAGItem next = *target;
    // Cleared just before Activate, so that only a refusal by this page counts and not one left
    // from earlier.
    abortFlag = false;
    // Activated while the old page is still on view, so the new one appears with its contents
    // ready.
    next.panel->Activate();
    // Only a page reached through a branch may refuse to be shown.
    if (branch && abortFlag) {
        // The modal loop answers false, although the page just left has already been applied.
        Finish(false);
        return 1;
    }
    Show(next);
    // Appended only once the page is shown, so that the last entry and the visible page agree.
    history.Append(next);
    return 1;
}

long KELWizard::onUpdNext(FXObject* sender, FXSelector, void*)
{
    if (history.Count() == 0) return 1;
    const DAGItem& current = history[-1];
    if (IsLastPage(current.successors)) {
        sender->handle(this, FXSEL(SEL_COMMAND, ID_HIDE), nullptr);
        return 1;
    }
    sender->handle(this, FXSEL(SEL_COMMAND, ID_SHOW), nullptr);
    const bool valid = current.panel == nullptr || current.panel->IsValid();
    sender->handle(this, FXSEL(SEL_COMMAND, valid ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long KELWizard::onCmdBack(FXObject*, FXSelector, void*)
{
    // On the start page there is nowhere to go back to (the button is disabled there; a message
    // sent anyway must not empty the history).
    if (history.Count() < 2) return 1;
    const DAGItem& current = history[-1];
    // The page being left may have its button disabled for invalid input. It is enabled here so
    // that this state does not carry over; the next update sets it for the page returned to.
    FXButton* forward = IsLastPage(current.successors) ? finishButton : nextButton;
    forward->handle(this, FXSEL(SEL_COMMAND, ID_ENABLE), nullptr);
    // Must come before the removal, because `current` refers to the entry that is about to go.
    if (current.panel != nullptr) current.panel->LeaveBackwards();
    // The history is the path taken: from A, B, C a Back leaves A, B, and a different choice on B
    // may then append D.
    history.Remove(history.Count() - 1);
    const DAGItem& back = history[-1];
    if (back.panel != nullptr) back.panel->Activate();
    Show(back);
    return 1;
}

long KELWizard::onUpdBack(FXObject* sender, FXSelector, void*)
{
    // Compares page indexes rather than the length of the history; the start page has index 0.
    const bool enable = history.Count() > 0 && history[-1].index != firstPageIndex;
    sender->handle(this, FXSEL(SEL_COMMAND, enable ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// KELGlWizard

FXIMPLEMENT(KELGlWizard, KELWizard, nullptr, 0)

KELGlWizard::KELGlWizard(FXWindow* owner, const FXString& title, const ViewCameraSet& view_, FXuint opts,
                         FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb,
                         FXint hs, FXint vs)
    : KELWizard(owner, title, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), view(view_)
{
}

// ---------------------------------------------------------------------------------------------
// KELVsContainer

FXDEFMAP(KELVsContainer) KELVsContainerMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELVsContainer::ID_NEXT_FROM_PAGE, KELVsContainer::onCmdNextFromPage),
};
FXIMPLEMENT(KELVsContainer, FXVerticalFrame, KELVsContainerMap, ARRAYNUMBER(KELVsContainerMap))

KELVsContainer::KELVsContainer(FXComposite* parent, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                               FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXVerticalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
}

// The outputs are cleared first. A container that is not directly inside a step dialog gives a
// null button, which the caller must check for.
void KELVsContainer::GetNextButton(FXButton*& button, FXObject*& target, FXSelector& message)
{
    button = nullptr;
    target = nullptr;
    message = 0;
    if (auto* step = dynamic_cast<KELWizardDBox*>(getParent())) {
        button = step->nextButton;
        target = button->getTarget();
        message = button->getSelector();
    }
}

// Lets a widget on the page ask for the next step. The message goes to the dialog and not to the
// button, so a disabled Next does not hold it back; the checks in KELVsWizard::Next still apply.
long KELVsContainer::onCmdNextFromPage(FXObject*, FXSelector, void* ptr)
{
    if (getParent() == nullptr) return 0;
    return getParent()->handle(this, FXSEL(SEL_COMMAND, KELWizardDBox::ID_NEXT), ptr);
}

// ---------------------------------------------------------------------------------------------
// KELWizardDBox

FXDEFMAP(KELWizardDBox) KELWizardDBoxMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, KELWizardDBox::onCmdCancel),
    FXMAPFUNC(SEL_COMMAND, KELWizardDBox::ID_NEXT, KELWizardDBox::onCmdNext),
    FXMAPFUNC(SEL_UPDATE, KELWizardDBox::ID_NEXT, KELWizardDBox::onUpdNext),
    FXMAPFUNC(SEL_COMMAND, KELWizardDBox::ID_BACK, KELWizardDBox::onCmdBack),
};
FXIMPLEMENT(KELWizardDBox, FXDialogBox, KELWizardDBoxMap, ARRAYNUMBER(KELWizardDBoxMap))

KELWizardDBox::KELWizardDBox(FXWindow* owner, KELVsWizard* wizard_, const FXString& title, FXIcon* nextIcon_,
                             FXIcon* backIcon_, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl,
                             FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(owner, title, KelKit::WithCloseButton(opts), x, y, w, h, pl, pr, pt, pb, hs, vs),
      wizard(wizard_),
      nextIcon(nextIcon_),
      backIcon(backIcon_)
{
    // The bottom row, the line above it and the filling page frame must be made in this order, as
    // each takes its part of the space left by the ones before.
    buttonRow = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    titleLabel = new FXLabel(buttonRow, "", nullptr, LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* inner = new FXHorizontalFrame(buttonRow, PACK_UNIFORM_WIDTH | PACK_UNIFORM_HEIGHT | LAYOUT_RIGHT,
                                        0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // There is no Finish button here: on a last page this one gets the finish text. Its icon
    // belongs to the KELVsWizard and is shared by the steps, so the dialog must not delete it.
    nextButton = new FXButton(inner, Tr("&Next"), nextIcon, this, ID_NEXT,
                              BUTTON_INITIAL | BUTTON_DEFAULT | FXuint(ICON_AFTER_TEXT) | FRAME_RAISED |
                                  FRAME_THICK | LAYOUT_FILL_Y | LAYOUT_RIGHT,
                              0, 0, 0, 0, 12, 12, 2, 2);
    backButton = new FXButton(inner, Tr("&Back"), backIcon, this, ID_BACK,
                              FXuint(ICON_BEFORE_TEXT) | FRAME_RAISED | FRAME_THICK | LAYOUT_CENTER_Y | LAYOUT_RIGHT,
                              0, 0, 0, 0, 12, 12, 2, 2);
    new FXFrame(inner, LAYOUT_FIX_WIDTH | LAYOUT_RIGHT, 0, 0, 10, 0, 2, 2, 2, 2);
    cancelButton = new FXButton(inner, Tr("&Cancel"), nullptr, this, FXDialogBox::ID_CANCEL,
                                FXuint(BUTTON_DEFAULT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y | LAYOUT_RIGHT,
                                0, 0, 0, 0, 12, 12, 2, 2);
    new FXHorizontalSeparator(this, FXuint(SEPARATOR_GROOVE) | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 1, 1, 0, 0);
    pageFrame = new KELVsContainer(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

// With the finish text the arrow goes away. An icon that was never made is created only when it is
// needed.
void KELWizardDBox::SetNextText(const FXString& text)
{
    nextButton->setText(text);
    if (IsNextText(text)) {
        EnsureCreated(nextIcon, this);
        nextButton->setIcon(nextIcon);
    } else {
        nextButton->setIcon(nullptr);
    }
}

// Replaces the dialog box's own cancel handler: the wizard has to stop the loop and record that
// the run was cancelled.
long KELWizardDBox::onCmdCancel(FXObject*, FXSelector, void*)
{
    if (wizard != nullptr) wizard->Cancel();
    return 1;
}

// Returns only when the steps that follow have ended, since Next runs their modal loops inside
// this call.
long KELWizardDBox::onCmdNext(FXObject*, FXSelector, void*)
{
    if (wizard != nullptr) wizard->Next();
    return 1;
}

long KELWizardDBox::onUpdNext(FXObject* sender, FXSelector, void*)
{
    // Steps already left stay hidden but alive; their pages are not asked.
    if (!shown()) return 1;
    // The page is the first child of the frame, so a panel must be made there before any other
    // widget.
    auto* page = dynamic_cast<KELDialogPanel*>(pageFrame->getFirst());
    if (page == nullptr) return 1;
    sender->handle(this, FXSEL(SEL_COMMAND, page->IsValid() ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long KELWizardDBox::onCmdBack(FXObject*, FXSelector, void*)
{
    if (wizard != nullptr) wizard->Back();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// KELVsWizard

KELVsWizard::KELVsWizard(FXWindow* owner_) : owner(owner_), finishText(KTools::Translate("Finish")) {}

KELVsWizard::~KELVsWizard()
{
    // The steps go before the icons their buttons point at. Each takes its page panel with it, as
    // the toolkit deletes child windows with their parent.
    for (KELWizardDBox* step : steps) delete step;
    delete nextIcon;
    delete backIcon;
}

// Starts a new step: make the panel inside the returned frame, then call AddPage, which attaches
// it to the newest step. The icons are passed as they are now, so setting them later does not
// change this step.
FXComposite* KELVsWizard::NewStepFrame()
{
    auto* step = new KELWizardDBox(owner, this, "", nextIcon, backIcon,
                                   DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE | LAYOUT_FILL_X, 0, 0, 0, 0,
                                   10, 10, 10, 10, 10, 10);
    steps.Append(step);
    return step->pageFrame;
}

void KELVsWizard::AddPage(KELWizardPanel* panel, const KTools::String& title, const KTools::String& name,
                          const KTools::String& successor)
{
    AddPage(panel, title, name, KELSuccessorList{successor});
}

void KELVsWizard::AddPage(KELWizardPanel* panel, const KTools::String& title, const KTools::String& name,
                          const KELSuccessorList& successors)
{
    if (steps.Count() == 0) {
        KTools::Logger::Instance().Error("Wizard page \"%s\" added before its step dialog", name.CStr());
        return;
    }
    // Index -1 is the newest step, the one NewStepFrame made last.
    KELWizardDBox* step = steps[-1];
    step->setTitle(title.CStr());
    DAGItem item;
    item.index = steps.Count() - 1;
    item.dialog = step;
    item.panel = panel;
    item.successors = successors;
    pages.Insert(name, item);
    if (steps.Count() == 1) {
        // The first page is where Execute begins. Its Back is disabled, since no earlier step
        // exists.
        history.Append(item);
        step->backButton->disable();
    }
}

// Blocks until stopModal is called for this dialog, from Next, Back or Cancel. Those run inside
// this very loop and may start another one before they return.
void KELVsWizard::RunStep(const DAGItem& item)
{
    item.dialog->show(PLACEMENT_OWNER);
    FXApp* app = item.dialog->getApp();
    // Asks for an update of the widgets, so that Next is enabled or disabled for the page now
    // shown.
    app->refresh();
    app->runModalFor(item.dialog);
}

// Runs only the start step itself; the later ones run nested inside its loop. With pages A and B,
// Next on A stops A's loop and runs B's within the same call. When B finishes, Next returns, A's
// loop ends, and only then is the answer given.
bool KELVsWizard::Execute()
{
    // True unless Cancel clears it, so ending on a last page needs no step of its own.
    finished = true;
    if (history.Count() == 0) return false;  // no page: nothing was gone through
    const DAGItem start = history[-1];
    // Dialogs are created when first reached, and before Activate, so the page has its windows by
    // then.
    if (!start.dialog->id()) start.dialog->create();
    start.panel->Activate();
    if (IsLastPage(start.successors)) start.dialog->SetNextText(finishText.CStr());
    start.panel->show();
    RunStep(start);
    return finished;
}

void KELVsWizard::Next()
{
    if (history.Count() == 0) return;
    const DAGItem current = history[-1];
    // Verify comes before Apply, so a page it refuses has not been applied.
    if (!current.panel->Verify()) return;
    const bool branch = current.successors.Count() > 1;
    int choice = 0;
    if (!ApplyAndChoose(current.panel, branch, choice, current.dialog, KTools::String())) return;
    const DAGItem* target = nullptr;
    // Settled before the current loop is stopped: with no usable successor the dialog simply stays
    // up.
    const Move move = ResolveSuccessor(pages, current.successors, choice, target);
    if (move == Move::kStay) return;
    FXApp* app = current.dialog->getApp();
    // Only marks the loop as ended. It cannot return before this call does, which is after the
    // next step has run.
    app->stopModal(current.dialog, TRUE);
    current.dialog->hide();
    if (move == Move::kFinish) return;  // the loops unwind and Execute answers finished (true)
    const DAGItem next = *target;
    // Before RunStep, because the handlers inside the new loop take the last entry as the current
    // page.
    history.Append(next);
    if (!next.dialog->id()) next.dialog->create();
    if (IsLastPage(next.successors)) next.dialog->SetNextText(finishText.CStr());
    next.panel->Activate();
    RunStep(next);
}

void KELVsWizard::Back()
{
    // The first step's Back is disabled; a press arriving anyway must not empty the history.
    if (history.Count() < 2) return;
    // A copy, as the entry is removed below and is needed until then.
    const DAGItem current = history[-1];
    current.dialog->getApp()->stopModal(current.dialog, FALSE);
    current.dialog->hide();
    current.panel->LeaveBackwards();
    // Removed before the earlier step runs again, so that its handlers find it as the last entry.
    history.Remove(history.Count() - 1);
    const DAGItem back = history[-1];
    back.panel->Activate();
    // The earlier dialog gets a fresh loop, nested in the present one; its first loop was stopped
    // when it was left.
    RunStep(back);
}

// Stopping the current step is enough to end the whole run: the loops of the steps before it were
// stopped as they were left, so they all unwind and Execute answers false. The page is neither
// applied nor told.
void KELVsWizard::Cancel()
{
    if (history.Count() > 0) {
        KELWizardDBox* step = history[-1].dialog;
        step->getApp()->stopModal(step, FALSE);
        step->hide();
    }
    finished = false;
}

// Sets the label beside the buttons, not the window title, which AddPage gives. The step is found
// by its page, and a panel that is in no step changes nothing.
void KELVsWizard::SetPageTitle(KELWizardPanel* panel, const FXString& text)
{
    for (KELWizardDBox* step : steps) {
        if (step->pageFrame->getFirst() == panel) {
            step->titleLabel->setText(text);
            return;
        }
    }
}
