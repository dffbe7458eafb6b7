// The database file of a grown penny, a step file the solver's automatic growth check wrote
// (the demo block's penny after one Paris growth step, kept with its cracked mesh under
// testdata/fdb/grown_penny/), opened through the ABAQUS wrapper: its sections come back as the
// growth run wrote them, save, open, save is a fixed point of both files, and a copy cut at
// each tenth of its length opens to the same model or ends in an error naming the file, the
// core left reset. The run's Paris law was a test law that writes no body; the file holds the
// catalogue's Paris law with the run's C and exponent 2 in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/rates/growth_model_catalog.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/section_text.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::String;

constexpr long long kFixedClock = 1'800'000'000;
constexpr const char* kFixtureFdb = "fdb/grown_penny/job_STEP_001.inp.fdb";
constexpr const char* kFixtureMesh = "fdb/grown_penny/job_STEP_001.inp";

std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteWhole(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The file's top-level sections by keyword, each from its keyword line to the next one. The
// flaw's template block is part of the flaw's section.
std::map<std::string, std::string> Sections(const std::string& text)
{
    static const std::vector<std::string> kKeywords = {
        "HISTORY_SUMMARY", "STATICMETA", "FLAWSURF", "CRACKFRONTIDS", "TEMPLATENODES", "TEMPLATENODECOORDS",
        "SIF_COMP_PARAMS", "GROWTH_PARAMS", "GROWTH_VARIABLES", "CRACKFACENODES", "EDGE_EXTRACT_PARAMS",
        "MESH_PARAMS", "CRACK_GROWTH_DATA", "SAVED_VIEWS"};
    std::map<std::string, std::string> sections;
    std::istringstream in(text);
    std::string line, key = "header";
    while (std::getline(in, line)) {
        for (const std::string& k : kKeywords)
            if (line == k) key = k;
        sections[key] += line + "\n";
    }
    return sections;
}

struct GrownPenny {
    KelTest::InTempDir here{"kel_fdb_penny"};
    std::string fixture = ReadWhole(KelTest::TestData(kFixtureFdb));
    GrownPenny()
    {
        KCore::InstallCodeWrappers();
        RegisterGrowthModels();  // the growth parameters hold a Paris model
        HistoryItem::SetClockForTest(kFixedClock);
        fs::copy_file(KelTest::TestData(kFixtureMesh), "job_STEP_001.inp");
    }
    ~GrownPenny() { HistoryItem::SetClockForTest(-1); }
    static void Open(KELCore& core, const char* fdb, const char* mesh) { core.OpenFdbModel(fdb, "", {}, mesh, "", ""); }
    static void Save(KELCore& core) { core.SaveFdbModel("saved.fdb", "saved.inp", "", "", KCore::kModelAbaqus, {}); }
};

TEST(GrownPennyFdb, OpensWithEverySectionAndCarriesTheRecordsAsTheGrowthRunWroteThem)
{
    GrownPenny p;
    WriteWhole("job_STEP_001.inp.fdb", p.fixture);
    KELCore core;
    GrownPenny::Open(core, "job_STEP_001.inp.fdb", "job_STEP_001.inp");
    ASSERT_TRUE(core.CurrentModel());
    ASSERT_TRUE(core.CurrentFlaw());
    ASSERT_TRUE(core.CrackHistory());
    EXPECT_EQ(core.CrackHistory()->steps.Count(), 2);  // the start step and one growth step
    EXPECT_EQ(core.CurrentCrackStep(), 1);
    EXPECT_EQ(core.CurrentStepNumber(), 1);  // from the name's "_STEP_001"
    EXPECT_EQ(core.ModelType(), KCore::kModelAbaqus);
    // The mesh's own header says how many nodes and elements it holds at most.
    EXPECT_NE(p.fixture.find("MESH_FILE: job_STEP_001.inp"), std::string::npos);
    EXPECT_LE(core.CurrentModel()->elems.Count(), 9530);
    EXPECT_GT(core.CurrentModel()->elems.Count(), 1000);
    EXPECT_NE(core.CurrentModel()->FindNodeSet("front_nodes_0"), nullptr);
    EXPECT_EQ(core.ModelState() & (KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateFlawFronts |
                                 KELCore::kStateSifParams | KELCore::kStateGrowthParams),
              KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateFlawFronts |
                  KELCore::kStateSifParams | KELCore::kStateGrowthParams);

    GrownPenny::Save(core);
    const std::map<std::string, std::string> written = Sections(p.fixture);
    const std::map<std::string, std::string> saved = Sections(ReadWhole("saved.fdb"));
    EXPECT_EQ(written.size(), 15u);  // the header and fourteen sections
    for (const auto& [key, text] : written) {
        SCOPED_TRACE(key);
        ASSERT_EQ(saved.count(key), 1u);
    }
    // The records the core only carries come back as the growth run wrote them.
    for (const char* key : {"CRACKFRONTIDS", "TEMPLATENODES", "SIF_COMP_PARAMS", "GROWTH_PARAMS", "GROWTH_VARIABLES",
                            "EDGE_EXTRACT_PARAMS", "MESH_PARAMS", "CRACK_GROWTH_DATA"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(saved.at(key) == written.at(key));
    }
    // Those rebuilt from the mesh keep their size: the crack-face and template coordinates come
    // from the mesh file's twelve digits, and the flaw reader turns a front written against its
    // patch's corner order round; the summary gains this save's line.
    for (const char* key : {"FLAWSURF", "CRACKFACENODES", "TEMPLATENODECOORDS"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(std::count(saved.at(key).begin(), saved.at(key).end(), '\n'),
                  std::count(written.at(key).begin(), written.at(key).end(), '\n'));
    }
    EXPECT_NE(saved.at("STATICMETA").find("MESH_FILE: saved.inp\n"), std::string::npos);
}

TEST(GrownPennyFdb, SaveOpenSaveIsAFixedPointOfTheDatabaseAndTheMesh)
{
    GrownPenny p;
    WriteWhole("grown.fdb", p.fixture);
    KELCore first;
    GrownPenny::Open(first, "grown.fdb", "job_STEP_001.inp");
    GrownPenny::Save(first);
    const std::string fdb = ReadWhole("saved.fdb");
    const std::string mesh = ReadWhole("saved.inp");
    // Two sessions hold no case at once, in one process as in two: the first closes it.
    first.CloseModel();
    KELCore second;
    GrownPenny::Open(second, "saved.fdb", "saved.inp");
    GrownPenny::Save(second);
    EXPECT_TRUE(ReadWhole("saved.fdb") == fdb);
    EXPECT_TRUE(ReadWhole("saved.inp") == mesh);
}

// The factors of the last crack step were computed from the database's own results file: opened
// with it, the step keeps them as the file holds them (a new results read would drop them).
TEST(GrownPennyFdb, OpenedWithItsResultsTheLastStepKeepsItsFactors)
{
    GrownPenny p;
    WriteWhole("grown.fdb", p.fixture);
    fs::copy_file(KelTest::TestData("abaqus_results/one_node.dtp"), "job_STEP_001.dtp");
    KELCore without;
    GrownPenny::Open(without, "grown.fdb", "job_STEP_001.inp");
    // Two sessions hold no case at once, in one process as in two: the first closes it.
    const CrackGrowth history = *without.CrackHistory();
    without.CloseModel();
    KELCore with;
    with.OpenFdbModel("grown.fdb", "", {}, "job_STEP_001.inp", "job_STEP_001.dtp", "");
    ASSERT_TRUE(with.CrackHistory());
    ASSERT_NE(with.ModelState() & KELCore::kStateDisplacements, 0) << "the results were not read";
    ASSERT_TRUE(history.LastStepHasSifs());
    EXPECT_TRUE(with.CrackHistory()->LastStepHasSifs());
    const KTools::List<FrontPoint>& read = history.steps[-1].fronts[0].points;
    const KTools::List<FrontPoint>& kept = with.CrackHistory()->steps[-1].fronts[0].points;
    ASSERT_EQ(kept.Count(), read.Count());
    for (int i = 0; i < read.Count(); ++i) {
        ASSERT_EQ(kept[i].Ks.Count(), read[i].Ks.Count()) << "point " << i;
        for (int k = 0; k < read[i].Ks.Count(); ++k) {
            EXPECT_EQ(kept[i].Ks[k].x, read[i].Ks[k].x) << "point " << i;
            EXPECT_EQ(kept[i].Ks[k].y, read[i].Ks[k].y) << "point " << i;
            EXPECT_EQ(kept[i].Ks[k].z, read[i].Ks[k].z) << "point " << i;
        }
        EXPECT_EQ(kept[i].Js.Count(), read[i].Js.Count()) << "point " << i;
    }
}

TEST(GrownPennyFdb, ACopyCutAtEachTenthOpensTheSameModelOrNamesTheFileAndLeavesTheCoreReset)
{
    GrownPenny p;
    WriteWhole("grown.fdb", p.fixture);
    std::string whole;
    {
        KELCore core;
        GrownPenny::Open(core, "grown.fdb", "job_STEP_001.inp");
        GrownPenny::Save(core);
        whole = ReadWhole("saved.fdb");
    }
    const fs::path cut = fs::current_path() / "cut.fdb";
    const std::string cutName = cut.string();
    int refused = 0;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        SCOPED_TRACE("cut at " + std::to_string(tenth) + "/10");
        WriteWhole(cut, p.fixture.substr(0, p.fixture.size() * tenth / 10));
        KELCore core;
        const int refusedBefore = refused;
        try {
            GrownPenny::Open(core, cutName.c_str(), "job_STEP_001.inp");
            GrownPenny::Save(core);
            EXPECT_TRUE(ReadWhole("saved.fdb") == whole) << "a cut file opened to another model";
            continue;
        } catch (const KCore::ExceptionBase& e) {
            ++refused;
            EXPECT_NE(std::string(e.Message().CStr()).find(cutName), std::string::npos)
                << e.Code() << ": " << e.Message().CStr();
        } catch (const SectionText::SectionReadError& e) {
            ++refused;
            EXPECT_EQ(std::string(e.fileName.CStr()), cutName) << e.what();
            EXPECT_GT(e.lineNumber, 0);
        } catch (...) {
            ADD_FAILURE() << "neither a core error nor a located section error";
        }
        EXPECT_EQ(refused, refusedBefore + 1);
        EXPECT_FALSE(core.CurrentModel());
        EXPECT_FALSE(core.CurrentFlaw());
        EXPECT_FALSE(core.CrackHistory());
        EXPECT_EQ(core.ModelState(), 0);
    }
    // No tenth falls on the end of a section: every cut copy is refused.
    EXPECT_EQ(refused, 9);
}

}  // namespace
