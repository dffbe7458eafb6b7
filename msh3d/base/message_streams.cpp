#include "msh3d/base/message_streams.hpp"

#include <array>
#include <fstream>
#include <iostream>
#include <memory>

#include "ktools/base/except.hpp"

namespace Msh3D {
namespace {

struct StreamState {
    // Constructed at program start; nothing changes them afterwards.
    std::array<KTools::String, kMessageStreamCount> names{"debug.svw", "", "", ""};
    std::array<std::ostream*, kMessageStreamCount> targets{};
    // File streams are flushed and closed when the process exits.
    std::array<std::unique_ptr<std::ofstream>, kMessageStreamCount> files;
    std::unique_ptr<int> onceFlag;
};

StreamState& State()
{
    static StreamState state;
    return state;
}

}  // namespace

const KTools::String& MessageStreamFileName(int index)
{
    KEL_ASSERT(index >= 0 && index < kMessageStreamCount);
    return State().names[static_cast<size_t>(index)];
}

int* InitMessageStreams()
{
    StreamState& state = State();
    if (state.onceFlag) return state.onceFlag.get();
    for (size_t k = 0; k < kMessageStreamCount; ++k) {
        if (state.names[k].c_str()[0] != '\0') {
            // A failed open is not reported: the stream stays failed and its writes are lost.
            state.files[k] = std::make_unique<std::ofstream>(state.names[k].c_str(),
                                                             std::ios::out | std::ios::trunc);
            state.targets[k] = state.files[k].get();
        } else {
            state.targets[k] = k == 0 ? &std::cout : &std::cerr;
        }
    }
    state.onceFlag = std::make_unique<int>(1);
    return state.onceFlag.get();
}

std::ostream& MessageStreamAt(int index)
{
    KEL_ASSERT(index >= 0 && index < kMessageStreamCount);
    InitMessageStreams();
    return *State().targets[static_cast<size_t>(index)];
}

std::ostream& ErrorStream()
{
    InitMessageStreams();
    return *State().targets[kMessageStreamCount - 1];
}

}  // namespace Msh3D
