/*
 * Compute turns the wizard's inputs into a life model stored in the record and runs it, either
 * once or through the load-step pair search. It first compares the inputs with the last completed
 * ones, then makes sure contact data exist, creates the model, and has Prepare hand it the
 * analysis objects and contact data. The inputs are remembered only at the very end, so a run cut
 * short by an exception is repeated on the next call.
 */
#include "gui/fretting/models/fret_nucleation_run.hpp"

#include "fracture/fretting/fretting_gcrit.hpp"
#include "fracture/fretting/fretting_ruiz.hpp"
#include "fracture/fretting/fretting_seq.hpp"
#include "fracture/fretting/fretting_swt.hpp"

namespace FretGui {

using Fretting::FrettingNucleationLife;

std::unique_ptr<FrettingNucleationLife> MakeNucleationModel(int model,
                                                            const KTools::Dict<KTools::String, double>& parameters,
                                                            int averaging)
{
    switch (model) {
    case 0: return std::make_unique<Fretting::FrettingNucleationSeq>(parameters, averaging);
    case 1: return std::make_unique<Fretting::FrettingNucleationGCrit>(parameters, averaging);
    case 2: return std::make_unique<Fretting::FrettingNucleationSWT>(parameters, averaging);
    case 3: return std::make_unique<Fretting::FrettingNucleationRuiz>(parameters, averaging);
    case 4: return std::make_unique<Fretting::FrettingNucleationMSwt>(parameters, averaging);
    default: return std::make_unique<FrettingNucleationLife>();
    }
}

double InitialLengthScale(const Fretting::FretContactData& data)
{
    // A spacing of 0.3 gives 0.15; zero or a negative spacing falls back to 0.001, so the length
    // offered is positive.
    return data.min_node_spacing > 0.0 ? 0.5 * data.min_node_spacing : 0.001;
}

// The record is held by reference and written to by Compute, so it must outlive this object.
FretNucleationPreview::FretNucleationPreview(Fretting::FretModelData& record, KTools::FemModel* model,
                                             KTools::FemResults* results, KTools::MeshTools* locator,
                                             ContactBuilder buildContact, ModelFactory factory)
    : record_(record),
      model_(model),
      results_(results),
      locator_(locator),
      buildContact_(std::move(buildContact)),
      factory_(std::move(factory))
{
}

// Reads the record's contact data, so it has to run after the contact build. One call serves a
// whole search, because between pairs only the load cases change.
void FretNucleationPreview::Prepare(FrettingNucleationLife& life, const NucleationInputs& inputs,
                                    const KTools::InterpFunc& residual, const KTools::List<int>& residualFaces)
{
    life.fem_model = model_;
    life.fem_results = results_;
    life.mesh_tools = locator_;
    life.SetLoadCases(record_.first_load_case, record_.last_load_case);
    if (inputs.addResidual) life.SetResidualStress(residual, residualFaces);
    const Fretting::FretContactData& data = record_.contact_data;
    life.SetContactNodes(data.closed_node_ids, data.closed_node_points, data.contact_normals,
                         data.closed_node_partners, data.closed_node_projections);
    life.SetFacets(data.eoc_chain, data.eoc_points, data.eoc_frames, data.contact_facets, data.opposite_facets);
}

PreviewOutcome FretNucleationPreview::Compute(const NucleationInputs& inputs, const KTools::InterpFunc& residual,
                                              const KTools::List<int>& residualFaces, const PairProgress& progress)
{
    // A skip leaves the search text and the no-pair flag as they were, so FinishAllowed still
    // answers for the last run. The first call with a list from NucleationParameterList never
    // skips: that list holds at least two entries, `last_` none.
    if (!stale_ && SameNucleationInputs(last_, inputs)) return PreviewOutcome::kSkipped;
    // Until this computation has come through, nothing counts as computed.
    last_ = NucleationInputs();
    // -1 is no model code, so valid inputs cannot match until `last_` is set again; that is why
    // `stale_` can be cleared already.
    last_.model = -1;
    stale_ = false;
    noPair_ = false;
    searchText_.clear();

    if (!contactBuilt_ && !record_.contact_data.valid) {
        // Counts attempts: if the builder throws, the count has gone up but `contactBuilt_` is
        // still false, and the next call builds again.
        ++contactBuilds_;
        buildContact_(record_);
        contactBuilt_ = true;
    }

    KTools::Dict<KTools::String, double> parameters;
    SetNucleationParameters(inputs.parameters, parameters);
    // The old model is released before the new one is made, so a throwing factory leaves the
    // record without a model rather than with an outdated one.
    record_.life_model.reset();
    record_.life_model = factory_(inputs.model, parameters, inputs.averaging);
    FrettingNucleationLife& life = *record_.life_model;
    Prepare(life, inputs, residual, residualFaces);

    PreviewOutcome outcome = PreviewOutcome::kComputed;
    // `progress` is used by the search alone; a single computation reports nothing.
    if (!record_.multi_step) {
        life.Compute();
    } else {
        const LoadStepPairResult best = SearchLoadStepPair(
            record_.load_cases, record_.first_load_case, record_.last_load_case,
            [&life](const KTools::ResultsId& maxCase, const KTools::ResultsId& minCase, double& critical) {
                life.SetLoadCases(maxCase, minCase);
                // The same model serves all pairs, so the worst value of the previous pair must be
                // cleared or it could be credited to this one.
                life.worst_param = 0.0;
                const bool ok = life.Compute();
                critical = life.worst_param;
                return ok;
            },
            progress);
        if (best.found) {
            // The record takes the pair before the final run below, which reads it from there.
            record_.first_load_case = best.maxCase;
            record_.last_load_case = best.minCase;
            searchText_ = LoadStepPairText(best.maxCase, best.minCase);
            outcome = PreviewOutcome::kPairFound;
        } else {
            // Writing {0, -1} twice would hand the core a pair that names no load step.
            searchText_ = kNoPairText;
            noPair_ = true;
            outcome = PreviewOutcome::kNoPair;
        }
        // The search leaves the model on the last pair tried, not the best one. Computing again
        // makes its results belong to the record's pair, which without a find is the previous one.
        life.SetLoadCases(record_.first_load_case, record_.last_load_case);
        life.Compute();
    }
    // Reached only when nothing has thrown; from here on equal inputs are skipped.
    last_ = inputs;
    return outcome;
}

}  // namespace FretGui
