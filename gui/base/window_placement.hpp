#pragma once
// Windows on the screen, free of any toolkit. Where a pop-up opened from a panel goes: beside the
// panel, never over it, so that the panel's buttons stay in reach while the pop-up is up. How a
// message box holds a text of any length: the text wrapped to a width the screen holds, and
// when it is taller than the screen allows, the rows shown at once (the rest scrolls) and the
// last line that says where the whole text is kept (the box measures its own font and frame and
// hands them in). Pixels of the screen, y down.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KelPlace {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    int Right() const { return x + width; }
    int Bottom() const { return y + height; }
};

/// The gap kept between the panel and the pop-up, room for the window manager's border.
constexpr int kBesideGap = 8;

/// The top-left corner for a pop-up of `width` x `height` opened from `panel`: to the left of the
/// panel when it fits there on `screen`, else to its right, top edges level (moved up as far as
/// the screen's foot needs). When it fits on neither side it goes to the side with more room,
/// held on the screen: it then covers as little of the panel as the screen allows.
Rect BesidePanel(const Rect& panel, int width, int height, const Rect& screen);

/// `window` moved onto `screen`: narrowed to the screen's width where it is wider, then moved
/// left (or right) just as far as its right (left) edge needs, and up or down likewise; the
/// height is kept (a window taller than the screen shows its top).
Rect HeldOnScreen(const Rect& window, const Rect& screen);

/// `text` whole when it is no wider than `maxWidth`, else its longest head (whole UTF-8
/// characters) that fits with "..." after it; "..." alone when not even one character does.
std::string CutToWidth(std::string_view text, int maxWidth, const std::function<int(std::string_view)>& width);

// ---- A message box's text on the screen ----
/// The share of the screen's width and height a message box may take.
constexpr double kMessageScreenShare = 0.9;

/// The pixel width of a run of text in the box's font.
using TextWidth = std::function<int(std::string_view)>;

/// `text` as lines no wider than `maxWidth`. Each of its own lines (LF; a CR before it dropped)
/// is cut at the last blank that keeps the part within the width, the blanks at a cut dropped;
/// a word wider than the width is broken between two characters (never inside a UTF-8
/// sequence), at least one character a line. The blanks that begin a line of the text are kept.
std::vector<std::string> WrapLines(std::string_view text, int maxWidth, const TextWidth& width);

/// What the box measured of itself, besides its text.
struct BoxRoom {
    int screenWidth = 0, screenHeight = 0;  ///< the root window's size
    int chromeWidth = 0;     ///< the box's width besides the text's own (icon, paddings, borders)
    int chromeHeight = 0;    ///< the box's height besides the text's own (buttons, paddings)
    int lineHeight = 1;      ///< the height of one line of the text
    int scrollBarWidth = 0;  ///< the width a vertical scroll bar takes from the text
};

/// How the text is shown.
struct Fit {
    std::vector<std::string> lines;  ///< the wrapped text
    int textWidth = 0;               ///< the widest line
    int shownRows = 0;               ///< the rows on the screen at once: all lines, unless it scrolls
    bool scrolls = false;            ///< more lines than the screen holds: the text scrolls and
                                     ///< one more row below it holds the note of KeptNote
};

/// The text wrapped to kMessageScreenShare of the screen's width (less the chrome), and the rows that
/// kMessageScreenShare of its height holds besides the chrome. A text of more lines scrolls: it is
/// wrapped again to leave room for the scroll bar, and one row is left for the note. At least
/// one row is shown.
Fit FitText(std::string_view text, const BoxRoom& room, const TextWidth& width);

/// The note under a text that scrolls, from where the box's own record of the whole text goes:
/// the first log file, else standard error, else only the scrolled text itself. Translated.
KTools::String KeptNote(const KTools::List<KTools::String>& logFiles, bool stdErr);

}  // namespace KelPlace
