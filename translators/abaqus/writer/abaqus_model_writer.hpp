#pragma once
// AbaqusModelWriter: writes a KTools::FemModel (normally the cracked model) as one flat ABAQUS
// input file, in a fixed order of keyword writers: heading, nodes, elements with the ABAQUS
// types of the input, node and element sets, the stored text blocks of the input, and the
// steps. Parts, assemblies and instances of an input are never written back: the reader merged
// them into one model. A writer state lives for one call of WriteAbaqusModel and runs on the
// caller's thread.
#include <algorithm>
#include <ostream>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace DeckRecords {
class RecordBuffer;
}

/// The output modes of WriteAbaqusModel.
enum AbaqusOutputMode : int {
    kAbaqusOutIntermediate = 0,  ///< an intermediate model
    kAbaqusOutAnalysis = 1,      ///< the analysis input of a run
    kAbaqusOutSurfaceMesh = 3,   ///< a surface mesh for the analysis code to fill
};

/// Sorts `ids` ascending in place and answers the runs of consecutive ids (first, last); a
/// repeated id starts a new run.
KTools::List<KTools::UPair<int>> CompressIdRanges(KTools::List<int>& ids);

/// A name of the model as a keyword line takes it: in double quotes when it holds a blank, a
/// tab or a comma (ABAQUS would drop the blanks or cut the name at the comma), as it is
/// otherwise. Names read from a deck lose their quotes; this gives them back.
KTools::String AbaqusQuotedName(const KTools::String& name);

/// The ids of a set's data lines: each followed by a comma, 16 to a line.
void WriteIdList(std::ostream& out, const KTools::List<int>& ids);

class AbaqusModelWriter {
public:
    /// The model holds items this writer has no ABAQUS form for (AbaqusUncarriedItems): raised
    /// before anything is written. The text names every item; Items() lists them.
    class UncarriedItemsError : public KTools::TextError {
    public:
        explicit UncarriedItemsError(const KTools::List<KTools::String>& itemNames);
        const KTools::List<KTools::String>& Items() const { return items; }

        KTools::List<KTools::String> items;
    };

    /// A NASTRAN CONM2 as this writer carries it: a mass at its grid with, when given, the
    /// moments of inertia about the basic axes. `refusal` says why one is not carried.
    struct PointMass {
        bool carried = false;
        KTools::String refusal;
        double mass = 0.0;
        double inertia[3] = {0.0, 0.0, 0.0};  ///< I11, I22, I33
        bool hasInertia = false;
    };
    static PointMass PointMassOf(const KTools::FemModel::Elem& elem);
    static bool IsCarriedPointMass(const KTools::FemModel::Elem& elem);
    /// The *Cload degree of freedom (1 to 6) of a force or moment condition, also of a moment
    /// kept on its axis (kX for MX); 0 for none or several components.
    static int ConcentratedDof(const KTools::FemModel::BoundCond& bc);

    AbaqusModelWriter(std::ostream& stream, KTools::FemModel& model, const AbaqusOutOptions& options, int mode);
    AbaqusModelWriter(const AbaqusModelWriter&) = delete;
    AbaqusModelWriter& operator=(const AbaqusModelWriter&) = delete;

    /// The keyword writers in their fixed order.
    void WriteMain();

    void WriteHeading();
    /// The *Node blocks; switches the stream to %.11e for every later real.
    void WriteNodes();
    /// One *Nset block (nothing for an empty list or a name already written in any case).
    void WriteNodeSet(const KTools::String& name, KTools::List<int>& ids, bool unsorted);
    void WriteNodeSetFromKeys(const KTools::String& name, const KTools::Dict<int, int>& keys, bool unsorted);
    /// The node sets of the model, the template nodes and "all_nodes".
    void WriteNodeSets();
    /// A *TRANSFORM for each coordinate system that nodes use.
    void WriteNodeTransforms();
    /// The node sets made of other node sets, one member name a line.
    void WriteUnionNodeSets();
    /// The *Element blocks; fills the id maps of MASS and other elements.
    void WriteElements();
    /// The template ring sets, every element set of the model and the member-set lines.
    void WriteElementSets();
    void WriteElset(const KTools::String& name, KTools::List<int>& ids);
    void WriteElsetMembers();
    /// The stored lines of one block kind ("HEADING", "UNKNOWN", "PRESTEP", "CONTACT").
    void WriteModelBlock(const char* kind);

    // ----- Steps (abaqus_writer_steps.cpp) -----
    /// The load step `currentStep`: header, crack-face traction lines, load blocks, boundary
    /// conditions and loads, other blocks, output requests and *END STEP.
    void WriteStep(bool hasInitialTemperatures);
    /// Two comment lines, the *Step line with its procedure lines, and the model changes.
    void WriteStepHeader();
    /// The temperature lines of a step the crack-face traction feature added.
    void WriteCftTemperatures();
    /// The step's field request (with the defaults it lacks), history and file requests, and
    /// *END STEP; a crack-face traction step borrows those of the last ordinary step.
    void WriteOutputRequests(int stepIndex, bool hasInitialTemperatures);
    /// One kept block; a one-line block equal to the last one-line block is left out.
    void WritePassThroughBlock(const KTools::List<KTools::String>& lines);
    /// The kept *BOUNDARY, *CLOAD, *DLOAD and *DSLOAD blocks of a step (not in output mode 0).
    void WriteLoadPassThroughBlocks(int stepIndex);
    /// The kept blocks of a step that are neither load blocks nor output requests.
    void WriteOtherPassThroughBlocks(int stepIndex);
    // ----- Boundary conditions and loads (abaqus_writer_loads.cpp) -----
    /// The boundary conditions and concentrated loads of step `currentStep`; of step 0 (the
    /// model data) only the displacements.
    void WriteBoundaryConditions();
    /// Sets each flag when a condition of the step of its family (displacements 1 and 2,
    /// forces 4 and 5, pressures and tractions 10, 11, 13, 14) carries OP=NEW.
    void FindStepOpNew(bool& boundaryNew, bool& cloadNew, bool& dloadNew) const;
    /// Whether the current step takes off the supports of the steps before it as its deck's
    /// format means it (an ANSYS deletion, a NASTRAN subcase without a constraint of the one
    /// before): its *Boundary lines are then written with OP=NEW.
    bool StepFreesSupports() const;
    /// The *Boundary and *Cload keyword lines, written when they differ (in any letter case)
    /// from the last of their kind; whether they were written.
    bool WriteBoundaryHeader(const KTools::String& type, const KTools::String& op, const KTools::String& amplitude,
                             bool fixed);
    bool WriteCloadHeader(const KTools::String& op, const KTools::String& amplitude, bool follower, bool real,
                          bool imaginary, const KTools::String& cyclicMode, const KTools::String& loadCase);
    /// One displacement condition of a single degree of freedom (others write nothing).
    void WriteDisplacementBoundary(const KTools::FemModel::BoundCond& bc, bool opNew);
    /// One force or moment condition of a single degree of freedom; in step 1 values below
    /// 1e-15 are left out.
    void WriteConcentratedLoad(const KTools::FemModel::BoundCond& bc, bool opNew);
    void WriteElecPotentialBoundary(const KTools::FemModel::BoundCond& bc);
    void WriteSurfaceTempBoundary(const KTools::FemModel::BoundCond& bc);
    // ----- Surfaces, orientations, amplitudes (abaqus_writer_surfaces.cpp) -----
    /// Every surface of the model as a *SURFACE block, the element sets of element surfaces
    /// generated in front of it.
    void WriteSurfaces();
    /// Writes the generated element sets of surface set `surfSetId` (one per face and element
    /// type) and appends their names and face labels to `labels` and `faceLabels`.
    void ExpandSurfaceSet(int surfSetId, const KTools::String& surfaceName, int index, KTools::List<KTools::String>& labels,
                          KTools::List<KTools::String>& faceLabels);
    /// The names and elements of the element sets the surfaces will generate.
    void CollectGeneratedElemSets();
    /// Whether `set` is one a surface generates (same name, same elements): the surface writes
    /// it, in front of its *SURFACE block, so a written file read back is written the same.
    bool IsGeneratedElemSet(const KTools::FemModel::IdSet& set) const;
    /// Whether the *SURFACE block of `surface` (or of the surface its placeholder stands for)
    /// was written: loads on any other surface are left out.
    bool SurfaceWritten(const KTools::FemModel::Surface& surface) const;
    void WriteOrientations();
    /// Every material: its kept lines, else *Elastic, *Expansion, *Density and *Electrical
    /// conductivity from its property tables.
    void WriteMaterials();
    /// Solid, shell and beam sections; the section of the template elements when a template
    /// material file is given.
    void WriteSections();
    /// The *Include line of a template material file: a name with a line break, comma or
    /// quote would change the deck and throws KTools::ExceptBase; a name with blanks is quoted.
    static KTools::String TemplateMaterialInclude(const KTools::String& fileName);
    void WriteAmplitudes();
    // ----- Distributed loads and temperatures (abaqus_writer_dloads.cpp) -----
    /// The *Dload keyword line, written when it differs from the last one.
    void WriteDloadHeader(const KTools::String& op, const KTools::String& amplitude, const KTools::String& follower,
                          bool real, bool imaginary, const KTools::String& cyclicMode, const KTools::String& loadCase);
    /// A centrifugal, Coriolis, gravity or rotary load (types 24, 25, 26).
    void WriteBodyLoad(const KTools::FemModel::BoundCond& bc);
    /// A pressure or traction on a surface, a surface set or (pressures) a node set.
    void WriteDsload(const KTools::FemModel::BoundCond& bc, bool newOp);
    /// A surface current density (type 33) on a surface or a surface set.
    void WriteCurrentDensity(const KTools::FemModel::BoundCond& bc);
    /// A temperature condition (types 16, 17).
    void WriteTemperature(const KTools::FemModel::BoundCond& bc);

    // ----- Submodels, initial conditions, pre-tension (abaqus_writer_submodel.cpp) -----
    /// One *SUBMODEL block per node set, then per surface, that carries "submodel_data".
    void WriteSubmodels();
    /// A submodel displacement load (type 21): the range from the lowest to the highest driven
    /// degree of freedom of its node set.
    void WriteSubmodelBoundary(const KTools::FemModel::BoundCond& bc);
    /// A submodel pressure load (type 22) on its surface.
    void WriteSubmodelDsload(const KTools::FemModel::BoundCond& bc);
    /// The initial conditions of load step 0; sets `hasInitialTemperatures` when it writes an
    /// initial temperature.
    void WriteInitialConditions(bool& hasInitialTemperatures);
    /// *Initial conditions, type=temperature from the base state's node temperatures (whole
    /// model, sets, single nodes); false, nothing written, when it has none.
    bool WriteInitialTemperatures();
    /// Whether a load step after the base state holds a node temperature of a NASTRAN deck.
    bool StepsHoldNastranTemperatures() const;
    void WritePreTensionSections();
    // ----- Contact, ties and contour integrals (abaqus_writer_contact.cpp) -----
    /// Fills the interaction registry with the model's "surface interactions": the input's own
    /// definitions travel in its "PRESTEP" text and are not defined again.
    void RegisterSurfaceInteractions();
    /// The *surface interaction block of `name` (friction and behaviour 0 penalty, else hard),
    /// unless the registry holds the name; the name is registered.
    void WriteSurfaceInteraction(const KTools::String& name, double friction, int behavior);
    void WriteGeneralContact();
    /// The contact pairs of the model data and the generated global/local pairs.
    void WriteContactPairs();
    /// The contact pairs read inside step `stepIndex`.
    void WriteStepContactPairs(int stepIndex);
    /// Crack-face contact of a cracked model: the crack-side node sets and surfaces, the
    /// interaction and the contact definition (when the run options turn it on).
    void WriteCrackFaceContact();
    /// The element sets and the element surface `side` of the crack faces (elemIds, faceIndices);
    /// faces touching the crack front are left out unless `includeFront`. The two lists keep
    /// the faces used; each set written (or met) is appended with its face label.
    void WriteCrackSideSurface(const KTools::String& side, KTools::List<int>& elemIds, KTools::List<int>& faceIndices,
                               bool includeFront, KTools::List<KTools::String>& setNames,
                               KTools::List<KTools::String>& faceLabels);
    /// *NORMAL lines: per node of the faces, the mean of the face normals around it.
    void WriteContactNormals(const KTools::String& side, const KTools::List<int>& elemIds,
                             const KTools::List<int>& faceIndices);
    /// One extra connection of the run options: a tie, or contact pairs with their interaction.
    void WriteExtraConnection(AnalysisOptions::ContactOptType kind, const KTools::List<KTools::String>& masters,
                              const KTools::List<KTools::String>& slaves, const AbaqusContactOpts& contact,
                              const AbaqusConstraintOpts& constraint, int index);
    /// The contour-integral requests of a step, one block per requested type.
    void WriteContourIntegrals();
    // ----- Constraints (abaqus_writer_constraints.cpp) -----
    /// Ties whose surfaces the model has, as read or built from their settings.
    void WriteTies();
    void WriteRigidBodies();
    /// The LINEAR, QUADRATIC, BILINEAR, C BIQUAD and BEAM constraints under one *MPC.
    void WriteMpcs();
    void WriteCouplings();
    void WriteEquations();
    // ----- Items of other codes (abaqus_writer_carried.cpp) -----
    /// The carried CONM2 elements as MASS elements (ids shifted by `offset` as the other
    /// elements'), each in its element set, and a ROTARYI element beside each that has inertia.
    void WritePointMassElements(int offset);
    /// *Mass and *Rotary inertia of the elements WritePointMassElements wrote.
    void WritePointMasses();
    /// Each carried RBE2 as a kinematic coupling, each RBE3 as a distributing one, on a node
    /// surface of its grids, with its components as the coupled degrees of freedom.
    void WriteRigidElements();
    /// Each ANSYS CP set as *Equation pairs: every node after the first moves as the first.
    void WriteCoupledSetEquations();
    /// The kept ANSYS CE equations as *Equation, each CERIG as a kinematic coupling of its slave
    /// to its master.
    void WriteKeptAnsysConstraints();
    /// A *COUPLING named `name` of reference node `refNode` on a node surface of `nodes`,
    /// kinematic or distributing (uniform weights), coupling the degree-of-freedom runs `runs`.
    void WriteLinkCoupling(const KTools::String& name, int refNode, const KTools::List<int>& nodes, bool distributing,
                           const KTools::List<KTools::UPair<int>>& runs);

    /// Whether a print or file request's ELSET= (taken from its keyword line, any letter case)
    /// names an element set of the model; a request without ELSET= passes.
    bool PassesElemSetTest(const KTools::List<KTools::String>& lines) const;

    std::ostream& out;
    KTools::FemModel& model;
    const AbaqusOutOptions& options;
    int outputMode;

    KTools::Dict<int, int> midsideNodes;    ///< left out when elements are written linear
    KTools::Dict<int, int> templateNodes;
    KTools::Dict<int, int> templateElems;
    KTools::List<KTools::Dict<int, int>> templateRings;  ///< ring 0 first
    KTools::Dict<KTools::String, int> writtenNodeSets;   ///< upper case
    KTools::Dict<KTools::String, int> writtenElemSets;   ///< lower case
    KTools::Dict<KTools::String, int> writtenSurfaces;
    KTools::Dict<int, int> expandedSurfSets;  ///< surface sets already turned into element sets
    KTools::Dict<KTools::String, KTools::Dict<int, int>> generatedElemSets;  ///< name -> element ids
    KTools::Dict<KTools::String, int> interactions;  ///< surface interactions the output defines
    KTools::Dict<int, int> massIds;         ///< MASS element id -> id written
    KTools::Dict<int, int> otherIds;        ///< other element id -> id written
    KTools::List<KTools::String> groupSets;  ///< element sets named by other-element blocks, in order
    KTools::List<KTools::Pair<int, KTools::String>> pointMasses;  ///< CONM2 id, its element set
    int currentStep = 0;
    KTools::String lastBoundary;
    KTools::String lastOneLineBlock;        ///< the last kept one-line block written
    KTools::String lastCload;
    KTools::String lastDload;
    int lastBoundaryType = 0;
    /// The step's scale of the condition being written (LoadStep::conditionScales): the loads,
    /// displacements and body loads are written at their value times it, a rotation's velocity
    /// times it. 1 outside WriteBoundaryConditions.
    double conditionScale = 1.0;
    /// What the open *Boundary or *Cload block holds, as a read groups a block's lines: by
    /// degree of freedom, ascending, the per-node lines of a degree of freedom before its set
    /// lines, each set once. A condition that would be regrouped opens a block of its own, so
    /// that a written file read back is written the same.
    struct ConditionBlock {
        int dof = 0;
        KTools::List<int> setIds;  ///< the sets of `dof` in the block
        /// Whether a condition of `conditionDof` on set `setId` (per node when `perNode`) keeps
        /// its place among the block's when the block is read.
        bool Joins(int conditionDof, bool perNode, int setId) const;
        void Add(int conditionDof, bool perNode, int setId);
    };
    ConditionBlock boundaryBlock;
    ConditionBlock cloadBlock;
    bool noThermalExpansion = false;

private:
    bool Linear() const { return options.elem_order == 1; }
    /// The ids of `table` in ascending order: through a dense index when the ids are dense
    /// enough, else sorted, so that sparse ids near the top of the range cost no memory.
    template <class Table>
    static KTools::List<int> AscendingIds(const Table& table);
    /// The keys of a table of sets or records, ascending: tables are written in the order their
    /// records were made, so that a written file read back is written again the same.
    template <class Table>
    static KTools::List<int> SortedKeys(const Table& table)
    {
        KTools::List<int> keys;
        for (auto it = table.Begin(); it.Valid(); it.Next()) keys.Append(it.Key());
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    /// The names of a name-keyed table in natural order ("pair_2" before "pair_10"): records
    /// are numbered as they are read, so a written file read back is written again the same.
    template <class Table>
    static KTools::List<KTools::String> NaturalOrder(const Table& table)
    {
        KTools::List<KTools::String> names;
        for (auto it = table.Begin(); it.Valid(); it.Next()) names.Append(it.Key());
        std::sort(names.begin(), names.end(), NaturalLess);
        return names;
    }
    static bool NaturalLess(const KTools::String& a, const KTools::String& b);
    /// Ends a set header in the GENERATE form and writes one "first, last, 1" line per run.
    void WriteRuns(const KTools::List<KTools::UPair<int>>& runs);
    void ElementLine(int id, const KTools::List<int>& nodes, const int* map, int count);
    /// ElementLine's record into `buffer`; reads nothing but its arguments.
    static void ElementRecord(DeckRecords::RecordBuffer& buffer, int id, const KTools::List<int>& nodes, const int* map,
                              int count);
    void WriteFamilyBlocks(int stepIndex, bool load);
    /// Writes the keyword line `text` unless it equals `last` (letter case aside); whether it wrote.
    bool WriteHeaderOnce(const KTools::String& text, KTools::String& last);
    bool NodeExists(int id) const { return model.nodes.Contains(id) || model.refNodes.Contains(id); }
    void WriteTemplateMaterial();
    void WriteScalarBoundary(const KTools::FemModel::BoundCond& bc, const char* dofText);
};

/// `line` with the value of its first parameter `param` (compared upper-cased) replaced by
/// `value`; the parameter is written as `param` spells it. A line without it is returned as is.
KTools::String ReplaceParamValue(const KTools::String& line, const KTools::String& param, const KTools::String& value);

/// The items of `model` this writer cannot carry, each named in the words of the deck it was
/// read from ("CBAR 9201", "RBE3 12 (weighted components ...)", "CP 1 (label VOLT)", "CE 3 (a
/// constant term)", "MX table %MOM% on node 7 in load step 1"): other codes' elements without an ABAQUS type here,
/// rigid elements and coupled sets without a coupling or equation form, kept constraint
/// commands and cards the writer does not write, and loads it would drop or change. Empty when
/// it carries everything.
KTools::List<KTools::String> AbaqusUncarriedItems(const KTools::FemModel& model);
/// Logs each item of AbaqusUncarriedItems as an error and throws
/// AbaqusModelWriter::UncarriedItemsError naming them all; nothing when there is none.
void RefuseUncarriedItems(const KTools::FemModel& model);

/// Writes `model` onto `stream` in ABAQUS form; a model with items it cannot carry throws
/// AbaqusModelWriter::UncarriedItemsError before the first character. Answers true; failures
/// of the keyword writers leave as exceptions.
bool WriteAbaqusModel(std::ostream& stream, KTools::FemModel& model, const AbaqusOutOptions& options,
                      int outputMode);

/// Sets every node position of `model` (ordinary and reference nodes) to the coordinates its
/// *Node line gives (%.11e): the model in memory is then the one the analysis code solves and the
/// one a later reading of the deck gives, to the last bit.
void RoundToDeckCoordinates(KTools::FemModel& model);

/// Scans the global model `fileName` of a submodel analysis: appends its node-set names and
/// then the surface names not listed yet to `names`, replaces `interactions` by the model's
/// surface interactions when it records any, and answers the element order of its first
/// recognised solid element type (0 none, 1 linear, 2 quadratic). `stream` and `flags` are not
/// read. Throws KTools::FileIterator::NumValuesExc for an *ELEMENT line without parameter and
/// AbaqusFileStack::FileOpenError when the file cannot be opened.
int ScanAbaqusGlobalModel(std::istream& stream, int flags, KTools::List<KTools::String>& names,
                          KTools::List<KTools::String>& interactions, const KTools::String& fileName);
