#pragma once
// ObsFloatTable: observed rows of doubles (rows may differ in length) behind the tables of
// numbers, and FloatTableObserver, the interface told of every change. Toolkit-free.
//
// Every change is announced to the observers in the order they were added, the observer count
// read afresh before each call. The table never owns its observers. Indices are not checked:
// callers keep rows below NumRows() and read values that exist (negative indices count from the
// end, as KTools::List does).
#include "ktools/base/list.hpp"

class ObsFloatTable;

class FloatTableObserver {
public:
    virtual ~FloatTableObserver() = default;
    virtual void CellChanged(ObsFloatTable* /*table*/, int /*row*/, int /*col*/, double /*value*/) {}
    virtual void RowAppended(ObsFloatTable* /*table*/) {}
    virtual void Reset(ObsFloatTable* /*table*/) {}
    virtual void BeginUpdate(ObsFloatTable* /*table*/) {}
    virtual void EndUpdate(ObsFloatTable* /*table*/) {}
};

class ObsFloatTable {
public:
    ObsFloatTable() = default;
    virtual ~ObsFloatTable() = default;

    void AddObserver(FloatTableObserver* observer);
    /// Removes the first occurrence; the others keep their order.
    void RemoveObserver(FloatTableObserver* observer);

    /// Appends an empty row, then RowAppended.
    void AppendRow();
    /// col == row length appends; col beyond the end extends the row with copies of `value` up
    /// to and including col; otherwise replaces. Then CellChanged(row, col, value).
    void SetValue(int row, int col, double value);
    double GetValue(int row, int col) const { return rows[row][col]; }
    int NumRows() const { return rows.Count(); }
    int RowLength(int row) const { return rows[row].Count(); }
    /// Drops every row, then Reset.
    void Clear();
    /// Bracket a rebuild; they change no data.
    void BeginUpdate();
    void EndUpdate();

    KTools::List<KTools::List<double>> rows;
    KTools::List<FloatTableObserver*> observers;

private:
    template <typename Call>
    void Tell(Call&& call)
    {
        for (int i = 0; i < observers.Count(); ++i) call(observers[i]);
    }
};
