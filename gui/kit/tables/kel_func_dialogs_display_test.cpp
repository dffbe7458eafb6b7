// The scalar-list and curve-family editors on a display: files written by hand read into the
// data, the comma-separated file written by save compared with the text it must hold and read
// back, malformed files refused with the data unchanged, the save question on accept, the
// edit-mode switch and a parameter added twice. File dialogs and messages are scripted.
#include "gui/kit/tables/kel_func_dialogs.hpp"

#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::String;
using Point = KTools::UPair<double>;

// Each test sends commands straight to a dialog, with no clicks, and then checks the data, the
// files on disk and the prompts that the scripted prompter recorded.
class FuncDialogsDisplayTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        Show();
        // The process id keeps test processes running at the same time apart. Tests of one process
        // share the path, so TearDown has to empty it for the next.
        dir = fs::temp_directory_path() / ("kel_func_dialogs_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // With an error code remove_all reports a failure instead of throwing, so the base
        // TearDown below still runs.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
        KitWindowTest::TearDown();
    }
    // The stream is a temporary, so the file is flushed and closed before the path is returned and
    // a dialog can read it at once. Binary mode keeps a "\r\n" in the text as given, and a name
    // used again overwrites the earlier file.
    String File(const std::string& name, const std::string& text)
    {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return String(path.string().c_str());
    }
    void KeepDialog(FX::FXTopWindow* dialog, const std::string& file)
    {
        // The image takes its size from the dialog, so the layout has to be finished first.
        WaitLaidOut(dialog);
        FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, file);
    }
    String PathOf(const std::string& name) const { return String((dir / name).string().c_str()); }
    // A file that cannot be opened gives an empty text, so a save that never happened fails the
    // comparison.
    static std::string Read(const String& path)
    {
        std::ifstream in(path.CStr(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // FXSEL packs the message type and id into one selector. ptr is the message's data: a double*
    // for ID_ADD_PARAMETER, a character string for ID_SELECT_CURVE.
    static void Command(FX::FXObject* target, FX::FXSelector id, void* ptr = nullptr)
    {
        target->handle(nullptr, FXSEL(FX::SEL_COMMAND, id), ptr);
    }
    // A failed ASSERT leaves only this helper, not the calling test. The two ASSERTs keep the
    // indexing below them within range.
    static void ExpectCurve(const ObsInterpFunc2D& data, int k, double parameter, const std::vector<Point>& points)
    {
        ASSERT_GT(data.curves.Count(), k);
        EXPECT_EQ(data.parameters[k], parameter);
        ASSERT_EQ(data.curves[k].points.Count(), int(points.size())) << "curve " << k;
        for (int i = 0; i < int(points.size()); ++i) {
            EXPECT_EQ(data.curves[k].points[i].first, points[i].first) << "curve " << k << " point " << i;
            EXPECT_EQ(data.curves[k].points[i].second, points[i].second) << "curve " << k << " point " << i;
        }
    }
    // SetValue takes x, the parameter, then y: (2, 2.5, 8.125) is the point (2, 8.125) of the
    // curve for 2.5. The curves have two, three and no points, which gives columns of unequal
    // length and an empty pair.
    static ObsInterpFunc2D Family()
    {
        ObsInterpFunc2D data;
        data.SetValue(0, 1, 0);
        data.SetValue(1, 1, 1);
        data.SetValue(0, 2.5, 0);
        data.SetValue(1, 2.5, 2);
        data.SetValue(2, 2.5, 8.125);
        data.AddCurve(4);
        return data;
    }

    fs::path dir;
    // The data outlives the dialogs, which the window deletes in TearDown.
    ObsInterpFunc2D family, back;
    ObsInterpFunc scalars;
};

TEST_F(FuncDialogsDisplayTest, FamilyFileWrittenBySaveHoldsTheFormatAndReadsBack)
{
    ObsInterpFunc2D& data = family;
    // The family is filled before Attach, so the dialog starts on all three curves.
    data = Family().ToInterpFunc2D();
    auto* dialog = new KELInterpFunc2D(window, "Curves", "R", "a", "da/dN");
    dialog->Attach(&data);
    Show(dialog);
    KelTest::ScriptedPrompter prompter;
    const String path = PathOf("family.csv");
    prompter.AnswerFile(path);
    Command(dialog, KELInterpFunc2D::ID_SAVE_AS);
    // Two columns per curve, with the label and parameter on the first line and the axis names on
    // the second. There are as many point lines as the longest curve has points: the last holds
    // only (2, 8.125) of the middle curve, and the other curves leave both their fields empty.
    EXPECT_EQ(Read(path), "R,1,R,2.5,R,4\n"
                          "a,da/dN,a,da/dN,a,da/dN\n"
                          "0,0,0,0,,\n"
                          "1,1,1,2,,\n"
                          ",,2,8.125,,\n");

    auto* reader = new KELInterpFunc2D(window, "Curves", "R", "a", "da/dN");
    reader->Attach(&back);
    Show(reader);
    // The answer for the save is used up by now, so the same path is queued again for the open.
    prompter.AnswerFile(path);
    Command(reader, KELInterpFunc2D::ID_OPEN_CSV);
    ASSERT_EQ(back.curves.Count(), 3);
    ExpectCurve(back, 0, 1, {{0, 0}, {1, 1}});
    ExpectCurve(back, 1, 2.5, {{0, 0}, {1, 2}, {2, 8.125}});
    // The empty fields under parameter 4 must not turn into points at zero, yet the curve itself
    // must come back.
    ExpectCurve(back, 2, 4, {});
    EXPECT_FALSE(back.suspended);
    // the table shows the selected curve of what was read
    EXPECT_EQ(reader->table->getNumRows(), 3);
    // Column 1 of the second row is y of the point (1, 1) of curve 0. Curve 1 would show 2 here,
    // so this also tells which curve is selected.
    EXPECT_EQ(std::atof(reader->table->getItemText(1, 1).text()), 1.0);
    KeepDialog(reader, "func_family_editor.png");
}

TEST_F(FuncDialogsDisplayTest, MalformedFamilyFilesAreRefusedAndTheDataStays)
{
    struct Case {
        const char* name;
        const char* text;
    };
    // Each text breaks one rule: the first line holds pairs, a names line follows it, and the
    // names and point lines have as many fields as the first. In the first case all lines have
    // three fields, so only the odd count is wrong.
    const Case cases[] = {
        {"odd first line", "R,1,R\na,b,a\n0,0,1\n"},
        {"header line alone", "R,1,R,2\n"},
        {"names line of another width", "R,1,R,2\na,b\n0,0,1,1\n"},
        {"point line of another width", "R,1,R,2\na,b,a,b\n0,0,1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObsInterpFunc2D data = Family();
        // The data lives for one pass of the loop, so the dialog must too. Being declared after
        // the data, it is destroyed before it.
        std::unique_ptr<KELInterpFunc2D> dialog(new KELInterpFunc2D(window, "Curves", "R", "a", "b"));
        dialog->Attach(&data);
        Show(dialog.get());
        KelTest::ScriptedPrompter prompter;
        prompter.AnswerFile(File("bad.csv", c.text));
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        Command(dialog.get(), KELInterpFunc2D::ID_OPEN_CSV);
        // The first prompt is the file dialog, the second the error box checked below.
        ASSERT_EQ(prompter.asked.size(), 2u);
        EXPECT_EQ(prompter.asked[1].title, "File read Error");
        EXPECT_EQ(prompter.asked[1].text, "This file does not appear to have the proper format");
        ASSERT_EQ(data.curves.Count(), 3);
        ExpectCurve(data, 1, 2.5, {{0, 0}, {1, 2}, {2, 8.125}});
        // the table was released from the read and shows the data again
        EXPECT_EQ(dialog->table->getNumRows(), 3);
        EXPECT_EQ(std::atof(dialog->table->getItemText(1, 0).text()), 1.0);
    }
}

TEST_F(FuncDialogsDisplayTest, FamilyTableFileGivesXAtEachYPerParameter)
{
    ObsInterpFunc2D& data = family;
    data = Family().ToInterpFunc2D();
    auto* dialog = new KELInterpFunc2D(window, "Curves", "R", "a", "b");
    dialog->Attach(&data);
    Show(dialog);
    KelTest::ScriptedPrompter prompter;
    // The first line lists the parameters after a label, and each later line gives y followed by x
    // for each parameter. "10 0.5 0.25" thus adds (0.5, 10) to the curve for 0.1 and (0.25, 10) to
    // the curve for 0.5. The blank line is passed over.
    prompter.AnswerFile(File("table.txt", "R 0.1 0.5\n\n10 0.5 0.25\n20 1.0 0.5\n"));
    Command(dialog, KELInterpFunc2D::ID_OPEN_TABLE);
    ASSERT_EQ(data.curves.Count(), 2);
    ExpectCurve(data, 0, 0.1, {{0.5, 10}, {1.0, 20}});
    ExpectCurve(data, 1, 0.5, {{0.25, 10}, {0.5, 20}});
    EXPECT_FALSE(data.suspended);
}

TEST_F(FuncDialogsDisplayTest, AddingAParameterThatExistsSelectsIt)
{
    ObsInterpFunc2D& data = family;
    data = Family().ToInterpFunc2D();
    auto* dialog = new KELInterpFunc2D(window, "Curves", "R", "a", "b");
    dialog->Attach(&data);
    Show(dialog);
    double existing = 2.5;
    // 2.5 is already the second parameter, so the count stays at three and the selection moves to
    // index 1.
    Command(dialog, KELInterpFunc2D::ID_ADD_PARAMETER, &existing);
    EXPECT_EQ(data.curves.Count(), 3);
    EXPECT_EQ(dialog->selectedCurve.Get(), 1);
    double fresh = 3;
    Command(dialog, KELInterpFunc2D::ID_ADD_PARAMETER, &fresh);
    ASSERT_EQ(data.curves.Count(), 4);
    // Parameters stay in rising order: 3 goes between 2.5 and 4, which moves the curve for 4 to
    // index 3.
    EXPECT_EQ(data.parameters[2], 3.0);
    EXPECT_EQ(dialog->selectedCurve.Get(), 2);

    // a curve chosen by its name; an unknown name changes nothing
    dialog->curveNames = {"low", "mid", "high", "top"};
    // The message data is a void*, to which a const char* does not convert, hence the cast. "low"
    // stands first in curveNames and so selects curve 0.
    Command(dialog, KELInterpFunc2D::ID_SELECT_CURVE, const_cast<char*>("low"));
    EXPECT_EQ(dialog->selectedCurve.Get(), 0);
    Command(dialog, KELInterpFunc2D::ID_SELECT_CURVE, const_cast<char*>("Low"));
    EXPECT_EQ(dialog->selectedCurve.Get(), 0);
}

TEST_F(FuncDialogsDisplayTest, ScalarListReadsOneValuePerLineAndSavesTheValues)
{
    ObsInterpFunc& data = scalars;
    // This value must be gone after the read, which replaces the list and does not add to it.
    data.function.SetValue(0, 99);
    auto* dialog = new KELScalarFunc(window, "Scale factors", "Factor");
    dialog->Attach(&data);
    Show(dialog);
    KelTest::ScriptedPrompter prompter;

    // one value: it; two: the second; more: 0; blank lines passed over
    prompter.AnswerFile(File("list.txt", "1.5\n\n2 7\r\n3 4 5\n-0.25\n"));
    Command(dialog, KELScalarFunc::ID_OPEN);
    ASSERT_EQ(data.function.points.Count(), 4);
    const double expected[] = {1.5, 7, 0, -0.25};
    for (int k = 0; k < 4; ++k) {
        // The x values count the values read, not the lines of the file: 7 comes from the third
        // line but gets x = 1, because the blank line is not counted.
        EXPECT_EQ(data.function.points[k].first, double(k));
        EXPECT_EQ(data.function.points[k].second, expected[k]);
    }
    EXPECT_EQ(dialog->table->getNumRows(), 5);
    EXPECT_EQ(std::atof(dialog->table->getItemText(1, 0).text()), 7.0);

    // A comma separates fields as a space does, so the two-field rule applies and the second field
    // is the value.
    prompter.AnswerFile(File("comma.txt", "0,2.5\n1,3.5\n"));
    Command(dialog, KELScalarFunc::ID_OPEN);
    ASSERT_EQ(data.function.points.Count(), 2);
    EXPECT_EQ(data.function.points[1].second, 3.5);

    const String out = PathOf("saved.txt");
    prompter.AnswerFile(out);
    Command(dialog, KELScalarFunc::ID_SAVE);  // no file name yet: asks as save as does
    // Only the values are written, without their x. Read again, each line has one field and gives
    // the same list.
    EXPECT_EQ(Read(out), "2.5\n3.5\n");

    // edit mode on and off
    EXPECT_FALSE(dialog->table->isEnabled());
    Command(dialog, KELScalarFunc::ID_TOGGLE_EDIT);
    EXPECT_TRUE(dialog->editable);
    EXPECT_TRUE(dialog->table->isEnabled());
    // White cells go with editing on, grey ones with editing off.
    EXPECT_EQ(dialog->table->getCellColor(0, 0), FXRGB(255, 255, 255));
    Command(dialog, KELScalarFunc::ID_TOGGLE_EDIT);
    EXPECT_FALSE(dialog->table->isEnabled());
    EXPECT_EQ(dialog->table->getCellColor(1, 0), FXRGB(240, 240, 240));
    KeepDialog(dialog, "scalar_list_editor.png");
}

TEST_F(FuncDialogsDisplayTest, AcceptAfterAChangeAsksToSave)
{
    ObsInterpFunc& data = scalars;
    data.function.SetValue(0, 1);
    auto* dialog = new KELScalarFunc(window, "Scale factors", "Factor");
    dialog->Attach(&data);
    Show(dialog);
    KelTest::ScriptedPrompter prompter;
    // The value set before Attach does not count as a change, so accepting closes without asking.
    Command(dialog, FX::FXDialogBox::ID_ACCEPT);
    EXPECT_TRUE(prompter.asked.empty()) << "nothing changed: no question";

    // The accept above hid the dialog, so it is shown again for the second half.
    dialog->show();
    // The point is added to the data directly, not typed into the table, and must still count as a
    // change.
    data.AddPoint({1, 2});
    const String out = PathOf("accepted.txt");
    prompter.Answer(KELMessageBox::ID_CLICKED_YES);
    prompter.AnswerFile(out);
    Command(dialog, FX::FXDialogBox::ID_ACCEPT);
    ASSERT_GE(prompter.asked.size(), 1u);
    EXPECT_EQ(prompter.asked[0].title, "Save File");
    EXPECT_EQ(prompter.asked[0].text, "Save data to a file before closing?");
    EXPECT_EQ(Read(out), "1\n2\n");
    EXPECT_FALSE(dialog->shown());
}

}  // namespace
