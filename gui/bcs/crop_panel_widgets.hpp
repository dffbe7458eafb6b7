#pragma once
// The small widgets of the crop panel: RefPointPanel, the page of the "Reference Point" dialog;
// CheckListPanel, the page of the material and element-group check lists; KELFrameColorObs, a
// frame whose colour shows whether a value is set; CropModelDialog, a dialog that refers to a
// crop model and takes its display with it when it goes.
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/views/view_camera_set.hpp"

class CropModelDisp;
class KELFloatFieldObs;
class KELIntFieldObs;
class KELRadioButtonObs;

/// The page of the "Reference Point" dialog: by coordinates or by node.
class RefPointPanel : public KELDialogPanel {
    FXDECLARE(RefPointPanel)
protected:
    RefPointPanel() = default;

public:
    RefPointPanel(FX::FXComposite* parent, KELDataMixin* panelData);
    ~RefPointPanel() override;

    ObsInt refMode;  ///< 0 "By Coordinates:", 1 "By Node:"
    ObsInt refNodeId;
    ObsDouble refX, refY, refZ;
    /// Enabled while refMode is 0, and while it is 1; owned here.
    std::unique_ptr<KELEnableGroupObs> coordGroup;
    std::unique_ptr<KELEnableGroupObs> nodeGroup;

    // The widgets, for tests.
    KELRadioButtonObs* byCoordinates = nullptr;
    KELRadioButtonObs* byNode = nullptr;
    KELFloatFieldObs* fields[3] = {nullptr, nullptr, nullptr};
    KELIntFieldObs* nodeField = nullptr;
};

/// The page of a check-list dialog: one toggle row per label.
class CheckListPanel : public KELDialogPanel {
    FXDECLARE(CheckListPanel)
protected:
    CheckListPanel() = default;

public:
    CheckListPanel(FX::FXComposite* parent, KELDataMixin* panelData, ObsList<bool>& flags,
                   const KTools::List<KTools::String>& labels, int maxVisibleRows);

    KELScrollToggleList* list = nullptr;
};

/// A frame showing `colour` while its value is true and white while false. Its registration with
/// the value goes with the frame, so the value may outlive it and change.
class KELFrameColorObs : public FX::FXFrame, public BoolObserver {
    FXDECLARE(KELFrameColorObs)
protected:
    KELFrameColorObs() = default;

public:
    KELFrameColorObs(ObsBool& observed, FX::FXComposite* parent, FX::FXColor colour, FX::FXuint opts = 0,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 15, FX::FXint h = 15);

    void Update(bool value, int tag) override;

    ObsBool* observed = nullptr;
    FX::FXColor colour = 0;

private:
    ObsRegistrations registrations_;
};

/// A dialog for a crop model; it owns nothing of the crop model but its display, which it takes
/// out and deletes when it goes.
class CropModelDialog : public KELDialogBox {
    FXDECLARE(CropModelDialog)
protected:
    CropModelDialog() = default;

public:
    CropModelDialog(FX::FXWindow* owner, const FX::FXString& title, CropModelDisp* cropModel,
                    const ViewCameraSet& views);
    ~CropModelDialog() override;

    CropModelDisp* cropModel = nullptr;  ///< not owned
    ViewCameraSet views;
};
