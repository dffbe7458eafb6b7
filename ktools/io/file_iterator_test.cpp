#include "ktools/io/file_iterator.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ktools/io/platform.hpp"
#include "testsupport/mutate.hpp"

namespace {

using KTools::FileIterator;

// Exposes the protected state a derived reader would see.
class ProbeIterator : public FileIterator {
public:
    using FileIterator::FileIterator;
    int BufferSize() const { return lineSize_; }
    void SetComment(char c) { commentChar_ = c; }
};

std::string Str(const KTools::String& s) { return std::string(s.CStr()); }

std::vector<std::string> Tokens(FileIterator& it)
{
    std::vector<std::string> out;
    const int n = it.NumValues();
    for (int i = 0; i < n; ++i) out.push_back(Str(it[i]));
    return out;
}

struct Reading {
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> tokens;
};

// Every line the iterator makes current, until the stream is at its end and the line is empty
// (the end test the readers use).
Reading ReadAll(std::istream& in, int rawLines)
{
    Reading r;
    FileIterator it(in, rawLines);
    for (;;) {
        it.NextLine();
        if (in.eof() && Str(it.Line()).empty()) break;
        r.lines.push_back(Str(it.Line()));
        r.tokens.push_back(Tokens(it));
    }
    return r;
}

Reading ReadAll(const std::string& text, int rawLines)
{
    std::istringstream in(text);
    return ReadAll(in, rawLines);
}

std::string WithLineEnds(const std::string& lfText, const std::string& lineEnd)
{
    std::string out;
    for (char c : lfText) {
        if (c == '\n') out += lineEnd;
        else out += c;
    }
    return out;
}

// A stream buffer that hands out its text `chunk` bytes at a time, so that lines and CR LF
// pairs straddle the refills of the get area.
class ChunkedBuf : public std::streambuf {
public:
    ChunkedBuf(std::string text, size_t chunk) : text_(std::move(text)), chunk_(chunk) {}

protected:
    int_type underflow() override
    {
        if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (pos_ >= text_.size()) return traits_type::eof();
        const size_t n = std::min(chunk_, text_.size() - pos_);
        char* base = text_.data() + pos_;
        setg(base, base, base + n);
        pos_ += n;
        return traits_type::to_int_type(*gptr());
    }

private:
    std::string text_;
    size_t chunk_;
    size_t pos_ = 0;
};

// A stream buffer without a get area: one character per call.
class UnbufferedBuf : public std::streambuf {
public:
    explicit UnbufferedBuf(std::string text) : text_(std::move(text)) {}

protected:
    int_type underflow() override
    {
        return pos_ < text_.size() ? traits_type::to_int_type(text_[pos_]) : traits_type::eof();
    }
    int_type uflow() override
    {
        return pos_ < text_.size() ? traits_type::to_int_type(text_[pos_++]) : traits_type::eof();
    }

private:
    std::string text_;
    size_t pos_ = 0;
};

const std::string kDeckLf = KelTest::ReadFile(KelTest::TestData("fileio/deck.txt"));

}  // namespace

TEST(FileIterator, LineEndsLfCrLfAndCrGiveTheSameLinesAndTokens)
{
    const Reading expected = ReadAll(kDeckLf, 0);
    ASSERT_EQ(expected.lines.size(), 9u);  // the three blank lines are skipped
    EXPECT_EQ(expected.tokens[2], (std::vector<std::string>{"1", "0.0", "0.0", "0.0"}));
    EXPECT_EQ(expected.tokens[5], (std::vector<std::string>{"*ELEMENT,", "TYPE=C3D4"}));

    const char* const kEnds[] = {"\r\n", "\r"};
    for (const char* end : kEnds) {
        for (int raw = 0; raw <= 1; ++raw) {
            SCOPED_TRACE(::testing::Message() << "line end " << (end[1] ? "CRLF" : "CR") << " raw " << raw);
            const Reading lf = ReadAll(kDeckLf, raw);
            const Reading other = ReadAll(WithLineEnds(kDeckLf, end), raw);
            EXPECT_EQ(other.lines, lf.lines);
            EXPECT_EQ(other.tokens, lf.tokens);
        }
    }
    // Mixed line ends in one text, and a CR LF split across refills of the stream's buffer.
    const std::string mixed = "a 1\r\nb 2\rc 3\nd 4\r\n";
    const Reading plain = ReadAll("a 1\nb 2\nc 3\nd 4\n", 0);
    EXPECT_EQ(ReadAll(mixed, 0).tokens, plain.tokens);
    for (size_t chunk : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(::testing::Message() << "chunk " << chunk);
        ChunkedBuf buf(mixed, chunk);
        std::istream in(&buf);
        EXPECT_EQ(ReadAll(in, 0).tokens, plain.tokens);
    }
}

TEST(FileIterator, StreamBufferWithoutGetAreaReadsTheSame)
{
    const std::string text = WithLineEnds(kDeckLf, "\r\n");
    UnbufferedBuf buf(text);
    std::istream in(&buf);
    const Reading r = ReadAll(in, 0);
    const Reading expected = ReadAll(kDeckLf, 0);
    EXPECT_EQ(r.lines, expected.lines);
    EXPECT_EQ(r.tokens, expected.tokens);
}

TEST(FileIterator, LongLinesAreReadWholeAndGrowTheBuffer)
{
    struct Case {
        int length;
        int bufferSize;  // 255, then 2n + 1
    };
    const Case kCases[] = {{0, 255}, {255, 255}, {256, 511}, {511, 511}, {512, 1023}, {1000, 1023}, {5000, 8191}};
    for (const Case& k : kCases) {
        SCOPED_TRACE(::testing::Message() << "length " << k.length);
        std::string line;
        for (int i = 0; i < k.length; ++i) line += (i % 10 == 9) ? ' ' : char('a' + i % 26);
        std::istringstream in(line + "\r\nnext\n");
        ProbeIterator it(in, 1);
        it.NextLine();
        EXPECT_EQ(Str(it.Line()), line);
        EXPECT_EQ(it.BufferSize(), k.bufferSize);
        EXPECT_EQ(it.NumValues(), (k.length + 9) / 10);  // a blank after every nine letters
        it.NextLine();
        EXPECT_EQ(Str(it.Line()), "next");
        EXPECT_EQ(it.BufferSize(), k.bufferSize);  // the buffer never shrinks
    }
}

TEST(FileIterator, LongLineAcrossManyBufferRefills)
{
    const std::string line(3000, 'x');
    ChunkedBuf buf(line + "\r" + line + "y", 7);
    std::istream in(&buf);
    FileIterator it(in, 0);
    it.NextLine();
    EXPECT_EQ(Str(it.Line()), line);
    it.NextLine();
    EXPECT_EQ(Str(it.Line()), line + "y");
}

TEST(FileIterator, BlankLinesSkippedUnlessRaw)
{
    const std::string text = "first 1\n\n  \t \nsecond 2\n";
    const Reading cooked = ReadAll(text, 0);
    EXPECT_EQ(cooked.lines, (std::vector<std::string>{"first 1", "second 2"}));

    const Reading raw = ReadAll(text, 1);
    EXPECT_EQ(raw.lines, (std::vector<std::string>{"first 1", "", "  \t ", "second 2"}));
    EXPECT_TRUE(raw.tokens[1].empty());
    EXPECT_TRUE(raw.tokens[2].empty());
}

TEST(FileIterator, TokenIndexingAndMissingTokens)
{
    std::istringstream in("alpha beta gamma\nnext line\n");
    FileIterator it(in, 0);
    it.NextLine();
    EXPECT_EQ(it.NumValues(), 3);
    EXPECT_EQ(Str(it[0]), "alpha");
    EXPECT_EQ(Str(it[-1]), "gamma");
    EXPECT_EQ(Str(it[-3]), "alpha");
    for (int bad : {3, 4, -4, -100}) {
        SCOPED_TRACE(::testing::Message() << "index " << bad);
        try {
            (void)it[bad];
            ADD_FAILURE() << "missing token answered";
        } catch (const FileIterator::NumValuesExc& e) {
            EXPECT_EQ(Str(e.Line()), "alpha beta gamma");
            EXPECT_STREQ(e.what(), "Unknown exception");
        }
    }
    // Still usable, same line current.
    EXPECT_EQ(Str(it[1]), "beta");
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "next");
}

TEST(FileIterator, EmptyLineAnswersOneEmptyToken)
{
    std::istringstream in("");
    FileIterator it(in, 0);
    it.NextLine();
    EXPECT_TRUE(in.eof());
    EXPECT_EQ(Str(it.Line()), "");
    EXPECT_EQ(it.NumValues(), 0);
    EXPECT_EQ(Str(it[0]), "");
    EXPECT_EQ(it.NumValues(), 1);
    EXPECT_THROW((void)it[1], FileIterator::NumValuesExc);
}

TEST(FileIterator, EndOfInputRepeats)
{
    std::istringstream in("only 1\n");
    FileIterator it(in, 0);
    it.NextLine();
    EXPECT_FALSE(in.eof());
    EXPECT_EQ(Str(it[0]), "only");
    for (int i = 0; i < 3; ++i) {
        it.NextLine();
        EXPECT_TRUE(in.eof());
        EXPECT_EQ(Str(it.Line()), "");
        EXPECT_EQ(it.NumValues(), 0);
    }
}

TEST(FileIterator, PushedBackLineComesBackWithItsTokens)
{
    std::istringstream in("one a b\ntwo c\n");
    FileIterator it(in, 0);
    it.NextLine();
    EXPECT_EQ(it.NumValues(), 3);
    it.PushBackLine();
    it.NextLine();
    EXPECT_EQ(Str(it.Line()), "one a b");
    EXPECT_EQ(Tokens(it), (std::vector<std::string>{"one", "a", "b"}));
    it.NextLine();
    EXPECT_EQ(Tokens(it), (std::vector<std::string>{"two", "c"}));
    // The same line pushed twice comes back twice.
    it.PushBackLine();
    it.PushBackLine();
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "two");
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "two");
    it.NextLine();
    EXPECT_EQ(Str(it.Line()), "");
    EXPECT_TRUE(in.eof());
    // A line pushed back at the end of the input comes back although the stream is at its end.
    it.PushBackLine();
    std::istringstream in2("last");
    FileIterator it2(in2, 0);
    it2.NextLine();
    EXPECT_TRUE(in2.eof());
    it2.PushBackLine();
    it2.NextLine();
    EXPECT_EQ(Str(it2[0]), "last");
}

TEST(FileIterator, PushedBackLineLongerThanTheBufferGrowsIt)
{
    // A derived reader may stack a line of its own; a 600-character one needs 255 -> 511 -> 1023.
    struct Feeder : ProbeIterator {
        using ProbeIterator::ProbeIterator;
        void Push(const KTools::String& text) { pushedBack_.Append(text); }
    };
    const std::string longLine(600, 'q');
    std::istringstream in("");
    Feeder feeder(in, 0);
    feeder.Push(KTools::String(longLine.c_str()));
    feeder.NextLine();
    EXPECT_EQ(Str(feeder.Line()), longLine);
    EXPECT_EQ(feeder.BufferSize(), 1023);
    EXPECT_EQ(feeder.NumValues(), 1);
}

TEST(FileIterator, TwoDifferentPushedBackLinesReturnInReverseOrder)
{
    std::istringstream in("first\nsecond\nthird\n");
    FileIterator it(in, 0);
    it.NextLine();
    it.PushBackLine();  // "first"
    // Make "second" current without consuming the stack: ReadLine reads the stream directly.
    it.ReadLine();
    it.PushBackLine();  // "second" on top
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "second");
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "first");
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "third");
}

TEST(FileIterator, LastLineWithoutLineEnd)
{
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case kCases[] = {
        {"a 1\nb 2", {"a 1", "b 2"}},
        {"\n\n  \nlast x", {"last x"}},
        {"\r\n\r\t\rlast x", {"last x"}},
        {"a 1\r", {"a 1"}},
        {"a 1\n   ", {"a 1"}},  // trailing blanks after the last line end are no line
        {"  \t", {}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(::testing::Message() << "text '" << k.text << "'");
        const Reading r = ReadAll(k.text, 0);
        EXPECT_EQ(r.lines, k.lines);
    }
    std::istringstream in("\n\nlast x");
    FileIterator it(in, 0);
    it.NextLine();
    EXPECT_EQ(Tokens(it), (std::vector<std::string>{"last", "x"}));
    EXPECT_TRUE(it.LineEndMissing());
    it.PushBackLine();
    it.NextLine();
    EXPECT_FALSE(it.LineEndMissing());  // what was pushed back is no longer the input's end
}

// Which lines the end of the input cut off: only a last line with text and without its end.
TEST(FileIterator, LineEndMissingMarksOnlyACutLastLine)
{
    struct Case {
        const char* text;
        std::vector<bool> missing;  // per line made current, in order
    };
    const Case kCases[] = {
        {"a 1\nb 2", {false, true}},  {"a 1\nb 2\n", {false, false}}, {"a 1\r", {false}},
        {"a 1\r\n", {false}},         {"a 1\n   ", {false}},           {"a", {true}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(::testing::Message() << "text '" << k.text << "'");
        std::istringstream in(k.text);
        FileIterator it(in, 0);
        std::vector<bool> missing;
        for (it.NextLine(); it.NumValues() > 0; it.NextLine()) missing.push_back(it.LineEndMissing());
        EXPECT_EQ(missing, k.missing);
        EXPECT_FALSE(it.LineEndMissing());  // the empty line at the end
    }
}

TEST(FileIterator, SplitAtBlanksAndTabsOnlyAndStopBytes)
{
    struct Case {
        std::string line;
        std::vector<std::string> tokens;
    };
    const Case kCases[] = {
        {"a,b c", {"a,b", "c"}},
        {"\t x\t\ty  ", {"x", "y"}},
        {std::string("a b\xff" "c d"), {"a", "b"}},
        {std::string("a b\0c d", 7), {"a", "b"}},
        {"1.5e+00;-2", {"1.5e+00;-2"}},
    };
    for (const Case& k : kCases) {
        SCOPED_TRACE(::testing::Message() << "line '" << k.line << "'");
        std::istringstream in(k.line + "\n");
        FileIterator it(in, 1);
        it.NextLine();
        EXPECT_EQ(Tokens(it), k.tokens);
    }
}

TEST(FileIterator, CommentTokensAreDropped)
{
    std::istringstream in("a b !c d\n! whole line\nx!y z\n!\n");
    ProbeIterator it(in, 0);
    it.SetComment('!');
    it.NextLine();
    EXPECT_EQ(Tokens(it), (std::vector<std::string>{"a", "b"}));
    it.NextLine();  // the comment-only line has no tokens and is passed over
    EXPECT_EQ(Tokens(it), (std::vector<std::string>{"x!y", "z"}));
    it.NextLine();
    EXPECT_EQ(Str(it.Line()), "");
    EXPECT_TRUE(in.eof());
}

TEST(FileIterator, LeavesTheStreamRightAfterTheCurrentLine)
{
    // A reader may hand the stream back to its caller after the iterator is done with it.
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::Message() << "end " << int(end[0]) << "," << int(end[1]));
        std::istringstream in(std::string("\n") + end + "section 1" + end + "rest of file" + end);
        {
            FileIterator it(in, 0);
            it.NextLine();
            EXPECT_EQ(Str(it[0]), "section");
        }
        std::string rest;
        std::getline(in, rest);
        EXPECT_EQ(rest.substr(0, 12), "rest of file");
    }
}

TEST(FileIterator, MutatedInputEndsCleanly)
{
    const std::vector<KelTest::Mutation> mutations = KelTest::Mutations(kDeckLf + WithLineEnds(kDeckLf, "\r"), 300, 20240611u);
    for (const KelTest::Mutation& m : mutations) {
        SCOPED_TRACE(m.what);
        for (int raw = 0; raw <= 1; ++raw) {
            std::istringstream in(m.text);
            ProbeIterator it(in, raw);
            it.SetComment(raw ? '!' : 0);
            // Every call consumes at least one byte or ends the input: more lines than bytes is a hang.
            size_t lines = 0;
            for (;;) {
                it.NextLine();
                if (in.eof() && it.Line().IsEmpty()) break;
                ASSERT_LE(++lines, m.text.size() + 1);
                const int n = it.NumValues();
                for (int i = -n; i < n; ++i) (void)it[i];
                (void)it[0];  // a line without tokens gains its one empty token here
                EXPECT_THROW((void)it[it.NumValues()], FileIterator::NumValuesExc);
                if (lines % 3 == 0) {
                    it.PushBackLine();
                    const std::string before = Str(it.Line());
                    it.NextLine();
                    EXPECT_EQ(Str(it.Line()), before);
                }
            }
        }
    }
}

namespace {

// Errors name the line: the iterator counts physical lines, blank and skipped ones included,
// and a line given back keeps its number.
TEST(FileIterator, LinesAreNumberedAndErrorsCarryTheirPlace)
{
    std::istringstream in("a\n\n  \nb c\r\nd\re\n");
    FileIterator it(in, 0);
    it.SetFileName("table.txt");
    EXPECT_EQ(it.LineNumber(), 0);
    struct Step {
        const char* text;
        int line;
    };
    const Step kSteps[] = {{"a", 1}, {"b c", 4}, {"d", 5}, {"e", 6}};
    for (const Step& s : kSteps) {
        it.NextLine();
        EXPECT_EQ(it.Line(), KTools::String(s.text));
        EXPECT_EQ(it.LineNumber(), s.line);
    }
    it.PushBackLine();
    it.NextLine();
    EXPECT_EQ(it.LineNumber(), 6);
    try {
        (void)it[3];
        FAIL() << "a missing token was given";
    } catch (const FileIterator::NumValuesExc& e) {
        EXPECT_EQ(e.FileName(), KTools::String("table.txt"));
        EXPECT_EQ(e.LineNumber(), 6);
        EXPECT_EQ(e.Line(), KTools::String("e"));
    }
    EXPECT_EQ(it.Where(), KTools::String("table.txt, line 6"));
    it.NextLine();  // the end: the number of the last line stays
    EXPECT_EQ(it.Line(), KTools::String(""));
    EXPECT_EQ(it.LineNumber(), 6);
}

// A file without line ends (a device, a binary file) was read into one line until memory ran
// out: a line beyond the limit stops the read with the file and line.
TEST(FileIterator, LineBeyondTheLimitThrowsWithItsPlace)
{
    const long long limit = 1000;
    for (const long long length : {limit, limit + 1}) {
        SCOPED_TRACE(length);
        std::istringstream in("first\n" + std::string(static_cast<size_t>(length), 'x') + "\nlast\n");
        FileIterator it(in, 0);
        it.SetFileName("big.txt");
        it.SetMaxLineLength(limit);
        it.NextLine();
        try {
            it.NextLine();
            EXPECT_LE(length, limit);
            EXPECT_EQ(it.Line().Length(), length);
        } catch (const FileIterator::LineTooLongExc& e) {
            EXPECT_GT(length, limit);
            EXPECT_EQ(e.FileName(), KTools::String("big.txt"));
            EXPECT_EQ(e.LineNumber(), 2);
            EXPECT_EQ(e.limit, limit);
        }
    }
}

}  // namespace

TEST(FileIterator, RewindDropsPushedBackLinesAndReadsFromTheStart)
{
    std::istringstream in("first a\r\nsecond b\rthird c");
    KTools::FileIterator it(in, 0);
    it.NextLine();
    it.NextLine();
    it.PushBackLine();
    EXPECT_FALSE(it.AtEndOfInput());
    it.Rewind();
    EXPECT_EQ(it.LineNumber(), 0);
    it.NextLine();  // the pushed-back "second" is gone
    EXPECT_EQ(it[0], "first");
    EXPECT_EQ(it.LineNumber(), 1);
    it.NextLine();
    it.NextLine();
    // The last line has no line end: the input has ended while the line is still current.
    EXPECT_EQ(it[0], "third");
    EXPECT_TRUE(it.AtEndOfInput());
    it.PushBackLine();
    EXPECT_FALSE(it.AtEndOfInput());
    it.NextLine();
    it.NextLine();
    EXPECT_TRUE(it.AtEndOfInput());
    EXPECT_EQ(it.NumValues(), 0);
    // After the end the stream is seekable again.
    it.Rewind();
    it.NextLine();
    EXPECT_EQ(it[1], "a");
}

// A directory opened as a file opens, and its first read throws std::ios_base::failure from the
// stream buffer: the iterator ends the input there (bad() set) and every reader above it sees an
// empty input instead of an exception it does not document.
TEST(FileIterator, UnreadableStreamEndsTheInput)
{
    const std::string dir = KelTest::TempDir("file_iterator_dir");
    std::ifstream in(dir, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << "a directory no longer opens as a stream; the case is gone";
    for (int raw : {0, 1}) {
        SCOPED_TRACE(raw);
        in.clear();
        FileIterator it(in, raw);
        ASSERT_NO_THROW(it.NextLine());
        EXPECT_EQ(it.NumValues(), 0);
        EXPECT_TRUE(it.AtEndOfInput());
        EXPECT_TRUE(in.bad());
        ASSERT_NO_THROW(it.NextLine());
        EXPECT_TRUE(it.AtEndOfInput());
    }
}

namespace {

int gPollsAsked = 0;
int gStopAtPoll = 0;  ///< the poll that answers true first; 0 never
bool CountingStopPoll() { return gStopAtPoll != 0 && ++gPollsAsked >= gStopAtPoll; }
bool CountingPoll()
{
    ++gPollsAsked;
    return false;
}

}  // namespace

TEST(FileIterator, ALongReadAsksTheCancelPollAndStopsAtTheUsersWord)
{
    // 20000 lines of one token each; the poll is asked every 4096 lines read.
    std::string text;
    for (int i = 1; i <= 20000; ++i) text += std::to_string(i) + "\n";
    struct Case {
        const char* name;
        bool poll;
        int stopAt;
        int wantLines;  ///< lines read before the end or the stop
        bool wantStop;
    };
    for (const Case c : {Case{"no poll", false, 0, 20000, false}, Case{"never stopped", true, 0, 20000, false},
                         Case{"stopped at the third question", true, 3, 8192, true}}) {
        gPollsAsked = 0;
        gStopAtPoll = c.stopAt;
        std::istringstream in(text);
        KTools::FileIterator it(in, 0);
        int read = 0;
        bool stopped = false;
        {
            const KTools::CancelPollScope scope(c.poll ? (c.stopAt != 0 ? &CountingStopPoll : &CountingPoll) : nullptr);
            try {
                while (read < 20000) {
                    it.ReadLine();
                    ASSERT_EQ(std::string(it[0].CStr()), std::to_string(read + 1)) << c.name;
                    ++read;
                }
            } catch (const KTools::WorkCancelled&) {
                stopped = true;
            }
        }
        EXPECT_EQ(stopped, c.wantStop) << c.name;
        EXPECT_EQ(read, c.wantLines) << c.name;
        if (c.poll && !c.wantStop) {
            EXPECT_GE(gPollsAsked, 20000 / 4096) << c.name;
        }
    }
    gStopAtPoll = 0;
}
