// libFuzzer target of the crack data file reader. The first byte picks the kind (growth table,
// SIF table, crack data block); a file that reads gives a crack history, which is written as a
// section, read back and written again; the two texts must be equal.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"
#include "records/fronts/crack_data_files.hpp"
#include "records/history/crack_growth.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);  // the reader's warnings are expected
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const char* const kNames[] = {"front.cgp", "front.sif", "front.osif"};
    const std::string path = KelFuzz::WriteScratch(kNames[data[0] % 3], data + 1, size - 1);
    CrackGrowth growth;
    if (!CrackDataFiles::ReadFrontDataFile(KTools::String(path.c_str()), growth)) return 0;
    std::ostringstream out;
    growth.Write(out);
    const std::string first = out.str();
    std::istringstream in(first);
    CrackGrowth reread;
    if (!KelFuzz::ReadDocumented([&] { reread.Read(in); })) KelFuzz::RoundTripChanged(first, "(the written history did not read)");
    std::ostringstream again;
    reread.Write(again);
    if (again.str() != first) KelFuzz::RoundTripChanged(first, again.str());
    return 0;
}
