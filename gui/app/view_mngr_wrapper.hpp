#pragma once
// ViewMngrWrapper: the GUI program's view store in the core. The core reads and writes the
// SAVED_VIEWS section of the analysis database through it; it forwards both to the program's
// view manager, so that the views the user sees are the ones saved with the model and a model
// reopened brings its views back into every view list.
#include <iosfwd>

#include "core/app/view_wrapper.hpp"
#include "ktools/io/file_iterator.hpp"

class ViewMngrBase;

class ViewMngrWrapper : public KCore::KELCoreViewMngrWrapper {
public:
    /// Forwards to the program-wide view manager (ViewMngrBase::Instance()).
    ViewMngrWrapper();
    /// Forwards to `views` (not owned; it must outlive the wrapper).
    explicit ViewMngrWrapper(ViewMngrBase& views);

    /// ViewMngrBase::ReadViews: the manager's views replaced by the section's, its observers
    /// told; on a read error the views read so far stay and the error passes on.
    void ReadViews(KTools::FileIterator& it) override;
    /// ViewMngrBase::WriteViews: the section of the manager's views.
    void WriteViews(std::ostream& out) override;

private:
    ViewMngrBase& views_;
};
