// The resolved tables on an isotropic crystal under mode I with the crack plane normal to a cube
// axis, where Williams' near-tip stresses on the sampling ray of each direction, projected on the
// slip plane by this test, give every value; the column layouts, load-step selection, reversal
// and the empty and failing cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/app/file_output_table.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fracture/williams_resolution.hpp"
#include "testsupport/near.hpp"

namespace {

using KCore::KELCore;
using KTools::String;
using KTools::Vec3D;
using MatProps = KTools::FemModel::MatProps;
using Table = std::unique_ptr<FileOutputTable>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kNu = 0.3;
constexpr double kNu2 = 0.1;
// Cut short of 180/pi on purpose of matching the tables: the full value 57.2957795131 differs by
// about 5e-11 relative, which the 1e-12 tolerance on the "Alpha" columns would reject. Angles
// compared with a table must use this constant.
constexpr double kDegrees = 57.29577951;  // the tables' degrees per radian
// The positions along the front are written as i / 4.0 here and in the tests, which is i /
// (kPoints - 1). A change of this count needs the same change there, or the last point no longer
// lies at 1.
constexpr int kPoints = 5;

// The crystal slip table, written out here: plane normals, slip directions, the column texts.
const Vec3D kNormals[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
// Row p belongs to normal p, and each direction lies in its plane, e.g. (1,-1,-1).(1,1,0) = 0. The
// signs matter, since the listed direction is the forward sense. Entry j of each row has its zero
// in component j, which the symmetry groups of the first test build on.
const Vec3D kSlips[4][3] = {
    {{0, 1, -1}, {-1, 0, 1}, {1, -1, 0}},
    {{0, -1, 1}, {-1, 0, -1}, {1, 1, 0}},
    {{0, 1, 1}, {1, 0, -1}, {-1, -1, 0}},
    {{0, -1, -1}, {1, 0, 1}, {-1, 1, 0}},
};
// Indexed like the normals. A column name is the quantity followed by plane and direction without
// a separator, so "Krss" with plane 0 and slip 2 reads "Krss(111)[1-10]".
const char* const kPlaneNames[4] = {"(111)", "(1-1-1)", "(-11-1)", "(-1-11)"};
const char* const kSlipNames[4][3] = {
    {"[01-1]", "[-101]", "[1-10]"},
    {"[0-11]", "[-10-1]", "[110]"},
    {"[011]", "[10-1]", "[-1-10]"},
    {"[0-1-1]", "[101]", "[-110]"},
};
const unsigned kPlaneFlags[4] = {KELCore::kResSppp, KELCore::kResSpnn, KELCore::kResSnpn, KELCore::kResSnnp};
constexpr unsigned kAllPlanes = KELCore::kResSppp | KELCore::kResSpnn | KELCore::kResSnpn | KELCore::kResSnnp;

using Resolved = KelTest::ResolvedTraction;

// Williams' mode I stresses on the sampling ray of the direction n resolved on the plane of
// unit normal m (KelTest::WilliamsResolved, plane strain).
Resolved Williams(const Vec3D& m, const Vec3D& n, double KI, double nu = kNu)
{
    return KelTest::WilliamsResolved(m, n, KI, nu);
}

// A vanishing normal part gives the ratio 0 instead of a division by zero. The tables are expected
// to do the same, as the shear-only entry of the crack path shows.
double RatioOf(const Resolved& r) { return r.normal == 0.0 ? 0.0 : r.shear / r.normal; }

// Slip-system values in a sense: 1 forward, 2 reverse, 0 the larger of both, per quantity.
struct SystemValues {
    double shear, normal, ratio;
};

SystemValues SlipValues(int plane, int slip, int sense, double KI)
{
    // Normals and directions are tabulated as integers and have to be unit vectors before they are
    // resolved. The reverse sense is resolved anew with the opposite direction, because that moves
    // the sampling ray as well; it is not the forward result with its sign changed.
    const Vec3D m = kNormals[plane].Normalized(), s = kSlips[plane][slip].Normalized();
    const Resolved fwd = Williams(m, s, KI), rev = Williams(m, s * -1.0, KI);
    if (sense == 1) return {fwd.shear, fwd.normal, RatioOf(fwd)};
    if (sense == 2) return {rev.shear, rev.normal, RatioOf(rev)};
    // Each maximum is taken by itself, so the three numbers may come from different senses. With
    // forward shear 2, normal 4 and reverse shear 1, normal 1 the result is 2, 4 and the ratio 1,
    // not 2/4.
    return {std::max(fwd.shear, rev.shear), std::max(fwd.normal, rev.normal), std::max(RatioOf(fwd), RatioOf(rev))};
}

// KI of point i at results step s: distinct per point and step, so rows and steps show.
double KIOf(int i, int s) { return (i + 1.0) * (s == 0 ? 2.0 : 3.0); }

// Load steps 1 and 2, one results step each.
LoadStepMap TwoLoadSteps()
{
    LoadStepMap map;
    // With one results step per load step, load step n is entry n - 1 of a point's factors, which
    // is how the tests index them. Load step 3 is the first one beyond this map.
    map.AddSubStep(1, 1);
    map.AddSubStep(2, 1);
    return map;
}

// Gives the core a fresh model with two isotropic materials, each in a section of its own.
// Material 1 is the one the front tests expect; material 2 differs in its Poisson ratio, so that a
// table resolved with the wrong material shows other values.
void AddIsotropicModel(KELCore& core)
{
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    MatProps* mat = KelTest::ModelsOf(core).model->AddMatProps(1);
    KTools::FemModel::Section* section = KelTest::ModelsOf(core).model->AddSection(1);
    section->material = 1;
    // Without a coordinate system the crystal axes are the model axes. The expected values rely on
    // it, since they use the plane normals unrotated.
    section->coordSys = -1;
    mat->Set(MatProps::kYoungsModulus, 0, 200e3, 20.0);
    mat->Set(MatProps::kMajorPoisson, 0, kNu, 20.0);
    // A second section of another Poisson ratio, for a material id that is passed on.
    MatProps* other = KelTest::ModelsOf(core).model->AddMatProps(2);
    KTools::FemModel::Section* second = KelTest::ModelsOf(core).model->AddSection(2);
    second->material = 2;
    second->coordSys = -1;
    other->Set(MatProps::kYoungsModulus, 0, 100e3, 20.0);
    other->Set(MatProps::kMajorPoisson, 0, kNu2, 20.0);
}

// One crack step, one front of five points along z with the model axes as front axes: the crack
// plane is normal to the cube axis y of a crystal without a coordinate system.
std::unique_ptr<KELCore> FrontCore(int points = kPoints, int mask = FrontPoint::kNPos | FrontPoint::kKs |
                                                                    FrontPoint::kCoord | FrontPoint::kAxes)
{
    auto core = std::make_unique<KELCore>();
    AddIsotropicModel(*core);
    KelTest::GrowthOf(*core).crackGrowth = std::make_unique<CrackGrowth>();
    CrackGrowth& history = *KelTest::GrowthOf(*core).crackGrowth;
    // The front has to exist before the loop appends to steps[0].fronts[0].
    history.EnsureFront(0, 0);
    for (int i = 0; i < points; ++i) {
        FrontPoint p;
        // The mask tells which members of the point count as given. The front axes are marked as
        // given but left at their defaults, which the tests take to be the model axes.
        p.mask = mask;
        p.NPos = i / 4.0;
        p.Coord = Vec3D(1.0, 0.0, 0.25 * i);
        // Without the factor bit the list stays empty too, so mask and data agree. Otherwise the
        // point gets one entry per results step, pure mode I: point 2 holds KI = 6 and then 9.
        if ((mask & FrontPoint::kKs) != 0)
            for (int s = 0; s < 2; ++s) p.Ks.Append(Vec3D(KIOf(i, s), 0.0, 0.0));
        history.steps[0].fronts[0].points.Append(p);
    }
    // The map is set for crack step 0 and matches the two factor entries of each point. The test
    // of a history without factors replaces it by an empty one.
    history.SetLoadStepMap(0, TwoLoadSteps());
    return core;
}

// The printed form of a whole table, header lines included, so that two tables can be compared in
// one expectation. Differences below the printed digits do not show.
std::vector<std::string> Lines(FileOutputTable& table)
{
    std::vector<std::string> out;
    for (const String& line : table.Format(FileOutputTable::kCommas)) out.emplace_back(line.CStr());
    return out;
}

// The names of columns 0 .. count - 1, by default up to the last column.
std::vector<std::string> Names(const FileOutputTable& table, int count = -1)
{
    std::vector<std::string> out;
    // The default relies on the last column, which only cells raise. For a table with headers but
    // no rows the caller must pass a count, or the list comes out empty.
    const int n = count < 0 ? table.LastColumn() + 1 : count;
    for (int c = 0; c < n; ++c) out.emplace_back(table.GetColumnLabel(c).CStr());
    return out;
}

int ColumnOf(const FileOutputTable& table, const std::string& name)
{
    // The whole label must match, so "Alpha" does not find "Alpha(111)". An unknown name records a
    // failure and yields column 0, which lets the test run on; value mismatches that follow such a
    // failure are only its consequence.
    for (int c = 0; c <= table.LastColumn(); ++c)
        if (name == table.GetColumnLabel(c).CStr()) return c;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

double Cell(const FileOutputTable& table, int row, const std::string& name)
{
    return table.GetCellValue(row, ColumnOf(table, name));
}

// The plane's first in-plane axis of the largest-shear search and the second, m x u.
void PlaneAxes(const Vec3D& m, Vec3D& u, Vec3D& w)
{
    // The axis u is horizontal (no y part) and its x part is never positive: (111) gives
    // (-1,0,1)/sqrt(2), (1-1-1) gives (-1,0,-1)/sqrt(2). For (111) w is then (1,-2,1)/sqrt(6). A
    // normal along y would make the length zero; none of the four planes has one.
    const double len = std::sqrt(m.x * m.x + m.z * m.z);
    u = m.z < 0.0 ? Vec3D(m.z / len, 0.0, -m.x / len) : Vec3D(-m.z / len, 0.0, m.x / len);
    w = m.Cross(u);
}

// Checks the slip-system columns in two ways: against Williams' field for each system, then
// against each other by the symmetries of mode I, which need no closed formula. The second check
// uses only table values and so also covers the labels.
TEST(ResolvedTables, TwelveSlipSystemsUnderModeIAreWilliamsProjectedInTheirGroups)
{
    auto core = FrontCore();
    const unsigned quantities = KELCore::kResKrss | KELCore::kResKrns | KELCore::kResRrat;
    // Pairs of sense flags and the sense the table must show. No flag reads as the larger of both,
    // forward wins over reverse when both are set, and reverse wins over the request for the
    // larger.
    const struct {
        unsigned senseFlags;
        int sense;
    } senses[] = {{0, 0}, {KELCore::kResMax, 0}, {KELCore::kResFwd, 1}, {KELCore::kResRev, 2},
                  {KELCore::kResFwd | KELCore::kResRev, 1}, {KELCore::kResRev | KELCore::kResMax, 2}};
    for (const auto& c : senses) {
        SCOPED_TRACE(c.senseFlags);
        Table table = core->GetResolvedSifTable(0, 0, 1, -1, kAllPlanes | quantities | c.senseFlags, Units(), Units());
        // Four planes with three directions and three quantities make 36 columns after "NCoord" in
        // column 0, so the last index is 36. Both sizes are asserted, because the cells read below
        // would otherwise not exist.
        ASSERT_EQ(table->LastColumn(), 36);
        ASSERT_EQ(table->LastRow(), kPoints - 1);
        // The table of the other sense serves the mirror check of the one-sense cases, where an
        // image direction can be the listed one reversed.
        const unsigned oppositeSense = c.sense == 1 ? KELCore::kResRev : KELCore::kResFwd;
        const Table opposite = core->GetResolvedSifTable(0, 0, 1, -1, kAllPlanes | quantities | oppositeSense, Units(),
                                                         Units());
        for (int i = 0; i < kPoints; ++i) {
            // The groups the slip table predicts: by symmetry of the mode I field about the crack
            // plane and the plane x-y, every direction with the same zero component resolves alike.
            double group[3] = {-1.0, -1.0, -1.0};
            for (int p = 0; p < 4; ++p) {
                for (int j = 0; j < 3; ++j) {
                    const std::string suffix = std::string(kPlaneNames[p]) + kSlipNames[p][j];
                    SCOPED_TRACE(suffix);
                    const SystemValues truth = SlipValues(p, j, c.sense, KIOf(i, 0));
                    const double krss = Cell(*table, i, "Krss" + suffix);
                    EXPECT_TRUE(KelTest::Near(krss, truth.shear, 1e-12, 1e-12));
                    EXPECT_TRUE(KelTest::Near(Cell(*table, i, "Krns" + suffix), truth.normal, 1e-12, 1e-12));
                    EXPECT_TRUE(KelTest::Near(Cell(*table, i, "Krss/ns" + suffix), truth.ratio, 1e-12, 1e-12));
                    // Both senses: the three classes of direction by their zero component.
                    const Vec3D& s = kSlips[p][j];
                    // Picks the group from the exact integer components: (0,1,-1) falls into group
                    // 0, (1,-1,0) into group 2.
                    const int zero = s.x == 0 ? 0 : s.y == 0 ? 1 : 2;
                    // The groups hold only for the larger of both senses. In a single sense two
                    // members may be listed with opposite orientation and then differ.
                    if (c.sense != 0) continue;
                    // The first system met in a group sets the reference for the other three. The
                    // start value -1 marks an empty group, which no absolute value can be mistaken
                    // for.
                    if (group[zero] < 0.0) group[zero] = std::fabs(krss);
                    EXPECT_TRUE(KelTest::Near(std::fabs(krss), group[zero], 1e-12, 1e-12)) << zero;
                }
            }
            if (c.sense == 0) {
                // The three groups must also differ from one another; otherwise a table with the
                // same number in every column would pass the comparison within the groups.
                EXPECT_GT(std::fabs(group[0] - group[1]), 1e-3);
                EXPECT_GT(std::fabs(group[1] - group[2]), 1e-3);
                EXPECT_GT(std::fabs(group[0] - group[2]), 1e-3);
                continue;
            }
            // One sense: a system and its mirror image in the crack plane or in the plane x-y
            // resolve alike, in the opposite sense where the image direction is the listed
            // one reversed.
            for (int p = 0; p < 4; ++p) {
                for (int j = 0; j < 3; ++j) {
                    // Reflection in the crack plane, in the plane x-y, and in both. Traced for
                    // (111)[01-1] and the first one: the normal becomes (1,-1,1), which is (-11-1)
                    // negated, and the direction (0,-1,-1), which is [011] negated. So its forward
                    // value must equal the reverse value of (-11-1)[011].
                    for (const Vec3D mirror : {Vec3D(1, -1, 1), Vec3D(1, 1, -1), Vec3D(1, -1, -1)}) {
                        const Vec3D mm(kNormals[p].x * mirror.x, kNormals[p].y * mirror.y, kNormals[p].z * mirror.z);
                        const Vec3D ms(kSlips[p][j].x * mirror.x, kSlips[p][j].y * mirror.y,
                                       kSlips[p][j].z * mirror.z);
                        // A plane is the same with either sign of its normal, so both are
                        // accepted. The assertion after the search keeps a failed match from
                        // indexing beyond the four planes.
                        int q = 0;
                        while (q < 4 && !(kNormals[q] == mm || kNormals[q] == mm * -1.0)) ++q;
                        ASSERT_LT(q, 4);
                        int k = 0;
                        while (k < 3 && !(kSlips[q][k] == ms || kSlips[q][k] == ms * -1.0)) ++k;
                        ASSERT_LT(k, 3);
                        // Only the sign of the direction decides which table is read; the sign of
                        // the matched normal does not enter.
                        const bool flipped = kSlips[q][k] == ms * -1.0;
                        const std::string own = std::string(kPlaneNames[p]) + kSlipNames[p][j];
                        const std::string image = std::string(kPlaneNames[q]) + kSlipNames[q][k];
                        const FileOutputTable& other = flipped ? *opposite : *table;
                        EXPECT_TRUE(KelTest::Near(Cell(other, i, "Krss" + image), Cell(*table, i, "Krss" + own),
                                                  1e-12, 1e-12))
                            << own << " " << image;
                    }
                }
            }
        }
    }
}

TEST(ResolvedTables, LargestShearDirectionsUnderModeIAreEqualOnTheFourPlanes)
{
    auto core = FrontCore();
    // All three direction triples and both angle columns are requested, so one table lets the test
    // compare the direction in each set of axes and the angle with the factors that belong to it.
    const unsigned flags = kAllPlanes | KELCore::kResSsMax | KELCore::kResKrss | KELCore::kResKrns |
                           KELCore::kResGDir | KELCore::kResCDir | KELCore::kResMDir | KELCore::kResMAlphaSp |
                           KELCore::kResAlpha;
    Table table = core->GetResolvedMaxDirTable(0, 0, 1, -1, flags, Units(), Units());
    ASSERT_EQ(table->LastRow(), kPoints - 1);
    for (int i = 0; i < kPoints; ++i) {
        SCOPED_TRACE(i);
        const double KI = KIOf(i, 0);
        // Exact comparison is fine here, as quarters have an exact binary form.
        EXPECT_EQ(table->GetCellValue(i, 0), i / 4.0);
        double largest = 0.0;
        for (int p = 0; p < 4; ++p) {
            const std::string P = kPlaneNames[p];
            SCOPED_TRACE(P);
            const Vec3D m = kNormals[p].Normalized();
            // The direction is read back from the table and not predicted. It must first prove to
            // be a unit vector in the plane before it is used to compute the expected factors.
            const Vec3D d(Cell(*table, i, "CrackX" + P), Cell(*table, i, "CrackY" + P), Cell(*table, i, "CrackZ" + P));
            EXPECT_NEAR(d.Length(), 1.0, 1e-12);
            EXPECT_NEAR(d.Dot(m), 0.0, 1e-12);
            // Front, model and crystal axes coincide.
            EXPECT_NEAR(Cell(*table, i, "GlobalX" + P), d.x, 1e-15);
            EXPECT_NEAR(Cell(*table, i, "MaterialZ" + P), d.z, 1e-15);
            // Agreement here shows only that the factors belong to the printed direction; any
            // direction in the plane could pass. That it is the direction of the largest shear
            // follows from the scan below.
            const Resolved truth = Williams(m, d, KI);
            const double krss = Cell(*table, i, "Krss" + P);
            const double krns = Cell(*table, i, "Krns" + P);
            EXPECT_TRUE(KelTest::Near(krss, truth.shear, 1e-12, 1e-12));
            EXPECT_TRUE(KelTest::Near(krns, truth.normal, 1e-12, 1e-12));
            // The four planes are mirror images in the mode I field.
            EXPECT_TRUE(KelTest::Near(krns, Cell(*table, i, "Krns(111)"), 1e-12, 1e-12));
            EXPECT_TRUE(KelTest::Near(krss, Cell(*table, i, "Krss(111)"), 1e-12, 1e-12));
            // No direction of the plane shears it more (a scan in 0.05 degree steps).
            Vec3D u, w;
            PlaneAxes(m, u, w);
            double scan = 0.0;
            // 7200 steps of 0.05 degrees make one full turn. The best scanned direction lies
            // within 0.025 degrees of the true maximum, where a cosine loses about 1e-7 of its
            // peak, hence the tolerance of 1e-6 on that side.
            for (int k = 0; k < 7200; ++k) {
                const double t = k * 0.05 / kDegrees;
                scan = std::max(scan, Williams(m, u * std::cos(t) + w * std::sin(t), KI).shear);
            }
            // The table has to do at least as well as the grid, up to rounding, while the next
            // line stops it from exceeding what the field can give.
            EXPECT_LE(scan, krss * (1 + 1e-9));
            EXPECT_GE(krss, scan * (1 - 1e-6));
            // The angle of the direction from u towards w, in the tables' degrees.
            double angle = std::atan2(d.Dot(w), d.Dot(u));
            // The arc tangent returns angles from -pi to pi, but the tables count from 0 to a full
            // turn: -90 degrees becomes 270.
            if (angle < 0.0) angle += 2 * kPi;
            EXPECT_TRUE(KelTest::Near(Cell(*table, i, "Alpha" + P), angle * kDegrees, 1e-12));
            largest = std::max(largest, krss);
        }
        // Exact, because the overall column must repeat one of the plane columns and not be
        // computed again.
        EXPECT_EQ(Cell(*table, i, "Max_Krss"), largest);
        // The overall angle is that of a plane of the largest shear.
        bool found = false;
        // The four planes agree only up to rounding, so the last bits decide which one is largest.
        // The test therefore accepts any plane that has both the largest shear and the overall
        // angle, but both must come from the same plane.
        for (int p = 0; p < 4; ++p)
            found = found || (Cell(*table, i, "Krss" + std::string(kPlaneNames[p])) == largest &&
                              Cell(*table, i, "Alpha" + std::string(kPlaneNames[p])) == Cell(*table, i, "Alpha"));
        EXPECT_TRUE(found);
    }
}

TEST(ResolvedTables, RightAnglePrintsInTheTablesDegrees)
{
    // Not 180/pi to full precision: pi/2 prints as 89.9999999951583.
    FileOutputTable table;
    // With the shortened factor a right angle falls short of 90 by about 4.8e-9. The 13 decimals
    // of the expected text make that visible; with six it would print as 90.
    table.SetCell(0, 0, 0.5 * kPi * KELCore::kResolvedDegreesPerRadian);
    table.SetColumnFormat(0, false, 15, 13);
    EXPECT_EQ(Lines(table), std::vector<std::string>{"89.9999999951583"});
}

TEST(ResolvedTables, ColumnNamesOfTheLargestShearGroups)
{
    using K = KELCore;
    // Each case gives the flags, whether angle columns are wanted, and the labels in table order.
    // The columns run plane by plane, the group of the largest values last. That last group has no
    // angle even when angles are asked for, and flags without a plane or that group give no
    // columns at all.
    const struct {
        unsigned flags;
        bool angles;
        std::vector<std::string> names;
    } cases[] = {
        {K::kResSppp | K::kResKrss, true, {"Krss(111)"}},
        {K::kResSppp | K::kResSnnp | K::kResKrss | K::kResGDir | K::kResMAlphaSp, true,
         {"Krss(111)", "GlobalX(111)", "GlobalY(111)", "GlobalZ(111)", "Alpha(111)", "Krss(-1-11)", "GlobalX(-1-11)",
          "GlobalY(-1-11)", "GlobalZ(-1-11)", "Alpha(-1-11)"}},
        {K::kResSnpn | K::kResSsMax | K::kResKrns | K::kResCDir | K::kResMAlphaSp, true,
         {"Krns(-11-1)", "CrackX(-11-1)", "CrackY(-11-1)", "CrackZ(-11-1)", "Alpha(-11-1)", "Max_Krns", "CrackX(Max)",
          "CrackY(Max)", "CrackZ(Max)"}},
        {K::kResSpnn | K::kResKrss | K::kResKrns | K::kResMDir | K::kResMAlphaSp, false,
         {"Krss(1-1-1)", "Krns(1-1-1)", "MaterialX(1-1-1)", "MaterialY(1-1-1)", "MaterialZ(1-1-1)"}},
        {K::kResKrss | K::kResKrns | K::kResGDir, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        FileOutputTable table;
        // Needs neither a model nor a history, so a temporary core will do. The columns start at 3
        // to show that the offset is kept, and the return value is the next free column: ten
        // labels give 13.
        const int next = KELCore().GetSlipSystemKTable(3, c.flags, true, true, c.angles, "(SIF)", table);
        EXPECT_EQ(next, 3 + static_cast<int>(c.names.size()));
        for (size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(table.GetColumnLabel(3 + k).CStr(), c.names[k]);
            const std::string& n = c.names[k];
            // A search backwards limited to position 0 tests for a prefix. Names starting with K
            // or Max_K are factors and carry the unit text passed in; what is neither factor nor
            // angle is a component of a unit vector.
            const bool factor = n.rfind("K", 0) == 0 || n.rfind("Max_K", 0) == 0;
            const char* unit = n.rfind("Alpha", 0) == 0 ? "(degrees)" : factor ? "(SIF)" : "(normalized)";
            EXPECT_EQ(table.GetColumnUnits(3 + k).CStr(), std::string(unit)) << n;
        }
        // Without names or units the columns are counted all the same.
        FileOutputTable bare;
        // Callers can use the call only to count columns: with both switches off the result is the
        // same, but no text is written.
        EXPECT_EQ(KELCore().GetSlipSystemKTable(3, c.flags, false, false, c.angles, "(SIF)", bare), next);
        EXPECT_EQ(bare.GetColumnLabel(3).CStr(), std::string());
        EXPECT_EQ(bare.GetColumnUnits(3).CStr(), std::string());
    }
}

TEST(ResolvedTables, ColumnNamesOfTheResolvedFactors)
{
    using K = KELCore;
    // Here the three directions of one quantity stand together before the next quantity begins.
    // Planes follow the table's own order and not the order of the flags, and the crack plane
    // group comes before the largest values. Groups without a requested quantity produce nothing.
    const struct {
        unsigned flags;
        std::vector<std::string> names;
        std::vector<std::string> units;
    } cases[] = {
        {K::kResSppp | K::kResKrss, {"Krss(111)[01-1]", "Krss(111)[-101]", "Krss(111)[1-10]"}, {"S", "S", "S"}},
        {K::kResSPath | K::kResSsMax | K::kResKrss | K::kResKrns | K::kResRrat,
         {"Path_Krss", "Path_Krns", "Path_Krss/ns", "Max_Krss", "Max_Krns", "Max_Krss/ns"},
         {"S", "S", "(ratio)", "S", "S", "(ratio)"}},
        {K::kResSnnp | K::kResSpnn | K::kResKrns | K::kResRrat,
         {"Krns(1-1-1)[0-11]", "Krns(1-1-1)[-10-1]", "Krns(1-1-1)[110]", "Krss/ns(1-1-1)[0-11]",
          "Krss/ns(1-1-1)[-10-1]", "Krss/ns(1-1-1)[110]", "Krns(-1-11)[0-1-1]", "Krns(-1-11)[101]",
          "Krns(-1-11)[-110]", "Krss/ns(-1-11)[0-1-1]", "Krss/ns(-1-11)[101]", "Krss/ns(-1-11)[-110]"},
         {"S", "S", "S", "(ratio)", "(ratio)", "(ratio)", "S", "S", "S", "(ratio)", "(ratio)", "(ratio)"}},
        {K::kResSnpn | K::kResSPath | K::kResSsMax, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        FileOutputTable table;
        EXPECT_EQ(KELCore().GetPathResolvedKTable(1, c.flags, true, true, "S", table), 1 + (int)c.names.size());
        for (size_t k = 0; k < c.names.size(); ++k) {
            EXPECT_EQ(table.GetColumnLabel(1 + k).CStr(), c.names[k]);
            EXPECT_EQ(table.GetColumnUnits(1 + k).CStr(), c.units[k]);
        }
        // The same offset is returned without touching the table.
        FileOutputTable bare;
        EXPECT_EQ(KELCore().GetPathResolvedKTable(1, c.flags, false, false, "S", bare), 1 + (int)c.names.size());
        EXPECT_EQ(bare.LastColumn(), -1);
        EXPECT_EQ(bare.GetColumnLabel(1).CStr(), std::string());
    }
}

TEST(ResolvedTables, FrontTableLayouts)
{
    using K = KELCore;
    const Units mm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const Units inch(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC);
    // Each case names the table, its flags, the units of model and output, and the expected
    // header. The cases also fix what is left out: "Max_Krss" has no angle beside it, the overall
    // "Alpha" stands alone if no plane is chosen, and the slip-system table ignores the crack
    // plane and angle flags.
    const struct {
        bool maxDir;
        unsigned flags;
        Units fem, display;
        std::vector<std::string> names;
        std::vector<std::string> units;  // empty: no unit line
    } cases[] = {
        {true, K::kResSppp | K::kResKrss | K::kResUnits, Units(), Units(), {"NCoord", "Krss(111)"},
         {"(normalized)", "(F/L^2*sqrt(L))"}},
        {true, K::kResSppp | K::kResSnnp | K::kResKrss | K::kResGDir | K::kResMAlphaSp, Units(), Units(),
         {"NCoord", "Krss(111)", "GlobalX(111)", "GlobalY(111)", "GlobalZ(111)", "Alpha(111)", "Krss(-1-11)",
          "GlobalX(-1-11)", "GlobalY(-1-11)", "GlobalZ(-1-11)", "Alpha(-1-11)"},
         {}},
        {true, K::kResSsMax | K::kResMAlphaSp | K::kResKrss, Units(), Units(), {"NCoord", "Max_Krss"}, {}},
        {true, K::kResAlpha | K::kResKrss | K::kResUnits, Units(), Units(), {"NCoord", "Alpha"},
         {"(normalized)", "(degrees)"}},
        {true, K::kResSpnn | K::kResKrns | K::kResCrd | K::kResUnits, mm, inch,
         {"NCoord", "Krns(1-1-1)", "X", "Y", "Z"}, {"(normalized)", "(ksi*sqrt(in))", "(in)", "(in)", "(in)"}},
        {false, K::kResSppp | K::kResKrss | K::kResUnits, mm, inch,
         {"NCoord", "Krss(111)[01-1]", "Krss(111)[-101]", "Krss(111)[1-10]"},
         {"(normalized)", "(ksi*sqrt(in))", "(ksi*sqrt(in))", "(ksi*sqrt(in))"}},
        {false, K::kResSsMax | K::kResKrss | K::kResRrat | K::kResSPath | K::kResAlpha | K::kResUnits, Units(), Units(),
         {"NCoord", "Max_Krss", "Max_Krss/ns"}, {"(normalized)", "(F/L^2*sqrt(L))", "(ratio)"}},
        {false, K::kResSpnn | K::kResKrss | K::kResAxes, Units(), Units(),
         {"NCoord", "Krss(1-1-1)[0-11]", "Krss(1-1-1)[-10-1]", "Krss(1-1-1)[110]", "e1-x", "e1-y", "e1-z", "e2-x",
          "e2-y", "e2-z", "e3-x", "e3-y", "e3-z"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        auto core = FrontCore();
        // Step and front -1 count from the end. With one step and one front both mean index 0; a
        // step of -2 lies outside and is tested as an empty table further down.
        Table table = c.maxDir ? core->GetResolvedMaxDirTable(-1, -1, 1, -1, c.flags, c.fem, c.display)
                               : core->GetResolvedSifTable(-1, -1, 1, -1, c.flags, c.fem, c.display);
        EXPECT_EQ(Names(*table), c.names);
        EXPECT_EQ(table->LastRow(), kPoints - 1);
        for (size_t k = 0; k < c.units.size(); ++k) EXPECT_EQ(table->GetColumnUnits(k).CStr(), c.units[k]) << k;
        if (c.units.empty()) {
            EXPECT_EQ(table->GetColumnUnits(0).CStr(), std::string());
        }
        // Every column has a cell on every row: no empty field in the comma-separated rows.
        const KTools::List<String> lines = table->Format(FileOutputTable::kCommas);
        // The label line, and a unit line if units were asked for, come before the rows and are
        // not searched for empty fields.
        const int head = c.units.empty() ? 1 : 2;
        ASSERT_EQ(lines.Count(), head + kPoints);
        for (int l = head; l < lines.Count(); ++l) {
            const std::string line = lines[l].CStr();
            // Two commas in a row or one at the end would be a column with a label but no value in
            // that row.
            EXPECT_EQ(line.find(",,"), std::string::npos) << line;
            EXPECT_NE(line.back(), ',') << line;
        }
    }
}

TEST(ResolvedTables, OutputUnitsConvertFactorsAndCoordinates)
{
    const Units mm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const Units inch(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC);
    // 1 MPa sqrt(mm) in ksi sqrt(in): 1 ksi = 6.894757293168 MPa, 1 in = 25.4 mm. The unit
    // conversions work to about six digits (1 mm = 0.03937 in), hence 1e-5.
    const double factor = 1.0 / 6.894757293168 / std::sqrt(25.4);
    auto core = FrontCore();
    const unsigned flags = KELCore::kResSppp | KELCore::kResKrss | KELCore::kResRrat | KELCore::kResCrd;
    Table table = core->GetResolvedSifTable(0, 0, 1, -1, flags, mm, inch);
    Table maxDir = core->GetResolvedMaxDirTable(0, 0, 1, -1, KELCore::kResSppp | KELCore::kResKrns, mm, inch);
    // The same table without conversion is the reference for the largest-shear values, so the
    // comparison tests only the unit factor and not the resolution.
    Table plain = core->GetResolvedMaxDirTable(0, 0, 1, -1, KELCore::kResSppp | KELCore::kResKrns, Units(), Units());
    for (int i = 0; i < kPoints; ++i) {
        const SystemValues v = SlipValues(0, 2, 0, KIOf(i, 0));
        EXPECT_TRUE(KelTest::Near(Cell(*table, i, "Krss(111)[1-10]"), v.shear * factor, 1e-5));
        EXPECT_TRUE(KelTest::Near(Cell(*table, i, "Krss/ns(111)[1-10]"), v.ratio, 1e-12));  // a ratio is not converted
        // The last point lies at z = 1 mm, which is 0.03937 in. The absolute tolerance is there
        // for the first point at z = 0, where a relative one would allow nothing.
        EXPECT_TRUE(KelTest::Near(Cell(*table, i, "Z"), 0.25 * i / 25.4, 1e-5, 1e-15));
        EXPECT_TRUE(KelTest::Near(Cell(*maxDir, i, "Krns(111)"), Cell(*plain, i, "Krns(111)") * factor, 1e-5));
    }
}

TEST(ResolvedTables, AllLoadStepsWithReverseOrALoadStepBeyondTheMap)
{
    auto core = FrontCore();
    const unsigned quantities = KELCore::kResKrss | KELCore::kResKrns | KELCore::kResRrat;
    const unsigned flags = KELCore::kResSppp | KELCore::kResSnpn | KELCore::kResSsMax | quantities;
    // The flag says whether the table must sum over all load steps. That happens for any load step
    // past the map, 3 as well as 9, and for reversal, even though load step 1 is asked for there.
    const struct {
        int loadStep;
        unsigned extra;
        bool all;
    } cases[] = {{1, 0, false}, {2, 0, false}, {3, 0, true}, {9, 0, true}, {1, KELCore::kResReverse, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadStep);
        SCOPED_TRACE(c.extra);
        Table table = core->GetResolvedSifTable(0, 0, c.loadStep, -1, flags | c.extra, Units(), Units());
        ASSERT_EQ(table->LastRow(), kPoints - 1);
        for (int row = 0; row < kPoints; ++row) {
            const bool reversed = c.extra != 0;
            // Reversal turns the row order around, so row 0 shows point 4. Its coordinate becomes
            // 1 - 4/4 = 0, and the column still rises from 0 to 1 down the rows.
            const int i = reversed ? kPoints - 1 - row : row;
            // "NCoord" is measured from the end the rows start at.
            EXPECT_EQ(table->GetCellValue(row, 0), reversed ? 1.0 - i / 4.0 : i / 4.0);
            KTools::List<int> steps;
            if (c.all) {
                steps.Append(0);
                steps.Append(1);
            } else {
                steps.Append(c.loadStep - 1);
            }
            // The start values lie below any sum that can occur, so a negative sum is not hidden
            // by a start at zero.
            double maxShear = -1e300, maxNormal = -1e300, maxRatio = -1e300;
            for (int p = 0; p < 4; ++p) {
                for (int j = 0; j < 3; ++j) {
                    SystemValues sum{0, 0, 0}, fwd{0, 0, 0}, rev{0, 0, 0};
                    for (int s : steps) {
                        const SystemValues v = SlipValues(p, j, 0, KIOf(i, s));
                        const SystemValues f = SlipValues(p, j, 1, KIOf(i, s));
                        const SystemValues r = SlipValues(p, j, 2, KIOf(i, s));
                        // The larger sense is chosen in each load step and the results are then
                        // added. The ratio is added too, which only the "Max_Krss/ns" column does.
                        // The per-plane ratio needs the sums of each sense, kept separately in the
                        // next two lines.
                        sum = {sum.shear + v.shear, sum.normal + v.normal, sum.ratio + v.ratio};
                        fwd = {fwd.shear + f.shear, fwd.normal + f.normal, 0};
                        rev = {rev.shear + r.shear, rev.normal + r.normal, 0};
                    }
                    maxShear = std::max(maxShear, sum.shear);
                    maxNormal = std::max(maxNormal, sum.normal);
                    maxRatio = std::max(maxRatio, sum.ratio);
                    // The largest values run over all twelve systems, although only the planes 0
                    // and 2 were requested and have columns. The maxima above must therefore be
                    // updated before this line skips the other planes.
                    if (p != 0 && p != 2) continue;
                    const std::string suffix = std::string(kPlaneNames[p]) + kSlipNames[p][j];
                    EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Krss" + suffix), sum.shear, 1e-12, 1e-12));
                    EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Krns" + suffix), sum.normal, 1e-12, 1e-12));
                    // Over all load steps the per-plane ratio is one of summed values, the larger
                    // of both senses; a single load step's is that step's ratio.
                    const double ratio =
                        c.all ? std::max(fwd.normal == 0 ? 0 : fwd.shear / fwd.normal,
                                         rev.normal == 0 ? 0 : rev.shear / rev.normal)
                              : sum.ratio;
                    EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Krss/ns" + suffix), ratio, 1e-12, 1e-12));
                }
            }
            EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Max_Krss"), maxShear, 1e-12, 1e-12));
            EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Max_Krns"), maxNormal, 1e-12, 1e-12));
            // The largest ratio column sums the single-step ratios.
            EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Max_Krss/ns"), maxRatio, 1e-12, 1e-12));
        }
    }
}

TEST(ResolvedTables, ALoadStepBelowOneReadsAsTheFirst)
{
    // Not counted from the end, nor taken for every load step.
    auto core = FrontCore();
    const unsigned flags = KELCore::kResSppp | KELCore::kResKrss | KELCore::kResCDir;
    for (const bool maxDir : {false, true}) {
        SCOPED_TRACE(maxDir);
        // Formats the chosen table for one load step, so that whole tables can be compared, labels
        // and directions included.
        auto table = [&](int loadStep) {
            return Lines(maxDir ? *core->GetResolvedMaxDirTable(0, 0, loadStep, -1, flags, Units(), Units())
                                : *core->GetResolvedSifTable(0, 0, loadStep, -1, flags, Units(), Units()));
        };
        const std::vector<std::string> first = table(1);
        // Load step 2 and the sum over all must differ from the first one. Without this the two
        // equalities below could hold for a table that ignores the load step.
        EXPECT_NE(first, table(2));
        EXPECT_NE(first, table(3));
        EXPECT_EQ(table(0), first);
        EXPECT_EQ(table(-1), first);
    }
}

TEST(ResolvedTables, LargestShearOverAllLoadStepsActsTogether)
{
    auto core = FrontCore();
    const unsigned flags = KELCore::kResSnnp | KELCore::kResKrss | KELCore::kResKrns | KELCore::kResCDir;
    const struct {
        int loadStep;
        unsigned extra;
        bool all;
    } cases[] = {{2, 0, false}, {3, 0, true}, {1, KELCore::kResReverse, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadStep);
        Table table = core->GetResolvedMaxDirTable(0, 0, c.loadStep, -1, flags | c.extra, Units(), Units());
        ASSERT_EQ(table->LastRow(), kPoints - 1);
        const Vec3D m = kNormals[3].Normalized();
        for (int row = 0; row < kPoints; ++row) {
            const int i = c.extra != 0 ? kPoints - 1 - row : row;
            EXPECT_EQ(table->GetCellValue(row, 0), c.extra != 0 ? 1.0 - i / 4.0 : i / 4.0);
            const double KI = c.all ? KIOf(i, 0) + KIOf(i, 1) : KIOf(i, c.loadStep - 1);
            const Vec3D d(Cell(*table, row, "CrackX(-1-11)"), Cell(*table, row, "CrackY(-1-11)"),
                          Cell(*table, row, "CrackZ(-1-11)"));
            const Resolved truth = Williams(m, d, KI);
            EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Krss(-1-11)"), truth.shear, 1e-12, 1e-12));
            EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Krns(-1-11)"), truth.normal, 1e-12, 1e-12));
        }
    }
}

TEST(ResolvedTables, FrontTablesWithoutLoadStepsOrOutsideTheHistoryAreEmpty)
{
    const unsigned flags = kAllPlanes | KELCore::kResKrss | KELCore::kResSsMax | KELCore::kResCrd;
    // The rows own their cores, so the loop takes them by reference; copying one would not
    // compile.
    const struct {
        const char* what;
        std::unique_ptr<KELCore> core;
        int step, front;
    } cases[] = {
        {"no history", std::make_unique<KELCore>(), 0, 0},
        {"no factors", FrontCore(kPoints, FrontPoint::kNPos), 0, 0},
        {"step outside", FrontCore(), 1, 0},
        {"step outside from the end", FrontCore(), -2, 0},
        {"front outside", FrontCore(), 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The core is built with a map of two load steps, which must go as well: the case stands
        // for a history that has neither factors nor load steps.
        if (std::string(c.what) == "no factors") KelTest::GrowthOf(*c.core).crackGrowth->SetLoadStepMap(0, LoadStepMap());
        // The last column is -1 as long as no cell has been set. None of these cases may throw;
        // they return an empty table.
        EXPECT_EQ(c.core->GetResolvedSifTable(c.step, c.front, 1, -1, flags, Units(), Units())->LastColumn(), -1);
        EXPECT_EQ(c.core->GetResolvedMaxDirTable(c.step, c.front, 1, -1, flags, Units(), Units())->LastColumn(), -1);
    }
}

TEST(ResolvedTables, ResolvingWithoutAModelRaisesNoMeshData)
{
    auto core = FrontCore();
    // The history stays complete, so the missing model is the only reason for the call to fail.
    KelTest::ModelsOf(*core).model.reset();
    const unsigned flags = KELCore::kResSppp | KELCore::kResKrss;
    for (int which = 0; which < 2; ++which) {
        try {
            if (which == 0) core->GetResolvedSifTable(0, 0, 1, -1, flags, Units(), Units());
            if (which == 1) core->GetResolvedMaxDirTable(0, 0, 1, -1, flags, Units(), Units());
            // Reached only if the call returns. An exception of another type is not caught here
            // and fails the test as well.
            ADD_FAILURE() << "no exception " << which;
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.Code(), 144);
        }
    }
}

// Three crack steps, each one front of three points across z at x = 1, 2, 4, the factors the
// same along a front: the path at the middle of each front has the lengths 0, 1, 3.
std::unique_ptr<KELCore> PathCore(int steps = 3)
{
    auto core = std::make_unique<KELCore>();
    AddIsotropicModel(*core);
    KelTest::GrowthOf(*core).crackGrowth = std::make_unique<CrackGrowth>();
    CrackGrowth& history = *KelTest::GrowthOf(*core).crackGrowth;
    // The distances between these positions, 1 and 2, add up to the path lengths 0, 1 and 3. They
    // are unequal so that a table counting steps instead of length is noticed.
    const double xs[] = {1.0, 2.0, 4.0};
    for (int s = 0; s < steps; ++s) {
        history.EnsureFront(s, 0);
        for (int i = 0; i < 3; ++i) {
            FrontPoint p;
            p.mask = FrontPoint::kNPos | FrontPoint::kKs | FrontPoint::kCoord | FrontPoint::kAxes;
            p.NPos = 0.5 * i;
            // The points lie at z = -1, 0 and 1, so the middle of the front is a point of its own
            // and the path needs no factor from between two points.
            p.Coord = Vec3D(xs[s], 0.0, i - 1.0);
            // Crack step 1 is loaded in shear only: no normal factor on its crack plane.
            p.Ks.Append(s == 1 ? Vec3D(0.0, 1.5, 2.0) : Vec3D(s + 1.0, 0.0, 0.0));
            p.Ks.Append(s == 1 ? Vec3D(0.0, 0.5, 0.0) : Vec3D(0.5 * (s + 1.0), 0.0, 0.0));
            history.steps[s].fronts[0].points.Append(p);
        }
    }
    history.SetLoadStepMap(0, TwoLoadSteps());
    return core;
}

TEST(ResolvedTables, PathTableOfCrackPlaneAndLargestValues)
{
    auto core = PathCore();
    SifPathParams params;
    const unsigned flags = KELCore::kResSPath | KELCore::kResSsMax | KELCore::kResKrss | KELCore::kResKrns |
                           KELCore::kResRrat | KELCore::kResCrd;
    // One load step alone, the second alone, one beyond the map, and reversal. The last two must
    // both sum over the load steps, and only reversal changes the order of the rows.
    const struct {
        int loadStep;
        unsigned extra;
    } cases[] = {{1, 0}, {2, 0}, {3, 0}, {1, KELCore::kResReverse}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadStep);
        SCOPED_TRACE(c.extra);
        Table table = core->GetResolvedSifPathTable(c.loadStep, -1, flags | c.extra, params, Units(), Units());
        EXPECT_EQ(Names(*table), (std::vector<std::string>{"Length", "Path_Krss", "Path_Krns", "Path_Krss/ns",
                                                            "Max_Krss", "Max_Krns", "Max_Krss/ns", "X", "Y", "Z"}));
        ASSERT_EQ(table->LastRow(), 2);
        const bool reversed = c.extra != 0, all = reversed || c.loadStep == 3;
        const double lengths[] = {0.0, 1.0, 3.0};
        for (int row = 0; row < 3; ++row) {
            // Expected values are computed per entry of the path, so the row is first turned into
            // the entry it shows: reversed, row 0 is entry 2 at X = 4 with length 0.
            const int e = reversed ? 2 - row : row;
            SCOPED_TRACE(e);
            // Reversed, the length runs back from the last entry: 3, 2, 0 in entry order.
            EXPECT_NEAR(table->GetCellValue(row, 0), reversed ? 3.0 - lengths[e] : lengths[e], 1e-12);
            EXPECT_NEAR(Cell(*table, row, "X"), e == 2 ? 4.0 : e + 1.0, 1e-12);
            // Straight ahead at r = 1/(2 pi): sigma_yy = KI, sigma_xy = KII, sigma_yz = KIII.
            const Vec3D k1 = e == 1 ? Vec3D(0.0, 1.5, 2.0) : Vec3D(e + 1.0, 0.0, 0.0);
            const Vec3D k2 = e == 1 ? Vec3D(0.0, 0.5, 0.0) : Vec3D(0.5 * (e + 1.0), 0.0, 0.0);
            KTools::List<Vec3D> ks;
            if (all || c.loadStep == 1) ks.Append(k1);
            if (all || c.loadStep == 2) ks.Append(k2);
            double shear = 0, normal = 0, ratio = 0;
            for (const Vec3D& k : ks) {
                // On the crack plane the shear is the resultant of the modes II and III. Entry 1
                // gives hypot(1.5, 2) = 2.5 in load step 1 and 3.0 summed over both, since the
                // magnitudes are added and not the vectors.
                const double tau = std::hypot(k.y, k.z);
                shear += tau;
                normal += k.x;
                // Entry 1 has no normal factor, so its ratio is set to 0 in each load step before
                // the steps are added.
                ratio += k.x == 0.0 ? 0.0 : tau / k.x;
            }
            EXPECT_NEAR(Cell(*table, row, "Path_Krss"), shear, 1e-12);
            EXPECT_NEAR(Cell(*table, row, "Path_Krns"), normal, 1e-12);
            EXPECT_NEAR(Cell(*table, row, "Path_Krss/ns"), ratio, 1e-12);
            // The expected slip-system values take only KI, so the shear-loaded entry in the
            // middle is checked on the crack plane alone.
            if (e == 1) continue;  // the mode I entries: the twelve systems by Williams
            double maxShear = -1e300, maxNormal = -1e300, maxRatio = -1e300;
            for (int p = 0; p < 4; ++p) {
                for (int j = 0; j < 3; ++j) {
                    SystemValues sum{0, 0, 0};
                    for (const Vec3D& k : ks) {
                        const SystemValues v = SlipValues(p, j, 0, k.x);
                        sum = {sum.shear + v.shear, sum.normal + v.normal, sum.ratio + v.ratio};
                    }
                    maxShear = std::max(maxShear, sum.shear);
                    maxNormal = std::max(maxNormal, sum.normal);
                    maxRatio = std::max(maxRatio, sum.ratio);
                }
            }
            EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Max_Krss"), maxShear, 1e-12, 1e-12));
            EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Max_Krns"), maxNormal, 1e-12, 1e-12));
            EXPECT_TRUE(KelTest::Near(Cell(*table, row, "Max_Krss/ns"), maxRatio, 1e-12, 1e-12));
        }
    }
}

TEST(ResolvedTables, PathTablePlanesSumEveryQuantityOverAllLoadSteps)
{
    auto core = PathCore();
    SifPathParams params;
    const unsigned flags = KELCore::kResSpnn | KELCore::kResKrss | KELCore::kResRrat | KELCore::kResRev;
    Table table = core->GetResolvedSifPathTable(3, -1, flags, params, Units(), Units());
    ASSERT_EQ(table->LastRow(), 2);
    // The middle entry is left out, as it carries no KI. Without reversal the rows follow the
    // entries, so e is also the row.
    for (int e : {0, 2}) {
        for (int j = 0; j < 3; ++j) {
            const std::string suffix = std::string("(1-1-1)") + kSlipNames[1][j];
            const SystemValues a = SlipValues(1, j, 2, e + 1.0), b = SlipValues(1, j, 2, 0.5 * (e + 1.0));
            EXPECT_TRUE(KelTest::Near(Cell(*table, e, "Krss" + suffix), a.shear + b.shear, 1e-12, 1e-12));
            // On the path the ratio of a plane is the sum of the ratios of the load steps. The
            // front table differs here: it divides the summed shear by the summed normal factor.
            EXPECT_TRUE(KelTest::Near(Cell(*table, e, "Krss/ns" + suffix), a.ratio + b.ratio, 1e-12, 1e-12));
        }
    }
}

TEST(ResolvedTables, LargestShearPathTableKeepsItsOrderUnderReverse)
{
    auto core = PathCore();
    SifPathParams params;
    const unsigned flags = KELCore::kResSppp | KELCore::kResKrss | KELCore::kResCDir | KELCore::kResMAlphaSp |
                           KELCore::kResAlpha | KELCore::kResUnits;
    // Reversal still has one effect on this table: it sums over all load steps although load step
    // 1 is asked for. The lengths stay 0, 1, 3 from the first entry on, unlike in the slip-system
    // path table.
    const struct {
        int loadStep;
        unsigned extra;
        bool all;
    } cases[] = {{1, 0, false}, {3, 0, true}, {1, KELCore::kResReverse, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadStep);
        Table table = core->GetResolvedMaxDirPathTable(1, c.loadStep, 0, flags | c.extra, params, Units(), Units());
        // No angle columns on the path.
        EXPECT_EQ(Names(*table), (std::vector<std::string>{"Length", "Krss(111)", "CrackX(111)", "CrackY(111)",
                                                            "CrackZ(111)"}));
        EXPECT_EQ(table->GetColumnUnits(0).CStr(), std::string("(L)"));
        ASSERT_EQ(table->LastRow(), 2);
        const double lengths[] = {0.0, 1.0, 3.0};
        const Vec3D m = kNormals[0].Normalized();
        for (int e : {0, 2}) {
            EXPECT_NEAR(table->GetCellValue(e, 0), lengths[e], 1e-12);
            // Over both load steps the first one's KI and its half add up: 1 + 0.5 = 1.5 at entry
            // 0 and 3 + 1.5 = 4.5 at entry 2.
            const double KI = c.all ? 1.5 * (e + 1.0) : e + 1.0;
            const Vec3D d(Cell(*table, e, "CrackX(111)"), Cell(*table, e, "CrackY(111)"),
                          Cell(*table, e, "CrackZ(111)"));
            EXPECT_TRUE(KelTest::Near(Cell(*table, e, "Krss(111)"), Williams(m, d, KI).shear, 1e-12, 1e-12));
        }
    }
}

TEST(ResolvedTables, LargestShearPathTableResolvesWithTheMaterialGiven)
{
    auto core = PathCore();
    SifPathParams params;
    const unsigned flags = KELCore::kResSnpn | KELCore::kResKrss | KELCore::kResKrns | KELCore::kResCDir;
    // In plane strain the Poisson ratio enters through sigma_zz = nu (sigma_xx + sigma_yy), which
    // acts on this plane because its normal has a z part. A table that ignored the material id
    // could therefore match only one of the two cases.
    for (const auto& [material, nu] : {std::pair{1, kNu}, std::pair{2, kNu2}}) {
        SCOPED_TRACE(material);
        Table table = core->GetResolvedMaxDirPathTable(material, 1, 0, flags, params, Units(), Units());
        ASSERT_EQ(table->LastRow(), 2);
        const Vec3D m = kNormals[2].Normalized();
        const Vec3D d(Cell(*table, 2, "CrackX(-11-1)"), Cell(*table, 2, "CrackY(-11-1)"),
                      Cell(*table, 2, "CrackZ(-11-1)"));
        // KI = 3 is the first load step of the last crack step, the entry read from row 2.
        const Resolved truth = Williams(m, d, 3.0, nu);
        EXPECT_TRUE(KelTest::Near(Cell(*table, 2, "Krss(-11-1)"), truth.shear, 1e-12, 1e-12));
        EXPECT_TRUE(KelTest::Near(Cell(*table, 2, "Krns(-11-1)"), truth.normal, 1e-12, 1e-12));
    }
}

TEST(ResolvedTables, PathTableConvertsFactorsAndLengths)
{
    const Units mm(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    const Units inch(Units::Length::INCH, Units::Stress::KSI, Units::Temperature::F, Units::Time::SEC);
    const double factor = 1.0 / 6.894757293168 / std::sqrt(25.4);  // as above, to about six digits
    auto core = PathCore();
    SifPathParams params;
    const unsigned flags = KELCore::kResSPath | KELCore::kResSsMax | KELCore::kResKrss | KELCore::kResRrat |
                           KELCore::kResUnits;
    Table table = core->GetResolvedSifPathTable(1, 0, flags, params, mm, inch);
    EXPECT_EQ(table->GetColumnUnits(0).CStr(), std::string("(in)"));
    EXPECT_EQ(table->GetColumnUnits(1).CStr(), std::string("(ksi*sqrt(in))"));
    EXPECT_EQ(table->GetColumnUnits(2).CStr(), std::string("(ratio)"));
    // The length of 3 mm becomes 0.1181 in: it is converted as a length, whereas the factors also
    // carry the stress unit.
    EXPECT_TRUE(KelTest::Near(Cell(*table, 2, "Length"), 3.0 / 25.4, 1e-5));
    // Row 1 is the entry loaded in shear, where the resultant 2.5 is known without any field
    // solution and prints as about 0.0719.
    EXPECT_TRUE(KelTest::Near(Cell(*table, 1, "Path_Krss"), 2.5 * factor, 1e-5));
    EXPECT_TRUE(KelTest::Near(Cell(*table, 1, "Path_Krss/ns"), 0.0, 0.0));
    // No sense is requested, so the expected maximum is taken over the twelve systems and over
    // both senses of each, at KI = 3.
    double largest = 0.0;
    for (int p = 0; p < 4; ++p)
        for (int j = 0; j < 3; ++j) largest = std::max(largest, SlipValues(p, j, 0, 3.0).shear);
    EXPECT_TRUE(KelTest::Near(Cell(*table, 2, "Max_Krss"), largest * factor, 1e-5));
}

TEST(ResolvedTables, PathTablesOfShortOrMissingHistories)
{
    SifPathParams params;
    const unsigned flags = KELCore::kResSppp | KELCore::kResKrss | KELCore::kResCrd;
    // No front with factors gives no path entry: headers, no rows.
    auto one = PathCore();
    // Only the mask bit is cleared and the factor lists stay filled, so the tables must go by the
    // mask and not by the length of the list.
    for (CrackStep& step : KelTest::GrowthOf(*one).crackGrowth->steps)
        for (FrontPoint& p : step.fronts[0].points) p.mask &= ~FrontPoint::kKs;
    Table sif = one->GetResolvedSifPathTable(1, 0, flags, params, Units(), Units());
    Table dir = one->GetResolvedMaxDirPathTable(1, 1, 0, flags, params, Units(), Units());
    // Labels do not raise the last column of a table without cells: read them by index.
    EXPECT_EQ(Names(*sif, 8), (std::vector<std::string>{"Length", "Krss(111)[01-1]", "Krss(111)[-101]",
                                                         "Krss(111)[1-10]", "X", "Y", "Z", ""}));
    EXPECT_EQ(Names(*dir, 6), (std::vector<std::string>{"Length", "Krss(111)", "X", "Y", "Z", ""}));
    EXPECT_EQ(sif->LastRow(), -1);
    EXPECT_EQ(dir->LastRow(), -1);
    // A path of one entry is no error.
    auto single = PathCore(1);
    // The one entry is row 0; no second point is needed to form a length.
    EXPECT_EQ(single->GetResolvedSifPathTable(1, 0, flags, params, Units(), Units())->LastRow(), 0);
    EXPECT_EQ(single->GetResolvedMaxDirPathTable(1, 1, 0, flags, params, Units(), Units())->LastRow(), 0);
    // No load steps: empty.
    auto none = PathCore();
    // The points still have their factors, but without load steps nothing can be selected. This
    // gives an empty table, not an exception.
    KelTest::GrowthOf(*none).crackGrowth->SetLoadStepMap(0, LoadStepMap());
    EXPECT_EQ(none->GetResolvedSifPathTable(1, 0, flags, params, Units(), Units())->LastColumn(), -1);
    EXPECT_EQ(none->GetResolvedMaxDirPathTable(1, 1, 0, flags, params, Units(), Units())->LastColumn(), -1);
    // No history, or a first front without points: no SIF data.
    auto empty = PathCore();
    // Only the first front loses its points; the two later crack steps keep theirs, and the call
    // must still fail.
    KelTest::GrowthOf(*empty).crackGrowth->steps[0].fronts[0].points.Clear();
    KELCore bare;
    // Both cores have to raise the same code from both path tables. This differs from the front
    // tables, which return an empty table when there is no history.
    for (KELCore* core : {&bare, empty.get()}) {
        for (int which = 0; which < 2; ++which) {
            try {
                if (which == 0) core->GetResolvedSifPathTable(1, 0, flags, params, Units(), Units());
                if (which == 1) core->GetResolvedMaxDirPathTable(1, 1, 0, flags, params, Units(), Units());
                ADD_FAILURE() << "no exception " << which;
            } catch (const KCore::ExceptionBase& e) {
                EXPECT_EQ(e.Code(), 192);
            }
        }
    }
}

TEST(ResolvedTables, SameTableInARepeatedRun)
{
    auto core = FrontCore();
    const unsigned flags = kAllPlanes | KELCore::kResSsMax | KELCore::kResKrss | KELCore::kResAlpha | KELCore::kResCDir;
    Table first = core->GetResolvedMaxDirTable(0, 0, 3, -1, flags, Units(), Units());
    // A different table is built on the same core between the two runs, so that anything it leaves
    // behind in the core would show in the second one.
    core->GetResolvedSifTable(0, 0, 1, -1, flags, Units(), Units());
    Table second = core->GetResolvedMaxDirTable(0, 0, 3, -1, flags, Units(), Units());
    // Compared as printed text, which covers labels, directions and the overall angle together.
    EXPECT_EQ(Lines(*first), Lines(*second));
}

}  // namespace
