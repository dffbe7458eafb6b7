#pragma once
// The schedule tree view: a private clone of a fatigue load schedule shown as a tree list, one
// item per event (its one-line description and a colour mark of its type, or the incomplete
// mark), with the seven buttons that add, delete, duplicate and move events. The tree commands
// and button rules are KelLoad's; every command changes the clone first and then the matching
// items. The view owns its clone and its icons; items only point at the clone's events.
#include <memory>

#include <fx.h>

#include "ktools/base/list.hpp"
#include "records/growth/fatigue_load_schedule.hpp"

class KELRleIcon;
class KELSolidIcon;

/// An item of the schedule tree: its data pointer is its event (not owned).
class LoadScheduleViewItem : public FX::FXTreeItem {
    FXDECLARE(LoadScheduleViewItem)
protected:
    LoadScheduleViewItem() = default;

public:
    LoadScheduleViewItem(const FX::FXString& text, FX::FXIcon* typeIcon, FX::FXIcon* incompleteIcon, LoadEvent* event);
    /// Shows the type icon (complete) or the incomplete mark; true when the icon changed.
    bool SetComplete(bool isComplete);
    LoadEvent* Event() const { return static_cast<LoadEvent*>(getData()); }

    bool complete = true;
    FX::FXIcon* typeIcon = nullptr;        ///< not owned; null for a type without a mark
    FX::FXIcon* incompleteIcon = nullptr;  ///< not owned
};

class LoadScheduleView : public FX::FXPacker {
    FXDECLARE(LoadScheduleView)
protected:
    LoadScheduleView() = default;

public:
    enum {
        ID_TREE = FX::FXPacker::ID_LAST,
        ID_ADD,
        ID_DELETE,
        ID_DUPLICATE,
        ID_MOVE_UP,
        ID_MOVE_DOWN,
        ID_MOVE_OUT,
        ID_MOVE_IN,
        ID_RELABEL,
        ID_LAST
    };

    LoadScheduleView(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                     FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                     FX::FXint pl = FX::DEFAULT_SPACING, FX::FXint pr = FX::DEFAULT_SPACING,
                     FX::FXint pt = FX::DEFAULT_SPACING, FX::FXint pb = FX::DEFAULT_SPACING);
    ~LoadScheduleView() override;

    void create() override;

    /// The view's schedule becomes a new clone of `source`; the selection is cleared and the
    /// items rebuilt.
    void SetSchedule(const FatigueLoadSchedule& source);
    /// Brings labels and marks up to date; true when every event is complete.
    bool RefreshLabels();
    /// The new event that Add puts under the current event (whose type bits are given); owned
    /// by the caller. The view itself makes none.
    virtual std::unique_ptr<LoadEvent> CreateEvent(int parentType);

    /// Selects the item of `event` with notification, as a click does.
    void SelectEvent(const LoadEvent* event);
    /// The item of `event`, or null.
    LoadScheduleViewItem* ItemOf(const LoadEvent* event) const;

    long onTreeSelected(FX::FXObject*, FX::FXSelector, void*);
    long onTreeDeselected(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAdd(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDelete(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDuplicate(FX::FXObject*, FX::FXSelector, void*);
    long onCmdMove(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRelabel(FX::FXObject*, FX::FXSelector, void*);

    std::unique_ptr<FatigueLoadSchedule> schedule;
    FX::FXTreeList* tree = nullptr;
    LoadScheduleViewItem* currentItem = nullptr;
    LoadEvent* currentEvent = nullptr;
    KTools::List<KELSolidIcon*> typeIcons;  ///< owned, by type index
    KELRleIcon* incompleteIcon = nullptr;   ///< owned
    KELRleIcon* arrowIcons[4] = {};         ///< owned: in, out, down, up
    FX::FXButton* addButton = nullptr;
    FX::FXButton* deleteButton = nullptr;
    FX::FXButton* duplicateButton = nullptr;
    FX::FXButton* moveInButton = nullptr;
    FX::FXButton* moveOutButton = nullptr;
    FX::FXButton* moveDownButton = nullptr;
    FX::FXButton* moveUpButton = nullptr;

private:
    LoadScheduleViewItem* NewItem(LoadEvent* event);
    /// Appends the items of `event`'s children (recursively) under `item`.
    void AppendChildren(LoadScheduleViewItem* item, LoadEvent* event);
    void UpdateButtons();
    void Notify(FX::FXSelType type, void* item);
};
