#pragma once
// When each GUI command may be started: a rule per group of commands over what the core holds
// (its model state word and its records), free of any toolkit. A rule reads the core and changes
// nothing, except that the template parameters and the growth parameters are created with their
// defaults when a rule is the first to fetch them. Conditions are tested in the order a rule
// lists them and the test stops at the first that fails, so those two records are fetched only
// when every condition before them holds, and the crack-growth record is read only once the core
// is known to hold one.
#include "ktools/base/string.hpp"

namespace KCore {
class KELCore;
}

namespace KelCmd {

/// One condition on the core's state.
enum class Condition : int {
    kUnsaved,        ///< state bit 0x1: changed since last saved
    kLoaded,         ///< state bit 0x2: a model was opened or imported
    kCracked,        ///< state bit 0x4: the model holds inserted flaws
    kResults,        ///< state bit 0x10: analysis results were read
    kElectrostatic,  ///< state bit 0x80: electrostatic results were read
    kGrowthRun,      ///< state bit 0x1000000: a crack growth analysis run failed
    kModel,          ///< the core holds a current FE model
    kHistory,        ///< the core holds a crack-growth record (not created by the test)
    kTwoSteps,       ///< the crack-growth record has at least 2 crack steps
    kVoidFlaw,       ///< the current flaw is a void
    kUncracked,      ///< the core holds the uncracked model
    kTemplateOk,     ///< front elements other than collapsed bricks, or the constrained front
    kFretting,       ///< the fretting record names a fretting model file
    kSubcritical,    ///< subcritical growth with a fatigue load schedule
    kFrontSets,      ///< the current model has a node set named "front_nodes_..."
};

/// Whether one condition holds now (template ok and subcritical create their record when the
/// core has none; two steps is false without a crack-growth record).
bool ConditionHolds(Condition condition, KCore::KELCore& core);

/// The availability rules; each command applies one.
enum class Rule : int {
    kAlways,
    kModelNotGrowthRun,            ///< not growth-run and model
    kNoModel,                      ///< not model
    kSavedLoaded,                  ///< not unsaved and loaded
    kLoadedNotGrowthRun,           ///< not growth-run and loaded
    kSifCompute,                   ///< not unsaved, loaded, cracked, results, template ok
    kGrowCrack,                    ///< ... results, not void flaw, uncracked, template ok
    kReadCrackGrowth,              ///< ... cracked, not void flaw, uncracked, template ok
    kMergeCrack,                   ///< model and front sets, then as kGrowCrack
    kLoadedCracked,                ///< loaded and cracked
    kHistoryTwoSteps,              ///< history and steps at least 2
    kSavedLoadedCrackedResults,    ///< not unsaved, loaded, cracked, results
    kLoadedCrackedNotGrowthRun,    ///< not growth-run, loaded, cracked
    kLoaded,                       ///< loaded
    kCodData,                      ///< loaded, cracked, results, not void flaw
    kLoadedCrackedResults,         ///< loaded, cracked, results
    kLifePrediction,               ///< not model, or the life rule
    kSubcriticalData,              ///< model, results, history, subcritical
    kLoadedResults,                ///< loaded and results
    kGrowthHistory,                ///< not model, or (history and steps at least 2)
    kCrackDataExport,              ///< loaded, cracked, results, history
    kModel,                        ///< model
    kSavedModel,                   ///< not unsaved and model
    kFrettingResults,              ///< loaded, results, fretting
    kFrettingLoaded,               ///< loaded and fretting
    kElectrostaticRates,           ///< loaded, cracked, results, electrostatic
};

/// Whether a command under `rule` may be started with the core as it is now.
bool IsAvailable(Rule rule, KCore::KELCore& core);

/// The life rule alone: with a model, history and results are needed; a record of exactly two
/// crack steps needs SIF values at the second point of the second step's first front; and at
/// least two steps are needed. Without a model it holds.
bool LifePredictionAvailable(KCore::KELCore& core);

/// Whether `name` begins with the 12 characters "front_nodes_" (exactly, case and all).
bool IsFrontNodeSetName(const KTools::String& name);

}  // namespace KelCmd
