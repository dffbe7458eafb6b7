// libFuzzer target of the front file reader, one entry per build (KEL_FUZZ_ENTRY): 0 the input
// read as one front file from a stream; the new points it gave are written in the
// "CRACK_FRONT:" form, read back and compared. 1 the input as a file read by its path, alone
// and as two files of one call (the second from front 10000 on): the path read must give what
// the stream read gives, the second file's fronts must be the first file's, and the new points
// written in the "CRACK_FRONT:" form must read back by path the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fracture/front_fit/front_file.hpp"
#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"
#include "records/base/file_read_error.hpp"

#ifndef KEL_FUZZ_ENTRY
#define KEL_FUZZ_ENTRY 0
#endif

namespace {

// The second file of a two-file read starts here, far beyond the fronts a fuzzer input holds.
constexpr int kSecondFile = 10000;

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

bool ReadByPath(const std::string& path, FrontFileData& data)
{
    try {
        ReadFrontFile(data, KTools::String(path.c_str()), 1);
        return true;
    } catch (const KCore::FileReadError&) {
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

// Every front from `first` to `last` of the four dictionaries, numbered from `first`.
std::string Fronts(const FrontFileData& data, int first, int last)
{
    std::string text;
    char line[128];
    const FrontFileData::FrontDict* dicts[] = {&data.newPointsByFront, &data.oldPointsByFront, &data.fitPointsByFront};
    for (int f = first; f <= last; ++f) {
        for (int d = 0; d < 3; ++d) {
            const FrontFileData::Points* points = dicts[d]->Find(f);
            if (points == nullptr) continue;
            text += std::to_string(d) + " " + std::to_string(f - first) + ":";
            for (const KTools::Vec3D& p : *points) {
                std::snprintf(line, sizeof line, " %a %a %a", p.x, p.y, p.z);
                text += line;
            }
            text += "\n";
        }
        const bool* closed = data.closedByFront.Find(f);
        if (closed != nullptr) text += "closed " + std::to_string(f - first) + " " + std::to_string(*closed) + "\n";
    }
    return text;
}

[[noreturn]] void Differs(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s:\n%s\n", what, detail.c_str());
    std::abort();
}

void ByPath(const std::uint8_t* bytes, size_t size)
{
    const std::string path = KelFuzz::WriteScratch("front.frt", bytes, size);
    FrontFileData byStream;
    const bool streamRead = Read(std::string(reinterpret_cast<const char*>(bytes), size), byStream);
    FrontFileData alone;
    const bool pathRead = ReadByPath(path, alone);
    if (pathRead != streamRead) Differs("the path read and the stream read disagree on the file", path);
    if (!pathRead) {
        if (alone.nextFront != 0 || alone.newPointsByFront.Count() != 0) Differs("a failed read left fronts", path);
        return;
    }
    const int count = alone.nextFront - 1;
    if (Fronts(alone, 1, count) != Fronts(byStream, 1, count)) Differs("the path read differs from the stream read", path);

    FrontFileData both;
    KTools::Dict<int, KTools::String> files;
    files.Insert(1, KTools::String(path.c_str()));
    files.Insert(kSecondFile, KTools::String(path.c_str()));
    try {
        ReadFrontFiles(both, files);
    } catch (const KCore::FileReadError&) {
        Differs("a file that read alone failed as one of two", path);
    }
    if (count >= kSecondFile - 1) return;
    if (Fronts(both, 1, count) != Fronts(alone, 1, count) ||
        Fronts(both, kSecondFile, kSecondFile + count - 1) != Fronts(alone, 1, count))
        Differs("the two files of one read differ from the file read alone", Fronts(both, 1, kSecondFile + count));

    const std::string first = CrackFrontText(alone);
    if (first.empty()) return;
    const std::string written = KelFuzz::WriteScratch("written.frt", first.data(), first.size());
    FrontFileData reread;
    if (!ReadByPath(written, reread) || CrackFrontText(reread) != first)
        Differs("front file round trip by path changed", first);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
    if (KEL_FUZZ_ENTRY == 1) {
        ByPath(bytes, size);
        return 0;
    }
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
