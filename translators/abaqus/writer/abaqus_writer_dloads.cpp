// Distributed loads, body loads, current densities and temperatures of a step: *Dsload lines
// on surfaces, element-face *Dload lines on surface sets, *Dload body-load lines on element
// sets, *Dsecurrent / *Decurrent and *Temperature.
#include <algorithm>
#include <cmath>

#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/reader/abaqus_faces.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using BoundCond = KTools::FemModel::BoundCond;

namespace {

String Param(const BoundCond& bc, const char* name)
{
    String text;
    if (bc.values && bc.values->Contains(name)) FemModel::GetStringValue(*bc.values, text, name);
    return text;
}

bool Has(const BoundCond& bc, const char* name) { return bc.values && bc.values->Contains(name); }

const List<double>* FloatList(const BoundCond& bc, const char* name)
{
    if (!Has(bc, name)) return nullptr;
    const auto* value = dynamic_cast<const FemModel::ValueFloatList*>(bc.values->Lookup(name)->get());
    return value != nullptr ? &value->value : nullptr;
}

void Warn(const char* format, int value) { KTools::Logger::Instance().Warning(KTools::Translate(format), value); }

// The face keys of a surface set in its enumeration order.
List<int> FaceKeys(const FemModel::IdSet& set)
{
    List<int> keys;
    set.GetIds(keys, true);
    return keys;
}

// The face number to write for a face key: the written element's numbering.
int FaceNumber(const FemModel& model, int key);

// The label suffix of a face key: the face number, or nothing for a face 0 of an element
// without a face table (a shell's pressure, a beam's P with its direction in the number).
String FaceSuffix(const FemModel& model, int key)
{
    const int number = FaceNumber(model, key);
    if (number == 0 && model.FindElem(key / FemModel::kFaceKeyFactor) == nullptr) return String();
    return String::Format("%d", number);
}

int FaceNumber(const FemModel& model, int key)
{
    const FemModel::Elem* elem = model.FindElem(key / FemModel::kFaceKeyFactor);
    // Elements without a face table keep the number they were read with.
    if (elem == nullptr) return key % FemModel::kFaceKeyFactor;
    return AbaqusWrittenFaceNumber(elem->type, key % FemModel::kFaceKeyFactor);
}

}  // namespace

void AbaqusModelWriter::WriteDloadHeader(const String& op, const String& amplitude, const String& follower, bool real,
                                         bool imaginary, const String& cyclicMode, const String& loadCase)
{
    String text = "*Dload";
    if (!op.IsEmpty()) text += String(", op=") + op;
    if (!amplitude.IsEmpty()) text += String(", amplitude=") + AbaqusQuotedName(amplitude);
    if (!follower.IsEmpty()) text += String(", follower=") + follower;
    if (real) text += ", real";
    if (imaginary) text += ", imaginary";
    if (!cyclicMode.IsEmpty()) text += String(", cyclic mode=") + cyclicMode;
    if (!loadCase.IsEmpty()) text += String(", load case=") + loadCase;
    if (text.ToUpper() == lastDload.ToUpper()) return;
    out << text.CStr() << '\n';
    lastDload = text;
}

void AbaqusModelWriter::WriteBodyLoad(const BoundCond& bc)
{
    if ((bc.type != BoundCond::kBody && bc.type != BoundCond::kOmega && bc.type != BoundCond::kCoriolis &&
         bc.type != BoundCond::kAccel) ||
        bc.targetKind != BoundCond::kTargetElemSet) {
        Warn("Not writing boundary condition data type %d", bc.type);
        return;
    }
    WriteDloadHeader(Param(bc, "OP"), Param(bc, "AMPLITUDE"), Param(bc, "FOLLOWER"), Has(bc, "REAL"), Has(bc, "IMAGINARY"),
                     Param(bc, "CYCLIC MODE"), Param(bc, "LOAD CASE"));
    const FemModel::IdSet* set = model.elemSets.Lookup(bc.targetId);
    if (set == nullptr) return;
    String target = set->name;
    // A load read on one element names the element: sets of that kind are not written.
    if (target.Substring(0, 4) == "fes_") {
        List<int> ids;
        set->GetElemIds(ids, true);
        if (ids.Count() != 1) return;
        target = String::Format("%d", ids[0]);
    }
    auto six = [this](const List<double>* list) {
        if (list == nullptr || list->Count() != 6) return;
        for (double v : *list) out << ", " << v;
    };
    if (bc.type == BoundCond::kOmega) {
        const List<double>* axis = FloatList(bc, "CENT");
        if (axis != nullptr && axis->Count() == 6) {
            const double w = bc.value[0] * conditionScale;
            out << target.CStr() << ", CENTRIF, " << w * w;
            six(axis);
        } else if (Has(bc, "grid_id")) {
            // NASTRAN's RFORCE: about the axis through grid G (0: the origin) along R, in the
            // system CID, at 2 pi A |R| (value[0] holds 2 pi A). Written about another axis or
            // at another speed the deck would carry another load.
            const int grid = FemModel::GetIntValue(*bc.values, "grid_id");
            KTools::Vec3D point;
            if (grid != 0) {
                const FemModel::Node* node = model.FindNode(grid);
                if (node == nullptr) node = model.FindRefNode(grid);
                if (node == nullptr)
                    throw KTools::TextError(String::Format(
                        "ABAQUS deck not written: rotation %s turns about grid %d, which the model does not define",
                        bc.name.CStr(), grid));
                point = node->position;
            }
            KTools::Vec3D r(bc.value[1], bc.value[2], bc.value[3]);
            const int cid = Has(bc, "csys_id") ? FemModel::GetIntValue(*bc.values, "csys_id") : 0;
            if (cid != 0) {
                const FemModel::CoordSys* system = model.FindCoordSys(cid);
                if (system == nullptr)
                    throw KTools::TextError(String::Format(
                        "ABAQUS deck not written: rotation %s is given in coordinate system %d, which the model does "
                        "not define",
                        bc.name.CStr(), cid));
                double axes[9];
                system->AxesAt(system->origin, axes);
                r = KTools::Vec3D(axes[0] * r.x + axes[1] * r.y + axes[2] * r.z, axes[3] * r.x + axes[4] * r.y + axes[5] * r.z,
                                  axes[6] * r.x + axes[7] * r.y + axes[8] * r.z);
            }
            const double length = r.Length();
            const double w = bc.value[0] * conditionScale * length;
            out << target.CStr() << ", CENTRIF, " << w * w << ", " << point.x << ", " << point.y << ", " << point.z;
            for (const double c : {r.x, r.y, r.z}) out << ", " << (length == 0.0 ? 0.0 : c / length);
        } else {
            // Only the angular-velocity vector: an axis through the origin along it.
            const double speed = bc.value[0] * conditionScale;
            out << target.CStr() << ", CENTRIF, " << speed * speed;
            const double w = std::sqrt(bc.value[1] * bc.value[1] + bc.value[2] * bc.value[2] + bc.value[3] * bc.value[3]);
            out << ", 0., 0., 0.";
            for (int i = 1; i <= 3; ++i) out << ", " << (w == 0 ? 0.0 : bc.value[i] / w);
        }
        out << '\n';
        return;
    }
    if (bc.type == BoundCond::kBody) {
        // A force per unit volume, one line per global axis it has a component along.
        static const char* const kLabels[] = {"BX", "BY", "BZ"};
        for (int i = 0; i < 3; ++i)
            if (bc.value[1 + i] != 0.0) out << target.CStr() << ", " << kLabels[i] << ", " << bc.value[0] * conditionScale * bc.value[1 + i] << '\n';
        return;
    }
    if (bc.type == BoundCond::kCoriolis) {
        out << target.CStr() << ", CORIOLIS, " << bc.value[0] * conditionScale;
        six(FloatList(bc, "CORIO"));
        out << '\n';
        return;
    }
    if (const List<double>* rota = FloatList(bc, "ROTA")) {
        out << target.CStr() << ", ROTA, " << bc.value[0] * conditionScale;
        six(rota);
        out << '\n';
        return;
    }
    // Gravity on the whole model names the set of all elements: the analysis code's stand-in
    // stops on the blank element field that also means the whole model.
    out << (target == "_Whole_Model_Gravity_Elset" ? FemModel::kAllElemsSetName : target.CStr()) << ", GRAV, "
        << bc.value[0] * conditionScale;
    for (int i = 1; i <= 3; ++i) out << ", " << bc.value[i];
    out << '\n';
}

void AbaqusModelWriter::WriteDsload(const BoundCond& bc, bool newOp)
{
    // A uniform pressure on a node set (as a NASTRAN PLOAD4 of one pressure is read) is written
    // on the set's faces like a tabled one, and one on a face set (as an ANSYS SFE of one
    // pressure is read) on each face of the set; dropping either would lose the load.
    const bool uniformOnNodes = bc.type == BoundCond::kPress && bc.targetKind == BoundCond::kTargetNodeSet;
    const bool uniformOnFaces = bc.type == BoundCond::kPress && bc.targetKind == BoundCond::kTargetSurfSet;
    if ((bc.type == BoundCond::kPress && !uniformOnNodes && !uniformOnFaces) || bc.type == BoundCond::kTract) {
        Warn("Not writing boundary condition data type %d", bc.type);
        return;
    }
    const String op = newOp ? String("NEW") : String();
    const double v = -bc.value[0] * conditionScale;
    const bool traction = bc.type == BoundCond::kTractTable;
    const bool shear = Has(bc, "SHEAR_TRACTION");
    auto direction = [&]() {
        for (int i = 1; i <= 3; ++i) out << ", " << bc.value[i];
        out << '\n';
    };
    auto dloadHeader = [&]() {
        WriteDloadHeader(op, Param(bc, "AMPLITUDE"), Param(bc, "FOLLOWER"), Has(bc, "REAL"), Has(bc, "IMAGINARY"),
                         Param(bc, "CYCLIC MODE"), Param(bc, "LOAD CASE"));
    };
    if (bc.targetKind == BoundCond::kTargetSurface) {
        const FemModel::Surface* surface = model.FindSurface(bc.targetId);
        if (surface == nullptr || !SurfaceWritten(*surface)) return;
        String line = "*Dsload ";
        auto add = [&line](const char* key, const String& text) {
            if (!text.IsEmpty()) line += String(key) + text;
        };
        add(", op=", op);
        add(", amp=", Param(bc, "AMPLITUDE"));
        add(", follower=", Param(bc, "FOLLOWER"));
        add(", constant resultant=", Param(bc, "CONSTANT RESULTANT"));
        if (Has(bc, "REAL")) line += ", real";
        if (Has(bc, "IMAGINARY")) line += ", imaginary";
        add(", cyclic mode=", Param(bc, "CYCLIC MODE"));
        add(", load case=", Param(bc, "LOAD CASE"));
        out << line.CStr() << '\n';
        if (const List<double>* hydrostatic = FloatList(bc, BoundCond::kHydrostaticKey);
            hydrostatic != nullptr && hydrostatic->Count() == 3 && !traction) {
            out << surface->name.CStr() << ", HP, " << (*hydrostatic)[0] * conditionScale << ", " << (*hydrostatic)[1] << ", "
                << (*hydrostatic)[2] << '\n';
            return;
        }
        if (!traction) {
            out << surface->name.CStr() << ", P, " << v << '\n';
            return;
        }
        out << surface->name.CStr() << (shear ? ", TRSHR, " : ", TRVEC, ") << v;
        direction();
        return;
    }
    if (bc.targetKind == BoundCond::kTargetSurfSet) {
        const FemModel::IdSet* set = model.FindSurfSet(bc.targetId);
        if (set == nullptr) return;
        const List<int> keys = FaceKeys(*set);
        if (keys.Count() == 0) return;
        dloadHeader();
        // Elements without a face table (NATIVE_ELEM) keep the number they were read with:
        // an edge of a plane element, the direction of a beam load, none for a shell.
        for (int key : keys) {
            const int elem = key / FemModel::kFaceKeyFactor;
            if (!traction) {
                out << elem << ", P" << FaceSuffix(model, key).CStr() << ", " << v << '\n';
                continue;
            }
            out << elem << (shear ? ", TRSHR" : ", TRVEC") << FaceSuffix(model, key).CStr() << ", " << v;
            direction();
        }
        return;
    }
    if (bc.targetKind == BoundCond::kTargetNodeSet) {
        if (traction) {
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Traction boundary condition on node set not written"));
            return;
        }
        const FemModel::IdSet* nodeSet = bc.GetNodeSet();
        if (nodeSet == nullptr) return;
        const int surfSetId = bc.MakeSurfSetFromNodeSet(nodeSet->name);
        const FemModel::IdSet* faces = model.FindSurfSet(surfSetId);
        out << "** node press converted\n";
        if (faces == nullptr) return;
        const List<int> keys = FaceKeys(*faces);
        if (keys.Count() > 0) dloadHeader();
        const Dict<int, double>* table = bc.hasTable != 0 && bc.tableIndex >= 0 && bc.tableIndex < nodeSet->valueTables.Count()
                                             ? &nodeSet->valueTables[bc.tableIndex]
                                             : nullptr;
        for (int key : keys) {
            const int elemId = key / FemModel::kFaceKeyFactor;
            const int face = key % FemModel::kFaceKeyFactor;
            const FemModel::Elem* elem = model.FindElem(elemId);
            if (elem == nullptr) continue;
            const int corners = FemModel::NumFaceCornersOfType(elem->type, face);
            const int* local = FemModel::GetFaceNodesOfType(elem->type, face);
            Dict<int, int> seen;
            double sum = 0;
            int count = 0;
            for (int i = 0; i < corners && local != nullptr; ++i) {
                const int index = local[i] < 0 ? elem->nodes.Count() + local[i] : local[i];
                if (index < 0 || index >= elem->nodes.Count()) continue;
                const int node = elem->nodes[index];
                if (seen.Contains(node)) continue;
                seen.Insert(node, 0);
                const double* value = table != nullptr ? table->Lookup(node) : (uniformOnNodes ? &bc.value[0] : nullptr);
                if (value == nullptr) continue;
                sum += *value;
                ++count;
            }
            const double mean = count > 0 ? sum / count * conditionScale : 0.0;
            out << elemId << ", P" << FaceNumber(model, key) << ", " << -mean << '\n';
        }
    }
}

void AbaqusModelWriter::WriteCurrentDensity(const BoundCond& bc)
{
    if (bc.type == 32) {
        Warn("Not writing boundary condition data type %d", 32);
        return;
    }
    const String op = Param(bc, "OP");
    const String amplitude = Param(bc, "AMPLITUDE");
    if (bc.targetKind == BoundCond::kTargetSurface) {
        const FemModel::Surface* surface = model.FindSurface(bc.targetId);
        if (surface == nullptr || !SurfaceWritten(*surface)) return;
        out << "*Dsecurrent ";
        if (!op.IsEmpty()) out << ", op=" << op.CStr();
        if (!amplitude.IsEmpty()) out << ", amp=" << amplitude.CStr();
        out << '\n' << surface->name.CStr() << ", CS, " << -bc.value[0] << '\n';
        return;
    }
    if (bc.targetKind == BoundCond::kTargetSurfSet) {
        const FemModel::IdSet* set = model.FindSurfSet(bc.targetId);
        if (set == nullptr) return;
        out << "*Decurrent";
        if (!op.IsEmpty()) out << ", op=" << op.CStr();
        if (!amplitude.IsEmpty()) out << ", amplitude=" << AbaqusQuotedName(amplitude).CStr();
        out << '\n';
        for (int key : FaceKeys(*set))
            out << key / FemModel::kFaceKeyFactor << ", CS" << FaceNumber(model, key) << ", " << -bc.value[0] << '\n';
    }
}

void AbaqusModelWriter::WriteTemperature(const BoundCond& bc)
{
    if (Has(bc, "temperature_from_file")) {
        out << Param(bc, "temperature_from_file").CStr() << '\n';
        return;
    }
    if (bc.targetId < 0) return;
    const FemModel::IdSet* set = bc.GetNodeSet();
    if (set == nullptr) return;
    out << "*Temperature\n";
    if (bc.hasTable != 0) {
        const int count = set->valueTables.Count();
        const int index = bc.tableIndex < 0 ? count + bc.tableIndex : bc.tableIndex;
        if (index < 0 || index >= count) return;
        // By ascending node: the same text however the table was filled.
        const Dict<int, double>& table = set->valueTables[index];
        List<int> nodes;
        for (auto it = table.Begin(); it.Valid(); it.Next()) nodes.Append(it.Key());
        std::sort(nodes.begin(), nodes.end());
        for (int node : nodes) out << node << ", " << *table.Lookup(node) << '\n';
        return;
    }
    out << set->name.CStr() << ", " << bc.value[0] << '\n';
}
