// libFuzzer target of the mission load file readers: both readers must end a file in their
// documented failures or read it through, and must agree on the pairs of what they read.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fracture/fatigue/mission_file.hpp"
#include "ktools/io/logger.hpp"
#include "records/base/load_step_map.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadSchedule pairs;
    bool pairsRead = false;
    try {
        std::istringstream in(text);
        ReadMissionLoadPairs(pairs, in);
        pairsRead = true;
    } catch (const LoadSchedule::FormatException&) {
    } catch (const KTools::FileIterator::NumValuesExc&) {
    } catch (const KTools::FileIterator::LineTooLongExc&) {
    }
    bool scheduleRead = false;
    try {
        std::istringstream in(text);
        KTools::FileIterator it(in, 0);
        LoadStepMap map;
        std::unique_ptr<FatigueLoadSchedule> schedule = ReadMissionFile(it, map);
        scheduleRead = true;
        if (pairsRead && schedule->root->children.Count() != pairs.pairs.Count()) std::abort();
    } catch (const FatigueLoadSchedule::FormatError&) {
    } catch (const KTools::FileIterator::NumValuesExc&) {
    } catch (const KTools::FileIterator::LineTooLongExc&) {
    }
    if (pairsRead != scheduleRead) std::abort();  // the same grammar fails alike
    return 0;
}
