// The converter in this process: the script text for the record forms (expected texts written by
// hand in Python), the literals of every value kind, the statements that are left out with their
// boxes, and the box itself.
#include "tools/record2py/record_converter.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"

#include "testsupport/growth_timing.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "tools/record2py/python_literal.hpp"

namespace {

constexpr const char* kHeader = "\nimport logging\nimport PyKEL\n\n"
                                "logging.basicConfig(level=logging.INFO, format=\"%(message)s\")\n\n"
                                "kel = PyKEL.KELApp()\n\n";

struct Converted {
    std::string script;
    std::string errors;
    int dropped = 0;
};

Converted Convert(const std::string& record)
{
    std::istringstream in(record);
    std::ostringstream out;
    Converted c;
    testing::internal::CaptureStderr();
    c.dropped = Record2Py::ConvertRecordFile(in, out, "kel", "");
    c.errors = testing::internal::GetCapturedStderr();
    c.script = out.str();
    return c;
}

std::string Box(const std::string& message, const std::string& detail)
{
    const std::string heavy(77, '='), light(77, '-');
    return heavy + "\n" + message + "\n\n" + light + "\n" + detail + heavy + "\n\n";
}

int Count(const std::string& text, const std::string& fragment)
{
    int n = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

TEST(RecordConverter, TheRecordFormsGiveTheScriptWrittenByHand)
{
    const std::string record =
        "# step 2\n"
        "WriteSif()\n"
        "InsertParamFlaw(flaw_type=ELLIPSE, a=true, b=TRUE, c=True, d=false, e=False, f=FALSE, g=[true, FALSE])\n"
        "SetGrowthParams(s=[a, b], n=[1, 2.5], m=[[1,2],[3,4]], p='C:/cases/model.cdb', q='C:\\cases\\model.cdb')\n"
        "WriteSif()\n";
    const Converted c = Convert(record);
    const std::string expected = std::string(kHeader) +
                                 "# step 2\n\n\n"
                                 "kel.WriteSif()\n"
                                 "kel.InsertParamFlaw(\n"
                                 "    flaw_type=\"ELLIPSE\",\n"
                                 "    a=True,\n"
                                 "    b=True,\n"
                                 "    c=True,\n"
                                 "    d=False,\n"
                                 "    e=False,\n"
                                 "    f=False,\n"
                                 "    g=[True,False])\n"
                                 "\n"
                                 "kel.SetGrowthParams(\n"
                                 "    s=[\"a\",\"b\"],\n"
                                 "    n=[1,2.5],\n"
                                 "    m=[[1,2],[3,4]],\n"
                                 "    p='C:/cases/model.cdb',\n"
                                 "    q='C:/cases/model.cdb')\n"
                                 "\n"
                                 "kel.WriteSif()\n";
    EXPECT_EQ(c.script, expected);
    EXPECT_EQ(c.errors, "");
    EXPECT_EQ(c.dropped, 0);
}

TEST(RecordConverter, AnEmptyRecordOrOneAssignmentGivesTheHeaderLines)
{
    for (const char* record : {"", "model_units = 2\n", "   \n\n", "limits = (1, 2)\n"}) {
        const Converted c = Convert(record);
        EXPECT_EQ(c.script, kHeader) << record;
        EXPECT_EQ(c.dropped, 0) << record;
    }
}

TEST(RecordConverter, ACommentEndsInOneLineFeedWhateverEndedItThenTwoMore)
{
    for (const char* record :
         {"# step 2\nCloseModel()\n", "# step 2\r\nCloseModel()\r\n", "# step 2\rCloseModel()\r"}) {
        const Converted c = Convert(record);
        EXPECT_EQ(c.script, std::string(kHeader) + "# step 2\n\n\nkel.CloseModel()\n") << record;
    }
}

// The literal of each value kind, as Python writes the value the record means.
TEST(PythonLiteral, EveryValueKindGivesItsPythonLiteral)
{
    const struct {
        const char* record;  // the value as written in a record
        const char* python;
    } cases[] = {
        {"ELLIPSE", "\"ELLIPSE\""},
        {"a/b:c|d-e.f", "\"a/b:c|d-e.f\""},
        {"\"plain\"", "\"plain\""},
        {"\"it's\"", "\"it\\'s\""},
        {"\"say \\\"hi\\\"\"", "\"say \\\"hi\\\"\""},
        {"\"tab\\tcr\\rlf\\n\"", "\"tab\\tcr\\rlf\\n\""},
        {"\"caf\xc3\xa9\"", "\"caf\xc3\xa9\""},
        {"'single \"double\"'", "'single \\\"double\\\"'"},
        {"'C:\\cases'", "'C:/cases'"},
        {"7", "7"},
        {"007", "7"},
        {"-007", "-7"},
        {"00", "0"},
        {"-2.5", "-2.5"},
        {"1.", "1."},
        {".5", ".5"},
        {"-.5e-3", "-.5e-3"},
        {"1E+12", "1E+12"},
        {"007.5", "007.5"},
        {"None", "None"},
        {"[]", "[]"},
        {"[[],[]]", "[[],[]]"},
        {"[a, b:c]", "[\"a\",\"b:c\"]"},
        {"[\"a,b\", \"c:d\", \"e\\\"f\"]", "[\"a,b\",\"c:d\",\"e\\\"f\"]"},
        {"['x,y', 'z']", "['x,y','z']"},
        {"[1, -2, 3.5e2]", "[1,-2,3.5e2]"},
        {"[True, false]", "[True,False]"},
        {"[[a, b], [c]]", "[[\"a\",\"b\"],[\"c\"]]"},
        {"[[\"a:b\", 'c,d'], [\"e\"]]", "[[\"a:b\",'c,d'],[\"e\"]]"},
        {"[[1, 2], [], [3]]", "[[1,2],[],[3]]"},
        {"[[true], [FALSE, True]]", "[[True],[False,True]]"},
    };
    for (const auto& c : cases) {
        const Converted converted = Convert(std::string("WriteSif(v=") + c.record + ")\n");
        EXPECT_EQ(converted.script, std::string(kHeader) + "kel.WriteSif(\n    v=" + c.python + ")\n\n") << c.record;
        EXPECT_EQ(converted.dropped, 0) << c.record << "\n" << converted.errors;
    }
}

// Statements that have no faithful form are left out, each with its box once on standard
// error; the statements around them are written.
TEST(RecordConverter, AStatementWithNoFaithfulFormIsLeftOutWithItsBox)
{
    const struct {
        const char* statement;
        const char* message;
    } cases[] = {
        {"a.b(x=1)", "The scripting module has no command (a.b)"},
        {"class(x=1)", "The scripting module has no command (class)"},
        {"WriteSif(from=1)", "Not a Python identifier: from"},
        {"WriteSif(x-y=1)", "Not a Python identifier: x-y"},
        {"WriteSif(__debug__=1)", "Not a Python identifier: __debug__"},
        {"WriteSif(x=1, x=2)", "Parameter given twice: x"},
        {"WriteSif(x=.)", "Value of x: Not a number: ."},
        {"WriteSif(x=1e+-5)", "Value of x: Not a number: 1e+-5"},
        {"WriteSif(x=[[1, 2], [\"a\"]])", "Value of x: Arrays must have uniform types: 1"},
        {"WriteSif(x=[[\"a\"], [1]])", "Value of x: Not a number: \"a\""},
        {"WriteSif(x=[[a], [true]])", "Value of x: Not a bool: a"},
        {"WriteSif(x=[[true], [a]])", "Value of x: Arrays must have uniform types: true"},
    };
    for (const auto& c : cases) {
        const Converted converted = Convert(std::string("CloseModel()\n") + c.statement + "\nComputeSif()\n");
        EXPECT_EQ(converted.script, std::string(kHeader) + "kel.CloseModel()\nkel.ComputeSif()\n") << c.statement;
        EXPECT_EQ(converted.dropped, 1) << c.statement;
        // An unknown command is placed as a playback places its errors: line, column, the
        // statement and a caret under the name; the other refusals by the statement's line.
        const bool unknown = std::string(c.message).rfind("The scripting module has no command", 0) == 0;
        const std::string place = unknown ? "line 2, column 1\n" + std::string(c.statement) + "\n^\n"
                                          : std::string("    In the statement at line 2\n");
        const std::string box = Box("Parse Error: \n    " + std::string(c.message), place);
        EXPECT_EQ(converted.errors, box) << c.statement;
    }
}

// A record in UTF-16 (either byte order) or in UTF-8 with a byte order mark, with any line ends,
// converts to the script of the same record in plain UTF-8.
TEST(RecordConverter, ARecordInEveryEncodingGivesTheSameScript)
{
    const std::u16string wide = u"# caf\u00e9\nCloseModel()\nWriteSif(file='\u00e9t\u00e9.csv', x=[1, 2])\n";
    const std::string utf8 = "# caf\xC3\xA9\nCloseModel()\nWriteSif(file='\xC3\xA9t\xC3\xA9.csv', x=[1, 2])\n";
    const auto utf16 = [&wide](bool little, const char* lineEnd) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (const char16_t unit : wide) {
            const std::u16string units = unit == u'\n' ? std::u16string(lineEnd, lineEnd + std::char_traits<char>::length(lineEnd))
                                                       : std::u16string(1, unit);
            for (const char16_t u : units) {
                const char low = static_cast<char>(u & 0xFF), high = static_cast<char>(u >> 8);
                out += little ? low : high;
                out += little ? high : low;
            }
        }
        return out;
    };
    const Converted plain = Convert(utf8);
    EXPECT_EQ(plain.dropped, 0);
    EXPECT_EQ(plain.script, std::string(kHeader) + "# caf\xC3\xA9\n\n\nkel.CloseModel()\nkel.WriteSif(\n    file='\xC3\xA9t\xC3\xA9.csv',\n    x=[1,2])\n\n");
    std::string crOnly = utf8;
    for (char& c : crOnly) c = c == '\n' ? '\r' : c;
    for (const std::string& record : {"\xEF\xBB\xBF" + utf8, crOnly, utf16(true, "\r\n"), utf16(false, "\n"), utf16(true, "\r")}) {
        const Converted c = Convert(record);
        EXPECT_EQ(c.dropped, 0);
        EXPECT_EQ(c.errors, "");
        EXPECT_EQ(c.script, plain.script);
    }
}

// A byte that is not text stops the statement it is in at the parser, with its place and the
// line shown (the byte as U+FFFD) and a caret under it; the statements around it are converted.
TEST(RecordConverter, AByteThatIsNotTextIsAParseErrorAtItsPlace)
{
    const struct {
        const char* statement;
        const char* message;
        const char* shown;
        int column;
    } cases[] = {
        {"WriteSif(x=\"caf\xe9\")", "Not valid UTF-8 text: byte 0xE9", "WriteSif(x=\"caf\xEF\xBF\xBD\")", 16},
        {"WriteSif(x='\xc0\xaf')", "Not valid UTF-8 text: byte 0xC0", "WriteSif(x='\xEF\xBF\xBD\xEF\xBF\xBD')", 13},
        {"WriteSif(x=\"\xed\xa0\x80\")", "Not valid UTF-8 text: byte 0xED", "WriteSif(x=\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\")", 13},
        {"# caf\xe9", "Not valid UTF-8 text: byte 0xE9", "# caf\xEF\xBF\xBD", 6},
        {"WriteSif(x=1)\xff", "Not valid UTF-8 text: byte 0xFF", "WriteSif(x=1)\xEF\xBF\xBD", 14},
    };
    for (const auto& c : cases) {
        const Converted converted = Convert(std::string("CloseModel()\n") + c.statement + "\nComputeSif()\n");
        const bool written = std::string(c.statement).rfind("WriteSif(x=1)", 0) == 0;
        EXPECT_EQ(converted.script,
                  std::string(kHeader) + "kel.CloseModel()\n" + (written ? "kel.WriteSif(\n    x=1)\n\n" : "") +
                      "logging.error(\"the record, line 2: the statement there does not parse (" + c.message +
                      "); the script stops here\")\nraise SystemExit(4)\n\nkel.ComputeSif()\n")
            << c.statement;
        EXPECT_EQ(converted.dropped, 1) << c.statement;
        const std::string box =
            Box("Parse Error: \n    " + std::string(c.message), "line 2, column " + std::to_string(c.column) + "\n" +
                                                                   c.shown + "\n" +
                                                                   std::string(static_cast<std::size_t>(c.column - 1), ' ') + "^\n");
        EXPECT_EQ(converted.errors, box) << c.statement;
    }
}

// A record converts in time linear in the size of a value: a list of numbers, a bare word and a
// quoted string with escapes, of 10^4, 10^5 and 10^6 elements or characters, timed in one run;
// 10^6 within 2 s in an optimised build.
TEST(RecordConverter, AValueConvertsInTimeLinearInItsSize)
{
    const struct {
        const char* shape;
        std::string (*value)(int n);
        std::string (*literal)(int n);  // the value in the script
    } shapes[] = {
        {"number list",
         [](int n) {
             std::string t = "[";
             for (int i = 0; i < n; ++i) t += (i ? "," : "") + std::to_string(i % 1000) + ".25";
             return t + "]";
         },
         [](int n) {
             std::string t = "[";
             for (int i = 0; i < n; ++i) t += (i ? "," : "") + std::to_string(i % 1000) + ".25";
             return t + "]";
         }},
        {"bare word", [](int n) { return std::string(static_cast<std::size_t>(n), 'w'); },
         [](int n) { return "\"" + std::string(static_cast<std::size_t>(n), 'w') + "\""; }},
        {"quoted string",
         [](int n) {
             std::string t = "\"";
             for (int i = 0; i < n; ++i) t += i % 10 == 9 ? "\\t" : "q";
             return t + "\"";
         },
         [](int n) {
             std::string t = "\"";
             for (int i = 0; i < n; ++i) t += i % 10 == 9 ? "\\t" : "q";
             return t + "\"";
         }},
    };
    const std::vector<double> sizes = {1e4, 1e5, 1e6};
    for (const auto& shape : shapes) {
        std::vector<double> seconds, wall;
        for (const double size : sizes) {
            const int n = static_cast<int>(size);
            const std::string record = "WriteSif(x=" + shape.value(n) + ")\n";
            std::string script;
            int dropped = -1;
            const KelTest::RunTime t = KelTest::Fastest(n < 1000000 ? 3 : 2, [&] {
                std::istringstream in(record);
                std::ostringstream out;
                dropped = Record2Py::ConvertRecordFile(in, out, "kel", "");
                script = out.str();
            });
            seconds.push_back(t.processor);
            wall.push_back(t.wall);
            EXPECT_EQ(dropped, 0) << shape.shape << " of " << n;
            // Compared whole, shown only by size: a megabyte of script is no message.
            const std::string expected = std::string(kHeader) + "kel.WriteSif(\n    x=" + shape.literal(n) + ")\n\n";
            EXPECT_TRUE(script == expected) << shape.shape << " of " << n << ": " << script.size() << " bytes written, "
                                            << expected.size() << " expected";
        }
        const double exponent = KelTest::GrowthExponent(sizes, seconds);
        std::printf("%s: %.4f %.4f %.4f s of processor time, exponent %.2f; %.4f s on the clock at 10^6\n",
                    shape.shape, seconds[0], seconds[1], seconds[2], exponent, wall[2]);
        std::fflush(stdout);
        EXPECT_LE(exponent, 1.2) << shape.shape;
        EXPECT_LT(wall[2], 2.0 * KelTest::BuildSlowdown()) << shape.shape;
    }
}

// A statement that does not parse: its box once, and in its place the line that ends the script
// there naming the record and the statement's first line; the statements after it are converted
// as ever. In an included record, that record's name.
TEST(RecordConverter, ASyntaxErrorInTheMiddleIsBoxedOnceAndTheScriptStopsInItsPlace)
{
    KelTest::InTempDir here("kel_record2py_stop");
    std::ofstream("inner.kcl") << "CloseModel()\n\nWriteSif(a=1,\n  b=2 c=3)\n";
    const struct {
        const char* record;
        const char* file;
        const char* script;
    } cases[] = {
        {"CloseModel(a=1)\nBroken(a=1 b=2)\nComputeSif(c=[1, 2])\n", "r.kcl",
         "kel.CloseModel(\n    a=1)\n\n"
         "logging.error(\"r.kcl, line 2: the statement there does not parse (Expecting \\\",\\\" or \\\")\\\" : b); the "
         "script stops here\")\nraise SystemExit(4)\n\n"
         "kel.ComputeSif(\n    c=[1,2])\n\n"},
        {"Include(file_name='inner.kcl')\nCloseModel()\n", "outer.kcl",
         "kel.CloseModel()\n"
         "logging.error(\"inner.kcl, line 3: the statement there does not parse (Expecting \\\",\\\" or \\\")\\\" : c); "
         "the script stops here\")\nraise SystemExit(4)\n\n"
         "kel.CloseModel()\n"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.record);
        std::ostringstream out;
        testing::internal::CaptureStderr();
        const int dropped = Record2Py::ConvertRecordFile(in, out, "kel", "", c.file);
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.str(), std::string(kHeader) + c.script) << c.record;
        EXPECT_EQ(dropped, 1);
        // One box: the parser's message, then its detail lines.
        const std::string opening = std::string(77, '=') + "\nParse Error: \n    Expecting \",\" or \")\" : ";
        EXPECT_EQ(errors.rfind(opening, 0), 0u) << errors;
        EXPECT_EQ(Count(errors, std::string(77, '=')), 2) << errors;
        EXPECT_EQ(errors.substr(errors.size() - 79), std::string(77, '=') + "\n\n");
    }
}

// The commands only the batch program has (those a user found in converted scripts): each is
// left out with its box, and the script goes on with the statements around it.
TEST(RecordConverter, ACommandOnlyTheBatchProgramHasIsLeftOutWithItsBox)
{
    for (const char* statement :
         {"SetStatusFile(file_name='case.status')", "SetLoadSchedule(file_name='mission.txt')", "GrowMergeCrack()",
          "InsertMergedFlaw(file_name='merged.crk')", "ReadCIData(file_name='ci.dat')",
          "SaveGrowthParams(file_name='g.par')", "WriteInternal(file_name='i.txt')",
          "WriteKDerivData(file_name='k.txt')", "WriteGrowthPathData(file_name='p.txt')",
          "WriteResolvedMaxDirPath(file_name='m.txt')", "WriteResolvedSifPath(file_name='r.txt')",
          "DebugDumpGrowthData()", "CrackTract1DPoly(poly_coeffs=[1, 2])", "NoSuchCommand(x=1)"}) {
        const Converted c = Convert(std::string("CloseModel()\n") + statement + "\nComputeSif()\n");
        EXPECT_EQ(c.script, std::string(kHeader) + "kel.CloseModel()\nkel.ComputeSif()\n") << statement;
        EXPECT_EQ(c.dropped, 1) << statement;
        const std::string name = std::string(statement).substr(0, std::string(statement).find('('));
        const std::string box = Box("Parse Error: \n    The scripting module has no command (" + name + ")",
                                    "line 2, column 1\n" + std::string(statement) + "\n^\n");
        EXPECT_EQ(c.errors, box) << statement;
    }
}

// The trim regions a core records become the module's method of the same name, a call without
// the list where the core emptied them.
TEST(RecordConverter, RecordedTrimRegionsBecomeTheModulesCall)
{
    KCore::KELCore core;
    auto* record = new std::ostringstream;
    core.StartSessionRecord(std::unique_ptr<std::ostream>(record), "");
    core.SetTrimRegions(KTools::List<int>{2, 5});
    core.SetTrimRegions(KTools::List<int>());
    const Converted c = Convert(record->str());
    EXPECT_EQ(c.script, std::string(kHeader) + "kel.SetTrimRegions(\n    regions=[2,5])\n\nkel.SetTrimRegions()\n")
        << record->str();
    EXPECT_EQ(c.errors, "");
    EXPECT_EQ(c.dropped, 0);
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An Include is replaced by the conversion of the record it names, found as a playback in the
// current directory finds it: a relative name from the current directory (not from the including
// file's folder), or from the directory a SetWorkingDirectory before it moved to.
TEST(RecordConverter, AnIncludeIsReplacedByTheRecordItPlays)
{
    const KelTest::InTempDir here("record2py_include");
    WriteText("model.kcl", "# the model\nOpenMeshModel(model_type=ABAQUS, file_name='block.inp')\n"
                           "Include(file_name='sub/flaw.kcl')\n");
    WriteText("sub/flaw.kcl",
              "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[2, 2])\nInclude(file_name='last.kcl')\n");
    WriteText("last.kcl", "ComputeSif()\n");
    WriteText("sub/last.kcl", "WriteSif()\n");  // not the one a playback plays
    WriteText("case/other.kcl", "WriteSif()\n");
    {
        const Converted c =
            Convert("CloseModel()\nInclude(flags=[NATIVE, ZIDODI], file_name='model.kcl')\nCloseModel()\n");
        EXPECT_EQ(c.script, std::string(kHeader) +
                                "kel.CloseModel()\n# the model\n\n\n"
                                "kel.OpenMeshModel(\n    model_type=\"ABAQUS\",\n    file_name='block.inp')\n\n"
                                "kel.InsertParamFlaw(\n    crack_type=\"ELLIPSE\",\n    flaw_params=[2,2])\n\n"
                                "kel.ComputeSif()\nkel.CloseModel()\n");
        EXPECT_EQ(c.errors, "");
        EXPECT_EQ(c.dropped, 0);
    }
    {
        // A directory that does not exist leaves the one before; an absolute name is itself.
        const std::string absolute = (here.dir / "last.kcl").string();
        const Converted c = Convert("SetWorkingDirectory(directory='case')\nInclude(file_name='other.kcl')\n"
                                    "SetWorkingDirectory(directory='missing')\nInclude(file_name='other.kcl')\n"
                                    "Include(file_name='" + absolute + "')\n");
        EXPECT_EQ(c.script, std::string(kHeader) +
                                "kel.SetWorkingDirectory(\n    directory='case')\n\nkel.WriteSif()\n"
                                "kel.SetWorkingDirectory(\n    directory='missing')\n\nkel.WriteSif()\n"
                                "kel.ComputeSif()\n");
        EXPECT_EQ(c.dropped, 0) << c.errors;
    }
}

// An Include a playback would refuse is left out with the playback's report, in the included
// file too; the statements around it are written.
TEST(RecordConverter, AnIncludeAPlaybackRefusesIsLeftOutWithItsReport)
{
    const KelTest::InTempDir here("record2py_include_errors");
    WriteText("inner.kcl", "CloseModel()\nInclude(file_name='absent.kcl')\n");
    WriteText("folder.kcl/x", "");
    const struct {
        const char* statement;
        std::string messages;
        std::string detail;
        const char* included;  // what the Include converts before its report
    } cases[] = {
        {"Include(file_name='absent.kcl')", "IncludeFile Error: \n   Cannot open file (absent.kcl)", "line 2", ""},
        {"Include(file_name='folder.kcl')", "IncludeFile Error: \n   Cannot open file (folder.kcl)", "line 2", ""},
        {"Include(file_name='')", "IncludeFile Error: \n   Cannot open file ()", "line 2", ""},
        {"Include(file_name='/dev/zero')", "IncludeFile Error: \n   Cannot open file (/dev/zero)", "line 2", ""},
        {"Include(flags=[BOGUS], file_name='inner.kcl')",
         "Parameter Error: \n    flags: BOGUS\n    flags takes one of: INTERACTIVE, NATIVE, ABAQUS, ANSYS, ZIDODI", "line 2", ""},
        {"Include(flags=[NATIVE])", "The following required parameters are missing: \n    file_name", "line 2", ""},
        {"Include(file=x)", "Invalid Parameter Error: (file)", "line 2", ""},
        {"Include(file_name=3)",
         "Invalid Parameter Type for: (file_name)\n    Expected: Single Quoted String\n    Got     : Number", "line 2",
         ""},
        {"Include(file_name='inner.kcl')", "IncludeFile Error: \n   Cannot open file (absent.kcl)",
         "line 2 of inner.kcl", "kel.CloseModel()\n"},
    };
    for (const auto& c : cases) {
        const Converted converted = Convert(std::string("WriteSif()\n") + c.statement + "\nComputeSif()\n");
        EXPECT_EQ(converted.script, std::string(kHeader) + "kel.WriteSif()\n" + c.included + "kel.ComputeSif()\n")
            << c.statement;
        EXPECT_EQ(converted.dropped, 1) << c.statement;
        const std::string box = Box(c.messages, "    In the statement at " + c.detail + "\n");
        EXPECT_EQ(converted.errors, box) << c.statement;
    }
}

// A record that includes itself nests as deep as a playback lets it, then is reported once.
TEST(RecordConverter, ARecordThatIncludesItselfStopsAtThePlaybacksDepth)
{
    const KelTest::InTempDir here("record2py_include_self");
    WriteText("self.kcl", "CloseModel()\nInclude(file_name='self.kcl')\n");
    const Converted c = Convert("Include(file_name='self.kcl')\n");
    // The record itself, then 63 levels of self.kcl: the playback's 64 files at most.
    std::string expected = kHeader;
    for (int i = 0; i < 63; ++i) expected += "kel.CloseModel()\n";
    EXPECT_EQ(c.script, expected);
    EXPECT_EQ(c.dropped, 1);
    const std::string box = Box("Parse Error: \n    Include files nest deeper than 64 levels",
                                "    In the statement at line 2 of self.kcl\n");
    EXPECT_EQ(c.errors, box);
}

TEST(RecordConverter, TheBoxHasRulesOfSeventySevenAndIsWrittenOnce)
{
    std::ostringstream log;
    testing::internal::CaptureStderr();
    Record2Py::PrintBox({"File Error: ", "    Cannot open file (x.kcl)"}, {"d1", "d2"}, log);
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string expected =
        "=============================================================================\n"
        "File Error: \n"
        "    Cannot open file (x.kcl)\n"
        "\n"
        "-----------------------------------------------------------------------------\n"
        "d1\n"
        "d2\n"
        "=============================================================================\n"
        "\n";
    EXPECT_EQ(errors, "");
    EXPECT_EQ(log.str(), expected);
    EXPECT_EQ(Count(expected, std::string(77, '=')), 2);
}

}  // namespace
