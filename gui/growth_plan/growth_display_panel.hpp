#pragma once
// The "Disp" page of the grow-one-step wizard: how far the fronts of the last crack step will
// advance for the increment the user chooses (a distance or a number of cycles), with the
// estimates of the cycles and time the step takes, and one grow flag and factor per front. Every
// change of a setting recomputes the extensions (GrowthExtensions) on the wizard's copies; a
// growth error met while the user edits is shown through the UI prompter and leaves the page
// invalid with its previous extensions, never unwinding through the toolkit. When a computation
// takes longer than an observer call may (long spectra), the next change is computed once from an
// idle chore instead. The page reaches the application only through its host (GrowthPageHost),
// which the command opening the wizard supplies.
#include <functional>
#include <memory>

#include <fx.h>

#include "gui/base/observed/obs_check_list.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_plan/options/fitting_options.hpp"
#include "gui/growth_plan/grow_now_wizard.hpp"
#include "gui/growth_plan/models/growth_extensions.hpp"
#include "gui/growth_plan/models/new_front_fit.hpp"
#include "gui/growth_plan/options/new_front_preview.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/prefs/kel_gl_panels.hpp"

class FlawGeometry;
class GrowthDisplayPanel;
class KELChkFloatList;
class LoadStepMap;
class KELFloatFieldObs;
class KELRadioButtonObs;

/// What the page reaches of the application, which stands above it: the command that opens the
/// wizard supplies it. Without one, "Show SIF's" stays disabled and "Edit growth params" works
/// without load steps.
class GrowthPageHost {
public:
    virtual ~GrowthPageHost() = default;
    /// The core's load-step map, built from the FE model and the results when the core has none
    /// yet (null: none).
    virtual const LoadStepMap* LoadSteps() = 0;
    /// The enabled analysis codes and the model's analysis code, for the load-step editors.
    virtual int AnalysisCodes() = 0;
    virtual int ModelCode() = 0;
    /// Opens, modally, the window "Stress intensity factors" on the page's crack history, with
    /// the page's display and view camera and the core's SIF settings.
    virtual void ShowSifs(GrowthDisplayPanel& page) = 0;
};

class GrowthDisplayPanel : public KELGlWizardPanel, public FittingOptionsMixin, public DoubleObserver, public BoolObserver, public IntObserver,
                           public CheckListObserver<double> {
    FXDECLARE(GrowthDisplayPanel)
protected:
    GrowthDisplayPanel();

public:
    enum {
        ID_EDIT_PARAMS = FX::FXVerticalFrame::ID_LAST + 40,
        ID_SHOW_SIFS,
        ID_RECOMPUTE_CHORE,
        ID_PLOT_FIRST,  ///< the four plot buttons: ID_PLOT_FIRST + FittingOptionsMixin::PlotCommand
        ID_PLOT_LAST = ID_PLOT_FIRST + 3,
    };

    /// The change tags of the page's observed values.
    enum Tag : int {
        kTagMarkerSize = 7,
        kTagMode = 13,
        kTagExtension = 14,
        kTagScaleNode = 15,
        kTagCycles = 16,
        kTagStartCycle = 17,
        kTagTime = 18,
        kTagStartTime = 20,
        kTagShowCrackGeometry = 21,
    };

    /// `history` and `fitter` are the wizard's copies, `model` the core's FE model (not owned);
    /// `fronts` is the number of fronts of the last crack step.
    GrowthDisplayPanel(FX::FXComposite* parent, GrowNowWizard* wizard, DisplayObject* display,
                       NodeCoordHandler* nodeCoordHandler, CrackGrowth* historyArg, FlawFront* fitterArg,
                       KTools::FemModel* model, int fronts);
    ~GrowthDisplayPanel() override;

    void create() override;

    // Page operations.
    /// The camera of the wizard's view record, then the preview refresh.
    void Activate() override;
    /// Next or Back: the page's camera into the wizard's view record.
    void Apply() override;
    void LeaveBackwards() override;
    /// Also false while a change waits for its idle computation.
    bool IsValid() override;
    bool Verify() override { return true; }
    bool ConfirmCancel() override { return true; }
    int NextPage() override { return 0; }

    /// Loads the parameters and step values and runs the first computation (errors leave as the
    /// core's codes, for the growth command).
    bool LoadGrowthParams(const GrowthParams& params, const GrowthVariables& variables, int unitCode,
                          bool relativeRadius, double firstRadius);
    /// The growth factors from FRONT_MULT; recomputes (under the updating guard) when any
    /// factor differs from 1.
    void LoadGrowthFactors(const KTools::List<double>& frontMult);

    // Observer updates.
    void Update(double value, int tag) override;
    void Update(bool value, int tag) override;
    void Update(int value, int tag) override;
    void Update(ObsCheckList<double>* list, int kind, int index, double* value, bool checked) override;

    // Command messages and the paint.
    /// "Edit growth params": the growth-parameter wizard on the page's working parameters;
    /// Finish takes them back, recomputes and refreshes.
    long onCmdEditParams(FX::FXObject*, FX::FXSelector, void*);
    /// "Show SIF's": the host's window (disabled without a host).
    long onCmdShowSifs(FX::FXObject*, FX::FXSelector, void*);
    /// The plot and save buttons of the fitting group.
    long onCmdPlot(FX::FXObject*, FX::FXSelector, void*);
    /// The idle chore: the one computation of the change that waited for it.
    long onChoreRecompute(FX::FXObject*, FX::FXSelector, void*);
    /// First paint while the page is the wizard's current page: marked created, the new fronts
    /// fitted and drawn, the view fitted to the model.
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    /// The application's side (not owned; null: none). Enables "Show SIF's".
    void SetHost(GrowthPageHost* hostArg);
    GrowthPageHost* Host() const { return host; }
    /// The crack history the page works on (the wizard's copy; for the host's windows).
    CrackGrowth* History() const { return history; }

    /// The flaw whose outline "Crk Geom" draws (not owned; may be null).
    void SetFlawGeometry(const FlawGeometry* flawArg) { flaw = flawArg; }

    /// The growth factors as the computation takes them.
    GrowthFactorList Factors() const;

    GrowthExtensions extensions;
    NewFrontFitState fitState;
    KTools::List<bool> closedFronts;
    bool created = false;
    bool updating = false;
    bool fitFailed = false;
    bool previewDrawn = false;  ///< the new fronts have been fitted and drawn once
    bool painted = false;  ///< the first paint as the current page has fitted the view
    int markerType = 5;
    int frontCount = 0;

    ObsBool hasCycleRate;
    ObsBool hasTimeRate;
    ObsBool showCrackGeometry;
    ObsInt incrementMode;
    ObsDouble extension;
    ObsDouble scaleNode;
    ObsDouble cycles;
    ObsDouble elapsedTime;
    ObsDouble startCycle;
    ObsDouble startTime;
    ObsDouble endCycle;
    ObsDouble endTime;
    ObsDouble estimatedCycles;
    ObsDouble estimatedTime;
    ObsInt markerSize;
    ObsCheckList<double> growthFactors;

    // Handles into the widget tree (owned by it).
    KELRadioButtonObs* modeButtons[3] = {};
    KELFloatFieldObs* cyclesField = nullptr;
    KELFloatFieldObs* timeField = nullptr;
    KELFloatFieldObs* estimateFields[4] = {};  ///< estimated cycles, end cycle, estimated time, end time
    FX::FXLabel* cycleLabels[2] = {};
    FX::FXLabel* timeLabels[2] = {};
    KELChkFloatList* factorTable = nullptr;
    FX::FXButton* editParamsButton = nullptr;
    FX::FXButton* sifButton = nullptr;
    /// How "Display" shows one front's plot: the kit's modal x-y plot (tests put a recorder here).
    using PlotShow = std::function<void(FX::FXApp*, const KTools::List<KTools::UPair<double>>&,
                                        const KTools::List<KTools::UPair<double>>&, const KTools::String&,
                                        const KTools::String&, const KTools::String&)>;
    PlotShow plotShow = &GrowthDisplayPanel::ShowPlot;
    /// The changes that wait for the idle chore while the computation runs long.
    std::unique_ptr<IdleRecompute> idle;

private:
    static void ShowPlot(FX::FXApp* app, const KTools::List<KTools::UPair<double>>& raw,
                         const KTools::List<KTools::UPair<double>>& fit, const KTools::String& xLabel,
                         const KTools::String& yLabel, const KTools::String& title);
    /// The recomputation of a change: growth errors caught and shown, the page's values
    /// refreshed.
    void Recompute(const GrowthFactorList& factors);
    /// A change of a setting: recomputed and refreshed now, or from one idle chore when the
    /// computation runs long.
    void Changed(const GrowthFactorList& factors);
    /// The page's values from the computation's (under the updating guard).
    void ShowResults();
    /// The boxes the computation left, through the UI prompter.
    void ShowNotices();
    /// The fit and drawing of the new fronts after a change (nothing without a fitting record).
    void RefreshPreview();
    /// What the preview draws: the growth points of the last crack step and the grow flags.
    GrowthPreview::DrawInputs DrawData() const;
    /// The two shared ignored-points values show the first front's entries.
    void ShowIgnoredPoints();
    /// The factor table's rows from the growth-factor list.
    void ShowFactors();
    /// Choices, labels and placeholder texts after a load.
    void ShowChoices();

    GrowNowWizard* growWizard = nullptr;
    FlawFront* fitter = nullptr;
    const FlawGeometry* flaw = nullptr;
    CrackGrowth* history = nullptr;
    GrowthPageHost* host = nullptr;
};
