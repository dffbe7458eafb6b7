// Concentrated loads and supports through a crack insertion on the program's commands, in the
// three deck formats: a block of twenty-node bricks (10 x 10 x 20 mm, 2 x 2 x 4 cells) gets one
// load or one support alone, written in the format's own cards; the deck is opened
// (OpenMeshModel), a penny crack of radius 2 goes in at the block's centre (InsertParamFlaw: the
// whole block is meshed again), and the cracked model is saved in the same format
// (SaveMeshModel). A small parser of this test reads both decks (not the system's readers): the written
// deck's resultant force and moment (about the origin) equal the uncracked deck's within 1e-6 of
// the largest, and its loads stay on the loaded entity (a point load within the cells round its
// point, an edge load on its edge, a face load on its face); a support holds the same geometric
// entity (points stay points: each on the new node nearest to it, nothing between them; an edge
// stays on its line with both ends; a face stays in its plane with its corners).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/deck_text.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "tools/verify/program_job.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "translators/nastran/nastran_out_options.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;
using KTools::Vec3D;
using KelTest::DeckText::NastranCards;
using KelTest::DeckText::Number;
using KelTest::DeckText::SplitCommas;
using KelTest::DeckText::Trim;
using KelTest::DeckText::Upper;

enum class Format { kAbaqus, kAnsys, kNastran };
const char* FormatName(Format f) { return f == Format::kAbaqus ? "ABAQUS" : f == Format::kAnsys ? "ANSYS" : "NASTRAN"; }

// ----- The independent deck parser -----

struct P3 {
    double x = 0, y = 0, z = 0;
};

struct DeckContent {
    std::map<int, P3> nodes;
    // node -> (fx, fy, fz, mx, my, mz), summed over the deck's cards
    std::map<int, std::vector<double>> loads;
    std::map<int, std::set<int>> supports;   // node -> constrained dofs 1..3
};

void AddLoad(DeckContent& deck, int node, int dof, double value)
{
    std::vector<double>& l = deck.loads[node];
    l.resize(6, 0.0);
    if (dof >= 1 && dof <= 6) l[static_cast<size_t>(dof - 1)] += value;
}

DeckContent ParseAbaqus(const std::string& text)
{
    DeckContent deck;
    std::map<std::string, std::vector<int>> sets;
    std::istringstream in(text);
    std::string line, keyword, setName;
    bool generate = false;
    const auto members = [&](const std::string& field) {
        std::vector<int> ids;
        if (!field.empty() && std::isdigit(static_cast<unsigned char>(field[0]))) ids.push_back(std::stoi(field));
        else if (sets.count(Upper(field))) ids = sets[Upper(field)];
        return ids;
    };
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line.rfind("**", 0) == 0) continue;
        if (line[0] == '*') {
            const std::vector<std::string> parts = SplitCommas(Upper(line));
            keyword = parts[0];
            generate = false;
            setName.clear();
            for (const std::string& p : parts) {
                if (p.rfind("NSET=", 0) == 0) setName = Trim(p.substr(5));
                if (p == "GENERATE") generate = true;
            }
            if (keyword == "*NSET") sets[setName];
            continue;
        }
        const std::vector<std::string> f = SplitCommas(line);
        if (keyword == "*NODE" && f.size() >= 2) {
            // Coordinates left out are 0.
            deck.nodes[std::stoi(f[0])] =
                P3{Number(f[1]), f.size() > 2 ? Number(f[2]) : 0.0, f.size() > 3 ? Number(f[3]) : 0.0};
        } else if (keyword == "*NSET") {
            std::vector<int>& set = sets[setName];
            if (generate && f.size() >= 2) {
                const int step = f.size() >= 3 && !f[2].empty() ? std::stoi(f[2]) : 1;
                for (int id = std::stoi(f[0]); id <= std::stoi(f[1]); id += step) set.push_back(id);
            } else {
                for (const std::string& t : f)
                    if (!t.empty())
                        for (const int id : members(t)) set.push_back(id);
            }
        } else if (keyword == "*CLOAD" && f.size() >= 3) {
            for (const int id : members(f[0])) AddLoad(deck, id, std::stoi(f[1]), Number(f[2]));
        } else if (keyword == "*BOUNDARY" && f.size() >= 2) {
            const int first = std::stoi(f[1]);
            const int last = f.size() >= 3 && !f[2].empty() ? std::stoi(f[2]) : first;
            for (const int id : members(f[0]))
                for (int d = first; d <= last && d <= 3; ++d) deck.supports[id].insert(d);
        }
    }
    return deck;
}

DeckContent ParseAnsys(const std::string& text)
{
    DeckContent deck;
    std::istringstream in(text);
    std::string line;
    const std::map<std::string, int> dofs = {{"FX", 1}, {"FY", 2}, {"FZ", 3}, {"MX", 4}, {"MY", 5}, {"MZ", 6},
                                             {"UX", 1}, {"UY", 2}, {"UZ", 3}};
    while (std::getline(in, line)) {
        const std::string upper = Upper(Trim(line));
        if (upper.rfind("NBLOCK", 0) == 0) {
            // The format line: (3iW,6eV.P) - three integer fields of W, coordinates of V.
            std::getline(in, line);
            int w = 0, v = 0;
            if (std::sscanf(line.c_str(), "(3i%d,%*de%d", &w, &v) != 2 &&
                std::sscanf(line.c_str(), "(3i%d,6e%d", &w, &v) != 2)
                continue;
            while (std::getline(in, line)) {
                if (Trim(line).rfind("-1", 0) == 0 || Upper(Trim(line)).rfind("N,", 0) == 0) break;
                const int id = std::stoi(line.substr(0, static_cast<size_t>(w)));
                P3 p;
                const size_t at = static_cast<size_t>(3 * w);
                if (line.size() > at) p.x = Number(line.substr(at, static_cast<size_t>(v)));
                if (line.size() > at + static_cast<size_t>(v)) p.y = Number(line.substr(at + v, static_cast<size_t>(v)));
                if (line.size() > at + 2 * static_cast<size_t>(v))
                    p.z = Number(line.substr(at + 2 * v, static_cast<size_t>(v)));
                deck.nodes[id] = p;
            }
            continue;
        }
        const std::vector<std::string> f = SplitCommas(upper);
        if (f.size() >= 4 && f[0] == "F" && dofs.count(f[2])) AddLoad(deck, std::stoi(f[1]), dofs.at(f[2]), Number(f[3]));
        if (f.size() >= 3 && f[0] == "D" && dofs.count(f[2])) deck.supports[std::stoi(f[1])].insert(dofs.at(f[2]));
        if (f.size() >= 3 && f[0] == "D" && f[2] == "ALL")
            for (int d = 1; d <= 3; ++d) deck.supports[std::stoi(f[1])].insert(d);
    }
    return deck;
}

DeckContent ParseNastran(const std::string& text)
{
    DeckContent deck;
    const size_t begin = Upper(text).find("BEGIN BULK");
    for (std::vector<std::string> c : NastranCards(begin == std::string::npos ? text : text.substr(begin))) {
        c.resize(std::max<size_t>(c.size(), 16));
        if (c[0] == "GRID") {
            deck.nodes[std::stoi(c[1])] = P3{Number(c[3]), Number(c[4]), Number(c[5])};
        } else if (c[0] == "FORCE" || c[0] == "MOMENT") {
            const int node = std::stoi(c[2]);
            const double scale = Number(c[4]);
            const int first = c[0] == "FORCE" ? 1 : 4;
            for (int k = 0; k < 3; ++k) AddLoad(deck, node, first + k, scale * Number(c[5 + static_cast<size_t>(k)]));
        } else if (c[0] == "SPC1") {
            const std::string components = c[2];
            for (size_t i = 3; i < c.size(); ++i) {
                if (c[i].empty()) continue;
                if (Upper(c[i]) == "THRU") continue;
                for (const char d : components)
                    if (d >= '1' && d <= '3') deck.supports[std::stoi(c[i])].insert(d - '0');
            }
        } else if (c[0] == "SPC") {
            for (size_t i = 2; i + 1 < c.size(); i += 3) {
                if (c[i].empty()) continue;
                for (const char d : c[i + 1])
                    if (d >= '1' && d <= '3') deck.supports[std::stoi(c[i])].insert(d - '0');
            }
        }
    }
    return deck;
}

DeckContent Parse(Format format, const std::string& text)
{
    return format == Format::kAbaqus ? ParseAbaqus(text) : format == Format::kAnsys ? ParseAnsys(text) : ParseNastran(text);
}

struct Resultant {
    double f[3] = {0, 0, 0};
    double m[3] = {0, 0, 0};
};

Resultant ResultantOf(const DeckContent& deck)
{
    Resultant r;
    for (const auto& [id, l] : deck.loads) {
        const auto at = deck.nodes.find(id);
        EXPECT_NE(at, deck.nodes.end()) << "load on node " << id << " the deck does not define";
        if (at == deck.nodes.end()) continue;
        const P3& p = at->second;
        for (int k = 0; k < 3; ++k) r.f[k] += l[static_cast<size_t>(k)];
        r.m[0] += p.y * l[2] - p.z * l[1] + l[3];
        r.m[1] += p.z * l[0] - p.x * l[2] + l[4];
        r.m[2] += p.x * l[1] - p.y * l[0] + l[5];
    }
    return r;
}

// ----- The block and its cases -----

constexpr double kTol = 1e-6;

bool Near(double a, double b) { return std::fabs(a - b) < 1e-7; }

struct Case {
    const char* name = "";
    // Whether the load or support acts at a node of the block at p.
    std::function<bool(const P3&)> where;
    double values[6] = {};   // per loaded node: fx fy fz mx my mz; all zero for a support
    // A load: where the cracked deck may carry it (null for a support).
    std::function<bool(const P3&)> reach;
    // A support: every node of the cracked deck's support satisfies this, and these positions
    // must be among its nodes (for a point support, they are all of them).
    std::function<bool(const P3&)> entity;
    std::vector<P3> required;
    bool pointsOnly = false;
    // A load whose nodal values vary: the factor at a node (null: the values as given).
    std::function<double(const P3&)> vary;
};

using Where = std::function<bool(const P3&)>;

Case Load(const char* name, Where where, std::array<double, 6> values, Where reach,
          std::function<double(const P3&)> vary = nullptr)
{
    Case c;
    c.name = name;
    c.where = std::move(where);
    std::copy(values.begin(), values.end(), c.values);
    c.reach = std::move(reach);
    c.vary = std::move(vary);
    return c;
}

Case Support(const char* name, Where where, Where entity, std::vector<P3> required, bool pointsOnly)
{
    Case c;
    c.name = name;
    c.where = std::move(where);
    c.entity = std::move(entity);
    c.required = std::move(required);
    c.pointsOnly = pointsOnly;
    return c;
}

std::vector<Case> Cases()
{
    const auto at = [](double x, double y, double z) {
        return [=](const P3& p) { return Near(p.x, x) && Near(p.y, y) && Near(p.z, z); };
    };
    std::vector<Case> cases;
    // Within one cell (5 mm) of the point, on the block's surface.
    const auto round = [](double x, double y, double z) {
        return [=](const P3& p) { return std::hypot(p.x - x, p.y - y, p.z - z) <= 5.0 + 1e-9; };
    };
    cases.push_back(Load("force on a corner node", at(10, 10, 20), {3, -2, 5, 0, 0, 0}, at(10, 10, 20)));
    cases.push_back(Load("moment on a corner node", at(10, 0, 20), {0, 0, 0, 4, -1, 2}, at(10, 0, 20)));
    cases.push_back(Load("force on a mid-side node", at(5, 2.5, 20), {1, 2, -3, 0, 0, 0},
                         [=](const P3& p) { return Near(p.z, 20) && round(5, 2.5, 20)(p); }));
    cases.push_back(Load("force on a mid-side node of a block edge", at(10, 2.5, 20), {0, 0, -7, 0, 0, 0},
                         [=](const P3& p) { return Near(p.x, 10) && Near(p.z, 20) && round(10, 2.5, 20)(p); }));
    // Three millimetres off the crack's edge, in the meshed region.
    cases.push_back(Load("force on a node beside the crack", at(10, 5, 10), {-6, 1, 0.5, 0, 0, 0},
                         [=](const P3& p) { return Near(p.x, 10) && round(10, 5, 10)(p); }));
    cases.push_back(Load("force on a node inside the block", at(5, 5, 15), {2, -1, 4, 0, 0, 0}, round(5, 5, 15)));
    const auto edge = [](const P3& p) { return Near(p.x, 10) && Near(p.y, 10); };
    cases.push_back(Load("nodal forces along an edge", edge, {0, 1, 0, 0, 0, 0}, edge));
    const auto top = [](const P3& p) { return Near(p.z, 20); };
    cases.push_back(Load("uniform force on every node of a face", top, {0, 0, -1, 0, 0, 0}, top));
    cases.push_back(Load("nodal forces growing across a face", top, {0.5, 0, -2, 0, 0, 0}, top,
                         [](const P3& p) { return 1.0 + p.x / 10.0 + p.y / 40.0; }));
    const auto bottomEdge = [](const P3& p) { return Near(p.y, 0) && Near(p.z, 0); };
    cases.push_back(Support("support on two corners of one element edge",
                            [=](const P3& p) { return bottomEdge(p) && (Near(p.x, 0) || Near(p.x, 5)); }, bottomEdge,
                            {{0, 0, 0}, {5, 0, 0}}, true));
    cases.push_back(Support("support along an edge", bottomEdge, bottomEdge, {{0, 0, 0}, {10, 0, 0}}, false));
    const auto bottom = [](const P3& p) { return Near(p.z, 0); };
    cases.push_back(Support("support on a face", bottom, bottom, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}},
                            false));
    return cases;
}

bool IsSupport(const Case& c) { return static_cast<bool>(c.entity); }

FemModel BlockMesh()
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(10, 10, 20), 2, 2, 4, FemModel::kBrick20);
    // A steel the program opens the deck with (it refuses a mesh without elastic constants).
    FemModel::MatProps* steel = model.NewMatProps("STEEL");
    steel->Set(FemModel::MatProps::kYoungsModulus, 210000.0, 0.0);
    steel->Set(FemModel::MatProps::kMajorPoisson, 0.3, 0.0);
    model.AddSection(1)->material = steel->id;
    return model;
}

std::string Num(double v)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.12g", v);
    std::string s = buffer;
    if (s.find('.') == std::string::npos && s.find('e') == std::string::npos) s += ".";
    return s;
}

// The mesh in the format, written by the system's writer (the part this test does not check).
std::string MeshDeck(Format format, FemModel& model)
{
    std::ostringstream out;
    if (format == Format::kAbaqus) {
        AbaqusOutOptions options;
        WriteAbaqusModel(out, model, options, 0);
    } else if (format == Format::kAnsys) {
        AnsysOutOptions options;
        WriteAnsysModel(out, model, options, 0, KTools::String("block.cdb"));
    } else {
        NastranOutOptions options;
        WriteNastranModel(out, model, options, 2);
    }
    return out.str();
}

// The case's cards in the format, put into the mesh deck.
std::string CaseDeck(Format format, const Case& c, FemModel& model)
{
    std::string deck = MeshDeck(format, model);
    std::vector<int> ids;
    std::map<int, double> factor;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        const Vec3D& x = it.Value().position;
        if (!c.where(P3{x.x, x.y, x.z})) continue;
        ids.push_back(it.Key());
        factor[it.Key()] = c.vary ? c.vary(P3{x.x, x.y, x.z}) : 1.0;
    }
    EXPECT_FALSE(ids.empty()) << c.name;
    std::ostringstream cards;
    const char* ansysForce[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};
    const char* ansysDisp[3] = {"UX", "UY", "UZ"};
    if (format == Format::kAbaqus) {
        cards << "*NSET, NSET=CASESET\n";
        for (size_t i = 0; i < ids.size(); ++i) cards << ids[i] << ((i + 1) % 8 == 0 || i + 1 == ids.size() ? "\n" : ", ");
        if (IsSupport(c)) {
            cards << "*BOUNDARY\nCASESET, 1, 3\n";
        } else {
            cards << "*CLOAD\n";
            for (const int id : ids)
                for (int k = 0; k < 6; ++k)
                    if (c.values[k] != 0.0) cards << id << ", " << k + 1 << ", " << Num(factor[id] * c.values[k]) << "\n";
        }
    } else if (format == Format::kAnsys) {
        for (const int id : ids) {
            if (IsSupport(c)) {
                for (int k = 0; k < 3; ++k) cards << "D," << id << "," << ansysDisp[k] << ",0.\n";
            } else {
                for (int k = 0; k < 6; ++k)
                    if (c.values[k] != 0.0)
                        cards << "F," << id << "," << ansysForce[k] << "," << Num(factor[id] * c.values[k]) << "\n";
            }
        }
    } else {
        for (const int id : ids) {
            if (IsSupport(c)) {
                cards << "SPC1,1,123," << id << "\n";
            } else {
                if (c.values[0] != 0.0 || c.values[1] != 0.0 || c.values[2] != 0.0)
                    cards << "FORCE,1," << id << ",0," << Num(factor[id]) << "," << Num(c.values[0]) << ","
                          << Num(c.values[1]) << "," << Num(c.values[2]) << "\n";
                if (c.values[3] != 0.0 || c.values[4] != 0.0 || c.values[5] != 0.0)
                    cards << "MOMENT,1," << id << ",0,1.," << Num(c.values[3]) << "," << Num(c.values[4]) << ","
                          << Num(c.values[5]) << "\n";
            }
        }
    }
    const std::string text = cards.str();
    if (format == Format::kAbaqus) {
        const size_t step = deck.find("*STEP");
        if (step == std::string::npos) {
            const size_t nsetEnd = deck.size();
            deck.insert(nsetEnd, text.substr(0, text.find(IsSupport(c) ? "*BOUNDARY" : "*CLOAD")));
            deck += "*STEP\n*STATIC\n" + text.substr(text.find(IsSupport(c) ? "*BOUNDARY" : "*CLOAD")) + "*END STEP\n";
        } else {
            deck.insert(step, text.substr(0, text.find(IsSupport(c) ? "*BOUNDARY" : "*CLOAD")));
            const size_t end = deck.find("*END STEP");
            deck.insert(end, text.substr(text.find(IsSupport(c) ? "*BOUNDARY" : "*CLOAD")));
        }
    } else if (format == Format::kAnsys) {
        const size_t finish = deck.rfind("FINISH");
        deck.insert(finish == std::string::npos ? deck.size() : finish, text);
    } else {
        const size_t cend = deck.find("CEND");
        if (cend != std::string::npos) deck.insert(deck.find('\n', cend) + 1, IsSupport(c) ? "SPC = 1\n" : "LOAD = 1\n");
        const size_t end = deck.rfind("ENDDATA");
        deck.insert(end == std::string::npos ? deck.size() : end, text);
    }
    return deck;
}

// The program's code of a format.
int ModelType(Format format)
{
    return format == Format::kAbaqus ? KCore::kModelAbaqus : format == Format::kAnsys ? KCore::kModelAnsys
                                                                                      : KCore::kModelNastran;
}

class CarriedWhole : public ::testing::TestWithParam<Format> {};

TEST_P(CarriedWhole, EveryConcentratedLoadAndSupportKeepsItsResultantAndItsEntity)
{
    KCore::InstallCodeWrappers();
    const Format format = GetParam();
    const fs::path dir = KelTest::TempDir(std::string("load_carry_") + FormatName(format));
    const char* ext = format == Format::kAbaqus ? ".inp" : format == Format::kAnsys ? ".cdb" : ".bdf";
    int index = 0;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(std::string(FormatName(format)) + ": " + c.name);
        FemModel mesh = BlockMesh();
        const std::string uncrackedText = CaseDeck(format, c, mesh);
        const std::string path = (dir / ("case" + std::to_string(index++) + ext)).string();
        std::ofstream(path, std::ios::binary) << uncrackedText;

        KCore::KELCore core;
        core.OpenMeshModel(ModelType(format), path.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true, false);
        KelVerify::JobCase job;
        job.radius = 2.0;
        job.centre = Vec3D(5, 5, 8.5);
        job.templateRadius = 0.5;
        {
            // Carried whole and said so by nothing: no load lost, no pressure field summing to
            // nothing for loads that never were pressures.
            KelTest::LogCapture log;
            KelVerify::InsertCase(core, job);
            EXPECT_EQ(log.WarningsContaining("MapBc"), 0) << log.Text();
        }
        const std::string cracked = (dir / ("cracked" + std::to_string(index) + ext)).string();
        core.SaveMeshModel(cracked.c_str(), ModelType(format), {});
        const std::string crackedText = KelTest::ReadFile(cracked);

        const DeckContent before = Parse(format, uncrackedText);
        const DeckContent after = Parse(format, crackedText);
        ASSERT_GT(after.nodes.size(), before.nodes.size());
        if (!IsSupport(c)) {
            const Resultant a = ResultantOf(before);
            const Resultant b = ResultantOf(after);
            double largest = 0.0;
            for (int k = 0; k < 3; ++k) largest = std::max({largest, std::fabs(a.f[k]), std::fabs(a.m[k])});
            ASSERT_GT(largest, 0.0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(b.f[k], a.f[k], kTol * largest) << "force component " << k;
                EXPECT_NEAR(b.m[k], a.m[k], kTol * largest) << "moment component " << k;
            }
            for (const auto& [id, l] : after.loads) {
                const P3& p = after.nodes.at(id);
                EXPECT_TRUE(c.reach(p)) << "load on node " << id << " at " << p.x << ", " << p.y << ", " << p.z;
            }
            EXPECT_TRUE(after.supports.empty());
            continue;
        }
        EXPECT_TRUE(after.loads.empty());
        std::vector<P3> held;
        for (const auto& [id, d] : after.supports) {
            EXPECT_EQ(d, (std::set<int>{1, 2, 3})) << "node " << id;
            const P3& p = after.nodes.at(id);
            EXPECT_TRUE(c.entity(p)) << "node " << id << " at " << p.x << ", " << p.y << ", " << p.z;
            held.push_back(p);
        }
        for (const P3& r : c.required) {
            if (c.pointsOnly) break;
            bool found = false;
            for (const P3& p : held) found = found || (Near(p.x, r.x) && Near(p.y, r.y) && Near(p.z, r.z));
            EXPECT_TRUE(found) << "no support at " << r.x << ", " << r.y << ", " << r.z;
        }
        if (c.pointsOnly) {
            // A point stays a point: each is held at the new node nearest to it (the new mesh
            // need not have a node at the very place), and nothing between them.
            std::set<int> nearest;
            for (const P3& r : c.required) {
                int best = 0;
                double bestDistance = 1e300;
                for (const auto& [id, p] : after.nodes) {
                    const double d = std::hypot(p.x - r.x, p.y - r.y, p.z - r.z);
                    if (d < bestDistance) bestDistance = d, best = id;
                }
                nearest.insert(best);
            }
            std::set<int> supported;
            for (const auto& [id, d] : after.supports) supported.insert(id);
            EXPECT_EQ(supported, nearest);
        } else {
            EXPECT_GT(held.size(), c.required.size());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, CarriedWhole, ::testing::Values(Format::kAbaqus, Format::kAnsys, Format::kNastran),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(FormatName(info.param)); });

}  // namespace
