// libFuzzer target of the fretting test-data reader: any bytes end in the reader's warnings,
// never in an exception or a crash; the points read can be fitted; and the points written back
// as a labelled file read back the same.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fracture/fretting/fret_raw_data.hpp"
#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"

namespace {

bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string path = KelFuzz::WriteScratch("fret_data.txt", data, size);
    Fretting::FretRawData read;
    read.Read(path.c_str());
    if (read.file_name != path.c_str()) std::abort();  // a regular file is always read
    if (read.points.Count() <= 64) {
        Fretting::FretRawData fitted = read;
        fitted.function_type = -1;
        fitted.Fit();
        if (fitted.x_values.Count() != fitted.points.Count()) std::abort();
    }
    std::string text = "Cycles Value\n";
    char line[96];
    for (const auto& point : read.points) {
        std::snprintf(line, sizeof line, "%.17g %.17g\n", point.first, point.second);
        text += line;
    }
    const std::string again = KelFuzz::WriteScratch("fret_data_again.txt", text.data(), text.size());
    Fretting::FretRawData back;
    back.Read(again.c_str());
    if (back.points.Count() != read.points.Count()) KelFuzz::RoundTripChanged(text, "(another point count)");
    for (int i = 0; i < read.points.Count(); ++i)
        if (!Same(back.points[i].first, read.points[i].first) || !Same(back.points[i].second, read.points[i].second))
            KelFuzz::RoundTripChanged(text, "(another point)");
    return 0;
}
