#pragma once
// The viewer's commands as plain data, free of any toolkit: each command's registry key, its own
// name inside the command framework, the rule that makes it available and, for a plot command,
// the plot quantity it selects; the rules themselves over what the viewer holds; the plot
// quantities Export All writes, with the key each image name gets.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace Viewer {

/// When a command may run.
enum class CommandRule {
    kAlways,
    kNever,
    kLoaded,          ///< at least one crack is loaded
    kSeveral,         ///< more than one crack is loaded
    kNotYetSearched,  ///< a crack is loaded and its most damaging pairs have not been found
    kSearched,        ///< the most damaging pairs have been found
};

/// What the rules look at.
struct CommandState {
    int cracks = 0;
    bool damagingFound = false;
};

bool RuleHolds(CommandRule rule, const CommandState& state);

struct CommandEntry {
    const char* key;      ///< the registry key the menus name
    const char* ownName;  ///< the command's own name
    CommandRule rule;
    int plotQuantity;     ///< the quantity a plot command selects; -1 for every other command
};

/// The 28 commands in registration order.
const KTools::List<CommandEntry>& CommandTable();
/// The entry of a registry key, or null.
const CommandEntry* FindCommand(const KTools::String& key);

struct ExportListItem {
    int quantity = 0;
    KTools::String key;
};
/// The nine plots Export All writes, in their order.
KTools::List<ExportListItem> ExportList();

}  // namespace Viewer
