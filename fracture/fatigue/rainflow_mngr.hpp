#pragma once
// RainflowMngr: dynamic pairing of the children of a dynamic-pair group at one crack-front point.
// The children (low-cycle reversals and high-cycle events) are evaluated at the point and turned
// into a closed sequence of K values (or growth rates) in which every high-cycle event stands as a
// linked maximum and minimum placed where it fits between its neighbours; the sequence is
// rainflow-counted and every counted pair becomes one new cycle event. The simplified algorithm
// keeps every high-cycle event as its own cycle and counts only the reversals.
//
// One object serves one front point and one call of DynamicPair; it lives on the caller's stack.
#include <memory>
#include <vector>

#include "fracture/fatigue/rainflow.hpp"
#include "ktools/base/dict.hpp"
#include "records/growth/growth_rate_model.hpp"

class CrackGrowthRate;

class RainflowMngr : public Rainflow {
public:
    /// One point of the counted sequence.
    struct PrivEvent {
        int source = -1;  ///< index of the child
        double value = 0.0;
        LoadEvent* event = nullptr;
        bool highCycle = false;
        bool upper = false;  ///< the high-cycle event's maximum (else its minimum)
        int partner = -1;    ///< the other point of the same high-cycle cycle; -1 none
    };
    /// One block, or merged group of blocks, of the cleaned sequence.
    struct IGroup {
        int first = 0;
        int last = 0;
        int representative = 0;
        int codePrev = 0;
        int codeNext = 0;
        bool lowCycle = false;
    };
    using ACode = int;

    RainflowMngr() = default;
    RainflowMngr(const RainflowMngr&) = delete;
    RainflowMngr& operator=(const RainflowMngr&) = delete;

    int NumPoints() const override { return events.Count(); }
    RangeValue Range(int i, int j) const override;
    bool IsReversal(int prev, int cur, int next) const override;
    ~RainflowMngr() override = default;

    /// Pairs the children at the point; the cycle events in their final order. Appends one
    /// (minimum event, maximum event) pair per event to `pairs`, reordered with the events.
    LoadEventList DynamicPair(LoadEventList& children, int fileIndex, double t, const FrontPointViewPair& view,
                              const EventTemperatures& temps, const GrowthParams& gp, EventPairList& pairs, bool debug);

    // The steps, public for their tests.

    /// Evaluates every child: upper and lower values, vibratory sign and substep records.
    void EvaluateChildren(LoadEventList& children, std::vector<double>& upper, std::vector<double>& lower);
    /// Builds the private event list of the TOTAL algorithm.
    void Augment(LoadEventList& children);
    LoadEventList PairTotal(EventPairList& pairs);
    LoadEventList PairSimplified(LoadEventList& children, EventPairList& pairs);
    /// The child indices that matter, walking cyclically from s0.
    std::vector<int> CleanSequence(int s0, const std::vector<double>& upper, const std::vector<double>& lower) const;
    void ScaleToRates(std::vector<double>& upper, std::vector<double>& lower, double p) const;
    void EmitBlock(int child, ACode code);
    /// The private list rotated to start at g (closed again at g).
    KTools::List<PrivEvent> Rotate(int g) const;
    void PairsToEvents(const KTools::List<CyclePair>& counted, LoadEventList& out, EventPairList& pairs,
                       KTools::List<double>& ranges, KTools::List<int>& sources);
    static void OrderBySource(LoadEventList& out, EventPairList& pairs, int base, KTools::List<double>& ranges,
                              KTools::List<int>& sources);
    static void OrderByRange(LoadEventList& out, EventPairList& pairs, int base, KTools::List<double>& ranges,
                             KTools::List<int>& sources);

    // The pairing plot files, written only with the debug flag ("pairs_*_<file index>.xyp" in
    // the working directory; a file that cannot be created is skipped).
    void WriteInputPlot(LoadEventList& children) const;
    void WriteScaledPlot(LoadEventList& children, const std::vector<double>& upper, const std::vector<double>& lower) const;
    void WriteCleanedPlot(LoadEventList& children, const std::vector<int>& cleaned, const std::vector<double>& upper,
                          const std::vector<double>& lower) const;
    void WriteAugmentedPlot() const;
    void WriteLcfPlot() const;
    void PlotOutput(LoadEventList& cycles) const;

    // The builders of the cycle events.
    std::unique_ptr<LoadEvent> MakeLcfCycle(LoadEvent& max, LoadEvent& min) const;
    std::unique_ptr<LoadEvent> MakeUpperCycle(LoadEvent& lowCycle, LoadEvent& highCycle) const;
    std::unique_ptr<LoadEvent> MakeLowerCycle(LoadEvent& lowCycle, LoadEvent& highCycle) const;
    std::unique_ptr<LoadEvent> MakeHcfHcfCycle(LoadEvent& max, LoadEvent& min) const;
    std::unique_ptr<LoadEvent> MakeHcfCycle(LoadEvent& child) const;
    std::unique_ptr<LoadEvent> MakeBlossom(LoadEvent& child) const;

    int metric = 0;  ///< 2: growth rates (DADN); 0: K (DELTA_K)
    int order = 1;   ///< 2: most damage first; 1: by source
    KTools::List<PrivEvent> events;
    std::vector<GrowthPointState> materialStates;
    int femUnits = 0;
    const CrackGrowthRate* growthRate = nullptr;
    KTools::Set<int> negativeSteps;
    KTools::Dict<int, int> stepSubsteps;
    bool sameSource = false;
    int maxIndex = -1;
    bool debug = false;
    int fileIndex = 0;
    double blend = 0.0;
    const FrontPointViewPair* view = nullptr;
    const EventTemperatures* temps = nullptr;
    const GrowthParams* params = nullptr;
    bool simplified = false;

private:
    LoadEvent::PointLoading EvaluateChild(LoadEvent& child) const;
    /// The growth rate per cycle at (dK, R) with material state i; 0 without a model.
    double Rate(double dK, double r, const GrowthPointState& state) const;
    /// Records a high-cycle child's vibratory sign and substep.
    void RecordVibration(LoadEvent& child, const LoadEvent::PointLoading& loading);
    /// The load cases of one end of a high-cycle child.
    LoadStepList HighCycleEnd(const LoadEvent& child, bool upper) const;
    LoadStepList::LoadStepItem SignedVibration(const LoadEvent& child, bool upper) const;
    void MarkProvenance(NonPropCyclic& e, const LoadEvent& child, bool maxEnd) const;
    int RecordedSubstep(const LoadEvent& child) const;
    void EmitPattern(int child, const char* pattern);
    void EmitGroup(const IGroup& g, const std::vector<int>& cleaned, const std::vector<double>& upper,
                   const std::vector<double>& lower);

    std::vector<double> upper_, lower_;  // per child, for emission
    LoadEventList* children_ = nullptr;
};
