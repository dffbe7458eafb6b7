/*
 * Checks the rules behind the nucleation pages without opening a window: which models can be
 * chosen, the order of the pages, the parameter lists, when a preview is out of date, the
 * load-step pair search and the residual surface file. The search tests feed SearchLoadStepPair a
 * list from Steps and a compute callback, mostly FakeModel's, then compare the pairs visited, the
 * progress values and the winning pair. The file test works in its own folder under the system's
 * temporary directory and removes it at the end.
 */
#include "gui/fretting/models/fret_nucleation.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace FretGui;
using KTools::ResultsId;

namespace {

// Entry i holds step i + 1 with substep 0, so Steps(3) gives steps 1, 2, 3. FakeModel subtracts
// the 1 again, and the pairs it records are therefore list indices, not step numbers.
KTools::List<ResultsId> Steps(int n)
{
    KTools::List<ResultsId> steps;
    for (int i = 0; i < n; ++i) steps.Append(ResultsId{i + 1, 0});
    return steps;
}

// A fake model: records the pairs it computes and hands back a table's critical parameter.
struct FakeModel {
    std::vector<std::pair<int, int>> computed;
    std::function<double(int, int)> critical = [](int, int) { return 1.0; };
    // The returned callback captures this, so the FakeModel must outlive the search that uses it.
    // It reports success for every pair; failing pairs need a callback of their own.
    PairCompute Compute()
    {
        return [this](const ResultsId& a, const ResultsId& b, double& value) {
            computed.emplace_back(a.first - 1, b.first - 1);
            value = critical(a.first - 1, b.first - 1);
            return true;
        };
    }
};

}  // namespace

TEST(FretNucleationModels, ResultTypesDecideTheModelChoices)
{
    // The first argument says whether stress results exist, the second whether strain results do.
    // Without strain, models 2 and 4 are off and the selection is 0, the first one enabled.
    const NucleationModelChoice noStrain = ChooseNucleationModels(true, false);
    EXPECT_TRUE(noStrain.enabled[0] && noStrain.enabled[1] && noStrain.enabled[3]);
    EXPECT_FALSE(noStrain.enabled[2] || noStrain.enabled[4]);
    EXPECT_EQ(noStrain.selected, 0);
    EXPECT_STREQ(NucleationModelLabel(noStrain.selected), "Equivalent Stress");

    const NucleationModelChoice noStress = ChooseNucleationModels(false, true);
    // With strain alone only model 3 remains, so the selection has to move there from 0; a
    // selection left on a disabled model would lead to the wrong next page.
    for (int i = 0; i < kNucleationModelCount; ++i) EXPECT_EQ(noStress.enabled[i], i == 3) << i;
    EXPECT_EQ(noStress.selected, 3);
    EXPECT_EQ(NextNucleationPage("NucleationPanel", noStress.selected, 0, false), "Ruiz-Chen");

    const NucleationModelChoice all = ChooseNucleationModels(true, true);
    for (bool on : all.enabled) EXPECT_TRUE(on);
}

TEST(FretNucleationModels, RoadsThroughThePages)
{
    using R = std::vector<std::string>;
    // The arguments are the model, the averaging choice and whether residual stress is added.
    // Averaging 0 and 1 add no page, while 2 adds "NucleationScale"; residual stress adds its two
    // pages before that one.
    EXPECT_EQ(NucleationRoute(0, 0, false), (R{"NucleationPanel", "EquivStress", "Contour"}));
    EXPECT_EQ(NucleationRoute(1, 1, false), (R{"NucleationPanel", "CritShearStress", "Contour"}));
    EXPECT_EQ(NucleationRoute(2, 2, false), (R{"NucleationPanel", "SmithWatsonTopper", "NucleationScale", "Contour"}));
    EXPECT_EQ(NucleationRoute(4, 0, true),
              (R{"NucleationPanel", "ModifiedSWT", "SelectResidual", "SelectResidualSurface", "Contour"}));
    EXPECT_EQ(NucleationRoute(0, 2, true), (R{"NucleationPanel", "EquivStress", "SelectResidual",
                                              "SelectResidualSurface", "NucleationScale", "Contour"}));
    // Ruiz-Chen always goes through the averaging page, whatever was chosen on another page.
    EXPECT_EQ(NucleationRoute(3, 0, true), (R{"NucleationPanel", "Ruiz-Chen", "NucleationScale", "Contour"}));
    // An empty name means that no page follows.
    EXPECT_EQ(NextNucleationPage("Contour", 0, 0, false), "");
    EXPECT_EQ(NucleationPages().front().name, std::string("NucleationPanel"));
}

TEST(FretNucleationModels, ParameterKeysInTheirOrder)
{
    using K = std::vector<std::string>;
    EXPECT_EQ(NucleationParameterKeys(0), (K{"a", "b", "c", "d", "w", "alpha", "fs1"}));
    EXPECT_EQ(NucleationParameterKeys(1), (K{"a", "b", "c", "d", "G", "m"}));
    EXPECT_EQ(NucleationParameterKeys(2), (K{"a", "b", "c", "d", "E", "sf", "ef", "B", "C"}));
    EXPECT_EQ(NucleationParameterKeys(3), (K{"a", "b", "c", "d"}));
    EXPECT_EQ(NucleationParameterKeys(4),
              (K{"a", "b", "c", "d", "E", "sf", "ef", "B", "C", "td_th", "td_C", "td_m", "td_n"}));

    // The lookup supplies the model's own keys, here six of them, and "scale" and "rotate" are
    // appended from the last two arguments, so the list has eight entries.
    const ParameterList list = NucleationParameterList(
        1, [](const std::string& key) { return key == "G" ? 46982.0 : key == "m" ? 0.45 : 1.5; }, 0.25, 90);
    const ParameterList want = {{"a", 1.5}, {"b", 1.5}, {"c", 1.5}, {"d", 1.5},
                                {"G", 46982}, {"m", 0.45}, {"scale", 0.25}, {"rotate", 90}};
    EXPECT_EQ(list, want);

    KTools::Dict<KTools::String, double> dict;
    dict.Insert("G", -1.0);
    dict.Insert("other", 7.0);
    SetNucleationParameters(list, dict);
    // The dictionary held 2 keys and the list brings 8, of which "G" is in both: 2 + 8 - 1 = 9.
    // Keys the list does not name stay as they were.
    EXPECT_EQ(dict.Count(), 9);
    EXPECT_EQ(*dict.Find("G"), 46982.0);  // replaced
    EXPECT_EQ(*dict.Find("other"), 7.0);
    EXPECT_EQ(*dict.Find("rotate"), 90.0);
    EXPECT_EQ(NucleationParameterDefault(0, "alpha"), 35.0);
    EXPECT_EQ(NucleationParameterDefault(4, "td_th"), 1.36);
}

TEST(FretNucleationModels, PreviewIsRecomputedOnlyWhenAnInputChanges)
{
    NucleationInputs last;  // the state before any computation
    NucleationInputs next;
    next.parameters = {{"a", 1}, {"scale", 0.1}, {"rotate", 0}};
    // A default-constructed state must differ from real inputs, or the very first preview would be
    // skipped.
    EXPECT_FALSE(SameNucleationInputs(last, next));
    last = next;
    NucleationInputs reordered = next;
    // Parameters are matched by name and not by position, so swapping the first and last entry is
    // no change.
    std::swap(reordered.parameters[0], reordered.parameters[2]);
    reordered.saveFile = "table.txt";  // the save file takes no part
    EXPECT_TRUE(SameNucleationInputs(last, reordered));

    struct Case {
        const char* what;
        std::function<void(NucleationInputs&)> change;
    };
    // Each case alters one thing in a fresh copy of next. The indices rely on its order: entry 0
    // is "a" and entry 1 is "scale". The renamed case keeps three entries, so comparing counts
    // alone would miss it, and the last case keeps the old entries intact and only adds a fourth.
    const Case cases[] = {
        {"model", [](NucleationInputs& i) { i.model = 1; }},
        {"averaging", [](NucleationInputs& i) { i.averaging = 2; }},
        {"residual", [](NucleationInputs& i) { i.addResidual = true; }},
        {"scale", [](NucleationInputs& i) { i.parameters[1].second = 0.2; }},
        {"renamed", [](NucleationInputs& i) { i.parameters[0].first = "b"; }},
        {"one more", [](NucleationInputs& i) { i.parameters.emplace_back("c", 1); }},
    };
    for (const Case& c : cases) {
        NucleationInputs changed = next;
        c.change(changed);
        EXPECT_FALSE(SameNucleationInputs(last, changed)) << c.what;
    }
}

TEST(FretNucleationSearch, ThreeStepsInOrderWithProgress)
{
    FakeModel fake;
    // By this formula (0, 1) gives 1.1 and (1, 2) gives 2.2, while (0, 2) is set to 5.0, so the
    // winner is neither the first nor the last pair visited.
    fake.critical = [](int a, int b) { return a == 0 && b == 2 ? 5.0 : 1.0 + a + b * 0.1; };
    std::vector<int> progress;
    const KTools::List<ResultsId> steps = Steps(3);
    const LoadStepPairResult r =
        SearchLoadStepPair(steps, steps[0], steps[2], fake.Compute(), [&](int p) { progress.push_back(p); });
    EXPECT_EQ(fake.computed, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 2}}));
    // One value comes before each first index, 0 * 100 / 2 = 0 and 1 * 100 / 2 = 50, and 100
    // closes the search.
    EXPECT_EQ(progress, (std::vector<int>{0, 50, 100}));
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.maxCase, steps[0]);
    EXPECT_EQ(r.minCase, steps[2]);
    EXPECT_EQ(r.critical, 5.0);
    EXPECT_EQ(r.computed, 3);
    EXPECT_EQ(LoadStepPairText(r.maxCase, r.minCase), "step_1_substep_0; step_3_substep_0");
}

TEST(FretNucleationSearch, RangeNotAtTheStartStillReportsZeroToHundred)
{
    FakeModel fake;
    std::vector<int> progress;
    const KTools::List<ResultsId> steps = Steps(6);
    // The range covers indices 1 to 4. Index 4 has no later partner and never comes first, which
    // leaves 3 + 2 + 1 = 6 pairs.
    SearchLoadStepPair(steps, steps[1], steps[4], fake.Compute(), [&](int p) { progress.push_back(p); });
    // First indices 1, 2, 3: (N - 1) * 100 / 3 = 0, 33, 66, then 100.
    EXPECT_EQ(progress, (std::vector<int>{0, 33, 66, 100}));
    EXPECT_EQ(fake.computed.size(), 6u);  // 3 x 4 / 2
    EXPECT_EQ(fake.computed.front(), std::make_pair(1, 2));
    EXPECT_EQ(fake.computed.back(), std::make_pair(3, 4));
}

TEST(FretNucleationSearch, ReversedRangeComputesNothing)
{
    FakeModel fake;
    std::vector<int> progress;
    const KTools::List<ResultsId> steps = Steps(3);
    const LoadStepPairResult r =
        SearchLoadStepPair(steps, steps[2], steps[0], fake.Compute(), [&](int p) { progress.push_back(p); });
    EXPECT_TRUE(fake.computed.empty());
    // Not even the closing 100 is reported for a reversed range, unlike a range of a single entry.
    EXPECT_TRUE(progress.empty());
    EXPECT_FALSE(r.found);
}

TEST(FretNucleationSearch, LargestParameterWinsAndFailuresAreLeftOut)
{
    const KTools::List<ResultsId> steps = Steps(4);
    // Critical parameters by hand: the best is (1, 3) = 9; (2, 3) fails with a larger value.
    const double table[4][4] = {{0, 2, 3, 1}, {0, 0, 4, 9}, {0, 0, 0, 20}, {0, 0, 0, 0}};
    // The failing pair still stores its 20 in v before returning false, so the search must test
    // the return value before it looks at the number.
    const PairCompute compute = [&](const ResultsId& a, const ResultsId& b, double& v) {
        v = table[a.first - 1][b.first - 1];
        return !(a.first == 3 && b.first == 4);
    };
    const LoadStepPairResult r = SearchLoadStepPair(steps, ResultsId{99, 9}, ResultsId{98, 9}, compute, [](int) {});
    ASSERT_TRUE(r.found);  // no match: the whole list
    EXPECT_EQ(r.maxCase, steps[1]);
    EXPECT_EQ(r.minCase, steps[3]);
    EXPECT_EQ(r.critical, 9.0);

    const PairCompute nothing = [](const ResultsId&, const ResultsId&, double& v) { v = 0.0; return true; };
    // A parameter of 0 never makes a pair, even though every computation succeeded; found needs a
    // value above zero.
    EXPECT_FALSE(SearchLoadStepPair(steps, steps[0], steps[3], nothing, [](int) {}).found);

    std::vector<int> progress;
    // With first and last equal there is no pair to try, and last - first is 0, so the percentage
    // has no divisor; only the closing 100 appears.
    const LoadStepPairResult single =
        SearchLoadStepPair(steps, steps[2], steps[2], nothing, [&](int p) { progress.push_back(p); });
    EXPECT_FALSE(single.found);
    EXPECT_EQ(progress, (std::vector<int>{100}));
}

TEST(FretNucleationSearch, RangeTakesTheLastMatchingEntry)
{
    KTools::List<ResultsId> steps;
    for (ResultsId id : {ResultsId{1, 0}, ResultsId{2, 0}, ResultsId{1, 0}, ResultsId{3, 1}}) steps.Append(id);
    // Step 1 stands at indices 0 and 2, and the later one is taken.
    EXPECT_EQ(LoadStepSearchRange(steps, ResultsId{1, 0}, ResultsId{3, 1}), std::make_pair(2, 3));
    // The substep counts too, so {3, 0} does not match {3, 1}. One end without a match gives the
    // whole list: the start is 0 although {1, 0} would match at 2.
    EXPECT_EQ(LoadStepSearchRange(steps, ResultsId{1, 0}, ResultsId{3, 0}), std::make_pair(0, 3));
}

TEST(FretResidualSurfaceFile, WorkingDirectoryAndEmptySelection)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "fretnuc_rs_test";
    // Clears what an interrupted run may have left behind, since the test later expects that the
    // file does not exist.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const KTools::String path = ResidualSurfaceFile(dir.string().c_str(), "/elsewhere/models/pad.v1.inp");
    // The folder of the model path is dropped, and only the last extension goes: "pad.v1.inp"
    // keeps its "pad.v1".
    EXPECT_EQ(std::string(path.CStr()), (dir / "pad.v1_FRET_RS_SURF.txt").string());
    EXPECT_EQ(std::string(ResidualSurfaceFile("", "/elsewhere/models/pad.inp").CStr()), "pad_FRET_RS_SURF.txt");

    KTools::String written = "stale";
    // An empty selection counts as success but creates no file, and the old name in written must
    // be cleared so that the caller does not refer to a file that is not there.
    EXPECT_TRUE(WriteResidualSurfaceIds(path, KTools::List<int>(), written));
    EXPECT_EQ(written.Length(), 0);
    EXPECT_FALSE(std::filesystem::exists(path.CStr()));

    KTools::List<int> ids;
    ids.Append(123);
    ids.Append(45);
    ASSERT_TRUE(WriteResidualSurfaceIds(path, ids, written));
    EXPECT_EQ(std::string(written.CStr()), std::string(path.CStr()));
    // Binary mode shows the bytes as written, so a "\r\n" line end would not pass unnoticed on
    // Windows.
    std::ifstream in(path.CStr(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "123\n45\n");

    // The folder "missing" was never created, so the file cannot be opened. At this point written
    // still holds the path of the successful write, and the failure must empty it.
    const KTools::String blocked = (dir / "missing" / "x.txt").string().c_str();
    EXPECT_FALSE(WriteResidualSurfaceIds(blocked, ids, written));
    EXPECT_EQ(written.Length(), 0);
    std::filesystem::remove_all(dir);
}
