// libFuzzer target of the viewer's database reader. Whatever the bytes, the reader returns (it
// never throws): a complete crack, a database without growth data, or a read error whose box
// text names the file on both of its lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"
#include "viewer/models/crack_database.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);  // the reader's warnings are expected
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string path = KelFuzz::WriteScratch("crack.fdb", data, size);
    const Viewer::CrackLoad load = Viewer::LoadCrackDatabase(KTools::String(path.c_str()));
    switch (load.status) {
    case Viewer::CrackLoad::kLoaded:
    case Viewer::CrackLoad::kNoGrowthParams: break;
    case Viewer::CrackLoad::kReadError: {
        const std::string text = load.message.CStr();
        const std::string first = "Error reading file (" + path + ")\n" + path;
        if (text.rfind(first, 0) != 0) std::abort();  // the box would not name the file
        break;
    }
    }
    return 0;
}
