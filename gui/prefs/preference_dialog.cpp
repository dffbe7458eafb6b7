#include "gui/prefs/preference_dialog.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/window_closing.hpp"
#include "gui/prefs/kel_code_panels.hpp"
#include "gui/prefs/kel_set_3d_color_panel.hpp"
#include "gui/prefs/kel_set_defaults_panel.hpp"
#include "gui/prefs/kel_set_gui_color_panel.hpp"
#include "gui/prefs/kel_set_mesh_panel.hpp"
#include "gui/prefs/kel_set_view_panel.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// A tab and the raised frame that holds its page.
FXVerticalFrame* AddTab(FXTabBook* book, const FXString& label, FXTabItem** item = nullptr)
{
    auto* tab = new FXTabItem(book, label);
    if (item != nullptr) *item = tab;
    return new FXVerticalFrame(book, FXuint(FRAME_RAISED) | FRAME_THICK, 0, 0, 0, 0, 4, 4, 4, 4);
}

}  // namespace

FXDEFMAP(PreferenceDialog) PreferenceDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, PreferenceDialog::onCmdAccept),
};
FXIMPLEMENT(PreferenceDialog, FXDialogBox, PreferenceDialogMap, ARRAYNUMBER(PreferenceDialogMap))

PreferenceDialog::PreferenceDialog(FXWindow* owner, int ownerWidth, int ownerHeight)
    : FXDialogBox(owner, Tr("Preferences"), KelKit::WithCloseButton(FXuint(DECOR_TITLE) | DECOR_BORDER), 0, 0, 0, 0, 10, 10, 10, 10, 4, 4)
{
    for (std::size_t i = 0; i < codeFlags.size(); ++i) {
        codeFlags[i].Set(false);
        codeGroups[i] = std::make_unique<KELEnableGroupObs>(codeFlags[i]);
        registrations_.Add(codeFlags[i], static_cast<BoolObserver*>(this), KelPrefs::kCodeTypes[i]);
    }

    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    book = new FXTabBook(frame, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // "General 1" sets the flags while it loads; the Accept button does not exist yet, so the
    // dialog's own rule waits for the last step.
    general1Page = new KELSetDefaultsPanel(AddTab(book, Tr("General 1")), codeFlags.data());
    general2Page = new KELSetDefaults2Panel(AddTab(book, Tr("General 2")));
    windowPage = new KELSetGuiColorPanel(AddTab(book, Tr("Window")), ownerWidth, ownerHeight);
    FXVerticalFrame* viewFrame = AddTab(book, Tr("3D View"));
    viewPage = new KELSetViewPanel(viewFrame);
    colourPage = new KELSet3DColorPanel(viewFrame, 0);
    // The code names are shown as they are spelled.
    ansysPage = new KELAnsysPanel(AddTab(book, "ANSYS", &codeTabs[0]));
    abaqusPage = new KELAbaqusPanel(AddTab(book, "ABAQUS", &codeTabs[1]));
    nastranPage = new KELNastranPanel(AddTab(book, "NASTRAN", &codeTabs[2]));
    for (std::size_t i = 0; i < codeTabs.size(); ++i) codeGroups[i]->AddWidget(codeTabs[i]);
    meshPage = new KELSetMeshPanel(AddTab(book, Tr("Meshing")));
    advMeshPage = new KELAdvMeshPanel(AddTab(book, Tr("AdvMesh")));
    unitsPage = new KELSetUnitsPanel(AddTab(book, Tr("Units")));

    new FXHorizontalSeparator(frame, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    auto* bottom = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(bottom, Tr("Some settings might not take effect until the program is restarted."));
    auto* buttons = new FXHorizontalFrame(bottom, FXuint(LAYOUT_RIGHT) | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXButton(buttons, Tr("Cancel"), nullptr, this, FXDialogBox::ID_CANCEL, FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);
    acceptButton = new FXButton(buttons, Tr("Accept"), nullptr, this, FXDialogBox::ID_ACCEPT,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT, 0, 0, 0, 0, 12, 12, 2, 2);

    // Once more in index order: the tabs follow their flags and Accept gets its state.
    for (ObsBool& flag : codeFlags) flag.Set(flag.Get());
}

PreferenceDialog::~PreferenceDialog()
{
    registrations_.RemoveAll();
    for (auto& group : codeGroups) group.reset();
}

void PreferenceDialog::Update(bool value, int)
{
    if (acceptButton == nullptr) return;
    bool any = false;
    for (const ObsBool& flag : codeFlags) any = any || flag.Get();
    if (value && any) acceptButton->enable();
    else if (!value && !any) acceptButton->disable();
}

long PreferenceDialog::onCmdAccept(FXObject* sender, FXSelector sel, void* ptr)
{
    KelKit::FlushPendingEdits(this);
    return FXDialogBox::onCmdAccept(sender, sel, ptr);
}

void PreferenceDialog::ApplyAll()
{
    KelKit::FlushPendingEdits(this);
    windowPage->Apply();
    viewPage->Apply();
    colourPage->Apply();
    general1Page->Apply();
    general2Page->Apply();
    ansysPage->Apply();
    abaqusPage->Apply();
    nastranPage->Apply();
    meshPage->Apply();
    advMeshPage->Apply();
    KelPrefs::ApplyUnitsPage(unitsPage->Codes(), KTools::Settings::Instance());
}
