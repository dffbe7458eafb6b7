// The growth-model helpers against the model data they were given: exact round trips of tabular
// and parametric models through SetModel and an unedited Store, lowered row counts, the sort test,
// the helper chosen per data class, the defaults without data, and the column symbols. The
// sub-panels are fakes that keep what they were shown and answer the range choices they were set.
#include "gui/growth_params/models/growth_mod_helpers.hpp"

#include <cstring>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "fracture/rates/growth_model_catalog.hpp"
#include "ktools/base/c_numbers.hpp"

namespace {

using KTools::List;
using KTools::String;

// The choices as the real option groups keep them: a mode 1..3 becomes choice 0..2 only when its
// group has a title, and reads back as choice + 1.
struct Choices {
    int inRange = 0;
    int outOfRange = 0;
    void Set(const String& inTitle, const String& outTitle, int mode, bool capped)
    {
        // A mode outside 1..3 or an empty title leaves the earlier choice standing, so a second
        // call can still read back the first call's value. Mode 2 with a title becomes choice 1,
        // and Mode() answers 2 again.
        if (!inTitle.IsEmpty() && mode >= 1 && mode <= 3) inRange = mode - 1;
        if (!outTitle.IsEmpty()) outOfRange = capped ? 1 : 0;
    }
    // Choices 0 and 1 read back as 1 and 2, and whatever else is stored reads as 3.
    int Mode() const { return inRange == 0 || inRange == 1 ? inRange + 1 : 3; }
};

// Declared ahead because three of the fakes point back to the host while the host holds them by
// value. Their show methods write to the host, so they are defined below it, where the type is
// complete.
struct FakeHost;

// Keeps the table pointer it was shown, not a copy, so later questions such as IncompleteRows see
// the cells as they are at that moment. Tests play the user by writing kcrit or editing directly.
struct FakeOne : OneTableView {
    FakeHost* host = nullptr;
    PropertiesTableData* data = nullptr;
    GrowthKeys keys;
    String countLabel;
    Choices choices;
    double kcrit = 0.0;
    // Goes true with the first ShowKcrit and is not reset by ForgetData or a new table. A test
    // that expects it false needs a fresh host.
    bool kcritUsed = false;
    bool deltaKNote = false, kNote = false;
    bool editing = false;
    void ShowTable(PropertiesTableData* d, const GrowthKeys& k) override;
    void SetCountLabel(const String& t) override { countLabel = t; }
    void SetInterpolation(const String& a, const String& b, int m, bool c) override { choices.Set(a, b, m, c); }
    int InRangeMode() const override { return choices.Mode(); }
    bool OutOfRangeCapped() const override { return choices.outOfRange == 1; }
    void ShowKcrit(double v, bool dk, bool k) override
    {
        kcrit = v;
        kcritUsed = true;
        deltaKNote = dk;
        kNote = k;
    }
    double KcritValue() const override { return kcrit; }
    bool KcritUsed() const override { return kcritUsed; }
    bool Editing() const override { return editing; }
    // After ForgetData there is no table to ask, so the answer is an empty list rather than a read
    // through a null pointer.
    List<int> IncompleteRows() const override { return data ? data->IncompleteRows() : List<int>(); }
    void ForgetData() override { data = nullptr; }
};

// The two-level counterpart of FakeOne: an outer and an inner table with separate keys, labels and
// range choices. The perRow flag records whether each outer row was announced as having an inner
// table of its own.
struct FakeTwo : TwoTableView {
    FakeHost* host = nullptr;
    TwoTableData* data = nullptr;
    bool perRow = false;
    GrowthKeys outerKeys, innerKeys;
    String outerLabel, innerLabel;
    Choices outer, inner;
    double kcrit = 0.0;
    bool kcritUsed = false, deltaKNote = false, kNote = false, noRNote = false;
    void ShowTables(TwoTableData* d, bool p, const GrowthKeys& o, const GrowthKeys& i) override;
    void SetOuterCountLabel(const String& t) override { outerLabel = t; }
    void SetInnerCountLabel(const String& t) override { innerLabel = t; }
    void SetOuterInterpolation(const String& a, const String& b, int m, bool c) override { outer.Set(a, b, m, c); }
    void SetInnerInterpolation(const String& a, const String& b, int m, bool c) override { inner.Set(a, b, m, c); }
    int OuterInRangeMode() const override { return outer.Mode(); }
    bool OuterOutOfRangeCapped() const override { return outer.outOfRange == 1; }
    bool InnerOutOfRangeCapped() const override { return inner.outOfRange == 1; }
    void ShowKcrit(double v, bool dk, bool k, bool noR) override
    {
        kcrit = v;
        kcritUsed = true;
        deltaKNote = dk;
        kNote = k;
        noRNote = noR;
    }
    double KcritValue() const override { return kcrit; }
    bool KcritUsed() const override { return kcritUsed; }
    bool Editing() const override { return false; }
    List<int> IncompleteOuter() const override
    {
        return data ? GrowthTables::IncompleteRows(*data, perRow, 0).outer : List<int>();
    }
    void ForgetData() override { data = nullptr; }
};

// Three levels, with range choices kept for the outer and middle tables. Unlike the one- and
// two-table fakes it hands no K_crit back: the value per outer row is in the table data, as the
// tests read it from table.kcrit[i].
struct FakeThree : ThreeTableView {
    FakeHost* host = nullptr;
    ThreeTableData* data = nullptr;
    bool perRow = false;
    GrowthKeys outerKeys, middleKeys, innerKeys;
    String outerLabel, middleLabel, innerLabel;
    Choices outer, middle;
    // Starts negative so that a shown K_crit of 0 can be told from ShowKcrit not having been
    // called.
    double kcrit = -1.0;
    bool noRNote = false;
    bool editing = false;
    void ShowTables(ThreeTableData* d, bool p, const GrowthKeys& o, const GrowthKeys& m, const GrowthKeys& i) override;
    void SetOuterCountLabel(const String& t) override { outerLabel = t; }
    void SetMiddleCountLabel(const String& t) override { middleLabel = t; }
    void SetInnerCountLabel(const String& t) override { innerLabel = t; }
    void SetOuterInterpolation(const String& a, const String& b, int m, bool c) override { outer.Set(a, b, m, c); }
    void SetMiddleInterpolation(const String& a, const String& b, int m, bool c) override { middle.Set(a, b, m, c); }
    int OuterInRangeMode() const override { return outer.Mode(); }
    bool OuterOutOfRangeCapped() const override { return outer.outOfRange == 1; }
    bool MiddleOutOfRangeCapped() const override { return middle.outOfRange == 1; }
    void ShowKcrit(double v, bool noR) override
    {
        kcrit = v;
        noRNote = noR;
    }
    bool Editing() const override { return editing; }
    List<int> IncompleteOuter() const override
    {
        return data ? GrowthTables::IncompleteRows(*data, perRow, 0, 0).outer : List<int>();
    }
    void ForgetData() override { data = nullptr; }
};

// Holds one parameter vector whatever version number is passed, and CheckParams answers the valid
// flag without looking at the parameters. It does not report itself to the host as the current
// sub-panel.
struct FakeNasgro : NasgroView {
    int shown = 0;
    List<double> params;
    bool valid = true;
    void ShowVersion(int v) override { shown = v; }
    void SetParamVector(int, const List<double>& p) override { params = p; }
    List<double> ParamVector(int) const override { return params; }
    bool CheckParams(int) override { return valid; }
};

struct FakeNasgroTemp : NasgroTempView {
    // Points at the host's current index and is set by the FakeHost constructor. ShowTable writes
    // through it unchecked, so this fake cannot be shown without a host.
    int* current = nullptr;
    NasgroTempData* data = nullptr;
    int version = 0;
    Choices choices;
    void ShowTable(NasgroTempData* d, int v, bool) override
    {
        data = d;
        version = v;
        *current = 4;
    }
    // This view gets no titles, so fixed non-empty ones are passed on. With empty ones Choices
    // would ignore the mode and the cap.
    void SetInterpolation(int m, bool c) override { choices.Set("in", "out", m, c); }
    int InRangeMode() const override { return choices.Mode(); }
    bool OutOfRangeCapped() const override { return choices.outOfRange == 1; }
    List<int> IncompleteRows() const override { return data ? data->table.IncompleteRows() : List<int>(); }
    // Two recognisable numbers, the same for either version, which the NASGRO temperature test
    // looks for in the rows that had no data.
    List<double> DefaultParamVector(int) const override { return List<double>{1.0, 2.0}; }
    void ForgetData() override { data = nullptr; }
};

// Owns one fake per sub-panel, and they point back into this object. A copied or moved host would
// hold fakes that still write to the old one, so it has to stay where it was built.
struct FakeHost : GrowthModHost {
    FakeOne one;
    FakeTwo two;
    FakeThree three;
    FakeNasgro nasgro;
    FakeNasgroTemp nasgroTemp;
    // Index of the sub-panel shown last: 0 one table, 1 two tables, 2 three tables, 4 NASGRO by
    // temperature. It is -1 until one of these is shown.
    int current = -1;
    int forcedRefits = 0;
    FakeHost()
    {
        one.host = this;
        two.host = this;
        three.host = this;
        nasgroTemp.current = &current;
    }
    OneTableView& OneTable() override { return one; }
    TwoTableView& TwoTable() override { return two; }
    ThreeTableView& ThreeTable() override { return three; }
    NasgroView& Nasgro() override { return nasgro; }
    NasgroTempView& NasgroTemp() override { return nasgroTemp; }
    int CurrentSubPanel() const override { return current; }
    // Counts forced requests alone; a resize with force false leaves the number unchanged.
    void ResizeToContents(bool force) override { forcedRefits += force ? 1 : 0; }
};

void FakeOne::ShowTable(PropertiesTableData* d, const GrowthKeys& k)
{
    data = d;
    keys = k;
    host->current = 0;
}
void FakeTwo::ShowTables(TwoTableData* d, bool p, const GrowthKeys& o, const GrowthKeys& i)
{
    data = d;
    perRow = p;
    outerKeys = o;
    innerKeys = i;
    host->current = 1;
}
void FakeThree::ShowTables(ThreeTableData* d, bool p, const GrowthKeys& o, const GrowthKeys& m, const GrowthKeys& i)
{
    data = d;
    perRow = p;
    outerKeys = o;
    middleKeys = m;
    innerKeys = i;
    host->current = 2;
}

// Copies a list into a std::vector, which GoogleTest can compare element by element and print when
// an expectation fails.
template <class T>
std::vector<T> Std(const List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

// Stricter than ==, which takes 0.0 and -0.0 as equal. The round trip has to return the identical
// double, not a close one.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

List<String> Words(std::initializer_list<const char*> words)
{
    List<String> out;
    for (const char* w : words) out.Append(w);
    return out;
}

// The input of the tabular round trip: 3 temperatures x 2 R x 4 (dK, rate) pairs, many with more
// than six significant digits.
const double kTemps[3] = {20.0, 148.123456789, 301.5};
// One row per temperature, and the rows differ, so a helper that shared one R list between
// temperatures would fail the round trip.
const double kRatios[3][2] = {{0.1, 0.7}, {0.05, 0.512345678}, {0.0, 0.3333333333333333}};
// Column 0 is dK, column 1 the rate. For t 0, r 0, k 1 dK is 4 + 7.123456789 + 0.001 =
// 11.124456789. dK rises with k, so each table starts sorted, and the small t and r terms make
// every dK unique, so swapped tables are noticed.
double Pair(int t, int r, int k, int column)
{
    const double dK = 4.0 + 7.123456789 * k + 0.001 * (t + 1) + 0.0001 * r;
    return column == 0 ? dK : 1.2345678e-10 * (k + 1) * (t + 1) * (r + 2) / 3.0;
}
// One value per temperature, given to both R entries of that temperature.
const double kKcrit[3] = {60.12345678, 55.5, 49.000000001};

std::unique_ptr<GrowthModelData> TabularTempModel()
{
    // Table lookup, tabular R, closest temperature, R capped, temperatures extrapolated.
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 9, 3, 2, true, false);
    // Built from the outside in: temperatures first, then the ratios of each t, then the table and
    // parameters of each (t, r), since each later call indexes entries the earlier one laid down.
    List<double> temps;
    for (double T : kTemps) temps.Append(T);
    model->SetTemperatures(temps);
    for (int t = 0; t < 3; ++t) {
        model->SetRatios(t, List<double>{kRatios[t][0], kRatios[t][1]});
        for (int r = 0; r < 2; ++r) {
            GrowthTable pairs;
            for (int k = 0; k < 4; ++k) pairs.Append({Pair(t, r, k, 0), Pair(t, r, k, 1)});
            model->SetTable(t, r, pairs);
            // A table-lookup model carries K_crit as parameter 0, because its rates are in the
            // table. The round trip reads it back from params[0].
            model->SetParams(t, r, GrowthRow{kKcrit[t]});
        }
    }
    return model;
}

TEST(GrowthModCells, ShortestExactText)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {1.2345678e-10, "1.2345678e-10"},  // "%12.6g" would keep 1.23457e-10
        {1e-10, "1e-10"},
        {0.1, "0.1"},
        {3.0, "3"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.3333333333333333"},  // 16 digits read back; 15 do not
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789.0, "123456789"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GrowthModCells::Text(c.value), c.text) << c.text;
        // The second half of the contract: parsing the text must give the same bits, so a text
        // that is merely short does not pass.
        EXPECT_TRUE(SameBits(KTools::AtofC(GrowthModCells::Text(c.value).CStr()), c.value)) << c.text;
    }
    // Text that is not a number gives 0 instead of an error, and a leading blank is skipped. The
    // Paris test relies on the first when letters are typed into a cell.
    EXPECT_EQ(GrowthModCells::Number("abc"), 0.0);
    EXPECT_EQ(GrowthModCells::Number(" 2.5e3"), 2500.0);
}

TEST(GrowthModCells, ColumnSymbols)
{
    // Pins the size of the key list, so adding or removing a column key means changing this number
    // too.
    EXPECT_EQ(GrowthModCells::ColumnKeys().Count(), 32);
    EXPECT_EQ(GrowthModCells::ColumnSymbol("DK"), "\\Delta K");
    EXPECT_EQ(GrowthModCells::ColumnSymbol("dadN"), "da \\slash dN");
    EXPECT_EQ(GrowthModCells::ColumnSymbol("Kc"), "K_{crit}");
    EXPECT_EQ(GrowthModCells::ColumnSymbol("flow_ratio"), "\\sigma_{\\rm max} \\slash \\sigma_{\\rm flow}");
    EXPECT_EQ(GrowthModCells::ColumnSymbol("m_neg"), "mn");
    // An unknown key gives an empty string and no failure, which is why the loop below can use
    // IsEmpty to find keys without a symbol.
    EXPECT_EQ(GrowthModCells::ColumnSymbol("no such key"), "");
    // Every key a catalogue model names for its columns has a symbol (the tabular keys too).
    for (const char* key : {"T", "R", "K", "DK", "dadN", "dadt", "n", "Kc", "C", "m", "DKth", "alpha", "m_pos"})
        EXPECT_FALSE(GrowthModCells::ColumnSymbol(key).IsEmpty()) << key;
}

TEST(GrowthModHelpers, TabularTemperatureModelRoundTripsBitForBit)
{
    const std::unique_ptr<GrowthModelData> original = TabularTempModel();
    std::unique_ptr<GrowthModelData> model = original->Clone();
    FakeHost host;
    std::unique_ptr<GrowthModGuiHelper> helper = MakeGrowthModGuiHelper(*model, &host);
    // The factory returns the base type, and the cast both checks the choice and gives access to
    // the table. It is asserted because the pointer is dereferenced further down.
    auto* three = dynamic_cast<TempTableTableGuiHelper*>(helper.get());
    ASSERT_NE(three, nullptr);
    helper->SetModel(*model);

    EXPECT_EQ(host.current, 2);
    EXPECT_TRUE(host.three.perRow);
    EXPECT_EQ(Std(host.three.outerKeys), Std(Words({"T"})));
    EXPECT_EQ(Std(host.three.middleKeys), Std(Words({"R"})));
    EXPECT_EQ(Std(host.three.innerKeys), Std(Words({"DK", "dadN"})));
    EXPECT_EQ(host.three.outerLabel, "Number of Temperature values: ");
    EXPECT_EQ(host.three.middleLabel, "Number of R values: ");
    EXPECT_EQ(host.three.innerLabel, "Number of K values: ");
    // The K_crit field starts on the first temperature, so it shows 60.12345678 and not a value of
    // the other two.
    EXPECT_TRUE(SameBits(host.three.kcrit, kKcrit[0]));
    EXPECT_TRUE(host.three.noRNote);
    // One SetModel asks for exactly one forced refit.
    EXPECT_EQ(host.forcedRefits, 1);
    ASSERT_EQ(three->table.table.numRows, 3);
    // Indices run temperature, then R: subTables[2][1] holds the four pairs of the third
    // temperature's second R. In tables[1] the rows are the R values of the second temperature, so
    // cells[1][0] below is kRatios[1][1].
    ASSERT_EQ(three->table.subTables[2][1].numRows, 4);
    EXPECT_EQ(three->table.tables[1].cells[1][0], "0.512345678");
    EXPECT_TRUE(helper->IsValid());

    // Accept without edits into a model that lost its data: every number comes back bit for bit.
    model->tempParams.Clear();
    // The three range settings are put to values other than those expected afterwards. If Store
    // left one alone, the checks at the end would see it, for instance 0 in place of 2 here.
    model->tempInterp = 0;
    model->ratioCapped = 0;
    model->tempCapped = 1;
    helper->Store(*model);
    // Asserted, as are the counts inside the loop, because the indexing that follows would run
    // past a shorter list.
    ASSERT_EQ(model->tempParams.Count(), 3);
    for (int t = 0; t < 3; ++t) {
        const auto& entry = model->tempParams[t];
        EXPECT_TRUE(SameBits(entry.temperature, kTemps[t]));
        ASSERT_EQ(entry.ratios.Count(), 2);
        for (int r = 0; r < 2; ++r) {
            EXPECT_TRUE(SameBits(entry.ratios[r].ratio, kRatios[t][r]));
            ASSERT_EQ(entry.ratios[r].table.Count(), 4);
            for (int k = 0; k < 4; ++k) {
                EXPECT_TRUE(SameBits(entry.ratios[r].table[k].first, Pair(t, r, k, 0)));
                EXPECT_TRUE(SameBits(entry.ratios[r].table[k].second, Pair(t, r, k, 1)));
            }
            // More parameters than K_crit are allowed; the first alone is compared.
            ASSERT_GE(entry.ratios[r].params.Count(), 1);
            EXPECT_TRUE(SameBits(entry.ratios[r].params[0], kKcrit[t]));
        }
    }
    // The range choices survive: closest temperature, R capped, temperatures not capped.
    EXPECT_EQ(model->tempInterp, 2);
    EXPECT_EQ(model->ratioCapped, 1);
    EXPECT_EQ(model->tempCapped, 0);
}

TEST(GrowthModHelpers, UnsortedTableIsSortedAndShownAgain)
{
    std::unique_ptr<GrowthModelData> model = TabularTempModel();
    FakeHost host;
    TempTableTableGuiHelper helper(&host);
    helper.SetModel(*model);
    // The starting model is already in order, so the true result further down can come from
    // nothing but the swapped rows.
    EXPECT_FALSE(GrowthModCells::NeedsSorting(*model));
    // Swap the first two dK rows of (T 0, R 0) as a user would type them.
    std::swap(helper.table.subTables[0][0].cells[0], helper.table.subTables[0][0].cells[1]);
    // Store writes the rows in the order they stand in the table. It does not sort; NeedsSorting
    // on the stored model is what detects the disorder.
    helper.Store(*model);
    ASSERT_TRUE(GrowthModCells::NeedsSorting(*model));
    // OK on the question: the model is sorted and shown again; the next Accept passes.
    model->SortAscending();
    // The helper's table still has the typed order after the model is sorted. Without showing the
    // model again, the next Store would write the unsorted rows back.
    helper.SetModel(*model);
    const PropertiesTableData& first = helper.table.subTables[0][0];
    for (int k = 0; k + 1 < first.numRows; ++k)
        EXPECT_LT(GrowthModCells::Number(first.cells[k][0]), GrowthModCells::Number(first.cells[k + 1][0]));
    // The smallest dK, 4.001, is back in the first row.
    EXPECT_EQ(first.cells[0][0], GrowthModCells::Text(Pair(0, 0, 0, 0)));
    helper.Store(*model);
    EXPECT_FALSE(GrowthModCells::NeedsSorting(*model));
}

TEST(GrowthModHelpers, LoweredTemperatureCountStoresTwoEntries)
{
    std::unique_ptr<GrowthModelData> model = TabularTempModel();
    FakeHost host;
    TempTableTableGuiHelper helper(&host);
    helper.SetModel(*model);
    // Lowers the count from 3 to 2 with no other edit; the number of stored entries must follow
    // the row count, not the rows once loaded.
    helper.table.SetRowCount(2);
    helper.Store(*model);
    EXPECT_EQ(model->tempParams.Count(), 2);
    // Raised back before storing, the third row is there again.
    helper.SetModel(*TabularTempModel());
    // Lowering the count hides rows and keeps their cells, so raising it again before a Store
    // brings back 301.5 and its sub-tables.
    helper.table.SetRowCount(2);
    helper.table.SetRowCount(3);
    EXPECT_EQ(helper.table.table.cells[2][0], "301.5");
    // The model still has two entries from the first Store and must grow to three. The model last
    // shown was a temporary that no longer exists, so the third entry can come from the helper's
    // own table alone.
    helper.Store(*model);
    ASSERT_EQ(model->tempParams.Count(), 3);
    EXPECT_EQ(model->tempParams[2].temperature, 301.5);
}

TEST(GrowthModHelpers, LoweredRCountDropsHiddenREntries)
{
    // Table lookup with tabular R, no temperatures: 4 R rows lowered to 2 store exactly 2.
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 9, 3, 0, false, false);
    // Without temperatures there is still one entry, at index 0, and it holds the R list.
    model->SetRatios(0, List<double>{0.0, 0.1, 0.5, 0.7});
    for (int r = 0; r < 4; ++r) {
        // The rates scale with r + 1, so each R can be recognised: row 1 ends in 1e-6 * 2 = 2e-6,
        // the value checked after the Store.
        model->SetTable(0, r, GrowthTable{{5.0, 1e-9 * (r + 1)}, {50.0, 1e-6 * (r + 1)}});
        model->SetParams(0, r, GrowthRow{80.0});
    }
    FakeHost host;
    std::unique_ptr<GrowthModGuiHelper> helper = MakeGrowthModGuiHelper(*model, &host);
    auto* two = dynamic_cast<NoTempTableTableGuiHelper*>(helper.get());
    ASSERT_NE(two, nullptr);
    helper->SetModel(*model);
    EXPECT_EQ(host.current, 1);
    EXPECT_TRUE(host.two.perRow);
    EXPECT_EQ(host.two.kcrit, 80.0);
    EXPECT_TRUE(host.two.noRNote);
    two->table.SetRowCount(2);
    helper->Store(*model);
    ASSERT_EQ(model->tempParams[0].ratios.Count(), 2);
    EXPECT_EQ(model->tempParams[0].ratios[1].ratio, 0.1);
    EXPECT_EQ(model->tempParams[0].ratios[1].table[1].second, 2e-6);
    // Time-dependent data of the same form are labelled K and da/dt with the K threshold note.
    std::unique_ptr<GrowthModelData> timeModel = MakeGrowthModel(1, 9, 0, 0, false, false);
    FakeHost timeHost;
    NoTempTableNoneGuiHelper timeHelper(&timeHost);
    timeHelper.SetModel(*timeModel);
    EXPECT_EQ(Std(timeHost.one.keys), Std(Words({"K", "dadt"})));
    EXPECT_TRUE(timeHost.one.kNote);
    EXPECT_FALSE(timeHost.one.deltaKNote);
    // The time model was given no data, so the table opens with the default five empty rows.
    EXPECT_EQ(timeHelper.table.numRows, 5);
}

TEST(GrowthModHelpers, ChoiceFollowsDataClass)
{
    struct Case {
        // A tempInterp of 0 means no temperatures. Ratio type 0 leads to a None helper, 1 or 2 to
        // a List helper and 3 to a Table helper. Types 5, 6 and 13 have helpers of their own, and
        // type 12 has one when there are temperatures.
        int rateKind, typeId, ratioType, tempInterp;
        // A reference, because std::type_info cannot be copied; the objects typeid refers to live
        // until the program ends.
        const std::type_info& helper;
    } cases[] = {
        {0, 6, 0, 0, typeid(NoTempNas4GuiHelper)},   {0, 5, 0, 0, typeid(NoTempNas3GuiHelper)},
        {0, 13, 0, 0, typeid(UserGuiHelper)},        {0, 9, 0, 0, typeid(NoTempTableNoneGuiHelper)},
        {0, 9, 1, 0, typeid(NoTempTableListGuiHelper)}, {0, 9, 3, 0, typeid(NoTempTableTableGuiHelper)},
        {0, 0, 0, 0, typeid(NoTempListNoneGuiHelper)},  {0, 0, 1, 0, typeid(NoTempListListGuiHelper)},
        {0, 0, 3, 0, typeid(NoTempListTableGuiHelper)}, {0, 5, 0, 1, typeid(TempNas3GuiHelper)},
        {0, 6, 0, 1, typeid(TempNas4GuiHelper)},     {1, 12, 0, 1, typeid(CometGuiHelper)},
        {0, 13, 0, 1, typeid(UserGuiHelper)},        {0, 9, 3, 1, typeid(TempTableTableGuiHelper)},
        {0, 9, 2, 1, typeid(TempTableListGuiHelper)}, {0, 9, 0, 1, typeid(TempTableNoneGuiHelper)},
        {0, 0, 0, 1, typeid(TempListNoneGuiHelper)},  {0, 0, 2, 1, typeid(TempListListGuiHelper)},
        {0, 0, 3, 1, typeid(TempListTableGuiHelper)},
        {1, 12, 0, 0, typeid(NoTempListNoneGuiHelper)},  // a COMET model without temperatures
    };
    for (const Case& c : cases) {
        const std::unique_ptr<GrowthModelData> model = MakeGrowthModel(c.rateKind, c.typeId, c.ratioType, c.tempInterp, false, false);
        FakeHost host;
        const std::unique_ptr<GrowthModGuiHelper> helper = MakeGrowthModGuiHelper(*model, &host);
        // typeid on the dereferenced pointer gives the dynamic class and must match exactly,
        // whereas a dynamic_cast would also accept a class derived from the expected one.
        EXPECT_EQ(typeid(*helper), c.helper) << c.typeId << " " << c.ratioType << " " << c.tempInterp;
    }
}

TEST(GrowthModHelpers, DefaultsWithoutData)
{
    const std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 9, 3, 1, false, false);
    FakeHost host;
    TempTableTableGuiHelper helper(&host);
    helper.SetModel(*model);
    // Each level defaults to five rows: 5 temperatures, 5 R values for each, and 5 pairs for each
    // of the 25 combinations.
    ASSERT_EQ(helper.table.table.numRows, 5);
    ASSERT_EQ(helper.table.tables.Count(), 5);
    ASSERT_EQ(helper.table.subTables.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(helper.table.tables[i].numRows, 5);
        ASSERT_EQ(helper.table.subTables[i].Count(), 5);
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(helper.table.subTables[i][j].numRows, 5);
            EXPECT_EQ(helper.table.subTables[i][j].numCols, 2);
            // The last cell of the last row exists and is empty, so the cells are filled out to
            // the full size and not created on first edit.
            EXPECT_EQ(helper.table.subTables[i][j].cells[4][1], "");
        }
        EXPECT_EQ(helper.table.kcrit[i], 0.0);
    }
    EXPECT_FALSE(helper.IsValid());  // empty cells
    // A second SetModel shows exactly the model's data again, not twice the tables.
    helper.SetModel(*model);
    EXPECT_EQ(helper.table.tables.Count(), 5);
    EXPECT_EQ(helper.table.subTables[0].Count(), 5);
    // The view holds a pointer into the helper's table, and the helper is destroyed before the
    // host. Detach makes the view drop that pointer first.
    helper.Detach();
    EXPECT_EQ(host.three.data, nullptr);

    // An equation model without temperatures or stress ratio: one row, one column per name.
    const std::unique_ptr<GrowthModelData> paris = MakeGrowthModel(0, 0, 0, 0, false, false);
    // Uses the same host as the helper above, which has been detached by now; the data now go to
    // the one-table view.
    NoTempListNoneGuiHelper one(&host);
    one.SetModel(*paris);
    EXPECT_EQ(one.table.numRows, 1);
    EXPECT_EQ(Std(host.one.keys), Std(Words({"C", "n", "DKth", "Kc"})));
}

TEST(GrowthModHelpers, ParisWithTabularRKeepsKcritAsLastParameter)
{
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 0, 3, 0, true, false);
    model->SetRatios(0, List<double>{0.1, 0.5});
    // The order is C, n, DKth, Kc. The table shows the first three after R, and the fourth goes to
    // the separate K_crit field.
    model->SetParams(0, 0, GrowthRow{1.2345678e-10, 3.1, 2.5, 70.0});
    model->SetParams(0, 1, GrowthRow{2e-10, 3.3, 2.0, 70.0});
    FakeHost host;
    NoTempListTableGuiHelper helper(&host);
    helper.SetModel(*model);
    EXPECT_EQ(Std(host.one.keys), Std(Words({"R", "C", "n", "DKth"})));
    EXPECT_EQ(host.one.kcrit, 70.0);
    EXPECT_EQ(helper.table.cells[0][1], "1.2345678e-10");
    host.one.kcrit = 65.5;  // typed into the K_crit field
    // Column 0 is R, so column 2 is n, which is parameter 1 of the second R entry; that is where
    // the 0 is looked for below.
    helper.table.cells[1][2] = "abc";  // letters store as 0
    helper.Store(*model);
    ASSERT_EQ(model->tempParams[0].ratios.Count(), 2);
    // The single K_crit field is written into parameter 3 of both R entries, replacing 70 with
    // 65.5.
    for (int r = 0; r < 2; ++r) EXPECT_EQ(model->tempParams[0].ratios[r].params[3], 65.5);
    EXPECT_EQ(model->tempParams[0].ratios[0].params[0], 1.2345678e-10);
    EXPECT_EQ(model->tempParams[0].ratios[1].params[1], 0.0);
    EXPECT_EQ(model->ratioCapped, 1);
    // An open cell editor makes the page invalid.
    helper.table.cells[1][2] = "3.3";
    // Validity follows the cells as they stand, without a Store or SetModel in between. The page
    // is made valid first so that each refusal below has a single cause.
    EXPECT_TRUE(helper.IsValid());
    host.one.editing = true;
    EXPECT_FALSE(helper.IsValid());
    // Closed again before K_crit is changed, otherwise the open editor alone would explain the
    // next false.
    host.one.editing = false;
    host.one.kcrit = 0.0;
    EXPECT_FALSE(helper.IsValid());  // a K_crit in use must be positive
}

TEST(GrowthModHelpers, CometSharesTheMiddleParameters)
{
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(1, 12, 0, 1, false, true);
    model->SetTemperatures(List<double>{300.0, 400.0});
    // Parameter 0 is n and 5 is Kc, which appear per temperature beside T. Parameters 1 to 4 go to
    // the inner table, and they are equal in both entries because one inner table serves all
    // temperatures.
    model->SetParams(0, 0, GrowthRow{2.0, 1.5e-3, 1200.0, 250.0, 30.0, 90.0});
    model->SetParams(1, 0, GrowthRow{2.5, 1.5e-3, 1200.0, 250.0, 30.0, 80.0});
    FakeHost host;
    CometGuiHelper helper(&host);
    helper.SetModel(*model);
    EXPECT_EQ(Std(host.two.outerKeys), Std(Words({"T", "n", "Kc"})));
    EXPECT_EQ(Std(host.two.innerKeys), Std(Words({"A", "B", "Tth", "Tblend"})));
    EXPECT_FALSE(host.two.perRow);
    EXPECT_EQ(helper.table.table.cells[1][2], "80");
    helper.table.tables[0].cells[0][1] = "1300";  // the shared B
    helper.Store(*model);
    ASSERT_EQ(model->tempParams.Count(), 2);
    // Both entries get 1300 at index 2 from the one edited cell, while n and Kc keep their own
    // values per temperature.
    const GrowthRow expected[2] = {{2.0, 1.5e-3, 1300.0, 250.0, 30.0, 90.0}, {2.5, 1.5e-3, 1300.0, 250.0, 30.0, 80.0}};
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 6; ++i) EXPECT_EQ(model->tempParams[t].ratios[0].params[i], expected[t][i]) << t << i;
    EXPECT_EQ(model->tempCapped, 1);
    EXPECT_EQ(model->tempInterp, 1);
}

TEST(GrowthModHelpers, WalkerParametersByTemperature)
{
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 0, 1, 3, false, false);
    model->SetTemperatures(List<double>{20.0, 200.0});
    for (int t = 0; t < 2; ++t) {
        model->SetParams(t, 0, GrowthRow{1e-10 * (t + 1), 3.0, 2.0, 60.0});
        // The second number depends on t, 0.1 and then 1.1, so exchanged rows would show in the
        // comparison after the Store.
        model->tempParams[t].ratioParams = GrowthRow{0.5, 0.1 + t};
        model->tempParams[t].ratioForm = 1;
    }
    FakeHost host;
    std::unique_ptr<GrowthModGuiHelper> helper = MakeGrowthModGuiHelper(*model, &host);
    ASSERT_NE(dynamic_cast<TempListListGuiHelper*>(helper.get()), nullptr);
    helper->SetModel(*model);
    // One row carries the temperature, the four equation parameters and then the two ratio
    // parameters. ratioForm has no column.
    EXPECT_EQ(Std(host.one.keys), Std(Words({"T", "C", "n", "DKth", "Kc", "m_pos", "m_neg"})));
    EXPECT_EQ(host.one.countLabel, "Number of Temperature values: ");
    // With the entries gone, Store has to rebuild temperatures, parameters and ratio parameters,
    // and also ratioForm, which the table does not show.
    model->tempParams.Clear();
    helper->Store(*model);
    ASSERT_EQ(model->tempParams.Count(), 2);
    EXPECT_EQ(model->tempParams[1].ratios[0].params[0], 2e-10);
    EXPECT_EQ(Std(model->tempParams[1].ratioParams), (std::vector<double>{0.5, 1.1}));
    EXPECT_EQ(model->tempParams[1].ratioForm, 1);
    // Mode 3 is kept as choice 2, and Mode() turns it back into 3.
    EXPECT_EQ(model->tempInterp, 3);  // next highest survives
}

TEST(GrowthModHelpers, NasgroByTemperatureKeepsOneVectorPerRow)
{
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 5, 0, 1, false, false);
    FakeHost host;
    std::unique_ptr<GrowthModGuiHelper> helper = MakeGrowthModGuiHelper(*model, &host);
    auto* nas = dynamic_cast<TempNas3GuiHelper*>(helper.get());
    ASSERT_NE(nas, nullptr);
    helper->SetModel(*model);
    EXPECT_EQ(host.nasgroTemp.version, 3);
    ASSERT_EQ(nas->table.paramSets.Count(), 5);
    // Rows without data are filled from the view's DefaultParamVector, so even the last row has a
    // usable vector and the temperatures alone are missing.
    EXPECT_EQ(Std(nas->table.paramSets[4]), (std::vector<double>{1.0, 2.0}));
    EXPECT_FALSE(helper->IsValid());  // no temperatures yet
    for (int i = 0; i < 5; ++i) nas->table.table.cells[i][0] = GrowthModCells::Text(100.0 * i);
    // The temperatures 0, 100, 200, 300 and 400 are cut to the first three, so the last stored
    // entry must be 200.
    nas->table.table.SetRowCount(3);
    EXPECT_EQ(host.current, 4);
    EXPECT_TRUE(helper->IsValid());
    helper->Store(*model);
    ASSERT_EQ(model->tempParams.Count(), 3);
    EXPECT_EQ(model->tempParams[2].temperature, 200.0);
    // Clears the view's pointer to the helper's table, as in the three-table case, before the
    // helper goes away.
    helper->Detach();
    EXPECT_EQ(host.nasgroTemp.data, nullptr);
}

}  // namespace
