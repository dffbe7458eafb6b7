#pragma once
// The words a caller of the core needs without the core object itself: the bits of the model
// state word and of the growth stop reasons, the growth status codes, the option bits and flag
// values of the commands, and the user's cancel. KCore::KELCore takes them into its own scope,
// so `KELCore::kStateChanged` and `KCore::kStateChanged` name the same value.
#include <cstdint>

#include "ktools/io/platform.hpp"

namespace KCore {

class KELCore;

/// The user's cancel, thrown by the progress handler or where the cancel poll answered true
/// (KTools::CancelRequested); it passes through the mesher and the readers unchanged.
using CancelException = KTools::WorkCancelled;

/// Model-mapping flags of MapState.
enum MapFlags : int {
    kMapNone = 0,
    kMapState = 1,
};

/// Option bits of the result-file commands (their keywords in command files after each).
enum WriteSifFlags : int {
    kSifSpace = 0x1,            ///< "SPACE": fixed-width columns
    kSifTab = 0x2,              ///< "TAB"
    kSifComma = 0x4,            ///< "COMMA"
    kSifNcrd = 0x8,             ///< "NCRD"
    kSifKI = 0x10,              ///< "KI"
    kSifKII = 0x20,             ///< "KII"
    kSifKIII = 0x40,            ///< "KIII"
    kSifJ = 0x80,               ///< "J"
    kSifT = 0x100,              ///< "T"
    kSifTemp = 0x200,           ///< "TEMP"
    kSifCrd = 0x400,            ///< "CRD": coordinates X, Y, Z
    kSifAxes = 0x800,           ///< "AXES": the local axes e1, e2, e3
    kSifReverse = 0x1000,       ///< "REVERSE": rows from the other end of the front
    kSifAllSteps = 0x2000,      ///< "ALL_STEPS": one table per crack step
    kSifGI = 0x4000,            ///< "GI"
    kSifGII = 0x8000,           ///< "GII"
    kSifGIII = 0x10000,         ///< "GIII"
    kSifCod = 0x20000,          ///< "COD": opening displacement
    kSifCsd = 0x40000,          ///< "CSD": sliding displacement
    kSifCtd = 0x80000,          ///< "CTD": tearing displacement
    kSifCodCrd = 0x100000,      ///< "CODCRD"
    kSifAllSubs = 0x200000,     ///< "ALL_SUBS": every substep of the load step
    kSifSumSteps = 0x400000,    ///< "SUM_STEPS": the sum over all load steps
    kSifNoLabels = 0x800000,    ///< "NO_LABELS": no column names
    kSifUnits = 0x1000000,      ///< "UNITS": a line of unit labels
    kSifAllRings = 0x2000000,   ///< "ALL_RINGS": J of every integration ring
    kSifZidodi = 0x4000000,     ///< "ZIDODI"
    kSifA = 0x8000000,          ///< "A"
};

/// Bits of the model state word `modelState`: what the core holds. The GUI enables its
/// commands by them; opening a model or the model reset clears them all together.
enum ModelStateBit : int {
    kStateChanged = 0x1,              ///< changed since last saved and analysed
    kStateMeshLoaded = 0x2,           ///< a mesh is loaded
    kStateFlawPatches = 0x4,          ///< the current model holds an inserted flaw
    kStateFlawFronts = 0x8,           ///< the flaw carries front lists
    kStateDisplacements = 0x10,       ///< displacements are present
    kStateTemperatures = 0x20,        ///< temperatures are present
    kStateCrackFacePressures = 0x40,  ///< crack-face pressures are present
    kStateVoltages = 0x80,            ///< voltages are present
    kStateContactPressures = 0x100,   ///< contact pressures are present
    kStateOrigFromFdb = 0x200,        ///< the original model was read from the database file
    kStateSifParams = 0x400,          ///< SIF computation parameters are present
    kStateGrowthParams = 0x800,       ///< growth parameters are present
    // 0x1000: kGrowthStepMeshed, a growth step's grown flaw was meshed into the model.
    kRetainLastFront = 0x400000,         ///< "RETAIN_LAST_FRONT: 1"
    kAutoCutSurfNotRetained = 0x800000,  ///< "AUTO_CUT_SURF_NOT_RETAINED: "
    kStateGrowthAnalysis = 0x1000000,    ///< the GUI shows a growth analysis
    /// The result kinds, dropped with the results.
    kStateResultBits = kStateDisplacements | kStateTemperatures | kStateCrackFacePressures | kStateVoltages |
                       kStateContactPressures,
};

/// Bits of `growthStopReasons`: why the last automatic growth stopped.
enum GrowthStopReason : int {
    kStopKcrit = 0x4,        ///< KCRIT
    kStopThresh = 0x10,      ///< THRESH
    kStopMaxSteps = 0x40,    ///< MAX_STEPS
    kStopMaxCycles = 0x80,   ///< MAX_CYCLES
    kStopMaxTime = 0x100,    ///< MAX_TIME
    kStopMaxDepth = 0x200,   ///< MAX_DEPTH
    kStopHcfThresh = 0x400,  ///< HCF_THRESH
};

/// Option bits of the fatigue data table and its command (their keywords in command files
/// after each).
enum WriteFatigueFlags : unsigned {
    kFatSpace = 0x1,        ///< "SPACE": fixed-width columns
    kFatTab = 0x2,          ///< "TAB"
    kFatComma = 0x4,        ///< "COMMA"
    kFatCycles = 0x8,       ///< "CYCLES": cycles per growth increment and their total
    kFatTime = 0x10,        ///< "TIME"
    kFatPasses = 0x20,      ///< "PASSES": passes of the load schedule
    kFatSifs = 0x40,        ///< "SIFS": Kmax, Kmin and their range along one front
    kFatSequence = 0x80,    ///< "SEQUENCE": Kmax and Kmin per load step of the sequence
    kFatSteps = 0x100,      ///< "STEPS": against the crack step
    kFatSurface = 0x200,    ///< "SURFACE": against the crack-surface length
    kFatPath = 0x400,       ///< "PATH": against the length along the SIF path
    kFatKmax = 0x800,       ///< "KMAX": not read by the table
    kFatKmin = 0x1000,      ///< "KMIN": not read by the table
    kFatDk = 0x2000,        ///< "DK": not read by the table
    kFatArea = 0x4000,      ///< "AREA": cycles against the crack area
    kFatUnits = 0x8000,     ///< "UNITS": a line of unit labels
};

/// Option bits of the growth data tables and their commands.
enum WriteGrowthFlags : unsigned {
    kGrowthSpace = 0x1,     ///< "SPACE": fixed-width columns
    kGrowthTab = 0x2,       ///< "TAB"
    kGrowthComma = 0x4,     ///< "COMMA"
    kGrowthKmax = 0x8,      ///< "KMAX": Kmax_I, Kmax_II, Kmax_III
    kGrowthKmin = 0x10,     ///< "KMIN"
    kGrowthDk = 0x20,       ///< "DK": DK_equiv, then the range per mode
    kGrowthKeq = 0x40,      ///< "KEQ": KmaxEq, KminEq
    kGrowthKstat = 0x80,    ///< "KSTAT"
    kGrowthKhold = 0x100,   ///< "KHOLD"
    kGrowthKth = 0x200,     ///< "KTH": the growth-rate threshold
    kGrowthR = 0x400,       ///< "R": KminEq / KmaxEq
    kGrowthTemp = 0x800,    ///< "TEMP"
    kGrowthCrd = 0x1000,    ///< "CRD": coordinates X, Y, Z
    kGrowthAxes = 0x2000,   ///< "AXES": the local axes e1, e2, e3
    kGrowthReverse = 0x4000,  ///< "REVERSE": rows from the other end
    kGrowthUnits = 0x8000,  ///< "UNITS": a line of unit labels
};

/// Growth status codes of `growthStatus`.
enum GrowthStatusCode : int {
    kGrowthNormal = 0,
    kGrowthCritical = 1,
    kGrowthThreshold = 2,
    kGrowthFrontFailed = 3,  ///< an automatic growth whose step failed (GrowthStepFailed)
    kGrowthSxTransition = 4,
};

/// The options of WriteSifHistory, as a list of values (13 and its keyword AXES: the local
/// axes columns).
enum WriteSifHistFlags : int {
    kHistSpace = 0,
    kHistTab = 1,
    kHistComma = 2,
    kHistNoA = 3,
    kHistNoKI = 4,
    kHistKII = 5,
    kHistKIII = 6,
    kHistKIb = 7,
    kHistKIIb = 8,
    kHistKIIIb = 9,
    kHistDkEff = 10,
    kHistNormCoord = 11,
    kHistCoord = 12,
    kHistAxes = 13,
    kHistZidodi = 14,
    kHistAllNodes = 15,
    kHistOneDof = 16,
};

/// The flag codes of SaveFdbModel and SaveMeshModel; only kNoMerge changes what is written.
enum AnalysisFlags : int {
    kFlagLinear = 0,          ///< "LINEAR"
    kFlagQuadratic = 1,       ///< "QUADRATIC"
    kFlagCfaceContact = 2,    ///< "CFACE_CONTACT"
    kFlagNoCfaceContact = 3,  ///< "NO_CFACE_CONTACT"
    kFlagCfaceTract = 4,      ///< "CFACE_TRACT"
    kFlagNoCfaceTract = 5,    ///< "NO_CFACE_TRACT"
    kFlagQtrPoint = 6,        ///< "QTR_POINT"
    kFlagMidSide = 7,         ///< "MID_SIDE"
    kNoMerge = 18,            ///< the cracked model alone, not merged into the global model
};

/// The flag values of SifHistory: PLANE is recorded only.
enum SifHistFlags : int {
    kSifHistPlane = 0,        ///< "PLANE"
    kSifHistInteractive = 1,  ///< "INTERACTIVE": an interactive caller does the work
};

/// The flag values of Submodeler; 7, 8 and 9 have no keyword and say that a range is given.
enum SubmodelerFlags : int {
    kSubInteractive = 0,   ///< "INTERACTIVE": the selection comes from the crop source
    kSubNative = 1,        ///< "NATIVE": output keyword of the crop source (the default)
    kSubAbaqus = 2,        ///< "ABAQUS"
    kSubAnsys = 3,         ///< "ANSYS"
    kSubGlobalOnly = 4,    ///< "GLOBAL_ONLY": write the global model only
    kSubSubmodelOnly = 5,  ///< "SUBMODEL_ONLY": write the submodel only
    kSubZidodi = 6,        ///< "ZIDODI"
    kSubXRange = 7,
    kSubYRange = 8,
    kSubZRange = 9,
};

/// The user-extension flags of SetUserExtensionsFile, recorded by name.
enum UserExtFlags : int {
    USER_INITIALIZE = 1,
    USER_NEW_POINT = 2,
    USER_KINK_ANG = 8,
    USER_CYCLES_RATE = 16,
    USER_TIME_RATE = 32,
    USER_START_STEP = 64,
    USER_END_STEP = 128,
};

/// The error code of a table of fewer than two entries: "No SIF data available for writing".
inline constexpr int kNoSifDataToWrite = 192;

/// A bit of the model state word: a growth step's grown flaw was meshed into the model.
inline constexpr std::int32_t kGrowthStepMeshed = 0x1000;

}  // namespace KCore
