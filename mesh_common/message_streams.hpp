// The crack-insertion mesher's four process-wide message streams.
//
// The mesher writes its diagnostics here rather than to the system's logger: stream 0 receives
// geometry dumps (file "debug.svw" in the working directory), stream 1 is set up but unused,
// stream 2 the step trace and stream 3 the error texts. All four are opened together on the
// first call of InitMessageStreams; every writer calls it (or ErrorStream) before writing.
#pragma once

#include <ostream>

#include "ktools/base/string.hpp"

namespace Msh3D {

inline constexpr int kMessageStreamCount = 4;

// The file names of the four streams, fixed for the life of the process: "debug.svw" for the
// geometry dump, empty (standard output / standard error) for the others.
const KTools::String& MessageStreamFileName(int index);

// Opens the four streams on its first call and returns the once-only flag (an int holding 1);
// later calls return the same flag at once. Not guarded against concurrent first calls: the
// mesher runs on one thread.
int* InitMessageStreams();

// The stream with the given index (0..3) after InitMessageStreams; the writers' direct handle.
std::ostream& MessageStreamAt(int index);

// Calls InitMessageStreams and returns the error stream (the fourth).
std::ostream& ErrorStream();

}  // namespace Msh3D
