#include "viewer/lumara_startup.hpp"

#include <cstdio>

#include <fx.h>

#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/base/toolkit_font.hpp"
#include "ktools/io/settings.hpp"
#include "viewer/lumara.hpp"
#include "viewer/models/startup_rules.hpp"

namespace Viewer {

Lumara* StartLumara(FX::FXApp& app, int argc, char** argv)
{
    const StartupArgs args = ParseStartupArgs(argc, argv);
    // The display's text font: Arial where fontconfig knows it, else its metric twin or DejaVu.
    KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());

    KTools::Settings& settings = KTools::Settings::Instance();
    settings.SetAppName("lumara");
    settings.ReadFile(settings.FilePath());  // a missing file leaves the registry empty

    // The viewer hands the toolkit its settings itself and never saves the toolkit's registry.
    // The font is made usable first, so that the toolkit starts on the text that Quit writes
    // back: a second start then looks as the first.
    KelFont::MendNormalFont(settings);
    if (const KTools::Settings::Section* section = settings.FindSection("SETTINGS"))
        for (auto it = section->Begin(); it.Valid(); it.Next())
            app.reg().writeStringEntry("SETTINGS", it.Key().CStr(), it.Value().CStr());

    KELView::SetGlRequest(RequestedGlBackend(args, settings) == 1 ? KELView::kGlV1 : KELView::kGlV45);
    app.init(argc, argv);
    SeedViewerSettings(settings);

    const KTools::String dir = ChooseWorkingDirectory(args.useCurrentDir, StartedFromTerminal(), settings);
    if (!args.useCurrentDir) settings.WriteString("SETTINGS", "directory", dir);
    app.reg().writeStringEntry("SETTINGS", "directory", dir.CStr());

    Lumara* viewer = new Lumara(&app);
    if (!dir.IsEmpty()) viewer->SetWorkingDirectory(dir);
    return viewer;
}

int RunLumara(int argc, char** argv)
{
    // The usage needs no display: printed before the toolkit opens one.
    if (ParseStartupArgs(argc, argv).help) {
        std::fputs(LumaraHelpText().CStr(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    FX::FXApp app("", "");
    Lumara* viewer = StartLumara(app, argc, argv);
    app.create();
    viewer->mainWindow->show(FX::PLACEMENT_SCREEN);
    const int code = app.run();
    delete viewer;
    return code;
}

}  // namespace Viewer
