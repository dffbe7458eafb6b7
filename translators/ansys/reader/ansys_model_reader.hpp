#pragma once
// AnsysModelReader: reads an ANSYS input deck (a .cdb file with its /INPUT include files) into a
// KTools::FemModel. The reader dispatches each line by its first token, upper-cased, to a
// keyword handler from a keyword table; the handlers fill the model and keep what it has no
// field for as named values and pass-through text. A reader lives for one read; it borrows the
// model and the main input stack (both must outlive it) and owns the pre-scan stack.
//
// How handlers are organised. A handler is an operation of the reader without arguments or
// result: a member OnXxx() or, where so declared below, a free function taking the reader. All
// handlers are declared here, grouped by concern, and entered into the keyword tables by
// ansys_keyword_tables.cpp; each concern defines its handler bodies in its own source file
// (for instance ansys_reader_nodes.cpp, ansys_reader_elements.cpp, ansys_reader_load_steps.cpp).
// State a single concern needs goes into the marked block at the end of the class.
//
// Contract of every handler: it is called with the line that selected it current on its stack
// (`input` for the main table, `prescanInput` for the pre-scan table); it reads further lines
// only through that stack; it returns with the current line being the last line that belongs
// to it, pushing back the first line that does not; a main-table handler sets
// `passThroughRequested` when its own line is also to start a pass-through block.
#include <istream>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/ansys/reader/ansys_block_format.hpp"
#include "translators/ansys/reader/ansys_file_stack.hpp"

class AnsysModelReader;

/// A keyword handler: takes the reader, returns nothing.
using KeywordHandler = void (*)(AnsysModelReader&);

/// Upper-case keyword -> handler. A line selects a handler when its first token, upper-cased,
/// equals a key exactly.
using KeywordTable = KTools::Dict<KTools::String, KeywordHandler>;

/// Whether a token starting with this character begins as a number does (a digit, sign or
/// point). No keyword does: the block records that make up most of a deck are passed over without
/// a table lookup.
inline bool StartsAsNumber(char first) { return (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.'; }

/// The read modes: what the deck is read for. Handlers change what they keep by it.
enum AnsysReadMode : int {
    kAnsysReadOrdinary = 0,         ///< a complete model (GUI and core model opening, fretting)
    kAnsysReadGlobal = 1,           ///< the global model of a submodel cut
    kAnsysReadLocal = 3,            ///< the local model of a submodel cut, divided-model import
    kAnsysReadByWrapper = 4,        ///< read by the ANSYS wrapper while it runs; global-model reads
    kAnsysReadExtraAfterOrdinary = 5,  ///< an extra load-step file after a mode-0 deck
    kAnsysReadExtraAfterOther = 6,     ///< an extra load-step file after a deck of another mode
    kAnsysReadMeshOnly = 7,         ///< a mesh without its analysis set-up
};

class AnsysModelReader {
public:
    /// The processor the deck is in (`phase`): begin level, preprocessing (/PREP7), solution
    /// (/SOLU) or postprocessing (/POST1).
    enum Phase : int { kBeginLevel = 0, kPreprocessing = 1, kSolution = 2, kPostprocessing = 3 };

    /// A reader of `input` into `model` with the full keyword tables and every table built.
    AnsysModelReader(AnsysFileStack& input, KTools::FemModel& model, int meshCheckFlags, bool hasExtraLoadStepFiles);
    AnsysModelReader(const AnsysModelReader&) = delete;
    AnsysModelReader& operator=(const AnsysModelReader&) = delete;
    ~AnsysModelReader();

    /// A reader whose main table is the reduced table of global-model reads (47 keywords).
    static std::unique_ptr<AnsysModelReader> MakeGlobalModelReader(AnsysFileStack& input, KTools::FemModel& model);
    /// A reader whose main table holds only the mesh keywords (8 keywords).
    static std::unique_ptr<AnsysModelReader> MakeMeshOnlyReader(AnsysFileStack& input, KTools::FemModel& model);

    /// The pre-scan over `prescanInput`: only its own keywords, nothing passed through.
    void RunPrescan();
    /// The main pass over `input` in read mode `readMode`, ending with CheckModelStatus.
    void RunMainPass(AnsysReadMode readMode);

    // ----- Frame (ansys_model_reader.cpp) -----
    void OnCom();                       ///< /COM: remembers the comment text
    void OnNoAction();                  ///< SFGRAD, EXTOPT, CINT: the line is consumed unused

    // ----- Nodes and coordinate systems -----
    void OnNode();                      ///< N
    void OnNblock();                    ///< NBLOCK
    void OnLocal();                     ///< LOCAL
    void OnNolist();                    ///< /NOLIST

    // ----- Element types and elements -----
    void OnEt();                        ///< ET
    void OnKeyop();                     ///< KEYOP
    void OnEtblock();                   ///< ETBLOCK
    void OnType();                      ///< TYPE
    void OnEblock();                    ///< EBLOCK
    void OnEn();                        ///< EN
    void OnSe();                        ///< SE
    void OnSection();                   ///< SECTYPE, SECDATA, SECMODIF, SLOAD

    // ----- Components -----
    void OnCmblock();                   ///< CMBLOCK
    void OnCm();                        ///< CM
    void OnCmsel();                     ///< CMSEL

    // ----- Selection (ansys_reader_selection.cpp) -----
    void OnNsel();                      ///< NSEL
    void OnEsel();                      ///< ESEL
    void OnNsle();                      ///< NSLE
    void OnEsln();                      ///< ESLN
    void OnAllsel();                    ///< ALLSEL
    void OnSeltol();                    ///< SELTOL
    void OnCsys();                      ///< CSYS, CLOCAL, CS, CSKP, CSWPLA

    // ----- Materials -----
    void OnMptemp();                    ///< MPTEMP
    void OnMpdata();                    ///< MPDATA
    void OnMp();                        ///< MP
    void OnTb();                        ///< TB
    void OnTref();                      ///< TREF

    // ----- Temperatures -----
    void OnBf();                        ///< BF
    void OnBfblock();                   ///< BFBLOCK
    void OnBfunif();                    ///< BFUNIF
    void OnTunif();                     ///< TUNIF: BFUNIF of the temperature
    void OnPrescanBf();                 ///< pre-scan BF
    void OnPrescanBfblock();            ///< pre-scan BFBLOCK

    // ----- Element temperatures -----
    void OnBfe();                       ///< BFE
    void OnBfeblock();                  ///< BFEBLOCK

    // ----- Displacements and forces -----
    void OnD();                         ///< D, DBLOCK
    void OnF();                         ///< F, FBLOCK
    void OnPrescanD();                  ///< pre-scan D, DBLOCK
    void OnPrescanF();                  ///< pre-scan F, FBLOCK

    // ----- Couplings, constraint equations, inertia loads, load-step deletes -----
    void OnCp();                        ///< CP
    void OnCe();                        ///< CE, CERIG, CECMOD
    void OnInertia();                   ///< ACEL, OMEGA, DOMEGA, CGLOC, CGOMEGA, DCGOMG, CMOM, CMOMEGA, CMDO, CMDOMEGA, CMRO
    void OnDdele();                     ///< DDEL, DDELE
    void OnFdele();                     ///< FDEL, FDELE
    void OnSfedele();                   ///< SFEDEL, SFEDELE
    void OnBfdele();                    ///< BFDEL, BFDELE, BFEDELE
    /// Marks the load step the deletion opens (see OpenLoadStep) with the deletion `name`.
    void MarkDeletion(const char* name);
    void OnPrescanInertia();            ///< pre-scan ACEL, OMEGA, DOMEGA, CGLOC, CGOMEGA, DCGOMG

    // ----- Surface pressures: free functions, declared after the class -----

    // ----- Parameters and tables -----
    void OnSet();                       ///< *SET
    void OnDim();                       ///< *DIM
    void OnIf();                        ///< *IF
    void OnTime();                      ///< TIME
    void OnPrescanDim();                ///< pre-scan *DIM
    void OnPrescanTime();               ///< pre-scan TIME
    void OnPrescanDeltim();             ///< pre-scan DELTIM

    // ----- Analysis type and load-step control -----
    void OnAntype();                    ///< ANTYPE
    void OnLsnum();                     ///< _LSNUM, _LSNUM=
    void OnLswrite();                   ///< LSWRITE
    void OnLsclear();                   ///< LSCLEAR
    void OnNldiag();                    ///< NLDIAG
    void OnNsubst();                    ///< NSUBST, NSUBS
    void OnSolve();                     ///< SOLVE, SOLV
    void OnIgnoredCommand();            ///< LSSOLVE, CDWRITE
    void OnPrep7();                     ///< /PREP7
    void OnSolu();                      ///< /SOLU, /SOLUTION
    void OnFinish();                    ///< FINISH, FINI
    void OnPost1();                     ///< /POST1
    void OnAux15();                     ///< /AUX15
    void OnNeutral();                   ///< :NEUTRAL
    void OnTitle();                     ///< /TITLE
    void OnPrescanAntype();             ///< pre-scan ANTYPE
    void OnPrescanCdwrite();            ///< pre-scan :CDWRITE

    // ----- Pass-through blocks and the status check -----
    /// Gathers the current line and the lines after it that have no handler into a block and
    /// stores it by `section`; called for unmatched lines and after a handler that set
    /// `passThroughRequested`.
    void PassThroughBlock();
    /// The checks and clean-up at the end of the main pass.
    void CheckModelStatus(AnsysReadMode readMode);

    // ----- Members, in order -----
    KTools::FemModel* model;            ///< the model being filled; not owned
    AnsysFileStack* input;              ///< read by the main pass and main-table handlers; not owned
    AnsysFileStack prescanInput;        ///< read by the pre-scan and its handlers; owned
    KTools::String lastComment;         ///< text of the last /COM line
    KTools::String section;             ///< section receiving the next pass-through block
    Phase phase = kBeginLevel;          ///< the processor the deck is in
    Phase previousPhase = kBeginLevel;  ///< phase ended by the last FINISH
    int meshCheckFlags;                 ///< mesh-check option bits, 0 = no mesh check
    AnsysReadMode mode = kAnsysReadOrdinary;  ///< the read mode, set by RunMainPass
    bool hasExtraLoadStepFiles;         ///< extra load-step files follow this deck
    bool sfcontrolSeen = false;         ///< an SFCONTROL block was passed through
    bool deltimWarned = false;          ///< the DELTIM warning of the pre-scan was given
    int currentLoadStep = 0;            ///< model load step that loads go to
    int announcedLoadSteps = 0;         ///< number of _LSNUM lines met
    int closedLoadStep = 0;             ///< load step last closed by LSWRITE
    double standingUniform = 0.0;       ///< the last uniform temperature a solution load step gave
    int standingUniformStep = -1;       ///< the load step that gave it (-1: none)
    /// The node temperatures that stand: the conditions the solution's load steps gave (BF, BFE
    /// and their blocks) since the last deletion of the body loads, in the order given.
    KTools::List<int> standingTemperatures;
    int standingStatedStep = 0;         ///< the load step last given the standing temperatures
    double time = -1.0;                 ///< value of the last TIME command
    int analysisType = 0;               ///< analysis type of the last ANTYPE
    KTools::String lastAntypeLine;      ///< text of the last ANTYPE line
    KTools::List<double> frictionTimes;   ///< times of a time-dependent friction table
    KTools::List<double> frictionValues;  ///< friction coefficients at frictionTimes
    double currentFriction = 0.0;       ///< friction coefficient at the current time
    KTools::Dict<int, KTools::List<KTools::FemModel::IFPair>> keyoptTable;  ///< KEYOPT by element type number
    KTools::Set<int> solidElemTypes;    ///< ANSYS solid element type numbers
    KTools::Set<int> contactElemTypes;  ///< ANSYS contact element type numbers
    KTools::Set<int> surfaceElemTypes;  ///< ANSYS surface-effect element type numbers
    KTools::Dict<int, KTools::List<int>> nodeOrderTables;   ///< shape index -> 1-based ANSYS node positions
    KTools::Dict<KTools::String, KTools::UPair<int>> materialPropertyKinds;  ///< label -> (kind bits, component)
    KTools::List<double> materialTemperatures;  ///< temperatures of the last MPTEMP
    KeywordTable mainTable;             ///< keyword table of the main pass
    KTools::Dict<int, int> etTable;     ///< element type number -> ANSYS element type number
    KTools::Dict<int, int> coordSysKinds;  ///< ANSYS coordinate-system kind -> the model's kind
    KTools::Dict<KTools::UPair<int>, KTools::UPair<int>> sectionsByMaterialAndCoordSys;  ///< (material, coord sys) -> (section, element set)
    KTools::Dict<int, KTools::String> pilotNames;  ///< node number -> pilot name
    KTools::Dict<int, KTools::String> boltNames;   ///< node number -> bolt name
    int blockCounter = 0;               ///< number of pass-through block keys made
    bool passThroughRequested = false;  ///< the running handler asks its line to start a block
    int handledLines = 0;               ///< lines of the main pass that selected a handler
    KeywordTable prescanTable;          ///< keyword table of the pre-scan
    int prescanAnalysisType = 0;        ///< analysis type seen by the pre-scan
    KTools::List<KTools::List<double>> deltimSeen;  ///< DELTIM settings of the pre-scan; only emptiness counts
    KTools::Set<KTools::String> temperatureTables;   ///< tables used by BF, BFBLOCK
    KTools::Set<KTools::String> pressureTables;      ///< tables used by SFE, SFEBLOCK
    KTools::Set<KTools::String> forceTables;         ///< tables used by F, FBLOCK
    KTools::Set<KTools::String> displacementTables;  ///< tables used by D, DBLOCK
    KTools::Set<KTools::String> inertiaTables;       ///< tables used by the inertia commands
    KTools::Dict<KTools::String, int> tableKinds;    ///< table name -> table kind
    KTools::Dict<KTools::String, KTools::List<KTools::List<double>>> tableValues;  ///< table name -> its value lists
    KTools::Set<KTools::String> setTables;           ///< tables whose values come as *SET lines
    bool tablesToCheck = false;         ///< the status check is to look at the tables
    KTools::List<KTools::String> tableNames;  ///< tables stored as table sections

    // ----- Operations and state of single concerns: each concern adds its own below -----

    // Blocks (ansys_model_reader.cpp): a block that ends before its closing record, holds fewer
    // records than its command line declares or holds a field that is no number fails the read
    // with AnsysFileStack::FormatError naming the file and line (never a half-read model).
    /// The record count the current block command line declares in token `index`; -1 when the
    /// line has no such token or it is no count.
    int DeclaredRecordCount(int index);
    /// An integer or real field of the current block record; fails the read naming the line
    /// and the field when the text is no number of that kind.
    int BlockIntField(const KTools::String& text) { return BlockIntField(text.CStr()); }
    int BlockIntField(const char* text);
    /// A node or element id of a command line: a field that starts as a number is read whole
    /// (BlockIntField: "15abc" fails the read at its line, not read as 15); any other text (a
    /// component's name) reads 0, as before.
    int IdField(const KTools::String& text);
    /// A real field of the NBLOCK record of node `nodeId` by the deck rule; a field the rule
    /// refuses fails the read at its line, naming the node and the field.
    double BlockRealField(const char* text, int nodeId);
    /// Fails the read when a block declared `declared` records (-1: no declaration) and the
    /// block that began on `startLine` held fewer.
    void CheckRecordCount(const char* blockName, int startLine, int declared, int records);

    // Selection and components (ansys_reader_selection.cpp). The reader follows the deck's
    // selection of nodes and elements as the analysis code keeps it, so that CM and the loads
    // given on ALL or on a component reach the ids the deck means. The selecting commands are
    // consumed: their effect is carried on ids and named sets, and a written deck has no
    // selection of the source deck left in it to change what its own commands reach. A form the
    // reader does not evaluate fails the read at its line (a load on a guessed selection would be
    // a load in the wrong place).
    /// What a selection needs of an element record: its attributes as the record gave them.
    struct ElemAttributes {
        int type = 0;
        int material = 0;
        int realConst = 0;
    };
    KTools::Dict<int, ElemAttributes> elemAttributes;  ///< every element record read, by id
    /// The deck's nodes and elements that are not selected. Kept as the complement: what the
    /// deck defines later is selected, as in the analysis code.
    KTools::Set<int> unselectedNodes;
    KTools::Set<int> unselectedElems;
    /// Upper-cased names of the deck's components (CMBLOCK, CM): the sets CMSEL may select,
    /// apart from the model's own sets.
    KTools::Set<KTools::String> componentNames;
    double selectTolerance = -1.0;      ///< the tolerance of SELTOL; negative: the default rule
    int activeCoordSys = 0;             ///< the coordinate system CSYS or LOCAL made active
    /// Records an element record's attributes (every record, whatever it becomes).
    void NoteElementRecord(int id, int type, int material, int realConst);
    /// Whether the deck follows selections in this read: a reduced keyword table passes the
    /// selecting commands through as text instead.
    bool TracksSelection() const;
    bool NodeSelected(int id) const;
    bool ElemSelected(int id) const;
    /// The ids a load command's target field names when it is not a number: ALL the selected
    /// nodes (elements), or a component of the deck by its name (any letter case), ascending.
    /// False for a field that is a number (the caller reads it). A name that is no component
    /// of that kind, or ALL in a read that does not follow selections, fails the read naming
    /// `command` and the line.
    bool TargetNodes(const KTools::String& field, const char* command, KTools::List<int>& nodes);
    bool TargetElems(const KTools::String& field, const char* command, KTools::List<int>& elems);
    /// A component's set by its name in any letter case: the node set (`isElem` false) or the
    /// element set; null when the deck has no component of that name.
    KTools::FemModel::IdSet* FindComponent(const KTools::String& name, bool& isElem);
    /// CMSEL of a name or of ALL / NONE (the contact-surface blocks excepted).
    void SelectComponents();
    /// Records a component name of the deck.
    void NoteComponent(const KTools::String& name) { componentNames.Insert(name.ToUpper()); }

    // Couplings, constraint equations, inertia loads, load-step deletes (ansys_reader_couplings.cpp)
    bool ceWarned = false;              ///< the constraint-equation warning has been given

    // Analysis type and load-step control (ansys_reader_load_steps.cpp)
    /// The load-step opening rule, applied by every load handler before it stores anything:
    /// the first load after the start, after an LSWRITE or after an unmatched announcing line
    /// opens the next load step; otherwise loads go on into the current one.
    void OpenLoadStep();
    /// Appends load steps until the model holds one at index `loadStep`.
    void EnsureLoadStep(int loadStep);
    /// The named values of the current load step, made when missing.
    KTools::FemModel::ValueDict& CurrentLoadStepValues();

    // Pass-through blocks (ansys_reader_pass_through.cpp)
    /// The modal check of a stored modal block: marks the model and the current load step
    /// when a line of `lines` is PERTURB,MODAL or ANTYPE,2.
    void MarkModalStep(const KTools::List<KTools::String>& lines);

    // Nodes and coordinate systems (ansys_reader_nodes.cpp)
    /// Angle texts of rotated nodes, joined "%s|%s|%s" -> the nodal rotation system made for
    /// them in this pass; identical texts share a system.
    KTools::Dict<KTools::String, int> rotationCoordSys;
    /// The nodal rotation system of `key` (rotationCoordSys), made from `angles` (degrees) with
    /// the next id above max(highest id, 10) when the pass has none for it yet.
    int RotationCoordSys(const KTools::String& key, const KTools::Vec3D& angles);

    // Element types and elements (ansys_reader_elements.cpp, ansys_reader_shapes.cpp)
    /// Values of ClassifyElement.
    enum ElementClass : int {
        kElementDropped = 0,
        kElementOther = 1,
        kElementSolid = 2,
        kElementContact = 3,       ///< contact or target element
        kElementSurfaceEffect = 4,
    };
    /// The section, and its element set, of elements of one material and element coordinate
    /// system, made on first use ("section_elset_%d").
    void SectionFor(int material, int coordSys, int& sectionId, int& elemSetId);
    /// Stores a solid element with its ANSYS identity as named values.
    void StoreSolidElement(int id, int sectionId, int elemTypeNumber, int realConst, int feType,
                           const KTools::List<int>& feNodes, const KTools::List<int>& ansysNodes);
    /// Stores an element the model does not model, in ANSYS node order, with its ANSYS identity.
    void StoreOtherElement(int id, int materialOrSection, KTools::List<int> ansysNodes, int elemTypeNumber,
                           int realConst, int sectionNumber, int shape);
    /// Decides what an element record becomes (ElementClass). For a solid: records its native
    /// type, fixes an inverted node order in `ansysNodes`, sets `feType` and appends its nodes in
    /// the model's order to `feNodes` (0 marks a position the record does not hold).
    int ClassifyElement(int id, int elemTypeNumber, KTools::List<int>& ansysNodes, int& feType,
                        KTools::List<int>& feNodes);
    /// 0 when the node list cannot be judged (a node the model lacks, a list too short), 1 when
    /// its order is right, 2 when it was inverted and has been replaced by the mirrored order.
    int FixOrientation(int shape, KTools::List<int>& ansysNodes);
    /// Puts each node id into `table` (value 0) up to the first id that is not a node of the
    /// model; true when such an id stopped it.
    bool AddExistingNodes(const KTools::List<int>& nodes, KTools::Dict<int, int>& table);

    // Parameters and tables (ansys_reader_tables.cpp)
    /// Reads the *SET or *PREAD block after a TIME table's *DIM line on `stack` (the pre-scan
    /// stack): a table filled by *SET lines goes to setTables and leaves tableKinds; the values
    /// of a *PREAD block of a known table go to tableValues, one list per complete column of
    /// rows + 1 values.
    void ReadPreadTable(int rows, AnsysFileStack& stack);
    /// Whether a boundary condition of type `bcType` in some load step takes its value from the
    /// table `name` ("%name%"); always true while extra load-step files are still to come.
    bool TableIsUsed(const KTools::String& name, int bcType) const;
    /// Read mode 1: drops the kept table sections that no load of the model refers to.
    void RemoveUnusedTables();
    /// Read modes 0 and 3: reports used tables the writer cannot reproduce and drops the
    /// node- and element-dependent time tables.
    void CheckAnsysTables();

    // Status check (ansys_reader_status.cpp)
    /// Warns when the deck has no material, makes an empty material for every section's missing
    /// one, and merges equal materials.
    void CheckMaterials();
    /// Turns TARGE170 / CONTA174 elements into contact-surface node sets and contact pairs.
    void BuildContactPairs();
    /// Turns the nodes named by pilotNames and boltNames into reference nodes.
    void ConvertPilotAndBoltNodes();
    /// Turns SURF154 elements into the node set "surf154_nodes".
    void ConvertSurf154Elements();

    // Displacements and forces (ansys_reader_loads.cpp)
    /// One value of a D, DBLOCK, F or FBLOCK line.
    struct LoadEntry {
        int node = 0;
        KTools::String label;     ///< upper-cased (UX, ROTZ, FX, MY ...)
        double value = 0.0;       ///< 0.0 for a table reference
        KTools::String text;      ///< the table reference with its percent signs; empty for a number
        bool isNumber = true;
    };
    /// D and F entries dropped over the read because the model lacks their node; each kind with
    /// a count is warned once when the reader ends, so that a read with fewer loads than its
    /// deck does not pass unnoticed.
    struct DroppedLoads {
        DroppedLoads() = default;
        DroppedLoads(const DroppedLoads&) = delete;
        DroppedLoads& operator=(const DroppedLoads&) = delete;
        ~DroppedLoads();
        int displacements = 0;
        int forces = 0;
    };
    /// Nodes of the crack-face and crack-front node sets: forces on them are the system's own
    /// and are not read back from F lines. Values all 0.
    KTools::Dict<int, int> crackFaceNodes;
    DroppedLoads droppedLoads;
    void AddDisplacement(const KTools::String& label, const KTools::List<int>& nodes, double value);
    void AddTableDisplacement(const KTools::String& label, const KTools::String& text, const KTools::List<int>& nodes);
    /// One value per node; the nodes are the keys of nodeValues.
    void AddNodalDisplacements(const KTools::String& label, const KTools::Dict<int, double>& nodeValues);
    /// A constant force or moment; a value of exactly 0.0 marks the load step "delete_force" instead.
    void AddForce(const KTools::String& label, const KTools::List<int>& nodes, double value);
    void AddTableForce(const KTools::String& label, const KTools::String& text, const KTools::List<int>& nodes);
    void AddNodalForces(const KTools::String& label, const KTools::Dict<int, double>& nodeValues);
    /// The node-set name for the next displacement set; `components` gets the label's bit (0 for
    /// a label outside UX, UY, UZ, ROTX, ROTY, ROTZ).
    KTools::String DisplacementSetName(const KTools::String& label, unsigned& components) const;
    /// As DisplacementSetName for forces and moments (FX/MX 1, FY/MY 2, FZ/MZ 4).
    KTools::String ForceSetName(const KTools::String& label, unsigned& components) const;
    /// Read mode 1: references to tables over TIME alone become their value at `time`.
    void ResolveTimeTables(KTools::List<LoadEntry>& entries) const;
    /// The value of the table over TIME `name` at `time`; 0.0 without such a table or TIME.
    double EvaluateTimeTable(const KTools::String& name) const;
    bool HasTableValues(const KTools::String& name) const;
    /// The columns of the table `name` in tableValues, null when there is none.
    const KTools::List<KTools::List<double>>* FindTableValues(const KTools::String& name) const;

    // Temperatures (ansys_reader_temperatures.cpp, ansys_reader_element_temps.cpp)
    /// The node temperatures of one BF or BFBLOCK call: parallel lists with one entry per
    /// accepted line (node -1 for BF with ALL; temperature 0.0 and the reference with its
    /// percent signs for a table entry), and the table map filled from the run's first table.
    struct TemperatureRun {
        KTools::List<int> nodes;
        KTools::List<double> temperatures;
        KTools::List<bool> isNumber;
        KTools::List<KTools::String> tables;
        KTools::Dict<int, double> tableMap;
        bool tableLookedUp = false;         ///< the map is filled once, from the run's first table
        void Append(int node, double temperature, bool number, const KTools::String& table);
        int Count() const { return nodes.Count(); }
    };
    /// The element temperatures of one BFE or BFEBLOCK call.
    struct ElementTemperatureRun {
        bool tableMode = false;             ///< a value field named a table
        KTools::String lastTable;           ///< the last table reference, percent signs included
        bool numbers = false;               ///< a value field held a number
        int tableLine = 0;                  ///< the line of the first field that broke one table
        KTools::Dict<int, int> elemKinds;   ///< element -> 1 named once, 2 named more often
        KTools::Dict<int, double> elemValues;   ///< element -> temperature of its first line
        KTools::Dict<int, int> elemLines;   ///< element -> the line of its first value
        KTools::Dict<int, double> nodeTemperatures;
        KTools::Dict<int, int> nodeElems;   ///< node -> the element that gave its temperature
        KTools::Set<int> recordedNodes;
    };
    /// BF lines and BFBLOCK records dropped over the read because the model lacks their node;
    /// each kind with a count is warned once when the reader ends, so that a read with fewer
    /// temperatures than its deck does not pass unnoticed.
    struct DroppedTemperatures {
        DroppedTemperatures() = default;
        DroppedTemperatures(const DroppedTemperatures&) = delete;
        DroppedTemperatures& operator=(const DroppedTemperatures&) = delete;
        ~DroppedTemperatures();
        int bfLines = 0;
        int bfblockRecords = 0;
    };
    DroppedTemperatures droppedTemperatures;
    /// The node, number or table entry of a value field (a table reference begins with "%").
    void AppendTemperatureEntry(TemperatureRun& run, int node, const KTools::String& field);
    void LookUpTableTemperatures(const KTools::String& table, KTools::Dict<int, double>& map);
    void CompleteMidsideTemperatures(TemperatureRun& run);
    void ApplyNodeTemperatures(const TemperatureRun& run);
    void AddUniformTemperature(double value);
    /// The uniform temperature of BFUNIF or TUNIF (the field: a number or _TINY): in
    /// preprocessing before any load step the line passes through and load step 0 records the
    /// value; else a type-17 condition marked with the value, in the opened load step.
    void ApplyUniformTemperature(const KTools::String& field);
    /// Gives the current load step the uniform temperature `v` of the whole model, replacing one
    /// given in it before; `standing`: one an earlier step gave, stated again (see
    /// StateStandingTemperatures).
    void SetStepUniformTemperature(double v, bool standing = false);
    /// Before the first temperature of a load step after the first: a later step's uniform
    /// temperature is only the default of the nodes no BF names, and the BF values of earlier
    /// steps stand until deleted, so the step states them again (marked "standing_temp", which
    /// the writer does not write: they stand in the deck written as well) and holds its whole
    /// field, as a reader of the step alone takes it.
    void StateStandingTemperatures();
    /// A deletion of the body loads, or a temperature of every node given in the current step:
    /// no earlier node temperature stands any more, and the current step no longer states any.
    void DropStandingNodeTemperatures();
    /// Adds condition `id`, just given in the current load step, to the standing temperatures.
    void NoteOwnNodeTemperature(int id);
    /// After a deletion of the body loads: the uniform temperature an earlier load step of the
    /// solution gave, which stands, given to the current load step as well (as standing).
    void RestateStandingUniformTemperature();
    void AddTableTemperature(const KTools::String& name);
    void AddNodalTemperatures(const KTools::Dict<int, double>& temperatures);
    /// The node at 1-based position `position` of element `elemId` (solid elements by their
    /// "native_node_list" when they have one); 0 when the model has no such element or position.
    int ElementNodeAt(int elemId, int position) const;
    /// Records that a line of `keyword` on element `elemId` reached `node` with `value`; a node
    /// another element of the run gave a different temperature fails the read.
    void RecordElementTemperature(ElementTemperatureRun& run, const char* keyword, int elemId, int node, double value);
    /// The temperatures of a BFE line or BFEBLOCK record: VAL1 to VAL4 (`values`, blanks
    /// skipped) at the element's positions STLOC to STLOC + 3. A position the element has no
    /// node for, or an element the model lacks, fails the read at the line.
    void ReadElementTemperatureValues(ElementTemperatureRun& run, const char* keyword, int elemId, int stloc,
                                      const KTools::List<KTools::String>& values);
    /// The run's node temperatures as one temperature condition. The model keeps one
    /// temperature per node: a node two elements give different temperatures, or a run that
    /// mixes tables, fails the read at the line of the later element.
    void ApplyElementTemperatures(ElementTemperatureRun& run, const char* keyword);

private:
    /// Fills mainTable with the full table, prescanTable with the pre-scan table.
    void BuildKeywordTables();
    /// Replaces mainTable by the entries of the full table whose keys are listed.
    void KeepMainKeywords(const char* const* keywords, int count);
    /// Builds the element-type, node-order, property-label and coordinate-system tables.
    void BuildTypeTables();
    /// Skips a block the system itself generated, from the current line up to `endText`, and
    /// marks the model with `valueName` = `valueText` when it has no such value.
    void SkipGeneratedBlock(const char* endText, const char* valueName, const char* valueText);
};

// ----- Element helpers (ansys_reader_elements.cpp) -----
/// Appends the nodes of a surface-like other element, leaving out the repeated nodes of its
/// collapsed forms (3, 4, 6 and 8 nodes; any other count appends nothing).
void DistinctElemNodes(const KTools::FemModel::Elem& elem, KTools::List<int>& nodes);

// ----- Surface pressures: handlers taking the reader -----
void ReadSfe(AnsysModelReader& reader);           ///< SFE, SFEBLOCK
void ReadSf(AnsysModelReader& reader);            ///< SF
void ReadSfControl(AnsysModelReader& reader);     ///< SFCONTROL
void PrescanSfe(AnsysModelReader& reader);        ///< pre-scan SFE
void PrescanSfeBlock(AnsysModelReader& reader);   ///< pre-scan SFEBLOCK

// ----- Read entry points -----
// Each reads one file into a model the caller owns and returns true. Every failure leaves by an
// exception and one log line naming the file and the line: AnsysFileStack::FileOpenError for a
// deck or include that cannot be opened; AnsysFileStack::FormatError for a block cut off or
// short of its declared records, a block field that is no number, an element id the model
// cannot number, or a file in which no line is an ANSYS command (ReadAnsysExtraLoadStepFile
// excepted); KTools::FileIterator::NumValuesExc for a line short of a field;
// KTools::FileIterator::LineTooLongExc for a line beyond the iterator's limit. The model is then
// partly filled with what was read before the failure and is not restored: callers read into a
// fresh model and discard it when the read throws (ReadAnsysExtraLoadStepFile changes the model
// it is given, whose earlier content stays).

/// The whole deck: pre-scan, main pass in `mode` (AnsysReadMode), status check with the mesh
/// check bits `meshCheckFlags`; `hasExtraLoadStepFiles` when extra load-step files follow.
bool ReadAnsysModel(KTools::FemModel& model, const KTools::String& path, AnsysReadMode mode, int meshCheckFlags,
                    bool hasExtraLoadStepFiles);
/// The reduced keyword table, no pre-scan, main pass in mode 4.
bool ReadAnsysGlobalModel(KTools::FemModel& model, const KTools::String& path);
/// Nodes, elements and components only, no pre-scan, main pass in mode 7.
bool ReadAnsysMeshOnly(KTools::FemModel& model, const KTools::String& path);
/// Rewinds `stream` (an input deck) and scans its "ET" lines: true when one of them declares an
/// element type the reader takes (solid, contact or surface effect), else false.
bool AnsysHasValidElementTypes(std::istream& stream);
/// One extra load-step file into load step `loadStep` of a model read before, in `mode` (5 or 6).
bool ReadAnsysExtraLoadStepFile(KTools::FemModel& model, const KTools::String& path, int loadStep,
                                AnsysReadMode mode);
