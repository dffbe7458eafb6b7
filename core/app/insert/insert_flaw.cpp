// Putting one flaw into the current model: the crack region meshes it (its own volume mesher or
// an outside one on a written surface mesh), the cracked model takes the place of the current
// one with the engineer's supports and loads carried over, and the new fronts open a crack step.
// Nothing the core holds changes until the new model is complete: a failed or cancelled
// insertion leaves the model, the flaw and the template parameters as they were.
#include <algorithm>
#include <new>
#include <vector>

#include <sys/stat.h>
#include <cstdio>
#include <locale>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <functional>

#include "core/app/insert/bc_mapping.hpp"
#include "core/app/insert/curved_boundary.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/insert/carried_constraints.hpp"
#include "core/app/insert/held_nodes.hpp"
#include "core/app/inserted_model_check.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/wrapper_support.hpp"
#include "coupling/cracked_model.hpp"
#include "coupling/fem_model_adapters.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "mesh_common/debug_log_file.hpp"
#include "mesh_common/template_params.hpp"
#include "msh3d/region/fill_mesh_flaw.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/fronts/template_nodes.hpp"
#include "fracture/params/fracture_driver.hpp"
#include "ktools/fem/edit/node_position_table.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/ansys/ansys_run.hpp"

namespace KCore {

namespace {

using KTools::FemModel;

// Model type codes of models read as surface meshes: they feed the region facets, not solids.
constexpr int kSurfaceModelTypes[] = {1024, 8192};
constexpr int kAnsysCode = 2;
constexpr int kAbaqusCode = 4;
// "debug.tst" in the current directory, emptied at every insertion, as the region's trace while
// it is open. A file that cannot be made (a link, a folder of that name) leaves tracing off.
class TraceFile {
public:
    void Attach(Msh3D::CrackRegion3D& region)
    {
        if (!file_.Open("debug.tst")) return;
        buf_ = std::make_unique<Msh3D::FileStreamBuf>(file_.Handle());
        stream_ = std::make_unique<std::ostream>(buf_.get());
        stream_->imbue(std::locale::classic());
        region.trace = stream_.get();
        region.traceFlag = true;
        region_ = &region;
    }
    void Close()
    {
        if (region_ != nullptr) {
            region_->trace = nullptr;
            region_->traceFlag = false;
            region_ = nullptr;
        }
        if (stream_) stream_->flush();
        stream_.reset();
        buf_.reset();
        file_.Close();
    }
    ~TraceFile() { Close(); }

private:
    Msh3D::DebugLogFile file_;
    std::unique_ptr<Msh3D::FileStreamBuf> buf_;
    std::unique_ptr<std::ostream> stream_;
    Msh3D::CrackRegion3D* region_ = nullptr;
};

// The section that receives the inclusion elements of a notch or void: the first section of the
// named material, else a new one with its own element set (added to the model now). -1 without
// a material of that name.
int InclusionSection(FemModel& model, const KTools::String& materialName)
{
    if (materialName.IsEmpty()) return -1;
    const int* material = model.matNames.Lookup(materialName);
    if (material == nullptr) return -1;
    for (auto it = model.sections.Begin(); it.Valid(); it.Next())
        if (it.Value().material == *material && it.Value().id >= 0) return it.Value().id;
    FemModel::Section* section = model.NewSection(*material, 0);
    section->elemSet = model.NewElemSet()->id;
    return section->id;
}

// Face keys (element id x 10 + face index) of the symmetry plane the flaw names: the element
// faces wholly in its node set, or the members of its surface set. A set the model lacks gives
// none.
KTools::Dict<int, int> SymmetryFaces(FemModel& model, const FlawGeometry& flaw)
{
    KTools::Dict<int, int> faces;
    if (flaw.symmetry_set_is_surface == 0) {
        const FemModel::IdSet* set = model.FindNodeSet(flaw.symmetry_set);
        if (set != nullptr) faces = model.FindFacesOfNodeSet(*set);
    } else {
        const int* id = model.surfSetNames.Lookup(flaw.symmetry_set);
        const FemModel::IdSet* set = id != nullptr ? model.FindSurfSet(*id) : nullptr;
        if (set == nullptr) return faces;
        KTools::List<int> keys;
        set->GetIds(keys, true);
        for (const int key : keys) faces.Insert(key, 0);
    }
    return faces;
}

// Area of the polygon of a crack face's corners: the first half of a quadratic face's nodes, every
// node of a linear one; a quadrilateral as the triangles (P0, P1, P2) and (P0, P2, P3).
double CornerPolygonArea(const FemModel& model, const KTools::List<int>& ids)
{
    int corners = ids.Count();
    if (corners == 6 || corners == 8) corners /= 2;
    if (corners != 3 && corners != 4) return 0.0;
    KTools::Vec3D p[4];
    for (int k = 0; k < corners; ++k) {
        const FemModel::Node* node = model.nodes.Lookup(ids[k]);
        if (node == nullptr) return 0.0;
        p[k] = node->position;
    }
    double area = 0.5 * (p[1] - p[0]).Cross(p[2] - p[0]).Length();
    if (corners == 4) area += 0.5 * (p[2] - p[0]).Cross(p[3] - p[0]).Length();
    return area;
}

// The crack-surface area: each crack once, over the main-side faces.
double CrackSurfaceArea(const FemModel& model)
{
    double area = 0.0;
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next())
        if (it.Value().IsMainSide()) area += CornerPolygonArea(model, it.Value().nodeIds);
    return area;
}

// Whether `name` names a regular file itself (a link in its place does not count).
bool IsOwnRegularFile(const char* name)
{
    struct stat info {};
    return ::lstat(name, &info) == 0 && S_ISREG(info.st_mode);
}

// Writes one surface mesh for the outside volume mesher through the safe opener. False when the
// file cannot be made.
bool WriteSurfaceMesh(const char* name, FemModel& surface, bool abaqus, const Msh3D::MeshParams& params)
{
    Msh3D::DebugLogFile file;
    if (!file.Open(name)) return false;
    Msh3D::FileStreamBuf buf(file.Handle());
    std::ostream out(&buf);
    out.imbue(std::locale::classic());
    if (abaqus) {
        AbaqusOutOptions options;
        WriteAbaqusModel(out, surface, options, kAbaqusOutSurfaceMesh);
    } else {
        AnsysOutOptions options;
        options.executable = params.ansys_executable;
        options.license = params.ansys_license;
        AnsysModelWriter(out, &surface, &options, 3).Write();
    }
    out.flush();
    return static_cast<bool>(out) && std::fflush(file.Handle()) == 0;
}

// Outside volume meshing: the region's surface meshes, each filled by the outside program (the
// user's own setting, never a name a database file brought), back into the region. False after
// a cancel.
bool MeshOutsideVolume(KELCore& core, const FlawGeometry& flaw, const Msh3D::MeshParams& params,
                       const Msh3D::Flaw& mesherFlaw, Msh3D::CrackRegion3D& region, const std::function<void()>& feed)
{
    if (flaw.symmetric) {
        KTools::Logger::Instance().Warning("Cannot volume mesh symmetry cracks with ANSYS or ABAQUS");
        throw ExceptionBase(kVolumeMeshing, KTools::String());
    }
    const bool abaqus = params.volume_meshing == Msh3D::MeshParams::ABAQUS;
    std::vector<std::unique_ptr<FemModel>> surfaces;
    const bool prepared = GuardOutsideInsertion([&] {
        feed();
        if (flaw.kind == FlawGeometry::kCrack) region.PrepareCrackSurfaces(mesherFlaw, surfaces, abaqus);
        else region.PrepareNotchSurfaces(mesherFlaw, surfaces, abaqus);
    });
    if (!prepared) return false;

    const char* surfaceFile = abaqus ? "surface_mesh.inp" : "surface_mesh.cdb";
    const char* volumeFile = abaqus ? "volume_mesh_from_surface_mesh.inp" : "volume_mesh_from_surface_mesh.cdb";
    const KTools::String program = Msh3D::MeshParams::OutsideProgram(params.volume_meshing);
    std::vector<std::unique_ptr<FemModel>> volumes;
    for (const std::unique_ptr<FemModel>& surface : surfaces) {
        const KTools::Dict<int, KTools::Vec3D> positions = KTools::GetNodePositionTable(*surface);
        if (!WriteSurfaceMesh(surfaceFile, *surface, abaqus, params)) throw BadFilename(surfaceFile);
        KTools::String line;
        KTools::List<KTools::String> args;
        if (abaqus) {
            WriteSurfToVolScript(surfaceFile, program, line, args);
        } else {
            AnsysOutOptions options;
            options.executable = program;
            options.license = params.ansys_license;
            BuildAnsysCommandLine(KTools::String(surfaceFile).StripExtension(), options);
            line = options.command;
            args = options.command_args;
        }
        // A volume mesh left from an earlier run must not pass for this one's.
        if (IsOwnRegularFile(volumeFile)) std::remove(volumeFile);
        std::printf("%s\n", abaqus ? "run abaqus to generate the volume mesh" : "run ansys to generate the volume mesh");
        if (params.write_files_only) {
            std::printf("%s\n", line.CStr());
            std::printf("Press ENTER to continue when the volume mesh is created...\n");
            std::fflush(stdout);
            for (int c = std::getchar(); c != '\n' && c != EOF; c = std::getchar()) {
            }
        } else {
            std::fflush(stdout);
            if (!core.OutsideMesher()) throw ExceptionBase(kVolumeMeshing, KTools::String());
            if (!core.OutsideMesher()(abaqus ? kAbaqusCode : kAnsysCode, line, args, surfaceFile))
                throw ExceptionBase(kVolumeMeshing, KTools::String());
        }
        if (!IsOwnRegularFile(volumeFile)) throw BadFilename(volumeFile);
        auto volume = std::make_unique<FemModel>();
        bool read = false;
        try {
            read = abaqus ? ReadAbaqusModel(*volume, volumeFile, 0, 0, false)
                          : ReadAnsysModel(*volume, volumeFile, kAnsysReadMeshOnly, 0, false);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const KCore::KELCore::CancelException&) {
            throw;  // the user's stop ends the insertion as a cancel
        } catch (...) {  // any failure of the volume read, foreign ones too: nothing read
            read = false;
        }
        if (!read || volume->elems.Count() < 1) throw ExceptionBase(kVolumeMeshInsert, KTools::String());
        KTools::ApplyNodePositionTable(positions, *volume);
        volumes.push_back(std::move(volume));
    }
    GuardVolumeMeshMerge([&] { region.AddExternalVolumeMeshes(volumes); });
    return true;
}

}  // namespace

double KELCore::ScaledMaxTemplateRadius(double factor) const
{
    if (!flawGeometry || flawGeometry->fronts.Count() == 0) return 0.0;
    double largest = -1.0;
    for (const double r : flawGeometry->template_params.radii) largest = std::max(largest, r);
    if (largest <= 0.0) return -1.0;
    return largest * factor;
}

void KELCore::RecordInsertedFronts(KTools::FemModel& femModel, const TemplateParams& params, int step)
{
    if (!crackGrowth) crackGrowth = std::make_unique<CrackGrowth>();
    KTools::List<CrackStep>& steps = crackGrowth->steps;
    const int count = steps.Count();
    const int index = step < 0 ? step + count : step;
    // The fronts always go into the last step: an earlier one would get the area while another
    // got the fronts.
    if (count > 0 && index < count - 1)
        throw std::out_of_range("a new flaw's fronts open the last crack step; step " + std::to_string(step) +
                                " of " + std::to_string(count) + " is refused");
    if (count == 0 || index >= count) {
        steps.AppendDefault();
    } else {
        CrackStep& last = steps[count - 1];
        last.mask = 0;
        last.Name = KTools::String();
        last.UserIndex = 0;
        last.fronts = KTools::List<CrackFront>();
    }
    const int target = steps.Count() - 1;
    KTools::List<TemplateNodes::FrontData> records;
    GetTemplateFrontData(femModel, records);
    if (records.Count() == 0) return;
    for (int i = 0; i < records.Count(); ++i)
        FractureParams::RecordFrontGeometry(records[i].symmetric, femModel, params, records[i], *crackGrowth, i);
    const KTools::FemModel& areaModel = model ? *model : femModel;
    steps[target].CrackArea = CrackSurfaceArea(areaModel);
    steps[target].mask |= CrackStep::kCrackArea;
}

bool KELCore::InsertAndMeshFlaw(const FlawGeometry& flaw, KELCoreStatusHandler* status)
{
    if (status != nullptr) {
        status->ResetStages(flaw);
        status->Show();
    }
    if (!model) throw ExceptionBase(kFlawNotInside, KTools::String());
    auto result = std::make_unique<FemModel>();

    Msh3D::MeshParams params = meshParams;
    if (params.do_surface_refine) params.do_crack_proximity_refine = true;

    Msh3D::Flaw mesherFlaw;
    // Held apart so that its meshing state (the solid model, the volume mesher's tables and its
    // copy of the model) goes as soon as the cracked model is built, before the mapping needs room.
    auto regionHolder = std::make_unique<Msh3D::CrackRegion3D>();
    Msh3D::CrackRegion3D& region = *regionHolder;
    TraceFile trace;
    trace.Attach(region);
    region.meshParams = params;
    region.TraceMeshParams(params);
    region.SetIdplFlag(1);

    const int inclusionSection = InclusionSection(*model, params.inclusion_mat_name);
    if (flaw.symmetric) {
        const KTools::Dict<int, int> faces = SymmetryFaces(*model, flaw);
        if (faces.Count() > 0) region.SetSymmetryFaces(faces);
    }
    region.SetStatusCallback(InsertStatusAdapter, 1000, status);

    const int code = analysisMeta ? analysisMeta->analType : 0;
    const bool ansys = code == kAnsysCode;
    const bool surfaceModel = std::find(std::begin(kSurfaceModelTypes), std::end(kSurfaceModelTypes), modelType) !=
                              std::end(kSurfaceModelTypes);
    // What beams, shells, skins, masses, springs, equations, couplings and rigid bodies name
    // keeps its id and place, or the insertion stops here naming it. A surface model's facets
    // are the body itself. Skins on faces near the flaw are left to the remesh and rebuilt on
    // its faces.
    KTools::List<int> reskinned;
    KTools::Dict<int, KTools::String> held;
    KTools::List<int> heldFaces;
    if (!surfaceModel) {
        KTools::Vec3D clearLo, clearHi;
        FlawClearBox(flaw, clearLo, clearHi);
        reskinned = SkinsLeftToTheRemesh(*model, clearLo, clearHi);
        held = NodesNamedOutsideSolids(*model, reskinned);
        heldFaces = HeldFaceNodes(*model, held, clearLo, clearHi);
    }
    const auto feed = [&] {
        // The outlines of the loaded faces, and the nodes of the point loads and point supports,
        // go into the remesh as retained nodes for this remesh alone: they are not the user's
        // retained nodes and do not stay on the model. Those the flaw may cut (in its box) keep
        // none; without flaw vertices none is kept.
        KTools::Vec3D clearLo, clearHi;
        FlawClearBox(flaw, clearLo, clearHi);
        KTools::List<int> borders = MarkSurfaceLoadBorders(*model, clearLo, clearHi, edgeExtractParams.kink_angle);
        // Faces kept round a point near the front leave the volume mesh no room to grade from
        // the templates up to them: within the box's own size of it a point is left to the
        // remesh (the mapping shares its load there, and refuses it inside the box).
        KTools::Vec3D pointLo, pointHi;
        PointKeptBox(flaw, pointLo, pointHi);
        for (const int id : MarkPointConditionNodes(*model, pointLo, pointHi)) borders.Append(id);
        for (const int id : MarkRetainedNodes(*model, heldFaces)) borders.Append(id);
        if (surfaceModel) CrackRegionFromSurfFemModel(*model, region);
        else CrackRegionFromFemModel(*model, ansys, region);
        // The same outlines, in the box too, as lines the remesh keeps: the surface
        // reconstruction ends a face where both ends of an edge lie on one, so every new face
        // lies on one side of each border and a patch comes back with its own faces. A line
        // keeps no face whole: the flaw may cross it.
        if (!surfaceModel)
            for (const int id : SurfaceLoadBorderLines(*model)) region.AddRetainedVertex(id, 1);
        UnmarkSurfaceLoadBorders(*model, borders);
        if (flaw.kind < FlawGeometry::kVoid) region.SetTemplateParams(flaw.template_params);
        region.SetKinkAngle(edgeExtractParams.kink_angle);
        if (edgeExtractParams.do_planar_seed)
            region.SetPlanarSeed(edgeExtractParams.planar_angle, edgeExtractParams.planar_facets);
        for (const int r : noCrackRegions) region.AddRetainedRegion(r);
    };

    if (!crackFrontIds) crackFrontIds = std::make_unique<CrackFrontIds>();
    Msh3D::FillMesherFlaw(flaw, mesherFlaw, *crackFrontIds);
    const bool useTemplates = flaw.template_params.use_templates;
    mesherFlaw.useTemplates = useTemplates;

    if (params.volume_meshing == Msh3D::MeshParams::OWN) {
        const bool done = GuardBuiltInInsertion([&] {
            feed();
            if (flaw.kind == FlawGeometry::kCrack) region.InsertCrack(mesherFlaw);
            else region.InsertNotch(mesherFlaw);
        });
        if (!done) return false;
    } else {
        if (!MeshOutsideVolume(*this, flaw, params, mesherFlaw, region, feed)) return false;
    }
    trace.Close();

    // The cracked model, complete before anything of the core changes.
    const bool notch = flaw.kind == FlawGeometry::kNotch;
    FemModelFromCrackRegion(region, useTemplates, *result, *crackFrontIds, *model, ansys, inclusionSection, notch);
    regionHolder.reset();
    // The remesh takes the part's surface as flat facets through the old corners; its new
    // boundary nodes go back onto the part's own curved faces before anything judges the model.
    // The uncracked surface is classified once, flat faces from curved ones: the fit and the
    // load check's allowance for the faces read linear both read it, and the allowance is taken
    // here, while the model the flaw went into is still there.
    const double creaseDegrees = std::clamp(180.0 - edgeExtractParams.kink_angle, 1.0, kCreaseDegrees);
    double roundingVolume = 0.0;
    KTools::Dict<int, double> rounding;
    if (!surfaceModel) {
        WrapperSupport::TimerScope timer("Fit the curved boundary", 4);
        const SurfaceShapes shapes(*model, creaseDegrees);
        FitAndLogCurvedBoundary(shapes, *result, flaw.kind == FlawGeometry::kCrack, status);
        if (origModel && origModelQueries) rounding = RoundedFaceAreas(shapes, &roundingVolume);
    }
    ZeroSubnormalCoordinates(*result);
    // The mesher's success is not taken on trust: a model it has corrupted fails here, before
    // the core lets go of the model it has.
    const InsertedModelFindings findings =
        CheckInsertedModel(*result, flaw, params.volume_meshing == Msh3D::MeshParams::OWN);
    if (!findings.Sound()) {
        LogInsertedModelFindings(*result, findings);
        // The stage, the place and the ways on, as the meshers' own failures say them.
        ExceptionBase refused(kVolumeMeshing, KTools::String());
        refused.reason = KTools::String(KTools::Translate("the volume mesh, its boundary nodes on the curved faces, "
                                                          "has ")) +
                         InsertedModelFindingsText(*result, findings) + Msh3D::CrackRegion3D::kCoarseWaysOn;
        throw refused;
    }
    if (!surfaceModel) CarrySolidTableNonSolids(*model, *result);
    model->TransferModelData(*result);
    CarryHeldNodes(*model, *result, held);
    RebuildSkins(*model, *result, reskinned);
    FemModel::CopyRetainedMarks(*result, *model);
    result->BuildCrackFaceTable();

    model = std::move(result);
    flawGeometry = std::make_unique<FlawGeometry>(flaw);
    templateParams = std::make_unique<TemplateParams>(flaw.template_params);
    modelState |= kStateChanged | kStateFlawPatches;
    // Whether the new flaw has fronts, as reading a database tells it: the static analysis
    // command offers the SIFs only for a flaw with fronts.
    if (flawGeometry->fronts.Count() > 0) modelState |= kStateFlawFronts;
    else modelState &= ~kStateFlawFronts;

    MapBoundaryConditions(flaw.symmetric);
    // The symmetry supports are taken off the crack faces of a crack on the symmetry plane.
    if (origModel && origModelQueries) {
        // The model's constraints as they were, before its loads are judged: a load on a
        // reference node balances whether or not its coupling came with it.
        if (!surfaceModel) CheckConstraintsCarried(*origModel, *model);
        // Faces read linear may change their area by what the rounded surface has over them.
        FlawBox flawBox;
        FlawClearBox(flaw, flawBox.lo, flawBox.hi);
        CheckLoadBalance(*origModel, *model, status, flaw.symmetric ? CrackSurfaceArea(*model) : 0.0, &rounding,
                         roundingVolume, LoadsStanding(modelType), &flawBox);
        // The surfaces ties, contact pairs and couplings act through, as the loads.
        CheckConstraintSurfaceAreas(*origModel, *model, &rounding);
    }
    model->ProcessNCopyEntities();

    if (useTemplates && templateParams->temp_type == TemplateParams::CRACK) {
        int step = 0;
        if (crackGrowth) {
            step = ++currentStep;
        } else {
            crackGrowth = std::make_unique<CrackGrowth>();
            currentStep = 0;
        }
        RecordInsertedFronts(*model, *templateParams, step);
    }

    // The old model's results belong to a mesh that is gone: an analysis must run again.
    DiscardResults();
    if (status != nullptr) status->Hide();
    return true;
}

void KELCore::SetOutsideMesher(OutsideMesherRun run) { outsideMesher = std::move(run); }

}  // namespace KCore
