// Every GUI class of the program declares itself to the toolkit with its own name, its direct
// toolkit base and its message map. The table below lists the classes of the widget kit and of
// the start-up and main window with their toolkit base and their number of map entries; every
// one of them that the source tree defines must be registered so. The classes not built yet are
// listed when the test runs; the table grows with the classes of the other GUI subsystems.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/kel_main_window.hpp"
#include "gui/app/framework/kui_command.hpp"
#include "gui/app/framework/message_types.hpp"

namespace {

namespace fs = std::filesystem;

// One expected registration. CheckRegistrations turns each row into search patterns over the
// source text, so a row describes what the macros say in the files and not what the linked program
// holds.
struct KnownClass {
    // Pasted unescaped into three regular expressions, so it has to be a plain identifier without
    // a namespace.
    const char* name;
    // The direct base as written in FXIMPLEMENT, without "FX::", because the pattern drops that
    // prefix before the comparison. It may be another class of the table: KELCheckButtonObs sits
    // on KELCheckButton, not on FXCheckButton.
    const char* toolkitBase;
    // Counts FXMAPFUNC and FXMAPFUNCS entries, not message ids: one FXMAPFUNCS line that covers a
    // range of ids counts as 1. A 0 demands a null map in FXIMPLEMENT.
    int mapEntries;
};

// The order of the rows has no effect, and a row may be added before its class exists. When a
// class is renamed in the source, rename its row too: a name the scan does not find is listed as
// still to come and does not fail the test. A change to a class's base or to the number of its map
// entries likewise needs the row changed with it.
const KnownClass kGuiClasses[] = {
    {"FileContentBox", "FXCanvas", 1},
    {"FileDataFrame", "FXPacker", 1},
    {"FileDataOutline", "FXPacker", 1},
    {"FilePickHeader", "FXHorizontalFrame", 1},
    {"FilePickListBox", "FXListBox", 0},
    {"FloatTable", "FXTable", 1},
    {"FloatTableItem", "FXTableItem", 0},
    {"AxisOptions", "KELDialogPanel", 0},
    {"EditLabels", "KELDialogPanel", 0},
    {"InfoLegend", "KELDialogPanel", 0},
    {"PlotManager", "FXObject", 7},
    {"KELAdjCanvas", "FXPacker", 4},
    {"KELCanvas", "FXGLCanvas", 11},
    {"KELCheckButton", "FXCheckButton", 1},
    {"KELCheckButtonObs", "KELCheckButton", 1},
    {"KELCheckGroupBox", "FXGroupBox", 1},
    {"KELCheckTableItem", "FXTableItem", 0},
    {"KELChkFloatList", "FXVerticalFrame", 2},
    {"KELChkFloatListCore", "KELFloatTable", 12},
    {"KELColorSwatch", "FXCanvas", 2},
    {"KELDialogBox", "FXDialogBox", 5},
    {"KELDialogContainer", "FXVerticalFrame", 0},
    {"KELDialogPanel", "FXHorizontalFrame", 1},
    {"KELEqnCheckButtonObs", "FXHorizontalFrame", 6},
    {"KELEqnIcon", "FXIcon", 0},
    {"KELEqnRadioButtonObs", "FXHorizontalFrame", 6},
    {"KELEqnTabItem", "FXTabItem", 0},
    {"KELEquation", "FXLabel", 0},
    {"KELFileContent", "FXScrollArea", 0},
    {"KELFilePanel", "KELDialogPanel", 16},
    {"KELFloatFieldObs", "FXTextField", 6},
    {"KELFloatTable", "FXTable", 0},
    {"KELFloatTableDialog", "KELMenuedDialog", 5},
    {"KELFloatTableItem", "FXTableItem", 0},
    {"KELFloatTableTable", "KELObsgFloatTable", 0},
    {"KELFloatTableTableItem", "FXTableItem", 0},
    {"KELForm", "FXPacker", 5},
    {"KELGIFIcon", "FXGIFIcon", 0},
    {"KELGlDialogPanel", "KELDialogPanel", 0},
    {"KELGlWizard", "KELWizard", 0},
    {"FlawWizard", "KELGlWizard", 0},
    {"FlawTypePanel", "KELWizardPanel", 0},
    {"ShapeTypePanel", "KELWizardPanel", 0},
    {"CrackTypePanel", "ShapeTypePanel", 0},
    {"NotchTypePanel", "ShapeTypePanel", 0},
    {"VoidTypePanel", "ShapeTypePanel", 0},
    {"SymSurfPanel", "KELWizardPanel", 0},
    {"SymFlawOrientPanel", "KELGlWizardPanel", 3},
    {"AnchorAtNodePanel", "KELDialogPanel", 0},
    {"FlawOrientPanel", "KELGlWizardPanel", 3},
    {"FlawDisplayWizard", "KELGlWizard", 0},
    {"FlawDisplayPanel", "KELGlWizardPanel", 2},
    {"FlawTemplatePanel", "KELGlWizardPanel", 3},
    {"DefineCoordSys", "KELDialogBox", 0},
    {"DefineCoordSysPanel", "KELDialogPanel", 0},
    {"MultipleCrackDialog", "KELDialogBox", 0},
    {"MultipleCrackPanel", "KELDialogPanel", 3},
    {"UParamsPanel", "KELGlWizardPanel", 5},
    {"UserPointEntry", "KELDialogPanel", 0},
    {"UmParamsPanel", "KELGlWizardPanel", 2},
    {"UvParamsPanel", "KELGlWizardPanel", 2},
    {"GroupLabelEntry", "KELDialogPanel", 0},
    {"ConstPressPanel", "KELWizardPanel", 0},
    {"Polynomial1DPressPanel", "KELWizardPanel", 0},
    {"Radial1DPressPanel", "KELWizardPanel", 0},
    {"Radial2DPressPanel", "KELWizardPanel", 2},
    {"SurfTreatPanel", "KELWizardPanel", 0},
    {"SurfTreatSelectPanel", "KELWizardPanel", 0},
    {"MeshTractPanel", "KELWizardPanel", 2},
    {"TempPanel", "KELWizardPanel", 1},
    {"TractTypePanel", "KELWizardPanel", 1},
    {"AdvancedPanel", "KELDialogPanel", 0},
    {"GrowNowWizard", "KELWizard", 0},
    {"GrowMergeWizard", "KELWizard", 0},
    {"ReadCrackGrowthWizard", "KELGlWizard", 0},
    {"ReadCrackGrowthPanel", "KELGlWizardPanel", 1},
    {"ReadGrowthDisplayPanel", "KELGlWizardPanel", 4},
    {"FitTempWizard", "KELWizard", 0},
    {"FitTempPanel", "KELWizardPanel", 2},
    {"SelectSpectFilePanel", "KELWizardPanel", 0},
    {"SpectDelimiterPanel", "KELWizardPanel", 0},
    {"SpectDefinePanel", "KELWizardPanel", 0},
    {"LoadStepSelectPanel", "KELDialogPanel", 0},
    {"LoadFactorTable", "KELDialogPanel", 1},
    {"SelectLoadFactorFilePanel", "SelectSpectFilePanel", 0},
    {"LoadFactorDelimiterPanel", "KELWizardPanel", 0},
    {"LoadFactorViewPanel", "KELWizardPanel", 0},
    {"LoadFactorTableDisplay", "FXSwitcher", 3},
    {"SimplePageBase", "KELWizardPanel", 0},
    {"SimpConstAmpPanel", "SimplePageBase", 0},
    {"SimpConstAmpSingle", "SimplePageBase", 0},
    {"SimpConstAmpMult", "SimplePageBase", 0},
    {"NonPropConstAmpPanel", "SimplePageBase", 0},
    {"SimpleTempPage", "SimplePageBase", 1},
    {"SimpleTransientPanel", "SimpleTempPage", 0},
    {"SimpleHoldTimePanel", "SimpleTempPage", 0},
    {"SimpleSpectrumPanel", "SimplePageBase", 0},
    {"SpectrumGetFloat", "KELDialogPanel", 0},
    {"LoadSpectrumEdit", "KELDialogContainer", 3},
    {"LoadSpectrumView", "FXVerticalFrame", 4},
    {"LoadSpectrumDisplay", "FXSwitcher", 3},
    {"NumSpectraPanel", "KELDialogPanel", 0},
    {"TemplateDisplayPanel", "KELGlWizardPanel", 2},
    {"GrowMergeDisplayPanel", "KELGlWizardPanel", 0},
    {"MergeTemplateDisplayPanel", "KELGlWizardPanel", 2},
    {"AnalysisOptsWizard", "KELWizard", 0},
    {"AnalysisCodePanel", "KELWizardPanel", 0},
    {"StaticAnalysisCodePanel", "KELWizardPanel", 0},
    {"StaticAnalFilePanel", "KELWizardPanel", 0},
    {"RunOptionsPanel", "KELWizardPanel", 1},
    {"RunAnsysOptionsPanel", "RunOptionsPanel", 0},
    {"ConnectionPanel", "KELWizardPanel", 1},
    {"AnsysConnectPanel", "ConnectionPanel", 0},
    {"RunAbaqusOptionsPanel", "RunOptionsPanel", 0},
    {"AbaqusContactPanel", "KELDialogPanel", 0},
    {"AbaqusConstraintPanel", "KELDialogPanel", 0},
    {"AbaqusLocalPanel", "KELDialogPanel", 1},
    {"AbaqusConnectPanel", "ConnectionPanel", 0},
    {"AbaqusExtraConnectPanel", "KELWizardPanel", 2},
    {"AbaqusExtraConnectWizard", "KELWizard", 0},
    {"AnsysExtraConnectPanel", "KELWizardPanel", 2},
    {"AnsysExtraConnectWizard", "KELWizard", 0},
    {"RunNastranOptionsPanel", "RunOptionsPanel", 0},
    {"NastranContactPanel", "KELDialogPanel", 0},
    {"NastranConstraintPanel", "KELDialogPanel", 0},
    {"NastranLocalPanel", "KELDialogPanel", 0},
    {"NastranConnectPanel", "ConnectionPanel", 0},
    {"NastranExtraConnectPanel", "KELWizardPanel", 2},
    {"NastranExtraConnectWizard", "KELWizard", 0},
    {"RunSierraOptionsPanel", "RunOptionsPanel", 0},
    {"RunOxboltOptionsPanel", "RunOptionsPanel", 0},
    {"OxboltConnectPanel", "ConnectionPanel", 0},
    {"KELGlWizardPanel", "KELWizardPanel", 1},
    {"KELHorizontalFrameObs", "FXHorizontalFrame", 0},
    {"KELIntComboBoxObs", "FXComboBox", 1},
    {"KELIntComboBoxRawObs", "FXComboBox", 1},
    {"KELIntFieldObs", "FXTextField", 6},
    {"KELIntListBoxObs", "FXListBox", 1},
    {"KELIntListObs", "FXList", 0},
    {"KELIntSpinnerObs", "FXSpinner", 0},
    {"KELInterpFunc", "FXHorizontalFrame", 3},
    {"KELInterpFunc2D", "KELMenuedDialog", 8},
    {"KELInterpFunc2DView", "FXHorizontalFrame", 1},
    {"KELInterpTable", "FXHorizontalFrame", 3},
    {"KELLabelGroupBox", "FXGroupBox", 0},
    {"KELLabelObs", "FXLabel", 0},
    {"KELMenuedDialog", "FXDialogBox", 0},
    {"KELMessageBox", "FXDialogBox", 2},
    {"KELMixedBoolTableItem", "KELMixedTableItem", 0},
    {"KELMixedFloatTableItem", "KELMixedTableItem", 0},
    {"KELMixedFloatTableTableItem", "KELMixedTableItem", 0},
    {"KELMixedIntTableItem", "KELMixedTableItem", 0},
    {"KELMixedStringTableItem", "KELMixedTableItem", 0},
    {"KELMixedTable", "FXTable", 1},
    {"KELMixedTableItem", "FXTableItem", 0},
    {"KELMixedTablePointerItem", "KELMixedTableItem", 0},
    {"KELMixedTblTextField", "FXTextField", 3},
    {"KELModalTopLevel", "FXDialogBox", 1},
    {"KELMXYPlot", "FXCanvas", 1},
    {"KELObsgFloatFixedSizeTable", "KELFloatTable", 3},
    {"KELObsgFloatTable", "KELFloatTable", 1},
    {"KELObsgInterpFunc2DCombo", "FXComboBox", 1},
    {"KELObsgInterpFunc2DPlot", "KELMXYPlot", 0},
    {"KELObsgInterpFunc2DTbl", "KELFloatTable", 1},
    {"KELObsgInterpFuncPlot", "KELMXYPlot", 0},
    {"KELObsgInterpFuncTbl", "KELFloatTable", 1},
    {"KELObsgInterpTablePlot", "KELMXYPlot", 0},
    {"KELObsgInterpTableTbl", "KELFloatTable", 1},
    {"KELObsgScalarTbl", "KELFloatTable", 1},
    {"KELObsgScatterFuncPlot", "KELMXYPlot", 0},
    {"KELObsgScatterFuncTbl", "KELFloatTable", 1},
    {"KELOutputTable", "FXTable", 1},
    {"KELPickColumns", "FXScrollArea", 0},
    {"KELPNGIcon", "FXPNGIcon", 0},
    {"KELPopupFrame", "FXDialogBox", 0},
    {"KELPopupNonModal", "KELTopLevel", 3},
    {"KELProgressDialog", "FXDialogBox", 1},
    {"KELRadioButton", "FXRadioButton", 1},
    {"KELRadioButtonObs", "KELRadioButton", 1},
    {"KELRadioGroupBox", "FXGroupBox", 1},
    {"KELRadioIconObs", "KELRadioButton", 1},
    {"KELRadioList", "FXIconList", 2},
    {"KELRButtonObs", "FXButton", 1},
    {"KELRealSliderObs", "FXRealSlider", 1},
    {"KELRleIcon", "FXIcon", 0},
    {"KELScalarFunc", "KELMenuedDialog", 5},
    {"KELScatterFunc", "KELMenuedDialog", 12},
    {"KELScrollToggleList", "FXList", 2},
    {"KELSlider", "FXSlider", 1},
    {"KELSolidIcon", "FXIcon", 0},
    {"KELStatusMessage", "FXDialogBox", 1},
    {"KELStringFieldObs", "FXTextField", 6},
    {"KELStringListObs", "FXPacker", 1},
    {"KELTblTextField", "FXTextField", 3},
    {"KELTextAndEqn", "FXLabel", 0},
    {"KELTextAndEqnCheckButtonObs", "FXHorizontalFrame", 6},
    {"KELTextAndEqnRadioButtonObs", "FXHorizontalFrame", 6},
    {"KELTextBox", "FXVerticalFrame", 0},
    {"KELToggleButtonObs", "FXButton", 1},
    {"KELToggleList", "FXIconList", 2},
    {"KELTopLevel", "FXTopWindow", 1},
    {"KELVsContainer", "FXVerticalFrame", 1},
    {"KELWizard", "FXDialogBox", 6},
    {"KELWizardDBox", "FXDialogBox", 4},
    {"KELWizardPanel", "KELDialogPanel", 1},
    {"KELAboutKEL", "FXDialogBox", 0},
    {"KELLanguage", "FXDialogBox", 1},
    {"KELMainWindow", "FXMainWindow", 4},  // with the window manager's close, which quits as the menu does
    {"KELMovieCntrl", "FXMainWindow", 6},
    {"KELMovieDisplay", "FXMainWindow", 1},
    {"KELTranslator", "FXTranslator", 0},
    {"KELViewOptPanel", "FXVerticalFrame", 7},
    {"KELNamedViews", "FXVerticalFrame", 19},
    {"KELViewNamePanel", "KELDialogPanel", 1},
    {"ViewCutsPanel", "FXVerticalFrame", 0},
    {"ViewExtraOptionsPanel", "FXVerticalFrame", 0},
    {"ViewGainPanel", "FXVerticalFrame", 1},
    {"KELClippingDialog", "FXDialogBox", 0},
    {"KELSetcenterDialog", "FXDialogBox", 0},
    {"KELSetGuiColorPanel", "FXHorizontalFrame", 5},
    {"KELSetViewPanel", "FXHorizontalFrame", 1},
    {"KELSetDefaultsPanel", "FXHorizontalFrame", 3},
    {"KELSetDefaults2Panel", "FXHorizontalFrame", 0},
    {"KELSetUnitsPanel", "FXHorizontalFrame", 0},
    {"KELSetMeshPanel", "FXHorizontalFrame", 0},
    {"KELAdvMeshPanel", "FXHorizontalFrame", 0},
    {"KELAnsysPanel", "FXHorizontalFrame", 1},
    {"KELAbaqusPanel", "FXHorizontalFrame", 1},
    {"KELNastranPanel", "FXHorizontalFrame", 1},
    {"KELSet3DColorPanel", "FXHorizontalFrame", 2},
    {"ViewCenterPanel", "KELGlDialogPanel", 2},
    {"ViewCenterDialog", "KELDialogBox", 0},
    {"SifsPanel", "KELDialogPanel", 1},
    {"SifsAdvancedPanel", "KELDialogPanel", 0},
    {"LogFilePathPanel", "KELDialogPanel", 0},
    {"JStressesPanel", "KELDialogPanel", 0},
    {"KsDialog", "PlotLoadSubFrontStepDialog", 0},
    {"KsPathDialog", "PlotLoadDialog", 0},
    {"KsAllDialog", "PlotLoadFrontDialog", 0},
    {"JsDialog", "PlotLoadSubFrontDialog", 0},
    {"RespViewDialog", "FXHorizontalFrame", 3},
    {"KsResolvedSlipSysDialog", "KsResolvedFrontDialog", 1},
    {"KsResolvedMaxDirDialog", "KsResolvedFrontDialog", 1},
    {"KsResolvedPathDialog", "KsResolvedPathBase", 0},
    {"KsResolvedPathMaxDirDialog", "KsResolvedPathBase", 0},
    {"ESERRDialog", "PlotLoadSubFrontDialog", 0},
    {"CrystalOrient", "KELGlDialogPanel", 4},
    {"ViewOrient", "KELGlDialogPanel", 0},
    {"KsGrowthDialog", "PlotLoadSubFrontStepDialog", 0},
    {"KsPathGrowthDialog", "PlotDialogBase", 0},
    {"CrackStepPanel", "KELDialogPanel", 0},
    {"FdbSaveAsWizard", "KELWizard", 0},
    {"SaveAsPanel", "KELWizardPanel", 0},
    {"ReadCrackMeshPanel", "KELDialogPanel", 1},
    {"GrowthHistDialog", "KELDialogBox", 0},
    {"GrowthHistMain", "FXVerticalFrame", 1},
    {"GrowthHistTreeWindow", "FXPacker", 6},
    {"GrowthTreeItem", "FXTreeItem", 0},
    {"TopLevelTreeItem", "GrowthTreeItem", 0},
    {"StepsListTreeItem", "GrowthTreeItem", 0},
    {"StepTreeItem", "GrowthTreeItem", 0},
    {"FrontTreeItem", "GrowthTreeItem", 0},
    {"PointListTreeItem", "GrowthTreeItem", 0},
    {"PointTreeItem", "GrowthTreeItem", 0},
    {"AxesTreeItem", "GrowthTreeItem", 0},
    {"Vec3DListTreeItem", "GrowthTreeItem", 0},
    {"DblListTreeItem", "GrowthTreeItem", 0},
    {"LcListTreeItem", "GrowthTreeItem", 0},
    {"FitParamsTreeItem", "GrowthTreeItem", 0},
    {"PlotFrontPanel", "KELGlDialogPanel", 0},
    {"StartPointPanel", "KELDialogPanel", 0},
    {"FatigueLifing", "FXHorizontalFrame", 8},
    {"GrowthPlanWizard", "KELWizard", 0},
    {"FitTempWizard", "KELWizard", 0},
    {"MeshStartPanel", "KELWizardPanel", 0},
    {"ExtraFilePanel", "KELWizardPanel", 0},
    {"SurfacePanel", "KELWizardPanel", 0},
    {"SubdividePanel", "KELWizardPanel", 0},
    {"FemUnitsPanel", "KELWizardPanel", 0},
    {"MeshOutPanel", "KELWizardPanel", 0},
    {"PreferenceDialog", "FXDialogBox", 1},
    {"UnitsConvPanel", "KELDialogPanel", 0},
    {"FrettingReadDataWizard", "KELWizard", 0},
    {"FrettingResultsReadWizard", "KELWizard", 0},
    {"FrettingNucleationWizard", "KELGlWizard", 0},
    {"NucleationModelPanel", "KELWizardPanel", 0},
    {"SurfResidualPanel", "KELWizardPanel", 0},
    {"SurfResidualSelectPanel", "KELWizardPanel", 0},
    {"FrettingViewPage", "KELGlWizardPanel", 2},
    {"NucleationScalePanel", "FrettingViewPage", 0},
    {"FrettingContourPanel", "FrettingViewPage", 1},
    {"ChooseLcPanel", "KELDialogPanel", 0},
    {"ColorRegionDialog", "KELDialogBox", 0},
    {"DistToEocDialog", "KELDialogBox", 0},
    {"PickLCPanel", "KELDialogPanel", 0},
    {"FrettingResultsPanel", "KELWizardPanel", 3},
    {"FrettingDisplayDataPanel", "KELWizardPanel", 2},
    {"CreateAnimation", "FXVerticalFrame", 5},
    {"EditGeomDialog", "KELMenuedDialog", 0},
    {"EditGeomPanel", "KELGlDialogPanel", 5},
    {"MappedCrackPanel", "KELDialogPanel", 0},
    {"CrackTractionPanel", "KELDialogPanel", 3},
    {"SelectSurface", "FXVerticalFrame", 7},
    {"EditRetainedPanel", "KELWizardPanel", 0},
    {"ViewBCs", "FXVerticalFrame", 2},
    {"ViewBCsPanel", "KELWizardPanel", 0},
    {"BcSelectPanel", "KELWizardPanel", 0},
    {"SelectContact", "FXVerticalFrame", 1},
    {"ContactSelectPanel", "KELWizardPanel", 0},
    {"CropPanel", "KELGlDialogPanel", 5},
    {"CrackTemplateConfigure", "KELGlDialogPanel", 0},
    {"NotchTemplateConfigure", "KELGlDialogPanel", 0},
    {"MeshParamsPanel", "KELDialogPanel", 2},
    {"RefPointPanel", "KELDialogPanel", 0},
    {"CheckListPanel", "KELDialogPanel", 0},
    {"KELFrameColorObs", "FXFrame", 0},
    {"CropModelDialog", "KELDialogBox", 0},
    {"ExtractEdgesWizard", "KELDialogBox", 0},
    {"EdgesPanel", "KELGlDialogPanel", 6},
    {"EnterLinePanel", "KELDialogPanel", 0},
    {"SelectSymSurface", "FXVerticalFrame", 6},
    {"ReadDispPanel", "KELDialogPanel", 1},
    {"CIdataDialog", "PlotDialogBase", 0},
    {"CODDialog", "PlotLoadSubFrontDialog", 0},
    {"CFTViewDialog", "FXHorizontalFrame", 2},
    {"UserExtensionOpts", "KELDialogPanel", 0},
    {"UserExtensionError", "KELDialogPanel", 0},
    {"EParamsPanel", "KELGlWizardPanel", 2},
    {"TParamsPanel", "KELGlWizardPanel", 2},
    {"CParamsPanel", "KELGlWizardPanel", 2},
    {"LParamsPanel", "KELGlWizardPanel", 2},
    {"RParamsPanel", "KELGlWizardPanel", 2},
    {"ELParamsPanel", "KELGlWizardPanel", 2},
    {"CeParamsPanel", "KELGlWizardPanel", 2},
    {"PcParamsPanel", "KELGlWizardPanel", 2},
    {"TEParamsPanel", "KELGlWizardPanel", 2},
    {"TTParamsPanel", "KELGlWizardPanel", 2},
    {"TCParamsPanel", "KELGlWizardPanel", 2},
    {"TLParamsPanel", "KELGlWizardPanel", 2},
    {"TCeParamsPanel", "KELGlWizardPanel", 2},
    {"SParamsPanel", "KELGlWizardPanel", 1},
    {"BdryRefineDialog", "FXDialogBox", 3},
    {"FlawAdvGeomDialog", "FXDialogBox", 3},
    {"DraftAnglePanel", "KELDialogPanel", 1},
    {"PlotDialogBase", "FXVerticalFrame", 4},
    {"DefPlanePanel", "FXVerticalFrame", 0},
    {"PlotPathBase", "FXVerticalFrame", 1},
    {"SifPathPanel", "FXVerticalFrame", 0},
    {"PlotLoadDialog", "PlotDialogBase", 0},
    {"PlotLoadFrontDialog", "PlotLoadDialog", 0},
    {"PlotLoadSubFrontDialog", "PlotLoadFrontDialog", 0},
    {"PlotLoadSubFrontStepDialog", "PlotLoadSubFrontDialog", 0},
    {"LoadScheduleView", "FXPacker", 8},
    {"LoadScheduleViewItem", "FXTreeItem", 0},
    {"LoadSchedulePanel", "KELDialogPanel", 3},
    {"LoadEventSelectPanel", "KELDialogPanel", 0},
    {"LifePanel", "KELWizardPanel", 11},
    {"TableFuncPanel", "KELDialogPanel", 2},
    {"TableFuncPlot", "KELDialogPanel", 0},
    {"LoadSequenceOpts", "KELDialogPanel", 1},
    {"PropertiesTable", "FXTable", 4},
    {"PropertyTableItem", "FXTableItem", 0},
    // The growth-model page, its sub-panels and the wizard's data page.
    {"GrowthModGuiPanel", "KELWizardPanel", 1},
    {"GrowthModelWizPanel", "GrowthModGuiPanel", 0},
    {"NasgroPanel", "FXHorizontalFrame", 0},
    {"NasgroTempPanel", "FXHorizontalFrame", 2},
    {"OneTablePanel", "FXHorizontalFrame", 2},
    {"TwoTablePanel", "FXHorizontalFrame", 3},
    {"ThreeTablePanel", "FXHorizontalFrame", 3},
    {"Nasgro3Entry", "FXVerticalFrame", 1},
    {"Nasgro4Entry", "FXVerticalFrame", 2},
};

// Returns the whole file as one string. A file that cannot be opened gives an empty string rather
// than an error, and the source check then finds no class in it.
std::string ReadText(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk, with no translation of line ends.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Copies the stream buffer in one step. For an empty file this sets the fail bit of the string
    // stream, which does no harm, since str() still returns the empty text.
    text << in.rdbuf();
    return text.str();
}

// One finding of the source check: a class of the table that the tree defines, and what its
// registration lacks (empty when it is registered as the table says).
struct Finding {
    // The class name as the table gives it; the tests use it as the key for looking a finding up.
    std::string name;
    // Holds the first fault met, because the checks form one else-if chain. A class with two
    // faults shows the second after the first is mended.
    std::string fault;
};

// Source files of the program under `root` (tests left out: their classes are not the program's).
std::vector<fs::path> ProgramSources(const fs::path& root)
{
    std::vector<fs::path> files;
    // Walks subdirectories too and throws a filesystem_error when the root does not exist, which
    // fails the calling test. The order of the entries is unspecified; the caller sorts the files
    // by putting them into a map keyed by path.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // Directories come up as entries of their own. Skipping one here does not stop the
        // iterator from descending into it.
        if (!entry.is_regular_file()) continue;
        const std::string name = entry.path().filename().string();
        const std::string ext = entry.path().extension().string();
        // extension() includes the dot, so the comparisons need it as well.
        if (ext != ".hpp" && ext != ".cpp" && ext != ".h") continue;
        // The suffix has 9 characters, and the size test runs first so that the unsigned
        // subtraction cannot wrap round for a short name. For "class_registration_test.cpp", 27
        // characters long, the comparison starts at 18 and matches. Leaving out this very file
        // matters, since the sample classes in its string literals could otherwise be taken for
        // registrations.
        if (name.size() > 9 && name.compare(name.size() - 9, 9, "_test.cpp") == 0) continue;
        files.push_back(entry.path());
    }
    return files;
}

// Checks every class of `known` defined under `root`: its class body holds FXDECLARE(name), a
// source file holds FXIMPLEMENT(name, base, map, count) with the table's base, and the map has
// the table's number of entries (none and a null map for 0).
std::vector<Finding> CheckRegistrations(const fs::path& root, const std::vector<KnownClass>& known)
{
    // Every file is read once, up front, because the loop below goes over all the texts again for
    // each class. The map has to stay unchanged until the function returns: the match kept in impl
    // points into its strings.
    std::map<std::string, std::string> texts;
    for (const fs::path& file : ProgramSources(root)) texts[file.string()] = ReadText(file);

    std::vector<Finding> findings;
    for (const KnownClass& k : known) {
        const std::string n = k.name;
        // Matches a definition at the start of a line, blanks allowed. The part [^;{]* must reach
        // a brace without crossing a semicolon, so a forward declaration such as "class
        // KELSlider;" does not count. The \b after the name keeps KELCheckButton from matching
        // KELCheckButtonObs.
        const std::regex definition("(^|\\n)[ \\t]*class[ \\t]+" + n + "\\b[^;{]*\\{");
        // The closing parenthesis right after the name does the work of a word end here. The
        // abstract form of the macro is accepted as equal.
        const std::regex declare("FXDECLARE(_ABSTRACT)?\\(\\s*" + n + "\\s*\\)");
        // Group 2 is the base without "FX::", group 3 the map name or null, group 4 the count. The
        // optional parenthesis inside group 4 lets a count such as ARRAYNUMBER(SomeMap) through.
        // Group 4 is not compared with the table: the entries are counted from the text of the map
        // itself.
        const std::regex implement("FXIMPLEMENT(_ABSTRACT)?\\(\\s*" + n +
                                   "\\s*,\\s*(?:FX::)?(\\w+)\\s*,\\s*([\\w:]+)\\s*,\\s*([^)]*\\)?)\\s*\\)");
        // Both flags gather over all files, so the class body may be in a header and FXIMPLEMENT
        // in a source file. They are reset for each class.
        bool defined = false, declared = false;
        // An smatch stores iterators into the searched string, not copies. It is read after the
        // file loop, which works because that loop binds the texts by reference; iterating over
        // copies would leave impl dangling.
        std::smatch impl;
        std::string implText;
        for (const auto& [path, text] : texts) {
            if (text.find(n) == std::string::npos) continue;  // the regexes are slow; most files lack the name
            std::smatch def;
            if (std::regex_search(text, def, definition)) {
                defined = true;
                // FXDECLARE belongs in the class body: between the definition and the next class.
                const std::string rest = text.substr(def.position(0));
                // The definition pattern may have consumed the newline before "class", in which
                // case rest begins with "\nclass " itself. Searching from 1 steps over that; from
                // 0 the range would be empty and FXDECLARE would be missed. For the last class in
                // a file next is npos, and substr then takes everything to the end.
                const std::size_t next = rest.find("\nclass ", 1);
                // Searching a temporary string is allowed here because this overload keeps no
                // match object that would point into it.
                if (std::regex_search(rest.substr(0, next), declare)) declared = true;
            }
            // A failed regex_search empties the match it is given. The local m takes that, so a
            // later file that mentions the class without implementing it cannot wipe out the
            // result found before. If two files match, the later path wins.
            std::smatch m;
            if (std::regex_search(text, m, implement)) {
                impl = m;
                implText = text;
            }
        }
        // No finding at all means "not built yet". The callers rely on this to tell such a class
        // from a built one, whose finding is added even when its fault is empty.
        if (!defined) continue;
        Finding f{n, ""};
        // The order of the chain matters: impl[2] and impl[3] mean something only once impl is
        // known to be non-empty. In the sample tree KELSlider lacks FXDECLARE and also has a null
        // map where one entry is expected, and only the first of these is reported.
        if (!declared) f.fault = "no FXDECLARE in its class body";
        else if (impl.empty()) f.fault = "no FXIMPLEMENT";
        else if (impl[2].str() != k.toolkitBase)
            f.fault = "registered on " + impl[2].str() + ", not " + k.toolkitBase;
        else if (k.mapEntries == 0 && impl[3].str() != "nullptr" && impl[3].str() != "NULL")
            f.fault = "a map where the class has none";
        else if (k.mapEntries > 0) {
            // May be "nullptr" when the table expects entries. The search for "nullptr[]" then
            // normally finds nothing, and the fault reads "has -1 entries".
            const std::string mapName = impl[3].str();
            // The map has to be in the same file as FXIMPLEMENT and be written with empty
            // brackets, as in "KELMessageBoxMap[] = {". An array with its size in the brackets is
            // not found.
            const std::size_t at = implText.find(mapName + "[]");
            // The map's text runs to the first "};" after its name. An entry line ends in "),", so
            // it does not close the range early. When the name was not found, npos is passed on
            // instead of being used as a start position.
            const std::size_t end = at == std::string::npos ? at : implText.find("};", at);
            // The value -1 stands for "map not found" and differs from 0, a map found without
            // entries. Neither can equal the positive count expected in this branch.
            int entries = -1;
            if (end != std::string::npos) {
                const std::string body = implText.substr(at, end - at);
                // The optional S covers the single-id and the range macro, each match counting 1.
                // Other map macros, such as FXMAPTYPE, are not counted.
                const std::regex entry("FXMAPFUNCS?\\(");
                // body is a named string because the regex iterators point into it while
                // std::distance steps through them.
                entries = static_cast<int>(std::distance(std::sregex_iterator(body.begin(), body.end(), entry),
                                                         std::sregex_iterator()));
            }
            // Unlike the other faults, this one gives both numbers, found and expected, so that
            // the message shows whether the map or the row is out of date.
            if (entries != k.mapEntries)
                f.fault = "map " + mapName + " has " + std::to_string(entries) + " entries, not " +
                          std::to_string(k.mapEntries);
        }
        findings.push_back(f);
    }
    return findings;
}

TEST(ClassRegistrationTest, EveryBuiltGuiClassIsRegisteredOnItsToolkitBase)
{
    const std::vector<KnownClass> known(std::begin(kGuiClasses), std::end(kGuiClasses));
    // The check reads source text at run time, so the source tree has to be present at
    // KEL_SOURCE_DIR on the machine that runs the test, not just on the one that built it. The
    // scan is limited to the "gui" directory; a listed class defined elsewhere counts as not
    // built.
    const std::vector<Finding> findings = CheckRegistrations(fs::path(KEL_SOURCE_DIR) / "gui", known);
    std::set<std::string> built;
    for (const Finding& f : findings) {
        built.insert(f.name);
        // EXPECT rather than ASSERT, so one run reports the fault of each class and not just the
        // first.
        EXPECT_EQ(f.fault, "") << f.name;
    }
    // The scan must see the classes this library builds, or it proves nothing.
    EXPECT_TRUE(built.count("KELMainWindow")) << "the source scan found no main window";
    std::string toCome;
    // This list is printed for information and fails nothing. It follows the order of the table.
    for (const KnownClass& k : known) {
        if (!built.count(k.name)) toCome += std::string(" ") + k.name;
    }
    std::cout << built.size() << " of " << known.size() << " GUI classes built; still to come:" << toCome << "\n";
}

TEST(ClassRegistrationTest, SourceCheckCatchesAMissingOrWrongRegistration)
{
    // A small tree with one correct class and one fault of each kind the check looks for.
    const fs::path root = fs::temp_directory_path() / ("kel_registration_" + std::to_string(::getpid()));
    // Does not fail when the directory is already there. The process id in its name keeps test
    // runs going on at the same time out of each other's files.
    fs::create_directories(root);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the scan reads it. KELSlider is the class without FXDECLARE; KELRleIcon has it
    // but gets no FXIMPLEMENT in the source file below.
    std::ofstream(root / "classes.hpp") << "class KELTopLevel : public FX::FXTopWindow {\n  FXDECLARE(KELTopLevel)\n};\n"
                                           "class KELSlider : public FX::FXSlider {\n};\n"
                                           "class KELEquation : public FX::FXLabel {\n  FXDECLARE(KELEquation)\n};\n"
                                           "class KELMessageBox : public FX::FXDialogBox {\n  FXDECLARE(KELMessageBox)\n};\n"
                                           "class KELRleIcon : public FX::FXIcon {\n  FXDECLARE(KELRleIcon)\n};\n";
    // KELEquation is put on the wrong base here, and KELMessageBox gets one range entry for ids 62
    // to 69 where the table below asks for 2. The range counting as a single entry is part of what
    // this checks.
    std::ofstream(root / "classes.cpp") << "FXIMPLEMENT(KELTopLevel, FXTopWindow, nullptr, 0)\n"
                                           "FXIMPLEMENT(KELSlider, FXSlider, nullptr, 0)\n"
                                           "FXIMPLEMENT(KELEquation, FXFrame, nullptr, 0)\n"
                                           "FXDEFMAP(KELMessageBox) KELMessageBoxMap[] = {\n"
                                           "  FXMAPFUNCS(SEL_COMMAND, 62, 69, KELMessageBox::onCmd),\n};\n"
                                           "FXIMPLEMENT(KELMessageBox, FXDialogBox, KELMessageBoxMap, 1)\n";
    const std::vector<KnownClass> known = {{"KELTopLevel", "FXTopWindow", 0}, {"KELSlider", "FXSlider", 1},
                                           {"KELEquation", "FXLabel", 0},     {"KELMessageBox", "FXDialogBox", 2},
                                           {"KELRleIcon", "FXIcon", 0},       {"KELTextBox", "FXVerticalFrame", 0}};
    std::map<std::string, std::string> faults;
    for (const Finding& f : CheckRegistrations(root, known)) faults[f.name] = f.fault;
    // The findings are copies, so the tree can be removed before the results are looked at.
    fs::remove_all(root);
    // Must come before the lookups below: operator[] inserts an empty string for a missing name,
    // which would raise the size and look just like a class without fault.
    EXPECT_EQ(faults.size(), 5u);  // KELTextBox is not defined: still to come, not a fault
    EXPECT_EQ(faults["KELTopLevel"], "");
    EXPECT_EQ(faults["KELSlider"], "no FXDECLARE in its class body");
    EXPECT_EQ(faults["KELEquation"], "registered on FXFrame, not FXLabel");
    EXPECT_EQ(faults["KELMessageBox"], "map KELMessageBoxMap has 1 entries, not 2");
    EXPECT_EQ(faults["KELRleIcon"], "no FXIMPLEMENT");
}

TEST(ClassRegistrationTest, MainWindowIsInTheToolkitsClassTableBeforeTheEntry)
{
    // No FXApp is made here. The metaclass is a static object that enters itself in the toolkit's
    // table when it is constructed, so the lookup by name has to work as soon as the test program
    // is running.
    const FX::FXMetaClass* meta = FX::FXMetaClass::getMetaClassFromName("KELMainWindow");
    // ASSERT, because the lines below dereference meta, which is null when the name is not in the
    // table. Comparing addresses proves it is the very object of the class and not another of the
    // same name.
    ASSERT_EQ(meta, &KELMainWindow::metaClass);
    EXPECT_STREQ(meta->getClassName(), "KELMainWindow");
    EXPECT_EQ(meta->getBaseClass(), &FX::FXMainWindow::metaClass);
}

TEST(ClassRegistrationTest, ProgramMessageTypeFollowsTheToolkitsLast)
{
    // Pins the number itself, while the next check ties it to the toolkit. Together they hold only
    // while SEL_LAST is 81 (81 + 1 = 82), so a toolkit with more message types makes at least one
    // of them fail.
    EXPECT_EQ(SEL_PICKED_POINT, 82u);
    EXPECT_EQ(SEL_PICKED_POINT, static_cast<FX::FXuint>(FX::SEL_LAST) + 1);
}

// A command that counts its runs.
class CountingCommand : public Kui::KuiCommand {
public:
    explicit CountingCommand(const char* name) : KuiCommand(name, false) {}
    // Returns a null state token; the run counter is the one effect the tests look at.
    Kui::KuiStateToken* Execute() override
    {
        ++runs;
        return nullptr;
    }
    int runs = 0;
};

// Dispatch through the main window's map, without a display: the objects are made, not created.
class MainWindowDispatchTest : public ::testing::Test {
protected:
    // The application comes first because the window is constructed on it. The history and the
    // registry are handed over by address; they are fixture members and so outlive the window,
    // which goes in TearDown.
    void SetUp() override
    {
        app = new FX::FXApp("kel_dispatch_test", "test");
        window = new KELMainWindow(app, "test", nullptr, nullptr, nullptr, nullptr, 400, 300);
        window->SetCommandHistory(&history);
        window->SetCommandRegistry(&commands);
    }
    void TearDown() override
    {
        // Do not delete the window separately: that would destroy it twice.
        delete app;  // destroys the window with it
    }
    // Packs message type and id into one selector and sends it straight to the window, with no
    // sender and no event data. The result is the handler's return value: 1 for handled, 0 for
    // not.
    long Send(FX::FXuint type, int id) { return window->handle(nullptr, FXSEL(type, id), nullptr); }

    FX::FXApp* app = nullptr;
    KELMainWindow* window = nullptr;
    Kui::KuiHistory history;
    Kui::KuiCommandRegistry commands;
};

TEST_F(MainWindowDispatchTest, MenuRangeCoversIds1000To2000)
{
    // Both ends of the range are tried together with their outer neighbours 999 and 2001. No menus
    // are built in this test, so even the ids inside the range have no command behind them.
    struct Case {
        int id;
        long result;
    };
    // Inside the range an unbound id is handled (ignored); outside it no map of the window's
    // chain covers a command message and the toolkit's default answers 0.
    for (const Case& c : {Case{1000, 1}, Case{1500, 1}, Case{2000, 1}, Case{999, 0}, Case{2001, 0}}) {
        EXPECT_EQ(Send(FX::SEL_COMMAND, c.id), c.result) << c.id;
    }
}

TEST_F(MainWindowDispatchTest, MenuIdRunsTheCommandItsRowNames)
{
    // The pointers are kept so that the test can compare them with what CommandOfId returns and
    // read their run counters.
    auto* open = new CountingCommand("CmdOpenFile");
    auto* quit = new CountingCommand("CmdQuit");
    commands.Insert(open);
    commands.Insert(quit);
    // Static, so the rows still exist when TearDown destroys the window, after this function has
    // returned.
    static const KelApp::MenuRow kRows[] = {
        {"Open...", "Ctl-O", "Open a file.", nullptr, "CmdOpenFile"},
        {KelApp::kSeparatorLabel, nullptr, nullptr, nullptr, nullptr},
        {"Close", nullptr, "Close a file.", nullptr, "CmdCloseFile"},  // not registered
        {"Quit", "Ctl-Q", "Quit the application.", nullptr, "CmdQuit"},
    };
    KTools::List<KelApp::MenuEntry> menus;
    menus.Append({"File", kRows, 4});
    menus.Append({nullptr, nullptr, 0});
    window->BuildContents(menus, commands, "KELVANE\nVersion 9.0.0");

    // Separators take no id: Open 1000, Close 1001 (no command), Quit 1002.
    EXPECT_EQ(window->CommandOfId(1000), open);
    // A row uses up its id even when its command is not registered. That is why Quit is at 1002
    // and not at 1001.
    EXPECT_EQ(window->CommandOfId(1001), nullptr);
    EXPECT_EQ(window->CommandOfId(1002), quit);
    EXPECT_EQ(Send(FX::SEL_COMMAND, 1002), 1);
    // The id without a command is still answered with 1, and the counters below show that nothing
    // ran because of it.
    EXPECT_EQ(Send(FX::SEL_COMMAND, 1001), 1);
    EXPECT_EQ(quit->runs, 1);
    EXPECT_EQ(open->runs, 0);
    // The count is 1 although open has not run, so it does not come from dispatching the command.
    EXPECT_EQ(open->InvokerCount(), 1);
}

}  // namespace
