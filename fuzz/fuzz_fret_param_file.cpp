// libFuzzer target of the fretting model parameter file reader: the input read as a block of
// each of the five models. A format error reports no value; a read that went through is
// written, read again and written again, and the two texts must be equal.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "gui/fretting/models/fret_param_files.hpp"

namespace {

using FretGui::FretParamModel;

// The values a page would hold after the read, starting from zeros.
FretGui::FretParamValues Apply(const std::string& text, FretParamModel model, FretGui::ParamFileRead& read)
{
    FretGui::FretParamValues values;
    values.constants = KTools::List<double>();
    for (int i = 0; i < FretGui::ParamFormat(model).keys.Count(); ++i) values.constants.Append(0.0);
    int reported = 0;
    std::istringstream in(text);
    read = FretGui::ReadParamFile(in, model, [&](int slot, double value) {
        ++reported;
        if (slot == FretGui::kTerms) values.terms = static_cast<int>(value);
        else if (slot == FretGui::kA) values.a = value;
        else if (slot == FretGui::kB) values.b = value;
        else if (slot == FretGui::kC) values.c = value;
        else if (slot == FretGui::kD) values.d = value;
        else if (slot - FretGui::kConstant < values.constants.Count()) values.constants[slot - FretGui::kConstant] = value;
        else std::abort();  // a slot the model does not have
    });
    if (read.status == FretGui::ParamFileRead::kFormatError && reported != 0) std::abort();
    return values;
}

std::string Written(FretParamModel model, const FretGui::FretParamValues& values)
{
    std::ostringstream out;
    FretGui::WriteParamFile(out, model, values);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    for (int m = 0; m < 5; ++m) {
        const auto model = static_cast<FretParamModel>(m);
        FretGui::ParamFileRead read;
        const FretGui::FretParamValues values = Apply(text, model, read);
        if (read.status != FretGui::ParamFileRead::kRead) continue;
        const std::string first = Written(model, values);
        FretGui::ParamFileRead again;
        const std::string second = Written(model, Apply(first, model, again));
        if (again.status != FretGui::ParamFileRead::kRead) KelFuzz::RoundTripChanged(first, "not read back");
        if (first != second) KelFuzz::RoundTripChanged(first, second);
    }
    return 0;
}
