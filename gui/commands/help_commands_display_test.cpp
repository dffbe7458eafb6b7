// The About command on a display (run under xvfb-run): the About box runs modally over the main
// window with the version title, this build's number and date lines and the credits, the title
// in its large font, and closes with its Close button; its capture is kept as about_box.png.
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/app/kel_about_kel.hpp"
#include "gui/app/kel_main_window.hpp"
#include "gui/commands/base/command_set.hpp"
#include "testsupport/windows/app_window_testing.hpp"

namespace {

class AboutCommandTest : public KelTest::AppWindowTest<> {
protected:
    AboutCommandTest() : AppWindowTest(true) {}
};

KELAboutKEL* FindAbout(FX::FXApp* app)
{
    for (FX::FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) {
        if (auto* about = dynamic_cast<KELAboutKEL*>(w)) return about;
    }
    return nullptr;
}

TEST_F(AboutCommandTest, AboutRunsModallyWithTheBuildLinesAndClosesWithClose)
{
    Kui::KuiCommand* command = appObject->commands.Find("CmdAboutKEL");
    ASSERT_NE(command, nullptr);

    std::vector<std::string> texts;
    bool shown = false;
    FX::FXint titleHeight = 0;
    FX::FXint lineHeight = 0;
    KelTest::TimedAction look([&] {
        KELAboutKEL* about = FindAbout(app);
        if (about == nullptr) return;
        shown = about->shown() != 0;
        for (FX::FXWindow* child = about->Contents()->getFirst(); child != nullptr; child = child->getNext()) {
            auto* label = dynamic_cast<FX::FXLabel*>(child);
            if (label == nullptr || dynamic_cast<FX::FXButton*>(child) != nullptr) continue;
            if (texts.empty()) titleHeight = label->getHeight();
            else if (texts.size() == 1) lineHeight = label->getHeight();
            texts.push_back(label->getText().text());
        }
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, about->getWidth(), about->getHeight());
        Capture(image, about);
        Keep(image, "about_box.png");
        // What a click on Close sends: its message to its target.
        FX::FXButton* close = about->CloseButton();
        close->getTarget()->handle(close, FXSEL(FX::SEL_COMMAND, close->getSelector()), nullptr);
    });
    // Should the box not close, this ends its modal loop, and the test fails on `texts`.
    KelTest::TimedAction guard([&] { app->stopModal(); });
    app->addTimeout(&look, KelTest::TimedAction::ID_RUN, 300);
    app->addTimeout(&guard, KelTest::TimedAction::ID_RUN, 8000);
    EXPECT_EQ(command->Execute(), nullptr);
    app->removeTimeout(&guard, KelTest::TimedAction::ID_RUN);

    ASSERT_TRUE(look.ran);
    EXPECT_TRUE(shown);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0], appObject->title.CStr());
    EXPECT_EQ(texts[1], std::string("Build number: ") + KelAbout::BuildNumber());
    EXPECT_EQ(texts[2], std::string("Revision date: ") + KelAbout::BuildDate());
    EXPECT_GT(titleHeight, lineHeight + 4) << "the title is set in the large font";
    EXPECT_EQ(FindAbout(app), nullptr) << "the box is gone when the command returns";
}

}  // namespace
