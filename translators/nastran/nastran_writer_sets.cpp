// Node sets of a written NASTRAN deck: bulk SET1 cards, each after the "$ Set: " line that gives
// the reader its name back (a closed front's set also after the closed-front mark), and the
// case-control sets that the output requests name.
#include <algorithm>
#include <cstdio>

#include "ktools/fem/id_set.hpp"
#include "translators/common/closed_front_mark.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace Names = ModelValueNames;

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

bool BeginsWith(const String& text, const char* prefix)
{
    const String head(prefix);
    return text.Substring(0, head.Length()) == head;
}

bool IsCrackSet(const String& lower)
{
    return BeginsWith(lower, "front_nodes_") || BeginsWith(lower, "front_temp_nodes_") || lower == Names::kAllFrontNodes ||
           lower == Names::kAllMainSideNodes || lower == Names::kAllMateSideNodes;
}

// n of a name "SET_n" (upper-cased), -1 for any other name.
int NumberedSetId(const String& upper)
{
    if (!BeginsWith(upper, "SET_") || upper.Length() == 4) return -1;
    long long n = 0;
    for (int i = 4; i < upper.Length(); ++i) {
        const char c = upper.CharAt(i);
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
        if (n > 99999999) return -1;   // no longer fits the 8 columns of a SID
    }
    return n > 0 ? static_cast<int>(n) : -1;
}

int HighestNodeSetId(const FemModel& model)
{
    int highest = 0;
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) highest = std::max(highest, it.Key());
    return highest;
}

}  // namespace

bool NastranModelWriter::WrittenNode(int id) const { return model.HasNode(id) || model.FindRefNode(id) != nullptr; }

List<int> NastranModelWriter::WrittenIds(const FemModel::IdSet& set, bool inSetOrder) const
{
    List<int> ids;
    set.GetIds(ids, true);
    if (!inSetOrder) std::sort(ids.begin(), ids.end());
    KTools::Dict<int, int> seen;
    List<int> out;
    for (int i = 0; i < ids.Count(); ++i) {
        if (seen.Contains(ids[i])) continue;
        seen.Insert(ids[i], 0);
        if (!WrittenNode(ids[i])) continue;
        if (options.elem_order == 1 && midsideNodes.Contains(ids[i])) continue;
        out.Append(ids[i]);
    }
    return out;
}

void NastranModelWriter::WriteSetIds(const FemModel::IdSet& set, int sid, bool inSetOrder)
{
    const List<int> ids = WrittenIds(set, inSetOrder);
    char field[32];
    std::snprintf(field, sizeof field, "%8d", sid);
    out << "SET1    " << field;
    for (int i = 0; i < ids.Count(); ++i) {
        // SID and seven ids on the first line, eight on each continuation line.
        if (i >= 7 && (i - 7) % 8 == 0) out << "\n        ";
        std::snprintf(field, sizeof field, "%8d", ids[i]);
        out << field;
    }
    out << "\n";
}

void NastranModelWriter::WriteNodeSets()
{
    int counter = writeMode == 2 ? 9001 : 901;
    KTools::Dict<int, int> used;
    // The counter passes over SIDs already written, so that no two cards share one.
    auto nextCounter = [&]() {
        while (used.Contains(counter)) ++counter;
        return counter;
    };
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        // The whole-model set is implicit: listing every node would only lengthen the deck.
        if (set.Count() == 0 || (set.flags & FemModel::IdSet::kWholeModel) != 0) continue;
        const String lower = set.name.ToLower();
        bool skip = false;
        // The rigid bodies' sets are made again from the RBE2 and RBE3 cards, numbered in card
        // order: written as well, a body read under another number got both bodies' grids.
        for (const char* prefix : {"spc", "force_", "global_force_", "moment_", "global_moment_", "press_", "global_press_",
                                   "rigid_body_"})
            skip = skip || BeginsWith(lower, prefix);
        if (skip) continue;
        if (BeginsWith(lower, "bsurfs_") && !model.surfSetNames.Contains(set.name)) continue;
        int sid = 0;
        // A crack set is read back in the order written: the walk along a front (a closed one's
        // loop from its start) and the template's slices and rings are that order, which sorted
        // ids would lose. Every other set is written ascending.
        const bool crackSet = IsCrackSet(lower);
        if (crackSet) {
            sid = nextCounter();
            if (BeginsWith(lower, "front_nodes_") && ClosedFrontMark::IsClosedFront(set))
                out << "$ " << ClosedFrontMark::kText << lower.CStr() << "\n";
            out << "$ Set: " << lower.CStr() << "\n";
        } else {
            if (BeginsWith(set.name, Names::kContactSurfacePrefix) || set.name == "remesh_contact") continue;
            List<int> ids;
            set.GetIds(ids, true);
            if (!std::any_of(ids.begin(), ids.end(), [&](int id) { return WrittenNode(id); })) continue;
            const int n = NumberedSetId(set.name.ToUpper());
            sid = n > 0 && !used.Contains(n) ? n : nextCounter();
            out << "$ Set: " << set.name.CStr() << "\n";
        }
        WriteSetIds(set, sid, crackSet);
        used.Insert(sid, 0);
        ++counter;
    }
}

void NastranModelWriter::WriteCaseControlSet(const char* comment, int number, const List<int>& ids)
{
    out << "$ Set: " << comment << "\n";
    out << "SET " << number << " = ";
    WriteIdList(ids, ids.Count() - 1);
}

void NastranModelWriter::WriteTemplateNodeSet()
{
    KTools::Dict<int, int> nodes;
    bool any = false;
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const String upper = it.Value().name.ToUpper();
        if (!BeginsWith(upper, Names::kFrontNodesPrefix) && !BeginsWith(upper, Names::kFrontTempNodesPrefix)) continue;
        any = true;
        List<int> ids;
        it.Value().GetIds(ids, true);
        for (const int id : ids)
            if (model.HasNode(id) && !(options.elem_order == 1 && midsideNodes.Contains(id)) && !nodes.Contains(id))
                nodes.Insert(id, 0);
    }
    if (!any) {
        dispOutputSetId = -1;
        return;
    }
    List<int> ids;
    for (auto it = nodes.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    std::sort(ids.begin(), ids.end());
    dispOutputSetId = HighestNodeSetId(model) + 1;
    WriteCaseControlSet("all template nodes", dispOutputSetId, ids);
}

void NastranModelWriter::WriteCrackedSubmodelSet()
{
    const FemModel::IdSet* set = model.FindNodeSet("local_cracked_nodes");
    if (set == nullptr) {
        dispOutputSetId = -1;
        return;
    }
    List<int> ids;
    for (const int id : WrittenIds(*set))
        if (model.HasNode(id)) ids.Append(id);
    dispOutputSetId = HighestNodeSetId(model) + 1;
    WriteCaseControlSet("all cracked submodel nodes", dispOutputSetId, ids);
}

void NastranModelWriter::WriteCrackPairSet()
{
    KTools::Dict<int, int> nodes;
    if (const FemModel::IdSet* set = model.FindNodeSet(Names::kAllCrackNodePairs)) {
        for (auto it = set->idTable.Begin(); it.Valid(); it.Next()) {
            if (!model.HasNode(it.Key())) continue;
            for (const int id : {it.Key(), it.Value()}) {
                if (id <= 0 || (options.elem_order == 1 && midsideNodes.Contains(id))) continue;
                if (!nodes.Contains(id)) nodes.Insert(id, 0);
            }
        }
    }
    List<int> ids;
    for (auto it = nodes.Begin(); it.Valid(); it.Next()) ids.Append(it.Key());
    std::sort(ids.begin(), ids.end());
    crackSurfSetId = HighestNodeSetId(model) + 11;
    WriteCaseControlSet("all crack surface nodes", crackSurfSetId, ids);
}
