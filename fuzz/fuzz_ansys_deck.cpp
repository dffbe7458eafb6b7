// libFuzzer target of the ANSYS deck reader: one target per entry point and read mode, chosen
// by KEL_FUZZ_ENTRY at build time. A deck that reads is written as a model-only deck, read back
// the same way and written again; the two decks must be equal.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"
#include "translators/ansys/ansys_model_reader.hpp"
#include "translators/ansys/ansys_model_writer.hpp"
#include "translators/ansys/ansys_out_options.hpp"
#include "translators/ansys/ansys_quick_scan.hpp"

namespace {

enum Entry { kOrdinary, kGlobal, kLocal, kByWrapper, kMeshOnly, kExtraLoadStep, kQuickScans };

bool Read(KTools::FemModel& model, const std::string& path)
{
    const KTools::String name(path.c_str());
    switch (KEL_FUZZ_ENTRY) {
    case kOrdinary: return ReadAnsysModel(model, name, kAnsysReadOrdinary, 0, false);
    case kGlobal: return ReadAnsysModel(model, name, kAnsysReadGlobal, 0, false);
    case kLocal: return ReadAnsysModel(model, name, kAnsysReadLocal, 0, false);
    case kByWrapper: return ReadAnsysGlobalModel(model, name);
    case kMeshOnly: return ReadAnsysMeshOnly(model, name);
    default: return ReadAnsysExtraLoadStepFile(model, name, 1, kAnsysReadExtraAfterOrdinary);
    }
}

// The node block of a written deck: ids and coordinates as written.
std::string NodeBlock(const std::string& deck)
{
    // The writer's own block header: kept pass-through text may hold other lines that begin
    // with the word.
    const size_t start = deck.find("NBLOCK,6,SOLID\n(3i");
    if (start == std::string::npos) return std::string();
    const size_t end = deck.find("N,R5.3,LOC", start);
    return deck.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string Written(KTools::FemModel& model)
{
    std::ostringstream deck;
    AnsysOutOptions options;
    WriteAnsysModel(deck, model, options, kAnsysWriteModel, KTools::String("deck"));
    return deck.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The readers' warnings are expected; KEL_FUZZ_LOG shows them when a finding is replayed.
    if (std::getenv("KEL_FUZZ_LOG") != nullptr) KTools::Logger::Instance().AddStdErrHandler(KTools::kLogInfo);
    else KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (KEL_FUZZ_ENTRY == kQuickScans) {
        const std::string text(reinterpret_cast<const char*>(data), size);
        KelFuzz::ReadDocumented([&] {
            std::istringstream in(text);
            KTools::List<KTools::String> names;
            ListNodeComponentNames(in, names);
            HasQuadraticElemTypes(in);
            HasSurfaceMeshElemTypes(in);
        });
        return 0;
    }
    const std::string path = KelFuzz::WriteScratch("deck.cdb", data, size);
    KTools::FemModel model;
    if (!KelFuzz::ReadDocumented([&] { Read(model, path); })) return 0;
    if (KEL_FUZZ_ENTRY == kExtraLoadStep) return 0;  // loads alone: no deck of their own to write
    // The system's own deck of the model reads back, mesh only, into a model with the same
    // nodes. (Elements, components, loads and kept text are not compared: the whole deck is not
    // yet a fixed point of writing and reading; see the notes of the fuzzing issue.)
    const std::string first = Written(model);
    const std::string again = KelFuzz::WriteScratch("written.cdb", first.data(), first.size());
    KTools::FemModel reread;
    // Kept pass-through text may hold a block command that the written deck then offers to the
    // block reader (a known limit of writing kept text back): such a deck fails documentedly.
    if (!KelFuzz::ReadDocumented([&] { ReadAnsysMeshOnly(reread, KTools::String(again.c_str())); })) return 0;
    const std::string second = Written(reread);
    if (NodeBlock(second) != NodeBlock(first)) KelFuzz::RoundTripChanged(NodeBlock(first), NodeBlock(second));
    return 0;
}
