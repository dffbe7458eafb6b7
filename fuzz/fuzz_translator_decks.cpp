// libFuzzer target of the ABAQUS and NASTRAN deck readers, one entry per build (KEL_FUZZ_ENTRY):
// 0 ABAQUS ordinary read, 1 ABAQUS global model, 2 ABAQUS mesh only, 3 NASTRAN ordinary read,
// 4 NASTRAN global model, 5 NASTRAN mesh only, 6 ABAQUS ordinary read and the analysis deck
// written from what was read. A read must return or end in a documented failure; these readers
// keep what they do not model as text, so a written deck need not read back to the same model;
// entry 6 checks that the writer takes whatever a read leaves (surfaces, face sets, loads);
// 7 the SET1 names of a NASTRAN file; 8 NASTRAN ordinary read and the NX analysis deck written
// from what was read (connections, rigid elements and kept cards included); 9 the crack-face
// contact section of the analysis database, written and read back (the two writes must agree);
// 10 the scan of an ABAQUS global model of a submodel analysis and 11 the NASTRAN quadratic
// solid scan, each made twice: the second answer must be the first (the NASTRAN scan rewinds the
// stream it is given, so it runs twice on one stream).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/io/logger.hpp"
#include "translators/abaqus/reader/abaqus_file_stack.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/reader/abaqus_reserved_map.hpp"
#include "translators/nastran/nastran_fdb_sections.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

#ifndef KEL_FUZZ_ENTRY
#define KEL_FUZZ_ENTRY 0
#endif

namespace {

bool SameTexts(const KTools::List<KTools::String>& a, const KTools::List<KTools::String>& b)
{
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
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
    const bool abaqus = entry < 3 || entry == 6 || entry == 10;
    const std::string path = KelFuzz::WriteScratch(abaqus ? "deck.inp" : entry == 9 ? "section.fdb" : "deck.bdf", data, size);
    const KTools::String name(path.c_str());
    KTools::FemModel model;
    try {
        KelFuzz::ReadDocumented([&] {
            if (entry == 0) ReadAbaqusModel(model, name, 0, 0, false);
            if (entry == 1) ReadAbaqusGlobalModel(model, name);
            if (entry == 2) ReadAbaqusMeshOnly(model, name);
            if (entry == 6 && ReadAbaqusModel(model, name, 0, 0, false)) {
                std::ostringstream out;
                WriteAbaqusModel(out, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
            }
            if (entry >= 3 && entry <= 5) {
                std::ifstream stream(path, std::ios::binary);
                if (entry == 3) ReadNastranModel(stream, model, name, 0, 0);
                if (entry == 4) ReadNastranGlobalModel(stream, model, name);
                if (entry == 5) ReadNastranMeshOnly(stream, model, name);
            }
            if (entry == 8) {
                std::ifstream stream(path, std::ios::binary);
                ReadNastranModel(stream, model, name, 0, 0);
                NastranOutOptions options;
                options.crack_face_contact = true;
                std::ostringstream out;
                try {
                    WriteNastranModel(out, model, options, 1);
                } catch (const NastranModelWriter::NonFiniteValueError&) {   // documented
                } catch (const NastranModelWriter::TableIdError&) {          // documented
                } catch (const KTools::TextError&) {   // documented: an item the deck cannot carry, named
                }
            }
            if (entry == 9) {
                std::ifstream stream(path, std::ios::binary);
                KTools::FileIterator it(stream, 0);
                NastranContactOpts record;
                ReadNastranCfcParams(record, it);
                std::ostringstream first;
                first.precision(15);
                WriteNastranCfcParams(record, first);
                std::istringstream again(first.str());
                KTools::FileIterator it2(again, 0);
                NastranContactOpts back;
                ReadNastranCfcParams(back, it2);
                std::ostringstream second;
                second.precision(15);
                WriteNastranCfcParams(back, second);
                if (first.str() != second.str()) KelFuzz::RoundTripChanged(first.str(), second.str());
            }
            if (entry == 7) {
                KTools::List<KTools::String> names;
                NastranSetNames(name, names);
            }
            if (entry == 10) {
                std::istringstream unused;
                KTools::List<KTools::String> names[2], interactions[2];
                int order[2] = {-1, -1};
                for (int pass = 0; pass < 2; ++pass) {
                    interactions[pass].Append(KTools::String("before the scan"));
                    order[pass] = ScanAbaqusGlobalModel(unused, 0, names[pass], interactions[pass], name);
                }
                if (order[0] < 0 || order[0] > 2) {
                    std::fprintf(stderr, "element order %d out of 0..2\n", order[0]);
                    std::abort();
                }
                if (order[1] != order[0] || !SameTexts(names[0], names[1]) || !SameTexts(interactions[0], interactions[1])) {
                    std::fprintf(stderr, "a second scan of the same global model answered otherwise\n");
                    std::abort();
                }
            }
            if (entry == 11) {
                std::ifstream stream(path, std::ios::binary);
                const bool first = NastranHasQuadraticSolids(stream);
                if (NastranHasQuadraticSolids(stream) != first) {
                    std::fprintf(stderr, "a second quadratic-solid scan of the same stream answered otherwise\n");
                    std::abort();
                }
            }
        });
    } catch (const AbaqusFileStack::FileOpenError&) {
    } catch (const AbaqusFileStack::FormatError&) {  // the global entry passes it on
    } catch (const ReservedMap::Ambiguous&) {  // the global and mesh-only entries pass it on
    } catch (const NastranFileStack::FileOpenError&) {
    } catch (const NastranFileStack::FormatError&) {  // a card refused by file and line
    }
    return 0;
}
