/*
 * Lets the user change a drawing's density step by step, see each step redrawn and keep or drop
 * the result on closing. Both dialogs follow one course: the constructor builds the shared layout
 * and the view controller, create draws and fits once, and later commands redraw without fitting
 * again. A step differs between them: the outline is generated anew from the level, while the
 * patches are subdivided in a private copy with the level merely counting along. The draft angle
 * page runs the outline dialog modally and takes over its level only for a non-zero answer.
 */
#include "gui/flaws/dialogs/bdry_refine_dialogs.hpp"

#include "display/display_object.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/app/framework/kel_2d_view_controller.hpp"
#include "gui/flaws/models/preview_drawing.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/window_closing.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

// ID_REFINE is a fixed 63, so a toolkit whose own dialog messages reached that far would give two
// messages one selector; the build stops instead. FlawAdvGeomDialog has the same base and the same
// numbers, so the check holds for it too.
static_assert(int(BdryRefineDialog::ID_REFINE) >= int(FXDialogBox::ID_LAST), "the dialog's own messages follow the toolkit's");

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// "Text\tTooltip\tStatus help" for a toolkit button.
FXString ButtonText(const char* label, const char* tip, const char* help)
{
    // The toolkit splits a button's text at the tabs, so the order of the three parts matters and
    // a translation must not contain a tab itself.
    return Tr(label) + "\t" + Tr(tip) + "\t" + Tr(help);
}

// The layout both dialogs share: the "Refine" and "Reset" row, the sunken frame with the canvas
// filling the dialog, a separator and the "Cancel" and "Accept" row. Answers the canvas.
struct DialogParts {
    // The widgets belong to their parent windows, which delete them with the dialog; these
    // pointers only pass them on to the constructor.
    FXButton* refine = nullptr;
    FXButton* reset = nullptr;
    KELCanvas* canvas = nullptr;
    FXButton* accept = nullptr;
};

// Both dialogs get BdryRefineDialog's message numbers here. That works for FlawAdvGeomDialog
// because its own ID_REFINE and ID_RESET are also 63 and 64; changing them in one class alone
// would leave the other's buttons without a handler.
DialogParts BuildLayout(FXDialogBox* dialog, const char* refineHelp, const char* resetHelp)
{
    DialogParts parts;
    auto* top = new FXHorizontalFrame(dialog, LAYOUT_FILL_X | LAYOUT_SIDE_TOP);
    parts.refine = new FXButton(top, ButtonText("Refine", "Refine", refineHelp), nullptr, dialog,
                                BdryRefineDialog::ID_REFINE, FXuint(BUTTON_NORMAL));
    parts.reset = new FXButton(top, ButtonText("Reset", "Reset", resetHelp), nullptr, dialog,
                               BdryRefineDialog::ID_RESET, FXuint(BUTTON_NORMAL));
    auto* bottom = new FXHorizontalFrame(dialog, LAYOUT_FILL_X | LAYOUT_SIDE_BOTTOM);
    // The base dialog answers ID_CANCEL and ID_ACCEPT itself, ending a modal run with 0 or 1, so
    // neither message map lists them.
    new FXButton(bottom, Tr("Cancel"), nullptr, dialog, FXDialogBox::ID_CANCEL,
                 FXuint(BUTTON_NORMAL) | LAYOUT_LEFT);
    parts.accept = new FXButton(bottom, Tr("Accept"), nullptr, dialog, FXDialogBox::ID_ACCEPT,
                                FXuint(BUTTON_NORMAL) | BUTTON_INITIAL | BUTTON_DEFAULT | LAYOUT_RIGHT);
    // Packed after the button row and on the same side, so it lands just above that row. The
    // filling frame comes last and takes the space that is left.
    new FXHorizontalSeparator(dialog, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X | LAYOUT_SIDE_BOTTOM);
    auto* frame = new FXVerticalFrame(dialog, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0,
                                      0, 0, 0);
    parts.canvas = new KELCanvas(frame, dialog->getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 400, 400);
    return parts;
}

constexpr FXuint kDecorations = KelKit::WithCloseButton(DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);

}  // namespace

// ---------------------------------------------------------------------------------------------
// BdryRefineDialog

FXDEFMAP(BdryRefineDialog) BdryRefineDialogMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, BdryRefineDialog::onPaint),
    FXMAPFUNC(SEL_COMMAND, BdryRefineDialog::ID_REFINE, BdryRefineDialog::onCmdRefine),
    FXMAPFUNC(SEL_COMMAND, BdryRefineDialog::ID_RESET, BdryRefineDialog::onCmdReset),
};
// The two commands arrive here because BuildLayout made the dialog the target of its buttons.
FXIMPLEMENT(BdryRefineDialog, FXDialogBox, BdryRefineDialogMap, ARRAYNUMBER(BdryRefineDialogMap))

BdryRefineDialog::BdryRefineDialog(FXWindow* owner, int level_, BdryGen* generator_)
    : FXDialogBox(owner, Tr("Bdry Refine"), kDecorations), level(level_), opening_level(level_),
      generator(generator_), display(std::make_unique<DisplayObject>())
{
    const DialogParts parts = BuildLayout(this, "Refine the boundary density", "Revert to the original boundary density");
    refineButton = parts.refine;
    resetButton = parts.reset;
    canvas = parts.canvas;
    // The controller gets a plain pointer to the display, which therefore has to exist by now; the
    // initialiser list has made it.
    viewController = std::make_unique<KEL2DViewController>(canvas, display.get());
}

BdryRefineDialog::~BdryRefineDialog()
{
    // The controller goes before the display it was given. The canvas is still there at this
    // point, since the base class deletes the child windows later.
    viewController.reset();
    display.reset();
}

void BdryRefineDialog::create()
{
    // The base call gives the canvas its server window, which the first drawing and fit should
    // find in place.
    FXDialogBox::create();
    DrawAndFit();
}

void BdryRefineDialog::DrawOutline()
{
    if (display == nullptr) return;
    // Without a generator the empty list is still handed on. Nothing is cleared here, so the code
    // relies on DrawOutlines replacing what the group held before.
    BdryPolylines lines;
    if (generator != nullptr) generator->Generate(lines, level);
    RefineDrawing::DrawOutlines(lines, *display);
}

void BdryRefineDialog::DrawAndFit()
{
    DrawOutline();
    // Nothing drawn has no extent to fit: the view stays as it is.
    const DisplayObject::Group* group = display != nullptr ? display->Groups().Lookup("bdry_refine") : nullptr;
    // The group may be missing, have no marker list or have an empty one; each case counts as
    // nothing drawn.
    const bool anything = group != nullptr && group->markers && group->markers->Count() > 0;
    if (viewController != nullptr && anything) viewController->FitToDisplay();
    // Set even when nothing was fitted, so that later paints only render and leave the view alone.
    drawn = true;
}

void BdryRefineDialog::Render()
{
    // A window's id is 0 until it exists on the server, so a command that comes before create
    // changes the level and the drawing but renders nothing.
    if (display != nullptr && canvas != nullptr && canvas->id() != 0) display->Render();
}

long BdryRefineDialog::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    FXDialogBox::onPaint(sender, sel, ptr);
    // create already ends with drawn set; the other branch serves a paint that comes before that
    // point.
    if (drawn)
        Render();
    else
        DrawAndFit();
    return 1;
}

long BdryRefineDialog::onCmdRefine(FXObject*, FXSelector, void*)
{
    // An ellipse's points grow in proportion to the level and do not double: n = 4 gives 5, 9 and
    // 13 points at levels 1, 2 and 3. No upper limit is set here.
    ++level;
    DrawOutline();
    Render();
    return 1;
}

long BdryRefineDialog::onCmdReset(FXObject*, FXSelector, void*)
{
    // The outline depends only on the generator and the level, so putting the number back is
    // enough to restore it.
    level = opening_level;
    DrawOutline();
    Render();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// FlawAdvGeomDialog

FXDEFMAP(FlawAdvGeomDialog) FlawAdvGeomDialogMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FlawAdvGeomDialog::onPaint),
    FXMAPFUNC(SEL_COMMAND, FlawAdvGeomDialog::ID_REFINE, FlawAdvGeomDialog::onCmdRefine),
    FXMAPFUNC(SEL_COMMAND, FlawAdvGeomDialog::ID_RESET, FlawAdvGeomDialog::onCmdReset),
};
FXIMPLEMENT(FlawAdvGeomDialog, FXDialogBox, FlawAdvGeomDialogMap, ARRAYNUMBER(FlawAdvGeomDialogMap))

FlawAdvGeomDialog::FlawAdvGeomDialog(FXWindow* owner, const FlawGeometry* flaw_, int level_)
    : FXDialogBox(owner, Tr("Flaw AdvGeometry"), kDecorations), flaw(flaw_),
      working_flaw(flaw_ != nullptr ? std::make_unique<FlawGeometry>(*flaw_) : std::make_unique<FlawGeometry>()),
      level(level_), display(std::make_unique<DisplayObject>()), opening_level(level_)
{
    const DialogParts parts = BuildLayout(this, "Refine the patch density", "Revert to the original patch density");
    refineButton = parts.refine;
    resetButton = parts.reset;
    canvas = parts.canvas;
    acceptButton = parts.accept;
    viewController = std::make_unique<KEL2DViewController>(canvas, display.get());
}

FlawAdvGeomDialog::~FlawAdvGeomDialog()
{
    viewController.reset();
    display.reset();
    working_flaw.reset();
}

void FlawAdvGeomDialog::create()
{
    FXDialogBox::create();
    DrawAndFit();
}

void FlawAdvGeomDialog::DrawPatchEdges()
{
    if (display != nullptr && working_flaw != nullptr) RefineDrawing::DrawPatchEdgeLoops(*working_flaw, *display);
}

void FlawAdvGeomDialog::DrawAndFit()
{
    DrawPatchEdges();
    // The patches, not the drawn vectors, decide whether there is an extent to fit. A null flaw
    // has become an empty copy in the constructor and so ends up here with a count of 0.
    if (viewController != nullptr && working_flaw != nullptr && working_flaw->patches.Count() > 0)
        viewController->FitToDisplay();
    drawn = true;
}

void FlawAdvGeomDialog::Redraw()
{
    if (display == nullptr) return;
    // The edges go into the display's current group, so those of the previous density are dropped
    // first. For two patches the display goes from 18 segments to exactly 72.
    display->ClearAll();
    DrawPatchEdges();
}

void FlawAdvGeomDialog::Render()
{
    if (display != nullptr && canvas != nullptr && canvas->id() != 0) display->Render();
}

long FlawAdvGeomDialog::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    FXDialogBox::onPaint(sender, sel, ptr);
    if (drawn)
        Render();
    else
        DrawAndFit();
    return 1;
}

long FlawAdvGeomDialog::onCmdRefine(FXObject*, FXSelector, void*)
{
    // Works on the patches as the last step left them, four for each one: 2, 8, 32. The public
    // constructor and Reset both leave a FlawGeometry in working_flaw, so it is used without a
    // check.
    working_flaw->RefinePatches(false, KTools::Vec3D(0.0, 0.0, 0.0));
    Redraw();
    ++level;
    Render();
    return 1;
}

long FlawAdvGeomDialog::onCmdReset(FXObject*, FXSelector, void*)
{
    // Subdivision cannot be undone from the level, so Reset copies the flaw again. The opener's
    // flaw must therefore stay alive as long as the dialog, not just during construction.
    working_flaw = flaw != nullptr ? std::make_unique<FlawGeometry>(*flaw) : std::make_unique<FlawGeometry>();
    Redraw();
    level = opening_level;
    Render();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// DraftAnglePanel

FXDEFMAP(DraftAnglePanel) DraftAnglePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, DraftAnglePanel::ID_REFINE_BOUNDARY, DraftAnglePanel::onCmdRefineBoundary),
};
FXIMPLEMENT(DraftAnglePanel, KELDialogPanel, DraftAnglePanelMap, ARRAYNUMBER(DraftAnglePanelMap))

DraftAnglePanel::DraftAnglePanel(FXComposite* parent) : KELDialogPanel(parent, nullptr)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* grid = new FXMatrix(column, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    // The two-column matrix fills row by row: the radio buttons share the first row, the label and
    // its field the second. Inserting a single child would shift that pairing.
    new KELRadioButtonObs(&draft_side, 0, grid, Tr("Short semi-axis"));
    new KELRadioButtonObs(&draft_side, 1, grid, Tr("Long semi-axis"));
    new FXLabel(grid, Tr("Draft (included) Angle: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new KELFloatFieldObs(&draft_angle, grid, 10, nullptr, 0, FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT);
    refineButton = new FXButton(column, ButtonText("Refine Boundry", "Refine Boundry", "Refine the boundary density"),
                                nullptr, this, ID_REFINE_BOUNDARY, FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_X);
    draft_side.Set(0);
    draft_angle.Set(0.0);
}

DraftAnglePanel::~DraftAnglePanel() = default;

long DraftAnglePanel::onCmdRefineBoundary(FXObject*, FXSelector, void*)
{
    // The level passed in also becomes the dialog's opening level, so its Reset returns to the
    // panel's present value and not to 1.
    BdryRefineDialog dialog(this, level, generator);
    // The level has to be read before the dialog goes out of scope. Opened at 2 and refined twice,
    // an accepted dialog leaves 4 here; a cancelled one leaves 2.
    if (UiPrompter::Current().RunModal(dialog) != 0) level = dialog.level;
    return 1;
}
