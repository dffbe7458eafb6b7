/*
 * Registers the two panel classes with the FOX object system and routes the toughness command to
 * the page's handler. The page answers that it is valid, whereas the AniParams base answers that
 * it is not and holds no values.
 */
#include "gui/growth_models/kink_angle_panel.hpp"

#include "gui/kit/kel_float_table.hpp"

using namespace FX;

FXIMPLEMENT(AniParams, KELDialogPanel, nullptr, 0)

AniParams::AniParams(FXComposite* parent, KELDataMixin* data) : KELDialogPanel(parent, data) {}

void AniParams::create() { KELDialogPanel::create(); }

void AniParams::SetValues(const KTools::List<double>&) {}

FXString AniParams::CellText(int) const { return FXString(); }

bool AniParams::Values(KTools::List<double>&) const { return false; }

bool AniParams::IsValid() { return false; }

bool AniParams::Verify() { return IsValid(); }

// FOX looks up the message type and ID here; the handler returns 1 to mark the message as handled.
FXDEFMAP(KinkAnglePanel) KinkAnglePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KinkAnglePanel::ID_TOUGHNESS, KinkAnglePanel::onCmdToughness),
};

FXIMPLEMENT(KinkAnglePanel, KELWizardPanel, KinkAnglePanelMap, ARRAYNUMBER(KinkAnglePanelMap))

KinkAnglePanel::KinkAnglePanel(FXComposite* parent, ObsGrowthParams* bundle, bool planar)
    : KELWizardPanel(parent), params(bundle), planarOnly(planar)
{
}

// The page owns both objects, so nothing else may delete them. Deleting a null pointer does
// nothing.
KinkAnglePanel::~KinkAnglePanel()
{
    delete warningIcon;
    delete userModelGroup;
}

void KinkAnglePanel::create() { KELWizardPanel::create(); }

bool KinkAnglePanel::IsValid() { return true; }

int KinkAnglePanel::NextPage() { return 0; }

void KinkAnglePanel::Update(bool, int) {}

bool KinkAnglePanel::WarningShown() const { return false; }

long KinkAnglePanel::onCmdToughness(FXObject*, FXSelector, void*) { return 1; }

void KinkAnglePanel::ShowWarning(bool) {}

bool EditToughness(FXWindow*, const KTools::List<double>&, KTools::List<double>&) { return false; }
