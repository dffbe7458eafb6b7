// libFuzzer target of the small readers of the analysis-code wrappers: the fatal-error scan of a
// NASTRAN log, the error and completion scan of an ABAQUS data file and the results-database line
// of a SIERRA deck. All read any bytes to an answer: the scans say yes only for a line they can
// show, and the database name is a word of the input.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "core/wrappers/abaqus_wrapper.hpp"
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
        const int outcome = KCore::AbaqusWrapper::ScanDataFile(in);
        std::string upper = text;
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (outcome < 0 && upper.find("***ERROR:") == std::string::npos) std::abort();
        if (outcome > 0 && upper.find("COMPLETE") == std::string::npos) std::abort();
        if (outcome < -1 || outcome > 1) std::abort();
    }
    {
        std::istringstream in(text);
        const KTools::String name = KCore::SierraWrapper::ReadResultsDbName(in, "fuzz.i");
        if (!name.IsEmpty() && text.find(name.CStr()) == std::string::npos) std::abort();
    }
    return 0;
}
