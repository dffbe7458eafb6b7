#pragma once
// Pressing a window's buttons as a user does, for the display tests of the main windows: the
// pressable widgets of a window tree, clicks and drags through the X server, the keyboard focus
// given to a top window as a window manager gives it, a prompter and a watchdog that close every
// question and dialog a press opens (by its cancel, by Escape or by the window manager's close,
// naming each that does not close so), and every button of a view's side panel pressed once.
// Header only; include it after any code that names
// operations KeyPress, ButtonPress and the like (it includes Xlib through kit_x_events.hpp).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_manager.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "testsupport/windows/kit_x_events.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

#include <X11/keysym.h>

namespace KelTest {

/// The shown and enabled buttons of the tree under `root` (push, toggle, check, radio and arrow
/// buttons), in the tree's order.
inline void CollectPressable(FX::FXWindow* root, std::vector<FX::FXWindow*>& found)
{
    for (FX::FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (!w->shown()) continue;
        const bool pressable = w->isMemberOf(FXMETACLASS(FX::FXButton)) ||
                               w->isMemberOf(FXMETACLASS(FX::FXToggleButton)) ||
                               w->isMemberOf(FXMETACLASS(FX::FXCheckButton)) ||
                               w->isMemberOf(FXMETACLASS(FX::FXRadioButton)) ||
                               w->isMemberOf(FXMETACLASS(FX::FXArrowButton));
        if (pressable && w->isEnabled()) found.push_back(w);
        CollectPressable(w, found);
    }
}

inline std::vector<FX::FXWindow*> PressableWidgets(FX::FXWindow* root)
{
    std::vector<FX::FXWindow*> found;
    CollectPressable(root, found);
    return found;
}

/// What a pressed widget is called in a failure message: its text, else its tip, else its class.
inline std::string WidgetName(FX::FXWindow* w)
{
    if (auto* label = dynamic_cast<FX::FXLabel*>(w)) {
        if (!label->getText().empty()) return label->getText().text();
        if (!label->getTipText().empty()) return label->getTipText().text();
    }
    return w->getClassName();
}

/// Runs the toolkit's events after an event sent through the server, so that the event and
/// what it brings are handled before the next look: the fixture's RunIdle, which syncs with the
/// server (the milliseconds a caller passes are a hint it may ignore).
using Pump = std::function<void(int)>;

/// A left press and release at (x, y) of `w` as the server sends them, the events run after each.
inline void LeftClickAt(FX::FXWindow* w, int x, int y, const Pump& pump)
{
    ASSERT_TRUE(SendXButton(w, true, Button1, x, y, 0));
    pump(30);
    ASSERT_TRUE(SendXButton(w, false, Button1, x, y, Button1Mask));
    pump(80);
}

/// The same in the middle of `w`: a press of a button.
inline void PressThroughServer(FX::FXWindow* w, const Pump& pump)
{
    LeftClickAt(w, w->getWidth() / 2, w->getHeight() / 2, pump);
}

/// A left drag in `w` from (x0, y0) to (x1, y1): press, three motion steps, release.
inline void LeftDragIn(FX::FXWindow* w, int x0, int y0, int x1, int y1, const Pump& pump)
{
    ASSERT_TRUE(SendXButton(w, true, Button1, x0, y0, 0));
    pump(30);
    for (int k = 1; k <= 3; ++k) {
        ASSERT_TRUE(SendXMotion(w, x0 + (x1 - x0) * k / 3, y0 + (y1 - y0) * k / 3, Button1Mask));
        pump(30);
    }
    ASSERT_TRUE(SendXButton(w, false, Button1, x1, y1, Button1Mask));
    pump(60);
}

/// The scripted prompter, also keeping the text of every message box run modally.
class MessageTextPrompter : public ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        auto* box = dynamic_cast<KELMessageBox*>(&dialog);
        texts.push_back(box != nullptr ? box->MessageLabel()->getText().text() : "");
        return ScriptedPrompter::RunModal(dialog);
    }
    std::vector<std::string> texts;
};

/// The keyboard focus to `top`, as a window manager gives it to the window clicked; the caller
/// pumps until the toolkit has taken the server's focus-in (top->hasFocus()).
inline void GiveKeyboardFocus(FX::FXTopWindow* top)
{
    Display* display = XDisplayOf(top);
    XSetInputFocus(display, top->id(), RevertToPointerRoot, CurrentTime);
    XFlush(display);
}

/// A prompter that answers every question with Cancel, every dialog run through it with 0 and
/// every file dialog with Cancel, keeping the title of each: a button may ask what it likes.
class CancellingPrompter : public UiPrompter {
public:
    CancellingPrompter() : before_(UiPrompter::Install(this)) {}
    ~CancellingPrompter() override { UiPrompter::Install(before_); }
    CancellingPrompter(const CancellingPrompter&) = delete;
    CancellingPrompter& operator=(const CancellingPrompter&) = delete;

    FX::FXuint Message(MessageKind, FX::FXWindow*, const KTools::String& title, const FX::FXString&,
                       FX::FXuint = 0) override
    {
        asked.push_back(title.CStr());
        return KELMessageBox::ID_CLICKED_CANCEL;
    }
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        asked.push_back(dialog.getTitle().text());
        if (!showDialogs) return 0;
        const FX::FXuint answer = dialog.execute(FX::PLACEMENT_OWNER);
        ++EndedRuns();
        return answer;
    }
    bool OpenFile(FX::FXWindow*, const FileQuestion&, KTools::String&) override { return Cancelled("open file"); }
    bool OpenFiles(FX::FXWindow*, const FileQuestion&, KTools::List<KTools::String>&) override
    {
        return Cancelled("open files");
    }
    bool SaveFile(FX::FXWindow*, const FileQuestion&, KTools::String&) override { return Cancelled("save file"); }

    /// How many dialogs run through a prompter of this kind have ended: a closer tells by it a
    /// dialog that ended from one opened again at the same place.
    static int& EndedRuns()
    {
        static int ended = 0;
        return ended;
    }

    std::vector<std::string> asked;
    /// Whether a dialog run through the prompter is shown and run modally (for a closer to end)
    /// rather than answered 0 unseen.
    bool showDialogs = false;

private:
    bool Cancelled(const char* what)
    {
        asked.push_back(what);
        return false;
    }
    UiPrompter* before_;
};

/// How a window a press opened is closed: by the command its own close button sends (the
/// dialog's cancel), by Escape typed into it, or by the window manager's close (its title-bar X).
enum class CloseWay { kCancel, kEscape, kWindowManager };

inline const char* CloseWayName(CloseWay way)
{
    switch (way) {
    case CloseWay::kCancel: return "its cancel";
    case CloseWay::kEscape: return "Escape";
    case CloseWay::kWindowManager: return "the window manager's close";
    }
    return "?";
}

/// What a failure names a top window by: its class and title.
inline std::string TopWindowName(FX::FXTopWindow* top)
{
    return std::string(top->getClassName()) + " \"" + top->getTitle().text() + "\"";
}

/// Whether `top` is still one of the application's shown top windows (it may have deleted itself).
inline bool StillShown(FX::FXApp* app, FX::FXWindow* top)
{
    for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
        if (w == top) return w->shown();
    return false;
}

/// While it lives, a dialog run modally (through the prompter or its own execute) is closed the
/// way `way` gives from a toolkit timer a quarter second after it opens, so that a press that
/// opens one comes back. Escape goes to the dialog once the server has given it the keyboard
/// focus. A dialog that offers no close button in its title bar, or that is still open ten
/// seconds after the close was sent, is named in `failures`; one still open is then cancelled.
class ModalCanceller : public FX::FXObject {
public:
    enum { ID_TICK = 1 };
    explicit ModalCanceller(FX::FXApp* app, CloseWay way = CloseWay::kCancel) : app_(app), way_(way)
    {
        app_->addTimeout(this, ID_TICK, 250);
    }
    ~ModalCanceller() override { app_->removeTimeout(this, ID_TICK); }
    ModalCanceller(const ModalCanceller&) = delete;
    ModalCanceller& operator=(const ModalCanceller&) = delete;

    long handle(FX::FXObject* sender, FX::FXSelector sel, void* ptr) override
    {
        if (FXSELTYPE(sel) != FX::SEL_TIMEOUT || FXSELID(sel) != ID_TICK) return FX::FXObject::handle(sender, sel, ptr);
        Step(app_->getModalWindow());
        app_->addTimeout(this, ID_TICK, 250);
        return 1;
    }
    int cancelled = 0;
    std::vector<std::string> failures;

private:
    void Step(FX::FXWindow* modal)
    {
        if (modal != current_ || CancellingPrompter::EndedRuns() != endedRuns_) {
            current_ = modal;
            endedRuns_ = CancellingPrompter::EndedRuns();
            sent_ = false;
            ticks_ = 0;
        }
        if (modal == nullptr) return;
        auto* dialog = dynamic_cast<FX::FXDialogBox*>(modal);
        if (way_ == CloseWay::kCancel || dialog == nullptr) {
            Cancel(modal, dialog);
            return;
        }
        // Ten seconds (ticks of a quarter second) for the focus, and as long again for the close.
        if (sent_) {
            if (++ticks_ < 40) return;
            failures.push_back(TopWindowName(dialog) + ": " + CloseWayName(way_) + " left it open");
            Cancel(modal, dialog);
            return;
        }
        if (ticks_ == 0 && (dialog->getDecorations() & FX::DECOR_CLOSE) == 0)
            failures.push_back(TopWindowName(dialog) + ": no close button in its title bar");
        if (way_ == CloseWay::kEscape) {
            if (!dialog->hasFocus() && ticks_ < 40) {
                if (ticks_++ == 0) {
                    XSetInputFocus(XDisplayOf(dialog), dialog->id(), RevertToPointerRoot, CurrentTime);
                    XFlush(XDisplayOf(dialog));
                }
                return;
            }
            SendXKey(dialog, XK_Escape, 0);
        } else {
            SendXDeleteWindow(dialog);
        }
        XFlush(XDisplayOf(dialog));
        ticks_ = 0;
        sent_ = true;
    }
    void Cancel(FX::FXWindow* modal, FX::FXDialogBox* dialog)
    {
        ++cancelled;
        current_ = nullptr;
        if (dialog != nullptr)
            dialog->handle(this, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL), nullptr);
        else
            app_->stopModal(modal, 0);
    }

    FX::FXApp* app_;
    CloseWay way_;
    FX::FXWindow* current_ = nullptr;
    bool sent_ = false;
    int ticks_ = 0;
    int endedRuns_ = 0;
};

/// The top windows other than `main` that are shown now (pop-ups and non-modal dialogs a press
/// opened), children of the root window.
inline std::vector<FX::FXTopWindow*> OtherShownTopWindows(FX::FXApp* app, FX::FXWindow* main)
{
    std::vector<FX::FXTopWindow*> shown;
    for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
        if (w != main && w->shown() && w->isMemberOf(FXMETACLASS(FX::FXTopWindow)))
            shown.push_back(static_cast<FX::FXTopWindow*>(w));
    return shown;
}

/// Closes a top window a press left open as its Cancel, Dismiss or close button does (a pop-up
/// that deletes itself on its Cancel is gone afterwards); another top window is hidden.
inline void CloseTopWindow(FX::FXTopWindow* top)
{
    if (top->handle(nullptr, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL), nullptr) == 0) top->hide();
}

/// Runs the events while `busy` holds, for at most ten seconds: whether it ended.
inline bool PumpWhile(const Pump& pump, const std::function<bool()>& busy)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (busy()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        pump(10);
    }
    return true;
}

/// Runs the events until none is waiting (at most ten seconds): a window a press opens from a
/// later event is shown by then.
inline void Settle(FX::FXApp* app, const Pump& pump)
{
    pump(10);
    PumpWhile(pump, [app] { return app->peekEvent(); });
}

/// Closes a top window a press left open the way `way` gives, the events run after each step:
/// the answer is what is wrong (no close button, still open afterwards), empty when it closed.
/// One still open is then closed as CloseTopWindow does.
inline std::string CloseTopWindowBy(FX::FXApp* app, FX::FXTopWindow* top, CloseWay way, const Pump& pump)
{
    if (way == CloseWay::kCancel) {
        CloseTopWindow(top);
        return "";
    }
    const std::string name = TopWindowName(top);
    std::string wrong;
    if ((top->getDecorations() & FX::DECOR_CLOSE) == 0) wrong = name + ": no close button in its title bar; ";
    if (way == CloseWay::kEscape) {
        GiveKeyboardFocus(top);
        if (!PumpWhile(pump, [&] { return !top->hasFocus(); })) wrong += name + ": took no keyboard focus; ";
        SendXKey(top, XK_Escape, 0);
    } else {
        SendXDeleteWindow(top);
    }
    if (!PumpWhile(pump, [&] { return StillShown(app, top); })) {
        wrong += name + ": " + CloseWayName(way) + " left it open";
        CloseTopWindow(top);
    }
    return wrong;
}

/// The magnifier of `panel` pressed and a box dragged in its view: the tool holds the keyboard
/// focus on the view while armed, and the view's new target lies on the ray through the box's
/// centre and is drawn in the view's middle. `display` is the display the panel drives.
inline void ExpectZoomBoxCentresTheView(KELViewOptPanel* panel, KELView::DisplayManager* display, const Pump& pump)
{
    FX::FXWindow* canvas = panel->GetCanvas();
    const int w = canvas->getWidth(), h = canvas->getHeight();
    PressThroughServer(panel->ZoomButton(), pump);
    ASSERT_EQ(panel->GetMode(), KELViewOptPanel::kModeZoomArmed);
    EXPECT_TRUE(canvas->hasFocus()) << "the view takes the keys while the tool is armed";
    const int x0 = w / 2 - 50, y0 = h / 2 - 30, x1 = w / 2 + 30, y1 = h / 2 + 10;
    const KELView::PickRay centreRay = display->PixelRay((x0 + x1) / 2, (y0 + y1) / 2, 1);
    LeftDragIn(canvas, x0, y0, x1, y1, pump);
    EXPECT_EQ(panel->GetMode(), KELViewOptPanel::kModeNormal);
    const KELView::Camera zoomed = panel->GetCamera();
    const KTools::Vec3D along = centreRay.farPoint - centreRay.nearPoint;
    EXPECT_NEAR((zoomed.centre - centreRay.nearPoint).Cross(along).Length() / along.Length(), 0.0,
                1e-6 * (zoomed.eye - zoomed.centre).Length());
    int px = 0, py = 0;
    display->ProjectToScreen(zoomed.centre, px, py);
    EXPECT_NEAR(px, w / 2, 1);
    EXPECT_NEAR(py, h / 2, 1);
}

/// The ruler of `panel` pressed and its view clicked where node `node` at `position` is drawn: the
/// tool holds the keyboard focus while armed, and the measurement box names the node and a point
/// within `tolerance` of it (the point the pick ray met, a few pixels off the node at most).
inline void ExpectRulerNamesTheNode(KELViewOptPanel* panel, KELView::DisplayManager* display, int node,
                                    const KTools::Vec3D& position, double tolerance, const Pump& pump)
{
    MessageTextPrompter prompter;
    prompter.Answer(KELMessageBox::ID_CLICKED_OK);
    PressThroughServer(panel->MeasureButton(), pump);
    ASSERT_EQ(panel->GetMode(), KELViewOptPanel::kModeMeasureArmed);
    EXPECT_TRUE(panel->GetCanvas()->hasFocus()) << "the view takes the keys while the tool is armed";
    int px = 0, py = 0;
    display->ProjectToScreen(position, px, py);
    LeftClickAt(panel->GetCanvas(), px, py, pump);
    EXPECT_EQ(panel->GetMode(), KELViewOptPanel::kModeNormal);
    ASSERT_EQ(prompter.texts.size(), 1u);
    int picked = 0;
    KTools::Vec3D point;
    ASSERT_EQ(std::sscanf(prompter.texts[0].c_str(), "Node ID: %d\nSelected Point: (%lf, %lf, %lf)\n", &picked,
                          &point.x, &point.y, &point.z),
              4)
        << prompter.texts[0];
    EXPECT_EQ(picked, node);
    EXPECT_NEAR((point - position).Length(), 0.0, tolerance);
    EXPECT_EQ(prompter.asked[0].title, "Measurement");
}

/// Every button and check box under `side` (a main window's side frame with the view's panel)
/// pressed once, in the tree's order: each question and dialog it opens is cancelled, each pop-up
/// closed, a tool left armed must hold the keyboard focus on the view and is left by a second
/// press; after each press `main` is still shown with no other window open. At least `atLeast`
/// buttons are found. The capture of `main` afterwards is the caller's.
inline void PressEveryButtonOnce(FX::FXApp* app, FX::FXTopWindow* main, FX::FXWindow* side, KELViewOptPanel* panel,
                                 std::size_t atLeast, const Pump& pump, CloseWay way = CloseWay::kCancel)
{
    CancellingPrompter prompter;
    prompter.showDialogs = way != CloseWay::kCancel;
    ModalCanceller canceller(app, way);
    const std::size_t count = PressableWidgets(side).size();
    ASSERT_GE(count, atLeast) << "the side panel's buttons are found";
    for (std::size_t i = 0; i < count; ++i) {
        // The list is read again: a press may remake a part of the panel.
        const std::vector<FX::FXWindow*> now = PressableWidgets(side);
        ASSERT_EQ(now.size(), count);
        const std::string name = WidgetName(now[i]);
        PressThroughServer(now[i], pump);
        Settle(app, pump);
        for (FX::FXTopWindow* top : OtherShownTopWindows(app, main)) {
            const std::string wrong = CloseTopWindowBy(app, top, way, pump);
            EXPECT_EQ(wrong, "") << name;
        }
        for (const std::string& wrong : canceller.failures) ADD_FAILURE() << name << ": " << wrong;
        canceller.failures.clear();
        pump(40);
        if (panel->GetMode() != KELViewOptPanel::kModeNormal) {
            EXPECT_TRUE(panel->GetCanvas()->hasFocus()) << name << ": the armed tool's view takes the keys";
            PressThroughServer(now[i], pump);
            EXPECT_EQ(panel->GetMode(), KELViewOptPanel::kModeNormal) << name << ": a second press leaves the tool";
        }
        EXPECT_TRUE(main->shown()) << name;
        EXPECT_TRUE(OtherShownTopWindows(app, main).empty()) << name << " left a window open";
    }
}

/// The menu commands under the menu bar `bar`, cascades included, in the menus' order.
inline void CollectMenuCommands(FX::FXWindow* pane, std::vector<FX::FXMenuCommand*>& found)
{
    for (FX::FXWindow* w = pane->getFirst(); w != nullptr; w = w->getNext()) {
        if (w->isMemberOf(FXMETACLASS(FX::FXMenuCommand))) found.push_back(static_cast<FX::FXMenuCommand*>(w));
        else if (w->isMemberOf(FXMETACLASS(FX::FXMenuCascade)))
            CollectMenuCommands(static_cast<FX::FXMenuCascade*>(w)->getMenu(), found);
    }
}

inline std::vector<FX::FXMenuCommand*> MenuCommands(FX::FXMenuBar* bar)
{
    std::vector<FX::FXMenuCommand*> found;
    for (FX::FXWindow* w = bar->getFirst(); w != nullptr; w = w->getNext())
        if (w->isMemberOf(FXMETACLASS(FX::FXMenuTitle)) && static_cast<FX::FXMenuTitle*>(w)->getMenu() != nullptr)
            CollectMenuCommands(static_cast<FX::FXMenuTitle*>(w)->getMenu(), found);
    return found;
}

/// Every enabled row of `main`'s menu bar chosen once as a click on it chooses it (its command
/// to its target), but the rows named in `skip` (Quit ends the program as it should): each
/// question and dialog it opens is cancelled, each window it opens closed; after each `main`
/// is still shown with no other window open. At least `atLeast` rows were enabled; the names
/// of the rows chosen are returned.
inline std::vector<std::string> ChooseEveryMenuRowOnce(FX::FXApp* app, FX::FXTopWindow* main, FX::FXMenuBar* bar,
                                                       const std::vector<std::string>& skip, std::size_t atLeast,
                                                       const Pump& pump, CloseWay way = CloseWay::kCancel)
{
    CancellingPrompter prompter;
    prompter.showDialogs = way != CloseWay::kCancel;
    ModalCanceller canceller(app, way);
    std::vector<std::string> chosen;
    for (FX::FXMenuCommand* row : MenuCommands(bar)) {
        const std::string name = row->getText().text();
        if (!row->isEnabled() || std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
        chosen.push_back(name);
        if (row->getTarget() != nullptr)
            row->getTarget()->tryHandle(row, FXSEL(FX::SEL_COMMAND, row->getSelector()), reinterpret_cast<void*>(1));
        Settle(app, pump);
        for (FX::FXTopWindow* top : OtherShownTopWindows(app, main)) {
            const std::string wrong = CloseTopWindowBy(app, top, way, pump);
            EXPECT_EQ(wrong, "") << name;
        }
        for (const std::string& wrong : canceller.failures) ADD_FAILURE() << name << ": " << wrong;
        canceller.failures.clear();
        pump(40);
        EXPECT_TRUE(main->shown()) << name;
        EXPECT_TRUE(OtherShownTopWindows(app, main).empty()) << name << " left a window open";
    }
    EXPECT_GE(chosen.size(), atLeast) << "the menu rows are found";
    return chosen;
}

}  // namespace KelTest
