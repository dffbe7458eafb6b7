#pragma once
// The fixture of the result command tests on a display: the application's main window over a
// test core (AppWindowTest) and the finding of the non-modal result windows a command opens:
// each run must add one shown KELTopLevel, owned by the toolkit application, with the expected
// title and a dialog of the expected kind in its content frame.
// Header only; the test links kel_gui_commands, kel_testsupport_fake_core and kel_testsupport_gl.
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/framework/kui_command.hpp"
#include "gui/kit/dialogs/kel_top_levels.hpp"
#include "testsupport/windows/app_window_testing.hpp"

namespace KelTest {

template <class Core = FakeCore>
class ResultWindowTest : public AppWindowTest<Core> {
protected:
    explicit ResultWindowTest(bool withCommandSet = false) : AppWindowTest<Core>(withCommandSet) {}

    /// The result windows open now, oldest first.
    std::vector<KELTopLevel*> ResultWindows() const
    {
        std::vector<KELTopLevel*> found;
        for (FX::FXWindow* w = this->app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) {
            if (w->isMemberOf(FXMETACLASS(KELTopLevel)) && w->shown()) found.push_back(static_cast<KELTopLevel*>(w));
        }
        return found;
    }

    /// Runs `command`; it must open exactly one more result window, titled `title` and holding
    /// a `Dialog`, which is handed back (null, after the failure, otherwise).
    template <class Dialog>
    Dialog* RunAndFind(Kui::KuiCommand& command, const std::string& title)
    {
        const std::size_t before = ResultWindows().size();
        EXPECT_EQ(command.Execute(), nullptr);
        // The command shows its window at once; waited for, a window that never opens fails
        // below, one that opens late on a loaded machine is still found.
        this->PumpUntil([&] { return ResultWindows().size() > before; });
        this->RunIdle();
        const std::vector<KELTopLevel*> windows = ResultWindows();
        EXPECT_EQ(windows.size(), before + 1);
        if (windows.size() != before + 1) return nullptr;
        KELTopLevel* opened = windows.back();
        for (KELTopLevel* w : windows) {
            if (std::find(seen_.begin(), seen_.end(), w) == seen_.end()) opened = w;
        }
        seen_.push_back(opened);
        EXPECT_EQ(std::string(opened->getTitle().text()), title);
        EXPECT_EQ(opened->getOwner(), nullptr) << "owned by the application, not the main window";
        Dialog* dialog = dynamic_cast<Dialog*>(opened->frame->getFirst());
        EXPECT_NE(dialog, nullptr) << "the window holds no dialog of the command's kind";
        return dialog;
    }

private:
    std::vector<KELTopLevel*> seen_;
};

}  // namespace KelTest
