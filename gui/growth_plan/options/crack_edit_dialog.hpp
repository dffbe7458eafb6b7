#pragma once
// The crack geometry editor: a modal dialog with a "File" menu over a page with its own 3-D view
// (the model's exterior faces half transparent, the crack's features as switched), one row of
// two toggles per edit tool and the feature switches. The tools themselves (selection, preview,
// surface operations) are gui/growth_plan/models' CrackEditHandler objects; the page is their host:
// it starts and ends their runs, routes the view's button releases to the tool that picks, and
// shows every box and chooser they ask for through the UI prompter.
//
// EditGeomDialog owns its display; EditGeomPanel owns the surface being edited and the tools;
// MappedCrackPanel is the page of the "Circular crack parameters" dialog.
#include <memory>
#include <vector>

#include <fx.h>

#include "display/display_object.hpp"
#include "flaws/surface/crack_surface_mesh.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_plan/models/crack_edit_display.hpp"
#include "gui/growth_plan/models/crack_edit_tools.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_menued.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "records/views/view_camera_set.hpp"

class KELToggleButtonObs;
namespace KTools {
class FemModel;
class SearchTreeSpline;
}  // namespace KTools

class EditGeomPanel : public KELGlDialogPanel,
                      public KELView::MouseHandler,
                      public BoolObserver,
                      public DoubleObserver,
                      public CrackEditHost {
    FXDECLARE(EditGeomPanel)
protected:
    EditGeomPanel() = default;

public:
    enum {
        ID_CANCEL_TOOL = 300,
        ID_RESET,
        ID_READ_CRK,
        ID_SAVE_CRK,
        ID_SAVE_STL,
    };

    /// The display is the dialog's (not owned); the flaw and the tree stay the caller's.
    EditGeomPanel(FX::FXComposite* parent, const ViewCameraSet& view, DisplayObject* display,
                  const FlawGeometry* flaw, KTools::SearchTreeSpline* tree);
    ~EditGeomPanel() override;

    void create() override;

    // CrackEditHost
    void BeginTool(CrackEditHandler* tool, bool picking) override;
    void EndTool() override;
    void Inform(const KTools::String& title, const KTools::String& text) override;
    bool AskFrontFile(std::ifstream& in, KTools::String& path) override;
    bool AskCircle(double& radius, KTools::Vec3D& centre) override;
    KELView::Color Highlight(int which) const override;

    /// A new surface from the starting flaw replaces the current one.
    void ResetGeometry();
    /// Redraws the feature groups (nothing while the page is being built).
    void UpdateDisplay();
    /// The surface being edited becomes `surface`.
    void ReplaceMesh(std::unique_ptr<CrackSurfaceMesh> surface);
    /// The release at (x, y) as a pick of the active tool (the view's handler calls it).
    void PickAtPixel(int x, int y);

    // KELView::MouseHandler: press and motion do nothing; a release picks.
    void OnPress(int, unsigned int, int, int) override {}
    void OnMotion(int, unsigned int, int, int, int, int) override {}
    void OnRelease(int button, unsigned int state, int x, int y) override;

    /// Tag 0: " face kinks " (checked when switched on); -1: the other switches.
    void Update(bool value, int tag) override;
    /// The kink angle.
    void Update(double value, int tag) override;

    CrackFeatureFlags Flags() const;

    long onCmdCancelTool(FX::FXObject*, FX::FXSelector, void*);
    long onCmdReset(FX::FXObject*, FX::FXSelector, void*);
    long onCmdReadCrk(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveCrk(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveStl(FX::FXObject*, FX::FXSelector, void*);

    CrackSurfaceMesh* mesh = nullptr;           ///< owned
    const FlawGeometry* startingFlaw = nullptr; ///< not owned
    KTools::SearchTreeSpline* surfaceTree = nullptr;
    CrackEditHandler* activeTool = nullptr;
    std::vector<std::unique_ptr<CrackEditHandler>> tools;
    std::vector<KELToggleButtonObs*> startButtons;
    std::vector<KELToggleButtonObs*> applyButtons;
    std::unique_ptr<KELEnableGroupObs> stretchGroup;
    FX::FXCursor* pickCursor = nullptr;  ///< owned
    FX::FXCursor* savedCursor = nullptr;
    bool picking = false;
    FX::FXMatrix* toolMatrix = nullptr;
    FX::FXButton* cancelButton = nullptr;
    FX::FXButton* resetButton = nullptr;
    ObsBool showEdges{true};
    ObsBool showFaces{false};
    ObsBool showVertexIds{false};
    ObsBool showFaceIds{false};
    ObsBool showFronts{true};
    ObsBool showNormals{false};
    ObsBool showBoundary{false};
    ObsBool showGaps{false};
    ObsBool showKinks{false};
    ObsDouble kinkAngle{165.0};
    CrackHighlights highlights;
    bool building = true;

private:
    void Warn(const char* title, const char* text);
    ObsRegistrations registrations_;
};

class EditGeomDialog : public KELMenuedDialog {
    FXDECLARE(EditGeomDialog)
protected:
    EditGeomDialog() {}

public:
    /// The model, the flaw and the search tree stay the caller's; the page edits its own surface
    /// built from the flaw.
    EditGeomDialog(FX::FXWindow* owner, const FX::FXString& title, const ViewCameraSet& view,
                   const KTools::FemModel* uncracked, const FlawGeometry* flaw, KTools::SearchTreeSpline* tree);
    ~EditGeomDialog() override;

    /// The page's surface as a flaw (made afresh at each call, kept by the dialog).
    const FlawGeometry* GetFlaw();

    ViewCameraSet view;
    const KTools::FemModel* uncracked = nullptr;  ///< not owned
    KTools::SearchTreeSpline* tree = nullptr;     ///< not owned
    std::unique_ptr<DisplayObject> ownDisplay;
    EditGeomPanel* panel = nullptr;
    std::unique_ptr<FlawGeometry> edited;
};

class MappedCrackPanel : public KELDialogPanel {
    FXDECLARE(MappedCrackPanel)
protected:
    MappedCrackPanel() = default;

public:
    MappedCrackPanel(FX::FXComposite* parent, KELDataMixin* data);

    ObsDouble radius{0.0};
    ObsDouble centreX{0.0};
    ObsDouble centreY{0.0};
    ObsDouble centreZ{0.0};
};
