/*
 * Checks, with gtest, how a command's parameters are described, named and bound to fields, and how
 * progress and lists are written as text. A directive collects descriptors through AddParameter,
 * then IndexParameters maps names to positions. A command adds Bind, which ties a name to a
 * member, and KclPlayback::ConvertValues writes a given text or the descriptor's default through
 * that binding. The KclInsertStatus tests send stages and notes to a stream, or to the logger when
 * the stream is null. The stop flag, the cancel poll, the echo and the log capture reach beyond
 * one reporter, so those tests depend on scopes and on resetting the flag.
 */
#include "kcl/language/kcl_command.hpp"

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/log_capture.hpp"

using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

TEST(KclValueTypeName, DisplayNamesOfTheTwelveTextTypesAndNoneBeyond)
{
    // Codes outside 0 to 11, negative ones included, must give an empty string and not a null
    // pointer: EXPECT_STREQ treats null and "" as different.
    const struct {
        int code;
        const char* name;
    } cases[] = {
        {0, "String"},       {1, "Quoted String"},     {2, "Single Quoted String"},
        {3, "Number"},       {4, "Bool"},              {5, "None"},
        {6, "List"},         {7, "String List"},       {8, "Quoted String List"},
        {9, "Single Quoted String List"}, {10, "Number List"}, {11, "Bool List"},
        {12, ""},            {13, ""},                 {14, ""},
        {15, ""},            {16, ""},                 {17, ""},
        {-1, ""},            {99, ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(KclValueTypeName(c.code), c.name) << "code " << c.code;
}

TEST(KclParamDesc, DefaultConstructedHasNoNameAndTypeNone)
{
    const KclParamDesc d;
    EXPECT_TRUE(d.name.IsEmpty());
    EXPECT_EQ(d.type, kKclNone);
    EXPECT_FALSE(d.required);
    // A null DefaultText means that there is no default text, which differs from a default that is
    // an empty text.
    EXPECT_EQ(d.DefaultText(), nullptr);
}

TEST(KclParamDesc, CopiesOwnSeparateDefaultTexts)
{
    // Held by pointer so that the source can be destroyed while its copies are still in use.
    auto original = std::make_unique<KclParamDesc>("label", kKclString, false, KclStorageKind::EscapedString, "abc");
    KclParamDesc copied(*original);
    KclParamDesc assigned;
    assigned = *original;
    ASSERT_NE(copied.DefaultText(), nullptr);
    // These compare addresses, not contents: each copy must hold a text object of its own.
    EXPECT_NE(copied.DefaultText(), original->DefaultText());
    EXPECT_NE(assigned.DefaultText(), original->DefaultText());
    // With the source gone, the reads below work only if neither copy still points into it.
    original.reset();
    EXPECT_STREQ(copied.DefaultText()->CStr(), "abc");
    EXPECT_STREQ(assigned.DefaultText()->CStr(), "abc");

    // Assigning over a descriptor with a text of its own replaces it; moving hands the text on.
    KclParamDesc other("path", kKclSingleQuotedString, true, KclStorageKind::VerbatimString, "C:\\x");
    assigned = other;
    EXPECT_STREQ(assigned.DefaultText()->CStr(), "C:\\x");
    EXPECT_TRUE(assigned.required);
    // The address is noted before the move. Finding the same address in the moved descriptor shows
    // that the text changed owner and was not copied.
    const String* text = other.DefaultText();
    KclParamDesc moved(std::move(other));
    EXPECT_EQ(moved.DefaultText(), text);
}

TEST(KclParamDesc, AddParameterKeepsACopyOfTheDefaultText)
{
    KclDirective directive;
    {
        // This descriptor ends with the inner block, so the directive cannot rely on its text
        // afterwards.
        const KclParamDesc local("label", kKclString, false, KclStorageKind::EscapedString, "kept");
        directive.AddParameter(local);
    }
    // Growing the list past its inline slots moves and copies the descriptors.
    for (int i = 0; i < 20; ++i)
        directive.AddParameter({String::Format("p%d", i), kKclNumber, false, KclStorageKind::Int, i});
    ASSERT_NE(directive.descriptors[0].DefaultText(), nullptr);
    EXPECT_STREQ(directive.descriptors[0].DefaultText()->CStr(), "kept");
    // "label" holds position 0, so the loop's parameter i sits at position i + 1: position 20 is
    // p19, with default 19.
    EXPECT_EQ(directive.descriptors[20].DefaultInt(), 19);
}

TEST(KclDirective, IndexGivesTheLaterOfTwoDescriptorsOfOneName)
{
    KclDirective directive;
    directive.AddParameter({"a", kKclNumber, false, KclStorageKind::Int, 1});
    directive.AddParameter({"b", kKclNumber, false, KclStorageKind::Int, 2});
    directive.AddParameter({"a", kKclNumber, false, KclStorageKind::Double, 3.0});
    // Runs after the parameters are added. Positions follow that order, a 0, b 1, a 2, so the
    // second "a" overwrites 0 with 2.
    directive.IndexParameters();
    ASSERT_NE(directive.index.Lookup("a"), nullptr);
    EXPECT_EQ(*directive.index.Lookup("a"), 2);
    EXPECT_EQ(*directive.index.Lookup("b"), 1);
    // Lookup returns a pointer to the stored position, and null for an unknown name, so a result
    // must be checked before it is dereferenced.
    EXPECT_EQ(directive.index.Lookup("c"), nullptr);
}

// A command without Reset of its own, one int parameter.
class PlainCommand : public KclCommand {
public:
    PlainCommand() : KclCommand("Plain", nullptr)
    {
        AddParameter({"n", kKclNumber, false, KclStorageKind::Int, 5});
        Bind("n", first);
        Bind("n", n);  // the second registration replaces the first
        IndexParameters();
    }
    void Execute() override {}
    void Echo(std::ostream&) override {}
    // Starts at a value that is neither the default 5 nor the 3 passed in a test, so a write
    // through the replaced binding would show.
    int first = -1;
    int n = 0;
};

TEST(KclCommand, ConstructionKeepsNameAndLogAndARegisteredNameIsReplaced)
{
    std::ostringstream log;
    struct Named : KclCommand {
        explicit Named(std::ostream* out) : KclCommand("ComputeCOD", out) {}
        void Execute() override {}
        void Echo(std::ostream&) override {}
    } named(&log);
    EXPECT_STREQ(named.name.CStr(), "ComputeCOD");
    EXPECT_EQ(named.log, &log);
    EXPECT_EQ(named.descriptors.Count(), 0);
    EXPECT_EQ(named.bindings.Lookup("n"), nullptr);

    PlainCommand plain;
    const KclBinding* b = plain.bindings.Lookup("n");
    ASSERT_NE(b, nullptr);
    // The binding holds the address of the member itself, so it is valid only while this command
    // object stays where it is.
    EXPECT_EQ(b->field, &plain.n);
    EXPECT_EQ(b->kind, KclBindingKind::Int);
}

TEST(KclCommand, WithoutResetOfItsOwnEveryFieldKeepsItsValueUntilTheNextBinding)
{
    PlainCommand cmd;
    List<String> names{"n"};
    List<String> texts{"3"};
    // Names and texts are matched by position: "n" takes "3", which is converted to the int 3.
    KclPlayback::ConvertValues(names, texts, cmd.descriptors, cmd.bindings);
    EXPECT_EQ(cmd.n, 3);
    cmd.Reset();
    EXPECT_EQ(cmd.n, 3);
    // The next call without the parameter writes the default again.
    KclPlayback::ConvertValues({}, {}, cmd.descriptors, cmd.bindings);
    EXPECT_EQ(cmd.n, 5);
    // Still untouched after both conversions, so neither a given value nor a default went to the
    // replaced binding.
    EXPECT_EQ(cmd.first, -1);
}

TEST(KclCommand, ATextParameterWithoutADefaultTextReceivesTheEmptyText)
{
    struct Texts : KclCommand {
        Texts() : KclCommand("Texts", nullptr)
        {
            AddParameter({"label", kKclString, false, KclStorageKind::EscapedString});
            // Has no Bind, so the conversion must get past a described parameter that has no field
            // to write to.
            AddParameter({"skipped", kKclString, false, KclStorageKind::Unconverted});
            Bind("label", label);
            IndexParameters();
        }
        void Execute() override {}
        void Echo(std::ostream&) override {}
        // Filled beforehand, so an empty label afterwards proves that the conversion wrote to it.
        String label = "old";
    } cmd;
    KclPlayback::ConvertValues({}, {}, cmd.descriptors, cmd.bindings);
    EXPECT_TRUE(cmd.label.IsEmpty());
}

TEST(KclInsertStatus, OneLinePerReportedStageAndNothingForTheOthers)
{
    // The region number appears only in the line for stage 5; stage 1 with region 12 shows that it
    // is ignored elsewhere. An empty text means that nothing is written, not even a line break.
    const struct {
        int stage;
        int region;
        const char* written;
    } cases[] = {
        {0, 0, "Geometry Reconstruction...\n"},
        {1, 12, "Intersecting Faces...\n"},
        {2, 4, ""},
        {3, 0, "Adding the Flaw Geometry...\n"},
        {4, 0, "Generating Surface Meshes...\n"},
        {5, 3, "Meshing Volume Region: 3\n"},
        {5, 10, "Meshing Volume Region: 10\n"},
        {6, 1, ""},
        {7, 0, "Nodal Smoothing...\n"},
        {8, 0, ""},
        {-1, 0, ""},
    };
    for (const auto& c : cases) {
        // A new stream for each row keeps one stage's output from hiding a fault in the next.
        std::ostringstream out;
        KclInsertStatus status(&out);
        KCore::KELCoreStatusHandler& handler = status;
        handler.Stage(c.stage, c.region);
        EXPECT_EQ(out.str(), c.written) << "stage " << c.stage;
    }
    // Without a stream (a script's command) the same lines are the logger's progress, in order.
    KelTest::LogCapture log;
    KclInsertStatus quiet(nullptr);
    std::string expected;
    for (const auto& c : cases) {
        quiet.Stage(c.stage, c.region);
        expected += c.written;
    }
    // Neither call adds to the expected text, so neither may log an INFO line.
    quiet.Show();
    quiet.Hide();
    // A note is a line the core has put on the logger itself: logged again, a script's logging
    // module would print it twice.
    quiet.Note("load step 1: force (0, 0, -9) -> (0, 0, -9)");
    // Each "INFO : H:MM:SS : text" line without its level and time.
    std::istringstream lines(log.Text());
    std::string infos;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("INFO : ", 0) != 0) continue;
        // The search starts at 7, the length of "INFO : ", so it finds the separator after the
        // time. In "INFO : 0:00:01 : Nodal Smoothing..." that is position 14, and the text begins
        // at 17.
        const std::size_t at = line.find(" : ", 7);
        infos += (at == std::string::npos ? line : line.substr(at + 3)) + "\n";
    }
    EXPECT_EQ(infos, expected);
}

// A stop the user asked for (the installed cancel poll) ends the insertion at its next stage.
bool gStopAsked = false;
// The poll is a plain function and cannot capture a local variable, so its answer lives in a flag
// outside the test.
bool StopPoll() { return gStopAsked; }

TEST(KclInsertStatus, AStopAskedForEndsTheInsertionAtItsNextStage)
{
    std::ostringstream out;
    KclInsertStatus status(&out);
    const KTools::CancelPollScope scope(&StopPoll);
    gStopAsked = false;
    status.Stage(0, 0);
    gStopAsked = true;
    // The exception must come before the stage's line is written: the output checked below has no
    // "Meshing Volume Region: 2".
    EXPECT_THROW(status.Stage(5, 2), KCore::KELCore::CancelException);
    // The flag outlives this test, so it is put back to false.
    gStopAsked = false;
    EXPECT_EQ(out.str(), "Geometry Reconstruction...\n");
}

// The insertion's own lines (the load balance) go to the log as given, one a line.
TEST(KclInsertStatus, NotesGoToTheLogLineByLine)
{
    std::ostringstream out;
    KclInsertStatus status(&out);
    KCore::KELCoreStatusHandler& handler = status;
    handler.Note("load step 1: force (0, 0, -9) -> (0, 0, -9), moment (0, 0, 0) -> (0, 0, 0)");
    handler.Note("load step 2: force (1, 0, 0) -> (1, 0, 0), moment (0, 2, 0) -> (0, 2, 0)");
    EXPECT_EQ(out.str(), "load step 1: force (0, 0, -9) -> (0, 0, -9), moment (0, 0, 0) -> (0, 0, 0)\n"
                         "load step 2: force (1, 0, 0) -> (1, 0, 0), moment (0, 2, 0) -> (0, 2, 0)\n");
}

// While an echo is installed (a batch run's terminal) every line a reporter writes to its log
// goes there as well, the log unchanged; a reporter without a log still hands its lines to the
// logger alone, and once the scope ends the echo gets nothing more.
TEST(KclInsertStatus, WhileAnEchoIsInstalledTheLogsLinesGoThereToo)
{
    std::ostringstream out, echo, after;
    {
        // Lives only in this block; the checks after it depend on the echo being removed at the
        // closing brace.
        const KclInsertStatus::EchoScope scope(&echo);
        KclInsertStatus status(&out);
        status.Stage(0, 0);
        status.Stage(2, 0);  // a stage that reports nothing reports it nowhere
        status.Stage(5, 4);
        status.Note("model data: force (0, 0, 0) -> (0, 0, 0)");
        KelTest::LogCapture log;
        KclInsertStatus quiet(nullptr);
        quiet.Stage(1, 0);
        // The line reaches the logger once. It is missing from the echo text compared below, so a
        // reporter without a stream does not feed the echo.
        EXPECT_EQ(log.LinesEndingIn("INFO : ", "Intersecting Faces..."), 1) << log.Text();
    }
    const char* lines =
        "Geometry Reconstruction...\nMeshing Volume Region: 4\nmodel data: force (0, 0, 0) -> (0, 0, 0)\n";
    EXPECT_EQ(out.str(), lines);
    EXPECT_EQ(echo.str(), lines);
    KclInsertStatus status(&after);
    status.Stage(0, 0);
    EXPECT_EQ(after.str(), "Geometry Reconstruction...\n");
    // The echo still holds just the earlier lines, although a new reporter has written since.
    EXPECT_EQ(echo.str(), lines);
}

TEST(WriteListValue, BracketedCommaSeparatedWithoutBlanksOrQuotes)
{
    auto text = [](const auto& list) {
        std::ostringstream out;
        WriteListValue(out, list);
        return out.str();
    };
    EXPECT_EQ(text(List<int>{}), "[]");
    EXPECT_EQ(text(List<int>{1, 2, 3}), "[1,2,3]");
    EXPECT_EQ(text(List<int>{-4}), "[-4]");
    // Default stream formatting drops the trailing zero, so 2.0 appears as 2; bools likewise
    // appear as 1 and 0.
    EXPECT_EQ(text(List<double>{0.5, 2.0}), "[0.5,2]");
    EXPECT_EQ(text(List<double>{}), "[]");
    EXPECT_EQ(text(List<bool>{true, false}), "[1,0]");
    EXPECT_EQ(text(List<String>{"a", "b"}), "[a,b]");
    // The single quotes here are characters of the string itself, and the blank is kept as it
    // stands.
    EXPECT_EQ(text(List<String>{"x y", "'q'"}), "[x y,'q']");
    EXPECT_EQ(text(List<Vec3D>{Vec3D(0, 0, 1), Vec3D(1, 0, 0)}), "[[0,0,1],[1,0,0]]");
    EXPECT_EQ(text(List<Vec3D>{}), "[]");
    EXPECT_EQ(text(List<List<int>>{{1, 2}, {3}}), "[[1,2],[3]]");
    // An empty inner list still gets its brackets and the comma after it, so the number of entries
    // stays visible.
    EXPECT_EQ(text(List<List<int>>{{}, {3}}), "[[],[3]]");
    EXPECT_EQ(text(List<List<double>>{{0.5}, {1.0, 2.0}}), "[[0.5],[1,2]]");
    EXPECT_EQ(text(List<List<String>>{{"a", "b"}, {"c"}}), "[[a,b],[c]]");
    EXPECT_EQ(text(List<List<String>>{}), "[]");
}

TEST(WriteListValue, DoublesInTheStreamsOwnFormatting)
{
    std::ostringstream out;
    // Three significant digits turn 3.14159 into 3.14. A writer that formatted through a stream of
    // its own would ignore this setting and give 3.14159.
    out.precision(3);
    WriteListValue(out, List<double>{3.14159, 1e-7});
    EXPECT_EQ(out.str(), "[3.14,1e-07]");
}

}  // namespace
