/*
 * Exercises KTools::String from the outside with GoogleTest, covering storage, appending,
 * searching, editing, splitting, number and printf texts, paths and UTF-8 checking. Storage is
 * judged through IsInline(), Capacity() and the address CStr() returns: an unchanged address means
 * the buffer was kept, a capacity of length + 1 means it was sized to the text. Many tests walk a
 * table of rows in one loop and name the current row in the failure message. Two helpers turn a
 * List<String> into standard strings and pass a variadic call on to FormatV. The tests share no
 * state, and the one that switches the thread's locale puts it back before it checks anything.
 */
#include "ktools/base/string.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <utility>
#include <vector>

using KTools::List;
using KTools::String;

namespace {

// Copies the elements into standard strings, so that EXPECT_EQ can compare a whole list at once
// and print the fields when they differ. The copies do not depend on the list, which is often a
// temporary at the call.
std::vector<std::string> Texts(const List<String>& list)
{
    std::vector<std::string> out;
    for (const String& s : list) out.emplace_back(s.CStr());
    return out;
}

// The attribute sits on a declaration of its own because GCC rejects it after the declarator of a
// definition. The indices 1 and 2 say that the format is the first parameter and the checked
// arguments start at the second.
String FormatThrough(const char* format, ...) __attribute__((format(printf, 1, 2)));
String FormatThrough(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    String result = String::FormatV(format, args);
    // FormatV leaves the list open, so whoever called va_start must end it. The result waits in a
    // local because va_end has to run before the return.
    va_end(args);
    return result;
}

}  // namespace

// ---- storage ------------------------------------------------------------------------------

TEST(String, ConstructionPlacesShortTextsInlineAndLongOnesInExactHeapBuffers)
{
    const String empty;
    // The inline capacity of 14 counts the terminator, so 13 characters are the most an inline
    // text can hold.
    EXPECT_TRUE(empty.IsInline());
    EXPECT_EQ(empty.Capacity(), 14);
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_STREQ(empty.CStr(), "");

    const String thirteen("abcdefghijklm");  // 13 + terminator = 14 bytes: the last that fits
    EXPECT_TRUE(thirteen.IsInline());
    EXPECT_EQ(thirteen.Capacity(), 14);
    EXPECT_STREQ(thirteen.CStr(), "abcdefghijklm");

    const String fourteen("abcdefghijklmn");
    EXPECT_FALSE(fourteen.IsInline());
    EXPECT_EQ(fourteen.Capacity(), 15);
    EXPECT_STREQ(fourteen.c_str(), "abcdefghijklmn");

    const String null(static_cast<const char*>(nullptr));
    EXPECT_TRUE(null.IsEmpty());

    // A character literal has to reach the char constructor; through the int one the text would be
    // the character's code, "120".
    const String c('x');
    EXPECT_TRUE(c.IsInline());
    EXPECT_STREQ(c.CStr(), "x");
}

TEST(String, ConstructionFromFirstCharactersTakesIntAndSizeCountsAlike)
{
    const char* text = "abcdefghijklmnopqrstuvwxyz";
    const String byInt(text, 13);
    // Unsigned counts take a different branch of ClampCount than signed ones, so both kinds are
    // tried on each side of the inline limit.
    const String bySize(text, std::size_t{13});
    EXPECT_STREQ(byInt.CStr(), "abcdefghijklm");
    EXPECT_STREQ(bySize.CStr(), "abcdefghijklm");
    EXPECT_TRUE(byInt.IsInline());
    EXPECT_TRUE(bySize.IsInline());

    const String heapInt(text, 14);
    const String heapSize(text, std::size_t{14});
    EXPECT_STREQ(heapInt.CStr(), "abcdefghijklmn");
    EXPECT_EQ(heapInt.Capacity(), 15);
    EXPECT_EQ(heapSize.Capacity(), 15);

    const std::ptrdiff_t diff = 3;
    // The pointer from CStr() is good here although the String is a temporary, because the
    // temporary lives until the full expression, comparison included, has ended.
    EXPECT_STREQ(String(text, diff).CStr(), "abc");
    EXPECT_STREQ(String(text, 0).CStr(), "");
    EXPECT_STREQ(String(text, -4).CStr(), "");
    // A count beyond the text stops at its terminator instead of reading past it.
    EXPECT_STREQ(String("ab", 100).CStr(), "ab");
    // With a 64-bit size type this count is above the largest std::int64_t. ClampCount cuts it to
    // that maximum; a bare cast would turn it into -1, and a negative count gives the empty text
    // instead of "ab".
    EXPECT_STREQ(String("ab", std::numeric_limits<std::size_t>::max()).CStr(), "ab");
}

TEST(String, CopyOfHeapStringKeepsSourceCapacity)
{
    String source("a text of thirty characters...");
    // The 30 characters plus terminator make 31, the number that the later steps must find
    // unchanged.
    ASSERT_EQ(source.Capacity(), 31);
    source = "short";  // heap buffer kept, larger than the text
    EXPECT_FALSE(source.IsInline());
    EXPECT_EQ(source.Capacity(), 31);

    // A copy takes over the capacity of its heap source, not the size its text needs. Built from
    // the plain text "short", the String would be inline with capacity 14.
    const String copy(source);
    EXPECT_FALSE(copy.IsInline());
    EXPECT_EQ(copy.Capacity(), 31);
    EXPECT_STREQ(copy.CStr(), "short");
    // Each String owns its heap buffer alone, so the copy must have an address of its own; with a
    // shared one both destructors would release the same memory.
    EXPECT_NE(copy.CStr(), source.CStr());

    const String inlineSource("tiny");
    const String inlineCopy(inlineSource);
    EXPECT_TRUE(inlineCopy.IsInline());
    EXPECT_EQ(inlineCopy.Capacity(), 14);
}

TEST(String, CopyAssignmentFollowsTheBufferRules)
{
    // Inline target, long source: heap buffer of exactly length + 1.
    const String twenty("twenty characters...");
    const String xy("xy");
    const String thirty("a text of thirty characters...");
    const String thirteen("abcdefghijklm");
    String target("abc");
    target = twenty;
    EXPECT_FALSE(target.IsInline());
    EXPECT_EQ(target.Capacity(), 21);
    EXPECT_STREQ(target.CStr(), "twenty characters...");

    // Heap target with room: keeps its buffer, never returns inline.
    const char* before = target.CStr();
    target = xy;
    // The same address proves that the two characters were written into the 21-byte buffer already
    // there, although they would fit inline.
    EXPECT_EQ(target.CStr(), before);
    EXPECT_EQ(target.Capacity(), 21);
    EXPECT_STREQ(target.CStr(), "xy");

    // Heap target too small: a new buffer of exactly the needed size.
    target = thirty;
    EXPECT_EQ(target.Capacity(), 31);
    EXPECT_STREQ(target.CStr(), "a text of thirty characters...");

    // Inline target, source of 13 characters: stays inline.
    String small;
    small = thirteen;
    EXPECT_TRUE(small.IsInline());

    // Self-assignment changes nothing.
    String self("a text of thirty characters...");
    const String& alias = self;
    // Both names mean one object, so releasing or overwriting the target's storage before reading
    // the source would destroy the text being assigned.
    self = alias;
    EXPECT_STREQ(self.CStr(), "a text of thirty characters...");
    EXPECT_EQ(self.Capacity(), 31);
}

TEST(String, AssignmentFromItsOwnTextIsSafe)
{
    String heap("0123456789abcdefghij");
    // The source is the 15 characters from index 5 on, and they move to index 0 of the same
    // buffer. The ranges overlap, so the copy has to allow for that and the buffer must not be
    // released first.
    heap = heap.CStr() + 5;  // overlapping tail of its own buffer
    EXPECT_STREQ(heap.CStr(), "56789abcdefghij");

    String grow("0123456789");
    // Here source and destination are the very same address, this time in the inline buffer.
    grow = grow.CStr();
    EXPECT_STREQ(grow.CStr(), "0123456789");

    String reset("something");
    reset = static_cast<const char*>(nullptr);
    EXPECT_TRUE(reset.IsEmpty());
}

TEST(String, AssignmentOfFirstCharactersTakesTheCountRuleAndKeepsRoomyStorage)
{
    // Each row: the target's text before, the text and count assigned; the text after, and
    // whether the target's heap buffer (when it had one) is the one it keeps.
    struct Case {
        const char* before;
        const char* text;
        // Signed, so that the table can hold a negative count next to the ordinary ones.
        long long count;
        const char* after;
        // Also true for an inline target that stays inline, since the test compares the text's
        // address and IsInline() before and after.
        bool keepsBuffer;
    };
    // The rows meet the limits from both sides. "fifteen chars.." owns 16 bytes, so 30 characters
    // need a new buffer of 31; from "abc", 13 characters stay inline and 14 go to a heap buffer of
    // 15. In "ab\0cd" the count of 5 covers the inner NUL, yet copying ends there.
    const Case cases[] = {
        {"a text of thirty characters...", "1.000000000e-03, 2", 15, "1.000000000e-03", true},
        {"a text of thirty characters...", "xy", 100, "xy", true},  // stops at the terminator
        {"a text of thirty characters...", "ab\0cd", 5, "ab", true},
        {"a text of thirty characters...", "abc", 0, "", true},
        {"a text of thirty characters...", "abc", -3, "", true},
        {"a text of thirty characters...", nullptr, 4, "", true},
        {"fifteen chars..", "a text of thirty characters...", 30, "a text of thirty characters...", false},
        {"abc", "abcdefghijklm", 13, "abcdefghijklm", true},  // 13 characters still fit inline
        {"abc", "abcdefghijklmn", 14, "abcdefghijklmn", false},
    };
    for (const Case& c : cases) {
        String target(c.before);
        const bool wasInline = target.IsInline();
        // Taken before the assignment, which may release the buffer. Afterwards the address is
        // only compared, not read through.
        const char* buffer = target.CStr();
        target.Assign(c.text, c.count);
        EXPECT_STREQ(target.CStr(), c.after) << c.before << " <- " << (c.text ? c.text : "null") << ", " << c.count;
        if (c.keepsBuffer) {
            EXPECT_EQ(target.CStr(), buffer) << c.after;
            EXPECT_EQ(target.IsInline(), wasInline) << c.after;
        } else {
            EXPECT_EQ(target.Capacity(), static_cast<long long>(std::strlen(c.after)) + 1) << c.after;
        }
    }
    // Size types count alike, and a part of the String's own text may be assigned.
    String own("0123456789abcdefghij");
    // Characters 5 to 10 move to 0 to 5, and the terminator lands on index 6, which is itself part
    // of the source. Written before the copy, it would wipe out the '6' that still has to be
    // moved.
    own.Assign(own.CStr() + 5, std::size_t{6});
    EXPECT_STREQ(own.CStr(), "56789a");
}

TEST(String, MoveTakesHeapBufferAndCopiesInlineText)
{
    String heapSource("a text of thirty characters...");
    const char* buffer = heapSource.CStr();
    String moved(std::move(heapSource));
    // An equal address shows that the buffer changed owner without its characters being copied.
    EXPECT_EQ(moved.CStr(), buffer);
    EXPECT_EQ(moved.Capacity(), 31);
    EXPECT_TRUE(heapSource.IsInline());  // NOLINT: a moved-from String is defined as empty
    EXPECT_EQ(heapSource.Capacity(), 14);
    EXPECT_TRUE(heapSource.IsEmpty());
    // A moved-from String must be ready for use. These 12 characters fit the inline buffer it has
    // gone back to.
    heapSource += "usable again";
    EXPECT_STREQ(heapSource.CStr(), "usable again");

    String inlineSource("short");
    String movedInline(std::move(inlineSource));
    EXPECT_TRUE(movedInline.IsInline());  // points at its own inline buffer, not the source's
    EXPECT_STREQ(movedInline.CStr(), "short");
    EXPECT_TRUE(inlineSource.IsEmpty());
}

TEST(String, MoveAssignmentFreesOwnBufferAndLeavesSourceEmpty)
{
    String target("an older heap text of some length");
    String source("a text of thirty characters...");
    const char* buffer = source.CStr();
    target = std::move(source);
    EXPECT_EQ(target.CStr(), buffer);
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_TRUE(source.IsInline());

    String heapTarget("an older heap text of some length");
    String inlineSource("tiny");
    heapTarget = std::move(inlineSource);
    // Moving differs from copying here: copy assignment of a short text keeps the target's heap
    // buffer, while moving from an inline source takes the target back to its own inline buffer.
    EXPECT_TRUE(heapTarget.IsInline());
    EXPECT_EQ(heapTarget.Capacity(), 14);
    EXPECT_STREQ(heapTarget.CStr(), "tiny");
    EXPECT_TRUE(inlineSource.IsEmpty());

    String self("a text of thirty characters...");
    String& alias = self;
    // Without care for this case, taking the buffer and then emptying the source would empty the
    // only object there is.
    self = std::move(alias);
    EXPECT_STREQ(self.CStr(), "a text of thirty characters...");
}

// ---- appending and concatenation ----------------------------------------------------------

TEST(String, AppendGrowsToExactlyTheNeededSize)
{
    String s("abcdefghij");
    s += "klm";  // 13 characters: still inline
    EXPECT_TRUE(s.IsInline());
    s += String("n");  // 14 characters: heap of 15
    EXPECT_FALSE(s.IsInline());
    EXPECT_EQ(s.Capacity(), 15);
    // Growth is exact, with no spare room: 15 characters give a capacity of 16. Appending one
    // character at a time to a full buffer therefore needs a new buffer at every step.
    s += 'o';
    EXPECT_EQ(s.Capacity(), 16);
    s += "";
    EXPECT_EQ(s.Capacity(), 16);
    EXPECT_STREQ(s.CStr(), "abcdefghijklmno");

    s = "ab";  // buffer of 16 kept; appends fit without a new buffer
    const char* buffer = s.CStr();
    // Two characters plus twelve need 15 bytes with the terminator, which the kept buffer of 16
    // can hold.
    s += "cdefghijklmn";
    EXPECT_EQ(s.CStr(), buffer);
    EXPECT_EQ(s.Capacity(), 16);

    String self("abcdefgh");
    // Eight characters become sixteen, so the text leaves the inline buffer while that buffer is
    // also the source. The length and the bytes to append must be taken before the old storage is
    // given up.
    self += self;  // appending itself across the inline/heap switch
    EXPECT_STREQ(self.CStr(), "abcdefghabcdefgh");
    // The same from heap to heap: the old buffer has to live until both halves are copied. The 32
    // characters then need exactly 33 bytes.
    self += self;
    EXPECT_STREQ(self.CStr(), "abcdefghabcdefghabcdefghabcdefgh");
    EXPECT_EQ(self.Capacity(), 33);

    // The parentheses below make the second append act on the result of the first. It reaches this
    // object only because operator+= returns a reference to it, not a copy.
    String chained("x");
    (chained += "y") += 'z';
    EXPECT_STREQ(chained.CStr(), "xyz");
    chained += static_cast<const char*>(nullptr);
    // A text ends at its first NUL, so appending that character cannot lengthen it.
    chained += '\0';
    EXPECT_STREQ(chained.CStr(), "xyz");
}

TEST(String, ConcatenationAndComparison)
{
    const String a("left ");
    const String b("right");
    EXPECT_STREQ((a + b).CStr(), "left right");
    EXPECT_STREQ((a + "side").CStr(), "left side");
    // A literal on the left needs the free operator+, since a member function can take only a
    // String as its left operand.
    EXPECT_STREQ(("on the " + b).CStr(), "on the right");
    EXPECT_STREQ(a.CStr(), "left ");  // operands unchanged

    EXPECT_TRUE(b == "right");
    // Only String on the left is declared. C++20 rewrites this as b == "right", and likewise forms
    // the != below from operator==.
    EXPECT_TRUE("right" == b);
    EXPECT_TRUE(b == String("right"));
    EXPECT_FALSE(b == "Right");
    EXPECT_FALSE(b == "righ");
    EXPECT_TRUE(b != "rights");
    EXPECT_TRUE(String() == "");
    // Comparison treats a null pointer as the empty text, in line with construction and
    // assignment.
    EXPECT_TRUE(String() == static_cast<const char*>(nullptr));
}

// ---- queries and edits --------------------------------------------------------------------

TEST(String, FindAndCharAt)
{
    const String s("abcabc");
    EXPECT_EQ(s.Find(String("ca")), 2);
    // The literal becomes a temporary String through the implicit constructor and so reaches the
    // text overload of Find.
    EXPECT_EQ(s.Find("abc"), 0);
    EXPECT_EQ(s.Find("abd"), -1);
    EXPECT_EQ(s.Find('c'), 2);
    EXPECT_EQ(s.Find('z'), -1);
    EXPECT_EQ(s.Find('\0'), 6);
    EXPECT_EQ(String().Find('a'), -1);

    EXPECT_EQ(s.CharAt(0), 'a');
    EXPECT_EQ(s.CharAt(5), 'c');
    // Index 6 equals the length and is already outside, like -1 and 1000. A caller can thus scan
    // until it gets 0 without asking for the length.
    EXPECT_EQ(s.CharAt(6), 0);
    EXPECT_EQ(s.CharAt(-1), 0);
    EXPECT_EQ(s.CharAt(1000), 0);
}

TEST(String, SubstringTakesHalfOpenRangesAndClampsTheEnd)
{
    struct Case {
        const char* text;
        int start;
        int end;
        const char* expected;
    };
    // The end is settled first, then the start is clamped into [0, end]. For "abcdef" with 8 and
    // 9, the end drops to 6 and the start follows it to 6, leaving nothing. The last row yields 16
    // characters, so its result needs the heap.
    const Case cases[] = {
        {"abcdef", 2, -1, "cdef"},  {"abcdef", 1, 3, "bc"},    {"abcdef", 0, 6, "abcdef"},
        {"abcdef", 3, 3, ""},       {"abcdef", 6, -1, ""},     {"abcdef", 4, 100, "ef"},
        {"abcdef", 0, -7, "abcdef"}, {"", 0, -1, ""},          {"abcdef", 8, 9, ""},
        {"abcdefghijklmnopqrst", 2, 18, "cdefghijklmnopqr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " [" << c.start << ", " << c.end << ")");
        EXPECT_STREQ(String(c.text).Substring(c.start, c.end).CStr(), c.expected);
    }
}

TEST(String, CaseMappingTouchesOnlyAsciiLetters)
{
    // The signs @ [ ` { are the direct neighbours of A, Z, a and z, so a range that is off by one
    // would change them. The bytes C4 and E4 differ by 0x20 just as an ASCII letter pair does, yet
    // must stay as they are.
    const String s("Mixed Case 09_@[`{\xC4\xE4");
    EXPECT_STREQ(s.ToLower().CStr(), "mixed case 09_@[`{\xC4\xE4");
    EXPECT_STREQ(s.ToUpper().CStr(), "MIXED CASE 09_@[`{\xC4\xE4");
    EXPECT_STREQ(s.CStr(), "Mixed Case 09_@[`{\xC4\xE4");  // copies leave the source alone

    String inPlace("Abc.DEF");
    inPlace.MakeLower();
    EXPECT_STREQ(inPlace.CStr(), "abc.def");
    inPlace.MakeUpper();
    EXPECT_STREQ(inPlace.CStr(), "ABC.DEF");

    String path("a/b/c.txt");
    path.Replace('/', '_');
    EXPECT_STREQ(path.CStr(), "a_b_c.txt");
    path.Replace('\0', 'x');  // the terminator is not part of the text
    EXPECT_STREQ(path.CStr(), "a_b_c.txt");

    String unix("dir/sub/file");
    unix.ToBackslashes();
    EXPECT_STREQ(unix.CStr(), "dir\\sub\\file");
}

// ---- splitting and joining ----------------------------------------------------------------

TEST(String, SplitKeepsEveryFieldIncludingEmptyOnes)
{
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {",", {"", ""}},
        {",a", {"", "a"}},
        {" x , y ", {" x ", " y "}},
        {"one,two,three,four,five,six,seven,eight", {"one", "two", "three", "four", "five", "six", "seven", "eight"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Texts(String(c.text).Split(',')), c.fields);
    }
    // NUL cannot occur inside a text, so this separator is never found and the whole text comes
    // back as one field.
    EXPECT_EQ(Texts(String("a b").Split('\0')), (std::vector<std::string>{"a b"}));
}

TEST(String, SplitWhitespaceCutsAtBlanksTabsAndLineFeedsOnly)
{
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    // The carriage return stays in its token, so lines ending in "\r\n" give a last token such as
    // "a\r". Blanks at either end and runs of them leave no empty token, unlike Split.
    const Case cases[] = {
        {"  a\tb \n", {"a", "b"}},
        {"a\r\nb", {"a\r", "b"}},
        {"", {}},
        {" \t\n ", {}},
        {"one", {"one"}},
        {"1.5e3   -2\t\t3", {"1.5e3", "-2", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const String s(c.text);
        EXPECT_EQ(Texts(s.SplitWhitespace()), c.tokens);
        EXPECT_EQ(Texts(s.SplitWhite()), c.tokens);
        EXPECT_EQ(Texts(s.SplitWords()), c.tokens);
    }
}

TEST(String, JoinIsTheInverseOfSplit)
{
    // An empty list and the empty text belong together in both directions, since splitting ""
    // gives no field.
    EXPECT_STREQ(String::Join(List<String>(), ',').CStr(), "");
    List<String> one;
    one.Append("only");
    EXPECT_STREQ(String::Join(one, ',').CStr(), "only");

    // Empty fields must survive for the way back: "a," splits into "a" and "", and joining puts
    // the comma between them again.
    const char* texts[] = {"a,,b", "a,", ",", "x,y,z", "a long field that needs the heap,b"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_STREQ(String::Join(String(text).Split(','), ',').CStr(), text);
    }
}

// ---- number texts -------------------------------------------------------------------------

// The expected text of each value comes from the C library with the format picked by hand from
// the rule: fixed for zero and when trunc(log10|x|) lies in [-5, 5], exponent otherwise.
TEST(String, DoubleTextChoosesFixedOrExponentFormLikeTheCLibrary)
{
    const char* kFixed = "%12.6f";
    const char* kExp = "%12.6e";
    struct Case {
        double value;
        const char* format;
    };
    // The logarithm is cut toward zero, which makes the limits uneven. For 1.01e-6 it is about
    // -5.996, cut to -5, hence fixed; for 9.9e-7 it is about -6.004, cut to -6, hence exponent.
    // 999999.5 gives just under 6, cut to 5, and stays fixed. Zero has no finite logarithm and is
    // fixed by its own rule.
    const Case cases[] = {
        {1e-9, kExp},        {3.7e-9, kExp},       {1e-8, kExp},        {5.5e-8, kExp},
        {1e-7, kExp},        {9.9e-7, kExp},       {5e-7, kExp},        {1e-6, kExp},
        {1.01e-6, kFixed},   {3.7e-6, kFixed},     {9.9e-6, kFixed},    {1e-5, kFixed},
        {2e-5, kFixed},      {1e-4, kFixed},       {4.2e-3, kFixed},    {0.5, kFixed},
        {1.0, kFixed},       {9.99, kFixed},       {123.456, kFixed},   {12345.678, kFixed},
        {1e5, kFixed},       {999999.5, kFixed},   {1e6, kExp},         {1234567.0, kExp},
        {1e7, kExp},         {9.87e8, kExp},       {1e9, kExp},         {-1e-9, kExp},
        {-3.7e-6, kFixed},   {-2.5, kFixed},       {-999999.0, kFixed}, {-1e6, kExp},
        {-1e9, kExp},        {0.0, kFixed},        {-0.0, kFixed},
        {std::numeric_limits<double>::infinity(), kExp},
        {-std::numeric_limits<double>::infinity(), kExp},
        {std::numeric_limits<double>::quiet_NaN(), kExp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " by " << c.format);
        char expected[64];
        std::snprintf(expected, sizeof expected, c.format, c.value);
        EXPECT_STREQ(String(c.value).CStr(), expected);
    }
}

TEST(String, NumberTextsMatchTheDocumentedExamples)
{
    EXPECT_STREQ(String(0.0).CStr(), "    0.000000");
    EXPECT_STREQ(String(1e6).CStr(), "1.000000e+06");
    EXPECT_STREQ(String(-2.5).CStr(), "   -2.500000");
    EXPECT_STREQ(String(123.456).CStr(), "  123.456000");
    // The width of 12 is a minimum, not a limit: this text has 13 characters and is not shortened.
    EXPECT_STREQ(String(999999.5).CStr(), "999999.500000");
    EXPECT_STREQ(String(0.00002).CStr(), "    0.000020");
    EXPECT_STREQ(String(0.0000005).CStr(), "5.000000e-07");
    EXPECT_TRUE(String(123.456).IsInline());  // a width-12 number text needs no heap
    EXPECT_STREQ(String(std::numeric_limits<double>::infinity()).CStr(), "         inf");

    EXPECT_STREQ(String(0).CStr(), "0");
    EXPECT_STREQ(String(-42).CStr(), "-42");
    // The magnitude of the smallest int does not fit an int, so forming the digits by negating the
    // value first would overflow.
    EXPECT_STREQ(String(std::numeric_limits<int>::min()).CStr(), "-2147483648");
    EXPECT_STREQ(String(std::numeric_limits<int>::max()).CStr(), "2147483647");
}

// A user locale with a decimal comma must not leak into number texts.
TEST(String, NumberTextsIgnoreTheThreadLocale)
{
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"};
    locale_t comma = static_cast<locale_t>(nullptr);
    for (const char* name : names) {
        // Systems spell locale names differently, and newlocale returns null for one that is not
        // installed, so the first name that works is taken.
        comma = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
        if (comma != static_cast<locale_t>(nullptr)) break;
    }
    // FAIL() leaves the test at this point, before the thread's locale has been touched, so there
    // is nothing to restore.
    if (comma == static_cast<locale_t>(nullptr))
        FAIL() << "no locale with a decimal comma installed (make deps generates de_DE.UTF-8)";
    // uselocale affects the calling thread only and returns the locale that was in force, which is
    // needed to switch back.
    const locale_t previous = uselocale(comma);
    const String fixed(-2.5);
    const String exponent(1e6);
    const String formatted = String::Format("%.2f|%g", 1.25, 0.5);
    // The order matters: a locale object must not be freed while it is still the thread's current
    // one. The texts were built under the comma locale and are checked only after the switch back.
    uselocale(previous);
    freelocale(comma);
    EXPECT_STREQ(fixed.CStr(), "   -2.500000");
    EXPECT_STREQ(exponent.CStr(), "1.000000e+06");
    EXPECT_STREQ(formatted.CStr(), "1.25|0.5");
}

// ---- formatting ---------------------------------------------------------------------------

TEST(String, FormatBuildsPrintfStyleTexts)
{
    EXPECT_STREQ(String::Format("coord_sys_%d", 12).CStr(), "coord_sys_12");
    EXPECT_STREQ(String::Format("%s_%d", "front_nodes", 3).CStr(), "front_nodes_3");
    // %.15g drops trailing zeros, so -2.0 appears as "-2" and 0.1 without rounding noise.
    EXPECT_STREQ(String::Format("[%.15g,%.15g]", 0.1, -2.0).CStr(), "[0.1,-2]");
    EXPECT_STREQ(String::Format("%6.4f", 0.25).CStr(), "0.2500");
    EXPECT_STREQ(String::Format("%d%d%d", 1, 0, 0).CStr(), "100");
    EXPECT_STREQ(String::Format("%s", "").CStr(), "");
    EXPECT_STREQ(FormatThrough("%s - %s", "a", "b").CStr(), "a - b");
}

TEST(String, FormatCutsOutputBeyondFormatLengthPlus1022)
{
    // "<%s>" has 4 characters: up to 1026 characters of output survive.
    struct Case {
        int argLength;
        int expectedLength;
    };
    // The limit is 4 + 1022 = 1026. An argument of 1024 characters plus the two brackets just
    // fits; with 1025 the output would be 1027, and the closing bracket is lost.
    const Case cases[] = {{1023, 1025}, {1024, 1026}, {1025, 1026}, {5000, 1026}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argLength);
        const std::string arg(static_cast<std::size_t>(c.argLength), 'x');
        const String viaFormat = String::Format("<%s>", arg.c_str());
        const String viaList = FormatThrough("<%s>", arg.c_str());
        const std::string full = "<" + arg + ">";
        EXPECT_EQ(viaFormat.Length(), c.expectedLength);
        // The length alone would not show which part was dropped. Comparing with the front of the
        // full text proves that only the tail is cut.
        EXPECT_EQ(std::string(viaFormat.CStr()), full.substr(0, static_cast<std::size_t>(c.expectedLength)));
        EXPECT_TRUE(viaList == viaFormat);
    }
}

// ---- file paths ---------------------------------------------------------------------------

TEST(String, PathPartsSplitDriveDirectoryNameAndExtension)
{
    struct Case {
        const char* path;
        const char* fileName;
        const char* baseName;
        const char* extension;
        const char* stripExtension;
        const char* dirName;
    };
    // A root keeps its separator, because "C:\\" and "C:" are different places. The dot in "a.b/c"
    // belongs to the directory and gives no extension. "x." has an empty extension but still loses
    // its dot, while ".bashrc" keeps its own. In "1:x.y" the digit is no drive letter, so the
    // colon stays in the name.
    const Case cases[] = {
        {"C:\\dir\\sub\\file.tar.gz", "file.tar.gz", "file.tar", "gz", "C:\\dir\\sub\\file.tar", "C:\\dir\\sub"},
        {"C:\\file.txt", "file.txt", "file", "txt", "C:\\file", "C:\\"},
        {"C:file.txt", "file.txt", "file", "txt", "C:file", "C:"},
        {"/file", "file", "file", "", "/file", "/"},
        {"file", "file", "file", "", "file", ""},
        {"dir/", "", "", "", "dir/", "dir"},
        {"dir/.bashrc", ".bashrc", ".bashrc", "", "dir/.bashrc", "dir"},
        {"a.b/c", "c", "c", "", "a.b/c", "a.b"},
        {"x.", "x.", "x", "", "x", ""},
        {"", "", "", "", "", ""},
        {"/home/user/model.CDB", "model.CDB", "model", "CDB", "/home/user/model", "/home/user"},
        {"dir\\sub/mixed.inp", "mixed.inp", "mixed", "inp", "dir\\sub/mixed", "dir\\sub"},
        {".bashrc", ".bashrc", ".bashrc", "", ".bashrc", ""},
        {".a.b", ".a.b", ".a", "b", ".a", ""},
        {"C:", "", "", "", "C:", "C:"},
        {"/", "", "", "", "/", "/"},
        {"1:x.y", "1:x.y", "1:x", "y", "1:x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const String p(c.path);
        EXPECT_STREQ(p.FileName().CStr(), c.fileName);
        EXPECT_STREQ(p.BaseName().CStr(), c.baseName);
        EXPECT_STREQ(p.Extension().CStr(), c.extension);
        EXPECT_STREQ(p.StripExtension().CStr(), c.stripExtension);
        EXPECT_STREQ(p.DirName().CStr(), c.dirName);
    }
}

// Cases from Unicode's table of well-formed byte sequences, at the edges of each range.
TEST(String, WellFormedUtf8FollowsUnicodesTableOfSequences)
{
    // An anonymous type is enough for a table used only here. The rows are NUL-terminated
    // literals, so none of them can carry a NUL byte as part of its text.
    const struct {
        const char* bytes;
        bool wellFormed;
    } cases[] = {
        {"", true},
        {"plain ascii", true},
        {"caf\xc3\xa9", true},               // U+00E9
        {"\xe2\x82\xac", true},              // U+20AC
        {"\xf0\x9f\x98\x80", true},          // U+1F600
        {"\xf4\x8f\xbf\xbf", true},          // U+10FFFF, the last code point
        {"\xed\x9f\xbf", true},              // U+D7FF, just below the surrogates
        {"\xc0\xaf", false},                 // overlong '/'
        {"\xc1\xbf", false},                 // overlong
        {"\xe0\x9f\xbf", false},             // overlong three-byte form
        {"\xed\xa0\x80", false},             // U+D800, a surrogate
        {"\xf0\x8f\xbf\xbf", false},         // overlong four-byte form
        {"\xf4\x90\x80\x80", false},         // beyond U+10FFFF
        {"\xf5\x80\x80\x80", false},         // no sequence starts with F5
        {"x\xff", false},
        {"\x80", false},                     // a continuation byte alone
        {"caf\xc3", false},                  // cut inside a sequence
        {"\xe2\x82", false},
        {"\xe2\x28\xa1", false},             // a broken continuation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The text must hold complete sequences up to its end: "caf\xc3" fails because C3 calls
        // for one more byte and the text stops there.
        EXPECT_EQ(KTools::IsWellFormedUtf8(KTools::String(c.bytes)), c.wellFormed);
    }
}
