#pragma once
// The NASTRAN model writer: a KTools::FemModel as one NASTRAN input text for an analysis run,
// in a fixed order of blocks, with the text the reader kept put back at its section's place,
// and the field formatting every card writer shares. Borrows the stream, the model and the
// options for one write; single-threaded.
#include <charconv>
#include <cstddef>
#include <ostream>
#include <string>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/nastran/nastran_out_options.hpp"

/// Writes `model` to `out` in `writeMode` (0: a local model on its way to a merge; 1: the input
/// of a run; 2: a model file on request). Answers true; throws
/// NastranModelWriter::NonFiniteValueError for a value no NASTRAN reads and
/// NastranModelWriter::TableIdError when a generated table has no id left (what was written
/// before it stays in the stream: write to a temporary file and drop it on failure).
bool WriteNastranModel(std::ostream& out, KTools::FemModel& model, const NastranOutOptions& options, int writeMode);

class NastranModelWriter {
public:
    /// A NaN or an infinite value was to be written: NASTRAN reads neither. Carries the card it
    /// belongs to (keyword and id, as the writer names it) and the value.
    class NonFiniteValueError : public KTools::ExceptBase {
    public:
        static constexpr int kCode = 141;
        NonFiniteValueError(const KTools::String& cardName, double badValue);
        const KTools::String& Card() const { return card; }
        double Value() const { return value; }

        KTools::String card;
        double value;
    };
    /// A temperature table was to be generated, but the kept TABLEM card with the highest id
    /// leaves it no id that fits the 8 columns of a MATT field (the highest is 99,999,999).
    /// Carries that kept card's line and the id the table would have had.
    class TableIdError : public KTools::ExceptBase {
    public:
        static constexpr int kCode = 141;
        TableIdError(const KTools::String& keptLine, long long tableId);
        const KTools::String& KeptLine() const { return keptLine_; }
        long long TableId() const { return tableId_; }

    private:
        KTools::String keptLine_;
        long long tableId_;
    };
    /// The highest table id a MATT field holds.
    static constexpr long long kLargestTableId = 99999999;

    NastranModelWriter(std::ostream& out, KTools::FemModel& model, const NastranOutOptions& options, int writeMode);
    ~NastranModelWriter();
    NastranModelWriter(const NastranModelWriter&) = delete;
    NastranModelWriter& operator=(const NastranModelWriter&) = delete;

    /// The whole text, in the fixed block order.
    void WriteModel();
    /// "BEGIN BULK", the kept "BEGINBULK" text and the combination cards of the run.
    void WriteBeginBulk();
    /// The lines kept under `section`: the model's (index 0) or a subcase's (index > 0, with
    /// its output requests sorted out and a punched displacement request added when missing).
    void WritePassThrough(const KTools::String& section, int loadStep);

    // ----- Grids, elements, coordinate systems (nastran_writer_mesh.cpp) -----
    void WriteGrids();
    void WriteElements();
    void WriteCoordSystems();

    // ----- Field formatting shared by the card writers -----
    /// A real in one small field of 8 columns ("0.0", "%g" with a point, or a shortened
    /// exponent form); a text wider than 8 is logged as "%s exceeds field width of 8" and
    /// used. Throws NonFiniteValueError naming `card` for a NaN or an infinity.
    static KTools::String FormatReal8(double value, const KTools::String& card = KTools::String());
    /// A real in 16 columns ("%16.7g", with ".0" for an integral value). Throws as FormatReal8.
    static KTools::String FormatReal16(double value, const KTools::String& card = KTools::String());
    /// A computed real right-aligned in `width` columns, as std::to_chars writes it in `format`
    /// at `precision` (a subnormal as 0). Throws NonFiniteValueError naming `card` for a NaN or
    /// an infinity.
    static std::string RealField(double value, std::chars_format format, int precision, std::size_t width,
                                 const char* card);
    /// A card of small fields: the keyword in 8 columns, then the fields as given, eight to a
    /// line, continued with "+" and "+       ".
    static void WriteSmallCard(std::ostream& out, const KTools::String& keyword, const KTools::List<KTools::String>& fields);
    /// The same with four 16-column fields to a line, continued with "*" and "*       ".
    static void WriteLargeCard(std::ostream& out, const KTools::String& keyword, const KTools::List<KTools::String>& fields);
    /// The value field and the table-id field of a property given as (temperature, value)
    /// points, appended to the two lists: no point gives FormatReal16(0) and 8 blanks; one point
    /// its value and 8 blanks; more points FormatReal16(1.0) and `nextTableId` in 8 columns, the
    /// table joining `pendingTables` (written later as TABLEM cards) and the id counting up.
    static void FormatTableValue(const KTools::InterpFunc& table, KTools::List<KTools::String>& valueFields,
                                 KTools::List<KTools::String>& tableIdFields, KTools::List<KTools::InterpFunc>& pendingTables,
                                 int& nextTableId);
    // ----- Executive and case control (nastran_writer_control.cpp) -----
    /// The executive control (the kept lines or a fixed block), CEND, the title and the kept
    /// global lines.
    void WriteExecutive();
    /// The global selections and one SUBCASE block per load step after the first.
    void WriteCaseControl();
    /// Rewrites the DISPLACEMENT requests among `lines` so that the code punches what the
    /// system reads back.
    void RewriteOutputRequests(KTools::List<KTools::String>& lines);

    // ----- Properties and materials (nastran_writer_materials.cpp) -----
    void WriteProperties();
    void WriteMaterials();
    /// One TABLEM2* card of `tid` whose x, y texts (16 columns each, "ENDT" last) are `texts`.
    static void WriteMaterialTable(std::ostream& out, int tid, const KTools::List<KTools::String>& texts);

    // ----- Node sets (nastran_writer_sets.cpp) -----
    /// The bulk SET1 cards of the model's node sets, each after its "$ Set: " name line.
    void WriteNodeSets();
    /// One SET1 card: `sid` and the ids of `set` the model holds, as WrittenIds gives them.
    void WriteSetIds(const KTools::FemModel::IdSet& set, int sid, bool inSetOrder = false);
    /// Case-control sets of the output requests: the template nodes, the cracked submodel's
    /// nodes and the nodes of the crack surfaces.
    void WriteTemplateNodeSet();
    void WriteCrackedSubmodelSet();
    void WriteCrackPairSet();

    // ----- Loads (nastran_writer_loads.cpp) -----
    /// One writer per load condition (FORCE, MOMENT, PRESS, ACCEL), once per condition name.
    void WriteLoads();
    void WriteForce(const KTools::FemModel::BoundCond& bc);
    void WriteMoment(const KTools::FemModel::BoundCond& bc);
    void WritePressure(const KTools::FemModel::BoundCond& bc);
    void WriteGravity(const KTools::FemModel::BoundCond& bc);
    void WriteRotationalForce(const KTools::FemModel::BoundCond& bc);
    /// SPC* or SPCD* lines of a displacement condition; TEMP* lines or a TEMPD card.
    void WriteConstraint(const KTools::FemModel::BoundCond& bc);
    /// An SPC1 card fixing component `digit` of `nodes` in set `sid`; false, writing nothing,
    /// when an id does not fit its 8 columns.
    bool WriteSpc1(int sid, int digit, const KTools::List<int>& nodes);
    void WriteTemperature(const KTools::FemModel::BoundCond& bc);
    /// The LOAD combination cards of the load steps, one per LOAD id.
    void WriteLoadCombinations();
    /// The element-node indices of the grids G1 and G34 that name face `face` of the solid
    /// element on a PLOAD4 card; `g34Index` is -1 for a triangular wedge face, which needs none.
    /// Both are -1 for an element that is not solid.
    static void Pload4CornerNodes(const KTools::FemModel::Elem& elem, int face, int& g1Index, int& g34Index);
    /// Continues a BSURFS-like line the caller has started with the faces `faceKeys` (element id
    /// * 10 + face): each element id and the grids at the first three places of its face, in 8
    /// columns; continued with "+ " after the first face and after every second one. The list
    /// stops at the first face of an element that is not solid. Ends the line.
    void WriteFaceGrids(const KTools::List<int>& faceKeys);
    /// A case-control id list after a "SET n = " prefix: values[0..lastIndex], zeros left out,
    /// ", " between them, lines broken before 62 columns and continued with a blank.
    void WriteIdList(const KTools::List<int>& values, int lastIndex);

    // ----- Rigid elements (nastran_writer_rigid.cpp) -----
    /// RBE2 cards of the kRbe2 rigid-element records, with the grids the model still holds.
    void WriteRbe2();
    /// An RBE2 record read from an RBAR: the RBAR card again, with `eid` and its grids as
    /// written; false for any other record.
    bool WriteRigidBar(const KTools::FemModel::Constraint& record, int eid);
    /// RBE3 cards of the kRbe3 records; mid-side grids left out when "Apply RBE3 to midsides:"
    /// is off.
    void WriteRbe3();
    /// The MPC cards of equations read from a NASTRAN deck, as they were read.
    void WriteMpcCards();

    // ----- Connections (nastran_writer_contact.cpp) -----
    /// BCTSET, BCTPARM, BSURFS and BCRPARA cards of the model's contact pairs (NX only).
    void WriteContacts();
    /// BGSET, BGPARM, BSURFS and BCRPARA cards of the model's ties (NX only).
    void WriteTies();
    /// CYCSET cards of the cyclic ties and the kept CYCAXIS cards (NX only).
    void WriteCyclicSymmetry();
    /// The contact of the crack faces "all_main_side_nodes" and "all_mate_side_nodes" with the
    /// run options' crack-face contact record, under two new BSURFS ids.
    void WriteCrackFaceContact();
    /// The contact or glue between the local and the global model.
    void WriteCouplingContact();
    /// The extra contacts and constraints of the run options.
    void WriteExtraConnections();
    /// Whether the writers above write a connection; the case control selects only those.
    /// With `warn` the reason a connection is dropped is logged.
    bool PairWritten(const KTools::FemModel::ContactPair& pair, bool warn);
    bool TieWritten(const KTools::FemModel::Tie& tie, const char* data, bool warn);
    bool CrackFaceContactWritten(bool warn);
    bool CouplingContactWritten() const;
    bool ExtraConnectionsWritten() const;

    // ----- Writer state -----
    std::ostream& out;
    KTools::FemModel& model;
    const NastranOutOptions& options;
    int writeMode;
    KTools::String version;                 ///< "NX" or "MSC"
    KTools::Dict<int, int> midsideNodes;    ///< skipped with linear output
    KTools::Dict<int, int> templateNodes;
    KTools::Dict<int, int> templateElems;
    KTools::List<KTools::Dict<int, int>> templateRings;
    int bgaddId = -1;                       ///< combination cards the case-control writers fill
    KTools::List<int> bgaddMembers;
    int bctaddId = -1;
    KTools::List<int> bctaddMembers;
    int cycaddId = -1;
    KTools::List<int> cycaddMembers;
    int dispOutputSetId = -1;               ///< the output node set, once written
    int couplingMode = 0;                   ///< 1: the local model of a global/local analysis
    int crackSurfSetId = -1;                ///< the case-control set of the crack-surface nodes
    bool punchPresent = false;              ///< a punched DISPLACEMENT request was met
    KTools::List<int> contactSetIds;        ///< contact sets the case control selects
    KTools::List<int> glueSetIds;
    KTools::List<int> cyclicSetIds;
    KTools::Dict<int, int> refNodeIds;      ///< reference node id -> id written on its card
    KTools::Dict<KTools::String, int> writtenConditions;
    KTools::Dict<int, int> writtenBsurfs;   ///< BSURFS ids written by the connection writers
    int highestBsurfsId = 1;
    int surfSetCounter = 0;                 ///< ids of the surface sets the writers make

private:
    /// Whether an id is a node or a reference node the written model holds.
    bool WrittenNode(int id) const;
    /// The ids of `set` that are written nodes, each once: ascending, or with `inSetOrder` in the
    /// set's own order (the first of repeated ids kept).
    KTools::List<int> WrittenIds(const KTools::FemModel::IdSet& set, bool inSetOrder = false) const;
    /// A case-control SET: its comment line, "SET n = " and the ids.
    void WriteCaseControlSet(const char* comment, int number, const KTools::List<int>& ids);

    /// The id a rigid element is written under: its own unless a solid element has it.
    int RigidElementId(int eid);
    /// The id the grid writer gave a grid.
    int WrittenGridId(int grid) const;
    /// The dependent grids of a rigid element the written model holds.
    KTools::List<int> RigidGrids(const KTools::FemModel::Constraint& record, bool dropMidsides) const;
    /// A GRID* card for an independent grid the model no longer holds, at its recorded point.
    void WriteIndependentGrid(const KTools::FemModel::Constraint& record, int grid, bool withSystem);
    /// The surface set of that name, made from the node set of that name when missing.
    KTools::FemModel::IdSet* SurfaceSetNamed(const KTools::String& name);
    /// The surface sets of the first main and mate names; false, with the missing name, when
    /// either cannot be had.
    bool ConnectionSets(const KTools::List<KTools::String>& main, const KTools::List<KTools::String>& mate,
                        KTools::FemModel::IdSet*& mainSet, KTools::FemModel::IdSet*& mateSet, KTools::String& missing);
    void WarnDropped(const KTools::String& surface);
    /// "BSURFS", the id and the faces of `set` (none when null).
    void WriteSurface(int id, const KTools::FemModel::IdSet* set);
    /// A small-field card: `id`, then the texts of `fields` after the first; nothing when null.
    void WriteFieldsCard(const char* keyword, int id, const KTools::List<KTools::String>* fields);
    /// Enters `id` among the written BSURFS ids; false when it was there.
    bool FirstWrite(int id);
    void WriteSurfaceOnce(int id, const KTools::FemModel::IdSet* set, const KTools::List<KTools::String>* parameters);
    /// BSURFS and a flexible BCRPARA of a glue surface, once per id.
    void WriteFlexSurface(int id, const KTools::FemModel::IdSet* set);
    /// Two new BSURFS ids above the highest: the surface sets' ids when they are.
    void NewSurfaceIds(int mainSetId, int mateSetId, int& mainId, int& mateId);
    /// "BCTSET" of a contact of the run options between two BSURFS ids.
    void WriteContactSet(const NastranContactOpts& opts, int mainId, int mateId);

    /// An ADD card: the id and its members right-aligned in 8, six members on the first line.
    void WriteAddCard(const char* keyword, int id, const KTools::List<int>& members);
};
