/*
 * Moves the subcritical page's values between a GrowthParams record and the bundle the page edits.
 * SetFrom fills the bundle with copies of the schedule, the load step map and the current rate
 * model, so edits do not reach the record until CopyTo runs. CopyTo is const and copies again,
 * which leaves the bundle usable afterwards.
 */
#include "gui/growth_params/models/life_tables/obs_life_params.hpp"

#include <utility>

namespace {

using GP = GrowthParams;

// The table a record without one gives the page: no points, cursor -1, flag set.
KTools::TableFunc EmptyTable()
{
    KTools::TableFunc table;
    table.cursor = -1;
    table.flagByte = true;
    return table;
}

// Stores `model` under the default key of `out`, replacing the entry there, and makes it
// current. A replaced model must not stay behind in the model stack either.
void StoreDefaultModel(GrowthParams& out, std::unique_ptr<CrackGrowthRate> model)
{
    const GrowthModelKey key{0, 0, 0};
    // Taken before the move below empties `model`; the stack and the current pointer both need it.
    CrackGrowthRate* const placed = model.get();
    std::unique_ptr<CrackGrowthRate>* slot = out.growth_models.Lookup(key);
    CrackGrowthRate* const old = slot != nullptr ? slot->get() : nullptr;
    // The stack holds plain pointers, so every entry for the old model is redirected before Insert
    // replaces its owner; otherwise those entries would dangle.
    if (old != nullptr) {
        for (CrackGrowthRate*& entry : out.growth_model_stack)
            if (entry == old) entry = placed;
    }
    out.growth_models.Insert(key, std::move(model));
    out.current_growth_model = placed;
}

}  // namespace

// A bundle that was never filled thus starts with the same table as one filled from a record
// without a table.
ObsLifeParams::ObsLifeParams() : yieldStress(EmptyTable()) {}
ObsLifeParams::~ObsLifeParams() = default;

void ObsLifeParams::SetFrom(const GrowthParams& gp)
{
    femUnits.Set(gp.fem_units);
    equivType.Set(gp.equiv_type);
    equivSign.Set(gp.SERR_equiv_sign);
    gammaII.Set(gp.gamma_II);
    gammaIII.Set(gp.gamma_III);
    effDeltaK.Set(gp.closure_flag ? 1 : 0);
    acceleratedCounting.Set(gp.accelerate);
    constantTimeK.Set(gp.constant_time_k);
    pairingMetric.Set(gp.dyn_pairing_metric);
    simplifiedPairing.Set(gp.dyn_pairing_hcf_lcf == GP::PairingHcfLcf::SIMPLIFIED);

    schedule = gp.load_schedule_data ? gp.load_schedule_data->Clone() : nullptr;
    loadStepMap = gp.load_step_map ? std::make_unique<LoadStepMap>(*gp.load_step_map) : nullptr;
    // Only the current model is taken over; the record's other models stay out of the bundle.
    rateModel = gp.current_growth_model != nullptr ? std::make_unique<CrackGrowthRate>(*gp.current_growth_model)
                                                   : nullptr;

    sequenceAlgorithm = gp.load_sequence_alg;
    shutoffRatio = gp.willenborg_shutoff;
    phi0 = gp.willenborg_phi0;

    yieldStress = gp.ys_vs_temp ? *gp.ys_vs_temp : EmptyTable();

    useLoadInteraction.Set(sequenceAlgorithm != GP::LoadSequenceAlg::RET_NONE);
    // An algorithm without yield-stress points counts as used but not set, which keeps PageValid
    // false until StoreInto marks the parameters set.
    loadInteractionSet.Set(sequenceAlgorithm != GP::LoadSequenceAlg::RET_NONE && yieldStress.points.Count() > 0);

    loadScheduleLabel = gp.load_schedule_label;
    growthRateLabel = gp.growth_model_label;
}

void ObsLifeParams::CopyTo(GrowthParams& out) const
{
    // Only a quasi-static record changes its type; any other growth type is kept.
    if (out.growth_type == GP::GrowthType::QUASI_STATIC) out.growth_type = GP::GrowthType::SUBCRITICAL;

    out.fem_units = femUnits.Get();
    out.equiv_type = equivType.Get();
    out.SERR_equiv_sign = equivSign.Get();
    out.gamma_II = gammaII.Get();
    out.gamma_III = gammaIII.Get();
    out.closure_flag = effDeltaK.Get() != 0;
    out.accelerate = acceleratedCounting.Get();
    out.constant_time_k = constantTimeK.Get();
    out.dyn_pairing_metric = pairingMetric.Get();
    out.dyn_pairing_hcf_lcf = simplifiedPairing.Get() ? GP::PairingHcfLcf::SIMPLIFIED : GP::PairingHcfLcf::TOTAL;

    out.load_schedule_data = schedule ? schedule->Clone() : nullptr;

    // Without a rate model the record keeps its models as they are, whereas a missing schedule
    // clears the record's schedule.
    if (rateModel) StoreDefaultModel(out, std::make_unique<CrackGrowthRate>(*rateModel));

    // Both flags must hold. Otherwise only the algorithm is reset, and the record keeps its own
    // shutoff ratio and phi0.
    if (useLoadInteraction.Get() && loadInteractionSet.Get()) {
        out.load_sequence_alg = sequenceAlgorithm;
        out.willenborg_shutoff = shutoffRatio;
        out.willenborg_phi0 = phi0;
    } else {
        out.load_sequence_alg = GP::LoadSequenceAlg::RET_NONE;
    }

    // Outside the condition above, so the yield stress is kept even when load interaction is off.
    out.ys_vs_temp = std::make_unique<KTools::TableFunc>(yieldStress);

    out.load_schedule_label = loadScheduleLabel;
    out.growth_model_label = growthRateLabel;
}
