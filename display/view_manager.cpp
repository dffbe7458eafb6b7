/*
 * Keeps a list of named camera views, one of them the default, and applies them to view
 * controllers. Index 0 holds the reset view, whose own stored camera is not used when it is
 * applied: each registered controller has its reset camera in a separate pair of lists. Names and
 * cameras, controllers and their cameras, observers and their tags are parallel lists, so an entry
 * must be added to or removed from both lists of a pair together. Changes to the list of names end
 * in a call to the view observers, while applying the reset view calls the reset observers.
 */
#include "display/view_manager.hpp"

#include <istream>
#include <ostream>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace {

using KELView::Camera;
using KELView::ViewController;
using KTools::String;

// SetDefaultView finds and cuts this exact text, leading space included, so a translation of the
// reset name has to keep it.
const char* const kMark = " (d)";

String ResetDefaultName() { return String(KTools::Translate("(reset) (d)")); }

void WarnNoView(const char* operation, int index)
{
    KTools::Logger::Instance().Warning(KTools::Translate("%s: view %d does not exist"), operation, index);
}

// Calls `call` for every observer of a copy of the list, so that an observer that removes itself
// (or another) while being told does not shift the ones still to be told.
template <class Observer, class Call>
void TellEach(const KTools::List<Observer*>& observers, const KTools::List<int>& tags, Call&& call)
{
    // The tags are copied too, so that held[i] and heldTags[i] still belong together after a
    // removal. An observer removed during the round is still called in it and must stay alive
    // until the round ends.
    const KTools::List<Observer*> held = observers;
    const KTools::List<int> heldTags = tags;
    for (int i = 0; i < held.Count(); ++i) call(held[i], heldTags[i]);
}

}  // namespace

ViewMngrBase& ViewMngrBase::Instance()
{
    static ViewMngrBase instance;
    return instance;
}

ViewMngrBase::ViewMngrBase()
{
    views_.names.Append(ResetDefaultName());
    views_.cameras.Append(Camera());
}

ViewMngrBase::~ViewMngrBase() = default;

// Negative indexes count from the end. With 3 views, -1 gives 2 and -3 gives 0, while -4 and 3
// both give -1.
int ViewMngrBase::ViewIndex(int index) const
{
    const int count = views_.names.Count();
    const int at = index < 0 ? count + index : index;
    return at >= 0 && at < count ? at : -1;
}

int ViewMngrBase::ControllerIndex(const ViewController* controller) const
{
    for (int i = 0; i < controllers_.Count(); ++i)
        if (controllers_[i] == controller) return i;
    return -1;
}

// Replaces the whole name instead of appending the mark, so repeated calls cannot double it.
void ViewMngrBase::MarkResetDefault() { views_.names[0] = ResetDefaultName(); }

void ViewMngrBase::Reset()
{
    views_.names.Clear();
    views_.cameras.Clear();
    views_.defaultIndex = 0;
    views_.names.Append(ResetDefaultName());
    views_.cameras.Append(Camera());
    NotifyViewObservers();
}

void ViewMngrBase::AddView(const String& name, const Camera& camera)
{
    views_.names.Append(name);
    views_.cameras.Append(camera);
    NotifyViewObservers();
}

void ViewMngrBase::AddViewFromController(const String& name, ViewController* controller)
{
    if (controller == nullptr) {
        KTools::Logger::Instance().Warning("%s", KTools::Translate("AddViewFromController: no view controller"));
        return;
    }
    AddView(name, controller->GetCamera());
}

// Takes plain indexes only: 0 and negative values are ignored without a warning, so -1 does not
// mean the last view here.
void ViewMngrBase::UpdateViewCamera(int index, ViewController* controller)
{
    if (index <= 0 || controller == nullptr) return;
    if (index >= views_.cameras.Count()) {
        WarnNoView("UpdateViewCamera", index);
        return;
    }
    views_.cameras[index] = controller->GetCamera();
}

// Compares with the stored name, so the default view matches only with its mark. With duplicate
// names, the first one is renamed.
void ViewMngrBase::RenameView(const String& oldName, const String& newName)
{
    for (String& name : views_.names) {
        if (name == oldName) {
            name = newName;
            break;
        }
    }
    NotifyViewObservers();
}

void ViewMngrBase::RemoveView(int index)
{
    // -1 is the last view; the reset view is never removed, also when -1 comes to name it
    // because it is the only view left.
    const int at = ViewIndex(index);
    if (at < 0 || (at == 0 && index != 0)) {
        WarnNoView("RemoveView", index);
    } else if (at > 0) {
        // The default index is settled before the lists shrink. With default 3, removing view 1
        // moves it to 2; removing view 3 itself makes the reset view the default.
        if (at == views_.defaultIndex) {
            views_.defaultIndex = 0;
            MarkResetDefault();
        } else if (at < views_.defaultIndex) {
            --views_.defaultIndex;
        }
        views_.names.Remove(at);
        views_.cameras.Remove(at);
    }
    NotifyViewObservers();
}

void ViewMngrBase::SetDefaultView(int index)
{
    const int at = ViewIndex(index);
    if (at < 0) {
        WarnNoView("SetDefaultView", index);
        return;
    }
    if (at == views_.defaultIndex) return;
    // The old default must lose its mark before defaultIndex changes. Going from 0 to 1 with
    // untranslated names "(reset) (d)" and "A" leaves "(reset)" and "A (d)".
    String& current = views_.names[views_.defaultIndex];
    const int mark = current.Find(kMark);
    if (mark >= 0) current = current.Substring(0, mark);
    if (at != 0)
        views_.names[at] += kMark;
    else
        MarkResetDefault();
    views_.defaultIndex = at;
    NotifyViewObservers();
}

void ViewMngrBase::GetViewNames(KTools::List<String>& names) const
{
    names.Clear();
    for (const String& name : views_.names) names.Append(name);
}

// The first match wins among duplicate names, and camera is left untouched when false is returned.
bool ViewMngrBase::GetViewCamera(const String& name, Camera& camera) const
{
    for (int i = 0; i < views_.names.Count(); ++i) {
        if (views_.names[i] == name) {
            camera = views_.cameras[i];
            return true;
        }
    }
    return false;
}

void ViewMngrBase::ApplyView(int index, ViewController* controller)
{
    const int at = ViewIndex(index);
    if (at < 0) WarnNoView("ApplyView", index);
    // An index that names no view falls back to the reset view after the warning.
    if (at <= 0) {
        ApplyResetView(controller);
        return;
    }
    if (controller != nullptr) controller->SetCamera(views_.cameras[at]);
}

void ViewMngrBase::ApplyDefaultView(ViewController* controller) { ApplyView(views_.defaultIndex, controller); }

void ViewMngrBase::ApplyResetView(ViewController* controller)
{
    // Reset observers are told even without a controller, and before the camera is set.
    TellEach(resetObservers_, resetObserverTags_, [](ViewResetObserver* observer, int tag) { observer->ViewReset(tag); });
    if (controller == nullptr || controllers_.Count() == 0) return;
    const int at = ControllerIndex(controller);
    // A controller that was never registered gets the camera of the first registered one.
    controller->SetCamera(controllerCameras_[at >= 0 ? at : 0]);
}

// Registers a controller on first use and replaces its reset camera afterwards, so each controller
// appears once.
void ViewMngrBase::SetControllerCamera(ViewController* controller, const Camera& camera)
{
    const int at = ControllerIndex(controller);
    if (at >= 0) {
        controllerCameras_[at] = camera;
        return;
    }
    controllers_.Append(controller);
    controllerCameras_.Append(camera);
}

void ViewMngrBase::AddViewObserver(ViewObserver* observer, int tag)
{
    viewObservers_.Append(observer);
    viewObserverTags_.Append(tag);
    // The new observer is called at once to pick up the current views, so it must not be null.
    observer->ViewsChanged(this, tag);
}

void ViewMngrBase::AddResetObserver(ViewResetObserver* observer, int tag)
{
    resetObservers_.Append(observer);
    resetObserverTags_.Append(tag);
}

// Drops one registration per call; an observer added twice needs two calls.
void ViewMngrBase::RemoveViewObserver(ViewObserver* observer)
{
    for (int i = 0; i < viewObservers_.Count(); ++i) {
        if (viewObservers_[i] == observer) {
            viewObservers_.Remove(i);
            viewObserverTags_.Remove(i);
            return;
        }
    }
}

void ViewMngrBase::RemoveResetObserver(ViewResetObserver* observer)
{
    for (int i = 0; i < resetObservers_.Count(); ++i) {
        if (resetObservers_[i] == observer) {
            resetObservers_.Remove(i);
            resetObserverTags_.Remove(i);
            return;
        }
    }
}

void ViewMngrBase::NotifyViewObservers()
{
    TellEach(viewObservers_, viewObserverTags_, [this](ViewObserver* observer, int tag) { observer->ViewsChanged(this, tag); });
}

void ViewMngrBase::ReadCameraFile(const String& name, std::istream& in, ViewController* controller)
{
    // Every line counts: a blank line inside the block is an error, not a line to pass over.
    KTools::FileIterator it(in, 1);
    // The block is read before either list is touched, so an exception here leaves the views as
    // they were.
    const Camera camera = KELView::ReadCameraBlock(it);
    views_.names.Append(name);
    views_.cameras.Append(camera);
    if (controller != nullptr) controller->SetCamera(camera);
    NotifyViewObservers();
}

void ViewMngrBase::WriteCamera(int index, std::ostream& out, ViewController* controller) const
{
    // Index 0 writes the controller's registered reset camera, or nothing if it has none.
    if (index == 0) {
        const int at = ControllerIndex(controller);
        if (at >= 0) KELView::WriteCameraBlock(out, controllerCameras_[at]);
        return;
    }
    const int at = ViewIndex(index);
    // A negative index that resolves to the reset view, such as -1 when it is the only view, is
    // refused here.
    if (at <= 0) {
        WarnNoView("WriteCamera", index);
        return;
    }
    KELView::WriteCameraBlock(out, views_.cameras[at]);
}

void ViewMngrBase::ReadViews(KTools::FileIterator& it)
{
    try {
        KELView::ReadSavedViews(views_, it);
    } catch (const std::exception&) {
        // The views read so far stay; the default view keeps its mark all the same.
        if (views_.defaultIndex == 0) MarkResetDefault();
        throw;
    }
    if (views_.defaultIndex == 0) MarkResetDefault();
    NotifyViewObservers();
}

void ViewMngrBase::WriteViews(std::ostream& out) const { KELView::WriteSavedViews(views_, out); }
