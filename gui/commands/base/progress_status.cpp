#include "gui/commands/base/progress_status.hpp"

#include <cstdio>
#include <string>

#include "core/app/state/core_flags.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

const char* const kInsertionLines[] = {"Doing geometric intersections...", "Surface meshing...", "Volume meshing..."};
// What each meshing line is, in the progress line's stage.
const char* const kInsertionStages[] = {"geometric intersections", "surface meshing", "volume meshing"};

// The conversions of a printf format, in order ("dd" for two %d); "%%" is none.
std::string Conversions(const char* format)
{
    std::string found;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p != '\0' && std::string("-+ #0123456789.lh").find(*p) != std::string::npos) ++p;
        if (*p == '\0') break;
        found += *p;
    }
    return found;
}

// The translated format filled with the numbers. A catalogue entry whose conversions differ
// from the original's would read arguments that are not there: the original is used instead.
FX::FXString FormatTranslated(const char* format, int a, int b = 0)
{
    const char* translated = KTools::Translate(format);
    if (Conversions(translated) != Conversions(format)) translated = format;
    char text[512];
    std::snprintf(text, sizeof text, translated, a, b);
    return FX::FXString(text);
}

KELStatusMessage* MakeWindow(KELMainWindow* owner, const char* title, const char* const* lines, int count)
{
    auto* window = new KELStatusMessage(owner, KTools::Translate(title));
    for (int i = 0; i < count; ++i) window->AddLine(KTools::Translate(lines[i]))->disable();
    return window;
}

// The constructors' first refresh or poll makes the windows; the window stays hidden until the
// core's Show.
void CreateHidden(KELStatusMessage* window, bool modal) { window->Show(modal); }

// The line a meshing stage lights: 1 the intersections, 4 the surface meshes, 5 a volume region.
int StageLine(int stage)
{
    switch (stage) {
    case 1: return 0;
    case 4: return 1;
    case 5: return 2;
    default: return -1;
    }
}

// The progress line's stage of a meshing line: "Inserting flaw (surface meshing)".
std::string MeshingStage(const std::string& name, int line)
{
    return name + " (" + KTools::Translate(kInsertionStages[line]) + ")";
}

// One stage report of a meshing: the line lit and named in the progress line, events taken
// (modal refresh after a lit line when `modal`, else a poll), Cancel turned into the exception,
// then the status line.
void ReportStage(KELMainWindow* mainWindow, KELStatusMessage* window, const std::string& name, int stage, bool modal)
{
    // A press before this report ends the operation here, leaving the window as it was.
    if (window->Cancelled()) throw KelvaneObject::CancelException();
    const int line = StageLine(stage);
    if (line >= 0) {
        window->lines[line]->enable();
        window->ShowStage(MeshingStage(name, line));
    }
    if (!window->Show(modal && line >= 0)) throw KelvaneObject::CancelException();
    if (mainWindow != nullptr) mainWindow->ShowStatusText(KTools::Translate("Please wait ..."));
}

// The same on the pop-up of the work the meshing is part of: its progress line names the stage.
void ReportStageTo(KELMainWindow* mainWindow, WorkStatusPopup& outer, const std::string& name, int stage)
{
    const int line = StageLine(stage);
    if (line >= 0) outer.ShowStage(MeshingStage(name, line));
    if (outer.TakeEvents()) throw KelvaneObject::CancelException();
    if (mainWindow != nullptr) mainWindow->ShowStatusText(KTools::Translate("Please wait ..."));
}

void GreyLines(KELStatusMessage* window)
{
    for (int i = 0; i < 3 && i < window->lines.Count(); ++i) window->lines[i]->disable();
}

void ShowCentred(KELStatusMessage* window) { window->show(FX::PLACEMENT_SCREEN); }

void HideAndTakeEvents(KELStatusMessage* window, bool modal)
{
    window->hide();
    window->Show(modal);  // repaints the main window now that the status window is gone
}

}  // namespace

// ---- the meshing stages: InsertStatus, GrowStatus, AutoGrowInsStatus ----

MeshingStageStatus::MeshingStageStatus(KELMainWindow* owner, const char* title, const char* stageName, bool modal)
    : mainWindow(owner),
      outer(WorkStatusOwner::Current()),
      window(outer == nullptr ? MakeWindow(owner, title, kInsertionLines, 3) : nullptr),
      stageName_(KTools::Translate(stageName)),
      modal_(modal)
{
    if (window == nullptr) return;
    // Wide enough from the start for every stage's progress line with room for its seconds,
    // reserved before the windows are made so that they are made at that width.
    for (int line = 0; line < 3; ++line)
        window->ReserveProgressWidth(MeshingStage(stageName_, line) + ": 9999 s (99999 s " +
                                     KTools::Translate("in all") + ")");
    CreateHidden(window, modal_);
    owns_.emplace(*window);
}

MeshingStageStatus::~MeshingStageStatus()
{
    owns_.reset();
    delete window;
}

void MeshingStageStatus::Stage(int stage, int)
{
    if (window == nullptr) ReportStageTo(mainWindow, *outer, stageName_, stage);
    else ReportStage(mainWindow, window, stageName_, stage, modal_);
}

void MeshingStageStatus::Show()
{
    if (window != nullptr) ShowCentred(window);
}

void MeshingStageStatus::Hide()
{
    if (window != nullptr) HideAndTakeEvents(window, modal_);
}

void MeshingStageStatus::ResetStages(const ::FlawGeometry&)
{
    if (window != nullptr) GreyLines(window);
}

InsertStatus::InsertStatus(KELMainWindow* owner)
    : MeshingStageStatus(owner, "Flaw Insertion Status", "Inserting flaw", true)
{
}
GrowStatus::GrowStatus(KELMainWindow* owner)
    : MeshingStageStatus(owner, "Flaw Extension Status", "Inserting grown flaw", true)
{
}
AutoGrowInsStatus::AutoGrowInsStatus(KELMainWindow* owner)
    : MeshingStageStatus(owner, "Flaw Extension Status", "Inserting grown flaw", false)
{
}

// ---- GrownCrackReports ----

bool GrownCrackReports::Report(int /*step*/, int stage)
{
    if (stage == 2) {
        remeshed_ = true;
        return false;
    }
    const bool grown = remeshed_ && stage == 0;
    if (stage == 0) remeshed_ = false;
    return grown;
}

// ---- AutoGrowthStatus ----

AutoGrowthStatus::AutoGrowthStatus(KELMainWindow* owner, int planned, const std::string& codeName)
    : plannedSteps(planned),
      mainWindow(owner),
      window(new KELStatusMessage(owner, KTools::Translate("Automatic crack growth status"))),
      codeName_(codeName)
{
    const FX::FXString first = plannedSteps > 0 ? FormatTranslated("    Crack growth step  1 of %d     ", plannedSteps)
                                                : FX::FXString(KTools::Translate("    Crack growth step  1           "));
    window->AddLine(first)->disable();
    window->AddLine(KTools::Translate("        Doing FEM Analysis..."))->disable();
    window->AddLine(KTools::Translate("        Doing Growth/Remesh..."))->disable();
    owns_.emplace(*window);
}

AutoGrowthStatus::~AutoGrowthStatus()
{
    owns_.reset();
    delete window;
}

void AutoGrowthStatus::Step(int step, int stage)
{
    if (window->Cancelled()) throw KCore::CancelException();
    if (reports_.Report(step, stage) && onGrownCrack) onGrownCrack();
    const FX::FXString text = plannedSteps > 0 ? FormatTranslated("    Crack growth step %d of %d ", step, plannedSteps)
                                               : FormatTranslated("    Crack growth step  %d      ", step);
    window->lines[0]->setText(text);
    window->lines[0]->enable();
    switch (stage) {
    case 0:
        window->lines[1]->disable();
        window->lines[2]->disable();
        window->ShowStage(KTools::Translate("Preparing the analysis"));
        break;
    case 1:
        window->lines[1]->enable();
        window->lines[2]->disable();
        window->ShowStage(codeName_.empty() ? std::string(KTools::Translate("Running analysis"))
                                            : KTools::Translate("Running analysis") + (" (" + codeName_ + ")"));
        break;
    case 2:
        window->lines[1]->disable();
        window->lines[2]->enable();
        window->ShowStage(KTools::Translate("Growing the crack"));
        break;
    case 3:
        // The SIFs are the analysis's last part: its line stays lit.
        window->lines[1]->enable();
        window->lines[2]->disable();
        window->ShowStage(KTools::Translate("Computing SIFs"));
        break;
    default: break;
    }
    if (!window->Show(false)) throw KCore::CancelException();
    if (mainWindow != nullptr) mainWindow->ShowStatusText(KTools::Translate("Please wait ..."));
}

void AutoGrowthStatus::Show()
{
    window->Show(false);
    ShowCentred(window);
}

void AutoGrowthStatus::Hide() { HideAndTakeEvents(window, false); }
void AutoGrowthStatus::Reset() { GreyLines(window); }
