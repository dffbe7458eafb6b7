// Fracture parameters along the fronts of a solved cracked model. The template sets are outside
// data as far as these methods go (a deck read back, a model edited by hand): every count is
// checked against the node list before a layer walk indexes into it.
#include "tools/front_parameters.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "fracture/params/disp_correlation.hpp"
#include "fracture/params/fracture_params.hpp"
#include "fracture/params/m_integral.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/id_set.hpp"
#include "records/fronts/crack_front_ids.hpp"

namespace KelDemo {

namespace {

using KTools::FemModel;

std::string SetName(const char* prefix, int frontId)
{
    return std::string(prefix) + std::to_string(frontId);
}

const FemModel::IdSet& RequireSet(const FemModel& model, const char* prefix, int frontId)
{
    const std::string name = SetName(prefix, frontId);
    const FemModel::IdSet* set = model.FindNodeSet(KTools::String(name.c_str()));
    if (set == nullptr) throw FrontParameterError(frontId, "the model has no node set " + name);
    return *set;
}

// The named integer of a template set; absent names are an error unless a fallback is given.
int IntValue(const FemModel::IdSet& set, int frontId, const char* name, const int* fallback = nullptr)
{
    const FemModel::ValueDict* values = set.values.get();
    if (values == nullptr || !values->Contains(KTools::String(name))) {
        if (fallback != nullptr) return *fallback;
        throw FrontParameterError(frontId, std::string("node set ") + set.name.CStr() + " lacks its value \"" +
                                               name + "\"");
    }
    try {
        return FemModel::GetIntValue(*values, KTools::String(name));
    } catch (const FemModel::ValueKindError&) {
        throw FrontParameterError(frontId, std::string("node set ") + set.name.CStr() + ": \"" + name +
                                               "\" is not an integer");
    }
}

// A method's value that is usable: the methods mark a step they could not evaluate with the
// largest double.
bool Usable(double v)
{
    return std::isfinite(v) && std::fabs(v) < DBL_MAX;
}

bool Usable(const KTools::Vec3D& v)
{
    return Usable(v.x) && Usable(v.y) && Usable(v.z);
}

}  // namespace

TemplateNodes::FrontData TemplateFromSets(const FemModel& model, int frontId)
{
    const FemModel::IdSet& templateSet = RequireSet(model, FemModel::kFrontTempNodesPrefix, frontId);
    const int zero = 0;
    TemplateNodes::FrontData front;
    front.frontId = frontId;
    if (IntValue(templateSet, frontId, "notch", &zero) != 0)
        throw FrontParameterError(frontId, "a notch template; the crack-front methods need a crack template");
    front.layers = IntValue(templateSet, frontId, "num_layers");
    front.rings = IntValue(templateSet, frontId, "num_rings");
    front.circ = IntValue(templateSet, frontId, "num_circ");
    front.cornerStride = IntValue(templateSet, frontId, "corner_stride");
    front.midStride = IntValue(templateSet, frontId, "mid_stride");
    front.linear = IntValue(templateSet, frontId, "linear", &zero);
    front.closed = IntValue(templateSet, frontId, "closed", &zero) != 0;
    front.symmetric = IntValue(templateSet, frontId, "symmetric", &zero) != 0;
    front.tets = IntValue(templateSet, frontId, "tets", &zero) != 0;
    const int one = 1, none = -1;
    front.stride = IntValue(templateSet, frontId, "stride", &one);
    front.startElemId = IntValue(templateSet, frontId, "start_elem_id", &none);
    templateSet.GetNodeIds(front.nodes, true);
    // The methods walk the template list alone; the front's own set (the crack data may have
    // refilled it in front order, its closing node not repeated) is kept as it stands.
    const std::string frontName = SetName(FemModel::kFrontNodesPrefix, frontId);
    if (const FemModel::IdSet* frontSet = model.FindNodeSet(KTools::String(frontName.c_str())))
        frontSet->GetNodeIds(front.frontNodes, true);

    // The M-integral takes its domain over the two innermost rings; a ring needs a position on
    // each crack face and one between.
    if (front.rings < 2) throw FrontParameterError(frontId, "the template has fewer than two element rings");
    if (front.circ < 3) throw FrontParameterError(frontId, "the template has fewer than three positions per ring");
    if (front.layers < 3 || front.layers % 2 == 0)
        throw FrontParameterError(frontId, "the template's number of front node slices (" +
                                               std::to_string(front.layers) + ") is not odd and at least 3");
    if (front.cornerStride <= 0 || front.midStride <= 0)
        throw FrontParameterError(frontId, "the template's section strides are not positive");
    // Corner and mid-side slices alternate, corner first and last.
    const long corners = (front.layers + 1) / 2, mids = front.layers / 2;
    const long expected = corners * front.cornerStride + mids * front.midStride;
    if (front.nodes.Count() != expected)
        throw FrontParameterError(frontId, "front_temp_nodes_ holds " + std::to_string(front.nodes.Count()) +
                                               " nodes, its slices need " + std::to_string(expected));
    for (const KTools::List<int>* list : {&front.nodes, &front.frontNodes})
        for (const int id : *list)
            if (model.FindNode(id) == nullptr)
                throw FrontParameterError(frontId, "template node " + std::to_string(id) + " is not in the model");
    return front;
}

std::vector<int> TemplateFrontIds(const FemModel& model, const CrackFrontIds& ids)
{
    std::vector<int> out;
    for (const int id : ids.AllIds()) {
        if (std::find(ids.termIds.begin(), ids.termIds.end(), id) != ids.termIds.end() || ids.splits.Contains(id))
            continue;
        const std::string name = SetName(FemModel::kFrontTempNodesPrefix, id);
        if (model.FindNodeSet(KTools::String(name.c_str())) != nullptr) out.push_back(id);
    }
    return out;
}

bool TemplatesJoined(FemModel& model)
{
    KTools::Dict<int, int> templateNodes, templateElems;
    KTools::List<KTools::Dict<int, int>> rings;
    model.FindTemplateElems(templateNodes, templateElems, rings, 0);
    if (model.elems.Count() <= templateElems.Count()) return true;
    for (auto it = templateNodes.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>* users = model.nodeElemMap.Lookup(it.Key());
        if (users == nullptr) continue;
        for (const int elem : *users)
            if (!templateElems.Contains(elem)) return true;
    }
    return false;
}

std::vector<FrontValue> FrontValuesOf(FemModel& model, const TemplateNodes::FrontData& front,
                                      const KTools::FemResults& results, const TemplateParams& templateParams)
{
    const int last = results.LastLoadStep();
    if (last < 0) throw FrontParameterError(front.frontId, "the results hold no load step");
    const KTools::ResultsId step = results.ResolveStep(KTools::ResultsId{last, -1});
    for (const int id : front.nodes)
        if (!results.HasResult(id, KTools::FemResults::kNodalGroup, KTools::FemResults::kDisplacement, step))
            throw FrontParameterError(front.frontId, "template node " + std::to_string(id) + " has no displacement");
    KTools::List<FractureParams::LoadStepData> steps;
    steps.AppendDefault();
    steps[0].loadStep = step.first;
    steps[0].substep = step.second;
    steps[0].thermal = false;

    const int options = front.symmetric ? FractureParams::kSymmetric : 0;
    const double refTemperature = 20.0;  // no thermal terms: only a material table lookup
    KTools::List<FractureParams::CrackParams> m, dc;
    FractureParams::ComputeMIntegral(m, model, results, templateParams, front, steps, nullptr, refTemperature,
                                     options);
    FractureParams::DispCorrMethod(dc, model, results, templateParams, front, steps, refTemperature, options);
    if (m.Count() == 0)
        throw FrontParameterError(front.frontId,
                                  "the M-integral refused the front (no element with a material at its first ring)");
    if (dc.Count() != m.Count())
        throw FrontParameterError(front.frontId, "displacement correlation gave " + std::to_string(dc.Count()) +
                                                     " layers, the M-integral " + std::to_string(m.Count()));

    std::vector<FrontValue> out;
    for (int l = 0; l < m.Count(); ++l) {
        const FractureParams::CrackParams& pm = m[l];
        const FractureParams::CrackParams& pd = dc[l];
        if (pm.K.Count() < 1 || pm.J.Count() < 1 || !Usable(pm.K[0]) || !Usable(pm.J[0]))
            throw FrontParameterError(front.frontId, "the M-integral gave no value at layer " + std::to_string(l));
        if (pd.K.Count() < 1 || !Usable(pd.K[0]))
            throw FrontParameterError(front.frontId,
                                      "displacement correlation gave no value at layer " + std::to_string(l));
        FrontValue v;
        v.position = pm.position;
        v.nodeId = pm.frontNodeId;
        for (int i = 0; i < 3; ++i) v.axes[i] = KTools::Vec3D(pm.axes[i][0], pm.axes[i][1], pm.axes[i][2]);
        v.kiM = pm.K[0].x;
        v.kiiM = pm.K[0].y;
        v.kiiiM = pm.K[0].z;
        v.j = pm.J[0];
        // T comes only on a homogeneous isotropic front; elsewhere it is not a number, not 0.
        v.t = pm.T.Count() > 0 && Usable(pm.T[0]) ? pm.T[0] : std::nan("");
        v.kiDc = pd.K[0].x;
        v.kiiDc = pd.K[0].y;
        v.kiiiDc = pd.K[0].z;
        out.push_back(v);
    }
    return out;
}

}  // namespace KelDemo
