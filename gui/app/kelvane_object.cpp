/*
 * Ties the core, the undo/redo history, the main window and the model display together.
 * Construction registers commands and reads settings before it builds the window, because the
 * menus are made from both. A display rebuild takes the model from the core, fills two surface
 * search trees along with the new display, hands the display to the window and puts the old camera
 * back. Queries and switches then work on whatever display, trees and core data exist, and answer
 * false, null or nothing when these are missing. The crack views at the end turn the flaw's frames
 * and the growth history into cameras.
 */
#include "gui/app/kelvane_object.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/settings_front.hpp"
#include "display/display_object.hpp"
#include "display/model_display.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/app/framework/command_names.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/framework/main_menu.hpp"
#include "gui/app/view_mngr_wrapper.hpp"
#include "gui/command_logic/camera_motions.hpp"
#include "gui/command_logic/open_url.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/mesh_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/history/crack_growth.hpp"
#include "records/views/view_mngr_base.hpp"

namespace {

// Joins the untranslated head, the translated word and the version. With "KELVANE " an English run
// gives "KELVANE Version 9.0.0"; a head ending in a newline gives the two-line product label.
KTools::String VersionText(const char* head)
{
    KTools::String text(head);
    text += KTools::Translate("Version");
    text += " ";
    text += kKelvaneVersion;
    return text;
}

}  // namespace

KelvaneObject::KelvaneObject(KCore::KELCore* core, FX::FXApp* app)
    : KelvaneObject(core, app, KTools::Settings::Instance())
{
}

KelvaneObject::KelvaneObject(KCore::KELCore* coreArg, FX::FXApp* app, const KTools::Settings& settings)
    : title(VersionText("KELVANE ")), productLabel(VersionText("KELVANE\n")), core(coreArg)
{
    // The database file saves and restores the views the user sees: the program's view manager.
    if (core != nullptr) KCore::SettingsFrontOf(*core).SetViewMngrWrapper(std::make_unique<ViewMngrWrapper>());
    // Must come before BuildContents, which builds the menus from this registry.
    RegisterCommands();

    // Kept as a member because StartupValues hands these settings out later; the window size and
    // the menu filter below read them too.
    startup_ = KelApp::ReadStartupSettings(settings);
    availableCodes = startup_.availableCodes;
    const KTools::List<KelApp::MenuEntry> menus = KelApp::FilterMenus(KelApp::MainMenuTable(), startup_.menus);

    new FX::FXToolTip(app);  // the toolkit application owns it

    // The members are initialised by now, so a mesh, fronts or template switch that the window
    // calls back during its construction finds a null display and returns at once.
    mainWindow = new KELMainWindow(app, title.CStr(), this, this, this, this, startup_.width, startup_.height);
    mainWindow->SetCommandHistory(&history);
    mainWindow->SetCommandRegistry(&commands);
    mainWindow->BuildContents(menus, commands, productLabel);

    // Runs after BuildContents, so that the registered commands are refreshed once with the window
    // and its menus in place.
    for (auto it = commands.Begin(); it.Valid(); it.Next()) history.Refresh(*it.Value());
}

KelvaneObject::~KelvaneObject()
{
    // The toolkit application deletes the main window after this object: the window and its
    // view must not keep drawing the model display that goes with it.
    if (mainWindow != nullptr && modelDisplay && mainWindow->CurrentDisplay() == modelDisplay.get())
        mainWindow->SetDisplay(nullptr);
}

// Fills the registry in one of two ways: an installed hook takes over completely and the standard
// list is not walked, otherwise the list decides which commands are made and in what order.
void KelvaneObject::RegisterCommands()
{
    if (KelApp::InstalledCommandSet() != nullptr) return KelApp::InstalledCommandSet()(*this, commands);
    // Every key of the registration list, in its order, whose command class is part of this
    // build; the others come with their classes.
    for (const char* name : KelApp::kCommandRegistrationOrder) {
        Kui::KuiCommand* command = nullptr;
        // Undo and redo work on this object's own history, so they get its address; a name that
        // matches neither leaves the pointer null and is skipped below.
        if (std::strcmp(name, "KuiUndo") == 0) command = new Kui::KuiUndo(&history);
        else if (std::strcmp(name, "KuiRedo") == 0) command = new Kui::KuiRedo(&history);
        if (command != nullptr) commands.Insert(command);
    }
}

// ---- Display of the model ----

void KelvaneObject::ReplaceModelDisplay()
{
    // The view draws the current model as the core holds it, cracked or not (the uncracked copy
    // is only the base of the next insertion), with its crack faces and templates.
    // A core that holds only the uncracked model (nothing inserted into it yet) shows that one.
    if (!KCore::ModelFrontOf(*core).ModelRecon() && KCore::ModelFrontOf(*core).CurrentModel())
        KCore::InsertFrontOf(*core).RebuildGeomRecon();
    // Built first: a build that throws leaves the shown display and its search trees as they were.
    if (!KCore::ModelFrontOf(*core).ModelRecon()) KCore::InsertFrontOf(*core).KeepGeomRecon();
    // A reconstruction of the current model gives the template display. Without one, the display
    // comes from the surface reconstruction and the growth record, which GetCrackGrowth creates
    // empty if the core has none.
    std::unique_ptr<DisplayObject> display =
        KCore::ModelFrontOf(*core).ModelRecon()
            ? BuildTemplateDisplay(*core, splineTree, polyTree)
            : BuildModelDisplay(KCore::InsertFrontOf(*core).GetGeomRecon(),
                                GetCrackGrowth(), splineTree, polyTree);
    KELViewOptPanel* panel = mainWindow != nullptr ? mainWindow->SidePanel() : nullptr;
    const bool haveCamera = panel != nullptr;
    // Read before the swap and set again after it, so that handing the window a new display does
    // not move the user's view. Without a side panel there is no camera to keep.
    const KELView::Camera camera = haveCamera ? panel->GetCamera() : KELView::Camera();
    // The new display is the object's before the window takes it: the window hands it the view's
    // mesh, fronts and template switches, which act on the object's display. The old display
    // goes after the window let go of it.
    std::unique_ptr<DisplayObject> old = std::move(modelDisplay);
    modelDisplay = std::move(display);
    if (mainWindow != nullptr) mainWindow->SetDisplay(modelDisplay.get());
    old.reset();
    if (haveCamera) panel->SetCamera(camera);
}

void KelvaneObject::RebuildDisplay()
{
    ReplaceModelDisplay();
    modelDisplay->Render();
}

// ReplaceModelDisplay puts the old camera back first, and ResetView then overrides it; that is why
// no separate render follows here.
void KelvaneObject::RebuildDisplayAndResetView()
{
    ReplaceModelDisplay();
    if (mainWindow != nullptr && mainWindow->CurrentDisplay() != nullptr && mainWindow->SidePanel() != nullptr)
        mainWindow->SidePanel()->ResetView(true);
}

// The display object itself stays alive, emptied, so the pointer the window holds remains valid.
// Its search tree pointers are cleared before the trees are freed, since a pick in between would
// otherwise reach deleted memory.
void KelvaneObject::ClearModelDisplay()
{
    if (modelDisplay) {
        modelDisplay->ClearAll();
        modelDisplay->SetFacetSearchTree(nullptr);
        modelDisplay->SetSurfaceSearchTree(nullptr);
    }
    polyTree.reset();
    splineTree.reset();
}

// The result points into the core's own record, so the caller must not delete it.
const CrackGrowth* KelvaneObject::GetCrackGrowth()
{
    KCore::GrowthFrontOf(*core).KeepCrackGrowth();
    return &KCore::GrowthFrontOf(*core).GetCrackGrowth();
}

CrackGrowth* KelvaneObject::CrackGrowthForChange()
{
    return &KCore::GrowthFrontOf(*core).CrackGrowthForChange();
}

void KelvaneObject::ResetMeshingParameters()
{
    KCore::InsertFrontOf(*core).ReloadMeshingParameters();
}

// Passing false for redraw lets a caller change several groups and pay for a single render at the
// end; the two switches below work the same way.
void KelvaneObject::SetMeshOn(bool on, bool redraw)
{
    if (!modelDisplay) return;
    // With the mesh shown a pick names the node under the pointer, as in the wizards' previews.
    ShowMeshOrSolid(*modelDisplay, on);
    if (redraw) modelDisplay->Render();
}

void KelvaneObject::SetFrontsOn(bool on, bool redraw)
{
    if (!modelDisplay) return;
    modelDisplay->SetGroupVisible("fronts", on);
    if (redraw) modelDisplay->Render();
}

void KelvaneObject::SetTemplateOn(bool on, bool redraw)
{
    if (!modelDisplay) return;
    modelDisplay->SetGroupVisible("template", on);
    if (redraw) modelDisplay->Render();
}

// ---- Geometric queries ----

bool KelvaneObject::GetNodeCoord(int nodeId, KTools::Vec3D& point)
{
    const KTools::FemModel* model = GetModel();
    if (model == nullptr) return false;
    const KTools::FemModel::Node* node = model->FindNode(nodeId);
    if (node == nullptr) return false;
    point = node->position;
    return true;
}

bool KelvaneObject::GetNodeNormal(int nodeId, KTools::Vec3D& point, KTools::Vec3D& normal)
{
    if (!HasSurface()) return false;
    // The reconstruction is made on demand, so it has to be kept before GetGeomRecon is asked for
    // it; HasSurface has already made sure there is something to build it from.
    KCore::InsertFrontOf(*core).KeepGeomRecon();
    return KCore::InsertFrontOf(*core).GetGeomRecon().GetSurfaceNodeNormal(nodeId, point, normal);
}

bool KelvaneObject::ClosestSurfacePoint(double& distance, const KTools::Vec3D& point, KTools::Vec3D& closest,
                                        KTools::Vec3D& normal)
{
    // The polygon tree wins when both exist. Both are null until a model display has been built
    // and again after ClearModelDisplay, and the query then answers false.
    KTools::GeoSearchTree* tree = polyTree ? static_cast<KTools::GeoSearchTree*>(polyTree.get())
                                           : static_cast<KTools::GeoSearchTree*>(splineTree.get());
    if (tree == nullptr) return false;
    KTools::List<KTools::Vec3D> normals;
    if (!tree->FindClosestPoints(point, closest, normals)) return false;
    // Several normals can come back for one point; the first is used, and a default vector stands
    // in when the list is empty.
    normal = normals.Count() > 0 ? normals[0] : KTools::Vec3D();
    // Straight-line distance: for the point (0, 0, 0) and the closest point (3, 4, 0) it is 5.
    distance = (closest - point).Length();
    return true;
}

KTools::List<NodeCoordHandler::CornerNode> KelvaneObject::GetCornerNodes()
{
    KTools::List<CornerNode> corners;
    if (!HasSurface()) return corners;
    KCore::InsertFrontOf(*core).KeepGeomRecon();
    const GeomRecon& recon = KCore::InsertFrontOf(*core).GetGeomRecon();
    for (auto it = recon.nodes.Begin(); it.Valid(); it.Next()) corners.Append(CornerNode(it.Key(), it.Value()));
    return corners;
}

// The core builds its surface reconstruction from the uncracked model on first use.
bool KelvaneObject::HasSurface() const
{
    return core != nullptr && (KCore::ModelFrontOf(*core).OrigGeomRecon() || KCore::ModelFrontOf(*core).OrigModel());
}

const KTools::FemModel* KelvaneObject::GetModel()
{
    return core == nullptr ? nullptr : KCore::ModelFrontOf(*core).CurrentModel();
}

// ---- Messages and the window title ----

FX::FXuint KelvaneObject::ShowError(const KTools::String& message)
{
    // The message goes in as an argument and not as part of the format, so a percent sign in it is
    // copied literally.
    const KTools::String text = KTools::String::Format(KTools::Translate("Error: \n%s"), message.CStr());
    return UiPrompter::Current().Message(MessageKind::Error, mainWindow, KTools::Translate("KELVANE Error"),
                                         FX::FXString(text.CStr()), FX::MBOX_OK);
}

FX::FXuint KelvaneObject::ShowError(const KTools::ExceptBase& error)
{
    return ShowError(ExceptionMessageOf(error));
}

KTools::String KelvaneObject::WindowTitle() const
{
    const KTools::String base =
        core == nullptr ? KTools::String() : KCore::ModelFrontOf(*core).ModelName().StripExtension();
    // An empty name also covers a null core, which is why the lines below may dereference the core
    // without testing it again.
    if (base.IsEmpty()) return title;
    // Compares bare file names, so the saved results stop applying as soon as the core's model has
    // another name. For a model plate.fdb saved with results plate.rst the title becomes "KELVANE:
    // plate.fdb/plate.rst".
    const bool saved = !savedDatabase.IsEmpty() && KCore::ModelFrontOf(*core).ModelName().FileName() == savedDatabase;
    const KTools::String results =
        saved ? savedResults
              : KCore::ModelFrontOf(*core).StaticMeta() ? KCore::ModelFrontOf(*core).StaticMeta()->rsltFile
                                                        : KTools::String();
    if (results.IsEmpty()) return KTools::String::Format("KELVANE: %s", base.FileName().CStr());
    return KTools::String::Format("KELVANE: %s.fdb/%s", base.FileName().CStr(), results.FileName().CStr());
}

void KelvaneObject::UpdateWindowTitle()
{
    if (mainWindow != nullptr) mainWindow->setTitle(WindowTitle().CStr());
}

void KelvaneObject::NoteSavedCase(const KTools::String& database, const KTools::String& results)
{
    // Cut to the file name because WindowTitle compares it with the model's file name; a stored
    // path would never match. The results keep their path here and are shortened when the title is
    // put together.
    savedDatabase = database.FileName();
    savedResults = results;
}

// ---- Directories, log, help ----

bool KelvaneObject::SetWorkingDirectory(const KTools::String& directory)
{
    // The core decides first; the flag and both stored settings change only after it has accepted
    // the directory, so they cannot name one it refused.
    if (core == nullptr || !KCore::SettingsFrontOf(*core).SetWorkingDirectory(directory)) return false;
    workingDirSet = true;
    KTools::Settings::Instance().WriteString("SETTINGS", "directory", directory);
    if (mainWindow != nullptr) mainWindow->getApp()->reg().writeStringEntry("SETTINGS", "directory", directory.CStr());
    return true;
}

void KelvaneObject::SetLogDirectory(const KTools::String& directory)
{
    SetLogDirectory(directory, KTools::Settings::Instance());
}

void KelvaneObject::SetLogDirectory(const KTools::String& directory, const KTools::Settings& settings)
{
    const bool logOn = settings.ReadBool("prog_defs", "log_warn_err_messages", true);
    const std::string installation = KTools::GetEnv("KELVANE_PATH");
    const std::string dir = directory.CStr();
    // Never into the installation folder, and never into a folder named only by "." or a root.
    const bool fileLog = logOn && !dir.empty() && dir != installation && dir != "." && dir != "\\" && dir != "/";

    KTools::Logger& logger = KTools::Logger::Instance();
    // The old handlers go first on both paths, so a restart does not leave messages running into
    // the previous log as well.
    logger.CloseHandlers();
    if (fileLog) {
        try {
            logger.AddFileHandler(KTools::String(KTools::JoinPath(dir, "kel_warn_err.txt").c_str()));
            logger.SetLevel(KTools::kLogWarning);
            // Leaves only when the file was opened. A log that is off, a rejected directory and a
            // file that cannot be made all fall through to standard error, so warnings still have
            // somewhere to go.
            return;
        } catch (const KTools::LogFileError&) {
            // no file there: standard error below
        }
    }
    logger.AddStdErrHandler(KTools::kLogWarning);
}

KTools::String KelvaneObject::HelpDirectory(const KTools::Settings& settings)
{
    std::string dir = settings.ReadString("prog_defs", "help_dir").CStr();
    const std::size_t n = dir.size();
    // Needs two equal separators at the end and at least three characters: "/help//" becomes
    // "/help/", while "/help/" and a bare "//" stay as they are.
    if (n >= 3 && ((dir[n - 1] == '\\' && dir[n - 2] == '\\') || (dir[n - 1] == '/' && dir[n - 2] == '/')))
        dir.pop_back();
    return KTools::String(dir.c_str());
}

KTools::String KelvaneObject::HelpDirectory() const
{
    return HelpDirectory(KTools::Settings::Instance());
}

void KelvaneObject::EscapeSpaces(KTools::String& text)
{
    std::string out;
    // Only blanks change: "my file" becomes "my%20file", and a percent sign already in the text is
    // copied as it is.
    for (const char c : std::string(text.CStr())) {
        if (c == ' ') out += "%20";
        else out += c;
    }
    text = KTools::String(out.c_str());
}

bool KelvaneObject::StartBrowser(const KTools::String& document)
{
    const std::string url = KelLogic::DocumentUrl(document.CStr());
    const KelLogic::OpenUrlOutcome outcome = KelLogic::OpenUrl(url);
    if (outcome.started) return true;
    // Put together for the log message alone; the start itself has already been tried by OpenUrl.
    const std::string commandLine = outcome.program + " " + url;
    KTools::Logger::Instance().Warning(KTools::Translate("Failed to start browser with: %s"), commandLine.c_str());
    return false;
}

// ---- File types ----

namespace {

struct FileType {
    int bit;  // 0: always
    const char* extensions;
    const char* name;
};

// The order here is the order of both dialog lists. The first extension of an entry has no "*." in
// front, while further ones carry it after a comma.
constexpr FileType kFileTypes[] = {
    {0, "fdb", "KELVANE Database"},
    {KelApp::kCodeAnsys, "cdb,*.db", "ANSYS"},
    {KelApp::kCodeAbaqus, "inp", "ABAQUS"},
    {KelApp::kCodeNastran, "bdf,*.dat,*.nas", "NASTRAN"},
    {KelApp::kCodeSierra, "fi", "SIERRA"},
    {KelApp::kCodeOxbolt, "h5", "OxBOLT"},
};

// One filter serves both columns, so entry i of the extensions and entry i of the names describe
// the same file type for equal code bits.
KTools::List<KTools::String> FileTypeColumn(int availableCodes, bool names)
{
    KTools::List<KTools::String> column;
    for (const FileType& type : kFileTypes) {
        if (type.bit == 0 || (availableCodes & type.bit) != 0) column.Append(KTools::String(names ? type.name : type.extensions));
    }
    return column;
}

}  // namespace

KTools::List<KTools::String> KelvaneObject::FileTypeExtensions(int availableCodesArg)
{
    return FileTypeColumn(availableCodesArg, false);
}

KTools::List<KTools::String> KelvaneObject::FileTypeNames(int availableCodesArg)
{
    return FileTypeColumn(availableCodesArg, true);
}

// ---- Cracks ----

FlawGeometry::LocalSegmentOrientList* KelvaneObject::UpdateCrackFrames()
{
    if (core == nullptr || !KCore::InsertFrontOf(*core).CurrentFlaw()) return nullptr;
    segmentOrientations = KCore::InsertFrontOf(*core).CurrentFlaw()->GetLocalSegmentOrients();
    return &segmentOrientations;
}

void KelvaneObject::ReplaceCrackNamedViews(ViewMngrBase& views, const KTools::List<KELView::Camera>& cameras)
{
    KTools::String prefix("(");
    prefix += KTools::Translate("crack");
    const std::string head = prefix.CStr();
    KTools::List<KTools::String> names;
    views.GetViewNames(names);
    // From the last view to the first, so that the indices still to visit stay valid.
    for (int i = names.Count() - 1; i > 0; --i) {
        // A match at position 0 is a plain prefix test, so a view the user named "(crack tip)" is
        // removed too. The word is the translated one, so views named in another language are not
        // recognised.
        if (std::string(names[i].CStr()).rfind(head, 0) == 0) views.RemoveView(i);
    }
    for (int i = 0; i < cameras.Count(); ++i) {
        KTools::String name(prefix);
        name += cameras.Count() == 1 ? KTools::String(")") : KTools::String::Format("_%d)", i + 1);
        views.AddView(name, cameras[i]);
    }
}

KELView::Camera KelvaneObject::FrameCamera(const FlawGeometry::LocalSegmentOrient& frame, bool projection)
{
    // BoxCamera gets half extents: a frame of size (4, 2, 1) is passed as (2, 1, 0.5).
    return KelCameraMotion::BoxCamera(frame.center, 0.5 * frame.size, frame.axis1, frame.axis2, 35.0, projection);
}

KELView::Camera KelvaneObject::CrackCamera(bool projection)
{
    const FlawGeometry::LocalSegmentOrientList* frames = UpdateCrackFrames();
    if (frames == nullptr || frames->orients.Count() == 0) {
        KELView::Camera camera;  // (0, 0, 1) at (0, 0, 0), up (0, 1, 0), 35 degrees, 0.2 to 1.8
        camera.perspective = true;
        return camera;
    }
    return FrameCamera(frames->orients[0], projection);
}

void KelvaneObject::MakeCrackNamedViews(bool projection)
{
    MakeCrackNamedViews(projection, ViewMngrBase::Instance());
}

// Starts from the flaw's own frames and keeps their axes, replacing only centre and size. Patch
// corners open a box for each piece, front points then enlarge the nearest box, and the boxes are
// turned back into frames at the end.
FlawGeometry::LocalSegmentOrientList KelvaneObject::CrackViewFrames(const FlawGeometry& flaw, const CrackGrowth* history)
{
    FlawGeometry::LocalSegmentOrientList frames = flaw.GetLocalSegmentOrients();
    const KTools::List<KTools::List<int>> pieces = flaw.ConnectedPatchGroups();
    // Frame i is paired with piece i, so only indices present in both lists are handled; surplus
    // frames are returned as the flaw gave them.
    const int count = std::min(frames.orients.Count(), pieces.Count());
    // Per frame: a reference point and the least and largest offset along each axis.
    struct Span {
        KTools::Vec3D origin;
        double lo[3] = {0.0, 0.0, 0.0};
        double hi[3] = {0.0, 0.0, 0.0};
        bool any = false;
    };
    std::vector<Span> spans(static_cast<std::size_t>(count));
    auto axesOf = [&](int i, KTools::Vec3D (&axes)[3]) {
        const FlawGeometry::LocalSegmentOrient& f = frames.orients[i];
        axes[0] = f.axis1;
        axes[1] = f.axis2;
        axes[2] = f.axis3;
    };
    // Grows box i to hold p. The first point becomes the origin, so its offsets are 0 and the box
    // starts with no extent; later points are measured from it along the frame's axes.
    auto widen = [&](int i, const KTools::Vec3D& p) {
        Span& s = spans[static_cast<std::size_t>(i)];
        if (!s.any) s.origin = p;
        KTools::Vec3D axes[3];
        axesOf(i, axes);
        for (int a = 0; a < 3; ++a) {
            const double q = axes[a].Dot(p - s.origin);
            s.lo[a] = s.any ? std::min(s.lo[a], q) : q;
            s.hi[a] = s.any ? std::max(s.hi[a], q) : q;
        }
        s.any = true;
    };
    // How far a point lies outside a frame's box so far (0 inside).
    auto outside = [&](int i, const KTools::Vec3D& p) {
        // The result is the squared distance, which is enough for comparing boxes. With a range of
        // 0 to 2 on one axis, an offset of 5 lies 3 outside and adds 9.
        const Span& s = spans[static_cast<std::size_t>(i)];
        KTools::Vec3D axes[3];
        axesOf(i, axes);
        double sum = 0.0;
        for (int a = 0; a < 3; ++a) {
            const double q = axes[a].Dot(p - s.origin);
            const double d = q < s.lo[a] ? s.lo[a] - q : (q > s.hi[a] ? q - s.hi[a] : 0.0);
            sum += d * d;
        }
        return sum;
    };
    // The corners must all be in before the fronts are read, because assigning a front point needs
    // boxes to compare. A corner whose vertex is not found is passed over.
    for (int i = 0; i < count; ++i)
        for (const int patch : pieces[i])
            for (int j = 0; j < 3; ++j)
                if (const KTools::Vec3D* p = flaw.vertices.Lookup(flaw.patches[patch].Corner(j))) widen(i, *p);
    if (history != nullptr && count > 0) {
        for (const CrackStep& step : history->steps)
            for (const CrackFront& front : step.fronts)
                for (const FrontPoint& point : front.points) {
                    // Box 0 is the starting choice and gives way to the first filled box if it is
                    // empty itself. On equal distance the lower index stays, so a point inside two
                    // boxes goes to the earlier one.
                    int nearest = 0;
                    for (int i = 1; i < count; ++i)
                        if (spans[static_cast<std::size_t>(i)].any &&
                            (!spans[static_cast<std::size_t>(nearest)].any ||
                             outside(i, point.Coord) < outside(nearest, point.Coord)))
                            nearest = i;
                    // The box grows at once, so later points are compared with the enlarged box
                    // and a front far from the flaw can still follow its own piece through the
                    // steps between.
                    widen(nearest, point.Coord);
                }
    }
    for (int i = 0; i < count; ++i) {
        const Span& s = spans[static_cast<std::size_t>(i)];
        // A piece that received no point keeps the centre and size the flaw gave it.
        if (!s.any) continue;
        FlawGeometry::LocalSegmentOrient& f = frames.orients[i];
        KTools::Vec3D axes[3];
        axesOf(i, axes);
        f.center = s.origin;
        // Adds the middle of each range along its axis: offsets from -1 to 3 move the centre by 1
        // along that axis and give a size of 4. The axes need to be perpendicular unit vectors for
        // this to be the box's middle.
        for (int a = 0; a < 3; ++a) f.center += (0.5 * (s.lo[a] + s.hi[a])) * axes[a];
        f.size = KTools::Vec3D(s.hi[0] - s.lo[0], s.hi[1] - s.lo[1], s.hi[2] - s.lo[2]);
    }
    return frames;
}

void KelvaneObject::MakeCrackNamedViews(bool projection, ViewMngrBase& views)
{
    // Without a core or flaw patches the view list stays untouched, and crack views already in it
    // remain.
    if (core == nullptr || (KCore::ModelFrontOf(*core).ModelState() & KCore::kStateFlawPatches) == 0) return;
    KTools::List<KELView::Camera> cameras;
    // A null result means there is no flaw to dereference below. The camera list is then empty, so
    // ReplaceCrackNamedViews removes old crack views and adds none.
    if (UpdateCrackFrames() != nullptr) {
        // The views frame the whole grown crack: every front of the history with the flaw.
        const FlawGeometry::LocalSegmentOrientList frames =
            CrackViewFrames(*KCore::InsertFrontOf(*core).CurrentFlaw(), GetCrackGrowth());
        for (int i = 0; i < frames.orients.Count(); ++i) cameras.Append(FrameCamera(frames.orients[i], projection));
    }
    ReplaceCrackNamedViews(views, cameras);
}
