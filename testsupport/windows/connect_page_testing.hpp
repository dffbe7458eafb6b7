#pragma once
// What the display tests of the analysis codes' connection pages share (run under xvfb-run):
// pointer presses and releases on a control or on an item of a toggle list, finding controls by
// their text, the texts and flags of lists as standard values, and a fixture with a local model of
// two node sets and the automatic cut surface, the connection of an option model to a global file,
// a kept picture of a window and the wizard's Finish state. Header only; the test links FOX and
// the set-up GUI.
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace KelTest {

// ----- pointer input -----

/// A left-button event of `type` at (x, y) of the window that handles it.
inline FX::FXEvent MouseEvent(FX::FXuint type, FX::FXint x, FX::FXint y)
{
    FX::FXEvent ev;
    ev.type = type;
    ev.win_x = x;
    ev.win_y = y;
    ev.root_x = x;
    ev.root_y = y;
    ev.code = FX::LEFTBUTTON;
    return ev;
}

/// A press and a release in the middle of `w`.
inline void ClickMiddle(FX::FXWindow* w)
{
    FX::FXEvent press = MouseEvent(FX::SEL_LEFTBUTTONPRESS, w->getWidth() / 2, w->getHeight() / 2);
    w->handle(w, FXSEL(FX::SEL_LEFTBUTTONPRESS, 0), &press);
    FX::FXEvent release = MouseEvent(FX::SEL_LEFTBUTTONRELEASE, w->getWidth() / 2, w->getHeight() / 2);
    w->handle(w, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &release);
}

/// A press and a release over item `item` of a shown toggle list (a failure when it is not shown).
inline void ClickItem(KELToggleList* list, int item)
{
    for (int y = 1; y < list->getHeight(); y += 2)
        for (int x = 1; x < list->getWidth(); x += 3)
            if (list->getItemAt(x, y) == item) {
                FX::FXEvent press = MouseEvent(FX::SEL_LEFTBUTTONPRESS, x, y);
                list->handle(list, FXSEL(FX::SEL_LEFTBUTTONPRESS, 0), &press);
                FX::FXEvent release = MouseEvent(FX::SEL_LEFTBUTTONRELEASE, x, y);
                list->handle(list, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &release);
                return;
            }
    ADD_FAILURE() << "item " << item << " not shown";
}

// ----- finding controls -----

/// The first widget of class `Widget` (or derived) below `root` showing `text`, or null.
template <class Widget>
Widget* WithText(FX::FXWindow* root, const std::string& text)
{
    return static_cast<Widget*>(FindWindow(root, [&](FX::FXWindow* w) {
        auto* b = dynamic_cast<Widget*>(w);
        return b != nullptr && b->getText() == text.c_str();
    }));
}

/// The group box titled `title`, or null.
inline FX::FXGroupBox* Box(FX::FXWindow* root, const std::string& title)
{
    return WithText<FX::FXGroupBox>(root, title);
}

// ----- lists as standard values -----

inline std::vector<std::string> Items(FX::FXIconList* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->getNumItems(); ++i) items.push_back(list->getItemText(i).text());
    return items;
}
inline std::vector<std::string> Items(FX::FXList* list)
{
    std::vector<std::string> items;
    for (int i = 0; i < list->getNumItems(); ++i) items.push_back(list->getItemText(i).text());
    return items;
}
inline std::vector<bool> Flags(const ObsList<bool>& flags)
{
    std::vector<bool> out;
    for (bool f : flags) out.push_back(f);
    return out;
}
inline std::vector<std::string> Std(const KTools::List<KTools::String>& names)
{
    std::vector<std::string> out;
    for (const KTools::String& n : names) out.push_back(n.CStr());
    return out;
}

// ----- the fixture -----

/// A shown main window, the folder `screens` for the pictures, and the local model: the node sets
/// LOC_B and LOC_A and the automatic cut surface AUTO_CUT_SURF (`cut`), in that order.
class ConnectPageTest : public KitWindowTest {
protected:
    explicit ConnectPageTest(std::string screensFolder) : screens(std::move(screensFolder)) {}

    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        Show();
        std::filesystem::create_directories(screens);
        fem.GetOrAddNodeSet(KTools::String("LOC_B"));
        fem.GetOrAddNodeSet(KTools::String("LOC_A"));
        cut = fem.GetOrAddNodeSet(KTools::String("AUTO_CUT_SURF"));
    }

    /// The cut surface marked to be retained, as the crack insertion marks it.
    void RetainCutSurface()
    {
        KTools::FemModel::SetStringValue(cut->values.Ensure(), "retain_auto_cut_surf", "yes");
    }

    /// `model` connected to the global model file `path`.
    template <class Model>
    static void Connect(Model& model, const std::string& path)
    {
        model.connect_to_global.Set(true);
        model.global_model.Set(KTools::String(path.c_str()));
    }

    static void RepaintAll(FX::FXWindow* widget)
    {
        widget->repaint();
        for (FX::FXWindow* child = widget->getFirst(); child != nullptr; child = child->getNext()) RepaintAll(child);
    }
    /// Paints the window and its children, then keeps its pixels as `name` in the screens folder.
    void Snap(FX::FXWindow* widget, const std::string& name)
    {
        widget->layout();
        RunIdle();
        RepaintAll(widget);
        app->flush(true);
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, widget->getWidth(), widget->getHeight());
        Capture(image, widget);
        Keep(image, screens + "/" + name);
    }

    /// The Finish button follows IsValid in its update message, as the idle updates send it.
    static bool FinishEnabled(KELWizard& wizard)
    {
        wizard.finishButton->forceRefresh();
        return wizard.finishButton->isEnabled() != FALSE;
    }

    KTools::FemModel fem;
    KTools::FemModel::IdSet* cut = nullptr;
    std::string screens;
};

}  // namespace KelTest
