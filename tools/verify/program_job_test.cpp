// The program's road of the verification table without a solve: a crack the program refuses
// stops at InsertParamFlaw with the core's code and the program's message, the same crack inserted
// again gives the mesh of a fresh process bit for bit, and the analysis code's threads.
#include "tools/verify/program_job.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/fem/tension_box_deck.hpp"

namespace {

namespace fs = std::filesystem;

// A crack outside the body, one the catalogue cannot build and one lying in the block's top
// face: the road stops at InsertParamFlaw with the core's insertion code and the message the
// program shows for it; the catalogue's refusal comes before the mesher.
TEST(ProgramJob, FailedInsertionNamesTheCoreErrorAndItsMessage)
{
    struct Case {
        std::vector<double> dimensions;
        KTools::Vec3D centre;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {{2.0, 2.0},
         {0.0, 50.0, 0.0},
         {"error 186", "The flaw does not appear to be inside or intersect the input mesh"}},
        {{2.0, -2.0}, {0.0, 0.0, 0.0}, {"the flaw catalogue builds no crack of type 3"}},
        {{2.0, 2.0}, {10.0, 10.0, 10.0}, {"error 165"}},
    };
    KelTest::UseAbaqusStandin();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "crack at " << c.centre.x << ", " << c.centre.y << ", " << c.centre.z);
        KelVerify::ProgramRun run;
        run.job.deck = KelTest::TestData("demo/block_hex20.inp");
        run.job.outputDir = KelTest::TempDir("program_job_refused");
        run.job.dimensions = c.dimensions;
        run.job.centre = c.centre;
        try {
            KelVerify::RunOnProgram(run);
            ADD_FAILURE() << "inserted the crack";
        } catch (const KelVerify::ProgramJobError& e) {
            EXPECT_EQ(e.stage, "InsertParamFlaw") << e.what();
            for (const std::string& text : c.texts)
                EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what() << " lacks " << text;
        }
    }
}

// The cracked model of one insertion of the penny (a = 2, templates of a quarter of the
// radius) into `deck` on the program's commands, as lines: a head line with the counts, then one
// line a node (id and coordinates in hexadecimal floating point, exact to the bit) and one line
// an element (id, type, nodes), in the model's order.
std::vector<std::string> InsertedMeshLines(const std::string& deck)
{
    KCore::InstallCodeWrappers();
    KCore::KELCore core;
    core.OpenMeshModel(KCore::kModelAbaqus, deck.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true, false);
    KelVerify::JobCase job;
    job.templateRadius = 0.5;
    KelVerify::InsertCase(core, job);
    const KTools::FemModel& cracked = *core.CurrentModel();
    std::vector<std::string> lines;
    char line[160];
    std::snprintf(line, sizeof line, "nodes %d elements %d", cracked.nodes.Count(), cracked.elems.Count());
    lines.emplace_back(line);
    for (auto it = cracked.nodes.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value().position;
        std::snprintf(line, sizeof line, "node %d %a %a %a", it.Key(), p.x, p.y, p.z);
        lines.emplace_back(line);
    }
    for (auto it = cracked.elems.Begin(); it.Valid(); it.Next()) {
        std::snprintf(line, sizeof line, "element %d %d", it.Key(), int(it.Value().type));
        std::string text = line;
        for (const int node : it.Value().nodes) {
            std::snprintf(line, sizeof line, " %d", node);
            text += line;
        }
        lines.push_back(std::move(text));
    }
    return lines;
}

// Set in the fresh process the test below starts: the deck to insert into and the file for its
// mesh lines.
constexpr const char* kRepeatDeck = "KEL_PENNY_REPEAT_DECK";
constexpr const char* kRepeatOut = "KEL_PENNY_REPEAT_OUT";

// The crack-growth loop inserts again at every step, into the same process: an insertion must
// not depend on the ones before it, nor on where the heap puts things. The same crack goes three
// times into one process and once into a fresh one (this test program started again on this
// test alone), and all four meshes agree node by node and element by element, bit for bit.
TEST(ProgramJob, SameCrackInsertedAgainGivesTheMeshOfAFreshProcess)
{
    if (const char* out = std::getenv(kRepeatOut)) {
        const char* deck = std::getenv(kRepeatDeck);
        ASSERT_NE(deck, nullptr);
        std::ofstream file(out, std::ios::binary);
        for (const std::string& line : InsertedMeshLines(deck)) file << line << "\n";
        file.close();
        ASSERT_TRUE(file) << "cannot write " << out;
        return;
    }
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + self->test_suite_name() + "." + self->name();
    const std::string program = fs::read_symlink("/proc/self/exe").string();

    const std::string tetDir = KelTest::TempDir("penny_repeat_tet");
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(-10.0, -10.0, -10.0);
    box.hi = KTools::Vec3D(10.0, 10.0, 10.0);
    const std::string tetDeck = tetDir + "/box_tet10.inp";
    std::ofstream(tetDeck, std::ios::binary) << KelTest::TensionBoxDeckTet10(box, 4.0, tetDir);
    struct Case {
        const char* name;
        std::string deck;
    };
    const Case cases[] = {{"demo block of twenty-node bricks", KelTest::TestData("demo/block_hex20.inp")},
                          {"box of gmsh ten-node tetrahedra", tetDeck}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = KelTest::TempDir("penny_repeat_fresh");
        const std::string out = dir + "/mesh.txt";
        ASSERT_EQ(KelTest::RunProgram({program, filter}, dir, dir + "/log.txt",
                                      {std::string(kRepeatDeck) + "=" + c.deck, std::string(kRepeatOut) + "=" + out}),
                  0)
            << "the fresh process failed; its output is in " << dir << "/log.txt";
        std::vector<std::string> fresh;
        std::ifstream in(out, std::ios::binary);
        for (std::string line; std::getline(in, line);) fresh.push_back(line);
        ASSERT_GT(fresh.size(), 1u);
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(::testing::Message() << "insertion " << k << " in this process");
            const std::vector<std::string> again = InsertedMeshLines(c.deck);
            ASSERT_EQ(again[0], fresh[0]) << "the counts differ";
            ASSERT_EQ(again.size(), fresh.size());
            int differing = 0;
            for (size_t i = 1; i < fresh.size(); ++i)
                if (again[i] != fresh[i] && ++differing <= 5)
                    ADD_FAILURE() << "fresh process: " << fresh[i] << "\nthis process:  " << again[i];
            EXPECT_EQ(differing, 0) << "lines that differ";
        }
    }
}

// The analysis code's threads: the case's own count, or the machine's cores but no more than 8.
TEST(ProgramJob, SolveThreadsAreTheCasesOwnOrTheMachinesCoresUpToEight)
{
    KelVerify::JobCase job;
    for (const int asked : {1, 2, 12}) {
        job.processors = asked;
        EXPECT_EQ(KelVerify::SolveThreads(job), asked);
    }
    job.processors = 0;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    EXPECT_EQ(KelVerify::SolveThreads(job), cores == 0 ? 1 : std::min(cores, 8));
}

}  // namespace
