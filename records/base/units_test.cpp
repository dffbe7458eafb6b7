/*
 * Checks the packed unit code from its bit layout through conversions, text forms and labels.
 * Conversions are compared both with independently stated constants and with a second copy of the
 * factor tables, so a changed digit shows even where it lies within a physical tolerance. The text
 * tests write codes through small string helpers, read them back, and feed in malformed input to
 * see that a failed read leaves the old code in place. Objects to be read into are often filled
 * with a nonzero code first, so that leftover bits become visible. Six sample systems, in the
 * order of the system index, are shared by many of the tests.
 */
#include "records/base/units.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "ktools/base/except.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/near.hpp"

namespace {

using KTools::String;
using L = Units::Length;
using S = Units::Stress;
using T = Units::Temperature;
using Ti = Units::Time;
using P = Units::Passes;

// Handbook constants.
constexpr double kMetresPerInch = 0.0254;          // exact by definition
constexpr double kMegapascalsPerKsi = 6.894757;    // 1 ksi = 6.894757 MPa
// A relative bound. It is wide enough for rounded entries such as 0.0166667, which is 2e-6 away
// from 1/60; cases with coarser entries state their own bound.
constexpr double kFactorTolerance = 3e-6;          // the conversion tables carry six or seven digits

// Copies the text into a std::string, so that the test macros compare characters rather than
// pointers and can print both sides.
std::string Str(const String& s) { return s.CStr(); }

std::string WriteSection(const Units& u, const char* keyword = "FEM_UNITS")
{
    std::ostringstream out;
    u.Write(out, keyword);
    return out.str();
}

// Lets exceptions from Read escape, so a section that should be valid but is refused fails the
// calling test.
Units ReadSection(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    Units u;
    // No NextLine before this call: Read advances to the keyword line itself, whereas ReadShort
    // works on the line that is already current.
    u.Read(it);
    return u;
}

std::string WriteShortLine(const Units& u)
{
    std::ostringstream out;
    u.WriteShort(out);
    return out.str();
}

// The default start of 1 skips the leading keyword token, such as "FEM_UNITS:", that the test
// lines carry.
Units ReadShortLine(const std::string& line, int first = 1)
{
    std::istringstream in(line);
    KTools::FileIterator it(in, 0);
    it.NextLine();
    // Starts from a nonzero code, so a field the line does not mention must be reset to 0 by the
    // read and cannot pass by chance.
    Units u(0x1232);
    u.ReadShort(it, first);
    return u;
}

// The six samples cover system indices 0 to 5 in this order. Their temperatures and times differ
// as well, so a pair of them can also exercise those conversions: kMetrePa has K, kMmMpa minutes
// and kMmPa hours.
const Units kInchKsi(L::INCH, S::KSI, T::F, Ti::SEC);
const Units kInchPsi(L::INCH, S::PSI, T::F, Ti::SEC);
const Units kMetreMpa(L::M, S::MPA, T::C, Ti::SEC);
const Units kMetrePa(L::M, S::PA, T::K, Ti::SEC);
const Units kMmMpa(L::MM, S::MPA, T::C, Ti::MIN);
const Units kMmPa(L::MM, S::PA, T::C, Ti::HOUR);

// --- Codes -----------------------------------------------------------------------------------

TEST(UnitsCode, FieldsSitInTheirFourBitSlots)
{
    // m, MPa, C, sec: 0x1232, as other parts of the system compose it by hand.
    EXPECT_EQ(Units(L::M, S::MPA, T::C, Ti::SEC).code, 0x1232u);
    Units u(L::MM, S::PA, T::K, Ti::YEAR, P::DUTY_CYCLES);
    u.SetZidodi(Units::Zidodi::SI);
    // Read from the lowest digit up: MM 3, PA 4, K 3, YEAR 5, DUTY_CYCLES 3, SI 2. No two fields
    // that sit next to each other hold the same value, so swapped neighbours would show.
    EXPECT_EQ(u.code, 0x235343u);
    EXPECT_EQ(u.LengthField(), L::MM);
    EXPECT_EQ(u.StressField(), S::PA);
    EXPECT_EQ(u.TemperatureField(), T::K);
    EXPECT_EQ(u.TimeField(), Ti::YEAR);
    EXPECT_EQ(u.PassesField(), P::DUTY_CYCLES);
    EXPECT_EQ(u.ZidodiField(), Units::Zidodi::SI);
}

// --- Conversions against handbook constants ---------------------------------------------------

TEST(UnitsConvert, AgreesWithHandbookConstants)
{
    struct Case {
        const char* what;
        double got;
        double truth;
        // Relative tolerance of the case; 0.0 stands where the result is expected to match with no
        // allowance, as with 25.4 mm in an inch.
        double relTol;
    };
    // A SIF carries the square root of a length, so its factor is the stress factor times this
    // root: 6.894757 * 0.159374 is about 1.09884, against 1.098841 in the table.
    const double sqrtInchInMetres = std::sqrt(kMetresPerInch);
    const Case cases[] = {
        {"1 in in mm", kInchKsi.ConvertLength(1.0, kMmMpa), 25.4, 0.0},
        {"1 m in in", kMetreMpa.ConvertLength(1.0, kInchKsi), 1.0 / kMetresPerInch, kFactorTolerance},
        {"1 mm in m", kMmMpa.ConvertLength(1.0, kMetreMpa), 0.001, 0.0},
        {"1 in^2 in mm^2", kInchKsi.ConvertArea(1.0, kMmMpa), 25.4 * 25.4, kFactorTolerance},
        {"1 m^2 in in^2", kMetreMpa.ConvertArea(1.0, kInchKsi), 1.0 / (kMetresPerInch * kMetresPerInch), kFactorTolerance},
        {"1 ksi in MPa", kInchKsi.ConvertStress(1.0, kMetreMpa), kMegapascalsPerKsi, kFactorTolerance},
        {"1 MPa in psi", kMetreMpa.ConvertStress(1.0, kInchPsi), 1000.0 / kMegapascalsPerKsi, kFactorTolerance},
        {"1 Pa in MPa", kMetrePa.ConvertStress(1.0, kMetreMpa), 1e-6, 0.0},
        // The table's Pa-to-ksi entry carries three digits (1.45e-07).
        {"1 Pa in ksi", kMetrePa.ConvertStress(1.0, kInchKsi), 1e-6 / kMegapascalsPerKsi, 3e-4},
        {"1 ksi sqrt(in) in MPa sqrt(m)", kInchKsi.ConvertSif(1.0, kMetreMpa), kMegapascalsPerKsi * sqrtInchInMetres,
         kFactorTolerance},
        {"1 MPa sqrt(m) in ksi sqrt(in)", kMetreMpa.ConvertSif(1.0, kInchKsi),
         1.0 / (kMegapascalsPerKsi * sqrtInchInMetres), kFactorTolerance},
        {"1 MPa sqrt(m) in MPa sqrt(mm)", kMetreMpa.ConvertSif(1.0, kMmMpa), std::sqrt(1000.0), kFactorTolerance},
        {"1 psi sqrt(in) in Pa sqrt(m)", kInchPsi.ConvertSif(1.0, kMetrePa),
         kMegapascalsPerKsi * 1000.0 * sqrtInchInMetres, kFactorTolerance},
        {"100 F in C", kInchKsi.ConvertTemperature(100.0, kMetreMpa), (100.0 - 32.0) * 5.0 / 9.0, kFactorTolerance},
        {"20 C in F", kMetreMpa.ConvertTemperature(20.0, kInchKsi), 68.0, 0.0},
        {"20 C in K", kMetreMpa.ConvertTemperature(20.0, kMetrePa), 293.15, 1e-15},
        // The table's 0.0166667 minutes a second is itself 2e-6 off.
        {"one per second in per minute", kInchKsi.ConvertPerTime(1.0, kMmMpa), 60.0, 3e-6},
        // The table's seconds-to-days 1.1574e-05 is 6.4e-6 short of 1/86400.
        {"one per second in per day", kMetrePa.ConvertPerTime(1.0, Units(L::M, S::PA, T::K, Ti::DAY)), 86400.0,
         7e-6},
        {"one per hour in per minute", kMmPa.ConvertPerTime(1.0, kMmMpa), 1.0 / 60.0, kFactorTolerance},
        // The energy-release table's 0.1751221 is 2.7e-5 below 6.894757 x 0.0254.
        {"1 kip in/in^2 in J/m^2", kInchKsi.ConvertEnergyRelease(1.0, kMetrePa),
         kMegapascalsPerKsi * 1e6 * kMetresPerInch, 3e-5},
        {"1 in lb/in^2 in the MPa mm system", kInchPsi.ConvertEnergyRelease(1.0, kMmMpa),
         kMegapascalsPerKsi * 1e-3 * 25.4, 3e-5},
        {"1 J/mm^2 unit of the Pa mm system in kip in/in^2", kMmPa.ConvertEnergyRelease(1.0, kInchKsi),
         1e-6 * 1e-3 / (kMegapascalsPerKsi * kMetresPerInch), 3e-5},
        {"1 MJ/m^2 in the MPa mm system", kMetreMpa.ConvertEnergyRelease(1.0, kMmMpa), 1000.0, 0.0},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since all cases share the single check below.
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(KelTest::Near(c.got, c.truth, c.relTol));
    }
    // 0 K is -459.67 F; 100 F rounded as the documented conversion does gives 37.77782.
    EXPECT_DOUBLE_EQ(kMetrePa.ConvertTemperature(0.0, kInchKsi), -459.67);
    // Pins the rounded table result: 100 * 0.555556 - 17.77778 = 37.77782, where exact arithmetic
    // would give 37.77777...
    EXPECT_NEAR(kInchKsi.ConvertTemperature(100.0, kMetreMpa), 37.77782, 1e-9);
    // The expected value repeats the table's rounded factor, so it is about 59.99988 and not 60.
    // This ties the test to the stored digits.
    EXPECT_NEAR(kInchKsi.ConvertPerTime(1.0, kMmMpa), 1.0 / 0.0166667, 1e-12);
}

// The factor tables are the program's constant data: every entry as documented, digit for digit
// (results written elsewhere were computed with them). 0 marks the unused diagonal.
TEST(UnitsConvert, FactorTablesHoldTheDocumentedEntries)
{
    // Row and column order of the two expected tables below; UNKNOWN and OTHER are left out
    // because they have no factor.
    const L lengths[] = {L::INCH, L::M, L::MM};
    const double lengthTable[3][3] = {{0, 0.0254, 25.4}, {39.37008, 0, 1000}, {0.03937, 0.001, 0}};
    const double areaTable[3][3] = {{0, 0.00064516, 645.16}, {1550.003, 0, 1000000}, {0.00155, 1e-06, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Equal units return the value unchanged, so the 0 placeholders on the diagonal would
            // not match.
            if (i == j) continue;
            SCOPED_TRACE(::testing::Message() << "length " << i << " -> " << j);
            // The remaining fields stay UNKNOWN, which shows that length and area conversions
            // depend on the length field alone.
            const Units from(lengths[i], S::UNKNOWN, T::UNKNOWN, Ti::UNKNOWN);
            const Units to(lengths[j], S::UNKNOWN, T::UNKNOWN, Ti::UNKNOWN);
            // Multiplying 1.0 by an entry gives the entry itself, so exact equality is the right
            // comparison here, not a tolerance.
            EXPECT_EQ(from.ConvertLength(1.0, to), lengthTable[i][j]);
            EXPECT_EQ(from.ConvertArea(1.0, to), areaTable[i][j]);
        }

    // Follows the order of the enum, so row and column i here correspond to field value i + 1 in
    // the program's table.
    const S stresses[] = {S::PSI, S::KSI, S::MPA, S::PA};
    const double stressTable[4][4] = {{0, 0.001, 0.00689476, 6894.757},
                                      {1000, 0, 6.89476, 6894757},
                                      {145.038, 0.145038, 0, 1000000},
                                      {0.000145038, 1.45e-07, 1e-06, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (i == j) continue;
            SCOPED_TRACE(::testing::Message() << "stress " << i << " -> " << j);
            EXPECT_EQ(Units(L::UNKNOWN, stresses[i], T::UNKNOWN, Ti::UNKNOWN)
                          .ConvertStress(1.0, Units(L::UNKNOWN, stresses[j], T::UNKNOWN, Ti::UNKNOWN)),
                      stressTable[i][j]);
        }

    const T temperatures[] = {T::F, T::C, T::K};
    const double scale[3][3] = {{0, 0.555556, 0.555556}, {1.8, 0, 1}, {1.8, 1, 0}};
    const double offset[3][3] = {{0, -17.77778, 255.372}, {32, 0, 273.15}, {-459.67, -273.15, 0}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (i == j) continue;
            SCOPED_TRACE(::testing::Message() << "temperature " << i << " -> " << j);
            const Units from(L::UNKNOWN, S::UNKNOWN, temperatures[i], Ti::UNKNOWN);
            const Units to(L::UNKNOWN, S::UNKNOWN, temperatures[j], Ti::UNKNOWN);
            // An input of 0 removes the scale and leaves the bare offset; the input of 1 after it
            // then brings in the scale.
            EXPECT_EQ(from.ConvertTemperature(0.0, to), offset[i][j]);
            // The expected value is formed by the same addition as in the conversion, so both
            // sides round alike and can be compared exactly.
            EXPECT_EQ(from.ConvertTemperature(1.0, to), scale[i][j] + offset[i][j]);
        }

    const Ti times[] = {Ti::SEC, Ti::MIN, Ti::HOUR, Ti::DAY, Ti::YEAR};
    const double timeTable[5][5] = {{0, 0.0166667, 0.000277778, 1.1574e-05, 3.170979e-08},
                                    {60, 0, 0.016666667, 0.000694444, 1.902588e-06},
                                    {3600, 60, 0, 0.041666667, 0.0001141553},
                                    {86400, 1440, 24, 0, 0.00273973},
                                    {31536000, 525600, 8760, 365, 0}};
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            if (i == j) continue;
            SCOPED_TRACE(::testing::Message() << "time " << i << " -> " << j);
            // A rate divides by the factor: one per source unit is 1/factor per target unit.
            EXPECT_EQ(Units(L::UNKNOWN, S::UNKNOWN, T::UNKNOWN, times[i])
                          .ConvertPerTime(1.0, Units(L::UNKNOWN, S::UNKNOWN, T::UNKNOWN, times[j])),
                      1.0 / timeTable[i][j]);
        }

    // The order must stay that of SystemIndex(), because the rows and columns of the two tables
    // below are numbered by it.
    const Units systems[] = {kInchKsi, kInchPsi, kMetreMpa, kMetrePa, kMmMpa, kMmPa};
    const double sifTable[6][6] = {
        {0, 1000, 1.098841, 1098841, 34.74841, 34748410},
        {0.001, 0, 0.001098841, 1098.841, 0.03474841, 34748.41},
        {0.9100498, 910.0498, 0, 1000000, 31.622777, 31622777},
        {9.100498e-07, 0.0009100498, 1e-06, 0, 3.1622777e-05, 31.622777},
        {0.0287783, 28.77829, 0.03162278, 31622.78, 0, 1000000},
        {2.87783e-08, 2.877829e-05, 3.162278e-08, 0.03162278, 1e-06, 0},
    };
    // Covers the inch and metre systems only. The factors between the two millimetre systems are
    // checked singly after the loop.
    const double energyTable[4][4] = {{0, 1000, 0.1751221, 175122.1},
                                      {0.001, 0, 0.0001751221, 175.1221},
                                      {5.710302, 5710.302, 0, 1000000},
                                      {5.710302e-06, 0.005710302, 1e-06, 0}};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            if (i == j) continue;
            SCOPED_TRACE(::testing::Message() << "unit system " << i << " -> " << j);
            EXPECT_EQ(systems[i].ConvertSif(1.0, systems[j]), sifTable[i][j]);
            // Keeps the indices inside the smaller 4 by 4 table while the SIF check runs over all
            // six systems.
            if (i < 4 && j < 4) {
                EXPECT_EQ(systems[i].ConvertEnergyRelease(1.0, systems[j]), energyTable[i][j]);
            }
        }
    EXPECT_EQ(kMmMpa.ConvertEnergyRelease(1.0, kMmPa), 1000000.0);
    EXPECT_EQ(kMmPa.ConvertEnergyRelease(1.0, kMmMpa), 1e-06);

    // A growth coefficient in powers of the SIF divides by the factor raised to the exponent.
    EXPECT_DOUBLE_EQ(kInchKsi.ConvertSifCoefficient(1.0, kMetreMpa, 3.0), 1.0 / (1.098841 * 1.098841 * 1.098841));
}

TEST(UnitsConvert, ThereAndBackGivesTheValueAgain)
{
    // Every pair of unit systems, both directions: the two factors multiply to 1 within the
    // tables' rounding, the millimetre energy-release factors included. Two entries carry
    // fewer digits: Pa to ksi (1.45e-07, 2.6e-4 short of 1/6894757) and seconds to days
    // (1.1574e-05, 6.4e-6 short of 1/86400).
    const double tol = 3e-6;
    // Wider because of Pa to ksi: 1.45e-07 * 6894757 is about 0.99974, so that round trip alone
    // misses 1 by 2.6e-4.
    const double stressTol = 3e-4;
    const double perTimeTol = 7e-6;
    const Units systems[] = {kInchKsi, kInchPsi, kMetreMpa, kMetrePa, kMmMpa, kMmPa};
    for (const Units& a : systems) {
        // The pairs include each system with itself, where the value has to come back unchanged.
        for (const Units& b : systems) {
            // Prints the codes in hexadecimal, where each digit is one field: 1232 reads as
            // seconds, C, MPa and m.
            SCOPED_TRACE(::testing::Message() << std::hex << a.code << " -> " << b.code);
            EXPECT_TRUE(KelTest::Near(b.ConvertLength(a.ConvertLength(3.0, b), a), 3.0, tol));
            EXPECT_TRUE(KelTest::Near(b.ConvertArea(a.ConvertArea(3.0, b), a), 3.0, tol));
            EXPECT_TRUE(KelTest::Near(b.ConvertStress(a.ConvertStress(3.0, b), a), 3.0, stressTol));
            EXPECT_TRUE(KelTest::Near(b.ConvertSif(a.ConvertSif(3.0, b), a), 3.0, tol));
            EXPECT_TRUE(KelTest::Near(b.ConvertEnergyRelease(a.ConvertEnergyRelease(3.0, b), a), 3.0, tol));
            // Uses 300 rather than 3 because the offsets make the error partly absolute, and a
            // relative bound needs a value well away from zero. For example, 300 F becomes
            // 148.88902 C and returns as 300.000236.
            EXPECT_TRUE(KelTest::Near(b.ConvertTemperature(a.ConvertTemperature(300.0, b), a), 300.0, tol));
            EXPECT_TRUE(KelTest::Near(b.ConvertPerTime(a.ConvertPerTime(3.0, b), a), 3.0, perTimeTol));
        }
    }
}

TEST(UnitsConvert, SifCoefficientKeepsTheGrowthLawInvariant)
{
    // da/dN = C dK^m is the same rate whichever SIF unit C and dK are given in.
    const double c = 2.5e-10, m = 3.2, dK = 20.0;
    // 20 * 1.098841 = 21.97682 in the metric system; the coefficient on the next line has to
    // shrink by the same factor raised to m.
    const double dKm = kInchKsi.ConvertSif(dK, kMetreMpa);
    const double cm = kInchKsi.ConvertSifCoefficient(c, kMetreMpa, m);
    // The bound can be far tighter than the digits of the table, because the same factor enters
    // once through dK and once through C and its rounding cancels.
    EXPECT_TRUE(KelTest::Near(cm * std::pow(dKm, m), c * std::pow(dK, m), 1e-12));
    // Only temperature and time differ from the source, so the coefficient has to come back
    // exactly, without passing through pow.
    EXPECT_EQ(kInchKsi.ConvertSifCoefficient(c, Units(L::INCH, S::KSI, T::C, Ti::DAY), m), c);
}

TEST(UnitsConvert, ValuesPassUnchangedWithoutAUnitOrWhenFieldsAgree)
{
    const Units none;
    // OTHER has a row and column in each table, unlike a value out of range, so this takes the
    // path through entries of 1 and, for temperature, an offset of 0.
    const Units other(L::OTHER, S::OTHER, T::OTHER, Ti::OTHER);
    // Runs the same checks for unset and OTHER fields, with the code lacking the unit as source in
    // some lines and as target in others.
    for (const Units& u : {none, other}) {
        SCOPED_TRACE(u.code);
        EXPECT_EQ(kMetreMpa.ConvertLength(7.5, u), 7.5);
        EXPECT_EQ(u.ConvertLength(7.5, kMetreMpa), 7.5);
        EXPECT_EQ(u.ConvertArea(7.5, kInchKsi), 7.5);
        EXPECT_EQ(kInchKsi.ConvertStress(7.5, u), 7.5);
        EXPECT_EQ(u.ConvertTemperature(7.5, kInchKsi), 7.5);
        EXPECT_EQ(kInchKsi.ConvertTemperature(7.5, u), 7.5);
        EXPECT_EQ(u.ConvertPerTime(7.5, kInchKsi), 7.5);
        EXPECT_EQ(u.ConvertSif(7.5, kInchKsi), 7.5);
        EXPECT_EQ(kInchKsi.ConvertEnergyRelease(7.5, u), 7.5);
    }
    // Only temperature differs: a SIF is unchanged. (mm, MPa) to (m, psi) has no unit system.
    EXPECT_EQ(kInchKsi.ConvertSif(7.5, Units(L::INCH, S::KSI, T::K, Ti::DAY)), 7.5);
    EXPECT_EQ(kMmMpa.ConvertSif(7.5, Units(L::M, S::PSI, T::C, Ti::SEC)), 7.5);
    // A code built from raw bits with values beyond the tables converts nothing.
    EXPECT_EQ(Units(0xFFFFu).ConvertLength(7.5, kMetreMpa), 7.5);
    // Length and stress are both 15 here, so SystemIndex must reject them before it touches its 5
    // by 6 table.
    EXPECT_EQ(Units(0xFFFFu).ConvertSif(7.5, kMetreMpa), 7.5);
    // Components are converted one by one: the sign is kept and a zero stays zero.
    const KTools::Vec3D k = kInchKsi.ConvertSif(KTools::Vec3D(1.0, -2.0, 0.0), kMetreMpa);
    EXPECT_DOUBLE_EQ(k.x, 1.098841);
    EXPECT_DOUBLE_EQ(k.y, -2.0 * 1.098841);
    EXPECT_EQ(k.z, 0.0);
    const KTools::Vec3D p = kInchKsi.ConvertLength(KTools::Vec3D(1.0, 2.0, -4.0), kMmMpa);
    EXPECT_EQ(p, KTools::Vec3D(25.4, 50.8, -101.6));
}

// --- Unit systems ----------------------------------------------------------------------------

TEST(UnitsSystem, IndexAndSetSystem)
{
    EXPECT_EQ(kInchKsi.SystemIndex(), 0);
    EXPECT_EQ(kInchPsi.SystemIndex(), 1);
    EXPECT_EQ(kMetreMpa.SystemIndex(), 2);
    EXPECT_EQ(kMetrePa.SystemIndex(), 3);
    EXPECT_EQ(kMmMpa.SystemIndex(), 4);
    EXPECT_EQ(kMmPa.SystemIndex(), 5);
    // Metres with psi is a combination of two valid fields that still has no system index.
    EXPECT_EQ(Units(L::M, S::PSI, T::C, Ti::SEC).SystemIndex(), Units::kNoSystem);
    EXPECT_EQ(Units().SystemIndex(), Units::kNoSystem);

    Units kelvin(L::INCH, S::KSI, T::K, Ti::MIN);
    // A metric system leaves K alone, while the next case shows F being replaced by C. Time is
    // expected to survive in both.
    kelvin.SetSystem(3);
    EXPECT_EQ(kelvin, Units(L::M, S::PA, T::K, Ti::MIN));
    // FLIGHTS is set so that the comparison also proves that the pass unit is left alone.
    Units fahrenheit(L::INCH, S::KSI, T::F, Ti::MIN, P::FLIGHTS);
    fahrenheit.SetSystem(3);
    EXPECT_EQ(fahrenheit, Units(L::M, S::PA, T::C, Ti::MIN, P::FLIGHTS));
    Units metric(kMmMpa);
    // Going to an inch system replaces C with F; minutes stay.
    metric.SetSystem(0);
    EXPECT_EQ(metric, Units(L::INCH, S::KSI, T::F, Ti::MIN));
    // An index outside 0 to 5 marks length and stress as OTHER, and the F set by the previous call
    // has to remain.
    metric.SetSystem(9);
    EXPECT_EQ(metric, Units(L::OTHER, S::OTHER, T::F, Ti::MIN));
}

// --- Keyword form ----------------------------------------------------------------------------

TEST(UnitsText, KeywordFormRoundTripsEveryCode)
{
    // Goes through 5 * 6 * 5 * 7 * 4 = 4200 codes, one for each combination of listed values in
    // the five fields.
    for (unsigned length = 0; length <= 4; ++length)
        for (unsigned stress = 0; stress <= 5; ++stress)
            for (unsigned temperature = 0; temperature <= 4; ++temperature)
                for (unsigned time = 0; time <= 6; ++time)
                    for (unsigned passes = 0; passes <= 3; ++passes) {
                        Units u(static_cast<L>(length), static_cast<S>(stress), static_cast<T>(temperature),
                                static_cast<Ti>(time), static_cast<P>(passes));
                        // Saved before ZIDODI is set, because the keyword form drops that field
                        // and the code read back must equal this one.
                        const std::uint32_t plain = u.code;
                        u.SetZidodi(Units::Zidodi::US);
                        // Holds 5 in the four lowest fields, so bits that FromString failed to
                        // clear would spoil the comparison.
                        Units back(0x5555u);
                        back.FromString(u.ToString());
                        // An assertion that stops the test at the first mismatch, as a systematic
                        // error would otherwise be reported thousands of times.
                        ASSERT_EQ(back.code, plain) << Str(u.ToString());
                    }
}

TEST(UnitsText, KeywordFormWordsAndEdgeCases)
{
    EXPECT_EQ(Str(Units().ToString()), "UNKNOWN|UNKNOWN|UNKNOWN|UNKNOWN|PASSES");
    EXPECT_EQ(Str(Units(L::MM, S::MPA, T::C, Ti::SEC).ToString()), "MM|MPA|C|SEC|PASSES");
    EXPECT_EQ(Str(Units(L::INCH, S::KSI, T::F, Ti::HOUR, P::DUTY_CYCLES).ToString()), "INCH|KSI|F|HOUR|DUTY_CYCLES");

    struct Case {
        const char* text;
        std::uint32_t code;
    };
    // Expected codes are built by position: "M|PA|K|DAY|MISSIONS" is 2, 4, 3, 4, 1 from the lowest
    // digit up, hence 0x14342. In "INCH||F" the empty second word still takes its place, so F
    // lands in the temperature field and gives 0x101.
    const Case cases[] = {
        {"UNKNOWN|UNKNOWN|UNKNOWN|UNKNOWN|PASSES", 0},
        {"MM|MPA", 0x33},
        {"mm|MPA", 0x30},                       // case matters
        {"INCH||F", 0x101},                     // an empty field is a field
        {"M|PA|K|DAY|MISSIONS|US|extra", 0x14342},  // fields beyond the fifth are ignored
        {"FEET|KSI", 0x20},
        {"M|MPA|C|SEC|UNKNOWN", 0x1232},        // a pass word not listed is PASSES
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fills the five fields with 9, a value no keyword has, so an old field that survives
        // cannot look like a parsed one.
        Units u(0x99999u);
        u.FromString(c.text);
        EXPECT_EQ(u.code, c.code);
    }
    Units unchanged(0x1232u);
    unchanged.FromString("");
    EXPECT_EQ(unchanged.code, 0x1232u);
}

// --- Section form ----------------------------------------------------------------------------

TEST(UnitsSection, WritesTheDocumentedLines)
{
    Units u(L::MM, S::MPA, T::C, Ti::SEC, P::FLIGHTS);
    // The whole text is compared, which fixes the line order and shows that an unset ZIDODI field
    // produces no line.
    EXPECT_EQ(WriteSection(u, "DISPLAY_UNITS"),
              "DISPLAY_UNITS\n(\nVERSION: 1\nLENGTH: MM\nSTRESS: MPA\nTEMPERATURE: C\nTIME: SEC\nPASSES: FLIGHTS\n)\n");
    u.SetZidodi(Units::Zidodi::SI);
    EXPECT_EQ(WriteSection(u),
              "FEM_UNITS\n(\nVERSION: 1\nLENGTH: MM\nSTRESS: MPA\nTEMPERATURE: C\nTIME: SEC\nPASSES: FLIGHTS\n"
              "ZIDODI: SI\n)\n");
    EXPECT_EQ(WriteSection(Units()),
              "FEM_UNITS\n(\nVERSION: 1\nLENGTH: UNKNOWN\nSTRESS: UNKNOWN\nTEMPERATURE: UNKNOWN\nTIME: UNKNOWN\n"
              "PASSES: PASSES\n)\n");
}

TEST(UnitsSection, RoundTripsEveryCode)
{
    // Adds the three ZIDODI values to the loops, which makes 4200 * 3 = 12600 codes; unlike the
    // keyword form, the section has to keep them all.
    for (unsigned length = 0; length <= 4; ++length)
        for (unsigned stress = 0; stress <= 5; ++stress)
            for (unsigned temperature = 0; temperature <= 4; ++temperature)
                for (unsigned time = 0; time <= 6; ++time)
                    for (unsigned passes = 0; passes <= 3; ++passes)
                        for (unsigned zidodi = 0; zidodi <= 2; ++zidodi) {
                            Units u(static_cast<L>(length), static_cast<S>(stress), static_cast<T>(temperature),
                                    static_cast<Ti>(time), static_cast<P>(passes));
                            u.SetZidodi(static_cast<Units::Zidodi>(zidodi));
                            const std::string text = WriteSection(u);
                            const Units back = ReadSection(text);
                            ASSERT_EQ(back.code, u.code) << text;
                            // Writing the code read back must give identical text, so repeated
                            // saving does not change a section.
                            ASSERT_EQ(WriteSection(back), text);
                        }
}

TEST(UnitsSection, ReadsKeysInAnyOrderAndMissingOnesAsZero)
{
    // A section with nothing but its version is valid and means that no field is set.
    EXPECT_EQ(ReadSection("FEM_UNITS\n(\nVERSION: 1\n)\n").code, 0u);
    // The second LENGTH line replaces the first. The sum is US 0x100000, DAY 0x4000 and INCH 0x1,
    // with PASSES: UNKNOWN adding 0. The lines end in carriage return and line feed, which must
    // not become part of the words.
    EXPECT_EQ(ReadSection("UNITS\r\n(\r\nVERSION: 1\r\nTIME: DAY\r\nLENGTH: M\r\nLENGTH: INCH\r\n"
                          "PASSES: UNKNOWN\r\nZIDODI: US\r\n)\r\n")
                  .code,
              0x104001u);
}

TEST(UnitsSection, FailuresLeaveTheCodeAlone)
{
    struct Case {
        const char* what;
        const char* text;
        int kind;  // 0 FormatException, 1 VersionException, 2 NumValuesExc
    };
    // The two lines lacking a value fail differently: for VERSION: the reader asks for the second
    // token directly and the iterator throws, while for a field it counts the tokens first and
    // throws FormatException.
    const Case cases[] = {
        {"version 2", "FEM_UNITS\n(\nVERSION: 2\n)\n", 1},
        {"version 0", "FEM_UNITS\n(\nVERSION: 0\n)\n", 1},
        {"no version line", "FEM_UNITS\n(\nLENGTH: M\n)\n", 0},
        {"version without value", "FEM_UNITS\n(\nVERSION:\n)\n", 2},
        {"length FEET", "FEM_UNITS\n(\nVERSION: 1\nLENGTH: FEET\n)\n", 0},
        {"lower-case value", "FEM_UNITS\n(\nVERSION: 1\nSTRESS: mpa\n)\n", 0},
        {"key without value", "FEM_UNITS\n(\nVERSION: 1\nLENGTH:\n)\n", 0},
        {"unknown key", "FEM_UNITS\n(\nVERSION: 1\nLEN: M\n)\n", 0},
        {"short-form pass word only", "FEM_UNITS\n(\nVERSION: 1\nPASSES: LAPS\n)\n", 0},
        {"no closing line", "FEM_UNITS\n(\nVERSION: 1\nLENGTH: M\n", 0},
        {"empty input", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        KTools::FileIterator it(in, 0);
        Units u(0x1232u);
        // Stays -1 when Read returns normally. No case lists that value, so input accepted by
        // mistake fails the comparison.
        int kind = -1;
        try {
            u.Read(it);
        } catch (const Units::FormatException&) {
            kind = 0;
        } catch (const Units::VersionException&) {
            kind = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        }
        EXPECT_EQ(kind, c.kind);
        // Every failing input, including those that break off after a good field line, has to
        // leave the starting code in place.
        EXPECT_EQ(u.code, 0x1232u);
    }
}

TEST(UnitsSection, MutatedSectionsFailCleanlyOrReadBackExactly)
{
    Units u(L::INCH, S::PSI, T::K, Ti::YEAR, P::MISSIONS);
    u.SetZidodi(Units::Zidodi::US);
    // The extra line stands for whatever follows in a file. If a mutation destroys the closing
    // bracket, Read runs on to this single token and has to refuse it.
    const std::string text = WriteSection(u) + "NEXT_SECTION\n";
    int read = 0, failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 4106)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        // A recognisable starting code; after a failure it must still be there.
        Units back(0x77u);
        try {
            back.Read(it);
            // Counted only after Read has returned, so accepted and refused inputs are told apart
            // correctly.
            ++read;
            // Whatever was accepted writes a section that reads back to the same code.
            EXPECT_EQ(ReadSection(WriteSection(back)).code, back.code);
        } catch (const Units::FormatException&) {
            ++failed;
            EXPECT_EQ(back.code, 0x77u);
        } catch (const Units::VersionException&) {
            // Only the three documented exception types are caught. One of another type would
            // leave the test body and fail the test.
            ++failed;
            EXPECT_EQ(back.code, 0x77u);
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failed;
            EXPECT_EQ(back.code, 0x77u);
        }
    }
    // Both counters have to move, otherwise the mutations would have exercised only one of the two
    // outcomes and the loop would prove little.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

// --- Short form ------------------------------------------------------------------------------

TEST(UnitsShort, WritesOneLineAndRoundTripsEveryCode)
{
    // Fixes the exact spacing: one blank between tokens and none before the line end.
    EXPECT_EQ(WriteShortLine(Units(L::MM, S::MPA, T::C, Ti::SEC, P::DUTY_CYCLES)),
              "LEN: MM STR: MPA TEMP: C TIME: SEC PASSES: DUTY_CYCLES\n");
    EXPECT_EQ(WriteShortLine(Units()), "LEN: UNKNOWN STR: UNKNOWN TEMP: UNKNOWN TIME: UNKNOWN PASSES: PASSES\n");
    for (unsigned length = 0; length <= 4; ++length)
        for (unsigned stress = 0; stress <= 5; ++stress)
            for (unsigned temperature = 0; temperature <= 4; ++temperature)
                for (unsigned time = 0; time <= 6; ++time)
                    for (unsigned passes = 0; passes <= 3; ++passes) {
                        const Units u(static_cast<L>(length), static_cast<S>(stress), static_cast<T>(temperature),
                                      static_cast<Ti>(time), static_cast<P>(passes));
                        // The added keyword is token 0, which the helper's default start skips, as
                        // on a line that carries the units behind a name.
                        ASSERT_EQ(ReadShortLine("FEM_UNITS: " + WriteShortLine(u)).code, u.code);
                    }
}

TEST(UnitsShort, ReadsFromTheGivenTokenAndRejectsUnlistedWords)
{
    // No pairs after the keyword is valid input and clears the helper's starting code to 0.
    EXPECT_EQ(ReadShortLine("PROP_UNITS:").code, 0u);
    // Keys may come in any order: MIN gives 0x2000 and M gives 0x2, and an unknown pass word adds
    // 0.
    EXPECT_EQ(ReadShortLine("PROP_UNITS: TIME: MIN LEN: M PASSES: UNKNOWN").code, 0x2002u);
    EXPECT_EQ(ReadShortLine("LEN: MM", 0).code, 0x3u);
    // Each line breaks a single rule of the short form. The first has a valid pair before the
    // error, so it also shows that partial results are discarded.
    const char* const bad[] = {
        "FEM_UNITS: LEN: MM STR:",              // a key as the last token
        "FEM_UNITS: LEN: FEET",                 // a value not listed
        "FEM_UNITS: PASSES: LAPS",
        "FEM_UNITS: LENGTH: MM",                // the section's key, not the short form's
        "FEM_UNITS: ZIDODI: US",                // not part of the short form
    };
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        std::istringstream in(line);
        KTools::FileIterator it(in, 0);
        // Makes the line current, which ReadShort requires, as it does not advance the iterator
        // itself.
        it.NextLine();
        Units u(0x1232u);
        EXPECT_THROW(u.ReadShort(it, 1), Units::FormatException);
        EXPECT_EQ(u.code, 0x1232u);
    }
}

// --- Labels ----------------------------------------------------------------------------------

TEST(UnitsLabels, PlainAndTexLabelsOfEachField)
{
    struct Case {
        Units u;
        const char* length;
        const char* area;
        const char* stress;
        const char* temperature;
        const char* time;
        const char* sif;
        const char* energy;
    };
    // The first six rows walk through the unit systems. The OTHER row sets a year as well, showing
    // that one field can have a label while those beside it are empty.
    const Case cases[] = {
        {kInchKsi, "(in)", "(in^2)", "(ksi)", "(F)", "(sec)", "(ksi*sqrt(in))", "(kip*in/in^2)"},
        {kInchPsi, "(in)", "(in^2)", "(psi)", "(F)", "(sec)", "(psi*sqrt(in))", "(in*lb/in^2)"},
        {kMetreMpa, "(m)", "(m^2)", "(MPa)", "(C)", "(sec)", "(MPa*sqrt(m))", "(MJ/m^2)"},
        {kMetrePa, "(m)", "(m^2)", "(Pa)", "(K)", "(sec)", "(Pa*sqrt(m))", "(J/m^2)"},
        {kMmMpa, "(mm)", "(mm^2)", "(MPa)", "(C)", "(min)", "(MPa*sqrt(mm))", "(MJ/mm^2)"},
        {kMmPa, "(mm)", "(mm^2)", "(Pa)", "(C)", "(hour)", "(Pa*sqrt(mm))", "(J/mm^2)"},
        {Units(L::OTHER, S::OTHER, T::OTHER, Ti::YEAR), "", "", "", "", "(year)", "", ""},
        {Units(), "", "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.u.code);
        EXPECT_EQ(Str(c.u.LengthStr()), c.length);
        EXPECT_EQ(Str(c.u.AreaStr()), c.area);
        EXPECT_EQ(Str(c.u.StressStr()), c.stress);
        EXPECT_EQ(Str(c.u.TemperatureStr()), c.temperature);
        EXPECT_EQ(Str(c.u.TimeStr()), c.time);
        EXPECT_EQ(Str(c.u.SifStr()), c.sif);
        EXPECT_EQ(Str(c.u.EnergyReleaseStr()), c.energy);
    }
    // Spot checks for the TeX lists, one for each quantity, using samples from different systems
    // so that mixed-up lists or indices would show.
    EXPECT_EQ(Str(kMmMpa.LengthTexStr()), "{\\rm (mm)}");
    EXPECT_EQ(Str(kMmMpa.AreaTexStr()), "{\\rm (mm^2)}");
    EXPECT_EQ(Str(kInchKsi.StressTexStr()), "{\\rm (ksi)}");
    EXPECT_EQ(Str(kMetrePa.TemperatureTexStr()), "{\\rm (K)}");
    EXPECT_EQ(Str(kMmPa.TimeTexStr()), "{\\rm (hour)}");
    EXPECT_EQ(Str(kInchKsi.SifTexStr()), "\\left( {\\rm ksi \\sqrt{in}} \\right)");
    EXPECT_EQ(Str(kInchPsi.EnergyReleaseTexStr()), "{\\rm (in \\cdot lb / in^2)}");
    // No system index for an unset code, so the lookup must land on the empty last entry.
    EXPECT_EQ(Str(Units().SifTexStr()), "");
    EXPECT_EQ(Str(Units(L::M, S::MPA, T::C, Ti::SEC, P::DUTY_CYCLES).PassesStr()), "Duty Cycles");
    EXPECT_EQ(Str(Units().PassesStr()), "Passes");
}

TEST(UnitsLabels, LabelsOfConvertedValues)
{
    const Units none;
    // This code lacks the unit: empty, whatever the target.
    EXPECT_EQ(Str(none.LengthLabel(kMmMpa)), "");
    EXPECT_EQ(Str(none.TemperatureLabel(kMmMpa)), "");
    // The target has it: the target's label.
    EXPECT_EQ(Str(kMmMpa.LengthLabel(kInchKsi)), "(in)");
    EXPECT_EQ(Str(kMmMpa.AreaLabel(kInchKsi)), "(in^2)");
    EXPECT_EQ(Str(kMmMpa.StressLabel(kInchPsi)), "(psi)");
    // Only the length differs between the two systems, so this shows that the label follows the
    // combined index and not the stress alone.
    EXPECT_EQ(Str(kMmMpa.SifLabel(kMetreMpa)), "(MPa*sqrt(m))");
    EXPECT_EQ(Str(kMmMpa.EnergyReleaseLabel(kMetrePa)), "(J/m^2)");
    // The label must follow the converted number: a C value taken to this target is in K.
    EXPECT_EQ(Str(kMmMpa.TemperatureLabel(kMetrePa)), "(K)");
    EXPECT_EQ(Str(kMmMpa.TimeLabel(kMmPa)), "(hour)");
    // The target lacks it: empty for lengths, areas, stresses and SIFs; this code's own label
    // for energy release rates, temperatures and times.
    EXPECT_EQ(Str(kMmMpa.LengthLabel(none)), "");
    EXPECT_EQ(Str(kMmMpa.AreaLabel(none)), "");
    EXPECT_EQ(Str(kMmMpa.StressLabel(none)), "");
    // Compare with the energy release label below: both quantities lose their system with this
    // target, yet only that one keeps its own label.
    EXPECT_EQ(Str(kMmMpa.SifLabel(none)), "");
    EXPECT_EQ(Str(kMmMpa.EnergyReleaseLabel(none)), "(MJ/mm^2)");
    EXPECT_EQ(Str(kMmMpa.TemperatureLabel(none)), "(C)");
    EXPECT_EQ(Str(kMmMpa.TimeLabel(none)), "(min)");
}

}  // namespace

TEST(UnitWords, LengthAndStressCodesOfTheScriptParameters)
{
    // "IN" and "INCH" are two spellings of the same code.
    EXPECT_EQ(LengthUnitCode("IN"), 1);
    EXPECT_EQ(LengthUnitCode("INCH"), 1);
    EXPECT_EQ(LengthUnitCode("MM"), 3);
    // Stress codes come back shifted by four bits: MPA is 3 * 16 = 48 and OTHER is 5 * 16 = 80.
    EXPECT_EQ(StressUnitCode("MPA"), 48);
    EXPECT_EQ(StressUnitCode("OTHER"), 80);
    // Written as a try block because the error number and message are examined too. The word
    // lookup is case sensitive, so "mm" is refused although "MM" is listed.
    try {
        LengthUnitCode("mm");
        // Ends the test if the call returns normally; without it a missing exception would go
        // unnoticed.
        FAIL() << "no error";
    } catch (const KTools::ExceptBase& e) {
        EXPECT_EQ(e.Code(), 136);
        EXPECT_STREQ(e.Message().c_str(), "mm");
    }
    try {
        StressUnitCode("KPA");
        FAIL() << "no error";
    } catch (const KTools::ExceptBase& e) {
        // Differs from the length error's number, which shows that the shared lookup passes on the
        // number of its caller.
        EXPECT_EQ(e.Code(), 137);
    }
}
