#pragma once
// The spectrum file import: three step dialogs in which the user picks a text file, confirms how
// its values are separated (and whether the first line is a header), and says which columns hold
// the maximum, the minimum and the count of each range. The wizard writes nothing; the caller
// copies the spectrum with GetSpectrum after Execute answered true. The rules are those of
// KelLoad::SpectrumParser.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_file_content.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "gui/load_schedule/models/cycle_file_parser.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/growth/load_event.hpp"

class KELFilePanel;

/// The file page: a chooser of text and comma-separated files.
class SelectSpectFilePanel : public KELWizardPanel {
    FXDECLARE(SelectSpectFilePanel)
protected:
    SelectSpectFilePanel() {}

public:
    SelectSpectFilePanel(FX::FXComposite* parent, KTools::String* fileName);

    bool IsValid() override;
    /// The chosen file's full path into the wizard's file name, then the chooser's own Apply.
    void Apply() override;

    KTools::String* fileName = nullptr;
    KELFilePanel* filePanel = nullptr;
};

/// The delimiter page: reads the file when shown, presets the separator from the name and the
/// header check from the first line, and previews the cells.
class SpectDelimiterPanel : public KELWizardPanel, public IntObserver, public BoolObserver {
    FXDECLARE(SpectDelimiterPanel)
protected:
    SpectDelimiterPanel() {}

public:
    SpectDelimiterPanel(FX::FXComposite* parent, KTools::String* fileName, KelLoad::TextRows* rows, ObsInt* delimiter,
                        ObsBool* ignoreFirstLine);
    ~SpectDelimiterPanel() override;

    void Activate() override;
    void Update(int value, int tag) override;
    void Update(bool value, int tag) override;

    /// Splits `lines` under the current delimiter into the rows and shows them.
    void Resplit();

    KTools::String* fileName = nullptr;
    KelLoad::TextRows* rows = nullptr;
    ObsInt* delimiter = nullptr;
    ObsBool* ignoreFirstLine = nullptr;
    KelLoad::TextLines lines;
    bool busy = false;
    KELFileContent* preview = nullptr;
};

/// The columns page: the rows under one role box per column; Finish builds the spectrum.
class SpectDefinePanel : public KELWizardPanel {
    FXDECLARE(SpectDefinePanel)
protected:
    SpectDefinePanel() {}

public:
    SpectDefinePanel(FX::FXComposite* parent, KelLoad::TextRows* rows, ObsBool* ignoreFirstLine,
                     const KTools::String* fileName);

    void Activate() override;
    /// "Max" and "Min" each given to exactly one column.
    bool IsValid() override;
    /// Builds the spectrum; a spectrum whose cycles pass the count a spectrum holds is reported
    /// (file and line) and keeps the user on the page.
    bool Verify() override;
    void Apply() override;

    /// The role table: "ignore", "Max", "Min", "Count".
    static KelLoad::TextQuantities Roles();

    KelLoad::TextRows* rows = nullptr;
    ObsBool* ignoreFirstLine = nullptr;
    const KTools::String* fileName = nullptr;
    KelLoad::TextQuantities roles;
    KTools::List<int> chosen;
    KELPickColumns* picker = nullptr;
    std::unique_ptr<LoadSpectrum> result;  ///< null until Apply ran

private:
    KelLoad::SpectrumColumns Columns() const;
    std::unique_ptr<LoadSpectrum> staged;
};

class SpectrumWizard : public KELVsWizard {
public:
    explicit SpectrumWizard(FX::FXWindow* owner);
    ~SpectrumWizard() override;

    /// The spectrum built by the last page, when there is one; else `target` stays as it is.
    void GetSpectrum(LoadSpectrum& target) const;

    KTools::String fileName;
    KelLoad::TextRows rows;
    ObsInt delimiter{0};
    ObsBool ignoreFirstLine{false};
    SelectSpectFilePanel* selectPage = nullptr;
    SpectDelimiterPanel* delimiterPage = nullptr;
    SpectDefinePanel* definePage = nullptr;
};
