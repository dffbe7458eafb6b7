/*
 * Builds a wizard page whose widgets write straight into a shared set of observed values, so the
 * page keeps no copy of the settings. Enable groups tie widgets to flags or to the chosen
 * criterion, and each gets one explicit Apply for the state at construction. The toughness list
 * takes another path: the button's command runs a modal dialog, whose table text is parsed into a
 * local list and replaces the stored list only when every cell reads. The warning icon and IsValid
 * both depend on that list and the anisotropy flag, so code that changes either has to keep the
 * icon in step.
 */
#include "gui/growth_params/kink_angle_panel.hpp"

#include <string>

#include "gui/growth_params/models/kink_angle_values.hpp"
#include "gui/growth_params/units_panels.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_equation.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
using namespace KelGrowthModels;

namespace {

FXString Tr(const char* text) { return FXString(KTools::Translate(text)); }

// The casts make the flags plain unsigned values before they are combined, since FOX declares them
// in different enumerations.
constexpr FXuint kRadioOpts = FXuint(RADIOBUTTON_NORMAL) | LAYOUT_CENTER_Y;
constexpr FXuint kGroupBoxOpts = FXuint(GROUPBOX_TITLE_LEFT) | FXuint(FRAME_GROOVE) | LAYOUT_FILL_X;

// The toughness table with what the check of its cells needs: the text of the cell under the
// editor, which is the table's own only once the edit ends.
class ToughnessTable : public KELFloatTable {
public:
    ToughnessTable(FXComposite* parent, FXuint opts) : KELFloatTable(parent, nullptr, 0, opts) {}

    // The editor's text counts only for the cell it sits on; the other cells answer from their
    // items. The class check comes before the static_cast because the editor pointer is a general
    // window, not necessarily a text field.
    FXString CellText(int row, int col) const
    {
        if (editor != nullptr && input.fm.row == row && input.fm.col == col &&
            editor->isMemberOf(FXMETACLASS(FXTextField)))
            return static_cast<FXTextField*>(editor)->getText();
        return getItemText(row, col);
    }
    // Does nothing when no cell is being edited.
    void CommitEdit()
    {
        if (editor != nullptr) acceptInput(TRUE);
    }
};

struct CriterionRow {
    int code;
    const char* text;
    const char* math;  // drawn by the equation label, not translated
};

// The order here is the order of the rows on the page. The user-defined model is not listed
// because its radio button also follows an availability flag, and the constructor adds it
// separately.
const CriterionRow kCriterionRows[] = {
    {kKinkMts, "Max tensile stress (MTS)", "$\\max \\left( \\KI^r(\\theta) \\right)$"},
    {kKinkMss, "Max shear stress (MSS)",
     "$\\max \\left( \\sqrt{\\left( \\eta_{\\rm II}\\KII^r(\\theta) \\right)^2 +\\left( \\eta_{\\rm "
     "III}\\KIII^r(\\theta) \\right)^2} \\right)$"},
    {kKinkGeneralized, "Generalized stress", "$\\max \\left( {\\rm MTS,MSS} \\right)$"},
    {kKinkEnergyRelease, "Strain energy release rate",
     "$\\max \\left( \\KI^r(\\theta)^2 + \\left( \\eta_{\\rm II}\\KII^r(\\theta) \\right)^2 +\\left( "
     "\\eta_{\\rm III}\\KIII^r(\\theta) \\right)^2 \\right)$"},
    {kKinkPlanar, "Planar", "$\\theta = 0$"},
};

}  // namespace

// ---- AniParams

FXIMPLEMENT(AniParams, KELDialogPanel, nullptr, 0)

AniParams::AniParams(FXComposite* parent, KELDataMixin* data) : KELDialogPanel(parent, data)
{
    // The scroll bars can be off because the table is sized to show its full set of rows and its
    // single column.
    table = new ToughnessTable(this, FXuint(TABLE_NO_ROWSELECT) | TABLE_NO_COLSELECT | HSCROLLER_NEVER | VSCROLLER_NEVER);
    table->setTableSize(kToughnessRows, 1);
    table->setVisibleRows(kToughnessRows);
    table->setVisibleColumns(1);
    table->setColumnText(0, Tr("values"));
    for (int r = 0; r < kToughnessRows; ++r) {
        table->setRowText(r, ToughnessRowLabel(r).CStr());
        table->setItemText(r, 0, FXString(), FALSE);
    }
}

void AniParams::create()
{
    KELDialogPanel::create();
    // The column is measured in the table's font, which exists from here on.
    if (table != nullptr && table->getFont()->id() != 0) {
        // Ten digits set the width, for the default and for the existing column alike, since
        // changing the default does not resize a column that is already there.
        table->setDefColumnWidth(table->getFont()->getTextWidth("0000000000", 10));
        table->setColumnWidth(0, table->getDefColumnWidth());
    }
}

void AniParams::SetValues(const KTools::List<double>& values)
{
    // The record of shown cells is rebuilt along with the table, so index r means the same row in
    // both. Values beyond the last row are ignored.
    shown.Clear();
    for (int r = 0; r < kToughnessRows; ++r) {
        const KTools::String text = r < values.Count() ? ToughnessCellText(values[r]) : KTools::String();
        table->setItemText(r, 0, text.CStr(), FALSE);
        // Only rows that got a value are recorded. With five values, shown has five entries and
        // the three blank rows have no stored value to fall back on.
        if (r < values.Count()) shown.Append(ShownCell{text, values[r]});
    }
}

FXString AniParams::CellText(int row) const
{
    return table == nullptr ? FXString() : static_cast<const ToughnessTable*>(table)->CellText(row, 0);
}

bool AniParams::Values(KTools::List<double>& values) const
{
    if (table == nullptr) return false;
    KTools::List<KTools::String> cells;
    for (int r = 0; r < kToughnessRows; ++r) cells.Append(CellText(r).text());
    KTools::List<double> read;
    if (!ToughnessFromCells(cells, read)) return false;
    // A cell left as it was shown keeps the stored value: its four digits are only its picture.
    for (int r = 0; r < shown.Count() && r < read.Count(); ++r)
        if (cells[r] == shown[r].text) read[r] = shown[r].value;
    values = read;
    return true;
}

bool AniParams::IsValid()
{
    KTools::List<double> values;
    return Values(values);
}

bool AniParams::Verify()
{
    // The commit has to come first, so that the check and any later read see the table's own text
    // after the editor is gone.
    if (table != nullptr) static_cast<ToughnessTable*>(table)->CommitEdit();
    return IsValid();
}

bool EditToughness(FXWindow* owner, const KTools::List<double>& stored, KTools::List<double>& result)
{
    KELDialogBox dialog(owner, Tr("Toughness parameters"), DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0, 10, 10, 10, 10,
                        10, 10);
    // The page is a child of the dialog's container and goes away with the dialog at the end of
    // this function, so its values must be read before returning.
    auto* page = new AniParams(dialog.container, &dialog);
    if (stored.Count() > 0) page->SetValues(stored);
    // A zero answer means Cancel; result has not been touched at that point.
    if (UiPrompter::Current().RunModal(dialog) == 0) return false;
    KTools::List<double> read;
    // Accept is enabled only while every cell reads; a table that no longer does is refused
    // rather than turned into zeros.
    if (!page->Values(read)) return false;
    result = read;
    return true;
}

// ---- KinkAnglePanel

FXDEFMAP(KinkAnglePanel) KinkAnglePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, KinkAnglePanel::ID_TOUGHNESS, KinkAnglePanel::onCmdToughness),
};

FXIMPLEMENT(KinkAnglePanel, KELWizardPanel, KinkAnglePanelMap, ARRAYNUMBER(KinkAnglePanelMap))

KinkAnglePanel::KinkAnglePanel(FXComposite* parent, ObsGrowthParams* bundle, bool planar)
    : KELWizardPanel(parent), params(bundle), planarOnly(planar)
{
    // Without a bundle the page stays empty and its widget pointers stay null, which is why the
    // methods below test params or toughnessButton before use.
    if (params == nullptr) return;
    ObsGrowthParams& p = *params;
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);

    // 1. The criterion, with the limit on the angle.
    auto* modelBox = new FXGroupBox(column, Tr("Kink angle model"), kGroupBoxOpts);
    // The matrix fills row by row, two cells to a row, so each widget added for the first column
    // needs exactly one partner for the second.
    auto* grid = new FXMatrix(modelBox, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    for (const CriterionRow& row : kCriterionRows) {
        auto* radio = new KELRadioButtonObs(&p.kinkCriterion, row.code, grid, Tr(row.text), nullptr, 0, kRadioOpts);
        auto* math = new KELEquation(grid, row.math, nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        // Only planar growth is possible: the other criteria stay off while the page lives.
        if (planarOnly && row.code != kKinkPlanar) {
            radio->disable();
            math->disable();
        }
    }
    auto* userRadio =
        new KELRadioButtonObs(&p.kinkCriterion, kKinkUser, grid, Tr("User defined model"), nullptr, 0, kRadioOpts);
    // An empty label fills the second cell of the user model's row; without it the limit's check
    // button would move up beside the radio button.
    new FXLabel(grid, FXString(), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    // Made directly rather than through AddEnableGroup, so this class keeps the pointer and
    // deletes it in the destructor.
    userModelGroup = new KELEnableGroupObs(p.userKinkAvailable);
    userModelGroup->AddWidget(userRadio);
    userModelGroup->Apply(p.userKinkAvailable.Get());

    auto* limitBox = new KELCheckButtonObs(&p.maxKinkOn, grid, Tr("Kink angle limit"));
    if (planarOnly) limitBox->disable();
    auto* limitRow = new FXHorizontalFrame(grid, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* limitLabel = new FXLabel(limitRow, Tr("Maximum kink angle (deg):"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* limitField = new KELFloatFieldObs(&p.maxKinkAngle, limitRow, 8, nullptr, 0, JUSTIFY_RIGHT);
    KELEnableGroupObs* limitGroup = AddEnableGroup(p.maxKinkOn);
    limitGroup->AddWidget(limitLabel);
    limitGroup->AddWidget(limitField);
    limitGroup->Apply(p.maxKinkOn.Get());

    // 2. The non-proportional kink parameter and the eta factors, side by side.
    auto* pair = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* parameterBox = new FXGroupBox(pair, Tr("Non-proportional kink angle parameter"), kGroupBoxOpts);
    auto* parameterGrid = new FXMatrix(parameterBox, 2, FXuint(MATRIX_BY_COLUMNS));
    new KELRadioButtonObs(&p.kinkParameter, kKinkDeltaK, parameterGrid, FXString());
    new KELEquation(parameterGrid, "$\\Delta K", nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new KELRadioButtonObs(&p.kinkParameter, kKinkKmax, parameterGrid, FXString());
    new KELEquation(parameterGrid, "$K_{\\rm max}", nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);

    auto* etaBox = new FXGroupBox(pair, Tr("Mixed mode eta factors"), kGroupBoxOpts);
    auto* etaRow = new FXHorizontalFrame(etaBox, LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* etaIILabel = new KELEquation(etaRow, "$\\eta_{\\rm II}:$", nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* etaIIField = new KELFloatFieldObs(&p.etaII, etaRow, 8, nullptr, 0, LAYOUT_CENTER_Y);
    new FXFrame(etaRow, LAYOUT_FIX_WIDTH, 0, 0, 30, 0, 0, 0, 0, 0);
    auto* etaIIILabel = new KELEquation(etaRow, "$\\eta_{\\rm III}:$", nullptr, 0, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    auto* etaIIIField = new KELFloatFieldObs(&p.etaIII, etaRow, 8, nullptr, 0, LAYOUT_CENTER_Y);
    // The labels and fields are enabled when the criterion equals any one of the three codes: code
    // 2 (MSS) turns them on, code 5 (planar) turns them off. UsesEtaFactors supplies the starting
    // state below, so it must name the same criteria as these conditions.
    KELEnableOrGroupObs* etaGroup = AddOrGroup();
    etaGroup->AddIntCondition(p.kinkCriterion, kKinkMss);
    etaGroup->AddIntCondition(p.kinkCriterion, kKinkGeneralized);
    etaGroup->AddIntCondition(p.kinkCriterion, kKinkEnergyRelease);
    etaGroup->AddWidget(etaIILabel);
    etaGroup->AddWidget(etaIIField);
    etaGroup->AddWidget(etaIIILabel);
    etaGroup->AddWidget(etaIIIField);
    etaGroup->Apply(UsesEtaFactors(p.kinkCriterion.Get()));

    // 3. The toughness.
    auto* toughBox = new FXGroupBox(column, Tr("Crack growth resistance"), kGroupBoxOpts);
    auto* toughRow = new FXHorizontalFrame(toughBox, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new KELCheckButtonObs(&p.anisoToughOn, toughRow, Tr("Anisotropic toughness"), nullptr, 0,
                          FXuint(CHECKBUTTON_NORMAL) | LAYOUT_CENTER_Y);
    toughnessButton = new FXButton(toughRow, Tr("Set toughness parameters"), nullptr, this, ID_TOUGHNESS,
                                   FXuint(BUTTON_NORMAL) | LAYOUT_CENTER_Y);
    KELEnableGroupObs* toughGroup = AddEnableGroup(p.anisoToughOn);
    toughGroup->AddWidget(toughnessButton);
    toughGroup->Apply(p.anisoToughOn.Get());

    // Registered last, when the button that Update changes already exists. The direct call after
    // it handles a flag that was already on before the page was built.
    registrations_.Add(p.anisoToughOn, static_cast<BoolObserver*>(this), -1);
    Update(p.anisoToughOn.Get(), -1);
}

KinkAnglePanel::~KinkAnglePanel()
{
    // Observation ends before anything is torn down, so no change of the flag can reach Update on
    // a partly destroyed page. The button outlives this body as a child window and holds only a
    // bare pointer to the icon, so it lets go of the icon before the delete.
    registrations_.RemoveAll();
    if (toughnessButton != nullptr) toughnessButton->setIcon(nullptr);
    delete warningIcon;
    delete userModelGroup;
}

void KinkAnglePanel::create()
{
    KELWizardPanel::create();
    // An icon made during construction has no window to belong to yet, so ShowWarning leaves its
    // creation to this point.
    if (warningIcon != nullptr) warningIcon->create();
}

bool KinkAnglePanel::IsValid()
{
    // With the flag on, an empty list gives false and eight values give true; with the flag off
    // the list does not matter.
    return params == nullptr || KinkPageComplete(params->anisoToughOn.Get(), params->anisoTough.Count());
}

// The result is an index into the successor list given when the page is added to the wizard, so
// that list's order must match: growth type 0 gives 0, type 1 gives 1.
int KinkAnglePanel::NextPage() { return params == nullptr ? 0 : KinkNextPage(params->growthType.Get()); }

void KinkAnglePanel::Update(bool value, int)
{
    // Turning the flag off leaves the icon as it is, since the enable group already greys the
    // button. Turning it on again decides afresh from the list.
    if (!value || params == nullptr) return;
    ShowWarning(params->anisoTough.Count() == 0);
}

bool KinkAnglePanel::WarningShown() const
{
    return toughnessButton != nullptr && warningIcon != nullptr && toughnessButton->getIcon() == warningIcon;
}

long KinkAnglePanel::onCmdToughness(FXObject*, FXSelector, void*)
{
    if (params == nullptr) return 1;
    KTools::List<double> values;
    if (!EditToughness(this, params->anisoTough, values)) return 1;
    // Update is registered on the flag alone, so the warning has to be cleared here once the list
    // is filled.
    params->anisoTough = values;
    ShowWarning(false);
    return 1;
}

void KinkAnglePanel::ShowWarning(bool on)
{
    if (toughnessButton == nullptr) return;
    if (!on) {
        toughnessButton->setIcon(nullptr);
        return;
    }
    // The icon is built once and reused, so later calls only attach or detach it. It is created at
    // once only if the page already has its window; otherwise create() does that.
    if (warningIcon == nullptr) {
        const std::vector<unsigned char>& picture = MissingSettingPicture();
        warningIcon = new KELRleIcon(getApp(), picture.data(), picture.size());
        if (id() != 0) warningIcon->create();
    }
    toughnessButton->setIcon(warningIcon);
    toughnessButton->setIconPosition(ICON_AFTER_TEXT);
}
