// The Display menu's animation window and the crack-growth movie: one frame per chosen analysis
// database file, each the display of the cracked mesh the file names, stepped through with the
// movie player windows.
#include <fstream>

#include "display/display_object.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/framework/kel_movie_windows.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/commands/file_display/create_animation.hpp"
#include "gui/commands/file_display/locate_patterns.hpp"
#include "gui/command_logic/fdb_header_scan.hpp"
#include "gui/commands/file_display/model_frame.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/section_text.hpp"

using namespace FX;
using KelCmd::Rule;
using KTools::String;
using KTools::Translate;

// ---------------------------------------------------------------------------------------------
// Create Animation

Kui::KuiStateToken* CmdCreateAnimation::Execute()
{
    KelvaneObject& app = *App();
    auto* window = new KELTopLevel(app.mainWindow->getApp(), Translate("Create animation"), DECOR_ALL, 0, 0, 0, 0,
                                   4, 4, 4, 4);
    window->resize(650, 500);
    auto* panel = new CreateAnimation(window->frame, KelvaneObject::FileTypeExtensions(app.availableCodes),
                                      KelvaneObject::FileTypeNames(app.availableCodes));
    panel->defaultWidth = 780;
    panel->defaultHeight = 600;
    // Modeless: the toolkit destroys the window when the user closes it.
    window->create();
    window->show(PLACEMENT_SCREEN);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Crack growth movie

CmdCrackGrowthMovie::CmdCrackGrowthMovie(KelvaneObject* app)
    : KelAppCommand("CmdCrackGrowthMovie", false, app, Rule::kLoaded)
{
    frameIndex.value = 0;
}

CmdCrackGrowthMovie::~CmdCrackGrowthMovie()
{
    frameIndex.RemoveObserver(this);
}

Kui::KuiStateToken* CmdCrackGrowthMovie::Execute()
{
    KelvaneObject& app = *App();
    frames.Clear();
    surfaceTrees_.Clear();
    facetTrees_.Clear();

    KelStrings paths;
    if (!AskOpenFiles(app.mainWindow, "fdb", Translate("KELVANE Files"), paths, Translate("Select .fdb file(s)")))
        return nullptr;

    KTools::Logger& log = KTools::Logger::Instance();
    try {
        for (int i = 0; i < paths.Count(); ++i) {
            log.Warning(Translate("Processing Step: %d of %d"), i + 1, paths.Count());
            std::unique_ptr<DisplayObject> frame = BuildFrame(paths[i]);
            if (frame) frames.Append(std::move(frame));
        }
    } catch (const KTools::FileIterator::NumValuesExc& error) {
        // A metadata line cut short: reported as the database file that cannot be read.
        app.ShowError(KCore::FileReadError(error.FileName()));
        return nullptr;
    } catch (const KTools::ExceptBase& error) {
        // The frames built so far stay; the player is not opened. A garbled metadata section
        // is shown in its reader's text, which names the file and the line.
        app.ShowError(error);
        return nullptr;
    }
    if (frames.Count() == 0) return nullptr;
    Play();
    return nullptr;
}

std::unique_ptr<DisplayObject> CmdCrackGrowthMovie::BuildFrame(const String& fdbPath)
{
    AnalysisMeta meta;
    {
        std::ifstream in(fdbPath.CStr(), std::ios::binary);
        if (!in) {
            KTools::Logger::Instance().Warning(Translate("Cannot open file (%s)"), fdbPath.CStr());
            return nullptr;
        }
        ModelFrames::ReadStaticMeta(in, fdbPath, meta);
    }

    String meshFile = meta.meshFile;
    if (!LocateFile(meshFile, fdbPath.DirName(), Translate("Mesh"))) return nullptr;
    ModelFrame frame = ModelFrames::Build(meshFile, meta.analType, -1.0);
    surfaceTrees_.Append(std::move(frame.surfaceTree));
    facetTrees_.Append(std::move(frame.facetTree));
    return std::move(frame.display);
}

bool CmdCrackGrowthMovie::LocateFile(String& name, const String& directory, const String& patternName)
{
    if (!name.IsEmpty()) {
        String folder = directory;
        bool found = false;
        if (KelOpen::LocateWithoutAsking(name, folder, found)) return true;
    }
    KelvaneObject& app = *App();
    KelStrings extensions;
    KelStrings names;
    LocatePatterns(name, patternName, app.availableCodes, extensions, names);
    const String title = String::Format(Translate("Locate the file %s"), name.FileName().CStr());
    String chosen;
    std::ifstream in;
    if (!AskOpenFile(app.mainWindow, extensions, names, in, chosen, title)) return false;
    name = chosen;
    return true;
}

void CmdCrackGrowthMovie::Play()
{
    KelvaneObject& app = *App();
    FXApp* toolkit = app.mainWindow->getApp();
    frameIndex.Set(0);
    auto* control = new KELMovieCntrl(toolkit, "", &frameIndex, frames.Count(), DECOR_TITLE);

    const KELView::Camera sideCamera =
        app.mainWindow->SidePanel() != nullptr ? app.mainWindow->SidePanel()->GetCamera() : KELView::Camera();
    camera = app.CrackCamera(sideCamera.perspective);

    displayWindow = new KELMovieDisplay(toolkit, app.mainWindow->getTitle(), nullptr, camera, DECOR_ALL);
    displayWindow->create();
    displayWindow->show(PLACEMENT_SCREEN);
    displayWindow->SetDisplayObject(frames[0].get());

    // Whichever way the loop ends, the observer goes, the frames let go of the display window's
    // canvas (their GL objects belong to its context) and both windows are deleted.
    struct AfterPlay {
        CmdCrackGrowthMovie& command;
        KELMovieCntrl* control;
        ~AfterPlay()
        {
            command.frameIndex.RemoveObserver(&command);
            for (std::unique_ptr<DisplayObject>& frame : command.frames) frame->SetCanvas(nullptr);
            delete command.displayWindow;
            command.displayWindow = nullptr;
            delete control;
        }
    } after{*this, control};

    frameIndex.AddObserver(this, -1);
    control->create();
    control->show(PLACEMENT_CURSOR);
    toolkit->runModalFor(control);
}

void CmdCrackGrowthMovie::Update(int value, int)
{
    if (displayWindow == nullptr || value < 0 || value >= frames.Count()) return;
    displayWindow->SetDisplayObject(frames[value].get());
}
