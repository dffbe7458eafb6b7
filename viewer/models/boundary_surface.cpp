/*
 * Turns a mesh file on disk into the outside of a part that can be drawn and picked. The file's
 * extension gives a type number, the type number selects one of three mesh readers, and the model
 * they fill goes to Build. BuildPickTree then fills a search tree from the tables Build left, so a
 * surface that is built again needs a new tree. Reading reports failure through a status with
 * caption and message instead of throwing.
 */
#include "viewer/models/boundary_surface.hpp"

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

#include "gui/results/models/views/surface_faces.hpp"
#include "ktools/io/logger.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace Viewer {

void BoundarySurface::Build(const KTools::FemModel& model)
{
    // Emptying the tables first lets one object serve model after model; face numbers start again
    // at 0 and have no gaps, since skipped faces take no number.
    nodes_.Clear();
    faces_.Clear();
    edges_.Clear();
    const SurfaceFaces surface = SurfaceFaces::FromModel(model);
    std::set<std::pair<int, int>> seen;
    int faceNumber = 0;
    for (const SurfaceFaces::Face& face : surface.Faces()) {
        // A face between two materials has solid on both sides: it is not on the part's outside.
        if (!face.IsExterior()) continue;
        const int n = face.CornerCount();
        // The -1 marks a triangle and is never looked up as a node, because the loops below stop
        // at n.
        std::array<int, 4> corners{face.corners[0], face.corners[1], face.corners[2], n == 4 ? face.corners[3] : -1};
        for (int c = 0; c < n; ++c) {
            const int id = corners[c];
            if (nodes_.Contains(id)) continue;
            const KTools::FemModel::Node* node = model.FindNode(id);
            // A corner whose node the model lacks still gets an entry, with a default position, so
            // that faces never name an id missing from the node table.
            nodes_.Insert(id, node != nullptr ? node->position : KTools::Vec3D{});
        }
        faces_.Insert(faceNumber++, corners);
        for (int c = 0; c < n; ++c) {
            int a = corners[c];
            // The modulo closes the outline, and ordering the ends lets two neighbouring faces
            // share one edge: triangle 7, 3, 5 gives (3,7), (3,5) and (5,7).
            int b = corners[(c + 1) % n];
            if (b < a) std::swap(a, b);
            if (seen.insert({a, b}).second) edges_.Append(KTools::UPair<int>{a, b});
        }
    }
}

std::unique_ptr<KTools::SearchTreePoly> BuildPickTree(const BoundarySurface& surface)
{
    auto tree = std::make_unique<KTools::SearchTreePoly>();
    for (auto it = surface.Nodes().Begin(); it.Valid(); it.Next()) tree->vertices.Insert(it.Key(), it.Value());
    for (auto it = surface.Faces().Begin(); it.Valid(); it.Next()) {
        const std::array<int, 4>& c = it.Value();
        KTools::List<int> corners{c[0], c[1], c[2]};
        // The triangle marker must not reach the tree as a vertex id.
        if (c[3] >= 0) corners.Append(c[3]);
        tree->AddPolygon(it.Key(), corners);
    }
    tree->Rebuild();
    return tree;
}

BoundaryReadResult ReadBoundaryModelFile(int modelType, const KTools::String& path, KTools::FemModel& model)
{
    BoundaryReadResult result;
    // Opening comes before the type check, so an unreadable path is an open error even for an
    // unknown type. Only the NASTRAN reader takes this stream; the other two get the path.
    std::ifstream in(path.CStr(), std::ios::binary);
    if (!in) {
        result.status = BoundaryReadResult::kOpenError;
        result.caption = "File Open Error";
        result.message = KTools::String("Error opening file (") + path + ")";
        return result;
    }
    if (modelType != kBoundaryAnsys && modelType != kBoundaryAbaqus && modelType != kBoundaryNastran) return result;
    bool ok = false;
    try {
        if (modelType == kBoundaryAnsys) ok = ReadAnsysMeshOnly(model, path);
        else if (modelType == kBoundaryAbaqus) ok = ReadAbaqusMeshOnly(model, path);
        else ok = ReadNastranMeshOnly(in, model, path);
    } catch (...) {  // any failure of the reader, foreign ones too
        // A malformed deck must not end the viewer, whatever the reader throws (some file
        // errors of the readers are no std::exception): drop the partial mesh, report the file.
        KTools::LogCaughtException("Boundary surface reading");
        model.Clear();
        ok = false;
    }
    if (ok) {
        result.status = BoundaryReadResult::kRead;
    } else {
        result.status = BoundaryReadResult::kReadError;
        result.caption = "File Read Error";
        result.message = KTools::String("Error reading file (") + path + ")";
    }
    return result;
}

int BoundaryModelTypeOf(const KTools::String& path, KTools::String& extension)
{
    // Taking the file name first keeps dots in directory names out: "dir.inp/part" has no
    // extension and gives 0.
    const std::filesystem::path name = std::filesystem::path(path.CStr()).filename();
    std::string ext = name.extension().string();
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    extension = ext.c_str();
    if (ext == "cdb") return kBoundaryAnsys;
    if (ext == "inp") return kBoundaryAbaqus;
    if (ext == "bdf" || ext == "dat" || ext == "nas") return kBoundaryNastran;
    return 0;
}

KTools::String UnrecognizedTypeMessage(const KTools::String& extension)
{
    return KTools::String("Unrecognized file type (.") + extension + ")";
}

}  // namespace Viewer
