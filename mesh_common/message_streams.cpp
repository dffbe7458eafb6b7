#include "mesh_common/message_streams.hpp"

#include <ext/stdio_filebuf.h>

#include <array>
#include <iostream>
#include <memory>

#include "ktools/base/except.hpp"
#include "mesh_common/debug_log_file.hpp"

namespace Msh3D {
namespace {

struct StreamState {
    // Constructed at program start; nothing changes them afterwards.
    std::array<KTools::String, kMessageStreamCount> names{"debug.svw", "", "", ""};
    std::array<std::ostream*, kMessageStreamCount> targets{};
    // A named stream writes to its own regular file only: a symbolic link or a device under that
    // name is neither followed nor emptied. File streams are flushed and closed at process exit
    // (members go in reverse order: the streams before their buffers and files).
    struct FileStream {
        DebugLogFile file;
        std::unique_ptr<__gnu_cxx::stdio_filebuf<char>> buffer;
        std::unique_ptr<std::ostream> stream;
        ~FileStream()
        {
            if (stream) stream->flush();
        }
    };
    std::array<std::unique_ptr<FileStream>, kMessageStreamCount> files;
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
            auto file = std::make_unique<StreamState::FileStream>();
            if (file->file.Open(state.names[k].c_str())) {
                file->buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(file->file.Handle(), std::ios::out);
                file->stream = std::make_unique<std::ostream>(file->buffer.get());
            } else {
                file->stream = std::make_unique<std::ostream>(nullptr);
                file->stream->setstate(std::ios::badbit);
            }
            state.targets[k] = file->stream.get();
            state.files[k] = std::move(file);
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
