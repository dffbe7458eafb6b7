#pragma once
// RespViewDialog: the response viewer. The model's surface mesh at its node positions or on the
// deformed geometry (the nodal displacements of one load case, or of all summed, times a
// magnification), optionally filled with one colour per material region, over the surface
// geometry reconstructed from the mesh (solid and outline), with node labels and centring on a
// node, in a 3-D view of its own beside a column of options. The drawing is toolkit-free
// (RespViewDrawing); every change of an option redraws the whole scene.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/results/models/views/mesh_displayer.hpp"
#include "gui/results/models/views/viewer_drawing.hpp"
#include "records/views/view_camera_set.hpp"

namespace KTools {
class FemResults;
}
class KELCanvas;
class KELEnableGroupObs;
class KELViewOptPanel;

class RespViewDialog : public FX::FXHorizontalFrame,
                       public BoolObserver,
                       public IntObserver,
                       public DoubleObserver,
                       public MeshDisplayer {
    FXDECLARE(RespViewDialog)

protected:
    RespViewDialog();

public:
    enum {
        ID_CANVAS = FX::FXHorizontalFrame::ID_LAST,
        ID_CENTER_NODE,
        ID_LOAD_CASE,
        ID_LAST,
    };

    /// `model` and `results` are the core's (not owned; either may be null).
    RespViewDialog(FX::FXComposite* parent, const ViewCameraSet& view, const KTools::FemModel* model,
                   const KTools::FemResults* results, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                   FX::FXint w = 0, FX::FXint h = 0);
    ~RespViewDialog() override;
    RespViewDialog(const RespViewDialog&) = delete;
    RespViewDialog& operator=(const RespViewDialog&) = delete;

    /// Surface, geometry, the first drawing, the camera fitted to the model (and kept as the
    /// reset view), then ready.
    void create() override;

    /// Copies the option record into the observed values.
    void ApplyDefaults(const RespViewOptions& defaults = RespViewOptions());
    /// Clears the display and draws the scene of the options, then renders.
    void Redraw();

    KTools::Vec3D NodePosition(int nodeId) const override;

    void Update(bool value, int tag) override;
    void Update(int value, int tag) override;
    void Update(double value, int tag) override;

    long onPaintCanvas(FX::FXObject*, FX::FXSelector, void*);
    long onCmdCenterNode(FX::FXObject*, FX::FXSelector, void*);
    /// A load case chosen: item i gives load case i + 1 ("Sum" gives n + 1).
    long onCmdLoadCase(FX::FXObject*, FX::FXSelector, void*);

    KELCanvas* GetCanvas() const { return canvas_; }
    KELViewOptPanel* GetViewPanel() const { return viewPanel_; }
    FX::FXList* LoadCaseList() const { return loadCaseList_; }
    FX::FXRadioButton* MaterialButton() const { return materialButton_; }
    FX::FXTextField* MaterialField() const { return materialField_; }
    bool Ready() const { return ready_; }
    /// The view record handed in at construction.
    const ViewCameraSet& InitialView() const { return view_; }
    int LoadCases() const { return loadCases_; }
    const KTools::FemResults* Results() const { return results_; }

    ObsBool meshOverlay{true};
    ObsBool nodeLabels{false};
    ObsBool deformed{false};
    ObsInt regionMode{0};
    ObsBool solid{true};
    ObsBool outline{false};
    ObsBool regionColours{false};
    ObsDouble magnification{0.0};
    ObsInt loadCase{1};
    ObsInt materialId{-1};
    ObsInt nodeId{0};
    ObsInt meshColourValue{0};  ///< 0 black, 1 white

private:
    void BuildWidgets();
    void Changed();

    ViewCameraSet view_;
    const KTools::FemResults* results_ = nullptr;
    int loadCases_ = 0;
    KELCanvas* canvas_ = nullptr;
    KELViewOptPanel* viewPanel_ = nullptr;
    FX::FXList* loadCaseList_ = nullptr;
    FX::FXRadioButton* materialButton_ = nullptr;
    FX::FXTextField* materialField_ = nullptr;
    bool ready_ = false;
    bool drawing_ = false;
    std::unique_ptr<KELEnableGroupObs> meshGroup_;
    std::unique_ptr<KELEnableGroupObs> labelGroup_;
    std::unique_ptr<KELEnableGroupObs> deformedGroup_;
};
