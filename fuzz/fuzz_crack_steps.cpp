// libFuzzer target of the crack steps file of the growth plan: a file that reads is written
// again one value a line ("%.17g", which gives back the same double) and read back; the two
// value lists must be equal. A failed read must leave the caller's steps untouched.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "gui/growth_plan/models/user_growth_steps.hpp"

namespace {

std::string Written(const KTools::List<double>& values)
{
    std::string text;
    char buffer[64];
    for (int i = 0; i < values.Count(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%.17g\n", values[i]);
        text += buffer;
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    KTools::List<double> values{-42.0};
    const KelGrowth::CrackStepsRead result = KelGrowth::ReadCrackSteps(in, values);
    if (result != KelGrowth::CrackStepsRead::kRead) {
        if (values.Count() != 1 || values[0] != -42.0) std::abort();  // kept on failure
        return 0;
    }
    if (values.Count() == 0) std::abort();
    const std::string first = Written(values);
    std::istringstream again(first);
    KTools::List<double> back;
    if (KelGrowth::ReadCrackSteps(again, back) != KelGrowth::CrackStepsRead::kRead) std::abort();
    const std::string second = Written(back);
    if (first != second) KelFuzz::RoundTripChanged(first, second);
    return 0;
}
