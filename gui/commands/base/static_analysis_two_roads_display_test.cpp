// Two roads to one analysis agree: a static analysis driven through the GUI command, with the
// session being recorded, and the same record played back by the program in batch mode write
// database files that are equal section by section (numbers compared as the numbers written,
// names of the two folders and the save dates aside, and the saved views, which are the GUI's view
// manager's on the one road and only the reset view on the other). The demo block is analysed by ccx behind
// the ABAQUS stand-in on both roads.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/analysis_setup/analysis_opts_wizard.hpp"
#include "gui/commands/base/command_set.hpp"
#include "ktools/io/settings.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/standins/standins.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

bool Number(const std::string& token, double& value)
{
    const char* begin = token.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    return end != begin && *end == '\0';
}

// The sections of a database file: each keyword line (upper-case word alone on its line) with
// the lines up to the next one.
struct Section {
    std::string keyword;
    std::vector<std::string> lines;
};

std::vector<Section> Sections(const std::vector<std::string>& lines)
{
    static const std::regex keyword("^[A-Z][A-Z0-9_]*:?$");
    std::vector<Section> sections;
    for (const std::string& line : lines) {
        if (std::regex_match(line, keyword) || sections.empty()) sections.push_back({line, {}});
        else sections.back().lines.push_back(line);
    }
    return sections;
}

// A line as both roads must agree on it: a save date reads "<date>"; a path in the road's own
// folder reads as the path relative to it (the GUI records absolute names, the record
// relative ones).
std::string Comparable(const std::string& line, const std::string& folder)
{
    static const std::regex date("(Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z][a-z] [ 0-9][0-9] "
                                 "[0-9][0-9]:[0-9][0-9]:[0-9][0-9] [0-9]{4}");
    std::string text = std::regex_replace(line, date, "<date>");
    const std::string prefix = folder + "/";
    for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
        text.erase(at, prefix.size());
    return text;
}

// The same tokens, numbers equal to the 17 digits written, texts equal.
void ExpectSameLine(const std::string& gui, const std::string& batch, const std::string& guiDir,
                    const std::string& batchDir, const std::string& where)
{
    const std::vector<std::string> a = Tokens(Comparable(gui, guiDir)), b = Tokens(Comparable(batch, batchDir));
    ASSERT_EQ(a.size(), b.size()) << where << "\n  " << gui << "\n  " << batch;
    for (size_t i = 0; i < a.size(); ++i) {
        double x = 0.0, y = 0.0;
        if (Number(a[i], x) && Number(b[i], y))
            EXPECT_LE(std::fabs(x - y), 1e-15 * std::max(std::fabs(x), std::fabs(y))) << where << ": " << gui;
        else
            EXPECT_EQ(a[i], b[i]) << where << "\n  " << gui << "\n  " << batch;
    }
}

class TwoRoadsTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KelTest::KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        startDir = fs::current_path();  // the core's working directory changes the process's
        KCore::InstallCodeWrappers();
        FillCoreExceptionMessages();
    }
    void TearDown() override
    {
        command.reset();
        delete appObject;
        appObject = nullptr;
        std::error_code ignored;
        fs::current_path(startDir, ignored);
        KelTest::KitWindowTest::TearDown();
    }
    KCore::KELCore core;
    KelvaneObject* appObject = nullptr;
    fs::path startDir;
    std::unique_ptr<CmdStaticAnalysis> command;
};

// Fills the set-up wizard: ABAQUS, the base name given.
class WizardPrompter : public KelTest::ScriptedPrompter {
public:
    FX::FXuint RunModal(FX::FXDialogBox& dialog) override
    {
        if (auto* wizard = dynamic_cast<AnalysisOptsWizard*>(&dialog)) {
            wizard->SetText("base_name", baseName.c_str());
            wizard->SetInt("analysis_code", KCore::kModelAbaqus);
        }
        return ScriptedPrompter::RunModal(dialog);
    }
    std::string baseName;
};

TEST_F(TwoRoadsTest, TheGuiRunAndItsRecordPlayedBackWriteTheSameDatabase)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const fs::path guiDir = fs::path(home) / "gui";
    const fs::path batchDir = fs::path(home) / "batch";
    fs::create_directories(guiDir);
    fs::create_directories(batchDir);
    fs::copy_file(KelTest::TestData("demo/block_hex20.inp"), guiDir / "block.inp");
    fs::copy_file(KelTest::TestData("demo/block_hex20.inp"), batchDir / "block.inp");
    const std::string ini = "[kel_abaqus]\nexecutable=" + KelTest::StandinPath("abaqus") + "\nversion=1\n";
    KelTest::WriteFile((batchDir / "kelvane.ini").string(), ini);
    auto& settings = KTools::Settings::Instance();
    settings.WriteString("kel_abaqus", "executable", KelTest::StandinPath("abaqus").c_str());
    settings.WriteString("kel_abaqus", "version", "1");

    // The GUI road: the model opened under a session record, the command run.
    appObject = new KelvaneObject(&core, app, settings);
    app->create();
    command = std::make_unique<CmdStaticAnalysis>(appObject);
    ASSERT_TRUE(appObject->SetWorkingDirectory(guiDir.string().c_str()));
    const KTools::String model = (guiDir / "block.inp").string().c_str();
    appObject->StartSessionLog(model);
    ASSERT_TRUE(core.IsRecording());
    const fs::path record = core.SessionLogName().CStr();
    core.OpenMeshModel(KCore::kModelAbaqus, model, "", {}, {}, "", false, nullptr, nullptr, true, true, false);
    {
        WizardPrompter prompter;
        prompter.baseName = (guiDir / "case1").string();
        prompter.Answer(1);
        command->Execute();
        ASSERT_EQ(prompter.asked.size(), 1u) << prompter.asked.back().title << ": " << prompter.asked.back().text;
    }
    ASSERT_TRUE(core.CurrentResults());
    core.CommandRecorder().commandStream->flush();

    // The batch road: the record played back by the program in the other folder.
    fs::copy_file(record, batchDir / "run.kcl");
    const int status = KelTest::RunProgram({KELVANE_EXE, "-b", "run.kcl"}, batchDir.string(),
                                           (batchDir / "out.txt").string(),
                                           {"HOME=" + batchDir.string(), "USERPROFILE=" + batchDir.string(),
                                            "OMP_NUM_THREADS=1"});
    std::ifstream log(batchDir / "out.txt");
    std::stringstream out;
    out << log.rdbuf();
    ASSERT_EQ(status, 0) << out.str() << "\nrecord:\n" << std::ifstream(record).rdbuf();

    const std::vector<Section> gui = Sections(Lines(guiDir / "case1.fdb"));
    const std::vector<Section> batch = Sections(Lines(batchDir / "case1.fdb"));
    ASSERT_GT(gui.size(), 3u);
    ASSERT_EQ(gui.size(), batch.size());
    for (size_t s = 0; s < gui.size(); ++s) {
        ASSERT_EQ(gui[s].keyword, batch[s].keyword) << s;
        // The GUI program saves its view manager's named views (the crack views it made); the
        // batch program has none but the reset view.
        // The fingerprint of a database's own text counts its views, folders and dates too, which
        // differ between the two: each is checked against its own text by the open.
        if (gui[s].keyword == "SAVED_VIEWS" || gui[s].keyword == "DATABASE_FINGERPRINT") continue;
        ASSERT_EQ(gui[s].lines.size(), batch[s].lines.size()) << gui[s].keyword;
        for (size_t i = 0; i < gui[s].lines.size(); ++i)
            ExpectSameLine(gui[s].lines[i], batch[s].lines[i], guiDir.string(), batchDir.string(),
                           gui[s].keyword + " line " + std::to_string(i + 1));
    }
}

}  // namespace
