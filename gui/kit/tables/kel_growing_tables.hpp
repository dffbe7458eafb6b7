#pragma once
// Tables of the kit beside the table of numbers: KELObsgFloatTable shows an ObsFloatTable with
// titled columns, numbered rows and one empty entry row at the bottom, where typing a value
// appends a new row to the observed table; KELFloatTableTable is the same table whose cells may
// carry data (such a cell opens a test pop-up instead of an editor); KELOutputTable is a plain
// table for output. The toolkit can make each by its class registry (default construction).
#include <fx.h>

#include "gui/base/obs_float_table.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

/// Registered with the observed table (which must outlive it) from construction to destruction.
/// Rows are the observed rows plus the entry row; columns are the titles.
class KELObsgFloatTable : public KELFloatTable, public FloatTableObserver {
    FXDECLARE(KELObsgFloatTable)
public:
    KELObsgFloatTable(FX::FXComposite* parent, ObsFloatTable* observed, const KTools::List<KTools::String>& titles,
                      FX::FXObject* target = nullptr, FX::FXSelector sel = 0, FX::FXuint opts = 0, FX::FXint x = 0,
                      FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_MARGIN,
                      FX::FXint pr = DEFAULT_MARGIN, FX::FXint pt = DEFAULT_MARGIN, FX::FXint pb = DEFAULT_MARGIN);
    ~KELObsgFloatTable() override;

    /// Commits the open editor, then writes every edited cell into the observed table; an edit
    /// in the entry row first appends a row (and a new entry row below it).
    void acceptInput(FX::FXbool notify = FALSE) override;

    void CellChanged(ObsFloatTable* table, int row, int col, double value) override;
    void RowAppended(ObsFloatTable* table) override;
    void Reset(ObsFloatTable* table) override;
    void BeginUpdate(ObsFloatTable* table) override;
    void EndUpdate(ObsFloatTable* table) override;

    /// The typing pause is not written through: values reach the data when the edit is accepted.
    long onTypingPause(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    /// Table size, headers and every observed value shown anew; the entry row stays empty.
    void Refresh();

    ObsFloatTable* Observed() const { return observed; }
    const KTools::List<KTools::String>& Titles() const { return titles; }

protected:
    KELObsgFloatTable() {}

private:
    ObsFloatTable* observed = nullptr;
    bool suspended = false;
    KTools::List<KTools::String> titles;
};

class KELFloatTableTable : public KELObsgFloatTable {
    FXDECLARE(KELFloatTableTable)
public:
    KELFloatTableTable(FX::FXComposite* parent, ObsFloatTable* observed, const KTools::List<KTools::String>& titles,
                       FX::FXObject* target = nullptr, FX::FXSelector sel = 0, FX::FXuint opts = 0, FX::FXint x = 0,
                       FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_MARGIN,
                       FX::FXint pr = DEFAULT_MARGIN, FX::FXint pt = DEFAULT_MARGIN, FX::FXint pb = DEFAULT_MARGIN);

protected:
    KELFloatTableTable() {}
    FX::FXTableItem* createItem(const FX::FXString& text, FX::FXIcon* icon, void* ptr) override;
};

class KELFloatTableTableItem : public FX::FXTableItem {
    FXDECLARE(KELFloatTableTableItem)
public:
    KELFloatTableTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : FX::FXTableItem(text, icon, ptr)
    {
    }
    /// With data set: a modal "Popup Test" box at the cursor and no editor; else the real-number
    /// editor of the table of numbers.
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    KELFloatTableTableItem() {}
};

class KELOutputTable : public FX::FXTable {
    FXDECLARE(KELOutputTable)
public:
    KELOutputTable(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                   FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                   FX::FXint pl = DEFAULT_MARGIN, FX::FXint pr = DEFAULT_MARGIN, FX::FXint pt = DEFAULT_MARGIN,
                   FX::FXint pb = DEFAULT_MARGIN)
        : FX::FXTable(parent, target, sel, opts, x, y, w, h, pl, pr, pt, pb)
    {
    }

protected:
    KELOutputTable() {}

private:
    KTools::Dict<KTools::String, KTools::String> entries;  // empty: nothing is kept per output
};
