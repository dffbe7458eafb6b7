#pragma once
// The general load schedule editor: the schedule tree on top and, below it, the tabs that show
// and edit the event selected in the tree. It edits the tree's clone of the host's schedule, a
// copy of the host's growth parameters and a copy of its load-step map; only GetData hands them
// back, so a cancelled dialog leaves the host's records as they were. The page values and their
// write rules are KelLoad::LoadEventBindings; the tree commands KelLoad's tree rules.
#include <memory>

#include <fx.h>

#include "gui/kit/kel_dialog_box.hpp"
#include "gui/load_schedule/load_schedule_view.hpp"
#include "gui/load_schedule/models/load_event_bindings.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"

class KELRleIcon;

/// The view whose Add asks the user for the new event's type ("Event type").
class LoadScheduleCreator : public LoadScheduleView {
public:
    using LoadScheduleView::LoadScheduleView;
    std::unique_ptr<LoadEvent> CreateEvent(int parentType) override;

    const LoadStepMap* stepMap = nullptr;  ///< the editor's map; not owned
};

/// The "Event type" page: one radio per choice allowed under the parent.
class LoadEventSelectPanel : public KELDialogPanel {
    FXDECLARE(LoadEventSelectPanel)
protected:
    LoadEventSelectPanel() = default;

public:
    LoadEventSelectPanel(FX::FXComposite* parent, KELDataMixin* panelData, bool singleStep, int parentType,
                         FX::FXuint opts = 0);

    ObsInt eventType{0};
    KTools::List<FX::FXWindow*> choiceButtons;
};

class LoadSchedulePanel : public KELDialogPanel, public BoolObserver {
    FXDECLARE(LoadSchedulePanel)
protected:
    LoadSchedulePanel();

public:
    enum { ID_TREE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    /// The tab book's pages in order.
    enum TabIndex { kLoadStepsTab, kRepeatTab, kTemperatureTab, kTimeTab, kStaticTab, kOtherTab };
    /// The "Load steps" pages: n for type bit 2^n, then these.
    enum { kScheduleEventPage = 5, kNoEventPage = 11 };

    LoadSchedulePanel(bool allowCft, int codeMask, FX::FXComposite* parent, KELDataMixin* panelData,
                      FX::FXuint opts = 0);
    ~LoadSchedulePanel() override;

    void create() override;

    /// Takes copies of the host's records; a null schedule gives the empty one.
    void SetData(const FatigueLoadSchedule* schedule, const LoadStepMap& map, int analysisCode,
                 const GrowthParams& growthParams);
    /// Hands the edited records to the host: its schedule is replaced by a copy of the tree's.
    void GetData(std::unique_ptr<FatigueLoadSchedule>& schedule, GrowthParams& params, LoadStepMap& map) const;
    /// Fills the tabs from `event`.
    void ShowEvent(LoadEvent* event);

    bool IsValid() override;
    void Update(bool value, int tag) override;

    long onTreeSelected(FX::FXObject*, FX::FXSelector, void*);

    std::unique_ptr<FatigueLoadSchedule> ownSchedule;
    GrowthParams growthParams;
    LoadScheduleCreator* tree = nullptr;
    FX::FXTabBook* tabBook = nullptr;
    FX::FXSwitcher* eventPages = nullptr;
    int analysisCode = 0;
    LoadStepMap stepMap;
    KELRleIcon* warningIcon = nullptr;  ///< owned
    FX::FXLabel* holdWarningLabel = nullptr;
    FX::FXTabItem* tabs[6] = {};
    bool allowCft = false;
    int codeMask = 0;
    std::unique_ptr<KelLoad::LoadEventBindings> pages;

private:
    void Build();
};
