/*
 * Tests path entries, the path's lengths and history form, and the text section it is stored in.
 * Most tests build entries with CleanEntry, whose numbers survive 15 digits exactly, so results
 * can be compared with equality. The section tests turn a path into text with WriteText and back
 * with ReadText, and often compare the texts instead of the fields: a section that was read once
 * must be written again without change. Failing input is checked by the type of the exception,
 * with one test for what stays in the path after it.
 */
#include "records/sif_paths/sif_path.hpp"

#include <cmath>
#include <locale>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_calc.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/records/sif_path_testing.hpp"

namespace {

using KTools::Vec3D;

std::string WriteText(const SifPath& path)
{
    std::ostringstream out;
    path.Write(out);
    return out.str();
}

// A number as the section writes it: right-aligned in 22 characters.
std::string F(const std::string& number) { return std::string(22 - number.size(), ' ') + number; }

// Exceptions from Read pass through to the caller, and the partly filled path is destroyed with
// them. A test that looks at the entries left after a failure has to call Read on a path of its
// own.
std::unique_ptr<SifPath> ReadText(const std::string& text)
{
    auto path = std::make_unique<SifPath>();
    std::istringstream in(text);
    path->Read(in);
    return path;
}

// An entry whose values are exact in 15 digits; `k` varies them.
SifPath::SifEntry CleanEntry(int k, int results, const LoadStepMap* map)
{
    SifPath::SifEntry e;
    e.nPos = 0.125 * k;
    e.coord = Vec3D(1.5 + k, -2.25 * k, 0.5);
    e.axes[0] = Vec3D(0.0, 1.0, 0.0);
    e.axes[1] = Vec3D(-1.0, 0.0, 0.0);
    e.axes[2] = Vec3D(0.0, 0.0, 1.0);
    for (int r = 0; r < results; ++r) {
        // The numbers are small multiples of powers of two, so decimal text brings them back
        // exactly. For k = 1 and r = 0 this gives K = (10.5, -0, 3) and J = 2/1024 = 0.001953125.
        // The zero is negative because -0.25 is multiplied by 0, and the section shows it as "-0".
        e.ks.Append(Vec3D(10.5 * (k + r), -0.25 * r, 3.0));
        e.js.Append((k + r + 1) / 1024.0);
        e.ts.Append(-7.5 * r);
        e.temps.Append(20.0 + r);
    }
    // The views are bound to the lists of this local. If the return moves the entry, the move
    // constructor rebinds them; if the move is elided, the addresses do not change.
    e.kView = FrontPointView(&e.ks, map);
    e.jView = SifPath::ListView{&e.js, map};
    e.tView = SifPath::ListView{&e.ts, map};
    e.tempView = SifPath::ListView{&e.temps, map};
    e.front = k % 3;
    return e;
}

// Compares addresses, not contents: a view still bound to another entry's equal list would pass a
// comparison of values and must fail here.
void ExpectViewsOnOwnLists(const SifPath::SifEntry& e, const LoadStepMap* map)
{
    EXPECT_EQ(e.kView.sifs, &e.ks);
    EXPECT_EQ(e.jView.values, &e.js);
    EXPECT_EQ(e.tView.values, &e.ts);
    EXPECT_EQ(e.tempView.values, &e.temps);
    EXPECT_EQ(e.kView.loadStepMap, map);
    EXPECT_EQ(e.jView.loadStepMap, map);
    EXPECT_EQ(e.tView.loadStepMap, map);
    EXPECT_EQ(e.tempView.loadStepMap, map);
}

// --- Entries and moves ------------------------------------------------------------------------

TEST(SifPath, CopiedEntriesViewTheirOwnListsWithTheSourceMap)
{
    // The entries keep only a pointer to the map, so it is declared first and outlives them.
    const LoadStepMap map = SifPathTesting::TwoLoadSteps();
    const SifPath::SifEntry source = CleanEntry(2, 3, &map);
    const SifPath::SifEntry copy(source);
    ExpectViewsOnOwnLists(copy, &map);
    EXPECT_EQ(copy.ks.Count(), 3);
    EXPECT_EQ(copy.ks[1], source.ks[1]);
    EXPECT_EQ(copy.front, 2);
    SifPath::SifEntry assigned;
    EXPECT_EQ(assigned.kView.sifs, nullptr);  // a default entry has empty views
    // The target starts with null views, so this passes only if the views are copied before they
    // are rebound; in the other order they would keep the source's lists.
    assigned = source;
    ExpectViewsOnOwnLists(assigned, &map);
    EXPECT_EQ(assigned.axes[1], Vec3D(-1.0, 0.0, 0.0));
    EXPECT_EQ(assigned.temps[2], 22.0);

    // An unbound view stays unbound in the copy.
    SifPath::SifEntry bare;
    // The list has a value but no view is bound to it, so the copy shows that binding follows the
    // source's view and not the contents of the list.
    bare.js.Append(1.0);
    const SifPath::SifEntry bareCopy(bare);
    EXPECT_EQ(bareCopy.jView.values, nullptr);
}

TEST(SifPath, MoveTakesTheEntriesAndLeavesTheSourceEmpty)
{
    const LoadStepMap map = SifPathTesting::TwoLoadSteps();
    for (const int count : {3, 10}) {
        SCOPED_TRACE(count);
        SifPath source(0x1ff);
        source.hasStartPoint = true;
        source.startPoint = Vec3D(1.0, 2.0, 3.0);
        source.hasStartLength = true;
        source.startLength = 0.75;
        for (int k = 0; k < count; ++k) source.entries.Append(CleanEntry(k, 2, &map));
        // Each entry has already gone from a temporary into the list, so the views are checked
        // here first. A failure after the path's move can then be told apart from one caused by
        // appending.
        for (const SifPath::SifEntry& e : source.entries) ExpectViewsOnOwnLists(e, &map);

        const SifPath moved(std::move(source));
        ASSERT_EQ(moved.entries.Count(), count);
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(moved.entries[k].nPos, 0.125 * k);
            ExpectViewsOnOwnLists(moved.entries[k], &map);
        }
        EXPECT_EQ(moved.valueFlags, 0x1ff);
        EXPECT_TRUE(moved.hasStartPoint);
        EXPECT_EQ(moved.startLength, 0.75);
        // Only the entries leave the source. The start data and flags are plain values that the
        // move copies, so the source still has them.
        EXPECT_EQ(source.entries.Count(), 0);  // NOLINT: a moved-from path is empty by design
        EXPECT_TRUE(source.hasStartPoint);
        EXPECT_EQ(source.startPoint, Vec3D(1.0, 2.0, 3.0));
        EXPECT_EQ(source.valueFlags, 0x1ff);
    }
}

TEST(SifPath, ReverseExchangesEntriesAndKeepsTheirViews)
{
    const LoadStepMap map = SifPathTesting::TwoLoadSteps();
    // Counts 0 and 1 need no swap, 4 pairs up completely, and 7 and 13 leave a middle entry (index
    // 3 and 6) that must stay in place.
    for (const int count : {0, 1, 4, 7, 13}) {
        SCOPED_TRACE(count);
        SifPath path;
        for (int k = 0; k < count; ++k) path.entries.Append(CleanEntry(k, 2, &map));
        path.Reverse();
        ASSERT_EQ(path.entries.Count(), count);
        for (int k = 0; k < count; ++k) {
            // The position identifies the entry: with 4 entries, place 0 must now hold the former
            // entry 3, with position 0.375.
            EXPECT_EQ(path.entries[k].nPos, 0.125 * (count - 1 - k));
            ExpectViewsOnOwnLists(path.entries[k], &map);
        }
    }
}

// --- Lengths and the history form -------------------------------------------------------------

TEST(SifPath, LengthsStartAtTheStartLengthElseTheStartPointElseZero)
{
    // Entries on a 3-4-5 staircase: each step is 5 long.
    SifPath path;
    for (int k = 0; k < 4; ++k) {
        SifPath::SifEntry e;
        e.coord = Vec3D(3.0 * k, 4.0 * k, 1.0);
        path.entries.Append(e);
    }
    // The offset is what the first entry's length must be. With both kinds of start data the start
    // length wins, so "both" expects 2.5 and not the 13 of the point.
    const struct {
        const char* name;
        bool hasPoint;
        bool hasLength;
        double offset;
    } cases[] = {{"none", false, false, 0.0},
                 {"point", true, false, 13.0},   // from (-5, -12, 1) to (0, 0, 1)
                 {"length", false, true, 2.5},
                 {"both", true, true, 2.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        path.hasStartPoint = c.hasPoint;
        // The start point and start length get usable values in every case and only the flags
        // change, which shows that a value whose flag is off has no effect.
        path.startPoint = Vec3D(-5.0, -12.0, 1.0);
        path.hasStartLength = c.hasLength;
        path.startLength = 2.5;
        KTools::List<double> lengths;
        // A leftover element proves that the output list is emptied first; otherwise the count
        // below would be 5.
        lengths.Append(99.0);
        path.CumulativeLengths(lengths);
        ASSERT_EQ(lengths.Count(), 4);
        for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(lengths[k], c.offset + 5.0 * k);
        EXPECT_DOUBLE_EQ(path.TotalLength(), c.offset + 15.0);
    }

    // Without a first entry there is nothing to measure the start point to, so the length is 0. A
    // start length counts even then, but the cumulative list stays empty because it gets one value
    // per entry.
    SifPath empty;
    empty.hasStartPoint = true;
    empty.startPoint = Vec3D(1.0, 1.0, 1.0);
    EXPECT_EQ(empty.TotalLength(), 0.0);
    empty.hasStartLength = true;
    empty.startLength = 4.0;
    EXPECT_EQ(empty.TotalLength(), 4.0);
    KTools::List<double> none;
    empty.CumulativeLengths(none);
    EXPECT_EQ(none.Count(), 0);
}

// The three entries cover all lists filled, none filled, and J alone. The start length is set
// although the history has no place for it in what is checked here; only the entries decide the
// result.
TEST(SifPath, ToCrackGrowthMakesOneStepPerEntry)
{
    const LoadStepMap map = SifPathTesting::TwoLoadSteps();
    SifPath path(0x1ff);
    path.hasStartLength = true;
    path.startLength = 3.0;
    path.entries.Append(CleanEntry(1, 2, &map));
    // With zero results the views are bound but the lists are empty, and the mask must then hold
    // the geometry bits alone.
    path.entries.Append(CleanEntry(2, 0, &map));
    SifPath::SifEntry onlyJ = CleanEntry(3, 0, &map);
    onlyJ.js.Append(0.5);
    path.entries.Append(onlyJ);

    CrackGrowth history = path.ToCrackGrowth();
    // The conversion sets masks on the points only; the masks of the history and its steps stay 0,
    // and no load-step maps are added.
    EXPECT_EQ(history.mask, 0);
    EXPECT_EQ(history.loadStepMaps.Count(), 0);
    ASSERT_EQ(history.steps.Count(), 3);
    const int geometry = FrontPoint::kNPos | FrontPoint::kCoord | FrontPoint::kAxes;
    const int masks[] = {geometry | FrontPoint::kKs | FrontPoint::kJs | FrontPoint::kTs | FrontPoint::kTemp, geometry,
                         geometry | FrontPoint::kJs};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history.steps[i].mask, 0);
        EXPECT_TRUE(history.steps[i].Name.IsEmpty());
        ASSERT_EQ(history.steps[i].fronts.Count(), 1);
        ASSERT_EQ(history.steps[i].fronts[0].points.Count(), 1);
        const FrontPoint& p = history.Point(i, 0, 0);
        EXPECT_EQ(p.mask, masks[i]);
        EXPECT_EQ(p.NPos, path.entries[i].nPos);
        EXPECT_EQ(p.Coord, path.entries[i].coord);
        EXPECT_EQ(p.Axes[0], path.entries[i].axes[0]);
        EXPECT_EQ(p.Ks.Count(), path.entries[i].ks.Count());
    }
    EXPECT_EQ(history.Point(0, 0, 0).Ks[1], path.entries[0].ks[1]);
    EXPECT_EQ(history.Point(0, 0, 0).Temp[1], 21.0);
    EXPECT_EQ(history.Point(2, 0, 0).Js[0], 0.5);
}

// --- The section ------------------------------------------------------------------------------

// Two entries of every kind, one K component and one J missing.
SifPath CleanPath()
{
    // 0x1ff sets all nine ValueFlag bits, so every kind of line is written.
    SifPath path(0x1ff);
    path.hasStartPoint = true;
    path.startPoint = Vec3D(0.5, -0.5, 0.5);
    path.entries.Append(CleanEntry(1, 2, nullptr));
    path.entries.Append(CleanEntry(2, 2, nullptr));
    // The first entry still has KII and J values. Reading therefore sets both flags again,
    // although a missing marker sets none itself.
    path.entries[1].ks[0].y = kNoValue;
    path.entries[1].js[1] = kNoValue;
    return path;
}

// Pins the exact text, so a change of spacing, order or number format shows up here even if
// reading and writing still agree with each other.
TEST(SifPath, SectionLayoutIsTheDocumentedOne)
{
    SifPath path(0x1ff);
    path.hasStartLength = true;
    path.startLength = 1.0;
    SifPath::SifEntry e = CleanEntry(1, 1, nullptr);
    // J now has two values and K one. The entry's header line "0 1 1" gives index 0, the number of
    // K values and front 1, so the second J does not change it.
    e.js.Append(kNoValue);
    path.entries.Append(e);
    // As wide as the text "  FRONT_FRAME: ", which puts the second and third axis under the first.
    const std::string frame = "               ";
    const std::string expected =
        "SIF_PATH_DATA\n{\nVERSION: 3\nCUM_LENGTH: " + F("1") + "\nSTART_LENGTH: " + F("1") + "\nNUM_POINTS: 1\n" +
        "  CRACK_FRONT_DATA: 0 1 1\n" +
        "  NORMALIZED_COORD: 0.125\n" +
        "  CARTESIAN_COORD: " + F("2.5") + " " + F("-2.25") + " " + F("0.5") + "\n" +
        "  FRONT_FRAME: " + F("0") + " " + F("1") + " " + F("0") + "\n" +
        frame + F("-1") + " " + F("0") + " " + F("0") + "\n" +
        frame + F("0") + " " + F("0") + " " + F("1") + "\n" +
        "  K: " + F("10.5") + " " + F("-0") + " " + F("3") + "\n" +
        "  J: " + F("0.001953125") + "\n" +
        "  J: " + F("-1e+26") + "\n" +
        "  T: " + F("-0") + "\n" +
        "  TEMP: " + F("20") + "\n" +
        "}\n";
    EXPECT_EQ(WriteText(path), expected);
}

TEST(SifPath, SectionIsAFixedPointAndKeepsMissingValues)
{
    const SifPath path = CleanPath();
    const std::string text = WriteText(path);
    const std::unique_ptr<SifPath> back = ReadText(text);
    EXPECT_EQ(WriteText(*back), text);

    // Reading starts with no flags and collects them from the lines found, so the full set shows
    // that each kind occurred with a present value.
    EXPECT_EQ(back->valueFlags, 0x1ff);
    EXPECT_TRUE(back->hasStartPoint);
    EXPECT_FALSE(back->hasStartLength);
    EXPECT_EQ(back->startPoint, path.startPoint);
    ASSERT_EQ(back->entries.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const SifPath::SifEntry& a = path.entries[i];
        const SifPath::SifEntry& b = back->entries[i];
        EXPECT_EQ(b.nPos, a.nPos);
        EXPECT_EQ(b.coord, a.coord);
        EXPECT_EQ(b.axes[2], a.axes[2]);
        EXPECT_EQ(b.front, a.front);
        ASSERT_EQ(b.ks.Count(), 2);
        EXPECT_EQ(b.ks[0], a.ks[0]);
        EXPECT_EQ(b.js[1], a.js[1]);
        EXPECT_EQ(b.ts[1], a.ts[1]);
        EXPECT_EQ(b.temps[0], a.temps[0]);
        // Read entries have no map behind their views.
        EXPECT_EQ(b.kView.loadStepMap, nullptr);
    }
    // The section's marker of a missing value comes back as the in-memory one.
    EXPECT_EQ(back->entries[1].ks[0].y, kNoValue);
    EXPECT_EQ(back->entries[1].js[1], kNoValue);
    // The marker is right-aligned like other numbers, hence the blank before it.
    EXPECT_NE(text.find(" -1e+26"), std::string::npos);
}

TEST(SifPath, SampledPathIsAFixedPointAfterOneReading)
{
    // Values of full precision lose their last digits once; from then on the text is stable.
    CrackGrowth history = SifPathTesting::QuarterCircleHistory();
    // The sampled entries refer to load-step maps inside the history, so the history has to
    // outlive the path as well as the calculator.
    const SifHistCalc calc(&history);
    SifHistCalc::FrontPath fronts;
    for (int k = 0; k < history.steps.Count(); ++k) fronts.Append(KTools::UPair<int>{k, 0});
    std::unique_ptr<SifPath> path = calc.ConstNPath(0.3137, fronts);
    path->hasStartLength = true;
    path->startLength = 0.1;
    const std::string first = WriteText(*path);
    const std::string second = WriteText(*ReadText(first));
    // The first and second text are deliberately not compared. CUM_LENGTH is recomputed from
    // coordinates already rounded to 15 digits, so its last digits may differ once.
    EXPECT_EQ(WriteText(*ReadText(second)), second);
    EXPECT_EQ(ReadText(second)->entries.Count(), 10);
}

TEST(SifPath, WriterLeavesPrecisionFifteenAndTheLocaleAsItWas)
{
    struct CommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::ostringstream out;
    // The locale owns the facet and deletes it, so the bare new needs no matching delete.
    out.imbue(std::locale(std::locale::classic(), new CommaPoint));
    CleanPath().Write(out);
    // The path holds fractions such as 0.125, so a number formatted with the stream's own locale
    // would leave a comma in the text.
    EXPECT_EQ(out.str().find(','), std::string::npos);
    // A new stream has precision 6, so 15 can only come from the writer. The locale, in contrast,
    // must be the caller's again.
    EXPECT_EQ(out.precision(), 15);
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(out.getloc()).decimal_point(), ',');
    EXPECT_EQ(out.width(), 0);
}

TEST(SifPath, EmptyPathAndOptionalLines)
{
    // With no flags and no entries, the total length consists of the start length alone, so
    // CUM_LENGTH is 2.
    SifPath empty;
    empty.hasStartLength = true;
    empty.startLength = 2.0;
    const std::string text = WriteText(empty);
    EXPECT_NE(text.find("CUM_LENGTH: " + F("2") + "\n"), std::string::npos);
    EXPECT_NE(text.find("NUM_POINTS: 0\n}\n"), std::string::npos);
    const std::unique_ptr<SifPath> back = ReadText(text);
    EXPECT_EQ(back->entries.Count(), 0);
    EXPECT_TRUE(back->hasStartLength);
    EXPECT_EQ(back->startLength, 2.0);

    // An empty list writes no line of its kind even with its flag; each kind writes its own count.
    SifPath path(0x1ff);
    SifPath::SifEntry e = CleanEntry(1, 3, nullptr);
    e.js.Clear();
    // Leaves two T values beside three K values, so the lists of one entry differ in length and
    // each must be written by its own count.
    e.ts.Remove(0);
    path.entries.Append(e);
    const std::string lines = WriteText(path);
    const auto count = [&lines](const std::string& key) {
        int n = 0;
        // The keys searched for begin with a line break, so they match only at the start of a
        // line. The search resumes one character further on, which ends the loop after the last
        // match.
        for (std::size_t at = lines.find(key); at != std::string::npos; at = lines.find(key, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\n  K: "), 3);
    EXPECT_EQ(count("\n  J: "), 0);
    EXPECT_EQ(count("\n  T: "), 2);
    EXPECT_EQ(count("\n  TEMP: "), 3);
    EXPECT_NE(lines.find("CRACK_FRONT_DATA: 0 3 1\n"), std::string::npos);
}

// The kinds of value came from the first entry alone, so a later entry's J (or any value the
// first entry lacked) was dropped on the next write while its count stayed: every entry adds
// its kinds, and the section survives a save and a reload exactly.
TEST(SifPath, ReadFlagsComeFromEveryEntry)
{
    const std::string fixture = KelTest::ReadFile(KelTest::TestData("records/sif_path_data_v2.txt"));
    // The expected set has no frame, temperature or T bit. The three K bits are separate, so a KII
    // found only in the second entry still adds 0x10.
    const std::unique_ptr<SifPath> path = ReadText(fixture);
    // KII of the first entry is missing but the second's is present; J is in the second only.
    EXPECT_EQ(path->valueFlags, 0x1 | 0x2 | 0x8 | 0x10 | 0x20 | 0x80);
    ASSERT_EQ(path->entries.Count(), 2);
    EXPECT_EQ(path->entries[0].ks[0].y, kNoValue);
    EXPECT_EQ(path->entries[0].front, 4);
    ASSERT_EQ(path->entries[1].js.Count(), 1);
    EXPECT_EQ(path->entries[1].js[0], 0.25);
    EXPECT_EQ(path->entries[1].ks[0], Vec3D(3.0, 4.0, 5.0));
    EXPECT_TRUE(path->hasStartPoint);
    EXPECT_EQ(path->startPoint, Vec3D(1.0, 2.0, 3.0));

    // One K bit is enough for whole K lines to be written, so the missing KII of the first entry
    // appears as the marker and keeps its column.
    const std::string text = WriteText(*path);
    EXPECT_NE(text.find("  J: " + F("0.25") + "\n"), std::string::npos);
    // Every K line still carries all three components.
    EXPECT_NE(text.find("  K: " + F("1") + " " + F("-1e+26") + " " + F("2") + "\n"), std::string::npos);
    const std::unique_ptr<SifPath> back = ReadText(text);
    EXPECT_EQ(back->valueFlags, path->valueFlags);
    ASSERT_EQ(back->entries.Count(), 2);
    EXPECT_EQ(back->entries[1].js.Count(), 1);
    EXPECT_EQ(WriteText(*back), text);

    // A first entry without K values and a second with them: the K values are kept.
    SifPath later;
    later.entries.AppendDefault();
    later.entries.AppendDefault();
    later.entries[1].ks.Append(Vec3D(7.0, 8.0, 9.0));
    // Only the KI bit is set. The coordinates are therefore not written, and the first entry's
    // block consists of its header line alone, yet all three components of the later K must come
    // back.
    later.valueFlags = 0x8;
    const std::unique_ptr<SifPath> reread = ReadText(WriteText(later));
    ASSERT_EQ(reread->entries.Count(), 2);
    ASSERT_EQ(reread->entries[1].ks.Count(), 1);
    EXPECT_EQ(reread->entries[1].ks[0], Vec3D(7.0, 8.0, 9.0));
    EXPECT_EQ(WriteText(*ReadText(WriteText(*reread))), WriteText(*reread));
}

TEST(SifPath, VersionsAndStructureErrors)
{
    const std::string entry = "  CRACK_FRONT_DATA: 0 0 0\n  NORMALIZED_COORD: 0.5\n";
    enum Kind { kNone, kFormat, kVersion, kValues };
    // The keyword line is optional, so two texts begin at the bracket. CUM_LENGTH is accepted from
    // version 2 on; in version 1 it stands where NUM_POINTS is expected and gives a format error.
    // A wrong count fails in both directions: a further block stands where the bracket should be,
    // or the bracket stands where a block should begin. Lines with too few tokens end in
    // NumValuesExc instead.
    const struct {
        const char* name;
        std::string text;
        Kind kind;
    } cases[] = {
        {"version 2 without length", "SIF_PATH_DATA\n{\nVERSION: 2\nNUM_POINTS: 1\n" + entry + "}\n", kNone},
        {"version 3 without length", "{\nVERSION: 3\nNUM_POINTS: 0\n}\n", kNone},
        {"version 1 without length", "SIF_PATH_DATA\n{\nVERSION: 1\nNUM_POINTS: 1\n" + entry + "}\n", kNone},
        {"version 1 with length", "SIF_PATH_DATA\n{\nVERSION: 1\nCUM_LENGTH: 0\nNUM_POINTS: 0\n}\n", kFormat},
        {"version 4", "SIF_PATH_DATA\n{\nVERSION: 4\nNUM_POINTS: 0\n}\n", kVersion},
        {"no version", "SIF_PATH_DATA\n{\nNUM_POINTS: 0\n}\n", kFormat},
        {"no count", "SIF_PATH_DATA\n{\nVERSION: 3\n}\n", kFormat},
        {"more blocks than counted", "SIF_PATH_DATA\n{\nVERSION: 3\nNUM_POINTS: 1\n" + entry + entry + "}\n", kFormat},
        {"fewer blocks than counted", "SIF_PATH_DATA\n{\nVERSION: 3\nNUM_POINTS: 3\n" + entry + entry + "}\n", kFormat},
        {"ends inside an entry", "SIF_PATH_DATA\n{\nVERSION: 3\nNUM_POINTS: 1\n" + entry, kFormat},
        {"frame cut short", "SIF_PATH_DATA\n{\nVERSION: 3\nNUM_POINTS: 1\n  CRACK_FRONT_DATA: 0 0 0\n"
                            "  FRONT_FRAME: 1 0 0\n  0 1 0\n}\n", kFormat},
        {"front id missing", "SIF_PATH_DATA\n{\nVERSION: 3\nNUM_POINTS: 1\n  CRACK_FRONT_DATA: 0 0\n}\n", kValues},
        {"K of two values", "{\nVERSION: 3\nNUM_POINTS: 1\n  CRACK_FRONT_DATA: 0 1 0\n  K: 1 2\n}\n", kValues},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stays kNone when the text is read without an exception, so the one comparison below
        // covers accepted and rejected texts alike.
        Kind thrown = kNone;
        try {
            ReadText(c.text);
        } catch (const SPFormatException&) {
            thrown = kFormat;
        } catch (const SPVersionException&) {
            thrown = kVersion;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            thrown = kValues;
        }
        EXPECT_EQ(thrown, c.kind);
    }
}

TEST(SifPath, EntriesReadBeforeAFailureStayAndTheReaderStopsOnTheBracket)
{
    SifPath path;
    // Two points are announced and one is given. The unknown line inside the block is passed over,
    // the first entry is appended, and the read fails only when it meets the bracket in place of
    // the second block.
    std::istringstream in("SIF_PATH_DATA\n{\nVERSION: 3\nNUM_POINTS: 2\n  CRACK_FRONT_DATA: 0 0 7\n"
                          "  NORMALIZED_COORD: 0.5\n  SOMETHING_NEW: 1 2\n}\n");
    EXPECT_THROW(path.Read(in), SPFormatException);
    ASSERT_EQ(path.entries.Count(), 1);
    EXPECT_EQ(path.entries[0].front, 7);
    EXPECT_EQ(path.entries[0].nPos, 0.5);

    // A well-formed section leaves the line after it for the next reader.
    std::istringstream two(WriteText(CleanPath()) + "NEXT_SECTION\n");
    // The iterator is created here and handed to Read, because the test goes on reading from it
    // after the section.
    KTools::FileIterator it(two, 0);
    SifPath read;
    read.Read(it);
    // Read returns with the bracket as the current line, so the next step forward reaches the
    // following section and skips nothing.
    EXPECT_EQ(std::string(it.Line().CStr()), "}");
    it.NextLine();
    EXPECT_EQ(std::string(it[0].CStr()), "NEXT_SECTION");
}

// A damaged text must either be read into something that can be written again, or end in one of
// the three exceptions caught below. An exception of another type leaves the loop and fails the
// test.
TEST(SifPath, MutatedSectionsEndInTheDocumentedExceptions)
{
    const std::string text = WriteText(CleanPath());
    int failures = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 400, 4118)) {
        SCOPED_TRACE(m.what);
        try {
            // What reads writes again; the values a flag of the first entry leaves out drop
            // away on the first round (the length still counts their coordinates), and from the
            // second round on the text is stable.
            const std::string once = WriteText(*ReadText(m.text));
            // The comparison starts from the second text because the first reading of a damaged
            // section may still lose values, while a further round must change nothing.
            const std::string twice = WriteText(*ReadText(once));
            EXPECT_EQ(WriteText(*ReadText(twice)), twice);
        } catch (const SPFormatException&) {
            ++failures;
        } catch (const SPVersionException&) {
            ++failures;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            ++failures;
        }
    }
    // If no damaged text were rejected, the handlers above would never have run and the test would
    // say nothing about them.
    EXPECT_GT(failures, 0);
}

}  // namespace
