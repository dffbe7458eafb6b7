/*
 * Runs each option page in a modal dialog and copies its values into the caller's record only on
 * acceptance. The four public functions differ just in title, page type and the calls that fill
 * and read the page; the shared sequence is in Run.
 */
#include "viewer/option_dialogs.hpp"

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "viewer/option_panels.hpp"

using namespace FX;

namespace Viewer {

namespace {

// A title bar only, 10 pixels of margin and spacing on every side.
KELDialogBox* MakeDialog(FXWindow* owner, const char* title)
{
    return new KELDialogBox(owner, title, FXuint(DECOR_TITLE) | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
}

// Make builds the page inside the dialog, Load fills it from the record before it is shown, and
// Store copies it back. The result is true when the modal run ended with a non-zero code.
template <class Make, class Load, class Store>
bool Run(FXWindow* owner, const char* title, Make make, Load load, Store store)
{
    KELDialogBox* dialog = MakeDialog(owner, title);
    auto* page = make(*dialog);
    load(*page);
    // An owner with id 0 has no window on the display yet, so the dialog is not created there
    // either.
    if (owner != nullptr && owner->id() != 0) dialog->create();
    const bool accepted = UiPrompter::Current().RunModal(*dialog) != 0;
    // The page lives in the dialog, so its values must be read before the delete.
    if (accepted) store(*page);
    delete dialog;
    return accepted;
}

}  // namespace

bool RunPlotOptionsDialog(FXWindow* owner, PlotDisplayOptions& record, const KTools::List<KTools::List<Rgba>>& scales)
{
    // The scales are needed only while the page is built; the lambdas capture by reference, which
    // holds because Run finishes before this function returns.
    return Run(
        owner, "Plot Display Options",
        [&](KELDialogBox& d) { return new PlotOptionsPanel(d.container, &d, scales); },
        [&](PlotOptionsPanel& p) { p.SetValues(record); }, [&](PlotOptionsPanel& p) { p.GetValues(record); });
}

bool RunThresholdsDialog(FXWindow* owner, ContourThresholds& record)
{
    return Run(
        owner, "Contour Threhodld Options", [](KELDialogBox& d) { return new ThresholdsPanel(d.container, &d); },
        [&](ThresholdsPanel& p) { p.Load(record); }, [&](ThresholdsPanel& p) { p.Store(record); });
}

bool RunBoundaryOptionsDialog(FXWindow* owner, BoundaryDisplayOptions& record)
{
    return Run(
        owner, "Boundary Display Options",
        [](KELDialogBox& d) { return new BoundaryOptionsPanel(d.container, &d); },
        [&](BoundaryOptionsPanel& p) { p.SetValues(record); }, [&](BoundaryOptionsPanel& p) { p.GetValues(record); });
}

bool RunAssessmentDialog(FXWindow* owner, AssessmentOptions& record)
{
    return Run(
        owner, "Assesment Options", [](KELDialogBox& d) { return new AssessmentPanel(d.container, &d); },
        [&](AssessmentPanel& p) { p.SetValues(record); }, [&](AssessmentPanel& p) { p.GetValues(record); });
}

}  // namespace Viewer
