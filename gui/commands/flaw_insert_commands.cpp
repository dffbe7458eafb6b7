// The Cracks menu's three roads from a model to a cracked one: a flaw described in the flaw
// wizard, flaws read from .crk files and placed, and several parametric cracks at once. Each
// checks the model state, runs its dialog, calls one core insertion under the insertion
// progress window and refreshes the display; a failed insertion puts the uncracked model back.
#include "gui/commands/flaw_insert_commands.hpp"

#include <cmath>
#include <exception>
#include <fstream>
#include <memory>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/flaw_insert_options.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "flaws/shapes/user_flaw.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kel_object_get_node.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/base/progress_status.hpp"
#include "gui/flaws/flaw_file_wizards.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_entries.hpp"
#include "gui/flaws/multiple_flaws_dialog.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

using KCore::KELCore;

constexpr const char* kInsertErrorTitle = "Crack Insertion Error";
constexpr const char* kInsertWarningTitle = "Crack Insertion Warning";
constexpr const char* kInsertingText = "Inserting the crack ...";

FX::FXuint Box(MessageKind kind, FX::FXWindow* owner, const char* title, const char* text, FX::FXuint buttons)
{
    return UiPrompter::Current().Message(kind, owner, KTools::Translate(title), KTools::Translate(text), buttons);
}

void InsertError(FX::FXWindow* owner, const char* text)
{
    Box(MessageKind::Warning, owner, kInsertErrorTitle, text, FX::MBOX_OK);
}

// A flaw placed by `orient`, owned by the caller.
std::unique_ptr<FlawGeometry> Placed(const FlawGeometry& flaw, const FlawOrient& orient)
{
    const FlawOrient::Placement p = orient.RotationMatrix();
    return std::unique_ptr<FlawGeometry>(flaw.Transformed(p.rotation.m, p.translation));
}

bool IsSymmetryCrack(const FlawGeometry& flaw) { return flaw.kind == FlawGeometry::kCrack && flaw.symmetric; }

// The status line text of an insertion, put back whichever way the command ends.
class InsertingStatusText {
public:
    explicit InsertingStatusText(KELMainWindow* window) : window_(window)
    {
        if (window_ != nullptr) window_->SetStatusText(KTools::Translate(kInsertingText));
    }
    ~InsertingStatusText()
    {
        if (window_ != nullptr) window_->ClearStatusText();
    }
    InsertingStatusText(const InsertingStatusText&) = delete;
    InsertingStatusText& operator=(const InsertingStatusText&) = delete;

private:
    KELMainWindow* window_;
};

// What the three commands share around their core call.
class Insertion {
public:
    explicit Insertion(KelvaneObject* app) : app_(app), core_(app->core) {}

    KELMainWindow* Window() const { return app_->mainWindow; }

    // The cracked-model check of the single-flaw commands: false ends the command; `merge` is
    // set when the user agreed to add to the model's flaws.
    bool Preamble(bool& merge) const
    {
        merge = false;
        const std::int32_t state = KCore::ModelFrontOf(*core_).ModelState();
        if ((state & KCore::kStateFlawPatches) == 0) return true;
        if ((state & KCore::kStateChanged) != 0) {
            InsertError(Window(), "Cannot insert a flaw into an unsaved model.");
            return false;
        }
        const FX::FXuint answer = Box(MessageKind::Question, Window(), kInsertWarningTitle,
                                      "Inserting crack into cracked model.\nContinue?", FX::MBOX_YES_NO);
        if (answer != KELMessageBox::ID_CLICKED_YES) return false;
        merge = true;
        return true;
    }

    FlawDialogContext Context()
    {
        FlawDialogContext c;
        c.owner = Window();
        if (Window() != nullptr && Window()->SidePanel() != nullptr) {
            c.cameraSet = *Window()->SidePanel()->GetViewRecord();
            c.camera = c.cameraSet.current;
        }
        c.display = app_->modelDisplay.get();
        // The reconstruction the model display was built from; none before a model is shown.
        if (app_->modelDisplay != nullptr) {
            KCore::InsertFrontOf(*core_).KeepGeomRecon();
            c.recon = &KCore::InsertFrontOf(*core_).GetGeomRecon();
        }
        c.searchTree = app_->polyTree ? static_cast<KTools::GeoSearchTree*>(app_->polyTree.get())
                                      : static_cast<KTools::GeoSearchTree*>(app_->splineTree.get());
        nodes_ = std::make_unique<KELObjectGetNode>(app_);
        c.nodes = nodes_.get();
        c.model = KCore::ModelFrontOf(*core_).CurrentModel();
        return c;
    }

    // The proposed name of a flaw file: the working directory once the user set one.
    KTools::String ProposedFlawFile() const
    {
        if (!app_->workingDirSet || KCore::SettingsFrontOf(*core_).WorkingDirectory().Length() == 0)
            return KTools::String();
        KTools::String name = KCore::SettingsFrontOf(*core_).WorkingDirectory();
        name += "/";
        return name;
    }

    // Asks for a flaw file and writes `flaw` into it, refined `refinements` times; true when
    // the file holds the flaw, `path` naming it.
    bool SaveFlawFile(const FlawGeometry& flaw, int refinements, KTools::String& path) const
    {
        std::ofstream out;
        if (!AskSaveFile(Window(), "crk", KTools::Translate("Flaw definition"), out, path, ProposedFlawFile()))
            return false;
        FlawGeometry copy(flaw);
        for (int i = 0; i < refinements; ++i) copy.RefinePatches(false, KTools::Vec3D());
        try {
            copy.Write(out);
        } catch (const std::exception&) {
            out.setstate(std::ios::badbit);  // reported by FinishWrite below
        }
        return FinishWrite(Window(), out, path);
    }

    // Runs one core insertion under a new progress window. On success the display is rebuilt
    // and the crack views made again; a core error is shown and the uncracked model restored.
    // True when the flaw went in.
    template <class Call>
    bool Run(Call&& call)
    {
        InsertingStatusText statusText(Window());
        std::unique_ptr<KCore::KELCoreStatusHandler> status = MakeInsertStatus(Window());
        return RunWith(status.get(), call);
    }

    // As Run, with the status window made by the caller (it is made before the merge checks).
    template <class Call>
    bool RunWith(KCore::KELCoreStatusHandler* status, Call&& call)
    {
        try {
            call(status);
        } catch (const KTools::ExceptBase& error) {
            if (status != nullptr) status->Hide();
            app_->ShowError(error);
            Restore();
            return false;
        } catch (const KelvaneObject::CancelException&) {
            // A Cancel the core let through: the insertion did not happen.
            if (status != nullptr) status->Hide();
            Restore();
            return false;
        }
        KCore::ModelFrontOf(*core_).SetCurrentStepNumber(0);
        app_->RebuildDisplayAndResetView();
        KELView::Camera camera;
        if (Window() != nullptr && Window()->SidePanel() != nullptr)
            camera = Window()->SidePanel()->GetViewRecord()->current;
        app_->MakeCrackNamedViews(camera.perspective);
        return true;
    }

private:
    void Restore()
    {
        try {
            KCore::ModelFrontOf(*core_).RestoreOriginalModel();
        } catch (const KTools::ExceptBase& error) {
            // Without an uncracked model there is nothing to go back to; the core said why.
            KTools::Logger::Instance().Warning("Uncracked model not restored (%d)", error.Code());
        }
    }

    KelvaneObject* app_;
    KCore::KELCore* core_;
    std::unique_ptr<KELObjectGetNode> nodes_;
};

// The options of an insertion from the placed flaw: its level, bi-material and symmetry flags,
// and for a symmetry crack the plane chosen.
FlawInsertOptions OptionsFor(const FlawGeometry& placed, int level, const KTools::String& symmetrySurface,
                             int symmetrySurfaceKind)
{
    FlawInsertOptions options;
    options.refinement_level = level;
    options.bi_material = placed.bimaterial;
    if (IsSymmetryCrack(placed)) {
        options.symmetry = true;
        options.symmetry_surface = symmetrySurface;
        options.symmetry_surface_type = symmetrySurfaceKind;
    }
    return options;
}

bool Accepted(FX::FXDialogBox& dialog) { return UiPrompter::Current().RunModal(dialog) != 0; }

}  // namespace

// ----- shared checks -----

bool CheckFlawCompatibility(const FlawGeometry& current, const FlawGeometry& added, FX::FXWindow* owner)
{
    if (current.kind != added.kind) {
        if (current.kind == FlawGeometry::kNotch)
            InsertError(owner, "Current model has a notch; cannot insert a crack or void.");
        else if (current.kind == FlawGeometry::kVoid)
            InsertError(owner, "Current model has a void; cannot insert a crack or notch.");
        else
            InsertError(owner, "Current model has a crack; cannot insert a notch or void.");
        return false;
    }
    if (IsSymmetryCrack(current) && !IsSymmetryCrack(added)) {
        InsertError(owner, "Current model has a symmetry crack.");
        return false;
    }
    if (!IsSymmetryCrack(current) && IsSymmetryCrack(added)) {
        InsertError(owner, "Current model has a crack; cannot insert a symmetry crack.");
        return false;
    }
    if (current.bimaterial && !added.bimaterial) {
        InsertError(owner, "Current model has a bimaterial crack.");
        return false;
    }
    if (!current.bimaterial && added.bimaterial) {
        InsertError(owner, "Current model has a crack; cannot insert a bimaterial crack.");
        return false;
    }
    return true;
}

bool FrontInsideModel(const FlawGeometry& flaw, KelvaneObject* app)
{
    if (IsSymmetryCrack(flaw)) return true;
    bool anyFront = false;
    for (int f = 0; f < flaw.front_geometry.Count(); ++f) anyFront = anyFront || flaw.front_geometry[f].Count() > 0;
    if (!anyFront) return true;
    KTools::GeoSearchTree* tree = app->polyTree ? static_cast<KTools::GeoSearchTree*>(app->polyTree.get())
                                                : static_cast<KTools::GeoSearchTree*>(app->splineTree.get());
    // Without the surface tree nothing can be judged here; the core's meshing still refuses a
    // flaw that misses the model.
    if (tree == nullptr) return true;
    // A point on the surface is no point inside. With no distance at all a point on the
    // surface meets it at its own place and falls on either side by rounding: a front lying in
    // a face of the model would pass. A billionth of the model's size tells "on" apart.
    const double onSurface = 1e-9 * tree->RayLength();
    for (int f = 0; f < flaw.front_geometry.Count(); ++f) {
        const KTools::List<FrontGeomSegment>& segments = flaw.front_geometry[f];
        for (int s = 0; s < segments.Count(); ++s) {
            if (s == 0) {
                const KTools::Vec3D& start = segments[0].curve[0];
                if (tree->ClassifyPoint(start, onSurface) == KTools::GeoSearchTree::PointType::Inside) return true;
            }
            const KTools::Vec3D& end = segments[s].curve[3];
            if (tree->ClassifyPoint(end, onSurface) == KTools::GeoSearchTree::PointType::Inside) return true;
        }
    }
    return false;
}

bool SaveTempFlawFile(const FlawGeometry& flaw, const KTools::String& fileName, KelvaneObject* app)
{
    std::ofstream out(fileName.CStr(), std::ios::out | std::ios::trunc);
    bool written = static_cast<bool>(out);
    if (written) {
        try {
            flaw.Write(out);
            // A full disk shows only once the buffered lines reach it: checked after the close.
            written = CloseWritten(out);
        } catch (const std::exception&) {
            // A stream that fails part way may also throw from the writer's formatting.
            written = false;
        }
    }
    if (!written) InsertError(app->mainWindow, "Unable to save temporary .crk file.");
    return written;
}

bool FindSymmetryPlane(const FlawGeometry& flaw, const KTools::FemModel& model, SymmetryPlaneChoice& plane,
                       FX::FXWindow* owner)
{
    const char* noSurfaceTitle = "No Symmetry Surface Found";
    KTools::List<KTools::Dict<int, int>> sets;
    KTools::List<int> directions;
    KTools::List<KTools::Vec3D> normals;
    KTools::List<KTools::String> names;
    KTools::List<int> kinds;
    model.FindSymmetrySurfaces(sets, directions, normals, names, kinds);
    if (sets.Count() == 0) {
        Box(MessageKind::Error, owner, noSurfaceTitle,
            "No surface suitable for use for a symmetry crack was found\n\nThere must be at least one surface or "
            "node set that has all\nnodes on a plane and a zero displacement boundary condition\napplied normal to "
            "the plane.  There should be no other boundary\nconditions applied to that surface or node set.",
            FX::MBOX_OK);
        return false;
    }
    const char* tooFarText =
        "No surface suitable for use for a symmetry crack was found\n\nEither the crack surface normal was not "
        "similar enough to the\nnormals for the symmetry plans, or the crack was too far away.";
    if (flaw.patches.Count() == 0) {
        Box(MessageKind::Error, owner, noSurfaceTitle, tooFarText, FX::MBOX_OK);
        return false;
    }
    constexpr double kParam = 0.33333;
    const KTools::Vec3D n = flaw.patches[0].surface.Normal(kParam, kParam).Normalized();
    const KTools::Vec3D p = flaw.patches[0].surface.Evaluate(kParam, kParam);
    for (int i = 1; i < flaw.patches.Count(); ++i) {
        if (flaw.patches[i].surface.Normal(kParam, kParam).Normalized().Dot(n) < 0.9) {
            Box(MessageKind::Error, owner, "Symmetry Surface Normals",
                "Symmetry crack surface normals are not consistent.", FX::MBOX_OK);
            return false;
        }
    }
    int best = -1;
    double bestDistance = 0.0;
    KTools::Vec3D bestNode;
    for (int c = 0; c < sets.Count(); ++c) {
        if (std::fabs(normals[c].Dot(n)) < 0.9975) continue;
        auto first = sets[c].Begin();
        if (!first.Valid()) continue;
        const KTools::FemModel::Node* node = model.FindNode(first.Key());
        if (node == nullptr) continue;
        const double distance = std::fabs((p - node->position).Dot(n));
        if (best < 0 || distance < bestDistance) {
            best = c;
            bestDistance = distance;
            bestNode = node->position;
        }
    }
    const FlawGeometry::LocalSegmentOrientList frames = flaw.GetLocalSegmentOrients();
    const double limit = frames.orients.Count() > 0 ? 0.01 * frames.orients[0].size.Length() : 0.0;
    if (best < 0 || bestDistance > limit) {
        Box(MessageKind::Error, owner, noSurfaceTitle, tooFarText, FX::MBOX_OK);
        return false;
    }
    plane.nodeIds = KTools::List<int>();
    for (auto it = sets[best].Begin(); it.Valid(); it.Next()) plane.nodeIds.Append(it.Key());
    plane.name = names[best];
    plane.kind = kinds[best];
    plane.normal = normals[best];
    plane.offset = -bestNode.Dot(normals[best]);
    return true;
}

std::unique_ptr<KCore::KELCoreStatusHandler> MakeInsertStatus(KELMainWindow* owner)
{
    if (owner == nullptr) return nullptr;
    return std::make_unique<InsertStatus>(owner);
}

// ----- the commands -----

// The flaw the finished wizard describes, its placement, meshing parameters and refinement
// level. A flaw the catalogue cannot build is shown like a core failure: null.
static std::unique_ptr<FlawGeometry> BuiltFlaw(KelvaneObject* app, FlawWizard& wizard, FlawOrient& placement,
                                               Msh3D::MeshParams& meshing, int& level)
{
    std::unique_ptr<FlawGeometry> flaw;
    try {
        wizard.BuildFlaw(flaw, placement, meshing, level);
    } catch (const KTools::ExceptBase& error) {
        app->ShowError(error);
        return nullptr;
    } catch (const std::exception& error) {
        app->ShowError(KTools::String(error.what()));
        return nullptr;
    }
    return flaw;
}

// The wizard's run and the insertion it describes; true when the flaw went in or only went to its
// file, false when the wizard was cancelled or the insertion refused or failed.
static bool RunFlawWizardOnce(KelvaneObject* app, std::unique_ptr<FlawWizardEntries>& kept)
{
    KCore::KELCore* core = app->core;
    Insertion insertion(app);
    bool merge = false;
    if (!insertion.Preamble(merge)) return false;
    app->ResetMeshingParameters();
    const Msh3D::MeshParams meshing = KCore::InsertFrontOf(*core).MeshingParameters();
    KCore::InsertFrontOf(*core).KeepDefaultTemplates();
    const TemplateParams templates = KCore::InsertFrontOf(*core).GetTemplateParams();

    const FlawDialogContext context = insertion.Context();
    FlawWizard wizard(context.owner, KTools::Translate("Flaw insertion"), context.cameraSet, context.display,
                      context.recon, context.searchTree, context.nodes, context.model, 1);
    wizard.Initialize(meshing, templates, false, false);
    // After an insertion that did not go in, the wizard opens on what the user gave it then.
    if (kept != nullptr) kept->PutInto(*wizard.data);
    if (!Accepted(wizard)) return false;
    kept = std::make_unique<FlawWizardEntries>(FlawWizardEntries::Of(*wizard.data));

    FlawOrient placement;
    Msh3D::MeshParams meshParams = meshing;
    int refinementLevel = 1;
    const std::unique_ptr<FlawGeometry> built = BuiltFlaw(app, wizard, placement, meshParams, refinementLevel);
    if (built == nullptr) return false;
    const int outputMode = wizard.data->output_mode.value;
    const KTools::String symmetrySurface = wizard.data->sym_surface_name;
    // The options know a node set (0) and a surface of element faces (1).
    const int symmetrySurfaceKind = wizard.data->sym_surface_code != 0 ? 1 : 0;

    FlawGeometry& own = *built;
    KCore::InsertFrontOf(*core).SetMeshingParameters(meshParams);
    KCore::InsertFrontOf(*core).SetTemplateDefaults(own.template_params);
    const std::unique_ptr<FlawGeometry> placed = Placed(own, placement);

    if ((own.kind == FlawGeometry::kCrack || own.kind == FlawGeometry::kNotch) &&
        !own.template_params.use_templates) {
        InsertError(insertion.Window(), "Cracks without templates no longer supported.");
        return false;
    }

    KTools::String flawFile;
    bool savedToFile = false;
    if (outputMode == kFlawSaveAndAdd || outputMode == kFlawSaveOnly)
        savedToFile = insertion.SaveFlawFile(*placed, refinementLevel, flawFile);
    if (outputMode == kFlawSaveOnly) return savedToFile;

    if (!FrontInsideModel(*placed, app)) {
        InsertError(insertion.Window(), "Defined crack front not inside the mesh.");
        return false;
    }

    InsertingStatusText statusText(insertion.Window());
    const std::unique_ptr<KCore::KELCoreStatusHandler> status = MakeInsertStatus(insertion.Window());
    const FlawInsertOptions options = OptionsFor(*placed, refinementLevel, symmetrySurface, symmetrySurfaceKind);

    if (merge) {
        if (KCore::InsertFrontOf(*core).CurrentFlaw() != nullptr &&
            !CheckFlawCompatibility(*KCore::InsertFrontOf(*core).CurrentFlaw(), *placed, insertion.Window()))
            return false;
        if (!savedToFile) {
            flawFile = kTempFlawFile;
            if (!SaveTempFlawFile(*placed, flawFile, app)) return false;
        }
        // The file holds the placed flaw, so it goes in as it stands.
        return insertion.RunWith(status.get(), [&](KCore::KELCoreStatusHandler* s) {
            KCore::InsertFrontOf(*core).InsertMergedFlaw(flawFile, FlawOrient(), options, own.template_params, s);
        });
    }

    return insertion.RunWith(status.get(), [&](KCore::KELCoreStatusHandler* s) {
        const auto* meshData = dynamic_cast<const UserMeshFlawData*>(&own);
        const auto* boundary = dynamic_cast<const UserBdryCrack*>(&own);
        if (own.kind == FlawGeometry::kVoid && own.void_type == UserMeshVoid::kVoidType && meshData != nullptr) {
            KCore::InsertFrontOf(*core).InsertUserMeshFlaw(
                FlawGeometry::kVoid, meshData->mesh_file, KTools::List<KTools::String>(), KTools::List<KTools::Vec3D>(),
                meshData->scaling, false, placement, options, own.template_params, s);
        } else if (own.kind == FlawGeometry::kCrack && own.crack_type == UserBdryCrack::kCrackType &&
                   boundary != nullptr) {
            KCore::InsertFrontOf(*core).InsertUserBdryFlaw(boundary->points, boundary->front_flags, "", 0, placement,
                                                           options, own.template_params, s);
        } else if (own.kind == FlawGeometry::kCrack && own.crack_type == UserMeshCrack::kCrackType &&
                   meshData != nullptr) {
            KCore::InsertFrontOf(*core).InsertUserMeshFlaw(
                FlawGeometry::kCrack, meshData->mesh_file, meshData->front_groups, meshData->front_points,
                meshData->scaling, meshData->do_reverse, placement, options, own.template_params, s);
        } else {
            KCore::InsertFrontOf(*core).InsertParamFlaw(own, placement, refinementLevel, s);
        }
    });
}

static void RunCmdFlawWizard(KelvaneObject* app, std::unique_ptr<FlawWizardEntries>& kept)
{
    if (RunFlawWizardOnce(app, kept)) kept.reset();
}

static void RunCmdFlawFromFile(KelvaneObject* app)
{
    KCore::KELCore* core = app->core;
    Insertion insertion(app);
    bool merge = false;
    if (!insertion.Preamble(merge)) return;
    app->ResetMeshingParameters();
    const Msh3D::MeshParams meshing = KCore::InsertFrontOf(*core).MeshingParameters();

    KelStrings files;
    if (!AskOpenFiles(insertion.Window(), "crk", KTools::Translate("Flaw definition"), files,
                      KTools::Translate("Locate .crk flaw file(s)")) ||
        files.Count() == 0)
        return;
    KTools::String flawFile = files[0];
    if (files.Count() > 1) {
        try {
            KCore::InsertFrontOf(*core).CombineFlawFiles(files, flawFile);
        } catch (const KTools::ExceptBase& error) {
            app->ShowError(error);
            return;
        }
    }

    std::unique_ptr<FlawGeometry> flaw;
    try {
        std::ifstream in(flawFile.CStr());
        if (in) flaw.reset(FlawGeometry::ReadFlawSurf(in));
    } catch (...) {  // any failure of the read, foreign ones too
        // Whatever the reader raised (its template block's errors have no base), the file is
        // no usable flaw file.
        KTools::LogCaughtException("Flaw file command");
        flaw.reset();
    }
    if (flaw == nullptr) {
        app->ShowError(KTools::Translate("Error reading .crk file"));
        return;
    }
    if (flaw->patches.Count() == 0) {
        Box(MessageKind::Information, insertion.Window(), kInsertWarningTitle, "Empty .crk file", FX::MBOX_OK);
        return;
    }

    FlawDialogContext context = insertion.Context();
    std::unique_ptr<FlawFileWizardBase> wizard;
    SymmetryPlaneChoice plane;
    if (flaw->symmetric) {
        if (KCore::ModelFrontOf(*core).CurrentModel() == nullptr ||
            !FindSymmetryPlane(*flaw, *KCore::ModelFrontOf(*core).CurrentModel(), plane, insertion.Window()))
            return;
        // The page's surface code: 0 a node set, 1 a surface of element faces.
        wizard = std::make_unique<SymFlawOrientWizard>(
            context.owner, FX::FXString(KTools::Translate("Orient file flaw")), context.cameraSet, context.display,
            context.recon, context.searchTree, *flaw, context.nodes, KCore::ModelFrontOf(*core).CurrentModel(),
            plane.nodeIds, plane.name, plane.kind == 0 ? 0 : 1, plane.normal, plane.offset);
    } else {
        wizard = std::make_unique<FlawOrientWizard>(context.owner, FX::FXString(KTools::Translate("Orient user flaw")),
                                                    context.cameraSet, context.display, context.recon,
                                                    context.searchTree, *flaw, context.nodes);
    }
    wizard->Initialize(meshing);
    if (!Accepted(*wizard)) return;

    KTools::String symmetrySurface;
    int symmetrySurfaceKind = 0;
    if (flaw->symmetric) {
        symmetrySurface = plane.name;
        // The core takes 0 for a node set and 1 for a surface set; the search answers 2 for one.
        symmetrySurfaceKind = plane.kind == 0 ? 0 : 1;
    }
    FlawOrient placement;
    Msh3D::MeshParams placedMeshing = meshing;
    TemplateParams placedTemplates = flaw->template_params;
    wizard->GetPlacement(placement, placedMeshing, placedTemplates);
    wizard.reset();
    KCore::InsertFrontOf(*core).SetMeshingParameters(placedMeshing);
    KCore::InsertFrontOf(*core).SetTemplateDefaults(placedTemplates);
    flaw->template_params = placedTemplates;
    const std::unique_ptr<FlawGeometry> placed = Placed(*flaw, placement);

    InsertingStatusText statusText(insertion.Window());
    const std::unique_ptr<KCore::KELCoreStatusHandler> status = MakeInsertStatus(insertion.Window());
    const TemplateParams templates = flaw->template_params;
    if (merge) {
        if (KCore::InsertFrontOf(*core).CurrentFlaw() != nullptr &&
            !CheckFlawCompatibility(*KCore::InsertFrontOf(*core).CurrentFlaw(), *placed, insertion.Window()))
            return;
        const FlawInsertOptions options = OptionsFor(*placed, 1, symmetrySurface, symmetrySurfaceKind);
        // Here the file holds the flaw in its own frame: the wizard's placement goes with it.
        insertion.RunWith(status.get(), [&](KCore::KELCoreStatusHandler* s) {
            KCore::InsertFrontOf(*core).InsertMergedFlaw(flawFile, placement, options, templates, s);
        });
        return;
    }
    const bool symmetry = flaw->symmetric;
    insertion.RunWith(status.get(), [&](KCore::KELCoreStatusHandler* s) {
        KCore::InsertFrontOf(*core).InsertFileFlaw(flawFile, placement, templates, symmetry,
                                                   symmetry ? symmetrySurface : KTools::String(), symmetrySurfaceKind,
                                                   s);
    });
}

static void RunCmdMultipleFlawDialog(KelvaneObject* app)
{
    KCore::KELCore* core = app->core;
    Insertion insertion(app);
    const bool cracked = (KCore::ModelFrontOf(*core).ModelState() & KCore::kStateFlawPatches) != 0;
    // The box offers what its text names: OK goes on to a dialog that can only save the cracks,
    // Cancel ends the command.
    if (cracked && Box(MessageKind::Warning, insertion.Window(), kInsertErrorTitle,
                       "Cannot insert multiple cracks into a cracked model.\nSave crack(s) to file or Cancel.",
                       FX::MBOX_OK_CANCEL) == KELMessageBox::ID_CLICKED_CANCEL)
        return;
    app->ResetMeshingParameters();
    const Msh3D::MeshParams meshing = KCore::InsertFrontOf(*core).MeshingParameters();
    KCore::InsertFrontOf(*core).KeepDefaultTemplates();
    const TemplateParams templates = KCore::InsertFrontOf(*core).GetTemplateParams();

    const FlawDialogContext context = insertion.Context();
    MultipleCrackDialog dialog(context.owner, KTools::Translate("Multiple crack definition"), context.cameraSet,
                               context.display, context.recon, context.searchTree, context.nodes, context.model);
    dialog.panel->SetParams(meshing, templates);
    if (!Accepted(dialog)) return;
    KTools::List<std::unique_ptr<FlawGeometry>> chosen;
    KTools::List<FlawOrient> placements;
    KTools::List<int> refinementLevels;
    Msh3D::MeshParams meshParams = meshing;
    dialog.panel->GetFlaws(chosen, placements, refinementLevels, meshParams);
    const int saveMode = dialog.panel->save_mode.Get();
    if (chosen.Count() == 0) return;
    if (placements.Count() != chosen.Count() || refinementLevels.Count() != chosen.Count()) {
        app->ShowError(KTools::Translate("Every crack needs its placement and refinement level."));
        return;
    }

    KCore::InsertFrontOf(*core).SetMeshingParameters(meshParams);
    KCore::InsertFrontOf(*core).SetTemplateDefaults(chosen[0]->template_params);

    std::unique_ptr<FlawGeometry> combined = Placed(*chosen[0], placements[0]);
    for (int i = 1; i < chosen.Count(); ++i) combined->Merge(*Placed(*chosen[i], placements[i]));

    if (saveMode == kFlawSaveAndAdd || saveMode == kFlawSaveOnly) {
        KTools::String path;
        insertion.SaveFlawFile(*combined, 0, path);
    }
    if (saveMode == kFlawSaveOnly || cracked) return;

    KTools::List<FlawGeometry*> flaws;
    for (int i = 0; i < chosen.Count(); ++i) flaws.Append(chosen[i].get());
    insertion.Run([&](KCore::KELCoreStatusHandler* s) {
        KCore::InsertFrontOf(*core).InsertMultParamFlaw(flaws, placements, refinementLevels, s);
    });
}

CmdFlawWizard::~CmdFlawWizard() = default;

Kui::KuiStateToken* CmdFlawWizard::Execute()
{
    RunCmdFlawWizard(App(), keptEntries_);
    return nullptr;
}

Kui::KuiStateToken* CmdFlawFromFile::Execute()
{
    RunCmdFlawFromFile(App());
    return nullptr;
}

Kui::KuiStateToken* CmdMultipleFlawDialog::Execute()
{
    RunCmdMultipleFlawDialog(App());
    return nullptr;
}
