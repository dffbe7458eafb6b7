/*
 * Checks how command arguments become text in the session record and in the Python script, and
 * that the text reads back as the value given. Adding an argument appends its key, text and kind
 * to three parallel lists, which the earlier tests inspect directly. The stream tests frame
 * arguments with BeginCommand and EndCommand and compare what was written or logged.
 * RecordEveryKind feeds both the comparison with a stored record and the last test, which runs the
 * script under Python against a logging module, so a change to it must be matched in both
 * expectations.
 */
#include "core/app/state/recorder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/record_values.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KCore::Recorder;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Index -1 counts from the end, so this reads the argument added last. It needs at least one
// argument to have been added before.
std::string Last(const Recorder& r) { return r.values[-1].CStr(); }

TEST(Recorder, RealTextIsTheShortestOfTwoFormsThatReadsBack)
{
    // The shorter form is kept only when it reads back as the same double. 0.1 survives 15 digits,
    // while 0.1 + 0.2 would become 0.3, a different double, and so needs 17 digits. Negative zero
    // keeps its sign.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"},
        {1.0, "1"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {-10000.0, "-10000"},
        {1e300, "1e+300"},
        {0.5 * 57.29577951308232, "28.647889756541161"},  // "%.15g" gives 28.6478897565412
        {1.0 / 3.0, "0.33333333333333331"},
        {0.1 + 0.2, "0.30000000000000004"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(Recorder::RealText(c.value).CStr()), c.text) << c.text;
}

TEST(Recorder, RandomRealsReadBackBitForBit)
{
    // The fixed seed gives the same sequence on every run, so a failing value can be reproduced.
    std::mt19937_64 gen(20261220);
    for (int i = 0; i < 20000; ++i) {
        // Random bit patterns spread over the whole exponent range, subnormals included, which a
        // uniform distribution over an interval would hardly reach.
        std::uint64_t bits = gen();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        // NaN is the only value unequal to itself. For an infinity v - v is NaN, which also
        // differs from 0.0, while a finite value gives exactly 0.0 and goes on.
        if (v != v || v - v != 0.0) continue;  // NaN and infinities are no recorded values
        const double back = std::strtod(Recorder::RealText(v).CStr(), nullptr);
        // Comparing bytes instead of using == also tells -0.0 from 0.0.
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << Recorder::RealText(v).CStr();
    }
}

TEST(Recorder, WordsTheLanguageCannotReadAsANameAreQuoted)
{
    // Letters, digits, underscores, dashes, dots, slashes, colons and bars stay bare here, but a
    // leading digit or dot forces quotes, as do true and None, which would not read as names. The
    // empty word is the odd one: its text is a pair of double quotes, yet its kind stays STRING.
    struct Case {
        const char* word;
        const char* text;
        int kind;
    } cases[] = {
        {"NODE_SET", "NODE_SET", Recorder::STRING},
        {"EDI-J", "EDI-J", Recorder::STRING},
        {"FitFrontParameters.poly_order", "FitFrontParameters.poly_order", Recorder::STRING},
        {"/work/run:a|b", "/work/run:a|b", Recorder::STRING},
        {"'ANSYS'", "\"'ANSYS'\"", Recorder::DQ_STRING},
        {"", "\"\"", Recorder::STRING},
        {"two words", "\"two words\"", Recorder::DQ_STRING},
        {"say \"hi\"", "\"say \\\"hi\\\"\"", Recorder::DQ_STRING},
        {"a,b", "\"a,b\"", Recorder::DQ_STRING},
        {"set[1]", "\"set[1]\"", Recorder::DQ_STRING},
        {"f(x)", "\"f(x)\"", Recorder::DQ_STRING},
        {"line\nbreak", "\"line\\nbreak\"", Recorder::DQ_STRING},
        {"tab\there\r", "\"tab\\there\\r\"", Recorder::DQ_STRING},
        {"C:\\dir", "\"C:\\\\dir\"", Recorder::DQ_STRING},  // doubled, which the parser refuses: logged
        {"1st", "\"1st\"", Recorder::DQ_STRING},
        {".hidden", "\".hidden\"", Recorder::DQ_STRING},
        {"it's", "\"it's\"", Recorder::DQ_STRING},
        {"true", "\"true\"", Recorder::DQ_STRING},
        {"None", "\"None\"", Recorder::DQ_STRING},
        {"a=b", "\"a=b\"", Recorder::DQ_STRING},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.AddWordArg("k", String(c.word));
        EXPECT_EQ(Last(r), c.text) << c.word;
        EXPECT_EQ(r.kinds[-1], c.kind) << c.word;
        // The language has no escape for a backslash: the value does not read back.
        if (std::string(c.word).find('\\') != std::string::npos)
            EXPECT_ANY_THROW(KelTest::RecordValueReader::Read(Last(r)));
        else
            EXPECT_EQ(KelTest::RecordValueReader::Read(Last(r)).Word(), c.word);
    }
}

TEST(Recorder, ListAndPointForms)
{
    // One recorder serves the whole test, and keys such as "w" and "pts" are added repeatedly.
    // Each call appends a new entry, so Last sees the newest value and not an earlier one under
    // the same key.
    Recorder r;
    r.AddArg("p", Vec3D(1.0, 0.0, 1.0));
    EXPECT_EQ(Last(r), "[1,0,1]");
    EXPECT_EQ(r.kinds[-1], Recorder::NUMBER_LIST);
    r.AddArg("i", List<int>{3, -1});
    EXPECT_EQ(Last(r), "[3,-1]");
    r.AddArg("d", List<double>{});
    EXPECT_EQ(Last(r), "[]");
    r.AddArg("b", List<bool>{true, false});
    EXPECT_EQ(Last(r), "[true,false]");
    EXPECT_EQ(r.kinds[-1], Recorder::BOOL_LIST);
    r.AddArg("ll", List<List<int>>{List<int>{}, List<int>{0, 2}});
    EXPECT_EQ(Last(r), "[[],[0,2]]");
    EXPECT_EQ(r.kinds[-1], Recorder::LIST_LIST);
    // A single item that needs quotes puts the whole list in double quotes and changes its kind to
    // DQ_STRING_LIST. With "LAST" in place of "a b" the same call gives bare names and
    // STRING_LIST.
    r.AddWordArg("w", List<String>{"FINAL_SUB", "a b"});
    EXPECT_EQ(Last(r), "[\"FINAL_SUB\",\"a b\"]");  // the language reads no list of names and texts
    EXPECT_EQ(r.kinds[-1], Recorder::DQ_STRING_LIST);
    r.AddWordArg("w", List<String>{"FINAL_SUB", "LAST"});
    EXPECT_EQ(Last(r), "[FINAL_SUB,LAST]");
    EXPECT_EQ(r.kinds[-1], Recorder::STRING_LIST);
    // Texts the caller has put in the language's form itself stay as they are.
    r.AddArg("l", List<String>{"cid,odb"});
    EXPECT_EQ(Last(r), "[cid,odb]");
    r.AddArg("s", String("'python3'"));
    EXPECT_EQ(Last(r), "'python3'");
    // An empty text passed through AddArg still has to show up as something, so it is written as
    // two double quotes instead of nothing after the equals sign.
    r.AddArg("s", String(""));
    EXPECT_EQ(Last(r), "\"\"");
    r.AddArg("pts", List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 2, 3), Vec3D(0.5, 0, 0)});
    EXPECT_EQ(Last(r), "[[0,0,0],[1,2,3],[0.5,0,0]]");
    // Three points fit on one line, the fourth switches to one point a line. Each break is a
    // backslash and a plus sign before the line end, followed by eight spaces.
    r.AddArg("pts", List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(2, 0, 0), Vec3D(3, 0, 0)});
    EXPECT_EQ(Last(r), "[[0,0,0],\\+\n        [1,0,0],\\+\n        [2,0,0],\\+\n        [3,0,0]]");
    // An argument is one index across the three lists, so their lengths must agree whichever
    // overload added it.
    EXPECT_EQ(r.keys.Count(), r.values.Count());
    EXPECT_EQ(r.keys.Count(), r.kinds.Count());
}

TEST(Recorder, QuotedListsBreakPastSixtyNineCharacters)
{
    // The limit counts only the characters of the texts: 35 + 34 = 69 stays together and 35 + 35 =
    // 70 breaks. Quotes, comma and brackets are left out, so the unbroken line is really 76
    // characters long.
    const String a(std::string(35, 'a').c_str()), b34(std::string(34, 'b').c_str()), b35(std::string(35, 'b').c_str());
    Recorder r;
    r.AddQuotedArg("q", List<String>{a, b34});  // 69 characters stay on one line
    EXPECT_EQ(Last(r), "[\"" + std::string(a.CStr()) + "\",\"" + b34.CStr() + "\"]");
    r.AddQuotedArg("q", List<String>{a, b35});  // 70 break
    EXPECT_EQ(Last(r), "[\\+\n    \"" + std::string(a.CStr()) + "\",\\+\n    \"" + b35.CStr() + "\"]");
    EXPECT_EQ(r.kinds[-1], Recorder::DQ_STRING_LIST);
    const String longOne(std::string(200, 'x').c_str());
    r.AddQuotedArg("q", List<String>{longOne});  // one text never breaks
    EXPECT_EQ(Last(r), "[\"" + std::string(longOne.CStr()) + "\"]");
    r.AddQuotedArg("q", List<String>{});
    EXPECT_EQ(Last(r), "[]");
}

TEST(Recorder, FileNamesInTheDirectoryLoseTheirFolder)
{
    // Only a file directly in the directory is shortened: a file in a subfolder keeps its full
    // path. A trailing slash on the directory makes no difference, a backslash works as separator
    // too, and an empty directory does not turn "/a.fdb" into "a.fdb".
    struct Case {
        const char* dir;
        const char* path;
        const char* text;
    } cases[] = {
        {"/w/run", "/w/run/a.fdb", "'a.fdb'"},
        {"/w/run/", "/w/run/a.fdb", "'a.fdb'"},
        {"/w/run", "/w/other/a.fdb", "'/w/other/a.fdb'"},
        {"/w/run", "/w/run/sub/a.fdb", "'/w/run/sub/a.fdb'"},
        {"", "a.fdb", "'a.fdb'"},
        {"", "/a.fdb", "'/a.fdb'"},
        {"C:\\w", "C:\\w\\a.fdb", "'a.fdb'"},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.SetDirectory(c.dir);
        r.AddFileArg("file_name", c.path);
        EXPECT_EQ(Last(r), c.text) << c.path;
        EXPECT_EQ(r.kinds[-1], Recorder::SQ_STRING);
    }
}

TEST(Recorder, AFileNameWithASingleQuoteGoesInDoubleQuotes)
{
    KelTest::LogCapture log;
    Recorder r;
    r.SetDirectory("/w");
    // The message checked below names the command, so a command must be open before the arguments
    // are added.
    r.BeginCommand("ReadFiles");
    r.AddFileArg("file_name", "/w/o'brien.fdb");
    EXPECT_EQ(Last(r), "\"o'brien.fdb\"");
    EXPECT_EQ(r.kinds[-1], Recorder::DQ_STRING);
    r.AddFileArg("file_name", "/w/plain.fdb");
    EXPECT_EQ(Last(r), "'plain.fdb'");
    EXPECT_EQ(r.notes.Count(), 0);  // a file-name parameter takes a double-quoted name
    // A list of file names takes single quotes only: such a list does not read back.
    r.AddFileArg("files", List<String>{"/w/plain.fdb", "/v/o'brien.fdb"});
    // One name with a single quote moves the whole list to double quotes. The folder is still
    // handled name by name: "/w/plain.fdb" loses it, while the name under "/v" keeps it.
    EXPECT_EQ(Last(r), "[\"plain.fdb\",\"/v/o'brien.fdb\"]");
    EXPECT_EQ(r.kinds[-1], Recorder::DQ_STRING_LIST);
    ASSERT_EQ(r.notes.Count(), 1);
    EXPECT_EQ(std::string(r.notes[0].CStr()),
              "Command ReadFiles, argument files: a file name list holding a single quote, a backslash, a comma or a "
              "line end cannot be recorded so that it plays back as given");
    // The note kept for the record and the line in the log carry the same text, and it is logged
    // once.
    EXPECT_EQ(log.LinesEndingIn("ERROR : ", r.notes[0].CStr()), 1);
}

// Gives the first index of the key, or -1 when it is absent. The same index is valid in values and
// kinds. Callers check for -1 first, since a negative index would count from the end of the list
// instead of failing.
int KeyIndex(const Recorder& r, const char* key)
{
    for (int i = 0; i < r.keys.Count(); ++i)
        if (r.keys[i] == key) return i;
    return -1;
}

// The search resumes one character after the last hit, so overlapping matches count: "aa" occurs
// twice in "aaa".
int Occurrences(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Binary mode keeps line ends as stored, so comparisons are byte for byte. A file that cannot be
// opened gives an empty string, which then shows up as a mismatch in the caller.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kLetters35(35, 'a');
// Placed between single quotes without escaping, this text would end the literal and run a command
// that creates a file named X. The script test looks for that file afterwards.
const std::string kInjection = "'); import os; os.system('touch X'); ('";

// One command without arguments, then one call of every AddArg overload and rule.
void RecordEveryKind(Recorder& r)
{
    // The directory has to be set before the file arguments: it decides that "inside" is recorded
    // as a.fdb while "outside" keeps its full path.
    r.SetDirectory("/w/run");
    r.BeginCommand("CloseModel");
    r.EndCommand();
    r.BeginCommand("RecordEveryKind");
    r.AddArg("text", String("NODE_SET"));
    r.AddArg("empty", String(""));
    r.AddArg("model_type", String("'ANSYS'"));
    r.AddWordArg("word", "two words");
    r.AddQuotedArg("quoted", "say \"hi\"\tnow");
    r.AddFileArg("inside", "/w/run/a.fdb");
    r.AddFileArg("outside", "/w/other/b.fdb");
    r.AddArg("count", 7);
    r.AddArg("tenth", 0.1);
    r.AddArg("two_thirds", 2.0 / 3.0);
    r.AddArg("tiny", 1e-300);
    r.AddArg("flag", true);
    r.AddArg("point", Vec3D(1.0, -2.5, 0.1));
    r.AddArg("ints", List<int>{3, -1, 0});
    r.AddArg("reals", List<double>{0.5, 1e-300});
    r.AddArg("empty_reals", List<double>{});
    r.AddArg("bools", List<bool>{true, false});
    r.AddArg("empty_bools", List<bool>{});
    r.AddArg("names", List<String>{"cid", "odb"});
    r.AddArg("empty_names", List<String>{});
    r.AddWordArg("words", List<String>{"FINAL_SUB", "ALL_SUBS"});
    r.AddWordArg("mixed_words", List<String>{"FINAL_SUB", "a b"});
    r.AddQuotedArg("texts", List<String>{"x", "y"});
    r.AddFileArg("files", List<String>{"/w/run/c.crk", "d.crk"});
    r.AddArg("groups", List<List<String>>{List<String>{"a", "b"}, List<String>{"c"}});
    r.AddArg("int_rows", List<List<int>>{List<int>{1, 2}, List<int>{}});
    r.AddArg("real_rows", List<List<double>>{List<double>{0.25}, List<double>{2.0 / 3.0}});
    r.AddArg("three_points", List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)});
    r.AddArg("four_points", List<Vec3D>{Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)});
    r.AddQuotedArg("list69", List<String>{kLetters35.c_str(), std::string(34, 'b').c_str()});
    r.AddQuotedArg("list70", List<String>{kLetters35.c_str(), std::string(35, 'b').c_str()});
    // The second name is the key for the axis scales. It is used only when the table has a
    // logarithmic axis, so this call adds one argument, while log_table below, with logX set, adds
    // a second one holding LOGARITHMIC and LINEAR.
    r.AddArg("plain_table", "plain_table_scale", KTools::InterpFunc(List<double>{0.0, 0.5}, List<double>{1.0, 2.0}, 0));
    r.AddArg("after_table", false);
    KTools::InterpFunc logTable(List<double>{1.0, 10.0}, List<double>{10.0, 100.0}, 0);
    logTable.logX = 1;
    r.AddArg("log_table", "log_table_scale", logTable);
    KTools::InterpTable stress;
    stress.xs = List<double>{0.0, 0.5, 1.0};
    stress.ys = List<double>{10.0, 20.0};
    // The value 100 * j + i shows its own position, so swapped axes would be noticed. The rows run
    // over ys and the columns over xs, which gives [0,1,2] and [100,101,102].
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) stress.values.Insert(KTools::InterpTable::CellKey{i, j}, 100.0 * j + i);
    // One call adds three arguments, in the order radii, heights, stress.
    r.AddArg("stress", "radii", "heights", stress);
    r.EndCommand();
}

TEST(Recorder, EveryArgumentKindGivesTheTypedRecord)
{
    KelTest::LogCapture log;
    // The recorder takes the stream over, so it comes from the heap and is not deleted here. The
    // raw pointer is kept to read the text while the recorder is still alive.
    auto* out = new std::ostringstream;
    Recorder r;
    r.commandStream = out;
    RecordEveryKind(r);
    EXPECT_EQ(out->str(), ReadFile(KEL_TESTDATA_DIR "/recorder/every_argument.kcl"));
    EXPECT_EQ(r.keys.Count(), r.values.Count());
    EXPECT_EQ(r.keys.Count(), r.kinds.Count());
    // The table without log flags added no scale pair: the bool after it keeps its kind.
    const int after = KeyIndex(r, "after_table");
    ASSERT_GE(after, 0);
    EXPECT_EQ(r.kinds[after], Recorder::BOOL);
    // The entry just before the bool is the table itself, which shows that no scale argument
    // slipped in between.
    EXPECT_EQ(r.kinds[after - 1], Recorder::LIST_LIST);
    const std::pair<const char*, double> reals[] = {{"tenth", 0.1}, {"two_thirds", 2.0 / 3.0}, {"tiny", 1e-300}};
    for (const auto& [key, given] : reals) {
        const int i = KeyIndex(r, key);
        ASSERT_GE(i, 0) << key;
        EXPECT_EQ(std::strtod(r.values[i].CStr(), nullptr), given) << key;
    }
    EXPECT_EQ(log.WarningCount(), 0) << log.Text();
}

TEST(Recorder, NestedCommandsAreIndentedFourSpacesALevel)
{
    auto* out = new std::ostringstream;
    Recorder r;
    r.commandStream = out;
    // Sets the nesting depth by hand. At level 1 the command starts four spaces in and its
    // arguments eight; a command without arguments closes on its own line.
    r.level = 1;
    r.BeginCommand("CloseModel");
    r.EndCommand();
    r.BeginCommand("ComputeCOD");
    r.AddArg("distance", 0.01);
    r.AddArg("at_nodes", false);
    r.EndCommand();
    EXPECT_EQ(out->str(), "\n    CloseModel()\n\n    ComputeCOD(\n        distance=0.01,\n        at_nodes=false)\n");
}

TEST(Recorder, ValuesTheLanguageCannotCarryAreLoggedNamingCommandAndKey)
{
    KelTest::LogCapture log;
    Recorder r;
    r.BeginCommand("SetThings");
    r.AddArg("real", std::nan(""));
    EXPECT_EQ(Last(r), "0");
    // Two infinities in one list still make one message: the five arguments of this test give five
    // errors in total.
    r.AddArg("reals", List<double>{1.0, HUGE_VAL, -HUGE_VAL});
    EXPECT_EQ(Last(r), "[1,0,0]");
    KTools::InterpTable gap;
    gap.xs = List<double>{0.0, 1.0};
    gap.ys = List<double>{5.0};
    // Only the cell at x index 1, y index 0 is filled. The empty cell at x index 0 is written as 0
    // and reported, which gives the single row [0,3].
    gap.values.Insert(KTools::InterpTable::CellKey{1, 0}, 3.0);
    r.AddArg("stress", "radii", "heights", gap);
    EXPECT_EQ(Last(r), "[[0,3]]");
    r.AddWordArg("label", "C:\\dir");
    r.AddFileArg("file_name", "C:\\new\\t.fdb");
    const std::string text = log.Text();
    for (const char* key :
         {"argument real:", "argument reals:", "argument stress:", "argument label:", "argument file_name:"})
        EXPECT_NE(text.find(std::string("Command SetThings, ") + key), std::string::npos) << key << "\n" << text;
    EXPECT_EQ(Occurrences(text, "ERROR : "), 5) << text;
    // Each is said in the record too, before the command.
    EXPECT_EQ(r.notes.Count(), 5);
    std::ostringstream out;
    // Attaching the stream this late is enough, because EndCommand is what writes the collected
    // notes and the command.
    r.commandStream = &out;
    r.EndCommand();
    // The stream is a local variable, so it must be detached before the recorder is destroyed;
    // otherwise the recorder would be left with a stream it must not delete.
    r.commandStream = nullptr;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // output begins with the note.
    EXPECT_EQ(out.str().rfind("\n# Command SetThings, argument real: a real that is not finite cannot be recorded", 0), 0u)
        << out.str();
    EXPECT_EQ(Occurrences(out.str(), "\n# Command SetThings, argument "), 5) << out.str();
}

TEST(Recorder, AWriteFailureIsLoggedOncePerStream)
{
    KelTest::LogCapture log;
    {
        Recorder r;
        // On Linux this device opens normally but fails writes with a "no space left" error, so
        // the failure comes from writing and not from opening.
        r.commandStream = new std::ofstream("/dev/full");
        r.pythonStream = new std::ofstream("/dev/full");
        ASSERT_TRUE(*r.commandStream) << "/dev/full cannot be opened";
        r.WritePythonHeader();
        // Three failing commands must not give three messages. Each stream reports once, naming
        // the command at which its failure was first noticed, so two errors are expected for the
        // two streams.
        for (int i = 0; i < 3; ++i) {
            r.BeginCommand("ComputeCOD");
            r.AddArg("distance", 0.01);
            r.EndCommand();
        }
        r.EndPythonScript();
    }
    const std::string text = log.Text();
    EXPECT_EQ(Occurrences(text, "ERROR : "), 2) << text;
    EXPECT_EQ(Occurrences(text, "The session record could not be written from ComputeCOD on"), 1);
    EXPECT_EQ(Occurrences(text, "The Python script could not be written from ComputeCOD on"), 1);
}

TEST(Recorder, AScriptThatFailsOnlyAtItsEndIsLogged)
{
    KelTest::LogCapture log;
    {
        Recorder r;
        r.pythonStream = new std::ofstream("/dev/full");
        r.WritePythonHeader();
        // No command is written, so nothing is reported until the script is ended. The message
        // therefore names the end of the script instead of a command.
        r.EndPythonScript();
    }
    EXPECT_EQ(log.Count("ERROR : "), 1);
    EXPECT_EQ(log.Count("The Python script could not be written from the end of the script on"), 1);
}

TEST(Recorder, PythonValuesOfEachKind)
{
    // Each value is in the record's own form and its kind selects the conversion. "-0" becomes
    // -0.0 because Python's integer -0 loses the sign, and bools become 1 and 0. A NUMBER whose
    // text is not a number is written as a quoted string, so Python does not evaluate it. Line
    // continuations inside lists are dropped.
    struct Case {
        const char* value;
        int kind;
        const char* python;
    } cases[] = {
        {"NODE_SET", Recorder::STRING, "\"NODE_SET\""},
        {"\"\"", Recorder::STRING, "\"\""},
        {"'ANSYS'", Recorder::STRING, "'ANSYS'"},
        {"\"say \\\"hi\\\"\\tnow\"", Recorder::DQ_STRING, "\"say \\\"hi\\\"\\tnow\""},
        {"'C:\\new\\t.fdb'", Recorder::SQ_STRING, "'C:\\\\new\\\\t.fdb'"},
        {"'it's'", Recorder::SQ_STRING, "'it\\'s'"},
        {"-0", Recorder::NUMBER, "-0.0"},
        {"0.66666666666666663", Recorder::NUMBER, "0.66666666666666663"},
        {"1e-300", Recorder::NUMBER, "1e-300"},
        {"os.system('x')", Recorder::NUMBER, "\"os.system('x')\""},
        {"true", Recorder::BOOL, "1"},
        {"false", Recorder::BOOL, "0"},
        {"[a,b]", Recorder::STRING_LIST, "[\"a\",\"b\"]"},
        {"[]", Recorder::STRING_LIST, "[]"},
        {"[]", Recorder::BOOL_LIST, "[]"},
        {"[true,false]", Recorder::BOOL_LIST, "[1,0]"},
        {"['a.fdb','/w/b c.fdb']", Recorder::SQ_STRING_LIST, "['a.fdb','/w/b c.fdb']"},
        {"[[a,b],[c]]", Recorder::STRING_LIST_LIST, "[[\"a\",\"b\"],[\"c\"]]"},
        {"[[0,0,0],\\+\n        [1,0,0],\\+\n        [0,1,0],\\+\n        [0,0,1]]", Recorder::LIST_LIST,
         "[[0,0,0],[1,0,0],[0,1,0],[0,0,1]]"},
        {"[\\+\n    \"a\",\\+\n    \"b\"]", Recorder::DQ_STRING_LIST, "[\"a\",\"b\"]"},
        {"[[1,2],[]]", Recorder::LIST_LIST, "[[1,2],[]]"},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        Recorder::ToPythonValue(out, c.value, c.kind);
        EXPECT_EQ(out.str(), c.python) << c.value;
    }
    KelTest::LogCapture log;
    std::ostringstream out;
    // Kind 11 has no conversion: nothing is written to the stream and one warning is logged.
    Recorder::ToPythonValue(out, "x", 11);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(log.Warnings("Unhandled Python parameter"), 1);
}

// The encoding of the stand-in scripting module's call log (testdata/recorder/PyKEL.py).
std::string S(const std::string& text)
{
    // The letter s followed by two hex digits a byte, so spaces, quotes and line ends cannot blur
    // the log's structure: "a\n" becomes s610a and an empty text just s. Reading the bytes as
    // unsigned keeps those above 127 at two digits.
    std::string hex = "s";
    for (const unsigned char c : text) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", c);
        hex += two;
    }
    return hex;
}
std::string N(double v)
{
    // Writes the bits of the double, so the comparison is exact and does not depend on decimal
    // formatting. Integers and bools go through the same form: 1 gives n3ff0000000000000.
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char hex[20];
    std::snprintf(hex, sizeof hex, "n%016llx", static_cast<unsigned long long>(bits));
    return hex;
}
std::string L(std::initializer_list<std::string> items)
{
    std::string text = "[";
    // A length above 1 means something already follows the opening bracket, so a comma is due. An
    // empty list gives "[]".
    for (const std::string& item : items) text += (text.size() > 1 ? "," : "") + item;
    return text + "]";
}
std::string Call(const char* name, std::initializer_list<std::pair<const char*, std::string>> args)
{
    // One line a call, with the arguments in the order given, so the expected order has to match
    // the order of recording.
    std::string line = name;
    for (const auto& [key, value] : args) line += std::string(" ") + key + "=" + value;
    return line + "\n";
}

TEST(Recorder, ThePythonScriptCallsTheModuleWithTheValuesRecorded)
{
    const std::string python = KelTest::FindOnPath("python3");
    ASSERT_FALSE(python.empty()) << "python3 is needed to run the recorded script";
    // The script, the program's output and the call log use relative names, so they land in the
    // temporary directory.
    KelTest::InTempDir dir("kel_recorder_py");
    KelTest::LogCapture log;
    {
        // The inner block destroys the recorder, and with it the script's stream, before Python
        // opens session.py. Otherwise part of the script could still be in the buffer.
        Recorder r;
        auto* script = new std::ofstream("session.py");
        *script << "# Kelvane session";
        r.pythonStream = script;
        r.WritePythonHeader();
        RecordEveryKind(r);
        const String inject(kInjection.c_str());
        r.BeginCommand("OpenNamed");
        r.AddWordArg("quote_name", "it's");
        r.AddWordArg("dq_name", "say \"x\"");
        r.AddWordArg("tab_name", "a\tb");
        r.AddWordArg("nl_name", "a\nb\r");
        r.AddWordArg("inject", inject);
        r.AddQuotedArg("inject_quoted", inject);
        r.AddFileArg("inject_file", inject);
        r.AddFileArg("tab_file", "/w/a\tb.fdb");
        r.AddFileArg("nl_file", "/w/a\nb.fdb");
        r.AddFileArg("win_file", "C:\\new\\t.fdb");
        r.AddFileArg("inject_files", List<String>{inject, "it's"});
        r.AddWordArg("inject_words", List<String>{inject, "a\tb"});
        r.AddArg("inject_groups", List<List<String>>{List<String>{inject}, List<String>{"say \"x\""}});
        r.EndCommand();
        r.EndPythonScript();
    }
    // PYTHONPATH leads the script's import to the logging module in the test data. Bytecode
    // writing is switched off so that the run leaves no cache files in that directory.
    const int status = KelTest::RunProgram({python, "-B", "session.py"}, "", "python_out.txt",
                                           {"PYTHONPATH=" KEL_TESTDATA_DIR "/recorder", "PYTHONDONTWRITEBYTECODE=1"});
    ASSERT_EQ(status, 0) << ReadFile("python_out.txt") << ReadFile("session.py");
    EXPECT_FALSE(std::filesystem::exists("X"));
    const auto points = [](std::initializer_list<Vec3D> ps) {
        std::string text = "[";
        for (const Vec3D& p : ps) text += (text.size() > 1 ? "," : "") + L({N(p.x), N(p.y), N(p.z)});
        return text + "]";
    };
    // These are the values Python receives, not the record's text: 'ANSYS' arrives without its
    // quotes, bools arrive as numbers, and the tables arrive as lists of rows with their axes as
    // separate arguments.
    const std::string expected =
        Call("CloseModel", {}) +
        Call("RecordEveryKind",
             {{"text", S("NODE_SET")},
              {"empty", S("")},
              {"model_type", S("ANSYS")},
              {"word", S("two words")},
              {"quoted", S("say \"hi\"\tnow")},
              {"inside", S("a.fdb")},
              {"outside", S("/w/other/b.fdb")},
              {"count", N(7)},
              {"tenth", N(0.1)},
              {"two_thirds", N(2.0 / 3.0)},
              {"tiny", N(1e-300)},
              {"flag", N(1)},
              {"point", L({N(1), N(-2.5), N(0.1)})},
              {"ints", L({N(3), N(-1), N(0)})},
              {"reals", L({N(0.5), N(1e-300)})},
              {"empty_reals", L({})},
              {"bools", L({N(1), N(0)})},
              {"empty_bools", L({})},
              {"names", L({S("cid"), S("odb")})},
              {"empty_names", L({})},
              {"words", L({S("FINAL_SUB"), S("ALL_SUBS")})},
              {"mixed_words", L({S("FINAL_SUB"), S("a b")})},
              {"texts", L({S("x"), S("y")})},
              {"files", L({S("c.crk"), S("d.crk")})},
              {"groups", L({L({S("a"), S("b")}), L({S("c")})})},
              {"int_rows", L({L({N(1), N(2)}), L({})})},
              {"real_rows", L({L({N(0.25)}), L({N(2.0 / 3.0)})})},
              {"three_points", points({Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)})},
              {"four_points", points({Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0), Vec3D(0, 0, 1)})},
              {"list69", L({S(kLetters35), S(std::string(34, 'b'))})},
              {"list70", L({S(kLetters35), S(std::string(35, 'b'))})},
              {"plain_table", L({L({N(0), N(1)}), L({N(0.5), N(2)})})},
              {"after_table", N(0)},
              {"log_table", L({L({N(1), N(10)}), L({N(10), N(100)})})},
              {"log_table_scale", L({S("LOGARITHMIC"), S("LINEAR")})},
              {"radii", L({N(0), N(0.5), N(1)})},
              {"heights", L({N(10), N(20)})},
              {"stress", L({L({N(0), N(1), N(2)}), L({N(100), N(101), N(102)})})}}) +
        Call("OpenNamed", {{"quote_name", S("it's")},
                           {"dq_name", S("say \"x\"")},
                           {"tab_name", S("a\tb")},
                           {"nl_name", S("a\nb\r")},
                           {"inject", S(kInjection)},
                           {"inject_quoted", S(kInjection)},
                           {"inject_file", S(kInjection)},
                           {"tab_file", S("/w/a\tb.fdb")},
                           {"nl_file", S("/w/a\nb.fdb")},
                           {"win_file", S("C:\\new\\t.fdb")},
                           {"inject_files", L({S(kInjection), S("it's")})},
                           {"inject_words", L({S(kInjection), S("a\tb")})},
                           {"inject_groups", L({L({S(kInjection)}), L({S("say \"x\"")})})}});
    // The whole log is compared, so a missing, extra or reordered call or argument fails the test
    // too.
    EXPECT_EQ(ReadFile("pykel_calls.log"), expected) << ReadFile("session.py");
}

}  // namespace
