#pragma once
// The core's store of saved views behind the SAVED_VIEWS section of the analysis database file,
// and the callbacks through which automatic growth reports each step. The main program puts its
// own view store in the core's place; batch and script use keep the plain one, which holds its
// own view list. Both read and write the section with the one saved-views reader and writer.
#include <iosfwd>

#include "ktools/io/file_iterator.hpp"
#include "records/views/saved_views.hpp"

namespace KCore {

class KELCoreViewMngrWrapper {
public:
    virtual ~KELCoreViewMngrWrapper() = default;
    /// Reads the SAVED_VIEWS section, the iterator's next line its keyword line; returns with
    /// the section's "}" line current.
    virtual void ReadViews(KTools::FileIterator& it) = 0;
    /// Writes the SAVED_VIEWS section of the views kept (a store may write nothing).
    virtual void WriteViews(std::ostream& out) = 0;
};

/// The view store of batch and script use: one view list, empty until a section is read.
class BaseViewMngrWrapper : public KELCoreViewMngrWrapper {
public:
    /// Replaces the views by the section's (KELView::ReadSavedViews): throws
    /// ViewMngrBase::FormatException, ViewMngrBase::VersionException or
    /// KTools::FileIterator::NumValuesExc, the views then being those read so far.
    void ReadViews(KTools::FileIterator& it) override;
    /// Writes the section of the views held, also when there are none.
    void WriteViews(std::ostream& out) override;

    KELView::ViewList views;
};

/// Per-step report of automatic growth; the GUI's throws KELCore::CancelException from Step.
class KELCoreGrowthStatus {
public:
    virtual ~KELCoreGrowthStatus() = default;
    /// Growth step `step` has reached `stage`: 0 its analysis being prepared, 1 the analysis,
    /// 2 the growth and remeshing, 3 the SIFs of its analysis.
    virtual void Step(int step, int stage) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// Back to no stage shown.
    virtual void Reset() = 0;
};

}  // namespace KCore
