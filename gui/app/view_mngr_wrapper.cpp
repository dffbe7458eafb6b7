#include "gui/app/view_mngr_wrapper.hpp"

#include <ostream>

#include "display/view_manager.hpp"

ViewMngrWrapper::ViewMngrWrapper() : ViewMngrWrapper(ViewMngrBase::Instance()) {}

ViewMngrWrapper::ViewMngrWrapper(ViewMngrBase& views) : views_(views) {}

void ViewMngrWrapper::ReadViews(KTools::FileIterator& it) { views_.ReadViews(it); }

void ViewMngrWrapper::WriteViews(std::ostream& out) { views_.WriteViews(out); }
