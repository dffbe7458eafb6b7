#pragma once
// The names of the saved views as the named-views box proposes and finds them. A proposal is
// the prefix and a number one above the highest number in use after that prefix; the counter
// that holds the number belongs to the caller (the box keeps one for the whole process) and is
// never lowered. Names compare whole and case-sensitively; any text, the empty one too, is a name.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KelViewNames {

/// The prefix of proposed names.
inline constexpr const char* kPrefix = "view_";
/// The name a view read from a camera file has until it gets its own.
inline constexpr const char* kTemporaryName = "%%tmp%%";

/// Raises `counter` above the leading number after `prefix` of every name that starts with it
/// (a name with no digits after the prefix counts as 0) and answers prefix + counter. The
/// proposal itself does not raise the counter.
KTools::String ProposeName(const KTools::List<KTools::String>& names, const KTools::String& prefix, int& counter);

/// The position of the first name equal to `name`, or -1.
int FindName(const KTools::List<KTools::String>& names, const KTools::String& name);

}  // namespace KelViewNames
