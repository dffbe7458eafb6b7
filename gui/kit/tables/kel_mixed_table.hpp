#pragma once
// KELMixedTable: a table whose columns hold values of different kinds (integers, booleans, reals,
// texts, nested grids, copyable objects) and which shows and edits an ObsMixedTable. Each column
// has a title, a kind and, for reals, a decimals code that the table may choose itself from the
// values present. Empty cells carry a coloured stipple. Inline editors push integers, reals and
// texts into the grid 800 ms after the last keystroke and store every kind on accept.
//
// The caller sizes the grid and the table (ObsMixedTable::SetSize, then setTableSize), fills the
// columns and then creates the table. The grid must outlive the table.
#include "gui/kit/controls/kel_table_typing.hpp"
#include <memory>
#include <string>
#include <vector>

#include <fx.h>

#include "gui/base/observed/obs_mixed_table.hpp"
#include "ktools/base/string.hpp"

class KELDialogBox;

class KELMixedTable : public FX::FXTable, public MixedTableObserver {
    FXDECLARE(KELMixedTable)
public:
    /// Column kinds; any other kind is shown only.
    enum Kind { kShown = 0, kInt = 1, kBool = 2, kReal = 3, kText = 4, kTable = 11, kPointer = 14 };
    /// Decimals code of the scientific form.
    static constexpr int kScientific = 12;

    /// The page a cell editor factory builds into the cell dialog.
    class CellPage {
    public:
        virtual ~CellPage() = default;
        /// A new entry holding the value to store (a nested-grid entry for kTable columns, a
        /// pointer entry for kPointer columns); null stores nothing. The caller owns it.
        virtual ObsMixedTable::MixedTableEntry* Result() = 0;
    };
    /// Builds the dialog page of a kTable or kPointer cell.
    class CellEditorFactory {
    public:
        virtual ~CellEditorFactory() = default;
        virtual CellEditorFactory* Copy() const = 0;
        /// Builds the page for `entry` into `parent` (the dialog's page frame); the caller owns
        /// the returned object, the widgets belong to the dialog.
        virtual CellPage* BuildPage(KELDialogBox* dialog, FX::FXComposite* parent,
                                    const ObsMixedTable::MixedTableEntry& entry) = 0;
    };

    struct Column {
        Column() = default;
        Column(const Column& other);
        Column& operator=(const Column& other);
        Column(Column&&) = default;
        Column& operator=(Column&&) = default;

        KTools::String title;
        KTools::String caption;  ///< shown in nested-grid and pointer cells
        int code = 0;            ///< decimals code of reals: c - 3 decimals, kScientific the E form
        bool automatic = false;  ///< the code follows the values present
        int kind = kShown;
        std::unique_ptr<CellEditorFactory> factory;  ///< kTable and kPointer columns
    };

    /// One per cell of the table, row-major: the items' data.
    struct CellRecord {
        int row = 0;
        int col = 0;
        ObsMixedTable::MixedTableEntry* entry = nullptr;  ///< the grid's, null outside it
        ObsMixedTable* table = nullptr;
    };

    KELMixedTable(FX::FXComposite* parent, ObsMixedTable* table, FX::FXObject* target = nullptr,
                  FX::FXSelector sel = 0, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                  FX::FXint h = 0, FX::FXint pl = DEFAULT_MARGIN, FX::FXint pr = DEFAULT_MARGIN,
                  FX::FXint pt = DEFAULT_MARGIN, FX::FXint pb = DEFAULT_MARGIN);
    /// Leaves the grid's observers.
    ~KELMixedTable() override;

    void create() override;
    void enable() override;
    void disable() override;
    FX::FXWindow* getControlForItem(FX::FXint r, FX::FXint c) override;
    void acceptInput(FX::FXbool notify = FALSE) override;
    void setTableSize(FX::FXint nr, FX::FXint nc, FX::FXbool notify = FALSE) override;

    void CellChanged(ObsMixedTable* table, int row, int col, ObsMixedTable::MixedTableEntry* entry) override;
    void Reset(ObsMixedTable* table) override;
    void EndUpdate() override;

    long onTypingPause(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    /// Runs the cell dialog of a kTable or kPointer cell and stores an accepted result.
    void EditInDialog(const CellRecord& record);

    /// Decimals code of `x` with `precision` significant digits: 3 plus the decimals that show x
    /// without trailing zeros, kScientific for 0 < |x| < 10^-p, |x| >= 10^p or no such count.
    static int DecimalsCode(double x, int precision);
    /// "0.dddddd" "E+ee" (negative: "-.dddddd" "E-ee"), p digits.
    static std::string ScientificText(double x, int precision);
    /// A real by its decimals code.
    static std::string RealText(double x, int code, int precision);
    /// A boolean cell's text: true for "true" and "1", false for anything else.
    static bool BoolFromText(const char* text);

    std::vector<Column> columns;
    int precision = 6;

protected:
    KELMixedTable() {}
    FX::FXTableItem* createItem(const FX::FXString& text, FX::FXIcon* icon, void* ptr) override;

private:
    CellRecord* Record(int row, int col) const;
    int ColumnCode(int col) const;
    /// The cell's item, made of its column's class when it is missing or of another class.
    FX::FXTableItem* EnsureItem(int row, int col);
    void WriteCellText(int row, int col);
    void RefreshCells();
    void Warn(const char* text) const;

    ObsMixedTable* observed = nullptr;
    std::vector<std::unique_ptr<CellRecord>> records;
    int recordRows = 0;
    int recordCols = 0;
    FX::FXColor savedColors[4] = {0, 0, 0, 0};
    int currentKind = 0;
    int currentColumn = 0;
};

/// Shown only: the cell cannot be edited.
class KELMixedTableItem : public FX::FXTableItem {
    FXDECLARE(KELMixedTableItem)
public:
    KELMixedTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : FX::FXTableItem(text, icon, ptr)
    {
    }
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    KELMixedTableItem() {}
};

/// Integer cells: an integer-only editor.
class KELMixedIntTableItem : public KELMixedTableItem {
    FXDECLARE(KELMixedIntTableItem)
public:
    KELMixedIntTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : KELMixedTableItem(text, icon, ptr)
    {
    }
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    KELMixedIntTableItem() {}
};

/// Boolean cells: the integer-only editor; "1" or "true" store true.
class KELMixedBoolTableItem : public KELMixedTableItem {
    FXDECLARE(KELMixedBoolTableItem)
public:
    KELMixedBoolTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : KELMixedTableItem(text, icon, ptr)
    {
    }
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    KELMixedBoolTableItem() {}
};

/// Real cells: a real-number editor.
class KELMixedFloatTableItem : public KELMixedTableItem {
    FXDECLARE(KELMixedFloatTableItem)
public:
    KELMixedFloatTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : KELMixedTableItem(text, icon, ptr)
    {
    }
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    KELMixedFloatTableItem() {}
};

/// Text cells: a free-text editor.
class KELMixedStringTableItem : public KELMixedTableItem {
    FXDECLARE(KELMixedStringTableItem)
public:
    KELMixedStringTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : KELMixedTableItem(text, icon, ptr)
    {
    }
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    KELMixedStringTableItem() {}
};

/// Nested-grid cells: the cell dialog built by the column's factory; no inline editor.
class KELMixedFloatTableTableItem : public KELMixedTableItem {
    FXDECLARE(KELMixedFloatTableTableItem)
public:
    KELMixedFloatTableTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : KELMixedTableItem(text, icon, ptr)
    {
    }
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    KELMixedFloatTableTableItem() {}
};

/// Pointer cells: the cell dialog built by the column's factory; no inline editor.
class KELMixedTablePointerItem : public KELMixedTableItem {
    FXDECLARE(KELMixedTablePointerItem)
public:
    KELMixedTablePointerItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : KELMixedTableItem(text, icon, ptr)
    {
    }
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    KELMixedTablePointerItem() {}
};

/// The inline cell editor: tells its target, 800 ms after the last keystroke, SEL_TIMEOUT with its
/// own selector (the table's accept-input id) and its current text as data.
class KELMixedTblTextField : public FX::FXTextField {
    FXDECLARE(KELMixedTblTextField)
public:
    enum { ID_TYPING = FX::FXTextField::ID_LAST, ID_LAST };
    static constexpr FX::FXuint kTypingPause = KelTableTyping::kTypingPause;

    KELMixedTblTextField(FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target = nullptr,
                         FX::FXSelector sel = 0, FX::FXuint opts = FX::TEXTFIELD_NORMAL, FX::FXint x = 0,
                         FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_PAD,
                         FX::FXint pr = DEFAULT_PAD, FX::FXint pt = DEFAULT_PAD, FX::FXint pb = DEFAULT_PAD);
    ~KELMixedTblTextField() override;

    long onCmdOverstString(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdInsertString(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onTypingPause(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

protected:
    KELMixedTblTextField() {}
};
