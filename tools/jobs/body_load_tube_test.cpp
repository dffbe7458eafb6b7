// Every body load through a crack insertion on the program's commands: a tube of gmsh
// tetrahedra with a through crack in its wall, hexagonal (testdata/gmsh/hex_tube.geo: flat faces,
// so that the remesh keeps its volume exactly) and round (round_tube.geo: the new boundary nodes
// lie on its curved faces, which keeps its volume to what a new division of them gives, below
// 1e-6 of it), one body load in each step: gravity, a
// body force per volume, a rotation about the tube's own axis (no resultant: held by its moment
// about the axis), one about an axis off the tube, and a rotary acceleration. Each step's
// resultant force and moment of the written deck, read back by this test's own parser and
// integrated by its own quadrature (Gauss points of each element's natural shape), equal the
// uncracked deck's within 1e-6 of the load's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ktools/base/vec.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "tools/verify/program_job.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::Vec3D;

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) {
        const size_t a = f.find_first_not_of(" \t\r");
        const size_t b = f.find_last_not_of(" \t\r");
        out.push_back(a == std::string::npos ? std::string() : f.substr(a, b - a + 1));
    }
    return out;
}

// ----- Shape functions, in the ABAQUS node order -----

std::vector<double> Shape(const std::string& type, const Vec3D& p)
{
    const double x = p.x, y = p.y, z = p.z;
    if (type == "C3D10") {
        const double l[4] = {1.0 - x - y - z, x, y, z};
        std::vector<double> n;
        for (const double li : l) n.push_back(li * (2.0 * li - 1.0));
        const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
        for (const auto& e : edges) n.push_back(4.0 * l[e[0]] * l[e[1]]);
        return n;
    }
    if (type == "C3D15") {
        const double l[3] = {1.0 - x - y, x, y};
        std::vector<double> n(15, 0.0);
        for (int side = 0; side < 2; ++side) {
            const double zi = side == 0 ? -1.0 : 1.0;
            for (int t = 0; t < 3; ++t)
                n[static_cast<size_t>(3 * side + t)] =
                    0.5 * l[t] * (2.0 * l[t] - 1.0) * (1.0 + z * zi) - 0.5 * l[t] * (1.0 - z * z);
            const int edges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
            for (int e = 0; e < 3; ++e)
                n[static_cast<size_t>(6 + 3 * side + e)] = 2.0 * l[edges[e][0]] * l[edges[e][1]] * (1.0 + z * zi);
        }
        for (int t = 0; t < 3; ++t) n[static_cast<size_t>(12 + t)] = l[t] * (1.0 - z * z);
        return n;
    }
    if (type == "C3D20" || type == "C3D20R") {
        static const int corner[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
        static const int mid[12][3] = {{0, -1, -1}, {1, 0, -1}, {0, 1, -1}, {-1, 0, -1}, {0, -1, 1}, {1, 0, 1},
                                       {0, 1, 1},   {-1, 0, 1}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0},  {-1, 1, 0}};
        std::vector<double> n;
        for (const auto& c : corner)
            n.push_back(0.125 * (1 + x * c[0]) * (1 + y * c[1]) * (1 + z * c[2]) * (x * c[0] + y * c[1] + z * c[2] - 2));
        for (const auto& m : mid) {
            const double a = m[0] == 0 ? 1 - x * x : 1 + x * m[0];
            const double b = m[1] == 0 ? 1 - y * y : 1 + y * m[1];
            const double c = m[2] == 0 ? 1 - z * z : 1 + z * m[2];
            n.push_back(0.25 * a * b * c);
        }
        return n;
    }
    ADD_FAILURE() << "element type " << type << " is not read by this test";
    return {};
}

// Gauss-Legendre points and weights on [0, 1].
const std::vector<std::pair<double, double>>& Gauss01()
{
    static const std::vector<std::pair<double, double>> rule = [] {
        const double a = std::sqrt(0.6);
        std::vector<std::pair<double, double>> r;
        for (const auto& [x, w] : {std::make_pair(-a, 5.0 / 9.0), std::make_pair(0.0, 8.0 / 9.0), std::make_pair(a, 5.0 / 9.0)})
            r.push_back({0.5 * (x + 1.0), 0.5 * w});
        return r;
    }();
    return rule;
}

// Points of each element's natural domain with their weights: the cube by Gauss points, the
// tetrahedron and the wedge's triangle as collapsed cubes (Duffy).
std::vector<std::pair<Vec3D, double>> NaturalPoints(const std::string& type)
{
    std::vector<std::pair<Vec3D, double>> points;
    for (const auto& [u, wu] : Gauss01())
        for (const auto& [v, wv] : Gauss01())
            for (const auto& [w, ww] : Gauss01()) {
                const double weight = wu * wv * ww;
                if (type == "C3D10")
                    points.push_back({Vec3D(u, v * (1 - u), w * (1 - u) * (1 - v)), weight * (1 - u) * (1 - u) * (1 - v)});
                else if (type == "C3D15")
                    points.push_back({Vec3D(u, v * (1 - u), 2 * w - 1), weight * (1 - u) * 2});
                else
                    points.push_back({Vec3D(2 * u - 1, 2 * v - 1, 2 * w - 1), weight * 8});
            }
    return points;
}

// ----- The deck as this test reads it -----

struct BodyLoad {
    std::string label;            // GRAV, BX, BY, BZ, CENTRIF, ROTA
    std::vector<double> values;   // the fields after the label
};

struct Deck {
    std::map<int, Vec3D> nodes;
    std::map<int, std::pair<std::string, std::vector<int>>> elems;
    double density = 0.0;
    std::vector<std::vector<BodyLoad>> steps;   // the *DLOAD lines of each step
};

Deck Parse(const std::string& text)
{
    Deck deck;
    std::istringstream in(text);
    std::string line, keyword, type;
    std::vector<int> pending;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("**", 0) == 0) continue;
        if (line[0] == '*') {
            const std::vector<std::string> f = Fields(Upper(line));
            keyword = f[0];
            for (const std::string& p : f)
                if (p.rfind("TYPE=", 0) == 0) type = p.substr(5);
            if (keyword == "*STEP") deck.steps.emplace_back();
            pending.clear();
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        if (keyword == "*NODE" && f.size() >= 4) {
            deck.nodes[std::stoi(f[0])] = Vec3D(std::stod(f[1]), std::stod(f[2]), std::stod(f[3]));
        } else if (keyword == "*ELEMENT") {
            for (const std::string& v : f)
                if (!v.empty()) pending.push_back(std::stoi(v));
            const size_t count = type == "C3D20" || type == "C3D20R" ? 21 : type == "C3D15" ? 16 : type == "C3D10" ? 11 : 0;
            if (pending.size() < count) continue;
            deck.elems[pending[0]] = {type, std::vector<int>(pending.begin() + 1, pending.end())};
            pending.clear();
        } else if (keyword == "*DENSITY" && !f.empty()) {
            deck.density = std::stod(f[0]);
        } else if (keyword == "*DLOAD" && f.size() >= 3 && !deck.steps.empty()) {
            BodyLoad load{Upper(f[1]), {}};
            for (size_t i = 2; i < f.size(); ++i)
                if (!f[i].empty()) load.values.push_back(std::stod(f[i]));
            deck.steps.back().push_back(load);
        }
    }
    return deck;
}

// What a step's body loads add up to over every element (each load here acts on them all):
// the force, its moment about the origin, the sum of the loads' lengths (the size of a load whose
// parts balance) and the moment of a rotation's load about its own axis.
struct Sums {
    Vec3D force, moment;
    double gross = 0.0;
    double axial = 0.0;
    double volume = 0.0;
};

Sums Integrate(const Deck& deck, const std::vector<BodyLoad>& loads)
{
    Sums s;
    for (const auto& [id, elem] : deck.elems) {
        const auto& [type, ids] = elem;
        std::vector<Vec3D> x;
        for (const int n : ids) x.push_back(deck.nodes.at(n));
        const auto place = [&](const Vec3D& p) {
            const std::vector<double> n = Shape(type, p);
            Vec3D sum;
            for (size_t k = 0; k < n.size() && k < x.size(); ++k) sum += x[k] * n[k];
            return sum;
        };
        for (const auto& [nat, weight] : NaturalPoints(type)) {
            // The Jacobian by central differences: exact for the quadratic places of the nodes.
            const double h = 1e-4;
            Vec3D d[3];
            for (int a = 0; a < 3; ++a) {
                Vec3D step;
                (a == 0 ? step.x : a == 1 ? step.y : step.z) = h;
                d[a] = (place(nat + step) - place(nat - step)) * (0.5 / h);
            }
            const double dv = weight * d[0].Dot(d[1].Cross(d[2]));
            const Vec3D p = place(nat);
            s.volume += dv;
            for (const BodyLoad& load : loads) {
                const std::vector<double>& v = load.values;
                Vec3D f;
                Vec3D perp;
                if (load.label == "GRAV") {
                    f = Vec3D(v[1], v[2], v[3]) * (deck.density * v[0]);
                } else if (load.label == "BX" || load.label == "BY" || load.label == "BZ") {
                    (load.label == "BX" ? f.x : load.label == "BY" ? f.y : f.z) = v[0];
                } else {
                    const Vec3D a(v[1], v[2], v[3]);
                    Vec3D e(v[4], v[5], v[6]);
                    e = e * (1.0 / e.Length());
                    const Vec3D r = p - a;
                    perp = r - e * r.Dot(e);
                    f = load.label == "CENTRIF" ? perp * (deck.density * v[0]) : e.Cross(r) * (deck.density * v[0]);
                    s.axial += (load.label == "CENTRIF" ? f.Dot(perp) : e.Dot(r.Cross(f))) * dv;
                }
                s.force += f * dv;
                s.moment += p.Cross(f) * dv;
                s.gross += f.Length() * std::fabs(dv);
            }
        }
    }
    return s;
}

// The tube deck: density 2, its end z = 0 held along z and pinned, one body load per step.
std::string TubeDeck(const KelTest::GmshMesh& gmsh, const std::vector<std::string>& loads)
{
    static const int kAtAbaqus[10] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 8};
    std::ostringstream nodes, elems, bottom;
    nodes.precision(15);
    std::set<int> used;
    int id = 0;
    for (const KelTest::GmshElement& tet : gmsh.OfType(11)) {
        std::vector<int> n;
        for (const int k : kAtAbaqus) n.push_back(tet.nodes[static_cast<size_t>(k)]);
        const Vec3D a = gmsh.nodes.at(n[0]), b = gmsh.nodes.at(n[1]), c = gmsh.nodes.at(n[2]), d = gmsh.nodes.at(n[3]);
        if ((b - a).Dot((c - a).Cross(d - a)) <= 0.0) throw std::logic_error("gmsh tetrahedron inverted");
        elems << ++id;
        for (const int v : n) elems << ", " << v;
        elems << "\n";
        used.insert(n.begin(), n.end());
    }
    for (const int n : used) {
        const Vec3D& p = gmsh.nodes.at(n);
        nodes << n << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
        if (std::fabs(p.z) < 1e-9) bottom << n << "\n";
    }
    std::ostringstream deck;
    deck << "*NODE\n" << nodes.str() << "*ELEMENT, TYPE=C3D10, ELSET=EALL\n" << elems.str() << "*NSET, NSET=BOTTOM\n"
         << bottom.str() << "*MATERIAL, NAME=STEEL\n*ELASTIC\n210000., 0.3\n*DENSITY\n2.\n"
         << "*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*BOUNDARY\nBOTTOM, 3, 3\n";
    for (const std::string& load : loads) deck << "*STEP\n*STATIC\n*DLOAD, OP=NEW\nEALL, " << load << "\n*END STEP\n";
    return deck.str();
}

class BodyLoadTube : public ::testing::TestWithParam<const char*> {};

TEST_P(BodyLoadTube, EveryBodyLoadOfTheWrittenDeckIsTheUncrackedOnes)
{
    const std::string geo = GetParam();
    const bool round = geo == "round_tube";
    const fs::path dir = KelTest::TempDir("body_load_" + geo);
    const std::string msh = KelTest::MeshWithGmsh("gmsh/" + geo + ".geo", dir.string());
    ASSERT_FALSE(msh.empty()) << "gmsh is not installed";
    const std::vector<std::string> kLoads = {
        "GRAV, 9.81, 0., 0., -1.",                       // gravity down the tube
        "BY, 3.",                                        // a body force per volume across it
        "CENTRIF, 4., 0., 0., 0., 0., 0., 1.",           // w = 2 about its own axis
        "CENTRIF, 4., 5., 0., 0., 0., 1., 0.",           // about a line through (5, 0, 0) along y
        "ROTA, 2., 0., 0., 0., 0., 0., 1.",              // a rotary acceleration about its axis
    };
    const fs::path deck = dir / "tube.inp";
    std::ofstream(deck, std::ios::binary) << TubeDeck(KelTest::ReadGmsh22(msh), kLoads);

    KelTest::UseAbaqusStandin();
    KelVerify::ProgramRun run;
    run.job.deck = deck.string();
    run.job.outputDir = (dir / "cracked").string();
    run.job.jobName = "tube";
    run.job.stress = 100.0;
    // The through crack 2a = 4 mm in the plane z = 15 across the wall's flat side y = 10..12.
    run.job.crackType = 2;
    const double thickness = 4.0;
    run.job.dimensions = {2.0, 2.0, 2.0, 2.0, 2.0, 2.0, thickness};
    run.job.centre = Vec3D(0.0, 11.0 - 0.5 * thickness, 15.0);
    const double rotation[9] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
    std::copy(rotation, rotation + 9, run.job.rotation);
    run.job.templateRadius = 0.2;
    run.job.processors = 2;
    run.solve = false;
    KelVerify::RunOnProgram(run);

    const Deck uncracked = Parse(KelTest::ReadFile(deck.string()));
    const Deck cracked = Parse(KelTest::ReadFile(run.crackedDeck));
    ASSERT_EQ(uncracked.steps.size(), kLoads.size());
    ASSERT_EQ(cracked.density, uncracked.density);
    // The written deck may hold its base state as a step of its own: its last steps are the loads'.
    ASSERT_GE(cracked.steps.size(), kLoads.size());
    const size_t first = cracked.steps.size() - kLoads.size();
    for (size_t k = 0; k < kLoads.size(); ++k) {
        SCOPED_TRACE(kLoads[k]);
        const Sums before = Integrate(uncracked, uncracked.steps[k]);
        const Sums after = Integrate(cracked, cracked.steps[first + k]);
        ASSERT_FALSE(cracked.steps[first + k].empty()) << "the written deck has no body load in this step";
        const double size = std::max(before.gross, std::fabs(before.axial) / 20.0);
        ASSERT_GT(size, 0.0);
        EXPECT_LT((after.force - before.force).Length(), 1e-6 * size)
            << "(" << before.force.x << ", " << before.force.y << ", " << before.force.z << ") -> (" << after.force.x
            << ", " << after.force.y << ", " << after.force.z << ")";
        EXPECT_LT((after.moment - before.moment).Length(), 1e-6 * size * 40.0);
        EXPECT_LT(std::fabs(after.axial - before.axial), 1e-6 * std::max(std::fabs(before.axial), size * 20.0))
            << before.axial << " -> " << after.axial;
        // The remesh kept the flat tube's volume, and the round one's up to what a new division
        // of its curved faces gives: the loads are compared with nothing taken out.
        EXPECT_LT(std::fabs(after.volume - before.volume), (round ? 1e-6 : 1e-9) * before.volume);
        std::printf("%s: volume %.12g -> %.12g (%+.3g)\n", geo.c_str(), before.volume, after.volume,
                    after.volume / before.volume - 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tubes, BodyLoadTube, ::testing::Values("hex_tube", "round_tube"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
