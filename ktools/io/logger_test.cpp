/*
 * Checks the logger from the inside out: the line format, then threshold and filters of a single
 * handler, then whole loggers writing to files, standard error or a capturing handler. Format and
 * handler tests use records with a fixed start time, so their lines are exact; tests through a
 * Logger read the real clock and mostly allow for a tick or compare only parts of a line. Tests
 * that write files run in the LoggerFiles fixture and read the files back through FileLines. Most
 * tests build their own Logger, but two work on the shared Logger::Instance(), so what one leaves
 * there the other can see.
 */
#include "ktools/io/logger.hpp"

#include <filesystem>
#include <iterator>
#include <memory>
#include <new>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/io/platform.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::LogFileError;
using KTools::LogRecord;
using KTools::Logger;
using KTools::String;

// Keeps the lines it is handed, so handler-level behaviour can be seen without a sink.
class CaptureHandler : public KTools::LogHandler {
public:
    explicit CaptureHandler(int threshold) : LogHandler(threshold) {}
    // Only notes the call, so a test can tell a handler that was closed from one that was merely
    // taken out of the logger.
    void Close() override { closed = true; }
    void Emit(const String& line) override { lines.emplace_back(line.CStr()); }
    std::vector<std::string> lines;
    bool closed = false;
};

// Refuses records whose message contains a given word.
class WordFilter : public KTools::LogFilter {
public:
    explicit WordFilter(std::string word) : word_(std::move(word)) {}
    bool Accept(const LogRecord& record) override
    {
        // Counted before the verdict, so refused records count too and a test can see whether the
        // filter was reached at all.
        ++asked;
        return std::string(record.message.CStr()).find(word_) == std::string::npos;
    }
    int asked = 0;

private:
    std::string word_;
};

// Builds a record whose event lies the given number of seconds after a fixed start. No clock is
// read, so the elapsed time in the line is exact; a negative value stands for a clock set back.
LogRecord Record(int level, std::int64_t elapsed, const char* message)
{
    LogRecord record;
    record.level = level;
    record.startTime = 1'700'000'000;
    record.eventTime = record.startTime + elapsed;
    record.message = message;
    return record;
}

std::string Formatted(const LogRecord& record)
{
    String out;
    // Calls the formatter directly, without a handler, so neither threshold nor filters play a
    // part.
    KTools::LogFormatter().Format(record, out);
    return out.CStr();
}

// Splits a log file into lines without their line feeds and fails the test when the last one is
// not ended by a line feed. An empty file gives an empty list.
std::vector<std::string> FileLines(const std::string& path)
{
    std::vector<std::string> lines;
    const std::string text = KelTest::ReadFile(path);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        EXPECT_NE(end, std::string::npos) << "last line not ended by a line feed";
        // Needed to end the loop: with end at npos, end + 1 would wrap to 0 and the scan would
        // start over for ever.
        if (end == std::string::npos) break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A working directory of its own for each test that writes log files.
class LoggerFiles : public ::testing::Test {
protected:
    void SetUp() override { dir_ = KelTest::TempDir("logger"); }
    // Removes the directory with everything in it, so no log file is left over for a later test.
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return KTools::JoinPath(dir_, name); }

    std::string dir_;
};

// ---------------------------------------------------------------------------------------------
// Line format

TEST(LogFormatter, PrefixByLevel)
{
    struct Case {
        int level;
        const char* line;
    };
    // Levels 5, 6 and -1 share the default branch: the line then starts directly with the elapsed
    // time, without a stray separator.
    const Case cases[] = {
        {0, "DEBUG : 0:00:00 : text"},   {1, "INFO : 0:00:00 : text"},
        {2, "WARNING : 0:00:00 : text"}, {3, "ERROR : 0:00:00 : text"},
        {4, "CRITICAL : 0:00:00 : text"}, {5, "0:00:00 : text"},
        {6, "0:00:00 : text"},           {-1, "0:00:00 : text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level);
        EXPECT_EQ(Formatted(Record(c.level, 0, "text")), c.line);
    }
}

TEST(LogFormatter, ElapsedTimeAsHoursMinutesSeconds)
{
    // hours = s / 3600, minutes = (s mod 3600) / 60, seconds = s mod 60; worked by hand.
    struct Case {
        std::int64_t seconds;
        const char* elapsed;
    };
    // The values sit on both sides of each carry: 59 and 60, 3599 and 3600. 362439 = 100 * 3600 +
    // 40 * 60 + 39 shows that hours grow past two digits instead of turning into days.
    const Case cases[] = {
        {0, "0:00:00"},        {59, "0:00:59"},       {60, "0:01:00"},         {3599, "0:59:59"},
        {3600, "1:00:00"},     {3725, "1:02:05"},     {36000, "10:00:00"},     {362439, "100:40:39"},
        {-5, "0:00:00"},  // a clock set back shows no elapsed time rather than negative fields
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s");
        EXPECT_EQ(Formatted(Record(2, c.seconds, "m")), std::string("WARNING : ") + c.elapsed + " : m");
    }
}

TEST(LogFormatter, MessageFollowsUnchanged)
{
    // The message is appended as plain text. Were it used as a format, "%d" and "%s" would read
    // arguments that do not exist.
    EXPECT_EQ(Formatted(Record(3, 1, "100% of 5 %d %s \\ \t end")), "ERROR : 0:00:01 : 100% of 5 %d %s \\ \t end");
    // An empty message still leaves the separator, so the line ends in " : ".
    EXPECT_EQ(Formatted(Record(1, 1, "")), "INFO : 0:00:01 : ");
}

TEST(LogFormatter, AppendsToWhatTheTextHeld)
{
    // Format must not clear its output: the "x" stays in front of the new line.
    String out("x");
    KTools::LogFormatter().Format(Record(1, 0, "m"), out);
    EXPECT_STREQ(out.CStr(), "xINFO : 0:00:00 : m");
}

// ---------------------------------------------------------------------------------------------
// Handlers: threshold and filters

TEST(LogHandler, ThresholdIsInclusive)
{
    // With threshold 2, level 1 is dropped while level 2 itself passes, because Handle drops only
    // what is strictly below.
    CaptureHandler handler(2);
    handler.Handle(Record(1, 0, "info"));
    handler.Handle(Record(2, 0, "warning"));
    handler.Handle(Record(3, 0, "error"));
    EXPECT_EQ(handler.lines, (std::vector<std::string>{"WARNING : 0:00:00 : warning", "ERROR : 0:00:00 : error"}));
}

TEST(LogHandler, FirstRefusingFilterEndsTheHandling)
{
    CaptureHandler handler(0);
    auto first = std::make_unique<WordFilter>("secret");
    auto second = std::make_unique<WordFilter>("hidden");
    // The raw pointers are taken before the moves. They stay valid because the handler owns the
    // filters and lives to the end of the test.
    WordFilter* firstSeen = first.get();
    WordFilter* secondSeen = second.get();
    handler.AddFilter(std::move(first));
    handler.AddFilter(std::move(second));

    handler.Handle(Record(1, 0, "a secret"));  // refused by the first: the second is not asked
    EXPECT_EQ(firstSeen->asked, 1);
    EXPECT_EQ(secondSeen->asked, 0);
    handler.Handle(Record(1, 0, "hidden"));  // passes the first, refused by the second
    handler.Handle(Record(1, 0, "plain"));
    // Only the last record passes both filters; the two refused ones leave no line at all.
    EXPECT_EQ(handler.lines, std::vector<std::string>{"INFO : 0:00:00 : plain"});

    handler.Handle(Record(-1, 0, "below"));  // below the threshold: no filter is asked
    // The three are "a secret", "hidden" and "plain"; the record of level -1 fails the threshold 0
    // before any filter runs.
    EXPECT_EQ(firstSeen->asked, 3);
}

// ---------------------------------------------------------------------------------------------
// Logger

TEST(Logger, InstanceIsOneLoggerStartingAtLevelOne)
{
    Logger& logger = Logger::Instance();
    EXPECT_EQ(&logger, &Logger::Instance());
    // Level and handler count are those of a fresh logger only while nothing else in this process
    // has left changes on the shared instance. A test that adds handlers to it has to close them
    // again.
    EXPECT_EQ(logger.Level(), 1);
    EXPECT_EQ(logger.HandlerCount(), 0);
    const std::int64_t now = KTools::SecondsSince1970();
    EXPECT_LE(logger.StartTime(), now);
    // The instance may have been created by an earlier test, so its start may lie somewhat back; a
    // minute is allowed.
    EXPECT_GE(logger.StartTime(), now - 60);
}

TEST(Logger, WithoutHandlersEveryMessageIsDiscarded)
{
    Logger logger;
    ::testing::internal::CaptureStderr();
    logger.Info("info %d", 1);
    logger.Warning("warning %d", 2);
    logger.Error("error %d", 3);
    // Log skips the minimum level, so this shows that silence comes from the empty handler list
    // and not from a level test.
    logger.Log(4, "critical");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(Logger, StdErrHandlerWritesLinesOfItsLevelsAndAbove)
{
    Logger logger;
    // The logger itself stays at level 1, so the Info below gets as far as the handler and is
    // dropped by its threshold 2.
    logger.AddStdErrHandler(2);
    ::testing::internal::CaptureStderr();
    logger.Info("dropped by the handler %d", 1);
    logger.Warning("node %d has %s", 17, "no element");
    // The percent sign is in the argument, not in the format, and has to come out unchanged.
    logger.Error("%s", "100%d literally");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // Less than a second may pass here, but allow one tick of the clock.
    const bool zero = err == "WARNING : 0:00:00 : node 17 has no element\nERROR : 0:00:00 : 100%d literally\n";
    // The looser form leaves the last digit of the seconds open and checks only how both lines
    // begin.
    const bool tick = err.find("WARNING : 0:00:0") == 0 && err.find("\nERROR : 0:00:0") != std::string::npos;
    EXPECT_TRUE(zero || tick) << err;
    EXPECT_EQ(err.find("dropped"), std::string::npos);
}

TEST_F(LoggerFiles, FileHandlerTakesEveryLevelThatPassesTheLogger)
{
    // A start 3725 s in the past makes all three time fields non-zero without any waiting.
    const std::int64_t start = KTools::SecondsSince1970() - 3725;
    Logger logger(start);
    logger.AddFileHandler(Path("all.txt").c_str());
    logger.Info("first %d", 1);
    // Level 0 lies below the logger's minimum of 1, yet it is written: Log does not test the
    // minimum, and the file handler's threshold is 0.
    logger.Log(0, "debug");
    logger.Log(5, "bare");
    logger.Warning("third");
    logger.CloseHandlers();

    const std::vector<std::string> lines = FileLines(Path("all.txt"));
    // 3725 s = 1:02:05; the clock may tick once between the start and a message.
    const char* patterns[] = {"INFO : 1:02:0[56] : first 1", "DEBUG : 1:02:0[56] : debug", "1:02:0[56] : bare",
                              "WARNING : 1:02:0[56] : third"};
    // Must stop the test on failure, since the loop below indexes four lines.
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::regex_match(lines[i], std::regex(patterns[i]))) << lines[i];
}

TEST_F(LoggerFiles, ElapsedTimeCountsFromTheLoggersCreation)
{
    // The handler is added now, the logger was made an hour ago: its first line shows >= 1 h.
    Logger logger(KTools::SecondsSince1970() - 3600);
    // Elapsed time is taken from the logger's start, not from the moment a handler is added or its
    // file opened.
    logger.AddFileHandler(Path("late.txt").c_str());
    logger.Error("late");
    logger.CloseHandlers();
    const std::vector<std::string> lines = FileLines(Path("late.txt"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0] == "ERROR : 1:00:00 : late" || lines[0] == "ERROR : 1:00:01 : late") << lines[0];
}

TEST_F(LoggerFiles, MinimumLevelDropsMessagesBeforeAnyHandler)
{
    Logger logger;
    logger.AddFileHandler(Path("level.txt").c_str());
    logger.SetLevel(2);
    logger.Info("info");
    logger.Warning("warning");
    logger.Error("error");
    // Raising the minimum to 4 silences Error, which is level 3, while the direct Log call of the
    // same level still gets through.
    logger.SetLevel(4);
    logger.Error("error dropped");
    logger.Log(3, "Log itself does not look at the minimum level");
    logger.CloseHandlers();

    const std::vector<std::string> lines = FileLines(Path("level.txt"));
    // The three lines are the Warning and Error sent at minimum 2, followed by the direct Log
    // call.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("WARNING : ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("ERROR : ", 0), 0u);
    EXPECT_NE(lines[2].find("Log itself"), std::string::npos);
}

TEST_F(LoggerFiles, EveryHandlerGetsTheRecordInOrder)
{
    Logger logger;
    logger.AddFileHandler(Path("one.txt").c_str());
    logger.AddFileHandler(Path("two.txt").c_str());
    EXPECT_EQ(logger.HandlerCount(), 2);
    logger.Warning("both");
    logger.CloseHandlers();
    EXPECT_EQ(FileLines(Path("one.txt")).size(), 1u);
    // Each handler formats the record for itself, so equal files show that both were given the
    // same level and message.
    EXPECT_EQ(FileLines(Path("two.txt")), FileLines(Path("one.txt")));
}

TEST_F(LoggerFiles, AddFileHandlerEmptiesAnExistingFile)
{
    KelTest::WriteFile(Path("old.txt"), "a line from an earlier run\n");
    Logger logger;
    logger.AddFileHandler(Path("old.txt").c_str());
    // Read while the handler is still open and before any message: opening the file is what
    // empties it, not the first write.
    EXPECT_EQ(KelTest::ReadFile(Path("old.txt")), "");
    logger.CloseHandlers();
}

TEST_F(LoggerFiles, UnopenableFileThrowsAndAddsNothing)
{
    Logger logger;
    logger.AddStdErrHandler(2);
    // Among these are a file in a directory that was never made and a path that is itself a
    // directory; neither can be opened for writing.
    const std::string paths[] = {Path("missing_dir/log.txt"), dir_, ""};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_THROW(logger.AddFileHandler(path.c_str()), LogFileError);
        // The count stays at 1, the standard-error handler added above: a failed open neither adds
        // an entry nor disturbs those already there.
        EXPECT_EQ(logger.HandlerCount(), 1);
    }
    logger.CloseHandlers();
}

TEST(Logger, CallerMadeHandlerGetsRecordsUntilHandlersAreClosed)
{
    Logger logger(KTools::SecondsSince1970());
    auto handler = std::make_unique<CaptureHandler>(2);
    // The logger takes ownership below, so this pointer may be used only until CloseHandlers
    // destroys the handler. That is why nothing is read through it after the close.
    CaptureHandler* seen = handler.get();
    logger.AddHandler(std::move(handler));
    EXPECT_EQ(logger.HandlerCount(), 1);
    logger.Info("dropped by the threshold");
    logger.Warning("kept %d", 1);
    ASSERT_EQ(seen->lines.size(), 1u);
    EXPECT_EQ(seen->lines[0].rfind("WARNING : ", 0), 0u);
    // "kept 1" has 6 characters. Comparing only the tail keeps the elapsed time out of the check.
    EXPECT_EQ(seen->lines[0].substr(seen->lines[0].size() - 6), "kept 1");
    EXPECT_FALSE(seen->closed);
    logger.CloseHandlers();
    EXPECT_EQ(logger.HandlerCount(), 0);
}

TEST(Logger, RemovedHandlerComesBackUnclosedAndHearsNothingMoreWhileTheOthersGoOn)
{
    Logger logger(KTools::SecondsSince1970());
    auto first = std::make_unique<CaptureHandler>(2);
    auto second = std::make_unique<CaptureHandler>(2);
    CaptureHandler* kept = first.get();
    CaptureHandler* passing = second.get();
    logger.AddHandler(std::move(first));
    logger.AddHandler(std::move(second));
    logger.Warning("both");
    // From here on the test owns the handler through back, which keeps passing valid even after
    // the logger closes its own handlers.
    std::unique_ptr<KTools::LogHandler> back = logger.RemoveHandler(passing);
    ASSERT_EQ(back.get(), passing);
    EXPECT_FALSE(passing->closed);
    EXPECT_EQ(logger.HandlerCount(), 1);
    // The search compares addresses only, so asking for a handler that has already been taken out
    // finds nothing and changes nothing.
    EXPECT_EQ(logger.RemoveHandler(passing), nullptr);  // not held any more
    EXPECT_EQ(logger.RemoveHandler(nullptr), nullptr);
    logger.Warning("first only");
    // The first handler saw both warnings, the removed one only the first. This has to be read
    // before CloseHandlers frees the first handler.
    EXPECT_EQ(kept->lines.size(), 2u);
    EXPECT_EQ(passing->lines.size(), 1u);
    // Closing the logger's handlers closes and frees the one it still holds, not the one taken back.
    logger.CloseHandlers();
    EXPECT_EQ(logger.HandlerCount(), 0);
    EXPECT_FALSE(passing->closed);
}

TEST_F(LoggerFiles, CloseHandlersClosesAndRemovesEveryHandler)
{
    Logger logger;
    logger.CloseHandlers();  // empty list: nothing happens
    EXPECT_EQ(logger.HandlerCount(), 0);

    logger.AddFileHandler(Path("closed.txt").c_str());
    // Threshold 2 would let the later Warning through, so the empty standard error below proves
    // that the handler is gone and not just filtering.
    logger.AddStdErrHandler(2);
    logger.Warning("before");
    logger.CloseHandlers();
    EXPECT_EQ(logger.HandlerCount(), 0);
    logger.CloseHandlers();  // a second time in a row: nothing happens

    ::testing::internal::CaptureStderr();
    logger.Warning("after");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The file was flushed line by line and closed; nothing reaches it after the close.
    const std::vector<std::string> lines = FileLines(Path("closed.txt"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("before"), std::string::npos);
}

TEST_F(LoggerFiles, ClosedFileHandlerDropsLines)
{
    KTools::LogFileHandler handler(Path("direct.txt").c_str(), 0);
    handler.Handle(Record(2, 0, "kept"));
    handler.Close();
    EXPECT_FALSE(handler.IsOpen());
    // The record still passes the threshold and is formatted; Emit then drops the line because the
    // stream is null.
    handler.Handle(Record(2, 0, "dropped"));
    // A second Close finds no stream and returns, as does the one the destructor makes at the end
    // of the test.
    handler.Close();
    EXPECT_EQ(FileLines(Path("direct.txt")), std::vector<std::string>{"WARNING : 0:00:00 : kept"});
}

TEST_F(LoggerFiles, OverlongMessageIsCutAtTheFormattingLimit)
{
    // The formatting limit is strlen(format) + 1022 characters.
    Logger logger;
    logger.AddFileHandler(Path("long.txt").c_str());
    const std::string longText(5000, 'x');
    logger.Warning("%s", longText.c_str());
    logger.CloseHandlers();
    const std::vector<std::string> lines = FileLines(Path("long.txt"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), std::string("WARNING : 0:00:00 : ").size() + 2 + 1022);
}

// The warnings-and-errors file in a working directory, as the start-up code installs it each
// time the working directory is set: close all handlers, empty kel_warn_err.txt, add a file
// handler for it and raise the minimum level to warnings.
TEST_F(LoggerFiles, WarningsAndErrorsFileInTheWorkingDirectory)
{
    Logger logger;
    logger.AddStdErrHandler(2);
    const std::string warnFile = Path("kel_warn_err.txt");
    KelTest::WriteFile(warnFile, "WARNING : 0:00:01 : from the previous run\n");

    // The first round replaces the standard-error handler, the second an earlier handler for the
    // same file; both must end in the same state.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Closing comes before adding, so the old handler has let go of the file before it is
        // opened and emptied again.
        logger.CloseHandlers();
        logger.AddFileHandler(warnFile.c_str());
        logger.SetLevel(2);
        EXPECT_EQ(KelTest::ReadFile(warnFile), "");

        ::testing::internal::CaptureStderr();
        logger.Info("progress");
        logger.Warning("check %s", "mesh");
        logger.Error("failed %d", round);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // file or stderr, never both

        const std::vector<std::string> lines = FileLines(warnFile);
        // Two lines and not three: the Info is stopped by the minimum level 2, since the file
        // handler itself would take it. Lines of an earlier round would also raise the count.
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].rfind("WARNING : 0:00:0", 0), 0u);
        // The 13 characters cover the separator and "check mesh", which leaves the elapsed time
        // out of the comparison.
        EXPECT_EQ(lines[0].substr(lines[0].size() - 13), " : check mesh");
        EXPECT_EQ(lines[1].substr(lines[1].size() - 11), " : failed " + std::to_string(round));
    }
    logger.CloseHandlers();
}

// Where a record of each level goes is what the handlers' thresholds let through: a box that
// says "the whole text is in ..." must name only a sink that really takes its record.
TEST_F(LoggerFiles, SinksOfALevelAreTheHandlersThatTakeIt)
{
    Logger logger;
    const std::string warnFile = Path("kel_warn_err.txt");
    EXPECT_EQ(logger.SinksFor(KTools::kLogError).files.Count(), 0);
    EXPECT_FALSE(logger.SinksFor(KTools::kLogError).stdErr);
    logger.AddStdErrHandler(KTools::kLogWarning);
    logger.AddFileHandler(warnFile.c_str());
    struct Case {
        int level;
        bool stdErr;
    };
    // The levels lie around the standard-error threshold 2: 1 is below it, 2 meets it and 3 is
    // above it.
    const Case cases[] = {{KTools::kLogInfo, false}, {KTools::kLogWarning, true}, {KTools::kLogError, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const KTools::LogSinks sinks = logger.SinksFor(c.level);
        EXPECT_EQ(sinks.stdErr, c.stdErr);
        ASSERT_EQ(sinks.files.Count(), 1);  // the file takes every level
        EXPECT_STREQ(sinks.files[0].CStr(), warnFile.c_str());
    }
    logger.CloseHandlers();
    // The closed handlers are removed as well, so the path is no longer named although the file
    // still exists.
    EXPECT_EQ(logger.SinksFor(KTools::kLogError).files.Count(), 0);
}

}  // namespace

// A boundary's catch-all names where it was and what it caught; out of memory is named too,
// and the line never lets a second exception out of the handler.
TEST(Logger, CaughtExceptionIsLoggedWithItsPlace)
{
    struct Case {
        // A plain function pointer suffices because the lambdas in the table capture nothing.
        void (*raise)();
        const char* line;
    };
    // The cases cover a numbered error, a text error, exhausted memory and a thrown int, which is
    // no exception class and so can only be reported as unknown.
    const Case kCases[] = {
        {[] { throw KTools::ExceptBase(140, String("deck.inp")); }, "menu: error 140: deck.inp"},
        {[] { throw KTools::TextError(String("malformed load event")); }, "menu: malformed load event"},
        {[] { throw std::bad_alloc(); }, "menu: out of memory"},
        {[] { throw 7; }, "menu: unknown exception"},
    };
    // LogCaughtException writes to the shared instance, so the capturing handler has to be
    // installed there and not on a logger of the test's own.
    Logger& logger = Logger::Instance();
    auto handler = std::make_unique<CaptureHandler>(2);
    CaptureHandler* seen = handler.get();
    logger.AddHandler(std::move(handler));
    for (const Case& c : kCases) {
        try {
            c.raise();
        } catch (...) {
            // Called inside the catch clause because the text is taken from the exception being
            // handled at that moment.
            KTools::LogCaughtException("menu");
        }
    }
    // One line per case; the test stops here otherwise, as the loop pairs lines and cases by
    // index.
    ASSERT_EQ(seen->lines.size(), std::size(kCases));
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        EXPECT_EQ(seen->lines[i].rfind("WARNING : ", 0), 0u) << seen->lines[i];
        const std::string tail = kCases[i].line;
        // Guards the subtraction below: with a line shorter than the tail, the unsigned difference
        // would wrap and substr would throw.
        ASSERT_GE(seen->lines[i].size(), tail.size());
        EXPECT_EQ(seen->lines[i].substr(seen->lines[i].size() - tail.size()), tail);
    }
    // Frees the capturing handler and leaves the shared instance without handlers, as other tests
    // expect to find it.
    logger.CloseHandlers();
}
