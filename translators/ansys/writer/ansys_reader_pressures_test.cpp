#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/elements/elem_class.hpp"
#include "ktools/fem/id_set.hpp"
#include "testsupport/translators/ansys_mesh_test_support.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/common/deck_numbers.hpp"

namespace {

using AnsysMeshTest::Deck;
using AnsysMeshTest::LogCapture;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// A brick of nodes 1..8 under each id.
void AddBricks(FemModel& model, const std::vector<int>& ids)
{
    for (const int id : ids) model.AddElem(id, 1, FemModel::kBrick8, List<int>{1, 2, 3, 4, 5, 6, 7, 8});
}

// Read modes that keep the records in ANSYS terms; the tests of the records as read use one.
void KeepNative(Deck& deck) { deck.reader->mode = kAnsysReadExtraAfterOther; }

// Runs the surface-pressure handler on the current line, as the main pass would.
std::string RunSfe(Deck& deck)
{
    ReadSfe(*deck.reader);
    return deck.Line();
}

// The main pass restricted to the mesh and surface-pressure handlers.
void RunHandlers(Deck& deck)
{
    AnsysModelReader& reader = *deck.reader;
    while (!deck.input.AtEnd()) {
        if (deck.input.NumValues() > 0) {
            const String keyword = deck.input.Current()[0].ToUpper();
            const KeywordHandler* handler = reader.mainTable.Lookup(keyword);
            const bool pressure = keyword == "SFE" || keyword == "SFEBLOCK";
            if (handler != nullptr && (pressure || AnsysMeshTest::IsMeshKeyword(keyword))) (*handler)(reader);
        }
        deck.input.NextLine();
    }
}

const List<FemModel::NativePress>* StepPressures(const FemModel& model, int step)
{
    return model.nativePressures.Lookup(step);
}

struct FormCase {
    const char* text;
    int records;                  // records made
    std::vector<double> values;   // of the first record
    bool uniform;
    bool isTable;
    const char* tableName;
};

TEST(AnsysPressuresIn, SfeLineFormsGiveNegatedValues)
{
    const FormCase cases[] = {
        {"SFE,12,3,PRES,0,R5.0\n 4.5 4.5 4.5 4.5\nSOLVE\n", 1, {-4.5, -4.5, -4.5, -4.5}, true, false, ""},
        {"SFE,12,3,PRES,0,R5.0\n 4.5 4.50 4.5 4.5\nSOLVE\n", 1, {-4.5, -4.5, -4.5, -4.5}, false, false, ""},
        {"SFE,12,3,PRES,R5.0\n-1.0 -2.0 -3.0 -4.0\nSOLVE\n", 1, {1.0, 2.0, 3.0, 4.0}, false, false, ""},
        {"SFE,12,3,PRES,,%PT%\nSOLVE\n", 1, {0.0}, true, true, "%PT%"},
        {"SFE,12,3,PRES,0,5\nSOLVE\n", 1, {-5.0}, true, false, ""},
        {"SFE,12,3,PRES,0,5,6\nSOLVE\n", 1, {-5.0, -6.0}, false, false, ""},
        {"SFE,12,3,PRES,0,5,,\nSOLVE\n", 1, {-5.0}, false, false, ""},
        {"sfe,12,3,pres,0,-2.5\nSOLVE\n", 1, {2.5}, true, false, ""},
        {"SFE,12,3,PRES,2,7\nSOLVE\n", 0, {}, true, false, ""},
        {"SFE,12,3,PRES,2,R5.0\n 1 1 1 1\nSOLVE\n", 0, {}, true, false, ""},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.text);
        Deck deck(c.text);
        KeepNative(deck);
        AddBricks(deck.model, {12});
        RunSfe(deck);
        deck.Next();
        EXPECT_EQ(deck.Line(), "SOLVE");  // the main pass goes on with the first line after the run
        const List<FemModel::NativePress>* step = StepPressures(deck.model, 1);
        if (c.records == 0) {
            EXPECT_EQ(step, nullptr);
            continue;
        }
        ASSERT_NE(step, nullptr);
        ASSERT_EQ(step->Count(), c.records);
        const FemModel::NativePress& p = (*step)[0];
        EXPECT_EQ(p.element, 12);
        EXPECT_EQ(p.face, 3);
        EXPECT_EQ(p.uniform, c.uniform);
        EXPECT_EQ(p.flag, c.isTable);
        EXPECT_EQ(std::string(p.label.CStr()), c.tableName);
        ASSERT_EQ(p.loadValues.Count(), static_cast<int>(c.values.size()));
        for (int i = 0; i < p.loadValues.Count(); ++i) EXPECT_DOUBLE_EQ(p.loadValues[i], c.values[static_cast<std::size_t>(i)]);
    }
}

// What goes to standard error: a label other than PRES, and non-zero imaginary data once per run.
TEST(AnsysPressuresIn, ReportsGoToStandardError)
{
    const std::string imaginary = "Non-zero imaginary SFE data; not processed yet\n";
    struct Case {
        const char* text;
        std::string report;
    };
    const Case cases[] = {
        {"SFE,1,1,CONV,0,1\n", "SFE data (CONV) not processed yet\n"},
        {"SFEBLOCK,1,Hflux,1,0\n", "SFE data (Hflux) not processed yet\n"},
        {"SFE,1,1,PRES,2,0,0\nSFE,1,2,PRES,2,R5.0\n 0 0 0 0\n", ""},
        {"SFE,1,1,PRES,2,0,3,4\nSFE,1,2,PRES,2,%PT%\nSFE,1,3,PRES,2,R5.0\n 1 1 1 1\n", imaginary},
        {"SFEBLOCK,2,PRES,1,0\n(3i10,2g16.9)\n         1         2         2  5.00000000E+00\n"
         "         1         3         2  6.00000000E+00\n        -1\n",
         imaginary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Deck deck(c.text);
        KeepNative(deck);
        AddBricks(deck.model, {1});
        testing::internal::CaptureStderr();
        ReadSfe(*deck.reader);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.report);
        EXPECT_EQ(StepPressures(deck.model, 1), nullptr);  // nothing kept
    }
}

TEST(AnsysPressuresIn, RunStopsAtFirstOtherLineAndLaterRunReplacesIt)
{
    Deck deck("SFE,1,1,PRES,0,1\nSFE,2,2,PRES,0,2\nD,1,UX,0\nSFE,3,4,PRES,0,3\nSOLVE\n");
    KeepNative(deck);
    AddBricks(deck.model, {1, 2, 3});
    RunSfe(deck);
    ASSERT_NE(StepPressures(deck.model, 1), nullptr);
    EXPECT_EQ(StepPressures(deck.model, 1)->Count(), 2);
    deck.Next();
    EXPECT_EQ(deck.Line(), "D,1,UX,0");  // the first line after the run goes back to the main pass
    deck.Next();
    RunSfe(deck);
    // Still load step 1: no LSWRITE closed it.
    const List<FemModel::NativePress>* step = StepPressures(deck.model, 1);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->Count(), 1);
    EXPECT_EQ((*step)[0].element, 3);
    EXPECT_EQ((*step)[0].face, 4);
    EXPECT_DOUBLE_EQ((*step)[0].loadValues[0], -3.0);
}

TEST(AnsysPressuresIn, OtherLabelIsConsumedAndKeepsEarlierRecords)
{
    Deck deck("SFE,1,1,CONV,0,1\nSFE,1,2,PRES,0,2\nSFE,1,3,HFLUX,0,3\nSFE,1,4,PRES,0,4\n");
    KeepNative(deck);
    AddBricks(deck.model, {1});
    EXPECT_EQ(RunSfe(deck), "SFE,1,1,CONV,0,1");
    EXPECT_EQ(StepPressures(deck.model, 1), nullptr);
    deck.Next();
    EXPECT_EQ(RunSfe(deck), "SFE,1,3,HFLUX,0,3");
    const List<FemModel::NativePress>* step = StepPressures(deck.model, 1);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->Count(), 1);
    EXPECT_EQ((*step)[0].face, 2);
}

TEST(AnsysPressuresIn, SfeblockReadsFixedColumns)
{
    Deck deck("SFEBLOCK,3,PRES,1,0\n(3i10,2g16.9)\n"
              "         1         2         1 -1.50000000E+01 -1.50000000E+01\n"
              "         2         5         1  2.00000000E+00  3.00000000E+00\n"
              "         2         6         1 %PTAB%\n"
              "         1         3         2  5.00000000E+00\n"
              "        -1\nSOLVE\n");
    KeepNative(deck);
    AddBricks(deck.model, {1, 2});
    EXPECT_EQ(RunSfe(deck), "        -1");
    const List<FemModel::NativePress>* step = StepPressures(deck.model, 1);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->Count(), 3);
    EXPECT_EQ((*step)[0].element, 1);
    EXPECT_EQ((*step)[0].face, 2);
    ASSERT_EQ((*step)[0].loadValues.Count(), 2);
    EXPECT_DOUBLE_EQ((*step)[0].loadValues[0], 15.0);
    EXPECT_TRUE((*step)[0].uniform);
    EXPECT_EQ((*step)[1].face, 5);
    EXPECT_DOUBLE_EQ((*step)[1].loadValues[1], -3.0);
    EXPECT_FALSE((*step)[1].uniform);
    EXPECT_TRUE((*step)[2].flag);
    EXPECT_EQ((*step)[2].label, "%PTAB%");
}

TEST(AnsysPressuresIn, SfeblockOfOtherLabelLeavesItsLines)
{
    Deck deck("SFEBLOCK,1,HFLUX,1,0\n(3i10,1g16.9)\n         1         2         1  1.0\n");
    KeepNative(deck);
    AddBricks(deck.model, {1});
    EXPECT_EQ(RunSfe(deck), "SFEBLOCK,1,HFLUX,1,0");
    EXPECT_EQ(StepPressures(deck.model, 1), nullptr);
}

// Face 5 of a brick-shaped ANSYS element in tetrahedral form is the fourth face of the ten-node
// tetrahedron the element is written back as; a four-node one is written in the brick-shaped
// form again, where face 4 collapses to an edge, so it keeps face 5.
TEST(AnsysPressuresIn, CollapsedTetrahedronFaceFiveBecomesFour)
{
    struct Case {
        FemModel::ElemType type;
        int nativeType;  // 0: none known
        int face;
        int keptFace;
    };
    const Case cases[] = {
        {FemModel::kTet10, 186, 5, 4},  // SOLID186 (or SOLID95) in tetrahedral form
        {FemModel::kTet10, 187, 5, 5},  // a true tetrahedron keeps its number
        {FemModel::kTet10, 0, 5, 5},
        {FemModel::kTet10, 186, 3, 3},
        {FemModel::kTet4, 185, 5, 5},   // SOLID185 in tetrahedral form
        {FemModel::kBrick8, 185, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + std::to_string(c.nativeType));
        Deck deck("SFE,4," + std::to_string(c.face) + ",PRES,0,1\n");
        KeepNative(deck);
        List<int> nodes;
        for (int i = 1; i <= (c.type == FemModel::kTet10 ? 10 : c.type == FemModel::kTet4 ? 4 : 8); ++i) nodes.Append(i);
        deck.model.AddElem(4, 1, c.type, nodes);
        if (c.nativeType != 0) deck.model.nativeElemTypes.Insert(4, c.nativeType);
        RunSfe(deck);
        const List<FemModel::NativePress>* step = StepPressures(deck.model, 1);
        ASSERT_NE(step, nullptr);
        ASSERT_EQ(step->Count(), 1);
        EXPECT_EQ((*step)[0].face, c.keptFace);
    }
}

TEST(AnsysPressuresIn, PressuresOnMissingElementsAreCountedAndDropped)
{
    LogCapture log;
    Deck deck(KelTest::ReadFile(KelTest::TestData("ansys/pressures_missing_elements.cdb")));
    KeepNative(deck);
    RunHandlers(deck);
    ASSERT_TRUE(deck.model.HasElem(1));
    ASSERT_TRUE(deck.model.HasElem(2));
    const List<FemModel::NativePress>* step = StepPressures(deck.model, 1);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->Count(), 2);
    EXPECT_EQ((*step)[0].element, 1);
    EXPECT_EQ((*step)[0].face, 1);
    EXPECT_DOUBLE_EQ((*step)[0].loadValues[0], -10.0);
    EXPECT_EQ((*step)[1].element, 2);
    EXPECT_EQ((*step)[1].face, 6);
    EXPECT_DOUBLE_EQ((*step)[1].loadValues[0], 30.5);
    // Elements 7, 9 and 8 are not in the mesh; face 9 is no face of element 1.
    EXPECT_EQ(log.TakeWarningsContaining("3 SFE pressures on elements not in the model dropped"), 1);
    EXPECT_EQ(log.TakeWarningsContaining("1 SFE pressures on faces outside 1 to 6 dropped"), 0);  // log restarted by the call above
}

TEST(AnsysPressuresIn, DropCountsOfBothKindsAreWarnedOnce)
{
    LogCapture log;
    Deck deck("SFE,1,0,PRES,0,1\nSFE,1,7,PRES,0,1\nSFE,4,1,PRES,0,1\nSFE,5,1,PRES,0,1\nSFE,1,2,PRES,0,1\n");
    KeepNative(deck);
    AddBricks(deck.model, {1});
    RunSfe(deck);
    ASSERT_NE(StepPressures(deck.model, 1), nullptr);
    EXPECT_EQ(StepPressures(deck.model, 1)->Count(), 1);
    const int elements = log.TakeWarningsContaining("2 SFE pressures on elements not in the model dropped");
    EXPECT_EQ(elements, 1);
}

TEST(AnsysPressuresIn, FaceDropCountIsWarned)
{
    LogCapture log;
    Deck deck("SFE,1,0,PRES,0,1\nSFE,1,7,PRES,0,1\nSFE,1,2,PRES,0,1\n");
    KeepNative(deck);
    AddBricks(deck.model, {1});
    RunSfe(deck);
    EXPECT_EQ(log.TakeWarningsContaining("2 SFE pressures on faces outside 1 to 6 dropped"), 1);
    EXPECT_EQ(StepPressures(deck.model, 1)->Count(), 1);
}

TEST(AnsysPressuresIn, ShortCommandLinesRaiseTheFieldError)
{
    const char* lines[] = {"SFE,1,2\n", "SFEBLOCK,1\n", "SFEBLOCK,1,PRES,1\n(3i10,1g16.9)\n"};
    for (const char* text : lines) {
        SCOPED_TRACE(text);
        Deck deck(text);
        EXPECT_THROW(ReadSfe(*deck.reader), KTools::FileIterator::NumValuesExc);
    }
}

TEST(AnsysPressuresIn, PrescanNotesRegisteredTablesOnly)
{
    Deck deck("SFE,1,1,PRES,,%PA%\nSFE,2,1,PRES,,%PB%\nSFE,3,1,PRES,,%PA%\nD,1,UX,%PC%\n"
              "SFEBLOCK,2,PRES,1,0\n(3i10,1a16)\n         1         2         1 %PC%\n"
              "         1         3         1 %PD%\n        -1\n");
    AnsysModelReader& reader = *deck.reader;
    reader.prescanInput.Open(KTools::String(deck.path.c_str()));
    reader.tableKinds.Insert("%PA%", 0);
    reader.tableKinds.Insert("%PC%", 2);
    PrescanSfe(reader);
    reader.prescanInput.NextLine();
    EXPECT_EQ(std::string(reader.prescanInput.Current().LineText()), "D,1,UX,%PC%");
    reader.prescanInput.NextLine();
    PrescanSfeBlock(reader);
    EXPECT_EQ(std::string(reader.prescanInput.Current().LineText()), "        -1");
    EXPECT_EQ(reader.pressureTables.Count(), 2);
    EXPECT_TRUE(reader.pressureTables.Contains("%PA%"));
    EXPECT_TRUE(reader.pressureTables.Contains("%PC%"));
}

TEST(AnsysPressuresIn, MutatedDecksEndInDocumentedOutcomes)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("ansys/pressures_missing_elements.cdb")) +
                             "SFEBLOCK,2,PRES,1,0\n(3i10,2g16.9)\n"
                             "         1         2         1 -1.50000000E+01 -1.50000000E+01\n"
                             "         2         6         1 %PTAB%\n        -1\n";
    LogCapture log;
    int index = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 1000, 118)) {
        SCOPED_TRACE(m.what);
        // Every other deck is read as the transfer reads it, the rest kept as records.
        const bool transfer = index++ % 2 == 1;
        Deck deck(m.text);
        if (!transfer) KeepNative(deck);
        try {
            RunHandlers(deck);
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const AnsysFileStack::FormatError&) {
        } catch (const FemModel::ElemIdRangeError&) {
        } catch (const DeckNumbers::BadField&) {  // a handler's refusal, which the read names by line
        }
        for (auto it = deck.model.nativePressures.Begin(); it.Valid(); it.Next()) {
            EXPECT_FALSE(transfer);
            for (const FemModel::NativePress& p : it.Value()) {
                EXPECT_TRUE(deck.model.HasElem(p.element) || deck.model.HasOtherElem(p.element));
                EXPECT_GE(p.face, 1);
                EXPECT_LE(p.face, 6);
            }
        }
        // A transferred face names a face that its solid element has.
        for (auto it = deck.model.surfSets.Begin(); it.Valid(); it.Next()) {
            List<int> keys;
            it.Value().GetIds(keys, true);
            for (const int key : keys) {
                const FemModel::Elem* elem = deck.model.FindElem(key / 10);
                ASSERT_NE(elem, nullptr) << key;
                const KTools::ElemClass* elemClass = nullptr;
                ASSERT_NE(FemModel::GetSolidElemClass(elem->type, elemClass), nullptr) << key;
                EXPECT_LT(key % 10, elemClass->NumFaces()) << key;
            }
        }
    }
}

}  // namespace

namespace {

const List<String>* TextList(const FemModel& model, int step, const char* name)
{
    const FemModel::ValueDictPtr& values = model.loadSteps[step].values;
    if (!values || !values->Contains(name)) return nullptr;
    return FemModel::GetStringListValue(*values, String(name));
}

TEST(AnsysSfcontrolIn, SfcontrolWithSfeblockIsKeptAsOneBlock)
{
    LogCapture log;
    Deck deck("SFCONTROL,0,1,0\nSFEBLOCK,1,PRES,1,0\n(3i10,1a16)\n         1         2         1 %PT1%\n"
              "SFE,END\nSOLVE\nSFCONTROL,0,1\nsfeblock,1,PRES\n(3i10)\n-1\n");
    AnsysModelReader& reader = *deck.reader;
    reader.blockCounter = 4;
    ReadSfControl(reader);
    EXPECT_EQ(deck.Line(), "SFE,END");
    const List<String>* lines = TextList(deck.model, 1, "ansys_BCDATA_4");
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->Count(), 5);
    EXPECT_EQ((*lines)[0], "SFCONTROL,0,1,0");
    EXPECT_EQ((*lines)[4], "SFE,END");
    const List<String>* tables = TextList(deck.model, 1, "ansys_table_");
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->Count(), 1);
    EXPECT_EQ((*tables)[0], "%PT1%");
    deck.Next();
    deck.Next();
    ReadSfControl(reader);
    // Without an END line the block runs to the end of the input.
    EXPECT_TRUE(deck.input.AtEnd());
    ASSERT_NE(TextList(deck.model, 1, "ansys_BCDATA_5"), nullptr);
    EXPECT_EQ(TextList(deck.model, 1, "ansys_BCDATA_5")->Count(), 4);
    const List<String>* keys = TextList(deck.model, 1, "pass_through_blocks");
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->Count(), 2);
    EXPECT_EQ((*keys)[0], "ansys_BCDATA_4");
    EXPECT_EQ((*keys)[1], "ansys_BCDATA_5");
    EXPECT_EQ(reader.section, "BCDATA");
    EXPECT_EQ(log.TakeWarningsContaining("SFCONTROL and SFEBLOCK data passed through"), 1);  // once per read
}

TEST(AnsysSfcontrolIn, SfcontrolWithoutBlockStoresNothing)
{
    struct Case {
        const char* text;
        const char* nextLine;  // the line the main pass reads next
    };
    const Case cases[] = {{"SFCONTROL,0,0,0\nSFEBLOCK,1,PRES,1,0\n", "SFEBLOCK,1,PRES,1,0"},
                          {"SFCONTROL,0,1\nSFE,1,1,PRES,0,5\n", "SFE,1,1,PRES,0,5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Deck deck(c.text);
        AnsysModelReader& reader = *deck.reader;
        ReadSfControl(reader);
        deck.Next();
        EXPECT_EQ(deck.Line(), c.nextLine);
        EXPECT_EQ(reader.blockCounter, 0);
        EXPECT_EQ(TextList(deck.model, 1, "pass_through_blocks"), nullptr);
    }
}

TEST(AnsysSfcontrolIn, CoordinateSystemIsMarked)
{
    Deck deck("SFCONTROL,0,1,12\n");
    deck.model.AddCoordSysFromAngles(12, KTools::Vec3D(0.0, 0.0, 0.0));
    ReadSfControl(*deck.reader);
    ASSERT_NE(deck.model.FindCoordSys(12), nullptr);
    EXPECT_EQ(deck.model.FindCoordSys(12)->type & 8, 8);
}

TEST(AnsysSfcontrolIn, MutatedBlocksEndInDocumentedOutcomes)
{
    const std::string text = "SFCONTROL,0,1,0\nSFEBLOCK,1,PRES,1,0\n(3i10,1a16)\n         1         2         1 %PT1%\n"
                             "SFE,END\nSFE,1,1,PRES,0,5\n";
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 1000, 1181)) {
        SCOPED_TRACE(m.what);
        Deck deck(m.text);
        try {
            while (!deck.input.AtEnd()) {
                if (deck.input.NumValues() > 0) {
                    const String keyword = deck.input.Current()[0].ToUpper();
                    if (keyword == "SFCONTROL") ReadSfControl(*deck.reader);
                    else if (keyword == "SFE" || keyword == "SFEBLOCK") ReadSfe(*deck.reader);
                }
                deck.Next();
            }
        } catch (const KTools::FileIterator::NumValuesExc&) {
        } catch (const AnsysFileStack::FormatError&) {
        } catch (const DeckNumbers::BadField&) {  // a handler's refusal, which the read names by line
        }
        EXPECT_LE(deck.reader->blockCounter, 2);
    }
}

List<double> Doubles(std::initializer_list<double> values)
{
    List<double> list;
    for (const double v : values) list.Append(v);
    return list;
}

TEST(AnsysPressuresIn, GlobalModelResolvesTimeTables)
{
    // TIME 0, 1, 2 with values 0, 10, 30: at TIME 1.5 the mean of 10 and 30 (not interpolated).
    struct Case {
        double time;
        double value;
    };
    const Case cases[] = {{1.5, 20.0}, {1.0, 10.0}, {-0.5, 0.0}, {5.0, 30.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        Deck deck("SFE,1,1,PRES,,%PT%\nSFE,2,3,PRES,,%PT%\n");
        AddBricks(deck.model, {1, 2});
        AnsysModelReader& reader = *deck.reader;
        reader.mode = kAnsysReadGlobal;
        reader.time = c.time;
        reader.tableKinds.Insert("%PT%", 0);
        reader.tableValues.Insert("%PT%", List<List<double>>{Doubles({0, 1, 2}), Doubles({0, 10, 30})});
        RunSfe(deck);
        const List<FemModel::NativePress>* step = StepPressures(deck.model, 1);
        ASSERT_NE(step, nullptr);
        ASSERT_EQ(step->Count(), 2);
        for (const FemModel::NativePress& p : *step) {
            EXPECT_FALSE(p.flag);
            EXPECT_TRUE(p.label.IsEmpty());
            ASSERT_EQ(p.loadValues.Count(), 4);
            for (const double v : p.loadValues) EXPECT_DOUBLE_EQ(v, -c.value);
        }
    }
}

TEST(AnsysPressuresIn, GlobalModelResolvesElementTablesAndKeepsUnknownOnes)
{
    Deck deck("SFE,1,1,PRES,,%PE%\nSFE,2,1,PRES,,%PE%\nSFE,3,1,PRES,,%PE%\nSOLVE\nSFE,1,2,PRES,,%NONE%\n");
    AddBricks(deck.model, {1, 2, 3});
    AnsysModelReader& reader = *deck.reader;
    reader.mode = kAnsysReadGlobal;
    reader.time = 0.5;
    reader.tableKinds.Insert("%PE%", 2);
    reader.tableValues.Insert("%PE%", List<List<double>>{Doubles({0, 1}), Doubles({1, 5, 7}), Doubles({2, 9, 11})});
    RunSfe(deck);
    const List<FemModel::NativePress>* step = StepPressures(deck.model, 1);
    ASSERT_NE(step, nullptr);
    ASSERT_EQ(step->Count(), 3);
    EXPECT_DOUBLE_EQ((*step)[0].loadValues[3], -6.0);   // mean of 5 and 7
    EXPECT_DOUBLE_EQ((*step)[1].loadValues[0], -10.0);  // mean of 9 and 11
    EXPECT_TRUE((*step)[2].flag);                       // element 3 has no column
    EXPECT_EQ((*step)[2].label, "%PE%");
    deck.Next();
    deck.Next();
    RunSfe(deck);
    step = StepPressures(deck.model, 1);
    ASSERT_EQ(step->Count(), 1);
    EXPECT_TRUE((*step)[0].flag);
    EXPECT_EQ((*step)[0].label, "%NONE%");
}

}  // namespace

namespace {

// ----- Runs turned into face sets and conditions (read modes 0, 3 and 5) -----

const FemModel::LoadStep& StepOf(const FemModel& model, int step) { return model.loadSteps[step]; }

std::vector<int> SetKeys(const FemModel& model, int setId)
{
    List<int> keys;
    model.FindSurfSet(setId)->GetIds(keys, true);
    std::vector<int> sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

TEST(AnsysPressuresIn, TransferModesAddOneConditionPerRun)
{
    // Brick faces by the ANSYS face table: 1 -> face index 2, 2 -> 5, 4 -> 4.
    const AnsysReadMode modes[] = {kAnsysReadOrdinary, kAnsysReadLocal, kAnsysReadExtraAfterOrdinary};
    for (const AnsysReadMode mode : modes) {
        SCOPED_TRACE(mode);
        Deck deck("SFE,1,1,PRES,0,1\nSFE,2,2,PRES,0,1\nD,1,UX,0\nSFE,3,4,PRES,0,3\nSOLVE\n");
        deck.reader->mode = mode;
        AddBricks(deck.model, {1, 2, 3});
        RunSfe(deck);
        deck.Next();
        EXPECT_EQ(deck.Line(), "D,1,UX,0");
        deck.Next();
        RunSfe(deck);
        EXPECT_EQ(deck.model.nativePressures.Count(), 0);
        const FemModel::LoadStep& step = StepOf(deck.model, 1);
        ASSERT_EQ(step.conditionIds.Count(), 2);  // the second run adds to the first
        const FemModel::BoundCond& first = *step.GetBoundCond(0);
        const FemModel::BoundCond& second = *step.GetBoundCond(1);
        EXPECT_EQ(first.type, 11);
        EXPECT_EQ(first.value[0], -1.0);
        EXPECT_EQ(SetKeys(deck.model, first.targetId), (std::vector<int>{12, 25}));
        EXPECT_EQ(second.type, 11);
        EXPECT_EQ(second.value[0], -3.0);
        EXPECT_EQ(SetKeys(deck.model, second.targetId), (std::vector<int>{34}));
    }
}

TEST(AnsysPressuresIn, LocalModelTableRunWarnsWithoutKeptTable)
{
    struct Case {
        AnsysReadMode mode;
        bool tableKept;
        int warnings;  // of each of the two texts
    };
    const Case cases[] = {{kAnsysReadLocal, false, 1},
                          {kAnsysReadLocal, true, 0},
                          {kAnsysReadOrdinary, false, 0},
                          {kAnsysReadExtraAfterOrdinary, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.tableKept);
        Deck deck("SFE,1,1,PRES,,%PT%\nSFE,2,1,PRES,,%PT%\n");
        AnsysModelReader& reader = *deck.reader;
        reader.mode = c.mode;
        if (c.tableKept) {
            reader.tablesToCheck = true;
            reader.tableNames.Append("%PT%");
        }
        AddBricks(deck.model, {1, 2});
        LogCapture log;
        RunSfe(deck);
        ASSERT_EQ(StepOf(deck.model, 1).conditionIds.Count(), 1);
        const FemModel::BoundCond& bc = *StepOf(deck.model, 1).GetBoundCond(0);
        EXPECT_EQ(bc.type, 12);
        EXPECT_EQ(bc.tableName, String("%PT%"));
        EXPECT_EQ(SetKeys(deck.model, bc.targetId), (std::vector<int>{12, 22}));
        EXPECT_EQ(log.Warnings("SFE refers to table name in GLOBAL;"), c.warnings);
        EXPECT_EQ(log.Warnings("SFE might not be mapped if the surface is not retained"), c.warnings);
    }
}

// ----- Whole decks through ReadAnsysModel and WriteAnsysModel -----

// The box decks: a 4 x 3 x 2 box of unit cells, sheared and turned (which keeps areas), with
// grid node ids 1 + i + 5 j + 20 k. Each side of constant k has the area 4 x 3.
constexpr double kBoxSideArea = 12.0;
int GridI(int node) { return (node - 1) % 5; }
int GridJ(int node) { return (node - 1) / 5 % 4; }
int GridK(int node) { return (node - 1) / 20; }

// ANSYS's corners of each face of a brick-shaped element (also in collapsed forms), as positions
// in the element's node list.
constexpr int kBrickFaceCorners[6][4] = {{1, 0, 3, 2}, {0, 1, 5, 4}, {1, 2, 6, 5},
                                         {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};

struct DeckFace {
    int elem;
    int face;                  // ANSYS face number
    std::vector<int> corners;  // in ANSYS order, repeated corners of collapsed forms kept
};

// The faces of the deck's 8-node elements, as the deck lists them, whose corners all lie on
// grid layer k (faces collapsed to an edge left out).
std::vector<DeckFace> FacesOnLayer(const std::string& deck, int k)
{
    std::vector<DeckFace> faces;
    std::istringstream in(deck);
    std::string line;
    while (std::getline(in, line) && line.rfind("(19i8)", 0) != 0) {
    }
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<int> f;
        for (int v = 0; fields >> v;) f.push_back(v);
        if (f.size() < 19) break;
        for (int face = 0; face < 6; ++face) {
            DeckFace d{f[10], face + 1, {}};
            std::set<int> distinct;
            bool onLayer = true;
            for (const int position : kBrickFaceCorners[face]) {
                const int node = f[static_cast<std::size_t>(11 + position)];
                d.corners.push_back(node);
                distinct.insert(node);
                onLayer = onLayer && GridK(node) == k;
            }
            if (onLayer && distinct.size() >= 3) faces.push_back(d);
        }
    }
    return faces;
}

// A number as %g writes it: the values used here are short and exact in binary.
std::string Num(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string Int8(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%8d", value);
    return text;
}

// SURF154 elements 1001.. over the given faces, each with the face's distinct corners (a
// triangle repeats its third corner, as ANSYS writes it).
std::string SurfaceElements(const std::vector<DeckFace>& faces)
{
    std::string text = "/PREP7\nET,9,154\nEBLOCK,19,SOLID\n(19i8)\n";
    int id = 1000;
    for (const DeckFace& f : faces) {
        std::vector<int> nodes;
        for (const int node : f.corners)
            if (std::find(nodes.begin(), nodes.end(), node) == nodes.end()) nodes.push_back(node);
        if (nodes.size() == 3) nodes.push_back(nodes[2]);
        for (const int v : {1, 9, 1, 1, 0, 0, 0, 0, 4, 0, ++id}) text += Int8(v);
        for (const int node : nodes) text += Int8(node);
        text += "\n";
    }
    return text + "      -1\nFINISH\n";
}

// A pressure linear over the grid, exact in binary: each face gets it at its corners.
double GridPressure(int node) { return 1.0 + 0.5 * GridI(node) + 0.25 * GridJ(node); }

// The box deck with three load steps: a uniform pressure on the solid faces of the bottom
// (k = 0), a uniform pressure on surface elements over the top (k = 2), and the grid pressure
// on the bottom faces as corner values.
struct PressureBox {
    PressureBox(const char* deckName, double bottom, double top)
    {
        const std::string mesh = KelTest::ReadFile(KelTest::TestData(std::string("ansys/") + deckName));
        bottomFaces = FacesOnLayer(mesh, 0);
        topFaces = FacesOnLayer(mesh, 2);
        std::string text = mesh + SurfaceElements(topFaces) + "/SOLU\n";
        auto sfe = [&](int elem, int face) { return "SFE," + std::to_string(elem) + "," + std::to_string(face) + ",PRES,"; };
        for (const DeckFace& f : bottomFaces) text += sfe(f.elem, f.face) + "0," + Num(bottom) + "\n";
        text += "LSWRITE\n";
        for (int i = 0; i < static_cast<int>(topFaces.size()); ++i) text += sfe(1001 + i, 1) + "0," + Num(top) + "\n";
        text += "LSWRITE\n";
        for (const DeckFace& f : bottomFaces) {
            text += sfe(f.elem, f.face) + "1,R5.0\n";
            for (const int node : f.corners) text += " " + Num(GridPressure(node));
            text += "\n";
        }
        text += "LSWRITE\nFINISH\n";
        path = KelTest::TempDir("ansys_pressure_box") + "/" + deckName;
        KelTest::WriteFile(path, text);
    }
    std::vector<DeckFace> bottomFaces;
    std::vector<DeckFace> topFaces;
    std::string path;
};

// The corner node ids of a model face key, in the face table's order (a triangle has three).
std::vector<int> FaceCorners(const FemModel& model, int key)
{
    const FemModel::Elem& elem = *model.FindElem(key / 10);
    const int* row = FemModel::GetFaceNodesOfType(elem.type, key % 10);
    std::vector<int> corners;
    for (int i = 0; i < FemModel::NumFaceCornersOfType(elem.type, key % 10); ++i)
        corners.push_back(elem.nodes[row[i]]);
    return corners;
}

// Area of a flat triangle or quadrilateral: half the length of the cross product of its
// diagonals (of two sides for a triangle).
double FaceArea(const FemModel& model, const std::vector<int>& corners)
{
    auto at = [&](std::size_t i) { return model.FindNode(corners[i])->position; };
    const KTools::Vec3D d1 = at(2) - at(0);
    const KTools::Vec3D d2 = corners.size() == 4 ? at(3) - at(1) : at(1) - at(0);
    return 0.5 * d1.Cross(d2).Length();
}

// The one condition of a load step.
const FemModel::BoundCond& OnlyCondition(const FemModel& model, int step)
{
    const FemModel::LoadStep& loadStep = StepOf(model, step);
    EXPECT_EQ(loadStep.conditionIds.Count(), 1) << "load step " << step;
    return *loadStep.GetBoundCond(0);
}

// A pressure condition as faces (sorted corner ids) and values, free of ids and set names.
std::string DescribePressure(const FemModel& model, const FemModel::BoundCond& bc)
{
    std::ostringstream text;
    text << "type " << bc.type;
    if (bc.type == 10) {
        const FemModel::IdSet& set = *model.FindNodeSetById(bc.targetId);
        List<int> ids;
        set.GetIds(ids, true);
        std::vector<int> nodes(ids.begin(), ids.end());
        std::sort(nodes.begin(), nodes.end());
        for (const int node : nodes) text << " " << node << "=" << *set.valueTables[bc.tableIndex].Lookup(node);
        return text.str();
    }
    text << " value " << bc.value[0] << " table " << bc.tableName.CStr();
    std::vector<std::vector<int>> faces;
    for (const int key : SetKeys(model, bc.targetId)) {
        std::vector<int> corners = FaceCorners(model, key);
        std::sort(corners.begin(), corners.end());
        faces.push_back(corners);
    }
    std::sort(faces.begin(), faces.end());
    for (const auto& face : faces) {
        text << " (";
        for (const int node : face) text << " " << node;
        text << " )";
    }
    return text.str();
}

const char* const kBoxDecks[] = {"box_hex8.cdb", "box_collapsed8.cdb"};

TEST(AnsysPressuresInModel, UniformPressuresLoadTheBoxSideWithItsArea)
{
    const double bottom = 2.5;
    const double top = -4.0;
    for (const char* deckName : kBoxDecks) {
        SCOPED_TRACE(deckName);
        const PressureBox box(deckName, bottom, top);
        FemModel model;
        ASSERT_TRUE(ReadAnsysModel(model, String(box.path.c_str()), kAnsysReadOrdinary, 0, false));
        EXPECT_EQ(model.nativePressures.Count(), 0);
        ASSERT_GE(model.loadSteps.Count(), 3);
        struct Side {
            int step;
            int layer;
            double ansysPressure;
            std::size_t faces;
        };
        const Side sides[] = {{1, 0, bottom, box.bottomFaces.size()}, {2, 2, top, box.topFaces.size()}};
        for (const Side& side : sides) {
            SCOPED_TRACE(side.step);
            const FemModel::BoundCond& bc = OnlyCondition(model, side.step);
            EXPECT_EQ(bc.type, 11);
            EXPECT_EQ(bc.value[0], -side.ansysPressure);  // the system's sign is ANSYS's turned
            const std::vector<int> keys = SetKeys(model, bc.targetId);
            EXPECT_EQ(keys.size(), side.faces);
            double load = 0.0;
            for (const int key : keys) {
                const std::vector<int> corners = FaceCorners(model, key);
                for (const int node : corners) EXPECT_EQ(GridK(node), side.layer) << "face " << key << " node " << node;
                load += bc.value[0] * FaceArea(model, corners);
            }
            EXPECT_NEAR(load, -side.ansysPressure * kBoxSideArea, 1e-9);
        }
    }
}

TEST(AnsysPressuresInModel, CornerValuesBecomeNodeValues)
{
    for (const char* deckName : kBoxDecks) {
        SCOPED_TRACE(deckName);
        const PressureBox box(deckName, 1.0, 1.0);
        FemModel model;
        ASSERT_TRUE(ReadAnsysModel(model, String(box.path.c_str()), kAnsysReadOrdinary, 0, false));
        const FemModel::BoundCond& bc = OnlyCondition(model, 3);
        ASSERT_EQ(bc.type, 10);
        EXPECT_EQ(bc.targetKind, FemModel::BoundCond::kTargetNodeSet);
        const FemModel::IdSet& set = *model.FindNodeSetById(bc.targetId);
        ASSERT_EQ(bc.tableIndex, set.valueTables.Count() - 1);
        EXPECT_EQ(set.Count(), 20);  // the 5 x 4 grid nodes of the bottom
        for (int node = 1; node <= 20; ++node) {
            SCOPED_TRACE(node);
            ASSERT_TRUE(set.Contains(node));
            const double* value = set.valueTables[bc.tableIndex].Lookup(node);
            ASSERT_NE(value, nullptr);
            EXPECT_DOUBLE_EQ(*value, -GridPressure(node));
        }
    }
}

TEST(AnsysPressuresInModel, WrittenPressuresReadBackToTheSameFacesAndValues)
{
    for (const char* deckName : kBoxDecks) {
        SCOPED_TRACE(deckName);
        const PressureBox box(deckName, 2.5, -4.0);
        FemModel first;
        ASSERT_TRUE(ReadAnsysModel(first, String(box.path.c_str()), kAnsysReadOrdinary, 0, false));
        std::ostringstream deck;
        AnsysOutOptions options;
        ASSERT_TRUE(WriteAnsysModel(deck, first, options, kAnsysWriteModel, String()));
        const std::string path = KelTest::TempDir("ansys_pressure_box_again") + "/" + deckName;
        KelTest::WriteFile(path, deck.str());
        FemModel again;
        ASSERT_TRUE(ReadAnsysModel(again, String(path.c_str()), kAnsysReadOrdinary, 0, false));
        ASSERT_GE(again.loadSteps.Count(), 4);
        for (int step = 1; step <= 3; ++step) {
            SCOPED_TRACE(step);
            EXPECT_EQ(DescribePressure(again, OnlyCondition(again, step)), DescribePressure(first, OnlyCondition(first, step)));
        }
    }
}


// Pressures kept in ANSYS form are written back against the elements as written, which the
// reader has put into its own node order (inverted elements mirrored, collapsed forms
// normalised): each written face must still carry the deck's values at the deck's nodes. Read
// in a mode that keeps the records, written, and read again in a transferring mode, the
// corner-value step gives every bottom node the grid pressure of the deck.
TEST(AnsysPressuresInModel, KeptRecordsWrittenBackLoadTheDeckFacesAtTheirNodes)
{
    for (const char* deckName : kBoxDecks) {
        SCOPED_TRACE(deckName);
        const PressureBox box(deckName, 2.5, -4.0);
        FemModel kept;
        ASSERT_TRUE(ReadAnsysModel(kept, String(box.path.c_str()), kAnsysReadGlobal, 0, false));
        ASSERT_NE(kept.nativePressures.Lookup(3), nullptr);
        std::ostringstream deck;
        AnsysOutOptions options;
        ASSERT_TRUE(WriteAnsysModel(deck, kept, options, kAnsysWriteModel, String()));
        const std::string path = KelTest::TempDir("ansys_pressure_box_kept") + "/" + deckName;
        KelTest::WriteFile(path, deck.str());
        FemModel again;
        ASSERT_TRUE(ReadAnsysModel(again, String(path.c_str()), kAnsysReadOrdinary, 0, false));
        ASSERT_GE(again.loadSteps.Count(), 4);

        const FemModel::BoundCond& bc = OnlyCondition(again, 3);
        ASSERT_EQ(bc.type, 10);
        const FemModel::IdSet& set = *again.FindNodeSetById(bc.targetId);
        List<int> loaded;
        set.GetIds(loaded, true);
        for (const int node : loaded) EXPECT_TRUE(node >= 1 && node <= 20) << "node " << node << " is off the bottom";
        EXPECT_EQ(set.Count(), 20);
        for (int node = 1; node <= 20; ++node) {
            SCOPED_TRACE(node);
            const double* value = set.Contains(node) ? set.valueTables[bc.tableIndex].Lookup(node) : nullptr;
            ASSERT_NE(value, nullptr);
            EXPECT_DOUBLE_EQ(*value, -GridPressure(node));
        }
        // The uniform steps load the same sides as the deck did.
        for (const int step : {1, 2}) {
            const std::vector<int> keys = SetKeys(again, OnlyCondition(again, step).targetId);
            EXPECT_EQ(keys.size(), step == 1 ? box.bottomFaces.size() : box.topFaces.size());
            for (const int key : keys)
                for (const int node : FaceCorners(again, key)) EXPECT_EQ(GridK(node), step == 1 ? 0 : 2) << key;
        }
    }
}

}  // namespace

namespace {

// ----- Kept records written back against the elements as written -----

// One element record of an EBLOCK: its element-type number, id and ANSYS node list.
struct BlockElement {
    int type;
    int id;
    std::vector<int> nodes;
};

// The elements of the first EBLOCK of a deck (19 integer fields a line; an element of more
// than eight nodes goes on on the next line).
std::vector<BlockElement> BlockElements(const std::string& deck)
{
    std::vector<BlockElement> elements;
    std::istringstream in(deck);
    std::string line;
    while (std::getline(in, line) && line.rfind("EBLOCK", 0) != 0) {
    }
    std::getline(in, line);  // the format line
    auto ints = [](const std::string& text) {
        std::vector<int> f;
        std::istringstream fields(text);
        for (int v = 0; fields >> v;) f.push_back(v);
        return f;
    };
    while (std::getline(in, line)) {
        const std::vector<int> f = ints(line);
        if (f.size() < 12) break;
        BlockElement e{f[1], f[10], std::vector<int>(f.begin() + 11, f.end())};
        const std::size_t count = static_cast<std::size_t>(f[8]);
        if (count > 8 && std::getline(in, line))
            for (const int node : ints(line)) e.nodes.push_back(node);
        e.nodes.resize(count);
        elements.push_back(e);
    }
    return elements;
}

// The ANSYS element type of each element-type number of a deck ("ET,1,185" or "ET, 1, 185").
std::map<int, int> ElementTypes(const std::string& deck)
{
    std::map<int, int> types;
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("ET,", 0) != 0) continue;
        int number = 0;
        int type = 0;
        if (std::sscanf(line.c_str(), "ET, %d, %d", &number, &type) == 2) types[number] = type;
    }
    return types;
}

// ANSYS's corners of each face, as positions in the element's node list: the ten-node
// tetrahedron's four faces, and the six of every brick-shaped element (also in collapsed forms).
constexpr int kTetFaceCorners[4][3] = {{1, 0, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};

std::vector<int> AnsysFaceCorners(int ansysType, const std::vector<int>& nodes, int face)
{
    std::vector<int> corners;
    if (ansysType == 187 || ansysType == 92) {
        if (face <= 4)
            for (const int position : kTetFaceCorners[face - 1]) corners.push_back(nodes[static_cast<std::size_t>(position)]);
        return corners;
    }
    for (const int position : kBrickFaceCorners[face - 1]) corners.push_back(nodes[static_cast<std::size_t>(position)]);
    return corners;
}

std::set<int> Distinct(const std::vector<int>& ids) { return std::set<int>(ids.begin(), ids.end()); }

// Read in a mode that keeps the records, every face of every element of the deck loaded with a
// pressure equal, at each corner, to the corner's node id; written back, each SFE line must name
// a face of the element as written whose corners are a face of the deck element, with every
// corner's value its node id again.
TEST(AnsysPressuresInModel, KeptRecordsOnEveryFaceWriteBackTheDeckFaces)
{
    const char* const decks[] = {"box_hex8.cdb", "box_collapsed8.cdb", "box_hex20.cdb", "box_collapsed20.cdb",
                                 "box_tet10.cdb"};
    for (const char* deckName : decks) {
        SCOPED_TRACE(deckName);
        const std::string mesh = KelTest::ReadFile(KelTest::TestData(std::string("ansys/") + deckName));
        const std::map<int, int> deckTypes = ElementTypes(mesh);
        std::string text = mesh + "/SOLU\n";
        std::set<std::pair<int, std::set<int>>> deckFaces;
        for (const BlockElement& e : BlockElements(mesh)) {
            const int ansysType = deckTypes.at(e.type);
            for (int face = 1; face <= 6; ++face) {
                const std::vector<int> corners = AnsysFaceCorners(ansysType, e.nodes, face);
                if (Distinct(corners).size() < 3) continue;
                deckFaces.insert({e.id, Distinct(corners)});
                text += "SFE," + std::to_string(e.id) + "," + std::to_string(face) + ",PRES,1,R5.0\n";
                for (const int node : corners) text += " " + std::to_string(node);
                text += corners.size() == 3 ? " " + std::to_string(corners[2]) + "\n" : "\n";
            }
        }
        text += "LSWRITE\nFINISH\n";
        const std::string path = KelTest::TempDir("ansys_pressure_every_face") + "/" + deckName;
        KelTest::WriteFile(path, text);

        FemModel kept;
        ASSERT_TRUE(ReadAnsysModel(kept, String(path.c_str()), kAnsysReadGlobal, 0, false));
        std::ostringstream out;
        AnsysOutOptions options;
        ASSERT_TRUE(WriteAnsysModel(out, kept, options, kAnsysWriteModel, String()));
        const std::string written = out.str();
        const std::map<int, int> writtenTypes = ElementTypes(written);
        std::map<int, BlockElement> elements;
        for (const BlockElement& e : BlockElements(written)) elements[e.id] = e;

        std::set<std::pair<int, std::set<int>>> writtenFaces;
        std::istringstream in(written);
        for (std::string line; std::getline(in, line);) {
            int elemId = 0;
            int face = 0;
            if (std::sscanf(line.c_str(), "SFE, %d, %d, PRES,1,R5.0", &elemId, &face) != 2) continue;
            SCOPED_TRACE(line);
            std::string valuesLine;
            ASSERT_TRUE(static_cast<bool>(std::getline(in, valuesLine)));
            std::istringstream valueFields(valuesLine);
            std::vector<double> values;
            for (double v = 0.0; valueFields >> v;) values.push_back(v);
            ASSERT_EQ(values.size(), 4u);
            ASSERT_EQ(elements.count(elemId), 1u);
            const BlockElement& e = elements[elemId];
            const std::vector<int> corners = AnsysFaceCorners(writtenTypes.at(e.type), e.nodes, face);
            if (Distinct(corners).size() < 3) {
                ADD_FAILURE() << "a face collapsed to an edge";
                continue;
            }
            for (std::size_t i = 0; i < corners.size(); ++i) EXPECT_EQ(values[i], corners[i]) << i;
            writtenFaces.insert({elemId, Distinct(corners)});
        }
        EXPECT_EQ(writtenFaces, deckFaces);
    }
}

}  // namespace
