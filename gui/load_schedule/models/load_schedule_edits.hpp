#pragma once
// The general load schedule editor's rules, free of any toolkit: which tree commands a selected
// event allows, the commands themselves over the event tree of a fatigue load schedule (the
// tree view mirrors each in its items), the event-type choices and the new events they make,
// the colour of each event type's mark and the count check of the number-of-spectra entry.
// The events belong to their schedule; everything here works on the caller's tree in place.
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"

namespace KelLoad {

/// Which of the tree view's seven buttons a selected event allows; all false with none.
struct TreeButtonStates {
    bool add = false;
    bool remove = false;
    bool duplicate = false;
    bool moveUp = false;
    bool moveDown = false;
    bool moveOut = false;
    bool moveIn = false;

    bool operator==(const TreeButtonStates&) const = default;
};

TreeButtonStates TreeButtonsFor(const LoadEvent* event);

/// Appends `event` as the last child of `group`; answers it (now owned by the group).
LoadEvent* AddEventUnder(LoadEvent& group, std::unique_ptr<LoadEvent> event);
/// Takes `event` and its children out of the tree (destroying them); nothing for the root.
void DeleteEvent(LoadEvent& event);
/// Inserts a full copy of `event` (children included, each keeping its event number) just
/// before it under the same parent; answers the copy, or null for the root.
LoadEvent* DuplicateEvent(LoadEvent& event);
/// The moves of the tree view; each does nothing where its button would be disabled.
void MoveEventUp(LoadEvent& event);
void MoveEventDown(LoadEvent& event);
void MoveEventOut(LoadEvent& event);
void MoveEventIn(LoadEvent& event);

/// True when every event of the tree under (and including) `root` is complete.
bool TreeComplete(const LoadEvent& root);

/// The mark colour of an event type index (red, green, blue); false for 11 or more.
bool TypeColour(int typeIndex, unsigned char& red, unsigned char& green, unsigned char& blue);

/// The model has exactly one load step, without sub-steps.
bool HasSingleLoadStep(const LoadStepMap& map);
/// The one-item list of load step 1 used for new events of a single-step model.
LoadStepList SingleStepList();

/// One choice of the "Event type" dialog.
struct EventTypeChoice {
    KTools::String label;  ///< untranslated
    int value = 0;
    bool enabled = true;
};

/// The choices under a parent of type bit `parentType`, top to bottom.
KTools::List<EventTypeChoice> EventTypeChoices(int parentType, bool singleStep);
/// The preset choice under such a parent.
int EventTypePreset(int parentType);
/// A new event of the chosen value with the editor's defaults; null for an unknown value.
std::unique_ptr<LoadEvent> MakeEvent(int value, bool singleStep);

/// The number-of-spectra entry is acceptable (a spectrum event keeps at least one spectrum).
inline bool NumSpectraAcceptable(int n) { return n >= 1; }

}  // namespace KelLoad
