/*
 * Implements the tree of load events and the spectrum cursor that steps through load cycles. An
 * event owns its children through unique pointers and each child points back to its parent, so
 * every move between groups updates both sides. Totals are computed from the leaves up, with -1
 * standing for forever. Load cases known by name carry a negative load_step: the caller collects
 * the names, resolves them, and hands the ids back in the same order. Derived events extend the
 * base methods by calling them first and then adding their own lists. The id counters and the
 * event callback are shared by the whole process.
 */
#include "records/growth/load_event.hpp"

#include <typeinfo>
#include <utility>

namespace {

int g_mainIdCounter = 0;
int g_tempIdCounter = 0;
LoadEvent::EventCallback g_eventCallback = nullptr;

// A temporary id is counted up from the current main counter but does not advance it. After five
// permanent ids the first temporary one is 6, and the next permanent one is 6 as well.
int NextId(bool temporary)
{
    if (temporary) return g_mainIdCounter + ++g_tempIdCounter;
    return ++g_mainIdCounter;
}

// Sum of repeatCount x total over the children; -1 (FOREVER) as soon as one child repeats
// forever or totals forever.
template <class Total>
Total SumOverChildren(const LoadEventList& children, Total LoadEvent::*total)
{
    Total sum = 0;
    for (const auto& child : children) {
        // The forever marks are tested before multiplying, since -1 is a flag and must not enter
        // the sum. Otherwise repeats weigh the totals: children of 3 x 10 and 1 x 5 give 35, and
        // an empty list gives 0. The get() is needed because unique_ptr has no ->* operator.
        if (child->repeatCount == LoadEvent::kForever || child.get()->*total == Total(-1)) return Total(-1);
        sum += child->repeatCount * (child.get()->*total);
    }
    return sum;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// LoadSpectrum

bool LoadSpectrum::GetCycle(int n, double& smax, double& smin, int& kmaxStep, int& kmaxSubstep, int& kminStep,
                            int& kminSubstep)
{
    auto resetCursor = [this] {
        curRange = 0;
        curCount = 0;
        curCycle = 0;
    };
    // The next cycle in sequence moves the cursor by one repeat without searching. Other values of
    // n go through the modulo search below, and 0 rewinds.
    if (n == curCycle + 1) {
        // Reached by an empty spectrum, or after NextCycle has run past the last range, since that
        // method leaves curCycle alone.
        if (curRange >= ranges.Count()) {
            resetCursor();
            return false;
        }
        if (++curCount >= ranges[curRange].count) {
            curCount = 0;
            if (++curRange >= ranges.Count()) {
                // The end of a pass returns false with the output arguments untouched. With counts
                // 3 and 2, cycles 0 to 4 succeed and 5 returns false. The cursor is then rewound,
                // so asking for 5 again takes the modulo branch and wraps to the first cycle.
                resetCursor();
                return false;
            }
        }
        curCycle = n;
    } else if (n != 0) {
        const int total = NumCycles();
        if (total <= 0) throw CycleError(n);  // a spectrum without cycles cannot be indexed
        if (hasRepeats) {
            // Finds the range holding cycle m by adding up the counts before it. With counts 3 and
            // 2 and n = 9, m is 4: the first range ends at 3, the second at 5, so range 1 is found
            // and curCount becomes 4 - 3 = 1, its second repeat.
            const int m = n % total;
            int sum = 0;
            int found = -1;
            for (int i = 0; i < ranges.Count(); ++i) {
                if (sum + ranges[i].count > m) {
                    found = i;
                    break;
                }
                sum += ranges[i].count;
            }
            // Happens when the stored cycle total is larger than the counts add up to.
            if (found < 0) throw CycleError(n);
            curRange = found;
            curCount = m - sum;
        } else {
            // Without repeats one range is one cycle, so the remainder is the range index: with a
            // total of 4, n = 6 reads range 2.
            curRange = n % total;
            curCount = 1;
        }
        curCycle = n;
    } else {
        resetCursor();
    }
    // Catches a rewind of an empty spectrum, and a stored total larger than the number of ranges.
    if (curRange >= ranges.Count()) throw CycleError(n);
    const SpectrumItem& item = ranges[curRange];
    smax = item.smax;
    smin = item.smin;
    kmaxStep = item.kmaxStep;
    kmaxSubstep = item.kmaxSubstep;
    kminStep = item.kminStep;
    kminSubstep = item.kminSubstep;
    return true;
}

int LoadSpectrum::NumCycles()
{
    // A negative numCycles means not yet known. Only a spectrum without repeats is counted here;
    // one with repeats stays negative until its total is set elsewhere, and GetCycle then refuses
    // to jump in it. A value once set is not recomputed when ranges are added.
    if (numCycles < 0 && !hasRepeats) numCycles = ranges.Count();
    return numCycles;
}

void LoadSpectrum::NextCycle()
{
    // Does not wrap: after the last repeat curRange rests at ranges.Count(), and further calls
    // change nothing.
    if (curRange >= ranges.Count()) return;
    if (++curCount >= ranges[curRange].count) {
        curCount = 0;
        ++curRange;
    }
}

// ---------------------------------------------------------------------------------------------
// LoadEvent: construction, copies, process-wide state

LoadEvent::LoadEvent() : id(NextId(false)) {}

LoadEvent::LoadEvent(int typeBitIn, bool temporary) : typeBit(typeBitIn), id(NextId(temporary)) {}

LoadEvent::LoadEvent(const LoadEvent& other)
    : parent(other.parent),
      typeBit(other.typeBit),
      tempSource(other.tempSource),
      repeatCount(other.repeatCount),
      holdTime(other.holdTime),
      constTemp(other.constTemp),
      interpParam(other.interpParam),
      hasTemperature(other.hasTemperature),
      hasHold(other.hasHold),
      hasStaticCases(other.hasStaticCases),
      constantDaDt(other.constantDaDt),
      reverseSense(other.reverseSense),
      negKmaxGrowth(other.negKmaxGrowth),
      staticCases(other.staticCases),
      holdCases(other.holdCases),
      hcfCases(other.hcfCases),
      label(other.label),
      tempModelType(other.tempModelType),
      tempModelFile(other.tempModelFile),
      tempResultsFile(other.tempResultsFile),
      tempLoadStep(other.tempLoadStep),
      tempSubstep(other.tempSubstep),
      doMnpl(other.doMnpl),
      id(other.id),
      groupTag(other.groupTag),
      totalCycles(other.totalCycles),
      totalTime(other.totalTime),
      leafIndex(other.leafIndex),
      pointQuery(other.pointQuery),
      tempModel(other.tempModel),
      tempResults(other.tempResults)
{
    // Children are owned, so they are cloned and not shared. The copy has the same id and parent
    // pointer as the source but is not in that parent's list, so IndexInParent gives -1 until it
    // is inserted.
    CloneList(other.children, children, this);
}

LoadEvent::~LoadEvent() { ClearList(children); }

std::unique_ptr<LoadEvent> LoadEvent::Clone() const
{
    auto copy = std::make_unique<LoadEvent>();
    CloneList(children, copy->children, copy.get());
    return copy;
}

// Appends to the target without emptying it, and points each copy at its new owner instead of the
// source's parent.
void LoadEvent::CloneList(const LoadEventList& from, LoadEventList& to, LoadEvent* newParent)
{
    for (const auto& child : from) {
        std::unique_ptr<LoadEvent> copy = child->Clone();
        copy->parent = newParent;
        to.Append(std::move(copy));
    }
}

void LoadEvent::ClearList(LoadEventList& list)
{
    // List::Clear keeps its storage, owned elements included: release them first.
    for (auto& item : list) item.reset();
    list.Clear();
}

void LoadEvent::SetEventCallback(EventCallback callback) { g_eventCallback = callback; }

// Earlier temporary ids can come up again after this, so it belongs where the events that carry
// them are gone.
void LoadEvent::ResetTemporaryIds() { g_tempIdCounter = 0; }

int LoadEvent::CallUserHook(int userValue) { return g_eventCallback != nullptr ? g_eventCallback(*this, userValue) : 0; }

// ---------------------------------------------------------------------------------------------
// Tree queries and operations

int LoadEvent::IndexInParent() const
{
    // The position is not stored but searched by address, so it cannot go stale when siblings
    // move. A root, or an event its parent does not list among the children, gives -1, which the
    // move methods take as nothing to do.
    if (parent == nullptr) return -1;
    for (int i = 0; i < parent->children.Count(); ++i)
        if (parent->children[i].get() == this) return i;
    return -1;
}

bool LoadEvent::HasNextSibling() const
{
    const int i = IndexInParent();
    return i >= 0 && i < parent->children.Count() - 1;
}

bool LoadEvent::HasPrevSibling() const { return IndexInParent() > 0; }

bool LoadEvent::HasGrandParent() const { return parent != nullptr && parent->parent != nullptr; }

bool LoadEvent::LaterSiblingIsGroup() const
{
    const int i = IndexInParent();
    if (i < 0) return false;
    for (int j = i + 1; j < parent->children.Count(); ++j)
        if (parent->children[j]->IsGroup()) return true;
    return false;
}

std::unique_ptr<LoadEvent> LoadEvent::TakeChild(int index)
{
    // Ownership is moved out first, so that Remove drops an empty slot and not the event. The
    // index must be valid.
    std::unique_ptr<LoadEvent> child = std::move(children[index]);
    children.Remove(index);
    child->parent = nullptr;
    return child;
}

void LoadEvent::RemoveFromParent()
{
    const int i = IndexInParent();
    if (i < 0) return;
    parent->TakeChild(i);  // destroyed here; the caller must not use the event afterwards
}

LoadEvent* LoadEvent::InsertChild(LoadEvent& group, std::unique_ptr<LoadEvent> child, const LoadEvent* before)
{
    LoadEvent* inserted = child.get();
    child->parent = &group;
    // Appending is the default, and also what happens when the given sibling is not in this group.
    int at = group.children.Count();
    if (before != nullptr) {
        for (int i = 0; i < group.children.Count(); ++i)
            if (group.children[i].get() == before) at = i;
    }
    // Opens a gap by adding an empty slot and shifting the later owners right, starting from the
    // end so that none is overwritten. Inserting X before B in A, B, C gives at = 1 and the order
    // A, X, B, C.
    group.children.Append(std::unique_ptr<LoadEvent>());
    for (int i = group.children.Count() - 1; i > at; --i) group.children[i] = std::move(group.children[i - 1]);
    group.children[at] = std::move(child);
    return inserted;
}

void LoadEvent::MoveUp()
{
    const int i = IndexInParent();
    if (i <= 0) return;
    // Only the owning pointers trade places; the events stay where they are in memory, so outside
    // pointers to them remain valid.
    std::swap(parent->children[i], parent->children[i - 1]);
}

void LoadEvent::MoveDown()
{
    const int i = IndexInParent();
    if (i < 0 || i + 1 >= parent->children.Count()) return;
    std::swap(parent->children[i], parent->children[i + 1]);
}

void LoadEvent::MoveIntoNextGroup()
{
    const int i = IndexInParent();
    if (i < 0) return;
    // Takes the nearest group among the later siblings and passes over plain events in between.
    LoadEvent* group = nullptr;
    for (int j = i + 1; j < parent->children.Count() && group == nullptr; ++j)
        if (parent->children[j]->IsGroup()) group = parent->children[j].get();
    if (group == nullptr) return;
    // The group is held by pointer, not by index, because taking this event out shifts the later
    // siblings down by one. The event becomes the group's first child, which keeps it ahead of the
    // events that already followed it.
    std::unique_ptr<LoadEvent> self = parent->TakeChild(i);
    InsertChild(*group, std::move(self), group->children.Count() > 0 ? group->children[0].get() : nullptr);
}

void LoadEvent::MoveOut()
{
    if (!HasGrandParent()) return;
    // Kept in a local because TakeChild clears this event's parent pointer.
    LoadEvent* former = parent;
    LoadEvent* grand = former->parent;
    const int at = former->IndexInParent();
    std::unique_ptr<LoadEvent> self = former->TakeChild(IndexInParent());
    // Places the event right behind its former group. The grandparent's list has not changed yet,
    // so at + 1 still names the following sibling; when the group is last, null makes InsertChild
    // append.
    const LoadEvent* before = (at >= 0 && at + 1 < grand->children.Count()) ? grand->children[at + 1].get() : nullptr;
    InsertChild(*grand, std::move(self), before);
}

// ---------------------------------------------------------------------------------------------
// Completeness

bool LoadEvent::BaseComplete() const
{
    // A hold needs both load cases and a duration, either endless or positive. Written as a
    // negated test, so a NaN duration also counts as incomplete.
    if (hasHold && (holdCases.items.Count() == 0 || !(holdTime == kForeverTime || holdTime > 0.0))) return false;
    if (hasStaticCases && staticCases.items.Count() == 0) return false;
    return true;
}

bool LoadEvent::IsComplete() const { return BaseComplete(); }

bool SimpleCyclic::IsComplete() const { return kmaxCases.items.Count() > 0 && BaseComplete(); }

bool NonPropCyclic::IsComplete() const
{
    return kmaxCases.items.Count() > 0 && kminCases.items.Count() > 0 && BaseComplete();
}

bool TransientEvent::IsComplete() const
{
    if (cases.items.Count() == 0) return false;
    // A single entry is enough only when it stands for all substeps of its load step; otherwise at
    // least two entries are required.
    if (cases.items.Count() == 1 && cases.items[0].sub_step != LoadStepList::ALL) return false;
    return BaseComplete();
}

bool SpectrumEvent::IsComplete() const
{
    if (spectrumCases.Count() == 0) return false;
    for (const LoadStepList& list : spectrumCases)
        if (list.items.Count() == 0) return false;
    for (const LoadSpectrum& spectrum : spectra) {
        LoadSpectrum probe = spectrum;  // NumCycles may fill its cache; the test changes nothing
        if (probe.NumCycles() <= 0) return false;
    }
    return BaseComplete();
}

bool MultiSpectraEvent::IsComplete() const
{
    if (factorRows.Count() <= 1) return false;
    // Each column of the factor table belongs to one spectrum case, so the counts must agree; the
    // first row stands for the table's width.
    if (spectrumCases.Count() < 1 || spectrumCases.Count() != factorRows[0].Count()) return false;
    return BaseComplete();
}

bool DynamicPairEvent::IsComplete() const
{
    if (children.Count() == 0) return false;
    // A lone child is accepted only if it is a multi-spectra event; any other type needs a second
    // one beside it.
    if (children.Count() == 1 && children[0]->typeBit != kMultiSpectra) return false;
    for (const auto& child : children)
        if (!child->IsComplete()) return false;
    return BaseComplete();
}

// Testing for a positive step also turns down a named case, whose load_step is negative until
// AssignCaseIds has given it a number.
bool LowCycleRevEvent::IsComplete() const { return kCase.load_step > 0 && BaseComplete(); }

bool CAHighCycleEvent::IsComplete() const { return kstatCase.load_step > 0 && kvibCase.load_step > 0 && BaseComplete(); }

bool RCHighCycleEvent::IsComplete() const
{
    return frequency > 0.0 && radialAcc > 0.0 && engineOrder > 0.0 && critDampRat > 0.0 && BaseComplete();
}

// ---------------------------------------------------------------------------------------------
// Totals

void LoadEvent::ComputeTotalCycles() { totalCycles = 1; }

void LoadEvent::ComputeTotalTime() { totalTime = holdTime; }

int SpectrumEvent::CyclesPerPass()
{
    // Taken from the first spectrum only, and kept once positive. Later changes to the spectra do
    // not show until numCycles is cleared.
    if (numCycles <= 0 && spectra.Count() > 0) numCycles = spectra[0].NumCycles();
    return numCycles;
}

void SpectrumEvent::ComputeTotalCycles() { totalCycles = CyclesPerPass(); }

int MultiSpectraEvent::CyclesPerPass()
{
    // Each row of factors is one cycle of the pass.
    if (numCycles <= 0 && factorRows.Count() > 0) numCycles = factorRows.Count();
    return numCycles;
}

void MultiSpectraEvent::ComputeTotalCycles() { totalCycles = CyclesPerPass(); }

namespace {

void GroupTotalCycles(LoadEvent& group)
{
    // The children go first because the sum below reads their stored totals; nested groups are
    // handled by the same call.
    for (auto& child : group.children) child->ComputeTotalCycles();
    // The group's own finite repeat count is applied by its parent, not here.
    group.totalCycles = group.repeatCount == LoadEvent::kForever ? -1 : SumOverChildren(group.children, &LoadEvent::totalCycles);
}

void GroupTotalTime(LoadEvent& group)
{
    for (auto& child : group.children) child->ComputeTotalTime();
    // Endless repetition or an endless hold settles the result, whatever the children add up to.
    if (group.repeatCount == LoadEvent::kForever || group.holdTime == LoadEvent::kForeverTime)
        group.totalTime = -1.0;
    else
        group.totalTime = SumOverChildren(group.children, &LoadEvent::totalTime);
}

}  // namespace

void ScheduleEvent::ComputeTotalCycles() { GroupTotalCycles(*this); }
void ScheduleEvent::ComputeTotalTime() { GroupTotalTime(*this); }
void DynamicPairEvent::ComputeTotalCycles() { GroupTotalCycles(*this); }
void DynamicPairEvent::ComputeTotalTime() { GroupTotalTime(*this); }

DynamicPairEvent::DynamicPairEvent(const DynamicPairEvent& other) : LoadEvent(other)
{
    // The paired events are a second owned list beside the children. IndexInParent searches only
    // the children, so it gives -1 for a paired event.
    CloneList(other.pairedEvents, pairedEvents, this);
}

SpectrumEvent::SpectrumEvent(bool temporary) : LoadEvent(kSpectrum, temporary)
{
    spectrumCases.AppendDefault();
    spectra.AppendDefault();
}

bool SpectrumEvent::SetNumSpectra(int n)
{
    // A count below 1 is refused and nothing changes. Otherwise both lists end with n entries: the
    // first ones are kept, missing ones are added with defaults, and surplus ones are dropped from
    // the end.
    if (n < 1) return false;
    while (spectrumCases.Count() < n) spectrumCases.AppendDefault();
    while (spectra.Count() < n) spectra.AppendDefault();
    // Remove keeps the storage; the dropped entries are reset so that nothing of them lingers.
    while (spectrumCases.Count() > n) {
        spectrumCases[-1] = LoadStepList();
        spectrumCases.Remove(spectrumCases.Count() - 1);
    }
    while (spectra.Count() > n) {
        spectra[-1] = LoadSpectrum();
        spectra.Remove(spectra.Count() - 1);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Named load cases

void LoadEvent::CollectListName(const LoadStepList& list, KTools::List<LoadCaseName>& out)
{
    // A list stands for a named case only when it holds exactly one item and that item's load_step
    // is negative.
    if (list.items.Count() != 1 || list.items[0].load_step >= 0) return;
    const LoadStepList::LoadStepItem& item = list.items[0];
    LoadCaseName name;
    name.id = item.load_step;
    name.substep = item.sub_step;
    name.scale = item.load_mult;
    name.codeType = item.ext_code;
    name.modelFile = item.ext_mesh_file;
    name.resultsFile = item.ext_temp_file;
    out.Append(name);
}

void LoadEvent::AssignItemId(LoadStepList::LoadStepItem& item, const KTools::List<int>& ids, int& cursor)
{
    if (item.load_step >= 0) return;
    // A negative cursor counts from the end of the ids: with three ids and cursor -2, the item
    // gets ids[1] and the cursor moves on to -1. Items that already have a number return above and
    // use up no id.
    const int at = cursor >= 0 ? cursor : ids.Count() + cursor;
    // A resolution list shorter than the named cases leaves the rest named rather than reading
    // past the list.
    if (at < 0 || at >= ids.Count()) return;
    item.load_step = ids[at];
    ++cursor;
}

void LoadEvent::AssignListIds(LoadStepList& list, const KTools::List<int>& ids, int& cursor)
{
    bool changed = false;
    for (LoadStepList::LoadStepItem& item : list.items) {
        const int before = item.load_step;
        AssignItemId(item, ids, cursor);
        changed = changed || before != item.load_step;
    }
    if (changed) list = LoadStepList(list);  // the copy drops the step index built on the old ids
}

void LoadEvent::CollectCaseNames(KTools::List<LoadCaseName>& out) const
{
    // This order is a contract with AssignCaseIds, which matches ids by position alone. With a
    // named hold case and a named static case, ids 4 and 9 go to the hold and the static case in
    // turn. A list added to one method must be added at the same place in the other.
    CollectListName(holdCases, out);
    CollectListName(staticCases, out);
    CollectListName(hcfCases, out);
}

void LoadEvent::AssignCaseIds(const KTools::List<int>& ids, int& cursor)
{
    AssignListIds(holdCases, ids, cursor);
    AssignListIds(staticCases, ids, cursor);
    AssignListIds(hcfCases, ids, cursor);
}

void SimpleCyclic::CollectCaseNames(KTools::List<LoadCaseName>& out) const
{
    LoadEvent::CollectCaseNames(out);
    CollectListName(kmaxCases, out);
}

void SimpleCyclic::AssignCaseIds(const KTools::List<int>& ids, int& cursor)
{
    // The base lists come first here as in CollectCaseNames, so the shared cursor has already
    // passed their ids.
    LoadEvent::AssignCaseIds(ids, cursor);
    AssignListIds(kmaxCases, ids, cursor);
}

void TransientEvent::CollectCaseNames(KTools::List<LoadCaseName>& out) const
{
    LoadEvent::CollectCaseNames(out);
    CollectListName(cases, out);
}

void TransientEvent::AssignCaseIds(const KTools::List<int>& ids, int& cursor)
{
    LoadEvent::AssignCaseIds(ids, cursor);
    AssignListIds(cases, ids, cursor);
}

void NonPropCyclic::CollectCaseNames(KTools::List<LoadCaseName>& out) const
{
    LoadEvent::CollectCaseNames(out);
    CollectListName(kmaxCases, out);
    CollectListName(kminCases, out);
}

void NonPropCyclic::AssignCaseIds(const KTools::List<int>& ids, int& cursor)
{
    LoadEvent::AssignCaseIds(ids, cursor);
    AssignListIds(kmaxCases, ids, cursor);
    AssignListIds(kminCases, ids, cursor);
}

void SpectrumEvent::CollectCaseNames(KTools::List<LoadCaseName>& out) const
{
    LoadEvent::CollectCaseNames(out);
    for (const LoadStepList& list : spectrumCases) CollectListName(list, out);
}

void SpectrumEvent::AssignCaseIds(const KTools::List<int>& ids, int& cursor)
{
    LoadEvent::AssignCaseIds(ids, cursor);
    for (LoadStepList& list : spectrumCases) AssignListIds(list, ids, cursor);
}

namespace {

// Makes the same record as CollectListName, for events that hold a single item instead of a list.
void CollectItemName(const LoadStepList::LoadStepItem& item, KTools::List<LoadCaseName>& out)
{
    if (item.load_step >= 0) return;
    LoadCaseName name;
    name.id = item.load_step;
    name.substep = item.sub_step;
    name.scale = item.load_mult;
    name.codeType = item.ext_code;
    name.modelFile = item.ext_mesh_file;
    name.resultsFile = item.ext_temp_file;
    out.Append(name);
}

}  // namespace

void LowCycleRevEvent::CollectCaseNames(KTools::List<LoadCaseName>& out) const
{
    LoadEvent::CollectCaseNames(out);
    CollectItemName(kCase, out);
}

void LowCycleRevEvent::AssignCaseIds(const KTools::List<int>& ids, int& cursor)
{
    LoadEvent::AssignCaseIds(ids, cursor);
    AssignItemId(kCase, ids, cursor);
}

void HighCycleEvent::CollectCaseNames(KTools::List<LoadCaseName>& out) const
{
    LoadEvent::CollectCaseNames(out);
    CollectItemName(kstatCase, out);
}

void HighCycleEvent::AssignCaseIds(const KTools::List<int>& ids, int& cursor)
{
    LoadEvent::AssignCaseIds(ids, cursor);
    AssignItemId(kstatCase, ids, cursor);
}

// ---------------------------------------------------------------------------------------------
// Load-step references

void LoadEvent::ClearLoadSteps()
{
    // Assigning a fresh list, and not just emptying the items, also discards any step index built
    // for the old ones.
    staticCases = LoadStepList();
    holdCases = LoadStepList();
}

void SimpleCyclic::ClearLoadSteps()
{
    LoadEvent::ClearLoadSteps();
    kmaxCases = LoadStepList();
}

void TransientEvent::ClearLoadSteps()
{
    LoadEvent::ClearLoadSteps();
    cases = LoadStepList();
}

void NonPropCyclic::ClearLoadSteps()
{
    LoadEvent::ClearLoadSteps();
    kmaxCases = LoadStepList();
    kminCases = LoadStepList();
}

void SpectrumEvent::ClearLoadSteps()
{
    LoadEvent::ClearLoadSteps();
    for (LoadStepList& list : spectrumCases) list = LoadStepList();
}

void LoadEvent::AddUsedStep(UsedStepTable& table, int step, int substep)
{
    KTools::List<int>* subs = table.Lookup(step);
    // The step is looked up again after the insert, because the substep must go into the list held
    // by the table and not into the temporary.
    if (subs == nullptr) {
        table.Insert(step, KTools::List<int>());
        subs = table.Lookup(step);
    }
    // A substep of -1 records the step alone. The uses (2, -1), (2, 5) and (2, 5) leave step 2
    // with the single substep 5.
    if (substep != -1) subs->AppendUnique(substep);
}

void LoadEvent::AddUsedSteps(UsedStepTable& table, const LoadStepList& list)
{
    for (const LoadStepList::LoadStepItem& item : list.items) AddUsedStep(table, item.load_step, item.sub_step);
}

UsedStepTable LoadEvent::UsedLoadSteps() const
{
    // Negative steps are not filtered out, so a case that is still named appears under its
    // negative number; resolve the names first to get real steps.
    UsedStepTable table;
    AddUsedSteps(table, holdCases);
    AddUsedSteps(table, staticCases);
    return table;
}

UsedStepTable SimpleCyclic::UsedLoadSteps() const
{
    UsedStepTable table = LoadEvent::UsedLoadSteps();
    AddUsedSteps(table, kmaxCases);
    return table;
}

UsedStepTable TransientEvent::UsedLoadSteps() const
{
    UsedStepTable table = LoadEvent::UsedLoadSteps();
    AddUsedSteps(table, cases);
    return table;
}

UsedStepTable NonPropCyclic::UsedLoadSteps() const
{
    UsedStepTable table = LoadEvent::UsedLoadSteps();
    AddUsedSteps(table, kmaxCases);
    AddUsedSteps(table, kminCases);
    return table;
}

UsedStepTable SpectrumEvent::UsedLoadSteps() const
{
    UsedStepTable table = LoadEvent::UsedLoadSteps();
    // Steps shared by several spectra merge into one entry, since the table is keyed by step.
    for (const LoadStepList& list : spectrumCases) AddUsedSteps(table, list);
    return table;
}

UsedStepTable LowCycleRevEvent::UsedLoadSteps() const
{
    UsedStepTable table = LoadEvent::UsedLoadSteps();
    AddUsedStep(table, kCase.load_step, kCase.sub_step);
    return table;
}

UsedStepTable HighCycleEvent::UsedLoadSteps() const
{
    UsedStepTable table = LoadEvent::UsedLoadSteps();
    AddUsedStep(table, kstatCase.load_step, kstatCase.sub_step);
    AddUsedStep(table, kvibCase.load_step, kvibCase.sub_step);
    return table;
}

// Compares the dynamic type, so the result is false only for an object that is exactly a LoadEvent
// and true for every derived event, without the derived classes overriding anything.
bool LoadEvent::AllowsOptionalAction() const { return typeid(*this) != typeid(LoadEvent); }
