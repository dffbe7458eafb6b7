#pragma once
// The application object of the GUI program: not a window, it ties the core, the GUI commands
// and the main window together. One per GUI run, made after the toolkit application and the
// core and deleted before both. Owns the command registry and the command history; borrows the
// core and the main window (the toolkit application destroys the window).
#include <memory>

#include <fx.h>

#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/app/framework/kui_command.hpp"
#include "gui/app/framework/startup_settings.hpp"
#include "gui/base/display_handlers.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "records/views/camera.hpp"

namespace KCore {
class KELCore;
}
class DisplayObject;
class KELMainWindow;
class ViewMngrBase;
class SifCompParams;
class CrackGrowth;
class GrowthParams;
class LoadEvent;
namespace KTools {
class MaterialTable;
}

/// The program's version text.
inline constexpr const char* kKelvaneVersion = "9.0.0";

class KelvaneObject : public MeshOnOffHandler,
                      public NodeCoordHandler,
                      public CrackFrontOnOffHandler,
                      public TemplateOnOffHandler {
public:
    /// Registers the GUI commands, reads the start-up settings of the process-wide registry and
    /// builds the main window with its menus; creating and showing the toolkit's windows is
    /// left to the caller.
    KelvaneObject(KCore::KELCore* core, FX::FXApp* app);
    /// As above with the settings given (tests use a registry of their own).
    KelvaneObject(KCore::KELCore* core, FX::FXApp* app, const KTools::Settings& settings);
    KelvaneObject(const KelvaneObject&) = delete;
    KelvaneObject& operator=(const KelvaneObject&) = delete;
    ~KelvaneObject() override;

    // ---- Display of the model: its groups "mesh", "solid", "fronts" and "template" ----
    /// Mesh on: group "mesh" shown and "solid" hidden; off: the other way. Renders when
    /// `redraw`. Without a model display nothing happens (so for the two below).
    void SetMeshOn(bool on, bool redraw) override;
    void SetFrontsOn(bool on, bool redraw) override;
    void SetTemplateOn(bool on, bool redraw) override;

    // ---- The model display ----
    /// A new display of the core's current model, cracked or not, with its crack faces and
    /// templates (BuildTemplateDisplay; the core's reconstruction of it made when missing, error
    /// 144 without a model), with its two surface search structures, replaces the old one and
    /// is made current in the main window; the view keeps its camera; rendered.
    void RebuildDisplay();
    /// The same without the render; then the side panel fits the camera to the model, keeps it
    /// as the reset view and redraws.
    void RebuildDisplayAndResetView();
    /// Empties the model display (DisplayObject::ClearAll) and drops the two surface search
    /// structures built with it, which point into the surfaces of the model it showed: what a
    /// closed model leaves behind is no structure of that model.
    void ClearModelDisplay();
    /// The core's crack-growth record to read, kept (empty) first when the core has none, so
    /// that a window holding it follows its later changes.
    const CrackGrowth* GetCrackGrowth();
    /// The core's crack-growth record for change (kept first when the core has none): the road
    /// of the growth wizards, which fill it.
    CrackGrowth* CrackGrowthForChange();
    /// The core's meshing parameters set again from the preferences (the settings registry), so
    /// that an insertion dialog starts from them and not from an earlier insertion's.
    void ResetMeshingParameters();

    // ---- Geometric queries on the current model (the node-coordinate interface) ----
    bool GetNodeCoord(int nodeId, KTools::Vec3D& point) override;
    /// Asks the core's model-surface reconstruction.
    bool GetNodeNormal(int nodeId, KTools::Vec3D& point, KTools::Vec3D& normal) override;
    /// Through the surface search structure kept with the model display (the polygon one when
    /// both are there).
    bool ClosestSurfacePoint(double& distance, const KTools::Vec3D& point, KTools::Vec3D& closest,
                             KTools::Vec3D& normal) override;
    /// The corner nodes of the core's model-surface reconstruction; none without a model.
    KTools::List<CornerNode> GetCornerNodes() override;
    const KTools::FemModel* GetModel() override;

    // ---- Messages and the window title ----
    /// The error box over the main window (through the kit's prompter): title "KELVANE Error",
    /// text "Error: \n" and the message, both translated; answers the box's answer.
    FX::FXuint ShowError(const KTools::String& message);
    /// The same box for a caught core error: its code and detail as the core's message table
    /// formats them.
    FX::FXuint ShowError(const KTools::ExceptBase& error);
    /// The version title without a model; "KELVANE: <name>" with one, and
    /// "KELVANE: <name>.fdb/<results file>" when the analysis names its results file.
    /// After a Save As the database written names its own results file (or none), while the
    /// core's analysis record still names the one the case was read with: the title then names
    /// the saved one for as long as the core's model carries the saved database's name.
    KTools::String WindowTitle() const;
    void UpdateWindowTitle();
    /// Tells the title what a Save As wrote: the database's file name and the results file it
    /// names (empty: none).
    void NoteSavedCase(const KTools::String& database, const KTools::String& results);

    // ---- Directories, the warning and error log, help documents ----
    /// False, and nothing changed, when the core refuses the directory; else the flag, the
    /// settings' and the toolkit registry's SETTINGS/directory are set, and true.
    bool SetWorkingDirectory(const KTools::String& directory);
    /// Restarts the process log: warnings and errors into "kel_warn_err.txt" (emptied) in
    /// `directory`, or onto standard error when the log is off, the directory is empty, ".",
    /// "/", "\\", KELVANE_PATH itself, or the file cannot be made.
    static void SetLogDirectory(const KTools::String& directory);
    /// As above with the settings given.
    static void SetLogDirectory(const KTools::String& directory, const KTools::Settings& settings);
    /// prog_defs/help_dir (default "."), one of two trailing separators dropped.
    static KTools::String HelpDirectory(const KTools::Settings& settings);
    KTools::String HelpDirectory() const;
    /// Every blank replaced by "%20", in place: the form shown to the user.
    static void EscapeSpaces(KTools::String& text);
    /// Opens a help document (a path, or a URL with its scheme) in the user's browser, started
    /// from an argument vector and never through a shell. A start that fails is logged as a
    /// warning; answers whether the browser started.
    static bool StartBrowser(const KTools::String& document);

    // ---- File types of the open, import and export dialogs ----
    /// The database first, then each code of `availableCodes` (KelApp::AnalysisCodeBits).
    static KTools::List<KTools::String> FileTypeExtensions(int availableCodes);
    static KTools::List<KTools::String> FileTypeNames(int availableCodes);

    // ---- Cracks ----
    /// Null without a flaw; else the stored local frames replaced by the flaw's and returned.
    FlawGeometry::LocalSegmentOrientList* UpdateCrackFrames();
    /// The named views of the cracks: every view of `views` whose name begins with "(" and the
    /// translated "crack" is removed, then one view per camera is added in order, named
    /// "(crack)" when there is one and "(crack_1)", "(crack_2)", ... when there are several.
    static void ReplaceCrackNamedViews(ViewMngrBase& views, const KTools::List<KELView::Camera>& cameras);
    /// The camera framing one local frame of the flaw: its box of half the frame's extents seen
    /// along its third axis, the first as side and the second as up, field of view 35 degrees.
    static KELView::Camera FrameCamera(const FlawGeometry::LocalSegmentOrient& frame, bool projection);
    /// The camera of the flaw's first local frame; without a flaw (or frames) the default camera.
    KELView::Camera CrackCamera(bool projection);
    /// The frames of the crack views: per connected piece of `flaw` its local frame's axes, the
    /// box along them holding every patch corner of the piece and every point of the fronts of
    /// `history` (may be null) that lie nearest that piece, so that a grown crack is framed
    /// with all the fronts it grew through. A frame is a point of the model in its middle.
    static FlawGeometry::LocalSegmentOrientList CrackViewFrames(const FlawGeometry& flaw, const CrackGrowth* history);
    /// Only with a cracked model: the crack views of the view manager made again from the
    /// flaw's frames and the growth history (CrackViewFrames, ReplaceCrackNamedViews).
    void MakeCrackNamedViews(bool projection);
    void MakeCrackNamedViews(bool projection, ViewMngrBase& views);
    // ---- SIF computation and the growth displays' preparation (kelvane_object_sifs.cpp) ----

    /// Fills `options` from what the current model and its results hold.
    void DefaultSifOptions(SifCompParams& options);
    /// The "Compute SIFs" dialog and the computation: true when SIFs were computed; false after
    /// a refusal or a core error the dialog explains in a box, or on Cancel. Other core errors
    /// are thrown on.
    bool ComputeSifs();
    /// Gets the growth history ready for a growth display (its load-step map, SIFs of its last
    /// crack step), the growth parameters (default ones kept when the core has none) with the
    /// leaf events of their load schedule, and a new material table over the current model in
    /// place of `materials` (deleted). False, after a box, when no growth display can be built.
    bool PrepareGrowthDisplay(const CrackGrowth*& growth, KTools::List<KTools::Pair<int, const LoadEvent*>>& events,
                              const GrowthParams*& params, KTools::MaterialTable*& materials);

    // ---- end of the SIF block ----

    /// The settings the constructor read (size after its limits, codes, menus, projection).
    const KelApp::StartupSettings& StartupValues() const { return startup_; }

    // ---- Session and Python recording (kelvane_object_recording.cpp) ----
    /// The user's Cancel in a progress window: a status handler's Stage throws it through the
    /// core's meshing, which ends the operation. Carries nothing; not a KTools::ExceptBase.
    class CancelException {};

    /// Opens the run's session record and hands it to the core's recorder, once per run: in
    /// the core's working directory once one was set, else in the directory of `path` (the
    /// file just opened). When no file can be made there the user picks another directory or
    /// declines recording for the rest of the run. Does nothing while a record is open or after
    /// the user declined.
    void StartSessionLog(const KTools::String& path);
    /// With prog_defs/python_rerun on, opens the Python script beside the model file `path`
    /// (or, when that cannot be made, in a directory the user picks) as the recorder's Python
    /// stream, in place of the one before. Declining here holds for this model only.
    void StartPythonRecording(const KTools::String& path);
    /// Ends the recorder's Python script with an empty line and closes it; nothing without one.
    void StopPythonRecording();
    // ---- end of session and Python recording ----

    // Members in the order their release at destruction needs (the reverse of this).
    std::unique_ptr<FX::FXFont> languageFont;  ///< the toolkit's normal font for the run's language
    KTools::String title;          ///< "KELVANE " + translated "Version" + " " + version
    KTools::String productLabel;   ///< "KELVANE\n" + translated "Version" + " " + version
    KTools::String savedDatabase;  ///< the file name the last Save As gave the model; empty: none
    KTools::String savedResults;   ///< the results file that database names
    KELMainWindow* mainWindow = nullptr;  ///< not owned
    FlawGeometry::LocalSegmentOrientList segmentOrientations;
    KCore::KELCore* core = nullptr;       ///< not owned
    bool workingDirSet = false;
    bool offerSessionLog = true;
    bool sessionLogOpen = false;
    int availableCodes = 0;               ///< KelApp::AnalysisCodeBits
    std::unique_ptr<FX::FXFont> plotFont;
    std::unique_ptr<KTools::SearchTreeSpline> splineTree;
    std::unique_ptr<KTools::SearchTreePoly> polyTree;
    /// The model display, null until a model is shown; it picks through the two surface search
    /// structures above, built with it, so it goes first.
    std::unique_ptr<DisplayObject> modelDisplay;
    Kui::KuiCommandRegistry commands;
    Kui::KuiHistory history;

private:
    void RegisterCommands();
    void ReplaceModelDisplay();
    bool HasSurface() const;

    KelApp::StartupSettings startup_;
};
