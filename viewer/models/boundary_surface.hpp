#pragma once
// BoundarySurface: the exterior surface of a boundary model (the uncracked part drawn behind
// the cracks): corner nodes of the exterior faces, the faces themselves and their distinct
// edges. Faces between two materials are inside the part and are left out; mid-side nodes of
// quadratic elements never appear.
#include <array>
#include <memory>
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/spatial/search_tree_poly.hpp"

namespace Viewer {

class BoundarySurface {
public:
    /// Rebuilds the three tables from the model's solid elements.
    void Build(const KTools::FemModel& model);

    const KTools::Dict<int, KTools::Vec3D>& Nodes() const noexcept { return nodes_; }
    /// Face number -> four corner node ids; the fourth is -1 for a triangle.
    const KTools::Dict<int, std::array<int, 4>>& Faces() const noexcept { return faces_; }
    /// Each distinct edge once, as (smaller id, larger id), in the order first met.
    const KTools::List<KTools::UPair<int>>& Edges() const noexcept { return edges_; }

private:
    KTools::Dict<int, KTools::Vec3D> nodes_;
    KTools::Dict<int, std::array<int, 4>> faces_;
    KTools::List<KTools::UPair<int>> edges_;
};

/// The search tree of the surface's faces over its corner nodes: the view's picks through it name
/// the node of a corner the pointer is on.
std::unique_ptr<KTools::SearchTreePoly> BuildPickTree(const BoundarySurface& surface);

/// The boundary-model file types.
enum BoundaryModelType : int { kBoundaryAnsys = 2, kBoundaryAbaqus = 4, kBoundaryNastran = 8 };

/// How reading a boundary model ended. On anything but kRead the caller shows `caption` /
/// `message` and goes on with what the model holds (empty after an exception).
struct BoundaryReadResult {
    enum Status { kRead, kNotRead, kOpenError, kReadError };
    Status status = kNotRead;
    KTools::String caption;  ///< "File Open Error" or "File Read Error"
    KTools::String message;  ///< "Error opening file (...)" or "Error reading file (...)"
};

/// Reads the mesh of `path` into the empty `model` by model type (2 ANSYS, 4 ABAQUS, 8 NASTRAN;
/// any other type reads nothing). A reader that throws leaves the model emptied and counts as a
/// read error, so a malformed file never ends the program.
BoundaryReadResult ReadBoundaryModelFile(int modelType, const KTools::String& path, KTools::FemModel& model);

/// The model type of a mesh file chosen by name, from the extension of its file-name part
/// (exact case): "cdb" 2, "inp" 4, "bdf", "dat" or "nas" 8; 0 for any other. `extension`
/// receives the extension without its dot.
int BoundaryModelTypeOf(const KTools::String& path, KTools::String& extension);
/// "Unrecognized file type (.EXT)".
KTools::String UnrecognizedTypeMessage(const KTools::String& extension);

}  // namespace Viewer
