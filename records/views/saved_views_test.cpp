/*
 * Checks the reader and the writer of the saved-views block against each other and against
 * hand-written text. Most tests build a block with Block, read it through ReadText, which turns
 * the reader's exceptions into an Outcome, and compare the resulting ViewList by names, cameras
 * and default index. Others start from a ViewList, write it with Written and read the text back,
 * expecting equal content or equal bytes. The last test runs altered copies of a fixture file
 * through the same path. Each test builds its own lists and streams, so their order does not
 * matter.
 */
#include "records/views/saved_views.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "records/views/view_mngr_base.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KELView::Camera;
using KELView::ViewList;
using KTools::String;

// How a read ended: Read for a normal return, the others for the three exception types the reader
// documents. An exception of another type has no value here; it leaves ReadText and fails the
// running test.
enum class Outcome { Read, Format, Version, NumValues };

// Reads `text` into `views`; what the read ended in.
Outcome ReadText(const std::string& text, ViewList& views)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    try {
        // The reader fills `views` in place, so after an exception the caller still sees what was
        // read up to the error. The tests check that partial list too.
        KELView::ReadSavedViews(views, it);
    } catch (const ViewMngrBase::FormatException&) {
        return Outcome::Format;
    } catch (const ViewMngrBase::VersionException&) {
        return Outcome::Version;
    } catch (const KTools::FileIterator::NumValuesExc&) {
        return Outcome::NumValues;
    }
    return Outcome::Read;
}

// The block as text, from a new stream with default formatting. The test that needs a stream with
// other settings calls WriteSavedViews itself.
std::string Written(const ViewList& views)
{
    std::ostringstream out;
    KELView::WriteSavedViews(views, out);
    return out.str();
}

// Copies the names into standard strings, so that one EXPECT_EQ compares count, order and spelling
// together and a failure prints both lists.
std::vector<std::string> Names(const ViewList& views)
{
    std::vector<std::string> names;
    for (const String& name : views.names) names.emplace_back(name.CStr());
    return names;
}

// Compares with exact equality, no tolerance, so expected values must be the doubles nearest to
// the decimal text that was read. A negative zero equals zero here. The checks are non-fatal, so
// one failure reports each field that differs.
void ExpectCamera(const Camera& c, const Camera& expected)
{
    EXPECT_EQ(c.eye.x, expected.eye.x);
    EXPECT_EQ(c.eye.y, expected.eye.y);
    EXPECT_EQ(c.eye.z, expected.eye.z);
    EXPECT_EQ(c.centre.x, expected.centre.x);
    EXPECT_EQ(c.centre.y, expected.centre.y);
    EXPECT_EQ(c.centre.z, expected.centre.z);
    EXPECT_EQ(c.up.x, expected.up.x);
    EXPECT_EQ(c.up.y, expected.up.y);
    EXPECT_EQ(c.up.z, expected.up.z);
    EXPECT_EQ(c.fieldOfView, expected.fieldOfView);
    EXPECT_EQ(c.nearDist, expected.nearDist);
    EXPECT_EQ(c.farDist, expected.farDist);
    EXPECT_EQ(c.perspective, expected.perspective);
}

// The parameters follow the order of a camera's seven lines in the block. Three neighbouring
// doubles (field of view, near, far) can be swapped without a compiler error, so keep to that
// order.
Camera MakeCamera(KTools::Vec3D eye, KTools::Vec3D centre, KTools::Vec3D up, double fov, double nearDist,
                  double farDist, bool perspective)
{
    Camera c;
    c.eye = eye;
    c.centre = centre;
    c.up = up;
    c.fieldOfView = fov;
    c.nearDist = nearDist;
    c.farDist = farDist;
    c.perspective = perspective;
    return c;
}

// The seven lines of a default-constructed Camera, in the writer's spelling. The closing line
// break lets the next NAME: line or the tail be appended directly.
const char* const kDefaultCameraLines = "0 0 1\n0 0 0\n0 1 0\n35\n0.2\n1.8\n1\n";

// Puts the four opening lines before `views` and `tail` after it. `count` is written as given and
// not checked against `views`, which lets a test announce more or fewer views than follow. A
// `tail` passed in replaces the closing brace, so one with a DEFAULT: line must bring its own "}"
// unless the brace is meant to be absent.
std::string Block(int count, const std::string& views, const std::string& tail = "}\n")
{
    return "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: " + std::to_string(count) + "\n" + views + tail;
}

TEST(SavedViews, ACameraStartsAtTheDefaultView)
{
    // Other tests use Camera() as the expected result of reading kDefaultCameraLines; this pins
    // the numbers both stand for. A changed default has to be changed in both places.
    ExpectCamera(Camera(), MakeCamera({0, 0, 1}, {0, 0, 0}, {0, 1, 0}, 35.0, 0.2, 1.8, true));
}

// The hand-written fixture: a reset view, a default view with blanks in its name, a view with
// an empty name, and the DEFAULT line.
TEST(SavedViews, TheFixtureReadsAsWrittenByHandAndWritesBackByteForByte)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/saved_views.txt"));
    ViewList views;
    ASSERT_EQ(ReadText(text, views), Outcome::Read);
    // The reset view is expected under its untranslated name, here and in the other tests, so they
    // need a language setting in which "(reset)" translates to itself.
    EXPECT_EQ(Names(views), (std::vector<std::string>{"(reset)", "Top view (d)", ""}));
    // Fatal on purpose: the next lines index entries 0 to 2.
    ASSERT_EQ(views.cameras.Count(), 3);
    ExpectCamera(views.cameras[0], Camera());
    ExpectCamera(views.cameras[1], MakeCamera({1.5, -2, 3.25}, {0.125, 0, -4}, {0, 0, 1}, 20, 0.001, 1e6, false));
    ExpectCamera(views.cameras[2], MakeCamera({-1, -1, -1}, {1, 1, 1}, {0, 1, 0}, 45, 0.5, 12, true));
    EXPECT_EQ(views.defaultIndex, 1);

    const std::string first = Written(views);
    // Equal bytes require the fixture to spell numbers as the writer does, for example the far
    // distance 1e6 as 1e+06.
    EXPECT_EQ(first, text);
    ViewList again;
    ASSERT_EQ(ReadText(first, again), Outcome::Read);
    EXPECT_EQ(Written(again), first);
}

TEST(SavedViews, TheWriterWritesEachLineOfTheBlock)
{
    struct Case {
        const char* what;
        ViewList views;
        std::string text;
    };
    ViewList none;
    ViewList resetOnly;
    resetOnly.names.Append("(reset)");
    resetOnly.cameras.Append(Camera());
    ViewList defaultSecond;
    defaultSecond.names = KTools::List<String>{String("(reset)"), String("Side"), String("Iso (d)")};
    defaultSecond.cameras.Append(Camera());
    // Numbers that show the six-digit format: 1/3 becomes 0.333333, 2e-7 becomes 2e-07 because its
    // exponent is below -4, and -123456789 is rounded to -1.23457e+08 because it has more than six
    // digits before the point.
    defaultSecond.cameras.Append(MakeCamera({1.0 / 3.0, 2e-7, -123456789}, {0, 0, 0}, {0, 0, 1}, 35, 0.2, 1.8, false));
    defaultSecond.cameras.Append(MakeCamera({10, 10, 10}, {0.5, 0.5, 0.5}, {0, 0, 1}, 60, 1, 100, true));
    defaultSecond.defaultIndex = 2;
    ViewList defaultWithoutViews;
    defaultWithoutViews.defaultIndex = 3;  // no views: no DEFAULT line
    const Case cases[] = {
        {"no views", none, "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 0\n}\n"},
        {"the default view alone", resetOnly, Block(1, std::string("NAME: (reset)\n") + kDefaultCameraLines)},
        {"a default view past the reset view", defaultSecond,
         Block(3, std::string("NAME: (reset)\n") + kDefaultCameraLines +
                      "NAME: Side\n0.333333 2e-07 -1.23457e+08\n0 0 0\n0 0 1\n35\n0.2\n1.8\n0\n"
                      "NAME: Iso (d)\n10 10 10\n0.5 0.5 0.5\n0 0 1\n60\n1\n100\n1\n",
               "DEFAULT: 2\n}\n")},
        {"a default index without views", defaultWithoutViews, "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 0\n}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out;
        // Settings that would show in the text if the writer used them: with fixed notation and
        // two digits, 1/3 would come out as 0.33 and 35 as 35.00.
        out.precision(2);
        out.setf(std::ios::fixed);
        KELView::WriteSavedViews(c.views, out);
        EXPECT_EQ(out.str(), c.text);
        EXPECT_EQ(out.precision(), 2);  // the caller's stream state comes back
        EXPECT_TRUE(out.flags() & std::ios::fixed);
    }
}

// Written, read and written again: the same bytes, for each kind of name.
TEST(SavedViews, WriteReadWriteIsByteIdentical)
{
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int defaultIndex;
    };
    // Every list starts with "(reset)", because the reader puts a reset view in front of a first
    // view of another name; the reread list would then be one longer and its indices shifted by
    // one.
    const Case cases[] = {
        {"the default view alone", {"(reset)"}, 0},
        {"names with blanks", {"(reset)", "Top view", "a b c d"}, 0},
        {"an empty name", {"(reset)", "", "after"}, 0},
        {"a default view", {"(reset)", "front", "Back view (d)"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewList views;
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            views.names.Append(String(c.names[i].c_str()));
            // The eye's x is the view's index, so exchanged cameras are noticed, and the
            // projection flag alternates. All the numbers are short binary fractions that six
            // digits hold exactly, which lets the reread cameras be compared without a tolerance.
            views.cameras.Append(MakeCamera({double(i), -0.5, 7.25}, {0, 0, 0}, {0, 1, 0}, 30.0 + i, 0.25, 9.5,
                                            i % 2 == 0));
        }
        views.defaultIndex = c.defaultIndex;
        const std::string first = Written(views);
        ViewList reread;
        ASSERT_EQ(ReadText(first, reread), Outcome::Read);
        EXPECT_EQ(Names(reread), c.names);
        EXPECT_EQ(reread.defaultIndex, c.defaultIndex);
        for (int i = 0; i < reread.cameras.Count(); ++i) ExpectCamera(reread.cameras[i], views.cameras[i]);
        EXPECT_EQ(Written(reread), first);
    }
}

// The edge cases of the block, and the reader's rules line by line.
TEST(SavedViews, TheReaderGivesEachCaseItsResult)
{
    const std::string cam = kDefaultCameraLines;
    // Differs from the default camera in each of its seven lines, so the two cannot be confused.
    const std::string other = "1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n0\n";
    const Camera otherCamera = MakeCamera({1, 2, 3}, {4, 5, 6}, {0, 0, 1}, 50, 0.1, 10, false);
    struct Case {
        const char* what;
        std::string text;
        Outcome outcome;
        std::vector<std::string> names;  // after the read, also when it failed
        int defaultIndex;
    };
    // Expected names count the reset view the reader adds: one view "a" gives {"(reset)", "a"}, so
    // DEFAULT: 1 means "a" and DEFAULT: 2 is already past the end. A view whose camera fails is
    // absent from the names, as "x" is after its line "1 2". The index is stored before the
    // closing brace is looked for, so the case without a brace fails with default index 1. A "
    // (d)" on the first view's name is not kept; only a DEFAULT: line marks the reset view.
    const Case cases[] = {
        {"a view count of 0", Block(0, ""), Outcome::Read, {"(reset)"}, 0},
        {"a first view named (reset) (d)", Block(1, "NAME: (reset) (d)\n" + other), Outcome::Read, {"(reset)"}, 0},
        {"Top view rebuilt from its two tokens", Block(2, "NAME: (reset)\n" + cam + "NAME: Top view\n" + other),
         Outcome::Read, {"(reset)", "Top view"}, 0},
        {"DEFAULT 2 with three views",
         Block(3, "NAME: (reset)\n" + cam + "NAME: a\n" + cam + "NAME: b\n" + other, "DEFAULT: 2\n}\n"), Outcome::Read,
         {"(reset)", "a", "b"}, 2},
        {"a camera line with two numbers", Block(2, "NAME: (reset)\n" + cam + "NAME: x\n1 2\n"), Outcome::Format,
         {"(reset)"}, 0},
        {"a version line with 2", "SAVED_VIEWS\n{\nVERSION: 2\nNUM_VIEWS: 0\n}\n", Outcome::Version, {"(reset)"}, 0},
        // The reader's rules beyond the edge cases.
        {"DEFAULT 0 marks the reset view", Block(1, "NAME: (reset)\n" + cam, "DEFAULT: 0\n}\n"), Outcome::Read,
         {"(reset) (d)"}, 0},
        {"a NAME: line without a name", Block(2, "NAME: (reset)\n" + cam + "NAME:\n" + other), Outcome::Read,
         {"(reset)", ""}, 0},
        {"a first view of another name adds an entry", Block(1, "NAME: Top\n" + other), Outcome::Read,
         {"(reset)", "Top"}, 0},
        {"(reset) past the first view is a view of its own", Block(2, "NAME: Top\n" + cam + "NAME: (reset)\n" + other),
         Outcome::Read, {"(reset)", "Top", "(reset)"}, 0},
        {"blanks and tabs between a name's tokens", Block(1, "NAME:  Top \t  view  \n" + other), Outcome::Read,
         {"(reset)", "Top view"}, 0},
        {"no keyword line", "{\nVERSION: 1\nNUM_VIEWS: 1\nNAME: v\n" + other + "}\n", Outcome::Read, {"(reset)", "v"}, 0},
        {"a perspective flag of 7 is on", Block(1, "NAME: p\n1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n7\n"), Outcome::Read,
         {"(reset)", "p"}, 0},
        {"a VERSION: key misspelt", "SAVED_VIEWS\n{\nVERSIONS: 1\nNUM_VIEWS: 0\n}\n", Outcome::Format, {"(reset)"}, 0},
        {"a version without its number", "SAVED_VIEWS\n{\nVERSION:\nNUM_VIEWS: 0\n}\n", Outcome::NumValues,
         {"(reset)"}, 0},
        {"no NUM_VIEWS: line", "SAVED_VIEWS\n{\nVERSION: 1\n}\n", Outcome::Format, {"(reset)"}, 0},
        {"a name key of another spelling", Block(1, "NAME:Top\n" + other), Outcome::Format, {"(reset)"}, 0},
        {"a field of view line with two numbers", Block(1, "NAME: v\n1 2 3\n4 5 6\n0 0 1\n50 51\n0.1\n10\n0\n"),
         Outcome::Format, {"(reset)"}, 0},
        {"fewer views than counted", Block(3, "NAME: (reset)\n" + cam + "NAME: a\n" + other), Outcome::Format,
         {"(reset)", "a"}, 0},
        {"more views than counted", Block(1, "NAME: a\n" + other + "NAME: b\n" + other), Outcome::Format,
         {"(reset)", "a"}, 0},
        {"a DEFAULT line without its brace", Block(1, "NAME: a\n" + other, "DEFAULT: 1\n"), Outcome::Format,
         {"(reset)", "a"}, 1},
        {"a closing line with more text", Block(0, "", "} x\n"), Outcome::Format, {"(reset)"}, 0},
        {"the end of the input after the views", Block(1, "NAME: a\n" + other, ""), Outcome::Format,
         {"(reset)", "a"}, 0},
        {"an empty input", "", Outcome::Format, {"(reset)"}, 0},
        // Numbers from other users' files: whole finite tokens only.
        {"a coordinate with trailing text", Block(1, "NAME: v\n1.5x 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n0\n"),
         Outcome::Format, {"(reset)"}, 0},
        {"a NaN coordinate", Block(1, "NAME: v\n1 nan 3\n4 5 6\n0 0 1\n50\n0.1\n10\n0\n"), Outcome::Format,
         {"(reset)"}, 0},
        {"an infinite near distance", Block(1, "NAME: v\n1 2 3\n4 5 6\n0 0 1\n50\ninf\n10\n0\n"), Outcome::Format,
         {"(reset)"}, 0},
        {"a far distance that overflows", Block(1, "NAME: v\n1 2 3\n4 5 6\n0 0 1\n50\n0.1\n1e999\n0\n"),
         Outcome::Format, {"(reset)"}, 0},
        {"a projection flag of 1.0", Block(1, "NAME: v\n1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n1.0\n"),
         Outcome::Format, {"(reset)"}, 0},
        {"a version of 1x", "SAVED_VIEWS\n{\nVERSION: 1x\nNUM_VIEWS: 0\n}\n", Outcome::Format, {"(reset)"}, 0},
        {"a negative view count", Block(-1, ""), Outcome::Format, {"(reset)"}, 0},
        {"a view count of 10^9 over one view", Block(1000000000, "NAME: a\n" + other), Outcome::Format,
         {"(reset)", "a"}, 0},
        {"a view count beyond int", "SAVED_VIEWS\n{\nVERSION: 1\nNUM_VIEWS: 99999999999999\n}\n", Outcome::Format,
         {"(reset)"}, 0},
        {"a default index of 2.5", Block(1, "NAME: a\n" + other, "DEFAULT: 2.5\n}\n"), Outcome::Format,
         {"(reset)", "a"}, 0},
        // A default index that names no view read: the reset view is the default (and marked).
        {"a default index past the views", Block(1, "NAME: a (d)\n" + other, "DEFAULT: 2\n}\n"), Outcome::Read,
         {"(reset) (d)", "a (d)"}, 0},
        {"a negative default index", Block(1, "NAME: a\n" + other, "DEFAULT: -1\n}\n"), Outcome::Read,
         {"(reset) (d)", "a"}, 0},
        {"a default index on the last view", Block(1, "NAME: a (d)\n" + other, "DEFAULT: 1\n}\n"), Outcome::Read,
         {"(reset)", "a (d)"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewList views;
        // Starts from a list in use: the old name, camera and index 5 must be gone after every
        // case, the failing ones and the empty input included.
        views.names.Append("stale");
        views.cameras.Append(otherCamera);
        views.defaultIndex = 5;
        EXPECT_EQ(ReadText(c.text, views), c.outcome);
        EXPECT_EQ(Names(views), c.names);
        // The two lists must stay parallel after an error as well, so a name may not be left
        // without its camera.
        EXPECT_EQ(views.cameras.Count(), views.names.Count());
        EXPECT_EQ(views.defaultIndex, c.defaultIndex);
    }
}

TEST(SavedViews, ADefaultIndexNamingNoViewIsAWarningWithThePlaceOfTheLine)
{
    const std::string other = "1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n0\n";
    std::istringstream in(Block(1, "NAME: a\n" + other, "DEFAULT: 9\n}\n"));
    KTools::FileIterator it(in, 0);
    it.SetFileName("views.ava");
    ViewList views;
    KelTest::LogCapture log;
    KELView::ReadSavedViews(views, it);
    EXPECT_EQ(views.defaultIndex, 0);
    EXPECT_EQ(log.Warnings("views.ava, line 13: default view 9 of the saved views names no view; the reset view "
                           "is the default"),
              1);
}

// Covers the camera values, which the table of reader cases does not compare. A first view named
// "(reset) (d)" must hand its camera to entry 0 and not add an entry.
TEST(SavedViews, TheCamerasReadAreTheNumbersOfTheirLines)
{
    const std::string other = "1 2 3\n4 5 6\n0 0 1\n50\n0.1\n10\n0\n";
    ViewList views;
    ASSERT_EQ(ReadText(Block(1, "NAME: (reset) (d)\n" + other), views), Outcome::Read);
    ExpectCamera(views.cameras[0], MakeCamera({1, 2, 3}, {4, 5, 6}, {0, 0, 1}, 50, 0.1, 10, false));
    // Read into the list of the first read, which it must replace. The second view mixes
    // spellings: a tab between numbers, -1.5e3 for -1500, 2E2 for 200, -0 for zero, and a flag of
    // -1, which counts as on because it is not zero.
    ASSERT_EQ(ReadText(Block(2, "NAME: (reset)\n" + std::string(kDefaultCameraLines) +
                                    "NAME: t\n-1.5e3\t2.5 -0\n7 8 9\n1 0 0\n12.5\n1e-3\n2E2\n-1\n"),
                       views),
              Outcome::Read);
    ExpectCamera(views.cameras[0], Camera());
    ExpectCamera(views.cameras[1], MakeCamera({-1500, 2.5, 0}, {7, 8, 9}, {1, 0, 0}, 12.5, 0.001, 200, true));
}

// A line break inside a name would end its NAME: line early and leave the rest of the name
// where the camera is read: the whole file would not read. It is written as a blank.
TEST(SavedViews, ALineBreakInANameIsWrittenAsABlank)
{
    ViewList views;
    views.names = KTools::List<String>{String("(reset)"), String("two\nlines"), String("cr\r\nlf")};
    for (int i = 0; i < 3; ++i) views.cameras.Append(Camera());
    const std::string text = Written(views);
    EXPECT_NE(text.find("NAME: two lines\n"), std::string::npos);
    ViewList reread;
    ASSERT_EQ(ReadText(text, reread), Outcome::Read);
    // "\r\n" may be written as one blank or two: the reader joins a name's tokens with single
    // blanks, so both come back as "cr lf".
    EXPECT_EQ(Names(reread), (std::vector<std::string>{"(reset)", "two lines", "cr lf"}));
}

// The short line "1 2" is the sixth: four opening lines, then NAME:, then the eye. The exception
// must carry that number and the name given to the iterator before the read.
TEST(SavedViews, AnErrorNamesTheFileAndTheLineWhereTheReadStopped)
{
    std::istringstream in(Block(1, "NAME: v\n1 2\n"));
    KTools::FileIterator it(in, 0);
    it.SetFileName("model.fdb");
    ViewList views;
    try {
        KELView::ReadSavedViews(views, it);
        // Reached only when the read did not throw; FAIL then records the failure and leaves the
        // test.
        FAIL() << "read";
    } catch (const ViewMngrBase::FormatException& e) {
        EXPECT_EQ(std::string(e.FileName().CStr()), "model.fdb");
        EXPECT_EQ(e.LineNumber(), 6);
    }
}

// Mutated and cut copies of the fixture end in the reader's documented exceptions; whatever
// reads writes, reads and writes again to the same bytes.
TEST(SavedViews, MutatedAndCutBlocksEndInTheDocumentedExceptions)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/saved_views.txt"));
    std::vector<KelTest::Mutation> inputs = KelTest::Mutations(text, 400);
    for (KelTest::Mutation& cut : KelTest::Cuts(text)) inputs.push_back(std::move(cut));
    int failed = 0;
    for (const KelTest::Mutation& m : inputs) {
        SCOPED_TRACE(m.what);
        ViewList views;
        const Outcome outcome = ReadText(m.text, views);
        // Checked before the outcome is looked at, because a failed read must also leave at least
        // the reset view and lists of equal length.
        EXPECT_GE(views.names.Count(), 1);
        EXPECT_EQ(views.cameras.Count(), views.names.Count());
        if (outcome != Outcome::Read) {
            ++failed;
            continue;
        }
        // The comparison is between two writes and not with the input, since an altered input may
        // spell a value in a way the writer does not, such as a flag of 7 that is written back as
        // 1.
        const std::string first = Written(views);
        ViewList again;
        ASSERT_EQ(ReadText(first, again), Outcome::Read);
        EXPECT_EQ(Written(again), first);
    }
    EXPECT_GT(failed, 0);  // the cuts of the closing lines cannot read
}

}  // namespace
