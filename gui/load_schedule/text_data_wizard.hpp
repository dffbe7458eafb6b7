#pragma once
// The text data column import: a wizard of three step dialogs in which the user chooses a text
// or comma-separated file, says how its lines split into fields and where the data begin and
// end, previews the fields, and assigns file columns to the quantities the caller asked for. The
// caller receives one text cell per quantity and data line and converts the cells itself. The
// splitting rules are KelLoad::TextColumnSplitter's; the pages hold its settings in observed
// values.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_file_content.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/load_schedule/models/text_column_splitter.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

class KELFilePanel;
class FileContentPanel;
class FileColumnsPanel;

/// The file page: a file chooser filling the page; Next reads the chosen file into `lines`.
class TextFileOpenPanel : public KELWizardPanel {
    FXDECLARE(TextFileOpenPanel)
protected:
    TextFileOpenPanel() {}

public:
    explicit TextFileOpenPanel(FX::FXComposite* parent);

    /// The chooser's own check passes, the name is not just its directory, and the file exists.
    bool IsValid() override;
    /// Reads the chosen file; a file that cannot be read is reported (file and line) and keeps
    /// the user on the page.
    bool Verify() override;
    /// Hands the lines read to the content page, presets commas for a "csv" file and reloads
    /// the content page with marker reset.
    void Apply() override;

    /// The chosen file's full name, as the chooser answers it.
    KTools::String ChosenFile() const;

    KTools::List<KTools::String> lines;
    KELFilePanel* filePanel = nullptr;
    FileContentPanel* content = nullptr;  ///< the next page, not owned
    /// The last read's failure ("<file>, line <n>: <reason>"), empty after a good read.
    KTools::String readError;

private:
    KTools::List<KTools::String> staged;  ///< read by Verify, taken by Apply
};

/// The content page: the delimiter, the markers and the missing-value flag over a preview of
/// the fields.
class FileContentPanel : public KELWizardPanel, public IntObserver, public StringObserver {
    FXDECLARE(FileContentPanel)
protected:
    FileContentPanel() {}

public:
    explicit FileContentPanel(FX::FXComposite* parent);
    ~FileContentPanel() override;

    void Update(int value, int tag) override;
    void Update(const KTools::String& value, int tag) override;

    /// Fits the step dialog to the preview, which measures its rows only once it is created.
    void Activate() override;
    /// Gives `rows` to the columns page and fits the step dialog.
    void Apply() override;

    /// Parses `lines` (when set) and shows the rows; `resetMarkers` clears markers that find no
    /// data and parses again.
    void Reload(bool resetMarkers);
    /// The observed values as the splitter's settings.
    KelLoad::TextSplitSettings Settings() const;

    const KTools::List<KTools::String>* lines = nullptr;  ///< the file page's, null until read
    KTools::List<KTools::List<KTools::String>> rows;
    ObsInt delimiter;
    ObsString startMarker;
    ObsString endMarker;
    ObsString missingFlag;
    KELFileContent* preview = nullptr;
    FileColumnsPanel* columns = nullptr;  ///< the next page, not owned

private:
    void ParseAndShow();
    void Show();
};

/// The columns page: the rows under one drop-down box of quantities per file column.
class FileColumnsPanel : public KELWizardPanel {
    FXDECLARE(FileColumnsPanel)
protected:
    FileColumnsPanel() {}

public:
    FileColumnsPanel(FX::FXComposite* parent, const KelLoad::TextQuantities& quantities);

    /// Fits the step dialog to the rows, measured only once the picker is created.
    void Activate() override;
    /// Every required quantity is assigned to exactly one column.
    bool IsValid() override;
    /// Shows `data` (the content page's rows, read by reference while shown).
    void SetData(const KTools::List<KTools::List<KTools::String>>* data);

    const KTools::List<KTools::List<KTools::String>>* rows = nullptr;  ///< the content page's
    KTools::List<int> chosen;
    KelLoad::TextQuantities quantities;
    KELPickColumns* picker = nullptr;
};

/// The wizard. Quantities: entry 0 the choice that assigns none ("ignore", not required), then
/// the quantities in order, each with whether it is required.
class TextDataWizard : public KELVsWizard {
public:
    TextDataWizard(FX::FXWindow* owner, const KTools::String& title,
                   const KTools::List<KTools::Pair<KTools::String, bool>>& quantities);

    /// Start and end markers of the data (with notification).
    void SetDataMarkers(const KTools::String& start, const KTools::String& end);
    /// The field text that marks a missing value.
    void SetMissingValueFlag(const KTools::String& flag);

    /// Per data row, one cell per quantity 1 to q-1: empty when the quantity has no column, the
    /// row lacks that column or the value is missing; otherwise the field's text.
    void GetColumns(KTools::List<KTools::List<KTools::String>>& out) const;

    TextFileOpenPanel* filePage = nullptr;         ///< a child of its step dialog
    FileContentPanel* contentPage = nullptr;       ///< a child of its step dialog
    FileColumnsPanel* columnsPage = nullptr;       ///< a child of its step dialog
};
