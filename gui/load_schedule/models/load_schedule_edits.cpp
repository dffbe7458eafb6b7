/*
 * Decides which commands a selected event allows, carries them out on the caller's tree and builds
 * new events. The four moves repeat the tests behind the flags of TreeButtonsFor, so the two must
 * change together. The integers from 0 to 10 link EventTypeChoices and EventTypePreset to
 * MakeEvent, whose result belongs to the caller until AddEventUnder hands it to a group.
 */
#include "gui/load_schedule/models/load_schedule_edits.hpp"

namespace KelLoad {

TreeButtonStates TreeButtonsFor(const LoadEvent* event)
{
    TreeButtonStates s;
    if (event == nullptr) return s;
    s.add = event->IsGroup();
    s.remove = event->parent != nullptr;
    s.duplicate = event->parent != nullptr;
    s.moveUp = event->HasPrevSibling();
    s.moveDown = event->HasNextSibling();
    s.moveOut = event->HasGrandParent();
    s.moveIn = event->LaterSiblingIsGroup();
    return s;
}

LoadEvent* AddEventUnder(LoadEvent& group, std::unique_ptr<LoadEvent> event)
{
    if (!event) return nullptr;
    // A null position means the end of the children. The answered pointer is the one to keep, as
    // the move leaves `event` empty.
    return LoadEvent::InsertChild(group, std::move(event), nullptr);
}

void DeleteEvent(LoadEvent& event) { event.RemoveFromParent(); }

LoadEvent* DuplicateEvent(LoadEvent& event)
{
    if (event.parent == nullptr) return nullptr;
    // The original itself is the insertion point, which puts the copy directly in front of it.
    return LoadEvent::InsertChild(*event.parent, event.Clone(), &event);
}

void MoveEventUp(LoadEvent& event)
{
    if (event.HasPrevSibling()) event.MoveUp();
}

void MoveEventDown(LoadEvent& event)
{
    if (event.HasNextSibling()) event.MoveDown();
}

// The high-cycle and reversal events answer both tests with false: they stay in their pair.
void MoveEventOut(LoadEvent& event)
{
    if (event.HasGrandParent()) event.MoveOut();
}

void MoveEventIn(LoadEvent& event)
{
    if (event.LaterSiblingIsGroup()) event.MoveIntoNextGroup();
}

bool TreeComplete(const LoadEvent& root)
{
    if (!root.IsComplete()) return false;
    for (const auto& child : root.children)
        if (!TreeComplete(*child)) return false;
    return true;
}

bool TypeColour(int typeIndex, unsigned char& red, unsigned char& green, unsigned char& blue)
{
    static const unsigned char kColours[11][3] = {
        {255, 0, 0},   {0, 175, 0},   {255, 175, 0}, {165, 0, 255}, {0, 200, 200},   {0, 165, 255},
        {255, 0, 180}, {0, 0, 255},   {0, 128, 0},   {255, 220, 0}, {100, 100, 100},
    };
    // Callers get their three colour values back untouched when the index is out of range.
    if (typeIndex < 0 || typeIndex >= 11) return false;
    red = kColours[typeIndex][0];
    green = kColours[typeIndex][1];
    blue = kColours[typeIndex][2];
    return true;
}

// The count is tested first, so step 1 is asked about only when the map has exactly one step; an
// empty map gives false.
bool HasSingleLoadStep(const LoadStepMap& map) { return map.NumLoadSteps() == 1 && !map.HasSubSteps(1); }

LoadStepList SingleStepList()
{
    return LoadStepList(LoadStepList::LoadStepItem(1, LoadStepList::NONE, 1.0, 1.0, 0.0));
}

KTools::List<EventTypeChoice> EventTypeChoices(int parentType, bool singleStep)
{
    KTools::List<EventTypeChoice> out;
    auto add = [&out](const char* label, int value, bool enabled) { out.Append(EventTypeChoice{label, value, enabled}); };
    // Inside a pair the single-step flag plays no part.
    if (parentType == LoadEvent::kDynamicPair) {
        add("Low cycle reversal", 7, true);
        add("High cycle const amplitude", 8, true);
        add("Resonance blossom", 9, true);
        add("Multi-Spectra", 10, true);
        return out;
    }
    add("Simple cyclic", 0, true);
    // With a single step these two stay in the list but disabled, so the positions of the others
    // do not shift.
    add("Non-Proportional cyclic", 1, !singleStep);
    add("Transient", 2, !singleStep);
    add("Spectrum", 3, true);
    add("Hold Event", 4, true);
    add("Dynamic pairing", 6, true);
    // Schedule has value 5 but stands after value 6, so a choice must be passed on by its value
    // and not by its position.
    add("Schedule", 5, true);
    return out;
}

int EventTypePreset(int parentType) { return parentType == LoadEvent::kDynamicPair ? 7 : 0; }

std::unique_ptr<LoadEvent> MakeEvent(int value, bool singleStep)
{
    switch (value) {
    case 0: {
        auto e = std::make_unique<SimpleCyclic>();
        if (singleStep) {
            e->kmaxCases = SingleStepList();
            e->holdCases = SingleStepList();
        }
        return e;
    }
    case 1:
        return std::make_unique<NonPropCyclic>();
    case 2:
        return std::make_unique<TransientEvent>();
    case 3: {
        auto e = std::make_unique<SpectrumEvent>();
        if (singleStep) {
            // The count is set first so that spectrumCases[0] exists when it is assigned.
            e->SetNumSpectra(1);
            e->spectrumCases[0] = SingleStepList();
        }
        return e;
    }
    case 4: {
        auto e = std::make_unique<HoldEvent>();
        // The hold time is left at its default, so even with the single step filled in the user
        // still has to enter a time.
        e->hasHold = true;
        if (singleStep) e->holdCases = SingleStepList();
        return e;
    }
    case 5:
        return std::make_unique<ScheduleEvent>();
    case 6:
        return std::make_unique<DynamicPairEvent>();
    case 7:
        return std::make_unique<LowCycleRevEvent>();
    case 8:
        return std::make_unique<CAHighCycleEvent>();
    case 9:
        return std::make_unique<RCHighCycleEvent>();
    case 10:
        return std::make_unique<MultiSpectraEvent>();
    default:
        return nullptr;
    }
}

}  // namespace KelLoad
