#include "kcl/command_table.hpp"

#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/fretting/fretting_commands.hpp"
#include "kcl/growth/growth_commands.hpp"
#include "kcl/analysis/model_commands.hpp"
#include "kcl/settings/settings_commands.hpp"
#include "kcl/tractions/traction_commands.hpp"
#include "kcl/files/write_commands.hpp"

void BuildCommandTable(KCore::KELCore* core, std::ostream* log, KclCommandTable& table, int argc, char** argv)
{
    // Each family enters its own commands; together they are the program's whole language.
    AddGrowthCommands(table, core, log);
    AddModelCommands(table, core, log, argc, argv);
    AddTractionCommands(table, core, log);
    AddFrettingCommands(table, core, log, argc, argv);
    AddFlawInsertCommands(table, core, log);
    AddSettingsCommands(table, core, log);
    AddWriteCommands(table, core, log);
}
