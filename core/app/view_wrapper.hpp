#pragma once
// The core's store of saved views behind the SAVED_VIEWS section of the analysis database file,
// and the callbacks through which automatic growth reports each step. The main program puts its
// own view store in the core's place; batch and script use keep the plain one, which holds no
// views yet: it writes nothing and passes over a section it is given.
#include <iosfwd>

#include "ktools/io/file_iterator.hpp"

namespace KCore {

class KELCoreViewMngrWrapper {
public:
    virtual ~KELCoreViewMngrWrapper() = default;
    /// Reads the SAVED_VIEWS section, the iterator's next line its keyword line; returns with
    /// the section's ")" line current.
    virtual void ReadViews(KTools::FileIterator& it) = 0;
    /// Writes the SAVED_VIEWS section of the views kept (nothing when none are).
    virtual void WriteViews(std::ostream& out) = 0;
};

/// The view store of batch and script use: no views.
class BaseViewMngrWrapper : public KELCoreViewMngrWrapper {
public:
    /// Passes over the section through its ")" line; a section cut short raises
    /// KTools::FileIterator::NumValuesExc on the last line read.
    void ReadViews(KTools::FileIterator& it) override;
    void WriteViews(std::ostream&) override {}
};

/// Per-step report of automatic growth; the GUI's throws KELCore::CancelException from Step.
class KELCoreGrowthStatus {
public:
    virtual ~KELCoreGrowthStatus() = default;
    /// Growth step `step` has reached `stage` (0, 1 or 2).
    virtual void Step(int step, int stage) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

}  // namespace KCore
