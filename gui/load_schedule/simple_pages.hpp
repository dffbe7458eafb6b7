#pragma once
// The cyclic, transient and hold pages of the simple load schedule wizard. Each page edits the
// wizard's SimpleScheduleData, lets Next (Finish) be pressed by the rules of simple_page_rules.hpp
// and, on the last page of its path, builds the schedule with those rules. Load-step pickers copy
// the picked list into the record whenever it changes and again on Apply.
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/load_schedule/models/simple_page_rules.hpp"
#include "ktools/base/list.hpp"
#include "records/base/load_step_map.hpp"

class FloatTable;
class LoadStepDisplay;

/// What every simple page keeps: the record, the wizard's map and the analysis-code mask, and the
/// enable groups it owns.
class SimplePageBase : public KELWizardPanel, public BoolObserver {
    FXDECLARE(SimplePageBase)
protected:
    SimplePageBase() {}

public:
    SimplePageBase(FX::FXComposite* parent, KelLoad::SimpleScheduleData* data, const LoadStepMap* map, int codeMask);
    ~SimplePageBase() override;

    /// A picker's changed flag (tag = picker index): the picked list into its record list.
    void Update(bool value, int tag) override;

    KelLoad::SimpleScheduleData* data = nullptr;
    const LoadStepMap* map = nullptr;
    int codeMask = 0;
    KTools::List<LoadStepDisplay*> pickers;  ///< in tag order
    KTools::List<LoadStepList*> targets;     ///< the record list of each picker

protected:
    /// A picker made in `parent`, given `target`'s list, the map and the code, observed.
    LoadStepDisplay* AddPicker(FX::FXComposite* parent, LoadStepList* target, bool multiple);
    /// The repeat group: count entry `width` wide after `label`, "Repeat FOREVER" below.
    void AddRepeatGroup(FX::FXComposite* parent, const char* title, const char* label, int width);
    /// Copies every picker's list into its record list.
    void TakePickedSteps();
    KELEnableGroupBase* Own(std::unique_ptr<KELEnableGroupBase> group);

private:
    KTools::List<std::unique_ptr<ObsBool>> flags_;
    KTools::List<std::unique_ptr<KELEnableGroupBase>> groups_;
};

class SimpConstAmpPanel : public SimplePageBase {
    FXDECLARE(SimpConstAmpPanel)
protected:
    SimpConstAmpPanel() {}

public:
    SimpConstAmpPanel(FX::FXComposite* parent, KelLoad::SimpleScheduleData* data, const LoadStepMap* map, int codeMask);
    bool IsValid() override;
    void Apply() override;
    int NextPage() override;
};

class SimpConstAmpSingle : public SimplePageBase {
    FXDECLARE(SimpConstAmpSingle)
protected:
    SimpConstAmpSingle() {}

public:
    SimpConstAmpSingle(FX::FXComposite* parent, KelLoad::SimpleScheduleData* data);
    bool IsValid() override;
    void Apply() override;
};

class SimpConstAmpMult : public SimplePageBase, public IntObserver {
    FXDECLARE(SimpConstAmpMult)
protected:
    SimpConstAmpMult() {}

public:
    SimpConstAmpMult(FX::FXComposite* parent, KelLoad::SimpleScheduleData* data);
    ~SimpConstAmpMult() override;
    bool IsValid() override;
    void Apply() override;
    /// The number of blocks changed: the table's rows follow it.
    void Update(int value, int tag) override;
    using SimplePageBase::Update;

    ObsInt blocks{0};
    FloatTable* table = nullptr;

private:
    bool built_ = false;
};

class NonPropConstAmpPanel : public SimplePageBase {
    FXDECLARE(NonPropConstAmpPanel)
protected:
    NonPropConstAmpPanel() {}

public:
    NonPropConstAmpPanel(FX::FXComposite* parent, KelLoad::SimpleScheduleData* data, const LoadStepMap* map,
                         int codeMask);
    bool IsValid() override;
    void Apply() override;
};

class LoadSpectrumDisplay;

/// "simp_spectrum": load steps, the spectrum through its display, and the passes.
class SimpleSpectrumPanel : public SimplePageBase {
    FXDECLARE(SimpleSpectrumPanel)
protected:
    SimpleSpectrumPanel() {}

public:
    SimpleSpectrumPanel(FX::FXComposite* parent, KelLoad::SimpleScheduleData* data, const LoadStepMap* map,
                        int codeMask);
    ~SimpleSpectrumPanel() override;
    /// Tag 1: the display's spectrum into the record; the pickers as on every page.
    void Update(bool value, int tag) override;
    bool IsValid() override;
    void Apply() override;

    ObsBool spectrumChanged{false};
    LoadSpectrumDisplay* display = nullptr;
};

/// The transient and hold pages share their temperature group and its file dialog.
class SimpleTempPage : public SimplePageBase {
    FXDECLARE(SimpleTempPage)
protected:
    SimpleTempPage() {}

public:
    enum { ID_UPDATE_FILE = SimplePageBase::ID_LAST, ID_LAST };

    SimpleTempPage(FX::FXComposite* parent, KelLoad::SimpleScheduleData* data, const LoadStepMap* map, int codeMask);

    /// Runs the temperature-file dialog; the file text shows "<temperature file>/<mesh file>".
    long onCmdUpdateFile(FX::FXObject*, FX::FXSelector, void*);
    void RunFileDialog();

    FX::FXTextField* fileText = nullptr;

protected:
    /// The check group box and its lines; `hold` selects the hold page's choices.
    void AddTemperatureGroup(FX::FXComposite* parent, bool hold);
};

class SimpleTransientPanel : public SimpleTempPage {
    FXDECLARE(SimpleTransientPanel)
protected:
    SimpleTransientPanel() {}

public:
    SimpleTransientPanel(FX::FXComposite* parent, KelLoad::SimpleScheduleData* data, const LoadStepMap* map,
                         int codeMask);
    bool IsValid() override;
    void Apply() override;
};

class SimpleHoldTimePanel : public SimpleTempPage {
    FXDECLARE(SimpleHoldTimePanel)
protected:
    SimpleHoldTimePanel() {}

public:
    SimpleHoldTimePanel(FX::FXComposite* parent, KelLoad::SimpleScheduleData* data, const LoadStepMap* map,
                        int codeMask);
    bool IsValid() override;
    void Apply() override;
};
