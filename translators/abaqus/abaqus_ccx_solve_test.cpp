// The element writer's node orders checked by an outside solver: unit cubes meshed in each
// element form are written, given a tail (material, three symmetry planes, the top face moved
// by d) and solved by CalculiX, which refuses elements with a non-positive Jacobian; every
// printed displacement must be the closed form of uniaxial strain, u = (-nu d x, -nu d y, d z).
// Without the solver the tests fail; a real deck that is not on this machine skips its test.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;
using Point = std::array<double, 3>;

constexpr double kNu = 0.3;
constexpr double kD = 0.01;

// The nodes of a mesh in the making: a point is entered once and keeps its id.
struct Mesh {
    std::vector<Point> points;
    std::vector<std::vector<int>> elements;
    int Node(const Point& p)
    {
        for (size_t i = 0; i < points.size(); ++i)
            if (std::fabs(points[i][0] - p[0]) + std::fabs(points[i][1] - p[1]) + std::fabs(points[i][2] - p[2]) < 1e-12)
                return int(i) + 1;
        points.push_back(p);
        return int(points.size());
    }
    Point At(int id) const { return points[size_t(id - 1)]; }
    int Mid(int a, int b)
    {
        const Point p = At(a), q = At(b);
        return Node({(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2});
    }
    std::string Deck(const char* type) const
    {
        std::ostringstream out;
        out.precision(17);
        out << "*NODE\n";
        for (size_t i = 0; i < points.size(); ++i) out << i + 1 << ", " << points[i][0] << ", " << points[i][1] << ", " << points[i][2] << "\n";
        out << "*ELEMENT, TYPE=" << type << "\n";
        for (size_t e = 0; e < elements.size(); ++e) {
            out << e + 1;
            for (size_t k = 0; k < elements[e].size(); ++k) out << (k == 15 ? ",\n" : ", ") << elements[e][k];
            out << "\n";
        }
        return out.str();
    }
};

const Point kCorner[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

double Volume(const Point& a, const Point& b, const Point& c, const Point& d)
{
    const Point u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]},
        w{d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) + u[2] * (v[0] * w[1] - v[1] * w[0]);
}

Mesh Bricks(bool quadratic)
{
    Mesh m;
    std::vector<int> c;
    for (const Point& p : kCorner) c.push_back(m.Node(p));
    std::vector<int> e = c;
    if (quadratic) {
        const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& edge : edges) e.push_back(m.Mid(c[size_t(edge[0])], c[size_t(edge[1])]));
    }
    m.elements.push_back(e);
    return m;
}

Mesh Wedges(bool quadratic)
{
    Mesh m;
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : tris) {
        std::vector<int> e;
        for (int k : t) e.push_back(m.Node(kCorner[k]));
        for (int k : t) e.push_back(m.Node(kCorner[k + 4]));
        if (quadratic) {
            const int edges[9][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}, {5, 3}, {0, 3}, {1, 4}, {2, 5}};
            const std::vector<int> corners = e;
            for (const auto& edge : edges) e.push_back(m.Mid(corners[size_t(edge[0])], corners[size_t(edge[1])]));
        }
        m.elements.push_back(e);
    }
    return m;
}

Mesh Tetrahedra(bool quadratic)
{
    Mesh m;
    // Six tetrahedra around the diagonal from corner 0 to corner 6.
    const int paths[6][2] = {{1, 2}, {1, 5}, {3, 2}, {3, 7}, {4, 5}, {4, 7}};
    for (const auto& p : paths) {
        std::vector<int> e = {m.Node(kCorner[0]), m.Node(kCorner[p[0]]), m.Node(kCorner[p[1]]), m.Node(kCorner[6])};
        if (Volume(m.At(e[0]), m.At(e[1]), m.At(e[2]), m.At(e[3])) < 0) std::swap(e[1], e[2]);
        if (quadratic) {
            const int edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
            const std::vector<int> corners = e;
            for (const auto& edge : edges) e.push_back(m.Mid(corners[size_t(edge[0])], corners[size_t(edge[1])]));
        }
        m.elements.push_back(e);
    }
    return m;
}

// Six pyramids on the faces of the cube with their apex at its centre: 5-node ones as C3D5, 13-node
// ones as 20-node bricks whose top face is collapsed into the apex.
Mesh Pyramids(bool quadratic)
{
    Mesh m;
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    const int apex = m.Node({0.5, 0.5, 0.5});
    for (const auto& f : faces) {
        std::vector<int> base;
        for (int k : f) base.push_back(m.Node(kCorner[k]));
        // The base runs anticlockwise seen from the apex.
        if (Volume(m.At(base[0]), m.At(base[1]), m.At(base[3]), m.At(apex)) < 0) std::swap(base[1], base[3]);
        std::vector<int> e = base;
        if (!quadratic) {
            e.push_back(apex);
        } else {
            for (int k = 0; k < 4; ++k) e.push_back(apex);
            for (int k = 0; k < 4; ++k) e.push_back(m.Mid(base[size_t(k)], base[size_t((k + 1) % 4)]));
            for (int k = 0; k < 4; ++k) e.push_back(apex);
            for (int k = 0; k < 4; ++k) e.push_back(m.Mid(base[size_t(k)], apex));
        }
        m.elements.push_back(e);
    }
    return m;
}

using AbaqusTest::RunSolver;

std::string Tail(const FemModel& model)
{
    std::ostringstream out;
    out << "*Nset, nset=XSYM\n";
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.x == 0) out << it.Key() << ",\n";
    out << "*Nset, nset=YSYM\n";
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.y == 0) out << it.Key() << ",\n";
    out << "*Nset, nset=ZSYM\n";
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z == 0) out << it.Key() << ",\n";
    out << "*Nset, nset=TOP\n";
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z == 1) out << it.Key() << ",\n";
    // A model without sections is written with a solid section of the material "material".
    out << "*Material, name=material\n*Elastic\n1000., " << kNu << "\n"
        << "*Boundary\nXSYM, 1, 1\nYSYM, 2, 2\nZSYM, 3, 3\n*Step\n*Static, solver=SPOOLES\n*Boundary\nTOP, 3, 3, " << kD
        << "\n*Node print, nset=all_nodes\nU\n*End step\n";
    return out.str();
}

TEST(AbaqusWriterCcx, UnitCubesOfEveryFormSolveToUniaxialStrain)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    const struct {
        const char* name;
        const char* type;
        Mesh mesh;
    } cases[] = {
        {"c3d8", "C3D8", Bricks(false)},       {"c3d20", "C3D20", Bricks(true)},    {"c3d6", "C3D6", Wedges(false)},
        {"c3d15", "C3D15", Wedges(true)},      {"c3d4", "C3D4", Tetrahedra(false)}, {"c3d10", "C3D10", Tetrahedra(true)},
        {"pyr5", "C3D5", Pyramids(false)},     {"pyr13", "C3D20", Pyramids(true)},
    };
    const std::string dir = KelTest::TempDir("abaqus_ccx_cubes");
    for (const auto& c : cases) {
        KelTest::LogCapture log;
        const std::string input = dir + "/" + c.name + "_in.inp";
        KelTest::WriteFile(input, c.mesh.Deck(c.type));
        FemModel model;
        ASSERT_TRUE(ReadAbaqusModel(model, input.c_str(), 0, 0, false)) << c.name;
        std::ostringstream deck;
        WriteAbaqusModel(deck, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
        const std::string text = deck.str() + Tail(model);
        KelTest::WriteFile(dir + "/" + c.name + ".inp", text);
        ASSERT_EQ(RunSolver(dir, {"ccx", "-i", c.name}), 0) << c.name;
        const std::string solverLog = KelTest::ReadFile(dir + "/solver.log");
        EXPECT_EQ(solverLog.find("nonpositive jacobian"), std::string::npos) << c.name;
        const auto u = KelTest::ReadCcxDisplacements(dir + "/" + c.name + ".dat");
        ASSERT_EQ(u.size(), size_t(model.nodes.Count())) << c.name << "\n" << solverLog;
        for (const auto& [id, value] : u) {
            const KTools::Vec3D p = model.FindNode(id)->position;
            const Point exact{-kNu * kD * p.x, -kNu * kD * p.y, kD * p.z};
            // Seven significant digits printed.
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(value[i], exact[i], 1e-8) << c.name << " node " << id << " component " << i;
        }
        if (std::string(c.name).rfind("pyr", 0) == 0) {
            EXPECT_NE(text.find(std::string("*Element, type=") + (std::string(c.name) == "pyr5" ? "C3D8," : "C3D20,")),
                      std::string::npos)
                << c.name;
        }
    }
}

}  // namespace

namespace {

// A bar of four C3D8 elements along x, one unit square wide, on three symmetry planes, pulled by
// F/4 on each node of its end face through *CLOAD: read, written and solved, the end moves by
// F L / (E A) and the section contracts by nu times the strain.
TEST(AbaqusWriterCcx, BarPulledByConcentratedLoadsStretchesByFLOverEA)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    constexpr double kE = 1000, kF = 8, kL = 4;
    std::ostringstream deck;
    deck << "*NODE\n";
    for (int i = 0; i <= 4; ++i)
        for (int k = 0; k < 4; ++k) deck << i * 4 + k + 1 << ", " << i << ", " << (k == 1 || k == 2) << ", " << (k >= 2) << "\n";
    deck << "*ELEMENT, TYPE=C3D8, ELSET=BAR\n";
    for (int i = 0; i < 4; ++i) {
        const int a = i * 4 + 1, b = a + 4;
        // Corners 1-4 on the face x = i, 5-8 on x = i + 1, both anticlockwise seen from -x.
        deck << i + 1 << ", " << a << ", " << b << ", " << b + 1 << ", " << a + 1 << ", " << a + 3 << ", " << b + 3 << ", "
             << b + 2 << ", " << a + 2 << "\n";
    }
    deck << "*NSET, NSET=XSYM\n1, 2, 3, 4\n*NSET, NSET=END\n17, 18, 19, 20\n"
         << "*MATERIAL, NAME=M\n*ELASTIC\n" << kE << ", " << kNu << "\n*SOLID SECTION, ELSET=BAR, MATERIAL=M\n"
         << "*BOUNDARY\nXSYM, 1, 1\n";
    for (int i = 0; i <= 4; ++i) deck << i * 4 + 1 << ", 2, 3\n" << i * 4 + 2 << ", 3, 3\n" << i * 4 + 4 << ", 2, 2\n";
    deck << "*STEP\n*STATIC\n*CLOAD\n";
    for (int n = 17; n <= 20; ++n) deck << n << ", 1, " << kF / 4 << "\n";
    deck << "*NODE PRINT, NSET=END\nU\n*END STEP\n";
    const std::string dir = KelTest::TempDir("abaqus_ccx_bar");
    KelTest::WriteFile(dir + "/in.inp", deck.str());
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, (dir + "/in.inp").c_str(), 0, 0, false));
    std::ostringstream written;
    WriteAbaqusModel(written, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    KelTest::WriteFile(dir + "/bar.inp", written.str());
    ASSERT_EQ(RunSolver(dir, {"ccx", "-i", "bar"}), 0) << KelTest::ReadFile(dir + "/solver.log");
    const auto u = KelTest::ReadCcxDisplacements(dir + "/bar.dat");
    ASSERT_EQ(u.size(), 4u) << written.str();
    const double strain = kF / kE;  // A = 1
    for (const auto& [id, value] : u) {
        const KTools::Vec3D p = model.FindNode(id)->position;
        EXPECT_NEAR(value[0], strain * kL, 1e-8) << id;
        EXPECT_NEAR(value[1], -kNu * strain * p.y, 1e-8) << id;
        EXPECT_NEAR(value[2], -kNu * strain * p.z, 1e-8) << id;
    }
}

}  // namespace

namespace {

// Reads `input`, writes it as the analysis input `name`.inp in `dir` (with `request` in front of
// its last *END STEP), and solves it; the written text.
std::string ReadWriteSolve(const std::string& dir, const std::string& input, const std::string& name, FemModel& model,
                           const std::string& request = std::string())
{
    EXPECT_TRUE(ReadAbaqusModel(model, input.c_str(), 0, 0, false)) << input;
    std::ostringstream written;
    WriteAbaqusModel(written, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
    std::string text = written.str();
    if (!request.empty()) text.insert(text.rfind("*END STEP"), request);
    KelTest::WriteFile(dir + "/" + name + ".inp", text);
    EXPECT_EQ(RunSolver(dir, {"ccx", "-i", name}), 0) << KelTest::ReadFile(dir + "/solver.log") << text;
    return text;
}

// Element id -> the stress rows (six components) printed for its integration points.
std::map<int, std::vector<std::array<double, 6>>> Stresses(const std::string& path)
{
    std::map<int, std::vector<std::array<double, 6>>> out;
    std::ifstream in(path);
    std::string line;
    bool inBlock = false;
    while (std::getline(in, line)) {
        if (line.find("stresses") != std::string::npos) {
            inBlock = true;
            continue;
        }
        if (!inBlock) continue;
        std::istringstream fields(line);
        int elem, point;
        std::array<double, 6> s;
        if (fields >> elem >> point >> s[0] >> s[1] >> s[2] >> s[3] >> s[4] >> s[5]) out[elem].push_back(s);
    }
    return out;
}

// A column of `count` unit C3D20 bricks along z, of height `h` each; the deck text and the mesh.
Mesh Column(int count, double h)
{
    Mesh m;
    for (int e = 0; e < count; ++e) {
        std::vector<int> c;
        for (const Point& p : kCorner) c.push_back(m.Node({p[0], p[1], (p[2] + e) * h}));
        std::vector<int> nodes = c;
        const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (const auto& edge : edges) nodes.push_back(m.Mid(c[size_t(edge[0])], c[size_t(edge[1])]));
        m.elements.push_back(nodes);
    }
    return m;
}

std::string PlaneSets(const Mesh& m, double top)
{
    std::ostringstream out;
    const char* names[3] = {"XSYM", "YSYM", "ZSYM"};
    for (int axis = 0; axis < 3; ++axis) {
        out << "*NSET, NSET=" << names[axis] << "\n";
        for (size_t i = 0; i < m.points.size(); ++i)
            if (m.points[i][size_t(axis)] == 0) out << i + 1 << ",\n";
    }
    out << "*NSET, NSET=ZTOP\n";
    for (size_t i = 0; i < m.points.size(); ++i)
        if (std::fabs(m.points[i][2] - top) < 1e-12) out << i + 1 << ",\n";
    return out.str();
}

// The cube of side 10 on three symmetry planes, pressed by *DSLOAD p = 1 on its top: every node
// moves by u = (nu p x, nu p y, -p z) / E.
TEST(AbaqusWriterCcx, RealCubeUnderSurfacePressureMatchesUniaxialStress)
{
    const std::string deck = "/work/shared/realdata/abaqus/abaqusreader_cube_tet4_mixed_case.inp";
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    if (!fs::exists(deck)) GTEST_SKIP() << "real deck not here";
    constexpr double kE = 208000, kNu0 = 0.3, kP = 1;
    const std::string dir = KelTest::TempDir("abaqus_ccx_cube_dsload");
    KelTest::LogCapture log;
    FemModel model;
    // The deck prints without a node set, which prints nothing: a request over all nodes.
    const std::string text = ReadWriteSolve(dir, deck, "cube", model, "*NODE PRINT, NSET=all_nodes\nU\n");
    EXPECT_NE(text.find("*Dsload"), std::string::npos);
    const auto u = KelTest::ReadCcxDisplacements(dir + "/cube.dat");
    ASSERT_EQ(u.size(), size_t(model.nodes.Count())) << text;
    for (const auto& [id, value] : u) {
        const KTools::Vec3D p = model.FindNode(id)->position;
        const Point exact{kNu0 * kP * p.x / kE, kNu0 * kP * p.y / kE, -kP * p.z / kE};
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(value[i], exact[i], 1e-9) << "node " << id << " component " << i;
    }
}

// Two C3D20 bricks along z on symmetry supports, *DLOAD P2 = p on the free end faces: the axial
// stress is -p at every integration point, the others 0.
TEST(AbaqusWriterCcx, ElementFacePressureGivesAxialStressMinusP)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    constexpr double kP = 3;
    const Mesh m = Column(2, 1.0);
    std::ostringstream deck;
    deck << m.Deck("C3D20") << PlaneSets(m, 2.0) << "*ELSET, ELSET=TIP\n2\n"
         << "*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n*SOLID SECTION, ELSET=all_elements, MATERIAL=M\n"
         << "*BOUNDARY\nXSYM, 1, 1\nYSYM, 2, 2\nZSYM, 3, 3\n*STEP\n*STATIC, SOLVER=SPOOLES\n*DLOAD\nTIP, P2, " << kP
         << "\n*EL PRINT, ELSET=all_elements\nS\n*END STEP\n";
    const std::string dir = KelTest::TempDir("abaqus_ccx_dload_p");
    KelTest::WriteFile(dir + "/in.inp", deck.str());
    KelTest::LogCapture log;
    FemModel model;
    const std::string text = ReadWriteSolve(dir, dir + "/in.inp", "press", model);
    EXPECT_NE(text.find("2, P2, 3.00000000000e+00"), std::string::npos) << text;
    const auto stresses = Stresses(dir + "/press.dat");
    ASSERT_EQ(stresses.size(), 2u) << text;
    for (const auto& [elem, rows] : stresses)
        for (const auto& s : rows) {
            EXPECT_NEAR(s[2], -kP, 1e-5) << elem;
            for (int i : {0, 1, 3, 4, 5}) EXPECT_NEAR(s[size_t(i)], 0, 1e-5) << elem << " " << i;
        }
}

// A C3D20 bar of length L hanging from its top under *DLOAD GRAV with nu = 0: the bottom moves
// down by rho g L^2 / (2 E) (the field is quadratic, which the elements hold exactly).
TEST(AbaqusWriterCcx, HangingBarUnderGravityStretchesByRhoGLSquaredOverTwoE)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    constexpr double kE = 1000, kRho = 2, kG = 5, kLength = 3;
    const Mesh m = Column(3, kLength / 3);
    std::ostringstream deck;
    deck << m.Deck("C3D20") << PlaneSets(m, kLength) << "*ELSET, ELSET=BAR\n1, 2, 3\n"
         << "*MATERIAL, NAME=M\n*ELASTIC\n" << kE << ", 0.\n*DENSITY\n" << kRho << "\n"
         << "*SOLID SECTION, ELSET=all_elements, MATERIAL=M\n"
         << "*BOUNDARY\nXSYM, 1, 1\nYSYM, 2, 2\nZTOP, 3, 3\n*STEP\n*STATIC, SOLVER=SPOOLES\n*DLOAD\nBAR, GRAV, " << kG
         << ", 0., 0., -1.\n*NODE PRINT, NSET=ZSYM\nU\n*END STEP\n";
    const std::string dir = KelTest::TempDir("abaqus_ccx_dload_grav");
    KelTest::WriteFile(dir + "/in.inp", deck.str());
    KelTest::LogCapture log;
    FemModel model;
    const std::string text = ReadWriteSolve(dir, dir + "/in.inp", "grav", model);
    EXPECT_NE(text.find("all_elements, GRAV, 5.00000000000e+00"), std::string::npos) << text;
    const auto u = KelTest::ReadCcxDisplacements(dir + "/grav.dat");
    ASSERT_EQ(u.size(), 8u) << text;
    const double tip = -kRho * kG * kLength * kLength / (2 * kE);
    for (const auto& [id, value] : u) EXPECT_NEAR(value[2], tip, 1e-6 * std::fabs(tip)) << id;
}

// A C3D20 column on three symmetry planes, free otherwise, starting from the initial temperature
// T0 and brought to T1 in its step: free thermal expansion, u = alpha (T1 - T0) (x, y, z) at every
// node, which the quadratic elements hold exactly. The initial temperature must come back through
// read and write, or the solver expands from 0.
TEST(AbaqusWriterCcx, InitialTemperatureThenStepTemperatureExpandsFreely)
{
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    constexpr double kAlpha = 1.5e-5, kT0 = 20, kT1 = 120;
    const Mesh m = Column(2, 1.0);
    std::ostringstream deck;
    deck << m.Deck("C3D20") << PlaneSets(m, 2.0) << "*NSET, NSET=NALL\n";
    for (size_t i = 0; i < m.points.size(); ++i) deck << i + 1 << ",\n";
    deck << "*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n*EXPANSION\n" << kAlpha
         << "\n*SOLID SECTION, ELSET=all_elements, MATERIAL=M\n"
         << "*BOUNDARY\nXSYM, 1, 1\nYSYM, 2, 2\nZSYM, 3, 3\n*INITIAL CONDITIONS, TYPE=TEMPERATURE\nNALL, " << kT0
         << "\n*STEP\n*STATIC, SOLVER=SPOOLES\n*TEMPERATURE\nNALL, " << kT1 << "\n*NODE PRINT, NSET=all_nodes\nU\n*END STEP\n";
    const std::string dir = KelTest::TempDir("abaqus_ccx_initial_temperature");
    KelTest::WriteFile(dir + "/in.inp", deck.str());
    KelTest::LogCapture log;
    FemModel model;
    const std::string text = ReadWriteSolve(dir, dir + "/in.inp", "thermal", model);
    EXPECT_NE(text.find("*Initial conditions, type=temperature\nNALL, 2.00000000000e+01\n"), std::string::npos) << text;
    const auto u = KelTest::ReadCcxDisplacements(dir + "/thermal.dat");
    ASSERT_EQ(u.size(), m.points.size()) << text;
    const double strain = kAlpha * (kT1 - kT0);
    for (const auto& [id, value] : u) {
        const KTools::Vec3D p = model.FindNode(id)->position;
        const Point exact{strain * p.x, strain * p.y, strain * p.z};
        // Seven significant digits printed.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(value[i], exact[i], 1e-9) << "node " << id << " component " << i;
    }
}

// The real deck with an element-face *DLOAD on a set: the written deck gives the displacements
// of the original (both solved with SPOOLES).
TEST(AbaqusWriterCcx, RealHexa20PressureDeckSolvesAsTheOriginal)
{
    const std::string source = "/work/shared/realdata/abaqus/pynastran_pload4_chexa20.inp";
    if (!fs::exists("/usr/bin/ccx")) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    if (!fs::exists(source)) GTEST_SKIP() << "real deck not here";
    std::string text = KelTest::ReadFile(source);
    const size_t solver = text.find("Solver=Pardiso");
    ASSERT_NE(solver, std::string::npos);
    text.replace(solver, 14, "Solver=Spooles");
    const size_t end = text.rfind("*End step");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "*Node print, nset=Internal-1_Internal_Selection-1_Uniform_Pressure-1\nU\n");
    const std::string dir = KelTest::TempDir("abaqus_ccx_pload4");
    KelTest::WriteFile(dir + "/original.inp", text);
    ASSERT_EQ(RunSolver(dir, {"ccx", "-i", "original"}), 0) << KelTest::ReadFile(dir + "/solver.log");
    const auto expected = KelTest::ReadCcxDisplacements(dir + "/original.dat");
    ASSERT_FALSE(expected.empty());
    KelTest::LogCapture log;
    FemModel model;
    const std::string written = ReadWriteSolve(dir, dir + "/original.inp", "written", model);
    const auto got = KelTest::ReadCcxDisplacements(dir + "/written.dat");
    ASSERT_EQ(got.size(), expected.size()) << written;
    double largest = 0;
    for (const auto& [id, value] : expected)
        for (double v : value) largest = std::max(largest, std::fabs(v));
    ASSERT_GT(largest, 0);
    for (const auto& [id, value] : expected)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got.at(id)[size_t(i)], value[size_t(i)], 1e-6 * largest) << id << " " << i;
}

}  // namespace
