#pragma once
// The load factor table's windows: the panel that shows and edits a table (one column per FE load
// step, one row per load state) with the picker that ties a column to a load step, the import
// wizard that reads a table from a text file, and the display of a multiple-spectra event's
// table with its read, edit and save commands. The rules (header labels, the writer, the cells
// that keep their exact factors, the picker's lists) are those of load_factor_header.hpp.
#include <memory>

#include <fx.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/dialogs/kel_file_content.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/load_schedule/models/load_factor_header.hpp"
#include "gui/load_schedule/cycle_file_wizard.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"

class KELEnableGroupObs;
class KELFloatTable;
class KELIntListBoxObs;
class KELRleIcon;

/// The picker of one column's load step and sub-step.
class LoadStepSelectPanel : public KELDialogPanel, public IntObserver {
    FXDECLARE(LoadStepSelectPanel)
protected:
    LoadStepSelectPanel() {}

public:
    LoadStepSelectPanel(FX::FXComposite* parent, KELDataMixin* data, const LoadStepMap* map);
    ~LoadStepSelectPanel() override;

    /// Fills both lists for the column's pair.
    void SetSelection(int step, int subStep);
    /// Refills the sub-step list of `step` with `subStep` (or FINAL) selected.
    void FillSubSteps(int step, int subStep);
    /// A new step: its sub-step list, keeping the sub-step number chosen when it offers it.
    void Update(int value, int tag) override;
    /// The chosen pair.
    KelLoad::StepPair Picked() const;

    const LoadStepMap* map = nullptr;
    ObsInt stepIndex{0};
    ObsInt subStepIndex{0};
    KELIntListBoxObs* stepList = nullptr;
    KELIntListBoxObs* subStepList = nullptr;

private:
    int shownStep_ = 0;  ///< the step whose sub-steps the list shows
    bool filling_ = false;
};

/// The table of factors; pressing a column's header ties the column to a load step.
class LoadFactorTable : public KELDialogPanel {
    FXDECLARE(LoadFactorTable)
protected:
    LoadFactorTable() {}

public:
    enum { ID_HEADER = KELDialogPanel::ID_LAST, ID_LAST };
    static constexpr int kMaxVisibleRows = 30;
    static constexpr int kMaxVisibleColumns = 6;

    LoadFactorTable(FX::FXComposite* parent, KELDataMixin* data, FX::FXuint opts = 0);

    /// Shows the table record.
    void Fill(const KelLoad::StepPairs& columns, const KelLoad::FactorRows& factors, const LoadStepMap* map);
    /// The cells read back: a cell left as shown keeps its exact factor, an edited one reads as
    /// its text's number (0 for text that is not a number).
    KelLoad::FactorRows GetFactors() const;
    /// Runs the picker for `column` and, when accepted, ties the column to the chosen pair.
    void PickColumnStep(int column);

    long onHeaderPress(FX::FXObject*, FX::FXSelector, void*);

    const LoadStepMap* map = nullptr;
    KelLoad::StepPairs columnSteps;
    int rowCount = 0;
    int columnCount = 0;
    KELFloatTable* table = nullptr;

private:
    KelLoad::FactorCells cells_;
};

/// The file page of the load factor import.
class SelectLoadFactorFilePanel : public SelectSpectFilePanel {
    FXDECLARE(SelectLoadFactorFilePanel)
protected:
    SelectLoadFactorFilePanel() {}

public:
    SelectLoadFactorFilePanel(FX::FXComposite* parent, KTools::String* fileName)
        : SelectSpectFilePanel(parent, fileName)
    {
    }
};

/// The delimiter page: separator, lines to skip, and whether the first line names load steps.
class LoadFactorDelimiterPanel : public KELWizardPanel, public IntObserver, public BoolObserver {
    FXDECLARE(LoadFactorDelimiterPanel)
protected:
    LoadFactorDelimiterPanel() {}

public:
    LoadFactorDelimiterPanel(FX::FXComposite* parent, KTools::String* fileName, KelLoad::TextRows* rows,
                             ObsInt* delimiter, ObsInt* skipLines, KelLoad::StepPairs* columnSteps,
                             const LoadStepMap* map);
    ~LoadFactorDelimiterPanel() override;

    void Activate() override;
    void Apply() override;
    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;
    /// Splits the lines after the skipped ones and checks the header.
    void Reparse();

    KTools::String* fileName = nullptr;
    KelLoad::TextRows* rows = nullptr;
    ObsInt* delimiter = nullptr;
    ObsInt* skipLines = nullptr;
    KelLoad::StepPairs* columnSteps = nullptr;
    const LoadStepMap* map = nullptr;
    KelLoad::TextLines lines;
    ObsBool headerValid{false};
    ObsBool firstLineIsSteps{false};
    bool busy = false;
    FX::FXCheckButton* stepsCheck = nullptr;
    KELFileContent* preview = nullptr;

private:
    std::unique_ptr<KELEnableGroupObs> enableGroup_;
};

/// The last page: the table as read, to be edited and re-tied.
class LoadFactorViewPanel : public KELWizardPanel {
    FXDECLARE(LoadFactorViewPanel)
protected:
    LoadFactorViewPanel() {}

public:
    LoadFactorViewPanel(FX::FXComposite* parent, KelLoad::TextRows* rows, KelLoad::StepPairs* columnSteps,
                        KelLoad::FactorRows* factors, const LoadStepMap* map);

    void Activate() override;
    void Apply() override;

    KelLoad::TextRows* rows = nullptr;
    KelLoad::StepPairs* columnSteps = nullptr;
    KelLoad::FactorRows* factors = nullptr;
    const LoadStepMap* map = nullptr;
    LoadFactorTable* table = nullptr;
};

class ReadLoadFactorsWizard : public KELVsWizard {
public:
    ReadLoadFactorsWizard(FX::FXWindow* owner, const LoadStepMap* map);
    ~ReadLoadFactorsWizard() override;

    const LoadStepMap* map = nullptr;
    KTools::String fileName;
    KelLoad::TextRows rows;
    ObsInt delimiter{0};
    ObsInt skipLines{0};
    KelLoad::StepPairs columnSteps;
    KelLoad::FactorRows factors;
    SelectLoadFactorFilePanel* selectPage = nullptr;
    LoadFactorDelimiterPanel* delimiterPage = nullptr;
    LoadFactorViewPanel* viewPage = nullptr;
};

/// A multiple-spectra event's table: "No load factor table defined " with the warning triangle,
/// or "Load factor table:" with "Read from file", "View/Edit" and "Save to file". Reading or an
/// accepted edit sets the owner's changed flag.
class LoadFactorTableDisplay : public FX::FXSwitcher {
    FXDECLARE(LoadFactorTableDisplay)
protected:
    LoadFactorTableDisplay() {}

public:
    enum { ID_READ = FX::FXSwitcher::ID_LAST, ID_EDIT, ID_SAVE, ID_LAST };

    LoadFactorTableDisplay(ObsBool* changed, FX::FXComposite* parent, FX::FXuint opts = 0);
    ~LoadFactorTableDisplay() override;

    long onCmdRead(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEdit(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSave(FX::FXObject*, FX::FXSelector, void*);

    /// The page for the table held: the table page when it has a column.
    void Refresh();
    /// Writes the table to `path`: commas for "csv" in any case, blanks otherwise; false (and
    /// nothing kept) when the file cannot be written.
    bool Save(const KTools::String& path);
    /// One single-item list per column: its step and sub-step, load multiplier 1.
    KTools::List<LoadStepList> GetLoadStepLists() const;

    ObsBool* changed = nullptr;
    KELRleIcon* warningIcon = nullptr;
    KelLoad::StepPairs columns;
    KelLoad::FactorRows rows;
    const LoadStepMap* stepMap = nullptr;
};
