// The language dialog on a display: it offers the names in order, cannot be closed from its
// title bar, and "&Save" ends its modal loop with the choice made (the first language when the
// user touches nothing).
#include "gui/app/framework/kel_language.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using KelTest::TimedAction;

class LanguageDialogTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        KelTest::PinLoadedLibraries();  // as every window test of the program: the GL driver stays loaded
        KelTest::KitWindowTest::TearDown();
    }

    // Runs the dialog modally; `step` runs inside the loop, then Save is pressed the way a click
    // reaches it. A guard ends a loop that Save failed to end.
    struct Run {
        FX::FXuint result = 99;
        int chosen = -1;
        bool stillShown = true;
    };
    Run RunDialog(const std::function<void(KELLanguage&)>& step)
    {
        KTools::List<KTools::String> names;
        names.Append("English");
        names.Append("Chinese");
        auto* dialog = new KELLanguage(app, names);
        Run run;
        TimedAction act([&] {
            if (step) step(*dialog);
            FX::FXButton* save = dialog->saveButton;  // as its click sends it
            save->getTarget()->handle(save, FXSEL(FX::SEL_COMMAND, save->getSelector()), nullptr);
            run.stillShown = dialog->shown();
        });
        TimedAction guard([&] { app->stopModal(dialog, 77); });
        app->addTimeout(&act, TimedAction::ID_RUN, 200);
        app->addTimeout(&guard, TimedAction::ID_RUN, 5000);
        run.result = dialog->execute(FX::PLACEMENT_SCREEN);
        app->removeTimeout(&guard, TimedAction::ID_RUN);
        run.chosen = dialog->chosen.Get();
        delete dialog;
        return run;
    }

    static std::vector<FX::FXRadioButton*> Radios(KELLanguage& dialog)
    {
        std::vector<FX::FXRadioButton*> out;
        FX::FXWindow* frame = dialog.getFirst();
        for (FX::FXWindow* w = frame->getFirst(); w != nullptr; w = w->getNext())
            if (auto* r = dynamic_cast<FX::FXRadioButton*>(w)) out.push_back(r);
        return out;
    }
};

TEST_F(LanguageDialogTest, BuiltWithTitleNamesInOrderAndACloseBox)
{
    Show();
    KTools::List<KTools::String> names;
    names.Append("English");
    names.Append("Chinese");
    KELLanguage dialog(app, names);
    EXPECT_EQ(std::string(dialog.getTitle().text()), "Language");
    // Escape and the title-bar X close it as every window does.
    EXPECT_NE(dialog.getDecorations() & FX::DECOR_CLOSE, 0u);
    EXPECT_NE(dialog.getDecorations() & FX::DECOR_TITLE, 0u);
    auto* label = dynamic_cast<FX::FXLabel*>(dialog.getFirst()->getFirst());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getText().text()), "Select a languge:");
    const std::vector<FX::FXRadioButton*> radios = Radios(dialog);
    ASSERT_EQ(radios.size(), 2u);
    EXPECT_EQ(std::string(radios[0]->getText().text()), "English");
    EXPECT_EQ(std::string(radios[1]->getText().text()), "Chinese");
    EXPECT_TRUE(radios[0]->getCheck());
    EXPECT_FALSE(radios[1]->getCheck());
    EXPECT_EQ(std::string(dialog.saveButton->getText().text()), "Save");  // the & marks the hot key
    EXPECT_TRUE(dialog.saveButton->getButtonStyle() & FX::BUTTON_DEFAULT);
    EXPECT_TRUE(dialog.saveButton->getButtonStyle() & FX::BUTTON_INITIAL);
}

TEST_F(LanguageDialogTest, SaveEndsTheLoopWithTheChoiceMade)
{
    Show();
    struct Case {
        int clicked;  // -1: no button touched
        int chosen;
    };
    for (const Case c : {Case{-1, 0}, Case{1, 1}, Case{0, 0}}) {
        const Run run = RunDialog([&](KELLanguage& dialog) {
            if (c.clicked < 0) return;
            FX::FXRadioButton* radio = Radios(dialog).at(c.clicked);
            radio->handle(radio, FXSEL(FX::SEL_COMMAND, FX::FXWindow::ID_SETVALUE), (void*)(FX::FXival)1);
            radio->getTarget()->handle(radio, FXSEL(FX::SEL_COMMAND, radio->getSelector()), (void*)(FX::FXival)1);
        });
        EXPECT_EQ(run.result, 0u) << "clicked " << c.clicked;
        EXPECT_EQ(run.chosen, c.chosen) << "clicked " << c.clicked;
        EXPECT_FALSE(run.stillShown) << "clicked " << c.clicked;
    }
}

}  // namespace
