// libFuzzer target of the open command's database header scan: any input ends in names read
// (or "empty"), never in an exception, a crash or a read past the input; the same input scans
// the same twice, and a name never holds a line end or outer blanks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "gui/command_logic/fdb_header_scan.hpp"

namespace {

void CheckName(const KTools::String& name)
{
    const std::string text = name.CStr();
    if (text.find_first_of("\r\n") != std::string::npos) std::abort();
    if (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t'))
        std::abort();
}

bool Same(const KelOpen::FdbHeader& a, const KelOpen::FdbHeader& b)
{
    if (!(a.origModel == b.origModel && a.meshFile == b.meshFile && a.resultsFile == b.resultsFile &&
          a.globalFile == b.globalFile && a.extraFiles.Count() == b.extraFiles.Count()))
        return false;
    if (!(a.version == b.version) && !(a.version != a.version && b.version != b.version)) return false;  // NaN alike
    for (int i = 0; i < a.extraFiles.Count(); ++i)
        if (!(a.extraFiles[i] == b.extraFiles[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string path = KelFuzz::WriteScratch("header.fdb", data, size);
    KelOpen::FdbHeader first;
    KelOpen::FdbHeader second;
    const bool read = KelOpen::ScanFdbHeader(path.c_str(), first);
    if (read != KelOpen::ScanFdbHeader(path.c_str(), second) || !Same(first, second)) std::abort();
    if (!read) return 0;
    for (const KTools::String* name : {&first.origModel, &first.meshFile, &first.resultsFile, &first.globalFile})
        CheckName(*name);
    for (int i = 0; i < first.extraFiles.Count(); ++i) CheckName(first.extraFiles[i]);
    return 0;
}
