#pragma once
// The ANSYS contact parameters panel: edits one AnsysContact record in one of three modes
// ("crack_face", "local_global", "extra"), inside a KELDialogBox with Accept and Cancel. Least
// form: the panel holds its own record; SetValues and GetValues copy through the setters.
#include <fx.h>

#include "gui/analysis_setup/models/ansys_contact.hpp"
#include "gui/kit/kel_dialog_box.hpp"
#include "ktools/base/string.hpp"

class AnsysContactPanel : public KELDialogPanel {
    FXDECLARE(AnsysContactPanel)
protected:
    AnsysContactPanel() {}

public:
    AnsysContactPanel(FX::FXComposite* parent, KELDialogBox* dialog, const KTools::String& mode);

    /// The panel's record takes the nineteen values of `source`, through the setters.
    void SetValues(const AnsysContact& source);
    /// `target` takes the nineteen values of the panel's record, through the setters.
    void GetValues(AnsysContact& target) const;

    KTools::String mode;
    AnsysContact contact;  ///< the panel's own record, every control bound to it
};
