// The status pop-up of long core operations.
#include "gui/kit/dialogs/kel_status_message.hpp"

#include <string_view>

#include "gui/base/window_placement.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

// The toolkit keeps the window holding the mouse grab to itself: it is looked for in the window
// tree and released. Answers whether one was found.
bool UngrabIn(FXWindow* window)
{
    for (FXWindow* child = window->getFirst(); child != nullptr; child = child->getNext()) {
        if (child->grabbed()) {
            child->ungrab();
            return true;
        }
        if (UngrabIn(child)) return true;
    }
    return false;
}

void ReleaseMouseGrab(FXApp* app) { UngrabIn(app->getRootWindow()); }

}  // namespace

FXDEFMAP(KELStatusMessage) KELStatusMessageMap[] = {
    FXMAPFUNC(SEL_COMMAND, KELStatusMessage::ID_CANCEL_STATUS, KELStatusMessage::onCmdCancel),
};

FXIMPLEMENT(KELStatusMessage, FXDialogBox, KELStatusMessageMap, ARRAYNUMBER(KELStatusMessageMap))

KELStatusMessage::KELStatusMessage(FXWindow* owner, const char* title)
    : FXDialogBox(owner, title, DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4)
{
    FXVerticalFrame* content = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    labelArea = new FXVerticalFrame(content, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    progressLine = new FXLabel(content, progress.Line().c_str(), nullptr, FXuint(LABEL_NORMAL) | JUSTIFY_LEFT, 0, 0,
                               0, 0, 2, 2, 2, 2);
    noteLine = new FXLabel(content, "", nullptr, FXuint(LABEL_NORMAL) | JUSTIFY_LEFT, 0, 0, 0, 0, 2, 2, 2, 2);
    noteLine->hide();
    new FXHorizontalSeparator(content, FXuint(SEPARATOR_GROOVE) | LAYOUT_FILL_X);
    FXHorizontalFrame* row = new FXHorizontalFrame(content, PACK_UNIFORM_WIDTH | PACK_UNIFORM_HEIGHT | LAYOUT_FILL_X,
                                                   0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXButton(row, KTools::Translate("Cancel"), nullptr, this, ID_CANCEL_STATUS,
                 FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_Y | LAYOUT_CENTER_X, 0, 0, 0, 0, 12, 12, 2, 2);
}

FXLabel* KELStatusMessage::AddLine(const FXString& text)
{
    FXLabel* line = new FXLabel(labelArea, text, nullptr, ICON_BEFORE_TEXT, 0, 0, 0, 0, 2, 2, 2, 2);
    // A line added after the windows exist must be created too, or it never shows.
    if (created) line->create();
    lines.Append(line);
    return line;
}

void KELStatusMessage::CreateOnce()
{
    if (created) return;
    // The windows only: the pop-up stays hidden until its owner shows it, so an operation that
    // makes its status pop-up ahead of the work flashes nothing on the screen. The windows are
    // made at the size the lines and reserved widths ask for: a resize after they exist comes
    // back from the display as a stream of sizes, and one read while they arrive is a stale one.
    GrowToFit();
    create();
    created = true;
}

FXint KELStatusMessage::TitleWidth() const
{
    // Room for the frame's buttons and icon beside the title text.
    constexpr FXint kFrameButtons = 120;
    const FXFont* font = getApp()->getNormalFont();
    return font != nullptr ? font->getTextWidth(getTitle()) + kFrameButtons : 0;
}

void KELStatusMessage::ReserveProgressWidth(const std::string& text)
{
    // Measured with the line's font, which exists once the application's windows do.
    const FXFont* font = progressLine != nullptr ? progressLine->getFont() : nullptr;
    if (font == nullptr || font->id() == 0) return;
    reservedProgressWidth = FXMAX(reservedProgressWidth, font->getTextWidth(text.c_str(), FXuint(text.size())));
    if (created) GrowToFit();
}

void KELStatusMessage::GrowToFit()
{
    // A longer or added line would otherwise be cut off, and the Cancel button with it; the
    // title too ("An... tus"), which the window manager draws in the frame beside its buttons.
    FXint wanted = getDefaultWidth();
    if (progressLine != nullptr && progressLine->getFont() != nullptr && progressLine->getFont()->id() != 0) {
        const FXString shown = progressLine->getText();
        const FXint extra = reservedProgressWidth - progressLine->getFont()->getTextWidth(shown);
        if (extra > 0) wanted += extra;
    }
    FXint w = FXMAX(FXMAX(getWidth(), wanted), TitleWidth());
    // No wider than a message box may be: a long line beyond that is cut (RefreshProgress).
    const FXint room = ScreenRoom();
    if (room > 0) w = FXMIN(w, room);
    const FXint h = FXMAX(getHeight(), getDefaultHeight());
    if (w == getWidth() && h == getHeight()) return;
    if (!created || !shown()) {
        resize(w, h);
        return;
    }
    // Grown on the screen: it grows to both sides about its middle, where it was placed, and is
    // held on the screen, which its right edge would otherwise leave.
    const FXint grownX = getX() - (w - getWidth()) / 2;
    const KelPlace::Rect screen{0, 0, getRoot()->getWidth(), getRoot()->getHeight()};
    const KelPlace::Rect held = KelPlace::HeldOnScreen(KelPlace::Rect{grownX, getY(), w, h}, screen);
    position(held.x, held.y, held.width, held.height);
}

FXint KELStatusMessage::ScreenRoom() const
{
    const FXint screen = getRoot() != nullptr ? getRoot()->getWidth() : 0;
    return screen > 0 ? static_cast<FXint>(KelPlace::kMessageScreenShare * screen) : 0;
}

std::string KELStatusMessage::FittedLine(const FXLabel* line, const std::string& text) const
{
    const FXint room = ScreenRoom();
    const FXFont* font = line->getFont();
    if (room <= 0 || font == nullptr || font->id() == 0) return text;
    const FXint chrome = getPadLeft() + getPadRight() + line->getPadLeft() +
                         line->getPadRight() + 2 * line->getBorderWidth();
    return KelPlace::CutToWidth(text, room - chrome, [font](std::string_view s) {
        return font->getTextWidth(s.data(), static_cast<FXuint>(s.size()));
    });
}

void KELStatusMessage::ShowStage(const std::string& stage)
{
    progress.SetStage(stage);
    RefreshProgress();
}

void KELStatusMessage::ShowNote(const std::string& note)
{
    progress.SetNote(note);
    RefreshProgress();
}

void KELStatusMessage::RefreshProgress()
{
    // Set only when the text changes (once a second, or at a new stage): a label whose text is
    // set asks for a new layout.
    // A line wider than the window may be (an outside program's, or a long file name in the
    // stage) is cut with a mark rather than widening the window past the screen.
    const FXString text(progressLine != nullptr ? FittedLine(progressLine, progress.Line()).c_str() : "");
    if (progressLine != nullptr && progressLine->getText() != text) progressLine->setText(text);
    const FXString note(noteLine != nullptr ? FittedLine(noteLine, progress.Note()).c_str() : "");
    if (noteLine != nullptr && noteLine->getText() != note) {
        noteLine->setText(note);
        if (note.empty()) noteLine->hide();
        else noteLine->show();
    }
}

bool KELStatusMessage::Show(bool changed)
{
    FXApp* app = getApp();
    RefreshProgress();
    if (changed) {
        raise();
        if (created) GrowToFit();
        layout();
        repaint();
        if (cancelled) return false;
        CreateOnce();
        app->runModalWhileEvents(this);
        ReleaseMouseGrab(app);  // a grab left behind would keep the GUI from the user
        app->flush();
        return !cancelled;
    }
    if (cancelled) return false;
    CreateOnce();
    GrowToFit();
    while (app->peekEvent()) app->runOneEvent(false);
    app->flush();
    return true;
}

long KELStatusMessage::onCmdCancel(FXObject*, FXSelector, void*)
{
    ReleaseMouseGrab(getApp());
    cancelled = true;
    return 1;
}

KELWorkStatus::KELWorkStatus(FXWindow* owner, const char* title, const char* line)
    : nested_(WorkProgress::StageOfLine(line)),
      window(nested_.Owner() == nullptr && owner->id() != 0 ? new KELStatusMessage(owner, title) : nullptr)
{
    if (WorkStatusPopup* outer = nested_.Owner()) {
        // The pop-up of the work this work is part of keeps the GUI alive and takes the Cancel.
        watch_ = std::make_unique<LongWorkWatch>(*outer);
        outer->TakeEvents();  // the stage painted before the work starts
        return;
    }
    if (window == nullptr) return;
    window->AddLine(line);
    window->Show(true);  // makes the windows
    window->show(PLACEMENT_SCREEN);
    // The windows' states and texts as the work begins (the main window's status line among
    // them): the toolkit would bring them up to date only once it is idle, after the work.
    window->getApp()->forceRefresh();
    window->Show(true);  // painted before the work starts
    owns_.emplace(*window);
    watch_ = std::make_unique<LongWorkWatch>(*window);
}

KELWorkStatus::~KELWorkStatus()
{
    watch_.reset();
    owns_.reset();
    if (window == nullptr) return;
    window->hide();
    window->Show(true);  // the windows it covered repaint now that it is gone
    delete window;
}
