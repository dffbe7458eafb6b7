#include "gui/base/window_placement.hpp"

#include <algorithm>
#include <cmath>

#include "ktools/io/message_catalog.hpp"

namespace KelPlace {

Rect BesidePanel(const Rect& panel, const int width, const int height, const Rect& screen)
{
    Rect placed;
    placed.width = width;
    placed.height = height;
    // Level with the panel's top, but on the screen: the foot first, then the top (a pop-up taller
    // than the screen shows its top).
    placed.y = std::max(std::min(panel.y, screen.Bottom() - height), screen.y);
    const int leftX = panel.x - kBesideGap - width;
    const int rightX = panel.Right() + kBesideGap;
    const int roomLeft = panel.x - kBesideGap - screen.x;
    const int roomRight = screen.Right() - rightX;
    if (roomLeft >= width) {
        placed.x = leftX;
    } else if (roomRight >= width) {
        placed.x = rightX;
    } else if (roomLeft >= roomRight) {
        placed.x = screen.x;
    } else {
        placed.x = std::max(screen.Right() - width, screen.x);
    }
    return placed;
}

Rect HeldOnScreen(const Rect& window, const Rect& screen)
{
    Rect held = window;
    held.width = std::min(window.width, screen.width);
    held.x = std::max(std::min(window.x, screen.Right() - held.width), screen.x);
    held.y = std::max(std::min(window.y, screen.Bottom() - held.height), screen.y);
    return held;
}

// ---- A message box's text on the screen ----
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The length of the UTF-8 sequence that starts at `at` (a stray continuation byte counts one).
std::size_t SequenceLength(std::string_view s, std::size_t at)
{
    std::size_t n = 1;
    while (at + n < s.size() && (static_cast<unsigned char>(s[at + n]) & 0xC0u) == 0x80u) ++n;
    return n;
}

// The longest head of `word` that fits `maxWidth`, whole characters, at least one.
std::size_t FittingHead(std::string_view word, int maxWidth, const TextWidth& width)
{
    std::size_t head = SequenceLength(word, 0);
    while (head < word.size()) {
        const std::size_t next = head + SequenceLength(word, head);
        if (width(word.substr(0, next)) > maxWidth) break;
        head = next;
    }
    return head;
}

// One line of the text (no line feed in it) as lines of the width, appended to `out`.
void WrapOneLine(std::string_view line, int maxWidth, const TextWidth& width, std::vector<std::string>& out)
{
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) ++at;
    std::string current(line.substr(0, at));  // the blanks that begin the line stay
    bool hasWord = false;
    while (at < line.size()) {
        // The blanks before the next word, then the word.
        const std::size_t gapStart = at;
        while (at < line.size() && IsBlank(line[at])) ++at;
        const std::string_view gap = line.substr(gapStart, at - gapStart);
        const std::size_t wordStart = at;
        while (at < line.size() && !IsBlank(line[at])) ++at;
        std::string_view word = line.substr(wordStart, at - wordStart);
        if (word.empty()) {  // blanks that end the line are kept where they fit
            if (width(current + std::string(gap)) <= maxWidth) current += gap;
            break;
        }
        const std::string joined = current + std::string(hasWord ? gap : std::string_view()) + std::string(word);
        if (width(joined) <= maxWidth) {
            current = joined;
            hasWord = true;
            continue;
        }
        if (hasWord) {  // the cut: the line ends before the blanks, the word starts the next
            out.push_back(current);
            current.clear();
            hasWord = false;
        }
        // The word on a line of its own (after any leading blanks); a word wider than the line
        // is broken.
        while (width(current + std::string(word)) > maxWidth) {
            const int room = maxWidth - (current.empty() ? 0 : width(current));
            if (!current.empty() && room < width(word.substr(0, SequenceLength(word, 0)))) {
                out.push_back(current);  // not even one character beside the leading blanks
                current.clear();
                continue;
            }
            const std::size_t head = FittingHead(word, current.empty() ? maxWidth : room, width);
            if (head == word.size()) break;  // one character wider than the line: a line of its own
            out.push_back(current + std::string(word.substr(0, head)));
            current.clear();
            word.remove_prefix(head);
        }
        current += word;
        hasWord = true;
    }
    out.push_back(current);
}

}  // namespace

std::string CutToWidth(std::string_view text, const int maxWidth, const std::function<int(std::string_view)>& width)
{
    if (width(text) <= maxWidth) return std::string(text);
    constexpr std::string_view kMark = "...";
    std::size_t head = 0;
    while (head < text.size()) {
        const std::size_t next = head + SequenceLength(text, head);
        if (width(std::string(text.substr(0, next)) + std::string(kMark)) > maxWidth) break;
        head = next;
    }
    return std::string(text.substr(0, head)) + std::string(kMark);
}

std::vector<std::string> WrapLines(std::string_view text, int maxWidth, const TextWidth& width)
{
    std::vector<std::string> out;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find('\n', begin);
        std::string_view line = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        WrapOneLine(line, std::max(1, maxWidth), width, out);
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return out;
}

Fit FitText(std::string_view text, const BoxRoom& room, const TextWidth& width)
{
    const int lineHeight = std::max(1, room.lineHeight);
    const int boxWidth = static_cast<int>(std::floor(kMessageScreenShare * room.screenWidth));
    const int boxHeight = static_cast<int>(std::floor(kMessageScreenShare * room.screenHeight));
    const int textWidth = std::max(1, boxWidth - room.chromeWidth);
    Fit fit;
    fit.lines = WrapLines(text, textWidth, width);
    const int rows = std::max(1, (boxHeight - room.chromeHeight) / lineHeight);
    if (static_cast<int>(fit.lines.size()) <= rows) {
        fit.shownRows = static_cast<int>(fit.lines.size());
    } else {
        fit.scrolls = true;
        fit.lines = WrapLines(text, std::max(1, textWidth - room.scrollBarWidth), width);
        const int scrolledRows = std::max(1, (boxHeight - room.chromeHeight - lineHeight) / lineHeight);
        fit.shownRows = std::min(scrolledRows, static_cast<int>(fit.lines.size()));
    }
    for (const std::string& line : fit.lines) fit.textWidth = std::max(fit.textWidth, width(line));
    return fit;
}

KTools::String KeptNote(const KTools::List<KTools::String>& logFiles, bool stdErr)
{
    if (logFiles.Count() > 0)
        return KTools::String::Format(KTools::Translate("The whole text is also kept in %s."), logFiles[0].CStr());
    if (stdErr) return KTools::Translate("The whole text is also written on standard error.");
    return KTools::Translate("Scroll to read the whole text.");
}

}  // namespace KelPlace
