#pragma once
// The files of the crack geometry editor: the flaw file (one FLAWSURF block, written and read by
// the flaw geometry's own writer and reader), the ASCII STL export of the faces' corner
// triangles, and the front point files the "Extend " tool reads (the front file layouts, or a
// plain list of x y z lines).
#include <istream>
#include <memory>
#include <ostream>

#include "flaws/surface/crack_surface_mesh.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

namespace CrackEditFiles {

using FrontTable = KTools::Dict<int, KTools::List<KTools::Vec3D>>;

/// "solid", one facet per face in face-table order, "endsolid"; LF line ends, numbers with six
/// significant digits in the "C" locale. The normal is the unit (V1 - V0) x (V2 - V0), 0 0 0 for
/// a degenerate face.
void WriteStl(const CrackSurfaceMesh& mesh, std::ostream& out);
/// The FLAWSURF block of the mesh's flaw; the mesh itself is not changed.
void WriteFlawFile(CrackSurfaceMesh& mesh, std::ostream& out);
/// One FLAWSURF block. Whatever the reader raises is caught: null, with the reason in `error`.
std::unique_ptr<FlawGeometry> ReadFlawFile(std::istream& in, KTools::String& error);

/// Whether the path names a front file: its extension, lower-cased, is "frt".
bool IsFrontFileName(const KTools::String& path);
/// Front points by front number (1, 2, ...). The front file layouts give the fitted points when
/// the file has any, else the new ones; a plain list needs exactly three values a line and gives
/// front 1. False (table emptied) for a file that cannot be read so.
bool ReadFrontPoints(std::istream& in, bool frontFileLayout, FrontTable& table);

}  // namespace CrackEditFiles
