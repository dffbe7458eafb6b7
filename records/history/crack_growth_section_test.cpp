/*
 * Checks the text form of a crack growth history in both directions. Most tests fill a history by
 * hand or through GeneratedHistory, turn it into text with WriteBody or WriteSection, read it with
 * ReadText and compare the stored values, the rewritten text or both. Three body helpers wrap the
 * lines under test in the smallest nest of step, front and point that the reader accepts. Presence
 * of a field is a bit in the mask of its owner, so tests set or compare masks along with values.
 * Bad input is expected to end in typed exceptions that carry the offending line, or in warnings
 * that a WarningCapture collects if it exists before the read starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iomanip>
#include <iterator>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include "records/history/crack_growth.hpp"
#include "records/history/crack_growth_wrappers.hpp"
#include "testsupport/records/crack_growth_testing.hpp"
#include "testsupport/mutate.hpp"

namespace {

using CrackGrowthTesting::GeneratedHistory;
using CrackGrowthTesting::ReadText;
using CrackGrowthTesting::WarningCapture;
using CrackGrowthTesting::WriteBody;
using CrackGrowthTesting::WriteSection;
using KTools::List;
using KTools::Vec3D;

// The example section of the format description, byte for byte.
const char* const kExample =
    "CRACK_GROWTH_DATA\n"
    "(\n"
    "StartPoint: 0 0 0.5\n"
    "StartLen: 0.05\n"
    "StepData: 1\n"
    "Name: step 1\n"
    "ExtType: DIST\n"
    "Cycles: 0\n"
    "Length: 0.05\n"
    "SifCompFlags: VCCT M_INTEGRAL THERM\n"
    "FrtData: 1\n"
    "ID: 0\n"
    "Symmetry: 0\n"
    "ExtMult: 1\n"
    "FitParams: FIXED_ORDER_POLY 3 0 0 2 2\n"
    "FrtPts: 2\n"
    "NPos: 0\n"
    "Ks: 120.5 3.25 NO_DBL\n"
    "Coord: 0 0.05 0\n"
    "KAng: 0\n"
    "Ext: 0.01\n"
    "ENDFP\n"
    "NPos: 1\n"
    "Ks: 118.25 -2.5 0\n"
    "Coord: 0.05 0 0\n"
    "KAng: -0.0125\n"
    "Ext: 0.0125\n"
    "ENDFP\n"
    "ENDCF\n"
    "ENDCS\n"
    "LoadCaseMaps: 1\n"
    " LoadMap: 0\n"
    "  LOAD_STEP_MAP\n"
    "  (\n"
    "      VERSION: 1\n"
    "      SUB_RANGE: 1\n"
    "           0 0 0\n"
    "  )\n"
    "ENDFCGD\n"
    ")\n";

// A body holding one step with one front of one point whose point lines are `pointLines`.
std::string BodyWithPoint(const std::string& pointLines)
{
    // The pieces are joined without separators, so pointLines has to end in a line feed; otherwise
    // ENDFP would be glued to its last line and the point would have no end line. An empty
    // argument gives a point without fields.
    return "StepData: 1\nName: s\nFrtData: 1\nID: 1\nFrtPts: 1\n" + pointLines + "ENDFP\nENDCF\nENDCS\nLoadCaseMaps: 0\nENDFCGD\n";
}

// Puts the given lines where the step's own fields stand, before FrtData. No Name line is added,
// so the step's mask holds just the bits that stepLines sets, which lets EnumeratedWordsAndCodes
// compare the whole mask. The front is there because a step without one is dropped on reading.
std::string BodyWithStepLines(const std::string& stepLines)
{
    return "StepData: 1\n" + stepLines + "FrtData: 1\nID: 1\nFrtPts: 0\nENDCF\nENDCS\nLoadCaseMaps: 0\nENDFCGD\n";
}

// Places the given lines between FrtData and FrtPts, where the front's fields belong. There is no
// ID line, so FitParamsLines can expect the front's mask to equal kFitParams exactly.
std::string BodyWithFrontLines(const std::string& frontLines)
{
    return "StepData: 1\nName: s\nFrtData: 1\n" + frontLines + "FrtPts: 0\nENDCF\nENDCS\nLoadCaseMaps: 0\nENDFCGD\n";
}

// --- The descriptor tables --------------------------------------------------------------------

TEST(CrackGrowthSection, DescriptorTablesHoldTheDocumentedEntries)
{
    // The kind is a plain number with a meaning local to its table: 2 stands for a vector at
    // StartPoint and for a text at Name. Renumbering the kinds of one wrapper therefore affects
    // the rows of that table only.
    struct Row {
        int bit;
        const char* keyword;
        int kind;
    };
    const Row growth[] = {{0x1, "StartPoint", 2}, {0x2, "StartLen", 1}};
    // Bits 0x2 and 0x4 have no row in the step table. A new step field that took one of them would
    // also need a row here, because the check compares the counts first.
    const Row step[] = {{0x1, "Name", 2},        {0x8, "ExtType", 4},       {0x10, "Cycles", 3},
                        {0x20, "Time", 1},       {0x40, "Fraction", 1},     {0x80, "StopReason", 5},
                        {0x100, "Length", 1},    {0x200, "TotalPasses", 3}, {0x400, "SifCompFlags", 6},
                        {0x800, "CrackArea", 1}};
    const Row front[] = {{0x1, "ID", 0},       {0x2, "Start", 4},   {0x4, "Stop", 4},     {0x8, "Symmetry", 2},
                         {0x10, "SrcFile", 3}, {0x20, "ExtMult", 1}, {0x40, "FitFrt", 6}, {0x80, "FitOld", 6},
                         {0x100, "FitExt", 5}, {0x200, "FitParams", 7}};
    // Rows are compared by index, so their order is part of the expectation, not just their
    // content. Gs, with bit 0x800, stands between Ks and Js and not in the place its bit value
    // would give it.
    const Row point[] = {{0x1, "NPos", 1},      {0x2, "Ks", 5},          {0x800, "Gs", 5},       {0x4, "Js", 4},
                         {0x8, "Ts", 4},        {0x10, "Temp", 4},       {0x20, "Coord", 2},     {0x40, "Axes", 8},
                         {0x80, "KAng", 1},     {0x100, "Ext", 1},       {0x200, "NodeId", 0},   {0x400, "SectId", 9},
                         {0x1000, "CODs", 5},   {0x2000, "DcPoint", 2},  {0x4000, "Moduli", 1},  {0x8000, "YS", 1},
                         {0x10000, "DEPTH", 1}, {0x20000, "EPJs", 7},    {0x40000, "FExt", 6},   {0x80000, "FAng", 6},
                         {0x100000, "CGM", 3},  {0x200000, "TGM", 3}};
    // The lambda is generic because each wrapper has its own table type. A fatal assertion returns
    // from the lambda only: a wrong count keeps the loop from indexing past the shorter table,
    // while the remaining tables are still checked.
    const auto check = [](const auto& table, const auto& rows) {
        ASSERT_EQ(table.Count(), static_cast<int>(std::size(rows)));
        for (int i = 0; i < table.Count(); ++i) {
            SCOPED_TRACE(rows[i].keyword);
            EXPECT_EQ(table[i].bit, rows[i].bit);
            EXPECT_EQ(table[i].keyword, rows[i].keyword);
            EXPECT_EQ(table[i].kind, rows[i].kind);
        }
    };
    check(CrackGrowthWrapper().CrackGrowthDesc, growth);
    check(CrackStepWrapper().CrackStepDesc, step);
    check(CrackFrontWrapper().CrackFrontDesc, front);
    check(FrontPointWrapper().FrontPointDesc, point);

    // Each entry addresses its own member.
    FrontPoint p;
    const FrontPointWrapper points;
    // The indexes are row positions in the table above: 1 is Ks, 14 is Moduli and 21 is TGM, the
    // last row. For an array member the field address is that of its first element. Inserting a
    // row in the middle shifts these numbers.
    EXPECT_EQ(points.FrontPointDesc[1].field(p), static_cast<void*>(&p.Ks));
    EXPECT_EQ(points.FrontPointDesc[14].field(p), static_cast<void*>(&p.Moduli[0]));
    EXPECT_EQ(points.FrontPointDesc[21].field(p), static_cast<void*>(&p.TGM));
}

// --- Writing ----------------------------------------------------------------------------------

TEST(CrackGrowthSection, ExampleSectionReadsAndRewritesByteForByte)
{
    // The keyword line is cut off because the stream form of Read is called after it has been
    // consumed. The extra NEXT line shows how far the read went: taking one line too many would
    // swallow it, and stopping early would return the closing bracket instead.
    std::istringstream in(std::string(kExample).substr(std::string("CRACK_GROWTH_DATA\n").size()) + "NEXT\n");
    auto history = std::make_unique<CrackGrowth>();
    history->Read(in);  // the database form: the keyword line has been taken
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "NEXT");  // the stream stands after the ")" line

    EXPECT_EQ(history->mask, 0x3);
    EXPECT_EQ(history->StartPoint.z, 0.5);
    EXPECT_EQ(history->StartLen, 0.05);
    ASSERT_EQ(history->steps.Count(), 1);
    const CrackStep& step = history->steps[0];
    // One bit for each field line of the example step: Name 0x1, ExtType 0x8, Cycles 0x10, Length
    // 0x100 and SifCompFlags 0x400. The FrtData line sets no bit.
    EXPECT_EQ(step.mask, 0x1 | 0x8 | 0x10 | 0x100 | 0x400);
    EXPECT_EQ(step.Name, "step 1");
    // The three words combine to 0x15. A bit set does not remember the order of the words, so the
    // rewrite below matches only because the example already lists them in the order the writer
    // uses.
    EXPECT_EQ(step.SifCompFlags, 0x4 | 0x1 | 0x10);
    ASSERT_EQ(step.fronts.Count(), 1);
    const CrackFront& front = step.fronts[0];
    EXPECT_EQ(front.mask, 0x1 | 0x8 | 0x20 | 0x200);
    EXPECT_EQ(front.FitParams.extrapolateEnd, 2.0);
    ASSERT_EQ(front.points.Count(), 2);
    const FrontPoint& first = front.points[0];
    EXPECT_EQ(first.mask, 0x1 | 0x2 | 0x20 | 0x80 | 0x100);
    // A Ks line is a flat run of numbers, three to an entry, so "120.5 3.25 NO_DBL" gives one
    // entry with x, y and z. NO_DBL takes the place of a number and is stored as kNoValue.
    ASSERT_EQ(first.Ks.Count(), 1);
    EXPECT_EQ(first.Ks[0].x, 120.5);
    EXPECT_EQ(first.Ks[0].y, 3.25);
    EXPECT_EQ(first.Ks[0].z, kNoValue);
    EXPECT_EQ(front.points[1].KAng, -0.0125);
    ASSERT_EQ(history->loadStepMaps.Count(), 1);
    EXPECT_EQ(history->loadStepMaps[0].first, 0);
    EXPECT_EQ(history->loadStepMaps[0].second.NumLoadSteps(), 1);

    EXPECT_EQ(WriteSection(*history), kExample);
}

TEST(CrackGrowthSection, GeneratedHistoryIsAFixedPoint)
{
    auto history = GeneratedHistory();
    const std::string text = WriteSection(*history);
    auto back = ReadText(text);
    // Equal texts alone would not show a value that the writer leaves out, since it would be
    // missing from both. That is why the fields are compared with the source history afterwards.
    EXPECT_EQ(WriteSection(*back), text);

    // The values survive: every stored field of every point, front and step.
    ASSERT_EQ(back->steps.Count(), 3);
    for (int s = 0; s < 3; ++s) {
        const CrackStep& a = history->steps[s];
        const CrackStep& b = back->steps[s];
        SCOPED_TRACE(::testing::Message() << "step " << s);
        EXPECT_EQ(b.mask, a.mask & ~CrackStep::kUserIndex);  // the user index is not stored
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.ExtType, a.ExtType);
        EXPECT_EQ(b.Cycles, a.Cycles);
        EXPECT_EQ(b.StopReason, a.StopReason);
        EXPECT_EQ(b.TotalPasses, a.TotalPasses);
        EXPECT_EQ(b.SifCompFlags, a.SifCompFlags);
        EXPECT_EQ(b.CrackArea, a.CrackArea);
        // The list sizes are asserted before the loops index into them, here and for the points
        // below, so a reader that loses an element ends the test with a message instead of an
        // access past the end.
        ASSERT_EQ(b.fronts.Count(), 2);
        for (int f = 0; f < 2; ++f) {
            const CrackFront& fa = a.fronts[f];
            const CrackFront& fb = b.fronts[f];
            EXPECT_EQ(fb.mask, fa.mask);
            EXPECT_EQ(fb.SrcFile, fa.SrcFile);  // "my fronts/front 2.frt" survives whole
            EXPECT_EQ(fb.Symmetry, fa.Symmetry);
            EXPECT_EQ(fb.FitParams.fitType, fa.FitParams.fitType);
            EXPECT_EQ(fb.FitParams.extrapolateEnd, fa.FitParams.extrapolateEnd);
            // The moving-polynomial range is stored only for MOVING_POLY.
            EXPECT_EQ(fb.FitParams.mvPolyRange, f == 1 ? 7 : 5);
            ASSERT_EQ(fb.FitFrt.Count(), 3);
            EXPECT_EQ(fb.FitFrt[2].z, fa.FitFrt[2].z);
            ASSERT_EQ(fb.points.Count(), 40);
            for (int p = 0; p < 40; ++p) {
                const FrontPoint& pa = fa.points[p];
                const FrontPoint& pb = fb.points[p];
                SCOPED_TRACE(::testing::Message() << "front " << f << " point " << p);
                EXPECT_EQ(pb.mask, pa.mask);
                EXPECT_EQ(pb.NPos, pa.NPos);
                ASSERT_EQ(pb.Ks.Count(), pa.Ks.Count());
                // The row count of Ks also bounds the access to Js, CODs and Gs. This relies on
                // the generated points holding as many entries in those lists as in Ks; a
                // generator change that breaks this would index past the shorter list.
                for (int r = 0; r < pa.Ks.Count(); ++r) {
                    EXPECT_EQ(pb.Ks[r].x, pa.Ks[r].x);
                    EXPECT_EQ(pb.Ks[r].z, pa.Ks[r].z);
                    EXPECT_EQ(pb.Js[r], pa.Js[r]);
                    EXPECT_EQ(pb.CODs[r].y, pa.CODs[r].y);
                    EXPECT_EQ(pb.Gs[r].z, pa.Gs[r].z);
                }
                EXPECT_EQ(pb.Axes[2].y, pa.Axes[2].y);
                EXPECT_EQ(pb.KAng, pa.KAng);
                EXPECT_EQ(pb.SectId[0], pa.SectId[0]);
                EXPECT_EQ(pb.SectId[1], pa.SectId[1]);
                EXPECT_EQ(pb.Moduli[0], pa.Moduli[0]);
                EXPECT_EQ(pb.DEPTH, pa.DEPTH);
                ASSERT_EQ(pb.EPJs.Count(), pa.EPJs.Count());
                for (int r = 0; r < pa.EPJs.Count(); ++r) {
                    // The rows of EPJs may differ in length, so each row's count is checked before
                    // its values are compared.
                    ASSERT_EQ(pb.EPJs[r].Count(), pa.EPJs[r].Count());
                    for (int i = 0; i < pa.EPJs[r].Count(); ++i) EXPECT_EQ(pb.EPJs[r][i], pa.EPJs[r][i]);
                }
                // Fractions travel as whole thousandths. 0.125 is written as 125 and -0.25 as
                // -250, so these values come back exactly; a value with a finer part would not.
                ASSERT_EQ(pb.FExt.Count(), 2);
                EXPECT_EQ(pb.FExt[1].name, "time");
                EXPECT_EQ(pb.FExt[1].fraction, 0.125);
                EXPECT_EQ(pb.FAng[0].fraction, -0.25);
                EXPECT_EQ(pb.TGM, "Creep");
            }
        }
    }
    ASSERT_EQ(back->loadStepMaps.Count(), 2);
    EXPECT_EQ(back->loadStepMaps[1].first, 2);
    EXPECT_EQ(back->loadStepMaps[1].second.GetLabel(1), "Load Step 1");
    EXPECT_EQ(back->loadStepMaps[0].second.NumSteps(), 4);
}

TEST(CrackGrowthSection, WriterRestoresLocaleAndFlagsAndLeavesPrecisionEight)
{
    // A locale with a decimal comma and digit grouping, hexadecimal integers and 3 digits.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    auto history = GeneratedHistory(3, 2);
    const std::string plain = WriteSection(*history);
    std::ostringstream out;
    // The locale takes over the facet allocated here and deletes it with its last user, so there
    // is no matching delete.
    out.imbue(std::locale(std::locale::classic(), new Comma));
    out << std::hex << std::setprecision(3);
    // The flags are saved after std::hex has been set. The comparison after the write thus
    // requires the writer to put hexadecimal back, not merely to leave the stream at its defaults.
    const auto flags = out.flags();
    history->Write(out);
    EXPECT_EQ(out.str(), plain);
    // The precision of 8 stays set for the sections written after the body.
    EXPECT_EQ(out.precision(), 8);
    EXPECT_EQ(out.flags(), flags);
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(out.getloc()).decimal_point(), ',');

    // Numbers print with 8 significant digits in the general format, and with as many more as a
    // value needs to read back unchanged.
    EXPECT_NE(plain.find("Cycles: 123456789012\n"), std::string::npos);
    EXPECT_NE(plain.find("Length: 0.065625\n"), std::string::npos);
    auto big = std::make_unique<CrackGrowth>();
    // Assigning a member does not mark it as present. Without these two bits the writer would
    // leave out both lines, whatever StartPoint and StartLen hold.
    big->mask = CrackGrowth::kStartPoint | CrackGrowth::kStartLen;
    big->StartPoint = Vec3D(123456780.0, 1e-05, 2.0);
    big->StartLen = 0.123456789;
    // 123456780 has nine digits before the point, more than the precision of 8, so the general
    // format switches to an exponent; eight digits still name the value exactly. 0.123456789 would
    // shrink to 0.12345679 at eight digits and read back changed, so it gets a ninth.
    EXPECT_EQ(WriteBody(*big), "StartPoint: 1.2345678e+08 1e-05 2\nStartLen: 0.123456789\nLoadCaseMaps: 0\nENDFCGD\n");
    big->StartPoint = Vec3D(1.0 / 3.0, 0.1 + 0.2, 2.0);
    const std::string exact = WriteBody(*big);
    // Searching backwards from position 0 can match only at the start of the text, so this is a
    // prefix test. One third needs 16 significant digits to read back unchanged, and 0.1 + 0.2
    // needs 17.
    EXPECT_EQ(exact.rfind("StartPoint: 0.3333333333333333 0.30000000000000004 2\n", 0), 0u) << exact;
    const auto back = ReadText(exact);
    EXPECT_EQ(back->StartPoint.x, 1.0 / 3.0);
    EXPECT_EQ(back->StartPoint.y, 0.1 + 0.2);
}

// --- The documented lossy and edge cases ------------------------------------------------------

TEST(CrackGrowthSection, HistoryWithoutUsableFirstStepWritesNoSteps)
{
    auto empty = std::make_unique<CrackGrowth>();
    LoadStepMap map;
    map.AddSubStep(1, 0);
    empty->SetLoadStepMap(0, map);
    // With no steps there is no StepData line at all, not one with a count of 0. The load step
    // maps do not depend on the steps and are written all the same.
    EXPECT_EQ(WriteBody(*empty),
              "LoadCaseMaps: 1\n LoadMap: 0\n  LOAD_STEP_MAP\n  (\n      VERSION: 1\n      SUB_RANGE: 1\n"
              "           0 0 8\n  )\nENDFCGD\n");

    // The first step has no front: no step is written, not even the later ones.
    auto history = GeneratedHistory(2, 1);
    // Only the first step loses its fronts. The later ones are still complete, which shows that
    // the writer decides on the whole step block by looking at the first step.
    history->steps[0].fronts = List<CrackFront>();
    const std::string text = WriteBody(*history);
    EXPECT_EQ(text.find("StepData:"), std::string::npos);
    EXPECT_EQ(ReadText(text)->steps.Count(), 0);
}

TEST(CrackGrowthSection, StepWithoutFrontsIsWrittenAndDroppedOnReading)
{
    auto history = GeneratedHistory(2, 1);
    history->steps[1].fronts = List<CrackFront>();
    const std::string text = WriteBody(*history);
    // The step without fronts is counted, and its ENDCS follows directly on its last field with no
    // FrtData line between. The reader then keeps two of the three announced steps, and what was
    // steps[2] moves to steps[1]. Code that stores step indexes must not expect them to survive
    // this round trip.
    EXPECT_NE(text.find("StepData: 3\n"), std::string::npos);
    EXPECT_NE(text.find("CrackArea: 0.015625\nENDCS\n"), std::string::npos);
    auto back = ReadText(text);
    ASSERT_EQ(back->steps.Count(), 2);
    EXPECT_EQ(back->steps[1].Name, "step 3");
}

TEST(CrackGrowthSection, LossyValueForms)
{
    auto history = std::make_unique<CrackGrowth>();
    history->EnsureFront(0, 0);
    CrackStep& step = history->steps[0];
    step.mask = CrackStep::kExtType | CrackStep::kCycles | CrackStep::kName;
    step.ExtType = CrackStep::kExtMedian;
    // This is 9007199254740993, the first positive whole number that a double cannot hold. The
    // writer prints the integer in full, while the reader's conversion rounds it to the even
    // neighbour 9007199254740992.
    step.Cycles = (1LL << 53) + 1;
    step.Name = "two  blanks";
    CrackFront& front = step.fronts[0];
    FrontPoint p;
    p.mask = FrontPoint::kFExt | FrontPoint::kSectId | FrontPoint::kCGM | FrontPoint::kYS;
    // The writer cuts to whole thousandths towards zero: 0.0015 is 1.5 thousandths and becomes 1,
    // and -0.0019 is -1.9 and becomes -1. Rounding to the nearest would give 2 and -2.
    p.FExt.Append(FractionalPart{"a", 0.0015});
    p.FExt.Append(FractionalPart{"b", -0.0019});
    p.SectId[0] = 4;
    p.SectId[1] = 0;
    p.CGM = "Paris law";
    // kNoValue is the largest double. A scalar such as YS writes it as a number with all 17
    // digits, whereas the entries of Ks use the word NO_DBL. The reader takes both forms for a
    // scalar.
    p.YS = kNoValue;
    front.points.Append(p);

    const std::string text = WriteBody(*history);
    EXPECT_NE(text.find("ExtType: MEDIAN\n"), std::string::npos);
    EXPECT_NE(text.find("Cycles: 9007199254740993\n"), std::string::npos);
    EXPECT_NE(text.find("FExt: a:1 b:-1\n"), std::string::npos);
    EXPECT_NE(text.find("SectId: 4\n"), std::string::npos);
    EXPECT_NE(text.find("YS: 1.7976931348623157e+308\n"), std::string::npos);

    auto back = ReadText(text);
    const CrackStep& s = back->steps[0];
    // MEDIAN is written as its own word but comes back as kExtDist, so this extension type does
    // not survive a round trip.
    EXPECT_EQ(s.ExtType, CrackStep::kExtDist);
    EXPECT_EQ(s.Cycles, 1LL << 53);  // through a double
    // A name keeps all its words, but a run of blanks between them shrinks to a single one. CGM
    // below behaves differently and keeps just its first word.
    EXPECT_EQ(s.Name, "two blanks");
    const FrontPoint& q = s.fronts[0].points[0];
    EXPECT_EQ(q.FExt[0].fraction, 0.001);
    EXPECT_EQ(q.FExt[1].fraction, -0.001);
    EXPECT_EQ(q.SectId[0], 4);
    EXPECT_EQ(q.SectId[1], 0);  // the second the writer left out
    EXPECT_EQ(q.CGM, "Paris");
    EXPECT_EQ(q.YS, kNoValue);  // every digit it needs is written

    // "NO_DBL" in a scalar point double reads as the largest double.
    EXPECT_EQ(ReadText(BodyWithPoint("YS: NO_DBL\nCoord: 1 NO_DBL 3\n"))->steps[0].fronts[0].points[0].YS, kNoValue);
    EXPECT_EQ(ReadText(BodyWithPoint("Coord: 1 NO_DBL 3\n"))->steps[0].fronts[0].points[0].Coord.y, kNoValue);
}

// "SectId: 1" read back as a second id of -1, the new point's value, and was written again as
// "SectId: 1 -1": a section id pair without its second value is the pair the writer shortened.
TEST(CrackGrowthSection, SectIdWithOneValueReadsBackAsWritten)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/crack_growth_sect_id_one_value.fcg"));
    const auto history = ReadText(text);
    const FrontPoint& p = history->steps[0].fronts[0].points[0];
    EXPECT_EQ(p.SectId[0], 1);
    EXPECT_EQ(p.SectId[1], 0);
    const std::string written = WriteBody(*history);
    EXPECT_NE(written.find("SectId: 1\n"), std::string::npos) << written;
    EXPECT_EQ(WriteBody(*ReadText(written)), written);
}

TEST(CrackGrowthSection, FractionsOfWholeThousandthsDoNotDrift)
{
    // 1048.572 x 1000 rounds to 1048571.9999999999 in binary: still 1048572 thousandths.
    FrontPoint p;
    p.mask = FrontPoint::kFAng;
    // Plain truncation, which is enough for 0.0015 in LossyValueForms, would write 1048571 for the
    // first value. The writer has to tell a product that is whole but for rounding error from one
    // with a real fractional part, and do so alike for both signs.
    for (const int k : {1048572, -1048572, 1, -1, 999, 0})
        p.FAng.Append(FractionalPart{"f", k / 1000.0});
    std::ostringstream out;
    FrontPointWrapper().Write(p, out);
    EXPECT_EQ(out.str(), "FAng: f:1048572 f:-1048572 f:1 f:-1 f:999 f:0\nENDFP\n");
}

TEST(CrackGrowthSection, TwoDoubleKindWritesItsSecondValueOnlyWhenNotZero)
{
    // No field has this kind yet; a table entry that had it would behave like this.
    FrontPointWrapper wrapper;
    // Guards the hard-coded index. If a row were inserted above, the next line would change the
    // kind of some other field, and the failures that follow would be hard to understand.
    ASSERT_EQ(wrapper.FrontPointDesc[14].keyword, "Moduli");
    // The entry's address is that of Moduli[0], and the member has a second element behind it. A
    // pair kind needs those two adjacent doubles; a field such as KAng has just one.
    wrapper.FrontPointDesc[14].kind = FrontPointWrapper::kDoublePair;
    const struct {
        double first, second;
        const char* text;
        double readSecond;
    } cases[] = {{5.5, 0.0, "Moduli: 5.5\nENDFP\n", 0.0}, {5.5, 7.25, "Moduli: 5.5 7.25\nENDFP\n", 7.25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FrontPoint p;
        p.mask = FrontPoint::kModuli;
        p.Moduli[0] = c.first;
        p.Moduli[1] = c.second;
        std::ostringstream out;
        wrapper.Write(p, out);
        EXPECT_EQ(out.str(), c.text);
        std::istringstream in(out.str());
        KTools::FileIterator it(in, 0);
        // This Read works from the iterator's current line, so the first line has to be fetched
        // beforehand. CrackGrowth::Read differs: further down it is handed an iterator that has
        // not been advanced.
        it.NextLine();
        FrontPoint back;
        back.Moduli[1] = -3.0;  // a Read starts from a new point: the second stays 0 unless read
        wrapper.Read(back, it);
        EXPECT_EQ(back.Moduli[0], c.first);
        EXPECT_EQ(back.Moduli[1], c.readSecond);
    }
}

TEST(CrackGrowthSection, EmptyTextsAndNamesWithBlanks)
{
    auto history = std::make_unique<CrackGrowth>();
    // The second argument is the index of a front, not a count: asking for front 1 gives the step
    // fronts 0 and 1, both used below.
    history->EnsureFront(0, 1);
    CrackStep& step = history->steps[0];
    step.mask = CrackStep::kName;  // empty name
    CrackFront& a = step.fronts[0];
    a.mask = CrackFront::kSrcFile;  // empty file name
    CrackFront& b = step.fronts[1];
    b.mask = CrackFront::kSrcFile;
    b.SrcFile = "C:/my data/front 1.frt";
    FrontPoint p;
    p.mask = FrontPoint::kTGM | FrontPoint::kCGM;
    p.CGM = "line\nbreak";  // a line end inside a text would split the field line
    a.points.Append(p);

    const std::string text = WriteBody(*history);
    EXPECT_NE(text.find("Name:\n"), std::string::npos);
    EXPECT_NE(text.find("SrcFile:\n"), std::string::npos);
    // Quotes are written for the name that contains blanks but not for the empty one. They are
    // what lets the reader take the name whole, because without them it stops at the first blank.
    EXPECT_NE(text.find("SrcFile: \"C:/my data/front 1.frt\"\n"), std::string::npos);
    EXPECT_NE(text.find("CGM: line break\nTGM:\nENDFP"), std::string::npos);
    auto back = ReadText(text);
    EXPECT_EQ(back->steps[0].mask, CrackStep::kName);
    EXPECT_TRUE(back->steps[0].Name.IsEmpty());
    EXPECT_TRUE(back->steps[0].fronts[0].SrcFile.IsEmpty());
    EXPECT_EQ(back->steps[0].fronts[1].SrcFile, "C:/my data/front 1.frt");
    EXPECT_EQ(back->steps[0].fronts[0].points[0].CGM, "line");
    // The comparison starts from the text of the history that was read, not from the first text.
    // CGM goes out as "line break" and comes back as "line", so the first two texts differ and
    // only later ones are stable.
    EXPECT_EQ(WriteBody(*back), WriteBody(*ReadText(WriteBody(*back))));

    // An older unquoted name with blanks reads as its first word.
    EXPECT_EQ(ReadText(BodyWithFrontLines("SrcFile: old name.frt\n"))->steps[0].fronts[0].SrcFile, "old");
}

TEST(CrackGrowthSection, FitParamsLines)
{
    // The values after the fit word are polyOrder, two discard values, extrapolateStart,
    // extrapolateEnd and, for MOVING_POLY, the range. In the second case 4.5 is thus the end
    // extrapolation and 9 the range. Where a row expects 3, 2.0 and 5, these are the defaults that
    // stay in place when the line is too short.
    const struct {
        const char* line;
        int fitType;
        int polyOrder;
        double extrapolateEnd;
        int mvPolyRange;
    } cases[] = {
        {"FitParams: CUBIC_SPLINE 2 1 1 3 4.5\n", FitFrontParams::CUBIC_SPLINE, 2, 4.5, 5},
        {"FitParams: MOVING_POLY 2 1 1 3 4.5 9\n", FitFrontParams::MOVING_POLY, 2, 4.5, 9},
        {"FitParams: MOVING_POLY 2 1 1 3 4.5\n", FitFrontParams::MOVING_POLY, 2, 4.5, 5},  // no seventh value
        {"FitParams: HERMITIAN 2 1 1 3 4.5 9\n", FitFrontParams::HERMITIAN, 2, 4.5, 5},    // only for MOVING_POLY
        {"FitParams: CUBIC_SPLINE 2 1 1 3\n", FitFrontParams::FIXED_ORDER_POLY, 3, 2.0, 5},  // too short: bit only
        {"FitParams:\n", FitFrontParams::FIXED_ORDER_POLY, 3, 2.0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto history = ReadText(BodyWithFrontLines(c.line));
        const CrackFront& front = history->steps[0].fronts[0];
        // The bit is set even if the line has too few values to be used. This differs from fields
        // such as Symmetry or Start, whose short lines throw NumValuesExc.
        EXPECT_EQ(front.mask, CrackFront::kFitParams);
        EXPECT_EQ(front.FitParams.fitType, c.fitType);
        EXPECT_EQ(front.FitParams.polyOrder, c.polyOrder);
        EXPECT_EQ(front.FitParams.extrapolateEnd, c.extrapolateEnd);
        EXPECT_EQ(front.FitParams.mvPolyRange, c.mvPolyRange);
    }
}

TEST(CrackGrowthSection, UnknownLinesAreSkippedWithWarnings)
{
    WarningCapture log;
    auto history = ReadText(
        "Foo: 1\n"
        "StepData: 1\nName: s\nExtension: 0.1\nSifCompType: 2\nBar: 3\nFrtData: 1\nID: 2\nBaz: x\n"
        "FrtPts: 1\nNPos 0.5\nQux: 1 2\nENDFP\nENDCF\nENDCS\nLoadCaseMaps: 0\nENDFCGD\n");
    const std::string text = log.Text();
    EXPECT_NE(text.find("Unrecognized option: Foo:"), std::string::npos);
    EXPECT_NE(text.find("Unrecognized or deprecated option: Bar:"), std::string::npos);
    // Extension and SifCompType are keywords the step reader passes over without a warning; Bar,
    // on the line after them, is reported. The wording for a step also differs from that for the
    // other levels.
    EXPECT_EQ(text.find("Extension:"), std::string::npos);
    EXPECT_EQ(text.find("SifCompType:"), std::string::npos);
    EXPECT_NE(text.find("Unrecognized option: Baz:"), std::string::npos);
    EXPECT_NE(text.find("Unrecognized option: NPos"), std::string::npos);  // no colon: "NPo"
    EXPECT_NE(text.find("Unrecognized option: Qux:"), std::string::npos);
    ASSERT_EQ(history->steps.Count(), 1);
    EXPECT_EQ(history->steps[0].fronts[0].ID, 2);
    // Neither line of the point was accepted, yet ENDFP still completes it, so the point exists
    // with an empty mask.
    EXPECT_EQ(history->steps[0].fronts[0].points[0].mask, 0);
}

TEST(CrackGrowthSection, EnumeratedWordsAndCodes)
{
    WarningCapture log;
    auto history = ReadText(BodyWithStepLines(
        "ExtType: SIDEWAYS\nStopReason: K_CRIT\nSifCompFlags: CFT EPS0 NONSENSE SIG0 2048\n"));
    const std::string text = log.Text();
    EXPECT_NE(text.find("Unrecognized option: SIDEWAYS"), std::string::npos);
    EXPECT_NE(text.find("Unrecognized option: NONSENSE"), std::string::npos);
    const CrackStep& step = history->steps[0];
    EXPECT_EQ(step.mask, CrackStep::kStopReason | CrackStep::kSifCompFlags);  // the unknown word stores nothing
    EXPECT_EQ(step.StopReason, CrackStep::kStopKCrit);
    // A plain number among the flag words is merged as bits: 2048 is 0x800. With the three known
    // words the sum is 0xE20, and NONSENSE adds nothing but a warning.
    EXPECT_EQ(step.SifCompFlags, 0x20 | 0x400 | 0x200 | 0x800);

    // Codes without a word are written as numbers and read back; words in their fixed order.
    auto coded = std::make_unique<CrackGrowth>();
    coded->EnsureFront(0, 0);
    CrackStep& s = coded->steps[0];
    s.mask = CrackStep::kExtType | CrackStep::kStopReason | CrackStep::kSifCompFlags;
    s.ExtType = 12;
    s.StopReason = 4;
    // 0x7F7 has ten bits set, one for each of the ten words expected below. The remaining 0x8 and
    // 0x1000 have no word and are written together as one number, 8 + 4096 = 4104.
    s.SifCompFlags = 0x7F7 | 0x8 | 0x1000;
    coded->steps[0].fronts[0].mask = CrackFront::kFitParams;
    coded->steps[0].fronts[0].FitParams.fitType = 11;
    const std::string body = WriteBody(*coded);
    EXPECT_NE(body.find("ExtType: 12\nStopReason: K_CRIT\n"
                        "SifCompFlags: SIG0 EPJ VCCT DISP_CORR M_INTEGRAL EPS0 THERM LROT CFC CFT 4104\n"),
              std::string::npos);
    EXPECT_NE(body.find("FitParams: 11 3 0 0 2 2\n"), std::string::npos);
    auto back = ReadText(body);
    EXPECT_EQ(back->steps[0].ExtType, 12);
    EXPECT_EQ(back->steps[0].SifCompFlags, s.SifCompFlags);
    EXPECT_EQ(back->steps[0].fronts[0].FitParams.fitType, 11);
}

TEST(CrackGrowthSection, RepeatedLoadMapKeyReplacesTheMap)
{
    const std::string map1 = "  LOAD_STEP_MAP\n  (\n      VERSION: 1\n      SUB_RANGE: 1\n           0 0 0\n  )\n";
    const std::string map2 = "  LOAD_STEP_MAP\n  (\n      VERSION: 1\n      SUB_RANGE: 2\n           0 0 0 1 3 0\n  )\n";
    auto history = ReadText("LoadCaseMaps: 3\n LoadMap: 0\n" + map1 + " LoadMap: 0\n" + map2 + " LoadMap: 4\n" + map1 +
                            "ENDFCGD\n");
    // Three maps are announced and read but two are kept, because the second one with key 0 takes
    // the place of the first. The number after LoadMap is a key and not a position, so key 4 ends
    // up at index 1.
    ASSERT_EQ(history->loadStepMaps.Count(), 2);
    EXPECT_EQ(history->loadStepMaps[0].second.NumLoadSteps(), 2);
    EXPECT_EQ(history->loadStepMaps[0].second.NumSteps(), 4);
    EXPECT_EQ(history->loadStepMaps[1].first, 4);
}

TEST(CrackGrowthSection, TablesNeedTheirRows)
{
    auto empty = ReadText(BodyWithPoint("EPJs: 0\nNodeId: 3\n"));
    const FrontPoint& p = empty->steps[0].fronts[0].points[0];
    EXPECT_EQ(p.mask, FrontPoint::kEPJs | FrontPoint::kNodeId);
    EXPECT_EQ(p.EPJs.Count(), 0);
    EXPECT_EQ(p.NodeId, 3);

    // An empty row cannot be written as a line: it is left out, and the count with it.
    FrontPoint q;
    q.mask = FrontPoint::kEPJs;
    // The first row stays empty and the second holds 2.5. The count line has to say 1, since a
    // count of 2 would make the reader take ENDFP for the missing row.
    q.EPJs.Append(List<double>());
    q.EPJs.AppendDefault();
    q.EPJs[1].Append(2.5);
    std::ostringstream out;
    FrontPointWrapper().Write(q, out);
    EXPECT_EQ(out.str(), "EPJs: 1\n 2.5\nENDFP\n");

    // More rows announced than present: the following key line is no row.
    const struct {
        const char* lines;
        const char* badLine;
    } cases[] = {
        {"EPJs: 3\n 1 2\n 3 NO_DBL\nNodeId: 3\n", "NodeId: 3"},
        {"EPJs: 2\n 1 2\nENDFP\n", "ENDFP"},
        {"EPJs: 1\n 1 x2\n", " 1 x2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        try {
            ReadText(BodyWithPoint(c.lines));
            // This is a non-fatal failure, so the remaining cases still run if one input is
            // wrongly accepted. An exception of another type is not caught here and fails the
            // whole test.
            ADD_FAILURE() << "accepted";
        } catch (const CrackGrowth::FormatException& e) {
            EXPECT_EQ(e.Line(), c.badLine);
        }
    }
    // A file cut off inside a table.
    try {
        ReadText("StepData: 1\nFrtData: 1\nFrtPts: 1\nEPJs: 2\n 1 2\n");
        ADD_FAILURE() << "accepted";
    } catch (const CrackGrowth::FormatException& e) {
        // The input ended before the second announced row, so there is no offending line to report
        // and the text is empty.
        EXPECT_EQ(e.Line(), "");
    }
}

TEST(CrackGrowthSection, ShortLinesThrowWithTheirText)
{
    // The text is a std::string because many entries come from the body helpers, whose temporary
    // results a pointer would outlive. Ks and FitFrt fail with four values because their numbers
    // must come in threes, and Axes fails with eight because it needs nine. The reported line
    // keeps its leading blank, as for LoadMap.
    const struct {
        std::string text;
        const char* line;
    } cases[] = {
        {"StepData:\n", "StepData:"},
        {"LoadCaseMaps:\n", "LoadCaseMaps:"},
        {"LoadCaseMaps: 1\n LoadMap:\n", " LoadMap:"},
        {"StartPoint: 1 2\n", "StartPoint: 1 2"},
        {"StartLen:\n", "StartLen:"},
        {BodyWithStepLines("Cycles:\n"), "Cycles:"},
        {BodyWithStepLines("ExtType:\n"), "ExtType:"},
        {"StepData: 1\nFrtData:\n", "FrtData:"},
        {BodyWithFrontLines("Start: 1 2\n"), "Start: 1 2"},
        {BodyWithFrontLines("FitFrt: 1 2 3 4\n"), "FitFrt: 1 2 3 4"},
        {BodyWithFrontLines("Symmetry:\n"), "Symmetry:"},
        {"StepData: 1\nFrtData: 1\nFrtPts:\n", "FrtPts:"},
        {BodyWithPoint("Ks: 1 2 3 4\n"), "Ks: 1 2 3 4"},
        {BodyWithPoint("Axes: 1 0 0 0 1 0 0 0\n"), "Axes: 1 0 0 0 1 0 0 0"},
        {BodyWithPoint("SectId:\n"), "SectId:"},
        {BodyWithPoint("EPJs:\n"), "EPJs:"},
        {BodyWithPoint("Coord: 1 2\n"), "Coord: 1 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadText(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const KTools::FileIterator::NumValuesExc& e) {
            EXPECT_EQ(e.Line(), c.line);
        }
    }
    // Lists need no values: an empty list, and the flag words none.
    auto history = ReadText(BodyWithPoint("Ks:\nJs:\nFExt:\n"));
    // A list line without values still marks its field as present, so a reader of the data has to
    // look at the mask and not at the count to know whether the field was given.
    EXPECT_EQ(history->steps[0].fronts[0].points[0].mask, FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kFExt);
}

TEST(CrackGrowthSection, CutOffInputStopsWithAWarningAndInventsNothing)
{
    const std::string text = WriteBody(*GeneratedHistory(5, 2));
    // Cut inside the second point of the first front of the second step.
    const std::size_t secondStep = text.find("Name: step 2");
    // Finds the first ENDFP after the second step's name, then the next one, which closes the
    // second point, and steps back 20 characters to land among that point's own lines. If the
    // generated points had much shorter lines, the cut would no longer fall there.
    const std::size_t cut = text.find("ENDFP", text.find("ENDFP", secondStep) + 1) - 20;
    WarningCapture log;
    auto history = ReadText(text.substr(0, cut));
    EXPECT_NE(log.Text().find("Unexpected end of crack growth data before ENDFCGD"), std::string::npos);
    ASSERT_EQ(history->steps.Count(), 2);
    ASSERT_EQ(history->steps[1].fronts.Count(), 1);     // not the announced 2
    EXPECT_EQ(history->steps[1].fronts[0].points.Count(), 2);  // the point read when the input ended
    EXPECT_EQ(history->loadStepMaps.Count(), 0);

    // A huge announced count in a short file costs nothing.
    auto huge = ReadText("StepData: 2000000000\nName: s\nFrtData: 2000000000\nFrtPts: 2000000000\nNPos: 1\n");
    // The announced counts act as upper limits only. The lists grow as elements are read, so two
    // billion announced steps end up as one.
    ASSERT_EQ(huge->steps.Count(), 1);
    EXPECT_EQ(huge->steps[0].fronts[0].points.Count(), 1);
}

TEST(CrackGrowthSection, ReaderAcceptsTheKeywordAndBracketLines)
{
    const std::string body = WriteBody(*GeneratedHistory(2, 1));
    for (const std::string& text : {body, "(\n" + body, "CRACK_GROWTH_DATA\n(\n" + body}) {
        std::istringstream in(text + ")\nGROWTH_PARAMS\n");
        KTools::FileIterator it(in, 0);
        auto history = std::make_unique<CrackGrowth>();
        history->Read(it);
        EXPECT_EQ(it[0], "ENDFCGD");  // left current
        EXPECT_EQ(history->steps.Count(), 3);
        // The iterator form stops on ENDFCGD and leaves the closing bracket to the caller: the
        // first step moves to the ")" line and the second to the line after the section. The
        // stream form, used in the example test, consumes the bracket itself.
        it.NextLine();
        it.NextLine();
        EXPECT_EQ(it[0], "GROWTH_PARAMS");
    }
    // Reading replaces mask and steps but adds to the maps.
    auto history = GeneratedHistory(2, 1);
    std::istringstream in("StartLen: 2\nLoadCaseMaps: 0\nENDFCGD\n");
    KTools::FileIterator it(in, 0);
    history->Read(it);
    EXPECT_EQ(history->mask, CrackGrowth::kStartLen);
    EXPECT_EQ(history->steps.Count(), 0);
    // The two maps were in the history before the read, and LoadCaseMaps: 0 adds none. To get just
    // the maps of a text, read into a new history.
    EXPECT_EQ(history->loadStepMaps.Count(), 2);
}

TEST(CrackGrowthSection, LoadStepCountCheck)
{
    // Builds one step per count, each with a single front. A count of 0 or more adds one point
    // with that many Ks entries; a negative count leaves the front without points.
    const auto withCounts = [](std::initializer_list<int> counts) {
        auto history = std::make_unique<CrackGrowth>();
        int s = 0;
        for (const int count : counts) {
            history->EnsureFront(s, 0);
            if (count >= 0) {
                FrontPoint p;
                for (int i = 0; i < count; ++i) p.Ks.Append(Vec3D());
                history->steps[s].fronts[0].points.Append(p);
            }
            ++s;
        }
        return history;
    };
    EXPECT_EQ(CrackGrowth().LoadStepCountCheck(), 0);
    EXPECT_EQ(withCounts({3, 3, 3})->LoadStepCountCheck(), 3);
    // Agreement returns the common number of Ks entries, and a step that deviates gives a negative
    // result. The 0 of an empty history is thus no mismatch.
    EXPECT_EQ(withCounts({3, 2, 4})->LoadStepCountCheck(), -2);
    EXPECT_EQ(withCounts({-1})->LoadStepCountCheck(), 0);            // a front without points
    EXPECT_EQ(withCounts({4, 4, -1, 1})->LoadStepCountCheck(), 4);   // the scan stops at step 2
    auto noFront = withCounts({2});
    // A step without a front ends the scan like a front without points does, and the count found
    // so far is returned.
    noFront->steps.AppendDefault();
    EXPECT_EQ(noFront->LoadStepCountCheck(), 2);
}

// --- Robustness -------------------------------------------------------------------------------

// Values at the edges of their fields' ranges, and codes without a word, are written as a line
// that reads back to the value that was stored.
TEST(CrackGrowthSection, EdgeValuesReadBackAsStored)
{
    using Set = void (*)(CrackStep&, CrackFront&, FrontPoint&);
    using Check = void (*)(const CrackStep&, const CrackFront&, const FrontPoint&);
    // The setters and checks capture nothing, so they convert to plain function pointers and fit
    // in a constant table. In the first case the nearest double to 9223372036854775807 is 2^63,
    // one beyond the range, so a reader that goes through a double must limit the value instead of
    // casting it.
    const struct {
        const char* line;
        Set set;
        Check check;
    } cases[] = {
        {"Cycles: 9223372036854775807\n",
         [](CrackStep& s, CrackFront&, FrontPoint&) { s.mask = CrackStep::kCycles, s.Cycles = INT64_MAX; },
         [](const CrackStep& s, const CrackFront&, const FrontPoint&) { EXPECT_EQ(s.Cycles, INT64_MAX); }},
        {"TotalPasses: -9223372036854775808\n",
         [](CrackStep& s, CrackFront&, FrontPoint&) { s.mask = CrackStep::kTotalPasses, s.TotalPasses = INT64_MIN; },
         [](const CrackStep& s, const CrackFront&, const FrontPoint&) { EXPECT_EQ(s.TotalPasses, INT64_MIN); }},
        {"ExtType: 42\n", [](CrackStep& s, CrackFront&, FrontPoint&) { s.mask = CrackStep::kExtType, s.ExtType = 42; },
         [](const CrackStep& s, const CrackFront&, const FrontPoint&) { EXPECT_EQ(s.ExtType, 42); }},
        {"StopReason: -3\n",
         [](CrackStep& s, CrackFront&, FrontPoint&) { s.mask = CrackStep::kStopReason, s.StopReason = -3; },
         [](const CrackStep& s, const CrackFront&, const FrontPoint&) { EXPECT_EQ(s.StopReason, -3); }},
        // The words in the order of the word table, then the bits without a word as one number.
        {"SifCompFlags: SIG0 VCCT 4104\n",
         [](CrackStep& s, CrackFront&, FrontPoint&) {
             s.mask = CrackStep::kSifCompFlags;
             // 0x4 + 0x200 + 0x8 + 0x1000 is 0x120C. The first two have words and are written as
             // such; the other two add up to 0x1008, the 4104 at the end of the line.
             s.SifCompFlags = CrackStep::kSifVcct | CrackStep::kSifSig0 | 0x8 | 0x1000;
         },
         [](const CrackStep& s, const CrackFront&, const FrontPoint&) { EXPECT_EQ(s.SifCompFlags, 0x120C); }},
        {"FitParams: 99 -1 0 0 -0 1e-300\n",
         [](CrackStep&, CrackFront& f, FrontPoint&) {
             f.mask = CrackFront::kFitParams;
             f.FitParams = FitFrontParams::FitData{};
             f.FitParams.fitType = 99;
             f.FitParams.polyOrder = -1;
             f.FitParams.discardStart = 0;
             f.FitParams.discardEnd = 0;
             // Negative zero compares equal to zero, so an ordinary comparison would miss a lost
             // sign. The check therefore uses signbit, and the last Ks value is tested the same
             // way.
             f.FitParams.extrapolateStart = -0.0;
             f.FitParams.extrapolateEnd = 1e-300;
         },
         [](const CrackStep&, const CrackFront& f, const FrontPoint&) {
             EXPECT_EQ(f.FitParams.fitType, 99);
             EXPECT_EQ(f.FitParams.polyOrder, -1);
             EXPECT_TRUE(std::signbit(f.FitParams.extrapolateStart));
             EXPECT_EQ(f.FitParams.extrapolateEnd, 1e-300);
         }},
        {"NodeId: -2147483648\n",
         [](CrackStep&, CrackFront&, FrontPoint& p) { p.mask = FrontPoint::kNodeId, p.NodeId = INT32_MIN; },
         [](const CrackStep&, const CrackFront&, const FrontPoint& p) { EXPECT_EQ(p.NodeId, INT32_MIN); }},
        {"SectId: -32768 32767\n",
         [](CrackStep&, CrackFront&, FrontPoint& p) {
             p.mask = FrontPoint::kSectId;
             p.SectId[0] = INT16_MIN;
             p.SectId[1] = INT16_MAX;
         },
         [](const CrackStep&, const CrackFront&, const FrontPoint& p) {
             EXPECT_EQ(p.SectId[0], INT16_MIN);
             EXPECT_EQ(p.SectId[1], INT16_MAX);
         }},
        {"Ks: NO_DBL NO_DBL NO_DBL -4.9406565e-324 0.30000000000000004 -0\n",
         [](CrackStep&, CrackFront&, FrontPoint& p) {
             p.mask = FrontPoint::kKs;
             p.Ks = {Vec3D(kNoValue, kNoValue, kNoValue), Vec3D(-4.9406564584124654e-324, 0.1 + 0.2, -0.0)};
         },
         [](const CrackStep&, const CrackFront&, const FrontPoint& p) {
             ASSERT_EQ(p.Ks.Count(), 2);
             EXPECT_EQ(p.Ks[0].y, kNoValue);
             EXPECT_EQ(p.Ks[1].x, -4.9406564584124654e-324);  // the only double its 8 digits name
             EXPECT_EQ(p.Ks[1].y, 0.1 + 0.2);
             EXPECT_TRUE(std::signbit(p.Ks[1].z));
         }},
        // An empty list keeps its field present.
        {"Js:\n", [](CrackStep&, CrackFront&, FrontPoint& p) { p.mask = FrontPoint::kJs; },
         [](const CrackStep&, const CrackFront&, const FrontPoint& p) {
             EXPECT_NE(p.mask & FrontPoint::kJs, 0);
             EXPECT_EQ(p.Js.Count(), 0);
         }},
        {"KAng: 1.7976931348623157e+308\n",
         [](CrackStep&, CrackFront&, FrontPoint& p) { p.mask = FrontPoint::kKAng, p.KAng = 1.7976931348623157e+308; },
         [](const CrackStep&, const CrackFront&, const FrontPoint& p) { EXPECT_EQ(p.KAng, kNoValue); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        auto history = std::make_unique<CrackGrowth>();
        history->EnsureFront(0, 0);
        CrackStep& step = history->steps[0];
        CrackFront& front = step.fronts[0];
        front.points.AppendDefault();
        // Clearing both masks keeps fields of the new step and front out of the text, so the
        // setter alone decides what is written. Each setter then marks one field at one of the
        // three levels.
        step.mask = 0;
        front.mask = 0;
        c.set(step, front, front.points[0]);
        const std::string text = WriteBody(*history);
        // The leading line feed ties the match to the start of a line. The field cannot be the
        // first line of the text, because StepData comes before it.
        EXPECT_NE(text.find(std::string("\n") + c.line), std::string::npos) << text;
        const auto back = ReadText(text);
        ASSERT_EQ(back->steps.Count(), 1);
        ASSERT_EQ(back->steps[0].fronts.Count(), 1);
        ASSERT_EQ(back->steps[0].fronts[0].points.Count(), 1);
        const CrackStep& s = back->steps[0];
        c.check(s, s.fronts[0], s.fronts[0].points[0]);
        EXPECT_EQ(WriteBody(*back), text);
    }
}

TEST(CrackGrowthSection, MutatedFilesFailCleanly)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/crack_growth.fcg"));
    // The fixture itself is a sound growth-history file.
    const std::string clean = WriteBody(*ReadText(text));
    // The fixture is not compared with the written text, as its layout may differ from the
    // writer's. Only a text the writer has produced has to come back unchanged.
    EXPECT_EQ(WriteBody(*ReadText(clean)), clean);

    WarningCapture log;
    int read = 0;
    int failed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 4103)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        // Each mutation gets its own history. Read adds to the load step maps that are already
        // there, and a read that throws may leave part of the data behind.
        auto history = std::make_unique<CrackGrowth>();
        try {
            history->Read(it);
            ++read;
            // Whatever was accepted writes a section that reads back to itself.
            const std::string again = WriteBody(*history);
            EXPECT_EQ(WriteBody(*ReadText(again)), again);
        } catch (const CrackGrowth::FormatException&) {
            ++failed;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failed;
        } catch (const LoadStepMap::FormatError&) {
            ++failed;
        } catch (const LoadStepMap::VersionError&) {
            ++failed;
        }
    }
    // Both counters must move. If every mutation were rejected, the round trip above would go
    // untested, and if none were, the error paths would.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
