#pragma once
// The keyboard letters of a menu bar's titles, without a window: each title gets an "&" before
// the letter that Alt opens it with, the first letter of the title that no title before it took
// (the toolkit shows that letter underlined and binds Alt + letter to the title). A title that
// already holds an "&" is kept as written, its letter taken first (a translator's choice); a
// title whose letters are all taken, or that has none (a text in another script), gets none and
// opens by mouse, F10 or the arrow keys.
#include <string>
#include <vector>

namespace KelMenu {

/// The titles in order, each with its "&" placed.
std::vector<std::string> WithMnemonics(const std::vector<std::string>& titles);

}  // namespace KelMenu
