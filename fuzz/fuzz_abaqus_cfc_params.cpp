// libFuzzer target of the ABAQUS crack-face contact section of the analysis database file: what
// a section reads is written at full precision and read again until it settles; the written
// text must then be stable (an empty interaction name reads back as "no_user_name_given", so
// the first pass may change it).
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "translators/abaqus/abaqus_cfc_params.hpp"

namespace {

std::string Written(const AbaqusCfcParams& params)
{
    std::ostringstream out;
    out.precision(17);
    WriteAbaqusCfcParams(params, out);
    return out.str();
}

AbaqusCfcParams Read(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    AbaqusCfcParams params;
    ReadAbaqusCfcParams(params, it);
    return params;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The section's warning is its expected answer to garbage. The standard error stays open:
    // the sanitizers' and the fuzzer's reports of a finding go there.
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string first = Written(Read(Written(Read(text))));
    const std::string second = Written(Read(first));
    if (first != second) KelFuzz::RoundTripChanged(first, second);
    return 0;
}
