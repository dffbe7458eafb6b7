#include "gui/app/kelvane_object.hpp"

#include <cstring>

#include "core/app/kel_core.hpp"
#include "gui/app/command_names.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/main_menu.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

namespace {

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
    RegisterCommands();

    startup_ = KelApp::ReadStartupSettings(settings);
    availableCodes = startup_.availableCodes;
    const KTools::List<KelApp::MenuEntry> menus = KelApp::FilterMenus(KelApp::MainMenuTable(), startup_.menus);

    new FX::FXToolTip(app);  // the toolkit application owns it

    mainWindow = new KELMainWindow(app, title.CStr(), this, this, this, this, startup_.width, startup_.height);
    mainWindow->SetCommandHistory(&history);
    mainWindow->SetCommandRegistry(&commands);
    mainWindow->BuildContents(menus, commands, productLabel);

    for (auto it = commands.Begin(); it.Valid(); it.Next()) history.Refresh(*it.Value());
}

KelvaneObject::~KelvaneObject() = default;

void KelvaneObject::RegisterCommands()
{
    // Every key of the registration list, in its order, whose command class is part of this
    // build; the others come with their classes.
    for (const char* name : KelApp::kCommandRegistrationOrder) {
        Kui::KuiCommand* command = nullptr;
        if (std::strcmp(name, "KuiUndo") == 0) command = new Kui::KuiUndo(&history);
        else if (std::strcmp(name, "KuiRedo") == 0) command = new Kui::KuiRedo(&history);
        if (command != nullptr) commands.Insert(command);
    }
}

// The display groups come with the main view's display; the main window has none yet.
void KelvaneObject::SetMeshOn(bool, bool) {}
void KelvaneObject::SetFrontsOn(bool, bool) {}
void KelvaneObject::SetTemplateOn(bool, bool) {}

bool KelvaneObject::GetNodeCoord(int nodeId, KTools::Vec3D& point)
{
    if (core == nullptr || core->model == nullptr) return false;
    const KTools::FemModel::Node* node = core->model->FindNode(nodeId);
    if (node == nullptr) return false;
    point = node->position;
    return true;
}
