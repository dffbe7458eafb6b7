// The command table: the program's 75 command names exactly, which are the command rows with a
// batch object, each name with its own object, lookups exact and case-sensitive, a second build
// replacing every object.
#include "kcl/command_table.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "core/app/kel_core.hpp"
#include "kcl/command_rows.hpp"
#include "kcl/files/write_commands.hpp"

namespace {

// The names of the command language, typed from the command reference.
const char* const kNames[] = {
    "AutoGrowth", "CheckGrowthStatus", "CloseModel", "ComputeCOD", "ComputeGrowthParams", "ComputeJRings",
    "ComputeSif", "CrackTractConst", "CrackTractDelete", "CrackTractExternalDist", "CrackTractSurface",
    "CrackTract1DPoly", "CrackTract1DRad", "CrackTract2DRad", "FretModelImport", "FretNucleationCycles",
    "FretNucleationDataImport", "GetBuildInfo", "GrowCrack", "GrowCrackFromFile", "GrowMergeCrack", "Include",
    "InsertFileFlaw", "InsertMergedFlaw", "InsertMultFileFlaw", "InsertMultParamFlaw", "InsertParamFlaw",
    "InsertUserBdryFlaw", "InsertUserMeshFlaw", "IntegrateStep", "OpenFdbModel", "OpenMeshModel", "ReadCIData",
    "ReadFullGrowthHist", "ReadGrowthParams", "ReadResponse", "RunAnalysis", "SaveFdbModel", "SaveGrowthParams",
    "SaveMeshModel", "SetDisplayUnits", "SetEdgeParameters", "SetFemUnits", "SetGrowthParams", "SetLoadSchedule",
    "SetMeshingParameters", "SetStatusFile", "SetTrimRegions", "SetUnits", "SetUserExtensionsFile",
    "SetWorkingDirectory",
    "SifHistory", "Submodeler", "WriteCOD", "WriteQuillon", "WriteFatigueData", "WriteGrowthData",
    "WriteGrowthPathData", "WriteGrowthParams", "WriteGrowthRateFile", "WriteJInt", "WriteResolvedSif",
    "WriteResolvedMaxDir", "WriteResolvedSifPath", "WriteResolvedMaxDirPath", "WriteSERR", "WriteSif",
    "WriteSifPath", "WriteSifHistory", "WriteStdTempData", "WriteKDerivData", "WriteInternal", "TestDumpFemModel",
    "TestDumpReconGroups", "DebugDumpGrowthData"};

std::set<std::string> Names(const KclCommandTable& table)
{
    std::set<std::string> names;
    table.VisitInStorageOrder([&names](const KTools::String& name, const std::unique_ptr<KclCommand>& command) {
        EXPECT_NE(command, nullptr) << name.CStr();
        // The extensions-file command keeps the singular name its binding errors have always
        // named; every other object answers to the name it is registered under.
        if (command != nullptr && name != "SetUserExtensionsFile") {
            EXPECT_EQ(std::string(command->name.CStr()), std::string(name.CStr()));
        }
        names.insert(name.CStr());
    });
    return names;
}

}  // namespace

TEST(CommandTable, HoldsExactlyTheLanguagesCommands)
{
    KCore::KELCore core;
    KclCommandTable table;
    BuildCommandTable(&core, nullptr, table, 0, nullptr);
    const std::set<std::string> expected(std::begin(kNames), std::end(kNames));
    ASSERT_EQ(expected.size(), 75u);
    EXPECT_EQ(Names(table), expected);
    EXPECT_EQ(table.Count(), 75);
    // Recorded names find their classes, including the two whose class is named otherwise.
    EXPECT_NE(dynamic_cast<PCmdWriteResolved*>(table.Find("WriteResolvedSif")->get()), nullptr);
    EXPECT_NE(dynamic_cast<PCmdWriteGrowthRateFile*>(table.Find("WriteGrowthRateFile")->get()), nullptr);
    for (const char* wrong : {"writeSif", "WriteSIF", "Writesif", "WriteSif ", "WriteResolved"})
        EXPECT_EQ(table.Find(wrong), nullptr) << wrong;
}

TEST(CommandTable, IsTheRowsWithABatchObject)
{
    KCore::KELCore core;
    KclCommandTable table;
    BuildCommandTable(&core, nullptr, table, 0, nullptr);
    std::set<std::string> fromRows;
    for (const KclRows::CommandRow& row : KclRows::kCommandRows) {
        const std::unique_ptr<KclCommand>* found = table.Find(row.name);
        if (row.batch == nullptr) {
            EXPECT_EQ(found, nullptr) << row.name << " has no batch object but is in the table";
            continue;
        }
        fromRows.insert(row.name);
        EXPECT_NE(found, nullptr) << row.name;
    }
    EXPECT_EQ(fromRows, Names(table));
}

TEST(CommandTable, ASecondBuildReplacesEveryObject)
{
    // Each build hands its commands its own log, so the log a command holds tells which build
    // made it.
    KCore::KELCore core;
    KclCommandTable table;
    std::ostringstream firstLog, secondLog;
    BuildCommandTable(&core, &firstLog, table, 0, nullptr);
    BuildCommandTable(&core, &secondLog, table, 0, nullptr);
    EXPECT_EQ(table.Count(), 75);
    for (const KclRows::CommandRow& row : KclRows::kCommandRows) {
        if (row.batch == nullptr) continue;
        ASSERT_NE(table.Find(row.name), nullptr) << row.name;
        EXPECT_EQ((*table.Find(row.name))->log, &secondLog) << row.name << " kept its first object";
    }
}
