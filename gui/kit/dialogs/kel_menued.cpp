/*
 * Turns a menu table into a FOX menu bar and keeps the commands made, so they can be disabled,
 * enabled or sent to another target later. The mixin and the dialog share one builder, which walks
 * the table and makes a pane, a title and the rows for each menu. FOX deletes the bar with its
 * parent, but the panes belong to the mixin or dialog that built them; its destructor deletes
 * them, and their commands go along.
 */
#include "gui/kit/dialogs/kel_menued.hpp"

#include <cstring>

#include "gui/kit/dialogs/window_closing.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(KELMenuedDialog, FXDialogBox, nullptr, 0)

namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Builds the bar of `table` into `parent`, its panes owned by `paneOwner`; appends what it made
// to the lists (titles only when given). Both the mixin and the dialog build through here.
FXMenuBar* BuildBar(FXComposite* parent, FXWindow* paneOwner, FXObject* target, const KELMenuedMixin::MenuList* table,
                    KTools::List<FXMenuTitle*>* titles, KTools::List<FXMenuPane*>& panes,
                    KTools::List<FXMenuCommand*>& commands)
{
    FXMenuBar* bar = new FXMenuBar(parent, FXuint(FRAME_RAISED) | LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3, 2, 2, 4, 4);
    for (const KELMenuedMixin::MenuList* menu = table; menu != nullptr && menu->title != nullptr; ++menu) {
        // Made before its title, whose constructor takes the pane it opens.
        FXMenuPane* pane = new FXMenuPane(paneOwner);
        panes.Append(pane);
        FXMenuTitle* title = new FXMenuTitle(bar, KTools::Translate(menu->title), nullptr, pane);
        if (titles != nullptr) titles->Append(title);
        for (const KELMenuedMixin::MenuItem* item = menu->items; item != nullptr && item->label != nullptr; ++item) {
            // Compared before translation, as the marker is not text for the user.
            if (std::strcmp(item->label, KELMenuedMixin::kSeparator) == 0) {
                new FXMenuSeparator(pane);
                continue;
            }
            // label, accelerator (a key name, not translated) and help text, joined by tabs as
            // the toolkit splits them
            const KTools::String text = KTools::String(KTools::Translate(item->label)) + "\t" +
                                        OrEmpty(item->accelerator) + "\t" +
                                        (item->help != nullptr ? KTools::Translate(item->help) : "");
            // A "Quit" row without accelerator gives "Quit", two tabs and the help; with one tab
            // the help would be read as the accelerator.
            commands.Append(
                new FXMenuCommand(pane, text.CStr(), nullptr, target, static_cast<FXSelector>(item->message)));
        }
    }
    return bar;
}

void RetargetAll(const KTools::List<FXMenuCommand*>& commands, FXObject* target)
{
    for (int i = 0; i < commands.Count(); ++i) commands[i]->setTarget(target);
}

void DeletePanes(KTools::List<FXMenuPane*>& panes)
{
    // Deleting a pane deletes its rows too, so callers empty their command list first and keep no
    // dangling pointers.
    for (int i = 0; i < panes.Count(); ++i) delete panes[i];
    panes.Clear();
}

}  // namespace

KELMenuedMixin::~KELMenuedMixin()
{
    commands.Clear();
    titles.Clear();
    DeletePanes(panes);
}

void KELMenuedMixin::BuildMenuBar(FXComposite* parent, FXObject* target, const MenuList* table)
{
    if (parent == nullptr) return;
    // A second call adds to the lists, so only the panes from this index on are new and need
    // create().
    const int firstPane = panes.Count();
    menuBar = BuildBar(parent, parent, target, table, &titles, panes, commands);
    // A parent not yet on the display creates the bar later, with its other children.
    if (parent->id()) {
        menuBar->create();
        for (int i = firstPane; i < panes.Count(); ++i) panes[i]->create();
        parent->recalc();
    }
}

void KELMenuedMixin::DisableAll()
{
    // Titles stay enabled: the menus still open, but their commands send nothing.
    for (int i = 0; i < commands.Count(); ++i) commands[i]->disable();
}

void KELMenuedMixin::EnableAll()
{
    for (int i = 0; i < commands.Count(); ++i) commands[i]->enable();
}

void KELMenuedMixin::SetTarget(FXObject* target) { RetargetAll(commands, target); }

KELMenuedDialog::KELMenuedDialog(FXWindow* owner, const KELMenuedMixin::MenuList* table, const FXString& title,
                                 FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt,
                                 FXint pb, FXint hs, FXint vs)
    : FXDialogBox(owner, title, KelKit::WithCloseButton(opts), x, y, w, h, 0, 0, 0, 0, 0, 0)
{
    FXVerticalFrame* outer = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The dialog owns the panes although the bar sits in `outer`; it keeps no list of titles,
    // hence the null.
    menuBar = BuildBar(outer, this, this, table, nullptr, panes, commands);
    FXVerticalFrame* body = new FXVerticalFrame(outer, LAYOUT_FILL, 0, 0, 0, 0, pl, pr, pt, pb, hs, vs);
    contentFrame = new FXVerticalFrame(body, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    innerFrame = new FXVerticalFrame(contentFrame, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXHorizontalSeparator(body, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X, 0, 0, 0, 0, 1, 1, 0, 0);
    buttonRow = new FXHorizontalFrame(body, PACK_UNIFORM_WIDTH | PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X, 0, 0, 0, 0, 0,
                                      0, 0, 0, 4, 4);
    // Made first but packed from the right, so it shows right of Cancel.
    acceptButton = new FXButton(buttonRow, KTools::Translate("&Accept"), nullptr, this, FXDialogBox::ID_ACCEPT,
                                FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
    cancelButton = new FXButton(buttonRow, KTools::Translate("&Cancel"), nullptr, this, FXDialogBox::ID_CANCEL,
                                FXuint(BUTTON_DEFAULT) | FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0, 0, 12, 12, 2, 2);
}

KELMenuedDialog::~KELMenuedDialog()
{
    commands.Clear();
    DeletePanes(panes);
}

// Accept and Cancel are not in `commands`: they keep the dialog as target and still end the modal
// loop.
void KELMenuedDialog::SetTarget(FXObject* target) { RetargetAll(commands, target); }
