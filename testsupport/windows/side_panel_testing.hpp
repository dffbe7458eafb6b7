#pragma once
// For the window tests of both programs' main windows: each button of the view's side panel
// pressed as the pointer does, and whether the window it stands for opened. View options opens
// its pop-up beside the panel (closed again here); Recenter and Clipping run their dialogs and
// Capture image its file dialog through the prompter; the ruler, once armed, answers a click in
// the canvas with its measurement box. Header only; the test links kel_gui_prefs.
#include <functional>
#include <string>
#include <vector>

#include <fx.h>

#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace KelTest {

/// The panel's button that sends `id` to the panel; null when the panel has none.
inline FX::FXButton* SidePanelButton(FX::FXWindow* panel, FX::FXWindow* parent, FX::FXSelector id)
{
    for (FX::FXWindow* w = parent->getFirst(); w != nullptr; w = w->getNext()) {
        if (w->isMemberOf(FXMETACLASS(FX::FXButton)) && w->getTarget() == panel && w->getSelector() == id)
            return static_cast<FX::FXButton*>(w);
        if (FX::FXButton* found = SidePanelButton(panel, w, id)) return found;
    }
    return nullptr;
}

/// What one button opened.
struct SidePanelOutcome {
    std::string button;
    bool opened = false;
};

/// Presses View options, Recenter, Capture image, Clipping and the ruler (then a click at the
/// middle of `canvas`, the panel's view, handed to the panel as the canvas hands it) in that order; `prompter`
/// answers them (no scripted answers are needed: this queues them). `pumpUntil` runs the event
/// loop until its condition holds or a generous deadline passes, answering the condition.
inline std::vector<SidePanelOutcome> PressSidePanelButtons(KELViewOptPanel& panel, FX::FXWindow& canvas,
                                                           ScriptedPrompter& prompter,
                                                           const std::function<bool(std::function<bool()>)>& pumpUntil)
{
    std::vector<SidePanelOutcome> outcomes;
    auto press = [&](FX::FXSelector id) {
        FX::FXButton* button = SidePanelButton(&panel, &panel, id);
        if (button == nullptr) return false;
        panel.handle(button, FXSEL(FX::SEL_COMMAND, id), nullptr);
        return true;
    };
    auto askedTitled = [&](const std::string& title, std::size_t before) {
        for (std::size_t i = before; i < prompter.asked.size(); ++i)
            if (prompter.asked[i].title == title) return true;
        return false;
    };

    // View options: its non-modal pop-up, shown.
    {
        SidePanelOutcome o{"View options"};
        if (press(KELViewOptPanel::ID_VIEW_OPTIONS))
            o.opened = pumpUntil([&] { return panel.ViewOptionsPopup() != nullptr && panel.ViewOptionsPopup()->shown(); });
        if (KELPopupNonModal* popup = panel.ViewOptionsPopup(); popup != nullptr && popup->dismissButton != nullptr) {
            FX::FXButton* dismiss = popup->dismissButton;
            dismiss->getTarget()->handle(dismiss, FXSEL(FX::SEL_COMMAND, dismiss->getSelector()), nullptr);
        }
        pumpUntil([&] { return panel.ViewOptionsPopup() == nullptr; });
        outcomes.push_back(o);
    }
    // Recenter and Clipping: modal dialogs, cancelled.
    for (const auto& [label, id] : {std::pair<const char*, FX::FXSelector>{"Recenter", KELViewOptPanel::ID_RECENTER},
                                    {"Clipping", KELViewOptPanel::ID_CLIPPING}}) {
        SidePanelOutcome o{label};
        const std::size_t before = prompter.asked.size();
        prompter.Answer(0);
        if (press(id)) o.opened = prompter.asked.size() > before && prompter.asked.back().modal;
        outcomes.push_back(o);
    }
    // Capture image: the file dialog, cancelled.
    {
        SidePanelOutcome o{"Capture image"};
        const std::size_t before = prompter.asked.size();
        prompter.CancelFile();
        if (press(KELViewOptPanel::ID_CAPTURE_IMAGE))
            o.opened = prompter.asked.size() > before &&
                       prompter.asked.back().dialog == ScriptedPrompter::Dialog::SaveFile;
        outcomes.push_back(o);
    }
    // The ruler: armed, then a click in the middle of the canvas answers with its box.
    {
        SidePanelOutcome o{"ruler click"};
        const std::size_t before = prompter.asked.size();
        prompter.Answer(1);
        if (press(KELViewOptPanel::ID_MEASURE_MODE)) {
            const int x = canvas.getWidth() / 2;
            const int y = canvas.getHeight() / 2;
            panel.MousePress(1, 0, x, y);
            panel.MouseRelease(1, 0, x, y);
            o.opened = askedTitled("Measurement", before);
        }
        outcomes.push_back(o);
    }
    return outcomes;
}

}  // namespace KelTest
