/*
 * Prepares the options of a SIF computation and explains its refusals. StartingSifOptions either
 * takes the core's options whole or builds new ones: SifModelFactsOf reads the core into a plain
 * record, DefaultSifOptions turns that record into options without touching the core, and
 * CopyInitialStress may then add stored inputs. SifErrorBoxOf and HasStepZeroMap stand apart as
 * simple lookups.
 */
#include "gui/command_logic/sif_options.hpp"

#include "core/app/state/analysis_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/fracture_front.hpp"
#include "core/app/state/growth_front.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/history/crack_growth.hpp"

namespace KelLogic {

SifModelFacts SifModelFactsOf(const KCore::KELCore& core)
{
    SifModelFacts facts;
    facts.modelState = KCore::ModelFrontOf(core).ModelState();
    // Without a current model the facts keep hasRefTemp false. With one, GetRefTemp fills refTemp
    // and its result says whether the value counts.
    if (KCore::ModelFrontOf(core).CurrentModel())
        facts.hasRefTemp = KCore::ModelFrontOf(core).CurrentModel()->GetRefTemp(facts.refTemp);
    facts.hasInitialStrain = KCore::AnalysisFrontOf(core).AnsysInitialStrain() != nullptr;
    facts.hasEpjData = KCore::GrowthFrontOf(core).HasElasticPlasticJData();
    return facts;
}

void DefaultSifOptions(const SifModelFacts& facts, SifCompParams& options)
{
    const bool pressures = (facts.modelState & KCore::kStateCrackFacePressures) != 0;
    const bool contact = (facts.modelState & KCore::kStateContactPressures) != 0;
    const bool temperatures = (facts.modelState & KCore::kStateTemperatures) != 0;
    // These flags are assigned both ways, so a missing state bit clears what the caller had set.
    // The initial-strain and J flags further down are only switched on, and a true already in the
    // options stays.
    options.do_press_terms = pressures;
    options.have_press_data = pressures;
    options.do_crack_face_contact = contact;
    options.have_contact_data = contact;
    options.do_therm_terms = temperatures;
    // Both conditions are needed: with temperatures but no reference, ref_temp keeps its earlier
    // value; a reference of 293.5 without temperatures is ignored.
    if (temperatures && facts.hasRefTemp) options.ref_temp = facts.refTemp;
    if (facts.hasInitialStrain) options.do_initial_strain = true;
    options.do_midside_dc = true;
    if (facts.hasEpjData) {
        options.have_epj_data = true;
        options.do_epj = true;
    }
}

void CopyInitialStress(const SifCompParams& from, SifCompParams& to, bool withFlag)
{
    // With withFlag false the target's own init_stress decides whether the copied inputs are in
    // use.
    if (withFlag) to.init_stress = from.init_stress;
    to.initial_model_type = from.initial_model_type;
    to.initial_mesh_file = from.initial_mesh_file;
    to.initial_stress_file = from.initial_stress_file;
    to.initial_stress_step = from.initial_stress_step;
    to.initial_stress_substep = from.initial_stress_substep;
    to.initial_stress_scale = from.initial_stress_scale;
}

SifCompParams StartingSifOptions(KCore::KELCore& core)
{
    // Options already set are returned before any default is derived, so a thermal flag the user
    // left off stays off even when the model has temperatures.
    if ((KCore::ModelFrontOf(core).ModelState() & KCore::kStateSifParams) != 0)
        return KCore::FractureFrontOf(core).GetSifCompParams();
    // Starting from a new record drops other stored choices, such as the VCCT method; only the
    // initial-stress inputs are carried over below, together with their flag.
    SifCompParams options;
    DefaultSifOptions(SifModelFactsOf(core), options);
    // Initial stresses come from another analysis the user named; the defaults cannot know them.
    if (KCore::FractureFrontOf(core).StoredSifParams() && KCore::FractureFrontOf(core).StoredSifParams()->init_stress)
        CopyInitialStress(*KCore::FractureFrontOf(core).StoredSifParams(), options, true);
    return options;
}

const SifErrorBox* SifErrorBoxOf(int code)
{
    struct Row {
        int code;
        SifErrorBox box;
    };
    // Static because the function returns a pointer into this table, which must outlive the call.
    static const Row rows[] = {
        {152, {"No Displacement Warning",
               "There are no displacments defined \nfor the crack front template nodes.\nTherefore, SIFs are not computed."}},
        {153, {"SIFs Not Computed",
               "M-Integral and VCCT cannot be computed as there \nis no template around the crack front."}},
        {154, {"SIFs Not Computed", "SIFs cannot be computed as there is no crack front."}},
        {155, {"M-Integral Not Computed",
               "M-Integral cannot be computed as there are \n an odd number of elements around the crack front."}},
        {156, {"No Material Warning", "There are no materials defined. \nTherefore, SIFs are not computed."}},
        {157, {"No Temperature Warning",
               "There are no temperatures defined \nfor the crack front template nodes.\nTherefore, SIFs are not computed."}},
        {158, {"SIFs Not Computed", "SIFs Not Computed, there are no results."}},
        {160, {"SIFs Not Computed", "Cannot compute M-Integral and VCCT SIF's with tet-element template."}},
        {161, {"SIFs Not Computed", "Cannot compute VCCT SIF's with brick-element template."}},
    };
    for (const Row& row : rows) {
        if (row.code == code) return &row.box;
    }
    // A code between listed ones, such as 159, also ends here, so the codes must not be treated as
    // a range.
    return nullptr;
}

bool HasStepZeroMap(const CrackGrowth& growth)
{
    // Looks at every pair until one fits, with no reliance on order: starts 2 and 0 give true at
    // the second pair, an empty list gives false.
    for (int i = 0; i < growth.loadStepMaps.Count(); ++i) {
        if (growth.loadStepMaps[i].first <= 0) return true;
    }
    return false;
}

}  // namespace KelLogic
