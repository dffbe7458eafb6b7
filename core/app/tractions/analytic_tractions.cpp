#include "core/app/tractions/analytic_tractions.hpp"

#include "core/app/kel_core.hpp"
#include "core/app/state_access.hpp"

#include <locale>
#include <sstream>

#include "ktools/base/dict.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/logger.hpp"
#include "mesh_common/debug_log_file.hpp"

namespace KCore {

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::Vec3D;

constexpr const char* kMainSide = "all_main_side_nodes";
constexpr const char* kMateSide = "all_mate_side_nodes";
constexpr const char* kFront = "all_front_nodes";

// The node ids of a named set in the set's order; empty with a warning when the model has no
// such set (a cracked model always should).
List<int> SetNodes(const FemModel& model, const char* name)
{
    List<int> ids;
    const FemModel::IdSet* set = model.FindNodeSet(name);
    if (set == nullptr) {
        KTools::Logger::Instance().Warning("Crack-face traction: the model has no node set %s; its nodes get no load",
                                           name);
        return ids;
    }
    set->GetNodeIds(ids, true);
    return ids;
}

Vec3D UnitOrZero(const Vec3D& v)
{
    const double length = v.Length();
    return length == 0.0 ? Vec3D(0.0, 0.0, 0.0) : v * (1.0 / length);
}

Vec3D Position(const FemModel& model, int id)
{
    const FemModel::Node* node = model.FindNode(id);
    return node != nullptr ? node->position : Vec3D(0.0, 0.0, 0.0);
}

// The record of one crack face, its samples still to come.
ResidElemTract FaceOf(const FemModel::CrackFace& cf)
{
    ResidElemTract face;
    face.elem_id = cf.elemId;
    face.face = cf.faceIndex;
    face.node_ids = cf.nodeIds;
    return face;
}

bool MainSide(int kind) { return kind == FemModel::CrackFace::kMainFace || kind == FemModel::CrackFace::kMainFrontFace; }

}  // namespace

List<ResidElemTract> ConstantTractionFaces(const FemModel& model, const ConstantCrackTraction& traction)
{
    const double v = traction.TractionAt(Vec3D(0.0, 0.0, 0.0));
    List<ResidElemTract> faces;
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::CrackFace& cf = it.Value();
        ResidElemTract face = FaceOf(cf);
        for (int id : cf.nodeIds) {
            face.coords.Append(Position(model, id));
            face.values.Append(-v);
        }
        face.flag = MainSide(cf.kind);
        faces.Append(std::move(face));
    }
    return faces;
}

List<ResidElemTract> PolynomialTractionFaces(const FemModel& model, const Polynomial1DCrackTraction& traction,
                                             bool debugFile)
{
    const Vec3D f = UnitOrZero(traction.force_dir);
    const Vec3D d = UnitOrZero(traction.variation_dir);
    const bool defined = traction.coefficients.Count() > 0;
    if (!defined)
        KTools::Logger::Instance().Warning("Polynomial crack-face traction without coefficients skipped: no c0");
    auto at = [&](int id) {
        if (!defined) return Vec3D(0.0, 0.0, 0.0);
        const double s = (Position(model, id) - traction.origin).Dot(d);
        double value = 0.0;
        double power = 1.0;
        for (double c : traction.coefficients) {
            value += c * power;
            power *= s;
        }
        return f * value;
    };

    KTools::Dict<int, Vec3D> nodes;
    List<int> order;   // the map's order: first insertion
    for (int id : SetNodes(model, kMainSide)) {
        if (!nodes.Contains(id)) order.Append(id);
        nodes.Insert(id, at(id));
    }
    if (debugFile) {
        Msh3D::DebugLogFile file;
        if (file.Open("debug_poly_tract.txt")) {
            std::ostringstream text;
            text.imbue(std::locale::classic());
            for (int id : order) {
                const Vec3D p = Position(model, id);
                const Vec3D& t = *nodes.Find(id);
                text << id << ' ' << p.x << ' ' << p.y << ' ' << p.z << ' ' << t.x << ' ' << t.y << ' ' << t.z << '\n';
            }
            std::fputs(text.str().c_str(), file.Handle());
        }
    }
    for (int id : SetNodes(model, kMateSide)) nodes.Insert(id, at(id) * -1.0);
    KTools::Dict<int, Vec3D> front;
    for (int id : SetNodes(model, kFront)) front.Insert(id, at(id));

    List<ResidElemTract> faces;
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::CrackFace& cf = it.Value();
        ResidElemTract face = FaceOf(cf);
        for (int id : cf.nodeIds) {
            face.coords.Append(Position(model, id));
            if (const Vec3D* v = nodes.Find(id)) {
                face.vectors.Append(*v);
            } else if (const Vec3D* w = front.Find(id)) {
                face.vectors.Append(cf.kind == FemModel::CrackFace::kMainFrontFace ? *w : *w * -1.0);
            } else {
                face.vectors.Append(Vec3D(0.0, 0.0, 0.0));
            }
        }
        face.flag = MainSide(cf.kind);
        faces.Append(std::move(face));
    }
    return faces;
}

namespace {

// The faces of a scalar-field traction with the field's values at their corner nodes (0 for a
// node of no set): from the front nodes too when `withFront`, the sides after them, both with
// the same sign. The values are the field's own, not yet negated.
List<ResidElemTract> ScalarFieldFaces(const FemModel& model, const CrackTraction& traction, bool withFront)
{
    KTools::Dict<int, double> values;
    for (const char* name : {kFront, kMainSide, kMateSide}) {
        if (!withFront && name == kFront) continue;
        for (int id : SetNodes(model, name)) values.Insert(id, traction.TractionAt(Position(model, id)));
    }

    List<ResidElemTract> faces;
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next()) {
        const FemModel::CrackFace& cf = it.Value();
        ResidElemTract face = FaceOf(cf);
        // Crack faces are quadratic: their corners, the first half, carry the samples.
        for (int i = 0; i < cf.nodeIds.Count() / 2; ++i) {
            face.coords.Append(Position(model, cf.nodeIds[i]));
            const double* v = values.Find(cf.nodeIds[i]);
            face.values.Append(v != nullptr ? *v : 0.0);
        }
        face.flag = MainSide(cf.kind);
        faces.Append(std::move(face));
    }
    return faces;
}

void Negate(List<ResidElemTract>& faces)
{
    for (ResidElemTract& face : faces)
        for (double& v : face.values) v = -v;
}

}  // namespace

List<ResidElemTract> RadialTractionFaces(const FemModel& model, const CrackTraction& traction)
{
    List<ResidElemTract> faces = ScalarFieldFaces(model, traction, true);
    Negate(faces);
    return faces;
}

List<ResidElemTract> SurfaceTreatmentFaces(const FemModel& model, const SurfTreatCrackTraction& traction)
{
    // The front is where the profile is least known: its nodes keep 0. Each face is rescaled to
    // the profile's own integral over it before the sign turns, or the rescale would undo it.
    List<ResidElemTract> faces = ScalarFieldFaces(model, traction, false);
    RescaleSurfTreatValues(traction, faces);
    Negate(faces);
    return faces;
}

int TractionLoadSet(KELCore& core, const CrackTraction& traction, const char* kind)
{
    if (traction.new_load_case) {
        int loadSet = 0;
        core.MarkNewCftLoadStep(traction.load_case, kind, traction.temperature, loadSet);
        return loadSet;
    }
    FemModel::LoadStep* step = ModelsOf(core).model->GetLoadStep(traction.load_case);
    FemModel::SetStringValue(step->values.Ensure(), "CFT_added_to_load_step", kind);
    return core.GetUnitLoadSet(traction.load_case);
}

}  // namespace KCore
