// NASTRAN loads: FORCE and MOMENT sets become one condition per component on one node set (a
// grid loaded twice carries the sum of its cards), coordinate systems rotate or keep the
// components, crack-face grids lose only their own cards, LOAD combinations and the
// case-control selection decide the load steps, GRAV stays unattached when no step selects it;
// a temperature selection in each of its spellings puts its set in the step that makes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>
#include <typeinfo>
#include <map>
#include <tuple>
#include <sstream>
#include <string>

#include "ktools/base/except.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/file_iterator.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/nastran_test_support.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

void ReadDeck(FemModel& model, const std::string& name, const std::string& text)
{
    static const std::string dir = KelTest::TempDir("nastran_loads");
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, text);
    std::istringstream unused;
    ASSERT_TRUE(ReadNastranModel(unused, model, path.c_str(), 0, 0));
}

// The condition of set `sid` with component `bit` (0 for none).
const FemModel::BoundCond* Find(const FemModel& model, int sid, unsigned bit, int type = -1)
{
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond& bc = it.Value();
        if (!bc.values) continue;
        if (FemModel::GetIntValue(*bc.values, "nas_sid") == sid && bc.components == bit && (type < 0 || bc.type == type))
            return &bc;
    }
    return nullptr;
}

// grid -> value of a condition on a node set, uniform or tabled.
std::map<int, double> Values(const FemModel& model, const FemModel::BoundCond& bc)
{
    std::map<int, double> out;
    const FemModel::IdSet* set = model.FindNodeSetById(bc.targetId);
    KTools::List<int> ids;
    set->GetNodeIds(ids, true);
    for (int id : ids) {
        if (bc.hasTable != 0) {
            const double* v = set->valueTables[bc.tableIndex].Lookup(id);
            out[id] = v != nullptr ? *v : -999.0;
        } else {
            out[id] = bc.value[0];
        }
    }
    return out;
}

bool InStep(const FemModel& model, int step, int bcId)
{
    for (int id : model.loadSteps[step].conditionIds)
        if (id == bcId) return true;
    return false;
}

const char* const kDeck =
    "SOL 101\n"
    "CEND\n"
    "LOAD = 5\n"
    "DISPLACEMENT = ALL\n"
    "BEGIN BULK\n"
    "GRID,3,,0.,0.,0.\n"
    "GRID,7,,1.,0.,0.\n"
    "GRID,9,,2.,0.,0.\n"
    "GRID,10,,3.,0.,0.\n"
    "CORD2R,6,,0.,0.,0.,0.,0.,1.,+R\n"
    "+R,0.,1.,0.\n"
    "CORD2C,8,,0.,0.,0.,0.,0.,1.,+C\n"
    "+C,1.,0.,0.\n"
    "LOAD,5,2.,1.5,1,0.5,0\n"
    "FORCE,1,3,,2.,1.,0.,0.\n"
    "FORCE,1,3,,3.,1.,0.,0.\n"
    "FORCE,1,9,,1.,0.,1.,0.\n"
    "FORCE1,1,7,10.,3,9\n"
    "FORCE,2,10,6,4.,1.,0.,0.\n"
    "FORCE,4,10,8,1.,0.,2.,0.\n"
    "MOMENT,3,7,,1.,0.,0.,2.\n"
    "GRAV,40,,9.81,0.,0.,-1.\n"
    "RFORCE,5,3,,1.,0.,0.,1.\n"
    "ENDDATA\n";

TEST(NastranLoads, ForceSetsComponentsSystemsAndSteps)
{
    FemModel model;
    KelTest::LogCapture log;
    ReadDeck(model, "loads.bdf", kDeck);
    ASSERT_GE(model.loadSteps.Count(), 2);
    const FemModel::LoadStep& step = model.loadSteps[1];
    EXPECT_EQ(step.loadSetId, 5);
    // The request after the selection is kept with the step's case control.
    ASSERT_TRUE(step.values && step.values->Contains("SUBCASE"));
    EXPECT_EQ(FemModel::GetStringListValue(*step.values, "SUBCASE")->Count(), 1);
    EXPECT_DOUBLE_EQ(step.loadScale, 2.0);
    ASSERT_EQ(step.loadCombination.Count(), 1);
    EXPECT_EQ(step.loadCombination[0].first, 1);
    EXPECT_DOUBLE_EQ(step.loadCombination[0].second, 1.5);

    // Set 1: grid 3 twice (2 + 3 along x), grid 9 along y, and FORCE1's 10 on grid 7 along
    // grid 3 (0, 0, 0) to grid 9 (2, 0, 0): +x.
    const auto* x = Find(model, 1, 1);
    const auto* y = Find(model, 1, 2);
    const auto* z = Find(model, 1, 4);
    ASSERT_TRUE(x && y && z);
    EXPECT_EQ(x->type, 4);
    EXPECT_EQ(Values(model, *x), (std::map<int, double>{{3, 5.0}, {7, 10.0}, {9, 0.0}}));
    EXPECT_EQ(Values(model, *y), (std::map<int, double>{{3, 0.0}, {7, 0.0}, {9, 1.0}}));
    EXPECT_EQ(z->type, 5);
    EXPECT_EQ(z->value[0], 0.0);
    EXPECT_EQ(x->targetId, z->targetId);
    EXPECT_TRUE(InStep(model, 1, x->id));
    EXPECT_FALSE(InStep(model, 0, x->id));

    // Set 2: local x of system 6 is global y; the condition is global and no step selects it.
    const auto* y2 = Find(model, 2, 2);
    ASSERT_NE(y2, nullptr);
    EXPECT_EQ(y2->type, 5);
    EXPECT_NEAR(y2->value[0], 4.0, 1e-12);
    EXPECT_NEAR(Find(model, 2, 1)->value[0], 0.0, 1e-12);
    EXPECT_EQ(FemModel::GetIntValue(*y2->values, "nas_cid"), 0);
    EXPECT_TRUE(InStep(model, 0, y2->id));

    // Set 4: cylindrical components kept with their system.
    const auto* t4 = Find(model, 4, 2);
    ASSERT_NE(t4, nullptr);
    EXPECT_EQ(t4->value[0], 2.0);
    EXPECT_EQ(FemModel::GetIntValue(*t4->values, "nas_cid"), 8);

    // Moment set 3: rz 2 on grid 7.
    const auto* rz = Find(model, 3, 64);
    ASSERT_NE(rz, nullptr);
    EXPECT_EQ(rz->type, 8);
    EXPECT_EQ(rz->value[0], 2.0);

    // GRAV: four values on element set 0, attached to no step.
    const auto* grav = Find(model, 40, 0, 26);
    ASSERT_NE(grav, nullptr);
    EXPECT_EQ(grav->targetKind, FemModel::BoundCond::kTargetElemSet);
    EXPECT_EQ(grav->value[0], 9.81);
    EXPECT_EQ(grav->value[3], -1.0);
    for (int s = 0; s < model.loadSteps.Count(); ++s) EXPECT_FALSE(InStep(model, s, grav->id));
}

TEST(NastranLoads, CrackFaceGridsLoseOnlyTheirOwnCards)
{
    FemModel model;
    model.AddNodeSet(50, "ALL_FRONT_NODES")->AddId(7);
    KelTest::LogCapture log;
    ReadDeck(model, "crack.bdf",
             "BEGIN BULK\nGRID,3,,0.,0.,0.\nGRID,7,,1.,0.,0.\nGRID,9,,2.,0.,0.\n"
             "FORCE,1,3,,1.,0.,0.,1.\nFORCE,1,7,,1.,0.,0.,1.\nFORCE,1,9,,1.,0.,0.,1.\nENDDATA\n");
    const auto* z = Find(model, 1, 4);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(Values(model, *z), (std::map<int, double>{{3, 1.0}, {9, 1.0}}));
    EXPECT_EQ(log.Count("Forces on crack-face nodes dropped: 1"), 1);
}

TEST(NastranLoads, MutatedLoadDecksNeverCrash)
{
    for (const auto& m : KelTest::Mutations(kDeck, 150)) {
        KelTest::LogCapture log;
        FemModel model;
        static const std::string dir = KelTest::TempDir("nastran_loads_mut");
        KelTest::WriteFile(dir + "/m.bdf", m.text);
        std::istringstream unused;
        try {
            EXPECT_TRUE(ReadNastranModel(unused, model, (dir + "/m.bdf").c_str(), 0, 0)) << m.what;
        } catch (const NastranFileStack::FormatError& e) {
            // A documented refusal: it names the file and the card's line.
            EXPECT_NE(e.Text().Find("m.bdf, line "), -1) << m.what << ": " << e.Text().CStr();
        } catch (const KTools::FileIterator::NumValuesExc& e) {
            ADD_FAILURE() << m.what << ": " << e.Line().CStr() << " line " << e.LineNumber();
        } catch (const std::exception& e) {
            ADD_FAILURE() << m.what << ": " << typeid(e).name() << " " << e.what();
        }
    }
}

}  // namespace

namespace {

const std::string kRealData = NastranTest::RealDataDir() + "/";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

double Column(const std::string& line, int start)
{
    if (static_cast<int>(line.size()) <= start) return 0.0;
    const std::string field = line.substr(start, 8);
    return field.find_first_of("0123456789") == std::string::npos ? 0.0 : std::stod(field);
}

TEST(NastranLoads, RealDeckForceTotalEqualsTheSumOfItsCards)
{
    const std::string path = kRealData + "solid_bending__solid_bending.bdf";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    const std::string text = KelTest::ReadFile(path);
    // The plain sum over the small-field FORCE cards: F times (N1, N2, N3), CID 0 throughout.
    double want[3] = {0, 0, 0};
    int cards = 0;
    for (const std::string& line : Lines(text)) {
        if (line.rfind("FORCE ", 0) != 0) continue;
        ++cards;
        for (int c = 0; c < 3; ++c) want[c] += Column(line, 32) * Column(line, 40 + 8 * c);
    }
    ASSERT_EQ(cards, 23);

    FemModel model;
    KelTest::LogCapture log;
    std::istringstream unused;
    ASSERT_TRUE(ReadNastranModel(unused, model, path.c_str(), 0, 0));
    double got[3] = {0, 0, 0};
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond& bc = it.Value();
        if (bc.type != 4 && bc.type != 5) continue;
        const int c = bc.components == 1 ? 0 : (bc.components == 2 ? 1 : 2);
        for (const auto& [grid, value] : Values(model, bc)) got[c] += value;
    }
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 1e-9 * (1 + std::fabs(want[c]))) << c;
}

TEST(NastranLoads, RealDeckPload4FacesAreTheFacesOffG34WithOutwardNormals)
{
    const std::string path = kRealData + "unit__pload4__ctetra10.bdf";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    FemModel model;
    KelTest::LogCapture log;
    std::istringstream unused;
    ASSERT_TRUE(ReadNastranModel(unused, model, path.c_str(), 0, 0));
    NastranFileStack stack;
    NastranModelReader reader(stack, model, 0);
    int checked = 0;
    for (const std::string& line : Lines(KelTest::ReadFile(path))) {
        if (line.rfind("PLOAD4", 0) != 0) continue;
        std::vector<std::string> f;
        std::stringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ',')) f.push_back(field);
        ASSERT_GE(f.size(), 9u) << line;
        const int sid = std::stoi(f[1]), eid = std::stoi(f[2]), g1 = std::stoi(f[7]), g34 = std::stoi(f[8]);
        SCOPED_TRACE(line);
        const FemModel::BoundCond* bc = Find(model, sid, 0, 11);
        ASSERT_NE(bc, nullptr);
        EXPECT_EQ(bc->value[0], -std::stod(f[3]));
        // The face's nodes: the element's corners but G34 and the mid-side nodes between them.
        const FemModel::Elem& elem = *model.FindElem(eid);
        ASSERT_TRUE(elem.type == FemModel::kTet10 || elem.type == FemModel::kTet4);
        std::vector<int> corners;
        for (int i = 0; i < 4; ++i)
            if (elem.nodes[i] != g34) corners.push_back(elem.nodes[i]);
        ASSERT_EQ(corners.size(), 3u);
        const auto values = Values(model, *bc);
        EXPECT_EQ(values.size(), elem.type == FemModel::kTet10 ? 6u : 3u);
        EXPECT_EQ(values.count(g34), 0u);
        EXPECT_EQ(values.count(g1), 1u);
        for (int c : corners) EXPECT_EQ(values.count(c), 1u) << c;
        for (const auto& [node, value] : values) {
            const Vec3D p = model.FindNode(node)->position;
            bool cornerOrMid = std::find(corners.begin(), corners.end(), node) != corners.end();
            for (int a = 0; a < 3 && !cornerOrMid; ++a)
                for (int b = a + 1; b < 3; ++b) {
                    const Vec3D m = (model.FindNode(corners[a])->position + model.FindNode(corners[b])->position) * 0.5;
                    cornerOrMid = cornerOrMid || (m - p).Length() < 1e-12;
                }
            EXPECT_TRUE(cornerOrMid) << node;
        }
        // Outward: away from G34, the corner off the face.
        KTools::List<int> grids;
        grids.Append(g1);
        grids.Append(g34);
        int elemId = eid, face = -1;
        KTools::List<int> nodes;
        Vec3D normal;
        reader.FindElementFace(elemId, grids, face, nodes, normal);
        Vec3D centre;
        for (int c : corners) centre = centre + model.FindNode(c)->position * (1.0 / 3.0);
        EXPECT_NEAR(normal.Length(), 1.0, 1e-12);
        EXPECT_GT((centre - model.FindNode(g34)->position).Dot(normal), 0.0);
        ++checked;
    }
    EXPECT_EQ(checked, 12);   // every PLOAD4 card of the deck
}

}  // namespace

namespace {

// (sid, type, components, cid) -> grid -> value, over the load conditions of a model.
using LoadDump = std::map<std::tuple<int, int, unsigned, int>, std::map<int, double>>;

LoadDump DumpLoads(const FemModel& model)
{
    LoadDump out;
    for (auto it = model.boundConds.Begin(); it.Valid(); it.Next()) {
        const FemModel::BoundCond& bc = it.Value();
        if (bc.targetKind != FemModel::BoundCond::kTargetNodeSet || !bc.values) continue;
        const int cid = bc.values->Contains("nas_cid") ? FemModel::GetIntValue(*bc.values, "nas_cid") : -1;
        out[{FemModel::GetIntValue(*bc.values, "nas_sid"), bc.type, bc.components, cid}] = Values(model, bc);
    }
    return out;
}

std::string Written(FemModel& model)
{
    std::ostringstream out;
    EXPECT_TRUE(WriteNastranModel(out, model, NastranOutOptions(), 2));
    return out.str();
}

TEST(NastranLoads, ReadWriteReadKeepsEveryLoadAndCombination)
{
    FemModel first;
    {
        KelTest::LogCapture log;
        ReadDeck(first, "roundtrip.bdf", kDeck);
    }
    const std::string text = Written(first);
    FemModel second;
    {
        KelTest::LogCapture log;
        ReadDeck(second, "roundtrip_out.bdf", "SOL 101\nCEND\nLOAD = 5\nBEGIN BULK\n" + text.substr(text.find("GRID")));
    }
    const LoadDump before = DumpLoads(first);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(DumpLoads(second), before) << text;
    const auto* grav = Find(second, 40, 0, 26);
    ASSERT_NE(grav, nullptr);
    EXPECT_EQ(grav->value[0], 9.81);
    EXPECT_EQ(grav->value[3], -1.0);
    // RFORCE: one revolution per unit time stored as 2 pi and written back as 1.
    const auto* omega = Find(second, 5, 0, 24);
    ASSERT_NE(omega, nullptr) << text;
    EXPECT_NEAR(omega->value[0], 6.283185307179586, 1e-6);
    EXPECT_EQ(omega->value[3], 1.0);
    EXPECT_EQ(FemModel::GetIntValue(*omega->values, "grid_id"), 3);
    EXPECT_TRUE(InStep(second, 1, omega->id));   // set 5 selected through LOAD = 5
    ASSERT_EQ(second.loadSteps[1].loadCombination.Count(), 1) << text;
    EXPECT_EQ(second.loadSteps[1].loadCombination[0].first, 1);
    EXPECT_DOUBLE_EQ(second.loadSteps[1].loadCombination[0].second, 1.5);
    EXPECT_DOUBLE_EQ(second.loadSteps[1].loadScale, 2.0);
}

TEST(NastranLoads, PartialForceAndMomentSetsAreWrittenWhole)
{
    // An x-only force and a lone rz moment, as another format's reader leaves them.
    FemModel model;
    for (int id = 1; id <= 3; ++id) model.AddNode(id, Vec3D(id, 0, 0), 0);
    FemModel::IdSet* set = model.AddNodeSet(1, "loaded");
    for (int id = 1; id <= 3; ++id) set->AddId(id);
    FemModel::BoundCond* fx = model.AddBoundCond(5, FemModel::BoundCond::kTargetNodeSet, 1, FemModel::BoundCond::kX);
    fx->value[0] = 10.0;
    FemModel::BoundCond* mz = model.AddBoundCond(8, FemModel::BoundCond::kTargetNodeSet, 1, FemModel::BoundCond::kRZ);
    mz->value[0] = -2.5;
    const std::string text = Written(model);
    FemModel back;
    {
        KelTest::LogCapture log;
        ReadDeck(back, "partial.bdf", "BEGIN BULK\n" + text.substr(text.find("GRID")));
    }
    const auto* x = Find(back, 1, 1);
    const auto* z = Find(back, 1, 4);
    const auto* rz = Find(back, 1, 64);
    const auto* rx = Find(back, 1, 16);
    ASSERT_TRUE(x && z && rz && rx) << text;
    const std::map<int, double> ten{{1, 10.0}, {2, 10.0}, {3, 10.0}};
    const std::map<int, double> zero{{1, 0.0}, {2, 0.0}, {3, 0.0}};
    EXPECT_EQ(Values(back, *x), ten);
    EXPECT_EQ(Values(back, *z), zero);
    EXPECT_EQ(Values(back, *rz), (std::map<int, double>{{1, -2.5}, {2, -2.5}, {3, -2.5}}));
    EXPECT_EQ(Values(back, *rx), zero);
}

}  // namespace

namespace {

const char* const kConstraintDeck =
    "SOL 101\n"
    "CEND\n"
    "TEMP(INITIAL) = 7\n"
    "SPC = 100\n"
    "LOAD = 30\n"
    "BEGIN BULK\n"
    "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,2.,0.,0.\nGRID,4,,3.,0.,0.\nGRID,5,,4.,0.,0.\n"
    "SPCADD,100,10,20\n"
    "SPC,10,5,123,0.0\n"
    "SPC1,20,123456,1,THRU,4\n"
    "SPCD,30,3,1,0.5,4,1,0.7\n"
    "TEMP,7,1,10.,2,20.,3,30.\n"
    "TEMP,7,4,40.\n"
    "TEMPD,7,300.\n"
    "ENDDATA\n";

TEST(NastranConstraints, SetsCombinationsTemperaturesAndTheirSteps)
{
    FemModel model;
    {
        KelTest::LogCapture log;
        ReadDeck(model, "spc.bdf", kConstraintDeck);
    }
    ASSERT_GE(model.loadSteps.Count(), 2);
    const auto* z10 = Find(model, 10, 4, 2);
    ASSERT_NE(z10, nullptr);
    EXPECT_EQ(model.FindNodeSetById(z10->targetId)->name, KTools::String("SPC_10_z"));
    EXPECT_EQ(Values(model, *z10), (std::map<int, double>{{5, 0.0}}));
    EXPECT_TRUE(InStep(model, 1, z10->id));   // through SPCADD 100
    const auto* rz20 = Find(model, 20, 64, 2);
    ASSERT_NE(rz20, nullptr);
    EXPECT_EQ(Values(model, *rz20), (std::map<int, double>{{1, 0.0}, {2, 0.0}, {3, 0.0}, {4, 0.0}}));
    EXPECT_TRUE(InStep(model, 1, rz20->id));
    const auto* spcd = Find(model, 30, 1, 1);
    ASSERT_NE(spcd, nullptr);
    EXPECT_EQ(Values(model, *spcd), (std::map<int, double>{{3, 0.5}, {4, 0.7}}));
    EXPECT_TRUE(InStep(model, 1, spcd->id));   // enforced displacements go with LOAD
    const auto* temp = Find(model, 7, 0, 16);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(Values(model, *temp).size(), 5u);   // node set 0 holds every grid
    EXPECT_EQ(model.FindNodeSetById(0)->valueTables[temp->tableIndex].Count(), 4);
    EXPECT_EQ(*model.FindNodeSetById(0)->valueTables[temp->tableIndex].Lookup(4), 40.0);
    const auto* tempd = Find(model, 7, 0, 17);
    ASSERT_NE(tempd, nullptr);
    EXPECT_EQ(tempd->value[0], 300.0);
    EXPECT_TRUE(InStep(model, 1, tempd->id));
}

TEST(NastranConstraints, ReadWriteReadKeepsConstraintsAndTemperatures)
{
    FemModel first;
    {
        KelTest::LogCapture log;
        ReadDeck(first, "spc_rt.bdf", kConstraintDeck);
    }
    const std::string text = Written(first);
    FemModel second;
    {
        KelTest::LogCapture log;
        ReadDeck(second, "spc_rt_out.bdf",
                 "SOL 101\nCEND\nTEMP(INITIAL) = 7\nSPC = 100\nLOAD = 30\nBEGIN BULK\n" +
                     text.substr(text.find("GRID")));
    }
    // The SPCADD comes back from the step's member sets, not from the deck read first.
    EXPECT_NE(text.find("SPCADD       100      10      20\n"), std::string::npos) << text;
    EXPECT_EQ(DumpLoads(second), DumpLoads(first)) << text;
    ASSERT_GE(second.loadSteps.Count(), 2);
    EXPECT_EQ(second.loadSteps[1].spcSetIds.Count(), 2);
    EXPECT_NE(Find(second, 7, 0, 17), nullptr) << text;
}

}  // namespace

namespace {

// A temperature selection above the subcases and one in the subcase, in each way the decks spell
// them (TEMP or TEMPERATURE, the use in the command or apart from it, written whole or by its
// first four letters): the set the subcase selects acts in its load step alone, the other in the
// base state, and an initial selection says which set the initial temperatures are.
TEST(NastranConstraints, EverySpellingOfATemperatureSelectionSelectsItsSet)
{
    struct Case {
        const char* above;
        const char* inSubcase;
        bool initial;   // the selection above the subcases names the initial temperatures
    };
    const Case cases[] = {
        {"TEMP(INIT) = 8", "TEMP(LOAD) = 7", true},
        {"TEMPERATURE(INITIAL) = 8", "TEMPERATURE(LOAD) = 7", true},
        {"TEMP(INITIAL)=8", "TEMP (LOAD) = 7", true},
        {"TEMPERATURE (INIT) = 8", "TEMPERATURE(BOTH) = 7", true},
        {"TEMP(MATERIAL) = 8", "TEMPERATURE(MATE) = 7", false},
        {"TEMPERATURE = 8", "TEMP = 7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.above) + " / " + c.inSubcase);
        FemModel model;
        {
            KelTest::LogCapture log;
            ReadDeck(model, "selection.bdf",
                     std::string("SOL 101\nCEND\n") + c.above + "\nSUBCASE 1\n  " + c.inSubcase +
                         "\nBEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nTEMP,7,1,50.\nTEMPD,7,30.\n"
                         "TEMPD,8,20.\nENDDATA\n");
        }
        ASSERT_EQ(model.loadSteps.Count(), 2);
        const auto* given = Find(model, 7, 0, 16);
        const auto* subcaseDefault = Find(model, 7, 0, 17);
        const auto* initialDefault = Find(model, 8, 0, 17);
        ASSERT_NE(given, nullptr);
        ASSERT_NE(subcaseDefault, nullptr);
        ASSERT_NE(initialDefault, nullptr);
        for (const auto* bc : {given, subcaseDefault}) {
            EXPECT_FALSE(InStep(model, 0, bc->id));
            EXPECT_TRUE(InStep(model, 1, bc->id));
        }
        EXPECT_TRUE(InStep(model, 0, initialDefault->id));
        EXPECT_FALSE(InStep(model, 1, initialDefault->id));
        EXPECT_EQ(model.loadSteps[0].initTempSetId, 8);
        EXPECT_EQ(model.loadSteps[1].initTempSetId, 7);
        const FemModel::ValueDictPtr& base = model.loadSteps[0].values;
        EXPECT_EQ(base && base->Contains("initial_temperature_id"), c.initial);
        // The initial set's default is the reference temperature the thermal strains start from.
        if (c.initial) {
            double reference = 0.0;
            EXPECT_TRUE(model.GetRefTemp(reference));
            EXPECT_EQ(reference, 20.0);
        }
    }
}

}  // namespace

namespace {

TEST(NastranLoads, RealPload4DeckSurvivesWriteAndRead)
{
    const std::string path = kRealData + "unit__pload4__ctetra10.bdf";
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "no " << path;
    FemModel first;
    KelTest::LogCapture log;
    std::istringstream unused;
    ASSERT_TRUE(ReadNastranModel(unused, first, path.c_str(), 0, 0));
    const std::string text = Written(first);
    FemModel second;
    ReadDeck(second, "pload4_rt.bdf", "BEGIN BULK\n" + text.substr(text.find("GRID")));
    const LoadDump before = DumpLoads(first);
    EXPECT_GE(before.size(), 12u);   // twelve pressures, and the deck's constraints
    EXPECT_EQ(DumpLoads(second), before) << text;
}

}  // namespace

namespace {

// Combination cards from the load steps: one card per set id however many steps select it,
// SPCADD seven members on its first line and eight on the next, LOAD and DLOAD three pairs
// on the first line and four on each further one, no empty continuation.
TEST(NastranLoads, CombinationCardsFromTheLoadSteps)
{
    FemModel model;
    while (model.loadSteps.Count() < 3) model.AddLoadStep();
    FemModel::LoadStep& a = model.loadSteps[1];
    FemModel::LoadStep& b = model.loadSteps[2];
    KTools::Dict<int, int> seven;
    for (int i = 1; i <= 7; ++i) seven.Insert(10 * i, 0);
    a.spcSetId = 100;
    a.MergeSpcIds(seven);
    b.spcSetId = 200;
    KTools::Dict<int, int> nine;
    for (int i = 1; i <= 9; ++i) nine.Insert(i, 0);
    b.MergeSpcIds(nine);
    a.loadSetId = b.loadSetId = 5;
    a.loadScale = b.loadScale = 2.0;
    for (int i = 1; i <= 3; ++i) {
        a.AddLoadCombination({i, 0.5 * i});
        b.AddLoadCombination({i, 0.5 * i});
    }
    b.dloadSetId = 8;
    b.dloadScale = 1.0;
    for (int i = 1; i <= 4; ++i) b.AddDloadCombination({20 + i, 1.0});
    const std::string text = Written(model);
    const std::string cards = text.substr(text.find("SPCADD"));
    EXPECT_EQ(cards.substr(0, cards.find("ENDDATA")),
              "SPCADD       100      10      20      30      40      50      60      70\n"
              "LOAD           5      2.     0.5       1      1.       2     1.5       3\n"
              "SPCADD       200       1       2       3       4       5       6       7\n"
              "               8       9\n"
              "DLOAD          8      1.      1.      21      1.      22      1.      23\n"
              "              1.      24\n");
}

// RFORCE: a free centre grid becomes a reference node at its coordinates, also when the card
// comes before the grid; a grid an element uses stays an ordinary node, so no element loses it.
TEST(NastranLoads, RotationCentreGridBecomesAReferenceNode)
{
    FemModel model;
    {
        KelTest::LogCapture log;
        ReadDeck(model, "rforce.bdf",
                 "BEGIN BULK\n"
                 "RFORCE,1,99,,2.,0.,0.,1.\n"
                 "RFORCE,2,1,,1.,1.,0.,0.\n"
                 "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                 "GRID,99,,0.5,0.25,7.\n"
                 "CTETRA,1,1,1,2,3,4\n"
                 "ENDDATA\n");
    }
    ASSERT_NE(model.FindRefNode(99), nullptr);
    EXPECT_EQ(model.FindNode(99), nullptr);
    EXPECT_EQ(model.FindRefNode(99)->position, Vec3D(0.5, 0.25, 7.0));
    EXPECT_NE(model.FindNode(1), nullptr);
    EXPECT_EQ(model.FindRefNode(1), nullptr);
    ASSERT_NE(model.FindElem(1), nullptr);
    // The centre is written back as a grid and the RFORCE card names it.
    const std::string text = Written(model);
    EXPECT_NE(text.find("RFORCE* "), std::string::npos) << text;
    FemModel back;
    {
        KelTest::LogCapture log;
        ReadDeck(back, "rforce_out.bdf", "BEGIN BULK\n" + text.substr(text.find("GRID")));
    }
    const auto* omega = Find(back, 1, 0, 24);
    ASSERT_NE(omega, nullptr) << text;
    const int grid = FemModel::GetIntValue(*omega->values, "grid_id");
    ASSERT_NE(back.FindRefNode(grid), nullptr) << text;
    EXPECT_EQ(back.FindRefNode(grid)->position, Vec3D(0.5, 0.25, 7.0));
    EXPECT_NEAR(omega->value[0], 2.0 * 6.283185307179586, 1e-6);
}

// RFORCE is written whatever its grid: G = 0 (the origin) as 0, an ordinary node and a free grid
// (a reference node) by the id the deck gives them; read back, the axis passes through the same
// place at the same rate. A grid the model does not define stops the write naming it: left out,
// the deck would name a load set (LOAD = 7) with nothing in it.
TEST(NastranLoads, RotationalForceIsWrittenWhateverItsGrid)
{
    const struct {
        const char* name;
        int grid;
        Vec3D place;   // the axis's point, from the GRID cards below
    } kCases[] = {
        {"the origin", 0, Vec3D(0, 0, 0)},
        {"a node of the element", 2, Vec3D(1, 0, 0)},
        {"a free grid", 99, Vec3D(0.5, 0.25, 7)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        FemModel model;
        {
            KelTest::LogCapture log;
            ReadDeck(model, "rforce_grid.bdf",
                     "SOL 101\nCEND\nLOAD = 7\nBEGIN BULK\n"
                     "RFORCE,7," + std::to_string(c.grid) + ",,1.5,0.,0.,2.\n"
                     "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                     "GRID,99,,0.5,0.25,7.\nCTETRA,1,1,1,2,3,4\nPSOLID,1,1\nMAT1,1,1000.,,0.3\nENDDATA\n");
        }
        const std::string text = Written(model);
        ASSERT_NE(text.find("RFORCE* "), std::string::npos) << text;
        FemModel back;
        {
            KelTest::LogCapture log;
            ReadDeck(back, "rforce_grid_out.bdf", "SOL 101\nCEND\nLOAD = 7\nBEGIN BULK\n" + text.substr(text.find("GRID")));
        }
        const auto* omega = Find(back, 7, 0, 24);
        ASSERT_NE(omega, nullptr) << text;
        const int grid = FemModel::GetIntValue(*omega->values, "grid_id");
        if (c.grid == 0) {
            EXPECT_EQ(grid, 0) << text;
        } else {
            const FemModel::Node* node = back.FindNode(grid) != nullptr ? back.FindNode(grid) : back.FindRefNode(grid);
            ASSERT_NE(node, nullptr) << text;
            EXPECT_EQ(node->position, c.place) << text;
        }
        // 2 pi A and R as the card gave them.
        EXPECT_NEAR(omega->value[0], 1.5 * 6.283185307179586, 1e-6);
        EXPECT_EQ(omega->value[3], 2.0);
    }
    FemModel model;
    {
        KelTest::LogCapture log;
        ReadDeck(model, "rforce_lost.bdf",
                 "SOL 101\nCEND\nLOAD = 7\nBEGIN BULK\nRFORCE,7,99,,1.,0.,0.,1.\n"
                 "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\nGRID,99,,0.5,0.25,7.\n"
                 "CTETRA,1,1,1,2,3,4\nPSOLID,1,1\nMAT1,1,1000.,,0.3\nENDDATA\n");
    }
    model.refNodes.Remove(99);
    std::ostringstream out;
    EXPECT_THROW(WriteNastranModel(out, model, NastranOutOptions(), 2), KTools::TextError);
}

}  // namespace

namespace {

// A pressure is attached while the file is read; the LOAD combination that selects its set may
// stand before or after it: either way it goes to the step that selects the combination, and
// not to the base step.
TEST(NastranLoads, PressureGoesWithACombinationWrittenAfterIt)
{
    const std::string head = "SOL 101\nCEND\nSUBCASE 1\n  LOAD = 5\nBEGIN BULK\n"
                             "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,1.,1.,0.\nGRID,4,,0.,1.,0.\n"
                             "GRID,5,,0.,0.,1.\nGRID,6,,1.,0.,1.\nGRID,7,,1.,1.,1.\nGRID,8,,0.,1.,1.\n"
                             "CHEXA,1,1,1,2,3,4,5,6,+A\n+A,7,8\nPSOLID,1,1\nMAT1,1,1000.,,0.3\n";
    const std::string pressure = "PLOAD4,2,1,10.,,,,1,3\n";
    const std::string combination = "LOAD,5,1.0,3.0,2\n";
    const struct {
        const char* what;
        std::string deck;
    } cases[] = {
        {"combination first", head + combination + pressure + "ENDDATA\n"},
        {"combination last", head + pressure + combination + "ENDDATA\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FemModel model;
        ReadDeck(model, "combination_order.bdf", c.deck);
        ASSERT_EQ(model.loadSteps.Count(), 2);
        const FemModel::BoundCond* press = Find(model, 2, 0, FemModel::BoundCond::kPress);
        ASSERT_NE(press, nullptr);
        EXPECT_TRUE(InStep(model, 1, press->id));
        EXPECT_FALSE(InStep(model, 0, press->id));
        ASSERT_EQ(model.loadSteps[1].loadCombination.Count(), 1);
        EXPECT_EQ(model.loadSteps[1].loadCombination[0].first, 2);
        EXPECT_EQ(model.loadSteps[1].loadCombination[0].second, 3.0);
    }
}

}  // namespace
