/*
 * Lets the user keep cameras as named views: save, apply, rename, delete, make one the default,
 * and exchange them through camera files and archives. The views live in the shared ViewMngrBase
 * store. A box registers there as an observer, and ViewsChanged rebuilds its list from the store's
 * names, so list rows and store indexes run in parallel and the selected row serves directly as a
 * store index. Commands change the store or drive the box's controller and leave the list to the
 * observer call. Save, read and rename share one loop: find the name, ask before overwriting, and
 * ask for another name on No.
 */
#include "gui/prefs/kel_named_views.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/base/rle_decoder.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/models/view_names.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::Translate;

// ---- the naming page ---------------------------------------------------------------------------

FXDEFMAP(KELViewNamePanel) KELViewNamePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELViewNamePanel::ID_NAME, KELViewNamePanel::onCmdName),
};
FXIMPLEMENT(KELViewNamePanel, KELDialogPanel, KELViewNamePanelMap, ARRAYNUMBER(KELViewNamePanelMap))

KELViewNamePanel::KELViewNamePanel(FXComposite* parent, KELDialogBox* dialog, ObsString* name, ObsBool* saveInFile)
    : KELDialogPanel(parent, dialog), dialog_(dialog), name_(name), saveInFile_(saveInFile)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, Translate("New name: "));
    // Both controls are bound to the caller's observables, so the dialog returns nothing but
    // accepted or not. With TEXTFIELD_ENTER_ONLY the field sends its command on Enter alone;
    // without it, leaving the field would also reach onCmdName and accept the page.
    field_ = new KELStringFieldObs(name, row, 20, this, ID_NAME, FXuint(TEXTFIELD_ENTER_ONLY) | LAYOUT_FILL_X);
    // A null saveInFile leaves the check box out, as when a view is renamed or read.
    if (saveInFile != nullptr) new KELCheckButtonObs(saveInFile, column, Translate("Save view in a .cam file"));
}

long KELViewNamePanel::onCmdName(FXObject*, FXSelector, void*)
{
    // Enter in the field does what accepting the page does. The page also works without a dialog,
    // and Enter then has no effect.
    if (dialog_ != nullptr) dialog_->handle(this, FXSEL(SEL_COMMAND, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
    return 1;
}

// ---- the icons ---------------------------------------------------------------------------------

namespace {

using Pixel = std::array<unsigned char, 4>;
constexpr Pixel kClear = {0, 0, 0, 0};
constexpr Pixel kInk = {20, 40, 110, 255};
constexpr Pixel kFace = {170, 195, 230, 255};

using KelGui::RleIconData;

// An arrow from the middle towards (dx, dy): the direction the eye looks from.
std::vector<unsigned char> ArrowIcon(int dx, int dy)
{
    // The offset from (8, 8) is split into a part along the arrow and a part across it. For (-1,
    // 0) along is 8 - x and across is |y - 8|: the shaft covers x 7 to 14 and y 7 to 9.
    return RleIconData([dx, dy](int x, int y) {
        const int along = (x - 8) * dx + (y - 8) * dy;     // towards the tip
        const int across = std::abs((x - 8) * dy - (y - 8) * dx);
        if (along >= -6 && along <= 1 && across <= 1) return kInk;    // shaft
        // The head narrows by one pixel per step: half-width 4 at along 2, 0 at along 6. For (-1,
        // 0) the tip is therefore the single pixel (2, 8).
        if (along >= 2 && along <= 6 && across <= 6 - along) return kInk;  // head
        return kClear;
    });
}

// Front: the eye on +z, a dot seen head on; back: a cross, the tail of the arrow.
std::vector<unsigned char> AxisIcon(bool towards)
{
    // The centre 7.5 lies between pixels, which keeps the ring symmetric over columns 0 to 15. The
    // ring is tested first, so the cross only fills its inside: (3, 3) has r about 6.4 and belongs
    // to the ring, (4, 4) has r about 4.9 and belongs to the cross.
    return RleIconData([towards](int x, int y) {
        const double r = std::hypot(x - 7.5, y - 7.5);
        if (r >= 5.5 && r < 7.0) return kInk;
        if (towards && r < 2.5) return kInk;
        if (!towards && r < 5.5 && (std::abs(x - y) <= 0 || std::abs(x + y - 15) <= 0)) return kInk;
        return kClear;
    });
}

// Perspective: a frustum opening to the right; parallel: a band of constant height.
std::vector<unsigned char> ProjectionIcon(bool perspective)
{
    return RleIconData([perspective](int x, int y) {
        // Integer division makes the frustum grow in steps: at x = 1 half is 1, giving rows 7 to
        // 8, and at x = 14 it is 1 + 84 / 15 = 6, giving rows 2 to 13. The parallel band has rows
        // 3 to 12 in every column.
        const int half = perspective ? 1 + x * 6 / 15 : 5;
        const int top = 8 - half, bottom = 7 + half;
        if (x < 1 || x > 14 || y < top || y > bottom) return kClear;
        if (x == 1 || x == 14 || y == top || y == bottom) return kInk;
        return kFace;
    });
}

// Gives the pixels of icon k, which must be 0 to 7 as nothing checks it. The order has to match
// kButtonTexts and, for the first six, the ID_VIEW_ ids.
const std::vector<unsigned char>& IconData(int k)
{
    // Built at the first call and kept for the whole run, so several boxes share the data and
    // pointers into it stay valid.
    static const std::vector<unsigned char> data[8] = {
        ArrowIcon(-1, 0), ArrowIcon(1, 0), ArrowIcon(0, -1), ArrowIcon(0, 1),
        AxisIcon(true),   AxisIcon(false), ProjectionIcon(true), ProjectionIcon(false),
    };
    return data[k];
}

// The button texts: label (none), tooltip, status-line help.
const char* const kButtonTexts[8] = {
    "\tLeft view\tView from the negative x axis.",   "\tRight view\tView from the positive x axis.",
    "\tTop view\tView from the positive y axis.",    "\tBottom view\tView from the negative y axis.",
    "\tFront view\tView from the positive z axis.",  "\tBack view\tView from the negative z axis.",
    "\tPerspective projection\tPerspective projection.", "\tParallel projection\tParallel projection.",
};

// The process-wide counter of proposed names: shared by every box, never lowered.
int gNameCounter = 1;

}  // namespace

// ---- the box -----------------------------------------------------------------------------------

FXDEFMAP(KELNamedViews) KELNamedViewsMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_SAVE, KELNamedViews::onCmdSave),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_APPLY, KELNamedViews::onCmdApply),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_SET_DEFAULT, KELNamedViews::onCmdSetDefault),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_RENAME, KELNamedViews::onCmdRename),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_DELETE, KELNamedViews::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_SAVE_ALL, KELNamedViews::onCmdSaveAll),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_READ_ALL, KELNamedViews::onCmdReadAll),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_READ, KELNamedViews::onCmdRead),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_VIEW_LEFT, KELNamedViews::onCmdStandardView),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_VIEW_RIGHT, KELNamedViews::onCmdStandardView),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_VIEW_TOP, KELNamedViews::onCmdStandardView),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_VIEW_BOTTOM, KELNamedViews::onCmdStandardView),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_VIEW_FRONT, KELNamedViews::onCmdStandardView),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_VIEW_BACK, KELNamedViews::onCmdStandardView),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_PERSPECTIVE, KELNamedViews::onCmdProjection),
    FXMAPFUNC(SEL_COMMAND, KELNamedViews::ID_PARALLEL, KELNamedViews::onCmdProjection),
    FXMAPFUNC(SEL_SELECTED, KELNamedViews::ID_LIST, KELNamedViews::onSelectView),
    FXMAPFUNC(SEL_DOUBLECLICKED, KELNamedViews::ID_LIST, KELNamedViews::onCmdApply),
    FXMAPFUNC(SEL_DESELECTED, KELNamedViews::ID_LIST, KELNamedViews::onDeselectView),
};
// The six standard views share one handler and the two projections another; each tells its buttons
// apart by the id in the selector. A double click on a list row takes the same path as Apply.
FXIMPLEMENT(KELNamedViews, FXVerticalFrame, KELNamedViewsMap, ARRAYNUMBER(KELNamedViewsMap))

KELNamedViews::KELNamedViews(FXComposite* parent, KELView::ViewController* controller, bool orthographic, FXuint opts,
                             FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb, FXint hs,
                             FXint vs)
    : FXVerticalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), controller_(controller), prefix_(KelViewNames::kPrefix)
{
    // The box owns the icons and the buttons below take plain pointers to them, so they are made
    // first.
    for (int k = 0; k < 8; ++k) icons_[k] = std::make_unique<KELRleIcon>(getApp(), IconData(k).data(), IconData(k).size());

    auto* listFrame = new FXVerticalFrame(this, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                          0, 0, 0, 0);
    list_ = new FXList(listFrame, this, ID_LIST, FXuint(LIST_SINGLESELECT) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    list_->setNumVisible(4);

    auto* row = new FXHorizontalFrame(this, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    saveButton_ = new FXButton(row, Translate("Save\tsave the current view as a named view\tsave the current view as a named view"),
                               nullptr, this, ID_SAVE, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    readButton_ = new FXButton(row, Translate("Read\tread one veiw from a camera file\tread one veiw from a camera file"),
                               nullptr, this, ID_READ, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);

    // Row by row: left, right, top, perspective; bottom, front, back, parallel.
    auto* grid = new FXMatrix(this, 4, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1);
    // These are indexes into the icon and text tables, laid out in grid order. Moving a button
    // means changing this line alone; reordering the tables would break the link to the ids.
    const int order[8] = {0, 1, 2, 6, 3, 4, 5, 7};
    for (int k : order) {
        // The first six ids are computed, so they must be consecutive in table order: k = 4, the
        // front view, becomes ID_VIEW_LEFT + 4. The projections have ids of their own.
        const FXSelector id = k < 6 ? FXSelector(ID_VIEW_LEFT + k) : (k == 6 ? FXSelector(ID_PERSPECTIVE) : FXSelector(ID_PARALLEL));
        auto* button = new FXButton(grid, Translate(kButtonTexts[k]), icons_[k].get(), this, id,
                                    FXuint(BUTTON_TOOLBAR) | FRAME_RAISED | ICON_ABOVE_TEXT);
        if (k == 6) perspectiveButton_ = button;
        if (k == 7) parallelButton_ = button;
    }
    // Only the buttons are set here; the controller is not told, so the caller's orthographic flag
    // has to agree with its projection.
    perspectiveButton_->setState(orthographic ? STATE_UP : STATE_ENGAGED);
    parallelButton_->setState(orthographic ? STATE_ENGAGED : STATE_UP);

    // Comes after the list is made, because ViewsChanged returns without doing anything while
    // list_ is null.
    ViewMngrBase::Instance().AddViewObserver(this, 0);  // fills the list at once
    observing_ = true;
}

KELNamedViews::~KELNamedViews()
{
    // The store outlives the box and would otherwise go on notifying a destroyed observer.
    if (observing_) ViewMngrBase::Instance().RemoveViewObserver(this);
}

void KELNamedViews::ViewsChanged(ViewMngrBase* manager, int)
{
    if (manager == nullptr || list_ == nullptr) return;
    KTools::List<KTools::String> names;
    manager->GetViewNames(names);
    list_->clearItems();
    for (int i = 0; i < names.Count(); ++i) list_->appendItem(names[i].CStr());
}

void KELNamedViews::SetPerspective()
{
    // The controller and both buttons change together, so exactly one button stays engaged. A box
    // without a controller still switches its buttons, and one without buttons still drives its
    // controller.
    if (controller_ != nullptr) controller_->SetPerspective();
    if (perspectiveButton_ == nullptr) return;
    perspectiveButton_->setState(STATE_ENGAGED);
    parallelButton_->setState(STATE_UP);
}

void KELNamedViews::SetParallel()
{
    if (controller_ != nullptr) controller_->SetParallel();
    if (perspectiveButton_ == nullptr) return;
    perspectiveButton_->setState(STATE_UP);
    parallelButton_->setState(STATE_ENGAGED);
}

bool KELNamedViews::ShowsPerspective() const
{
    // Answers from the button's state, not from the controller.
    return perspectiveButton_ != nullptr && perspectiveButton_->getState() == STATE_ENGAGED;
}

KTools::String KELNamedViews::NextViewName() const
{
    KTools::List<KTools::String> names;
    ViewMngrBase::Instance().GetViewNames(names);
    return KelViewNames::ProposeName(names, prefix_, gNameCounter);
}

int KELNamedViews::FindView(const KTools::String& name) const
{
    // The names are fetched anew at each call, so the index fits the store as it is now; it goes
    // stale once a view is removed. A negative result means no view has the name.
    KTools::List<KTools::String> names;
    ViewMngrBase::Instance().GetViewNames(names);
    return KelViewNames::FindName(names, name);
}

FXuint KELNamedViews::AskOverwrite()
{
    // Returns the id of the button clicked. Callers test for Yes and No and treat whatever else
    // comes back as Cancel.
    return UiPrompter::Current().Message(MessageKind::Question, this, Translate("Existing Name"),
                                         Translate("A view with this name exists. Overwrite it?"), MBOX_YES_NO_CANCEL);
}

bool KELNamedViews::RunNameDialog(const char* title, ObsString& name, ObsBool* saveInFile)
{
    KELDialogBox dialog(this, Translate(title), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* page = new KELViewNamePanel(dialog.container, &dialog, &name, saveInFile);
    name.Set(name.Get());  // the field shows the name
    // The window must exist before its field can take the focus. Selecting the whole text lets the
    // first key typed replace the proposed name.
    dialog.create();
    page->NameField()->selectAll();
    page->NameField()->setFocus();
    return UiPrompter::Current().RunModal(dialog) != 0;
}

long KELNamedViews::onCmdSave(FXObject*, FXSelector, void*)
{
    ObsString name(NextViewName());
    ObsBool saveInFile(false);
    int saved = -1;  // the view written to the file: -1 the last one
    // Each No comes round to the name dialog again, which still shows the name entered last.
    for (;;) {
        if (!RunNameDialog("Name view", name, &saveInFile)) return 1;
        const int i = FindView(name.Get());
        if (i < 0) {
            ViewMngrBase::Instance().AddViewFromController(name.Get(), controller_);
            saved = -1;
            break;
        }
        const FXuint answer = AskOverwrite();
        if (answer == KELMessageBox::ID_CLICKED_YES) {
            // Overwriting reuses the existing entry, so its index is what the file step needs, not
            // that of the last view.
            ViewMngrBase::Instance().UpdateViewCamera(i, controller_);
            saved = i;
            break;
        }
        if (answer != KELMessageBox::ID_CLICKED_NO) return 1;  // Cancel, or the box closed
    }
    // The store has already changed at this point: cancelling the file dialog gives up the file
    // but keeps the named view.
    if (saveInFile.Get()) {
        std::ofstream out;
        KTools::String path;
        if (AskSaveFile(this, "cam", Translate("Camera"), out, path, name.Get()))
            ViewMngrBase::Instance().WriteCamera(saved, out, controller_);
    }
    return 1;
}

long KELNamedViews::onCmdRead(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    KTools::String path;
    if (!AskOpenFile(this, "cam", Translate("Camera"), in, path)) return 1;
    ViewMngrBase& views = ViewMngrBase::Instance();
    try {
        // The view enters the store under a temporary name, since its final name may still have to
        // be settled with the user. Each way out after a good read either renames it or removes
        // it.
        views.ReadCameraFile(KelViewNames::kTemporaryName, in, controller_);
    } catch (...) {  // an event handler of the toolkit: nothing may unwind through it
        // The camera's observers redraw as it is read: whatever they raise ends the read here.
        KTools::LogCaughtException("KELNamedViews::onCmdRead");
        UiPrompter::Current().Message(MessageKind::Error, this, Translate("File Format Error"),
                                      Translate("Format error in this camera file."), MBOX_OK);
        return 1;
    }
    ObsString name(path.BaseName());
    for (;;) {
        const int i = FindView(name.Get());
        if (i < 0) {
            views.RenameView(KelViewNames::kTemporaryName, name.Get());
            return 1;
        }
        const FXuint answer = AskOverwrite();
        if (answer == KELMessageBox::ID_CLICKED_YES) {
            const KTools::String taken = name.Get();
            // The old view goes first so that its name is free for the rename. RenameView looks
            // the temporary view up by name, so the shift in indexes does no harm.
            views.RemoveView(i);
            views.RenameView(KelViewNames::kTemporaryName, taken);
            return 1;
        }
        // A new name goes back to the check above. Cancel, a closed box or a cancelled name dialog
        // falls through and drops the view just read.
        if (answer == KELMessageBox::ID_CLICKED_NO && RunNameDialog("Rename View", name, nullptr)) continue;
        views.RemoveView(-1);  // the temporary view is the last one
        return 1;
    }
}

long KELNamedViews::onCmdRename(FXObject*, FXSelector, void*)
{
    ViewMngrBase& views = ViewMngrBase::Instance();
    if (selected_ < 0 || selected_ >= views.Views().names.Count()) return 1;
    // A copy, because the store's list changes below and the view must still be found by its old
    // name. With row 3 selected and view 1 overwritten, the renamed view moves to index 2, but
    // oldName still finds it.
    const KTools::String oldName = views.Views().names[selected_];
    ObsString name(oldName);
    for (;;) {
        if (!RunNameDialog("Rename View", name, nullptr)) return 1;
        const int i = FindView(name.Get());
        if (i == selected_) return 1;  // the view's own name: nothing to change
        if (i <= 0) {
            views.RenameView(oldName, name.Get());
            return 1;
        }
        const FXuint answer = AskOverwrite();
        if (answer == KELMessageBox::ID_CLICKED_YES) {
            views.RemoveView(i);
            views.RenameView(oldName, name.Get());
            return 1;
        }
        if (answer != KELMessageBox::ID_CLICKED_NO) return 1;
    }
}

long KELNamedViews::onCmdApply(FXObject*, FXSelector, void*)
{
    // Without a selection selected_ is -1 and nothing happens.
    if (selected_ >= 0) ViewMngrBase::Instance().ApplyView(selected_, controller_);
    return 1;
}

long KELNamedViews::onCmdSetDefault(FXObject*, FXSelector, void*)
{
    if (selected_ >= 0) ViewMngrBase::Instance().SetDefaultView(selected_);
    return 1;
}

long KELNamedViews::onCmdDelete(FXObject*, FXSelector, void*)
{
    // The first view cannot be deleted, though it can be applied or made the default; the test
    // also covers -1, no selection.
    if (selected_ > 0) ViewMngrBase::Instance().RemoveView(selected_);
    return 1;
}

long KELNamedViews::onCmdSaveAll(FXObject*, FXSelector, void*)
{
    std::ofstream out;
    KTools::String path;
    if (AskSaveFile(this, "ava", Translate("View archive"), out, path, "views")) ViewMngrBase::Instance().WriteViews(out);
    return 1;
}

long KELNamedViews::onCmdReadAll(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    KTools::String path;
    if (!AskOpenFile(this, "ava", Translate("View archive"), in, path)) return 1;
    std::stringstream text;
    // The whole archive is held in memory because it is parsed twice, each time from a fresh
    // stream.
    text << in.rdbuf();
    // The store's reader keeps what it read before an error, so the archive is first read into
    // a scratch store: only an archive that reads whole replaces the views.
    try {
        ViewMngrBase scratch;
        std::istringstream trial(text.str());
        KTools::FileIterator it(trial, 0);
        scratch.ReadViews(it);
    } catch (const std::exception&) {
        UiPrompter::Current().Message(MessageKind::Error, this, Translate("File Format Error"),
                                      Translate("Format error in this view archive file."), MBOX_OK);
        return 1;
    }
    std::istringstream again(text.str());
    KTools::FileIterator it(again, 0);
    ViewMngrBase::Instance().ReadViews(it);
    // The view shown then follows the default that came with the new archive.
    ViewMngrBase::Instance().ApplyDefaultView(controller_);
    return 1;
}

long KELNamedViews::onCmdStandardView(FXObject*, FXSelector sel, void*)
{
    // Undoes the sum made when the buttons were built: ID_VIEW_LEFT gives 0 and ID_VIEW_BACK gives
    // 5, so the controller's numbering must follow the order left, right, top, bottom, front,
    // back.
    if (controller_ != nullptr) controller_->SetStandardView(static_cast<int>(FXSELID(sel)) - ID_VIEW_LEFT);
    return 1;
}

long KELNamedViews::onCmdProjection(FXObject*, FXSelector sel, void*)
{
    if (FXSELID(sel) == ID_PERSPECTIVE)
        SetPerspective();
    else
        SetParallel();
    return 1;
}

long KELNamedViews::onSelectView(FXObject*, FXSelector, void*)
{
    // Starts from no selection, so an empty list or one without a selected row leaves -1. The list
    // is single-select, so the first hit is the only one.
    selected_ = -1;
    for (int i = 0; i < list_->getNumItems(); ++i)
        if (list_->isItemSelected(i)) {
            selected_ = i;
            break;
        }
    return 1;
}

// Changes nothing: selected_ keeps the last chosen row until onSelectView writes the next.
long KELNamedViews::onDeselectView(FXObject*, FXSelector, void*) { return 1; }
