/*
 * Implements the modal page dialog, the page base class and the dictionary through which pages
 * share named values. A button press arrives as a message at the dialog, which looks up its page,
 * lets it check and store its entries, and then calls the toolkit's own accept or cancel handler
 * to end the modal run. Values shared by name are stored as a kind code with an untyped address,
 * so reads and writes compare the kind before casting. Enable groups belong to the page that made
 * them, while the shared values must be kept alive by whoever entered them.
 */
#include "gui/kit/dialogs/kel_dialog_box.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/window_closing.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// KELDialogBox numbers its own commands from a literal 63. If the toolkit's ids moved, a page
// button could share an id with a toolkit command, so the build stops here instead.
static_assert(FXDialogBox::ID_CANCEL == 60 && FXDialogBox::ID_ACCEPT == 61,
              "the page dialog's button ids follow the toolkit dialog's own");

// ---------------------------------------------------------------------------------------------
// KELDataMixin

void KELDataMixin::InsertData(const KTools::String& name, std::int32_t kind, void* address)
{
    // Both fields are overwritten, so entering a name again leaves nothing of its earlier kind or
    // address. The address is kept as given and has to stay valid for as long as the entry may be
    // read.
    KELTypedRef& entry = data.FindOrInsert(name);
    entry.kind = kind;
    entry.address = address;
}

const KELTypedRef* KELDataMixin::LookupData(const KTools::String& name) const
{
    return data.Lookup(name);
}

void* KELDataMixin::DataOfKind(const KTools::String& name, std::int32_t kind) const
{
    const KELTypedRef* entry = data.Lookup(name);
    // A void pointer carries no type, so this comparison is what makes the caller's cast valid. A
    // missing name and a different kind both give null and cannot be told apart here.
    return entry != nullptr && entry->kind == kind ? entry->address : nullptr;
}

namespace {

// A plain list takes the values at once; an observed one is emptied and filled element by
// element so that its observers follow every step. The values are copied first: the caller may
// pass the very list that is entered.
template <class T>
void AssignList(const KELTypedRef* entry, std::int32_t plainKind, std::int32_t observedKind,
                const KTools::List<T>& values)
{
    // T must be the element type of both kinds passed in, because the casts below rely on the kind
    // code alone. An unknown name, or an entry of some third kind, changes nothing.
    if (entry == nullptr) return;
    if (entry->kind == plainKind) {
        *static_cast<KTools::List<T>*>(entry->address) = values;
    } else if (entry->kind == observedKind) {
        // Clear would otherwise empty the source too when `values` is the entered list, and the
        // loop would then append nothing.
        const KTools::List<T> copy = values;
        auto* list = static_cast<ObsList<T>*>(entry->address);
        list->Clear();
        for (int i = 0; i < copy.Count(); ++i) list->Append(&copy[i]);
    }
}

}  // namespace

// Numbers are not converted between kinds: an entry of kind kDouble holding 2.5 reads as 0 here,
// not 2. A result of 0 can therefore mean a stored zero, a missing name or another kind.
int KELDataMixin::GetInt(const KTools::String& name) const
{
    const KELTypedRef* entry = data.Lookup(name);
    if (entry == nullptr) return 0;
    switch (entry->kind) {
    case kInt: return *static_cast<const int*>(entry->address);
    case kObsInt: return static_cast<const ObsInt*>(entry->address)->Get();
    default: return 0;
    }
}

double KELDataMixin::GetDouble(const KTools::String& name) const
{
    const KELTypedRef* entry = data.Lookup(name);
    if (entry == nullptr) return 0.0;
    switch (entry->kind) {
    case kDouble: return *static_cast<const double*>(entry->address);
    case kObsDouble: return static_cast<const ObsDouble*>(entry->address)->Get();
    default: return 0.0;
    }
}

KTools::String KELDataMixin::GetText(const KTools::String& name) const
{
    const KELTypedRef* entry = data.Lookup(name);
    if (entry == nullptr) return KTools::String();
    switch (entry->kind) {
    case kString: return *static_cast<const KTools::String*>(entry->address);
    case kObsString: return static_cast<const ObsString*>(entry->address)->Get();
    // The toolkit string is converted through its C text, so the caller gets an independent copy
    // in the program's own string type.
    case kFxString: return KTools::String(static_cast<const FXString*>(entry->address)->text());
    default: return KTools::String();
    }
}

bool KELDataMixin::GetBool(const KTools::String& name, bool fallback) const
{
    const KELTypedRef* entry = data.Lookup(name);
    if (entry == nullptr) return fallback;
    switch (entry->kind) {
    case kBool: return *static_cast<const bool*>(entry->address);
    case kObsBool: return static_cast<const ObsBool*>(entry->address)->Get();
    // The fallback also covers an entry of the wrong kind: a kInt entry holding 0 reads as true
    // under the default fallback.
    default: return fallback;
    }
}

void KELDataMixin::SetInt(const KTools::String& name, int value)
{
    const KELTypedRef* entry = data.Lookup(name);
    if (entry == nullptr) return;
    // A plain int is written in place and nobody is notified; pages that must react to the change
    // need the value entered as kObsInt.
    if (entry->kind == kInt) *static_cast<int*>(entry->address) = value;
    else if (entry->kind == kObsInt) static_cast<ObsInt*>(entry->address)->Set(value);
}

void KELDataMixin::SetDouble(const KTools::String& name, double value)
{
    const KELTypedRef* entry = data.Lookup(name);
    if (entry == nullptr) return;
    if (entry->kind == kDouble) *static_cast<double*>(entry->address) = value;
    else if (entry->kind == kObsDouble) static_cast<ObsDouble*>(entry->address)->Set(value);
}

void KELDataMixin::SetText(const KTools::String& name, const KTools::String& value)
{
    const KELTypedRef* entry = data.Lookup(name);
    if (entry == nullptr) return;
    if (entry->kind == kString) *static_cast<KTools::String*>(entry->address) = value;
    else if (entry->kind == kObsString) static_cast<ObsString*>(entry->address)->Set(value);
    else if (entry->kind == kFxString) *static_cast<FXString*>(entry->address) = value.CStr();
}

void KELDataMixin::SetBool(const KTools::String& name, bool value)
{
    const KELTypedRef* entry = data.Lookup(name);
    if (entry == nullptr) return;
    if (entry->kind == kBool) *static_cast<bool*>(entry->address) = value;
    else if (entry->kind == kObsBool) static_cast<ObsBool*>(entry->address)->Set(value);
}

void KELDataMixin::SetDoubles(const KTools::String& name, const KTools::List<double>& values)
{
    // An entry of kind kObsDoubleCheckList matches neither code and is left as it is, although it
    // also concerns doubles.
    AssignList(data.Lookup(name), kDoubleList, kObsDoubleList, values);
}

void KELDataMixin::SetBools(const KTools::String& name, const KTools::List<bool>& values)
{
    AssignList(data.Lookup(name), kBoolList, kObsBoolList, values);
}

void KELDataMixin::SetVectors(const KTools::String& name, const KTools::List<KTools::Vec3D>& values)
{
    AssignList(data.Lookup(name), kVec3List, kObsVec3List, values);
}

// ---------------------------------------------------------------------------------------------
// KELDialogContainer

FXIMPLEMENT(KELDialogContainer, FXVerticalFrame, nullptr, 0)

KELDialogContainer::KELDialogContainer(FXComposite* parent, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                                       FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXVerticalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs)
{
}

// ---------------------------------------------------------------------------------------------
// KELDialogPanel

FXDEFMAP(KELDialogPanel) KELDialogPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, KELDialogPanel::onPaint),
};

FXIMPLEMENT(KELDialogPanel, FXHorizontalFrame, KELDialogPanelMap, ARRAYNUMBER(KELDialogPanelMap))

KELDialogPanel::KELDialogPanel(FXComposite* parent, KELDataMixin* pageData, FXuint opts, FXint x, FXint y,
                               FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXHorizontalFrame(parent, opts | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, w, h, pl, pr, pt, pb, hs, vs),
      data(pageData)
{
}

// Emptying the list from the back fixes the order among the groups, so a later group never
// outlives an earlier one.
KELDialogPanel::~KELDialogPanel()
{
    // The groups go before the toolkit frame and the child windows they switch, latest first.
    for (int i = enableGroups.Count() - 1; i >= 0; --i) enableGroups[i].reset();
    enableGroups.Clear();
}

// Passes painting on to the frame unchanged; the message map routes paint events through here.
long KELDialogPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    return FXHorizontalFrame::onPaint(sender, sel, ptr);
}

KELEnableGroupObs* KELDialogPanel::AddEnableGroup(ObsBool& value)
{
    auto* group = new KELEnableGroupObs(value);
    // The list takes ownership at once, and the returned pointer is a loan that ends with the
    // page. Callers must not delete it.
    enableGroups.Append(std::unique_ptr<KELEnableGroupBase>(group));
    return group;
}

KELEnableGroupObs* KELDialogPanel::AddEnableGroup(ObsInt& value, int low, int high)
{
    // The bounds go to the group as they are; a negative `high` is not resolved here.
    auto* group = new KELEnableGroupObs(value, low, high);
    enableGroups.Append(std::unique_ptr<KELEnableGroupBase>(group));
    return group;
}

KELEnableAndGroupObs* KELDialogPanel::AddAndGroup()
{
    auto* group = new KELEnableAndGroupObs();
    enableGroups.Append(std::unique_ptr<KELEnableGroupBase>(group));
    return group;
}

KELEnableOrGroupObs* KELDialogPanel::AddOrGroup()
{
    auto* group = new KELEnableOrGroupObs();
    enableGroups.Append(std::unique_ptr<KELEnableGroupBase>(group));
    return group;
}

void KELDialogPanel::FitParent()
{
    // Inside a KELDialogBox the parent is the container frame, not the dialog window. A page
    // without a parent does nothing.
    if (FXWindow* p = getParent()) p->resize(p->getDefaultWidth(), p->getDefaultHeight());
}

// ---------------------------------------------------------------------------------------------
// KELDialogBox

FXDEFMAP(KELDialogBox) KELDialogBoxMap[] = {
    FXMAPFUNC(SEL_UPDATE, KELDialogBox::ID_ACCEPT_PAGE, KELDialogBox::onUpdAccept),
    FXMAPFUNC(SEL_COMMAND, KELDialogBox::ID_ACCEPT_PAGE, KELDialogBox::onCmdAccept),
    FXMAPFUNC(SEL_COMMAND, KELDialogBox::ID_ACCEPT_NOVERIFY, KELDialogBox::onCmdAcceptNoVerify),
    FXMAPFUNC(SEL_COMMAND, KELDialogBox::ID_CANCEL_PAGE, KELDialogBox::onCmdCancelPage),
    FXMAPFUNC(SEL_COMMAND, KELDialogBox::ID_EXTRA, KELDialogBox::onCmdExtra),
};

FXIMPLEMENT(KELDialogBox, FXDialogBox, KELDialogBoxMap, ARRAYNUMBER(KELDialogBoxMap))

namespace {

constexpr FXuint kButtonOpts = FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y;

}  // namespace

KELDialogBox::KELDialogBox(FXWindow* owner, const FXString& title, FXuint opts, FXint x, FXint y, FXint w,
                           FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs, FXint vs)
    : FXDialogBox(owner, title, KelKit::WithCloseButton(opts), x, y, w, h, pl, pr, pt, pb, hs, vs)
{
    // Creation order sets the layout: children packed to the bottom stack upwards, so the button
    // row comes first, the separator lands above it, and the container, made last, fills what is
    // left.
    buttonRow = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | FXuint(PACK_UNIFORM_HEIGHT), 0, 0, 0, 0,
                                      0, 0, 0, 0, 4, 4);
    // The target id is the dialog's own, not the toolkit's ID_ACCEPT, which would close the dialog
    // without asking the page.
    acceptButton = new FXButton(buttonRow, KTools::Translate("&Accept"), nullptr, this, ID_ACCEPT_PAGE,
                                kButtonOpts | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
    cancelButton = new FXButton(buttonRow, KTools::Translate("&Cancel"), nullptr, this, ID_CANCEL_PAGE,
                                BUTTON_DEFAULT | kButtonOpts, 0, 0, 0, 0, 12, 12, 2, 2);
    new FXHorizontalSeparator(this, FXuint(SEPARATOR_GROOVE) | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 1, 1, 0, 0);
    container = new KELDialogContainer(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

// The dictionary goes with the mixin part; the values it points to belong to others.
KELDialogBox::~KELDialogBox() = default;

FXuint KELDialogBox::execute(FXuint placement)
{
    // Cleared on each run, so a dialog executed twice does not report a press from the first run.
    extraAcceptPressed = false;
    return FXDialogBox::execute(placement);
}

void KELDialogBox::AddAcceptButton(const FXString& text)
{
    // The old caption has to be read before setText replaces it. With Accept showing "&Accept" and
    // `text` being "Check", the new button shows "&Accept" and skips Verify, while the original
    // shows "Check" and still verifies. Both pack from the right, so the new one stands to the
    // left of the original.
    extraAcceptButton = new FXButton(buttonRow, acceptButton->getText(), nullptr, this, ID_ACCEPT_NOVERIFY,
                                     kButtonOpts | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);
    acceptButton->setText(text);
    // A nonzero id means the row already exists on the display, so a late child must be created
    // and the row laid out again. Before that, the dialog's own create() covers the new button.
    if (buttonRow->id()) {
        extraAcceptButton->create();
        buttonRow->recalc();
    }
}

void KELDialogBox::AddExtraButton(const FXString& text)
{
    extraButton = new FXButton(buttonRow, text, nullptr, this, ID_EXTRA, kButtonOpts, 0, 0, 0, 0, 12, 12, 2, 2);
    if (buttonRow->id()) {
        extraButton->create();
        buttonRow->recalc();
    }
}

KELDialogPanel* KELDialogBox::Page() const
{
    // Only the first child counts, and nothing is cached, so a page swapped in while the dialog is
    // open is used from the next message on.
    return container != nullptr ? dynamic_cast<KELDialogPanel*>(container->getFirst()) : nullptr;
}

void KELDialogBox::AcceptNow()
{
    // Calling the base handler directly ends the modal loop with a nonzero result and does not
    // pass through onCmdAccept again.
    FXDialogBox::onCmdAccept(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
}

void KELDialogBox::CancelNow()
{
    // Ends the modal loop with 0, the result RunChooser takes as no choice made.
    FXDialogBox::onCmdCancel(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
}

long KELDialogBox::onUpdAccept(FXObject* sender, FXSelector, void*)
{
    KELDialogPanel* page = Page();
    if (page == nullptr || sender == nullptr) return 1;
    // The toolkit sends update messages repeatedly while idle, so IsValid runs often and should be
    // quick and free of side effects. The answer goes back to whichever widget asked. The button
    // of AddAcceptButton uses another id and is not greyed by this.
    sender->handle(this, FXSEL(SEL_COMMAND, page->IsValid() ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), nullptr);
    return 1;
}

long KELDialogBox::onCmdAccept(FXObject*, FXSelector, void*)
{
    // With a single accepting button there is nothing to tell apart, and the flag stays false.
    if (extraAcceptButton != nullptr) extraAcceptPressed = true;
    KELDialogPanel* page = Page();
    if (page == nullptr) {
        AcceptNow();
        return 1;
    }
    // An edit still waiting in a bound field belongs to what is verified and applied.
    KelKit::FlushPendingEdits(this);
    // A refusal leaves the dialog open with nothing applied. Apply must come before AcceptNow,
    // since the caller may read the data as soon as execute returns.
    if (!page->Verify()) return 1;
    page->Apply();
    AcceptNow();
    return 1;
}

long KELDialogBox::onCmdAcceptNoVerify(FXObject*, FXSelector, void*)
{
    if (KELDialogPanel* page = Page()) {
        // Skipping Verify does not skip the flush, or text still being typed would be missing from
        // what Apply stores. Apply can be reached here while IsValid is false, so pages must cope
        // with incomplete entries.
        KelKit::FlushPendingEdits(this);
        page->Apply();
    }
    AcceptNow();
    return 1;
}

long KELDialogBox::onCmdCancelPage(FXObject*, FXSelector, void*)
{
    KELDialogPanel* page = Page();
    // Pending edits are not flushed on this path, and Apply is not called. Without a page there is
    // nobody to object, and the dialog closes.
    if (page == nullptr || page->ConfirmCancel()) CancelNow();
    return 1;
}

long KELDialogBox::onCmdExtra(FXObject* sender, FXSelector sel, void* ptr)
{
    // execute returns 0 after Cancel and after the extra button alike; this flag lets the caller
    // distinguish them.
    extraButtonPressed = true;
    return onCmdCancelPage(sender, sel, ptr);
}
