#pragma once
// The grow-one-step wizard: the pages of one interactive growth step (the growth display page,
// the template page) over private copies of the records it is given.
#include <fx.h>

#include "gui/kit/kel_wizard.hpp"
#include "records/views/view_camera_set.hpp"

/// The grow-one-step wizard, as far as its pages need it: a wizard whose data dictionary
/// receives the pages' named data, and the view record its 3-D pages start from.
class GrowNowWizard : public KELWizard {
    FXDECLARE(GrowNowWizard)
protected:
    GrowNowWizard() = default;

public:
    GrowNowWizard(FX::FXWindow* owner, const ViewCameraSet& view);

    ViewCameraSet view;
};
