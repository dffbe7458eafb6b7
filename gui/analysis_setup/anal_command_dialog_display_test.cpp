// The analysis command dialog on a display (label gui, under xvfb-run): its layout as the caller
// and the engineer see it (caption, title bar only, the 65-column read-only field in the fixed
// face, the Edit button with message 68), the Edit handler's effects on a second press too, and
// the field writing typed text into the command. A capture is kept as PNG in the working folder.
#include <string>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/analysis_setup/anal_command_dialog.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;

class AnalCommandDialogTest : public KelTest::KitWindowTest {};

TEST_F(AnalCommandDialogTest, LayoutCaptionTitleFieldAndFont)
{
    app->create();
    AnalCommandDialog dialog(window, "ANSYS Command Line");
    dialog.command.Set("\"/opt/ansys v19/bin/ansys\" -b -i \"part.cdb\" -o \"part.out\"");
    Show(&dialog);

    EXPECT_EQ(std::string(dialog.getTitle().text()), "FE Analysis Command");
    EXPECT_EQ(dialog.getDecorations() & (DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE | DECOR_MINIMIZE | DECOR_MAXIMIZE |
                                         DECOR_RESIZE | DECOR_MENU),
              FXuint(DECOR_TITLE | DECOR_CLOSE));
    EXPECT_EQ(dialog.getPadLeft(), 10);
    EXPECT_EQ(dialog.getPadTop(), 10);

    // Top to bottom: the caption, the sunken frame with the field, the Edit button.
    FXWindow* first = dialog.container->getFirst();
    auto* caption = dynamic_cast<FXLabel*>(first);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(std::string(caption->getText().text()), "ANSYS Command Line");
    auto* frame = dynamic_cast<FXVerticalFrame*>(first->getNext());
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->getFrameStyle() & FRAME_SUNKEN, 0u);
    EXPECT_EQ(frame->getFirst(), dialog.field);
    EXPECT_EQ(static_cast<FXWindow*>(dialog.editButton), frame->getNext());

    EXPECT_EQ(dialog.field->getNumColumns(), 65);
    EXPECT_FALSE(dialog.field->isEditable());
    EXPECT_EQ(std::string(dialog.field->getText().text()), dialog.command.Get().CStr());
    ASSERT_EQ(dialog.field->getFont(), dialog.font);
    EXPECT_EQ(dialog.font->getSize(), 120u);  // tenths of a point
    EXPECT_EQ(dialog.font->getWeight(), FXuint(FXFont::Normal));
    EXPECT_EQ(dialog.font->getSlant(), FXuint(FXFont::Straight));
    EXPECT_NE(std::string(dialog.font->getActualName().text()).find("DejaVu Sans Mono"), std::string::npos)
        << dialog.font->getActualName().text();

    EXPECT_EQ(std::string(dialog.editButton->getText().text()), "Edit");
    EXPECT_EQ(dialog.editButton->getTarget(), &dialog);
    EXPECT_EQ(dialog.editButton->getSelector(), 68u);
    EXPECT_EQ(dialog.editButton->getPadLeft(), 12);
    EXPECT_EQ(dialog.editButton->getPadRight(), 12);
    EXPECT_EQ(dialog.editButton->getPadTop(), 2);
    EXPECT_EQ(dialog.editButton->getPadBottom(), 2);
    EXPECT_EQ(dialog.editButton->getFrameStyle() & (FRAME_RAISED | FRAME_THICK), FXuint(FRAME_RAISED | FRAME_THICK));

    ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
    Capture(image, &dialog);
    Keep(image, "anal_command_dialog.png");
    EXPECT_GT(DarkPixels(image, dialog.field, &dialog), 0);  // the command is drawn
    dialog.hide();
}

TEST_F(AnalCommandDialogTest, EditSavesTheTextMakesTheFieldEditableAndRed)
{
    app->create();
    AnalCommandDialog dialog(window, "NASTRAN Command Line");
    dialog.command.Set("nastran part.bdf");
    Show(&dialog);
    const FXColor before = dialog.field->getTextColor();
    EXPECT_FALSE(dialog.edited);
    EXPECT_TRUE(dialog.savedText.IsEmpty());

    // The button's own route: its target and message.
    EXPECT_EQ(dialog.editButton->getTarget()->handle(dialog.editButton, FXSEL(SEL_COMMAND, 68), nullptr), 1);
    EXPECT_TRUE(dialog.edited);
    EXPECT_EQ(std::string(dialog.savedText.CStr()), "nastran part.bdf");
    EXPECT_TRUE(dialog.field->isEditable());
    EXPECT_EQ(dialog.field->getTextColor(), FXRGBA(255, 0, 0, 255));
    EXPECT_NE(before, dialog.field->getTextColor());

    // Typed text reaches the command through the field's own edit message.
    dialog.field->setFocus();
    dialog.field->setCursorPos(dialog.field->getText().length());
    FXString typed(" mem=2gb");
    dialog.field->handle(nullptr, FXSEL(SEL_COMMAND, FXTextField::ID_INSERT_STRING), (void*)typed.text());
    EXPECT_EQ(std::string(dialog.command.Get().CStr()), "nastran part.bdf mem=2gb");
    EXPECT_EQ(std::string(dialog.savedText.CStr()), "nastran part.bdf");

    // A second press saves the text as it then stands; nothing else changes.
    dialog.handle(nullptr, FXSEL(SEL_COMMAND, AnalCommandDialog::ID_EDIT), nullptr);
    EXPECT_EQ(std::string(dialog.savedText.CStr()), "nastran part.bdf mem=2gb");
    EXPECT_EQ(std::string(dialog.command.Get().CStr()), "nastran part.bdf mem=2gb");
    EXPECT_TRUE(dialog.edited);
    EXPECT_TRUE(dialog.field->isEditable());
    EXPECT_EQ(dialog.field->getTextColor(), FXRGBA(255, 0, 0, 255));

    ASSERT_TRUE(WaitFor([&] { return dialog.shown() && !app->hasChore(&dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog.getWidth(), dialog.getHeight());
    Capture(image, &dialog);
    Keep(image, "anal_command_dialog_edit.png");
    dialog.hide();
}

TEST_F(AnalCommandDialogTest, AcceptAndCancelEndTheModalRun)
{
    app->create();
    for (const bool accept : {true, false}) {
        AnalCommandDialog dialog(window, "Sierra Command Line");
        dialog.command.Set("sierra -i part.i");
        KelTest::TimedAction press([&dialog, accept] {
            FXButton* button = accept ? dialog.acceptButton : dialog.cancelButton;
            button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
        });
        app->addTimeout(&press, KelTest::TimedAction::ID_RUN, 150);
        EXPECT_EQ(dialog.execute(PLACEMENT_SCREEN), accept ? 1u : 0u);
        EXPECT_TRUE(press.ran);
        EXPECT_EQ(std::string(dialog.command.Get().CStr()), "sierra -i part.i");
    }
}

}  // namespace
