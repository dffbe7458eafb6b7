#pragma once
// The parameter table of the commands that run an analysis code (RunAnalysis, AutoGrowth): how
// the cracked model is written for the code and how the code is run, one parameter set for every
// code. Per parameter a row gives its keyword, the field a statement writes (its type follows
// from the field), the word table, the echo label, whether the value is a file or program name
// (single-quoted, taken as written), where the code's session record writes it from the
// shared run options, the codes that take it and the unit of its number. The parser's
// descriptors and bindings read the rows in row order, the echo takes its labels from them; a
// parameter not given in a statement takes the value its field has in a newly made argument
// record, and a list keeps what its field holds.
//
// Program and script names ("command", "executable", "python_exe", "python_script") stay texts
// here: a code's wrapper starts programs from argument vectors, never through a shell.
#include <span>

#include "core/params/param_table.hpp"

namespace KParams {

/// The single values of one contact family: the global-local ("locglob_contact_") or the
/// crack-face ("crack_contact_") parameters. Each code reads its own fields; "friction" serves
/// ABAQUS and NASTRAN alike.
struct AnOptContactValues {
    // ABAQUS
    int type = 0;
    KTools::String surfInteract;
    int surfBehavior = -1;
    double friction = 0.0;
    bool smallSliding = false;
    bool tied = false;
    double adjust = 0.0;
    bool nlgeom = false;          ///< crack face only
    bool includeFront = false;    ///< crack face only
    bool includeNormals = false;  ///< crack face only
    // ANSYS
    bool symmetricPair = false;
    int asTarget = 0;             ///< global-local only
    bool addFrontNodes = false;   ///< crack face only
    int matId = 0;
    double mu = 0.0;
    int realId = 0;
    double realMod3 = 0.0;
    double realMod4 = 0.0;
    int et170Id = 0;
    int et174Id = 0;
    int keyopt2 = 0;
    int keyopt5 = 0;
    int keyopt8 = 0;
    int keyopt9 = 0;
    int keyopt10 = 0;
    int keyopt12 = 0;
    // NASTRAN
    int bctsetId = 0;
    double minDist = 0.0;
    double maxDist = 0.0;
    double offset = 0.0;
    // Accepted without effect (crack face only).
    int mainSurfId = 0;
    int mateSurfId = 0;
};

/// The per-pair lists of the contact pairs ("contact_" + suffix), entry i for pair i.
struct AnOptContactLists {
    // ABAQUS
    KTools::List<KTools::String> connection;  ///< "SINGLE" or another word
    KTools::List<int> type;
    KTools::List<KTools::String> surfInteract;
    KTools::List<int> surfBehavior;
    KTools::List<double> friction;  ///< ABAQUS and NASTRAN
    KTools::List<bool> smallSliding;
    KTools::List<bool> tied;
    KTools::List<double> adjust;
    // ANSYS
    KTools::List<bool> symmetricPair;
    KTools::List<int> asTarget;
    KTools::List<int> matId;
    KTools::List<double> mu;
    KTools::List<int> realId;
    KTools::List<double> realMod3;
    KTools::List<double> realMod4;
    KTools::List<int> et170Id;
    KTools::List<int> et174Id;
    KTools::List<int> keyopt2;
    KTools::List<int> keyopt5;
    KTools::List<int> keyopt8;
    KTools::List<int> keyopt9;
    KTools::List<int> keyopt10;
    KTools::List<int> keyopt12;
    // NASTRAN
    KTools::List<int> bctsetId;
    KTools::List<double> minDist;
    KTools::List<double> maxDist;
    KTools::List<double> offset;
};

/// The global-local constraint values ("locglob_constraint_").
struct AnOptConstraintValues {
    // ABAQUS
    bool adjust = false;
    double posTol = -1.0;
    // ANSYS
    bool dofx = false;
    bool dofy = false;
    bool dofz = false;
    double tol = 0.0;
    double movTol = 0.0;
    // NASTRAN
    int bgsetId = 0;
    double searchDist = 0.0;
    double extFactor = 0.0;
    // Accepted without effect.
    int mainSurfId = 0;
    int mateSurfId = 0;
};

/// The per-pair lists of the constraint pairs ("constraint_" + suffix).
struct AnOptConstraintLists {
    // ABAQUS
    KTools::List<bool> adjust;
    KTools::List<double> posTol;
    // ANSYS
    KTools::List<bool> dofx;
    KTools::List<bool> dofy;
    KTools::List<bool> dofz;
    KTools::List<double> tol;
    KTools::List<double> movTol;
    // NASTRAN
    KTools::List<int> bgsetId;
    KTools::List<double> searchDist;
    KTools::List<double> extFactor;
    // Accepted without effect.
    KTools::List<int> mainSurfId;
    KTools::List<int> mateSurfId;
};

/// The values one statement gives.
struct AnOptArgs {
    // General
    KTools::List<KTools::String> flags;
    double mergeTol = -1.0;
    KTools::String stepInfo;           ///< accepted; no effect
    KTools::String frontElemType;      ///< accepted; no effect
    KTools::String connectionType = "MERGE";
    KTools::String elementSeriesType;  ///< accepted; no effect
    KTools::String loadInput;          ///< accepted; no effect
    KTools::String executable;         ///< echoed only
    KTools::String command;
    KTools::String script;             ///< accepted; no effect
    KTools::String globalModel;
    KTools::List<KTools::String> mergeSurfLabels;
    KTools::List<KTools::String> globalSurfLabels;
    bool globalIsMaster = true;        ///< echoed only
    bool crackFaceContact = false;     ///< decides the echo only
    bool delAnalFiles = true;
    KTools::List<KTools::String> delFileList;
    KTools::List<KTools::List<KTools::String>> contactMasters;
    KTools::List<KTools::List<KTools::String>> contactSlaves;
    KTools::List<KTools::List<KTools::String>> constraintMasters;
    KTools::List<KTools::List<KTools::String>> constraintSlaves;
    int numProcs = 1;
    KTools::String pythonExe;
    KTools::String pythonScript;
    KTools::List<KTools::String> contourIntegralTypes;
    KTools::String templateMaterial;
    KTools::String connectionModify;
    int offsetMat = 0;                 ///< accepted; no effect
    int offsetCsys = 0;                ///< accepted; no effect
    KTools::String license;            ///< echoed only
    KTools::String solverType = "DEFAULT";
    bool useMpi = false;
    int mpiLib = 3;
    int setJobname = 0;
    KTools::String jobname;
    bool addUsercmd = false;           ///< decides the echo only
    KTools::String usercmd;
    bool dropAllConstraints = false;
    KTools::String initialStrainXyz;
    KTools::String initialStrainStrain;
    KTools::String initialStrainXyzFormat = "3E23.14";
    KTools::String initialStrainFormat = "6E23.14";
    bool geomcheckOff = false;
    // Contact and constraint families
    AnOptContactValues locglobContact;
    AnOptContactValues crackContact;
    AnOptContactLists contact;
    AnOptConstraintValues locglobConstraint;
    AnOptConstraintLists constraint;
};

/// The analysis codes an option is for, as the model types number them; a row's `codes` is a
/// sum of them, or every code (a code without a number here too), or none.
enum AnOptCodes : int {
    kForNoCode = 0,
    kForAnsys = 2,
    kForAbaqus = 4,
    kForNastran = 8,
    kForSierra = 16,
    kForOxbolt = 32,
    kForEveryCode = -1,
};

struct AnOptParam {
    const char* keyword;
    const char* meaning;  ///< what the parameter does, in a line of plain English (the reference page, the stub)
    FieldOf<AnOptArgs> field;
    const WordTable* words;
    const char* echoLabel;  ///< the echo line's label with its padding and ": "; null: see the echo
    TextForm text;          ///< how a text is written: a word or a file name
    int recorded;           ///< its place among the shared run options a record writes (1 first); 0: not there
    int codes;              ///< the codes whose statement reads or echoes it (AnOptCodes)
    UnitKind unit;          ///< the unit of its number or numbers
};

/// Whether analysis code `code` (a model type's number) reads or echoes the option of `row`.
bool AnOptTakes(const AnOptParam& row, int code);

enum AnOptRow : int {
    kAoFlags, kAoMergeTol, kAoStepInfo, kAoFrontElemType, kAoConnectionType, kAoElementSeriesType,
    kAoLoadInput, kAoExecutable, kAoCommand, kAoScript, kAoGlobalModel, kAoMergeSurfLabels,
    kAoGlobalSurfLabels, kAoGlobalIsMaster, kAoCrackFaceContact, kAoDelAnalFiles, kAoDelFileList,
    kAoContactMasters, kAoContactSlaves, kAoConstraintMasters, kAoConstraintSlaves, kAoNumProcs, kAoPythonExe,
    kAoPythonScript, kAoContourIntegralTypes, kAoTemplateMaterial, kAoConnectionModify, kAoOffsetMat,
    kAoOffsetCsys, kAoLicense, kAoSolverType, kAoUseMpi, kAoMpiLib, kAoSetJobname, kAoJobname, kAoAddUsercmd,
    kAoUsercmd, kAoDropAllConstraints, kAoInitialStrainXyz, kAoInitialStrainStrain, kAoInitialStrainXyzFormat,
    kAoInitialStrainFormat, kAoGeomcheckOff, kAoLocglobContactType, kAoLocglobContactSurfInteract,
    kAoLocglobContactSurfBehavior, kAoLocglobContactFriction, kAoLocglobContactSmallSliding,
    kAoLocglobContactTied, kAoLocglobContactAdjust, kAoCrackContactType, kAoCrackContactSurfInteract,
    kAoCrackContactSurfBehavior, kAoCrackContactFriction, kAoCrackContactSmallSliding, kAoCrackContactTied,
    kAoCrackContactAdjust, kAoCrackContactNlgeom, kAoCrackContactIncludeFront, kAoCrackContactIncludeNormals,
    kAoContactType, kAoContactSurfInteract, kAoContactSurfBehavior, kAoContactFriction, kAoContactSmallSliding,
    kAoContactTied, kAoContactAdjust, kAoContactConnection, kAoLocglobConstraintAdjust,
    kAoLocglobConstraintPosTol, kAoConstraintAdjust, kAoConstraintPosTol, kAoLocglobContactSymmetricPair,
    kAoLocglobContactAsTarget, kAoLocglobContactMatId, kAoLocglobContactMu, kAoLocglobContactRealId,
    kAoLocglobContactRealMod3, kAoLocglobContactRealMod4, kAoLocglobContactEt170Id, kAoLocglobContactEt174Id,
    kAoLocglobContactKeyopt2, kAoLocglobContactKeyopt5, kAoLocglobContactKeyopt8, kAoLocglobContactKeyopt9,
    kAoLocglobContactKeyopt10, kAoLocglobContactKeyopt12, kAoCrackContactSymmetricPair,
    kAoCrackContactAddFrontNodes, kAoCrackContactMatId, kAoCrackContactMu, kAoCrackContactRealId,
    kAoCrackContactRealMod3, kAoCrackContactRealMod4, kAoCrackContactEt170Id, kAoCrackContactEt174Id,
    kAoCrackContactKeyopt2, kAoCrackContactKeyopt5, kAoCrackContactKeyopt8, kAoCrackContactKeyopt9,
    kAoCrackContactKeyopt10, kAoCrackContactKeyopt12, kAoContactSymmetricPair, kAoContactAsTarget,
    kAoContactMatId, kAoContactMu, kAoContactRealId, kAoContactRealMod3, kAoContactRealMod4, kAoContactEt170Id,
    kAoContactEt174Id, kAoContactKeyopt2, kAoContactKeyopt5, kAoContactKeyopt8, kAoContactKeyopt9,
    kAoContactKeyopt10, kAoContactKeyopt12, kAoLocglobConstraintDofx, kAoLocglobConstraintDofy,
    kAoLocglobConstraintDofz, kAoLocglobConstraintTol, kAoLocglobConstraintMovTol, kAoConstraintDofx,
    kAoConstraintDofy, kAoConstraintDofz, kAoConstraintTol, kAoConstraintMovTol, kAoLocglobContactBctsetId,
    kAoLocglobContactMinDist, kAoLocglobContactMaxDist, kAoLocglobContactOffset, kAoCrackContactBctsetId,
    kAoCrackContactMinDist, kAoCrackContactMaxDist, kAoCrackContactOffset, kAoContactBctsetId,
    kAoContactMinDist, kAoContactMaxDist, kAoContactOffset, kAoLocglobConstraintBgsetId,
    kAoLocglobConstraintSearchDist, kAoLocglobConstraintExtFactor, kAoConstraintBgsetId,
    kAoConstraintSearchDist, kAoConstraintExtFactor, kAoLocglobConstraintMainSurfId,
    kAoLocglobConstraintMateSurfId, kAoCrackContactMainSurfId, kAoCrackContactMateSurfId,
    kAoConstraintMainSurfId, kAoConstraintMateSurfId, kAnOptRowCount
};

/// The 151 rows, in the order of the command's descriptors.
const AnOptParam* AnOptTable();
inline const char* AnOptKeyword(AnOptRow row) { return AnOptTable()[row].keyword; }
/// The rows a session record writes from the shared run options, in the order it writes them
/// (their `recorded`): a replayed record must read as the first one did.
std::span<const AnOptRow> AnOptRecordedRows();

/// The connection type words (0 merge, 1 constrain, 2 contact, 3 shell to solid) and the ANSYS
/// solver words.
extern const WordTable kConnectionTypeWords;
extern const WordTable kSolverTypeWords;
/// The connection words of an ABAQUS contact pair: "SINGLE" 1 (self contact), "PAIRED" 2.
extern const WordTable kContactConnectionWords;
/// The contour integrals of ABAQUS (J 0x2, C 0x4, K 0x8, T 0x10) and of ANSYS (J 0x2, M 0x4), as
/// bits; "contour_integral_types" takes the words of both.
extern const WordTable kAbaqusContourIntegralWords;
extern const WordTable kAnsysContourIntegralWords;
extern const WordTable kContourIntegralWords;
/// The ANSYS connection changes: 1 remove the mid-side nodes, 2 retain them (0: none).
extern const WordTable kConnectionModifyWords;

/// What each word of "flags" does to the options; a code reads the words it knows and passes
/// over the others.
enum AnOptFlag : int {
    kAfCfaceContact, kAfNoCfaceContact, kAfCfaceTract, kAfNoCfaceTract, kAfQtrPoint, kAfMidSide, kAfWedge,
    kAfBrick, kAfTet, kAfUnconstrained, kAfFileOnly, kAfWriteRestart, kAfDeformState, kAfEquilibrate,
    kAfContourIntegral, kAfAllFrames, kAfUserFrames, kAfFullOutput, kAfTemplateOutput, kAfLocalOutput,
    kAfCompositeTets, kAfNoCompositeTets, kAfStrongObj, kAfCubDeg3, kAfVolumeAvgOff, kAfJacAnalytic,
    kAfInitialDefGrad, kAfCohesiveElems, kAfNoCohesiveElems, kAfExtrapolateStress, kAfNoExtrapolateStress,
};
/// The words of "flags", each with its AnOptFlag.
extern const WordTable kAnOptFlagWords;
/// The word of `flag`, as a record writes it.
inline KTools::String AnOptFlagWord(AnOptFlag flag) { return kAnOptFlagWords.WordOf(flag); }

}  // namespace KParams
