#pragma once
// The base of the run option pages of the analysis options wizard (ANSYS, ABAQUS, NASTRAN,
// OXBOLT): the page's shown flag, which guards the switching of the wizard's Next text between
// "Next" and "Finish" while the page is not on screen, the wizard's shared job values, and the
// " View/Edit Command " dialog run the pages share. Borrows the wizard, which owns the page.
#include <functional>

#include <fx.h>

#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/string.hpp"

class RunOptionsPanel : public KELWizardPanel {
    FXDECLARE(RunOptionsPanel)
protected:
    RunOptionsPanel() {}

public:
    /// A command line built for a job's base name and step (below 0: no step).
    using CommandBuilder = std::function<KTools::String(const KTools::String& baseName, int step)>;

    /// What one run of the command dialog gave.
    struct CommandDialogResult {
        bool accepted = false;
        bool edited = false;     ///< Edit was pressed
        KTools::String text;     ///< the dialog's text when it closed
        KTools::String saved;    ///< the text at the last press of Edit
    };

    RunOptionsPanel(FX::FXComposite* parent, KELWizard* wizard,
                    FX::FXuint opts = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);

    /// Clears the shown flag; the widgets have written through their observed values already.
    void Apply() override;

    /// The wizard's "base_name" when it holds text, else the empty text.
    KTools::String BaseName() const;
    /// The wizard's "current_step" when it holds an int, else 0.
    int CurrentStep() const;
    /// The wizard's Next button reads the translated "Next" when `next`, else "Finish".
    void SetNextOrFinish(bool next) const;

    /// Runs the command dialog titled with `caption` on `command`, or on the built command for
    /// the wizard's job when `command` is empty.
    CommandDialogResult RunCommandDialog(const FX::FXString& caption, const KTools::String& command,
                                         const CommandBuilder& build);
    /// The usual " View/Edit Command " rule: an accepted text, edited or not, becomes `command`
    /// (an empty one lets the command be built again later); Cancel changes nothing. True when
    /// accepted.
    bool ViewEditCommand(const FX::FXString& caption, KTools::String& command, const CommandBuilder& build);

    bool shown = false;          ///< set by Activate and LeaveBackwards, cleared by Apply
    KELWizard* wizard = nullptr;  ///< the wizard that owns the page
};
