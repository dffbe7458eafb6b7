#pragma once
// AnsysModelWriter: writes an FE model as an ANSYS input deck. One writer lives for one write;
// it borrows the output stream, the model and the run options (all must outlive it). Every
// piece of the deck goes through the one stream, whose number format persists from piece to
// piece: default notation with 6 significant digits at the start, scientific with 12 digits
// after the point from the node block on, until a load writer changes it. Model units; angles
// in degrees.
//
// The writer modes (WriteAnsysModel, `mode`): 0 model only, 1 analysis run, 2 submodel,
// 3 volume meshing (surface mesh and the macro that makes ANSYS fill the volume).
#include <ostream>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

/// Values of the writer mode.
enum AnsysWriterMode : int {
    kAnsysWriteModel = 0,
    kAnsysWriteAnalysis = 1,
    kAnsysWriteSubmodel = 2,
    kAnsysWriteVolumeMeshing = 3,
};

class AnsysModelWriter {
public:
    /// Stores the four; every other member starts at its initial value.
    AnsysModelWriter(std::ostream& out, KTools::FemModel* model, AnsysOutOptions* options, int mode)
        : out(out), model(model), options(options), mode(mode)
    {
    }
    AnsysModelWriter(const AnsysModelWriter&) = delete;
    AnsysModelWriter& operator=(const AnsysModelWriter&) = delete;
    ~AnsysModelWriter() = default;

    // ----- Frame (ansys_model_writer.cpp) -----
    /// The whole deck, piece by piece, in its fixed order.
    void Write();
    /// /BATCH, /CWD, /FILNAME, /CONFIG, /NERR (with a deck file name), the fixed opening lines,
    /// /TITLE and the kept "ANS_TITLE" section.
    void WriteHeader();
    /// The kept lines of the model value `name`, leaving out what the deck writes itself.
    void WriteSection(const KTools::String& name);
    /// The kept blocks of a static load step (not in mode 0).
    void WriteStepBlocks(int step);
    /// The kept modal blocks of a load step (not in mode 0).
    void WriteModalStepBlocks(int step);
    /// The substep control and "solve" of a static load step (mode 1 only).
    void WriteSubstepsAndSolve(int step);
    /// The finish lines and the kept post-solution lines that close a load step (not in mode 0).
    void EndLoadStep(int step);
    /// crackTipFrames from the model value "ct_jint", three axes per crack front.
    void CollectCrackTipFrames();

    // ----- Mesh (ansys_writer_mesh.cpp) -----
    /// ET and KEYOP lines: the model's element-type tables, then 185, 186 and 187 when missing,
    /// then the types of other elements.
    void WriteElementTypes();
    /// The NBLOCK of the nodes and reference nodes; leaves the stream in scientific notation with
    /// 12 digits after the point.
    void WriteNodes();
    /// The EBLOCK of the solid and other elements, then the contact and SURF154 surfaces.
    void WriteElements();
    /// Commands that rebuild contact surfaces on the "contact_surface_" node sets.
    void WriteContactSurfaces();
    /// Commands that rebuild SURF154 surfaces on the "surf154_nodes" node sets.
    void WriteSurf154Surfaces();
    /// CMBLOCK components of the node and element sets and of the crack-front templates.
    void WriteComponents();
    /// Sorts, drops repeated ids and range-encodes in place (a negative entry -n closes a range
    /// through n).
    void CompressIdList(KTools::List<int>& ids);
    /// The item lines of a CMBLOCK: eight entries of 10 columns to a line.
    void WriteIdList(const KTools::List<int>& ids);

    // ----- Coordinate systems (ansys_writer_coord_sys.cpp) -----
    /// One LOCAL line per local coordinate system of the model (nodal rotation systems left
    /// out), then one per crack-tip frame, whose numbers go to crackTipCoordSysNumbers. Leaves
    /// the stream's precision at 8.
    void WriteLocalCoordSystems();

    // ----- Tables (ansys_writer_tables.cpp) -----
    /// Adds to `used` the table references (with their percent signs) of every load step: the
    /// conditions that take their values from a table, the step's "ansys_table_" list and its
    /// native pressures that use a table. An empty reference is never added.
    void CollectUsedTables(KTools::Set<KTools::String>& used);
    /// Modes 1 and 2: the kept "PREP7" section, the stored definitions of the used tables
    /// (unless "PREP7" declares a used table itself) and one *SET line per pilot or pretension node.
    void WriteTablesForAnalysis();
    /// Mode 0: the *DIM blocks of used tables out of "PREP7", then the stored definitions of
    /// the used tables; nothing when the model keeps no "PREP7" section.
    void WriteTablesForModel();

    // ----- Materials, couplings and loads (their own files) -----
    void WriteMaterials();
    void WriteCouplings();
    void WriteLoadStepClearing();
    void WriteLoads();
    /// The supports of the model data (load step 0: an ABAQUS *BOUNDARY before the first step),
    /// which hold in every load step: written where the first load step begins, they stand in
    /// all of them as D does, and a deck read back holds them in its first load step.
    void WriteModelDataSupports();
    void WriteResetCte();

    // ----- Contour integrals, local merge, initial strain (ansys_writer_macros.cpp) -----
    /// One CINT calculation per "FRONT_NODES_<n>" node set (any letter case).
    void WriteJIntegralMacro();
    /// Merges the flagged local components into the flagged global ones (connection type 0,
    /// mid-side nodes removed); nothing unless every condition holds.
    void WriteLocalMergeMacro();
    /// Reads the initial-strain files inside ANSYS, maps them onto the nodes, imposes them.
    void WriteInitialStrainMacro();

    // ----- Contact pairs and ties (ansys_writer_contact.cpp) -----
    /// The global-local tie: constraint equations (type 1) or a contact pair (type 2).
    void WriteGlobalLocalConnection();
    /// Contact between the two crack faces, with its companion pair when symmetric.
    void WriteCrackFaceContact();
    /// The user's contact pairs and constraint-equation ties between components.
    void WriteContactDefinitions();
    /// One target surface on `targetComps` and one contact surface on `contactComps`.
    void WriteContactPair(const KTools::List<KTools::String>& targetComps, int targetType,
                          const KTools::List<KTools::String>& contactComps, int contactType);

    // ----- Results extraction (ansys_writer_results.cpp) -----
    /// The post-processing block that makes ANSYS write the DTP results file.
    void WriteResultsMacro();
    /// Node masks and print vectors of the output nodes (and contact nodes).
    void WriteResultsArrays();
    /// Displacement, temperature and contact-pressure tables of one result set.
    void WriteResultsStepBlock();

    // ----- Members -----
    std::ostream& out;                  ///< every line of the deck goes here
    KTools::FemModel* model;            ///< the model written; not owned
    AnsysOutOptions* options;           ///< run options; not owned
    int mode;                           ///< writer mode (AnsysWriterMode)
    KTools::String deckFileName;        ///< names the deck; its directory and base name go into the header
    KTools::String jobName;             ///< base name of deckFileName, at most 31 characters
    int currentStep = 0;                ///< index of the load step being written
    bool modalAnalysis = false;         ///< the model holds "modal_analysis"
    bool contactDefined = false;        ///< contact pairs were written
    bool finishWritten = false;         ///< a finish line since the loads of the current load step
    bool cteZeroed = false;             ///< the zero-CTE block is in force
    KTools::Dict<int, int> templateNodes;   ///< ids of the crack-front template nodes
    KTools::Dict<int, int> templateElems;   ///< ids of the crack-front template elements
    KTools::List<KTools::Set<int>> ringElemSets;  ///< element ids of each template ring
    KTools::Set<int> midsideNodes;      ///< mid-side node ids; filled only for linear output
    int highestEtNumber = 0;            ///< highest element type number written from the sections
    KTools::Dict<int, int> etNumberOfType;  ///< ANSYS type (185, 186, 187, 42) -> its element type number
    KTools::Dict<int, int> writtenEtTypes;  ///< element type number -> ANSYS type of every ET line
    KTools::Set<int> definedMaterials;  ///< material numbers defined in the deck
    KTools::Set<int> definedRealSets;   ///< real constant set numbers defined in the deck
    KTools::Set<int> definedElemTypes;  ///< element type numbers defined in the deck
    /// Crack front index -> the three axes of its local frame.
    KTools::Dict<int, KTools::List<KTools::Vec3D>> crackTipFrames;
    /// Crack front index -> the LOCAL number written for its frame.
    KTools::Dict<int, int> crackTipCoordSysNumbers;
};

/// The three angles, in degrees, of the ANSYS rotation that turns the global axes into the frame
/// of unit axes r0, r1, r2, in the order of the LOCAL command (THXY, THYZ, THZX) and of
/// KTools::FemModel::CoordSys angles; (0, 0, 0) when no rotation reproduces the frame within 1e-4.
KTools::Vec3D AnglesFromAxes(const KTools::Vec3D& r0, const KTools::Vec3D& r1, const KTools::Vec3D& r2);

/// Writes the whole deck of the model in `mode` (AnsysWriterMode) to `out` and returns true.
/// The caller opens and closes the stream; what a piece of the writer throws passes through.
bool WriteAnsysModel(std::ostream& out, KTools::FemModel& model, AnsysOutOptions& options, int mode,
                     const KTools::String& deckFileName);
