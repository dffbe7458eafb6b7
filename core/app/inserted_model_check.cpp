#include "core/app/inserted_model_check.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "ktools/base/vec.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KCore {

using KTools::FemModel;
using KTools::Vec3D;

namespace {

// The Jacobian determinant of the element at its natural centre, or +1 (not judged) when one
// of its nodes is missing.
double CentreJacobian(const FemModel& model, const FemModel::Elem& elem, const KTools::ElemClass& cls)
{
    constexpr int kMostNodes = 32;
    const int n = cls.NumNodes();
    if (elem.nodes.Count() < n || n > kMostNodes) return 1.0;
    double dN[kMostNodes][3];
    cls.ShapeDerivatives(cls.CenterPoint(), dN);
    double J[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < n; ++i) {
        const int id = elem.nodes[i];
        const FemModel::Node* node = id > 0 ? model.nodes.Lookup(id) : nullptr;
        if (node == nullptr) return 1.0;
        const double x[3] = {node->position.x, node->position.y, node->position.z};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) J[r][c] += dN[i][c] * x[r];
    }
    return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
           J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
}

double SegmentDistance(const Vec3D& p, const Vec3D& a, const Vec3D& b)
{
    const Vec3D d = b - a;
    const double dd = d.Dot(d);
    const double s = dd > 0.0 ? std::clamp((p - a).Dot(d) / dd, 0.0, 1.0) : 0.0;
    return (p - (a + d * s)).Length();
}

// The flaw's fronts as polylines: through the front vertices, and finer along each front
// segment's own curve where the flaw has one (a curved front bows away from its chords).
std::vector<std::vector<Vec3D>> FrontPolylines(const FlawGeometry& flaw)
{
    constexpr int kSamples = 16;
    std::vector<std::vector<Vec3D>> lines;
    for (int j = 0; j < flaw.fronts.Count(); ++j) {
        std::vector<Vec3D> line;
        for (const int v : flaw.fronts[j])
            if (const Vec3D* p = flaw.vertices.Lookup(v)) line.push_back(*p);
        if (!line.empty()) lines.push_back(line);
        if (j >= flaw.front_geometry.Count()) continue;
        for (const FrontGeomSegment& segment : flaw.front_geometry[j]) {
            const KTools::CubicBezCurve curve = segment.frontCurve();
            std::vector<Vec3D> fine;
            for (int k = 0; k <= kSamples; ++k) fine.push_back(curve.Evaluate(static_cast<double>(k) / kSamples));
            lines.push_back(fine);
        }
    }
    return lines;
}

}  // namespace

InsertedModelFindings CheckInsertedModel(const FemModel& model, const FlawGeometry& flaw, bool judgeElements)
{
    InsertedModelFindings findings;
    for (auto it = model.elems.Begin(); it.Valid() && judgeElements; it.Next()) {
        const KTools::ElemClass* cls = nullptr;
        FemModel::GetSolidElemClass(it.Value().type, cls);
        if (cls == nullptr) continue;
        if (!(CentreJacobian(model, it.Value(), *cls) > 0.0)) findings.foldedElems.Append(it.Key());
    }

    double radius = 0.0;
    for (const double r : flaw.template_params.radii) radius = std::max(radius, r);
    const std::vector<std::vector<Vec3D>> lines = FrontPolylines(flaw);
    if (!(radius > 0.0) || lines.empty()) return findings;
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    for (const KTools::List<int>& front : fronts)
        for (const int id : front) {
            const FemModel::Node* node = model.nodes.Lookup(id);
            if (node == nullptr) {
                findings.strayFrontNodes.AppendUnique(id);
                continue;
            }
            double nearest = std::numeric_limits<double>::max();
            for (const std::vector<Vec3D>& line : lines) {
                if (line.size() == 1) nearest = std::min(nearest, (node->position - line[0]).Length());
                for (size_t k = 1; k < line.size(); ++k)
                    nearest = std::min(nearest, SegmentDistance(node->position, line[k - 1], line[k]));
            }
            if (!(nearest <= radius)) findings.strayFrontNodes.AppendUnique(id);
        }
    return findings;
}

void LogInsertedModelFindings(const FemModel& model, const InsertedModelFindings& findings)
{
    KTools::Logger& log = KTools::Logger::Instance();
    for (const int id : findings.foldedElems)
        log.Error(KTools::Translate("The inserted model's element %d is folded over (its volume is not positive)"), id);
    for (const int id : findings.strayFrontNodes) {
        const FemModel::Node* node = model.nodes.Lookup(id);
        const Vec3D p = node != nullptr ? node->position : Vec3D();
        log.Error(KTools::Translate("The inserted model's crack front node %d at (%g, %g, %g) lies off the flaw's front"),
                  id, p.x, p.y, p.z);
    }
}

}  // namespace KCore
