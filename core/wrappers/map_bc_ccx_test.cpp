// The boundary-condition mapper checked by the solver: a cantilever of twenty-node bricks (root
// fixed, a tip load as consistent nodal forces) is solved through the ABAQUS wrapper (ccx behind
// its stand-in); its conditions are then mapped onto a remeshed twin of the bar at another
// density, which is solved the same way. The twin's mean tip deflection must be the original's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "ktools/fem/section.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "ktools/io/settings.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::String;

constexpr double kL = 10.0;
constexpr double kP = 100.0;

// A bar of C3D20 bricks along x over kL x 1 x 1 in nx x ny x nz cells. loaded: the root x = 0
// fixed and the tip load kP in y as consistent nodal forces; otherwise the mesh, material and
// section alone (the remeshed twin). Node ids start after idBase.
std::string BarDeck(int nx, int ny, int nz, bool loaded, int idBase)
{
    std::map<std::array<int, 3>, int> ids;
    std::ostringstream d;
    d.precision(17);
    d << "*HEADING\nbar\n*NODE\n";
    int next = idBase;
    for (int k = 0; k <= 2 * nz; ++k)
        for (int j = 0; j <= 2 * ny; ++j)
            for (int i = 0; i <= 2 * nx; ++i) {
                if ((i % 2) + (j % 2) + (k % 2) > 1) continue;
                ids[{i, j, k}] = ++next;
                d << next << ", " << i * kL / (2 * nx) << ", " << j * 1.0 / (2 * ny) << ", " << k * 1.0 / (2 * nz) << "\n";
            }
    d << "*ELEMENT, TYPE=C3D20, ELSET=EALL\n";
    int e = 0;
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int I = 2 * i, J = 2 * j, K = 2 * k;
                auto n = [&](int a, int c, int z) { return ids.at({I + a, J + c, K + z}); };
                const std::vector<int> c = {n(0, 0, 0), n(2, 0, 0), n(2, 2, 0), n(0, 2, 0), n(0, 0, 2),
                                            n(2, 0, 2), n(2, 2, 2), n(0, 2, 2), n(1, 0, 0), n(2, 1, 0),
                                            n(1, 2, 0), n(0, 1, 0), n(1, 0, 2), n(2, 1, 2), n(1, 2, 2),
                                            n(0, 1, 2), n(0, 0, 1), n(2, 0, 1), n(2, 2, 1), n(0, 2, 1)};
                d << ++e;
                for (int m = 0; m < 15; ++m) d << ", " << c[m];
                d << ",\n";
                for (int m = 15; m < 20; ++m) d << c[m] << (m < 19 ? ", " : "\n");
            }
    d << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";
    if (!loaded) return d.str();
    d << "*NSET, NSET=ROOT\n";
    for (const auto& [key, id] : ids)
        if (key[0] == 0) d << id << ",\n";
    d << "*BOUNDARY\nROOT, 1, 3\n*STEP\n*STATIC\n*CLOAD\n";
    std::map<int, double> force;
    const double q = kP / (ny * nz);
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j) {
            const int J = 2 * j, K = 2 * k, I = 2 * nx;
            for (auto [a, c] : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}}) force[ids.at({I, J + a, K + c})] -= q / 12;
            for (auto [a, c] : {std::pair{1, 0}, {2, 1}, {1, 2}, {0, 1}}) force[ids.at({I, J + a, K + c})] += q / 3;
        }
    for (const auto& [id, f] : force) d << id << ", 2, " << f << "\n";
    d << "*END STEP\n";
    return d.str();
}

class MappedCantilever : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("kel map_bc ccx " + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        options_ = KelTest::AbaqusStandinOptions();
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    void Read(FemModel& model, const std::string& deck, const char* name)
    {
        std::ofstream(dir_ / name, std::ios::binary) << deck;
        ASSERT_TRUE(ReadAbaqusModel(model, (dir_ / name).c_str(), 0, 0, false));
    }

    // The results of a run of the model as job; null (with the failure added) when it fails.
    KCore::CodeWrapper::FemResultsPtr Run(FemModel& model, const char* job)
    {
        int flags = 0x1;
        // A run leaves its command and model name in the options; each job starts afresh.
        ReadAbaqusSettings(KTools::Settings::Instance(), options_);
        options_.command = String();
        KCore::CodeWrapper::FemResultsPtr results;
        try {
            results = wrapper_.RunAnalysis(job, String(), &options_, false, -1, "", "", &model, &flags, &core_, 0);
        } catch (const KCore::ExceptionBase& e) {
            ADD_FAILURE() << job << ": " << e.Code() << " " << e.message.CStr();
        }
        return results;
    }

    // Mean y displacement of the nodes at x = kL after a run of the model as job.
    double TipDeflection(FemModel& model, const char* job)
    {
        auto results = Run(model, job);
        if (results == nullptr) return 0.0;
        const ResultsId step{results->LastLoadStep(), -1};
        double sum = 0.0;
        int count = 0;
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            if (std::abs(it.Value().position.x - kL) > 1e-9) continue;
            if (!results->HasResult(it.Key(), FemResults::kNodalGroup, FemResults::kDisplacement, step)) continue;
            sum += results->GetVector(it.Key(), FemResults::kNodalGroup, FemResults::kDisplacement, step).y;
            ++count;
        }
        return count > 0 ? sum / count : 0.0;
    }

    fs::path previous_;
    fs::path dir_;
    AbaqusOutOptions options_;
    KCore::AbaqusWrapper wrapper_;
    KCore::KELCore core_;
};

// The block deck's loads carried onto its own mesh read bare (the mesh-only read, as the core
// reads a mesh the analysis code made): with the block's material and sections given to the new
// mesh, the written deck must run and stretch the top by sigma L / E = 100 * 20 / 210000.
TEST_F(MappedCantilever, LoadsCarriedOntoABareMeshRunInTheSolver)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const std::string deck = KelTest::TestData("demo/block_hex20.inp");
    FemModel original;
    ASSERT_TRUE(ReadAbaqusModel(original, deck.c_str(), 0, 0, false));
    FemModel bare;
    ASSERT_TRUE(ReadAbaqusMeshOnly(bare, deck.c_str()));
    {
        KTools::MapBc mapper(&original, &bare);
        mapper.TransferDefinitions();
        mapper.MapBoundarySets(KTools::Dict<int, int>(), KTools::Vec3D());
        mapper.MapNodalTables();
    }
    bare.CopyMaterials(original);
    for (auto it = original.sections.Begin(); it.Valid(); it.Next()) {
        KTools::FemModel::Section* section = bare.AddSectionRecord(it.Key(), it.Value());
        const KTools::FemModel::IdSet* set = bare.FindElemSet(original.elemSets.Lookup(it.Value().elemSet)->name);
        ASSERT_NE(set, nullptr);
        section->elemSet = set->id;
    }
    auto results = Run(bare, "bare_run.inp");
    ASSERT_NE(results, nullptr);
    const ResultsId step{results->LastLoadStep(), -1};
    const double expected = 100.0 * 20.0 / 210000.0;  // 9.523810e-3
    int top = 0;
    for (auto it = bare.nodes.Begin(); it.Valid(); it.Next()) {
        if (std::abs(it.Value().position.z - 10.0) > 1e-9) continue;
        ASSERT_TRUE(results->HasResult(it.Key(), FemResults::kNodalGroup, FemResults::kDisplacement, step)) << it.Key();
        EXPECT_NEAR(results->GetVector(it.Key(), FemResults::kNodalGroup, FemResults::kDisplacement, step).z, expected,
                    1e-8)
            << "node " << it.Key();
        ++top;
    }
    EXPECT_EQ(top, 65);
}

TEST_F(MappedCantilever, RemeshedTwinUnderTheMappedConditionsBendsAlike)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    FemModel original;
    Read(original, BarDeck(20, 2, 2, true, 0), "original.inp");
    const double reference = TipDeflection(original, "original_run.inp");
    ASSERT_GT(reference, 0.0);

    FemModel twin;
    // The twin numbers its nodes apart: a node the new mesh shares with the old one keeps its
    // id and its old values, which a twin numbered from 1 again would take for its own.
    Read(twin, BarDeck(16, 3, 3, false, 100000), "twin.inp");
    {
        KTools::MapBc mapper(&original, &twin);
        mapper.TransferDefinitions();
        mapper.MapBoundarySets(KTools::Dict<int, int>(), KTools::Vec3D());
        mapper.MapNodalTables();
    }
    const double mapped = TipDeflection(twin, "twin_run.inp");
    EXPECT_NEAR(mapped, reference, 0.005 * reference) << "original " << reference << ", twin " << mapped;
}

}  // namespace
