// libFuzzer target of the settings reader: a file that reads is written, read into a fresh
// registry and written again; the two files must be equal. Standard error stays open: the
// reader's line errors are its expected answer to garbage and only fill the target's log, but a
// round-trip report and the sanitizers' reports must reach it.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ktools/io/settings.hpp"

namespace {

std::string FileText(const std::string& path)
{
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string path = KelFuzz::WriteScratch("settings.ini", data, size);
    KTools::Settings settings;
    if (!settings.ReadFile(KTools::String(path.c_str()))) return 0;
    if (settings.Modified()) std::abort();  // reading is no change
    const std::string firstPath = KelFuzz::ScratchDir() + "/first.ini";
    if (!settings.WriteFile(KTools::String(firstPath.c_str()))) std::abort();
    KTools::Settings reread;
    if (!reread.ReadFile(KTools::String(firstPath.c_str()))) std::abort();
    const std::string secondPath = KelFuzz::ScratchDir() + "/second.ini";
    if (!reread.WriteFile(KTools::String(secondPath.c_str()))) std::abort();
    const std::string first = FileText(firstPath);
    const std::string second = FileText(secondPath);
    if (first != second) KelFuzz::RoundTripChanged(first, second);
    return 0;
}
