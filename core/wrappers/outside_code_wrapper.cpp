// The readers and the writer of the codes whose files this build does not read.
#include "core/wrappers/outside_code_wrapper.hpp"

#include <iostream>

namespace KCore {

using KTools::FemModel;
using KTools::List;
using KTools::String;

// Both mesh readers leave `FemModelPtr` and `FemResultsPtr` as the caller passed them, so after
// false these may still hold earlier objects.
bool OutsideCodeWrapper::ReadMeshStrain(const String&, const String&, FemModelPtr&, FemResultsPtr&) { return false; }
bool OutsideCodeWrapper::ReadMeshResults(const String&, const String&, FemModelPtr&, FemResultsPtr&) { return false; }

// Takes nothing from the stream, so its read position and state stay unchanged.
CodeWrapper::FemModelPtr OutsideCodeWrapper::ReadModelWithExtras(const String&, std::istream&,
                                                                 const List<KTools::FileName>*, int, int)
{
    return nullptr;
}

CodeWrapper::FemModelPtr OutsideCodeWrapper::ReadModel(const String&, std::istream&) { return nullptr; }

CodeWrapper::FemModelPtr OutsideCodeWrapper::MeshOnlyStub(const char* code)
{
    // `code` must not be null, since streaming a null C string is undefined.
    std::cerr << code << " ReadModelMeshOnly Stub" << std::endl;
    return nullptr;
}

CodeWrapper::FemResultsPtr OutsideCodeWrapper::ReadModalResponse(const String&, const String&, FemModel*, int*,
                                                                 KELCore*, bool)
{
    return nullptr;
}

// The two output lists are not cleared either: entries already in them remain.
void OutsideCodeWrapper::ReadCIData(const String&, FemModel*, KELCore*, List<KTools::Vec3D>&, List<List<double>>&,
                                    bool)
{
}

// Returns void and leaves the stream's state alone, so a caller gets no sign that no deck was
// written.
void OutsideCodeWrapper::WriteModel(const String&, std::ostream&, FemModel*, int, KELCore*, int) {}

bool OutsideCodeWrapper::ExecuteSolver(const String& command, const String& /*aux_text*/, const String& job_file,
                                       bool write_only, bool /*post_process*/, String /*extra_list*/,
                                       bool /*check_output*/, bool /*volume_mesher*/)
{
    // The empty list makes the derived class's ExecuteArgs split `command` itself. With
    // `write_only` true, false is the normal answer, not a sign of failure.
    return ExecuteArgs(command, List<String>(), job_file, write_only);
}

}  // namespace KCore
