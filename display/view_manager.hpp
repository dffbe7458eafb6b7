#pragma once
// The named views of the program: the store ViewMngrBase (declared with the saved-views block it
// reads and writes, records/views/view_mngr_base.hpp; its operations live here, in kel_display),
// the view controller it shows cameras through (KELView::ViewController, with the view state
// record), and its two observer interfaces. The store owns
// none of the controllers and observers: they register when their windows are built and remove
// themselves when destroyed. The slot order of each interface is the order of declaration.
#include "display/display_manager.hpp"
#include "records/views/view_camera_set.hpp"
#include "records/views/view_mngr_base.hpp"


/// Told when the view list or a view name changed.
class ViewObserver {
public:
    virtual ~ViewObserver() = default;                                        // slot 0
    virtual void ViewsChanged(ViewMngrBase* manager, int tag) = 0;           // 1
};

/// Told when a controller is being reset to its reset view.
class ViewResetObserver {
public:
    virtual ~ViewResetObserver() = default;  // slot 0
    virtual void ViewReset(int tag) = 0;     // 1
};
