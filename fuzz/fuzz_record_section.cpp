// libFuzzer target of the record section readers: one target per section, chosen by
// KEL_FUZZ_SECTION at build time (the index into kSections, named in fuzz/CMakeLists.txt). A
// section that reads is written, read into a fresh record and written again; the two texts
// must be equal. The growth models are registered, so that the CRACK_GROWTH_RATE and growth
// parameter sections read and write the models' bodies.
#include <cstdint>
#include <sstream>
#include <string>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/fronts/crack_face_nodes.hpp"
#include "records/fronts/crack_front_ids.hpp"
#include "records/history/crack_growth.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "records/fronts/edge_extract_params.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/fronts/history_summary.hpp"
#include "records/base/int_list.hpp"
#include "records/base/load_step_list.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/sif_paths/sif_path.hpp"
#include "records/fronts/template_nodes.hpp"
#include "records/base/units.hpp"

namespace {

// Reads one section from `text` and answers it written; false when the read ended in a
// documented failure.
using RoundTrip = bool (*)(const std::string& text, std::string& written);

// A record read through a line iterator and written by Write(out).
template <class Record>
bool IteratorRecord(const std::string& text, std::string& written)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    Record record;
    if (!KelFuzz::ReadDocumented([&] { record.Read(it); })) return false;
    std::ostringstream out;
    record.Write(out);
    written = out.str();
    return true;
}

// A record read from a stream and written by Write(out).
template <class Record>
bool StreamRecord(const std::string& text, std::string& written)
{
    std::istringstream in(text);
    Record record;
    if (!KelFuzz::ReadDocumented([&] { record.Read(in); })) return false;
    std::ostringstream out;
    record.Write(out);
    written = out.str();
    return true;
}

// A record written with a prefix (or indent, or keyword) text.
template <class Record>
bool PrefixedRecord(const std::string& text, std::string& written)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    Record record;
    if (!KelFuzz::ReadDocumented([&] { record.Read(it); })) return false;
    std::ostringstream out;
    record.Write(out, KTools::String());
    written = out.str();
    return true;
}

bool UnitsRecord(const std::string& text, std::string& written)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    Units units;
    if (!KelFuzz::ReadDocumented([&] { units.Read(it); })) return false;
    std::ostringstream out;
    units.Write(out, KTools::String("UNITS"));
    written = out.str();
    return true;
}

bool IntListRecord(const std::string& text, std::string& written)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    KTools::List<int> list;
    if (!KelFuzz::ReadDocumented([&] { IntList::Read(list, it); })) return false;
    std::ostringstream out;
    IntList::Write(list, KTools::String("RETAINED_NODES"), out);
    written = out.str();
    return true;
}

bool GrowthRateRecord(const std::string& text, std::string& written)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    CrackGrowthRate::ModelList models;
    if (!KelFuzz::ReadDocumented([&] { models = CrackGrowthRate::Read(it); })) return false;
    std::ostringstream out;
    CrackGrowthRate::Write(models, out, KTools::String());
    written = out.str();
    return true;
}

// The load schedule in its argument-line form: one line per list element.
bool ScheduleLinesRecord(const std::string& text, std::string& written)
{
    KTools::List<KTools::String> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.Append(KTools::String(line.c_str()));
    FatigueLoadSchedule schedule;
    if (!KelFuzz::ReadDocumented([&] { schedule.ReadLines(lines); })) return false;
    written.clear();
    for (const KTools::String& line : schedule.WriteLines()) written += std::string(line.CStr()) + "\n";
    return true;
}

const RoundTrip kSections[] = {
    IteratorRecord<AnalysisMeta>,        // 0 analysis_meta
    StreamRecord<CrackFaceNodes>,        // 1 crack_face_nodes
    StreamRecord<CrackFrontIds>,         // 2 crack_front_ids
    StreamRecord<CrackGrowth>,           // 3 crack_growth
    GrowthRateRecord,                    // 4 crack_growth_rate
    StreamRecord<CrackTractionList>,     // 5 crack_traction_list
    StreamRecord<EdgeExtractParams>,     // 6 edge_extract_params
    PrefixedRecord<FatigueLoadSchedule>, // 7 fatigue_load_schedule
    PrefixedRecord<GrowthParams>,        // 8 growth_params
    IteratorRecord<GrowthVariables>,     // 9 growth_variables
    StreamRecord<HistorySummary>,        // 10 history_summary
    IntListRecord,                       // 11 int_list
    PrefixedRecord<LoadStepList>,        // 12 load_step_list
    PrefixedRecord<LoadStepMap>,         // 13 load_step_map
    IteratorRecord<SifCompParams>,       // 14 sif_comp_params
    StreamRecord<SifHistParams>,         // 15 sif_hist_params
    StreamRecord<SifPath>,               // 16 sif_path
    IteratorRecord<TemplateNodes>,       // 17 template_nodes
    StreamRecord<TemplateNodeCoords>,    // 18 template_node_coords
    UnitsRecord,                         // 19 units
    ScheduleLinesRecord,                 // 20 fatigue_load_schedule_lines
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);  // the readers' warnings are expected
    RegisterGrowthModels();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const RoundTrip roundTrip = kSections[KEL_FUZZ_SECTION];
    std::string first;
    try {
        if (!roundTrip(std::string(reinterpret_cast<const char*>(data), size), first)) return 0;
    } catch (const GrowthModelData::FormatError&) {
        return 0;  // a model body the model refuses: documented; what was written must read back
    }
    if (first.empty()) return 0;  // an empty record writes no section
    std::string second;
    if (!roundTrip(first, second)) KelFuzz::RoundTripChanged(first, "(the written section did not read)");
    if (second != first) KelFuzz::RoundTripChanged(first, second);
    return 0;
}
