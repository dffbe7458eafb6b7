/*
 * Lets the user tune how a model surface splits into patches and edges, rerunning a private
 * reconstruction after changes and drawing the result. Angle, facet and seed changes reach the
 * Update overloads, which queue a single idle chore; the chore runs Recompute, which swaps in a
 * new display only once that is complete. Edge lines come from a small modal dialog, are stored in
 * `lines` and flag their nodes in the reconstruction before the next recompute. The values are
 * registered with the dialog as pointers to the panel's own members, so an opener reads and seeds
 * them by name. When seeding, the line lists go in before "retain_number", because setting the
 * count is what makes the panel read them.
 */
#include "gui/growth_plan/options/edge_extract_dialog.hpp"

#include <cmath>
#include <fstream>

#include "display/model_display.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/spatial/search_tree_poly.hpp"
#include "ktools/spatial/search_tree_spline.hpp"

using namespace FX;
using KTools::Translate;

// clang-format off
FXDEFMAP(EdgesPanel) EdgesPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, EdgesPanel::onPaint),
    FXMAPFUNC(SEL_COMMAND, EdgesPanel::ID_ADD, EdgesPanel::onCmdAdd),
    FXMAPFUNC(SEL_COMMAND, EdgesPanel::ID_EDIT, EdgesPanel::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, EdgesPanel::ID_DELETE, EdgesPanel::onCmdDelete),
    FXMAPFUNC(SEL_COMMAND, EdgesPanel::ID_PRINT_CURVATURES, EdgesPanel::onCmdPrint),
    FXMAPFUNC(SEL_CHORE, EdgesPanel::ID_RECOMPUTE, EdgesPanel::onChoreRecompute),
};
// clang-format on
FXIMPLEMENT(EdgesPanel, KELGlDialogPanel, EdgesPanelMap, ARRAYNUMBER(EdgesPanelMap))
FXIMPLEMENT(EnterLinePanel, KELDialogPanel, nullptr, 0)
FXIMPLEMENT(ExtractEdgesWizard, KELDialogBox, nullptr, 0)

namespace {

constexpr const char* kCurvatureFile = "curvature.txt";

FXuint ButtonOptions() { return FXuint(BUTTON_NORMAL) | FXuint(LAYOUT_FILL_X); }

// A spinner on `value` in [low, high] after a label, both in `parent`.
KELIntSpinnerObs* LabelledSpinner(FXComposite* parent, const char* label, ObsInt& value, int low, int high,
                                  FXLabel** labelOut = nullptr)
{
    auto* row = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* text = new FXLabel(row, Translate(label));
    auto* spinner = new KELIntSpinnerObs(&value, row, 5, nullptr, 0, FXuint(SPIN_NORMAL) | FXuint(FRAME_SUNKEN) |
                                                                         FXuint(FRAME_THICK) | FXuint(LAYOUT_RIGHT));
    // The toolkit's range change resets the spinner, which writes back: the value is put again.
    const int initial = value.value;
    // `initial` has to be read before this call. The kink angle, for example, starts at 150 and is
    // still 150 once its range is 90 to 179.
    spinner->setRange(low, high);
    spinner->setValue(initial);
    // Handed back so that the caller can enable and disable the label together with its spinner.
    if (labelOut != nullptr) *labelOut = text;
    return spinner;
}

}  // namespace

// ---- EdgesPanel ----

EdgesPanel::EdgesPanel(FXComposite* parent, ExtractEdgesWizard* owner, const ViewCameraSet& view,
                       const GeomRecon* source)
    : KELGlDialogPanel(parent, owner, nullptr, view),
      dialog(owner),
      reconstruction(source != nullptr ? std::make_unique<GeomRecon>(*source) : std::make_unique<GeomRecon>())
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y | LAYOUT_LEFT, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);

    auto* kink = new FXGroupBox(column, Translate("Kink Angle Edges"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    LabelledSpinner(kink, "Angle Threshold:", kinkAngle, 90, 179);

    auto* seed = new FXGroupBox(column, Translate("Planar Seed Fill"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    seedCheck = new KELCheckButtonObs(&planarSeed, seed, Translate("do planar seed"));
    FXLabel* angleLabel = nullptr;
    FXLabel* facetsLabel = nullptr;
    planarAngleSpinner = LabelledSpinner(seed, "Planar Threshold:", planarAngle, 120, 180, &angleLabel);
    planarFacetsSpinner = LabelledSpinner(seed, "Minimum Facets:", planarFacets, 2, 500, &facetsLabel);
    KELEnableGroupObs* seedGroup = AddEnableGroup(planarSeed);
    seedGroup->AddWidget(angleLabel);
    seedGroup->AddWidget(planarAngleSpinner);
    seedGroup->AddWidget(facetsLabel);
    seedGroup->AddWidget(planarFacetsSpinner);
    // Applied once by hand because nothing has changed yet: `planarSeed` starts false, so both
    // rows must start disabled.
    seedGroup->Apply(seedGroup->AllConditions());

    auto* edges = new FXGroupBox(column, Translate("Edge Lines"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X);
    // `selectedLine` is a position, valid for both the combo items and `lines`, so the two have to
    // stay in the same order.
    lineCombo = new KELIntComboBoxRawObs(&selectedLine, edges, 20, nullptr, 0,
                                         FXuint(COMBOBOX_STATIC) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK) |
                                             FXuint(LAYOUT_FILL_X));
    auto* buttons = new FXHorizontalFrame(edges, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXButton(buttons, Translate("Add"), nullptr, this, ID_ADD, ButtonOptions());
    new FXButton(buttons, Translate("Edit"), nullptr, this, ID_EDIT, ButtonOptions());
    new FXButton(buttons, Translate("Delete"), nullptr, this, ID_DELETE, ButtonOptions());

    printButton = new FXButton(column, Translate("Print Curvatures"), nullptr, this, ID_PRINT_CURVATURES, ButtonOptions());

    // Observing starts only after the spinners exist, so the values they write back while their
    // ranges are set queue no recompute. Tag 0 asks for a recompute, tag 1 rebuilds the line list.
    kinkAngle.AddObserver(this, 0);
    planarAngle.AddObserver(this, 0);
    planarFacets.AddObserver(this, 0);
    lineCount.AddObserver(this, 1);
    planarSeed.AddObserver(this, 0);

    if (KELDataMixin* entries = owner; entries != nullptr) {
        entries->InsertData("kink_angle", KELDataMixin::kObsInt, &kinkAngle);
        entries->InsertData("do_planar_seed", KELDataMixin::kObsBool, &planarSeed);
        entries->InsertData("planar_angle", KELDataMixin::kObsInt, &planarAngle);
        entries->InsertData("planar_facets", KELDataMixin::kObsInt, &planarFacets);
        entries->InsertData("retain_lines", KELDataMixin::kVec3List, &lines.points);
        entries->InsertData("retain_infinite_extent", KELDataMixin::kBoolList, &lines.extents);
        entries->InsertData("retain_tolerance", KELDataMixin::kDoubleList, &lines.tolerances);
        entries->InsertData("retain_number", KELDataMixin::kObsInt, &lineCount);
    }
    // `building` is still true here, so this run attaches a first preview without rendering it.
    // Rendering also waits for the first paint.
    Recompute();
    building = false;
}

EdgesPanel::~EdgesPanel()
{
    // A chore left in the queue would be delivered to a destroyed panel.
    if (choreQueued) getApp()->removeChore(this, ID_RECOMPUTE);
    kinkAngle.RemoveObserver(this);
    planarAngle.RemoveObserver(this);
    planarFacets.RemoveObserver(this);
    lineCount.RemoveObserver(this);
    planarSeed.RemoveObserver(this);
    // The view lets go of the preview before the preview goes.
    if (viewOpt) viewOpt->AttachDisplay(nullptr, false);
    // `display` only borrows what `preview` owns. The members are destroyed before the base class
    // destructor runs, so the base must not be left with the old pointer.
    display = nullptr;
}

void EdgesPanel::Activate() { Recompute(); }

// Setting four values in a row, as an opener may do, costs one reconstruction instead of four.
void EdgesPanel::RequestRecompute()
{
    if (choreQueued) return;
    choreQueued = true;
    getApp()->addChore(this, ID_RECOMPUTE);
}

long EdgesPanel::onChoreRecompute(FXObject*, FXSelector, void*)
{
    // Cleared before the work, so that a value changed while Recompute runs, for instance during
    // its error message, can queue a new chore.
    choreQueued = false;
    Recompute();
    return 1;
}

// Runs the reconstruction with the values as they are now, so callers need not pass what changed.
// The run is counted even when it fails.
void EdgesPanel::Recompute()
{
    ++recomputes;
    try {
        reconstruction->SetKinkAngle(kinkAngle.value);
        reconstruction->SetPlanarSeed(planarSeed.value, planarAngle.value, planarFacets.value);
        reconstruction->Reconstruct(false);
        std::unique_ptr<DisplayObject> next = BuildModelDisplay(*reconstruction, nullptr, surfaceTree, facetTree);
        // The camera stays where the user left it.
        const ViewCameraSet view = *viewOpt->GetViewRecord();
        // `next` is attached while the old preview still exists, and the camera was copied
        // beforehand so it can be put back afterwards.
        viewOpt->AttachDisplay(next.get(), false);
        viewOpt->ApplyView(view);
        // This assignment destroys the previous display, so it must come after the view has moved
        // to the new one.
        preview = std::move(next);
        display = preview.get();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {  // an event handler of the toolkit: nothing may unwind through it
        // A failed reconstruction keeps the last preview; the user sees why.
        KTools::LogCaughtException("EdgesPanel::Recompute");
        KTools::String reason = KTools::CaughtText();
        try {
            // Thrown again only to sort the failure by type: a reconstruction error gets a
            // translated text, anything else keeps the text already in `reason`. Neither case
            // leaves this inner block.
            throw;
        } catch (const GeomRecon::GeomReconException&) {
            reason = Translate("the model surface could not be reconstructed");
        } catch (...) {  // any other cause: the general reason stays
        }
        const KTools::String text = KTools::String::Format(Translate("Error: \n%s"), reason.CStr());
        UiPrompter::Current().Message(MessageKind::Error, this, Translate("KELVANE Error"), FXString(text.CStr()),
                                      MBOX_OK);
    }
    // Also reached after a reported failure, when `display` is still the last good preview.
    if (paintedOnce && !building && display != nullptr) display->Render();
}

void EdgesPanel::Update(int value, int tag)
{
    // The lists were filled before the count arrived. A count of 2 gives the items "Line: 0" and
    // "Line: 1" and marks the nodes of both lines.
    if (tag == 1) {
        lineCombo->ClearItems();
        lines.SetCount(value);
        for (int i = 0; i < value; ++i) lineCombo->AppendItem(FXString(lines.Label(i).CStr()));
        selectedLine.Set(0);
        lines.MarkAll(*reconstruction, true);
        return;
    }
    RequestRecompute();
}

// The new value is ignored because Recompute reads `planarSeed` itself.
void EdgesPanel::Update(bool, int) { RequestRecompute(); }

void EdgesPanel::AddLine(const EdgeLine& line)
{
    const int index = lines.Add(line);
    MarkEdgeLine(*reconstruction, line, true);
    RequestRecompute();
    lineCombo->AppendItem(FXString(lines.Label(index).CStr()));
    selectedLine.Set(index);
}

void EdgesPanel::EditLine(int index, const EdgeLine& line)
{
    if (index < 0 || index >= lines.Count()) return;
    // The old line must be unmarked while its end points are still stored; after Replace they are
    // gone.
    MarkEdgeLine(*reconstruction, lines.At(index), false);
    lines.Replace(index, line);
    // Unmarking can also clear nodes that another line shares, so all lines are marked again.
    lines.MarkAll(*reconstruction, true);
    RequestRecompute();
}

void EdgesPanel::DeleteLine(int index)
{
    if (index < 0 || index >= lines.Count()) return;
    MarkEdgeLine(*reconstruction, lines.At(index), false);
    const int next = lines.Delete(index);
    // Needed for shared nodes: if one line runs along x and another along y from the origin,
    // deleting the second clears the origin's mark, and this restores it for the first.
    lines.MarkAll(*reconstruction, true);
    RequestRecompute();
    // Later items move down by one, as they did in `lines`; only then does `next` name the right
    // item.
    lineCombo->RemoveItem(index);
    selectedLine.Set(next);
}

bool EdgesPanel::RunLineDialog(EdgeLine& line, bool fromLine)
{
    KELDialogBox box(this, Translate("Line End Points"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10);
    auto* page = new EnterLinePanel(box.container, &box);
    if (fromLine) page->SetLine(line);
    // A result of 0 means cancelled. `line` has not been written yet, so the caller's value is
    // unchanged.
    if (UiPrompter::Current().RunModal(box) == 0) return false;
    line = page->Line();
    // Entries another page put in place of the panel's own: the defaults.
    const KELTypedRef* tol = box.LookupData("line_tolerance");
    // The entry's kind is tested before it is read as a number; a missing entry or one of another
    // kind gives a tolerance of 0.
    if (tol == nullptr || (tol->kind != KELDataMixin::kDouble && tol->kind != KELDataMixin::kObsDouble))
        line.tolerance = 0.0;
    else
        line.tolerance = box.GetDouble("line_tolerance");
    line.infinite = box.GetBool("line_extent", true);
    return true;
}

long EdgesPanel::onCmdAdd(FXObject*, FXSelector, void*)
{
    EdgeLine line;
    if (RunLineDialog(line, false)) AddLine(line);
    return 1;
}

long EdgesPanel::onCmdEdit(FXObject*, FXSelector, void*)
{
    const int index = selectedLine.value;
    // `selectedLine` can be 0 while there are no lines, so the index is checked before it is used.
    if (index < 0 || index >= lines.Count()) return 1;
    EdgeLine line = lines.At(index);
    if (RunLineDialog(line, true)) EditLine(index, line);
    return 1;
}

long EdgesPanel::onCmdDelete(FXObject*, FXSelector, void*)
{
    DeleteLine(selectedLine.value);
    return 1;
}

long EdgesPanel::onCmdPrint(FXObject*, FXSelector, void*)
{
    KTools::String directory = dialog != nullptr ? dialog->workingDirectory : KTools::String();
    KTools::String path;
    // With no working directory `path` stays empty and the chooser picks the folder.
    if (directory.Length() > 0) path = directory + "/" + kCurvatureFile;
    std::ofstream out;
    // The chooser asks before an existing file is replaced and reports a file it cannot open.
    if (!AskSaveFile(this, "txt", Translate("Text"), out, path, kCurvatureFile, Translate("Print Curvatures")))
        return 1;
    // Writes the reconstruction as last computed; a recompute still waiting in the queue is not
    // run first.
    WriteCurvatures(out, *reconstruction);
    FinishWrite(this, out, path);
    return 1;
}

long EdgesPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    const long handled = KELDialogPanel::onPaint(sender, sel, ptr);
    if (!paintedOnce) {
        // Set before Recompute, which renders only when this is true. A further paint arriving
        // meanwhile then just redraws instead of starting the first-time work again.
        paintedOnce = true;
        Recompute();
        viewOpt->ResetView(true);
    } else if (display != nullptr) {
        display->Render();
    }
    return handled;
}

// ---- EnterLinePanel ----

EnterLinePanel::EnterLinePanel(FXComposite* parent, KELDialogBox* box) : KELDialogPanel(parent, box)
{
    // The cells must exist before the fixed-size table is built on them. Both points start at the
    // origin, so IsValid is false until a coordinate is changed.
    for (int r = 0; r < 2; ++r) {
        coords.AppendRow();
        for (int c = 0; c < 3; ++c) coords.SetValue(r, c, 0.0);
    }
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    const KTools::List<KTools::String> columns{"x", "y", "z"};
    const KTools::List<KTools::String> rows{Translate("start"), Translate("end")};
    table = new KELObsgFloatFixedSizeTable(column, &coords, columns, rows, nullptr, 0,
                                                 FXuint(LAYOUT_FILL_X) | FXuint(LAYOUT_FILL_Y));
    table->setDefColumnWidth(60);
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(row, Translate("Close Point Tolerance:"));
    new KELFloatFieldObs(&tolerance, row, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK));
    new KELCheckButtonObs(&infiniteExtent, column, Translate("Infinite Extent"));
    // RunLineDialog reads the tolerance and extent back through these names, so they must match
    // there.
    if (box != nullptr) {
        box->InsertData("line_coords", KELDataMixin::kObsFloatTable, &coords);
        box->InsertData("line_tolerance", KELDataMixin::kObsDouble, &tolerance);
        box->InsertData("line_extent", KELDataMixin::kObsBool, &infiniteExtent);
    }
}

EnterLinePanel::~EnterLinePanel()
{
    // The grid is registered with `coords`, a member that goes before the children do.
    delete table;
    table = nullptr;
}

bool EnterLinePanel::IsValid()
{
    // The shape is checked first so that the loop reads only cells that exist. The comparison is
    // exact: (0, 0, 0) and (0, 0, 0.5) pass, and so would ends that differ by far less than the
    // tolerance.
    if (coords.NumRows() != 2 || coords.RowLength(0) < 3 || coords.RowLength(1) < 3) return false;
    for (int c = 0; c < 3; ++c) {
        const double a = coords.GetValue(0, c);
        const double b = coords.GetValue(1, c);
        if (std::isnan(a) || std::isnan(b) || a != b) return true;
    }
    return false;
}

EdgeLine EnterLinePanel::Line() const
{
    EdgeLine line;
    // A cell that does not exist reads as 0. The row is tested before its length, so a missing row
    // is never asked for one.
    auto at = [this](int r, int c) { return r < coords.NumRows() && c < coords.RowLength(r) ? coords.GetValue(r, c) : 0.0; };
    line.start = KTools::Vec3D(at(0, 0), at(0, 1), at(0, 2));
    line.end = KTools::Vec3D(at(1, 0), at(1, 1), at(1, 2));
    line.tolerance = tolerance.value;
    line.infinite = infiniteExtent.value;
    return line;
}

void EnterLinePanel::SetLine(const EdgeLine& line)
{
    // Uses the same layout as Line(): row 0 is the start, row 1 the end, columns x, y, z.
    const double values[2][3] = {{line.start.x, line.start.y, line.start.z}, {line.end.x, line.end.y, line.end.z}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) coords.SetValue(r, c, values[r][c]);
    tolerance.Set(line.tolerance);
    infiniteExtent.Set(line.infinite);
}

// ---- ExtractEdgesWizard ----

ExtractEdgesWizard::ExtractEdgesWizard(FXWindow* owner, const FXString& title, const ViewCameraSet& view,
                                       const GeomRecon* reconstruction)
    : KELDialogBox(owner, title, DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10), source(reconstruction)
{
    // The panel registers its entries with this dialog from its constructor, which works because
    // the base class is already built. `workingDirectory` can be set later, as it is read only
    // when curvatures are printed.
    panel = new EdgesPanel(container, this, view, reconstruction);
}
