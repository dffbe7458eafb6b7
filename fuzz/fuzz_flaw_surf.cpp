// libFuzzer target of the flaw readers, one entry per build (KEL_FUZZ_ENTRY): 0 the FLAWSURF
// section reader: a section that reads gives a flaw, which is written, read back and written
// again; the two texts must be equal. 1 to 4 a flaw mesh file read by its extension (1 ".cdb",
// 2 ".inp", 3 ".bdf", 4 ".stl") through the registered translators, as the surface of a mesh
// crack and as the exterior of a mesh void; a flaw built from it is written as its FLAWSURF
// section and must come back from it the same way.
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/readers/register_flaw_mesh_readers.hpp"
#include "flaws/shapes/user_flaw.hpp"
#include "fuzz/fuzz_support.hpp"
#include "ktools/io/logger.hpp"
#include "mesh_common/template_params.hpp"
#include "translators/abaqus/reader/abaqus_file_stack.hpp"
#include "translators/abaqus/reader/abaqus_reserved_map.hpp"
#include "translators/nastran/reader/nastran_file_stack.hpp"
#include "translators/results/stl_mesh_reader.hpp"

#ifndef KEL_FUZZ_ENTRY
#define KEL_FUZZ_ENTRY 0
#endif

namespace {

// Reads one section; null when the read ended in one of its documented failures.
std::unique_ptr<FlawGeometry> ReadSection(const std::string& text)
{
    std::istringstream in(text);
    std::unique_ptr<FlawGeometry> flaw;
    try {
        KelFuzz::ReadDocumented([&] { flaw.reset(FlawGeometry::ReadFlawSurf(in)); });
    } catch (const FlawGeometry::FormatException&) {
    } catch (const FlawGeometry::VersionException&) {
    } catch (const TemplateParams::FormatException&) {
    } catch (const TemplateParams::VersionException&) {
    }
    return flaw;
}

// The flaw written, read back and written again: the two texts must be equal. With `settle`
// the comparison starts from the first write read back once (see MeshFile).
void SectionRoundTrip(const FlawGeometry& flaw, bool settle = false)
{
    std::ostringstream out;
    flaw.Write(out);
    std::string first = out.str();
    if (settle) {
        const std::unique_ptr<FlawGeometry> once = ReadSection(first);
        if (!once) KelFuzz::RoundTripChanged(first, "(the written section did not read)");
        std::ostringstream again;
        once->Write(again);
        first = again.str();
    }
    const std::unique_ptr<FlawGeometry> reread = ReadSection(first);
    if (!reread) KelFuzz::RoundTripChanged(first, "(the written section did not read)");
    std::ostringstream again;
    reread->Write(again);
    if (again.str() != first) KelFuzz::RoundTripChanged(first, again.str());
}

// Builds the flaw from its mesh file; false when the translator ended in a documented failure.
bool BuiltFromMesh(FlawGeometry& flaw)
{
    try {
        return KelFuzz::ReadDocumented([&] { flaw.Build(); });
    } catch (const AbaqusFileStack::FileOpenError&) {
    } catch (const AbaqusFileStack::FormatError&) {  // a field refused by file and line
    } catch (const ReservedMap::Ambiguous&) {
    } catch (const NastranFileStack::FileOpenError&) {
    } catch (const NastranFileStack::FormatError&) {  // a card refused by file and line
    } catch (const StlReadError&) {
    }
    return false;
}

// A mesh crack orients each front by the facet of the last edge its walk followed, the section
// reader by the first patch that has the front's edge; on a surface whose facets are not
// oriented alike the two can differ, and the first read turns such a front over once. The
// section must be stable from there on.
void MeshFile(const std::uint8_t* data, size_t size)
{
    static const char* const kNames[] = {"", "mesh.cdb", "mesh.inp", "mesh.bdf", "mesh.stl"};
    const std::string path = KelFuzz::WriteScratch(kNames[KEL_FUZZ_ENTRY], data, size);
    UserMeshCrack crack{TemplateParams()};
    crack.mesh_file = path.c_str();
    if (BuiltFromMesh(crack) && crack.patches.Count() > 0) SectionRoundTrip(crack, true);
    UserMeshVoid hole;
    hole.mesh_file = path.c_str();
    if (BuiltFromMesh(hole) && hole.patches.Count() > 0) SectionRoundTrip(hole);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    KTools::Logger::Instance().SetLevel(KTools::kLogError + 1);  // the readers' warnings are expected
    if (KEL_FUZZ_ENTRY > 0) RegisterFlawMeshReaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (KEL_FUZZ_ENTRY > 0) {
        MeshFile(data, size);
        return 0;
    }
    const std::unique_ptr<FlawGeometry> flaw = ReadSection(std::string(reinterpret_cast<const char*>(data), size));
    if (flaw) SectionRoundTrip(*flaw);
    return 0;
}
