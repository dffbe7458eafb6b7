/*
 * Lets the user reshape a crack surface in a 3-D view and hands the result back as a flaw. The
 * dialog draws the uncracked model once into its own display and places a page over it; menu and
 * button commands arrive at the page through its message map. A tool's run goes from BeginTool,
 * through button releases turned into pick rays, to EndTool, which restores the buttons and
 * redraws. The page and its tools share one surface through the page's `mesh` pointer, which
 * ReplaceMesh swaps. The caller fetches the outcome with GetFlaw while the dialog still exists.
 */
#include "gui/growth_plan/options/crack_edit_dialog.hpp"

#include <fstream>

#include "gui/growth_plan/models/crack_edit_files.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/spatial/search_tree_spline.hpp"
#include "records/views/view_mngr_base.hpp"

using namespace FX;
using KTools::String;
using KTools::Translate;
using KTools::Vec3D;

// ---- EditGeomPanel ----

FXDEFMAP(EditGeomPanel) EditGeomPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_CANCEL_TOOL, EditGeomPanel::onCmdCancelTool),
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_RESET, EditGeomPanel::onCmdReset),
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_READ_CRK, EditGeomPanel::onCmdReadCrk),
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_SAVE_CRK, EditGeomPanel::onCmdSaveCrk),
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_SAVE_STL, EditGeomPanel::onCmdSaveStl),
};
// Ties the message table above to the class. A new command needs an id in the class's enum and an
// entry in that table, or its button or menu item does nothing.
FXIMPLEMENT(EditGeomPanel, KELGlDialogPanel, EditGeomPanelMap, ARRAYNUMBER(EditGeomPanelMap))

EditGeomPanel::EditGeomPanel(FXComposite* parent, const ViewCameraSet& viewRecord, DisplayObject* displayObject,
                             const FlawGeometry* flaw, KTools::SearchTreeSpline* tree)
    : KELGlDialogPanel(parent, nullptr, displayObject, viewRecord, LAYOUT_FILL),
      startingFlaw(flaw),
      surfaceTree(tree),
      highlights(CrackHighlights::FromSettings(KTools::Settings::Instance()))
{
    // Without a starting flaw the surface is built from this empty one, so `mesh` is never null
    // once the page is built and the drawing and saving code can use it unchecked.
    static const FlawGeometry kNoFlaw;
    mesh = new CrackSurfaceMesh(startingFlaw != nullptr ? *startingFlaw : kNoFlaw, surfaceTree);

    SetCanvasSize(640, 600);
    KELView::Camera camera;
    // The view takes over a stored camera of this name if there is one; otherwise it keeps the
    // camera it came with. The name is looked up in its translated form.
    if (ViewMngrBase::Instance().GetViewCamera(String(Translate("(crack)")), camera)) viewOpt->SetCamera(camera);

    auto* side = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_Y) | FXuint(LAYOUT_LEFT));
    toolMatrix = new FXMatrix(side, 3, FXuint(MATRIX_BY_COLUMNS) | FXuint(LAYOUT_FILL_X));
    // The tools get the address of the `mesh` pointer, not the surface itself, so that reading
    // through it finds the current surface after ReplaceMesh has deleted the one they started
    // with.
    tools = MakeCrackEditTools(this, &mesh, display, surfaceTree);
    // Each tool fills one row of the three-column matrix: label, start toggle, apply toggle. The
    // toggles are bound to the tool's own state values, so a click changes the tool's state
    // without a command to the page.
    for (const auto& owned : tools) {
        CrackEditHandler* tool = owned.get();
        new FXLabel(toolMatrix, tool->label.CStr());
        auto* start = new KELToggleButtonObs(&tool->startState, toolMatrix, tool->startText.CStr(), nullptr, 0,
                                             FXuint(BUTTON_NORMAL) | FXuint(LAYOUT_FILL_X));
        if (tool->tip.Length() > 0) start->setTipText(tool->tip.CStr());
        auto* apply = new KELToggleButtonObs(&tool->applyState, toolMatrix, tool->applyText.CStr(), nullptr, 0,
                                             FXuint(BUTTON_NORMAL) | FXuint(LAYOUT_FILL_X));
        apply->disable();
        startButtons.push_back(start);
        applyButtons.push_back(apply);
        // The tool knows nothing of widgets: it sets its two enabled flags and calls this to carry
        // them over to the toggles. The three pointers are captured by value, since the loop
        // variables are gone by the time it runs.
        tool->buttonsChanged = [tool, start, apply] {
            tool->startEnabled ? start->enable() : start->disable();
            tool->applyEnabled ? apply->enable() : apply->disable();
        };
        // The flatten tool alone has a parameter, shown in an extra row. The empty label takes the
        // first of the three columns, so that "stretch" and its field land in the second and
        // third.
        if (auto* flatten = dynamic_cast<FlattenHandler*>(tool)) {
            new FXLabel(toolMatrix, "");
            auto* label = new FXLabel(toolMatrix, Translate("stretch"));
            auto* field = new KELFloatFieldObs(&flatten->stretch, toolMatrix, 8, nullptr, 0,
                                               FXuint(TEXTFIELD_REAL) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK));
            // The label and the field follow the tool's start toggle, and begin disabled because
            // no tool is running yet.
            stretchGroup = std::make_unique<KELEnableGroupObs>(flatten->startState);
            stretchGroup->AddWidget(label);
            stretchGroup->AddWidget(field);
            stretchGroup->Apply(false);
        }
    }

    auto* buttons = new FXHorizontalFrame(side, LAYOUT_FILL_X);
    cancelButton = new FXButton(buttons, Translate("Cancel"), nullptr, this, ID_CANCEL_TOOL);
    cancelButton->disable();
    resetButton = new FXButton(buttons, Translate("  Reset Original Crack Geometry  "), nullptr, this, ID_RESET);

    auto* features = new FXGroupBox(side, Translate("Feature display:"), FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | FXuint(LAYOUT_FILL_X));
    auto* grid = new FXMatrix(features, 2, MATRIX_BY_COLUMNS);
    struct Switch {
        const char* text;
        ObsBool* value;
    };
    // The grid has two columns, so the entries pair up from left to right. Nine switches and the
    // blank label after them fill five rows, which puts "kink angle:" at the start of the sixth
    // with its field beside it. Adding a switch here shifts that pairing.
    const Switch switches[] = {{" crack edges ", &showEdges},   {" vertex ids ", &showVertexIds},
                               {" crack faces ", &showFaces},   {" face ids ", &showFaceIds},
                               {" crack fronts ", &showFronts}, {" normals ", &showNormals},
                               {" boundary ", &showBoundary},   {" gaps ", &showGaps},
                               {" face kinks ", &showKinks}};
    for (const Switch& s : switches) new KELCheckButtonObs(s.value, grid, Translate(s.text));
    new FXLabel(grid, " ");
    new FXLabel(grid, Translate("kink angle:"));
    auto* angleRow = new FXHorizontalFrame(grid, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELFloatFieldObs(&kinkAngle, angleRow, 4, nullptr, 0, FXuint(TEXTFIELD_REAL) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK));
    new FXLabel(angleRow, "deg");

    // The tag tells Update what changed: -1 for the plain switches, which just redraw, and 0 for
    // the kinks switch, which first looks for kinks. The kink angle reaches the other overload of
    // Update.
    for (ObsBool* flag : {&showEdges, &showFaces, &showVertexIds, &showFaceIds, &showFronts, &showNormals,
                          &showBoundary, &showGaps})
        registrations_.Add(*flag, static_cast<BoolObserver*>(this), -1);
    registrations_.Add(showKinks, static_cast<BoolObserver*>(this), 0);
    registrations_.Add(kinkAngle, static_cast<DoubleObserver*>(this), 1);

    pickCursor = new FXCursor(getApp(), CURSOR_CROSS);
    // From here on UpdateDisplay draws. Until now it returned at once, so a notification during
    // construction could not draw a half-built page.
    building = false;
}

EditGeomPanel::~EditGeomPanel()
{
    // If the page goes away in the middle of a pick, the canvas must get its old cursor back
    // before `pickCursor` is deleted below, or it would keep a pointer to a dead cursor.
    if (picking && canvas != nullptr && savedCursor != nullptr) canvas->setDefaultCursor(savedCursor);
    // The order matters: the group is bound to the start state inside the flatten tool, so it goes
    // before the tools, and the tools were given the address of `mesh`, so they go before the
    // surface.
    stretchGroup.reset();
    tools.clear();
    delete mesh;
    delete pickCursor;
}

void EditGeomPanel::create()
{
    // The base class creates the windows first. The cursor needs its own create() because it is no
    // child window, and the first drawing waits until both are done.
    KELGlDialogPanel::create();
    pickCursor->create();
    UpdateDisplay();
}

CrackFeatureFlags EditGeomPanel::Flags() const
{
    CrackFeatureFlags f;
    f.edges = showEdges.value;
    f.faces = showFaces.value;
    f.vertexIds = showVertexIds.value;
    f.faceIds = showFaceIds.value;
    f.fronts = showFronts.value;
    f.normals = showNormals.value;
    f.boundary = showBoundary.value;
    f.gaps = showGaps.value;
    f.kinks = showKinks.value;
    f.kinkAngle = kinkAngle.value;
    return f;
}

void EditGeomPanel::Warn(const char* title, const char* text)
{
    // Both texts are translated here, so callers pass the plain English ones. Inform, in contrast,
    // shows its texts as they come.
    UiPrompter::Current().Message(MessageKind::Warning, this, String(Translate(title)), FXString(Translate(text)),
                                  MBOX_OK);
}

void EditGeomPanel::BeginTool(CrackEditHandler* tool, bool pick)
{
    // One tool runs at a time: the buttons of all others are disabled, and so is the reset, which
    // would swap the surface under the running tool. Cancel is enabled only during a run.
    activeTool = tool;
    for (const auto& other : tools)
        if (other.get() != tool) other->DisableButtons();
    resetButton->disable();
    cancelButton->enable();
    // Only a tool that picks gets the mouse and the cross cursor. The old cursor is saved before
    // it is replaced, and `picking` tells EndTool that there is something to undo.
    if (pick) {
        picking = true;
        viewOpt->AppendMouseHandler(this);
        savedCursor = canvas->getDefaultCursor();
        canvas->setDefaultCursor(pickCursor);
        canvas->setFocus();
    }
}

void EditGeomPanel::EndTool()
{
    // May be called with no tool running, as reading a file does; the buttons are then merely
    // reset and the view redrawn. `activeTool` is cleared before the preview is, so a nested call
    // from ClearPreview would not try to end the same tool again.
    if (activeTool != nullptr) {
        CrackEditHandler* ending = activeTool;
        activeTool = nullptr;
        ending->ClearPreview();
    }
    for (const auto& tool : tools) tool->ResetButtons();
    resetButton->enable();
    cancelButton->disable();
    if (picking) {
        picking = false;
        viewOpt->RemoveMouseHandler(this);
        canvas->setDefaultCursor(savedCursor);
        savedCursor = nullptr;
    }
    UpdateDisplay();
}

void EditGeomPanel::Inform(const String& title, const String& text)
{
    UiPrompter::Current().Message(MessageKind::Information, toolMatrix, title, FXString(text.CStr()), MBOX_OK);
}

bool EditGeomPanel::AskFrontFile(std::ifstream& in, String& path)
{
    return AskOpenFile(toolMatrix, KelStrings{String("frt"), String("txt")}, KelStrings{String(".frt"), String(".txt")},
                       in, path, String(Translate("Locate file")));
}

bool EditGeomPanel::AskCircle(double& radius, Vec3D& centre)
{
    // The box lives on the stack and the page belongs to it as a child window, so `page` is valid
    // only inside this function. The arguments serve as the start values and are written back only
    // on acceptance; after a cancel the caller's radius and centre are unchanged.
    KELDialogBox box(toolMatrix, Translate("Circular crack parameters"));
    auto* page = new MappedCrackPanel(box.container, &box);
    page->radius.Set(radius);
    page->centreX.Set(centre.x);
    page->centreY.Set(centre.y);
    page->centreZ.Set(centre.z);
    if (UiPrompter::Current().RunModal(box) == 0) return false;
    radius = page->radius.value;
    centre = Vec3D(page->centreX.value, page->centreY.value, page->centreZ.value);
    return true;
}

// An index outside 0 to 2 falls back to the first colour: both -1 and 3 give colour 0.
KELView::Color EditGeomPanel::Highlight(int which) const { return highlights.colour[which < 0 || which > 2 ? 0 : which]; }

void EditGeomPanel::ReplaceMesh(std::unique_ptr<CrackSurfaceMesh> surface)
{
    // A null surface is ignored, which keeps `mesh` non-null. Otherwise the old surface is deleted
    // here, so no one may hold on to a plain pointer to it across this call. The view is not
    // redrawn; that is left to the caller.
    if (!surface) return;
    delete mesh;
    mesh = surface.release();
}

// Goes back to the flaw the dialog was opened with, even after a .crk file has been read, since
// reading one does not change `startingFlaw`.
void EditGeomPanel::ResetGeometry()
{
    static const FlawGeometry kNoFlaw;
    ReplaceMesh(std::make_unique<CrackSurfaceMesh>(startingFlaw != nullptr ? *startingFlaw : kNoFlaw, surfaceTree));
    UpdateDisplay();
}

void EditGeomPanel::UpdateDisplay()
{
    if (building || display == nullptr) return;
    // Draw returns its findings as bits, so one redraw can report both missing gaps and missing
    // kinks, each in a box of its own.
    const int notices = CrackEditDisplay::Draw(*display, *mesh, Flags(), highlights);
    if ((notices & CrackEditDisplay::kNoGaps) != 0) Warn("No gaps", "No boundary gaps found.");
    if ((notices & CrackEditDisplay::kNoKinks) != 0)
        Warn("No kinks", "No adjacent faces with different normal directions!");
}

void EditGeomPanel::PickAtPixel(int x, int y)
{
    // A release in the view means nothing unless a tool is running. The pixel becomes a ray, and
    // its near and far points let the tool work in model space without knowing the view.
    if (activeTool == nullptr || display == nullptr) return;
    const KELView::PickRay ray = display->PixelRay(x, y, 5);
    activeTool->Pick(ray.nearPoint, ray.farPoint);
}

void EditGeomPanel::OnRelease(int, unsigned int, int x, int y)
{
    // The canvas gives up its mouse grab before the pick, because a box opened by the tool needs
    // the mouse. The button is not looked at, so releasing any of them picks.
    if (canvas != nullptr && canvas->grabbed()) canvas->ungrab();
    PickAtPixel(x, y);
}

void EditGeomPanel::Update(bool value, int tag)
{
    if (display == nullptr) return;
    // Switching the kinks on with none at the current angle warns and stops here; going on to
    // UpdateDisplay could bring up the same warning a second time.
    if (tag == 0 && value && mesh->KinkEdges(kinkAngle.value).Count() == 0) {
        Warn("No kinks", "No adjacent faces with different normal directions!");
        return;
    }
    UpdateDisplay();
}

void EditGeomPanel::Update(double, int)
{
    if (display != nullptr) UpdateDisplay();
}

long EditGeomPanel::onCmdCancelTool(FXObject*, FXSelector, void*)
{
    // The shared end of a run also serves for cancelling: the preview goes, and the surface stays
    // as it is at that moment. Returning 1 tells FOX that the message has been handled.
    EndTool();
    return 1;
}

long EditGeomPanel::onCmdReset(FXObject*, FXSelector, void*)
{
    ResetGeometry();
    return 1;
}

long EditGeomPanel::onCmdReadCrk(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String path;
    if (AskOpenFile(this, String("crk"), String("Flaw Definition"), in, path,
                    String(Translate("Locate a .crk flaw file")))) {
        // The running tool is ended only once a file has been chosen, so closing the chooser
        // leaves it running. It must end before the surface is replaced, because its preview
        // belongs to the old one.
        EndTool();
        String error;
        std::unique_ptr<FlawGeometry> flaw = CrackEditFiles::ReadFlawFile(in, error);
        in.close();
        if (flaw) {
            ReplaceMesh(std::make_unique<CrackSurfaceMesh>(*flaw, surfaceTree));
        } else {
            // The surface being edited stays; the user learns why the file was not taken.
            UiPrompter::Current().Message(MessageKind::Error, this, String(Translate("Read .crk file")),
                                          FXString(error.CStr()), MBOX_OK);
        }
    }
    UpdateDisplay();
    return 1;
}

long EditGeomPanel::onCmdSaveCrk(FXObject*, FXSelector, void*)
{
    std::ofstream out;
    String path;
    if (AskSaveFile(this, String("crk"), String("Crack geometry"), out, path)) {
        CrackEditFiles::WriteFlawFile(*mesh, out);
        // The file is closed before the stream is tested: buffered data may be written only at
        // this point, so a full disk can show up as late as the close.
        out.close();
        if (!out)
            UiPrompter::Current().Message(MessageKind::Error, this, String(Translate("Save crack to .crk file")),
                                          FXString(Translate("Cannot write file")) + " " + path.CStr(), MBOX_OK);
    }
    return 1;
}

long EditGeomPanel::onCmdSaveStl(FXObject*, FXSelector, void*)
{
    std::ofstream out;
    String path;
    if (AskSaveFile(this, String("stl"), String("Crack geometry"), out, path)) {
        CrackEditFiles::WriteStl(*mesh, out);
        // As with the .crk file, the close comes before the test so that a failed last write is
        // reported too.
        out.close();
        if (!out)
            UiPrompter::Current().Message(MessageKind::Error, this, String(Translate("Save crack to .stl file")),
                                          FXString(Translate("Cannot write file")) + " " + path.CStr(), MBOX_OK);
    }
    return 1;
}

// ---- EditGeomDialog ----

namespace {

// The entries carry the page's command ids, so they must match its message map. The entry with a
// null text ends the list, as the null pair ends the list of menus below.
const KELMenuedMixin::MenuItem kFileMenu[] = {
    {"Read .crk file", nullptr, nullptr, EditGeomPanel::ID_READ_CRK},
    {KELMenuedMixin::kSeparator},
    {"Save crack to .crk file", nullptr, nullptr, EditGeomPanel::ID_SAVE_CRK},
    {"Save crack to .stl file", nullptr, nullptr, EditGeomPanel::ID_SAVE_STL},
    {nullptr},
};
const KELMenuedMixin::MenuList kMenus[] = {{"File", kFileMenu}, {nullptr, nullptr}};

}  // namespace

FXIMPLEMENT(EditGeomDialog, KELMenuedDialog, nullptr, 0)

EditGeomDialog::EditGeomDialog(FXWindow* owner, const FXString& title, const ViewCameraSet& viewRecord,
                               const KTools::FemModel* uncrackedModel, const FlawGeometry* flaw,
                               KTools::SearchTreeSpline* searchTree)
    : KELMenuedDialog(owner, kMenus, title, FXuint(DECOR_TITLE) | FXuint(DECOR_BORDER) | FXuint(DECOR_RESIZE), 0, 0, 0, 0, 10, 10, 10, 10,
                      10, 10),
      view(viewRecord),
      uncracked(uncrackedModel),
      tree(searchTree),
      ownDisplay(std::make_unique<DisplayObject>())
{
    // Without a model the view shows the crack alone. The boundary is drawn here once; the page's
    // later redraws concern the crack's features.
    if (uncracked != nullptr) CrackEditDisplay::DrawModelBoundary(*ownDisplay, *uncracked);
    panel = new EditGeomPanel(innerFrame, view, ownDisplay.get(), flaw, tree);
    // Menu commands go to the page, whose message map holds their handlers; the dialog itself has
    // no map.
    SetTarget(panel);
}

// The base class would delete the page as a child window, but only after the member `ownDisplay`
// is gone. Deleting it here keeps the display alive for it, and a FOX window takes itself off its
// parent's list, so it is not deleted twice.
EditGeomDialog::~EditGeomDialog()
{
    // The page draws into the display: it goes first.
    delete panel;
    panel = nullptr;
}

const FlawGeometry* EditGeomDialog::GetFlaw()
{
    // Each call replaces the flaw made by the one before, so a returned pointer is valid until the
    // next call or the end of the dialog. A caller that needs the flaw for longer must copy it.
    edited = panel->mesh->ToFlawGeometry();
    return edited.get();
}

// ---- MappedCrackPanel ----

FXIMPLEMENT(MappedCrackPanel, KELDialogPanel, nullptr, 0)

MappedCrackPanel::MappedCrackPanel(FXComposite* parent, KELDataMixin* data) : KELDialogPanel(parent, data)
{
    // The fields are bound to the four public values, which are the page's whole interface:
    // AskCircle sets them before the box runs and reads them afterwards.
    auto* rows = new FXVerticalFrame(this, LAYOUT_FILL_X);
    auto* first = new FXHorizontalFrame(rows, LAYOUT_FILL_X);
    new FXLabel(first, Translate("crack radius:"));
    new KELFloatFieldObs(&radius, first, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK));
    auto* second = new FXHorizontalFrame(rows, LAYOUT_FILL_X);
    new FXLabel(second, Translate("center x: "));
    new KELFloatFieldObs(&centreX, second, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK));
    new FXLabel(second, " y: ");
    new KELFloatFieldObs(&centreY, second, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK));
    new FXLabel(second, " z: ");
    new KELFloatFieldObs(&centreZ, second, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK));
}
