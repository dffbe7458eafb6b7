#pragma once
// KCore::CoreHandle, the owner of a core object for a program that makes one of its own (the main
// program, the batch program, the scripting module, the tools, the benchmarks): it makes and ends
// the core without the core object's whole declaration. The operations are reached through the
// family fronts (ModelFrontOf(*handle), ...).
#include <memory>

namespace KCore {

class KELCore;

/// Ends a core object made by MakeCore; defined where the core object is complete.
struct CoreDeleter {
    void operator()(KELCore* core) const;
};

/// The one owner of a core object.
using CoreHandle = std::unique_ptr<KELCore, CoreDeleter>;

/// A new core object, made as the core object's own construction makes it.
CoreHandle MakeCore();

}  // namespace KCore
