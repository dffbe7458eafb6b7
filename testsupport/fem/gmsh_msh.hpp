#pragma once
// Test-only: meshes a .geo under testdata/ with gmsh and reads the ASCII .msh 2.2 file it writes
// (nodes and elements only; physical names and other sections are skipped). Used by tests that
// check geometry against analytic shapes meshed by an independent mesher.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ktools/base/vec.hpp"

namespace KelTest {

/// A .msh 2.2 element: its gmsh type (2 triangle, 4 tetrahedron, ...), tags and node ids.
struct GmshElement {
    int id = 0;
    int type = 0;
    std::vector<int> tags;
    std::vector<int> nodes;
};

struct GmshMesh {
    std::map<int, KTools::Vec3D> nodes;
    std::vector<GmshElement> elements;
    /// The elements of one gmsh type, in file order.
    std::vector<GmshElement> OfType(int type) const;
};

/// A malformed .msh file: the message names the file and line.
class GmshFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads an ASCII .msh 2.2 file (LF, CRLF or CR lines). Throws GmshFormatError for a wrong
/// version, a binary file, a bad number, a node or element given twice, an element naming an
/// unknown node, an unknown element type, a missing section end or a declared count not met.
GmshMesh ReadGmsh22(const std::string& path);

/// Meshes testdata/<relativeGeo> in 3-D with gmsh into `outDir` and answers the .msh path;
/// "" when gmsh is not installed. Throws std::runtime_error when gmsh fails.
std::string MeshWithGmsh(const std::string& relativeGeo, const std::string& outDir, int dimension = 3);

}  // namespace KelTest
