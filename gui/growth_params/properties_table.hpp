#pragma once
// The editable grid of the growth-model pages: a toolkit table whose cells edit a table of cell
// texts owned by someone else (PropertiesTable::TableData, written on every accepted edit), with
// a real-number cell editor, Return and Tab that move on and wrap around the table, rows
// numbered from 1, column headers shown as icons, no visible selection (the current cell is
// framed instead), a warning icon in the header of each row its owner reports incomplete, and
// paste handed to the owner (a command message with the table's own selector).
#include <fx.h>

#include "gui/growth_params/models/life_tables/growth_table_data.hpp"
#include "ktools/base/list.hpp"

class KELRleIcon;

class PropertiesTable : public FX::FXTable {
    FXDECLARE(PropertiesTable)
protected:
    PropertiesTable() = default;

public:
    using TableData = PropertiesTableData;

    PropertiesTable(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                    FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                    FX::FXint pl = 2, FX::FXint pr = 2, FX::FXint pt = 2, FX::FXint pb = 2);

    void create() override;
    void drawCell(FX::FXDC& dc, FX::FXint sr, FX::FXint er, FX::FXint sc, FX::FXint ec) override;
    void drawRange(FX::FXDC& dc, FX::FXint rlo, FX::FXint rhi, FX::FXint clo, FX::FXint chi) override;
    FX::FXTableItem* createItem(const FX::FXString& text, FX::FXIcon* icon, void* ptr) override;
    /// The editor's text goes into the item and, when an editor was open, into `data` at the
    /// current cell; then one replaced message (no data) to the target.
    void acceptInput(FX::FXbool notify = FALSE) override;
    /// Mouse motion never extends a selection: each click only moves the current cell.
    void setCurrentItem(FX::FXint r, FX::FXint c, FX::FXbool notify = FALSE) override;
    /// The current cell becomes (row, 0); no row is selected.
    FX::FXbool selectRow(FX::FXint row, FX::FXbool notify = FALSE) override;

    /// rows by columns (items removed), row labels "1".."n" when there is more than one row,
    /// column icons as headers, at most maxVisibleRows rows shown (a vertical scroll bar always
    /// shown beyond that), the current cell (0, 0).
    void SetTableSize(int rows, int columns);
    /// Header icons per column (not owned), used from the next SetTableSize.
    void SetColumnIcons(const KTools::List<FX::FXIcon*>& icons);
    /// Attaches `record` (not owned; null for none) and shows the overlap of table and record.
    void ShowData(TableData* record);
    /// The warning icon on exactly the listed rows' headers.
    void MarkRows(KTools::List<int> rows);
    /// A cell editor is open (its value not yet accepted).
    bool IsEditing() const { return editor != nullptr; }

    long onKeyPress(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAcceptInput(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSelectRowIndex(FX::FXObject*, FX::FXSelector, void*);
    long onCmdPasteSel(FX::FXObject*, FX::FXSelector, void*);

    /// The warning sign shared by every table, made by the first table created.
    static KELRleIcon* warningIcon;

    int rowCount = 0;
    int columnCount = 0;
    TableData* data = nullptr;
    int maxVisibleRows = 10;
    FX::FXColor frameColor = FXRGBA(0, 0, 0, 255);
    FX::FXColor editColor = FXRGBA(224, 224, 224, 255);
    FX::FXColor cellColor = FXRGBA(255, 255, 255, 255);
    KTools::List<FX::FXIcon*> columnIcons;

private:
    void MoveTo(GrowthTables::Cell cell);
};

/// The cell item: right-justified, edited with a real-number field.
class PropertyTableItem : public FX::FXTableItem {
    FXDECLARE(PropertyTableItem)
protected:
    PropertyTableItem() = default;

public:
    PropertyTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr);
    FX::FXWindow* getControlFor(FX::FXTable* table) override;
};
