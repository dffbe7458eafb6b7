/*
 * Keeps one program-wide table from file extension to mesh reader. Extensions are lowered both on
 * entry and on search, so case does not matter.
 */
#include "flaws/shapes/flaw_mesh_readers.hpp"

#include <map>
#include <string>

namespace {

std::map<std::string, FlawMeshReaders::Reader>& Table()
{
    // Built on first use, so readers can also be registered during static initialisation.
    static std::map<std::string, FlawMeshReaders::Reader> table;
    return table;
}

}  // namespace

void FlawMeshReaders::Register(const KTools::String& extension, Reader reader)
{
    Table()[extension.ToLower().CStr()] = std::move(reader);
}

void FlawMeshReaders::Clear() { Table().clear(); }

const FlawMeshReaders::Reader* FlawMeshReaders::Find(const KTools::String& extension)
{
    const auto it = Table().find(extension.ToLower().CStr());
    // An entry with an empty function counts as not registered. The pointer refers into the table
    // and dies with Clear.
    return it == Table().end() || !it->second ? nullptr : &it->second;
}

bool FlawMeshReaders::IsKnownExtension(const KTools::String& extension)
{
    const std::string e = extension.ToLower().CStr();
    return e == "cdb" || e == "inp" || e == "bdf" || e == "nas" || e == "dat" || e == "stl";
}

KTools::String FlawMeshReaders::Extension(const KTools::String& fileName)
{
    const std::string name = fileName.CStr();
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "run.2/mesh" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return KTools::String();
    return KTools::String(name.substr(dot + 1).c_str()).ToLower();
}
