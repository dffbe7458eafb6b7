// The message box, the status pop-up and the progress dialog on a display (label gui, under
// xvfb-run): the buttons each set shows, read from the window tree, the id each press answers
// through the modal loop, the texts of a compiled test catalogue, a math text drawn into the
// box, and the cancellation of the pop-ups. A capture of every window is kept as PNG in the
// test's working folder.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <fxkeys.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/kel_progress_dialog.hpp"
#include "gui/kit/dialogs/kel_status_message.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"

namespace {

namespace fs = std::filesystem;
using namespace FX;

using KelTest::TimedAction;

// A label as the toolkit shows it: the '&' marking the hot key is taken out of the text.
std::string Shown(const std::string& label)
{
    std::string shown;
    for (char c : label)
        if (c != '&') shown += c;
    return shown;
}

// The buttons of a window tree, depth first: left to right in a row.
void CollectButtons(FXWindow* window, std::vector<FXButton*>& buttons)
{
    for (FXWindow* w = window->getFirst(); w != nullptr; w = w->getNext()) {
        if (w->isMemberOf(FXMETACLASS(FXButton))) buttons.push_back(static_cast<FXButton*>(w));
        CollectButtons(w, buttons);
    }
}

std::vector<FXButton*> Buttons(FXWindow* window)
{
    std::vector<FXButton*> buttons;
    CollectButtons(window, buttons);
    return buttons;
}

// The window at the end of the focus chain.
FXWindow* FocusLeaf(FXWindow* window)
{
    while (window->getFocus() != nullptr) window = window->getFocus();
    return window;
}

// Presses a button as the pointer does: the button sends its command to its target.
void Press(FXButton* button)
{
    ASSERT_NE(button->getTarget(), nullptr);
    button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
}

// Ends a modal loop that a failed test action left running, with a result no button answers.
void EndModalLoop()
{
    ADD_FAILURE() << "the modal loop did not end";
    FXApp::instance()->stopModal(FXApp::instance()->getModalWindow(), 1);
}

struct ButtonSet {
    const char* name;
    FXuint options;
    std::vector<std::string> labels;  // left to right
    std::vector<FXuint> ids;
    int initial;  // index of the button with the initial focus
};

const std::vector<ButtonSet>& Sets()
{
    static const std::vector<ButtonSet> sets = {
        {"ok", MBOX_OK, {"&OK"}, {64}, 0},
        {"ok_cancel", MBOX_OK_CANCEL, {"&OK", "&Cancel"}, {64, 65}, 0},
        {"yes_no", MBOX_YES_NO, {"&Yes", "&No"}, {62, 63}, 0},
        {"yes_no_cancel", MBOX_YES_NO_CANCEL, {"&Yes", "&No", "&Cancel"}, {62, 63, 65}, 0},
        {"quit_cancel", MBOX_QUIT_CANCEL, {"&Quit", "&Cancel"}, {66, 65}, 0},
        {"quit_save_cancel", MBOX_QUIT_SAVE_CANCEL, {"&Quit", "&Save", "&Cancel"}, {66, 67, 65}, 1},
        {"skip_skipall_cancel", MBOX_SKIP_SKIPALL_CANCEL, {"&Skip", "Skip &All", "&Cancel"}, {68, 69, 65}, 0},
        {"save_cancel_dontsave", MBOX_SAVE_CANCEL_DONTSAVE, {"&Don't Save", "&Cancel", "&Save"}, {63, 65, 67}, 2},
    };
    return sets;
}

// The boxes' owner is the fixture's main window, created but never shown.
class MessageBoxDisplayTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        if (HasFatalFailure()) return;
        owner = window;
        app->create();
    }

    // Whether the rectangle of `widget` in the capture of `top` holds a pixel far darker than
    // the base colour: its text, icon or frame has been drawn.
    bool HasDarkPixel(const FXImage& image, const FXWindow* top, const FXWindow* widget) const
    {
        return DarkPixels(image, widget, top) > 0;
    }

    // Runs `box` modally; `during` runs from a timer inside the loop. Answers the modal result.
    FXuint ExecuteWith(KELMessageBox& box, std::function<void()> during)
    {
        TimedAction action(std::move(during));
        app->addTimeout(&action, TimedAction::ID_RUN, 30);
        // A loop the action fails to end would hang the test: a second timer ends it with 0.
        TimedAction guard(EndModalLoop);
        app->addTimeout(&guard, TimedAction::ID_RUN, 5000);
        const FXuint result = box.execute(PLACEMENT_SCREEN);
        app->removeTimeout(&action, TimedAction::ID_RUN);
        app->removeTimeout(&guard, TimedAction::ID_RUN);
        EXPECT_TRUE(action.ran);
        EXPECT_FALSE(box.shown()) << "the box hides when it answers";
        return result;
    }

    FXMainWindow* owner = nullptr;
};

TEST_F(MessageBoxDisplayTest, EachButtonSetShowsItsButtonsAndEachPressAnswersItsId)
{
    std::unique_ptr<FXIcon> icon(KELMessageBox::MakeWarningIcon(app));
    for (const ButtonSet& set : Sets()) {
        SCOPED_TRACE(set.name);
        {
            KELMessageBox box(owner, "Question", "Do you want to go on?", icon.get(), false, set.options);
            Show(&box);
            const std::vector<FXButton*> buttons = Buttons(&box);
            std::vector<std::string> labels;
            for (FXButton* b : buttons) labels.push_back(b->getText().text());
            std::vector<std::string> expected;
            for (const std::string& l : set.labels) expected.push_back(Shown(l));
            EXPECT_EQ(labels, expected);
            ASSERT_EQ(buttons.size(), set.ids.size());
            for (std::size_t i = 0; i < buttons.size(); ++i) {
                EXPECT_EQ(buttons[i]->getSelector(), set.ids[i]) << labels[i];
                EXPECT_EQ((buttons[i]->getButtonStyle() & BUTTON_INITIAL) != 0, int(i) == set.initial) << labels[i];
                if (i > 0) {
                    int xPrev = 0, yPrev = 0, x = 0, y = 0;
                    buttons[i - 1]->translateCoordinatesTo(xPrev, yPrev, &box, 0, 0);
                    buttons[i]->translateCoordinatesTo(x, y, &box, 0, 0);
                    EXPECT_GE(x, xPrev + buttons[i - 1]->getWidth()) << labels[i] << " stands right of the one before";
                }
            }
            EXPECT_EQ(FocusLeaf(&box), buttons[set.initial]);
            FXPNGImage image(app, nullptr, IMAGE_KEEP, box.getWidth(), box.getHeight());
            Capture(image, &box);
            Keep(image, std::string("message_box_") + set.name + ".png");
            for (FXButton* b : buttons) EXPECT_TRUE(HasDarkPixel(image, &box, b)) << b->getText().text();
            EXPECT_TRUE(HasDarkPixel(image, &box, box.MessageLabel()));
            box.hide();
        }
        for (std::size_t i = 0; i < set.ids.size(); ++i) {
            KELMessageBox box(owner, "Question", "Do you want to go on?", icon.get(), false, set.options);
            FXButton* button = Buttons(&box)[i];
            EXPECT_EQ(ExecuteWith(box, [button] { Press(button); }), set.ids[i]) << set.labels[i];
        }
    }
    if (::testing::Test::HasFailure()) return;
    // In the save set the Don't Save button stands at the left, Cancel and Save together at the
    // right: seen in a box made wider than its buttons need.
    KELMessageBox box(owner, "Save", "Save the changes?", nullptr, false, MBOX_SAVE_CANCEL_DONTSAVE);
    Show(&box);
    box.resize(600, box.getHeight());
    Show(&box);
    ASSERT_EQ(box.getWidth(), 600);
    const std::vector<FXButton*> buttons = Buttons(&box);
    int xDont = 0, xCancel = 0, xSave = 0, y = 0;
    buttons[0]->translateCoordinatesTo(xDont, y, &box, 0, 0);
    buttons[1]->translateCoordinatesTo(xCancel, y, &box, 0, 0);
    buttons[2]->translateCoordinatesTo(xSave, y, &box, 0, 0);
    EXPECT_LT(xDont, 30);
    EXPECT_GT(xCancel - (xDont + buttons[0]->getWidth()), 200);
    EXPECT_EQ(xSave - (xCancel + buttons[1]->getWidth()), 4) << "Cancel and Save 4 pixels apart";
    EXPECT_EQ(buttons[1]->getWidth(), buttons[2]->getWidth()) << "Cancel and Save of one width";
    EXPECT_GT(xSave + buttons[2]->getWidth(), 600 - 30);
    box.hide();
}

TEST_F(MessageBoxDisplayTest, ClosingOrEscapeAnswersCancelInEverySet)
{
    std::vector<FXuint> sets;
    for (const ButtonSet& set : Sets()) sets.push_back(set.options);
    sets.push_back(0);  // no buttons at all
    for (FXuint options : sets) {
        SCOPED_TRACE(options);
        KELMessageBox closed(owner, "Close", "Closed by the window frame", nullptr, false, options);
        EXPECT_EQ(ExecuteWith(closed, [&closed] { closed.handle(&closed, FXSEL(SEL_CLOSE, 0), nullptr); }), 65u);
        KELMessageBox escaped(owner, "Escape", "Left with Escape", nullptr, false, options);
        EXPECT_EQ(ExecuteWith(escaped,
                              [&escaped] {
                                  FXEvent event;
                                  event.type = SEL_KEYPRESS;
                                  event.code = KEY_Escape;
                                  event.state = 0;
                                  escaped.handle(&escaped, FXSEL(SEL_KEYPRESS, 0), &event);
                              }),
                  65u);
    }
    KELMessageBox none(owner, "None", "No buttons", nullptr, false, 0);
    EXPECT_TRUE(Buttons(&none).empty());
}

TEST_F(MessageBoxDisplayTest, MathTextIsDrawnIntoTheBoxByTheRenderer)
{
    std::unique_ptr<FXIcon> icon(KELMessageBox::MakeInfoIcon(app));
    KELMessageBox box(owner, "Stress intensity", "$K_I = \\sigma\\sqrt{\\pi a}$", icon.get(), true, MBOX_OK);
    Show(&box);
    FXLabel* label = box.MessageLabel();
    EXPECT_STREQ(label->getText().text(), "") << "math text is shown as an image, never as its source";
    ASSERT_NE(label->getIcon(), nullptr);
    EXPECT_GT(label->getIcon()->getWidth(), 20);
    EXPECT_GT(label->getIcon()->getHeight(), 8);
    FXPNGImage image(app, nullptr, IMAGE_KEEP, box.getWidth(), box.getHeight());
    Capture(image, &box);
    Keep(image, "message_box_math.png");
    EXPECT_TRUE(HasDarkPixel(image, &box, label)) << "the rendered math shows ink inside the box";
    box.hide();
}

TEST_F(MessageBoxDisplayTest, ShortcutsShowTheirIconAndAnswerOk)
{
    struct Case {
        const char* name;
        FXuint (*show)(FXWindow*, const KTools::String&, const FXString&);
    } cases[] = {{"error", KELMessageBox::ShowError},
                 {"info", KELMessageBox::ShowInfo},
                 {"warning", KELMessageBox::ShowWarning}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The shortcut's box is found as the modal window while its loop runs.
        TimedAction action([this] {
            FXWindow* modal = app->getModalWindow();
            ASSERT_NE(modal, nullptr);
            std::vector<FXButton*> buttons = Buttons(modal);
            ASSERT_EQ(buttons.size(), 1u) << modal->getClassName();
            EXPECT_STREQ(buttons[0]->getText().text(), "OK");
            Press(buttons[0]);
        });
        app->addTimeout(&action, TimedAction::ID_RUN, 30);
        TimedAction guard(EndModalLoop);
        app->addTimeout(&guard, TimedAction::ID_RUN, 5000);
        EXPECT_EQ(c.show(owner, "Caption", "A message"), 64u);
        app->addTimeout(&action, TimedAction::ID_RUN, 30);  // again, before any window exists
        EXPECT_EQ(c.show(nullptr, "Caption", "No owner"), 64u);
        app->removeTimeout(&guard, TimedAction::ID_RUN);
        EXPECT_TRUE(action.ran);
    }
    // The icons are the 32 x 32 pictures they are said to be, with a transparent surround.
    for (FXIcon* (*make)(FXApp*) : {KELMessageBox::MakeErrorIcon, KELMessageBox::MakeInfoIcon,
                                     KELMessageBox::MakeWarningIcon}) {
        std::unique_ptr<FXIcon> icon(make(app));
        EXPECT_EQ(icon->getWidth(), 32);
        EXPECT_EQ(icon->getHeight(), 32);
        EXPECT_EQ(icon->getTransparentColor(), FXRGB(192, 192, 192));
    }
}

TEST_F(MessageBoxDisplayTest, ProductionPrompterShowsTheBoxOfTheKindAndAnswersThePressedButton)
{
    UiPrompter& prompter = UiPrompter::Current();
    TimedAction action([this] {
        FXWindow* modal = app->getModalWindow();
        ASSERT_NE(modal, nullptr);
        ASSERT_TRUE(modal->isMemberOf(FXMETACLASS(KELMessageBox)));
        EXPECT_STREQ(static_cast<FXTopWindow*>(modal)->getTitle().text(), "Overwrite");
        std::vector<FXButton*> buttons = Buttons(modal);
        ASSERT_EQ(buttons.size(), 2u);  // a question asks Yes or No
        Press(buttons[1]);
    });
    app->addTimeout(&action, TimedAction::ID_RUN, 30);
    TimedAction guard(EndModalLoop);
    app->addTimeout(&guard, TimedAction::ID_RUN, 5000);
    EXPECT_EQ(prompter.Message(MessageKind::Question, owner, "Overwrite", "Overwrite the file?"), 63u);
    app->removeTimeout(&guard, TimedAction::ID_RUN);
    EXPECT_TRUE(action.ran);
}

// The production prompter places its box over the window it is asked for from: over a shown
// owner, over the nearest shown window above an owner that is not on the screen yet (a dialog
// still being built, whose box otherwise went to the screen's corner at 10, 10), and over a
// shown dialog rather than the main window under it. The windows stand apart from the screen's
// centre, so a box centred on the screen would be over none of them.
TEST_F(MessageBoxDisplayTest, TheProductionPrompterPlacesItsBoxOverItsOwner)
{
    auto* main = new FXMainWindow(app, "Owner main", nullptr, nullptr, DECOR_ALL, 0, 0, 360, 260);
    auto* dialog = new FXDialogBox(main, "Owner dialog", DECOR_ALL, 0, 0, 300, 200);
    auto* building = new FXDialogBox(main, "Being built", DECOR_ALL, 0, 0, 300, 200);
    auto* inBuilding = new FXHorizontalFrame(building, LAYOUT_FILL_X);
    main->create();
    main->show(PLACEMENT_DEFAULT);
    dialog->create();
    dialog->show(PLACEMENT_DEFAULT);
    building->create();  // made, as a dialog is while it builds its pages, but not shown
    const int rootW = app->getRootWindow()->getWidth(), rootH = app->getRootWindow()->getHeight();
    main->move(40, rootH / 2 - 130);
    dialog->move(rootW - 340, rootH - 240);
    // Where a window is on the screen, as the server has it.
    auto rect = [&](FXWindow* w) {
        int x = 0, y = 0;
        w->translateCoordinatesTo(x, y, app->getRootWindow(), 0, 0);
        return std::array<int, 4>{x, y, w->getWidth(), w->getHeight()};
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            RunIdle();
            const auto m = rect(main), d = rect(dialog);
            return main->shown() && dialog->shown() && m[0] < rootW / 2 - m[2] / 2 && d[0] > rootW / 2;
        },
        "the two owners shown apart from the screen's centre"));

    struct Case {
        const char* what;
        FXWindow* askedFrom;
        FXWindow* over;
    };
    const Case cases[] = {
        {"a shown main window", main, main},
        {"a frame of a dialog not shown yet", inBuilding, main},
        {"a shown dialog", dialog, dialog},
    };
    for (const Case& c : cases) {
        std::array<int, 4> box{};
        bool seen = false;
        // Polls until the box is on the screen, then reads where it is and answers OK.
        std::function<void()> look;
        TimedAction poll([&] { look(); });
        look = [&] {
            auto* modal = static_cast<FXTopWindow*>(app->getModalWindow());
            if (modal == nullptr || !modal->shown()) {
                app->addTimeout(&poll, TimedAction::ID_RUN, 20);
                return;
            }
            app->flush(true);
            box = rect(modal);
            seen = true;
            if (c.askedFrom == inBuilding) {
                // The error box as it opens over the main window, with its error icon.
                FXPNGImage image(app, nullptr, IMAGE_KEEP, modal->getWidth(), modal->getHeight());
                Capture(image, modal);
                Keep(image, "message_box_over_owner.png");
            }
            std::vector<FXButton*> buttons = Buttons(modal);
            if (!buttons.empty()) Press(buttons[0]);
        };
        app->addTimeout(&poll, TimedAction::ID_RUN, 20);
        TimedAction guard(EndModalLoop);
        app->addTimeout(&guard, TimedAction::ID_RUN, 10000);
        MessageBoxPrompter prompter;
        EXPECT_EQ(prompter.Message(MessageKind::Error, c.askedFrom, "Placed", "Where is this box?", MBOX_OK), 64u)
            << c.what;
        app->removeTimeout(&guard, TimedAction::ID_RUN);
        app->removeTimeout(&poll, TimedAction::ID_RUN);
        ASSERT_TRUE(seen) << c.what;
        const auto o = rect(c.over);
        const int cx = box[0] + box[2] / 2, cy = box[1] + box[3] / 2;
        EXPECT_TRUE(cx >= o[0] && cx <= o[0] + o[2] && cy >= o[1] && cy <= o[1] + o[3])
            << c.what << ": box centre (" << cx << ", " << cy << ") outside " << o[0] << ", " << o[1] << " " << o[2]
            << " x " << o[3];
    }
    delete building;
    delete dialog;
    delete main;
}

// A long error through the production prompter, asked from a window at the screen's right edge:
// one line of about 3,000 px (the load check's refusal) is wrapped into a box no wider than nine
// tenths of the screen, and a text taller than the screen scrolls in a box that can be made
// larger, its last line saying that the whole text is kept in the log file, which holds it.
TEST_F(MessageBoxDisplayTest, ALongErrorOpensInABoxOnTheScreenWithItsLastLineVisible)
{
    const std::string logFile = home + "/kel_warn_err.txt";
    KTools::Logger& log = KTools::Logger::Instance();
    log.CloseHandlers();
    log.AddFileHandler(logFile.c_str());
    std::string wide = "Error: \nThe loads cannot be checked:";
    for (int i = 0; i < 24; ++i) wide += " set LOAD_" + std::to_string(i) + " holds no node;";
    wide += " ways on: give each set its nodes, or take the set out of the load schedule.";
    std::string tall = "Error: \nThe deck holds elements of no known type:";
    for (int i = 0; i < 150; ++i) tall += "\n    element " + std::to_string(1000 + i) + " of type XYZ" + std::to_string(i);
    tall += "\nways on: map these types in the deck's reader, or remove the elements.";

    auto* main = new FXMainWindow(app, "Owner at the edge", nullptr, nullptr, DECOR_ALL, 0, 0, 360, 260);
    main->create();
    main->show(PLACEMENT_DEFAULT);
    const int rootW = app->getRootWindow()->getWidth(), rootH = app->getRootWindow()->getHeight();
    main->move(rootW - 380, 40);
    auto rect = [&](FXWindow* w) {
        int x = 0, y = 0;
        w->translateCoordinatesTo(x, y, app->getRootWindow(), 0, 0);
        return std::array<int, 4>{x, y, w->getWidth(), w->getHeight()};
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            RunIdle();
            return main->shown() && rect(main)[0] > rootW / 2;
        },
        "the owner shown at the right edge"));
    auto onScreen = [&](const std::array<int, 4>& r) {
        return r[0] >= 0 && r[1] >= 0 && r[0] + r[2] <= rootW && r[1] + r[3] <= rootH;
    };

    struct Case {
        const char* what;
        const std::string* text;
        bool scrolls;
        const char* shot;
    };
    const Case cases[] = {
        {"one line of 3,000 px: wrapped", &wide, false, "message_box_long_line_screen.png"},
        {"taller than the screen: scrolled", &tall, true, "message_box_tall_text_screen.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int fullWidth = app->getNormalFont()->getTextWidth(c.text->c_str(), static_cast<FXuint>(c.text->size()));
        if (!c.scrolls) {
            EXPECT_GT(fullWidth, rootW) << "the line is wider than the screen unwrapped";
        }
        bool seen = false;
        std::function<void()> look;
        TimedAction poll([&] { look(); });
        look = [&] {
            auto* modal = static_cast<KELMessageBox*>(app->getModalWindow());
            if (modal == nullptr || !modal->shown()) {
                app->addTimeout(&poll, TimedAction::ID_RUN, 20);
                return;
            }
            RunIdle();
            app->flush(true);
            seen = true;
            const auto box = rect(modal);
            EXPECT_TRUE(onScreen(box)) << box[0] << ", " << box[1] << " " << box[2] << " x " << box[3];
            EXPECT_LE(box[2], rootW * 9 / 10);
            EXPECT_LE(box[3], rootH * 9 / 10 + modal->getApp()->getNormalFont()->getFontHeight() + 8);
            const std::string shown = modal->MessageLabel()->getText().text();
            EXPECT_NE(shown.find('\n'), std::string::npos) << "wrapped or on lines of its own";
            // The text's last line, or under a scrolled text the note, lies inside the screen.
            FXWindow* last = c.scrolls ? static_cast<FXWindow*>(modal->KeptNoteLabel())
                                       : static_cast<FXWindow*>(modal->MessageLabel());
            ASSERT_NE(last, nullptr);
            EXPECT_TRUE(onScreen(rect(last)));
            EXPECT_EQ(modal->TextScroller() != nullptr, c.scrolls);
            EXPECT_EQ(modal->KeptNoteLabel() != nullptr, c.scrolls);
            EXPECT_EQ((modal->getDecorations() & DECOR_RESIZE) != 0, c.scrolls);
            if (c.scrolls) {
                const std::string note = modal->KeptNoteLabel()->getText().text();
                std::string unwrapped;
                for (const char ch : note) unwrapped += ch == '\n' ? ' ' : ch;
                EXPECT_NE(unwrapped.find(logFile), std::string::npos) << note;
                EXPECT_TRUE(onScreen(rect(modal->TextScroller())));
            } else {
                EXPECT_NE(shown.find("take the set out of the load schedule."), std::string::npos) << "the end is there";
            }
            // The screen as the user sees it, the box over its owner.
            FXPNGImage screen(app, nullptr, IMAGE_KEEP, rootW, rootH);
            screen.create();
            {
                FXDCWindow dc(&screen);
                dc.clipChildren(false);
                dc.drawArea(app->getRootWindow(), 0, 0, rootW, rootH, 0, 0);
            }
            screen.restore();
            Keep(screen, c.shot);
            std::vector<FXButton*> buttons = Buttons(modal);
            if (!buttons.empty()) Press(buttons[0]);
        };
        app->addTimeout(&poll, TimedAction::ID_RUN, 20);
        TimedAction guard(EndModalLoop);
        app->addTimeout(&guard, TimedAction::ID_RUN, 10000);
        MessageBoxPrompter prompter;
        EXPECT_EQ(prompter.Message(MessageKind::Error, main, "KELVANE Error", c.text->c_str(), MBOX_OK), 64u);
        app->removeTimeout(&guard, TimedAction::ID_RUN);
        app->removeTimeout(&poll, TimedAction::ID_RUN);
        ASSERT_TRUE(seen);
    }
    // The scrolled text is in the log whole, its last line too; the wrapped one, shown whole, is not.
    const std::string kept = KelTest::ReadFile(logFile);
    EXPECT_NE(kept.find("element 1149 of type XYZ149\nways on: map these types"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("LOAD_0"), std::string::npos);
    log.CloseHandlers();
    delete main;
}

// A pop-up whose lines are shorter than its title is wide enough for the whole title beside the
// frame's buttons (it was cut to "An... tus").
TEST_F(MessageBoxDisplayTest, AStatusPopupShowsItsWholeTitle)
{
    KELStatusMessage status(owner, "Analysis Status: solving the cracked model");
    status.AddLine("ccx");
    EXPECT_TRUE(status.Show(false));
    Show(&status);
    EXPECT_TRUE(status.Show(true));
    EXPECT_GT(status.getWidth(), app->getNormalFont()->getTextWidth(status.getTitle()) + 60);
}

TEST_F(MessageBoxDisplayTest, StatusPopupAnswersFalseOnceCancelledAndHandlesNoEventsThen)
{
    KELStatusMessage status(owner, "Inserting the flaw");
    FXLabel* first = status.AddLine("Meshing the crack front");
    FXLabel* second = status.AddLine("Remeshing the region");
    ASSERT_EQ(status.lines.Count(), 2);
    EXPECT_EQ(status.lines[0], first);
    EXPECT_EQ(status.lines[1], second);
    EXPECT_FALSE(status.shown());
    EXPECT_TRUE(status.Show(false));
    EXPECT_TRUE(status.id() != 0) << "the first Show makes the windows";
    EXPECT_FALSE(status.shown()) << "made hidden: only its owner puts it on the screen";
    EXPECT_TRUE(status.Show(true));
    EXPECT_FALSE(status.shown()) << "a refresh does not show a hidden pop-up either";
    Show(&status);
    first->setText("Meshing the crack front: done");
    EXPECT_TRUE(status.Show(true));
    FXLabel* third = status.AddLine("Writing the model");  // added after the windows exist
    EXPECT_TRUE(third->id() != 0) << "a late line is created with the pop-up";
    EXPECT_TRUE(status.Show(true));
    FXPNGImage image(app, nullptr, IMAGE_KEEP, status.getWidth(), status.getHeight());
    Capture(image, &status);
    Keep(image, "status_message.png");
    for (int i = 0; i < status.lines.Count(); ++i) EXPECT_TRUE(HasDarkPixel(image, &status, status.lines[i]));
    // The pop-up grows to show the longer line and the added one whole, the Cancel button too.
    EXPECT_GE(status.getWidth(), status.getDefaultWidth());
    EXPECT_GE(status.getHeight(), status.getDefaultHeight());

    // A pending timer runs in Show(false) while the pop-up is live.
    TimedAction before([] {});
    app->addTimeout(&before, TimedAction::ID_RUN, 0);
    EXPECT_TRUE(PollFor([&] {
        EXPECT_TRUE(status.Show(false));
        return before.ran;
    }, "the pending timer to run in Show(false)"));

    const std::vector<FXButton*> buttons = Buttons(&status);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_STREQ(buttons[0]->getText().text(), "Cancel");
    EXPECT_EQ(buttons[0]->getSelector(), 62u);
    Press(buttons[0]);
    TimedAction after([] {});
    app->addTimeout(&after, TimedAction::ID_RUN, 0);
    // fixed wait: the zero timer falls due, so that a cancelled pop-up that still took events
    // would run it; it must NOT run
    ::usleep(5000);
    EXPECT_FALSE(status.Show(false));
    EXPECT_FALSE(status.Show(true));
    EXPECT_FALSE(status.Show(false)) << "a cancelled pop-up stays cancelled";
    EXPECT_FALSE(after.ran) << "no event is handled once cancelled";
    app->removeTimeout(&after, TimedAction::ID_RUN);
    status.hide();
}

TEST_F(MessageBoxDisplayTest, WorkStatusIsUpWhileTheWorkRunsTakesEventsAtItsPollsAndItsCancelStopsTheWork)
{
    {
        KELWorkStatus work(owner, "Import Status", "Reading deck.inp ...");
        KELStatusMessage* status = work.window;
        EXPECT_TRUE(status->shown()) << "up before the work starts";
        EXPECT_STREQ(status->getTitle().text(), "Import Status");
        ASSERT_EQ(status->lines.Count(), 1);
        EXPECT_TRUE(status->lines[0]->isEnabled()) << "the work's one line is lit";
        FXPNGImage image(app, nullptr, IMAGE_KEEP, status->getWidth(), status->getHeight());
        Capture(image, status);
        Keep(image, "work_status.png");
        EXPECT_TRUE(HasDarkPixel(image, status, status->lines[0]));

        // The work's questions to the cancel poll take the pending events: a timer runs.
        TimedAction pending([] {});
        app->addTimeout(&pending, TimedAction::ID_RUN, 0);
        EXPECT_TRUE(PollFor([&] {
            EXPECT_FALSE(KTools::CancelRequested());
            return pending.ran;
        }, "the cancel poll to run the pending timer"));

        const std::vector<FXButton*> buttons = Buttons(status);
        ASSERT_EQ(buttons.size(), 1u);
        Press(buttons[0]);
        // Events are taken at most every few tens of milliseconds: the press is seen at the next.
        EXPECT_TRUE(PollFor([] { return KTools::CancelRequested(); }, "the cancel poll to see the press"));
        EXPECT_TRUE(work.Stopped());
        EXPECT_TRUE(KTools::CancelRequested()) << "a stop holds";
    }
    EXPECT_FALSE(KTools::CancelRequested()) << "the poll went with the pop-up";
    // An owner with nothing on the screen (a page built but never made): the work runs bare.
    auto* unmade = new FXMainWindow(app, "not made");
    {
        KELWorkStatus work(unmade, "Import Status", "Reading deck.inp ...");
        EXPECT_EQ(work.window, nullptr);
        EXPECT_FALSE(KTools::CancelRequested());
        EXPECT_FALSE(work.Stopped());
        EXPECT_EQ(work.StopText("Cancelled."), "Cancelled.");
    }
    delete unmade;
    for (FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext())
        EXPECT_EQ(dynamic_cast<KELStatusMessage*>(w), nullptr) << "the pop-up went with its scope";
}

// What a followed program writes while the work waits for it shows under the progress line of
// the work's pop-up, the program by its file name, each line in its turn.
TEST_F(MessageBoxDisplayTest, AFollowedProgramsLinesShowOnTheWorksPopup)
{
    KELWorkStatus work(owner, "Analysis Status", "Doing FEM Analysis...");
    ASSERT_NE(work.window, nullptr);
    EXPECT_STREQ(work.window->NoteText().text(), "");
    std::vector<std::string> shown;
    const KTools::OutputLines follow = [&](const std::string& line) {
        KTools::NoteProgramLine("/opt/codes/abaqus", line);
        shown.push_back(work.window->NoteText().text());
    };
    const KTools::ChildOutcome outcome = KTools::RunChild(
        {"sh", "-c", "printf 'waiting for 256 MB of memory\\nwaited 1.5 s for memory\\n'"}, "", nullptr, follow);
    EXPECT_EQ(outcome.exitStatus, 0);
    const std::vector<std::string> want = {"abaqus: waiting for 256 MB of memory", "abaqus: waited 1.5 s for memory"};
    EXPECT_EQ(shown, want);
    EXPECT_EQ(std::string(work.window->ProgressText().text()).find("abaqus"), std::string::npos)
        << "the note is a line of its own";
}

// A followed program's line wider than the screen (a solver's echo of a long path) neither widens
// the work's pop-up past the share of the screen a message box takes nor pushes it off the
// screen's right edge: the line is cut with a mark, and the pop-up grown from the middle of the
// screen stays on it, its Cancel in reach.
TEST_F(MessageBoxDisplayTest, AFollowedProgramsLongLineKeepsTheWorksPopupOnTheScreen)
{
    const int rootW = app->getRootWindow()->getWidth(), rootH = app->getRootWindow()->getHeight();
    KELWorkStatus work(owner, "Analysis Status", "Doing FEM Analysis...");
    KELStatusMessage* status = work.window;
    ASSERT_NE(status, nullptr);
    std::string line = "ccx: reading /home/user/cases/lug with a pin hole/step_001";
    while (app->getNormalFont()->getTextWidth(line.c_str(), static_cast<FXuint>(line.size())) < 2 * rootW)
        line += "/the same folder again";
    line += "/END.inp";
    status->ShowNote(line);
    EXPECT_TRUE(status->Show(true));
    auto rect = [&](FXWindow* w) {
        int x = 0, y = 0;
        w->translateCoordinatesTo(x, y, app->getRootWindow(), 0, 0);
        return std::array<int, 4>{x, y, w->getWidth(), w->getHeight()};
    };
    // The window manager places and sizes the frame: the pop-up as the screen shows it.
    ASSERT_TRUE(WaitFor(
        [&] {
            RunIdle();
            const auto r = rect(status);
            return status->shown() && r[2] > 300 && r[0] + r[2] <= rootW;
        },
        "the grown pop-up within the screen"));
    const auto box = rect(status);
    EXPECT_GE(box[0], 0);
    EXPECT_LE(box[0] + box[2], rootW) << box[0] << " + " << box[2];
    EXPECT_LE(box[2], rootW * 9 / 10);
    EXPECT_LE(box[1] + box[3], rootH);
    const std::string note = status->NoteText().text();
    ASSERT_GT(note.size(), 3u);
    EXPECT_EQ(note.substr(note.size() - 3), "...");
    EXPECT_EQ(line.rfind(note.substr(0, note.size() - 3), 0), 0u) << "the note is the line's head";
    const std::vector<FXButton*> buttons = Buttons(status);
    ASSERT_EQ(buttons.size(), 1u);
    const auto cancel = rect(buttons[0]);
    EXPECT_LE(cancel[0] + cancel[2], rootW) << "Cancel in reach";
    FXPNGImage screen(app, nullptr, IMAGE_KEEP, rootW, rootH);
    screen.create();
    {
        FXDCWindow dc(&screen);
        dc.clipChildren(false);
        dc.drawArea(app->getRootWindow(), 0, 0, rootW, rootH, 0, 0);
    }
    screen.restore();
    Keep(screen, "work_status_long_note_screen.png");
}

TEST_F(MessageBoxDisplayTest, ProgressDialogFollowsTheBarAndReportsCancelUntilStartedAgain)
{
    KELProgressDialog progress(owner, "Reading results", "Reading the result file", true);
    progress.Start();
    EXPECT_TRUE(progress.shown());
    EXPECT_EQ(progress.Bar()->getProgress(), 0u);
    EXPECT_EQ(progress.Bar()->getTotal(), 100u);
    EXPECT_TRUE(progress.SetProgress(40));
    EXPECT_EQ(progress.Bar()->getProgress(), 40u);
    Show(&progress);
    FXPNGImage image(app, nullptr, IMAGE_KEEP, progress.getWidth(), progress.getHeight());
    Capture(image, &progress);
    Keep(image, "progress_dialog.png");
    // The bar is filled 40 % of its inner width with the bar colour, from the left.
    FXProgressBar* bar = progress.Bar();
    int x0 = 0, y0 = 0;
    bar->translateCoordinatesTo(x0, y0, &progress, 0, 0);
    int filled = 0;
    for (int x = x0; x < x0 + bar->getWidth(); ++x)
        if (image.getPixel(x, y0 + bar->getHeight() / 2) == bar->getBarColor()) ++filled;
    const int inner = bar->getWidth() - 2 * 2 - 2 * bar->getBorderWidth();  // padding 2, the bar's border
    EXPECT_NEAR(filled, 0.4 * inner, 3) << "inner width " << inner;

    const std::vector<FXButton*> buttons = Buttons(&progress);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_STREQ(buttons[0]->getText().text(), "Cancel");
    Press(buttons[0]);
    EXPECT_FALSE(progress.SetProgress(50)) << "the first call after Cancel";
    EXPECT_FALSE(progress.SetProgress(60));
    progress.Start();  // a new start forgets the cancellation
    EXPECT_EQ(progress.Bar()->getProgress(), 0u);
    EXPECT_TRUE(progress.SetProgress(10));
    progress.Close();
    EXPECT_FALSE(progress.shown());

    KELProgressDialog plain(owner, "Writing the movie", "Writing frames", false);
    EXPECT_TRUE(Buttons(&plain).empty());
    plain.Start();
    for (int percent : {0, 50, 100, 150}) EXPECT_TRUE(plain.SetProgress(percent)) << percent;
    EXPECT_EQ(plain.Bar()->getProgress(), 100u);
    plain.Close();
}

// Last in the file: a loaded catalogue stays loaded for the rest of the process.
TEST_F(MessageBoxDisplayTest, ButtonLabelsAndCallerTextsComeFromTheCatalogue)
{
    const fs::path dir = fs::path(home) / "catalogue";
    fs::create_directories(dir);
    {
        std::ofstream po(dir / "testlang.po");
        po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
           << "msgid \"&Yes\"\nmsgstr \"&Jawohl\"\n\n"
           << "msgid \"Overwrite the file?\"\nmsgstr \"Die Datei ueberschreiben?\"\n";
    }
    ASSERT_EQ(KelTest::RunProgram({"msgfmt", "-o", (dir / "testlang.mo").string(), (dir / "testlang.po").string()}),
              0)
        << "msgfmt could not compile the test catalogue";
    ASSERT_TRUE(KTools::MessageCatalog::Instance().Load((dir / "testlang").string().c_str()));
    ASSERT_EQ(KTools::MessageCatalog::Instance().Count(), 2);

    KELMessageBox box(owner, "Overwrite", KTools::Translate("Overwrite the file?"), nullptr, false,
                      MBOX_YES_NO_CANCEL);
    Show(&box);
    std::vector<std::string> labels;
    for (FXButton* b : Buttons(&box)) labels.push_back(b->getText().text());
    EXPECT_EQ(labels, (std::vector<std::string>{"Jawohl", "No", "Cancel"})) << "a label without an entry stays";
    EXPECT_STREQ(box.MessageLabel()->getText().text(), "Die Datei ueberschreiben?");
    FXPNGImage image(app, nullptr, IMAGE_KEEP, box.getWidth(), box.getHeight());
    Capture(image, &box);
    Keep(image, "message_box_catalogue.png");
    EXPECT_TRUE(HasDarkPixel(image, &box, Buttons(&box)[0]));
    box.hide();
}

}  // namespace
