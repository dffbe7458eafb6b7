#include "gui/flaws/user_mesh_pages.hpp"

#include <cmath>
#include <exception>
#include <fstream>
#include <memory>

#include "display/display_object.hpp"
#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/models/flaw_wizard_rules.hpp"
#include "gui/flaws/models/user_flaw_drawing.hpp"
#include "gui/flaws/models/user_mesh_read.hpp"
#include "gui/flaws/models/user_points.hpp"
#include "gui/flaws/shape_icons.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/model_io/file_step_panels.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

void Warn(FXWindow* owner, const char* title, const String& text)
{
    UiPrompter::Current().Message(MessageKind::Warning, owner, KTools::Translate(title), Tr(text.CStr()), MBOX_OK);
}

// The record's builder, or null when it throws (a file that changed since it was read).
template <class Build>
std::unique_ptr<ParametricFlaw> Quietly(Build&& build)
{
    try {
        return build();
    } catch (const std::exception&) {  // KTools::ExceptBase too
        return nullptr;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// GroupLabelEntry

FXIMPLEMENT(GroupLabelEntry, KELDialogPanel, nullptr, 0)

GroupLabelEntry::GroupLabelEntry(FXComposite* parent, KELDataMixin* dialog, const List<String>& names_)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL_X | LAYOUT_FILL_Y), names(names_)
{
    const bool off = false;
    for (int i = 0; i < names.Count(); ++i) flags.Append(&off);
    auto* group = new FXGroupBox(this, Tr("Select Crack Front Group"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    const int rows = std::min(10, names.Count() + 1);
    toggles = new KELScrollToggleList(&flags, names, rows, group, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

GroupLabelEntry::~GroupLabelEntry() = default;

List<String> GroupLabelEntry::Ticked() const
{
    List<String> ticked;
    for (int i = 0; i < names.Count() && i < flags.Count(); ++i)
        if (flags[i]) ticked.Append(names[i]);
    return ticked;
}

// ---------------------------------------------------------------------------------------------
// UserMeshPage

UserMeshPage::UserMeshPage(FXComposite* parent, FlawWizard* wizard_, DisplayObject* display_, FlawWizardData* data_,
                           const String* meshCode_)
    : KELGlWizardPanel(parent, display_, wizard_, nullptr), data(data_), meshCode(meshCode_)
{
}

UserMeshPage::~UserMeshPage() = default;

void UserMeshPage::BuildControls(const char* title, ObsDouble& scale)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    column->reparent(this, viewFrame);
    auto* group = new FXGroupBox(column, Tr(title), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    auto* form = new KELForm(group, LAYOUT_FILL_X);
    new FXButton(form, Tr("Read Mesh File"), nullptr, this, ID_READ_MESH, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    form->PlaceLastChild(0, 0, 1, 1, 0, 0);
    new FXLabel(form, Tr("scale factor"), nullptr, LABEL_NORMAL);
    form->PlaceLastChild(0, 1, 1, 1, 0, 0);
    new KELFloatFieldObs(&scale, form, 8, nullptr, 0, JUSTIFY_RIGHT);
    form->PlaceLastChild(1, 1, 1, 1, 0, 0);
    // One picture for both pages: the user mesh crack's.
    new FXLabel(form, "", data != nullptr ? ShapeIcon(*data, FlawShape::kUserMeshCrack) : nullptr,
                FXuint(LABEL_NORMAL) | FRAME_SUNKEN);
    form->PlaceLastChild(2, 0, 1, 4, 0, 0);
    registrations_.Add(scale, static_cast<DoubleObserver*>(this), -1);
}

void UserMeshPage::LeaveBackwards()
{
    KELGlWizardPanel::LeaveBackwards();
    if (data != nullptr) data->flaw.reset();
}

void UserMeshPage::Update(double value, int)
{
    if (constructing || !shown) return;
    if (value == last_scale && !std::isnan(value) && !std::isnan(last_scale)) return;
    last_scale = value;
    DrawPreview();
}

void UserMeshPage::ZeroTranslations()
{
    if (data == nullptr) return;
    for (int i = 0; i < 3; ++i) {
        data->translation[i].Set(0.0);
        data->local_translation[i].Set(0.0);
    }
}

long UserMeshPage::PaintPage(FXObject* sender, FXSelector sel, void* ptr, bool fileRead)
{
    KELGlWizardPanel::onPaint(sender, sel, ptr);
    if (wizard == nullptr || wizard->GetCurrentPage() != pageIndex) return 0;
    if (!shown) {
        shown = true;
        if (fileRead) DrawShape();
        viewOpt->ResetView(true);
    } else if (display != nullptr) {
        display->Render();
    }
    return 1;
}

bool UserMeshPage::AskMeshFile(bool crackPatterns, String& path, bool& extraFront)
{
    const UserMeshRead::Patterns patterns =
        crackPatterns ? UserMeshRead::CrackPatterns(Code()) : UserMeshRead::VoidPatterns(Code());
    KELDialogBox dialog(this, Tr("User Crack Mesh File"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    new ReadCrackMeshPanel(dialog.container, &dialog, patterns.extensions, patterns.names);
    if (UiPrompter::Current().RunModal(dialog) == 0) {
        mesh_valid = false;
        return false;
    }
    path = dialog.GetText("file_name");
    extraFront = dialog.GetBool("extra_frtfile", extraFront);
    return true;
}

bool UserMeshPage::ReadInto(const String& path, int use)
{
    const UserMeshRead::Outcome outcome =
        UserMeshRead::ReadMesh(path, use == 0 ? UserMeshRead::Use::Crack : UserMeshRead::Use::Void, mesh);
    // A reader that threw: its message, and no mesh.
    if (outcome.error.Length() > 0) Warn(this, UserPoints::kFileErrorTitle, outcome.error);
    mesh_valid = outcome.valid;
    return outcome.has_mesh;
}

// ---------------------------------------------------------------------------------------------
// UmParamsPanel

FXDEFMAP(UmParamsPanel) UmParamsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, UserMeshPage::ID_READ_MESH, UmParamsPanel::onReadMeshFile),
    FXMAPFUNC(SEL_PAINT, 0, UmParamsPanel::onPaint),
};

FXIMPLEMENT(UmParamsPanel, KELGlWizardPanel, UmParamsPanelMap, ARRAYNUMBER(UmParamsPanelMap))

UmParamsPanel::UmParamsPanel(FXComposite* parent, FlawWizard* wizard_, DisplayObject* display_, FlawWizardData* data_,
                             const String* meshCode_)
    : UserMeshPage(parent, wizard_, display_, data_, meshCode_)
{
    constructing = true;
    if (data != nullptr) {
        data->user_mesh_scale.Set(1.0);
        data->user_mesh_front_groups.Clear();
        data->user_mesh_front_points.Clear();
        BuildControls("User Defined Crack Mesh", data->user_mesh_scale);
    }
    constructing = false;
}

bool UmParamsPanel::IsValid()
{
    if (!mesh_valid && display != nullptr && shown) {
        display->ClearAll();
        display->ClearGroup("crack");
        display->Render();
    }
    return mesh_valid;
}

void UmParamsPanel::Apply()
{
    KELGlWizardPanel::Apply();
    if (data == nullptr) return;
    std::unique_ptr<FlawGeometry> built = data->BuildCrack();
    data->flaw = std::move(built);
}

// "As TParams" in the page table: the through crack page's rule.
int UmParamsPanel::NextPage() { return FlawWizardRules::ShapePageNext(*data, FlawShape::kThroughCrack, true); }

void UmParamsPanel::DrawShape()
{
    if (display == nullptr || data == nullptr) return;
    std::unique_ptr<ParametricFlaw> crack = Quietly([this] { return data->BuildCrack(); });
    if (crack != nullptr) {
        const bool fronts = data->user_mesh_front_groups.Count() > 0 || data->user_mesh_front_points.Count() > 0;
        UserFlawDrawing::DrawMeshCrack(*crack, fronts, *display);
    }
    data->flaw_shown.Set(false);
    viewOpt->ResetView(true);
}

void UmParamsPanel::DrawPreview()
{
    if (constructing || !shown || !mesh_valid || display == nullptr) return;
    display->ClearAll();
    display->ClearGroup("crack");
    DrawShape();
    display->Render();
}

long UmParamsPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    // Only a file already read: a crack from no file is no crack to draw.
    return PaintPage(sender, sel, ptr, data != nullptr && data->user_mesh_file.Length() > 0);
}

long UmParamsPanel::onReadMeshFile(FXObject*, FXSelector, void*)
{
    if (data == nullptr) return 1;
    ZeroTranslations();
    String path;
    bool extraFront = true;
    if (!AskMeshFile(true, path, extraFront)) return 1;
    data->user_mesh_file = path;
    data->user_mesh_option = false;
    if (path.Length() == 0) {
        mesh_valid = false;
        return 1;
    }
    data->user_mesh_front_points.Clear();
    String frontPath;
    std::ifstream frontFile;
    if (extraFront && !AskOpenFile(this, "frt,*.txt", "ascii coords", frontFile, frontPath,
                                   KTools::Translate("Locate the front file")))
        extraFront = false;
    const String extension = UserMeshRead::LowerExtension(path);
    if (!ReadInto(path, 0)) {
        mesh_valid = false;
        return 1;
    }
    if (extension == "stl" && extraFront) {
        const UserPoints::PointFile front = UserPoints::ReadFrontPointFile(frontFile, frontPath);
        data->user_mesh_front_points = front.points;
        if (!front.ok) Warn(this, UserPoints::kFileErrorTitle, front.error);
    }
    const List<String> names = UserMeshRead::FrontSetNames(mesh);
    if (names.Count() > 0) {
        KELDialogBox choose(this, Tr("Select a Crack Front Group"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
        auto* entry = new GroupLabelEntry(choose.container, &choose, names);
        if (UiPrompter::Current().RunModal(choose) != 0) {
            const List<String> ticked = entry->Ticked();
            if (ticked.Count() > 0) data->user_mesh_front_groups = ticked;
        }
    }
    DrawPreview();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// UvParamsPanel

FXDEFMAP(UvParamsPanel) UvParamsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, UserMeshPage::ID_READ_MESH, UvParamsPanel::onReadMeshFile),
    FXMAPFUNC(SEL_PAINT, 0, UvParamsPanel::onPaint),
};

FXIMPLEMENT(UvParamsPanel, KELGlWizardPanel, UvParamsPanelMap, ARRAYNUMBER(UvParamsPanelMap))

UvParamsPanel::UvParamsPanel(FXComposite* parent, FlawWizard* wizard_, DisplayObject* display_, FlawWizardData* data_,
                             const String* meshCode_)
    : UserMeshPage(parent, wizard_, display_, data_, meshCode_)
{
    constructing = true;
    if (data != nullptr) {
        data->void_mesh_scale.Set(1.0);
        BuildControls("User Defined Void Mesh", data->void_mesh_scale);
    }
    constructing = false;
}

bool UvParamsPanel::IsValid()
{
    if (!mesh_valid && display != nullptr && shown) {
        display->ClearGroup("crack");
        display->Render();
    }
    return mesh_valid;
}

void UvParamsPanel::Apply()
{
    KELGlWizardPanel::Apply();
    if (data == nullptr) return;
    std::unique_ptr<FlawGeometry> built = data->BuildVoid();
    data->flaw = std::move(built);
}

void UvParamsPanel::DrawShape()
{
    if (display == nullptr || data == nullptr) return;
    std::unique_ptr<ParametricFlaw> cavity = Quietly([this] { return data->BuildVoid(); });
    if (cavity == nullptr) return;
    const UserFlawDrawing::Extent extent = UserFlawDrawing::DrawMeshVoid(*cavity, *display);
    data->flaw_size = extent.smallest;
}

void UvParamsPanel::DrawPreview()
{
    if (constructing || !shown || display == nullptr) return;
    display->ClearGroup("crack");
    DrawShape();
    viewOpt->ResetView(false);
    display->Render();
}

long UvParamsPanel::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    return PaintPage(sender, sel, ptr, data != nullptr && data->void_mesh_file.Length() > 0);
}

long UvParamsPanel::onReadMeshFile(FXObject*, FXSelector, void*)
{
    if (data == nullptr) return 1;
    ZeroTranslations();
    String path;
    bool extraFront = false;
    if (!AskMeshFile(false, path, extraFront)) return 1;
    if (path.Length() == 0) {
        mesh_valid = false;
        return 1;
    }
    data->void_mesh_file = path;
    const bool hadMesh = ReadInto(path, 1);
    if (hadMesh && shown && !constructing) DrawPreview();
    return 1;
}
