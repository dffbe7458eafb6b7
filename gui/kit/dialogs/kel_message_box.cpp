// The message box, its three built-in icons and the shortcuts that show them.
#include "gui/kit/dialogs/kel_message_box.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/base/window_placement.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/dialogs/window_closing.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

// The built-in icons as GIF data (32 x 32, four or five colours, light grey transparent).
const FXuchar k_errorGif[] = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x20, 0x00, 0x20, 0x00, 0xf1, 0x03,
      0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00, 0xc0, 0xc0, 0xc0, 0xff, 0xff,
      0xff, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
      0x00, 0x00, 0x20, 0x00, 0x20, 0x00, 0x00, 0x02, 0x96, 0x94, 0x8f, 0xa9,
      0xcb, 0x0c, 0x0f, 0x5f, 0x9b, 0x27, 0x5a, 0x48, 0x97, 0x0d, 0xbc, 0xdb,
      0x6c, 0x44, 0xdd, 0x48, 0x46, 0x14, 0x44, 0xa6, 0xa5, 0xe4, 0x3c, 0xea,
      0xeb, 0xb1, 0x8a, 0x0b, 0xd7, 0x32, 0x42, 0xd7, 0x36, 0x30, 0x03, 0xe9,
      0x30, 0xf8, 0x05, 0x57, 0x89, 0x5c, 0x07, 0x08, 0x1c, 0x21, 0x87, 0xa3,
      0x9b, 0x31, 0xb0, 0x4c, 0x42, 0xa3, 0xc4, 0xd0, 0x33, 0x8a, 0x45, 0xae,
      0x78, 0x82, 0x27, 0x27, 0x4b, 0x4d, 0xb1, 0xbc, 0x5f, 0x30, 0xb3, 0x4a,
      0x2e, 0x63, 0x61, 0x63, 0xdf, 0x0b, 0xcc, 0xe6, 0xa6, 0xcd, 0xe7, 0xa6,
      0xdc, 0x4d, 0xa2, 0x4b, 0xd1, 0x57, 0xfd, 0x9e, 0x83, 0x61, 0x95, 0x17,
      0xb6, 0x66, 0x87, 0x83, 0x77, 0xa4, 0x95, 0xf8, 0x07, 0xc8, 0x55, 0x81,
      0x58, 0x26, 0x24, 0xe6, 0xf8, 0xa8, 0xa3, 0x73, 0x53, 0x69, 0xa9, 0x82,
      0xf9, 0x08, 0xa9, 0x19, 0xa8, 0x91, 0xf6, 0x02, 0xda, 0x22, 0x1a, 0xc3,
      0x59, 0xea, 0xf5, 0x01, 0x72, 0x78, 0x61, 0xc2, 0x1a, 0x7a, 0x01, 0x3b,
      0x0b, 0x52, 0x00, 0x00, 0x3b
};
const FXuchar k_infoGif[] = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x20, 0x00, 0x20, 0x00, 0xf2, 0x04,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xc0, 0xc0, 0xc0, 0xe0, 0xe0,
      0xe0, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
      0x00, 0x00, 0x20, 0x00, 0x20, 0x00, 0x00, 0x03, 0x8a, 0x28, 0xba, 0xdc,
      0xfe, 0x30, 0xca, 0xc9, 0x80, 0xbd, 0x38, 0x67, 0x79, 0x89, 0xff, 0x60,
      0xf8, 0x5d, 0x8f, 0x25, 0x9e, 0x28, 0x61, 0x39, 0x40, 0x4a, 0x04, 0x70,
      0xe0, 0x02, 0x8d, 0x99, 0xc6, 0x72, 0xba, 0x2e, 0xad, 0x8b, 0xbb, 0xaa,
      0x0a, 0x70, 0x38, 0x12, 0x12, 0x87, 0x34, 0xde, 0x0d, 0x97, 0xd3, 0x19,
      0x4f, 0xcc, 0x26, 0x2a, 0xa9, 0xe8, 0x2d, 0x61, 0x40, 0xaa, 0xc0, 0x8a,
      0xfa, 0xcd, 0x9e, 0xdd, 0x58, 0x16, 0x0c, 0x15, 0x7f, 0x95, 0x3e, 0xb3,
      0x13, 0x5d, 0x8e, 0xae, 0xab, 0x5c, 0x50, 0x14, 0x7b, 0xda, 0xf1, 0x06,
      0xf8, 0xbc, 0x7e, 0xcf, 0xcf, 0x6b, 0xab, 0x7d, 0x81, 0x82, 0x7f, 0x70,
      0x2d, 0x1a, 0x36, 0x75, 0x76, 0x25, 0x88, 0x2a, 0x87, 0x1b, 0x14, 0x88,
      0x8a, 0x14, 0x11, 0x56, 0x92, 0x93, 0x10, 0x3d, 0x96, 0x97, 0x25, 0x8d,
      0x9b, 0x90, 0x24, 0x9e, 0x13, 0xa0, 0xa1, 0x1c, 0x84, 0xa4, 0xa7, 0xa8,
      0xa9, 0x0c, 0x09, 0x00, 0x3b
};
const FXuchar k_warningGif[] = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x20, 0x00, 0x20, 0x00, 0xf2, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x80, 0x80, 0x00, 0xff, 0xff, 0x00, 0xc0, 0xc0,
      0xc0, 0xe0, 0xe0, 0xe0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
      0x00, 0x00, 0x20, 0x00, 0x20, 0x00, 0x00, 0x03, 0x8c, 0x38, 0xba, 0xdc,
      0xfe, 0x30, 0xca, 0x49, 0x47, 0x08, 0x35, 0xab, 0x7b, 0x75, 0xe5, 0x98,
      0x27, 0x5d, 0x82, 0xd0, 0x89, 0x50, 0x50, 0x96, 0x21, 0xda, 0x90, 0xeb,
      0xe9, 0x2e, 0xea, 0xca, 0xce, 0x74, 0x6d, 0xcb, 0x6e, 0x0d, 0xfc, 0x80,
      0xdb, 0x0c, 0x06, 0x0c, 0x9a, 0x5a, 0x1e, 0x98, 0xa0, 0x18, 0x43, 0x66,
      0x94, 0x4c, 0x96, 0x93, 0xa2, 0x5c, 0x02, 0x77, 0xd3, 0x91, 0xce, 0xfa,
      0xc3, 0x6a, 0xaa, 0x5c, 0x63, 0xf3, 0x69, 0x2b, 0x45, 0x77, 0x9f, 0xad,
      0xf9, 0x5a, 0xe6, 0xa5, 0xca, 0xeb, 0x2e, 0x3c, 0xcb, 0x00, 0xc7, 0xc5,
      0xde, 0x94, 0x1a, 0xce, 0x97, 0xea, 0xfb, 0x80, 0x63, 0x0e, 0x76, 0x2b,
      0x67, 0x73, 0x53, 0x84, 0x77, 0x80, 0x6e, 0x89, 0x8a, 0x8b, 0x48, 0x8d,
      0x81, 0x6d, 0x2d, 0x91, 0x92, 0x93, 0x1b, 0x20, 0x99, 0x9a, 0x9b, 0x9b,
      0x16, 0x9c, 0x9f, 0xa0, 0x20, 0x0a, 0x04, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8,
      0xa9, 0x04, 0x38, 0x14, 0x09, 0x00, 0x3b
};

constexpr FXColor kTransparentGrey = FXRGB(192, 192, 192);
constexpr FXuint kButtonFrame = FRAME_RAISED | FRAME_THICK;

// Build uses this for the button labels alone; caption and message text bypass it.
FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Puts the newline before each line except the first, so {"a", "b"} gives "a\nb" and an empty list
// gives an empty string. A newline at the end would make the label one blank row taller than the
// rows counted for it.
FXString JoinLines(const std::vector<std::string>& lines)
{
    FXString text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i].c_str();
    }
    return text;
}

}  // namespace

// The first entry covers the whole id range from Yes to Skip All, so those ids must stay
// contiguous and in that order. A button id added between them is handled with no new entry, while
// one added after Skip All needs the range widened. The second entry takes the dialog box's own
// cancel command, which the Escape key sends, away from the base class.
FXDEFMAP(KELMessageBox) KELMessageBoxMap[] = {
    FXMAPFUNCS(SEL_COMMAND, KELMessageBox::ID_CLICKED_YES, KELMessageBox::ID_CLICKED_SKIPALL,
               KELMessageBox::onCmdClicked),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_CANCEL, KELMessageBox::onCmdCancel),
};

FXIMPLEMENT(KELMessageBox, FXDialogBox, KELMessageBoxMap, ARRAYNUMBER(KELMessageBoxMap))

KELMessageBox::KELMessageBox(FXWindow* owner, const KTools::String& caption, const FXString& text, FXIcon* icon,
                             bool mathText, FXuint options, FXint x, FXint y, int level)
    : FXDialogBox(owner, caption.CStr(), KelKit::WithCloseButton(options | DECOR_TITLE | DECOR_BORDER), x, y, 0, 0, 0, 0,
                  0, 0, 4, 4),
      logLevel(level)
{
    // The initialiser list has already set logLevel, and Build relies on that: a text too tall for
    // the screen is logged before the constructor ends. Build gets the caller's own options, not
    // the decorated ones, since it needs just the button set from them.
    Build(text, icon, mathText, options);
}

KELMessageBox::KELMessageBox(FXApp* app, const KTools::String& caption, const FXString& text, FXIcon* icon,
                             bool mathText, FXuint options, FXint x, FXint y, int level)
    : FXDialogBox(app, caption.CStr(), KelKit::WithCloseButton(options | DECOR_TITLE | DECOR_BORDER), x, y, 0, 0, 0, 0,
                  0, 0, 4, 4),
      logLevel(level)
{
    Build(text, icon, mathText, options);
}

// The widgets made with new in Build are children of the box, and the toolkit deletes them with
// it. The icon is not a child, so it is left to whoever supplied it.
KELMessageBox::~KELMessageBox() = default;

// Nests the widgets as a column: the info row (icon, then text), a separator and the button row.
// Order of creation is order on screen. A plain text is filled in at the very end by FitToScreen,
// because the room left for it can be measured only once everything around it exists.
void KELMessageBox::Build(const FXString& text, FXIcon* icon, bool mathText, FXuint options)
{
    FXVerticalFrame* content = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXHorizontalFrame* info = new FXHorizontalFrame(content, LAYOUT_FILL, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4);
    new FXLabel(info, FXString::null, icon, FXuint(ICON_BEFORE_TEXT) | LAYOUT_FILL, 0, 0, 0, 0, 2, 2, 2, 2);
    const FXuint labelOptions = FXuint(ICON_BEFORE_TEXT) | JUSTIFY_LEFT | LAYOUT_FILL;
    // Both kinds of label go into the same member, so later code need not know which was made. The
    // equation gets its text at once; the plain label starts empty.
    if (mathText) {
        message = new KELEquation(info, KTools::String(text.text()), nullptr, 0, labelOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    } else {
        message = new FXLabel(info, FXString::null, nullptr, labelOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    }
    new FXHorizontalSeparator(content, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X, 0, 0, 0, 0, 1, 1, 0, 0);

    // Decoration flags share this word with the button set. Without the mask, MBOX_OK |
    // DECOR_RESIZE would match no case below and the box would have no buttons.
    const FXuint set = options & 0xf0000000u;  // the top four bits
    // Uniform width makes all children of the row as wide as the widest. In the Don't Save set one
    // child is a frame holding two buttons, and Don't Save would be stretched to the width of that
    // frame.
    const FXuint rowOptions = (set == MBOX_SAVE_CANCEL_DONTSAVE ? 0 : PACK_UNIFORM_WIDTH) | LAYOUT_FILL_X;
    FXHorizontalFrame* row = new FXHorizontalFrame(content, rowOptions, 0, 0, 0, 0, 10, 10, 5, 5, 4, 4);
    // BUTTON_INITIAL marks the button that Enter presses at first. Each set gives it to a single
    // button, the same one that is returned as `focus`.
    const FXuint initial = BUTTON_INITIAL | BUTTON_DEFAULT | kButtonFrame | LAYOUT_CENTER_X;
    const FXuint other = BUTTON_DEFAULT | kButtonFrame | LAYOUT_CENTER_X;
    // The box itself is the target of each button, so a press arrives at onCmdClicked with the
    // button's id in the selector. `pad` is the space left and right of the label.
    auto button = [&](FXComposite* parent, const char* label, FXuint id, FXuint opts, FXint pad) {
        return new FXButton(parent, Tr(label), nullptr, this, id, opts, 0, 0, 0, 0, pad, pad, 2, 2);
    };
    FXButton* focus = nullptr;
    switch (set) {
    case MBOX_OK:
        focus = button(row, "&OK", ID_CLICKED_OK, initial, 30);
        break;
    case MBOX_OK_CANCEL:
        focus = button(row, "&OK", ID_CLICKED_OK, initial, 30);
        button(row, "&Cancel", ID_CLICKED_CANCEL, other, 30);
        break;
    case MBOX_YES_NO:
        focus = button(row, "&Yes", ID_CLICKED_YES, initial, 30);
        button(row, "&No", ID_CLICKED_NO, other, 30);
        break;
    case MBOX_YES_NO_CANCEL:
        focus = button(row, "&Yes", ID_CLICKED_YES, initial, 30);
        button(row, "&No", ID_CLICKED_NO, other, 30);
        button(row, "&Cancel", ID_CLICKED_CANCEL, other, 30);
        break;
    case MBOX_QUIT_CANCEL:
        focus = button(row, "&Quit", ID_CLICKED_QUIT, initial, 30);
        button(row, "&Cancel", ID_CLICKED_CANCEL, other, 30);
        break;
    // The one set in a single row whose initial button is not the leftmost: Enter saves rather
    // than quits.
    case MBOX_QUIT_SAVE_CANCEL:
        button(row, "&Quit", ID_CLICKED_QUIT, other, 30);
        focus = button(row, "&Save", ID_CLICKED_SAVE, initial, 30);
        button(row, "&Cancel", ID_CLICKED_CANCEL, other, 30);
        break;
    case MBOX_SKIP_SKIPALL_CANCEL:
        focus = button(row, "&Skip", ID_CLICKED_SKIP, initial, 30);
        button(row, "Skip &All", ID_CLICKED_SKIPALL, other, 30);
        button(row, "&Cancel", ID_CLICKED_CANCEL, other, 30);
        break;
    case MBOX_SAVE_CANCEL_DONTSAVE: {
        // Apart from the other two at the left edge, not centred in the room they leave.
        button(row, "&Don't Save", ID_CLICKED_NO, BUTTON_DEFAULT | kButtonFrame, 15);
        // This inner frame has its own uniform width, so Cancel and Save match each other while
        // Don't Save keeps its natural width.
        FXHorizontalFrame* right =
            new FXHorizontalFrame(row, FXuint(PACK_UNIFORM_WIDTH) | LAYOUT_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
        button(right, "&Cancel", ID_CLICKED_CANCEL, BUTTON_DEFAULT | kButtonFrame, 15);
        focus = button(right, "&Save", ID_CLICKED_SAVE, BUTTON_INITIAL | BUTTON_DEFAULT | kButtonFrame, 15);
        break;
    }
    default:
        break;  // no buttons: the box can still be closed, which answers Cancel
    }
    // Stays null for an unknown set, which has no button to focus.
    if (focus != nullptr) focus->setFocus();
    // Math text is left at the size its renderer gives it: the font's width of the source string
    // is not the width of the drawn formula, so wrapping by it would be meaningless. For such a
    // box the scroller and the note stay null.
    if (!mathText) FitToScreen(text, content, info);
}

// Works in three steps: measure what surrounds the text, let KelPlace::FitText break the text into
// lines for the remaining room, then either set those lines on the existing label or replace that
// label with a scrolled one.
void KELMessageBox::FitToScreen(const FXString& text, FXPacker* content, FXPacker* info)
{
    // This runs inside the constructor, before the box is created on the display, so the font may
    // not exist there yet. An id of 0 says so, and its metrics can be read only after create().
    FXFont* font = message->getFont();
    if (font->id() == 0) font->create();
    const KelPlace::TextWidth width = [font](std::string_view s) {
        return font->getTextWidth(s.data(), static_cast<FXuint>(s.size()));
    };
    // Measured with the label still empty: what the box needs besides the text's own pixels.
    const int labelPadX = message->getPadLeft() + message->getPadRight() + 2 * message->getBorderWidth();
    const int labelPadY = message->getPadTop() + message->getPadBottom() + 2 * message->getBorderWidth();
    KelPlace::BoxRoom room;
    room.screenWidth = getRoot()->getWidth();
    room.screenHeight = getRoot()->getHeight();
    // The width of everything but the text. The message label's own default width is subtracted
    // and just its padding added back. With a 32-pixel icon: the dialog adds 0 around the content,
    // the content pads 4 + 4, the info row without the message takes 10 + 10 padding, 36 for the
    // icon label and 4 spacing, and the message pads 2 + 2, giving 72.
    room.chromeWidth = getDefaultWidth() - content->getDefaultWidth() + content->getPadLeft() + content->getPadRight() +
                       info->getDefaultWidth() - message->getDefaultWidth() + labelPadX;
    // Height cannot be derived like width: icon and text stand side by side, so the info row is as
    // high as the taller of them. The whole row is taken out and only its padding and the label's
    // are put back, which leaves the icon's height out of the sum.
    room.chromeHeight = getDefaultHeight() - info->getDefaultHeight() + info->getPadTop() + info->getPadBottom() +
                        labelPadY;
    room.lineHeight = font->getFontHeight();
    room.scrollBarWidth = getApp()->getScrollBarSize();
    // Kept unwrapped, because the same string is written to the log further down.
    const std::string whole(text.text(), static_cast<std::size_t>(text.length()));
    const KelPlace::Fit fit = KelPlace::FitText(whole, room, width);
    const FXString wrapped = JoinLines(fit.lines);
    // The usual case: the label made in Build is kept, and the scroller and the note stay null.
    if (!fit.scrolls) {
        message->setText(wrapped);
        return;
    }
    // Taller than the screen: the text scrolls in a box that may be made larger, and the line
    // under it names where the whole text is kept, as the box writes it to the log now.
    const FXuint labelOptions = message->getLayoutHints();
    // Read before the label is deleted. The layout hints do not include the justification, so it
    // is carried over separately.
    const FXuint justify = message->getJustify();
    // Deleting the label takes it out of the info row, so the scroll window created next becomes
    // the child right after the icon. `message` dangles until it is assigned again below. The
    // `width` function still works, since the font is the application's normal font and not the
    // label's own.
    delete message;
    // No horizontal scrolling is needed, as the lines are already broken to the text width.
    const FXuint scrollOptions = FXuint(HSCROLLING_OFF) | LAYOUT_FILL | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT;
    // The scroll bar's width is added so that the bar does not cover the line ends: a text 800
    // wide with 4 of padding and a 15-pixel bar gives 819. The height is whole rows plus padding,
    // so 40 rows of 16 give 644.
    scroller = new FXScrollWindow(info, scrollOptions, 0, 0, fit.textWidth + labelPadX + room.scrollBarWidth,
                                  fit.shownRows * room.lineHeight + labelPadY);
    message = new FXLabel(scroller, wrapped, nullptr, labelOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    message->setJustify(justify);
    KTools::Logger& log = KTools::Logger::Instance();
    // Asked for the same level as the Log call below, so that the note names the places this very
    // message goes to.
    const KTools::LogSinks sinks = log.SinksFor(logLevel);
    // The log gets the caller's text with its own line breaks, not the wrapped lines.
    log.Log(logLevel, KTools::String(whole.c_str()));
    const int boxWidth = static_cast<int>(KelPlace::kMessageScreenShare * room.screenWidth);
    const KTools::String kept = KelPlace::KeptNote(sinks.files, sinks.stdErr);
    // The note is wrapped to the widest the box may be, less the surroundings: on a screen 1000
    // wide with a share of 0.9 and 72 of surroundings that is 900 - 72 = 828. The lower bound of 1
    // keeps the width positive on a very narrow screen.
    const FXString note = JoinLines(KelPlace::WrapLines(kept.CStr(), std::max(1, boxWidth - room.chromeWidth), width));
    // Created as the last child of the column, hence below the buttons, and then moved up.
    keptNote = new FXLabel(content, note, nullptr, FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X, 0, 0, 0, 0, 12, 12, 0, 4);
    // Under the text, above the separator and the buttons.
    keptNote->reparent(content, info->getNext());
    setDecorations(getDecorations() | DECOR_RESIZE);
}

// The base class creates and shows the box, then blocks in a modal loop until one of the two
// handlers below calls stopModal, whose value becomes the result.
FXuint KELMessageBox::execute(FXuint placement)
{
    // The window frame's close request reaches the dialog box's own cancel, which answers 0;
    // every button answers 62 to 69, so a 0 can only be a close, and a close is a Cancel.
    const FXuint result = FXDialogBox::execute(placement);
    return result == 0 ? FXuint(ID_CLICKED_CANCEL) : result;
}

// Serves all the buttons: the id in the selector is itself the answer, so pressing No returns 63
// from execute.
long KELMessageBox::onCmdClicked(FXObject*, FXSelector sel, void*)
{
    // Ends the modal loop with this value. The box is just hidden, not deleted, since execute is
    // still running on it and its creator destroys it afterwards.
    getApp()->stopModal(this, FXSELID(sel));
    hide();
    return 1;
}

// Answers Cancel even in sets that show no such button, such as MBOX_OK.
long KELMessageBox::onCmdCancel(FXObject*, FXSelector, void*)
{
    getApp()->stopModal(this, ID_CLICKED_CANCEL);
    hide();
    return 1;
}

namespace {

// With a null owner the application object must already exist.
FXApp* AppOf(FXWindow* owner) { return owner != nullptr ? owner->getApp() : FXApp::instance(); }

// Takes over the icon and deletes it, so callers pass a freshly made one and must not use it
// again.
FXuint ShowWithIcon(FXWindow* owner, FXIcon* icon, const KTools::String& caption, const FXString& text, int level)
{
    // Declared outside the inner block because the box is destroyed at the end of that block. The
    // order matters: the box's label points to the icon, so the icon is deleted only once the box
    // is gone.
    FXuint result;
    {
        // Without an owner window (an error before the main window exists) the box belongs to
        // the application.
        std::unique_ptr<KELMessageBox> box =
            owner != nullptr
                ? std::make_unique<KELMessageBox>(owner, caption, text, icon, false, MBOX_OK, 0, 0, level)
                : std::make_unique<KELMessageBox>(AppOf(owner), caption, text, icon, false, MBOX_OK, 0, 0, level);
        result = box->execute(PLACEMENT_SCREEN);
    }
    delete icon;
    return result;
}

}  // namespace

FXuint KELMessageBox::ShowError(FXWindow* owner, const KTools::String& caption, const FXString& text)
{
    // The level does not change how the box looks; it matters when the text is too tall and gets
    // logged.
    return ShowWithIcon(owner, MakeErrorIcon(AppOf(owner)), caption, text, KTools::kLogError);
}

FXuint KELMessageBox::ShowInfo(FXWindow* owner, const KTools::String& caption, const FXString& text)
{
    return ShowWithIcon(owner, MakeInfoIcon(AppOf(owner)), caption, text, KTools::kLogInfo);
}

FXuint KELMessageBox::ShowWarning(FXWindow* owner, const KTools::String& caption, const FXString& text)
{
    return ShowWithIcon(owner, MakeWarningIcon(AppOf(owner)), caption, text, KTools::kLogWarning);
}

// The icon is just decoded in memory here. The label that shows it creates it on the display along
// with the box.
FXIcon* KELMessageBox::MakeErrorIcon(FXApp* app) { return new FXGIFIcon(app, k_errorGif, kTransparentGrey); }
FXIcon* KELMessageBox::MakeInfoIcon(FXApp* app) { return new FXGIFIcon(app, k_infoGif, kTransparentGrey); }
FXIcon* KELMessageBox::MakeWarningIcon(FXApp* app) { return new FXGIFIcon(app, k_warningGif, kTransparentGrey); }
