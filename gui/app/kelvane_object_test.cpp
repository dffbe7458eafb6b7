#include "gui/app/kelvane_object.hpp"

#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/kel_main_window.hpp"
#include "ktools/io/settings.hpp"

namespace {

// The application object without a display: the toolkit's objects are made, not created.
class KelvaneObjectTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        delete appObject;  // before the toolkit application, which destroys the main window
        delete app;
    }
    void Make()
    {
        app = new FX::FXApp("kelvane", "test");
        appObject = new KelvaneObject(nullptr, app, settings);
    }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (FX::FXWindow* w = appObject->mainWindow->MenuBar()->getFirst(); w != nullptr; w = w->getNext()) {
            if (w->isMemberOf(FXMETACLASS(FX::FXMenuTitle)))
                titles.push_back(static_cast<FX::FXMenuTitle*>(w)->getText().text());
        }
        return titles;
    }

    KTools::Settings settings;
    FX::FXApp* app = nullptr;
    KelvaneObject* appObject = nullptr;
};

TEST_F(KelvaneObjectTest, MembersStartAsTheirTableGives)
{
    Make();
    EXPECT_STREQ(appObject->title.CStr(), "KELVANE Version 9.0.0");
    EXPECT_STREQ(appObject->productLabel.CStr(), "KELVANE\nVersion 9.0.0");
    EXPECT_EQ(appObject->core, nullptr);
    EXPECT_FALSE(appObject->workingDirSet);
    EXPECT_TRUE(appObject->offerSessionLog);
    EXPECT_FALSE(appObject->sessionLogOpen);
    EXPECT_EQ(appObject->availableCodes, 2 | 4 | 8);
    EXPECT_EQ(appObject->plotFont, nullptr);
    EXPECT_EQ(appObject->splineTree, nullptr);
    EXPECT_EQ(appObject->polyTree, nullptr);
    EXPECT_EQ(appObject->history.Count(), 0);
    EXPECT_EQ(appObject->history.Position(), 0);
    ASSERT_NE(appObject->mainWindow, nullptr);
    EXPECT_STREQ(appObject->mainWindow->getTitle().text(), "KELVANE Version 9.0.0");
}

TEST_F(KelvaneObjectTest, UndoAndRedoAreRegisteredWithoutMenuRowsAndRefreshed)
{
    Make();
    Kui::KuiCommand* undo = appObject->commands.Find("KuiUndo");
    Kui::KuiCommand* redo = appObject->commands.Find("KuiRedo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(undo->Undoable());
    EXPECT_EQ(undo->InvokerCount(), 0);
    EXPECT_EQ(redo->InvokerCount(), 0);
    // The refresh at the end of construction: an empty history offers neither.
    EXPECT_FALSE(undo->Enabled());
    EXPECT_FALSE(redo->Enabled());
}

TEST_F(KelvaneObjectTest, SettingsShapeTheWindowAndItsMenus)
{
    settings.WriteString("SETTINGS", "doublesize", "true");
    settings.WriteString("kel_startup_size", "width", "3000");
    settings.WriteString("kel_startup_size", "height", "100");
    settings.WriteString("avail_codes", "codes", "SIERRA|OXBOLT");
    settings.WriteString("prog_defs", "single_crystal", "true");
    settings.WriteString("prog_defs", "electrical", "true");
    Make();
    EXPECT_EQ(appObject->mainWindow->getWidth(), 3000);
    EXPECT_EQ(appObject->mainWindow->getHeight(), 1350);
    EXPECT_EQ(appObject->availableCodes, 48);
    EXPECT_EQ(Titles(), (std::vector<std::string>{"File", "Edit", "Cracks", "Loads", "Analysis", "Fatigue",
                                                  "Display", "SingleCrystal", "Electrical", "Advanced", "Help"}));
    // File's "Open..." takes the first menu id; its command is not built yet, so no command is bound.
    EXPECT_EQ(appObject->mainWindow->CommandOfId(KELMainWindow::ID_MENU_FIRST), nullptr);
}

}  // namespace
