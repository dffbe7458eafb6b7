#pragma once
// The ANSYS contact parameters panel: edits one AnsysContact record of its own in one of three
// modes ("crack_face", "local_global", "extra"), inside a KELDialogBox with Accept and Cancel.
// Every control is bound to the panel's record; SetValues and GetValues copy through the setters.
// Two rules follow the record: the contact element type id is always the target's plus one, and
// (outside the crack-face mode) a non-symmetric pair chooses its target surface and has no
// asymmetric selection, while a symmetric pair has no target surface to choose.
#include <fx.h>

#include "gui/analysis_setup/models/options/ansys_contact.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class KELRadioButtonObs;

class AnsysContactPanel : public KELDialogPanel, public IntObserver, public BoolObserver {
    FXDECLARE(AnsysContactPanel)
protected:
    AnsysContactPanel() {}

public:
    /// `mode` is "crack_face", "local_global" or "extra" (another text is the caller's bug).
    AnsysContactPanel(FX::FXComposite* parent, KELDialogBox* dialog, const KTools::String& mode);
    ~AnsysContactPanel() override;

    /// The panel's record takes the nineteen values of `source`, in field order, through the
    /// setters; then, in the modes with a pair row, a record without a symmetric pair has its
    /// asymmetric selection cleared, as the pair rule asks.
    void SetValues(const AnsysContact& source);
    /// `target` takes the nineteen values of the panel's record, in field order, through the setters.
    void GetValues(AnsysContact& target) const;

    /// The panel's own `et170_id` changed: the contact elements take the next type id.
    void Update(int value, int tag) override;
    /// The panel's own `symmetric_pair` changed (modes "local_global" and "extra").
    void Update(bool value, int tag) override;

    KTools::String mode;
    KELRadioButtonObs* asymmetricOff = nullptr;  ///< "Asymmetric Selection:" "off" (0)
    KELRadioButtonObs* asymmetricOn = nullptr;   ///< "Asymmetric Selection:" "on" (2)
    KELRadioButtonObs* targetFirst = nullptr;    ///< as_target 0: "local" or, in mode "extra", "global"
    KELRadioButtonObs* targetSecond = nullptr;   ///< as_target 1: "global" or, in mode "extra", "local"
    AnsysContact contact;  ///< the panel's own record, every control bound to it

private:
    bool HasPairRow() const;

    ObsRegistrations registrations_;  // on the panel's own record; undone with the panel
};
