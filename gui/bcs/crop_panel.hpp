#pragma once
// CropPanel: the page on which the user cuts a local submodel out of a model. It shows the crop
// model in its own 3-D view, offers eight cropping methods with their parameters, previews what
// the chosen method retains while it is edited, removes the other elements on "Crop", steps
// through the crops with "Undo" and "Redo", and marks a reference point on which the view is
// centred. Its values and rules are the toolkit-free CropPanelState; the picks (points, plane
// offsets, rubber bands, elements), the check-list dialogs, the retained-elements file and the
// reference-point dialog are in crop_panel_picks.cpp.
#include <memory>

#include <fx.h>

#include "gui/bcs/models/crop_panel_state.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "records/views/view_camera_set.hpp"

class CropModelDisp;
class EBECropper;
class KELFrameColorObs;
class KELViewOptPanel;

class CropPanel : public KELGlDialogPanel,
                  public KELView::MouseHandler,
                  public IntObserver,
                  public BoolObserver,
                  public DoubleObserver,
                  public ListObserver<bool> {
    FXDECLARE(CropPanel)
protected:
    CropPanel() = default;

public:
    enum {
        ID_CROP = 56,
        ID_UNDO = 57,
        ID_REDO = 58,
        ID_REF_POINT = 59,
        ID_SELECT_PLANE = 61,
        ID_SELECT_NORMAL = 62,
        ID_SELECT_POINT1 = 63,
        ID_SELECT_POINT2 = 64,
        ID_SELECT_POINT3 = 65,
        ID_DEFINE_BOX = 66,
        ID_SELECT_ELEM = 67,
        ID_UNSELECT_ELEM = 68,
        ID_SELECT_MATERIAL = 69,
        ID_SELECT_GROUP = 70,
        ID_BROWSE = 71,
    };
    /// Colours of the three point frames, those of the three-point cropper's markers.
    static constexpr FX::FXColor kPointColours[3] = {FXRGB(255, 127, 0), FXRGB(0, 127, 255), FXRGB(127, 0, 255)};

    /// Shows `cropModel`'s display (not owned) in the panel's view with `views`.
    CropPanel(FX::FXComposite* parent, const ViewCameraSet* views, KELDataMixin* panelData, CropModelDisp* cropModel);
    ~CropPanel() override;

    /// Prepares the panel for a newly handed model (each showing of the page).
    void Reset(bool hasShells);
    /// Fills the lists when needed, redraws, and sets the state of "Crop", "Undo" and "Redo".
    void RefreshDisplay();
    /// The accept check of the page: the accept question when an uncropped selection is shown.
    bool Verify() override;
    /// Previews the current method's cropper, cropping first when `preview` is false.
    void ApplyCropper(bool preview);
    /// The material and element-group selections for the save page.
    void GetSelections(bool& useMaterials, KTools::List<int>& materials, bool& useGroups,
                       KTools::List<KTools::String>& groups) const;
    /// The crop model's retained elements as the retained-elements file.
    void WriteElemList(std::ostream& out) const;

    long onCmdCrop(FX::FXObject*, FX::FXSelector, void*);
    long onCmdUndo(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRedo(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRefPoint(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSelect(FX::FXObject*, FX::FXSelector, void*);

    /// Starts pick `mode` with `button` shown pressed; EndPick ends it. Neither touches the
    /// view's handler stack.
    void BeginPick(FX::FXButton* button, int mode);
    void EndPick();
    /// Ends the active pick and takes the panel's handler off the view.
    void EndActivePick();
    /// Ends any other pick, begins this one and puts the panel's handler on the view (once).
    void StartPick(FX::FXButton* button, int mode);

    // KELView::MouseHandler
    void OnPress(int button, unsigned int state, int x, int y) override;
    void OnMotion(int buttons, unsigned int state, int x, int y, int dx, int dy) override;
    void OnRelease(int button, unsigned int state, int x, int y) override;

    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;
    void Update(double value, int tag) override;
    void Update(ObsList<bool>* list, int kind, int index, bool* value) override;

    /// Reads a retained-elements file into `ids`. A bad line leaves `ids` as it was, is shown in
    /// an error box with its number, and answers false.
    bool ReadRetainedElements(std::istream& in, KTools::Dict<int, int>& ids);

    CropModelDisp* cropModel = nullptr;  ///< the wizard's; not owned
    CropPanelState state;
    FX::FXButton* cropButton = nullptr;
    FX::FXButton* undoButton = nullptr;
    FX::FXButton* redoButton = nullptr;
    bool activated = false;
    bool suppressRefresh = false;
    FX::FXButton* pointButtons[3] = {nullptr, nullptr, nullptr};
    KELFrameColorObs* pointFrames[3] = {nullptr, nullptr, nullptr};
    FX::FXCheckButton* shellsButton = nullptr;
    FX::FXRadioButton* materialRadio = nullptr;
    FX::FXRadioButton* groupRadio = nullptr;
    /// The selection buttons in message order 61, 62, 66, 67, 68, 69, 70, 71.
    FX::FXButton* planeSelect = nullptr;
    FX::FXButton* normalSelect = nullptr;
    FX::FXButton* defineButton = nullptr;
    FX::FXButton* elemSelect = nullptr;
    FX::FXButton* elemUnselect = nullptr;
    FX::FXButton* materialSelect = nullptr;
    FX::FXButton* groupSelect = nullptr;
    FX::FXButton* browseButton = nullptr;
    FX::FXIcon* sideIcons[2] = {nullptr, nullptr};
    FX::FXCursor* pickCursor = nullptr;
    FX::FXButton* activePickButton = nullptr;
    FX::FXCursor* savedCursor = nullptr;
    int activePick = 0;
    int pressX = 0, pressY = 0;
    int currentX = -1, currentY = -1;
    bool handlerPushed = false;
    std::unique_ptr<EBECropper> ebeCropper;
    /// The dialog of the last check list or reference point (owned), kept for tests.
    std::unique_ptr<FX::FXDialogBox> lastDialog;

private:
    void MakeEbeCropper();
    void CheckListDialog(bool materials);
    void Browse();
    void ReleasePick(int x, int y);
    void ComputeRubberBand(int x, int y);
    KELView::PickRay RayAt(int x, int y) const;
    /// The model point under pixel (x, y): the nearest retained exterior face hit, else the
    /// display's own pick.
    bool PickPoint(int x, int y, KTools::Vec3D& point) const;
    bool InsideCanvas(int x, int y) const;
    void SetEnabled(FX::FXWindow* widget, bool on);
};
