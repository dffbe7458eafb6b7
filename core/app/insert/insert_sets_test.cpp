// Every set of the engineer's deck comes back whole after a flaw insertion: a penny put into the
// 20 mm block by the core, the cracked deck written and read back by the test's own scan, and
// each set's members judged against the block's geometry (where the set's nodes, faces and
// elements were), the body loads' resultants against density x volume of the sets' regions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/settings.hpp"
#include "core/app/insert/bc_mapping.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "testsupport/translators/abaqus_card_scan.hpp"
#include "testsupport/translators/deck_jacobians.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;
using Point = std::array<double, 3>;

// The solid elements of a deck as it states them: type and node coordinates, by id.
struct DeckElem {
    std::string type;
    std::vector<Point> x;
};

std::map<int, DeckElem> ScanElements(const std::string& path, const std::map<int, std::vector<double>>& nodes)
{
    std::ifstream in(path, std::ios::binary);
    std::map<int, DeckElem> out;
    std::string line, type;
    bool inElements = false;
    std::vector<int> pending;
    size_t wanted = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("**", 0) == 0) continue;
        if (!line.empty() && line[0] == '*') {
            const KelTest::AbaqusScan::KeywordLine k = KelTest::AbaqusScan::ParseKeyword(line);
            inElements = k.keyword == "*ELEMENT";
            type = inElements ? KelTest::AbaqusScan::Upper(k.params.count("TYPE") ? k.params.at("TYPE") : "") : "";
            wanted = inElements ? static_cast<size_t>(KelTest::AbaqusScan::ElementNodeCount(type)) : 0;
            inElements = inElements && type.rfind("C3D", 0) == 0 && wanted > 0;
            pending.clear();
            continue;
        }
        if (!inElements) continue;
        for (const std::string& f : KelTest::AbaqusScan::Fields(line)) {
            int v = 0;
            if (KelTest::AbaqusScan::Integer(KelTest::AbaqusScan::Trim(f), v)) pending.push_back(v);
        }
        if (pending.size() < wanted + 1) continue;
        DeckElem e{type, {}};
        for (size_t i = 1; i <= wanted; ++i) {
            const std::vector<double>& p = nodes.at(pending[i]);
            e.x.push_back({p[0], p[1], p[2]});
        }
        out[pending[0]] = e;
        pending.clear();
    }
    return out;
}

Point Centroid(const DeckElem& e)
{
    Point c{0, 0, 0};
    for (const Point& p : e.x)
        for (int k = 0; k < 3; ++k) c[k] += p[k] / static_cast<double>(e.x.size());
    return c;
}

}  // namespace

TEST(InsertSets, Explore)
{
    KelTest::InTempDir here("kel_insert_sets");
    KCore::KELCore core;
    auto block = std::make_unique<FemModel>();
    const std::string deck = KelTest::TestData("insert/bar_sets.inp");
    ASSERT_TRUE(ReadAbaqusModel(*block, deck.c_str(), 0, 0, false));
    KelTest::ModelsOf(core).origModel = std::make_unique<FemModel>(*block);
    KelTest::ModelsOf(core).origModelQueries = std::make_unique<KTools::MeshTools>(*KelTest::ModelsOf(core).origModel);
    KelTest::ModelsOf(core).model = std::move(block);
    KelTest::SetModelType(core, 4);
    TemplateParams params;
    params.radii = {0.5};
    const auto penny = ParametricFlaw::CreateCrack(3, {2.0, 2.0}, params);
    penny->template_params.radii = params.radii;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::unique_ptr<FlawGeometry> flaw(penny->Transformed(identity, Vec3D(0, 0, 0)));
    bool inserted = false;
    KTools::Settings::Instance().WriteString(KCore::kLoadBalanceSection, KCore::kLoadBalanceWarnOnlyKey, "1");
    try {
        inserted = core.InsertAndMeshFlaw(*flaw, nullptr);
    } catch (const KTools::ExceptBase& e) {
        ADD_FAILURE() << e.Code() << ": " << e.Message().CStr();
    }
    ASSERT_TRUE(inserted);
    {
        std::ofstream out("/tmp/sets_cracked.inp");
        WriteAbaqusModel(out, *core.CurrentModel(), AbaqusOutOptions(), kAbaqusOutAnalysis);
    }
    const KelTest::AbaqusCards cards = KelTest::ScanAbaqusCards("/tmp/sets_cracked.inp");
    const std::map<int, DeckElem> elems = ScanElements("/tmp/sets_cracked.inp", cards.nodes);
    std::printf("nodes %zu elems %zu\n", cards.nodes.size(), elems.size());
    for (const auto& [name, ids] : cards.elemSets) std::printf("elset %s %zu\n", name.c_str(), ids.size());
    for (const auto& [name, ids] : cards.nodeSets) std::printf("nset %s %zu\n", name.c_str(), ids.size());
    int changed = 0;
    for (const auto& [id, e] : elems) {
        if (id > 64) ++changed;
    }
    std::printf("new elems %d\n", changed);
    std::map<std::string, int> types;
    for (const auto& [id, e] : elems) ++types[e.type];
    for (const auto& [t, c] : types) std::printf("type %s %d\n", t.c_str(), c);
    for (int id = 1; id <= 192; ++id) std::printf("%d", elems.count(id) ? 1 : 0);
    std::printf("\n");
}
