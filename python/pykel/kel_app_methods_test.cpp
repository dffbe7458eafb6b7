// Every command of the command language against the scripting module's methods: a batch command
// is a method of KELApp that runs the module's command of that name, or one of the batch
// program's own commands, which the module does not hold and the record converter does not
// call (it plays an Include's record in its place and leaves the others out).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/app/kel_core.hpp"
#include "kcl/command_table.hpp"
#include "python/pykel/kel_app.hpp"

namespace {

// The batch program's own commands.
const std::set<std::string> kBatchOnly = {
    "CrackTract1DPoly", "DebugDumpGrowthData", "GrowMergeCrack",  "Include",        "InsertMergedFlaw",
    "ReadCIData",       "SaveGrowthParams",    "SetLoadSchedule", "SetStatusFile",  "WriteGrowthPathData",
    "WriteInternal",    "WriteKDerivData",     "WriteResolvedMaxDirPath",           "WriteResolvedSifPath"};

std::set<std::string> MethodNames()
{
    std::set<std::string> names;
    for (const PyMethodDef* m = KELMod::KELAppMethodTable(); m->ml_name != nullptr; ++m) names.insert(m->ml_name);
    return names;
}

std::set<std::string> BatchCommandNames()
{
    KCore::KELCore core;
    KclCommandTable table;
    BuildCommandTable(&core, nullptr, table, 0, nullptr);
    std::set<std::string> names;
    table.VisitInStorageOrder(
        [&names](const KTools::String& name, const std::unique_ptr<KclCommand>&) { names.insert(name.CStr()); });
    return names;
}

std::string Joined(const std::set<std::string>& names)
{
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
    return text;
}

}  // namespace

TEST(KELAppMethods, EveryBatchCommandIsAMethodRunningItsCommandOrTheBatchProgramsOwn)
{
    const std::set<std::string> methods = MethodNames();
    const std::set<std::string> batch = BatchCommandNames();
    ASSERT_FALSE(batch.empty());
    std::set<std::string> missing, wronglyHeld, gone;
    for (const std::string& name : batch) {
        const bool registered = IsModuleCommand(name.c_str());
        if (kBatchOnly.count(name) != 0) {
            if (registered) wronglyHeld.insert(name);
        } else if (methods.count(name) == 0 || !registered) {
            missing.insert(name);
        }
    }
    for (const std::string& name : kBatchOnly)
        if (batch.count(name) == 0) gone.insert(name);
    EXPECT_EQ(Joined(missing), "") << "batch commands a script cannot run";
    EXPECT_EQ(Joined(wronglyHeld), "") << "batch program's own commands the module holds all the same";
    EXPECT_EQ(Joined(gone), "") << "commands the batch program no longer has";
}

TEST(KELAppMethods, EveryCommandOfTheModuleIsAMethod)
{
    const std::set<std::string> methods = MethodNames();
    std::set<std::string> missing;
    for (const KTools::String& name : ModuleCommandNames())
        if (methods.count(name.CStr()) == 0) missing.insert(name.CStr());
    EXPECT_EQ(Joined(missing), "");
}
