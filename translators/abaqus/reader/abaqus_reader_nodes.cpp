// *NODE and *NSET, and the lookups of node sets and instance-qualified nodes.
#include <cctype>
#include <climits>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/id_set.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/abaqus/reader/abaqus_reader_sets.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace AbaqusSets {

bool ReadTriple(AbaqusFileStack& files, const char* keyword, Triple& triple)
{
    const int n = files.NumValues();
    triple.first = DeckNumbers::Integer(files[0]);
    triple.last = DeckNumbers::Integer(files[1]);
    // An empty step field is the default step, as a missing one is.
    triple.step = n == 3 && !files[2].IsEmpty() ? DeckNumbers::Integer(files[2]) : 1;
    // A step of 0 or below never reaches the last id, and a range beyond any model's size
    // would fill memory before anything could be checked.
    if (triple.step < 1 || triple.first > triple.last || triple.Count() > AbaqusModelReader::kMaxGenerateIds) {
        AbaqusModelReader::Warn("%s, GENERATE: line ignored, it needs first <= last and a step of 1 or more: %s",
                                keyword, files.Line().CStr());
        return false;
    }
    return true;
}

void ReadMembers(AbaqusFileStack& files, List<int>& ids, List<String>& members)
{
    for (const std::string_view value : files.Fields()) {
        if (value.empty()) continue;
        // A name starts with a letter: a member that starts with a digit is an id.
        const int id = std::isdigit(static_cast<unsigned char>(value[0])) != 0 ? DeckNumbers::IntegerOf(value) : 0;
        if (id >= 1)
            ids.Append(id);
        else
            members.Append(ToModelName(String(value.data(), static_cast<int>(value.size()))));
    }
}

int NextId(int highest, const char* what)
{
    if (highest == INT_MAX)
        throw KTools::ExceptBase(FemModel::kMeshDataErrorCode, String::Format("no %s id left above %d", what, highest));
    return highest + 1;
}

void Expand(const List<Triple>& triples, List<int>& ids)
{
    for (const Triple& t : triples)
        for (long long v = t.first; v <= t.last; v += t.step) ids.Append(static_cast<int>(v));
}

void ResetIds(FemModel::IdSet& set)
{
    set.Clear();
    set.flags &= FemModel::IdSet::kNodeSetKind | FemModel::IdSet::kElemSetKind | FemModel::IdSet::kSurfSetKind;
}

bool IsRanges(const FemModel::IdSet& set)
{
    return (set.flags & FemModel::IdSet::kRanges) != 0 && (set.flags & FemModel::IdSet::kOrderedList) == 0;
}

bool IsClosedFrontMarker(const String& comment, const String& lowerName)
{
    return ClosedFrontMark::IsMarkOf(comment, kClosedFrontCommentPrefix, lowerName);
}

}  // namespace AbaqusSets

namespace {

using AbaqusSets::Triple;

constexpr double kDegree = 0.017453292519943295;

bool StartsWith(const String& text, const char* prefix)
{
    const int n = String(prefix).Length();
    return text.Substring(0, n) == prefix;
}


// Removes from a node set the ids that name no node of the model; deletes a set left with no
// node and no member set. Sets of ranges are checked without expanding a range that is much
// longer than the model is large.
void DropMissingNodes(FemModel& model, const String& name, bool hasMembers)
{
    FemModel::IdSet* set = model.FindNodeSet(name);
    if (set == nullptr) return;
    auto exists = [&model](int id) { return model.nodes.Contains(id) || model.refNodes.Contains(id); };
    List<int> present;
    long long total = 0;
    if (AbaqusSets::IsRanges(*set)) {
        List<Triple> triples;
        for (int i = 0; i + 2 < set->idList.Count(); i += 3)
            triples.Append(Triple{set->idList[i], set->idList[i + 1], set->idList[i + 2]});
        for (const Triple& t : triples) total += t.Count();
        const long long modelSize = model.nodes.Count() + model.refNodes.Count();
        if (total <= 4 * modelSize + 64) {
            List<int> ids;
            AbaqusSets::Expand(triples, ids);
            for (int id : ids)
                if (exists(id)) present.Append(id);
        } else {
            auto inRanges = [&triples](int id) {
                for (const Triple& t : triples)
                    if (id >= t.first && id <= t.last && (static_cast<long long>(id) - t.first) % t.step == 0) return true;
                return false;
            };
            for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
                if (inRanges(it.Key())) present.Append(it.Key());
            for (auto it = model.refNodes.Begin(); it.Valid(); it.Next())
                if (!model.nodes.Contains(it.Key()) && inRanges(it.Key())) present.Append(it.Key());
        }
        if (present.Count() == total) return;
        if (present.Count() == 0 && !hasMembers) {
            model.RemoveNodeSetByName(name);
            return;
        }
        // What removing the missing ids one by one leaves: the present ids, unordered.
        AbaqusSets::ResetIds(*set);
        set->AddIds(present, false);
        return;
    }
    // A set that stands for the whole model lists the model's nodes: none is missing.
    if ((set->flags & FemModel::IdSet::kWholeModel) != 0 && set->model == &model) {
        if (model.nodes.Count() == 0 && !hasMembers) model.RemoveNodeSetByName(name);
        return;
    }
    List<int> ids;
    set->GetNodeIds(ids, true);
    List<int> missing;
    for (int id : ids)
        if (!exists(id)) missing.Append(id);
    if (missing.Count() == ids.Count() && !hasMembers) {
        model.RemoveNodeSetByName(name);
        return;
    }
    if (missing.Count() == 0) return;
    if ((set->flags & FemModel::IdSet::kOrderedList) != 0) {
        // One pass keeps the order and every occurrence of a present id.
        List<int> kept;
        for (int id : set->idList)
            if (exists(id)) kept.Append(id);
        set->idList = kept;
        return;
    }
    for (int id : missing) set->RemoveId(id);
}

}  // namespace

void ReadNode(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"SYSTEM", 1}, {"NSET", 0}, {"INPUT", 0}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    const String system = HasParam(values, "SYSTEM") ? ParamValue(values, "SYSTEM").ToUpper() : String("R");
    const String setName = HasParam(values, "NSET") ? ToModelName(ParamValue(values, "NSET")) : String();
    const String input = ParamValue(values, "INPUT");
    if (HasParam(values, "INPUT"))
        files.Open(input);
    else
        files.NextLine();
    FemModel& model = *reader.current;
    // Decided once for the block, not per line.
    const bool cylindrical = system == "C";
    const bool spherical = system == "S";
    // The block's nodes enter the model together once it is read: a block of ascending ids
    // fills an empty node table in one pass. At the assembly level each node takes the next
    // free id, so each enters as it is read.
    const bool numbered = reader.structureLevel == AbaqusModelReader::kAssemblyLevel;
    List<int> ids;  // the block's ids: for the model (unless numbered) and for its set
    std::vector<KTools::Vec3D> positions;
    std::vector<int> lines;  // the deck line of each of the block's nodes, in blockFile
    const String blockFile = files.Current().FileName();
    // A node given again takes its later place, as the analysis codes read it; a deck that does so
    // by mistake has two nodes where it meant one, so each such node is said, by the line that
    // moved it. A block of ascending ids into an empty table cannot hold one.
    auto warnRedefined = [&] {
        const int n = ids.Count();
        bool fresh = model.nodes.Count() == 0 && model.refNodes.Count() == 0;
        for (int i = 1; i < n && fresh; ++i) fresh = ids[i - 1] < ids[i];
        if (fresh) return;
        std::unordered_set<int> seen;
        int again = 0;
        for (int i = 0; i < n; ++i) {
            const int id = ids[i];
            if (!seen.insert(id).second || model.nodes.Contains(id) || model.refNodes.Contains(id)) {
                if (++again <= 3)
                    AbaqusModelReader::Warn("*NODE: node %d is given again in %s, line %d; its later place is kept", id,
                                            blockFile.CStr(), lines[static_cast<size_t>(i)]);
            }
        }
        if (again > 3) AbaqusModelReader::Warn("*NODE: %d more nodes given again in the block", again - 3);
    };
    auto addBlock = [&] {
        if (numbered) return;
        warnRedefined();
        model.AddNodes(ids.begin(), positions.data(), static_cast<int>(positions.size()), 0);
    };
    try {
        while (!files.AtEnd() && files.Current().LineText()[0] != '*') {
            // The line's fields, from the file that holds it (the stack changes only at NextLine).
            const std::vector<std::string_view>& fields = files.Fields();
            const int n = static_cast<int>(fields.size());
            if (n < 3) break;
            const int written = DeckNumbers::IntegerOf(fields[0]);
            double p[3];
            DeckNumbers::InRecord("*NODE", written, [&] {
                p[0] = DeckNumbers::FiniteRealOf(fields[1]);
                p[1] = DeckNumbers::FiniteRealOf(fields[2]);
                p[2] = n >= 4 ? DeckNumbers::FiniteRealOf(fields[3]) : 0.0;
            });
            if (cylindrical) {
                const double r = p[0], theta = p[1] * kDegree;
                p[0] = r * std::cos(theta);
                p[1] = r * std::sin(theta);
            } else if (spherical) {
                const double r = p[0], theta = p[1] * kDegree, phi = p[2] * kDegree;
                p[0] = r * std::cos(phi) * std::cos(theta);
                p[1] = r * std::cos(phi) * std::sin(theta);
                p[2] = r * std::sin(phi);
            }
            if (reader.systemActive) {
                const double* m = reader.systemMatrix;
                double q[3];
                for (int i = 0; i < 3; ++i) q[i] = reader.systemOrigin[i] + m[3 * i] * p[0] + m[3 * i + 1] * p[1] + m[3 * i + 2] * p[2];
                for (int i = 0; i < 3; ++i) p[i] = q[i];
            }
            if (numbered) {
                const int id = AbaqusSets::NextId(model.highestIds.node, "node");
                reader.assemblyNodeIds.Insert(written, id);
                model.AddNode(id, KTools::Vec3D(p[0], p[1], p[2]), 0);
                if (!setName.IsEmpty()) ids.Append(id);
            } else {
                ids.Append(written);
                positions.emplace_back(p[0], p[1], p[2]);
                lines.push_back(files.Current().LineNumber());
            }
            files.NextLine();
            if (files.Fields().empty()) break;
        }
        // whatever failed: the nodes read before the failing line stay in the model, as they
        // were, and the failure goes on unchanged
    } catch (...) {
        addBlock();
        throw;
    }
    addBlock();
    std::vector<KTools::Vec3D>().swap(positions);  // let go before the set's table is built
    std::vector<int>().swap(lines);
    if (!setName.IsEmpty()) model.GetOrAddNodeSet(setName)->AddIds(ids, false);
    files.PushBackLine();
}

void ReadNset(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params,
                  {{"NSET", 0}, {"GENERATE", 1}, {"UNSORTED", 1}, {"INSTANCE", 0}, {"INTERNAL", 1}, {"ELSET", 0}});
    const auto& values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *NSET, ignoring parameter: %s", reader.params.ignoredText.CStr());
    String name = ToModelName(ParamValue(values, "NSET"));
    if (name.IsEmpty()) return;
    String instance = ParamValue(values, "INSTANCE");
    ReplaceQuotesAndBlanks(instance);
    bool generate = HasParam(values, "GENERATE");
    const bool unsorted = HasParam(values, "UNSORTED");
    const String elset = ParamValue(values, "ELSET");
    const bool hasElset = HasParam(values, "ELSET");
    FemModel& model = *reader.current;
    // Taken before the data lines, whose own comments would replace it.
    const String comment = files.Current().LastComment();

    if (reader.readMode == kAbaqusReadCutGlobal) {
        const String upper = name.ToUpper();
        if (upper == Names::kAutoCutSurf || upper == Names::kGlobalConnectSurf) {
            AbaqusModelReader::Warn("Imported model already contains nset %s", name.CStr());
            AbaqusModelReader::Warn("This will conflict with local/global files created here");
        }
    }
    if (hasElset) {
        if (!elset.IsEmpty()) {
            AbaqusModelReader::Warn("nset %s based on elset= assumed to be to all_nodes", name.CStr());
            model.GetOrAddNodeSet(FemModel::kAllNodesSetName);
            model.GetOrAddNodeSet(name);
            model.DefineNodeSetFromSets(name, List<String>{String(FemModel::kAllNodesSetName)});
        }
        return;
    }

    List<int> ids;
    List<Triple> triples;
    List<String> members;
    files.NextLine();
    while (!files.AtEnd() && files.Current().LineText()[0] != '*') {
        if (generate) {
            Triple t{};
            if (AbaqusSets::ReadTriple(files, "*NSET", t)) triples.Append(t);
        } else {
            AbaqusSets::ReadMembers(files, ids, members);
        }
        files.NextLine();
    }
    files.PushBackLine();
    if (ids.Count() == 0 && triples.Count() == 0 && members.Count() == 0) return;

    // Crack-side sets are the system's own: a cracked model makes them anew.
    String lower = name.ToLower();
    if ((lower.Length() > 16 && StartsWith(lower, "crack_main_side_")) || StartsWith(lower, "crack_mate_side_")) return;
    const bool ordered = unsorted || StartsWith(lower, "front_nodes_") || StartsWith(lower, "front_temp_nodes_") ||
                         StartsWith(lower, "all_main_side_") || StartsWith(lower, "all_mate_side_") ||
                         StartsWith(lower, Names::kAllFrontNodes);
    if (ordered) name = lower;

    FemModel::IdSet* set = model.GetOrAddNodeSet(name);
    if (StartsWith(lower, "front_nodes_") && AbaqusSets::IsClosedFrontMarker(comment, lower))
        FemModel::SetIntValue(set->values.Ensure(), Names::kClosedFront, 1);
    if (set->Count() > 0) {
        if (AbaqusSets::IsRanges(*set) && !generate) {
            List<int> old;
            set->GetNodeIds(old, true);
            AbaqusSets::ResetIds(*set);
            set->AddIds(old, false);
        } else if (!AbaqusSets::IsRanges(*set) && generate) {
            AbaqusSets::Expand(triples, ids);
            triples.Clear();
            generate = false;
        }
    }
    auto expanded = [&]() {
        List<int> all = ids;
        AbaqusSets::Expand(triples, all);
        return all;
    };
    const Dict<int, int>* instanceMap = instance.IsEmpty() ? nullptr : reader.instanceNodeIds.Lookup(instance);
    if (instanceMap != nullptr) {
        List<int> mapped;
        for (int id : expanded())
            if (const int* to = instanceMap->Lookup(id)) mapped.Append(*to);  // a node the part never had is dropped
        set->AddIds(mapped, false);
    } else if (reader.structureLevel == AbaqusModelReader::kAssemblyLevel) {
        List<int> mapped;
        for (int id : expanded()) {
            const int* to = reader.assemblyNodeIds.Lookup(id);
            mapped.Append(to != nullptr ? *to : id);
        }
        set->AddIds(mapped, false);
    } else if (generate) {
        for (const Triple& t : triples) set->AddRange(t.first, t.last, t.step);
    } else {
        set->AddIds(ids, ordered);
    }
    DropMissingNodes(model, name, members.Count() > 0);
    if (members.Count() > 0 && model.FindNodeSet(name) != nullptr) model.DefineNodeSetFromSets(name, members);
}

void FindNodeSetByName(AbaqusModelReader& reader, String& name)
{
    FemModel& current = *reader.current;
    FemModel& target = *reader.model;
    switch (SettleNameCase(current.nodeSetNames, target.nodeSets, reader.prescanNodeSets, name)) {
    case AbaqusNameFound::kKnown:
        return;
    case AbaqusNameFound::kPrescanned:
        target.GetOrAddNodeSet(name);
        return;
    case AbaqusNameFound::kNone:
        break;
    }
    if (reader.instanceNames.Count() > 0) {
        bool everyInstance = true;
        bool largeEnough = false;
        const double nodeCount = current.nodes.Count();
        for (const String& instance : reader.instanceNames) {
            const FemModel::IdSet* set = current.FindNodeSet(instance + "_" + name);
            if (set == nullptr) {
                everyInstance = false;
                break;
            }
            if (static_cast<double>(set->Count()) >= 0.95 * nodeCount) largeEnough = true;
        }
        if (everyInstance && largeEnough) {
            name = FemModel::kAllNodesSetName;
            target.GetOrAddNodeSet(name);
            return;
        }
    }
    const String upper = name.ToUpper();
    for (const String& assembly : reader.assemblyNames) {
        if (!(upper.Substring(0, assembly.Length()) == assembly.ToUpper())) continue;
        const int p = name.Find('_');
        if (p <= 0 || p >= name.Length() - 1) continue;
        name = name.Substring(p + 1, -1);
        target.GetOrAddNodeSet(name);
        return;
    }
    AbaqusModelReader::Warn("Node set %s not defined; check case and/or spelling", name.CStr());
}

void AbaqusModelReader::ResolveNodeSetName(String& name) { FindNodeSetByName(*this, name); }

int ResolveInstanceNodeRef(AbaqusModelReader& reader, const String& reference)
{
    const int dot = reference.Find('.');
    if (dot < 0) return -1;
    String instance = reference.Substring(0, dot);
    String node = reference.Substring(dot + 1, -1);
    ReplaceQuotesAndBlanks(instance);
    ReplaceQuotesAndBlanks(node);
    if (node.CharAt(0) < '0' || node.CharAt(0) > '9') return -1;
    const String wanted = instance.ToUpper();
    for (auto it = reader.instanceNodeIds.Begin(); it.Valid(); it.Next()) {
        if (!(it.Key().ToUpper() == wanted)) continue;
        const int* id = it.Value().Lookup(KTools::AtoiC(node.CStr()));
        return id != nullptr ? *id : -1;
    }
    return -1;
}
