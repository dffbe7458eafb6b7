/*
 * Builds the load-interaction page and moves its settings between a LoadSequenceValues record and
 * the members that the widgets are bound to. The bound radios and fields write to observable
 * members, and the enable groups watch modelChoice and yieldKind to grey the inputs that the
 * current choice does not use. SetValues and Values copy the whole set in and out, and IsValid
 * judges such a copy. The yield stress table has no widget on the page: it is edited in a modal
 * dialog of its own and replaced only when that dialog is accepted.
 */
#include "gui/growth_params/load_sequence_opts.hpp"

#include "gui/base/enable_groups.hpp"
#include "gui/growth_params/table_func_panel.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

constexpr FXuint kGroupOpts = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X;
constexpr FXuint kMathOpts = FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y;

// The frame is one pixel high and has no padding, so it adds exactly the given width to the row.
// Its parent deletes it, as FOX does with child windows, so the pointer need not be kept.
void Gap(FXComposite* row, int width) { new FXFrame(row, FXuint(FRAME_NONE) | LAYOUT_FIX_WIDTH, 0, 0, width, 1, 0, 0, 0, 0); }

FXHorizontalFrame* Row(FXComposite* parent) { return new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0); }

// The model equations, as math runs of the equation labels.
const char* const kKmaxEff = "$K_{\\rm max}^{\\rm eff} = K_{\\rm max} - K_R$";
const char* const kKminEff = "$K_{\\rm min}^{\\rm eff} = K_{\\rm min} - K_R$";
const char* const kKR =
    "$K_R = \\Phi \\left( K_{\\rm max}^{OL}\\sqrt{1 - \\frac{\\Delta a}{Z_{OL}}}- K_{\\rm max} \\right)$";
const char* const kZOL = "$Z_{OL} = \\frac{\\pi}{8} \\left(\\frac{K_{\\rm max}}{2.55 \\sigma_{ys}} \\right)^2$";
const char* const kPhiGen = "$\\Phi = \\left( 1 - \\frac{\\Delta K_{th}}{\\Delta K}\\right) / \\left( R_{SO} - 1 \\right) $";
const char* const kShutoff = "${\\rm Shutoff \\ ratio,} \\ R_{SO}: \\ $";
const char* const kPhiMod =
    "$ \\Phi = \\left\\{ \\matrix{2.523 \\Phi_0 / (1.0 + 3.5 (0.25-R_{UL})^{0.6})& {\\rm for} \\  R_{UL} = K_{UL} / "
    "K_{OL} \\le 0.25\\cr 1.0 & {\\rm for} \\  R_{UL} = K_{UL} / K_{OL} > 0.25 \\cr} \\right .$";
const char* const kPhi0 = "$\\Phi_0: \\ $";
const char* const kSigmaYs = "$\\sigma_{ys}: \\ $";

}  // namespace

FXDEFMAP(LoadSequenceOpts) LoadSequenceOptsMap[] = {
    FXMAPFUNC(SEL_COMMAND, LoadSequenceOpts::ID_EDIT_TABLE, LoadSequenceOpts::onCmdEditTable),
};

FXIMPLEMENT(LoadSequenceOpts, KELDialogPanel, LoadSequenceOptsMap, ARRAYNUMBER(LoadSequenceOptsMap))

LoadSequenceOpts::LoadSequenceOpts(FXComposite* parent, KELDataMixin* data)
    : KELDialogPanel(parent, data, LAYOUT_FILL_X | LAYOUT_FILL_Y)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    // 1. The Willenborg models.
    auto* model = new FXGroupBox(column, Tr("Willenborg model"), kGroupOpts);
    auto* column1 = new FXVerticalFrame(model, LAYOUT_FILL_X);
    FXHorizontalFrame* row = Row(column1);
    new KELEquation(row, kKmaxEff, nullptr, 0, kMathOpts);
    Gap(row, 20);
    new KELEquation(row, kKminEff, nullptr, 0, kMathOpts);
    row = Row(column1);
    new KELEquation(row, kKR, nullptr, 0, kMathOpts);
    Gap(row, 20);
    new KELEquation(row, kZOL, nullptr, 0, kMathOpts);
    // The two model radios share modelChoice; their values 0 and 1 are the codes that the enable
    // groups below test and that Values() hands out, so all three must change together.
    new KELRadioButtonObs(&modelChoice, 0, column1, Tr("Generalized Willenborg"));
    new KELEquation(column1, kPhiGen, nullptr, 0, kMathOpts);
    row = Row(column1);
    auto* shutoffLabel = new KELEquation(row, kShutoff, nullptr, 0, kMathOpts);
    auto* shutoffField = new KELFloatFieldObs(&shutoffRatio, row, 8, nullptr, 0, FXuint(JUSTIFY_RIGHT) | LAYOUT_CENTER_Y);
    new KELRadioButtonObs(&modelChoice, 1, column1, Tr("Modified generalized Willenborg"));
    new KELEquation(column1, kPhiMod, nullptr, 0, kMathOpts);
    row = Row(column1);
    auto* phi0Label = new KELEquation(row, kPhi0, nullptr, 0, kMathOpts);
    auto* phi0Field = new KELFloatFieldObs(&phi0, row, 8, nullptr, 0, FXuint(JUSTIFY_RIGHT) | LAYOUT_CENTER_Y);

    // 2. The yield stress.
    auto* yield = new FXGroupBox(column, Tr("Yield stress"), kGroupOpts);
    row = Row(yield);
    new KELRadioButtonObs(&yieldKind, 0, row, Tr("Constant"), nullptr, 0, FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y);
    auto* sigmaLabel = new KELEquation(row, kSigmaYs, nullptr, 0, kMathOpts);
    auto* sigmaField = new KELFloatFieldObs(&constantYield, row, 8, nullptr, 0, FXuint(JUSTIFY_RIGHT) | LAYOUT_CENTER_Y);
    // Zero itself is refused, since sigma_ys divides in the Z_OL equation shown above.
    sigmaField->SetMinExclusive(0.0);
    constantField = sigmaField;
    Gap(row, 20);
    new KELRadioButtonObs(&yieldKind, 1, row, Tr("Temperature dependent"), nullptr, 0,
                          FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y);
    editButton = new FXButton(row, Tr("Set/Edit"), nullptr, this, ID_EDIT_TABLE,
                              FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_Y);

    // Each group carries the code of its radio. With modelChoice 1, for example, the shutoff ratio
    // is greyed and phi0 is open, while the yield stress groups follow yieldKind independently.
    shutoffGroup = AddEnableGroup(modelChoice, 0, 0);
    shutoffGroup->AddWidget(shutoffLabel);
    shutoffGroup->AddWidget(shutoffField);
    phi0Group = AddEnableGroup(modelChoice, 1, 1);
    phi0Group->AddWidget(phi0Label);
    phi0Group->AddWidget(phi0Field);
    constantGroup = AddEnableGroup(yieldKind, 0, 0);
    constantGroup->AddWidget(sigmaLabel);
    constantGroup->AddWidget(sigmaField);
    tableGroup = AddEnableGroup(yieldKind, 1, 1);
    tableGroup->AddWidget(editButton);
    // Runs last, when widgets and groups are bound, so the page starts from the defaults of
    // LoadSequenceValues and not from the header's zeros.
    SetValues(LoadSequenceValues{});
}

void LoadSequenceOpts::SetValues(const LoadSequenceValues& v)
{
    // The table is a plain list without observers, so assigning it notifies nobody.
    table = v.table;
    shutoffRatio.Set(v.shutoffRatio);
    phi0.Set(v.phi0);
    constantYield.Set(v.constantYield);
    modelChoice.Set(v.modelChoice);
    yieldKind.Set(v.yieldKind);
}

LoadSequenceValues LoadSequenceOpts::Values() const
{
    LoadSequenceValues v;
    v.modelChoice = modelChoice.Get();
    v.shutoffRatio = shutoffRatio.Get();
    v.phi0 = phi0.Get();
    v.yieldKind = yieldKind.Get();
    v.constantYield = constantYield.Get();
    v.table = table;
    return v;
}

// Nothing is cached: a point appended directly to the table counts at the next call.
bool LoadSequenceOpts::IsValid() { return Values().IsValid(); }

long LoadSequenceOpts::onCmdEditTable(FXObject*, FXSelector, void*)
{
    KELDialogBox dialog(this, Tr("Yield stress"), DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10,
                        10, 10);
    auto* page = new TableFuncPanel(dialog.container, KTools::Translate("Temperature"),
                                    KTools::Translate("Yield stress"), &dialog);
    // The dialog works on the page's own rows, so cancelling needs no undo.
    page->Fill(table);
    // A result of 0 means Cancel and leaves the table as it was. Returning 1 tells FOX that the
    // message was handled, in both outcomes.
    if (UiPrompter::Current().RunModal(dialog) == 0) return 1;
    // The rows must be read here, because the page is a child of the dialog and is destroyed with
    // it on return.
    table = page->Points();
    return 1;
}
