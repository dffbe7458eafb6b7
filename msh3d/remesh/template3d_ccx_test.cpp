// Front templates through CalculiX: the element node order (a uniform strain must come out at
// every integration point, no element inverted) and quarter-point elements at the front (the
// mode-I crack-tip field on the outer ring gives K back by displacement correlation).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/run_program.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/id_set.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "msh3d/region/notch_template3d.hpp"
#include "msh3d/region/template3d.hpp"
#include "testsupport/mutate.hpp"

extern char** environ;

namespace {

using KTools::Vec3D;
using Msh3D::FrontDesc;
using Msh3D::Template3D;

constexpr double kPi = 3.14159265358979323846;
constexpr double kE = 200000.0, kNu = 0.3;

// Sets up a front along the z axis from the origin, with the crack direction along x, and builds
// one template round it. The tests read nodes back through NodeAt(section, angle index, ring), so
// the rings and circ passed here must match the index limits they loop to: angle indices run from
// 0 to circ and rings from 0 to rings, both ends included. The solid and the front are declared
// before the template, which is given their addresses, so they are destroyed after it.
struct StraightTemplate {
    Msh3D::SolidModel solid;
    FrontDesc front;
    std::unique_ptr<Template3D> t;
    StraightTemplate(int rings, int circ, TemplateParams::FrontElemType type, bool tets, double radius, double length)
        : front(radius, false)
    {
        TemplateParams p;
        // The list is emptied first so that the given radius is its only entry, whatever the
        // defaults hold.
        p.radii.Clear();
        p.radii.Append(radius);
        p.num_rings = rings;
        p.num_circ = circ;
        p.prog_ratio = 1.0;
        p.max_aspect = 2.0;
        p.front_elem_type = type;
        p.tet_elems = tets;
        p.use_qrtr_points = true;
        front.AddSegment(FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, length), Vec3D(1, 0, 0), 0));
        // The front is finished after its last segment is added and before the template is built
        // on it.
        front.Finish();
        t = std::make_unique<Template3D>(0, &front, p, false, false, &solid);
        t->Build(nullptr, nullptr);
    }
};

// The template's elements are mirror images of right-handed ones (their first nodes lie on
// the section behind, angles turning from the crack direction to the crack-plane normal): the
// writer takes the section ahead first.
std::vector<int> CcxCorners(const KTools::List<int>& e)
{
    // The last entry of an element list is not a node, so the node count is one less than the
    // length. A tetrahedron is turned over by swapping its first two nodes, a wedge by swapping
    // its two triangles. A brick swaps its two sections and also the last two nodes of each: the
    // template lists a section row by row (0 1, then 2 3), while ccx wants the corners in order
    // round the quadrilateral, hence 4 5 7 6.
    const int n = e.Count() - 1;
    if (n == 4) return {e[1], e[0], e[2], e[3]};
    if (n == 6) return {e[3], e[4], e[5], e[0], e[1], e[2]};
    return {e[4], e[5], e[7], e[6], e[0], e[1], e[3], e[2]};
}

// Edges of the ccx corner orders, in the order of their mid-side nodes.
const std::vector<std::pair<int, int>>& CcxEdges(int corners)
{
    // The indices refer to positions in the list that CcxCorners returns, not to the template's
    // own order. In a wedge the first pair {0, 1} gives node 7 of a C3D15, the fourth {3, 4} gives
    // node 10, and the three edges joining the triangles come last.
    static const std::vector<std::pair<int, int>> wedge = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5},
                                                           {5, 3}, {0, 3}, {1, 4}, {2, 5}};
    static const std::vector<std::pair<int, int>> brick = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                           {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static const std::vector<std::pair<int, int>> tet = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    return corners == 6 ? wedge : corners == 8 ? brick : tet;
}

// The integration-point stresses (xx, yy, zz, xy, xz, yz) of a ccx .dat file, in file order.
std::vector<std::array<double, 6>> ReadStresses(const std::string& path)
{
    std::vector<std::array<double, 6>> out;
    std::ifstream dat(path);
    std::string line;
    // Once the heading is found the flag stays set to the end of the file, so the reader relies on
    // the input asking for stresses and no other element output.
    bool inTable = false;
    while (std::getline(dat, line)) {
        if (line.find("stresses") != std::string::npos) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        std::istringstream row(line);
        std::string tok[8];
        // A row needs eight fields: element number, integration point and six components. Blank
        // lines and shorter rows fail the extraction and are skipped. The numbers start at the
        // third field, hence the shift by two below.
        if (!(row >> tok[0] >> tok[1] >> tok[2] >> tok[3] >> tok[4] >> tok[5] >> tok[6] >> tok[7])) continue;
        std::array<double, 6> v{};
        for (int i = 0; i < 6; ++i) v[i] = KTools::AtofC(tok[i + 2].c_str());
        out.push_back(v);
    }
    // A file that could not be opened gives an empty list rather than an error, which is why the
    // callers also check how many rows came back.
    return out;
}

// The section card names the element set EALL, so each element block in the input must use that
// set. The callers write this before *STEP, since material and section belong to the model and not
// to a load step.
void WriteMaterial(std::ostream& inp)
{
    inp << "*MATERIAL, NAME=STEEL\n*ELASTIC\n" << kE << ", " << kNu << "\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n";
}

// u = (eps x, 0, 0) on the given nodes: every integration point must show the uniform stress.
void CheckUniformStrain(const std::string& ccx, Template3D& t, const std::set<int>& boundary, const std::string& tag)
{
    const double eps = 1e-3;
    // The Lamé constants of the material written by WriteMaterial, about 115385 and 76923. With
    // the strain of 0.001 they give an expected xx stress of about 269.2 and yy and zz stresses of
    // about 115.4.
    const double lambda = kE * kNu / ((1 + kNu) * (1 - 2 * kNu)), mu = kE / (2 * (1 + kNu));
    // If every node were prescribed, no equilibrium would be solved and the test would say less
    // about the element stiffness. A failed ASSERT leaves this helper only; the calling test goes
    // on with its next case.
    ASSERT_LT(boundary.size(), static_cast<size_t>(t.nodes.Count()));  // some nodes are free
    const std::string dir = KelTest::TempDir(tag);
    {
        // The inner block closes the stream, so the input is completely on disk before ccx is
        // started.
        std::ofstream inp(dir + "/t.inp");
        inp.precision(12);  // ccx reads at most 20 characters a field
        inp << "*NODE, NSET=NALL\n";
        for (auto it = t.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& p = it.Value().point;
            // Template node ids start at 0 and ccx needs positive ones, so nodes, element corners
            // and boundary conditions are all shifted by one.
            inp << it.Key() + 1 << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
        }
        // Each element type needs its own *ELEMENT card. The card is written when the first
        // element of that size turns up, so a type the template does not contain leaves no empty
        // block.
        for (const int n : {4, 6, 8}) {
            bool header = false;
            for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
                if (it.Value().Count() - 1 != n) continue;
                if (!header) inp << "*ELEMENT, TYPE=" << (n == 4 ? "C3D4" : n == 6 ? "C3D6" : "C3D8") << ", ELSET=EALL\n";
                header = true;
                inp << it.Key() + 1;
                for (const int c : CcxCorners(it.Value())) inp << ", " << c + 1;
                inp << "\n";
            }
        }
        WriteMaterial(inp);
        inp << "*STEP\n*STATIC, SOLVER=SPOOLES\n*BOUNDARY\n";
        for (const int n : boundary) {
            const Vec3D& p = t.nodes.Lookup(n)->point;
            // The second direction range fixes y and z together. A node at x = 0.5 is moved by
            // 0.0005 in x and held in the other two.
            inp << n + 1 << ", 1, 1, " << eps * p.x << "\n" << n + 1 << ", 2, 3, 0.\n";
        }
        inp << "*EL PRINT, ELSET=EALL\nS\n*END STEP\n";
    }
    // ccx takes the job name without its extension and writes its results beside the input, so it
    // runs inside the temporary directory.
    ASSERT_EQ(KelTest::RunProgram({ccx, "-i", "t"}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");
    const std::string log = KelTest::ReadFile(dir + "/ccx.log");
    EXPECT_EQ(log.find("nonpositive jacobian"), std::string::npos) << tag;
    const double sxx = (lambda + 2 * mu) * eps, syy = lambda * eps;
    const std::vector<std::array<double, 6>> stresses = ReadStresses(dir + "/t.dat");
    for (const auto& v : stresses) {
        const double expected[6] = {sxx, syy, syy, 0, 0, 0};
        // The tolerance is scaled by the largest stress for all six components, because a relative
        // one would be useless for the shears, which are expected to be zero.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], expected[i], 1e-6 * sxx) << tag;
    }
    // Each element has at least one integration point. Without this check an empty result file
    // would pass, as the loop above would compare nothing.
    EXPECT_GE(stresses.size(), static_cast<size_t>(t.elements.Count())) << tag;
}

TEST(TemplateCcx, UniformStrainAtEveryIntegrationPoint)
{
    const std::string ccx = KelTest::FindOnPath("ccx");
    // A missing solver fails the test instead of skipping it, so the check cannot drop out
    // unnoticed.
    if (ccx.empty()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
    for (const bool tets : {false, true}) {
        StraightTemplate s(2, 8, tets ? TemplateParams::TET : TemplateParams::WEDGE, tets, 1.0, 1.5);
        Template3D& t = *s.t;
        t.BuildBoundaryFaces();
        std::set<int> boundary;
        // Faces mark unused node slots with negative values, which must not enter the set.
        for (const auto& f : t.faces)
            for (const int n : f.nodes)
                if (n >= 0) boundary.insert(n);
        // The crack faces are prescribed as well. The uniform field has a yy stress of about 115
        // across the crack plane, which free crack faces could not carry. The indices 0 and 8 and
        // the ring limit 2 follow from the arguments given to StraightTemplate above.
        for (int sec = 0; sec < t.numSections; ++sec)
            for (const int a : {0, 8})
                for (int r = 0; r <= 2; ++r)
                    if (t.NodeAt(sec, a, r) >= 0) boundary.insert(t.NodeAt(sec, a, r));
        CheckUniformStrain(ccx, t, boundary, tets ? "ccx_template_tets" : "ccx_template");
    }
}

TEST(TemplateCcx, NotchTemplateUniformStrain)
{
    const std::string ccx = KelTest::FindOnPath("ccx");
    if (ccx.empty()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
    for (const bool tets : {false, true}) {
        Msh3D::SolidModel solid;
        Msh3D::NotchDesc front(0.2, 1.0, false);
        FrontDesc::SegData seg = FrontDesc::Line(Vec3D(0, 0, 0), Vec3D(0, 0, 1.0), Vec3D(1, 0, 0), 0);
        seg.surfs.Append(seg.surfs[0]);
        front.AddSegment(seg);
        front.Finish();
        TemplateParams p;
        p.temp_type = TemplateParams::NOTCH;
        // The same radius is given to the notch front above; the two values have to be changed
        // together.
        p.notch_radius = 0.2;
        p.notch_param_type = TemplateParams::NRING_AND_NARC;
        p.notch_num_rings = 3;
        p.notch_num_on_arc = 16;
        p.max_aspect = 2.0;
        p.tet_elems = tets;
        Msh3D::NotchTemplate3D t(0, &front, p, false, false, &solid);
        t.Build(nullptr, nullptr);
        // Ring count and half widths are read back from the built template. Positions on a ring
        // run from minus to plus the half width, so a half width of 8 means 17 nodes.
        const int nr = t.GetNumRings();
        std::set<int> boundary;
        for (int sec = 0; sec < t.numSections; ++sec)
            for (int r = 0; r <= nr; ++r)
                for (int j = -t.HalfWidth(r); j <= t.HalfWidth(r); ++j) {
                    // The whole outside of the template is prescribed, the innermost ring
                    // included, since a free surface there would disturb the uniform stress.
                    const bool edge = sec == 0 || sec == t.numSections - 1 || r == 0 || r == nr ||
                                      j == -t.HalfWidth(r) || j == t.HalfWidth(r);
                    // The id goes in unchecked and CheckUniformStrain looks up its point, so each
                    // of these edge positions must have a node.
                    if (edge) boundary.insert(t.NodeAt(sec, j, r));
                }
        CheckUniformStrain(ccx, t, boundary, tets ? "ccx_notch_tets" : "ccx_notch");
    }
}

TEST(TemplateCcx, QuarterPointsRecoverTheStressIntensity)
{
    const std::string ccx = KelTest::FindOnPath("ccx");
    if (ccx.empty()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
    const double r = 1.0;
    StraightTemplate s(2, 16, TemplateParams::WEDGE, false, r, 2.0);
    Template3D& t = *s.t;
    // The template as the crack region's output mesh, completed to quadratic elements.
    Msh3D::CrackRegion3D region;
    // The parameters carry use_qrtr_points, set in StraightTemplate, and must be in place before
    // CompleteElements creates the mid-side nodes.
    region.templateParams = t.params;
    for (auto it = t.nodes.Begin(); it.Valid(); it.Next()) region.output.nodes.Insert(it.Key() + 1, it.Value().point);
    // Front nodes are registered under the same shifted ids as the mesh nodes; an unshifted id
    // would mark a neighbour as lying on the front.
    for (auto it = t.tipNodes.Begin(); it.Valid(); it.Next()) region.output.frontNodes.Insert(it.Key() + 1, 0);
    for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
        Msh3D::CrackRegion3D::OutputElem e;
        for (int i = 0; i + 1 < it.Value().Count(); ++i) e.corners[e.cornerCount++] = it.Value()[i] + 1;
        region.output.elems.Insert(it.Key() + 1, e);
    }
    // Corner ids occupy 1 up to the node count after the shift, so mid-side ids start just above
    // them. This relies on the template's ids running from 0 without gaps.
    region.midNodes.SetNextMid(t.nodes.Count() + 1);
    region.CompleteElements();
    auto mid = [&](int a, int b) { return region.midNodes.GetMidNode(a, b); };
    auto at = [&](int id) { return *region.output.nodes.Lookup(id); };
    // Front-adjacent mid-side nodes at (3F + O) / 4.
    for (int a = 0; a <= 16; ++a) {
        // With a front node at distance 0 and its ring node at 0.5, the mid-side node must lie at
        // 0.125, where an ordinary midpoint would be at 0.25.
        const int f = t.NodeAt(1, 0, 0) + 1, o = t.NodeAt(1, a, 1) + 1;
        const Vec3D q = at(mid(f, o));
        const Vec3D expected = (at(f) * 3.0 + at(o)) * 0.25;
        EXPECT_NEAR((q - expected).Length(), 0.0, 1e-14);
    }

    // This kappa, 1.8 here, is the plane-strain value. It fits the model only because both end
    // sections are held in z below.
    const double mu = kE / (2 * (1 + kNu)), kappa = 3 - 4 * kNu;
    auto williams = [&](const Vec3D& p, double& u, double& v) {
        // On the crack faces y is zero or nearly so, and the sign of y, even of a zero, decides
        // whether atan2 returns plus or minus pi. That sign gives the two faces their opposite v.
        const double rr = std::hypot(p.x, p.y), th = std::atan2(p.y, p.x);
        const double f = std::sqrt(rr / (2 * kPi)) / (2 * mu);
        u = f * std::cos(th / 2) * (kappa - 1 + 2 * std::sin(th / 2) * std::sin(th / 2));
        v = f * std::sin(th / 2) * (kappa + 1 - 2 * std::cos(th / 2) * std::cos(th / 2));
    };
    const std::string dir = KelTest::TempDir("ccx_quarter");
    std::set<int> used;
    {
        std::ofstream inp(dir + "/q.inp");
        inp.precision(12);  // ccx reads at most 20 characters a field
        // The elements are collected in a string first, because writing them fills the set of used
        // ids and the node block, which needs that set, has to come before them.
        std::ostringstream elems;
        for (const int n : {6, 8}) {
            bool header = false;
            for (auto it = t.elements.Begin(); it.Valid(); it.Next()) {
                if (it.Value().Count() - 1 != n) continue;
                if (!header) elems << "*ELEMENT, TYPE=" << (n == 6 ? "C3D15" : "C3D20") << ", ELSET=EALL\n";
                header = true;
                std::vector<int> c = CcxCorners(it.Value());
                for (int& id : c) id += 1;
                std::vector<int> all = c;
                // An edge whose two corners coincide has no mid-side node of its own, so the
                // corner is repeated in its place.
                for (const auto& e : CcxEdges(n)) all.push_back(c[e.first] == c[e.second] ? c[e.first] : mid(c[e.first], c[e.second]));
                elems << it.Key() + 1;
                for (size_t i = 0; i < all.size(); ++i) {
                    // A data line holds at most 16 entries. The element id and 15 nodes fill the
                    // first line; the trailing comma carries the remaining five nodes of a C3D20
                    // onto the next. A C3D15 never reaches the break.
                    elems << (i == 15 ? ",\n" : ", ") << all[i];
                    used.insert(all[i]);
                }
                elems << "\n";
            }
        }
        inp << "*NODE, NSET=NALL\n";
        for (const int id : used) {
            const Vec3D p = at(id);
            inp << id << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
        }
        inp << elems.str();
        WriteMaterial(inp);
        inp << "*STEP\n*STATIC, SOLVER=SPOOLES\n*BOUNDARY\n";
        const double zEnd = at(t.NodeAt(t.numSections - 1, 0, 0) + 1).z;
        for (const int id : used) {
            const Vec3D p = at(id);
            // Mid-side nodes of the outer ring can lie on chords, slightly inside the radius: for
            // 16 equal sectors at cos(11.25°), about 0.98. The limit of 0.9 still catches them.
            if (std::hypot(p.x, p.y) > 0.9 * r) {  // the outer ring with its mid-side nodes
                double u, v;
                williams(p, u, v);
                inp << id << ", 1, 1, " << u << "\n" << id << ", 2, 2, " << v << "\n";
            }
            if (std::fabs(p.z) < 1e-12 || std::fabs(p.z - zEnd) < 1e-12) inp << id << ", 3, 3, 0.\n";
        }
        inp << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    }
    ASSERT_EQ(KelTest::RunProgram({ccx, "-i", "q"}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");
    std::map<int, Vec3D> disp;
    for (const auto& [id, u] : KelTest::ReadCcxDisplacements(dir + "/q.dat")) disp[id] = Vec3D(u[0], u[1], u[2]);
    // Two-point correlation on the crack faces of the middle section: B, C on the face at angle
    // index C (theta = pi), D, E on the face at index 0, at a quarter of and at the first ring.
    const int sec = t.numSections / 2;
    // Both crack faces share the front node, while their ring nodes are separate although they
    // coincide in space. Sixteen is the circ value given to StraightTemplate.
    const int tip = t.NodeAt(sec, 0, 0) + 1;
    const int c = t.NodeAt(sec, 16, 1) + 1, e = t.NodeAt(sec, 0, 1) + 1;
    const int b = mid(tip, c), d = mid(tip, e);
    const double l = (at(c) - at(tip)).Length();
    // Indexing the map with an absent id would quietly insert a zero displacement and distort the
    // result, so all four ids are checked first.
    ASSERT_TRUE(disp.count(b) && disp.count(c) && disp.count(d) && disp.count(e));
    // The opening of the two faces is twice each face's displacement.
    const double k = mu / (kappa + 1) * std::sqrt(2 * kPi / l) *
                     (4 * (disp[b].y - disp[d].y) - (disp[c].y - disp[e].y));
    EXPECT_NEAR(k, 1.0, 0.02);
}

// The template handed out as an FE model, written by a small writer of our own: u = ε·x for a
// general constant strain on the outer ring, the end sections and both crack faces; every
// integration point must carry σ = λ tr(ε) I + 2 μ ε (a patch test of the exported elements).
TEST(TemplateCcx, ExportedModelPassesThePatchTest)
{
    const std::string ccx = KelTest::FindOnPath("ccx");
    if (ccx.empty()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
    const int rings = 3, circ = 8;
    StraightTemplate s(rings, circ, TemplateParams::WEDGE, false, 1.0, 1.5);
    Template3D& t = *s.t;
    Msh3D::PointRegistry registry;
    // Starting at 10 makes the exported ids differ from the template's own, so the nodes must be
    // addressed through RegistryId and not by the shift used in the other tests.
    registry.nextId = 10;
    // Points are numbered before the export, and RegistryId is used only after this call.
    t.NumberPoints(registry);
    const Vec3D offset(0.25, -0.5, 2.0);
    const KTools::FemModel m = t.ExportFemModel(offset);
    ASSERT_GT(m.elems.Count(), 0);

    std::set<int> boundary;
    for (int sec = 0; sec < t.numSections; ++sec)
        for (int a = 0; a <= circ; ++a)
            for (int r = 0; r <= rings; ++r) {
                const bool outer = r == rings, end = sec == 0 || sec == t.numSections - 1, face = a == 0 || a == circ;
                // Index positions without a node return a negative value and are left out before
                // the id is translated.
                if ((outer || end || face) && t.NodeAt(sec, a, r) >= 0) boundary.insert(t.RegistryId(t.NodeAt(sec, a, r)));
            }
    ASSERT_LT(boundary.size(), static_cast<size_t>(m.nodes.Count()));  // some nodes are free

    // The tensor is symmetric and its six values all differ, so components exchanged by a wrong
    // node order would show. The trace is 0.0013, which gives xx = 150 + 153.8, about 303.8, the
    // largest of the expected stresses.
    const double e[3][3] = {{1.0e-3, 0.2e-3, -0.3e-3}, {0.2e-3, -0.4e-3, 0.5e-3}, {-0.3e-3, 0.5e-3, 0.7e-3}};
    const double lambda = kE * kNu / ((1 + kNu) * (1 - 2 * kNu)), mu = kE / (2 * (1 + kNu));
    const double trace = e[0][0] + e[1][1] + e[2][2];
    auto sigma = [&](int i, int j) { return (i == j ? lambda * trace : 0.0) + 2 * mu * e[i][j]; };
    // The order is the one ReadStresses returns: xx, yy, zz, xy, xz, yz.
    const double expected[6] = {sigma(0, 0), sigma(1, 1), sigma(2, 2), sigma(0, 1), sigma(0, 2), sigma(1, 2)};
    double largest = 0.0;
    for (const double v : expected) largest = std::max(largest, std::fabs(v));

    const std::string dir = KelTest::TempDir("ccx_export");
    {
        std::ofstream inp(dir + "/x.inp");
        inp.precision(12);  // ccx reads at most 20 characters a field
        inp << "*NODE, NSET=NALL\n";
        for (auto it = m.nodes.Begin(); it.Valid(); it.Next()) {
            const Vec3D& p = it.Value().position;
            inp << it.Key() << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
        }
        // Only these two types are written. An element of another type would be absent from the
        // results but still counted in the expected number of rows below, so the test would fail.
        for (const auto type : {KTools::FemModel::kWedge6, KTools::FemModel::kBrick8}) {
            bool header = false;
            for (auto it = m.elems.Begin(); it.Valid(); it.Next()) {
                const KTools::FemModel::Elem& el = it.Value();
                if (el.type != type) continue;
                if (!header) inp << "*ELEMENT, TYPE=" << (type == KTools::FemModel::kWedge6 ? "C3D6" : "C3D8") << ", ELSET=EALL\n";
                header = true;
                KTools::List<int> ids = el.nodes;
                ids.Append(0);  // the writer's order ignores the trailing value
                inp << it.Key();
                for (const int c : CcxCorners(ids)) inp << ", " << c;
                inp << "\n";
            }
        }
        WriteMaterial(inp);
        inp << "*STEP\n*STATIC, SOLVER=SPOOLES\n*BOUNDARY\n";
        for (const int n : boundary) {
            const Vec3D& p = m.nodes.Lookup(n)->position;
            const double x[3] = {p.x, p.y, p.z};
            // Each direction gets its own line with the product of one tensor row and the
            // position. A node at (1, 0, 0) moves by 0.001, 0.0002 and -0.0003. The export offset
            // only adds a constant translation and leaves the strain as it is.
            for (int i = 0; i < 3; ++i)
                inp << n << ", " << i + 1 << ", " << i + 1 << ", " << e[i][0] * x[0] + e[i][1] * x[1] + e[i][2] * x[2] << "\n";
        }
        inp << "*EL PRINT, ELSET=EALL\nS\n*END STEP\n";
    }
    ASSERT_EQ(KelTest::RunProgram({ccx, "-i", "x"}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");
    EXPECT_EQ(KelTest::ReadFile(dir + "/ccx.log").find("nonpositive jacobian"), std::string::npos);
    const std::vector<std::array<double, 6>> stresses = ReadStresses(dir + "/x.dat");
    // C3D6 has 2 integration points, C3D8 8.
    int wedges = 0;
    for (auto it = m.elems.Begin(); it.Valid(); it.Next()) wedges += it.Value().type == KTools::FemModel::kWedge6 ? 1 : 0;
    // The exact count shows that every exported element was read and evaluated.
    EXPECT_EQ(stresses.size(), static_cast<size_t>(2 * wedges + 8 * (m.elems.Count() - wedges)));
    for (const auto& v : stresses)
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(v[i], expected[i], 1e-6 * largest) << "component " << i;
}

}  // namespace
