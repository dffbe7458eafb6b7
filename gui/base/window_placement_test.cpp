// A pop-up beside its panel: each row's corner worked by hand on a 1280 x 1024 screen, and
// wherever there is room the pop-up and the panel (with the gap) do not meet. A message box's
// text on the screen: the lines worked by hand for a font of 10 px a character, and on a long
// refusal that no line is wider than the room and no word is lost.
#include "gui/base/window_placement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using KelPlace::Rect;

struct PlaceCase {
    const char* what;
    Rect panel;
    int width, height;
    int wantX, wantY;
    bool apart;  // room on one side: the pop-up keeps off the panel
};

TEST(WindowPlacement, BesideThePanelLeftFirstThenRightElseTheRoomierSide)
{
    const Rect screen{0, 0, 1280, 1024};
    const PlaceCase cases[] = {
        {"panel on the right of the screen: to its left", {1000, 100, 200, 600}, 300, 400, 692, 100, true},
        {"panel at the left edge: to its right", {10, 100, 200, 600}, 300, 400, 218, 100, true},
        {"just room on the left (300 of 300)", {308, 50, 200, 600}, 300, 400, 0, 50, true},
        {"one pixel short on the left", {307, 50, 200, 600}, 300, 400, 515, 50, true},
        {"panel low on the screen: moved up to the foot", {1000, 900, 200, 100}, 300, 400, 692, 624, true},
        {"taller than the screen: its top shown", {1000, 100, 200, 600}, 300, 1100, 692, 0, true},
        {"no room on either side, more on the left", {45, 0, 1200, 800}, 300, 400, 0, 0, false},
        {"no room on either side, more on the right", {20, 0, 1200, 800}, 300, 400, 980, 0, false},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect placed = KelPlace::BesidePanel(c.panel, c.width, c.height, screen);
        EXPECT_EQ(placed.x, c.wantX);
        EXPECT_EQ(placed.y, c.wantY);
        EXPECT_EQ(placed.width, c.width);
        EXPECT_EQ(placed.height, c.height);
        EXPECT_GE(placed.x, screen.x);
        EXPECT_LE(placed.Right(), screen.Right());
        if (c.apart) {
            EXPECT_TRUE(placed.Right() + KelPlace::kBesideGap <= c.panel.x ||
                        placed.x >= c.panel.Right() + KelPlace::kBesideGap);
        }
    }
}

using KelPlace::BoxRoom;
using KelPlace::Fit;
// A window grown past the screen's edge comes back onto it; each row's rectangle worked by hand
// on a 1600 x 900 screen.
TEST(WindowPlacement, AWindowIsHeldOnTheScreen)
{
    const Rect screen{0, 0, 1600, 900};
    struct Case {
        const char* what;
        Rect window;
        Rect want;
    };
    const Case cases[] = {
        {"inside: as it is", {500, 300, 600, 200}, {500, 300, 600, 200}},
        {"grown past the right edge: moved left", {650, 300, 1300, 200}, {300, 300, 1300, 200}},
        {"past the left edge: moved right", {-40, 300, 600, 200}, {0, 300, 600, 200}},
        {"wider than the screen: the screen's width at its left", {650, 300, 3020, 106}, {0, 300, 1600, 106}},
        {"past the foot: moved up", {500, 800, 600, 200}, {500, 700, 600, 200}},
        {"taller than the screen: its top shown", {500, 100, 600, 1000}, {500, 0, 600, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Rect held = KelPlace::HeldOnScreen(c.window, screen);
        EXPECT_EQ(held.x, c.want.x);
        EXPECT_EQ(held.y, c.want.y);
        EXPECT_EQ(held.width, c.want.width);
        EXPECT_EQ(held.height, c.want.height);
    }
    // A screen that does not start at 0 (a second monitor to the right).
    const Rect held = KelPlace::HeldOnScreen({3000, 0, 400, 100}, {1600, 0, 1600, 900});
    EXPECT_EQ(held.x, 2800);
}


// 10 px for each character (each UTF-8 lead byte), as a fixed-width font measures.
int TenPerCharacter(std::string_view text)
{
    int n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++n;
    return 10 * n;
}

// A text cut to the room it has, the mark "..." (30 px) counted in; widths of 10 px a character.
TEST(MessageFit, ATextIsCutToItsRoomWithAMark)
{
    struct Case {
        const char* what;
        const char* text;
        int maxWidth;
        const char* want;
    };
    const Case cases[] = {
        {"fits", "ccx: step 1", 110, "ccx: step 1"},
        {"one character over", "ccx: step 12", 110, "ccx: ste..."},
        {"room for the mark only", "abcdef", 35, "..."},
        {"less than the mark", "abcdef", 10, "..."},
        {"whole characters only", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 45, "\xc3\xa9..."},
        {"empty", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string cut = KelPlace::CutToWidth(c.text, c.maxWidth, TenPerCharacter);
        EXPECT_EQ(cut, c.want);
        if (std::string(c.want).size() > 3) {
            EXPECT_LE(TenPerCharacter(cut), c.maxWidth);
        }
    }
}

struct WrapCase {
    const char* what;
    const char* text;
    int maxWidth;
    std::vector<std::string> lines;
};

TEST(MessageFit, WrapsAtBlanksBreaksLongWordsAndKeepsTheTextsOwnLines)
{
    const WrapCase cases[] = {
        {"fits as it is", "Load check refused", 400, {"Load check refused"}},
        {"cut at the last blank that fits", "aaa bbb ccc", 70, {"aaa bbb", "ccc"}},
        {"just the width: one line", "aaa bbb", 70, {"aaa bbb"}},
        {"one pixel short: cut", "aaa bbb", 69, {"aaa", "bbb"}},
        {"a word wider than the line is broken", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"a long word after a short one starts a line", "ab abcdefgh", 40, {"ab", "abcd", "efgh"}},
        {"never inside a UTF-8 character", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 20,
         {"\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
        {"the text's own line ends, CR LF too", "one\r\ntwo\nthree", 400, {"one", "two", "three"}},
        {"leading blanks of a line kept", "    The full load schedule", 120, {"    The full", "load", "schedule"}},
        {"blanks between words on a line kept", "a  b", 100, {"a  b"}},
        {"blanks at a cut dropped", "aaa    bbb", 50, {"aaa", "bbb"}},
        {"an empty text is one empty line", "", 100, {""}},
        {"a final line end gives an empty last line", "x\n", 100, {"x", ""}},
        {"narrower than one character: one a line", "abc", 5, {"a", "b", "c"}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KelPlace::WrapLines(c.text, c.maxWidth, TenPerCharacter), c.lines);
    }
}

// The load check's refusal on one line, 3,000 px in the box's font: every line within the room,
// the characters besides the blanks all there in order, and every word that fits a line whole.
TEST(MessageFit, ALongRefusalLosesNoWordAndNoLineIsWider)
{
    std::string text = "Error: \nThe loads cannot be checked:";
    for (int i = 0; i < 30; ++i) text += " set LOAD_" + std::to_string(i) + " holds no node of the model;";
    text += " ways on: /a/very/long/path/without/any/blank/in/it/that/is/wider/than/the/line/itself.inp";
    const int room = 300;
    const std::vector<std::string> lines = KelPlace::WrapLines(text, room, TenPerCharacter);
    const auto unblanked = [](const std::string& s) {
        std::string out;
        for (const char c : s)
            if (c != ' ' && c != '\n') out += c;
        return out;
    };
    std::string joined;
    std::vector<std::string> wrappedWords;
    for (const std::string& line : lines) {
        EXPECT_LE(TenPerCharacter(line), room) << line;
        joined += line + "\n";
        std::istringstream in(line);
        for (std::string w; in >> w;) wrappedWords.push_back(w);
    }
    EXPECT_EQ(unblanked(joined), unblanked(text));
    EXPECT_GT(lines.size(), 10u);
    std::istringstream all(text);
    for (std::string w; all >> w;) {
        if (TenPerCharacter(w) > room) continue;  // the path: broken
        EXPECT_NE(std::find(wrappedWords.begin(), wrappedWords.end(), w), wrappedWords.end()) << w;
    }
}

struct FitCase {
    const char* what;
    std::string text;
    int lines;       // wrapped lines
    int shownRows;
    bool scrolls;
    int textWidth;
};

std::string Lines(int count, const std::string& line)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += (i > 0 ? "\n" : "") + line;
    return text;
}

std::string Words(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) text += (i > 0 ? " " : "") + std::string("abcd");
    return text;
}

// A 1600 x 1200 screen: the box up to 1440 x 1080; less 80 x 100 of chrome, 1360 px (136
// characters) of text and (1080 - 100) / 20 = 49 rows; scrolled, 134 characters (a 16 px bar
// beside them) and 48 rows with the note's row.
TEST(MessageFit, TheBoxTakesNineTenthsOfTheScreenAndScrollsBeyond)
{
    const BoxRoom room{1600, 1200, 80, 100, 20, 16};
    const FitCase cases[] = {
        {"60 words of 4: 27, 27 and 6 a line", Words(60), 3, 3, false, 1340},
        {"49 lines: all on the screen", Lines(49, "x"), 49, 49, false, 10},
        {"50 lines: scrolled, 48 rows shown", Lines(50, "x"), 50, 48, true, 10},
        {"136 characters fit unscrolled", Lines(3, std::string(136, 'a')), 3, 3, false, 1360},
        {"scrolled, 136 characters break at 134", Lines(50, std::string(136, 'a')), 100, 48, true, 1340},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Fit fit = KelPlace::FitText(c.text, room, TenPerCharacter);
        EXPECT_EQ(static_cast<int>(fit.lines.size()), c.lines);
        EXPECT_EQ(fit.shownRows, c.shownRows);
        EXPECT_EQ(fit.scrolls, c.scrolls);
        EXPECT_EQ(fit.textWidth, c.textWidth);
        EXPECT_LE(fit.textWidth + room.chromeWidth + (fit.scrolls ? room.scrollBarWidth : 0), 1440);
        EXPECT_LE(fit.shownRows * room.lineHeight + room.chromeHeight + (fit.scrolls ? room.lineHeight : 0), 1080);
    }
}

// A screen smaller than the chrome still shows a row of one character a line.
TEST(MessageFit, AScreenSmallerThanTheChromeShowsOneRow)
{
    const Fit fit = KelPlace::FitText("ab\ncd", BoxRoom{100, 100, 80, 100, 20, 16}, TenPerCharacter);
    EXPECT_TRUE(fit.scrolls);
    EXPECT_EQ(fit.shownRows, 1);
    EXPECT_EQ(fit.lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(MessageFit, TheNoteNamesWhereTheBoxsRecordWent)
{
    const KTools::List<KTools::String> none;
    const KTools::List<KTools::String> file{"/work/case/kel_warn_err.txt", "/other/log.txt"};
    const std::string inFile = KelPlace::KeptNote(file, true).CStr();
    EXPECT_NE(inFile.find("/work/case/kel_warn_err.txt"), std::string::npos) << inFile;
    EXPECT_EQ(inFile.find("/other/log.txt"), std::string::npos) << inFile;
    const std::string onStdErr = KelPlace::KeptNote(none, true).CStr();
    EXPECT_NE(onStdErr.find("standard error"), std::string::npos) << onStdErr;
    const std::string nowhere = KelPlace::KeptNote(none, false).CStr();
    EXPECT_EQ(nowhere.find("kept"), std::string::npos) << nowhere;  // nothing else holds it
}

}  // namespace
