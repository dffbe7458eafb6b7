// The K-derivative data file: the cracked model in a self-contained text form for an outside
// program that differentiates the stress intensity factors: nodes, load-step-1 displacements,
// isotropic materials, quadratic solid elements, prescribed displacements and the node layout of
// every crack-front template. The whole text is built before any of it reaches the stream, so
// that input the format cannot carry is refused with nothing written.
#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/section.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

namespace KCore {
namespace {

using KTools::FemModel;
using KTools::String;

// Code of "Problem with input FE mesh data".
constexpr int kMeshDataProblem = 147;

[[noreturn]] void Refuse(const String& detail) { throw ExceptionBase(kMeshDataProblem, detail); }

// The format's word of the four quadratic solids; null for every other element type.
const char* TypeWord(FemModel::ElemType type)
{
    switch (type) {
    case FemModel::kTet10: return " TET ";
    case FemModel::kPyramid13: return " PYR ";
    case FemModel::kWedge15: return " WDG ";
    case FemModel::kBrick20: return " BRK ";
    default: return nullptr;
    }
}

// The fixed directions of a component mask of x (1), y (2) and z (4).
const char* DirectionText(unsigned mask)
{
    static const char* const kTexts[8] = {nullptr, " 1 0 0", " 0 1 0", " 1 1 0", " 0 0 1", " 1 0 1", " 0 1 1", " 1 1 1"};
    return mask >= 1 && mask <= 7 ? kTexts[mask] : nullptr;
}

void WriteNodesAndDisplacements(std::ostream& out, const FemModel& model, const KTools::FemResults* results)
{
    out << "begin nodes " << model.nodes.Count() << '\n';
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        out << it.Key() << ' ' << p.x << ' ' << p.y << ' ' << p.z << '\n';
    }
    out << "end nodes\n";

    const KTools::ResultsId step{1, -1};
    out << "begin displacements " << model.nodes.Count() << '\n';
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        if (!results || !results->HasResult(id, 0, KTools::FemResults::kDisplacement, step))
            Refuse(String::Format("node %d has no displacement at load step 1", id));
        const KTools::Vec3D u = results->GetVector(id, 0, KTools::FemResults::kDisplacement, step);
        out << id << ' ' << u.x << ' ' << u.y << ' ' << u.z << '\n';
    }
    out << "end displacements\n";
}

void WriteMaterialsAndElements(std::ostream& out, const FemModel& model)
{
    out << "begin materials " << model.materials.Count() << '\n';
    for (auto it = model.materials.Begin(); it.Valid(); it.Next()) {
        const FemModel::MatProps& m = it.Value();
        out << it.Key() << " iso " << m.GetValue(FemModel::MatProps::kYoungsModulus, 0, 0.0) << ' '
            << m.GetValue(FemModel::MatProps::kMajorPoisson, 0, 0.0) << '\n';
    }
    out << "end materials\n";

    KTools::Dict<int, int> materialOfSection;
    for (auto it = model.sections.Begin(); it.Valid(); it.Next()) materialOfSection.Insert(it.Key(), it.Value().material);

    out << "begin elements " << model.elems.Count() << '\n';
    for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
        const FemModel::Elem& e = it.Value();
        const char* word = TypeWord(e.type);
        if (!word) Refuse(String::Format("element %d is not a quadratic solid (type %d)", e.id, static_cast<int>(e.type)));
        const int* material = materialOfSection.Find(e.section);
        if (!material || !model.materials.Contains(*material))
            Refuse(String::Format("element %d: property %d has no material", e.id, e.section));
        out << e.id << word << *material;
        for (const int node : e.nodes) out << ' ' << node;
        out << '\n';
    }
    out << "end elements\n";
}

void WritePrescribedDisplacements(std::ostream& out, const FemModel& model)
{
    // Node -> the component mask of the last displacement condition naming it, in the order the
    // nodes were first met.
    KTools::Dict<int, unsigned> mask;
    KTools::List<int> order;
    KTools::List<int> ids;
    // Conditions in the order they were defined (ascending id), so that "later" means the same
    // in every run whatever the table's layout.
    KTools::List<int> conditions;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) conditions.Append(it.Key());
    std::sort(conditions.begin(), conditions.end());
    for (const int bcId : conditions) {
        const FemModel::BoundCond& bc = *model.boundConds.Find(bcId);
        if (bc.id < 1 || (bc.type != FemModel::BoundCond::kDispTable && bc.type != FemModel::BoundCond::kDisp)) continue;
        const FemModel::IdSet* set = bc.GetNodeSet();
        if (!set) continue;
        if (!DirectionText(bc.components))
            Refuse(String::Format("displacement condition %d: component mask %u is not one of x, y, z", bc.id,
                                  static_cast<unsigned>(bc.components)));
        set->GetNodeIds(ids, true);
        for (const int id : ids) {
            if (!mask.Contains(id)) order.Append(id);
            mask.Insert(id, bc.components);
        }
    }
    out << "begin prescribed disp " << order.Count() << '\n';
    for (const int id : order) out << id << DirectionText(*mask.Find(id)) << '\n';
    out << "end prescribed disp " << order.Count() << '\n';
}

void WriteCrackFronts(std::ostream& out, const FemModel& model)
{
    const String prefix(FemModel::kFrontTempNodesPrefix);
    KTools::List<int> nodes;
    KTools::List<int> frontNodes;
    int m = -1;
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet& set = it.Value();
        if (set.name.Length() <= prefix.Length() || set.name.Substring(0, prefix.Length()) != prefix) continue;
        ++m;
        const String suffix = set.name.Substring(prefix.Length(), set.name.Length());
        const FemModel::IdSet* frontSet = model.FindNodeSet(String::Format("%s%s", FemModel::kFrontNodesPrefix, suffix.CStr()));
        if (!frontSet || !set.values) continue;
        set.GetNodeIds(nodes, true);
        frontSet->GetNodeIds(frontNodes, true);
        if (nodes.Count() == 0 || frontNodes.Count() == 0) continue;
        int value[5] = {};
        const char* const kNames[5] = {"symmetric", "closed", "num_circ", "num_rings", "num_layers"};
        for (int k = 0; k < 5; ++k) {
            if (!set.values->Contains(String(kNames[k])))
                Refuse(String::Format("node set %s has no value %s", set.name.CStr(), kNames[k]));
            value[k] = FemModel::GetIntValue(*set.values, String(kNames[k]));
        }
        out << "begin crack " << m << ' ' << value[4] << ' ' << value[3] << ' ' << value[2] << ' '
            << (value[1] != 0 ? "1 " : "0 ") << (value[0] != 0 ? "1 " : "0 ") << nodes.Count() << '\n';
        for (int i = 0; i < nodes.Count(); ++i) {
            out << ' ' << nodes[i];
            if (i % 10 == 9 || i + 1 == nodes.Count()) out << '\n';
        }
        out << "end crack \n";
    }
}

}  // namespace

void KELCore::WriteKDerivFile(std::ostream& out)
{
    if (!model) Refuse("no model");
    // A submodel is written joined to its global model, the global model read through the
    // wrapper of the current model's analysis code.
    std::unique_ptr<FemModel> joined;
    if (analysisMeta && !analysisMeta->globalFile.IsEmpty()) {
        const String& globalFile = analysisMeta->globalFile;
        std::ifstream in;
        OpenInputFile(in, globalFile);
        const std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(modelType);
        if (!wrapper) Refuse(String::Format("no analysis code of model type %d reads the global model %s", modelType,
                                            globalFile.CStr()));
        std::unique_ptr<FemModel> global = wrapper->ReadModelWithExtras(globalFile, in, nullptr, 0, 0);
        if (!global) throw BadFilename(globalFile);
        AnalysisOptions options;
        joined = wrapper->ConnectGlobalLocal(model.get(), std::move(global), &options, this);
        joined->AddCftFixedBcs();
    }
    FemModel& chosen = joined ? *joined : *model;
    chosen.BuildNodeElemMap();

    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(17);
    WriteNodesAndDisplacements(text, chosen, results.get());
    WriteMaterialsAndElements(text, chosen);
    WritePrescribedDisplacements(text, chosen);
    WriteCrackFronts(text, chosen);
    out << text.str();
}

}  // namespace KCore
