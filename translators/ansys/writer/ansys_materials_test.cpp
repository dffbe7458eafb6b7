// Material commands read into the model's material records and kept as text, and written back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ktools/fem/mat_props.hpp"
#include "testsupport/translators/ansys_control_testing.hpp"
#include "testsupport/mutate.hpp"
#include "translators/common/deck_numbers.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_writer_materials.hpp"

namespace {

using AnsysControlTesting::DeckFile;
using AnsysControlTesting::Lines;
using AnsysControlTesting::LogCapture;
using AnsysControlTesting::ProbedDeck;
using AnsysControlTesting::StringValue;
using KTools::FemModel;
using Points = std::vector<std::pair<double, double>>;
using Lines_ = std::vector<std::string>;

// An absent record and an absent table both come back as an empty list, so an expected empty
// result does not tell which of the two was missing; tests that care ask HasMatProps as well. In
// the decks below EX lands in kind 1, PRXY in 2, ALPX and ALPY in 8 (components 0 and 1) and DENS
// in 128.
Points TablePoints(const FemModel& model, int material, int kind, int component)
{
    Points points;
    const FemModel::MatProps* record = model.FindMatProps(material);
    if (record == nullptr) return points;
    const KTools::InterpFunc* table = record->GetTable(kind, component);
    if (table == nullptr) return points;
    for (const KTools::UPair<double>& p : table->points) points.emplace_back(p.first, p.second);
    return points;
}

// A std::vector lets the assertions compare a list with a braced literal and print both sides on
// failure.
std::vector<double> Vector(const KTools::List<double>& list) { return std::vector<double>(list.begin(), list.end()); }

std::vector<int> MaterialIds(const FemModel& model)
{
    std::vector<int> ids;
    // Lookup gives null when the read stored no such entry, and the result is then an empty list.
    // The static_cast is unchecked, so the entry under this key has to be a ValueIntList.
    const std::unique_ptr<FemModel::Value>* value = model.modelValues.Lookup(KTools::String("ANSYS_mat_ids"));
    if (value != nullptr) for (int id : static_cast<const FemModel::ValueIntList&>(**value).value) ids.push_back(id);
    return ids;
}

// The whole read happens in the constructor, so the model and the reader's state can be inspected
// right after the declaration. A test that counts warnings must therefore create its LogCapture
// before its ReadDeck.
struct ReadDeck {
    explicit ReadDeck(const std::string& text) : deck(DeckFile(text, "ansys_materials_deck")) { deck.Read(); }
    ProbedDeck deck;
};

TEST(AnsysMaterials, R5TemperaturesAndValuesGiveTable)
{
    // After R5.0 come the number of values and then, in MPTEMP, the start location and the
    // temperatures; MPDATA puts label and material before its start location. Here three values
    // from location 1 pair with 20, 100 and 200.
    const std::string text =
        "MPTEMP,R5.0, 3, 1, 20, 100, 200\n"
        "MPDATA,R5.0, 3, EX, 7, 1, 2.0e5, 1.9e5, 1.8e5\n";
    ReadDeck r(text);
    EXPECT_EQ(TablePoints(r.deck.model, 7, 1, 0), (Points{{20, 2.0e5}, {100, 1.9e5}, {200, 1.8e5}}));
    // The kept lines are compared character for character, blanks after the commas included,
    // because the writer puts this text out again.
    EXPECT_EQ(Lines(&r.deck.model.modelValues, "ANSYS_mat_props"),
              (Lines_{"MPTEMP,R5.0, 3, 1, 20, 100, 200", "MPDATA,R5.0, 3, EX, 7, 1, 2.0e5, 1.9e5, 1.8e5"}));
    EXPECT_EQ(MaterialIds(r.deck.model), (std::vector<int>{7}));
}

TEST(AnsysMaterials, TemperatureRunsAndStartLocations)
{
    struct Case {
        const char* name;
        const char* deck;
        Points ex;
        // One warning is due for each value that finds no temperature; such a value still becomes
        // a point, at temperature 0.
        int warnings;
    };
    // Points stand in the order of the values, not sorted by temperature: with 20, 100, 200 and
    // start 0, the first value takes the last temperature (200) and the next one location 1 (20).
    // In the TREF case the second MPTEMP opens a new list holding 200 alone, so 5 goes to 200 and
    // 6 has none. The last start is the smallest 32-bit int, where subtracting 1 in int arithmetic
    // would overflow.
    const Case cases[] = {
        {"continued MPTEMP, start 1", "MPTEMP,1,20,100\nMPTEMP,3,200\nMPDATA,EX,1,1,5,6,7\n", {{20, 5}, {100, 6}, {200, 7}}, 0},
        {"start 2 takes the second and third", "MPTEMP,1,20,100,200\nMPDATA,EX,1,2,6,7\n", {{100, 6}, {200, 7}}, 0},
        {"other line ends the temperature run", "MPTEMP,1,20,100\nTREF,0\nMPTEMP,3,200\nMPDATA,EX,1,1,5,6\n",
         {{200, 5}, {0, 6}}, 1},
        {"beyond the last temperature", "MPTEMP,1,20\nMPDATA,EX,1,1,5,6,7\n", {{20, 5}, {0, 6}, {0, 7}}, 2},
        {"start 0 counts from the end", "MPTEMP,1,20,100,200\nMPDATA,EX,1,0,9,5\n", {{200, 9}, {20, 5}}, 0},
        {"continuation line of the same label", "MPTEMP,1,20,100\nMPDATA,EX,1,1,5\nMPDATA,EX,1,2,6\n",
         {{20, 5}, {100, 6}}, 0},
        {"without temperatures", "MPDATA,EX,1,1,5\n", {{0, 5}}, 1},
        {"bare MPTEMP clears the temperatures", "MPTEMP,1,20\nTREF\nMPTEMP,,,,,,,\nMPDATA,EX,1,1,5\n", {{0, 5}}, 1},
        {"far negative start", "MPTEMP,1,20\nMPDATA,EX,1,-2147483648,5\n", {{0, 5}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ReadDeck r(c.deck);
        EXPECT_EQ(TablePoints(r.deck.model, 1, 1, 0), c.ex);
        EXPECT_EQ(log.Warnings("No temperature for EX for material 1"), c.warnings);
    }
}

TEST(AnsysMaterials, RunEndsAtOtherMaterialOrLabel)
{
    // Changing material or label starts another table but leaves the temperatures in force: the
    // single MPTEMP serves materials 1 and 2 and both labels, so each of the three tables has its
    // point at 20.
    ReadDeck r("MPTEMP,1,20\nMPDATA,EX,1,1,5\nMPDATA,EX,2,1,6\nMPDATA,PRXY,2,1,0.3\nMPDATA,KXX,3,1,45\n");
    EXPECT_EQ(TablePoints(r.deck.model, 1, 1, 0), (Points{{20, 5}}));
    EXPECT_EQ(TablePoints(r.deck.model, 2, 1, 0), (Points{{20, 6}}));
    EXPECT_EQ(TablePoints(r.deck.model, 2, 2, 0), (Points{{20, 0.3}}));
    // An unknown label keeps its line and number but makes no record.
    EXPECT_FALSE(r.deck.model.HasMatProps(3));
    // Material 2 appears in two MPDATA lines but is listed once.
    EXPECT_EQ(MaterialIds(r.deck.model), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Lines(&r.deck.model.modelValues, "ANSYS_mat_props").size(), 5u);
}

TEST(AnsysMaterials, MpConstantInPreprocessingOnly)
{
    // The deck crosses from /PREP7 into /SOLU so that the same command can be seen on both sides:
    // before the switch MP fills the tables, after it the line is only kept as text.
    ReadDeck r("/PREP7\nMP,EX,2,2.1e5\nMP,PRXY,2,0.3,0.01\nMP,ex,2,1\nMPDATA,DENS,5,1,7.8\n/SOLU\nMP,EX,2,99\n");
    // A label is free of letter case: MP,ex,2,1 sets EX again, as MP,EX,2,1 would.
    EXPECT_EQ(TablePoints(r.deck.model, 2, 1, 0), (Points{{0, 2.1e5}, {0, 1}}));
    // Only the first value after the material number becomes a point; the 0.01 survives in the
    // kept line alone.
    EXPECT_EQ(TablePoints(r.deck.model, 2, 2, 0), (Points{{0, 0.3}}));
    // No MPTEMP precedes this MPDATA, so its value stands at temperature 0.
    EXPECT_EQ(TablePoints(r.deck.model, 5, 128, 0), (Points{{0, 7.8}}));
    EXPECT_EQ(Lines(&r.deck.model.modelValues, "ANSYS_mat_props"),
              (Lines_{"MP,EX,2,2.1e5", "MP,PRXY,2,0.3,0.01", "MP,ex,2,1", "MPDATA,DENS,5,1,7.8"}));
    EXPECT_EQ(MaterialIds(r.deck.model), (std::vector<int>{5}));  // MP names no defined material
    // The /SOLU line itself opens the kept text, and the 99 after it adds no third point to the EX
    // table checked above.
    EXPECT_EQ(Lines(&r.deck.model.modelValues, "PRE_BCDATA"), (Lines_{"/SOLU", "MP,EX,2,99"}));
}

TEST(AnsysMaterials, SystemCteBlocksAreSkipped)
{
    // The R5.0 pairs under the first two headings, and the plain MPTEMP,1,50 after the first pair,
    // leave neither points nor lines. Under the third heading the plain MPDATA lines keep their
    // text, but only EX makes a point. The lower-case heading at the end does not hold back the
    // MPTEMP after it.
    ReadDeck r("MPTEMP,1,20\nMPDATA,ALPX,1,1,1e-5\n"
               "/COM, zero CTE for CFT\nMPTEMP,R5.0,1,1,20\nMPDATA,R5.0,1,ALPX,1,1,0\nMPTEMP,1,50\n"
               "/COM, reset CTE after CFT\nMPTEMP,R5.0,1,1,20\nMPDATA,R5.0,1,ALPX,1,1,1e-5\n"
               "/COM, zero CTE for CFT\nMPDATA,ALPX,1,1,7\nMPDATA,ALPY,1,1,8\nMPDATA,EX,1,1,9\n"
               "/com, zero cte for cft\nMPTEMP,1,30\n");
    // The ALPX value 7 under the third heading adds no point here, though its line is kept below.
    EXPECT_EQ(TablePoints(r.deck.model, 1, 8, 0), (Points{{20, 1e-5}}));
    // ALPY is thermal expansion too: held back while ALPX has a point.
    EXPECT_EQ(TablePoints(r.deck.model, 1, 8, 1), (Points{}));
    // EX lands at 20, not 50: the MPTEMP,1,50 of the skipped block did not replace the current
    // temperatures.
    EXPECT_EQ(TablePoints(r.deck.model, 1, 1, 0), (Points{{20, 9}}));
    EXPECT_EQ(Lines(&r.deck.model.modelValues, "ANSYS_mat_props"),
              (Lines_{"MPTEMP,1,20", "MPDATA,ALPX,1,1,1e-5", "MPDATA,ALPX,1,1,7", "MPDATA,ALPY,1,1,8", "MPDATA,EX,1,1,9",
                      "MPTEMP,1,30"}));
    // The last MPTEMP took effect, so its 30 is the whole current list.
    EXPECT_EQ(Vector(r.deck.reader->materialTemperatures), (std::vector<double>{30.0}));
}

TEST(AnsysMaterials, TbTables)
{
    LogCapture log;
    // Each TB shows another outcome: MISO on a material with a record, BISO on one without, FRIC
    // with time fields and then a second time in lower case, the CGCR and FOO types that end in
    // warnings, and a PLAS without a material number, whose line is in neither kept list.
    ReadDeck r("/PREP7\nMP,EX,7,1\nTB,MISO,7,1,2\nTBTEMP,20\nTBPT,,0.001,200\nTB,BISO,9\nTBDATA,1,300\n"
               "TB,FRIC,4\nTBFIELD,TIME,0\nTBDATA,1,0.2\nTBFIELD,TIME,1\nTBDATA,1,0.3,0.4\ntb,fric,4\nTBDATA,1,0.5\n"
               "MP,DENS,4,1\nTB,CGCR,1\nTBFIELD,X,1\nTBDATA,1,2\nTB,FOO,1\nTBDATA,1,2\nTB,PLAS\n");
    const FemModel& model = r.deck.model;
    EXPECT_EQ(StringValue(model.FindMatProps(7)->values.get(), "has_plastic"), "yes");
    // A TB command alone makes no record for material 9.
    EXPECT_FALSE(model.HasMatProps(9));
    // An ASSERT, because the next line dereferences the record found for material 4.
    ASSERT_TRUE(model.HasMatProps(4));
    EXPECT_EQ(StringValue(model.FindMatProps(4)->values.get(), "has_tb_fric"), "yes");
    EXPECT_EQ(Vector(r.deck.reader->frictionTimes), (std::vector<double>{0.0, 1.0}));
    // Time 1 first gets 0.3 (the 0.4 beside it is not taken); the second FRIC table gives no time,
    // and its 0.5 replaces that 0.3. The pairs are then (0, 0.2) and (1, 0.5).
    EXPECT_EQ(Vector(r.deck.reader->frictionValues), (std::vector<double>{0.2, 0.5}));
    EXPECT_EQ(Lines(&model.modelValues, "ANSYS_mat_props"),
              (Lines_{"MP,EX,7,1", "TB,MISO,7,1,2", "TBTEMP,20", "TBPT,,0.001,200", "TB,FRIC,4", "TBFIELD,TIME,0",
                      "TBDATA,1,0.2", "TBFIELD,TIME,1", "TBDATA,1,0.3,0.4", "tb,fric,4", "TBDATA,1,0.5", "MP,DENS,4,1"}));
    // The TBDATA of the refused BISO table ends up here without its TB line. CGCR and FOO both
    // carry TBDATA,1,2, but only one such line arrives.
    EXPECT_EQ(Lines(&model.modelValues, "PRE_SOLU"), (Lines_{"TBDATA,1,300", "TBDATA,1,2"}));
    EXPECT_EQ(log.Warnings("TB for material ID 9 not processed"), 1);
    EXPECT_EQ(log.Warnings("CGCR TB data skipped"), 1);
    EXPECT_EQ(log.Warnings("TB data for FOO not handled yet"), 1);
}

TEST(AnsysMaterials, FrictionTimesAndValuesStayPaired)
{
    LogCapture log;
    // The second TBFIELD has no TBDATA after it, so there are two times and one value; time 1 is
    // dropped and both lists end with one entry.
    ReadDeck r("TB,FRIC,4\nTBFIELD,TIME,0\nTBDATA,1,0.2\nTBFIELD,TIME,1\nMP,DENS,4,1\n");
    EXPECT_EQ(Vector(r.deck.reader->frictionTimes), (std::vector<double>{0.0}));
    EXPECT_EQ(Vector(r.deck.reader->frictionValues), (std::vector<double>{0.2}));
    EXPECT_EQ(log.Warnings("TB,FRIC table of material 4 has 2 times and 1 values: unpaired entries dropped"), 1);
}

TEST(AnsysMaterials, TrefGoesToLoadStepZero)
{
    // TREF stands after a constraint inside /SOLU, yet its value belongs to step 0 and not to the
    // step that is open at that point.
    ReadDeck r("/SOLU\nANTYPE,0\nD,1,UX,0\nTREF,70\n");
    ASSERT_GE(r.deck.model.loadSteps.Count(), 2);
    EXPECT_EQ(KTools::FemModel::GetFloatValue(*r.deck.Step(0), KTools::String("ref_temp")), 70.0);
    // A TREF without a value reads back as 0.
    ReadDeck empty("TREF\n");
    EXPECT_EQ(KTools::FemModel::GetFloatValue(*empty.deck.Step(0), KTools::String("ref_temp")), 0.0);
}

// The nodes no temperature names are at the reference temperature, unless the deck gives a
// uniform one before the load steps, wherever it stands beside TREF.
TEST(AnsysMaterials, TrefIsTheUniformTemperatureUntilOneIsGiven)
{
    // The last two cases put the uniform temperature after and before TREF: 20 wins both times, so
    // a later TREF must not overwrite it.
    const struct {
        const char* deck;
        double uniform;
    } cases[] = {{"/PREP7\nTREF,70\n", 70.0}, {"/PREP7\nTREF,70\nBFUNIF,TEMP,20\n", 20.0},
                 {"/PREP7\nTUNIF,20\nTREF,70\n", 20.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deck);
        ReadDeck r(c.deck);
        EXPECT_EQ(KTools::FemModel::GetFloatValue(*r.deck.Step(0), KTools::String("bf_unif_temp")), c.uniform);
    }
}

TEST(AnsysMaterials, ReadDeckWritesBackLineForLine)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("ansys/materials.cdb"));
    ReadDeck r(text);
    std::ostringstream out;
    AnsysModelWriter writer(out, &r.deck.model, nullptr, 0);
    writer.WriteMaterials();
    const Lines_ kept = Lines(&r.deck.model.modelValues, "ANSYS_mat_props");
    // The expected text is built from the kept lines, so any reformatting of a number or blank by
    // the writer shows as a difference.
    std::string expected;
    for (const std::string& line : kept) expected += line + "\n";
    EXPECT_EQ(out.str(), expected);
    // Guards the comparison above, which would also hold if nothing had been kept and nothing
    // written.
    EXPECT_EQ(kept.size(), 15u);
    EXPECT_TRUE(writer.definedMaterials.Contains(7));
    EXPECT_FALSE(writer.definedMaterials.Contains(4));  // TB,FRIC and MP define no MPDATA material

    // Read back, the written lines give the same records.
    ReadDeck again(out.str());
    for (int kind : {1, 2, 128}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(TablePoints(again.deck.model, 7, kind, 0), TablePoints(r.deck.model, 7, kind, 0));
    }
    // The loop above would also pass with tables empty on both sides; the literal points rule that
    // out for EX.
    EXPECT_EQ(TablePoints(again.deck.model, 7, 1, 0), (Points{{20, 2.0e5}, {100, 1.9e5}, {200, 1.8e5}}));
    EXPECT_EQ(Lines(&again.deck.model.modelValues, "ANSYS_mat_props"), kept);
}

TEST(AnsysMaterials, TranslatedMaterials)
{
    // This model is built in code and has no kept command lines, so WriteMaterials has to compose
    // the commands from the records.
    FemModel model;
    FemModel::MatProps* iso = model.AddMatProps(3);
    // Set takes kind, component, value and temperature, in that order. The temperature 20 given
    // here does not reach the deck: the expected MPTEMP lines below say 0.
    iso->Set(1, 0, 2.0e5, 20.0);
    iso->Set(2, 0, 0.3, 20.0);
    model.AddMatProps(4)->Set(1, 1, 1.0, 0.0);
    model.AddMatProps(5)->Set(64, 0, 1.0, 0.0);
    std::ostringstream out;
    AnsysModelWriter writer(out, &model, nullptr, 0);
    writer.WriteMaterials();
    const std::string text = out.str();
    const std::string iso3 =
        "/com, Elastic, TYPE=ISOTROPIC (translate reference temperature material)\n"
        "MPTEMP,R5.0, 1, 1, 0\nMPDATA,R5.0, 1, EX , 3, 1, 200000\n"
        "MPTEMP,R5.0, 1, 1, 0\nMPDATA,R5.0, 1, PRXY , 3, 1, 0.3\n";
    EXPECT_NE(text.find(iso3), std::string::npos) << text;
    EXPECT_NE(text.find("/com, Elastic, TYPE=ENGINEERING CONSTANTS (translation not completed)\n"), std::string::npos);
    EXPECT_NE(text.find("/com, Elastic, TYPE=ANISOTROPIC (translation not completed)\n"), std::string::npos);
    // Five lines for material 3 and one comment line each for materials 4 and 5.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);
    EXPECT_EQ(writer.definedMaterials.Count(), 0);
}

TEST(AnsysMaterials, CteBlocks)
{
    FemModel model;
    FemModel::MatProps* m7 = model.AddMatProps(7);
    // Each value is its temperature divided by a million, 20 giving 2e-05, so a value paired with
    // the wrong temperature would show in the text.
    for (double t : {20.0, 100.0, 200.0, 300.0}) m7->Set(8, 0, t / 1e6, t);
    std::ostringstream zero;
    WriteZeroCte(zero, model);
    // Four points need two lines of at most three values. The count after R5.0 stays the table's
    // total of 4 on both lines, and the next field is the location of the line's first value, 1
    // and then 4. Temperatures are written as they are and only the coefficients become 0.
    EXPECT_EQ(zero.str(),
              "/COM, zero CTE for CFT\nMPTEMP,R5.0,4, 1, 20, 100, 200\nMPTEMP,R5.0,4, 4, 300\n"
              "MPDATA,R5.0,4,ALPX, 7, 1, 0, 0, 0\nMPDATA,R5.0,4,ALPX, 7, 4, 0\n");
    std::ostringstream reset;
    WriteResetCte(reset, model);
    EXPECT_EQ(reset.str(),
              "/COM, reset CTE after CFT\nMPTEMP,R5.0,4, 1, 20, 100, 200\nMPTEMP,R5.0,4, 4, 300\n"
              "MPDATA,R5.0,4,ALPX, 7, 1, 2e-05, 0.0001, 0.0002\nMPDATA,R5.0,4,ALPX, 7, 4, 0.0003\n");

    // Lines per table size: 1 to 3 points one pair of lines, 4 to 6 two.
    const int expectedLines[] = {0, 1, 1, 1, 2, 2, 2};
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        KTools::InterpFunc table;
        for (int j = 0; j < n; ++j) table.points.Append(KTools::UPair<double>{double(j), 1.0});
        std::ostringstream out;
        WriteResetCteTable(out, table, 1, "ALPY");
        const std::string text = out.str();
        // Each pair is one MPTEMP and one MPDATA line, so n = 4 gives 4 newlines. The total leaves
        // no room for a /COM heading, which WriteResetCteTable therefore does not write.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 * expectedLines[n]);
    }

    // Orthotropic: three blocks in label order; empty tables none.
    FemModel ortho;
    FemModel::MatProps* m = ortho.AddMatProps(2);
    // The components are set in reverse so that the order of the blocks below cannot come from the
    // order of insertion.
    m->Set(8, 2, 3.0, 0.0);
    m->Set(8, 1, 2.0, 0.0);
    m->Set(8, 0, 1.0, 0.0);
    // Material 3 has an elastic table only and must add nothing to the output.
    ortho.AddMatProps(3)->Set(1, 0, 1.0, 0.0);
    std::ostringstream out;
    WriteZeroCte(out, ortho);
    EXPECT_EQ(out.str(),
              "/COM, zero CTE for CFT\nMPTEMP,R5.0,1, 1, 0\nMPDATA,R5.0,1,ALPX, 2, 1, 0\n"
              "/COM, zero CTE for CFT\nMPTEMP,R5.0,1, 1, 0\nMPDATA,R5.0,1,ALPY, 2, 1, 0\n"
              "/COM, zero CTE for CFT\nMPTEMP,R5.0,1, 1, 0\nMPDATA,R5.0,1,ALPZ, 2, 1, 0\n");
}

TEST(AnsysMaterials, MutatedDecksEndInDocumentedOutcomes)
{
    const std::string base = KelTest::ReadFile(KelTest::TestData("ansys/materials.cdb"));
    const std::string dir = KelTest::TempDir("ansys_materials_mutations");
    int completed = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 1000, 2718)) {
        SCOPED_TRACE(m.what);
        KelTest::WriteFile(dir + "/deck.cdb", m.text);
        // Input and model are new for each mutation, so a read that breaks off halfway leaves
        // nothing behind for the next one.
        AnsysFileStack input;
        FemModel model;
        // Only the four exception types caught below count as a proper refusal; another type
        // leaves the loop and fails the test.
        try {
            input.Open(KTools::String((dir + "/deck.cdb").c_str()));
            AnsysModelReader reader(input, model, 0, false);
            reader.RunMainPass(kAnsysReadOrdinary);
            // Counted before the writer runs, so this is the number of reads that ended without an
            // exception.
            ++completed;
            // However damaged the deck, a completed read must leave friction times and values of
            // equal number.
            EXPECT_EQ(reader.frictionTimes.Count(), reader.frictionValues.Count()) << m.text;
            std::ostringstream out;
            AnsysModelWriter writer(out, &model, nullptr, 0);
            // The text is not examined; the point is that the writer gets through whatever model
            // the damaged deck produced.
            writer.WriteMaterials();
        } catch (const AnsysFileStack::FileOpenError&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const AnsysFileStack::FormatError&) {
        } catch (const DeckNumbers::BadField&) {  // a handler's refusal, which the read names by line
        }
    }
    // Without this bound the test would also pass if every mutated deck were refused and the
    // checks after the read never ran.
    EXPECT_GT(completed, 500);
}

}  // namespace
