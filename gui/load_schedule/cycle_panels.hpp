#pragma once
// The windows that show and change a load spectrum: the editor's table of ranges with its scale,
// offset and read-file buttons, the one-number prompt of those buttons, the view that plots the
// cycles page by page or over a chosen range, and the display through which a spectrum page
// selects, edits and shows its spectrum. The number rules, the series and the paging are those
// of cycle_file_parser.hpp and cycle_plot.hpp.
#include <memory>

#include <fx.h>

#include "gui/base/enable_groups.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/load_schedule/models/cycle_file_parser.hpp"
#include "gui/load_schedule/models/cycle_plot.hpp"
#include "records/growth/load_event.hpp"

class KELFloatTable;
class KELMXYPlot;
class KELRleIcon;

/// The one-number prompt of the editor's "Scale" and "Offset".
class SpectrumGetFloat : public KELDialogPanel {
    FXDECLARE(SpectrumGetFloat)
protected:
    SpectrumGetFloat() {}

public:
    SpectrumGetFloat(FX::FXComposite* parent, KELDataMixin* data, const FX::FXString& prompt, FX::FXuint opts = 0);
    ObsDouble value{1.0};
};

/// The spectrum's ranges as an editable table of "S max", "S min" and "Count".
class LoadSpectrumEdit : public KELDialogContainer {
    FXDECLARE(LoadSpectrumEdit)
protected:
    LoadSpectrumEdit() {}

public:
    enum { ID_SCALE = KELDialogContainer::ID_LAST, ID_OFFSET, ID_READ_FILE, ID_LAST };
    static constexpr int kMaxVisibleRows = 30;

    LoadSpectrumEdit(FX::FXComposite* parent, FX::FXuint opts = 0);

    void SetSpectrum(const LoadSpectrum& source);
    /// The table read back into `target`; false (a message shown, `target` unchanged) when the
    /// counts pass what a spectrum holds.
    bool GetSpectrum(LoadSpectrum& target);
    /// Every row's max and min times `value` (`multiply`) or plus it; counts untouched.
    void ChangeLoads(double value, bool multiply);

    long onCmdScale(FX::FXObject*, FX::FXSelector, void*);
    long onCmdOffset(FX::FXObject*, FX::FXSelector, void*);
    long onCmdReadFile(FX::FXObject*, FX::FXSelector, void*);

    LoadSpectrum spectrum;
    int rowCount = 5;
    KELFloatTable* table = nullptr;
    FX::FXButton* scaleButton = nullptr;
    FX::FXButton* offsetButton = nullptr;
    FX::FXButton* readButton = nullptr;

private:
    void BuildTable();
    void FillTable();
    void AskAndChange(const char* title, const char* prompt, bool multiply);
};

/// The cycles of a spectrum in an x-y plot, a page or a range of cycles at a time.
class LoadSpectrumView : public FX::FXVerticalFrame, public IntObserver, public BoolObserver {
    FXDECLARE(LoadSpectrumView)
protected:
    LoadSpectrumView() {}

public:
    enum { ID_ZOOM_IN = FX::FXVerticalFrame::ID_LAST, ID_ZOOM_OUT, ID_PREVIOUS, ID_NEXT, ID_LAST };

    LoadSpectrumView(FX::FXComposite* parent, FX::FXuint opts = 0);
    ~LoadSpectrumView() override;

    void SetSpectrum(const LoadSpectrum& source);
    /// "Start" or "End" changed.
    void Update(int value, int tag) override;
    /// "Specify range  " switched.
    void Update(bool value, int tag) override;

    long onCmdZoomIn(FX::FXObject*, FX::FXSelector, void*);
    long onCmdZoomOut(FX::FXObject*, FX::FXSelector, void*);
    long onCmdPrevious(FX::FXObject*, FX::FXSelector, void*);
    long onCmdNext(FX::FXObject*, FX::FXSelector, void*);

    void DrawPage();
    void DrawRange();
    void UpdateFlags();

    LoadSpectrum spectrum;
    KelLoad::SpectrumSeries series;
    KelLoad::SpectrumPaging paging;
    KelLoad::PlotPoints shownPoints;
    KELMXYPlot* plot = nullptr;
    double autoMaxX = 0.0;
    bool drawn = false;
    ObsBool zoomInEnabled{true};
    ObsBool zoomOutEnabled{false};
    ObsBool prevEnabled{false};
    ObsBool nextEnabled{false};
    ObsBool rangeMode{false};
    ObsInt startCycle{1};
    ObsInt endCycle{0};

private:
    void Show(const KelLoad::PlotPoints& points, const KelLoad::AxisRange* axis);
    KTools::List<std::unique_ptr<KELEnableGroupBase>> groups_;
};

/// "No spectrum " with the warning triangle and "Select a load spectrum", or "Spectrum: " with
/// "Edit" and "Display". A read or an accepted edit sets the owner's changed flag.
class LoadSpectrumDisplay : public FX::FXSwitcher {
    FXDECLARE(LoadSpectrumDisplay)
protected:
    LoadSpectrumDisplay() {}

public:
    enum { ID_SELECT = FX::FXSwitcher::ID_LAST, ID_EDIT, ID_DISPLAY, ID_LAST };

    LoadSpectrumDisplay(ObsBool* changed, FX::FXComposite* parent, FX::FXuint opts = 0);
    ~LoadSpectrumDisplay() override;

    void SetSpectrum(const LoadSpectrum& source);
    void Refresh();

    long onCmdSelect(FX::FXObject*, FX::FXSelector, void*);
    long onCmdEdit(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDisplay(FX::FXObject*, FX::FXSelector, void*);

    ObsBool* changed = nullptr;
    KELRleIcon* warningIcon = nullptr;
    std::unique_ptr<LoadSpectrum> spectrum;
};

/// The number of spectra of a spectrum event.
class NumSpectraPanel : public KELDialogPanel {
    FXDECLARE(NumSpectraPanel)
protected:
    NumSpectraPanel() {}

public:
    NumSpectraPanel(FX::FXComposite* parent, KELDataMixin* data, FX::FXuint opts = 0);
    /// A spectrum event keeps at least one spectrum: Accept stays disabled below 1.
    bool IsValid() override;
    ObsInt value{0};
};
