#pragma once
// The program's main window: a menu bar built from the filtered menu table, each row bound by
// name to a registered command, the 3-D view (a GL canvas drawing the current display) on the
// left, a side frame with the product label and the view's side panel on the right and a status
// bar. Runs a chosen menu command through the command history and refreshes every command's
// availability at the next idle moment. The toolkit application destroys it; it owns its menu
// panes and icons and the main display, not the commands, the history or the handlers.
#include <memory>

#include <fx.h>

#include "gui/app/framework/kui_command.hpp"
#include "gui/app/framework/main_menu.hpp"
#include "gui/base/display_handlers.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class DisplayObject;
class KELCanvas;
class KELViewOptPanel;
class KelvaneObject;

class KELMainWindow : public FX::FXMainWindow {
    FXDECLARE(KELMainWindow)

public:
    enum {
        ID_CHORE_UPDATE = 63,  ///< the availability refresh after a menu command
        ID_DISPLAY_INFO = 65,  ///< the product-label button
        ID_MENU_FIRST = 1000,  ///< menu command rows, in table order
        ID_MENU_LAST = 2000,
    };

    /// At (0, 0) with the given size, every decoration. `appObject` and the handlers are not
    /// owned and may be null (a window without an application object).
    KELMainWindow(FX::FXApp* app, const char* title, KelvaneObject* appObject, NodeCoordHandler* nodeCoordHandler,
                  CrackFrontOnOffHandler* frontHandler, TemplateOnOffHandler* templateHandler, int width,
                  int height);
    ~KELMainWindow() override;

    /// Set by the owner right after construction; not owned.
    void SetCommandHistory(Kui::KuiHistory* history) { history_ = history; }
    void SetCommandRegistry(Kui::KuiCommandRegistry* commands) { commands_ = commands; }
    /// The view panel's mesh switch calls `handler` instead of the application object (a program
    /// without one, such as the assessment viewer); set before BuildContents. Not owned.
    void SetMeshHandler(MeshOnOffHandler* handler) { meshHandler_ = handler; }

    /// Builds the menu bar from `menus` (ended by an empty entry), the status bar ("Ready."), the
    /// 3-D view with the main display current and the side frame with `productLabel` on its
    /// button. Each command row gets the next id from 1000; a row whose command `commands`
    /// holds gets an invoker on that command, a row whose command is not registered yet is
    /// shown disabled; a row with GIF data gets its icon. Called once.
    void BuildContents(const KTools::List<KelApp::MenuEntry>& menus, Kui::KuiCommandRegistry& commands,
                       const KTools::String& productLabel);

    /// Creates the window and shows it centred on the screen.
    void create() override;

    long onChoreUpdate(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onCmdDisplayInfo(FX::FXObject* sender, FX::FXSelector sel, void* data);
    /// Runs the command of the id through the history, then schedules the availability refresh.
    /// A command reports its own failures; one that lets an exception escape still must not end
    /// the event loop: the error is shown and the status line is put back as it was.
    long onCmdMenu(FX::FXObject* sender, FX::FXSelector sel, void* data);
    /// The window manager's close: runs the quit command as the menu does (its question about
    /// unsaved work included); without a quit command the toolkit closes the window.
    long onWindowClose(FX::FXObject* sender, FX::FXSelector sel, void* data);

    /// Shows `text` in the status line and remembers the text it replaces (once, when it is the
    /// one remembered last). Long command work calls it before and ClearStatusText after.
    void SetStatusText(const KTools::String& text);
    /// Brings back the text remembered last; with nothing remembered nothing changes.
    void ClearStatusText();
    /// Shows `text` in the status line without remembering anything.
    void ShowStatusText(const KTools::String& text);
    /// How many texts are remembered.
    int StatusDepth() const { return statusStack_.Count(); }

    /// Makes `display` current (not owned; null leaves no current display). A display is drawn
    /// in the main view's canvas from then on.
    void SetDisplay(DisplayObject* display);
    /// The side panel's view forgets its camera and picking state and the window's own display,
    /// emptied, is current again, as at a start without a model.
    void ClearDisplay();
    DisplayObject* CurrentDisplay() const { return currentDisplay_; }
    /// The display made with the window, drawn until another is made current.
    DisplayObject* MainDisplay() const { return mainDisplay_.get(); }
    KELCanvas* Canvas() const { return canvas_; }
    /// The view's side panel, the controller of the main view (made by BuildContents).
    KELViewOptPanel* SidePanel() const { return sidePanel_; }
    /// The frame on the right of the view: the product label, then the view's side panel.
    FX::FXVerticalFrame* SideFrame() const { return sideFrame_; }
    KelvaneObject* AppObject() const { return appObject_; }

    FX::FXMenuBar* MenuBar() const { return menuBar_; }
    FX::FXStatusBar* StatusBar() const { return statusBar_; }
    /// The command a menu id runs, or null.
    Kui::KuiCommand* CommandOfId(int id) const;

protected:
    KELMainWindow() = default;  // for the toolkit's maker only

private:
    /// Runs `command` through the history, then schedules the availability refresh.
    void RunCommand(Kui::KuiCommand& command);

    KelvaneObject* appObject_ = nullptr;                 // not owned
    NodeCoordHandler* nodeCoordHandler_ = nullptr;       // not owned
    CrackFrontOnOffHandler* frontHandler_ = nullptr;     // not owned
    TemplateOnOffHandler* templateHandler_ = nullptr;    // not owned
    MeshOnOffHandler* meshHandler_ = nullptr;            // not owned; null: the application object
    Kui::KuiHistory* history_ = nullptr;                 // not owned
    Kui::KuiCommandRegistry* commands_ = nullptr;        // not owned
    KTools::Dict<int, Kui::KuiCommand*> idTable_;        // menu id -> command, not owned
    KTools::List<FX::FXMenuPane*> panes_;                // owned
    KTools::List<FX::FXGIFIcon*> icons_;                 // owned
    FX::FXMenuBar* menuBar_ = nullptr;
    FX::FXStatusBar* statusBar_ = nullptr;
    FX::FXVerticalFrame* canvasFrame_ = nullptr;
    FX::FXVerticalFrame* sideFrame_ = nullptr;
    KELCanvas* canvas_ = nullptr;
    KELViewOptPanel* sidePanel_ = nullptr;  // a child of the side frame
    DisplayObject* currentDisplay_ = nullptr;           // not owned
    std::unique_ptr<DisplayObject> mainDisplay_;
    KTools::List<KTools::String> statusStack_;           // most recent last
};
