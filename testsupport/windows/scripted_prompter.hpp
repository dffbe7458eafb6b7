#pragma once
// A prompter for tests: made current for its lifetime (the one before comes back when it goes),
// it answers every message, modal dialog and file dialog from one queue (button ids, modal
// results, chosen paths or a cancelled file dialog, in the order they will be asked) and records
// what was asked. A question nobody scripted an answer for fails the test and answers
// Cancel (65), so that a missing script never passes for a pressed button. A test may set
// `fill` to read and fill each modal dialog just before it is answered. Header-only; the test
// links kel_gui_kit.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/kit/dialogs/ui_prompter.hpp"

namespace KelTest {

class ScriptedPrompter : public UiPrompter {
public:
    enum class Dialog { None, OpenFile, OpenFiles, SaveFile };
    struct Asked {
        MessageKind kind;
        std::string title;
        std::string text;    // for a file dialog: its file-type list
        FX::FXuint buttons;  // the button set shown; 0 for a modal dialog
        bool modal;          // RunModal or a file dialog rather than Message
        Dialog dialog;       // which file dialog; None for the others
        FileQuestion question;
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
    void Answer(FX::FXuint id) { answers.push_back({id, false, {}, false}); }
    /// Queues the paths the next file dialog chooses (Accept).
    void AnswerFiles(const KTools::List<KTools::String>& paths) { answers.push_back({0, true, paths, false}); }
    void AnswerFile(const KTools::String& path) { AnswerFiles(KTools::List<KTools::String>{path}); }
    /// Queues a Cancel of the next file dialog.
    void CancelFile() { answers.push_back({0, false, {}, true}); }

    FX::FXuint Message(MessageKind kind, FX::FXWindow*, const KTools::String& title, const FX::FXString& text,
                       FX::FXuint buttons = 0) override
    {
        asked.push_back({kind, title.CStr(), text.text(), UiPrompter::ButtonSet(kind, buttons), false, Dialog::None, {}});
        return Next().id;
    }

    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        if (fill) fill(dialog);
        asked.push_back({MessageKind::Information, dialog.getTitle().text(), "", 0, true, Dialog::None, {}});
        return Next().id;
    }

    bool OpenFile(FX::FXWindow*, const FileQuestion& question, KTools::String& path) override
    {
        KTools::List<KTools::String> paths;
        if (!File(Dialog::OpenFile, question, paths)) return false;
        if (paths.Count() != 1) ADD_FAILURE() << paths.Count() << " paths scripted for one file";
        if (paths.Count() > 0) path = paths[0];
        return paths.Count() > 0;
    }
    bool OpenFiles(FX::FXWindow*, const FileQuestion& question, KTools::List<KTools::String>& paths) override
    {
        return File(Dialog::OpenFiles, question, paths);
    }
    bool SaveFile(FX::FXWindow*, const FileQuestion& question, KTools::String& path) override
    {
        KTools::List<KTools::String> paths;
        if (!File(Dialog::SaveFile, question, paths)) return false;
        if (paths.Count() != 1) ADD_FAILURE() << paths.Count() << " paths scripted for one file";
        if (paths.Count() > 0) path = paths[0];
        return paths.Count() > 0;
    }

    std::vector<Asked> asked;
    /// Runs on every modal dialog before its answer: the test reads or fills its records.
    std::function<void(FX::FXDialogBox&)> fill;

private:
    struct Scripted {
        FX::FXuint id;
        bool files;  // a file dialog's Accept with `paths`
        KTools::List<KTools::String> paths;
        bool fileCancel = false;
    };

    Scripted Next()
    {
        if (answers.empty()) {
            ADD_FAILURE() << "no scripted answer for \"" << asked.back().title << "\": \"" << asked.back().text << "\"";
            return {65, false, {}, true};  // KELMessageBox::ID_CLICKED_CANCEL
        }
        Scripted next = answers.front();
        answers.pop_front();
        const bool fileAsked = asked.back().dialog != Dialog::None;
        if (fileAsked != (next.files || next.fileCancel))
            ADD_FAILURE() << "the answer scripted for \"" << asked.back().title << "\" is for "
                          << (fileAsked ? "a message" : "a file dialog");
        return next;
    }

    bool File(Dialog dialog, const FileQuestion& question, KTools::List<KTools::String>& paths)
    {
        asked.push_back({MessageKind::Information, question.title.CStr(), question.patterns.CStr(), 0, true, dialog,
                         question});
        const Scripted next = Next();
        if (!next.files) return false;
        paths = next.paths;
        return true;
    }

    std::deque<Scripted> answers;
    UiPrompter* before;
};

/// Answers every message box with `answer` (OK by default) without a script and keeps what was
/// asked; modal dialogs and file dialogs are scripted as by ScriptedPrompter.
class BoxPrompter : public ScriptedPrompter {
public:
    explicit BoxPrompter(FX::FXuint answerId = 64) : answer(answerId) {}  // 64: the message box's OK
    FX::FXuint Message(MessageKind kind, FX::FXWindow*, const KTools::String& title, const FX::FXString& text,
                       FX::FXuint buttons = 0) override
    {
        asked.push_back({kind, title.CStr(), text.text(), UiPrompter::ButtonSet(kind, buttons), false, Dialog::None, {}});
        return answer;
    }
    FX::FXuint answer;
};

/// The titles of what `prompter` was asked, in order.
inline std::vector<std::string> Titles(const ScriptedPrompter& prompter)
{
    std::vector<std::string> titles;
    for (const auto& a : prompter.asked) titles.push_back(a.title);
    return titles;
}

}  // namespace KelTest
