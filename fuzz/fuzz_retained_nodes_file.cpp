// libFuzzer target of the retained-nodes file a model is opened with (a list of node ids or a
// RETAINED_NODES section): what it reads is written back as a list, one id a line, read again
// and written again, and the two texts must be equal. A refusal must name the file and give a
// reason; every id read must be a node id with its line.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "records/base/int_list.hpp"
#include "records/base/retained_nodes_file.hpp"

namespace {

constexpr const char* kFileName = "fuzz.txt";

// One id a line; an empty section for none (a list without an id is refused).
std::string Written(const RetainedNodesFile& file)
{
    std::ostringstream out;
    if (file.ids.Count() == 0) IntList::Write(file.ids, "RETAINED_NODES", out);
    for (const int id : file.ids) out << id << '\n';
    return out.str();
}

RetainedNodesFile Read(const std::string& text)
{
    std::istringstream in(text);
    return RetainedNodesFile::Read(in, kFileName);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    RetainedNodesFile file;
    try {
        file = Read(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const KCore::FileReadError& e) {
        if (!(e.Message() == kFileName) || e.reason.IsEmpty()) std::abort();
        return 0;
    }
    // Node ids only, each with its line.
    if (file.lines.Count() != file.ids.Count()) std::abort();
    for (const int id : file.ids)
        if (id <= 0) std::abort();
    const std::string first = Written(file);
    RetainedNodesFile again;
    try {
        again = Read(first);
    } catch (const KCore::FileReadError& e) {
        KelFuzz::RoundTripChanged(first, e.reason.CStr());
    }
    const std::string second = Written(again);
    if (second != first) KelFuzz::RoundTripChanged(first, second);
    return 0;
}
