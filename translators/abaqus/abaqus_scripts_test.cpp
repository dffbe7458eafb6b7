// The ABAQUS job command lines and the generated scripts: the literal command texts, their
// argument vectors, the version switch, and "<job>_writeDtpFile.py" run by the ABAQUS stand-in's python
// mode over hand-written results of known values (the DTP lines must give those values back in
// the DTP tensor order), also in a folder whose name holds a blank, a quote and a backslash.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/standins.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/abaqus_scripts.hpp"
#include "translators/results/dtp_results_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::List;
using KTools::String;

// Copies each word into a std::string, so the argument vector can be compared with SplitText's
// result, printed by gtest on failure and handed to RunProgram.
std::vector<std::string> Words(const List<String>& list)
{
    std::vector<std::string> out;
    for (const String& s : list) out.emplace_back(s.CStr());
    return out;
}

// Splits the command text back into words. Comparing this with Words() of the argument list ties
// the two forms of one command together: a quoting slip in the text or a stray quote in the vector
// makes them differ.
std::vector<std::string> SplitText(const String& text) { return KTools::SplitCommandLine(text.CStr()); }

// Leaves all other options at the defaults of AbaqusOutOptions, so a test states just the fields
// it depends on.
AbaqusOutOptions Options(const char* executable = "abaqus.bat")
{
    AbaqusOutOptions options;
    options.executable = executable;
    return options;
}

TEST(AbaqusJobCommand, LiteralLinesAndTheirArgumentVectors)
{
    // `text` is the whole expected line, including its trailing blank. `warnings` counts one fixed
    // message that names g.cdb, so it is 1 just in the row that passes that global model.
    struct Case {
        const char* what;
        const char* globalModel;
        const char* input;
        int procs;
        bool askDelete;
        bool fileOnly;
        const char* text;
        int warnings;
    };
    // The rows show what each option adds. One processor writes no cpus= word, while 4 gives
    // "cpus=4"; askDelete false adds "ask_delete=NO"; fileOnly turns "-analysis" into
    // "-datacheck". The job name is the part after the last separator, which may be a backslash or
    // a slash.
    const Case cases[] = {
        {"defaults", "", "C:\\w\\model", 1, true, false, "\"abaqus.bat\" job=model -interactive -analysis ", 0},
        {"global .INP", "g.INP", "C:\\w\\model", 1, true, false, "\"abaqus.bat\" job=model_full -interactive -analysis ", 0},
        {"global .cdb", "g.cdb", "C:\\w\\model", 1, true, false, "\"abaqus.bat\" job=model -interactive -analysis ", 1},
        {"four cpus", "", "/w/model", 4, true, false, "\"abaqus.bat\" job=model cpus=4 -interactive -analysis ", 0},
        {"ask_delete", "", "/w/model", 1, false, false, "\"abaqus.bat\" job=model ask_delete=NO -interactive -analysis ", 0},
        {"file only", "", "/w/model", 2, false, true,
         "\"abaqus.bat\" job=model cpus=2 ask_delete=NO -interactive -datacheck ", 0},
        // The extension is already off: a second dot belongs to the job name.
        {"dotted job", "", "/w/plate.v2", 1, true, false, "\"abaqus.bat\" job=plate.v2 -interactive -analysis ", 0},
    };
    for (const Case& c : cases) {
        KelTest::LogCapture log;
        AbaqusOutOptions options = Options();
        options.num_procs = c.procs;
        options.ask_delete = c.askDelete;
        options.file_only = c.fileOnly;
        // Set in all rows, also those with an empty global model name, so the "_full" suffix is
        // shown to depend on the name's extension: "g.INP" gives model_full, while "" and "g.cdb"
        // give model.
        options.has_global_model = true;
        AbaqusJobCommand(c.globalModel, c.input, options);
        EXPECT_STREQ(options.command.CStr(), c.text) << c.what;
        // The trailing blank and the quotes belong to the text form. For the first row both sides
        // must be the four words abaqus.bat, job=model, -interactive and -analysis.
        EXPECT_EQ(Words(options.command_args), SplitText(options.command)) << c.what;
        EXPECT_EQ(log.Count("Global model file name g.cdb not .inp file"), c.warnings) << c.what;
    }
    // A quoted executable stays as it is; an empty path gives no command.
    AbaqusOutOptions quoted = Options("\"/opt/abq 2023/abaqus\"");
    AbaqusJobCommand("", "/w/model", quoted);
    // The quotes that came with the executable are not doubled in the text, and the check on
    // command_args[0] below shows that they are dropped from the vector, where the blank needs no
    // protection.
    EXPECT_STREQ(quoted.command.CStr(), "\"/opt/abq 2023/abaqus\" job=model -interactive -analysis ");
    EXPECT_EQ(Words(quoted.command_args), SplitText(quoted.command));
    EXPECT_EQ(quoted.command_args[0], String("/opt/abq 2023/abaqus"));
    // An executable with a blank in its folder is one word, quoted in the text.
    AbaqusOutOptions blank = Options("/opt/my abq/abaqus");
    AbaqusJobCommand("", "/w/model", blank);
    EXPECT_STREQ(blank.command.CStr(), "\"/opt/my abq/abaqus\" job=model -interactive -analysis ");
    EXPECT_EQ(Words(blank.command_args), SplitText(blank.command));
    AbaqusOutOptions empty = Options();
    // Both outputs start with old content, so the checks show that an empty path clears them and
    // does not merely leave them untouched.
    empty.command = "old";
    empty.command_args.Append("old");
    AbaqusJobCommand("", "", empty);
    EXPECT_TRUE(empty.command.IsEmpty());
    EXPECT_EQ(empty.command_args.Count(), 0);
    // A long path names its own job, whole.
    const std::string longName(3000, 'j');
    AbaqusOutOptions longJob = Options();
    AbaqusJobCommand("", String(("/w/" + longName).c_str()), longJob);
    // Word 0 is the program, so the job word is word 1. With 3000 characters in the name, any
    // shortening on the way into the vector or the text would show here.
    EXPECT_EQ(std::string(longJob.command_args[1].CStr()), "job=" + longName);
    EXPECT_NE(std::string(longJob.command.CStr()).find("job=" + longName + " -interactive"), std::string::npos);
}

TEST(AbaqusJobCommand, ReplaceJobName)
{
    // `before` is edited in place and compared with `after`. `global` and `hasGlobal` are separate
    // columns because the suffix needs both: g.inp with false gives "new", and so does g.cdb with
    // true.
    struct Case {
        const char* before;
        const char* global;
        bool hasGlobal;
        const char* after;
    };
    // The new name brings its own blank, which takes the place of the one after the old name. In
    // mid-line the spacing therefore looks unchanged, while a job word at the end of the line
    // leaves a trailing blank: "job=old" becomes "job=new ". A keyword typed as "JOB=" comes back
    // in lower case.
    const Case cases[] = {
        {"abaqus job=old cpus=2", "", false, "abaqus job=new cpus=2"},
        {"abaqus cpus=2 job=old", "", false, "abaqus cpus=2 job=new "},
        {"abaqus -interactive", "", false, "abaqus -interactive"},
        {"abaqus job=old cpus=2", "g.inp", true, "abaqus job=new_full cpus=2"},
        {"abaqus job=old cpus=2", "g.inp", false, "abaqus job=new cpus=2"},
        {"abaqus job=old cpus=2", "g.cdb", true, "abaqus job=new cpus=2"},
        {"", "", false, ""},
        // A restart's old job is another job's name; an option's value that ends in "job=" too.
        {"abaqus job=old oldjob=junk_0 -interactive", "", false, "abaqus job=new oldjob=junk_0 -interactive"},
        {"abaqus job=g old_job=junk_0 -interactive", "", false, "abaqus job=new old_job=junk_0 -interactive"},
        {"abaqus JOB=old cpus=2", "", false, "abaqus job=new cpus=2"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row, since the call rewrites its argument.
        String command = c.before;
        AbaqusReplaceJobName(command, c.global, "/w/new", c.hasGlobal);
        EXPECT_STREQ(command.CStr(), c.after) << c.before;
    }
}

TEST(AbaqusDtpScript, VersionSwitchCommandAndScriptValues)
{
    const std::string dir = KelTest::TempDir("abaqus_dtp_script_forms");
    // The path has no extension, so the script lands in `dir` as model_writeDtpFile.py. Each row
    // below overwrites that same file, and it is read back before the next row runs.
    const String input = (dir + "/model").c_str();
    // `py3` is the form expected after the executable's name has had its say, which can be the
    // opposite of what `version` asks for; `warnings` is 1 in exactly those rows.
    struct Case {
        const char* executable;
        int version;
        bool py3;
        const char* command;
        int warnings;
    };
    // abq2023 with version 1 ends as Python 2, and abq2024 with version 0 as Python 3, each with a
    // warning. ABQ2025 is recognised in upper case and in a folder name, and agrees with its flag,
    // so it is silent. Where the name holds no release, 0 means Python 2, and 1, 2 and -1 mean
    // Python 3. The last row has an opening quote without its partner, which the command text
    // closes.
    const Case cases[] = {
        {"abq2023", 1, false, "abq2023 python model_writeDtpFile.py", 1},
        {"abq2024", 0, true, "abq2024 python model_writeDtpFile.py", 1},
        {"/opt/ABQ2025/abaqus", 1, true, "/opt/ABQ2025/abaqus python model_writeDtpFile.py", 0},
        {"abaqus", 0, false, "abaqus python model_writeDtpFile.py", 0},
        {"abaqus", 1, true, "abaqus python model_writeDtpFile.py", 0},
        {"abaqus", 2, true, "abaqus python model_writeDtpFile.py", 0},
        {"abaqus", -1, true, "abaqus python model_writeDtpFile.py", 0},
        {"\"/opt/my abq/abaqus", 1, true, "\"/opt/my abq/abaqus\" python model_writeDtpFile.py", 0},
    };
    for (const Case& c : cases) {
        KelTest::LogCapture log;
        String command;
        List<String> args;
        WriteAbaqusDtpScript(input, Options(c.executable), command, args, c.version);
        EXPECT_STREQ(command.CStr(), c.command) << c.executable;
        EXPECT_EQ(Words(args), SplitText(command)) << c.executable;
        EXPECT_EQ(log.Count("Invalid ABAQUS version flag"), c.warnings) << c.executable;
        const std::string script = KelTest::ReadFile(dir + "/model_writeDtpFile.py");
        // The two forms are told apart by constructs that belong to one language version: the
        // file= argument of the print function for Python 3, and the print >> statement, has_key
        // and xrange for Python 2. Checking several of them catches a script that mixes the forms.
        EXPECT_EQ(script.find("file=fw") != std::string::npos, c.py3) << c.executable;
        EXPECT_EQ(script.find("print >> fw, 'NUM STEP', len(odb.steps)") != std::string::npos, !c.py3) << c.executable;
        EXPECT_EQ(script.find("odb.rootAssembly.instances.has_key('PART-1-1')") != std::string::npos, !c.py3);
        EXPECT_EQ(script.find("for i in xrange(start, end + 1):") != std::string::npos, !c.py3);
        EXPECT_EQ(script.find("for name, step in list(odb.steps.items()):") != std::string::npos, c.py3);
        // The query function has to reach the same decision as the writer, overrides by the
        // executable's name included.
        EXPECT_EQ(DtpScriptIsPython2(Options(c.executable), c.version), !c.py3) << c.executable;
        // Both forms are Python 3 text the system interpreter compiles (the Python 2 form only
        // fails when it runs: a print statement reads as a shift).
        EXPECT_EQ(KelTest::RunProgram({"/usr/bin/python3", "-m", "py_compile", dir + "/model_writeDtpFile.py"}), 0)
            << c.executable << " " << c.version;
    }
    // The processor count belongs to the job command.
    KelTest::LogCapture log;
    String command;
    List<String> args;
    WriteAbaqusDtpScript(input, Options("abaqus.bat cpus=4"), command, args, 1);
    // The cpus=4 word is taken out of the executable string and the two blanks in the expected
    // text mark where it stood. The vector must still match the split text, so the gap must not
    // become an empty argument.
    EXPECT_STREQ(command.CStr(), "abaqus.bat  python model_writeDtpFile.py");
    EXPECT_EQ(Words(args), SplitText(command));
    EXPECT_EQ(log.Count("CPUS should not be part of executable string"), 1);

    // Values written into the script.
    struct Values {
        bool includePath;
        int outputNset;
        int frequency;
        bool nodalStrain;
        bool contour;
        std::vector<std::string> lines;
    };
    // output_nset selects the node set: 1 is LOCAL_CRACKED_NODES, 2 is ALL_TEMPLATE_NODES and 0 is
    // all_nodes. A frequency of 1 turns on all frames, while 0 and 2 both leave do_all_frames
    // False. The contour option drives do_integration_stress.
    const Values values[] = {
        {false, 1, 0, false, false,
         {"directory = '.'", "file_name = 'model'", "node_set = 'LOCAL_CRACKED_NODES'", "elem_set = 'TEMPLATE_ELEMENTS'",
          "do_all_frames = False", "do_nodal_strain = False", "do_integration_stress = False"}},
        {false, 2, 1, true, true,
         {"node_set = 'ALL_TEMPLATE_NODES'", "do_all_frames = True", "do_nodal_strain = True",
          "do_integration_stress = True"}},
        {false, 0, 2, false, false, {"node_set = 'all_nodes'", "do_all_frames = False"}},
    };
    for (const Values& v : values) {
        AbaqusOutOptions options = Options("abaqus");
        options.include_path = v.includePath;
        options.output_nset = v.outputNset;
        options.output_frequency = v.frequency;
        options.nodal_strain = v.nodalStrain;
        options.contour_integral = v.contour;
        WriteAbaqusDtpScript(input, options, command, 1);
        const std::string script = KelTest::ReadFile(dir + "/model_writeDtpFile.py");
        // The line breaks on both sides force a match of a complete line, so a longer value or an
        // indented copy of the assignment does not count.
        for (const std::string& line : v.lines) EXPECT_NE(script.find("\n" + line + "\n"), std::string::npos) << line;
    }
    // A long job name is written whole: the longest whose script's name a file system takes
    // (255 bytes with "_writeDtpFile.py").
    const std::string longName(255 - std::string("_writeDtpFile.py").size(), 'n');
    WriteAbaqusDtpScript(String((dir + "/" + longName).c_str()), Options("abaqus"), command, 1);
    EXPECT_NE(KelTest::ReadFile(dir + "/" + longName + "_writeDtpFile.py").find("\nfile_name = '" + longName + "'\n"),
              std::string::npos);
    // With the model directory in the script, the folder as an escaped literal.
    AbaqusOutOptions withPath = Options("abaqus");
    withPath.include_path = true;
    // The folder is really named a b'c\d, since a backslash is an ordinary character in a POSIX
    // file name. In the script the quote must appear as \' and the backslash as \\, while the
    // blank stays as it is.
    const std::string odd = dir + "/a b'c\\d";
    fs::create_directories(odd);
    WriteAbaqusDtpScript(String((odd + "/model").c_str()), withPath, command, 1);
    const std::string script = KelTest::ReadFile(odd + "/model_writeDtpFile.py");
    EXPECT_NE(script.find("\ndirectory = '" + dir + "/a b\\'c\\\\d'\n"), std::string::npos) << script.substr(0, 300);
}

TEST(AbaqusDtpScript, LiteralsEscapeEveryCharacterThatWouldEndThem)
{
    EXPECT_STREQ(PythonLiteralBody("C:\\w").CStr(), "C:\\\\w");
    // Covers the named escapes and the numeric one in a single string: the control character 1 has
    // no short form and is written as the four characters \x01. Nothing is left that could break
    // the line or close the quote.
    EXPECT_STREQ(PythonLiteralBody("a'b\nc\rd\te\x01").CStr(), "a\\'b\\nc\\rd\\te\\x01");
    EXPECT_STREQ(PythonLiteralBody("plain name").CStr(), "plain name");
}

// ----- The results script run by the stand-in over hand-written results -----

constexpr int kIncrements = 5;
constexpr int kNodes = 16;  // three C3D8 bricks along x, four nodes a plane
constexpr int kElements = 3;

// Element e spans the node planes e-1 and e along x. The order is the face z = 0 taken round
// counter-clockwise, then the face z = 1 above it, as C3D8 expects. Element 1 is 1, 5, 6, 2, 4, 8,
// 7, 3, and element 2 is the same with 4 added to each number.
std::vector<int> Connectivity(int e)
{
    const int a = (e - 1) * 4;
    return {a + 1, a + 5, a + 6, a + 2, a + 4, a + 8, a + 7, a + 3};
}

// The steps are binary fractions, so the values are exact in a double and also survive the six
// digits that Fixed() prints. This lets the test compare displacements for equality. New formulas
// here and below should keep that property, or the comparison needs a tolerance.
std::array<double, 3> U(int n, int inc) { return {0.5 * n + 0.25 * inc, -0.25 * n, 0.125 * inc}; }
// Uniform in the last increment; one zero temperature in the first.
double T(int n, int inc)
{
    // A field with one value at all nodes is expected as the single line "ALL 20" in the DTP file.
    if (inc == kIncrements) return 20.0;
    // A zero temperature is expected to produce no line for its node. Increment 1 is frame 0, so
    // this value matters just in the runs that begin at frame 0, which are those with nodal
    // strain.
    if (inc == 1 && n == 3) return 0.0;
    return 10.0 * inc + 0.5 * n;
}
// Strain components as the results file writes them: xx, yy, zz, xy, yz, zx (tensor shears).
double Strain(int n, int inc, int k) { return inc + 0.25 * n + (k + 1) * 0.0625; }
// Goes into the nodal STRESS block of the results file but appears nowhere in ExpectedDtp. Its
// values differ from PointStress, so a script that took nodal stresses for the integration points
// would fail.
double NodalStress(int n, int inc, int k) { return 10.0 * inc + n + 0.5 * k; }
// Integration-point stresses as the data file prints them: xx, yy, zz, xy, xz, yz.
double PointStress(int e, int p, int inc, int k) { return 100.0 * inc + 10.0 * e + p + 0.125 * k; }

std::string Fixed(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%12.5E", v);
    return text;
}

// Builds one field of one increment: a header with the time, a line per component, a line per node
// and the end mark. `value` is called with the node and increment counted from 1 and the component
// counted from 0.
std::string ResultBlock(int inc, const char* name, const std::vector<const char*>& components,
                        double (*value)(int, int, int))
{
    std::ostringstream out;
    out << "  100CL  101 " << Fixed(0.2 * inc) << "         " << kNodes << "                     0    1           1\n";
    out << " -4  " << name << "        " << components.size() << "    1\n";
    for (size_t k = 0; k < components.size(); ++k) out << " -5  " << components[k] << "          1    4    " << k + 1 << "    0\n";
    for (int n = 1; n <= kNodes; ++n) {
        char id[16];
        std::snprintf(id, sizeof id, "%10d", n);
        // The record key takes 3 columns and the node number 10, so component k starts after 13 +
        // 12 * k characters. Changing either width shifts all values of the line.
        out << " -1" << id;
        for (size_t k = 0; k < components.size(); ++k) out << Fixed(value(n, inc, int(k)));
        out << "\n";
    }
    out << " -3\n";
    return out.str();
}

// Adapters that give U and T the three-argument signature ResultBlock calls; the scalar field
// ignores the component index.
double UComponent(int n, int inc, int k) { return U(n, inc)[size_t(k)]; }
double TComponent(int n, int inc, int) { return T(n, inc); }

// Writes the mesh with its sets, the nodal results and the integration-point stresses as three
// files with the same base name in the folder where the script will run. The values come from the
// functions above, which ExpectedDtp uses as well, so both sides change together.
void WriteJobFiles(const std::string& dir, const std::string& job)
{
    std::ostringstream inp;
    inp << "*NODE\n";
    for (int n = 1; n <= kNodes; ++n) {
        // `plane` is the x coordinate and k walks round the unit square in y and z: (0,0), (1,0),
        // (1,1), (0,1). Node 7 has plane 1 and k 2, hence the point (1, 1, 1). Connectivity relies
        // on this numbering.
        const int plane = (n - 1) / 4, k = (n - 1) % 4;
        inp << n << ", " << plane << ", " << (k == 1 || k == 2) << ", " << (k >= 2) << "\n";
    }
    inp << "*ELEMENT, TYPE=C3D8, ELSET=EALL\n";
    for (int e = 1; e <= kElements; ++e) {
        inp << e;
        for (int node : Connectivity(e)) inp << ", " << node;
        inp << "\n";
    }
    // The set names are those the script selects by default. Their members, nodes 1 to 6 and
    // elements 2 and 3, are written again as loop bounds in ExpectedDtp and must be kept in step
    // with it. Taking part of the mesh shows that the script filters.
    inp << "*NSET, NSET=LOCAL_CRACKED_NODES\n1, 2, 3, 4, 5, 6\n*ELSET, ELSET=TEMPLATE_ELEMENTS\n2, 3\n"
        << "*STEP\n*STATIC\n*END STEP\n";
    KelTest::WriteFile(dir + "/" + job + ".inp", inp.str());

    std::ostringstream frd;
    frd << "    1C\n    2C                            " << kNodes << "                                     1\n";
    for (int n = 1; n <= kNodes; ++n) {
        char id[16];
        std::snprintf(id, sizeof id, "%10d", n);
        frd << " -1" << id << Fixed((n - 1) / 4) << Fixed(0) << Fixed(0) << "\n";
    }
    frd << " -3\n";
    std::ostringstream dat;
    for (int inc = 1; inc <= kIncrements; ++inc) {
        frd << "    1PSTEP" << std::string(21, ' ') << inc << "           " << inc << "           1\n";
        frd << ResultBlock(inc, "DISP", {"D1", "D2", "D3"}, UComponent);
        frd << ResultBlock(inc, "NDTEMP", {"T"}, TComponent);
        // The last two shears here are yz and zx, while the stress table of the .dat file below
        // prints xz before yz. This is why ExpectedDtp picks strains and stresses with different
        // index orders.
        frd << ResultBlock(inc, "STRESS", {"SXX", "SYY", "SZZ", "SXY", "SYZ", "SZX"}, NodalStress);
        frd << ResultBlock(inc, "TOSTRAIN", {"EXX", "EYY", "EZZ", "EXY", "EYZ", "EZX"}, Strain);
        char title[160];
        // The time is the same 0.2 * inc that the result blocks carry, so both files describe the
        // same five increments.
        std::snprintf(title, sizeof title,
                      " stresses (elem, integ.pnt.,sxx,syy,szz,sxy,sxz,syz) for set EALL and time  %.7E\n\n",
                      0.2 * inc);
        dat << title;
        for (int e = 1; e <= kElements; ++e)
            for (int p = 1; p <= 8; ++p) {
                char row[256];
                int at = std::snprintf(row, sizeof row, "%10d%4d", e, p);
                // `at` collects the length written so far, so each value is appended behind the
                // last. A row needs 14 characters for the two numbers and 15 for each of the six
                // stresses, 104 in all, well inside the buffer.
                for (int k = 0; k < 6; ++k) at += std::snprintf(row + at, sizeof row - size_t(at), " %14.7E", PointStress(e, p, inc, k));
                dat << row << "\n";
            }
        dat << "\n";
    }
    frd << "9999\n";
    KelTest::WriteFile(dir + "/" + job + ".frd", frd.str());
    KelTest::WriteFile(dir + "/" + job + ".dat", dat.str());
}

using Line = std::vector<std::string>;

// What the script must write: the DTP lines for the values above, in DTP tensor order.
std::vector<Line> ExpectedDtp(bool allFrames, bool nodalStrain, bool integrationStress)
{
    // The job has a single step, so these two lines open the expected file whatever the options
    // are.
    std::vector<Line> lines{{"NUM", "STEP", "1"}, {"LOADSTEP", "1"}};
    // Frames count from 0 and increments from 1. Without nodal strain the range starts at frame 1,
    // so all frames means increments 2 to 5; with it, 1 to 5. The last-frame choice is applied
    // afterwards because it overrides both ends and leaves just frame 4, increment 5.
    int start = 0, end = kIncrements - 1;
    if (!nodalStrain) start = 1;
    if (!allFrames) start = end = kIncrements - 1;
    // Seventeen significant digits identify a double uniquely. ReadDtpWords uses the same format,
    // so equal numbers become equal text and whole lines can be compared as words.
    auto num = [](double v) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", v);
        return std::string(text);
    };
    for (int i = start; i <= end; ++i) {
        const int inc = i + 1;
        // The SUBSTEP line appears when several frames are written; a run of one frame goes
        // straight from LOADSTEP to TIME.
        if (end > start) lines.push_back({"SUBSTEP", std::to_string(inc)});
        lines.push_back({"TIME", num(0.2 * inc)});
        lines.push_back({"DISPLACEMENT"});
        for (int n = 1; n <= 6; ++n) lines.push_back({std::to_string(n), num(U(n, inc)[0]), num(U(n, inc)[1]), num(U(n, inc)[2])});
        lines.push_back({"TEMPERATURE"});
        if (inc == kIncrements) {
            lines.push_back({"ALL", num(20.0)});
        } else {
            for (int n = 1; n <= 6; ++n)
                if (T(n, inc) != 0) lines.push_back({std::to_string(n), num(T(n, inc))});
        }
        if (nodalStrain) {
            lines.push_back({"STRAIN", "ELEMENT", "NODAL"});
            for (int e = 2; e <= kElements; ++e)
                for (int n : Connectivity(e)) {
                    Line l{std::to_string(e), std::to_string(n)};
                    // xx, yy, zz, then engineering shears xy, yz, xz.
                    for (int k = 0; k < 3; ++k) l.push_back(num(Strain(n, inc, k)));
                    // The results file holds tensor shears and the DTP file engineering ones,
                    // hence the factor 2. Node 5 in increment 1 has xy = 1 + 1.25 + 0.25 = 2.5,
                    // which must appear as 5. The file's order xy, yz, zx already fits, so the
                    // indices run straight on.
                    for (int k : {3, 4, 5}) l.push_back(num(2 * Strain(n, inc, k)));
                    lines.push_back(l);
                }
        }
        if (integrationStress) {
            lines.push_back({"STRESS", "ELEMENT", "INTEGRATION", "POINTS"});
            for (int e = 2; e <= kElements; ++e)
                for (int p = 1; p <= 8; ++p) {
                    // Integration points are numbered from 1 in the data file and from 0 in the
                    // DTP file.
                    Line l{std::to_string(e), std::to_string(p - 1)};
                    // Swaps the last two entries, from the printed xy, xz, yz to xy, yz, xz. For
                    // element 2, point 1, increment 1 the base value is 121, and the line ends
                    // with 121.625 (yz) before 121.5 (xz).
                    for (int k : {0, 1, 2, 3, 5, 4}) l.push_back(num(PointStress(e, p, inc, k)));
                    lines.push_back(l);
                }
        }
    }
    return lines;
}

// The lines of a DTP file as words, numbers normalised to %.17g.
std::vector<Line> ReadDtpWords(const std::string& path)
{
    std::vector<Line> lines;
    std::istringstream in(KelTest::ReadFile(path));
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        Line line;
        std::string w;
        while (words >> w) {
            // A word counts as a number when it starts with a digit or a minus and holds nothing
            // but number characters, so keywords pass through unchanged. The cast is needed
            // because isdigit is undefined for negative char values.
            const bool number = (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-') && w.find_first_not_of("0123456789+-.eE") == std::string::npos;
            // Plain integers such as node numbers stay as written. Words with a point or an
            // exponent are reprinted, so 1.0 and 1.00000E+00 both become "1", the same text num()
            // gives for that value.
            if (number && w.find_first_of(".eE") != std::string::npos) {
                char out[64];
                std::snprintf(out, sizeof out, "%.17g", KTools::AtofC(w.c_str()));
                w = out;
            }
            line.push_back(w);
        }
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

TEST(AbaqusDtpScript, StandinRunGivesTheKnownValuesForEveryFrameChoice)
{
    if (KelTest::FindOnPath("python3").empty()) FAIL() << "python3 is not installed (make deps installs python3)";
    const std::string root = KelTest::TempDir("abaqus_dtp_run");
    struct Case {
        const char* what;
        bool allFrames;
        bool nodalStrain;
        bool integrationStress;
        bool includePath;
    };
    // Together the rows reach the three frame ranges of ExpectedDtp. The last two differ just in
    // how the script finds its folder, by "." or by the escaped path, and must give identical
    // results.
    const Case cases[] = {
        {"last frame", false, false, false, false},
        {"frames 1-4", true, false, false, false},
        {"frames 0-4, strain and stress", true, true, true, false},
        {"frames 0-4, folder in the script", true, true, true, true},
    };
    int index = 0;
    for (const Case& c : cases) {
        // A folder and a job name with a blank and a quote, the folder also with a backslash.
        const std::string dir = root + "/run " + std::to_string(index++) + " o'k\\x";
        fs::create_directories(dir);
        const std::string job = "pl'a te";
        WriteJobFiles(dir, job);
        AbaqusOutOptions options = Options(KelTest::StandinPath("abaqus").c_str());
        options.output_frequency = c.allFrames ? 1 : 0;
        options.nodal_strain = c.nodalStrain;
        options.contour_integral = c.integrationStress;
        options.include_path = c.includePath;
        String command;
        List<String> args;
        // Version 1 asks for the Python 3 form, which the python3 required above can run.
        WriteAbaqusDtpScript(String((dir + "/" + job).c_str()), options, command, args, 1);
        // The writer reports no failure, so the file itself is checked before anything depends on
        // it. Compiling it next separates a syntax error in the generated text from a failure
        // while it runs.
        ASSERT_TRUE(fs::exists(dir + "/" + job + "_writeDtpFile.py")) << c.what;
        ASSERT_EQ(KelTest::RunProgram({"python3", "-m", "py_compile", dir + "/" + job + "_writeDtpFile.py"}), 0)
            << c.what;
        const std::string log = root + "/script.log";
        // Runs from the argument vector with the job folder as working directory. The vector names
        // the script without a folder, and in the rows without includePath the script itself looks
        // in ".", so another directory would break both.
        const int status = KelTest::RunProgram(Words(args), dir, log);
        ASSERT_EQ(status, 0) << c.what << "\n" << KelTest::ReadFile(log);
        const std::string dtp = dir + "/" + job + ".dtp";
        ASSERT_TRUE(fs::exists(dtp)) << c.what << "\n" << KelTest::ReadFile(log);
        const std::vector<Line> got = ReadDtpWords(dtp);
        const std::vector<Line> expected = ExpectedDtp(c.allFrames, c.nodalStrain, c.integrationStress);
        // Must be an ASSERT: the loop below indexes both vectors with the same i.
        ASSERT_EQ(got.size(), expected.size()) << c.what << "\n" << KelTest::ReadFile(dtp);
        for (size_t i = 0; i < got.size(); ++i) {
            // Times are compared with a tolerance because 0.2 * inc is not always the double
            // nearest to the printed decimal: 0.2 * 3 gives 0.6000000000000001, while the file's
            // text reads back as 0.6. The other values are exact and are compared as words.
            if (expected[i][0] == "TIME") {
                ASSERT_EQ(got[i].size(), 2u);
                EXPECT_NEAR(KTools::AtofC(got[i][1].c_str()), KTools::AtofC(expected[i][1].c_str()), 1e-12) << c.what;
                continue;
            }
            EXPECT_EQ(got[i], expected[i]) << c.what << " line " << i + 1;
        }
        // The DTP reader takes what the script wrote.
        KTools::FemResults results;
        std::ifstream stream(dtp);
        EXPECT_TRUE(ReadDtpResults(stream, results, String(dtp.c_str()))) << c.what;
    }
}

// ----- surf_to_vol.py -----

TEST(AbaqusSurfToVolScript, CommandScriptTextAndItsPlace)
{
    const std::string root = KelTest::TempDir("abaqus_surf_to_vol");
    // A folder whose name holds a backslash: the script writes it doubled.
    const std::string dir = root + "/run\\1";
    fs::create_directories(dir);
    const std::string input = dir + "/surface_mesh.inp";
    String command;
    List<String> args;
    WriteSurfToVolScript(input.c_str(), "abaqus", command, args);
    EXPECT_STREQ(command.CStr(), "abaqus cae noGUI=surf_to_vol.py");
    EXPECT_EQ(Words(args), SplitText(command));
    const std::string text = KelTest::ReadFile(dir + "/surf_to_vol.py");
    // The folder as it must look inside a Python literal: the one backslash of the real name
    // appears as two characters.
    const std::string d = root + "/run\\\\1";
    // The whole script, character for character, so any change to the generator's text has to be
    // made here too. The chdir comes before the import and the final writeInput, which names its
    // output by the job alone and so writes the volume mesh into the folder of the surface mesh.
    // The model takes the input file's name without its extension.
    const std::string expected =
        "from abaqus import *\nfrom abaqusConstants import *\nimport regionToolset\nimport part\nimport assembly\n"
        "import mesh\nimport job\nimport os\n"
        "os.chdir('" + d + "')\n"
        "mdb.ModelFromInputFile(name='surface_mesh',inputFileName='" + d + "/surface_mesh.inp')\n"
        "a = mdb.models['surface_mesh'].rootAssembly\n"
        "p = mdb.models['surface_mesh'].parts['PART-1']\n"
        "mdb.meshEditOptions.setValues(enableUndo=True, maxUndoCacheElements=0.5)\n"
        "p = mdb.models['surface_mesh'].parts['PART-1']\n"
        "p.generateMesh(elemShape=TET)\n"
        "a = mdb.models['surface_mesh'].rootAssembly\n"
        "a.regenerate()\n"
        "mdb.Job(name='volume_mesh_from_surface_mesh', model='surface_mesh', type=ANALYSIS, explicitPrecision=SINGLE, "
        "nodalOutputPrecision=SINGLE, description='', parallelizationMethodExplicit=DOMAIN, multiprocessingMode=DEFAULT, "
        "numDomains=1, userSubroutine='', numCpus=1, scratch='', echoPrint=OFF, modelPrint=OFF, contactPrint=OFF, "
        "historyPrint=OFF)\n"
        "\n"
        "mdb.jobs['volume_mesh_from_surface_mesh'].writeInput(consistencyChecking=OFF)\n\n";
    EXPECT_EQ(text, expected);
    if (!KelTest::FindOnPath("python3").empty()) {
        EXPECT_EQ(KelTest::RunProgram({"python3", "-m", "py_compile", dir + "/surf_to_vol.py"}), 0);
    }

    // No folder: the script goes to the current folder and changes to ".".
    const std::string cwd = KTools::CurrentDirectory();
    // The working directory belongs to the whole process, so it is put back directly after the one
    // call that needs it and before any check. If the change failed, the script would land in the
    // wrong folder, hence the ASSERT.
    ASSERT_TRUE(KTools::ChangeCurrentDirectory(root));
    WriteSurfToVolScript("surface_mesh.inp", "\"/opt/a b/abaqus\"", command, args);
    ASSERT_TRUE(KTools::ChangeCurrentDirectory(cwd));
    EXPECT_NE(KelTest::ReadFile(root + "/surf_to_vol.py").find("\nos.chdir('.')\n"), std::string::npos);
    // The quoted executable with a blank stays one argument, without its quotes.
    EXPECT_EQ(Words(args), (std::vector<std::string>{"/opt/a b/abaqus", "cae", "noGUI=surf_to_vol.py"}));

    // A name with a quote and a line break stays one literal: the script still compiles.
    const std::string odd = root + "/o'dd\nname";
    fs::create_directories(odd);
    WriteSurfToVolScript((odd + "/surface_mesh.inp").c_str(), "abaqus", command, args);
    if (!KelTest::FindOnPath("python3").empty()) {
        EXPECT_EQ(KelTest::RunProgram({"python3", "-m", "py_compile", odd + "/surf_to_vol.py"}), 0);
    }
    // A long folder is kept whole.
    const std::string deep = root + "/" + std::string(200, 'd') + "/" + std::string(200, 'e') + "/" + std::string(200, 'f');
    fs::create_directories(deep);
    WriteSurfToVolScript((deep + "/surface_mesh.inp").c_str(), "abaqus", command, args);
    EXPECT_NE(KelTest::ReadFile(deep + "/surf_to_vol.py").find("inputFileName='" + deep + "/surface_mesh.inp')"),
              std::string::npos);
}

}  // namespace

namespace {

// End to end: a uniaxial patch deck read and written by the system, solved through the ABAQUS
// stand-in from the job command's argument vector, its results extracted by the generated script
// from the post-processing command's vector, and read back by the DTP reader: every displacement
// is u = (-nu d x, -nu d y, d z) / L to the digits the solver prints.
TEST(AbaqusDtpScript, PatchDeckThroughJobScriptAndDtpReader)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    // Poisson's ratio, the displacement imposed on the top face and the height of the block. The
    // elastic modulus does not enter the expected displacements, since the load is a prescribed
    // displacement and the sides are free.
    constexpr double kNu = 0.3, kD = 0.02, kL = 2.0;
    std::ostringstream deck;
    deck << "*NODE\n";
    for (int n = 1; n <= 27; ++n) {
        // Splits the node number into grid indices with i running fastest: node 14 is (1, 1, 1),
        // at x = 0.5, y = 0.5, z = 1. The block measures 1 by 1 by 2.
        const int i = (n - 1) % 3, j = ((n - 1) / 3) % 3, k = (n - 1) / 9;
        deck << n << ", " << i * 0.5 << ", " << j * 0.5 << ", " << k * kL / 2 << "\n";
    }
    deck << "*ELEMENT, TYPE=C3D8, ELSET=EALL\n";
    int e = 0;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                // The lowest-numbered corner of the brick. A step in x adds 1, in y 3 and in z 9,
                // so the eight nodes are the lower face counter-clockwise, then the same four plus
                // 9.
                const int a = 1 + i + 3 * j + 9 * k;
                deck << ++e << ", " << a << ", " << a + 1 << ", " << a + 4 << ", " << a + 3 << ", " << a + 9 << ", "
                     << a + 10 << ", " << a + 13 << ", " << a + 12 << "\n";
            }
    // Writes a node set from a condition on the grid indices, one number per line. The conditions
    // pick the three symmetry planes and the top face.
    auto set = [&deck](const char* name, auto keep) {
        deck << "*NSET, NSET=" << name << "\n";
        for (int n = 1; n <= 27; ++n)
            if (keep((n - 1) % 3, ((n - 1) / 3) % 3, (n - 1) / 9)) deck << n << ",\n";
    };
    set("XSYM", [](int i, int, int) { return i == 0; });
    set("YSYM", [](int, int j, int) { return j == 0; });
    set("ZSYM", [](int, int, int k) { return k == 0; });
    set("TOP", [](int, int, int k) { return k == 2; });
    // Each symmetry plane is held just in its normal direction, so the block can contract sideways
    // and the strain is uniform: 0.02 / 2 = 0.01 along z and -0.003 across. Linear elements
    // reproduce such a field exactly, which allows a comparison with the formula.
    deck << "*MATERIAL, NAME=M\n*ELASTIC\n1000., " << kNu << "\n*SOLID SECTION, ELSET=EALL, MATERIAL=M\n"
         << "*BOUNDARY\nXSYM, 1, 1\nYSYM, 2, 2\nZSYM, 3, 3\n*STEP\n*STATIC\n*BOUNDARY\nTOP, 3, 3, " << kD << "\n*END STEP\n";
    const std::string dir = KelTest::TempDir("abaqus_patch_end_to_end") + "/job folder";
    fs::create_directories(dir);
    KelTest::WriteFile(dir + "/in.inp", deck.str());
    KelTest::LogCapture log;
    KTools::FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, (dir + "/in.inp").c_str(), 0, 0, false));
    AbaqusOutOptions options = Options(KelTest::StandinPath("abaqus").c_str());
    {
        // The inner scope closes the stream, so the deck is completely on disk before the solver
        // opens it.
        std::ofstream out(dir + "/patch.inp");
        WriteAbaqusModel(out, model, options, kAbaqusOutAnalysis);
    }
    const String input = (dir + "/patch").c_str();
    // Without a global model the job is plain "patch". The job command and the results script get
    // the same `input`, so the script looks for the output under the name the solver used.
    AbaqusJobCommand("", input, options);
    ASSERT_EQ(KelTest::RunProgram(Words(options.command_args), dir, dir + "/job.log"), 0) << KelTest::ReadFile(dir + "/job.log")
                                                                                       << KelTest::ReadFile(dir + "/patch.dat");
    String post;
    List<String> postArgs;
    WriteAbaqusDtpScript(input, options, post, postArgs, 1);
    ASSERT_EQ(KelTest::RunProgram(Words(postArgs), dir, dir + "/post.log"), 0) << KelTest::ReadFile(dir + "/post.log");
    const std::string dtp = dir + "/patch.dtp";
    KTools::FemResults results;
    KTools::List<KTools::ResultsId> steps;
    std::ifstream stream(dtp);
    ASSERT_TRUE(ReadDtpResultsAndSteps(stream, results, steps, String(dtp.c_str())));
    ASSERT_EQ(steps.Count(), 1);
    // The DTP lines themselves: one displacement line per node.
    std::map<int, std::array<double, 3>> u;
    bool inBlock = false;
    for (const Line& line : ReadDtpWords(dtp)) {
        if (line[0] == "DISPLACEMENT") {
            // Collects the lines after the DISPLACEMENT keyword until one starts with something
            // other than a digit. The length check keeps lines of a node number and three
            // components.
            inBlock = true;
            continue;
        }
        if (!std::isdigit(static_cast<unsigned char>(line[0][0]))) inBlock = false;
        if (inBlock && line.size() == 4)
            u[KTools::AtoiC(line[0].c_str())] = {KTools::AtofC(line[1].c_str()), KTools::AtofC(line[2].c_str()),
                                                 KTools::AtofC(line[3].c_str())};
    }
    // All 27 nodes must be present; otherwise the loop below would pass over the missing ones
    // without a word.
    ASSERT_EQ(u.size(), 27u) << KelTest::ReadFile(dtp);
    for (const auto& [id, value] : u) {
        // The position comes from the model read from the first deck, so the node numbers have to
        // survive writing, solving and extraction for the values to fit.
        const KTools::Vec3D p = model.FindNode(id)->position;
        // At the corner (1, 1, 2) this gives (-0.003, -0.003, 0.02). The exact values on this grid
        // are short decimals that six digits hold without rounding, so the tolerance of 2e-8 is
        // not used up by the printing.
        const double exact[3] = {-kNu * kD * p.x / kL, -kNu * kD * p.y / kL, kD * p.z / kL};
        // The results file carries six significant digits.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(value[i], exact[i], 1e-6 * kD) << "node " << id << " component " << i;
    }
}

}  // namespace
