#pragma once
// The run options page of the analysis options wizard, one class for every analysis code: it lays
// out its widgets from the code's table of rows (SetupRows::RunPage) and carries the behaviour the
// codes share: the page's shown flag, which guards the switching of the wizard's Next text between
// "Next" and "Finish" while the page is not on screen, the wizard's shared job values, the
// following of the connection switch, the file choosers of the program rows, the rebuilding of the
// command when a program changes and the " View/Edit Command " dialog. A code's page adds only
// what truly differs: how the command is refreshed, its validity and the work of its own buttons.
// Borrows the wizard, which owns the page, and the option model the table binds.
#include <functional>
#include <vector>

#include <fx.h>

#include "gui/analysis_setup/models/setup_page_rows.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/string.hpp"

class KELCheckButtonObs;
class KELIntFieldObs;
class KELStringFieldObs;
class KELStringListObs;

class RunOptionsPanel : public KELWizardPanel, public BoolObserver, public StringObserver {
    FXDECLARE(RunOptionsPanel)
protected:
    RunOptionsPanel() {}

public:
    /// The buttons send these in the order the rows make them.
    enum { ID_ROW = FX::FXHorizontalFrame::ID_LAST, ID_ROW_LAST = ID_ROW + 32, ID_LAST };

    /// A command line built for a job's base name and step (below 0: no step).
    using CommandBuilder = std::function<KTools::String(const KTools::String& baseName, int step)>;

    /// What one run of the command dialog gave.
    struct CommandDialogResult {
        bool accepted = false;
        bool edited = false;     ///< Edit was pressed
        KTools::String text;     ///< the dialog's text when it closed
        KTools::String saved;    ///< the text at the last press of Edit
    };

    /// A page laid out from `rows`.
    RunOptionsPanel(FX::FXComposite* parent, KELWizard* wizard, SetupRows::RunPage rows);
    RunOptionsPanel(const RunOptionsPanel&) = delete;
    RunOptionsPanel& operator=(const RunOptionsPanel&) = delete;

    /// With a connection page: the command refreshed, then Next while connected, else Finish; the
    /// page counts as shown.
    void Activate() override;
    /// Clears the shown flag; the widgets have written through their observed values already.
    void Apply() override;
    /// With a connection page: 0 (the connection page) while connected, else 1 (finish).
    int NextPage() override;
    /// With a connection page: Next again unless connected; the page counts as shown.
    void LeaveBackwards() override;

    /// Brings the command up to date for the wizard's job; here it is built afresh, replacing
    /// any accepted text.
    virtual void RefreshCommand();
    /// The command built afresh for the wizard's job, replacing any accepted text.
    void RebuildCommand();

    /// A new connection value while the page is shown: on, Next; off, the command refreshed,
    /// then Finish. Nothing while the page is not shown.
    void Update(bool value, int tag) override;
    /// A new program (a row that rebuilds the command): whatever the user typed into the command
    /// is dropped and it is built again.
    void Update(const KTools::String& value, int tag) override;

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

    /// A button of a row: a program's Browse, the command's view, or the code's own work.
    long OnRowButton(FX::FXObject*, FX::FXSelector, void*);

    /// The widgets the rows built, found by what they bind or start (null when the page has none).
    KELStringFieldObs* FieldOf(const ObsString& value) const;
    FX::FXButton* BrowseOf(const ObsString& value) const;
    KELStringListObs* WordListOf(const ObsString& value) const;
    KELCheckButtonObs* CheckOf(const ObsBool& flag) const;
    FX::FXButton* ButtonOf(SetupRows::Action action) const;
    KELIntFieldObs* IntFieldOf(const ObsInt& number) const;
    FX::FXLabel* LabelOf(const char* text) const;

    bool shown = false;          ///< set by Activate and LeaveBackwards, cleared by Apply
    KELWizard* wizard = nullptr;  ///< the wizard that owns the page
    SetupRows::RunPage table;

    KELCheckButtonObs* connectCheck = nullptr;
    FX::FXLabel* globalLabel = nullptr;
    KELStringFieldObs* globalField = nullptr;
    FX::FXButton* globalBrowseButton = nullptr;
    FX::FXButton* viewCommandButton = nullptr;
    KELCheckButtonObs* fileOnlyCheck = nullptr;  ///< static-analysis wizard only

protected:
    /// The code's own work of a button (its dialogs).
    virtual void RunAction(SetupRows::Action) {}
    /// After the global model's Browse, `chosen` with `path` or not: a different file becomes
    /// the global model and the names read from the previous one go; the command is refreshed
    /// either way.
    virtual void GlobalModelChosen(bool chosen, const KTools::String& path);
    /// The chooser of `question`: true with `path` set when a file was chosen.
    bool AskFor(const SetupRows::FileQuestion& question, KTools::String& path);
    const SetupRows::RunRow& GlobalModelRow() const;

private:
    void Build();
    void BuildGlobalModel(FX::FXComposite* boxes, const SetupRows::RunRow& row, FX::FXSelector id);
    void BuildCommand(FX::FXComposite* boxes, const SetupRows::RunRow& row, FX::FXSelector id);
    void ViewCommand();
    FX::FXString Text(const KTools::String& text, SetupRows::Text kind) const;
    /// Of `built` (widgets or buttons), the one of the first row `match` accepts.
    template <class Widget, class Match>
    Widget* Found(const std::vector<FX::FXWindow*>& built, Match match) const;

    std::vector<FX::FXWindow*> widgets;  ///< per row, its first control
    std::vector<FX::FXWindow*> buttons;  ///< per row, its button
    std::vector<int> buttonRows;         ///< per message from ID_ROW, the row that sends it
    ObsRegistrations registrations;
};
