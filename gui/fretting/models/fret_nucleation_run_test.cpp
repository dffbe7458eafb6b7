/*
 * Runs FretNucleationPreview against a fake life model and a fake contact builder, so each test
 * can see what a preview run built, computed and wrote back. Fixture wires both fakes to one Log,
 * and Run passes the inputs on and collects the progress values. Runs on one fixture depend on
 * each other: inputs equal to those of the previous run are skipped, so a test changes the scale
 * whenever it wants a new computation. The last two tests call the model factory and the initial
 * length scale directly.
 */
#include "gui/fretting/models/fret_nucleation_run.hpp"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <typeinfo>

#include "fracture/fretting/fretting_ruiz.hpp"

using namespace FretGui;
using KTools::ResultsId;

namespace {

// A fake life model: records the load cases of every Compute and hands back a critical
// parameter from a table keyed by the pair's steps.
struct Log {
    std::vector<std::pair<int, int>> computed;
    std::map<std::pair<int, int>, double> critical;
    int built = 0;
    double scale = 0.0;
};

class FakeLife : public Fretting::FrettingNucleationLife {
public:
    explicit FakeLife(Log& log) : log_(log) {}
    // Both load cases must be set before this call. Only their step numbers are logged and looked
    // up, the substeps play no part, and a pair missing from the table gets the parameter 0.0,
    // which the search does not count as damaging.
    bool Compute() override
    {
        log_.computed.emplace_back(max_load_case.first, min_load_case.first);
        const auto it = log_.critical.find({max_load_case.first, min_load_case.first});
        worst_param = it == log_.critical.end() ? 0.0 : it->second;
        return true;
    }

private:
    Log& log_;
};

// The callbacks given to preview capture this, so a Fixture must stay where it was constructed: a
// copy or a move would leave them pointing at the old object.
struct Fixture {
    Log log;
    Fretting::FretModelData record;
    FretNucleationPreview preview;
    KTools::InterpFunc residual;
    KTools::List<int> faces;
    std::vector<int> progress;

    explicit Fixture(bool search)
        : preview(record, nullptr, nullptr, nullptr,
                  [this](Fretting::FretModelData& r) {
                      ++log.built;
                      // With the flag set, a later run with other inputs reuses the contact data,
                      // which is why built stays at 1 after a second computation.
                      r.contact_data.valid = true;
                  },
                  [this](int, const KTools::Dict<KTools::String, double>& p, int) {
                      // The entry is dereferenced without a test, so the parameters of every run
                      // through this fixture need a "scale".
                      log.scale = *p.Find("scale");
                      return std::make_unique<FakeLife>(log);
                  })
    {
        for (int i = 1; i <= 3; ++i) record.load_cases.Append(ResultsId{i, 0});
        record.multi_step = search;
        record.first_load_case = {1, 0};
        record.last_load_case = {3, 0};
    }

    // Progress values pile up over the runs of one fixture, as nothing clears them in between.
    PreviewOutcome Run(const NucleationInputs& in)
    {
        return preview.Compute(in, residual, faces, [this](int p) { progress.push_back(p); });
    }
};

NucleationInputs Inputs(double scale)
{
    NucleationInputs in;
    in.model = 3;
    in.parameters = {{"a", 10}, {"b", -0.1}, {"c", 0.1}, {"d", -0.01}, {"scale", scale}, {"rotate", 0}};
    return in;
}

}  // namespace

TEST(FretNucleationPreview, SearchWritesTheBestPairAndComputesItAgain)
{
    Fixture f(true);
    // Pairs (1, 3) and (2, 3) tie at 7.5. The earlier one must win, so a later pair replaces the
    // best only with a strictly larger value.
    f.log.critical = {{{1, 2}, 2.0}, {{1, 3}, 7.5}, {{2, 3}, 7.5}};
    EXPECT_EQ(f.Run(Inputs(0.1)), PreviewOutcome::kPairFound);
    // Three pairs are searched in order, then the winner (1, 3) is computed once more, so the
    // model last computed belongs to the pair written to the record.
    EXPECT_EQ(f.log.computed, (std::vector<std::pair<int, int>>{{1, 2}, {1, 3}, {2, 3}, {1, 3}}));
    EXPECT_EQ(f.progress, (std::vector<int>{0, 50, 100}));
    EXPECT_EQ(f.record.first_load_case, (ResultsId{1, 0}));
    EXPECT_EQ(f.record.last_load_case, (ResultsId{3, 0}));
    EXPECT_EQ(f.preview.SearchText(), "step_1_substep_0; step_3_substep_0");
    EXPECT_TRUE(f.preview.FinishAllowed());
    EXPECT_EQ(f.log.built, 1);
    EXPECT_EQ(f.log.scale, 0.1);

    // The same inputs again (a display option changed): nothing is built or computed.
    f.log.computed.clear();
    EXPECT_EQ(f.Run(Inputs(0.1)), PreviewOutcome::kSkipped);
    EXPECT_TRUE(f.log.computed.empty());
    // Only the residual table or faces changed: still nothing.
    f.faces.Append(51);
    EXPECT_EQ(f.Run(Inputs(0.1)), PreviewOutcome::kSkipped);
    // A new averaging length recomputes, without building the contact data again.
    EXPECT_EQ(f.Run(Inputs(0.2)), PreviewOutcome::kPairFound);
    EXPECT_EQ(f.log.scale, 0.2);
    EXPECT_EQ(f.log.built, 1);
}

TEST(FretNucleationPreview, NoDamagingPairKeepsThePreviousPairAndBlocksFinish)
{
    Fixture f(true);
    f.record.first_load_case = {3, 0};  // reversed range: nothing to search
    f.record.last_load_case = {1, 0};
    EXPECT_EQ(f.Run(Inputs(0.1)), PreviewOutcome::kNoPair);
    EXPECT_TRUE(f.progress.empty());
    EXPECT_EQ(f.record.first_load_case, (ResultsId{3, 0}));
    EXPECT_EQ(f.record.last_load_case, (ResultsId{1, 0}));
    EXPECT_EQ(f.preview.SearchText(), "no damaging load-step pair found");
    EXPECT_FALSE(f.preview.FinishAllowed());
    EXPECT_EQ(f.log.computed, (std::vector<std::pair<int, int>>{{3, 1}}));  // the kept pair only

    // A run that found no pair also counts as done: equal inputs are skipped, and Finish stays
    // blocked from the earlier result.
    EXPECT_EQ(f.Run(Inputs(0.1)), PreviewOutcome::kSkipped);
    EXPECT_FALSE(f.preview.FinishAllowed());  // nothing changed

    // A range whose pairs all give 0: the record keeps its pair as well.
    f.record.first_load_case = {1, 0};
    f.record.last_load_case = {3, 0};
    // The scale goes from 0.1 to 0.3 so that the run is not skipped. The critical table is still
    // empty, so each pair gives 0.
    EXPECT_EQ(f.Run(Inputs(0.3)), PreviewOutcome::kNoPair);
    EXPECT_EQ(f.record.first_load_case, (ResultsId{1, 0}));
    EXPECT_FALSE(f.preview.FinishAllowed());

    f.log.critical = {{{2, 3}, 1.0}};
    EXPECT_EQ(f.Run(Inputs(0.4)), PreviewOutcome::kPairFound);  // an input changed
    EXPECT_TRUE(f.preview.FinishAllowed());
    EXPECT_EQ(f.record.first_load_case, (ResultsId{2, 0}));
}

TEST(FretNucleationPreview, SingleComputationWithoutSearch)
{
    Fixture f(false);
    // Without the search, the record's own first and last load cases form the only pair, and no
    // progress is reported.
    EXPECT_EQ(f.Run(Inputs(0.1)), PreviewOutcome::kComputed);
    EXPECT_EQ(f.log.computed, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_TRUE(f.progress.empty());
    f.preview.Invalidate();  // another page replaced the model
    // These inputs equal those of the first run, so without Invalidate the outcome would be
    // kSkipped.
    EXPECT_EQ(f.Run(Inputs(0.1)), PreviewOutcome::kComputed);
}

TEST(FretNucleationPreview, ThrowingContactBuilderLeavesNothingComputed)
{
    Fretting::FretModelData record;
    int calls = 0;
    FretNucleationPreview preview(record, nullptr, nullptr, nullptr, [&](Fretting::FretModelData&) {
        ++calls;
        throw std::runtime_error("no contact");
    });
    KTools::InterpFunc residual;
    // The builder's exception must pass through Compute, and the inputs must not be remembered as
    // computed, or the second call would be skipped and calls would stay at 1.
    EXPECT_THROW(preview.Compute(Inputs(0.1), residual, {}, [](int) {}), std::runtime_error);
    EXPECT_THROW(preview.Compute(Inputs(0.1), residual, {}, [](int) {}), std::runtime_error);  // tried again
    EXPECT_EQ(calls, 2);
}

TEST(FretNucleationPreview, ModelCodesMakeTheirModels)
{
    KTools::Dict<KTools::String, double> p;
    for (const char* key : {"a", "b", "c", "d", "scale", "rotate"}) p.Insert(key, 1.0);
    // typeid of the dereferenced pointer gives the dynamic type, so this tells the derived Ruiz
    // model from the general class that code 7 yields.
    EXPECT_EQ(typeid(*MakeNucleationModel(3, p, 0)), typeid(Fretting::FrettingNucleationRuiz));
    EXPECT_EQ(typeid(*MakeNucleationModel(7, p, 0)), typeid(Fretting::FrettingNucleationLife));
}

TEST(FretNucleationPreview, InitialLengthScaleIsHalfTheNodeSpacing)
{
    Fretting::FretContactData data;
    data.min_node_spacing = 0.3;
    EXPECT_DOUBLE_EQ(InitialLengthScale(data), 0.15);
    data.min_node_spacing = 0.0;
    // Half of a zero spacing would be a zero length, so a fixed 0.001 is expected instead.
    EXPECT_EQ(InitialLengthScale(data), 0.001);
}
