// The growth-rate file: the growth per pass of every node of the growth-rate tree of one crack
// step, one line per front point, written whole or not at all.
#include <cerrno>
#include <locale>
#include <memory>
#include <ostream>

#include "core/app/kel_core.hpp"
#include "fracture/growth/growth_predictor.hpp"
#include "fracture/growth/step_predictor.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/material_table.hpp"
#include "ktools/io/atomic_file.hpp"
#include "records/base/file_read_error.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {
namespace {

using Node = GrowthPredictor::GrowthRateNode;

constexpr int kNoMeshData = 144;  // "No mesh data available for operation (%s)"

// The nodes depth first, a node before its children, children in list order.
void CollectColumns(const Node& node, KTools::List<const Node*>& columns)
{
    columns.Append(&node);
    for (const std::unique_ptr<Node>& child : node.children) CollectColumns(*child, columns);
}

void WriteRows(std::ostream& out, const Node& root)
{
    KTools::List<const Node*> columns;
    CollectColumns(root, columns);
    const int rows = root.rates.Count();
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < columns.Count(); ++c) {
            if (c > 0) out << '\t';
            // A node short of values leaves its field empty rather than shift the columns.
            const KTools::List<double>& rates = columns[c]->rates;
            if (i < rates.Count()) out << rates[i];
        }
        out << '\n';
    }
}

}  // namespace

void KELCore::WriteGrowthRateTable(const KTools::String& fileName, int step)
{
    if (growthParams == nullptr || growthVariables == nullptr) return;
    // The rates are those of the stored factors, computed first when the step has none.
    const int at = StepWithSifs(step);
    if (model == nullptr) throw ExceptionBase(kNoMeshData, "WriteGrowthRateTable");

    KTools::MaterialTable materials(*model);
    std::unique_ptr<Node> root;
    {
        StepPredictor predictor(*crackGrowth, *growthParams, *growthVariables, materials);
        KTools::List<KTools::List<double>> pairTableA, pairTableB;
        predictor.ComputeGrowthRateTree(root, at, 0, pairTableA, pairTableB);
    }
    if (root == nullptr || fileName.IsEmpty()) return;

    RefuseWritingOverTheModel(fileName);
    RefuseWritingOverTheCase(fileName);
    KTools::AtomicFile file(fileName.CStr());
    if (!file.Good()) throw BadFilename(fileName, file.Error());
    std::ostream& out = file.Stream();
    out.imbue(std::locale::classic());
    WriteRows(out, *root);
    if (!file.Commit()) throw BadFilename(fileName, file.Error());
}

}  // namespace KCore
