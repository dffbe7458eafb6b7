#pragma once
// The grid form of dialogs, wizard pages and panels: each child placed with PlaceLastChild sits
// in a cell (column, row, spans, alignment); a column is as wide as its widest child, every row
// as high as the tallest child, with the spacing between and around the cells. The grid is
// measured once, at the first size query or layout, and fixed from then on: every child is
// placed before the form is first shown. The form's padding and border stay out of the grid.
// The form owns its children only as any toolkit parent does.
#include <fx.h>

#include "gui/kit/controls/form_grid.hpp"
#include "ktools/base/dict.hpp"

class KELForm : public FX::FXPacker {
    FXDECLARE(KELForm)

public:
    using Cell = KELFormCell;
    /// A command of the form's own table: called with the data it was registered with.
    using Command = void (*)(void* data);

    /// The first and the last message id of the command table.
    static constexpr int kFirstCommandId = 54;
    static constexpr int kLastCommandId = 154;

    /// The arguments go to the packer unchanged; `hs` and `vs` are also the grid's spacing.
    KELForm(FX::FXComposite* parent, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
            FX::FXint h = 0, FX::FXint pl = 4, FX::FXint pr = 4, FX::FXint pt = 4, FX::FXint pb = 4,
            FX::FXint hs = 4, FX::FXint vs = 4);
    ~KELForm() override;

    /// Records the cell of the form's most recently created child (again for the same child
    /// replaces its record). Spans are at least 1, column and row at least 0; the form must
    /// have a child.
    void PlaceLastChild(int column, int row, int colSpan, int rowSpan, int hAlign, int vAlign);

    /// Sum of the column widths plus (columns + 1) times the horizontal spacing.
    FX::FXint getDefaultWidth() override;
    /// Rows times the row height plus (rows + 1) times the vertical spacing.
    FX::FXint getDefaultHeight() override;
    /// Positions every shown child that has a cell.
    void layout() override;

    /// Stores `command` with its data under the next free message id and answers the id, for a
    /// child's selector with the form as its target; -1 when ids 54 to 154 are all taken.
    int AddCommand(Command command, void* data);

    /// The measured grid (measured first if it was not yet).
    int ColumnCount();
    int RowCount();
    int ColumnWidth(int column);
    int RowHeight();
    /// The cell recorded for `child`, or null.
    const Cell* CellOf(FX::FXWindow* child) const;
    bool Measured() const { return measured; }

    long onFocusDirection(FX::FXObject*, FX::FXSelector sel, void* ptr);
    long onCmdCommand(FX::FXObject*, FX::FXSelector sel, void*);

protected:
    KELForm() = default;

private:
    // A child window as a key of the cell table.
    struct ChildKey {
        FX::FXWindow* window = nullptr;
        std::int32_t HashCode() const;
        bool operator==(const ChildKey&) const = default;
    };

    void MeasureIfNeeded();

    KTools::Dict<ChildKey, Cell> cells;
    KELFormGrid grid;
    int hSpacing = 0;
    int vSpacing = 0;
    bool measured = false;
    KTools::Dict<int, Command> commands;
    KTools::Dict<int, void*> commandData;
    int nextCommandId = kFirstCommandId;
};

/// Places `child`, the child of `form` made last, in the one cell (column, row), vertically
/// centred, and answers it, so that a control is made and placed in one expression.
template <class W>
W* PlaceInCell(KELForm* form, W* child, int column, int row)
{
    form->PlaceLastChild(column, row, 1, 1, 0, 2);
    return child;
}
