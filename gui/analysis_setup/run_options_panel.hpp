#pragma once
// The base of the run option pages of the analysis options wizard (ANSYS, ABAQUS, NASTRAN,
// OXBOLT): the page's shown flag, which guards the switching of the wizard's Next text between
// "Next" and "Finish" while the page is not on screen, the wizard's shared job values, and the
// " View/Edit Command " dialog run the pages share, the following of the connection switch, and
// the rows the pages of ANSYS, ABAQUS and NASTRAN lay out alike. Borrows the wizard, which owns
// the page.
#include <functional>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/kel_wizard.hpp"
#include "ktools/base/string.hpp"

class KELCheckButtonObs;
class KELStringFieldObs;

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

    /// Activate of a page with a connection switch: the command refreshed by `refresh`, then Next
    /// while `connected` (the connection page follows), else Finish; the page counts as shown.
    void ShowWithCommand(bool connected, const std::function<void()>& refresh);
    /// LeaveBackwards of such a page: Next again unless connected; the page counts as shown.
    void BackToPage(bool connected);
    /// A new connection value while the page is shown: on, Next; off, the command refreshed by
    /// `refresh`, then Finish. Nothing while the page is not shown.
    void FollowConnection(bool connected, const std::function<void()>& refresh);

    bool shown = false;          ///< set by Activate and LeaveBackwards, cleared by Apply
    KELWizard* wizard = nullptr;  ///< the wizard that owns the page

protected:
    /// What the global model row builds.
    struct GlobalModelRow {
        KELCheckButtonObs* check = nullptr;
        FX::FXLabel* label = nullptr;
        KELStringFieldObs* field = nullptr;
        FX::FXButton* browse = nullptr;
    };
    /// What the command row builds.
    struct CommandRow {
        FX::FXButton* view = nullptr;
        KELCheckButtonObs* fileOnly = nullptr;  ///< static analysis only
    };

    /// The group `title` (translated here) holding a three-column grid of program rows.
    FX::FXMatrix* AddRunTimeGrid(FX::FXComposite* boxes, const char* title);
    /// A program row of that grid: the translated `label`, a field bound to `value` filling its
    /// column and " Browse " sending `browseId` to the page.
    KELStringFieldObs* AddProgramRow(FX::FXMatrix* grid, const char* label, ObsString& value, FX::FXSelector browseId);
    /// The group "Global model:" in one row: "Connect to global model" bound to `connect`,
    /// " filename:", a field bound to `global` and " Browse " sending `browseId`. The field and the
    /// button, and with `labelFollows` the label too, are enabled while connected.
    GlobalModelRow AddGlobalModelRow(FX::FXComposite* boxes, ObsBool& connect, ObsString& global, FX::FXSelector browseId,
                                     bool labelFollows);
    /// The group "Global model:" of the SIERRA and OxBOLT pages, its texts shown as they are:
    /// "Connect to global model:" bound to `connect` in a row of its own, then "Global model
    /// filename:", a field of 30 columns bound to `global` and " Browse " sending `browseId`. The
    /// field and the button are enabled while connected.
    GlobalModelRow AddGlobalModelRows(FX::FXComposite* boxes, ObsBool& connect, ObsString& global,
                                      FX::FXSelector browseId);
    /// The group `title` (translated here) with " View/Edit Command " sending `viewId` and, for a
    /// static analysis, after the blank label `spacer`, "Write files but DO NOT run analysis" bound
    /// to `fileOnly`. Both are enabled only while `connect` is off: the command is viewed on the
    /// connection page then.
    CommandRow AddCommandRow(FX::FXComposite* boxes, const char* title, ObsBool& connect, ObsBool& fileOnly,
                             bool staticAnalysis, const char* spacer, FX::FXSelector viewId);
};
