#pragma once
// The file an import hands the core its retained nodes through, beside the deck. The session
// record names it in the import's command, and a playback reads it then: a later import of the
// same deck with other nodes must not rewrite it, or the playback of the first import would take
// the later nodes. Names only, and a look at what the candidates hold; nothing is written here.
#include <string>

#include "ktools/base/string.hpp"

namespace KelLogic {

/// The retained nodes file for `deckPath` whose text is to be `text`: the deck's path without its
/// extension and "_RETAINED.txt", unless a file of that name holds another text; then the first
/// of "_RETAINED_2.txt", "_RETAINED_3.txt", ... that does not exist or holds `text` already.
KTools::String RetainedNodesFile(const KTools::String& deckPath, const std::string& text);

}  // namespace KelLogic
