// The NASGRO equation entries and the NASGRO v3 material wizard on a display (label gui, under
// xvfb-run). Entries: a fresh version 3 set marked everywhere (p = 0 marked although the set is
// valid), the thickness group on the K critical choice, the version 4 threshold columns under
// "Cth" and "Fth", "Suppress closure" (5.845 and 1 on, 2.5 and 0.3 back on the user's switching
// off, a file read later keeping its own alpha 1.5), "Browse" with a version 3 file (the read
// error, the set kept), a file starting with "{", a file without Cth (the fresh set's -1, marked),
// and "Write" (disabled while the set is not valid; the file text equal to the line table). The
// wizard: pages P1 to P5 driven through Activate and Apply to material A1AC50AB1 in both unit
// systems (values by hand), the unit page, an empty branch ("no materials listed", no Next), a
// fourth-level code without a record, and the database button of the row layout, which sets the
// entry's set and the units code. Sets and entries are destroyed in both orders (ASan watches).
// Captures are kept in the working folder and in /tmp/nasgro_screens/.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/growth_params/nasgro_entries.hpp"
#include "gui/growth_params/nasgro_props_wizard.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/field_rule.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

// Searches depth first and tests each child before its own children, so the first match in window
// order wins. The root itself is not tested. Without a match the result is null, which the callers
// assert on before using the pointer.
template <class T>
T* FindByText(FXWindow* root, const char* text)
{
    for (FXWindow* w = root->getFirst(); w != nullptr; w = w->getNext()) {
        // The type is part of the match: the version 4 entry shows "Cth" and "Fth" as option texts
        // and "Cth" as a column label too, and T tells the radio button from the label.
        if (auto* hit = dynamic_cast<T*>(w); hit != nullptr && hit->getText() == text) return hit;
        if (T* below = FindByText<T>(w, text)) return below;
    }
    return nullptr;
}

// Reads the mark from the field's background colour, so it reports what was last painted, not
// whether the value is in range now. Call UpdateFieldChecks after changing a value and before
// asking.
bool Marked(const NasgroEntryField& f) { return f.field->getBackColor() == KelKit::kFieldErrorColour; }

// Types `text` into a bound field as the user does and writes it at once.
void Type(KELFloatFieldObs* field, const char* text)
{
    // The insert command adds to the text already there, so the field is emptied first. Otherwise
    // "7.5" would join the old number.
    field->setText("");
    field->handle(field, FXSEL(SEL_COMMAND, FXTextField::ID_INSERT_STRING), const_cast<char*>(text));
    field->FlushPending();
}

// The user's click on a check button.
void Click(FXCheckButton* button)
{
    // The command is sent straight to the handler with no mouse event, so nothing else flips the
    // state. It is flipped first because in FOX a check button has its new state by the time its
    // command goes out.
    button->setCheck(button->getCheck() ? FALSE : TRUE);
    button->handle(button, FXSEL(SEL_COMMAND, kBoundCommandId), nullptr);
}

// Serves both as a file for "Browse" and as the exact text expected from "Write". Several tests
// cut or replace pieces by exact text and length, so changing a blank here means changing those
// searches and counts too.
const char* const kLineTable =
    "NASGRO4_PARAMS\n{\nVERSION: 2\n"
    "UTS:           80\nYield:         58\nK1e:           45\nK1c:           32\nAk:            0.75\n"
    "Bk:            0.5\na0:            0.0015\nKth(s)/Kth(l): 2.5\nC:             7e-10\nn:             2.9\n"
    "p:             0.5\nq:             0.5\nDK1:           8\nCth:           2\nalpha:         2.5\n"
    "Smax/Flow:     0.3\nThickness:     0.25\nKc_opt:        USE_KIc\nCth_opt:       Cth_0_INIT\n"
    "Cth_m:         0.1\nalpha_th:      2.5\nSmax/Flow_th:  0.3\nThreshFanOption:      Cth\n"
    "Fth_p:         2\nFth_m:         0.1\nDK1f:          8\nC2:            1\nSuppressClosure:  NO\n"
    "NasgroEnd\n}\n";

// The sets are members of the fixture, so they live until the fixture object is destroyed, which
// is after TearDown. A test that needs a set to go earlier makes its own.
class NasgroEntriesTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        KelTest::KitWindowTest::TearDown();
        // Dir() creates the folder when it is absent, so this also works after a test that wrote
        // no file.
        std::filesystem::remove_all(Dir());
    }

    static std::filesystem::path Dir()
    {
        // One folder per process: the window tests run side by side, and each test's TearDown
        // removes the folder with everything in it.
        const auto dir = std::filesystem::temp_directory_path() /
                         ("nasgro_entries_display_test_" + std::to_string(::getpid()));
        // An existing folder is no error here, so Dir() can be called any number of times within a
        // test.
        std::filesystem::create_directories(dir);
        return dir;
    }
    static std::string WriteFile(const char* name, const std::string& text)
    {
        const auto path = Dir() / name;
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before its path is handed out.
        std::ofstream(path) << text;
        return path.string();
    }

    // Without `top` the test's main window is captured. `file` is a plain name: the capture goes
    // to the working folder first and is copied from there.
    void KeepScreen(const std::string& file, FXWindow* top = nullptr)
    {
        FXWindow* shot = top != nullptr ? top : window;
        shot->layout();
        app->forceRefresh();
        // A layout still queued could change the size or move the children, and the image below
        // takes its size from the window. Hence the wait until the window is shown and no layout
        // chore is left.
        EXPECT_TRUE(WaitFor([&] { return shot->shown() && !app->hasChore(shot, FX::FXShell::ID_LAYOUT); }, "the window laid out"));
        shot->update();
        FXPNGImage image(app, nullptr, IMAGE_KEEP, shot->getWidth(), shot->getHeight());
        Capture(image, shot);
        Keep(image, file);
        // The second copy is a convenience. Both calls take the error code instead of throwing, so
        // a folder that cannot be written does not fail the test.
        std::error_code ignored;
        std::filesystem::create_directories("/tmp/nasgro_screens", ignored);
        std::filesystem::copy_file(file, "/tmp/nasgro_screens/" + file, std::filesystem::copy_options::overwrite_existing,
                                   ignored);
    }

    // The wizard walked through P1 to P5 by the page protocol, choosing the given indices.
    static void Walk(NasgroPropsWizard& wizard, int first, int second, int third, int fourth)
    {
        // Page 1 has its list from construction and needs no Activate. The later pages build
        // theirs in Activate from the code chosen before, and Activate sets the selection back to
        // 0, so the order is Activate, select, Apply. The last Activate looks up the record and
        // fills the parameters.
        wizard.page1->selected.Set(first);
        wizard.page1->Apply();
        wizard.page2->Activate();
        wizard.page2->selected.Set(second);
        wizard.page2->Apply();
        wizard.page3->Activate();
        wizard.page3->selected.Set(third);
        wizard.page3->Apply();
        wizard.page4->Activate();
        wizard.page4->selected.Set(fourth);
        wizard.page4->Apply();
        wizard.page5->Activate();
    }

    ObsNasgro3Params set3;
    ObsNasgro4Params set4;
};

TEST_F(NasgroEntriesTest, FreshVersion3FormIsMarkedEverywhere)
{
    auto* entry = new Nasgro3Entry(&set3, nullptr, nullptr, window, 0);
    Show();
    auto* label = dynamic_cast<FXTextField*>(FindByText<FXTextField>(entry, "<unspecified>"));
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(entry->fields.Count(), 16);
    // The marks are painted by this call, so the test asks for them itself after each change
    // instead of relying on when the program does it.
    entry->UpdateFieldChecks();
    for (int i = 0; i < entry->fields.Count(); ++i) EXPECT_TRUE(Marked(entry->fields[i])) << i;
    // A fresh value lies outside its own field's range: field 0 (UTS) is already marked at 0,
    // while field 4 (Ak) accepts 0 and so starts at -1.
    EXPECT_EQ(std::string(entry->fields[0].field->getText().text()), "0");
    EXPECT_EQ(std::string(entry->fields[4].field->getText().text()), "-1");

    // p = 0 stays marked although the set accepts it.
    for (ObsDouble* v : {&set3.UTS, &set3.YS, &set3.K1e, &set3.K1c, &set3.C, &set3.n}) v->Set(1.0);
    // Zero is accepted by the set for all seven of these. The thickness is left at its fresh,
    // marked value, and the set still counts as valid while the K critical choice leaves the
    // thickness disabled.
    for (ObsDouble* v : {&set3.Ak, &set3.Bk, &set3.a0, &set3.p, &set3.q, &set3.DK0, &set3.Cth}) v->Set(0.0);
    set3.alpha.Set(2.0);
    set3.ratio.Set(0.3);
    EXPECT_TRUE(set3.IsValid());
    entry->UpdateFieldChecks();
    EXPECT_TRUE(Marked(entry->fields[9]));  // p
    EXPECT_FALSE(Marked(entry->fields[4]));  // Ak at 0 is fine
    EXPECT_FALSE(Marked(entry->fields[13])); // alpha 2

    // The thickness follows the K critical choice.
    FXLabel* thickness = FindByText<FXLabel>(entry, "Thickness:");
    ASSERT_NE(thickness, nullptr);
    // The label and field 15 are both checked, before and after the choice, because the group has
    // to switch them together.
    EXPECT_FALSE(thickness->isEnabled());
    EXPECT_FALSE(entry->fields[15].field->isEnabled());
    auto* kic = FindByText<KELRadioButtonObs>(entry, "f(KIc,t)");
    ASSERT_NE(kic, nullptr);
    // The command goes to the button's own handler, which writes the button's value 2 into the
    // set. The thickness group then reacts to the set, not to the button.
    kic->handle(kic, FXSEL(SEL_COMMAND, kBoundCommandId), nullptr);
    EXPECT_EQ(set3.kcOption.Get(), 2);
    EXPECT_TRUE(thickness->isEnabled());
    EXPECT_TRUE(entry->fields[15].field->isEnabled());
    // This time the option changes on the set with no button involved, which shows that the group
    // follows the value whatever changed it.
    set3.kcOption.Set(0);
    EXPECT_FALSE(thickness->isEnabled());
    window->resize(window->getDefaultWidth(), window->getDefaultHeight());
    KeepScreen("nasgro3_form_entry.png");
}

TEST_F(NasgroEntriesTest, Version4ThresholdColumnsFollowTheFanningOption)
{
    // The six values all differ, so a column bound to the wrong member shows at once: 1.1, 0.2 and
    // 3.3 belong to "Cth", 4.4, 0.5 and 6.6 to "Fth".
    set4.Cth.Set(1.1);
    set4.Cthm.Set(0.2);
    set4.DK1.Set(3.3);
    set4.Fthp.Set(4.4);
    set4.Fthm.Set(0.5);
    set4.DK1f.Set(6.6);
    auto* entry = new Nasgro4Entry(&set4, window);
    Show();
    EXPECT_EQ(std::string(entry->columnLabels[0]->getText().text()), "Cth");
    // The columns are display values of the entry. The set keeps both triples all the time, and
    // the fanning option decides which one is shown.
    EXPECT_DOUBLE_EQ(entry->columns[0].Get(), 1.1);
    EXPECT_DOUBLE_EQ(entry->columns[1].Get(), 0.2);
    EXPECT_DOUBLE_EQ(entry->columns[2].Get(), 3.3);

    auto* fth = FindByText<KELRadioButtonObs>(entry, "Fth");
    ASSERT_NE(fth, nullptr);
    // The click puts 1 into the fanning option. The entry observes it under tag 1, and changes the
    // three labels and refills the columns from the other triple.
    fth->handle(fth, FXSEL(SEL_COMMAND, kBoundCommandId), nullptr);
    EXPECT_EQ(set4.fanOption.Get(), 1);
    EXPECT_EQ(std::string(entry->columnLabels[0]->getText().text()), "Fth+");
    EXPECT_EQ(std::string(entry->columnLabels[1]->getText().text()), "Fth-");
    EXPECT_EQ(std::string(entry->columnLabels[2]->getText().text()), "DK1f");
    EXPECT_DOUBLE_EQ(entry->columns[0].Get(), 4.4);
    EXPECT_DOUBLE_EQ(entry->columns[2].Get(), 6.6);

    // Typing into the first column now changes Fth+, not Cth.
    KELFloatFieldObs* first = nullptr;
    // The field is found by the address of the value it is bound to, so the test does not depend
    // on its place in the list. It stays bound to columns[0] under both options.
    for (int i = 0; i < entry->fields.Count(); ++i)
        if (entry->fields[i].value == &entry->columns[0]) first = entry->fields[i].field;
    ASSERT_NE(first, nullptr);
    Type(first, "7.5");
    // The typed 7.5 goes into columns[0], and the entry passes it on to the member the current
    // option stands for. Cth keeps its 1.1 although the same field showed it before.
    EXPECT_DOUBLE_EQ(set4.Fthp.Get(), 7.5);
    EXPECT_DOUBLE_EQ(set4.Cth.Get(), 1.1);

    // The thickness is enabled only under "Use K1c(thickness)".
    FXLabel* thickness = FindByText<FXLabel>(entry, "Thickness:");
    ASSERT_NE(thickness, nullptr);
    EXPECT_FALSE(thickness->isEnabled());
    set4.kcOption.Set(2);
    EXPECT_TRUE(thickness->isEnabled());
    window->resize(window->getDefaultWidth(), window->getDefaultHeight());
    KeepScreen("nasgro4_entry.png");
}

TEST_F(NasgroEntriesTest, SuppressClosureRestoresOnlyOnTheUsersUncheck)
{
    // Both pairs, the growth one and the threshold one, start from known values, so that the
    // forced 5.845 and 1 and the later restoring can be told apart.
    set4.alpha.Set(2.5);
    set4.ratio.Set(0.3);
    set4.alphath.Set(2.5);
    set4.ratioth.Set(0.3);
    auto* entry = new Nasgro4Entry(&set4, window);
    Show();
    auto* check = FindByText<FXCheckButton>(entry, "Suppress closure");
    ASSERT_NE(check, nullptr);
    Click(check);
    EXPECT_TRUE(set4.suppressClosure.Get());
    EXPECT_DOUBLE_EQ(set4.alpha.Get(), 5.845);
    EXPECT_DOUBLE_EQ(set4.ratio.Get(), 1.0);
    EXPECT_DOUBLE_EQ(set4.alphath.Get(), 5.845);
    EXPECT_DOUBLE_EQ(set4.ratioth.Get(), 1.0);
    KELFloatFieldObs* alphaField = nullptr;
    for (int i = 0; i < entry->fields.Count(); ++i)
        if (entry->fields[i].value == &set4.alpha) alphaField = entry->fields[i].field;
    ASSERT_NE(alphaField, nullptr);
    // The field's text is checked besides the set: the switch writes to the set, and the bound
    // field has to follow.
    EXPECT_EQ(std::string(alphaField->getText().text()), "5.845");
    Click(check);
    EXPECT_FALSE(set4.suppressClosure.Get());
    EXPECT_DOUBLE_EQ(set4.alpha.Get(), 2.5);
    EXPECT_DOUBLE_EQ(set4.ratio.Get(), 0.3);
    EXPECT_EQ(std::string(alphaField->getText().text()), "2.5");

    // Checked again, then a file with "SuppressClosure:  NO" and alpha 1.5: the file's alpha stands.
    Click(check);
    std::string text = kLineTable;
    // 18 is the length of the replaced text, blanks included. The value 1.5 differs from the kept
    // 2.5 and from 5.845, so the result tells which of the three won.
    text.replace(text.find("alpha:         2.5"), 18, "alpha:         1.5");
    const std::string path = WriteFile("closure_off.txt", text);
    KelTest::ScriptedPrompter prompter;
    // The answer is queued before the command, because the handler asks for the file name while it
    // runs.
    prompter.AnswerFile(path.c_str());
    entry->handle(entry, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_BROWSE), nullptr);
    // The file switches the option off through the set, not through a click, so the user toggle is
    // not set and the kept 2.5 is not put back over the file's 1.5. The ratio is 0.3 in both
    // places and cannot show the difference.
    EXPECT_FALSE(set4.suppressClosure.Get());
    EXPECT_FALSE(check->getCheck());
    EXPECT_DOUBLE_EQ(set4.alpha.Get(), 1.5);
    EXPECT_DOUBLE_EQ(set4.ratio.Get(), 0.3);
}

TEST_F(NasgroEntriesTest, BrowseReadsOrReportsTheFormatError)
{
    auto* entry = new Nasgro4Entry(&set4, window);
    Show();
    // 99 differs from the file's 80, so the check after the error shows that nothing was taken
    // over from the refused file.
    set4.UTS.Set(99.0);
    std::string version3 = kLineTable;
    // The line table of a version 4 set says "VERSION: 2". With 3 there the reader refuses the
    // file.
    version3.replace(version3.find("VERSION: 2"), 10, "VERSION: 3");
    {
        KelTest::BoxPrompter prompter;
        prompter.AnswerFile(WriteFile("v3.txt", version3).c_str());
        entry->handle(entry, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_BROWSE), nullptr);
        // Two questions are expected: the file name first, then the error box at index 1.
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, "File Read Error");
        EXPECT_EQ(prompter.asked[1].text, "Cannot read this file because there is an error in the format.");
        EXPECT_DOUBLE_EQ(set4.UTS.Get(), 99.0);
    }
    {
        // Without the keyword line, "{" first.
        KelTest::ScriptedPrompter prompter;
        // "NASGRO4_PARAMS" and its line break are 15 characters, so the text now starts at "{".
        prompter.AnswerFile(WriteFile("brace.txt", std::string(kLineTable).substr(15)).c_str());
        entry->handle(entry, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_BROWSE), nullptr);
        EXPECT_DOUBLE_EQ(set4.UTS.Get(), 80.0);
        EXPECT_DOUBLE_EQ(set4.C.Get(), 7e-10);
        // "USE_KIc" in the file is option 1.
        EXPECT_EQ(set4.kcOption.Get(), 1);
    }
    {
        // Without Cth: the fresh set's -1, shown in the first threshold column and marked.
        std::string noCth = kLineTable;
        // 17 characters are the whole line with its line break, so no empty line is left behind.
        noCth.erase(noCth.find("Cth:           2\n"), 17);
        // 5 is neither the file's usual 2 nor the fresh -1. Finding -1 afterwards shows that a
        // read starts from fresh values and not from those the set held.
        set4.Cth.Set(5.0);
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(WriteFile("nocth.txt", noCth).c_str());
        entry->handle(entry, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_BROWSE), nullptr);
        EXPECT_DOUBLE_EQ(set4.Cth.Get(), -1.0);
        EXPECT_DOUBLE_EQ(entry->columns[0].Get(), -1.0);
        entry->UpdateFieldChecks();
        for (int i = 0; i < entry->fields.Count(); ++i)
            if (entry->fields[i].value == &entry->columns[0]) {
                EXPECT_TRUE(Marked(entry->fields[i]));
            }
        // The same -1 makes the set invalid, and the call to UpdateFieldChecks above has therefore
        // switched "Write" off.
        EXPECT_FALSE(entry->writeButton->isEnabled());
    }
}

TEST_F(NasgroEntriesTest, WriteIsTheLineTableAndOnlyForAValidSet)
{
    auto* entry = new Nasgro4Entry(&set4, window);
    Show();
    {
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(WriteFile("in.txt", kLineTable).c_str());
        // Reading the table first makes the later comparison a round trip: what was read has to be
        // written back character for character.
        entry->handle(entry, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_BROWSE), nullptr);
    }
    entry->UpdateFieldChecks();
    EXPECT_TRUE(entry->writeButton->isEnabled());
    set4.UTS.Set(0.0);
    // The button's state is renewed in UpdateFieldChecks, so each change of UTS is followed by a
    // call before the button is looked at.
    entry->UpdateFieldChecks();
    EXPECT_FALSE(entry->writeButton->isEnabled());
    set4.UTS.Set(80.0);
    entry->UpdateFieldChecks();
    EXPECT_TRUE(entry->writeButton->isEnabled());

    const std::string out = (Dir() / "out.txt").string();
    KelTest::ScriptedPrompter prompter;
    prompter.AnswerFile(out.c_str());
    entry->handle(entry, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_WRITE), nullptr);
    std::ifstream in(out);
    std::stringstream written;
    written << in.rdbuf();
    // The whole file is compared, so order, column blanks, number format (7e-10) and the last line
    // break all count.
    EXPECT_EQ(written.str(), kLineTable);
}

TEST_F(NasgroEntriesTest, WizardGivesA1AC50AB1InBothUnitSystems)
{
    // The window is not shown in this test, so the application is created here before the wizards
    // are built on it.
    app->create();
    {
        // The third argument is the unit choice: 1 is US units, 0 is metric, and -1 means not
        // known, which adds the unit page in front.
        NasgroPropsWizard wizard(window, "Nasgro v3 material database", 1, 250, NasgroMaterialTable());
        EXPECT_EQ(wizard.page0, nullptr);  // units known: no unit page
        EXPECT_EQ(wizard.history[0].panel, wizard.page1);
        ASSERT_EQ(wizard.page1->items.Count(), 17);
        // The last page's labels keep this text until a record has been found and filled in.
        EXPECT_EQ(std::string(wizard.page5->labels[0]->getText().text()), "place holder");
        Walk(wizard, 0, 0, 0, 0);
        EXPECT_EQ(std::string(wizard.GetText("fourth").CStr()), "A1AC50AB1");
        // The description joins the names chosen on the four levels, one to a line. The labels of
        // the last page show them one by one, the fourth at index 3.
        EXPECT_EQ(std::string(wizard.description.CStr()),
                  "IRON, ALLOY OR CAST\nASTM standard\nA536 Grd 80-55-06\nas cast");
        EXPECT_EQ(std::string(wizard.page5->labels[3]->getText().text()), "as cast");
        Nasgro3 us;
        wizard.GetParams(us);
        EXPECT_EQ(std::string(us.label.CStr()), "A1AC50AB1");
        EXPECT_DOUBLE_EQ(us.UTS, 80.0);
        EXPECT_DOUBLE_EQ(us.YS, 58.0);
        EXPECT_DOUBLE_EQ(us.K1e, 45.0);
        EXPECT_DOUBLE_EQ(us.K1c, 32.0);
        EXPECT_DOUBLE_EQ(us.a0, 0.0015);
        EXPECT_DOUBLE_EQ(us.C, 0.7e-9);
        EXPECT_DOUBLE_EQ(us.DK0, 8.0);
        EXPECT_DOUBLE_EQ(us.Cth, 2.0);
        EXPECT_DOUBLE_EQ(us.alpha, 2.5);
        EXPECT_DOUBLE_EQ(us.ratio, 0.3);
        EXPECT_EQ(us.kcOption, 0);
    }
    {
        // The same walk through the wizard's own Next: the last page shows Finish.
        NasgroPropsWizard wizard(window, "Nasgro v3 material database", 1, 250, NasgroMaterialTable());
        Show(&wizard);
        wizard.resize(wizard.getDefaultWidth(), wizard.getDefaultHeight());
        KeepScreen("nasgro_wizard_p1.png", &wizard);
        // Four steps lead from page 1 to page 5. Nothing is selected by hand, so each page goes on
        // with its first item, the same choice as in the walk above.
        for (int i = 0; i < 4; ++i) wizard.handle(&wizard, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
        EXPECT_EQ(wizard.GetCurrentPage(), wizard.page5->pageIndex);
        EXPECT_DOUBLE_EQ(wizard.params.UTS.Get(), 80.0);
        EXPECT_EQ(std::string(wizard.page5->labels[2]->getText().text()), "A536 Grd 80-55-06");
        wizard.resize(wizard.getDefaultWidth(), wizard.getDefaultHeight());
        KeepScreen("nasgro_wizard_p5.png", &wizard);
        wizard.hide();
    }
    {
        NasgroPropsWizard wizard(window, "Nasgro v3 material database", 0, 250, NasgroMaterialTable());
        Walk(wizard, 0, 0, 0, 0);
        Nasgro3 metric;
        wizard.GetParams(metric);
        // Stresses are multiplied by 6.895 (ksi to MPa), so 80 gives 551.6. The K values are
        // multiplied by 34.75, so 45 gives 1563.75, and lengths by 25.4, so 0.0015 gives 0.0381.
        EXPECT_NEAR(metric.UTS, 80 * 6.895, 1e-9);
        EXPECT_NEAR(metric.UTS, 551.6, 1e-9);
        EXPECT_NEAR(metric.YS, 399.91, 1e-9);
        EXPECT_NEAR(metric.K1e, 1563.75, 1e-9);
        EXPECT_NEAR(metric.K1c, 1112.0, 1e-9);
        EXPECT_NEAR(metric.DK0, 278.0, 1e-9);
        EXPECT_NEAR(metric.a0, 0.0381, 1e-15);
        // C carries the inverse K unit to the power n, here 2.9, and a length. The inverse factor
        // 0.028778 (about 1/34.75) is therefore raised to n, and the result multiplied by 25.4.
        const double c = std::pow(0.028778, 2.9) * 0.7e-9 * 25.4;
        // C is about 6e-13 here, so the tolerance is relative. An absolute 1e-9 would accept even
        // 0.
        EXPECT_NEAR(metric.C, c, 1e-9 * c);
        // alpha and the stress ratio have no unit and stay as they are in the table.
        EXPECT_DOUBLE_EQ(metric.alpha, 2.5);
        EXPECT_DOUBLE_EQ(metric.ratio, 0.3);
    }
}

TEST_F(NasgroEntriesTest, WizardUnitPageLevelsAndEmptyBranch)
{
    app->create();
    NasgroMaterialTable table;
    // Adds an alloy C1AA on level 3 and a material C1AA10AA1 on level 4, but no data record for
    // it. Each code starts with the code of the level above: C, C1, C1AA, C1AA10AA1.
    std::istringstream extra("*3\nC1AA test alloy   \n*4\nC1AA10AA1  no record here\n");
    KTools::String error;
    ASSERT_TRUE(table.Extend(extra, error));
    NasgroPropsWizard wizard(window, "Nasgro v3 material database", -1, 250, table);
    ASSERT_NE(wizard.page0, nullptr);
    EXPECT_EQ(wizard.history[0].panel, wizard.page0);
    // With unknown units the choice starts at 0, metric, and the matching button is already
    // checked.
    EXPECT_EQ(wizard.unitChoice.Get(), 0);
    auto* metric = FindByText<KELRadioButtonObs>(wizard.page0, "Metric units (MPa,mm)");
    ASSERT_NE(metric, nullptr);
    EXPECT_TRUE(metric->getCheck());

    // "AISI STEEL" lists two groups.
    wizard.page1->selected.Set(2);
    wizard.page1->Apply();
    EXPECT_EQ(wizard.GetInt("fcnt"), 3);
    EXPECT_EQ(std::string(wizard.GetText("first").CStr()), "C");
    wizard.page2->Activate();
    ASSERT_EQ(wizard.page2->items.Count(), 2);
    EXPECT_EQ(std::string(wizard.page2->items[0].CStr()), "10xx-12xx steels");
    EXPECT_EQ(std::string(wizard.page2->items[1].CStr()), "43xx-48xx steels");
    // "43xx-48xx steels" has no alloys: the page says so and has no Next.
    wizard.page2->selected.Set(1);
    wizard.page2->Apply();
    EXPECT_EQ(std::string(wizard.GetText("second").CStr()), "C4");
    wizard.page3->Activate();
    EXPECT_EQ(wizard.page3->items.Count(), 0);
    EXPECT_FALSE(wizard.page3->IsValid());
    EXPECT_TRUE(wizard.page3->emptyLabel->shown());
    // There is no item to take a code from, so Apply throws instead of storing an empty choice.
    EXPECT_THROW(wizard.page3->Apply(), std::exception);
    // Back to the second page, the other group: its alloys, the first selected.
    wizard.page2->Activate();
    // Activating the page again rebuilds its list and moves the selection from 1 back to 0, so the
    // next Apply takes C1.
    EXPECT_EQ(wizard.page2->selected.Get(), 0);
    wizard.page2->Apply();
    EXPECT_EQ(std::string(wizard.GetText("second").CStr()), "C1");
    wizard.page3->Activate();
    ASSERT_EQ(wizard.page3->items.Count(), 1);
    EXPECT_TRUE(wizard.page3->IsValid());
    EXPECT_FALSE(wizard.page3->emptyLabel->shown());
    // The blanks at the end of the line are kept in the item's text.
    EXPECT_EQ(std::string(wizard.page3->items[0].CStr()), "test alloy   ");
    wizard.page3->Apply();
    wizard.page4->Activate();
    // The material is listed from its level 4 line alone. The missing record shows up on the last
    // page and not before.
    ASSERT_EQ(wizard.page4->items.Count(), 1);
    wizard.page4->Apply();
    EXPECT_EQ(std::string(wizard.GetText("fourth").CStr()), "C1AA10AA1");
    // No record of that code: nothing is filled.
    wizard.page5->Activate();
    EXPECT_EQ(std::string(wizard.page5->labels[0]->getText().text()), "place holder");
    EXPECT_TRUE(wizard.description.IsEmpty());
    // The parameters keep their starting values, so a failed lookup leaves 0 and "<unspecified>"
    // and not part of a material.
    EXPECT_DOUBLE_EQ(wizard.params.UTS.Get(), 0.0);
    EXPECT_EQ(std::string(wizard.params.label.Get().CStr()), "<unspecified>");
}

TEST_F(NasgroEntriesTest, DatabaseButtonSetsTheSetAndTheUnits)
{
    ObsUnits units(3 | (3 << 4) | (3 << 8));  // mm, MPa, Kelvin
    auto* description = new FXLabel(window, "");
    auto* entry = new Nasgro3Entry(&set3, &units, description, window, Nasgro3Entry::kRowLayout);
    Show();
    EXPECT_EQ(entry->form, nullptr);
    ASSERT_NE(FindByText<FXButton>(entry, "Material properties database"), nullptr);
    window->resize(window->getDefaultWidth(), window->getDefaultHeight());
    KeepScreen("nasgro3_row_entry.png");

    KelTest::ScriptedPrompter prompter;
    // -2 is none of the wizard's unit choices, so finding it later would mean that the dialog was
    // never opened.
    int unitChoiceSeen = -2;
    // Runs on the dialog the button opens and plays the user's part, since the command does not
    // return until the dialog is answered.
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* wizard = dynamic_cast<NasgroPropsWizard*>(&dialog);
        ASSERT_NE(wizard, nullptr);
        unitChoiceSeen = wizard->unitChoice.Get();
        // The units code already says mm and MPa, so the wizard opens in metric and does not ask.
        EXPECT_EQ(wizard->page0, nullptr);
        Walk(*wizard, 0, 0, 0, 0);
    };
    prompter.Answer(1);
    entry->handle(entry, FXSEL(SEL_COMMAND, Nasgro3Entry::ID_DATABASE), nullptr);
    EXPECT_EQ(unitChoiceSeen, 0);
    EXPECT_NEAR(set3.UTS.Get(), 551.6, 1e-9);
    EXPECT_EQ(std::string(set3.label.Get().CStr()), "A1AC50AB1");
    // The code holds one unit in every four bits. 0x333 becomes 0x1333: length, stress and
    // temperature stay, and the fourth group is set to 1.
    EXPECT_EQ(units.Get(), 3 | (3 << 4) | (3 << 8) | (1 << 12));  // Kelvin kept, seconds set
    EXPECT_EQ(std::string(description->getText().text()),
              "IRON, ALLOY OR CAST\nASTM standard\nA536 Grd 80-55-06\nas cast");

    // Cancel changes nothing.
    set3.UTS.Set(1.0);
    // The walk is taken away for the second run, which answers 0 for cancel. UTS was set to 1
    // before, so a write of 551.6 would show.
    prompter.fill = nullptr;
    prompter.Answer(0);
    entry->handle(entry, FXSEL(SEL_COMMAND, Nasgro3Entry::ID_DATABASE), nullptr);
    EXPECT_DOUBLE_EQ(set3.UTS.Get(), 1.0);
}

TEST_F(NasgroEntriesTest, ScrollEntryHeightAndLineStep)
{
    auto* scroll = new Nasgro3ScrollEntry(window, 250, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    Nasgro3Entry* entry = scroll->MakeEntry(&set3);
    Show();
    EXPECT_EQ(scroll->getDefaultHeight(), 250);
    EXPECT_EQ(scroll->Content(), entry);
    // The scroll area's own default height is the given 250, while its content is as high as the
    // entry asks for. The difference is what can be scrolled.
    EXPECT_EQ(scroll->getContentHeight(), entry->getDefaultHeight());
    EXPECT_GT(entry->FirstFieldHeight(), 0);
    // One step of the scroll bar is the height of the first field.
    EXPECT_EQ(scroll->verticalScrollBar()->getLine(), entry->FirstFieldHeight());
    EXPECT_GT(entry->getDefaultHeight(), 250);  // twenty rows need the scroll bar
}

TEST_F(NasgroEntriesTest, SetAndEntryGoInEitherOrder)
{
    app->create();
    {
        auto set = std::make_unique<ObsNasgro4Params>();
        auto* frame = new FXVerticalFrame(window);
        // The pointer is not kept: the entry belongs to its parent frame, and deleting the frame
        // deletes it.
        new Nasgro4Entry(set.get(), frame);
        frame->create();
        delete frame;                    // the entry first
        set->Cth.Set(1.0);               // tells nobody that is gone
        set->suppressClosure.Set(true);
    }
    {
        auto set = std::make_unique<ObsNasgro4Params>();
        auto* frame = new FXVerticalFrame(window);
        new Nasgro4Entry(set.get(), frame);
        auto set3Own = std::make_unique<ObsNasgro3Params>();
        new Nasgro3Entry(set3Own.get(), nullptr, nullptr, frame, 0);
        frame->create();
        // The entries are still alive here. When the frame goes afterwards, their destructors must
        // undo their registrations without touching the sets that are gone.
        set.reset();  // the sets first
        set3Own.reset();
        delete frame;
    }
}

}  // namespace
