// The template pages' values and sections: ring radii against their closed form, the crack page's
// load and store rules case by case, the notch section against the sizing written out by hand, the
// values the notch sizing cannot take (checked under a watchdog so a hang fails), and the meshing
// parameters page's material rules.
#include "gui/flaws/models/template_config.hpp"
#include "testsupport/cpu_time.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <numbers>
#include <sstream>

namespace {

using KTools::List;
using KTools::String;
using KTools::Vec3D;
using namespace TemplateConfig;

constexpr double kPi = std::numbers::pi;

// Runs `work` on a thread of its own and fails when it does not return within seconds.
template <class F>
auto UnderWatchdog(F work)
{
    // The async policy forces a thread of its own. A deferred call would not run before get(), so
    // the wait below would bound nothing.
    auto future = std::async(std::launch::async, work);
    const auto status = future.wait_for(std::chrono::seconds(120));  // a hang's bound, not a pace
    // The test ends the process here instead of returning, because the destructor of a future from
    // std::async waits for its thread and would hang along with the call.
    if (status != std::future_status::ready) {
        ADD_FAILURE() << "did not return";
        std::abort();  // a hung call cannot be joined
    }
    return future.get();
}

TEST(TemplateConfigRings, RadiiFollowTheGeometricSum)
{
    struct Case {
        int n;
        double q;
        List<double> expected;
    };
    // The rule is (q^k - 1) / (q^N - 1), so q = 2 with 3 rings gives 1/7, 3/7 and 7/7. At q = 1
    // that quotient is 0/0, and the expected radii are then the equal steps k / N.
    const Case cases[] = {
        {3, 2.0, {1.0 / 7.0, 3.0 / 7.0, 1.0}},
        {3, 1.0, {1.0 / 3.0, 2.0 / 3.0, 1.0}},
        {1, 5.0, {1.0}},
        // q = 1/2: (q^k - 1) / (q^N - 1) = (1 - 2^-k) / (1 - 2^-4)
        {4, 0.5, {0.5 / 0.9375, 0.75 / 0.9375, 0.875 / 0.9375, 1.0}},
    };
    for (const Case& c : cases) {
        const List<double> r = RingRadii(c.n, c.q);
        // The counts must match before the loop, which runs to the count of r but also indexes the
        // expected list.
        ASSERT_EQ(r.Count(), c.expected.Count());
        for (int i = 0; i < r.Count(); ++i) EXPECT_NEAR(r[i], c.expected[i], 1e-12) << c.n << " " << c.q << " " << i;
    }
    EXPECT_EQ(RingRadii(0, 2.0).Count(), 0);
}

TEST(TemplateConfigRings, FullSectionClosesAndLeavesTheCrackLineOpen)
{
    // Eight steps around a full turn need nine points per ring, the first and the last both at
    // (-r, 0). Only seven radial lines are expected, since those at -pi and pi would lie on the
    // crack itself.
    const CrackSection s = CrackSectionLines(3, 8, 1.0, false);
    ASSERT_EQ(s.rings.Count(), 3);
    ASSERT_EQ(s.radials.Count(), 7);
    for (int i = 0; i < 3; ++i) {
        const double r = (i + 1) / 3.0;
        ASSERT_EQ(s.rings[i].Count(), 9);
        EXPECT_NEAR(s.rings[i][0].x, -r, 1e-12);
        EXPECT_NEAR(s.rings[i][8].x, -r, 1e-12);
        EXPECT_NEAR(s.rings[i][8].y, 0.0, 1e-12);
        for (int j = 0; j < 9; ++j) EXPECT_NEAR(std::hypot(s.rings[i][j].x, s.rings[i][j].y), r, 1e-12);
    }
    // Radial line j at t = j pi/4 - pi: from the origin through the three rings.
    for (int j = 1; j <= 7; ++j) {
        // j counts angular steps from 1 while the list counts from 0. Each line has four points:
        // the origin and one per ring, so line[3] lies on the outer ring of radius 1.
        const List<Vec3D>& line = s.radials[j - 1];
        ASSERT_EQ(line.Count(), 4);
        EXPECT_EQ(line[0].x, 0.0);
        const double t = j * kPi / 4.0 - kPi;
        EXPECT_NEAR(line[3].x, std::cos(t), 1e-12);
        EXPECT_NEAR(line[3].y, std::sin(t), 1e-12);
        // This would catch a line for j = 0 or j = 8, whose outer end is (-1, 0).
        EXPECT_FALSE(line[3].x < -0.999 && std::abs(line[3].y) < 1e-9) << "a radial line on the crack";
    }
}

TEST(TemplateConfigRings, SymmetricSectionIsHalfWithEightRadials)
{
    // Here the eight steps cover only the half turn from -pi to 0. Dropping the line at -pi, which
    // is the crack, leaves eight radials, one more than in the full section.
    const CrackSection s = CrackSectionLines(2, 8, 2.0, true);
    ASSERT_EQ(s.radials.Count(), 8);
    // The last radial line lies at angle 0 on the outer ring.
    EXPECT_NEAR(s.radials[7][2].x, 1.0, 1e-12);
    // Index 2 is the outer ring because point 0 of each radial line is the origin.
    EXPECT_NEAR(s.radials[7][2].y, 0.0, 1e-12);
    // t runs from -pi to 0: every point of the half template lies at y <= 0.
    for (int i = 0; i < s.rings.Count(); ++i)
        for (int j = 0; j < s.rings[i].Count(); ++j) EXPECT_LE(s.rings[i][j].y, 1e-12);
    // With q = 2 and two rings the inner radius is (2 - 1) / (4 - 1) = 1/3, and the first point
    // sits at t = -pi, hence the minus sign.
    EXPECT_NEAR(s.rings[0][0].x, -1.0 / 3.0, 1e-12);
}

TEST(TemplateConfigRings, NoSectionForCountsOrRatiosThatGiveNone)
{
    EXPECT_EQ(CrackSectionLines(0, 8, 1.0, false).rings.Count(), 0);
    EXPECT_EQ(CrackSectionLines(3, 0, 1.0, false).rings.Count(), 0);
    // q = -1 with an even ring count: q^N - 1 is 0.
    EXPECT_EQ(CrackSectionLines(2, 8, -1.0, false).rings.Count(), 0);
    // NaN compares false with everything, so it needs a case of its own beside the zero
    // denominator above.
    EXPECT_EQ(CrackSectionLines(3, 8, std::nan(""), false).rings.Count(), 0);
    // These counts would ask for about 10^10 ring points. The section has to be refused before any
    // of them is built, and the watchdog turns an attempt to build them into a failure.
    EXPECT_EQ(UnderWatchdog([] { return CrackSectionLines(100000, 100000, 1.0, false).rings.Count(); }), 0);
}

TEST(TemplateConfigCrack, LoadAndStoreByElementKind)
{
    // A tetrahedral template maps to kind 2 for both the elements and the front, and the two go
    // together: front kind 2 is not valid with element kind 0.
    TemplateParams tet;
    tet.tet_elems = true;
    const CrackValues t = LoadCrack(tet);
    EXPECT_EQ(t.elem_kind, 2);
    EXPECT_EQ(t.front_kind, 2);
    EXPECT_FALSE(t.quarter_points);
    EXPECT_FALSE(t.blunting);
    EXPECT_TRUE(CrackValid(t.elem_kind, t.front_kind));
    // Bricks chosen over the tetrahedral values: no front kind until one is picked.
    EXPECT_FALSE(CrackValid(0, 2));
    EXPECT_TRUE(CrackValid(0, 0));
    EXPECT_TRUE(CrackValid(0, 1));

    // Blunting is not a field of the record. It is read from a collapsed brick front that is not
    // constrained, and while it holds the quarter points load as off even though the record has
    // them on.
    TemplateParams blunt;
    blunt.front_elem_type = TemplateParams::COLLAPSED_BRICK;
    blunt.constrained_front = false;
    blunt.use_qrtr_points = true;
    CrackValues b = LoadCrack(blunt);
    EXPECT_EQ(b.front_kind, 0);
    EXPECT_TRUE(b.blunting);
    EXPECT_FALSE(b.quarter_points);
    b.quarter_points = true;  // the box was on before
    TemplateParams out = blunt;
    // The store must apply the same exclusion as the load, so a quarter point tick left over from
    // before does not reach the record while blunting is on.
    StoreCrack(b, out);
    EXPECT_FALSE(out.use_qrtr_points);
    EXPECT_FALSE(out.constrained_front);
    EXPECT_EQ(out.front_elem_type, TemplateParams::COLLAPSED_BRICK);

    // Both starting constraints are tried because a wedge store has to leave the constraint as it
    // found it. With one value alone, a store that always wrote that value would pass too.
    for (const bool constrained : {true, false}) {
        TemplateParams wedge;
        wedge.constrained_front = constrained;
        CrackValues w = LoadCrack(wedge);
        w.front_kind = 1;
        w.blunting = true;  // not shown for wedges: no effect on the constraint
        w.quarter_points = false;
        TemplateParams o = wedge;
        StoreCrack(w, o);
        EXPECT_EQ(o.constrained_front, constrained);
        EXPECT_EQ(o.front_elem_type, TemplateParams::WEDGE);
        EXPECT_FALSE(o.use_qrtr_points);
    }

    CrackValues toTet = LoadCrack(TemplateParams());
    toTet.elem_kind = 2;
    toTet.num_rings = 5;
    toTet.prog_ratio = 1.5;
    // The target starts with an unconstrained front and a radius of its own. Storing tetrahedra
    // must override the first, while the radii are not among the values this store writes and have
    // to survive.
    TemplateParams o;
    o.constrained_front = false;
    o.radii = {0.25};
    StoreCrack(toTet, o);
    EXPECT_TRUE(o.tet_elems);
    EXPECT_TRUE(o.constrained_front);
    EXPECT_EQ(o.front_elem_type, TemplateParams::TET);
    EXPECT_FALSE(o.use_qrtr_points);
    EXPECT_EQ(o.num_rings, 5);
    EXPECT_EQ(o.prog_ratio, 1.5);
    ASSERT_EQ(o.radii.Count(), 1);
    EXPECT_EQ(o.radii[0], 0.25);
}

// q = (2 + cΔ) / (2 - cΔ) with Δ = (π - β) / m: the sizing written out.
double OuterRadius(double rho, double beta, double c, int rings, int arc)
{
    // For rho = 1, beta = 0, c = 1, 3 rings and 6 arc steps, the step is about 0.524, q is 2.524 /
    // 1.476 = 1.709 and the outer radius is about 4.99. The formula needs c times the step below
    // 2, or q loses its meaning as a growth ratio.
    const double step = (kPi - beta) / arc;
    const double q = (2.0 + c * step) / (2.0 - c * step);
    return rho * std::pow(q, rings);
}

TEST(TemplateConfigNotch, FreshCopyIsCorrected)
{
    TemplateParams p;
    p.notch_num_on_arc = 3;
    p.notch_num_rings = 0;
    p.notch_total_radius = 0.0;
    // The counts have to be corrected before the radius is derived: 3 arc steps become 4 and 0
    // rings become 1, and the expected radius is computed from those corrected numbers.
    PrepareNotchParams(p, 0.5, 0.2, 1.0);
    EXPECT_EQ(p.notch_num_on_arc, 4);
    EXPECT_EQ(p.notch_num_rings, 1);
    EXPECT_NEAR(p.notch_total_radius, OuterRadius(0.5, 0.2, 1.0, 1, 4), 1e-12);

    // A root radius of 0 leaves nothing to scale, so the call must come back and keep the stored
    // total radius, even a negative one.
    TemplateParams bad;
    bad.notch_total_radius = -1.0;
    UnderWatchdog([&bad] {
        PrepareNotchParams(bad, 0.0, 0.0, 1.0);
        return 0;
    });
    EXPECT_EQ(bad.notch_total_radius, -1.0);
}

TEST(TemplateConfigNotch, SectionsOfTheThreeModes)
{
    NotchValues v;
    v.spec_mode = TemplateParams::NRING_AND_NARC;
    v.nring_and_narc_rings = 3;
    v.nring_and_narc_arc = 5;  // odd: one more
    auto s = NotchSection(1.0, 0.0, v);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->num_on_arc, 6);
    EXPECT_EQ(s->num_rings, 3);
    // The expected radius uses 6 arc steps, which shows that the sizing runs on the corrected
    // count and not on the 5 entered.
    EXPECT_NEAR(s->total_radius, OuterRadius(1.0, 0.0, 1.0, 3, 6), 1e-12);

    v.spec_mode = TemplateParams::RADIUS_AND_NARC;
    v.radius_and_narc_arc = 2;  // below 4: 4
    // The radius is built from 5 rings on 4 arc steps, so the sizing has to find 5 again as the
    // ring count. It can do so only if the entered 2 has become 4 first.
    v.radius_and_narc_radius = OuterRadius(1.0, 0.0, 1.0, 5, 4);
    s = NotchSection(1.0, 0.0, v);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->num_on_arc, 4);
    EXPECT_EQ(s->num_rings, 5);

    v.spec_mode = TemplateParams::NRING_AND_RADIUS;
    v.nring_and_radius_rings = 2;
    // This is the inverse problem: rings and radius are given and the arc steps are sought. The
    // radius comes from 8 steps, so 8 is the answer to recover.
    v.nring_and_radius_radius = OuterRadius(2.0, 0.5, 1.0, 2, 8);
    s = NotchSection(2.0, 0.5, v);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->num_on_arc, 8);
    EXPECT_NEAR(s->total_radius, OuterRadius(2.0, 0.5, 1.0, 2, 8), 1e-9);
}

TEST(TemplateConfigNotch, CorrectionsApplyOnceToTheChosenMode)
{
    NotchValues v;
    v.spec_mode = TemplateParams::NRING_AND_NARC;
    v.nring_and_narc_rings = 0;
    v.nring_and_radius_rings = 0;  // another mode's field: kept
    v.circ_aspect = -2.0;
    // The second argument is the stored total radius, used as the fallback for a radius that is
    // not positive. In this mode no radius is entered, so just the ring count (0 to 4) and the
    // aspect (-2 to 1) change.
    EXPECT_TRUE(CorrectNotchRequest(v, 3.0));
    EXPECT_EQ(v.nring_and_narc_rings, 4);
    EXPECT_EQ(v.nring_and_radius_rings, 0);
    EXPECT_EQ(v.circ_aspect, 1.0);
    // A second call on corrected values must report no change, so that repeating the correction
    // comes to rest.
    EXPECT_FALSE(CorrectNotchRequest(v, 3.0));

    v.spec_mode = TemplateParams::RADIUS_AND_NARC;
    v.radius_and_narc_radius = 0.0;
    EXPECT_TRUE(CorrectNotchRequest(v, 3.0));
    EXPECT_EQ(v.radius_and_narc_radius, 3.0);

    // A stored total radius that is itself not positive: one change, then none.
    v.spec_mode = TemplateParams::NRING_AND_RADIUS;
    v.nring_and_radius_radius = 0.0;
    // The fallback of -1 is no better than the 0 it replaces. The correction still settles after
    // one change, and it is left to the sizing to refuse the result.
    EXPECT_TRUE(CorrectNotchRequest(v, -1.0));
    EXPECT_FALSE(CorrectNotchRequest(v, -1.0));
    EXPECT_FALSE(NotchSection(1.0, 0.0, v).has_value());
}

TEST(TemplateConfigNotch, ValuesTheSizingCannotTakeGiveNoSectionAtOnce)
{
    struct Case {
        const char* what;
        double rho;
        double aspect;
        int arc;
    };
    // In the last row cΔ is about 7.85, so the growth ratio (2 + cΔ) / (2 - cΔ) comes out near
    // -1.68 and no number of rings can reach a larger radius.
    const Case cases[] = {
        {"radius zero", 0.0, 1.0, 16},
        {"radius negative", -0.5, 1.0, 16},
        {"radius not a number", std::nan(""), 1.0, 16},
        // Δ = π/4 on 4 steps: cΔ = 2.5π/4 ≈ 1.96 sizes, 10 π/4 does not.
        {"angular size times aspect above 2", 1.0, 10.0, 4},
    };
    for (const Case& c : cases) {
        for (const int mode : {0, 1, 2}) {
            // The arc and radius fields of several modes are filled together, so each case reaches
            // whichever field the mode under test reads.
            NotchValues v;
            v.spec_mode = mode;
            v.circ_aspect = c.aspect;
            v.radius_and_narc_arc = c.arc;
            v.nring_and_narc_arc = c.arc;
            v.radius_and_narc_radius = 3.0;
            v.nring_and_radius_radius = 3.0;
            // The sizing runs on another thread, so the time is taken for the whole process. CPU
            // time also keeps a busy machine from failing the limit.
            const double start = KelTest::ProcessCpuSeconds();
            const bool got = UnderWatchdog([&] { return NotchSection(c.rho, 0.0, v).has_value(); });
            const double seconds = KelTest::ProcessCpuSeconds() - start;
            EXPECT_LT(seconds, 1.0) << c.what;
            // Mode 2 takes its arc steps from the radius, so its angular size never reaches 2 / c.
            if (mode == 2 && c.rho > 0.0)
                continue;
            EXPECT_FALSE(got) << c.what << " mode " << mode;
        }
    }
    // The accepted side of the limit: 2 - cΔ is still about 0.037, which gives a huge but finite
    // growth ratio near 109.
    NotchValues fine;
    fine.circ_aspect = 2.5;
    fine.nring_and_narc_arc = 4;
    EXPECT_TRUE(NotchSection(1.0, 0.0, fine).has_value());
}

TEST(TemplateConfigNotch, MeshOutlinesAreClosedAndInsideTheOuterRadius)
{
    NotchValues v;
    v.nring_and_narc_rings = 3;
    v.nring_and_narc_arc = 8;
    const auto s = NotchSection(1.0, 0.3, v);
    ASSERT_TRUE(s.has_value());
    std::ostringstream log;
    const auto mesh = NotchSectionMesh(*s, log);
    ASSERT_TRUE(mesh.has_value());
    const auto outlines = NotchMeshOutlines(*mesh, *s);
    ASSERT_GT(outlines.Count(), 0);
    for (int i = 0; i < outlines.Count(); ++i) {
        const List<Vec3D>& poly = outlines[i];
        // A closed outline repeats its first point at the end, so even a triangle has four
        // entries. Index -1 is the last one, and the ends are compared exactly because they must
        // be the same point, not merely near.
        ASSERT_GE(poly.Count(), 4);
        EXPECT_EQ(poly[0].x, poly[-1].x);
        EXPECT_EQ(poly[0].y, poly[-1].y);
        for (int k = 0; k < poly.Count(); ++k) {
            const double r = std::hypot(poly[k].x, poly[k].y);
            // The slack is relative to each radius, to allow for rounding in points that lie on
            // the outer circle or on the root.
            EXPECT_LE(r, s->total_radius * (1.0 + 1e-9));
            EXPECT_GE(r, 1.0 * (1.0 - 1e-9));  // nothing inside the root
            EXPECT_EQ(poly[k].z, 0.0);
        }
    }
    // A section far too fine to draw is sized but not meshed, and at once.
    NotchValues huge;
    // 9000 rings by 9000 arc steps make about 81 million cells. The small aspect keeps q so near 1
    // that the outer radius is only about 1.003, so the sizing itself succeeds and only the
    // meshing is refused.
    huge.nring_and_narc_rings = 9000;
    huge.nring_and_narc_arc = 9000;
    huge.circ_aspect = 0.001;
    const auto hs = NotchSection(1.0, 0.0, huge);
    ASSERT_TRUE(hs.has_value());
    EXPECT_TRUE(NotchSectionTooFine(*hs));
    EXPECT_FALSE(UnderWatchdog([&] { return NotchSectionMesh(*hs, log).has_value(); }));
}

TEST(TemplateConfigNotch, StoreWritesTheChosenModeOnly)
{
    TemplateParams in;
    in.notch_num_rings = 7;
    in.notch_num_on_arc = 12;
    in.notch_total_radius = 5.0;
    in.notch_param_type = TemplateParams::RADIUS_AND_NARC;
    in.tet_elems = true;
    // Tetrahedra are element kind 1 on the notch page but 2 on the crack page, so the two codes
    // must not be mixed. The stored counts are loaded into the fields of the other modes too, as
    // the 7 rings show.
    NotchValues v = LoadNotch(in);
    EXPECT_EQ(v.elem_kind, 1);
    EXPECT_EQ(v.spec_mode, 0);
    EXPECT_EQ(v.nring_and_radius_rings, 7);
    v.radius_and_narc_radius = 6.0;
    v.radius_and_narc_arc = 20;
    v.nring_and_narc_rings = 99;  // another mode: not stored
    v.elem_kind = 0;
    TemplateParams out = in;
    StoreNotch(v, out);
    EXPECT_EQ(out.notch_num_rings, 7);
    EXPECT_EQ(out.notch_total_radius, 6.0);
    EXPECT_EQ(out.notch_num_on_arc, 20);
    EXPECT_FALSE(out.tet_elems);

    // A mode that stands for no parameter type must write nothing. The 6.0 still held in v would
    // show up in the total radius if the store fell back to some mode.
    v.spec_mode = 9;
    TemplateParams other = in;
    StoreNotch(v, other);
    EXPECT_EQ(other.notch_param_type, TemplateParams::RADIUS_AND_NARC);
    EXPECT_EQ(other.notch_total_radius, 5.0);
}

TEST(TemplateConfigMeshParams, InclusionMaterialByName)
{
    const List<String> ab = {String("A"), String("B")};
    struct Case {
        const char* record;
        List<String> materials;
        bool fill;
        int index;
        const char* stored;
    };
    // Here index is the list position the load picks and stored is the name the store writes back.
    // An empty record name means no filling, yet an index is still picked, ready for the box to be
    // ticked.
    const Case cases[] = {
        {"A", ab, true, 0, "A"},
        {"C", ab, true, 1, "B"},  // not in the model: the last one listed
        {"", ab, false, 1, ""},
        {"A", {String("A"), String("A")}, true, 1, "A"},  // the last match wins
        {"Steel", {}, true, -1, "Steel"},                 // no list entry: the record's name kept
    };
    for (const Case& c : cases) {
        Msh3D::MeshParams p;
        p.inclusion_mat_name = c.record;
        const MeshParamsValues v = LoadMeshParams(p, c.materials);
        EXPECT_EQ(v.fill_inclusions, c.fill) << c.record;
        EXPECT_EQ(v.fill_material, c.index) << c.record;
        Msh3D::MeshParams out;
        // The record's name is passed along with the list, since without a list entry it is the
        // only name left to write.
        StoreMeshParams(v, c.materials, p.inclusion_mat_name, out);
        EXPECT_EQ(out.inclusion_mat_name, String(c.stored)) << c.record;
    }
    Msh3D::MeshParams p;
    p.inclusion_mat_name = "A";
    MeshParamsValues v = LoadMeshParams(p, ab);
    // Unticking the box is stored as an empty name, because the record has no flag of its own for
    // filling.
    v.fill_inclusions = false;
    StoreMeshParams(v, ab, "A", p);
    EXPECT_TRUE(p.inclusion_mat_name.IsEmpty());
    v.fill_inclusions = true;
    // With materials listed, -1 means the last of them, here B. With an empty list, as in the
    // Steel case above, the same index keeps the record's name.
    v.fill_material = -1;  // from the end
    StoreMeshParams(v, ab, "A", p);
    EXPECT_EQ(p.inclusion_mat_name, String("B"));
}

TEST(TemplateConfigMeshParams, EveryValueStoredAsEnteredAndAnUnknownMesherKept)
{
    Msh3D::MeshParams in;
    // 7 matches no known mesher. The load passes it through, and the store then leaves the
    // target's own choice, which is OWN in a fresh record.
    in.volume_meshing = 7;
    in.max_generated_elems = -3;
    in.ansys_executable = "";
    in.abaqus_executable = "my abaqus";
    in.ansys_license = "x y";
    in.surf_ref_bdry_factor = 1.7;
    in.do_all_planar_surf_mesh = true;
    MeshParamsValues v = LoadMeshParams(in, {});
    EXPECT_EQ(v.volume_mesher, 7);
    Msh3D::MeshParams out;
    StoreMeshParams(v, {}, "", out);
    EXPECT_EQ(out.volume_meshing, Msh3D::MeshParams::OWN);  // the record's own choice stays
    // A negative limit and an empty executable name come back unchanged, so the store does no
    // range check or default filling of its own.
    EXPECT_EQ(out.max_generated_elems, -3);
    EXPECT_EQ(out.ansys_executable, String(""));
    EXPECT_EQ(out.abaqus_executable, String("my abaqus"));
    EXPECT_EQ(out.ansys_license, String("x y"));
    EXPECT_EQ(out.surf_ref_bdry_factor, 1.7);
    EXPECT_TRUE(out.do_all_planar_surf_mesh);
    v.volume_mesher = 2;
    v.write_files_only = true;
    StoreMeshParams(v, {}, "", out);
    EXPECT_EQ(out.volume_meshing, Msh3D::MeshParams::ABAQUS);
    EXPECT_TRUE(out.write_files_only);
}

}  // namespace
