#include "kcl/command_table.hpp"

#include "kcl/command_rows.hpp"

void BuildCommandTable(KCore::KELCore* core, std::ostream* log, KclCommandTable& table, int argc, char** argv)
{
    // Every row with a batch object is a command of the language, entered under its row's name.
    const KclRows::CommandSite site{core, log, argc, argv};
    for (const KclRows::CommandRow& row : KclRows::kCommandRows)
        if (row.batch != nullptr) table.Insert(KTools::String(row.name), row.batch(site));
}

void BuildModuleCommandTable(KCore::KELCore* core, std::ostream* log, KclCommandTable& table)
{
    // A script has no program arguments to hand on.
    const KclRows::CommandSite site{core, log, 0, nullptr};
    for (const KclRows::CommandRow& row : KclRows::kCommandRows)
        if (row.module != nullptr) table.Insert(KTools::String(row.name), row.module(site));
}

KTools::List<KTools::String> ModuleCommandNames()
{
    KTools::List<KTools::String> names;
    for (const KclRows::CommandRow& row : KclRows::kCommandRows)
        if (row.module != nullptr) names.Append(KTools::String(row.name));
    return names;
}

bool IsModuleCommand(const KTools::String& name)
{
    const KclRows::CommandRow* row = KclRows::FindRow(name.CStr());
    return row != nullptr && row->module != nullptr;
}
