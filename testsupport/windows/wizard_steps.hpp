#pragma once
// Steps run on the step dialogs of a wizard (or any modal dialog box) that the code under test
// runs itself, outside the prompter: the modal steps of modal_steps.hpp taken on any FXDialogBox,
// with the presses of a wizard step's buttons. A step is expected to end its dialog (press Next,
// Finish or Cancel) or to open a nested one. Header only; the test links FOX and the kit.
#include <fx.h>
#include <gtest/gtest.h>

#include "gui/kit/dialogs/kel_wizard.hpp"
#include "testsupport/windows/modal_steps.hpp"

namespace KelTest {

class WizardSteps : public DialogSteps<FX::FXDialogBox, WizardSteps> {
public:
    using DialogSteps::DialogSteps;

    /// The wizard a step dialog belongs to, of type W; null for another dialog.
    template <class W>
    static W* WizardOf(FX::FXDialogBox& dialog)
    {
        auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
        return step != nullptr ? dynamic_cast<W*>(step->wizard) : nullptr;
    }

    /// Presses the Next (or Finish) button of a wizard step dialog as a click does.
    static void PressNext(FX::FXDialogBox& dialog)
    {
        auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
        ASSERT_NE(step, nullptr) << "not a wizard step: " << dialog.getTitle().text();
        step->handle(step->nextButton, FXSEL(FX::SEL_COMMAND, step->nextButton->getSelector()), nullptr);
    }
    /// Presses the Cancel button of a wizard step dialog as a click does.
    static void PressCancel(FX::FXDialogBox& dialog)
    {
        auto* step = dynamic_cast<KELWizardDBox*>(&dialog);
        ASSERT_NE(step, nullptr) << "not a wizard step: " << dialog.getTitle().text();
        step->handle(step->cancelButton, FXSEL(FX::SEL_COMMAND, step->cancelButton->getSelector()), nullptr);
    }
};

}  // namespace KelTest
