#include "viewer/lumara.hpp"

#include <fstream>
#include <iostream>

#include "display/display_object.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kel_view_opt_panel.hpp"
#include "gui/kit/ask_file.hpp"
#include "gui/kit/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/views/view_mngr_base.hpp"
#include "viewer/lumara_commands.hpp"
#include "viewer/lumara_menu.hpp"
#include "viewer/models/crack_database.hpp"
#include "viewer/models/startup_rules.hpp"
#include "viewer/models/viewer_drawing.hpp"

namespace {

KTools::String GroupName(const char* format, int index) { return KTools::String::Format(format, index); }

}  // namespace

LumaraParts& Lumara::Parts()
{
    static LumaraParts parts;
    return parts;
}

KTools::String Lumara::VersionText()
{
    KTools::String text("Lumara\n");
    text += KTools::Translate("Version");
    text += " 9.0.0\n";
    text += KTools::Translate("Build");
    text += "    792";
    return text;
}

Lumara::Lumara(FX::FXApp* app, const KTools::Settings& settings)
{
    exportList = Viewer::ExportList();
    Viewer::RegisterViewerCommands(*this, commands);

    const Viewer::StartupSize size = Viewer::ReadStartupSize(settings);
    mainWindow = new KELMainWindow(app, "Lumara", nullptr, nullptr, this, nullptr, size.width, size.height);
    mainWindow->SetCommandHistory(&history);
    mainWindow->SetCommandRegistry(&commands);
    mainWindow->SetMeshHandler(this);
    mainWindow->BuildContents(Viewer::LumaraMenus(), commands, VersionText());
    // The main window's own display stays current until a load makes the viewer's.
    RefreshCommands();

    colorScales = Viewer::ColorScales();
    const Viewer::ViewerOptions options = Viewer::ReadViewerOptions(settings);
    plotOptions = options.plot;
    plotOptions.color_scales = &colorScales;
    thresholds = options.thresholds;
    assessOptions = options.assess;
    boundaryOptions = options.boundary;
    SyncPanelSwitches();
}

void Lumara::SyncPanelSwitches()
{
    // The view panel's mesh and front switches drive the plot options from the moment a display
    // is attached: they start as the options are, so that attaching changes nothing.
    KELViewOptPanel* panel = mainWindow != nullptr ? mainWindow->SidePanel() : nullptr;
    if (panel == nullptr) return;
    ViewCameraSet view = *panel->GetViewRecord();
    view.showFronts = plotOptions.crack_fronts;
    view.showMesh = plotOptions.crack_mesh;
    panel->ApplyView(view);
}

Lumara::~Lumara()
{
    // The window outlives this object (the toolkit deletes it): it must not draw our display.
    if (mainWindow != nullptr && display && mainWindow->CurrentDisplay() == display.get())
        mainWindow->SetDisplay(nullptr);
    commands.Clear();
    history.Clear();
}

void Lumara::RefreshCommands()
{
    for (auto it = commands.Begin(); it.Valid(); it.Next()) history.Refresh(*it.Value());
}

void Lumara::ShowError(const KTools::String& caption, const KTools::String& text)
{
    UiPrompter::Current().Message(MessageKind::Error, mainWindow, caption, text.CStr(), FX::MBOX_OK);
}

void Lumara::Close()
{
    if (cracks.Count() > 0 && Parts().deleteLegends) Parts().deleteLegends(*this);
    if (display) {
        display->Render();
        display->ClearAll();
    }
    ViewMngrBase::Instance().Reset();
    if (mainWindow != nullptr && display && mainWindow->CurrentDisplay() == display.get()) {
        // Clearing resets the panel's switches, which must not reset the options.
        const bool fronts = plotOptions.crack_fronts;
        const bool mesh = plotOptions.crack_mesh;
        mainWindow->ClearDisplay();
        plotOptions.crack_fronts = fronts;
        plotOptions.crack_mesh = mesh;
        SyncPanelSwitches();
    }
    if (Parts().clearCallouts) Parts().clearCallouts(*this);
    for (Viewer::CrackPost& crack : cracks) crack.Clear();
    cracks.Clear();
    crackFiles.Clear();
    display.reset();
    boundarySurface.reset();
    boundaryModel.reset();
    plotQuantity = 0;
    damagingFound = false;
    calloutsCreated = false;
    calloutsShown = false;
}

bool Lumara::SetWorkingDirectory(const KTools::String& dir)
{
    return Viewer::SetWorkingDirectory(dir, workingDirectory, KTools::Settings::Instance(), std::cerr);
}

void Lumara::MakeDisplay()
{
    if (!display) display = std::make_unique<DisplayObject>();
}

void Lumara::ShowDisplay()
{
    if (mainWindow == nullptr || !display) return;
    mainWindow->SetDisplay(display.get());
    if (KELViewOptPanel* panel = mainWindow->SidePanel()) panel->ResetView(true);
}

void Lumara::LoadBoundaryModel(int modelType, const KTools::String& path)
{
    boundaryModel = std::make_unique<KTools::FemModel>();
    const Viewer::BoundaryReadResult read = Viewer::ReadBoundaryModelFile(modelType, path, *boundaryModel);
    if (read.status == Viewer::BoundaryReadResult::kOpenError || read.status == Viewer::BoundaryReadResult::kReadError)
        ShowError(read.caption, read.message);
    auto surface = std::make_unique<Viewer::BoundarySurface>();
    surface->Build(*boundaryModel);
    boundarySurface = std::move(surface);
    MakeDisplay();
    DrawBoundary();
    ShowDisplay();
}

void Lumara::DrawBoundary()
{
    if (!display) return;
    if (boundarySurface) {
        Viewer::DrawBoundary(*boundarySurface, boundaryOptions, *display);
    } else {
        display->ClearGroup("bwframe");
        display->ClearGroup("bsolid");
    }
    display->Render();
}

bool Lumara::AskBoundaryMesh(KTools::String& path, const KTools::String& extension)
{
    std::ifstream in;
    KTools::String chosen;
    // No database named a known type: every mesh type the viewer reads, not a pattern "*.".
    const KTools::List<KelStrings> extensions =
        extension.IsEmpty() ? KTools::List<KelStrings>{{"cdb", "inp", "bdf", "dat", "nas"}}
                            : KTools::List<KelStrings>{{extension}};
    if (!AskOpenFile(mainWindow, BuildFilePatterns(extensions, {"Mesh"}), in, chosen, "Locate a boundary mesh file",
                     "No Uncracked Mesh Available"))
        return false;
    in.close();
    path = chosen;
    return true;
}

void Lumara::LoadCrackFiles(const KTools::List<KTools::String>& paths)
{
    if (paths.Count() == 0) return;
    if (!boundaryModel) {
        Viewer::BoundaryModelChoice choice;
        if (Viewer::FindBoundaryModel(paths, choice)) {
            LoadBoundaryModel(choice.type, choice.path);
        } else {
            KTools::String chosen;
            if (AskBoundaryMesh(chosen, choice.extension)) LoadBoundaryModel(choice.type, chosen);
        }
    }

    if (mainWindow != nullptr) mainWindow->SetStatusText("Reading fdb files...");
    damagingFound = false;
    if (plotQuantity == 11 || plotQuantity == 12) plotQuantity = 0;

    // One database at a time, so that whatever escapes a reader names its file.
    bool onlyOneWithoutGrowth = false;
    for (int n = 0; n < paths.Count(); ++n) {
        fileInWork = paths[n];
        Viewer::CrackLoad load = Viewer::LoadCrackDatabase(paths[n], &plotOptions, &thresholds);
        fileInWork = "";
        if (n == 0 && load.status != Viewer::CrackLoad::kNoGrowthParams) units = load.femUnits;
        if (load.status == Viewer::CrackLoad::kReadError) ShowError(load.caption, load.message);
        if (load.status == Viewer::CrackLoad::kNoGrowthParams && paths.Count() == 1) onlyOneWithoutGrowth = true;
        if (load.status != Viewer::CrackLoad::kLoaded) continue;
        cracks.Append(std::move(load.crack));
        crackFiles.Append(paths[n]);
        if (calloutsCreated && Parts().addCallout) Parts().addCallout(*this);
        MakeDisplay();
    }
    // One database without growth data: nothing more happens.
    if (onlyOneWithoutGrowth) {
        if (mainWindow != nullptr) mainWindow->ClearStatusText();
        return;
    }

    if (paths.Count() == 1 && cracks.Count() > 0) {
        KELView::Camera camera;
        if (cracks[0].FitCamera(camera)) {
            const KTools::String name = KTools::Translate("(crack)");
            KTools::List<KTools::String> names;
            ViewMngrBase::Instance().GetViewNames(names);
            bool known = false;
            for (const KTools::String& n : names) known = known || n == name;
            if (!known) ViewMngrBase::Instance().AddView(name, camera);
        }
    }
    Plot(plotQuantity);
    // Without a boundary the cracks alone are shown, the view fitted to them once drawn.
    if (!boundaryModel && display && mainWindow != nullptr && mainWindow->CurrentDisplay() != display.get())
        ShowDisplay();
    if (mainWindow != nullptr) mainWindow->ClearStatusText();
    if (display) display->Render();
}

void Lumara::Plot(int quantity)
{
    if (cracks.Count() == 0) return;
    plotQuantity = quantity;
    if (!display) return;
    for (int i = 0; i < cracks.Count(); ++i) {
        const Viewer::CrackPost& crack = cracks[i];
        const KTools::String group = GroupName("crack_%d", i);
        display->ClearGroup(group);
        display->BeginGroup(group);
        if (crack.on) {
            if (plotOptions.crack_fronts && quantity != 13 && quantity != 14)
                Viewer::DrawCrackFronts(crack, plotOptions.initial_fronts ? 1 : 0, group, *display);
            if (plotOptions.crack_mouths) Viewer::DrawCrackMouths(crack, group, *display);
            if (plotOptions.initial_fronts) Viewer::DrawInitialFront(crack, group, *display);
            if (plotOptions.crack_mesh) Viewer::DrawCrackMesh(crack, group, *display);
            if (quantity == 0) Viewer::DrawCrackSurface(crack, plotOptions.solid_color, group, *display);
        }
        display->EndGroup();
    }
    const LumaraParts& parts = Parts();
    if (quantity == 0 || quantity == 10) {
        if (quantity == 10)
            for (int i = 0; i < cracks.Count(); ++i)
                if (cracks[i].on) Viewer::DrawAssessment(cracks[i], plotOptions.crack_fronts, GroupName("crack_%d", i), *display);
        if (parts.deleteLegends) parts.deleteLegends(*this);
        display->Render();
    } else if (quantity == 13 || quantity == 14) {
        if (parts.damagingPlot) parts.damagingPlot(*this, quantity);
        display->Render();
    } else {
        if (parts.contourPlot) parts.contourPlot(*this, quantity);
        display->Render();
    }
}

void Lumara::AddCallout()
{
    if (Parts().addCallout) Parts().addCallout(*this);
}

void Lumara::ToggleCallouts()
{
    if (Parts().toggleCallouts) {
        Parts().toggleCallouts(*this);
        return;
    }
    // Without the labels only the switches turn.
    if (calloutsCreated) {
        calloutsShown = !calloutsShown;
    } else {
        calloutsCreated = true;
        calloutsShown = true;
    }
}

void Lumara::SetMeshOn(bool on, bool)
{
    if (plotOptions.crack_mesh == on) return;
    plotOptions.crack_mesh = on;
    Plot(plotQuantity);
}

void Lumara::SetFrontsOn(bool on, bool)
{
    if (plotOptions.crack_fronts == on) return;
    plotOptions.crack_fronts = on;
    Plot(plotQuantity);
}
