#pragma once
// FileOutputPreview: the dialog page that shows result tables as they will be written to a text
// file (column names in the header, a unit line when the table has unit labels, the formatted
// cells) and lets the user choose how numbers are written: a default precision for every table,
// fixed or scientific notation with their digits for the selected columns, and the delimiter.
// The choices go into the FileOutputTable objects themselves; the dialog that embeds the page
// reads `delimiter` and writes the tables afterwards, so the file holds what the page showed.
//
// The row headers number the lines of the written file: the corner is line 1 (the column
// names), the first grid row line 2.
//
// FilePreviewTable: the grid of the page. It selects whole columns only: a click on a column
// header selects that column, a Shift-click extends the selection to the range between, a press
// in the cells clears it; every change is sent to the target as SEL_CHANGED.
#include <memory>

#include <fx.h>

#include "core/app/file_output_table.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class FilePreviewTable : public FX::FXTable {
    FXDECLARE(FilePreviewTable)
protected:
    FilePreviewTable() = default;

public:
    FilePreviewTable(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                     FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                     FX::FXint pl = DEFAULT_MARGIN, FX::FXint pr = DEFAULT_MARGIN, FX::FXint pt = DEFAULT_MARGIN,
                     FX::FXint pb = DEFAULT_MARGIN);

    /// Selects every row of `col` alone, or with the extend flag the range of columns from the
    /// selection's first to `col`; clears the extend flag and tells the target (SEL_CHANGED).
    FX::FXbool selectColumn(FX::FXint col, FX::FXbool notify = FALSE) override;
    /// Clears the column selection (first column -1) and tells the target.
    void ClearColumnSelection();

    int FirstColumn() const { return firstColumn; }
    int LastColumn() const { return lastColumn; }
    /// Whether the next header click extends the selection (a Shift-release on the header).
    void SetExtendSelection(bool extend) { extendSelection = extend; }

    long onLeftBtnPress(FX::FXObject*, FX::FXSelector, void*);
    long onHeaderRelease(FX::FXObject*, FX::FXSelector, void*);

private:
    void TellTarget();

    int firstColumn = -1;
    int lastColumn = -1;
    bool extendSelection = false;
};

class FileOutputPreview : public KELDialogPanel, public IntObserver {
    FXDECLARE(FileOutputPreview)
protected:
    FileOutputPreview() = default;

public:
    enum { ID_PREVIEW_TABLE = 54 };

    /// Takes every table out of `tables` (the page owns them) and offers them, with a selector
    /// labelled `selectorLabel` listing `tableNames` (or "0".."n-1") when there are two or more.
    FileOutputPreview(FX::FXComposite* parent, KTools::List<std::unique_ptr<FileOutputTable>>& tables,
                      const KTools::String& selectorLabel, const KTools::List<KTools::String>& tableNames);
    /// Shows the caller's table, which the caller keeps owning and keeps alive meanwhile.
    FileOutputPreview(FX::FXComposite* parent, FileOutputTable* table);
    ~FileOutputPreview() override;

    /// Measures the table font once it exists and sizes the grid's columns by it.
    void create() override;

    /// The reactions to the page's own observed values (tags 0..5); ignored while refreshEnabled
    /// is false.
    void Update(int value, int tag) override;
    long onTableSelection(FX::FXObject*, FX::FXSelector, void*);

    FileOutputTable* Current() const { return current; }
    FilePreviewTable* PreviewTable() const { return previewTable; }

    ObsInt tableIndex;
    ObsInt delimiter;  ///< 0 spaces, 1 tabs, 2 commas: FileOutputTable::Format's output types
    ObsInt precisionMode;
    ObsInt significantFigures;
    ObsInt columnFormat;  ///< 2 fixed, 3 scientific
    ObsInt significantDigits;
    ObsInt decimalDigits;
    ObsBool columnSelected{false};

private:
    void Build(const KTools::String& selectorLabel, const KTools::List<KTools::String>& tableNames);
    /// Measures "0" in the grid's font and sets the sizes that follow from it.
    void MeasureCharWidth();
    /// Sizes the grid for `current` (rows, columns, visible rows).
    void SizeTable();
    /// Renumbers the rows and shows columns first..last of `current`.
    void RefreshColumns(int first, int last);
    /// Stores the format the controls give (tags 3, 4, 5) on the selected columns of every table.
    void ApplyColumnFormat(int value, int tag);
    /// Sets an own observed value without reacting to it.
    void SetQuietly(ObsInt& value, int v);

    KTools::List<FileOutputTable*> tables;
    KTools::List<std::unique_ptr<FileOutputTable>> ownedTables;
    FileOutputTable* current = nullptr;
    FilePreviewTable* previewTable = nullptr;
    FX::FXSpinner* significantDigitsSpinner = nullptr;
    int charWidth = 0;
    int maxVisibleRows = 30;
    bool refreshEnabled = true;
    std::unique_ptr<KELEnableNotGroupObs> defaultPrecisionGroup;
    std::unique_ptr<KELEnableAndGroupObs> limitedPrecisionGroup;
    std::unique_ptr<KELEnableGroupObs> columnFormatGroup;
    std::unique_ptr<KELEnableAndGroupObs> fixedDigitsGroup;
    ObsRegistrations registrations;
};
