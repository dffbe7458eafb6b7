/*
 * Answers whether a command's rule holds for the core as it stands at the moment of the call.
 * IsAvailable turns a rule into an ordered list of terms, AllHold walks that list, and
 * ConditionHolds settles a term by reading a state bit or a record. The life prediction and growth
 * history rules do not fit one list, because they hold at once when there is no current model.
 * Term order is part of a rule's meaning: testing the templates or the growth type can create a
 * record in the core, so those terms stand last.
 */
#include "gui/command_logic/command_availability.hpp"

#include <cstring>
#include <initializer_list>

#include "core/app/state/growth_front.hpp"
#include "core/app/state/insert_front.hpp"
#include "core/app/state/model_front.hpp"
#include "core/app/state/fretting_front.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "fracture/fretting/fret_contact_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"

namespace KelCmd {

namespace {

using C = Condition;

// The growth-run condition: the bit the failed growth analysis run sets.
constexpr std::int32_t kGrowthRunBit = KCore::kStateGrowthAnalysis;
constexpr std::int32_t kElectrostaticBit = KCore::kStateVoltages;

constexpr const char kFrontNodesPrefix[] = "front_nodes_";
// sizeof counts the closing null character, so this is 13 - 1. With the null left in, the
// comparison would reject "front_nodes_1".
constexpr int kFrontNodesPrefixLength = sizeof(kFrontNodesPrefix) - 1;  // 12

bool StateBit(const KCore::KELCore& core, std::int32_t bit)
{
    // The masked value is the bit itself, not 1: a state of 0x6 masked with the loaded bit 0x2
    // gives 0x2, hence the comparison with zero.
    return (KCore::ModelFrontOf(core).ModelState() & bit) != 0;
}

// A missing record counts as 0 steps, so kTwoSteps is plainly false even where a rule does not
// test kHistory first.
int StepCount(KCore::KELCore& core)
{
    // Only after history held: the record is there and fetching it creates nothing.
    return KCore::GrowthFrontOf(core).CrackHistory() ? KCore::GrowthFrontOf(core).GetCrackGrowth().steps.Count() : 0;
}

// One term of a rule: the condition, negated or not.
struct Term {
    Condition condition;
    bool negated;
};

constexpr Term Is(Condition c) { return {c, false}; }
constexpr Term Not(Condition c) { return {c, true}; }

// Every term in order, stopping at the first that fails.
bool AllHold(std::initializer_list<Term> terms, KCore::KELCore& core)
{
    for (const Term& term : terms) {
        // A term fails when the condition's value equals its negated flag: Is fails on false ==
        // false, Not on true == true. Returning here keeps later conditions from running, and with
        // them the fetches that create records.
        if (ConditionHolds(term.condition, core) == term.negated) return false;
    }
    return true;
}

}  // namespace

bool IsFrontNodeSetName(const KTools::String& name)
{
    // The bare 12-character prefix is accepted too; nothing has to follow it.
    return name.Length() >= kFrontNodesPrefixLength &&
           std::strncmp(name.CStr(), kFrontNodesPrefix, kFrontNodesPrefixLength) == 0;
}

bool ConditionHolds(Condition condition, KCore::KELCore& core)
{
    switch (condition) {
    case C::kUnsaved:
        return StateBit(core, KCore::kStateChanged);
    case C::kLoaded:
        return StateBit(core, KCore::kStateMeshLoaded);
    case C::kCracked:
        return StateBit(core, KCore::kStateFlawPatches);
    case C::kResults:
        return StateBit(core, KCore::kStateDisplacements);
    case C::kElectrostatic: return StateBit(core, kElectrostaticBit);
    case C::kGrowthRun: return StateBit(core, kGrowthRunBit);
    case C::kModel:
        return KCore::ModelFrontOf(core).CurrentModel() != nullptr;
    case C::kHistory:
        return KCore::GrowthFrontOf(core).CrackHistory() != nullptr;
    case C::kTwoSteps: return StepCount(core) >= 2;
    case C::kVoidFlaw:
        // With no current flaw this is false, so Not(kVoidFlaw) passes on a core without a flaw.
        return KCore::InsertFrontOf(core).CurrentFlaw() != nullptr &&
               KCore::InsertFrontOf(core).CurrentFlaw()->kind == FlawGeometry::kVoid;
    case C::kUncracked:
        return KCore::ModelFrontOf(core).OrigModel() != nullptr;
    case C::kTemplateOk: {
        // Must precede the fetch below: it makes the core hold template parameters, which is why
        // this test can change the core.
        KCore::InsertFrontOf(core).KeepDefaultTemplates();
        const TemplateParams& params = KCore::InsertFrontOf(core).GetTemplateParams();
        // Wedge elements pass whatever the flag says; collapsed bricks pass only with
        // constrained_front set.
        return params.front_elem_type != TemplateParams::COLLAPSED_BRICK || params.constrained_front;
    }
    case C::kFretting:
        // The null test guards the read of model_file, and a record with an empty file name counts
        // as no fretting data.
        return KCore::FrettingFrontOf(core).FrettingState() != nullptr &&
               KCore::FrettingFrontOf(core).FrettingState()->model_file.Length() > 0;
    case C::kSubcritical: {
        KCore::GrowthFrontOf(core).KeepGrowthParams();
        const GrowthParams& params = KCore::GrowthFrontOf(core).GetGrowthParams();
        return params.growth_type == GrowthParams::GrowthType::SUBCRITICAL && params.load_schedule_data != nullptr;
    }
    case C::kFrontSets: {
        // Tested here as well as through kModel, so that this condition can be asked alone without
        // dereferencing a null model.
        if (KCore::ModelFrontOf(core).CurrentModel() == nullptr) return false;
        KTools::List<KTools::String> names;
        KCore::ModelFrontOf(core).CurrentModel()->GetNodeSetNames(names);
        for (const KTools::String& name : names) {
            if (IsFrontNodeSetName(name)) return true;
        }
        return false;
    }
    }
    // A condition without a case ends here as false, which a Not term would then take as
    // satisfied.
    return false;
}

bool LifePredictionAvailable(KCore::KELCore& core)
{
    if (KCore::ModelFrontOf(core).CurrentModel() == nullptr) return true;
    // History has to be confirmed before GetCrackGrowth is called below, since fetching the record
    // could otherwise create one.
    if (!AllHold({Is(C::kHistory), Is(C::kResults)}, core)) return false;
    const CrackGrowth& growth = KCore::GrowthFrontOf(core).GetCrackGrowth();
    if (growth.steps.Count() == 2) {
        // A two-step record whose second front ends with one point has nothing to integrate.
        const CrackStep& second = growth.steps[1];
        // The count checks come before the indexing they protect: fronts[0] needs one front,
        // points[1] needs two points.
        if (second.fronts.Count() < 1) return false;
        const CrackFront& front = second.fronts[0];
        if (front.points.Count() < 2) return false;
        if ((front.points[1].mask & FrontPoint::kKs) == 0) return false;
    }
    // Records of 0 or 1 steps fail here; 3 or more pass without their fronts being looked at.
    return growth.steps.Count() >= 2;
}

bool IsAvailable(Rule rule, KCore::KELCore& core)
{
    switch (rule) {
    case Rule::kAlways: return true;
    case Rule::kModelNotGrowthRun: return AllHold({Not(C::kGrowthRun), Is(C::kModel)}, core);
    case Rule::kNoModel: return AllHold({Not(C::kModel)}, core);
    case Rule::kSavedLoaded: return AllHold({Not(C::kUnsaved), Is(C::kLoaded)}, core);
    case Rule::kLoadedNotGrowthRun: return AllHold({Not(C::kGrowthRun), Is(C::kLoaded)}, core);
    case Rule::kSifCompute:
        // kTemplateOk stays last so that default templates are created only for a saved, cracked
        // model with results.
        return AllHold({Not(C::kUnsaved), Is(C::kLoaded), Is(C::kCracked), Is(C::kResults), Is(C::kTemplateOk)}, core);
    case Rule::kGrowCrack:
        return AllHold({Not(C::kUnsaved), Is(C::kLoaded), Is(C::kCracked), Is(C::kResults), Not(C::kVoidFlaw),
                        Is(C::kUncracked), Is(C::kTemplateOk)},
                       core);
    case Rule::kReadCrackGrowth:
        // The same terms as kGrowCrack without kResults, so growth can be read in before analysis
        // results exist.
        return AllHold({Not(C::kUnsaved), Is(C::kLoaded), Is(C::kCracked), Not(C::kVoidFlaw), Is(C::kUncracked),
                        Is(C::kTemplateOk)},
                       core);
    case Rule::kMergeCrack:
        return AllHold({Is(C::kModel), Is(C::kFrontSets), Not(C::kUnsaved), Is(C::kLoaded), Is(C::kCracked),
                        Is(C::kResults), Not(C::kVoidFlaw), Is(C::kUncracked), Is(C::kTemplateOk)},
                       core);
    case Rule::kLoadedCracked: return AllHold({Is(C::kLoaded), Is(C::kCracked)}, core);
    case Rule::kHistoryTwoSteps: return AllHold({Is(C::kHistory), Is(C::kTwoSteps)}, core);
    case Rule::kSavedLoadedCrackedResults:
        return AllHold({Not(C::kUnsaved), Is(C::kLoaded), Is(C::kCracked), Is(C::kResults)}, core);
    case Rule::kLoadedCrackedNotGrowthRun:
        return AllHold({Not(C::kGrowthRun), Is(C::kLoaded), Is(C::kCracked)}, core);
    case Rule::kLoaded: return AllHold({Is(C::kLoaded)}, core);
    case Rule::kCodData:
        return AllHold({Is(C::kLoaded), Is(C::kCracked), Is(C::kResults), Not(C::kVoidFlaw)}, core);
    case Rule::kLoadedCrackedResults: return AllHold({Is(C::kLoaded), Is(C::kCracked), Is(C::kResults)}, core);
    case Rule::kLifePrediction: return LifePredictionAvailable(core);
    case Rule::kSubcriticalData:
        return AllHold({Is(C::kModel), Is(C::kResults), Is(C::kHistory), Is(C::kSubcritical)}, core);
    case Rule::kLoadedResults: return AllHold({Is(C::kLoaded), Is(C::kResults)}, core);
    case Rule::kGrowthHistory:
        // Kept apart from the list below because AllHold can only join terms with "and", and this
        // is an "or".
        if (KCore::ModelFrontOf(core).CurrentModel() == nullptr) return true;
        return AllHold({Is(C::kHistory), Is(C::kTwoSteps)}, core);
    case Rule::kCrackDataExport:
        return AllHold({Is(C::kLoaded), Is(C::kCracked), Is(C::kResults), Is(C::kHistory)}, core);
    case Rule::kModel: return AllHold({Is(C::kModel)}, core);
    case Rule::kSavedModel: return AllHold({Not(C::kUnsaved), Is(C::kModel)}, core);
    case Rule::kFrettingResults: return AllHold({Is(C::kLoaded), Is(C::kResults), Is(C::kFretting)}, core);
    case Rule::kFrettingLoaded: return AllHold({Is(C::kLoaded), Is(C::kFretting)}, core);
    case Rule::kElectrostaticRates:
        return AllHold({Is(C::kLoaded), Is(C::kCracked), Is(C::kResults), Is(C::kElectrostatic)}, core);
    }
    // A rule without a case is unavailable.
    return false;
}

}  // namespace KelCmd
