#pragma once
// Registry keys of the GUI commands, in the order the application object registers them. Each
// key is also the name of the command's class (KuiUndo and KuiRedo live in namespace Kui).
namespace KelApp {

inline constexpr int kCommandCount = 67;
extern const char* const kCommandRegistrationOrder[kCommandCount];

/// The keys registered without a menu row.
inline constexpr int kCommandsWithoutMenuCount = 5;
extern const char* const kCommandsWithoutMenu[kCommandsWithoutMenuCount];

}  // namespace KelApp
