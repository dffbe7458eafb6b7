// The result dialog frame, its items and the export actions.
#include "gui/results/plot_dialog.hpp"

#include <fstream>
#include <iostream>

#include "gui/kit/ask_file.hpp"
#include "gui/kit/bound_controls.hpp"
#include "gui/kit/eqn_buttons.hpp"
#include "gui/kit/file_output_preview.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "gui/kit/kel_equation.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "gui/results/models/export_write.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

// Looks the text up in the message catalog, so the visible strings below must match its keys; the
// result is an FXString that the FOX controls can take.
FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

}  // namespace

// --- Items ---------------------------------------------------------------------------------

PlotDialogItem::PlotDialogItem(PlotDialogBase* owner, int itemKind, const KTools::String& itemName)
    : dialog(owner), kind(itemKind), name(itemName)
{
}

// FXTabBook treats its children as alternating tab and page, so the tab must be constructed
// directly before its content frame. Both pointers are non-owning, since FOX deletes child windows
// along with their parent.
void PlotDialogItem::Create(FXTabBook* book, FXuint tabOptions)
{
    tab = new KELEqnTabItem(book, name, tabOptions);
    content = new FXVerticalFrame(book, FRAME_RAISED | FRAME_THICK);
}

void PlotDialogItem::EnableTab()
{
    // The tab is null until Create has run, so enabling or disabling an item earlier does nothing.
    if (tab != nullptr) tab->enable();
}

void PlotDialogItem::DisableTab()
{
    if (tab != nullptr) tab->disable();
}

PlotDialogPathItem::PlotDialogPathItem(PlotDialogBase* owner) : PlotDialogItem(owner, kPath, "${\\sans Path}$") {}

// The bits are stored in the order spaces, tabs, commas, matching the delimiter values 0, 1 and 2.
// The two message ids are kept because the buttons are only made later, in Create.
PlotDialogExportItem::PlotDialogExportItem(PlotDialogBase* owner, int writeMessage, int previewMessage,
                                           int spacesBit, int tabsBit, int commasBit)
    : PlotDialogItem(owner, kExport, "${\\sans Export}$"),
      delimiter(0),
      writeId(writeMessage),
      previewId(previewMessage),
      bits{spacesBit, tabsBit, commasBit}
{
}

void PlotDialogExportItem::Create(FXTabBook* book, FXuint tabOptions)
{
    // The base creates the content frame that is the parent of everything below, so it has to run
    // first.
    PlotDialogItem::Create(book, tabOptions);
    // The controls are bound to addresses inside these items. Each item sits behind a unique_ptr,
    // so its address holds even if the vector moves, but the items must not be replaced while the
    // controls exist.
    contentItems = GetContentItems();
    optionItems = GetOptionItems();

    auto* page = new FXHorizontalFrame(content, FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* left = new FXVerticalFrame(page, LAYOUT_FILL_Y);
    new FXFrame(page, LAYOUT_FIX_WIDTH, 0, 0, 20, 1);
    auto* right = new FXGroupBox(page, Tr("Options"), GROUPBOX_TITLE_LEFT | FRAME_GROOVE | LAYOUT_FILL_Y);

    auto* delimiters = new FXGroupBox(left, Tr("Delimiters"), GROUPBOX_TITLE_LEFT | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* delimiterRow = new FXHorizontalFrame(delimiters);
    new KELRadioButtonObs(&delimiter, 1, delimiterRow, Tr("Tabs"));
    new KELRadioButtonObs(&delimiter, 0, delimiterRow, Tr("Spaces"));
    new KELRadioButtonObs(&delimiter, 2, delimiterRow, Tr("Commas"));

    auto* contentBox = new FXGroupBox(left, Tr("Content"), GROUPBOX_TITLE_LEFT | FRAME_GROOVE | LAYOUT_FILL_X);
    FXHorizontalFrame* row = new FXHorizontalFrame(contentBox);
    // A label starting with '$' is drawn as an equation and bypasses the catalog; other labels,
    // the empty one included, are translated and shown as plain text.
    for (const auto& item : contentItems) {
        if (item->label.Length() > 0 && item->label.c_str()[0] == '$')
            item->button = new KELEqnCheckButtonObs(&item->value, row, item->label);
        else
            item->button = new KELCheckButtonObs(&item->value, row, Tr(item->label.c_str()));
        // The default is applied once the button has been bound to the value, not before.
        item->value.Set(item->defaultOn);
        if (item->endsRow) row = new FXHorizontalFrame(contentBox);
    }
    for (const auto& item : optionItems) {
        item->button = new KELCheckButtonObs(&item->value, right, Tr(item->label.c_str()));
        item->value.Set(item->defaultOn);
    }

    auto* buttons = new FXHorizontalFrame(left, LAYOUT_FILL_X);
    // Both buttons send their command to the dialog rather than to this item, so the ids given to
    // the constructor need entries in the dialog's message map.
    new FXButton(buttons, Tr("Write file"), nullptr, dialog, FXSEL(SEL_COMMAND, writeId), BUTTON_NORMAL);
    new FXButton(buttons, Tr("Preview"), nullptr, dialog, FXSEL(SEL_COMMAND, previewId), BUTTON_NORMAL);
}

// The leading :: selects the free function; without it the name would resolve to this two-argument
// member and the call would not compile.
int PlotDialogExportItem::SetDelimiterFlag(int choice, int& flags) const
{
    return ::SetDelimiterFlag(choice, flags, bits);
}

// Starts from zero, sets one delimiter bit and then ORs in the checked items. With delimiter 1 and
// a single checked item whose flag is 16, the result is the tabs bit | 16.
int PlotDialogExportItem::GetFlags() const
{
    int flags = 0;
    SetDelimiterFlag(delimiter.Get(), flags);
    for (const auto& item : contentItems)
        if (item->value.Get()) flags |= item->flag;
    for (const auto& item : optionItems)
        if (item->value.Get()) flags |= item->flag;
    return flags;
}

// --- The frame -----------------------------------------------------------------------------

FXDEFMAP(PlotDialogBase) PlotDialogBaseMap[] = {
    FXMAPFUNC(SEL_COMMAND, PlotDialogBase::ID_TAB_BOOK, PlotDialogBase::onTabChanged),
    FXMAPFUNC(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE, PlotDialogBase::onWriteFile),
    FXMAPFUNC(SEL_COMMAND, PlotDialogBase::ID_PREVIEW, PlotDialogBase::onPreview),
};
FXIMPLEMENT(PlotDialogBase, FXVerticalFrame, PlotDialogBaseMap, ARRAYNUMBER(PlotDialogBaseMap))

PlotDialogBase::PlotDialogBase(FXComposite* parent) : FXVerticalFrame(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y) {}

PlotDialogBase::~PlotDialogBase() = default;

// Because the index is reset here, a SetCurrentTab made before create() is lost.
void PlotDialogBase::create()
{
    FXVerticalFrame::create();
    currentTab = 0;
}

// Kept out of the constructor because CreateItems and CreateDataOptions are virtual and would not
// reach a derived dialog from there. The order of the items becomes the tab order and thus the
// meaning of currentTab. The data options come last, when the items and their tabs already exist.
void PlotDialogBase::Build()
{
    items = CreateItems();
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    controlFrame = new FXVerticalFrame(column, LAYOUT_FILL_X);
    tabBook = new FXTabBook(column, this, ID_TAB_BOOK, PACK_UNIFORM_WIDTH | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    for (const auto& item : items) item->Create(tabBook, TAB_TOP_NORMAL);
    CreateDataOptions(controlFrame);
}

// With four items, -1 becomes 3 and updates the last one, while -5 becomes -1 and is ignored, as
// is any index when there are no items.
void PlotDialogBase::UpdateCurrentItem()
{
    const int n = static_cast<int>(items.size());
    const int index = currentTab < 0 ? currentTab + n : currentTab;
    if (index >= 0 && index < n) items[index]->Update();
}

// Fallback for a dialog that supplies no items: the list stays empty, ExportItem returns null and
// both export actions end without doing anything.
std::vector<std::unique_ptr<PlotDialogItem>> PlotDialogBase::CreateItems()
{
    std::cerr << "base class CreateItems" << std::endl;
    return {};
}

void PlotDialogBase::CreateDataOptions(FXComposite*) { std::cerr << "base class CreateDataOptions" << std::endl; }

std::unique_ptr<FileOutputTable> PlotDialogBase::GetOutputTable(int)
{
    std::cerr << "base class GetOutputTable" << std::endl;
    return nullptr;
}

void PlotDialogBase::WriteFile(const KTools::String&, int, FileOutputTable*, const KTools::String&)
{
    std::cerr << "base class WriteFile" << std::endl;
}

FileOutputPreview* PlotDialogBase::MakePreview(int flags, FXComposite* parent)
{
    // Assigning here frees the table of the previous preview, so pointers to that one must no
    // longer be in use.
    previewTable = GetOutputTable(flags);
    // A dialog without tables previews an empty one rather than nothing.
    if (!previewTable) previewTable = std::make_unique<FileOutputTable>();
    return new FileOutputPreview(parent, previewTable.get());
}

// The kind test is what justifies the static_cast, so only objects derived from
// PlotDialogExportItem may carry kExport. An export item placed anywhere but last is not found.
PlotDialogExportItem* PlotDialogBase::ExportItem() const
{
    if (items.empty() || items.back()->Kind() != PlotDialogItem::kExport) return nullptr;
    return static_cast<PlotDialogExportItem*>(items.back().get());
}

void PlotDialogBase::AskAndWrite(int flags, FileOutputTable* table, const KTools::String& format)
{
    std::ofstream out;
    KTools::String path;
    if (!AskSaveFile(this, "txt", KTools::Translate("Export file name"), out, path)) return;
    // The save question hands back an open stream, but WriteFile works from the path, so the
    // stream is closed before writing starts.
    out.close();
    const auto failure = WriteExportFile(path, [&] { WriteFile(path, flags, table, format); });
    if (failure)
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("KELVANE Error"),
                                      FXString(failure->message.c_str()), MBOX_OK);
}

long PlotDialogBase::onWriteFile(FXObject*, FXSelector, void*)
{
    PlotDialogExportItem* item = ExportItem();
    if (item == nullptr) return 1;
    // A direct write has no preview behind it, so it passes a null table and an empty format;
    // WriteFile overrides must accept both.
    AskAndWrite(item->GetFlags(), nullptr, KTools::String());
    return 1;
}

// The flags are taken before the box opens and only their delimiter part is refreshed afterwards.
// If the tab says tabs (1) and the user picks commas (2) in the preview, the tabs bit is swapped
// for the commas bit, while the tab's own delimiter stays 1.
long PlotDialogBase::onPreview(FXObject*, FXSelector, void*)
{
    PlotDialogExportItem* item = ExportItem();
    if (item == nullptr) return 1;
    int flags = item->GetFlags();
    KELDialogBox box(this, Tr("File Preview"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    FileOutputPreview* preview = MakePreview(flags, box.container);
    preview->delimiter.Set(item->GetDelimiter());
    box.acceptButton->setText(Tr("Write File"));
    if (!UiPrompter::Current().RunModal(box)) return 1;
    item->SetDelimiterFlag(preview->delimiter.Get(), flags);
    // Read while the box is still alive, because the preview is a child window of it. A null table
    // is possible and goes with an empty format.
    FileOutputTable* shown = preview->Current();
    AskAndWrite(flags, shown, shown != nullptr ? shown->GetFormatSpec() : KTools::String());
    return 1;
}

// FXTabBook passes the new tab index in the pointer argument, hence the cast through the
// pointer-sized FXival. A held mouse grab is released before the update, and currentTab is set
// first because UpdateCurrentItem reads it.
long PlotDialogBase::onTabChanged(FXObject*, FXSelector, void* ptr)
{
    if (grabbed()) ungrab();
    currentTab = static_cast<int>(reinterpret_cast<FXival>(ptr));
    UpdateCurrentItem();
    return 1;
}
