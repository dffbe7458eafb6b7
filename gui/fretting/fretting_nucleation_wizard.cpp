/*
 * Runs the wizard that gathers the inputs of a fretting nucleation analysis. The user picks a
 * model, edits that model's life curve and constants, may add a residual stress table and the
 * surfaces it applies to, and ends on the contour page, in some cases by way of a length scale
 * page. The five model pages share one class, driven by a table row chosen by model code, and the
 * same code indexes the wizard's array of pages. The averaging mode and residual flag belong to
 * the wizard and are bound to controls on several pages, so a choice made on one page steers the
 * route taken from another. Pages pick the next page by returning an index into the successor list
 * given to AddPage, so those lists and the NextPage methods must change together. Results are read
 * back through NucleationInputs, GetNucleationInputs and GetResidualInputs.
 */
#include "gui/fretting/fretting_nucleation_wizard.hpp"

#include <string>
#include <vector>

#include "display/display_object.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "gui/bcs/select_surface.hpp"
#include "gui/fretting/fretting_nucleation_views.hpp"
#include "gui/fretting/fretting_param_buttons.hpp"
#include "gui/fretting/models/fret_nucleation_run.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/tables/kel_interp_func.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using KTools::String;

namespace {

// One constant of a model page: its math label, its key, its default, the plain label after
// the field, the box it sits in (0 the model box, 1 the third box of the modified SWT page)
// and the field's width.
struct ConstantRow {
    const char* label;
    // Identifies the constant in lookups, so it must be unique within a page even where labels
    // repeat. The modified SWT page shows two fields labelled C, with the keys "td_C" and "C".
    const char* key;
    double value;
    // An empty string means no trailing label. The page constructor reads the first character
    // without a null test, so this must never be null.
    const char* suffix;
    // Rows of box 0 must come before rows of box 1, because the first box 1 row closes the model
    // box with its note and creates the third box.
    int box;
    int columns;
};

// What tells one model page from another.
struct PageTable {
    const char* title;
    const char* relation;
    // Starting values of a, b, c and d. They are read only when termsFromConstants is false, which
    // is why the two SWT rows can leave them at zero.
    double defaults[4];
    // When true, a to d are computed from the page's own constants through UpdateTerms, which
    // needs the keys E, sf, ef, B and C among them.
    bool termsFromConstants;
    std::vector<const char*> formulas;
    std::vector<ConstantRow> constants;
    const char* note;
    const char* plot;
    const char* where;
    bool centroidOnly;  // no "averaged at node"
    // Whether the page offers the residual stress check box. The box also needs a non-null flag
    // pointer, so both conditions must hold for it to appear.
    bool residual;
    const char* fitMessage;
    // Chooses the parameter file layout and the plot type, and also decides in the page
    // constructor where the note and the update button go.
    FretGui::FretParamModel file;
    std::vector<const char*> fileKeys;  // the constants' keys in the parameter file's order
};

// The rows are in model code order: 0 equivalent stress, 1 critical shear, 2 SWT, 3 Ruiz-Chen, 4
// modified SWT. The code is used as an index without a range test, so callers must pass a valid
// one. A new row has to match the order of lifePages and of the first page's successor list.
const PageTable& TableOf(int model)
{
    // Built once on the first call and kept until the program ends, so the references and string
    // pointers handed out stay valid for the life of the pages.
    static const PageTable tables[FretGui::kNucleationModelCount] = {
        {"Equivalent stress model:",
         "$\\sigma_{\\rm eq} = aN_i^b + cN_i^d$",
         {52476, -0.6471, 450.85, -0.03582},
         false,
         {"$\\sigma_{\\rm eq} = (F_{s2}/F_{s1})^{1/\\alpha} \\ \\sigma_{\\rm eff,max}",
          "$\\sigma_{\\rm eff} = 0.5 (\\Delta \\sigma_{\\rm psu})^w \\ (\\sigma_{\\rm max})^{1-w}",
          "$F_{s2} = \\sigma_{\\rm eff} / \\sigma_{\\rm eff,max} \\ \\Delta A$"},
         {{"$\\alpha \\colon \\ $", "alpha", 35, "", 0, 16},
          {"$F_{s1} \\colon \\ $", "fs1", -0.161, "", 0, 16},
          {"$w \\colon \\ $", "w", 0.43, "", 0, 16}},
         "$\\Delta \\sigma_{\\rm psu}, \\ \\sigma_{\\rm max},$ and $\\Delta A$ from FE results",
         " Plot Ni vs Seq ",
         "Compute stress at:",
         false,
         true,
         "Can only set values from 4-term power law.",
         FretGui::FretParamModel::kEquivalentStress,
         {"w", "alpha", "fs1"}},
        {"Critical shear stress model:",
         "$\\tau_{\\rm crit} = aN_i^b + cN_i^d$",
         {6.46, -0.686, 0.00465, 0.0122},
         false,
         {"$\\tau_{\\rm crit} = (1+\\sigma_{yy}/\\sigma_{xx}) \\ \\ \\tau_{\\rm max}/(G(1-R_{\\tau})^m)$"},
         {{"$G \\colon \\ $", "G", 46982, " (shear modulus)", 0, 16}, {"$m \\colon \\ $", "m", 0.45, "", 0, 16}},
         "$\\sigma_{yy}, \\ \\sigma_{xx}, \\ \\tau_{\\rm max},$ and $\\ R_{\\tau}$ from FE results",
         " Plot Ni vs Tcrit ",
         "Compute stress at:",
         false,
         true,
         "Can only set values from 4-term power law.",
         FretGui::FretParamModel::kCriticalShear,
         {"G", "m"}},
        {"Smith-Watson-Topper model:",
         "$\\Gamma_{\\rm swt} = aN_i^b + cN_i^d$",
         {0, 0, 0, 0},
         true,
         {"$$\\Gamma_{\\rm swt} = \\sigma_{\\rm max} \\ \\frac{\\Delta \\varepsilon}{2} = \\frac{\\sigma_f^2}{E} "
          "(2N_f)^{2B} +\\sigma_f \\varepsilon_f (2N_f)^{B+C}$$"},
         {{"$E \\colon \\ $", "E", 126100, " (elastic modulus)", 0, 16},
          {"$\\sigma_f \\colon \\ $", "sf", 376.6, "", 0, 16},
          {"$\\varepsilon_f \\colon \\ $", "ef", 32.4, "", 0, 16},
          {"$B \\colon \\ ", "B", 0.000178, "", 0, 16},
          {"$C \\colon \\ ", "C", -0.767, "", 0, 16}},
         "$\\sigma_{max}$ and $\\Delta \\varepsilon$ from FE results",
         " Plot Ni vs SWT ",
         "Compute stress and strain at:",
         false,
         true,
         "Can only set values from 4-term power law.",
         FretGui::FretParamModel::kSwt,
         {"E", "sf", "ef", "B", "C"}},
        {"Ruiz-Chen model:",
         "$\\kappa_2 = aN_i^b + cN_i^d$",
         {10, -0.1, 0.1, -0.01},
         false,
         {"$\\kappa_2 = \\sigma_t \\ \\tau \\ \\delta$"},
         {},
         "$\\sigma_t, \\ \\tau,$ and $\\delta$ from FE results",
         " Plot Ni vs Ruiz-Chen ",
         "Compute data at:",
         true,
         false,
         "Can only set values from 4-term power law.",
         FretGui::FretParamModel::kRuizChen,
         {}},
        {"Modified SWT model:",
         "$m \\Gamma_{\\rm swt} = aN_i^b + cN_i^d$",
         {0, 0, 0, 0},
         true,
         {"$$m \\Gamma_{\\rm swt} = \\sigma_{\\rm max}\\frac{\\Delta \\varepsilon}{2} D_{\\rm fret}$$",
          "$$D_{\\rm fret} = (1 + C \\tau \\delta)^{m} \\langle 1 - \\frac{\\tau \\delta}{(\\tau \\delta)_{\\rm "
          "th}} \\rangle^n$$"},
         {{"$C \\colon \\ $", "td_C", 1.0, "", 0, 19},
          {"$m \\colon \\ $", "td_m", 3.7, "", 0, 19},
          {"$n \\colon \\ $", "td_n", 0.25, "", 0, 19},
          {"$(\\tau \\delta )_{th} \\colon \\ $", "td_th", 1.36, "", 0, 19},
          {"$E \\colon \\ $", "E", 126100, "", 1, 16},
          {"$\\sigma_f \\colon \\ $", "sf", 376.6, "", 1, 16},
          {"$\\varepsilon_f \\colon \\ $", "ef", 32.4, "", 1, 16},
          {"$B \\colon \\ $", "B", 0.000178, "", 1, 16},
          {"$C \\colon \\ $", "C", -0.767, "", 1, 16}},
         "$\\sigma_{\\rm max}, \\ \\Delta \\varepsilon, \\ \\tau ,$ and $\\delta$ from FE results",
         " Plot Ni vs mSWT ",
         "Compute stress and strain at:",
         false,
         true,
         "Can only set values from 4-term power law",
         FretGui::FretParamModel::kModifiedSwt,
         {"E", "sf", "ef", "B", "C", "td_th", "td_C", "td_m", "td_n"}},
    };
    return tables[model];
}

constexpr FXuint kFieldOptions = FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

// Finds a constant's position in table order, which is also the order in which the page appends
// its values. On the modified SWT page "td_C" gives 0 and "C" gives 8. The comparison is case
// sensitive, and an unknown key gives -1.
int ConstantIndex(const PageTable& table, const std::string& key)
{
    for (int i = 0; i < static_cast<int>(table.constants.size()); ++i)
        if (key == table.constants[i].key) return i;
    return -1;
}

}  // namespace

// ----- The first page -----

FXIMPLEMENT(NucleationModelPanel, KELWizardPanel, nullptr, 0)

NucleationModelPanel::NucleationModelPanel(FXComposite* parent, FrettingNucleationWizard* wizard, KTools::FemModel*,
                                           KTools::FemResults* femResults)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), results(femResults)
{
    data = wizard;
    auto* group = new FXGroupBox(this, KTools::Translate("Specify fretting nucleation model:"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The loop index serves as the radio button's value, so the number stored in model is directly
    // the model code used for the tables and the life pages.
    for (int i = 0; i < FretGui::kNucleationModelCount; ++i)
        choices[i] = new KELRadioButtonObs(&model, i, group, KTools::Translate(FretGui::NucleationModelLabel(i)));
    if (wizard != nullptr) {
        // The wizard's data store keeps an address together with a kind tag, and readers cast the
        // address according to that tag. The tag must therefore match the member's real type, and
        // the member must stay in place while the entry is in use.
        wizard->InsertData("nucleation_model", KELDataMixin::kObsInt, &model);
        wizard->InsertData("save_to_file", KELDataMixin::kObsString, &saveFile);
    }
    model.Set(0);
    // Without results both flags are false, and ChooseNucleationModels then decides what can be
    // offered on that basis.
    const bool hasStress = results != nullptr && results->HasResultType(KTools::FemResults::kStress, 0);
    const bool hasStrain = results != nullptr && results->HasResultType(KTools::FemResults::kTotalStrain, 0);
    const FretGui::NucleationModelChoice offered = FretGui::ChooseNucleationModels(hasStress, hasStrain);
    for (int i = 0; i < FretGui::kNucleationModelCount; ++i)
        if (!offered.enabled[i]) choices[i]->disable();
    // Model 0 is already selected above, so only a different proposal needs another Set.
    if (offered.selected != 0) model.Set(offered.selected);
}

// ----- The model pages -----

FXDEFMAP(NucleationLifePage) NucleationLifePageMap[] = {
    FXMAPFUNC(SEL_COMMAND, NucleationLifePage::ID_WRITE, NucleationLifePage::onCmdWrite),
    FXMAPFUNC(SEL_COMMAND, NucleationLifePage::ID_READ, NucleationLifePage::onCmdRead),
    FXMAPFUNC(SEL_COMMAND, NucleationLifePage::ID_PLOT, NucleationLifePage::onCmdPlot),
    FXMAPFUNC(SEL_COMMAND, NucleationLifePage::ID_UPDATE_TERMS, NucleationLifePage::onCmdUpdateTerms),
};
FXIMPLEMENT(NucleationLifePage, KELWizardPanel, NucleationLifePageMap, ARRAYNUMBER(NucleationLifePageMap))

NucleationLifePage::NucleationLifePage(FXComposite* parent, FrettingNucleationWizard* wizard, int code,
                                       Fretting::FretRawData* life, ObsInt* averagingMode, ObsBool* residual)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y),
      modelCode(code),
      lifeData(life),
      averaging(averagingMode),
      residualFlag(residual)
{
    data = wizard;
    const PageTable& table = TableOf(modelCode);
    auto* outer = new FXGroupBox(this, KTools::Translate(table.title),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* boxes = new FXHorizontalFrame(outer, LAYOUT_FILL_X);

    // The life curve.
    auto* left = new FXVerticalFrame(boxes, FXuint(FRAME_GROOVE) | LAYOUT_FILL_Y);
    new KELEquation(left, table.relation);
    auto* termsRow = new FXHorizontalFrame(left, 0);
    new FXLabel(termsRow, KTools::Translate("Terms:"));
    // The two buttons write 0 or 1 into terms. Update reacts to the change, and FileValues saves
    // the same number in the parameter file.
    userDefined = new KELRadioButtonObs(&terms, 0, termsRow, KTools::Translate("user-defined"));
    curveFit = new KELRadioButtonObs(&terms, 1, termsRow, KTools::Translate("curve-fit"));
    static const char* const coefficientLabels[4] = {"$a \\colon \\ $", "$b \\colon \\ $", "$c \\colon \\ $",
                                                     "$d \\colon \\ $"};
    // With two columns the matrix fills row by row, so creating the label and then its field for
    // each coefficient gives four rows, a to d. Swapping the two calls would swap the columns.
    auto* matrix = new FXMatrix(left, 2, MATRIX_BY_COLUMNS);
    for (int i = 0; i < 4; ++i) {
        new KELEquation(matrix, coefficientLabels[i]);
        coefficientFields[i] = new KELFloatFieldObs(&coefficients[i], matrix, 24, nullptr, 0, kFieldOptions);
    }
    auto* fileRow = new FXHorizontalFrame(left, 0);
    new FXButton(fileRow, KTools::Translate("Write"), nullptr, this, ID_WRITE);
    new FXButton(fileRow, KTools::Translate("Read"), nullptr, this, ID_READ);

    // The model's formulas and constants; the modified SWT page puts the SWT constants in a
    // third box with the " Update (a-d)" button at its foot.
    auto* right = new FXVerticalFrame(boxes, FXuint(FRAME_GROOVE) | LAYOUT_FILL_Y);
    for (const char* formula : table.formulas) new KELEquation(right, formula);
    FXVerticalFrame* third = nullptr;
    // Creates a label, a value and a field for each constant in table order. Value and SetFromFile
    // depend on that order, because they use the position found by ConstantIndex as the index into
    // constants.
    for (const ConstantRow& row : table.constants) {
        FXComposite* box = right;
        if (row.box == 1) {
            // Runs for the first box 1 row only. The model box has received its last constant by
            // then, so the note added here lands below those constants and not between them.
            if (third == nullptr) {
                if (table.file == FretGui::FretParamModel::kModifiedSwt) {
                    new KELTextAndEqn(right, KTools::Translate(table.note));
                }
                third = new FXVerticalFrame(boxes, FXuint(FRAME_GROOVE) | LAYOUT_FILL_Y);
                new KELEquation(third, "$$\\sigma_{\\rm max} \\frac{\\Delta \\varepsilon}{2} = \\frac{\\sigma_f^2}{E} "
                                       "(2N_f)^{2B}+ \\sigma_f \\varepsilon_f (2N_f)^{B+C}$$");
            }
            box = third;
        }
        auto* line = new FXHorizontalFrame(box, 0);
        new KELEquation(line, row.label);
        // The field keeps a pointer to its value, so each value is allocated on its own and stays
        // at the same address while the list grows. Index -1 means the element just appended.
        constants.Append(std::make_unique<ObsDouble>());
        new KELFloatFieldObs(constants[-1].get(), line, row.columns, nullptr, 0, kFieldOptions);
        if (row.suffix[0] != '\0') new FXLabel(line, KTools::Translate(row.suffix));
    }
    if (table.file == FretGui::FretParamModel::kSwt) {
        auto* line = new FXHorizontalFrame(right, 0);
        updateButton = new FXButton(line, KTools::Translate(" Update (a-d)"), nullptr, this, ID_UPDATE_TERMS);
        new KELTextAndEqn(line, KTools::Translate(table.note));
    } else if (table.file == FretGui::FretParamModel::kModifiedSwt) {
        // Relies on the loop having created the third box, so the modified SWT row of the table
        // must keep at least one box 1 constant.
        updateButton = new FXButton(third, KTools::Translate(" Update (a-d)"), nullptr, this, ID_UPDATE_TERMS);
    } else {
        new KELTextAndEqn(right, KTools::Translate(table.note));
    }

    auto* plotRow = new FXHorizontalFrame(outer, LAYOUT_FILL_X);
    new FXButton(plotRow, KTools::Translate(table.plot), nullptr, this, ID_PLOT);

    auto* where = new FXGroupBox(outer, KTools::Translate(table.where), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
    auto* whereRow = new FXHorizontalFrame(where, 0);
    // The values 0, 1 and 2 are tested elsewhere by number: 2, averaged at node, is what sends the
    // model pages and the surface selection page on to the length scale page.
    new KELRadioButtonObs(averaging, 0, whereRow, KTools::Translate("node"));
    new KELRadioButtonObs(averaging, 1, whereRow, KTools::Translate("element centroid"));
    if (!table.centroidOnly) new KELRadioButtonObs(averaging, 2, whereRow, KTools::Translate("averaged at node"));
    if (table.residual && residualFlag != nullptr) {
        auto* surface = new FXGroupBox(outer, KTools::Translate("Surface treatment residual:"),
                                       FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
        new KELCheckButtonObs(residualFlag, surface, KTools::Translate("Add residual stress"));
    }

    // The page owns its terms value: a plain registration, gone with the page.
    terms.AddObserver(static_cast<IntObserver*>(this), 0);
    // Update touches the coefficient fields and the update button, so the terms value is set only
    // after those widgets exist.
    terms.Set(0);
    for (int i = 0; i < static_cast<int>(table.constants.size()); ++i) constants[i]->Set(table.constants[i].value);
    // The constants have to be set before this point, because UpdateTerms reads them back through
    // Value. In the formula shown on the page the exponents are 2B and B + C, which for the
    // default constants are 0.000356 and -0.766822.
    if (table.termsFromConstants) {
        UpdateTerms();
    } else {
        for (int i = 0; i < 4; ++i) coefficients[i].Set(table.defaults[i]);
    }
}

FretGui::FretParamModel NucleationLifePage::ParamModel() const { return TableOf(modelCode).file; }

// Looks a key up among the four coefficients first and then among the constants. Case matters: on
// the SWT page "c" is the curve coefficient while "C" is the constant that starts at -0.767. A key
// the page does not have yields 0.0 with no error, so a misspelt key looks like a zero value.
double NucleationLifePage::Value(const std::string& key) const
{
    static const char* const names[4] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        if (key == names[i]) return coefficients[i].Get();
    const int index = ConstantIndex(TableOf(modelCode), key);
    return index >= 0 ? constants[index]->Get() : 0.0;
}

// NucleationParameterKeys fixes which keys are listed and in what order, independent of the order
// on screen. The numbers are those in the page's values at the moment of the call.
FretGui::ParameterList NucleationLifePage::Parameters() const
{
    FretGui::ParameterList list;
    for (const std::string& key : FretGui::NucleationParameterKeys(modelCode)) list.emplace_back(key, Value(key));
    return list;  // "scale" and "rotate" come from the averaging page
}

// Recomputes a to d from the SWT constants. The results go into locals first, so when SwtTerms
// refuses the constants the method returns false and the previous coefficients stay as they were.
// Editing a constant does not trigger this by itself; the constructor and the update button do.
bool NucleationLifePage::UpdateTerms()
{
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    if (!FretGui::SwtTerms(Value("E"), Value("sf"), Value("ef"), Value("B"), Value("C"), a, b, c, d)) return false;
    coefficients[0].Set(a);
    coefficients[1].Set(b);
    coefficients[2].Set(c);
    coefficients[3].Set(d);
    return true;
}

// Offers the curve-fit choice only while the life data holds a four-term power law, recognised by
// function type 1 and function id 2. The data is reached through a pointer, so a fit made since
// the last visit is picked up here. The number of coefficients is not tested here but in Update.
void NucleationLifePage::Activate()
{
    const bool fourTerm = lifeData != nullptr && lifeData->function_type == 1 && lifeData->function_id == 2;
    fourTerm ? curveFit->enable() : curveFit->disable();
}

// Returns an index into the list Contour, SelectResidual, NucleationScale. The residual flag is
// tested before the averaging mode: with both chosen the result is 1, and the length scale page is
// still reached because the surface selection page tests the averaging mode again.
int NucleationLifePage::NextPage()
{
    if (residualFlag == nullptr) return 0;  // Ruiz-Chen: its only successor
    if (residualFlag->Get()) return 1;
    return averaging != nullptr && averaging->Get() == 2 ? 2 : 0;
}

// Reacts to the terms value. Any value but 1 unlocks the fields and leaves the numbers in them, so
// a user can start from a fitted curve and adjust it. The value 1 copies the fit and locks the
// fields, or falls back to user-defined when there is no usable four-term fit.
void NucleationLifePage::Update(int value, int)
{
    if (settingTerms_) return;
    // The update button follows the fields, so that the fitted coefficients cannot be overwritten
    // from the constants while curve-fit is selected. Pages without that button leave the pointer
    // null.
    auto editable = [this](bool on) {
        for (KELFloatFieldObs* field : coefficientFields) field->setEditable(on);
        if (updateButton != nullptr) on ? updateButton->enable() : updateButton->disable();
    };
    if (value != 1) {
        editable(true);
        return;
    }
    // The count is checked as well as the function type, because the loop below reads exactly four
    // coefficients.
    if (lifeData != nullptr && lifeData->function_type == 1 && lifeData->function_id == 2 &&
        lifeData->coefficients.Count() == 4) {
        for (int i = 0; i < 4; ++i) coefficients[i].Set(lifeData->coefficients[i]);
        editable(false);
        return;
    }
    UiPrompter::Current().Message(MessageKind::Information, this, KTools::Translate("Set coefficients"),
                                  KTools::Translate(TableOf(modelCode).fitMessage));
    // Setting 0 sends the observer back through the first branch, which makes the fields editable
    // again. The coefficients keep the values they had before the attempt.
    terms.Set(0);
    curveFit->disable();
}

// Collects the page for writing, with the constants in file order and not in screen order. The
// equivalent stress page shows alpha, fs1, w but appends w, alpha, fs1, so its defaults go out as
// 0.43, 35, -0.161.
FretGui::FretParamValues NucleationLifePage::FileValues() const
{
    FretGui::FretParamValues values;
    values.terms = terms.Get();
    values.a = coefficients[0].Get();
    values.b = coefficients[1].Get();
    values.c = coefficients[2].Get();
    values.d = coefficients[3].Get();
    for (const char* key : TableOf(modelCode).fileKeys) values.constants.Append(Value(key));
    return values;
}

// Takes one value read from a parameter file and is the reverse of FileValues. On the equivalent
// stress page slot kConstant + 1 means the second file key, "alpha", which is constants[0]. Slots
// beyond the page's keys are ignored.
void NucleationLifePage::SetFromFile(int slot, double value)
{
    if (slot == FretGui::kTerms) {
        // This goes through the same observer as the radio buttons, so a stored 1 makes Update
        // copy the current fit, or show its message and return to 0.
        terms.Set(static_cast<int>(value));
    } else if (slot >= FretGui::kA && slot <= FretGui::kD) {
        // The slot is used directly as an array index, so kA to kD have to be numbered 0 to 3.
        coefficients[slot].Set(value);
    } else {
        const PageTable& table = TableOf(modelCode);
        const int k = slot - FretGui::kConstant;
        if (k < 0 || k >= static_cast<int>(table.fileKeys.size())) return;
        const int index = ConstantIndex(table, table.fileKeys[k]);
        if (index >= 0) constants[index]->Set(value);
    }
}

// As in the other handlers here, returning 1 tells FOX that the message has been handled.
long NucleationLifePage::onCmdWrite(FXObject*, FXSelector, void*)
{
    FretGui::WriteParamsAsked(this, ParamModel(), FileValues());
    return 1;
}

long NucleationLifePage::onCmdRead(FXObject*, FXSelector, void*)
{
    // The values arrive one slot at a time through the callback, so the page's fields and
    // observers follow each of them as it is set.
    FretGui::ReadParamsAsked(this, ParamModel(), [this](int slot, double value) { SetFromFile(slot, value); });
    return 1;
}

long NucleationLifePage::onCmdPlot(FXObject*, FXSelector, void*)
{
    // Plots the coefficients as they stand. Constants changed since the last update have no effect
    // on the curve until a to d are recomputed.
    FretGui::PlotLife(this, ParamModel(), coefficients[0].Get(), coefficients[1].Get(), coefficients[2].Get(),
                      coefficients[3].Get());
    return 1;
}

long NucleationLifePage::onCmdUpdateTerms(FXObject*, FXSelector, void*)
{
    UpdateTerms();
    return 1;
}

// Defines a page class that differs from its base only in the model code. The message map is empty
// because FOX passes unmatched messages on to the base class's map, which holds the button
// handlers. The code must equal the page's index in lifePages. Ruiz-Chen is written out below
// since its constructor takes no residual flag.
#define KEL_NUCLEATION_PAGE_BODY(Name, code)                                                                  \
    FXIMPLEMENT(Name, NucleationLifePage, nullptr, 0)                                                         \
    Name::Name(FXComposite* parent, FrettingNucleationWizard* wizard, Fretting::FretRawData* lifeData,        \
               ObsInt* averagingMode, ObsBool* residual)                                                      \
        : NucleationLifePage(parent, wizard, code, lifeData, averagingMode, residual)                         \
    {                                                                                                         \
    }
KEL_NUCLEATION_PAGE_BODY(EquivalentStressPanel, 0)
KEL_NUCLEATION_PAGE_BODY(CriticalShearStressPanel, 1)
KEL_NUCLEATION_PAGE_BODY(SmithWatsonTopperPanel, 2)
KEL_NUCLEATION_PAGE_BODY(ModifiedSWTPanel, 4)
#undef KEL_NUCLEATION_PAGE_BODY

FXIMPLEMENT(RuizPanel, NucleationLifePage, nullptr, 0)

RuizPanel::RuizPanel(FXComposite* parent, FrettingNucleationWizard* wizard, Fretting::FretRawData* lifeData,
                     ObsInt* averagingMode)
    : NucleationLifePage(parent, wizard, 3, lifeData, averagingMode, nullptr)
{
}

// ----- The residual stress pages -----

FXIMPLEMENT(SurfResidualPanel, KELWizardPanel, nullptr, 0)

SurfResidualPanel::SurfResidualPanel(FXComposite* parent, FrettingNucleationWizard* owner)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    data = owner;
    editor = new KELInterpFunc(this, KTools::Translate("distance"), KTools::Translate("stress"),
                               KTools::Translate("Surface Residual Stress"), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Publishes the stored table, not the editor's content, so readers of this entry see edits
    // only after Apply.
    if (owner != nullptr) owner->InsertData("surf_dist_func", kResidualTableKind, &table);
}

// An empty table is not loaded, so whatever the editor shows by itself is left alone until
// something has been stored.
void SurfResidualPanel::Activate()
{
    if (table.points.Count() > 0) editor->SetFunction(table);
}

// Checks the editor and not the stored table, because the edits have not been copied yet. At least
// one point must lie at distance zero or more: points at -1 and 0 pass, while a single point at -1
// or an empty table fails.
bool SurfResidualPanel::IsValid()
{
    const KTools::InterpFunc shown = editor->GetFunction();
    for (int i = 0; i < shown.points.Count(); ++i)
        if (shown.points[i].first >= 0.0) return true;
    return false;
}

void SurfResidualPanel::Apply() { table = editor->GetFunction(); }

FXIMPLEMENT(SurfResidualSelectPanel, KELWizardPanel, nullptr, 0)

SurfResidualSelectPanel::SurfResidualSelectPanel(FXComposite* parent, FrettingNucleationWizard* owner)
    : KELWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner)
{
    data = owner;
}

// Puts up the selection hint and gives the picker the keyboard focus. The wizard assigns the
// picker after constructing this page, so it can be null, and its id stays 0 until FOX has created
// the window, before which it cannot take the focus.
void SurfResidualSelectPanel::Activate()
{
    if (wizard != nullptr && wizard->messageLabel != nullptr) wizard->messageLabel->setText("Shift+click to select");
    if (picker != nullptr && picker->id() != 0) picker->setFocus();
}

// Undoes what Activate did, so the hint and the focus do not linger on the next page. The
// selection itself stays in the picker, where GetResidualInputs reads it.
void SurfResidualSelectPanel::Apply()
{
    if (wizard != nullptr && wizard->messageLabel != nullptr) wizard->messageLabel->setText("");
    if (picker != nullptr && picker->hasFocus()) picker->killFocus();
}

// Going back needs the same clean-up as going forward, or the hint would remain on a page where it
// means nothing.
void SurfResidualSelectPanel::LeaveBackwards() { Apply(); }

// Returns an index into the list Contour, NucleationScale: 1 when the averaging mode is 2,
// otherwise 0. The mode is read from the wizard's data store, where it may be an observable or a
// plain integer.
int SurfResidualSelectPanel::NextPage()
{
    if (wizard == nullptr) return 0;
    // A value of another kind, or none, counts as no averaging.
    const KELTypedRef* entry = wizard->LookupData("do_averaging");
    if (entry == nullptr) return 0;
    if (entry->kind == KELDataMixin::kObsInt) return static_cast<const ObsInt*>(entry->address)->Get() == 2 ? 1 : 0;
    if (entry->kind == KELDataMixin::kInt) return *static_cast<const int*>(entry->address) == 2 ? 1 : 0;
    return 0;
}

// ----- The wizard -----

FXIMPLEMENT(FrettingNucleationWizard, KELGlWizard, nullptr, 0)

FrettingNucleationWizard::FrettingNucleationWizard() = default;

FrettingNucleationWizard::FrettingNucleationWizard(FXWindow* owner, const FXString& title,
                                                   const ViewCameraSet& viewRecord, DisplayObject* display,
                                                   const GeomRecon* surface, KTools::FemModel* femModel,
                                                   KTools::FemResults* femResults, KTools::MeshTools* meshTools,
                                                   Fretting::FretModelData* record)
    : KELGlWizard(owner, title, viewRecord, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE),
      model(femModel),
      results(femResults),
      locator(meshTools),
      state(record)
{
    // Without a record the member keeps its initial value. This comes before the pages are built,
    // so that the published entry already holds the right number for them.
    if (state != nullptr) initialLengthScale = FretGui::InitialLengthScale(state->contact_data);
    InsertData("initial_length_scale", KELDataMixin::kDouble, &initialLengthScale);
    InsertData("do_averaging", KELDataMixin::kObsInt, &averaging);
    InsertData("add_residual", KELDataMixin::kObsBool, &addResidual);

    modelPage = new NucleationModelPanel(switcher, this, model, results);
    // The successors stand in model code order, the same as lifePages.
    AddPage(modelPage, "NucleationPanel",
            KELSuccessorList{"EquivStress", "CritShearStress", "SmithWatsonTopper", "Ruiz-Chen", "ModifiedSWT"});

    Fretting::FretRawData* lifeData = state != nullptr ? &state->raw_data : nullptr;
    // The order is fixed by NucleationLifePage::NextPage, which returns 0, 1 or 2 for these names.
    const KELSuccessorList modelSuccessors{"Contour", "SelectResidual", "NucleationScale"};
    lifePages[0] = new EquivalentStressPanel(switcher, this, lifeData, &averaging, &addResidual);
    AddPage(lifePages[0], "EquivStress", modelSuccessors);
    lifePages[1] = new CriticalShearStressPanel(switcher, this, lifeData, &averaging, &addResidual);
    AddPage(lifePages[1], "CritShearStress", modelSuccessors);
    lifePages[2] = new SmithWatsonTopperPanel(switcher, this, lifeData, &averaging, &addResidual);
    AddPage(lifePages[2], "SmithWatsonTopper", modelSuccessors);
    // Ruiz-Chen gets no residual flag, so its page has no residual check box, and NextPage returns
    // 0 for its single successor, the length scale page.
    lifePages[3] = new RuizPanel(switcher, this, lifeData, &averaging);
    AddPage(lifePages[3], "Ruiz-Chen", String("NucleationScale"));
    lifePages[4] = new ModifiedSWTPanel(switcher, this, lifeData, &averaging, &addResidual);
    AddPage(lifePages[4], "ModifiedSWT", modelSuccessors);

    residualPage = new SurfResidualPanel(switcher, this);
    AddPage(residualPage, "SelectResidual", String("SelectResidualSurface"));
    residualSelectPage = new SurfResidualSelectPanel(switcher, this);
    residualSelectPage->picker = new SelectSurface(residualSelectPage, view, model);
    residualSelectPage->picker->AddSurfacesOutsideCut();
    AddPage(residualSelectPage, "SelectResidualSurface", KELSuccessorList{"Contour", "NucleationScale"});

    // Each 3-D page draws into copies of its own, so that neither disturbs the main view or
    // the other page.
    auto displayCopy = [display] {
        return display != nullptr ? std::make_unique<DisplayObject>(*display) : std::make_unique<DisplayObject>();
    };
    auto surfaceCopy = [surface] {
        return surface != nullptr ? std::make_unique<GeomRecon>(*surface) : std::unique_ptr<GeomRecon>();
    };
    scaleDisplay = displayCopy();
    scaleSurface = surfaceCopy();
    // The page gets plain pointers to copies the wizard owns, so the copies have to outlive the
    // page. The destructor keeps to that order.
    scalePage = new NucleationScalePanel(switcher, this, view, scaleDisplay.get(), scaleSurface.get(), model, results,
                                         locator, state);
    AddPage(scalePage, "NucleationScale", String("Contour"));
    contourDisplay = displayCopy();
    contourSurface = surfaceCopy();
    contourPage = new FrettingContourPanel(switcher, this, view, contourDisplay.get(), contourSurface.get(), model,
                                           results, locator, state);
    AddPage(contourPage, "Contour", String());

    // By now the pages' controls are bound to these two values, so the starting state is set once
    // for all of them.
    averaging.Set(0);
    addResidual.Set(false);
}

FrettingNucleationWizard::~FrettingNucleationWizard()
{
    // The pages go first, while the values they observe and the displays they draw into are
    // still there (see the header).
    delete switcher;
    // Deleting a FOX composite deletes its child windows too, so the page pointers are stale from
    // here on. They are cleared together with the page and history lists, because the base class
    // destructor runs next and must not find deleted windows there.
    switcher = nullptr;
    modelPage = nullptr;
    for (NucleationLifePage*& page : lifePages) page = nullptr;
    residualPage = nullptr;
    residualSelectPage = nullptr;
    scalePage = nullptr;
    contourPage = nullptr;
    pages.Clear();
    history.Clear();
    contourDisplay.reset();
    contourSurface.reset();
    scaleDisplay.reset();
    scaleSurface.reset();
}

// Gathers the choices from the pages into one record without changing anything. A missing model
// page counts as model 0, and a code outside the range adds no model parameters. The scale and
// rotation are appended last for every model, as 0.0 if there is no scale page.
FretGui::NucleationInputs FrettingNucleationWizard::NucleationInputs() const
{
    FretGui::NucleationInputs inputs;
    inputs.model = modelPage != nullptr ? modelPage->model.Get() : 0;
    inputs.saveFile = modelPage != nullptr ? modelPage->saveFile.Get() : String();
    inputs.averaging = averaging.Get();
    inputs.addResidual = addResidual.Get();
    if (inputs.model >= 0 && inputs.model < FretGui::kNucleationModelCount && lifePages[inputs.model] != nullptr)
        inputs.parameters = lifePages[inputs.model]->Parameters();
    const double scale = scalePage != nullptr ? scalePage->length.Get() : 0.0;
    const double rotate = scalePage != nullptr ? scalePage->rotation.Get() : 0.0;
    inputs.parameters.emplace_back("scale", scale);
    inputs.parameters.emplace_back("rotate", rotate);
    return inputs;
}

// Offers the same data through separate output arguments, so the two ways of reading the inputs
// cannot drift apart.
void FrettingNucleationWizard::GetNucleationInputs(int& modelCode, int& averagingMode,
                                                   KTools::Dict<String, double>& parameters, String& saveFileName,
                                                   bool& addResidualStress) const
{
    const FretGui::NucleationInputs inputs = NucleationInputs();
    modelCode = inputs.model;
    saveFileName = inputs.saveFile;
    averagingMode = inputs.averaging;
    addResidualStress = inputs.addResidual;
    FretGui::SetNucleationParameters(inputs.parameters, parameters);
}

// Hands over the stored table and the selected faces whatever the residual flag says. A table
// entered before the user cleared the check box is still returned, so the flag from
// GetNucleationInputs tells whether to use it. The face list is emptied first, while the table
// argument is left untouched if the page is missing.
void FrettingNucleationWizard::GetResidualInputs(KTools::InterpFunc& residual, KTools::List<int>& faceIds) const
{
    if (residualPage != nullptr) residual = residualPage->table;
    faceIds.Clear();
    if (residualSelectPage != nullptr && residualSelectPage->picker != nullptr)
        residualSelectPage->picker->GetSelectedIds(faceIds);
}
