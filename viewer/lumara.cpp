#include "viewer/lumara.hpp"

#include <fstream>
#include <iostream>

#include "display/display_object.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/units.hpp"
#include "records/views/view_mngr_base.hpp"
#include "viewer/floating_labels.hpp"
#include "viewer/lm_preference_dialog.hpp"
#include "viewer/lumara_commands.hpp"
#include "viewer/lumara_menu.hpp"
#include "viewer/models/crack_database.hpp"
#include "viewer/models/contours/damaging_pairs.hpp"
#include "viewer/models/startup_rules.hpp"
#include "viewer/models/viewer_drawing.hpp"
#include "viewer/models/contours/viewer_plot.hpp"

LumaraParts& Lumara::Parts()
{
    static LumaraParts parts = ConnectedParts();
    return parts;
}

LumaraParts Lumara::ConnectedParts()
{
    LumaraParts parts;
    parts.cracksOnOff = [](Lumara& v) { v.ChooseVisibleCracks(); };
    parts.exportImage = [](Lumara& v) { Viewer::ExportImage(v.ExportHost()); };
    parts.exportAll = [](Lumara& v) { Viewer::ExportAll(v.ExportHost()); };
    parts.preferences = [](Lumara& v, int width, int height) {
        return Viewer::RunPreferencesDialog(v.mainWindow, width, height);
    };
    parts.findDamaging = [](Lumara& v) { v.FindDamaging(); };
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
    DropDisplay();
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
    if (legends) legends->DeleteLegends();
    if (display) {
        display->Render();
        display->ClearAll();
    }
    ViewMngrBase::Instance().Reset();
    ownCrackView.reset();
    if (mainWindow != nullptr && display && mainWindow->CurrentDisplay() == display.get()) {
        // Clearing resets the panel's switches, which must not reset the options.
        const bool fronts = plotOptions.crack_fronts;
        const bool mesh = plotOptions.crack_mesh;
        mainWindow->ClearDisplay();
        plotOptions.crack_fronts = fronts;
        plotOptions.crack_mesh = mesh;
        SyncPanelSwitches();
    }
    if (callouts) callouts->Clear();
    for (Viewer::CrackPost& crack : cracks) crack.Clear();
    cracks.Clear();
    crackFiles.Clear();
    DropDisplay();
    boundaryPicks.reset();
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
    if (display) return;
    display = std::make_unique<DisplayObject>();
    KELCanvas* canvas = mainWindow != nullptr ? mainWindow->Canvas() : nullptr;
    if (canvas == nullptr) return;
    // The legends and labels float in the frame that holds the 3-D canvas, over the canvas.
    auto* frame = dynamic_cast<FX::FXComposite*>(canvas->getParent());
    if (frame == nullptr) return;
    legends = std::make_unique<Viewer::LegendWindows>(frame, canvas, display.get());
    callouts = std::make_unique<Viewer::CrackCallouts>(frame, display.get());
    // Callouts switched on before anything was loaded exist from now on: the cracks to come
    // get their labels as they load.
    callouts->exist = calloutsCreated;
    callouts->shown = calloutsShown;
}

void Lumara::DropDisplay()
{
    // The legends and labels draw through the display: they go first.
    legends.reset();
    callouts.reset();
    display.reset();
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
        if (boundaryOptions.show_wireframe || boundaryOptions.show_surface)
            boundaryPicks = Viewer::BuildPickTree(*boundarySurface);
        else
            boundaryPicks.reset();
    } else {
        display->ClearGroup("bwframe");
        display->ClearGroup("bsolid");
        boundaryPicks.reset();
    }
    // Picks meet the boundary's faces and name the node of a corner; without a boundary shown they
    // meet the lines drawn.
    display->SetFacetSearchTree(boundaryPicks.get());
    display->SetPickMode(boundaryPicks ? 1 : 0);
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
    // Files none of which is a database are told as such first (below), not after a question
    // for a boundary mesh the user cannot answer sensibly.
    if (!boundaryModel && Viewer::AnyBeginsAsDatabase(paths)) {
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

    // Each outcome is shown as it comes: a read error in its box while the later databases
    // wait, a new crack with its display and its label.
    const KTools::List<Viewer::CrackLoadReport> reports = Viewer::LoadCrackDatabases(
        paths, cracks, crackFiles, units, &plotOptions, &thresholds, [this](const Viewer::CrackLoadReport& report) {
            if (report.status == Viewer::CrackLoad::kReadError) ShowError(report.caption, report.message);
            if (report.status != Viewer::CrackLoad::kLoaded) return;
            MakeDisplay();
            if (calloutsCreated) AddCallout();
        });
    const bool onlyOneWithoutGrowth =
        reports.Count() == 1 && reports[0].status == Viewer::CrackLoad::kNoGrowthParams;
    // One database without growth data: nothing more happens, but the user is told why the
    // view did not change (a database cut before its growth data reads this way too).
    if (onlyOneWithoutGrowth) {
        if (mainWindow != nullptr) mainWindow->ClearStatusText();
        UiPrompter::Current().Message(
            MessageKind::Information, mainWindow, KTools::Translate("No Crack Growth Data"),
            KTools::String::Format(KTools::Translate("%s holds no crack growth data (no GROWTH_PARAMS section): nothing "
                                                     "to show."),
                                   paths[0].CStr())
                .CStr(),
            FX::MBOX_OK);
        return;
    }

    // Plotted first, so that the crack view is fitted clear of the legend the plot shows.
    Plot(plotQuantity);
    if (paths.Count() == 1 && cracks.Count() > 0) {
        KELView::Camera camera;
        if (CrackViewCamera(camera)) {
            const KTools::String name = KTools::Translate("(crack)");
            KTools::List<KTools::String> names;
            ViewMngrBase::Instance().GetViewNames(names);
            bool known = false;
            for (const KTools::String& n : names) known = known || n == name;
            if (!known) {
                ViewMngrBase::Instance().AddView(name, camera);
                ownCrackView = camera;
            }
        }
    }
    // Without a boundary the cracks alone are shown, the view fitted to them once drawn.
    if (!boundaryModel && display && mainWindow != nullptr && mainWindow->CurrentDisplay() != display.get())
        ShowDisplay();
    if (mainWindow != nullptr) mainWindow->ClearStatusText();
    if (display) display->Render();
}

KTools::String Lumara::SifUnitLabel() const { return Units(static_cast<std::uint32_t>(units)).SifTexStr(); }

void Lumara::Plot(int quantity)
{
    if (cracks.Count() == 0) return;
    plotQuantity = quantity;
    // The legends are made with the display, over the main window's 3-D canvas.
    if (!display || !legends) return;
    Viewer::ViewerOptions options;
    options.plot = plotOptions;
    options.thresholds = thresholds;
    options.assess = assessOptions;
    options.boundary = boundaryOptions;
    Viewer::PlotCracks(cracks, quantity, plotQuantity, options, SifUnitLabel(), *display, *legends);
    // A plot with nothing to show says so and nothing else: no callout points at its cracks.
    if (callouts) callouts->Withhold(legends->ShowsNoData(), cracks);
    RefitCrackView();
}

bool Lumara::CrackViewCamera(KELView::Camera& camera) const
{
    if (cracks.Count() == 0) return false;
    KELCanvas* canvas = mainWindow != nullptr ? mainWindow->Canvas() : nullptr;
    // Before the canvas has a size there is no legend to keep clear of: the plain fit.
    if (canvas == nullptr || canvas->getWidth() <= 1 || canvas->getHeight() <= 1) return cracks[0].FitCamera(camera);
    const Viewer::ViewRect legend = legends ? legends->ShownLegendBox() : Viewer::ViewRect{};
    return Viewer::CrackViewCamera(cracks[0], canvas->getWidth(), canvas->getHeight(), legend, camera);
}

void Lumara::RefitCrackView()
{
    if (!ownCrackView) return;
    const KTools::String name = KTools::Translate("(crack)");
    KTools::List<KTools::String> names;
    ViewMngrBase& views = ViewMngrBase::Instance();
    views.GetViewNames(names);
    int index = -1;
    for (int i = 0; i < names.Count() && index < 0; ++i)
        if (names[i] == name) index = i;
    KELView::Camera saved;
    // A view the user renamed, removed or saved anew under the name is the user's.
    if (index < 0 || !views.GetViewCamera(name, saved) || !(saved == *ownCrackView)) {
        ownCrackView.reset();
        return;
    }
    KELView::Camera camera;
    if (!CrackViewCamera(camera) || camera == saved) return;
    views.RemoveView(index);
    views.AddView(name, camera);
    ownCrackView = camera;
    // A view looking through the crack view follows it, clear of the new legend.
    KELViewOptPanel* panel = mainWindow != nullptr ? mainWindow->SidePanel() : nullptr;
    if (panel != nullptr && mainWindow->CurrentDisplay() == display.get() && panel->GetCamera() == saved)
        panel->SetCamera(camera);
}

void Lumara::AddCallout()
{
    if (!callouts) return;
    callouts->AddLast(cracks);
}

void Lumara::ToggleCallouts()
{
    if (callouts) {
        callouts->Toggle(cracks);
        calloutsCreated = callouts->exist;
        calloutsShown = callouts->shown;
        return;
    }
    // Without a display only the switches turn.
    if (calloutsCreated) {
        calloutsShown = !calloutsShown;
    } else {
        calloutsCreated = true;
        calloutsShown = true;
    }
}

void Lumara::ChooseVisibleCracks()
{
    if (!display) return;
    auto showLabel = [this](int crack, bool on) {
        if (!callouts || !callouts->shown || callouts->withheld || crack < 0 || crack >= callouts->labels.Count())
            return;
        if (on) {
            callouts->labels[crack]->show();
        } else {
            callouts->labels[crack]->hide();
        }
    };
    if (Viewer::ChooseVisibleCracks(mainWindow, cracks, *display, showLabel)) Plot(plotQuantity);
}

void Lumara::FindDamaging()
{
    const KTools::FemModel none;
    KTools::List<KTools::String> errors;
    Viewer::FindMostDamagingPairs(crackFiles, cracks, boundaryModel ? *boundaryModel : none, errors);
    damagingFound = true;
    RefreshCommands();
    // A pair plot on show is drawn again with the pairs just found, and its legend names them.
    if (plotQuantity == 13 || plotQuantity == 14) Plot(plotQuantity);
    if (errors.Count() == 0) return;
    KTools::String text;
    for (const KTools::String& e : errors) {
        if (!text.IsEmpty()) text += "\n";
        text += e;
    }
    ShowError("Error", text);
}

Viewer::ViewExportHost Lumara::ExportHost()
{
    Viewer::ViewExportHost host;
    host.owner = mainWindow;
    host.display = display.get();
    host.crackCount = cracks.Count();
    host.drawOverlays = [this](Array2D<unsigned>& image) { DrawOverlays(image); };
    for (const ExportListItem& item : exportList) {
        host.exportCodes.Append(item.quantity);
        host.exportNames.Append(item.key);
    }
    host.currentPlot = [this] { return plotQuantity; };
    host.plot = [this](int quantity) { Plot(quantity); };
    host.pairsFound = [this] { return damagingFound; };
    host.findPairs = [this] { FindDamaging(); };
    if (mainWindow != nullptr) {
        host.pushStatus = [this](const KTools::String& text) { mainWindow->SetStatusText(text); };
        host.popStatus = [this] { mainWindow->ClearStatusText(); };
    }
    host.settleMilliseconds = exportSettleMilliseconds;
    return host;
}

void Lumara::DrawOverlays(Array2D<unsigned>& image) const
{
    KELCanvas* canvas = mainWindow != nullptr ? mainWindow->Canvas() : nullptr;
    if (canvas == nullptr) return;
    // The floating windows and the canvas share one parent: their places differ by the canvas's.
    auto drawn = [&](Viewer::Floating* w) {
        if (w != nullptr && w->shown()) w->DrawInto(image, w->getX() - canvas->getX(), w->getY() - canvas->getY());
    };
    if (legends) drawn(legends->ExportedLegend(plotQuantity));
    if (callouts && callouts->shown)
        for (Viewer::CrackName* label : callouts->labels) drawn(label);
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
