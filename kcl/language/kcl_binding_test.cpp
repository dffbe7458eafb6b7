/*
 * Drives a command record from its written text to typed fields and checks each stage. Most tests
 * go through Play: the parser stores the statement, BindParameters checks names and types against
 * the command's descriptors and rewrites the texts in place, and ConvertValues writes the fields
 * from what the binding step left. That order matters, since the conversion expects texts without
 * their quotes. Other tests call the text converters directly, or bind a small hand-made
 * descriptor set without a parser. Commands are local to a test, so fields carry over from one
 * Play to the next only where a test reuses its command.
 */
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kcl/language/kcl_parser.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "ktools/base/except.hpp"
#include "testsupport/growth_timing.hpp"
#include "testsupport/kcl/binding_test_command.hpp"
#include "testsupport/log_capture.hpp"

using KelTest::KclTestCommand;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

// The one command statement of `line`, as the parser stores it.
KclStatement Parse(const std::string& line)
{
    // The parser works on the address of this stream, so the stream is declared first and outlives
    // it. The statement goes back by value because both end with this call.
    std::istringstream in(line);
    KclParser parser(&in);
    // A non-fatal check, since gtest's fatal ones need a function returning void. After a failure
    // the statement is still returned and the caller's own checks run on it.
    EXPECT_EQ(parser.ParseStatement(), KclParser::kCommand) << line;
    return parser.statement;
}

// Binds and converts the statement `line` into `cmd`, as the playback does before Echo.
void Play(KclTestCommand& cmd, const std::string& line)
{
    // Parsed anew on each call, because the binding step rewrites kinds and texts in place; a
    // statement that was already bound would no longer hold the texts as written.
    KclStatement s = Parse(line);
    // Unknown names, wrong types and missing required parameters are thrown from this step, so
    // such an error leaves before the conversion has touched a field.
    KclPlayback::BindParameters(cmd.name, s.paramNames, s.valueKinds, s.valueTexts, cmd.descriptors, cmd.index);
    // The value kinds are not passed on. From here the text and the target's storage alone decide,
    // so a `1` for a Bool would quietly become false had the binding not refused it.
    KclPlayback::ConvertValues(s.paramNames, s.valueTexts, cmd.descriptors, cmd.bindings);
}

// Joins the elements with `|` for comparison. An empty list and a list of one empty text both give
// "", so a test that must tell them apart has to compare Count() as well.
std::string Texts(const List<String>& list)
{
    std::string out;
    // The separator stands before each element but the first, so an empty last element still
    // shows: {"c", ""} gives `c|`.
    for (int i = 0; i < list.Count(); ++i) out += (i ? "|" : "") + std::string(list[i].CStr());
    return out;
}

TEST(KclBinding, AcceptanceByHand)
{
    // The Bool conversion of a value text, whatever way the caller classified it.
    const struct {
        const char* text;
        bool value;
    } bools[] = {{"tRuE", true}, {"True", true}, {"true", true}, {"TRUE", true}, {"1", false},
                 {"yes", false}, {"", false},    {"truex", false}, {" true", false}, {"False", false}};
    KclTestCommand cmd;
    for (const auto& b : bools) {
        const List<String> names{"flag"};
        const List<String> texts{b.text};
        // Preset to the opposite of the expected value, so a conversion that left the field alone
        // would fail the check.
        cmd.flag = !b.value;
        // Called without the binding step, which would refuse texts such as `yes` or `1` for a
        // Bool before they got here. Only `true` in whatever letter case gives true; a leading
        // blank or a trailing letter already gives false.
        KclPlayback::ConvertValues(names, texts, cmd.descriptors, cmd.bindings);
        EXPECT_EQ(cmd.flag, b.value) << b.text;
    }
    // Written in a record, tRuE is a bare word and 1 a number: neither is a Bool value.
    EXPECT_THROW(Play(cmd, "TestCommand(flag=tRuE)"), KclPlayback::InvalidParameterType);
    Play(cmd, "TestCommand(flag=True)");
    EXPECT_TRUE(cmd.flag);

    // A whole-number field takes the number cut toward zero, not rounded: 2.7 gives 2.
    Play(cmd, "TestCommand(count=2.7)");
    EXPECT_EQ(cmd.count, 2);
    // In the raw literal the record holds a backslash and an `n`; the field must hold one real
    // newline.
    Play(cmd, R"(TestCommand(text="a\nb"))");
    EXPECT_STREQ(cmd.text.CStr(), "a\nb");
    Play(cmd, "TestCommand(point=[1,2,-3])");
    EXPECT_EQ(cmd.point.x, 1.0);
    EXPECT_EQ(cmd.point.y, 2.0);
    EXPECT_EQ(cmd.point.z, -3.0);
    // The comma inside the quotes belongs to the first element, so two elements come out and not
    // three.
    Play(cmd, R"(TestCommand(words=["a,b","c"]))");
    EXPECT_EQ(Texts(cmd.words), "a,b|c");

    try {
        Play(cmd, "TestCommand(flag=1)");
        // Reached only when nothing was thrown; without it a binding that wrongly passed would
        // leave the test green.
        ADD_FAILURE() << "a Number for a Bool was bound";
    } catch (const KclPlayback::InvalidParameterType& e) {
        EXPECT_STREQ(e.expected.CStr(), "Bool");
        EXPECT_STREQ(e.given.CStr(), "Number");
    }
    try {
        Play(cmd, "TestCommand(ints=4)");
        ADD_FAILURE() << "a Number for a Number List was bound";
    } catch (const KclPlayback::InvalidParameterType& e) {
        EXPECT_STREQ(e.command.CStr(), "TestCommand");
        EXPECT_STREQ(e.parameter.CStr(), "ints");
        EXPECT_STREQ(e.expected.CStr(), "Number List");
        EXPECT_STREQ(e.given.CStr(), "Number");
    }
}

TEST(KclBinding, GivenValuesOfEveryStorageKind)
{
    const struct {
        const char* statement;
        // Reads the field under test back as text, so that one table can cover every storage kind.
        // The lambdas capture nothing, which is what lets them convert to a plain function
        // pointer.
        std::string (*field)(const KclTestCommand&);
        // std::to_string writes six decimals, hence 0.002500 for 2.5e-3. For a whole number `1e3`
        // gives 1, as the reading ends at the `e`. A comma inside single quotes still separates
        // file names, so ['a,b', 'c'] gives three files, while "a,b" in a list of words stays one
        // element.
        const char* expected;
    } cases[] = {
        {R"(TestCommand(text="tab\there \"q\" \'s\'"))", [](const KclTestCommand& c) { return std::string(c.text.CStr()); },
         "tab\there \"q\" 's'"},
        {R"(TestCommand(text='single'))", [](const KclTestCommand& c) { return std::string(c.text.CStr()); }, "single"},
        {"TestCommand(text=bare_word)", [](const KclTestCommand& c) { return std::string(c.text.CStr()); }, "bare_word"},
        {R"(TestCommand(path='dir/run "1".fdb'))", [](const KclTestCommand& c) { return std::string(c.path.CStr()); },
         R"(dir/run "1".fdb)"},
        {"TestCommand(count=-12)", [](const KclTestCommand& c) { return std::to_string(c.count); }, "-12"},
        {"TestCommand(count=2147483647)", [](const KclTestCommand& c) { return std::to_string(c.count); }, "2147483647"},
        {"TestCommand(count=-2147483648)", [](const KclTestCommand& c) { return std::to_string(c.count); }, "-2147483648"},
        {"TestCommand(count=1e3)", [](const KclTestCommand& c) { return std::to_string(c.count); }, "1"},
        {"TestCommand(scale=2.5e-3)", [](const KclTestCommand& c) { return std::to_string(c.scale); }, "0.002500"},
        {"TestCommand(scale=-4)", [](const KclTestCommand& c) { return std::to_string(c.scale); }, "-4.000000"},
        {"TestCommand(flag=True)", [](const KclTestCommand& c) { return std::to_string(c.flag); }, "1"},
        {"TestCommand(flag=false)", [](const KclTestCommand& c) { return std::to_string(c.flag); }, "0"},
        {"TestCommand(flag=False)", [](const KclTestCommand& c) { return std::to_string(c.flag); }, "0"},
        {"TestCommand(point=[1,2,3])",
         [](const KclTestCommand& c) { return std::to_string(c.point.x) + " " + std::to_string(c.point.y) + " " + std::to_string(c.point.z); },
         "1.000000 2.000000 3.000000"},
        {"TestCommand(words=[a, b, c])", [](const KclTestCommand& c) { return Texts(c.words); }, "a|b|c"},
        {R"(TestCommand(words=["x\"y", "z"]))", [](const KclTestCommand& c) { return Texts(c.words); }, R"(x"y|z)"},
        {R"(TestCommand(words=["it\'s", "a,b"]))", [](const KclTestCommand& c) { return Texts(c.words); }, "it's|a,b"},
        // A file name that single quotes cannot carry comes in double quotes, escapes decoded.
        {R"(TestCommand(path="it's \"x\"\n.inp"))", [](const KclTestCommand& c) { return std::string(c.path.CStr()); },
         "it's \"x\"\n.inp"},
        {R"(TestCommand(files=['a,b', 'c']))", [](const KclTestCommand& c) { return Texts(c.files); }, "a|b|c"},
        {"TestCommand(ints=[1, -2, 3.9])",
         [](const KclTestCommand& c) { return std::to_string(c.ints[0]) + std::to_string(c.ints[1]) + std::to_string(c.ints[2]); },
         "1-23"},
        {"TestCommand(reals=[0.25, 4])",
         [](const KclTestCommand& c) { return std::to_string(c.reals[0]) + " " + std::to_string(c.reals[1]); },
         "0.250000 4.000000"},
        {"TestCommand(flags=[true, False, TRUE])",
         [](const KclTestCommand& c) { return std::to_string(c.flags[0]) + std::to_string(c.flags[1]) + std::to_string(c.flags[2]); },
         "101"},
        {"TestCommand(points=[[0,0,1],[1,2,-3]])",
         [](const KclTestCommand& c) {
             // Written back in record notation, so the expected text equals the value in the
             // statement and shows both the nesting and the order of the elements.
             std::ostringstream out;
             WriteListValue(out, c.points);
             return out.str();
         },
         "[[0,0,1],[1,2,-3]]"},
        {"TestCommand(checks=[[1,0.5],[0,2],[3]])",
         [](const KclTestCommand& c) {
             // `+` stands for a checked entry and `-` for an unchecked one. In [[1,0.5],[0,2],[3]]
             // the last entry has a flag but no value: a flag other than 0 counts as checked, and
             // the missing value reads as 0.
             std::string out;
             for (int i = 0; i < c.checks.Count(); ++i)
                 out += (c.checks.Checked(i) ? "+" : "-") + std::to_string(c.checks.Value(i)) + " ";
             return out;
         },
         "+0.500000 -2.000000 +0.000000 "},
        {"TestCommand(groups=[[a,b],[c]])",
         [](const KclTestCommand& c) {
             std::ostringstream out;
             WriteListValue(out, c.groups);
             return out.str();
         },
         "[[a,b],[c]]"},
        {"TestCommand(int_lists=[[1,2],[3]])",
         [](const KclTestCommand& c) {
             std::ostringstream out;
             WriteListValue(out, c.intLists);
             return out.str();
         },
         "[[1,2],[3]]"},
        {"TestCommand(real_lists=[[0.5],[1,2]])",
         [](const KclTestCommand& c) {
             std::ostringstream out;
             WriteListValue(out, c.realLists);
             return out.str();
         },
         "[[0.5],[1,2]]"},
    };
    for (const auto& c : cases) {
        // A new command for each row, so a value left by an earlier row cannot satisfy a later
        // one.
        KclTestCommand cmd;
        Play(cmd, c.statement);
        EXPECT_EQ(c.field(cmd), c.expected) << c.statement;
    }
}

TEST(KclBinding, SingleQuotedTextsKeepTheirBackslashesAndDoubleQuotedOnesAreUnescaped)
{
    // Texts as a caller other than the parser (the scripting module) may hand them over: the
    // binding drops the quotes and converts by storage kind only.
    KclTestCommand cmd;
    List<String> names{"path", "text", "files"};
    // The kinds are set by hand here; names, kinds and texts are parallel lists and must keep the
    // same length and order.
    List<KclValueType> types{kKclSingleQuotedString, kKclSingleQuotedString, kKclSingleQuotedStringList};
    // Raw literals, so each backslash is a character of the value, and the outer single quotes are
    // still there for the binding step to remove.
    List<String> texts{R"('C:\data\new\t.fdb')", R"('a\tb\\c')", R"('C:\x','D:\y')"};
    KclPlayback::BindParameters(cmd.name, names, types, texts, cmd.descriptors, cmd.index);
    KclPlayback::ConvertValues(names, texts, cmd.descriptors, cmd.bindings);
    // The `\n` of `\new` and the `\t` before `.fdb` survive as two characters each; unescaping a
    // path would turn them into a newline and a tab.
    EXPECT_STREQ(cmd.path.CStr(), R"(C:\data\new\t.fdb)");
    // Quoted just like the path, yet unescaped, because this field's storage kind asks for it:
    // `\t` becomes a tab and `\\` one backslash.
    EXPECT_STREQ(cmd.text.CStr(), "a\tb\\c");
    EXPECT_EQ(Texts(cmd.files), R"(C:\x|D:\y)");
}

TEST(KclBinding, OmittedParametersReceiveTheirDefaults)
{
    KclTestCommand cmd;
    // The lists are filled beforehand to tell the two sorts of default apart: one that refers to
    // the field itself leaves this content, one with a value of its own overwrites it.
    cmd.words = {"kept"};
    cmd.ints = {8};
    cmd.reals = {9.0};
    Play(cmd, "TestCommand()");
    EXPECT_STREQ(cmd.text.CStr(), "dflt");
    EXPECT_STREQ(cmd.path.CStr(), "C:\\dir");  // a default text is not unescaped
    EXPECT_EQ(cmd.count, 7);
    EXPECT_EQ(cmd.countToo, 9);
    EXPECT_EQ(cmd.scale, 1.5);
    EXPECT_TRUE(cmd.flag);
    EXPECT_EQ(cmd.point.x, 1.0);
    EXPECT_EQ(cmd.point.y, 2.0);
    EXPECT_EQ(cmd.point.z, 3.0);
    // A list whose default is its own field keeps its content; another default is copied in.
    EXPECT_EQ(Texts(cmd.words), "kept");
    ASSERT_EQ(cmd.ints.Count(), 1);
    EXPECT_EQ(cmd.ints[0], 8);
    // The 9.0 set above is gone: the default of two elements replaces the content and is not
    // appended to it.
    ASSERT_EQ(cmd.reals.Count(), 2);
    EXPECT_EQ(cmd.reals[0], 0.5);
    EXPECT_EQ(cmd.reals[1], 2.0);
}

TEST(KclBinding, AnOmittedListWithItsFieldAsDefaultIsEmptyAfterReset)
{
    KclTestCommand cmd;
    Play(cmd, "TestCommand(words=[a, b], ints=[1], int_lists=[[2]])");
    EXPECT_EQ(cmd.words.Count(), 2);
    // Needed before the command is used again. `words` and `ints` have their own fields as
    // defaults, so without the reset the next statement, which omits them, would leave a, b and 1
    // in place.
    cmd.Reset();
    Play(cmd, "TestCommand(count=1)");
    EXPECT_EQ(cmd.words.Count(), 0);
    EXPECT_EQ(cmd.ints.Count(), 0);
    EXPECT_EQ(cmd.intLists.Count(), 0);
}

TEST(KclBinding, AGivenListReplacesTheFieldAndAGivenNameTwiceKeepsTheSecond)
{
    KclTestCommand cmd;
    // Longer than the list given below, so a conversion that only overwrote the front or appended
    // would leave more than one element.
    cmd.ints = {1, 2, 3, 4, 5, 6, 7};
    Play(cmd, "TestCommand(ints=[9], count=1, count=2)");
    ASSERT_EQ(cmd.ints.Count(), 1);
    EXPECT_EQ(cmd.ints[0], 9);
    // A repeated name is not an error; the values are applied in turn and the last one stays.
    EXPECT_EQ(cmd.count, 2);
}

TEST(KclBinding, TwoDescriptorsOnOneFieldLeaveTheLatersValue)
{
    // `count_too` is declared after `count`; bound to the same field its value (given or
    // default) is what the field holds.
    KclTestCommand cmd;
    // Points the `count_too` descriptor at the field `count` already writes, so two descriptors
    // now share one int.
    cmd.Bind("count_too", cmd.count);
    Play(cmd, "TestCommand(count=4)");
    // The given 4 is written first and then overwritten by 9, the default of the omitted
    // `count_too`. An omitted parameter therefore still writes its field.
    EXPECT_EQ(cmd.count, 9);
    Play(cmd, "TestCommand(count=4, count_too=5)");
    EXPECT_EQ(cmd.count, 5);
}

TEST(KclBinding, TypeErrorsNameTheGivenAndTheExpectedType)
{
    const struct {
        const char* statement;
        const char* parameter;
        // Types are compared by the names shown to the user, and lists of lists have an empty one.
        // That is why `groups` expects "" on both sides and `ints=[[1],[2]]` reports "" as given.
        // An empty `[]` is a plain List, which matches neither a Number List nor a String List.
        const char* given;
        const char* expected;
    } cases[] = {
        {"TestCommand(ints=4)", "ints", "Number", "Number List"},
        {"TestCommand(count=true)", "count", "Bool", "Number"},
        {"TestCommand(count=None)", "count", "None", "Number"},
        {"TestCommand(text=None)", "text", "None", "String"},
        {"TestCommand(ints=[])", "ints", "List", "Number List"},
        {"TestCommand(words=[])", "words", "List", "String List"},
        {R"(TestCommand(groups=[["a"],["b"]]))", "groups", "", ""},
        {R"(TestCommand(files=["a"]))", "files", "Quoted String List", "Single Quoted String List"},
        {"TestCommand(ints=[[1],[2]])", "ints", "", "Number List"},
        {"TestCommand(int_lists=3)", "int_lists", "Number", ""},
        {"TestCommand(text=[a])", "text", "String List", "String"},
        // A text for a list is refused as it is written, never taken as a one-element list.
        {"TestCommand(words=KI)", "words", "String", "String List"},
        {"TestCommand(words='KI')", "words", "Single Quoted String", "String List"},
        {R"(TestCommand(words="KI"))", "words", "Quoted String", "String List"},
        {"TestCommand(flag=[true])", "flag", "Bool List", "Bool"},
    };
    for (const auto& c : cases) {
        KclTestCommand cmd;
        try {
            Play(cmd, c.statement);
            ADD_FAILURE() << c.statement << " was bound";
        } catch (const KclPlayback::InvalidParameterType& e) {
            EXPECT_STREQ(e.command.CStr(), "TestCommand") << c.statement;
            EXPECT_STREQ(e.parameter.CStr(), c.parameter) << c.statement;
            EXPECT_STREQ(e.given.CStr(), c.given) << c.statement;
            EXPECT_STREQ(e.expected.CStr(), c.expected) << c.statement;
        }
    }
}

TEST(KclBinding, TheFirstInvalidNameOrTypeInStatementOrderIsReported)
{
    KclTestCommand cmd;
    try {
        // Both parameters are wrong. The check walks the statement from left to right and stops at
        // the first error, so the type of `count` is reported and `nosuch` is never reached; the
        // swapped statement below gives the name error.
        Play(cmd, "TestCommand(count=true, nosuch=1)");
        ADD_FAILURE();
    } catch (const KclPlayback::InvalidParameterType& e) {
        EXPECT_STREQ(e.parameter.CStr(), "count");
    }
    try {
        Play(cmd, "TestCommand(nosuch=1, count=true)");
        ADD_FAILURE();
    } catch (const KclPlayback::InvalidParameter& e) {
        EXPECT_STREQ(e.command.CStr(), "TestCommand");
        EXPECT_STREQ(e.parameter.CStr(), "nosuch");
    }
    // Names are compared exactly.
    EXPECT_THROW(Play(cmd, "TestCommand(Count=1)"), KclPlayback::InvalidParameter);
}

TEST(KclBinding, IntegersBeyondAnIntAreParameterErrors)
{
    const struct {
        const char* statement;
        // The limits themselves, 2147483647 and -2147483648, bind in the table of storage kinds;
        // the first two rows here are one step beyond them. The fraction in 4294967296.5 does not
        // help: the range error comes instead of a cut.
        const char* parameter;
    } cases[] = {
        {"TestCommand(count=2147483648)", "count"},
        {"TestCommand(count=-2147483649)", "count"},
        {"TestCommand(count=99999999999999999999999)", "count"},
        {"TestCommand(count=4294967296.5)", "count"},
        {"TestCommand(ints=[1, 3000000000])", "ints"},
        {"TestCommand(int_lists=[[1],[2, -3000000000]])", "int_lists"},
        {"TestCommand(count_too=1, count=2147483648)", "count"},
    };
    for (const auto& c : cases) {
        KclTestCommand cmd;
        // A marker that differs from the default 7 and from the numbers in the rows, so a write by
        // either a given value or a default would show.
        cmd.count = 11;
        try {
            Play(cmd, c.statement);
            ADD_FAILURE() << c.statement << " was bound";
        } catch (const KclPlayback::InvalidParameter& e) {
            EXPECT_STREQ(e.parameter.CStr(), c.parameter) << c.statement;
        }
        // Numbers are checked for range before the first field is written, so a refused statement
        // leaves the command as it was, even when the bad value belongs to another parameter such
        // as `ints`.
        EXPECT_EQ(cmd.count, 11) << "a field was written before the error: " << c.statement;
    }
    // A real number beyond an int is a real parameter's business only.
    KclTestCommand cmd;
    // The same size of number that `count` refuses: doubles hold these values exactly, so the
    // checks below can compare with ==.
    Play(cmd, "TestCommand(scale=3000000000, reals=[1e12], real_lists=[[5e9]])");
    EXPECT_EQ(cmd.scale, 3e9);
    EXPECT_EQ(cmd.reals[0], 1e12);
    EXPECT_EQ(cmd.realLists[0][0], 5e9);
}

// Descriptors with required parameters, bound by the lists alone.
struct RequiredSet {
    RequiredSet()
    {
        // The third value marks the parameter as required and the last is its default. Only `b` is
        // optional, so a statement must name a, c and d.
        directive.AddParameter({"a", kKclNumber, true, KclStorageKind::Int, 0});
        directive.AddParameter({"b", kKclNumber, false, KclStorageKind::Int, 0});
        directive.AddParameter({"c", kKclString, true, KclStorageKind::EscapedString, ""});
        directive.AddParameter({"d", kKclNumber, true, KclStorageKind::Double, 0.0});
        // Runs after the last AddParameter, so that the index handed to BindParameters covers all
        // four names.
        directive.IndexParameters();
    }
    // Takes its lists by value because the binding step rewrites the kinds and texts it is given,
    // while the callers pass rows of a constant table. There is no conversion step here, as no
    // fields are attached to these descriptors.
    void Bind(List<String> names, List<KclValueType> types)
    {
        List<String> texts;
        // Makes up a fitting text for each kind, so names and kinds alone decide the outcome.
        // `names` and `types` must be equally long, since one index reads both.
        for (int i = 0; i < names.Count(); ++i) texts.Append(types[i] == kKclNumber ? "1" : "x");
        KclPlayback::BindParameters("Req", names, types, texts, directive.descriptors, directive.index);
    }
    KclDirective directive;
};

TEST(KclBinding, MissingRequiredParametersAreReportedAllAtOnceInDescriptorOrder)
{
    // The rows name parameters out of order on purpose: {"c", "a"} leaves d, and {"d", "b"} leaves
    // `a|c`, listed as declared. Naming `a` twice counts once and does not stand in for another
    // missing name.
    const struct {
        List<String> names;
        List<KclValueType> types;
        const char* missing;  // "" when the binding passes
    } cases[] = {
        {{}, {}, "a|c|d"},
        {{"d", "b"}, {kKclNumber, kKclNumber}, "a|c"},
        {{"c", "a"}, {kKclString, kKclNumber}, "d"},
        {{"a", "c", "d"}, {kKclNumber, kKclString, kKclNumber}, ""},
        {{"a", "a", "c", "d"}, {kKclNumber, kKclNumber, kKclString, kKclNumber}, ""},
    };
    for (const auto& c : cases) {
        RequiredSet set;
        try {
            set.Bind(c.names, c.types);
            // Reached when nothing was thrown, which is right only for the rows that expect no
            // missing name.
            EXPECT_STREQ(c.missing, "");
        } catch (const KclPlayback::MissingRequiredParameters& e) {
            EXPECT_STREQ(e.command.CStr(), "Req");
            EXPECT_EQ(Texts(e.names), c.missing);
        }
    }
}

TEST(KclBinding, AWrongNameIsReportedBeforeMissingRequiredParameters)
{
    RequiredSet set;
    // a, c and d are missing as well, but the unknown `zz` is reported: given parameters are
    // checked before the search for absent ones begins. The next line shows the same for a wrong
    // type.
    EXPECT_THROW(set.Bind({"b", "zz"}, {kKclNumber, kKclNumber}), KclPlayback::InvalidParameter);
    EXPECT_THROW(set.Bind({"c"}, {kKclNumber}), KclPlayback::InvalidParameterType);
}

// A handler of the common root takes every binding error, with the first line of the box the
// playback shows for it as its text.
TEST(KclBinding, BindingErrorsReachAHandlerOfTheRootWithTheirBoxLine)
{
    const struct {
        const char* statement;
        const char* text;
    } cases[] = {
        {"TestCommand(nosuch=1)", "Invalid Parameter Error: (nosuch)"},
        {"TestCommand(count=true)", "Invalid Parameter Type for: (count)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        KclTestCommand cmd;
        try {
            Play(cmd, c.statement);
            ADD_FAILURE() << "bound";
        } catch (const KTools::ExceptBase& e) {
            EXPECT_STREQ(e.Message().CStr(), c.text);
            // what() must agree with Message(), so that a handler knowing only the standard
            // exception interface shows the same line.
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    RequiredSet set;
    try {
        set.Bind({}, {});
        ADD_FAILURE() << "bound";
    } catch (const KTools::ExceptBase& e) {
        // The text ends after the colon because only the first line is the message; the missing
        // names travel in the exception's `names`.
        EXPECT_STREQ(e.Message().CStr(), "The following required parameters are missing: ");
    }
}

TEST(KclBinding, TheBindingStepRewritesQuotedTextsAndTheirTypes)
{
    KclStatement s = Parse(R"(TestCommand(text="q", path='p', words=["a,b","c"], files=['x,y']))");
    KclTestCommand cmd;
    // Binds directly and not through Play, which keeps its statement to itself, so that the
    // rewritten lists can be inspected.
    KclPlayback::BindParameters(cmd.name, s.paramNames, s.valueKinds, s.valueTexts, cmd.descriptors, cmd.index);
    // The outer quotes are gone. In the double-quoted list the inner comma is now `\,`, which
    // keeps it apart from the separator; in the single-quoted list it stays bare, so `x,y` will
    // later split into two file names.
    EXPECT_EQ(Texts(s.valueTexts), R"(q|p|a\,b,c|x,y)");
    // Double-quoted kinds turn into the plain ones, as their quotes are gone and their escapes are
    // handled by storage kind. Single-quoted kinds stay as they were.
    EXPECT_EQ(s.valueKinds[0], kKclString);
    EXPECT_EQ(s.valueKinds[1], kKclSingleQuotedString);
    EXPECT_EQ(s.valueKinds[2], kKclStringList);
    EXPECT_EQ(s.valueKinds[3], kKclSingleQuotedStringList);
}

TEST(KclBinding, SameStatementSameFieldsInAFreshCommandOrAfterOtherCalls)
{
    const char* statement = R"(TestCommand(text="t", count=3, reals=[1.5], points=[[1,2,3]], checks=[[0,1]]))";
    KclTestCommand fresh;
    Play(fresh, statement);
    KclTestCommand used;
    // Sets fields the second statement omits: `flag` must return to its default and not keep
    // false. `ints` is left out of the comparison below, because with its own field as default it
    // keeps the [4].
    Play(used, "TestCommand(text='other', count=8, ints=[4], groups=[[a]], flag=false)");
    Play(used, statement);
    EXPECT_STREQ(used.text.CStr(), fresh.text.CStr());
    EXPECT_EQ(used.count, fresh.count);
    EXPECT_EQ(used.flag, fresh.flag);
    EXPECT_EQ(used.reals.Count(), fresh.reals.Count());
    EXPECT_EQ(used.points[0].z, fresh.points[0].z);
    EXPECT_EQ(used.checks.Checked(0), fresh.checks.Checked(0));
}

// A point has three coordinates on the batch road as in the scripting module: any other count
// is the parameter's error with the module's words, and the field keeps what it held.
TEST(KclBinding, APointWithoutThreeCoordinatesIsTheParametersError)
{
    const struct {
        const char* statement;
        const char* parameter;  // nullptr: bound
    } cases[] = {
        {"TestCommand(point=[0,30,0])", nullptr},
        {"TestCommand(point=[0,30])", "point"},
        {"TestCommand(point=[0,30,0,5,6])", "point"},
        {"TestCommand(point=[7])", "point"},
        {"TestCommand(points=[[1,2,3],[4,5,6]])", nullptr},
        {"TestCommand(points=[[1,2,3],[4,5]])", "points"},
        {"TestCommand(points=[[1,2,3,4]])", "points"},
        {"TestCommand(points=[[1,2,3],[]])", "points"},
        {"TestCommand(points=[[],[1,2,3]])", "points"},
        {"TestCommand(text=x, point=[1,2], points=[[1,2,3]])", "point"},
    };
    for (const auto& c : cases) {
        KclTestCommand cmd;
        // Differs from the default 1,2,3, so a write by the default would show as well as one by
        // the given value.
        cmd.point = Vec3D(9.0, 9.0, 9.0);
        try {
            Play(cmd, c.statement);
            EXPECT_EQ(c.parameter, nullptr) << c.statement;
        } catch (const KclPlayback::InvalidParameter& e) {
            // Fatal on purpose: below, the name is compared and appended to a std::string, which
            // needs a non-null pointer.
            ASSERT_NE(c.parameter, nullptr) << c.statement;
            EXPECT_STREQ(e.parameter.CStr(), c.parameter) << c.statement;
            List<String> lines = KclPlayback::ErrorLinesOf(e);
            ASSERT_EQ(lines.Count(), 2);
            EXPECT_STREQ(lines[0].CStr(), (std::string("Invalid Parameter Error: (") + c.parameter + ")").c_str());
            EXPECT_STREQ(lines[1].CStr(), "    Vec3D objects should have 3 elements");
            // Holds for the `points` rows too. There `point` is omitted, and not even its default
            // has been written when the error leaves.
            EXPECT_EQ(cmd.point.x, 9.0) << c.statement;
        }
    }
}

TEST(KclBinding, EveryStatementOfTheFixtureBinds)
{
    // The seed of the binding fuzz target: it must reach the conversions, not the errors.
    std::ifstream in(KEL_KCL_BINDING "/every_kind.kcl");
    ASSERT_TRUE(in.good());
    KclParser parser(&in);
    int commands = 0;
    // Only the end of input ends the loop; statements of another kind are passed over by the check
    // below.
    for (int kind = parser.ParseStatement(); kind != KclParser::kEndOfInput; kind = parser.ParseStatement()) {
        if (kind != KclParser::kCommand) continue;
        ++commands;
        // A copy, since binding rewrites the kinds and texts and the parser's own statement should
        // stay as it was read.
        KclStatement s = parser.statement;
        KclTestCommand cmd;
        KclPlayback::BindParameters(cmd.name, s.paramNames, s.valueKinds, s.valueTexts, cmd.descriptors, cmd.index);
        KclPlayback::ConvertValues(s.paramNames, s.valueTexts, cmd.descriptors, cmd.bindings);
    }
    // An exact count, so a record that the parser no longer takes for a command fails here and is
    // not silently skipped. It has to change together with the fixture.
    EXPECT_EQ(commands, 6);
}

// The batch road's reading of a record, parser and binding, grows linearly with the size of a
// value: a list of numbers, a bare word and a quoted string with escapes, of 10^4, 10^5 and 10^6
// elements or characters, timed in one run; 10^6 within 2 s in an optimised build.
TEST(KclBinding, AValueIsReadInTimeLinearInItsSize)
{
    const struct {
        const char* shape;
        std::string (*text)(int n);
        // The value as bound, checked against what was written.
        bool (*check)(const KclTestCommand& cmd, int n);
    } shapes[] = {
        {"number list",
         [](int n) {
             std::string t = "TestCommand(reals=[";
             // The modulo keeps each element at three to six characters, so the length of the
             // record grows with n and not with the digits of i as well.
             for (int i = 0; i < n; ++i) t += (i ? "," : "") + std::to_string(i % 1000) + ".25";
             return t + "])";
         },
         [](const KclTestCommand& cmd, int n) {
             // For n = 10^4 the last element is 9999 % 1000 + 0.25 = 999.25. A quarter is exact in
             // binary, so == is a fair comparison.
             return cmd.reals.Count() == n && cmd.reals[n - 1] == (n - 1) % 1000 + 0.25;
         }},
        {"bare word", [](int n) { return "TestCommand(text=" + std::string(static_cast<std::size_t>(n), 'w') + ")"; },
         [](const KclTestCommand& cmd, int n) { return cmd.text.Length() == n && cmd.text.CharAt(n - 1) == 'w'; }},
        {"quoted string",
         [](int n) {
             // Every tenth character an escaped tab.
             std::string t = "TestCommand(text=\"";
             // Ten bound characters take eleven written ones, nine `q` and the two of `\t`. The
             // check therefore expects a length of n after unescaping and the first tab at index
             // 9.
             for (int i = 0; i < n; ++i) t += i % 10 == 9 ? "\\t" : "q";
             return t + "\")";
         },
         [](const KclTestCommand& cmd, int n) { return cmd.text.Length() == n && cmd.text.CharAt(9) == '\t'; }},
    };
    const std::vector<double> sizes = {1e4, 1e5, 1e6};
    for (const auto& shape : shapes) {
        std::vector<double> seconds, wall;
        for (const double size : sizes) {
            const int n = static_cast<int>(size);
            const std::string record = shape.text(n);
            KclTestCommand cmd;
            // The same command is played repeatedly. Each run replaces the value and does not
            // append to it, so the size check below holds however many runs there were. The
            // largest size gets fewer runs to keep the test short.
            const KelTest::RunTime t = KelTest::Fastest(n < 1000000 ? 3 : 2, [&] { Play(cmd, record); });
            seconds.push_back(t.processor);
            wall.push_back(t.wall);
            EXPECT_TRUE(shape.check(cmd, n)) << shape.shape << " of " << n;
        }
        // The exponent is the power of the size with which the time grows: 1 means ten times the
        // size takes ten times as long, 2 a hundred times. It is taken from processor time, which
        // other load on the machine disturbs less.
        const double exponent = KelTest::GrowthExponent(sizes, seconds);
        std::printf("%s: %.4f %.4f %.4f s of processor time, exponent %.2f; %.4f s on the clock at 10^6\n",
                    shape.shape, seconds[0], seconds[1], seconds[2], exponent, wall[2]);
        std::fflush(stdout);
        // 1.2 leaves room for noise: it allows about 16 times the time for ten times the size, far
        // from the 100 of a quadratic reading.
        EXPECT_LE(exponent, 1.2) << shape.shape;
        // Index 2 is the run at 10^6, so this depends on the order of `sizes`. The limit is
        // stretched by the build's slowdown factor.
        EXPECT_LT(wall[2], 2.0 * KelTest::BuildSlowdown()) << shape.shape;
    }
}

// ----- The text converters -----

TEST(KclPlaybackText, Unescape)
{
    // Pairs are read from left to right, so in `\\n` the two backslashes make one and the `n`
    // stays a letter. A backslash before a character with no special meaning is dropped, giving
    // `xy` for `\x\y`, and so is one at the very end.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {R"(a\nb)", "a\nb"},
        {R"(\"q\")", "\"q\""},
        {R"(\'s\')", "'s'"},
        {R"(c:\\dir)", "c:\\dir"},
        {R"(\r\t)", "\r\t"},
        {R"(\x\y)", "xy"},
        {R"(end\)", "end"},
        {R"(\\n)", "\\n"},
    };
    for (const auto& c : cases) EXPECT_STREQ(KclPlayback::Unescape(c.in).CStr(), c.out) << c.in;
}

TEST(KclPlaybackText, QuotedListToEscapedList)
{
    // Quotes go and a comma between them gains a backslash, while existing escapes are kept for
    // the later split. So `\,` is not escaped twice, and in `"a\\",b` the pair is one backslash,
    // the quote after it closes the text and the comma is a separator.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {R"("a","b,c")", R"(a,b\,c)"},
        {R"("a\"b","c")", R"(a\"b,c)"},
        {R"("x\,y")", R"(x\,y)"},
        {R"("",",")", R"(,\,)"},
        {R"("a\\",b)", R"(a\\,b)"},
    };
    for (const auto& c : cases) EXPECT_STREQ(KclPlayback::QuotedListToEscapedList(c.in).CStr(), c.out) << c.in;
}

TEST(KclPlaybackText, SplitEscapedListGivesOneElementPerQuotedText)
{
    // Each `in` is the stored text of the list `list` after QuotedListToEscapedList.
    const struct {
        // Serves only as the label of a failure; the function is given `in`.
        const char* list;
        const char* in;
        // An empty text yields one empty element and not an empty list, and a trailing comma
        // yields one more: `a,` gives two. In `a\\,b` the backslash itself is escaped, so the
        // comma does separate.
        List<String> out;
    } cases[] = {
        {"[a, b]", "a,b", {"a", "b"}},
        {R"(["a,b","c"])", R"(a\,b,c)", {"a,b", "c"}},
        {R"([""])", "", {""}},
        {R"(["", "b"])", ",b", {"", "b"}},
        {R"(["a", ""])", "a,", {"a", ""}},
        {R"(["a", "", "c"])", "a,,c", {"a", "", "c"}},
        {R"([",a", "b"])", R"(\,a,b)", {",a", "b"}},
        {R"([","])", R"(\,)", {","}},
        {R"(["x\ty"])", R"(x\ty)", {"x\ty"}},
        {R"(["a\"b"])", R"(a\"b)", {"a\"b"}},
        {R"(["a\\", "b"])", R"(a\\,b)", {R"(a\)", "b"}},
        {R"(["end\"])", R"(end\)", {"end"}},
    };
    for (const auto& c : cases) {
        const List<String> got = KclPlayback::SplitEscapedList(c.in);
        EXPECT_EQ(Texts(got), Texts(c.out)) << c.list;
        // The count is compared as well, because the joined texts look the same for an empty list
        // and for one empty element.
        EXPECT_EQ(got.Count(), c.out.Count()) << c.list;
    }
    // Through the parser and the binding step, with the count of quoted texts as the truth.
    const struct {
        const char* statement;
        int items;
    } played[] = {
        {R"(TestCommand(words=["", "b"]))", 2},
        {R"(TestCommand(words=["a", ""]))", 2},
        {R"(TestCommand(words=[""]))", 1},
        {R"(TestCommand(words=[",", ",x", "y,"]))", 3},
    };
    for (const auto& p : played) {
        KclTestCommand cmd;
        Play(cmd, p.statement);
        EXPECT_EQ(cmd.words.Count(), p.items) << p.statement << ": " << Texts(cmd.words);
    }
}

TEST(KclBinding, AListOfWordsTakesSingleQuotedTextsAsTheyAreWritten)
{
    // Single quotes hold no escapes: each element is the text between its quotes.
    const struct {
        // The `'a,b'` that splits in two for `files` stays one element here: the rule follows the
        // parameter's type and not the quotes alone.
        const char* statement;
        List<String> words;
    } cases[] = {
        {R"(TestCommand(words=['a', 'b']))", {"a", "b"}},
        {R"(TestCommand(words=['a,b', 'c']))", {"a,b", "c"}},
        {R"(TestCommand(words=['x"y', ',']))", {R"(x"y)", ","}},
        {R"(TestCommand(words=['']))", {""}},
    };
    for (const auto& c : cases) {
        KclTestCommand cmd;
        Play(cmd, c.statement);
        EXPECT_EQ(Texts(cmd.words), Texts(c.words)) << c.statement;
    }
}

TEST(KclPlaybackText, PointAndCheckLists)
{
    // Colons separate points and commas coordinates. Absent coordinates become 0, so `4` gives
    // 4,0,0, and the surplus 8 is dropped. This converter does not insist on three coordinates; a
    // played record with another count is refused before the field is written.
    const List<Vec3D> points = KclPlayback::ParseVec3DList("1,2,3:4:5,6,7,8:");
    ASSERT_EQ(points.Count(), 4);
    EXPECT_EQ(points[0].z, 3.0);
    EXPECT_EQ(points[1].x, 4.0);
    EXPECT_EQ(points[1].y, 0.0);
    EXPECT_EQ(points[2].z, 7.0);
    EXPECT_EQ(points[3].x, 0.0);  // the empty point after a trailing ":"
    EXPECT_EQ(KclPlayback::ParseVec3DList("").Count(), 0);

    // Each entry is a flag and then a value. The flag is compared as text, so `00` counts as
    // checked although its number is zero, and `7` is a flag without a value.
    const KTools::CheckList<double> checks = KclPlayback::ParseCheckList("0,1.5:1,2:00,3:7:0");
    ASSERT_EQ(checks.Count(), 5);
    EXPECT_FALSE(checks.Checked(0));
    EXPECT_EQ(checks.Value(0), 1.5);
    EXPECT_TRUE(checks.Checked(1));
    EXPECT_TRUE(checks.Checked(2));  // only exactly "0" clears the flag
    EXPECT_TRUE(checks.Checked(3));
    EXPECT_EQ(checks.Value(3), 0.0);
    EXPECT_FALSE(checks.Checked(4));
    EXPECT_EQ(KclPlayback::ParseCheckList("").Count(), 0);
}

TEST(KclPlaybackText, ListsOfLists)
{
    // Nothing between two colons is a list without elements, unlike SplitEscapedList, where an
    // empty text gives one. The comma after `c` does add an empty element.
    const List<List<String>> words = KclPlayback::ParseStringListList("a,b::c,");
    ASSERT_EQ(words.Count(), 3);
    EXPECT_EQ(Texts(words[0]), "a|b");
    EXPECT_EQ(words[1].Count(), 0);
    EXPECT_EQ(Texts(words[2]), "c|");
    const List<List<int>> ints = KclPlayback::ParseIntListList("1,2:x,-3");
    ASSERT_EQ(ints.Count(), 2);
    // A text that is no number converts to 0 here and throws nothing.
    EXPECT_EQ(ints[1][0], 0);
    EXPECT_EQ(ints[1][1], -3);
    const List<List<double>> reals = KclPlayback::ParseDoubleListList("0.5:1e2,");
    ASSERT_EQ(reals.Count(), 2);
    // As a double `1e2` is read whole and gives 100, while the whole-number reading takes only the
    // digits before the `e`. The trailing comma accounts for the second element.
    EXPECT_EQ(reals[1][0], 100.0);
    EXPECT_EQ(reals[1].Count(), 2);
    EXPECT_EQ(KclPlayback::ParseIntListList("").Count(), 0);
}

}  // namespace

namespace {

// A number with a fraction given for a whole-number parameter is cut toward zero as before, and
// the log says so naming the parameter; whole numbers, also written 2.0, pass without a word.
TEST(KclBinding, AFractionGivenForAWholeNumberIsSaidNamingTheParameter)
{
    const struct {
        const char* statement;
        std::vector<std::string> warnings;
    } cases[] = {
        {"TestCommand(count=2.5)", {"count: 2.5 is not a whole number; 2 is taken (the parameter takes whole numbers)"}},
        {"TestCommand(count=-2.9)", {"count: -2.9 is not a whole number; -2 is taken (the parameter takes whole numbers)"}},
        {"TestCommand(count=1e3)", {"count: 1e3 is not a whole number; 1 is taken (the parameter takes whole numbers)"}},
        {"TestCommand(count=3)", {}},
        {"TestCommand(count=2.0)", {}},
        {"TestCommand(ints=[1, -2, 3.9])",
         {"ints: 3.9 is not a whole number; 3 is taken (the parameter takes whole numbers)"}},
        {"TestCommand(scale=2.5)", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        KclTestCommand cmd;
        // Created before Play, so that it is in place when the conversion writes its warnings, and
        // anew for each row, so that counts do not add up.
        KelTest::LogCapture log;
        Play(cmd, c.statement);
        int total = 0;
        for (const std::string& w : c.warnings) EXPECT_EQ(log.Warnings(w, &total), 1);
        // Called only to fill `total`. A row without expected warnings skips the loop above, and
        // `total` would otherwise keep its initial 0 and say nothing about the log.
        if (c.warnings.empty()) log.Warnings("", &total);
        // Compares the number of warnings as a whole, so an extra one fails too: of [1, -2, 3.9]
        // only the last element may be mentioned.
        EXPECT_EQ(total, static_cast<int>(c.warnings.size()));
    }
}

}  // namespace
