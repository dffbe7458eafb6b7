#pragma once
// Msh3D::AddTemplate: the closing steps of a flaw insertion in the remesh region: the crack-front
// templates go into the intersected solid model (or, without templates, the model is taken over
// as it is), regions are assigned again, the crack faces are doubled and the crack opened, and
// the template elements and front node lists go to the region's mesh output. The class holds no
// data: every operation takes its inputs as arguments, and the caller owns all of them.
// The region's insertion step catches its errors.
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "msh3d/intersect/template_insert.hpp"

namespace Msh3D {

struct FrontCutInfo;
struct RegionMeshOutput;

class AddTemplate {
public:
    /// The templates could not be fitted onto the model surface (a surface normal problem).
    class TemplateSurfaceError : public KTools::TextError {};
    /// No face of the model borders a region, or none is left after region assignment.
    class WatertightLeakError : public KTools::TextError {};

    /// Puts the templates of every front into a copy of `solid` and finishes it (regions, crack
    /// faces, template elements); the finished model. `solid` is spent: once its copy is
    /// searchable it is emptied of its faces, vertices and edges (its settings stay), as the
    /// caller replaces it by the result and the copies would otherwise sit beside it; a model
    /// whose copy has no faces to search is left as it was. `nextFaceId` comes back as the first id
    /// the result does not use; `templateTable` receives a copy of every inserted template.
    std::unique_ptr<SolidModel> AddTemplates(SolidModel& solid, int& nextFaceId,
                                             KTools::Dict<int, int>& regionMap, const TemplateParams& params,
                                             const KTools::Dict<int, KTools::CubicBezSurf>& modelSurfaces,
                                             PointRegistry& registry,
                                             KTools::List<std::unique_ptr<Template3D>>& templates,
                                             FrontCutInfo& cut, RegionMeshOutput& output,
                                             TemplateInsert::EdgeTables& edgeTables,
                                             KTools::Dict<int, std::unique_ptr<Template3D>>& templateTable) const;
    /// Finishes a copy of `solid` without templates and derives the crack fronts from the
    /// opened crack's front edges.
    std::unique_ptr<SolidModel> AddWithoutTemplates(SolidModel& solid, int& nextFaceId,
                                                    KTools::Dict<int, int>& regionMap, FrontCutInfo& cut,
                                                    PointRegistry& registry, RegionMeshOutput& output) const;

    /// One model of the faces of both: grouped faces keep their ids, the others are numbered
    /// after the largest grouped id (first's, then second's); a face of `second` replaces a face
    /// of `first` with the same loop in the same direction.
    std::unique_ptr<SolidModel> MergeSolids(const SolidModel& first, const SolidModel& second,
                                            int& nextFaceId) const;
    /// Adds every face of `source` to `target` (see MergeSolids).
    void CopyFaces(const SolidModel& source, SolidModel& target, bool secondModel, int& nextFaceId) const;

    /// Rebuilds the regions and carries the caller's region values over; removes faces that
    /// bound no region (with their twin-face entries). Throws WatertightLeakError when no face
    /// is left.
    void AssignRegions(SolidModel& model, int newRegionValue, KTools::Dict<int, int>& regionMap,
                       KTools::Dict<int, int>& twinFaces) const;

    /// Doubles every flaw face (flag bit 4) with a region on both sides into the face and a
    /// reversed twin; (face, twin) in `pairs`.
    void SplitCrackFaces(int& nextFaceId, SolidModel& model, KTools::List<KTools::UPair<int>>& pairs,
                         KTools::Dict<int, int>& twinFaces) const;
    /// Separates the face pairs' edges and duplicates the vertices along the crack; the copies
    /// are registered (kind 4, flags 32) and listed in `vertexCopies`. `insert` is null without
    /// templates. `edgePairs` receives the crack-front edges.
    void OpenCrack(SolidModel& model, TemplateInsert* insert, PointRegistry& registry,
                   const KTools::List<KTools::UPair<int>>& pairs, KTools::Dict<int, KTools::List<int>>& vertexCopies,
                   KTools::List<KTools::UPair<int>>& edgePairs) const;

    /// Numbers the templates' nodes in the mesh output and writes their elements and front data.
    void AddTemplateElements(const TemplateInsert& insert, const TemplateParams& params, RegionMeshOutput& output,
                             const KTools::Dict<int, int>& regionMap) const;

    /// Joins directed edge pairs into chains; each chain's vertex sequence (a ring ends with its
    /// first vertex).
    static KTools::List<KTools::List<int>> ChainEdgePairs(const KTools::List<KTools::UPair<int>>& edgePairs);
    /// One front node list per chain (front id = chain index), numbering new nodes.
    static void AddFrontNodeLists(const KTools::List<KTools::List<int>>& chains, const PointRegistry& registry,
                                  RegionMeshOutput& output);
};

}  // namespace Msh3D
