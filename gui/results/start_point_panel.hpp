#pragma once
// The start-condition page of the growth history dialog: either a crack start point (x, y, z)
// or an initial crack length, chosen by two radio buttons, each choice's fields enabled only
// while it is chosen. The page changes nothing itself: the history pane reads it back after the
// dialog is accepted. Its labels are shown as written, untranslated.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/vec.hpp"

class StartPointPanel : public KELDialogPanel {
    FXDECLARE(StartPointPanel)
protected:
    StartPointPanel() = default;

public:
    StartPointPanel(FX::FXComposite* parent, KELDataMixin* dialog);
    ~StartPointPanel() override;

    /// Choice 0 (start point) when `isStartPoint`, else 1 (initial length); every value shown.
    void SetStartCondition(bool isStartPoint, const KTools::Vec3D& point, double length);
    /// Both values as they stand, whichever choice is made.
    void GetStartCondition(bool& isStartPoint, KTools::Vec3D& point, double& length) const;

    ObsInt choice;  ///< 0 start point, 1 initial crack length
    ObsDouble x, y, z;
    ObsDouble length;

    FX::FXTextField* pointFields[3] = {nullptr, nullptr, nullptr};
    FX::FXTextField* lengthField = nullptr;
};
