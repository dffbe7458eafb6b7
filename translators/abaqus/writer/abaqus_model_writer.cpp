/*
 * Writes a finite element model to a stream as an Abaqus input deck. WriteAbaqusModel sets up the
 * number locale, fills the writer's tables of midside and template nodes, and hands over to
 * WriteMain, which sends the keyword blocks out in a fixed order: nodes, elements, sets,
 * properties, constraints, then the load steps. Node sets go through shared helpers that sort ids,
 * fold them into runs and choose between a plain list and the GENERATE form. A table of upper-case
 * names already written, kept for the life of the writer, stops a node set from being defined
 * twice by those helpers.
 */
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/reader/abaqus_reader_sets.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/common/record_buffer.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::UPair;

namespace {

// Whether the generate form (one "first,last" line per run) is shorter than a list of 16 ids a
// line, estimated from the digits of the highest id.
bool GenerateIsShorter(int highestId, int runs, int count)
{
    // Guards the logarithm below, which has no finite value for 0 and none at all for a negative
    // id.
    if (highestId <= 0) return false;
    const int d = static_cast<int>(std::log10(static_cast<double>(highestId)));
    // The integer division makes the right side 0 for fewer than 16 ids, so small sets stay plain
    // lists. Worked case: highest id 1000 gives d = 3, and 100 ids give 81 * 6 = 486 on the right
    // against 10 per run on the left, so up to 48 runs still favour GENERATE.
    return 2LL * (d + 2) * runs < static_cast<long long>(16 * d + 33) * (count / 16);
}

}  // namespace

// A comma separates fields on a keyword line, so a name holding one has to be quoted to stay a
// single field; a name without blank, tab or comma comes back unchanged.
String AbaqusQuotedName(const String& name)
{
    const bool needsQuotes = name.Find(' ') >= 0 || name.Find('\t') >= 0 || name.Find(',') >= 0;
    return needsQuotes ? String("\"") + name + "\"" : name;
}

// Each id is followed by a comma, the last one included, and 18 ids come out as a line of 16 and a
// line of 2. An empty list writes no line.
void WriteIdList(std::ostream& out, const List<int>& ids)
{
    DeckRecords::RecordBuffer buffer(out);
    int onLine = 0;
    for (int id : ids) {
        buffer.Int(id, 0);
        buffer.Char(',');
        if (++onLine == 16) {
            buffer.Char('\n');
            onLine = 0;
        }
    }
    // A list whose length is a multiple of 16 has had its last line ended in the loop; a second
    // newline here would leave a blank data line.
    if (onLine != 0) buffer.Char('\n');
    buffer.Flush();
}

// Continues a keyword line the caller has left open, so the caller must not have written its
// newline yet. A run of one id is written with equal ends, such as "7, 7, 1".
void AbaqusModelWriter::WriteRuns(const List<UPair<int>>& runs)
{
    // The form in which a set read with GENERATE is written back, so that a set written in
    // ranges and read back is written again as the same text.
    out << ", GENERATE\n";
    for (const UPair<int>& run : runs) out << run.first << ", " << run.second << ", 1\n";
}

namespace {

// Sorts ids ascending, repeats kept. The ids of a model's set mostly fill the range between the
// smallest and the largest well: they are counted into that range and read off in order, which
// is faster than a comparison sort of a few million ids; ids spread thinner are sorted.
void SortIds(List<int>& ids)
{
    // Also takes the empty list out, for which the two iterators below could not be dereferenced.
    if (std::is_sorted(ids.begin(), ids.end())) return;
    const auto [low, high] = std::minmax_element(ids.begin(), ids.end());
    // Widened before subtracting, as the distance between a large negative and a large positive id
    // does not fit an int.
    const long long span = static_cast<long long>(*high) - *low + 1;
    // Bounds the memory of the counting table: 10 ids may span up to 1064 values, a million ids
    // about four million. The constant lets short lists use counting even when they are fairly
    // spread out.
    if (span > 4LL * ids.Count() + 1024) {
        std::sort(ids.begin(), ids.end());
        return;
    }
    // The minimum is copied because low points into ids, which the last loop overwrites while it
    // still needs the value.
    const int first = *low;
    std::vector<int> counts(static_cast<std::size_t>(span), 0);
    for (const int id : ids) ++counts[static_cast<std::size_t>(static_cast<long long>(id) - first)];
    int i = 0;
    for (std::size_t k = 0; k < counts.size(); ++k)
        for (int n = counts[k]; n > 0; --n) ids[i++] = static_cast<int>(first + static_cast<long long>(k));
}

}  // namespace

// Sorts the caller's list in place as a side effect, which WriteNodeSet relies on when it falls
// back to a plain list. Ids 7, 3, 4, 5 give the runs (3,5) and (7,7). A repeated id does not match
// the expected next one and opens a new run, so 3, 3, 4 gives (3,3) and (3,4).
List<UPair<int>> CompressIdRanges(List<int>& ids)
{
    SortIds(ids);
    List<UPair<int>> runs;
    if (ids.Count() == 0) return runs;
    int start = ids[0];
    // Held as long long so that the successor of the largest int does not overflow.
    long long expected = static_cast<long long>(ids[0]) + 1;
    for (int i = 1; i < ids.Count(); ++i) {
        if (ids[i] != expected) {
            runs.Append(UPair<int>{start, static_cast<int>(expected - 1)});
            start = ids[i];
        }
        expected = static_cast<long long>(ids[i]) + 1;
    }
    // The loop stores a run when the next one begins, so the last run is still open here.
    runs.Append(UPair<int>{start, ids[ids.Count() - 1]});
    return runs;
}

// Returns the keys of a table in ascending order, whatever order the table iterates in. Keys are
// unique, so one presence bit per id is enough and no counts are needed.
template <class Table>
List<int> AbaqusModelWriter::AscendingIds(const Table& table)
{
    List<int> ids;
    int highest = 0;
    bool negative = false;
    for (auto it = table.Begin(); it.Valid(); it.Next()) {
        ids.Append(it.Key());
        highest = std::max(highest, it.Key());
        negative = negative || it.Key() < 0;
    }
    // Legal ids reach 999,999,999: an index over the whole range is used only when the ids
    // fill at least a quarter of it.
    if (negative || static_cast<long long>(highest) > 4LL * ids.Count()) {
        // Negative ids must take this way too, since they cannot index the presence table.
        // Otherwise density decides: 100 ids with highest 400 use the table, with highest 401 they
        // are sorted.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // The extra slot makes the highest id itself a valid index. An empty table gets one unset slot
    // and so yields an empty list.
    std::vector<bool> present(static_cast<size_t>(highest) + 1, false);
    for (int id : ids) present[static_cast<size_t>(id)] = true;
    List<int> ordered;
    for (int id = 0; id <= highest; ++id)
        if (present[static_cast<size_t>(id)]) ordered.Append(id);
    return ordered;
}

// The element writer orders its ids through the same index.
template List<int> AbaqusModelWriter::AscendingIds(const Dict<int, FemModel::Elem>& table);

AbaqusModelWriter::AbaqusModelWriter(std::ostream& stream, FemModel& written, const AbaqusOutOptions& runOptions,
                                     int mode)
    : out(stream), model(written), options(runOptions), outputMode(mode)
{
}

void AbaqusModelWriter::WriteHeading()
{
    out << "*Heading\n";
    String title;
    if (model.modelValues.Contains(Names::kTitle))
        out << FemModel::GetStringValue(model.modelValues, title, Names::kTitle).CStr() << '\n';
    else
        out << "model from KELVANE\n";
}

// Writes back the lines stored in the model under the given key, and nothing if the key is absent.
// Lines are split just to recognise *NMAP; the others go out from the stored text, so their
// spacing and case are kept.
void AbaqusModelWriter::WriteModelBlock(const char* kind)
{
    if (!model.modelValues.Contains(kind)) return;
    const List<String>* lines = FemModel::GetStringListValue(static_cast<const FemModel::ValueDict&>(model.modelValues), kind);
    for (const String& line : *lines) {
        // A blank line kept in a block is data (a *SPRING's first line for SPRINGA).
        if (line.IsEmpty()) {
            out << '\n';
            continue;
        }
        List<String> fields = line.Split(',');
        if (fields.Count() == 0) continue;
        if (fields[0].ToUpper() == "*NMAP") {
            // A mapping keeps its place, now over all nodes: its node set is not written back.
            bool replaced = false;
            for (int i = 1; i < fields.Count() && !replaced; ++i) {
                // The first NSET= field is the one replaced, matched without regard to case; its
                // own spelling of the keyword is kept. A *NMAP line without such a field drops
                // through and is written unchanged.
                if (!(fields[i].Substring(0, 5).ToUpper() == "NSET=")) continue;
                fields[i] = fields[i].Substring(0, 5) + Names::kAllNodes;
                replaced = true;
            }
            if (replaced) {
                String joined = fields[0];
                for (int i = 1; i < fields.Count(); ++i) joined += String(", ") + fields[i];
                out << joined.CStr() << '\n';
                continue;
            }
        }
        out << line.CStr() << '\n';
    }
}

void AbaqusModelWriter::WriteNodes()
{
    // Node lines take their format from the record buffer. This setting is for doubles sent
    // straight to the stream, and it stays in force after the method ends.
    out.setf(std::ios::scientific, std::ios::floatfield);
    out.precision(11);
    out << (outputMode == kAbaqusOutAnalysis ? "*Node, nset=all_nodes\n" : "*Node\n");
    // "%8d,%19.11e,%19.11e,%19.11e" per node.
    const auto writeNodes = [this](const std::vector<const FemModel::Node*>& written) {
        DeckRecords::WriteRecordsInOrder(out, written.size(), [&written](std::size_t i, DeckRecords::RecordBuffer& buffer) {
            const FemModel::Node& node = *written[i];
            buffer.Int(node.id, 8);
            for (const double value : {node.position.x, node.position.y, node.position.z}) {
                buffer.Char(',');
                buffer.Real(value, 19, 11);
            }
            buffer.Char('\n');
        });
    };
    std::vector<const FemModel::Node*> written;
    const List<int> ids = AscendingIds(model.nodes);
    written.reserve(static_cast<std::size_t>(ids.Count()));
    for (int id : ids) {
        // For linear output the midside nodes are left out here, and WriteNodeSet drops the same
        // ids, so that the sets it writes do not name nodes the deck lacks.
        if (Linear() && midsideNodes.Contains(id)) continue;
        // The vector holds pointers to the model's own nodes, so the node tables must not change
        // until the records are written.
        written.push_back(model.nodes.Lookup(id));
    }
    writeNodes(written);
    written.clear();
    // Reference nodes follow in a block of their own, without a set name, so they do not join
    // all_nodes. One whose id is also an ordinary node is skipped, or that id would be defined
    // twice.
    for (auto it = model.refNodes.Begin(); it.Valid(); it.Next())
        if (!model.nodes.Contains(it.Key())) written.push_back(&it.Value());
    if (written.empty()) return;
    out << "*Node\n";
    writeNodes(written);
}

namespace {

// A coordinate as a *Node line writes it, read back.
double AsWritten(double value)
{
    return KTools::AtofC(DeckNumbers::NumberText(value, std::chars_format::scientific, 11));
}

}  // namespace

// Changes the model itself: each coordinate becomes the value its 11-decimal scientific text
// stands for, so 1/3 becomes 0.333333333333. Geometry computed afterwards then rests on the same
// numbers as the deck.
void RoundToDeckCoordinates(FemModel& model)
{
    const auto round = [](FemModel::Node& node) {
        node.position.x = AsWritten(node.position.x);
        node.position.y = AsWritten(node.position.y);
        node.position.z = AsWritten(node.position.z);
    };
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) round(it.Value());
    for (auto it = model.refNodes.Begin(); it.Valid(); it.Next()) round(it.Value());
}

// Writes a set once per name, compared without regard to case; a later call with the same name
// writes nothing. The caller's list may come back shortened or sorted, so a caller that needs the
// original must copy it first.
void AbaqusModelWriter::WriteNodeSet(const String& name, List<int>& ids, bool unsorted)
{
    if (ids.Count() == 0) return;
    const String upper = name.ToUpper();
    if (writtenNodeSets.Contains(upper)) return;
    writtenNodeSets.Insert(upper, 0);
    if (Linear() && midsideNodes.Count() > 0) {
        List<int> kept;
        for (int id : ids)
            if (!midsideNodes.Contains(id)) kept.Append(id);
        ids = kept;
    }
    out << "*Nset,Nset=" << name.CStr();
    if (unsorted) out << ",unsorted";
    // An unsorted set skips the runs altogether, because both the sorting and the GENERATE form
    // would lose its order.
    if (!unsorted) {
        const List<UPair<int>> runs = CompressIdRanges(ids);
        // Depends on highestNodeId being current, which is why WriteMain updates the id ranges
        // before any set is written. If the test fails, the list below goes out in the ascending
        // order CompressIdRanges left it in.
        if (outputMode == kAbaqusOutAnalysis && GenerateIsShorter(model.idRanges.highestNodeId, runs.Count(), ids.Count())) {
            WriteRuns(runs);
            return;
        }
    }
    out << '\n';
    WriteIdList(out, ids);
}

void AbaqusModelWriter::WriteNodeSetFromKeys(const String& name, const Dict<int, int>& keys, bool unsorted)
{
    if (keys.Count() == 0 || writtenNodeSets.Contains(name.ToUpper())) return;
    List<int> ids;
    for (auto it = keys.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    WriteNodeSet(name, ids, unsorted);
}

void AbaqusModelWriter::WriteNodeSets()
{
    auto exists = [this](int id) { return model.nodes.Contains(id) || model.refNodes.Contains(id); };
    for (int setId : SortedKeys(model.nodeSets)) {
        const FemModel::IdSet& set = *model.nodeSets.Lookup(setId);
        const String lower = set.name.ToLower();
        const bool ordered = (set.flags & FemModel::IdSet::kOrderedList) != 0;
        // These names are kept out of the loop; the sets of all nodes and of template nodes are
        // written after it from the writer's own data.
        if (lower == Names::kAllNodes || lower == Names::kAllTemplateNodes || lower == Names::kAllCrackNodePairs) continue;
        List<int> ids;
        if (lower.Substring(0, 12) == "front_nodes_") {
            set.GetNodeIds(ids, true);
            const List<int> order = ids;
            // The marker line has to stand ahead of its set, so the conditions under which
            // WriteNodeSet returns early are tested here first; otherwise a marker could appear
            // with no set behind it.
            if (ids.Count() > 0 && !writtenNodeSets.Contains(lower.ToUpper()) && ClosedFrontMark::IsClosedFront(set))
                out << AbaqusSets::kClosedFrontMarker << lower.CStr() << '\n';
            WriteNodeSet(lower, ids, ordered);
            if (options.contour_integral && ordered) {
                // One crack-tip set per front node, numbered by the front from 1.
                const int front = KTools::AtoiC(lower.Substring(12, -1).CStr());
                for (int id : order) {
                    const String name = String::Format("CT_%d_%d", front + 1, id);
                    // A crack-tip set read back from a written deck is not written a second time.
                    writtenNodeSets.Insert(name.ToUpper(), 0);
                    out << "*Nset,Nset=" << name.CStr() << '\n' << id << '\n';
                }
            }
            continue;
        }
        if (lower.Substring(0, 17) == "front_temp_nodes_" || lower == Names::kAllFrontNodes || lower == Names::kAllMainSideNodes ||
            lower == Names::kAllMateSideNodes) {
            // A template set lists its nodes slice by slice, ring by ring: the template is read
            // back from that order, which sorted ranges would lose. The reader keeps these sets
            // in the order written.
            set.GetNodeIds(ids, true);
            WriteNodeSet(lower, ids, ordered);
            continue;
        }
        // Such a set refers to all_nodes by name instead of listing every id.
        if ((set.flags & FemModel::IdSet::kWholeModel) != 0) {
            out << "*Nset, nset=" << set.name.CStr() << "\nall_nodes\n";
            continue;
        }
        // Unions are left to WriteUnionNodeSets, which runs once the sets they name have been
        // written.
        if ((set.flags & FemModel::IdSet::kUnion) != 0 || set.Count() == 0) continue;
        if (set.values && set.values->Contains(kValuesOnlySet)) continue;
        set.GetNodeIds(ids, true);
        // A set none of whose ids is a node or reference node of the model is dropped; one
        // existing id is enough to keep it.
        bool any = false;
        for (int id : ids) any = any || exists(id);
        if (!any) continue;
        // The id list of a range set holds triples of first, last and increment, written back as
        // they are. This keeps increments other than 1, such as "1, 9, 2", which runs from
        // CompressIdRanges could not express.
        if ((set.flags & FemModel::IdSet::kRanges) != 0 && !ordered) {
            out << "*Nset,Nset=" << set.name.CStr() << ", GENERATE\n";
            for (int i = 0; i + 2 < set.idList.Count(); i += 3)
                out << set.idList[i] << ", " << set.idList[i + 1] << ", " << set.idList[i + 2] << '\n';
            continue;
        }
        WriteNodeSet(set.name, ids, ordered);
    }
    WriteNodeSetFromKeys(Names::kAllTemplateNodes, templateNodes, false);
    // With distinct positive ids, a count equal to the highest id means there are no gaps, so five
    // nodes up to id 5 need just the range 1 to 5. Linear output is excluded because its dropped
    // midside nodes leave gaps.
    if (model.nodes.Count() == model.idRanges.highestNodeId && model.nodes.Contains(1) && !Linear()) {
        out << "*Nset,Nset=all_nodes,generate\n    1, " << model.idRanges.highestNodeId << '\n';
    } else {
        List<int> all;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) all.Append(it.Key());
        WriteNodeSet(Names::kAllNodes, all, false);
    }
    WriteUnionNodeSets();
    WriteNodeTransforms();
}

// Writes sets made of other sets by listing the member names, one per line. Sets without member
// names were dealt with in WriteNodeSets and are passed over.
void AbaqusModelWriter::WriteUnionNodeSets()
{
    for (int setId : SortedKeys(model.nodeSets)) {
        const FemModel::IdSet& set = *model.nodeSets.Lookup(setId);
        const List<String> members = set.GetMemberNames();
        if (members.Count() == 0) continue;
        out << "*Nset,Nset=" << set.name.CStr() << '\n';
        for (const String& member : members) out << member.CStr() << ", \n";
    }
}

// Sends out the whole deck. The order of calls matters: id ranges are updated before the header
// and sets use them, the tables of written element sets and surfaces are cleared just before they
// are filled, and model-level data precedes the steps.
void AbaqusModelWriter::WriteMain()
{
    // The last step that has both values decides: a 0 in step 1 followed by a 1 in step 3 leaves
    // the flag false. Steps lacking either value do not change it.
    noThermalExpansion = false;
    for (int i = 1; i < model.loadSteps.Count(); ++i) {
        const FemModel::ValueDict* values = model.loadSteps[i].values.get();
        if (values == nullptr || !values->Contains(Names::kCftTempSource) || !values->Contains(Names::kCftAllowThermExpan))
            continue;
        noThermalExpansion = FemModel::GetIntValue(*values, Names::kCftAllowThermExpan) == 0;
    }
    WriteHeading();
    WriteModelBlock("HEADING");
    model.UpdateIdRanges();
    out << "** Maximum node id: " << model.idRanges.highestNodeId << "\n** Maximum element id: "
        << model.idRanges.highestElemId << "\n**\n";
    WriteNodes();
    WriteElements();
    WriteNodeSets();
    writtenElemSets.Clear();
    CollectGeneratedElemSets();
    WriteElementSets();
    writtenSurfaces.Clear();
    expandedSurfSets.Clear();
    WriteSurfaces();
    WriteEquations();
    WriteOrientations();
    WriteSections();
    WriteMaterials();
    WriteAmplitudes();
    if (outputMode == 1 || outputMode == 2) {
        WriteModelBlock("UNKNOWN");
        WriteModelBlock("PRESTEP");
    }
    RegisterSurfaceInteractions();
    WriteTies();
    WriteCrackFaceContact();
    if (model.modelValues.Contains("cyclic symmetry")) {
        const auto* stored = model.modelValues.Lookup("cyclic symmetry");
        // A value stored under this key with another type gives null here, and the block is left
        // out.
        const auto* values = dynamic_cast<const FemModel::ValueFloatList*>(stored->get());
        if (values != nullptr && values->value.Count() > 0) {
            const List<double>& v = values->value;
            // The first number is the sector count, cut to an integer; the others form the data
            // line, with no comma after the last. Seven stored values thus give N and six numbers.
            out << "*Cyclic symmetry model, N=" << static_cast<int>(v[0]) << '\n';
            for (int i = 1; i < v.Count() - 1; ++i) out << v[i] << ',';
            out << v[v.Count() - 1] << '\n';
        }
    }
    WriteSubmodels();
    bool hasInitialTemperatures = false;
    WriteInitialConditions(hasInitialTemperatures);
    WritePreTensionSections();
    WriteRigidBodies();
    WriteMpcs();
    WriteCouplings();
    WriteRigidElements();
    WriteCoupledSetEquations();
    WriteKeptAnsysConstraints();
    WritePointMasses();
    WriteGeneralContact();
    WriteModelBlock("CONTACT");
    WriteContactPairs();
    // The list of kinds sets how many connections are written. The parallel lists may be shorter:
    // a missing entry becomes default options or an empty name list instead of an index past the
    // end.
    for (int i = 0; i < options.pair_kinds.Count(); ++i) {
        const AbaqusContactOpts contact = i < options.pair_contacts.Count() ? options.pair_contacts[i] : AbaqusContactOpts();
        const AbaqusConstraintOpts constraint =
            i < options.pair_constraints.Count() ? options.pair_constraints[i] : AbaqusConstraintOpts();
        const List<String> none;
        WriteExtraConnection(options.pair_kinds[i], i < options.pair_masters.Count() ? options.pair_masters[i] : none,
                             i < options.pair_slaves.Count() ? options.pair_slaves[i] : none, contact, constraint, i);
    }
    // Step 0 stands for the model-level state: its boundary conditions and passed-through blocks
    // come before the first step, and the loop therefore starts at 1.
    currentStep = 0;
    lastBoundary = String();
    WriteBoundaryConditions();
    WriteOtherPassThroughBlocks(0);
    for (int i = 1; i < model.loadSteps.Count(); ++i) {
        currentStep = i;
        WriteStep(hasInitialTemperatures);
    }
}

bool WriteAbaqusModel(std::ostream& stream, FemModel& model, const AbaqusOutOptions& options, int outputMode)
{
    // Nothing is written of a model the deck would not carry whole.
    if (outputMode != kAbaqusOutSurfaceMesh) RefuseUncarriedItems(model);
    // The deck's numbers in the "C" locale whatever the stream was given, a subnormal as 0.
    const DeckNumbers::WritingLocaleScope locale(stream);
    AbaqusModelWriter writer(stream, model, options, outputMode);
    // Must run before WriteMain, since the node and set writers look ids up in this table to leave
    // them out.
    if (options.elem_order == 1) model.CollectMidsideNodes(writer.midsideNodes);
    model.BuildNodeElemMap();
    // Fills the writer's template tables; templateNodes becomes the set of template nodes that
    // WriteNodeSets writes after its loop.
    model.FindTemplateElems(writer.templateNodes, writer.templateElems, writer.templateRings, options.num_contours);
    writer.WriteMain();
    return true;
}
