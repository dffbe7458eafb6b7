#pragma once
// The fretting life-data wizard: one page that reads a (cycles, fretting parameter) file into
// the caller's test-data record, shows its points in a table and the fitted curve
// y = a x^b + c x^d as an equation, and opens the scatter-data editor to edit the points and
// choose another fit. The command reads the data file and the fit choice after Finish.
#include <fx.h>

#include "fracture/fretting/fret_raw_data.hpp"
#include "gui/base/observed/obs_funcs.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

class KELObsgScatterFuncTbl;
class FrettingReadDataWizard;

class FrettingDisplayDataPanel : public KELWizardPanel {
    FXDECLARE(FrettingDisplayDataPanel)
protected:
    FrettingDisplayDataPanel() {}

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_PLOT_EDIT, ID_LAST };

    /// `lifeData` (not owned) reads the file; its file, when it names one, is shown again.
    FrettingDisplayDataPanel(FX::FXComposite* parent, FrettingReadDataWizard* wizard, Fretting::FretRawData* lifeData);
    ~FrettingDisplayDataPanel() override;

    /// Reads the data file named in the wizard data, shows its points and fits a x^b + c x^d.
    void Activate() override;
    bool IsValid() override { return scatter.points.Count() > 0; }
    int NextPage() override { return 0; }

    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);
    long onCmdPlotEdit(FX::FXObject*, FX::FXSelector, void*);

    /// The equation field's text.
    KTools::String EquationText() const;

    FrettingReadDataWizard* wizard = nullptr;  ///< not owned
    Fretting::FretRawData* lifeData = nullptr;  ///< not owned
    KTools::String dataFile;
    KTools::List<KTools::UPair<double>> lifePoints;
    KTools::List<KTools::UPair<double>> fittedPoints;
    int fitType = 1;
    int fitId = 2;
    ObsScatterFunc scatter;
    KTools::String xLabel;
    KTools::String yLabel;
    KTools::String equation;
    KELObsgScatterFuncTbl* table = nullptr;
    FX::FXButton* browseButton = nullptr;
    FX::FXButton* plotButton = nullptr;
    FX::FXTextField* equationField = nullptr;

private:
    void ShowEquation(const KTools::String& text);
    void SizeTable();
};

class FrettingReadDataWizard : public KELWizard {
    FXDECLARE(FrettingReadDataWizard)
protected:
    FrettingReadDataWizard() {}

public:
    FrettingReadDataWizard(FX::FXWindow* owner, const FX::FXString& title, Fretting::FretRawData* lifeData);

    FrettingDisplayDataPanel* panel = nullptr;  ///< a child of the switcher
};
