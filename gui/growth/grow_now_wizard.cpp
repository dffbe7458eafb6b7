/*
 * Titles the wizard "Grow crack" and stores the given view set in it.
 */
#include "gui/growth/grow_now_wizard.hpp"

using namespace FX;

FXIMPLEMENT(GrowNowWizard, KELWizard, nullptr, 0)

GrowNowWizard::GrowNowWizard(FXWindow* owner, const ViewCameraSet& viewSet)
    : KELWizard(owner, "Grow crack", DECOR_ALL), view(viewSet)
{
}
