#pragma once
// ObsMixedTable: an observed grid of typed cells (integers, booleans, reals, texts, nested grids
// and copyable objects) behind the mixed-cell tables, and MixedTableObserver, the interface told
// of every change. Toolkit-free.
//
// Every cell always holds an entry: the empty entry (kind 0) when it has no value. Each setter
// replaces the cell's entry, deletes the old one and then tells every observer, in the order they
// were added, the row, the column and the new entry. Setters ignore cells outside the grid.
// GetInt and GetFloat check neither the kind nor the indices: the caller knows the cell.
#include <vector>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class MixedTableObserver;

class ObsMixedTable {
public:
    /// An object a pointer cell owns: its first virtual operation makes a new copy of it.
    class CellObject {
    public:
        virtual CellObject* Copy() const = 0;
        virtual ~CellObject() = default;
    };

    /// The empty entry (kind 0) and the base of every entry.
    class MixedTableEntry {
    public:
        MixedTableEntry() = default;
        virtual MixedTableEntry* Clone() const { return new MixedTableEntry(kind); }
        virtual ~MixedTableEntry() = default;
        int kind = 0;

    protected:
        explicit MixedTableEntry(int k) : kind(k) {}
    };
    class IntEntry : public MixedTableEntry {
    public:
        explicit IntEntry(int v) : MixedTableEntry(1), value(v) {}
        MixedTableEntry* Clone() const override { return new IntEntry(value); }
        int value;
    };
    class BoolEntry : public MixedTableEntry {
    public:
        explicit BoolEntry(bool v) : MixedTableEntry(2), value(v) {}
        MixedTableEntry* Clone() const override { return new BoolEntry(value); }
        bool value;
    };
    class FloatEntry : public MixedTableEntry {
    public:
        explicit FloatEntry(double v) : MixedTableEntry(3), value(v) {}
        MixedTableEntry* Clone() const override { return new FloatEntry(value); }
        double value;
    };
    class StringEntry : public MixedTableEntry {
    public:
        explicit StringEntry(const KTools::String& v) : MixedTableEntry(4), value(v) {}
        MixedTableEntry* Clone() const override { return new StringEntry(value); }
        KTools::String value;
    };
    /// Owns its nested grid (never null).
    class ObsMixedTableEntry : public MixedTableEntry {
    public:
        explicit ObsMixedTableEntry(ObsMixedTable* owned) : MixedTableEntry(13), value(owned) {}
        ObsMixedTableEntry(const ObsMixedTableEntry&) = delete;
        ObsMixedTableEntry& operator=(const ObsMixedTableEntry&) = delete;
        ~ObsMixedTableEntry() override { delete value; }
        MixedTableEntry* Clone() const override { return new ObsMixedTableEntry(value->Clone()); }
        ObsMixedTable* value;
    };
    /// Owns its object (never null).
    class PointerEntry : public MixedTableEntry {
    public:
        explicit PointerEntry(CellObject* owned) : MixedTableEntry(14), value(owned) {}
        PointerEntry(const PointerEntry&) = delete;
        PointerEntry& operator=(const PointerEntry&) = delete;
        ~PointerEntry() override { delete value; }
        MixedTableEntry* Clone() const override { return new PointerEntry(value->Copy()); }
        CellObject* value;
    };

    /// 0 rows, 0 columns, no observers.
    ObsMixedTable() = default;
    ObsMixedTable(const ObsMixedTable&) = delete;
    ObsMixedTable& operator=(const ObsMixedTable&) = delete;
    /// Deletes every entry; the observers are not told.
    virtual ~ObsMixedTable();
    /// A new grid of the same size holding a copy of every entry, without observers; the caller
    /// owns it.
    virtual ObsMixedTable* Clone() const;

    void AddObserver(MixedTableObserver* observer) { observers.Append(observer); }
    /// Removes the first occurrence; the others keep their order.
    void RemoveObserver(MixedTableObserver* observer);

    void SetInt(int row, int col, int value);
    void SetBool(int row, int col, bool value);
    void SetFloat(int row, int col, double value);
    void SetString(int row, int col, const KTools::String& value);
    /// Stores a copy of `value` (its Clone) in a nested-grid entry.
    void SetTable(int row, int col, const ObsMixedTable& value);
    /// Stores a copy of `value` (its Copy) in a pointer entry.
    void SetPointer(int row, int col, const CellObject& value);
    /// Empties a cell that holds a value and tells the observers; an empty cell stays as it is
    /// and nobody is told.
    void SetEmpty(int row, int col);

    /// The cell's entry, or null outside the grid.
    MixedTableEntry* GetEntry(int row, int col) const;
    int GetInt(int row, int col) const { return static_cast<IntEntry*>(cells[Index(row, col)])->value; }
    double GetFloat(int row, int col) const { return static_cast<FloatEntry*>(cells[Index(row, col)])->value; }

    /// Cells inside both sizes keep their entries, new cells are empty, cells outside the new
    /// size are deleted. Nobody is told: the caller resizes its tables itself. Negative sizes
    /// count as 0.
    void SetSize(int rows, int cols);
    /// Takes the size and a copy of every entry of `other`, then tells the observers Reset.
    void CopyFrom(const ObsMixedTable& other);

    int NumRows() const { return numRows; }
    int NumColumns() const { return numCols; }

    KTools::List<MixedTableObserver*> observers;

private:
    int Index(int row, int col) const { return row * numCols + col; }
    bool Inside(int row, int col) const { return row >= 0 && col >= 0 && row < numRows && col < numCols; }
    /// Puts `entry` (owned) into the cell, deletes the old entry and tells the observers.
    void Replace(int row, int col, MixedTableEntry* entry);
    void DeleteCells();

    int numRows = 0;
    int numCols = 0;
    std::vector<MixedTableEntry*> cells;  // row-major, owned, never null
};

class MixedTableObserver {
public:
    MixedTableObserver() = default;
    virtual ~MixedTableObserver() = default;
    virtual void CellChanged(ObsMixedTable* /*table*/, int /*row*/, int /*col*/,
                             ObsMixedTable::MixedTableEntry* /*entry*/)
    {
    }
    /// Reserved: nothing sends it.
    virtual void Unused() {}
    virtual void Reset(ObsMixedTable* /*table*/) {}
    virtual void BeginUpdate() { suspended = true; }
    virtual void EndUpdate() { suspended = false; }

    bool suspended = false;
};
