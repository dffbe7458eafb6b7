// The Help menu without a display: each document opened from the help directory in the browser
// (a stand-in that notes the address it was given), a missing one looked for with the file
// dialog whose folder becomes the help directory, a cancelled search that changes nothing, the
// website command with and without an address, and the About box's contents and title font.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/kel_about_kel.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/command_set_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;
constexpr FX::FXuint kOk = KELMessageBox::ID_CLICKED_OK;

// The address a browser is handed for a file: "file://" and the absolute path with each blank
// written "%20" (the test's paths hold no other character that needs escaping).
std::string FileAddress(const std::string& path)
{
    std::string out = "file://";
    for (char c : path) {
        if (c == ' ') out += "%20";
        else out += c;
    }
    return out;
}

class HelpCommandsTest : public KelTest::CommandSetTest<> {
protected:
    HelpCommandsTest() : CommandSetTest("help") {}

    void SetUp() override
    {
        CommandSetTest::SetUp();
        // The browser stand-in appends each address it is given as a line of its log.
        log = dir + "/browser.log";
        const std::string script = dir + "/browser.sh";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log << "'\n";
        ::chmod(script.c_str(), 0755);
        const char* old = std::getenv("BROWSER");
        hadBrowser = old != nullptr;
        if (hadBrowser) oldBrowser = old;
        ::setenv("BROWSER", script.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadBrowser) ::setenv("BROWSER", oldBrowser.c_str(), 1);
        else ::unsetenv("BROWSER");
        CommandSetTest::TearDown();
    }

    void Run(const char* name)
    {
        Kui::KuiCommand* command = appObject->commands.Find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->Execute(), nullptr);
    }
    // The first `count` addresses the browser was given (waits for the started ones to write).
    std::vector<std::string> Addresses(size_t count) const
    {
        std::vector<std::string> lines;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (true) {
            lines.clear();
            std::ifstream in(log);
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (lines.size() >= count) break;
            if (std::chrono::steady_clock::now() > end) {
                ADD_FAILURE() << "waited 30 s for " << count << " addresses in the browser log " << log;
                break;
            }
            // fixed wait: the pause between two looks at the log
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return lines;
    }
    static void Touch(const std::string& path)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << "%PDF-1.4\n";
    }
    static std::string HelpDir() { return KTools::Settings::Instance().ReadString("prog_defs", "help_dir", "(unset)").CStr(); }

    std::string log;
    bool hadBrowser = false;
    std::string oldBrowser;
};

TEST_F(HelpCommandsTest, EachDocumentOfTheHelpDirectoryOpensWithoutAsking)
{
    struct Case {
        const char* command;
        const char* file;
    };
    const Case cases[] = {
        {"CmdHelpReference", "KELVANE_V9.0_Reference.pdf"},
        {"CmdHelpCommandPython", "KELVANE_V9.0_Commands_Python.pdf"},
        {"CmdHelpAnsysTutorial", "KELVANE_V9.0_ANSYS_Tutorial.pdf"},
        {"CmdHelpAbaqusTutorial", "KELVANE_V9.0_ABAQUS_Tutorial.pdf"},
        {"CmdHelpNastranTutorial", "KELVANE_V9.0_NASTRAN_Tutorial.pdf"},
        {"CmdHelpTutorials", "KELVANE_V9.0_Tutorials_2-15.pdf"},
        {"CmdHelpBenchmark", "KELVANE_V9.0_Benchmark.pdf"},
        {"CmdHelpUserGuide", "KELVANE_V9.0_Users_Guide.pdf"},
    };
    const std::string help = dir + "/help docs";  // a blank in the folder's name
    for (const Case& c : cases) Touch(help + "/" + c.file);
    KTools::Settings::Instance().WriteString("prog_defs", "help_dir", help.c_str());
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        KelTest::ScriptedPrompter prompter;  // nothing is asked
        Run(c.command);
        EXPECT_TRUE(prompter.asked.empty());
        expected.push_back(FileAddress(help + "/" + c.file));
        // One at a time, so that the log keeps the order of the commands.
        EXPECT_EQ(Addresses(expected.size()).size(), expected.size());
    }
    EXPECT_EQ(Addresses(expected.size()), expected);
    EXPECT_EQ(HelpDir(), help) << "the setting keeps the blank";
}

TEST_F(HelpCommandsTest, WithoutAHelpDirectoryTheDocumentIsLookedForInTheCurrentFolder)
{
    KelTest::InTempDir here("kel_help_here");
    Touch((fs::current_path() / "KELVANE_V9.0_Users_Guide.pdf").string());
    KelTest::ScriptedPrompter prompter;
    Run("CmdHelpUserGuide");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(Addresses(1),
              std::vector<std::string>{FileAddress((fs::current_path() / "KELVANE_V9.0_Users_Guide.pdf").string())});
    EXPECT_EQ(HelpDir(), "(unset)");
}

// The missing document: the locate dialog, the pick opened, its folder the new help directory,
// where the next document is looked for.
TEST_F(HelpCommandsTest, AMissingDocumentIsLocatedAndItsFolderBecomesTheHelpDirectory)
{
    KTools::Settings::Instance().WriteString("prog_defs", "help_dir", (dir + "/empty").c_str());
    fs::create_directories(dir + "/empty");
    const std::string found = dir + "/other place";
    const std::string pick = found + "/guide copy.pdf";  // another name: opened all the same
    Touch(pick);
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(pick.c_str());
        Run("CmdHelpUserGuide");
        ASSERT_EQ(prompter.asked.size(), 1u);
        const auto& asked = prompter.asked[0];
        EXPECT_EQ(asked.dialog, KelTest::ScriptedPrompter::Dialog::OpenFile);
        EXPECT_EQ(asked.title, "Please locate: KELVANE_V9.0_Users_Guide.pdf");
        EXPECT_NE(asked.text.find("*.pdf"), std::string::npos) << asked.text;
        EXPECT_NE(asked.text.find("All Files (*)"), std::string::npos) << asked.text;
    }
    EXPECT_EQ(HelpDir(), found);
    EXPECT_EQ(Addresses(1), std::vector<std::string>{FileAddress(pick)});

    Touch(found + "/KELVANE_V9.0_Reference.pdf");
    KelTest::ScriptedPrompter prompter;
    Run("CmdHelpReference");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(Addresses(2), (std::vector<std::string>{FileAddress(pick), FileAddress(found + "/KELVANE_V9.0_Reference.pdf")}));
}

TEST_F(HelpCommandsTest, CancellingTheSearchChangesNoSettingAndOpensNothing)
{
    const std::string empty = dir + "/empty";
    fs::create_directories(empty);
    KTools::Settings::Instance().WriteString("prog_defs", "help_dir", empty.c_str());
    {
        KelTest::ScriptedPrompter prompter;
        prompter.CancelFile();
        Run("CmdHelpBenchmark");
        EXPECT_EQ(prompter.asked.size(), 1u);
    }
    EXPECT_EQ(HelpDir(), empty);
    // A document opened afterwards is the first address the browser ever got.
    Touch(empty + "/KELVANE_V9.0_Benchmark.pdf");
    KelTest::ScriptedPrompter prompter;
    Run("CmdHelpBenchmark");
    EXPECT_EQ(Addresses(1), std::vector<std::string>{FileAddress(empty + "/KELVANE_V9.0_Benchmark.pdf")});
}

TEST_F(HelpCommandsTest, TheWebsiteOpensTheSetAddressOrSaysNoneIsSet)
{
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(kOk);
        Run("CmdHelpOnline");
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].title, "KELVANE Website");
        EXPECT_NE(prompter.asked[0].text.find("No online documentation address is set"), std::string::npos);
    }
    KTools::Settings::Instance().WriteString("prog_defs", "online_help_url", "https://docs.example.org/kelvane?v=9#top");
    KelTest::ScriptedPrompter prompter;
    Run("CmdHelpOnline");
    EXPECT_TRUE(prompter.asked.empty());
    EXPECT_EQ(Addresses(1), std::vector<std::string>{"https://docs.example.org/kelvane?v=9#top"});
}

// ---- The About box ----

std::vector<std::string> LabelTexts(FX::FXWindow* frame)
{
    std::vector<std::string> texts;
    for (FX::FXWindow* child = frame->getFirst(); child != nullptr; child = child->getNext()) {
        if (auto* label = dynamic_cast<FX::FXLabel*>(child); label != nullptr && dynamic_cast<FX::FXButton*>(child) == nullptr)
            texts.push_back(label->getText().text());
    }
    return texts;
}

TEST_F(HelpCommandsTest, AboutBoxShowsTitleBuildAndRevisionOnceInOrderBeforeTheCredits)
{
    KELAboutKEL about(appObject->mainWindow, "KELVANE Version 9.0.0", "Build number:    792",
                      "Revision date:  Thu Apr 30 09:19:15 2026");
    const std::vector<std::string> texts = LabelTexts(about.Contents());
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "KELVANE Version 9.0.0");
    EXPECT_EQ(texts[1], "Build number:    792");
    EXPECT_EQ(texts[2], "Revision date:  Thu Apr 30 09:19:15 2026");
    for (const char* line : {"KELVANE Version 9.0.0", "Build number:    792", "Revision date:  Thu Apr 30 09:19:15 2026"})
        EXPECT_EQ(std::count(texts.begin(), texts.end(), line), 1) << line;
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Partial funding provided by:"), texts.end());
    ASSERT_NE(about.CloseButton(), nullptr);
    EXPECT_EQ(std::string(about.CloseButton()->getText().text()), "Close");
    EXPECT_EQ(about.CloseButton()->getTarget(), &about);
    EXPECT_EQ(about.CloseButton()->getSelector(), static_cast<FX::FXSelector>(FX::FXDialogBox::ID_CANCEL));
}

TEST_F(HelpCommandsTest, AboutTitleFontIsLargeUnlessTheLanguageIsChinese)
{
    struct Case {
        const char* language;  // null: unset
        bool ownFont;
    };
    const Case cases[] = {{nullptr, true}, {"english", true}, {"Chinese", true}, {"chinese", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language != nullptr ? c.language : "(unset)");
        ResetSettings();
        if (c.language != nullptr) KTools::Settings::Instance().WriteString("runtime_only", "language", c.language);
        KELAboutKEL about(appObject->mainWindow, "T", "B", "R");
        auto* title = dynamic_cast<FX::FXLabel*>(about.Contents()->getFirst());
        ASSERT_NE(title, nullptr);
        if (c.ownFont) {
            ASSERT_NE(about.TitleFont(), nullptr);
            EXPECT_EQ(title->getFont(), about.TitleFont());
            EXPECT_EQ(std::string(about.TitleFont()->getName().text()), "times");
            EXPECT_EQ(about.TitleFont()->getSize(), 160u);
            EXPECT_EQ(about.TitleFont()->getWeight(), static_cast<FX::FXuint>(FX::FXFont::Bold));
        } else {
            EXPECT_EQ(about.TitleFont(), nullptr);
            EXPECT_NE(title->getFont(), nullptr);
        }
    }
}

// The build stamp's forms: the number right-aligned in six characters, the date a blank and
// then weekday, month, day, time and year.
TEST(AboutBuildStamp, NumberAndDateHaveTheirFixedForms)
{
    const std::string number = KelAbout::BuildNumber();
    EXPECT_TRUE(std::regex_match(number, std::regex(" *[0-9]+"))) << "\"" << number << "\"";
    EXPECT_EQ(number.size(), 6u) << "\"" << number << "\"";
    const std::string date = KelAbout::BuildDate();
    EXPECT_TRUE(std::regex_match(date, std::regex(" (Mon|Tue|Wed|Thu|Fri|Sat|Sun) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                  "[ 0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}")))
        << "\"" << date << "\"";
}

}  // namespace
