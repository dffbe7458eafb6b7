#include "gui/app/kel_main_window.hpp"

#include <cstring>
#include <string>
#include <vector>

#include <fxkeys.h>

#include "core/app/insert/insertion_status.hpp"
#include "display/display_object.hpp"
#include "display/gl_choice.hpp"
#include "gui/app/framework/fox_invoker.hpp"
#include "gui/app/kelvane_object.hpp"
#include "gui/base/menu_mnemonics.hpp"
#include "gui/kit/plots/kel_canvas.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/prefs/kel_view_opt_panel.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

static_assert(static_cast<int>(KELMainWindow::ID_CHORE_UPDATE) >= static_cast<int>(FXMainWindow::ID_LAST),
              "the window's own ids continue after its toolkit base's");

// First matching entry wins: the single ids before the range.
FXDEFMAP(KELMainWindow) KELMainWindowMap[] = {
    FXMAPFUNC(SEL_CHORE, KELMainWindow::ID_CHORE_UPDATE, KELMainWindow::onChoreUpdate),
    FXMAPFUNC(SEL_COMMAND, KELMainWindow::ID_DISPLAY_INFO, KELMainWindow::onCmdDisplayInfo),
    FXMAPFUNCS(SEL_COMMAND, KELMainWindow::ID_MENU_FIRST, KELMainWindow::ID_MENU_LAST, KELMainWindow::onCmdMenu),
    FXMAPFUNC(SEL_CLOSE, 0, KELMainWindow::onWindowClose),
};

FXIMPLEMENT(KELMainWindow, FXMainWindow, KELMainWindowMap, ARRAYNUMBER(KELMainWindowMap))

KELMainWindow::KELMainWindow(FXApp* app, const char* title, KelvaneObject* appObject,
                             NodeCoordHandler* nodeCoordHandler, CrackFrontOnOffHandler* frontHandler,
                             TemplateOnOffHandler* templateHandler, int width, int height)
    : FXMainWindow(app, title, nullptr, nullptr, DECOR_ALL, 0, 0, width, height),
      appObject_(appObject),
      nodeCoordHandler_(nodeCoordHandler),
      frontHandler_(frontHandler),
      templateHandler_(templateHandler)
{
}

KELMainWindow::~KELMainWindow()
{
    // Menu panes are popups of the root window, not children of this one: ours to delete.
    for (FXMenuPane* pane : panes_) delete pane;
    panes_.Clear();
    for (FXGIFIcon* icon : icons_) delete icon;
    icons_.Clear();
    // The display releases its GL objects in the canvas's context: before the toolkit
    // destroys the canvas with the other children.
    if (sidePanel_ != nullptr) sidePanel_->AttachDisplay(nullptr, false);
    currentDisplay_ = nullptr;
    mainDisplay_.reset();
}

void KELMainWindow::BuildContents(const KTools::List<KelApp::MenuEntry>& menus, Kui::KuiCommandRegistry& commands,
                                  const KTools::String& productLabel)
{
    using KTools::Translate;
    menuBar_ = new FXMenuBar(this, LAYOUT_SIDE_TOP | LAYOUT_FILL_X, 0, 0, 0, 0, 3, 3, 2, 2, 4, 0);
    statusBar_ = new FXStatusBar(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | STATUSBAR_WITH_DRAGCORNER);
    statusBar_->getStatusLine()->setNormalText(Translate("Ready."));

    // Each title opens with Alt and its letter; F10 opens the first title as its letter does.
    std::vector<std::string> titles;
    for (const KelApp::MenuEntry& menu : menus) {
        if (menu.title == nullptr) break;  // the table's end
        titles.push_back(Translate(menu.title));
    }
    titles = KelMenu::WithMnemonics(titles);
    std::size_t titleIndex = 0;
    int nextId = ID_MENU_FIRST;
    for (const KelApp::MenuEntry& menu : menus) {
        if (menu.title == nullptr) break;  // the table's end
        FXMenuPane* pane = new FXMenuPane(this);
        panes_.Append(pane);
        for (int r = 0; r < menu.rowCount; ++r) {
            const KelApp::MenuRow& row = menu.rows[r];
            if (KelApp::IsSeparator(row)) {
                new FXMenuSeparator(pane);
                continue;
            }
            FXString text(Translate(row.label));
            text += '\t';
            if (row.accelerator != nullptr) text += row.accelerator;
            text += '\t';
            text += Translate(row.help);
            KEL_ASSERT(nextId <= ID_MENU_LAST);
            FXGIFIcon* icon = nullptr;
            if (row.icon != nullptr) {
                icon = new FXGIFIcon(getApp(), row.icon, FXRGB(192, 192, 192));
                icons_.Append(icon);
            }
            FXMenuCommand* item = new FXMenuCommand(pane, text, icon, this, nextId);
            if (Kui::KuiCommand* command = commands.Find(row.command)) {
                idTable_.Insert(nextId, command);
                command->AddInvoker(new FoxInvoker(item));
                if (!command->Enabled()) item->disable();
            } else {
                item->disable();  // its command is not part of this build yet
            }
            ++nextId;
        }
        const FXuint titleOptions = std::strcmp(menu.title, "Help") == 0 ? LAYOUT_RIGHT : 0;
        FXMenuTitle* title = new FXMenuTitle(menuBar_, titles[titleIndex++].c_str(), nullptr, pane, titleOptions);
        if (titleIndex == 1) {
            // The toolkit's top windows own an accelerator table from construction.
            KEL_ASSERT(getAccelTable() != nullptr);
            getAccelTable()->addAccel(KEY_F10, title, FXSEL(SEL_KEYPRESS, ID_HOTKEY), FXSEL(SEL_KEYRELEASE, ID_HOTKEY));
        }
    }

    FXHorizontalFrame* body =
        new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    canvasFrame_ = new FXVerticalFrame(body, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                                       0, 0, 4, 4, 4, 4, 4, 4);
    FXVerticalFrame* canvasHolder =
        new FXVerticalFrame(canvasFrame_, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // The canvas hands its events to its controller, the side panel; it has no target. With this
    // window as its target under message 0, its focus-in reached the window as the window's own
    // and went back down the focus chain to the canvas, without end.
    canvas_ = new KELCanvas(canvasHolder, getApp(), nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    sideFrame_ = new FXVerticalFrame(body, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    if (!productLabel.IsEmpty()) {
        new FXButton(sideFrame_, productLabel.CStr(), nullptr, this, ID_DISPLAY_INFO,
                     FRAME_RAISED | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    }
    mainDisplay_ = std::make_unique<DisplayObject>();
    SetDisplay(mainDisplay_.get());
    // The side panel is the view's controller: the canvas hands it every event from now on.
    MeshOnOffHandler* meshHandler = meshHandler_;
    if (meshHandler == nullptr) meshHandler = appObject_;
    sidePanel_ = new KELViewOptPanel(sideFrame_, canvas_, ViewCameraSet(), currentDisplay_, meshHandler,
                                     nodeCoordHandler_, frontHandler_, templateHandler_,
                                     KELViewOptPanel::kAllParts | LAYOUT_FILL_Y);
}

void KELMainWindow::SetDisplay(DisplayObject* display)
{
    currentDisplay_ = display;
    if (display != nullptr && canvas_ != nullptr) display->SetCanvas(canvas_);
    // No display: the panel lets go too, or the view would go on drawing and moving the one
    // before, which its owner may be about to delete.
    if (sidePanel_ != nullptr) sidePanel_->AttachDisplay(display, display != nullptr);
    // The picture of the display let go of goes at the view's next paint.
    if (display == nullptr && canvas_ != nullptr) canvas_->update();
}

void KELMainWindow::ClearDisplay()
{
    if (sidePanel_ != nullptr) {
        sidePanel_->ApplyView(ViewCameraSet());
        sidePanel_->ClearCameraSaved();
        sidePanel_->AttachDisplay(nullptr, false);
    }
    currentDisplay_ = nullptr;
    // The window goes back to its own empty display, as at a start without a model: with no
    // display at all the side panel's buttons would have nothing to work on and the canvas no
    // axes to draw. The model display let go of above is free to be deleted by its owner.
    if (mainDisplay_ && canvas_ != nullptr) {
        mainDisplay_->ClearAll();
        SetDisplay(mainDisplay_.get());
    }
    if (canvas_ != nullptr) canvas_->update();
}

void KELMainWindow::create()
{
    FXMainWindow::create();
    show(PLACEMENT_SCREEN);
}

Kui::KuiCommand* KELMainWindow::CommandOfId(int id) const
{
    Kui::KuiCommand* const* found = idTable_.Lookup(id);
    return found != nullptr ? *found : nullptr;
}

long KELMainWindow::onChoreUpdate(FXObject*, FXSelector, void*)
{
    if (history_ == nullptr || commands_ == nullptr) return 1;
    for (auto it = commands_->Begin(); it.Valid(); it.Next()) history_->Refresh(*it.Value());
    return 1;
}

long KELMainWindow::onCmdDisplayInfo(FXObject*, FXSelector, void*)
{
    // The text names the OpenGL back end chosen at the first drawing; before it there is
    // nothing to tell.
    const char* text = nullptr;
    switch (KELView::GLBackendInUse()) {
    case KELView::kGlBackendV1: text = "using OpenGL version 1.1"; break;
    case KELView::kGlBackendV45: text = "using OpenGL version 4.5"; break;
    case KELView::kGlNone: return 1;
    }
    UiPrompter::Current().Message(MessageKind::Information, this, KTools::Translate("Display Information"),
                                  KTools::Translate(text), MBOX_OK);
    return 1;
}

namespace {

// The text of the exception being handled, for the user: a core error through the core's
// message table, anything else as the log would name it.
KTools::String EscapedErrorText()
{
    try {
        throw;
    } catch (const KCore::ExceptionBase& e) {
        return KCore::ExceptionMessage(e);
    } catch (...) {  // foreign code's exception: described by CaughtText
        return KTools::CaughtText();
    }
}

}  // namespace

long KELMainWindow::onCmdMenu(FXObject*, FXSelector sel, void*)
{
    Kui::KuiCommand* command = CommandOfId(FXSELID(sel));
    if (command == nullptr || history_ == nullptr) return 1;  // an id without a command is ignored
    RunCommand(*command);
    return 1;
}

long KELMainWindow::onWindowClose(FXObject* sender, FXSelector sel, void* data)
{
    // Closing the window is quitting: the quit command asks about unsaved work and ends the
    // event loop itself when the user agrees, so the window never closes behind its back.
    Kui::KuiCommand* quit = commands_ != nullptr ? commands_->Find("CmdQuit") : nullptr;
    if (quit == nullptr || history_ == nullptr) return FXMainWindow::handle(sender, sel, data);
    RunCommand(*quit);
    return 1;
}

void KELMainWindow::RunCommand(Kui::KuiCommand& command)
{
    // Commands report their own failures. One that lets an exception escape must not end the
    // event loop: the error is shown, the history has kept its record, and the status line and
    // its remembered texts go back to what they were before the command began.
    const int depth = statusStack_.Count();
    const FXString shown = statusBar_ != nullptr ? statusBar_->getStatusLine()->getNormalText() : FXString();
    try {
        history_->Execute(command);
    } catch (...) {  // an event handler of the toolkit: nothing may unwind through it
        KTools::LogCaughtException("KELMainWindow::onCmdMenu");
        const KTools::String message = EscapedErrorText();
        while (statusStack_.Count() > depth) statusStack_.Remove(statusStack_.Count() - 1);
        if (statusBar_ != nullptr) statusBar_->getStatusLine()->setNormalText(shown);
        FXString text;
        text.format(KTools::Translate("Error: \n%s"), message.CStr());
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("KELVANE Error"), text, MBOX_OK);
    }
    getApp()->addChore(this, ID_CHORE_UPDATE);
}

void KELMainWindow::SetStatusText(const KTools::String& text)
{
    if (statusBar_ == nullptr) return;
    FXStatusLine* line = statusBar_->getStatusLine();
    const KTools::String current(line->getNormalText().text());
    if (statusStack_.Count() == 0 || !(statusStack_[statusStack_.Count() - 1] == current)) statusStack_.Append(current);
    line->setNormalText(text.CStr());
}

void KELMainWindow::ClearStatusText()
{
    if (statusBar_ == nullptr || statusStack_.Count() == 0) return;
    statusBar_->getStatusLine()->setNormalText(statusStack_[statusStack_.Count() - 1].CStr());
    statusStack_.Remove(statusStack_.Count() - 1);
}

void KELMainWindow::ShowStatusText(const KTools::String& text)
{
    if (statusBar_ != nullptr) statusBar_->getStatusLine()->setNormalText(text.CStr());
}
