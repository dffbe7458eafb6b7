#pragma once
// LoadEvent and its subclasses: the nodes of a fatigue load schedule. Group events (schedules and
// dynamic-pair groups) own child events; leaf events each describe one way of cycling or holding
// the load by references to FE load steps. The tree operations are those of the schedule editor;
// the labels (Describe) and keyword tables are the words of every stored form.
//
// Ids: ordinary constructions take the next value of a process-wide counter; temporary ones (per
// front point events of dynamic pairing) take the main counter plus a second counter, which the
// point integration resets before each front point. Copies and clones keep the source's id.
// Everything here runs on the application thread; nothing is locked.
#include <iosfwd>
#include <memory>
#include <stdexcept>

#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/load_step_list.hpp"

namespace KTools {
class MeshTools;
class FemModel;
class FemResults;
}  // namespace KTools

class LoadEvent;
class GrowthParams;
class ScheduleTextReader;
class ScheduleTextWriter;
struct FrontPointViewPair;

/// The cursor-carrying sequence of load ranges that a spectrum event scales its cases by.
class LoadSpectrum {
public:
    /// A malformed spectrum in a stored form (no data).
    class FormatError : public KTools::TextError {
    public:
        FormatError() : TextError(KTools::String("malformed load spectrum")) {}
    };
    /// A cycle that no range of a spectrum with repeating ranges holds.
    class CycleError : public KTools::TextError {
    public:
        explicit CycleError(int cycle) : TextError(KTools::String("no range of the load spectrum holds the cycle")), cycle(cycle) {}
        int cycle;
    };

    struct SpectrumItem {
        double smax = 0.0;  ///< multiplier of the maximum load
        double smin = 0.0;  ///< multiplier of the minimum load
        int count = 0;      ///< cycles this range repeats
        int kmaxStep = -1;  ///< FE load step replacing the event's cases for the maximum; -1 none
        int kmaxSubstep = -1;
        int kminStep = -1;  ///< the same for the minimum
        int kminSubstep = -1;
    };

    /// Range `n` of the spectrum, moving the cursor there (sequentially when n is the next
    /// cycle). False, with the cursor reset, when the sequence has run past its last range.
    /// Throws CycleError when repeating ranges sum to less than the cycle count.
    bool GetCycle(int n, double& smax, double& smin, int& kmaxStep, int& kmaxSubstep, int& kminStep,
                  int& kminSubstep);
    /// Cycles in one pass; without repeats and not yet known, the number of ranges.
    int NumCycles();
    /// Advances the cursor by one cycle; nothing happens past the last range.
    void NextCycle();

    // Text forms: the SPECTRUM sub-block of the schedule block, and the argument lines.

    /// Writes the sub-block with its lines indented by `indent`.
    void Write(std::ostream& out, const KTools::String& indent) const;
    /// Reads a sub-block whose SPECTRUM line is the iterator's next line. Throws FormatError
    /// or KTools::FileIterator::NumValuesExc.
    void Read(KTools::FileIterator& it);
    KTools::List<KTools::String> WriteLines() const;
    /// Reads from lines[index] (the SPECTRUM line) on; index ends on the ")" line.
    void ReadLines(int& index, const KTools::List<KTools::String>& lines);
    void WriteText(ScheduleTextWriter& w, const KTools::String& indent) const;
    /// Makes the next line current and reads the sub-block from it.
    void ReadText(ScheduleTextReader& r);

    KTools::String label;
    bool hasRepeats = false;
    int numCycles = -1;
    int curRange = 0;
    int curCount = 0;
    int curCycle = -2;
    KTools::List<SpectrumItem> ranges;
};

/// What a named load case (negative load-step id) needs for its resolution to a load step.
struct LoadCaseName {
    int id = 0;
    int substep = 0;
    double scale = 1.0;
    int codeType = 0;
    KTools::String modelFile;
    KTools::String resultsFile;
};

/// The temperatures of the leaf events at one front point, indexed by leafIndex: state A, and
/// state B when the point blends two growth states.
struct EventTemperatures {
    bool interpolate = false;
    KTools::List<double> a;
    KTools::List<double> b;

    /// A[i], or A[i] + (B[i] - A[i]) t when interpolating; a negative i counts from the end.
    double At(int i, double t) const { return interpolate ? a[i] + (b[i] - a[i]) * t : a[i]; }
};

using LoadEventList = KTools::List<std::unique_ptr<LoadEvent>>;
/// Load step to the substeps used of it (selectors -2, -3, -4 stored like substeps).
using UsedStepTable = KTools::Dict<int, KTools::List<int>>;

class LoadEvent {
public:
    /// Type bits, also the stored keywords' keys (TypeName).
    enum TypeBit {
        kSimpleCyclic = 1,
        kNonPropCyclic = 2,
        kTransient = 4,
        kSpectrum = 8,
        kHold = 16,
        kSchedule = 32,
        kDynamicPair = 64,
        kLowCycleReversal = 128,
        kConstAmpHighCycle = 256,
        kResonanceBlossom = 512,
        kMultiSpectra = 1024,
    };
    /// Temperature source kinds.
    enum TempSource { NO_TEMP = 0, CONSTANT = 1, T_AT_KMIN = 2, T_AT_KMAX = 3, T_AT_HOLD = 4, INTERPOLATE = 5, FILE = 6 };
    static constexpr int kForever = -1;
    static constexpr double kForeverTime = -1.0;
    static constexpr int kNotComputed = -2;
    static constexpr int kBaseTypeIndex = 1000000;

    /// The process-wide event callback of CallUserHook (event, user value) -> result.
    using EventCallback = int (*)(LoadEvent& event, int userValue);

    /// What one event gives at one front point.
    struct PointLoading {
        KTools::Vec3D kmax, kmin, khold, kstatic, deltaK;
        double keqMax = 0.0, keqMin = 0.0, keqHold = 0.0, keqStatic = 0.0;
        double temperature = 0.0;
        double holdTime = 0.0;
        double holdRemaining = 0.0;
        double mnplAngle = 0.0;
        int repeatCount = 0;
        int repeatIndex = 0;
        int cycleIndex = 0;
        int eventId = -1;
        int vibSubstep = -1;
        bool isCyclic = false;
        bool hasTemperature = false;
        bool hasHold = false;
        bool hasStatic = false;
        bool mnplApplied = false;
        bool swapped = false;
        bool constantDaDt = false;
        bool cycleAvailable = true;
        bool hasTag = false;
        bool vibReversed = false;
        KTools::String tag;
        KTools::Vec4D resolvedMaxA, resolvedMinA, resolvedMaxB, resolvedMinB, resolvedC;
    };

    /// A malformed event in a stored form (no data); the schedule readers replace it.
    class FormatError : public KTools::TextError {
    public:
        FormatError() : TextError(KTools::String("malformed load event")) {}
    };

    /// An evaluation that cannot give a meaningful value (a temperature analysis that cannot be
    /// read); the text names the files.
    class EvaluationError : public KTools::TextError {
    public:
        explicit EvaluationError(const std::string& text) : TextError(KTools::String(text.c_str())) {}
    };

    /// A default event: type bit 0, next ordinary id.
    LoadEvent();
    LoadEvent(int typeBit, bool temporary);
    /// Copies every field, the id included; children are cloned; the shared temperature
    /// objects are shared; the load-case lists rebuild their step indices on first use.
    LoadEvent(const LoadEvent& other);
    LoadEvent& operator=(const LoadEvent&) = delete;
    virtual ~LoadEvent();

    // Virtual operations, in their fixed order.
    virtual std::unique_ptr<LoadEvent> Clone() const;
    virtual bool HasNextSibling() const;
    virtual bool HasPrevSibling() const;
    virtual bool HasGrandParent() const;
    virtual bool LaterSiblingIsGroup() const;
    /// Takes the event out of its parent's children, which destroys it; nothing without parent.
    virtual void RemoveFromParent();
    virtual bool IsGroup() const { return false; }
    virtual bool CanDelete() const { return true; }
    virtual bool AllowsOptionalAction() const;
    virtual bool CanDuplicate() const { return true; }
    virtual int TypeIndex() const { return kBaseTypeIndex; }
    virtual KTools::String Describe() const;
    virtual bool IsComplete() const;
    virtual bool IsCyclic() const { return false; }
    virtual bool HasHold() const { return hasHold; }
    virtual void CollectCaseNames(KTools::List<LoadCaseName>& out) const;
    virtual void AssignCaseIds(const KTools::List<int>& ids, int& cursor);
    virtual int CallUserHook(int userValue);
    virtual int CyclesPerPass() { return 1; }
    virtual void ComputeTotalCycles();
    virtual void ComputeTotalTime();
    virtual void ClearLoadSteps();
    virtual UsedStepTable UsedLoadSteps() const;
    /// Resets `out` and fills it for this event at the front point; t blends the view's two
    /// states; cycleIndex selects the cycle of spectrum events.
    virtual void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps,
                          int cycleIndex, const GrowthParams& gp);
    /// The event's temperature at the point: `sifs` and `pointTemps` per results step, indexed
    /// through `map`. kNoTemperature when the source does not apply.
    virtual double TemperatureAt(const KTools::Vec3D& position, const KTools::List<KTools::Vec3D>& sifs,
                                 const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp);

    /// Writes the event in a text form at indent `indent`: the keyword line, the common lines,
    /// the body and ")" for a leaf event; groups write their own frame and their children.
    virtual void WriteText(ScheduleTextWriter& w, const KTools::String& indent) const;
    /// Reads the event from the reader's next line on; its ")" line is current on return.
    /// Throws FormatError, LoadStepList::FormatError, LoadSpectrum::FormatError or
    /// KTools::FileIterator::NumValuesExc.
    virtual void ReadText(ScheduleTextReader& r);

    /// The event in the FATIGUE_LOAD_SCHEDULE block form.
    void WriteSchedule(std::ostream& out, const KTools::String& indent) const;
    void ReadSchedule(KTools::FileIterator& it, int version);
    /// The event in the argument-line form; `index` names the line before the event's first
    /// and ends on its last.
    void WriteLines(KTools::List<KTools::String>& lines) const;
    void ReadLines(int& index, const KTools::List<KTools::String>& lines, int version);

    /// The common last step of every leaf evaluation.
    void FinishEvaluation(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps,
                          const GrowthParams& gp);
    /// Replaces Kmax and Kmin by the mixed non-proportional loading equivalent: range / (1 - ratio)
    /// and ratio times that; a ratio of 1 (a crack that never opens) gives (range, 0).
    void ApplyMnpl(PointLoading& out, const KTools::Vec3D& kstatic, const GrowthParams& gp);
    /// The temperature of source FILE at a position; reads the temperature analysis on first
    /// use. Throws EvaluationError naming both files when it cannot be read.
    double FileTemperatureAt(const KTools::Vec3D& position);

    // Tree operations of the schedule editor.

    /// Makes `group` the child's parent and inserts it before `before` when that is one of the
    /// group's children, else appends it. Answers the inserted event.
    static LoadEvent* InsertChild(LoadEvent& group, std::unique_ptr<LoadEvent> child, const LoadEvent* before);
    /// Exchanges the event with the sibling before it (the editor offers it only when one is).
    void MoveUp();
    /// Exchanges the event with the sibling after it.
    void MoveDown();
    /// Makes the event the first child of the first later sibling that is a group; nothing
    /// when there is none.
    void MoveIntoNextGroup();
    /// Moves the event into its grandparent's children directly after its former parent.
    void MoveOut();
    /// Position among the parent's children; -1 without parent.
    int IndexInParent() const;

    // Keyword tables and label helpers.
    static KTools::String TypeName(int typeBit);
    static KTools::String TempSourceName(int kind);
    static int TempSourceFromName(const KTools::String& name);
    static int TempModelTypeFromName(const KTools::String& name);
    /// One case: empty for a named case, else "%d:F", "%d:A", "%d" or "%d:%d".
    static KTools::String CaseText(const LoadStepList::LoadStepItem& item);
    /// The case texts joined by ","; after ten of them ",..." ends the text.
    static KTools::String CaseListText(const LoadStepList& list);
    /// Adds (step, substep) to a used-step table by the rules of the merged tables.
    static void AddUsedStep(UsedStepTable& table, int step, int substep);
    static void AddUsedSteps(UsedStepTable& table, const LoadStepList& list);

    // Process-wide state.
    static void SetEventCallback(EventCallback callback);
    /// Sets the counter of temporary ids back to 0.
    static void ResetTemporaryIds();

    // Fields common to every event.
    LoadEvent* parent = nullptr;
    LoadEventList children;
    int typeBit = 0;
    int tempSource = NO_TEMP;
    int repeatCount = 1;
    double holdTime = 0.0;
    double constTemp = 0.0;
    double interpParam = 0.0;
    bool hasTemperature = false;
    bool hasHold = false;
    bool hasStaticCases = false;
    bool constantDaDt = false;
    bool reverseSense = false;
    bool negKmaxGrowth = false;
    LoadStepList staticCases;
    LoadStepList holdCases;
    LoadStepList hcfCases;
    KTools::String label;
    int tempModelType = 4;
    KTools::String tempModelFile;
    KTools::String tempResultsFile;
    int tempLoadStep = 0;
    int tempSubstep = -1;
    bool doMnpl = false;
    int id = 0;
    KTools::String groupTag;
    int totalCycles = kNotComputed;
    double totalTime = kNotComputed;
    int leafIndex = -1;
    std::shared_ptr<KTools::MeshTools> pointQuery;
    std::shared_ptr<KTools::FemModel> tempModel;
    std::shared_ptr<KTools::FemResults> tempResults;

protected:
    /// The repeat, hold and static part of every label.
    KTools::String DescribeTail() const;
    /// The hold and static rule that every completeness test applies last.
    bool BaseComplete() const;
    /// Collects the named case of `list` when it holds exactly one case, of negative id.
    static void CollectListName(const LoadStepList& list, KTools::List<LoadCaseName>& out);
    static void AssignListIds(LoadStepList& list, const KTools::List<int>& ids, int& cursor);
    static void AssignItemId(LoadStepList::LoadStepItem& item, const KTools::List<int>& ids, int& cursor);
    /// Appends clones of `from` to `to`, each with `newParent` as parent.
    static void CloneList(const LoadEventList& from, LoadEventList& to, LoadEvent* newParent);
    static void ClearList(LoadEventList& list);
    /// Takes the child at `index` out of the children without destroying it.
    std::unique_ptr<LoadEvent> TakeChild(int index);

    // Text forms of a leaf event.
    virtual void WriteBody(ScheduleTextWriter& w, const KTools::String& indent) const;
    /// Acts on one body line; false when its keyword is not one of the class's.
    virtual bool ReadBodyLine(ScheduleTextReader& r);
    void WriteCommon(ScheduleTextWriter& w, const KTools::String& indent) const;
    void ReadCommon(ScheduleTextReader& r);
    /// The temperature lines that leaf events and dynamic-pair groups share.
    void WriteTemperature(ScheduleTextWriter& w, const KTools::String& indent) const;
    /// Acts on TEMP_SOURCE:, CONST_TEMP:, INTERP_PARAM: or TEMP_FILES:; false for any other line.
    bool ReadTemperatureLine(ScheduleTextReader& r);
    /// Reads the group's children (NUM_CHILDREN: and the events) and its closing line.
    void ReadChildren(ScheduleTextReader& r, bool dynamicPair);
    void WriteChildren(ScheduleTextWriter& w, const KTools::String& indent) const;
};

class SimpleCyclic : public LoadEvent {
public:
    explicit SimpleCyclic(bool temporary = false) : LoadEvent(kSimpleCyclic, temporary) {}
    SimpleCyclic(const SimpleCyclic&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<SimpleCyclic>(*this); }
    bool IsCyclic() const override { return true; }
    int TypeIndex() const override { return 0; }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;
    double TemperatureAt(const KTools::Vec3D& position, const KTools::List<KTools::Vec3D>& sifs,
                         const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp) override;
    KTools::String Describe() const override;
    bool IsComplete() const override;
    void CollectCaseNames(KTools::List<LoadCaseName>& out) const override;
    void AssignCaseIds(const KTools::List<int>& ids, int& cursor) override;
    void ClearLoadSteps() override;
    UsedStepTable UsedLoadSteps() const override;

    LoadStepList kmaxCases;
    double r = 0.0;
    int pairSource = 0;

protected:
    void WriteBody(ScheduleTextWriter& w, const KTools::String& indent) const override;
    bool ReadBodyLine(ScheduleTextReader& r) override;
};

class HCFSimpleCyclic : public SimpleCyclic {
public:
    explicit HCFSimpleCyclic(bool temporary = false) : SimpleCyclic(temporary) {}
    HCFSimpleCyclic(const HCFSimpleCyclic&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<HCFSimpleCyclic>(*this); }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;
};

class NonPropCyclic : public LoadEvent {
public:
    explicit NonPropCyclic(bool temporary = false) : LoadEvent(kNonPropCyclic, temporary) {}
    NonPropCyclic(const NonPropCyclic&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<NonPropCyclic>(*this); }
    bool IsCyclic() const override { return true; }
    int TypeIndex() const override { return 1; }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;
    double TemperatureAt(const KTools::Vec3D& position, const KTools::List<KTools::Vec3D>& sifs,
                         const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp) override;
    KTools::String Describe() const override;
    bool IsComplete() const override;
    void CollectCaseNames(KTools::List<LoadCaseName>& out) const override;
    void AssignCaseIds(const KTools::List<int>& ids, int& cursor) override;
    void ClearLoadSteps() override;
    UsedStepTable UsedLoadSteps() const override;

    LoadStepList kmaxCases;
    LoadStepList kminCases;
    bool minFromPair = false;
    bool maxFromPair = false;
    /// (Kmin, Kmax) interleaved: vibratory load step, static load step, vibratory substep.
    int pairSources[6] = {0, 0, 0, 0, 0, 0};

protected:
    void WriteBody(ScheduleTextWriter& w, const KTools::String& indent) const override;
    bool ReadBodyLine(ScheduleTextReader& r) override;
};

class TransientEvent : public LoadEvent {
public:
    explicit TransientEvent(bool temporary = false) : LoadEvent(kTransient, temporary) {}
    TransientEvent(const TransientEvent&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<TransientEvent>(*this); }
    bool IsCyclic() const override { return true; }
    int TypeIndex() const override { return 2; }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;
    double TemperatureAt(const KTools::Vec3D& position, const KTools::List<KTools::Vec3D>& sifs,
                         const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp) override;
    KTools::String Describe() const override;
    bool IsComplete() const override;
    void CollectCaseNames(KTools::List<LoadCaseName>& out) const override;
    void AssignCaseIds(const KTools::List<int>& ids, int& cursor) override;
    void ClearLoadSteps() override;
    UsedStepTable UsedLoadSteps() const override;

    LoadStepList cases;

protected:
    void WriteBody(ScheduleTextWriter& w, const KTools::String& indent) const override;
    bool ReadBodyLine(ScheduleTextReader& r) override;
};

class SpectrumEvent : public LoadEvent {
public:
    explicit SpectrumEvent(bool temporary = false);
    SpectrumEvent(const SpectrumEvent&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<SpectrumEvent>(*this); }
    bool IsCyclic() const override { return true; }
    int TypeIndex() const override { return 3; }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;
    double TemperatureAt(const KTools::Vec3D& position, const KTools::List<KTools::Vec3D>& sifs,
                         const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp) override;
    KTools::String Describe() const override;
    bool IsComplete() const override;
    void CollectCaseNames(KTools::List<LoadCaseName>& out) const override;
    void AssignCaseIds(const KTools::List<int>& ids, int& cursor) override;
    int CyclesPerPass() override;
    void ComputeTotalCycles() override;
    void ClearLoadSteps() override;
    UsedStepTable UsedLoadSteps() const override;

    /// Makes the cases lists and the spectra exactly n long: missing ones are appended as an
    /// empty list and a default spectrum, those beyond the first n dropped. A count below 1
    /// would leave the event without a spectrum: it is refused (false) and nothing changes.
    /// The cycles per pass are not changed.
    bool SetNumSpectra(int n);

    int numCycles = 0;
    KTools::List<LoadStepList> spectrumCases;
    KTools::List<LoadSpectrum> spectra;

    void ReadText(ScheduleTextReader& r) override;

protected:
    SpectrumEvent(int typeBit, bool temporary) : LoadEvent(typeBit, temporary) {}
    void WriteBody(ScheduleTextWriter& w, const KTools::String& indent) const override;
    bool ReadBodyLine(ScheduleTextReader& r) override;
};

/// Several load-step columns combined by a table of factors per time point. Its case lists, one
/// per column, stand where a spectrum event keeps spectrumCases (StepCases names that list); it
/// holds no spectra.
class MultiSpectraEvent : public SpectrumEvent {
public:
    explicit MultiSpectraEvent(bool temporary = false) : SpectrumEvent(kMultiSpectra, temporary) {}
    MultiSpectraEvent(const MultiSpectraEvent&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<MultiSpectraEvent>(*this); }
    int TypeIndex() const override { return 10; }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;
    double TemperatureAt(const KTools::Vec3D& position, const KTools::List<KTools::Vec3D>& sifs,
                         const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp) override;
    KTools::String Describe() const override;
    bool IsComplete() const override;
    int CyclesPerPass() override;
    void ComputeTotalCycles() override;

    KTools::List<LoadStepList>& StepCases() { return spectrumCases; }
    const KTools::List<LoadStepList>& StepCases() const { return spectrumCases; }

    /// One row per time point; value k of row j is the factor of column k at time point j.
    KTools::List<KTools::List<double>> factorRows;

    void ReadText(ScheduleTextReader& r) override;

protected:
    void WriteBody(ScheduleTextWriter& w, const KTools::String& indent) const override;
};

class HoldEvent : public LoadEvent {
public:
    explicit HoldEvent(bool temporary = false) : LoadEvent(kHold, temporary) {}
    HoldEvent(const HoldEvent&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<HoldEvent>(*this); }
    int TypeIndex() const override { return 4; }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;
    KTools::String Describe() const override;
    bool IsCyclic() const override { return false; }
    bool HasHold() const override { return true; }
    int CyclesPerPass() override { return 0; }
    void ComputeTotalCycles() override { totalCycles = 0; }

protected:
    bool ReadBodyLine(ScheduleTextReader& r) override;
};

/// A group whose children run in order, repeated.
class ScheduleEvent : public LoadEvent {
public:
    explicit ScheduleEvent(bool temporary = false) : LoadEvent(kSchedule, temporary) {}
    ScheduleEvent(const ScheduleEvent&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<ScheduleEvent>(*this); }
    bool IsGroup() const override { return true; }
    int TypeIndex() const override { return 5; }
    KTools::String Describe() const override;
    bool IsCyclic() const override { return false; }
    void ComputeTotalCycles() override;
    void ComputeTotalTime() override;
    void WriteText(ScheduleTextWriter& w, const KTools::String& indent) const override;
    void ReadText(ScheduleTextReader& r) override;
};

/// A group whose children are paired into cycles by rainflow counting per front point.
class DynamicPairEvent : public LoadEvent {
public:
    explicit DynamicPairEvent(bool temporary = false) : LoadEvent(kDynamicPair, temporary) {}
    DynamicPairEvent(const DynamicPairEvent& other);
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<DynamicPairEvent>(*this); }
    bool IsCyclic() const override { return true; }
    bool IsGroup() const override { return true; }
    int TypeIndex() const override { return 6; }
    KTools::String Describe() const override;
    bool IsComplete() const override;
    void ComputeTotalCycles() override;
    void ComputeTotalTime() override;

    void WriteText(ScheduleTextWriter& w, const KTools::String& indent) const override;
    void ReadText(ScheduleTextReader& r) override;

    /// The cyclic events pairing made from the children for the current front point.
    LoadEventList pairedEvents;
};

class LowCycleRevEvent : public LoadEvent {
public:
    explicit LowCycleRevEvent(bool temporary = false) : LoadEvent(kLowCycleReversal, temporary) {}
    LowCycleRevEvent(const LowCycleRevEvent&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<LowCycleRevEvent>(*this); }
    bool IsCyclic() const override { return true; }
    bool HasGrandParent() const override { return false; }
    bool LaterSiblingIsGroup() const override { return false; }
    int TypeIndex() const override { return 7; }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;
    double TemperatureAt(const KTools::Vec3D& position, const KTools::List<KTools::Vec3D>& sifs,
                         const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp) override;
    KTools::String Describe() const override;
    bool IsComplete() const override;
    void CollectCaseNames(KTools::List<LoadCaseName>& out) const override;
    void AssignCaseIds(const KTools::List<int>& ids, int& cursor) override;
    UsedStepTable UsedLoadSteps() const override;

    LoadStepList::LoadStepItem kCase;

protected:
    void WriteBody(ScheduleTextWriter& w, const KTools::String& indent) const override;
    bool ReadBodyLine(ScheduleTextReader& r) override;
};

/// Base of the high-cycle events: a static case, a vibratory case and a frequency.
class HighCycleEvent : public LoadEvent {
public:
    explicit HighCycleEvent(bool temporary = false) : LoadEvent(0, temporary) {}
    HighCycleEvent(const HighCycleEvent&) = default;
    bool IsCyclic() const override { return true; }
    bool AllowsOptionalAction() const override { return true; }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;
    double TemperatureAt(const KTools::Vec3D& position, const KTools::List<KTools::Vec3D>& sifs,
                         const KTools::List<double>& pointTemps, const LoadStepMap& map, const GrowthParams& gp) override;
    bool HasGrandParent() const override { return false; }
    bool LaterSiblingIsGroup() const override { return false; }
    void CollectCaseNames(KTools::List<LoadCaseName>& out) const override;
    void AssignCaseIds(const KTools::List<int>& ids, int& cursor) override;
    UsedStepTable UsedLoadSteps() const override;

    LoadStepList::LoadStepItem kstatCase;
    LoadStepList::LoadStepItem kvibCase;
    double frequency = 0.0;

protected:
    HighCycleEvent(int typeBit, bool temporary) : LoadEvent(typeBit, temporary) {}
    void WriteBody(ScheduleTextWriter& w, const KTools::String& indent) const override;
    bool ReadBodyLine(ScheduleTextReader& r) override;
    KTools::String DescribeHighCycle(const char* word) const;
};

class CAHighCycleEvent : public HighCycleEvent {
public:
    explicit CAHighCycleEvent(bool temporary = false) : HighCycleEvent(kConstAmpHighCycle, temporary) {}
    CAHighCycleEvent(const CAHighCycleEvent&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<CAHighCycleEvent>(*this); }
    int TypeIndex() const override { return 8; }
    KTools::String Describe() const override;
    bool IsComplete() const override;
};

class RCHighCycleEvent : public HighCycleEvent {
public:
    explicit RCHighCycleEvent(bool temporary = false) : HighCycleEvent(kResonanceBlossom, temporary) {}
    RCHighCycleEvent(const RCHighCycleEvent&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<RCHighCycleEvent>(*this); }
    int TypeIndex() const override { return 9; }
    KTools::String Describe() const override;
    bool IsComplete() const override;

    double radialAcc = 0.0;
    double engineOrder = 0.0;
    double critDampRat = 0.0;

protected:
    void WriteBody(ScheduleTextWriter& w, const KTools::String& indent) const override;
    bool ReadBodyLine(ScheduleTextReader& r) override;
};

class HCFResonanceBlossom : public RCHighCycleEvent {
public:
    explicit HCFResonanceBlossom(bool temporary = false) : RCHighCycleEvent(temporary) {}
    HCFResonanceBlossom(const HCFResonanceBlossom&) = default;
    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<HCFResonanceBlossom>(*this); }
    void Evaluate(PointLoading& out, double t, const FrontPointViewPair& view, const EventTemperatures& temps, int cycleIndex,
                  const GrowthParams& gp) override;

    int pairSource = 0;
};
