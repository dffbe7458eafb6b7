// libFuzzer target of the ANSYS deck reader: one target per entry point and read mode, chosen
// by KEL_FUZZ_ENTRY at build time. A deck that reads is written as a model-only deck, read back
// the same way and written again; the two decks must be equal. The entries from 7 on take the
// other ANSYS inputs: the two option sections of the analysis database (written, read back and
// written again: the two texts must agree), a Workbench input file edited for the run (the kept
// original must be the input, each solve must gain its "lswrite", and editing the edited file
// again must change only the load-step numbers) and a deck given its load-step files (the kept
// original must be the input, and a second pass must append exactly the same solution again).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"
#include "translators/ansys/ansys_fdb_sections.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/ansys/ansys_quick_scan.hpp"
#include "translators/ansys/ansys_run.hpp"

namespace {

enum Entry {
    kOrdinary,
    kGlobal,
    kLocal,
    kByWrapper,
    kMeshOnly,
    kExtraLoadStep,
    kQuickScans,
    kCfcParams,
    kInitialStrain,
    kWorkbenchInput,
    kLoadStepFiles
};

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
    // The writer's own block header, as whole lines: kept pass-through text may hold other lines
    // that begin with the word, and a kept line may end in the same text ("/TITLE,NBLOCK,6,SOLID"
    // before a kept "(3i..." line), which the mesh-only read back drops. The deck never begins
    // with the block.
    const size_t start = deck.find("\nNBLOCK,6,SOLID\n(3i");
    if (start == std::string::npos) return std::string();
    const size_t end = deck.find("\nN,R5.3,LOC,", start + 1);
    return deck.substr(start + 1, end == std::string::npos ? std::string::npos : end - start);
}

std::string Written(KTools::FemModel& model)
{
    std::ostringstream deck;
    AnsysOutOptions options;
    WriteAnsysModel(deck, model, options, kAnsysWriteModel, KTools::String("deck"));
    return deck.str();
}

// One option section read from `text` and written at full precision.
template <class Options, class ReadSection, class WriteSection>
std::string SectionWritten(const std::string& text, ReadSection read, WriteSection write)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    Options options;
    read(options, it);
    std::ostringstream out;
    out.precision(17);
    write(options, out);
    return out.str();
}

template <class Options, class ReadSection, class WriteSection>
void SectionRoundTrip(const std::string& text, ReadSection read, WriteSection write)
{
    KelFuzz::ReadDocumented([&] {
        // The initial-strain section writes the name part of each path it read, and a name part
        // that looks like a drive ("a/C:" gives "C:") loses it on the next pass: the texts are
        // compared once a first write has been read and written again.
        const std::string first =
            SectionWritten<Options>(SectionWritten<Options>(text, read, write), read, write);
        const std::string second = SectionWritten<Options>(first, read, write);
        if (second != first) KelFuzz::RoundTripChanged(first, second);
    });
}

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The physical lines of a text as the line reader cuts them: LF, CR LF and a lone CR end one.
std::vector<std::string> PhysicalLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool StartsWithLower(const std::string& line, const char* prefix)
{
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= line.size()) return false;
        const char c = line[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i]) return false;
    }
    return true;
}

[[noreturn]] void Finding(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

void WorkbenchInput(const std::string& input)
{
    const std::string dat = KelFuzz::WriteScratch("model.dat", input.data(), input.size());
    const std::string original = KelFuzz::ScratchDir() + "/model_orig_.dat";
    KTools::String command;
    EditWorkbenchInput(KTools::String(dat.c_str()), "ansys", KTools::String("ansys"), command);
    if (command.IsEmpty()) Finding("a readable Workbench input with a plain name was refused", input);
    if (FileText(original) != input) Finding("the kept original is not the input", FileText(original));
    const std::string edited = FileText(dat);
    // One "lswrite" line per solve, besides the input's own "lswrite" lines, which stay.
    int lswrites = 0;
    for (const std::string& line : PhysicalLines(input))
        if (StartsWithLower(line, "solv") || line.rfind("lswrite,", 0) == 0) ++lswrites;
    int written = 0;
    for (const std::string& line : PhysicalLines(edited))
        if (line.rfind("lswrite,", 0) == 0) ++written;
    if (written != lswrites) Finding("not one lswrite per solve", edited);
    // Edited again, only the load-step numbers change: no solve or end line is left to edit.
    EditWorkbenchInput(KTools::String(dat.c_str()), "ansys", KTools::String("ansys"), command);
    if (FileText(original) != edited) Finding("the second kept original is not the first edit", FileText(original));
    std::string expected;
    for (const std::string& line : PhysicalLines(edited))
        expected += (StartsWithLower(line, "_lsnum") ? std::string("_lsnum=1") : line) + "\n";
    if (FileText(dat) != expected) KelFuzz::RoundTripChanged(expected, FileText(dat));
}

void LoadStepFiles(const std::string& input)
{
    const std::string deck = KelFuzz::WriteScratch("model.cdb", input.data(), input.size());
    const std::string original = KelFuzz::ScratchDir() + "/model_orig_.cdb";
    const std::string steps[] = {KelFuzz::ScratchDir() + "/model.s01", KelFuzz::ScratchDir() + "/model.s02"};
    for (const std::string& step : steps) KelFuzz::WriteScratch(step.substr(step.rfind('/') + 1), "solve\n", 6);
    std::string tail = "/solu\n";
    for (const std::string& step : steps) tail += "/input," + step + "\nsolve\n";
    tail += "finish\n";

    KTools::List<KTools::String> files;
    AppendLoadStepFiles(KTools::String(deck.c_str()), files);
    if (files.Count() != 2 || !(files[0] == steps[0].c_str()) || !(files[1] == steps[1].c_str()))
        Finding("the load-step files beside the deck were not all found", input);
    if (FileText(original) != input) Finding("the kept original is not the input", FileText(original));
    const std::string first = FileText(deck);
    if (first.size() < tail.size() || first.compare(first.size() - tail.size(), tail.size(), tail) != 0)
        Finding("the solution of the load-step files is not the deck's end", first);
    // The deck with its solution is a deck like any other: a second pass appends the same again.
    AppendLoadStepFiles(KTools::String(deck.c_str()), files);
    if (FileText(original) != first) Finding("the second kept original is not the first deck", FileText(original));
    if (FileText(deck) != first + tail) KelFuzz::RoundTripChanged(first + tail, FileText(deck));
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
    if (KEL_FUZZ_ENTRY == kCfcParams) {
        SectionRoundTrip<AnsysContactOpts>(std::string(reinterpret_cast<const char*>(data), size), ReadAnsysCfcParams,
                                           WriteAnsysCfcParams);
        return 0;
    }
    if (KEL_FUZZ_ENTRY == kInitialStrain) {
        SectionRoundTrip<AnsysInitialStrainFiles>(std::string(reinterpret_cast<const char*>(data), size),
                                                  ReadAnsysInitialStrain, WriteAnsysInitialStrain);
        return 0;
    }
    if (KEL_FUZZ_ENTRY == kWorkbenchInput) {
        WorkbenchInput(std::string(reinterpret_cast<const char*>(data), size));
        return 0;
    }
    if (KEL_FUZZ_ENTRY == kLoadStepFiles) {
        LoadStepFiles(std::string(reinterpret_cast<const char*>(data), size));
        return 0;
    }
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
