// libFuzzer target of the front file reader: the input is read as one front file; the new
// points it gave are written in the "CRACK_FRONT:" form, read back and compared.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fracture/front_file.hpp"
#include "ktools/io/logger.hpp"
#include "records/file_read_error.hpp"

namespace {

bool Read(const std::string& text, FrontFileData& data)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    it.SetFileName("fuzz.frt");
    try {
        ReadCrackPropagation(data, it);
        return true;
    } catch (const KCore::FileReadError&) {
    } catch (const KTools::FileIterator::LineTooLongExc&) {
    }
    return false;
}

std::string CrackFrontText(const FrontFileData& data)
{
    std::string text;
    char line[128];
    for (int f = 1; f < data.nextFront; ++f) {
        const FrontFileData::Points* points = data.newPointsByFront.Find(f);
        if (points == nullptr) continue;
        text += "CRACK_FRONT: " + std::to_string(f) + " " + std::to_string(points->Count()) + "\n";
        for (const KTools::Vec3D& p : *points) {
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g\n", p.x, p.y, p.z);
            text += line;
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
    FrontFileData data;
    if (!Read(std::string(reinterpret_cast<const char*>(bytes), size), data)) return 0;
    const std::string first = CrackFrontText(data);
    if (first.empty()) return 0;
    FrontFileData reread;
    if (!Read(first, reread) || CrackFrontText(reread) != first) {
        std::fprintf(stderr, "front file round trip changed:\n%s\n", first.c_str());
        std::abort();
    }
    return 0;
}
