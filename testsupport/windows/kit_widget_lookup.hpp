#pragma once
// Finding and working the widgets of a window in display tests: the first window below a root
// that a test accepts, a menu's command, labels, buttons and the field after a label by their texts, a pointer
// click as the server delivers it, typing into a field and pressing a button, a work's status
// pop-up and its Cancel. Header only.
#include <functional>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_status_message.hpp"

namespace KelTest {

/// The command `label` of the menu `title` on the menu bar `menuBar`, or null.
inline FX::FXMenuCommand* FindMenuCommand(FX::FXWindow* menuBar, const char* title, const char* label)
{
    for (FX::FXWindow* w = menuBar->getFirst(); w != nullptr; w = w->getNext()) {
        auto* menuTitle = dynamic_cast<FX::FXMenuTitle*>(w);
        if (menuTitle == nullptr || menuTitle->getText() != title) continue;
        for (FX::FXWindow* item = menuTitle->getMenu()->getFirst(); item != nullptr; item = item->getNext()) {
            auto* command = dynamic_cast<FX::FXMenuCommand*>(item);
            if (command != nullptr && command->getText() == label) return command;
        }
    }
    return nullptr;
}

/// The first window below `root` (depth first) that `match` accepts, or null.
inline FX::FXWindow* FindWindow(FX::FXWindow* root, const std::function<bool(FX::FXWindow*)>& match)
{
    for (FX::FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        if (match(w)) return w;
        if (FX::FXWindow* below = FindWindow(w, match)) return below;
    }
    return nullptr;
}

/// A plain label (not a button, which the toolkit also derives from its label) showing `text`.
inline FX::FXLabel* FindPlainLabel(FX::FXWindow* root, const std::string& text)
{
    return static_cast<FX::FXLabel*>(FindWindow(root, [&](FX::FXWindow* w) {
        return w->getMetaClass() == FXMETACLASS(FX::FXLabel) && static_cast<FX::FXLabel*>(w)->getText() == text.c_str();
    }));
}

/// The first button of class `Button` (or derived) showing `text`, or null.
template <class Button>
Button* FindButtonNamed(FX::FXWindow* root, const std::string& text)
{
    return static_cast<Button*>(FindWindow(root, [&](FX::FXWindow* w) {
        auto* b = dynamic_cast<Button*>(w);
        return b != nullptr && b->getText() == text.c_str();
    }));
}

/// The shown status pop-up of a piece of long work titled `title`, or null.
inline KELStatusMessage* ShownStatusWindow(FX::FXApp* app, const std::string& title)
{
    for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) {
        auto* status = dynamic_cast<KELStatusMessage*>(w);
        if (status != nullptr && status->shown() && status->getTitle() == title.c_str()) return status;
    }
    return nullptr;
}

/// The pop-up's Cancel pressed: the message a click sends to the button's target. False when
/// it has no such button.
inline bool PressStatusCancel(KELStatusMessage* status)
{
    auto* button = FindButtonNamed<FX::FXButton>(status, "Cancel");
    return button != nullptr && button->getTarget() != nullptr &&
           button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr) != 0;
}

/// The text field right after the plain label `label`, or null (a failure is added).
inline FX::FXTextField* FieldAfterLabel(FX::FXWindow* root, const std::string& label)
{
    FX::FXLabel* l = FindPlainLabel(root, label);
    if (l == nullptr) {
        ADD_FAILURE() << "no label \"" << label << "\"";
        return nullptr;
    }
    auto* field = dynamic_cast<FX::FXTextField*>(l->getNext());
    if (field == nullptr) ADD_FAILURE() << "no field after \"" << label << "\"";
    return field;
}

/// A press and a release of the left button on `widget`: an enabled toolkit button changes its
/// state and sends its command; a disabled one ignores them.
inline void ClickLeft(FX::FXWindow* widget)
{
    ASSERT_NE(widget, nullptr);
    FX::FXEvent down{};
    down.type = FX::SEL_LEFTBUTTONPRESS;
    down.code = FX::LEFTBUTTON;
    down.win_x = down.win_y = 3;
    widget->handle(widget, FXSEL(FX::SEL_LEFTBUTTONPRESS, 0), &down);
    FX::FXEvent up = down;
    up.type = FX::SEL_LEFTBUTTONRELEASE;
    widget->handle(widget, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &up);
}

/// Replaces the field's text as the keyboard does: select all, delete, one insert per character.
inline void RetypeField(FX::FXTextField* field, const std::string& text)
{
    ASSERT_NE(field, nullptr);
    field->handle(field, FXSEL(FX::SEL_COMMAND, FX::FXTextField::ID_SELECT_ALL), nullptr);
    field->handle(field, FXSEL(FX::SEL_COMMAND, FX::FXTextField::ID_DELETE_SEL), nullptr);
    for (char c : text) {
        const char one[2] = {c, '\0'};
        field->handle(field, FXSEL(FX::SEL_COMMAND, FX::FXTextField::ID_INSERT_STRING), (void*)one);
    }
}

/// Asks `widget`'s target for its update now, as the idle pass does, and answers whether the
/// widget is enabled afterwards.
inline bool EnabledAfterUpdate(FX::FXWindow* widget)
{
    if (widget == nullptr || widget->getTarget() == nullptr) return widget != nullptr && widget->isEnabled();
    widget->getTarget()->handle(widget, FXSEL(FX::SEL_UPDATE, widget->getSelector()), nullptr);
    return widget->isEnabled();
}

}  // namespace KelTest
