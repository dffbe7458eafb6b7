// libFuzzer target of the retained-nodes file rule of the surface selection widget: whatever it
// reads is written back in its own form (a RETAINED_NODES block for node ids, one code per line
// for face codes), read again and written again; the two texts must be equal.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "gui/bcs/models/retained_file.hpp"
#include "ktools/io/logger.hpp"
#include "records/base/int_list.hpp"

namespace {

std::string Written(const RetainedFile::Result& result)
{
    std::ostringstream out;
    if (result.kind == RetainedFile::Kind::kNodes) {
        IntList::Write(result.values, RetainedFile::kKeyword, out);
    } else if (result.kind == RetainedFile::Kind::kFaceCodes) {
        for (int i = 0; i < result.values.Count(); ++i) out << result.values[i] << '\n';
    }
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    const RetainedFile::Result result = RetainedFile::Read(in, "fuzz.txt");
    if (result.kind == RetainedFile::Kind::kFormatError) {
        if (result.values.Count() != 0) __builtin_trap();  // an error carries nothing
        return 0;
    }
    const std::string first = Written(result);
    std::istringstream back(first);
    const RetainedFile::Result again = RetainedFile::Read(back, "fuzz.txt");
    if (again.kind != result.kind) __builtin_trap();
    const std::string second = Written(again);
    if (second != first) KelFuzz::RoundTripChanged(first, second);
    return 0;
}
