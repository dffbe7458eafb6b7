/*
 * Compares the macro text that AnsysModelWriter produces with text assembled by small helpers,
 * line for line. The macro tests build a model and options, write one macro into a string stream
 * and compare the whole string, so a changed blank or comma fails. The deck tests run
 * WriteAnsysModel instead and search the result, because there the position of a macro among its
 * neighbours matters. Contour integrals depend on state the writer gathers beforehand, namely
 * crack-tip frames and their coordinate system numbers, which a test fills through the writer's
 * methods or sets directly. Merge and initial strain text is checked from options alone.
 */
#include "translators/ansys/writer/ansys_model_writer.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "testsupport/fem/cracked_block.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Every line gets a newline, the last one included, and an empty list gives an empty text.
std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The CINT lines of one calculation.
std::vector<std::string> CintLines(int n, int front, int coordSys, int contours, bool symmetric, bool materialForces)
{
    // The running number n and the front number are separate: n appears only in CINT,NEW, the
    // front number only in the component name Jint_<front>. Coordinate system 0 stands in the NORM
    // line when the front has no numbered frame.
    return {"CINT,NEW," + std::to_string(n),
            "CINT,CTNC,Jint_" + std::to_string(front),
            "/COM, norm based on csys id and axis",
            "CINT,NORM," + std::to_string(coordSys) + ",2",
            "CINT,NCON," + std::to_string(contours),
            symmetric ? "CINT,SYMM,ON" : "CINT,SYMM,OFF",
            materialForces ? "CINT,TYPE,MFOR" : "CINT,TYPE,JINT"};
}

std::string JIntegralBlock(const std::vector<std::vector<std::string>>& calculations)
{
    // The opening and closing comment lines are present even for an empty list of calculations,
    // which NoFrontSetsWritesOnlyTheFrame relies on.
    std::vector<std::string> lines = {"/COM, macro for computing J integral"};
    for (const auto& calc : calculations) lines.insert(lines.end(), calc.begin(), calc.end());
    lines.push_back("/COM, end Jint macro");
    return Join(lines);
}

// The number of the last LOCAL line of a text ("LOCAL, <n>, ..."); -1 when there is none.
int LastLocalNumber(const std::string& text)
{
    // Later matches overwrite earlier ones, so the last line wins. The prefix "LOCAL, " has seven
    // characters, hence the + 7 below, and atoi stops at the comma: "LOCAL, 12, 0" gives 12.
    int number = -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("LOCAL, ", 0) == 0) number = std::atoi(line.c_str() + 7);
    return number;
}

// ----- Contour integrals -----

TEST(AnsysMacrosJIntegral, CrackedBlockGoldenText)
{
    // One combination of options with the expected TYPE line. materialForces is an expectation,
    // not an input: the rows expect MFOR for types 4 and 6, and JINT for 0 and 2.
    struct Case {
        bool frame;
        bool symmetric;
        int types;
        int contours;
        bool materialForces;
    };
    const Case kCases[] = {
        {false, false, 0, 4, false}, {false, true, 2, 4, false}, {true, false, 4, 6, true},
        {true, true, 6, 3, true},    {true, false, 2, 1, false},
    };
    for (const Case& c : kCases) {
        // The checks sit in a loop, so a failure needs the case's values in its message to be
        // traceable.
        SCOPED_TRACE(::testing::Message() << "frame " << c.frame << " symm " << c.symmetric << " types " << c.types
                                          << " contours " << c.contours);
        FemModel model;
        KelTest::BuildCrackedBlock(model);
        // The front number 0 expected below comes from this set's name; without the set there
        // would be no calculation to compare, so the test stops here.
        ASSERT_NE(model.FindNodeSet(String("front_nodes_0")), nullptr);
        AnsysOutOptions options;
        options.contour_integral = true;
        options.cint_symmetry = c.symmetric;
        options.contour_integral_types = c.types;
        options.num_contours = c.contours;
        if (c.frame) {
            // Only the framed cases get these axes; the others must fall back to coordinate system
            // 0 in the NORM line.
            const List<Vec3D> axes = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
            FemModel::SetVec3DListValue(model.modelValues, "ct_jint", axes);
        }
        std::ostringstream out;
        AnsysModelWriter writer(out, &model, &options, kAnsysWriteAnalysis);
        // The order matters: the frames are collected first, then their LOCAL lines are written,
        // and only then can the macro refer to a number from those lines.
        writer.CollectCrackTipFrames();
        writer.WriteLocalCoordSystems();
        // The normal refers to the LOCAL line written for the front's frame.
        const int coordSys = c.frame ? LastLocalNumber(out.str()) : 0;
        if (c.frame) {
            EXPECT_GT(coordSys, 0);
        }
        // Drops the LOCAL lines already in the stream, so that the comparison covers the macro
        // alone. The number has to be taken from them before this point.
        out.str("");
        writer.WriteJIntegralMacro();
        EXPECT_EQ(out.str(), JIntegralBlock({CintLines(1, 0, coordSys, c.contours, c.symmetric, c.materialForces)}));
    }
}

TEST(AnsysMacrosJIntegral, FrontSetNamesNumbersAndFrames)
{
    // What a node-set name should lead to: whether it gets a calculation, and with which front
    // number. The number is not looked at when takes is false.
    struct Expect {
        bool takes;
        int front;
    };
    // The prefix counts in upper, lower or mixed case, and the number is read from what follows
    // it: "12abc" gives 12 and "x" gives 0. A name that lacks the final underscore, or has other
    // text inside the prefix, gets no calculation.
    const std::map<std::string, Expect> kSets = {
        {"front_nodes_1", {true, 1}},
        {"FRONT_NODES_2", {true, 2}},
        {"Front_Nodes_7", {true, 7}},
        {"front_nodes_12abc", {true, 12}},
        {"FRONT_NODES_x", {true, 0}},
        {"front_nodes_99999999999999999999", {true, INT_MAX}},  // clamped, not overflowed
        {"front_nodes", {false, 0}},                            // eleven characters
        {"front_node_1", {false, 0}},
        {"front_temp_nodes_1", {false, 0}},
        {"all_nodes", {false, 0}},
    };
    FemModel model;
    for (const auto& entry : kSets) model.GetOrAddNodeSet(String(entry.first.c_str()))->AddId(1);
    AnsysOutOptions options;
    options.contour_integral = true;
    std::ostringstream out;
    AnsysModelWriter writer(out, &model, &options, kAnsysWriteAnalysis);
    // Front 7 has a frame with a number; front 2 a frame without one (nothing written for it
    // yet); front 1 a number but no frame.
    writer.crackTipFrames.Insert(7, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    writer.crackTipCoordSysNumbers.Insert(7, 123);
    writer.crackTipFrames.Insert(2, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    writer.crackTipCoordSysNumbers.Insert(1, 456);
    // Only front 7 has both a frame and a number, so only its NORM line carries 123; the other
    // fronts expect 0, including front 1 with its number but no frame.
    const std::map<int, int> kNormals = {{7, 123}};

    // Calculations are numbered 1, 2, ... in the order of the node-set table, whatever the
    // front numbers.
    std::vector<std::vector<std::string>> expected;
    int n = 0;
    // The expected list is built by walking the model's own table, because its order is not the
    // alphabetical order of kSets.
    for (auto it = model.nodeSets.Begin(); it.Valid(); it.Next()) {
        const auto found = kSets.find(it.Value().name.CStr());
        if (found == kSets.end() || !found->second.takes) continue;
        const int front = found->second.front;
        const int normal = kNormals.count(front) != 0 ? kNormals.at(front) : 0;
        // n grows only for names that count, so skipped sets leave no gap in the numbering. Four
        // contours, no symmetry and JINT are what the options give when left at their defaults.
        expected.push_back(CintLines(++n, front, normal, 4, false, false));
    }
    // Six of the ten names count. Without this check, a loop that matched nothing would go on to
    // compare against an empty block.
    ASSERT_EQ(n, 6);
    writer.WriteJIntegralMacro();
    EXPECT_EQ(out.str(), JIntegralBlock(expected));
}

TEST(AnsysMacrosJIntegral, NoFrontSetsWritesOnlyTheFrame)
{
    FemModel model;
    // A set whose name is not a front's must not start a calculation. The macro method is called
    // directly, without setting contour_integral, and still has to write its opening and closing
    // lines.
    model.GetOrAddNodeSet(String("all_nodes"));
    AnsysOutOptions options;
    std::ostringstream out;
    AnsysModelWriter writer(out, &model, &options, kAnsysWriteAnalysis);
    writer.WriteJIntegralMacro();
    EXPECT_EQ(out.str(), JIntegralBlock({}));
}

// ----- Local merge -----

struct MergeFixture {
    // The constructor sets options that satisfy every condition for the merge macro. A test
    // changes what it needs in them and then calls Write.
    AnsysOutOptions options;
    FemModel model;
    std::ostringstream out;

    MergeFixture()
    {
        options.has_global_model = true;
        options.connection_type = 0;
        options.connection_modify = 1;
        // Names and flags pair up by position: loc_a and loc_c are used and loc_b is not; of the
        // global names only glob_b is used.
        options.merge_surf_labels = {"loc_a", "loc_b", "loc_c"};
        options.merge_surf_used = {true, false, true};
        options.global_surf_labels = {"glob_a", "glob_b"};
        options.global_surf_used = {false, true};
    }
    std::string Write()
    {
        // The writer is created here, not in the constructor, so that it sees the options as the
        // test left them. The stream is never cleared, so a second call would return both texts;
        // use a new fixture for each text.
        AnsysModelWriter writer(out, &model, &options, kAnsysWriteAnalysis);
        writer.WriteLocalMergeMacro();
        return out.str();
    }
};

std::string MergeBlock(const std::vector<std::string>& local, const std::vector<std::string>& global,
                       const std::string& tolerance)
{
    std::vector<std::string> lines = {"/COM, select local component"};
    // The first component starts a new selection through an empty type field and the later ones
    // are added with "a": loc_a and loc_c give "cmsel,,loc_a" and "cmsel,a,loc_c".
    for (size_t i = 0; i < local.size(); ++i) lines.push_back((i == 0 ? "cmsel,," : "cmsel,a,") + local[i]);
    lines.insert(lines.end(), {"cm,local_merge_connection,node", "/COM, remove midside nodes from local", "esln",
                               "emid,remove,both", "modmsh,nocheck", "nsle,u", "ndele,all,all", "modmsh,check",
                               "/COM, select global component"});
    for (size_t i = 0; i < global.size(); ++i) lines.push_back((i == 0 ? "cmsel,," : "cmsel,a,") + global[i]);
    // The local nodes were stored as local_merge_connection because selecting the global
    // components replaces the selection; here they are added back, so that nummrg sees both sides.
    // The closing allsel restores the full selection.
    lines.insert(lines.end(), {"cmsel,a,local_merge_connection", "/COM, merge selected nodes",
                               "nummrg,node," + tolerance + ",,high", "allsel,all,all"});
    return Join(lines);
}

TEST(AnsysMacrosMerge, FlaggedComponentsGoldenText)
{
    MergeFixture f;
    // merge_tol is left alone here, so this also fixes its default as it appears in the text,
    // 0.0001.
    EXPECT_EQ(f.Write(), MergeBlock({"loc_a", "loc_c"}, {"glob_b"}, "0.0001"));
}

TEST(AnsysMacrosMerge, ToleranceInShortestCForm)
{
    // Trailing zeros are dropped and an exponent has at least two digits, so 2.5e-6 must appear as
    // 2.5e-06.
    const std::pair<double, const char*> kCases[] = {{0.0001, "0.0001"}, {2.5e-6, "2.5e-06"}, {0.125, "0.125"}};
    for (const auto& [tolerance, text] : kCases) {
        MergeFixture f;
        f.options.merge_tol = tolerance;
        EXPECT_EQ(f.Write(), MergeBlock({"loc_a", "loc_c"}, {"glob_b"}, text)) << text;
    }
}

TEST(AnsysMacrosMerge, ShortFlagListsUseOnlyFlaggedNames)
{
    // A flag list shorter than its names: the names without a flag are not used.
    MergeFixture f;
    // With two flags for three local names, loc_a is switched off, loc_b is used and loc_c has no
    // flag. On the global side the single flag covers glob_a only.
    f.options.merge_surf_used = {false, true};
    f.options.global_surf_labels = {"glob_a", "glob_b", "glob_c"};
    f.options.global_surf_used = {true};
    EXPECT_EQ(f.Write(), MergeBlock({"loc_b"}, {"glob_a"}, "0.0001"));
}

TEST(AnsysMacrosMerge, WritesNothingUnlessEveryConditionHolds)
{
    // The lambdas capture nothing, so they convert to the plain function pointer in change.
    struct Case {
        const char* what;
        void (*change)(AnsysOutOptions&);
    };
    // Each row breaks a single condition of a fixture that would otherwise write the macro, so an
    // unexpected text points at the condition named in what.
    const Case kCases[] = {
        {"no global model", [](AnsysOutOptions& o) { o.has_global_model = false; }},
        {"connection type constrain", [](AnsysOutOptions& o) { o.connection_type = 1; }},
        {"connection type contact", [](AnsysOutOptions& o) { o.connection_type = 2; }},
        {"retain midside", [](AnsysOutOptions& o) { o.connection_modify = 2; }},
        {"modify unset", [](AnsysOutOptions& o) { o.connection_modify = 0; }},
        {"no local names", [](AnsysOutOptions& o) { o.merge_surf_labels.Clear(); }},
        {"no global names", [](AnsysOutOptions& o) { o.global_surf_labels.Clear(); }},
        {"every local flag false", [](AnsysOutOptions& o) { o.merge_surf_used = {false, false, false}; }},
        {"every global flag false", [](AnsysOutOptions& o) { o.global_surf_used = {false, false}; }},
        {"no local flags", [](AnsysOutOptions& o) { o.merge_surf_used.Clear(); }},
        {"no global flags", [](AnsysOutOptions& o) { o.global_surf_used.Clear(); }},
    };
    for (const Case& c : kCases) {
        MergeFixture f;
        c.change(f.options);
        EXPECT_EQ(f.Write(), "") << c.what;
    }
}

// ----- Initial strain -----

std::string InitialStrainBlock(const std::string& coordArgs, const std::string& strainArgs,
                               const std::string& coordFormat, const std::string& strainFormat)
{
    // coordArgs is used twice, for counting the rows and for reading them, while strainArgs is
    // used once: both files are read with the row count of the coordinate file. Most lines end in
    // a blank before the newline, which is part of the compared text. The block holds its own fini
    // and /solu, which the deck test below depends on.
    return Join({
        "! read coordinate and strain data from files ",
        "! ",
        "! delete the arrays if they exist ",
        "*del,crd,,nopr ! hold coordinates ",
        "*del,str,,nopr ! hold strain components at the coordinates ",
        "! ",
        "! get number of rows in these files; dimension arrays accordingly ",
        "/INQUIRE,numlines,LINES," + coordArgs + " ",
        "*dim,crd,array,numlines,3 ! coordinate data array ",
        "*dim,str,array,numlines,6 ! 6 strain components array ",
        "! ",
        "! get data from the coordinate and strain component files ",
        "*vread,crd(1,1)," + coordArgs + ",,JIK,3,numlines,1 ",
        "(" + coordFormat + ") ",
        "*vread,str(1,1)," + strainArgs + ",,JIK,6,numlines,1 ",
        "(" + strainFormat + ") ",
        "! ",
        "! create array of node locations in current model ",
        "! along with an array for mapped strain ",
        "! ",
        "*del,ncrd,,nopr ",
        "*del,nstr,,nopr ",
        "! ",
        "*get,maxnd,node,,num,max ! highest node number ",
        "*dim,ncrd,array,maxnd,3 ! node coordinates x,y,z of new mesh ",
        "*dim,nstr,array,maxnd,6 ! node strain components of new mesh ",
        "! ",
        "! *VGET coordinates of the new nodes ",
        "*vget,ncrd(1,1),node,1,loc,x ",
        "*vget,ncrd(1,2),node,1,loc,y ",
        "*vget,ncrd(1,3),node,1,loc,z ",
        "! ",
        "*MOPER,nstr(1,1),ncrd(1,1),MAP,str(1,1),crd(1,1),3  ! map data from file data ",
        "! ",
        "fini ",
        "! ",
        "/solu ",
        "! ",
        "inistate,set,NODE,1 ! node-based initial state ",
        "inistate,set,DTYP,EPEL  ! initial strain ",
        "! using implied looping for speed ",
        "! impose the 6 strain components with INISTATE on nodes 1 through maxnd ",
        "inistate,defi,(1:maxnd),,,,nstr(1:maxnd,1),nstr(1:maxnd,2),nstr(1:maxnd,3),nstr(1:maxnd,4),nstr(1:maxnd,5),"
        "nstr(1:maxnd,6) ",
        "! ",
    });
}

std::string WriteInitialStrain(const AnsysInitialStrainFiles& files)
{
    // An empty model is enough, since the expected text varies only with the file names and
    // formats.
    FemModel model;
    AnsysOutOptions options;
    options.initial_strain = true;
    options.initialStrainFiles = files;
    std::ostringstream out;
    AnsysModelWriter writer(out, &model, &options, kAnsysWriteAnalysis);
    writer.WriteInitialStrainMacro();
    return out.str();
}

TEST(AnsysMacrosInitialStrain, GoldenTextWithDefaultAndGivenFormats)
{
    AnsysInitialStrainFiles files;
    files.coordFile = "/data/run/coords.txt";
    files.strainFile = "/data/run/strains.dat";
    // No format has been set yet, so the defaults appear: three coordinate fields and six strain
    // fields per row, matching the widths of the arrays crd and str.
    EXPECT_EQ(WriteInitialStrain(files), InitialStrainBlock("'coords','txt'", "'strains','dat'", "3E23.14", "6E23.14"));

    files.coordFormat = "3E16.8";
    files.strainFormat = "6F12.6";
    EXPECT_EQ(WriteInitialStrain(files), InitialStrainBlock("'coords','txt'", "'strains','dat'", "3E16.8", "6F12.6"));

    // An empty format falls back to the default of its file.
    files.coordFormat = "";
    files.strainFormat = "";
    EXPECT_EQ(WriteInitialStrain(files), InitialStrainBlock("'coords','txt'", "'strains','dat'", "3E23.14", "6E23.14"));
}

TEST(AnsysMacrosInitialStrain, FilesNamedWithoutDirectory)
{
    // The directory ends at the last separator of either kind, so "D:/mixed\\dir/coords.csv" gives
    // coords and csv. A name without an extension still writes the second pair of quotes.
    const std::pair<const char*, const char*> kCases[] = {
        {"C:\\data\\coords.txt", "'coords','txt'"},
        {"/data/coords.txt", "'coords','txt'"},
        {"coords.txt", "'coords','txt'"},
        {"D:/mixed\\dir/coords.csv", "'coords','csv'"},
        {"/data/coords", "'coords',''"},
    };
    for (const auto& [path, args] : kCases) {
        AnsysInitialStrainFiles files;
        files.coordFile = path;
        files.strainFile = path;
        EXPECT_EQ(WriteInitialStrain(files), InitialStrainBlock(args, args, "3E23.14", "6E23.14")) << path;
    }
}

// ----- In a whole deck -----

std::string WriteDeck(FemModel& model, AnsysOutOptions& options, int mode)
{
    std::ostringstream out;
    // A fatal ASSERT_TRUE cannot be used here, because it returns without a value and this
    // function returns a string.
    EXPECT_TRUE(WriteAnsysModel(out, model, options, mode, String()));
    return out.str();
}

TEST(AnsysMacrosDeck, InitialStrainBlockTakesThePlaceOfFinishAndSolu)
{
    FemModel model;
    KelTest::BuildCrackedBlock(model);
    // These kept lines serve as a marker: the checks below look at what stands directly before and
    // after them.
    FemModel::SetStringListValue(model.modelValues, "POST_PREP7", List<String>{"kept_line_1", "kept_line_2"});
    AnsysOutOptions options;
    options.initialStrainFiles.coordFile = "C:\\data\\coords.txt";
    options.initialStrainFiles.strainFile = "/data/strains.txt";
    const std::string block = InitialStrainBlock("'coords','txt'", "'strains','txt'", "3E23.14", "6E23.14");
    const std::string kept = "kept_line_1\nkept_line_2\n";

    options.initial_strain = true;
    const std::string withStrain = WriteDeck(model, options, kAnsysWriteAnalysis);
    // The strain block must follow the kept lines directly. The two checks after this one make
    // sure that the deck's own finish and /solu are gone, since the block brings its own.
    EXPECT_NE(withStrain.find("! \n" + kept + block), std::string::npos);
    EXPECT_EQ(withStrain.find("finish \n! \n" + kept), std::string::npos);
    EXPECT_EQ(withStrain.find(kept + "/solu \n"), std::string::npos);

    options.initial_strain = false;
    const std::string without = WriteDeck(model, options, kAnsysWriteAnalysis);
    EXPECT_NE(without.find("finish \n! \n" + kept + "/solu \n"), std::string::npos);
    EXPECT_EQ(without.find("inistate"), std::string::npos);

    // Only an analysis run imposes the strains.
    options.initial_strain = true;
    // The option is still on, but the mode is not an analysis, so the usual finish and /solu must
    // be back and no inistate line may appear.
    const std::string modelOnly = WriteDeck(model, options, kAnsysWriteModel);
    EXPECT_EQ(modelOnly.find("inistate"), std::string::npos);
    EXPECT_NE(modelOnly.find("finish \n! \n" + kept + "/solu \n"), std::string::npos);
}

TEST(AnsysMacrosDeck, ContourIntegralRefersToTheWrittenFrameAndComponent)
{
    FemModel model;
    KelTest::BuildCrackedBlock(model);
    FemModel::SetVec3DListValue(model.modelValues, "ct_jint", List<Vec3D>{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}});
    AnsysOutOptions options;
    options.contour_integral = true;
    options.cint_symmetry = true;

    const std::string deck = WriteDeck(model, options, kAnsysWriteAnalysis);
    // The frame's number is taken from the deck itself, which works because the front's LOCAL line
    // is the last one in it.
    const int frame = LastLocalNumber(deck);
    ASSERT_GT(frame, 0);
    EXPECT_NE(deck.find(JIntegralBlock({CintLines(1, 0, frame, 4, true, false)})), std::string::npos);
    // The component the calculation names is in the deck.
    EXPECT_NE(deck.find("CMBLOCK, Jint_0, NODE, "), std::string::npos);

    options.contour_integral = false;
    // The same model is written again with only the option switched off, and then no line may
    // mention CINT at all.
    EXPECT_EQ(WriteDeck(model, options, kAnsysWriteAnalysis).find("CINT"), std::string::npos);
}

}  // namespace
