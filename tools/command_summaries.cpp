/*
 * Answers from the command's row in the KclRows lookup; a name without a row gives null.
 */
#include "tools/command_summaries.hpp"

#include "kcl/command_rows.hpp"

namespace KelReference {

const char* CommandSummary(std::string_view command)
{
    const KclRows::CommandRow* row = KclRows::FindRow(command);
    return row != nullptr ? row->summary : nullptr;
}

}  // namespace KelReference
