#pragma once
// What a name typed into the file chooser stands for, free of the toolkit: a path absolute or
// relative (with "/"), taken against the directory shown; the chooser's start directory; the
// filter extension a saved name takes.
#include <string>

namespace KelKit {

/// The full path of `typed`: an absolute name as it is, a relative one (a bare name or one with
/// "/") under `shownDirectory`; "." and ".." steps are resolved by name. Empty when `typed` is.
std::string TypedPath(const std::string& shownDirectory, const std::string& typed);

/// `path` with "." and `extension` appended when the extension of its last component (the text
/// after that component's last ".") differs from `extension` ignoring case; unchanged when
/// `extension` is empty.
std::string WithFilterExtension(const std::string& path, const std::string& extension);

/// Where the chooser opens: the stored directory when it names an existing directory (a
/// relative one taken against `workingFolder`), otherwise the working folder.
std::string StartDirectory(const std::string& stored, const std::string& workingFolder);

}  // namespace KelKit
