#include "flaws/readers/register_flaw_mesh_readers.hpp"

#include <fstream>

#include "flaws/shapes/flaw_mesh_readers.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/results/stl_mesh_reader.hpp"

void RegisterFlawMeshReaders()
{
    FlawMeshReaders::Register("cdb", [](KTools::FemModel& model, const KTools::String& path) {
        return ReadAnsysMeshOnly(model, path);
    });
    FlawMeshReaders::Register("inp", [](KTools::FemModel& model, const KTools::String& path) {
        return ReadAbaqusMeshOnly(model, path);
    });
    // The NASTRAN and binary STL readers open the file by its name themselves, refusing what is
    // no regular file; opening it here as well would block on a pipe before they could.
    const auto nastran = [](KTools::FemModel& model, const KTools::String& path) {
        std::ifstream unused;
        return ReadNastranMeshOnly(unused, model, path);
    };
    for (const char* extension : {"bdf", "nas", "dat"}) FlawMeshReaders::Register(extension, nastran);
    FlawMeshReaders::Register("stl", [](KTools::FemModel& model, const KTools::String& path) {
        if (ProbeStlFormat(path)) {
            std::ifstream text(path.CStr(), std::ios::binary);
            return ReadStlAscii(text, model, path);
        }
        std::ifstream unused;
        return ReadStlBinary(unused, model, path);
    });
}
