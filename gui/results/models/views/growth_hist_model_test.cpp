/*
 * Checks the growth history model through real files in a temporary directory, and the tree texts
 * and plot segments on histories built in memory. The file tests build their inputs by passing
 * stored records through the readers and writers, then read, append or save them through the model
 * and compare bytes, notices or step counts. The edit tests give steps and fronts distinct names
 * and IDs, so that a move can be told from a copy or a deletion.
 */
#include "gui/results/models/views/growth_hist_model.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ktools/io/file_iterator.hpp"
#include "testsupport/mutate.hpp"

namespace {

// Binary mode keeps line ends as they are, which the byte comparisons need. A file that cannot be
// opened gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces what the file held. The stream closes on return, so the next reader sees the whole
// text.
void Spit(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The landed writers make the fixtures: the history body of the records fixture, and the same
// body followed by the parameter block of the version-4 parameter fixture.
struct Fixtures {
    // Members are initialised in the order of declaration, so `dir` has to stand before the two
    // paths built from it.
    std::string dir = KelTest::TempDir("growth_hist_model");
    std::string body;
    std::string withParams;
    std::string bodyPath = dir + "/body.fcg";
    std::string paramsPath = dir + "/params.fcg";

    Fixtures()
    {
        // The stored text is read and written once before use, so the fixture has the writer's own
        // formatting. A later read and save can then be compared byte for byte even if the stored
        // file is formatted differently.
        std::istringstream historyText(Slurp(KelTest::TestData("records/crack_growth.fcg")));
        KTools::FileIterator historyIt(historyText, 0);
        CrackGrowth history;
        history.Read(historyIt);
        std::ostringstream bodyOut;
        history.WriteBody(bodyOut);
        body = bodyOut.str();

        std::istringstream paramsText(Slurp(KelTest::TestData("records/growth_params_v4.txt")));
        KTools::FileIterator paramsIt(paramsText, 0);
        GrowthParams params;
        params.Read(paramsIt);
        std::ostringstream paramsOut;
        params.Write(paramsOut, "");
        // The body comes first because ReadFile looks for the parameter block only after the
        // ENDFCGD line.
        withParams = body + paramsOut.str();
        Spit(bodyPath, body);
        Spit(paramsPath, withParams);
    }
};

TEST(GrowthHistModel, ReadThenSaveIsByteIdenticalWithAndWithoutParameters)
{
    Fixtures fx;
    ASSERT_NE(fx.body.find("ENDFCGD"), std::string::npos);
    ASSERT_NE(fx.withParams.find("GROWTH_PARAMS"), std::string::npos);
    const std::string files[] = {fx.bodyPath, fx.paramsPath};
    for (const std::string& file : files) {
        // A fresh model per file keeps the parameters of one file from hiding a failure with the
        // other.
        GrowthHistModel model(CrackGrowth(), nullptr);
        EXPECT_FALSE(model.ReadHistory(file.c_str()).Shown()) << file;
        // Parameters must appear for the file with the block and for that file only.
        EXPECT_EQ(model.Params() != nullptr, file == fx.paramsPath);
        // Both passes write to the same path, so the second also covers saving over an existing,
        // longer or shorter file.
        const std::string saved = fx.dir + "/saved.fcg";
        EXPECT_FALSE(model.SaveHistory(saved.c_str()).Shown());
        EXPECT_EQ(Slurp(saved), Slurp(file)) << file;
    }
}

TEST(GrowthHistModel, ReadingAFileWithoutParametersDropsThem)
{
    Fixtures fx;
    GrowthHistModel model(CrackGrowth(), nullptr);
    ASSERT_FALSE(model.ReadHistory(fx.paramsPath.c_str()).Shown());
    // The parameters must be present first, or the null check after the second read would prove
    // nothing.
    ASSERT_NE(model.Params(), nullptr);
    ASSERT_FALSE(model.ReadHistory(fx.bodyPath.c_str()).Shown());
    EXPECT_EQ(model.Params(), nullptr);
}

TEST(GrowthHistModel, SaveOfAnEmptyHistoryWritesNothing)
{
    Fixtures fx;
    GrowthHistModel model(CrackGrowth(), nullptr);
    const std::string path = fx.dir + "/never.fcg";
    const GrowthHistNotice notice = model.SaveHistory(path.c_str());
    EXPECT_EQ(notice.caption, KTools::String("History Save error"));
    EXPECT_EQ(notice.text, KTools::String("No current history to save!"));
    // The refusal has to come before the output stream is opened, since opening it would already
    // create the file.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Each damaged file is tried both as a replacement and as an append, against a model that holds
// steps and parameters which could be lost.
TEST(GrowthHistModel, CutShortOrMalformedFilesChangeNothing)
{
    Fixtures fx;
    GrowthHistModel model(CrackGrowth(), nullptr);
    ASSERT_FALSE(model.ReadHistory(fx.paramsPath.c_str()).Shown());
    // The written text serves as a snapshot: a changed step or parameter that the writer puts out
    // would show in it.
    std::ostringstream before;
    model.Write(before);

    const std::string bad = fx.dir + "/bad.fcg";
    const std::size_t paramsAt = fx.withParams.find("GROWTH_PARAMS");
    // The three cuts fail at different places: inside the body, at the test for the closing line,
    // and in the parameter reader after the body has been read whole. The last one shows that a
    // good body alone is not taken.
    const std::string cuts[] = {
        fx.body.substr(0, fx.body.size() / 2),                       // body cut in the middle
        fx.body.substr(0, fx.body.find("ENDFCGD")),                  // no closing line
        fx.withParams.substr(0, paramsAt + (fx.withParams.size() - paramsAt) / 2),  // block cut
    };
    for (const std::string& text : cuts) {
        Spit(bad, text);
        // Pass 0 reads and pass 1 appends. The append gets as far as the file because the model's
        // last step has SIFs.
        for (int append = 0; append < 2; ++append) {
            const GrowthHistNotice notice =
                append ? model.AppendHistory(bad.c_str()) : model.ReadHistory(bad.c_str());
            EXPECT_EQ(notice.caption, KTools::String("File read Error"));
            EXPECT_EQ(notice.text, KTools::String::Format("Format error while reading file (%s)", bad.c_str()));
            std::ostringstream after;
            model.Write(after);
            EXPECT_EQ(after.str(), before.str());
        }
    }
}

// Goes through both refusals in the order CheckAppend tests them, then appends three files in turn
// to follow the steps, the parameters and the start values.
TEST(GrowthHistModel, AppendRefusalsAndWhatAnAppendTakes)
{
    Fixtures fx;
    GrowthHistModel empty(CrackGrowth(), nullptr);
    EXPECT_EQ(empty.AppendHistory(fx.bodyPath.c_str()).text, KTools::String("No current history to append to!"));

    CrackGrowth noSifs;
    // One step with one front and one default point: enough to pass the empty test, but without
    // SIFs.
    noSifs.steps.AppendDefault();
    noSifs.steps[0].fronts.AppendDefault();
    noSifs.steps[0].fronts[0].points.AppendDefault();
    GrowthHistModel withoutSifs(noSifs, nullptr);
    EXPECT_EQ(withoutSifs.AppendHistory(fx.bodyPath.c_str()).text,
              KTools::String("No SIF's for the last step in the current history!"));

    CrackGrowth start = noSifs;
    // The flag and the value are set together, so the last step now counts as having SIFs and the
    // append is allowed.
    start.steps[0].fronts[0].points[0].mask |= FrontPoint::kKs;
    start.steps[0].fronts[0].points[0].Ks.Append(KTools::Vec3D(1.0, 0.0, 0.0));
    start.StartLen = 7.0;
    start.mask = CrackGrowth::kStartLen;
    GrowthHistModel model(start, nullptr);
    ASSERT_FALSE(model.AppendHistory(fx.bodyPath.c_str()).Shown());
    // The model began without parameters and the body file brings none, so there are still none.
    EXPECT_EQ(model.Params(), nullptr);
    ASSERT_FALSE(model.AppendHistory(fx.paramsPath.c_str()).Shown());
    EXPECT_NE(model.Params(), nullptr);
    // Each further append checks the step that the one before it added last, so the fixture's last
    // step must have SIFs as well.
    ASSERT_FALSE(model.AppendHistory(fx.bodyPath.c_str()).Shown());
    EXPECT_NE(model.Params(), nullptr);  // a file without a block keeps the parameters

    GrowthHistModel fromFile(CrackGrowth(), nullptr);
    ASSERT_FALSE(fromFile.ReadHistory(fx.bodyPath.c_str()).Shown());
    // The number of steps in the file is measured rather than written down, so the test follows
    // the fixture.
    const int fileSteps = fromFile.History().steps.Count();
    ASSERT_GT(fileSteps, 0);
    // One step of its own plus three appends of the same body.
    EXPECT_EQ(model.History().steps.Count(), 1 + 3 * fileSteps);
    // The file's start values are not taken over.
    EXPECT_EQ(model.History().mask, CrackGrowth::kStartLen);
    EXPECT_DOUBLE_EQ(model.History().StartLen, 7.0);
}

// Steps are named s0 to s2 and each has two fronts with ID 10 * step + front, so step 2 holds 20
// and 21. The name flag is not set, because the tests read the names directly.
CrackGrowth ThreeNamedSteps()
{
    CrackGrowth history;
    for (int s = 0; s < 3; ++s) {
        history.steps.AppendDefault();
        history.steps[s].Name = KTools::String::Format("s%d", s);
        for (int f = 0; f < 2; ++f) {
            history.steps[s].fronts.AppendDefault();
            history.steps[s].fronts[f].ID = 10 * s + f;
        }
    }
    return history;
}

TEST(GrowthHistModel, MovesAndDeletesOfStepsAndFronts)
{
    GrowthHistModel model(ThreeNamedSteps(), nullptr);
    // The order becomes s1, s0, s2.
    EXPECT_TRUE(model.MoveStep(0, +1));
    // Moving the first step up or the last one down leaves the list as it is, so the names checked
    // below come from the first move alone.
    EXPECT_FALSE(model.MoveStep(0, -1));
    EXPECT_FALSE(model.MoveStep(2, +1));
    EXPECT_EQ(model.History().steps[0].Name, KTools::String("s1"));
    EXPECT_EQ(model.History().steps[1].Name, KTools::String("s0"));
    // Fronts 20 and 21 of the last step change places.
    EXPECT_TRUE(model.MoveFront(2, 1, -1));
    EXPECT_EQ(model.History().steps[2].fronts[0].ID, 21);
    EXPECT_EQ(model.History().steps[2].fronts[1].ID, 20);
    // This removes front 21, which the move had brought to the first place.
    EXPECT_TRUE(model.DeleteFront(2, 0));
    ASSERT_EQ(model.History().steps[2].fronts.Count(), 1);
    EXPECT_EQ(model.History().steps[2].fronts[0].ID, 20);
    // Removing s1 leaves s0 and s2, so s0 moves to index 0.
    EXPECT_TRUE(model.DeleteStep(0));
    ASSERT_EQ(model.History().steps.Count(), 2);
    EXPECT_EQ(model.History().steps[0].Name, KTools::String("s0"));
    EXPECT_FALSE(model.DeleteStep(5));
    // Step 0 is now s0 with two fronts, so index 2 is the first one out of range.
    EXPECT_FALSE(model.DeleteFront(0, 2));
}

TEST(GrowthHistModel, StartConditionKeepsTheOtherValue)
{
    CrackGrowth history;
    history.StartLen = 3.0;
    history.mask = CrackGrowth::kStartLen;
    GrowthHistModel model(history, nullptr);
    // The length 99 must be ignored because the call sets a point; the 3.0 checked below shows
    // that it was.
    model.SetStartCondition(true, KTools::Vec3D(1.0, 2.0, 3.0), 99.0);
    EXPECT_EQ(model.History().mask, CrackGrowth::kStartLen | CrackGrowth::kStartPoint);
    EXPECT_DOUBLE_EQ(model.History().StartLen, 3.0);
    EXPECT_DOUBLE_EQ(model.History().StartPoint.y, 2.0);
    // The zero point is ignored in turn, so z keeps the 3 from the first call.
    model.SetStartCondition(false, KTools::Vec3D(), 4.5);
    EXPECT_DOUBLE_EQ(model.History().StartLen, 4.5);
    EXPECT_DOUBLE_EQ(model.History().StartPoint.z, 3.0);
}

TEST(GrowthTreeText, KinkAngleCyclesAndStepLabels)
{
    // 0.5 * 180 / pi is 28.64788..., which %g shortens to six digits.
    EXPECT_EQ(GrowthTreeText::KinkAngleLine(0.5), KTools::String("Kink Angle (deg): < 28.6479 >"));
    EXPECT_EQ(GrowthTreeText::CyclesLine(1234567), KTools::String("Extension Cycles: < 1.23457e+06 >"));
    CrackStep step;
    step.Name = "grown";
    // The name is filled in but its flag is off, so the label leaves it out. Index 1 shows as 2.
    EXPECT_EQ(GrowthTreeText::StepLabel(1, step), KTools::String("CrackStep_2"));
    step.mask = CrackStep::kName;
    EXPECT_EQ(GrowthTreeText::StepLabel(1, step), KTools::String("CrackStep_2: < grown >"));
}

// Four fronts cover the ways a front can end: a start without points, a single point, a stop
// without points, and three points with both ends.
TEST(FrontPlotSegments, StartStopAndConsecutivePoints)
{
    CrackGrowth history;
    EXPECT_EQ(FrontPlotSegments(history).Count(), 0);
    history.steps.AppendDefault();
    auto& fronts = history.steps[0].fronts;
    fronts.AppendDefault();  // start point, no points
    fronts[0].mask = CrackFront::kStart;
    fronts[0].Start = KTools::Vec3D(1.0, 2.0, 3.0);
    fronts.AppendDefault();  // one point, neither start nor stop
    fronts[1].points.AppendDefault();
    fronts.AppendDefault();  // stop point, no points
    fronts[2].mask = CrackFront::kStop;
    fronts[2].Stop = KTools::Vec3D(-1.0, 0.0, 0.0);
    fronts.AppendDefault();  // three points and both ends
    fronts[3].mask = CrackFront::kStart | CrackFront::kStop;
    fronts[3].Start = KTools::Vec3D(0.0, 0.0, 9.0);
    fronts[3].Stop = KTools::Vec3D(0.0, 0.0, 8.0);
    for (int i = 0; i < 3; ++i) {
        FrontPoint p;
        p.Coord = KTools::Vec3D(i, 0.0, 0.0);
        fronts[3].points.Append(p);
    }
    const auto segments = FrontPlotSegments(history);
    // The fronts give 1, 0, 1 and 4 segments, in that order.
    ASSERT_EQ(segments.Count(), 6);
    // Exact comparison works because coordinates are copied into the segments, never computed.
    auto same = [](const KTools::Vec3D& a, double x, double y, double z) { return a.x == x && a.y == y && a.z == z; };
    // With no points, the origin is the end of a start segment and the beginning of a stop
    // segment.
    EXPECT_TRUE(same(segments[0].from, 1, 2, 3) && same(segments[0].to, 0, 0, 0));
    EXPECT_TRUE(same(segments[1].from, 0, 0, 0) && same(segments[1].to, -1, 0, 0));
    EXPECT_TRUE(same(segments[2].from, 0, 0, 9) && same(segments[2].to, 0, 0, 0));
    EXPECT_TRUE(same(segments[3].from, 0, 0, 0) && same(segments[3].to, 1, 0, 0));
    EXPECT_TRUE(same(segments[4].from, 1, 0, 0) && same(segments[4].to, 2, 0, 0));
    EXPECT_TRUE(same(segments[5].from, 2, 0, 0) && same(segments[5].to, 0, 0, 8));
}

}  // namespace
