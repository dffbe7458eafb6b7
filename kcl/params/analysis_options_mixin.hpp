#pragma once
// The parameter group of the commands that run an analysis code (RunAnalysis, AutoGrowth): how
// the cracked model is written for the code and how the code is run. One parameter set serves
// every code; Apply reads the parameters that matter to the code of the command's model type
// into that code's option record and leaves the core its copies. The bound fields live here;
// the command owns the group by value.
//
// Program and script names ("command", "executable", "python_exe", "python_script") stay texts
// here: a code's wrapper starts programs from argument vectors, never through a shell.
#include <memory>
#include <ostream>

#include "kcl/language/kcl_command.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class AnalysisOptions;
class AbaqusOutOptions;
class AnsysOutOptions;
class NastranOutOptions;
class SierraOutOptions;
namespace KCore {
class KELCore;
}

/// The analysis code numbers of the model types.
enum AnOptCode : int {
    kAnOptAnsys = 2,
    kAnOptAbaqus = 4,
    kAnOptNastran = 8,
    kAnOptSierra = 16,
    kAnOptOxbolt = 32,
};

/// A fresh option record of the class of a code's number (one of the codes above); a plain
/// record for a code without its own.
std::unique_ptr<AnalysisOptions> AnOptRecordFor(int code);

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

class AnOptParamMixin {
public:
    /// `withFrontElemType` false leaves "front_elem_type" to a template group of the same
    /// command (AutoGrowth): this group then registers neither its descriptor nor its binding.
    explicit AnOptParamMixin(bool withFrontElemType = true) : withFrontElemType_(withFrontElemType) {}

    /// Appends one descriptor per parameter: the general ones (the four pair lists after
    /// "del_file_list"), then the ABAQUS, ANSYS and NASTRAN families; every name once.
    void AddParams(KclDirective& command);
    /// Binds every parameter AddParams registered to its field.
    void BindParams(KclCommand& command);
    /// Empties every list parameter (the pair lists too); scalars stay as they are.
    void Clear();
    /// The parameter lines of the command's echo for analysis code `code`.
    void Echo(int code, std::ostream& out) const;
    /// Writes the values into `options`, the fresh record of `code`'s class (AnsysOutOptions for
    /// 2, AbaqusOutOptions for 4, NastranOutOptions for 8, SierraOutOptions for 16, any record
    /// otherwise), and leaves the core its copies of the code's options, crack-face contact and
    /// ANSYS initial strain. An unknown connection type raises KCore::ExceptionBase 106, an
    /// unknown ANSYS solver type 126; a non-empty per-pair list shorter than its masters list,
    /// or slaves unlike their masters in number, SectionText::SectionReadError whose reason
    /// names the parameter (a parameter error of the command).
    void Apply(int code, AnalysisOptions& options, KCore::KELCore& core);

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

private:
    // The code's own steps, after the shared ones.
    void ApplyAbaqus(AbaqusOutOptions& options, KCore::KELCore& core);
    void ApplyAnsys(AnsysOutOptions& options, KCore::KELCore& core);
    void ApplyNastran(NastranOutOptions& options, KCore::KELCore& core);
    void ApplySierra(SierraOutOptions& options, KCore::KELCore& core);

    template <class Visitor>
    void VisitParams(Visitor& visit);

    bool withFrontElemType_ = true;
};
