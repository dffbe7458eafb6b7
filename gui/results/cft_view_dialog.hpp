#pragma once
// CFTViewDialog: the crack-face traction viewer. Colour bands of one traction component (or of
// the traction magnitude) on every crack-face element face that an outside stress field was
// mapped onto, over the model's exterior mesh, with a ten-box legend, in a 3-D view of its own
// beside a column of options. Every change of an option redraws the whole scene; the drawing
// itself is toolkit-free (DrawCftView).
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/results/models/views/mesh_displayer.hpp"
#include "gui/results/models/views/viewer_drawing.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/tractions/resid_elem_tract.hpp"
#include "records/views/view_camera_set.hpp"

class KELCanvas;
class KELEnableGroupObs;
class KELViewOptPanel;

class CFTViewDialog : public FX::FXHorizontalFrame,
                      public BoolObserver,
                      public IntObserver,
                      public DoubleObserver,
                      public MeshDisplayer {
    FXDECLARE(CFTViewDialog)

protected:
    CFTViewDialog();

public:
    enum {
        ID_CANVAS = FX::FXHorizontalFrame::ID_LAST,
        ID_CENTER_NODE,
        ID_LAST,
    };
    /// The tag the lower and upper thresholds are observed with.
    static constexpr int kThresholdTag = 1;

    /// `model` is the core's current FE model (not owned); the panel fills its parent.
    CFTViewDialog(FX::FXComposite* parent, const ViewCameraSet& view, const KTools::FemModel* model,
                  FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0);
    ~CFTViewDialog() override;
    CFTViewDialog(const CFTViewDialog&) = delete;
    CFTViewDialog& operator=(const CFTViewDialog&) = delete;

    /// A deep copy of the mapped faces and the description of the field they came from; called
    /// before the window is created.
    void SetTractionData(const KTools::List<ResidElemTract>& faces, const KTools::String& meshFile,
                         const KTools::String& stressFile, int step, int substep, double scale, int analysisCode);

    /// Surface, geometry, the first drawing, then ready. The camera stays the one handed in.
    void create() override;

    /// Clears the display and draws outline, mesh, labels and bands by the options, then renders.
    void Redraw();

    KTools::Vec3D NodePosition(int nodeId) const override;

    void Update(bool value, int tag) override;
    void Update(int value, int tag) override;
    void Update(double value, int tag) override;

    long onPaintCanvas(FX::FXObject*, FX::FXSelector, void*);
    /// "Center on node": moves the camera onto the shown label of the node id, or reports
    /// "Node Error" when no such label is drawn.
    long onCmdCenterNode(FX::FXObject*, FX::FXSelector, void*);

    KELCanvas* GetCanvas() const { return canvas_; }
    KELViewOptPanel* GetViewPanel() const { return viewPanel_; }
    bool Ready() const { return ready_; }
    /// The view record handed in at construction.
    const ViewCameraSet& InitialView() const { return view_; }

    // The mapped faces and their source.
    KTools::List<ResidElemTract> tractions;
    bool tractionsSet = false;
    KTools::String meshFile;
    KTools::String stressFile;
    int step = 0;
    int substep = -1;
    double scale = 1.0;
    int analysisCode = 0;

    // The options.
    ObsInt component{3};  ///< 0 x, 1 y, 2 z, 3 magnitude
    ObsBool meshOverlay{true};
    ObsBool nodeLabels{false};
    ObsBool outline{false};
    ObsBool customThresholds{false};
    ObsDouble lower{0.0};
    ObsDouble upper{1.0};
    ObsInt nodeId{0};
    ObsInt meshColourValue{0};  ///< 0 black, 1 white

private:
    void BuildWidgets();
    void Changed();

    ViewCameraSet view_;
    KELCanvas* canvas_ = nullptr;
    KELViewOptPanel* viewPanel_ = nullptr;
    bool ready_ = false;
    bool busy_ = false;
    std::unique_ptr<KELEnableGroupObs> meshGroup_;
    std::unique_ptr<KELEnableGroupObs> labelGroup_;
    std::unique_ptr<KELEnableGroupObs> customGroup_;
};
