// libFuzzer target of the results file readers, one entry per build (KEL_FUZZ_ENTRY): 0 DTP
// results, 1 ABAQUS results file (.fil), 2 ABAQUS field report (.rpt), 3 ABAQUS contour-integral
// tables, 4 ANSYS contour-integral listing, 5 NASTRAN punch or F06 results, 6 ANSYS printed
// listing (nodal mode), 7 STL surface mesh (ASCII or binary, as probed), 8 ANSYS printed listing
// (element mode). A read must return or end in a documented failure;
// a failed read leaves the caller's containers as they were.
#include <cstdint>
#include <fstream>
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
#include "translators/results/stl_mesh_reader.hpp"

#ifndef KEL_FUZZ_ENTRY
#define KEL_FUZZ_ENTRY 0
#endif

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
                ReadDtpResults(stream, results, KTools::String(path.c_str()));
            }
            if (entry == 1) ReadAbaqusFilResults(stream, results);
            if (entry == 2) ReadAbaqusRptResults(stream, results, 1);
            if (entry == 3) {
                KTools::List<KTools::String> labels;
                KTools::List<KTools::List<double>> rows;
                ReadAbaqusContourIntegrals(stream, labels, rows);
            }
            if (entry == 4) {
                KTools::List<int> nodes;
                KTools::List<KTools::List<double>> rows;
                ReadAnsysCintResults(stream, nodes, rows);
            }
            if (entry == 5) ReadNastranPchResults(stream, results);
            if (entry == 6) ReadAnsysListResults(stream, results);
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
            if (entry == 8) ReadAnsysOutResults(stream, results);
        });
    } catch (const DtpFileStack::FileOpenError&) {
    } catch (const StlReadError&) {
    }
    return 0;
}
