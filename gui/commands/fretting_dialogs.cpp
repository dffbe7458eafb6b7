/*
 * Moves fretting analysis state between the core and its callers by copying it. Reading gives a
 * const reference to the core's state, while storing hands the core a fresh copy, so the caller
 * keeps its own object. Both kinds of copy rest on cloning the polymorphic life model by its exact
 * class.
 */
#include "gui/commands/fretting_dialogs.hpp"

#include <stdexcept>
#include <typeinfo>

#include "core/app/state/fretting_front.hpp"
#include "fracture/fretting/fretting_gcrit.hpp"
#include "fracture/fretting/fretting_ruiz.hpp"
#include "fracture/fretting/fretting_seq.hpp"
#include "fracture/fretting/fretting_swt.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/message_catalog.hpp"

using namespace FX;

namespace {

using Fretting::FrettingNucleationLife;

// A new copy of `life` when its class is exactly `T`.
template <class T>
bool CopyAs(const FrettingNucleationLife& life, std::unique_ptr<FrettingNucleationLife>& copy)
{
    // The exact test matters because a dynamic_cast to the base would accept each derived model
    // and slice it.
    if (typeid(life) != typeid(T)) return false;
    copy = std::make_unique<T>(static_cast<const T&>(life));
    return true;
}

// A null `life` gives a null copy, so a state with no model chosen still copies.
std::unique_ptr<FrettingNucleationLife> CopyLifeModel(const FrettingNucleationLife* life)
{
    std::unique_ptr<FrettingNucleationLife> copy;
    if (life == nullptr) return copy;
    // The chain stops at the first match; a new model class must be added here or copying it
    // throws.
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
    // Fields are copied one by one, so a field added to FretModelData keeps its default in the
    // copy until it is listed here.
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

const Fretting::FretModelData& CoreFrettingState(const KCore::KELCore& core)
{
    return KCore::FrettingFrontOf(core).GetFrettingState();
}

void StoreFrettingState(KCore::KELCore& core, const Fretting::FretModelData& state)
{
    // The copy is built before SetFrettingState runs, so a throw for an unknown life model leaves
    // the core's state as it was.
    KCore::FrettingFrontOf(core).SetFrettingState(CopyFrettingState(state));
}

}  // namespace KelCmd
