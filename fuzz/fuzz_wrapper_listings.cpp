// libFuzzer target of the small readers of the analysis-code wrappers: the fatal-error scan of a
// NASTRAN log and the results-database line of a SIERRA deck. Both read any bytes to an answer:
// the scan says yes only for a line it can show, and the database name is a word of the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/wrappers/nastran_wrapper.hpp"
#include "core/wrappers/sierra_wrapper.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(text);
        const bool fatal = KCore::NastranWrapper::LogReportsFatalErrors(in, "fuzz.log");
        if (fatal && text.find("TOTAL") == std::string::npos) std::abort();
    }
    {
        std::istringstream in(text);
        const KTools::String name = KCore::SierraWrapper::ReadResultsDbName(in, "fuzz.i");
        if (!name.IsEmpty() && text.find(name.CStr()) == std::string::npos) std::abort();
    }
    return 0;
}
