#include "kcl/command_table.hpp"

#include "kcl/command_rows.hpp"

void BuildCommandTable(KCore::KELCore* core, std::ostream* log, KclCommandTable& table, int argc, char** argv)
{
    // Every row with a batch object is a command of the language, entered under its row's name.
    const KclRows::CommandSite site{core, log, argc, argv};
    for (const KclRows::CommandRow& row : KclRows::kCommandRows)
        if (row.batch != nullptr) table.Insert(KTools::String(row.name), row.batch(site));
}
