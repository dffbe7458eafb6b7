/*
 * Changes the rows first and tells the observers afterwards, so a callback that reads the table
 * finds the new contents. BeginUpdate and EndUpdate only pass the bracket on.
 */
#include "gui/base/obs_float_table.hpp"

void ObsFloatTable::AddObserver(FloatTableObserver* observer) { observers.Append(observer); }

void ObsFloatTable::RemoveObserver(FloatTableObserver* observer)
{
    for (int i = 0; i < observers.Count(); ++i) {
        if (observers[i] == observer) {
            observers.Remove(i);
            return;
        }
    }
}

void ObsFloatTable::AppendRow()
{
    rows.AppendDefault();
    Tell([this](FloatTableObserver* o) { o->RowAppended(this); });
}

void ObsFloatTable::SetValue(int row, int col, double value)
{
    KTools::List<double>& cells = rows[row];
    // With one cell held and col 3, the loop appends at counts 1, 2 and 3 and stops at 4.
    if (col >= cells.Count()) {
        while (cells.Count() <= col) cells.Append(value);
    } else {
        cells[col] = value;
    }
    // Cells filled in on the way to col get no call of their own.
    Tell([&](FloatTableObserver* o) { o->CellChanged(this, row, col, value); });
}

void ObsFloatTable::Clear()
{
    rows.Clear();
    Tell([this](FloatTableObserver* o) { o->Reset(this); });
}

void ObsFloatTable::BeginUpdate()
{
    Tell([this](FloatTableObserver* o) { o->BeginUpdate(this); });
}

void ObsFloatTable::EndUpdate()
{
    Tell([this](FloatTableObserver* o) { o->EndUpdate(this); });
}
