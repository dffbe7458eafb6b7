#pragma once
// FloatTable: a plain editable grid of typed numbers. Cells hold text; the page reads the numbers
// back when it applies (GetColumns). Cell editing accepts real numbers only, rows are numbered
// from 1, the corner button can carry a label for the row numbers, and IsComplete tells a page
// whether every cell has been filled.
#include <fx.h>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class FloatTable : public FX::FXTable {
    FXDECLARE(FloatTable)
public:
    FloatTable(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0, FX::FXuint opts = 0,
               FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_MARGIN,
               FX::FXint pr = DEFAULT_MARGIN, FX::FXint pt = DEFAULT_MARGIN, FX::FXint pb = DEFAULT_MARGIN);

    /// Resizes to n rows keeping the texts of the rows that remain and the column headers.
    void SetNumRows(int n);
    void SetCornerLabel(const KTools::String& text);
    /// Every cell (the open editor's text for the cell being edited) holds something that can be
    /// a number: not empty and not only one of "-", ".", "E", "e".
    bool IsComplete();
    /// One list per column, every row's value by atof's rule (an empty or unreadable cell is 0).
    KTools::List<KTools::List<double>> GetColumns() const;

    void startInput(FX::FXint row, FX::FXint col) override;

    /// Passes the editor's change on to the table's target with the table's own selector.
    long onEditorChanged(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    /// The "doublesize" setting as the first FloatTable of the process read it.
    static bool DoubleSize();

    int maxVisibleRows = 10;
    KTools::String cornerLabel;

protected:
    FloatTable() {}
    FX::FXTableItem* createItem(const FX::FXString& text, FX::FXIcon* icon, void* ptr) override;
};

class FloatTableItem : public FX::FXTableItem {
    FXDECLARE(FloatTableItem)
public:
    FloatTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : FX::FXTableItem(text, icon, ptr)
    {
    }
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    FloatTableItem() {}
};
