// The penny crack through the whole insertion: a circular crack in the middle of a 20 x 20 x 20
// brick block, closed without templates and with quarter-point front templates, checked
// element by element through the element classes, face by face, against pi a^2 and, through
// CalculiX, against the closed-form K_I. The region gets the template parameters itself: a
// template radius that is not positive is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "msh3d/region/fill_mesh_flaw.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/remesh/crack_region.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/msh3d/crack_region_test_checks.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/ccx_dat.hpp"
#include "testsupport/run_program.hpp"

namespace {

using KTools::Vec3D;
using Msh3D::CrackRegion3D;
using PennyChecks::CheckCrackFacesAndNeighbours;
using PennyChecks::CheckCrackSidesAndNeighbours;
using PennyChecks::CheckElements;
using PennyChecks::CheckRebuiltFlaw;
using PennyChecks::Classes;
using PennyChecks::CornerCount;

// Inserts a penny of the given radius into the block of n x n x n bricks (template radius
// `templateRadius`); false when the template insertion's region rebuild met an edge without
// one radial cycle.
bool InsertPenny(CrackRegion3D& region, bool templates, int n = 10, double radius = 1.0, bool mirrored = false,
                 double templateRadius = 0.4, const Vec3D& centre = Vec3D(0.0, 0.0, 0.0),
                 const Vec3D& scale = Vec3D(1.0, 1.0, 1.0), const std::function<int(int, int, int)>& regionOf = {},
                 int retainedRegion = -1)
{
    // n x n x n bricks from -10 to 10 on every axis, corners in the FE model's bit order.
    auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i)
                region.AddNode(id(i, j, k),
                               Vec3D(scale.x * (20.0 * i / n - 10.0), scale.y * (20.0 * j / n - 10.0),
                                     scale.z * (20.0 * k / n - 10.0)),
                               false);
    int elem = 1;
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                CrackRegion3D::ElemRecord e;
                e.id = elem++;
                e.region = regionOf ? regionOf(i, j, k) : 1;
                e.shape = CrackRegion3D::BRICK;
                for (int c = 0; c < 8; ++c)
                    e.nodes[c] = mirrored ? id(i + (c & 1), j + ((c >> 1) & 1), k + ((c >> 2) & 1))
                                          : id(i + ((c >> 2) & 1), j + ((c >> 1) & 1), k + (c & 1));
                region.AddElem(e);
            }
    TemplateParams params;
    params.radii = {templateRadius};
    const auto penny = ParametricFlaw::CreateCrack(3, {radius, radius}, params);
    EXPECT_TRUE(penny);
    if (!penny) return false;
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const std::unique_ptr<FlawGeometry> placed(penny->Transformed(identity, centre));
    Msh3D::Flaw flaw;
    Msh3D::FillMeshFlaw(*placed, flaw);
    flaw.useTemplates = templates;
    region.SetTemplateParams(params);
    if (retainedRegion >= 0) region.AddRetainedRegion(retainedRegion);
    try {
        region.InsertCrack(flaw);
    } catch (const Msh3D::SolidModel::TopoOrientError&) {
        if (!templates) throw;
        return false;
    }
    return true;
}

// The bricks with x above 6 form region 2. A retained region is no place for a crack: a penny
// of radius 8 reaches into it and is refused, and so is a small one wholly inside it (it crosses
// none of its faces); the large penny with nothing retained, or a small one that stays outside
// the retained region, goes in, and the retained region's bricks come out unchanged.
TEST(PennyCrack, RetainedRegionRefusesAFlawThatCutsIt)
{
    const auto split = [](int i, int, int) { return i >= 8 ? 2 : 1; };
    struct Case {
        const char* name;
        double radius;
        Vec3D centre;
        int retained;
        bool refused;
    };
    const Case cases[] = {
        {"large penny, region 2 retained", 8.0, Vec3D(0, 0, 0), 2, true},
        {"large penny, nothing retained", 8.0, Vec3D(0, 0, 0), -1, false},
        {"small penny, region 2 retained", 1.0, Vec3D(0, 0, 0), 2, false},
        {"small penny inside region 2, region 2 retained", 1.0, Vec3D(8, 0, 0), 2, true},
        {"small penny inside region 2, region 1 retained", 1.0, Vec3D(8, 0, 0), 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        if (c.refused) {
            EXPECT_THROW(InsertPenny(region, false, 10, c.radius, false, 0.4, c.centre, Vec3D(1, 1, 1), split,
                                     c.retained),
                         CrackRegion3D::InsertInRetained);
        } else {
            ASSERT_TRUE(InsertPenny(region, false, 10, c.radius, false, 0.4, c.centre, Vec3D(1, 1, 1), split,
                                    c.retained));
            // Kept and remeshed elements fill the block between them.
            CheckElements(region, 8000.0);
            // The bricks of the retained region come out as they went in: id, region, corners.
            int kept = 0;
            for (auto it = region.elems.Begin(); it.Valid(); it.Next()) {
                if (it.Value().region != c.retained) continue;
                ++kept;
                const Msh3D::OutputElem* out = region.output.elems.Lookup(it.Key());
                ASSERT_NE(out, nullptr) << "brick " << it.Key();
                EXPECT_EQ(out->cornerCount, 8);
                EXPECT_EQ(out->region, c.retained);
                for (int k = 0; k < 8; ++k) EXPECT_EQ(out->corners[k], it.Value().nodes[k]) << "brick " << it.Key();
            }
            EXPECT_EQ(kept, c.retained == 2 ? 200 : c.retained == 1 ? 800 : 0);
        }
    }
    // With every element retained there is nothing a flaw could go into.
    CrackRegion3D all;
    EXPECT_THROW(InsertPenny(all, false, 10, 1.0, false, 0.4, Vec3D(0, 0, 0), Vec3D(1, 1, 1), {}, 1),
                 CrackRegion3D::InsertInRetained);
}

// A retained region that no element belongs to keeps nothing, and the log says so; the penny
// goes in as it would with nothing retained.
TEST(PennyCrack, RetainedRegionWithoutElementsIsNamedInTheLog)
{
    const auto split = [](int i, int, int) { return i >= 8 ? 2 : 1; };
    KelTest::LogCapture log;
    CrackRegion3D region;
    ASSERT_TRUE(InsertPenny(region, false, 10, 1.0, false, 0.4, Vec3D(0, 0, 0), Vec3D(1, 1, 1), split, 7));
    EXPECT_EQ(log.Count("Retained region 7 has no elements; nothing is kept for it"), 1);
    EXPECT_EQ(log.Count("Retained region"), 1);
    CheckElements(region, 8000.0);
}

TEST(PennyCrack, WithoutTemplatesTheOutputFillsTheBlock)
{
    CrackRegion3D region;
    ASSERT_TRUE(InsertPenny(region, false));
    CheckElements(region, 8000.0);
    CheckCrackFacesAndNeighbours(region, 1.0, 10.0);
    CheckRebuiltFlaw(region, 1.0);
}

// A penny centred on the face y = 10 of the block breaks its surface: the half inside the
// block is the crack, the half outside goes. The mesh fills the block, each crack side covers
// the half disc, and the rebuilt front is one open half circle whose two ends lie on the face.
// Where the crack meets the face, four faces share each edge, and the regions on their sides
// must follow the geometry (with the outside half kept instead, the volume mesher never closed
// its front).
TEST(PennyCrack, HalfPennyOnAFaceFillsTheBlockWithAndWithoutTemplates)
{
    for (const bool templates : {false, true}) {
        SCOPED_TRACE(templates ? "with templates" : "without templates");
        for (const Vec3D& centre : {Vec3D(0.0, 10.0, 0.0), Vec3D(0.3, 10.0, 0.7)}) {
            SCOPED_TRACE(::testing::Message() << "centre " << centre.x << " " << centre.y << " " << centre.z);
            CrackRegion3D region;
            ASSERT_TRUE(InsertPenny(region, templates, 4, 2.0, false, 0.3, centre));
            // With templates the tetrahedra meet a template element's curved quadrilateral
            // in two flat triangles, which leaves a seam of the order of 1e-8 of the volume.
            CheckElements(region, 8000.0, templates ? 1e-7 : 1e-9);
            const double half = 0.5 * std::acos(-1.0) * 4.0;
            CheckCrackSidesAndNeighbours(region, half, 10.0);
            const Msh3D::Flaw& flaw = region.resultFlaw;
            ASSERT_EQ(flaw.fronts.Count(), 1);
            const KTools::List<int>& front = flaw.fronts.Begin().Value();
            ASSERT_GE(front.Count(), 5);
            EXPECT_NE(front[0], front[front.Count() - 1]);
            for (const int end : {front[0], front[front.Count() - 1]}) {
                const Vec3D* p = flaw.vertices.Lookup(end);
                ASSERT_NE(p, nullptr);
                EXPECT_NEAR(p->y, 10.0, 1e-6);
            }
            for (const int v : front) {
                const Vec3D* p = flaw.vertices.Lookup(v);
                ASSERT_NE(p, nullptr);
                EXPECT_NEAR((*p - centre).Length(), 2.0, 1e-6) << v;
                EXPECT_LE(p->y, 10.0 + 1e-9) << v;
            }
        }
    }
}

// A thin slab of long bricks (30 x 6 x 20, cells 7.5 x 1.5 x 5): its faces are poor
// quadrilaterals, which the insertion splits again into new triangles before it cuts the model.
// Those take face ids past the flaw's facets; sharing a facet's id, a model face would be cut
// along that facet's curves and its trimmed loop would not close.
TEST(PennyCrack, HalfPennyOnAThinSlabOfLongBricks)
{
    for (const bool templates : {false, true}) {
        SCOPED_TRACE(templates ? "with templates" : "without templates");
        CrackRegion3D region;
        ASSERT_TRUE(InsertPenny(region, templates, 4, 2.0, false, 0.3, Vec3D(0.0, 3.0, 0.3), Vec3D(1.5, 0.3, 1.0)));
        CheckElements(region, 30.0 * 6.0 * 20.0, templates ? 1e-7 : 1e-9);
    }
}

// Bricks fed mirrored (every one inside out): the insertion stops with an error and does not
// run on without end.
TEST(PennyCrack, InsideOutBricksStopWithAnError)
{
    CrackRegion3D region;
    EXPECT_THROW(InsertPenny(region, false, 4, 2.0, true), CrackRegion3D::VolumeMeshError);
}

// With front templates (radius 0.3, coarse 4 x 4 x 4 block): the template elements round the
// front and the tetrahedra round them fill the block, and the tetrahedra meet the template's
// faces in its own nodes.
TEST(PennyCrack, WithTemplatesTheOutputFillsTheBlock)
{
    CrackRegion3D region;
    ASSERT_TRUE(InsertPenny(region, true, 4, 1.0, false, 0.3));
    CheckElements(region, 8000.0);
    CheckCrackFacesAndNeighbours(region, 1.0, 10.0);
    // The crack faces stop at the template's tube; its own crack faces carry the surface on to
    // the front.
    CheckRebuiltFlaw(region, 1.0);
}

// A template radius that is not positive would give a template of one cross section and flat
// elements: the insertion refuses it with the region's template error before meshing.
TEST(PennyCrack, TemplateRadiusNotPositiveIsRefused)
{
    for (const double radius : {0.0, -1.0, -0.3, std::nan("")}) {
        CrackRegion3D region;
        EXPECT_THROW(InsertPenny(region, true, 2, 1.0, false, radius), CrackRegion3D::TemplateSurfaceError) << radius;
        EXPECT_EQ(region.output.elems.Count(), 0) << radius;
    }
}

// The corners of the usual deck formats (20-node brick: bottom face anticlockwise, then top;
// 15-node wedge: bottom triangle, then top; tetrahedron: base anticlockwise seen from the apex)
// as corners of the element classes: class corner i is deck corner kFromDeck[i].
constexpr int kBrickFromDeck[8] = {0, 4, 3, 7, 1, 5, 2, 6};
constexpr int kWedgeFromDeck[6] = {0, 2, 1, 3, 5, 4};
constexpr int kTetFromDeck[4] = {1, 2, 3, 0};

// The deck's corner pairs in the order of its mid-side nodes.
const std::vector<std::pair<int, int>>& DeckEdges(int corners)
{
    static const std::vector<std::pair<int, int>> wedge = {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5},
                                                           {5, 3}, {0, 3}, {1, 4}, {2, 5}};
    static const std::vector<std::pair<int, int>> brick = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                                           {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static const std::vector<std::pair<int, int>> tet = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
    return corners == 6 ? wedge : corners == 8 ? brick : tet;
}

// A completed element's node list in deck order: its corners through the class-to-deck map,
// then the class's mid-side node of each deck edge.
// A pyramid (the volume mesher's on a template element's quadrilateral) goes in as a 20-node
// brick collapsed onto its apex: the base turned so that the apex lies above it, the top face and
// its mid-side nodes all the apex, the four rising edges' mid-side nodes the pyramid's own.
std::vector<int> CollapsedPyramidNodes(const KTools::ElemClass& cls, const KTools::List<int>& nodes,
                                       const std::function<Vec3D(int)>& at)
{
    int base[4] = {0, 1, 2, 3};
    const Vec3D p0 = at(nodes[0]);
    if ((at(nodes[1]) - p0).Cross(at(nodes[3]) - p0).Dot(at(nodes[4]) - p0) < 0.0) std::swap(base[1], base[3]);
    auto mid = [&](int a, int b) {
        for (int k = 0; k < cls.NumEdges(); ++k) {
            const int* e = cls.EdgeNodes(k);
            if ((e[0] == a && e[1] == b) || (e[0] == b && e[1] == a)) return nodes[e[2]];
        }
        ADD_FAILURE() << "no edge " << a << "-" << b;
        return -1;
    };
    std::vector<int> out;
    for (const int c : base) out.push_back(nodes[c]);
    for (int k = 0; k < 4; ++k) out.push_back(nodes[4]);
    for (int k = 0; k < 4; ++k) out.push_back(mid(base[k], base[(k + 1) % 4]));
    for (int k = 0; k < 4; ++k) out.push_back(nodes[4]);
    for (const int c : base) out.push_back(mid(c, 4));
    return out;
}

std::vector<int> DeckNodes(const KTools::ElemClass& cls, const KTools::List<int>& nodes, int corners)
{
    const int* fromDeck = corners == 8 ? kBrickFromDeck : corners == 6 ? kWedgeFromDeck : kTetFromDeck;
    std::vector<int> classCorner(corners);
    for (int i = 0; i < corners; ++i) classCorner[fromDeck[i]] = i;
    std::vector<int> out;
    for (int d = 0; d < corners; ++d) out.push_back(nodes[classCorner[d]]);
    for (const auto& [a, b] : DeckEdges(corners)) {
        const int ca = classCorner[a], cb = classCorner[b];
        int mid = -1;
        for (int k = 0; k < cls.NumEdges(); ++k) {
            const int* e = cls.EdgeNodes(k);
            if ((e[0] == ca && e[1] == cb) || (e[0] == cb && e[1] == ca)) mid = e[2];
        }
        EXPECT_GE(mid, 0);
        out.push_back(mid >= 0 ? nodes[mid] : -1);
    }
    return out;
}

// The cracked block through CalculiX: remote tension sigma across the crack plane (the top face
// pulled, the bottom face on rollers), linear elastic, every element quadratic. K_I from the
// quarter-point crack opening by the two-point formula at every front node lies within 5 % of
// the embedded penny's 2 sigma sqrt(a / pi).
TEST(PennyCrack, CalculixStressIntensityAlongTheFront)
{
    const std::string ccx = KelTest::FindOnPath("ccx");
    if (ccx.empty()) FAIL() << "ccx not installed (make deps installs calculix-ccx)";
    const double a = 1.0, half = 10.0, sigma = 100.0, young = 200000.0, nu = 0.3;
    CrackRegion3D region;
    ASSERT_TRUE(InsertPenny(region, true, 4, a, false, 0.3));
    auto at = [&](int id) { return *region.output.nodes.Lookup(id); };
    const Classes classes;

    const std::string dir = KelTest::TempDir("ccx_penny");
    std::set<int> used;
    std::map<int, double> force;  // node -> z force of the remote tension
    {
        std::ostringstream elems;
        for (const int corners : {4, 5, 6, 8}) {
            bool header = false;
            for (auto it = region.elemNodeLists.Begin(); it.Valid(); it.Next()) {
                const KTools::List<int>& nodes = it.Value().nodes;
                if (CornerCount(nodes.Count()) != corners) continue;
                if (!header)
                    elems << "*ELEMENT, TYPE=" << (corners == 4 ? "C3D10" : corners == 6 ? "C3D15" : "C3D20")
                          << ", ELSET=EALL\n";
                header = true;
                const std::vector<int> deck = corners == 5 ? CollapsedPyramidNodes(*classes.Quadratic(5), nodes, at)
                                                           : DeckNodes(*classes.Quadratic(corners), nodes, corners);
                elems << it.Key();
                for (size_t i = 0; i < deck.size(); ++i) {
                    elems << (i == 15 ? ",\n" : ", ") << deck[i];
                    used.insert(deck[i]);
                }
                elems << "\n";
                // Consistent nodal forces of a uniform traction on a quadratic face on the top:
                // a 6-node triangle puts a third of the load on each mid-side node, an 8-node
                // quadrilateral -1/12 on each corner and 1/3 on each mid-side node.
                const KTools::ElemClass& q = *classes.Quadratic(corners);
                for (int f = 0; f < q.NumFaces(); ++f) {
                    const int* fn = q.FaceNodes(f);
                    const int nc = q.NumFaceCorners(f);
                    bool top = true;
                    for (int c = 0; c < nc; ++c) top = top && std::fabs(at(nodes[fn[c]]).z - half) < 1e-9;
                    if (!top) continue;
                    double area = 0.0;
                    for (int c = 1; c + 1 < nc; ++c)
                        area += 0.5 * (at(nodes[fn[c]]) - at(nodes[fn[0]])).Cross(at(nodes[fn[c + 1]]) - at(nodes[fn[0]])).Length();
                    for (int c = 0; c < nc; ++c) {
                        force[nodes[fn[c]]] += nc == 4 ? -sigma * area / 12.0 : 0.0;
                        force[nodes[fn[nc + c]]] += sigma * area / 3.0;
                    }
                }
            }
        }
        std::ofstream inp(dir + "/p.inp");
        inp.precision(12);  // ccx reads at most 20 characters a field
        inp << "*NODE, NSET=NALL\n";
        for (const int id : used) {
            const Vec3D p = at(id);
            inp << id << ", " << p.x << ", " << p.y << ", " << p.z << "\n";
        }
        inp << elems.str();
        inp << "*MATERIAL, NAME=STEEL\n*ELASTIC\n" << young << ", " << nu
            << "\n*SOLID SECTION, ELSET=EALL, MATERIAL=STEEL\n*STEP\n*STATIC, SOLVER=SPOOLES\n*BOUNDARY\n";
        // Rollers under the bottom; two corners hold the rigid motions in the plane.
        for (const int id : used) {
            const Vec3D p = at(id);
            if (std::fabs(p.z + half) > 1e-9) continue;
            inp << id << ", 3, 3, 0.\n";
            if (std::fabs(p.x + half) < 1e-9 && std::fabs(p.y + half) < 1e-9) inp << id << ", 1, 2, 0.\n";
            if (std::fabs(p.x - half) < 1e-9 && std::fabs(p.y + half) < 1e-9) inp << id << ", 2, 2, 0.\n";
        }
        inp << "*CLOAD\n";
        for (const auto& [id, fz] : force) inp << id << ", 3, " << fz << "\n";
        inp << "*NODE PRINT, NSET=NALL\nU\n*END STEP\n";
    }
    ASSERT_EQ(KelTest::RunProgram({ccx, "-i", "p"}, dir, dir + "/ccx.log"), 0) << KelTest::ReadFile(dir + "/ccx.log");
    const std::string log = KelTest::ReadFile(dir + "/ccx.log");
    EXPECT_EQ(log.find("nonpositive jacobian"), std::string::npos);
    EXPECT_EQ(log.find("*ERROR"), std::string::npos) << log;
    std::map<int, Vec3D> disp;
    for (const auto& [id, u] : KelTest::ReadCcxDisplacements(dir + "/p.dat")) disp[id] = Vec3D(u[0], u[1], u[2]);
    ASSERT_FALSE(disp.empty());

    // Crack-face nodes by place: the two faces' nodes coincide before loading.
    std::map<std::array<long, 3>, std::vector<int>> crackNodes;
    for (const int id : used) {
        const Vec3D p = at(id);
        if (std::fabs(p.z) < 1e-9 && std::hypot(p.x, p.y) < a - 1e-9)
            crackNodes[{std::lround(p.x * 1e7), std::lround(p.y * 1e7), 0}].push_back(id);
    }
    // The opening at a place: upper face minus lower face.
    auto opening = [&](const Vec3D& p, double& cod) {
        const auto found = crackNodes.find({std::lround(p.x * 1e7), std::lround(p.y * 1e7), 0});
        if (found == crackNodes.end() || found->second.size() != 2) return false;
        const double u0 = disp[found->second[0]].z, u1 = disp[found->second[1]].z;
        cod = std::fabs(u0 - u1);
        return true;
    };
    const double pi = std::acos(-1.0);
    const double expected = 2.0 * sigma * std::sqrt(a / pi);
    const double ePrime = young / (1.0 - nu * nu);
    int measured = 0;
    double worst = 0.0;
    for (const KTools::List<int>& line : region.output.frontLines)
        for (const int tip : line) {
            const Vec3D f = at(tip);
            // The nearest crack-face places straight behind the front: the quarter point B and the
            // first ring's node C, four times as far.
            const Vec3D inward = Vec3D(-f.x, -f.y, 0.0) * (1.0 / std::hypot(f.x, f.y));
            double dB = 1e30;
            for (const auto& [key, ids] : crackNodes) {
                const Vec3D p = at(ids[0]);
                const Vec3D d = p - f;
                const double along = d.Dot(inward);
                if (along <= 1e-9 || (d - inward * along).Length() > 1e-6 * a) continue;
                dB = std::min(dB, along);
            }
            if (dB > a) continue;
            double codB = 0.0, codC = 0.0;
            if (!opening(f + inward * dB, codB) || !opening(f + inward * (4.0 * dB), codC)) continue;
            const double l = 4.0 * dB;
            const double k = ePrime / 8.0 * std::sqrt(2.0 * pi / l) * (4.0 * codB - codC);
            worst = std::max(worst, std::fabs(k / expected - 1.0));
            EXPECT_NEAR(k, expected, 0.05 * expected) << "front node " << tip << " at " << f.x << " " << f.y;
            ++measured;
        }
    EXPECT_GT(measured, 8);
    RecordProperty("worst_relative_K_error", std::to_string(worst));
    std::printf("penny K_I: %d front nodes, expected %.4f, worst relative error %.4f\n", measured, expected, worst);
}

}  // namespace
