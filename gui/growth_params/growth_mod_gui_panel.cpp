/*
 * Builds the page that edits one growth-rate model and carries its values both ways between the
 * model and the widgets. SetModel clones the source, fills the labels, units and description, then
 * makes a helper that loads the numbers into a sub-panel of the switcher. Verify runs the other
 * way, from the widgets through the helper into the clone, so the caller's model is left as it
 * was. IsValid publishes its answer through pageValid, which drives the "Plot" button. A helper
 * must be detached from the sub-panels before it is deleted or replaced, and ReleaseHelper does
 * both in that order.
 */
#include "gui/growth_params/growth_mod_gui_panel.hpp"

#include "display/math/eqn_renderer.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "gui/base/enable_groups.hpp"
#include "gui/growth_params/mat_plots.hpp"
#include "gui/growth_params/tabular_growth_panels.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXDEFMAP(GrowthModGuiPanel) GrowthModGuiPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, GrowthModGuiPanel::ID_PLOT, GrowthModGuiPanel::onCmdPlot),
};
FXIMPLEMENT(GrowthModGuiPanel, KELWizardPanel, GrowthModGuiPanelMap, ARRAYNUMBER(GrowthModGuiPanelMap))

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// Default layout: the group is placed under the one before it, not beside it.
void Stack(FXWindow* w) { w->setLayoutHints(w->getLayoutHints() & ~FXuint(LAYOUT_SIDE_LEFT)); }
// The counterpart of Stack: with this one bit set the packer puts the window at the left of the
// space still free, with it cleared at the top.
void Beside(FXWindow* w) { w->setLayoutHints(w->getLayoutHints() | FXuint(LAYOUT_SIDE_LEFT)); }

}  // namespace

// --- InterpOptionGroups ------------------------------------------------------------------------

InterpOptionGroups::InterpOptionGroups(FXComposite* parent, ObsInt* inRange, ObsInt* outOfRange)
{
    container = new FXPacker(parent, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    inRangeGroup = new FXGroupBox(container, FXString(), FXuint(GROUPBOX_TITLE_CENTER) | FRAME_GROOVE, 0, 0, 0, 0, 4, 4,
                                  4, 4);
    auto* row = new FXHorizontalFrame(inRangeGroup, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELRadioButtonObs(inRange, 0, row, Tr("Interpolate"));
    new KELRadioButtonObs(inRange, 1, row, Tr("Closest"));
    // Parented to the group box rather than to the row, so it sits centred under the other two
    // choices; the shared observed int still makes the three exclusive.
    new KELRadioButtonObs(inRange, 2, inRangeGroup, Tr("Next highest"), nullptr, 0,
                          FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_X);
    // The packer places its children in the order they were made, so the spacer has to be created
    // between the two groups to form the gap there. It starts hidden and takes up no room until
    // SetTitles shows it.
    spacer = new FXFrame(container, FXuint(LAYOUT_SIDE_LEFT) | LAYOUT_FIX_WIDTH, 0, 0, 40, 0);
    spacer->hide();
    outOfRangeGroup = new FXGroupBox(container, FXString(), FXuint(GROUPBOX_TITLE_CENTER) | FRAME_GROOVE);
    auto* outRow = new FXHorizontalFrame(outOfRangeGroup, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELRadioButtonObs(outOfRange, 0, outRow, Tr("Extrapolate"));
    new KELRadioButtonObs(outOfRange, 1, outRow, Tr("Capped"));
}

void InterpOptionGroups::SetTitles(bool stacked, const KTools::String& inRangeTitle,
                                   const KTools::String& outOfRangeTitle)
{
    // Undoes an earlier Hide, which hides the container and leaves the state of the groups inside
    // it alone.
    container->show();
    const bool in = !inRangeTitle.IsEmpty();
    const bool out = !outOfRangeTitle.IsEmpty();
    if (!in && !out) return;
    if (in && !out) {
        spacer->hide();
        outOfRangeGroup->hide();
        inRangeGroup->show();
        Stack(inRangeGroup);
    } else if (out && !in) {
        spacer->hide();
        inRangeGroup->hide();
        outOfRangeGroup->show();
        Stack(outOfRangeGroup);
    } else {
        inRangeGroup->show();
        outOfRangeGroup->show();
        if (stacked) {
            spacer->hide();
            Stack(inRangeGroup);
            Stack(outOfRangeGroup);
        } else {
            // Both groups need the side hint here, since an earlier stacked or single-title call
            // may have cleared it.
            Beside(inRangeGroup);
            Beside(outOfRangeGroup);
            spacer->show();
        }
    }
    // A group without a title is hidden at this point and keeps its old text.
    if (in) inRangeGroup->setText(FXString(KTools::Translate(inRangeTitle.CStr())));
    if (out) outOfRangeGroup->setText(FXString(KTools::Translate(outOfRangeTitle.CStr())));
    container->recalc();
}

void InterpOptionGroups::Hide() { container->hide(); }

// --- GrowthModGuiPanel -------------------------------------------------------------------------

GrowthModGuiPanel::GrowthModGuiPanel() {}

GrowthModGuiPanel::GrowthModGuiPanel(FXComposite* parent)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    Build();
}

GrowthModGuiPanel::~GrowthModGuiPanel()
{
    // The sub-panels are children and go after this body: none may keep a pointer into the
    // helper's tables when they do.
    ReleaseHelper();
    model.reset();
    iconCache.clear();
}

// Makes the widgets with placeholder texts, which stay until SetModel replaces them. It runs once,
// from the constructor, and the other methods use the widget pointers it sets without testing
// them.
void GrowthModGuiPanel::Build()
{
    WarningIcon();
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    auto* top = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* nameBox = new FXVerticalFrame(top, LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    modelNameLabel = new FXLabel(nameBox, Tr("Place Holder"));
    modelFormula = new KELEquation(nameBox, KTools::Translate("$Place Holder$"));
    auto* ratioBox = new FXVerticalFrame(top, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    ratioNameLabel = new FXLabel(ratioBox, Tr("Place Holder"));
    ratioFormula = new KELEquation(ratioBox, KTools::Translate("$Place Holder$"));
    ratioNameLabel->hide();
    ratioFormula->hide();
    plotButton = new FXButton(top, Tr("Plot"), nullptr, this, ID_PLOT, FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT, 0, 0, 0, 0,
                              12, 12, 2, 2);
    // Ties the button to pageValid, so IsValid enables or disables it just by setting that value.
    AddEnableGroup(pageValid)->AddWidget(plotButton);
    plotButton->disable();

    new FXFrame(column, FXuint(LAYOUT_FIX_HEIGHT) | LAYOUT_FILL_X, 0, 0, 0, 20);

    auto* matrix = new FXMatrix(column, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_CENTER_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new FXLabel(matrix, Tr("Model label (optional):"));
    // The field is bound to the observed label and needs no copying in Verify, unlike the
    // description text below, which is read back by hand.
    new KELStringFieldObs(&label, matrix, 60);
    new FXLabel(matrix, Tr("Description (optional):"));
    auto* sunk = new FXHorizontalFrame(matrix, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0,
                                       0, 0);
    descriptionText = new FXText(sunk, nullptr, 0, FXuint(VSCROLLING_OFF) | LAYOUT_FILL_X);
    descriptionText->setVisibleRows(3);
    descriptionText->setVisibleColumns(45);

    new FXFrame(column, FXuint(LAYOUT_FIX_HEIGHT) | LAYOUT_FILL_X, 0, 0, 0, 5);
    unitsDisplay = new UnitsDisplay(&units, Tr("Units:"), column);
    new FXFrame(column, FXuint(LAYOUT_FIX_HEIGHT) | LAYOUT_FILL_X, 0, 0, 0, 5);

    switcher = new FXSwitcher(column, FXuint(SWITCHER_HCOLLAPSE) | SWITCHER_VCOLLAPSE | LAYOUT_CENTER_X, 0, 0, 0, 0,
                              0, 0, 0, 0);
    // The order of creation fixes the switcher indices that ShowSubPanel takes: 0 one table, 1 two
    // tables, 2 three tables, 3 and 4 the NASGRO panels. A new panel inserted between them would
    // shift the later ones.
    oneTablePanel = new OneTablePanel(switcher, this);
    twoTablePanel = new TwoTablePanel(switcher, this);
    threeTablePanel = new ThreeTablePanel(switcher, this);
    nasgroPanel = new NasgroPanel(switcher, this);
    nasgroTempPanel = new NasgroTempPanel(switcher, this);
    switcher->setCurrent(0);
    currentSubPanel = 0;
}

void GrowthModGuiPanel::create()
{
    KELWizardPanel::create();
    // The table sub-panels read the clipboard in these types; each is registered once.
    static bool registered = false;
    if (!registered) {
        for (const char* name : {"text/plain", "UTF8_STRING", "text/utf16", "Csv"}) getApp()->registerDragType(name);
        registered = true;
    }
}

void GrowthModGuiPanel::SetModel(const GrowthModelData& source)
{
    std::unique_ptr<GrowthModelData> clone = source.Clone();
    rateForm = clone->RateForm();
    ratioForm = clone->RatioForm();
    tempDependent = clone->tempInterp != 0;
    // The new entries count as invalid, and the plot button stays off, until the next IsValid call
    // has looked at them.
    pageValid.Set(false);

    modelNameLabel->setText(FXString(KTools::String::Format("%s: ", clone->modelLabel.CStr()).CStr()));
    modelFormula->SetEquation(clone->modelFormula);
    // The correction is shown for cycle-based models that have a stress-ratio form. Within that, a
    // missing label gives the "no effects" text, and a missing formula hides just the formula.
    if (clone->isTimeRate == 0 && ratioForm != 0) {
        if (!clone->ratioLabel.IsEmpty()) {
            ratioNameLabel->setText(FXString(KTools::String::Format("%s: ", clone->ratioLabel.CStr()).CStr()));
            ratioNameLabel->show();
            if (!clone->ratioFormula.IsEmpty()) {
                ratioFormula->SetEquation(clone->ratioFormula);
                ratioFormula->show();
            } else {
                ratioFormula->hide();
            }
        } else {
            ratioNameLabel->setText(Tr("No stress ratio effects: "));
            ratioNameLabel->show();
            ratioFormula->hide();
        }
    } else {
        // A model without a correction shows none, rather than the last model's.
        ratioNameLabel->hide();
        ratioFormula->hide();
    }
    label.Set(clone->title);

    // Joins the lines with line feeds and none at the end, so "first", "", "third" becomes
    // "first\n\nthird", which Verify splits into the same three lines.
    description = KTools::String();
    for (int i = 0; i < clone->description.Count(); ++i) {
        if (i > 0) description = description + "\n";
        description = description + clone->description[i];
    }
    descriptionText->setText(FXString(description.CStr()));
    // A new model starts on the FE model's units: its rate constants are most likely given in
    // them, and the page shows them rather than "unset".
    units.Set(clone->units != 0 ? clone->units : startUnits);

    // The helper is made from the clone before the clone moves into `model`; moving the pointer
    // leaves the object at the same address. The old helper is released before the new one fills
    // the sub-panels, because its Detach would otherwise clear what the new one had just set.
    std::unique_ptr<GrowthModGuiHelper> fresh = MakeGrowthModGuiHelper(*clone, this);
    ReleaseHelper();
    model = std::move(clone);
    helper = std::move(fresh);
    helper->SetModel(*model);
    recalc();
}

// Asks the helper only once the units are complete. Besides answering, it updates pageValid, and
// sets it only on a change so that observers are not notified for nothing.
bool GrowthModGuiPanel::IsValid()
{
    bool valid = false;
    if (helper && unitsDisplay->UnitsComplete()) valid = helper->IsValid();
    if (valid != pageValid.Get()) pageValid.Set(valid);
    return valid;
}

// Stores the entries without checking that they are complete; that is IsValid's task. The model is
// therefore already changed when the answer is false.
bool GrowthModGuiPanel::Verify()
{
    if (!model || !helper) return false;
    model->title = label.Get();
    description = KTools::String(descriptionText->getText().text());
    KTools::List<KTools::String> lines;
    std::string text = description.CStr();
    std::size_t start = 0;
    // Each pass takes the text up to the next line feed, or the rest when there is none. "a\n\nb"
    // gives "a", "", "b", and a trailing line feed gives a last empty line.
    while (true) {
        const std::size_t end = text.find('\n', start);
        lines.Append(KTools::String(text.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str()));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The loop turns an empty text into one empty line; clearing it keeps a model without a
    // description at zero lines.
    if (text.empty()) lines.Clear();
    model->description = lines;
    model->SetUnits(units.Get());
    // Must come before the order check, which looks at the model and not at the cells.
    helper->Store(*model);
    if (!GrowthModCells::NeedsSorting(*model)) return true;
    const FXuint answer = UiPrompter::Current().Message(
        MessageKind::Question, this, KTools::Translate("Sorting Error"),
        Tr("Not all tabular data given in assending order!\n\nSort automatically?"), MBOX_OK_CANCEL);
    // After OK the sorted model is loaded back into the tables: temperatures 400, 150, 300 then
    // show as 150, 300, 400. Cancel leaves the cells as typed.
    if (answer == KELMessageBox::ID_CLICKED_OK) {
        model->SortAscending();
        helper->SetModel(*model);
    }
    // False even after a successful sort, so the user sees the new order and accepts once more;
    // that second call then passes.
    return false;
}

// May be called again without harm, as a missing helper is skipped. Detach comes first because the
// sub-panels point into tables the helper owns.
void GrowthModGuiPanel::ReleaseHelper()
{
    if (!helper) return;
    helper->Detach();
    helper.reset();
}

OneTableView& GrowthModGuiPanel::OneTable() { return *oneTablePanel; }
TwoTableView& GrowthModGuiPanel::TwoTable() { return *twoTablePanel; }
ThreeTableView& GrowthModGuiPanel::ThreeTable() { return *threeTablePanel; }
NasgroView& GrowthModGuiPanel::Nasgro() { return *nasgroPanel; }
NasgroTempView& GrowthModGuiPanel::NasgroTemp() { return *nasgroTempPanel; }

void GrowthModGuiPanel::ResizeToContents(bool force)
{
    if (force) refitArmed = true;
    if (!refitArmed) {
        refitArmed = true;
        return;
    }
    FXWindow* up = getParent() != nullptr ? getParent()->getParent() : nullptr;
    if (up != nullptr) up->resize(up->getDefaultWidth(), up->getDefaultHeight());
}

// Keeps currentSubPanel in step with the switcher; calling setCurrent elsewhere would leave
// CurrentSubPanel with a stale answer.
void GrowthModGuiPanel::ShowSubPanel(int index)
{
    currentSubPanel = index;
    switcher->setCurrent(index);
}

// Returns one entry per key, in the order of the keys. An entry is null when its symbol gave no
// image, and that null is cached too, so the key is not drawn again. The pointers are borrowed and
// end with the page's cache.
KTools::List<FXIcon*> GrowthModGuiPanel::MakeColumnIcons(const KTools::List<KTools::String>& keys)
{
    KTools::List<FXIcon*> icons;
    for (const KTools::String& key : keys) {
        auto found = iconCache.find(key.CStr());
        if (found == iconCache.end()) {
            KTools::String symbol = GrowthModCells::ColumnSymbol(key);
            if (symbol.IsEmpty()) symbol = key;  // a key without a symbol is drawn as it is spelt
            MathImage image;
            EqnRenderer::Instance().RenderImage(symbol, getBackColor(), image);
            std::unique_ptr<KELEqnIcon> icon;
            if (image.width > 0 && image.height > 0) {
                // IMAGE_OWNED makes the icon free its pixels itself, while `image` frees its own
                // buffer at the end of this block. The icon therefore gets a copy from FOX's
                // allocator; sharing the buffer would free it twice.
                FXColor* copy = nullptr;
                if (FXMEMDUP(&copy, image.pixels.get(), FXColor, std::size_t(image.width) * std::size_t(image.height)))
                    icon = std::make_unique<KELEqnIcon>(getApp(), copy, 0xffffffff, FXuint(IMAGE_OPAQUE) | IMAGE_OWNED,
                                                        image.width, image.height);
            }
            if (icon && getApp()->isInitialized()) icon->create();
            found = iconCache.emplace(key.CStr(), std::move(icon)).first;
        }
        icons.Append(found->second.get());
    }
    return icons;
}

KELRleIcon* GrowthModGuiPanel::WarningIcon()
{
    // One sign for the whole program, made on the display at once and kept until it ends.
    static KELRleIcon* icon = nullptr;
    // Without an application the answer is null, and nothing is remembered, so a later call tries
    // again.
    if (icon == nullptr && FXApp::instance() != nullptr) {
        icon = NewWarningIcon(FXApp::instance());
        if (FXApp::instance()->isInitialized()) icon->create();
    }
    return icon;
}


long GrowthModGuiPanel::onCmdPlot(FXObject*, FXSelector, void*)
{
    if (!model) return 1;
    // Cancelling the sorting question does not stop the plot: it opens with the rows in the order
    // typed.
    Verify();  // brings the model up to date (and perhaps sorted); the answer does not matter
    ShowMaterialPlot(this, *model, MatPlotParams::FlagsFor(*model));
    return 1;
}
