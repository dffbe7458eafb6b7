#pragma once
// The NASTRAN model reader: one input file with its INCLUDE files into a KTools::FemModel. A
// pre-scan runs through the whole file first with a small table of handlers that note what the
// main pass must know in advance (a BEGIN card, SUBCASE commands, grids, solid elements,
// cylindrical systems and LOAD, SPCADD and DLOAD combinations that earlier cards refer to); the
// main pass then reads the file again with the full table. Cards no handler takes apart are kept
// as text under the name of the section they stood in, for the writer to put back. Card handlers
// report unusable input as a warning naming the file and line and drop it, or fail the read at
// the card (NastranFileStack::FormatError) where a field is no number or dropping the card would
// lose or misplace a load.
// Borrows the model and the main stack; one reader serves one read on the caller's thread.
#include <istream>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/fem/faces/elem_faces.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"

/// Reads `fileName` (the stream is not read: the stacks open the file by its name) into `model`
/// in `readMode`, with the mesh checks `meshCheckFlags` (0: none). Answers true; throws
/// NastranFileStack::FileOpenError when the file or an include cannot be opened or would nest
/// without end. The model is then partly filled: callers pass a new, empty model and drop it
/// when the read throws.
bool ReadNastranModel(std::istream& stream, KTools::FemModel& model, const KTools::String& fileName, int readMode,
                      int meshCheckFlags);
/// The global model of a global/local analysis: read mode 4, the global-model table, no check.
bool ReadNastranGlobalModel(std::istream& stream, KTools::FemModel& model, const KTools::String& fileName);
/// Grids, elements and sets only: read mode 7, no check.
bool ReadNastranMeshOnly(std::istream& stream, KTools::FemModel& model, const KTools::String& fileName);

class NastranModelReader {
public:
    using Handler = void (NastranModelReader::*)();

    static constexpr int kCutGlobalMode = 1;   ///< the global model of a submodel cut
    static constexpr int kGlobalModelMode = 4;
    static constexpr int kMeshOnlyMode = 7;

    /// The full reader over `mainStack`, into `model`.
    NastranModelReader(NastranFileStack& mainStack, KTools::FemModel& model, int meshCheckFlags);
    NastranModelReader(const NastranModelReader&) = delete;
    NastranModelReader& operator=(const NastranModelReader&) = delete;

    static std::unique_ptr<NastranModelReader> MakeGlobalModelReader(NastranFileStack& mainStack, KTools::FemModel& model);
    static std::unique_ptr<NastranModelReader> MakeMeshOnlyReader(NastranFileStack& mainStack, KTools::FemModel& model);

    /// The pre-scan pass over `fileName` on the reader's own stack.
    void PreScan(const KTools::String& fileName);
    /// The main pass over the main stack, ending with StatusCheck.
    void MainPass(int readMode);
    /// The mesh check and the finishing steps of the card families.
    void StatusCheck();
    /// Keeps the current card and the unhandled cards after it under the current section name.
    void StorePassThrough();

    // ----- Handlers of the frame -----
    void NoOperation() {}
    void NoteBegin();
    void NoteSubcase();
    void ReadEnddata();

    // ----- Grids, coordinate systems and elements (nastran_reader_mesh.cpp) -----
    void ReadGrid();
    void ReadCoordSys();
    void ReadSolidElem();
    void ReadNativeElem();
    /// SPOINT: kept as text with the elements (section "ELEMENT").
    void KeepScalarPoints();
    void ReadOmit();
    /// Two tet10 elements sharing an omitted grid become one pyramid13.
    void MergeOmittedTetPairs();
    /// Removes the node and element sets none of whose ids is in the model.
    void RemoveEmptySets();

    // ----- Loads (nastran_reader_loads.cpp) -----
    /// A run of FORCE, FORCE1 and FORCE2 cards, kept by set.
    void ReadForce();
    /// A run of MOMENT, MOMENT1 and MOMENT2 cards, kept by set.
    void ReadMoment();
    /// PLOAD4 groups on solid-element faces (a card whose G1 and G3/G4 pick no face of its
    /// element fails the read at the card), PLOAD4 on shells kept as text; PLOAD cards kept for
    /// ConvertPloads; PLOAD1 and PLOAD2 on beams and shells kept as text, else refused.
    void ReadPressure();
    /// Advances to the next card and keeps it when it is a `keyword` card of set `sid`;
    /// otherwise gives its line back to the main loop and answers false.
    bool NextCardOfSameSet(const char* keyword, int sid);
    /// Appends a card as small-field text to the model's list named after the current section.
    void KeepCardAsText(const KTools::String& keyword, const KTools::List<KTools::String>& fields);
    // ----- Constraints and temperatures (nastran_reader_constraints.cpp) -----
    /// A run of SPC, SPC1 and SPCD cards kept by set, or SPC = n in case control.
    void ReadConstraint();
    void ReadSpcAdd();
    /// MPC: an equation of the model (its grids are held through an insertion), its card kept as
    /// read for the writer.
    void ReadMpc();
    /// TEMP cards in bulk data; the TEMP commands in case control.
    void ReadTemperature();
    void ReadTemperatureSelection();
    void ReadTemperatureDefault();
    /// The stored constraint sets become conditions; run by the status check after the forces.
    void ConvertConstraints();
    void AddConstraintConditions(const char* kind, int sid, const KTools::List<int>& grids,
                                 const KTools::List<KTools::String>& dofs, const KTools::List<double>& values);
    /// GRAV: an acceleration condition on element set 0.
    void ReadGravity();
    /// RFORCE: a rotation condition on element set 0 (revolutions stored as radians).
    void ReadRotationalForce();
    /// The RFORCE grids no element uses become reference nodes at their coordinates; run by the
    /// status check once every element is read.
    void ConvertRotationGrids();
    /// The pre-scan's notes of the transient (TLOAD1, TLOAD2) and frequency (RLOAD1, RLOAD2)
    /// load set ids.
    void NoteTransientLoad();
    void NoteFrequencyLoad();
    /// LOAD in bulk data (a combination) or LOAD = n in case control.
    void ReadLoad();
    /// The stored FORCE and MOMENT sets become conditions; run by the status check.
    void ConvertForcesAndMoments();
    /// Attaches condition `bcId` of set `sid` to the steps that select it; `kind` 0
    /// constraint, 1 load (at the step's LoadFactor), 2 temperature. A condition no step
    /// selects goes to step 0.
    void AttachToLoadSteps(int bcId, int sid, int kind);
    /// Attaches a body load to the steps selecting `sid` as a load, without a fall-back step,
    /// at the step's LoadFactor (a rotation at its square root: a step scales its velocity);
    /// fails the read at the card when a step would reverse a rotation's load.
    void AttachBodyLoad(int sid, int bcId);
    /// "x", "y", "z", "rx", "ry", "rz" for the component bits 1, 2, 4, 16, 32, 64; else empty.
    static KTools::String ComponentName(unsigned component);

    // ----- Executive and case control (nastran_reader_control.cpp) -----
    /// SOL: the executive lines up to CEND kept verbatim; SOL 103 marks a modal analysis.
    void ReadSol();
    void ReadTitle();
    /// SUBCASE: a new load step, its input id kept as "nastran_subcase_id".
    void ReadSubcase();
    /// SET n = ids in case control: a node or element set named "set_<n>", with the label of
    /// the comment before it.
    void ReadCaseControlSet();
    /// PARAM and TSTEP1: kept for BEGIN BULK. In case control the card alone goes there and the
    /// lines after it stay in the case control.
    void KeepParameterCard();
    /// K2GG and P2G: kept under "DMIG".
    void KeepMatrixSelection();
    void KeepNonlinearControl();
    /// METHOD = n: marks the step modal when n is an EIGR/EIGRL set; the line is kept.
    void ReadMethod();
    /// Appends `line` to the string list of the current section (the current step's for
    /// "SUBCASE").
    void KeepCaseControlLine(const KTools::String& line);
    /// Pre-scan: EIGR and EIGRL set ids.
    void NoteEigenMethod();
    /// DLOAD = n in case control, or the bulk DLOAD combination card.
    void ReadDynamicLoad();
    void PrescanDynamicLoad();
    /// The case-control section a line returns to: "SUBCASE" in a subcase, else "NAS_TITLE".
    KTools::String CaseControlSection() const;

    // ----- Properties and materials (nastran_reader_materials.cpp) -----
    void ReadProperty();
    void ReadMaterial();
    /// Ties sections to element sets, drops sections without elements and turns the MATT
    /// records into temperature tables.
    void CheckSectionsMaterials();

    // ----- Node sets (nastran_reader_sets.cpp) -----
    /// SET1 and SET3 in bulk data, named by the "$ Set: " comment before them.
    void ReadSet();
    /// The ids of a "first THRU last" range; false (with a warning) for a range too long to
    /// hold.
    bool ExpandRange(int first, int last, KTools::List<int>& ids);

    // ----- Contact, glue and cyclic symmetry (nastran_reader_contact.cpp) -----
    void ReadContactSet();
    void ReadContactSetCombination();
    /// BCTPARM and BCTPARA.
    void ReadContactParameters();
    /// BCRPARA: the parameters of a BSURFS surface; marks the deck NX.
    void ReadSurfaceParameters();
    /// BCSET = n in case control.
    void ReadContactSelection();
    /// BSURFS: the node set "bsurfs_<id>" of the faces it names; BSURF: kept as text.
    void ReadContactSurface();
    /// BGSET in bulk data (a glue set) or BGSET = n in case control.
    void ReadGlueSet();
    void ReadGlueSetCombination();
    /// BGPARM: glue parameters, carried by the ties of their glue set; marks the deck NX.
    void ReadGlueParameters();
    /// CYCSET in bulk data (a cyclic set) or CYCSET = n in case control.
    void ReadCyclicSet();
    void ReadCyclicSetCombination();
    /// CYCAXIS: kept as text with the cyclic cards.
    void KeepCyclicAxis();
    /// The selected contact, glue and cyclic sets become contact pairs and ties; run by the
    /// status check once the file is read.
    void BuildContactsAndTies();
    /// One contact pair "bcsid_<id>" from one card line of a BCTSET, with the BCTPARM fields of
    /// its set.
    void BuildContactPair(const KTools::List<KTools::String>& fields, const KTools::List<KTools::String>& parameters);
    /// One tie "bgsid_<id>" from one card line of a BGSET, with the BGPARM fields of its set.
    void BuildTie(const KTools::List<KTools::String>& fields, const KTools::List<KTools::String>& parameters);
    /// A cyclic tie "cycsid_<id>" from a CYCSET card (its surfaces in fields 9 and 10).
    void BuildCyclicTie(const KTools::List<KTools::String>& fields);

    // ----- Rigid elements and bolts (nastran_reader_rigid.cpp) -----
    /// RBE2 and RBE3 become rigid-element records (FemModel::Constraint, types kRbe2 and kRbe3);
    /// RBE1 is kept as text.
    void ReadRigidElement();
    /// RBAR: a rigid link of one end's six degrees of freedom to the other end's dependent ones
    /// is the RBE2 record it is, kept with its card's fields ("nastran_card" "RBAR"); one whose
    /// ends share the independent ones is kept as text with its grids held.
    void ReadRigidBar();
    /// BOLT and BOLTFOR: kept as text.
    void KeepBoltCard();
    /// BOLTLD = n in case control: kept in its subcase or among the global lines.
    void KeepBoltLoadSelection();

    // ----- Element faces (nastran_element_faces.cpp) -----
    /// The face of solid element `elemId` named by `grids` (PLOAD4 G1 and G34, BSURFS corners):
    /// its number in the element class, its node ids (face-table order) and its unit normal.
    /// With `elemId` -1 the face is searched among the exterior faces holding every grid, and
    /// `elemId` receives its element. Without a match `faceNumber` and `normal` are left as
    /// they were and `faceNodes` is empty.
    void FindElementFace(int& elemId, const KTools::List<int>& grids, int& faceNumber, KTools::List<int>& faceNodes,
                         KTools::Vec3D& normal);
    /// The exterior-face table and the grid-face map of the search by grids, built once.
    void BuildFaceMaps();

    /// Logs "<file>, line <n>: <text>" for the card being read (text through the catalogue).
    void WarnAtCard(const char* text, const KTools::String& detail);

    // ----- Reader state -----
    KTools::FemModel& model;
    NastranFileStack& mainStack;
    NastranFileStack prescanStack;
    NastranFileStack* stack = nullptr;   ///< the stack of the pass running now
    int readMode = 0;
    int meshCheckFlags = 0;
    KTools::String sectionName;          ///< where unhandled cards are kept; empty: dropped
    KTools::Dict<KTools::String, Handler> prescanTable;
    KTools::Dict<KTools::String, Handler> mainTable;
    bool hasControlSection = false;
    bool inBulkData = false;
    bool sawSubcase = false;
    int keepCard = 0;
    int currentLoadStep = 0;

    /// Element type -> 1-based positions in the NASTRAN grid list of FE node 0, 1, ...
    KTools::Dict<int, KTools::List<int>> nodeOrder;
    /// Grid ids named by OMIT cards.
    KTools::Dict<int, int> omittedGrids;
    /// One stored FORCE or MOMENT card: its fields after the set id as read, the vector not yet
    /// formed (its system may come later in the file).
    /// One card of a set. Form 0 (FORCE, MOMENT): the vector's components in CID. Forms 1 and
    /// 2 (FORCE1/2, MOMENT1/2): its direction from grids (G1 to G2; G2 - G1 cross G4 - G3),
    /// resolved once every grid is read; `line` and `file` (an index of storedForceFiles) name
    /// the card should its grids give no direction.
    struct StoredForceCard {
        int grid = 0;
        int cid = 0;
        double scale = 0.0;
        double direction[3] = {0.0, 0.0, 0.0};
        int form = 0;
        int grids[4] = {0, 0, 0, 0};
        int line = 0;
        int file = -1;
    };
    /// The files FORCE1/2 and MOMENT1/2 cards came from.
    KTools::List<KTools::String> storedForceFiles;
    /// The unit direction of a card of form 1 or 2 in the basic system; a reader failure
    /// naming the card when a grid is missing or the grids give no direction.
    KTools::Vec3D GridDirection(const StoredForceCard& card, bool moment);
    /// Fails the read at a stored card (its file and line) with `why`.
    [[noreturn]] void FailAtForceCard(const StoredForceCard& card, const KTools::String& why);
    /// FORCE and MOMENT cards by "<keyword>_<sid>", in file order; kept as numbers, not texts,
    /// so that a deck of millions of cards stays small until the conversion.
    KTools::Dict<KTools::String, KTools::List<StoredForceCard>> storedForceCards;
    KTools::List<KTools::String> storedForceKeys;   ///< keys in order of first card
    KTools::Dict<int, int> crackFaceNodes;
    bool pload4DirectionWarned = false;
    KTools::List<int> rotationGrids;   ///< the G of every RFORCE card, in file order
    KTools::Dict<int, int> transientLoadIds;
    KTools::Dict<int, int> frequencyLoadIds;
    bool frequencyLoads = false;
    KTools::Dict<KTools::String, KTools::List<KTools::List<KTools::String>>> storedConstraintCards;
    KTools::List<KTools::String> storedConstraintKeys;
    KTools::Dict<int, KTools::Dict<int, int>> pendingSpcAdds;
    /// LOAD and DLOAD combinations not yet resolved against the load steps.
    KTools::Dict<int, KTools::List<KTools::Pair<int, double>>> pendingLoads;
    /// One bulk LOAD card: its overall scale S, its (set, S_i) members, and where it stands.
    struct LoadCombinationCard {
        double scale = 1.0;
        KTools::List<KTools::Pair<int, double>> members;
        KTools::String file;
        int line = 0;
    };
    /// Every LOAD card of the deck by its SID, known from the pre-scan on (a load attached while
    /// the file is read takes its factor from a card that may come later), and their SIDs in
    /// file order.
    KTools::Dict<int, LoadCombinationCard> loadCombinationCards;
    KTools::List<int> loadCombinationOrder;
    /// The SIDs of the bulk cards that define load sets a LOAD card may name (pre-scan).
    KTools::Dict<int, int> definedLoadSets;
    /// Pre-scan: notes the SID of a load-set card (FORCE, PLOAD4, GRAV, ...) in bulk data.
    void PrescanLoadSet();
    void NoteLoadSet();
    /// Fails the read at the first LOAD card that names itself, a set twice, another LOAD
    /// combination or a set no load card defines; run before the main pass.
    void CheckLoadCombinations();
    /// The factor a load of set `sid` carries in `step`: S x S_i when the step selects a LOAD
    /// combination holding the set, else 1.
    double LoadFactor(const KTools::FemModel::LoadStep& step, int sid) const;
    KTools::Dict<int, KTools::List<KTools::Pair<int, double>>> pendingDloads;
    /// Executive and case control.
    KTools::Dict<int, int> eigenMethodIds;
    bool eigenCards = false;
    /// Materials: MID -> card type (1, 9, 11); MATT records MID -> 29 table ids; table types
    /// and points by TID.
    KTools::Dict<int, int> materialTypes;
    KTools::Dict<int, KTools::List<int>> mattRecords;
    KTools::Dict<int, int> tableTypes;
    KTools::Dict<int, KTools::List<KTools::Pair<double, double>>> tablePoints;
    KTools::List<int> tableOrder;   ///< TIDs in reading order
    KTools::Dict<int, double> mat1Shear;   ///< G of each MAT1 card (-1 blank), for TABLEM2/3 G tables
    /// Contact, glue and cyclic cards by their first field, and the case-control selections.
    KTools::Dict<int, KTools::List<KTools::String>> contactSetCards;
    KTools::Dict<int, KTools::List<KTools::String>> contactSetCombinations;
    KTools::Dict<int, KTools::List<KTools::String>> contactParameters;
    KTools::Dict<int, KTools::List<KTools::String>> surfaceParameters;
    KTools::Dict<int, KTools::List<KTools::String>> glueSetCards;
    KTools::Dict<int, KTools::List<KTools::String>> glueSetCombinations;
    KTools::Dict<int, KTools::List<KTools::String>> glueParameters;
    KTools::Dict<int, KTools::List<KTools::String>> cyclicSetCards;
    KTools::Dict<int, KTools::List<int>> cyclicSetCombinations;
    KTools::List<int> selectedContactSets;
    KTools::List<int> selectedGlueSets;
    KTools::List<int> selectedCyclicSets;
    /// The tables of the search by grids: they hold the solid elements of the first search.
    bool faceMapsBuilt = false;
    KTools::Dict<KTools::FemModel::Face, KTools::FemModel::Face> exteriorFaces;
    KTools::Dict<int, KTools::List<KTools::FemModel::Face>> gridFaces;

private:
    /// Keeps the current card and the cards of `keyword` after it under their sets.
    void StoreForceRun(const char* keyword);
    /// The conditions of one FORCE (`moment` false) or MOMENT set from its grids, CIDs and
    /// vectors; vectors of one grid are summed.
    void AddForceConditions(int sid, const KTools::List<int>& grids, const KTools::List<int>& cids,
                            const KTools::List<KTools::Vec3D>& vectors, bool moment);
    void ResolvePendingCombinations();
    /// Attaches a temperature condition to the steps whose TEMP id is `sid`, else to step 0.
    void AttachTemperature(int bcId, int sid);
    /// The load step of the current subcase, created when the model lacks it.
    KTools::FemModel::LoadStep& CurrentStep();
    /// The node-set name of a new load set: `kind` after "global_" in the global model, and
    /// the id the set will receive.
    KTools::String NewLoadSetName(const char* kind) const;
    /// One PLOAD4 card on a solid element: the element, G1 and G34 as given (a blank field not
    /// given), `grids` G1 then G34 when given (the face lookup's grids), the negated mean
    /// pressure, and whether the card is of the THRU form (EID1 THRU EID2).
    struct Pload4 {
        int elemId = 0;
        int g1 = 0;
        int g34 = 0;
        bool g1Given = false;
        bool g34Given = false;
        bool thru = false;
        KTools::List<int> grids;
        double pressure = 0.0;
        int line = 0;   ///< of the card in its file, for messages
    };
    /// Why PLOAD4 `card` of set `sid` picks no face of its solid element by the NASTRAN rule
    /// (G1 a corner of the face; G3 the corner diagonally opposite on a quadrilateral, blank on
    /// a CPENTA triangle; G4 the CTETRA corner off the face): the whole message, naming the
    /// set, the element's card and id, the fault and the rule. Empty when the card picks a face.
    KTools::String Pload4FaceFault(int sid, const Pload4& card);
    /// A PLOAD4 on element `elemId` that is no solid element of the model: on an element kept
    /// as text (a shell, whose blank G1 and G3 load its whole face) the card's line `raw` is
    /// kept as text; on an element the model lacks it is warned about (`shown` and `elemField`
    /// name it) and dropped. False for a solid element, which the caller reads.
    bool TakePload4OffSolid(int elemId, const KTools::String& raw, const KTools::String& shown,
                            const KTools::String& elemField);
    /// A PLOAD card, kept until every element is read.
    struct StoredPload {
        int sid = 0;
        double pressure = 0.0;
        KTools::List<int> grids;
        KTools::String file;
        int line = 0;
        KTools::String raw;   ///< the card's line, kept as text when it loads a shell
    };
    KTools::List<StoredPload> storedPloads;
    /// The PLOAD cards as face pressures of solid elements (or as text on shells); a reader
    /// failure naming the card when its grids name no face.
    void ConvertPloads();
    /// One PLOAD4 card's fields into `card`; false when no pressure field holds a digit.
    /// `direction` tells that CID and N1 to N3 are given.
    bool ParsePload4(const KTools::List<KTools::String>& fields, Pload4& card, bool& direction);
    void KeepPload4WithDirection(const KTools::List<KTools::String>& fields);
    /// The face pressures of one group of face cards (PLOAD4, or PLOAD converted), whose faces
    /// the caller has checked.
    void AddFacePressures(int sid, const KTools::List<Pload4>& cards);
    /// Keeps the current card's fields in `table` under its first field (section "CONTACT").
    void StoreContactCard(KTools::Dict<int, KTools::List<KTools::String>>& table);
    /// Reads "= n" of a case-control selection into `selected`.
    bool ReadSelection(KTools::List<int>& selected);
    /// The connections of the selected sets, directly or through a combination card.
    void ExpandSelected(const KTools::List<int>& selected, const KTools::Dict<int, KTools::List<KTools::String>>& combinations,
                        const KTools::Dict<int, KTools::List<KTools::String>>& cards,
                        const KTools::Dict<int, KTools::List<KTools::String>>* parameters, bool contact);
    /// Whether both BSURFS surfaces of a connection exist (their surface sets then made);
    /// warns and answers false otherwise.
    bool ConnectionSurfaces(const char* kind, int id, int mainId, int mateId);
    KTools::FemModel::Tie* TieNamed(const KTools::String& name);
    /// The position (and system) of a rigid element's independent grid, moved out of the mesh
    /// into the reference nodes unless an element uses it; false when the grid is undefined.
    bool TakeIndependentGrid(int grid, KTools::Vec3D& position, int& coordSys);
    void RegisterPrescan();
    void RegisterFull();
    void RegisterGlobalModel();
    /// The set, subcase, property, material and DLOAD entries the full and global tables share.
    void RegisterSetsAndMaterials();
    /// The contact, glue and cyclic-symmetry entries the full and global tables share.
    void AddConnections();
    void RegisterMeshOnly();
    void ResetFrame();
    /// Runs a mesh handler in the pre-scan: its cards are bulk data whatever section they are
    /// met in.
    void PrescanMeshCard(Handler handler);
    void PrescanGrid() { PrescanMeshCard(&NastranModelReader::ReadGrid); }
    void PrescanSolidElem() { PrescanMeshCard(&NastranModelReader::ReadSolidElem); }
    void PrescanCoordSys() { PrescanMeshCard(&NastranModelReader::ReadCoordSys); }
    /// Runs a LOAD or SPCADD handler in the pre-scan on the bulk-data card only.
    void PrescanCombination(Handler handler);
    void PrescanSpcAdd() { PrescanCombination(&NastranModelReader::ReadSpcAdd); }
    void PrescanLoad() { PrescanCombination(&NastranModelReader::ReadLoad); }
    bool IsBeginBulk();
    /// Runs a card's handler; a real field of the card that is no number, or no finite one,
    /// fails the read at the card (`cards`' file and line).
    void RunHandler(NastranFileStack& cards, Handler handler);
};

/// The surface set `name` of the model; when there is none, one made from the node set `name`
/// (the solid-element faces all of whose nodes lie in it) under the id ++`surfSetCounter`, with
/// an element-based surface of the same name when `makeSurface`. Null when there is no such
/// node set or it encloses no face.
KTools::FemModel::IdSet* NastranSurfaceSet(KTools::FemModel& model, const KTools::String& name, int& surfSetCounter,
                                           bool makeSurface);

/// The NASTRAN real of a text the model already holds: an exponent may come without its E
/// (1.5-3 is 1.5E-3) or with a Fortran D (1.5D3 is 1500); leading blanks and a sign are allowed;
/// the whole text is read (no length limit); conversions read as much of a number as they can,
/// 0 for none (a blank field is 0.0). "C" locale.
double ParseNastranReal(const KTools::String& text);
/// A real field of a card by the deck rule (DeckNumbers::Real) with NASTRAN's bare-sign
/// exponents: a field that is no number ("15abc") or no finite one throws DeckNumbers::BadField,
/// which the reader's pass turns into a failure at the card.
double ParseNastranFiniteReal(const KTools::String& text);
/// The integer of a field as atoi reads it ("C" locale, clamped to the int range).
int ParseNastranInt(const KTools::String& text);
/// An id field of a card by the deck rule (DeckNumbers::Integer): blank reads 0; a field that is
/// no integer ("15abc", "1.5") or beyond the int range throws DeckNumbers::BadField, which the
/// reader's pass turns into a failure at the card.
int NastranIdField(const KTools::String& text);

/// Whether a NASTRAN file (opened by the caller) holds quadratic solid elements, judged from its
/// small-field element lines: a CHEXA or CPENTA whose next line holds more than two values, a
/// CTETRA line with more than seven. The stream is rewound and read to its end.
bool NastranHasQuadraticSolids(std::istream& stream);

/// Appends to `names` the names of the SET1 sets of a NASTRAN file: the name of the "$ Set:"
/// comment before the card, else "set_" and the card's first field. Throws
/// NastranFileStack::FileOpenError when the file or an include cannot be opened.
void NastranSetNames(const KTools::String& fileName, KTools::List<KTools::String>& names);

/// The 21 MAT9 fields G11, G12, ..., G66 in card order -> index of the material's anisotropic
/// constants (its lower triangle row by row, which is the card's upper triangle column by
/// column).
extern const int kNastranMat9Index[21];
