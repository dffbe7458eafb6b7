// Hertz line contact through an outside solver: a cylinder of radius R (its lower half) pressed
// on a block by a line load P per unit length, both steel (E = 210000, nu = 0.3), one element
// thick with every node held in z (plane strain), meshed by gmsh from testdata/fretting/
// hertz_line.geo and solved by CalculiX with frictionless node-to-surface contact; the stand-in
// tool frd2dtp.py turns the contact output (*CONTACT FILE, CDIS and CSTR) into the DTP STATUS,
// PRESSURE, SHEAR STRESS and SLIP blocks, which the DTP reader reads. The closed form: the
// contact half-width a = sqrt(4 P R / (pi E*)) with 1 / E* = 2 (1 - nu^2) / E, the peak pressure
// 2 P / (pi a). P is chosen so that a = 1. Without gmsh or ccx the test fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "coupling/map_bc/mesh_tools.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/fem/gmsh_msh.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/run_program.hpp"
#include "testsupport/standins/standins.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/results/dtp_results_reader.hpp"

namespace {

using Fretting::FretContactData;
using KTools::FemModel;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::Vec3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = 10.0;      // the geometry's R
constexpr double kDepth = 10.0;       // the block's H
constexpr double kYoungs = 210000.0;
constexpr double kPoisson = 0.3;
constexpr double kContactStiffness = 1.0e7;   // penalty slope of the pressure-overclosure law

// The local faces of a C3D8 (gmsh's hexahedron has the same node order), S1 to S6.
constexpr int kBrickFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};

struct Deck {
    std::string text;
    double lineLoad = 0.0;    // P per unit length
    double elementSize = 0.0; // the largest spacing of the block's top nodes within 1.5 of the axis
};

// The ccx deck of the meshed pair: slave surface TOP (the block's top faces), master ARC (the
// cylinder's curved faces), the block's bottom held, the cylinder's flat top held in x and loaded
// by the pressure that makes the line load P, one static step with the contact output.
Deck WriteDeck(const KelTest::GmshMesh& mesh)
{
    const double eStar = kYoungs / (2.0 * (1.0 - kPoisson * kPoisson));
    Deck deck;
    deck.lineLoad = kPi * eStar / (4.0 * kRadius);   // a = 1
    std::ostringstream out;
    out.precision(12);
    out << "*HEADING\nHertz line contact\n*NODE\n";
    for (const auto& [id, p] : mesh.nodes) out << id << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
    const std::vector<KelTest::GmshElement> bricks = mesh.OfType(5);
    for (const int body : {1, 2}) {
        out << "*ELEMENT, TYPE=C3D8, ELSET=" << (body == 1 ? "BLOCK" : "ROLLER") << "\n";
        for (const KelTest::GmshElement& e : bricks) {
            if (e.tags.empty() || e.tags[0] != body) continue;
            out << e.id;
            for (int n : e.nodes) out << ", " << n;
            out << "\n";
        }
    }
    std::ostringstream top, arc, loaded;
    for (const KelTest::GmshElement& e : bricks) {
        for (int f = 0; f < 6; ++f) {
            bool onTop = true, onArc = true, onLoad = true;
            for (int j : kBrickFaces[f]) {
                const Vec3D& p = mesh.nodes.at(e.nodes[j]);
                onTop = onTop && std::fabs(p.y) < 1e-9;
                onArc = onArc && std::fabs(std::hypot(p.x, p.y - kRadius) - kRadius) < 1e-6 && p.y < kRadius - 1e-6;
                onLoad = onLoad && std::fabs(p.y - kRadius) < 1e-9;
            }
            if (e.tags[0] == 1 && onTop) top << e.id << ", S" << f + 1 << "\n";
            if (e.tags[0] == 2 && onArc) arc << e.id << ", S" << f + 1 << "\n";
            if (e.tags[0] == 2 && onLoad) loaded << e.id << ", P" << f + 1 << ", " << deck.lineLoad / (2.0 * kRadius) << "\n";
        }
    }
    out << "*SURFACE, NAME=TOP, TYPE=ELEMENT\n" << top.str();
    out << "*SURFACE, NAME=ARC, TYPE=ELEMENT\n" << arc.str();
    out << "*NSET, NSET=BOTTOM\n";
    for (const auto& [id, p] : mesh.nodes)
        if (std::fabs(p.y + kDepth) < 1e-9) out << id << ",\n";
    out << "*NSET, NSET=LOADED\n";
    for (const auto& [id, p] : mesh.nodes)
        if (std::fabs(p.y - kRadius) < 1e-9) out << id << ",\n";
    out << "*NSET, NSET=ALLN\n";
    for (const auto& [id, p] : mesh.nodes) out << id << ",\n";
    out << "*MATERIAL, NAME=STEEL\n*ELASTIC\n" << kYoungs << ", " << kPoisson << "\n";
    out << "*SOLID SECTION, ELSET=BLOCK, MATERIAL=STEEL\n*SOLID SECTION, ELSET=ROLLER, MATERIAL=STEEL\n";
    out << "*SURFACE INTERACTION, NAME=SI\n*SURFACE BEHAVIOR, PRESSURE-OVERCLOSURE=LINEAR\n" << kContactStiffness << "\n";
    out << "*CONTACT PAIR, INTERACTION=SI, TYPE=NODE TO SURFACE\nTOP, ARC\n";
    out << "*BOUNDARY\nALLN, 3, 3, 0.0\nBOTTOM, 1, 2, 0.0\nLOADED, 1, 1, 0.0\n";
    out << "*STEP\n*STATIC\n1.0, 1.0\n*DLOAD\n" << loaded.str();
    out << "*NODE FILE\nU\n*CONTACT FILE\nCDIS, CSTR\n*END STEP\n";
    deck.text = out.str();

    std::vector<double> xs;
    for (const auto& [id, p] : mesh.nodes)
        if (std::fabs(p.y) < 1e-9 && p.z == 0.0 && std::fabs(p.x) <= 1.5 && id > 0) xs.push_back(p.x);
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i < xs.size(); ++i) deck.elementSize = std::max(deck.elementSize, xs[i] - xs[i - 1]);
    return deck;
}

}  // namespace

TEST(FretHertzCalculix, ClosedNodesEdgeAndPeakPressureOfALineContact)
{
    if (!KelTest::StandinHasCcx()) FAIL() << "ccx is not installed (make deps installs calculix-ccx)";
    const std::string dir = KelTest::TempDir("fret_hertz");
    const std::string msh = KelTest::MeshWithGmsh("fretting/hertz_line.geo", dir, 3);
    if (msh.empty()) FAIL() << "gmsh is not installed (make deps installs it)";
    const KelTest::GmshMesh mesh = KelTest::ReadGmsh22(msh);
    const Deck deck = WriteDeck(mesh);
    ASSERT_GT(deck.elementSize, 0.0);
    {
        std::ofstream file(dir + "/hertz.inp");
        file << deck.text;
    }
    ASSERT_EQ(KelTest::RunProgram({"ccx", "-i", "hertz"}, dir, dir + "/ccx.log"), 0) << "see " << dir << "/ccx.log";
    const std::string dtp = dir + "/hertz.dtp";
    ASSERT_EQ(KelTest::RunProgram({KelTest::StandinPath("frd2dtp.py"), dir + "/hertz.frd", dtp}), 0);

    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, (dir + "/hertz.inp").c_str(), 0, 0, false));
    FemResults results;
    KTools::List<ResultsId> steps;
    std::istringstream unused;
    ReadDtpResultsAndSteps(unused, results, steps, dtp.c_str());
    ASSERT_GT(steps.Count(), 0);
    const ResultsId last = steps[steps.Count() - 1];   // the end of the load step

    ASSERT_EQ(model.contactPairs.Count(), 1);
    KTools::String pairName;
    FemModel::GetStringValue(*model.contactPairs.Begin().Value().values, pairName, "abaqus_contact_pair");
    KTools::MeshTools locator(model);
    FretContactData data;
    data.Build(model, results, locator, {pairName}, {last});
    ASSERT_TRUE(data.valid);
    // The solver reports contact at the slave nodes: the block's top becomes the contact side.
    EXPECT_STREQ(data.contact_surface.CStr(), "TOP");
    EXPECT_STREQ(data.opposite_surface.CStr(), "ARC");

    const double eStar = kYoungs / (2.0 * (1.0 - kPoisson * kPoisson));
    const double a = std::sqrt(4.0 * deck.lineLoad * kRadius / (kPi * eStar));
    const double h = deck.elementSize;
    ASSERT_NEAR(a, 1.0, 1e-12);

    // The closed nodes lie on the block's top and span x = -a to a within one element, on both
    // faces of the slice; the edge of the closed patch is the two lines x = -a and x = a along z.
    ASSERT_GT(data.closed_node_ids.Count(), 4);
    std::map<double, std::pair<double, double>> spanAtZ;   // z -> (smallest x, largest x)
    for (const Vec3D& p : data.closed_node_points) {
        EXPECT_NEAR(p.y, 0.0, 1e-9);
        auto [it, fresh] = spanAtZ.try_emplace(p.z, p.x, p.x);
        if (!fresh) {
            it->second.first = std::min(it->second.first, p.x);
            it->second.second = std::max(it->second.second, p.x);
        }
    }
    ASSERT_EQ(spanAtZ.size(), 2u);
    for (const auto& [z, span] : spanAtZ) {
        SCOPED_TRACE(z);
        EXPECT_NEAR(span.first, -a, h);
        EXPECT_NEAR(span.second, a, h);
    }
    // Every node of the block's top between the two lines is closed, none beyond them.
    std::set<int> closed(data.closed_node_ids.begin(), data.closed_node_ids.end());
    for (const auto& [id, p] : mesh.nodes) {
        if (std::fabs(p.y) > 1e-9 || !data.contact_coords.Contains(id)) continue;
        const auto& span = spanAtZ.at(p.z);
        const bool between = p.x >= span.first - 1e-9 && p.x <= span.second + 1e-9;
        EXPECT_EQ(closed.count(id) == 1, between) << "node " << id << " x " << p.x;
    }

    // Each closed node faces the cylinder: it is projected onto an arc facet near it in the
    // model's (undeformed) positions, a point between the chord and the circle (radially within
    // the chord's sag h^2 / (8 R)) and within one element of the circle's point nearest to the
    // node; its partner is an arc node within one element of that point too.
    ASSERT_EQ(data.closed_node_partners.Count(), data.closed_node_ids.Count());
    ASSERT_EQ(data.closed_node_projections.Count(), data.closed_node_ids.Count());
    const Vec3D centre(0.0, kRadius, 0.0);
    for (int i = 0; i < data.closed_node_ids.Count(); ++i) {
        const Vec3D& p = data.closed_node_points[i];
        const Vec3D onCircle = centre + (Vec3D(p.x, p.y, 0.0) - centre).Normalized() * kRadius + Vec3D(0.0, 0.0, p.z);
        const Vec3D& q = data.closed_node_projections[i];
        EXPECT_NEAR(std::hypot(q.x, q.y - kRadius), kRadius, h * h / (8.0 * kRadius)) << "node " << data.closed_node_ids[i];
        EXPECT_LE((q - onCircle).Length(), h) << "node " << data.closed_node_ids[i];
        const Vec3D partner = model.FindNode(data.closed_node_partners[i])->position;
        EXPECT_NEAR(std::hypot(partner.x, partner.y - kRadius), kRadius, 1e-9);
        EXPECT_LE((partner - onCircle).Length(), h);
    }

    // The peak pressure within 5 % of 2 P / (pi a), at the closed nodes.
    double peak = 0.0;
    for (int id : data.closed_node_ids) {
        ASSERT_TRUE(results.HasResult(id, FemResults::kNodalGroup, FemResults::kContactPressure, last)) << id;
        peak = std::max(peak, results.GetScalar(id, FemResults::kNodalGroup, FemResults::kContactPressure, last));
    }
    const double p0 = 2.0 * deck.lineLoad / (kPi * a);
    EXPECT_NEAR(peak, p0, 0.05 * p0);

    // Frictionless contact: the shear blocks hold zeros, the slip blocks the tangential motion.
    for (int id : data.closed_node_ids) {
        EXPECT_TRUE(results.HasResult(id, FemResults::kNodalGroup, FemResults::kContactShear1, last));
        EXPECT_EQ(results.GetScalar(id, FemResults::kNodalGroup, FemResults::kContactShear1, last), 0.0);
        EXPECT_TRUE(results.HasResult(id, FemResults::kNodalGroup, FemResults::kContactSliding, last));
    }

    // The edge of contact is the outline of the contact side's facet patch, pruned where two
    // nodes with more than two outline-joining edges meet. A patch one element wide has every
    // node on its outline and every inner node on three such edges, so only the pieces at its
    // two ends (x = -10 and 10) stay; they face no facet of the cylinder and drop out with their
    // projections: the record is valid with an empty edge of contact.
    EXPECT_EQ(data.eoc_chain.Count(), 0);
    EXPECT_EQ(data.eoc_points.Count(), 0);
    EXPECT_EQ(data.eoc_frames.Count(), 0);
    EXPECT_EQ(data.eoc_projections.Count(), 0);
}
