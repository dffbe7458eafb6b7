#include "gui/commands/fretting_dialogs.hpp"

#include <stdexcept>
#include <typeinfo>

#include "core/app/kel_core.hpp"
#include "fracture/fretting/fretting_gcrit.hpp"
#include "fracture/fretting/fretting_ruiz.hpp"
#include "fracture/fretting/fretting_seq.hpp"
#include "fracture/fretting/fretting_swt.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

FXIMPLEMENT(FrettingReadDataWizard, KELWizard, nullptr, 0)
FXIMPLEMENT(FrettingResultsReadWizard, KELWizard, nullptr, 0)
FXIMPLEMENT(FrettingNucleationWizard, KELWizard, nullptr, 0)
FXIMPLEMENT(ChooseLcPanel, KELDialogPanel, nullptr, 0)
FXIMPLEMENT(ColorRegionDialog, KELDialogBox, nullptr, 0)

namespace {

using Fretting::FrettingNucleationLife;

// A new copy of `life` when its class is exactly `T`.
template <class T>
bool CopyAs(const FrettingNucleationLife& life, std::unique_ptr<FrettingNucleationLife>& copy)
{
    if (typeid(life) != typeid(T)) return false;
    copy = std::make_unique<T>(static_cast<const T&>(life));
    return true;
}

std::unique_ptr<FrettingNucleationLife> CopyLifeModel(const FrettingNucleationLife* life)
{
    std::unique_ptr<FrettingNucleationLife> copy;
    if (life == nullptr) return copy;
    if (CopyAs<FrettingNucleationLife>(*life, copy) || CopyAs<Fretting::FrettingNucleationSeq>(*life, copy) ||
        CopyAs<Fretting::FrettingNucleationGCrit>(*life, copy) || CopyAs<Fretting::FrettingNucleationSWT>(*life, copy) ||
        CopyAs<Fretting::FrettingNucleationRuiz>(*life, copy) || CopyAs<Fretting::FrettingNucleationMSwt>(*life, copy))
        return copy;
    // A copy through the base would drop the model's own constants without a word.
    throw std::logic_error(std::string("fretting life model of unknown class ") + typeid(*life).name());
}

}  // namespace

namespace KelCmd {

std::unique_ptr<Fretting::FretModelData> CopyFrettingState(const Fretting::FretModelData& state)
{
    auto copy = std::make_unique<Fretting::FretModelData>();
    copy->model_file = state.model_file;
    copy->load_case_count = state.load_case_count;
    copy->load_cases = state.load_cases;
    copy->multi_step = state.multi_step;
    copy->first_load_case = state.first_load_case;
    copy->last_load_case = state.last_load_case;
    copy->contact_pairs = state.contact_pairs;
    copy->contact_data = state.contact_data;
    copy->life_model = CopyLifeModel(state.life_model.get());
    copy->raw_data = state.raw_data;
    copy->color_regions = state.color_regions;
    return copy;
}

Fretting::FretModelData& CoreFrettingState(KCore::KELCore& core)
{
    if (!core.frettingState) core.frettingState = std::make_shared<Fretting::FretModelData>();
    return *core.frettingState;
}

void StoreFrettingState(KCore::KELCore& core, const Fretting::FretModelData& state)
{
    core.frettingState = CopyFrettingState(state);
}

}  // namespace KelCmd

FrettingReadDataWizard::FrettingReadDataWizard(FXWindow* owner, const FXString& title, Fretting::FretRawData* rawData)
    : KELWizard(owner, title),
      data(rawData),
      dataFile(rawData != nullptr ? rawData->file_name : KTools::String()),
      fitType(rawData != nullptr ? rawData->function_type : -1),
      fitId(rawData != nullptr ? rawData->function_id : -1)
{
    InsertData("fretting_data_file", KELDataMixin::kString, &dataFile);
    InsertData("fretting_life_fitfunc_type", KELDataMixin::kInt, &fitType);
    InsertData("fretting_life_fitfunc_id", KELDataMixin::kInt, &fitId);
}

FrettingResultsReadWizard::FrettingResultsReadWizard(FXWindow* owner, const FXString& title,
                                                     const KTools::String& modelExtension)
    : KELWizard(owner, title), extension(modelExtension)
{
    InsertData("results_option", KELDataMixin::kInt, &resultsOption);
    InsertData("fretting_lc1", KELDataMixin::kBool, &maxChecked);
    InsertData("fretting_lc2", KELDataMixin::kBool, &minChecked);
    InsertData("fretting_file", KELDataMixin::kStringList, &files);
    InsertData("fretting_dtp_file", KELDataMixin::kString, &dtpFile);
}

FrettingNucleationWizard::FrettingNucleationWizard(FXWindow* owner, const FXString& title,
                                                   const ViewCameraSet& viewRecord, DisplayObject* displayObject,
                                                   GeomRecon* recon, KTools::FemModel* femModel,
                                                   KTools::FemResults* femResults, KTools::MeshTools* meshTools,
                                                   Fretting::FretModelData* stateCopy)
    : KELWizard(owner, title),
      view(viewRecord),
      display(displayObject),
      surface(recon),
      model(femModel),
      results(femResults),
      locator(meshTools),
      state(stateCopy)
{
}

ChooseLcPanel::ChooseLcPanel(FXComposite* parent, KELDataMixin* dialog, const Fretting::FretModelData* stateCopy)
    : KELDialogPanel(parent, dialog), state(stateCopy)
{
    new FXLabel(this, KTools::Translate("Load step_substep"));
    if (state == nullptr) return;
    for (int i = 0; i < state->load_cases.Count(); ++i) checked.Append(false);
}

KTools::String ChooseLcPanel::CaseLabel(const KTools::ResultsId& loadCase)
{
    return KTools::String::Format("step_%d_substep_%d", loadCase.first, loadCase.second);
}

void ChooseLcPanel::GetResults(int& pairMode, KTools::List<KTools::ResultsId>& cases) const
{
    cases.Clear();
    pairMode = mode;
    if (state == nullptr) return;
    const KTools::List<KTools::ResultsId>& all = state->load_cases;
    for (int i = 0; i < all.Count() && i < checked.Count(); ++i)
        if (checked[i]) cases.Append(all[i]);
    if (cases.Count() == 0 && all.Count() > 0) {
        pairMode = 1;
        cases.Append(all[0]);
        cases.Append(all[all.Count() - 1]);
    }
}

ColorRegionDialog::ColorRegionDialog(FXWindow* owner, bool initial)
    : KELDialogBox(owner, KTools::Translate("Region color")), colorRegions(initial)
{
    InsertData("do_color_region", KELDataMixin::kBool, &colorRegions);
    new FXLabel(container, KTools::Translate("Color the model by region"));
}
