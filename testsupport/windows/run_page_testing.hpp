#pragma once
// What the display tests of the analysis codes' run option pages share (run under xvfb-run): a
// scripted file chooser that remembers the chosen file's folder in the settings as the real one
// does, the words of a command line as Python's shlex (an outside word splitter) reads them, and
// a button's command sent to its target. Header only.
#include <filesystem>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/shlex_words.hpp"

namespace KelTest {

/// The file chooser as the production one behaves towards the settings: it remembers the folder
/// of the file chosen under "SETTINGS"/"directory".
class ChooserPrompter : public ScriptedPrompter {
public:
    bool OpenFile(FX::FXWindow* owner, const FileQuestion& question, KTools::String& path) override
    {
        const bool chosen = ScriptedPrompter::OpenFile(owner, question, path);
        if (chosen)
            KTools::Settings::Instance().WriteString(
                "SETTINGS", "directory", std::filesystem::path(path.CStr()).parent_path().string().c_str());
        return chosen;
    }
};

/// The words of `command` as shlex splits them (a failure is added when shlex refuses it).
inline std::vector<std::string> CommandWords(const KTools::String& command)
{
    bool ok = false;
    const std::vector<std::string> words = ShlexWords(command.CStr(), ok);
    EXPECT_TRUE(ok) << "shlex refused: " << command.CStr();
    return words;
}

/// The command of `button` sent to its target, as a press that the toolkit accepted sends it.
inline void PressButton(FX::FXButton* button)
{
    ASSERT_NE(button->getTarget(), nullptr);
    button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
}

}  // namespace KelTest
