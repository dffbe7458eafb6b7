#include "gui/model_io/models/import_pages_rules.hpp"

#include <gtest/gtest.h>

#include "gui/growth_params/models/life_tables/units_codes.hpp"
#include "gui/model_io/models/input_checks.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/io/settings.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ImportPages::SuccessorOf;

/// The pages a user passes through from "start" to Finish when each page answers with the rules;
/// the reads that collect candidate BC sets find some when `candidatesAfterRead` is set.
std::vector<std::string> Walk(MeshImportData& data, int candidatesAfterRead)
{
    std::vector<std::string> road;
    KTools::String page = ImportPages::kStart;
    for (int guard = 0; guard < 20 && page.Length() > 0; ++guard) {
        road.emplace_back(page.CStr());
        // The reads that collect candidate sets happen on leaving these pages.
        const bool collects = page == ImportPages::kExtra || page == ImportPages::kGlobLoc ||
                              page == ImportPages::kGetGlobLoc ||
                              (page == ImportPages::kMeshFile && data.importType.Get() == 0);
        if (collects) {
            data.candidateBcSets.Clear();
            if (candidatesAfterRead) data.candidateBcSets.Insert(0, 0);
        }
        page = SuccessorOf(page.CStr(), data);
    }
    return road;
}

}  // namespace

TEST(ImportPagesRules, PageTableIsThePagesInTheirOrder)
{
    struct Row {
        const char* name;
        const char* title;
        std::vector<std::string> successors;
    };
    const std::vector<Row> expected = {
        {"start", "Select Type of Import", {"mesh_file", "mesh_file", "getglobloc"}},
        {"mesh_file", "Select Input Mesh File", {"surf", "subdiv", "extra", "units", ""}},
        {"extra", "Select Extra Load Files", {"surf", "subdiv", "units"}},
        {"surf", "Select Retained BC Surfaces", {"units"}},
        {"units", "Specify the units used in FEM model", {""}},
        {"subdiv", "Define a Local Submodel", {"globloc"}},
        {"globloc", "Save the Files", {"surf", "units"}},
        {"getglobloc", "Specify the Files", {"surf", "extra", "units"}},
    };
    const auto& table = ImportPages::PageTable();
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(table[i].name, expected[i].name);
        EXPECT_STREQ(table[i].title, expected[i].title);
        ASSERT_EQ(table[i].successors.Count(), static_cast<int>(expected[i].successors.size()));
        for (size_t j = 0; j < expected[i].successors.size(); ++j)
            EXPECT_EQ(std::string(table[i].successors[static_cast<int>(j)].CStr()), expected[i].successors[j]);
    }
    EXPECT_EQ(ImportPages::FindPage("no_such_page"), nullptr);
    EXPECT_EQ(ImportPages::FindPage(nullptr), nullptr);
}

// Every road the wizard's description lists, with and without candidate BC sets and extra files.
TEST(ImportPagesRules, RoadsThroughTheWizard)
{
    struct Case {
        const char* what;
        int importType;
        int fileType;
        bool extraLoadFiles;
        int candidates;
        std::vector<std::string> road;
    };
    const std::vector<Case> cases = {
        {"complete, no BC sets", 0, 4, false, 0, {"start", "mesh_file", "units"}},
        {"complete, BC sets", 0, 4, false, 1, {"start", "mesh_file", "surf", "units"}},
        {"complete ANSYS, extra files, no BC sets", 0, 2, true, 0, {"start", "mesh_file", "extra", "units"}},
        {"complete ANSYS, extra files, BC sets", 0, 2, true, 1, {"start", "mesh_file", "extra", "surf", "units"}},
        {"complete ABAQUS with the switch left on", 0, 4, true, 0, {"start", "mesh_file", "units"}},
        {"divide, no BC sets", 1, 4, false, 0, {"start", "mesh_file", "subdiv", "globloc", "units"}},
        {"divide, BC sets", 1, 8, false, 1, {"start", "mesh_file", "subdiv", "globloc", "surf", "units"}},
        {"divide ANSYS, extra files", 1, 2, true, 1,
         {"start", "mesh_file", "extra", "subdiv", "globloc", "surf", "units"}},
        {"divided, no BC sets", 2, 4, false, 0, {"start", "getglobloc", "units"}},
        {"divided, BC sets", 2, 16, false, 1, {"start", "getglobloc", "surf", "units"}},
        // The switch set earlier under ANSYS is honoured on "getglobloc" whatever the file type.
        {"divided with the switch on, ABAQUS", 2, 4, true, 0, {"start", "getglobloc", "extra", "units"}},
        {"divided with the switch on, BC sets", 2, 2, true, 1, {"start", "getglobloc", "extra", "surf", "units"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshImportData data;
        data.importType.Set(c.importType);
        data.fileType.Set(c.fileType);
        data.extraLoadFiles.Set(c.extraLoadFiles);
        EXPECT_EQ(Walk(data, c.candidates), c.road);
    }
}

// The index each rule answers, case by case, in the order the rules are tried.
TEST(ImportPagesRules, SuccessorIndices)
{
    struct Case {
        const char* page;
        int importType;
        int fileType;
        bool extra;
        bool candidates;
        bool readError;
        int index;
        const char* successor;
    };
    const std::vector<Case> cases = {
        {"start", 0, 4, false, false, false, 0, "mesh_file"},
        {"start", 1, 4, false, false, false, 1, "mesh_file"},
        {"start", 2, 4, false, false, false, 2, "getglobloc"},
        // A read error wins over everything else and ends the wizard.
        {"mesh_file", 0, 2, true, true, true, 4, ""},
        {"mesh_file", 1, 4, false, false, true, 4, ""},
        {"mesh_file", 1, 2, true, true, false, 2, "extra"},
        {"mesh_file", 1, 4, true, true, false, 1, "subdiv"},
        {"mesh_file", 1, 4, false, true, false, 1, "subdiv"},
        {"mesh_file", 0, 4, false, false, false, 3, "units"},
        {"mesh_file", 0, 4, false, true, false, 0, "surf"},
        {"mesh_file", 0, 8, true, true, false, 0, "surf"},
        // Import type 1 never goes from "extra" anywhere but "subdiv".
        {"extra", 1, 2, true, true, false, 1, "subdiv"},
        {"extra", 1, 2, true, false, false, 1, "subdiv"},
        {"extra", 0, 2, true, true, false, 0, "surf"},
        {"extra", 0, 2, true, false, false, 2, "units"},
        {"extra", 2, 2, true, true, false, 0, "surf"},
        {"extra", 2, 2, true, false, false, 2, "units"},
        // The pages after a read that does not end the wizard ignore the read error flag.
        {"extra", 0, 2, true, false, true, 2, "units"},
        {"globloc", 1, 4, false, true, false, 0, "surf"},
        {"globloc", 1, 4, false, false, false, 1, "units"},
        {"globloc", 1, 4, false, false, true, 1, "units"},
        {"getglobloc", 2, 4, true, true, false, 1, "extra"},
        {"getglobloc", 2, 4, false, true, false, 0, "surf"},
        {"getglobloc", 2, 4, false, false, false, 2, "units"},
        {"getglobloc", 2, 4, false, true, true, 0, "surf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " type " + std::to_string(c.importType) + " index " +
                     std::to_string(c.index));
        MeshImportData data;
        data.importType.Set(c.importType);
        data.fileType.Set(c.fileType);
        data.extraLoadFiles.Set(c.extra);
        if (c.candidates) data.candidateBcSets.Insert(7, 0);
        data.readError = c.readError;
        const std::string page = c.page;
        int index = -1;
        if (page == "start") index = ImportPages::StartNext(data);
        if (page == "mesh_file") index = ImportPages::MeshFileNext(data);
        if (page == "extra") index = ImportPages::ExtraNext(data);
        if (page == "globloc") index = ImportPages::GlobLocNext(data);
        if (page == "getglobloc") index = ImportPages::GetGlobLocNext(data);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(std::string(SuccessorOf(c.page, data).CStr()), c.successor);
    }
}

TEST(ImportPagesRules, OnlySuccessorsAndUnknownPages)
{
    MeshImportData data;
    data.candidateBcSets.Insert(0, 0);
    EXPECT_EQ(std::string(SuccessorOf("surf", data).CStr()), "units");
    EXPECT_EQ(std::string(SuccessorOf("subdiv", data).CStr()), "globloc");
    EXPECT_EQ(std::string(SuccessorOf("units", data).CStr()), "");
    EXPECT_EQ(std::string(SuccessorOf("nowhere", data).CStr()), "");
    // An import type outside 0..2 still names a page rather than indexing past the list.
    data.importType.Set(7);
    EXPECT_EQ(std::string(SuccessorOf("start", data).CStr()), "mesh_file");
    data.importType.Set(-1);
    EXPECT_EQ(std::string(SuccessorOf("start", data).CStr()), "mesh_file");
}

namespace {

std::unique_ptr<KTools::FemModel> ModelWithNodes(int count)
{
    auto model = std::make_unique<KTools::FemModel>();
    for (int id = 1; id <= count; ++id) model->AddNode(id, KTools::Vec3D(id, 0, 0), 0);
    return model;
}

}  // namespace

TEST(ImportPagesRules, StartValuesGoThroughTheObservedFileType)
{
    struct Watch : IntObserver {
        int seen = -1;
        void Update(int value, int) override { seen = value; }
    } watch;
    MeshImportData data;
    data.fileType.AddObserver(&watch, 0);
    MeshImportRecord record;
    record.fileType = 16;
    record.unitsCode = 1234;
    ImportPages::SetStartValues(data, record);
    EXPECT_EQ(data.fileType.Get(), 16);
    EXPECT_EQ(watch.seen, 16);
    EXPECT_EQ(data.unitsCode, 1234);
    data.fileType.RemoveObserver(&watch);
}

// The units page starts on the choices of the units code the command reads from the settings
// file: `default_fem_units` of `prog_defs` in the keyword form. The expected choices are the
// radio values of the page written out by hand (system 0 SI / 1 US; SI mm 1, MPa 1, C 1; US inch
// 1, psi 1, F 1; time sec 1; 0 is "other"); a code without a time shows sec.
TEST(ImportPagesRules, UnitsPageStartsOnTheDefaultFemUnitsOfTheSettingsFile)
{
    using UnitsCodes::Choices;
    struct Case {
        const char* name;
        const char* fileText;
        int code;
        Choices shown;
    };
    const Choices nothingSet{0, 0, 0, 0, 0, 0, 0, 1, 0};
    const Case cases[] = {
        {"mm-N-MPa", "[prog_defs]\ndefault_fem_units=MM|MPA|C|SEC|PASSES\n", 0x1233, {0, 1, 1, 1, 0, 0, 0, 1, 0}},
        {"inch-psi", "[prog_defs]\ndefault_fem_units=INCH|PSI|F|SEC|PASSES\n", 0x1111, {1, 0, 0, 0, 1, 1, 1, 1, 0}},
        {"mm and MPa alone", "[prog_defs]\ndefault_fem_units=MM|MPA|UNKNOWN|UNKNOWN|PASSES\n", 0x33,
         {0, 1, 1, 0, 0, 0, 0, 1, 0}},
        // A key the program does not read is no setting at all.
        {"missing key", "[prog_defs]\nunits=mm-N-MPa\n", 0, nothingSet},
        {"empty value", "[prog_defs]\ndefault_fem_units=\n", 0, nothingSet},
        {"garbled value", "[prog_defs]\ndefault_fem_units=mm-N-MPa\n", 0, nothingSet},
        {"lower-case words", "[prog_defs]\ndefault_fem_units=mm|mpa|c|sec\n", 0, nothingSet},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kel_units_start_" + std::to_string(KTools::ProcessId()) + ".ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary) << c.fileText;
        KTools::Settings settings;
        ASSERT_TRUE(settings.ReadFile(file.string().c_str()));
        const MeshImportRecord record = ImportPages::StartRecord(settings);
        EXPECT_EQ(record.unitsCode, c.code);
        EXPECT_EQ(record.fileType, 4);  // no fe_input: ABAQUS
        MeshImportData data;
        ImportPages::SetStartValues(data, record);
        // What the page's Activate hands its chooser.
        EXPECT_EQ(UnitsCodes::Decompose(data.unitsCode, false), c.shown);
    }
    std::filesystem::remove(file);
}

// A second import of the session starts on the units the first one took, whatever the settings
// file says; before any import (code 0) the settings file's units stand. The expected choices are
// written out by hand as above.
TEST(ImportPagesRules, ASecondImportStartsOnTheUnitsTheFirstTook)
{
    using UnitsCodes::Choices;
    struct Case {
        const char* name;
        const char* fileText;
        int earlier;
        Choices shown;
    };
    const Case cases[] = {
        {"mm and MPa set, mm MPa C sec taken before", "[prog_defs]\ndefault_fem_units=MM|MPA|UNKNOWN|UNKNOWN|PASSES\n",
         0x1233, {0, 1, 1, 1, 0, 0, 0, 1, 0}},
        {"nothing set, inch psi F hour taken before", "[prog_defs]\n", 0x3111, {1, 0, 0, 0, 1, 1, 1, 3, 0}},
        {"no import before", "[prog_defs]\ndefault_fem_units=MM|MPA|UNKNOWN|UNKNOWN|PASSES\n", 0,
         {0, 1, 1, 0, 0, 0, 0, 1, 0}},
    };
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("kel_units_again_" + std::to_string(KTools::ProcessId()) + ".ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary) << c.fileText;
        KTools::Settings settings;
        ASSERT_TRUE(settings.ReadFile(file.string().c_str()));
        MeshImportData data;
        ImportPages::SetStartValues(data, ImportPages::StartRecord(settings, c.earlier));
        EXPECT_EQ(UnitsCodes::Decompose(data.unitsCode, false), c.shown);
    }
    std::filesystem::remove(file);
}

TEST(ImportPagesRules, TakeResultMovesTheModelsAndCopiesTheRest)
{
    for (int importType : {0, 1, 2}) {
        SCOPED_TRACE(importType);
        MeshImportData data;
        data.importType.Set(importType);
        data.fileType.Set(2);
        data.modelFileName = "/m/part_LOCAL.cdb";
        data.globalFileName = "/m/part_GLOBAL.cdb";
        data.extraFiles.Append(KTools::FileName{"/m/part.s01"});
        data.extraFiles.Append(KTools::FileName{"/m/part.s02"});
        data.model = ModelWithNodes(3);
        data.globalModel = ModelWithNodes(5);
        data.savedModel = ModelWithNodes(4);
        data.retainedNodeIds = KTools::List<int>{9, 2, 5};
        data.retainCutSurf = true;
        data.unitsCode = 77;
        const KTools::FemModel* model = data.model.get();
        const KTools::FemModel* global = data.globalModel.get();

        MeshImportRecord record;
        ImportPages::TakeResult(data, record);
        EXPECT_EQ(record.importType, importType);
        EXPECT_EQ(record.fileType, 2);
        EXPECT_EQ(std::string(record.fileName.CStr()), "/m/part_LOCAL.cdb");
        EXPECT_EQ(std::string(record.globalName.CStr()), importType == 0 ? "" : "/m/part_GLOBAL.cdb");
        ASSERT_EQ(record.extraFiles.Count(), 2);
        EXPECT_EQ(std::string(record.extraFiles[1].name.CStr()), "/m/part.s02");
        EXPECT_EQ(data.extraFiles.Count(), 2);  // copied, not moved
        EXPECT_EQ(record.model.get(), model);
        EXPECT_EQ(data.model, nullptr);
        if (importType == 0) {
            EXPECT_EQ(record.globalModel, nullptr);
            EXPECT_EQ(data.globalModel.get(), global);  // stays with the wizard, deleted with it
        } else {
            EXPECT_EQ(record.globalModel.get(), global);
            EXPECT_EQ(data.globalModel, nullptr);
        }
        EXPECT_NE(data.savedModel, nullptr);
        EXPECT_EQ(std::vector<int>(record.retainedNodeIds.begin(), record.retainedNodeIds.end()),
                  (std::vector<int>{9, 2, 5}));
        EXPECT_TRUE(record.retainCutSurf);
        EXPECT_EQ(record.unitsCode, 77);
    }
}

// A surf page never shown leaves an empty id list and a clear flag in the record.
TEST(ImportPagesRules, NoSurfacePageGivesNoRetainedNodes)
{
    MeshImportData data;
    data.importType.Set(0);
    data.model = ModelWithNodes(2);
    MeshImportRecord record;
    record.retainedNodeIds.Append(4);  // whatever the record held before
    record.retainCutSurf = true;
    ImportPages::TakeResult(data, record);
    EXPECT_EQ(record.retainedNodeIds.Count(), 0);
    EXPECT_FALSE(record.retainCutSurf);
}

// A complete model whose only node set names the whole model skips "surf"; a node set of any
// other name makes "surf" shown. The candidate sets come from the read's own collection.
TEST(ImportPagesRules, WholeModelNodeSetsSkipTheSurfacePage)
{
    struct Case {
        const char* setName;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"NALL", "units"}, {"nall", "units"}, {"ALL", "units"}, {"All", "units"}, {"ALL_NODES", "units"},
        {"all_nodes", "units"}, {"BOTTOM", "surf"}, {"NALL2", "surf"}, {"ALLNODES", "surf"}, {nullptr, "units"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setName != nullptr ? c.setName : "(no node set)");
        MeshImportData data;
        data.importType.Set(0);
        data.fileType.Set(4);
        data.model = ModelWithNodes(4);
        if (c.setName != nullptr) {
            KTools::FemModel::IdSet* set = data.model->GetOrAddNodeSet(c.setName);
            for (int id = 1; id <= 4; ++id) set->AddId(id);
        }
        CollectCandidateBcSets(*data.model, data.candidateBcSets);
        EXPECT_EQ(std::string(SuccessorOf("mesh_file", data).CStr()), c.after);
    }
}
