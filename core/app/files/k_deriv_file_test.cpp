#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/section.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/file_read_error.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"

namespace {

using KCore::KELCore;
using KTools::FemModel;
using KTools::Vec3D;

// One 20-node brick (nodes 1-20, section 5 of material 3) and 120 free template nodes
// (101-220), every node displaced at load step 1 by values that need all 17 digits.
struct KDerivFixture {
    KDerivFixture()
    {
        KelTest::ModelsOf(core).model = std::make_unique<FemModel>();
        KelTest::ModelsOf(core).results = std::make_unique<KTools::FemResults>();
        FemModel& m = *KelTest::ModelsOf(core).model;
        KTools::List<int> brick;
        // These nodes lie on one straight line. The writer copies ids and coordinates and checks
        // no shape, so a real brick is not needed.
        for (int i = 1; i <= 20; ++i) {
            m.AddNode(i, Vec3D(i * 0.1, i / 3.0, -i), 0);
            brick.Append(i);
        }
        // No element uses these nodes, yet they are written and need displacements too: 20 + 120 =
        // 140 entries in both blocks.
        for (int i = 101; i <= 220; ++i) m.AddNode(i, Vec3D(i, 0.0, 1.0 / i), 0);
        FemModel::MatProps* mat = m.AddMatProps(3);
        mat->Set(FemModel::MatProps::kYoungsModulus, 0, 206000.5, 0.0);
        mat->Set(FemModel::MatProps::kMajorPoisson, 0, 0.3, 0.0);
        // Element 7, section 5 and material 3 have different numbers, so a mix-up would show in
        // the element line, which must name the material.
        m.AddSection(5)->material = 3;
        m.AddElem(7, 5, FemModel::kBrick20, brick);
        KelTest::ModelsOf(core).results->AddResultType(KTools::FemResults::kDisplacement, 0);
        for (auto it = m.nodes.Begin(); it.Valid(); it.Next()) {
            const int id = it.Key();
            // Stored under {1, 0}, while the writer asks for {1, -1}; the lookup has to match the
            // two.
            KelTest::ModelsOf(core).results->AddVector(id, 0, KTools::FemResults::kDisplacement, Vec3D(1.0 / (id + 2), -id / 7.0, 1e-9 * id),
                                    KTools::ResultsId{1, 0});
        }
    }

    // A template set "front_temp_nodes_<id>" of `count` nodes from 101 on with its layout values
    // and, when `partner`, its "front_nodes_<id>".
    void AddTemplate(int setId, int frontId, int count, bool partner)
    {
        FemModel& m = *KelTest::ModelsOf(core).model;
        FemModel::IdSet* set = m.AddNodeSet(setId, KTools::String::Format("front_temp_nodes_%d", frontId));
        KTools::List<int> ids;
        for (int i = 0; i < count; ++i) ids.Append(101 + i);
        set->AddIds(ids, true);
        // The writer passes over a template set that has no values, and refuses one whose values
        // lack any of these five names.
        auto& values = set->values.Ensure();
        FemModel::SetIntValue(values, "symmetric", 0);
        FemModel::SetIntValue(values, "closed", 0);
        // Three different numbers, so that a swapped order in the crack header is caught. The
        // writer does not compare them with the node count, so 11 nodes do as well as 120.
        FemModel::SetIntValue(values, "num_circ", 8);
        FemModel::SetIntValue(values, "num_rings", 4);
        FemModel::SetIntValue(values, "num_layers", 3);
        // One node is enough: the writer only needs the partner set to exist and not be empty. The
        // offset of 100 keeps its set number apart from the template's.
        if (partner) m.AddNodeSet(setId + 100, KTools::String::Format("front_nodes_%d", frontId))->AddId(101);
    }

    KELCore core;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The block that starts with `begin` (a prefix of its first line): its lines, first and last included.
std::vector<std::string> Block(const std::vector<std::string>& lines, const std::string& begin, const std::string& end)
{
    // rfind at position 0 is a starts-with test. A missing start or end line gives an empty list.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(begin, 0) != 0) continue;
        for (std::size_t j = i; j < lines.size(); ++j)
            if (lines[j].rfind(end, 0) == 0) return {lines.begin() + i, lines.begin() + j + 1};
    }
    return {};
}

TEST(KDerivFile, ReadBackByATokenizerHoldsTheModelAndItsDisplacementsExactly)
{
    KDerivFixture f;
    f.AddTemplate(1, 0, 120, true);
    std::ostringstream out;
    f.core.WriteKDerivFile(out);
    const auto lines = Lines(out.str());

    const auto nodes = Block(lines, "begin nodes ", "end nodes");
    ASSERT_EQ(nodes.size(), 140u + 2);
    EXPECT_EQ(nodes.front(), "begin nodes 140");
    const auto disp = Block(lines, "begin displacements ", "end displacements");
    ASSERT_EQ(disp.size(), 140u + 2);
    for (std::size_t i = 1; i + 1 < disp.size(); ++i) {
        const auto w = Words(disp[i]);
        ASSERT_EQ(w.size(), 4u);
        const int id = std::atoi(w[0].c_str());
        // Compared exactly: 17 significant digits are enough for a double to survive the trip
        // through text unchanged.
        EXPECT_EQ(std::strtod(w[1].c_str(), nullptr), 1.0 / (id + 2)) << disp[i];
        EXPECT_EQ(std::strtod(w[2].c_str(), nullptr), -id / 7.0) << disp[i];
        EXPECT_EQ(std::strtod(w[3].c_str(), nullptr), 1e-9 * id) << disp[i];
    }
    const auto mats = Block(lines, "begin materials ", "end materials");
    ASSERT_EQ(mats.size(), 3u);
    // 0.3 has no exact binary form and shows as 0.29999999999999999 at 17 digits; 206000.5 is
    // exact and stays short.
    EXPECT_EQ(mats[1], "3 iso 206000.5 0.29999999999999999");
    const auto elems = Block(lines, "begin elements ", "end elements");
    ASSERT_EQ(elems.size(), 3u);
    EXPECT_EQ(elems[0], "begin elements 1");
    EXPECT_EQ(elems[1], "7 BRK 3 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20");
    const auto crack = Block(lines, "begin crack ", "end crack ");
    // 120 ids at ten a line fill 12 lines, and the last full line must not be followed by an empty
    // one.
    ASSERT_EQ(crack.size(), 12u + 2);
    // After the crack number come num_layers 3, num_rings 4, num_circ 8, closed and symmetric, the
    // reverse of the order in which the fixture sets them, then the node count.
    EXPECT_EQ(crack.front(), "begin crack 0 3 4 8 0 0 120");
    EXPECT_EQ(crack[1], " 101 102 103 104 105 106 107 108 109 110");
    EXPECT_EQ(crack.back(), "end crack ");
}

TEST(KDerivFile, PrescribedDisplacementsTakeTheLaterMaskAndSkipOtherConditions)
{
    KDerivFixture f;
    FemModel& m = *KelTest::ModelsOf(f.core).model;
    FemModel::IdSet* a = m.AddNodeSet(11, "a");
    a->AddId(1);
    a->AddId(2);
    FemModel::IdSet* b = m.AddNodeSet(12, "b");
    b->AddId(2);
    FemModel::IdSet* c = m.AddNodeSet(13, "c");
    c->AddId(3);
    // Mask 5 is x (1) + z (4), which the file writes as 1 0 1.
    m.AddBoundCond(FemModel::BoundCond::kDispTable, FemModel::BoundCond::kTargetNodeSet, 11, 5);
    // Node 2 is also in the first set. The later mask 2 replaces 5; merging them would give 7 and
    // the text 1 1 1.
    m.AddBoundCond(FemModel::BoundCond::kDisp, FemModel::BoundCond::kTargetNodeSet, 12, 2);
    // This type is not one of the two the writer takes, so node 3 must stay out even though mask 7
    // is valid.
    m.AddBoundCond(FemModel::BoundCond::kDispFunc, FemModel::BoundCond::kTargetNodeSet, 13, 7);
    std::ostringstream out;
    f.core.WriteKDerivFile(out);
    const auto pd = Block(Lines(out.str()), "begin prescribed disp ", "end prescribed disp ");
    ASSERT_EQ(pd.size(), 4u) << out.str();
    EXPECT_EQ(pd.front(), "begin prescribed disp 2");
    std::map<std::string, std::string> byNode;
    // Keyed by node number, so the check does not depend on the order of the lines.
    for (std::size_t i = 1; i + 1 < pd.size(); ++i) byNode[pd[i].substr(0, pd[i].find(' '))] = pd[i];
    EXPECT_EQ(byNode["1"], "1 1 0 1");
    EXPECT_EQ(byNode["2"], "2 0 1 0");
    EXPECT_EQ(pd.back(), "end prescribed disp 2");
}

TEST(KDerivFile, TemplatesWithoutPartnerKeepTheirNumberAndElevenIdsMakeTwoLines)
{
    KDerivFixture f;
    // 11 ids make one full line of ten and a second line with the id 101 + 10 = 111.
    f.AddTemplate(1, 0, 11, true);
    f.AddTemplate(2, 1, 11, false);
    f.AddTemplate(3, 2, 11, true);
    std::ostringstream out;
    f.core.WriteKDerivFile(out);
    std::vector<std::string> begins;
    const auto lines = Lines(out.str());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("begin crack ", 0) == 0) {
            begins.push_back(lines[i]);
            ASSERT_LT(i + 3, lines.size());
            EXPECT_EQ(Words(lines[i + 1]).size(), 10u);
            EXPECT_EQ(lines[i + 2], " 111");
            EXPECT_EQ(lines[i + 3], "end crack ");
        }
    // Set-table order decides the numbers; the one without partner is skipped with its number.
    ASSERT_EQ(begins.size(), 2u);
    std::vector<int> numbers;
    for (const auto& b : begins) numbers.push_back(std::atoi(Words(b)[2].c_str()));
    std::vector<int> written;
    int m = 0;
    // The order of sets in the table is not assumed: the same walk as in the writer gives the
    // expected numbers. If front 1 comes second, they are 0 and 2.
    for (auto it = f.core.CurrentModel()->nodeSets.Begin(); it.Valid(); it.Next()) {
        const std::string name = it.Value().name.CStr();
        if (name.rfind("front_temp_nodes_", 0) != 0) continue;
        if (name != "front_temp_nodes_1") written.push_back(m);
        ++m;
    }
    EXPECT_EQ(numbers, written);
}

TEST(KDerivFile, InputTheFormatCannotCarryIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        void (*spoil)(KDerivFixture&);
        const char* named;
    };
    const Case cases[] = {
        {"linear element", [](KDerivFixture& f) { KelTest::ModelsOf(f.core).model->AddElem(8, 5, FemModel::kTet4, {1, 2, 3, 4}); },
         "element 8"},
        {"no displacement", [](KDerivFixture& f) { KelTest::ModelsOf(f.core).model->AddNode(999, Vec3D(), 0); }, "node 999"},
        {"no results", [](KDerivFixture& f) { KelTest::ModelsOf(f.core).results.reset(); }, "displacement"},
        {"no material", [](KDerivFixture& f) { KelTest::ModelsOf(f.core).model->sections.Find(5)->material = 4; }, "property 5"},
        {"rotation mask",
         [](KDerivFixture& f) {
             // 16 lies outside the masks 1 to 7 that have a direction text.
             KelTest::ModelsOf(f.core).model->AddNodeSet(11, "r")->AddId(1);
             KelTest::ModelsOf(f.core).model->AddBoundCond(FemModel::BoundCond::kDisp, FemModel::BoundCond::kTargetNodeSet, 11, 16);
         },
         "mask 16"},
        {"layout value missing",
         [](KDerivFixture& f) {
             // Fails in the last block, after nodes, elements and the rest have been formatted, so
             // this case shows that the text is held back until it is complete.
             f.AddTemplate(1, 0, 11, true);
             f.core.CurrentModel()->FindNodeSet("front_temp_nodes_0")->values->Remove(KTools::String("num_rings"));
         },
         "num_rings"},
    };
    for (const Case& c : cases) {
        // A new fixture each time, so one case's damage does not reach the next.
        KDerivFixture f;
        c.spoil(f);
        std::ostringstream out;
        try {
            f.core.WriteKDerivFile(out);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, 147) << c.what;
            EXPECT_NE(std::string(e.message.CStr()).find(c.named), std::string::npos) << c.what << ": " << e.message.CStr();
        }
        EXPECT_TRUE(out.str().empty()) << c.what;
    }
}

// A global model of one node far from the fixture's: the stand-in code joins the two by
// copying the local model and adding the global node, and counts the calls.
int g_joins = 0;

class JoiningWrapper : public KelTest::NullCodeWrapper {
public:
    explicit JoiningWrapper(int type) : NullCodeWrapper(type) {}
    // Neither the name nor the stream is looked at, so the file only has to open.
    FemModelPtr ReadModelWithExtras(const KTools::String&, std::istream&, const KTools::List<KTools::FileName>*, int,
                                    int) override
    {
        auto global = std::make_unique<FemModel>();
        global->AddNode(5000, Vec3D(1e3, 0, 0), 0);
        return global;
    }
    FemModelPtr ConnectGlobalLocal(FemModel* local, FemModelPtr global, AnalysisOptions*, KCore::KELCore*) override
    {
        ++g_joins;
        // Joins on a copy, because the core still owns the local model and must find it unchanged.
        auto joined = std::make_unique<FemModel>(*local);
        joined->AddNode(5000, global->FindNode(5000)->position, 0);
        return joined;
    }
};

std::unique_ptr<KCore::CodeWrapper> MakeJoiningWrapper(int type) { return std::make_unique<JoiningWrapper>(type); }

TEST(KDerivFile, ASubmodelIsWrittenJoinedToItsGlobalModel)
{
    namespace fs = std::filesystem;
    const fs::path global = fs::temp_directory_path() / ("kel_kderiv_global_" + std::to_string(::getpid()) + ".inp");
    KCore::CodeWrapper::SetFactory(&MakeJoiningWrapper);
    KDerivFixture f;
    KelTest::SetModelType(f.core, 4);
    KelTest::AnalysisOf(f.core).analysisMeta = std::make_unique<AnalysisMeta>();
    // A non-empty name here is what makes the writer take the joining path.
    KelTest::AnalysisOf(f.core).analysisMeta->globalFile = global.string().c_str();

    // The file does not exist yet, so opening it fails before a wrapper is even created.
    std::ostringstream missing;
    EXPECT_THROW(f.core.WriteKDerivFile(missing), KCore::BadFilename);
    EXPECT_TRUE(missing.str().empty());
    EXPECT_EQ(g_joins, 0);
    // A folder by that name is no model file either.
    KelTest::AnalysisOf(f.core).analysisMeta->globalFile = fs::temp_directory_path().string().c_str();
    // On Linux a stream can open a folder without an error, so this case needs more than the check
    // for a missing file.
    std::ostringstream folder;
    EXPECT_THROW(f.core.WriteKDerivFile(folder), KCore::BadFilename);
    EXPECT_TRUE(folder.str().empty());
    EXPECT_EQ(g_joins, 0);
    KelTest::AnalysisOf(f.core).analysisMeta->globalFile = global.string().c_str();

    // The temporary stream closes at the end of this statement, so the content is written out
    // before the writer opens the file.
    std::ofstream(global) << "*NODE\n";
    // The joined model brings in node 5000, and displacements come from the core's own results;
    // without this vector the writer would refuse the node.
    KelTest::ModelsOf(f.core).results->AddVector(5000, 0, KTools::FemResults::kDisplacement, Vec3D(1, 2, 3), KTools::ResultsId{1, 0});
    std::ostringstream out;
    f.core.WriteKDerivFile(out);
    EXPECT_EQ(g_joins, 1);
    const auto lines = Lines(out.str());
    EXPECT_EQ(Block(lines, "begin nodes ", "end nodes").front(), "begin nodes 141");
    EXPECT_EQ(f.core.CurrentModel()->nodes.Count(), 140);   // the core's own model is not changed

    // The global file still exists, so the refusal now comes from having no wrapper to read it.
    KCore::CodeWrapper::SetFactory(nullptr);
    std::ostringstream none;
    EXPECT_THROW(f.core.WriteKDerivFile(none), KCore::ExceptionBase);
    EXPECT_TRUE(none.str().empty());
    fs::remove(global);
}

}  // namespace
