// Analytic crack-face tractions sampled on a hand-made crack of two quadratic faces that share
// their front edge (nodes 1, 2 and mid-side 5): values against the closed forms of the traction,
// the sides' signs, and the mended faults (a missing node set, a polynomial without c0) and the
// debug file written only as a regular file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/tractions/analytic_tractions.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;

// Node i at (i, 2i, -i) so that every position along any direction is known in closed form.
Vec3D At(int i) { return Vec3D(i, 2.0 * i, -1.0 * i); }

// The crack under test: element 1's face 0 is the main side and element 2's face 1 the mate side,
// entered under the keys 10 and 21, that is element * 10 + face. The ids run corners first, then
// mid-sides, so the shared front edge 1-5-2 holds the same list places in both faces.
struct Crack {
    FemModel model;
    explicit Crack(bool withMateSet = true)
    {
        const int main[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        const int mate[8] = {1, 2, 13, 14, 5, 16, 17, 18};
        for (int i : main) model.AddNode(i, At(i), 0);
        for (int i : mate) model.AddNode(i, At(i), 0);
        KTools::List<int> a, b;
        for (int i : main) a.Append(i);
        for (int i : mate) b.Append(i);
        model.crackFaces.Insert(10, FemModel::CrackFace(1, 0, a, FemModel::CrackFace::kMainFrontFace));
        model.crackFaces.Insert(21, FemModel::CrackFace(2, 1, b, FemModel::CrackFace::kMateFrontFace));
        // The side sets leave out the front nodes 1, 2 and 5, which have a set of their own. A
        // missing side set therefore still leaves the front nodes sampled.
        Set("all_main_side_nodes", {3, 4, 6, 7, 8});
        if (withMateSet) Set("all_mate_side_nodes", {13, 14, 16, 17, 18});
        Set("all_front_nodes", {1, 2, 5});
    }
    void Set(const char* name, std::initializer_list<int> ids)
    {
        FemModel::IdSet* set = model.GetOrAddNodeSet(name);
        for (int id : ids) set->AddId(id);
    }
};

// The result refers into the caller's list, so that list must outlive it. An element without a
// face fails the test but does not stop it: the static empty record gives the caller something
// valid to read, and its counts of 0 then end the test at the next ASSERT.
const ResidElemTract& FaceOf(const KTools::List<ResidElemTract>& faces, int elem)
{
    for (const ResidElemTract& f : faces)
        if (f.elem_id == elem) return f;
    static const ResidElemTract none;
    ADD_FAILURE() << "no face of element " << elem;
    return none;
}

TEST(AnalyticTractions, ConstantGivesEveryNodeOfEveryFaceMinusItsValue)
{
    Crack c;
    ConstantCrackTraction t;
    t.pressure = 100.0;
    const KTools::List<ResidElemTract> faces = KCore::ConstantTractionFaces(c.model, t);
    // Without this count an empty list would pass, since the loop below would check nothing.
    ASSERT_EQ(faces.Count(), 2);
    for (const ResidElemTract& f : faces) {
        ASSERT_EQ(f.values.Count(), 8);
        ASSERT_EQ(f.coords.Count(), 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(f.values[i], -100.0);
            // In At() the x coordinate equals the node id, so comparing x alone shows that coords
            // and node_ids run in the same order.
            EXPECT_EQ(f.coords[i].x, At(f.node_ids[i]).x);
        }
        // The flag marks the main side: true for element 1, false for element 2. The pressure
        // itself has the same sign on both.
        EXPECT_EQ(f.flag, f.elem_id == 1);
    }
}

// Inputs of one polynomial traction. Neither direction need have unit length; the test scales both
// itself.
struct PolyCase {
    Vec3D force, variation, origin;
    std::vector<double> coefficients;
};

TEST(AnalyticTractions, PolynomialValuesAndSignsFollowTheClosedForm)
{
    // In the second case node 3 lies at (3, 6, -3), so s = (6 - 1) * 3 / 3 = 5 and the value is 1
    // - 0.5 * 5 + 0.25 * 25 = 4.75 along +x.
    const PolyCase cases[] = {
        {{0, 0, 3}, {1, 0, 0}, {0, 0, 0}, {2.5}},                 // c0 only
        {{2, 0, 0}, {0, 3, 0}, {1, 1, 1}, {1.0, -0.5, 0.25}},     // quadratic along y
        {{1, 1, 0}, {0, 0, 0}, {0, 0, 0}, {4.0, 9.0}},            // zero variation: c0 alone
    };
    for (const PolyCase& pc : cases) {
        Crack c;
        Polynomial1DCrackTraction t;
        t.force_dir = pc.force;
        t.variation_dir = pc.variation;
        t.origin = pc.origin;
        for (double k : pc.coefficients) t.coefficients.Append(k);
        const Vec3D f = pc.force * (1.0 / pc.force.Length());
        const double dl = pc.variation.Length();
        auto value = [&](int id) {
            // A variation of length zero has no direction to measure along and would divide by
            // zero. With s = 0, pow(0, 0) is 1 and the higher powers vanish, so the third case
            // expects 4 and its coefficient 9 plays no part.
            const double s = dl == 0 ? 0.0 : (At(id) - pc.origin).Dot(pc.variation) / dl;
            double v = 0.0;
            for (size_t k = 0; k < pc.coefficients.size(); ++k) v += pc.coefficients[k] * std::pow(s, k);
            return v;
        };
        const KTools::List<ResidElemTract> faces = KCore::PolynomialTractionFaces(c.model, t, false);
        for (int elem : {1, 2}) {
            const ResidElemTract& face = FaceOf(faces, elem);
            ASSERT_EQ(face.vectors.Count(), 8);
            // A directed traction is returned in vectors and leaves the scalar list empty; the
            // pressure tests in this file look at values instead.
            EXPECT_EQ(face.values.Count(), 0);
            // Nodes 1, 2 and 5 occur in both faces and must come back with opposite vectors, in
            // the first case (0, 0, 2.5) on element 1 and (0, 0, -2.5) on element 2.
            const double sign = elem == 1 ? 1.0 : -1.0;   // front nodes take their face's side
            for (int i = 0; i < 8; ++i) {
                const Vec3D want = f * (sign * value(face.node_ids[i]));
                // The tolerance grows with the expected size because the quadratic gets large at
                // the far nodes: node 18 has s = 35 and the value 289.75. The added 1 keeps it
                // above zero for small values.
                EXPECT_NEAR((face.vectors[i] - want).Length(), 0.0, 1e-12 * (1 + want.Length()))
                    << "element " << elem << " node " << face.node_ids[i];
            }
        }
    }
}

TEST(AnalyticTractions, APolynomialWithoutCoefficientsIsSkippedWithAWarning)
{
    Crack c;
    Polynomial1DCrackTraction t;
    t.force_dir = Vec3D(0, 0, 1);
    t.variation_dir = Vec3D(1, 0, 0);
    KelTest::LogCapture log;
    const KTools::List<ResidElemTract> faces = KCore::PolynomialTractionFaces(c.model, t, false);
    // The capture has to exist before the call above, or the warning would be missed.
    EXPECT_NE(log.Text().find("without coefficients"), std::string::npos);
    // This holds for faces with zero vectors as well as for no faces at all; the test fixes that
    // nothing is loaded, not what shape the result has.
    for (const ResidElemTract& f : faces)
        for (const Vec3D& v : f.vectors) EXPECT_EQ(v.Length(), 0.0);
}

TEST(AnalyticTractions, AMissingNodeSetIsSkippedWithAWarningItsNodesUnloaded)
{
    Crack c(false);
    ConstantCrackTraction t;
    t.pressure = 5.0;
    KelTest::LogCapture log;
    // A constant traction is sent through the radial sampler on purpose: its value does not depend
    // on position, so a corner shows either -5 or the 0 of an unsampled node.
    const KTools::List<ResidElemTract> faces = KCore::RadialTractionFaces(c.model, t);
    EXPECT_NE(log.Text().find("all_mate_side_nodes"), std::string::npos);
    const ResidElemTract& mate = FaceOf(faces, 2);
    // Corners 1, 2 are front nodes (sampled), 13 and 14 of the missing set get 0.
    ASSERT_EQ(mate.values.Count(), 4);
    EXPECT_EQ(mate.values[0], -5.0);
    EXPECT_EQ(mate.values[1], -5.0);
    EXPECT_EQ(mate.values[2], 0.0);
    EXPECT_EQ(mate.values[3], 0.0);
}

TEST(AnalyticTractions, ScalarFieldsSampleOnlyTheCornersBothSidesAlike)
{
    Crack c;
    ConstantCrackTraction t;
    t.pressure = 3.0;
    const KTools::List<ResidElemTract> faces = KCore::RadialTractionFaces(c.model, t);
    for (const ResidElemTract& f : faces) {
        // The lists differ in length here: node_ids keeps the eight ids while coords and values
        // hold the corners. They can share an index because the corners come first in node_ids.
        EXPECT_EQ(f.node_ids.Count(), 8);
        ASSERT_EQ(f.coords.Count(), 4);
        ASSERT_EQ(f.values.Count(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(f.values[i], -3.0);
            EXPECT_EQ(f.coords[i].y, At(f.node_ids[i]).y);
        }
    }
}

using KelTest::InTempDir;

TEST(AnalyticTractions, TheDebugFileListsTheMainSideNodesOnly)
{
    // The debug file has a relative name, so the temporary directory must be entered before the
    // old file is written and the call made.
    InTempDir here("kel_poly_tract");
    Crack c;
    Polynomial1DCrackTraction t;
    t.force_dir = Vec3D(0, 0, 2);
    t.variation_dir = Vec3D(1, 0, 0);
    t.coefficients.Append(1.5);
    { std::ofstream("debug_poly_tract.txt") << "old text\n"; }
    KCore::PolynomialTractionFaces(c.model, t, true);
    std::ifstream in("debug_poly_tract.txt");
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line)) lines.push_back(line);
    // Five lines, one for each main-side node, also prove that the old text was replaced and not
    // appended to.
    ASSERT_EQ(lines.size(), 5u);
    // One line per main-side node (in the set's own order): id, position, vector (0, 0, 1.5).
    std::vector<std::string> want;
    for (int id : {3, 4, 6, 7, 8}) {
        std::ostringstream text;
        // Node 3 gives "3 3 6 -3 0 0 1.5": the force direction (0, 0, 2) is brought to unit length
        // before the coefficient 1.5 multiplies it.
        text << id << ' ' << id << ' ' << 2 * id << ' ' << -id << " 0 0 1.5";
        want.push_back(text.str());
    }
    // Both lists are sorted as text so that the order in which the node set is walked does not
    // matter.
    std::sort(lines.begin(), lines.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(lines, want);
}

TEST(AnalyticTractions, TheDebugFileFollowsNoLink)
{
    InTempDir here("kel_poly_tract");
    { std::ofstream("target.txt") << "keep\n"; }
    // The debug name now exists as a link to target.txt; opening it for writing in the ordinary
    // way would empty the target.
    std::filesystem::create_symlink("target.txt", "debug_poly_tract.txt");
    Crack c;
    Polynomial1DCrackTraction t;
    t.force_dir = Vec3D(0, 0, 1);
    t.coefficients.Append(1.0);
    const KTools::List<ResidElemTract> faces = KCore::PolynomialTractionFaces(c.model, t, true);
    EXPECT_EQ(faces.Count(), 2);   // the faces come all the same
    std::ifstream in("target.txt");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep");
}

}  // namespace
