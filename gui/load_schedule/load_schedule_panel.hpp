#pragma once
// The general load schedule editor: the schedule tree on top and, below it, the tabs that show
// and edit the event selected in the tree. It edits the tree's clone of the host's schedule, a
// copy of the host's growth parameters and a copy of its load-step map; only GetData hands them
// back, so a cancelled dialog leaves the host's records as they were. The page values and their
// write rules are KelLoad::LoadEventBindings; the tree commands KelLoad's tree rules.
#include <memory>

#include <fx.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/load_schedule/load_schedule_view.hpp"
#include "gui/load_schedule/models/load_event_bindings.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"

class KELCheckGroupBox;
class KELIntListBoxObs;
class KELRleIcon;
class LoadFactorTableDisplay;
class LoadSpectrumDisplay;
class LoadStepDisplay;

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

class LoadSchedulePanel : public KELDialogPanel, public IntObserver, public BoolObserver {
    FXDECLARE(LoadSchedulePanel)
protected:
    LoadSchedulePanel();

public:
    using Picker = KelLoad::LoadEventBindings::Picker;
    enum {
        ID_TREE = FX::FXHorizontalFrame::ID_LAST,
        ID_NUM_SPECTRA,  ///< "  Use multiple spectra  " and "Num spectra"
        ID_TEMP_UPDATE,  ///< the external temperature "Update"
        ID_LAST
    };
    /// The rows of the spectrum page's header.
    enum { kOneSpectrumRow = 0, kSeveralSpectraRow = 1 };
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
    /// The spectrum list box's choice: the page shows that spectrum's cases and spectrum.
    void Update(int value, int tag) override;
    /// The hold warning, and the changed flags of the pickers and the two displays.
    void Update(bool value, int tag) override;

    long onTreeSelected(FX::FXObject*, FX::FXSelector, void*);
    long onCmdNumSpectra(FX::FXObject*, FX::FXSelector, void*);
    long onCmdTempUpdate(FX::FXObject*, FX::FXSelector, void*);

    std::unique_ptr<FatigueLoadSchedule> ownSchedule;
    GrowthParams growthParams;
    LoadScheduleCreator* tree = nullptr;
    FX::FXTabBook* tabBook = nullptr;
    FX::FXSwitcher* eventPages = nullptr;
    int analysisCode = 0;
    LoadStepMap stepMap;
    KELRleIcon* warningIcon = nullptr;  ///< owned
    FX::FXLabel* holdWarningLabel = nullptr;
    KELCheckGroupBox* timeBox = nullptr;  ///< "Time dependent crack growth"; a hold event always is
    FX::FXTabItem* tabs[6] = {};
    bool allowCft = false;
    int codeMask = 0;
    std::unique_ptr<KelLoad::LoadEventBindings> pages;

    // The pages' pickers and displays, by what they write; the toolkit owns the widgets.
    LoadStepDisplay* pickers[KelLoad::LoadEventBindings::kNumPickers] = {};
    ObsBool pickerChanged[KelLoad::LoadEventBindings::kNumPickers];
    ObsBool spectrumChanged{false};
    ObsBool factorChanged{false};
    LoadSpectrumDisplay* spectrumDisplay = nullptr;
    LoadFactorTableDisplay* factorDisplay = nullptr;
    FX::FXSwitcher* spectrumHeader = nullptr;
    KELIntListBoxObs* spectrumList = nullptr;
    FX::FXButton* multipleButton = nullptr;
    FX::FXButton* numSpectraButton = nullptr;
    FX::FXTextField* tempFileField = nullptr;
    FX::FXButton* tempUpdateButton = nullptr;

private:
    void Build();
    LoadStepDisplay* AddPicker(FX::FXComposite* parent, Picker which, FX::FXuint options, bool cft);
    /// Fills every picker that shows a list or item of `event`.
    void FillPickers(const LoadEvent& event);
    /// The spectrum header after the number of spectra: its row and the list box's entries.
    void ShowSpectrumHeader();
    /// The spectrum picker and display show spectrum `index` (0-based) of the current event.
    void ShowSpectrumAt(int index);
    void ShowFactorTable(const LoadEvent& event);
};
