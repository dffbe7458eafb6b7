// libFuzzer target of the results file readers, one entry per build (KEL_FUZZ_ENTRY): 0 DTP
// results, 1 ABAQUS results file (.fil), 2 ABAQUS field report (.rpt), 3 ABAQUS contour-integral
// tables, 4 ANSYS contour-integral listing, 5 NASTRAN punch or F06 results, 6 ANSYS printed
// listing (nodal mode), 7 STL surface mesh (ASCII or binary, as probed), 8 ANSYS printed listing
// (element mode). A read must return or end in a documented failure;
// a failed read leaves the caller's containers as they were. A file cut short is refused
// (ResultsFileCut): a text reader refuses exactly the texts whose last line has no line end.
// The entries from 9 on hold the step and scan forms of four of them against their whole read:
// 9 DTP, 10 ABAQUS .fil, 11 NASTRAN punch, 12 ANSYS listing. Reading every step (-1) must give
// what the whole read gives, reading one step that the scan named must give the whole read's
// values of that step (DTP, .fil), the steps the DTP read declares must be those its scan
// finds, and the listing read under a step of the caller's must give the whole read's values
// under that step.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "ktools/io/logger.hpp"
#include "translators/results/abaqus_fil_reader.hpp"
#include "translators/results/ansys_listing_reader.hpp"
#include "translators/results/abaqus_rpt_reader.hpp"
#include "translators/results/contour_integral_readers.hpp"
#include "translators/results/dtp_file_stack.hpp"
#include "translators/results/dtp_results_reader.hpp"
#include "translators/results/nastran_pch_reader.hpp"
#include "translators/results/results_file_cut.hpp"
#include "testsupport/translators/results_test_support.hpp"
#include "translators/results/stl_mesh_reader.hpp"

#ifndef KEL_FUZZ_ENTRY
#define KEL_FUZZ_ENTRY 0
#endif

namespace {

using KTools::FemResults;
using KTools::ResultsId;
using ResultsTest::Dump;

// Two dumps hold the same keys with the same numbers, bit for bit (a NaN read is a NaN kept).
bool SameDump(const Dump& a, const Dump& b)
{
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || i->second.size() != j->second.size()) return false;
        if (!i->second.empty() && std::memcmp(i->second.data(), j->second.data(), i->second.size() * sizeof(double)) != 0)
            return false;
    }
    return true;
}

// The entries of `dump` under step `step`.
Dump OfStep(const Dump& dump, const ResultsId& step)
{
    Dump out;
    for (const auto& [key, numbers] : dump)
        if (std::get<3>(key) == step.first && std::get<4>(key) == step.second) out[key] = numbers;
    return out;
}

// `dump` with every entry moved to step `step`.
Dump MovedTo(const Dump& dump, const ResultsId& step)
{
    Dump out;
    for (const auto& [key, numbers] : dump)
        out[{std::get<0>(key), std::get<1>(key), std::get<2>(key), step.first, step.second}] = numbers;
    return out;
}

bool SameSteps(const KTools::List<ResultsId>& a, const KTools::List<ResultsId>& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

[[noreturn]] void StepReadDiffers(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The distinct steps of `steps`, at most `most` of them, in order of first appearance.
KTools::List<ResultsId> FirstDistinct(const KTools::List<ResultsId>& steps, int most)
{
    KTools::List<ResultsId> out;
    for (const ResultsId& step : steps) {
        bool seen = false;
        for (const ResultsId& kept : out) seen = seen || kept == step;
        if (!seen && out.Count() < most) out.Append(step);
    }
    return out;
}

const ResultsId kEvery{-1, -1};

// Whether a line of the file begins with one of `words` (an INCLUDE line always counts: the
// included file may hold one).
bool HasLineOf(const std::string& path, std::initializer_list<const char*> words)
{
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        std::istringstream tokens(line);
        std::string first;
        if (!(tokens >> first)) continue;
        if (first == "INCLUDE") return true;
        for (const char* word : words)
            if (first == word) return true;
    }
    return false;
}

void DtpSteps(const std::string& path)
{
    const KTools::String name(path.c_str());
    std::istringstream unused;
    FemResults whole, withSteps, every;
    KTools::List<ResultsId> declared, scanned;
    ReadDtpResults(unused, whole, name);
    ReadDtpResultsAndSteps(unused, withSteps, declared, name);
    ScanDtpResults(unused, scanned, name);
    ReadDtpResultsStep(unused, every, ResultsId{-1, 0}, ResultsId{-1, 0}, name);
    const Dump all = ResultsTest::DumpOf(whole);
    if (!SameDump(ResultsTest::DumpOf(withSteps), all)) StepReadDiffers("DTP read with its steps differs from the read");
    // The scan follows LOADSTEP and SUBSTEP lines only; a PHASE line moves the read's substep,
    // so the two lists agree only for files without one.
    if (!HasLineOf(path, {"PHASE"}) && !SameSteps(declared, scanned))
        StepReadDiffers("DTP scan found other steps than the read declared");
    if (!SameDump(ResultsTest::DumpOf(every), all)) StepReadDiffers("DTP read of every step differs from the read");
    // A "REF LOADSTEP k" line gives a step the temperatures of another step, which the read of
    // one step does not read: such files are compared step by step no further.
    if (HasLineOf(path, {"REF"})) return;
    for (const ResultsId& step : FirstDistinct(scanned, 4)) {
        FemResults one;
        ReadDtpResultsStep(unused, one, step, step, name);
        if (!SameDump(ResultsTest::DumpOf(one), OfStep(all, step))) StepReadDiffers("DTP read of one step differs");
    }
}

void FilSteps(const std::string& text)
{
    FemResults whole, every;
    KTools::List<ResultsId> scanned;
    {
        std::istringstream in(text);
        ReadAbaqusFilResults(in, whole);
    }
    {
        std::istringstream in(text);
        ScanAbaqusFilResults(in, scanned);
    }
    {
        std::istringstream in(text);
        ReadAbaqusFilResultsStep(in, every, kEvery, kEvery);
    }
    const Dump all = ResultsTest::DumpOf(whole);
    if (!SameDump(ResultsTest::DumpOf(every), all)) StepReadDiffers(".fil read of every step differs from the read");
    for (const ResultsId& step : FirstDistinct(scanned, 4)) {
        if (step.first == -1) continue;  // a file's step -1 is the step form's "every step"
        FemResults one;
        std::istringstream in(text);
        ReadAbaqusFilResultsStep(in, one, step, step);
        if (!SameDump(ResultsTest::DumpOf(one), OfStep(all, step))) StepReadDiffers(".fil read of one step differs");
    }
}

void PchSteps(const std::string& text)
{
    FemResults whole, every;
    KTools::List<ResultsId> scanned;
    {
        std::istringstream in(text);
        ReadNastranPchResults(in, whole);
    }
    {
        std::istringstream in(text);
        KelFuzz::ReadDocumented([&] { ScanNastranPchResults(in, scanned); });
    }
    {
        std::istringstream in(text);
        ReadNastranPchResultsStep(in, every, kEvery, kEvery);
    }
    if (!SameDump(ResultsTest::DumpOf(every), ResultsTest::DumpOf(whole)))
        StepReadDiffers("punch read of every step differs from the read");
}

void ListingSteps(const std::string& text)
{
    FemResults whole, moved;
    {
        std::istringstream in(text);
        ReadAnsysListResults(in, whole);
    }
    const ResultsId step{7, 3};
    {
        std::istringstream in(text);
        ReadAnsysListStepResults(in, moved, step, KTools::String("listing.lis"));
    }
    if (!SameDump(ResultsTest::DumpOf(moved), MovedTo(ResultsTest::DumpOf(whole), step)))
        StepReadDiffers("listing read under a step differs from the read");
}

// How a reader's refusal of a cut file (ResultsFileCut) is checked against the text: by the line
// end of its last line both ways (refused exactly when it lacks one), one way (a text read was
// whole: a DTP file's includes may be the cut ones), or not by the text (the .fil's records).
enum class CutRule { kNone, kLastLineEnd, kReadIsWhole };

// Runs `read`; a refusal must leave the caller's container empty as it was, and agree with `rule`.
template <class Read>
void CheckedRead(const std::string& text, CutRule rule, const FemResults& results, Read&& read)
{
    bool refused = false;
    try {
        read();
    } catch (const ResultsFileCut&) {
        refused = true;
    }
    if (refused && !ResultsTest::DumpOf(results).empty()) StepReadDiffers("a refused read changed the caller's results");
    const bool lastLineOpen = !text.empty() && text.back() != '\n' && text.back() != '\r';
    if (rule == CutRule::kLastLineEnd && refused != lastLineOpen)
        StepReadDiffers(refused ? "a text whose last line ends was refused as cut" : "a text cut inside its last line was read");
    if (rule == CutRule::kReadIsWhole && !refused && lastLineOpen) StepReadDiffers("a text cut inside its last line was read");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);  // the readers' warnings are expected
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    constexpr int entry = KEL_FUZZ_ENTRY;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream stream(text);
    KTools::FemResults results;
    try {
        KelFuzz::ReadDocumented([&] {
            if (entry == 0) {
                const std::string path = KelFuzz::WriteScratch("results.dtp", data, size);
                CheckedRead(text, CutRule::kReadIsWhole, results,
                            [&] { ReadDtpResults(stream, results, KTools::String(path.c_str())); });
            }
            if (entry == 1) CheckedRead(text, CutRule::kNone, results, [&] { ReadAbaqusFilResults(stream, results); });
            if (entry == 2)
                CheckedRead(text, CutRule::kLastLineEnd, results, [&] { ReadAbaqusRptResults(stream, results, 1); });
            if (entry == 3) {
                KTools::List<KTools::String> labels;
                KTools::List<KTools::List<double>> rows;
                CheckedRead(text, CutRule::kLastLineEnd, results, [&] { ReadAbaqusContourIntegrals(stream, labels, rows); });
            }
            if (entry == 4) {
                KTools::List<int> nodes;
                KTools::List<KTools::List<double>> rows;
                CheckedRead(text, CutRule::kLastLineEnd, results, [&] { ReadAnsysCintResults(stream, nodes, rows); });
            }
            if (entry == 5) CheckedRead(text, CutRule::kLastLineEnd, results, [&] { ReadNastranPchResults(stream, results); });
            if (entry == 6) CheckedRead(text, CutRule::kLastLineEnd, results, [&] { ReadAnsysListResults(stream, results); });
            if (entry == 7) {
                const std::string path = KelFuzz::WriteScratch("surface.stl", data, size);
                const KTools::String name(path.c_str());
                KTools::FemModel model;
                std::ifstream file(path, std::ios::binary);
                // The probe answers true for an ASCII file.
                if (ProbeStlFormat(name))
                    ReadStlAscii(file, model, name);
                else
                    ReadStlBinary(file, model, name);
            }
            if (entry == 8) CheckedRead(text, CutRule::kLastLineEnd, results, [&] { ReadAnsysOutResults(stream, results); });
            if (entry == 9) DtpSteps(KelFuzz::WriteScratch("results.dtp", data, size));
            if (entry == 10) FilSteps(text);
            if (entry == 11) PchSteps(text);
            if (entry == 12) ListingSteps(text);
        });
    } catch (const DtpFileStack::FileOpenError&) {
    } catch (const StlReadError&) {
    }
    return 0;
}
