// libFuzzer target of the growth model list form: lines that read are written, read again and
// written again; the two lists must be equal. XML references are left out (they name files).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "ktools/io/logger.hpp"
#include "records/growth/crack_growth_rate.hpp"

namespace {

// False means one of the two listed exceptions ended the read; `models` then keeps its old value,
// since the throw comes before the assignment. Any other exception escapes and stops the fuzzer as
// a finding.
bool Read(const KTools::List<KTools::String>& lines, CrackGrowthRate::ModelList& models)
{
    try {
        models = CrackGrowthRate::ReadLines(lines);
        return true;
    } catch (const SectionText::SectionReadError&) {
    } catch (const GrowthModelData::FormatError&) {
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    // libFuzzer calls this once before the first input, so the registration holds for every run.
    RegisterGrowthModels();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
    KTools::List<KTools::String> lines;
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    // "a\n\nb" gives three lines, the middle one empty; a closing newline adds none. c_str() ends
    // a line at its first zero byte.
    for (std::string line; std::getline(in, line);) lines.Append(KTools::String(line.c_str()));
    // Nine characters cover the whole prefix, in any letter case, and only on the first line.
    if (lines.Count() > 0 && lines[0].ToUpper().Substring(0, 9) == "XML_FILE:") return 0;
    CrackGrowthRate::ModelList models;
    if (!Read(lines, models)) return 0;
    const KTools::List<KTools::String> first = CrackGrowthRate::WriteLines(models);
    CrackGrowthRate::ModelList again;
    if (!Read(first, again)) {
        std::fprintf(stderr, "growth model lines written could not be read again\n");
        std::abort();
    }
    const KTools::List<KTools::String> second = CrackGrowthRate::WriteLines(again);
    // Unequal counts skip the loop, so `second` is never indexed past its end.
    bool same = first.Count() == second.Count();
    for (int i = 0; same && i < first.Count(); ++i) same = first[i] == second[i];
    if (!same) {
        std::fprintf(stderr, "growth model lines round trip changed\n");
        std::abort();
    }
    return 0;
}
