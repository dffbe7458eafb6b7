/*
 * Lets the user edit, read, smooth, complete and save the points of a crack, held in the wizard's
 * data as two parallel lists, points and front flags. The edit table works on its own copy, which
 * is taken over only when the dialog is accepted and something differs. Edited or read points pass
 * through PointsChanged, which resets what depended on the old ones, and then CheckUserPoints,
 * whose verdict decides whether non-front points may be generated. Previews and smoothing build a
 * temporary crack from the lists; Apply is what stores one in the data.
 */
#include "gui/flaws/user_points_panel.hpp"

#include <cmath>
#include <exception>
#include <fstream>
#include <memory>

#include "display/display_object.hpp"
#include "flaws/shapes/user_flaw.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_rules.hpp"
#include "gui/flaws/models/user_flaw_drawing.hpp"
#include "gui/flaws/models/user_points.hpp"
#include "gui/flaws/shape_icons.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/tables/kel_mixed_table.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::Vec3D;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Callers pass untranslated text; title and message are both looked up in the catalog here.
void Warn(FXWindow* owner, const KTools::String& title, const KTools::String& text)
{
    UiPrompter::Current().Message(MessageKind::Warning, owner, KTools::Translate(title.CStr()),
                                  Tr(text.CStr()), MBOX_OK);
}

// The built user crack, or null when the points would not pass the checks (too few, in line,
// equal or without a front: no crack is built from them) or the build throws.
std::unique_ptr<ParametricFlaw> BuildQuietly(const FlawWizardData& data)
{
    // The check takes its arguments by reference, so it gets copies and a local radius: nothing it
    // changes can reach the wizard's data. Its message boxes are dropped, which lets a preview run
    // without bothering the user.
    List<Vec3D> points = data.user_points;
    List<int> flags = data.user_point_flags;
    double radius = 0.0;
    if (!UserPoints::Check(points, flags, false, radius).valid) return nullptr;
    try {
        return data.BuildCrack();
    } catch (const std::exception&) {  // KTools::ExceptBase too
        return nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// UserPointEntry

FXIMPLEMENT(UserPointEntry, KELDialogPanel, nullptr, 0)

UserPointEntry::UserPointEntry(FXComposite* parent, KELDataMixin* dialog)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* row = new FXHorizontalFrame(column, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(row, Tr("Number of Points: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new KELIntFieldObs(&num_points, row, 6, nullptr, 0, JUSTIFY_RIGHT);
    table.SetSize(3, 4);
    table_widget = new KELMixedTable(column, &table, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    table_widget->setTableSize(3, 4);
    const char* titles[] = {"x", "y", "z"};
    // The first three columns hold real coordinates and the fourth an integer flag. GetPoints
    // relies on these kinds when it casts the entries.
    for (int j = 0; j < 3; ++j) {
        KELMixedTable::Column& c = table_widget->columns[std::size_t(j)];
        c.title = titles[j];
        c.kind = KELMixedTable::kReal;
        c.code = 13;
        c.automatic = true;
    }
    table_widget->columns[3].title = "front";
    table_widget->columns[3].kind = KELMixedTable::kInt;
    for (int j = 0; j < 4; ++j)
        table_widget->setColumnText(j, FXString(table_widget->columns[std::size_t(j)].title.CStr()));
    table_widget->setVisibleRows(3);
    table_widget->setVisibleColumns(4);
    table_widget->setRowHeaderWidth(24);
    // Registered last, because Update works on table_widget.
    registrations_.Add(num_points, static_cast<IntObserver*>(this), -1);
}

UserPointEntry::~UserPointEntry()
{
    // The widget leaves the table's observers: it goes before the table, a member, does.
    delete table_widget;
    table_widget = nullptr;
}

// Measures the dialog once its widgets exist. The table's default height covers the visible rows
// and the header, hence the division by visible + 1: a height of 80 with 3 visible rows gives rows
// of 20. The rest of the shell counts as outside height, and 150 pixels of the screen are kept
// free.
void UserPointEntry::create()
{
    KELDialogPanel::create();
    const int visible = std::max(1, int(table_widget->getVisibleRows()));
    row_height = int(std::lround(double(table_widget->getDefaultHeight()) / (visible + 1)));
    FXWindow* shell = getShell();
    outside_height = std::max(0, shell->getDefaultHeight() - table_widget->getDefaultHeight());
    usable_height = getApp()->getRootWindow()->getHeight() - 150;
    // SetPoints runs before the dialog is created, when nothing has been measured yet. Until this
    // flag is set Update only resizes the table, and the fitting is made up for on the next line.
    created = true;
    FitRows();
}

// A single cell without an entry, or with one of kind 0, makes the whole entry invalid.
bool UserPointEntry::IsValid()
{
    for (int i = 0; i < table.NumRows(); ++i)
        for (int j = 0; j < table.NumColumns(); ++j) {
            const ObsMixedTable::MixedTableEntry* entry = table.GetEntry(i, j);
            if (entry == nullptr || entry->kind == 0) return false;
        }
    return true;
}

// Setting the count comes first, since Update then gives the table its rows. There are at least
// three: with 2 points the third row keeps blank coordinates and gets flag 0, so the entry is not
// valid until the user fills it in. Points without a flag of their own get 0.
void UserPointEntry::SetPoints(const List<Vec3D>& points, const List<int>& flags)
{
    num_points.Set(std::max(3, points.Count()));
    for (int i = 0; i < points.Count(); ++i) {
        table.SetFloat(i, 0, points[i].x);
        table.SetFloat(i, 1, points[i].y);
        table.SetFloat(i, 2, points[i].z);
        table.SetInt(i, 3, i < flags.Count() ? flags[i] : 0);
    }
    for (int i = points.Count(); i < table.NumRows(); ++i) table.SetInt(i, 3, 0);
}

// Appends one point and one flag per row, so both lists come out equally long whatever the cells
// hold. A cell of another kind than expected reads as 0.
void UserPointEntry::GetPoints(List<Vec3D>& points, List<int>& flags) const
{
    points.Clear();
    flags.Clear();
    auto real = [this](int i, int j) {
        const ObsMixedTable::MixedTableEntry* e = table.GetEntry(i, j);
        // The kind has to be tested before the static_cast, which checks nothing itself.
        return e != nullptr && e->kind == 3 ? static_cast<const ObsMixedTable::FloatEntry*>(e)->value : 0.0;
    };
    for (int i = 0; i < table.NumRows(); ++i) {
        points.Append(Vec3D(real(i, 0), real(i, 1), real(i, 2)));
        const ObsMixedTable::MixedTableEntry* e = table.GetEntry(i, 3);
        flags.Append(e != nullptr && e->kind == 1 ? static_cast<const ObsMixedTable::IntEntry*>(e)->value : 0);
    }
}

void UserPointEntry::Update(int value, int)
{
    // A negative count is taken as no rows. Table and widget get the same size before the table is
    // handed to the widget again.
    const int rows = std::max(0, value);
    table.SetSize(rows, 4);
    table_widget->setTableSize(rows, 4);
    table_widget->Reset(&table);
    if (created) FitRows();
}

// Shows all rows if they fit on the screen and otherwise as many as do, leaving the rest to
// scrolling. With rows of 20, 200 outside and 900 usable, 40 rows would need 200 + 20 * 41 = 1020,
// so (900 - 200) / 20 - 1 = 34 are shown; the 1 is the header. The test of row_height also guards
// the division.
void UserPointEntry::FitRows()
{
    const int n = table.NumRows();
    int visible = n;
    if (row_height > 0 && outside_height + row_height * (n + 1) >= usable_height)
        visible = std::max(1, (usable_height - outside_height) / row_height - 1);
    table_widget->setVisibleRows(std::max(1, visible));
    // The header widens when the row count reaches 100, 1000 and 10000, each time one digit more.
    table_widget->setRowHeaderWidth(n < 100 ? 24 : n < 1000 ? 33 : n < 10000 ? 44 : 55);
    FXWindow* shell = getShell();
    // The new number of visible rows changes the default size, so the shell is resized after it is
    // set.
    shell->resize(shell->getDefaultWidth(), shell->getDefaultHeight());
}

// ---------------------------------------------------------------------------------------------
// UParamsPanel

FXDEFMAP(UParamsPanel) UParamsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, UParamsPanel::ID_VIEW_EDIT, UParamsPanel::onViewEditPoints),
    FXMAPFUNC(SEL_COMMAND, UParamsPanel::ID_READ_FILE, UParamsPanel::onReadFromFile),
    FXMAPFUNC(SEL_COMMAND, UParamsPanel::ID_GENERATE_NON_FRONT, UParamsPanel::onGenerateNonFront),
    FXMAPFUNC(SEL_COMMAND, UParamsPanel::ID_SAVE_FILE, UParamsPanel::onSaveToFile),
    FXMAPFUNC(SEL_PAINT, 0, UParamsPanel::onPaint),
};

FXIMPLEMENT(UParamsPanel, KELGlWizardPanel, UParamsPanelMap, ARRAYNUMBER(UParamsPanelMap))

UParamsPanel::UParamsPanel(FXComposite* parent, FlawWizard* wizard_, DisplayObject* display_, FlawWizardData* data_)
    : KELGlWizardPanel(parent, display_, wizard_, nullptr), data(data_)
{
    // Keeps the Update methods and DrawPreview from acting while the controls are being made and
    // bound.
    constructing = true;
    if (data != nullptr) data->user_template_radius = 0.1;
    // The controls stand left of the page's view, which the base made first.
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // Siblings are laid out in order, and reparent puts the column before the window given second.
    column->reparent(this, viewFrame);
    auto* group = new FXGroupBox(column, Tr("User Defined Crack Points"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* form = new KELForm(group, LAYOUT_FILL_X);
    const FXuint buttonStyle = FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X;
    new FXButton(form, Tr("View/Edit Points"), nullptr, this, ID_VIEW_EDIT, buttonStyle);
    form->PlaceLastChild(0, 0, 2, 1, 0, 0);
    new FXButton(form, Tr("Read From File"), nullptr, this, ID_READ_FILE, buttonStyle);
    form->PlaceLastChild(0, 1, 2, 1, 0, 0);
    new FXButton(form, Tr("Generate Non-Front"), nullptr, this, ID_GENERATE_NON_FRONT, buttonStyle);
    form->PlaceLastChild(0, 2, 2, 1, 0, 0);
    new FXButton(form, Tr("Save To File"), nullptr, this, ID_SAVE_FILE, buttonStyle);
    form->PlaceLastChild(0, 3, 2, 1, 0, 0);
    new KELCheckButtonObs(&smooth_front, form, Tr("Smooth Front Points"));
    form->PlaceLastChild(0, 4, 2, 1, 0, 0);
    new FXLabel(form, Tr("# of points"), nullptr, LABEL_NORMAL);
    form->PlaceLastChild(0, 5, 1, 1, 0, 0);
    new KELIntFieldObs(&num_front_points, form, 8, nullptr, 0, JUSTIFY_RIGHT);
    form->PlaceLastChild(1, 5, 1, 1, 0, 0);
    new FXLabel(form, "", data != nullptr ? ShapeIcon(*data, FlawShape::kUserPointsCrack) : nullptr,
                FXuint(LABEL_NORMAL) | FRAME_SUNKEN);
    form->PlaceLastChild(2, 0, 1, 4, 0, 0);
    registrations_.Add(smooth_front, static_cast<BoolObserver*>(this), -1);
    registrations_.Add(num_front_points, static_cast<IntObserver*>(this), -1);
    constructing = false;
}

UParamsPanel::~UParamsPanel() = default;

void UParamsPanel::Apply()
{
    KELGlWizardPanel::Apply();
    if (data == nullptr) return;
    // Built aside first: a build that throws leaves `flaw` as it was, and the wizard reports it.
    std::unique_ptr<FlawGeometry> built = data->BuildCrack();
    data->flaw = std::move(built);
}

// "As TParams" in the page table: the through crack page's rule.
int UParamsPanel::NextPage() { return FlawWizardRules::ShapePageNext(*data, FlawShape::kThroughCrack, true); }

// Drops the built flaw so that a later choice does not start with it. The points stay in the data
// and are there when the user returns.
void UParamsPanel::LeaveBackwards()
{
    KELGlWizardPanel::LeaveBackwards();
    if (data != nullptr) data->flaw.reset();
}

// Smooths by way of a temporary crack built from the current points, then writes its points and
// flags back over those in the data. The originals are lost unless the caller has saved them.
void UParamsPanel::SmoothTo(int count)
{
    if (data == nullptr) return;
    std::unique_ptr<ParametricFlaw> built = BuildQuietly(*data);
    auto* crack = dynamic_cast<UserBdryCrack*>(built.get());
    // A cast of null gives null, so this one test covers both a failed build and a crack of
    // another type.
    if (crack == nullptr) return;
    // The smoothing logs its own problems and then leaves the points as they were.
    crack->SmoothBoundary(count);
    data->user_points = crack->points;
    data->user_point_flags = crack->front_flags;
}

// Ticking saves the points and smooths them; unticking puts the saved ones back. A count below 3
// returns before anything is saved or changed.
void UParamsPanel::Update(bool value, int)
{
    if (constructing || !shown || data == nullptr) return;
    if (value) {
        if (num_front_points.value < 3) return;
        // Saved only while nothing is saved yet, otherwise points already smoothed could replace
        // the originals.
        if (saved_points.Count() == 0) {
            saved_points = data->user_points;
            saved_flags = data->user_point_flags;
        }
        SmoothTo(num_front_points.value);
    } else if (saved_points.Count() > 0) {
        data->user_points = saved_points;
        data->user_point_flags = saved_flags;
    }
    DrawPreview();
}

// A new count smooths again at once, but only while smoothing is ticked. Counts up to 2 are
// ignored, as happens while a longer number is being typed.
void UParamsPanel::Update(int value, int)
{
    if (constructing || !shown || !smooth_front.value || value <= 2) return;
    SmoothTo(value);
    DrawPreview();
}

// Brings the dependent values in line after the points were replaced: translations made for the
// old points go back to zero, and the front count is taken from the new flags.
void UParamsPanel::PointsChanged()
{
    if (data == nullptr) return;
    for (int i = 0; i < 3; ++i) {
        data->translation[i].Set(0.0);
        data->local_translation[i].Set(0.0);
    }
    int count = 0;
    for (const int flag : data->user_point_flags)
        if (flag == 1) ++count;
    // Without any flag of 1 the whole boundary counts as front: flags 1, 1, 0, 1 give 3, while
    // four zeros give 4.
    if (count == 0) count = data->user_points.Count();
    num_front_points.Set(count);
    if (smooth_front.value && count > 0) SmoothTo(count);
    DrawPreview();
}

// Checks the lists in the data themselves, unlike BuildQuietly, and shows each box the check
// returns, whatever the verdict. The verdict is kept in points_valid, which onGenerateNonFront
// asks for.
bool UParamsPanel::CheckUserPoints()
{
    if (data == nullptr) return points_valid = false;
    const UserPoints::CheckResult result =
        UserPoints::Check(data->user_points, data->user_point_flags, flags_missing, data->user_template_radius);
    for (const UserPoints::Box& box : result.boxes) Warn(this, box.title, box.text);
    points_valid = result.valid;
    return points_valid;
}

void UParamsPanel::DrawUserCrack()
{
    if (display == nullptr || data == nullptr) return;
    // Built afresh from the points, not taken from the data's flaw, so the preview works before
    // Apply has run.
    std::unique_ptr<ParametricFlaw> crack = BuildQuietly(*data);
    if (crack != nullptr) UserFlawDrawing::DrawPointsCrack(*crack, data->user_points, *display);
    data->flaw_shown.Set(false);
    viewOpt->ResetView(true);
}

void UParamsPanel::DrawPreview()
{
    // Nothing is drawn before the first paint; onPaint catches up on points that are already
    // there.
    if (constructing || !shown || data == nullptr || data->user_points.Count() == 0 || display == nullptr) return;
    // Cleared before the build is tried: if the points give no crack, the view ends up empty and
    // does not keep showing the previous one.
    display->ClearAll();
    display->ClearGroup("crack");
    display->ClearGroup("front");
    DrawUserCrack();
    data->flaw_shown.Set(false);
    display->Render();
}

long UParamsPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    KELGlWizardPanel::onPaint(sender, sel, ptr);
    // The panel may be painted while another page is current; it then leaves the shared display
    // alone.
    if (wizard == nullptr || wizard->GetCurrentPage() != pageIndex) return 0;
    if (!shown) {
        // The first paint as current page draws points left from an earlier visit and fits the
        // view. Later paints only render what is there.
        shown = true;
        if (data != nullptr && data->user_points.Count() > 0) DrawUserCrack();
        viewOpt->ResetView(true);
    }
    if (display != nullptr) display->Render();
    return 1;
}

long UParamsPanel::onViewEditPoints(FXObject*, FXSelector, void*)
{
    if (data == nullptr) return 1;
    KELDialogBox dialog(this, Tr("User Defined Points"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    // The container owns the entry, so it lives exactly as long as the dialog and must be read
    // before this method returns.
    auto* entry = new UserPointEntry(dialog.container, &dialog);
    entry->SetPoints(data->user_points, data->user_point_flags);
    // On cancel nothing has been written to the data, since the table holds its own copy.
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    List<Vec3D> points;
    List<int> flags;
    entry->GetPoints(points, flags);
    // The counts are compared first, so the loops below never index past the shorter list.
    // Accepting unchanged points skips PointsChanged and so keeps the translations and the front
    // count.
    bool same = points.Count() == data->user_points.Count() && flags.Count() == data->user_point_flags.Count();
    for (int i = 0; same && i < points.Count(); ++i) same = points[i] == data->user_points[i];
    for (int i = 0; same && i < flags.Count(); ++i) same = flags[i] == data->user_point_flags[i];
    if (!same) {
        data->user_points = points;
        data->user_point_flags = flags;
        PointsChanged();
    }
    // Edited points are checked as read ones are: too few or equal points never reach the
    // crack builder.
    CheckUserPoints();
    DrawPreview();
    return 1;
}

long UParamsPanel::onReadFromFile(FXObject*, FXSelector, void*)
{
    if (data == nullptr) return 1;
    std::ifstream in;
    KTools::String path;
    if (!AskOpenFile(this, "txt", "text file", in, path, KTools::Translate("Select a text file with point definitions")))
        return 1;
    const UserPoints::PointFile file = UserPoints::ReadPointFile(in, path);
    in.close();
    // The lists are replaced only after a successful read; a bad file leaves the current points in
    // place.
    if (!file.ok) {
        Warn(this, UserPoints::kFileErrorTitle, file.error);
        return 1;
    }
    if (file.flags_missing) flags_missing = true;
    data->user_points = file.points;
    data->user_point_flags = file.flags;
    // The saved points belong to the old set. If they were kept, unticking the smoothing would
    // bring them back over the ones just read.
    saved_points.Clear();
    saved_flags.Clear();
    PointsChanged();
    CheckUserPoints();
    DrawPreview();
    return 1;
}

long UParamsPanel::onSaveToFile(FXObject*, FXSelector, void*)
{
    if (data == nullptr) return 1;
    std::ofstream out;
    KTools::String path;
    if (!OpenOutputFile(this, "txt", "x y z flag", out, path)) return 1;
    // Writes the lists as they stand, so smoothed points are saved in their smoothed form.
    UserPoints::WritePointFile(out, data->user_points, data->user_point_flags);
    FinishWrite(this, out, path);
    return 1;
}

// Does nothing, and says nothing, until a check has accepted the points. A successful run replaces
// both lists together to keep them parallel; the other two outcomes leave them as they were and
// show an advice box.
long UParamsPanel::onGenerateNonFront(FXObject*, FXSelector, void*)
{
    if (data == nullptr || !points_valid) return 1;
    const UserPoints::NonFrontResult result = UserPoints::GenerateNonFront(data->user_points, data->user_point_flags);
    if (result.status == UserPoints::NonFrontResult::kNoNonFrontPoints) {
        Warn(this, UserPoints::kAdviceTitle, UserPoints::kNoNonFrontPoints);
        return 1;
    }
    if (result.status == UserPoints::NonFrontResult::kInserted) {
        data->user_points = result.points;
        data->user_point_flags = result.flags;
    } else {
        Warn(this, UserPoints::kAdviceTitle, UserPoints::kNoneCreated);
    }
    // The extended lists are checked again because points_valid still describes the old ones.
    // PointsChanged is not called, so the translations and the front count stay.
    CheckUserPoints();
    DrawPreview();
    return 1;
}
