// The flaw insertion commands: each checks its flaw, writes itself to the session record, places
// the flaw in model coordinates and hands it to the insertion meshing, which makes the cracked
// model current. Also the integration of one growth step over the load schedule.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "core/app/flaw_insert_options.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/state_access.hpp"
#include "core/params/flaw_commands_params.hpp"
#include "core/params/flaw_insert_params.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "flaws/shapes/user_flaw.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "fracture/growth/step_integrator.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/timers.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/section_text.hpp"
#include "records/history/crack_growth.hpp"

namespace KCore {

namespace {

using KTools::List;
using KTools::String;
using KTools::Vec3D;

// The record key and the type name of the flaw's kind.
struct TypeName {
    const char* key;
    String name;
};
TypeName FlawTypeName(const FlawGeometry& flaw)
{
    namespace P = KParams;
    switch (flaw.kind) {
    case FlawGeometry::kCrack:
        return {KParams::ParamFlawKeyword(P::kPfCrackType), KParams::kCrackTypeWords.WordOf(flaw.crack_type)};
    case FlawGeometry::kNotch:
        return {KParams::ParamFlawKeyword(P::kPfNotchType), KParams::kNotchTypeWords.WordOf(flaw.notch_type)};
    default: return {KParams::ParamFlawKeyword(P::kPfVoidType), KParams::kVoidTypeWords.WordOf(flaw.void_type)};
    }
}

// Writes the translated `text` as a warning and refuses the command with `code`; the detail stays
// empty so the user sees the code's message and the log says why.
[[noreturn]] void Refuse(const char* text, int code)
{
    KTools::Logger::Instance().Warning("%s", KTools::Translate(text));
    throw ExceptionBase(code, String());
}

double FirstRadius(const TemplateParams& t) { return t.radii.Count() > 0 ? t.radii[0] : 0.0; }

// The template checks of a caller-built flaw.
void CheckBuiltFlawTemplate(const FlawGeometry& flaw, const TemplateParams& t)
{
    const bool crack = flaw.kind == FlawGeometry::kCrack;
    const bool notch = flaw.kind == FlawGeometry::kNotch;
    if (t.use_templates && flaw.kind != FlawGeometry::kVoid &&
        (crack || (notch && t.notch_param_type != TemplateParams::NRING_AND_NARC)) && FirstRadius(t) <= 0.0)
        Refuse("Crack template radius must be > 0", 188);
    if (!t.use_templates && crack) Refuse("Cracks without templates no longer supported.", 188);
}

// The placed copy of `flaw`: rotated and moved by `orient`.
std::unique_ptr<FlawGeometry> Placed(const FlawGeometry& flaw, const FlawOrient& orient)
{
    const FlawOrient::Placement p = orient.RotationMatrix();
    return std::unique_ptr<FlawGeometry>(flaw.Transformed(p.rotation.m, p.translation));
}

// Reads one FLAWSURF block from `path`: BadFilename when it does not open, FileReadError with
// the path for anything the reader throws.
std::unique_ptr<FlawGeometry> ReadFlawFile(const String& path)
{
    std::ifstream in;
    OpenInputFile(in, path);
    try {
        return std::unique_ptr<FlawGeometry>(FlawGeometry::ReadFlawSurf(in));
    } catch (...) {  // any failure of the read, the template's base-less errors too: unreadable
        throw FileReadError(path);
    }
}

// The symmetry option of a file flaw: a symmetry plane asked of a flaw not made for one is
// refused (187); otherwise the flaw takes the option's flag and surface.
void ApplySymmetry(FlawGeometry& flaw, bool symmetry, const String& surface, int surfaceType)
{
    if (symmetry) {
        if (!flaw.symmetric) throw ExceptionBase(187, String());
        flaw.SetSymmetry(surface, surfaceType);
        return;
    }
    flaw.symmetric = false;
    flaw.symmetry_set = surface;
    flaw.symmetry_set_is_surface = surfaceType;
}

// The options' symmetry and bi-material, and their anchor node when it is a node of `model`
// (with its coordinates there).
void ApplyOptions(FlawGeometry& flaw, const FlawInsertOptions& options, const KTools::FemModel* model)
{
    flaw.symmetric = options.symmetry;
    flaw.symmetry_set = options.symmetry_surface;
    flaw.symmetry_set_is_surface = options.symmetry_surface_type;
    flaw.bimaterial = options.bi_material;
    flaw.bimaterial_angle = options.bi_material_angle;
    if (options.anchor_node <= 0 || model == nullptr) return;
    if (const auto* node = model->nodes.Lookup(options.anchor_node)) {
        flaw.anchor_nodes.Append(options.anchor_node);
        flaw.anchor_points.Append(node->position);
        flaw.anchor_normals.Append(options.anchor_normal);
    }
}

// The current model replaced by a fresh copy of the uncracked one; the previous model comes back
// when the insertion after it fails, so a failed command leaves the model it found.
class FreshModel {
public:
    FreshModel(KELCore& core, bool replace) : core_(core)
    {
        if (!replace) return;
        saved_ = std::move(ModelsOf(core_).model);
        ModelsOf(core_).model = std::make_unique<KTools::FemModel>(*ModelsOf(core_).origModel);
        active_ = true;
    }
    ~FreshModel()
    {
        if (active_) ModelsOf(core_).model = std::move(saved_);
    }
    FreshModel(const FreshModel&) = delete;
    FreshModel& operator=(const FreshModel&) = delete;
    /// The insertion succeeded: the previous model goes.
    void Keep()
    {
        active_ = false;
        saved_.reset();
    }

private:
    KELCore& core_;
    std::unique_ptr<KTools::FemModel> saved_;
    bool active_ = false;
};

// The flaw as the user told it: its kind and type words and the middle of its surface's box,
// "ELLIPSE crack about (0, 0, -4)".
String FlawDescription(const FlawGeometry& flaw)
{
    static const char* const kKinds[] = {"crack", "notch", "void"};
    const char* kind = flaw.kind >= 0 && flaw.kind < 3 ? kKinds[flaw.kind] : "flaw";
    String text = FlawTypeName(flaw).name;
    text += text.IsEmpty() ? kind : String(" ") + kind;
    bool any = false;
    Vec3D lo, hi;
    for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next()) {
        const Vec3D& p = it.Value();
        if (!any) {
            lo = hi = p;
            any = true;
            continue;
        }
        lo = Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    if (!any) return text;
    const Vec3D middle = (lo + hi) * 0.5;
    // Round-off of the placement (1e-16 for a 0) would read as a position of its own.
    const double size = std::max({1.0, (hi - lo).Length()});
    const auto clean = [size](double v) { return std::abs(v) < 1e-12 * size ? 0.0 : v; };
    return text + String::Format(" about (%g, %g, %g)", clean(middle.x), clean(middle.y), clean(middle.z));
}

}  // namespace

void KELCore::RequireUncrackedModel() const
{
    if (!origModel) Refuse("Cannot insert a flaw without the original uncracked model.", kInsertFailed);
}

void KELCore::MeshPlacedFlaw(const FlawGeometry& flaw, KELCoreStatusHandler* status, const char* command,
                             const char* bothCommand)
{
    // What the model held before: a command that starts from the uncracked model replaces it.
    const bool replacing = bothCommand != nullptr && flawGeometry && (modelState & kStateFlawPatches) != 0;
    const String earlier = replacing ? FlawDescription(*flawGeometry) : String();
    const int earlierSteps = crackGrowth ? crackGrowth->steps.Count() : 0;

    // An insertion is no growth step: the new fronts open a history of their own (crack step 0),
    // so that the history holds what the mesh holds. The history of the session, with what is
    // kept by crack step (the fits of its fronts, the summary of its saves, the step counters),
    // is set aside and comes back when the insertion fails.
    struct HistoryAside {
        KELCore& core;
        std::unique_ptr<CrackGrowth> history;
        std::unique_ptr<KTools::List<FitFrontParams::FitData>> fits;
        HistorySummary summary;
        int step;
        int number;
        bool active = true;
        explicit HistoryAside(KELCore& c)
            : core(c), history(std::move(c.crackGrowth)), fits(std::move(c.frontFitData)),
              summary(c.historySummary), step(c.currentStep), number(c.currentStepNumber)
        {
            core.historySummary.Clear();
            core.currentStep = -1;
            core.currentStepNumber = 0;
        }
        ~HistoryAside()
        {
            if (!active) return;
            core.crackGrowth = std::move(history);
            core.frontFitData = std::move(fits);
            core.historySummary = summary;
            core.currentStep = step;
            core.currentStepNumber = number;
        }
        HistoryAside(const HistoryAside&) = delete;
        HistoryAside& operator=(const HistoryAside&) = delete;
    } aside(*this);

    if (!InsertAndMeshFlaw(flaw, status)) throw ExceptionBase(kInsertFailed, String());
    aside.active = false;
    if (!replacing) return;
    const String history = earlierSteps == 0   ? String()
                           : earlierSteps == 1 ? String(", and the crack step of its history")
                                               : String::Format(", and the %d crack steps of its history", earlierSteps);
    const char* after = crackGrowth ? "the crack history starts again with its fronts as crack step 0"
                                    : "the session holds no crack history now";
    KTools::Logger::Instance().Warning(
        KTools::Translate("%s replaced the %s that the model held%s: the new flaw went into the uncracked model, and "
                          "%s. To keep both, insert them together with %s."),
        command, earlier.CStr(), history.CStr(), after, bothCommand);
}

void KELCore::UpdateGrowthDefaults()
{
    GrowthPlanToChange();
    defaultStepSize = ScaledMaxTemplateRadius(5.0);
}

void KELCore::InsertParamFlaw(FlawGeometry& flaw, const FlawOrient& orient, int refinementLevel,
                              KELCoreStatusHandler* status)
{
    const int timer = KTools::Timers::Instance().Start("Insert flaw", 1);
    KTools::Logger::Instance().Info("Insert Param Flaw");
    RequireUncrackedModel();
    CheckBuiltFlawTemplate(flaw, flaw.template_params);

    if (flaw.anchor_nodes.Count() > 0) {
        Vec3D position;
        Vec3D normal;
        if (!geomRecon && model) RebuildGeomRecon();
        if (!geomRecon || !geomRecon->GetSurfaceNodeNormal(flaw.anchor_nodes[0], position, normal))
            position = Vec3D(0.0, 0.0, 0.0);
        const Vec3D t = orient.translation;
        if ((position - t).Length() > 1e-8) {
            flaw.anchor_nodes.Clear();
            flaw.anchor_points.Clear();
            flaw.anchor_normals.Clear();
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Crack translation does not match anchor node;"));
            KTools::Logger::Instance().Warning(
                "%s", KTools::Translate("anchor node information will not be recorded in session log."));
        } else if (flaw.anchor_normals.Count() > 0 && flaw.anchor_normals[0] && orient.RotationAxes().Count() > 0) {
            for (int i = 0; i < flaw.anchor_normals.Count(); ++i) flaw.anchor_normals[i] = false;
        }
    }

    const bool templated = flaw.kind == FlawGeometry::kCrack || flaw.kind == FlawGeometry::kNotch;
    if (recordingOn) {
        recorder.BeginCommand("InsertParamFlaw");
        recorder.AddWordArg(KParams::ParamFlawKeyword(KParams::kPfFlawType), KParams::kFlawKindWords.WordOf(flaw.kind));
        const TypeName type = FlawTypeName(flaw);
        recorder.AddWordArg(type.key, type.name);
        const auto* parametric = dynamic_cast<const ParametricFlaw*>(&flaw);
        recorder.AddArg(KParams::ParamFlawKeyword(KParams::kPfFlawParams),
                        parametric != nullptr ? parametric->params : List<double>());
        if (templated) RecordArgs(flaw.template_params);
        RecordArgs(orient);
        RecordArgs(flaw, false);
        if (refinementLevel != 1)
            recorder.AddArg(KParams::PlacementKeyword(KParams::kRefinementLevel), refinementLevel);
        recorder.EndCommand();
    }

    std::unique_ptr<FlawGeometry> placed = Placed(flaw, orient);
    const Vec3D snapPoint = orient.translation;
    for (int i = 1; i < refinementLevel; ++i) placed->RefinePatches(true, snapPoint);
    // A model cracked by an earlier insertion is not stacked on: the flaw goes into a fresh
    // copy of the uncracked model, as the first insertion did (a retry with other templates
    // replaces the crack it retries), and the cracked model comes back when it fails.
    FreshModel fresh(*this, (modelState & kStateFlawPatches) != 0);
    for (int i = 0; i < placed->anchor_nodes.Count(); ++i) {
        const auto* node = model ? model->nodes.Lookup(placed->anchor_nodes[i]) : nullptr;
        if (node == nullptr) continue;
        while (placed->anchor_points.Count() <= i) placed->anchor_points.Append(Vec3D(0.0, 0.0, 0.0));
        placed->anchor_points[i] = node->position;
    }

    MeshPlacedFlaw(*placed, status, "InsertParamFlaw", "InsertMultParamFlaw");
    fresh.Keep();
    templateParams = std::make_unique<TemplateParams>(placed->template_params);
    RebuildGeomRecon();
    KTools::Timers::Instance().Stop(timer);
}

void KELCore::InsertFileFlaw(const String& path, const FlawOrient& orient, const TemplateParams& params,
                             bool symmetry, const String& symmetrySurface, int symmetrySurfaceType,
                             KELCoreStatusHandler* status)
{
    const int timer = KTools::Timers::Instance().Start("Insert file flaw", 1);
    KTools::Logger::Instance().Info("Insert File Flaw (%s)", path.CStr());
    RequireUncrackedModel();
    std::unique_ptr<FlawGeometry> flaw = ReadFlawFile(path);
    ApplySymmetry(*flaw, symmetry, symmetrySurface, symmetrySurfaceType);
    // The command's templates replace the file's.
    flaw->template_params = params;

    if (recordingOn) {
        recorder.BeginCommand("InsertFileFlaw");
        recorder.AddFileArg(KParams::FlawFileKeyword(KParams::kFfFileName), path);
        RecordArgs(params);
        RecordArgs(orient);
        RecordArgs(*flaw, true);
        recorder.EndCommand();
    }

    const std::unique_ptr<FlawGeometry> placed = Placed(*flaw, orient);
    FreshModel fresh(*this, (modelState & kStateFlawPatches) != 0);
    MeshPlacedFlaw(*placed, status, "InsertFileFlaw", "InsertMultFileFlaw");
    fresh.Keep();
    templateParams = std::make_unique<TemplateParams>(params);
    UpdateGrowthDefaults();
    RebuildGeomRecon();
    KTools::Timers::Instance().Stop(timer);
}

void KELCore::CombineFlawFiles(const List<String>& fileNames, String& outName)
{
    // Nothing to combine has no file to name.
    if (fileNames.Count() == 0) throw ExceptionBase(kInsertFailed, String());
    std::vector<std::unique_ptr<FlawGeometry>> flaws;
    for (const String& name : fileNames) {
        try {
            std::ifstream in;
            OpenInputFile(in, name);
            flaws.emplace_back(FlawGeometry::ReadFlawSurf(in));
        } catch (...) {  // any failure of the read, the template's base-less errors too: a bad file
            throw BadFilename(name);
        }
    }
    const FlawGeometry& first = *flaws.front();
    for (std::size_t i = 1; i < flaws.size(); ++i) {
        const char* refusal = nullptr;
        if (flaws[i]->symmetric != first.symmetric)
            refusal = "Cannot mix symmetry and non-symmetry cracks";
        else if (flaws[i]->kind != first.kind)
            refusal = "Cannot mix voids, nothces and cracks";
        else if (first.kind == FlawGeometry::kNotch)
            refusal = "Cannot insert multiple notches";
        if (refusal != nullptr) {
            KTools::Logger::Instance().Warning("%s", KTools::Translate(refusal));
            throw ExceptionBase(kInsertFailed, KTools::Translate(refusal));
        }
    }
    if (flaws.size() < 2) {
        outName = fileNames[0];
        return;
    }
    FlawGeometry combined(first);
    for (std::size_t i = 1; i < flaws.size(); ++i) combined.Merge(*flaws[i]);
    const String combinedName = "_combined_.crk";
    RefuseWritingOverTheModel(combinedName);
    RefuseWritingOverTheCase(combinedName);
    std::ofstream out(combinedName.CStr());
    if (!out) throw BadFilename(combinedName, errno);
    combined.Write(out);
    out.close();
    if (!out) throw BadFilename(combinedName, errno);
    outName = combinedName;
}

void KELCore::InsertMultFileFlaw(const List<String>& paths, KELCoreStatusHandler* status)
{
    const int timer = KTools::Timers::Instance().Start("Insert multiple flaws from files", 1);
    KTools::Logger::Instance().Info("Insert Multiple Flaws From Files");
    RequireUncrackedModel();
    String combinedName;
    CombineFlawFiles(paths, combinedName);
    const std::unique_ptr<FlawGeometry> flaw = ReadFlawFile(combinedName);
    const TemplateParams& t = flaw->template_params;
    if (flaw->kind != FlawGeometry::kVoid) {
        if (!t.use_templates) Refuse("Cracks without templates no longer supported.", 188);
        if (FirstRadius(t) <= 0.0) Refuse("Crack template radius must be > 0", 188);
    }
    if (recordingOn) {
        recorder.BeginCommand("InsertMultFileFlaw");
        recorder.AddFileArg(KParams::FlawFilesKeyword(KParams::kFmFileNames), paths);
        recorder.EndCommand();
    }
    FreshModel fresh(*this, (modelState & kStateFlawPatches) != 0);
    MeshPlacedFlaw(*flaw, status, "InsertMultFileFlaw", "InsertMultFileFlaw");
    fresh.Keep();
    templateParams = std::make_unique<TemplateParams>(t);
    UpdateGrowthDefaults();
    RebuildGeomRecon();
    KTools::Timers::Instance().Stop(timer);
}

void KELCore::InsertMergedFlaw(const String& path, const FlawOrient& orient, const FlawInsertOptions& options,
                               const TemplateParams& params, KELCoreStatusHandler* status)
{
    const int timer = KTools::Timers::Instance().Start("Insert merged flaw", 1);
    KTools::Logger::Instance().Info("Insert Merged Flaw");
    if ((modelState & kStateChanged) != 0) Refuse("Cannot insert a flaw into an unsaved model.", kInsertFailed);
    RequireUncrackedModel();
    // The new flaw joins the one in the model; without one there is nothing to merge into.
    if (!flawGeometry) throw ExceptionBase(kInsertFailed, String());
    std::unique_ptr<FlawGeometry> flaw = ReadFlawFile(path);
    flaw->template_params = params;
    ApplySymmetry(*flaw, options.symmetry, options.symmetry_surface, options.symmetry_surface_type);
    if (params.use_templates && flaw->kind != FlawGeometry::kVoid && FirstRadius(params) <= 0.0)
        Refuse("Crack template radius must be > 0", 188);

    if (recordingOn) {
        recorder.BeginCommand("InsertMergedFlaw");
        recorder.AddFileArg(KParams::FlawFileKeyword(KParams::kFfFileName), path);
        if (options.refinement_level != 1)
            recorder.AddArg(KParams::PlacementKeyword(KParams::kRefinementLevel), options.refinement_level);
        RecordArgs(params);
        RecordArgs(orient);
        RecordArgs(*flaw, false);
        recorder.EndCommand();
    }

    std::unique_ptr<FlawGeometry> placed = Placed(*flaw, orient);
    for (int i = 1; i < options.refinement_level; ++i) placed->RefinePatches(false, Vec3D(0.0, 0.0, 0.0));
    FlawGeometry merged(*flawGeometry);
    merged.Merge(*placed);
    FreshModel fresh(*this, true);
    MeshPlacedFlaw(merged, status, "InsertMergedFlaw", nullptr);
    fresh.Keep();
    // The new fronts take the command's radii, one a front.
    TemplateParams& current = TemplateParamsToChange();
    for (int i = 0; i < flaw->fronts.Count(); ++i) current.radii.Append(i < params.radii.Count() ? params.radii[i] : 0.0);
    RebuildGeomRecon();
    KTools::Timers::Instance().Stop(timer);
}

void KELCore::InsertUserBdryFlaw(const List<Vec3D>& points, const List<int>& frontFlags, const String& pointsFile,
                                 int numSmooth, const FlawOrient& orient, const FlawInsertOptions& options,
                                 const TemplateParams& params, KELCoreStatusHandler* status)
{
    const int timer = KTools::Timers::Instance().Start("Insert user boundary points flaw", 1);
    KTools::Logger::Instance().Info("Insert User Bdry Flaw");
    RequireUncrackedModel();
    if (params.use_templates && FirstRadius(params) <= 0.0) Refuse("Crack template radius must be > 0", 188);

    if (recordingOn) {
        recorder.BeginCommand("InsertUserBdryFlaw");
        if (points.Count() == 0) {
            recorder.AddFileArg(KParams::BoundaryFlawKeyword(KParams::kBfFileName), pointsFile);
        } else {
            recorder.AddArg(KParams::BoundaryFlawKeyword(KParams::kBfPoints), points);
            recorder.AddArg(KParams::BoundaryFlawKeyword(KParams::kBfFrontFlags), frontFlags);
        }
        if (numSmooth > 0) recorder.AddArg(KParams::BoundaryFlawKeyword(KParams::kBfNumSmooth), numSmooth);
        RecordArgs(orient);
        RecordArgs(options);
        RecordArgs(params);
        recorder.EndCommand();
    }

    auto crack = std::make_unique<UserBdryCrack>(params);
    crack->division_factor = options.refinement_level > 1 ? options.refinement_level : 1;
    if (points.Count() > 0) {
        crack->points = points;
        crack->front_flags = frontFlags;
    } else {
        // x y z flag a line; a flag after more than four values reads as 0 (off the front).
        std::ifstream in;
        OpenInputFile(in, pointsFile);
        KTools::FileIterator it(in, 0);
        it.SetFileName(pointsFile);
        for (it.ReadLine(); !(it.Line().IsEmpty() && it.AtEndOfInput()); it.ReadLine()) {
            const int values = it.NumValues();
            if (values == 0 || (values == 1 && it[0].IsEmpty())) continue;
            if (values < 4) throw FileReadError(pointsFile);
            crack->points.Append(
                Vec3D(SectionText::ParseReal(it[0]), SectionText::ParseReal(it[1]), SectionText::ParseReal(it[2])));
            crack->front_flags.Append(values == 4 ? SectionText::ParseInt(it[3]) : 0);
        }
    }
    crack->Build();
    // A rewritten boundary needs its surface made again.
    if (numSmooth > 0 && crack->SmoothBoundary(numSmooth)) crack->Build();
    ApplyOptions(*crack, options, model.get());
    const std::unique_ptr<FlawGeometry> placed = Placed(*crack, orient);
    MeshPlacedFlaw(*placed, status, "InsertUserBdryFlaw", nullptr);
    templateParams = std::make_unique<TemplateParams>(params);
    RebuildGeomRecon();
    KTools::Timers::Instance().Stop(timer);
}

void KELCore::InsertUserMeshFlaw(int kind, const String& meshFile, const List<String>& frontGroups,
                                 const List<Vec3D>& frontPoints, double scaling, bool reverse,
                                 const FlawOrient& orient, const FlawInsertOptions& options,
                                 const TemplateParams& params, KELCoreStatusHandler* status)
{
    const int timer = KTools::Timers::Instance().Start("Insert user mesh flaw", 1);
    KTools::Logger::Instance().Info("Insert User Mesh Flaw");
    RequireUncrackedModel();
    const bool crack = kind == FlawGeometry::kCrack;
    if (crack && params.use_templates && FirstRadius(params) <= 0.0) Refuse("Crack template radius must be > 0", 188);

    if (recordingOn) {
        recorder.BeginCommand("InsertUserMeshFlaw");
        // The kind the flaw is built as: every kind but a crack makes a void.
        recorder.AddWordArg(KParams::MeshFlawKeyword(KParams::kMfFlawType),
                            KParams::kFlawKindWords.WordOf(crack ? FlawGeometry::kCrack : FlawGeometry::kVoid));
        recorder.AddFileArg(KParams::MeshFlawKeyword(KParams::kMfMeshFile), meshFile);
        if (frontGroups.Count() > 0)
            recorder.AddWordArg(KParams::MeshFlawKeyword(KParams::kMfFrontGroups), frontGroups);
        if (frontPoints.Count() > 0) recorder.AddArg(KParams::MeshFlawKeyword(KParams::kMfFrontPoints), frontPoints);
        if (scaling != 1.0) recorder.AddArg(KParams::MeshFlawKeyword(KParams::kMfScaling), scaling);
        if (reverse) recorder.AddArg(KParams::MeshFlawKeyword(KParams::kMfDoReverse), true);
        RecordArgs(orient);
        RecordArgs(options);
        RecordArgs(params);
        recorder.EndCommand();
    }

    std::unique_ptr<ParametricFlaw> flaw;
    if (crack) {
        auto surface = std::make_unique<UserMeshCrack>(params);
        surface->division_factor = options.refinement_level > 1 ? options.refinement_level : 1;
        surface->mesh_file = meshFile;
        if (frontPoints.Count() == 0)
            surface->front_groups = frontGroups;
        else
            surface->front_points = frontPoints;
        surface->scaling = scaling;
        surface->do_reverse = reverse;
        ApplyOptions(*surface, options, model.get());
        flaw = std::move(surface);
    } else {
        auto volume = std::make_unique<UserMeshVoid>();
        volume->mesh_file = meshFile;
        volume->scaling = scaling;
        flaw = std::move(volume);
    }
    // The mesh readers open the file by its name; only a regular file gets that far.
    {
        std::ifstream probe;
        OpenInputFile(probe, meshFile);
    }
    try {
        flaw->Build();
    } catch (const KTools::FileIterator::NumValuesExc& e) {
        KTools::Logger::Instance().Error(KTools::Translate("Error reading flaw mesh file %s, line %d: \"%s\""),
                                         meshFile.CStr(), e.LineNumber(), e.Line().CStr());
        throw FileReadError(meshFile);
    } catch (...) {  // any other failure of the readers, foreign ones too
        // The readers' errors name the line where they know it; running out of memory passes.
        KTools::Logger::Instance().Error(KTools::Translate("Error reading flaw mesh file %s: %s"), meshFile.CStr(),
                                         KTools::CaughtText().CStr());
        throw FileReadError(meshFile);
    }
    // Nothing usable read (the reader may have said why): a void needs volume elements, a
    // crack surface facets.
    if (flaw->patches.Count() == 0) {
        KTools::Logger::Instance().Error(KTools::Translate("Flaw mesh file %s gives no flaw surface"), meshFile.CStr());
        throw FileReadError(meshFile);
    }

    const std::unique_ptr<FlawGeometry> placed = Placed(*flaw, orient);
    MeshPlacedFlaw(*placed, status, "InsertUserMeshFlaw", nullptr);
    templateParams = std::make_unique<TemplateParams>(flaw->template_params);
    RebuildGeomRecon();
    KTools::Timers::Instance().Stop(timer);
}

void KELCore::InsertMultParamFlaw(const List<FlawGeometry*>& flaws, const List<FlawOrient>& orients,
                                  const List<int>& levels, KELCoreStatusHandler* status)
{
    const int timer = KTools::Timers::Instance().Start("Insert multiple flaws", 1);
    KTools::Logger::Instance().Info("Insert Mult Param Flaw");
    RequireUncrackedModel();
    // One placement and one refinement level per flaw.
    if (flaws.Count() == 0 || orients.Count() != flaws.Count() || levels.Count() != flaws.Count())
        throw ExceptionBase(kInsertFailed, String());
    for (const FlawGeometry* flaw : flaws)
        if (flaw == nullptr) throw ExceptionBase(kInsertFailed, String());
    const FlawGeometry& first = *flaws[0];
    CheckBuiltFlawTemplate(first, first.template_params);

    TemplateParams merged = first.template_params;
    for (int i = 1; i < flaws.Count(); ++i)
        for (const double r : flaws[i]->template_params.radii) merged.radii.Append(r);

    if (recordingOn) {
        recorder.BeginCommand("InsertMultParamFlaw");
        List<String> kinds;
        bool templated = false;
        bool kindSeen[3] = {false, false, false};
        for (const FlawGeometry* flaw : flaws) {
            kinds.Append(KParams::kFlawKindWords.WordOf(flaw->kind));
            templated = templated || flaw->kind == FlawGeometry::kCrack || flaw->kind == FlawGeometry::kNotch;
            if (flaw->kind >= 0 && flaw->kind < 3) kindSeen[flaw->kind] = true;
        }
        recorder.AddWordArg(KParams::MultParamFlawKeyword(KParams::kMpFlawType), kinds);
        if (templated) RecordArgs(merged);
        // One type list per kind present, NONE where a flaw is of another kind, so that a list
        // of mixed kinds reads back flaw by flaw.
        const char* keys[3] = {KParams::MultParamFlawKeyword(KParams::kMpCrackType),
                               KParams::MultParamFlawKeyword(KParams::kMpNotchType),
                               KParams::MultParamFlawKeyword(KParams::kMpVoidType)};
        for (int kind = 0; kind < 3; ++kind) {
            if (!kindSeen[kind]) continue;
            List<String> names;
            for (const FlawGeometry* flaw : flaws) names.Append(flaw->kind == kind ? FlawTypeName(*flaw).name : "NONE");
            recorder.AddWordArg(keys[kind], names);
        }
        List<List<double>> params;
        String meshFile;
        for (const FlawGeometry* flaw : flaws) {
            const auto* parametric = dynamic_cast<const ParametricFlaw*>(flaw);
            params.Append(parametric != nullptr ? parametric->params : List<double>());
            if (const auto* mesh = dynamic_cast<const UserMeshFlawData*>(flaw)) {
                params[-1].Append(mesh->scaling);
                if (!mesh->mesh_file.IsEmpty()) meshFile = mesh->mesh_file;
            }
        }
        recorder.AddArg(KParams::MultParamFlawKeyword(KParams::kMpFlawParams), params);
        RecordArgs(orients);
        RecordArgs(flaws);
        bool refined = false;
        for (const int level : levels) refined = refined || level != 1;
        if (refined) recorder.AddArg(KParams::MultParamFlawKeyword(KParams::kMpRefinementLevel), levels);
        if (!meshFile.IsEmpty()) recorder.AddFileArg(KParams::MultParamFlawKeyword(KParams::kMpMeshFile), meshFile);
        recorder.EndCommand();
    }

    std::unique_ptr<FlawGeometry> placed;
    for (int i = 0; i < flaws.Count(); ++i) {
        std::unique_ptr<FlawGeometry> one = Placed(*flaws[i], orients[i]);
        for (int k = 1; k < levels[i]; ++k) one->RefinePatches(false, Vec3D(0.0, 0.0, 0.0));
        if (placed)
            placed->Merge(*one);
        else
            placed = std::move(one);
    }
    placed->template_params = merged;
    MeshPlacedFlaw(*placed, status, "InsertMultParamFlaw", nullptr);
    templateParams = std::make_unique<TemplateParams>(merged);
    RebuildGeomRecon();
    KTools::Timers::Instance().Stop(timer);
}

// The reads of the flaw insertion front: what the core holds, as it holds it.
const FlawGeometry* KELCore::CurrentFlaw() const { return flawGeometry.get(); }

}  // namespace KCore
