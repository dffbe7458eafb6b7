#include "gui/kit/tables/kel_chk_float_list.hpp"

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/message_catalog.hpp"

FXIMPLEMENT(KELCheckTableItem, FXTableItem, nullptr, 0)

FXDEFMAP(KELChkFloatListCore) KELChkFloatListCoreMap[] = {
    FXMAPFUNC(FX::SEL_LEFTBUTTONPRESS, 0, KELChkFloatListCore::onLeftBtnPress),
    FXMAPFUNC(FX::SEL_LEFTBUTTONRELEASE, 0, KELChkFloatListCore::onLeftBtnRelease),
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTable::ID_SELECT_COLUMN_INDEX, KELChkFloatListCore::onIgnored),
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTable::ID_SELECT_ROW_INDEX, KELChkFloatListCore::onIgnored),
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTable::ID_SELECT_COLUMN, KELChkFloatListCore::onIgnored),
    FXMAPFUNC(FX::SEL_UPDATE, FX::FXTable::ID_SELECT_COLUMN, KELChkFloatListCore::onIgnored),
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTable::ID_SELECT_ROW, KELChkFloatListCore::onIgnored),
    FXMAPFUNC(FX::SEL_UPDATE, FX::FXTable::ID_SELECT_ROW, KELChkFloatListCore::onIgnored),
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTable::ID_SELECT_CELL, KELChkFloatListCore::onIgnored),
    FXMAPFUNC(FX::SEL_UPDATE, FX::FXTable::ID_SELECT_CELL, KELChkFloatListCore::onIgnored),
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXTable::ID_SELECT_ALL, KELChkFloatListCore::onIgnored),
    FXMAPFUNC(FX::SEL_UPDATE, FX::FXTable::ID_SELECT_ALL, KELChkFloatListCore::onIgnored),
};
FXIMPLEMENT(KELChkFloatListCore, KELFloatTable, KELChkFloatListCoreMap, ARRAYNUMBER(KELChkFloatListCoreMap))

FXDEFMAP(KELChkFloatList) KELChkFloatListMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, KELChkFloatList::ID_SELECT_ALL, KELChkFloatList::onCmdSelectAll),
    FXMAPFUNC(FX::SEL_COMMAND, KELChkFloatList::ID_UNSELECT_ALL, KELChkFloatList::onCmdUnselectAll),
};
FXIMPLEMENT(KELChkFloatList, FXVerticalFrame, KELChkFloatListMap, ARRAYNUMBER(KELChkFloatListMap))

namespace {

// The check column never holds a number: an edit opened on it must not overwrite the value.
constexpr int kCheckColumn = 0;
constexpr int kValueColumn = 1;

void TellBatchEnd(ObsCheckList<double>* list)
{
    double zero = 0.0;
    list->Notify(ObsCheckList<double>::kEndUpdate, -1, &zero, false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

KELCheckTableItem::~KELCheckTableItem() = default;

void KELCheckTableItem::drawContent(const FX::FXTable* table, FX::FXDC& dc, FX::FXint x, FX::FXint y, FX::FXint w,
                                    FX::FXint h) const
{
    FX::FXApp* app = table->getApp();
    const FX::FXint bx = x + w / 2 - 6;
    const FX::FXint by = y + h / 2 - 6;
    // The current colour is the cell's background.
    dc.fillRectangle(bx + 2, by + 2, 9, 9);
    dc.setForeground(app->getShadowColor());
    dc.fillRectangle(bx, by, 12, 1);
    dc.fillRectangle(bx, by, 1, 12);
    dc.setForeground(app->getBorderColor());
    dc.fillRectangle(bx + 1, by + 1, 10, 1);
    dc.fillRectangle(bx + 1, by + 1, 1, 10);
    dc.setForeground(app->getHiliteColor());
    dc.fillRectangle(bx, by + 12, 13, 1);
    dc.fillRectangle(bx + 12, by, 1, 13);
    dc.setForeground(app->getBaseColor());
    dc.fillRectangle(bx + 1, by + 11, 11, 1);
    dc.fillRectangle(bx + 11, by + 1, 1, 11);
    dc.setForeground(table->getTextColor());
    if (!checked) return;
    FX::FXSegment tick[6] = {
        {FX::FXshort(bx + 3), FX::FXshort(by + 5), FX::FXshort(bx + 5), FX::FXshort(by + 7)},
        {FX::FXshort(bx + 3), FX::FXshort(by + 6), FX::FXshort(bx + 5), FX::FXshort(by + 8)},
        {FX::FXshort(bx + 3), FX::FXshort(by + 7), FX::FXshort(bx + 5), FX::FXshort(by + 9)},
        {FX::FXshort(bx + 5), FX::FXshort(by + 7), FX::FXshort(bx + 10), FX::FXshort(by + 2)},
        {FX::FXshort(bx + 5), FX::FXshort(by + 8), FX::FXshort(bx + 10), FX::FXshort(by + 3)},
        {FX::FXshort(bx + 5), FX::FXshort(by + 9), FX::FXshort(bx + 10), FX::FXshort(by + 4)},
    };
    dc.drawLineSegments(tick, 6);
}

// ---------------------------------------------------------------------------------------------

KELChkFloatListCore::KELChkFloatListCore(ObsCheckList<double>* list, FX::FXComposite* parent, FX::FXObject* target,
                                         FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w,
                                         FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : KELFloatTable(parent, target, sel, opts, x, y, w, h, pl, pr, pt, pb), list(list)
{
}

KELChkFloatListCore::~KELChkFloatListCore() = default;

FX::FXint KELChkFloatListCore::getDefaultWidth()
{
    FX::FXint width = getRowHeaderWidth() + getColumnWidth(0) + getColumnWidth(1);
    if (isVertGridShown()) width += 1;
    if ((getScrollStyle() & FX::VSCROLLER_NEVER) == 0) width += vertical->getDefaultWidth();
    return width;
}

void KELChkFloatListCore::acceptInput(FX::FXbool notify)
{
    const FX::FXTableRange edited = input;
    FX::FXTable::acceptInput(notify);
    for (int i = edited.fm.row; i <= edited.to.row; ++i) {
        for (int j = edited.fm.col; j <= edited.to.col; ++j) {
            if (i < 0 || j < 0 || i >= getNumRows() || j >= getNumColumns() || i >= list->Count()) continue;
            if (j == kCheckColumn) continue;
            const FX::FXString text = getItemText(i, j);
            double v = KTools::AtofC(std::string_view(text.text(), text.length()));
            list->Notify(ObsCheckList<double>::kChanged, i, &v, list->Checked(i));
            list->Value(i) = v;
        }
    }
}

KELCheckTableItem* KELChkFloatListCore::CheckItem(int row) const
{
    return dynamic_cast<KELCheckTableItem*>(getItem(row, kCheckColumn));
}

void KELChkFloatListCore::RedrawCheck(int row)
{
    if (!id()) return;
    FX::FXDCWindow dc(this);
    drawCell(dc, row, row, kCheckColumn, kCheckColumn);
}

long KELChkFloatListCore::onLeftBtnPress(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    const auto* event = static_cast<const FX::FXEvent*>(ptr);
    if (colAtX(event->win_x) != kCheckColumn) return FX::FXTable::onLeftBtnPress(sender, sel, ptr);
    if (!isEnabled()) return 1;
    const int row = rowAtY(event->win_y);
    if (row < 0 || row >= getNumRows() || row >= list->Count()) return 1;
    KELCheckTableItem* item = CheckItem(row);
    if (item == nullptr) return 1;
    pressConsumed = true;
    item->SetChecked(!item->IsChecked());
    list->SetChecked(row, item->IsChecked());
    RedrawCheck(row);
    return 1;
}

long KELChkFloatListCore::onLeftBtnRelease(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    if (pressConsumed) {
        pressConsumed = false;
        return 1;
    }
    return FX::FXTable::onLeftBtnRelease(sender, sel, ptr);
}

long KELChkFloatListCore::onIgnored(FX::FXObject*, FX::FXSelector, void*) { return 1; }

// ---------------------------------------------------------------------------------------------

KELChkFloatList::KELChkFloatList(ObsCheckList<double>* list, const KTools::List<KTools::String>& rowLabels,
                                 const KTools::String& checkTitle, const KTools::String& valueTitle,
                                 FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel, FX::FXuint opts,
                                 FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl, FX::FXint pr,
                                 FX::FXint pt, FX::FXint pb)
    : FX::FXVerticalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, 4, 4)
{
    auto* frame = new FX::FXVerticalFrame(this, FX::FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    core = new KELChkFloatListCore(list, frame, target, sel, opts, x, y, w, h, pl, pr, pt, pb);
    core->setVisibleColumns(2);
    core->setRowHeaderWidth(100);
    const int rows = rowLabels.Count();
    core->setTableSize(rows, 2, FALSE);
    core->setColumnText(kCheckColumn, checkTitle.c_str());
    core->setColumnText(kValueColumn, valueTitle.c_str());
    for (int i = 0; i < rows; ++i) {
        core->setRowText(i, rowLabels[i].c_str());
        core->SetCellValue(i, kValueColumn, list->Value(i));
        auto* item = new KELCheckTableItem(FX::FXString(), list->Checked(i));
        item->setJustify(FX::FXTableItem::RIGHT);
        core->setItem(i, kCheckColumn, item, FALSE);
    }

    auto* buttons = new FX::FXHorizontalFrame(this, FX::FXuint(FX::LAYOUT_FILL_X) | FX::PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0,
                                              0, 4, 4);
    new FX::FXButton(buttons, KTools::Translate("Select all"), nullptr, this, ID_SELECT_ALL,
                     FX::FXuint(FX::FRAME_RAISED) | FX::FRAME_THICK | FX::LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    new FX::FXButton(buttons, KTools::Translate("Unselect all"), nullptr, this, ID_UNSELECT_ALL,
                     FX::FXuint(FX::FRAME_RAISED) | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_RIGHT, 0, 0, 0, 0, 2, 2, 2,
                     2);
}

KELChkFloatList::~KELChkFloatList() = default;

void KELChkFloatList::SetItemChecked(int row, bool checked)
{
    if (KELCheckTableItem* item = core->CheckItem(row)) item->SetChecked(checked);
}

void KELChkFloatList::SetValue(int row, double value) { core->SetCellValue(row, kValueColumn, value); }

long KELChkFloatList::onCmdSelectAll(FX::FXObject*, FX::FXSelector, void*)
{
    ObsCheckList<double>* list = core->List();
    list->BeginUpdate();
    for (int row = 0; row < core->getNumRows() && row < list->Count(); ++row) {
        KELCheckTableItem* item = core->CheckItem(row);
        if (item == nullptr || item->IsChecked()) continue;
        item->SetChecked(true);
        list->SetChecked(row, true);
        core->RedrawCheck(row);
    }
    TellBatchEnd(list);
    return 1;
}

long KELChkFloatList::onCmdUnselectAll(FX::FXObject*, FX::FXSelector, void*)
{
    ObsCheckList<double>* list = core->List();
    list->BeginUpdate();
    for (int row = 0; row < core->getNumRows() && row < list->Count(); ++row) {
        KELCheckTableItem* item = core->CheckItem(row);
        if (item == nullptr || !item->IsChecked()) continue;
        item->SetChecked(false);
        list->SetChecked(row, false);  // tells (kind 1) only when the list's flag was set
        core->RedrawCheck(row);
    }
    TellBatchEnd(list);
    return 1;
}
