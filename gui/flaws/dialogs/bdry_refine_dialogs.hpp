#pragma once
// The refinement dialogs of the shape pages' "Advanced Geometry" buttons. Each is built on the
// opener's stack, run modally through the UI prompter and destroyed afterwards; it changes
// nothing outside itself, and the opener reads the chosen `level` (and, for the draft angle
// page, the side and the angle) after Accept.
//   BdryRefineDialog  the crack outline in the crack plane for a refinement level, raised step
//                     by step ("Refine") or returned to the opening level ("Reset");
//   FlawAdvGeomDialog the patch edges of a flaw surface, whose own copy is subdivided step by
//                     step, or replaced by a fresh copy of the flaw it was opened with;
//   DraftAnglePanel   the page of the "Draft Angle" dialog of the thick ellipse notch.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/flaws/models/bdry_gen.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"

class DisplayObject;
class FlawGeometry;
class KELCanvas;
class KEL2DViewController;

class BdryRefineDialog : public FX::FXDialogBox {
    FXDECLARE(BdryRefineDialog)
protected:
    BdryRefineDialog() = default;

public:
    /// The boundary generators (plain values, see bdry_gen.hpp).
    using BdryGen = ::BdryGen;
    enum { ID_REFINE = 63, ID_RESET = 64 };

    /// `generator` is not owned: the opener keeps it alive while the dialog exists.
    BdryRefineDialog(FX::FXWindow* owner, int level, BdryGen* generator);
    ~BdryRefineDialog() override;
    BdryRefineDialog(const BdryRefineDialog&) = delete;
    BdryRefineDialog& operator=(const BdryRefineDialog&) = delete;

    /// The toolkit's create, then the first drawing fitted into the view.
    void create() override;
    /// The generator's outlines at `level` as group "bdry_refine".
    void DrawOutline();

    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdRefine(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdReset(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    bool drawn = false;
    int level = 1;
    int opening_level = 1;
    BdryGen* generator = nullptr;  ///< not owned
    std::unique_ptr<DisplayObject> display;
    FX::FXButton* refineButton = nullptr;
    FX::FXButton* resetButton = nullptr;
    KELCanvas* canvas = nullptr;
    std::unique_ptr<KEL2DViewController> viewController;

private:
    void DrawAndFit();
    void Render();
};

class FlawAdvGeomDialog : public FX::FXDialogBox {
    FXDECLARE(FlawAdvGeomDialog)
protected:
    FlawAdvGeomDialog() = default;

public:
    enum { ID_REFINE = 63, ID_RESET = 64 };

    /// `flaw` is not owned and never changed: the dialog refines a copy of its own.
    FlawAdvGeomDialog(FX::FXWindow* owner, const FlawGeometry* flaw, int level);
    ~FlawAdvGeomDialog() override;
    FlawAdvGeomDialog(const FlawAdvGeomDialog&) = delete;
    FlawAdvGeomDialog& operator=(const FlawAdvGeomDialog&) = delete;

    void create() override;
    /// The patch edges of `working_flaw` (three segments per edge) into the display's current group.
    void DrawPatchEdges();

    long onPaint(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdRefine(FX::FXObject* sender, FX::FXSelector sel, void* ptr);
    long onCmdReset(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    const FlawGeometry* flaw = nullptr;  ///< the flaw it was opened with (not owned)
    std::unique_ptr<FlawGeometry> working_flaw;
    int level = 1;
    std::unique_ptr<DisplayObject> display;
    bool drawn = false;
    int opening_level = 1;
    FX::FXButton* refineButton = nullptr;
    FX::FXButton* resetButton = nullptr;
    KELCanvas* canvas = nullptr;
    std::unique_ptr<KEL2DViewController> viewController;
    FX::FXButton* acceptButton = nullptr;

private:
    void Redraw();
    void DrawAndFit();
    void Render();
};

class DraftAnglePanel : public KELDialogPanel {
    FXDECLARE(DraftAnglePanel)
protected:
    DraftAnglePanel() = default;

public:
    enum { ID_REFINE_BOUNDARY = 54 };

    explicit DraftAnglePanel(FX::FXComposite* parent);
    ~DraftAnglePanel() override;

    /// "Refine Boundry": the boundary dialog at `level`; on its Accept `level` takes its level.
    long onCmdRefineBoundary(FX::FXObject* sender, FX::FXSelector sel, void* ptr);

    ObsInt draft_side;                            ///< 0 "Short semi-axis", 1 "Long semi-axis"
    ObsDouble draft_angle;                        ///< the included draft angle as typed
    int level = 1;                                ///< set by the opener
    BdryRefineDialog::BdryGen* generator = nullptr;  ///< the notch outline's, set by the opener
    FX::FXButton* refineButton = nullptr;
};
