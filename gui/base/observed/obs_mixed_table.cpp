/*
 * Owns a grid of heap-allocated cell entries through raw pointers and replaces, copies and resizes
 * them. The typed setters build an entry and hand it to Replace, the one place where a cell is
 * exchanged and CellChanged is sent. SetSize and CopyFrom build the new cells aside before they
 * touch the old ones, so a failed allocation leaves the grid as it was.
 */
#include "gui/base/observed/obs_mixed_table.hpp"

#include <memory>
#include <new>

ObsMixedTable::~ObsMixedTable() { DeleteCells(); }

void ObsMixedTable::DeleteCells()
{
    // Leaves numRows and numCols alone, so a caller that goes on using the grid must put matching
    // cells back, as CopyFrom does.
    for (MixedTableEntry* entry : cells) delete entry;
    cells.clear();
}

ObsMixedTable* ObsMixedTable::Clone() const
{
    // If copying an entry throws, the unique_ptr deletes the half-built grid with the entries
    // copied so far. The reserve keeps push_back from failing while it holds a fresh, unowned
    // entry.
    auto copy = std::make_unique<ObsMixedTable>();
    copy->cells.reserve(cells.size());
    for (const MixedTableEntry* entry : cells) copy->cells.push_back(entry->Clone());
    copy->numRows = numRows;
    copy->numCols = numCols;
    return copy.release();
}

void ObsMixedTable::RemoveObserver(MixedTableObserver* observer)
{
    for (int i = 0; i < observers.Count(); ++i) {
        if (observers[i] == observer) {
            observers.Remove(i);
            return;
        }
    }
}

void ObsMixedTable::Replace(int row, int col, MixedTableEntry* entry)
{
    // Takes ownership before the bounds check, so an entry meant for a cell outside the grid is
    // deleted on the early return.
    std::unique_ptr<MixedTableEntry> owned(entry);
    if (!Inside(row, col)) return;
    MixedTableEntry*& cell = cells[std::size_t(Index(row, col))];
    delete cell;
    cell = owned.release();
    // The count is read afresh before each call: an observer may leave while it is told.
    for (int i = 0; i < observers.Count(); ++i) observers[i]->CellChanged(this, row, col, entry);
}

void ObsMixedTable::SetInt(int row, int col, int value) { Replace(row, col, new IntEntry(value)); }
void ObsMixedTable::SetBool(int row, int col, bool value) { Replace(row, col, new BoolEntry(value)); }
void ObsMixedTable::SetFloat(int row, int col, double value) { Replace(row, col, new FloatEntry(value)); }
void ObsMixedTable::SetString(int row, int col, const KTools::String& value)
{
    Replace(row, col, new StringEntry(value));
}

void ObsMixedTable::SetTable(int row, int col, const ObsMixedTable& value)
{
    // Checked here as well as in Replace, to save copying a whole grid that would be thrown away.
    if (!Inside(row, col)) return;
    Replace(row, col, new ObsMixedTableEntry(value.Clone()));
}

void ObsMixedTable::SetPointer(int row, int col, const CellObject& value)
{
    if (!Inside(row, col)) return;
    Replace(row, col, new PointerEntry(value.Copy()));
}

void ObsMixedTable::SetEmpty(int row, int col)
{
    // The bounds test must come first, as it guards the index into cells.
    if (!Inside(row, col) || cells[std::size_t(Index(row, col))]->kind == 0) return;
    Replace(row, col, new MixedTableEntry());
}

ObsMixedTable::MixedTableEntry* ObsMixedTable::GetEntry(int row, int col) const
{
    return Inside(row, col) ? cells[std::size_t(Index(row, col))] : nullptr;
}

void ObsMixedTable::SetSize(int rows, int cols)
{
    if (rows < 0) rows = 0;
    if (cols < 0) cols = 0;
    if (rows == numRows && cols == numCols) return;
    std::vector<MixedTableEntry*> resized;
    resized.reserve(std::size_t(rows) * std::size_t(cols));
    try {
        // Null marks a place whose old entry will move in; deleting null in the handler does
        // nothing, so the old entries stay untouched.
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j) resized.push_back(Inside(i, j) ? nullptr : new MixedTableEntry());
    } catch (const std::bad_alloc&) {
        for (MixedTableEntry* entry : resized) delete entry;
        throw;
    }
    // Nothing can fail from here: move the kept entries over, delete the rest.
    for (int i = 0; i < numRows; ++i) {
        for (int j = 0; j < numCols; ++j) {
            MixedTableEntry*& old = cells[std::size_t(Index(i, j))];
            // The old index uses the old width, the new one the new width: going from 2x3 to 3x2,
            // cell (1, 0) moves from 3 to 2.
            if (i < rows && j < cols) resized[std::size_t(i) * std::size_t(cols) + std::size_t(j)] = old;
            else delete old;
            old = nullptr;
        }
    }
    cells.swap(resized);
    numRows = rows;
    numCols = cols;
}

void ObsMixedTable::CopyFrom(const ObsMixedTable& other)
{
    // Copied whole first, so that copying from itself (or a failure while copying) loses nothing.
    std::unique_ptr<ObsMixedTable> copy(other.Clone());
    DeleteCells();
    cells.swap(copy->cells);
    numRows = copy->numRows;
    numCols = copy->numCols;
    for (int i = 0; i < observers.Count(); ++i) observers[i]->Reset(this);
}
