// The result dialog frame on the real toolkit: its export tab composes the flags from its own
// check boxes, "Write file" hands the chosen name to the core, and a core failure leaves no
// file behind and is shown in the error box while the dialog stays.
#include "gui/results/dialogs/plot_dialog.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/app/result_file_options.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/windows/kit_widget_lookup.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;

class ExportTab : public PlotDialogExportItem {
public:
    explicit ExportTab(PlotDialogBase* owner) : PlotDialogExportItem(owner, 62, 63, 1, 2, 4) {}
    ChkItems GetContentItems() override
    {
        ChkItems list;
        list.push_back(Check("$K_I$", 16, true, false));
        list.push_back(Check("Coordinates", 32, false, true));
        return list;
    }
    ChkItems GetOptionItems() override
    {
        ChkItems list;
        list.push_back(Check("Write Header", 64, true, false));
        return list;
    }

private:
    static std::unique_ptr<ChkItem> Check(const char* label, int flag, bool on, bool endsRow)
    {
        auto item = std::make_unique<ChkItem>();
        item->label = label;
        item->flag = flag;
        item->defaultOn = on;
        item->endsRow = endsRow;
        return item;
    }
};

// A path result dialog in miniature: its file goes through the core's SIF path writer.
class PathResults : public PlotDialogBase {
public:
    PathResults(FX::FXComposite* parent, KelTest::FakeCore& fake) : PlotDialogBase(parent), core(fake) {}
    std::vector<std::unique_ptr<PlotDialogItem>> CreateItems() override
    {
        std::vector<std::unique_ptr<PlotDialogItem>> list;
        list.push_back(std::make_unique<PlotDialogPathItem>(this));
        list.push_back(std::make_unique<ExportTab>(this));
        return list;
    }
    void CreateDataOptions(FX::FXComposite* frame) override { new FX::FXLabel(frame, "Analysis Load Step"); }
    std::unique_ptr<FileOutputTable> GetOutputTable(int flags) override
    {
        auto table = std::make_unique<FileOutputTable>();
        table->SetColumnLabel(0, "flags");
        table->SetCell(0, 0, flags);
        table->SetCell(0, 1, 0.125);
        return table;
    }
    void WriteFile(const KTools::String& fileName, int flags, FileOutputTable* table,
                   const KTools::String& format) override
    {
        lastFlags = flags;
        lastTable = table;
        lastFormat = format;
        core.WriteSifPath(fileName, ResultFileOptions(), SifPathParams());
    }

    KelTest::FakeCore& core;
    int lastFlags = 0;
    FileOutputTable* lastTable = nullptr;
    KTools::String lastFormat;
};

class PlotDialogDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        dialog = new PathResults(window, core);
        dialog->Build();
        window->resize(960, 440);  // room for the 3-D view beside the tabs
        Show();
        path = (fs::path(home) / "export.txt").string();
    }

    KelTest::FakeCore core;
    PathResults* dialog = nullptr;
    std::string path;
};

TEST_F(PlotDialogDisplay, WriteFileHandsTheChosenNameAndTheTabsFlags)
{
    ASSERT_EQ(dialog->Items().size(), 2u);
    EXPECT_EQ(dialog->TabBook()->numChildren(), 4);  // two tabs, two pages
    auto* exportTab = static_cast<PlotDialogExportItem*>(dialog->Items().back().get());
    // The defaults: spaces, K_I on, coordinates off, the header option on.
    EXPECT_EQ(exportTab->GetFlags(), 1 | 16 | 64);
    exportTab->delimiter.Set(2);
    exportTab->OptionItems()[0]->value.Set(false);
    EXPECT_EQ(exportTab->GetFlags(), 4 | 16);

    dialog->TabBook()->setCurrent(1, TRUE);
    window->layout();
    WaitLaidOut(window);
    fs::create_directories("/tmp/resdlg_screens");
    Screenshot("/tmp/resdlg_screens/export_tab.png");
    EXPECT_EQ(dialog->CurrentTab(), 1);

    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 1u);  // the save question only: no error
    EXPECT_EQ(dialog->lastFlags, 4 | 16);
    EXPECT_EQ(dialog->lastTable, nullptr);
    EXPECT_EQ(core.LastCall("WriteSifPath").args.at(0), path);
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(PlotDialogDisplay, AFailingCoreWriteShowsTheErrorAndLeavesNoFile)
{
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(path.c_str());
    prompter.Answer(FX::MBOX_CLICKED_OK);
    core.ThrowOn("WriteSifPath", 140, "export.txt");
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[1].title, "KELVANE Error");
    EXPECT_EQ(prompter.asked[1].text.rfind("Error: \n", 0), 0u) << prompter.asked[1].text;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(dialog->shown());  // the dialog stays

    // A cancelled question writes nothing.
    prompter.CancelFile();
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_WRITE_FILE), nullptr);
    EXPECT_EQ(core.Ops().size(), 1u);
}

TEST_F(PlotDialogDisplay, AnAcceptedPreviewWritesTheShownTableWithItsFormat)
{
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(1);  // the preview box: "Write File"
    prompter.AnswerFile(path.c_str());
    dialog->handle(dialog, FXSEL(SEL_COMMAND, PlotDialogBase::ID_PREVIEW), nullptr);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "File Preview");
    ASSERT_NE(dialog->lastTable, nullptr);
    EXPECT_EQ(dialog->lastTable->GetCellValue(0, 0), 1 | 16 | 64);  // the table of the export flags
    EXPECT_STREQ(dialog->lastFormat.c_str(), dialog->lastTable->GetFormatSpec().c_str());
    EXPECT_EQ(dialog->lastFlags, 1 | 16 | 64);
}

}  // namespace
