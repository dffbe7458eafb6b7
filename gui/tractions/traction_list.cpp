/*
 * Carries crack-face traction values between the wizards' keyed entries and the TractionListBook,
 * which passes them to the core. An add runs the defining wizard, reads its entries into a
 * TractionWizardValues, fetches the table or surfaces of the chosen kind and hands the result to
 * the book. An edit first writes the traction's present values into a wizard for its kind, then
 * reads them back through the same reader. The shared selection, -1 for none, names the traction
 * to edit or delete and drives the two buttons.
 */
#include "gui/tractions/traction_list.hpp"

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "gui/tractions/models/traction_keys.hpp"
#include "gui/tractions/traction_pages.hpp"
#include "gui/tractions/traction_wizard.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;
namespace Keys = TractionKeys;
using KTools::Translate;

namespace {

KTools::Vec3D ReadVec(const KELDataMixin& w, const char* x, const char* y, const char* z)
{
    return KTools::Vec3D(w.GetDouble(x), w.GetDouble(y), w.GetDouble(z));
}

void SetVec(KELDataMixin& w, const char* x, const char* y, const char* z, const KTools::Vec3D& v)
{
    w.SetDouble(x, v.x);
    w.SetDouble(y, v.y);
    w.SetDouble(z, v.z);
}

// The cast relies on the caller naming the type stored under the key: InterpFunc and InterpTable
// entries share the one kind kTractionTableEntry, so the kind cannot tell them apart. The result
// can be null and is tested at each use.
template <class Table>
Table* TableEntry(const KELDataMixin& w, const char* key)
{
    return static_cast<Table*>(w.DataOfKind(key, kTractionTableEntry));
}

}  // namespace

// Reads the entries of all kinds whatever tract_type says, so only the fields of the chosen kind
// carry meaning. The radial tables and the treatment surfaces are not touched here; AddFrom and
// onCmdEdit fill them afterwards.
TractionWizardValues ReadWizardEntries(const KELDataMixin& w)
{
    TractionWizardValues v;
    v.tract_type = w.GetInt(Keys::kTractType);
    // "load_step" is a plain int of the type page; the edit wizards have none (their caller
    // keeps the traction's load case).
    v.load_step = w.LookupData(Keys::kLoadStep) != nullptr ? w.GetInt(Keys::kLoadStep) : -1;
    v.amplitude = w.GetText(Keys::kAmplitude);
    v.has_temp = w.GetInt(Keys::kHasTemp);

    v.press_value = w.GetDouble(Keys::kPressValue);

    v.radial_1D_axis = w.GetInt(Keys::kRadial1DAxis);
    v.radial_1D_offset = ReadVec(w, Keys::kRadial1DXOffset, Keys::kRadial1DYOffset, Keys::kRadial1DZOffset);
    v.radial_2D_axis = w.GetInt(Keys::kRadial2DAxis);

    v.poly_1D_fd = ReadVec(w, Keys::kPoly1DFdX, Keys::kPoly1DFdY, Keys::kPoly1DFdZ);
    v.poly_1D_vd = ReadVec(w, Keys::kPoly1DVdX, Keys::kPoly1DVdY, Keys::kPoly1DVdZ);
    v.poly_1D_orig = ReadVec(w, Keys::kPoly1DOrigX, Keys::kPoly1DOrigY, Keys::kPoly1DOrigZ);
    // Where an entry is looked up first, a wizard without it leaves the default of
    // TractionWizardValues in place; the external step, substep and scale below follow the same
    // rule.
    if (w.LookupData(Keys::kPoly1DPolyOrder) != nullptr) v.poly_1D_poly_order = w.GetInt(Keys::kPoly1DPolyOrder);
    // The coefficients are copied out of the entry because onCmdEdit destroys the wizard before it
    // hands the values to the book.
    if (const auto* coeffs =
            static_cast<const KTools::List<double>*>(w.DataOfKind(Keys::kPoly1DCoeffs, KELDataMixin::kDoubleList)))
        v.poly_1D_coeffs = *coeffs;

    // Unlike the radial distributions, this table is read straight from its entry, so for kind 5
    // the callers have only the surfaces left to fetch.
    if (const auto* surf = TableEntry<KTools::InterpFunc>(w, Keys::kSurfDistFunc)) v.surf_dist = *surf;

    v.analysis_code = w.GetInt(Keys::kAnalysisCode);
    v.external_mesh_file = w.GetText(Keys::kExternalMeshFile);
    v.external_stress_file = w.GetText(Keys::kExternalStressFile);
    if (w.LookupData(Keys::kExternalStep) != nullptr) v.external_step = w.GetInt(Keys::kExternalStep);
    if (w.LookupData(Keys::kExternalSubstep) != nullptr) v.external_substep = w.GetInt(Keys::kExternalSubstep);
    if (w.LookupData(Keys::kExternalScale) != nullptr) v.external_scale = w.GetDouble(Keys::kExternalScale);

    v.temp_source = w.GetInt(Keys::kTempSource);
    v.constant_temp = w.GetDouble(Keys::kConstantTemp);
    v.loadstep_temp = w.GetInt(Keys::kLoadstepTemp);
    v.file_temp = w.GetText(Keys::kFileTemp);
    v.therm_expan = w.GetBool(Keys::kThermExpan, true);
    return v;
}

// Has to run before Execute, so that the pages start from the traction's values. Only the entries
// of `kind` are written, and neither load step nor amplitude is among them, since an edit does not
// change these.
void FillEditEntries(KELDataMixin& w, int kind, const TractionWizardValues& v, bool withTemperature)
{
    switch (kind) {
    case 1:
        w.SetDouble(Keys::kPressValue, v.press_value);
        break;
    case 2:
        w.SetInt(Keys::kRadial1DAxis, v.radial_1D_axis);
        SetVec(w, Keys::kRadial1DXOffset, Keys::kRadial1DYOffset, Keys::kRadial1DZOffset, v.radial_1D_offset);
        // Assigns into the table that the entry already refers to instead of replacing the entry;
        // a wizard without that entry is passed over.
        if (auto* t = TableEntry<KTools::InterpFunc>(w, Keys::kRadial1DDistFunc)) *t = v.radial_1D_dist;
        break;
    case 3:
        w.SetInt(Keys::kRadial2DAxis, v.radial_2D_axis);
        if (auto* t = TableEntry<KTools::InterpTable>(w, Keys::kRadial2DDistFunc)) *t = v.radial_2D_dist;
        break;
    case 4:
        SetVec(w, Keys::kPoly1DFdX, Keys::kPoly1DFdY, Keys::kPoly1DFdZ, v.poly_1D_fd);
        SetVec(w, Keys::kPoly1DVdX, Keys::kPoly1DVdY, Keys::kPoly1DVdZ, v.poly_1D_vd);
        SetVec(w, Keys::kPoly1DOrigX, Keys::kPoly1DOrigY, Keys::kPoly1DOrigZ, v.poly_1D_orig);
        w.SetInt(Keys::kPoly1DPolyOrder, v.poly_1D_poly_order);
        w.SetDoubles(Keys::kPoly1DCoeffs, v.poly_1D_coeffs);
        break;
    case 5:
        if (auto* t = TableEntry<KTools::InterpFunc>(w, Keys::kSurfDistFunc)) *t = v.surf_dist;
        break;
    case 6:
        w.SetInt(Keys::kAnalysisCode, v.analysis_code);
        w.SetText(Keys::kExternalMeshFile, v.external_mesh_file);
        w.SetText(Keys::kExternalStressFile, v.external_stress_file);
        w.SetInt(Keys::kExternalStep, v.external_step);
        w.SetInt(Keys::kExternalSubstep, v.external_substep);
        w.SetDouble(Keys::kExternalScale, v.external_scale);
        break;
    default:
        break;
    }
    if (withTemperature) {
        w.SetInt(Keys::kTempSource, v.temp_source);
        w.SetBool(Keys::kThermExpan, v.therm_expan);
        w.SetDouble(Keys::kConstantTemp, v.constant_temp);
        w.SetInt(Keys::kLoadstepTemp, v.loadstep_temp);
        w.SetText(Keys::kFileTemp, v.file_temp);
    } else {
        // ReadWizardEntries reads this flag back as has_temp, so a traction edited without
        // temperatures comes back with 0.
        w.SetInt(Keys::kHasTemp, 0);
    }
}

// ---- CrackTractionPanel ----

FXDEFMAP(CrackTractionPanel) CrackTractionPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, CrackTractionPanel::ID_ADD, CrackTractionPanel::onCmdAdd),
    FXMAPFUNC(SEL_COMMAND, CrackTractionPanel::ID_EDIT, CrackTractionPanel::onCmdEdit),
    FXMAPFUNC(SEL_COMMAND, CrackTractionPanel::ID_DELETE, CrackTractionPanel::onCmdDelete),
};
FXIMPLEMENT(CrackTractionPanel, KELDialogPanel, CrackTractionPanelMap, ARRAYNUMBER(CrackTractionPanelMap))

CrackTractionPanel::CrackTractionPanel(FXComposite* parent, KELDialogBox* dialog, int codeMask, int modelCode,
                                       const LoadStepMap* loadSteps, const KTools::FemModel* uncracked,
                                       const KTools::FemModel* current, const ViewCameraSet& cameras,
                                       std::unique_ptr<CrackTractionCallback>& callback)
    : KELDialogPanel(parent, dialog, LAYOUT_FILL),
      book(std::make_unique<TractionListBook>(loadSteps != nullptr ? *loadSteps : LoadStepMap(), callback)),
      code_mask(codeMask),
      model_code(modelCode),
      uncracked_model(uncracked),
      current_model(current),
      camera_set(cameras)
{
    // The book's constructor receives only the map and the callback, so the model code is set
    // separately, before the first operation can need it.
    book->model_code = modelCode;
    auto* frame = new FXVerticalFrame(this, FXuint(LAYOUT_FILL_Y) | LAYOUT_FIX_WIDTH, 0, 0, 220, 0);
    auto* sunken = new FXVerticalFrame(frame, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    // The list and the panel share `selection`: a click on a row sets it, and the panel's handlers
    // read their index from it.
    list = new KELIntListObs(&selection, sunken, nullptr, 0, FXuint(LIST_BROWSESELECT) | LAYOUT_FILL);
    list->setNumVisible(10);
    auto* row = new FXHorizontalFrame(frame, FXuint(LAYOUT_FILL_X) | PACK_UNIFORM_WIDTH);
    addButton = new FXButton(row, Translate("Add"), nullptr, this, ID_ADD, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    editButton = new FXButton(row, Translate("Edit"), nullptr, this, ID_EDIT, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    deleteButton = new FXButton(row, Translate("Delete"), nullptr, this, ID_DELETE, FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X);
    // Registered only after the buttons exist, because Update dereferences both of them on a
    // notification.
    selection.AddObserver(this, 0);
    selection.Set(-1);
    RefreshList();
}

// Deregisters while the panel is still whole, so that no late change of the selection reaches a
// partly destroyed observer.
CrackTractionPanel::~CrackTractionPanel() { selection.RemoveObserver(this); }

// The tag is ignored because the panel observes a single value. The book decides, not the sign of
// the index, since a row need not stand for a traction.
void CrackTractionPanel::Update(int value, int)
{
    if (book->CanEditOrDelete(value)) {
        editButton->enable();
        deleteButton->enable();
    } else {
        editButton->disable();
        deleteButton->disable();
    }
}

void CrackTractionPanel::RefreshList()
{
    list->clearItems();
    for (const KTools::String& line : book->Lines()) list->appendItem(line.CStr());
    selection.Set(-1);
    // Called directly so that the buttons are right even if the selection was already -1 and
    // setting it notified nobody.
    Update(-1, 0);
}

void CrackTractionPanel::WarnNotEditable()
{
    UiPrompter::Current().Message(MessageKind::Warning, this, KTools::String(Translate("Edit CFT")),
                                  FXString(Translate("Note that amplitude and load step cannot be edited yet.")));
}

// Entry 0 of loadSteps is not a load step, so a count of 2 means exactly one step, at index 1;
// with a count of 3 there are two steps and the answer is false. The count is tested first so that
// index 1 exists when it is asked about.
bool CrackTractionPanel::ReusableFirstStep() const
{
    return current_model != nullptr && current_model->loadSteps.Count() == 2 && current_model->IsFixedDispOnlyStep(1);
}

void CrackTractionPanel::AddFrom(const CrackTractionWizard& wizard)
{
    TractionWizardValues values = ReadWizardEntries(wizard);
    // Kinds 1, 4 and 6 are complete after ReadWizardEntries; the others keep a table or surface
    // list that only the wizard's accessors give.
    switch (values.tract_type) {
    case 2:
        wizard.GetRadial1DTable(values.radial_1D_dist);
        break;
    case 3:
        wizard.GetRadial2DTable(values.radial_2D_dist);
        break;
    case 5:
        wizard.GetTreatmentSurfaces(values.surfaces);
        break;
    default:
        break;
    }
    // The flag decides where a new load step goes: with a map of one step, true gives load case 1
    // again, while false gives load case 2.
    book->Add(values, ReusableFirstStep());
}

long CrackTractionPanel::onCmdAdd(FXObject*, FXSelector, void*)
{
    {
        CrackTractionWizard wizard(this, camera_set, uncracked_model, code_mask, model_code);
        // A cancelled run hands nothing over, yet the list is rebuilt below in either case, which
        // also clears the selection. The inner block destroys the wizard before that.
        if (wizard.Execute()) AddFrom(wizard);
    }
    RefreshList();
    return 1;
}

long CrackTractionPanel::onCmdEdit(FXObject*, FXSelector, void*)
{
    const int index = selection.Get();
    const CrackTraction* traction = book->At(index);
    // With no traction at the index, as with a selection of -1, the command ends here without
    // opening a wizard.
    if (traction == nullptr) return 1;
    // The warning is only a notice: the edit goes on whatever the answer, and amplitude and load
    // case stay as they are.
    if (!traction->amplitude.IsEmpty()) WarnNotEditable();
    bool withTemperature = false;
    // Takes copies of what the wizard needs and sets withTemperature; after the kind is read
    // below, the pointer into the core's list is not used again.
    const TractionWizardValues start = EditValuesOf(*traction, withTemperature);
    const KTools::String title(Translate("Edit Crack Face Tractions"));
    const int kind = traction->kind;

    std::unique_ptr<CrackTractEditWizardBase> wizard;
    // Typed views of the object that `wizard` owns, needed for accessors of the derived classes.
    // At most one is set, and it is invalid once `wizard` is reset.
    CrackTractEditRad1DWizard* rad1D = nullptr;
    CrackTractEditRad2DWizard* rad2D = nullptr;
    CrackTractEditSurfTWizard* surfT = nullptr;
    switch (kind) {
    case 1:
        wizard = std::make_unique<CrackTractEditConstWizard>(this, title, model_code, withTemperature);
        break;
    case 2:
        wizard = std::make_unique<CrackTractEditRad1DWizard>(this, title, model_code, withTemperature);
        rad1D = static_cast<CrackTractEditRad1DWizard*>(wizard.get());
        break;
    case 3:
        wizard = std::make_unique<CrackTractEditRad2DWizard>(this, title, model_code, withTemperature);
        rad2D = static_cast<CrackTractEditRad2DWizard*>(wizard.get());
        break;
    case 4:
        wizard = std::make_unique<CrackTractEditPoly1DWizard>(this, title, model_code, withTemperature);
        break;
    case 5:
        wizard = std::make_unique<CrackTractEditSurfTWizard>(this, title, camera_set, uncracked_model, model_code,
                                                             withTemperature);
        surfT = static_cast<CrackTractEditSurfTWizard*>(wizard.get());
        break;
    case 6:
        wizard = std::make_unique<CrackTractExternalWizard>(this, title, code_mask, model_code, withTemperature, true);
        break;
    default:
        // A kind outside 1 to 6 has no edit wizard, so the traction is left unchanged.
        return 1;
    }
    FillEditEntries(*wizard, kind, start, withTemperature);
    if (!wizard->Execute()) return 1;

    TractionWizardValues values = ReadWizardEntries(*wizard);
    // The accessors have to be called before the reset below, which destroys the wizard they read
    // from.
    if (rad1D != nullptr) rad1D->GetRadial1DTable(values.radial_1D_dist);
    if (rad2D != nullptr) rad2D->GetRadial2DTable(values.radial_2D_dist);
    if (surfT != nullptr) surfT->GetTreatmentSurfaces(values.surfaces);
    wizard.reset();
    // The values carry load step -1 here, as the edit wizards have no such entry; the book keeps
    // the traction's own load case, for example 7. The list is not rebuilt, so the row and its
    // selection stay.
    book->Edit(index, values);
    return 1;
}

long CrackTractionPanel::onCmdDelete(FXObject*, FXSelector, void*)
{
    // The index must be read before RefreshList, which sets the selection to -1.
    book->Delete(selection.Get());
    RefreshList();
    return 1;
}
