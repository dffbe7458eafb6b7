// BF lines of per-node and table temperature conditions.
#include "translators/ansys/writer/ansys_writer_temperatures.hpp"

#include <algorithm>
#include <vector>

#include "ktools/fem/id_set.hpp"

namespace {

// Looks at each key, so it needs no order of the node table. A model without nodes gives 0, which
// makes the range from 1 to highest empty, and no line is written.
int HighestNodeId(const KTools::FemModel& model)
{
    int highest = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) highest = std::max(highest, it.Key());
    return highest;
}

}  // namespace

void WriteBfTemperatures(AnsysModelWriter& writer, const KTools::FemModel::BoundCond& condition)
{
    if (writer.model == nullptr) return;
    const int highest = HighestNodeId(*writer.model);
    const KTools::FemModel::IdSet* set = condition.GetNodeSet();
    if (set == nullptr) return;

    if (condition.type == KTools::FemModel::BoundCond::kTempTable && condition.hasTable != 0) {
        const int count = set->valueTables.Count();
        // A negative index counts from the end: with 3 tables, -1 becomes 2, the last one, while
        // -4 becomes -1 and is rejected below.
        const int index = condition.tableIndex < 0 ? count + condition.tableIndex : condition.tableIndex;
        // An index outside the set's tables names nothing to write, not memory to read.
        if (index < 0 || index >= count) return;
        const KTools::Dict<int, double>& temperatures = set->valueTables[index];
        std::vector<int> ids;
        for (auto it = temperatures.Begin(); it.Valid(); it.Next())
            if (it.Key() >= 1 && it.Key() <= highest) ids.push_back(it.Key());
        std::sort(ids.begin(), ids.end());
        // The ids were taken from this same table, so the Lookup finds each of them and can be
        // dereferenced without a test.
        for (int id : ids) writer.out << "BF, " << id << ", TEMP, " << *temperatures.Lookup(id) << "\n";
    } else if (condition.type == 18) {
        KTools::List<int> nodeIds;
        set->GetNodeIds(nodeIds, true);
        std::vector<int> ids;
        for (int i = 0; i < nodeIds.Count(); ++i)
            if (nodeIds[i] >= 1 && nodeIds[i] <= highest) ids.push_back(nodeIds[i]);
        std::sort(ids.begin(), ids.end());
        // std::unique removes only neighbouring duplicates, so it must come after the sort. A node
        // listed twice then gets a single BF line.
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        for (int id : ids) writer.out << "BF, " << id << ", TEMP, " << condition.tableName.CStr() << "\n";
    }
}
