#pragma once
// Steps run on the step dialogs of a wizard (or any modal dialog box) that the code under test
// runs itself, outside the prompter: every few milliseconds a toolkit timer looks for the
// current modal window, and when it is a shown FXDialogBox the next step runs on it. A step is
// expected to end its dialog (press Next, Finish or Cancel) or to open a nested one, whose loop
// the later steps then serve. A dialog left modal with no step to run, or a step that finds no
// dialog in time, ends that loop with 0 (Cancel) and records the fault, so that a test never
// hangs. Header only; the test links FOX and the kit.
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/kel_wizard.hpp"

namespace KelTest {

class WizardSteps : public FX::FXObject {
public:
    enum { ID_TICK = 1 };
    using Step = std::function<void(FX::FXDialogBox&)>;

    explicit WizardSteps(FX::FXApp* app, int patienceMs = 6000) : app_(app), patienceMs_(patienceMs) {}
    ~WizardSteps() override { app_->removeTimeout(this, ID_TICK); }

    /// Adds a step; `what` names it in a failure.
    WizardSteps& Then(std::string what, Step step)
    {
        steps_.emplace_back(std::move(what), std::move(step));
        return *this;
    }
    /// Starts the timer; call before the code under test opens its first dialog.
    void Start()
    {
        waitStart_ = std::chrono::steady_clock::now();
        app_->addTimeout(this, ID_TICK, kTickMs);
    }
    /// All steps ran and no dialog had to be ended by force.
    bool Done() const { return steps_.empty() && !forced_; }
    /// Titles of the dialogs the steps ran on, in order.
    std::deque<std::string> titles;

    long handle(FX::FXObject* sender, FX::FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != FX::SEL_TIMEOUT || FXSELID(sel) != ID_TICK) return FX::FXObject::handle(sender, sel, ptr);
        Tick();
        return 1;
    }

    /// The wizard a step dialog belongs to, of type W; null for another dialog.
    template <class W>
    static W* WizardOf(FX::FXDialogBox& dialog)
    {
        auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
        return step != nullptr ? dynamic_cast<W*>(step->wizard) : nullptr;
    }

    /// Presses the Next (or Finish) button of a wizard step dialog as a click does.
    static void PressNext(FX::FXDialogBox& dialog)
    {
        auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
        ASSERT_NE(step, nullptr) << "not a wizard step: " << dialog.getTitle().text();
        step->handle(step->nextButton, FXSEL(FX::SEL_COMMAND, step->nextButton->getSelector()), nullptr);
    }
    /// Presses the Cancel button of a wizard step dialog as a click does.
    static void PressCancel(FX::FXDialogBox& dialog)
    {
        auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
        ASSERT_NE(step, nullptr) << "not a wizard step: " << dialog.getTitle().text();
        step->handle(step->cancelButton, FXSEL(FX::SEL_COMMAND, step->cancelButton->getSelector()), nullptr);
    }

private:
    static constexpr int kTickMs = 60;

    void Tick()
    {
        auto* dialog = dynamic_cast<FX::FXDialogBox*>(app_->getModalWindow());
        const bool ready = dialog != nullptr && dialog->shown();
        const auto waited = std::chrono::steady_clock::now() - waitStart_;
        if (!ready) {
            if (!steps_.empty() && waited > std::chrono::milliseconds(patienceMs_)) {
                ADD_FAILURE() << "no dialog came for the step: " << steps_.front().first;
                steps_.clear();
                forced_ = true;
                if (app_->getModalWindow() != nullptr) app_->stopModal(app_->getModalWindow(), 0);
            }
            if (!steps_.empty()) app_->addTimeout(this, ID_TICK, kTickMs);
            return;
        }
        if (steps_.empty()) {
            ADD_FAILURE() << "a dialog was left open: " << dialog->getTitle().text();
            forced_ = true;
            app_->stopModal(dialog, 0);
            return;
        }
        auto step = std::move(steps_.front());
        steps_.pop_front();
        titles.push_back(dialog->getTitle().text());
        // The next tick runs inside whatever loop the step leaves running (a nested dialog or
        // the wizard's next step, run from inside Next); with no step left there is nothing to
        // wait for, and a later dialog of another run of steps is not this one's.
        waitStart_ = std::chrono::steady_clock::now();
        if (!steps_.empty()) app_->addTimeout(this, ID_TICK, kTickMs);
        step.second(*dialog);
        if (app_->getModalWindow() == dialog && dialog->shown() && steps_.empty()) {
            ADD_FAILURE() << "the last step left its dialog open: " << step.first;
            forced_ = true;
            app_->stopModal(dialog, 0);
        }
    }

    FX::FXApp* app_;
    int patienceMs_;
    std::deque<std::pair<std::string, Step>> steps_;
    std::chrono::steady_clock::time_point waitStart_;
    bool forced_ = false;
};

}  // namespace KelTest
