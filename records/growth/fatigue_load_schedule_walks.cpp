// Walks over a load schedule tree and the schedule-wide queries built on them.
#include <exception>
#include <new>

#include "records/growth/fatigue_load_schedule.hpp"

namespace {

// The cast also accepts classes derived from ScheduleEvent, and gives false for a null node.
bool IsSchedule(const LoadEvent* node) { return dynamic_cast<const ScheduleEvent*>(node) != nullptr; }
bool IsDynamicPair(const LoadEvent* node) { return dynamic_cast<const DynamicPairEvent*>(node) != nullptr; }

// The counter advances for schedules too, though they are not listed. A root holding a hold and a
// schedule with one leaf numbers them 0, 1, 2 and 3, and the list gets 1 and 3.
void NumberLeaves(const LoadEvent* node, int& counter, KTools::List<KTools::Pair<int, const LoadEvent*>>& out)
{
    const int number = counter++;
    if (!IsSchedule(node)) {
        out.Append({number, node});
        return;
    }
    for (const auto& child : node->children) NumberLeaves(child.get(), counter, out);
}

}  // namespace

std::unique_ptr<FatigueLoadSchedule> FatigueLoadSchedule::Clone() const
{
    return std::make_unique<FatigueLoadSchedule>(*this);
}

LoadEvent* FatigueLoadSchedule::AddEvent(std::unique_ptr<LoadEvent> event)
{
    // The tree takes ownership; the returned pointer is only for access and lasts as long as the
    // event stays in the tree.
    return LoadEvent::InsertChild(*root, std::move(event), nullptr);
}

UsedStepTable FatigueLoadSchedule::UsedLoadSteps() const
{
    UsedStepTable merged;
    NodeWalker walk(root.get(), 0);
    for (walk.Start(); walk.Valid(); walk.Next()) {
        UsedStepTable one = walk.Current()->UsedLoadSteps();
        for (auto it = one.Begin(); it.Valid(); it.Next()) {
            const KTools::List<int>& subs = it.Value();
            // Registered apart from the loop, so that a step with an empty list of subs is merged
            // as well.
            LoadEvent::AddUsedStep(merged, it.Key(), -1);
            for (int sub : subs) LoadEvent::AddUsedStep(merged, it.Key(), sub);
        }
    }
    return merged;
}

KTools::List<KTools::Pair<int, const LoadEvent*>> FatigueLoadSchedule::GetLeafEvents() const
{
    KTools::List<KTools::Pair<int, const LoadEvent*>> out;
    int counter = 0;
    NumberLeaves(root.get(), counter, out);
    return out;
}

// Schedules contribute their own bit, so the result covers the groups as well as the leaves.
int FatigueLoadSchedule::EventTypes() const
{
    int bits = 0;
    NodeWalker walk(root.get(), 0);
    for (walk.Start(); walk.Valid(); walk.Next()) bits |= walk.Current()->typeBit;
    return bits;
}

// Positions continue from what `out` already holds: with two events in it, the first one found
// gets leafIndex 2. Dynamic-pair groups keep their old leafIndex, while their children are listed.
bool FatigueLoadSchedule::CollectLeafEvents(KTools::List<const LoadEvent*>& out) const
{
    bool anyPair = false;
    NodeWalker walk(root.get(), 0);
    for (walk.Start(); walk.Valid(); walk.Next()) {
        LoadEvent* node = walk.Current();
        if (IsSchedule(node)) continue;
        if (IsDynamicPair(node)) {
            anyPair = true;
            continue;
        }
        node->leafIndex = out.Count();
        out.Append(node);
    }
    return anyPair;
}

// Writes the same leafIndex field as CollectLeafEvents but counts dynamic-pair groups too, so the
// later call wins. For a hold followed by a pair group with two children, this gives 0, 1, 2, 3,
// whereas CollectLeafEvents gives the hold 0 and the children 1 and 2.
int FatigueLoadSchedule::NumberEvents() const
{
    int count = 0;
    NodeWalker walk(root.get(), 0);
    for (walk.Start(); walk.Valid(); walk.Next())
        if (!IsSchedule(walk.Current())) walk.Current()->leafIndex = count++;
    return count;
}

bool FatigueLoadSchedule::HasDynamicPair() const
{
    NodeWalker walk(root.get(), 0);
    for (walk.Start(); walk.Valid(); walk.Next())
        if (IsDynamicPair(walk.Current())) return true;
    return false;
}

// A schedule is complete when its children are, so an empty one is complete. Other events,
// dynamic-pair groups included, answer for themselves and are not entered here.
bool FatigueLoadSchedule::IsComplete(const LoadEvent* node)
{
    if (!IsSchedule(node)) return node->IsComplete();
    for (const auto& child : node->children)
        if (!IsComplete(child.get())) return false;
    return true;
}

void FatigueLoadSchedule::ClearLoadSteps(LoadEvent* node)
{
    if (!IsSchedule(node)) {
        node->ClearLoadSteps();
        return;
    }
    for (auto& child : node->children) ClearLoadSteps(child.get());
}

// One cyclic event anywhere below is enough; an empty schedule gives false.
bool FatigueLoadSchedule::AnyCyclic(const LoadEvent* node)
{
    if (!IsSchedule(node)) return node->IsCyclic();
    for (const auto& child : node->children)
        if (AnyCyclic(child.get())) return true;
    return false;
}

bool FatigueLoadSchedule::AnyHold(const LoadEvent* node)
{
    if (!IsSchedule(node)) return node->HasHold();
    for (const auto& child : node->children)
        if (AnyHold(child.get())) return true;
    return false;
}

std::unique_ptr<FatigueLoadSchedule> ReadFatigueLoadSchedule(KTools::FileIterator& it)
{
    auto schedule = std::make_unique<FatigueLoadSchedule>();
    // The handler for bad_alloc must stay first: it derives from std::exception, and the general
    // handler would turn it into a null result.
    try {
        schedule->Read(it);
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no fault of the file
    } catch (const std::exception&) {
        return nullptr;
    }
    return schedule;
}

// ---------------------------------------------------------------------------------------------
// Iterator

FatigueLoadSchedule::Iterator::Iterator(const FrontPointViewPair* view, const EventTemperatures* temperatures,
                                        void* pathData, LoadEvent* root, bool repeatRootForever,
                                        const GrowthParams* growthParams)
    : view_(view),
      temps_(temperatures),
      pathData_(pathData),
      root_(root),
      repeatRootForever_(repeatRootForever),
      params_(growthParams)
{
}

// Each level pushes itself before trying its children, so on success the stack is the path from
// the root to the leaf. A subtree without a leaf takes its own entry off again, and the caller
// goes on with the next child.
bool FatigueLoadSchedule::Iterator::Descend(LoadEvent* node)
{
    StackEntry entry;
    entry.node = node;
    stack_.Append(entry);
    if (!IsSchedule(node)) return true;
    // The position is kept rather than a reference, because the recursive calls append to the
    // stack and may move its entries.
    const int at = stack_.Count() - 1;
    for (int i = 0; i < node->children.Count(); ++i) {
        stack_[at].childIndex = i;
        if (Descend(node->children[i].get())) return true;
    }
    // A schedule without any leaf below it runs as finished at once.
    stack_.Remove(at);
    return false;
}

void FatigueLoadSchedule::Iterator::Start()
{
    stack_.Clear();
    // An empty root schedule pushes nothing that stays, so the iterator is not Valid from the
    // start.
    if (root_ != nullptr) Descend(root_);
}

// Drops the current leaf with any repeats it has left, then climbs until some schedule has another
// child or another pass. A root repeated twice over leaves A and B gives A, B, A, B and then an
// empty stack.
void FatigueLoadSchedule::Iterator::Next()
{
    if (stack_.Count() == 0) return;
    stack_.Remove(stack_.Count() - 1);
    while (stack_.Count() > 0) {
        // Indexed access throughout: Descend may grow and move the stack.
        const int at = stack_.Count() - 1;
        LoadEvent* schedule = stack_[at].node;
        for (++stack_[at].childIndex; stack_[at].childIndex < schedule->children.Count(); ++stack_[at].childIndex)
            if (Descend(schedule->children[stack_[at].childIndex].get())) return;
        // Taken only now that the calls to Descend are over; an earlier reference could point into
        // moved storage.
        StackEntry& entry = stack_[at];
        int limit;
        if (schedule->repeatCount == LoadEvent::kForever) {
            // A root repeated forever ends after one pass unless the caller asked for endless
            // running. Schedules further down are not held back by this test.
            if (stack_.Count() == 1 && !repeatRootForever_) {
                stack_.Clear();
                return;
            }
            // With no passes counted against a limit of 1, the test below never ends this
            // schedule, and the counter cannot overflow.
            entry.passes = 0;
            limit = 1;
        } else {
            ++entry.passes;
            limit = schedule->repeatCount;
        }
        if (entry.passes >= limit) {
            stack_.Remove(stack_.Count() - 1);
            continue;
        }
        // Another pass: Descend succeeds, the schedule held a leaf on the pass just ended.
        entry.childIndex = -1;
    }
}

// Counts cycles within a pass, then passes, and only then moves on. A leaf with 3 cycles per pass
// and a repeat count of 2 below a schedule stays current for 6 cycles.
void FatigueLoadSchedule::Iterator::NextCycle()
{
    if (stack_.Count() == 0) return;
    StackEntry& top = stack_[-1];
    if (++top.cycles < top.node->CyclesPerPass()) return;
    top.cycles = 0;
    // A leaf that is itself the root ends after one pass here, whatever its repeat count, unless
    // endless running was asked for.
    if (stack_.Count() == 1 && !repeatRootForever_) {
        Next();
        return;
    }
    if (top.node->repeatCount != LoadEvent::kForever) {
        if (++top.passes < top.node->repeatCount) return;
        Next();
        return;
    }
    // A leaf repeated forever holds the iterator only under endless running; otherwise it is left
    // after this pass so that later events are reached.
    if (repeatRootForever_) {
        top.passes = 0;
        return;
    }
    Next();
}

// ---------------------------------------------------------------------------------------------
// Node walker

const LoadEventList* FatigueLoadSchedule::NodeWalker::Below(LoadEvent* node) const
{
    // The mode matters only for dynamic-pair groups. Null means that the walk does not go below
    // the node.
    if (IsDynamicPair(node)) {
        if (mode_ == 1) return &static_cast<DynamicPairEvent*>(node)->pairedEvents;
        if (mode_ == 2) return nullptr;
    }
    return &node->children;
}

void FatigueLoadSchedule::NodeWalker::Start()
{
    nodes_.Clear();
    indices_.Clear();
    if (root_ == nullptr) return;
    // The two lists grow and shrink together: indices_ holds each node's position in its parent's
    // list. The root has no parent, so its 0 is never used to find a sibling.
    nodes_.Append(root_);
    indices_.Append(0);
}

// Goes to the first child if there is one, otherwise climbs to the nearest ancestor with a further
// child. For a root with children A and B, where A holds a1, the order is root, A, a1, B. Adding
// or removing children along the current path during a walk would upset the stored positions.
void FatigueLoadSchedule::NodeWalker::Next()
{
    if (nodes_.Count() == 0) return;
    const LoadEventList* below = Below(nodes_[-1]);
    if (below != nullptr && below->Count() > 0) {
        nodes_.Append((*below)[0].get());
        indices_.Append(0);
        return;
    }
    while (nodes_.Count() > 0) {
        const int index = indices_[-1];
        nodes_.Remove(nodes_.Count() - 1);
        indices_.Remove(indices_.Count() - 1);
        if (nodes_.Count() == 0) return;
        // Looked up through Below again, so that the position refers to the list the node was
        // taken from: under mode 1, a pair group's pairedEvents and not its children.
        const LoadEventList* siblings = Below(nodes_[-1]);
        if (siblings != nullptr && index + 1 < siblings->Count()) {
            nodes_.Append((*siblings)[index + 1].get());
            indices_.Append(index + 1);
            return;
        }
    }
}
