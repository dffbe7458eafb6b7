/*
 * Writes the timer lines to standard output, to a file, or to both, as two settings ask. Each
 * public function reads its flags first and returns early when nothing is wanted, then collects
 * the lines from the shared timers and passes them with a translated header to one common file
 * writer.
 */
#include "gui/app/framework/timing_reports.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/io/timers.hpp"

namespace {

// The report file in the remembered directory; an empty directory means the current one (a
// path joined to an empty directory would land in the file system's root).
std::filesystem::path ReportPath(const char* fileName)
{
    const KTools::String dir = KTools::Settings::Instance().ReadString("SETTINGS", "directory");
    if (dir.IsEmpty()) return std::filesystem::path(fileName);
    return std::filesystem::path(dir.CStr()) / fileName;
}

void WriteReportFile(const char* fileName, const char* header, const KTools::List<KTools::String>& lines)
{
    // An earlier report is replaced, not extended. Binary mode keeps each line end a single '\n'
    // on every platform.
    std::ofstream out(ReportPath(fileName), std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out) return;
    out << header << '\n';
    for (int i = 0; i < lines.Count(); ++i) out << lines[i].CStr() << '\n';
}

}  // namespace

void WriteBatchTimingReport()
{
    if (!KTools::Settings::Instance().ReadBool("prog_defs", "file_timing_info", false)) return;
    KTools::List<KTools::String> lines;
    KTools::Timers::Instance().Report(lines);
    // Returns before the file is opened, so a batch without timers leaves an earlier report as it
    // was.
    if (lines.Count() == 0) return;
    WriteReportFile("kel_timing_batch.txt", KTools::Translate("Batch wall-clock timings:"), lines);
}

void WriteTimingReports(KelvaneObject*)
{
    const KTools::Settings& settings = KTools::Settings::Instance();
    const bool toTerminal = settings.ReadBool("prog_defs", "term_timing_info", false);
    const bool toFile = settings.ReadBool("prog_defs", "file_timing_info", false);
    if (!toTerminal && !toFile) return;
    KTools::List<KTools::String> lines;
    KTools::Timers::Instance().Report(lines);
    const char* header = KTools::Translate("Wall-clock timings:");
    if (toTerminal) {
        std::printf("%s\n", header);
        for (int i = 0; i < lines.Count(); ++i) std::printf("%s\n", lines[i].CStr());
        // Pushes the text out now instead of leaving it in the buffer until the process ends.
        std::fflush(stdout);
    }
    if (toFile) WriteReportFile("kel_timing.txt", header, lines);
}
