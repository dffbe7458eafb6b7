/*
 * Lets the user choose a file, several files, a save name or a directory on a FOX dialog page,
 * with the mode deciding what is shown and how the choice is read. Moves made with the tree, the
 * directory box, the up button, a double click or Back and Forward go through GoToDirectory, which
 * keeps the widgets, `path` and the history in step. List selections and typing land in the
 * observed strings `fileName` and `path`, and GetFileName and GetFileNames turn them and the
 * list's selection into full paths. The first create() loads the stored settings, Apply writes
 * them back, and SendAccept passes a finished choice to `acceptTarget`.
 */
#include "gui/kit/dialogs/kel_file_panel.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <FXInputDialog.h>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/typed_path.hpp"
#include "kel_file_panel_pictures.hpp"  // made at build time from pictures/*.png
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

namespace {

// Mask for the list's view style. The detailed view has none of these bits set, so a masked value
// of 0 means details, not "no view".
constexpr FXuint kViewBits = FXuint(ICONLIST_MINI_ICONS) | ICONLIST_BIG_ICONS | ICONLIST_AUTOSIZE | ICONLIST_COLUMNS;
constexpr FXuint kSelectBits = 0x300000;
constexpr FXuint kMiniView = FXuint(ICONLIST_MINI_ICONS) | ICONLIST_AUTOSIZE;
constexpr const char* kSection = "SETTINGS";
constexpr const char* kHistorySection = "Visited Directories";
// Runs parallel to kHeaderDefaults: the same index names the setting, gives its default width and
// selects the list column, so both arrays must keep the same order and length.
const char* const kHeaderKeys[6] = {"nameheader", "typeheader", "sizeheader", "dateheader", "userheader", "attrheader"};
const FXint kHeaderDefaults[6] = {200, 100, 60, 150, 50, 60};

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// A descending order is the exact reverse of its ascending one, directories included.
template <FXint (*Ascending)(const FXIconItem*, const FXIconItem*)>
FXint Reversed(const FXIconItem* a, const FXIconItem* b)
{
    // Swapping the arguments flips the sign of the result, and two equal items still compare as 0.
    return Ascending(b, a);
}

// The "sorting" setting is an index into this table: even places ascend, the odd place after each
// one descends. A stored 5, for example, is type descending. Reordering the rows would change what
// stored numbers mean.
const FXIconListSortFunc kSortOrders[14] = {
    FXFileList::ascendingCase,  Reversed<FXFileList::ascendingCase>,
    FXFileList::ascending,      Reversed<FXFileList::ascending>,
    FXFileList::ascendingType,  Reversed<FXFileList::ascendingType>,
    FXFileList::ascendingSize,  Reversed<FXFileList::ascendingSize>,
    FXFileList::ascendingTime,  Reversed<FXFileList::ascendingTime>,
    FXFileList::ascendingUser,  Reversed<FXFileList::ascendingUser>,
    FXFileList::ascendingGroup, Reversed<FXFileList::ascendingGroup>,
};

// The two navigation entries can be highlighted in the list but must never count as a chosen file.
bool IsDotEntry(const FXString& name) { return name == "." || name == ".."; }

KTools::String ToKString(const FXString& text) { return KTools::String(text.text()); }

// The working folder: the core keeps the process in its working directory.
std::string WorkingFolder()
{
    // The overload with an error code does not throw. If the working directory cannot be read, for
    // example because it was removed, the root stands in for it.
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return error ? std::string("/") : here.string();
}

// The chooser keeps its state in the system's settings, which the file questions save to disk.
KTools::Settings& Store() { return KTools::Settings::Instance(); }

FXString ReadText(const char* section, const char* key, const char* fallback)
{
    // FXString makes its own copy of the characters, so the result does not depend on how long the
    // store's string lives.
    return FXString(Store().ReadString(section, key, fallback).CStr());
}

int ReadNumber(const char* section, const char* key, int fallback) { return Store().ReadInt(section, key, fallback); }

void WriteText(const char* section, const char* key, const FXString& value)
{
    Store().WriteString(section, key, KTools::String(value.text()));
}

void WriteNumber(const char* section, const char* key, int value)
{
    // Numbers are stored as decimal text, so 200 is written as "200" and ReadNumber gets it back
    // through ReadInt.
    Store().WriteString(section, key, KTools::String::Format("%d", value));
}

}  // namespace

// clang-format off
FXDEFMAP(KELFilePanel) KELFilePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_VIEW_MODE, KELFilePanel::onCmdViewMode),
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_DIR_TREE, KELFilePanel::onCmdDirTree),
    FXMAPFUNC(SEL_UPDATE, KELFilePanel::ID_FILES_LABEL, KELFilePanel::onUpdFilesLabel),
    FXMAPFUNC(SEL_SELECTED, KELFilePanel::ID_FILE_LIST, KELFilePanel::onSelFileList),
    FXMAPFUNC(SEL_DOUBLECLICKED, KELFilePanel::ID_FILE_LIST, KELFilePanel::onDblFileList),
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_FILE_TYPE, KELFilePanel::onCmdFileType),
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_DIR_BOX, KELFilePanel::onCmdDirBox),
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_DIR_UP, KELFilePanel::onCmdDirUp),
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_OPEN_CURRENT, KELFilePanel::onCmdOpenCurrent),
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_BACK, KELFilePanel::onCmdBack),
    FXMAPFUNC(SEL_UPDATE, KELFilePanel::ID_BACK, KELFilePanel::onUpdBack),
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_FORWARD, KELFilePanel::onCmdForward),
    FXMAPFUNC(SEL_UPDATE, KELFilePanel::ID_FORWARD, KELFilePanel::onUpdForward),
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_FILE_NAME, KELFilePanel::onCmdFileName),
    FXMAPFUNC(SEL_CHANGED, KELFilePanel::ID_FILE_NAME, KELFilePanel::onChgFileName),
    FXMAPFUNC(SEL_COMMAND, KELFilePanel::ID_NEW_DIR, KELFilePanel::onCmdNewDir),
};
// clang-format on

FXIMPLEMENT(KELFilePanel, KELDialogPanel, KELFilePanelMap, ARRAYNUMBER(KELFilePanelMap))

KELFilePanel::KELFilePanel() = default;

// Builds the whole widget tree but no windows yet; settings are applied later, in create(). The
// mode is clamped, so -1 becomes OPEN_FILE and 7 becomes SELECT_DIR, and the mode tests here and
// in the handlers can rely on one of the four values.
KELFilePanel::KELFilePanel(FXComposite* parent, const KTools::String& patterns, int panelMode, FXuint opts,
                           FXint x, FXint y, FXint w, FXint /*h: the panel's height is fixed*/, FXint pl, FXint pr,
                           FXint pt, FXint pb, FXint hs, FXint vs)
    : KELDialogPanel(parent, nullptr, opts | LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_FIX_HEIGHT, x, y, w, 500, pl, pr,
                     pt, pb, hs, vs),
      mode(std::clamp(panelMode, int(OPEN_FILE), int(SELECT_DIR)))
{
    FXApp* a = getApp();
    bigIcons = new KELRleIcon(a, kFilePanelBigIcons);
    closePane = new KELRleIcon(a, kFilePanelClosePane);
    smallIcons = new KELRleIcon(a, kFilePanelSmallIcons);
    details = new KELRleIcon(a, kFilePanelDetails);
    leftArrow = new KELRleIcon(a, kFilePanelBack);
    rightArrow = new KELRleIcon(a, kFilePanelForward);
    fileDict = new FXFileDict(a);

    content = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    FXHorizontalFrame* nav = new FXHorizontalFrame(content, LAYOUT_FILL_X, 0, 0, 0, 0, DEFAULT_SPACING,
                                                   DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    new FXButton(nav, FXString::null, leftArrow, this, ID_BACK, FXuint(BUTTON_TOOLBAR) | FRAME_RAISED, 0, 0, 0, 0, 2, 2, 2,
                 2);
    new FXButton(nav, FXString::null, rightArrow, this, ID_FORWARD, FXuint(BUTTON_TOOLBAR) | FRAME_RAISED, 0, 0, 0, 0, 2, 2,
                 2, 2);
    dirBox = new FXDirBox(nav, this, ID_DIR_BOX,
                          FXuint(DIRBOX_NO_OWN_ASSOC) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FIX_WIDTH | LAYOUT_CENTER_Y, 0, 0,
                          180, 0);
    if (mode != OPEN_FILE)
        new FXButton(nav, Tr("New directory"), nullptr, this, ID_NEW_DIR,
                     FXuint(BUTTON_TOOLBAR) | FRAME_RAISED | LAYOUT_CENTER_Y, 0, 0, 0, 0, 12, 12, 2, 2);
    // The icon given here is only a start value; SetViewButtonIcon replaces it once the stored
    // view is known.
    viewButton = new FXButton(nav, FXString::null, smallIcons, this, ID_VIEW_MODE,
                              FXuint(BUTTON_TOOLBAR) | FRAME_RAISED | LAYOUT_CENTER_Y | LAYOUT_RIGHT, 0, 0, 0, 0, 2, 2, 2, 2);

    FXHorizontalFrame* area =
        new FXHorizontalFrame(content, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2, 0, 0);
    FXComposite* fileParent = area;
    // With the directory pane suppressed, `splitter`, `dirPane` and `dirList` all stay null and
    // the file pane sits directly in `area`. Code that touches the pane must test `splitter` or
    // `dirList` first.
    if (!Store().ReadBool("prog_defs", "suppress_dir_box")) {
        splitter = new FXSplitter(area, FXuint(SPLITTER_TRACKING) | FRAME_RAISED | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        dirPane = new FXVerticalFrame(splitter, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FIX_WIDTH | LAYOUT_FILL_Y, 0, 0,
                                      180, 0, 0, 0, 0, 0, 0, 0);
        FXHorizontalFrame* head =
            new FXHorizontalFrame(dirPane, FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXLabel(head, Tr("Directories"), nullptr, FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
        // The button sends ID_HIDE straight to the pane, so this class needs no handler for
        // closing it.
        new FXButton(head, FXString::null, closePane, dirPane, FXWindow::ID_HIDE, FXuint(BUTTON_TOOLBAR) | FRAME_RAISED, 0,
                     0, 0, 0, 0, 0, 0, 0);
        dirList = new FXDirList(dirPane, this, ID_DIR_TREE,
                                FXuint(DIRLIST_NO_OWN_ASSOC) | TREELIST_SHOWS_BOXES | TREELIST_BROWSESELECT | LAYOUT_FILL_X |
                                    FXuint(LAYOUT_FILL_Y) | LAYOUT_RIGHT);
        dirList->dropEnable();
        fileParent = splitter;
    }
    filePane = new FXVerticalFrame(fileParent, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    FXHorizontalFrame* fileHead =
        new FXHorizontalFrame(filePane, FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    filesLabel = new FXLabel(fileHead, Tr("Files in: "), nullptr, FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2,
                             2);
    // FXLabel's constructor takes no target, so it is set here. The label then sends its update
    // messages to onUpdFilesLabel, which keeps the directory in its text current without
    // GoToDirectory having to touch it.
    filesLabel->setTarget(this);
    filesLabel->setSelector(ID_FILES_LABEL);
    FXuint listOpts = FXuint(FILELIST_NO_OWN_ASSOC) | ICONLIST_MINI_ICONS | ICONLIST_AUTOSIZE | LAYOUT_FILL_X | LAYOUT_FILL_Y;
    // Browse selection keeps one item selected at a time. Only OPEN_FILES is left with the list's
    // default extended selection, which allows several.
    if (mode != OPEN_FILES) listOpts |= ICONLIST_BROWSESELECT;
    if (mode == SELECT_DIR) listOpts |= FILELIST_SHOWDIRS;
    fileList = new FXFileList(filePane, this, ID_FILE_LIST, listOpts);
    fileList->dropEnable();

    FXHorizontalFrame* entry = new FXHorizontalFrame(content, LAYOUT_FILL_X, 0, 0, 0, 0, DEFAULT_SPACING,
                                                     DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING, 4, 4);
    if (mode == SELECT_DIR) {
        new FXLabel(entry, Tr("Directory name: "), nullptr, JUSTIFY_LEFT, 0, 0, 0, 0, 2, 2, 2, 2);
        // In directory mode the field edits `path` itself and has no target, so typing there
        // reaches neither onChgFileName nor onCmdFileName. `fileType` stays null in this mode.
        nameField = new KELStringFieldObs(&path, entry, 60, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X,
                                          0, 0, 0, 0, 2, 2, 2, 2);
    } else {
        new FXLabel(entry, Tr("File name: "), nullptr, JUSTIFY_LEFT, 0, 0, 0, 0, 2, 2, 2, 2);
        // Every file mode takes a typed name or path, absolute or relative to the directory shown.
        nameField = new KELStringFieldObs(&fileName, entry, 60, this, ID_FILE_NAME,
                                          FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
        // Widgets laid out from the right are placed in creation order, so the box takes the right
        // edge and its label, created after it, ends up on its left.
        fileType = new FXComboBox(entry, 25, this, ID_FILE_TYPE,
                                  FXuint(COMBOBOX_STATIC) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FIX_WIDTH | LAYOUT_RIGHT, 0, 0,
                                  250, 0, 0, 0, 1, 1);
        new FXLabel(entry, Tr("File type: "), nullptr, FXuint(LAYOUT_CENTER_Y) | LAYOUT_RIGHT, 0, 0, 0, 0, 2, 2, 2, 2);

        // One filter per line; the first one applies from the start.
        const FXString all(patterns.CStr());
        // The number of lines is the number of newlines plus one: "A (*.a)\nB (*.b)" has one
        // newline and gives two entries. Empty lines, such as the one after a trailing newline,
        // are skipped, and empty `patterns` leave the box without entries.
        for (FXint i = 0, n = all.contains('\n') + 1; i < n; ++i) {
            const FXString line = all.section('\n', i);
            if (!line.empty()) fileType->appendItem(line);
        }
        fileType->setNumVisible(std::min(fileType->getNumItems(), 6));
        // Without any filter the list keeps its own default pattern.
        if (fileType->getNumItems() > 0) {
            fileType->setCurrentItem(0);
            fileList->setPattern(FXFileSelector::patternFromText(fileType->getItemText(0)));
        }
    }

    // The three widgets were created with their NO_OWN_ASSOC flags and share this one dictionary,
    // which the panel owns and deletes.
    dirBox->setAssociations(fileDict);
    if (dirList) dirList->setAssociations(fileDict);
    fileList->setAssociations(fileDict);
}

// Deleting `content` here also matters for the name field, which is bound to `fileName` or `path`.
// Left to the base class, the child widgets would be destroyed only after those members were gone.
KELFilePanel::~KELFilePanel()
{
    // The widgets go first: they still point at the shared file dictionary and the icons.
    delete content;
    delete bigIcons;
    delete closePane;
    delete smallIcons;
    delete details;
    delete leftArrow;
    delete rightArrow;
    delete fileDict;
}

void KELFilePanel::create()
{
    // A dialog shown again creates its windows again: the settings are read once, so a name or
    // directory chosen meanwhile stays.
    const bool first = id() == 0;
    // `first` has to be taken before the base create(), which gives the panel a window id. Reading
    // the settings before that call also means the stored position and size are in place when the
    // window is made.
    if (first) ReadSettings();
    KELDialogPanel::create();
    for (FXIcon* icon : {bigIcons, closePane, smallIcons, details, leftArrow, rightArrow}) icon->create();
    // The name field takes the keyboard focus; only a created field can hold it.
    if (first) nameField->setFocus();
}

bool KELFilePanel::IsValid()
{
    // Only checks that something was chosen or typed; whether the file or directory exists is not
    // tested here. When opening several files, either a selection or a typed name is enough.
    switch (mode) {
    case OPEN_FILES:
        return SelectedCount() > 0 || fileName.Get().Length() > 0;
    case SELECT_DIR:
        return path.Get().Length() > 0;
    default:
        return fileName.Get().Length() > 0;
    }
}

void KELFilePanel::Apply() { WriteSettings(); }

KTools::String& KELFilePanel::GetFileName(KTools::String& out) const
{
    // The directory comes from the list, not from `path`, because in directory mode `path` may
    // hold half-typed or relative text.
    const std::string shown = fileList->getDirectory().text();
    if (mode == SELECT_DIR) {
        out = KTools::String(KelKit::TypedPath(shown, path.Get().CStr()).c_str());
        return out;
    }
    if (mode == OPEN_FILE) {
        out = path.Get();
        return out;
    }
    // `fileName` is joined to `path` here. With `path` "/tmp", the name "notes" and the filter
    // "Text (*.txt,*.log)", the result is "/tmp/notes.txt".
    std::string base = path.Get().CStr();
    if (base.empty()) base = "/";
    // The current filter's first extension is added when the name does not end in it already.
    const FXString ext = FXFileSelector::extensionFromPattern(fileList->getPattern());
    out = KTools::String(
        KelKit::WithFilterExtension(KelKit::TypedPath(base, fileName.Get().CStr()), ext.text()).c_str());
    return out;
}

KTools::List<KTools::String>& KELFilePanel::GetFileNames(KTools::List<KTools::String>& out) const
{
    // The caller's list is emptied first, so results never pile up over repeated calls.
    out.Clear();
    if (mode != OPEN_FILES) {
        KTools::String one;
        out.Append(GetFileName(one));
    }
    // This loop runs in every mode. In the single-choice modes a selected item therefore follows
    // the GetFileName entry, and the same path can appear twice; the first entry is the choice.
    for (FXint i = 0; i < fileList->getNumItems(); ++i)
        if (fileList->isItemSelected(i) && !IsDotEntry(fileList->getItemFilename(i)))
            out.Append(ToKString(fileList->getItemPathname(i)));
    // With nothing selected, the one name or path typed is the choice.
    if (mode == OPEN_FILES && SelectedCount() == 0 && !fileName.Get().IsEmpty())
        out.Append(KTools::String(KelKit::TypedPath(fileList->getDirectory().text(), fileName.Get().CStr()).c_str()));
    return out;
}

int KELFilePanel::SelectedCount() const
{
    int count = 0;
    // Uses the same test as the loop in GetFileNames; the two must agree, or the fallback to the
    // typed name would be taken at the wrong time.
    for (FXint i = 0; i < fileList->getNumItems(); ++i)
        if (fileList->isItemSelected(i) && !IsDotEntry(fileList->getItemFilename(i))) ++count;
    return count;
}

KTools::String& KELFilePanel::GetDirectory(KTools::String& out) const
{
    out = ToKString(fileList->getDirectory());
    return out;
}

void KELFilePanel::SetDirectory(const KTools::String& dir, bool visit)
{
    // A relative `dir` is resolved against the directory shown, and an absolute one is used as it
    // is.
    GoToDirectory(FXPath::absolute(fileList->getDirectory(), FXString(dir.CStr())), visit);
}

// The one place that changes directory. `dir` should already be absolute, since it is stored,
// shown and recorded unchanged. With `visit` false the history is left alone, which Back and
// Forward need because they have already moved `visiting` themselves.
void KELFilePanel::GoToDirectory(const FXString& dir, bool visit)
{
    WriteText(kSection, "directory", dir);
    fileList->setDirectory(dir);
    dirBox->setDirectory(dir);
    // FALSE keeps the tree from sending a notification for a move the panel made itself.
    if (dirList) dirList->setDirectory(dir, FALSE);
    // `fileName` is not touched, so in save mode a typed name follows the user: "a.txt" typed in
    // /x and then a move to /y saves to /y/a.txt.
    path.Set(ToKString(dir));
    if (visit) {
        if (visiting > 0) {
            // Going somewhere new from an older place drops the newer places.
            const int v = visiting;
            // Place 0 is the newest. With the places C, B, A and `visiting` 2, the user is at A;
            // going to D moves A to place 1 and puts D at 0, so Back leads to A while C and B are
            // gone. The source index is never below the target, so copying upwards overwrites
            // nothing still needed.
            for (int i = 1; i <= kHistorySize - v; ++i) visited[i] = visited[v + i - 1];
            // The places freed at the end are emptied, because Back stops at an empty place and
            // would otherwise reach stale copies.
            for (int i = kHistorySize - v + 1; i < kHistorySize; ++i) visited[i] = FXString::null;
        } else {
            // Runs from the end so that each place is read before it is overwritten; the oldest
            // directory drops out when all ten are in use.
            for (int i = kHistorySize - 1; i > 0; --i) visited[i] = visited[i - 1];
        }
        visited[0] = dir;
        visiting = 0;
    }
    dirBox->setNumVisible(std::min(dirBox->getNumItems() + 1, 10));
}

void KELFilePanel::ReadSettings()
{
    // expand resolves a leading ~ and environment variables in the stored text. An unset entry
    // arrives as an empty string, and the working folder is handed over as the second argument.
    const FXString dir(
        KelKit::StartDirectory(FXPath::expand(ReadText(kSection, "directory", "")).text(), WorkingFolder()).c_str());
    // Must come before the history is read: the visit recorded here is replaced by the stored
    // places in the loop below.
    SetDirectory(ToKString(dir), true);

    // Only view bits are taken from the stored number. The selection style is added again from the
    // mode, so one saved in another mode cannot carry over.
    FXuint style = FXuint(ReadNumber(kSection, "iconview", FXint(kMiniView))) & kViewBits;
    if (mode != OPEN_FILES) style |= ICONLIST_BROWSESELECT;
    fileList->setListStyle(style);
    fileList->setItemSpace(std::max(1, ReadNumber(kSection, "itemspace", 200)));

    setX(ReadNumber(kSection, "x", 100));
    setY(ReadNumber(kSection, "y", 100));
    setWidth(ReadNumber(kSection, "width", 800));
    setHeight(ReadNumber(kSection, "height", 500));
    // `dirPane` exists exactly when `splitter` does, so this one test covers both.
    if (splitter) dirPane->setWidth(ReadNumber(kSection, "dirwidth", 200));
    for (int c = 0; c < 6; ++c) fileList->setHeaderSize(c, ReadNumber(kSection, kHeaderKeys[c], kHeaderDefaults[c]));

    for (int i = 0; i < kHistorySize; ++i)
        visited[i] = ReadText(kHistorySection, FXStringVal(i).text(), "");
    // A stored place outside the ten would index outside the history: the nearest place is taken.
    visiting = std::clamp(ReadNumber(kHistorySection, "visiting", 0), 0, kHistorySize - 1);
    // The start directory can differ from the stored current place. That place must name the
    // directory shown, or Back followed by Forward would lead somewhere else.
    if (visited[visiting] != dir) visited[visiting] = dir;

    const FXint sorting = ReadNumber(kSection, "sorting", 0);
    // A stored number outside the table falls back to its first order instead of indexing past the
    // end. Setting the function does not reorder the items, hence the sortItems call after it.
    fileList->setSortFunc(kSortOrders[sorting >= 0 && sorting < 14 ? sorting : 0]);
    fileList->sortItems();
    SetViewButtonIcon();
}

void KELFilePanel::WriteSettings()
{
    WriteText(kSection, "directory", fileList->getDirectory());
    // The selection bits are left out because they belong to the panel's mode, not to the user's
    // layout.
    WriteNumber(kSection, "iconview", FXint(fileList->getListStyle() & ~kSelectBits));
    WriteNumber(kSection, "itemspace", fileList->getItemSpace());
    WriteNumber(kSection, "x", getX());
    WriteNumber(kSection, "y", getY());
    WriteNumber(kSection, "width", getWidth());
    WriteNumber(kSection, "height", getHeight());
    if (splitter) WriteNumber(kSection, "dirwidth", dirPane->getWidth());
    for (int c = 0; c < 6; ++c) WriteNumber(kSection, kHeaderKeys[c], fileList->getHeaderSize(c));
    // The places go under the keys "0" to "9". Empty ones are written too, so that a shortened
    // history replaces the longer one stored before.
    for (int i = 0; i < kHistorySize; ++i)
        WriteText(kHistorySection, FXStringVal(i).text(), visited[i]);
    WriteNumber(kHistorySection, "visiting", visiting);
    WriteNumber(kSection, "sorting", 0);
}

void KELFilePanel::SendAccept()
{
    // The data argument is just a non-null value, not an address, and the receiver must not follow
    // it. Without a target nothing is sent.
    if (acceptTarget) acceptTarget->handle(acceptSender, FXSEL(SEL_COMMAND, acceptMessage), reinterpret_cast<void*>(1));
}

void KELFilePanel::SetViewButtonIcon()
{
    // The button shows the view in use, not the one a click leads to. A combination outside the
    // three known views gets the small icon.
    const FXuint view = fileList->getListStyle() & kViewBits;
    viewButton->setIcon(view == kMiniView ? smallIcons : view == 0 ? details : view == ICONLIST_BIG_ICONS ? bigIcons
                                                                                                         : smallIcons);
}

long KELFilePanel::onCmdViewMode(FXObject*, FXSelector, void*)
{
    const FXuint style = fileList->getListStyle();
    const FXuint view = style & kViewBits;
    // Cycles from mini icons to details to big icons and back to mini icons; any other combination
    // also goes to mini icons. Only the view bits are replaced, so the selection style survives
    // the change.
    const FXuint next = view == kMiniView ? 0u : view == 0 ? FXuint(ICONLIST_BIG_ICONS) : kMiniView;
    fileList->setListStyle((style & ~kViewBits) | next);
    SetViewButtonIcon();
    return 1;
}

long KELFilePanel::onCmdDirTree(FXObject*, FXSelector, void* ptr)
{
    // The message data is the tree item and can be null, in which case there is nowhere to go.
    if (dirList && ptr) GoToDirectory(dirList->getItemPathname(static_cast<FXTreeItem*>(ptr)), true);
    return 1;
}

long KELFilePanel::onUpdFilesLabel(FXObject*, FXSelector, void*)
{
    filesLabel->setText(Tr("Files in ") + fileList->getDirectory());
    return 1;
}

long KELFilePanel::onSelFileList(FXObject*, FXSelector, void* ptr)
{
    if (grabbed()) ungrab();
    // The list passes the item's index as the pointer value itself. An index out of range or a
    // directory changes nothing.
    const FXint index = FXint(reinterpret_cast<FXival>(ptr));
    if (index < 0 || index >= fileList->getNumItems() || !fileList->isItemFile(index)) return 1;
    // What `path` means depends on the mode and must match GetFileName. Picking /tmp/a.txt sets
    // `path` to the whole "/tmp/a.txt" for opening but to "/tmp" for saving, where the name is
    // joined on later.
    switch (mode) {
    case OPEN_FILE:
        fileName.Set(ToKString(fileList->getItemFilename(index)));
        path.Set(ToKString(fileList->getItemPathname(index)));
        break;
    case SAVE_FILE:
        fileName.Set(ToKString(fileList->getItemFilename(index)));
        path.Set(ToKString(FXPath::directory(fileList->getItemPathname(index))));
        break;
    case SELECT_DIR:
        path.Set(ToKString(fileList->getItemPathname(index)));
        break;
    case OPEN_FILES: {
        FXString text, first;
        int taken = 0;
        for (FXint i = 0; i < fileList->getNumItems(); ++i) {
            if (!fileList->isItemSelected(i) || IsDotEntry(fileList->getItemFilename(i))) continue;
            // The field shows at most three names: selecting a, b, c, d and e gives "a,b,c,...".
            // The shortened text is only for display, as GetFileNames reads the list itself while
            // anything is selected.
            if (++taken == 4) {
                text += ",...";
                break;
            }
            if (taken == 1) first = fileList->getItemPathname(i);
            else text += ",";
            text += fileList->getItemFilename(i);
        }
        // When only dot entries are selected the text stays empty, and the earlier name and path
        // are kept.
        if (!text.empty()) {
            fileName.Set(ToKString(text));
            path.Set(ToKString(first));
        }
        return 1;
    }
    }
    WriteText(kSection, "directory", fileList->getDirectory());
    return 1;
}

long KELFilePanel::onDblFileList(FXObject*, FXSelector, void* ptr)
{
    const FXint index = FXint(reinterpret_cast<FXival>(ptr));
    if (index < 0 || index >= fileList->getNumItems()) return 1;
    // A directory is entered and recorded as a visit; anything else counts as the final choice,
    // like pressing Enter in the name field.
    if (fileList->isItemDirectory(index)) GoToDirectory(fileList->getItemPathname(index), true);
    else SendAccept();
    return 1;
}

long KELFilePanel::onCmdFileType(FXObject*, FXSelector, void*)
{
    // `fileType` is null in directory mode. The new pattern also changes the extension GetFileName
    // adds, since that is taken from the list's pattern.
    if (fileType && fileType->getCurrentItem() >= 0)
        fileList->setPattern(FXFileSelector::patternFromText(fileType->getItemText(fileType->getCurrentItem())));
    return 1;
}

long KELFilePanel::onCmdDirBox(FXObject*, FXSelector, void*)
{
    GoToDirectory(dirBox->getDirectory(), true);
    return 1;
}

long KELFilePanel::onCmdDirUp(FXObject*, FXSelector, void*)
{
    // At the root, upLevel returns the root itself, so the button stays there.
    GoToDirectory(FXPath::absolute(FXPath::upLevel(fileList->getDirectory())), true);
    return 1;
}

long KELFilePanel::onCmdOpenCurrent(FXObject*, FXSelector, void*)
{
    // The index is -1 when the list has no current item.
    const FXint index = fileList->getCurrentItem();
    if (index < 0) return 1;
    if (fileList->isItemDirectory(index)) GoToDirectory(fileList->getItemPathname(index), true);
    else fileName.Set(ToKString(fileList->getItemFilename(index)));
    return 1;
}

long KELFilePanel::onCmdBack(FXObject*, FXSelector, void*)
{
    // Older places have higher numbers, so Back counts up. It stops at the last place or before an
    // empty one; onUpdBack uses the same test to grey the button, and the two must stay alike.
    if (visiting < kHistorySize - 1 && !visited[visiting + 1].empty()) {
        ++visiting;
        SetDirectory(ToKString(visited[visiting]), false);
    }
    return 1;
}

long KELFilePanel::onUpdBack(FXObject* sender, FXSelector, void*)
{
    const bool can = visiting < kHistorySize - 1 && !visited[visiting + 1].empty();
    sender->handle(this, FXSEL(SEL_COMMAND, can ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long KELFilePanel::onCmdForward(FXObject*, FXSelector, void*)
{
    // Place 0 is the newest, so there is nothing to go forward to from there.
    if (visiting > 0) {
        --visiting;
        SetDirectory(ToKString(visited[visiting]), false);
    }
    return 1;
}

long KELFilePanel::onUpdForward(FXObject* sender, FXSelector, void*)
{
    sender->handle(this, FXSEL(SEL_COMMAND, visiting > 0 ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long KELFilePanel::onCmdFileName(FXObject*, FXSelector, void*)
{
    SendAccept();
    return 1;
}

long KELFilePanel::onChgFileName(FXObject*, FXSelector, void* ptr)
{
    // In open mode the path is the file to read: a typed name or path, taken against the
    // directory shown, names it as a selection does; an emptied field leaves the directory.
    if (mode == OPEN_FILE && ptr != nullptr) {
        // With /home/a shown, typing "b.txt" makes `path` "/home/a/b.txt". The other file modes
        // leave `path` alone and join the name only when the result is asked for.
        const std::string shown = fileList->getDirectory().text();
        const std::string typed = static_cast<const char*>(ptr);
        path.Set(KTools::String((typed.empty() ? shown : KelKit::TypedPath(shown, typed)).c_str()));
    }
    return 0;
}

long KELFilePanel::onCmdNewDir(FXObject*, FXSelector, void*)
{
    FXString name("directory");
    // The icon lives on the stack, which is enough because getString does not return until its
    // dialog is closed. It has to be created before the dialog shows it.
    KELRleIcon folder(getApp(), kFilePanelFolder);
    folder.create();
    if (!FXInputDialog::getString(name, this, Tr("Create new directory"), Tr("Create new directory with name: "),
                                  &folder))
        return 1;
    // A relative name lands under the directory shown, while an absolute one is taken as typed.
    const FXString dir = FXPath::absolute(fileList->getDirectory(), name);
    // An existing file blocks the name just as a directory does. The translated messages are used
    // as printf formats, so a translation must keep exactly one %s for the path.
    if (FXStat::exists(dir)) {
        FXMessageBox::error(this, MBOX_OK, Tr("Already Exists").text(),
                            Tr("File or directory %s already exists.\n").text(), dir.text());
    } else if (!FXDir::create(dir, 0777)) {
        // The mode 0777 is narrowed by the process's umask. After success the panel stays in the
        // directory shown and does not enter the new one.
        FXMessageBox::error(this, MBOX_OK, Tr("Cannot Create").text(), Tr("Cannot create directory %s.\n").text(),
                            dir.text());
    }
    return 1;
}
