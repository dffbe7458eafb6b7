// Menu bars from menu tables on a display: what the bar holds in table order, the commands'
// state and target, the messages that reach the target, the dialog's button row ending its
// modal loop, and the panes going away with their owner.
#include <string>
#include <vector>

#include <fx.h>
#include <fxkeys.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_menued.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using namespace FX;
using Item = KELMenuedMixin::MenuItem;
using Menu = KELMenuedMixin::MenuList;

enum { ID_OPEN = 7001, ID_SAVE, ID_QUIT, ID_FIT, ID_COPY };

// Two separators in a row, an empty menu and a menu after it: the table's edge cases at once.
const Item kFileItems[] = {
    {"Open...", "Ctl-O", "Open a data file.", ID_OPEN, 0, 0},
    {"#separator", nullptr, nullptr, 0, 0, 0},
    {"#separator", nullptr, nullptr, 0, 0, 0},
    {"Save...", "Ctl-S", "Save the data.", ID_SAVE, 0, 0},
    {"Quit", "", "Close the editor.", ID_QUIT, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};
const Item kEmptyItems[] = {{nullptr, nullptr, nullptr, 0, 0, 0}};
const Item kPlotItems[] = {
    {"Fit", "", "Fit a curve.", ID_FIT, 0, 0},
    {"Copy", "Ctl-C", "", ID_COPY, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0, 0},
};
const Menu kTable[] = {{"File", kFileItems}, {"Edit", kEmptyItems}, {"Plot", kPlotItems}, {nullptr, nullptr}};

// What the built bar should hold, written out by hand: per menu its title and rows, a row being
// "-" for a separator or label|accelerator|help.
const std::vector<std::pair<std::string, std::vector<std::string>>> kExpected = {
    {"File", {"Open...|Ctl-O|Open a data file.", "-", "-", "Save...|Ctl-S|Save the data.", "Quit||Close the editor."}},
    {"Edit", {}},
    {"Plot", {"Fit||Fit a curve.", "Copy|Ctl-C|"}},
};

// Records every message it is sent.
class Recorder : public FXObject {
public:
    long handle(FXObject* sender, FXSelector sel, void*) override
    {
        senders.push_back(sender);
        types.push_back(FXSELTYPE(sel));
        ids.push_back(FXSELID(sel));
        return 1;
    }
    std::vector<FXObject*> senders;
    std::vector<FXuint> types;
    std::vector<FXuint> ids;
};

// The rows of a bar as read back from its windows: titles in order, the rows of each title's pane.
std::vector<std::pair<std::string, std::vector<std::string>>> ReadBar(FXMenuBar* bar)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> menus;
    for (FXWindow* w = bar->getFirst(); w != nullptr; w = w->getNext()) {
        auto* title = dynamic_cast<FXMenuTitle*>(w);
        if (title == nullptr) continue;
        std::vector<std::string> rows;
        auto* pane = dynamic_cast<FXComposite*>(title->getMenu());
        for (FXWindow* r = pane != nullptr ? pane->getFirst() : nullptr; r != nullptr; r = r->getNext()) {
            if (dynamic_cast<FXMenuSeparator*>(r) != nullptr) {
                rows.push_back("-");
            } else if (auto* c = dynamic_cast<FXMenuCommand*>(r)) {
                rows.push_back(std::string(c->getText().text()) + "|" + c->getAccelText().text() + "|" +
                               c->getHelpText().text());
            } else {
                rows.push_back("?");
            }
        }
        menus.emplace_back(title->getText().text(), rows);
    }
    return menus;
}

int RootChildren(FXApp* app)
{
    int n = 0;
    for (FXWindow* w = app->getRootWindow()->getFirst(); w != nullptr; w = w->getNext()) ++n;
    return n;
}

using MenuedTest = KelTest::KitWindowTest;

TEST_F(MenuedTest, MixinBuildsTitlesRowsSeparatorsAndAcceleratorsInTableOrder)
{
    Show();
    Recorder target;
    KELMenuedMixin menus;
    menus.BuildMenuBar(window, &target, kTable);
    ASSERT_NE(menus.menuBar, nullptr);
    EXPECT_EQ(menus.menuBar->getParent(), window);
    EXPECT_EQ(ReadBar(menus.menuBar), kExpected);
    EXPECT_EQ(menus.titles.Count(), 3);
    EXPECT_EQ(menus.panes.Count(), 3);
    ASSERT_EQ(menus.commands.Count(), 5);  // separators are not listed
    const FXuint ids[] = {ID_OPEN, ID_SAVE, ID_QUIT, ID_FIT, ID_COPY};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(menus.commands[i]->getSelector(), ids[i]) << i;
        EXPECT_EQ(menus.commands[i]->getTarget(), &target) << i;
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(menus.titles[i]->getMenu(), menus.panes[i]) << i;
        EXPECT_EQ(menus.panes[i]->getOwner(), window) << i;  // the parent window owns the panes
    }
    // The accelerators are in the window's table, each leading to its command.
    FXAccelTable* keys = window->getAccelTable();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->targetOfAccel(parseAccel("Ctl-O")), menus.commands[0]);
    EXPECT_EQ(keys->targetOfAccel(parseAccel("Ctl-S")), menus.commands[1]);
    EXPECT_EQ(keys->targetOfAccel(parseAccel("Ctl-C")), menus.commands[4]);
    // Built on a window already on the display, the bar is made there too.
    EXPECT_TRUE(menus.menuBar->id() != 0);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(menus.panes[i]->id() != 0) << i;
    Screenshot("menued_mixin_bar.png");
}

TEST_F(MenuedTest, EmptyTablesBuildAnEmptyBar)
{
    const Menu noMenus[] = {{nullptr, nullptr}};
    KELMenuedMixin menus;
    menus.BuildMenuBar(window, nullptr, noMenus);
    ASSERT_NE(menus.menuBar, nullptr);
    EXPECT_EQ(menus.menuBar->numChildren(), 0);
    EXPECT_EQ(menus.titles.Count(), 0);
    EXPECT_EQ(menus.panes.Count(), 0);
    EXPECT_EQ(menus.commands.Count(), 0);
}

TEST_F(MenuedTest, DisableEnableAndSetTargetReachEveryCommand)
{
    Show();
    KELMenuedMixin menus;
    menus.BuildMenuBar(window, nullptr, kTable);  // no target yet: set later
    ASSERT_EQ(menus.commands.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(menus.commands[i]->getTarget(), nullptr) << i;

    menus.DisableAll();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(menus.commands[i]->isEnabled()) << i;
    menus.EnableAll();
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(menus.commands[i]->isEnabled()) << i;

    // Once retargeted, every command's message reaches the new target with its id.
    Recorder target;
    menus.SetTarget(&target);
    for (int i = 0; i < 5; ++i) menus.commands[i]->handle(nullptr, FXSEL(SEL_COMMAND, FXMenuCommand::ID_ACCEL), nullptr);
    const std::vector<FXuint> sent = {ID_OPEN, ID_SAVE, ID_QUIT, ID_FIT, ID_COPY};
    EXPECT_EQ(target.ids, sent);
    for (std::size_t i = 0; i < target.types.size(); ++i) {
        EXPECT_EQ(target.types[i], static_cast<FXuint>(SEL_COMMAND)) << i;
        EXPECT_EQ(target.senders[i], menus.commands[static_cast<int>(i)]) << i;
    }

    // A disabled command sends nothing.
    target.ids.clear();
    menus.DisableAll();
    for (int i = 0; i < 5; ++i) menus.commands[i]->handle(nullptr, FXSEL(SEL_COMMAND, FXMenuCommand::ID_ACCEL), nullptr);
    EXPECT_TRUE(target.ids.empty());
}

TEST_F(MenuedTest, AcceleratorKeyInTheWindowReachesTheTarget)
{
    Show();
    Recorder target;
    KELMenuedMixin menus;
    menus.BuildMenuBar(window, &target, kTable);
    FXEvent key;
    key.type = SEL_KEYPRESS;
    key.code = FX::KEY_s;
    key.state = CONTROLMASK;
    window->handle(window, FXSEL(SEL_KEYPRESS, 0), &key);
    const std::vector<FXuint> sent = {ID_SAVE};
    EXPECT_EQ(target.ids, sent);
}

TEST_F(MenuedTest, MixinPanesGoWithTheMixin)
{
    Show();
    const int before = RootChildren(app);
    auto* menus = new KELMenuedMixin;
    menus->BuildMenuBar(window, nullptr, kTable);
    EXPECT_EQ(RootChildren(app), before + 3);  // a pane is a pop-up window of the screen
    delete menus;                              // the sanitizer sees any pane or command left over
    EXPECT_EQ(RootChildren(app), before);
}

// Sends one button's message at a time inside the modal loop.
class PressLater : public FXObject {
    FXDECLARE(PressLater)
public:
    enum { ID_PRESS = 1 };
    explicit PressLater(FXButton* b) : button(b) {}
    long onPress(FXObject*, FXSelector, void*)
    {
        // As the button does on a click: its message to its target.
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
        return 1;
    }
    FXButton* button = nullptr;

protected:
    PressLater() = default;
};
FXDEFMAP(PressLater) PressLaterMap[] = {FXMAPFUNC(SEL_TIMEOUT, PressLater::ID_PRESS, PressLater::onPress)};
FXIMPLEMENT(PressLater, FXObject, PressLaterMap, ARRAYNUMBER(PressLaterMap))

TEST_F(MenuedTest, DialogLayoutMenusAndButtons)
{
    Show();
    auto* dialog = new KELMenuedDialog(window, kTable, "Menued dialog", DECOR_TITLE | DECOR_BORDER, 0, 0, 360, 240, 10,
                                       11, 12, 13, 5, 6);
    EXPECT_EQ(dialog->getPadLeft(), 0);
    EXPECT_EQ(dialog->getPadTop(), 0);
    EXPECT_EQ(dialog->getHSpacing(), 0);
    ASSERT_NE(dialog->menuBar, nullptr);
    EXPECT_EQ(ReadBar(dialog->menuBar), kExpected);
    ASSERT_EQ(dialog->commands.Count(), 5);
    ASSERT_EQ(dialog->panes.Count(), 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog->commands[i]->getTarget(), dialog) << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog->panes[i]->getOwner(), dialog) << i;

    // Top to bottom: the outer frame holds the bar, then the frame with the caller's padding.
    auto* outer = dynamic_cast<FXPacker*>(dialog->getFirst());
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->getPadLeft() + outer->getPadTop() + outer->getVSpacing(), 0);
    EXPECT_EQ(outer->getFirst(), dialog->menuBar);
    auto* body = dynamic_cast<FXPacker*>(dialog->menuBar->getNext());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getPadLeft(), 10);
    EXPECT_EQ(body->getPadRight(), 11);
    EXPECT_EQ(body->getPadTop(), 12);
    EXPECT_EQ(body->getPadBottom(), 13);
    EXPECT_EQ(body->getHSpacing(), 5);
    EXPECT_EQ(body->getVSpacing(), 6);
    EXPECT_EQ(body->getFirst(), dialog->contentFrame);
    EXPECT_EQ(dialog->innerFrame->getParent(), dialog->contentFrame);
    EXPECT_EQ(dialog->innerFrame->getPadLeft(), 4);
    EXPECT_EQ(dialog->innerFrame->getVSpacing(), 4);
    EXPECT_NE(dynamic_cast<FXSeparator*>(dialog->contentFrame->getNext()), nullptr);
    EXPECT_EQ(dialog->contentFrame->getNext()->getNext(), dialog->buttonRow);
    EXPECT_EQ(dialog->acceptButton->getParent(), dialog->buttonRow);
    EXPECT_EQ(dialog->acceptButton->getText(), "Accept");
    EXPECT_EQ(dialog->cancelButton->getText(), "Cancel");
    EXPECT_EQ(dialog->acceptButton->getSelector(), static_cast<FXuint>(FXDialogBox::ID_ACCEPT));
    EXPECT_EQ(dialog->cancelButton->getSelector(), static_cast<FXuint>(FXDialogBox::ID_CANCEL));
    EXPECT_TRUE(dialog->acceptButton->getLayoutHints() & LAYOUT_RIGHT);
    EXPECT_TRUE(dialog->cancelButton->getButtonStyle() & BUTTON_DEFAULT);

    new FXLabel(dialog->innerFrame, "Content of the dialog");
    Show(dialog);
    // The Accept button sits right of Cancel.
    EXPECT_GT(dialog->acceptButton->getX(), dialog->cancelButton->getX());
    FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
    Capture(image, dialog);
    Keep(image, "menued_dialog.png");
    EXPECT_GT(DarkPixels(image, dialog->menuBar, dialog), 0);

    // A menu command sent reaches the new target with its id.
    Recorder target;
    dialog->SetTarget(&target);
    dialog->commands[3]->handle(nullptr, FXSEL(SEL_COMMAND, FXMenuCommand::ID_ACCEL), nullptr);
    EXPECT_EQ(target.ids, std::vector<FXuint>{ID_FIT});
    dialog->SetMenuTarget(dialog);
    EXPECT_EQ(dialog->commands[0]->getTarget(), dialog);

    const int before = RootChildren(app);
    delete dialog;  // its panes go with it (the sanitizer sees any left over)
    EXPECT_EQ(RootChildren(app), before - 4);  // the dialog and its three panes
}

TEST_F(MenuedTest, AcceptAndCancelEndTheModalLoop)
{
    Show();
    struct Case {
        bool accept;
        FXuint result;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        KELMenuedDialog dialog(window, kTable, "Menued dialog");
        PressLater press(c.accept ? dialog.acceptButton : dialog.cancelButton);
        app->addTimeout(&press, PressLater::ID_PRESS, 300);
        dialog.create();
        EXPECT_EQ(dialog.execute(PLACEMENT_SCREEN), c.result) << c.accept;
        app->removeTimeout(&press, PressLater::ID_PRESS);
    }
}

}  // namespace
