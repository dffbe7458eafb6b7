#pragma once
// What the ANSYS translator keeps on the FE model that the model has no field for: the names of
// the named values of the model, its load steps, materials, elements, node sets and contact
// pairs, the pass-through sections, and the set names and name prefixes the translator makes
// or recognises. The reader stores under these names and the writer reads them back, so both
// take them from this one list; the names every code shares are ModelValueNames, reached here
// under the same qualified names. Plain text constants, the two key builders, and the integer
// reading of deck fields that the kept values come from.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace AnsysValueNames {

using namespace ModelValueNames;

// ----- Named values of the model itself -----
constexpr const char* kTitleSection = "ANS_TITLE";         ///< lines after /TITLE and a preprocessing ANTYPE
constexpr const char* kMaterialProps = "ANSYS_mat_props";  ///< material lines in reading order
constexpr const char* kMaterialIds = "ANSYS_mat_ids";      ///< material numbers of MPDATA lines
constexpr const char* kPreNode = "PRE_NODE";               ///< kept before the node block
constexpr const char* kPreSolu = "PRE_SOLU";               ///< kept after the materials
constexpr const char* kPreBcData = "PRE_BCDATA";           ///< solution lines before the first load step
constexpr const char* kPostPrep7 = "POST_PREP7";           ///< kept after FINISH of preprocessing
constexpr const char* kPrep7 = "PREP7";                    ///< parameter and table lines of preprocessing
constexpr const char* kTablePrefix = "ansys_table_";       ///< + table reference: one table; alone: a step's references
constexpr const char* kDefaultTitle = "translated ANSYS cdb file";

// ----- Named values of a load step -----
constexpr const char* kAnalysisType = "analysis_type";     ///< int, AnsysAnalysisType
constexpr const char* kTime = "time";
constexpr const char* kTimeFriction = "time_friction";
constexpr const char* kLsnum = "lsnum";                    ///< int, the announced load-step number
constexpr const char* kNsubst = "ansys_nsubst";            ///< the raw NSUBST line
constexpr const char* kSolve = "ansys_solve";              ///< flag "yes": SOLVE without argument
constexpr const char* kNldiag = "nldiag";                  ///< "off"
constexpr const char* kDeleteAll = "all,all,all";
constexpr const char* kOmegaType = "ansys_omega_type";
/// On a gravity or rotation condition read from ACEL or OMEGA: the command line, which travels
/// as text in the ANSYS deck (the ANSYS writer writes no command of its own for it).
constexpr const char* kInertiaCommand = "ansys_inertia_command";
constexpr const char* kPostSolu = "POST_SOLU";             ///< kept after FINISH of a solution
constexpr const char* kExtraLoadStepFile = "extra_load_step_file";

// ----- Named values of materials -----
constexpr const char* kHasPlastic = "has_plastic";
constexpr const char* kHasTbFric = "has_tb_fric";

// ----- Named values of elements, node sets, contact pairs, couplings, reference nodes -----
constexpr const char* kNativeEt = "native_element_et";
constexpr const char* kNativeEset = "native_element_eset";
constexpr const char* kNativeKeyop = "native_element_keyop";
constexpr const char* kNativeRc = "native_element_rc";
constexpr const char* kNativeSecid = "native_element_secid";
constexpr const char* kNativeEshp = "native_element_eshp";
constexpr const char* kNativeMat = "native_element_mat";
constexpr const char* kNativeCs = "native_element_cs";
constexpr const char* kNativeNodeList = "native_node_list";
constexpr const char* kNativeDofLabel = "native_dof_label";  ///< on a D or F condition: its label when no component bit names it (TEMP, HEAT ...)
constexpr const char* kContactMatId = "MAT_ID";
constexpr const char* kContactRealId = "REAL_ID";
constexpr const char* kTargetEt = "TARGET_ET";
constexpr const char* kContactEt = "CONTACT_ET";
constexpr const char* kTargetKeyops = "TARGET_KEYOPS";
constexpr const char* kContactKeyops = "CONTACT_KEYOPS";
constexpr const char* kContactPairName = "ansys_contact_pair";
constexpr const char* kCpData = "CP_data";
constexpr const char* kPilotNum = "pilot_num";
constexpr const char* kPretensionNum = "pretension_num";

// ----- Pass-through sections: where the reader's current section sends the next kept block -----
constexpr const char* kBcData = "BCDATA";                  ///< a load step, one key per block
constexpr const char* kModalBcData = "MODAL_BCDATA";       ///< a load step, one key per block, then the modal check
constexpr const char* kTableSection = "ANSYS_TABLE";       ///< the model, as kTablePrefix + reference

// ----- Set names and name prefixes -----
constexpr const char* kSectionElsetPattern = "section_elset_%d";
constexpr const char* kPressSetPrefix = "press_";
constexpr const char* kCpdofSetPrefix = "cpdof_";
constexpr const char* kCpLowSetPrefix = "cp_low_";
constexpr const char* kCpHighSetPrefix = "cp_high_";
constexpr const char* kSurf154Nodes = "surf154_nodes";
constexpr const char* kContactPairPrefix = "contact_pair_";
constexpr const char* kLocalCutSurf = "local_cut_surf";
constexpr const char* kCutSurface = "CUT_SURFACE";
constexpr const char* kJintPrefix = "Jint_";
constexpr const char* kAllTemplateElems = "all_template_elems";
constexpr const char* kLocalCrackedElems = "local_cracked_elems";

}  // namespace AnsysValueNames

/// ANSYS analysis type of a load step (its named value "analysis_type").
enum AnsysAnalysisType : int {
    kAnsysStatic = 0,
    kAnsysModal = 1,
    kAnsysHarmonic = 2,              ///< not supported: read with a warning
    kAnsysModalPerturbation = 3,     ///< ANTYPE followed by PERTURB,MODAL
    kAnsysTransient = 4,
    kAnsysUnknownAnalysis = 5,
};

/// Key of one kept block of a load step: "ansys_" + section + "_" + block number.
KTools::String AnsysBlockKey(const KTools::String& section, int blockNumber);

/// Key of the kept definition of one APDL table: "ansys_table_" + the reference as written
/// (with its percent signs when it has them).
KTools::String AnsysTableKey(const KTools::String& tableReference);

/// The integer value of a deck field as the C library's atoi reads it (leading blanks, an
/// optional sign, the decimal digits that follow; 0 without digits), clamped to the int range
/// instead of overflowing.
int AnsysIntField(const char* text);

/// One CP set as its kept deck lines (kCpData) give it: "CP,NSET,COUNT,LAB,0,N1,N2,...", the
/// nodes of a long set going on in the same places of the lines after; a run of pairs holds one
/// set a line. The label is upper case; the nodes are the ones the lines name, in their order.
struct AnsysCoupledSet {
    int number = 0;
    KTools::String label;
    KTools::List<int> nodes;
};
/// The CP sets of the kept lines of one coupled record, in their order.
KTools::List<AnsysCoupledSet> AnsysCoupledSets(const KTools::List<KTools::String>& lines);

/// The constraint equations and rigid regions of the kept preprocessing lines (kPreSolu), in
/// their order. A CE command in the command form (CE,NEQN,CONST,NODE1,Lab1,C1,...) starts or
/// (NEQN the same number, or HIGH) extends equation NEQN; one in the database form (a field
/// "R5.0" after CE) is kept whole in `databaseForms`. Each CERIG line (CERIG,MASTE,SLAVE,Ldof,...)
/// is one region; CECMOD lines are kept in `otherLines`.
struct AnsysKeptConstraints {
    struct Equation {
        int number = 0;
        KTools::String constantText;           ///< CONST as written (blank: 0)
        KTools::List<int> nodes;
        KTools::List<KTools::String> labels;   ///< upper case
        KTools::List<KTools::String> coefficientTexts;
    };
    struct RigidRegion {
        KTools::String master;
        KTools::String slave;                  ///< a node number, ALL or a component, as written
        KTools::List<KTools::String> labels;   ///< upper case; empty: ALL
    };
    KTools::List<Equation> equations;
    KTools::List<RigidRegion> rigidRegions;
    KTools::List<KTools::String> databaseForms;
    KTools::List<KTools::String> otherLines;
};
AnsysKeptConstraints AnsysKeptConstraintsOf(const KTools::List<KTools::String>& preSolutionLines);
