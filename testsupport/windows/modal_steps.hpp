#pragma once
// Steps run on the modal dialogs that the code under test opens itself (dialogs made and run
// inside a handler, nested dialogs opened from inside another dialog): every few milliseconds a
// toolkit timer looks for the current modal window, and when it is a shown dialog of the kind
// the steps take (`ModalSteps`: a KELDialogBox), the next step runs on it. A step is expected to end its dialog (press a button); a step may open
// a nested dialog, whose loop the later steps then serve. When the steps are used up and a
// dialog is still modal after the patience, or a step finds no dialog in time, that loop is
// ended with 0 (Cancel) and the fault recorded, so that a test never hangs.
// Header only; the test links FOX and the kit.
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"

namespace KelTest {

/// Steps on the modal dialogs of type D (a dialog box class); `Self` is the class the steps are
/// used as, so that `Then` chains on it.
template <class D, class Self>
class DialogSteps : public FX::FXObject {
public:
    enum { ID_TICK = 1 };
    using Step = std::function<void(D&)>;

    explicit DialogSteps(FX::FXApp* app, int patienceMs = 6000) : app_(app), patienceMs_(patienceMs) {}
    ~DialogSteps() override { app_->removeTimeout(this, ID_TICK); }

    /// Adds a step; `what` names it in a failure.
    Self& Then(std::string what, Step step)
    {
        steps_.emplace_back(std::move(what), std::move(step));
        return static_cast<Self&>(*this);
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

private:
    static constexpr int kTickMs = 60;

    void Tick()
    {
        // A work's status pop-up (a read's "Import Status") is modal while the work runs and
        // ends with it: no step is for it, and the wait for the next dialog starts after it.
        if (dynamic_cast<KELStatusMessage*>(app_->getModalWindow()) != nullptr) {
            waitStart_ = std::chrono::steady_clock::now();
            if (!steps_.empty()) app_->addTimeout(this, ID_TICK, kTickMs);
            return;
        }
        auto* dialog = dynamic_cast<D*>(app_->getModalWindow());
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
        // The next tick runs inside whatever loop the step leaves running (a nested dialog, or a
        // wizard's next step run from inside Next); with no step left there is nothing to wait
        // for, and a later dialog of another run of steps is not this one's.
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

class ModalSteps : public DialogSteps<KELDialogBox, ModalSteps> {
public:
    using DialogSteps::DialogSteps;
};

/// Presses `button` as a click does: its command goes to its target.
inline void Press(FX::FXButton* button)
{
    ASSERT_NE(button, nullptr);
    button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
}

}  // namespace KelTest
