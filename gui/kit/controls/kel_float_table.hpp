#pragma once
// KELFloatTable: the kit's editable table of doubles. Every cell holds its value as text made by
// a cell formatter (per column, else the table's default); the cell editor accepts only real
// numbers and reports each pause in typing to the table. KELObsgFloatFixedSizeTable shows an
// ObsFloatTable in a grid of fixed size with titled rows and columns and writes edits back into
// it, also while the user is still typing. Text is read as a number by atof's rule (the longest
// leading number, else 0) in the "C" locale.
#include "gui/kit/controls/kel_table_typing.hpp"
#include <map>
#include <memory>

#include <fx.h>

#include "gui/base/obs_float_table.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELFloatTable : public FX::FXTable {
    FXDECLARE(KELFloatTable)
public:
    class CellFormatter {
    public:
        virtual ~CellFormatter() = default;
        /// Writes the text of `value` into `buffer` (`size` bytes); the number of characters
        /// written, or -1 on a formatting error.
        virtual int Format(double value, int size, char* buffer) = 0;
    };
    /// "%12.6e" when the value is not 0 and the integer part of log10|value| is above 5 or below
    /// -5, else "%12.6f". Values that are not finite take the exponent form.
    class DefaultFormatter : public CellFormatter {
    public:
        int Format(double value, int size, char* buffer) override;
    };

    KELFloatTable(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                  FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                  FX::FXint pl = DEFAULT_MARGIN, FX::FXint pr = DEFAULT_MARGIN, FX::FXint pt = DEFAULT_MARGIN,
                  FX::FXint pb = DEFAULT_MARGIN);
    ~KELFloatTable() override;

    void enable() override;
    void disable() override;

    int FormatValue(int col, double value, int size, char* buffer);
    /// Every cell has a text; an empty cell under an open editor with text counts as filled.
    bool IsComplete() const;
    /// Sets the cell's text without notification (empty for the blank value in blank mode).
    void SetCellValue(int row, int col, double value);

    /// Takes ownership of `formatter` for column `col` (null removes the column's entry).
    void SetColumnFormatter(int col, CellFormatter* formatter);
    void SetBlankMode(bool on, double blankValue);

    /// The "doublesize" setting as this class read it at its first construction.
    static bool DoubleSize();

protected:
    KELFloatTable() {}
    FX::FXTableItem* createItem(const FX::FXString& text, FX::FXIcon* icon, void* ptr) override;

    DefaultFormatter formatter;
    std::map<int, std::unique_ptr<CellFormatter>> columnFormatters;
    bool blankMode = false;
    double blankValue = 0.0;
};

/// Makes a cell editor of a table of numbers look and start as the cell it edits: created, the
/// item's justification, the table's font and colours, the cell's text selected.
void DressCellEditor(FX::FXTextField* field, FX::FXTable* table, FX::FXuint itemJustify, const FX::FXString& text);

class KELFloatTableItem : public FX::FXTableItem {
    FXDECLARE(KELFloatTableItem)
public:
    KELFloatTableItem(const FX::FXString& text, FX::FXIcon* icon = nullptr, void* ptr = nullptr)
        : FX::FXTableItem(text, icon, ptr)
    {
    }
    FX::FXWindow* getControlFor(FX::FXTable* table) override;

protected:
    KELFloatTableItem() {}
};

/// The cell editor: a real-number text field that tells its target, 800 ms after the last
/// keystroke, SEL_TIMEOUT with its own selector and its current text as data.
class KELTblTextField : public FX::FXTextField {
    FXDECLARE(KELTblTextField)
public:
    enum { ID_TYPING = FX::FXTextField::ID_LAST, ID_LAST };
    static constexpr FX::FXuint kTypingPause = KelTableTyping::kTypingPause;

    KELTblTextField(FX::FXComposite* parent, FX::FXint columns, FX::FXObject* target = nullptr,
                    FX::FXSelector sel = 0, FX::FXuint opts = FX::TEXTFIELD_NORMAL, FX::FXint x = 0,
                    FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_PAD,
                    FX::FXint pr = DEFAULT_PAD, FX::FXint pt = DEFAULT_PAD, FX::FXint pb = DEFAULT_PAD);
    ~KELTblTextField() override;

    long onCmdOverstString(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdInsertString(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onTypingPause(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

protected:
    KELTblTextField() {}
};

/// An ObsFloatTable shown in a grid of as many rows as row titles and columns as column titles.
/// Registered with the observed table (which must outlive it) from construction to destruction.
class KELObsgFloatFixedSizeTable : public KELFloatTable, public FloatTableObserver {
    FXDECLARE(KELObsgFloatFixedSizeTable)
public:
    KELObsgFloatFixedSizeTable(FX::FXComposite* parent, ObsFloatTable* observed,
                               const KTools::List<KTools::String>& columnTitles,
                               const KTools::List<KTools::String>& rowTitles, FX::FXObject* target = nullptr,
                               FX::FXSelector sel = 0, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                               FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_MARGIN,
                               FX::FXint pr = DEFAULT_MARGIN, FX::FXint pt = DEFAULT_MARGIN,
                               FX::FXint pb = DEFAULT_MARGIN);
    ~KELObsgFloatFixedSizeTable() override;

    void acceptInput(FX::FXbool notify = FALSE) override;

    void CellChanged(ObsFloatTable* table, int row, int col, double value) override;
    void RowAppended(ObsFloatTable* table) override;
    void Reset(ObsFloatTable* table) override;
    void BeginUpdate(ObsFloatTable* table) override;
    void EndUpdate(ObsFloatTable* table) override;

    long onCmdMoveLeft(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdMoveRight(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onTypingPause(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    /// Header texts from the titles, then every observed value that fits the grid into its cell.
    void Refresh();

protected:
    KELObsgFloatFixedSizeTable() {}

private:
    bool InGrid(int row, int col) const { return row >= 0 && col >= 0 && row < getNumRows() && col < getNumColumns(); }
    void MoveTo(int row, int col);

    ObsFloatTable* observed = nullptr;
    bool suspended = false;
    bool echo = true;
    KTools::List<KTools::String> columnTitles;
    KTools::List<KTools::String> rowTitles;
};
