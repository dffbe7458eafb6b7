#pragma once
// The edge extraction dialog: the user tunes how the model's exterior surface is split into
// patches and edges (kink angle, planar seed fill, edge lines near which boundary nodes are kept
// as edge nodes) and sees the result in the dialog's own 3-D view, drawn from a private copy of
// the model-surface reconstruction. The dialog changes nothing in the core: its opener reads the
// entries after Accept. "Print Curvatures" lists the patches' principal curvatures in a file.
//
// ExtractEdgesWizard is the modal dialog, EdgesPanel its page, EnterLinePanel the page of the
// small "Line End Points" dialog that enters one edge line.
#include <memory>

#include <fx.h>

#include "display/display_object.hpp"
#include "gui/base/obs_float_table.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/growth_plan/models/edge_capture.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/base/string.hpp"
#include "records/views/view_camera_set.hpp"

class GeomRecon;
class KELIntComboBoxRawObs;
class KELObsgFloatFixedSizeTable;
namespace KTools {
class SearchTreeSpline;
class SearchTreePoly;
}  // namespace KTools

class ExtractEdgesWizard;

class EdgesPanel : public KELGlDialogPanel, public IntObserver, public BoolObserver {
    FXDECLARE(EdgesPanel)
protected:
    EdgesPanel() = default;

public:
    enum {
        ID_ADD = 80,
        ID_EDIT,
        ID_DELETE,
        ID_PRINT_CURVATURES,
        ID_RECOMPUTE,  ///< the idle chore that recomputes the preview
    };

    /// The reconstruction is copied; the original stays the caller's.
    EdgesPanel(FX::FXComposite* parent, ExtractEdgesWizard* dialog, const ViewCameraSet& view,
               const GeomRecon* source);
    ~EdgesPanel() override;

    /// Recomputes the preview now (the reconstruction with the current values, a new display that
    /// keeps the camera). A failure is shown and the last preview stays.
    void Activate() override;
    /// Asks for one recompute at the next idle moment; further requests before it add nothing.
    void RequestRecompute();
    bool RecomputePending() const { return choreQueued; }

    // IntObserver: tag 0 from the angles and the facet count, tag 1 from the line count.
    void Update(int value, int tag) override;
    // BoolObserver: the planar seed switch.
    void Update(bool value, int tag) override;

    /// The buttons' actions, with the line already entered (Add, Edit) for tests and callers.
    void AddLine(const EdgeLine& line);
    void EditLine(int index, const EdgeLine& line);
    void DeleteLine(int index);

    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAdd(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEdit(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDelete(FX::FXObject*, FX::FXSelector, void*);
    long onCmdPrint(FX::FXObject*, FX::FXSelector, void*);
    long onChoreRecompute(FX::FXObject*, FX::FXSelector, void*);

    ExtractEdgesWizard* dialog = nullptr;
    std::unique_ptr<GeomRecon> reconstruction;
    ObsInt kinkAngle{150};
    ObsBool planarSeed{false};
    ObsInt planarAngle{179};
    ObsInt planarFacets{5};
    ObsInt selectedLine{0};
    EdgeLineList lines;  ///< "retain_lines", "retain_infinite_extent", "retain_tolerance"
    ObsInt lineCount{0};
    bool paintedOnce = false;
    bool building = true;
    int recomputes = 0;  ///< reconstructions run, for tests of the idle rule
    std::unique_ptr<DisplayObject> preview;
    std::unique_ptr<KTools::SearchTreeSpline> surfaceTree;
    std::unique_ptr<KTools::SearchTreePoly> facetTree;
    KELIntComboBoxRawObs* lineCombo = nullptr;
    FX::FXCheckButton* seedCheck = nullptr;
    FX::FXSpinner* planarAngleSpinner = nullptr;
    FX::FXSpinner* planarFacetsSpinner = nullptr;
    FX::FXButton* printButton = nullptr;

private:
    bool RunLineDialog(EdgeLine& line, bool fromLine);
    void Recompute();
    bool choreQueued = false;
};

class EnterLinePanel : public KELDialogPanel {
    FXDECLARE(EnterLinePanel)
protected:
    EnterLinePanel() = default;

public:
    EnterLinePanel(FX::FXComposite* parent, KELDialogBox* dialog);
    ~EnterLinePanel() override;

    /// Two rows whose points differ in at least one coordinate (NaN counts as different).
    bool IsValid() override;

    /// The line entered (the tolerance and extent as the entries give them).
    EdgeLine Line() const;
    void SetLine(const EdgeLine& line);

    ObsFloatTable coords;
    ObsDouble tolerance{1e-4};
    ObsBool infiniteExtent{true};
    KELObsgFloatFixedSizeTable* table = nullptr;  ///< child window
};

class ExtractEdgesWizard : public KELDialogBox {
    FXDECLARE(ExtractEdgesWizard)
protected:
    ExtractEdgesWizard() = default;

public:
    /// `source` is the core's reconstruction, copied by the page (null: an empty one).
    ExtractEdgesWizard(FX::FXWindow* owner, const FX::FXString& title, const ViewCameraSet& view,
                       const GeomRecon* source);

    const GeomRecon* source = nullptr;  ///< not owned
    EdgesPanel* panel = nullptr;
    /// Where the curvature file is proposed (the core's working directory); empty: the chooser's.
    KTools::String workingDirectory;
};
