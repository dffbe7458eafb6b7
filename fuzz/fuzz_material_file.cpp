// libFuzzer target of the material data file importer: any input ends in a model or in one of
// the importer's documented exceptions; a model that was read answers a rate question.
#include <cstdint>
#include <sstream>
#include <string>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "records/growth/crack_growth_rate.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    RegisterGrowthModels();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    KTools::FileIterator it(in, 0);
    CrackGrowthRate rate;
    try {
        CrackGrowthRate::ReadMaterialFile(rate, it);
    } catch (const SectionText::SectionReadError&) {
        return 0;
    } catch (const KTools::FileIterator::NumValuesExc&) {
        return 0;
    } catch (const KTools::FileIterator::LineTooLongExc&) {
        return 0;
    }
    try {
        GrowthPointState state;
        rate.CycleRate(10.0, 0.1, 0, &state);
    } catch (const GrowthModel::GrowthModelError&) {
    }
    return 0;
}
