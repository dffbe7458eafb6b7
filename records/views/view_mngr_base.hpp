#pragma once
// ViewMngrBase: the program's one store of named views. The class is declared here, beside the
// saved-views block it reads and writes, because that block's reader throws its two read errors
// for every view store (the core's own one too). Its operations are the display's: they are
// defined in kel_display (display/view_manager.cpp), which also declares the controller and
// observer interfaces named below (display/view_manager.hpp); code that uses the store includes
// that header and links kel_display.
//
// The store holds the named views (view 0, the reset view, always there; the default view's
// name ends in the mark " (d)"), the reset camera of every view controller, and two observer
// lists. Nothing in it is owned but its lists; GUI thread only.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"
#include "records/views/camera.hpp"
#include "records/views/saved_views.hpp"

namespace KELView {
class ViewController;
}
class ViewObserver;
class ViewResetObserver;

class ViewMngrBase {
public:
    /// A line of a view file or saved-views block without the expected keyword or number of values.
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the saved views") {}
    };
    /// A saved-views block of another version than 1.
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("saved views version not known to this reader") {}
    };

    /// The program-wide store, made on first use and destroyed at program exit.
    static ViewMngrBase& Instance();

    /// The reset view alone, named by the translation of "(reset) (d)", with the default camera.
    ViewMngrBase();
    ViewMngrBase(const ViewMngrBase&) = delete;
    ViewMngrBase& operator=(const ViewMngrBase&) = delete;
    virtual ~ViewMngrBase();

    /// Back to the reset view alone as the default; controllers and observers stay. Notifies.
    void Reset();
    /// Appends a view; notifies.
    void AddView(const KTools::String& name, const KELView::Camera& camera);
    /// Appends a view with the controller's current camera; notifies.
    void AddViewFromController(const KTools::String& name, KELView::ViewController* controller);
    /// Gives view `index` (> 0) the controller's current camera; index 0 or less, or one past the
    /// views, does nothing. No notification.
    void UpdateViewCamera(int index, KELView::ViewController* controller);
    /// Renames the first view named exactly `oldName` (mark included); notifies, matched or not.
    void RenameView(const KTools::String& oldName, const KTools::String& newName);
    /// Removes view `index` (-1: the last one; the reset view is never removed), keeping the
    /// default on its view or, when that view goes, on the reset view. An index naming no view
    /// other than the reset view removes nothing and is logged as a warning. Notifies.
    void RemoveView(int index);
    /// Makes view `index` the default, moving the mark; nothing when it already is. An index
    /// naming no view changes nothing and is logged as a warning.
    void SetDefaultView(int index);
    /// Replaces `names` by every view name in order, marks included.
    void GetViewNames(KTools::List<KTools::String>& names) const;
    /// The camera of the first view named exactly `name` (mark included); false when none is.
    bool GetViewCamera(const KTools::String& name, KELView::Camera& camera) const;
    /// Shows view `index` in the controller: the reset view through ApplyResetView, any other
    /// its stored camera. An index naming no view is logged as a warning and applies the reset view.
    void ApplyView(int index, KELView::ViewController* controller);
    /// ApplyView of the default view.
    void ApplyDefaultView(KELView::ViewController* controller);
    /// Tells the reset observers, then shows the controller's own reset camera, else the first
    /// registered controller's, else nothing.
    void ApplyResetView(KELView::ViewController* controller);
    /// Stores the controller's reset camera (replacing it when the controller is registered).
    void SetControllerCamera(KELView::ViewController* controller, const KELView::Camera& camera);

    /// Registers an observer with its tag and tells it at once.
    void AddViewObserver(ViewObserver* observer, int tag);
    void AddResetObserver(ViewResetObserver* observer, int tag);
    /// Drop the first entry of the observer and its tag; nothing when absent.
    void RemoveViewObserver(ViewObserver* observer);
    void RemoveResetObserver(ViewResetObserver* observer);
    /// ViewsChanged of every view observer in registration order, each with its tag.
    void NotifyViewObservers();

    /// Reads one camera block (a `.cam` file) from `in`; only when all seven lines read, appends
    /// it as view `name`, shows it in the controller (when one is given) and notifies. A wrong
    /// line, a blank line or the end of the input throws FormatException and adds nothing.
    void ReadCameraFile(const KTools::String& name, std::istream& in, KELView::ViewController* controller);
    /// Writes the camera block of view `index` (-1: the last view); for index 0 the controller's
    /// reset camera, or nothing when the controller is not registered. An index naming no view
    /// writes nothing and is logged as a warning.
    void WriteCamera(int index, std::ostream& out, KELView::ViewController* controller) const;
    /// Replaces the views by a saved-views block (ReadSavedViews) and notifies. A block that
    /// leaves the reset view the default marks it "(reset) (d)", so the default view always
    /// carries the mark. On a read error the views read so far stay, no observer is told, and the
    /// error passes on (FormatException, VersionException, FileIterator::NumValuesExc).
    void ReadViews(KTools::FileIterator& it);
    /// Writes the saved-views block of the views held.
    void WriteViews(std::ostream& out) const;

    /// The views as held: names, cameras and default index (the first three members).
    const KELView::ViewList& Views() const { return views_; }
    int DefaultIndex() const { return views_.defaultIndex; }

private:
    /// The list index of view `index` (negative counts from the end), or -1 when none is.
    int ViewIndex(int index) const;
    /// The list index of the controller, or -1.
    int ControllerIndex(const KELView::ViewController* controller) const;
    /// Marks the reset view as the default by name.
    void MarkResetDefault();

    KELView::ViewList views_;  ///< names, cameras (one per name), default index
    KTools::List<KELView::ViewController*> controllers_;  ///< not owned
    KTools::List<KELView::Camera> controllerCameras_;     ///< reset camera per controller
    KTools::List<ViewObserver*> viewObservers_;           ///< not owned
    KTools::List<int> viewObserverTags_;
    KTools::List<ViewResetObserver*> resetObservers_;  ///< not owned
    KTools::List<int> resetObserverTags_;
};
