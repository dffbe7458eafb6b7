// Crack-face tractions written into the current model: the cracked model is rebuilt after every
// insertion and growth step, so the definitions are the lasting record and their loads are
// written again, from scratch, whenever the model is about to be written or analysed. Outside
// meshes and stress results are read at most once per application (cached by the file name as
// the definition gives it) and stay cached for the boundary-condition mapping that follows.
#include <memory>

#include "core/app/tractions/analytic_tractions.hpp"
#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"

namespace KCore {

namespace {

// Reads an outside mesh, stress results or both through the wrapper of their analysis code;
// false without a wrapper for the code.
bool ReadMeshStress(int codeType, const KTools::String& meshFile, const KTools::String& resultsFile,
                    std::unique_ptr<KTools::FemModel>& mesh, std::unique_ptr<KTools::FemResults>& results)
{
    const std::unique_ptr<CodeWrapper> wrapper = CodeWrapper::Create(codeType);
    return wrapper && wrapper->ReadMeshStress(meshFile, resultsFile, mesh, results);
}

using KTools::FemModel;
using KTools::List;
using KTools::String;

constexpr const char* kMissingMesh = "Error applying mesh based CFT; missing file: %s";
constexpr const char* kMissingTemperatureMesh = "Error applying mesh based CFT temperatures; missing file: %s";

// The analysis code of a temperature model file by its extension, compared exactly; 0 for none.
int CodeOfExtension(const String& file)
{
    const String ext = file.Extension();
    if (ext == "inp") return 4;   // ABAQUS
    if (ext == "cdb") return 2;   // ANSYS
    if (ext == "bdf") return 8;   // NASTRAN
    if (ext == "i") return 16;    // SIERRA
    return 0;
}

}  // namespace

void KELCore::ApplyConstantTraction(const ConstantCrackTraction& traction, bool compositeTets)
{
    const List<ResidElemTract> faces = ConstantTractionFaces(*model, traction);
    const int loadSet = TractionLoadSet(*this, traction, "constant");
    AddElemFaceTractions(traction.load_case, FemModel::BoundCond::kCftPress, faces, traction.amplitude, loadSet, true, 1,
                         0, 0.0, compositeTets);
}

void KELCore::ApplyPolynomialTraction(const Polynomial1DCrackTraction& traction, bool compositeTets)
{
    const bool debugFile = KTools::Settings::Instance().ReadBool("prog_defs", "debug_poly_tract", false);
    const List<ResidElemTract> faces = PolynomialTractionFaces(*model, traction, debugFile);
    const int loadSet = TractionLoadSet(*this, traction, "surface");
    AddElemFaceTractions(traction.load_case, FemModel::BoundCond::kCftTract, faces, traction.amplitude, loadSet, true,
                         1, 0, 0.0, compositeTets);
}

void KELCore::ApplyScalarFieldTraction(CrackTraction& traction, bool compositeTets)
{
    List<ResidElemTract> faces;
    if (traction.kind == CrackTraction::kSurfaceTreat) {
        auto& treat = static_cast<SurfTreatCrackTraction&>(traction);
        // The mouth nodes tell whether the plain plane distance of the surface is safe to use.
        KTools::Dict<int, KTools::Vec3D> mouth;
        model->FindCrackNodesOnExterior(mouth);
        treat.UpdateSimpleMode(mouth);
        faces = SurfaceTreatmentFaces(*model, treat);
    } else {
        faces = RadialTractionFaces(*model, traction);
    }
    const int loadSet = TractionLoadSet(*this, traction, "surface");
    AddElemFaceTractions(traction.load_case, FemModel::BoundCond::kCftPress, faces, traction.amplitude, loadSet, true,
                         1, 0, 0.0, compositeTets);
}

void KELCore::BuildTreatedSurface(SurfTreatCrackTraction& traction, const FemModel& uncracked)
{
    if (!origModelQueries || traction.elem_faces.Count() == 0) return;
    List<List<int>> faces;
    KTools::Dict<int, KTools::Vec3D> coords;
    for (const int key : traction.elem_faces) {
        const int elemId = key / 10;
        const FemModel::Elem* elem = uncracked.FindElem(elemId);
        if (elem == nullptr) {
            KTools::Logger::Instance().Warning(KTools::Translate("Element %d with EId+Fid (%d) not found"), elemId, key);
            return;
        }
        const int face = key % 10;
        List<int> ids;
        const int n = FemModel::NumFaceNodesOfType(elem->type, face);
        const int* local = FemModel::GetFaceNodesOfType(elem->type, face);
        for (int i = 0; local != nullptr && i < n; ++i) {
            const int id = elem->nodes[local[i]];
            ids.Append(id);
            if (const FemModel::Node* node = uncracked.FindNode(id)) coords.Insert(id, node->position);
        }
        faces.Append(std::move(ids));
    }
    traction.surface.Build(faces, coords);
}

void KELCore::ApplyCrackFaceContact()
{
    if (model) FemModel::SetStringValue(model->modelValues, "crack_face_contact", "contact");
    if (sifCompParams) {
        sifCompParams->do_crack_face_contact = true;
        sifCompParams->have_contact_data = true;
    }
}

void KELCore::ApplyCrackTractions(bool compositeTets)
{
    if (!crackTractions || crackTractions->tractions.Count() == 0 || !model) return;
    List<std::unique_ptr<CrackTraction>>& list = crackTractions->tractions;
    auto& log = KTools::Logger::Instance();

    if (sifCompParams) {
        sifCompParams->do_press_terms = true;
        sifCompParams->have_press_data = true;
    }
    for (int i = 1; i < model->loadSteps.Count(); ++i) RemoveCftBoundConds(i);
    for (const auto& traction : list)
        while (model->loadSteps.Count() - 1 < traction->load_case) model->AddLoadStep();

    externalMeshes.Clear();
    externalResults.Clear();

    String kind;
    int nextFreeStep = list[list.Count() - 1]->load_case + 1;

    // Finds and reads one outside file into `mesh` or `results`; false, with the warning, when
    // it is not there or cannot be read (no wrapper for its code, or the wrapper refuses it).
    const auto readOutside = [&](int codeType, const String& given, bool isMesh, const char* missing,
                                 std::unique_ptr<FemModel>& mesh, std::unique_ptr<KTools::FemResults>& results) {
        String path = given;
        bool read = LocateInputFile(path);
        if (read)
            read = isMesh ? ReadMeshStress(codeType, path, String(), mesh, results) && mesh
                          : ReadMeshStress(codeType, String(), path, mesh, results) && results;
        if (!read) log.Warning(KTools::Translate(missing), given.CStr());
        return read;
    };

    for (const auto& owned : list) {
        CrackTraction& traction = *owned;
        switch (traction.kind) {
        case CrackTraction::kConstant:
            ApplyConstantTraction(static_cast<const ConstantCrackTraction&>(traction), compositeTets);
            kind = "constant";
            break;
        case CrackTraction::kRadial1D:
        case CrackTraction::kRadial2D:
            ApplyScalarFieldTraction(traction, compositeTets);
            kind = "traction";
            break;
        case CrackTraction::kPolynomial1D:
            ApplyPolynomialTraction(static_cast<const Polynomial1DCrackTraction&>(traction), compositeTets);
            kind = "traction";
            break;
        case CrackTraction::kSurfaceTreat: {
            auto& treat = static_cast<SurfTreatCrackTraction&>(traction);
            if (treat.surface.triangles.Count() == 0 && origModel) BuildTreatedSurface(treat, *origModel);
            ApplyScalarFieldTraction(traction, compositeTets);
            kind = "traction";
            break;
        }
        case CrackTraction::kExternal: {
            auto& ext = static_cast<ExternalCrackTraction&>(traction);
            if (!externalMeshes.Contains(ext.mesh_file)) {
                std::unique_ptr<FemModel> mesh;
                std::unique_ptr<KTools::FemResults> unused;
                if (!readOutside(ext.model_type, ext.mesh_file, true, kMissingMesh, mesh, unused)) continue;
                externalMeshes.Insert(ext.mesh_file, std::move(mesh));
            }
            if (!externalResults.Contains(ext.stress_file)) {
                std::unique_ptr<FemModel> unused;
                std::unique_ptr<KTools::FemResults> results;
                if (!readOutside(ext.model_type, ext.stress_file, false, kMissingMesh, unused, results)) continue;
                externalResults.Insert(ext.stress_file, std::move(results));
            }
            const FemModel& mesh = **externalMeshes.Find(ext.mesh_file);
            const KTools::FemResults& results = **externalResults.Find(ext.stress_file);
            if (ext.temperature.temperature_source == CftTemperature::kDtpLoadStep)
                ext.temperature.external_temp_loadstep = ext.load_case;
            // The second mode of a modal case goes to a load step of its own, numbered anew at
            // every application past the last definition's load case.
            ext.second_substep = -1;
            ext.second_load_step = -1;
            if (ext.modal_analysis) {
                const int* last = results.lastSubsteps.Find(ext.external_step);
                if (last != nullptr && *last >= 2) {
                    if (model->loadSteps.Count() - 1 < nextFreeStep) model->AddLoadStep();
                    ext.second_substep = 2;
                    ext.second_load_step = nextFreeStep++;
                }
            }
            ApplyExternalTraction(ext, mesh, results, compositeTets);
            kind = "traction";
            break;
        }
        default:
            break;
        }

        FemModel::SetStringValue(model->modelValues, String::Format("crack_face_tract_case_%d", traction.load_case),
                                 "");
        const CftTemperature& temp = traction.temperature;
        if (temp.temperature_source != CftTemperature::kMeshFile || temp.temperature_file.Length() == 0 ||
            externalMeshes.Contains(temp.temperature_file))
            continue;
        String path = temp.temperature_file;
        if (!LocateInputFile(path)) {
            log.Warning(KTools::Translate(kMissingTemperatureMesh), temp.temperature_file.CStr());
            continue;
        }
        const int code = CodeOfExtension(temp.temperature_file);
        std::unique_ptr<FemModel> mesh;
        std::unique_ptr<KTools::FemResults> unused;
        if (code == 0 || !ReadMeshStress(code, path, String(), mesh, unused) || !mesh) {
            // No analysis code reads a file of another extension: its temperatures cannot be had.
            log.Warning(KTools::Translate("Error applying mesh based CFT temperatures; unreadable file: %s"),
                        temp.temperature_file.CStr());
            continue;
        }
        externalMeshes.Insert(temp.temperature_file, std::move(mesh));
    }

    FemModel::SetStringValue(model->modelValues, "crack_face_traction", kind);
}

}  // namespace KCore
