// Ties, equations and crack-face contact checked by an outside solver (CalculiX): two bricks of
// non-matching meshes (2 x 2 and 4 x 4 elements across) joined by a tie or by equations
// reproduce the linear field of uniaxial stress exactly, and a cracked block written with crack-face contact and contour integrals is
// read by the solver without a reading error. Without the solver the tests fail.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;
using Point = std::array<double, 3>;

constexpr double kNu = 0.3;
constexpr double kD = 0.01;
constexpr double kHeight = 2.0;  // the two blocks stacked: z in [0, 1] and [1, 2]

bool HaveSolver() { return fs::exists("/usr/bin/ccx"); }

// A brick [0, 1] x [0, 1] x [z0, z0 + 1] of n x n x n C3D8 elements, nodes and elements
// numbered from `firstNode` and `firstElem`.
struct Block {
    int n;
    double z0;
    int firstNode;
    int firstElem;
    int Node(int i, int j, int k) const { return firstNode + i + (n + 1) * (j + (n + 1) * k); }
    Point At(int i, int j, int k) const { return {double(i) / n, double(j) / n, z0 + double(k) / n}; }
    void Write(std::ostream& out, const char* elset) const
    {
        out.precision(17);
        out << "*NODE\n";
        for (int k = 0; k <= n; ++k)
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    const Point p = At(i, j, k);
                    out << Node(i, j, k) << ", " << p[0] << ", " << p[1] << ", " << p[2] << "\n";
                }
        out << "*ELEMENT, TYPE=C3D8, ELSET=" << elset << "\n";
        int e = firstElem;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    out << e++ << ", " << Node(i, j, k) << ", " << Node(i + 1, j, k) << ", " << Node(i + 1, j + 1, k) << ", "
                        << Node(i, j + 1, k) << ", " << Node(i, j, k + 1) << ", " << Node(i + 1, j, k + 1) << ", "
                        << Node(i + 1, j + 1, k + 1) << ", " << Node(i, j + 1, k + 1) << "\n";
    }
};

const Block kLower{2, 0.0, 1, 1};
// The slave side refines the master side (its nodes hold the master's): a node-to-surface tie
// then passes the patch test, which it does not for arbitrary non-matching meshes.
const Block kUpper{4, 1.0, 1001, 1001};

// Material, the three symmetry planes, the top moved by d and the printed displacements.
std::string Tail(const FemModel& model)
{
    std::ostringstream out;
    const char* names[3] = {"XSYM", "YSYM", "ZSYM"};
    for (int axis = 0; axis < 3; ++axis) {
        out << "*Nset, nset=" << names[axis] << "\n";
        for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
            const KTools::Vec3D& p = it.Value().position;
            if ((axis == 0 ? p.x : axis == 1 ? p.y : p.z) == 0) out << it.Key() << ",\n";
        }
    }
    out << "*Nset, nset=TOP\n";
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
        if (it.Value().position.z == kHeight) out << it.Key() << ",\n";
    out << "*Material, name=material\n*Elastic\n1000., " << kNu << "\n"
        << "*Boundary\nXSYM, 1, 1\nYSYM, 2, 2\nZSYM, 3, 3\n*Step\n*Static, solver=SPOOLES\n*Boundary\nTOP, 3, 3, " << kD
        << "\n*Node print, nset=all_nodes\nU\n*End step\n";
    return out.str();
}

// Reads `input`, writes it, appends the tail and solves; checks every printed displacement
// against u = (-nu d x, -nu d y, d z) / L.
void SolveAndCheck(const std::string& name, const std::string& input)
{
    const std::string dir = KelTest::TempDir("abaqus_ccx_" + name);
    KelTest::WriteFile(dir + "/input.inp", input);
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, (dir + "/input.inp").c_str(), 0, 0, false)) << name;
    const std::string written = AbaqusTest::Write(model, kAbaqusOutAnalysis);
    KelTest::WriteFile(dir + "/" + name + ".inp", written + Tail(model));
    ASSERT_EQ(AbaqusTest::RunSolver(dir, {"ccx", "-i", name}), 0) << name << "\n" << KelTest::ReadFile(dir + "/solver.log");
    const auto u = KelTest::ReadCcxDisplacements(dir + "/" + name + ".dat");
    ASSERT_EQ(u.size(), size_t(model.nodes.Count())) << name << "\n" << KelTest::ReadFile(dir + "/solver.log");
    for (const auto& [id, value] : u) {
        const KTools::Vec3D p = model.FindNode(id)->position;
        const Point exact{-kNu * kD * p.x / kHeight, -kNu * kD * p.y / kHeight, kD * p.z / kHeight};
        // Seven significant digits printed.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(value[i], exact[i], 2e-8) << name << " node " << id << " component " << i;
    }
}

std::string Blocks()
{
    std::ostringstream out;
    kLower.Write(out, "Lower");
    kUpper.Write(out, "Upper");
    return out.str();
}

TEST(AbaqusTieCcx, NonMatchingBlocksTiedReproduceUniaxialStress)
{
    if (!HaveSolver()) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    // The lower block's top layer (face S2 of its top elements) is the master, the upper block's
    // bottom layer (S1 of its bottom elements) the slave.
    std::ostringstream deck;
    deck << Blocks() << "*ELSET, ELSET=LowerTop, GENERATE\n5, 8, 1\n*ELSET, ELSET=UpperBottom, GENERATE\n1001, 1016, 1\n"
         << "*SURFACE, NAME=Master\nLowerTop, S2\n*SURFACE, NAME=Slave\nUpperBottom, S1\n"
         << "*TIE, NAME=Glue, POSITION TOLERANCE=0.01\nSlave, Master\n";
    SolveAndCheck("tie", deck.str());
}

// The equations of a tie written out: every slave node of the upper block's bottom follows the
// bilinear interpolation of the lower block's top face, degree by degree. A degree held by a
// symmetry plane is left to it.
std::string TieEquations()
{
    std::ostringstream out;
    out.precision(12);
    const int n = kLower.n;
    for (int j = 0; j <= kUpper.n; ++j)
        for (int i = 0; i <= kUpper.n; ++i) {
            const Point p = kUpper.At(i, j, 0);
            const int ci = std::min(int(p[0] * n), n - 1);
            const int cj = std::min(int(p[1] * n), n - 1);
            const double s = p[0] * n - ci;
            const double t = p[1] * n - cj;
            struct Term {
                int node;
                double weight;
            };
            std::vector<Term> masters;
            const Term corners[4] = {{kLower.Node(ci, cj, n), (1 - s) * (1 - t)},
                                     {kLower.Node(ci + 1, cj, n), s * (1 - t)},
                                     {kLower.Node(ci + 1, cj + 1, n), s * t},
                                     {kLower.Node(ci, cj + 1, n), (1 - s) * t}};
            for (const Term& c : corners)
                if (std::fabs(c.weight) > 1e-12) masters.push_back(c);
            for (int dof = 1; dof <= 3; ++dof) {
                if ((dof == 1 && p[0] == 0) || (dof == 2 && p[1] == 0)) continue;
                out << "*EQUATION\n" << masters.size() + 1 << "\n" << kUpper.Node(i, j, 0) << ", " << dof << ", 1.0";
                for (const Term& m : masters) out << ", " << m.node << ", " << dof << ", " << -m.weight;
                out << "\n";
            }
        }
    return out.str();
}

TEST(AbaqusTieCcx, NonMatchingBlocksJoinedByEquationsReproduceUniaxialStress)
{
    if (!HaveSolver()) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    SolveAndCheck("equations", Blocks() + TieEquations());
}

// ----- Crack-face contact and contour integrals in a deck the solver reads -----

TEST(AbaqusCrackFaceCcx, CrackedBlockWithContactAndContourIntegralsReadsWithoutError)
{
    if (!HaveSolver()) FAIL() << "CalculiX ccx is not installed (make deps installs calculix-ccx)";
    for (int type : {1, 2, 3}) {
        FemModel model;
        KelTest::CrackedBlockOptions blockOptions;
        blockOptions.cellsX = 3;
        blockOptions.crackX1 = 2;
        KelTest::BuildCrackedBlock(model, blockOptions);
        model.AddLoadStep();
        FemModel::MatProps* steel = model.NewMatProps("STEEL");
        steel->Set(FemModel::MatProps::kYoungsModulus, 210000.0, 0.0);
        steel->Set(FemModel::MatProps::kMajorPoisson, 0.3, 0.0);
        model.AddSection(1)->material = steel->id;
        // The crack-tip lists the analysis wrapper stores.
        KTools::List<KTools::String> names;
        KTools::List<KTools::Vec3D> directions;
        const FemModel::IdSet* front = model.FindNodeSet("front_nodes_0");
        ASSERT_NE(front, nullptr);
        KTools::List<int> ids;
        front->GetNodeIds(ids, true);
        for (int id : ids) {
            names.Append(KTools::String::Format("1_%d", id));
            directions.Append({1, 0, 0});
        }
        FemModel::SetStringListValue(model.modelValues, "ct_nodes", names);
        FemModel::SetVec3DListValue(model.modelValues, "ct_qvec", directions);

        AbaqusOutOptions options;
        options.contour_integral = true;
        options.num_contours = 2;
        options.contour_integral_types = 2 | 8;
        options.crack_face_contact = true;
        options.crack_contact.type = type;
        options.crack_contact.surf_interact = "CrackFaces";
        options.crack_contact.surf_behavior = 1;
        options.crack_contact.friction = 0.2;
        const std::string written = AbaqusTest::Write(model, kAbaqusOutAnalysis, options);

        // Each step: one block per requested type, one line per front node naming its crack-tip
        // set twice; each crack-tip set holds its one node.
        for (const char* type : {",type=J\n", ",type=K FACTORS\n"}) {
            const size_t at = written.find(type);
            ASSERT_NE(at, std::string::npos) << type;
            std::istringstream lines(written.substr(at + std::string(type).size()));
            for (int id : ids) {
                std::string line;
                std::getline(lines, line);
                const std::string set = "CT_1_" + std::to_string(id);
                EXPECT_EQ(line.rfind(set + "," + set + ",", 0), 0u) << line;
            }
        }
        for (int id : ids)
            EXPECT_NE(written.find("*Nset,Nset=CT_1_" + std::to_string(id) + "\n" + std::to_string(id) + "\n"),
                      std::string::npos);

        const std::string dir = KelTest::TempDir("abaqus_ccx_crack_faces");
        const std::string name = "cracked" + std::to_string(type);
        KelTest::WriteFile(dir + "/" + name + ".inp", written);
        AbaqusTest::RunSolver(dir, {"ccx", "-i", name});
        const std::string log = KelTest::ReadFile(dir + "/solver.log");
        const bool readingError = log.find("*ERROR reading") != std::string::npos;
        EXPECT_FALSE(readingError) << type;
        if (readingError) {
            // The deck and the solver's log stay beside the test binary for inspection.
            KelTest::WriteFile("abaqus_crack_face_failed_" + name + ".inp", written);
            KelTest::WriteFile("abaqus_crack_face_failed_" + name + ".log", log);
        }
        // Only the contour-integral lines are cards the solver does not know, and the thickness
        // line of the surface interaction, which the solver does not take.
        std::istringstream logLines(log);
        int uninterpreted = 0;
        for (std::string line; std::getline(logLines, line);) {
            if (line.find("Card image cannot be inter") == std::string::npos) continue;
            ++uninterpreted;
            std::string card;
            std::getline(logLines, card);  // "... Card image:"
            std::getline(logLines, card);
            // The solver's streams interleave: a card image may come after other messages.
            if (card.rfind("          ", 0) != 0) continue;
            const std::string upper = AbaqusTest::Upper(card);
            const bool contour = upper.find("CONTOURINTEGRAL") != std::string::npos || upper.find("CT_1_") != std::string::npos;
            EXPECT_TRUE(contour || upper.find_first_not_of(' ') == upper.find("1.")) << type << ": " << card;
        }
        EXPECT_GT(uninterpreted, 0) << log.substr(0, 2000);
    }
}

}  // namespace
