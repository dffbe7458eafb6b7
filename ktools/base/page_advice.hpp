#pragma once
// Hints to the operating system about fresh memory.
#include <cstddef>

namespace KTools {

/// Asks for large pages (2 MiB) over the whole large pages inside [data, data + bytes), for a
/// fresh array of several megabytes that is about to be written from end to end: one page fault
/// then serves 2 MiB instead of 4 KiB. A hint only: the contents are untouched, and nothing
/// happens for arrays under 4 MiB or where the system has no such hint.
void PreferLargePages(void* data, std::size_t bytes) noexcept;

}  // namespace KTools
