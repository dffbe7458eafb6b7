/*
 * Keeps three clickable lists in step with observed values: two show a list of booleans as on and
 * off pictures, one shows an integer as the marked item. A click is a noted press and a release
 * over the same item; it writes the value, and the resulting Update changes the picture, so
 * changes made elsewhere take the same path. The controls hold a lifetime token of the value and
 * ask it before using the stored pointer, because the value may go first. In the toggle list
 * guard_ hides its own batches from Update, while batch_ puts off single pictures until a batch
 * ends.
 */
#include "gui/kit/controls/kel_toggle_lists.hpp"

#include <algorithm>
#include <limits>

using namespace FX;

namespace {

// A click is a press and a release over one item. The press notes the item under the pointer.
template <class ItemList>
void NotePress(ItemList& list, const FXEvent* ev, int& pressed)
{
    // getItemAt answers a negative index where no item lies, and that must not be stored as a
    // pressed item.
    const int item = list.getItemAt(ev->win_x, ev->win_y);
    if (item >= 0) pressed = item;
}

// The release over the pressed item, when it is below `limit`, answers that item and forgets the
// press; any other release answers -1 and keeps it.
template <class ItemList>
int ClickedItem(ItemList& list, const FXEvent* ev, int& pressed, int limit)
{
    // The test for -1 comes first because a release over empty space would otherwise match
    // "nothing pressed". The limit protects callers whose control shows more items than their list
    // has elements: with pressed 2, a release over item 2 answers 2 for limit 5, but -1 for limit
    // 2.
    if (pressed == -1 || list.getItemAt(ev->win_x, ev->win_y) != pressed || pressed >= limit) return -1;
    const int index = pressed;
    // Forgetting the press makes one press count once: a second release without a new press
    // answers -1.
    pressed = -1;
    return index;
}

// The pictures, as GIF data: a check box on and off (16 x 16) and a radio mark on and off
// (12 x 12), the grey 192, 192, 192 around them transparent.
const FXuchar kToggleOnGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x10, 0x00, 0x10, 0x00, 0xf2, 0x00,
    0x00, 0xc0, 0xc0, 0xc0, 0x80, 0x80, 0x80, 0x00, 0x00, 0x00, 0xff, 0xff,
    0xff, 0x40, 0x40, 0x40, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0,
    0xc0, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x03, 0x96, 0x08, 0x00, 0x00,
    0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x81, 0x11, 0x11, 0x11, 0x18,
    0x11, 0x11, 0x81, 0x01, 0x10, 0x22, 0x28, 0x22, 0x22, 0x82, 0x22, 0x22,
    0x03, 0x08, 0x21, 0x33, 0x83, 0x33, 0x33, 0x33, 0x38, 0x32, 0x00, 0x81,
    0x32, 0x33, 0x33, 0x38, 0x23, 0x32, 0x82, 0x03, 0x10, 0x32, 0x38, 0x33,
    0x33, 0x82, 0x22, 0x23, 0x03, 0x08, 0x21, 0x33, 0x83, 0x33, 0x22, 0x32,
    0x38, 0x32, 0x00, 0x81, 0x32, 0x32, 0x33, 0x28, 0x32, 0x33, 0x82, 0x03,
    0x10, 0x32, 0x28, 0x32, 0x22, 0x83, 0x33, 0x23, 0x03, 0x08, 0x21, 0x23,
    0x82, 0x22, 0x33, 0x33, 0x38, 0x32, 0x00, 0x81, 0x32, 0x23, 0x22, 0x38,
    0x33, 0x33, 0x82, 0x03, 0x10, 0x32, 0x38, 0x23, 0x33, 0x83, 0x33, 0x23,
    0x03, 0x08, 0x21, 0x33, 0x83, 0x33, 0x33, 0x33, 0x38, 0x32, 0x00, 0x81,
    0x22, 0x22, 0x22, 0x28, 0x22, 0x22, 0x82, 0x03, 0x10, 0x33, 0x38, 0x33,
    0x33, 0x83, 0x33, 0x33, 0x03, 0x08, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x90, 0x00, 0x3b,
};
const FXuchar kToggleOffGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x10, 0x00, 0x10, 0x00, 0xf2, 0x00,
    0x00, 0xc0, 0xc0, 0xc0, 0x80, 0x80, 0x80, 0x00, 0x00, 0x00, 0xff, 0xff,
    0xff, 0x40, 0x40, 0x40, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0,
    0xc0, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x10, 0x00, 0x10, 0x00, 0x00, 0x03, 0x96, 0x08, 0x00, 0x00,
    0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x81, 0x11, 0x11, 0x11, 0x18,
    0x11, 0x11, 0x81, 0x01, 0x10, 0x22, 0x28, 0x22, 0x22, 0x82, 0x22, 0x22,
    0x03, 0x08, 0x21, 0x33, 0x83, 0x33, 0x33, 0x33, 0x38, 0x32, 0x00, 0x81,
    0x32, 0x33, 0x33, 0x38, 0x33, 0x33, 0x82, 0x03, 0x10, 0x32, 0x38, 0x33,
    0x33, 0x83, 0x33, 0x23, 0x03, 0x08, 0x21, 0x33, 0x83, 0x33, 0x33, 0x33,
    0x38, 0x32, 0x00, 0x81, 0x32, 0x33, 0x33, 0x38, 0x33, 0x33, 0x82, 0x03,
    0x10, 0x32, 0x38, 0x33, 0x33, 0x83, 0x33, 0x23, 0x03, 0x08, 0x21, 0x33,
    0x83, 0x33, 0x33, 0x33, 0x38, 0x32, 0x00, 0x81, 0x32, 0x33, 0x33, 0x38,
    0x33, 0x33, 0x82, 0x03, 0x10, 0x32, 0x38, 0x33, 0x33, 0x83, 0x33, 0x23,
    0x03, 0x08, 0x21, 0x33, 0x83, 0x33, 0x33, 0x33, 0x38, 0x32, 0x00, 0x81,
    0x22, 0x22, 0x22, 0x28, 0x22, 0x22, 0x82, 0x03, 0x10, 0x33, 0x38, 0x33,
    0x33, 0x83, 0x33, 0x33, 0x03, 0x08, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00,
    0x08, 0x00, 0x90, 0x00, 0x3b,
};
const FXuchar kRadioOnGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x0c, 0x00, 0x0c, 0x00, 0xf2, 0x00,
    0x00, 0xc0, 0xc0, 0xc0, 0x80, 0x80, 0x80, 0x00, 0x00, 0x00, 0xff, 0xff,
    0xff, 0x40, 0x40, 0x40, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0,
    0xc0, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x0c, 0x00, 0x0c, 0x00, 0x00, 0x03, 0x55, 0x08, 0x00, 0x00,
    0x82, 0x02, 0x00, 0x00, 0x08, 0x00, 0x22, 0x82, 0x22, 0x02, 0x00, 0x08,
    0x20, 0x33, 0x83, 0x33, 0x23, 0x00, 0x08, 0x32, 0x33, 0x83, 0x33, 0x33,
    0x01, 0x08, 0x32, 0x23, 0x82, 0x22, 0x33, 0x01, 0x28, 0x32, 0x23, 0x82,
    0x22, 0x33, 0x11, 0x28, 0x32, 0x23, 0x82, 0x22, 0x33, 0x11, 0x08, 0x32,
    0x23, 0x82, 0x22, 0x33, 0x01, 0x08, 0x32, 0x33, 0x83, 0x33, 0x33, 0x01,
    0x08, 0x20, 0x33, 0x83, 0x33, 0x13, 0x00, 0x08, 0x00, 0x11, 0x81, 0x11,
    0x01, 0x00, 0x08, 0x00, 0x00, 0x81, 0x01, 0x00, 0x00, 0x09, 0x00, 0x3b,
};
const FXuchar kRadioOffGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x0c, 0x00, 0x0c, 0x00, 0xf2, 0x00,
    0x00, 0xc0, 0xc0, 0xc0, 0x80, 0x80, 0x80, 0x00, 0x00, 0x00, 0xff, 0xff,
    0xff, 0x40, 0x40, 0x40, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0, 0xc0,
    0xc0, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x0c, 0x00, 0x0c, 0x00, 0x00, 0x03, 0x55, 0x08, 0x00, 0x00,
    0x82, 0x02, 0x00, 0x00, 0x08, 0x00, 0x22, 0x82, 0x22, 0x02, 0x00, 0x08,
    0x20, 0x33, 0x83, 0x33, 0x23, 0x00, 0x08, 0x32, 0x33, 0x83, 0x33, 0x33,
    0x01, 0x08, 0x32, 0x33, 0x83, 0x33, 0x33, 0x01, 0x28, 0x32, 0x33, 0x83,
    0x33, 0x33, 0x11, 0x28, 0x32, 0x33, 0x83, 0x33, 0x33, 0x11, 0x08, 0x32,
    0x33, 0x83, 0x33, 0x33, 0x01, 0x08, 0x32, 0x33, 0x83, 0x33, 0x33, 0x01,
    0x08, 0x20, 0x33, 0x83, 0x33, 0x13, 0x00, 0x08, 0x00, 0x11, 0x81, 0x11,
    0x01, 0x00, 0x08, 0x00, 0x00, 0x81, 0x01, 0x00, 0x00, 0x09, 0x00, 0x3b,
};

constexpr FXColor kTransparentGrey = FXRGB(192, 192, 192);

// The toggle lists' icon list: columns of small icons, sized to the items, filling its place.
constexpr FXuint kIconListOptions = FXuint(ICONLIST_COLUMNS) | ICONLIST_MINI_ICONS | ICONLIST_AUTOSIZE | LAYOUT_FILL;
constexpr FXuint kScrollListOptions = FXuint(LIST_MULTIPLESELECT) | LAYOUT_FILL;
// The asserted values pin the combined bits, so a toolkit whose flags differ stops the build
// instead of quietly changing how the lists behave.
static_assert(kIconListOptions == 0x2c00c00 && kScrollListOptions == 0x300c00);
// Both scroll bars off; and the vertical one always shown with no horizontal one.
constexpr FXuint kNoScrollBars = HSCROLLING_OFF | VSCROLLING_OFF;
constexpr FXuint kVerticalScrollBar = FXuint(HSCROLLING_OFF) | VSCROLLER_ALWAYS;
// The mask covers both settings above (0x38000 lies within 0x78000), so clearing it removes an
// earlier scroll bar choice completely before one of them is set.
constexpr FXuint kScrollBarBits = kNoScrollBars;
static_assert(kNoScrollBars == 0x78000 && kVerticalScrollBar == 0x38000);

// A picture shown after the control was made: created first when the display was not open at
// construction (a no-op once it exists).
FXIcon* Created(FXIcon* icon)
{
    icon->create();
    return icon;
}

FXString ToFx(const KTools::String& text) { return FXString(text.c_str()); }

// The list element's index from the notification's (negative: from the end), -1 when outside.
int ElementIndex(const ObsList<bool>& list, int index)
{
    // With four elements, -1 becomes 3 and -4 becomes 0, while -5 and 4 both answer -1.
    if (index < 0) index += list.Count();
    return index >= 0 && index < list.Count() ? index : -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Toggle list

FXDEFMAP(KELToggleList) KELToggleListMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, KELToggleList::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, KELToggleList::onLeftBtnRelease),
};
FXIMPLEMENT(KELToggleList, FXIconList, KELToggleListMap, ARRAYNUMBER(KELToggleListMap))

KELToggleList::KELToggleList(ObsList<bool>* list, const KTools::List<KTools::String>& labels, FXComposite* parent,
                             FXObject*, FXSelector message, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                             bool exclusive)
    : FXIconList(parent, nullptr, message, opts | kIconListOptions, x, y, w, h),
      on_(new FXGIFIcon(getApp(), kToggleOnGif, kTransparentGrey)),
      off_(new FXGIFIcon(getApp(), kToggleOffGif, kTransparentGrey)),
      exclusive_(exclusive)
{
    // Binding comes first because Reset writes to the list through Bound().
    Bind(list);
    on_->create();  // a no-op until the application has opened its display
    off_->create();
    // A list that matches the labels in length keeps its values and supplies the pictures.
    // Otherwise Reset overwrites it: two elements with three labels end as three elements, all
    // false. Without a list the items simply start off.
    if (list != nullptr && list->Count() == labels.Count()) {
        for (int i = 0; i < labels.Count(); ++i) appendItem(ToFx(labels[i]), nullptr, Created((*list)[i] ? on_ : off_));
    } else {
        Reset(labels);
    }
}

// Unregistering first means no Update can arrive and use an icon that is already deleted. The
// items share these two icons, which belong to the control.
KELToggleList::~KELToggleList()
{
    regs_.RemoveAll();
    delete on_;
    delete off_;
}

void KELToggleList::Bind(ObsList<bool>* list)
{
    // The same address alone is not enough to skip the work: when the earlier list there has
    // expired, the control must register again with the new one.
    if (list == list_ && Bound() != nullptr) return;
    regs_.RemoveAll();
    list_ = list;
    alive_.reset();
    if (list == nullptr) return;
    // The token expires with the list. From then on Bound() answers null, although list_ still
    // holds the old address.
    alive_ = list->LifetimeToken();
    regs_.Add(*list, this);
}

ObsList<bool>* KELToggleList::Bound() const { return list_ != nullptr && !alive_.expired() ? list_ : nullptr; }

// Appends one item per label, switched off, and refills the bound list with as many false
// elements. The items already shown are not removed here, so SetItems clears them before the call;
// the constructor calls it while the control is still empty.
void KELToggleList::Reset(const KTools::List<KTools::String>& labels)
{
    ObsList<bool>* list = Bound();
    // Without the guard, the clear and append notifications caused below would come back to
    // Update, which would empty the control and add a second, unlabelled item for each label.
    guard_ = true;
    if (list != nullptr) {
        list->BeginUpdate();
        list->Clear();
    }
    for (int i = 0; i < labels.Count(); ++i) {
        appendItem(ToFx(labels[i]), nullptr, Created(off_));
        if (list != nullptr) {
            const bool off = false;
            list->Append(&off);
        }
    }
    if (list != nullptr) list->EndUpdate();  // kind 6 to every observer: the batch has ended
    // The guard is lifted only after EndUpdate, whose notification would otherwise set every
    // picture once more.
    guard_ = false;
}

void KELToggleList::SetItems(ObsList<bool>* list, const KTools::List<KTools::String>& labels)
{
    // The items go before the new list is bound, and Reset then gives that list one false element
    // per label: values it held before the call are lost. A null list leaves a control that shows
    // items but ignores clicks.
    clearItems();
    Bind(list);
    Reset(labels);
}

// Writes one element and its picture. Negative indexes count from the end, so -1 addresses the
// last element; an index outside the list, or a list that is gone, changes nothing.
void KELToggleList::SetItemState(int index, bool state)
{
    ObsList<bool>* list = Bound();
    if (list == nullptr || ElementIndex(*list, index) < 0) return;
    index = ElementIndex(*list, index);
    guard_ = true;
    // The begin and end pair tells the other observers to refresh, while guard_ spares this
    // control a full refresh, since it sets the one changed picture itself.
    list->BeginUpdate();
    (*list)[index] = state;
    // The list may have more elements than the control has items; such an element is still
    // written, but there is no picture to change.
    if (index < getNumItems()) setItemMiniIcon(index, Created(state ? on_ : off_));
    list->EndUpdate();
    guard_ = false;
}

// Brings the items into line with a change of the list. Clearing and appending take effect even
// inside a batch, because the end of a batch refreshes only the pictures of existing items and
// would not correct their number.
void KELToggleList::Update(ObsList<bool>* list, int kind, int index, bool* value)
{
    switch (kind) {
    case ObsList<bool>::kClear:
        if (!guard_) clearItems();
        break;
    case ObsList<bool>::kSetAt: {
        // Inside a batch the picture can wait, as kEndUpdate reads every element again.
        if (guard_ || batch_) break;
        const int i = ElementIndex(*list, index);
        if (i >= 0 && i < getNumItems()) setItemMiniIcon(i, Created(*value ? on_ : off_));
        break;
    }
    case ObsList<bool>::kAppend:
        // The notification carries only the boolean, so an element appended elsewhere gets an item
        // without text.
        if (!guard_) appendItem(FXString::null, nullptr, Created(*value ? on_ : off_));
        break;
    case ObsList<bool>::kBeginUpdate:
        batch_ = true;
        break;
    case ObsList<bool>::kEndUpdate:
        batch_ = false;
        if (!guard_) {
            // The item and element counts can differ, and the smaller one keeps both accesses in
            // range: five items on a list of three refresh items 0 to 2.
            const int n = std::min(getNumItems(), list->Count());
            for (int i = 0; i < n; ++i) setItemMiniIcon(i, Created((*list)[i] ? on_ : off_));
        }
        break;
    default:
        break;
    }
}

// Only notes the item; the value changes on release. The icon list's own press handler is not
// called, so its selection handling does not run.
long KELToggleList::onLeftBtnPress(FXObject*, FXSelector, void* ptr)
{
    NotePress(*this, static_cast<const FXEvent*>(ptr), pressed_);
    return 1;
}

long KELToggleList::onLeftBtnRelease(FXObject*, FXSelector, void* ptr)
{
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    ObsList<bool>* list = Bound();
    if (list == nullptr) return 1;
    if (exclusive_) {
        // In exclusive mode every element is switched off before the clicked one is read, so the
        // toggle below finds false and turns it on. From on, off, off a click on the third gives
        // off, off, on; a click on the first leaves it on. Each SetAt also notifies the other
        // observers, who therefore see the intermediate states.
        for (int i = 0; i < list->Count(); ++i) {
            bool off = false;
            list->SetAt(i, &off);
        }
        // Sets the pictures directly as well, which also covers items beyond the end of the list,
        // for which no notification comes.
        for (int i = 0; i < getNumItems(); ++i) setItemMiniIcon(i, Created(off_));
    }
    const int index = ClickedItem(*this, ev, pressed_, list->Count());
    if (index != -1) {
        // SetAt takes the address of the new value, so the negated element needs a variable of its
        // own.
        bool state = !(*list)[index];
        list->SetAt(index, &state);  // this control's own Update shows the new picture
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Scrolling toggle list

FXDEFMAP(KELScrollToggleList) KELScrollToggleListMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, KELScrollToggleList::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, KELScrollToggleList::onLeftBtnRelease),
};
FXIMPLEMENT(KELScrollToggleList, FXList, KELScrollToggleListMap, ARRAYNUMBER(KELScrollToggleListMap))

KELScrollToggleList::KELScrollToggleList(ObsList<bool>* list, const KTools::List<KTools::String>& labels,
                                         int visibleCount, FXComposite* parent, FXObject*, FXSelector message,
                                         FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXList(parent, nullptr, message, opts | kScrollListOptions, x, y, w, h),
      on_(new FXGIFIcon(getApp(), kToggleOnGif, kTransparentGrey)),
      off_(new FXGIFIcon(getApp(), kToggleOffGif, kTransparentGrey)),
      list_(list)
{
    // Registers before the items exist, but only to hear later changes: the loop below reads the
    // present values itself and, unlike the toggle list, never writes to the list.
    if (list != nullptr) {
        alive_ = list->LifetimeToken();
        regs_.Add(*list, this);
    }
    on_->create();  // a no-op until the application has opened its display
    off_->create();
    // A list shorter than the labels shows the missing elements off rather than reading past it.
    for (int i = 0; i < labels.Count(); ++i) {
        const bool on = list != nullptr && i < list->Count() && (*list)[i];
        appendItem(ToFx(labels[i]), Created(on ? on_ : off_));
    }
    // The scroll bar choice is made once, from the number of labels. Three labels with a visible
    // count of 5 show three rows and no bar; eight labels show five rows and a bar. Five labels
    // also get the bar, as the comparison is strict.
    options &= ~kScrollBarBits;
    if (getNumItems() < visibleCount) {
        visible_ = getNumItems();
        options |= kNoScrollBars;
        scrolling_ = false;
    } else {
        visible_ = visibleCount;
        options |= kVerticalScrollBar;
        scrolling_ = true;
    }
}

KELScrollToggleList::~KELScrollToggleList()
{
    // Ends the notifications before the icons that Update would use are deleted.
    regs_.RemoveAll();
    delete on_;
    delete off_;
}

ObsList<bool>* KELScrollToggleList::Bound() const
{
    return list_ != nullptr && !alive_.expired() ? list_ : nullptr;
}

// Without scrolling the list asks for the height of all its items. With scrolling it asks for the
// visible rows, taking the first item's height for each: five rows of 16 pixels make 80. The empty
// case must be caught before item 0 is asked for its height.
FXint KELScrollToggleList::getDefaultHeight()
{
    if (!scrolling_) return getContentHeight();
    return getNumItems() > 0 ? visible_ * getItemHeight(0) : 0;
}

// The toolkit's own content size places the items (after a change of items); the size itself is
// taken from the items.
FXint KELScrollToggleList::getContentWidth()
{
    FXList::getContentWidth();
    // Starting from 0 gives an empty list a width of 0; otherwise the widest item decides.
    FXint w = 0;
    for (int i = 0; i < getNumItems(); ++i) w = std::max(w, getItemWidth(i));
    return w;
}

FXint KELScrollToggleList::getContentHeight()
{
    FXList::getContentHeight();
    // Items are added up one by one, so rows of different heights are counted correctly.
    FXint h = 0;
    for (int i = 0; i < getNumItems(); ++i) h += getItemHeight(i);
    return h;
}

// Sets one item's picture from the list's present value. An item without an element is shown off,
// and an index without an item, or a list that is gone, is ignored.
void KELScrollToggleList::ShowElement(int index)
{
    ObsList<bool>* list = Bound();
    if (list == nullptr || index < 0 || index >= getNumItems()) return;
    setItemIcon(index, Created(index < list->Count() && (*list)[index] ? on_ : off_));
}

void KELScrollToggleList::Update(ObsList<bool>* list, int kind, int index, bool* value)
{
    switch (kind) {
    case ObsList<bool>::kSetAt: {
        // A single change inside a batch is skipped because the end of the batch refreshes every
        // item.
        if (guard_ || batch_) break;
        const int i = ElementIndex(*list, index);
        if (i >= 0 && i < getNumItems()) setItemIcon(i, Created(*value ? on_ : off_));
        break;
    }
    case ObsList<bool>::kBeginUpdate:
        batch_ = true;
        break;
    case ObsList<bool>::kEndUpdate:
        batch_ = false;
        if (!guard_)
            for (int i = 0; i < getNumItems(); ++i) ShowElement(i);
        break;
    default:  // a cleared or appended list keeps the items: they follow the labels
        break;
    }
}

long KELScrollToggleList::onLeftBtnPress(FXObject*, FXSelector, void* ptr)
{
    NotePress(*this, static_cast<const FXEvent*>(ptr), pressed_);
    return 1;
}

long KELScrollToggleList::onLeftBtnRelease(FXObject*, FXSelector, void* ptr)
{
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    ObsList<bool>* list = Bound();
    if (list == nullptr) return 1;
    // The element count is the limit here, so a click on a label that has no element changes
    // nothing and the access below stays in range.
    const int index = ClickedItem(*this, ev, pressed_, list->Count());
    if (index != -1) {
        bool state = !(*list)[index];
        list->SetAt(index, &state);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Radio list

FXDEFMAP(KELRadioList) KELRadioListMap[] = {
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, KELRadioList::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, KELRadioList::onLeftBtnRelease),
};
FXIMPLEMENT(KELRadioList, FXIconList, KELRadioListMap, ARRAYNUMBER(KELRadioListMap))

KELRadioList::KELRadioList(ObsInt* value, const KTools::List<KTools::String>& labels, FXComposite* parent,
                           FXObject*, FXSelector message, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXIconList(parent, nullptr, message, opts | kIconListOptions, x, y, w, h),
      off_(new FXGIFIcon(getApp(), kRadioOffGif, kTransparentGrey)),
      on_(new FXGIFIcon(getApp(), kRadioOnGif, kTransparentGrey)),
      value_(value)
{
    if (value != nullptr) {
        // Set runs before this control registers: other observers hear of the 0, but Update is not
        // called on a list that has no items yet.
        value->Set(0);  // a new list starts at its first item, and says so
        alive_ = value->LifetimeToken();
        regs_.Add(*value, this, -1);
    }
    // Matches the first item, which is built with the "on" picture below; the next Update relies
    // on it to find the mark it must take away.
    current_ = 0;
    off_->create();
    on_->create();
    for (int i = 0; i < labels.Count(); ++i) appendItem(ToFx(labels[i]), nullptr, Created(i == 0 ? on_ : off_));
}

KELRadioList::~KELRadioList()
{
    // As in the other lists, registrations end before the pictures are deleted.
    regs_.RemoveAll();
    delete off_;
    delete on_;
}

// Replaces the items without touching the value. All of them start off, so no item is marked until
// the value is next set, even if it is set to the number it already has.
void KELRadioList::SetItems(const KTools::List<KTools::String>& labels)
{
    clearItems();
    for (int i = 0; i < labels.Count(); ++i) appendItem(ToFx(labels[i]), nullptr, Created(off_));
}

// The list asks for the full size of its contents, so it needs no scrolling where the layout
// grants that size.
FXint KELRadioList::getDefaultWidth() { return getContentWidth(); }
FXint KELRadioList::getDefaultHeight() { return getContentHeight(); }

void KELRadioList::Update(int value, int)
{
    // The old mark goes before the new one is set; in the other order, setting the same value
    // again would leave its item off. Going from 0 to 2 switches item 0 off and item 2 on.
    if (current_ >= 0 && current_ < getNumItems()) setItemMiniIcon(current_, Created(off_));
    if (value >= 0 && value < getNumItems()) setItemMiniIcon(value, Created(on_));
    // A value without an item, such as -1, is remembered too: nothing is marked, and the range
    // test above then skips the switching off at the next change.
    current_ = value;
}

long KELRadioList::onLeftBtnPress(FXObject*, FXSelector, void* ptr)
{
    NotePress(*this, static_cast<const FXEvent*>(ptr), pressed_);
    return 1;
}

long KELRadioList::onLeftBtnRelease(FXObject*, FXSelector, void* ptr)
{
    const FXEvent* ev = static_cast<const FXEvent*>(ptr);
    // An integer has no element count to respect, so the limit is the largest int and only the
    // items restrict the click.
    const int index = ClickedItem(*this, ev, pressed_, std::numeric_limits<int>::max());
    if (index != -1) {
        // Set must run while current_ still names the old item, because Update uses it to remove
        // the old mark. Assigning the new index first would leave two items marked.
        if (value_ != nullptr && !alive_.expired()) value_->Set(index);  // Update shows it
        current_ = index;
    }
    return 1;
}
