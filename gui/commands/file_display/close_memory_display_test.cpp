// File > Close of a shown model gives back what the model held (label gui, run under xvfb-run):
// a real core opens an ABAQUS deck of twenty-node bricks, the main window shows it and draws
// it, and after the close command the heap the allocator has handed out (mallinfo2) is back
// within a small bound of what it was before the open. A first open and close of a small block
// comes before the measured one, so that what the GL driver and the toolkit keep for the
// process's life once they have drawn anything is not counted.
//
// KEL_CLOSE_MEMORY_CELLS (default 16, some 18 000 nodes) sets the bricks along an edge of the measured block; with
// 60 (some 0.9 M nodes) the test measures a big model and prints its figures.
#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "gui/app/framework/command_set_hook.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/app/start_gui.hpp"
#include "gui/commands/base/command_set.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/fem/tension_box_deck.hpp"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's runtime count of the bytes its allocator has handed out; g++ ships the
// runtime but not the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes handed out by the allocator and not given back to it: the small-block heap in use and
// the blocks mapped one by one. Under the address sanitizer, whose allocator glibc's statistics do
// not see, the bytes it has handed out and not had back.
long HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
#endif
}

long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

class CloseMemoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(display != nullptr && *display != '\0') << "no DISPLAY: run under xvfb-run";
        dir = KelTest::TempDir("close_memory");
        ::setenv("HOME", dir.c_str(), 1);
        ::setenv("USERPROFILE", dir.c_str(), 1);
        KCore::InstallCodeWrappers();
        KelApp::InstalledCommandSet() = &KelCmd::InstallCommandSet;
        app = new FX::FXApp("kelvane", "test");
        core = new KCore::KELCore();
        static char name[] = "kel_gui_commands_display_tests";
        char* argv[] = {name, nullptr};
        ASSERT_EQ(StartGui(1, argv, core, app, appObject), 0);
        ASSERT_NE(appObject, nullptr);
        appObject->offerSessionLog = false;
        Pump();
        KelTest::PinLoadedLibraries();
    }
    void TearDown() override
    {
        delete appObject;
        delete app;
        delete core;
        KelApp::InstalledCommandSet() = nullptr;
    }
    void Pump()
    {
        for (int i = 0; i < 20; ++i) app->runWhileEvents();
        app->flush(true);
    }
    // The deck of a 1 x 1 x 1 box in n^3 twenty-node bricks, written once per size.
    std::string Deck(int n)
    {
        const std::string path = dir + "/bricks_" + std::to_string(n) + ".inp";
        if (!std::filesystem::exists(path)) {
            KelTest::TensionBox box;
            box.lo = KTools::Vec3D(0, 0, 0);
            box.hi = KTools::Vec3D(1, 1, 1);
            std::ofstream(path) << KelTest::TensionBoxDeckHex20(box, n, n, n);
        }
        return path;
    }
    // Opens the deck in the core as the import command does and shows it in the main window.
    void OpenAndShow(const std::string& deck)
    {
        core->OpenMeshModel(KCore::kModelAbaqus, deck.c_str(), "", {}, {}, "", false, nullptr, nullptr, false, true,
                            false);
        ASSERT_TRUE(core->CurrentModel());
        appObject->RebuildDisplayAndResetView();
        appObject->mainWindow->Canvas()->update();
        Pump();
    }
    void Close()
    {
        Kui::KuiCommand* close = appObject->commands.Find("CmdCloseFile");
        ASSERT_NE(close, nullptr);
        delete close->Execute();
        Pump();
    }

    std::string dir;
    FX::FXApp* app = nullptr;
    KCore::KELCore* core = nullptr;
    KelvaneObject* appObject = nullptr;
};

TEST_F(CloseMemoryTest, CloseGivesBackWhatTheShownModelHeld)
{
    const char* cellsText = std::getenv("KEL_CLOSE_MEMORY_CELLS");
    const int cells = cellsText != nullptr && std::atoi(cellsText) > 0 ? std::atoi(cellsText) : 16;
    const std::string deck = Deck(cells);
    OpenAndShow(Deck(2));
    Close();

    const long heapBefore = HeapInUse(), rssBefore = ResidentKb();
    OpenAndShow(deck);
    const long heapOpen = HeapInUse(), rssOpen = ResidentKb();
    const int nodes = core->CurrentModel()->nodes.Count();
    Close();
    EXPECT_FALSE(core->CurrentModel());
    const long heapClosed = HeapInUse(), rssClosed = ResidentKb();
    const struct mallinfo2 info = mallinfo2();
    std::printf("%d^3 C3D20 bricks, %d nodes: heap in use %.2f MB before the open, %.2f MB shown, %.2f MB after "
                "the close (%ld bytes more than before); resident %.1f MB, %.1f MB, %.1f MB; after the close the "
                "allocator holds %.1f MB free of %.1f MB taken from the system\n",
                cells, nodes, heapBefore / 1048576.0, heapOpen / 1048576.0, heapClosed / 1048576.0,
                heapClosed - heapBefore, rssBefore / 1024.0, rssOpen / 1024.0, rssClosed / 1024.0,
                info.fordblks / 1048576.0, (info.arena + info.hblkhd) / 1048576.0);
    const long modelHeap = heapOpen - heapBefore;
    ASSERT_GT(modelHeap, 0);
    // What stays (some 200 kB, whatever the model's size) is the window's and the GL driver's own,
    // not a structure of the model: under 1 MB and under 2 % of what the shown model took.
    EXPECT_LT(heapClosed - heapBefore, 1024 * 1024);
    EXPECT_LT(heapClosed - heapBefore, modelHeap / 50) << "of " << modelHeap << " bytes the model took";
}

}  // namespace
