/*
 * Builds the whole page in the constructor, giving each input control the address of a member of
 * the wizard's parameter bundle, so that the controls work on the wizard's values directly. The
 * bundle must therefore be non-null and outlive the page. The chosen equivalent-K type also
 * decides, through an enable group, whether the gamma and sign controls are usable. Load steps
 * take a separate path: they stay in the LoadStepDisplay, whose list IsValid checks.
 */
#include "gui/growth_params/quasi_static_panel.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/eqn_buttons.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/load_schedule/load_step_display.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

namespace {

// Both helpers do the same catalog lookup and differ in the string type: FXString for toolkit
// captions, KTools::String for the buttons that mix text and equations.
FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }
KTools::String TrK(const char* text) { return KTools::String(KTools::Translate(text)); }

constexpr FXuint kGroupStyle = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X;

}  // namespace

FXIMPLEMENT(QuasiStaticPanel, KELWizardPanel, nullptr, 0)

QuasiStaticPanel::QuasiStaticPanel(FXComposite* parent, ObsGrowthParams* bundle, bool loadStepOption, int codes)
    : KELWizardPanel(parent), values(bundle), analysisCodes(codes)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);

    auto* lawGroup = new FXGroupBox(column, Tr("Power law growth parameter"), kGroupStyle);
    // The last four arguments are paddings. The outer column passes 0, so its own padding does not
    // add to these 4 pixels.
    auto* lawRow = new FXHorizontalFrame(lawGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    // With n = 2, a point whose K is 1.5 times the median grows 2.25 times the median extension.
    // At the median the factor is 1 whatever n is.
    new KELEquation(lawRow, "$\\Delta a_i = \\Delta a_{\\rm median} \\left( K_i / K_{\\rm median} \\right)^n$",
                    nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new FXFrame(lawRow, LAYOUT_FIX_WIDTH, 0, 0, 20, 0);
    new FXLabel(lawRow, "n:", nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    exponentField = new KELFloatFieldObs(&values->quasiStaticN, lawRow, 8, nullptr, 0,
                                         FXuint(TEXTFIELD_REAL) | FXuint(JUSTIFY_RIGHT) | FXuint(FRAME_SUNKEN) |
                                             FXuint(FRAME_THICK) | LAYOUT_CENTER_Y);
    // Zero is excluded too: with n = 0 the factor would be 1 at each point, and K would no longer
    // shape the front.
    exponentField->SetMinExclusive(0.0);

    auto* mixedGroup = new FXGroupBox(column, Tr("Mixed-mode equivalent K"), kGroupStyle);
    auto* mixed = new FXVerticalFrame(mixedGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
    auto* columns = new FXHorizontalFrame(mixed, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0);
    auto* left = new FXVerticalFrame(columns, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELEqnRadioButtonObs(&values->qsEquivType, GrowthParams::EquivType::EQUIV_KI, left, "$K^{\\rm equiv} = \\KI$");
    // Read once while the page is built, so a later change of the setting does not add or remove
    // this button on an existing page.
    if (KTools::Settings::Instance().ReadBool("prog_defs", "single_crystal"))
        new KELEqnRadioButtonObs(&values->qsEquivType, GrowthParams::EquivType::EQUIV_KRSS, left,
                                 "$K^{\\rm equiv} = K_{\\rm RSS}$");
    auto* right = new FXVerticalFrame(columns, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // With KI = 3, KII = 4, KIII = 0 and a gamma II of 1 this gives 5; a gamma II of 0.5 gives the
    // root of 13, about 3.6.
    new KELEqnRadioButtonObs(&values->qsEquivType, GrowthParams::EquivType::EQUIV_SRR, right,
                             "$K^{\\rm equiv} = \\sqrt{\\KI^2 +\\left( \\gamma_{\\rm II} \\KII \\right)^2 +\\left( "
                             "\\gamma_{\\rm III} \\KIII \\right)^2}$");
    auto* gammaRow = new FXHorizontalFrame(right, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* gammaIILabel = new KELEquation(gammaRow, "$\\gamma_{\\rm II} :$", nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* gammaIIField = new KELFloatFieldObs(&values->qsGammaII, gammaRow, 8, nullptr, 0,
                                              FXuint(TEXTFIELD_REAL) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK) |
                                                  LAYOUT_CENTER_Y);
    new FXFrame(gammaRow, LAYOUT_FIX_WIDTH, 0, 0, 20, 0);
    auto* gammaIIILabel = new KELEquation(gammaRow, "$\\gamma_{\\rm III} :$", nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* gammaIIIField = new KELFloatFieldObs(&values->qsGammaIII, gammaRow, 8, nullptr, 0,
                                               FXuint(TEXTFIELD_REAL) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK) |
                                                   LAYOUT_CENTER_Y);

    // The square root above is never negative and so loses the direction of the load, which is why
    // the sign is a choice of its own.
    auto* signRow = new FXHorizontalFrame(mixed, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXFrame(signRow, LAYOUT_FIX_WIDTH, 0, 0, 20, 0);
    auto* signLabel = new FXLabel(signRow, Tr("sign:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    using Sign = GrowthParams::SerrEquivSign;
    // A braced list is evaluated from left to right, so the buttons are created, and stand in the
    // row, in this order. The array keeps them for the enable group below.
    FXWindow* signs[5] = {
        new KELTextAndEqnRadioButtonObs(&values->qsEquivSign, Sign::FROM_KI, signRow, TrK("from $\\KI$")),
        new KELTextAndEqnRadioButtonObs(&values->qsEquivSign, Sign::FROM_KII, signRow, TrK("from $\\KII$")),
        new KELTextAndEqnRadioButtonObs(&values->qsEquivSign, Sign::FROM_KIII, signRow, TrK("from $\\KIII$")),
        new KELRadioButtonObs(&values->qsEquivSign, Sign::ALWAYS_POS, signRow, Tr("always positive")),
        new KELRadioButtonObs(&values->qsEquivSign, Sign::ALWAYS_NEG, signRow, Tr("always negative")),
    };

    // The gamma factors and the sign enter only the square-root formula, so their controls are
    // tied to that type.
    mixedModeGroup = AddEnableGroup(values->qsEquivType, GrowthParams::EquivType::EQUIV_SRR,
                                    GrowthParams::EquivType::EQUIV_SRR);
    // The casts give the list a single element type; without them the loop could not deduce one
    // from the different widget classes.
    for (FXWindow* w : {static_cast<FXWindow*>(gammaIILabel), static_cast<FXWindow*>(gammaIIField),
                        static_cast<FXWindow*>(gammaIIILabel), static_cast<FXWindow*>(gammaIIIField),
                        static_cast<FXWindow*>(signLabel)})
        mixedModeGroup->AddWidget(w);
    for (FXWindow* w : signs) mixedModeGroup->AddWidget(w);
    // The group follows the type from its next change on: take the current state now.
    mixedModeGroup->Update(values->qsEquivType.Get(), -1);

    auto* stepsGroup = new FXGroupBox(column, Tr("FEM Load Steps"), kGroupStyle);
    const FXuint displayOptions = loadStepOption ? FXuint(LoadStepDisplay::LOADSTEP_ALLOW_CFT) : 0u;
    // The display gets the address of a member of this page, so it must not outlive the page; as a
    // child widget it is destroyed along with it.
    display = new LoadStepDisplay(&stepsChanged, analysisCodes, stepsGroup, displayOptions | LAYOUT_FILL_X);
}

QuasiStaticPanel::~QuasiStaticPanel() = default;

// The display is null on a page made by the default constructor, which builds no controls; such a
// page counts as not valid.
bool QuasiStaticPanel::IsValid() { return display != nullptr && display->steps.items.Count() > 0; }
