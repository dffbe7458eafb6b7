/*
 * Implements the viewer's menu commands and their registration. RegisterViewerCommands builds one
 * object per row of the command table that has a matching maker. After that, IsEnabled checks the
 * row's rule against the viewer's current state, and Execute wraps the subclass's Run with error
 * handling. Most Run bodies ask the user through a dialog and pass the answer to the Lumara
 * object, which holds the state the commands share.
 */
#include "viewer/lumara_commands.hpp"

#include <cstring>
#include <fstream>
#include <functional>

#include <fx.h>

#include "gui/app/kel_main_window.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/toolkit_settings.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/settings.hpp"
#include "viewer/lumara.hpp"
#include "viewer/models/boundary_surface.hpp"
#include "viewer/option_dialogs.hpp"

namespace Viewer {

namespace {

// A template, so that each command class gets a plain function whose address fits the makers table
// below.
template <class Command>
Kui::KuiCommand* Make(Lumara& viewer, const CommandEntry& entry)
{
    return new Command(&viewer, entry);
}

}  // namespace

// Keeps a reference to the entry, not a copy, so the table row must outlive the command.
ViewerCommand::ViewerCommand(Lumara* viewer, const CommandEntry& entry)
    : Kui::KuiCommand(entry.key, false), viewer_(viewer), entry_(entry)
{
}

bool ViewerCommand::IsEnabled() { return RuleHolds(entry_.rule, viewer_->CommandState()); }

Kui::KuiStateToken* ViewerCommand::Execute()
{
    KELMainWindow* window = viewer_->mainWindow;
    // Taken before Run so that the handler removes only texts pushed by the work: if the depth was
    // 1 and Run left it at 3, two are cleared.
    const int depth = window != nullptr ? window->StatusDepth() : 0;
    try {
        Run();
    } catch (const KTools::ExceptBase& e) {
        // The command ends; the viewer, its other cracks and the status line stay as they were.
        while (window != nullptr && window->StatusDepth() > depth) window->ClearStatusText();
        // Copied and then cleared before the box is shown; a name left behind would make the next
        // unrelated error look like a failed read.
        const KTools::String file = viewer_->fileInWork;
        viewer_->fileInWork = "";
        if (!file.IsEmpty()) {
            viewer_->ShowError("File Read Error", KTools::String("Error reading file (") + file + ")");
        } else {
            viewer_->ShowError("Error", e.Message().IsEmpty() ? KTools::String(e.what()) : e.Message());
        }
    }
    return nullptr;
}

void CmdWorkingDir::Run()
{
    KTools::String dir;
    if (AskDirectory(Viewer().mainWindow, dir, "Set the current working directory:")) Viewer().SetWorkingDirectory(dir);
}

void CmdCrackFile::Run()
{
    KTools::List<KTools::String> paths;
    if (!AskOpenFiles(Viewer().mainWindow, "fdb", "KEL database", paths, "KELVANE database files")) return;
    Viewer().LoadCrackFiles(paths);
}

void CmdMeshFile::Run()
{
    std::ifstream in;
    KTools::String path;
    if (!AskOpenFile(Viewer().mainWindow, KTools::List<KTools::String>{"cdb", "inp"},
                     KTools::List<KTools::String>{"ANSYS", "ABAQUS"}, in, path, "Open a boundary mesh file"))
        return;
    // Only the path is needed from here on, since the loader is given a path and not this stream.
    in.close();
    KTools::String extension;
    const int type = BoundaryModelTypeOf(path, extension);
    // Type 0 means the extension was not recognised: "part.CDB" ends here with ".CDB" in the
    // message, while "cube.inp" goes on to load.
    if (type == 0) {
        Viewer().ShowError("File Open Error", UnrecognizedTypeMessage(extension));
        return;
    }
    Viewer().LoadBoundaryModel(type, path);
}

void CmdOnOff::Run()
{
    // The work is a replaceable part; when none is set, the command does nothing.
    if (Lumara::Parts().cracksOnOff) Lumara::Parts().cracksOnOff(Viewer());
}

void CmdExportImage::Run()
{
    if (Lumara::Parts().exportImage) Lumara::Parts().exportImage(Viewer());
}

void CmdExportAll::Run()
{
    if (Lumara::Parts().exportAll) Lumara::Parts().exportAll(Viewer());
}

void CmdClose::Run() { Viewer().Close(); }

void CmdQuit::Run()
{
    // This call returns, so the settings are still copied and saved after it.
    if (FX::FXApp* toolkit = FX::FXApp::instance()) toolkit->exit(0);
    CopyToolkitSettings();
    KTools::Settings::Instance().Save();  // a failed save is the registry's to report
}

void CmdPlotOptions::Run()
{
    Lumara& v = Viewer();
    // Redraws only on accept, with the quantity already on screen: a plot of 8 stays 8.
    if (RunPlotOptionsDialog(v.mainWindow, v.plotOptions, v.colorScales)) v.Plot(v.plotQuantity);
}

void CmdThresholds::Run()
{
    Lumara& v = Viewer();
    if (RunThresholdsDialog(v.mainWindow, v.thresholds)) v.Plot(v.plotQuantity);
}

void CmdBoundaryOptions::Run()
{
    Lumara& v = Viewer();
    if (RunBoundaryOptionsDialog(v.mainWindow, v.boundaryOptions)) v.DrawBoundary();
}

// The dialog's answer is not used, and this command asks for no redraw.
void CmdAssessmentOptions::Run() { RunAssessmentDialog(Viewer().mainWindow, Viewer().assessOptions); }

void CmdCallouts::Run() { Viewer().ToggleCallouts(); }

void CmdPreferences::Run()
{
    const auto& preferences = Lumara::Parts().preferences;
    KELMainWindow* window = Viewer().mainWindow;
    if (!preferences || window == nullptr) return;
    if (!preferences(Viewer(), window->getWidth(), window->getHeight())) return;
    // Reached only when the dialog was accepted, so Cancel writes no settings file.
    KTools::Settings::Instance().Save();
}

void CmdFindDamaging::Run()
{
    const auto& find = Lumara::Parts().findDamaging;
    if (!find) return;
    KELMainWindow* window = Viewer().mainWindow;
    if (window != nullptr) window->SetStatusText("Finding most damaging pairs files...");
    // If this throws, the clearing below is skipped and Execute's handler removes the status text
    // instead.
    find(Viewer());
    if (window != nullptr) window->ClearStatusText();
}

// Shared by the plot commands, which differ only in their entry: CmdPlotStepNum plots 8, CmdLCFMax
// 13.
void PlotCommand::Run() { Viewer().Plot(Entry().plotQuantity); }

void RegisterViewerCommands(Lumara& viewer, Kui::KuiCommandRegistry& registry)
{
    using Factory = Kui::KuiCommand* (*)(Lumara&, const CommandEntry&);
    struct Maker {
        const char* key;
        Factory make;
    };
    // Keys must match the command table exactly; a class name may differ, as CmdPlotEquiv does
    // under "CmdPlotKequiv".
    static const Maker makers[] = {
        {"CmdWorkingDir", &Make<CmdWorkingDir>},
        {"CmdCrackFile", &Make<CmdCrackFile>},
        {"CmdMeshFile", &Make<CmdMeshFile>},
        {"CmdOnOff", &Make<CmdOnOff>},
        {"CmdExportImage", &Make<CmdExportImage>},
        {"CmdExportAll", &Make<CmdExportAll>},
        {"CmdPlotGrowthType", &Make<CmdPlotGrowthType>},
        {"CmdPlotKequiv", &Make<CmdPlotEquiv>},
        {"CmdPlotKequivNorm", &Make<CmdPlotEquivNorm>},
        {"CmdPlotLifeNorm", &Make<CmdPlotLifeNorm>},
        {"CmdPlotNumPasses", &Make<CmdPlotNumPasses>},
        {"CmdPlotStepNum", &Make<CmdPlotStepNum>},
        {"CmdPlotExtRate", &Make<CmdPlotExtRate>},
        {"CmdPlotSolid", &Make<CmdPlotSolid>},
        {"CmdAssessment", &Make<CmdAssessment>},
        {"CmdCallouts", &Make<CmdCallouts>},
        {"CmdPlotOptions", &Make<CmdPlotOptions>},
        {"CmdBoundaryOptions", &Make<CmdBoundaryOptions>},
        {"CmdAssessmentOptions", &Make<CmdAssessmentOptions>},
        {"CmdPreferences", &Make<CmdPreferences>},
        {"CmdThresholds", &Make<CmdThresholds>},
        {"CmdFindDamaging", &Make<CmdFindDamaging>},
        {"CmdLCFMax", &Make<CmdLCFMax>},
        {"CmdHCFMax", &Make<CmdHCFMax>},
        {"CmdLCFRatio", &Make<CmdLCFRatio>},
        {"CmdHCFRatio", &Make<CmdHCFRatio>},
        {"CmdClose", &Make<CmdClose>},
        {"CmdQuit", &Make<CmdQuit>},
    };
    // The outer loop follows the table, so its order sets the registration order, not that of
    // makers. A row without a maker is skipped silently. Rows are taken by reference because each
    // command keeps that reference.
    for (const CommandEntry& entry : CommandTable())
        for (const Maker& maker : makers)
            if (std::strcmp(maker.key, entry.key) == 0) registry.Insert(maker.make(viewer, entry));
}

}  // namespace Viewer
