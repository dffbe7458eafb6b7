#include "gui/analysis_setup/ansys/ansys_contact_panel.hpp"

FXIMPLEMENT(AnsysContactPanel, KELDialogPanel, nullptr, 0)

AnsysContactPanel::AnsysContactPanel(FX::FXComposite* parent, KELDialogBox* dialog, const KTools::String& panelMode)
    : KELDialogPanel(parent, dialog), mode(panelMode)
{
}

void AnsysContactPanel::SetValues(const AnsysContact& source) { contact.SetFrom(source); }

void AnsysContactPanel::GetValues(AnsysContact& target) const { target.SetFrom(contact); }
