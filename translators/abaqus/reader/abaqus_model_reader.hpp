#pragma once
// AbaqusModelReader: reads an ABAQUS input file (.inp, with its *INCLUDE files) into a
// KTools::FemModel. A pre-scan collects the names of node sets, element sets and surfaces, so
// that a name may be used above its definition; the main pass resolves each keyword line
// (abbreviations included) and hands it to its keyword handler, and captures the blocks of
// keywords without a handler as text that travels to the writer; finalisation checks the mesh
// and completes the model's sets. Handlers are plain functions of the reader state; a reader
// state lives for one read, borrows the model and the main file stack, and runs on the
// caller's thread.
//
// Contract of every handler: it is called with its keyword line current on `files`; it parses
// its parameters with ParseKeywordParams, reads its data lines through `files`, pushes back
// the first line that is not its own and returns. A handler that wants its own block kept as
// text sets `passThroughRequest`.
#include <initializer_list>
#include <memory>
#include <span>

#include "ktools/base/dict.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/abaqus/reader/abaqus_file_stack.hpp"
#include "translators/abaqus/reader/abaqus_reserved_map.hpp"

class AbaqusModelReader;

/// A keyword handler: takes the reader state, returns nothing.
using AbaqusKeywordHandler = void (*)(AbaqusModelReader&);

/// Named value of a solid element read from the deck: its ABAQUS type name.
inline constexpr const char* kNativeElementTypeValue = "abaqus_native_element_eset";

/// Named value of a node set the reader made only to carry the per-node values of a *BOUNDARY
/// or *CLOAD block; the writer does not write such a set.
inline constexpr const char* kValuesOnlySet = "abaqus_values_only";

/// The read modes callers pass, and those the handlers test for.
enum AbaqusReadMode : int {
    kAbaqusReadOrdinary = 0,  ///< a complete model
    kAbaqusReadCutGlobal = 1, ///< the global model of a submodel cut
    kAbaqusReadCutLocal = 3,  ///< the local model of a submodel cut
    kAbaqusReadGlobal = 4,    ///< read by the analysis wrapper while it runs; global-model reads
    kAbaqusReadMeshOnly = 7,  ///< a mesh without its analysis set-up
};

/// The parameters of the current keyword line.
struct KeywordParams {
    /// Declared upper-case parameter names -> kind: 0 the value is kept as written (names of
    /// sets, parts, files), 1 a value made of capitals may abbreviate a reserved word.
    KTools::Dict<KTools::String, int> declared;
    /// Resolved parameter name -> value text (empty for a parameter written without '=').
    KTools::Dict<KTools::String, KTools::String> values;
    KTools::String acceptedText;  ///< raw parameter fields stored, joined by commas
    KTools::String ignoredText;   ///< raw parameter fields no declaration covers
    const ReservedMap* reserved = nullptr;
};

/// One declared parameter: name and kind.
struct ParamDecl {
    const char* name;
    int kind;
};

/// Empties the declared parameters and declares each of `decls`.
void DeclareParams(KeywordParams& params, std::initializer_list<ParamDecl> decls);

/// Parses the parameters of the current line of `files` (fields after the keyword). Names
/// are upper-cased and completed through the reserved words; throws ReservedMap::Ambiguous for
/// a name that abbreviates several. Strict parsing keeps declared names and their values and
/// reports the others in `ignoredText`.
const KTools::Dict<KTools::String, KTools::String>& ParseKeywordParams(KeywordParams& params, AbaqusFileStack& files,
                                                                       bool strict);

/// Whether `values` hold the upper-case resolved `name`.
bool HasParam(const KTools::Dict<KTools::String, KTools::String>& values, const char* name);
/// The value of `name`, or the empty text when absent.
KTools::String ParamValue(const KTools::Dict<KTools::String, KTools::String>& values, const char* name);

/// Every '"' goes (quotes delimit a name, they are no part of it) and every blank, tab and
/// comma becomes '_', in place.
void ReplaceQuotesAndBlanks(KTools::String& name);
/// The model name of an ABAQUS name: '.' becomes '_', then ReplaceQuotesAndBlanks.
KTools::String ToModelName(const KTools::String& name);
/// The same, under the name the *BOUNDARY reader uses.
inline KTools::String AbaqusFlattenName(const KTools::String& name) { return ToModelName(name); }

/// The placement of a part instance: translation, rotation axis from a to b, angle in
/// degrees, and the rotation matrix (row by row) they make.
struct AbaqusInstancePlacement {
    AbaqusInstancePlacement() = default;
    AbaqusInstancePlacement(const double translation[3], const double a[3], const double b[3], double angleDegrees);

    double translation[3] = {0, 0, 0};
    double axisA[3] = {0, 0, 0};
    double axisB[3] = {0, 0, 0};
    double angle = 0;
    double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};
using InstancePlacement = AbaqusInstancePlacement;

/// Appends the degrees of freedom a *BOUNDARY type code (upper-cased by the caller) stands for;
/// an unknown code logs "Unknown boundary condition code: %s" and appends nothing.
void AbaqusBoundaryDofs(const KTools::String& code, KTools::List<int>& dofs);
inline void BoundaryCodeDofs(const KTools::String& code, KTools::List<int>& dofs) { AbaqusBoundaryDofs(code, dofs); }

/// One data line of a node surface: a node number or a node-set name, and its area.
struct NodeSurfaceEntry {
    KTools::String text;
    double area = 1.0;
};

/// One data line of an element surface: an element number or an element-set name, and the
/// face label upper-cased (S3, E2, SPOS, ...).
struct ElemSurfaceEntry {
    KTools::String text;
    KTools::String label;
};

class AbaqusModelReader {
public:
    /// Shape index of an element name the element table does not hold.
    static constexpr int kUnknownShape = 8;
    /// Largest number of ids one GENERATE line may stand for.
    static constexpr long long kMaxGenerateIds = 100000000;

    /// The full reader state over `files` (the main pass's stack) and `model`.
    AbaqusModelReader(AbaqusFileStack& files, KTools::FemModel& model, int meshCheckFlags, bool keepCrackFaceLoads);
    AbaqusModelReader(const AbaqusModelReader&) = delete;
    AbaqusModelReader& operator=(const AbaqusModelReader&) = delete;
    ~AbaqusModelReader();

    /// Replaces the main table by the global-model table.
    void InitGlobalModelTable();
    /// Replaces the main table by the mesh-only table.
    void InitMeshOnlyTable();

    /// Runs the pre-scan over `fileName` on the pre-scan stack.
    void PreScan(const KTools::String& fileName);
    /// Runs the main pass in `mode`. False when an ambiguous keyword ended it early (the
    /// model then holds what was read before, without finalisation), and when the deck's
    /// solid-element blocks gave elements but not one was read (the failure logged with the
    /// main file's name).
    bool MainPass(int mode);
    /// Completes the model read: mesh check, "all_nodes", "all_elements", flattened unions.
    void Finalise(int mode);

    /// Resolves the keyword of the current line: reserved word, abbreviation, or as written.
    /// Throws ReservedMap::Ambiguous.
    KTools::String ResolveKeyword();
    /// Resolves `text` as a keyword upper-cased: a reserved word it names (blanks aside) or
    /// abbreviates, a keyword of the main table it is but for its blanks, else itself. Throws
    /// ReservedMap::Ambiguous.
    KTools::String ResolveKeywordText(const KTools::String& text) const;

    /// Passes over one group of the crack-face contact this system writes (an interaction with
    /// its friction and behaviour, or a contact pair with its data line), marked by the comment
    /// "** crack face contact", and notes "crack_face_contact" = "contact" in the model. A
    /// keyword of no such group ends the group before it.
    void SkipCrackFaceContact();
    /// Whether the comment line last passed over is the crack-face contact marker.
    bool AtCrackFaceMarker();

    /// Files `lines` under `key` in the current load step of the current model (adding that
    /// step when missing) and lists the key in its "pass_through_blocks".
    void AddStepBlock(const KTools::String& key, const KTools::List<KTools::String>& lines);
    /// The same in the current model's current load step, which must exist.
    void AddPassThroughBlock(const KTools::String& key, const KTools::List<KTools::String>& lines);
    /// The two above under the names the *BOUNDARY reader and the step keywords use: the
    /// current step only, and the current step added when missing.
    void StoreStepBlock(const KTools::String& name, const KTools::List<KTools::String>& lines)
    {
        AddPassThroughBlock(name, lines);
    }
    void StoreStepBlockAddingStep(const KTools::String& name, const KTools::List<KTools::String>& lines)
    {
        AddStepBlock(name, lines);
    }
    /// The load step of the current step index in `target` (the current model when null),
    /// empty steps added up to it when the model holds fewer: a model is never indexed past
    /// its steps, whatever order the deck's keywords come in.
    KTools::FemModel::LoadStep& CurrentLoadStep(KTools::FemModel* target = nullptr);

    /// The current model's element set named `name`, made when missing ("all_elements" is the
    /// whole-model set 0).
    KTools::FemModel::IdSet* GetOrAddElemSet(const KTools::String& name);

    /// Logs a translated warning of the reader.
    static void Warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // ----- State -----
    KTools::FemModel* model;         ///< the target model
    KTools::FemModel* current;       ///< the model handlers fill: target, part or instance model
    AbaqusFileStack& files;          ///< the main pass's stack
    AbaqusFileStack prescanFiles;
    std::unique_ptr<ReservedMap> reserved;
    KeywordParams params;
    int meshCheckFlags;
    bool keepCrackFaceLoads;

    KTools::String blockKind;        ///< where the next captured block goes ("HEADING", ...)
    int passThroughRequest = 0;      ///< set by a handler to have its block captured
    int passThroughCounter = 0;      ///< numbers the blocks filed in load steps
    int readMode = kAbaqusReadOrdinary;
    /// Where in the model's structure the reader is.
    enum StructureLevel : int { kModelLevel = 0, kPartLevel = 1, kInstanceLevel = 2, kAssemblyLevel = 3 };
    int structureLevel = kModelLevel;
    int currentStep = 0;
    KTools::String currentMaterial;  ///< empty when no *MATERIAL block is open
    int currentMaterialId = -1;

    KTools::Dict<KTools::String, int> elementNames;       ///< ABAQUS element name -> shape (AbaqusElementTypes::kShapes row)
    KTools::Dict<KTools::String, int> heatTransferNames;
    KTools::Dict<KTools::String, AbaqusKeywordHandler> handlers;
    KTools::Dict<KTools::String, AbaqusKeywordHandler> prescanHandlers;
    KTools::Dict<KTools::String, int> materialOptions;

    /// The solid-element types whose elements gave more node numbers than the type has: the
    /// type's own nodes are read and the rest passed over, with one warning per type after the
    /// main pass (how many elements, and the first of them with its line).
    struct ExtraNodeNumbers {
        KTools::String type;
        int nodeCount = 0;      ///< the nodes of the type
        int elements = 0;       ///< elements that gave more
        int firstId = 0;        ///< the first of them, as written
        int firstNumbers = 0;   ///< the node numbers it gave
        KTools::String firstLine;  ///< the line on which it went past the type's count
    };
    KTools::List<ExtraNodeNumbers> extraNodeNumbers;
    /// Elements the solid-element blocks gave, read or dropped: a deck with some and no solid
    /// element in the model is a failed read.
    int solidElementsGiven = 0;
    /// Notes an element of `type` (of `nodeCount` nodes) that gave `numbers` node numbers.
    void NoteExtraNodeNumbers(const KTools::String& type, int nodeCount, int id, int numbers);

    KTools::Dict<KTools::String, int> prescanNodeSets;
    KTools::Dict<KTools::String, int> prescanElemSets;
    KTools::Dict<KTools::String, int> prescanSurfaces;

    KTools::Dict<int, int> assemblyNodeIds;   ///< id written at assembly level -> model id
    KTools::Dict<int, int> assemblyElemIds;
    KTools::Dict<KTools::String, KTools::Dict<int, int>> instanceNodeIds;  ///< instance -> part id -> model id
    KTools::Dict<KTools::String, KTools::Dict<int, int>> instanceElemIds;
    KTools::String assemblyName;
    KTools::List<KTools::String> assemblyNames;
    KTools::List<KTools::String> instanceNames;

    bool systemActive = false;  ///< the *SYSTEM transformation of node input
    double systemOrigin[3] = {0, 0, 0};
    double systemMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    KTools::Dict<int, KTools::String> transformAssignments;

    KTools::Dict<KTools::String, int> partIndex;                ///< part name -> index in partModels
    KTools::List<std::unique_ptr<KTools::FemModel>> partModels;  ///< one per *PART, in order
    KTools::String instanceName;                                ///< the open *INSTANCE
    KTools::String instancePart;
    std::unique_ptr<KTools::FemModel> instanceModel;            ///< its own definitions
    AbaqusInstancePlacement placement;
    bool instanceSkipped = false;  ///< the open instance names no part: it is not merged

    KTools::Dict<int, int> crackFaceNodes;  ///< nodes of the crack-face sets, as keys
    bool crackFaceGathered = false;         ///< crackFaceNodes filled (at the first *CLOAD)

    // ----- Boundary conditions and loads (abaqus_reader_loads.cpp) -----
    /// The degrees of freedom of the current *BOUNDARY data line: fields 2 and 3 as a range
    /// (an empty field 3 is field 2), or the type code of field 2 when the line has two fields.
    void ReadBoundaryDofs(KTools::List<int>& dofs);
    /// Makes (or reuses) the node set `name` of the current model from the keys of `table`
    /// and answers its id; `uniform` tells whether every value equals `first`, the first value.
    int MakeValueNodeSet(const KTools::Dict<int, double>& table, const KTools::String& name, bool& uniform,
                         double& first);
    /// MakeValueNodeSet under the name the *BOUNDARY reader uses.
    int NodeSetFromValues(const KTools::Dict<int, double>& table, const KTools::String& name, bool& uniform,
                          double& first)
    {
        return MakeValueNodeSet(table, name, uniform, first);
    }
    /// A FORCE condition on node set `setId` with `table` as its per-node values.
    void AddNodeTableForce(unsigned component, int setId, const KTools::Dict<int, double>& table,
                           const KTools::Dict<KTools::String, KTools::String>& params);
    /// Stores `params` as string values of `bc` and appends it to the current load step.
    void ApplyLoadParams(KTools::FemModel::BoundCond& bc, const KTools::Dict<KTools::String, KTools::String>& params);
    /// ApplyLoadParams under the name the *BOUNDARY reader uses.
    void ApplyParameters(KTools::FemModel::BoundCond& bc, const KTools::Dict<KTools::String, KTools::String>& params)
    {
        ApplyLoadParams(bc, params);
    }
    /// FindNodeSetByName on this reader, under the name the *BOUNDARY reader uses.
    void ResolveNodeSetName(KTools::String& name);
    /// The name of the next new node set of the current model: `prefix` and its id.
    KTools::String NextNodeSetName(const char* prefix) const;

    // ----- Surfaces (abaqus_reader_surfaces.cpp) -----
    /// A node surface of the current model: from node numbers (a node set name + "_nset") or
    /// from the named node sets (`named`). Numbered surfaces are not made inside an instance or
    /// at assembly level.
    void MakeNodeSurface(const KTools::String& name, bool named, const KTools::List<NodeSurfaceEntry>& entries);
    /// An element surface of the current model: one surface set of face keys from element
    /// numbers, or one per named element set (`named`); shell sides and edges marked. The
    /// element sets this system's writer generates for a surface ("<surface>_<k>__<type>_S<n>",
    /// elements of that model type, on lines of label S<n>) are folded back into the surface's
    /// set k (named as the surface, "<surface>_<k>" for k above 0) and are no sets of the model.
    void MakeElementSurface(const KTools::String& name, bool named, const KTools::List<ElemSurfaceEntry>& entries);
    /// The surface of `name` and `type` that a definition fills: a placeholder of that name
    /// that a reference above the definition made, else a new one.
    KTools::FemModel::Surface* DefineSurface(const KTools::String& name, int type);
    /// Stores one linear equation in the current model (refNode -1: none; refGroup may be
    /// empty).
    void AddEquation(const KTools::List<int>& nodes, const KTools::List<KTools::String>& dofs,
                     const KTools::List<double>& coefficients, const KTools::List<KTools::String>& groups, int refNode,
                     const KTools::String& refGroup);
    void StoreEquation(const KTools::List<int>& nodes, const KTools::List<KTools::String>& dofs,
                       const KTools::List<double>& coefficients, const KTools::List<KTools::String>& groups,
                       int refNode, const KTools::String& refGroup)
    {
        AddEquation(nodes, dofs, coefficients, groups, refNode, refGroup);
    }

    // ----- Materials (abaqus_reader_materials.cpp) -----
    /// Appends `lines` to the stored lines of the current material (the target model's value
    /// "abaqus_mat_props_" + the upper-cased material name), made when missing.
    void StoreMaterialLines(const KTools::List<KTools::String>& lines);
    /// Hands a keyword outside the main table to its material reader while a material is open;
    /// false when the keyword is no material keyword (or no material is open).
    bool RouteMaterialKeyword(const KTools::String& keyword);

    /// The face sets of *DLOAD pressures and tractions, by target name and load label: loads
    /// on other faces of one target keep their own faces.
    KTools::Dict<KTools::String, int> loadFaceSets;
};

// ----- Handlers and lookups -----

/// *INCLUDE: an include line the stack did not enter (an abbreviated keyword, no file field)
/// is entered through its INPUT parameter, or passed over with a warning.
void ReadInclude(AbaqusModelReader& reader);
void ReadNode(AbaqusModelReader& reader);
void ReadNset(AbaqusModelReader& reader);
void ReadElement(AbaqusModelReader& reader);
void ReadElset(AbaqusModelReader& reader);

// Model structure: parts, the assembly and instances, the end keywords, and keywords that are
// only acknowledged or kept as text.
void ReadPart(AbaqusModelReader& reader);
void ReadEndPart(AbaqusModelReader& reader);
void ReadAssembly(AbaqusModelReader& reader);
inline void AbaqusReadAssembly(AbaqusModelReader& reader) { ReadAssembly(reader); }
void ReadEndAssembly(AbaqusModelReader& reader);
void ReadInstance(AbaqusModelReader& reader);
void ReadEndInstance(AbaqusModelReader& reader);
void ReadEnd(AbaqusModelReader& reader);
void ReadLoadCase(AbaqusModelReader& reader);
void ReadEndLoadCase(AbaqusModelReader& reader);
void ReadField(AbaqusModelReader& reader);
void ReadSectionControls(AbaqusModelReader& reader);
/// *STEP: a new load step with the step's header lines kept as its named values; a step named
/// EQUILIBRATE is passed over up to its *END STEP.
void ReadStep(AbaqusModelReader& reader);
/// *END STEP and *ENDSTEP: blocks without a handler no longer go to the step.
void ReadEndStep(AbaqusModelReader& reader);
/// The output, file and print requests: kept as text blocks of the current step (dropped
/// before the first step; one field-output block per step).
void ReadOutputRequest(AbaqusModelReader& reader);
/// *BOUNDARY: displacement, temperature (degree of freedom 11) and electrical-potential (9)
/// conditions of the current step, on node sets; submodel blocks are kept as text.
void ReadBoundary(AbaqusModelReader& reader);
inline void AbaqusReadBoundary(AbaqusModelReader& reader) { ReadBoundary(reader); }
/// *CLOAD: FORCE conditions of the current step with per-node values; lines on the crack faces
/// of a cracked model are left out unless the reader keeps crack-face loads.
void ReadCload(AbaqusModelReader& reader);
/// *NCOPY: the SHIFT form copies the nodes of a set, translated and turned, under shifted ids.
void ReadNcopy(AbaqusModelReader& reader);
/// *NMAP: kept as text, written back over all nodes.
void ReadNmap(AbaqusModelReader& reader);
/// *TRANSFORM: the local directions of a node set, as a coordinate system of the model.
void ReadTransform(AbaqusModelReader& reader);
/// Gives the nodes of each transformed set the coordinate system of its *TRANSFORM.
void ApplyTransformAssignments(AbaqusModelReader& reader);

/// The name an instance gives a name of its part: instance, '_', name, with quotes and blanks
/// turned into '_'.
KTools::String QualifiedName(const KTools::String& instance, const KTools::String& name);
/// Copies `source` into the reader's target model, placed by `placement`, under ids above the
/// target's highest and with set names qualified by `instance`; fills the instance's id maps.
/// Throws KTools::ExceptBase when a shifted id leaves the model's face-key range.
void MergeInstanceModel(AbaqusModelReader& reader, const KTools::FemModel& source,
                        const AbaqusInstancePlacement& placement, const KTools::String& instance);

// ----- Contact, constraints and contour integrals -----

/// *CONTACT with its sub-keywords: general contact as model values, an inclusion pair as a
/// contact pair.
void ReadContact(AbaqusModelReader& reader);
/// *CONTACT PAIR: a contact pair of the current model (of its step when read in one); pairs on
/// the crack's own surfaces ("crack_...") are dropped.
void ReadContactPair(AbaqusModelReader& reader);
/// *CONTACT CONTROLS: a kept block of the current step.
void ReadContactControls(AbaqusModelReader& reader);
/// *SURFACE INTERACTION, *SURFACE BEHAVIOR, *CLEARANCE, *MASS and the other keywords kept as the
/// model's "PRESTEP" text; interaction names are recorded in "surface interactions".
void ReadPreStepKeyword(AbaqusModelReader& reader);
/// *TIE: a tie of the current model under its NAME, with its keyword line.
void ReadTie(AbaqusModelReader& reader);
/// *COUPLING with its *DISTRIBUTING or *KINEMATIC lines; an unused reference node becomes a
/// reference node of the model.
void ReadCoupling(AbaqusModelReader& reader);
/// *RIGID BODY: a rigid body; its reference nodes are entered as reference nodes too.
void ReadRigidBody(AbaqusModelReader& reader);
/// *MPC: BEAM blocks by node sets, LINEAR, QUADRATIC, BILINEAR and C BIQUAD lines by nodes.
void ReadMpc(AbaqusModelReader& reader);
void ReadMpcLines(AbaqusModelReader& reader);
/// *EQUATION: one equation record per equation of the block.
void ReadEquation(AbaqusModelReader& reader);
/// *CONTOUR INTEGRAL: notes the requested types in the target model; data lines dropped.
void ReadContourIntegral(AbaqusModelReader& reader);
/// Moves the nodes of the current model's node set `setName` that no element uses from the
/// ordinary nodes to the reference nodes (same id and position).
void PromoteReferenceNodes(AbaqusModelReader& reader, const KTools::String& setName);

/// Whether `name` is one of the surfaces the crack-face contact writer makes ("all_main_side",
/// "all_mate_side", "crack_both_sides", "all_main_side_nodes"; any letter case).
bool IsCrackContactSurfaceName(const KTools::String& name);
/// Whether `name` is an element set of the crack-face contact writer ("all_main_side_" or
/// "all_mate_side_" + type + "_S" + face; any letter case).
bool IsCrackContactElemSetName(const KTools::String& name);

/// Where SettleNameCase found a name.
enum class AbaqusNameFound : int {
    kNone = 0,        ///< nowhere: the name is as it was
    kKnown = 1,       ///< in the current or the target model
    kPrescanned = 2,  ///< only in the pre-scan: defined further down
};

/// Settles the letter case of a set or surface name in place, as ABAQUS matches names (letter
/// case aside): the name as written, in lower or in upper case when `current` (the names of the
/// model being read) holds it; else the name of an item of `target` that differs from it only in
/// case; else the first of the three forms that `prescanned` holds.
template <class Named>
AbaqusNameFound SettleNameCase(const KTools::Dict<KTools::String, int>& current, const KTools::Dict<int, Named>& target,
                               const KTools::Dict<KTools::String, int>& prescanned, KTools::String& name)
{
    if (current.Contains(name)) return AbaqusNameFound::kKnown;
    const KTools::String lower = name.ToLower();
    const KTools::String upper = name.ToUpper();
    for (const KTools::String* form : {&lower, &upper}) {
        if (!current.Contains(*form)) continue;
        name = *form;
        return AbaqusNameFound::kKnown;
    }
    for (auto it = target.Begin(); it.Valid(); it.Next()) {
        const KTools::String& known = it.Value().name;
        if (known.Length() == name.Length() && known.ToLower() == lower) {
            name = known;
            return AbaqusNameFound::kKnown;
        }
    }
    for (const KTools::String* form : std::initializer_list<const KTools::String*>{&name, &lower, &upper}) {
        if (!prescanned.Contains(*form)) continue;
        name = *form;
        return AbaqusNameFound::kPrescanned;
    }
    return AbaqusNameFound::kNone;
}

/// *SURFACE: element, node, revolution, cylinder and union surfaces of the current model.
void ReadSurface(AbaqusModelReader& reader);
/// Settles the letter case of a surface name, in place; makes a placeholder surface in the
/// target model for a name the pre-scan saw further down; warns when nothing knows it.
void FindSurfaceByName(AbaqusModelReader& reader, KTools::String& name);
/// Turns the ABAQUS face numbers of the current model's ordinary surface sets into the model's
/// face indices (shell and edge sets keep ABAQUS numbering); keys on missing elements go.
void ConvertSurfaceFaces(AbaqusModelReader& reader);
/// *DLOAD: pressures and tractions on element faces, centrifugal, Coriolis, gravity and rotary
/// loads on element sets; other load types kept as text.
void ReadDload(AbaqusModelReader& reader);
/// *DSLOAD: pressures and tractions on surfaces; other load types kept as text.
void ReadDsload(AbaqusModelReader& reader);
/// *DSECURRENT: surface current densities.
void ReadDsecurrent(AbaqusModelReader& reader);
/// *TEMPERATURE: nodal temperatures of the current step (by node, by node set, or from a file).
void ReadTemperature(AbaqusModelReader& reader);
/// *SUBMODEL: the keyword line kept on each named node set or surface ("submodel_data").
void ReadSubmodel(AbaqusModelReader& reader);
/// The SUBMODEL form of *DSLOAD, from its first data line: submodel pressure loads (type 22) on
/// named surfaces, with OP, STEP and INC of `values`.
void ReadSubmodelDsload(AbaqusModelReader& reader, const KTools::Dict<KTools::String, KTools::String>& values);
/// The SUBMODEL form of *BOUNDARY, from its keyword line: submodel displacement loads (type 21)
/// on named node sets, with OP, STEP and INC of `values`.
void ReadSubmodelBoundary(AbaqusModelReader& reader, const KTools::Dict<KTools::String, KTools::String>& values);
/// *INITIAL CONDITIONS: initial temperatures and velocities of node sets (conditions of load
/// step 0), initial stresses and fields kept as text; other types kept as a block.
void ReadInitialConditions(AbaqusModelReader& reader);
/// *MODEL CHANGE: a model change of the current step (element changes refused).
void ReadModelChange(AbaqusModelReader& reader);
/// *PRE-TENSION SECTION: a pre-tension section of the model; a pre-tension node no element
/// uses becomes a reference node.
void ReadPreTensionSection(AbaqusModelReader& reader);
/// *AMPLITUDE: tabular amplitudes as points; any other form kept as its lines.
void AbaqusReadAmplitude(AbaqusModelReader& reader);
/// *BEAM SECTION and *BEAM GENERAL SECTION: a beam section with its data lines kept.
void AbaqusReadBeamSection(AbaqusModelReader& reader);
/// *ORIENTATION: a coordinate system of the model, or the keyword kept as text.
void ReadOrientation(AbaqusModelReader& reader);

/// *MATERIAL: opens the material of NAME (made when missing) for the material keywords after it.
void ReadMaterial(AbaqusModelReader& reader);
/// The material keywords: each stores its lines under the open material; the first five also
/// convert their data into the material's property tables.
void ReadElastic(AbaqusModelReader& reader);
void ReadExpansion(AbaqusModelReader& reader);
void ReadDensity(AbaqusModelReader& reader);
void ReadElectricalConductivity(AbaqusModelReader& reader);
void ReadDeformationPlasticity(AbaqusModelReader& reader);
void ReadUserMaterial(AbaqusModelReader& reader);
void ReadOtherMaterialKeyword(AbaqusModelReader& reader);
/// Writes the inverse of the 6 x 6 matrix `in` (row by row) into `out`. False when the matrix
/// is singular: a zero pivot was replaced by 1e-20 and `out` holds no meaningful inverse.
bool InvertMatrix6x6(const double in[36], double out[36]);

/// *SOLID SECTION, *SHELL SECTION: sections of the current model. *CONNECTOR SECTION and
/// *CONNECTOR BEHAVIOR: kept as text of the PRESTEP block.
void ReadSolidSection(AbaqusModelReader& reader);
void ReadShellSection(AbaqusModelReader& reader);
void ReadConnectorSection(AbaqusModelReader& reader);
/// After the whole deck: a default section, merged plain solid sections, the section of every
/// element and the ABAQUS type names of the section's elements; materials no section uses go
/// (not in the global-model read).
void FinishSections(AbaqusModelReader& reader);
/// The section value that holds the ABAQUS type name of the section's elements of a type code.
KTools::String SectionTypeNameKey(int typeCode);

/// Captures the block that starts at the current line as text, up to the next keyword of the
/// main table, and files it by the block kind.
void CapturePassThroughBlock(AbaqusModelReader& reader);

/// Settles the letter case of a node-set name, in place; may make the set in the target
/// model when the pre-scan saw its name; warns when nothing knows it.
void FindNodeSetByName(AbaqusModelReader& reader, KTools::String& name);
/// The model id of the node an instance-qualified reference ("Part-1-1.25") names, or -1.
int ResolveInstanceNodeRef(AbaqusModelReader& reader, const KTools::String& reference);
/// The same, under the name the *BOUNDARY reader uses.
inline int AbaqusInstanceNodeId(AbaqusModelReader& reader, const KTools::String& reference)
{
    return ResolveInstanceNodeRef(reader, reference);
}
/// The degrees of freedom of the current *BOUNDARY data line (AbaqusModelReader::ReadBoundaryDofs).
inline KTools::List<int> AbaqusBoundaryDofList(AbaqusModelReader& reader)
{
    KTools::List<int> dofs;
    reader.ReadBoundaryDofs(dofs);
    return dofs;
}
/// Settles the letter case of an element-set name, in place; warns, when `warn`, when
/// nothing knows it.
void FindElemSetByName(AbaqusModelReader& reader, KTools::String& name, bool warn);
/// The model id of the element an instance-qualified label names, or -1.
int FindInstanceElemId(AbaqusModelReader& reader, const KTools::String& label);
/// The packed named values of a solid element of the ABAQUS type `type`: its type name under
/// kNativeElementTypeValue, held by the layout (static storage). Null when the element-type
/// table has no such name. With `collapsedFace` the layout also holds one int under
/// kCollapsedFaceValue.
const KTools::FemModel::ValueDictPtr::PackedLayout* SolidTypeValues(const KTools::String& type,
                                                                    bool collapsedFace = false);
/// The text of the string value `name` of `values`; empty when absent. A value of another kind
/// throws the getter's KTools::FemModel::ValueKindError. Packed values stay packed.
KTools::String StringValueOf(const KTools::FemModel::ValueDictPtr& values, const char* name);
/// The model node list of an ABAQUS element: collapsed bricks become pyramids (`type` then
/// changes); otherwise the nodes at the positions `order` lists. Positions beyond `nodes`
/// give no node. Answers the ABAQUS number (1 to 6) of the brick face that collapsed into the
/// pyramid's apex, 0 for an element that stays as it is.
int ConvertElementNodes(const KTools::List<int>& nodes, KTools::FemModel::ElemType& type,
                        std::span<const int> order, KTools::List<int>& modelNodes);
/// Named value of a 13-node pyramid read from a collapsed 20-node brick: the brick face number
/// that collapsed, which decides how the brick's face numbers fall on the pyramid's faces.
inline constexpr const char* kCollapsedFaceValue = "abaqus_collapsed_face";
/// The 13-node pyramid's face index of face S`number` of a 20-node brick whose face
/// S`collapsedFace` collapsed into the apex: 0 for the collapsed face itself (as for any face
/// that is no face of the element), -1 for numbers outside 1 to 6.
int CollapsedBrickFaceIndex(int collapsedFace, int number);

// ----- Entry points -----

/// Reads `fileName` into `model`: pre-scan, main pass in `readMode`, finalisation. False when
/// reading failed (after a warning); the model then holds what was read. A main file that
/// cannot be opened throws AbaqusFileStack::FileOpenError.
bool ReadAbaqusModel(KTools::FemModel& model, const KTools::String& fileName, int readMode, int meshCheckFlags,
                     bool keepCrackFaceLoads);
/// ReadAbaqusModel whose failures reach the caller as the exceptions the read meets, nothing
/// logged for them: a field the deck rule refuses is AbaqusFileStack::FormatError, which names
/// the file, the line and the field. False when an ambiguous keyword ended the read or no solid
/// element of the deck was read (after a warning).
bool ReadAbaqusModelLeavingFailures(KTools::FemModel& model, const KTools::String& fileName, int readMode,
                                    int meshCheckFlags, bool keepCrackFaceLoads);
/// Reads the global-model keywords of `fileName` in read mode 4, without pre-scan. Exceptions
/// reach the caller; false when an ambiguous keyword ended the read or no solid element of the
/// deck was read.
bool ReadAbaqusGlobalModel(KTools::FemModel& model, const KTools::String& fileName);
/// Reads the mesh of `fileName` (heading, nodes, elements, their sets, *SYSTEM) in read mode
/// 7, without pre-scan. Exceptions reach the caller; false when an ambiguous keyword ended it
/// or no solid element of the deck was read.
bool ReadAbaqusMeshOnly(KTools::FemModel& model, const KTools::String& fileName);
