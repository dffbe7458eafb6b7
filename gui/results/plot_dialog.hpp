#pragma once
// The frame of the result dialogs: a vertical frame holding the data choosers' control frame
// above a tab book whose tabs are the dialog's items, and the two export actions of the export
// tab, "Write file" and "Preview". A concrete dialog supplies its items, its output tables and
// the file writing through the virtual operations. The frame owns its items and the table of the
// last preview; the core writes the files.
//
// A failed write (one of the system's errors) is caught here for every dialog: the file the save
// question created is removed and the error is shown through the UI prompter; the dialog stays.
#include <memory>
#include <vector>

#include <fx.h>

#include "core/app/file_output_table.hpp"
#include "gui/obs_values.hpp"
#include "gui/results/models/export_flags.hpp"
#include "ktools/base/string.hpp"

class PlotDialogBase;
class FileOutputPreview;

/// One tab of a result dialog.
class PlotDialogItem {
public:
    enum Kind : int { kPlot = 0, kTable = 1, kPath = 2, kExport = 3 };

    PlotDialogItem(PlotDialogBase* owner, int itemKind, const KTools::String& itemName);
    virtual ~PlotDialogItem() = default;
    PlotDialogItem(const PlotDialogItem&) = delete;
    PlotDialogItem& operator=(const PlotDialogItem&) = delete;

    /// Adds the tab showing the name and its page (a raised, thick-framed vertical frame).
    virtual void Create(FX::FXTabBook* book, FX::FXuint tabOptions);
    /// Path and export items show no plot: nothing to do.
    virtual void Update() {}
    virtual void EnableTab();
    virtual void DisableTab();

    int Kind() const { return kind; }
    const KTools::String& Name() const { return name; }
    FX::FXTabItem* Tab() const { return tab; }
    FX::FXVerticalFrame* Content() const { return content; }

protected:
    PlotDialogBase* dialog;
    int kind;
    KTools::String name;
    FX::FXTabItem* tab = nullptr;
    FX::FXVerticalFrame* content = nullptr;
};

/// The tab in which the path dialogs place their path definition panel.
class PlotDialogPathItem : public PlotDialogItem {
public:
    explicit PlotDialogPathItem(PlotDialogBase* owner);
};

/// The export tab: the delimiter, the content and option check boxes, "Write file" and
/// "Preview" (whose messages go to the dialog).
class PlotDialogExportItem : public PlotDialogItem {
public:
    /// One check box; `value` may carry the creator's observers.
    struct ChkItem {
        KTools::String label;
        ObsBool value;
        FX::FXWindow* button = nullptr;
        int flag = 0;
        bool defaultOn = false;
        bool endsRow = false;
    };
    using ChkItems = std::vector<std::unique_ptr<ChkItem>>;

    PlotDialogExportItem(PlotDialogBase* owner, int writeMessage, int previewMessage, int spacesBit, int tabsBit,
                         int commasBit);

    void Create(FX::FXTabBook* book, FX::FXuint tabOptions) override;
    virtual ChkItems GetContentItems() = 0;
    virtual ChkItems GetOptionItems() = 0;

    /// The delimiter bit OR the flags of the content and option items that are on.
    int GetFlags() const;
    /// Clears the delimiter bits of `flags` and sets the one of `choice`; returns that bit.
    int SetDelimiterFlag(int choice, int& flags) const;
    int GetDelimiter() const { return delimiter.Get(); }

    ObsInt delimiter;  ///< 0 spaces, 1 tabs, 2 commas
    const ChkItems& ContentItems() const { return contentItems; }
    const ChkItems& OptionItems() const { return optionItems; }

private:
    int writeId;
    int previewId;
    DelimiterBits bits;
    ChkItems contentItems;
    ChkItems optionItems;
};

class PlotDialogBase : public FX::FXVerticalFrame {
    FXDECLARE(PlotDialogBase)
protected:
    PlotDialogBase() = default;

public:
    enum { ID_TAB_BOOK = 61, ID_WRITE_FILE = 62, ID_PREVIEW = 63 };

    /// The frame fills its parent both ways.
    explicit PlotDialogBase(FX::FXComposite* parent);
    ~PlotDialogBase() override;

    /// Sets the current tab to 0 once the children exist.
    void create() override;

    /// The items, the layout, the data options.
    virtual void Build();
    /// Update of the item at the current tab (negative counts from the end).
    virtual void UpdateCurrentItem();
    virtual std::vector<std::unique_ptr<PlotDialogItem>> CreateItems();
    virtual void CreateDataOptions(FX::FXComposite* controlFrame);
    virtual std::unique_ptr<FileOutputTable> GetOutputTable(int flags);
    /// Writes the export file; the core's errors pass to the caller.
    virtual void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                           const KTools::String& format);
    /// A preview page in `parent` of GetOutputTable(flags), which the dialog keeps (an empty
    /// table when the dialog gives none).
    virtual FileOutputPreview* MakePreview(int flags, FX::FXComposite* parent);

    /// Write file: asks for the file ("Export file name", "txt"), then WriteFile with the last
    /// item's flags; a failure removes the file and is shown.
    long onWriteFile(FX::FXObject*, FX::FXSelector, void*);
    /// Preview: the export preview in a modal box whose accept button reads "Write File".
    long onPreview(FX::FXObject*, FX::FXSelector, void*);
    long onTabChanged(FX::FXObject*, FX::FXSelector, void*);

    const std::vector<std::unique_ptr<PlotDialogItem>>& Items() const { return items; }
    FX::FXTabBook* TabBook() const { return tabBook; }
    int CurrentTab() const { return currentTab; }
    void SetCurrentTab(int tab) { currentTab = tab; }

protected:
    /// The export item: the last item when it is one, else null.
    PlotDialogExportItem* ExportItem() const;
    /// Asks for the file and writes it, catching the core's errors.
    void AskAndWrite(int flags, FileOutputTable* table, const KTools::String& format);

    std::vector<std::unique_ptr<PlotDialogItem>> items;
    std::unique_ptr<FileOutputTable> previewTable;
    FX::FXVerticalFrame* controlFrame = nullptr;
    FX::FXTabBook* tabBook = nullptr;
    int currentTab = 0;
};
