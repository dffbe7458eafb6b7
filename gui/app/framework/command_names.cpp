/*
 * Defines the two constant key tables of the GUI commands: the full registration sequence, and the
 * subset that has no menu row. The tables are plain string literals with static lifetime, so
 * nothing has to be set up or freed before they are read.
 */
#include "gui/app/framework/command_names.hpp"

namespace KelApp {

// The position in the array is the registration order. The bound is fixed by kCommandCount: one
// name too many does not compile, but one too few compiles and leaves a null pointer in the last
// slot, so change the count together with the list.
const char* const kCommandRegistrationOrder[kCommandCount] = {
    "KuiUndo", "KuiRedo", "CmdOpenFile", "CmdWorkingDir", "CmdCloseFile", "CmdSaveAsFile",
    "CmdImportFile", "CmdExportFile", "CmdReadResults", "CmdPlayback", "CmdQuit", "CmdPreferences",
    "CmdConvUnits", "CmdFlawWizard", "CmdFlawFromFile", "CmdMultipleFlawDialog", "CmdSIFWizard",
    "CmdGrowCrackWizard", "CmdReadCrackGrowthWizard", "CmdMergeCrackWizard", "CmdEditCrackGeomDialog",
    "CmdSIFPath", "CmdSIFAll", "CmdJRings", "CmdStaticAnalysis", "CmdGrowthAnalysis", "CmdEdgeWizard",
    "CmdWriteCODData", "CmdWriteStdTempData", "CmdCrackGrowthMovie", "CmdCrackTractionDialog",
    "CmdLifePrediction", "CmdGrowthParams", "CmdGrowthData", "CmdGrowthDataPath", "CmdGrowthRateFile",
    "CmdViewResponse", "CmdCreateAnimation", "CmdGrowthHist", "CmdExportQuillon", "CmdInitStressFile",
    "CmdInitStrainFile", "CmdPlotCFTStressFile", "CmdEditRetained", "CmdViewBCs", "CmdAContourIntegral",
    "CmdUserExtension", "CmdResolvedSlipSysKs", "CmdResolvedSIFPath", "CmdResolvedMaxDirKs",
    "CmdResolvedMaxDirPath", "CmdCrystalOrient", "CmdFrettingModelRead", "CmdFrettingDataRead",
    "CmdFrettingNucleation", "CmdFrettingRegionColor", "CmdElectrostaticERR", "CmdHelpReference",
    "CmdHelpCommandPython", "CmdHelpAnsysTutorial", "CmdHelpAbaqusTutorial", "CmdHelpNastranTutorial",
    "CmdHelpTutorials", "CmdHelpBenchmark", "CmdHelpUserGuide", "CmdHelpOnline", "CmdAboutKEL",
};

// Each key here must match its spelling in the table above.
const char* const kCommandsWithoutMenu[kCommandsWithoutMenuCount] = {
    "KuiUndo", "KuiRedo", "CmdCrackGrowthMovie", "CmdInitStressFile", "CmdInitStrainFile",
};

}  // namespace KelApp
