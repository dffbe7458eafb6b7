// libFuzzer target of the spectrum and load factor table readers: the input is read as a file,
// split under both delimiters and built into a spectrum and into a load factor table. A spectrum
// that builds is written again (max, min and count per line, shortest exact numbers) and must
// read back range for range, bit for bit; a table of at least one column is saved with the
// table writer and must read back with the same column pairs and the same factor bits.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "gui/load_schedule/models/load_factor_header.hpp"
#include "gui/load_schedule/models/cycle_file_parser.hpp"

namespace {

using KelLoad::SpectrumParser;

bool SameBits(double a, double b)
{
    if (a != a && b != b) return true;  // every NaN reads back as a NaN
    return std::memcmp(&a, &b, sizeof a) == 0;
}

KelLoad::TextLines ReadBack(const std::string& name, const std::string& text)
{
    const std::string path = KelFuzz::WriteScratch(name, text.data(), text.size());
    return SpectrumParser::ReadFile(path.c_str());
}

void CheckSpectrum(const KelLoad::TextRows& rows)
{
    for (bool header : {false, true}) {
        const KelLoad::SpectrumBuild built = SpectrumParser::Build(rows, header, KelLoad::SpectrumColumns{});
        if (!built.ok) {
            if (built.faultRow < 0 || built.faultRow >= rows.Count()) std::abort();
            continue;
        }
        const LoadSpectrum& s = built.spectrum;
        std::string text;
        for (const LoadSpectrum::SpectrumItem& item : s.ranges)
            text += std::string(KelLoad::FactorText(item.smax).CStr()) + " " + KelLoad::FactorText(item.smin).CStr() +
                    " " + std::to_string(item.count) + "\n";
        const KelLoad::SpectrumBuild again =
            SpectrumParser::Build(SpectrumParser::Split(ReadBack("spectrum.txt", text), 0), false, KelLoad::SpectrumColumns{});
        if (!again.ok || again.spectrum.ranges.Count() != s.ranges.Count()) KelFuzz::RoundTripChanged(text, "");
        for (int i = 0; i < s.ranges.Count(); ++i) {
            const auto& a = s.ranges[i];
            const auto& b = again.spectrum.ranges[i];
            if (!SameBits(a.smax, b.smax) || !SameBits(a.smin, b.smin) || a.count != b.count) std::abort();
        }
        if (again.spectrum.numCycles != s.numCycles || again.spectrum.hasRepeats != s.hasRepeats) std::abort();
    }
}

void CheckTable(const KelLoad::TextRows& rows, const LoadStepMap& map)
{
    KelLoad::StepPairs columns = rows.Count() > 0 ? KelLoad::LoadFactorHeader::Check(rows[0], map) : KelLoad::StepPairs();
    KelLoad::FactorRows factors;
    KelLoad::BuildImportedTable(rows, columns, factors);
    for (const auto& row : factors)
        if (row.Count() != columns.Count()) std::abort();
    if (columns.Count() == 0) return;
    for (const char* name : {"table.csv", "table.CSV", "table.txt"}) {
        std::ostringstream out;
        KelLoad::WriteLoadFactorTable(out, columns, factors, KelLoad::SavesWithCommas(name));
        const KelLoad::TextRows back =
            SpectrumParser::Split(ReadBack(name, out.str()), SpectrumParser::PresetsCommas(name) ? 1 : 0);
        KelLoad::StepPairs backColumns = KelLoad::LoadFactorHeader::Check(back[0], map);
        KelLoad::FactorRows backFactors;
        KelLoad::BuildImportedTable(back, backColumns, backFactors);
        if (backColumns.Count() != columns.Count() || backFactors.Count() != factors.Count())
            KelFuzz::RoundTripChanged(out.str(), "");
        for (int c = 0; c < columns.Count(); ++c)
            if (!(backColumns[c] == columns[c])) std::abort();
        for (int r = 0; r < factors.Count(); ++r)
            for (int c = 0; c < columns.Count(); ++c)
                if (!SameBits(factors[r][c], backFactors[r][c])) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string path = KelFuzz::WriteScratch("input.csv", data, size);
    KelLoad::TextLines lines;
    try {
        lines = SpectrumParser::ReadFile(path.c_str());
    } catch (const SpectrumParser::ReadError& e) {
        if (e.FileName() != path.c_str()) std::abort();  // the error names the file read
        return 0;
    }
    // Steps 1 to 4; step 2 has sub-steps 1 to 3.
    LoadStepMap map;
    for (int n = 1; n <= 4; ++n) map.AddSubStep(n, 1);
    map.AddSubStep(2, 3);
    for (int delimiter : {0, 1}) {
        const KelLoad::TextRows rows = SpectrumParser::Split(lines, delimiter);
        if (rows.Count() != lines.Count()) std::abort();
        CheckSpectrum(rows);
        CheckTable(rows, map);
    }
    return 0;
}
