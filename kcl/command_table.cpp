#include "kcl/command_table.hpp"

#include "kcl/flaw_insert_commands.hpp"
#include "kcl/fretting_commands.hpp"
#include "kcl/growth_commands.hpp"
#include "kcl/model_commands.hpp"
#include "kcl/settings_commands.hpp"
#include "kcl/traction_commands.hpp"
#include "kcl/write_commands.hpp"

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
