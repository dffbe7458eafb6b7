#pragma once
// A prompter for tests: made current for its lifetime (the one before comes back when it goes),
// it answers every message and modal dialog from a queue of button ids or modal results and
// records what was asked. A question nobody scripted an answer for fails the test and answers
// Cancel (65), so that a missing script never passes for a pressed button. Header-only; the
// test links kel_gui_kit.
#include <deque>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/kit/ui_prompter.hpp"

namespace KelTest {

class ScriptedPrompter : public UiPrompter {
public:
    struct Asked {
        MessageKind kind;
        std::string title;
        std::string text;
        FX::FXuint buttons;  // the button set shown; 0 for a modal dialog
        bool modal;          // RunModal rather than Message
    };

    ScriptedPrompter() : before(UiPrompter::Install(this)) {}
    ~ScriptedPrompter() override
    {
        UiPrompter::Install(before);
        EXPECT_TRUE(answers.empty()) << answers.size() << " scripted answers left unused";
    }
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    /// Queues the answer of the next message or modal dialog.
    void Answer(FX::FXuint id) { answers.push_back(id); }

    FX::FXuint Message(MessageKind kind, FX::FXWindow*, const KTools::String& title, const FX::FXString& text,
                       FX::FXuint buttons = 0) override
    {
        asked.push_back({kind, title.CStr(), text.text(), UiPrompter::ButtonSet(kind, buttons), false});
        return Next();
    }

    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        asked.push_back({MessageKind::Information, dialog.getTitle().text(), "", 0, true});
        return Next();
    }

    std::vector<Asked> asked;

private:
    FX::FXuint Next()
    {
        if (answers.empty()) {
            ADD_FAILURE() << "no scripted answer for \"" << asked.back().title << "\": \"" << asked.back().text << "\"";
            return 65;  // KELMessageBox::ID_CLICKED_CANCEL
        }
        const FX::FXuint id = answers.front();
        answers.pop_front();
        return id;
    }

    std::deque<FX::FXuint> answers;
    UiPrompter* before;
};

}  // namespace KelTest
