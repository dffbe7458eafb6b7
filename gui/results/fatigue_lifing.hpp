#pragma once
// The fatigue life prediction dialog: it integrates the crack growth rate over the load schedule
// from one growth step of a history to the next, on its own copies of the history and the growth
// parameters, and shows the life as a plot and a short summary. Its rules (the data checks, the
// integration's outcome and summary, the plot curves, the progress reporter) are toolkit-free
// in models/; this file holds the windows over them.
#include <functional>
#include <memory>

#include <fx.h>

#include "fracture/growth/step_integrator.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/base/overlay_handlers.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/plots/plot_manager.hpp"
#include "gui/results/models/life/life_data_checks.hpp"
#include "gui/results/models/life/life_progress.hpp"
#include "ktools/base/list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/growth/growth_params.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/views/view_camera_set.hpp"

namespace KCore {
class KELCore;
}
namespace KTools {
class MaterialTable;
}
class DisplayObject;
class FlawGeometry;
class KELCanvas;
class KELMXYPlot;
class KELViewOptPanel;
class KELProgressDialog;
class KELTextBox;
class Units;

/// The cycle-by-cycle progress window: the growth-step and front-point bars, the cumulative
/// cycles and "Cancel".
class CXCProgress : public FX::FXDialogBox {
    FXDECLARE(CXCProgress)

public:
    enum { ID_CANCEL_CYCLES = FX::FXDialogBox::ID_LAST, ID_LAST };

    explicit CXCProgress(FX::FXWindow* owner);
    ~CXCProgress() override;

    /// Shows `cycles` grouped with the separator, handles pending events; false once cancelled.
    bool ShowCycles(long long cycles);
    long onCancel(FX::FXObject*, FX::FXSelector, void*);

    FX::FXProgressBar* stepBar = nullptr;
    FX::FXProgressBar* pointBar = nullptr;
    FX::FXTextField* cyclesField = nullptr;
    bool cancelled = false;
    char separator = ',';

protected:
    CXCProgress() = default;
};

/// The progress of one life integration over real windows: the plain progress dialog or the
/// cycle window, owned by the reporter and deleted with it.
class IntProgress : public IntProgressLogic {
public:
    explicit IntProgress(FX::FXWindow* owner);
    ~IntProgress() override;
    IntProgress(const IntProgress&) = delete;
    IntProgress& operator=(const IntProgress&) = delete;

    CXCProgress* CycleWindow() const;
    KELProgressDialog* PlainDialog() const;
};

/// The advanced options page: the step the integration starts from and the band of normalized
/// front positions averaged into each step's life.
class LifingAdvancedPanel : public KELDialogPanel {
    FXDECLARE(LifingAdvancedPanel)

public:
    explicit LifingAdvancedPanel(FX::FXComposite* parent);

    bool IsValid() override;

    ObsInt startStep;
    int lastStep = 0;
    ObsDouble lowerBound;
    ObsDouble upperBound;

protected:
    LifingAdvancedPanel() = default;
};

class FatigueLifing : public FX::FXHorizontalFrame,
                      public IntObserver,
                      public BoolObserver,
                      public MeshOnOffHandler,
                      public CrackFrontOnOffHandler,
                      public TemplateOnOffHandler {
    FXDECLARE(FatigueLifing)

public:
    /// The decorations of the window that holds the dialog: it is resized (the view and the plot
    /// take the room) and closed by the window manager's close button as by Escape.
    static constexpr FX::FXuint kWindowDecor = FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE | FX::DECOR_CLOSE;

    enum {
        ID_READ_SIF = FX::FXHorizontalFrame::ID_LAST,
        ID_SET_PARAMS,
        ID_READ_PARAMS,
        ID_SAVE_PARAMS,
        ID_DEFINE_PATH,
        ID_DATA_TABLE,
        ID_FRONT_PLOTS,
        ID_ADVANCED,
        ID_LAST
    };

    /// The integration the dialog runs: over its context into the records, reporting to the
    /// status; answers the integrator's code. Tests put in one of their own.
    using Integration = std::function<int(KTools::List<IntegrationData>& records, IntegrationStatus* status)>;

    FatigueLifing(FX::FXComposite* parent, const CrackGrowth* history, const GrowthParams* params, const ViewCameraSet& view,
                  const Units* femUnits, const Units* displayUnits, DisplayObject* display, const FlawGeometry* flaw,
                  KCore::KELCore* core, bool flag, int codes, FX::FXuint opts = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    ~FatigueLifing() override;

    void create() override;

    /// The dialog's growth parameters, or null when it has none.
    GrowthParams* Params() const { return params.get(); }
    const CrackGrowth* History() const { return history.get(); }

    void ComputeLife();
    bool CheckLifeData();
    void IntegrateLife();
    void UpdateButtons();
    void Replot();
    KTools::String PassUnitName() const;
    KTools::String QuantityName() const;

    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;

    // The crack-front view.
    void SetMeshOn(bool on, bool redraw) override;
    void SetFrontsOn(bool on, bool redraw) override;
    void SetTemplateOn(bool on, bool redraw) override;
    void DrawFronts();
    void DrawInitialFinalFronts();
    void DrawHighlights();
    long onDefinePath(FX::FXObject*, FX::FXSelector, void*);
    long onDataTable(FX::FXObject*, FX::FXSelector, void*);
    long onCrackFrontPlots(FX::FXObject*, FX::FXSelector, void*);

    long onReadSifData(FX::FXObject*, FX::FXSelector, void*);
    long onSetParameters(FX::FXObject*, FX::FXSelector, void*);
    long onReadParameters(FX::FXObject*, FX::FXSelector, void*);
    long onSaveParameters(FX::FXObject*, FX::FXSelector, void*);
    long onAdvancedOptions(FX::FXObject*, FX::FXSelector, void*);

    std::unique_ptr<CrackGrowth> history;
    std::unique_ptr<GrowthParams> params;
    ViewCameraSet view;
    DisplayObject* display = nullptr;  ///< the main window's display, not owned; null without one
    bool hasMainDisplay = false;
    std::unique_ptr<DisplayObject> viewDisplay;  ///< what the dialog's canvas shows: its own copy
    const FlawGeometry* flaw = nullptr;  ///< not owned
    KCore::KELCore* core = nullptr;    ///< not owned; may be null
    std::unique_ptr<KTools::MaterialTable> materials;
    int femUnits = 0;
    int displayUnits = 0;
    bool flag = false;
    int codes = 0;
    LoadStepMap loadStepMap;

    KTools::List<IntegrationData> records;
    int resultCode = 0;
    SifPathParams path;
    KTools::List<KTools::Vec3D> pathPoints;
    int startStep = 0;
    double lowerBound = 0.075, upperBound = 0.925;
    bool paramsModified = false;
    bool paramsSaved = false;
    ObsBool paramsComplete;
    ObsBool flawHasFronts;
    ObsBool lifeComputed;
    ObsInt plottedQuantity;
    ObsInt abscissa;
    ObsBool depthCheckAvailable;
    ObsBool checkDepth;
    ObsDouble maxDepth;
    int stepCount = 0;
    int selectedStep = 0;
    /// True while an integration runs: every command of the dialog is refused then, since the
    /// progress window handles events and the history and parameters are in use.
    bool integrating = false;
    Integration integration;  ///< empty: the step integrator over the dialog's context

    FX::FXButton* readSifButton = nullptr;
    FX::FXButton* setParamsButton = nullptr;
    FX::FXButton* readParamsButton = nullptr;
    FX::FXButton* saveParamsButton = nullptr;
    FX::FXRadioButton* pathRadio = nullptr;
    FX::FXButton* defineButton = nullptr;
    FX::FXCheckButton* depthCheck = nullptr;
    FX::FXLabel* depthLabel = nullptr;
    FX::FXTextField* depthField = nullptr;
    KELCanvas* canvas = nullptr;
    KELViewOptPanel* viewPanel = nullptr;
    KELMXYPlot* plot = nullptr;
    KELTextBox* summary = nullptr;
    /// The life plot's menu bar (image export, axis formats, labels) above the plot, the plot its
    /// only entry. A member, so that it deletes its bar before the plot column goes.
    PlotManager plotManager;
    FX::FXIcon* marker = nullptr;

protected:
    FatigueLifing() = default;

private:
    void BuildControls();
    void ShowBox(const LifeBox& box);
    KTools::String lastBoxText;  ///< the text of the last box shown by the current computation
    void SetMarker(FX::FXButton* button, bool on);
    bool ParametersComplete(bool needMap) const;
    void GiveHistoryMap();
    void ShowPlot(const struct LifePlot& life);
    SurfaceDepth BuildSurfaceDepth();

    KTools::List<std::unique_ptr<KELEnableGroupBase>> groups_;
    std::shared_ptr<void> surfaceTree_;  ///< the model surface search tree, built on first need
};

/// The 17 by 16 marker icon (an arrow pointing at the label before it), drawn in code.
FX::FXIcon* MakeLifeMarkerIcon(FX::FXApp* app, bool doubled);
