// The Help menu: each document command opens one PDF of the help directory in the user's
// browser, looking for a missing one with a file dialog whose folder then becomes the help
// directory; the website command opens the online documentation address the settings name;
// About shows the About box with this build's number and date.
#include <filesystem>
#include <fstream>
#include <system_error>

#include "gui/app/kel_about_kel.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

namespace {

constexpr const char* kHelpSection = "prog_defs";
constexpr const char* kHelpDirKey = "help_dir";
/// The online documentation address: no default, the site is the installer's to name.
constexpr const char* kOnlineHelpKey = "online_help_url";

}  // namespace

bool CmdHelpBase::LocateHelpFile(const KTools::String& prompt, KTools::String& path)
{
    std::ifstream in;
    KTools::String chosen;
    if (!AskOpenFile(App()->mainWindow, "pdf", "*", in, chosen, prompt)) return false;
    in.close();  // only the name is wanted: the browser reads the document
    path = chosen;
    KTools::Settings::Instance().WriteString(kHelpSection, kHelpDirKey, path.DirName());
    // The browser is given the plain path: it is made a percent-encoded file URL there, so
    // that a blank, '#' or '%' in a folder name reaches the browser as the file's name.
    KelvaneObject::StartBrowser(path);
    return true;
}

void CmdHelpBase::OpenHelpDocument(const char* fileName)
{
    const KTools::String dir = App()->HelpDirectory();
    KTools::String path(KTools::JoinPath(dir.CStr(), fileName).c_str());
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(path.CStr()), error)) {
        KelvaneObject::StartBrowser(path);
        return;
    }
    const FXString prompt = WithPath("Please locate: %s", fileName);
    if (!LocateHelpFile(KTools::String(prompt.text()), path)) return;
    const KTools::String found = path.DirName();
    if (std::string(found.CStr()) != dir.CStr())
        KTools::Settings::Instance().WriteString(kHelpSection, kHelpDirKey, found);
}

Kui::KuiStateToken* CmdHelpReference::Execute()
{
    OpenHelpDocument("KELVANE_V9.0_Reference.pdf");
    return nullptr;
}

Kui::KuiStateToken* CmdHelpCommandPython::Execute()
{
    OpenHelpDocument("KELVANE_V9.0_Commands_Python.pdf");
    return nullptr;
}

Kui::KuiStateToken* CmdHelpAnsysTutorial::Execute()
{
    OpenHelpDocument("KELVANE_V9.0_ANSYS_Tutorial.pdf");
    return nullptr;
}

Kui::KuiStateToken* CmdHelpAbaqusTutorial::Execute()
{
    OpenHelpDocument("KELVANE_V9.0_ABAQUS_Tutorial.pdf");
    return nullptr;
}

Kui::KuiStateToken* CmdHelpNastranTutorial::Execute()
{
    OpenHelpDocument("KELVANE_V9.0_NASTRAN_Tutorial.pdf");
    return nullptr;
}

Kui::KuiStateToken* CmdHelpTutorials::Execute()
{
    OpenHelpDocument("KELVANE_V9.0_Tutorials_2-15.pdf");
    return nullptr;
}

Kui::KuiStateToken* CmdHelpBenchmark::Execute()
{
    OpenHelpDocument("KELVANE_V9.0_Benchmark.pdf");
    return nullptr;
}

Kui::KuiStateToken* CmdHelpUserGuide::Execute()
{
    OpenHelpDocument("KELVANE_V9.0_Users_Guide.pdf");
    return nullptr;
}

Kui::KuiStateToken* CmdHelpOnline::Execute()
{
    const KTools::String address = KTools::Settings::Instance().ReadString(kHelpSection, kOnlineHelpKey, "");
    if (address.IsEmpty()) {
        UiPrompter::Current().Message(
            MessageKind::Information, App()->mainWindow, KTools::Translate("KELVANE Website"),
            WithPath("No online documentation address is set (%s).", "prog_defs/online_help_url"), MBOX_OK);
        return nullptr;
    }
    KelvaneObject::StartBrowser(address);
    return nullptr;
}

Kui::KuiStateToken* CmdAboutKEL::Execute()
{
    KelvaneObject& app = *App();
    const KTools::String buildLine = KTools::String(KTools::Translate("Build number: ")) + KelAbout::BuildNumber();
    const KTools::String revisionLine = KTools::String(KTools::Translate("Revision date: ")) + KelAbout::BuildDate();
    KELAboutKEL about(app.mainWindow, FXString(app.title.CStr()), FXString(buildLine.CStr()),
                      FXString(revisionLine.CStr()), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4);
    about.execute(PLACEMENT_CURSOR);
    return nullptr;
}
