/*
 * Builds the main program's commands and decides when each one may be used. Each constructor
 * passes a fixed name, undo flag and availability rule up to KelAppCommand, which stores the rule
 * beside a borrowed pointer to the application object. IsEnabled then tests that rule against the
 * application's current core each time it is called, so nothing has to be updated when a model is
 * opened or closed. MakeCommandSet creates one object per command in registration order, and
 * InstallCommandSet passes those objects to a registry.
 */
#include "gui/commands/base/command_set.hpp"

#include "core/app/state/core_flags.hpp"
#include "gui/flaws/models/flaw_wizard_entries.hpp"

using KelCmd::Rule;

// The name and undo flag go to KuiCommand; the pointer and the rule stay here. The application
// object is not owned and must outlive the command. A null pointer is accepted, and IsEnabled
// copes with it. The rule has no setter, so a command keeps the same one for life.
KelAppCommand::KelAppCommand(const KTools::String& name, bool undoable, KelvaneObject* app, KelCmd::Rule rule)
    : KuiCommand(name, undoable), app_(app), rule_(rule)
{
}

// Answers from the state at the moment of the call; nothing is cached. The order of the three
// steps matters: the unconditional rule first, then the null checks, then the test that needs a
// core.
bool KelAppCommand::IsEnabled()
{
    // Must come before the null checks, so that commands such as CmdOpenFile and CmdPreferences
    // stay available before any core exists.
    if (rule_ == Rule::kAlways) return true;
    // The left test guards the right one: app_->core is read only when app_ is not null. With
    // either missing, a command such as CmdSaveAsFile is reported as disabled.
    if (app_ == nullptr || app_->core == nullptr) return false;
    // The rule receives the core by reference, so this dereference relies on the check above.
    return KelCmd::IsAvailable(rule_, *app_->core);
}

// Fixes the undo flag to false, so a derived open or import command chooses only its name and
// rule.
CmdOpenFileBase::CmdOpenFileBase(const KTools::String& name, KelvaneObject* app, KelCmd::Rule rule)
    : KelAppCommand(name, false, app, rule)
{
}

// Same pattern as CmdOpenFileBase: help commands are registered as not undoable and supply only a
// name and a rule.
CmdHelpBase::CmdHelpBase(const KTools::String& name, KelvaneObject* app, KelCmd::Rule rule)
    : KelAppCommand(name, false, app, rule)
{
}

// Available whatever the core holds, even with no core at all. CmdImportFile shares the base class
// but takes a rule that is tested against the core, so the two can differ in availability at the
// same moment.
CmdOpenFile::CmdOpenFile(KelvaneObject* app) : CmdOpenFileBase("CmdOpenFile", app, Rule::kAlways) {}
CmdWorkingDir::CmdWorkingDir(KelvaneObject* app) : KelAppCommand("CmdWorkingDir", false, app, Rule::kAlways) {}
CmdCloseFile::CmdCloseFile(KelvaneObject* app) : KelAppCommand("CmdCloseFile", false, app, Rule::kAlways) {}
CmdSaveAsFile::CmdSaveAsFile(KelvaneObject* app)
    : KelAppCommand("CmdSaveAsFile", false, app, Rule::kModelNotGrowthRun) {}
// With kNoModel the answer comes from KelCmd::IsAvailable, so without a core this command is
// disabled, unlike CmdOpenFile. The remembered units code starts at 0 through its member
// initializer and lasts as long as this command object.
CmdImportFile::CmdImportFile(KelvaneObject* app) : CmdOpenFileBase("CmdImportFile", app, Rule::kNoModel) {}
CmdExportFile::CmdExportFile(KelvaneObject* app)
    : KelAppCommand("CmdExportFile", false, app, Rule::kModelNotGrowthRun) {}
CmdReadResults::CmdReadResults(KelvaneObject* app)
    : KelAppCommand("CmdReadResults", false, app, Rule::kSavedLoaded) {}
CmdPlayback::CmdPlayback(KelvaneObject* app) : KelAppCommand("CmdPlayback", false, app, Rule::kAlways) {}
CmdQuit::CmdQuit(KelvaneObject* app) : KelAppCommand("CmdQuit", true, app, Rule::kAlways) {}
CmdPreferences::CmdPreferences(KelvaneObject* app) : KelAppCommand("CmdPreferences", false, app, Rule::kAlways) {}
CmdConvUnits::CmdConvUnits(KelvaneObject* app) : KelAppCommand("CmdConvUnits", false, app, Rule::kAlways) {}
// keptEntries_ starts out null. Its unique_ptr points to a class that the header only
// forward-declares, and a constructor may have to destroy its members if construction fails, so
// flaw_wizard_entries.hpp has to be included here for the complete type.
CmdFlawWizard::CmdFlawWizard(KelvaneObject* app)
    : KelAppCommand("CmdFlawWizard", false, app, Rule::kLoadedNotGrowthRun) {}
CmdFlawFromFile::CmdFlawFromFile(KelvaneObject* app)
    : KelAppCommand("CmdFlawFromFile", false, app, Rule::kLoadedNotGrowthRun) {}
CmdMultipleFlawDialog::CmdMultipleFlawDialog(KelvaneObject* app)
    : KelAppCommand("CmdMultipleFlawDialog", false, app, Rule::kLoadedNotGrowthRun) {}
// kSifCompute is used by this command alone, as are the rules of the grow, read-growth and merge
// wizards below, so changing one of those rules in KelCmd affects a single entry of this set.
CmdSIFWizard::CmdSIFWizard(KelvaneObject* app) : KelAppCommand("CmdSIFWizard", false, app, Rule::kSifCompute) {}
CmdGrowCrackWizard::CmdGrowCrackWizard(KelvaneObject* app)
    : KelAppCommand("CmdGrowCrackWizard", false, app, Rule::kGrowCrack) {}
CmdReadCrackGrowthWizard::CmdReadCrackGrowthWizard(KelvaneObject* app)
    : KelAppCommand("CmdReadCrackGrowthWizard", false, app, Rule::kReadCrackGrowth) {}
CmdMergeCrackWizard::CmdMergeCrackWizard(KelvaneObject* app)
    : KelAppCommand("CmdMergeCrackWizard", false, app, Rule::kMergeCrack) {}
CmdEditCrackGeomDialog::CmdEditCrackGeomDialog(KelvaneObject* app)
    : KelAppCommand("CmdEditCrackGeomDialog", false, app, Rule::kLoadedCracked) {}
// kHistoryTwoSteps is shared with CmdSIFAll, CmdResolvedSIFPath and CmdResolvedMaxDirPath;
// changing that rule changes all four together.
CmdSIFPath::CmdSIFPath(KelvaneObject* app) : KelAppCommand("CmdSIFPath", false, app, Rule::kHistoryTwoSteps) {}
CmdSIFAll::CmdSIFAll(KelvaneObject* app) : KelAppCommand("CmdSIFAll", false, app, Rule::kHistoryTwoSteps) {}
CmdJRings::CmdJRings(KelvaneObject* app) : KelAppCommand("CmdJRings", false, app, Rule::kSavedLoadedCrackedResults) {}
CmdStaticAnalysis::CmdStaticAnalysis(KelvaneObject* app)
    : KelAppCommand("CmdStaticAnalysis", false, app, Rule::kLoadedNotGrowthRun) {}
// startStep is not set here; its member initializer makes it 0 until a run assigns it.
CmdGrowthAnalysis::CmdGrowthAnalysis(KelvaneObject* app)
    : KelAppCommand("CmdGrowthAnalysis", false, app, Rule::kLoadedCrackedNotGrowthRun) {}
CmdEdgeWizard::CmdEdgeWizard(KelvaneObject* app) : KelAppCommand("CmdEdgeWizard", false, app, Rule::kLoaded) {}
CmdWriteCODData::CmdWriteCODData(KelvaneObject* app) : KelAppCommand("CmdWriteCODData", false, app, Rule::kCodData) {}
CmdWriteStdTempData::CmdWriteStdTempData(KelvaneObject* app)
    : KelAppCommand("CmdWriteStdTempData", false, app, Rule::kLoadedCrackedResults) {}
CmdCrackTractionDialog::CmdCrackTractionDialog(KelvaneObject* app)
    : KelAppCommand("CmdCrackTractionDialog", false, app, Rule::kLoadedCrackedNotGrowthRun) {}
CmdLifePrediction::CmdLifePrediction(KelvaneObject* app)
    : KelAppCommand("CmdLifePrediction", false, app, Rule::kLifePrediction) {}
CmdGrowthParams::CmdGrowthParams(KelvaneObject* app) : KelAppCommand("CmdGrowthParams", false, app, Rule::kLoaded) {}
// This command, CmdGrowthDataPath and CmdGrowthRateFile share one rule, so they become available
// and unavailable together.
CmdGrowthData::CmdGrowthData(KelvaneObject* app)
    : KelAppCommand("CmdGrowthData", false, app, Rule::kSubcriticalData) {}
CmdGrowthDataPath::CmdGrowthDataPath(KelvaneObject* app)
    : KelAppCommand("CmdGrowthDataPath", false, app, Rule::kSubcriticalData) {}
CmdGrowthRateFile::CmdGrowthRateFile(KelvaneObject* app)
    : KelAppCommand("CmdGrowthRateFile", false, app, Rule::kSubcriticalData) {}
CmdViewResponse::CmdViewResponse(KelvaneObject* app)
    : KelAppCommand("CmdViewResponse", false, app, Rule::kLoadedResults) {}
CmdCreateAnimation::CmdCreateAnimation(KelvaneObject* app)
    : KelAppCommand("CmdCreateAnimation", false, app, Rule::kAlways) {}
CmdGrowthHist::CmdGrowthHist(KelvaneObject* app) : KelAppCommand("CmdGrowthHist", false, app, Rule::kGrowthHistory) {}
CmdExportQuillon::CmdExportQuillon(KelvaneObject* app)
    : KelAppCommand("CmdExportQuillon", false, app, Rule::kCrackDataExport) {}
CmdInitStressFile::CmdInitStressFile(KelvaneObject* app)
    : KelAppCommand("CmdInitStressFile", false, app, Rule::kModel) {}
CmdInitStrainFile::CmdInitStrainFile(KelvaneObject* app)
    : KelAppCommand("CmdInitStrainFile", false, app, Rule::kModel) {}
CmdPlotCFTStressFile::CmdPlotCFTStressFile(KelvaneObject* app)
    : KelAppCommand("CmdPlotCFTStressFile", false, app, Rule::kModel) {}
CmdEditRetained::CmdEditRetained(KelvaneObject* app)
    : KelAppCommand("CmdEditRetained", false, app, Rule::kSavedModel) {}
CmdViewBCs::CmdViewBCs(KelvaneObject* app) : KelAppCommand("CmdViewBCs", false, app, Rule::kSavedModel) {}
CmdAContourIntegral::CmdAContourIntegral(KelvaneObject* app)
    : KelAppCommand("CmdAContourIntegral", false, app, Rule::kSavedModel) {}
CmdUserExtension::CmdUserExtension(KelvaneObject* app)
    : KelAppCommand("CmdUserExtension", false, app, Rule::kAlways) {}
CmdResolvedSlipSysKs::CmdResolvedSlipSysKs(KelvaneObject* app)
    : KelAppCommand("CmdResolvedSlipSysKs", false, app, Rule::kLoadedCrackedResults) {}
CmdResolvedSIFPath::CmdResolvedSIFPath(KelvaneObject* app)
    : KelAppCommand("CmdResolvedSIFPath", false, app, Rule::kHistoryTwoSteps) {}
CmdResolvedMaxDirKs::CmdResolvedMaxDirKs(KelvaneObject* app)
    : KelAppCommand("CmdResolvedMaxDirKs", false, app, Rule::kLoadedCrackedResults) {}
CmdResolvedMaxDirPath::CmdResolvedMaxDirPath(KelvaneObject* app)
    : KelAppCommand("CmdResolvedMaxDirPath", false, app, Rule::kHistoryTwoSteps) {}
CmdCrystalOrient::CmdCrystalOrient(KelvaneObject* app)
    : KelAppCommand("CmdCrystalOrient", false, app, Rule::kLoaded) {}
CmdFrettingModelRead::CmdFrettingModelRead(KelvaneObject* app)
    : KelAppCommand("CmdFrettingModelRead", false, app, Rule::kNoModel) {}
// Shares kFrettingResults with CmdFrettingNucleation, while CmdFrettingRegionColor has a rule of
// its own and can be available at a different time.
CmdFrettingDataRead::CmdFrettingDataRead(KelvaneObject* app)
    : KelAppCommand("CmdFrettingDataRead", false, app, Rule::kFrettingResults) {}
CmdFrettingNucleation::CmdFrettingNucleation(KelvaneObject* app)
    : KelAppCommand("CmdFrettingNucleation", false, app, Rule::kFrettingResults) {}
CmdFrettingRegionColor::CmdFrettingRegionColor(KelvaneObject* app)
    : KelAppCommand("CmdFrettingRegionColor", false, app, Rule::kFrettingLoaded) {}
CmdElectrostaticERR::CmdElectrostaticERR(KelvaneObject* app)
    : KelAppCommand("CmdElectrostaticERR", false, app, Rule::kElectrostaticRates) {}
CmdHelpReference::CmdHelpReference(KelvaneObject* app) : CmdHelpBase("CmdHelpReference", app, Rule::kAlways) {}
CmdHelpCommandPython::CmdHelpCommandPython(KelvaneObject* app)
    : CmdHelpBase("CmdHelpCommandPython", app, Rule::kAlways) {}
CmdHelpAnsysTutorial::CmdHelpAnsysTutorial(KelvaneObject* app)
    : CmdHelpBase("CmdHelpAnsysTutorial", app, Rule::kAlways) {}
CmdHelpAbaqusTutorial::CmdHelpAbaqusTutorial(KelvaneObject* app)
    : CmdHelpBase("CmdHelpAbaqusTutorial", app, Rule::kAlways) {}
CmdHelpNastranTutorial::CmdHelpNastranTutorial(KelvaneObject* app)
    : CmdHelpBase("CmdHelpNastranTutorial", app, Rule::kAlways) {}
CmdHelpTutorials::CmdHelpTutorials(KelvaneObject* app) : CmdHelpBase("CmdHelpTutorials", app, Rule::kAlways) {}
CmdHelpBenchmark::CmdHelpBenchmark(KelvaneObject* app) : CmdHelpBase("CmdHelpBenchmark", app, Rule::kAlways) {}
CmdHelpUserGuide::CmdHelpUserGuide(KelvaneObject* app) : CmdHelpBase("CmdHelpUserGuide", app, Rule::kAlways) {}
CmdHelpOnline::CmdHelpOnline(KelvaneObject* app) : CmdHelpBase("CmdHelpOnline", app, Rule::kAlways) {}
// Derives from KelAppCommand directly rather than from CmdHelpBase, so it has no access to the
// help document lookup.
CmdAboutKEL::CmdAboutKEL(KelvaneObject* app) : KelAppCommand("CmdAboutKEL", false, app, Rule::kAlways) {}

namespace KelCmd {

// The caller receives sole ownership of the commands. They keep pointers to app or to its history,
// so app must outlive them. The position in the vector is the registration order, so a new command
// belongs where it should be registered.
std::vector<std::unique_ptr<Kui::KuiCommand>> MakeCommandSet(KelvaneObject& app)
{
    std::vector<std::unique_ptr<Kui::KuiCommand>> set;
    // Two history commands plus 65 program commands make 67. With the room reserved up front, no
    // emplace_back has to reallocate while a new object is still held only by a raw pointer. Raise
    // the number when adding a command.
    set.reserve(67);
    // Undo and redo work on the history inside the application object, so they take its address
    // rather than the application's, and they carry no KelCmd rule.
    set.emplace_back(new Kui::KuiUndo(&app.history));
    set.emplace_back(new Kui::KuiRedo(&app.history));
    set.emplace_back(new CmdOpenFile(&app));
    set.emplace_back(new CmdWorkingDir(&app));
    set.emplace_back(new CmdCloseFile(&app));
    set.emplace_back(new CmdSaveAsFile(&app));
    set.emplace_back(new CmdImportFile(&app));
    set.emplace_back(new CmdExportFile(&app));
    set.emplace_back(new CmdReadResults(&app));
    set.emplace_back(new CmdPlayback(&app));
    set.emplace_back(new CmdQuit(&app));
    set.emplace_back(new CmdPreferences(&app));
    set.emplace_back(new CmdConvUnits(&app));
    set.emplace_back(new CmdFlawWizard(&app));
    set.emplace_back(new CmdFlawFromFile(&app));
    set.emplace_back(new CmdMultipleFlawDialog(&app));
    set.emplace_back(new CmdSIFWizard(&app));
    set.emplace_back(new CmdGrowCrackWizard(&app));
    set.emplace_back(new CmdReadCrackGrowthWizard(&app));
    set.emplace_back(new CmdMergeCrackWizard(&app));
    set.emplace_back(new CmdEditCrackGeomDialog(&app));
    set.emplace_back(new CmdSIFPath(&app));
    set.emplace_back(new CmdSIFAll(&app));
    set.emplace_back(new CmdJRings(&app));
    set.emplace_back(new CmdStaticAnalysis(&app));
    set.emplace_back(new CmdGrowthAnalysis(&app));
    set.emplace_back(new CmdEdgeWizard(&app));
    set.emplace_back(new CmdWriteCODData(&app));
    set.emplace_back(new CmdWriteStdTempData(&app));
    set.emplace_back(new CmdCrackGrowthMovie(&app));
    set.emplace_back(new CmdCrackTractionDialog(&app));
    set.emplace_back(new CmdLifePrediction(&app));
    set.emplace_back(new CmdGrowthParams(&app));
    set.emplace_back(new CmdGrowthData(&app));
    set.emplace_back(new CmdGrowthDataPath(&app));
    set.emplace_back(new CmdGrowthRateFile(&app));
    set.emplace_back(new CmdViewResponse(&app));
    set.emplace_back(new CmdCreateAnimation(&app));
    set.emplace_back(new CmdGrowthHist(&app));
    set.emplace_back(new CmdExportQuillon(&app));
    set.emplace_back(new CmdInitStressFile(&app));
    set.emplace_back(new CmdInitStrainFile(&app));
    set.emplace_back(new CmdPlotCFTStressFile(&app));
    set.emplace_back(new CmdEditRetained(&app));
    set.emplace_back(new CmdViewBCs(&app));
    set.emplace_back(new CmdAContourIntegral(&app));
    set.emplace_back(new CmdUserExtension(&app));
    set.emplace_back(new CmdResolvedSlipSysKs(&app));
    set.emplace_back(new CmdResolvedSIFPath(&app));
    set.emplace_back(new CmdResolvedMaxDirKs(&app));
    set.emplace_back(new CmdResolvedMaxDirPath(&app));
    set.emplace_back(new CmdCrystalOrient(&app));
    set.emplace_back(new CmdFrettingModelRead(&app));
    set.emplace_back(new CmdFrettingDataRead(&app));
    set.emplace_back(new CmdFrettingNucleation(&app));
    set.emplace_back(new CmdFrettingRegionColor(&app));
    set.emplace_back(new CmdElectrostaticERR(&app));
    set.emplace_back(new CmdHelpReference(&app));
    set.emplace_back(new CmdHelpCommandPython(&app));
    set.emplace_back(new CmdHelpAnsysTutorial(&app));
    set.emplace_back(new CmdHelpAbaqusTutorial(&app));
    set.emplace_back(new CmdHelpNastranTutorial(&app));
    set.emplace_back(new CmdHelpTutorials(&app));
    set.emplace_back(new CmdHelpBenchmark(&app));
    set.emplace_back(new CmdHelpUserGuide(&app));
    set.emplace_back(new CmdHelpOnline(&app));
    set.emplace_back(new CmdAboutKEL(&app));
    return set;
}

// Builds a fresh set on each call, so a second call would offer the registry a second object for
// each command.
void InstallCommandSet(KelvaneObject& app, Kui::KuiCommandRegistry& commands)
{
    // The temporary vector lives until the loop ends. release() empties each unique_ptr before the
    // vector is destroyed, so the vector does not delete a command that the registry has been
    // given. Iterating by non-const reference is needed for release() to act on the elements
    // themselves.
    for (std::unique_ptr<Kui::KuiCommand>& command : MakeCommandSet(app)) commands.Insert(command.release());
}

}  // namespace KelCmd
