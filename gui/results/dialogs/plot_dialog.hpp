#pragma once
// The frame of the result dialogs: a vertical frame holding, from left to right, a 3-D view of
// the dialog's own copy of the model display, the view option panel, and a column with the data
// choosers' control frame above a tab book whose tabs are the dialog's items; above them the plot
// manager's menu bar. The export tab's two actions are "Write file" and "Preview". A concrete
// dialog supplies its items, its output tables and the file writing through the virtual
// operations. The frame owns its items, the plot manager and the table of the last preview; the
// core writes the files.
//
// The plot manager goes first when the frame is destroyed, while the menu bar it built inside the
// frame still exists: the toolkit deletes the frame's children only after the frame's own
// members, so the bar is never deleted twice.
//
// A failed write (one of the system's errors) is caught here for every dialog: the file the save
// question created is removed and the error is shown through the UI prompter; the dialog stays.
#include <memory>
#include <utility>
#include <vector>

#include <fx.h>

#include "core/app/file_output_table.hpp"
#include "core/app/files/table_labels.hpp"
#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/base/overlay_handlers.hpp"
#include "gui/kit/plots/plot_manager.hpp"
#include "gui/results/models/dialogs/export_flags.hpp"
#include "gui/results/dialogs/sif_path_panel.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/units.hpp"
#include "records/views/view_camera_set.hpp"

class PlotDialogBase;
class FileOutputPreview;
class FilePreviewTable;
class KELCanvas;
class KELMXYPlot;
class KELViewOptPanel;
class CrackGrowth;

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
    /// The dialog's plot manager makes the plot of the current tab current when this is a plot
    /// item, else leaves no current plot (its menus off). Path and export items do nothing.
    virtual void Update();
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

/// A plot tab: column 0 of the dialog's table for the item's table flags against each further
/// column, one curve per column, with unit-carrying axis labels in the dialog's display units.
class PlotDialogPlotItem : public PlotDialogItem {
public:
    /// `legend` (not owned, may be null) names the curves.
    PlotDialogPlotItem(PlotDialogBase* owner, const KTools::String& itemName, const KTools::String& plotTitle,
                       const KTools::String& xAxisLabel, const KTools::String& yAxisLabel, int xUnitKind,
                       int yUnitKind, int flags, const KTools::List<KTools::String>* legendNames = nullptr);

    /// The page: a sunken frame with the plot (fonts from the shared plot font, "A" at 0 and "B"
    /// at 1 in red unless `frontEnds` is off), registered with the dialog's plot manager.
    void Create(FX::FXTabBook* book, FX::FXuint tabOptions) override;
    /// Makes the plot current and gives it the curves of GetOutputTable(table flags); without a
    /// table it shows none.
    void Update() override;
    /// Makes the plot current and gives it `curves` with the page's title, axis labels and
    /// legend: the drawing of every plot page, whatever its curves come from.
    void ShowCurves(const PlotCurveData& curves);
    /// (x label, y label) with the units of the axes' kinds in the dialog's display units.
    std::pair<KTools::String, KTools::String> MakeAxisLabels() const;
    /// The same labels, under the name the result dialogs' own plot pages call.
    std::pair<KTools::String, KTools::String> BuildAxisLabels() const { return MakeAxisLabels(); }

    /// The font of every result plot: read once from the settings ("prog_defs", "plot font",
    /// default "times").
    static const KTools::String& PlotFont();

    KTools::String title;
    KTools::String xLabel;
    KTools::String yLabel;
    int xKind;
    int yKind;
    int tableFlags;
    const KTools::List<KTools::String>* legend;
    /// x runs along a front from its end A (0) to its end B (1); off for other x axes, a
    /// distance along a path, whose 0 and 1 are no front ends. Read by Create.
    bool frontEnds = true;
    FX::FXHorizontalFrame* plotFrame = nullptr;
    KELMXYPlot* plot = nullptr;
    int plotIndex = -1;
};

/// A table tab: the cells of GetTable in a grid, columns as wide as their widest text.
class PlotDialogTableItem : public PlotDialogItem {
public:
    explicit PlotDialogTableItem(PlotDialogBase* owner);

    /// The page: a sunken frame with a read-only grid of 18 visible rows and 4 visible columns.
    void Create(FX::FXTabBook* book, FX::FXuint tabOptions) override;
    /// Leaves no current plot, then fills the grid from GetTable; without a table the grid keeps
    /// what it shows.
    void Update() override;
    virtual std::unique_ptr<FileOutputTable> GetTable() = 0;

    FX::FXHorizontalFrame* tableFrame = nullptr;
    FilePreviewTable* table = nullptr;
};

/// The tab in which the path dialogs place their path definition panel.
class PlotDialogPathItem : public PlotDialogItem {
public:
    explicit PlotDialogPathItem(PlotDialogBase* owner);
    /// The path panel shows no plot: nothing to do.
    void Update() override {}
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
    /// Nothing unless a dialog's export item overrides it.
    void Update() override {}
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

class PlotDialogBase : public FX::FXVerticalFrame,
                       public MeshOnOffHandler,
                       public CrackFrontOnOffHandler,
                       public TemplateOnOffHandler,
                       public PlotConvUnitsDelagate,
                       public PlotPathObserver {
    FXDECLARE(PlotDialogBase)
protected:
    PlotDialogBase() = default;

public:
    enum { ID_CANVAS = 60, ID_TAB_BOOK = 61, ID_WRITE_FILE = 62, ID_PREVIEW = 63 };
    /// The menu masks the result dialogs pass to ConnectPlot.
    static constexpr unsigned kResultMenus = 0x71100;
    static constexpr unsigned kPathResultMenus = 0x71000;

    /// The frame fills its parent both ways; its display starts empty.
    explicit PlotDialogBase(FX::FXComposite* parent);
    /// With a copy of `shown` as the dialog's own display.
    PlotDialogBase(FX::FXComposite* parent, const DisplayObject& shown);
    /// The full form: copies of the view record, the units, the front frames and `shown`.
    PlotDialogBase(FX::FXComposite* parent, const ViewCameraSet& view, Units feCode, Units displayCode,
                   const FlawGeometry::LocalSegmentOrientList& frames, const DisplayObject& shown);
    /// The plot manager first (its menu bar is a child of this frame), then the rest.
    ~PlotDialogBase() override;

    /// The plot manager's owner (closed by "Close"; may be null) and modal flag (close mode not
    /// 0), its menu bar built inside this dialog from `menuMask`, and this dialog as its unit
    /// converter ("Convert Units..." runs ConvertUnits).
    void ConnectPlot(FX::FXTopWindow* owner, unsigned menuMask, int closeMode);
    /// ConnectPlot of `dialog` with close mode 1 for a modal owner, 0 otherwise.
    static void CreateMenus(PlotDialogBase* dialog, FX::FXTopWindow* owner, unsigned menuMask, bool modal);
    /// Aims the view at the local frame of `front`; nothing for a front without one.
    void ShowFrontView(int front);
    /// The same as ShowFrontView.
    void FocusFront(int front) { ShowFrontView(front); }
    /// Draws front `front` of crack step `crackStep` with its end labels (group "labels");
    /// negative indices count from the end.
    void DrawFront(int crackStep, int front);

    // The display toggles of the view panel, on the dialog's own display.
    void SetMeshOn(bool on, bool redraw) override;
    void SetFrontsOn(bool on, bool redraw) override;
    void SetTemplateOn(bool on, bool redraw) override;
    /// The "Unit Conversion" dialog: on accept its choice becomes the display units and the
    /// current item is updated.
    void ConvertUnits() override;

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
    /// The first paint of the canvas fits the view to the model and keeps it as the reset view.
    long onCanvasPaint(FX::FXObject*, FX::FXSelector, void*);

    const std::vector<std::unique_ptr<PlotDialogItem>>& Items() const { return items; }
    FX::FXTabBook* TabBook() const { return tabBook; }
    int CurrentTab() const { return currentTab; }
    /// The dialog's own display (a copy; the main view is never drawn into).
    DisplayObject& Display() { return *display; }
    void SetCurrentTab(int tab) { currentTab = tab; }
    PlotManager& GetPlotManager() { return *plotManager; }
    KELCanvas* Canvas() const { return canvas; }
    KELViewOptPanel* ViewPanel() const { return viewPanel; }
    bool ViewFitted() const { return viewFitted; }
    const Units& FeUnits() const { return feUnits; }
    const Units& GetDisplayUnits() const { return displayUnits; }
    /// The units the dialog's tables and plots are shown in, their headings and axes labelled
    /// in: the display units when they are set, else the model's own.
    Units ShownUnits() const { return KCore::TableUnits(displayUnits.code, feUnits); }
    void SetDisplayUnits(Units units) { displayUnits = units; }
    void SetFeUnits(Units units) { feUnits = units; }
    const FlawGeometry::LocalSegmentOrientList& FrontFrames() const { return frontFrames; }
    void SetFrontFrames(const FlawGeometry::LocalSegmentOrientList& frames) { frontFrames = frames; }
    const ViewCameraSet& ViewRecord() const { return viewRecord; }
    void SetViewRecord(const ViewCameraSet& view) { viewRecord = view; }
    /// The history DrawFront draws from (not owned; may be null).
    void SetCrackGrowth(const CrackGrowth* growth) { shownGrowth = growth; }

protected:
    /// The 3-D view, the view panel and the column of the control frame above the tab book, whose
    /// tabs the items make; returns the control frame.
    FX::FXComposite* BuildLayout();
    /// The export item: the last item when it is one, else null.
    PlotDialogExportItem* ExportItem() const;
    /// Asks for the file and writes it, catching the core's errors.
    void AskAndWrite(int flags, FileOutputTable* table, const KTools::String& format);

    std::vector<std::unique_ptr<PlotDialogItem>> items;
    std::unique_ptr<FileOutputTable> previewTable;
    std::unique_ptr<DisplayObject> display = std::make_unique<DisplayObject>();
    std::unique_ptr<PlotManager> plotManager = std::make_unique<PlotManager>();
    FlawGeometry::LocalSegmentOrientList frontFrames;
    ViewCameraSet viewRecord;
    Units feUnits;
    Units displayUnits;
    const CrackGrowth* shownGrowth = nullptr;
    FX::FXVerticalFrame* controlFrame = nullptr;
    FX::FXTabBook* tabBook = nullptr;
    KELCanvas* canvas = nullptr;
    KELViewOptPanel* viewPanel = nullptr;
    int currentTab = 0;
    bool viewFitted = false;
};
