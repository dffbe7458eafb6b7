#pragma once
// Lumara: the assessment viewer's one main object. Not a window: it owns what the viewer shows
// (the cracks, the boundary model and its surface, the display), the option records, the plot
// quantity on screen, the command registry and history, and it makes the main window whose
// menus run the registered commands. The commands, loaders and panels read and change its
// members directly. GUI thread only.
#include <functional>
#include <memory>
#include <optional>

#include <fx.h>

#include "gui/app/framework/kui_command.hpp"
#include "gui/base/overlay_handlers.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/settings.hpp"
#include "viewer/models/boundary_surface.hpp"
#include "viewer/models/command_rules.hpp"
#include "viewer/models/crack_post.hpp"
#include "viewer/models/viewer_options.hpp"
#include "viewer/view_export.hpp"

class DisplayObject;
class KELMainWindow;
class Lumara;
namespace Viewer {
class CrackCallouts;
class LegendWindows;
}  // namespace Viewer

/// The work some commands hand on to, set once before the viewer is built. Every entry starts
/// as the viewer's own work (Lumara::ConnectedParts); a test may put its own in an entry's place,
/// and an empty entry makes its command do nothing.
struct LumaraParts {
    std::function<void(Lumara&)> cracksOnOff;   ///< choose the visible cracks, then replot
    std::function<void(Lumara&)> exportImage;   ///< export the view as one image
    std::function<void(Lumara&)> exportAll;     ///< one image per item of the export list
    /// The preferences dialog over the main window (its width and height given); true after
    /// Accept, once the toolkit's SETTINGS were copied back (CopyToolkitSettings) and
    /// its pages applied. The command then saves the settings file.
    std::function<bool(Lumara&, int width, int height)> preferences;
    std::function<void(Lumara&)> findDamaging;  ///< the most damaging pairs of all cracks
};

class Lumara : public MeshOnOffHandler, public CrackFrontOnOffHandler {
public:
    using ExportListItem = Viewer::ExportListItem;

    /// The parts this build hands on to; set before the viewer is built.
    static LumaraParts& Parts();
    /// Every part as the viewer's own work.
    static LumaraParts ConnectedParts();

    /// Builds the commands, the main window (not shown) with its menus, the colour scales and the
    /// option records from `settings`.
    explicit Lumara(FX::FXApp* app, const KTools::Settings& settings = KTools::Settings::Instance());
    Lumara(const Lumara&) = delete;
    Lumara& operator=(const Lumara&) = delete;
    ~Lumara() override;

    /// Unloads every crack, the boundary and the display; options, scales and registry stay.
    void Close();
    /// Makes `dir` the current directory and records it (SETTINGS/directory); on failure the
    /// message "Error accessing directory: <dir>" on standard error and false.
    bool SetWorkingDirectory(const KTools::String& dir);

    /// "Open Crack File..."'s work, the viewer's one road for crack databases: the boundary model
    /// first while there is none, then one crack per readable database through
    /// Viewer::LoadCrackDatabases. A database that fails to read is shown as "File Read Error"
    /// with its name and adds nothing; the others still load.
    void LoadCrackFiles(const KTools::List<KTools::String>& paths);
    /// Replaces the boundary model by the mesh of `path` (2 ANSYS, 4 ABAQUS, 8 NASTRAN; any other
    /// type reads nothing), draws it and fits the view to it. A file that cannot be opened or
    /// read is shown and leaves an empty model.
    void LoadBoundaryModel(int modelType, const KTools::String& path);
    /// Redraws "bwframe" and "bsolid" from the boundary options; nothing without a display.
    void DrawBoundary();
    /// Redraws every crack for a plot quantity with its legend (PlotCracks) and makes it current;
    /// nothing without a crack.
    void Plot(int quantity);
    /// The label of the newest crack, while the callouts exist.
    void AddCallout();
    /// Creates, hides or shows the crack-name labels; without a display only the switches turn.
    void ToggleCallouts();

    /// "Turn Cracks On/Off...": the crack list pop-up, then the plot again. Nothing without a display.
    void ChooseVisibleCracks();
    /// "Find Most Damaging": every crack's most damaging pairs from its database; the databases
    /// that fail are shown in one "Error" box and keep their crack's earlier pairs. The search
    /// counts as done.
    void FindDamaging();
    /// What the image exports use of the viewer.
    Viewer::ViewExportHost ExportHost();
    /// Draws the legend of the plot on screen and the shown crack-name labels into `image`, a
    /// capture of the 3-D view, where they float over it.
    void DrawOverlays(Array2D<unsigned>& image) const;
    /// The stress-intensity unit of the contour legend: that of the first database's FEM_UNITS.
    KTools::String SifUnitLabel() const;
    /// The camera of the saved view "(crack)": the first crack's whole growth seen along its
    /// normal, fitted into the part of the 3-D canvas the legend shown leaves free
    /// (Viewer::CrackViewCamera). False (camera untouched) without a crack or a swept surface.
    bool CrackViewCamera(KELView::Camera& camera) const;

    // MeshOnOffHandler, CrackFrontOnOffHandler: store the flag and redraw, once per change.
    void SetMeshOn(bool on, bool redraw) override;
    void SetFrontsOn(bool on, bool redraw) override;

    /// Evaluates every command's availability and tells its menu items, in registry order.
    void RefreshCommands();
    /// What the availability rules look at.
    Viewer::CommandState CommandState() const { return {cracks.Count(), damagingFound}; }
    /// Shows an error box over the main window through the UI prompter.
    void ShowError(const KTools::String& caption, const KTools::String& text);
    /// The version text of the product label.
    static KTools::String VersionText();

    KELMainWindow* mainWindow = nullptr;  ///< the toolkit application destroys it
    std::unique_ptr<KTools::FemModel> boundaryModel;
    std::unique_ptr<DisplayObject> display;
    std::unique_ptr<Viewer::BoundarySurface> boundarySurface;
    /// The boundary surface's faces for the view's picks (the ruler names the node picked).
    std::unique_ptr<KTools::SearchTreePoly> boundaryPicks;
    KTools::List<Viewer::CrackPost> cracks;
    KTools::List<KTools::String> crackFiles;
    int units = 0;
    bool damagingFound = false;
    KTools::List<KTools::List<Viewer::Rgba>> colorScales;
    Viewer::PlotDisplayOptions plotOptions;
    Viewer::ContourThresholds thresholds;
    Viewer::AssessmentOptions assessOptions;
    int plotQuantity = 0;
    Viewer::BoundaryDisplayOptions boundaryOptions;
    bool calloutsCreated = false;
    bool calloutsShown = false;
    /// The camera of the saved view "(crack)" while it is the one this viewer made: refitted
    /// after every plot, as the legend changes. Empty once the user gave that view another
    /// camera, and when the viewer made none.
    std::optional<KELView::Camera> ownCrackView;
    /// The legends of the plot over the 3-D view, and the crack-name labels; made with the display.
    std::unique_ptr<Viewer::LegendWindows> legends;
    std::unique_ptr<Viewer::CrackCallouts> callouts;
    /// Export All's pause before each capture.
    int exportSettleMilliseconds = 2000;
    KTools::List<ExportListItem> exportList;
    Kui::KuiHistory history;
    Kui::KuiCommandRegistry commands;
    KTools::String workingDirectory;
    /// The file a command is reading while it reads one (its error names it); else empty.
    KTools::String fileInWork;

private:
    void MakeDisplay();
    void DropDisplay();
    void SyncPanelSwitches();
    void ShowDisplay();
    void RefitCrackView();
    bool AskBoundaryMesh(KTools::String& path, const KTools::String& extension);
};
