// The DTP results reader against hand-written files: every keyword, the step lines, includes
// and the edge cases of the format, with each expected value read off the file by hand.
#include "translators/results/dtp_results_reader.hpp"
#include "translators/results/results_file_cut.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::ColTensor;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::Vec3D;

constexpr int kNodal = FemResults::kNodalGroup;
constexpr int kElem = FemResults::kElemGroup;

// Writes `text` as `name` in this test's scratch folder and answers its path.
std::string WriteDtp(const std::string& name, const std::string& text)
{
    static const std::string dir = KelTest::TempDir("dtp_reader");
    const std::string path = dir + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    KelTest::WriteFile(path, text);
    return path;
}

FemResults ReadText(const std::string& name, const std::string& text)
{
    FemResults results;
    std::istringstream unused;
    EXPECT_TRUE(ReadDtpResults(unused, results, WriteDtp(name, text).c_str()));
    return results;
}

ColTensor Tensor(double a, double b, double c, double d, double e, double f)
{
    ColTensor t;
    const double v[6] = {a, b, c, d, e, f};
    for (int i = 0; i < 6; ++i) t[i] = v[i];
    return t;
}

double Scalar(const FemResults& r, int node, int type, ResultsId step)
{
    EXPECT_TRUE(r.HasResult(node, kNodal, type, step)) << "node " << node << " type " << type;
    return r.HasResult(node, kNodal, type, step) ? r.GetScalar(node, kNodal, type, step) : -999.0;
}

Vec3D Vector(const FemResults& r, int node, ResultsId step)
{
    EXPECT_TRUE(r.HasResult(node, kNodal, FemResults::kDisplacement, step)) << "node " << node;
    return r.HasResult(node, kNodal, FemResults::kDisplacement, step)
               ? r.GetVector(node, kNodal, FemResults::kDisplacement, step)
               : Vec3D(-999, -999, -999);
}

ColTensor NodeTensor(const FemResults& r, int node, int type, ResultsId step)
{
    EXPECT_TRUE(r.HasResult(node, kNodal, type, step)) << "node " << node << " type " << type;
    return r.HasResult(node, kNodal, type, step) ? r.GetTensor(node, kNodal, type, step) : ColTensor();
}

const KTools::List<ColTensor>& PointStresses(const FemResults& r, int element, ResultsId step)
{
    const FemResults::Results* const* value =
        r.elemResults.Lookup(FemResults::ResultsKey{element, FemResults::kPointStress, step.first, step.second});
    static const KTools::List<ColTensor> none;
    if (value == nullptr) return none;
    return static_cast<const FemResults::TensorListResults*>(*value)->values;
}

void ExpectSteps(const KTools::List<ResultsId>& found, std::initializer_list<ResultsId> expected)
{
    ASSERT_EQ(found.Count(), static_cast<int>(expected.size()));
    int i = 0;
    for (const ResultsId& step : expected) {
        EXPECT_EQ(found[i].first, step.first) << "entry " << i;
        EXPECT_EQ(found[i].second, step.second) << "entry " << i;
        ++i;
    }
}

}  // namespace

// One file with all 31 keywords, a nested include found through the includer's folder (the test
// runs elsewhere), an include written in lower case, CR LF lines, and step lines.
TEST(DtpResultsReader, EveryKeywordOfAHandWrittenFile)
{
    KelTest::LogCapture log;
    FemResults results;
    KTools::List<ResultsId> steps;
    std::istringstream unused;
    const std::string path = KelTest::TestData("results/dtp/all_keywords.dtp");
    ASSERT_TRUE(ReadDtpResultsAndSteps(unused, results, steps, path.c_str()));

    ExpectSteps(steps, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {3, 0}});

    // Before the first LOADSTEP line: the default step.
    const ResultsId initial{0, -1};
    EXPECT_EQ(NodeTensor(results, 1, FemResults::kInitialStrain, initial), Tensor(1e-3, 2e-3, 3e-3, 4e-3, 5e-3, 6e-3));
    EXPECT_EQ(NodeTensor(results, 1, FemResults::kInitialStress, initial), Tensor(10, 20, 30, 40, 50, 60));

    const ResultsId s10{1, 0};
    EXPECT_EQ(*results.stepTimes.Lookup(s10), 0.5);
    EXPECT_EQ(Vector(results, 1, s10), Vec3D(0.1, 0.2, 0.3));
    EXPECT_EQ(Vector(results, 2, s10), Vec3D(0.4, 0.5, 0.0));     // three tokens: z = 0
    EXPECT_EQ(Vector(results, 3, s10), Vec3D(12.5, 0.0, 0.0));    // VOLTAGE
    EXPECT_EQ(Vector(results, 6, s10), Vec3D(0.6, 0.6, 0.6));     // from parts/deeper.dtp
    EXPECT_EQ(Scalar(results, 1, FemResults::kTemperature, s10), 100.0);
    EXPECT_EQ(Scalar(results, 2, FemResults::kTemperature, s10), 200.0);
    EXPECT_EQ(Scalar(results, 1, FemResults::kContactPressure, s10), 7.5);
    EXPECT_EQ(Scalar(results, 2, FemResults::kContactPressure, s10), 8.5);   // from parts/extra.dtp
    EXPECT_EQ(Scalar(results, 1, FemResults::kContactShear1, s10), 1.5);
    EXPECT_EQ(Scalar(results, 1, FemResults::kContactShear2, s10), 2.5);
    EXPECT_EQ(Scalar(results, 1, FemResults::kContactSliding, s10), 5.0);    // sqrt(3^2 + 4^2)
    EXPECT_EQ(Scalar(results, 1, FemResults::kContactStatus, s10), 2.0);     // 1.0 means closed
    EXPECT_FALSE(results.HasResult(2, kNodal, FemResults::kContactStatus, s10));   // 0.5: open
    EXPECT_EQ(Scalar(results, 1, FemResults::kContactGap, s10), 0.02);       // GAP: the last stays
    const double contact[7] = {1, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Scalar(results, 4, FemResults::kContactStatus + i, s10), contact[i]);
    EXPECT_FALSE(results.HasResult(5, kNodal, FemResults::kContactStatus, s10));   // negative status
    EXPECT_EQ(NodeTensor(results, 7, FemResults::kStress, s10), Tensor(2, 2, 2, 2, 2, 2));   // mean of 1 and 3
    EXPECT_EQ(NodeTensor(results, 7, FemResults::kTotalStrain, s10), Tensor(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(NodeTensor(results, 7, FemResults::kElasticStrain, s10), Tensor(2, 2, 2, 2, 2, 2));
    EXPECT_EQ(NodeTensor(results, 7, FemResults::kThermalStrain, s10), Tensor(0.1, 0.1, 0.1, 0, 0, 0));
    EXPECT_EQ(NodeTensor(results, 7, FemResults::kLogStrain, s10), Tensor(6, 5, 4, 3, 2, 1));

    // SUBSTEP 2 declares substeps 1 and 2; only 2 has displacements.
    const ResultsId s12{1, 2};
    EXPECT_TRUE(results.noDispSteps.Contains(ResultsId{1, 1}));
    EXPECT_FALSE(results.noDispSteps.Contains(s12));
    EXPECT_EQ(Vector(results, 1, s12), Vec3D(1.1, 1.2, 1.3));
    EXPECT_EQ(NodeTensor(results, 9, FemResults::kStress, s12), Tensor(1, 2, 3, 4, 5, 6));     // flux + gradient
    EXPECT_EQ(NodeTensor(results, 8, FemResults::kStress, s12), Tensor(7, 8, 9, 10, 11, 12));  // current + field

    const ResultsId s20{2, 0};
    EXPECT_EQ(*results.uniformTemps.Lookup(s20), 20.0);
    ASSERT_EQ(PointStresses(results, 5, s20).Count(), 2);
    EXPECT_EQ(PointStresses(results, 5, s20)[1], Tensor(2, 0, 0, 0, 0, 0));
    ASSERT_EQ(PointStresses(results, 6, s20).Count(), 1);
    EXPECT_EQ(results.GetScalarList(5, kElem, FemResults::kElasticEnergyDensity, s20).Count(), 2);
    EXPECT_EQ(results.GetScalarList(5, kElem, FemResults::kElasticEnergyDensity, s20)[1], 0.7);
    EXPECT_EQ(results.GetScalarList(6, kElem, FemResults::kPlasticEnergyDensity, s20)[0], 0.25);
    EXPECT_EQ(Vector(results, 1, ResultsId{2, 1}), Vec3D(5, 0, 0));   // PHASE 0: real part
    EXPECT_EQ(Vector(results, 1, ResultsId{2, 2}), Vec3D(0, 6, 0));   // PHASE 90: imaginary part
    EXPECT_FALSE(results.HasResult(2, kNodal, FemResults::kDisplacement, ResultsId{2, 2}));   // PHASE 45 skipped

    const ResultsId* ref = results.tempRefs.Lookup(ResultsId{3, 0});
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->first, 1);
    EXPECT_EQ(ref->second, -1);

    for (int type : {0, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14, 15, 18, 19, 20, 56, 57})
        EXPECT_TRUE(results.HasResultType(type, kNodal)) << "type " << type;
    for (int type : {48, 49, 53}) EXPECT_TRUE(results.HasResultType(type, kElem)) << "type " << type;
    EXPECT_FALSE(results.HasResultType(FemResults::kVoltage, kNodal));   // VOLTAGE is stored as a displacement

    EXPECT_EQ(log.Warnings("Time period not stored yet"), 1);
    EXPECT_EQ(log.Warnings("Step time not stored yet"), 1);
    EXPECT_EQ(log.Warnings("Processing INCLUDE"), 1);
    EXPECT_EQ(log.WarningCount(), 3);
}

TEST(DtpResultsReader, StepLinesDeclareAndMarkSubsteps)
{
    FemResults results;
    KTools::List<ResultsId> steps;
    std::istringstream unused;
    const std::string path = WriteDtp("steps.dtp", "LOADSTEP 2\nSUBSTEP 3\nDISPLACEMENT\n1 1 2 3\n"
                                                   "LOADSTEP 4\nSUBSTEP 0\nDISPLACEMENT\n1 4 5 6\n");
    ASSERT_TRUE(ReadDtpResultsAndSteps(unused, results, steps, path.c_str()));
    ExpectSteps(steps, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {4, 0}});
    EXPECT_TRUE(results.noDispSteps.Contains(ResultsId{2, 1}));
    EXPECT_TRUE(results.noDispSteps.Contains(ResultsId{2, 2}));
    EXPECT_FALSE(results.noDispSteps.Contains(ResultsId{2, 3}));   // cleared by its displacements
    EXPECT_EQ(Vector(results, 1, ResultsId{4, 0}), Vec3D(4, 5, 6));  // SUBSTEP 0 keeps {4, 0}

    KTools::List<ResultsId> scanned;
    scanned.Append(ResultsId{99, 99});   // replaced, not appended to
    ASSERT_TRUE(ScanDtpResults(unused, scanned,
                               WriteDtp("scan.dtp", "LOADSTEP 1\nSUBSTEP 1\nPHASE 0\nTIME 1\nSUBSTEP 2\n"
                                                    "LOADSTEP 2\nSUBSTEP 1\nDISPLACEMENT\n1 1 1 1\n")
                                   .c_str()));
    ExpectSteps(scanned, {{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}});
}

// The blocks' storing rules, each on the smallest file that shows it.
TEST(DtpResultsReader, BlockRules)
{
    const ResultsId s{1, 0};
    {
        SCOPED_TRACE("two DISPLACEMENT blocks of one step: the first value stays");
        const FemResults r = ReadText("first.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 1 1\nDISPLACEMENT\n1 2 2 2\n2 3 3 3\n");
        EXPECT_EQ(Vector(r, 1, s), Vec3D(1, 1, 1));
        EXPECT_EQ(Vector(r, 2, s), Vec3D(3, 3, 3));
    }
    {
        SCOPED_TRACE("nodal STRESS: a later line for the node replaces");
        const FemResults r = ReadText("nodal.dtp", "LOADSTEP 1\nSTRESS\n7 1 1 1 1 1 1\n7 3 3 3 3 3 3\n");
        EXPECT_EQ(NodeTensor(r, 7, FemResults::kStress, s), Tensor(3, 3, 3, 3, 3, 3));
    }
    {
        SCOPED_TRACE("integration points of elements 5, 5, 6, 6, 5");
        const FemResults r = ReadText("ip.dtp", "LOADSTEP 1\nSTRESS ELEMENT INTEGRATION POINTS\n5 1 1 0 0 0 0 0\n"
                                                "5 2 1 0 0 0 0 0\n6 1 1 0 0 0 0 0\n6 2 1 0 0 0 0 0\n5 1 9 0 0 0 0 0\n");
        ASSERT_EQ(PointStresses(r, 5, s).Count(), 1);
        EXPECT_EQ(PointStresses(r, 5, s)[0][0], 9.0);
        EXPECT_EQ(PointStresses(r, 6, s).Count(), 2);
    }
    {
        SCOPED_TRACE("ELASTIC STRAIN ELEMENT without NODAL reads nodal lines");
        const FemResults r = ReadText("elastic.dtp", "LOADSTEP 1\nELASTIC STRAIN ELEMENT\n7 1 2 3 4 5 6\n");
        EXPECT_EQ(NodeTensor(r, 7, FemResults::kElasticStrain, s), Tensor(1, 2, 3, 4, 5, 6));
    }
    {
        SCOPED_TRACE("a uniform temperature stands for the node temperatures of its step");
        const FemResults r = ReadText("all.dtp", "LOADSTEP 1\nTEMPERATURE\nALL 20.0\nTEMPERATURE\n1 50.0\n");
        EXPECT_EQ(r.GetScalar(1, kNodal, FemResults::kTemperature, s), 20.0);
        EXPECT_EQ(r.nodalResults.Count(), 0);
    }
    {
        SCOPED_TRACE("REF LOADSTEP registers no temperature type");
        const FemResults r = ReadText("ref.dtp", "LOADSTEP 2\nTEMPERATURE\nREF LOADSTEP 1\n");
        EXPECT_FALSE(r.HasResultType(FemResults::kTemperature, kNodal));
        EXPECT_TRUE(r.tempRefs.Contains(ResultsId{2, 0}));
    }
    {
        SCOPED_TRACE("SHEAR STRESS 3 opens no block; the PRESSURE after it is read");
        const FemResults r = ReadText("shear.dtp", "LOADSTEP 1\nSHEAR STRESS 3\nPRESSURE\n1 4.0\n");
        EXPECT_EQ(Scalar(r, 1, FemResults::kContactPressure, s), 4.0);
        EXPECT_FALSE(r.HasResultType(FemResults::kContactShear1, kNodal));
    }
    {
        SCOPED_TRACE("the always-registering blocks register without a value line");
        const FemResults r = ReadText("empty_blocks.dtp", "LOADSTEP 1\nGAP\nSTRESS\n");
        EXPECT_TRUE(r.HasResultType(FemResults::kContactGap, kNodal));
        EXPECT_FALSE(r.HasResultType(FemResults::kStress, kNodal));
    }
    {
        SCOPED_TRACE("signed numbers are no value lines; keywords are case-sensitive");
        const FemResults r = ReadText("signed.dtp", "LOADSTEP 1\nDISPLACEMENT\n-5 1 1 1\n5 1 1 1\ndisplacement\n6 1 1 1\n");
        EXPECT_EQ(r.nodalResults.Count(), 0);
    }
}

// A block runs on into an include and back; includes resolve beside the including file, with
// '\' written for '/', and by a name that differs only in letter case (with a warning).
TEST(DtpResultsReader, IncludesJoinOneStreamOfLines)
{
    WriteDtp("inc/sub/more.dtp", "2 2 2 2\n3 3 3 3\n");
    WriteDtp("inc/Upper.DTP", "PRESSURE\n1 6.0\n");
    const std::string main = WriteDtp("inc/main.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 1 1\nINCLUDE sub\\more.dtp\n"
                                                      "4 4 4 4\nInclude upper.dtp\nInclude\n");
    KelTest::LogCapture log;
    FemResults results;
    std::istringstream unused;
    ASSERT_TRUE(ReadDtpResults(unused, results, main.c_str()));
    for (int node = 1; node <= 4; ++node) EXPECT_EQ(Vector(results, node, ResultsId{1, 0}).x, node);
    EXPECT_EQ(Scalar(results, 1, FemResults::kContactPressure, ResultsId{1, 0}), 6.0);
    EXPECT_EQ(log.WarningsContaining("differs only in letter case"), 1);
    EXPECT_EQ(log.WarningCount(), 1);   // "Include" alone is no keyword: no message
}

// An include that holds no line, or none but another include, is read as nothing, also where it
// stands last in the file that names it: the values around it are all that is read.
TEST(DtpResultsReader, IncludesOfNothingAddNothing)
{
    WriteDtp("nothing/empty.dtp", "");
    WriteDtp("nothing/blank.dtp", "\n  \n");
    WriteDtp("nothing/relay.dtp", "INCLUDE empty.dtp\n");
    struct Case {
        std::string file;
        std::string text;
        int nodes;  // nodes 1..nodes carry the displacement (node, node, node)
    };
    const Case cases[] = {
        {"nothing/last.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 1 1\nINCLUDE empty.dtp\n", 1},
        {"nothing/last_blank.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 1 1\n2 2 2 2\nINCLUDE blank.dtp\n", 2},
        {"nothing/relayed_last.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 1 1\nINCLUDE relay.dtp\n", 1},
        {"nothing/middle.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 1 1\nINCLUDE empty.dtp\nINCLUDE relay.dtp\n2 2 2 2\n", 2},
        {"nothing/only.dtp", "INCLUDE empty.dtp\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        KelTest::LogCapture log;
        const FemResults results = ReadText(c.file, c.text);
        EXPECT_EQ(results.nodalResults.Count(), c.nodes);
        for (int node = 1; node <= c.nodes; ++node) EXPECT_EQ(Vector(results, node, ResultsId{1, 0}), Vec3D(node, node, node));
        EXPECT_EQ(log.WarningCount(), 0);
    }
}

// A file that includes itself, directly or through another, is refused; so is a missing
// include. Either way the caller's container keeps exactly what it had.
TEST(DtpResultsReader, RefusedIncludesLeaveTheCallersResultsUnchanged)
{
    WriteDtp("cycle/a.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 1 1\nINCLUDE b.dtp\n");
    WriteDtp("cycle/b.dtp", "INCLUDE a.dtp\n");
    struct Case {
        std::string file;
        std::string text;
        DtpFileStack::FileOpenError::Reason reason;
    };
    const Case cases[] = {
        {"self.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 1 1\nINCLUDE self.dtp\n", DtpFileStack::FileOpenError::kIncludeCycle},
        {"cycle/start.dtp", "INCLUDE a.dtp\n", DtpFileStack::FileOpenError::kIncludeCycle},
        {"missing.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 1 1 1\nINCLUDE nowhere.dtp\n", DtpFileStack::FileOpenError::kCannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = WriteDtp(c.file, c.text);
        FemResults results;
        results.AddVector(1, kNodal, FemResults::kDisplacement, Vec3D(7, 7, 7), ResultsId{1, 0});
        KTools::List<ResultsId> steps;
        steps.Append(ResultsId{9, 9});
        KelTest::LogCapture log;
        std::istringstream unused;
        try {
            ReadDtpResultsAndSteps(unused, results, steps, path.c_str());
            FAIL() << "include accepted";
        } catch (const DtpFileStack::FileOpenError& e) {
            EXPECT_EQ(e.Why(), c.reason);
        }
        EXPECT_EQ(log.WarningCount(), 1);
        EXPECT_EQ(results.nodalResults.Count(), 1);
        EXPECT_EQ(Vector(results, 1, ResultsId{1, 0}), Vec3D(7, 7, 7));
        ASSERT_EQ(steps.Count(), 1);
        EXPECT_EQ(steps[0].first, 9);
    }
}

// The step form reads the blocks of one results step and stores them under another; the file's
// own substep marks come along; the caller's older value under the same key is replaced.
TEST(DtpResultsReader, StepFormStoresOneStepUnderAnother)
{
    const std::string path = WriteDtp("stepform.dtp", "LOADSTEP 1\nTIME 1.0\nDISPLACEMENT\n1 1 1 1\n"
                                                      "SUBSTEP 2\nTIME 2.0\nDISPLACEMENT\n1 2 2 2\n2 2 2 2\n"
                                                      "LOADSTEP 2\nDISPLACEMENT\n1 3 3 3\n");
    FemResults results;
    const ResultsId storeAs{5, 0};
    results.AddVector(1, kNodal, FemResults::kDisplacement, Vec3D(7, 7, 7), storeAs);
    std::istringstream unused;
    ASSERT_TRUE(ReadDtpResultsStep(unused, results, ResultsId{1, 2}, storeAs, path.c_str()));
    EXPECT_EQ(Vector(results, 1, storeAs), Vec3D(2, 2, 2));
    EXPECT_EQ(Vector(results, 2, storeAs), Vec3D(2, 2, 2));
    EXPECT_EQ(*results.stepTimes.Lookup(storeAs), 2.0);
    EXPECT_EQ(results.stepTimes.Count(), 1);
    EXPECT_EQ(results.nodalResults.Count(), 2);
    EXPECT_TRUE(results.noDispSteps.Contains(ResultsId{1, 1}));
    EXPECT_TRUE(results.noDispSteps.Contains(ResultsId{1, 2}));
}

// A value line that does not fit its block ends the block; the values after it are lost, so
// the reader says so, naming the file and the line.
TEST(DtpResultsReader, MalformedValueLineIsReportedWithFileAndLine)
{
    KelTest::LogCapture log;
    const std::string path = WriteDtp("malformed.dtp", "LOADSTEP 1\n\nDISPLACEMENT\n1 1 1 1\n2 1 1 1 1\n3 1 1 1\n");
    FemResults results;
    std::istringstream unused;
    ASSERT_TRUE(ReadDtpResults(unused, results, path.c_str()));
    EXPECT_TRUE(results.HasResult(1, kNodal, FemResults::kDisplacement, ResultsId{1, 0}));
    EXPECT_FALSE(results.HasResult(3, kNodal, FemResults::kDisplacement, ResultsId{1, 0}));
    const std::vector<std::string> warnings = log.WarningMessages();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(path + ", line 5:"), std::string::npos) << warnings[0];
}

// Mutated and truncated files end in results, in the documented FileOpenError (a garbled
// INCLUDE line) or in ResultsFileCut (a last line without its end), never in a crash, a hang or
// another exception.
TEST(DtpResultsReader, MutatedFilesNeverCrash)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("results/dtp/all_keywords.dtp"));
    int opened = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300)) {
        SCOPED_TRACE(m.what);
        const std::string path = WriteDtp("mutated.dtp", m.text);
        KelTest::LogCapture log;
        FemResults results;
        std::istringstream unused;
        try {
            ReadDtpResults(unused, results, path.c_str());
            ++opened;
        } catch (const DtpFileStack::FileOpenError&) {
        } catch (const ResultsFileCut& e) {
            // The fixture's includes end their lines: only the mutated file can be cut.
            EXPECT_TRUE(!m.text.empty() && m.text.back() != '\n' && m.text.back() != '\r') << m.what;
            EXPECT_NE(std::string(e.message.CStr()).find("mutated.dtp, line "), std::string::npos) << e.message.CStr();
            EXPECT_EQ(results.nodalResults.Count(), 0) << m.what;
        }
    }
    EXPECT_GT(opened, 0);
}

// A garbled substep number must not declare billions of substeps.
TEST(DtpResultsReader, HugeSubstepJumpDeclaresOnlyTheSubstepNamed)
{
    KelTest::LogCapture log;
    FemResults results;
    KTools::List<ResultsId> steps;
    std::istringstream unused;
    const std::string path = WriteDtp("jump.dtp", "LOADSTEP 1\nSUBSTEP 99999999999\nDISPLACEMENT\n1 1 1 1\n");
    ASSERT_TRUE(ReadDtpResultsAndSteps(unused, results, steps, path.c_str()));
    ExpectSteps(steps, {{1, 0}, {1, 2147483647}});
    EXPECT_EQ(Vector(results, 1, ResultsId{1, 2147483647}), Vec3D(1, 1, 1));
    EXPECT_EQ(log.WarningsContaining("jump.dtp, line 2: SUBSTEP 2147483647 skips more than"), 1);
}
