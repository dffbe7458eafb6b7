/*
 * Carries the SIERRA choices between the core's record and the observed model, and builds the
 * command line from the model. Load unpacks the record's flag word into separate observed values
 * and Store packs them again, so the two must agree on every bit and its sense. Store does nothing
 * while Load is running.
 */
#include "gui/analysis_setup/models/options/sierra_opts_data.hpp"

#include "gui/analysis_setup/models/options/code_opts_data.hpp"

namespace {

bool Has(int word, int bit) { return (word & bit) != 0; }

}  // namespace

void SierraOptsData::Load(const SierraOutOptions& record)
{
    // Raised before the first Set: observers are told at once, and one that calls Store now would
    // otherwise write a half-loaded model.
    loading = true;
    CodeOpts::LoadShared(*this, record);

    num_procs.Set(record.num_procs);
    python_script.Set(record.python_script);

    const int flags = record.sierra_flags;
    composite_tets.Set(Has(flags, kSierraCompositeTets));
    cohesive_elems.Set(Has(flags, kSierraCohesiveElems));
    // Strong objectivity is choice 0 and the averaging bit means off, so both read inverted: a
    // word of 0 loads as objectivity 1 with averaging on.
    objectivity.Set(Has(flags, kSierraStrongObj) ? 0 : 1);
    cubature.Set(Has(flags, kSierraCubDeg3) ? 1 : 0);
    volume_averaging.Set(!Has(flags, kSierraVolumeAvgOff));
    jacobian.Set(Has(flags, kSierraJacAnalytic) ? 1 : 0);
    initial_def_grad.Set(Has(flags, kSierraInitialDefGrad));
    extrapolate_stress.Set(Has(flags, kSierraExtrapolateStress));

    if (!record.command.IsEmpty()) command = record.command;
    if (!record.translate_program.IsEmpty()) translate_program.Set(record.translate_program);

    loading = false;
}

void SierraOptsData::Store(SierraOutOptions& record) const
{
    if (loading) return;
    CodeOpts::StoreShared(*this, record);

    record.translate_program = translate_program.Get();
    record.python_script = python_script.Get();
    record.num_procs = num_procs.Get();

    // Starts from 0, not from the record's word, so unknown bits are dropped. Composite tets and
    // stress extrapolation alone give 1 + 256 = 257.
    int flags = 0;
    if (composite_tets.Get()) {
        flags |= kSierraCompositeTets;
        // The writers read the record's own switch; it is only ever turned on from here.
        record.composite_tets = true;
    }
    // Only 0 sets the bit; any other choice leaves it clear.
    if (objectivity.Get() == 0) flags |= kSierraStrongObj;
    if (cubature.Get() == 1) flags |= kSierraCubDeg3;
    if (!volume_averaging.Get()) flags |= kSierraVolumeAvgOff;
    if (jacobian.Get() == 1) flags |= kSierraJacAnalytic;
    if (initial_def_grad.Get()) flags |= kSierraInitialDefGrad;
    if (cohesive_elems.Get()) flags |= kSierraCohesiveElems;
    if (extrapolate_stress.Get()) flags |= kSierraExtrapolateStress;
    record.sierra_flags = flags;
}

KTools::String SierraOptsData::BuildCommand(const KTools::String& base_name, int step) const
{
    KTools::List<KTools::String> args;
    return BuildCommand(base_name, step, args);
}

KTools::String SierraOptsData::BuildCommand(const KTools::String& base_name, int step,
                                            KTools::List<KTools::String>& args) const
{
    return CodeOpts::BuildJobCommand<SierraOutOptions>(*this, base_name, step, args, BuildSierraCommand);
}
