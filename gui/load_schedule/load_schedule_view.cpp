/*
 * Keeps a FOX tree list and a cloned load schedule in step: an item's data pointer leads from a
 * row to its event, and ItemOf walks the rows for the way back. A click or SelectEvent makes the
 * tree send selection messages to onTreeSelected and onTreeDeselected, which set currentItem and
 * currentEvent, and the button commands act on that pair. Commands edit the events through KelLoad
 * and repeat the change on the items with tree notifications off. RefreshLabels has to be called
 * for labels and incomplete marks to follow later changes of the events.
 */
#include "gui/load_schedule/load_schedule_view.hpp"

#include "gui/kit/controls/kel_icons.hpp"
#include "gui/load_schedule/models/load_schedule_edits.hpp"
#include "gui/load_schedule/models/schedule_tree_pictures.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(LoadScheduleViewItem, FXTreeItem, nullptr, 0)

// clang-format off
FXDEFMAP(LoadScheduleView) LoadScheduleViewMap[] = {
    FXMAPFUNC(SEL_SELECTED, LoadScheduleView::ID_TREE, LoadScheduleView::onTreeSelected),
    FXMAPFUNC(SEL_DESELECTED, LoadScheduleView::ID_TREE, LoadScheduleView::onTreeDeselected),
    FXMAPFUNC(SEL_DELETED, LoadScheduleView::ID_TREE, LoadScheduleView::onTreeDeselected),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_ADD, LoadScheduleView::onCmdAdd),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_DELETE, LoadScheduleView::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_DUPLICATE, LoadScheduleView::onCmdDuplicate),
    FXMAPFUNCS(SEL_COMMAND, LoadScheduleView::ID_MOVE_UP, LoadScheduleView::ID_MOVE_IN, LoadScheduleView::onCmdMove),
    FXMAPFUNC(SEL_COMMAND, LoadScheduleView::ID_RELABEL, LoadScheduleView::onCmdRelabel),
};
// clang-format on

FXIMPLEMENT(LoadScheduleView, FXPacker, LoadScheduleViewMap, ARRAYNUMBER(LoadScheduleViewMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

FXString Label(const LoadEvent& event) { return FXString(event.Describe().CStr()); }

}  // namespace

// The type icon serves as both open and closed icon, so expanding a row does not change its
// picture. This matches complete starting as true: an incomplete event shows its mark only after
// SetComplete(false).
LoadScheduleViewItem::LoadScheduleViewItem(const FXString& text, FXIcon* type, FXIcon* incomplete, LoadEvent* event)
    : FXTreeItem(text, type, type, event), typeIcon(type), incompleteIcon(incomplete)
{
}

bool LoadScheduleViewItem::SetComplete(bool isComplete)
{
    // The result tells RefreshLabels whether a repaint is due, since changing an item's icons does
    // not redraw the tree by itself.
    if (isComplete == complete) return false;
    complete = isComplete;
    FXIcon* shown = complete ? typeIcon : incompleteIcon;
    setOpenIcon(shown);
    setClosedIcon(shown);
    return true;
}

LoadScheduleView::LoadScheduleView(FXComposite* parent, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                                   FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXPacker(parent, opts, x, y, w, h, pl, pr, pt, pb)
{
    setTarget(tgt);
    setSelector(sel);
    // The position in typeIcons is the type index that NewItem looks up later, so the icons must
    // be appended in index order.
    for (int index = 0; index < 11; ++index) {
        unsigned char r = 0, g = 0, b = 0;
        KelLoad::TypeColour(index, r, g, b);
        typeIcons.Append(new KELSolidIcon(getApp(), FXRGB(r, g, b), 0, 16, 16));
    }
    const std::vector<unsigned char> mark = KelLoad::IncompletePicture();
    incompleteIcon = new KELRleIcon(getApp(), mark.data(), mark.size());
    // This order fixes what arrowIcons[0] to [3] hold, and the move buttons below pick their
    // pictures by those positions.
    const KelLoad::TreeArrow arrows[4] = {KelLoad::TreeArrow::kIn, KelLoad::TreeArrow::kOut, KelLoad::TreeArrow::kDown,
                                          KelLoad::TreeArrow::kUp};
    for (int i = 0; i < 4; ++i) {
        const std::vector<unsigned char> picture = KelLoad::ArrowPicture(arrows[i]);
        arrowIcons[i] = new KELRleIcon(getApp(), picture.data(), picture.size());
    }

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* sunken = new FXVerticalFrame(column, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                       0, 0, 0, 0);
    tree = new FXTreeList(sunken, this, ID_TREE,
                          TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES | TREELIST_SINGLESELECT |
                              LAYOUT_FILL_X | LAYOUT_FILL_Y);
    tree->setNumVisible(10);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    const FXuint buttonOpts = BUTTON_NORMAL;
    addButton = new FXButton(row, Tr("Add"), nullptr, this, ID_ADD, buttonOpts);
    deleteButton = new FXButton(row, Tr("Delete"), nullptr, this, ID_DELETE, buttonOpts);
    duplicateButton = new FXButton(row, Tr("Duplicate"), nullptr, this, ID_DUPLICATE, buttonOpts);
    moveInButton = new FXButton(row, FXString::null, arrowIcons[0], this, ID_MOVE_IN, buttonOpts);
    moveOutButton = new FXButton(row, FXString::null, arrowIcons[1], this, ID_MOVE_OUT, buttonOpts);
    moveDownButton = new FXButton(row, FXString::null, arrowIcons[2], this, ID_MOVE_DOWN, buttonOpts);
    moveUpButton = new FXButton(row, FXString::null, arrowIcons[3], this, ID_MOVE_UP, buttonOpts);
    // Runs last because it touches all seven buttons. No event is current yet, so the rules are
    // asked with a null event.
    UpdateButtons();
}

// The tree is a child window, deleted by the base class destructor after the schedule member is
// already gone; that is why its items cannot wait for it. tree is null when the object came from
// the default constructor.
LoadScheduleView::~LoadScheduleView()
{
    // The items point into the schedule: they go first, without notifications.
    if (tree != nullptr) tree->clearItems(FALSE);
    for (KELSolidIcon* icon : typeIcons) delete icon;
    delete incompleteIcon;
    for (KELRleIcon* icon : arrowIcons) delete icon;
}

void LoadScheduleView::create()
{
    FXPacker::create();
    // The icons are created here rather than left to the items: a type may have no row yet, and
    // the incomplete mark may first be shown long after the window exists.
    incompleteIcon->create();
    for (KELSolidIcon* icon : typeIcons) icon->create();
    for (KELRleIcon* icon : arrowIcons) icon->create();
}

// Builds an item that is not yet in the tree; the caller must insert it. A type index outside
// typeIcons gives a null icon, so such an event still gets a row, only without a colour mark.
LoadScheduleViewItem* LoadScheduleView::NewItem(LoadEvent* event)
{
    const int index = event->TypeIndex();
    FXIcon* type = index >= 0 && index < typeIcons.Count() ? typeIcons[index] : nullptr;
    return new LoadScheduleViewItem(Label(*event), type, incompleteIcon, event);
}

// Inserts each child before descending, because its own children need it as their parent. Rows are
// added in the order of event->children, which the move commands rely on when they mirror a move
// by neighbouring items.
void LoadScheduleView::AppendChildren(LoadScheduleViewItem* item, LoadEvent* event)
{
    for (const auto& child : event->children) {
        LoadScheduleViewItem* childItem = NewItem(child.get());
        tree->appendItem(item, childItem, FALSE);
        tree->expandTree(childItem, FALSE);
        AppendChildren(childItem, child.get());
    }
}

void LoadScheduleView::SetSchedule(const FatigueLoadSchedule& source)
{
    // The old items and the current pair point into the old clone, which the assignment to
    // schedule destroys, so all of them are dropped first. With notifications off, the target
    // hears nothing of the lost selection.
    tree->clearItems(FALSE);
    currentItem = nullptr;
    currentEvent = nullptr;
    schedule = source.Clone();
    LoadScheduleViewItem* rootItem = NewItem(schedule->root.get());
    tree->appendItem(nullptr, rootItem, FALSE);
    tree->expandTree(rootItem, FALSE);
    AppendChildren(rootItem, schedule->root.get());
    UpdateButtons();
}

// Walks the whole tree even after finding an incomplete event, since the remaining rows still need
// their labels and marks updated. An empty tree returns true.
bool LoadScheduleView::RefreshLabels()
{
    bool allComplete = true;
    bool iconsChanged = false;
    // Depth first over every item.
    FXTreeItem* item = tree->getFirstItem();
    // Goes to the first child if there is one, otherwise climbs until an item has a next sibling.
    // With A holding B and C, and B holding D, the order is A, B, D, then up to B and on to C;
    // from C the climb passes A and ends at null.
    while (item != nullptr) {
        auto* viewItem = static_cast<LoadScheduleViewItem*>(item);
        if (LoadEvent* event = viewItem->Event()) {
            const FXString label = Label(*event);
            // Only a changed text is set, which spares the tree a new layout on refreshes that
            // alter nothing.
            if (label != viewItem->getText()) tree->setItemText(viewItem, label);
            const bool complete = event->IsComplete();
            if (!complete) allComplete = false;
            if (viewItem->SetComplete(complete)) iconsChanged = true;
        }
        if (item->getFirst() != nullptr) {
            item = item->getFirst();
        } else {
            while (item != nullptr && item->getNext() == nullptr) item = item->getParent();
            if (item != nullptr) item = item->getNext();
        }
    }
    if (iconsChanged) tree->update();
    return allComplete;
}

// With this default, Add does nothing; a derived class supplies the event to make Add work.
std::unique_ptr<LoadEvent> LoadScheduleView::CreateEvent(int) { return nullptr; }

// Compares event addresses in the same depth-first walk as RefreshLabels, so the cost grows with
// the number of rows, and an equal event from another schedule is not found.
LoadScheduleViewItem* LoadScheduleView::ItemOf(const LoadEvent* event) const
{
    FXTreeItem* item = tree->getFirstItem();
    while (item != nullptr) {
        if (item->getData() == event) return static_cast<LoadScheduleViewItem*>(item);
        if (item->getFirst() != nullptr) {
            item = item->getFirst();
        } else {
            while (item != nullptr && item->getNext() == nullptr) item = item->getParent();
            if (item != nullptr) item = item->getNext();
        }
    }
    return nullptr;
}

void LoadScheduleView::SelectEvent(const LoadEvent* event)
{
    LoadScheduleViewItem* item = ItemOf(event);
    if (item == nullptr) return;
    // Both calls notify, so onTreeDeselected first clears the current pair and reports the old
    // item, then onTreeSelected sets the new one. An event without a row leaves the selection as
    // it was.
    tree->killSelection(TRUE);
    tree->setCurrentItem(item, FALSE);
    tree->selectItem(item, TRUE);
}

void LoadScheduleView::UpdateButtons()
{
    const KelLoad::TreeButtonStates s = KelLoad::TreeButtonsFor(currentEvent);
    const std::pair<FXButton*, bool> states[] = {{addButton, s.add},         {deleteButton, s.remove},
                                                 {duplicateButton, s.duplicate}, {moveUpButton, s.moveUp},
                                                 {moveDownButton, s.moveDown},   {moveOutButton, s.moveOut},
                                                 {moveInButton, s.moveIn}};
    for (const auto& [button, on] : states) {
        if (on)
            button->enable();
        else
            button->disable();
    }
}

void LoadScheduleView::Notify(FXSelType type, void* item)
{
    // The message may arrive in the middle of a mouse press, while the tree still holds the mouse.
    // Releasing it first lets the target open a dialog or move the focus from its handler.
    if (tree->grabbed()) tree->ungrab();
    if (grabbed()) ungrab();
    if (target != nullptr) target->tryHandle(this, FXSEL(type, message), item);
}

long LoadScheduleView::onTreeSelected(FXObject*, FXSelector, void* ptr)
{
    // The current pair and the buttons are set before the target is told, so its handler can
    // already read the new currentEvent.
    currentItem = static_cast<LoadScheduleViewItem*>(ptr);
    currentEvent = currentItem != nullptr ? currentItem->Event() : nullptr;
    UpdateButtons();
    Notify(SEL_SELECTED, ptr);
    return 1;
}

long LoadScheduleView::onTreeDeselected(FXObject*, FXSelector, void* ptr)
{
    // Here the target is told first: its handler can still reach the event being left through
    // currentEvent, for instance to store edits, before the pair is cleared.
    Notify(SEL_DESELECTED, ptr);
    currentItem = nullptr;
    currentEvent = nullptr;
    UpdateButtons();
    return 1;
}

long LoadScheduleView::onCmdAdd(FXObject*, FXSelector, void*)
{
    // Only a group can take children. The check is repeated here because the command can also
    // arrive by a message that does not come from the button.
    if (currentEvent == nullptr || !currentEvent->IsGroup()) return 1;
    std::unique_ptr<LoadEvent> event = CreateEvent(currentEvent->typeBit);
    if (!event) return 1;
    LoadEvent* added = KelLoad::AddEventUnder(*currentEvent, std::move(event));
    LoadScheduleViewItem* item = NewItem(added);
    item->SetComplete(added->IsComplete());
    // currentItem is still the parent group here. SelectEvent below changes it to the new item, so
    // the insertion and the expanding must come before it.
    tree->appendItem(currentItem, item, FALSE);
    tree->expandTree(currentItem, FALSE);
    tree->expandTree(item, FALSE);
    SelectEvent(added);
    return 1;
}

long LoadScheduleView::onCmdDelete(FXObject*, FXSelector, void*)
{
    // An event without a parent is the root, which cannot be deleted.
    if (currentEvent == nullptr || currentEvent->parent == nullptr) return 1;
    LoadScheduleViewItem* item = currentItem;
    currentItem = nullptr;
    currentEvent = nullptr;
    // The items go first: they point into the events about to be destroyed.
    LoadEvent* event = item->Event();
    // Removing the item also removes the rows below it and deletes them, so the event pointer had
    // to be read beforehand. Without notification onTreeDeselected does not run, which is why the
    // current pair is cleared by hand above.
    tree->removeItem(item, FALSE);
    KelLoad::DeleteEvent(*event);
    UpdateButtons();
    return 1;
}

long LoadScheduleView::onCmdDuplicate(FXObject*, FXSelector, void*)
{
    if (currentEvent == nullptr || currentEvent->parent == nullptr) return 1;
    LoadEvent* copy = KelLoad::DuplicateEvent(*currentEvent);
    if (copy == nullptr) return 1;
    LoadScheduleViewItem* item = NewItem(copy);
    // FOX inserts before the given item, so the copy's row appears directly above the original,
    // which stays the current one.
    tree->insertItem(currentItem, currentItem->getParent(), item, FALSE);
    tree->expandTree(item, FALSE);
    // The copy brings its own child events, so their rows are built from the copy and not from the
    // original's items.
    AppendChildren(item, copy);
    UpdateButtons();
    return 1;
}

// One handler serves the four move commands, which the message map binds as the range ID_MOVE_UP
// to ID_MOVE_IN; the IDs in the enum must stay contiguous for that. The event moves first, and the
// tree, still in its old order, then supplies the neighbours for the matching item move.
long LoadScheduleView::onCmdMove(FXObject*, FXSelector sel, void*)
{
    if (currentEvent == nullptr) return 1;
    const KelLoad::TreeButtonStates s = KelLoad::TreeButtonsFor(currentEvent);
    FXTreeItem* item = currentItem;
    FXTreeItem* parentItem = item->getParent();
    switch (FXSELID(sel)) {
    case ID_MOVE_UP:
        if (!s.moveUp) return 1;
        KelLoad::MoveEventUp(*currentEvent);
        tree->moveItem(item->getPrev(), parentItem, item);
        break;
    case ID_MOVE_DOWN:
        if (!s.moveDown) return 1;
        KelLoad::MoveEventDown(*currentEvent);
        // moveItem places its third argument before its first. Moving down is therefore done by
        // lifting the next sibling above this item: from A, B with A current, B is put before A.
        tree->moveItem(item, parentItem, item->getNext());
        break;
    case ID_MOVE_OUT:
        if (!s.moveOut) return 1;
        KelLoad::MoveEventOut(*currentEvent);
        // The item lands right after its former parent. If the parent was the last child,
        // getNext() is null and the item goes to the end of the grandparent's list.
        tree->moveItem(parentItem->getNext(), parentItem->getParent(), item);
        break;
    case ID_MOVE_IN: {
        if (!s.moveIn) return 1;
        // The destination is the nearest group among the following siblings. With siblings X, Y, G
        // where only G is a group, X skips Y and becomes the first child of G.
        FXTreeItem* group = item->getNext();
        while (group != nullptr && !static_cast<LoadScheduleViewItem*>(group)->Event()->IsGroup()) group = group->getNext();
        // Tested before the event is moved, so schedule and tree stay equal when no group follows.
        if (group == nullptr) return 1;
        KelLoad::MoveEventIn(*currentEvent);
        tree->moveItem(group->getFirst(), group, item);
        tree->expandTree(group, FALSE);
        break;
    }
    default:
        return 1;
    }
    UpdateButtons();
    return 1;
}

long LoadScheduleView::onCmdRelabel(FXObject*, FXSelector, void*)
{
    // Updates only the text of the current row; its complete or incomplete mark waits for
    // RefreshLabels.
    if (currentItem != nullptr && currentEvent != nullptr) tree->setItemText(currentItem, Label(*currentEvent));
    return 1;
}
