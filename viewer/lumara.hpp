#pragma once
// Lumara: the assessment viewer's one main object. Not a window: it owns what the viewer shows
// (the cracks, the boundary model and its surface, the display), the option records, the plot
// quantity on screen, the command registry and history, and it makes the main window whose
// menus run the registered commands. The commands, loaders and panels read and change its
// members directly. GUI thread only.
#include <functional>
#include <memory>

#include <fx.h>

#include "gui/app/kui_command.hpp"
#include "gui/overlay_handlers.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/settings.hpp"
#include "viewer/models/boundary_surface.hpp"
#include "viewer/models/command_rules.hpp"
#include "viewer/models/crack_post.hpp"
#include "viewer/models/viewer_options.hpp"

class DisplayObject;
class KELMainWindow;
class Lumara;

/// The work of other parts of the viewer that the main object and its commands hand on to, set
/// once before the viewer is built (an empty entry: that work is not part of this build, and its
/// command does nothing). The option panels are built by a maker that fills the panel from the
/// viewer's record and answers what copies the panel's values back on Accept.
struct LumaraParts {
    using PanelMaker = std::function<std::function<void()>(FX::FXComposite* frame, Lumara& viewer)>;
    PanelMaker plotOptionsPanel;        ///< "Plot Options", given the viewer's colour scales
    PanelMaker thresholdsPanel;         ///< "Thresholds Options"
    PanelMaker boundaryOptionsPanel;    ///< "Boundary Options" (the command moves the five values)
    PanelMaker assessmentPanel;         ///< "Assessment Options"
    std::function<void(Lumara&)> cracksOnOff;   ///< choose the visible cracks
    std::function<void(Lumara&)> exportImage;   ///< export the view as one image
    std::function<void(Lumara&)> exportAll;     ///< one image per item of the export list
    /// The preferences dialog over the main window (its width and height given); true after
    /// Accept, once the toolkit's SETTINGS were copied back (Viewer::CopyToolkitSettings) and
    /// its pages applied. The command then saves the settings file.
    std::function<bool(Lumara&, int width, int height)> preferences;
    std::function<void(Lumara&)> findDamaging;             ///< the most damaging pairs of all cracks
    std::function<void(Lumara&, int quantity)> contourPlot;  ///< every quantity but 0, 10, 13, 14
    std::function<void(Lumara&, int quantity)> damagingPlot; ///< 13 and 14
    std::function<void(Lumara&)> deleteLegends;            ///< the legends kept with the first crack
    std::function<void(Lumara&)> addCallout;               ///< the newest crack's name label
    std::function<void(Lumara&)> toggleCallouts;           ///< make, hide or show every label
    std::function<void(Lumara&)> clearCallouts;            ///< hide and forget every label
};

class Lumara : public MeshOnOffHandler, public CrackFrontOnOffHandler {
public:
    using ExportListItem = Viewer::ExportListItem;

    /// The parts this build hands on to; set before the viewer is built.
    static LumaraParts& Parts();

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

    /// Loads the chosen crack databases in order: the boundary model first while there is none,
    /// then one crack per readable database. A database that fails to read is shown as "File
    /// Read Error" with its name and adds nothing; the others still load.
    void LoadCrackFiles(const KTools::List<KTools::String>& paths);
    /// Replaces the boundary model by the mesh of `path` (2 ANSYS, 4 ABAQUS, 8 NASTRAN; any other
    /// type reads nothing), draws it and fits the view to it. A file that cannot be opened or
    /// read is shown and leaves an empty model.
    void LoadBoundaryModel(int modelType, const KTools::String& path);
    /// Redraws "bwframe" and "bsolid" from the boundary options; nothing without a display.
    void DrawBoundary();
    /// Redraws every crack for a plot quantity and makes it current; nothing without a crack.
    void Plot(int quantity);
    void AddCallout();
    void ToggleCallouts();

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
    KTools::List<ExportListItem> exportList;
    Kui::KuiHistory history;
    Kui::KuiCommandRegistry commands;
    KTools::String workingDirectory;
    int nextCalloutRow = 2;
    /// The file a command is reading while it reads one (its error names it); else empty.
    KTools::String fileInWork;

private:
    void MakeDisplay();
    void SyncPanelSwitches();
    void ShowDisplay();
    bool AskBoundaryMesh(KTools::String& path, const KTools::String& extension);
};
