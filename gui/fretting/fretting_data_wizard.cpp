/*
 * Lets the user choose a text file of fretting life data, shows its points in a table and fits a
 * curve whose equation appears below it. Browsing stores the path and runs Activate(), which has
 * the life data record read the file, copies the points into the page's lists and the observed
 * scatter data, and fits them. The plot editor works on a copy of the scatter data, and accepted
 * points replace the page's lists but not the record, so the next Activate() starts from the file
 * again. The wizard holds this single page and gives access to its results by name.
 */
#include "gui/fretting/fretting_data_wizard.hpp"

#include <fstream>

#include "gui/base/observed/scatter_fits.hpp"
#include "gui/fretting/models/fret_life_fit.hpp"
#include "gui/fretting/models/fret_results_input.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/tables/kel_scatter_func.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::List;
using KTools::String;
using Point = KTools::UPair<double>;

// Links the two buttons' IDs to their handlers; FOX passes a message without an entry here on to
// the base class's map.
FXDEFMAP(FrettingDisplayDataPanel) FrettingDisplayDataPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, FrettingDisplayDataPanel::ID_BROWSE, FrettingDisplayDataPanel::onCmdBrowse),
    FXMAPFUNC(SEL_COMMAND, FrettingDisplayDataPanel::ID_PLOT_EDIT, FrettingDisplayDataPanel::onCmdPlotEdit),
};
FXIMPLEMENT(FrettingDisplayDataPanel, KELWizardPanel, FrettingDisplayDataPanelMap,
            ARRAYNUMBER(FrettingDisplayDataPanelMap))

FrettingDisplayDataPanel::FrettingDisplayDataPanel(FXComposite* parent, FrettingReadDataWizard* owner,
                                                   Fretting::FretRawData* record)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), lifeData(record)
{
    data = owner;
    auto* outer = new FXGroupBox(this, KTools::Translate("Fretting fatigue crack nucleation"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* inner = new FXGroupBox(outer, "", FXuint(FRAME_GROOVE) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The table observes `scatter`, so the page never fills it directly: it changes the scatter
    // data and notifies.
    table = new KELObsgScatterFuncTbl(inner, &scatter, KTools::Translate("number of fretting cycles"),
                                      KTools::Translate("fretting nucleation"), nullptr, 0, LAYOUT_FILL_X);
    SizeTable();
    // For display only; points are edited in the plot editor.
    table->disable();
    auto* buttons = new FXHorizontalFrame(inner, LAYOUT_FILL_X);
    browseButton = new FXButton(buttons, KTools::Translate("Browse for File"), nullptr, this, ID_BROWSE);
    plotButton = new FXButton(buttons, KTools::Translate("Plot/Edit Data"), nullptr, this, ID_PLOT_EDIT);
    // Stays disabled until Activate() has points to plot.
    plotButton->disable();
    auto* row = new FXHorizontalFrame(inner, LAYOUT_FILL_X);
    equationField = new FXTextField(row, 55, nullptr, 0, TEXTFIELD_NORMAL);
    equationField->disable();
    ShowEquation(FretGui::kLifeEquationStart);

    // The wizard gets the addresses of these members, not their present values, so a lookup by
    // name sees later changes. Activate() relies on this when it asks for "fretting_data_file"
    // right after a new path was stored. Without an owner the page works from its own members.
    if (owner != nullptr) {
        owner->InsertData("fretting_life_data", FretGui::kPointListKind, &lifePoints);
        owner->InsertData("fretting_life_fitted_data", FretGui::kPointListKind, &fittedPoints);
        owner->InsertData("fretting_life_fitfunc_type", KELDataMixin::kInt, &fitType);
        owner->InsertData("fretting_life_fitfunc_id", KELDataMixin::kInt, &fitId);
        owner->InsertData("fretting_data_file", KELDataMixin::kString, &dataFile);
    }
    // A second run shows the data imported before.
    if (lifeData != nullptr && !lifeData->file_name.IsEmpty()) dataFile = lifeData->file_name;
}

FrettingDisplayDataPanel::~FrettingDisplayDataPanel()
{
    // The table leaves the scatter data's observers when it goes: it must go while the data
    // is still there, before the toolkit deletes the children after this body.
    delete table;
    table = nullptr;
}

String FrettingDisplayDataPanel::EquationText() const
{
    return equationField != nullptr ? String(equationField->getText().text()) : String();
}

void FrettingDisplayDataPanel::SizeTable()
{
    // The table's refill resizes it, which gives the columns their default width again.
    table->setVisibleRows(6);
    table->setVisibleColumns(2);
    table->setColumnWidth(0, 180);
    table->setColumnWidth(1, 180);
}

void FrettingDisplayDataPanel::ShowEquation(const String& text)
{
    equation = text;
    if (equationField != nullptr) equationField->setText(text.CStr());
}

void FrettingDisplayDataPanel::Activate()
{
    // The lists and the table are emptied before the file is looked at, so both early returns
    // below leave them without points from an earlier file.
    xLabel = String();
    yLabel = String();
    lifePoints.Clear();
    fittedPoints.Clear();
    scatter.points.Clear();
    scatter.NotifyAll();
    SizeTable();
    const String file = wizard != nullptr ? wizard->GetText("fretting_data_file") : dataFile;
    if (file.IsEmpty() || lifeData == nullptr) return;
    // The record keeps its old points when a file cannot be read: start it empty, so that an
    // unreadable file never shows the data of the one before.
    lifeData->points.Clear();
    lifeData->cycles_label = String();
    lifeData->value_label = String();
    lifeData->Read(file);
    lifePoints = lifeData->points;
    // Tested by the number of points: the record was emptied above, so a file that cannot be read
    // and one without data both end here.
    if (lifePoints.Count() == 0) return;
    xLabel = lifeData->cycles_label;
    yLabel = lifeData->value_label;
    for (int i = 0; i < lifePoints.Count(); ++i) scatter.AddPoint(lifePoints[i]);
    // The starting fit, family 1 and kind 2. The same pair is written out in the LifeEquation call
    // below and twice in onCmdPlotEdit, and these must change together, or the equation shown
    // would not belong to the stored fit.
    fitType = 1;
    fitId = 2;
    const FretGui::LifeFit fit = FretGui::FitLifeCurve(lifePoints);
    if (fit.ok) {
        ShowEquation(FretGui::LifeEquation(1, 2, fit.coefficients));
    } else {
        // Takes away the equation of an earlier file, which would not belong to these points.
        ShowEquation(String());
        UiPrompter::Current().Message(MessageKind::Error, this, KTools::Translate("Error fitting curve to data;"),
                                      KTools::Translate("try a different fit!"));
    }
    // Reached after a failed fit too, because the editor is where the user can try another one.
    plotButton->enable();
}

long FrettingDisplayDataPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    String path;
    {
        // The stream serves only the chooser. The inner block closes it before Activate() has the
        // record open the same file by its path.
        std::ifstream chosen;
        if (!AskOpenFile(this, BuildFilePatterns(KelStrings{"txt"}, KelStrings{".txt"}), chosen, path,
                         KTools::Translate("Locate the fretting data file")))
            return 1;
    }
    // Must come before Activate(), which takes the path from this member. A cancelled chooser
    // returns above and leaves the earlier file and its points in place.
    dataFile = path;
    Activate();
    return 1;
}

long FrettingDisplayDataPanel::onCmdPlotEdit(FXObject*, FXSelector, void*)
{
    // The editor changes this copy, so `scatter` and the table behind the dialog keep their points
    // unless the dialog is accepted.
    ObsScatterFunc working;
    working.points = scatter.points;
    const String title = KTools::Translate("Fretting fatigue crack nucleation");
    KELScatterFunc editor(&working, this,
                          xLabel.IsEmpty() ? String(KTools::Translate("Number of fretting cycles to initiation")) : xLabel,
                          yLabel.IsEmpty() ? String(KTools::Translate("Fretting parameter")) : yLabel, title,
                          title.CStr(), 1, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE);
    // Set and applied before the dialog opens, so that it starts with the same fit as the page.
    editor.fitFamily = 1;
    editor.fitKind = 2;
    editor.ApplyFit();
    if (UiPrompter::Current().RunModal(editor) != 0) {
        scatter.points = working.points;
        // The points were assigned directly, which the table does not notice by itself; its refill
        // then resets the column widths, hence SizeTable() afterwards.
        scatter.NotifyAll();
        SizeTable();
        lifePoints = editor.GetDataCurve();
        fittedPoints = lifePoints;
        fitType = editor.fitFamily;
        fitId = editor.fitKind;
    } else {
        fitType = 1;
        fitId = 2;
    }
    // The editor keeps its coefficients to itself: the same fit, run again on the same points,
    // gives them back.
    String text;
    const ScatterFit::Kind* fit = ScatterFit::Find(editor.fitFamily, editor.fitKind);
    if (fit != nullptr) {
        // The fit takes the coordinates as two lists, so xs[i] and ys[i] must stay a pair.
        List<double> xs, ys;
        for (int i = 0; i < working.points.Count(); ++i) {
            xs.Append(working.points[i].first);
            ys.Append(working.points[i].second);
        }
        const ScatterFit::Outcome outcome = ScatterFit::Run(*fit, xs, ys);
        // With an unknown fit or one that fails, `text` stays empty and the equation field is
        // cleared.
        if (outcome.ok) text = FretGui::LifeEquation(fitType, fitId, outcome.parameters);
    }
    ShowEquation(text);
    return 1;
}

// No message map of its own: the base wizard handles all messages, and the page handles its
// buttons itself.
FXIMPLEMENT(FrettingReadDataWizard, KELWizard, nullptr, 0)

FrettingReadDataWizard::FrettingReadDataWizard(FXWindow* owner, const FXString& title, Fretting::FretRawData* lifeData)
    : KELWizard(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE)
{
    // A child of the switcher, so FOX deletes the page together with it. `lifeData` is only passed
    // on as a pointer and is used at each Activate(), so it must outlive the page.
    panel = new FrettingDisplayDataPanel(switcher, this, lifeData);
    AddPage(panel, "DisplayData", String());
}
