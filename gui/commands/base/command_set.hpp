#pragma once
// The main program's command set: one class per command, each holding the application object
// and applying its availability rule in IsEnabled. The application object registers them in the
// order below, each under its class name (the menu table names them so). Execute does nothing
// yet: each command's work arrives with its own change.
#include <memory>
#include <vector>

#include "gui/app/kelvane_object.hpp"
#include "gui/app/framework/kui_command.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/command_logic/command_availability.hpp"
#include "gui/command_logic/fdb_header_scan.hpp"
#include "gui/command_logic/unsaved_question.hpp"

class FlawWizardEntries;

/// A command of the main program: holds the application object (not owned) and is available
/// when its rule holds for the application object's core.
class KelAppCommand : public Kui::KuiCommand {
public:
    KelAppCommand(const KTools::String& name, bool undoable, KelvaneObject* app, KelCmd::Rule rule);

    /// The rule over the core; false for every rule but "always" while there is no core.
    bool IsEnabled() override;

    KelvaneObject* App() const { return app_; }
    KelCmd::Rule AvailabilityRule() const { return rule_; }

    /// Before the core's model is left (`leave`): with the unsaved bit set the user is asked to
    /// save first; Yes runs "Save As..." and goes on only when that left the model saved.
    /// False: the command ends and the model stays as it is.
    bool MayLeaveModel(KelLogic::LeaveModel leave);

private:
    KelvaneObject* app_;  // not owned
    KelCmd::Rule rule_;
};

/// What opening and importing a model share.
class CmdOpenFileBase : public KelAppCommand {
public:
    CmdOpenFileBase(const KTools::String& name, KelvaneObject* app, KelCmd::Rule rule);

    /// The main window after a model was opened from `fileName`: a new display of the core's
    /// model with the camera fitted to it, the crack views and the window title.
    void ShowOpenedModel(const KTools::String& fileName);
    /// Whether the working directory is to become `directory`, the folder of a model about to
    /// be opened: yes when none was set in this run, or when the current one differs only by a
    /// trailing separator; no when it is that folder; else the user is asked.
    bool WorkingDirectoryWanted(const KTools::String& directory);
};

/// What the help commands share.
class CmdHelpBase : public KelAppCommand {
public:
    CmdHelpBase(const KTools::String& name, KelvaneObject* app, KelCmd::Rule rule);

    /// Lets the user pick the document under the title `prompt`: on Accept the folder of the
    /// pick becomes the help directory, the document is opened and `path` is the pick; false on
    /// Cancel, with nothing changed.
    bool LocateHelpFile(const KTools::String& prompt, KTools::String& path);
    /// The document `fileName` of the help directory opened in the browser; a missing one is
    /// looked for with LocateHelpFile.
    void OpenHelpDocument(const char* fileName);
};

class CmdOpenFile : public CmdOpenFileBase {
public:
    explicit CmdOpenFile(KelvaneObject* app);

    /// Asks for a database file, settles the working directory and the records, opens it.
    Kui::KuiStateToken* Execute() override;
    /// Scans the header of `fileName`, finds its companion files (asking for moved ones) and
    /// hands them to the core; true when the core opened the model.
    bool OpenFdbFile(const KTools::String& fileName);
    /// Finds the file `name`: as named, by its file name in `directory`, else by the user's
    /// pick. The texts come translated; an empty `buttonText` adds no button.
    void LocateFile(KTools::String& name, KTools::String& directory, const KTools::String& caption,
                    const KTools::String& message, const KTools::String& patternName, bool& found,
                    const KTools::String& buttonText);
    /// Finds the FE files `header` names (asking for moved ones) and fills `extraFiles`; false
    /// when the cracked mesh was not found.
    bool LocateModelFiles(const KTools::String& fileName, KelOpen::FdbHeader& header,
                          KTools::List<KTools::FileName>& extraFiles);
};

class CmdWorkingDir : public KelAppCommand {
public:
    explicit CmdWorkingDir(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdCloseFile : public KelAppCommand {
public:
    explicit CmdCloseFile(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdSaveAsFile : public KelAppCommand {
public:
    explicit CmdSaveAsFile(KelvaneObject* app);
    /// Asks for the database file name, then saves.
    Kui::KuiStateToken* Execute() override;
    /// Saves the database and its mesh under `fileName`, with companion names for the analysis
    /// code; true when the core saved.
    bool SaveFdb();

    KTools::String fileName;   ///< the chosen name
    KTools::String extension;  ///< its extension
};

class CmdImportFile : public CmdOpenFileBase {
public:
    explicit CmdImportFile(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;

private:
    /// The units code the session's last import took; 0 before the first.
    int unitsOfLastImport_ = 0;
};

class CmdExportFile : public KelAppCommand {
public:
    explicit CmdExportFile(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdReadResults : public KelAppCommand {
public:
    explicit CmdReadResults(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdPlayback : public KelAppCommand {
public:
    explicit CmdPlayback(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdQuit : public KelAppCommand {
public:
    explicit CmdQuit(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdPreferences : public KelAppCommand {
public:
    explicit CmdPreferences(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdConvUnits : public KelAppCommand {
public:
    explicit CmdConvUnits(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdFlawWizard : public KelAppCommand {
public:
    explicit CmdFlawWizard(KelvaneObject* app);
    ~CmdFlawWizard() override;
    Kui::KuiStateToken* Execute() override;

private:
    /// What the user gave the last wizard whose flaw did not go in; null after an insertion.
    std::unique_ptr<FlawWizardEntries> keptEntries_;
};

class CmdFlawFromFile : public KelAppCommand {
public:
    explicit CmdFlawFromFile(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdMultipleFlawDialog : public KelAppCommand {
public:
    explicit CmdMultipleFlawDialog(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdSIFWizard : public KelAppCommand {
public:
    explicit CmdSIFWizard(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
    /// How the command ends once SIFs are computed, and the analysis's own SIF road with it:
    /// the SIF window over the newest crack step (a box when that step has no fronts).
    static void ShowNewestSifs(KelvaneObject& app);
};

class CmdGrowCrackWizard : public KelAppCommand {
public:
    explicit CmdGrowCrackWizard(KelvaneObject* app);
    /// One growth step; not undoable (no state token).
    Kui::KuiStateToken* Execute() override;
};

class CmdReadCrackGrowthWizard : public KelAppCommand {
public:
    explicit CmdReadCrackGrowthWizard(KelvaneObject* app);
    /// One growth step; not undoable (no state token).
    Kui::KuiStateToken* Execute() override;
};

class CmdMergeCrackWizard : public KelAppCommand {
public:
    explicit CmdMergeCrackWizard(KelvaneObject* app);
    /// One growth step; not undoable (no state token).
    Kui::KuiStateToken* Execute() override;
};

class CmdEditCrackGeomDialog : public KelAppCommand {
public:
    explicit CmdEditCrackGeomDialog(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdSIFPath : public KelAppCommand {
public:
    explicit CmdSIFPath(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdSIFAll : public KelAppCommand {
public:
    explicit CmdSIFAll(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdJRings : public KelAppCommand {
public:
    explicit CmdJRings(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdStaticAnalysis : public KelAppCommand {
public:
    explicit CmdStaticAnalysis(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdGrowthAnalysis : public KelAppCommand {
public:
    explicit CmdGrowthAnalysis(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
    int startStep = 0;  ///< the start step of the current run, for its file names
};

class CmdEdgeWizard : public KelAppCommand {
public:
    explicit CmdEdgeWizard(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdWriteCODData : public KelAppCommand {
public:
    explicit CmdWriteCODData(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdWriteStdTempData : public KelAppCommand {
public:
    explicit CmdWriteStdTempData(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class DisplayObject;
class KELMovieDisplay;

class CmdCrackGrowthMovie : public KelAppCommand, public IntObserver {
public:
    explicit CmdCrackGrowthMovie(KelvaneObject* app);
    ~CmdCrackGrowthMovie() override;
    /// Builds one frame per chosen database file (its cracked mesh's display) and plays them.
    Kui::KuiStateToken* Execute() override;
    /// The frame index changed: the display window shows that frame.
    void Update(int value, int tag) override;
    /// Finds the mesh file `name` of a frame: as named, by its file name in `directory`, else
    /// by the user's pick (patterns named `patternName`); false when the user cancelled.
    bool LocateFile(KTools::String& name, const KTools::String& directory, const KTools::String& patternName);

    ObsInt frameIndex;                                      ///< 0 at construction
    KELMovieDisplay* displayWindow = nullptr;               ///< while the player runs
    KELView::Camera camera;                                 ///< of the player
    KTools::List<std::unique_ptr<DisplayObject>> frames;    ///< one per frame, in file order

private:
    /// The display of the cracked mesh `fdbPath` names; null when it was skipped.
    std::unique_ptr<DisplayObject> BuildFrame(const KTools::String& fdbPath);
    /// The player windows over the frames until their Close.
    void Play();

    // The picking structures each frame's display refers to, kept as long as it.
    KTools::List<std::unique_ptr<KTools::SearchTreeSpline>> surfaceTrees_;
    KTools::List<std::unique_ptr<KTools::SearchTreePoly>> facetTrees_;
};

class CmdCrackTractionDialog : public KelAppCommand {
public:
    explicit CmdCrackTractionDialog(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdLifePrediction : public KelAppCommand {
public:
    explicit CmdLifePrediction(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdGrowthParams : public KelAppCommand {
public:
    explicit CmdGrowthParams(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdGrowthData : public KelAppCommand {
public:
    explicit CmdGrowthData(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdGrowthDataPath : public KelAppCommand {
public:
    explicit CmdGrowthDataPath(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdGrowthRateFile : public KelAppCommand {
public:
    explicit CmdGrowthRateFile(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdViewResponse : public KelAppCommand {
public:
    explicit CmdViewResponse(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdCreateAnimation : public KelAppCommand {
public:
    explicit CmdCreateAnimation(KelvaneObject* app);
    /// Opens the modeless "Create animation" window with the model file types.
    Kui::KuiStateToken* Execute() override;
};

class CmdGrowthHist : public KelAppCommand {
public:
    explicit CmdGrowthHist(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdExportQuillon : public KelAppCommand {
public:
    explicit CmdExportQuillon(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdInitStressFile : public KelAppCommand {
public:
    explicit CmdInitStressFile(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdInitStrainFile : public KelAppCommand {
public:
    explicit CmdInitStrainFile(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdPlotCFTStressFile : public KelAppCommand {
public:
    explicit CmdPlotCFTStressFile(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdEditRetained : public KelAppCommand {
public:
    explicit CmdEditRetained(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdViewBCs : public KelAppCommand {
public:
    explicit CmdViewBCs(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdAContourIntegral : public KelAppCommand {
public:
    explicit CmdAContourIntegral(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdUserExtension : public KelAppCommand {
public:
    explicit CmdUserExtension(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdResolvedSlipSysKs : public KelAppCommand {
public:
    explicit CmdResolvedSlipSysKs(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdResolvedSIFPath : public KelAppCommand {
public:
    explicit CmdResolvedSIFPath(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdResolvedMaxDirKs : public KelAppCommand {
public:
    explicit CmdResolvedMaxDirKs(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdResolvedMaxDirPath : public KelAppCommand {
public:
    explicit CmdResolvedMaxDirPath(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdCrystalOrient : public KelAppCommand {
public:
    explicit CmdCrystalOrient(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdFrettingModelRead : public KelAppCommand {
public:
    explicit CmdFrettingModelRead(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdFrettingDataRead : public KelAppCommand {
public:
    explicit CmdFrettingDataRead(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdFrettingNucleation : public KelAppCommand {
public:
    explicit CmdFrettingNucleation(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdFrettingRegionColor : public KelAppCommand {
public:
    explicit CmdFrettingRegionColor(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdElectrostaticERR : public KelAppCommand {
public:
    explicit CmdElectrostaticERR(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdHelpReference : public CmdHelpBase {
public:
    explicit CmdHelpReference(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdHelpCommandPython : public CmdHelpBase {
public:
    explicit CmdHelpCommandPython(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdHelpAnsysTutorial : public CmdHelpBase {
public:
    explicit CmdHelpAnsysTutorial(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdHelpAbaqusTutorial : public CmdHelpBase {
public:
    explicit CmdHelpAbaqusTutorial(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdHelpNastranTutorial : public CmdHelpBase {
public:
    explicit CmdHelpNastranTutorial(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdHelpTutorials : public CmdHelpBase {
public:
    explicit CmdHelpTutorials(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdHelpBenchmark : public CmdHelpBase {
public:
    explicit CmdHelpBenchmark(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdHelpUserGuide : public CmdHelpBase {
public:
    explicit CmdHelpUserGuide(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdHelpOnline : public CmdHelpBase {
public:
    explicit CmdHelpOnline(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

class CmdAboutKEL : public KelAppCommand {
public:
    explicit CmdAboutKEL(KelvaneObject* app);
    Kui::KuiStateToken* Execute() override;
};

namespace KelCmd {

/// Every command of the set in the registration order: KuiUndo and KuiRedo on the application
/// object's history, then the 65 commands of the main program on the application object.
std::vector<std::unique_ptr<Kui::KuiCommand>> MakeCommandSet(KelvaneObject& app);

/// Hands every command of MakeCommandSet to `commands`, in its order.
void InstallCommandSet(KelvaneObject& app, Kui::KuiCommandRegistry& commands);

}  // namespace KelCmd
